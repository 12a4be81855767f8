// The tree list box: where a row goes by its grouping text, what a click on a check box tells
// the parent, how the connectors select a group, and how groups move past each other.
#include <entrylists/TreeListBox.h>
#include <res/IdsObjectInfo.h>
#include <res/StringIds.h>

#include <platform/testkit.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::test::PumpUntilIdle;

// A visible top-level window that records what its list tells it.
class Host : public CWnd {
public:
    // One WM_NOTIFY as it arrived. The values are copied out of the header, so a test can check
    // them after the call that delivered it has ended.
    struct Notice {
        UINT_PTR row;
        int code;
    };
    std::vector<Notice> notices;
    int selChanges = 0;
    BOOL Make()
    {
        return CreateEx(0, nullptr, u"host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 320, 260, nullptr, nullptr);
    }

protected:
    BOOL OnNotify(WPARAM, LPARAM lParam, LRESULT* pResult) override
    {
        auto* hdr = reinterpret_cast<NMHDR*>(lParam);
        // idFrom normally holds the sender's control id; the check box test expects the row index
        // in it.
        notices.push_back({hdr->idFrom, static_cast<int>(hdr->code)});
        *pResult = 0;
        // TRUE marks the notification as handled, so it goes no further than this window.
        return TRUE;
    }
    // The notification code is in the high word of wParam. Only selection changes are counted;
    // other commands are accepted and ignored.
    BOOL OnCommand(WPARAM wParam, LPARAM) override
    {
        selChanges += HIWORD(wParam) == LBN_SELCHANGE ? 1 : 0;
        return TRUE;
    }
};

// Gives each test an empty list inside a fresh host. Tests fill it through Insert, act on it with
// clicks or direct calls, and compare the outcome through Rows, the selection or the host's
// records.
class TreeListBoxTest : public platform::test::AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        ASSERT_TRUE(host.Make());
        // LBS_NOTIFY is needed for LBN_SELCHANGE to reach the host, and LBS_EXTENDEDSEL lets
        // several rows be selected at once, which group selection relies on.
        ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LBS_OWNERDRAWFIXED | LBS_EXTENDEDSEL | LBS_NOTIFY,
                                CRect(0, 0, 300, 220), &host, 1000));
        // With LBS_OWNERDRAWFIXED one height serves all rows, so it is set once, at index 0.
        list.SetItemHeight(0, CTreeListBox::kRowHeight);
    }
    void TearDown() override
    {
        // Teardown runs in reverse of SetUp: the child list first, then its parent, then the
        // application fixture.
        list.DestroyWindow();
        host.DestroyWindow();
        AppFixture::TearDown();
    }
    // The rows as "name:grouping".
    std::vector<std::string> Rows() const
    {
        std::vector<std::string> rows;
        for (int i = 0; i < list.GetCount(); ++i)
            rows.push_back(list.GetRowName(i).ToUtf8() + ":" + list.GetRowText(i).ToUtf8());
        return rows;
    }
    // Adds a row with its three check boxes clear. The caller gives no index: InsertRow picks the
    // place from the grouping text.
    void Insert(const char* name, const char* grouping)
    {
        const int checks[3] = {0, 0, 0};
        list.InsertRow(CString::FromUtf8(name), CString::FromUtf8(grouping), checks, 3);
    }
    // A point in the list's client coordinates, x pixels from the row's left edge and halfway down
    // it.
    CPoint RowPoint(int nRow, int x) const
    {
        CRect rc;
        list.GetItemRect(nRow, &rc);
        return CPoint(rc.left + x, rc.top + rc.Height() / 2);
    }
    // The program's resources (the list's cursors among them) before the list is made.
    struct Resources {
        // The static local makes the registration run once per process, although every test
        // constructs a new fixture. Members are constructed in declaration order, so this one must
        // stay above host and list.
        Resources()
        {
            static const bool registered = (RegisterResources_storedesk(), true);
            (void)registered;
        }
    } resources;
    Host host;
    CTreeListBox list;
};

TEST_F(TreeListBoxTest, ARowGoesAfterTheRowThatSharesTheLongestStartTheLaterOneOnATie)
{
    struct Case {
        const char* name;
        const char* grouping;
        std::vector<std::string> after;
    };
    Insert("a", "a");
    Insert("ab1", "ab");
    Insert("ab2", "ab");
    Insert("b", "b");
    // The cases build on each other, so their order matters. "a2" shares one character with all
    // the rows from "a" to "abc" and lands after the last of them; "c" shares none with any row, a
    // tie at 0, and goes to the end.
    const Case cases[] = {
        {"ab3", "ab", {"a:a", "ab1:ab", "ab2:ab", "ab3:ab", "b:b"}},
        {"abc", "abc", {"a:a", "ab1:ab", "ab2:ab", "ab3:ab", "abc:abc", "b:b"}},
        {"c", "c", {"a:a", "ab1:ab", "ab2:ab", "ab3:ab", "abc:abc", "b:b", "c:c"}},
        {"a2", "a", {"a:a", "ab1:ab", "ab2:ab", "ab3:ab", "abc:abc", "a2:a", "b:b", "c:c"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Insert(c.name, c.grouping);
        EXPECT_EQ(Rows(), c.after);
    }
    EXPECT_EQ(CTreeListBox::CommonPrefixLength(u"abc", u"abd"), 2);
    // The count cannot exceed the shorter text, so an empty text gives 0 against anything.
    EXPECT_EQ(CTreeListBox::CommonPrefixLength(u"ab", u"abc"), 2);
    EXPECT_EQ(CTreeListBox::CommonPrefixLength(u"", u"abc"), 0);
}

TEST_F(TreeListBoxTest, AClickOnACheckBoxTogglesOnlyItAndNamesTheRowToTheParent)
{
    // Empty groupings all tie at 0, so each row is appended and r4 ends up at index 4.
    for (const char* name : {"r0", "r1", "r2", "r3", "r4", "r5"})
        Insert(name, "");
    PumpUntilIdle();
    // One box width plus 8 pixels falls in the second box, index 1.
    platform::test::Click(list.GetSafeHwnd(), RowPoint(4, CTreeListBox::kCheckWidth + 8));
    PumpUntilIdle();
    ASSERT_EQ(host.notices.size(), 1u);
    EXPECT_EQ(host.notices[0].row, 4u) << "the row index stands where the control id would";
    EXPECT_EQ(host.notices[0].code, CTreeListBox::kCheckChanged);
    const int* checks = list.GetRowChecks(4);
    ASSERT_NE(checks, nullptr);
    EXPECT_EQ((std::vector<int>{checks[0], checks[1], checks[2]}), (std::vector<int>{0, 1, 0}));
    EXPECT_EQ(list.GetSelCount(), 0) << "a check box click selects nothing";
    // a second click takes the tick away again
    platform::test::Click(list.GetSafeHwnd(), RowPoint(4, CTreeListBox::kCheckWidth + 8));
    PumpUntilIdle();
    EXPECT_EQ(list.GetRowChecks(4)[1], 0);
    EXPECT_EQ(host.notices.size(), 2u);
}

// The click lands one level width past the boxes, on level index 1. Row 0, "a", has no such level
// and stays unselected, as does "c".
TEST_F(TreeListBoxTest, TheConnectorsSelectAWholeGroupAndTheNameSelectsOneRow)
{
    Insert("top", "a");
    Insert("x1", "ab");
    Insert("x2", "ab");
    Insert("other", "c");
    PumpUntilIdle();
    // the connector area of row 1: right of the check boxes, before its indent
    platform::test::Click(list.GetSafeHwnd(),
                          RowPoint(1, 3 * CTreeListBox::kCheckWidth + CTreeListBox::kLevelWidth + 2));
    PumpUntilIdle();
    EXPECT_EQ(list.m_nMarkedLevel, 1);
    // Selecting the two rows sends one change notification, not one for each row.
    EXPECT_EQ(host.selChanges, 1);
    std::vector<int> selected;
    // GetSel returns a negative value on error, so only a positive result counts as selected.
    for (int i = 0; i < list.GetCount(); ++i)
        if (list.GetSel(i) > 0)
            selected.push_back(i);
    EXPECT_EQ(selected, (std::vector<int>{1, 2})) << "the rows below the same parent";
    // a click on the name selects the row alone
    platform::test::Click(list.GetSafeHwnd(), RowPoint(3, 200));
    PumpUntilIdle();
    EXPECT_EQ(list.GetSelCount(), 1);
    EXPECT_GT(list.GetSel(3), 0);
}

TEST_F(TreeListBoxTest, TheLevelCursorShowsOverTheConnectorsOnly)
{
    Insert("top", "a");
    Insert("deep", "abc");
    PumpUntilIdle();
    // LoadCursor returns the same shared handle for a resource already loaded, so handles can be
    // compared directly.
    HCURSOR hLevel = ::LoadCursor(AfxGetInstanceHandle(), MAKEINTRESOURCE(IDC_TREELIST_LEVEL));
    ASSERT_NE(hLevel, nullptr);
    const int c = 3 * CTreeListBox::kCheckWidth;
    EXPECT_EQ(list.CursorAt(RowPoint(1, c + 10)), hLevel) << "between the check boxes and the indent";
    // "abc" has three levels, so its connectors end three level widths past the boxes.
    EXPECT_NE(list.CursorAt(RowPoint(1, c + 3 * CTreeListBox::kLevelWidth + 10)), hLevel) << "over the name";
    EXPECT_NE(list.CursorAt(RowPoint(1, 4)), hLevel) << "over a check box";
    EXPECT_EQ(list.CursorAt(RowPoint(0, c + 2)), hLevel) << "a row of one level: its one level";
    // The connector area follows the row's own depth: 6 pixels in is already outside for "a",
    // while 10 is still inside for "abc".
    EXPECT_NE(list.CursorAt(RowPoint(0, c + 6)), hLevel) << "a row of one level: past it";
    EXPECT_NE(list.CursorAt(CPoint(c + 10, 200)), hLevel) << "below the rows";
}

TEST_F(TreeListBoxTest, SelectedRowsMovePastTheirNeighboursAndStopAtTheEdges)
{
    for (const char* name : {"r0", "r1", "r2", "r3"})
        Insert(name, "");
    PumpUntilIdle();
    list.SetSel(0, TRUE);
    EXPECT_FALSE(list.MoveSelectionUp()) << "the first row cannot go higher";
    EXPECT_EQ(Rows(), (std::vector<std::string>{"r0:", "r1:", "r2:", "r3:"}));
    EXPECT_TRUE(list.MoveSelectionDown());
    EXPECT_EQ(Rows(), (std::vector<std::string>{"r1:", "r0:", "r2:", "r3:"}));
    EXPECT_GT(list.GetSel(1), 0) << "the selection moves with its row";
    // Index -1 addresses every row, so this clears the whole selection before the next one is set.
    list.SetSel(-1, FALSE);
    list.SetSel(3, TRUE);
    EXPECT_FALSE(list.MoveSelectionDown()) << "the last row cannot go lower";
    EXPECT_TRUE(list.MoveSelectionUp());
    EXPECT_EQ(Rows(), (std::vector<std::string>{"r1:", "r0:", "r3:", "r2:"}));
    list.SetSel(-1, FALSE);
    EXPECT_FALSE(list.MoveSelectionUp()) << "nothing selected: nothing moves";
    EXPECT_EQ(Rows(), (std::vector<std::string>{"r1:", "r0:", "r3:", "r2:"}));
}

// One call takes "last" from index 3 to index 1. Stopping at 2 would split the group "A".
TEST_F(TreeListBoxTest, ARowMovesPastAWholeGroupOfDeeperRows)
{
    Insert("plain", "");
    Insert("g1", "A");
    Insert("g2", "A");
    Insert("last", "");
    PumpUntilIdle();
    // Confirms the starting order, since InsertRow chose the places and the move below depends on
    // them.
    ASSERT_EQ(Rows(), (std::vector<std::string>{"plain:", "g1:A", "g2:A", "last:"}));
    list.SetSel(3, TRUE);
    EXPECT_TRUE(list.MoveSelectionUp());
    EXPECT_EQ(Rows(), (std::vector<std::string>{"plain:", "last:", "g1:A", "g2:A"}));
}

} // namespace
