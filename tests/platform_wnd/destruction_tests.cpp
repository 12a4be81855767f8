// Destruction: message order, handles invalid at once, destroying from inside one's own
// handler, closing every window of a registry while walking it.

#include "WndTestUtil.h"

#include <platform/core/Collections.h>

using namespace platform::test;
using wndtest::Log;

namespace {

// The log outlives a single test, so SetUp empties it after the base setup; otherwise the exact
// string comparisons below would also see entries of the test before.
class WndDestruction : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        Log().clear();
    }
};

class CNamed : public CWnd {
public:
    std::string name;
    // Set this only on objects made with new. The tests that keep windows on the stack leave it
    // false, because PostNcDestroy would otherwise run delete on a local variable.
    bool deleteSelf = false;
    HWND seenParentInDestroy = nullptr;
    afx_msg void OnDestroy()
    {
        Log().push_back("destroy:" + name);
        // The window and its parent are still windows here.
        EXPECT_TRUE(::IsWindow(m_hWnd));
        CWnd::OnDestroy();
    }
    afx_msg void OnNcDestroy()
    {
        // The name is read before the base handler runs, since destruction can end in
        // PostNcDestroy deleting this object.
        Log().push_back("ncdestroy:" + name);
        CWnd::OnNcDestroy();
    }
    void PostNcDestroy() override
    {
        if (deleteSelf)
            delete this;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CNamed, CWnd)
    ON_WM_DESTROY()
    ON_WM_NCDESTROY()
END_MESSAGE_MAP()

TEST_F(WndDestruction, DestroyGoesParentFirstAndNcDestroyChildrenFirst)
{
    CNamed top, a, b, a1;
    top.name = "top";
    a.name = "a";
    b.name = "b";
    a1.name = "a1";
    ASSERT_TRUE(top.CreateEx(0, nullptr, u"", WS_OVERLAPPED, 0, 0, 100, 100, nullptr, nullptr));
    ASSERT_TRUE(a.Create(nullptr, u"", WS_CHILD, CRect(0, 0, 10, 10), &top, 1));
    ASSERT_TRUE(b.Create(nullptr, u"", WS_CHILD, CRect(0, 0, 10, 10), &top, 2));
    ASSERT_TRUE(a1.Create(nullptr, u"", WS_CHILD, CRect(0, 0, 5, 5), &a, 3));
    // The handles are copied first because destruction resets each m_hWnd to null, and the old
    // values are needed for the checks afterwards.
    HWND handles[] = {top.m_hWnd, a.m_hWnd, b.m_hWnd, a1.m_hWnd};
    // A QPointer turns null when its widget is deleted, so it can be tested later without owning
    // the widget or keeping it alive.
    QPointer<QWidget> topWidget = platform::detail::WidgetOf(top.m_hWnd);
    QPointer<QWidget> childWidget = platform::detail::WidgetOf(a1.m_hWnd);
    EXPECT_TRUE(top.DestroyWindow());
    // The tree is top with children a and b, and a1 inside a. WM_DESTROY walks down as top, a, a1,
    // b; WM_NCDESTROY comes in exactly the reverse order.
    EXPECT_EQ(wndtest::Join(Log()),
              "destroy:top destroy:a destroy:a1 destroy:b ncdestroy:b ncdestroy:a1 ncdestroy:a ncdestroy:top");
    for (HWND h : handles) {
        EXPECT_FALSE(::IsWindow(h));
        EXPECT_EQ(CWnd::FromHandle(h), nullptr);
    }
    EXPECT_EQ(top.m_hWnd, nullptr);
    EXPECT_EQ(a1.m_hWnd, nullptr);
    EXPECT_FALSE(top.DestroyWindow()); // a second time is no error and does nothing
    PumpUntilIdle();
    EXPECT_TRUE(topWidget.isNull()); // the widgets go too, once their events are over
    EXPECT_TRUE(childWidget.isNull());
}

TEST_F(WndDestruction, HandlesAreNeverReused)
{
    CWnd w;
    ASSERT_TRUE(w.CreateEx(0, nullptr, u"", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr));
    HWND old = w.m_hWnd;
    w.DestroyWindow();
    CWnd again;
    ASSERT_TRUE(again.CreateEx(0, nullptr, u"", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr));
    // Both windows are created with the same arguments, so a stale handle kept by a caller must
    // not come to mean the newer window.
    EXPECT_NE(again.m_hWnd, old);
    EXPECT_FALSE(::IsWindow(old));
    again.DestroyWindow();
}

class CSelfDestroyer : public CNamed {
public:
    afx_msg void OnLButtonDown(UINT, CPoint)
    {
        Log().push_back("click");
        DestroyWindow();
        // The object is gone now (PostNcDestroy deleted it): nothing may touch it.
    }
    DECLARE_MESSAGE_MAP()
};

// Only the click is mapped here; both destroy messages fall through to the map of CNamed, which
// does the logging.
BEGIN_MESSAGE_MAP(CSelfDestroyer, CNamed)
    ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

TEST_F(WndDestruction, AWindowMayDestroyAndDeleteItselfInItsOwnClickHandler)
{
    CWnd host;
    wndtest::MakeHost(&host);
    auto* w = new CSelfDestroyer;
    w->name = "self";
    w->deleteSelf = true;
    ASSERT_TRUE(w->Create(nullptr, u"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 50, 50), &host, 1));
    // After the click w dangles, so the test keeps the handle and uses nothing else of the object.
    HWND h = w->m_hWnd;
    Click(h, POINT{10, 10});
    PumpUntilIdle(); // the widget goes later, after its event handler has returned
    EXPECT_FALSE(::IsWindow(h));
    EXPECT_EQ(wndtest::Join(Log()), "click destroy:self ncdestroy:self");
    host.DestroyWindow();
}

// A registry of open windows, as documents and frames keep them.
CPtrList& Registry()
{
    // One list serves the whole program and holds plain pointers without owning them, so each
    // window has to leave it before its object dies.
    static CPtrList list;
    return list;
}

class CRegistered : public CNamed {
public:
    CRegistered* partner = nullptr; // closing this one closes the partner too
    afx_msg void OnClose()
    {
        Log().push_back("close:" + name);
        // The partner is destroyed directly and not sent WM_CLOSE, so it logs no "close" entry. A
        // partner that is already gone has a null m_hWnd, fails IsWindow and is skipped.
        if (partner && ::IsWindow(partner->m_hWnd))
            partner->DestroyWindow();
        DestroyWindow();
    }
    afx_msg void OnDestroy()
    {
        // Find returns null for a window that was never registered or has already left, and
        // RemoveAt must not be given such a position.
        if (POSITION pos = Registry().Find(this))
            Registry().RemoveAt(pos);
        CNamed::OnDestroy();
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CRegistered, CNamed)
    ON_WM_CLOSE()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

TEST_F(WndDestruction, CloseAllWalksTheRegistryWhileWindowsRemoveThemselvesAndOthers)
{
    CRegistered w[4];
    const char* names[] = {"w0", "w1", "w2", "w3"};
    for (int i = 0; i < 4; ++i) {
        w[i].name = names[i];
        ASSERT_TRUE(w[i].CreateEx(0, nullptr, u"", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr));
        Registry().AddTail(&w[i]);
    }
    w[0].partner = &w[1]; // closing w0 also closes the next one in the walk
    w[2].partner = &w[0]; // ... and one already gone
    {
        CListWalkGuard guard(&Registry());
        POSITION pos = Registry().GetHeadPosition();
        while (pos) {
            // GetNext moves pos on before the window is closed. While w0 closes, pos already
            // stands on w1, whose entry is removed in the same call; the guard is what keeps the
            // walk valid then.
            auto* p = static_cast<CRegistered*>(Registry().GetNext(pos));
            if (p)
                p->SendMessage(WM_CLOSE);
        }
    }
    EXPECT_TRUE(Registry().IsEmpty());
    for (auto& x : w)
        EXPECT_EQ(x.m_hWnd, nullptr);
    // Closing w0 destroys w1 first, so w1 has no "close" entry. w2 finds its partner w0 gone and
    // destroys just itself, and w3 has no partner.
    EXPECT_EQ(wndtest::Join(Log()), "close:w0 destroy:w1 ncdestroy:w1 destroy:w0 ncdestroy:w0 close:w2 destroy:w2 "
                                    "ncdestroy:w2 close:w3 destroy:w3 ncdestroy:w3");
}

TEST_F(WndDestruction, OwnedWindowsAndTimersGoWithTheirWindow)
{
    CNamed owner, owned;
    owner.name = "owner";
    owned.name = "owned";
    ASSERT_TRUE(owner.CreateEx(0, nullptr, u"", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr));
    // The last window argument makes this popup owned by the other one, not a child inside it, yet
    // GetParent still reports the owner.
    ASSERT_TRUE(owned.CreateEx(0, nullptr, u"", WS_POPUP, 0, 0, 10, 10, owner.m_hWnd, nullptr));
    EXPECT_EQ(owned.GetParent(), &owner);
    owner.SetTimer(1, 10);
    owned.SetTimer(2, 10);
    EXPECT_EQ(platform::TimerClock::Count(), 2u);
    owner.DestroyWindow();
    // An owned window is completely gone before its owner gets WM_DESTROY, whereas a child gets
    // its WM_DESTROY after the parent.
    EXPECT_EQ(wndtest::Join(Log()), "destroy:owned ncdestroy:owned destroy:owner ncdestroy:owner");
    EXPECT_EQ(platform::TimerClock::Count(), 0u);
}

TEST_F(WndDestruction, DeletingTheObjectDestroysItsWindow)
{
    auto* w = new CNamed;
    w->name = "obj";
    ASSERT_TRUE(w->CreateEx(0, nullptr, u"", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr));
    HWND h = w->m_hWnd;
    // CNamed has no destructor body, so the window is destroyed from a base destructor, when the
    // CNamed part no longer exists. The test therefore checks the handle and not the log.
    delete w;
    EXPECT_FALSE(::IsWindow(h));
}

} // namespace
