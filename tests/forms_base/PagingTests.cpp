// Paging of the object form: pages found as the user walks them, a panel taller than the
// page, the end of the page table, the show-all switch with secondary panels, the arrows.
#include "FormsBaseFixture.h"
#include <res/Text.h>

namespace {

std::vector<PanelShape> Panels(int count, int height, int tallIndex = -1, int tallHeight = 0)
{
    std::vector<PanelShape> panels(count);
    for (int i = 0; i < count; ++i)
        panels[i].height = i == tallIndex ? tallHeight : height;
    return panels;
}

std::vector<int> Range(int first, int last)
{
    std::vector<int> v;
    for (int i = first; i <= last; ++i)
        v.push_back(i);
    return v;
}

} // namespace

TEST_F(FormsBaseTest, PagesAreFoundAsTheUserWalksThem)
{
    // Page height 180: three panels of 50 fit (5 + 150), the fourth would end at 205.
    CFakeFormFrame* pFrame = OpenForm(Panels(10, 50), FALSE, 180);
    ASSERT_NE(pFrame, nullptr);
    CObjectFormDlg* pForm = Form(pFrame);

    EXPECT_EQ(Visible(pForm), Range(0, 2));
    EXPECT_EQ(Panel(pForm, 0)->m_nLayoutTop, 5);
    EXPECT_EQ(Panel(pForm, 2)->m_nLayoutTop, 105);
    EXPECT_FALSE(pForm->m_bHasPrevPage);
    EXPECT_TRUE(pForm->m_bHasNextPage);
    EXPECT_FALSE(pForm->m_wndPrevArrow.IsWindowVisible());
    EXPECT_TRUE(pForm->m_wndNextArrow.IsWindowVisible());
    EXPECT_EQ(pForm->m_nLastPage, 1);

    const std::vector<std::vector<int>> pages = {Range(3, 5), Range(6, 8), {9}};
    for (size_t p = 0; p < pages.size(); ++p) {
        ClickArrow(pForm, true);
        EXPECT_EQ(pForm->m_nPage, int(p) + 1);
        EXPECT_EQ(Visible(pForm), pages[p]) << "page " << p + 1;
        EXPECT_TRUE(pForm->m_bHasPrevPage);
        EXPECT_TRUE(pForm->m_wndPrevArrow.IsWindowVisible());
    }
    EXPECT_FALSE(pForm->m_bHasNextPage);
    EXPECT_FALSE(pForm->m_wndNextArrow.IsWindowVisible());
    EXPECT_EQ(pForm->m_nLastPage, 3);
    // Every page change reloads the panels and updates the title.
    EXPECT_EQ(Panel(pForm, 0)->m_nReloads, 4);
    EXPECT_EQ(pFrame->m_nTitleUpdates, 1 + 3);

    // Going back ends each page at its recorded boundary and finds no new page.
    ClickArrow(pForm, false);
    EXPECT_EQ(Visible(pForm), Range(6, 8));
    EXPECT_EQ(pForm->m_nLastPage, 3);
    // A click on the hidden arrow of the first page does nothing.
    ClickArrow(pForm, false);
    ClickArrow(pForm, false);
    ASSERT_EQ(pForm->m_nPage, 0);
    ClickArrow(pForm, false);
    EXPECT_EQ(pForm->m_nPage, 0);
    EXPECT_EQ(Visible(pForm), Range(0, 2));
    pFrame->DestroyWindow();
}

TEST_F(FormsBaseTest, PanelTallerThanThePageHasAPageOfItsOwn)
{
    CFakeFormFrame* pFrame = OpenForm({{400}, {50}, {50}, {400}, {50}}, FALSE, 180);
    ASSERT_NE(pFrame, nullptr);
    CObjectFormDlg* pForm = Form(pFrame);
    const std::vector<std::vector<int>> pages = {{0}, {1, 2}, {3}, {4}};
    for (size_t p = 0; p < pages.size(); ++p) {
        if (p > 0)
            ClickArrow(pForm, true);
        EXPECT_EQ(Visible(pForm), pages[p]) << "page " << p;
    }
    EXPECT_FALSE(pForm->m_bHasNextPage);
    EXPECT_EQ(pForm->m_nLastPage, 3);
    // The page with the tall panel is as high as the panel.
    CRect rc;
    pForm->GetClientRect(&rc);
    ClickArrow(pForm, false);
    pForm->GetClientRect(&rc);
    EXPECT_EQ(rc.Height(), 5 + 400 + CObjectFormDlg::kButtonRow);
    pFrame->DestroyWindow();
}

TEST_F(FormsBaseTest, LastPageOfTheTableKeepsEveryPanelLeft)
{
    // Three panels a page would need 14 pages; the table describes nine.
    CFakeFormFrame* pFrame = OpenForm(Panels(40, 50), FALSE, 180);
    ASSERT_NE(pFrame, nullptr);
    CObjectFormDlg* pForm = Form(pFrame);
    for (int p = 1; p <= CObjectFormDlg::kMaxPage; ++p) {
        ASSERT_TRUE(pForm->m_bHasNextPage) << "page " << p - 1;
        ClickArrow(pForm, true);
    }
    EXPECT_EQ(pForm->m_nPage, CObjectFormDlg::kMaxPage);
    EXPECT_EQ(pForm->m_nLastPage, CObjectFormDlg::kMaxPage);
    EXPECT_EQ(Visible(pForm), Range(3 * CObjectFormDlg::kMaxPage, 39));
    EXPECT_FALSE(pForm->m_bHasNextPage);
    EXPECT_FALSE(pForm->m_wndNextArrow.IsWindowVisible());
    // A click where the hidden arrow would be stays on the page.
    ClickArrow(pForm, true);
    EXPECT_EQ(pForm->m_nPage, CObjectFormDlg::kMaxPage);
    pFrame->DestroyWindow();
}

TEST_F(FormsBaseTest, ShowAllSwitchesSecondaryPanelsAndStartsAtTheFirstPage)
{
    std::vector<PanelShape> panels = Panels(8, 50);
    panels[1].secondary = panels[4].secondary = panels[6].secondary = TRUE;
    CFakeFormFrame* pFrame = OpenForm(panels, TRUE, 180);
    ASSERT_NE(pFrame, nullptr);
    CObjectFormDlg* pForm = Form(pFrame);
    EXPECT_TRUE(pForm->m_btnShowAll.IsWindowVisible());
    CString text;
    pForm->m_btnShowAll.GetWindowText(text);
    EXPECT_EQ(text, CatalogueText(IDS_FORM_SHOW_ALL));

    // Primary panels only: 0, 2, 3 on the first page, 5, 7 on the second.
    EXPECT_EQ(Visible(pForm), (std::vector<int>{0, 2, 3}));
    ClickArrow(pForm, true);
    EXPECT_EQ(Visible(pForm), (std::vector<int>{5, 7}));

    pForm->SendMessage(WM_COMMAND, CObjectFormDlg::IDC_SHOW_ALL);
    platform::test::PumpUntilIdle();
    EXPECT_TRUE(pForm->m_bShowAll);
    EXPECT_EQ(pForm->m_nPage, 0);
    EXPECT_EQ(Visible(pForm), Range(0, 2));
    pForm->m_btnShowAll.GetWindowText(text);
    EXPECT_EQ(text, CatalogueText(IDS_FORM_SHOW_PRIMARY));
    ClickArrow(pForm, true);
    ClickArrow(pForm, true);
    EXPECT_EQ(Visible(pForm), Range(6, 7));

    pForm->SendMessage(WM_COMMAND, CObjectFormDlg::IDC_SHOW_ALL);
    platform::test::PumpUntilIdle();
    EXPECT_FALSE(pForm->m_bShowAll);
    EXPECT_EQ(pForm->m_nPage, 0);
    EXPECT_EQ(pForm->m_nLastPage, 1);
    EXPECT_EQ(Visible(pForm), (std::vector<int>{0, 2, 3}));
    pFrame->DestroyWindow();
}

TEST_F(FormsBaseTest, FormWithoutSecondaryPanelsHidesTheShowAllButton)
{
    CFakeFormFrame* pFrame = OpenForm(Panels(2, 30));
    ASSERT_NE(pFrame, nullptr);
    EXPECT_FALSE(Form(pFrame)->m_btnShowAll.IsWindowVisible());
    EXPECT_TRUE(Form(pFrame)->m_btnOK.IsWindowVisible());
    EXPECT_TRUE(Form(pFrame)->m_btnHelp.IsWindowVisible());
    pFrame->DestroyWindow();
}

TEST_F(FormsBaseTest, SmallFormKeepsItsMinimumSizeAndCentresItsButtons)
{
    CFakeFormFrame* pFrame = OpenForm({{10, 20}});
    ASSERT_NE(pFrame, nullptr);
    CObjectFormDlg* pForm = Form(pFrame);
    CRect rc;
    pForm->GetClientRect(&rc);
    EXPECT_EQ(rc.Width(), CObjectFormDlg::kMinWidth);
    EXPECT_EQ(rc.Height(), CObjectFormDlg::kMinHeight + CObjectFormDlg::kButtonRow);

    CRect ok, help;
    pForm->m_btnOK.GetWindowRect(&ok);
    pForm->m_btnHelp.GetWindowRect(&help);
    pForm->ScreenToClient(&ok);
    pForm->ScreenToClient(&help);
    EXPECT_EQ(ok.top, CObjectFormDlg::kMinHeight + 15);
    EXPECT_EQ(help.top, ok.top);
    EXPECT_EQ(help.left, CObjectFormDlg::kMinWidth / 2 + 10);
    EXPECT_EQ(ok.right, CObjectFormDlg::kMinWidth / 2 - 10);
    pFrame->DestroyWindow();
}

TEST_F(FormsBaseTest, ANarrowFormWithTheShowAllButtonKeepsOkAndHelpWhole)
{
    std::vector<PanelShape> panels = {{10, 20}, {10, 20}};
    panels[1].secondary = TRUE;
    CFakeFormFrame* pFrame = OpenForm(panels, TRUE);
    ASSERT_NE(pFrame, nullptr);
    CObjectFormDlg* pForm = Form(pFrame);
    CRect rc, ok, help;
    pForm->GetClientRect(&rc);
    pForm->m_btnOK.GetWindowRect(&ok);
    pForm->m_btnHelp.GetWindowRect(&help);
    pForm->ScreenToClient(&ok);
    pForm->ScreenToClient(&help);
    EXPECT_GE(ok.left, 0);
    EXPECT_LE(help.right, rc.right);
    EXPECT_LT(ok.right, help.left);
    pFrame->DestroyWindow();
}

TEST_F(FormsBaseTest, GrownPanelSplitsItsPageAgainAndLaterPagesAreFoundAgain)
{
    CFakeFormFrame* pFrame = OpenForm(Panels(6, 50), FALSE, 180);
    ASSERT_NE(pFrame, nullptr);
    CObjectFormDlg* pForm = Form(pFrame);
    ClickArrow(pForm, true);
    EXPECT_EQ(Visible(pForm), Range(3, 5));
    EXPECT_EQ(pForm->m_nLastPage, 1);
    ClickArrow(pForm, false);

    // The second panel grows: the first page now ends before the third panel.
    Panel(pForm, 1)->m_nHeight = 100;
    pForm->Refresh(0);
    EXPECT_EQ(Visible(pForm), Range(0, 1));
    EXPECT_EQ(pForm->m_nLastPage, 1);
    const std::vector<std::vector<int>> pages = {Range(2, 4), {5}};
    for (size_t p = 0; p < pages.size(); ++p) {
        ASSERT_TRUE(pForm->m_bHasNextPage) << "page " << p;
        ClickArrow(pForm, true);
        EXPECT_EQ(Visible(pForm), pages[p]) << "page " << p + 1;
    }
    // No arrow leads past the last panel.
    EXPECT_FALSE(pForm->m_bHasNextPage);
    EXPECT_EQ(pForm->m_nLastPage, 2);
    pFrame->DestroyWindow();
}

TEST_F(FormsBaseTest, PanelQuestionsStopAtTheFirstYes)
{
    CFakeFormFrame* pFrame = OpenForm(Panels(3, 30));
    ASSERT_NE(pFrame, nullptr);
    CObjectFormDlg* pForm = Form(pFrame);
    CFakePanel* p[3] = {Panel(pForm, 0), Panel(pForm, 1), Panel(pForm, 2)};

    // Nobody needs a reload: every panel is asked with the hint, nothing is reloaded.
    pForm->RefreshIfNeeded(7);
    for (CFakePanel* q : p) {
        EXPECT_EQ(q->m_hints, std::vector<int>{7});
        EXPECT_EQ(q->m_nReloads, 1);
    }
    // The second needs one: all panels reload once, the third is not asked.
    p[1]->m_bNeedsReload = TRUE;
    pForm->RefreshIfNeeded(9);
    EXPECT_EQ(p[1]->m_hints.back(), 9);
    EXPECT_EQ(p[2]->m_hints.size(), 1u);
    for (CFakePanel* q : p)
        EXPECT_EQ(q->m_nReloads, 2);

    EXPECT_FALSE(pForm->BroadcastQueryNewPalette());
    p[0]->m_bPaletteAnswer = TRUE;
    EXPECT_TRUE(pForm->BroadcastQueryNewPalette());
    EXPECT_EQ(p[0]->m_nPaletteQuestions, 2);
    EXPECT_EQ(p[1]->m_nPaletteQuestions, 1);
    pFrame->DestroyWindow();
}

TEST_F(FormsBaseTest, ArrowCursorsShowOnlyOverShownArrows)
{
    CFakeFormFrame* pFrame = OpenForm(Panels(10, 50), FALSE, 180);
    ASSERT_NE(pFrame, nullptr);
    CObjectFormDlg* pForm = Form(pFrame);
    ClickArrow(pForm, true); // page 1: both arrows shown
    const HCURSOR hPrev = m_app->LoadCursor(CObjectFormDlg::IDC_PREV_PAGE);
    const HCURSOR hNext = m_app->LoadCursor(CObjectFormDlg::IDC_NEXT_PAGE);
    ASSERT_NE(hPrev, nullptr);
    ASSERT_NE(hNext, nullptr);
    auto over = [&](CIconStatic& arrow, UINT message) {
        CRect rc;
        arrow.GetWindowRect(&rc);
        ::SetCursorPos(rc.CenterPoint().x, rc.CenterPoint().y);
        ::SetCursor(nullptr);
        const LRESULT handled =
            pForm->SendMessage(WM_SETCURSOR, WPARAM(pForm->GetSafeHwnd()), MAKELPARAM(HTCLIENT, message));
        return std::make_pair(handled, ::GetCursor());
    };
    EXPECT_EQ(over(pForm->m_wndPrevArrow, WM_MOUSEMOVE), std::make_pair(LRESULT(TRUE), hPrev));
    EXPECT_EQ(over(pForm->m_wndNextArrow, WM_MOUSEMOVE), std::make_pair(LRESULT(TRUE), hNext));
    // Only while the mouse moves; a button message gets the default handling.
    EXPECT_NE(over(pForm->m_wndNextArrow, WM_LBUTTONDOWN).second, hNext);
    // On the first page the previous arrow is hidden: no page cursor over it.
    ClickArrow(pForm, false);
    EXPECT_NE(over(pForm->m_wndPrevArrow, WM_MOUSEMOVE).second, hPrev);
    pFrame->DestroyWindow();
}
