// Object-diagram contents, the stored range selection and the item's tree entries.
#include "QueryFixture.h"

namespace {

// Writes object diagrams, stored ranges and an item's node hierarchy through a StoreDictionary and
// reads them back by enumeration. Arguments left empty or at kNotSet are open and get written,
// given ones filter, and passing a result back unchanged asks for the next one. Refused writes are
// checked by comparing a dump of the store taken before them with one taken after.
class DiagramRangeTest : public QueryDictTest {};

// A new instance has seven empty texts, so a link question asked with it is open in every argument
// until some are set.
struct LinkTexts {
    CString d, k1, n1, l1, k2, n2, l2;
};

TEST_F(DiagramRangeTest, ObjectDiagramRecordsAreUpsertedAndEnumeratedInWriteOrder)
{
    StoreDictionary d;
    CString staff = T("Staff"), other = T("Other");
    CString root = T("Acme"), rootKey = T("#1:00000000"), dept = T("Sales"), deptKey = T("#1:00000040");
    d.RecordDiagramObject(staff, root, rootKey);
    d.RecordDiagramObject(other, dept, deptKey);
    d.RecordDiagramObject(staff, dept, deptKey);
    d.RecordDiagramObject(staff, root, rootKey); // again: kept once, at its first place
    CString down = T("departments"), up = T("company");
    d.WriteDiagramTreeLink(staff, rootKey, root, down, deptKey, dept, up);
    d.WriteDiagramTreeLink(staff, rootKey, root, down, deptKey, dept, up);
    CString none;
    d.WriteDiagramCrossLink(staff, deptKey, dept, none, rootKey, root, none);
    d.SetDiagramZoom(staff, 80);

    std::vector<std::string> nodes;
    CString dg, node, key;
    // With the diagram name open too, nodes of all diagrams come in write order and are not
    // grouped: Other's node stands between the two of Staff.
    while (d.NextDiagramNode(dg, node, key))
        nodes.push_back(U8(dg) + "/" + U8(node) + "/" + U8(key));
    EXPECT_EQ(nodes, (std::vector<std::string>{"Staff/Acme/#1:00000000", "Other/Sales/#1:00000040",
                                               "Staff/Sales/#1:00000040"}));
    EXPECT_EQ(Db().QueryInt("SELECT count(*) FROM odiagram_link WHERE kind = 1"), 1);

    // the root test: key2 and name2 given, an empty diagram matching every diagram
    auto hasTreeLinkInto = [&](const CString& k, const CString& n) {
        // A new set of texts for each question, so that nothing written by the previous one turns
        // into a filter.
        LinkTexts l;
        l.k2 = k;
        l.n2 = n;
        return d.NextDiagramTreeLink(l.d, l.k1, l.n1, l.l1, l.k2, l.n2, l.l2);
    };
    EXPECT_TRUE(hasTreeLinkInto(deptKey, dept));
    EXPECT_FALSE(hasTreeLinkInto(rootKey, root));
    d.Finish();
    LinkTexts c;
    ASSERT_TRUE(d.NextDiagramCrossLink(c.d, c.k1, c.n1, c.l1, c.k2, c.n2, c.l2));
    EXPECT_EQ(U8(c.d) + " " + U8(c.n1) + "->" + U8(c.n2), "Staff Sales->Acme");
    // Both labels of the cross link are empty. They still match what the cursor wrote, so this
    // call continues and finds the end instead of asking again.
    EXPECT_FALSE(d.NextDiagramCrossLink(c.d, c.k1, c.n1, c.l1, c.k2, c.n2, c.l2));

    int zoom = kNotSet;
    ASSERT_TRUE(d.GetDiagramZoom(staff, zoom));
    EXPECT_EQ(zoom, 80);
    EXPECT_FALSE(d.GetDiagramZoom(other, zoom)) << "no zoom stored";

    // Deleting by name takes the diagram's nodes and links with it, as the two counts show.
    ASSERT_TRUE(d.DeleteDefinitionByName(staff));
    EXPECT_EQ(Db().QueryInt("SELECT count(*) FROM odiagram_node WHERE diagram = 'Staff'"), 0);
    EXPECT_EQ(Db().QueryInt("SELECT count(*) FROM odiagram_link"), 0);

    const std::string before = Dump2();
    CString empty;
    EXPECT_EQ(CodeOf([&] { d.RecordDiagramObject(empty, root, rootKey); }), kErrConstraint);
    EXPECT_EQ(CodeOf([&] { d.SetDiagramZoom(other, 0); }), kErrConstraint);
    EXPECT_EQ(Dump2(), before);
}

TEST_F(DiagramRangeTest, StoredRangeSelectionRoundTrip)
{
    // Segment 2 has to exist before ranges can be added for it.
    Db().Run("INSERT OR IGNORE INTO segment (seg, name, hwm) VALUES (2, 'Two', 0)");
    StoreDictionary d;
    int rows[2][4] = {{2, 0, 3, 7}, {2, 5, 5, 7}};
    for (auto& r : rows)
        d.AddStoredRange(r[0], r[1], r[2], r[3]);
    std::vector<std::vector<int>> seen;
    int seg = kNotSet, low = kNotSet, high = kNotSet, max = kNotSet;
    while (d.NextStoredRange(seg, low, high, max))
        seen.push_back({seg, low, high, max});
    EXPECT_EQ(seen, (std::vector<std::vector<int>>{{2, 0, 3, 7}, {2, 5, 5, 7}}));
    seg = 2, low = 5, high = 5, max = 7;
    EXPECT_TRUE(d.NextStoredRange(seg, low, high, max)) << "a test with every value given";

    const std::string before = Dump2();
    // In order: a segment not added here, low 3 above high 1, a negative low, and high 8 above max
    // 7.
    int bad[][4] = {{9, 0, 1, 1}, {2, 3, 1, 7}, {2, -1, 1, 7}, {2, 0, 8, 7}};
    for (auto& b : bad)
        EXPECT_NE(CodeOf([&] { d.AddStoredRange(b[0], b[1], b[2], b[3]); }), 0) << b[0] << " " << b[1];
    EXPECT_EQ(Dump2(), before);

    d.ClearStoredRanges();
    // Back to open values. With the old ones this would test for one range and not show that the
    // whole selection is empty.
    seg = low = high = max = kNotSet;
    EXPECT_FALSE(d.NextStoredRange(seg, low, high, max));
}

TEST_F(DiagramRangeTest, TreeEntriesFollowTheItemsHierarchy)
{
    StoreDictionary d(T("T"));
    for (const char* n : {"A", "B", "C", "D", "E"})
        d.StoreNode(T(n));
    d.SetDiagramByPair(T("B"), T("A"));
    d.SetDiagramByPair(T("C"), T("A"));
    d.SetDiagramByPair(T("D"), T("C"));
    std::string tree;
    int id = kNotSet, level = kNotSet;
    while (d.NextTreeEntry(id, level)) {
        CString text;
        int parent = kNotSet;
        ASSERT_TRUE(d.GetTreeEntryText(id, text));
        const bool hasParent = d.GetTreeEntryParent(id, parent);
        tree += std::to_string(id) + ":" + std::to_string(level) + ":" + U8(text) + ":" +
                (hasParent ? std::to_string(parent) : "-") + (d.IsLastTreeEntry(id) ? "L" : "") + " ";
    }
    // An entry reads id:level:text:parent, with L on a last sibling. "4:2:D:3L" is D at level 2
    // below entry 3, which is C. Ids follow the depth-first order, and A has no L because E
    // follows it at level 0.
    EXPECT_EQ(tree, "1:0:A:- 2:1:B:1 3:1:C:1L 4:2:D:3L 5:0:E:-L ");
    // One past the five entries above.
    int beyond = 6;
    CString text;
    EXPECT_FALSE(d.GetTreeEntryText(beyond, text));
    StoreDictionary empty(T("Nothing"));
    id = level = kNotSet;
    EXPECT_FALSE(empty.NextTreeEntry(id, level));
}

} // namespace
