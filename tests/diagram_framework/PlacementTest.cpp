// The automatic placement: row limits, rows and bands, the kinds' differences, a stored layout
// and a dictionary whose relations form a cycle.
#include "FakeDiagram.h"

#include <engine/core/StoreTypes.h>
#include <engine/db/Db.h>
#include <engine/dict/StoreDictionary.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

CString T(const std::string& s)
{
    return engine::FromUtf8(s);
}

TEST(AutoLayoutSize, RowLimitByNameCount)
{
    const std::pair<int, int> cases[] = {{0, 1200}, {30, 1200}, {31, 710}, {80, 1200}, {100, 1400}};
    for (auto [count, limit] : cases) {
        CStringList names;
        for (int i = 0; i < count; ++i)
            names.AddTail(T("n" + std::to_string(i)));
        EXPECT_EQ(CDiagramContent::AutoLayoutSize(&names), limit) << count << " names";
    }
}

// A model of nodes whose bands are scripted.
struct Scripted {
    explicit Scripted(int kind) : model(T("Probe"), kind) {}
    CFakeNode* Add(const char* name, int cx = 500, int cy = 40) { return model.Node(name, cx, cy); }
    CPoint At(const char* name) { return static_cast<CFakeNode*>(model.FindNodeByName(T(name)))->m_pt; }
    void Bands(std::vector<std::string> first, std::vector<std::vector<std::string>> next = {})
    {
        model.m_scriptHasLayout = false;
        model.m_scriptFirst = std::move(first);
        model.m_scriptBands = std::move(next);
    }
    CFakeDiagram model;
};

TEST(AutoPlace, RowWrapsAfterTheNodeThatCrossesTheLimit)
{
    Scripted s(1);
    s.Add("A");
    s.Add("B", 500, 60);
    s.Add("C");
    s.Add("D");
    s.Bands({"A", "B", "C", "D"});
    s.model.AutoPlace();
    EXPECT_EQ(s.model.m_nPlaceLimit, 1200);
    EXPECT_EQ(s.At("A"), CPoint(5, 10));
    EXPECT_EQ(s.At("B"), CPoint(525, 10));
    EXPECT_EQ(s.At("C"), CPoint(1045, 10)) << "the node that crosses the limit stays in its row";
    EXPECT_EQ(s.At("D"), CPoint(5, 10 + 60 + 20)) << "next row: one row height (the tallest) plus the gap lower";
}

TEST(AutoPlace, KindsDifferInGapFirstColumnAndBands)
{
    struct Case {
        int kind;
        CPoint a, b, c, d; // A, B wrap; C in the second band (D in no band keeps its place)
    };
    // band 1: A (600 wide) then B (700 wide) crosses 1200; band 2: C
    const Case cases[] = {
        {1, {5, 10}, {625, 10}, {5, 10 + 60 + 20 + 5 + 20 + 40}, {kNotSet, kNotSet}},
        {2, {5, 10}, {695, 10}, {5, 10 + 60 + 90 + 5 + 20 + 40}, {kNotSet, kNotSet}},
        // kind 5: one band only (C is not placed), the first row starts at x = 90
        {5, {90, 10}, {710, 10}, {kNotSet, kNotSet}, {kNotSet, kNotSet}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("kind " + std::to_string(c.kind));
        Scripted s(c.kind);
        s.Add("A", 600, 60);
        s.Add("B", 700, 40);
        s.Add("C", 100, 40);
        s.Add("D", 100, 40);
        s.Bands({"A", "B"}, {{"C"}});
        s.model.AutoPlace();
        EXPECT_EQ(s.At("A"), c.a);
        EXPECT_EQ(s.At("B"), c.b);
        EXPECT_EQ(s.At("C"), c.c);
        EXPECT_EQ(s.At("D"), c.d);
        if (c.kind == 5) {
            EXPECT_EQ(s.model.m_nBandCalls, 0u) << "no further bands asked for";
        }
    }
}

TEST(AutoPlace, Kind5LaterRowsStartAtTheLeftEdge)
{
    Scripted s(5);
    s.Add("A", 1200);
    s.Add("B", 100);
    s.Bands({"A", "B"});
    s.model.AutoPlace();
    EXPECT_EQ(s.At("A"), CPoint(90, 10));
    EXPECT_EQ(s.At("B"), CPoint(5, 10 + 40 + 20));
}

TEST(AutoPlace, StoredLayoutMovesNothing)
{
    Scripted s(1);
    CFakeNode* a = s.Add("A");
    a->m_pt = CPoint(77, 88);
    s.Bands({"A"});
    s.model.m_scriptHasLayout = true;
    s.model.AutoPlace();
    EXPECT_EQ(s.At("A"), CPoint(77, 88));
}

TEST(AutoPlace, ACycleOfRelationsEndsTheWalk)
{
    Scripted s(1);
    s.Add("A", 100);
    s.Add("B", 100);
    s.Add("C", 100);
    // a dictionary that reports A's relation B, then B's relation A again, and so on for ever;
    // the second report also brings C once
    s.Bands({"A"}, {{"B"}, {"A", "C"}, {"B"}});
    s.model.AutoPlace();
    EXPECT_LE(s.model.m_nBandCalls, 3u) << "the walk ends at the first band of names already placed";
    EXPECT_EQ(s.At("A"), CPoint(5, 10));
    EXPECT_EQ(s.At("B"), CPoint(5, 10 + 40 + 20 + 40)) << "B placed once, in the second band";
    EXPECT_EQ(s.At("C"), CPoint(5, 2 * (10 + 40 + 20 + 40) - 10)) << "the new name of a repeated band is placed";
}

// The placement's dictionary queries on a real item: the first band is the top-level names,
// the further bands the names below them; a stored position under the kind's key stops it.
TEST(AutoPlace, DictionaryBandsAndStoredLayout)
{
    engine::Db::SetMemoryWorkspace(engine::Db::CreateMemory());
    {
        StoreDictionary dict(T("Probe"));
        for (const char* n : {"Top", "Mid", "Low"})
            dict.SetDiagramValueB(T(n));
        dict.SetDiagramByPair(T("Mid"), T("Top"));
        dict.SetDiagramByPair(T("Low"), T("Mid"));
    }
    CFakeDiagram model(T("Probe"), 3);
    model.Node("Top", 100);
    model.Node("Mid", 100);
    model.Node("Low", 100);
    model.AutoPlace();
    const int band = 40 + 20 + 40;
    EXPECT_EQ(model.NodeAt(0)->m_pt, CPoint(5, 10));
    EXPECT_EQ(model.NodeAt(1)->m_pt, CPoint(5, 10 + band));
    EXPECT_EQ(model.NodeAt(2)->m_pt, CPoint(5, 10 + 2 * band));

    // an empty save stores no position, so the placement still runs afterwards
    {
        StoreDictionary dict(T("Probe"));
        dict.BeginLayout(g_strKindKeys[3]);
        int kind = 3;
        StoreDictionary(T("Probe")).CommitLayout(&kind);
        EXPECT_FALSE(StoreDictionary(T("Probe")).HasKindLayout(g_strKindKeys[3]));
    }
    model.NodeAt(0)->m_pt = CPoint(kNotSet, kNotSet);
    model.AutoPlace();
    EXPECT_EQ(model.NodeAt(0)->m_pt, CPoint(5, 10));

    // one stored position: nothing moves
    int x = 300, y = 400;
    StoreDictionary(T("Probe")).SetStoredPosition(g_strKindKeys[3], T("Low"), x, y);
    model.NodeAt(0)->m_pt = CPoint(kNotSet, kNotSet);
    model.AutoPlace();
    EXPECT_EQ(model.NodeAt(0)->m_pt, CPoint(kNotSet, kNotSet));
    engine::Db::SetMemoryWorkspace(nullptr);
}

} // namespace

namespace {

// The drawing steps as a script: which ran, in order.
struct RecordedDrawing : CPlacedDrawing {
    std::vector<std::string> steps;
    BOOL measuredOnly = TRUE; // the first DrawNodes only measures
    BOOL pending = FALSE;
    CSize extent{0, 0};
    BOOL DrawNodes(CDC*, CViewFonts*) override
    {
        steps.push_back("nodes");
        const BOOL drawn = !measuredOnly;
        measuredOnly = FALSE;
        return drawn;
    }
    BOOL IsLayoutPending() override { return pending; }
    void ClearLayoutPending() override
    {
        steps.push_back("clear");
        pending = FALSE;
    }
    void RecomputeOutlines() override { steps.push_back("outlines"); }
    void PlaceUnplacedNodes() override { steps.push_back("unplaced"); }
    void RecomputeRoutes() override { steps.push_back("routes"); }
    void DrawLinks(CDC*, CViewFonts*) override { steps.push_back("links"); }
    CSize ComputeNodesExtent() override
    {
        steps.push_back("extent");
        return extent;
    }
    CSize GetNodesExtent() override { return extent; }
};

TEST(DrawPlaced, PlacesOnlyWhenNodesWereMeasured)
{
    struct Case {
        const char* what;
        BOOL measuredOnly, pending;
        int extentWidth;
        std::vector<std::string> steps;
        bool placed;
    };
    const Case cases[] = {
        {"every node drawn", FALSE, TRUE, 50, {"nodes", "links"}, false},
        {"measured, nothing pending",
         TRUE,
         FALSE,
         50,
         {"nodes", "unplaced", "routes", "extent", "nodes", "links"},
         false},
        {"measured, layout pending",
         TRUE,
         TRUE,
         50,
         {"nodes", "clear", "outlines", "unplaced", "routes", "extent", "nodes", "links"},
         true},
        {"empty extent computed again", FALSE, FALSE, 0, {"nodes", "links", "extent"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scripted s(3);
        s.Add("A", 100);
        s.Bands({"A"});
        RecordedDrawing d;
        d.measuredOnly = c.measuredOnly;
        d.pending = c.pending;
        d.extent = CSize(c.extentWidth, 10);
        s.model.DrawPlaced(d, nullptr, nullptr);
        EXPECT_EQ(d.steps, c.steps);
        EXPECT_EQ(s.At("A") == CPoint(5, 10), c.placed);
        EXPECT_EQ(d.pending, c.pending && !c.measuredOnly) << "the flag is consumed only by a placement";
    }
}

} // namespace
