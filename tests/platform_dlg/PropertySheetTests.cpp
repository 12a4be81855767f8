// Property sheets: the order of activation, OK, Apply and Cancel over the pages.
#include "DialogFixture.h"

#include <platform/wnd/Bridge.h>

#include <QTabBar>

namespace {

// One list for all pages, so the order of calls across pages can be compared as a whole.
// Sheet::SetUp empties it, and a test empties it again where earlier calls would get in the way.
std::vector<std::string> g_log;

// Each override logs the page name and the call before it does anything else, so a refused call
// still shows up in the log.
class LoggingPage : public CPropertyPage {
public:
    LoggingPage(UINT id, const char* name) : CPropertyPage(id), m_name(name) {}
    // Read at the moment of the call, so a test can switch a refusal on and off while the sheet is
    // shown.
    BOOL refuseApply = FALSE;
    BOOL refuseKill = FALSE;

    BOOL OnInitDialog() override
    {
        g_log.push_back(m_name + " init");
        return CPropertyPage::OnInitDialog();
    }
    BOOL OnSetActive() override
    {
        g_log.push_back(m_name + " set");
        return CPropertyPage::OnSetActive();
    }
    BOOL OnKillActive() override
    {
        g_log.push_back(m_name + " kill");
        return refuseKill ? FALSE : CPropertyPage::OnKillActive();
    }
    BOOL OnApply() override
    {
        g_log.push_back(m_name + " apply");
        return refuseApply ? FALSE : CPropertyPage::OnApply();
    }
    void OnReset() override
    {
        g_log.push_back(m_name + " reset");
        CPropertyPage::OnReset();
    }

private:
    std::string m_name;
};

// The sheet gets pointers to the pages, which stay members of the fixture. Their indexes follow
// the order of the AddPage calls: A is 0, B is 1, C is 2.
class Sheet : public DialogTest {
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        g_log.clear();
        sheet.AddPage(&a);
        sheet.AddPage(&b);
        sheet.AddPage(&c);
    }
    // Declared before the sheet, so they are destroyed after it and the pointers it holds stay
    // valid until its own end.
    LoggingPage a{IDD_PAGE_A, "A"}, b{IDD_PAGE_B, "B"}, c{IDD_PAGE_C, "C"};
    CPropertySheet sheet{u"Options"};
    platform::test::DialogDriver driver;
};

TEST_F(DialogTest, APageThatEndsBeforeItsSheetIsLetGoOf)
{
    // pages declared after their sheet end first; the sheet's own end must not reach them
    CPropertySheet sheet{u"Options"};
    {
        LoggingPage first{IDD_PAGE_A, "A"}, second{IDD_PAGE_B, "B"};
        sheet.AddPage(&first);
        sheet.AddPage(&second);
        EXPECT_EQ(sheet.GetPageCount(), 2);
    }
    EXPECT_EQ(sheet.GetPageCount(), 0);
}

TEST_F(Sheet, OkKillsTheActivePageThenAppliesEveryCreatedPageInOrder)
{
    // Must be set up before DoModal, which does not return until the sheet has closed. The handler
    // is found by the template id of the first page, since the sheet has no id here.
    driver.OnModal(IDD_PAGE_A, [&](CWnd*) {
        EXPECT_EQ(sheet.GetActiveIndex(), 0);
        EXPECT_NE(sheet.GetDlgItem(IDCANCEL), nullptr);
        // Moves from A to B: A is asked to leave, then B gets its window on this first showing,
        // which logs "A kill", "B init", "B set".
        sheet.SetActivePage(1); // C is never shown
        g_log.push_back("--");
        sheet.SendMessage(WM_COMMAND, IDOK);
    });
    EXPECT_EQ(sheet.DoModal(), IDOK);
    // After the mark, just the active page B is asked to leave, as A was already asked when it was
    // left. Both pages with a window are then applied in index order; C has none and leaves no
    // entry.
    EXPECT_EQ(g_log, (std::vector<std::string>{"A init", "A set", "A kill", "B init", "B set", "--", "B kill",
                                               "A apply", "B apply"}));
    EXPECT_EQ(a.GetSafeHwnd(), nullptr); // the pages' windows went with the sheet
    EXPECT_EQ(sheet.GetSafeHwnd(), nullptr);
}

TEST_F(Sheet, ApplyFollowsModifiedAndARefusingPageBecomesActive)
{
    driver.OnModal(IDD_PAGE_A, [&](CWnd*) {
        CWnd* apply = sheet.GetDlgItem(ID_APPLY_NOW);
        ASSERT_NE(apply, nullptr);
        EXPECT_FALSE(apply->IsWindowEnabled());
        a.SetModified(TRUE);
        EXPECT_TRUE(apply->IsWindowEnabled());
        // Leaves A while it is modified, so the page that refuses below is not the active one and
        // the sheet has to switch back to it.
        sheet.SetActivePage(2);
        a.refuseApply = TRUE;
        g_log.clear();
        sheet.SendMessage(WM_COMMAND, ID_APPLY_NOW);
        // C is active and agrees to leave, then A refuses, so C is not applied. Going back to A
        // asks C a second time, hence the second "C kill" before "A set".
        EXPECT_EQ(g_log, (std::vector<std::string>{"C kill", "A apply", "C kill", "A set"}));
        EXPECT_EQ(sheet.GetActiveIndex(), 0); // the refusing page is shown, the sheet stays
        EXPECT_TRUE(sheet.IsWindowVisible());

        a.refuseApply = FALSE;
        g_log.clear();
        sheet.SendMessage(WM_COMMAND, ID_APPLY_NOW);
        // A is active now, so it is the one asked to leave. B was not shown and has no entry
        // between A and C.
        EXPECT_EQ(g_log, (std::vector<std::string>{"A kill", "A apply", "C apply"}));
        EXPECT_FALSE(apply->IsWindowEnabled()); // applied: nothing modified any more
        // Posted, not sent, so the sheet closes after this handler has returned.
        sheet.PostMessage(WM_COMMAND, IDCANCEL);
    });
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
}

TEST_F(Sheet, CancelResetsCreatedPagesAndAPageThatRefusesToLeaveStays)
{
    driver.OnModal(IDD_PAGE_A, [&](CWnd*) {
        a.refuseKill = TRUE;
        // A refused switch returns FALSE, and both the active index and the selected tab stay at
        // 0.
        EXPECT_FALSE(sheet.SetActivePage(1));
        EXPECT_EQ(sheet.GetActiveIndex(), 0);
        EXPECT_EQ(sheet.GetTabControl()->GetCurSel(), 0);
        // the user clicking the tab is refused the same way
        auto* tabs = dynamic_cast<QTabBar*>(platform::detail::WidgetOf(sheet.GetTabControl()->GetSafeHwnd()));
        ASSERT_NE(tabs, nullptr);
        // Changing the index on the Qt tab bar itself moves the tab first and tells the sheet
        // afterwards. The sheet must therefore put the tab back to 0, which the check of
        // currentIndex proves.
        tabs->setCurrentIndex(2);
        EXPECT_EQ(sheet.GetActiveIndex(), 0);
        EXPECT_EQ(tabs->currentIndex(), 0);
        a.refuseKill = FALSE;
        tabs->setCurrentIndex(2);
        EXPECT_EQ(sheet.GetActiveIndex(), 2);
        EXPECT_TRUE(c.IsWindowVisible());
        EXPECT_FALSE(a.IsWindowVisible());
        // Makes A active again, so the help topic checked below has to be A's and not C's.
        sheet.SetActivePage(0);
        a.refuseKill = FALSE;
        // F1 and the Help command ask for the active page's topic
        MSG f1{sheet.GetSafeHwnd(), WM_KEYDOWN, VK_F1, 1, 0, {0, 0}};
        EXPECT_TRUE(platform::IsDialogMessage(sheet.GetSafeHwnd(), &f1));
        ASSERT_EQ(m_help->Calls().size(), 1u);
        // The topic is 0x20000 plus the template id of the active page.
        EXPECT_EQ(m_help->Calls()[0].data, DWORD_PTR(0x20000 + IDD_PAGE_A));
        g_log.clear();
        sheet.SendMessage(WM_COMMAND, IDCANCEL);
    });
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    // A and C have been shown and are reset in index order. B has no window and is left out, and
    // Cancel asks no page for permission to leave.
    EXPECT_EQ(g_log, (std::vector<std::string>{"A reset", "C reset"}));
}

TEST_F(Sheet, PagesAddedAndRemovedWhileTheSheetIsShown)
{
    // Uses the same template as C, so two pages of one sheet can share a template id.
    LoggingPage extra(IDD_PAGE_C, "X");
    driver.OnModal(IDD_PAGE_A, [&](CWnd*) {
        CTabCtrl* tabs = sheet.GetTabControl();
        g_log.clear();
        sheet.RemovePage(&a); // the active page: its neighbour becomes active first
        EXPECT_EQ(g_log, (std::vector<std::string>{"A kill", "B init", "B set"}));
        EXPECT_EQ(sheet.GetPageCount(), 2);
        EXPECT_EQ(tabs->GetItemCount(), 2);
        EXPECT_EQ(sheet.GetActivePage(), &b);
        // B was at index 1 when it became active and moved down to 0 once A was taken out.
        EXPECT_EQ(sheet.GetActiveIndex(), 0);
        EXPECT_EQ(a.GetSafeHwnd(), nullptr); // the window went, the object stays with its owner
        EXPECT_EQ(a.GetSheet(), nullptr);

        sheet.AddPage(&extra);
        EXPECT_EQ(tabs->GetItemCount(), 3);
        EXPECT_EQ(extra.GetSafeHwnd(), nullptr); // created when first shown
        // A page can be chosen by pointer as well as by index. The order is now B, C, X, so X is
        // at index 2.
        EXPECT_TRUE(sheet.SetActivePage(&extra));
        EXPECT_EQ(sheet.GetActiveIndex(), 2);
        EXPECT_EQ(tabs->GetCurSel(), 2);
        sheet.PostMessage(WM_COMMAND, IDOK);
    });
    EXPECT_EQ(sheet.DoModal(), IDOK);
    sheet.RemovePage(&extra); // the test's page object outlives the sheet's use of it
}

TEST_F(Sheet, NoApplyFlagAndModelessSheetsWithoutButtons)
{
    // Set before DoModal, because the flag decides which buttons are made along with the sheet.
    sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW;
    driver.OnModal(IDD_PAGE_A, [&](CWnd*) {
        EXPECT_EQ(sheet.GetDlgItem(ID_APPLY_NOW), nullptr);
        EXPECT_EQ(sheet.GetTabControl()->GetItemCount(), 3);
        sheet.PostMessage(WM_COMMAND, IDCANCEL);
    });
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);

    LoggingPage p(IDD_PAGE_B, "P"); // made first, so it outlives the sheet that holds it
    CPropertySheet modeless(u"Modeless");
    modeless.AddPage(&p);
    // Without a modal loop the sheet is up as soon as Create returns, and its first page already
    // has a window.
    ASSERT_TRUE(modeless.Create());
    EXPECT_EQ(modeless.GetDlgItem(IDCANCEL), nullptr);
    EXPECT_EQ(modeless.GetDlgItem(IDOK), nullptr);
    EXPECT_NE(p.GetSafeHwnd(), nullptr);
    // the page area holds the page template
    RECT r;
    p.GetClientRect(&r);
    // The size of page B in its template, 120 by 40 dialog units. MapDialogUnits turns it into
    // pixels in place, so the comparison holds for whatever font is in use.
    RECT want{0, 0, 120, 40};
    platform::MapDialogUnits(&want);
    EXPECT_EQ(r.right, want.right);
    EXPECT_EQ(r.bottom, want.bottom);
    modeless.DestroyWindow();
}

} // namespace
