// The tree list box in a window beside the main frame, with the program's resources: where rows
// go by their grouping texts, the connectors and check boxes drawn, the check box and connector
// clicks, and groups moved up and down.
#include "BrowseTestKit.h"

#include <tests/fixtures/StoreDocFixture.h>

#include <app/MainFrame.h>
#include <entrylists/TreeListBox.h>
#include <res/IdsBrowseLists.h>
#include <res/Text.h>

#include <memory>
#include <string>
#include <vector>

using browse_test::CListHost;

namespace {

CString T(const char* s)
{
    return CString::FromUtf8(s);
}

// The fixture stacks its windows: the main frame of the opened document holds the host, which
// records what the list sends its parent, and the host holds the list under test. Tests fill the
// list with Add, then check it by its names, by what Draw records, or by real clicks aimed with
// At.
class TreeListTest : public StoreDocFixture {
protected:
    void SetUp() override
    {
        StoreDocFixture::SetUp();
        ASSERT_NE(OpenTiny(), nullptr);
        // The host records just these two messages in m_sent, so a test that looks for another
        // kind must add it here.
        m_host.m_recorded = {WM_NOTIFY, WM_COMMAND};
        ASSERT_TRUE(m_host.CreateHost(MainFrame(), CRect(0, 0, 420, 320)));
        ASSERT_TRUE(m_list.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_OWNERDRAWFIXED | LBS_EXTENDEDSEL |
                                      LBS_NOTIFY | LBS_NOINTEGRALHEIGHT,
                                  CRect(0, 0, 400, 300), &m_host, 77));
        // Draw's rectangle and At both assume this row height of 16 and must change with it.
        m_list.SetItemHeight(0, 16);
    }
    void TearDown() override
    {
        // Windows go in the reverse order of their creation: the list before its parent host, and
        // both before the base fixture ends.
        m_list.DestroyWindow();
        m_host.DestroyWindow();
        StoreDocFixture::TearDown();
    }
    // Gives back the index the list chose for the row, which need not be the end. A row has three
    // cleared check boxes unless the caller passes others.
    int Add(const char* name, const char* grouping, std::vector<int> checks = {0, 0, 0})
    {
        return m_list.InsertRow(T(name), T(grouping), checks.data(), static_cast<int>(checks.size()));
    }
    std::vector<std::string> Names()
    {
        std::vector<std::string> names;
        for (int i = 0; i < m_list.GetCount(); ++i)
            names.push_back(m_list.GetRowName(i).ToUtf8());
        return names;
    }
    // Paints one row without a paint pass, by handing DrawItem a hand-filled structure. The
    // rectangle starts at y 0 whatever the index, so recorded y values are relative to the row:
    // its bottom is 16 even for row 2.
    void Draw(int nIndex, platform::test::CRecordingDC& dc, UINT state = 0)
    {
        DRAWITEMSTRUCT dis{};
        dis.CtlType = ODT_LISTBOX;
        dis.itemID = static_cast<UINT>(nIndex);
        dis.itemAction = ODA_DRAWENTIRE;
        dis.itemState = state;
        dis.hDC = dc.GetSafeHdc();
        dis.rcItem = CRect(0, 0, 400, 16);
        dis.itemData = m_list.GetItemData(nIndex);
        m_list.DrawItem(&dis);
    }
    // The vertical middle of a row, e.g. y 56 for row 3. It holds only while the list is not
    // scrolled.
    CPoint At(int nRow, int x) { return CPoint(x, nRow * 16 + 8); }

    CListHost m_host;
    CTreeListBox m_list;
};

TEST_F(TreeListTest, RowsGoAfterTheirLongestCommonGroupAndDrawTheirConnectors)
{
    EXPECT_EQ(CommonPrefixLength(T("abc"), T("abd")), 2);
    EXPECT_EQ(CommonPrefixLength(T("ab"), T("abc")), 2);
    EXPECT_EQ(CommonPrefixLength(T(""), T("a")), 0);

    Add("A", "a");
    Add("AB1", "ab");
    Add("AB2", "ab");
    Add("B", "b");
    ASSERT_EQ(Names(), (std::vector<std::string>{"A", "AB1", "AB2", "B"}));
    // "ab" shares two characters with rows 1 and 2, one with row 0 and none with "b"; the last of
    // the best matches is row 2, so the new row gets index 3.
    EXPECT_EQ(Add("AB3", "ab"), 3) << "after the second ab row";
    EXPECT_EQ(Names(), (std::vector<std::string>{"A", "AB1", "AB2", "AB3", "B"}));
    EXPECT_EQ(Add("first", "z"), 5) << "nothing in common: after the last row";

    // the a row shows no connector; the middle ab row is joined above and below at level 1
    const auto lines = [&](int nIndex) {
        // A fresh recorder for each call, or the lines of earlier rows would be counted too.
        platform::test::CRecordingDC dc;
        Draw(nIndex, dc);
        return dc.Find("LineTo").size();
    };
    EXPECT_EQ(lines(0), 0u);
    {
        platform::test::CRecordingDC dc;
        Draw(2, dc);
        const auto to = dc.Find("LineTo");
        ASSERT_EQ(to.size(), 2u) << "one line through the row, in two halves";
        // The middle of the first 8-pixel connector column, which begins right after the three
        // check boxes.
        const int X = 3 * CTreeListBox::kCheckWidth + 4;
        EXPECT_EQ(to[0]->logical.back().x, X);
        EXPECT_EQ(to[1]->logical.back().y, 16) << "down to the row's bottom";
    }
    EXPECT_EQ(lines(1), 3u) << "the first ab row ticks in from the a row above";
    EXPECT_EQ(lines(3), 3u) << "the last ab row ticks out towards the b row below";

    // the name stands past the three boxes and the indentation of its depth; the boxes are drawn
    platform::test::CRecordingDC dc;
    Draw(1, dc);
    const auto texts = dc.Find("ExtTextOut");
    ASSERT_EQ(texts.size(), 1u);
    // 48 pixels for the boxes, then 8 for each of the two characters of "ab": x is 64.
    EXPECT_EQ(texts[0]->logical[0].x, 48 + 8 * 2);
    EXPECT_EQ(dc.Find("BitBlt").size(), 3u);
    platform::test::PumpUntilIdle();
    browse_test::SavePicture(platform::test::Grab(&m_host), QStringLiteral("tree_list"));
}

TEST_F(TreeListTest, ARowNamingAStoredObjectShowsItsIconBeforeTheName)
{
    const CString marker = CatalogueText(IDS_TREELIST_OBJECT_MARKER);
    m_list.InsertRow(T("first") + marker + T("Item"), T("a"), nullptr, 0);
    platform::test::CRecordingDC dc;
    Draw(0, dc);
    const auto texts = dc.Find("ExtTextOut");
    ASSERT_EQ(texts.size(), 1u);
    // This row was inserted without check boxes, so only the 8 pixels for the one character of "a"
    // and the icon stand before the name.
    EXPECT_EQ(texts[0]->logical[0].x, 8 + CTreeListBox::kIconWidth);
    EXPECT_EQ(dc.Find("ImageListDraw").size(), 1u);
}

TEST_F(TreeListTest, ACheckBoxClickTogglesOnlyItsFlagAndTellsTheParentTheRow)
{
    // Names equal groupings here and the rows keep the order of adding, so row 4 is "c". The
    // middle flag starts at 0, so the toggle shows as 1 between two untouched ones.
    for (const char* g : {"a", "ab", "ab", "b", "c"})
        Add(g, g, {1, 0, 1});
    platform::test::PumpUntilIdle();
    m_host.m_sent.clear();
    // x 21 falls in the second box and y 72 in row 4.
    platform::test::Click(m_list.GetSafeHwnd(), At(4, 16 + 5));
    int* checks = m_list.GetRowChecks(4);
    ASSERT_NE(checks, nullptr);
    EXPECT_EQ(checks[0], 1);
    EXPECT_EQ(checks[1], 1) << "the second box was ticked";
    EXPECT_EQ(checks[2], 1);
    EXPECT_EQ(m_list.GetRow(4)->m_nChanged, 1);
    EXPECT_EQ(m_list.GetRow(3)->m_nChanged, 0);
    // Only m_sent was cleared before the click, so a count of one also shows that filling the list
    // left no note.
    ASSERT_EQ(m_host.m_notes.size(), 1u);
    EXPECT_EQ(m_host.m_notes[0].idFrom, 4u) << "the row, not the control";
    // The code field is unsigned, hence the cast before comparing with a negative number.
    EXPECT_EQ(static_cast<int>(m_host.m_notes[0].code), -39);
    EXPECT_EQ(m_host.m_notes[0].hwndFrom, m_list.GetSafeHwnd());
    bool bNotified = false;
    for (const auto& sent : m_host.m_sent)
        if (sent.message == WM_NOTIFY)
            bNotified = sent.wParam == 77u;
    EXPECT_TRUE(bNotified) << "WM_NOTIFY with the control's id";
    EXPECT_EQ(m_list.GetSelCount(), 0) << "no selection on a box";
}

TEST_F(TreeListTest, AConnectorClickSelectsTheGroupAndGroupsMoveUpAndDown)
{
    Add("A", "a");
    Add("AB", "ab");
    Add("ABX", "abx");
    // "ac" has just "a" in common with all three rows so far; the tie goes to the last of them, so
    // it lands after ABX and does not split the ab group.
    Add("AC", "ac");
    Add("ACX", "acx");
    Add("B", "b");
    ASSERT_EQ(Names(), (std::vector<std::string>{"A", "AB", "ABX", "AC", "ACX", "B"}));
    platform::test::PumpUntilIdle();

    // a click on the level-1 connector of ACX selects the ac group
    m_host.m_sent.clear();
    // x 53 lies in the connector column after the 48 pixels of boxes, and y 72 in row 4.
    platform::test::Click(m_list.GetSafeHwnd(), At(4, 48 + 5));
    EXPECT_EQ(m_list.m_nMarkedLevel, 1);
    for (int i = 0; i < m_list.GetCount(); ++i)
        EXPECT_EQ(m_list.GetSel(i) > 0, i == 3 || i == 4) << i;
    ASSERT_FALSE(m_host.m_sent.empty());
    // Only the last recorded message is checked, so others may come before it.
    EXPECT_EQ(m_host.m_sent.back().message, static_cast<UINT>(WM_COMMAND));
    EXPECT_EQ(HIWORD(m_host.m_sent.back().wParam), LBN_SELCHANGE);

    // up past the ab group, head and child together; then down again
    EXPECT_TRUE(m_list.MoveSelectionUp());
    EXPECT_EQ(Names(), (std::vector<std::string>{"A", "AC", "ACX", "AB", "ABX", "B"}));
    // The selection must travel with the rows, since the next move acts on whatever is selected.
    EXPECT_GT(m_list.GetSel(1), 0);
    EXPECT_GT(m_list.GetSel(2), 0);
    EXPECT_TRUE(m_list.MoveSelectionDown());
    EXPECT_EQ(Names(), (std::vector<std::string>{"A", "AB", "ABX", "AC", "ACX", "B"}));
    // not past the head of their own group: a beep and nothing moves
    EXPECT_TRUE(m_list.MoveSelectionUp());
    // The ac group now stands directly below A, whose text "a" begins its own, so there is no
    // sibling group left to pass.
    EXPECT_FALSE(m_list.MoveSelectionUp());
    EXPECT_EQ(Names(), (std::vector<std::string>{"A", "AC", "ACX", "AB", "ABX", "B"}));

    // a plain click selects the row; with row 0 selected Up beeps and changes nothing
    platform::test::Click(m_list.GetSafeHwnd(), At(0, 200));
    // x 200 is right of the boxes and connectors, so the click counts as one on the row itself and
    // replaces the group selection.
    EXPECT_EQ(m_list.GetSelCount(), 1);
    EXPECT_EQ(m_list.m_nMarkedLevel, -1) << "the rows below begin with its text";
    EXPECT_FALSE(m_list.MoveSelectionUp());
    EXPECT_EQ(Names(), (std::vector<std::string>{"A", "AC", "ACX", "AB", "ABX", "B"}));
    // the last row selected: Down beeps
    platform::test::Click(m_list.GetSafeHwnd(), At(5, 200));
    EXPECT_EQ(m_list.m_nMarkedLevel, 0) << "a lone row marks the level above its own";
    EXPECT_FALSE(m_list.MoveSelectionDown());
}

} // namespace
