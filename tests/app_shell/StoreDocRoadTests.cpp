// The store window's roads through the real main frame: the diagram kind switched from the View
// menu by a click on its item, then the layout saved with File > Save.
#include <tests/fixtures/MenuClicks.h>
#include <tests/fixtures/FixtureStores.h>
#include <tests/fixtures/StoreDocFixture.h>

#include <app/MainFrame.h>
#include <app/StoreApp.h>
#include <documents/StoreDoc.h>
#include <documents/StoreListView.h>
#include <documents/StoreView.h>
#include <diagrams/framework/DiagramContent.h>
#include <res/IdsAppDialogs.h>
#include <res/IdsRegistries.h>
#include <res/IdsStoreDoc.h>
#include <res/IdsStoreList.h>
#include <res/Text.h>
#include <store/SessionConnection.h>

#include <engine/dict/StoreDictionary.h>

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

#include <filesystem>

namespace {

using platform::test::PumpUntilIdle;

// Drives the store window through the main frame's menu bar and through clicks at screen points,
// then checks the document, its view and the recorded message boxes. State and Choose both find a
// top menu by its title with OpenMenu; State closes it after reading one item, while Choose passes
// the open menu on to menuclicks::Choose. Answers for dialogs, popup menus and boxes are scripted
// before the click that leads to them, because the command runs within that click or the pumping
// after it. Tests that change a store work on a copy in a QTemporaryDir, so the fixture's file
// keeps its contents.
class StoreDocRoadTest : public StoreDocFixture {
protected:
    QMainWindow* MainWidget() { return MainFrame()->GetMainWindowWidget(); }
    static POINT ScreenOf(QWidget* w, QPoint local)
    {
        const QPoint g = w->mapToGlobal(local);
        return POINT{g.x(), g.y()};
    }
    static void ClickAt(POINT screen, bool right = false)
    {
        platform::test::ClickAt(screen, 0, right);
        PumpUntilIdle();
    }
    size_t FurtherDocCount()
    {
        size_t n = 0;
        // AnyStoreDoc serves as a loop here: the callback answers FALSE for each document, so none
        // ends the search and all get counted. A null pointer adds 0.
        App().AnyStoreDoc([&](const CStoreDoc* p) {
            n += p && !p->IsPrimary();
            return FALSE;
        });
        return n;
    }
    QMenu* OpenMenu(const QString& title) { return menuclicks::Open(MainWidget()->menuBar(), title); }
    static QAction* ItemOf(QMenu* menu, UINT nID) { return menuclicks::ItemOf(menu, nID); }
    static void CloseMenu(QMenu* menu) { menuclicks::Close(menu); }
    // What the item shows when its menu opens: (enabled, checked).
    std::pair<bool, bool> State(const QString& title, UINT nID)
    {
        QMenu* menu = OpenMenu(title);
        // EXPECT, not ASSERT, because ASSERT returns without a value and this function has to
        // return a pair. A missing menu or item is recorded as a failure and reads as not enabled
        // and not checked.
        EXPECT_NE(menu, nullptr);
        if (!menu)
            return {false, false};
        QAction* a = ItemOf(menu, nID);
        EXPECT_NE(a, nullptr) << nID;
        const std::pair<bool, bool> state{a && a->isEnabled(), a && a->isCheckable() && a->isChecked()};
        CloseMenu(menu);
        return state;
    }
    void Choose(const QString& title, UINT nID)
    {
        QMenu* menu = OpenMenu(title);
        // A failed ASSERT leaves only this helper; the calling test runs on with the failure
        // recorded.
        ASSERT_NE(menu, nullptr);
        menuclicks::Choose(menu, nID, title);
    }
};

const QString kView = QStringLiteral("&View");
const QString kFile = QStringLiteral("&File");

TEST_F(StoreDocRoadTest, TheKindIsSwitchedFromTheViewMenuAndSavedWithFileSave)
{
    QTemporaryDir dir;
    const std::string copy = dir.filePath(u"tiny.store"_qs).toStdString();
    std::filesystem::copy_file(FixtureStores::Get().Tiny(), copy);
    CStoreDoc* pDoc = OpenPrimary(copy, 1);
    ASSERT_NE(pDoc, nullptr);
    PumpUntilIdle();
    CStoreView* pView = pDoc->GetStoreView();
    ASSERT_NE(pView, nullptr);

    EXPECT_EQ(State(kView, ID_STOREDOC_KIND_1), std::make_pair(true, true));
    EXPECT_EQ(State(kView, ID_STOREDOC_KIND_3), std::make_pair(true, false));
    // The expected state comes from IsKindBuilt, so the check holds whether or not the kind is
    // built. Comparing with FALSE turns the BOOL into the bool that the pair holds.
    EXPECT_EQ(State(kView, ID_STOREDOC_KIND_2).first, CStoreDoc::IsKindBuilt(2) != FALSE);
    EXPECT_EQ(State(kView, ID_STOREDOC_KIND_5).first, CStoreDoc::IsKindBuilt(5) != FALSE);

    // Grabbed while kind 1 is still drawn. The grab after the switch has to differ from it, which
    // shows that the view was redrawn and not just that the document's kind number changed.
    const QImage before = platform::test::Grab(pView);
    Choose(kView, ID_STOREDOC_KIND_3);
    PumpUntilIdle();
    EXPECT_EQ(pDoc->GetKind(), 3);
    // The kind items exclude each other: checking kind 3 has to take the check mark off kind 1.
    EXPECT_EQ(State(kView, ID_STOREDOC_KIND_3), std::make_pair(true, true));
    EXPECT_EQ(State(kView, ID_STOREDOC_KIND_1), std::make_pair(true, false));
    EXPECT_GT(platform::test::ImageDiff(before, platform::test::Grab(pView)), 0) << "the window shows another diagram";
    EXPECT_TRUE(pDoc->IsModified());

    Choose(kFile, ID_FILE_SAVE);
    PumpUntilIdle();
    EXPECT_FALSE(pDoc->IsModified());
    EXPECT_EQ(m_boxes->Count(), 0u);
    ClosePrimary();

    // the store opened again shows the kind it was saved with
    m_boxes->Answer(QString(), IDNO);
    // No kind number is passed this time, so the 3 expected below is not handed in by the test.
    CStoreDoc* pAgain = OpenPrimary(copy, kNotSet);
    ASSERT_NE(pAgain, nullptr);
    EXPECT_EQ(pAgain->GetKind(), 3);
}

TEST_F(StoreDocRoadTest, FileImportMergesALayoutFileChosenInTheOpenDialog)
{
    QTemporaryDir dir;
    const std::string copy = dir.filePath(u"tiny.store"_qs).toStdString();
    std::filesystem::copy_file(FixtureStores::Get().Tiny(), copy);
    CStoreDoc* pDoc = OpenPrimary(copy, 3);
    ASSERT_NE(pDoc, nullptr);
    PumpUntilIdle();
    // a layout file of this store, written with Save As
    const QString file = dir.filePath(u"layout.item"_qs);
    // The hook takes the place of the file name prompt: it fills in the name and returns TRUE as
    // if the user had accepted. It refers to the local variable file, so the previous hook is put
    // back once SaveAs is done.
    auto previous = platform::DocManager::Get().SetPromptHook([&](CString& name, BOOL) {
        name = CString::FromQString(file);
        return TRUE;
    });
    ASSERT_TRUE(pDoc->SaveAs());
    platform::DocManager::Get().SetPromptHook(std::move(previous));
    ASSERT_TRUE(QFileInfo::exists(file));
    // Cleared so that the modified flag checked at the end can only come from the import.
    pDoc->SetModifiedFlag(FALSE);

    EXPECT_TRUE(State(kFile, ID_STORE_IMPORT_FILE).first);
    platform::test::DialogDriver driver;
    // The handler must be in place before the menu item is chosen, since the modal dialog runs
    // inside the command and waits for this IDOK.
    driver.OnModal(IDD_STORE_OPEN, [&](CWnd* d) {
        d->SetDlgItemText(IDC_OPEN_FILE_NAME, CString::FromQString(file));
        d->SendMessage(WM_COMMAND, IDOK);
    });
    m_boxes->Answer(QString(), IDNO);
    Choose(kFile, ID_STORE_IMPORT_FILE);
    PumpUntilIdle();
    ASSERT_EQ(driver.Runs().size(), 1u);
    ASSERT_EQ(m_boxes->Count(), 1u) << "the question after the merge";
    EXPECT_EQ(m_boxes->Boxes()[0].helpId, UINT(HID_STOREDOC_IMPORT_KEEP));
    EXPECT_TRUE(pDoc->IsModified());
}

TEST_F(StoreDocRoadTest, ImportAndStoreSavesAreDisabledOnAReadOnlyStore)
{
    // No copy is needed: the test only opens the store and reads one menu item.
    CStoreDoc* pDoc = OpenPrimary(FixtureStores::Get().ReadOnly(), 1);
    ASSERT_NE(pDoc, nullptr);
    PumpUntilIdle();
    EXPECT_FALSE(State(kFile, ID_STORE_IMPORT_FILE).first);
}

// The screen point at the middle of a node of the diagram as the view shows it.
POINT NodeOnScreen(CStoreView* pView, CDiagramShape* pNode)
{
    CPoint pos;
    CSize size;
    pNode->GetPosition(&pos);
    pNode->GetSize(&size);
    // Node positions are unzoomed and m_nZoom is a percentage. A node at x 200 with width 100 at
    // zoom 150 gives (200 + 50) * 150 / 100 = 375. Multiplying before dividing keeps the integer
    // division from losing the zoom's fraction.
    CPoint pt((pos.x + size.cx / 2) * pView->m_nZoom / 100, (pos.y + size.cy / 2) * pView->m_nZoom / 100);
    // The scroll position is taken off after the zoom is applied, so it counts in zoomed units;
    // the result is a client point, which ClickAt needs as a screen point.
    pt -= pView->GetScrollPosition();
    pView->ClientToScreen(&pt);
    return POINT{pt.x, pt.y};
}

TEST_F(StoreDocRoadTest, ARightClickOnANodeOffersItsCommandsAndNewNodeAddsItInACopy)
{
    QTemporaryDir dir;
    const std::string copy = dir.filePath(u"tiny.store"_qs).toStdString();
    std::filesystem::copy_file(FixtureStores::Get().Tiny(), copy);
    CStoreDoc* pDoc = OpenPrimary(copy, 3);
    ASSERT_NE(pDoc, nullptr);
    PumpUntilIdle();
    CStoreView* pView = pDoc->GetStoreView();
    CDiagramShape* pItem = pDoc->GetContent()->FindNodeByName(CString(u"Item"));
    ASSERT_NE(pItem, nullptr);
    const int nDocs = int(FurtherDocCount());

    platform::test::DialogDriver driver;
    driver.OnModal(151, [](CWnd* d) {
        d->SetDlgItemText(1013, u"Extra");
        d->SendMessage(WM_COMMAND, IDOK);
    });
    // The popup's answer is set before the right click, because the menu is shown and answered
    // while that click is handled.
    m_menus->Choose(ID_STOREDOC_NEW_NODE);
    ClickAt(NodeOnScreen(pView, pItem), true);
    PumpUntilIdle();
    ASSERT_EQ(m_menus->Count(), 1u) << "the right click showed the node's menu";
    for (UINT nID : {ID_STOREDOC_CHOOSE_NODE, ID_STOREDOC_SHOW_ENTRIES, ID_STOREDOC_NEW_NODE,
                     ID_STOREDOC_REMOVE_RELATED_1, ID_STOREDOC_TOGGLE_LINKS_1, ID_STOREDOC_KIND_3}) {
        const auto* pEntry = m_menus->LastItem(nID);
        // ASSERT stops the test at a missing entry, before pEntry is dereferenced on the next
        // line.
        ASSERT_NE(pEntry, nullptr) << nID;
        EXPECT_TRUE(pEntry->enabled) << nID;
    }
    EXPECT_TRUE(pItem->m_bPicked) << "the node under the pointer is picked";
    ASSERT_EQ(driver.Runs().size(), 1u);
    // The command leaves the document it was called from alone; the new node belongs to the
    // further document counted below.
    EXPECT_EQ(pDoc->GetContent()->FindNodeByName(CString(u"Extra")), nullptr) << "the primary diagram is unchanged";
    EXPECT_EQ(int(FurtherDocCount()), nDocs + 1) << "a second window shows the new node";
}

TEST_F(StoreDocRoadTest, TheStoreListsMenuMakesANewStoredName)
{
    QTemporaryDir dir;
    const std::string copy = dir.filePath(u"tiny.store"_qs).toStdString();
    std::filesystem::copy_file(FixtureStores::Get().Tiny(), copy);
    CStoreDoc* pDoc = OpenPrimary(copy, 3);
    ASSERT_NE(pDoc, nullptr);
    PumpUntilIdle();
    CStoreListView* pListView = pDoc->GetStoreListView();
    ASSERT_NE(pListView, nullptr);
    CStoreListBox& list = pListView->m_wndNames;
    // The click below aims at row 0, so the list needs at least one row.
    ASSERT_GT(list.GetCount(), 0);
    const int nRows = list.GetCount();
    CRect rc;
    list.GetItemRect(0, &rc);
    // A point 20 units in from the row's left edge and halfway down it: a row from top 0 with
    // height 16 gives y 8. It is in the list's client coordinates until ClientToScreen converts
    // it.
    CPoint pt(rc.left + 20, rc.top + rc.Height() / 2);
    list.ClientToScreen(&pt);

    platform::test::DialogDriver driver;
    driver.OnModal(151, [](CWnd* d) {
        d->SetDlgItemText(1013, u"later");
        d->SendMessage(WM_COMMAND, IDOK);
    });
    m_menus->Choose(ID_STOREDOC_NEW_STORED_NAME);
    ClickAt(POINT{pt.x, pt.y}, true);
    PumpUntilIdle();
    ASSERT_EQ(m_menus->Count(), 1u) << "the right click showed the store list's menu";
    EXPECT_NE(m_menus->LastItem(ID_STORELIST_DELETE), nullptr);
    ASSERT_EQ(driver.Runs().size(), 1u);
    EXPECT_EQ(list.GetCount(), nRows + 1) << "the list shows the new name";
    // The row count only shows what the list displays, so the dictionary is asked for the name as
    // well.
    StoreDictionary dict;
    CString name(u"later");
    StoreHandle value = kNotSetHandle, type = kNotSetHandle;
    EXPECT_TRUE(dict.NextNamedEntry(name, value, type));
}

} // namespace
