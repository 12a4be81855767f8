// The object document's own roads, driven through the program's main frame on a private copy of
// the demo store: a stored name with a definition shows the narrowed collection through a working
// copy that goes when the document closes; the entry frame's bar switches between the narrowed and
// the whole collection, edits the condition as text and stores the shown collection under a name
// (new name, existing name with Yes and No, Cancel, a read-only store).
#include <tests/fixtures/StoreDocFixture.h>

#include <tests/fixtures/FixtureStores.h>
#include <tests/fixtures/MenuClicks.h>

#include <app/MainFrame.h>
#include <app/StoreApp.h>
#include <documents/ObjectDoc.h>
#include <documents/SplitChildFrame.h>
#include <documents/StoreDoc.h>
#include <documents/StoreView.h>
#include <diagrams/framework/DiagramContent.h>
#include <documents/BoundView.h>
#include <res/IdsSchema.h>
#include <res/IdsStoreDoc.h>
#include <schema/ItemPropertyPage.h>
#include <entrylists/EntryListBox.h>
#include <entrylists/EntrySheet.h>
#include <entrylists/GridCellEditors.h>
#include <entrylists/StoreItemTree.h>
#include <entrylists/ValueTip.h>
#include <controls/GridCtrl.h>
#include <res/IdsAppDialogs.h>
#include <res/IdsEntryList.h>
#include <res/IdsRegistries.h>
#include <res/Text.h>
#include <store/SessionConnection.h>

#include <engine/Engine.h>

#include <platform/test/DialogDriver.h>
#include <platform/wnd/TimerClock.h>

#include <QDir>
#include <QImage>
#include <QMainWindow>
#include <QMenuBar>
#include <QApplication>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// The entry frame's bar (in the catalogue).
extern const UINT g_entryFrameButtons[13];

namespace {

using platform::test::PumpUntilIdle;

CString T(const char* s)
{
    return CString::FromUtf8(s);
}

constexpr UINT kPickNameDlg = 169;
constexpr UINT kTextEditDlg = 171;
constexpr UINT kPickObjectDlg = 320;

class ObjectDocTest : public StoreDocFixture {
protected:
    void SetUp() override
    {
        StoreDocFixture::SetUp();
        const char* base = std::getenv("TMPDIR");
        m_dir = std::string(base && *base ? base : "/tmp") + "/objectdoc-XXXXXX";
        ASSERT_NE(mkdtemp(m_dir.data()), nullptr);
        m_store = m_dir + "/demo.store";
        std::filesystem::copy_file(FixtureStores::Get().Demo(), m_store);
        App().m_bUseSheetControl = 0; // the setting that shows object documents in the list
    }
    void TearDown() override
    {
        StoreDocFixture::TearDown();
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }
    // The private store as the primary document, with a stored query over the people that
    // names the text-form definition of the Berliners.
    CStoreDoc* OpenStore()
    {
        CStoreDoc* pDoc = OpenPrimary(m_store);
        if (!pDoc)
            return nullptr;
        g_session->WriteNamedEntry(T("Berlin people"), 2, 0, 0, T("Dictionary"), T("Person"), T("Berliners"));
        PrimaryFrame()->MoveWindow(0, 0, 700, 500);
        PumpUntilIdle();
        return pDoc;
    }
    std::vector<CEntryChildFrame*> EntryFrames()
    {
        std::vector<CEntryChildFrame*> out;
        App().m_entryFrames.Walk([&](CEntryChildFrame* p) { out.push_back(p); });
        return out;
    }
    // Store > Open Object..., the name typed into the dialog: the one entry frame it opens.
    // fnMore adds the scripts of the dialogs the opening runs, and pRuns receives every run.
    CEntryChildFrame* OpenByName(const char* name,
                                 const std::function<void(platform::test::DialogDriver&)>& fnMore = nullptr,
                                 std::vector<UINT>* pRuns = nullptr)
    {
        platform::test::DialogDriver driver;
        driver.OnModal(IDD_OPEN_OBJECT, [&](CWnd* d) {
            d->SetDlgItemText(1152, T(name));
            d->SendMessage(WM_COMMAND, IDOK);
        });
        if (fnMore)
            fnMore(driver);
        struct Runs {
            platform::test::DialogDriver& driver;
            std::vector<UINT>* pOut;
            ~Runs()
            {
                if (pOut)
                    *pOut = driver.Runs();
            }
        } runs{driver, pRuns};
        QMenu* menu = menuclicks::Open(MainFrame()->GetMainWindowWidget()->menuBar(), QStringLiteral("&Store"));
        if (!menu)
            return nullptr;
        menuclicks::Choose(menu, ID_OBJECT_OPEN_BY_NAME, QStringLiteral("&Store"));
        PumpUntilIdle();
        std::vector<CEntryChildFrame*> frames = EntryFrames();
        EXPECT_EQ(frames.size(), 1u) << name << " opened no entry view";
        if (frames.size() != 1)
            return nullptr;
        frames[0]->MoveWindow(0, 0, 560, 420);
        PumpUntilIdle();
        return frames[0];
    }
    static CEntryListBox* ListOf(CEntryChildFrame* pFrame)
    {
        CObjectDoc* pDoc = pFrame ? pFrame->GetObjectDoc() : nullptr;
        return pDoc && pDoc->GetEntryView() ? dynamic_cast<CEntryListBox*>(pDoc->GetEntryView()->GetPresenter())
                                            : nullptr;
    }
    // A click on the frame bar's button of the command, where the bar shows it.
    static void ClickButton(CEntryChildFrame* pFrame, UINT nID)
    {
        CToolBar& bar = pFrame->m_wndToolBar;
        const int i = bar.CommandToIndex(nID);
        ASSERT_GE(i, 0) << "no button " << nID;
        CRect rc;
        bar.GetItemRect(i, &rc);
        POINT pt{rc.left + rc.Width() / 2, rc.top + rc.Height() / 2};
        ::ClientToScreen(bar.GetSafeHwnd(), &pt);
        platform::test::ClickAt(pt);
        PumpUntilIdle();
    }
    // The button's state as the bar shows it after the frame's idle update.
    static BOOL ButtonEnabled(CEntryChildFrame* pFrame, UINT nID)
    {
        pFrame->m_wndToolBar.OnUpdateCmdUI(pFrame, TRUE);
        PumpUntilIdle();
        const int i = pFrame->m_wndToolBar.CommandToIndex(nID);
        return i >= 0 && !(pFrame->m_wndToolBar.GetButtonStyle(i) & TBBS_DISABLED);
    }
    // The size of the collection a definition narrows the class's objects to, as the engine
    // gives it.
    static unsigned NarrowedCount(const char* cls, const char* definition)
    {
        std::unique_ptr<StoreValueRef> all(g_session->QueryObjects(T(""), T(cls)));
        if (!all)
            return 0;
        const StoreDefinitionRecord* pDef = g_session->GetDefinition(CString(), T(definition));
        if (!pDef)
            return 0;
        auto* pNarrowed = new StoreValueRef(
            g_session->ApplyDefinition(CString(), T(definition), pDef, all.get(), nullptr, nullptr, nullptr));
        const unsigned n = StoreCollection::GetCount(pNarrowed->GetKey());
        g_session->SetFlag(pNarrowed, 1);
        return n;
    }
    static unsigned ClassCount(const char* cls)
    {
        std::unique_ptr<StoreValueRef> all(g_session->QueryObjects(T(""), T(cls)));
        return all ? StoreCollection::GetCount(all->GetKey()) : 0;
    }
    static BOOL DictionaryKnows(const CString& strDefinition)
    {
        StoreDictionary dict;
        CString strText;
        const BOOL b = dict.FindBrowseByPairF(strDefinition, strText);
        dict.Finish();
        return b;
    }
    // The count of entries a stored name holds (its value's collection view); -1 for no name.
    static int EntriesUnder(const char* name)
    {
        StoreDictionary dict;
        CString strName = T(name);
        StoreHandle value = static_cast<StoreHandle>(kNotSetHandle), type = static_cast<StoreHandle>(kNotSetHandle);
        if (!dict.NextNamedEntry(strName, value, type))
            return -1;
        return int(StoreCollection::GetCount(StoreKey(value)));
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

    std::string m_dir;
    std::string m_store;
};

TEST_F(ObjectDocTest, ANameWithADefinitionShowsTheNarrowedCollectionThroughAWorkingCopyOfItsOwn)
{
    ASSERT_NE(OpenStore(), nullptr);
    const unsigned nPeople = ClassCount("Person");
    const unsigned nBerliners = NarrowedCount("Person", "Berliners");
    ASSERT_GT(nBerliners, 0u);
    ASSERT_LT(nBerliners, nPeople);

    CEntryChildFrame* pFrame = OpenByName("Berlin people");
    ASSERT_NE(pFrame, nullptr);
    CObjectDoc* pDoc = pFrame->GetObjectDoc();
    ASSERT_NE(pDoc, nullptr);
    EXPECT_EQ(pDoc->m_strPrevDefinition, T("Berliners"));
    const CString strCopy = pDoc->m_strDefinition;
    EXPECT_FALSE(strCopy.IsEmpty());
    EXPECT_NE(strCopy, T("Berliners")) << "the document narrows through the stored definition itself";
    EXPECT_TRUE(DictionaryKnows(strCopy));
    EXPECT_TRUE(pDoc->m_bUseDefinition);
    CEntryListBox* pList = ListOf(pFrame);
    ASSERT_NE(pList, nullptr);
    EXPECT_EQ(pList->GetEntryCount(), nBerliners);
    EXPECT_NE(pDoc->GetTitle().Find(T("Berlin people")), -1);
    EXPECT_NE(pDoc->GetTitle().Find(T("narrowed")), -1) << pDoc->GetTitle().ToUtf8();
    SaveShot(platform::test::Grab(pFrame), "object-document-narrowed.png");

    // the bar's narrow button shows the whole query, and again the narrowed collection
    ASSERT_TRUE(ButtonEnabled(pFrame, ID_OBJECTDOC_USE_DEFINITION));
    ClickButton(pFrame, ID_OBJECTDOC_USE_DEFINITION);
    EXPECT_FALSE(pDoc->m_bUseDefinition);
    pList = ListOf(pFrame);
    ASSERT_NE(pList, nullptr);
    EXPECT_EQ(pList->GetEntryCount(), nPeople);
    EXPECT_EQ(pDoc->GetTitle().Find(T("narrowed")), -1);
    ClickButton(pFrame, ID_OBJECTDOC_USE_DEFINITION);
    pList = ListOf(pFrame);
    ASSERT_NE(pList, nullptr);
    EXPECT_EQ(pList->GetEntryCount(), nBerliners);

    // closing asks nothing and takes the working copy out of the dictionary; the stored one stays
    const unsigned nQueries = engine::QueryCollections::LiveCount(g_session->GetDb());
    const size_t nBoxes = m_boxes->Count();
    pFrame->SendMessage(WM_CLOSE);
    PumpUntilIdle();
    EXPECT_EQ(m_boxes->Count(), nBoxes);
    EXPECT_TRUE(EntryFrames().empty());
    EXPECT_FALSE(DictionaryKnows(strCopy)) << "the working copy piles up in the dictionary";
    EXPECT_TRUE(DictionaryKnows(T("Berliners")));
    EXPECT_EQ(engine::QueryCollections::LiveCount(g_session->GetDb()), nQueries - 2)
        << "the query and its narrowed collection went back";
}

// The entry view's first update as the setting asks: with the sheet setting on, the view shows
// the sheet and the document knows its view; the bar's switch gives the list and back the sheet,
// each over the same narrowed collection.
TEST_F(ObjectDocTest, TheEntryViewStartsWithTheSheetWhenTheSettingAsksAndSwitchesAtTheBar)
{
    ASSERT_NE(OpenStore(), nullptr);
    App().m_bUseSheetControl = 1;
    const unsigned nBerliners = NarrowedCount("Person", "Berliners");
    CEntryChildFrame* pFrame = OpenByName("Berlin people");
    ASSERT_NE(pFrame, nullptr);
    CObjectDoc* pDoc = pFrame->GetObjectDoc();
    ASSERT_NE(pDoc, nullptr);
    CEntryView* pView = pDoc->GetEntryView();
    ASSERT_NE(pView, nullptr) << "the document does not know its view";
    auto* pSheet = dynamic_cast<CEntrySheet*>(pView->GetPresenter());
    ASSERT_NE(pSheet, nullptr) << "the setting asked for the sheet";
    EXPECT_TRUE(pView->m_bSheet);
    EXPECT_EQ(pSheet->GetEntryCount(), nBerliners);
    SaveShot(platform::test::Grab(pFrame), "object-document-sheet.png");

    ClickButton(pFrame, ID_OBJECTDOC_SWITCH_PRESENTER);
    EXPECT_EQ(pDoc->GetEntryView(), pView);
    EXPECT_FALSE(pView->m_bSheet);
    CEntryListBox* pList = ListOf(pFrame);
    ASSERT_NE(pList, nullptr) << "the switch gave no list";
    EXPECT_EQ(pList->GetEntryCount(), nBerliners);
    EXPECT_GT(pList->GetCount(), 0);

    ClickButton(pFrame, ID_OBJECTDOC_SWITCH_PRESENTER);
    EXPECT_TRUE(pView->m_bSheet);
    ASSERT_NE(dynamic_cast<CEntrySheet*>(pView->GetPresenter()), nullptr);
    EXPECT_EQ(pView->GetPresenter()->GetEntryCount(), nBerliners);
    pFrame->SendMessage(WM_CLOSE);
    PumpUntilIdle();
}

TEST_F(ObjectDocTest, ADefinitionWhoseValuesAreNotGivenShowsTheWholeQuery)
{
    // the values of a definition's named values are asked for before it narrows; Cancel in
    // their dialog leaves the document showing the base collection
    ASSERT_NE(OpenStore(), nullptr);
    std::vector<UINT> runs;
    CEntryChildFrame* pFrame = OpenByName(
        "Well paid",
        [](platform::test::DialogDriver& driver) {
            driver.OnModal(IDD_ATTR_GRID, [](CWnd* d) { d->SendMessage(WM_COMMAND, IDCANCEL); });
        },
        &runs);
    EXPECT_EQ(std::count(runs.begin(), runs.end(), UINT(IDD_ATTR_GRID)), 1) << "the named values were not asked for";
    ASSERT_NE(pFrame, nullptr);
    CObjectDoc* pDoc = pFrame->GetObjectDoc();
    ASSERT_NE(pDoc, nullptr);
    EXPECT_EQ(pDoc->m_strPrevDefinition, T("HighEarners"));
    EXPECT_EQ(pDoc->GetShownObject(), pDoc->m_pBaseObject);
    CEntryListBox* pList = ListOf(pFrame);
    ASSERT_NE(pList, nullptr);
    EXPECT_EQ(pList->GetEntryCount(), ClassCount("Employee"));
    pFrame->SendMessage(WM_CLOSE);
    PumpUntilIdle();
}

TEST_F(ObjectDocTest, TheNamedValuesAreGivenInTheirGridAndNarrowTheQuery)
{
    ASSERT_NE(OpenStore(), nullptr);
    // the departments the choices offer, and the one the user picks
    CString strPicked;
    CStringList labels, choices;
    unsigned nExpected = 0;
    auto script = [&](CWnd* d) {
        auto* pGrid = static_cast<CGridCtrl*>(d->GetDlgItem(1642));
        ASSERT_NE(pGrid, nullptr);
        auto cell = [&](short r, short c) {
            pGrid->SetRow(r);
            pGrid->SetCol(c);
            return pGrid->GetText();
        };
        // one row per named value under the heading: the text values first, then the numbers
        ASSERT_EQ(pGrid->GetProperty8Short(), 3);
        labels.AddTail(cell(1, 0));
        labels.AddTail(cell(2, 0));
        // the user clicks a value cell and acts in the editor that opens over it
        auto edit = [&](short r, std::function<void(CWnd*)> fn) {
            QTimer::singleShot(0, [&, fn] {
                CWnd* pEditor = pGrid->GetDlgItem(CGridCellEditors::kEditorId);
                ASSERT_NE(pEditor, nullptr) << "no editor over row " << r;
                fn(pEditor);
            });
            const CRect rc = CGridCellEditors::PlaceEditor(*pGrid, 1, r, 0);
            POINT pt{rc.left + rc.Width() / 2, rc.top + rc.Height() / 2};
            ::ClientToScreen(pGrid->GetSafeHwnd(), &pt);
            platform::test::ClickAt(pt);
            PumpUntilIdle();
        };
        // the department: a drop-down of the departments the employees work in
        edit(1, [&](CWnd* pEditor) {
            auto* pCombo = static_cast<CComboBox*>(pEditor);
            for (int i = 0; i < pCombo->GetCount(); ++i) {
                CString s;
                pCombo->GetLBText(i, s);
                choices.AddTail(s);
            }
            if (pCombo->GetCount() == 0)
                return (void)platform::test::Key(pEditor->GetSafeHwnd(), VK_ESCAPE);
            pCombo->ShowDropDown(FALSE);
            pCombo->SetCurSel(0);
            pCombo->GetLBText(0, strPicked);
            platform::test::Key(pEditor->GetSafeHwnd(), VK_RETURN);
        });
        // the minimum salary: a plain edit, typed
        edit(2, [&](CWnd* pEditor) {
            platform::test::Type(pEditor->GetSafeHwnd(), QStringLiteral("50000"));
            platform::test::Key(pEditor->GetSafeHwnd(), VK_RETURN);
        });
        EXPECT_EQ(cell(1, 1), strPicked);
        EXPECT_EQ(cell(2, 1), T("50000"));
        // what the engine counts for these values, walking the employees through a filter
        {
            StoreAccessScope scope(kAccessReadWrite);
            std::unique_ptr<StoreValueRef> all(g_session->QueryObjects(T(""), T("Employee")));
            std::unique_ptr<StoreCollection> filter(StoreCollection::MakeFilter(
                T("Employee"), T("salary > 50000 and department.name like '") + strPicked + T("'")));
            std::unique_ptr<StoreCollectionCursor> c(StoreCollectionCursor::OpenFiltered(all->GetKey(), filter.get()));
            for (StoreKey k = FirstCursorEntry(c.get()); k; k = NextCursorEntry(c.get()))
                ++nExpected;
            scope.Complete();
        }
        CRect rcOk;
        d->GetDlgItem(IDOK)->GetWindowRect(&rcOk);
        platform::test::ClickAt(POINT{rcOk.CenterPoint().x, rcOk.CenterPoint().y});
    };
    std::vector<UINT> runs;
    CEntryChildFrame* pFrame = OpenByName(
        "Well paid", [&](platform::test::DialogDriver& driver) { driver.OnModal(IDD_ATTR_GRID, script); }, &runs);
    ASSERT_EQ(std::count(runs.begin(), runs.end(), UINT(IDD_ATTR_GRID)), 1) << "the named values were not asked for";
    ASSERT_NE(pFrame, nullptr);
    EXPECT_EQ(labels.GetCount(), 2);
    EXPECT_TRUE(labels.Find(T("Minimum salary")) != nullptr) << "the label of the number value";
    ASSERT_FALSE(choices.IsEmpty()) << "the department offers no choices";
    ASSERT_FALSE(strPicked.IsEmpty());
    CObjectDoc* pDoc = pFrame->GetObjectDoc();
    ASSERT_NE(pDoc, nullptr);
    EXPECT_NE(pDoc->GetShownObject(), pDoc->m_pBaseObject) << "the query was not narrowed";
    CEntryListBox* pList = ListOf(pFrame);
    ASSERT_NE(pList, nullptr);
    EXPECT_EQ(pList->GetEntryCount(), nExpected);
    EXPECT_LT(nExpected, ClassCount("Employee")) << "the values chosen narrow nothing";

    // applied again: the cells start with the values given last time; OK keeps the new ones for
    // the next time, Cancel keeps nothing
    auto again = [&](const char* salaryShown, const char* salaryTyped, UINT nEnd) {
        platform::test::DialogDriver driver;
        CString strDepartment, strSalary;
        driver.OnModal(IDD_ATTR_GRID, [&](CWnd* d) {
            auto* pGrid = static_cast<CGridCtrl*>(d->GetDlgItem(1642));
            ASSERT_NE(pGrid, nullptr);
            pGrid->SetRow(1);
            pGrid->SetCol(1);
            strDepartment = pGrid->GetText();
            pGrid->SetRow(2);
            strSalary = pGrid->GetText();
            QTimer::singleShot(0, [&] {
                CWnd* pEditor = pGrid->GetDlgItem(CGridCellEditors::kEditorId);
                ASSERT_NE(pEditor, nullptr);
                platform::test::Key(pEditor->GetSafeHwnd(), 'A', MK_CONTROL);
                platform::test::Type(pEditor->GetSafeHwnd(), QString::fromLatin1(salaryTyped));
                platform::test::Key(pEditor->GetSafeHwnd(), VK_RETURN);
            });
            const CRect rc = CGridCellEditors::PlaceEditor(*pGrid, 1, 2, 0);
            POINT pt{rc.left + rc.Width() / 2, rc.top + rc.Height() / 2};
            ::ClientToScreen(pGrid->GetSafeHwnd(), &pt);
            platform::test::ClickAt(pt);
            PumpUntilIdle();
            CRect rcButton;
            d->GetDlgItem(int(nEnd))->GetWindowRect(&rcButton);
            platform::test::ClickAt(POINT{rcButton.CenterPoint().x, rcButton.CenterPoint().y});
        });
        ClickButton(pFrame, ID_OBJECTDOC_REAPPLY);
        EXPECT_EQ(driver.Runs().size(), 1u);
        EXPECT_EQ(strDepartment, strPicked);
        EXPECT_EQ(strSalary, T(salaryShown));
    };
    {
        SCOPED_TRACE("OK with a new value");
        again("50000", "60000", IDOK);
    }
    {
        SCOPED_TRACE("Cancel");
        again("60000", "1", IDCANCEL);
    }
    {
        SCOPED_TRACE("after Cancel");
        again("60000", "1", IDCANCEL);
    }
    pFrame->SendMessage(WM_CLOSE);
    PumpUntilIdle();
}

TEST_F(ObjectDocTest, TheConditionIsEditedAsTextAndWrittenOnlyAfterOK)
{
    ASSERT_NE(OpenStore(), nullptr);
    CEntryChildFrame* pFrame = OpenByName("AllPeople");
    ASSERT_NE(pFrame, nullptr);
    CObjectDoc* pDoc = pFrame->GetObjectDoc();
    ASSERT_NE(pDoc, nullptr);
    ASSERT_TRUE(pDoc->m_strDefinition.IsEmpty());
    EXPECT_FALSE(ButtonEnabled(pFrame, ID_OBJECTDOC_USE_DEFINITION)) << "no definition to toggle";
    const unsigned nPeople = ClassCount("Person");

    // Cancel: no definition comes to exist
    {
        platform::test::DialogDriver driver;
        driver.OnModal(kTextEditDlg, [](CWnd* d) {
            d->SetDlgItemText(1035, T("home.city = 'Paris'"));
            d->SendMessage(WM_COMMAND, IDCANCEL);
        });
        ClickButton(pFrame, ID_OBJECTDOC_EDIT_CONDITION);
        EXPECT_EQ(driver.Runs().size(), 1u);
    }
    EXPECT_TRUE(pDoc->m_strDefinition.IsEmpty());
    EXPECT_EQ(ListOf(pFrame)->GetEntryCount(), nPeople);

    // a condition that does not parse: the reason, nothing narrowed
    {
        platform::test::MessageBoxScript boxes;
        boxes.Answer(QString(), IDOK);
        platform::test::DialogDriver driver;
        driver.OnModal(kTextEditDlg, [](CWnd* d) {
            d->SetDlgItemText(1035, T("home.city = = ("));
            d->SendMessage(WM_COMMAND, IDOK);
        });
        ClickButton(pFrame, ID_OBJECTDOC_EDIT_CONDITION);
        ASSERT_EQ(boxes.Count(), 1u);
        EXPECT_NE(boxes.Boxes()[0].text.Find(T("condition")), -1) << boxes.Boxes()[0].text.ToUtf8();
    }
    EXPECT_TRUE(pDoc->m_strDefinition.IsEmpty());
    EXPECT_EQ(ListOf(pFrame)->GetEntryCount(), nPeople);

    // OK: a working copy with that condition narrows the list
    {
        platform::test::DialogDriver driver;
        driver.OnModal(kTextEditDlg, [](CWnd* d) {
            d->SetDlgItemText(1035, T("home.city = 'Berlin'"));
            d->SendMessage(WM_COMMAND, IDOK);
        });
        ClickButton(pFrame, ID_OBJECTDOC_EDIT_CONDITION);
    }
    ASSERT_FALSE(pDoc->m_strDefinition.IsEmpty());
    const CString strCopy = pDoc->m_strDefinition;
    EXPECT_TRUE(pDoc->m_bUseDefinition);
    EXPECT_EQ(ListOf(pFrame)->GetEntryCount(), NarrowedCount("Person", "Berliners"));
    EXPECT_TRUE(ButtonEnabled(pFrame, ID_OBJECTDOC_REAPPLY));
    pFrame->SendMessage(WM_CLOSE);
    PumpUntilIdle();
    EXPECT_FALSE(DictionaryKnows(strCopy));
}

TEST_F(ObjectDocTest, TheShownCollectionIsStoredUnderANameOnlyAfterTheLastYes)
{
    ASSERT_NE(OpenStore(), nullptr);
    const unsigned nBerliners = NarrowedCount("Person", "Berliners");
    CEntryChildFrame* pFrame = OpenByName("Berlin people");
    ASSERT_NE(pFrame, nullptr);
    ASSERT_TRUE(ButtonEnabled(pFrame, ID_OBJECTDOC_STORE_SHOWN));
    const int nAlice = EntriesUnder("alice");
    ASSERT_EQ(nAlice, 1);
    auto typeName = [](const char* text) {
        return [text](CWnd* d) {
            d->SetDlgItemText(1177, T(text));
            d->SendMessage(WM_COMMAND, IDOK);
        };
    };
    auto cancel = [](CWnd* d) { d->SendMessage(WM_COMMAND, IDCANCEL); };

    // (name typed, answer to the replace question, answer to the last question, then the name
    // dialog once more or not, what the name holds afterwards)
    struct Case {
        const char* what;
        const char* name;
        int replace; // 0: not asked
        int confirm; // 0: not asked
        bool again;  // the name dialog comes back
        int entries; // under the name afterwards
    };
    const Case cases[] = {
        {"Cancel in the name dialog", nullptr, 0, 0, false, -1},
        {"an existing name, Cancel", "alice", IDCANCEL, 0, false, 1},
        {"an existing name, No: the name dialog again", "alice", IDNO, 0, true, 1},
        {"an existing name, Yes, then No at the end", "alice", IDYES, IDNO, false, 1},
        {"a new name, No at the end", "Berlin snapshot", 0, IDNO, false, -1},
        {"a new name, Yes", "Berlin snapshot", 0, IDYES, false, int(nBerliners)},
        {"an existing name, Yes and Yes", "alice", IDYES, IDYES, false, int(nBerliners)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        platform::test::MessageBoxScript boxes;
        if (c.replace)
            boxes.Answer(QStringLiteral("exists already"), c.replace);
        if (c.confirm)
            boxes.Answer(QStringLiteral("Store the shown entries"), c.confirm);
        platform::test::DialogDriver driver;
        if (c.name)
            driver.OnModal(kPickNameDlg, typeName(c.name));
        else
            driver.OnModal(kPickNameDlg, cancel);
        if (c.again)
            driver.OnModal(kPickNameDlg, cancel);
        ClickButton(pFrame, ID_OBJECTDOC_STORE_SHOWN);
        EXPECT_EQ(driver.Runs().size(), c.again ? 2u : 1u);
        EXPECT_TRUE(driver.Unscripted().empty());
        EXPECT_EQ(boxes.Count(), size_t(c.replace ? 1 : 0) + size_t(c.confirm ? 1 : 0));
        EXPECT_EQ(EntriesUnder(c.name ? c.name : "Berlin snapshot"), c.entries);
    }
    // the stored names are in the store list; the working copy stays with what was stored
    CObjectDoc* pDoc = pFrame->GetObjectDoc();
    ASSERT_NE(pDoc, nullptr);
    const CString strCopy = pDoc->m_strDefinition;
    pFrame->SendMessage(WM_CLOSE);
    PumpUntilIdle();
    EXPECT_TRUE(DictionaryKnows(strCopy));
    EXPECT_EQ(EntriesUnder("Berlin snapshot"), int(nBerliners));
}

TEST_F(ObjectDocTest, AReadOnlyStoreOffersNoStoringAndRefusesItWhenAskedAnyway)
{
    ASSERT_NE(OpenPrimary(m_store + kQualifierMarker + kQualifierReadOnly), nullptr);
    ASSERT_TRUE(g_session->IsReadOnly());
    PrimaryFrame()->MoveWindow(0, 0, 700, 500);
    PumpUntilIdle();
    CEntryChildFrame* pFrame = OpenByName("AllPeople");
    ASSERT_NE(pFrame, nullptr);
    EXPECT_FALSE(ButtonEnabled(pFrame, ID_OBJECTDOC_STORE_SHOWN));

    // the command reached all the same: the store refuses, the reason is shown, nothing is stored
    platform::test::MessageBoxScript boxes;
    boxes.Answer(QStringLiteral("Store the shown entries"), IDYES);
    boxes.Answer(QStringLiteral("could not be stored"), IDOK);
    platform::test::DialogDriver driver;
    driver.OnModal(kPickNameDlg, [](CWnd* d) {
        d->SetDlgItemText(1177, T("People copy"));
        d->SendMessage(WM_COMMAND, IDOK);
    });
    driver.OnModal(kPickNameDlg, [](CWnd* d) { d->SendMessage(WM_COMMAND, IDCANCEL); });
    // (a disabled command does not run from a window message: the document is asked itself)
    pFrame->GetObjectDoc()->OnCmdMsg(ID_OBJECTDOC_STORE_SHOWN, CN_COMMAND, nullptr, nullptr);
    PumpUntilIdle();
    ASSERT_EQ(boxes.Count(), 2u);
    EXPECT_NE(boxes.Boxes()[1].text.Find(T("People copy")), -1) << boxes.Boxes()[1].text.ToUtf8();
    EXPECT_EQ(driver.Runs().size(), 2u) << "after the refusal the name dialog comes back";
    EXPECT_EQ(EntriesUnder("People copy"), -1);
    pFrame->SendMessage(WM_CLOSE);
    PumpUntilIdle();
}

TEST_F(ObjectDocTest, AChosenMemberFiltersTheListWhoseEndsAndPagesStayExact)
{
    ASSERT_NE(OpenStore(), nullptr);
    CEntryChildFrame* pFrame = OpenByName("AllPeople");
    ASSERT_NE(pFrame, nullptr);
    CObjectDoc* pDoc = pFrame->GetObjectDoc();
    ASSERT_NE(pDoc, nullptr);
    // the people the filter lets through, in list order, as a plain walk gives them
    std::unique_ptr<StoreCollection> filter(StoreCollection::MakeFilter(T("Person"), T("exists(employer)")));
    std::vector<StoreKey> kept;
    {
        std::unique_ptr<StoreCollectionCursor> walk(
            StoreCollectionCursor::OpenFiltered(pDoc->GetShownObject()->GetKey(), filter.get()));
        for (StoreKey k = FirstCursorEntry(walk.get()); k; k = NextCursorEntry(walk.get()))
            kept.push_back(k);
    }
    ASSERT_GT(kept.size(), 0u);
    ASSERT_LT(kept.size(), size_t(ClassCount("Person")));

    // the member tree offers the class's members; a double click on one picks it
    {
        platform::test::DialogDriver driver;
        driver.OnModal(kPickObjectDlg, [](CWnd* d) {
            auto* pTree = dynamic_cast<CStoreItemTree*>(d->GetDlgItem(IDC_PICK_OBJECT_TREE));
            ASSERT_NE(pTree, nullptr);
            HTREEITEM hRoot = pTree->GetRootItem();
            ASSERT_NE(hRoot, nullptr);
            EXPECT_EQ(pTree->GetItemText(hRoot), T("Person"));
            HTREEITEM hEmployer = nullptr;
            std::vector<CString> offered;
            for (HTREEITEM h = pTree->GetChildItem(hRoot); h; h = pTree->GetNextSiblingItem(h)) {
                offered.push_back(pTree->GetItemText(h));
                if (offered.back() == T("employer"))
                    hEmployer = h;
            }
            ASSERT_NE(hEmployer, nullptr) << "the member is not offered";
            // OK on the class itself keeps the dialog open
            pTree->SelectItem(hRoot);
            d->SendMessage(WM_COMMAND, IDOK);
            ASSERT_TRUE(::IsWindow(d->GetSafeHwnd())) << "the class was taken for a member";
            pTree->EnsureVisible(hEmployer);
            PumpUntilIdle();
            CRect rc;
            pTree->GetItemRect(hEmployer, &rc, TRUE);
            POINT pt{rc.left + 4, rc.top + rc.Height() / 2};
            ::ClientToScreen(pTree->GetSafeHwnd(), &pt);
            platform::test::DoubleClickAt(pt);
            PumpUntilIdle();
        });
        ClickButton(pFrame, ID_OBJECTDOC_PICK_MEMBERS);
        EXPECT_EQ(driver.Runs().size(), 1u);
    }
    ASSERT_EQ(pDoc->m_lstMembers.GetCount(), 1);
    EXPECT_EQ(pDoc->m_lstMembers.GetHead(), T("employer"));
    EXPECT_TRUE(pDoc->m_bUseFilter);
    CEntryListBox* pList = ListOf(pFrame);
    ASSERT_NE(pList, nullptr);
    EXPECT_EQ(pList->GetEntryCount(), UINT(kept.size())) << "the list counts the filtered set";
    EXPECT_NE(pDoc->GetTitle().Find(T("chosen members")), -1);

    // the keys a user presses: each lands on the element a walk gives at that place
    CRect rcRow;
    pList->GetItemRect(0, &rcRow);
    POINT pt{rcRow.left + 40, rcRow.top + rcRow.Height() / 2};
    ::ClientToScreen(pList->GetSafeHwnd(), &pt);
    platform::test::ClickAt(pt);
    PumpUntilIdle();
    const UINT nLast = UINT(kept.size() - 1);
    struct Step {
        UINT key;
        const char* what;
    };
    for (const Step& step : {Step{VK_END, "End"}, Step{VK_UP, "Up"}, Step{VK_HOME, "Home"}, Step{VK_NEXT, "Page Down"},
                             Step{VK_END, "End again"}, Step{VK_PRIOR, "Page Up"}, Step{VK_HOME, "Home again"}}) {
        SCOPED_TRACE(step.what);
        platform::test::Key(pList->GetSafeHwnd(), step.key);
        PumpUntilIdle();
        const int nSel = pList->GetCurSel();
        ASSERT_GE(nSel, 0);
        const UINT nEntry = pList->EntryOfRow(nSel);
        ASSERT_LE(nEntry, nLast);
        ASSERT_NE(pList->GetItem(nSel), nullptr);
        ASSERT_NE(pList->GetItem(nSel)->m_pValue, nullptr);
        EXPECT_EQ(pList->GetItem(nSel)->m_pValue->GetKey(), kept[nEntry]) << "row of entry " << nEntry;
        if (step.key == VK_END)
            EXPECT_EQ(nEntry, nLast);
        if (step.key == VK_HOME)
            EXPECT_EQ(nEntry, 0u);
    }
    // the filter is turned off and on at the bar
    ClickButton(pFrame, ID_OBJECTDOC_USE_FILTER);
    EXPECT_EQ(ListOf(pFrame)->GetEntryCount(), ClassCount("Person"));
    ClickButton(pFrame, ID_OBJECTDOC_USE_FILTER);
    EXPECT_EQ(ListOf(pFrame)->GetEntryCount(), UINT(kept.size()));
    pFrame->SendMessage(WM_CLOSE);
    PumpUntilIdle();
}

// A filtered list as the user meets it: the first screen at once, the count going on while the
// program is idle (the status bar and the thumb's tip say so), End reading from the end with a
// progress display when that takes long, whose Cancel leaves the list where it was, and End
// again at the last reading at once, which keeps its row when the count ends.
TEST_F(ObjectDocTest, AFilteredListCountsWhileIdleAndEndShowsTheLastReadingWithoutTheCount)
{
    ASSERT_NE(OpenStore(), nullptr);
    g_session->WriteNamedEntry(T("All readings"), 2, 0, 0, T("Dictionary"), T("Reading"), CString());
    const long long nSlice = CEntryListBox::s_nCountSlice;
    CEntryListBox::s_nCountSlice = 2; // the demo's readings counted in many slices
    struct Restore {
        long long n;
        ~Restore() { CEntryListBox::s_nCountSlice = n; }
    } restore{nSlice};
    CEntryChildFrame* pFrame = OpenByName("All readings");
    ASSERT_NE(pFrame, nullptr);
    {
        platform::test::DialogDriver driver;
        driver.OnModal(kPickObjectDlg, [](CWnd* d) {
            auto* pTree = dynamic_cast<CStoreItemTree*>(d->GetDlgItem(IDC_PICK_OBJECT_TREE));
            ASSERT_NE(pTree, nullptr);
            HTREEITEM hMember = nullptr;
            for (HTREEITEM h = pTree->GetChildItem(pTree->GetRootItem()); h; h = pTree->GetNextSiblingItem(h))
                if (pTree->GetItemText(h) == T("quality"))
                    hMember = h;
            ASSERT_NE(hMember, nullptr);
            pTree->EnsureVisible(hMember);
            PumpUntilIdle();
            CRect rc;
            pTree->GetItemRect(hMember, &rc, TRUE);
            POINT pt{rc.left + 4, rc.top + rc.Height() / 2};
            ::ClientToScreen(pTree->GetSafeHwnd(), &pt);
            platform::test::DoubleClickAt(pt);
            PumpUntilIdle();
        });
        ClickButton(pFrame, ID_OBJECTDOC_PICK_MEMBERS);
        ASSERT_EQ(driver.Runs().size(), 1u);
    }
    CEntryListBox* pList = ListOf(pFrame);
    ASSERT_NE(pList, nullptr);
    ASSERT_FALSE(pList->m_strFilter.IsEmpty());
    const UINT nAll = ClassCount("Reading");
    // the first screen is there while the count goes on
    ASSERT_TRUE(pList->m_bCounting) << "counted whole at once";
    EXPECT_GE(pList->GetCount(), int(CEntryListBox::kBlock));
    EXPECT_LT(pList->GetEntryCount(), nAll);
    const CString strStatus = MainFrame()->m_wndStatusBar.GetPaneText(0);
    EXPECT_EQ(strStatus, CatalogueText(IDS_ENTRYLIST_COUNTING, StoreConnection::FormatNumber(pList->GetEntryCount())));
    int nMin = -1, nMax = -1;
    pList->m_scrollBar.GetScrollRange(&nMin, &nMax);
    EXPECT_EQ(nMax, int(pList->GetEntryCount()) - 1) << "the range runs past the counted rows";
    SaveShot(platform::test::Grab(MainFrame()), "object-document-counting.png");
    // the frame's caption counts what the list has counted, not the whole collection
    auto caption = [&] {
        CString str;
        pFrame->GetWindowText(str);
        return str;
    };
    auto counted = [](UINT n) {
        CString str;
        str.Format(u"(%u)", n);
        return str;
    };
    EXPECT_NE(caption().Find(counted(pList->GetEntryCount())), -1) << caption().ToUtf8();
    EXPECT_EQ(caption().Find(counted(nAll)), -1) << "the caption counts the whole collection";
    // idle time counts on, and the caption with it
    const UINT nBefore = pList->GetEntryCount();
    for (int k = 0; k < 5; ++k) {
        platform::TimerClock::Advance(2);
        PumpUntilIdle();
    }
    EXPECT_GT(pList->GetEntryCount(), nBefore);
    EXPECT_NE(caption().Find(counted(pList->GetEntryCount())), -1) << caption().ToUtf8();
    // the thumb's tip says that the count goes on
    pList->m_scrollBar.VScroll(SB_THUMBTRACK, 10);
    ASSERT_NE(pList->m_scrollBar.m_pPosTip, nullptr);
    EXPECT_EQ(pList->m_scrollBar.m_pPosTip->m_strText,
              CatalogueText(IDS_ENTRYLIST_TIP_COUNTING, CValueTip::FormatValue(10, 0),
                            StoreConnection::FormatNumber(pList->GetEntryCount())));
    pList->m_scrollBar.VScroll(SB_ENDSCROLL, 0);

    // the first row clicked, then End: reading from the end in slices this small takes long, the
    // progress shows and the user cancels it
    CRect rcRow;
    pList->GetItemRect(0, &rcRow);
    POINT pt{rcRow.left + 40, rcRow.top + rcRow.Height() / 2};
    ::ClientToScreen(pList->GetSafeHwnd(), &pt);
    platform::test::ClickAt(pt);
    PumpUntilIdle();
    ASSERT_EQ(pList->GetCurSel(), 0);
    int nCancelClicks = 0;
    std::function<void()> watch = [&] {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (!top->isVisible())
                continue;
            for (QPushButton* b : top->findChildren<QPushButton*>())
                if (b->isVisible() && b->text().remove(QLatin1Char('&')) == QStringLiteral("Cancel")) {
                    const QPoint at = b->mapToGlobal(b->rect().center());
                    ++nCancelClicks;
                    platform::test::ClickAt(POINT{at.x(), at.y()});
                    return;
                }
        }
        QTimer::singleShot(1, watch);
    };
    QTimer::singleShot(0, watch);
    platform::test::Key(pList->GetSafeHwnd(), VK_END);
    PumpUntilIdle();
    EXPECT_EQ(nCancelClicks, 1) << "no progress showed";
    EXPECT_TRUE(pList->m_bCounting) << "the count did not stop at Cancel";
    EXPECT_EQ(pList->GetCurSel(), 0) << "Cancel moved the list";
    EXPECT_EQ(pList->EntryOfRow(0), 0u);

    // End again, its read from the end left to finish: the last reading at once, while the
    // count goes on; the place of the rows is the end of the range
    CEntryListBox::s_nCountSlice = 64;
    int nProgressSeen = 0;
    QTimer look; // looks for a progress display while End runs
    look.setInterval(1);
    QObject::connect(&look, &QTimer::timeout, [&] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->isVisible())
                for (QPushButton* b : top->findChildren<QPushButton*>())
                    if (b->isVisible() && b->text().remove(QLatin1Char('&')) == QStringLiteral("Cancel"))
                        ++nProgressSeen;
    });
    look.start();
    platform::test::Key(pList->GetSafeHwnd(), VK_END);
    PumpUntilIdle();
    look.stop();
    EXPECT_EQ(nProgressSeen, 0) << "End waited with a progress display";
    ASSERT_TRUE(pList->m_bCounting) << "End waited for the count";
    int nSel = pList->GetCurSel();
    ASSERT_GE(nSel, 0);
    ASSERT_NE(pList->GetItem(nSel), nullptr);
    ASSERT_TRUE(CEntryItem::IsSet(pList->GetItem(nSel)->m_pValue));
    const StoreKey lastReading = pList->GetItem(nSel)->m_pValue->GetKey();
    // the last reading the filter keeps, found by a walk of its own
    StoreKey lastKept = 0;
    {
        std::unique_ptr<StoreCollection> filter(StoreCollection::MakeFilter(T("Reading"), pList->m_strFilter));
        std::unique_ptr<StoreValueRef> all(g_session->QueryObjects(T(""), T("Reading")));
        ASSERT_NE(all, nullptr);
        StoreAccessScope scope(kAccessReadWrite);
        std::unique_ptr<StoreCollectionCursor> c(StoreCollectionCursor::Open(all->GetKey(), 0));
        for (StoreKey k = FirstCursorEntry(c.get()); k; k = NextCursorEntry(c.get()))
            if (filter->Accepts(k))
                lastKept = k;
        scope.Complete();
    }
    EXPECT_EQ(lastReading, lastKept);
    // the text the user sees on the last row, drawn
    ASSERT_TRUE(pList->GetItem(nSel)->m_bTextValid) << "the last row was not drawn";
    const CString strLastText = pList->GetItem(nSel)->m_strText;
    EXPECT_FALSE(strLastText.IsEmpty());
    EXPECT_NE(strLastText, CatalogueText(IDS_ENTRYLIST_FILL_FAILED));
    EXPECT_EQ(nSel, pList->GetCount() - 1) << "rows after the last reading";
    SaveShot(platform::test::Grab(MainFrame()), "object-document-end-while-counting.png");
    pList->m_scrollBar.GetScrollRange(&nMin, &nMax);
    EXPECT_EQ(pList->m_scrollBar.GetScrollPos(), nMax) << "the thumb is not at the bottom";
    EXPECT_LT(pList->GetEntryCount(), nAll);
    EXPECT_EQ(MainFrame()->m_wndStatusBar.GetPaneText(0),
              CatalogueText(IDS_ENTRYLIST_COUNTING, StoreConnection::FormatNumber(pList->GetEntryCount())));
    EXPECT_EQ(caption().Find(counted(nAll)), -1) << "the caption counts what is not counted yet";
    // idle time ends the count: the same reading stays selected, now at its index
    for (int k = 0; k < 400 && pList->m_bCounting; ++k) {
        platform::TimerClock::Advance(2);
        PumpUntilIdle();
    }
    EXPECT_FALSE(pList->m_bCounting);
    EXPECT_EQ(pList->GetEntryCount(), nAll);
    nSel = pList->GetCurSel();
    ASSERT_GE(nSel, 0);
    EXPECT_EQ(pList->GetItem(nSel)->m_pValue->GetKey(), lastReading);
    ASSERT_TRUE(pList->GetItem(nSel)->m_bTextValid) << "the last row was not drawn";
    EXPECT_EQ(pList->GetItem(nSel)->m_strText, strLastText);
    EXPECT_EQ(pList->EntryOfRow(nSel), nAll - 1);
    EXPECT_EQ(pList->EntryOfRow(pList->GetCount() - 1), nAll - 1) << "rows after the last reading";
    pList->m_scrollBar.GetScrollRange(&nMin, &nMax);
    EXPECT_EQ(nMax, int(nAll) - 1);
    EXPECT_EQ(pList->m_scrollBar.GetScrollPos(), int(nAll) - 1);
    EXPECT_NE(MainFrame()->m_wndStatusBar.GetPaneText(0), strStatus) << "the status still says it counts";
    EXPECT_NE(caption().Find(counted(nAll)), -1) << "the caption kept a count of the way: " << caption().ToUtf8();
    pFrame->SendMessage(WM_CLOSE);
    PumpUntilIdle();
}

// The member tree as the pick dialog shows it: the class's members, then the classes its links
// lead to; a link item expands into the linked class's members, a double click on it picks
// nothing, and a member below it filters the list by the member path through the link.
TEST_F(ObjectDocTest, TheMemberTreeLeadsThroughALinkAndTheListFiltersByThatPath)
{
    ASSERT_NE(OpenStore(), nullptr);
    CEntryChildFrame* pFrame = OpenByName("AllPeople");
    ASSERT_NE(pFrame, nullptr);
    CObjectDoc* pDoc = pFrame->GetObjectDoc();
    ASSERT_NE(pDoc, nullptr);
    const CString strOut = CatalogueText(IDS_ITEMTREE_OUT_SEPARATOR);
    const CString strLink = T("Company") + strOut + T("employer");
    auto clickAt = [](CStoreItemTree* pTree, HTREEITEM h, bool twice) {
        pTree->EnsureVisible(h);
        PumpUntilIdle();
        CRect rc;
        pTree->GetItemRect(h, &rc, TRUE);
        POINT pt{rc.left + 4, rc.top + rc.Height() / 2};
        ::ClientToScreen(pTree->GetSafeHwnd(), &pt);
        if (twice)
            platform::test::DoubleClickAt(pt);
        else
            platform::test::ClickAt(pt);
        PumpUntilIdle();
    };
    auto child = [](CStoreItemTree* pTree, HTREEITEM hParent, const CString& strText) -> HTREEITEM {
        for (HTREEITEM h = pTree->GetChildItem(hParent); h; h = pTree->GetNextSiblingItem(h))
            if (pTree->GetItemText(h) == strText)
                return h;
        return nullptr;
    };
    {
        platform::test::DialogDriver driver;
        driver.OnModal(kPickObjectDlg, [&](CWnd* d) {
            auto* pTree = dynamic_cast<CStoreItemTree*>(d->GetDlgItem(IDC_PICK_OBJECT_TREE));
            ASSERT_NE(pTree, nullptr);
            HTREEITEM hRoot = pTree->GetRootItem();
            // the members come first, in layout order, then the link items
            std::vector<CString> texts;
            std::vector<DWORD_PTR> kinds;
            for (HTREEITEM h = pTree->GetChildItem(hRoot); h; h = pTree->GetNextSiblingItem(h)) {
                texts.push_back(pTree->GetItemText(h));
                kinds.push_back(pTree->GetItemData(h));
            }
            ASSERT_GE(texts.size(), 3u);
            EXPECT_EQ(texts[0], T("first"));
            EXPECT_EQ(texts[1], T("last"));
            EXPECT_TRUE(std::is_partitioned(kinds.begin(), kinds.end(),
                                            [](DWORD_PTR k) { return k == CStoreItemTree::kChildItem; }));
            HTREEITEM hLink = child(pTree, hRoot, strLink);
            ASSERT_NE(hLink, nullptr) << "no link item for the employer";
            EXPECT_EQ(pTree->GetItemData(hLink), DWORD_PTR(CStoreItemTree::kLinkItem));
            EXPECT_EQ(CStoreItemTree::LinkName(strLink), T("Company"));
            EXPECT_EQ(CStoreItemTree::LinkMember(strLink), T("employer"));
            // a member's image comes from the tree, the link item's from the dictionary
            int nImage = -1, nSelected = -1;
            pTree->GetItemImage(pTree->GetChildItem(hRoot), nImage, nSelected);
            EXPECT_EQ(nImage, int(CStoreItemTree::kImageMember));
            pTree->GetItemImage(hLink, nImage, nSelected);
            EXPECT_EQ(nImage, int(CStoreItemTree::kImagePlain));
            // a double click on the link item picks nothing: the dialog stays
            clickAt(pTree, hLink, true);
            ASSERT_TRUE(::IsWindow(d->GetSafeHwnd())) << "the link item was taken for a member";
            // the kinds of the members the user can select
            struct Kind {
                const char* member;
                int kind;
            };
            for (const Kind& k :
                 {Kind{"height", CStoreItemTree::kKindObject}, Kind{"first", CStoreItemTree::kKindPlain},
                  Kind{"employer", CStoreItemTree::kKindPlain}}) {
                SCOPED_TRACE(k.member);
                HTREEITEM h = child(pTree, hRoot, T(k.member));
                ASSERT_NE(h, nullptr);
                clickAt(pTree, h, false);
                CStringList path;
                CString strOwner, strName, strType;
                EXPECT_EQ(pTree->GetSelectedKind(path, strOwner, strName, strType), k.kind);
                EXPECT_EQ(strOwner, T("Person"));
                EXPECT_EQ(strName, T(k.member));
            }
            // the linked class's members below the link item
            pTree->Expand(hLink, TVE_EXPAND);
            PumpUntilIdle();
            HTREEITEM hName = child(pTree, hLink, T("name"));
            ASSERT_NE(hName, nullptr) << "the link item shows no members of the company";
            clickAt(pTree, hName, false);
            CStringList path;
            CString strOwner, strName, strType;
            pTree->GetSelectedKind(path, strOwner, strName, strType);
            EXPECT_EQ(strOwner, T("Company"));
            ASSERT_EQ(path.GetCount(), 2);
            EXPECT_EQ(path.GetHead(), strLink);
            clickAt(pTree, hName, true);
        });
        ClickButton(pFrame, ID_OBJECTDOC_PICK_MEMBERS);
        ASSERT_EQ(driver.Runs().size(), 1u);
    }
    ASSERT_EQ(pDoc->m_lstMembers.GetCount(), 1);
    EXPECT_EQ(pDoc->m_lstMembers.GetHead(), T("employer.name"));
    // the list holds the people whose employer has a name, as a plain walk finds them
    std::unique_ptr<StoreCollection> filter(StoreCollection::MakeFilter(T("Person"), T("exists(employer.name)")));
    unsigned nKept = 0;
    {
        std::unique_ptr<StoreCollectionCursor> walk(
            StoreCollectionCursor::OpenFiltered(pDoc->GetShownObject()->GetKey(), filter.get()));
        for (StoreKey k = FirstCursorEntry(walk.get()); k; k = NextCursorEntry(walk.get()))
            ++nKept;
    }
    ASSERT_GT(nKept, 0u);
    ASSERT_LT(nKept, ClassCount("Person"));
    CEntryListBox* pList = ListOf(pFrame);
    ASSERT_NE(pList, nullptr);
    EXPECT_EQ(pList->GetEntryCount(), nKept);
    // the dialog opens again on the chosen member
    {
        platform::test::DialogDriver driver;
        driver.OnModal(kPickObjectDlg, [&](CWnd* d) {
            auto* pTree = dynamic_cast<CStoreItemTree*>(d->GetDlgItem(IDC_PICK_OBJECT_TREE));
            ASSERT_NE(pTree, nullptr);
            HTREEITEM hSel = pTree->GetSelectedItem();
            ASSERT_NE(hSel, nullptr);
            EXPECT_EQ(pTree->GetItemText(hSel), T("name"));
            EXPECT_EQ(pTree->GetItemText(pTree->GetParentItem(hSel)), strLink);
            d->SendMessage(WM_COMMAND, IDCANCEL);
        });
        ClickButton(pFrame, ID_OBJECTDOC_PICK_MEMBERS);
        ASSERT_EQ(driver.Runs().size(), 1u);
    }
    EXPECT_EQ(pDoc->m_lstMembers.GetHead(), T("employer.name"));
    pFrame->SendMessage(WM_CLOSE);
    PumpUntilIdle();
}

// An icon change rebuilds an entry window's rows when it concerns the window's class: the class
// itself, a class paired with it below or above, or no name at all; any other name leaves the
// rows as they are.
// A document without a view answers every broadcast with its neutral value.
TEST_F(ObjectDocTest, AnIconChangeRebuildsTheRowsOnlyWhenItConcernsTheShownClass)
{
    ASSERT_NE(OpenStore(), nullptr);
    CEntryChildFrame* pFrame = OpenByName("AllPeople");
    ASSERT_NE(pFrame, nullptr);
    ASSERT_EQ(pFrame->GetObjectDoc()->m_strType, T("Person"));
    CEntryListBox* pList = ListOf(pFrame);
    ASSERT_NE(pList, nullptr);
    struct Case {
        const char* name;
        bool rebuilt;
    };
    for (const Case& c : {Case{"Person", true}, Case{"Employee", true}, Case{"Company", false}, Case{"", true}}) {
        SCOPED_TRACE(c.name);
        const int nGeneration = pList->m_nTextGeneration;
        App().OnIconChanged(T(c.name), FALSE);
        PumpUntilIdle();
        EXPECT_EQ(pList->m_nTextGeneration, nGeneration + (c.rebuilt ? 1 : 0));
    }
    pFrame->SendMessage(WM_CLOSE);
    PumpUntilIdle();

    CObjectDoc doc;
    ASSERT_EQ(doc.GetEntryView(), nullptr);
    doc.NotifyIconChanged(T("Person"));
    doc.NotifySheetSettingStored(T("Person->x"));
    doc.NotifySheetSettingSaved(T("Person->x"));
    doc.NotifySheetSettingListChanged(T("Person->x"));
    EXPECT_FALSE(doc.UsesSheetSetting(T("Person->x")));
}

TEST_F(ObjectDocTest, TheEntryFrameHasItsBarAndIcon)
{
    ASSERT_NE(OpenStore(), nullptr);
    CEntryChildFrame* pFrame = OpenByName("Berlin people");
    ASSERT_NE(pFrame, nullptr);
    CToolBar& bar = pFrame->m_wndToolBar;
    ASSERT_TRUE(::IsWindow(bar.GetSafeHwnd()));
    EXPECT_TRUE(bar.IsWindowVisible());
    EXPECT_EQ(bar.GetDlgCtrlID(), IDW_ENTRYFRAME_TOOLBAR);
    EXPECT_EQ(bar.GetButtonCount(), 13);
    for (UINT nID : g_entryFrameButtons)
        if (nID != ID_SEPARATOR)
            EXPECT_GE(bar.CommandToIndex(nID), 0) << nID;
    // the list sits below the bar, not under it
    CEntryListBox* pList = ListOf(pFrame);
    ASSERT_NE(pList, nullptr);
    CRect rcBar, rcList;
    bar.GetWindowRect(&rcBar);
    pList->GetWindowRect(&rcList);
    EXPECT_GE(rcList.top, rcBar.bottom);
    EXPECT_NE(pFrame->GetIcon(FALSE), nullptr) << "the frame shows no icon";
    SaveShot(platform::test::Grab(pFrame), "entry-frame-bar.png");
    pFrame->SendMessage(WM_CLOSE);
    PumpUntilIdle();
}

// ---------------------------------------------------------------------------------------------
// the conditions page, from the entry frame's bar and from a node of the store window

// In the page: the member chosen by a click, the value mode by a click on its button, the
// operator, the value typed, then Add; then OK or Cancel.
void AddConditionInPage(CWnd* d, const char* member, UINT nModeButton, const char* op, const char* typed, UINT nEnd)
{
    auto* pPage = dynamic_cast<CItemPropertyPage*>(d);
    ASSERT_NE(pPage, nullptr);
    PumpUntilIdle();
    auto click = [](CWnd* pCtl, POINT pt) {
        ASSERT_NE(pCtl, nullptr);
        platform::test::Click(pCtl->GetSafeHwnd(), pt);
        PumpUntilIdle();
    };
    auto centre = [](CWnd* pCtl) {
        CRect rc;
        pCtl->GetClientRect(&rc);
        return POINT{rc.Width() / 2, rc.Height() / 2};
    };
    CStoreItemTree& tree = pPage->m_tree;
    HTREEITEM hMember = nullptr;
    for (HTREEITEM h = tree.GetChildItem(tree.GetRootItem()); h; h = tree.GetNextSiblingItem(h))
        if (tree.GetItemText(h) == T(member))
            hMember = h;
    ASSERT_NE(hMember, nullptr) << member;
    tree.EnsureVisible(hMember);
    PumpUntilIdle();
    CRect rcItem;
    tree.GetItemRect(hMember, &rcItem, TRUE);
    click(&tree, POINT{rcItem.left + 4, rcItem.top + rcItem.Height() / 2});
    if (nModeButton)
        click(d->GetDlgItem(int(nModeButton)), centre(d->GetDlgItem(int(nModeButton))));
    const int nOp = pPage->m_comboOperator.FindStringExact(-1, T(op));
    ASSERT_GE(nOp, 0) << op;
    pPage->m_comboOperator.SetCurSel(nOp);
    d->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_ITEMPROP_OPERATOR, CBN_SELCHANGE),
                   reinterpret_cast<LPARAM>(pPage->m_comboOperator.GetSafeHwnd()));
    click(&pPage->m_editValue, centre(&pPage->m_editValue));
    platform::test::Type(pPage->m_editValue.GetSafeHwnd(), QString::fromUtf8(typed));
    PumpUntilIdle();
    CWnd* pAdd = d->GetDlgItem(IDC_ITEMPROP_ADD);
    ASSERT_TRUE(pAdd->IsWindowEnabled());
    click(pAdd, centre(pAdd));
    ASSERT_EQ(pPage->m_listNodes.SelectedRows().size(), 1u) << "the new condition is selected";
    CRect rcEnd;
    d->GetDlgItem(int(nEnd))->GetWindowRect(&rcEnd);
    platform::test::ClickAt(POINT{rcEnd.CenterPoint().x, rcEnd.CenterPoint().y});
    PumpUntilIdle();
}

TEST_F(ObjectDocTest, TheConditionsPageWritesTheDefinitionOnlyAfterOK)
{
    ASSERT_NE(OpenStore(), nullptr);
    CEntryChildFrame* pFrame = OpenByName("AllPeople");
    ASSERT_NE(pFrame, nullptr);
    CObjectDoc* pDoc = pFrame->GetObjectDoc();
    ASSERT_NE(pDoc, nullptr);
    ASSERT_TRUE(pDoc->m_strDefinition.IsEmpty());
    const unsigned nPeople = ClassCount("Person");
    ASSERT_TRUE(ButtonEnabled(pFrame, ID_OBJECTDOC_EDIT_DEFINITION));
    CStringList before;
    {
        StoreDictionary dict;
        dict.ListDefinitionNames(before);
    }

    // Cancel after a condition was added: no definition comes to exist, nothing is narrowed
    {
        platform::test::DialogDriver driver;
        driver.OnModal(IDD_ITEM_PROPERTY,
                       [](CWnd* d) { AddConditionInPage(d, "last", IDC_ITEMPROP_MODE_PATTERN, "=", "A*", IDCANCEL); });
        ClickButton(pFrame, ID_OBJECTDOC_EDIT_DEFINITION);
        EXPECT_EQ(driver.Runs().size(), 1u);
    }
    EXPECT_TRUE(pDoc->m_strDefinition.IsEmpty());
    EXPECT_EQ(ListOf(pFrame)->GetEntryCount(), nPeople);
    CStringList after;
    {
        StoreDictionary dict;
        dict.ListDefinitionNames(after);
    }
    EXPECT_EQ(after.GetCount(), before.GetCount()) << "the dictionary is as it was";

    // OK: the document's own definition narrows the list to the people it names
    {
        platform::test::DialogDriver driver;
        driver.OnModal(IDD_ITEM_PROPERTY,
                       [](CWnd* d) { AddConditionInPage(d, "last", IDC_ITEMPROP_MODE_PATTERN, "=", "A*", IDOK); });
        ClickButton(pFrame, ID_OBJECTDOC_EDIT_DEFINITION);
        EXPECT_EQ(driver.Runs().size(), 1u);
    }
    ASSERT_FALSE(pDoc->m_strDefinition.IsEmpty());
    const CString strOwn = pDoc->m_strDefinition;
    EXPECT_TRUE(pDoc->m_bUseDefinition);
    const StoreDefinitionRecord* pDef = g_session->GetDefinition(CString(), strOwn);
    ASSERT_NE(pDef, nullptr);
    EXPECT_EQ(pDef->m_strCondition, T("last like 'A*'"));
    const unsigned nNarrowed = NarrowedCount("Person", strOwn.ToUtf8().c_str());
    EXPECT_GT(nNarrowed, 0u);
    EXPECT_LT(nNarrowed, nPeople);
    EXPECT_EQ(ListOf(pFrame)->GetEntryCount(), nNarrowed) << "the list shows the narrowed people";

    // the page again on the document's definition: Cancel keeps it as it was
    {
        platform::test::DialogDriver driver;
        driver.OnModal(IDD_ITEM_PROPERTY, [](CWnd* d) {
            AddConditionInPage(d, "first", IDC_ITEMPROP_MODE_TEXT, "=", "Nobody", IDCANCEL);
        });
        ClickButton(pFrame, ID_OBJECTDOC_EDIT_DEFINITION);
    }
    EXPECT_EQ(pDoc->m_strDefinition, strOwn);
    EXPECT_EQ(g_session->GetDefinition(CString(), strOwn)->m_strCondition, T("last like 'A*'"));
    EXPECT_EQ(ListOf(pFrame)->GetEntryCount(), nNarrowed);
    pFrame->SendMessage(WM_CLOSE);
    PumpUntilIdle();
    EXPECT_FALSE(DictionaryKnows(strOwn)) << "the document's definition goes with it";
}

TEST_F(ObjectDocTest, ItemPropertiesOfTheSelectedNodeAddAConditionToItsDefinition)
{
    CStoreDoc* pDoc = OpenStore();
    ASSERT_NE(pDoc, nullptr);
    CDiagramContent* pModel = pDoc->GetContent();
    ASSERT_NE(pModel, nullptr);
    CDiagramShape* pEmployee = pModel->FindNodeByName(T("Employee"));
    ASSERT_NE(pEmployee, nullptr);
    // a node for the stored query beside its class, made the selection
    CDiagramShape* pNode = pModel->AddNode(pEmployee, T("HighEarners"));
    ASSERT_NE(pNode, nullptr);
    pModel->ClearSelection();
    pModel->SelectShape(pNode);
    CStoreView* pView = pDoc->GetStoreView();
    ASSERT_NE(pView, nullptr);
    pView->Invalidate();
    PumpUntilIdle();
    pDoc->SetModifiedFlag(FALSE);
    // where the model finds the node, in the view's pixels
    CPoint where;
    bool bFound = false;
    CSize extent;
    pModel->GetExtent(&extent);
    for (int y = 2; y < extent.cy && !bFound; y += 3)
        for (int x = 2; x < extent.cx && !bFound; x += 3)
            if (pModel->HitTest(POINT{x, y}) == pNode) {
                where = CPoint(x, y);
                bFound = true;
            }
    ASSERT_TRUE(bFound) << "the node is not drawn";
    pView->ScrollToItem(pNode);
    PumpUntilIdle();
    CPoint device(where.x * pView->m_nZoom / 100, where.y * pView->m_nZoom / 100);
    device -= pView->GetScrollPosition();

    platform::test::DialogDriver driver;
    driver.OnModal(IDD_ITEM_PROPERTY, [](CWnd* d) {
        auto* pPage = dynamic_cast<CItemPropertyPage*>(d);
        ASSERT_NE(pPage, nullptr);
        EXPECT_EQ(pPage->m_listNodes.GetCount(), 5) << "the group, two conditions and two named values";
        EXPECT_FALSE((pPage->GetDlgItem(IDC_ITEMPROP_NAMES)->GetStyle() & WS_VISIBLE) != 0)
            << "no named-value command from the store window";
        AddConditionInPage(d, "salary", 0, ">=", "70000", IDOK);
    });
    platform::test::MessageBoxScript boxes;
    boxes.Answer(QStringLiteral("Nothing was found"), IDNO);
    platform::test::PopupMenuScript menus;
    menus.Choose(ID_STOREDOC_ITEM_PROPERTIES);
    platform::test::Click(pView->GetSafeHwnd(), device, 0, true);
    PumpUntilIdle();
    ASSERT_EQ(menus.Count(), 1u);
    ASSERT_NE(menus.LastItem(ID_STOREDOC_ITEM_PROPERTIES), nullptr);
    EXPECT_TRUE(menus.LastItem(ID_STOREDOC_ITEM_PROPERTIES)->enabled);
    EXPECT_EQ(driver.Runs().size(), 1u);
    const StoreDefinitionRecord* pDef = g_session->GetDefinition(CString(), T("HighEarners"));
    ASSERT_NE(pDef, nullptr);
    EXPECT_EQ(pDef->m_strCondition, T("(salary > :minSalary and department.name like :dept and salary >= 70000)"));
    EXPECT_TRUE(pDoc->IsModified());
    auto* pEntries = dynamic_cast<CBoundView*>(pDoc->GetEntriesView());
    ASSERT_NE(pEntries, nullptr);
    EXPECT_EQ(pEntries->m_strElementName, T("HighEarners")) << "the entries pane is bound to the selection";
}

} // namespace
