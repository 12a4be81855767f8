// Painting: passes run by the layer, invalidation inside a pass, synchronous updates,
// client DCs, timers on the manual clock, and restricted delivery under a modal pump.

#include "WndTestUtil.h"

#include <platform/wnd/ModalPump.h>
#include <platform/wnd/WndDC.h>
#include <platform/gdi/SysColors.h>

using namespace platform::test;
using wndtest::Log;

namespace {

// Paints small windows in flat colours and reads single pixels back, so that a pass shows both in
// a counter and in the picture. Most tests use one probe window whose colour can be changed
// between passes; the colour found in the back buffer then tells which pass drew it. Paints,
// posted messages and timers wait until a test pumps, updates the window or advances the manual
// clock, so the order of those calls decides the result. The modal pump tests depend on this most,
// as they compare what is delivered inside the pump's scope with what follows after it.
class WndPaint : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        Log().clear();
    }
};

class CPainted : public CWnd {
public:
    int paints = 0;
    // Passes now on the stack. maxDepth keeps the highest value seen and goes above 1 if a pass
    // ever starts inside another.
    int depth = 0;
    int maxDepth = 0;
    int invalidateOnPasses = 0; // the first n passes invalidate the window again
    bool updateInsidePass = false;
    COLORREF colour = RGB(255, 0, 0);
    int clicks = 0;
    afx_msg void OnPaint()
    {
        ++depth;
        maxDepth = std::max(maxDepth, depth);
        ++paints;
        // Opened before the Invalidate below, because beginning a paint clears the update region;
        // an invalidation made earlier would be lost with it.
        CPaintDC dc(this);
        CRect rc;
        GetClientRect(&rc);
        CBrush br(colour);
        dc.FillRect(&rc, &br);
        // paints already includes this pass, so with a limit of 1 the first pass invalidates and
        // the second does not, which ends the chain.
        if (paints <= invalidateOnPasses) {
            Invalidate(FALSE);
            if (updateInsidePass)
                UpdateWindow();
        }
        --depth;
    }
    afx_msg void OnLButtonDown(UINT, CPoint) { ++clicks; }
    afx_msg void OnTimer(UINT_PTR id) { Log().push_back(name + ":timer" + std::to_string(id)); }
    afx_msg LRESULT OnPing(WPARAM, LPARAM)
    {
        Log().push_back(name + ":ping");
        return 0;
    }
    afx_msg void OnClose()
    {
        Log().push_back(name + ":close");
        DestroyWindow();
    }
    std::string name = "w";
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CPainted, CWnd)
    ON_WM_PAINT()
    ON_WM_LBUTTONDOWN()
    ON_WM_TIMER()
    ON_WM_CLOSE()
    ON_MESSAGE(WM_USER + 5, OnPing)
END_MESSAGE_MAP()

QRgb Pixel(CWnd* w, int x, int y)
{
    // QImage pixels carry alpha in the top byte. It is masked off here, and the expected qRgb
    // values, which have it set to 0xFF, are masked the same way.
    return BackBuffer(w).pixel(x, y) & 0xFFFFFF;
}

TEST_F(WndPaint, InvalidatingDuringAPassQueuesExactlyOneRepaint)
{
    struct Case {
        const char* name;
        bool updateInside;
    } cases[] = {{"Invalidate only", false}, {"Invalidate then UpdateWindow inside the pass", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPainted w;
        w.invalidateOnPasses = 1;
        w.updateInsidePass = c.updateInside;
        ASSERT_TRUE(w.CreateEx(0, nullptr, u"", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 80, 60, nullptr, nullptr));
        PumpUntilIdle();
        // The first pass invalidates and the second leaves the window valid. UpdateWindow inside a
        // pass must neither nest, which keeps the depth at 1, nor add a third pass.
        EXPECT_EQ(w.paints, 2);
        EXPECT_EQ(w.maxDepth, 1);
        PumpUntilIdle();
        EXPECT_EQ(w.paints, 2); // and nothing more once it is valid
        w.DestroyWindow();
    }
}

TEST_F(WndPaint, UpdateNowPaintsIntoTheBackBufferSynchronously)
{
    CPainted w;
    // A hidden window gets no pass by itself, so the counts below come from the calls in this test
    // alone.
    ASSERT_TRUE(w.CreateEx(0, nullptr, u"", WS_OVERLAPPEDWINDOW, 0, 0, 80, 60, nullptr, nullptr)); // hidden
    w.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    EXPECT_EQ(w.paints, 1);
    EXPECT_EQ(Pixel(&w, 10, 10), qRgb(255, 0, 0) & 0xFFFFFF);
    // Invalidation alone changes nothing until a pass runs.
    w.colour = RGB(0, 0, 255);
    w.Invalidate();
    EXPECT_EQ(Pixel(&w, 10, 10), qRgb(255, 0, 0) & 0xFFFFFF);
    w.UpdateWindow();
    EXPECT_EQ(w.paints, 2);
    EXPECT_EQ(Pixel(&w, 10, 10), qRgb(0, 0, 255) & 0xFFFFFF);
    // Nothing invalid: UpdateWindow runs no pass; a sent WM_PAINT runs one clipped to nothing.
    w.UpdateWindow();
    EXPECT_EQ(w.paints, 2);
    w.colour = RGB(0, 255, 0);
    w.SendMessage(WM_PAINT);
    EXPECT_EQ(w.paints, 3);
    // Still blue: the handler ran and filled with green, but there was no invalid area for the
    // fill to land in.
    EXPECT_EQ(Pixel(&w, 10, 10), qRgb(0, 0, 255) & 0xFFFFFF);
    w.DestroyWindow();
}

TEST_F(WndPaint, PaintIsClippedToTheInvalidRegion)
{
    CPainted w;
    ASSERT_TRUE(w.CreateEx(0, nullptr, u"", WS_OVERLAPPEDWINDOW, 0, 0, 80, 60, nullptr, nullptr));
    // Paints the whole window red first, so that the later blue shows how far the second pass
    // reached.
    w.UpdateWindow();
    w.colour = RGB(0, 0, 255);
    CRect part(0, 0, 20, 20);
    // The handler still fills the full client area; the clip to this 20 by 20 square is what keeps
    // (40, 40) red.
    w.InvalidateRect(&part, FALSE);
    w.UpdateWindow();
    EXPECT_EQ(Pixel(&w, 5, 5), qRgb(0, 0, 255) & 0xFFFFFF);
    EXPECT_EQ(Pixel(&w, 40, 40), qRgb(255, 0, 0) & 0xFFFFFF);
    w.DestroyWindow();
}

TEST_F(WndPaint, ClientDCDrawsIntoTheBackBufferAtOnce)
{
    CPainted w;
    ASSERT_TRUE(w.CreateEx(0, nullptr, u"", WS_OVERLAPPEDWINDOW, 0, 0, 80, 60, nullptr, nullptr));
    w.UpdateWindow();
    {
        // The inner scope closes the DC before the pixels are read.
        CClientDC dc(&w);
        CBrush br(RGB(0, 0, 0));
        CRect r(30, 30, 40, 40);
        dc.FillRect(&r, &br);
    }
    EXPECT_EQ(Pixel(&w, 35, 35), 0u);
    EXPECT_EQ(Pixel(&w, 5, 5), qRgb(255, 0, 0) & 0xFFFFFF);
    w.DestroyWindow();
}

// A client DC kept open from one message to the next (a drag's feedback DC): the buffer's
// painter ends with each message, and the DC still draws in the next one.
class CHeldDC : public CWnd {
public:
    std::unique_ptr<CClientDC> held;
    afx_msg LRESULT OnDraw(WPARAM colour, LPARAM x)
    {
        // Made by the first message and reused by the second, so the second draws through a DC
        // that is older than its own message.
        if (!held)
            held = std::make_unique<CClientDC>(this);
        // The colour travels in wParam and the left edge in lParam. Each message draws a square of
        // 10 by 10 from y = 10.
        CBrush br(static_cast<COLORREF>(colour));
        CRect r(int(x), 10, int(x) + 10, 20);
        held->FillRect(&r, &br);
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CHeldDC, CWnd)
    ON_MESSAGE(WM_USER + 7, OnDraw)
END_MESSAGE_MAP()

TEST_F(WndPaint, APainterEndsWithEachMessageAndAHeldDCStillDraws)
{
    CHeldDC w;
    ASSERT_TRUE(w.CreateEx(0, nullptr, u"", WS_OVERLAPPEDWINDOW, 0, 0, 80, 60, nullptr, nullptr));
    // Looks into the layer's own record of the window; a missing entry or surface counts as no
    // active painter.
    auto painterActive = [&] {
        platform::detail::WndEntry* e = platform::detail::Entry(w.m_hWnd);
        return e && e->surface && e->surface->painter.isActive();
    };
    w.SendMessage(WM_USER + 7, RGB(0, 0, 255), 10);
    EXPECT_FALSE(painterActive());
    w.SendMessage(WM_USER + 7, RGB(0, 128, 0), 40);
    EXPECT_FALSE(painterActive());
    // The squares start at x = 10 and x = 40, so these points lie inside them. COLORREF keeps red
    // in its low byte and QRgb keeps blue there, so RGB(0, 0, 255) reads back as 0x0000FF.
    EXPECT_EQ(BackBuffer(&w).pixel(15, 15) & 0xFFFFFF, 0x0000FFu);
    EXPECT_EQ(BackBuffer(&w).pixel(45, 15) & 0xFFFFFF, 0x008000u);
    // Releases the DC while its window still exists.
    w.held.reset();
    w.DestroyWindow();
}

TEST_F(WndPaint, TheSquareBetweenTwoWindowScrollBarsHasTheFaceColour)
{
    CPainted w;
    ASSERT_TRUE(
        w.CreateEx(0, nullptr, u"", WS_POPUP | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL, 0, 0, 120, 90, nullptr, nullptr));
    w.UpdateWindow();
    // The square lies outside the client area, so the test looks at a picture of the window and
    // not at the back buffer.
    const QImage shot = Grab(&w);
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    // Three pixels in from the bottom right corner, which is inside the square. The system colour
    // is rebuilt from its parts because COLORREF and QRgb order their bytes differently.
    EXPECT_EQ(shot.pixel(shot.width() - 3, shot.height() - 3) & 0xFFFFFF,
              qRgb(GetRValue(face), GetGValue(face), GetBValue(face)) & 0xFFFFFF);
    w.DestroyWindow();
}

TEST_F(WndPaint, TimersFireInTimeOrderOnTheManualClock)
{
    CPainted w;
    ASSERT_TRUE(w.CreateEx(0, nullptr, u"", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr));
    w.SetTimer(1, 10);
    w.SetTimer(2, 25);
    // One short of the first timer's interval, so nothing is due yet.
    platform::TimerClock::Advance(9);
    EXPECT_TRUE(Log().empty());
    platform::TimerClock::Advance(41);
    // The clock now stands at 50. Timer 1 fires at 10, 20, 30, 40 and 50, timer 2 at 25 and 50;
    // where both are due at 50, timer 2 comes first.
    EXPECT_EQ(wndtest::Join(Log()), "w:timer1 w:timer1 w:timer2 w:timer1 w:timer1 w:timer2 w:timer1");
    Log().clear();
    w.SetTimer(1, 100); // the same id starts again with the new interval
    w.KillTimer(2);
    // Counted from the new SetTimer call: 99 is still too early and the next step makes 100. Timer
    // 2 would have fired by now if it had not been killed.
    platform::TimerClock::Advance(99);
    EXPECT_TRUE(Log().empty());
    platform::TimerClock::Advance(1);
    EXPECT_EQ(wndtest::Join(Log()), "w:timer1");
    w.DestroyWindow();
}

TEST_F(WndPaint, UnderAPumpOnlyAllowedWindowsGetDeliveryAndTheRestWaits)
{
    CPainted progress, other;
    progress.name = "progress";
    other.name = "other";
    ASSERT_TRUE(other.CreateEx(0, nullptr, u"", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 80, 60, nullptr, nullptr));
    ASSERT_TRUE(progress.CreateEx(0, nullptr, u"", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 0, 80, 60, nullptr, nullptr));
    PumpUntilIdle();
    // Baseline after the first paints, so that later checks don't depend on how many passes
    // showing the window took.
    int otherPaints = other.paints;
    other.SetTimer(1, 10);
    progress.SetTimer(2, 10);
    {
        // Restricts delivery until the end of this scope, which is why the probes for waiting
        // messages sit inside it.
        CModalPump pump(&progress);
        CPainted late; // created while the pump is active: allowed
        late.name = "late";
        ASSERT_TRUE(late.CreateEx(0, nullptr, u"", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr));

        Click(other.m_hWnd, POINT{5, 5});
        Click(progress.m_hWnd, POINT{5, 5});
        EXPECT_EQ(other.clicks, 0);
        EXPECT_EQ(progress.clicks, 1);

        // Makes both timers due at once; only the allowed window's tick may come through.
        platform::TimerClock::Advance(10);
        other.PostMessage(WM_USER + 5);
        late.PostMessage(WM_USER + 5);
        other.colour = RGB(0, 0, 255);
        other.Invalidate();
        platform::detail::WidgetOf(other.m_hWnd)->close(); // a close request from the window manager
        pump.Pump(true);
        PumpUntilIdle();
        // The other window's tick, message, paint and close are all held back here, although each
        // was triggered before this pump.
        EXPECT_EQ(wndtest::Join(Log()), "progress:timer2 late:ping");
        EXPECT_EQ(other.paints, otherPaints);
        EXPECT_EQ(Pixel(&other, 5, 5), qRgb(255, 0, 0) & 0xFFFFFF); // old pixels stay
        EXPECT_TRUE(::IsWindow(other.m_hWnd));
        // Leaves the log to what is delivered after the scope ends.
        Log().clear();
        late.DestroyWindow();
    }
    PumpUntilIdle();
    // After the pump: the posted message, then the close (which destroyed the window).
    EXPECT_EQ(wndtest::Join(Log()), "other:ping other:close");
    EXPECT_FALSE(::IsWindow(other.m_hWnd));
    progress.DestroyWindow();
}

TEST_F(WndPaint, PostedMessagesAndPaintsWaitForThePumpToEnd)
{
    CPainted progress, other;
    progress.name = "progress";
    other.name = "other";
    ASSERT_TRUE(other.CreateEx(0, nullptr, u"", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 80, 60, nullptr, nullptr));
    ASSERT_TRUE(progress.CreateEx(0, nullptr, u"", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 0, 80, 60, nullptr, nullptr));
    PumpUntilIdle();
    int otherPaints = other.paints;
    {
        CModalPump pump(&progress);
        other.PostMessage(WM_USER + 5);
        other.Invalidate();
        pump.Pump(true);
        PumpUntilIdle();
        EXPECT_TRUE(Log().empty());
        EXPECT_EQ(other.paints, otherPaints);
    }
    PumpUntilIdle();
    EXPECT_EQ(wndtest::Join(Log()), "other:ping");
    // One more pass than before: the invalidation made under the pump was kept and is painted
    // once.
    EXPECT_EQ(other.paints, otherPaints + 1);
    other.DestroyWindow();
    progress.DestroyWindow();
}

TEST_F(WndPaint, APaintMessageWithADCRendersTheWindowIntoIt)
{
    CPainted w;
    ASSERT_TRUE(w.CreateEx(0, nullptr, u"", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 80, 60, nullptr, nullptr));
    CWnd child; // a child painted with the class brush (white)
    ASSERT_TRUE(child.Create(nullptr, u"", WS_CHILD | WS_VISIBLE, CRect(40, 30, 60, 50), &w, 1));
    PumpUntilIdle();
    CClientDC screen(&w);
    CDC mem;
    ASSERT_TRUE(mem.CreateCompatibleDC(&screen));
    CBitmap bmp;
    ASSERT_TRUE(bmp.CreateCompatibleBitmap(&screen, 80, 60));
    CBitmap* old = mem.SelectObject(&bmp);
    // Black is used by neither window, so a pixel that was not drawn would stand out in the checks
    // below.
    mem.FillSolidRect(0, 0, 80, 60, RGB(0, 0, 0));
    // A DC in wParam makes the window draw into that DC, here a bitmap of the same size as the
    // window.
    w.SendMessage(WM_PAINT, reinterpret_cast<WPARAM>(mem.m_hDC));
    EXPECT_EQ(mem.GetPixel(5, 5), RGB(255, 0, 0));
    // The child starts at (40, 30), so (45, 35) lies inside it, while (5, 5) shows the parent
    // alone.
    EXPECT_EQ(mem.GetPixel(45, 35), RGB(255, 255, 255)); // the child is in the picture too
    // The bitmap is taken out of the DC before either of them is destroyed.
    mem.SelectObject(old);
    w.DestroyWindow();
}

TEST_F(WndPaint, ResizingInvalidatesTheNewAreaOrAllWithTheRedrawStyles)
{
    struct Case {
        const char* name;
        UINT classStyle;
        // A bounding box, and the same in both cases: the strips at x 80 to 99 and y 60 to 69
        // together already span 0,0 to 100,70. What sets the cases apart is the region itself,
        // tested further down.
        CRect invalid; // after widening 80 -> 100 and growing 60 -> 70
    } cases[] = {
        {"no redraw styles: the new area", 0, CRect(0, 0, 100, 70)},
        {"CS_HREDRAW: all of it", CS_HREDRAW, CRect(0, 0, 100, 70)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPainted w;
        ASSERT_TRUE(
            w.CreateEx(0, AfxRegisterWndClass(c.classStyle), u"", WS_OVERLAPPEDWINDOW, 0, 0, 80, 60, nullptr, nullptr));
        // Makes the whole window valid, so that what is invalid afterwards comes from the resize.
        w.UpdateWindow();
        CRect none;
        EXPECT_FALSE(w.GetUpdateRect(&none));
        w.MoveWindow(0, 0, 100, 70);
        CRect r;
        EXPECT_TRUE(w.GetUpdateRect(&r));
        EXPECT_TRUE(r.EqualRect(&c.invalid)) << r.left << "," << r.top << "," << r.right << "," << r.bottom;
        // Without the style the old pixels stay valid: only the L-shaped strip is invalid.
        platform::detail::WndEntry* e = platform::detail::Entry(w.m_hWnd);
        // (10, 10) was inside the old 80 by 60 area, so it is invalid only with CS_HREDRAW. (90,
        // 10) is in the new strip and is invalid in both cases.
        EXPECT_EQ(e->surface->invalid.contains(QPoint(10, 10)), c.classStyle != 0);
        EXPECT_TRUE(e->surface->invalid.contains(QPoint(90, 10)));
        EXPECT_EQ(Pixel(&w, 10, 10), qRgb(255, 0, 0) & 0xFFFFFF); // kept at the top left
        w.DestroyWindow();
    }
}

TEST_F(WndPaint, TheClientEdgeCanBeChangedAtRunTime)
{
    CPainted w;
    ASSERT_TRUE(w.CreateEx(0, nullptr, u"", WS_OVERLAPPEDWINDOW, 0, 0, 80, 60, nullptr, nullptr));
    CRect rc;
    w.GetClientRect(&rc);
    // The client area is as wide as the window was created, so the edge styles below are all that
    // narrows it.
    EXPECT_EQ(rc.Width(), 80);
    w.ModifyStyleEx(0, WS_EX_CLIENTEDGE, SWP_FRAMECHANGED);
    w.GetClientRect(&rc);
    // The client edge takes 2 pixels on each side: 80 - 4 = 76. The back buffer has to follow the
    // client size.
    EXPECT_EQ(rc.Width(), 76);
    EXPECT_EQ(BackBuffer(&w).width(), 76);
    w.ModifyStyleEx(WS_EX_CLIENTEDGE, WS_EX_STATICEDGE, SWP_FRAMECHANGED);
    w.GetClientRect(&rc);
    // The static edge takes 1 pixel on each side, which gives 78. Had the client edge stayed on
    // beside it, the width would be smaller still.
    EXPECT_EQ(rc.Width(), 78);
    w.DestroyWindow();
}

} // namespace
