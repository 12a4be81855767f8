// The object list in a window beside the main frame, with the program's resources, over the
// demo store: the rows against a plain walk of the segment, one screenful at a time, the scroll
// range over pages or the bytes of one page, the page moves, type choices, a cancelled filtered
// walk, the tip of a wide row, the context menu and the page button.
#include "BrowseTestKit.h"

#include <tests/fixtures/FixtureStores.h>
#include <tests/fixtures/StoreDocFixture.h>

#include <app/MainFrame.h>
#include <entrylists/ObjectListBox.h>
#include <forms/ObjectFormDlg.h>
#include <entrylists/SheetServices.h>
#include <res/IdsBrowseLists.h>
#include <res/IdsEntryList.h>
#include <res/Text.h>
#include <store/SessionConnection.h>

#include <engine/Engine.h>

#include <memory>
#include <string>
#include <vector>

using browse_test::CListHost;

namespace {

// One block as the plain walk met it. The offset is the low 32 bits of the block's key, the type
// is empty when the walker has no name for it, and array stands for a count other than 0.
struct Walked {
    unsigned offset;
    std::string type;
    bool array;
};

// Every typed block of a segment from an offset on, in address order, by a plain walk.
std::vector<Walked> Walk(int nSegment, unsigned nFrom, unsigned nTo)
{
    std::vector<Walked> out;
    StoreSegment* h = g_session->GetObjectAccess().GetSegment(nSegment);
    StoreObjectWalker walker(h);
    // A key holds the segment in its upper 32 bits and the offset in the lower 32, so segment 6
    // from offset 0 starts at 0x600000000.
    walker.Seek((static_cast<StoreKey>(nSegment) << 32) | nFrom);
    // The first pass reads at the place Seek set. Stepping before it would move on from there
    // before anything was read.
    for (bool first = true;; first = false) {
        if (!first)
            walker.Step();
        StoreKey object = 0;
        const StoreTypeInfo* type = nullptr;
        unsigned n = 0;
        // nTo is exclusive: a block that starts exactly there ends the walk and is not added. The
        // walk also ends when Next has nothing more to give.
        if (!walker.Next(object, type, n) || (object & 0xFFFFFFFFu) >= nTo)
            break;
        // The name is a buffer the caller has to free. It is copied into the std::string first,
        // and a null name becomes an empty one.
        char* name = StoreTypeInfo::GetName(type);
        out.push_back(Walked{static_cast<unsigned>(object & 0xFFFFFFFFu), name ? name : "", n != 0});
        StoreFree(name);
    }
    return out;
}

// Wraps the record of GetSegmentRange, so that it is freed when the test is done with it.
std::unique_ptr<StoreRangeRecord> Segment(int n)
{
    return std::unique_ptr<StoreRangeRecord>(g_session->GetSegmentRange(n));
}

// A new array of range records for the list to take over: (segment, first page, last page).
CRangeItem* Ranges(std::initializer_list<std::tuple<int, unsigned, unsigned>> parts)
{
    auto* pRanges = new CRangeItem[parts.size()];
    std::size_t i = 0;
    for (const auto& [seg, first, last] : parts) {
        // The record lives for one pass, so the item is built from it before the pass ends.
        // Afterwards just the two page ends are replaced. Both ends belong to the range: first 10
        // and last 11 make two pages.
        std::unique_ptr<StoreRangeRecord> r = Segment(seg);
        pRanges[i] = CRangeItem(*r);
        pRanges[i].m_nLow = first;
        pRanges[i].m_nHigh = last;
        ++i;
    }
    return pRanges;
}

// A progress display that draws nothing and asks for a stop after a set number of looks. The
// counter is static because the list gets the object from the services, and a test has no pointer
// to it.
class CCancelledProgress : public CSheetProgress {
public:
    void SetTexts(const CString&, const CString&) override {}
    void Step() override {}
    // The count goes down before it is compared. Starting from 3, two looks see 2 and 1 and let
    // the walk go on, and the third sees 0 and stops it. Further looks go below 0 and still answer
    // FALSE.
    BOOL IsContinuing() override { return --s_nLooks > 0 ? TRUE : FALSE; }
    static inline int s_nLooks = 0;
};

// Sheet services that refuse each choice and question and ignore the setting messages. Their one
// use here is to hand out the cancelling progress and to count how often a walk asked for it.
class CCancellingServices : public CSheetServices {
public:
    void ReadSheetOptions(CEntrySheetOptions&) override {}
    void StoreSheetFont(const CString&, int) override {}
    BOOL ChooseSheetSetting(const CString&, CString&, int) override { return FALSE; }
    BOOL AskFindText(CString&) override { return FALSE; }
    CSheetProgress* StartProgress(const CString&, const CString&) override
    {
        ++m_nStarted;
        return new CCancelledProgress;
    }
    void BroadcastSheetSettingStored(CString&) override {}
    void BroadcastSheetSettingSaved(CString&) override {}
    void BroadcastSheetSettingListChanged(CString&) override {}
    BOOL IsSheetSettingInUse(CString&) override { return FALSE; }
    int m_nStarted = 0;
};

// Puts an object list on the demo store into a host window. Each test calls Load itself, since
// SetUp leaves the list without ranges. Tests on another store close this one first and open
// theirs under the same list.
class ObjectListTest : public StoreDocFixture {
protected:
    void SetUp() override
    {
        StoreDocFixture::SetUp();
        ASSERT_NE(OpenDemo(), nullptr);
        ASSERT_TRUE(m_host.CreateHost(MainFrame(), CRect(0, 0, 520, 420)));
        m_list = std::make_unique<CObjectListBox>();
        // The height is 18 * 10 + 4 = 184 pixels. The mouse tests count on rows 18 pixels high: y
        // = 2 * 18 + 5 = 41 is a point in row 2.
        ASSERT_TRUE(m_list->Create(CRect(0, 0, 500, 18 * 10 + 4), &m_host, 300));
        platform::test::PumpUntilIdle();
    }
    void TearDown() override
    {
        // The list goes before the host that is its parent window, and both go before the base
        // fixture ends. The host's handle is checked because TearDown also runs when an assertion
        // stopped SetUp before the host was made.
        m_list.reset();
        if (m_host.GetSafeHwnd() != nullptr)
            m_host.DestroyWindow();
        StoreDocFixture::TearDown();
    }
    // The offsets of the rows the list holds now, from top to bottom, to compare with a plain walk
    // in one expectation.
    std::vector<unsigned> Offsets()
    {
        std::vector<unsigned> v;
        for (int i = 0; i < m_list->GetCount(); ++i)
            v.push_back(m_list->GetItem(i)->m_nOffset);
        return v;
    }
    // The upper end of the scroll range, which is the last position and not a count: five pages
    // give 4.
    int ScrollMax()
    {
        int nMin = 0, nMax = 0;
        m_list->m_scrollBar.GetScrollRange(&nMin, &nMax);
        return nMax;
    }

    // Declared before the list, so that the list is destroyed first even without TearDown.
    CListHost m_host;
    std::unique_ptr<CObjectListBox> m_list;
};

// The demo store's readings segment holds many pages of objects.
constexpr int kReadings = 6;

TEST_F(ObjectListTest, ListsOneScreenfulOfTheWalkAndPagesOnFromWhereItEnded)
{
    CObjectListBox& list = *m_list;
    const std::unique_ptr<StoreRangeRecord> seg = Segment(kReadings);
    // The last page number must be 3 or more, which makes at least four pages for the walk to go
    // through.
    ASSERT_GE(seg->m_nMax, 3u);
    list.Load(Ranges({{kReadings, 0, seg->m_nMax}}), 1, nullptr, 0, FALSE, 0, FALSE);
    const int nRows = list.GetRowsPerPage();
    EXPECT_EQ(list.m_nRowsPerPage, nRows);
    ASSERT_EQ(list.GetCount(), nRows) << "one screenful, no more";

    const unsigned nPageSize = static_cast<unsigned>(seg->m_nQuantity);
    // The last page belongs to the segment, so the walk's limit is the start of the page after it.
    // With a last page of 3 and pages of 512 bytes that would be 4 * 512 = 2048.
    const std::vector<Walked> walked = Walk(kReadings, 0, (seg->m_nMax + 1) * nPageSize);
    // The comparisons below read up to index 2 * nRows - 2, so more than three screenfuls keep
    // them inside the vector and leave rows to page on to.
    ASSERT_GT(walked.size(), static_cast<std::size_t>(3 * nRows));
    for (int i = 0; i < nRows; ++i) {
        SCOPED_TRACE(i);
        const CObjectListItem& item = *list.GetItem(i);
        EXPECT_EQ(item.m_nOffset, walked[static_cast<std::size_t>(i)].offset);
        EXPECT_EQ(item.m_nSegment, kReadings);
        EXPECT_EQ(item.m_nPage, item.m_nOffset / nPageSize);
        EXPECT_FALSE(item.m_bUnnamed);
        EXPECT_GT(item.m_nSize, 0);
        EXPECT_NE(item.m_strLabel.Find(CString::FromUtf8(std::to_string(kReadings).c_str())), -1);
    }

    // Page Down at the last row: the walk goes on from the last row, which stays on top
    list.SetFocus();
    list.SetCurSel(nRows - 1);
    const unsigned nLast = list.GetItem(nRows - 1)->m_nOffset;
    platform::test::Key(list.GetSafeHwnd(), VK_NEXT);
    platform::test::PumpUntilIdle();
    ASSERT_EQ(list.GetCount(), nRows);
    EXPECT_EQ(list.GetItem(0)->m_nOffset, nLast);
    // The old last row was walked[nRows - 1] and is now row 0, hence the shift. With ten rows a
    // screen, row 0 is block 9 and row 9 is block 18.
    for (int i = 0; i < nRows; ++i)
        EXPECT_EQ(list.GetItem(i)->m_nOffset, walked[static_cast<std::size_t>(nRows - 1 + i)].offset) << i;
    EXPECT_EQ(list.m_nTopOffset, nLast);

    // Down on the last row moves one row
    list.SetCurSel(nRows - 1);
    platform::test::Key(list.GetSafeHwnd(), VK_DOWN);
    // The top was block nRows - 1 after Page Down, so one row further makes it block nRows: with
    // ten rows, from 9 to 10.
    EXPECT_EQ(list.GetItem(0)->m_nOffset, walked[static_cast<std::size_t>(nRows)].offset);
    EXPECT_EQ(list.GetCount(), nRows);
    platform::test::PumpUntilIdle();
    browse_test::SavePicture(platform::test::Grab(&m_host), QStringLiteral("object_list"));
}

TEST_F(ObjectListTest, TheScrollBarSpansPagesOrTheBytesOfTheOnlyPage)
{
    CObjectListBox& list = *m_list;
    const unsigned nPageSize = static_cast<unsigned>(Segment(kReadings)->m_nQuantity);

    // one range of one page: byte offsets, no page button
    list.Load(Ranges({{kReadings, 2, 2}}), 1, nullptr, 0, FALSE, 0, FALSE);
    EXPECT_FALSE(list.m_bMultiPage);
    // Positions start at 0, so the last one is the page size less one: 511 for a page of 512
    // bytes.
    EXPECT_EQ(ScrollMax(), static_cast<int>(nPageSize) - 1);
    EXPECT_FALSE(list.m_button.IsWindowEnabled());
    CString expected;
    // With a single page the position is an offset within that page, so position 100 reads as page
    // 2, offset 100.
    expected.Format(CatalogueText(IDS_OBJLIST_POSITION_OFFSET), kReadings, 2u, 100u);
    EXPECT_EQ(list.GetPositionText(100), expected);
    ASSERT_GT(list.GetCount(), 0);
    // Row offsets count from the start of the segment, unlike the scroll positions. Page 2 of
    // 512-byte pages would begin at 1024.
    EXPECT_GE(list.GetItem(0)->m_nOffset, 2 * nPageSize);
    EXPECT_EQ(list.GetScrollPosition(), 0);

    // ranges of 3 and 2 pages: 0..4; position 3 is the first page of the second range
    list.Load(Ranges({{kReadings, 0, 2}, {kReadings, 10, 11}}), 2, nullptr, 0, FALSE, 0, FALSE);
    EXPECT_TRUE(list.m_bMultiPage);
    EXPECT_EQ(ScrollMax(), 4);
    EXPECT_TRUE(list.m_button.IsWindowEnabled());
    expected.Format(CatalogueText(IDS_OBJLIST_POSITION_PAGE), kReadings, 11u);
    // Positions 0 to 2 are pages 0 to 2 of the first range, and 3 and 4 are pages 10 and 11 of the
    // second, so position 4 reads as page 11.
    EXPECT_EQ(list.GetPositionText(4), expected);
    list.ScrollTo(3);
    ASSERT_GT(list.GetCount(), 0);
    // m_nRange is the index of the range in the loaded array, counted from 0.
    EXPECT_EQ(list.GetItem(0)->m_nRange, 1);
    EXPECT_GE(list.GetItem(0)->m_nOffset, 10 * nPageSize);
    EXPECT_LT(list.GetItem(0)->m_nOffset, 11 * nPageSize);
    EXPECT_EQ(list.GetScrollPosition(), 3);

    // the page moves: back from the second range's first page to the first range's first page
    // (it names the range's start), from the first range's third page to its second
    struct Case {
        int scrollTo;
        int expectedRange;
        unsigned expectedPage;
    };
    // Position 3 is page 10, in range 1. Going back from it leads to page 0 of range 0 and not to
    // page 2, the last one there. Position 2 stays in range 0 and goes from page 2 to page 1.
    for (const Case c : {Case{3, 0, 0}, Case{2, 0, 1}}) {
        SCOPED_TRACE(c.scrollTo);
        list.ScrollTo(c.scrollTo);
        list.PrevPage();
        ASSERT_GT(list.GetCount(), 0);
        EXPECT_EQ(list.GetItem(0)->m_nRange, c.expectedRange);
        EXPECT_EQ(list.GetItem(0)->m_nPage, c.expectedPage);
    }

    // the page button below the scroll bar shows the next page
    list.ScrollTo(0);
    CRect rcButton, rcBar, rcList;
    // The three rectangles are all in screen coordinates, so their edges can be compared directly.
    list.m_button.GetWindowRect(&rcButton);
    list.m_scrollBar.GetWindowRect(&rcBar);
    list.GetWindowRect(&rcList);
    EXPECT_EQ(rcButton.top, rcBar.bottom) << "the button fills the square below the bar";
    EXPECT_EQ(rcButton.bottom, rcList.bottom);
    EXPECT_EQ(rcButton.Width(), GetVScrollWidth());
    platform::test::Click(list.m_button.GetSafeHwnd(), CPoint(rcButton.Width() / 2, rcButton.Height() / 2));
    platform::test::PumpUntilIdle();
    ASSERT_GT(list.GetCount(), 0);
    EXPECT_EQ(list.GetItem(0)->m_nPage, 1u) << "the page after the first";
}

TEST_F(ObjectListTest, TypeChoicesFilterTheRowsAndTheUnnamedEntryListsOnlyBlocks)
{
    CObjectListBox& list = *m_list;
    const std::unique_ptr<StoreRangeRecord> seg = Segment(kReadings);
    const unsigned nPageSize = static_cast<unsigned>(seg->m_nQuantity);
    const std::vector<Walked> walked = Walk(kReadings, 0, (seg->m_nMax + 1) * nPageSize);
    // back() is used below and needs at least one block.
    ASSERT_FALSE(walked.empty());
    // the type of the last object: the filter lists only objects of it
    const std::string type = walked.back().type;
    CTypeChoice choice;
    choice.m_strName = CString::FromUtf8(type.c_str());
    // The choice is a type name together with the array flag. Both come from the last block, so at
    // least one block of the segment matches.
    choice.m_bArray = walked.back().array ? 1 : 0;
    list.Load(Ranges({{kReadings, 0, seg->m_nMax}}), 1, &choice, 1, FALSE, 0, FALSE);
    EXPECT_TRUE(list.m_bFilter);
    ASSERT_GT(list.GetCount(), 0);
    // The expected rows come from the plain walk, with the same two conditions and cut at one
    // screenful, because the list holds no more than that.
    std::vector<unsigned> expected;
    for (const Walked& w : walked)
        if (w.type == type && w.array == walked.back().array &&
            expected.size() < static_cast<std::size_t>(list.m_nRowsPerPage))
            expected.push_back(w.offset);
    EXPECT_EQ(Offsets(), expected);
}

TEST_F(ObjectListTest, TheUnnamedEntryAloneListsTheBlocksBetweenObjectsAndNoObject)
{
    // the tiny store's segment holds a free block between its objects
    ClosePrimary();
    ASSERT_NE(OpenTiny(), nullptr);
    CObjectListBox& list = *m_list;
    const std::unique_ptr<StoreRangeRecord> seg = Segment(1);
    // The counts of parts 3 and 4 together are the upper limit for the rows of the filtered list.
    // It must be above 0, or there would be nothing to list.
    const std::uint64_t nFree = seg->FindPart(4)->m_nCount + seg->FindPart(3)->m_nCount;
    ASSERT_GT(nFree, 0u);
    CTypeChoice unnamed;
    // The entry is recognised by its text, so the choice takes the same catalogue string. Choosing
    // it turns on m_bShowGaps although the gaps argument of Load is FALSE.
    unnamed.m_strName = CatalogueText(IDS_STATS_UNNAMED_NAME);
    list.Load(Ranges({{1, 0, seg->m_nMax}}), 1, &unnamed, 1, FALSE, 0, FALSE);
    EXPECT_TRUE(list.m_bShowGaps);
    ASSERT_GT(list.GetCount(), 0);
    for (int i = 0; i < list.GetCount(); ++i) {
        const CObjectListItem& item = *list.GetItem(i);
        EXPECT_TRUE(item.m_bUnnamed) << i;
        EXPECT_GT(item.m_nSize, 0) << i;
        EXPECT_TRUE(item.m_strClass.IsEmpty()) << "an unnamed block is not described";
    }
    // Less is allowed, since the list stops at one screenful.
    EXPECT_LE(static_cast<std::uint64_t>(list.GetCount()), nFree);

    // unfiltered with the gaps: the blocks stand between the objects, in address order
    list.Load(Ranges({{1, 0, seg->m_nMax}}), 1, nullptr, 0, TRUE, 0, FALSE);
    std::vector<unsigned> offsets = Offsets();
    EXPECT_TRUE(std::is_sorted(offsets.begin(), offsets.end()));
    bool bSawObject = false;
    for (int i = 0; i < list.GetCount(); ++i)
        bSawObject = bSawObject || !list.GetItem(i)->m_bUnnamed;
    EXPECT_TRUE(bSawObject);
}

TEST_F(ObjectListTest, ACancelledFilteredWalkKeepsItsRowsAndResizingAddsNone)
{
    CObjectListBox& list = *m_list;
    // Load is not given this object. It is enough that it exists while the list walks, and it has
    // to outlive the walk.
    CCancellingServices services;
    // Set before Load, so that the walk is stopped at its third look.
    CCancelledProgress::s_nLooks = 3;
    const std::unique_ptr<StoreRangeRecord> seg = Segment(kReadings);
    CTypeChoice none;
    // No block has this type, so no row fills the screen and ends the walk early. The stop has to
    // come from the progress.
    none.m_strName = CString::FromUtf8("no such type");
    list.Load(Ranges({{kReadings, 0, seg->m_nMax}}), 1, &none, 1, FALSE, 0, FALSE);
    EXPECT_EQ(services.m_nStarted, 1) << "a filtered walk over several pages shows progress";
    EXPECT_TRUE(list.m_bCancelled);
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(list.m_pProgress, nullptr);
    // From now on the progress would let a walk run on, so a second walk would not be cut short.
    // The unchanged start count then shows that none began.
    CCancelledProgress::s_nLooks = 1 << 30;
    // The list grows from 184 to 300 pixels, which leaves room for more rows and would be a reason
    // to fill it again.
    list.SetWindowPos(nullptr, 0, 0, 500 + GetVScrollWidth(), 300, SWP_NOMOVE | SWP_NOZORDER);
    platform::test::PumpUntilIdle();
    EXPECT_EQ(services.m_nStarted, 1) << "no refill after a cancel";
    EXPECT_EQ(list.GetCount(), 0);
}

TEST_F(ObjectListTest, AWideRowShowsItsLabelInATipThatGoesOnTheNextRow)
{
    CObjectListBox& list = *m_list;
    // The row area is 90 pixels wide without the scroll bar. A row has to be wider than that to
    // need a tip, which is checked below.
    list.SetWindowPos(nullptr, 0, 0, 90 + GetVScrollWidth(), 18 * 10, SWP_NOMOVE | SWP_NOZORDER);
    list.Load(Ranges({{kReadings, 0, 3}}), 1, nullptr, 0, FALSE, 0, FALSE);
    platform::test::PumpUntilIdle(); // the rows are drawn: their widths are known
    ASSERT_GT(list.GetCount(), 2);
    ASSERT_GT(list.GetItem(1)->m_nWidth, 90);
    const HWND h = list.GetSafeHwnd();
    browse_test::Hover(h, CPoint(20, 18 + 5));
    ASSERT_NE(list.m_pTip, nullptr);
    EXPECT_EQ(list.m_nTipRow, 1);
    EXPECT_EQ(list.m_pTip->m_strText, list.GetItem(1)->m_strLabel);
    EXPECT_TRUE(list.m_pTip->IsWindowVisible());
    // another row closes it, the move after opens the new one
    browse_test::Hover(h, CPoint(20, 2 * 18 + 5));
    EXPECT_EQ(list.m_pTip, nullptr);
    // One pixel further to the right, so that this counts as a new move within row 2.
    browse_test::Hover(h, CPoint(21, 2 * 18 + 5));
    ASSERT_NE(list.m_pTip, nullptr);
    EXPECT_EQ(list.m_nTipRow, 2);
    platform::test::Click(h, CPoint(21, 2 * 18 + 5));
    EXPECT_EQ(list.m_pTip, nullptr) << "a click closes it";
}

TEST_F(ObjectListTest, TheContextMenuSelectsTheRowAndOffersTheOpenCommands)
{
    CObjectListBox& list = *m_list;
    list.Load(Ranges({{kReadings, 0, 3}}), 1, nullptr, 0, FALSE, 0, FALSE);
    ASSERT_GT(list.GetCount(), 3);
    // The script must stand before the click that brings up the menu, so that its Escape is there
    // to close it.
    platform::test::PopupMenuScript menus;
    menus.Escape();
    platform::test::Click(list.GetSafeHwnd(), CPoint(30, 3 * 18 + 5), 0, true);
    platform::test::PumpUntilIdle();
    EXPECT_EQ(list.GetCurSel(), 3);
    ASSERT_EQ(menus.Count(), 1u);
    EXPECT_NE(menus.LastItem(ID_ENTRY_OPEN_SELECTED), nullptr);
    EXPECT_NE(menus.LastItem(ID_ENTRY_OPEN_INSPECTOR), nullptr);
    EXPECT_NE(menus.LastItem(ID_OBJECTLIST_PREV_PAGE), nullptr);

    // the commands are enabled for a described object, and refused for an unnamed block
    for (const UINT nId : {UINT(ID_ENTRY_OPEN_SELECTED), UINT(ID_ENTRY_OPEN_INSPECTOR)}) {
        platform::TestCmdUI ui;
        ui.m_nID = nId;
        // Starts as FALSE, so that TRUE can only come from the list's update handler.
        ui.m_bEnabled = FALSE;
        ui.DoUpdate(&list, FALSE);
        EXPECT_TRUE(ui.m_bEnabled) << nId;
    }
    // the reference of the selected row designates a stored object of its segment
    std::unique_ptr<StoreValueRef> ref(list.GetItem(3)->MakeValueRef());
    ASSERT_NE(ref, nullptr);
    EXPECT_EQ(ref->GetKey() >> 32, static_cast<StoreKey>(kReadings));
    CObjectListItem unnamed;
    unnamed.m_bUnnamed = TRUE;
    EXPECT_EQ(unnamed.MakeValueRef(), nullptr);
}

} // namespace

namespace {

TEST_F(ObjectListTest, TheLabelSwitchesChooseThePartsOfARowLabel)
{
    struct Case {
        int segment, page, size;
        const char* label;
    };
    // The offset 1000 lies on page 1 of 512-byte pages, at 1000 - 512 = 488. With the page switch
    // on the label shows the page and +488, with it off the whole offset as @1000.
    const Case cases[] = {
        {1, 1, 1, "6  page 1 +488  48 bytes  (unnamed block)"}, {1, 1, 0, "6  page 1 +488  (unnamed block)"},
        {1, 0, 1, "6  @1000  48 bytes  (unnamed block)"},       {1, 0, 0, "6  @1000  (unnamed block)"},
        {0, 1, 1, "page 1 +488  48 bytes  (unnamed block)"},    {0, 1, 0, "page 1 +488  (unnamed block)"},
        {0, 0, 1, "@1000  48 bytes  (unnamed block)"},          {0, 0, 0, "@1000  (unnamed block)"},
    };
    CObjectListItem item;
    item.m_bUnnamed = TRUE;
    item.m_nSegment = 6;
    item.m_nOffset = 1000;
    item.m_nPageSize = 512;
    item.m_nPage = 1;
    item.m_nSize = 48;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        App().m_objectLabelFlags[0] = c.segment;
        App().m_objectLabelFlags[1] = c.page;
        App().m_objectLabelFlags[2] = c.size;
        // The switches are read when the label is formatted, so each case sets them first and then
        // formats again.
        item.FormatLabel();
        EXPECT_EQ(item.m_strLabel.ToUtf8(), c.label);
    }

    // a described object ends with its description, as the connection gives it
    App().m_objectLabelFlags[0] = 1;
    App().m_objectLabelFlags[1] = 0;
    App().m_objectLabelFlags[2] = 0;
    m_list->Load(Ranges({{kReadings, 0, 0}}), 1, nullptr, 0, FALSE, 0, FALSE);
    ASSERT_GT(m_list->GetCount(), 0);
    const CObjectListItem& first = *m_list->GetItem(0);
    CString description, strClass, detail;
    {
        // The access scope covers the description alone and ends with the braces.
        StoreAccessScope scope(kAccessReadWrite);
        g_session->GetObjectAccess().DescribeObject(
            description, (static_cast<StoreKey>(kReadings) << 32) | first.m_nOffset, strClass, detail, 0);
    }
    CString expected;
    // The catalogue strings follow the order of the table above: 7 less 4 for the segment, 2 for
    // the page and 1 for the size. Segment alone gives 7 - 4 = 3, and no switch at all gives 7.
    expected.Format(CatalogueText(IDS_OBJLIST_LABEL_OBJECT + 3), kReadings, first.m_nOffset,
                    static_cast<LPCTSTR>(description));
    EXPECT_EQ(first.m_strLabel, expected);
    // An empty description would make the comparison above prove nothing about it.
    EXPECT_FALSE(description.IsEmpty());
    EXPECT_EQ(first.m_strClass, strClass);

    // a change of the switches reaches the held rows when their labels are rebuilt
    App().m_objectLabelFlags[0] = 0;
    // A row keeps the label it was given at the load, so a changed switch does not show until this
    // call.
    m_list->RebuildItemLabels();
    expected.Format(CatalogueText(IDS_OBJLIST_LABEL_OBJECT + 7), first.m_nOffset, static_cast<LPCTSTR>(description));
    EXPECT_EQ(m_list->GetItem(0)->m_strLabel, expected);
    // dropping the icons makes every row look its icon up again at its next drawing
    platform::test::PumpUntilIdle();
    CObjectListItem& row = *m_list->GetItem(0);
    // 99 marks the cached icon, so that a fresh lookup can be told from a kept one. The pump
    // before it has finished any drawing still due.
    row.SetIcon(99);
    m_list->ClearItemIcons();
    platform::test::PumpUntilIdle();
    if (m_list->m_bShowPictures) {
        EXPECT_TRUE(row.m_bIconCached);
        EXPECT_NE(row.m_nIcon, 99) << "looked up again";
    } else {
        // Without pictures the drawing looks up no icon, so the cache stays empty.
        EXPECT_FALSE(row.m_bIconCached);
    }
}

} // namespace

namespace {

TEST_F(ObjectListTest, ADoubleClickOpensTheRowsObjectInAForm)
{
    CObjectListBox& list = *m_list;
    list.Load(Ranges({{kReadings, 0, 3}}), 1, nullptr, 0, FALSE, 0, FALSE);
    ASSERT_GT(list.GetCount(), 2);
    // Counted first, because the new form is expected at the end of the array, at the index equal
    // to the old count.
    const auto nFormsBefore = App().m_objectForms.GetCount();
    platform::test::DoubleClick(list.GetSafeHwnd(), CPoint(40, 2 * 18 + 5));
    platform::test::PumpUntilIdle();
    EXPECT_EQ(list.GetCurSel(), 2);
    ASSERT_EQ(App().m_objectForms.GetCount(), nFormsBefore + 1) << "a form of the object";
    CFormChildFrame* pForm = App().m_objectForms.GetAt(static_cast<int>(nFormsBefore));
    ASSERT_NE(pForm, nullptr);
    ASSERT_NE(pForm->m_pObjectRef, nullptr);
    EXPECT_EQ(pForm->m_pObjectRef->GetKey() >> 32, static_cast<StoreKey>(kReadings));
}

} // namespace

namespace {

TEST_F(ObjectListTest, ADamagedPageEndsTheWalkWithARowThatSaysSo)
{
    ClosePrimary();
    const std::string path = browse_test::DamagedTinyStore("objects-damaged.store");
    ASSERT_NE(OpenPrimary(path), nullptr);
    CObjectListBox& list = *m_list;
    const std::unique_ptr<StoreRangeRecord> seg = Segment(1);
    list.Load(Ranges({{1, 0, seg->m_nMax}}), 1, nullptr, 0, FALSE, 0, FALSE);
    const HWND h = list.GetSafeHwnd();
    list.SetFocus();
    // -1 means that no failure row has been met yet.
    int nFailedAt = -1;
    // Pages on until a row reports the failure. The limit of 40 steps turns a list that never gets
    // there into a failed assertion instead of an endless loop.
    for (int step = 0; step < 40 && nFailedAt < 0; ++step) {
        for (int i = 0; i < list.GetCount(); ++i)
            if (list.GetItem(i)->m_bReadFailed)
                nFailedAt = i;
        if (nFailedAt < 0) {
            // Page Down moves the walk on when the last row is selected, so that row is selected
            // before each key.
            list.SetCurSel(list.GetCount() - 1);
            platform::test::Key(h, VK_NEXT);
        }
    }
    ASSERT_GE(nFailedAt, 0) << "the walk met the damaged page";
    EXPECT_EQ(nFailedAt, list.GetCount() - 1) << "the last row";
    const CObjectListItem& failed = *list.GetItem(nFailedAt);
    EXPECT_EQ(failed.m_strLabel, CatalogueText(IDS_OBJLIST_READ_FAILED));
    EXPECT_EQ(failed.MakeValueRef(), nullptr);
    // the rows before it are objects in address order; nothing more comes after it
    for (int i = 0; i < nFailedAt; ++i)
        EXPECT_FALSE(list.GetItem(i)->m_bUnnamed) << i;
    const int nRows = list.GetCount();
    // Both keys would move the walk on from an ordinary last row. After the failure row they must
    // leave the row count as it is.
    list.SetCurSel(nRows - 1);
    platform::test::Key(h, VK_DOWN);
    platform::test::Key(h, VK_NEXT);
    EXPECT_EQ(list.GetCount(), nRows);
    list.SetCurSel(nFailedAt);
    platform::TestCmdUI ui;
    ui.m_nID = ID_ENTRY_OPEN_SELECTED;
    ui.DoUpdate(&list, FALSE);
    EXPECT_FALSE(ui.m_bEnabled) << "the failure row opens nothing";
    platform::test::PumpUntilIdle();
    browse_test::SavePicture(platform::test::Grab(&m_host), QStringLiteral("object_list_damaged"));
    ClosePrimary();
}

} // namespace
