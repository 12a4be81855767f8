// The list box: the owner-draw protocol, paging from inside DrawItem, scrolling, selection
// and geometry.
#include "ListFixture.h"

#include <platform/wnd/detail/WndImpl.h>

#include <QScrollBar>
#include <QWidget>

using namespace listtest;

namespace {

constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;

// Pumps until the window has nothing left to paint (each round of the kit's pump follows only a
// few chained repaints).
void PumpPaints(HWND h)
{
    // The bound ends the loop even if a list keeps invalidating itself. It stops earlier once the
    // invalid region is empty, or the window or its surface has gone.
    for (int round = 0; round < 20; ++round) {
        platform::test::PumpUntilIdle();
        auto* e = platform::detail::Entry(h);
        if (!e || !e->surface || e->surface->invalid.isEmpty())
            return;
    }
}

// Gives every test a fresh host window and a list that isn't created yet. Tests looping over cases
// call Make for each case and destroy the list before the next.
class ListBoxTest : public platform::test::AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        ASSERT_TRUE(host.Make());
    }
    void TearDown() override
    {
        // The list is a child window and goes with its host, so tests needn't destroy it at the
        // end. The base class is torn down last, as it was set up first.
        host.DestroyWindow();
        AppFixture::TearDown();
    }
    // A 200 x 100 list (five 20-pixel rows).
    void Make(DWORD style, int width = 200, int height = 100)
    {
        ASSERT_TRUE(list.Create(kChild | style, CRect(0, 0, width, height), &host, 100));
    }
    // Row i gets the data first + i. The default start of 1 keeps 0 free, so row 4 carries 5.
    void Fill(int n, DWORD_PTR first = 1)
    {
        for (int i = 0; i < n; ++i)
            list.Add(first + static_cast<DWORD_PTR>(i));
    }
    Host host;
    RecordingList list;
};

// ---- the owner-draw protocol ----------------------------------------------------------------

struct OrderCase {
    const char* name;
    DWORD style;
    std::vector<DWORD_PTR> before; // added (and painted) before the log is cleared
    std::function<LRESULT(RecordingList&)> action;
    LRESULT result;
    // Calls joined by commas. Measure and delete give index and data, compare gives index:data for
    // both items. Draw gives the row, then E for entire, S for selection or F for focus, with +
    // when selected and f when focused.
    std::string log;
};

TEST_F(ListBoxTest, OwnerDrawCallsComeInTheFrameworkOrder)
{
    const DWORD fixed = LBS_OWNERDRAWFIXED;
    const DWORD sorted = LBS_OWNERDRAWFIXED | LBS_SORT;
    // Index -1 stands for the item that isn't in the list yet. Adding 20 to 10 and 30 tries row 1,
    // finds 30 larger, tries row 0, finds 10 smaller and inserts at 1. Adding 20 to 10 and 20
    // meets the equal row 1 first and goes behind it at 2, after a single comparison.
    const std::vector<OrderCase> cases = {
        {"variable insert measures the new item",
         LBS_OWNERDRAWVARIABLE,
         {1},
         [](RecordingList& l) { return l.InsertString(0, reinterpret_cast<LPCTSTR>(7)); },
         0,
         "measure 0 7"},
        {"fixed insert asks nothing", fixed, {1}, [](RecordingList& l) { return l.Add(7); }, 1, ""},
        {"sorted insert searches by halves",
         sorted,
         {10, 30},
         [](RecordingList& l) { return l.Add(20); },
         1,
         "compare -1:20 1:30, compare -1:20 0:10"},
        {"equal items: the new one goes after",
         sorted,
         {10, 20},
         [](RecordingList& l) { return l.Add(20); },
         2,
         "compare -1:20 1:20"},
        {"insert string does not sort",
         sorted,
         {10, 30},
         [](RecordingList& l) { return l.InsertString(0, reinterpret_cast<LPCTSTR>(40)); },
         0,
         ""},
        {"delete reports the item first",
         fixed,
         {10, 20, 30},
         [](RecordingList& l) { return l.DeleteString(1); },
         2,
         "delete 1 20"},
        {"reset deletes in index order",
         fixed,
         {10, 20, 30},
         [](RecordingList& l) {
             // ResetContent has no result of its own, so the count stands in for it.
             l.ResetContent();
             return l.GetCount();
         },
         0,
         "delete 0 10, delete 1 20, delete 2 30"},
        {"destruction deletes every item",
         fixed,
         {10, 20},
         [](RecordingList& l) { return l.DestroyWindow(); },
         TRUE,
         "delete 0 10, delete 1 20"},
        {"selection draws at once",
         fixed,
         {10, 20, 30},
         [](RecordingList& l) {
             // There is no pumping between the two calls, so the log shows drawing done inside
             // SetCurSel: the second call first redraws row 0 unselected, then row 2 selected.
             l.SetCurSel(0);
             return l.SetCurSel(2);
         },
         2,
         "draw 0 S+, draw 0 S, draw 2 S+"},
        {"a bad index asks nothing", fixed, {10}, [](RecordingList& l) { return l.DeleteString(5); }, LB_ERR, ""},
    };
    for (const OrderCase& c : cases) {
        SCOPED_TRACE(c.name);
        list.log.clear();
        Make(c.style);
        for (DWORD_PTR d : c.before)
            list.Add(d);
        // Paints what creation and filling left pending; otherwise those draws would mix with the
        // calls of the action.
        platform::test::PumpUntilIdle();
        list.log.clear();
        EXPECT_EQ(c.action(list), c.result);
        EXPECT_EQ(Join(list.log), c.log);
        // The destruction case has already removed its window; the others must do so before Make
        // can create the list again.
        if (list.GetSafeHwnd())
            list.DestroyWindow();
    }
}

TEST_F(ListBoxTest, CreationMeasuresOnceAndThePassDrawsVisibleRows)
{
    Make(LBS_OWNERDRAWFIXED);
    EXPECT_EQ(Join(list.log), "measure 0 0");
    // Keeps the focus away from the list, so the first pass draws no focus.
    host.SetFocus();
    EXPECT_EQ(list.GetItemHeight(0), 20);
    Fill(7);
    list.SetCurSel(1);
    list.log.clear();
    list.Invalidate();
    platform::test::PumpUntilIdle();
    // five rows fit in 100 pixels; the rest of the list is not drawn
    EXPECT_EQ(Join(list.log), "draw 0 E, draw 1 E+, draw 2 E, draw 3 E, draw 4 E");
    // The last call is for row 4: its data is 5 because Fill starts at 1, and its rectangle begins
    // at 4 * 20 = 80.
    const DRAWITEMSTRUCT& d = list.drawn.back();
    EXPECT_EQ(d.CtlType, static_cast<UINT>(ODT_LISTBOX));
    EXPECT_EQ(d.CtlID, 100u);
    EXPECT_EQ(d.itemData, 5u);
    EXPECT_EQ(CRect(d.rcItem), CRect(0, 80, 200, 100));

    // with the focus, the caret row is drawn entire and then its focus
    list.SetFocus();
    platform::test::PumpUntilIdle();
    list.log.clear();
    list.Invalidate();
    platform::test::PumpUntilIdle();
    EXPECT_EQ(Join(list.log), "draw 0 E, draw 1 E+f, draw 1 F+f, draw 2 E, draw 3 E, draw 4 E");
}

// ---- paging from inside DrawItem ------------------------------------------------------------

TEST_F(ListBoxTest, PagingInsideDrawItemStopsThePassAndConverges)
{
    Make(LBS_OWNERDRAWFIXED);
    // 20 rows whose data is 0 until "loaded": drawing an unloaded row loads it and the next
    // one (replacing the rows), and asks for an immediate repaint as well
    for (int i = 0; i < 20; ++i)
        list.Add(0);
    int loads = 0;
    list.onDraw = [&](LPDRAWITEMSTRUCT d) {
        // A loaded row has data of 100 or more and returns here, so the loading comes to an end.
        // Calls that draw only selection or focus load nothing.
        if (d->itemData != 0 || d->itemAction != ODA_DRAWENTIRE)
            return;
        ++loads;
        const int i = static_cast<int>(d->itemID);
        for (int k = i; k < i + 2 && k < list.GetCount(); ++k) {
            // Deleting and inserting changes the rows while the pass is still walking over them,
            // which is what this test is about.
            list.DeleteString(static_cast<UINT>(k));
            list.InsertString(k, reinterpret_cast<LPCTSTR>(static_cast<DWORD_PTR>(100 + k)));
        }
        // Asks for painting at once from within a paint; maxDrawDepth shows below that it waits
        // for DrawItem to return.
        list.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    };
    list.log.clear();
    list.drawn.clear();
    list.Invalidate();
    PumpPaints(list);

    EXPECT_EQ(list.maxDrawDepth, 1) << "a paint pass ran inside DrawItem";
    EXPECT_EQ(loads, 3); // rows 0-1, 2-3, 4-5
    EXPECT_EQ(platform::ListBoxChangingPasses(list), 0);
    // each pass stopped at the row that loaded; the last one drew all five rows loaded
    int passes = 0;
    // A pass starts at row 0, the first visible one, so drawings of row 0 count the passes. They
    // draw 1, 3, 5 and 5 rows: three stop at rows 0, 2 and 4 to load, and the fourth runs through.
    for (const auto& d : list.drawn)
        passes += d.itemID == 0 ? 1 : 0;
    EXPECT_EQ(passes, 4);
    // Must come before the loop, because size() - 5 would wrap around on a shorter vector.
    ASSERT_GE(list.drawn.size(), 5u);
    for (size_t k = list.drawn.size() - 5; k < list.drawn.size(); ++k)
        EXPECT_EQ(list.drawn[k].itemData, 100 + list.drawn[k].itemID);
    // Starts at 6: row 5 is below the visible page but was loaded along with row 4.
    for (int k = 6; k < 20; ++k)
        EXPECT_EQ(list.GetItemData(k), 0u) << "row " << k << " is not visible and stays unloaded";
}

// ---- top index, scrolling, bars ---------------------------------------------------------------

TEST_F(ListBoxTest, TopIndexIsClampedSoTheLastPageStaysFull)
{
    struct Case {
        int height; // client height
        int request;
        int result;
        int top;
    };
    // The highest top index is 10 less the whole rows that fit: 10 - 5 = 5 for a height of 100 and
    // also for 110, whose half row doesn't count. Height 30 fits one row and allows 9; at 400
    // everything fits and the top stays 0. A request outside 0 to 9 fails and moves nothing.
    const Case cases[] = {
        {100, 3, LB_OKAY, 3}, {100, 7, LB_OKAY, 5}, {100, 9, LB_OKAY, 5}, {110, 9, LB_OKAY, 5},
        {100, 10, LB_ERR, 0}, {100, -1, LB_ERR, 0}, {30, 9, LB_OKAY, 9},  {400, 4, LB_OKAY, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "height " << c.height << " request " << c.request);
        Make(LBS_OWNERDRAWFIXED, 200, c.height);
        Fill(10);
        EXPECT_EQ(list.SetTopIndex(c.request), c.result);
        EXPECT_EQ(list.GetTopIndex(), c.top);
        list.DestroyWindow();
    }
}

TEST_F(ListBoxTest, ListsWithoutAScrollBarStillScrollByKeysWheelAndTopIndex)
{
    for (DWORD bar : {DWORD(0), DWORD(WS_VSCROLL)}) {
        SCOPED_TRACE(bar ? "with WS_VSCROLL" : "without WS_VSCROLL");
        Make(LBS_OWNERDRAWFIXED | LBS_NOTIFY | bar);
        Fill(10);
        CRect rc;
        list.GetClientRect(&rc);
        if (bar)
            EXPECT_LT(rc.Width(), 200);
        else
            EXPECT_EQ(rc.Width(), 200);
        bool barShown = false;
        // Looks for the bar among the Qt children, since the same list must scroll whether or not
        // one is visible.
        for (QScrollBar* b : platform::detail::WidgetOf(list)->findChildren<QScrollBar*>())
            barShown = barShown || b->isVisible();
        EXPECT_EQ(barShown, bar != 0);

        list.SetFocus();
        // Row 9 becomes the last of the five visible rows, so the top is 9 - 4 = 5. Unlike
        // SetCurSel, a key notifies the parent.
        platform::test::Key(list, VK_END);
        EXPECT_EQ(list.GetCurSel(), 9);
        EXPECT_EQ(list.GetTopIndex(), 5);
        EXPECT_EQ(host.Count(LBN_SELCHANGE), 1);
        platform::test::Key(list, VK_HOME);
        EXPECT_EQ(list.GetTopIndex(), 0);
        // A negative delta scrolls towards the end, three rows for one step. The two steps after
        // it ask for 3 + 6 = 9 and are held at 5.
        list.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), 0);
        EXPECT_EQ(list.GetTopIndex(), 3);
        list.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-2 * WHEEL_DELTA)), 0);
        EXPECT_EQ(list.GetTopIndex(), 5);
        list.SetTopIndex(2);
        EXPECT_EQ(list.GetTopIndex(), 2);
        // SetCurSel scrolls the item into view and does not notify
        list.SetCurSel(8);
        // From top 2 rows 2 to 6 are visible. The list scrolls just far enough to make row 8 the
        // last visible one, 8 - 4 = 4.
        EXPECT_EQ(list.GetTopIndex(), 4);
        EXPECT_EQ(host.Count(LBN_SELCHANGE), 2);
        // The host outlives the list of this round, so its notifications are dropped before the
        // next one counts its own.
        host.commands.clear();
        list.DestroyWindow();
    }
}

TEST_F(ListBoxTest, HorizontalExtentOffsetsRowsOnlyWithAHorizontalBar)
{
    for (DWORD bar : {DWORD(0), DWORD(WS_HSCROLL)}) {
        SCOPED_TRACE(bar ? "with WS_HSCROLL" : "without WS_HSCROLL");
        Make(LBS_OWNERDRAWFIXED | bar);
        Fill(3);
        list.SetHorizontalExtent(500);
        EXPECT_EQ(list.GetHorizontalExtent(), 500);
        CRect rc;
        list.GetClientRect(&rc);
        EXPECT_EQ(rc.Height() < 100, bar != 0) << "the bar takes room only when it shows";
        // SB_LINEDOWN has the same value as SB_LINERIGHT. One step moves the rows 8 pixels to the
        // left when there is a bar and does nothing without one.
        list.SendMessage(WM_HSCROLL, SB_LINEDOWN, 0);
        // Row rectangles are as wide as the extent, not the client area: 500 from 0 without a bar,
        // and from -8 to 492 after the step.
        list.GetItemRect(1, &rc);
        if (bar)
            EXPECT_EQ(rc, CRect(-8, 20, 492, 40));
        else
            EXPECT_EQ(rc, CRect(0, 20, 500, 40));
        // an extent inside the client width needs no bar
        list.SetHorizontalExtent(50);
        list.GetClientRect(&rc);
        EXPECT_EQ(rc.Height(), 100);
        list.DestroyWindow();
    }
}

// ---- selection and geometry -------------------------------------------------------------------

TEST_F(ListBoxTest, ExtendedSelectionByClicksWithShiftAndControl)
{
    Make(LBS_OWNERDRAWFIXED | LBS_EXTENDEDSEL | LBS_NOTIFY);
    Fill(6);
    auto selected = [&] {
        // GetSelCount answers LB_ERR, which is negative, for a list without multiple selection;
        // max keeps that from turning into a huge size.
        std::vector<int> out(static_cast<size_t>(std::max(0, list.GetSelCount())));
        list.GetSelItems(static_cast<int>(out.size()), out.data());
        return out;
    };
    // Aims 5 pixels below the upper edge of a 20 pixel row, so row 3 is clicked at y 65.
    auto row = [](int i) { return CPoint(10, i * 20 + 5); };
    platform::test::Click(list, row(1));
    EXPECT_EQ(selected(), (std::vector<int>{1}));
    platform::test::Click(list, row(3), MK_SHIFT);
    EXPECT_EQ(selected(), (std::vector<int>{1, 2, 3}));
    // Control toggles row 2 off, yet still makes it both anchor and caret.
    platform::test::Click(list, row(2), MK_CONTROL);
    EXPECT_EQ(selected(), (std::vector<int>{1, 3}));
    EXPECT_EQ(list.GetAnchorIndex(), 2);
    EXPECT_EQ(list.GetCaretIndex(), 2);
    EXPECT_EQ(list.GetCurSel(), 2) << "a multiple-selection list answers its caret";
    // Shift selects from the anchor, now row 2, to row 4 and replaces the former selection, so row
    // 1 drops out.
    platform::test::Click(list, row(4), MK_SHIFT);
    EXPECT_EQ(selected(), (std::vector<int>{2, 3, 4}));
    platform::test::Click(list, row(0));
    EXPECT_EQ(selected(), (std::vector<int>{0}));
    EXPECT_EQ(host.Count(LBN_SELCHANGE), 5);

    // programmatic selection: no notification; -1 is every item
    list.SetSel(-1, TRUE);
    EXPECT_EQ(list.GetSelCount(), 6);
    // Both ends belong to the range, so rows 1 to 4 are cleared and 0 and 5 remain.
    list.SelItemRange(FALSE, 1, 4);
    EXPECT_EQ(selected(), (std::vector<int>{0, 5}));
    EXPECT_EQ(host.Count(LBN_SELCHANGE), 5);
    EXPECT_EQ(list.SetCurSel(1), LB_ERR) << "SetCurSel is for single-selection lists";
}

TEST_F(ListBoxTest, ControlClickOnTheSelectedRowClearsASingleSelectionWithSelCancel)
{
    for (DWORD notify : {DWORD(LBS_NOTIFY), DWORD(0)}) {
        SCOPED_TRACE(notify ? "with LBS_NOTIFY" : "without LBS_NOTIFY");
        Make(LBS_OWNERDRAWFIXED | notify);
        Fill(4);
        auto row = [](int i) { return CPoint(10, i * 20 + 5); };
        platform::test::Click(list, row(1));
        ASSERT_EQ(list.GetCurSel(), 1);
        platform::test::Click(list, row(2), MK_CONTROL); // another row: selected as by a click
        EXPECT_EQ(list.GetCurSel(), 2);
        EXPECT_EQ(host.Count(LBN_SELCANCEL), 0);
        // The second control click on the same row clears it and reports LBN_SELCANCEL in place of
        // LBN_SELCHANGE, whose count stays at the 2 from the earlier clicks. Without LBS_NOTIFY
        // the selection changes the same way but nothing is sent.
        platform::test::Click(list, row(2), MK_CONTROL);
        EXPECT_EQ(list.GetCurSel(), LB_ERR);
        EXPECT_EQ(list.GetSel(2), 0);
        EXPECT_EQ(host.Count(LBN_SELCANCEL), notify ? 1 : 0);
        EXPECT_EQ(host.Count(LBN_SELCHANGE), notify ? 2 : 0);
        // clearing it by program notifies nobody
        list.SetCurSel(0);
        list.SetCurSel(-1);
        EXPECT_EQ(host.Count(LBN_SELCANCEL), notify ? 1 : 0);
        host.commands.clear();
        list.DestroyWindow();
    }
}

TEST_F(ListBoxTest, ExtendedSelectionByKeysWithShiftAndControl)
{
    Make(LBS_OWNERDRAWFIXED | LBS_EXTENDEDSEL | LBS_NOTIFY);
    Fill(8);
    auto selected = [&] {
        std::vector<int> out(static_cast<size_t>(std::max(0, list.GetSelCount())));
        list.GetSelItems(static_cast<int>(out.size()), out.data());
        return out;
    };
    list.SetFocus();
    // The click sets both anchor and caret to row 2, the starting point for all the shifted keys
    // below.
    platform::test::Click(list, CPoint(10, 2 * 20 + 5));
    // shift with the arrows extends from the anchor, both ways, and shrinks back
    platform::test::Key(list, VK_DOWN, MK_SHIFT);
    platform::test::Key(list, VK_DOWN, MK_SHIFT);
    EXPECT_EQ(selected(), (std::vector<int>{2, 3, 4}));
    EXPECT_EQ(list.GetAnchorIndex(), 2);
    EXPECT_EQ(list.GetCaretIndex(), 4);
    // Three steps take the caret from 4 to 1, past the anchor at 2, so the range turns over and
    // becomes 1 to 2.
    platform::test::Key(list, VK_UP, MK_SHIFT);
    platform::test::Key(list, VK_UP, MK_SHIFT);
    platform::test::Key(list, VK_UP, MK_SHIFT);
    EXPECT_EQ(selected(), (std::vector<int>{1, 2}));
    // shift+End runs to the last row
    platform::test::Key(list, VK_END, MK_SHIFT);
    EXPECT_EQ(selected(), (std::vector<int>{2, 3, 4, 5, 6, 7}));
    // control moves the caret only; the space bar with control toggles the caret row
    platform::test::Key(list, VK_UP, MK_CONTROL);
    EXPECT_EQ(list.GetCaretIndex(), 6);
    EXPECT_EQ(list.GetSelCount(), 6);
    // The caret stands on row 6, still selected, so the toggle takes it out. The caret stays
    // there, and the plain arrow below moves on from it to row 5.
    platform::test::Key(list, VK_SPACE, MK_CONTROL);
    EXPECT_EQ(selected(), (std::vector<int>{2, 3, 4, 5, 7}));
    // a plain arrow selects the caret row alone and makes it the anchor
    platform::test::Key(list, VK_UP);
    EXPECT_EQ(selected(), (std::vector<int>{5}));
    EXPECT_EQ(list.GetAnchorIndex(), 5);
    // One for the click, five for the shifted arrows, one for shift+End, one for the toggle and
    // one for the plain arrow. Moving the caret with control sends nothing.
    EXPECT_EQ(host.Count(LBN_SELCHANGE), 9);
}

TEST_F(ListBoxTest, TheOwnerSeesKeysFirstWithWantKeyboardInput)
{
    struct Case {
        const char* name;
        std::function<LRESULT(UINT, int)> answer; // empty: the owner does not handle the message
        int selected;
    };
    // The list starts with row 1 selected, so the Down key tells the outcomes apart: 2 when the
    // list handles it, 1 when the owner has done so, and 4 when the owner names that item.
    const Case cases[] = {
        {"unanswered: the list's own handling", nullptr, 2},
        {"-1: the list's own handling", [](UINT, int) -> LRESULT { return -1; }, 2},
        {"-2: handled by the owner", [](UINT, int) -> LRESULT { return -2; }, 1},
        {"an index: that item", [](UINT, int) -> LRESULT { return 4; }, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Make(LBS_OWNERDRAWFIXED | LBS_WANTKEYBOARDINPUT);
        Fill(6);
        list.SetCurSel(1);
        std::vector<std::pair<UINT, int>> asked;
        // Wraps the answer to record what the owner was asked. The wrapper refers to locals of
        // this round, so it is removed again before they go out of scope.
        host.onVKeyToItem = c.answer ? std::function<LRESULT(UINT, int)>([&](UINT vk, int caret) {
            asked.emplace_back(vk, caret);
            return c.answer(vk, caret);
        })
                                     : nullptr;
        list.SetFocus();
        platform::test::Key(list, VK_DOWN);
        EXPECT_EQ(list.GetCurSel(), c.selected);
        if (c.answer) {
            ASSERT_EQ(asked.size(), 1u);
            // The owner is given the caret as it was before the key moved it, row 1.
            EXPECT_EQ(asked[0], std::make_pair(UINT(VK_DOWN), 1));
        }
        host.onVKeyToItem = nullptr;
        list.DestroyWindow();
    }
}

TEST_F(ListBoxTest, ItemFromPointAnswersTheNearestItemAndWhetherItIsOutside)
{
    struct Case {
        int count;
        int top;
        CPoint pt;
        UINT index;
        BOOL outside;
    };
    // With top 2, y 45 falls on row 2 + 45 / 20 = 4 and y 99 on row 6. Above the list the top row
    // is nearest, and beyond its right edge the row at that height still counts, but both are
    // outside. With three items y 70 lies below the last one, which is answered; an empty list
    // answers 0.
    const Case cases[] = {
        {10, 2, {5, 5}, 2, FALSE},  {10, 2, {5, 45}, 4, FALSE}, {10, 2, {5, 99}, 6, FALSE}, {10, 2, {5, -3}, 2, TRUE},
        {10, 2, {250, 5}, 2, TRUE}, {3, 0, {5, 70}, 2, TRUE},   {0, 0, {5, 5}, 0, TRUE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << " items, point " << c.pt.x << "," << c.pt.y);
        Make(LBS_OWNERDRAWFIXED);
        Fill(c.count);
        list.SetTopIndex(c.top);
        // Neither TRUE nor FALSE, so a call that leaves it unwritten fails the comparison.
        BOOL outside = -1;
        EXPECT_EQ(list.ItemFromPoint(c.pt, outside), c.index);
        EXPECT_EQ(outside, c.outside);
        list.DestroyWindow();
    }
}

TEST_F(ListBoxTest, StringListsSortCaseInsensitivelyAndSearchByPrefix)
{
    CListBox strings;
    ASSERT_TRUE(strings.Create(kChild | LBS_SORT | LBS_HASSTRINGS, CRect(0, 0, 200, 100), &host, 101));
    for (LPCTSTR s : {u"beta", u"Alpha", u"gamma", u"alpha"})
        strings.AddString(s);
    CString text;
    strings.GetText(1, text);
    EXPECT_EQ(text, CString(u"alpha")) << "an equal string goes after the one in the list";
    struct Case {
        int start;
        LPCTSTR find;
        bool exact;
        int index;
    };
    // The rows are Alpha, alpha, beta, gamma. A search begins after the start row and wraps round:
    // from 0 it finds alpha at 1, from 1 it comes back to Alpha at 0, and from 3 it ends on row 3
    // itself. An exact search ignores case too, but refuses the prefix bet.
    const Case cases[] = {
        {-1, u"AL", false, 0},      {0, u"al", false, 1},      {1, u"al", false, 0}, {-1, u"BETA", true, 2},
        {-1, u"bet", true, LB_ERR}, {-1, u"z", false, LB_ERR}, {3, u"g", false, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "start " << c.start);
        EXPECT_EQ(c.exact ? strings.FindStringExact(c.start, c.find) : strings.FindString(c.start, c.find), c.index);
    }
    EXPECT_EQ(strings.SelectString(-1, u"GAM"), 3);
    EXPECT_EQ(strings.GetCurSel(), 3);
    EXPECT_EQ(strings.GetTextLen(3), 5);
    EXPECT_EQ(strings.GetTextLen(9), LB_ERR);
    strings.DestroyWindow();
}

// Texts of ASCII punctuation between the cases' letters, digits and texts beyond ASCII, mixed:
// every LB_ADDSTRING lands where the case-insensitive comparison of the texts puts it.
TEST_F(ListBoxTest, SortedStringsOrderAsTheirCaseInsensitiveComparison)
{
    CListBox sorted;
    ASSERT_TRUE(sorted.Create(kChild | LBS_SORT | LBS_HASSTRINGS, CRect(0, 0, 200, 100), &host, 101));
    // Characters such as _ and [ lie after Z but before a in ASCII, so their place depends on
    // which way letters are folded. The list has to agree with QString::compare on this.
    const char16_t* texts[] = {u"_under",   u"Zeta",       u"zeta",  u"[br", u"`tick",   u"\u00e1bc", u"Abc",
                               u"\u00c1BC", u"abc",        u"a",     u"A",   u"",        u"~",        u"\u00c4rger",
                               u"arg",      u"\u00e9mile", u"Emile", u"^",   u"1",       u"\u00df",   u"ss",
                               u"SS",       u"@",          u"ab_",   u"abZ", u"ab\u00e9"};
    std::vector<QString> model;
    for (const char16_t* t : texts) {
        const QString q = QString::fromUtf16(t);
        // upper_bound gives the place behind all equal texts, the same rule the list follows for
        // Abc and abc.
        const auto at = std::upper_bound(model.begin(), model.end(), q,
                                         [](const QString& x, const QString& y) {
                                             return QString::compare(x, y, Qt::CaseInsensitive) < 0;
                                         }) -
                        model.begin();
        EXPECT_EQ(sorted.AddString(t), at) << q.toStdString();
        // The model grows only after the comparison, so at is the index in the list as it was
        // before the insertion.
        model.insert(model.begin() + at, q);
    }
    for (int i = 0; i < sorted.GetCount(); ++i) {
        CString text;
        sorted.GetText(i, text);
        EXPECT_EQ(text.ToQString(), model[static_cast<size_t>(i)]) << i;
    }
    sorted.DestroyWindow();
}

} // namespace

namespace {

// A sorted list of some thousands of strings (many times the list's internal block): every
// LB_ADDSTRING answers the index the string has in the sorted order (after equal strings), the
// texts read back in that order, explicit insertions and deletions keep their indices and the
// selection follows the row it is on.
TEST_F(ListBoxTest, SortedInsertionKeepsOrderAndIndicesAtScale)
{
    for (DWORD style : {DWORD(LBS_SORT | LBS_HASSTRINGS), DWORD(LBS_SORT | LBS_HASSTRINGS | LBS_OWNERDRAWFIXED)}) {
        SCOPED_TRACE(style);
        CListBox sorted;
        ASSERT_TRUE(sorted.Create(kChild | WS_VSCROLL | style, CRect(0, 0, 200, 100), &host, 101));
        std::vector<QString> model;
        // Answers where the list must put t: behind every equal text. That holds only while model
        // is sorted, so it isn't used after the explicit insertions below.
        auto place = [&model](const QString& t) {
            return std::upper_bound(model.begin(), model.end(), t,
                                    [](const QString& a, const QString& b) {
                                        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
                                    }) -
                   model.begin();
        };
        constexpr int kStrings = 3000;
        // 7919 shares no factor with 1500, so the remainders pass through all 1500 numbers before
        // repeating: i = 0, 1, 2 give 0, 419, 838. The largest product is about 23.7 million, well
        // within an int.
        for (int i = 0; i < kStrings; ++i) {
            // every text twice, in a scrambled order, in two cases
            const int k = (i * 7919) % (kStrings / 2);
            const QString t = (i % 3 ? QStringLiteral("Key ") : QStringLiteral("key ")) + QString::number(k);
            const auto at = place(t);
            ASSERT_EQ(sorted.AddString(CString::FromQString(t)), at) << i;
            model.insert(model.begin() + at, t);
        }
        ASSERT_EQ(sorted.GetCount(), kStrings);
        // An ASSERT inside a lambda leaves only the lambda, so the test itself goes on after a
        // mismatch.
        auto expectModel = [&] {
            ASSERT_EQ(sorted.GetCount(), static_cast<int>(model.size()));
            for (int i = 0; i < sorted.GetCount(); ++i) {
                CString text;
                sorted.GetText(i, text);
                ASSERT_EQ(text.ToQString(), model[static_cast<size_t>(i)]) << i;
            }
        };
        expectModel();

        // the selection stays on its row while rows come before it and go
        ASSERT_NE(sorted.SetCurSel(2000), LB_ERR);
        // Remembers the text of the selected row, because its index changes with the steps that
        // follow.
        const QString selected = model[2000];
        const auto at = place(QStringLiteral("Key 0"));
        EXPECT_EQ(sorted.AddString(u"Key 0"), at);
        model.insert(model.begin() + at, QStringLiteral("Key 0"));
        EXPECT_EQ(sorted.GetCurSel(), 2001);
        // Each index applies to the list as the earlier deletions left it. Four of them lie before
        // the selected row and move it from 2001 to 1997; 2990 lies behind it and changes nothing.
        for (int index : {0, 1499, 127, 128, 2990}) {
            ASSERT_NE(sorted.DeleteString(static_cast<UINT>(index)), LB_ERR) << index;
            model.erase(model.begin() + index);
        }
        EXPECT_EQ(model[static_cast<size_t>(sorted.GetCurSel())], selected);
        // an explicit index is kept, sorted or not
        EXPECT_EQ(sorted.InsertString(1000, u"zzz"), 1000);
        model.insert(model.begin() + 1000, QStringLiteral("zzz"));
        // Index -1 appends without sorting. The answer is the new last index, which equals the
        // size of the model before the text is pushed onto it.
        EXPECT_EQ(sorted.InsertString(-1, u"aaa"), static_cast<int>(model.size()));
        model.push_back(QStringLiteral("aaa"));
        expectModel();
        sorted.DestroyWindow();
    }
}

} // namespace
