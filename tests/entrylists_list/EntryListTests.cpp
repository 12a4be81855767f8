// The virtual entry list over collections made from the demo store's readings: the presenter's
// binding rules, the row window (0, 50, 51 and 120 elements; Home, End and Page Down; paging
// from the paint pass), the keys, filtered counts, the error rows, the entry texts and the
// position tip.
#include <tests/fixtures/StoreDocFixture.h>
#include <tests/platform_core/AssertCapture.h>

#include <app/MainFrame.h>
#include <entrylists/AppServices.h>
#include <entrylists/EntryListBox.h>
#include <entrylists/ValueTip.h>
#include <res/IdsEntryList.h>
#include <res/Text.h>
#include <store/SessionConnection.h>

#include <engine/Engine.h>
#include <engine/db/Db.h>
#include <engine/heap/Heap.h>
#include <engine/values/StoreValueModel.h>

#include <QApplication>
#include <QPushButton>
#include <QTimer>

#include <memory>
#include <string>
#include <vector>

namespace {

CString T(const char* s)
{
    return CString::FromUtf8(s);
}

class EntryListTest : public StoreDocFixture {
protected:
    void SetUp() override
    {
        StoreDocFixture::SetUp();
        ASSERT_NE(OpenDemo(), nullptr);
        ASSERT_NE(g_session, nullptr);
        m_pList = std::make_unique<CEntryListBox>();
        // ten rows of 18 pixels fit
        ASSERT_TRUE(m_pList->Create(CRect(0, 0, 300, 180), MainFrame(), 4100));
    }
    void TearDown() override
    {
        m_pList.reset();
        for (StoreKey q : m_queries)
            engine::QueryCollections::Release(g_session->GetDb(), q);
        StoreDocFixture::TearDown();
    }

    // The key of the stored element i of all readings.
    StoreKey Reading(unsigned i)
    {
        if (!m_pAll)
            m_pAll.reset(g_session->QueryObjects(T(""), T("Reading")));
        EXPECT_NE(m_pAll, nullptr);
        return m_pAll ? StoreCollection::GetAt(m_pAll->GetKey(), i) : 0;
    }
    // A new collection of the first n readings; the list owns the reference it is given.
    StoreValueRef* Readings(unsigned n)
    {
        StoreAccessScope scope(kAccessReadWrite);
        engine::Db& db = g_session->GetDb();
        const StoreKey q = engine::QueryCollections::Create(db, "Reading");
        for (unsigned i = 0; i < n; ++i)
            engine::QueryCollections::Append(db, q, Reading(i));
        scope.Complete();
        m_queries.push_back(q);
        return new StoreValueRef(q);
    }
    // A new collection of the given elements, in order; the list owns the reference.
    StoreValueRef* Collection(const std::vector<StoreKey>& keys)
    {
        StoreAccessScope scope(kAccessReadWrite);
        engine::Db& db = g_session->GetDb();
        const StoreKey q = engine::QueryCollections::Create(db, "Reading");
        for (StoreKey k : keys)
            engine::QueryCollections::Append(db, q, k);
        scope.Complete();
        m_queries.push_back(q);
        return new StoreValueRef(q);
    }
    void Bind(unsigned n, const char* filter = nullptr)
    {
        m_pList->Reset();
        if (filter)
            m_pList->SetFilter(T(filter));
        m_pList->OpenTyped(Readings(n), TRUE, T(""), T("Reading"), nullptr);
    }
    // The row drawn whole, as the paint pass asks for it.
    void DrawRow(int nRow)
    {
        CClientDC dc(m_pList.get());
        DRAWITEMSTRUCT dis{};
        dis.CtlType = ODT_LISTBOX;
        dis.itemID = UINT(nRow);
        dis.itemAction = ODA_DRAWENTIRE;
        dis.hwndItem = m_pList->GetSafeHwnd();
        dis.hDC = dc.GetSafeHdc();
        m_pList->GetItemRect(nRow, &dis.rcItem);
        dis.itemData = m_pList->GetItemData(nRow);
        m_pList->DrawItem(&dis);
    }
    // The elements the rows show, as keys.
    std::vector<StoreKey> RowKeys()
    {
        std::vector<StoreKey> keys;
        for (int i = 0; i < m_pList->GetCount(); ++i) {
            CEntryItem* pItem = m_pList->GetItem(i);
            keys.push_back(pItem && CEntryItem::IsSet(pItem->m_pValue) ? pItem->m_pValue->GetKey() : 0);
        }
        return keys;
    }
    // The rows show the elements first .. first + count - 1 of the readings, in order.
    void ExpectRowsShow(unsigned first, unsigned count)
    {
        const std::vector<StoreKey> keys = RowKeys();
        ASSERT_EQ(keys.size(), count);
        for (unsigned r = 0; r < count; ++r)
            ASSERT_EQ(keys[r], Reading(first + r)) << "row " << r;
        for (unsigned r = 0; r < count; ++r)
            ASSERT_EQ(m_pList->EntryOfRow(int(r)), first + r);
    }
    void Key(UINT vk) { m_pList->SendMessage(WM_KEYDOWN, vk, 0); }
    UINT SelectedEntry() { return m_pList->EntryOfRow(m_pList->GetCurSel()); }

    std::unique_ptr<CEntryListBox> m_pList;
    std::unique_ptr<StoreValueRef> m_pAll;
    std::vector<StoreKey> m_queries;
};

// ---------------------------------------------------------------- the row window

TEST_F(EntryListTest, FirstFillAndDrawingTheLastRowOfTheFirstBlock)
{
    struct Case {
        unsigned n;
        unsigned rowsAfterBind;
        unsigned rowsAfterDrawing49;
        UINT baseAfter;
        BOOL several;
        BOOL barShown;
    };
    const Case cases[] = {
        {0, 0, 0, 0, FALSE, FALSE},   {1, 1, 1, 0, FALSE, FALSE},     {50, 50, 50, 0, TRUE, TRUE},
        {51, 50, 51, 50, TRUE, TRUE}, {120, 50, 100, 50, TRUE, TRUE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        Bind(c.n);
        EXPECT_EQ(m_pList->GetEntryCount(), c.n);
        EXPECT_EQ(UINT(m_pList->GetCount()), c.rowsAfterBind);
        EXPECT_EQ(m_pList->HasSeveralEntries(), c.several);
        EXPECT_EQ(m_pList->m_bScrollBarShown, c.barShown);
        int nMin = -1, nMax = -1;
        m_pList->m_scrollBar.GetScrollRange(&nMin, &nMax);
        if (c.n > 0) {
            EXPECT_EQ(nMax, int(c.n - 1));
        }
        if (c.rowsAfterBind >= 50)
            DrawRow(49);
        EXPECT_EQ(UINT(m_pList->GetCount()), c.rowsAfterDrawing49);
        EXPECT_EQ(m_pList->m_nWindowBase, c.baseAfter);
        ExpectRowsShow(0, c.rowsAfterDrawing49);
    }
}

TEST_F(EntryListTest, EndHomeAndDrawingTheFirstRowsOfAFarWindow)
{
    Bind(120);
    Key(VK_END);
    EXPECT_EQ(m_pList->m_nWindowBase, 100u);
    ExpectRowsShow(50, 70);
    EXPECT_EQ(SelectedEntry(), 119u);
    EXPECT_EQ(m_pList->m_scrollBar.GetScrollPos(), 119);

    // drawing row 0 or 1 of that window brings back elements 0 to 99
    DrawRow(1);
    EXPECT_EQ(m_pList->m_nWindowBase, 50u);
    ExpectRowsShow(0, 100);

    Key(VK_END);
    Key(VK_HOME);
    EXPECT_EQ(m_pList->m_nWindowBase, 0u);
    ExpectRowsShow(0, 50);
    EXPECT_EQ(m_pList->GetCurSel(), 0);
    EXPECT_EQ(m_pList->m_scrollBar.GetScrollPos(), 0);
}

TEST_F(EntryListTest, PageDownWalksToTheLastElementAndStaysThere)
{
    Bind(120);
    UINT nLast = 0;
    for (int k = 0; k < 30; ++k) {
        Key(VK_NEXT);
        ASSERT_LE(m_pList->GetCount(), CEntryListBox::kMaxRows);
        const UINT n = SelectedEntry();
        ASSERT_GE(n, nLast) << "page " << k;
        nLast = n;
        EXPECT_EQ(m_pList->m_scrollBar.GetScrollPos(), int(n));
    }
    EXPECT_EQ(nLast, 119u);
    // and back up to the first element
    for (int k = 0; k < 30; ++k)
        Key(VK_PRIOR);
    EXPECT_EQ(SelectedEntry(), 0u);
    EXPECT_EQ(m_pList->GetItem(m_pList->GetCurSel())->m_pValue->GetKey(), Reading(0));
}

TEST_F(EntryListTest, KeysAtTheEdgesDoNothingAndOtherKeysAreSwallowed)
{
    Bind(0);
    Key(VK_END);
    Key(VK_HOME);
    Key(VK_NEXT);
    Key(VK_PRIOR);
    EXPECT_EQ(m_pList->GetCount(), 0);
    EXPECT_EQ(m_pList->m_nWindowBase, 0u);

    Bind(30);
    m_pList->SetCurSel(0);
    Key(VK_UP);
    EXPECT_EQ(m_pList->GetCurSel(), 0);
    EXPECT_EQ(m_pList->m_scrollBar.GetScrollPos(), 0);
    Key(VK_DOWN);
    EXPECT_EQ(m_pList->GetCurSel(), 1);
    EXPECT_EQ(m_pList->m_scrollBar.GetScrollPos(), 1);
    for (UINT vk : {UINT('A'), UINT(VK_LEFT), UINT(VK_RIGHT), UINT(VK_SPACE)}) {
        Key(vk);
        EXPECT_EQ(m_pList->GetCurSel(), 1) << vk;
    }
}

TEST_F(EntryListTest, ThePaintPassPagesAndNeverHoldsMoreThanTwoBlocks)
{
    Bind(1000);
    m_pList->ShowWindow(SW_SHOW);
    for (int step = 0; step < 40; ++step) {
        m_pList->SetTopIndex(m_pList->GetCount() - 1);
        m_pList->UpdateWindow();
        platform::test::PumpUntilIdle();
        ASSERT_LE(m_pList->GetCount(), CEntryListBox::kMaxRows);
    }
    EXPECT_GE(m_pList->m_nWindowBase, 950u);
    EXPECT_EQ(m_pList->GetItem(m_pList->GetCount() - 1)->m_pValue->GetKey(), Reading(999));
    EXPECT_LT(platform::ListBoxChangingPasses(m_pList->GetSafeHwnd()), 3);
}

// ---------------------------------------------------------------- filters and errors

TEST_F(EntryListTest, AFilteredListCountsWhatTheFilterLetsThrough)
{
    const char* condition = "quality >= 97";
    std::unique_ptr<StoreCollection> filter(StoreCollection::MakeFilter(T("Reading"), T(condition)));
    unsigned expected = 0;
    std::vector<StoreKey> kept;
    {
        StoreAccessScope scope(kAccessReadWrite);
        for (unsigned i = 0; i < 200; ++i)
            if (filter->Accepts(Reading(i)))
                kept.push_back(Reading(i));
        scope.Complete();
    }
    expected = unsigned(kept.size());
    ASSERT_GT(expected, 0u);
    ASSERT_LT(expected, 200u);

    Bind(200, condition);
    EXPECT_EQ(m_pList->GetEntryCount(), expected);
    int nMin = -1, nMax = -1;
    m_pList->m_scrollBar.GetScrollRange(&nMin, &nMax);
    EXPECT_EQ(nMax, int(expected - 1));
    Key(VK_END);
    // the last row is the last element the filter keeps: no empty rows after it
    CEntryItem* pLast = m_pList->GetItem(m_pList->GetCount() - 1);
    ASSERT_NE(pLast, nullptr);
    ASSERT_TRUE(CEntryItem::IsSet(pLast->m_pValue));
    EXPECT_EQ(pLast->m_pValue->GetKey(), kept.back());
    Key(VK_HOME);
    EXPECT_EQ(m_pList->GetItem(0)->m_pValue->GetKey(), kept.front());
}

// A filtered list counts in slices: the count, the scroll range while it grows, the marks the
// count leaves for jumps, End after the whole count, and the rows at the end.
TEST_F(EntryListTest, AFilteredCountInSlicesEndsAtTheExactCountAndLeavesItsMarks)
{
    const char* condition = "quality >= 97";
    std::unique_ptr<StoreCollection> filter(StoreCollection::MakeFilter(T("Reading"), T(condition)));
    // one reading the filter keeps and one it drops
    StoreKey kept = 0, dropped = 0;
    {
        StoreAccessScope scope(kAccessReadWrite);
        for (unsigned i = 0; i < 200 && (!kept || !dropped); ++i)
            (filter->Accepts(Reading(i)) ? kept : dropped) = Reading(i);
        scope.Complete();
    }
    ASSERT_NE(kept, 0u);
    ASSERT_NE(dropped, 0u);
    struct Case {
        const char* what;
        unsigned n;
        bool (*keeps)(unsigned i);
        unsigned expected;
    };
    const Case cases[] = {
        {"none", 200, [](unsigned) { return false; }, 0},
        {"one", 200, [](unsigned i) { return i == 150; }, 1},
        {"64", 1000, [](unsigned i) { return i % 15 == 4 && i < 64 * 15; }, 64},
        {"65", 1000, [](unsigned i) { return i % 15 == 4 && i < 65 * 15; }, 65},
        {"every third", 1000, [](unsigned i) { return i % 3 == 0; }, 334},
    };
    const long long nSlice = CEntryListBox::s_nCountSlice;
    CEntryListBox::s_nCountSlice = 16;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<StoreKey> keys;
        for (unsigned i = 0; i < c.n; ++i)
            keys.push_back(c.keeps(i) ? kept : dropped);
        m_pList->Reset();
        m_pList->SetFilter(T(condition));
        m_pList->OpenTyped(Collection(keys), TRUE, T(""), T("Reading"), nullptr);
        // the first screen is there at once; the count goes on while the range follows it
        const UINT nFirst = m_pList->GetEntryCount();
        EXPECT_LE(nFirst, c.expected);
        EXPECT_EQ(UINT(m_pList->GetCount()), std::min(nFirst, UINT(CEntryListBox::kBlock)));
        int nSlices = 0;
        while (m_pList->m_bCounting) {
            int nMin = -1, nMax = -1;
            m_pList->m_scrollBar.GetScrollRange(&nMin, &nMax);
            ASSERT_EQ(nMax, int(m_pList->m_nCount) - 1) << "the range runs past the counted rows";
            const UINT nBefore = m_pList->m_nCount;
            m_pList->CountSlice();
            ASSERT_GE(m_pList->m_nCount, nBefore);
            ASSERT_LT(++nSlices, 1000);
        }
        EXPECT_EQ(m_pList->GetEntryCount(), c.expected);
        int nMin = -1, nMax = -1;
        m_pList->m_scrollBar.GetScrollRange(&nMin, &nMax);
        EXPECT_EQ(nMax, c.expected > 0 ? int(c.expected - 1) : 0);
        if (c.expected == 0) {
            EXPECT_EQ(m_pList->GetCount(), 0);
            continue;
        }
        // a jump far from where the rows were read costs about one page: the count marked it
        StoreCollectionCursor* pCursor = m_pList->m_pRowCursor;
        ASSERT_NE(pCursor, nullptr);
        const long long nExamined = pCursor->GetExamined();
        m_pList->ScrollToEntry(c.expected - 1);
        const unsigned nStride = c.n / std::max(1u, c.expected);
        EXPECT_LE(pCursor->GetExamined() - nExamined,
                  (StoreCollectionCursor::kMarkStep + CEntryListBox::kMaxRows) * (long long)(nStride + 1));
        // End lands on the last kept element and no row stands after it
        Key(VK_HOME);
        Key(VK_END);
        EXPECT_EQ(SelectedEntry(), c.expected - 1);
        EXPECT_EQ(m_pList->EntryOfRow(m_pList->GetCount() - 1), c.expected - 1);
        for (int r = 0; r < m_pList->GetCount(); ++r)
            ASSERT_EQ(RowKeys()[size_t(r)], kept) << "row " << r;
    }
    CEntryListBox::s_nCountSlice = nSlice;
}

// The paging on the way counts as far as it needs; End while the count goes on does not wait
// for it: it shows the last element at once, which keeps its row when the count ends.
TEST_F(EntryListTest, PagingPastTheCountedRowsCountsOnAndEndShowsTheLastElementAtOnce)
{
    const long long nSlice = CEntryListBox::s_nCountSlice;
    CEntryListBox::s_nCountSlice = 4;
    Bind(1000, "quality >= 0");
    ASSERT_TRUE(m_pList->m_bCounting);
    EXPECT_LT(m_pList->GetEntryCount(), 1000u);
    // Page Down after Page Down: never stops at a false end
    UINT nLast = 0;
    for (int k = 0; k < 30; ++k) {
        Key(VK_NEXT);
        ASSERT_GT(SelectedEntry(), nLast) << "Page Down " << k << " stopped at " << nLast;
        nLast = SelectedEntry();
        ASSERT_LT(nLast, m_pList->GetEntryCount());
    }
    ASSERT_TRUE(m_pList->m_bCounting);
    const UINT nCounted = m_pList->GetEntryCount();
    Key(VK_END);
    EXPECT_TRUE(m_pList->m_bCounting) << "End waited for the count";
    EXPECT_EQ(m_pList->GetEntryCount(), nCounted) << "End counted on";
    ASSERT_GE(m_pList->GetCurSel(), 0);
    EXPECT_EQ(m_pList->GetItem(m_pList->GetCurSel())->m_pValue->GetKey(), Reading(999));
    EXPECT_EQ(m_pList->GetCurSel(), m_pList->GetCount() - 1) << "rows after the last element";
    int nMin = -1, nMax = -1;
    m_pList->m_scrollBar.GetScrollRange(&nMin, &nMax);
    EXPECT_EQ(m_pList->m_scrollBar.GetScrollPos(), nMax);
    EXPECT_EQ(SelectedEntry(), UINT(nMax)) << "the selection's place is the end of the range";
    while (m_pList->m_bCounting)
        m_pList->CountSlice();
    EXPECT_EQ(m_pList->GetEntryCount(), 1000u);
    EXPECT_EQ(SelectedEntry(), 999u);
    EXPECT_EQ(m_pList->GetItem(m_pList->GetCurSel())->m_pValue->GetKey(), Reading(999));
    EXPECT_EQ(m_pList->m_scrollBar.GetScrollPos(), 999);
    CEntryListBox::s_nCountSlice = nSlice;
}

// The rows on the screen: the elements from the top row down as far as the rows fit, and the
// selected element.
struct Screen {
    std::vector<StoreKey> rows;
    StoreKey selected = 0;
    bool operator==(const Screen&) const = default;
};
Screen ScreenOf(CEntryListBox& list)
{
    Screen s;
    const int nTop = std::max(0, list.GetTopIndex());
    for (int r = nTop; r < list.GetCount() && r < nTop + int(list.GetRowsThatFit()); ++r) {
        CEntryItem* pItem = list.GetItem(r);
        s.rows.push_back(pItem && CEntryItem::IsSet(pItem->m_pValue) ? pItem->m_pValue->GetKey() : 0);
    }
    CEntryItem* pSel = list.GetItem(list.GetCurSel());
    s.selected = pSel && CEntryItem::IsSet(pSel->m_pValue) ? pSel->m_pValue->GetKey() : 0;
    return s;
}

// End before the count has ended shows what a counted list shows at its end, and the keys from
// there show what they show on it; the count ending keeps the rows on the screen, now at their
// indices. The collections: every element kept, a few kept, none kept near the end (the reads
// from the end meet the count), none kept at all.
TEST_F(EntryListTest, EndBeforeTheCountEndsShowsWhatACountedListShowsAtItsEnd)
{
    const char* condition = "quality >= 97";
    std::unique_ptr<StoreCollection> filter(StoreCollection::MakeFilter(T("Reading"), T(condition)));
    std::vector<StoreKey> kept, dropped;
    {
        StoreAccessScope scope(kAccessReadWrite);
        for (unsigned i = 0; i < 3000; ++i)
            (filter->Accepts(Reading(i)) ? kept : dropped).push_back(Reading(i));
        scope.Complete();
    }
    ASSERT_GT(kept.size(), 200u);
    ASSERT_GT(dropped.size(), 1200u);
    std::vector<StoreKey> all, fewKept, keptFirst, noneKept(dropped.begin(), dropped.begin() + 1200);
    for (unsigned i = 0; i < 3000; ++i)
        all.push_back(Reading(i));
    for (unsigned i = 0; i < 8000; ++i)
        fewKept.push_back(i % 40 == 7 ? kept[i % kept.size()] : dropped[i % dropped.size()]);
    keptFirst.assign(kept.begin(), kept.begin() + 150);
    keptFirst.insert(keptFirst.end(), dropped.begin(), dropped.begin() + 1200);
    struct Case {
        const char* what;
        const std::vector<StoreKey>* keys;
        const char* filter;
        bool counting; // the count goes on after binding
    };
    const Case cases[] = {
        {"every element kept", &all, "quality >= 0", true},
        {"a few kept", &fewKept, condition, true},
        {"none kept near the end", &keptFirst, condition, true},
        {"none kept", &noneKept, condition, false},
    };
    const long long nSlice = CEntryListBox::s_nCountSlice;
    CEntryListBox::s_nCountSlice = 16;
    CEntryListBox counted; // the same collection, counted whole first
    ASSERT_TRUE(counted.Create(CRect(0, 200, 300, 380), MainFrame(), 4102));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        counted.Reset();
        counted.SetFilter(T(c.filter));
        counted.OpenTyped(Collection(*c.keys), TRUE, T(""), T("Reading"), nullptr);
        while (counted.m_bCounting)
            counted.CountSlice();
        m_pList->Reset();
        m_pList->SetFilter(T(c.filter));
        m_pList->OpenTyped(Collection(*c.keys), TRUE, T(""), T("Reading"), nullptr);
        ASSERT_EQ(bool(m_pList->m_bCounting), c.counting);
        const UINT nWhole = counted.GetEntryCount();
        auto keys = [&](UINT vk) {
            counted.SendMessage(WM_KEYDOWN, vk, 0);
            Key(vk);
        };
        keys(VK_END);
        if (nWhole == 0) {
            EXPECT_EQ(m_pList->GetCount(), 0);
            EXPECT_EQ(m_pList->GetCurSel(), -1);
            continue;
        }
        ASSERT_EQ(ScreenOf(*m_pList), ScreenOf(counted));
        // the last element the filter keeps, found by a walk of its own
        StoreKey last = 0;
        {
            StoreAccessScope scope(kAccessReadWrite);
            for (StoreKey k : *c.keys)
                if (c.keys == &all || filter->Accepts(k))
                    last = k;
            scope.Complete();
        }
        EXPECT_EQ(ScreenOf(*m_pList).selected, last);
        EXPECT_EQ(m_pList->GetCurSel(), m_pList->GetCount() - 1) << "rows after the last element";
        int nMin = -1, nMax = -1;
        m_pList->m_scrollBar.GetScrollRange(&nMin, &nMax);
        EXPECT_EQ(m_pList->m_scrollBar.GetScrollPos(), nMax) << "the thumb is not at the bottom";
        EXPECT_LE(UINT(nMax), nWhole - 1);
        EXPECT_EQ(UINT(nMax) + 1 - m_pList->GetEntryCount(), m_pList->GetRowsKnownFromEnd())
            << "the range is the counted rows and those known from the end";
        // the keys from the end give the same rows; the places differ from the indices by the
        // rows not counted yet, the same for every row
        const long long nGap =
            (long long)counted.EntryOfRow(counted.GetCurSel()) - (long long)m_pList->EntryOfRow(m_pList->GetCurSel());
        for (UINT vk : {UINT(VK_UP), UINT(VK_UP), UINT(VK_PRIOR), UINT(VK_DOWN), UINT(VK_PRIOR), UINT(VK_PRIOR),
                        UINT(VK_PRIOR), UINT(VK_PRIOR), UINT(VK_PRIOR), UINT(VK_PRIOR), UINT(VK_PRIOR), UINT(VK_PRIOR),
                        UINT(VK_NEXT), UINT(VK_UP)}) {
            SCOPED_TRACE(vk);
            keys(vk);
            ASSERT_EQ(ScreenOf(*m_pList), ScreenOf(counted));
            if (m_pList->m_pTail)
                ASSERT_EQ((long long)counted.EntryOfRow(counted.GetCurSel()) -
                              (long long)m_pList->EntryOfRow(m_pList->GetCurSel()),
                          nGap);
            ASSERT_EQ(m_pList->m_scrollBar.GetScrollPos(), int(m_pList->EntryOfRow(m_pList->GetCurSel())));
        }
        // the count ends: the same rows stay on the screen, at their indices
        const Screen before = ScreenOf(*m_pList);
        int nSlices = 0;
        while (m_pList->m_bCounting)
            ASSERT_LT((m_pList->CountSlice(), ++nSlices), 10000);
        EXPECT_EQ(m_pList->m_pTail, nullptr);
        EXPECT_EQ(m_pList->GetEntryCount(), nWhole);
        EXPECT_EQ(ScreenOf(*m_pList), before);
        EXPECT_EQ(m_pList->EntryOfRow(m_pList->GetCurSel()), counted.EntryOfRow(counted.GetCurSel()));
        EXPECT_EQ(m_pList->EntryOfRow(m_pList->GetTopIndex()), counted.EntryOfRow(counted.GetTopIndex()));
        m_pList->m_scrollBar.GetScrollRange(&nMin, &nMax);
        EXPECT_EQ(nMax, int(nWhole) - 1);
        EXPECT_EQ(m_pList->m_scrollBar.GetScrollPos(), int(m_pList->EntryOfRow(m_pList->GetCurSel())));
        // End and Home on the counted list
        keys(VK_END);
        EXPECT_EQ(ScreenOf(*m_pList), ScreenOf(counted));
        keys(VK_HOME);
        EXPECT_EQ(ScreenOf(*m_pList), ScreenOf(counted));
    }
    counted.Reset();
    counted.DestroyWindow();
    CEntryListBox::s_nCountSlice = nSlice;
}

// Home and a thumb jump into the counted rows leave the end; a jump among the rows known from
// the end stays there; End again is at the end.
TEST_F(EntryListTest, HomeAndJumpsFromTheEndOfAListWhoseCountGoesOn)
{
    const long long nSlice = CEntryListBox::s_nCountSlice;
    CEntryListBox::s_nCountSlice = 16;
    Bind(3000, "quality >= 0");
    ASSERT_TRUE(m_pList->m_bCounting);
    Key(VK_END);
    ASSERT_NE(m_pList->m_pTail, nullptr);
    int nMin = -1, nMax = -1;
    m_pList->m_scrollBar.GetScrollRange(&nMin, &nMax);
    // the thumb's tip counts a place among the rows read from the end from the end, and one
    // among the counted rows as it is
    struct Tip {
        int place;
        CString text;
    };
    const CString strCounted = StoreConnection::FormatNumber(m_pList->GetEntryCount());
    for (const Tip& tip :
         {Tip{nMax, CatalogueText(IDS_ENTRYLIST_TIP_FROM_END, T("1"), strCounted)},
          Tip{nMax - 20, CatalogueText(IDS_ENTRYLIST_TIP_FROM_END, T("21"), strCounted)},
          Tip{3, CatalogueText(IDS_ENTRYLIST_TIP_COUNTING, CValueTip::FormatValue(3, 0), strCounted)}}) {
        m_pList->m_scrollBar.VScroll(SB_THUMBTRACK, UINT(tip.place));
        ASSERT_NE(m_pList->m_scrollBar.m_pPosTip, nullptr);
        EXPECT_EQ(m_pList->m_scrollBar.m_pPosTip->m_strText, tip.text) << tip.place;
    }
    m_pList->m_scrollBar.VScroll(SB_ENDSCROLL, 0);
    // a jump 20 places above the end: 20 elements before the last
    EXPECT_EQ(m_pList->ScrollToPlace(UINT(nMax - 20)), UINT(nMax - 20));
    EXPECT_EQ(ScreenOf(*m_pList).selected, Reading(2999 - 20));
    // a jump into the counted rows: the element at that index
    m_pList->m_scrollBar.SetScrollPos(40, TRUE);
    m_pList->m_scrollBar.VScroll(SB_THUMBPOSITION, 40);
    EXPECT_EQ(m_pList->m_pTail, nullptr);
    EXPECT_EQ(SelectedEntry(), 40u);
    EXPECT_EQ(ScreenOf(*m_pList).selected, Reading(40));
    m_pList->m_scrollBar.GetScrollRange(&nMin, &nMax);
    EXPECT_EQ(nMax, int(m_pList->GetEntryCount()) - 1) << "the range runs past the counted rows";
    Key(VK_END);
    EXPECT_EQ(ScreenOf(*m_pList).selected, Reading(2999));
    Key(VK_HOME);
    EXPECT_EQ(m_pList->m_pTail, nullptr);
    EXPECT_EQ(SelectedEntry(), 0u);
    EXPECT_EQ(ScreenOf(*m_pList).selected, Reading(0));
    EXPECT_EQ(m_pList->m_scrollBar.GetScrollPos(), 0);
    EXPECT_TRUE(m_pList->m_bCounting) << "Home counted on";
    CEntryListBox::s_nCountSlice = nSlice;
}

// A thumb jump that needs rows beyond the counted ones counts on as far as they need; when that
// takes long, a progress display offers Cancel, which leaves the list where it was.
TEST_F(EntryListTest, AJumpPastTheCountedRowsCountsOnWithAProgressDisplayAndCancel)
{
    const char* condition = "quality >= 97";
    std::unique_ptr<StoreCollection> filter(StoreCollection::MakeFilter(T("Reading"), T(condition)));
    std::vector<StoreKey> kept, dropped;
    {
        StoreAccessScope scope(kAccessReadWrite);
        for (unsigned i = 0; i < 3000; ++i)
            (filter->Accepts(Reading(i)) ? kept : dropped).push_back(Reading(i));
        scope.Complete();
    }
    ASSERT_GT(kept.size(), 150u);
    // 110 kept, then a long run that the filter drops, then the rest kept
    std::vector<StoreKey> keys(kept.begin(), kept.begin() + 110);
    for (int k = 0; k < 3; ++k)
        keys.insert(keys.end(), dropped.begin(), dropped.end());
    keys.insert(keys.end(), kept.begin() + 110, kept.end());
    const long long nSlice = CEntryListBox::s_nCountSlice;
    CEntryListBox::s_nCountSlice = 8;
    m_pList->Reset();
    m_pList->SetFilter(T(condition));
    m_pList->OpenTyped(Collection(keys), TRUE, T(""), T("Reading"), nullptr);
    ASSERT_TRUE(m_pList->m_bCounting);
    ASSERT_LT(m_pList->GetEntryCount(), 110u);
    const UINT nTo = m_pList->GetEntryCount() - 1; // its window reaches past the counted rows
    m_pList->SetCurSel(3);
    struct Case {
        const char* what;
        bool cancel;
    };
    for (const Case& c : {Case{"cancelled", true}, Case{"left to finish", false}}) {
        SCOPED_TRACE(c.what);
        // a timer of the test looks for the progress display's Cancel while the jump runs
        int nShown = 0;
        QTimer watch;
        watch.setInterval(1);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (top->isVisible())
                    for (QPushButton* b : top->findChildren<QPushButton*>())
                        if (b->isVisible() && b->text().remove(QLatin1Char('&')) == QStringLiteral("Cancel")) {
                            ++nShown;
                            if (c.cancel) {
                                watch.stop();
                                const QPoint at = b->mapToGlobal(b->rect().center());
                                platform::test::ClickAt(POINT{at.x(), at.y()});
                                return;
                            }
                        }
        });
        watch.start();
        m_pList->m_scrollBar.VScroll(SB_THUMBPOSITION, nTo);
        platform::test::PumpUntilIdle();
        watch.stop();
        EXPECT_GT(nShown, 0) << "no progress showed";
        if (c.cancel) {
            EXPECT_TRUE(m_pList->m_bCounting) << "the count did not go on after Cancel";
            EXPECT_EQ(m_pList->GetCurSel(), 3) << "Cancel moved the list";
            EXPECT_EQ(ScreenOf(*m_pList).selected, kept[3]);
        } else {
            EXPECT_GE(m_pList->GetEntryCount(), 150u) << "counted as far as the rows need";
            EXPECT_EQ(SelectedEntry(), nTo);
            EXPECT_EQ(ScreenOf(*m_pList).selected, kept[nTo]);
        }
    }
    CEntryListBox::s_nCountSlice = nSlice;
}

// A store failure while the list reads from the end ends the count as a failing count does: the
// status bar says so, and the counted rows are what the list offers, the last of them at End.
TEST_F(EntryListTest, AStoreFailureWhileReadingFromTheEndEndsTheCountWithWhatItCounted)
{
    const std::uint64_t kChunk = engine::StoredCollections::kChunkElements;
    struct Case {
        const char* what;
        std::uint32_t damaged; // the chunk made damaged
        int pageUps;           // Page Up after End
    };
    const long long nSlice = CEntryListBox::s_nCountSlice;
    CEntryListBox::s_nCountSlice = 512;
    for (const Case& c : {Case{"the last chunk: End", 2, 0}, Case{"the chunk before: Page Up", 1, 20}}) {
        SCOPED_TRACE(c.what);
        // a stored list of three chunks, the last short, every reading kept by the filter
        std::vector<StoreKey> keys;
        for (std::uint64_t i = 0; i < 2 * kChunk + 100; ++i)
            keys.push_back(Reading(unsigned(i % 3000)));
        engine::Db& db = g_session->GetDb();
        StoreKey list = 0;
        {
            StoreAccessScope scope(kAccessReadWrite);
            const StoreTypeInfo* type = StoreTypeRegistry::Of(db).ForText("list<Reading>");
            ASSERT_NE(type, nullptr);
            list = engine::StoredCollections::Create(db, engine::KeySegment(Reading(0)), type->Id());
            engine::StoredCollections::AppendAll(db, list, keys.data(), keys.size());
            scope.Complete();
        }
        m_pList->Reset();
        m_pList->SetFilter(T("quality >= 0"));
        m_pList->OpenTyped(new StoreValueRef(list), FALSE, T(""), T("Reading"), nullptr);
        std::unique_ptr<StoreValueRef> ref(m_pList->m_pObject);
        ASSERT_TRUE(m_pList->m_bCounting);
        const UINT nCounted = m_pList->GetEntryCount();
        ASSERT_LT(nCounted, kChunk);
        // the chunk's directory slot names a text: reading it is store damage
        StoreKey directory = 0, good = 0;
        {
            StoreAccessScope scope(kAccessReadWrite);
            engine::Heap::Of(db).Read(list + engine::kBlockHeaderBytes, &directory, 8);
            engine::Heap::Of(db).Read(directory + c.damaged * 8, &good, 8);
            const StoreKey text = engine::ValueWriter::NewText(db, engine::KeySegment(Reading(0)), "not a chunk");
            engine::Heap::Of(db).Write(directory + c.damaged * 8, &text, 8);
            scope.Complete();
        }
        Key(VK_END);
        if (c.pageUps > 0) {
            ASSERT_NE(m_pList->m_pTail, nullptr) << "End read what lies in the last chunk";
            EXPECT_EQ(ScreenOf(*m_pList).selected, keys.back());
        }
        for (int k = 0; k < c.pageUps && m_pList->m_bCounting; ++k)
            Key(VK_PRIOR);
        EXPECT_FALSE(m_pList->m_bCounting);
        EXPECT_EQ(m_pList->m_pTail, nullptr);
        EXPECT_EQ(m_pList->GetEntryCount(), nCounted);
        EXPECT_EQ(MainFrame()->m_wndStatusBar.GetPaneText(0),
                  CatalogueText(IDS_ENTRYLIST_COUNT_STOPPED, StoreConnection::FormatNumber(nCounted)));
        // the rows are the counted ones, the last counted at the bottom (a Page Up that met the
        // failure went on a page up from there)
        EXPECT_LE(SelectedEntry(), nCounted - 1);
        EXPECT_GE(SelectedEntry(), c.pageUps ? nCounted - 1 - CEntryListBox::kBlock : nCounted - 1);
        EXPECT_EQ(m_pList->EntryOfRow(m_pList->GetCount() - 1), nCounted - 1);
        EXPECT_EQ(ScreenOf(*m_pList).selected, keys[SelectedEntry()]);
        int nMin = -1, nMax = -1;
        m_pList->m_scrollBar.GetScrollRange(&nMin, &nMax);
        EXPECT_EQ(nMax, int(nCounted) - 1);
        Key(VK_END);
        EXPECT_EQ(SelectedEntry(), nCounted - 1);
        EXPECT_EQ(ScreenOf(*m_pList).selected, keys[nCounted - 1]);
        {
            StoreAccessScope scope(kAccessReadWrite);
            engine::Heap::Of(db).Write(directory + c.damaged * 8, &good, 8);
            scope.Complete();
        }
        m_pList->Reset();
    }
    CEntryListBox::s_nCountSlice = nSlice;
}

TEST_F(EntryListTest, AReadOutsideTheStoredBlocksShowsTheFixedErrorRow)
{
    // an array of references whose slots lie in no stored block: the read faults, nothing
    // raw is read, and the list shows its one error row
    m_pList->Reset();
    StoreValueRef array((StoreKey(0x7000) << 32) | 0x40);
    CString strType;
    int nResult = -1;
    m_pList->OpenArrayElementsFrom(&array, T(""), T(""), 0, T(""), &nResult, strType, 3, 8);
    ASSERT_EQ(m_pList->GetCount(), 1);
    CEntryItem* pItem = m_pList->GetItem(0);
    ASSERT_NE(pItem, nullptr);
    EXPECT_TRUE(pItem->m_bFixedText);
    EXPECT_EQ(pItem->m_pValue, nullptr);
    EXPECT_EQ(pItem->m_strText, CatalogueText(IDS_ENTRYLIST_FILL_FAILED));
    EXPECT_FALSE(nResult);
    EXPECT_TRUE(strType.IsEmpty());
    m_pList->SetCurSel(0);
    EXPECT_FALSE(m_pList->CanOpenSelection());
    EXPECT_FALSE(m_pList->HasSeveralEntries());
    // drawing it raises nothing
    DrawRow(0);
    m_pList->Reset();
}

// ---------------------------------------------------------------- the binding

TEST_F(EntryListTest, BindingRulesOfThePresenter)
{
    // Open without a context binds the object as its own context
    StoreValueRef* pObject = Readings(5);
    m_pList->Reset();
    m_pList->Open(pObject, TRUE, T("item"), nullptr);
    StoreValueRef* pContext = nullptr;
    EXPECT_EQ(m_pList->GetBinding(&pContext), pObject);
    EXPECT_EQ(pContext, pObject);
    EXPECT_EQ(m_pList->m_strOwnerName, T("item"));

    // the open target is always a reference of the caller's own, here with the context
    BOOL bOwned = FALSE;
    CString strType, strName;
    StoreValueRef* pTargetContext = nullptr;
    std::unique_ptr<StoreValueRef> target(m_pList->GetOpenTarget(&bOwned, &pTargetContext, strType, strName));
    ASSERT_NE(target, nullptr);
    EXPECT_TRUE(bOwned);
    EXPECT_NE(target.get(), pObject);
    EXPECT_EQ(pTargetContext, target.get());
    EXPECT_EQ(strName, T("item"));

    // giving the bound (owned) object back leaves the target whole
    const std::size_t nQueries = engine::QueryCollections::LiveCount(g_session->GetDb());
    m_pList->Reset();
    EXPECT_EQ(engine::QueryCollections::LiveCount(g_session->GetDb()), nQueries - 1);
    EXPECT_EQ(StoreCollection::GetCount(target->GetKey()), 5u);
    EXPECT_EQ(StoreCollection::GetAt(target->GetKey(), 4), Reading(4));
    m_queries.push_back(target->GetKey());
    // a second reset does nothing more
    m_pList->Reset();
    EXPECT_EQ(engine::QueryCollections::LiveCount(g_session->GetDb()), nQueries - 1);
    EXPECT_EQ(m_pList->GetEntryCount(), 0u);
    EXPECT_EQ(m_pList->GetOpenTarget(&bOwned, &pTargetContext, strType, strName), nullptr);
    EXPECT_FALSE(bOwned);
    m_queries.erase(m_queries.begin()); // released by the reset

    // OpenWithSetting ignores key and block; Detach resets and leaves the key alone
    CString strKey = T("layout-7");
    CString strTypeName = T("Reading");
    int nResult = -1;
    EXPECT_TRUE(
        m_pList->OpenWithSetting(Readings(3), FALSE, 0, T(""), &nResult, strTypeName, nullptr, strKey, nullptr));
    EXPECT_EQ(m_pList->GetEntryCount(), 3u);
    std::unique_ptr<StoreValueRef> notOwned(m_pList->m_pObject);
    EXPECT_EQ(m_pList->Detach(strKey), nullptr);
    EXPECT_EQ(strKey, T("layout-7"));
    EXPECT_EQ(m_pList->GetCount(), 0);
    EXPECT_EQ(m_pList->GetEntryCount(), 0u);
}

TEST_F(EntryListTest, BindingAgainWithoutAResetResetsFirst)
{
    Reading(0); // the query of all readings the collections are made from
    const unsigned nQueries = engine::QueryCollections::LiveCount(g_session->GetDb());
    m_pList->Reset();
    m_pList->OpenTyped(Readings(60), TRUE, T(""), T("Reading"), nullptr);
    ASSERT_EQ(m_pList->GetEntryCount(), 60u);
    m_pList->GetItem(0);
    m_pList->SetCurSel(3);
    {
        AssertCapture capture;
        m_pList->OpenTyped(Readings(7), TRUE, T(""), T("Reading"), nullptr);
        EXPECT_ASSERTS(capture, 1);
    }
    // the first collection was given back, and nothing of its rows or count is kept
    EXPECT_EQ(engine::QueryCollections::LiveCount(g_session->GetDb()), nQueries + 1);
    EXPECT_EQ(m_pList->GetEntryCount(), 7u);
    EXPECT_EQ(m_pList->GetCount(), 7);
    ExpectRowsShow(0, 7);
    m_pList->Reset();
    m_queries.clear(); // both were given back by the list
    EXPECT_EQ(engine::QueryCollections::LiveCount(g_session->GetDb()), nQueries);
}

TEST_F(EntryListTest, ArrayModeCountsWithoutTheStore)
{
    m_pList->Reset();
    CString strType;
    int nResult = 0;
    StoreValueRef array(0);
    m_pList->OpenArrayElements(&array, T(""), T(""), 0, T(""), &nResult, strType, 0, 7, 8);
    EXPECT_EQ(m_pList->GetEntryCount(), 7u);
    EXPECT_FALSE(m_pList->HasSeveralEntries());
    EXPECT_FALSE(m_pList->m_bOwned);
    m_pList->Reset();
}

TEST_F(EntryListTest, EachArrayRowShowsItsOwnElementRowZeroToo)
{
    // The first person's scores, five int32 inline in the object: element 0 shares the array's
    // address, and its row shows the element, not the array.
    std::unique_ptr<StoreValueRef> people(g_session->QueryObjects(T(""), T("Person")));
    ASSERT_NE(people, nullptr);
    std::unique_ptr<StoreValueRef> scores;
    {
        StoreAccessScope scope(kAccessReadWrite);
        StoreValueRef person(StoreCollection::GetAt(people->GetKey(), 0));
        scores.reset(g_session->GetObjectAccess().OpenEntryValue(&person, T("Person"), T("scores")));
        scope.Complete();
    }
    ASSERT_NE(scores, nullptr);
    m_pList->Reset();
    CString strType;
    int nResult = -1;
    m_pList->OpenArrayElements(scores.get(), T("[]"), T("int32"), 1, T(""), &nResult, strType, 0, 5, 4);
    ASSERT_EQ(m_pList->GetCount(), 5);
    CClientDC dc(m_pList.get());
    for (int k = 0; k < 5; ++k) {
        CEntryItem* pItem = m_pList->GetItem(k);
        ASSERT_NE(pItem, nullptr);
        ASSERT_TRUE(CEntryItem::IsSet(pItem->m_pValue)) << k;
        EXPECT_EQ(pItem->m_pValue->GetKey(), scores->GetKey() + StoreKey(4 * k));
        int w = 0;
        const CString* t = pItem->GetText(&dc, m_pList->m_nTextGeneration, &w, nullptr);
        ASSERT_NE(t, nullptr);
        // the demo's scores of the first person: 50 + 7k
        const std::string text = engine::ToUtf8(*t);
        const std::string value = std::to_string(50 + 7 * k);
        EXPECT_EQ(text.substr(text.size() - std::min(text.size(), value.size() + 2)), ": " + value) << text;
    }
    m_pList->Reset();
}

TEST_F(EntryListTest, ElementsOfDifferentClassesHaveNoCommonClass)
{
    StoreAccessScope scope(kAccessReadWrite);
    engine::Db& db = g_session->GetDb();
    const StoreKey q = engine::QueryCollections::Create(db, "Reading");
    engine::QueryCollections::Append(db, q, Reading(0));
    std::unique_ptr<StoreValueRef> sensors(g_session->QueryObjects(T(""), T("Sensor")));
    ASSERT_NE(sensors, nullptr);
    engine::QueryCollections::Append(db, q, StoreCollection::GetAt(sensors->GetKey(), 0));
    scope.Complete();
    m_queries.push_back(q);

    m_pList->Reset();
    CString strType;
    int nResult = -1;
    m_pList->Bind(new StoreValueRef(q), FALSE, 1, T(""), &nResult, strType, nullptr);
    EXPECT_FALSE(nResult);
    EXPECT_TRUE(strType.IsEmpty());
    ASSERT_EQ(m_pList->GetCount(), 2);
    // without a row type both rows are pair rows that name their class
    EXPECT_TRUE(m_pList->GetItem(0)->m_bPairRow);
    EXPECT_EQ(m_pList->GetItem(0)->m_strName, T("Reading"));
    EXPECT_EQ(m_pList->GetItem(1)->m_strName, T("Sensor"));
    std::unique_ptr<StoreValueRef> notOwned(m_pList->m_pObject);
    m_pList->Reset();

    // the same class everywhere is found as the common class and handed back
    m_pList->Bind(Readings(3), TRUE, 1, T(""), &nResult, strType, nullptr);
    EXPECT_TRUE(nResult);
    EXPECT_EQ(strType, T("Reading"));
}

// ---------------------------------------------------------------- texts and tip

TEST_F(EntryListTest, PairRowTextsCarryTheCountAboveOne)
{
    const CString sep = CatalogueText(IDS_ENTRYLIST_SEPARATOR);
    for (int nCount : {1, 3}) {
        CEntryItem item(m_pList.get(), nullptr);
        item.m_bPairRow = TRUE;
        item.m_strName = T("Reading");
        item.m_strSecond = T("*");
        item.m_nCount = nCount;
        int nMax = 0, nWidened = 0;
        const CString text = *item.GetText(nullptr, 0, &nMax, &nWidened);
        const CString expected =
            T("Reading*") + sep + (nCount > 1 ? CatalogueText(IDS_ENTRYLIST_PAIR_COUNT, T("3")) : CString());
        EXPECT_EQ(text, expected) << nCount;
    }
    CEntryItem unset(m_pList.get(), CEntryItem::NotSetValue());
    int nMax = 0, nWidened = 0;
    EXPECT_EQ(*unset.GetText(nullptr, 0, &nMax, &nWidened), CatalogueText(IDS_ENTRYLIST_NOT_SET));
}

TEST_F(EntryListTest, RowTextsAreCachedPerGenerationAndWidenTheMaximum)
{
    Bind(3);
    CEntryItem* pItem = m_pList->GetItem(0);
    ASSERT_NE(pItem, nullptr);
    CClientDC dc(m_pList.get());
    int nMax = 0, nWidened = 0;
    // the first rows were measured when they were added: another generation builds them again
    const int nGeneration = m_pList->m_nTextGeneration + 1;
    const CString first = *pItem->GetText(&dc, nGeneration, &nMax, &nWidened);
    EXPECT_FALSE(first.IsEmpty());
    EXPECT_TRUE(nWidened);
    EXPECT_EQ(nMax, pItem->m_nWidth);
    // the same generation: nothing rebuilt, nothing widened
    pItem->m_strText = T("cached");
    EXPECT_EQ(*pItem->GetText(&dc, nGeneration, &nMax, &nWidened), T("cached"));
    EXPECT_FALSE(nWidened);
    // a change broadcast starts a new generation: the row builds its text again
    m_pList->OnObjectChanged(nullptr, nullptr);
    m_pList->OnObjectChanged(nullptr, nullptr);
    ASSERT_NE(m_pList->m_nTextGeneration, nGeneration);
    EXPECT_EQ(*pItem->GetText(&dc, m_pList->m_nTextGeneration, &nMax, &nWidened), first);
}

// Pictures turned on for a row whose text is already built: the text stays, the row's icon is
// looked up (the class's named picture), and it is not looked up again once found.
TEST_F(EntryListTest, TurningPicturesOnLooksTheIconUpWhileTheTextStays)
{
    Bind(3);
    CEntryItem* pItem = m_pList->GetItem(0);
    ASSERT_NE(pItem, nullptr);
    CAppServices* pApp = CAppServices::Get();
    ASSERT_NE(pApp, nullptr);
    const CString strOwner = m_pList->m_strOwnerName;
    const HICON hClassIcon = pApp->GetNamedPicture(pItem->m_strName, &strOwner);
    ASSERT_NE(hClassIcon, nullptr) << "the class " << pItem->m_strName.ToUtf8() << " has no picture";
    // the text built afresh without pictures
    pItem->SetShowPictures(FALSE);
    const int nGeneration = m_pList->m_nTextGeneration + 1;
    int nMax = 0, nWidened = 0;
    pItem->GetText(nullptr, nGeneration, &nMax, &nWidened);
    ASSERT_TRUE(pItem->m_bTextValid);
    EXPECT_EQ(pItem->m_hIcon, nullptr) << "an icon without pictures";
    pItem->m_strText = T("kept");
    pItem->SetShowPictures(TRUE);
    EXPECT_EQ(*pItem->GetText(nullptr, nGeneration, &nMax, &nWidened), T("kept")) << "the valid text was rebuilt";
    EXPECT_EQ(pItem->m_hIcon, hClassIcon);
    // a new generation builds the text again, 32 pixels wider for the picture
    CClientDC dc(m_pList.get());
    const CString strText = *pItem->GetText(&dc, nGeneration + 2, &nMax, &nWidened);
    EXPECT_NE(strText, T("kept"));
    EXPECT_EQ(pItem->m_nWidth, int(dc.GetTextExtent(strText).cx) + 32);
    EXPECT_EQ(pItem->m_hIcon, hClassIcon);
}

TEST_F(EntryListTest, PositionTipHeightAndTheOneElementRange)
{
    EXPECT_EQ(CListScrollBar::TipY(100, 200, 0, 0, 0), 100);
    EXPECT_EQ(CListScrollBar::TipY(100, 200, 0, 99, 0), 100);
    EXPECT_EQ(CListScrollBar::TipY(100, 200, 0, 99, 99), 300);
    EXPECT_EQ(CListScrollBar::TipY(100, 200, 0, 3, 1), 166);
}

} // namespace
