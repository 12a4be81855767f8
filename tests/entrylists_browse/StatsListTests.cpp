// The type statistics in a window beside the main frame, with the program's resources: the
// counts of ranges chosen whole (from the page records) against the walk of the same ranges
// object by object, the three layouts, the number texts, the group headings under the mouse,
// a cancelled count and a damaged store.
#include "BrowseTestKit.h"

#include <tests/fixtures/FixtureStores.h>
#include <tests/fixtures/StoreDocFixture.h>

#include <app/MainFrame.h>
#include <entrylists/SheetServices.h>
#include <entrylists/StatsListBox.h>
#include <res/IdsBrowseLists.h>
#include <res/Text.h>
#include <store/SessionConnection.h>

#include <engine/Engine.h>

#include <sqlite3.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

using browse_test::CListHost;

namespace {

// Turns a UTF-8 literal into the string type the list box uses, so expected names can be written
// as plain text.
CString T(const char* s)
{
    return CString::FromUtf8(s);
}

// The connection's range records of every segment, chosen whole.
std::vector<CRangeItem> WholeRanges()
{
    // The number of segments sizes the buffer, but the loop runs to the count that GetSegmentInfo
    // hands back, so an entry it did not report is not looked up. A segment without a range record
    // is skipped, so the result can be shorter than the segment count.
    std::vector<CRangeItem> ranges;
    StoreDatabase* pDatabase = g_session->GetDatabase(0);
    const int n = pDatabase->GetSegmentCount();
    std::vector<int> numbers(static_cast<std::size_t>(n));
    int nCount = 0;
    pDatabase->GetSegmentInfo(n, numbers.data(), nCount);
    for (int i = 0; i < nCount; ++i) {
        // The unique_ptr owns the record for one pass of the loop. The range item has to be built
        // from it before the pass ends.
        std::unique_ptr<StoreRangeRecord> r(g_session->GetSegmentRange(numbers[static_cast<std::size_t>(i)]));
        if (r)
            ranges.emplace_back(*r);
    }
    return ranges;
}

// The same ranges chosen in part: one unit more than the segment holds, all of the segment
// chosen, so the count walks every object.
std::vector<CRangeItem> WalkedRanges()
{
    // The number and the low and high bounds stay those of the whole ranges. Both kinds of range
    // therefore cover the same objects, and their results can be compared row by row.
    std::vector<CRangeItem> ranges = WholeRanges();
    for (CRangeItem& r : ranges)
        r.m_nMax += 1;
    return ranges;
}

// Index 0 holds single objects and index 1 arrays, the same order as in the rows of the list box.
// The comparison lets two whole maps be checked with one EXPECT_EQ.
struct Counts {
    std::int64_t objects[2];
    std::int64_t bytes[2];
    bool operator==(const Counts& o) const
    {
        return objects[0] == o.objects[0] && objects[1] == o.objects[1] && bytes[0] == o.bytes[0] &&
               bytes[1] == o.bytes[1];
    }
};

// Copies the numbers out of the list's rows, so the result outlives the next count, which replaces
// those rows. The unnamed rows are left out because the two ways of counting treat unnamed blocks
// differently.
std::map<std::string, Counts> TypedRows(const CStatsListBox& list)
{
    std::map<std::string, Counts> rows;
    for (const auto& [name, pRow] : list.m_rows)
        if (pRow->m_nTypeKind != CStatsListBox::kKindUnnamed)
            rows[name.ToUtf8()] =
                Counts{{pRow->m_nObjects[0], pRow->m_nObjects[1]}, {pRow->m_nBytes[0], pRow->m_nBytes[1]}};
    return rows;
}

// A progress display of the kind the application shows, that the user cancels after a number
// of looks at it.
class CCancellingProgress : public CSheetProgress {
public:
    explicit CCancellingProgress(int nLooks) : m_nLooks(nLooks) {}
    void SetTexts(const CString&, const CString&) override {}
    void Step() override {}
    void SetPosition(int nPos) override { m_positions.push_back(nPos); }
    // Each look uses up one before it is tested, so the last of the looks is the one that cancels:
    // with 5 the first four calls continue and the fifth does not. Later calls go on answering
    // FALSE.
    BOOL IsContinuing() override { return --m_nLooks > 0 ? TRUE : FALSE; }
    int m_nLooks;
    // Static because the display is created inside the count and is gone when the test looks at
    // the positions. The vector keeps its content from one count to the next, so a test has to
    // clear it before counting.
    static inline std::vector<int> m_positions;
};

// Services whose one active part is the progress display; settings and find requests do nothing or
// answer FALSE. The test does not pass the object to the list, it just keeps it alive across the
// counts.
class CCancellingServices : public CSheetServices {
public:
    void ReadSheetOptions(CEntrySheetOptions&) override {}
    void StoreSheetFont(const CString&, int) override {}
    BOOL ChooseSheetSetting(const CString&, CString&, int) override { return FALSE; }
    BOOL AskFindText(CString&) override { return FALSE; }
    CSheetProgress* StartProgress(const CString&, const CString&) override
    {
        // Counts the displays asked for, so a test can tell a walk, which asks for one, from a
        // count of whole ranges, which does not. The new display is handed to the caller and
        // nothing here deletes it.
        ++m_nStarted;
        return new CCancellingProgress(m_nLooks);
    }
    void BroadcastSheetSettingStored(CString&) override {}
    void BroadcastSheetSettingSaved(CString&) override {}
    void BroadcastSheetSettingListChanged(CString&) override {}
    BOOL IsSheetSettingInUse(CString&) override { return FALSE; }
    // Read when a display is started, so a change takes effect with the next count and not in one
    // already running.
    int m_nLooks = 3;
    int m_nStarted = 0;
};

// Gives each test a list box inside a host window beside the main frame. A test opens its store
// first, because the host is created on the main frame, and then calls MakeList. Tests either
// count real ranges or fill the rows by hand with SetRows.
class StatsListTest : public StoreDocFixture {
protected:
    void TearDown() override
    {
        // The list is a child of the host window, so it goes first. Destroying the host would take
        // the child's window with it while the list object still existed.
        m_list.reset();
        // A test that stops because its store did not open has not created the host, so there may
        // be no window to destroy.
        if (m_host.GetSafeHwnd() != nullptr)
            m_host.DestroyWindow();
        StoreDocFixture::TearDown();
    }
    CStatsListBox& MakeList()
    {
        // EXPECT is used because the ASSERT macros return without a value, which a function
        // returning a reference cannot do. The host has to exist before the list, which takes it
        // as its parent.
        EXPECT_TRUE(m_host.CreateHost(MainFrame(), CRect(0, 0, 420, 420)));
        m_list = std::make_unique<CStatsListBox>();
        EXPECT_TRUE(m_list->Create(CRect(0, 0, 400, 400), &m_host, CStatsListBox::kListId));
        return *m_list;
    }
    // The lines as "level:text" for comparing layouts.
    std::vector<std::string> Lines()
    {
        std::vector<std::string> lines;
        for (int i = 0; i < m_list->GetCount(); ++i) {
            const CStatsItem* p = m_list->GetItem(i);
            lines.push_back(std::to_string(p->m_nLevel) + ":" + p->m_strText.ToUtf8());
        }
        return lines;
    }
    int Find(const CString& strText)
    {
        for (int i = 0; i < m_list->GetCount(); ++i)
            if (m_list->GetItem(i)->m_strText == strText)
                return i;
        return -1;
    }
    CRect LineRect(int nLine)
    {
        CRect rc;
        m_list->GetItemRect(nLine, &rc);
        return rc;
    }
    // Puts rows straight into the list without a count. Bytes are derived from the objects, 10 for
    // a single one and 100 for an array, so 3 singles and 3 arrays give 30 and 300. In the layouts
    // expected below, kind 1 stands under the classes, kind 3 under the formats and kind 4 is the
    // unnamed blocks. The totals and the lines stay as they were: the caller sets the totals and
    // calls BuildRows.
    void SetRows(std::initializer_list<std::tuple<const char*, int, int, int>> rows)
    {
        m_list->m_rows.clear();
        for (const auto& [name, kind, singles, arrays] : rows) {
            auto pRow = std::make_unique<CStatsRow>(T(name));
            pRow->m_nTypeKind = kind;
            pRow->m_nObjects[0] = singles;
            pRow->m_nObjects[1] = arrays;
            pRow->m_nBytes[0] = singles * 10;
            pRow->m_nBytes[1] = arrays * 100;
            m_list->m_rows.emplace(T(name), std::move(pRow));
        }
    }

    CListHost m_host;
    std::unique_ptr<CStatsListBox> m_list;
};

// Two independent sources check the fast count: the parts of the range records summed here, and a
// second count that visits the objects themselves. Names, object counts and bytes must all agree.
TEST_F(StatsListTest, RangesChosenWholeCountAsTheWalkOfEveryObjectDoes)
{
    ASSERT_NE(OpenDemo(), nullptr);
    CStatsListBox& list = MakeList();
    list.m_bShowUnnamed = TRUE;
    const std::vector<CRangeItem> whole = WholeRanges();
    ASSERT_GE(whole.size(), 2u);
    ASSERT_TRUE(list.CountValues(g_session, whole.data(), static_cast<int>(whole.size())));
    const auto fromRecords = TypedRows(list);
    // Kept now because the second count overwrites the total.
    const std::int64_t nTotalObjects = list.m_nTotalObjects;
    EXPECT_TRUE(list.m_bUpdatePending);

    // the segments' own parts: single objects, arrays and their bytes
    std::int64_t singles = 0, arrays = 0, singleBytes = 0, arrayBytes = 0, unnamedBlocks = 0;
    // Part 1 holds the single objects, part 2 the arrays, and parts 3 and 4 are added up as
    // unnamed blocks. For the unnamed parts just the number is summed, since it is needed for the
    // total of objects and no bytes of theirs are compared.
    for (const CRangeItem& r : whole) {
        singles += static_cast<std::int64_t>(r.FindPart(1)->m_nCount);
        singleBytes += static_cast<std::int64_t>(r.FindPart(1)->m_nBytes);
        arrays += static_cast<std::int64_t>(r.FindPart(2)->m_nCount);
        arrayBytes += static_cast<std::int64_t>(r.FindPart(2)->m_nBytes);
        unnamedBlocks += static_cast<std::int64_t>(r.FindPart(3)->m_nCount + r.FindPart(4)->m_nCount);
    }
    // Adds up the typed rows over all names, singles and arrays apart, so a type put into the
    // wrong column would show even if the overall total were right.
    Counts sum{{0, 0}, {0, 0}};
    for (const auto& [name, c] : fromRecords)
        for (int k = 0; k < 2; ++k) {
            sum.objects[k] += c.objects[k];
            sum.bytes[k] += c.bytes[k];
        }
    EXPECT_EQ(sum.objects[0], singles);
    EXPECT_EQ(sum.objects[1], arrays);
    EXPECT_EQ(sum.bytes[0], singleBytes);
    EXPECT_EQ(sum.bytes[1], arrayBytes);
    EXPECT_EQ(nTotalObjects, singles + arrays + unnamedBlocks) << "the unnamed-blocks records enter the totals";
    EXPECT_GT(arrays, 0) << "the demo store holds arrays";

    // the walk of the same ranges finds every typed object with the same sizes
    const std::vector<CRangeItem> walked = WalkedRanges();
    // This count replaces the rows of the first one; the comparison works because fromRecords is a
    // copy.
    ASSERT_TRUE(list.CountValues(g_session, walked.data(), static_cast<int>(walked.size())));
    EXPECT_EQ(TypedRows(list), fromRecords);
    EXPECT_EQ(list.m_nTotalObjects, singles + arrays) << "the unnamed blocks the walk finds stay out of the totals";

    // the total row names every range, the partly chosen ones with their values
    CString expected = CatalogueText(IDS_STATS_HEADING);
    for (const CRangeItem& r : walked) {
        CString part;
        part.Format(CatalogueText(IDS_STATS_PART_RANGE), r.m_nNumber, r.m_nLow, r.m_nHigh);
        expected += part;
    }
    EXPECT_EQ(list.GetItem(0)->m_strText, expected);
}

TEST_F(StatsListTest, NoRangeGivesTheTotalRowAloneWithItsReplacementText)
{
    ASSERT_NE(OpenDemo(), nullptr);
    CStatsListBox& list = MakeList();
    // The value just chooses the pointer, and the count passed is 0 both times: first with a null
    // pointer, then with a pointer to real ranges. The temporary vector lives until the call has
    // returned, so the second pointer is valid throughout it.
    for (const int nCount : {0, 3}) {
        SCOPED_TRACE(nCount);
        EXPECT_TRUE(list.CountValues(g_session, nCount == 0 ? nullptr : WholeRanges().data(), 0));
        ASSERT_EQ(list.GetCount(), 1);
        EXPECT_EQ(list.GetItem(0)->m_strText, CatalogueText(IDS_STATS_NOTHING_COUNTED));
        EXPECT_EQ(list.m_nTotalObjects, 0);
        EXPECT_TRUE(list.m_rows.empty());
    }
}

TEST_F(StatsListTest, TheLayoutsListTheRowsGroupedOrSortedEachValueOnce)
{
    ASSERT_NE(OpenTiny(), nullptr);
    CStatsListBox& list = MakeList();
    const CString arrays = CatalogueText(IDS_STATS_ARRAY_SUFFIX);
    const std::string suffix = arrays.ToUtf8();
    // One layout with the options that lead to it and the lines it must give. A line is written as
    // its level, a colon and its text: level 2 for headings and for rows in the sorted layout,
    // level 3 for rows under a heading.
    struct Case {
        const char* what;
        int mode;
        BOOL ascending;
        BOOL unnamed;
        std::vector<std::string> lines; // after the total row
    };
    const std::string classes = CatalogueText(IDS_STATS_GROUP_CLASSES).ToUtf8();
    const std::string classArrays = CatalogueText(IDS_STATS_ARRAYS_CLASSES).ToUtf8();
    const std::string formats = CatalogueText(IDS_STATS_GROUP_FORMATS).ToUtf8();
    // The grouped layout shows the unnamed blocks with this catalogue text, while the sorted
    // layout shows the name of the row itself.
    const std::string unnamedLine = CatalogueText(IDS_STATS_UNNAMED_LINE).ToUtf8();
    const Case cases[] = {
        {"the total row alone", CStatsListBox::kModeTotal, FALSE, TRUE, {}},
        {"grouped",
         CStatsListBox::kModeGrouped,
         FALSE,
         TRUE,
         {"2:" + classes, "3:Alpha", "3:Beta", "3:Gamma", "2:" + classArrays, "3:Beta", "2:" + formats, "3:PNG",
          "2:" + unnamedLine}},
        {"grouped without the unnamed blocks",
         CStatsListBox::kModeGrouped,
         FALSE,
         FALSE,
         {"2:" + classes, "3:Alpha", "3:Beta", "3:Gamma", "2:" + classArrays, "3:Beta", "2:" + formats, "3:PNG"}},
        // Alpha 5 and Gamma 5 under one value in the rows' order; Beta's 3 singles and 3 arrays
        // side by side, the single line first
        {"sorted descending",
         CStatsListBox::kModeSorted,
         FALSE,
         TRUE,
         {"2:(unnamed blocks)", "2:Alpha", "2:Gamma", "2:Beta", "2:Beta" + suffix, "2:PNG"}},
        {"sorted ascending",
         CStatsListBox::kModeSorted,
         TRUE,
         FALSE,
         {"2:PNG", "2:Beta", "2:Beta" + suffix, "2:Alpha", "2:Gamma"}},
    };
    // In the ascending case the values turn round but rows of equal value do not: Alpha still
    // stands before Gamma, and Beta's singles before its arrays. The array suffix appears in the
    // sorted layout alone, because the grouped one tells arrays apart by their heading.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetRows({{"Alpha", 1, 5, 0},
                 {"Beta", 1, 3, 3},
                 {"Gamma", 1, 5, 0},
                 {"PNG", 3, 1, 0},
                 {"(unnamed blocks)", 4, 9, 0}});
        // The sum of the objects in the rows above: 5 + 3 + 3 + 5 + 1 + 9 = 26.
        list.m_nTotalObjects = 26;
        list.m_nTotalBytes = 1000;
        list.m_nListMode = c.mode;
        list.m_bAscending = c.ascending;
        list.m_bShowUnnamed = c.unnamed;
        // The value shown is also the one sorted by, so these orders follow from the object counts
        // and would differ by bytes.
        list.m_nShowValue = CStatsListBox::kShowObjects;
        list.BuildRows();
        std::vector<std::string> lines = Lines();
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.front().substr(0, 2), "1:") << "the total row comes first";
        // The expected lines begin after the total row, whose level has just been checked.
        lines.erase(lines.begin());
        EXPECT_EQ(lines, c.lines);
    }
}

TEST_F(StatsListTest, NumbersAndPercentagesFollowTheValueShown)
{
    ASSERT_NE(OpenTiny(), nullptr);
    CStatsListBox& list = MakeList();
    // Alpha gets 3 objects and 30 bytes, Beta 1 and 10. The byte total below is set to 80, not to
    // the 40 of the rows, so Alpha's 37.5 percent shows that the share is taken of the stored
    // total: 30 / 80. By objects it is 3 / 4, which is 75 percent.
    SetRows({{"Alpha", 1, 3, 0}, {"Beta", 1, 1, 0}});
    list.m_nTotalObjects = 4;
    list.m_nTotalBytes = 80;
    list.m_nListMode = CStatsListBox::kModeSorted;
    list.m_bShowPercent = TRUE;
    struct Case {
        int show;
        std::int64_t total, alpha;
        float totalPercent, alphaPercent;
    };
    // With no value shown the total number is -1 while its percentage stays 100. Alpha's entries
    // in that case are placeholders and are not compared.
    for (const Case c :
         {Case{CStatsListBox::kShowNone, -1, -1, 100.0f, -1.0f}, Case{CStatsListBox::kShowObjects, 4, 3, 100.0f, 75.0f},
          Case{CStatsListBox::kShowBytes, 80, 30, 100.0f, 37.5f}}) {
        SCOPED_TRACE(c.show);
        list.m_nShowValue = c.show;
        list.BuildRows();
        EXPECT_EQ(list.GetItem(0)->m_nNumber, c.total);
        EXPECT_FLOAT_EQ(list.GetItem(0)->m_fPercent, c.totalPercent) << "the total row is always 100";
        const int nAlpha = c.show == CStatsListBox::kShowNone ? -1 : Find(T("Alpha"));
        if (nAlpha >= 0) {
            EXPECT_EQ(list.GetItem(nAlpha)->m_nNumber, c.alpha);
            EXPECT_FLOAT_EQ(list.GetItem(nAlpha)->m_fPercent, c.alphaPercent);
        }
    }

    // number texts: groups of three with the user's separator, a negative number the fixed text
    TCHAR sep[8] = {};
    ::GetLocaleInfo(LOCALE_USER_DEFAULT, LOCALE_STHOUSAND, sep, 8);
    // The expected texts use the first character of the user's separator. The buffer starts
    // zeroed, so a comma serves if the locale gives none.
    const CString s(sep[0] != 0 ? sep[0] : u',');
    const std::pair<std::int64_t, CString> numbers[] = {
        {0, T("0")},
        {999, T("999")},
        {1000, T("1") + s + T("000")},
        {1234567, T("1") + s + T("234") + s + T("567")},
        {2147483647, T("2") + s + T("147") + s + T("483") + s + T("647")},
        {-1, CatalogueText(IDS_STATS_NO_NUMBER)},
    };
    for (const auto& [n, text] : numbers)
        EXPECT_EQ(CStatsListBox::FormatNumber(n), text) << n;
}

TEST_F(StatsListTest, HeadingsCollapseUnderTheMouseAndSelectTheirGroup)
{
    ASSERT_NE(OpenDemo(), nullptr);
    CStatsListBox& list = MakeList();
    // The mode is set before the count because the count also builds the lines.
    list.m_nListMode = CStatsListBox::kModeGrouped;
    list.m_nShowValue = CStatsListBox::kShowObjects;
    list.m_bShowPercent = TRUE;
    const std::vector<CRangeItem> whole = WholeRanges();
    ASSERT_TRUE(list.CountValues(g_session, whole.data(), static_cast<int>(whole.size())));
    // Lets pending messages run so that the list is painted before the picture is taken and the
    // clicks begin.
    platform::test::PumpUntilIdle();
    browse_test::SavePicture(platform::test::Grab(&m_host), QStringLiteral("stats_grouped"));
    const HWND h = list.GetSafeHwnd();

    const int nHeading = Find(CatalogueText(IDS_STATS_GROUP_CLASSES));
    ASSERT_GT(nHeading, 0);
    const int nLinesBefore = list.GetCount();
    // Counts the lines of the group, which are the level 3 lines directly after the heading. The
    // bound is tested before the item is fetched, so a group at the end of the list does not read
    // past it.
    int nUnder = 0;
    while (nHeading + 1 + nUnder < list.GetCount() && list.GetItem(nHeading + 1 + nUnder)->m_nLevel == 3)
        ++nUnder;
    ASSERT_GT(nUnder, 0);

    // a click on the heading outside its box selects the heading and its lines
    platform::test::Click(h, CPoint(LineRect(nHeading).left + 60, LineRect(nHeading).top + 8));
    platform::test::PumpUntilIdle();
    for (int i = nHeading; i <= nHeading + nUnder; ++i)
        EXPECT_GT(list.GetSel(i), 0) << i;
    EXPECT_EQ(list.GetSel(0), 0);
    EXPECT_TRUE(list.m_bUpdatePending);

    // a click in its box collapses the group: a plus box, none of its lines
    const int xBox = 2 * CStatsListBox::kIndent - 8; // between (2 - 1) * 16 + 4 and 2 * 16 - 3
    platform::test::Click(h, CPoint(xBox, LineRect(nHeading).top + 8));
    platform::test::PumpUntilIdle();
    EXPECT_EQ(list.GetCount(), nLinesBefore - nUnder);
    // The heading keeps its index, because just the lines after it went away. The later clicks
    // rely on this and go on using nHeading.
    ASSERT_EQ(Find(CatalogueText(IDS_STATS_GROUP_CLASSES)), nHeading);
    EXPECT_TRUE(list.GetTypeSetting(list.GetItem(nHeading)));
    browse_test::SavePicture(platform::test::Grab(&m_host), QStringLiteral("stats_collapsed"));

    // counting again keeps the group collapsed; a double-click anywhere on it opens it
    ASSERT_TRUE(list.CountValues(g_session, whole.data(), static_cast<int>(whole.size())));
    EXPECT_EQ(list.GetCount(), nLinesBefore - nUnder);
    platform::test::DoubleClick(h, CPoint(200, LineRect(nHeading).top + 8));
    platform::test::PumpUntilIdle();
    EXPECT_EQ(list.GetCount(), nLinesBefore);
    EXPECT_FALSE(list.GetTypeSetting(list.GetItem(nHeading)));

    // the total row cannot be collapsed: neither its box nor a double-click toggles anything
    platform::test::Click(h, CPoint(8, LineRect(0).top + 8));
    platform::test::DoubleClick(h, CPoint(100, LineRect(0).top + 8));
    platform::test::PumpUntilIdle();
    EXPECT_EQ(list.GetCount(), nLinesBefore);
    // The group opened again above has also gone back to 0, so every flag must be clear here.
    for (const auto& group : list.m_collapsed)
        for (const int flag : group)
            EXPECT_EQ(flag, 0);
    // in the layout of the total row alone, a click below its line is dropped
    list.m_nListMode = CStatsListBox::kModeTotal;
    list.BuildRows();
    ASSERT_EQ(list.GetCount(), 1);
    // Removes what the earlier clicks may have selected, so that a selection found afterwards
    // could come from this click alone.
    list.SetSel(0, FALSE);
    platform::test::Click(h, CPoint(100, 200));
    EXPECT_EQ(list.GetSelCount(), 0);
}

TEST_F(StatsListTest, NamesWiderThanTheirColumnEndWithTheEllipsis)
{
    ASSERT_NE(OpenTiny(), nullptr);
    CStatsListBox& list = MakeList();
    const char* kLong = "AVeryLongTypeNameThatCannotFitIntoItsColumn";
    SetRows({{kLong, 1, 7, 0}, {"W", 1, 2, 0}, {"Fits", 1, 1, 0}});
    list.m_nTotalObjects = 10;
    list.m_nListMode = CStatsListBox::kModeSorted;
    list.m_nShowValue = CStatsListBox::kShowObjects;
    list.BuildRows();
    const CString ellipsis = CatalogueText(IDS_STATS_ELLIPSIS);
    // Both limits on the kept part are checked: keptMin from below, and from above the length less
    // the one character that did not fit and three more for the ellipsis.
    struct Case {
        const char* name;
        int width;   // of the line
        bool cut;    // the name ends with the ellipsis
        int keptMin; // at least this many of its characters stay
    };
    const Case cases[] = {
        {kLong, 260, true, 5},
        {"W", 55, true, 1}, // one character that does not fit keeps it
        {"Fits", 260, false, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int nLine = Find(T(c.name));
        ASSERT_GT(nLine, 0);
        // DrawItem is called directly with a recording device context, so the width of the line
        // can be chosen for each case without resizing the window, and the text drawn can be read
        // back.
        platform::test::CRecordingDC dc;
        // The point where a name is cut depends on measured text, so the context needs the list's
        // own font.
        dc.SelectObject(list.GetFont());
        // Zeroed first, so the line is drawn without the selected or focused state.
        DRAWITEMSTRUCT dis{};
        dis.CtlType = ODT_LISTBOX;
        dis.itemID = static_cast<UINT>(nLine);
        dis.itemAction = ODA_DRAWENTIRE;
        dis.hDC = dc.GetSafeHdc();
        dis.rcItem = CRect(0, 0, c.width, CStatsListBox::kLineHeight);
        dis.itemData = list.GetItemData(nLine);
        list.DrawItem(&dis);
        const auto texts = dc.Find("DrawText");
        // One DrawText call is expected for the line, and its text is taken as the name.
        ASSERT_EQ(texts.size(), 1u);
        const CString drawn = texts[0]->text;
        const CString name = T(c.name);
        if (c.cut) {
            ASSERT_GT(drawn.GetLength(), ellipsis.GetLength());
            EXPECT_EQ(drawn.Right(ellipsis.GetLength()), ellipsis) << drawn.ToUtf8();
            const CString kept = drawn.Left(drawn.GetLength() - ellipsis.GetLength());
            EXPECT_GE(kept.GetLength(), c.keptMin);
            // The long name has 43 characters, so at most 39 may stay. For "W" the formula gives
            // -3 and the lower bound of 1 applies; with keptMin also 1, exactly one character must
            // remain.
            EXPECT_LE(kept.GetLength(), std::max(1, name.GetLength() - 1 - 3)) << "three more go for the ellipsis";
            EXPECT_EQ(name.Left(kept.GetLength()), kept) << "a prefix of the name";
        } else {
            EXPECT_EQ(drawn, name);
        }
    }
}

TEST_F(StatsListTest, ACancelledCountLeavesTheCancelTextAlone)
{
    ASSERT_NE(OpenDemo(), nullptr);
    CStatsListBox& list = MakeList();
    list.m_nListMode = CStatsListBox::kModeGrouped;
    CCancellingServices services;
    // The fifth look at the display cancels, which happens while the walk is still running.
    services.m_nLooks = 5;
    CCancellingProgress::m_positions.clear();
    // Partly chosen ranges are needed here, because whole ranges are counted without a progress
    // display and could not be cancelled.
    std::vector<CRangeItem> ranges = WalkedRanges();
    EXPECT_FALSE(list.CountValues(g_session, ranges.data(), static_cast<int>(ranges.size())));
    EXPECT_EQ(services.m_nStarted, 1);
    ASSERT_EQ(list.GetCount(), 1);
    EXPECT_EQ(list.GetItem(0)->m_strText, CatalogueText(IDS_STATS_CANCELLED));
    // A total of -1 marks a count without a result, as opposed to 0 for a count that found
    // nothing. FormatNumber turns the negative number of the total row into the fixed text.
    EXPECT_EQ(list.m_nTotalObjects, -1);
    EXPECT_EQ(list.m_nTotalBytes, -1);
    EXPECT_TRUE(list.m_rows.empty());
    EXPECT_EQ(CStatsListBox::FormatNumber(list.GetItem(0)->m_nNumber), CatalogueText(IDS_STATS_NO_NUMBER));
    EXPECT_EQ(list.m_pProgress, nullptr) << "the progress display has gone";

    // ranges chosen whole need no progress display and no cancel
    services.m_nStarted = 0;
    const std::vector<CRangeItem> whole = WholeRanges();
    EXPECT_TRUE(list.CountValues(g_session, whole.data(), static_cast<int>(whole.size())));
    EXPECT_EQ(services.m_nStarted, 0);
    // and a walk the user lets run moves the bar up to its end
    services.m_nLooks = 1 << 30;
    CCancellingProgress::m_positions.clear();
    EXPECT_TRUE(list.CountValues(g_session, ranges.data(), static_cast<int>(ranges.size())));
    ASSERT_FALSE(CCancellingProgress::m_positions.empty());
    EXPECT_EQ(CCancellingProgress::m_positions.back(), 100);
    // The bar may stay at a position but must not move back, and the last position reported is
    // 100.
    EXPECT_TRUE(std::is_sorted(CCancellingProgress::m_positions.begin(), CCancellingProgress::m_positions.end()));
}

TEST_F(StatsListTest, ADamagedPageEndsTheWalkWithAClearTotalRow)
{
    const std::string path = browse_test::DamagedTinyStore("stats-damaged.store");
    ASSERT_NE(OpenPrimary(path), nullptr);
    CStatsListBox& list = MakeList();
    std::vector<CRangeItem> ranges = WalkedRanges();
    ASSERT_FALSE(ranges.empty());
    // The count answers TRUE although the walk broke off: in these tests FALSE stands for a cancel
    // by the user, and a damaged page is told through the text of the total row.
    EXPECT_TRUE(list.CountValues(g_session, ranges.data(), static_cast<int>(ranges.size())));
    const CString strTotal = list.GetItem(0)->m_strText;
    const CString strFailed = CatalogueText(IDS_STATS_COUNT_FAILED);
    // Only the end of the text is compared, since the ranges are named before the failure text.
    EXPECT_EQ(strTotal.Right(strFailed.GetLength()), strFailed) << strTotal.ToUtf8();
    // the page records of the damaged segment are still counted whole
    const std::vector<CRangeItem> whole = WholeRanges();
    EXPECT_TRUE(list.CountValues(g_session, whole.data(), static_cast<int>(whole.size())));
    EXPECT_GT(list.m_nTotalObjects, 0);
    ClosePrimary();
}

} // namespace

namespace {

TEST_F(StatsListTest, TheOptionPanelTellsTheParentAndGivesTheDisplayFields)
{
    ASSERT_NE(OpenTiny(), nullptr);
    CStatsListBox& list = MakeList();
    // The host keeps just the messages listed here, so the check for one message per click is not
    // disturbed by others. It has to be set before the panel is used.
    m_host.m_recorded = {CStatsDlg::kMsgOptionChanged};
    CStatsDlg panel;
    ASSERT_TRUE(panel.Create(CStatsDlg::IDD, &m_host));
    panel.SetWindowPos(nullptr, 0, 0, 400, 90, SWP_NOZORDER);
    panel.ShowWindow(SW_SHOW);
    platform::test::PumpUntilIdle();

    // the panes split the width; each button stands in the middle of its pane, at a quarter steps
    CRect rcLeft, rcRight, rcButton;
    panel.GetDlgItem(CStatsDlg::IDC_LEFT_PANE)->GetWindowRect(&rcLeft);
    panel.GetDlgItem(CStatsDlg::IDC_RIGHT_PANE)->GetWindowRect(&rcRight);
    // GetWindowRect gives screen coordinates; they are turned into those of the panel so that the
    // panes can be compared with its width of 400. The left pane then ends at 199 and the right
    // one begins at 201.
    panel.ScreenToClient(&rcLeft);
    panel.ScreenToClient(&rcRight);
    EXPECT_EQ(rcLeft.left, 0);
    EXPECT_EQ(rcLeft.right, 400 / 2 - 1);
    EXPECT_EQ(rcRight.left, 400 / 2 + 1);
    panel.GetDlgItem(CStatsDlg::IDC_SORTED)->GetWindowRect(&rcButton);
    panel.ScreenToClient(&rcButton);
    EXPECT_EQ(rcButton.left, rcRight.left + (rcRight.Width() - rcButton.Width()) / 2);
    // The height is divided before it is multiplied, so the rounding counts: a pane 90 high gives
    // 22 * 2 = 44 and not 45.
    EXPECT_EQ(rcButton.top, rcRight.top + (rcRight.Height() / 4) * 2);

    struct Case {
        UINT button;
        int show, mode;
        BOOL percent, ascendingEnabled;
    };
    // The cases build on each other and must stay in this order: each click changes one option and
    // the others keep what earlier clicks set. The percentages, for example, stay on from the
    // second case to the last. The ascending button is enabled in the sorted layout alone.
    const Case cases[] = {
        {CStatsDlg::IDC_SHOW_BYTES, CStatsListBox::kShowBytes, CStatsListBox::kModeTotal, FALSE, FALSE},
        {CStatsDlg::IDC_PERCENT, CStatsListBox::kShowBytes, CStatsListBox::kModeTotal, TRUE, FALSE},
        {CStatsDlg::IDC_SORTED, CStatsListBox::kShowBytes, CStatsListBox::kModeSorted, TRUE, TRUE},
        {CStatsDlg::IDC_SHOW_OBJECTS, CStatsListBox::kShowObjects, CStatsListBox::kModeSorted, TRUE, TRUE},
        {CStatsDlg::IDC_GROUPED, CStatsListBox::kShowObjects, CStatsListBox::kModeGrouped, TRUE, FALSE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        // Cleared before each click, so the message counted below belongs to this case.
        m_host.m_sent.clear();
        CWnd* pButton = panel.GetDlgItem(static_cast<int>(c.button));
        CRect rc;
        pButton->GetClientRect(&rc);
        platform::test::Click(pButton->GetSafeHwnd(), CPoint(6, rc.Height() / 2));
        platform::test::PumpUntilIdle();
        ASSERT_EQ(m_host.m_sent.size(), 1u) << "one option message per click";
        EXPECT_EQ(m_host.m_sent[0].wParam, 0u);
        EXPECT_EQ(m_host.m_sent[0].lParam, 0);
        // The message carries no values, so the parent has to fetch the options itself.
        // ReadOptions writes the state of the buttons into the fields of the list.
        panel.ReadOptions(list);
        EXPECT_EQ(list.m_nShowValue, c.show);
        EXPECT_EQ(list.m_nListMode, c.mode);
        EXPECT_EQ(list.m_bShowPercent, c.percent);
        EXPECT_EQ(panel.GetDlgItem(CStatsDlg::IDC_ASCENDING)->IsWindowEnabled(), c.ascendingEnabled);
    }
    // The panel is a child of the host and a local object, so its window is destroyed here, before
    // the object goes out of scope and TearDown destroys the host.
    panel.DestroyWindow();
}

} // namespace
