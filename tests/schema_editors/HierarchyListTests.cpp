// The folder tree list inside the property page: the rows and connector lines of a nested tree
// as drawn, the selection by clicks with and without the keys, drag-and-drop moves and the batch
// buttons.
#include "SchemaFixture.h"

#include <res/IdsSchema.h>

#include <engine/Engine.h>

#include <QImage>

using platform::test::PumpUntilIdle;

namespace {

// The tests address rows by index in the tree built here: 0 is the root, 1 is a, 2 the any-group,
// 3 is b, 4 is c and 5 is d. Changing the tree shifts these numbers throughout the tests.
class HierarchyListTest : public SchemaFixture {
protected:
    // Visits: all(a, any(b, c), d) with a..d conditions on cost.
    void SetUp() override
    {
        SchemaFixture::SetUp();
        AddStored("Visits", "cost", ">", "1");
        // The ids of b and c are kept because the batch below is filled by id.
        const int b = AddStored("Visits", "cost", ">", "2");
        const int c = AddStored("Visits", "cost", ">", "3");
        AddStored("Visits", "cost", ">", "4");
        StoreDictionary dict(T("~stored"));
        dict.SetDefinitionByPairA(T("Visits"), CString());
        dict.AddItemToBatch(b);
        dict.AddItemToBatch(c);
        // Despite its name this call changes the tree: it puts the batch, b and c, into a new
        // any-group, which takes their place between a and d.
        ASSERT_TRUE(dict.GetDefinitionByNameA(T("any")));
        dict.Finish();
    }
    static std::vector<int> Selected(CHierarchyListBox& list)
    {
        std::vector<int> out;
        for (int i = 0; i < list.GetCount(); ++i)
            if (list.GetSel(i) > 0)
                out.push_back(i);
        return out;
    }
    static POINT RowPoint(CHierarchyListBox& list, int nRow)
    {
        CRect rc;
        list.GetItemRect(nRow, &rc);
        // 40 pixels in is to the right of the connector lines, which end at 30 for the deepest
        // rows of this tree.
        return POINT{rc.left + 40, rc.top + rc.Height() / 2};
    }
};

TEST_F(HierarchyListTest, RowsAndConnectorsOfANestedTree)
{
    // The function runs while the page is open and has to end by pressing OK or Cancel, which
    // closes it.
    RunPage("Visits", [&](CItemPropertyPage& page) {
        CHierarchyListBox& list = page.m_listNodes;
        // A row reads as depth, kind and text. The kind is 1 for a group and 2 for a condition, so
        // 1:1:any is a group directly below the root.
        EXPECT_EQ(Rows(list), "0:1:all 1:2:cost > 1 1:1:any 2:2:cost > 2 2:2:cost > 3 1:2:cost > 4");
        using R = std::vector<CRect>;
        const int h = CHierarchyListBox::kRowHeight;
        // Lines are one pixel wide and the right and bottom edges are exclusive. The line of the
        // first level is at x = 9 and that of the second at 24, followed by a join of 6 pixels. A
        // line runs the full height while a sibling follows below, else it stops at h - 8. So c
        // still carries the full outer line, because d comes later.
        const R expected[] = {
            {},                                                                 // the root: none
            {CRect(9, 0, 10, h), CRect(9, 8, 15, 9)},                           // a: more below
            {CRect(9, 0, 10, h), CRect(9, 8, 15, 9)},                           // the any-group
            {CRect(9, 0, 10, h), CRect(24, 0, 25, h), CRect(24, 8, 30, 9)},     // b
            {CRect(9, 0, 10, h), CRect(24, 0, 25, h - 8), CRect(24, 8, 30, 9)}, // c ends its group
            {CRect(9, 0, 10, h - 8), CRect(9, 8, 15, 9)},                       // d ends the root
        };
        ASSERT_EQ(list.GetCount(), 6);
        for (int i = 0; i < 6; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(list.ConnectorRects(*list.RowAt(i), h), expected[i]);
        }
        // as drawn: the connector column is dark beside a and the last child, light beside the root
        list.SetSel(-1, FALSE);
        list.Invalidate();
        // The picture is read from the back buffer, so the repaint must have happened by then.
        PumpUntilIdle();
        const QImage image = platform::test::BackBuffer(&list);
        CRect rc0, rc5;
        list.GetItemRect(0, &rc0);
        list.GetItemRect(5, &rc5);
        const QRgb window = image.pixel(rc0.right - 3, rc0.top + 2); // beyond any text
        EXPECT_NE(image.pixel(9, rc5.top + 2), window) << "the last child's line down";
        // The line covers the row down to h - 8, so 3 pixels above the bottom the background shows
        // again.
        EXPECT_EQ(image.pixel(9, rc5.bottom - 3), window) << "ends at the join";
        EXPECT_NE(image.pixel(12, rc5.top + 8), window) << "the join";
        ClickControl(&page, IDCANCEL);
    });
}

TEST_F(HierarchyListTest, ClicksSelectByTheKeysHeld)
{
    RunPage("Visits", [&](CItemPropertyPage& page) {
        CHierarchyListBox& list = page.m_listNodes;
        struct Step {
            int row;
            UINT keys;
            std::vector<int> selected;
        };
        // The steps build on each other: a click starts from the selection the step before it
        // left. The shift click on 4 extends from row 1, which the plain click before it set, and
        // gives 1 to 4.
        const Step steps[] = {
            {1, 0, {1}},
            {3, MK_CONTROL, {1, 3}},
            {1, 0, {1}}, // a press on a selected row, released unmoved: that row alone
            {4, MK_SHIFT, {1, 2, 3, 4}},
            {2, MK_CONTROL, {1, 3, 4}}, // control on a selected row takes it out
            {5, 0, {5}},
        };
        for (const Step& s : steps) {
            SCOPED_TRACE(testing::Message() << "row " << s.row << " keys " << s.keys);
            ClickRow(list, s.row, s.keys);
            EXPECT_EQ(Selected(list), s.selected);
        }
        // below the last row: nothing changes
        CRect rc;
        list.GetClientRect(&rc);
        // Needs a list taller than its six rows, so that this point lies below the last one. Row 5
        // stays selected from the last step.
        platform::test::Click(list.GetSafeHwnd(), POINT{40, rc.bottom - 3});
        PumpUntilIdle();
        EXPECT_EQ(Selected(list), std::vector<int>{5});
        ClickControl(&page, IDCANCEL);
    });
}

TEST_F(HierarchyListTest, DroppingMovesOnlyOntoAnUnselectedGroup)
{
    RunPage("Visits", [&](CItemPropertyPage& page) {
        CHierarchyListBox& list = page.m_listNodes;
        const std::string start = Rows(list);
        CRect rcClient;
        list.GetClientRect(&rcClient);
        struct Drop {
            const char* what;
            POINT to;
            bool moved;
        };
        // The drop that moves must stay last. The points were taken from the original tree, and
        // the refused drops are compared with its rows.
        const Drop drops[] = {
            {"onto the dragged row itself", RowPoint(list, 1), false},
            {"below the rows", POINT{40, rcClient.bottom - 3}, false},
            {"onto a condition", RowPoint(list, 5), false},
            {"onto the any-group", RowPoint(list, 2), true},
        };
        for (const Drop& d : drops) {
            SCOPED_TRACE(d.what);
            // Selects the row that is about to be dragged, whatever the drop before it left
            // selected.
            ClickRow(list, 1);
            platform::test::Drag(list.GetSafeHwnd(), RowPoint(list, 1), d.to);
            PumpUntilIdle();
            // A refused drop has to end the dragging state just as a successful one does.
            EXPECT_FALSE(list.m_bDragging);
            if (!d.moved)
                EXPECT_EQ(Rows(list), start);
        }
        // The dragged condition becomes the last child of the any-group, and the group moves up
        // from row 2 to row 1.
        EXPECT_EQ(Rows(list), "0:1:all 1:1:any 2:2:cost > 2 2:2:cost > 3 2:2:cost > 1 1:2:cost > 4");
        ClickControl(&page, IDCANCEL);
    });
}

TEST_F(HierarchyListTest, TheBatchButtonsFollowTheSelection)
{
    RunPage("Visits", [&](CItemPropertyPage& page) {
        CHierarchyListBox& list = page.m_listNodes;
        struct Case {
            std::vector<int> rows;
            bool all, del, notCmd;
        };
        // The member all stands for both group buttons, All and Any. Rows 1 and 5 are both
        // children of the root and can be grouped; row 3 lies inside the any-group, so together
        // with row 1 it can only be deleted. Not needs a single row.
        const Case cases[] = {
            {{0}, false, false, false},   // the root takes no command
            {{1, 5}, true, true, false},  // siblings
            {{1, 3}, false, true, false}, // different parents: no group
            {{3}, true, true, true},      // one row
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.rows.size() << " rows from " << c.rows[0]);
            // The plain click drops the selection of the case before; the further rows are added
            // with the control key.
            ClickRow(list, c.rows[0]);
            for (size_t i = 1; i < c.rows.size(); ++i)
                ClickRow(list, c.rows[i], MK_CONTROL);
            EXPECT_EQ(page.m_buttonAll.IsWindowEnabled() != 0, c.all);
            EXPECT_EQ(page.m_buttonAny.IsWindowEnabled() != 0, c.all);
            EXPECT_EQ(page.m_buttonDelete.IsWindowEnabled() != 0, c.del);
            EXPECT_EQ(page.m_buttonNot.IsWindowEnabled() != 0, c.notCmd);
        }
        ClickRow(list, 1);
        ClickRow(list, 5, MK_CONTROL);
        ClickControl(&page, IDC_ITEMPROP_ALL);
        // The new group takes the place of a and draws d up to it, which moves the any-group from
        // row 2 to row 4. The next click relies on that.
        EXPECT_EQ(Rows(list), "0:1:all 1:1:all 2:2:cost > 1 2:2:cost > 4 1:1:any 2:2:cost > 2 2:2:cost > 3");
        ClickRow(list, 4);
        ClickControl(&page, IDC_ITEMPROP_DELETE);
        // Deleting the group takes its two conditions with it.
        EXPECT_EQ(Rows(list), "0:1:all 1:1:all 2:2:cost > 1 2:2:cost > 4");
        ClickControl(&page, IDOK);
    });
    // Read after OK has stored the tree. The root is left with one child, the new group, and adds
    // no second pair of brackets.
    EXPECT_EQ(Condition("Visits"), "(cost > 1 and cost > 4)");
}

} // namespace
