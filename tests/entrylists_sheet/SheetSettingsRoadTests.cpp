// The roads of the sheet's own menu through the program's real main frame: two entry windows of
// the demo's people in the sheet; a layout stored under a name with Save Setting As, chosen in
// the second window with Choose Setting, saved again after a column was widened (the second
// window follows), found texts, and the setting deleted while both use it. Beside them, the
// sheet's settings read from the application, the remembered setting at binding, and the
// control events the sheet answers.
#include <tests/fixtures/MenuClicks.h>
#include <tests/fixtures/FixtureStores.h>
#include <tests/fixtures/StoreDocFixture.h>

#include <app/MainFrame.h>
#include <app/SmallDialogs.h>
#include <app/StoreApp.h>
#include <documents/BoundView.h>
#include <documents/ObjectDoc.h>
#include <documents/SplitChildFrame.h>
#include <documents/StoreDoc.h>
#include <entrylists/EntryListBox.h>
#include <entrylists/EntrySheet.h>
#include <res/IdsEntryList.h>
#include <res/IdsEntrySheet.h>
#include <res/IdsObjectInfo.h>
#include <res/Text.h>
#include <schema/DefinitionPage.h>
#include <store/SessionConnection.h>

#include <engine/Engine.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFontMetrics>
#include <QImage>
#include <QPushButton>
#include <QMainWindow>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

using platform::test::PumpUntilIdle;

// Reads the literal as UTF-8, so a name given here and the same name typed by TypeNameAndOk
// through QString::fromUtf8 come to the same text and can be compared as setting keys.
CString T(const char* s)
{
    return CString::FromUtf8(s);
}

// The tests here open their entry windows through OpenPeople. The lookup helpers return null
// instead of failing, so the test body has to assert on the result before it uses the pointer. The
// pointers belong to the program's windows and are only borrowed.
class SheetMenuRoadTest : public StoreDocFixture {
protected:
    // The demo has to be open before the frame can be placed. A failed ASSERT returns from SetUp
    // at once, and googletest then skips the test body, so the tests may count on an open store
    // and an existing primary frame.
    void SetUp() override
    {
        StoreDocFixture::SetUp();
        ASSERT_NE(OpenDemo(), nullptr);
        PrimaryFrame()->MoveWindow(0, 0, 980, 560);
        PumpUntilIdle();
        // Set after the demo is open, so it governs the entry windows that follow.
        // SheetPaneRoadTest sets it before OpenDemo instead, because there the pane of the store
        // window itself has to come up as a sheet.
        App().m_bUseSheetControl = 1; // the application setting that chooses the sheet
    }
    // Looked up anew on each call, not kept. The result is null when there is no primary frame or
    // when its entries pane is of another class than CBoundView.
    CBoundView* Pane()
    {
        CSplitChildFrame* pFrame = PrimaryFrame();
        return pFrame ? dynamic_cast<CBoundView*>(pFrame->GetEntriesPane()) : nullptr;
    }
    // Copies the application's list into a vector, so a window opened later does not change a
    // result already taken. The tests count on the order of opening: front is the first window,
    // back the newest.
    std::vector<CEntryChildFrame*> EntryFrames()
    {
        std::vector<CEntryChildFrame*> out;
        App().m_entryFrames.Walk([&](CEntryChildFrame* p) { out.push_back(p); });
        return out;
    }
    // Follows frame, document, view and presenter, and gives null as soon as one link is missing.
    // It also gives null when the presenter is not a CEntrySheet, so a test that asserts on the
    // result proves that the window really shows the sheet and not the list.
    static CEntrySheet* SheetOf(CEntryChildFrame* pFrame)
    {
        CObjectDoc* pDoc = pFrame ? pFrame->GetObjectDoc() : nullptr;
        CEntryView* pView = pDoc ? pDoc->GetEntryView() : nullptr;
        return pView ? dynamic_cast<CEntrySheet*>(pView->GetPresenter()) : nullptr;
    }
    // A further entry window of the demo's people, as the entries pane opens it.
    CEntrySheet* OpenPeople()
    {
        CBoundView* pPane = Pane();
        if (!pPane)
            return nullptr;
        // The open command has no argument for the class: it works on what the pane is bound to.
        // So the pane is bound to Person first, and the pump lets the binding finish before the
        // windows are counted and the command is sent.
        pPane->BindToElement(Primary()->GetBoundItemName(), T("Person"), TRUE, TRUE);
        PumpUntilIdle();
        const size_t nBefore = EntryFrames().size();
        // The presenter is held by its list interface, which need not be a window itself, hence
        // the cast across to CWnd. SendMessage returns only after the command was handled; the
        // pump that follows takes care of work the command has posted.
        if (CEntryListBase* p = pPane->GetPresenter())
            if (CWnd* pWnd = dynamic_cast<CWnd*>(p))
                pWnd->SendMessage(WM_COMMAND, MAKEWPARAM(ID_ENTRY_OPEN_ENTRIES, 0), 0);
        PumpUntilIdle();
        std::vector<CEntryChildFrame*> frames = EntryFrames();
        // Exactly one new window counts as success. With one window open before, nBefore is 1 and
        // two frames are needed now; a command that did nothing, or opened two, gives null.
        if (frames.size() != nBefore + 1)
            return nullptr;
        CEntryChildFrame* pFrame = frames.back();
        // Each further window is shifted by 40 and 30 pixels: the first stands at 0,0, the second
        // at 40,30, the third at 80,60. The size is the same for all, so their pictures and column
        // widths can be compared.
        pFrame->MoveWindow(int(nBefore) * 40, int(nBefore) * 30, 760, 440);
        PumpUntilIdle();
        return SheetOf(pFrame);
    }
    // The main frame's Sheet menu opened by a click on its title, the item clicked.
    void ChooseFromSheetMenu(UINT nID)
    {
        // A command that opens a dialog returns only when the dialog has ended, so its handler
        // must be set with m_dialogs->OnModal before this is called. The ASSERT leaves only this
        // helper; the test that called it goes on with its own checks.
        QMenuBar* bar = MainFrame()->GetMainWindowWidget()->menuBar();
        QMenu* menu = menuclicks::Open(bar, QStringLiteral("Shee&t"));
        ASSERT_NE(menu, nullptr);
        menuclicks::Choose(menu, nID, QStringLiteral("Shee&t"));
        PumpUntilIdle();
    }
    // Whether the Sheet menu shows the item enabled (the menu is opened and closed again).
    bool SheetItemEnabled(UINT nID)
    {
        QMenuBar* bar = MainFrame()->GetMainWindowWidget()->menuBar();
        QMenu* menu = menuclicks::Open(bar, QStringLiteral("Shee&t"));
        // A menu that does not open, or one without the item, also reads as not enabled. Only an
        // expected true therefore proves that the item is in the menu as well.
        if (!menu)
            return false;
        QAction* a = menuclicks::ItemOf(menu, nID);
        const bool enabled = a && a->isEnabled();
        // Closed before returning, since an open popup would take the next mouse click of the test
        // for itself.
        menuclicks::Close(menu);
        return enabled;
    }
    // In client coordinates, which is what the Click helper takes together with the window handle.
    // A button of 80 by 24 pixels gives 40,12.
    static POINT ClientCentre(CWnd* pWnd)
    {
        CRect rc;
        pWnd->GetClientRect(&rc);
        return POINT{rc.Width() / 2, rc.Height() / 2};
    }
    // In the setting dialog: types the name into its edit and clicks OK.
    static void TypeNameAndOk(CWnd* pDlg, const char* name)
    {
        CWnd* pEdit = pDlg->GetDlgItem(1162);
        ASSERT_NE(pEdit, nullptr);
        // The click puts the focus into the edit as a user would. The text is then emptied,
        // because the dialog may come up with a name already in it and the typed letters would be
        // added to that one.
        platform::test::Click(pEdit->GetSafeHwnd(), ClientCentre(pEdit));
        pEdit->SetWindowText(u"");
        platform::test::Type(pEdit->GetSafeHwnd(), QString::fromUtf8(name));
        CWnd* pOk = pDlg->GetDlgItem(IDOK);
        platform::test::Click(pOk->GetSafeHwnd(), ClientCentre(pOk));
    }
    // In the setting dialog: clicks the name in its list, then OK.
    static void PickNameAndOk(CWnd* pDlg, const char* name)
    {
        // The cast is unchecked and rests on control 1161 being the list box of the setting
        // dialog; the ASSERT below only catches a missing control.
        auto* pList = static_cast<CListBox*>(pDlg->GetDlgItem(1161));
        ASSERT_NE(pList, nullptr);
        // Starting from -1 searches the list from its first line, and the whole text has to match,
        // not just its beginning. A name that is not listed gives a negative index, which the
        // ASSERT turns into a readable message.
        const int i = pList->FindStringExact(-1, T(name));
        ASSERT_GE(i, 0) << "the dialog does not list " << name;
        // The item's rectangle comes in the list's client coordinates, the same that Click
        // expects, so its centre can be passed on without conversion.
        CRect item;
        pList->GetItemRect(i, &item);
        platform::test::Click(pList->GetSafeHwnd(), item.CenterPoint());
        CWnd* pOk = pDlg->GetDlgItem(IDOK);
        // Checked before the click, because a click on a disabled button does nothing: the dialog
        // would stay open and its modal loop would not end.
        ASSERT_TRUE(pOk->IsWindowEnabled()) << "OK stays disabled after the pick";
        platform::test::Click(pOk->GetSafeHwnd(), ClientCentre(pOk));
    }
    // Asks for the rectangle of the cell in row 1 and keeps only its width, in twips. The tests
    // use this number as the mark of a layout: two windows with the same width in column 1 are
    // taken to show the same setting.
    static long ColumnWidth(CEntrySheet* pSheet, long col)
    {
        long left = 0, top = 0, width = 0, height = 0, zoom = 0;
        pSheet->GetRangeRect(1, col, 1, col, &left, &top, &width, &height, &zoom);
        return width;
    }
    // the width in twips that a text takes in the sheet's font, measured apart from the sheet
    static long TextTwips(CEntrySheet* pSheet, const CString& strText)
    {
        // GetFont hands over a string that the caller has to free. The face name is copied into
        // the QFont first, so the free below leaves nothing pointing at released memory.
        BSTR bstrFace = nullptr;
        short nTwentieths = 0;
        pSheet->GetFont(&bstrFace, &nTwentieths);
        QFont font(CString(bstrFace).ToQString());
        ::SysFreeString(bstrFace);
        // The size comes in twentieths of a point and is halved to tenths in whole numbers: 200
        // gives 100 and so 10.0 points, 195 gives 97 and so 9.7. The lower bound of 10 tenths
        // keeps the size at one point or more, as Qt takes no size of zero.
        font.setPointSizeF(std::max(10, nTwentieths / 2) / 10.0);
        CClientDC dc(pSheet);
        const int dpi = std::max(1, dc.GetDeviceCaps(LOGPIXELSX));
        // Pixels become twips by 1440 per inch: 60 pixels at 96 dpi are 900 twips. The
        // multiplication comes first, since 60 / 96 in whole numbers would be zero. The lower
        // bound of 1 for dpi guards the division.
        return long(QFontMetrics(font).horizontalAdvance(strText.ToQString())) * 1440 / dpi;
    }
    static void SaveShot(const QImage& image, const char* name)
    {
        // Pictures are for looking at and decide no test result. They go to the directory named by
        // ENTRIES_SHOTS, or to entries-shots under the temporary directory when that is unset or
        // empty; the path is printed so that they can be found.
        QString dir = qEnvironmentVariable("ENTRIES_SHOTS");
        if (dir.isEmpty())
            dir = QDir::temp().filePath(QStringLiteral("entries-shots"));
        QDir().mkpath(dir);
        const QString path = QDir(dir).filePath(QString::fromLatin1(name));
        image.save(path);
        std::printf("picture: %s\n", path.toLocal8Bit().constData());
    }
};

// The stages build on one another and cannot be reordered: the key stored first is the one the
// properties show, the second window chooses and the last stage deletes. The width of column 1
// tells the layouts apart, set to 3000 twips for the first save and to 4200 for the second.
TEST_F(SheetMenuRoadTest, ASettingIsStoredChosenSavedFollowedAndDeletedThroughTheSheetMenu)
{
    CEntrySheet* pFirst = OpenPeople();
    ASSERT_NE(pFirst, nullptr) << "the setting chose the sheet";
    ASSERT_GT(pFirst->GetEntryColumnCount(), 2);
    // These three hold only while no setting is remembered for Person. A remembered one would be
    // applied when the window is bound, and the items for a current setting would then be enabled.
    EXPECT_FALSE(SheetItemEnabled(ID_SHEET_SETTING_SAVE)) << "nothing changed yet";
    EXPECT_FALSE(SheetItemEnabled(ID_SHEET_SETTING_NONE)) << "no setting is current";
    EXPECT_FALSE(SheetItemEnabled(ID_SHEET_SETTING_PROPERTIES));

    // Save Setting As: the dialog in its save-as mode takes the name
    pFirst->Method226(1, 1, 3000, 0); // the user's wider first column
    // Read back from the sheet instead of assuming 3000, so that later comparisons are between two
    // measured widths.
    const long nWide = ColumnWidth(pFirst, 1);
    int nMode = 0;
    // Set before the menu is used, because the dialog runs inside ChooseFromSheetMenu and the
    // handler must be waiting for it. The captured nMode is written while the dialog is open and
    // checked after the command has returned.
    m_dialogs->OnModal(CSheetSettingDlg::IDD, [&](CWnd* pDlg) {
        nMode = static_cast<CSheetSettingDlg*>(pDlg)->m_nMode;
        TypeNameAndOk(pDlg, "wide one");
    });
    ChooseFromSheetMenu(ID_SHEET_SETTING_SAVE_AS);
    EXPECT_EQ(nMode, CEntrySheet::kSettingSaveAs);
    // The key is built from the class and the name by the same function the sheet offers, so the
    // test does not repeat how a key looks. It is used to ask the sheet, the session and the
    // properties dialog about one and the same setting.
    const CString key = CEntrySheet::MakeSettingKey(T("Person"), T("wide one"));
    EXPECT_EQ(pFirst->m_strSettingKey, key);
    EXPECT_TRUE(g_session->IsDefined(key));
    EXPECT_EQ(ColumnWidth(pFirst, 1), nWide);
    EXPECT_FALSE(pFirst->GetCellText(1, 1).IsEmpty()) << "the rows did not come back";
    EXPECT_TRUE(SheetItemEnabled(ID_SHEET_SETTING_NONE));
    // Setting Properties: the definition properties of the setting, its key as the definition
    ASSERT_TRUE(SheetItemEnabled(ID_SHEET_SETTING_PROPERTIES)) << "a current setting has its properties";
    // Filled inside the handler, because the property sheet and its page exist only while the
    // dialog runs. If page 0 is not a CDefinitionPage, the item and definition stay empty and the
    // comparisons below fail.
    CString strShownItem, strShownDefinition, strCaption;
    m_dialogs->OnModal(IDD_DEFINITION_PAGE, [&](CWnd* pDlg) {
        auto* pSheet = static_cast<CPropertySheet*>(pDlg);
        pSheet->GetWindowText(strCaption);
        if (auto* pPage = dynamic_cast<CDefinitionPage*>(pSheet->GetPage(0))) {
            strShownItem = pPage->m_strItemName;
            strShownDefinition = pPage->m_strDefinition;
        }
        // Ends the dialog without changing anything. Without this message the modal loop would go
        // on and the menu command would not return.
        pSheet->SendMessage(WM_COMMAND, IDCANCEL);
    });
    ChooseFromSheetMenu(ID_SHEET_SETTING_PROPERTIES);
    EXPECT_EQ(strShownItem, T("Person"));
    EXPECT_EQ(strShownDefinition, key);
    EXPECT_NE(strCaption.Find(key), -1) << strCaption.ToUtf8();

    // a second window of the same class chooses it in the dialog
    CEntrySheet* pSecond = OpenPeople();
    ASSERT_NE(pSecond, nullptr);
    // The setting just stored may be remembered for the class, so the new window may already have
    // it. Both states are accepted here; what a new window must open with is checked in a test of
    // its own.
    EXPECT_TRUE(pSecond->m_strSettingKey.IsEmpty() || pSecond->m_strSettingKey == key);
    // Brings the second window back to the plain layout. Otherwise it could already have the wide
    // column, and the choice in the dialog would prove nothing; the check on the next line makes
    // sure that the two widths differ.
    pSecond->DropSetting();
    EXPECT_NE(ColumnWidth(pSecond, 1), nWide);
    m_dialogs->OnModal(CSheetSettingDlg::IDD, [&](CWnd* pDlg) { PickNameAndOk(pDlg, "wide one"); });
    ChooseFromSheetMenu(ID_SHEET_SETTING_CHOOSE);
    EXPECT_EQ(pSecond->m_strSettingKey, key);
    EXPECT_EQ(ColumnWidth(pSecond, 1), nWide) << "the chosen layout was not applied";
    // A layout is applied to a sheet that is full of rows. The comparison with the first window
    // shows that the elements stand in the same cells after it.
    EXPECT_EQ(pSecond->GetCellText(1, 1), pFirst->GetCellText(1, 1));
    SaveShot(platform::test::Grab(MainFrame()), "sheet-setting-chosen.png");

    // the first window widens its column again (the control tells the sheet) and saves: the
    // second follows
    std::vector<CEntryChildFrame*> frames = EntryFrames();
    ASSERT_EQ(frames.size(), 2u);
    // The Sheet menu works on the active window, and the second one was opened last. The first has
    // to be activated before its setting can be saved from the menu.
    frames[0]->MDIActivate();
    PumpUntilIdle();
    pFirst->Method226(1, 1, 4200, 0);
    // Setting the width from code is followed by a direct call of the event with the same column
    // and width, in place of a user's drag. The sheet is expected to note the change from it,
    // which is what enables Save Setting.
    pFirst->OnColumnResizedEvent(1, 4200);
    const long nWider = ColumnWidth(pFirst, 1);
    EXPECT_TRUE(SheetItemEnabled(ID_SHEET_SETTING_SAVE));
    ChooseFromSheetMenu(ID_SHEET_SETTING_SAVE);
    EXPECT_FALSE(pFirst->m_bLayoutChanged);
    // Nothing was done to the second window since the choice. Its new width can only come from the
    // save in the first one, which has to reach every window with the same key.
    EXPECT_EQ(ColumnWidth(pSecond, 1), nWider) << "the other window did not reload the saved setting";
    EXPECT_FALSE(pSecond->GetCellText(1, 1).IsEmpty());

    // Find in Sheet: the text of a cell of the third row, typed in other letter case
    long nFoundCol = 1;
    // Empty cells are skipped, since an empty text cannot be searched for. If the whole row is
    // empty, nFoundCol ends one past the last entry column.
    while (nFoundCol <= pFirst->GetEntryColumnCount() && pFirst->GetCellText(3, nFoundCol).IsEmpty())
        ++nFoundCol;
    CString strWanted = pFirst->GetCellText(3, nFoundCol);
    ASSERT_FALSE(strWanted.IsEmpty());
    // The search would stop at an earlier match, so no cell of rows 1 and 2 may contain the wanted
    // text, not even as a part. Both sides are compared in capitals; the copy made for it leaves
    // strWanted in its own letter case until it is changed below.
    for (long r = 1; r < 3; ++r)
        for (long c = 1; c <= pFirst->GetEntryColumnCount(); ++c) {
            CString strEarlier = pFirst->GetCellText(r, c);
            strEarlier.MakeUpper();
            ASSERT_EQ(strEarlier.Find(CString(strWanted).MakeUpper()), -1) << "the text shows before row 3";
        }
    strWanted.MakeUpper();
    m_dialogs->OnModal(CFindTextDlg::IDD, [&](CWnd* pDlg) {
        CWnd* pEdit = pDlg->GetDlgItem(1124);
        ASSERT_NE(pEdit, nullptr);
        platform::test::Type(pEdit->GetSafeHwnd(), strWanted.ToQString());
        CWnd* pOk = pDlg->GetDlgItem(IDOK);
        platform::test::Click(pOk->GetSafeHwnd(), ClientCentre(pOk));
    });
    // Gives the search a known start at the top left cell, so that a find in row 3 has really
    // passed rows 1 and 2.
    pFirst->SetSelection(1, 1, 1, 1);
    ChooseFromSheetMenu(ID_SHEET_FIND);
    EXPECT_EQ(pFirst->GetRow(), 3);
    EXPECT_EQ(pFirst->GetCol(), nFoundCol);
    // Find Next has nothing to repeat until a text was searched for, so it becomes available only
    // after this first find.
    EXPECT_TRUE(SheetItemEnabled(ID_SHEET_FIND_NEXT));

    // Delete Setting while both windows use it: the question, then both drop to the plain layout
    m_boxes->Answer(QStringLiteral("is in use"), IDYES);
    m_dialogs->OnModal(CSheetSettingDlg::IDD, [&](CWnd* pDlg) { PickNameAndOk(pDlg, "wide one"); });
    // Counted right before the command, so the check that follows shows exactly one question, not
    // merely that some box appeared during the test.
    const size_t nBoxes = m_boxes->Count();
    ChooseFromSheetMenu(ID_SHEET_SETTING_DELETE);
    EXPECT_EQ(m_boxes->Count(), nBoxes + 1) << "no question before deleting a setting in use";
    EXPECT_FALSE(g_session->IsDefined(key));
    EXPECT_TRUE(pFirst->m_strSettingKey.IsEmpty());
    EXPECT_TRUE(pSecond->m_strSettingKey.IsEmpty()) << "the other window kept the deleted setting";
    // An empty key alone would not show that the layout went with it. The width must have left the
    // saved value too, while the rows are still there.
    EXPECT_NE(ColumnWidth(pSecond, 1), nWider);
    EXPECT_FALSE(pSecond->GetCellText(1, 1).IsEmpty());
    // Fails when a dialog came up for which no handler was set, which would be a command opening
    // something the test did not expect.
    EXPECT_TRUE(m_dialogs->Unscripted().empty());
}

// Takes the same way as the menu test but through the combo box above the sheet. The setting is
// stored by a direct call, so that only the choice is made with the mouse.
TEST_F(SheetMenuRoadTest, TheBarOfTheEntryWindowChoosesASettingByItsName)
{
    CEntrySheet* pFirst = OpenPeople();
    ASSERT_NE(pFirst, nullptr);
    pFirst->DropSetting();
    pFirst->Method226(1, 1, 3600, 0);
    const long nWide = ColumnWidth(pFirst, 1);
    ASSERT_TRUE(pFirst->StoreSettingAs(T("from the bar")));
    CEntrySheet* pSecond = OpenPeople();
    ASSERT_NE(pSecond, nullptr);
    // The setting stored a moment ago may have come with the new window. Dropping it gives the bar
    // a known start, with no setting shown as chosen.
    pSecond->DropSetting();
    std::vector<CEntryChildFrame*> frames = EntryFrames();
    ASSERT_EQ(frames.size(), 2u);
    // The combo is found through the application's sheet services by its frame. Index 1 is the
    // window opened second, the one whose bar is to be used.
    CComboBox* pCombo = App().m_sheetServices.SettingComboOf(frames[1]);
    ASSERT_NE(pCombo, nullptr) << "the entry window has no bar of settings";
    ASSERT_TRUE(pCombo->IsWindowVisible());
    // The line for no setting has its text from the catalogue, so the test looks it up there
    // instead of writing it out, and a changed wording does not break it.
    const CString strNone = CatalogueText(IDS_SHEET_NO_SETTING);
    EXPECT_GE(pCombo->FindStringExact(-1, T("from the bar")), 0);
    EXPECT_EQ(pCombo->GetCurSel(), pCombo->FindStringExact(-1, strNone)) << "no setting is shown as chosen";
    SaveShot(platform::test::Grab(frames[1]), "sheet-setting-bar.png");

    // the user opens the drop-down list and clicks a name
    auto choose = [&](const CString& strName) {
        CRect rc;
        pCombo->GetClientRect(&rc);
        platform::test::Click(pCombo->GetSafeHwnd(), POINT{rc.Width() / 2, rc.Height() / 2});
        PumpUntilIdle();
        QWidget* popup = QApplication::activePopupWidget();
        ASSERT_NE(popup, nullptr) << "the click opened no list";
        auto* view = popup->findChild<QAbstractItemView*>();
        ASSERT_NE(view, nullptr);
        // The index found in the combo is used as the row in the popup's model, which holds as
        // long as the list shows the names in the combo's own order.
        const int i = pCombo->FindStringExact(-1, strName);
        ASSERT_GE(i, 0);
        const QRect item = view->visualRect(view->model()->index(i, 0));
        // The item's rectangle is relative to the viewport, while ClickAt takes screen
        // coordinates; the viewport, not the view with its frame, has to do the conversion.
        const QPoint at = view->viewport()->mapToGlobal(item.center());
        platform::test::ClickAt(POINT{at.x(), at.y()});
        PumpUntilIdle();
    };
    choose(T("from the bar"));
    EXPECT_EQ(pSecond->m_strSettingKey, CEntrySheet::MakeSettingKey(T("Person"), T("from the bar")));
    EXPECT_EQ(ColumnWidth(pSecond, 1), nWide);
    EXPECT_FALSE(pSecond->GetCellText(1, 1).IsEmpty());
    // The way back is a choice like any other: the line for no setting empties the key and takes
    // the stored width away again.
    choose(strNone);
    EXPECT_TRUE(pSecond->m_strSettingKey.IsEmpty());
    EXPECT_NE(ColumnWidth(pSecond, 1), nWide);
    ASSERT_TRUE(pFirst->DeleteSetting(pFirst->m_strSettingKey));
}

// The store window's entries pane turned to the sheet: its bar lists a setting another window
// stores, and the pane switches to the list and back.
class SheetPaneRoadTest : public StoreDocFixture {
protected:
    CBoundView* Pane()
    {
        CSplitChildFrame* pFrame = PrimaryFrame();
        return pFrame ? dynamic_cast<CBoundView*>(pFrame->GetEntriesPane()) : nullptr;
    }
};

TEST_F(SheetPaneRoadTest, TheEntriesPaneShowsTheSheetWithItsBarOfSettings)
{
    // Has to come before OpenDemo, because the pane chooses between list and sheet when it is set
    // up with the store window.
    App().m_bUseSheetControl = 1; // the application setting that chooses the sheet
    ASSERT_NE(OpenDemo(), nullptr);
    PrimaryFrame()->MoveWindow(0, 0, 980, 560);
    PumpUntilIdle();
    CBoundView* pPane = Pane();
    ASSERT_NE(pPane, nullptr);
    auto* pSheet = dynamic_cast<CEntrySheet*>(pPane->GetPresenter());
    ASSERT_NE(pSheet, nullptr) << "the pane did not follow the setting";
    EXPECT_TRUE(pPane->IsSheet());
    ASSERT_NE(pPane->m_pComboBar, nullptr) << "the sheet has no bar of settings";
    EXPECT_TRUE(pPane->m_pComboBar->IsWindowVisible());
    pPane->BindToElement(Primary()->GetBoundItemName(), T("Person"), TRUE, TRUE);
    PumpUntilIdle();
    EXPECT_FALSE(pSheet->GetCellText(1, 1).IsEmpty());
    ASSERT_NE(pSheet->m_pSettingCombo, nullptr);
    // the bar lies above the header strip, the sheet below both
    CRect rcBar, rcSheet;
    pPane->m_pComboBar->GetWindowRect(&rcBar);
    pSheet->GetWindowRect(&rcSheet);
    // Both rectangles are in screen coordinates. The header strip lies between bar and sheet, so
    // the sheet starts below the bar by the strip's height, with one pixel allowed: with a strip
    // of 20 and a bar ending at 100, the sheet's top may be 119 or more.
    EXPECT_GE(rcSheet.top, rcBar.bottom + CBoundView::kHeaderHeight - 1);
    platform::test::PumpUntilIdle();
    QString dir = qEnvironmentVariable("ENTRIES_SHOTS");
    if (dir.isEmpty())
        dir = QDir::temp().filePath(QStringLiteral("entries-shots"));
    QDir().mkpath(dir);
    platform::test::Grab(PrimaryFrame()).save(QDir(dir).filePath(QStringLiteral("store-pane-sheet.png")));

    // a setting of the class stored (as another window would): the pane's bar lists it
    pSheet->DropSetting();
    pSheet->Method226(1, 1, 2800, 0);
    ASSERT_TRUE(pSheet->StoreSettingAs(T("pane")));
    EXPECT_GE(pSheet->m_pSettingCombo->FindStringExact(-1, T("pane")), 0);
    // Copied, not read later through pSheet: the switch below replaces the presenter, and the old
    // pointer may not be used after it. The key is still needed at the end to delete the setting.
    CString key = pSheet->m_strSettingKey;
    // The application has to ask the store window's pane as well as the entry windows. Otherwise a
    // setting used only here could be deleted without a question.
    EXPECT_TRUE(App().IsSheetSettingInUse(key)) << "the store window's pane is not asked";

    // to the list and back
    EXPECT_EQ(pPane->SwitchPresenter(TRUE, nullptr), 0);
    EXPECT_NE(dynamic_cast<CEntryListBox*>(pPane->GetPresenter()), nullptr);
    EXPECT_EQ(pPane->m_pComboBar, nullptr);
    // The return value tells which presenter the pane has now: 0 after the change to the list, 1
    // after the change to the sheet. The same call is used for both directions.
    EXPECT_EQ(pPane->SwitchPresenter(TRUE, nullptr), 1);
    // The pane has another presenter now, so the pointer must be fetched again. The checks below
    // also show that the new sheet got its bar and was filled from the binding made earlier.
    pSheet = dynamic_cast<CEntrySheet*>(pPane->GetPresenter());
    ASSERT_NE(pSheet, nullptr);
    EXPECT_NE(pPane->m_pComboBar, nullptr);
    EXPECT_FALSE(pSheet->GetCellText(1, 1).IsEmpty());
    ASSERT_TRUE(pSheet->DeleteSetting(key));
}

TEST_F(SheetPaneRoadTest, ThePanesSheetHeadsItsColumnsWithLettersBeforeAnythingIsBound)
{
    App().m_bUseSheetControl = 1;
    ASSERT_NE(OpenDemo(), nullptr);
    PrimaryFrame()->MoveWindow(0, 0, 980, 560);
    PumpUntilIdle();
    CBoundView* pPane = Pane();
    ASSERT_NE(pPane, nullptr);
    auto* pSheet = dynamic_cast<CEntrySheet*>(pPane->GetPresenter());
    ASSERT_NE(pSheet, nullptr);
    // The test is about the unbound state. With entry columns present the headings would be the
    // entries' names and not letters, so it stops here if something was bound at opening.
    ASSERT_EQ(pSheet->GetEntryColumnCount(), 0) << "the pane is bound already";
    // the dark pixels of the heading over a column, as the sheet draws it
    auto headingInk = [&](long col) {
        long left = 0, top = 0, width = 0, height = 0, zoom = 0;
        // The top of row 1 is at the same time the height of the heading strip above it, so one
        // call gives both the place and the size of the heading.
        pSheet->GetRangeRect(1, col, 1, col, &left, &top, &width, &height, &zoom);
        CClientDC dc(pSheet);
        const int dpiX = dc.GetDeviceCaps(LOGPIXELSX), dpiY = dc.GetDeviceCaps(LOGPIXELSY);
        // Two pixels are left out on every side so that grid lines do not count as ink. At 96 dpi,
        // a column at 600 twips, 960 wide, under a strip of 300 gives x 42, y 2, width 60 and
        // height 16.
        const QRect strip(int(left * dpiX / 1440) + 2, 2, int(width * dpiX / 1440) - 4, int(top * dpiY / 1440) - 4);
        const QImage shot = platform::test::Grab(pSheet).copy(strip);
        int ink = 0;
        // A pixel counts as ink when its grey value is below 100, so a light heading background
        // adds nothing and only dark letters make the sum greater than zero.
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                ink += qGray(shot.pixel(x, y)) < 100 ? 1 : 0;
        return ink;
    };
    // Column 1 gives A, 2 gives B and 26 gives Z, by adding col - 1 to the code of A. The formula
    // ends at 26, so the last single letter is also the last column tested.
    for (long col : {1L, 2L, 26L})
        EXPECT_EQ(pSheet->GetProperty272String(col), CString::FromQString(QString(QChar(char16_t(u'A' + col - 1)))))
            << "column " << col;
    // The sheet must have painted before its picture is taken, or the heading could still be
    // blank.
    PumpUntilIdle();
    EXPECT_GT(headingInk(1), 0) << "the first column's heading is drawn blank";
    EXPECT_GT(headingInk(2), 0);
    // and the same after a reset
    pSheet->Reset();
    PumpUntilIdle();
    EXPECT_EQ(pSheet->GetProperty272String(1), CString(u"A"));
    EXPECT_GT(headingInk(1), 0);
}

TEST_F(SheetMenuRoadTest, TheSheetReadsTheApplicationsSettingsAndTheRememberedSetting)
{
    // Set before the window is opened, since the sheet reads the options when it is created and
    // bound. The demo needs more than seven people for the test to mean anything, which the later
    // window with its larger pass confirms.
    App().m_sheetOptions[0] = 7; // elements per pass
    CEntrySheet* pSheet = OpenPeople();
    ASSERT_NE(pSheet, nullptr);
    EXPECT_EQ(pSheet->m_nTaken, 7);
    EXPECT_EQ(CEntrySheetOptions::Get().nElementsPerPass, 7);
    // The higher value lets the next window take more than seven elements in its first pass. That
    // shows that the option is read for each new window and not once for the program.
    App().m_sheetOptions[0] = 80;

    // a setting stored now is remembered for the class: the next window opens with it
    pSheet->DropSetting();
    ASSERT_TRUE(pSheet->StoreSettingAs(T("kept")));
    const CString key = CEntrySheet::MakeSettingKey(T("Person"), T("kept"));
    CEntrySheet* pNext = OpenPeople();
    ASSERT_NE(pNext, nullptr);
    EXPECT_EQ(pNext->m_strSettingKey, key) << "the remembered setting was not applied";
    EXPECT_GT(pNext->m_nTaken, 7);

    // the application's setting turns it off
    App().m_sheetOptions[2] = 0;
    // The setting is still stored and remembered at this point. An empty key therefore shows that
    // the option alone kept it from being applied.
    CEntrySheet* pPlain = OpenPeople();
    ASSERT_NE(pPlain, nullptr);
    EXPECT_TRUE(pPlain->m_strSettingKey.IsEmpty());
    // Switched on again before the setting is deleted. Otherwise the last window would have no
    // setting because of the option, and the check after the deletion would prove nothing.
    App().m_sheetOptions[2] = 1;

    // deleted meanwhile: the next window has no setting and the class forgets it
    ASSERT_TRUE(pSheet->DeleteSetting(key));
    CEntrySheet* pLast = OpenPeople();
    ASSERT_NE(pLast, nullptr);
    EXPECT_TRUE(pLast->m_strSettingKey.IsEmpty());
    CString strRemembered;
    // Asks the store itself, apart from any sheet. It comes after the last window was opened,
    // because opening is what meets the remembered key without its setting.
    StoreDictionary dict;
    dict.RememberSetting(T("Person"), strRemembered);
    dict.Finish();
    EXPECT_TRUE(strRemembered.IsEmpty()) << "the deleted setting is still remembered";
}

TEST_F(SheetMenuRoadTest, AColumnIsAsWideAsItsHeadingUnlessASettingSaysOtherwise)
{
    CEntrySheet* pSheet = OpenPeople();
    ASSERT_NE(pSheet, nullptr);
    pSheet->DropSetting();
    // the longest and the shortest heading of the people's columns
    int nLong = 1, nShort = 1;
    // Columns count from 1 while m_entryNames counts from 0, hence c - 1. The strict comparisons
    // keep the first column when several names have the same length.
    for (int c = 1; c <= pSheet->GetEntryColumnCount(); ++c) {
        const int n = pSheet->m_entryNames[c - 1].GetLength();
        if (n > pSheet->m_entryNames[nLong - 1].GetLength())
            nLong = c;
        if (n < pSheet->m_entryNames[nShort - 1].GetLength())
            nShort = c;
    }
    // The two lengths must differ by more than six characters: 12 and 5 pass, 11 and 5 do not.
    // With names of nearly equal length, one fixed width for all columns could pass for a fitted
    // one.
    ASSERT_GT(pSheet->m_entryNames[nLong - 1].GetLength(), pSheet->m_entryNames[nShort - 1].GetLength() + 6);
    // The text is measured here with the sheet's font but without the sheet's own fitting code.
    // The column may be wider than the text, for margins or longer cell texts, but not narrower.
    EXPECT_GE(ColumnWidth(pSheet, nLong), TextTwips(pSheet, pSheet->m_entryNames[nLong - 1]))
        << "the long heading is cut";
    // a setting with the long column narrowed keeps it narrow when it is chosen again
    pSheet->Method226(nLong, 1, 400, 0);
    ASSERT_TRUE(pSheet->StoreSettingAs(T("narrow")));
    const CString key = pSheet->m_strSettingKey;
    // Dropping the setting shows first that the plain layout widens the column again. The width of
    // exactly 400 after the choice then comes from the setting, which has to win over the fitting
    // to the heading.
    pSheet->DropSetting();
    EXPECT_GT(ColumnWidth(pSheet, nLong), 400);
    ASSERT_TRUE(pSheet->SelectSetting(key, TRUE));
    EXPECT_EQ(ColumnWidth(pSheet, nLong), 400);
    ASSERT_TRUE(pSheet->DeleteSetting(key));
}

TEST_F(SheetMenuRoadTest, EachDrawingModeOfTheSheetMenuPressedTwiceGoesBackToSelecting)
{
    CEntrySheet* pSheet = OpenPeople();
    ASSERT_NE(pSheet, nullptr);
    pSheet->SetSelection(2, 2, 2, 2); // notes go over the selected cells
    // whether the Sheet menu shows the item checked
    auto checked = [&](UINT nID) {
        QMenuBar* bar = MainFrame()->GetMainWindowWidget()->menuBar();
        QMenu* menu = menuclicks::Open(bar, QStringLiteral("Shee&t"));
        if (!menu)
            return false;
        QAction* a = menuclicks::ItemOf(menu, nID);
        const bool on = a && a->isChecked();
        menuclicks::Close(menu);
        return on;
    };
    // Pairs each menu item with the number GetProperty90Short must report while that mode is on.
    // The numbers are not consecutive, the last being 8; 0 means plain selecting and is expected
    // after the second press.
    const struct {
        UINT nID;
        short nMode;
    } cases[] = {{ID_SHEET_MODE_LINE, 1},  {ID_SHEET_MODE_BOX, 2},  {ID_SHEET_MODE_ELLIPSE, 3},
                 {ID_SHEET_MODE_ARROW, 4}, {ID_SHEET_MODE_NOTE, 5}, {ID_SHEET_MODE_OTHER, 8}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nMode);
        ASSERT_TRUE(SheetItemEnabled(c.nID));
        // Cleared for each item, so that the first press has to set it. Without this the mark left
        // by the item before would satisfy the check.
        pSheet->m_bLayoutChanged = FALSE;
        ChooseFromSheetMenu(c.nID);
        EXPECT_EQ(pSheet->GetProperty90Short(), c.nMode);
        EXPECT_TRUE(pSheet->m_bLayoutChanged);
        EXPECT_TRUE(checked(c.nID));
        ChooseFromSheetMenu(c.nID);
        EXPECT_EQ(pSheet->GetProperty90Short(), 0) << "pressed twice";
        EXPECT_FALSE(checked(c.nID));
    }
    // one mode replaces another
    ChooseFromSheetMenu(ID_SHEET_MODE_LINE);
    // Chosen while the line mode is still on. The mode has to go from 1 straight to 3, and the
    // check mark has to move with it, so that never two items are checked.
    ChooseFromSheetMenu(ID_SHEET_MODE_ELLIPSE);
    EXPECT_EQ(pSheet->GetProperty90Short(), 3);
    EXPECT_FALSE(checked(ID_SHEET_MODE_LINE));
    EXPECT_TRUE(checked(ID_SHEET_MODE_ELLIPSE));
}

TEST_F(SheetMenuRoadTest, TheMouseOverTheSheetGivesItTheFocus)
{
    CEntrySheet* pSheet = OpenPeople();
    ASSERT_NE(pSheet, nullptr);
    std::vector<CEntryChildFrame*> frames = EntryFrames();
    ASSERT_EQ(frames.size(), 1u);
    CComboBox* pCombo = App().m_sheetServices.SettingComboOf(frames[0]);
    ASSERT_NE(pCombo, nullptr);
    // The focus is put into the bar first and the sheet is checked to be without it. Only then
    // does having the focus at the end prove that the mouse brought it.
    pCombo->SetFocus();
    PumpUntilIdle();
    ASSERT_FALSE(pSheet->HasFocus());
    CRect rc;
    pSheet->GetClientRect(&rc);
    CPoint at = rc.CenterPoint();
    pSheet->ClientToScreen(&at);
    // Moves twice, the second time by 5 and 3 pixels. Even if the cursor happened to stand on the
    // centre already, at least one of the two is a real movement that the sheet can notice.
    platform::test::MoveTo(POINT{at.x, at.y});
    PumpUntilIdle();
    platform::test::MoveTo(POINT{at.x + 5, at.y + 3});
    PumpUntilIdle();
    EXPECT_TRUE(pSheet->HasFocus()) << "the mouse over the sheet left the focus where it was";
}

TEST_F(SheetMenuRoadTest, TheFirstRowsShowTheirTextsWholeUnlessASettingSaysOtherwise)
{
    CEntrySheet* pSheet = OpenPeople();
    ASSERT_NE(pSheet, nullptr);
    pSheet->DropSetting();
    int nTexts = 0;
    for (int c = 1; c <= pSheet->GetEntryColumnCount(); ++c) {
        const long nWidth = ColumnWidth(pSheet, c);
        // Covers the rows filled so far: from the first data row up to, but not including,
        // m_nNextRow, where the next element would go.
        for (int r = pSheet->m_nFirstDataRow; r < pSheet->m_nNextRow; ++r) {
            const CString strText = pSheet->GetCellText(r, c);
            if (strText.IsEmpty())
                continue;
            ++nTexts;
            // A text of 1200 twips asks for a column of at least 1200. A text longer than
            // kMostFitTwips asks only for that limit, since the fitting does not widen a column
            // without end.
            EXPECT_GE(nWidth, std::min(TextTwips(pSheet, strText), CEntrySheet::kMostFitTwips))
                << "column " << c << " cuts " << strText.ToQString().toStdString();
        }
    }
    // Keeps the loop from passing on an empty sheet, where no text would have been compared at
    // all.
    ASSERT_GT(nTexts, 10) << "the people's rows are not there";
    // a setting with a narrowed column keeps it narrow
    pSheet->Method226(1, 1, 300, 0);
    ASSERT_TRUE(pSheet->StoreSettingAs(T("narrow texts")));
    const CString key = pSheet->m_strSettingKey;
    // As with the heading, the setting is dropped and chosen again, so that the 300 twips read
    // below come from the stored layout and not from the change made by hand.
    pSheet->DropSetting();
    ASSERT_TRUE(pSheet->SelectSetting(key, TRUE));
    EXPECT_EQ(ColumnWidth(pSheet, 1), 300);
    ASSERT_TRUE(pSheet->DeleteSetting(key));
}

TEST_F(SheetMenuRoadTest, ACellsContextMenuStandsAtTheCursorOrTheCellsMiddle)
{
    CEntrySheet* pSheet = OpenPeople();
    ASSERT_NE(pSheet, nullptr);
    long left = 0, top = 0, width = 0, height = 0, zoom = 0;
    pSheet->GetRangeRect(2, 2, 2, 2, &left, &top, &width, &height, &zoom);
    CClientDC dc(pSheet);
    const int dpi = dc.GetDeviceCaps(LOGPIXELSX);
    // The control answers in twips and the mouse works in pixels. At 96 dpi, 1440 twips are 96
    // pixels, so a cell starting at 2880 starts at pixel 192.
    CPoint corner(left * dpi / 1440, top * dpi / 1440);
    const int w = width * dpi / 1440, h = height * dpi / 1440;
    // From here on the corner is a screen position, as are the points built from it, because the
    // mouse helpers and the recorded menu positions use screen coordinates.
    pSheet->ClientToScreen(&corner);

    // the user right-clicks inside the cell: the menu opens where the mouse is
    const POINT inside{corner.x + 3, corner.y + h - 3};
    // Says beforehand how the menu is to be answered, as it comes up during the click. It is said
    // again before the second menu.
    m_menus->Escape();
    platform::test::MoveTo(inside);
    platform::test::ClickAt(inside, 0, true);
    PumpUntilIdle();
    ASSERT_EQ(m_menus->Count(), 1u) << "the right click showed no menu";
    EXPECT_EQ(m_menus->Menus()[0].pos, QPoint(inside.x, inside.y));
    // The right click also has to make the cell current, so that the menu's commands work on the
    // cell under the mouse.
    EXPECT_EQ(pSheet->GetRow(), 2);
    EXPECT_EQ(pSheet->GetCol(), 2);

    // the event of another cell while the cursor lies right of it: the middle on that axis
    m_menus->Escape();
    // The cursor is 4 pixels right of the cell but 2 pixels below its top edge. In a cell 64 wide,
    // x at corner + 68 is outside, so the menu uses the middle, corner + 32; y is inside and stays
    // the cursor's.
    platform::test::MoveTo(POINT{corner.x + w + 4, corner.y + 2});
    // The event is called directly, because a real right click could not name cell 2,2 while the
    // cursor lies outside it.
    pSheet->OnCellContextMenu(2, 2);
    PumpUntilIdle();
    ASSERT_EQ(m_menus->Count(), 2u);
    EXPECT_EQ(m_menus->Menus()[1].pos, QPoint(corner.x + w / 2, corner.y + 2));
}

TEST_F(SheetMenuRoadTest, EditsInTheDataAreaAreTakenBackAndTheRestChangesTheLayout)
{
    CEntrySheet* pSheet = OpenPeople();
    ASSERT_NE(pSheet, nullptr);
    // Read before the cases are built, since one of them names the last row. The cell's text is
    // kept to show at the end that nothing in the data area was altered.
    const long nLastRow = pSheet->GetLastRow();
    const CString strCell = pSheet->GetCellText(2, 1);
    // Each case is a cell and whether a change there counts as a change of the layout. The place
    // alone decides: the cells of the elements are kept by the store, the others belong to the
    // layout.
    struct Case {
        long row, col;
        bool changesLayout;
    } cases[] = {
        {2, 1, false},                                      // an element's cell
        {nLastRow, 1, true},                                // the last row is the user's
        {2, long(pSheet->GetEntryColumnCount()) + 2, true}, // beyond the entry columns
    };
    for (const Case& c : cases) {
        pSheet->m_bLayoutChanged = FALSE;
        pSheet->SetSelection(c.row, c.col, c.row, c.col);
        // No text is typed; the event is called for the selected cell as if an edit had ended
        // there. The sheet then either restores the cell or marks the layout as changed.
        pSheet->OnCellChangedEvent(c.row, c.col);
        EXPECT_EQ(bool(pSheet->m_bLayoutChanged), c.changesLayout) << "row " << c.row << " column " << c.col;
    }
    EXPECT_EQ(pSheet->GetCellText(2, 1), strCell);

    // the Delete key: inside the data area nothing, outside the cells are cleared
    const long nOutside = long(pSheet->GetEntryColumnCount()) + 2;
    pSheet->SetCellText(2, nOutside, u"a note");
    // Cleared after the note was written, so that only the Delete key can set it in the two steps
    // that follow.
    pSheet->m_bLayoutChanged = FALSE;
    pSheet->SetSelection(2, 1, 2, 1);
    pSheet->OnDeleteKey();
    EXPECT_EQ(pSheet->GetCellText(2, 1), strCell);
    EXPECT_FALSE(pSheet->m_bLayoutChanged);
    pSheet->SetSelection(2, nOutside, 2, nOutside);
    pSheet->OnDeleteKey();
    EXPECT_TRUE(pSheet->GetCellText(2, nOutside).IsEmpty());
    EXPECT_TRUE(pSheet->m_bLayoutChanged);
}

// ---------------------------------------------------------------- the editing commands

// The sheet's editing commands, chosen in the submenus of the Sheet menu with the mouse.
class SheetEditRoadTest : public SheetMenuRoadTest {
protected:
    // The title is compared with the action's text as a whole, which keeps the ampersand of the
    // shortcut letter. It must therefore be written here exactly as in the menu.
    static constexpr const char16_t* kCells = u"Ed&it Cells";
    static constexpr const char16_t* kObjects = u"Drawing Ob&jects";

    // The Sheet menu opened, then the submenu opened by a click on its item.
    QMenu* OpenSubmenu(const QString& title, QMenu** ppParent)
    {
        // The parent menu is handed out before anything can fail. When the result is null the menu
        // may still be open, and the caller needs the pointer to close it.
        QMenuBar* bar = MainFrame()->GetMainWindowWidget()->menuBar();
        QMenu* menu = menuclicks::Open(bar, QStringLiteral("Shee&t"));
        *ppParent = menu;
        if (!menu)
            return nullptr;
        for (QAction* a : menu->actions())
            if (a->menu() && a->text() == title) {
                menuclicks::ClickAt(menuclicks::ScreenOf(menu, menu->actionGeometry(a).center()));
                // The click counts as successful only when the popup now active is this very
                // submenu. Another popup, or still the parent, is reported as a failure and gives
                // null.
                if (qobject_cast<QMenu*>(QApplication::activePopupWidget()) == a->menu())
                    return a->menu();
                ADD_FAILURE() << "the click on " << title.toStdString() << " opened no submenu";
                return nullptr;
            }
        ADD_FAILURE() << "the Sheet menu has no " << title.toStdString();
        return nullptr;
    }
    void CloseSubmenu(QMenu* sub, QMenu* parent)
    {
        // Closed from the inside out: Escape goes to the submenu first, then the parent is closed
        // if it is still there. Either pointer may be null, which lets the callers use this after
        // a failed opening too.
        if (sub && sub->isVisible()) {
            QTest::keyClick(sub, Qt::Key_Escape);
            PumpUntilIdle();
        }
        if (parent && parent->isVisible())
            menuclicks::Close(parent);
    }
    void Choose(const char16_t* title, UINT nID)
    {
        QMenu* parent = nullptr;
        QMenu* sub = OpenSubmenu(QString::fromUtf16(title), &parent);
        if (!sub) {
            // Without the submenu there is nothing to choose, but the Sheet menu may be open and
            // would take the next click. The failure itself was already reported by OpenSubmenu,
            // or the menu did not open.
            CloseSubmenu(nullptr, parent);
            return;
        }
        menuclicks::Choose(sub, nID, QString::fromUtf16(title));
        PumpUntilIdle();
    }
    // The items of the submenu as it shows them: enabled, and checked.
    struct ItemState {
        bool enabled = false, checked = false;
    };
    // Opens the submenu, reads the item and closes everything again without running a command.
    // Both values stay false when the item could not be reached.
    ItemState StateOf(const char16_t* title, UINT nID)
    {
        QMenu* parent = nullptr;
        QMenu* sub = OpenSubmenu(QString::fromUtf16(title), &parent);
        ItemState state;
        if (QAction* a = sub ? menuclicks::ItemOf(sub, nID) : nullptr) {
            state.enabled = a->isEnabled();
            state.checked = a->isChecked();
        } else if (sub) {
            ADD_FAILURE() << "no item " << nID;
        }
        CloseSubmenu(sub, parent);
        return state;
    }
    // A cell's rectangle in the sheet's client coordinates, as the control shows it.
    static CRect CellRect(CEntrySheet* pSheet, long row, long col)
    {
        long left = 0, top = 0, width = 0, height = 0, zoom = 0;
        pSheet->GetRangeRect(row, col, row, col, &left, &top, &width, &height, &zoom);
        CClientDC dc(pSheet);
        const int dpiX = dc.GetDeviceCaps(LOGPIXELSX), dpiY = dc.GetDeviceCaps(LOGPIXELSY);
        // Converts with the resolution of each axis; the divisions drop fractions, so an edge can
        // be off by a pixel. Clicks therefore go to the centre, and CellPicture keeps away from
        // the edges.
        return CRect(CPoint(left * dpiX / 1440, top * dpiY / 1440), CSize(width * dpiX / 1440, height * dpiY / 1440));
    }
    // A click on the cell (with Shift: the selection stretches to it).
    static void ClickCell(CEntrySheet* pSheet, long row, long col, UINT keys = 0)
    {
        // The click goes to a point on the screen, so the cell has to be in view. OpenWide sets up
        // window and columns for that.
        CPoint at = CellRect(pSheet, row, col).CenterPoint();
        pSheet->ClientToScreen(&at);
        platform::test::ClickAt(POINT{at.x, at.y}, keys);
        PumpUntilIdle();
    }
    static void SelectCells(CEntrySheet* pSheet, long r1, long c1, long r2, long c2)
    {
        // The plain click sets the one corner and the click with Shift stretches the selection to
        // the other. For a single cell the second click is left out.
        ClickCell(pSheet, r1, c1);
        if (r2 != r1 || c2 != c1)
            ClickCell(pSheet, r2, c2, MK_SHIFT);
    }
    // What the user sees of one cell (the grid lines left out).
    static QImage CellPicture(CEntrySheet* pSheet, long row, long col)
    {
        // Painting has to be finished before the picture is taken. The copy leaves out 2 pixels on
        // each side, so a cell of 60 by 17 gives a picture of 56 by 13.
        PumpUntilIdle();
        const CRect rc = CellRect(pSheet, row, col);
        return platform::test::Grab(pSheet).copy(rc.left + 2, rc.top + 2, rc.Width() - 4, rc.Height() - 4);
    }
    // A drawing object over the cells (row and column units) that the sheet holds.
    static long AddBox(CEntrySheet* pSheet, float x1, float y1, float x2, float y2)
    {
        // The x values count in columns and the y values in rows, with fractions inside a cell: y
        // from 2.2 to 4.0 starts a little below the top of row 2. The id stays 0 if the control
        // does not give one.
        long id = 0;
        pSheet->AddObject(x1, y1, x2, y2, &id, 2, 0, 0, 0);
        PumpUntilIdle();
        return id;
    }
    // The ids of the sheet's drawing objects in drawing order (the last is drawn on top).
    static std::vector<long> DrawingOrder(CEntrySheet* pSheet)
    {
        // An id of 0 ends the walk. The bound of 100 ends it too if the control led around in a
        // circle, so a wrong order shows as a failed comparison and not as a test that hangs.
        std::vector<long> out;
        for (long id = pSheet->GetFirstObject(); id != 0 && out.size() < 100; id = pSheet->GetNextObject(id))
            out.push_back(id);
        return out;
    }
    // Leaves one free column beside the entries: with 5 entry columns this is column 7. Cells from
    // here on belong to the user's layout and not to an element.
    long Outside(CEntrySheet* pSheet) { return long(pSheet->GetEntryColumnCount()) + 2; }
    // The people's entry window, wide enough to show a few columns beside the entries.
    CEntrySheet* OpenWide()
    {
        // The main frame is enlarged first, so that the entry window has room for its 1220 by 640
        // inside it.
        MainFrame()->MoveWindow(0, 0, 1280, 880);
        PumpUntilIdle();
        CEntrySheet* pSheet = OpenPeople();
        if (!pSheet)
            return nullptr;
        EntryFrames().back()->MoveWindow(0, 0, 1220, 640);
        // the entry columns fit their texts; narrowed, the columns beside them are in view
        for (long c = 1; c <= long(pSheet->GetEntryColumnCount()); ++c)
            pSheet->Method226(c, 1, 900, 0);
        // Narrowing the columns may itself count as a change. Both marks are cleared afterwards,
        // so that a test sees only the changes it makes.
        pSheet->SetModified(FALSE);
        pSheet->m_bLayoutChanged = FALSE;
        PumpUntilIdle();
        return pSheet;
    }
};

TEST_F(SheetEditRoadTest, TheEditingItemsAreEnabledAsTheSelectionAllows)
{
    CEntrySheet* pSheet = OpenWide();
    ASSERT_NE(pSheet, nullptr);
    ASSERT_GT(pSheet->GetLastRow(), 4) << "the demo's people fill the first rows";
    const long out = Outside(pSheet);
    const long entries = long(pSheet->GetEntryColumnCount());
    // Fills the first row of one selection below. That is the difference between the two cases of
    // three rows: filling down needs something in the first row to copy.
    pSheet->SetCellText(2, out, u"pear");

    // One bit for each group of items that share a rule, so that a case can name all its enabled
    // items in one number.
    enum : unsigned {
        kCopy = 1u << 0,
        kPaste = 1u << 1,
        kDelete = 1u << 2,
        kFill = 1u << 3,
        kSort = 1u << 4,
        kFit = 1u << 5,
        kFormat = 1u << 6, // bold, italic, underline, align left
        kCentre = 1u << 7,
        kZero = 1u << 8,
        kRecalc = 1u << 9,
        kObjectItems = 1u << 10 // to front, to back, group
    };
    const unsigned kAlways = kCopy | kZero | kRecalc;
    // An element's cell allows kAlways, which is 1 + 256 + 512 = 769, and with fit, format and
    // centre 32 + 64 + 128 more, 993 in all. Paste, delete, fill and sort stay out because they
    // would change the elements.
    const unsigned kAnyRange = kAlways | kFit | kFormat | kCentre;
    struct Case {
        const char* what;
        std::function<void()> select;
        unsigned enabled;
    } cases[] = {
        {"an element's cell", [&] { SelectCells(pSheet, 2, 1, 2, 1); }, kAnyRange},
        {"three rows beside the elements, the first filled", [&] { SelectCells(pSheet, 2, out, 4, out); },
         kAnyRange | kPaste | kDelete | kSort | kFill},
        {"three rows beside them, the first empty", [&] { SelectCells(pSheet, 3, out, 5, out); },
         kAnyRange | kPaste | kDelete | kSort},
        {"one row beside them", [&] { SelectCells(pSheet, 2, out, 2, out + 1); }, kAnyRange | kPaste | kDelete | kSort},
        {"a range that reaches into the elements", [&] { SelectCells(pSheet, 2, entries, 4, entries + 1); }, kAnyRange},
        {"a drawing object picked",
         [&] {
             // The box reaches from row 6.2 to 7.8 and is one column wide, so the centre of row 7
             // lies inside it. Selecting an element's cell first gives a known range; the click
             // then picks the box, and only the object items are added to what that range allows.
             const long id = AddBox(pSheet, float(out), 6.2f, float(out + 1), 7.8f);
             ASSERT_NE(id, 0);
             SelectCells(pSheet, 2, 1, 2, 1);
             CPoint at = CellRect(pSheet, 7, out).CenterPoint();
             pSheet->ClientToScreen(&at);
             platform::test::ClickAt(POINT{at.x, at.y});
             PumpUntilIdle();
             ASSERT_NE(pSheet->HasObjectSelection(), 0) << "the click did not pick the box";
         },
         kAnyRange | kObjectItems},
    };
    const struct {
        UINT nID;
        unsigned flag;
        const char16_t* menu;
    } items[] = {
        {ID_SHEET_COPY, kCopy, kCells},
        {ID_SHEET_PASTE, kPaste, kCells},
        {ID_SHEET_DELETE_SELECTION, kDelete, kCells},
        {ID_SHEET_FILL_DOWN, kFill, kCells},
        {ID_SHEET_SORT, kSort, kCells},
        {ID_SHEET_FIT_ROWS, kFit, kCells},
        {ID_SHEET_BOLD, kFormat, kCells},
        {ID_SHEET_ITALIC, kFormat, kCells},
        {ID_SHEET_UNDERLINE, kFormat, kCells},
        {ID_SHEET_ALIGN_LEFT, kFormat, kCells},
        {ID_SHEET_ALIGN_CENTRE, kCentre, kCells},
        {ID_SHEET_SHOW_ZERO, kZero, kCells},
        {ID_SHEET_RECALCULATE, kRecalc, kCells},
        {ID_SHEET_TO_FRONT, kObjectItems, kObjects},
        {ID_SHEET_TO_BACK, kObjectItems, kObjects},
        {ID_SHEET_GROUP, kObjectItems, kObjects},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Makes the selection with the mouse before any item is asked. An ASSERT inside such a
        // function leaves only that function, and the loop goes on with the items.
        c.select();
        for (const auto& item : items) {
            // the rule is the handler's, and the menu shows it
            const bool expected = (c.enabled & item.flag) != 0;
            EXPECT_EQ(bool(pSheet->CanRunEditCommand(item.nID)), expected) << "item " << item.nID;
            // Opens the real menu only for the items whose state differs between the cases; the
            // others are asked of the handler alone. Comparing item.menu with kObjects compares
            // pointers, which works because the table holds the same constant.
            if (item.menu == kObjects || item.nID == ID_SHEET_SORT || item.nID == ID_SHEET_FILL_DOWN ||
                item.nID == ID_SHEET_PASTE)
                EXPECT_EQ(StateOf(item.menu, item.nID).enabled, expected) << "the menu's item " << item.nID;
        }
        // This command does not depend on the selection: it can run in every case as long as the
        // sheet is bound, and no longer after the reset below.
        EXPECT_TRUE(pSheet->CanRunEditCommand(ID_ENTRY_APPLY_COMMAND_TEXT));
    }

    // with nothing bound nothing of it runs
    pSheet->Reset();
    PumpUntilIdle();
    for (const auto& item : items)
        EXPECT_FALSE(pSheet->CanRunEditCommand(item.nID)) << "unbound: item " << item.nID;
    EXPECT_FALSE(pSheet->CanRunEditCommand(ID_ENTRY_APPLY_COMMAND_TEXT));
    EXPECT_FALSE(StateOf(kCells, ID_SHEET_COPY).enabled);
}

TEST_F(SheetEditRoadTest, EachFormatItemChangesTheDrawnCellAndTheLayoutAndAgainTakesItBack)
{
    CEntrySheet* pSheet = OpenWide();
    ASSERT_NE(pSheet, nullptr);
    ASSERT_FALSE(pSheet->GetCellText(2, 1).IsEmpty());
    // Taken before any format is set, as the measure for all four items. Each round ends with the
    // plain look again, so the next one starts from the same state.
    const QImage plain = CellPicture(pSheet, 2, 1);
    const CString strText = pSheet->GetCellText(2, 1);
    for (UINT nID : {ID_SHEET_BOLD, ID_SHEET_ITALIC, ID_SHEET_UNDERLINE, ID_SHEET_ALIGN_CENTRE}) {
        SCOPED_TRACE(nID);
        SelectCells(pSheet, 2, 1, 2, 1);
        pSheet->m_bLayoutChanged = FALSE;
        Choose(kCells, nID);
        EXPECT_GT(platform::test::ImageDiff(CellPicture(pSheet, 2, 1), plain, 40), 10) << "the cell looks the same";
        EXPECT_TRUE(pSheet->m_bLayoutChanged);
        EXPECT_EQ(pSheet->GetCellText(2, 1), strText) << "a format changed the element's value";
        // chosen again (for the centre: align left), the cell looks as before
        Choose(kCells, nID == ID_SHEET_ALIGN_CENTRE ? ID_SHEET_ALIGN_LEFT : nID);
        EXPECT_EQ(platform::test::ImageDiff(CellPicture(pSheet, 2, 1), plain, 40), 0);
    }
    // a command that changes nothing leaves the layout unchanged
    pSheet->m_bLayoutChanged = FALSE;
    // Serves as the counterpart to the formats: a command may run without marking the layout as
    // changed, so the mark does not simply follow every command.
    Choose(kCells, ID_SHEET_RECALCULATE);
    EXPECT_FALSE(pSheet->m_bLayoutChanged);
    EXPECT_EQ(pSheet->GetCellText(2, 1), strText);
    EXPECT_EQ(m_boxes->Count(), 0u);
}

TEST_F(SheetEditRoadTest, SortOrdersCellsBesideTheElementsAndLeavesTheElementsRows)
{
    CEntrySheet* pSheet = OpenWide();
    ASSERT_NE(pSheet, nullptr);
    const long out = Outside(pSheet);
    std::vector<CString> elements;
    std::vector<int> numbers;
    // Keeps the text and the element number of rows 2 to 4. The number is asked of the current
    // cell, so each row has to be selected before it is read.
    for (long row = 2; row <= 4; ++row) {
        elements.push_back(pSheet->GetCellText(row, 1));
        SelectCells(pSheet, row, 1, row, 1);
        numbers.push_back(pSheet->GetCurrentElementNumber());
    }
    const char16_t* texts[] = {u"pear", u"Apple", u"fig"};
    for (long i = 0; i < 3; ++i)
        pSheet->SetCellText(2 + i, out, texts[i]);
    pSheet->SetCellText(2, out + 1, u"with pear");

    // Two columns are selected so that the rows move as a whole. Apple goes to row 2, fig to row
    // 3, and pear from row 2 to row 4 together with the note beside it.
    SelectCells(pSheet, 2, out, 4, out + 1);
    Choose(kCells, ID_SHEET_SORT);
    EXPECT_EQ(pSheet->GetCellText(2, out), CString(u"Apple"));
    EXPECT_EQ(pSheet->GetCellText(3, out), CString(u"fig"));
    EXPECT_EQ(pSheet->GetCellText(4, out), CString(u"pear"));
    EXPECT_EQ(pSheet->GetCellText(4, out + 1), CString(u"with pear")) << "a row's cells stay together";

    // on the elements' rows the sort does not run, even when the command comes without the menu
    SelectCells(pSheet, 2, 1, 4, out);
    ASSERT_FALSE(StateOf(kCells, ID_SHEET_SORT).enabled);
    // Sends the command directly, past the disabled menu item. The handler has to refuse it by
    // itself, because sorted element rows would no longer match the elements they stand for.
    MainFrame()->SendMessage(WM_COMMAND, MAKEWPARAM(ID_SHEET_SORT, 0), 0);
    PumpUntilIdle();
    for (long row = 2; row <= 4; ++row) {
        EXPECT_EQ(pSheet->GetCellText(row, 1), elements[size_t(row - 2)]);
        SelectCells(pSheet, row, 1, row, 1);
        // The texts alone could hide an exchange when two elements show the same value. The
        // element number proves that each row still belongs to its element.
        EXPECT_EQ(pSheet->GetCurrentElementNumber(), numbers[size_t(row - 2)]) << "row " << row;
    }
}

TEST_F(SheetEditRoadTest, CopyPasteDeleteFillDownAndFitRowsWorkOnTheCellsTheUserSees)
{
    CEntrySheet* pSheet = OpenWide();
    ASSERT_NE(pSheet, nullptr);
    const long out = Outside(pSheet);
    const CString strName = pSheet->GetCellText(2, 1);
    ASSERT_FALSE(strName.IsEmpty());

    // an element's value copied beside the elements
    SelectCells(pSheet, 2, 1, 2, 1);
    Choose(kCells, ID_SHEET_COPY);
    EXPECT_EQ(QApplication::clipboard()->text(), strName.ToQString());
    SelectCells(pSheet, 6, out, 6, out);
    pSheet->m_bLayoutChanged = FALSE;
    Choose(kCells, ID_SHEET_PASTE);
    EXPECT_EQ(pSheet->GetCellText(6, out), strName);
    EXPECT_TRUE(pSheet->m_bLayoutChanged);

    // filled down over three rows, then deleted
    SelectCells(pSheet, 6, out, 8, out);
    // The first selected row is the source: the value in row 6 goes to rows 7 and 8. Row 9 lies
    // outside the selection and has to stay empty.
    Choose(kCells, ID_SHEET_FILL_DOWN);
    EXPECT_EQ(pSheet->GetCellText(7, out), strName);
    EXPECT_EQ(pSheet->GetCellText(8, out), strName);
    EXPECT_EQ(pSheet->GetCellText(9, out), CString()) << "below the selection nothing is filled";
    SelectCells(pSheet, 7, out, 8, out);
    pSheet->m_bLayoutChanged = FALSE;
    Choose(kCells, ID_SHEET_DELETE_SELECTION);
    EXPECT_EQ(pSheet->GetCellText(6, out), strName);
    EXPECT_EQ(pSheet->GetCellText(7, out), CString());
    EXPECT_EQ(pSheet->GetCellText(8, out), CString());
    EXPECT_TRUE(pSheet->m_bLayoutChanged);
    EXPECT_EQ(pSheet->GetCellText(2, 1), strName) << "the elements stay";

    // a long text in a data row wraps once the rows are fitted
    pSheet->SetCellText(3, out, u"one two three four five six seven eight nine ten eleven twelve");
    // Taken with the long text already in the cell, so the difference afterwards comes from
    // fitting the rows and not from writing the text. The selection is still on rows 7 and 8; the
    // fitting has to reach row 3 all the same.
    const QImage before = CellPicture(pSheet, 3, out);
    Choose(kCells, ID_SHEET_FIT_ROWS);
    EXPECT_GT(platform::test::ImageDiff(CellPicture(pSheet, 3, out), before, 40), 10) << "the text did not wrap";
}

TEST_F(SheetEditRoadTest, ShowZerosShowsOrBlanksZeroValuesWithItsCheckMark)
{
    CEntrySheet* pSheet = OpenWide();
    ASSERT_NE(pSheet, nullptr);
    const long out = Outside(pSheet);
    pSheet->SetCellNumber(3, out, 0.0);
    // An empty cell beside the zero, in the same row, shows what a blank cell looks like and is
    // the measure for both states.
    const QImage blank = CellPicture(pSheet, 3, out + 1);
    const BOOL bShown = pSheet->GetProperty110Bool();
    EXPECT_EQ(StateOf(kCells, ID_SHEET_SHOW_ZERO).checked, bool(bShown));
    const QImage first = CellPicture(pSheet, 3, out);
    Choose(kCells, ID_SHEET_SHOW_ZERO);
    EXPECT_EQ(pSheet->GetProperty110Bool(), !bShown);
    EXPECT_EQ(StateOf(kCells, ID_SHEET_SHOW_ZERO).checked, !bShown);
    const QImage second = CellPicture(pSheet, 3, out);
    // The test does not assume how the sheet starts. If zeros are shown at first, the first
    // picture is the one with the zero; if not, the second one is, taken after the item was
    // chosen.
    const QImage& shown = bShown ? first : second;
    const QImage& hidden = bShown ? second : first;
    EXPECT_GT(platform::test::ImageDiff(shown, blank, 40), 3) << "the zero is not drawn";
    EXPECT_EQ(platform::test::ImageDiff(hidden, blank, 40), 0) << "the zero is drawn while hidden";
    Choose(kCells, ID_SHEET_SHOW_ZERO);
    EXPECT_EQ(pSheet->GetProperty110Bool(), bShown);
}

TEST_F(SheetEditRoadTest, TheObjectItemsRestackAndGroupThePickedBoxes)
{
    CEntrySheet* pSheet = OpenWide();
    ASSERT_NE(pSheet, nullptr);
    const long out = Outside(pSheet);
    // The boxes overlap in part: the first covers columns out to out + 2 and rows 2.2 to 4, the
    // second starts one column further right and at row 3. New objects go on top, so the order is
    // a, b.
    const long a = AddBox(pSheet, float(out), 2.2f, float(out + 2), 4.0f);
    const long b = AddBox(pSheet, float(out + 1), 3.0f, float(out + 3), 5.0f);
    ASSERT_EQ(DrawingOrder(pSheet), (std::vector<long>{a, b}));
    // a click on the part of the first box that the second leaves free picks it
    const CRect cell = CellRect(pSheet, 2, out);
    // The middle of column out, 2 pixels above the lower edge of row 2, is inside the first box
    // and both left of and above the second. The click can pick only the first.
    CPoint at(cell.left + cell.Width() / 2, cell.bottom - 2);
    pSheet->ClientToScreen(&at);
    platform::test::ClickAt(POINT{at.x, at.y});
    PumpUntilIdle();
    long picked = 0;
    // Names the control's own method through its class. Index 0 asks for the first picked object;
    // picked stays 0 if there is none.
    pSheet->CSheetCtrl::GetSelectedObject(0, &picked);
    ASSERT_EQ(picked, a);

    Choose(kObjects, ID_SHEET_TO_FRONT);
    EXPECT_EQ(DrawingOrder(pSheet), (std::vector<long>{b, a}));
    Choose(kObjects, ID_SHEET_TO_BACK);
    EXPECT_EQ(DrawingOrder(pSheet), (std::vector<long>{a, b}));

    // both picked and grouped: a click on one picks the two
    pSheet->AddObjectToSelection(b);
    Choose(kObjects, ID_SHEET_GROUP);
    // Clears the selection before the click. Otherwise both boxes would still be picked from
    // before, and finding a second one would say nothing about the group.
    pSheet->SelectObject(0);
    platform::test::ClickAt(POINT{at.x, at.y});
    PumpUntilIdle();
    long second = 0;
    pSheet->CSheetCtrl::GetSelectedObject(1, &second);
    EXPECT_EQ(second, b) << "the group was not made";
}

TEST_F(SheetEditRoadTest, TheCommandTextCommandOfTheSheetChangesNothing)
{
    CEntrySheet* pSheet = OpenWide();
    ASSERT_NE(pSheet, nullptr);
    const CString strCell = pSheet->GetCellText(2, 1);
    const long nLastRow = pSheet->GetLastRow();
    // The command goes to the main frame and is passed on from there, so the sheet gets the focus
    // first to be the one it is meant for.
    pSheet->SetFocus();
    PumpUntilIdle();
    pSheet->m_bLayoutChanged = FALSE;
    MainFrame()->SendMessage(WM_COMMAND, MAKEWPARAM(ID_ENTRY_APPLY_COMMAND_TEXT, 0), 0);
    PumpUntilIdle();
    EXPECT_EQ(pSheet->GetCellText(2, 1), strCell);
    EXPECT_EQ(pSheet->GetLastRow(), nLastRow);
    EXPECT_FALSE(pSheet->m_bLayoutChanged);
    EXPECT_EQ(m_boxes->Count(), 0u);
}

} // namespace

namespace {

// A store the program may not write: storing a setting fails as a whole.
class SheetReadOnlyStoreTest : public StoreDocFixture {};

TEST_F(SheetReadOnlyStoreTest, AFailedStoreOfASettingChangesNothingAndTellsTheUser)
{
    // The store can be opened and read as usual; only writing is refused. So the sheet can be
    // filled, and the failure comes when the setting is stored.
    ASSERT_NE(OpenPrimary(FixtureStores::Get().ReadOnly()), nullptr);
    ASSERT_NE(g_session, nullptr);
    // Has to run before the sheet is created, since MFC needs its control container support
    // switched on to hold a control in a window.
    AfxEnableControlContainer();
    auto sheet = std::make_unique<CEntrySheet>();
    ASSERT_TRUE(sheet->Create(CRect(0, 0, 600, 400), MainFrame(), 4106));
    std::unique_ptr<StoreValueRef> items(g_session->QueryObjects(T(""), T("Item")));
    ASSERT_NE(items, nullptr);
    // The sheet gets a reference of its own, made from the key of the query's result. The result
    // itself stays with items until the end of the test.
    sheet->OpenTyped(new StoreValueRef(items->GetKey()), TRUE, T(""), T("Item"), nullptr);
    ASSERT_GT(sheet->m_nTaken, 0);
    const CString strFirst = sheet->GetCellText(1, 1);
    sheet->Method226(1, 1, 3333, 0);
    // Marks the layout as unsaved by hand, because the width was set from code. This mark and the
    // width of 3333 are what the failed store must leave as they are.
    sheet->m_bLayoutChanged = TRUE;
    long left = 0, top = 0, width = 0, height = 0, zoom = 0;
    sheet->GetRangeRect(1, 1, 1, 1, &left, &top, &width, &height, &zoom);

    m_boxes->Answer(QString(), IDOK);
    const size_t nBoxes = m_boxes->Count();
    EXPECT_FALSE(sheet->StoreSettingAs(T("never")));
    EXPECT_GT(m_boxes->Count(), nBoxes) << "the user was not told";
    bool bTold = false;
    // Looks only at the boxes from nBoxes on, those that came up during the store. One of them has
    // to carry the message; others may come with it.
    for (size_t i = nBoxes; i < m_boxes->Count(); ++i)
        bTold = bTold || m_boxes->Boxes()[i].text.Find(u"could not be stored") != -1;
    EXPECT_TRUE(bTold);
    const CString key = CEntrySheet::MakeSettingKey(T("Item"), T("never"));
    EXPECT_TRUE(sheet->m_strSettingKey.IsEmpty()) << "a failed store made a setting current";
    EXPECT_TRUE(sheet->m_bLayoutChanged) << "the unsaved change was forgotten";
    EXPECT_FALSE(g_session->IsDefined(key));
    long w1 = 0;
    // The new width goes into w1, so that width still holds the value from before the attempt and
    // the two can be compared.
    sheet->GetRangeRect(1, 1, 1, 1, &left, &top, &w1, &height, &zoom);
    EXPECT_EQ(w1, width) << "the user's layout was replaced";
    EXPECT_EQ(sheet->GetCellText(1, 1), strFirst) << "the rows did not come back";
    // Destroys the sheet while main frame and session still exist, and before items. Left to the
    // end of the scope it would go after items, which was declared later.
    sheet.reset();
}

} // namespace
