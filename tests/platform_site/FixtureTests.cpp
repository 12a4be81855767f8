// The test kit's own guarantees: a modal dialog nobody scripted fails the test instead of
// blocking it.

#include <platform/dlg/dlg.h>
#include <platform/res/DialogTable.h>
#include <platform/testkit.h>
#include <platform/wnd/Bridge.h>

#include <QWidget>

#include <gtest/gtest-spi.h>

namespace {

using platform::res::Ctl;
using platform::res::DlgItem;

enum : UINT {
    IDD_PLAIN = 9301,
    IDC_PLAIN_TEXT = 1001
};

const DlgItem kPlain[] = {
    {Ctl::Static, IDC_PLAIN_TEXT, u"Plain", 7, 7, 60, 8, SS_LEFT},
};

class ModalFixtureTest : public platform::test::AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        PLATFORM_DIALOG(IDD_PLAIN, u"Plain", DS_MODALFRAME | WS_POPUP | WS_CAPTION, 0, 0, 80, 30, kPlain);
    }
};

TEST_F(ModalFixtureTest, UnscriptedModalDialogFailsAndIsCancelled)
{
    INT_PTR result = 0;
    // EXPECT_NONFATAL_FAILURE passes only if the block raises exactly one nonfatal failure
    // containing the text. Its statement may use locals, which is how result gets out.
    EXPECT_NONFATAL_FAILURE(
        {
            CDialog dlg(IDD_PLAIN);
            result = dlg.DoModal();
        },
        "unscripted modal dialog");
    // No handler called EndDialog, so the cancel has to come from the test kit.
    EXPECT_EQ(result, INT_PTR(IDCANCEL));
    EXPECT_EQ(m_dialogs->Unscripted(), std::vector<UINT>{IDD_PLAIN});
}

TEST_F(ModalFixtureTest, ScriptedModalDialogsRunThroughTheFixtureOrTheTestsOwnDriver)
{
    m_dialogs->OnModal(IDD_PLAIN, [](CWnd* dlg) { static_cast<CDialog*>(dlg)->EndDialog(IDOK); });
    CDialog first(IDD_PLAIN);
    EXPECT_EQ(first.DoModal(), INT_PTR(IDOK));
    {
        // This driver takes over while it is in scope. The fixture's handler would have given
        // IDOK, so IDRETRY shows which one ran.
        platform::test::DialogDriver own;
        own.OnModal(IDD_PLAIN, [](CWnd* dlg) { static_cast<CDialog*>(dlg)->EndDialog(IDRETRY); });
        CDialog second(IDD_PLAIN);
        EXPECT_EQ(second.DoModal(), INT_PTR(IDRETRY));
    }
    // One entry for two runs: the second dialog was recorded by the inner driver, not here.
    EXPECT_EQ(m_dialogs->Runs(), std::vector<UINT>{IDD_PLAIN});
    EXPECT_TRUE(m_dialogs->Unscripted().empty());
}

TEST_F(ModalFixtureTest, OwnerReportsDisabledWhileTheDialogRunsWithoutGreyingIt)
{
    // The pass with an owner that is already disabled catches a DoModal that enables its owner
    // unconditionally on return.
    for (const BOOL ownerDisabledBefore : {FALSE, TRUE}) {
        SCOPED_TRACE(ownerDisabledBefore);
        CWnd owner;
        ASSERT_TRUE(
            owner.CreateEx(0, nullptr, u"Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr));
        owner.EnableWindow(!ownerDisabledBefore);
        // Each flag starts at the opposite of its expected value, so a handler that never ran
        // fails the checks.
        BOOL ownerEnabled = TRUE, dialogEnabled = FALSE, dialogWidgetEnabled = FALSE;
        m_dialogs->OnModal(IDD_PLAIN, [&](CWnd* dlg) {
            ownerEnabled = owner.IsWindowEnabled();
            dialogEnabled = dlg->IsWindowEnabled();
            // Qt passes a disabled state down to child widgets, so the widget is checked apart
            // from the window state.
            QWidget* w = platform::detail::WidgetOf(dlg->GetSafeHwnd());
            dialogWidgetEnabled = w && w->isEnabled();
            static_cast<CDialog*>(dlg)->EndDialog(IDOK);
        });
        CDialog dlg(IDD_PLAIN, &owner);
        EXPECT_EQ(dlg.DoModal(), INT_PTR(IDOK));
        EXPECT_FALSE(ownerEnabled);
        EXPECT_TRUE(dialogEnabled);
        EXPECT_TRUE(dialogWidgetEnabled);
        EXPECT_EQ(owner.IsWindowEnabled(), !ownerDisabledBefore); // as it was before
        owner.DestroyWindow();
    }
}

} // namespace
