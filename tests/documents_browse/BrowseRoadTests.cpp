// The browser as the user meets it: Browse Areas from the Store menu opens one browse window with
// its three panes under their caption bars; Go to Address (Ctrl+G) takes a real address into
// the browser and refuses what is none; the panes keep their proportions across resizes.
#include <platform/framework.h>
#include <platform/testkit.h>

#include <app/MainFrame.h>
#include <documents/BrowseDoc.h>
#include <documents/BrowseSheet.h>
#include <documents/BrowseViews.h>
#include <documents/LocateObjectDlg.h>
#include <documents/StoreDoc.h>
#include <res/IdsBrowse.h>
#include <res/IdsMainFrame.h>
#include <res/Text.h>
#include <store/SessionConnection.h>
#include <tests/fixtures/FixtureStores.h>
#include <tests/fixtures/MenuClicks.h>
#include <tests/fixtures/StoreDocFixture.h>

#include <engine/Engine.h>

#include <QDir>
#include <QMainWindow>
#include <QMenuBar>

#include <cstdio>
#include <memory>

namespace {

using platform::test::PumpUntilIdle;

// The point is relative to the window's own client area, as the click helpers given a window
// handle take it. A client area of 80 by 22 gives (40, 11); odd sizes round down.
POINT ClientCentre(CWnd* pWnd)
{
    CRect rc;
    pWnd->GetClientRect(&rc);
    return POINT{rc.Width() / 2, rc.Height() / 2};
}

// Pictures go to the directory named by BROWSE_SHOTS, or to browse-shots under the temporary
// directory when that variable is unset or empty. No expectation depends on them.
void SaveShot(const QImage& image, const char* name)
{
    QString dir = qEnvironmentVariable("BROWSE_SHOTS");
    if (dir.isEmpty())
        dir = QDir::temp().filePath(QStringLiteral("browse-shots"));
    // Saving an image does not create directories, so the path is made first. An existing
    // directory is no error here.
    QDir().mkpath(dir);
    const QString path = QDir(dir).filePath(QString::fromLatin1(name));
    image.save(path);
    std::printf("picture: %s\n", path.toLocal8Bit().constData());
}

// Adds the browser's own steps to the store fixture: menu choices, typing into a dialog and
// finding the current browse document. A test opens a store first, since both the menu commands
// and the name lookup work on the open session.
class BrowseRoadTest : public StoreDocFixture {
protected:
    QMenuBar* Bar() { return MainFrame()->GetMainWindowWidget()->menuBar(); }

    // An ASSERT inside a helper leaves only the helper, not the test, so callers check the browse
    // frame or document themselves afterwards. Pumping until idle lets the command finish before
    // they look.
    void ChooseFromStoreMenu(UINT nID)
    {
        QMenu* menu = menuclicks::Open(Bar(), QStringLiteral("&Store"));
        ASSERT_NE(menu, nullptr);
        menuclicks::Choose(menu, nID, QStringLiteral("Store"));
        PumpUntilIdle();
    }

    // A missing menu, a missing item and a greyed item all give FALSE. The menu is closed again
    // before returning, so that a following ChooseFromStoreMenu starts from a closed one.
    BOOL StoreItemEnabled(UINT nID)
    {
        QMenu* menu = menuclicks::Open(Bar(), QStringLiteral("&Store"));
        if (!menu)
            return FALSE;
        QAction* a = menuclicks::ItemOf(menu, nID);
        const bool enabled = a && a->isEnabled();
        menuclicks::Close(menu);
        return enabled;
    }

    // Looks the document up through the application's current frame on each call, so it stays
    // right after the window was closed and opened again. The result is null without a frame, or
    // when its active document is of another class.
    CBrowseDoc* BrowseDoc()
    {
        CBrowseFrame* pFrame = App().m_pBrowseFrame;
        return pFrame ? dynamic_cast<CBrowseDoc*>(pFrame->GetActiveDocument()) : nullptr;
    }

    // Types the text into the dialog's edit, then clicks OK.
    static void TypeAndOk(CWnd* pDlg, UINT nEdit, const CString& strText)
    {
        CWnd* pEdit = pDlg->GetDlgItem(nEdit);
        ASSERT_NE(pEdit, nullptr);
        // The click gives the edit the focus before the keys arrive. Nothing is cleared here, so a
        // caller typing a second text into the same dialog calls ClearEdit first.
        platform::test::Click(pEdit->GetSafeHwnd(), ClientCentre(pEdit));
        platform::test::Type(pEdit->GetSafeHwnd(), strText.ToQString());
        CWnd* pOk = pDlg->GetDlgItem(IDOK);
        platform::test::Click(pOk->GetSafeHwnd(), ClientCentre(pOk));
    }

    static void ClearEdit(CWnd* pDlg, UINT nEdit)
    {
        CWnd* pEdit = pDlg->GetDlgItem(nEdit);
        ASSERT_NE(pEdit, nullptr);
        pEdit->SetWindowText(u"");
    }

    static void Cancel(CWnd* pDlg)
    {
        CWnd* pCancel = pDlg->GetDlgItem(IDCANCEL);
        platform::test::Click(pCancel->GetSafeHwnd(), ClientCentre(pCancel));
    }

    // Returns 0 when the name is not found, so callers must check for 0 before using the key. The
    // looked-up reference is owned here and freed on return; only the key goes out.
    StoreKey KeyOf(const char* name)
    {
        std::unique_ptr<StoreValueRef> ref(g_session->LookupObject(CString::FromQString(QString::fromUtf8(name))));
        return ref ? ref->GetKey() : 0;
    }
};

// Follows one window through its life: opened by the command, shown again by a second command,
// forgotten on closing and then opened anew.
TEST_F(BrowseRoadTest, BrowseAreasFromTheStoreMenuOpensOneBrowseWindowWithItsThreePanes)
{
    ASSERT_NE(OpenTiny(), nullptr);
    // With no frame beforehand, the frame found after the command can only come from that command.
    EXPECT_EQ(App().m_pBrowseFrame, nullptr);
    ASSERT_TRUE(StoreItemEnabled(ID_STORE_BROWSE)) << "Browse Areas is greyed with a store open";
    ChooseFromStoreMenu(ID_STORE_BROWSE);

    CBrowseFrame* pFrame = App().m_pBrowseFrame;
    ASSERT_NE(pFrame, nullptr) << "no browse window";
    EXPECT_TRUE(pFrame->IsWindowVisible());
    CBrowseDoc* pDoc = BrowseDoc();
    ASSERT_NE(pDoc, nullptr);
    EXPECT_EQ(pDoc->m_pConnection, g_session);
    EXPECT_EQ(pDoc->GetTitle(), CatalogueText(IDS_BROWSE_TITLE));
    EXPECT_TRUE(pDoc->m_bShowUnnamed) << "the setting's default";

    // the three panes side by side, in order, each under its caption bar
    CBrowseView* panes[3] = {pDoc->GetRangeView(), pDoc->GetStatsView(), pDoc->GetObjectListView()};
    // Kept in the same order as the panes above, because one index serves both arrays in the loop.
    const UINT captions[3] = {IDS_BROWSE_CAPTION_RANGES, IDS_BROWSE_CAPTION_STATS, IDS_BROWSE_CAPTION_OBJECTS};
    CRect rcFrame;
    pFrame->GetClientRect(&rcFrame);
    // Starts below zero so that a first pane at left edge 0 still passes the strict comparison;
    // after that each pane must lie right of its predecessor.
    int nLeft = -1;
    for (int i = 0; i < 3; ++i) {
        ASSERT_NE(panes[i], nullptr) << "pane " << i;
        EXPECT_EQ(pFrame->m_wndSplitter.GetPane(0, i), panes[i]);
        CRect rc;
        panes[i]->GetWindowRect(&rc);
        EXPECT_GT(rc.left, nLeft) << "pane " << i << " is not right of the one before";
        nLeft = rc.left;
        // The splitter bars and borders take some of the width, hence the margin of 12 pixels. In
        // a frame 900 wide, a pane of 288 to 312 passes.
        EXPECT_NEAR(rc.Width(), rcFrame.Width() / 3, 12) << "pane " << i << " does not take a third";
        CCaptionBar& bar = panes[i]->GetCaptionBar();
        ASSERT_TRUE(::IsWindow(bar.GetSafeHwnd())) << "pane " << i << " has no caption bar";
        EXPECT_TRUE(bar.IsWindowVisible());
        EXPECT_EQ(bar.GetText(), CatalogueText(captions[i]));
        CRect rcBar, rcView;
        bar.GetWindowRect(&rcBar);
        panes[i]->GetClientRect(&rcView);
        EXPECT_EQ(rcBar.Height(), CCaptionBar::kHeight);
        // The bar is two pixels wider than the view's client area: a client width of 298 needs a
        // bar of 300. A change to the view's border or to the bar's placement shows up here.
        EXPECT_EQ(rcBar.Width(), rcView.Width() + 2);
        // the caption text stands right of the buttons before it, inside the bar
        CRect rcText, rcButton;
        bar.m_wndText.GetWindowRect(&rcText);
        // The item just before the text is the last one the caption could cover. Its rectangle
        // comes in the bar's own coordinates, so it is turned into screen coordinates before it is
        // compared with the window rectangles.
        bar.GetItemRect(CCaptionBar::kTextIndex - 1, &rcButton);
        bar.ClientToScreen(&rcButton);
        EXPECT_GE(rcText.left, rcButton.right) << "pane " << i << ": the caption covers a button";
        EXPECT_GE(rcText.top, rcBar.top);
        EXPECT_LE(rcText.bottom, rcBar.bottom);
    }
    // the ranges of the store, every one but the first chosen
    CRangeListBox* pList = pDoc->GetRangeView()->GetRangeList();
    ASSERT_TRUE(::IsWindow(pList->GetSafeHwnd()));
    EXPECT_TRUE(pDoc->GetRangeView()->GetEmptyText().IsEmpty());
    // The list has one row for each segment of the store.
    EXPECT_EQ(pList->GetCount(), g_session->GetDatabase()->GetSegmentCount());
    ASSERT_GE(pList->GetCount(), 1);
    // GetSel gives a positive value for a chosen row, 0 for one not chosen and a negative value
    // for an error. Comparing with exactly 0 here, and with more than 0 below, keeps an error from
    // passing as either answer.
    EXPECT_EQ(pList->GetSel(0), 0) << "the first range is chosen on first display";
    for (int i = 1; i < pList->GetCount(); ++i)
        EXPECT_GT(pList->GetSel(i), 0) << "range row " << i << " is not chosen";
    CRect rcList;
    pList->GetWindowRect(&rcList);
    CRect rcRangeBar;
    pDoc->GetRangeView()->GetCaptionBar().GetWindowRect(&rcRangeBar);
    EXPECT_EQ(rcList.top, rcRangeBar.bottom) << "the list does not start below the caption bar";
    EXPECT_TRUE(::IsWindow(pDoc->GetStatsView()->GetValueList()->GetSafeHwnd()));
    EXPECT_TRUE(::IsWindow(pDoc->GetObjectListView()->GetObjectList().GetSafeHwnd()));

    // the range pane is active, its bar's buttons carry the browser's commands
    EXPECT_EQ(pFrame->m_wndSplitter.GetActivePane(), pDoc->GetRangeView());
    CCaptionBar& rangesBar = pDoc->GetRangeView()->GetCaptionBar();
    // CommandToIndex answers with a negative index for a command that is not on the bar.
    EXPECT_GE(rangesBar.CommandToIndex(ID_BROWSE_SELECT_ALL_RANGES), 0);
    EXPECT_GE(rangesBar.CommandToIndex(ID_BROWSE_STORE_RANGES), 0);
    EXPECT_GE(pDoc->GetObjectListView()->GetCaptionBar().CommandToIndex(ID_BROWSE_LOCATE_OBJECT), 0);
    SaveShot(platform::test::Grab(MainFrame()), "browse-window.png");

    // a second Browse Areas shows the same window
    ChooseFromStoreMenu(ID_STORE_BROWSE);
    EXPECT_EQ(App().m_pBrowseFrame, pFrame);
    EXPECT_EQ(BrowseDoc(), pDoc);

    // closing the window forgets it; the menu opens a new one
    pFrame->SendMessage(WM_CLOSE);
    // The old frame and document pointers are not used past this point, because closing the window
    // may have destroyed both.
    PumpUntilIdle();
    EXPECT_EQ(App().m_pBrowseFrame, nullptr);
    ChooseFromStoreMenu(ID_STORE_BROWSE);
    // Only checked for not being null: a new frame may be allocated at the old one's address, so
    // comparing it with pFrame would prove nothing.
    EXPECT_NE(App().m_pBrowseFrame, nullptr);
}

// Runs the dialog twice from the keyboard: once with two refused addresses and a cancel, which
// must leave the browser closed, and once with the address of a stored object, which must open it
// there.
TEST_F(BrowseRoadTest, GoToAddressTakesARealAddressIntoTheBrowserAndRefusesWhatIsNone)
{
    ASSERT_NE(OpenTiny(), nullptr);
    const StoreKey key = KeyOf("first");
    // KeyOf gives 0 for an unknown name, and the rest of the test would then look for the wrong
    // thing.
    ASSERT_NE(key, 0u);
    const CString strAddress = engine::FromUtf8(engine::AddressText(key));

    // a text that is no address, then one where nothing lies: each refused, the dialog stays
    StoreKey located = 0;
    // The answers are set up before the dialog runs, because both boxes appear while it is still
    // open. Their order is that of the two bad addresses typed below.
    m_boxes->Answer(CatalogueText(IDS_LOCATE_BAD_ADDRESS).ToQString(), IDOK);
    m_boxes->Answer(QStringLiteral("No stored object lies at"), IDOK);
    // The script has to be in place before Ctrl+G is pressed, since it runs while the modal dialog
    // is up. The second script further down is registered ahead of its key press for the same
    // reason.
    m_dialogs->OnModal(IDD_LOCATE_OBJECT, [&](CWnd* pDlg) {
        TypeAndOk(pDlg, IDC_LOCATE_ADDRESS, u"next door");
        EXPECT_TRUE(::IsWindow(pDlg->GetSafeHwnd()) && pDlg->IsWindowVisible()) << "a bad address ended the dialog";
        ClearEdit(pDlg, IDC_LOCATE_ADDRESS);
        // This address is well formed and names the object's own segment, but its offset of
        // 0x7fffff00 lies past what the store holds. It therefore gets through the reading of the
        // text and fails only at the lookup, which brings the second box instead of the first.
        TypeAndOk(pDlg, IDC_LOCATE_ADDRESS,
                  engine::FromUtf8(engine::AddressText(engine::MakeKey(engine::KeySegment(key), 0x7fffff00u))));
        EXPECT_TRUE(pDlg->IsWindowVisible()) << "an address outside every object ended the dialog";
        Cancel(pDlg);
    });
    platform::test::Key(MainFrame()->GetSafeHwnd(), 'G', MK_CONTROL);
    PumpUntilIdle();
    // Must stop the test on failure, because the next two lines index the first and second box.
    ASSERT_EQ(m_boxes->Count(), 2u);
    EXPECT_EQ(m_boxes->Boxes()[0].text, CatalogueText(IDS_LOCATE_BAD_ADDRESS));
    EXPECT_EQ(m_boxes->Boxes()[1].helpId, UINT(HID_LOCATE_NOT_FOUND));
    EXPECT_EQ(App().m_pBrowseFrame, nullptr) << "a cancelled Go to Address opened the browser";

    // the object's own address opens the browser on it
    m_dialogs->OnModal(IDD_LOCATE_OBJECT, [&](CWnd* pDlg) {
        TypeAndOk(pDlg, IDC_LOCATE_ADDRESS, strAddress);
        // The result is copied out while the dialog is still there; pDlg is not to be used once
        // the script has returned.
        located = static_cast<CLocateObjectDlg*>(pDlg)->m_result.GetKey();
    });
    platform::test::Key(MainFrame()->GetSafeHwnd(), 'G', MK_CONTROL);
    PumpUntilIdle();
    EXPECT_EQ(located, key);
    ASSERT_NE(App().m_pBrowseFrame, nullptr) << "Go to Address did not open the browser";
    EXPECT_TRUE(App().m_pBrowseFrame->IsWindowVisible());
    // The count covers the whole test, so it stays at the two boxes of the first round when the
    // good address raises none.
    EXPECT_EQ(m_boxes->Count(), 2u) << "a real address was refused";
    EXPECT_TRUE(m_dialogs->Unscripted().empty());
    // the browser shows the object: its range alone, whole, and the object selected in the list
    CBrowseDoc* pDoc = BrowseDoc();
    ASSERT_NE(pDoc, nullptr);
    CRangeListBox* pRanges = pDoc->GetRangeView()->GetRangeList();
    ASSERT_EQ(pRanges->GetSelCount(), 1);
    for (int i = 0; i < pRanges->GetCount(); ++i)
        if (pRanges->GetSel(i) > 0) {
            // The row's number must be the segment part of the key, and its bounds must equal its
            // limits, so that a range narrowed to the object's page would fail.
            const CRangeItem* pRow = pRanges->GetRange(i);
            ASSERT_NE(pRow, nullptr);
            EXPECT_EQ(UINT(pRow->m_nNumber), engine::KeySegment(key));
            EXPECT_EQ(pRow->m_nLow, pRow->m_nMin);
            EXPECT_EQ(pRow->m_nHigh, pRow->m_nMax);
        }
    CObjectListBox& objects = pDoc->GetObjectListView()->GetObjectList();
    // Gives a negative index when no row is selected, which is ruled out before the index is used.
    const int nSelected = objects.GetCurSel();
    ASSERT_GE(nSelected, 0) << "no object is selected";
    const CObjectListItem* pItem = objects.GetItem(nSelected);
    ASSERT_NE(pItem, nullptr);
    EXPECT_EQ(UINT(pItem->m_nSegment), engine::KeySegment(key));
    EXPECT_LE(pItem->m_nOffset, engine::KeyOffset(key));
    // The key has to fall inside the row's block, counted from its offset up to but not including
    // its end: offset 0x40 with size 32 covers 0x40 to 0x5f. A size of 0 counts as 1, so that such
    // a block still covers its own offset.
    EXPECT_LT(engine::KeyOffset(key), pItem->m_nOffset + unsigned(std::max(pItem->m_nSize, 1)))
        << "the selected row is not the object's block";
    SaveShot(platform::test::Grab(MainFrame()), "browse-go-to-address.png");
}

// Checks both halves of the ratio handling: a drag must write the new share into the frame's
// ratios, and a later resize must lay the panes out from them.
TEST_F(BrowseRoadTest, DraggedPaneProportionsSurviveAResize)
{
    ASSERT_NE(OpenTiny(), nullptr);
    ChooseFromStoreMenu(ID_STORE_BROWSE);
    CBrowseFrame* pFrame = App().m_pBrowseFrame;
    ASSERT_NE(pFrame, nullptr);
    // Maximised first so that the drag has a wide frame to work in and the later 600 pixels are a
    // real change of width.
    pFrame->MDIMaximize();
    PumpUntilIdle();
    ASSERT_TRUE(pFrame->m_wndSplitter.m_bTrackingEnabled) << "the bars are locked on a writable store";

    // the first bar dragged to a quarter of the width
    const std::vector<CSplitterWnd::Span> before = pFrame->m_wndSplitter.Layout(0);
    ASSERT_EQ(before.size(), 3u);
    CRect rc;
    pFrame->m_wndSplitter.GetClientRect(&rc);
    // Aims at the middle of the first bar. A first pane at 0 with a width of 300 and a bar of 6
    // gives 303; a point inside a pane would not start a drag.
    const int nBar = before[0].pos + before[0].size + CSplitterWnd::kBarSize / 2;
    const POINT from{nBar, rc.Height() / 2};
    const POINT to{rc.Width() / 4, rc.Height() / 2};
    platform::test::Drag(pFrame->m_wndSplitter.GetSafeHwnd(), from, to);
    PumpUntilIdle();
    const double dFirst = pFrame->m_dRatio[0];
    // The drag aims at 0.25. The upper limit of 0.3 lies below the starting third, so an ignored
    // drag fails, while the lower one of 0.15 catches a bar that ran too far.
    EXPECT_LT(dFirst, 0.3) << "the drag did not reach the frame's ratios";
    EXPECT_GT(dFirst, 0.15);

    // a narrower frame keeps the first pane at that share
    pFrame->MDIRestore();
    PumpUntilIdle();
    pFrame->MoveWindow(0, 0, 600, 400, TRUE);
    PumpUntilIdle();
    CRect rcClient;
    pFrame->GetClientRect(&rcClient);
    const std::vector<CSplitterWnd::Span> after = pFrame->m_wndSplitter.Layout(0);
    ASSERT_EQ(after.size(), 3u);
    // Compared with the share noted before the resize, so a resize that altered the ratio itself
    // would be noticed. At a client width of 600 and a share of 0.25, the pane should be 150 wide,
    // give or take 18 pixels.
    EXPECT_NEAR(double(after[0].size) / double(rcClient.Width()), dFirst, 0.03);
    EXPECT_NEAR(double(after[1].size) / double(rcClient.Width()), pFrame->m_dRatio[1], 0.03);
}

// Browsing needs no write access, but storing the ranges does: the call must return FALSE, show
// one message and leave the document unmarked.
TEST_F(BrowseRoadTest, OnAReadOnlyStoreTheBrowserOpensAndStoringTheRangesIsRefusedPlainly)
{
    ASSERT_NE(OpenPrimary(FixtureStores::Get().ReadOnly()), nullptr);
    ChooseFromStoreMenu(ID_STORE_BROWSE);
    CBrowseDoc* pDoc = BrowseDoc();
    ASSERT_NE(pDoc, nullptr) << "a read-only store can be browsed";
    EXPECT_FALSE(App().m_pBrowseFrame->m_wndSplitter.m_bTrackingEnabled) << "the bars move only on a writable store";
    // Cleared beforehand so that a mark found at the end could only come from StoreRanges.
    Primary()->SetModifiedFlag(FALSE);
    m_boxes->Answer(QString(), IDOK);
    EXPECT_FALSE(pDoc->StoreRanges());
    EXPECT_EQ(m_boxes->Count(), 1u) << "no message for a refused write";
    EXPECT_FALSE(Primary()->IsModified()) << "a refused write marked the store changed";
}

TEST_F(BrowseRoadTest, ADoubleClickOnARangesLabelShowsItInTheDetailWindowWhereTypedPagesReachTheRow)
{
    ASSERT_NE(OpenDemo(), nullptr);
    ChooseFromStoreMenu(ID_STORE_BROWSE);
    CBrowseDoc* pDoc = BrowseDoc();
    ASSERT_NE(pDoc, nullptr);
    CRangeListBox* pList = pDoc->GetRangeView()->GetRangeList();
    ASSERT_GE(pList->GetCount(), 1);
    CRangeItem* pRow = pList->GetRange(0);
    ASSERT_NE(pRow, nullptr);
    // Page 1 is typed as the low bound further down. In a range with a maximum of 0 it would be
    // clamped back and the row would not change.
    ASSERT_GT(pRow->m_nMax, 0u) << "the demo store's first segment has one page";

    // a click on the first row's label chooses it alone, a double-click opens the detail window
    CRect rcRow;
    pList->GetItemRect(0, &rcRow);
    // Twelve pixels in from the row's left edge lies on its label, at half the row's height. The
    // place matters, as the test relies on what a click and a double-click on the label do.
    const POINT label{rcRow.left + 12, rcRow.top + rcRow.Height() / 2};
    platform::test::Click(pList->GetSafeHwnd(), label);
    platform::test::DoubleClick(pList->GetSafeHwnd(), label);
    PumpUntilIdle();
    // The cast gives null both when no popup exists and when it is of another class.
    auto* pDetail = dynamic_cast<CBrowseDetailWnd*>(pList->m_pDetailPopup);
    ASSERT_NE(pDetail, nullptr) << "no detail window";
    EXPECT_TRUE(pDetail->IsWindowVisible());
    ASSERT_TRUE(pDetail->HasSheet());
    CBrowseSheet* pSheet = pDetail->GetSheet();
    // The same object, not merely equal values: the detail window works on the list's own row,
    // which is how a typed page can reach the browser.
    EXPECT_EQ(pDetail->GetRecord(), pRow);
    EXPECT_TRUE(pSheet->m_bRangePage);
    CString strHeading;
    pSheet->m_pageInfo.GetDlgItemText(IDC_RANGEINFO_HEADING, strHeading);
    CString strNumber;
    strNumber.Format(u"%d", pRow->m_nNumber);
    EXPECT_EQ(strHeading, CatalogueText(IDS_RANGEINFO_RANGE_FORMAT, strNumber));

    // the range page's tab, then a first page typed and confirmed: the browser's row follows
    CTabCtrl* pTab = pSheet->GetTabControl();
    CRect rcTab;
    // Tabs count from 0, so this is the third one.
    ASSERT_TRUE(pTab->GetItemRect(2, &rcTab));
    platform::test::Click(pTab->GetSafeHwnd(), rcTab.CenterPoint());
    PumpUntilIdle();
    ASSERT_EQ(pSheet->GetActivePage(), &pSheet->m_pageRange);
    // Reading the ranges clears the changed mark, even with no place given for the result. Without
    // this step the mark left by the clicks above would hide whether typing sets it.
    pDoc->GetRangeView()->GetRanges(nullptr); // the ranges read: not changed
    ASSERT_FALSE(pDoc->GetRangeView()->IsChanged());
    CWnd* pLow = pSheet->m_pageRange.GetDlgItem(IDC_RANGEPAGE_LOW);
    pLow->SetWindowText(u"");
    platform::test::Type(pLow->GetSafeHwnd(), QStringLiteral("1"));
    // Typing alone is not the confirmed entry; Return makes the page take the text over into the
    // record.
    platform::test::Key(pLow->GetSafeHwnd(), VK_RETURN);
    PumpUntilIdle();
    EXPECT_EQ(pRow->m_nLow, 1u) << "the typed page did not reach the browser's row";
    EXPECT_TRUE(pDoc->GetRangeView()->IsChanged()) << "the browser's ranges are not marked changed";
    SaveShot(platform::test::Grab(pDetail), "browse-detail.png");
}

// Goes round the stored selection both ways: an entry written by hand is restored into the list,
// then the list's bounds are stored and read back from the dictionary.
TEST_F(BrowseRoadTest, StoredRangesComeBackAndReachARangeThatGrewSinceToItsNewEnd)
{
    ASSERT_NE(OpenDemo(), nullptr);
    ChooseFromStoreMenu(ID_STORE_BROWSE);
    CBrowseDoc* pDoc = BrowseDoc();
    ASSERT_NE(pDoc, nullptr);
    CRangeView* pView = pDoc->GetRangeView();
    CRangeListBox* pList = pView->GetRangeList();
    ASSERT_GE(pList->GetCount(), 1);
    CRangeItem* pRow = pList->GetRange(0);
    ASSERT_NE(pRow, nullptr);
    // The bounds below are nMax - 2 and nMax - 1 in unsigned arithmetic. With a maximum of 1 the
    // first would wrap round to 4294967295; with 2 the narrowed range is still the single page 1.
    ASSERT_GE(pRow->m_nMax, 2u);
    const UINT nMax = pRow->m_nMax;

    // a selection stored when the range ended two pages earlier: from its start to its end
    {
        // The block ends this dictionary's life, after Finish, before RestoreStoredRanges reads
        // the entries.
        StoreDictionary dict;
        dict.ClearStoredRanges();
        // The stored high equals the stored maximum, which marks a selection reaching the end.
        // With nMax 15 the entry reads 0 to 13 with an end of 13, and it must come back as 0 to
        // 15.
        int nNumber = pRow->m_nNumber, nLow = 0, nHigh = int(nMax - 2), nStoredMax = int(nMax - 2);
        dict.AddStoredRange(nNumber, nLow, nHigh, nStoredMax);
        dict.Finish();
    }
    pRow->m_nMin = 0;
    ASSERT_TRUE(pDoc->RestoreStoredRanges());
    EXPECT_GT(pList->GetSel(0), 0);
    for (int i = 1; i < pList->GetCount(); ++i)
        EXPECT_EQ(pList->GetSel(i), 0) << "row " << i << " was not in the stored selection";
    EXPECT_EQ(pRow->m_nLow, pRow->m_nMin);
    EXPECT_EQ(pRow->m_nHigh, nMax) << "a selection that reached the old end does not reach the new one";
    EXPECT_TRUE(pView->IsChanged());

    // narrowed and stored: the dictionary holds the bounds, the store is marked changed
    pRow->m_nLow = 1;
    pRow->m_nHigh = nMax - 1;
    // Restoring is over, so from here the mark on the store can only be set by StoreRanges.
    Primary()->SetModifiedFlag(FALSE);
    ASSERT_TRUE(pDoc->StoreRanges());
    EXPECT_TRUE(pView->IsChanged()) << "storing cleared the changed mark";
    EXPECT_TRUE(Primary()->IsModified());
    StoreDictionary dict;
    // Values that no expectation below accepts, so an argument left unwritten by NextStoredRange
    // is found out.
    int nNumber = -2222, nLow = -2222, nHigh = -2222, nStoredMax = -2222;
    ASSERT_TRUE(dict.NextStoredRange(nNumber, nLow, nHigh, nStoredMax));
    EXPECT_EQ(nNumber, pRow->m_nNumber);
    EXPECT_EQ(nLow, 1);
    EXPECT_EQ(nHigh, int(nMax - 1));
    EXPECT_EQ(nStoredMax, int(nMax));
    // The second call finding nothing also shows that the entry written by hand at the start was
    // replaced, not kept beside the new one.
    EXPECT_FALSE(dict.NextStoredRange(nNumber, nLow, nHigh, nStoredMax)) << "one range was chosen";
    dict.Finish();
}

// Clicks the caption bar's button of the command where the user sees it.
void ClickBarButton(CCaptionBar& bar, UINT nID)
{
    // A negative index means the command is not on this bar, and GetItemRect must not be asked for
    // it.
    const int nIndex = bar.CommandToIndex(nID);
    ASSERT_GE(nIndex, 0) << nID << " is not on the bar";
    CFrameWnd* pFrame = bar.GetParentFrame();
    // A bar normally refreshes its buttons in idle time. Doing it here brings the button's state
    // up to date before the click, since a disabled button would ignore it.
    bar.OnUpdateCmdUI(pFrame, TRUE);
    CRect rc;
    bar.GetItemRect(nIndex, &rc);
    ASSERT_GT(rc.Width(), 0) << nID << " is not shown";
    CPoint pt = rc.CenterPoint();
    // ClickAt takes a place on the screen, not one in a window, so the button's centre is
    // converted from the bar's coordinates.
    bar.ClientToScreen(&pt);
    platform::test::ClickAt(POINT{pt.x, pt.y});
    PumpUntilIdle();
}

// Follows the browser's chain of work: chosen ranges feed the statistics, and chosen statistics
// lines narrow the object list. Each choice only marks its pane as out of date until Update All
// runs.
TEST_F(BrowseRoadTest, ChosenRangesAreCountedByTypeAndTheirObjectsListedThenNarrowedToAChosenType)
{
    ASSERT_NE(OpenDemo(), nullptr);
    ChooseFromStoreMenu(ID_STORE_BROWSE);
    CBrowseDoc* pDoc = BrowseDoc();
    ASSERT_NE(pDoc, nullptr);
    App().m_pBrowseFrame->MDIMaximize();
    PumpUntilIdle();
    CRangeListBox* pRanges = pDoc->GetRangeView()->GetRangeList();
    CStatsListBox* pStats = pDoc->GetStatsView()->GetValueList();
    CObjectListBox& objects = pDoc->GetObjectListView()->GetObjectList();
    ASSERT_GE(pRanges->GetCount(), 1);

    // the first range alone, by a click on its label; Update All counts and lists
    CRect rcRow;
    pRanges->GetItemRect(0, &rcRow);
    // A plain click on the label also drops the other rows, which were chosen when the window
    // opened.
    platform::test::Click(pRanges->GetSafeHwnd(), POINT{rcRow.left + 12, rcRow.top + rcRow.Height() / 2});
    PumpUntilIdle();
    ASSERT_EQ(pRanges->GetSelCount(), 1);
    ASSERT_TRUE(pDoc->GetRangeView()->IsChanged());
    ClickBarButton(pDoc->GetObjectListView()->GetCaptionBar(), ID_BROWSE_UPDATE_ALL);
    EXPECT_FALSE(pDoc->GetRangeView()->IsChanged()) << "Update All did not count the chosen range";
    EXPECT_GT(pStats->m_nTotalObjects, 0);
    EXPECT_GT(pStats->GetCount(), 1) << "the statistics show no type";
    const int nAll = objects.GetCount();
    EXPECT_GT(nAll, 0) << "the object list shows nothing";
    SaveShot(platform::test::Grab(MainFrame()), "browse-counted.png");

    // one type chosen in the statistics: after Update All every row listed is of that type
    int nLine = -1;
    // Takes the first line that stands for single objects of a named type. Headings, arrays and
    // unnamed blocks are passed over, because the rows listed for them could not be compared with
    // one class name. The search starts at 1 and ends at the first match.
    for (int i = 1; i < pStats->GetCount() && nLine < 0; ++i)
        if (const CStatsItem* pItem = pStats->GetItem(i);
            pItem && !pItem->m_bHeading && !pItem->m_bArray && pItem->m_nImage != CStatsListBox::kKindUnnamed)
            nLine = i;
    ASSERT_GE(nLine, 0) << "no single-object type line";
    // The line's name part is copied before Update All, which may refill the list and leave the
    // item gone.
    const CString strType = CStatsListBox::NamePart(pStats->GetItem(nLine)->m_strText);
    CRect rcLine;
    pStats->GetItemRect(nLine, &rcLine);
    platform::test::Click(pStats->GetSafeHwnd(), rcLine.CenterPoint());
    PumpUntilIdle();
    ASSERT_GT(pStats->GetSel(nLine), 0);
    EXPECT_TRUE(pDoc->GetStatsView()->IsPending());
    ClickBarButton(pDoc->GetObjectListView()->GetCaptionBar(), ID_BROWSE_UPDATE_ALL);
    // An empty list would let the loop below pass without checking a single row.
    ASSERT_GT(objects.GetCount(), 0) << "no object of the chosen type is listed";
    for (int i = 0; i < objects.GetCount(); ++i) {
        const CObjectListItem* pItem = objects.GetItem(i);
        ASSERT_NE(pItem, nullptr);
        EXPECT_FALSE(pItem->m_bUnnamed);
        EXPECT_EQ(pItem->m_strClass, strType) << "row " << i;
    }
    EXPECT_FALSE(pDoc->GetStatsView()->IsPending());

    // the Statistics command of the Store menu shows the browser again once it was closed
    App().m_pBrowseFrame->SendMessage(WM_CLOSE);
    PumpUntilIdle();
    ASSERT_EQ(App().m_pBrowseFrame, nullptr);
    ASSERT_TRUE(StoreItemEnabled(ID_STORE_STATISTICS));
    ChooseFromStoreMenu(ID_STORE_STATISTICS);
    ASSERT_NE(BrowseDoc(), nullptr) << "Statistics did not open the browser";
    // No Update All is pressed this time: the Statistics command has to do the counting as well as
    // open the window.
    EXPECT_GT(BrowseDoc()->GetStatsView()->GetValueList()->m_nTotalObjects, 0) << "Statistics counted nothing";
}

TEST_F(BrowseRoadTest, TheRangeBarsButtonsChooseEveryRangeWholeAndShowTheDetails)
{
    ASSERT_NE(OpenDemo(), nullptr);
    ChooseFromStoreMenu(ID_STORE_BROWSE);
    CBrowseDoc* pDoc = BrowseDoc();
    ASSERT_NE(pDoc, nullptr);
    App().m_pBrowseFrame->MDIMaximize();
    PumpUntilIdle();
    CRangeListBox* pRanges = pDoc->GetRangeView()->GetRangeList();
    // Select All leaves the first row out, so three rows are needed for at least two to be chosen.
    // The details then have several ranges to show together.
    ASSERT_GE(pRanges->GetCount(), 3);
    // the second range narrowed and the first chosen alone
    CRangeItem* pSecond = pRanges->GetRange(1);
    ASSERT_NE(pSecond, nullptr);
    // Makes 1 to m_nMax - 1 a valid range; a maximum of 2 still leaves page 1.
    ASSERT_GE(pSecond->m_nMax, 2u);
    pSecond->m_nLow = 1;
    pSecond->m_nHigh = pSecond->m_nMax - 1;
    // An index of -1 addresses all rows of the list at once. With row 0 then chosen alone, the
    // start is the reverse of what the button must produce, so a button that did nothing would
    // fail on each row.
    pRanges->SetSel(-1, FALSE);
    pRanges->SetSel(0, TRUE);

    CCaptionBar& bar = pDoc->GetRangeView()->GetCaptionBar();
    ClickBarButton(bar, ID_BROWSE_SELECT_ALL_RANGES);
    EXPECT_EQ(pRanges->GetSel(0), 0) << "the first range stays out";
    for (int i = 1; i < pRanges->GetCount(); ++i) {
        EXPECT_GT(pRanges->GetSel(i), 0) << "row " << i;
        const CRangeItem* pRow = pRanges->GetRange(i);
        ASSERT_NE(pRow, nullptr);
        // For the second row this shows that the button also widens bounds narrowed earlier: with
        // a maximum of 9, 1 to 8 goes back to the full range.
        EXPECT_EQ(pRow->m_nLow, pRow->m_nMin) << "row " << i << " is not chosen whole";
        EXPECT_EQ(pRow->m_nHigh, pRow->m_nMax) << "row " << i << " is not chosen whole";
    }
    EXPECT_TRUE(pDoc->GetRangeView()->IsChanged());

    // Range Details shows the chosen ranges together in the detail window
    ClickBarButton(bar, ID_BROWSE_RANGE_DETAILS);
    auto* pDetail = dynamic_cast<CBrowseDetailWnd*>(pRanges->m_pDetailPopup);
    ASSERT_NE(pDetail, nullptr) << "no detail window";
    EXPECT_TRUE(pDetail->IsWindowVisible());
    ASSERT_TRUE(pDetail->HasSheet());
    EXPECT_FALSE(pDetail->GetSheet()->m_bRangePage) << "several ranges have no range page";
    CString strHeading;
    pDetail->GetSheet()->m_pageInfo.GetDlgItemText(IDC_RANGEINFO_HEADING, strHeading);
    // Several ranges together are shown under the heading of the store as a whole, even though the
    // first range is not among them.
    EXPECT_EQ(strHeading, CatalogueText(IDS_RANGEINFO_WHOLE_STORE));
}

} // namespace
