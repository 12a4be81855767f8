// The sheet presenter over collections made from the demo store: the row table, the value
// texts at the cut-off, the column layout and the first pass, the scroll trigger (top-row
// rule, equal and lower top rows), loading everything, a nested collection as a block of rows,
// rows back to elements, reload; and through the program's real main frame, an object document
// shown in the sheet, a double-clicked cell opening its object and the switch to the list and
// back.
#include <tests/fixtures/StoreDocFixture.h>

#include <app/MainFrame.h>
#include <app/StoreApp.h>
#include <documents/BoundView.h>
#include <documents/ObjectDoc.h>
#include <documents/SplitChildFrame.h>
#include <documents/StoreDoc.h>
#include <entrylists/EntryListBox.h>
#include <entrylists/EntrySheet.h>
#include <res/IdsEntryList.h>
#include <res/IdsEntrySheet.h>
#include <res/Text.h>
#include <store/SessionConnection.h>

#include <engine/Engine.h>
#include <engine/db/Db.h>
#include <engine/heap/Heap.h>
#include <engine/values/StoreValueModel.h>

#include <tests/fixtures/FixtureStores.h>
#include <store/TransactionScope.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <functional>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace {

using platform::test::PumpUntilIdle;

CString T(const char* s)
{
    return CString::FromUtf8(s);
}

// ---- the row table, on its own

TEST(RowTable, MapsRowsToElementsPerSheet)
{
    CRowTable t;
    EXPECT_EQ(t.GetCellFromEnd(0, 1), -1) << "empty table";
    t.SetCell(2, 1); // an empty table first gets a list; row 1 shows nothing
    t.SetCell(3, 2);
    t.SetCell(6, 3); // element 2 takes rows 3 to 5
    t.AddRow();      // the next sheet
    t.SetCell(1, 4);
    struct Case {
        int k, row, expected;
    } cases[] = {
        {1, 1, -1}, {1, 2, 1},   {1, 3, 2},  {1, 4, 2},   {1, 5, 2}, {1, 6, 3}, {1, 7, -1}, // the older sheet
        {0, 1, 4},  {0, 2, -1},                                                             // the newest
        {2, 1, -1}, {-1, 1, -1}, {0, 0, -1}, {0, -3, -1},                                   // outside
    };
    for (const Case& c : cases)
        EXPECT_EQ(t.GetCellFromEnd(c.k, c.row), c.expected) << "k " << c.k << " row " << c.row;
    t.RemoveAll();
    EXPECT_EQ(t.GetListCount(), 0);
    EXPECT_EQ(t.GetCellFromEnd(0, 1), -1);
}

class SheetHostTest : public StoreDocFixture {
protected:
    void SetUp() override
    {
        StoreDocFixture::SetUp();
        ASSERT_NE(OpenDemo(), nullptr);
        ASSERT_NE(g_session, nullptr);
        AfxEnableControlContainer();
        m_pSheet = std::make_unique<CEntrySheet>();
        ASSERT_TRUE(m_pSheet->Create(CRect(0, 0, 600, 400), MainFrame(), 4104));
    }
    void TearDown() override
    {
        m_pSheet.reset();
        for (StoreKey q : m_queries)
            engine::QueryCollections::Release(g_session->GetDb(), q);
        StoreDocFixture::TearDown();
    }
    StoreKey Element(const char* cls, unsigned i)
    {
        auto& all = m_all[cls];
        if (!all)
            all.reset(g_session->QueryObjects(T(""), T(cls)));
        EXPECT_NE(all, nullptr);
        return all ? StoreCollection::GetAt(all->GetKey(), i) : 0;
    }
    unsigned Count(const char* cls)
    {
        Element(cls, 0);
        return StoreCollection::GetCount(m_all[cls]->GetKey());
    }
    // A new collection of n elements of the class: the stored ones in order, again from the
    // first when n is larger than their count.
    StoreValueRef* Elements(const char* cls, unsigned n)
    {
        const unsigned nStored = Count(cls);
        StoreAccessScope scope(kAccessReadWrite);
        engine::Db& db = g_session->GetDb();
        const StoreKey q = engine::QueryCollections::Create(db, cls);
        for (unsigned i = 0; i < n; ++i)
            engine::QueryCollections::Append(db, q, Element(cls, i % nStored));
        scope.Complete();
        m_queries.push_back(q);
        return new StoreValueRef(q);
    }
    void Bind(const char* cls, unsigned n)
    {
        m_pSheet->Reset();
        m_pSheet->OpenTyped(Elements(cls, n), TRUE, T(""), T(cls), nullptr);
    }
    // The key of the element the sheet opens for the cell.
    StoreKey OpenedAt(long row, long col)
    {
        m_pSheet->SetSelection(row, col, row, col);
        std::unique_ptr<StoreValueRef> ref(m_pSheet->GetSelectedObject());
        return ref ? ref->GetKey() : 0;
    }
    CString ReadText(StoreKey e, const char* cls, const char* entry)
    {
        CString s;
        StoreAccessScope scope(kAccessReadWrite);
        g_session->GetObjectAccess().ReadEntryText(e, T(cls), T(entry), CString(), CString(), s);
        scope.Complete();
        return s;
    }

    std::unique_ptr<CEntrySheet> m_pSheet;
    std::map<std::string, std::unique_ptr<StoreValueRef>> m_all;
    std::vector<StoreKey> m_queries;
};

TEST_F(SheetHostTest, ValueTextsAreCutFrom256Characters)
{
    const CString suffix = CatalogueText(IDS_SHEET_CUT_SUFFIX);
    ASSERT_FALSE(suffix.IsEmpty());
    CString s255, s256;
    for (int i = 0; i < 255; ++i)
        s255 += TCHAR(u'a' + i % 26);
    s256 = s255 + u"z";
    EXPECT_EQ(CEntrySheet::CellText(s255), s255);
    EXPECT_EQ(CEntrySheet::CellText(s256), s256.Left(252) + suffix);
    EXPECT_EQ(CEntrySheet::CellText(CString()), CString());
}

TEST_F(SheetHostTest, FirstPassLayoutRowsAndTheWayBackToElements)
{
    Bind("Reading", 200);
    // one column per entry of the class, in the dictionary's layout
    ASSERT_EQ(m_pSheet->GetEntryColumnCount(), 6);
    ASSERT_NE(m_pSheet->m_pColumns, nullptr);
    EXPECT_EQ(m_pSheet->m_pColumns->size(), 6u);
    EXPECT_EQ((*m_pSheet->m_pColumns)[1]->m_strEntryName, T("value"));
    EXPECT_EQ((*m_pSheet->m_pColumns)[1]->m_nColumn, 2);
    EXPECT_TRUE((*m_pSheet->m_pColumns)[1]->m_bNumeric);
    EXPECT_FALSE((*m_pSheet->m_pColumns)[0]->m_bNumeric) << "a date is written as its text";
    // the first pass: 80 elements in rows 1..80
    EXPECT_EQ(m_pSheet->m_nNextRow, 81);
    EXPECT_EQ(m_pSheet->m_nTaken, 80);
    EXPECT_FALSE(m_pSheet->m_bAllLoaded);
    EXPECT_EQ(m_pSheet->GetLastRow(), 80);
    EXPECT_EQ(m_pSheet->m_rows.GetCellFromEnd(0, 1), 1);
    EXPECT_EQ(m_pSheet->m_rows.GetCellFromEnd(0, 80), 80);
    EXPECT_EQ(m_pSheet->m_rows.GetCellFromEnd(0, 81), -1);
    EXPECT_EQ(m_pSheet->GetCellText(5, 1), ReadText(Element("Reading", 4), "Reading", "time"));
    EXPECT_EQ(m_pSheet->GetCellType(5, 2), 2) << "a number cell";
    {
        double v = 0;
        StoreAccessScope scope(kAccessReadWrite);
        ASSERT_TRUE(g_session->GetObjectAccess().ReadEntryNumber(Element("Reading", 4), T("Reading"), T("value"),
                                                                 CString(), CString(), v));
        scope.Complete();
        EXPECT_NEAR(m_pSheet->GetCellText(5, 2).ToQString().toDouble(), v, 1e-9 * std::max(1.0, std::abs(v)));
    }
    // rows back to elements
    EXPECT_EQ(OpenedAt(1, 1), Element("Reading", 0));
    EXPECT_EQ(OpenedAt(37, 3), Element("Reading", 36));
    EXPECT_EQ(OpenedAt(80, 6), Element("Reading", 79));
    m_pSheet->SetSelection(81, 1, 81, 1);
    EXPECT_FALSE(m_pSheet->CanOpenSelection()) << "below the loaded rows";
    m_pSheet->SetSelection(3, 7, 3, 7);
    EXPECT_FALSE(m_pSheet->CanOpenSelection()) << "right of the entry columns";
    m_pSheet->SetSelection(3, 6, 3, 6);
    EXPECT_TRUE(m_pSheet->CanOpenSelection());
}

TEST_F(SheetHostTest, TheScrollTriggerAndLoadingEverything)
{
    Bind("Reading", 200);
    ASSERT_EQ(m_pSheet->m_nNextRow, 81);
    const int nLastTop = m_pSheet->m_nLastTopRow;
    // a top row beyond the horizon does nothing
    m_pSheet->SetTopRow(60);
    m_pSheet->OnTopRowChanged();
    EXPECT_EQ(m_pSheet->m_nNextRow, 81) << "top row 60 loaded rows";
    EXPECT_EQ(m_pSheet->m_nLastTopRow, nLastTop);
    // the first row on top does nothing; nor does the notification after a stopped pass, which
    // only clears its flag
    m_pSheet->SetTopRow(1);
    m_pSheet->OnTopRowChanged();
    EXPECT_EQ(m_pSheet->m_nNextRow, 81);
    m_pSheet->m_bIgnoreNextScroll = TRUE;
    m_pSheet->SetTopRow(10);
    m_pSheet->OnTopRowChanged();
    EXPECT_EQ(m_pSheet->m_nNextRow, 81) << "the notification after a stop loaded rows";
    EXPECT_FALSE(m_pSheet->m_bIgnoreNextScroll);
    // a top row near the end of the loaded rows loads the next pass
    m_pSheet->SetTopRow(10);
    m_pSheet->OnTopRowChanged();
    EXPECT_EQ(m_pSheet->m_nNextRow, 161);
    EXPECT_EQ(m_pSheet->m_nLastTopRow, 10);
    // the same top row, and a lower one, do nothing
    m_pSheet->OnTopRowChanged();
    EXPECT_EQ(m_pSheet->m_nNextRow, 161);
    m_pSheet->SetTopRow(5);
    m_pSheet->OnTopRowChanged();
    EXPECT_EQ(m_pSheet->m_nNextRow, 161);
    EXPECT_EQ(OpenedAt(150, 2), Element("Reading", 149));
    // load everything: the last 40
    m_pSheet->SendMessage(WM_COMMAND, MAKEWPARAM(ID_SHEET_LOAD_ALL, 0), 0);
    EXPECT_EQ(m_pSheet->m_nNextRow, 201);
    EXPECT_TRUE(m_pSheet->m_bAllLoaded);
    EXPECT_EQ(OpenedAt(200, 1), Element("Reading", 199));
    // reload starts again from the first element under the same layout
    m_pSheet->SendMessage(WM_COMMAND, MAKEWPARAM(ID_SHEET_RELOAD, 0), 0);
    EXPECT_EQ(m_pSheet->m_nNextRow, 81);
    EXPECT_FALSE(m_pSheet->m_bAllLoaded);
    EXPECT_TRUE(m_pSheet->GetCellText(100, 1).IsEmpty()) << "the reload kept rows of the old passes";
    EXPECT_EQ(OpenedAt(2, 1), Element("Reading", 1));
    // reset: nothing bound, one empty sheet
    m_pSheet->Reset();
    EXPECT_FALSE(m_pSheet->IsBound());
    EXPECT_EQ(m_pSheet->GetSheetCount(), 1);
    EXPECT_TRUE(m_pSheet->GetCellText(1, 1).IsEmpty());
    EXPECT_EQ(m_pSheet->GetSelectedObject(), nullptr);
}

TEST_F(SheetHostTest, ANestedCollectionIsABlockOfRowsOfItsElement)
{
    // a layout for companies: their name and the first names of their employees
    {
        StoreDictionary dict;
        CStringList name, first;
        name.AddTail(T("name"));
        first.AddTail(T("employees"));
        first.AddTail(T("first"));
        dict.AddDefinitionEntry(T("Company"), name, 0);
        dict.AddDefinitionEntry(T("Company"), first, 0);
    }
    const unsigned nCompanies = std::min(Count("Company"), 4u);
    ASSERT_GE(nCompanies, 2u);
    Bind("Company", nCompanies);
    ASSERT_EQ(m_pSheet->GetEntryColumnCount(), 2);
    ASSERT_EQ(m_pSheet->m_pColumns->size(), 2u);
    const CSheetColumn* pNested = (*m_pSheet->m_pColumns)[1];
    ASSERT_TRUE(pNested->m_bNested);
    ASSERT_NE(pNested->m_pNested, nullptr);
    EXPECT_EQ(pNested->m_strTargetClass, T("Person"));

    // each company takes as many rows as it has employees (at least one); the next starts below
    int row = 1;
    for (unsigned c = 0; c < nCompanies; ++c) {
        const StoreKey company = Element("Company", c);
        unsigned nEmployees = 0;
        {
            StoreAccessScope scope(kAccessReadWrite);
            StoreHandle set = 0;
            if (g_session->GetObjectAccess().OpenMemberObject(company, T("Company"), T("employees"), CString(),
                                                              CString(), CString(), FALSE, set) &&
                set)
                nEmployees = StoreCollection::GetCount(StoreKey(set));
            scope.Complete();
        }
        EXPECT_EQ(m_pSheet->GetCellText(row, 1), ReadText(company, "Company", "name")) << "company " << c;
        const int nRows = std::max(1u, nEmployees);
        for (int k = 0; k < nRows; ++k)
            EXPECT_EQ(OpenedAt(row + k, 2), company) << "company " << c << " block row " << k;
        if (nEmployees > 0) {
            EXPECT_FALSE(m_pSheet->GetCellText(row + nRows - 1, 2).IsEmpty());
        }
        row += nRows;
    }
    EXPECT_EQ(m_pSheet->m_nNextRow, row);
}

TEST_F(SheetHostTest, AFullWorksheetContinuesOnANewSheetBeforeSheetOne)
{
    const unsigned n = CEntrySheet::kRowLimit + 20;
    const unsigned nStored = Count("Reading");
    Bind("Reading", n);
    ASSERT_EQ(m_pSheet->GetSheetCount(), 1);
    m_pSheet->SendMessage(WM_COMMAND, MAKEWPARAM(ID_SHEET_LOAD_ALL, 0), 0);
    EXPECT_TRUE(m_pSheet->m_bAllLoaded);
    EXPECT_EQ(m_pSheet->m_nTaken, int(n));
    // rows 1 .. 15999 on the first sheet filled, which is now sheet 2; the rest on sheet 1
    ASSERT_EQ(m_pSheet->GetSheetCount(), 2);
    EXPECT_EQ(m_pSheet->m_nLoadSheet, 1);
    const int nFirstSheetRows = CEntrySheet::kRowLimit - 1;
    EXPECT_EQ(m_pSheet->m_rows.GetCellFromEnd(1, nFirstSheetRows), nFirstSheetRows);
    EXPECT_EQ(m_pSheet->m_rows.GetCellFromEnd(1, nFirstSheetRows + 1), -1);
    EXPECT_EQ(m_pSheet->m_rows.GetCellFromEnd(0, 1), nFirstSheetRows + 1);
    EXPECT_EQ(m_pSheet->m_nNextRow, int(n) - nFirstSheetRows + 1);
    m_pSheet->SetCurrentSheet(1);
    const StoreKey first = Element("Reading", unsigned(nFirstSheetRows) % nStored);
    EXPECT_EQ(OpenedAt(1, 1), first);
    EXPECT_EQ(m_pSheet->GetCellText(1, 1), ReadText(first, "Reading", "time"));
    m_pSheet->SetCurrentSheet(2);
    EXPECT_EQ(OpenedAt(nFirstSheetRows, 1), Element("Reading", unsigned(nFirstSheetRows - 1) % nStored));
    EXPECT_TRUE(m_pSheet->GetCellText(CEntrySheet::kRowLimit, 1).IsEmpty()) << "row 16000 was written";
}

TEST_F(SheetHostTest, SettingKeysGiveBackTheirClassAndName)
{
    const char* const names[][2] = {
        {"Person", "wide"},  {"Person", "a->b"}, {"Per->son", "x"},   {"Person", "->"},
        {"Person", "-"},     {"Person", "\\"},   {"Person", "end\\"}, {"A-", ">B"},
        {"Person", "ünï ★"}, {"Person", ""},     {"", "name"},        {"Person", "a\\->b-"},
    };
    std::set<CString> keys;
    for (const auto& n : names) {
        const CString key = CEntrySheet::MakeSettingKey(T(n[0]), T(n[1]));
        EXPECT_EQ(CEntrySheet::SettingNameFromKey(key), T(n[1])) << n[0] << " / " << n[1];
        EXPECT_EQ(CEntrySheet::SettingClassFromKey(key), T(n[0])) << n[0] << " / " << n[1];
        EXPECT_TRUE(keys.insert(key).second) << "two settings share a key: " << n[0] << " / " << n[1];
    }
    EXPECT_TRUE(CEntrySheet::SettingNameFromKey(T("no separator")).IsEmpty());
}

TEST_F(SheetHostTest, ANamedSettingIsStoredSelectedInASecondSheetAndDeleted)
{
    Bind("Reading", 200);
    ASSERT_EQ(m_pSheet->m_nNextRow, 81);
    // the user widens the first column and stores the layout
    m_pSheet->Method226(1, 1, 4000, 0);
    long left = 0, top = 0, wide = 0, height = 0, zoom = 0;
    m_pSheet->GetRangeRect(1, 1, 1, 1, &left, &top, &wide, &height, &zoom);
    ASSERT_TRUE(m_pSheet->StoreSettingAs(T("wide")));
    const CString key = CEntrySheet::MakeSettingKey(T("Reading"), T("wide"));
    EXPECT_EQ(m_pSheet->m_strSettingKey, key);
    EXPECT_EQ(m_pSheet->GetSettingName(), T("wide"));
    EXPECT_TRUE(m_pSheet->UsesSetting(key));
    EXPECT_EQ(m_pSheet->m_nNextRow, 81) << "the rows were not loaded again";
    EXPECT_EQ(m_pSheet->GetEntryColumnCount(), 6) << "the setting's layout lost the class's entries";
    EXPECT_TRUE(g_session->IsDefined(key));

    // a second sheet of the same class chooses it
    auto other = std::make_unique<CEntrySheet>();
    ASSERT_TRUE(other->Create(CRect(0, 0, 600, 400), MainFrame(), 4105));
    other->OpenTyped(Elements("Reading", 100), TRUE, T(""), T("Reading"), nullptr);
    // the class remembers the setting stored last: the new sheet comes up with it
    EXPECT_EQ(other->m_strSettingKey, key);
    other->DropSetting();
    EXPECT_TRUE(other->m_strSettingKey.IsEmpty());
    long w0 = 0;
    other->GetRangeRect(1, 1, 1, 1, &left, &top, &w0, &height, &zoom);
    EXPECT_NE(w0, wide);
    ASSERT_TRUE(other->SelectSetting(key, TRUE));
    long w1 = 0;
    other->GetRangeRect(1, 1, 1, 1, &left, &top, &w1, &height, &zoom);
    EXPECT_EQ(w1, wide) << "the stored layout was not applied";
    EXPECT_EQ(other->m_nNextRow, 81);
    EXPECT_EQ(other->GetCellText(3, 1), ReadText(Element("Reading", 2), "Reading", "time"));

    // stored again under the same name: replaced, still one
    m_pSheet->Method226(1, 1, 5000, 0);
    ASSERT_TRUE(m_pSheet->StoreSettingAs(T("wide")));
    CStringList keys, classes, names;
    g_session->ListObjects(keys, classes, names);
    int nSame = 0;
    for (POSITION pos = keys.GetHeadPosition(); pos;)
        nSame += keys.GetNext(pos) == key ? 1 : 0;
    EXPECT_EQ(nSame, 1);

    // deleted: gone from the store, and the sheet that used it has no setting any more
    ASSERT_TRUE(m_pSheet->DeleteSetting(key));
    EXPECT_FALSE(g_session->IsDefined(key));
    EXPECT_FALSE(m_pSheet->UsesSetting(key));
    EXPECT_FALSE(other->SelectSetting(key, TRUE)) << "a deleted setting was applied";
}

// The clock the sheet's progress delay reads: each reading is a fixed step later (the time one
// element of a pass takes on a store of that speed).
class SteppingClock {
public:
    explicit SteppingClock(long long nStepMs)
    {
        s_nNow = 0;
        s_nStep = nStepMs;
        CEntrySheet::s_pfnClockMs = &Now;
    }
    ~SteppingClock() { CEntrySheet::s_pfnClockMs = &CEntrySheet::SteadyClockMs; }
    SteppingClock(const SteppingClock&) = delete;
    SteppingClock& operator=(const SteppingClock&) = delete;

private:
    static long long Now() { return s_nNow += s_nStep; }
    static inline long long s_nNow = 0;
    static inline long long s_nStep = 0;
};

// Watches, while a pass runs, for a progress window on the screen.
class ProgressWatch {
public:
    ProgressWatch()
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Look(); });
        m_timer.start(1);
    }
    BOOL m_bSeen = FALSE;

private:
    void Look()
    {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (!top->isVisible())
                continue;
            for (QPushButton* b : top->findChildren<QPushButton*>())
                if (b->isVisible() && b->text().remove(QLatin1Char('&')) == QStringLiteral("Cancel"))
                    m_bSeen = TRUE;
        }
    }
    QTimer m_timer;
};

TEST_F(SheetHostTest, OnlyAPassThatRunsPastTheDelayShowsItsProgress)
{
    // (elements per pass, milliseconds one element takes, a progress window expected)
    struct Case {
        int nPerPass;
        long long nStepMs;
        bool bShown;
    } cases[] = {
        {80, 1, false},   // the first pass of a quick store: done long before the delay
        {80, 0, false},   // time stands still: never past the delay
        {80, 20, true},   // a slow store: the first pass runs past the delay
        {3000, 1, true},  // a long pass on a quick store
        {30, 100, false}, // not above the threshold, however slow
        {31, 100, true},  // just above it
    };
    m_boxes->Answer(QString(), IDOK);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.nPerPass << " per pass, " << c.nStepMs << " ms each");
        App().m_sheetOptions[0] = c.nPerPass;
        m_pSheet->Reset();
        StoreValueRef* pElements = Elements("Reading", 3500);
        SteppingClock clock(c.nStepMs);
        ProgressWatch watch;
        m_pSheet->OpenTyped(pElements, TRUE, T(""), T("Reading"), nullptr);
        EXPECT_EQ(bool(watch.m_bSeen), c.bShown);
        EXPECT_EQ(m_pSheet->m_pProgress, nullptr) << "the display outlived its pass";
        EXPECT_EQ(m_pSheet->m_nTaken, c.nPerPass) << "the pass was cut short";
    }
    App().m_sheetOptions[0] = 80;
}

TEST_F(SheetHostTest, TheUserStopsALongPassAndLoadingEverythingGoesOnLater)
{
    App().m_sheetOptions[0] = 3000; // elements per pass: a pass long enough to be stopped
    SteppingClock clock(1);         // each element takes a millisecond: the progress shows
    // the user presses Cancel of the progress as soon as it shows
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
    m_boxes->Answer(QStringLiteral("stopped"), IDOK);
    m_pSheet->Reset();
    StoreValueRef* pElements = Elements("Reading", 3500);
    QTimer::singleShot(0, watch);
    m_pSheet->OpenTyped(pElements, TRUE, T(""), T("Reading"), nullptr);
    EXPECT_EQ(nCancelClicks, 1) << "no progress showed";
    const int nStopped = m_pSheet->m_nTaken;
    EXPECT_GE(nStopped, 1);
    EXPECT_LT(nStopped, 3000) << "the pass was not stopped";
    EXPECT_FALSE(m_pSheet->m_bAllLoaded);
    // every element written is whole, nothing stands below the last
    const long nNext = m_pSheet->m_nNextRow;
    for (long c = 1; c <= m_pSheet->GetEntryColumnCount(); ++c)
        EXPECT_TRUE(m_pSheet->GetCellText(nNext, c).IsEmpty()) << "a half-written row below the stop, column " << c;
    EXPECT_EQ(m_pSheet->GetCellText(nNext - 1, 1),
              ReadText(Element("Reading", unsigned(nStopped - 1) % Count("Reading")), "Reading", "time"));
    // the rows map to the elements written and to no further one
    int nHighest = 0;
    for (int r = 1; r < nNext; ++r)
        nHighest = std::max(nHighest, m_pSheet->m_rows.GetCellFromEnd(0, r));
    EXPECT_EQ(nHighest, nStopped);
    EXPECT_EQ(m_pSheet->m_rows.GetCellFromEnd(0, int(nNext)), -1);

    // loading everything afterwards: the rest, from the first element left
    App().m_sheetOptions[1] = 100000; // no progress this time
    m_pSheet->SendMessage(WM_COMMAND, MAKEWPARAM(ID_SHEET_LOAD_ALL, 0), 0);
    EXPECT_TRUE(m_pSheet->m_bAllLoaded);
    EXPECT_EQ(m_pSheet->m_nTaken, 3500);
    EXPECT_EQ(m_pSheet->GetCellText(nNext, 1),
              ReadText(Element("Reading", unsigned(nStopped) % Count("Reading")), "Reading", "time"))
        << "the element after the stop was skipped";
    App().m_sheetOptions[0] = 80;
    App().m_sheetOptions[1] = 30;
}

TEST_F(SheetHostTest, AFontFaceWithoutAUsableSizeKeepsTheSheetsSize)
{
    auto font = [&](CString& strFace) {
        BSTR bstrFace = nullptr;
        short nSize = 0;
        m_pSheet->GetFont(&bstrFace, &nSize);
        strFace = CString(bstrFace);
        ::SysFreeString(bstrFace);
        return int(nSize);
    };
    CString strFace;
    const int nOwn = font(strFace);
    ASSERT_GT(nOwn, 0);
    // (points asked for, twentieths the sheet then has)
    const struct {
        int nPoints, nExpected;
    } cases[] = {{0, nOwn}, {-4, nOwn}, {5000, nOwn}, {14, 280}, {1, 20}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nPoints);
        m_pSheet->SetFont(u"DejaVu Sans", short(nOwn / 20)); // back to the sheet's own size
        m_pSheet->SetSheetFace(T("DejaVu Sans Mono"), c.nPoints);
        EXPECT_EQ(font(strFace), c.nExpected);
        EXPECT_EQ(strFace, T("DejaVu Sans Mono"));
    }
}

TEST_F(SheetHostTest, FindWalksRightThenDownIgnoringCaseAndEmptyCells)
{
    Bind("Reading", 200);
    // texts of the user's own in cells the search meets, two of them in one row
    m_pSheet->SetCellText(3, 2, u"Needle one");
    m_pSheet->SetCellText(3, 5, u"a NEEDLE two");
    m_pSheet->SetCellText(7, 1, u"needle three");
    m_pSheet->SetCellText(150, 1, u"needle beyond the loaded rows");
    m_pSheet->SetSelection(1, 1, 1, 1);
    struct Step {
        long row, col;
    } steps[] = {{3, 2}, {3, 5}, {7, 1}};
    ASSERT_TRUE(m_pSheet->FindNext(u"needle"));
    long r1 = 0, c1 = 0, r2 = 0, c2 = 0;
    for (size_t i = 0; i < std::size(steps); ++i) {
        if (i > 0)
            m_pSheet->SendMessage(WM_COMMAND, MAKEWPARAM(ID_SHEET_FIND_NEXT, 0), 0);
        m_pSheet->GetSelection(0, &r1, &c1, &r2, &c2);
        EXPECT_EQ(r1, steps[i].row) << "step " << i;
        EXPECT_EQ(c1, steps[i].col) << "step " << i;
    }
    // nothing further in the loaded rows: the user is told, the selection stays
    m_boxes->Answer(QString(), IDOK);
    const size_t nBoxes = m_boxes->Count();
    EXPECT_FALSE(m_pSheet->FindNext(u"needle"));
    EXPECT_EQ(m_boxes->Count(), nBoxes + 1);
    m_pSheet->GetSelection(0, &r1, &c1, &r2, &c2);
    EXPECT_EQ(r1, 7);
    EXPECT_EQ(c1, 1);
}

TEST_F(SheetHostTest, EmptyPositionsAreSkippedAndTheElementsAfterThemOpen)
{
    // a collection with empty slots between its elements
    StoreKey q = 0;
    {
        StoreAccessScope scope(kAccessReadWrite);
        engine::Db& db = g_session->GetDb();
        q = engine::QueryCollections::Create(db, "Reading");
        for (StoreKey e : {Element("Reading", 0), StoreKey(0), Element("Reading", 1), StoreKey(0), StoreKey(0),
                           Element("Reading", 2)})
            engine::QueryCollections::Append(db, q, e);
        scope.Complete();
    }
    m_queries.push_back(q);
    m_pSheet->Reset();
    m_pSheet->OpenTyped(new StoreValueRef(q), TRUE, T(""), T("Reading"), nullptr);
    EXPECT_TRUE(m_pSheet->m_bAllLoaded);
    EXPECT_EQ(m_pSheet->m_nNextRow, 4) << "an empty position took a row";
    for (unsigned i = 0; i < 3; ++i) {
        EXPECT_EQ(OpenedAt(long(i) + 1, 1), Element("Reading", i)) << "row " << i + 1;
        EXPECT_EQ(m_pSheet->GetCellText(long(i) + 1, 1), ReadText(Element("Reading", i), "Reading", "time"));
    }
    EXPECT_EQ(OpenedAt(4, 1), StoreKey(0));
}

TEST_F(SheetHostTest, LoadingEverythingWithFewElementsLeftAndTwoResets)
{
    // (elements bound, elements loaded by the first pass): load-all takes the rest, the few
    // left after a pass included
    const struct {
        unsigned n;
        int nFirst;
    } cases[] = {{85, 80}, {81, 80}, {80, 80}, {3, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.n);
        Bind("Reading", c.n);
        EXPECT_EQ(m_pSheet->m_nTaken, c.nFirst);
        m_pSheet->SendMessage(WM_COMMAND, MAKEWPARAM(ID_SHEET_LOAD_ALL, 0), 0);
        EXPECT_TRUE(m_pSheet->m_bAllLoaded);
        EXPECT_EQ(m_pSheet->m_nTaken, int(c.n));
        EXPECT_EQ(OpenedAt(long(c.n), 1), Element("Reading", c.n - 1));
    }
    // two resets in a row leave one empty sheet, an empty row table and nothing bound
    m_pSheet->InsertSheets(1, 1);
    m_pSheet->Reset();
    m_pSheet->Reset();
    EXPECT_EQ(m_pSheet->GetSheetCount(), 1);
    EXPECT_EQ(m_pSheet->m_rows.GetListCount(), 0);
    EXPECT_FALSE(m_pSheet->IsBound());
    EXPECT_EQ(m_pSheet->GetLastRow(), 0);
}

TEST_F(SheetHostTest, DetachHandsOverTheLayoutWithoutTheRowsAndAnEmptyKey)
{
    Bind("Reading", 100);
    m_pSheet->Method226(1, 1, 3900, 0); // the user's wider first column
    long left = 0, top = 0, wide = 0, height = 0, zoom = 0;
    m_pSheet->GetRangeRect(1, 1, 1, 1, &left, &top, &wide, &height, &zoom);
    CString strKey = T("stale");
    HGLOBAL hBlock = m_pSheet->Detach(strKey);
    ASSERT_NE(hBlock, nullptr);
    EXPECT_TRUE(strKey.IsEmpty()) << "no setting was current";
    EXPECT_FALSE(m_pSheet->IsBound());

    // a new sheet opened with the block: the layout, and the rows loaded again
    auto next = std::make_unique<CEntrySheet>();
    ASSERT_TRUE(next->Create(CRect(0, 0, 600, 400), MainFrame(), 4107));
    int nFound = 0;
    CString strType = T("Reading");
    ASSERT_TRUE(
        next->OpenWithSetting(Elements("Reading", 100), TRUE, 0, T(""), &nFound, strType, nullptr, strKey, hBlock));
    long w = 0;
    next->GetRangeRect(1, 1, 1, 1, &left, &top, &w, &height, &zoom);
    EXPECT_EQ(w, wide) << "the layout was lost on the way";
    EXPECT_EQ(next->m_nTaken, 80);
    EXPECT_EQ(next->GetCellText(2, 1), ReadText(Element("Reading", 1), "Reading", "time"));
    EXPECT_TRUE(next->m_strSettingKey.IsEmpty());

    // rebinding to fewer elements (a narrowed list reloaded) leaves none of the old rows
    hBlock = next->Detach(strKey);
    ASSERT_NE(hBlock, nullptr);
    ASSERT_TRUE(
        next->OpenWithSetting(Elements("Reading", 2), TRUE, 0, T(""), &nFound, strType, nullptr, strKey, hBlock));
    next->GetRangeRect(1, 1, 1, 1, &left, &top, &w, &height, &zoom);
    EXPECT_EQ(w, wide) << "the layout was lost on the second way";
    EXPECT_EQ(next->GetCellText(2, 1), ReadText(Element("Reading", 1), "Reading", "time"));
    for (long r = 3; r <= 80; ++r)
        ASSERT_TRUE(next->GetCellText(r, 1).IsEmpty()) << "row " << r << " of the detached list stayed";
}

TEST_F(SheetHostTest, AChangeBroadcastRebuildsOnlyTheSheetItConcerns)
{
    // the layout of a class or a setting: its entries in order
    auto layout = [](const CString& strLayout, std::initializer_list<const char*> entries, bool bAdd) {
        StoreDictionary dict;
        for (const char* e : entries) {
            CStringList path;
            path.AddTail(T(e));
            if (bAdd)
                dict.AddDefinitionEntry(strLayout, path, 0);
            else
                dict.RemoveDefinitionEntry(strLayout, path);
        }
    };
    layout(T("Department"), {"name"}, true);
    const CString cls = T("Department"), other = T("Person");
    const CString key = CEntrySheet::MakeSettingKey(cls, T("some")),
                  otherKey = CEntrySheet::MakeSettingKey(cls, T("x"));
    // (class named, setting named, a setting current, during a definition refresh,
    //  the sheet reloads, entry columns inserted)
    struct Case {
        const CString* pObject;
        const CString* pSetting;
        bool bSettingCurrent, bRefresh, bReloads, bInserts;
    } cases[] = {
        {&other, nullptr, false, false, false, false},   // another class
        {nullptr, &otherKey, true, false, false, false}, // another setting
        {&cls, nullptr, true, false, false, false},      // the class, while a setting is current
        {&cls, nullptr, false, true, true, false},       // the class, during a definition refresh
        {nullptr, nullptr, false, false, true, false},   // everything
        {nullptr, &key, true, false, true, true},        // the current setting
        {&cls, nullptr, false, false, true, true},       // the class, no setting current
    };
    const int nEntries = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.pObject ? c.pObject->ToQString().toStdString() : "-") << " / "
                                        << (c.pSetting ? c.pSetting->ToQString().toStdString() : "-"));
        Bind("Department", 3);
        ASSERT_EQ(m_pSheet->GetEntryColumnCount(), nEntries);
        m_pSheet->m_strSettingKey = c.bSettingCurrent ? key : CString();
        // the user's note right of the entry columns, on both sheets, and a mark in an element's cell
        m_pSheet->InsertSheets(1, 1);
        for (long s = 1; s <= 2; ++s) {
            m_pSheet->SetCurrentSheet(s);
            m_pSheet->SetCellText(1, nEntries + 1, u"note");
        }
        m_pSheet->SetCurrentSheet(2);
        m_pSheet->SetCellText(1, 1, u"mark");
        m_pSheet->m_bLayoutChanged = FALSE;
        // the layout of the class (or of the current setting) lists two more entries now
        const CString strLayout = c.bSettingCurrent ? key : cls;
        if (c.bSettingCurrent)
            layout(key, {"name"}, true);
        layout(strLayout, {"budget", "company"}, true);
        App().SetInDefinitionRefresh(c.bRefresh);
        m_pSheet->OnObjectChanged(c.pObject, c.pSetting);
        App().SetInDefinitionRefresh(FALSE);
        m_pSheet->SetCurrentSheet(2);
        EXPECT_EQ(m_pSheet->GetCellText(1, 1) == u"mark", !c.bReloads) << "reloaded";
        EXPECT_EQ(bool(m_pSheet->m_bLayoutChanged), c.bReloads);
        // a reload reads the layout again: the two new entries have their columns
        EXPECT_EQ(m_pSheet->GetEntryColumnCount(), c.bReloads ? nEntries + 2 : nEntries);
        // inserted columns move the notes on both sheets; without, a reload writes the new
        // entries over the note of the loading sheet (sheet 2) and leaves sheet 1's
        for (long s = 1; s <= 2; ++s) {
            if (s == 2 && c.bReloads && !c.bInserts)
                continue;
            m_pSheet->SetCurrentSheet(s);
            const long nNote = c.bInserts ? nEntries + 3 : nEntries + 1;
            EXPECT_EQ(m_pSheet->GetCellText(1, nNote), T("note")) << "sheet " << s;
        }
        // back to the layout of one entry for the next case
        m_pSheet->m_strSettingKey.Empty();
        layout(strLayout, {"name", "budget", "company"}, false);
        layout(cls, {"name"}, true);
    }
}

// A sheet over a copy of the demo store of its own, which the test may change.
class SheetOwnStoreTest : public StoreDocFixture {
protected:
    void SetUp() override
    {
        StoreDocFixture::SetUp();
        const char* base = std::getenv("TMPDIR");
        m_dir = std::string(base && *base ? base : "/tmp") + "/sheet-own-XXXXXX";
        ASSERT_NE(mkdtemp(m_dir.data()), nullptr);
        m_path = m_dir + "/demo.store";
        std::filesystem::copy_file(FixtureStores::Get().Demo(), m_path);
        ASSERT_NE(OpenPrimary(m_path), nullptr);
        ASSERT_NE(g_session, nullptr);
        AfxEnableControlContainer();
        m_pSheet = std::make_unique<CEntrySheet>();
        ASSERT_TRUE(m_pSheet->Create(CRect(0, 0, 600, 400), MainFrame(), 4108));
    }
    void TearDown() override
    {
        m_pSheet.reset();
        StoreDocFixture::TearDown();
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }
    // The readings of the first sensor, grown past one chunk of element slots, with the store
    // file damaged where the collection's directory names its second chunk: the library fails
    // on the first element of that chunk. 0 when that could not be made.
    StoreKey DamagedReadings()
    {
        std::unique_ptr<StoreValueRef> sensors(g_session->QueryObjects(T(""), T("Sensor")));
        if (!sensors)
            return 0;
        const StoreKey sensor = StoreCollection::GetAt(sensors->GetKey(), 0);
        const unsigned nChunk = engine::StoredCollections::kChunkElements;
        StoreKey list = 0;
        TransactionScope damage(u"DamageReadings", kAccessReadWrite, "readings not damaged (error %d)");
        damage.Run([&](StoreTransaction&) {
            StoreHandle h = 0;
            if (!g_session->GetObjectAccess().OpenMemberObject(sensor, T("Sensor"), T("readings"), CString(), CString(),
                                                               CString(), FALSE, h))
                return;
            list = StoreKey(h);
            const unsigned n = StoreCollection::GetCount(list);
            std::vector<StoreKey> more;
            while (n > 0 && n + more.size() < nChunk + 100)
                more.push_back(StoreCollection::GetAt(list, unsigned(more.size()) % n));
            engine::Db& db = g_session->GetDb();
            engine::StoredCollections::AppendAll(db, list, more.data(), more.size());
            const StoreKey directory = engine::ReadU64(db, list + engine::kBlockHeaderBytes);
            const std::uint64_t none = 0;
            if (directory)
                engine::Heap::Of(db).Write(directory + 8, &none, 8);
            else
                list = 0;
        });
        return damage.Succeeded() ? list : 0;
    }
    std::string m_dir, m_path;
    std::unique_ptr<CEntrySheet> m_pSheet;
};

TEST_F(SheetOwnStoreTest, ANestedCollectionLargerThanASheetResetsTheSheetAfterThePass)
{
    {
        StoreDictionary dict;
        CStringList name, value;
        name.AddTail(T("name"));
        value.AddTail(T("readings"));
        value.AddTail(T("value"));
        dict.AddDefinitionEntry(T("Sensor"), name, 0);
        dict.AddDefinitionEntry(T("Sensor"), value, 0);
    }
    std::unique_ptr<StoreValueRef> sensors(g_session->QueryObjects(T(""), T("Sensor")));
    ASSERT_NE(sensors, nullptr);
    // the first sensor's readings grow past the rows of a sheet
    const StoreKey first = StoreCollection::GetAt(sensors->GetKey(), 0);
    TransactionScope grow(u"GrowReadings", kAccessReadWrite, "readings not grown (error %d)");
    grow.Run([&](StoreTransaction&) {
        StoreHandle list = 0;
        ASSERT_TRUE(g_session->GetObjectAccess().OpenMemberObject(first, T("Sensor"), T("readings"), CString(),
                                                                  CString(), CString(), FALSE, list));
        const StoreKey key = StoreKey(list);
        const unsigned n = StoreCollection::GetCount(key);
        ASSERT_GT(n, 0u);
        std::vector<StoreKey> more;
        while (n + more.size() <= unsigned(CEntrySheet::kRowLimit))
            more.push_back(StoreCollection::GetAt(key, unsigned(more.size()) % n));
        engine::StoredCollections::AppendAll(g_session->GetDb(), key, more.data(), more.size());
    });
    ASSERT_TRUE(grow.Succeeded());

    m_boxes->Answer(QString(), IDOK);
    m_pSheet->OpenTyped(new StoreValueRef(sensors->GetKey()), TRUE, T(""), T("Sensor"), nullptr);
    // the pass ended; the reset comes after it
    EXPECT_TRUE(m_pSheet->IsBound());
    PumpUntilIdle();
    EXPECT_FALSE(m_pSheet->IsBound()) << "the sheet was not reset";
    EXPECT_EQ(m_pSheet->GetCellText(2, 1), CatalogueText(IDS_SHEET_TOO_LARGE_1));
    EXPECT_EQ(m_pSheet->GetCellText(3, 1), CatalogueText(IDS_SHEET_TOO_LARGE_2));
    EXPECT_EQ(m_pSheet->GetSheetCount(), 1);
    EXPECT_EQ(m_pSheet->m_rows.GetListCount(), 0);
}

TEST_F(SheetOwnStoreTest, ALibraryFailureEndsThePassAndTheRowsWrittenBeforeItStay)
{
    const unsigned nChunk = engine::StoredCollections::kChunkElements;
    const StoreKey list = DamagedReadings();
    ASSERT_NE(list, StoreKey(0));
    StoreRuntime::g_errorStream.Clear();
    platform::test::MessageBoxScript boxes;
    boxes.Answer(QString(), IDOK);
    m_pSheet->OpenTyped(new StoreValueRef(list), TRUE, T(""), T("Reading"), nullptr);
    ASSERT_EQ(m_pSheet->m_nTaken, 80);
    ASSERT_EQ(boxes.Count(), 0u);
    m_pSheet->SendMessage(WM_COMMAND, MAKEWPARAM(ID_SHEET_LOAD_ALL, 0), 0);
    // the user is told the library's message, once, with the error icon
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].type & MB_ICONMASK, UINT(MB_ICONHAND));
    EXPECT_NE(boxes.Boxes()[0].text.Find(u"damaged"), -1) << boxes.Boxes()[0].text.ToQString().toStdString();
    // the rows of the first chunk stay, the first pass's and the failed pass's alike, and map
    // to their elements; nothing was written below them
    EXPECT_EQ(m_pSheet->m_nTaken, int(nChunk));
    EXPECT_EQ(m_pSheet->m_nNextRow, int(nChunk) + 1);
    EXPECT_FALSE(m_pSheet->m_bAllLoaded);
    for (long r : {1L, 80L, 81L, long(nChunk)}) {
        EXPECT_FALSE(m_pSheet->GetCellText(r, 1).IsEmpty()) << "row " << r;
        m_pSheet->SetSelection(r, 1, r, 1);
        EXPECT_EQ(m_pSheet->GetCurrentElementNumber(), int(r));
    }
    EXPECT_TRUE(m_pSheet->GetCellText(long(nChunk) + 1, 1).IsEmpty());
    // the pass's transaction was committed: the bracket reported no attempt that gave up
    for (const CString& line : StoreRuntime::g_errorStream.Lines())
        EXPECT_EQ(line.Find(u"sheet rows not loaded"), -1) << line.ToQString().toStdString();
}

TEST_F(SheetOwnStoreTest, AFailureInsideANestedCollectionLeavesItsRestEmptyAndThePassGoesOn)
{
    {
        StoreDictionary dict;
        CStringList name, value;
        name.AddTail(T("name"));
        value.AddTail(T("readings"));
        value.AddTail(T("value"));
        dict.AddDefinitionEntry(T("Sensor"), name, 0);
        dict.AddDefinitionEntry(T("Sensor"), value, 0);
    }
    const StoreKey list = DamagedReadings();
    ASSERT_NE(list, StoreKey(0));
    const unsigned nChunk = engine::StoredCollections::kChunkElements;
    std::unique_ptr<StoreValueRef> sensors(g_session->QueryObjects(T(""), T("Sensor")));
    ASSERT_NE(sensors, nullptr);
    platform::test::MessageBoxScript boxes;
    m_pSheet->OpenTyped(new StoreValueRef(sensors->GetKey()), TRUE, T(""), T("Sensor"), nullptr);
    EXPECT_EQ(boxes.Count(), 0u) << "a failure inside a nested collection ended the pass";
    EXPECT_EQ(m_pSheet->m_nTaken, int(StoreCollection::GetCount(sensors->GetKey())));
    // the first sensor's block holds the readings of the first chunk; the next sensor starts below
    EXPECT_FALSE(m_pSheet->GetCellText(long(nChunk), 2).IsEmpty());
    m_pSheet->SetSelection(long(nChunk), 2, long(nChunk), 2);
    EXPECT_EQ(m_pSheet->GetCurrentElementNumber(), 1);
    m_pSheet->SetSelection(long(nChunk) + 1, 1, long(nChunk) + 1, 1);
    EXPECT_EQ(m_pSheet->GetCurrentElementNumber(), 2);
    EXPECT_EQ(m_pSheet->GetCellText(long(nChunk) + 1, 1), [&] {
        CString s;
        StoreAccessScope scope(kAccessReadWrite);
        g_session->GetObjectAccess().ReadEntryText(StoreCollection::GetAt(sensors->GetKey(), 1), T("Sensor"), T("name"),
                                                   CString(), CString(), s);
        scope.Complete();
        return s;
    }());
}

TEST_F(SheetHostTest, ALongSearchShowsItsProgressAndCancellingItSaysNothingMore)
{
    Bind("Reading", 2000);
    m_pSheet->SendMessage(WM_COMMAND, MAKEWPARAM(ID_SHEET_LOAD_ALL, 0), 0);
    ASSERT_EQ(m_pSheet->m_nTaken, 2000);
    // the user presses Cancel of the search's progress as soon as it shows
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
    m_pSheet->SetSelection(1, 1, 1, 1);
    platform::test::MessageBoxScript boxes;
    boxes.Answer(QString(), IDOK);
    QTimer::singleShot(0, watch);
    EXPECT_FALSE(m_pSheet->FindNext(u"no cell holds this"));
    EXPECT_EQ(nCancelClicks, 1) << "no progress showed";
    EXPECT_EQ(boxes.Count(), 0u) << "a cancelled search said it found nothing";
    EXPECT_EQ(m_pSheet->m_pProgress, nullptr);
    // the same search left to run to its end says so
    nCancelClicks = 0;
    EXPECT_FALSE(m_pSheet->FindNext(u"no cell holds this"));
    EXPECT_EQ(boxes.Count(), 1u);
}

// ---- the road through the main frame

class SheetRoadTest : public StoreDocFixture {
protected:
    CBoundView* Pane()
    {
        CSplitChildFrame* pFrame = PrimaryFrame();
        return pFrame ? dynamic_cast<CBoundView*>(pFrame->GetEntriesPane()) : nullptr;
    }
    std::vector<CEntryChildFrame*> EntryFrames()
    {
        std::vector<CEntryChildFrame*> out;
        App().m_entryFrames.Walk([&](CEntryChildFrame* p) { out.push_back(p); });
        return out;
    }
    size_t FormCount()
    {
        size_t n = 0;
        App().m_objectForms.Walk([&](CFormChildFrame*) { ++n; });
        return n;
    }
    static CPoint CellPoint(CSheetCtrl* pSheet, long row, long col)
    {
        long left = 0, top = 0, width = 0, height = 0, zoom = 0;
        pSheet->GetRangeRect(row, col, row, col, &left, &top, &width, &height, &zoom);
        CClientDC dc(pSheet);
        const int dpi = dc.GetDeviceCaps(LOGPIXELSX);
        CPoint pt((left + width / 2) * dpi / 1440, (top + height / 2) * dpi / 1440);
        pSheet->ClientToScreen(&pt);
        return pt;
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
};

TEST_F(SheetRoadTest, AnObjectDocumentInTheSheetOpensACellAndSwitchesToTheListAndBack)
{
    App().m_bUseSheetControl = 0; // the store window's pane lists the people
    ASSERT_NE(OpenDemo(), nullptr);
    PrimaryFrame()->MoveWindow(0, 0, 980, 560);
    PumpUntilIdle();
    App().m_bUseSheetControl = 1; // the application setting that chooses the sheet
    CBoundView* pPane = Pane();
    ASSERT_NE(pPane, nullptr);
    pPane->BindToElement(Primary()->GetBoundItemName(), T("Person"), TRUE, TRUE);
    PumpUntilIdle();
    auto* pPaneList = dynamic_cast<CEntryListBox*>(pPane->GetPresenter());
    ASSERT_NE(pPaneList, nullptr);
    ASSERT_TRUE(pPaneList->HasSeveralEntries());
    pPaneList->SendMessage(WM_COMMAND, MAKEWPARAM(ID_ENTRY_OPEN_ENTRIES, 0), 0);
    PumpUntilIdle();
    std::vector<CEntryChildFrame*> frames = EntryFrames();
    ASSERT_EQ(frames.size(), 1u);
    frames[0]->MoveWindow(0, 0, 760, 480);
    PumpUntilIdle();
    CObjectDoc* pDoc = frames[0]->GetObjectDoc();
    ASSERT_NE(pDoc, nullptr);
    CEntryView* pView = pDoc->GetEntryView();
    ASSERT_NE(pView, nullptr);
    auto* pSheet = dynamic_cast<CEntrySheet*>(pView->GetPresenter());
    ASSERT_NE(pSheet, nullptr) << "the setting chose the sheet";
    EXPECT_TRUE(pView->m_bSheet);
    ASSERT_GT(pSheet->GetEntryColumnCount(), 3);
    const CString strFirst = pSheet->GetCellText(2, 1);
    EXPECT_FALSE(strFirst.IsEmpty());
    SaveShot(platform::test::Grab(frames[0]), "object-document-sheet.png");

    // the user double-clicks a cell of the second row: its person opens in a form
    const size_t nForms = FormCount();
    platform::test::DoubleClickAt(CellPoint(pSheet, 2, 1));
    PumpUntilIdle();
    EXPECT_EQ(pSheet->GetRow(), 2);
    EXPECT_EQ(FormCount(), nForms + 1) << "the double-clicked cell opened no form";
    frames[0]->MDIActivate();
    PumpUntilIdle();

    // the switch: enabled, checked while the sheet is shown
    struct Probe : CCmdUI {
        BOOL enabled = FALSE;
        int check = -1;
        void Enable(BOOL b) override { enabled = b; }
        void SetCheck(int n) override { check = n; }
    } probe;
    probe.m_nID = ID_OBJECTDOC_SWITCH_PRESENTER;
    probe.DoUpdate(frames[0], FALSE);
    EXPECT_TRUE(probe.enabled);
    EXPECT_EQ(probe.check, 1);

    // as the View menu sends it: through the main frame to the active document
    MainFrame()->SendMessage(WM_COMMAND, MAKEWPARAM(ID_OBJECTDOC_SWITCH_PRESENTER, 0), 0);
    PumpUntilIdle();
    auto* pList = dynamic_cast<CEntryListBox*>(pView->GetPresenter());
    ASSERT_NE(pList, nullptr) << "the switch did not give the list";
    EXPECT_FALSE(pView->m_bSheet);
    EXPECT_GT(pList->GetCount(), 3);
    EXPECT_NE(pDoc->m_hSheetState, nullptr) << "the workbook waits with the document";
    probe.DoUpdate(frames[0], FALSE);
    EXPECT_EQ(probe.check, 0);

    // as the View menu sends it: through the main frame to the active document
    MainFrame()->SendMessage(WM_COMMAND, MAKEWPARAM(ID_OBJECTDOC_SWITCH_PRESENTER, 0), 0);
    PumpUntilIdle();
    pSheet = dynamic_cast<CEntrySheet*>(pView->GetPresenter());
    ASSERT_NE(pSheet, nullptr);
    EXPECT_EQ(pDoc->m_hSheetState, nullptr);
    EXPECT_EQ(pSheet->GetCellText(2, 1), strFirst);
    EXPECT_GT(pSheet->m_nTaken, 3);

    frames[0]->SendMessage(WM_CLOSE);
    PumpUntilIdle();
    EXPECT_TRUE(EntryFrames().empty());
}

} // namespace
