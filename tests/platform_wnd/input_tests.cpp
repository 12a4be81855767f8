// Input: focus messages, mouse capture, logical cursor clipping, double clicks by class style.

#include "WndTestUtil.h"

#include <QApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>
#include <QGuiApplication>

using namespace platform::test;
using wndtest::Log;

namespace {

class WndInput : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        Log().clear();
    }
};

// Each handler writes one entry that starts with the window's name, so a joined log shows both
// which window got a message and in what order.
class CInput : public CWnd {
public:
    std::string name;
    afx_msg void OnSetFocus(CWnd* old) { Log().push_back(name + ":setfocus(" + NameOf(old) + ")"); }
    afx_msg void OnKillFocus(CWnd* next) { Log().push_back(name + ":killfocus(" + NameOf(next) + ")"); }
    afx_msg void OnLButtonDown(UINT, CPoint p)
    {
        Log().push_back(name + ":down(" + std::to_string(p.x) + "," + std::to_string(p.y) + ")");
    }
    afx_msg void OnLButtonDblClk(UINT, CPoint) { Log().push_back(name + ":dblclk"); }
    afx_msg void OnCaptureChanged(CWnd* w) { Log().push_back(name + ":capturechanged(" + NameOf(w) + ")"); }
    static std::string NameOf(CWnd* w)
    {
        // The cast gives null for a null pointer as well as for a window of another class; the
        // second test tells them apart, "-" for no window and "?" for a foreign one.
        auto* i = dynamic_cast<CInput*>(w);
        return i ? i->name : (w ? "?" : "-");
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CInput, CWnd)
    ON_WM_SETFOCUS()
    ON_WM_KILLFOCUS()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_CAPTURECHANGED()
END_MESSAGE_MAP()

struct TwoChildren {
    CWnd host;
    CInput a, b;
    TwoChildren(LPCTSTR cls = nullptr)
    {
        wndtest::MakeHost(&host, 200, 100);
        a.name = "a";
        b.name = "b";
        // EXPECT is used because the fatal ASSERT macros return from the function, which a
        // constructor does not allow.
        EXPECT_TRUE(a.Create(cls, u"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 50, 50), &host, 1));
        // The left edge at 100 matters: tests turn a point in b into coordinates of a by adding
        // 100 to x.
        EXPECT_TRUE(b.Create(cls, u"", WS_CHILD | WS_VISIBLE, CRect(100, 0, 150, 50), &host, 2));
    }
    // Destroying the host here takes both child windows with it while the objects a and b still
    // exist.
    ~TwoChildren() { host.DestroyWindow(); }
};

TEST_F(WndInput, FocusMessagesNameTheOtherWindow)
{
    TwoChildren w;
    w.a.SetFocus();
    PumpUntilIdle();
    // Giving a the focus logs entries of its own, which are dropped so that just the change from a
    // to b is compared.
    Log().clear();
    CWnd* old = w.b.SetFocus();
    EXPECT_EQ(old, &w.a);
    EXPECT_EQ(CWnd::GetFocus(), &w.b);
    // The window losing the focus is told first, and each message names the other side.
    EXPECT_EQ(wndtest::Join(Log()), "a:killfocus(b) b:setfocus(a)");
}

TEST_F(WndInput, TheCaptureWindowGetsTheMouseOfEveryWindow)
{
    TwoChildren w;
    w.a.SetCapture();
    EXPECT_EQ(CWnd::GetCapture(), &w.a);
    // The click is aimed at b, but a holds the capture and receives it, even though the point lies
    // outside the 50 by 50 area of a.
    Click(w.b.m_hWnd, POINT{5, 5});
    ::ReleaseCapture();
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
    Click(w.b.m_hWnd, POINT{5, 5});
    // In a's coordinates the click on b lies 100 pixels to the right.
    EXPECT_EQ(wndtest::Join(Log()), "a:down(105,5) a:capturechanged(-) b:down(5,5)");
    w.b.SetCapture();
    w.a.SetCapture(); // taking the capture tells the loser
    EXPECT_EQ(Log().back(), "b:capturechanged(a)");
    ::ReleaseCapture();
}

TEST_F(WndInput, ClipCursorClampsMousePositionsLogically)
{
    TwoChildren w;
    CRect clip(0, 0, 20, 20);
    // ClipCursor takes screen coordinates, so the rectangle is converted from the client area of
    // a.
    w.a.ClientToScreen(&clip);
    ::ClipCursor(&clip);
    Click(w.a.m_hWnd, POINT{40, 30});
    Click(w.a.m_hWnd, POINT{5, 6});
    ::ClipCursor(nullptr);
    Click(w.a.m_hWnd, POINT{40, 30});
    // The right and bottom edges are exclusive, so (40,30) is clamped to (19,19) in a 20 by 20
    // clip. (5,6) lies inside and passes unchanged, and after the clip is lifted (40,30) arrives
    // as it is.
    EXPECT_EQ(wndtest::Join(Log()), "a:down(19,19) a:down(5,6) a:down(40,30)");
}

TEST_F(WndInput, DoubleClicksNeedTheClassStyle)
{
    struct Case {
        const char* name;
        UINT style;
        const char* log;
    } cases[] = {
        {"CS_DBLCLKS", CS_DBLCLKS, "a:down(5,5) a:dblclk"},
        {"no CS_DBLCLKS: a second press", 0, "a:down(5,5) a:down(5,5)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Log().clear();
        // The style belongs to the window class, so every case needs new windows. With CS_DBLCLKS
        // the second press arrives as a double click instead of a button down, not in addition to
        // it.
        TwoChildren w(AfxRegisterWndClass(c.style));
        DoubleClick(w.a.m_hWnd, POINT{5, 5});
        EXPECT_EQ(wndtest::Join(Log()), c.log);
    }
}

TEST_F(WndInput, WaitCursorNests)
{
    CCmdTarget target;
    target.BeginWaitCursor();
    {
        // The nesting goes from one to two and back to one when inner leaves its scope, so the
        // wait cursor must survive until the matching EndWaitCursor.
        CWaitCursor inner;
        ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    EXPECT_NE(QGuiApplication::overrideCursor(), nullptr); // the outer one still holds
    target.EndWaitCursor();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    target.EndWaitCursor(); // one too many does nothing
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// ---- window scroll bars -------------------------------------------------------------------------

class CScroller : public CWnd {
public:
    bool follow = false; // SetScrollPos to what the user asked for
    afx_msg void OnVScroll(UINT code, UINT pos, CScrollBar*)
    {
        // The position is logged for the two thumb codes alone, giving entries such as "v5:40"
        // against a bare "v1" for a line step.
        Log().push_back("v" + std::to_string(code) +
                        (code == SB_THUMBTRACK || code == SB_THUMBPOSITION ? ":" + std::to_string(pos) : ""));
        if (!follow)
            return;
        int now = GetScrollPos(SB_VERT);
        // SB_THUMBTRACK is not answered, so even a following window keeps its old position during
        // the drag and moves on SB_THUMBPOSITION.
        if (code == SB_LINEDOWN)
            SetScrollPos(SB_VERT, now + 1);
        else if (code == SB_THUMBPOSITION)
            SetScrollPos(SB_VERT, int(pos));
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CScroller, CWnd)
    ON_WM_VSCROLL()
END_MESSAGE_MAP()

QScrollBar* VBar(CWnd* w)
{
    // This reaches the Qt scroll bar behind the window's vertical bar. It can be null, so the
    // tests assert on it before use.
    return platform::detail::Entry(w->m_hWnd)->bars[SB_VERT].bar;
}

TEST_F(WndInput, AWindowBarNeverMovesByItself)
{
    for (bool follow : {false, true}) {
        SCOPED_TRACE(follow ? "the window sets the position" : "the window does not");
        Log().clear();
        CWnd host;
        wndtest::MakeHost(&host, 200, 200);
        CScroller w;
        w.follow = follow;
        ASSERT_TRUE(w.Create(nullptr, u"", WS_CHILD | WS_VISIBLE | WS_VSCROLL, CRect(0, 0, 100, 100), &host, 1));
        SCROLLINFO si{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, 99, 10, 0, 0};
        w.SetScrollInfo(SB_VERT, &si);
        // The last reachable position is the maximum less the page plus one: 99 - 10 + 1 = 90.
        EXPECT_EQ(w.GetScrollLimit(SB_VERT), 90);
        QScrollBar* bar = VBar(&w);
        ASSERT_NE(bar, nullptr);
        // This acts like a press on the down arrow and sends SB_LINEDOWN. The value becomes 1 only
        // if the handler sets it; otherwise the bar has to be back at 0.
        bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        EXPECT_EQ(w.GetScrollPos(SB_VERT), follow ? 1 : 0);
        EXPECT_EQ(bar->value(), follow ? 1 : 0);
        // Dragging: the thumb follows the mouse, then returns unless the window took the position.
        bar->setSliderDown(true);
        bar->setSliderPosition(40);
        EXPECT_EQ(bar->sliderPosition(), 40);
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(1, 1), QPointF(bar->mapToGlobal(QPoint(1, 1))),
                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(bar, &release);
        bar->setSliderDown(false);
        PumpUntilIdle();
        EXPECT_EQ(w.GetScrollPos(SB_VERT), follow ? 40 : 0);
        EXPECT_EQ(bar->value(), follow ? 40 : 0);
        // The log is the same in both passes, since follow changes the answer and not the
        // messages: line down (1), thumb track (5), thumb position (4), end of scroll (8).
        EXPECT_EQ(wndtest::Join(Log()), "v1 v5:40 v4:40 v8");
        host.DestroyWindow();
    }
}

TEST_F(WndInput, AWindowBarTakesRoomOnlyWhileThereIsSomethingToScroll)
{
    CWnd host;
    wndtest::MakeHost(&host, 200, 200);
    CScroller w;
    ASSERT_TRUE(w.Create(nullptr, u"", WS_CHILD | WS_VISIBLE | WS_VSCROLL, CRect(0, 0, 100, 100), &host, 1));
    // The bar's width depends on the Qt style in use, so it is asked for here and not written as a
    // fixed number.
    int ext = QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    CRect rc;
    w.GetClientRect(&rc);
    EXPECT_EQ(rc.Width(), 100 - ext);
    // The rows run in order on one window, so each starts from the state the row before left; the
    // third one also proves that a hidden bar comes back. In the second, 0 to 9 is ten units and a
    // page of 10 covers them all.
    struct Case {
        const char* name;
        SCROLLINFO si;
        bool shown;
        bool enabled;
    } cases[] = {
        {"empty range hides", {sizeof(SCROLLINFO), SIF_RANGE, 0, 0, 0, 0, 0}, false, false},
        {"a page that covers the range hides",
         {sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE, 0, 9, 10, 0, 0},
         false,
         false},
        {"a range to scroll shows", {sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE, 0, 99, 10, 0, 0}, true, true},
        {"empty range with SIF_DISABLENOSCROLL: shown disabled",
         {sizeof(SCROLLINFO), SIF_RANGE | SIF_DISABLENOSCROLL, 0, 0, 0, 0, 0},
         true,
         false},
    };
    for (Case c : cases) {
        SCOPED_TRACE(c.name);
        w.SetScrollInfo(SB_VERT, &c.si);
        w.GetClientRect(&rc);
        EXPECT_EQ(rc.Width(), c.shown ? 100 - ext : 100);
        // The style bit has to follow the bar: it is cleared while the bar is hidden and set again
        // when it shows.
        EXPECT_EQ((w.GetStyle() & WS_VSCROLL) != 0, c.shown);
        // The enabled column counts only for rows that show the bar; for hidden ones it is not
        // checked.
        if (c.shown) {
            ASSERT_NE(VBar(&w), nullptr);
            EXPECT_EQ(VBar(&w)->isEnabled(), c.enabled);
        }
    }
    host.DestroyWindow();
}

} // namespace
