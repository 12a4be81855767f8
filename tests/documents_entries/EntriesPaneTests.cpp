// The entries pane beside the diagram: a class double-clicked in the item tree shows its
// objects, the list scrolls by keys and pages as it is drawn, a row opens in a form; a stored
// name picked in the store list shows its entries; the bound view's forwarders answer their
// neutral values without a presenter.
#include <tests/fixtures/StoreDocFixture.h>

#include <app/MainFrame.h>
#include <app/StoreApp.h>
#include <diagrams/hierarchy/HierarchyDiagram.h>
#include <diagrams/hierarchy/HierarchyTree.h>
#include <documents/BoundView.h>
#include <documents/ObjectDoc.h>
#include <documents/SplitChildFrame.h>
#include <documents/StoreDoc.h>
#include <documents/StoreListView.h>
#include <documents/StoreView.h>
#include <entrylists/EntryListBox.h>
#include <entrylists/EntrySheet.h>
#include <entrylists/StoreListBox.h>
#include <forms/ObjectFormDlg.h>
#include <res/IdsEntryList.h>
#include <res/IdsAppDialogs.h>
#include <res/IdsRegistries.h>
#include <res/IdsStoredForm.h>
#include <res/Text.h>
#include <store/SessionConnection.h>

#include <engine/Engine.h>

#include <platform/test/DialogDriver.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QImage>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

using platform::test::PumpUntilIdle;

CString T(const char* s)
{
    return CString::FromUtf8(s);
}

class EntriesPaneTest : public StoreDocFixture {
protected:
    CBoundView* Pane()
    {
        CSplitChildFrame* pFrame = PrimaryFrame();
        return pFrame ? dynamic_cast<CBoundView*>(pFrame->GetEntriesPane()) : nullptr;
    }
    CEntryListBox* PaneList()
    {
        CBoundView* pView = Pane();
        return pView ? dynamic_cast<CEntryListBox*>(pView->GetPresenter()) : nullptr;
    }
    static POINT ScreenOf(CWnd* pWnd, POINT client)
    {
        ::ClientToScreen(pWnd->GetSafeHwnd(), &client);
        return client;
    }
    // The screen point of a top-level class of the item tree, scrolled into view.
    POINT TreeRow(const char* name)
    {
        auto* pModel = dynamic_cast<CHierarchyDiagram*>(Primary()->GetContent());
        if (!pModel || !pModel->m_pTree)
            return POINT{-1, -1};
        CHierarchyTree* pTree = pModel->m_pTree;
        for (HTREEITEM h = pTree->GetRootItem(); h; h = pTree->GetNextSiblingItem(h))
            if (pTree->GetItemText(h) == T(name)) {
                pTree->EnsureVisible(h);
                PumpUntilIdle();
                CRect rc;
                pTree->GetItemRect(h, &rc, TRUE);
                return ScreenOf(pTree, POINT{rc.left + 5, rc.top + rc.Height() / 2});
            }
        return POINT{-1, -1};
    }
    // The screen point of a row of the store list, scrolled into view.
    POINT NameRow(const CString& name)
    {
        CStoreListBox* pList = &Primary()->GetStoreListView()->m_wndNames;
        for (int i = 0; i < pList->GetCount(); ++i)
            if (pList->GetItem(i)->m_strName == name) {
                pList->SetTopIndex(i);
                PumpUntilIdle();
                CRect rc;
                pList->GetItemRect(i, &rc);
                return ScreenOf(pList, POINT{rc.left + 30, rc.top + rc.Height() / 2});
            }
        return POINT{-1, -1};
    }
    std::vector<CEntryChildFrame*> EntryFrames()
    {
        std::vector<CEntryChildFrame*> out;
        App().m_entryFrames.Walk([&](CEntryChildFrame* p) { out.push_back(p); });
        return out;
    }
    // The class in the entries pane, as a double click in the tree puts it there.
    CEntryListBox* ShowClass(const char* name)
    {
        const POINT row = TreeRow(name);
        if (row.x < 0)
            return nullptr;
        platform::test::DoubleClickAt(row);
        PumpUntilIdle();
        return PaneList();
    }
    static void SaveShot(const QImage& image, const char* name)
    {
        QString dir = qEnvironmentVariable("ENTRIES_SHOTS");
        if (dir.isEmpty())
            dir = QDir::temp().filePath(QStringLiteral("entries-shots"));
        QDir().mkpath(dir);
        const QString path = QDir(dir).filePath(QString::fromLatin1(name));
        image.save(path);
        std::printf("picture: %s\n", path.toLocal8Bit().constData());
    }
    // Opens the main frame's menu by a click on its title and clicks the item where it shows.
    void ChooseFromMenuBar(const QString& title, UINT nID)
    {
        QMenuBar* bar = MainFrame()->GetMainWindowWidget()->menuBar();
        for (QAction* a : bar->actions())
            if (a->menu() && a->text() == title) {
                platform::test::ClickAt(ScreenOf(bar, bar->actionGeometry(a).center()));
                PumpUntilIdle();
                auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                ASSERT_EQ(popup, a->menu()) << "the click opened no menu";
                for (QAction* item : popup->actions())
                    if (!item->menu() && !item->isSeparator() && item->data().toUInt() == nID) {
                        ASSERT_TRUE(item->isEnabled());
                        platform::test::ClickAt(ScreenOf(popup, popup->actionGeometry(item).center()));
                        PumpUntilIdle();
                        return;
                    }
                FAIL() << "no item " << nID;
            }
        FAIL() << "no menu " << title.toStdString();
    }
    static POINT ScreenOf(QWidget* w, QPoint local)
    {
        const QPoint g = w->mapToGlobal(local);
        return POINT{g.x(), g.y()};
    }
    size_t FormCount()
    {
        size_t n = 0;
        App().m_objectForms.Walk([&](CFormChildFrame*) { ++n; });
        return n;
    }
};

TEST_F(EntriesPaneTest, AClassDoubleClickedInTheTreeListsItsObjectsWhichScrollAndOpen)
{
    App().m_bUseSheetControl = 0; // the setting that shows the entries in the list
    ASSERT_NE(OpenDemo(), nullptr);
    PrimaryFrame()->MoveWindow(0, 0, 980, 560);
    PumpUntilIdle();
    CBoundView* pPane = Pane();
    ASSERT_NE(pPane, nullptr);
    ASSERT_TRUE(pPane->IsWindowVisible()) << "the entries column stays closed";
    CRect rcPane;
    pPane->GetClientRect(&rcPane);
    EXPECT_GT(rcPane.Width(), 100);
    EXPECT_TRUE(pPane->GetHeaderText().IsEmpty()) << "nothing is bound before a pick";

    const POINT row = TreeRow("Reading");
    ASSERT_GE(row.x, 0) << "no class Reading in the tree";
    platform::test::DoubleClickAt(row);
    PumpUntilIdle();

    CEntryListBox* pList = PaneList();
    ASSERT_NE(pList, nullptr);
    std::unique_ptr<StoreValueRef> all(g_session->QueryObjects(T(""), T("Reading")));
    ASSERT_NE(all, nullptr);
    const unsigned nReadings = StoreCollection::GetCount(all->GetKey());
    ASSERT_GT(nReadings, 200u);
    EXPECT_EQ(pPane->GetElementName(), T("Reading"));
    EXPECT_EQ(UINT(pPane->GetEntryCount()), nReadings);
    EXPECT_EQ(pList->GetCount(), 50) << "the first block is loaded";
    EXPECT_TRUE(pList->m_bScrollBarShown);
    EXPECT_NE(pPane->GetHeaderText().Find(T("Reading")), -1);
    EXPECT_EQ(pList->GetItem(0)->m_pValue->GetKey(), StoreCollection::GetAt(all->GetKey(), 0));

    // the user clicks a row and pages down: blocks load as they are drawn, never more than two
    CRect rcRow;
    pList->GetItemRect(0, &rcRow);
    platform::test::ClickAt(ScreenOf(pList, POINT{rcRow.left + 60, rcRow.top + rcRow.Height() / 2}));
    PumpUntilIdle();
    for (int k = 0; k < 20; ++k) {
        platform::test::Key(pList->GetSafeHwnd(), VK_NEXT);
        PumpUntilIdle();
        ASSERT_LE(pList->GetCount(), CEntryListBox::kMaxRows);
    }
    const int nSel = pList->GetCurSel();
    ASSERT_GE(nSel, 0);
    const UINT nEntry = pList->EntryOfRow(nSel);
    EXPECT_GT(nEntry, 100u) << "twenty pages went past the first two blocks";
    EXPECT_EQ(pList->GetItem(nSel)->m_pValue->GetKey(), StoreCollection::GetAt(all->GetKey(), nEntry));
    EXPECT_EQ(pList->m_scrollBar.GetScrollPos(), int(nEntry));

    // End goes to the last reading
    platform::test::Key(pList->GetSafeHwnd(), VK_END);
    PumpUntilIdle();
    EXPECT_EQ(pList->EntryOfRow(pList->GetCurSel()), nReadings - 1);

    // a double click on the selected row opens it in a form
    pList->GetItemRect(pList->GetCurSel(), &rcRow);
    const size_t nForms = FormCount();
    platform::test::DoubleClickAt(ScreenOf(pList, POINT{rcRow.left + 60, rcRow.top + rcRow.Height() / 2}));
    PumpUntilIdle();
    EXPECT_EQ(FormCount(), nForms + 1) << "the double-clicked row opened no form";
}

TEST_F(EntriesPaneTest, AStoredNamePickedInTheListShowsItsEntries)
{
    App().m_bUseSheetControl = 0; // the setting that shows the entries in the list
    ASSERT_NE(OpenDemo(), nullptr);
    PrimaryFrame()->MoveWindow(0, 0, 980, 560);
    PumpUntilIdle();
    // a stored name whose value is one object: one row that shows it
    const POINT row = NameRow(T("alice"));
    ASSERT_GE(row.x, 0);
    platform::test::ClickAt(row);
    PumpUntilIdle();
    CBoundView* pPane = Pane();
    ASSERT_NE(pPane, nullptr);
    EXPECT_EQ(pPane->GetSourceName(), T("alice"));
    CEntryListBox* pList = PaneList();
    ASSERT_NE(pList, nullptr);
    ASSERT_EQ(pList->GetCount(), 1);
    EXPECT_TRUE(pList->m_bSingleValue);
    EXPECT_EQ(pPane->GetEntryCount(), 1);
    EXPECT_NE(pPane->GetHeaderText().Find(T("alice")), -1);
    EXPECT_EQ(pPane->GetHeaderText().Right(1), T("t")) << "no plural suffix for one entry";
}

TEST_F(EntriesPaneTest, TheShownCollectionOpensInAnObjectDocumentOfItsOwn)
{
    App().m_bUseSheetControl = 0; // the setting that shows object documents and the pane in the list
    ASSERT_NE(OpenDemo(), nullptr);
    PrimaryFrame()->MoveWindow(0, 0, 980, 560);
    PumpUntilIdle();
    CEntryListBox* pList = ShowClass("Reading");
    ASSERT_NE(pList, nullptr);
    const UINT nReadings = pList->GetEntryCount();
    ASSERT_GT(nReadings, 200u);
    ASSERT_TRUE(pList->HasSeveralEntries());
    const unsigned nQueries = engine::QueryCollections::LiveCount(g_session->GetDb());

    // the list's command to open its entries in an entry view of their own
    pList->SendMessage(WM_COMMAND, MAKEWPARAM(ID_ENTRY_OPEN_ENTRIES, 0), 0);
    PumpUntilIdle();
    std::vector<CEntryChildFrame*> frames = EntryFrames();
    ASSERT_EQ(frames.size(), 1u);
    CObjectDoc* pDoc = frames[0]->GetObjectDoc();
    ASSERT_NE(pDoc, nullptr);
    ASSERT_NE(pDoc->GetEntryView(), nullptr) << "the document knows its view";
    auto* pDocList = dynamic_cast<CEntryListBox*>(pDoc->GetEntryView()->GetPresenter());
    ASSERT_NE(pDocList, nullptr);
    EXPECT_EQ(pDocList->GetEntryCount(), nReadings);
    EXPECT_NE(pDoc->GetTitle().Find(T("Reading")), -1);
    EXPECT_NE(pDoc->GetShownObject(), pList->m_pObject) << "the document holds a reference of its own";

    // the pane lets go of its collection: the document's stays whole
    Pane()->BindToElement(Primary()->GetBoundItemName(), T("Sensor"), TRUE, TRUE);
    PumpUntilIdle();
    EXPECT_EQ(StoreCollection::GetCount(pDoc->GetShownObject()->GetKey()), nReadings);

    // scrolled to the middle by the scroll bar's thumb, as the user releases it there
    frames[0]->MoveWindow(0, 0, 520, 420);
    PumpUntilIdle();
    pDocList->m_scrollBar.VScroll(SB_THUMBPOSITION, nReadings / 2);
    PumpUntilIdle();
    EXPECT_EQ(pDocList->EntryOfRow(pDocList->GetCurSel()), nReadings / 2);
    EXPECT_LE(pDocList->GetCount(), CEntryListBox::kMaxRows);
    SaveShot(platform::test::Grab(frames[0]), "object-document-middle.png");

    // the view's commands act on the selected row: an inspector opens for it
    const INT_PTR nBefore = App().m_inspectors.GetCount();
    pDoc->GetEntryView()->SendMessage(WM_COMMAND, MAKEWPARAM(ID_ENTRYVIEW_INSPECT, 0), 0);
    PumpUntilIdle();
    EXPECT_EQ(App().m_inspectors.GetCount(), nBefore + 1) << "the inspector was not reached";
    pDocList->SetCurSel(-1);
    pDoc->GetEntryView()->SendMessage(WM_COMMAND, MAKEWPARAM(ID_ENTRYVIEW_INSPECT, 0), 0);
    PumpUntilIdle();
    EXPECT_EQ(App().m_inspectors.GetCount(), nBefore + 1) << "without a selection the command does nothing";

    // nothing is pending, so closing asks nothing
    EXPECT_FALSE(pDoc->IsModified());
    const size_t nBoxes = m_boxes->Count();
    frames[0]->SendMessage(WM_CLOSE);
    PumpUntilIdle();
    EXPECT_EQ(m_boxes->Count(), nBoxes);
    EXPECT_TRUE(EntryFrames().empty());
    EXPECT_EQ(engine::QueryCollections::LiveCount(g_session->GetDb()), nQueries)
        << "the document gave its collection back (the pane holds the one of its new class)";
}

TEST_F(EntriesPaneTest, ARightClickOnARowOffersTheEntriesOfTheListInAnEntryViewOfTheirOwn)
{
    App().m_bUseSheetControl = 0; // the setting that shows object documents in the list
    ASSERT_NE(OpenDemo(), nullptr);
    PrimaryFrame()->MoveWindow(0, 0, 980, 560);
    PumpUntilIdle();

    // one stored object in the pane: the plain menu, without the entries item
    const POINT name = NameRow(T("alice"));
    ASSERT_GE(name.x, 0);
    platform::test::ClickAt(name);
    PumpUntilIdle();
    CEntryListBox* pList = PaneList();
    ASSERT_NE(pList, nullptr);
    ASSERT_EQ(pList->GetCount(), 1);
    CRect rcRow;
    pList->GetItemRect(0, &rcRow);
    {
        platform::test::PopupMenuScript menus;
        menus.Escape();
        platform::test::ClickAt(ScreenOf(pList, POINT{rcRow.left + 40, rcRow.top + rcRow.Height() / 2}), 0, true);
        PumpUntilIdle();
        ASSERT_EQ(menus.Count(), 1u) << "a right click showed no menu";
        EXPECT_EQ(menus.LastItem(ID_ENTRY_OPEN_ENTRIES), nullptr) << "one entry has no entry view to open";
        EXPECT_NE(menus.LastItem(ID_REFLABEL_OPEN), nullptr) << "not the plain object menu";
    }
    EXPECT_EQ(pList->GetCurSel(), 0);

    // the readings: a right click on the third row selects it and offers their entry view
    pList = ShowClass("Reading");
    ASSERT_NE(pList, nullptr);
    const UINT nReadings = pList->GetEntryCount();
    ASSERT_GT(nReadings, 200u);
    pList->GetItemRect(2, &rcRow);
    {
        platform::test::PopupMenuScript menus;
        menus.Choose(ID_ENTRY_OPEN_ENTRIES);
        platform::test::ClickAt(ScreenOf(pList, POINT{rcRow.left + 40, rcRow.top + rcRow.Height() / 2}), 0, true);
        PumpUntilIdle();
        ASSERT_EQ(menus.Count(), 1u);
        const auto* pItem = menus.LastItem(ID_ENTRY_OPEN_ENTRIES);
        ASSERT_NE(pItem, nullptr);
        EXPECT_TRUE(pItem->enabled);
    }
    EXPECT_EQ(pList->GetCurSel(), 2) << "the clicked row is not the selection";
    std::vector<CEntryChildFrame*> frames = EntryFrames();
    ASSERT_EQ(frames.size(), 1u) << "choosing the item opened no entry view";
    CObjectDoc* pDoc = frames[0]->GetObjectDoc();
    ASSERT_NE(pDoc, nullptr);
    ASSERT_NE(pDoc->GetEntryView(), nullptr);
    auto* pDocList = dynamic_cast<CEntryListBox*>(pDoc->GetEntryView()->GetPresenter());
    ASSERT_NE(pDocList, nullptr);
    EXPECT_EQ(pDocList->GetEntryCount(), nReadings);
    EXPECT_EQ(MainFrame()->MDIGetActive(), frames[0]) << "the entry view is not in front";

    // in the entry view itself the same menu opens the entries once more
    pDocList->GetItemRect(0, &rcRow);
    {
        platform::test::PopupMenuScript menus;
        menus.Choose(ID_ENTRY_OPEN_ENTRIES);
        platform::test::ClickAt(ScreenOf(pDocList, POINT{rcRow.left + 40, rcRow.top + rcRow.Height() / 2}), 0, true);
        PumpUntilIdle();
        EXPECT_EQ(menus.Count(), 1u);
    }
    EXPECT_EQ(EntryFrames().size(), 2u);
}

TEST_F(EntriesPaneTest, AStoredNameOpensByTheStoreMenuInAnEntryView)
{
    App().m_bUseSheetControl = 0; // the setting that shows object documents in the list
    ASSERT_NE(OpenDemo(), nullptr);
    auto count = [](StoreValueRef* p) { return p ? StoreCollection::GetCount(p->GetKey()) : 0u; };
    std::unique_ptr<StoreValueRef> people(g_session->QueryObjects(T(""), T("Person")));
    ASSERT_NE(people, nullptr);
    std::unique_ptr<StoreValueRef> catalog(g_session->LookupObject(T("Catalog")));
    // (name, entries the view lists, title fragment); a name of one object lists that object
    struct Case {
        const char* name;
        unsigned entries;
    };
    std::unique_ptr<StoreValueRef> staff(g_session->LookupObject(T("Staff of Acme")));
    const Case cases[] = {{"Catalog", count(catalog.get())}, {"Staff of Acme", count(staff.get())}, {"alice", 1u}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_GT(c.entries, 0u);
        platform::test::DialogDriver driver;
        driver.OnModal(IDD_OPEN_OBJECT, [&](CWnd* d) {
            auto* pList = static_cast<CListBox*>(d->GetDlgItem(1153));
            const int i = pList->FindStringExact(-1, T(c.name));
            EXPECT_GE(i, 0) << "the name is not offered";
            pList->SetCurSel(i);
            d->SendMessage(WM_COMMAND, MAKEWPARAM(1153, LBN_SELCHANGE), reinterpret_cast<LPARAM>(pList->GetSafeHwnd()));
            d->SendMessage(WM_COMMAND, IDOK);
        });
        ChooseFromMenuBar(QStringLiteral("&Store"), ID_OBJECT_OPEN_BY_NAME);
        std::vector<CEntryChildFrame*> frames = EntryFrames();
        ASSERT_EQ(frames.size(), 1u) << "the name opened no entry view";
        CObjectDoc* pDoc = frames[0]->GetObjectDoc();
        ASSERT_NE(pDoc, nullptr);
        EXPECT_EQ(pDoc->GetOpenName(), T(c.name));
        EXPECT_NE(pDoc->GetTitle().Find(T(c.name)), -1);
        ASSERT_NE(pDoc->GetEntryView(), nullptr);
        auto* pDocList = dynamic_cast<CEntryListBox*>(pDoc->GetEntryView()->GetPresenter());
        ASSERT_NE(pDocList, nullptr);
        EXPECT_EQ(pDocList->GetEntryCount(), c.entries);
        EXPECT_EQ(UINT(pDocList->GetCount()), std::min(c.entries, 50u));
        EXPECT_TRUE(frames[0]->ShowsObjectNamed(T(c.name)));
        frames[0]->SendMessage(WM_CLOSE);
        PumpUntilIdle();
        EXPECT_TRUE(EntryFrames().empty());
    }

    // a stored query: the collection it gives
    App().OpenObjectDoc(nullptr, 0, nullptr, CString(), T("AllPeople"));
    PumpUntilIdle();
    {
        std::vector<CEntryChildFrame*> frames = EntryFrames();
        ASSERT_EQ(frames.size(), 1u);
        CObjectDoc* pDoc = frames[0]->GetObjectDoc();
        ASSERT_NE(pDoc, nullptr);
        ASSERT_NE(pDoc->GetEntryView(), nullptr);
        ASSERT_NE(pDoc->GetEntryView()->GetPresenter(), nullptr);
        EXPECT_EQ(pDoc->GetEntryView()->GetPresenter()->GetEntryCount(), count(people.get()));
        frames[0]->SendMessage(WM_CLOSE);
        PumpUntilIdle();
    }

    // a name that names nothing to list: the reason in a box, no frame
    m_boxes->Answer(QString(), IDOK);
    const size_t nBoxes = m_boxes->Count();
    platform::test::DialogDriver driver;
    driver.OnModal(IDD_OPEN_OBJECT, [&](CWnd* d) {
        d->SetDlgItemText(1152, T("Empty slot"));
        d->SendMessage(WM_COMMAND, IDOK);
    });
    ChooseFromMenuBar(QStringLiteral("&Store"), ID_OBJECT_OPEN_BY_NAME);
    ASSERT_EQ(m_boxes->Count(), nBoxes + 1) << "no reason shown";
    EXPECT_NE(m_boxes->Boxes().back().text.Find(T("Empty slot")), -1);
    EXPECT_TRUE(EntryFrames().empty());
}

TEST_F(EntriesPaneTest, TheFrameWithTheClassInThePaneAsTheUserSeesIt)
{
    App().m_bUseSheetControl = 0; // the setting that shows the entries in the list
    ASSERT_NE(OpenDemo(), nullptr);
    PrimaryFrame()->MoveWindow(0, 0, 980, 560);
    PumpUntilIdle();
    ASSERT_NE(ShowClass("Person"), nullptr);
    const QImage before = platform::test::Grab(Pane());
    SaveShot(platform::test::Grab(MainFrame()), "store-frame-person-entries.png");
    ASSERT_NE(ShowClass("Reading"), nullptr);
    EXPECT_GT(platform::test::ImageDiff(before, platform::test::Grab(Pane())), 0) << "another class looks the same";
}

// Each reading of this clock is a millisecond after the one before: a store where an element
// of a pass takes a millisecond.
long long MillisecondPerReading()
{
    static long long s_nNow = 0;
    return ++s_nNow;
}

TEST_F(EntriesPaneTest, TheSettingChoosesTheSheetOrTheListForThePaneAndAFirstPassShowsNoProgress)
{
    App().m_bUseSheetControl = 1; // the setting as it comes: the sheet
    ASSERT_NE(OpenDemo(), nullptr);
    PrimaryFrame()->MoveWindow(0, 0, 980, 560);
    PumpUntilIdle();
    CBoundView* pPane = Pane();
    ASSERT_NE(pPane, nullptr);
    EXPECT_TRUE(pPane->IsSheet());
    ASSERT_NE(dynamic_cast<CEntrySheet*>(pPane->GetPresenter()), nullptr) << "the setting chose the sheet";
    ASSERT_NE(pPane->m_pComboBar, nullptr) << "the sheet came without its bar of settings";
    EXPECT_TRUE(pPane->m_pComboBar->IsWindowVisible());

    // the user double-clicks the readings: the first pass fills the sheet, no progress shows
    CEntrySheet::s_pfnClockMs = &MillisecondPerReading;
    BOOL bProgressSeen = FALSE;
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->isVisible())
                for (QPushButton* b : top->findChildren<QPushButton*>())
                    if (b->isVisible() && b->text().remove(QLatin1Char('&')) == QStringLiteral("Cancel"))
                        bProgressSeen = TRUE;
    });
    look.start(1);
    const POINT row = TreeRow("Reading");
    ASSERT_GE(row.x, 0);
    platform::test::DoubleClickAt(row);
    PumpUntilIdle();
    look.stop();
    CEntrySheet::s_pfnClockMs = &CEntrySheet::SteadyClockMs;
    auto* pSheet = dynamic_cast<CEntrySheet*>(pPane->GetPresenter());
    ASSERT_NE(pSheet, nullptr);
    EXPECT_EQ(pSheet->m_nTaken, 80) << "the first pass";
    EXPECT_FALSE(bProgressSeen) << "a first pass showed a progress window";
    EXPECT_FALSE(pSheet->GetCellText(2, 1).IsEmpty());
    EXPECT_NE(pPane->GetHeaderText().Find(T("Reading")), -1);
    SaveShot(platform::test::Grab(PrimaryFrame()), "store-pane-sheet-first-pass.png");

    // a stored object picked in the list of names: the sheet shows the one value
    platform::test::ClickAt(NameRow(T("alice")));
    PumpUntilIdle();
    ASSERT_EQ(dynamic_cast<CEntrySheet*>(pPane->GetPresenter()), pSheet);
    EXPECT_EQ(pPane->GetSourceName(), T("alice"));
    EXPECT_EQ(pPane->GetEntryCount(), 1);
    EXPECT_NE(pSheet->m_pSingleValue, nullptr);

    // a stored set of one class: probed by a list of the pane's own, then shown typed in the sheet
    std::unique_ptr<StoreValueRef> staff(g_session->LookupObject(T("Staff of Acme")));
    ASSERT_NE(staff, nullptr);
    const unsigned nStaff = StoreCollection::GetCount(staff->GetKey());
    ASSERT_GT(nStaff, 0u);
    // the class found in common: the user is asked whether to link the source to it (No)
    m_boxes->Answer(CatalogueText(IDS_BOUND_COMMON_TYPE_ASK, T("Staff of Acme"), T("Person")).ToQString(), IDNO);
    const size_t nBoxes = m_boxes->Count();
    platform::test::ClickAt(NameRow(T("Staff of Acme")));
    PumpUntilIdle();
    ASSERT_EQ(dynamic_cast<CEntrySheet*>(pPane->GetPresenter()), pSheet) << "a set of one class left the sheet";
    ASSERT_EQ(m_boxes->Count(), nBoxes + 1);
    EXPECT_EQ(m_boxes->Boxes().back().helpId, 862u);
    EXPECT_FALSE(pPane->GetElementName().IsEmpty()) << "no common class found";
    EXPECT_EQ(UINT(pSheet->m_nTaken), std::min(nStaff, 80u));
    EXPECT_FALSE(pSheet->GetCellText(2, 1).IsEmpty());
    EXPECT_EQ(pPane->GetDlgItem(CBoundView::kProbeId), nullptr) << "the probing list stayed";

    // a source remembered as one only the list shows: the user is told, the pane turns to it
    {
        StoreDictionary dict;
        dict.SetBrowseByPair(T("Catalog"), CatalogueText(IDS_BOUND_PLAIN_MARKER));
        dict.Finish();
    }
    std::unique_ptr<StoreValueRef> catalog(g_session->LookupObject(T("Catalog")));
    ASSERT_NE(catalog, nullptr);
    m_boxes->Answer(QString(), IDOK);
    platform::test::ClickAt(NameRow(T("Catalog")));
    PumpUntilIdle();
    ASSERT_EQ(m_boxes->Count(), nBoxes + 2) << "the user was not told";
    EXPECT_EQ(m_boxes->Boxes().back().helpId, 858u);
    EXPECT_NE(m_boxes->Boxes().back().text.Find(T("Catalog")), -1);
    CEntryListBox* pList = PaneList();
    ASSERT_NE(pList, nullptr) << "the pane stayed with the sheet";
    EXPECT_FALSE(pPane->IsSheet());
    EXPECT_EQ(pPane->m_pComboBar, nullptr);
    EXPECT_EQ(pList->GetEntryCount(), StoreCollection::GetCount(catalog->GetKey()));
    EXPECT_GT(pList->GetCount(), 0);
    CRect rcPane, rcList;
    pPane->GetClientRect(&rcPane);
    pList->GetWindowRect(&rcList);
    EXPECT_GT(rcList.Height(), rcPane.Height() / 2) << "the list is not where the sheet was";
}

TEST_F(EntriesPaneTest, TheListServersViewSwitchesBetweenTheSheetAndTheList)
{
    App().m_bUseSheetControl = 1;
    ASSERT_NE(OpenDemo(), nullptr);
    // the view deletes itself when its window goes
    auto* view = new CBoundView2;
    ASSERT_TRUE(
        view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 500, 400), MainFrame(), 4321, nullptr));
    ASSERT_NE(dynamic_cast<CEntrySheet*>(view->GetPresenter()), nullptr) << "the setting chose the sheet";
    EXPECT_TRUE(view->IsSheet());
    // (switch gives, presenter kind) in turn
    for (int nExpected : {0, 1, 0}) {
        EXPECT_EQ(view->SwitchPresenter(FALSE, nullptr), nExpected);
        EXPECT_EQ(view->IsSheet(), nExpected);
        if (nExpected) {
            EXPECT_NE(dynamic_cast<CEntrySheet*>(view->GetPresenter()), nullptr);
            EXPECT_NE(view->m_pComboBar, nullptr);
        } else {
            EXPECT_NE(dynamic_cast<CEntryListBox*>(view->GetPresenter()), nullptr);
            EXPECT_EQ(view->m_pComboBar, nullptr);
        }
    }
    view->DestroyWindow();
}

TEST_F(EntriesPaneTest, TheForwardersAnswerTheirNeutralValuesWithoutAPresenter)
{
    App().m_bUseSheetControl = 0; // a view of the list
    CBoundView view;
    delete view.m_pPresenter;
    view.m_pPresenter = nullptr;
    CString strOut = T("kept");
    EXPECT_FALSE(view.GetBoundElementName(strOut));
    EXPECT_EQ(strOut, T("kept"));
    EXPECT_EQ(view.GetEntryCount(), 0);
    EXPECT_FALSE(view.CanOpenSelection());
    EXPECT_EQ(view.GetSelectedObject(), nullptr);
    EXPECT_EQ(view.GetFirstEntryObject(), nullptr);
    EXPECT_FALSE(view.HasSeveralEntries());
    EXPECT_FALSE(view.UsesSetting(T("x")));
    StoreValueRef* pContext = reinterpret_cast<StoreValueRef*>(1);
    EXPECT_EQ(view.GetBinding(&pContext), nullptr);
    EXPECT_EQ(pContext, nullptr);
    BOOL bOwned = TRUE;
    CString strType, strName;
    const CString* pElement = &strType;
    EXPECT_EQ(view.GetOpenTarget(&bOwned, &pContext, strType, strName, &pElement), nullptr);
    EXPECT_FALSE(bOwned);
    EXPECT_EQ(pElement, nullptr);
    view.ApplyDisplaySettings();
    view.OnObjectChanged(nullptr, nullptr);
    view.OnSettingStored(T("x"));
    view.OnSettingSaved(T("x"));
    view.OnSettingListChanged(T("x"));
    view.Refresh();
    EXPECT_FALSE(view.IsSheet());
}

} // namespace

// A list in the pane that counts its filtered set while the program is idle: each slice that
// counts more asks for the header strip to be drawn anew, and the header then counts what the
// list has counted, up to the whole filtered set.
TEST_F(EntriesPaneTest, TheHeaderCountsAnewAsAFilteredCountGoesOn)
{
    App().m_bUseSheetControl = 0; // the setting that shows the entries in the list
    ASSERT_NE(OpenDemo(), nullptr);
    PrimaryFrame()->MoveWindow(0, 0, 980, 560);
    PumpUntilIdle();
    CEntryListBox* pList = ShowClass("Reading");
    ASSERT_NE(pList, nullptr);
    CBoundView* pPane = Pane();
    ASSERT_NE(pPane, nullptr);
    const long long nSlice = CEntryListBox::s_nCountSlice;
    CEntryListBox::s_nCountSlice = 8;
    struct Restore {
        long long n;
        ~Restore() { CEntryListBox::s_nCountSlice = n; }
    } restore{nSlice};
    // the readings whose status is 0: all but a few
    StoreValueRef* pAll = Kept(g_session->QueryObjects(T(""), T("Reading")));
    ASSERT_NE(pAll, nullptr);
    UINT nKept = 0;
    {
        StoreAccessScope scope(kAccessReadWrite);
        const UINT n = StoreCollection::GetCount(pAll->GetKey());
        std::unique_ptr<StoreCollectionCursor> c(StoreCollectionCursor::Open(pAll->GetKey(), 0));
        for (StoreKey k = FirstCursorEntry(c.get()); k; k = NextCursorEntry(c.get())) {
            double status = -1;
            ASSERT_TRUE(g_session->GetObjectAccess().ReadEntryNumber(k, T("Reading"), T("status"), CString(), CString(),
                                                                     status));
            nKept += status == 0 ? 1 : 0;
        }
        scope.Complete();
        ASSERT_LT(nKept, n);
    }
    pList->Reset();
    pList->SetFilter(T("status = 0"));
    pList->OpenTyped(pAll, FALSE, T("Reading"), T("Reading"), nullptr);
    ASSERT_TRUE(pList->m_bCounting) << "counted whole at once";
    pPane->Invalidate(FALSE);
    PumpUntilIdle(); // drawn; the timer's slices wait for the clock
    CRect rcDirty;
    auto Counted = [](UINT n) {
        CString str;
        str.Format(u" %u ", n);
        return str;
    };
    // each slice of the count (as the timer runs it) asks for the header anew
    int nSlices = 0;
    while (pList->m_bCounting && nSlices < 3) {
        ASSERT_FALSE(pPane->GetUpdateRect(&rcDirty)) << "the pane was not drawn";
        const UINT nBefore = pList->GetEntryCount();
        pList->CountSlice();
        if (pList->GetEntryCount() == nBefore)
            continue;
        ++nSlices;
        ASSERT_TRUE(pPane->GetUpdateRect(&rcDirty)) << "the header keeps the count of the way";
        EXPECT_LE(rcDirty.top, 0);
        EXPECT_GE(rcDirty.bottom, int(CBoundView::kHeaderHeight));
        EXPECT_NE(pPane->GetHeaderText().Find(Counted(pList->GetEntryCount())), -1) << pPane->GetHeaderText().ToUtf8();
        PumpUntilIdle();
    }
    ASSERT_EQ(nSlices, 3);
    // the count's end asks for it too, with the whole filtered set
    while (pList->m_bCounting)
        pList->CountSlice();
    EXPECT_TRUE(pPane->GetUpdateRect(&rcDirty));
    EXPECT_EQ(pList->GetEntryCount(), nKept);
    EXPECT_NE(pPane->GetHeaderText().Find(Counted(nKept)), -1) << pPane->GetHeaderText().ToUtf8();
    PumpUntilIdle();
}

// The class boxes of the diagram as the user meets them: a click picks a box and leaves the
// entries pane as it was; a double click shows the box's objects in the pane; a click on another
// box then picks that one alone and the pane keeps the objects it shows.
TEST_F(EntriesPaneTest, AClickPicksAClassBoxAndADoubleClickShowsItsObjects)
{
    App().m_bUseSheetControl = 0;    // the setting that shows the entries in the list
    ASSERT_NE(OpenTiny(3), nullptr); // the member boxes
    PrimaryFrame()->MoveWindow(0, 0, 1200, 760);
    PumpUntilIdle();
    CStoreView* pView = PrimaryFrame()->GetStoreViewPane();
    CDiagramContent* pModel = Primary()->GetContent();
    ASSERT_NE(pView, nullptr);
    ASSERT_NE(pModel, nullptr);
    CBoundView* pPane = Pane();
    ASSERT_NE(pPane, nullptr);
    // the screen point inside a box's title, with the box scrolled into the view
    auto boxPoint = [&](const char* name) {
        CDiagramShape* pBox = pModel->FindNodeByName(T(name));
        if (!pBox)
            return POINT{-1, -1};
        CPoint pos;
        CSize size;
        pBox->GetPosition(&pos);
        pBox->GetSize(&size);
        const CPoint logical(pos.x + std::min<int>(size.cx / 2, 20), pos.y + std::min<int>(size.cy / 2, 6));
        if (pModel->HitTest(logical) != pBox)
            return POINT{-1, -1};
        pView->ScrollToPosition(CPoint(std::max<int>(0, pos.x * pView->m_nZoom / 100 - 40),
                                       std::max<int>(0, pos.y * pView->m_nZoom / 100 - 40)));
        PumpUntilIdle();
        CClientDC dc(pView);
        pView->OnPrepareDC(&dc);
        CPoint device = logical;
        dc.LPtoDP(&device, 1);
        return ScreenOf(pView, POINT{device.x, device.y});
    };
    const POINT item = boxPoint("Item");
    ASSERT_GE(item.x, 0) << "no box of the class Item where the diagram shows it";
    platform::test::ClickAt(item);
    PumpUntilIdle();
    CDiagramShape* pItem = pModel->FindNodeByName(T("Item"));
    EXPECT_TRUE(pItem->m_bPicked) << "the click picked nothing";
    EXPECT_TRUE(pPane->GetElementName().IsEmpty()) << "a click bound the pane";
    EXPECT_TRUE(pPane->GetHeaderText().IsEmpty());

    platform::test::DoubleClickAt(boxPoint("Item"));
    PumpUntilIdle();
    EXPECT_EQ(pPane->GetElementName(), T("Item"));
    CEntryListBox* pList = PaneList();
    ASSERT_NE(pList, nullptr);
    std::unique_ptr<StoreValueRef> all(g_session->QueryObjects(T(""), T("Item")));
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(UINT(pPane->GetEntryCount()), StoreCollection::GetCount(all->GetKey()));
    ASSERT_GT(pList->GetCount(), 0);
    EXPECT_EQ(pList->GetItem(0)->m_pValue->GetKey(), StoreCollection::GetAt(all->GetKey(), 0));
    EXPECT_NE(pPane->GetHeaderText().Find(T("Item")), -1);

    const POINT memo = boxPoint("Memo");
    ASSERT_GE(memo.x, 0) << "no box of the class Memo where the diagram shows it";
    platform::test::ClickAt(memo);
    PumpUntilIdle();
    EXPECT_TRUE(pModel->FindNodeByName(T("Memo"))->m_bPicked);
    EXPECT_FALSE(pItem->m_bPicked) << "a plain click keeps the other picks";
    EXPECT_EQ(pPane->GetElementName(), T("Item")) << "a click changed what the pane shows";
    EXPECT_EQ(PaneList(), pList);
    SaveShot(platform::test::Grab(MainFrame()), "store-window-boxes-picked.png");
}
