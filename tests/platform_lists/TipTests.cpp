// Tip windows: pop-ups shown beside the focused window never take the focus or activation.
#include "ListFixture.h"

namespace {

// The three windows live in the fixture, so TearDown can still reach them when an assertion ends a
// test early.
class TipTest : public platform::test::AppFixture {
protected:
    void TearDown() override
    {
        // A finished pass has already destroyed the tip, so a handle remains here only after an
        // early return.
        if (tip.GetSafeHwnd())
            tip.DestroyWindow();
        host.DestroyWindow();
        AppFixture::TearDown();
    }
    listtest::Host host;
    CListBox list;
    CWnd tip;
};

TEST_F(TipTest, ShownWithoutActivationTheTipLeavesTheFocusAlone)
{
    ASSERT_TRUE(host.Make());
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 100), &host, 1));
    host.SetActiveWindow();
    list.SetFocus();
    platform::test::PumpUntilIdle();
    // The baseline for the focus checks below: they show something only if the list really had the
    // focus first.
    ASSERT_EQ(CWnd::GetFocus(), &list);

    // Both passes create their window through the same CWnd, which is why each pass must end with
    // DestroyWindow.
    for (int show : {SW_SHOWNA, SW_SHOWNOACTIVATE}) {
        SCOPED_TRACE(show);
        ASSERT_TRUE(tip.CreateEx(WS_EX_TOOLWINDOW | WS_EX_TOPMOST, AfxRegisterWndClass(0), u"", WS_POPUP | WS_BORDER,
                                 CRect(40, 40, 140, 60), &host, 0));
        tip.ShowWindow(show);
        platform::test::PumpUntilIdle();
        EXPECT_TRUE(tip.IsWindowVisible());
        EXPECT_EQ(CWnd::GetFocus(), &list);
        QWidget* w = platform::detail::WidgetOf(tip);
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(w->testAttribute(Qt::WA_ShowWithoutActivating));
        EXPECT_EQ(w->windowType(), Qt::ToolTip);
        EXPECT_FALSE(w->isActiveWindow());
        tip.DestroyWindow();
        platform::test::PumpUntilIdle();
    }
}

} // namespace
