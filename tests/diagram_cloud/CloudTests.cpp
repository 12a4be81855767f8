// The cloud diagram over the demo store and over small items of its own: nodes are measured,
// shaped and placed (below their parents, or in a row when they have none), parent links end
// in arrowheads (also when their last control points coincide), and a node dragged with the
// mouse in the main frame comes back at its new place after the store is opened again.
#include <platform/framework.h>
#include <platform/testkit.h>

#include <diagrams/cloud/CloudDiagram.h>
#include <documents/StoreDoc.h>
#include <documents/StoreView.h>
#include <tests/fixtures/FixtureStores.h>
#include <tests/fixtures/StoreDocFixture.h>

#include <engine/dict/StoreDictionary.h>

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cmath>
#include <filesystem>
#include <map>
#include <string>

namespace {

using platform::test::CRecordingDC;

// Builds a CString from a UTF-8 literal, so item and node names can be written as plain strings in
// the tests below.
CString Cs(const char* s)
{
    return CString::FromUtf8(s);
}

// GoogleTest creates a new fixture object for each test, so m_dir starts empty every time and
// nothing held here carries over from one test to the next.
class CloudTest : public StoreDocFixture {
protected:
    void SetUp() override
    {
        // The base set-up comes first because the statement after it already uses m_boxes, which
        // is inherited. The answer has to be registered before a test opens the store, since the
        // question comes up during opening.
        StoreDocFixture::SetUp();
        // the demo store is large: the application offers the tree first (kept: No)
        m_boxes->Answer(QStringLiteral("Show the hierarchy instead"), IDNO);
    }
    // Gives the cloud model of the open document, or null when there is no document, no content,
    // or content of another diagram class. Callers assert on the result before using it, and must
    // ask again after a document has been closed and reopened.
    CCloudDiagram* Model()
    {
        CStoreDoc* pDoc = Primary();
        // The runtime class test is what makes the static_cast below valid; without it a hierarchy
        // shown in place of the clouds would be read as a CCloudDiagram.
        if (!pDoc || !pDoc->m_pContent || !pDoc->m_pContent->IsKindOf(RUNTIME_CLASS(CCloudDiagram)))
            return nullptr;
        return static_cast<CCloudDiagram*>(pDoc->m_pContent);
    }
    // Copies the demo store into a new temporary directory, so a test can save without changing
    // the demo that other tests read. A second call would replace m_dir and thereby delete the
    // first copy.
    std::string ScratchCopy()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        const std::string path = m_dir->filePath(QStringLiteral("demo.store")).toStdString();
        // Without copy options this throws if the target exists; the directory has just been
        // created, so the name is free.
        std::filesystem::copy_file(FixtureStores::Get().Demo(), path);
        return path;
    }
    // Snapshot of node positions keyed by name. Two snapshots can be compared with == even if the
    // nodes are listed in another order after a reload; nodes sharing a name would collapse into
    // one entry, the last one winning.
    static std::map<std::string, CPoint> Positions(CCloudDiagram* pModel)
    {
        std::map<std::string, CPoint> out;
        for (POSITION pos = pModel->m_pNodes->m_nodes.GetHeadPosition(); pos;) {
            // GetNext returns the current element and advances pos, which becomes null after the
            // last one and ends the loop.
            CCloudNode* pNode = pModel->m_pNodes->m_nodes.GetNext(pos);
            out[pNode->m_strName.ToUtf8()] = pNode->m_ptPos;
        }
        return out;
    }
    // Parent links are recognised by their runtime class, CCloudLinkB. The tests treat the
    // remaining links as relationship links.
    static int CountParentLinks(CCloudDiagram* pModel)
    {
        int n = 0;
        for (POSITION pos = pModel->m_pLinks->m_links.GetHeadPosition(); pos;)
            if (pModel->m_pLinks->m_links.GetNext(pos)->IsKindOf(RUNTIME_CLASS(CCloudLinkB)))
                ++n;
        return n;
    }
    // An item of the demo store of its own: the names registered in it, each child below its
    // parent (pairs of child, parent).
    static CString MakeItem(const char* item, std::initializer_list<const char*> names,
                            std::initializer_list<std::pair<const char*, const char*>> parents)
    {
        const CString strItem = Cs(item);
        // Both callers open the demo first. The names are stored before the pairs, so a child
        // already exists when its parent is set.
        StoreDictionary dict(strItem);
        for (const char* name : names)
            dict.StoreNode(Cs(name));
        // A parent does not have to be among the names: the test with the outside parent passes
        // one that appears only here, to get a link that leads out of the item.
        for (const auto& [child, parent] : parents)
            dict.SetDiagramByPair(Cs(child), Cs(parent));
        return strItem;
    }
    // Owns the directory of the scratch store. It must live as long as the test uses the path,
    // because QTemporaryDir deletes the directory when it is destroyed.
    std::unique_ptr<QTemporaryDir> m_dir;
};

TEST_F(CloudTest, TheDemoOpensAsCloudsWithMembersAndLinks)
{
    CStoreDoc* pDoc = OpenDemo(2);
    ASSERT_NE(pDoc, nullptr);
    for (const auto& box : m_boxes->Boxes())
        EXPECT_EQ(box.text.Find(u"cannot show yet"), -1) << box.text.ToUtf8();
    CCloudDiagram* pModel = Model();
    ASSERT_NE(pModel, nullptr);
    EXPECT_EQ(pModel->m_nKind, 2);
    EXPECT_EQ(pModel->m_pNodes->m_nodes.GetCount(), 16);
    CCloudNode* pPerson = pModel->m_pNodes->FindByName(Cs("Person"));
    ASSERT_NE(pPerson, nullptr);
    EXPECT_GT(pPerson->m_members.GetCount(), 0);
    // The two lists run in parallel, one text for each member, so their lengths must agree.
    EXPECT_EQ(pPerson->m_members.GetCount(), pPerson->m_memberTexts.GetCount());
    EXPECT_GT(CountParentLinks(pModel), 0);
    EXPECT_GT(pModel->m_pLinks->m_links.GetCount(), CountParentLinks(pModel)) << "relationship links too";

    CRecordingDC dc(QSize(3000, 3000));
    CViewFonts fonts;
    // Sizes, positions and routes are worked out during drawing, so the checks that follow are
    // only meaningful after this call.
    pModel->Draw(&dc, &fonts);
    for (POSITION pos = pModel->m_pNodes->m_nodes.GetHeadPosition(); pos;) {
        CCloudNode* pNode = pModel->m_pNodes->m_nodes.GetNext(pos);
        // An x of kNotSet marks a node that has no place yet.
        EXPECT_NE(pNode->m_ptPos.x, kNotSet) << pNode->m_strName.ToUtf8();
        EXPECT_EQ(pNode->m_size.cy, cloud::LabelHeight(int(pNode->m_members.GetCount())));
        // The label must hold the node's name with at least 20 to spare in width, measured with
        // the same device context that drew it.
        EXPECT_GE(pNode->m_size.cx, dc.GetTextExtent(pNode->m_strName).cx + 20);
    }
    // Outlines and arrowheads are both drawn with Polygon, so the arrowheads are subtracted, one
    // for each parent link, to leave the 16 outlines.
    EXPECT_EQ(dc.Count("Polygon") - CountParentLinks(pModel), 16) << "one outline per node, one arrow per parent link";
    // A lower bound: each link needs at least one curve or line, and any further lines in the
    // drawing do not upset the check.
    EXPECT_GE(dc.Count("PolyBezier") + dc.Count("LineTo"), pModel->m_pLinks->m_links.GetCount());
    for (POSITION pos = pModel->m_pLinks->m_links.GetHeadPosition(); pos;) {
        CCloudLink* pLink = pModel->m_pLinks->m_links.GetNext(pos);
        EXPECT_TRUE(pLink->HasRoute()) << pLink->m_strName.ToUtf8();
        if (auto* pB = dynamic_cast<CCloudLinkB*>(pLink)) {
            EXPECT_TRUE(pB->m_bArrow);
            EXPECT_EQ(CPoint(pB->m_arrow[0]), pB->m_route[3]) << "the tip at the parent's end";
        }
    }
    CSize extent;
    pModel->ComputeExtent(&extent);
    EXPECT_GT(extent.cx, 100);
    EXPECT_GT(extent.cy, 80);
    // Saves the picture only when the variable is set and not empty. The result of saving is not
    // checked, so the test does not depend on it.
    if (const char* dir = std::getenv("STOREDESK_SHOTS"); dir && *dir)
        dc.Image().save(QString::fromUtf8(dir) + QStringLiteral("/cloud-demo-kind2.png"));
}

// A paint of part of the drawing shows there exactly what a full paint shows, whichever kind of
// link runs through it, and a paint beyond the drawing draws no link at all.
TEST_F(CloudTest, APartialPaintShowsWhatAFullPaintShowsAndSkipsLinksOutsideIt)
{
    ASSERT_NE(OpenDemo(2), nullptr);
    CCloudDiagram* pModel = Model();
    ASSERT_NE(pModel, nullptr);
    CViewFonts fonts;
    {
        CRecordingDC first(QSize(3000, 3000)); // measures, places and routes
        pModel->Draw(&first, &fonts);
    }
    // The reference picture comes from a second paint, so that it and the partial paints all start
    // from a model that is already laid out.
    CRecordingDC full(QSize(3000, 3000));
    pModel->Draw(&full, &fonts);
    const QImage a = full.Image();
    // around the middle of the first relationship link and of the first parent link: the
    // curve, and near its ends the end figures, member icons and the arrowhead
    int nChecked = 0;
    for (bool bParent : {false, true}) {
        CCloudLink* pLink = nullptr;
        for (POSITION pos = pModel->m_pLinks->m_links.GetHeadPosition(); pos && !pLink;) {
            CCloudLink* p = pModel->m_pLinks->m_links.GetNext(pos);
            // IsKindOf gives TRUE or FALSE, so comparing it with bParent selects a relationship
            // link in the first pass and a parent link in the second. Links without a route are
            // passed over because the clips are placed from route points.
            if (p->HasRoute() && p->IsKindOf(RUNTIME_CLASS(CCloudLinkB)) == bParent)
                pLink = p;
        }
        ASSERT_NE(pLink, nullptr) << (bParent ? "parent link" : "relationship link");
        for (const CPoint& at :
             {CPoint((pLink->m_route[1].x + pLink->m_route[2].x) / 2, (pLink->m_route[1].y + pLink->m_route[2].y) / 2),
              pLink->m_route[0], pLink->m_route[3]}) {
            // A window 60 wide and 50 high around the point: for (200, 100) it runs from 170 to
            // 230 across and from 75 to 125 down.
            const CRect clip(at.x - 30, at.y - 25, at.x + 30, at.y + 25);
            // Every window needs a new device context, because IntersectClipRect can only narrow a
            // clip and a second window would be cut down by the first.
            CRecordingDC part(QSize(3000, 3000));
            part.IntersectClipRect(&clip);
            pModel->Draw(&part, &fonts);
            const QImage b = part.Image();
            int nDiffering = 0, nInked = 0;
            // Near the drawing's edge the window can begin below zero, for instance at -20 when
            // the point's x is 10, and the image has no pixels there.
            for (int y = std::max(0, int(clip.top)); y < clip.bottom; ++y)
                for (int x = std::max(0, int(clip.left)); x < clip.right; ++x) {
                    nDiffering += a.pixel(x, y) != b.pixel(x, y);
                    nInked += b.pixel(x, y) != qRgb(255, 255, 255);
                }
            EXPECT_EQ(nDiffering, 0) << (bParent ? "parent" : "relationship") << " link at " << at.x << "," << at.y;
            // Two blank pictures would also agree, so this makes sure the window really contains
            // part of the drawing.
            EXPECT_GT(nInked, 0);
            ++nChecked;
        }
    }
    // Two links with three windows each; a smaller number would mean that some comparison did not
    // run.
    EXPECT_EQ(nChecked, 6);
    CSize extent;
    pModel->ComputeExtent(&extent);
    // The strip used below starts 100 to the right of the drawing and must still lie on the 3000
    // wide canvas, or there would be nothing to paint into.
    ASSERT_LT(extent.cx + 100, 3000);
    CRecordingDC empty(QSize(3000, 3000));
    empty.IntersectClipRect(extent.cx + 100, 0, 3000, 3000);
    pModel->Draw(&empty, &fonts);
    for (const char* op : {"PolyBezier", "LineTo", "BitBlt", "Ellipse", "Rectangle", "Polygon"})
        EXPECT_EQ(empty.Count(op), 0) << op;
    // The full paint does record lines or curves, so the zeros above come from the clip and not
    // from a recorder that counts nothing.
    EXPECT_GT(full.Count("LineTo") + full.Count("PolyBezier"), 0);
}

TEST_F(CloudTest, TheDemoItemsStoredAsCloudsBuildAndPlaceEveryNode)
{
    ASSERT_NE(OpenDemo(2), nullptr);
    struct Case {
        const char* item;
        int minNodes;
    } cases[] = {{"People", 2}, {"Wide", 300}};
    for (const Case& c : cases) {
        // Adds the item's name to any failure message raised inside this pass of the loop.
        SCOPED_TRACE(c.item);
        int nKind = 0;
        ASSERT_TRUE(StoreDictionary(Cs(c.item)).GetStoredKind(nKind));
        EXPECT_EQ(nKind, 2);
        // Built straight from the item's name, without a document or a view, so measuring and
        // placing depend on the model and the device context alone.
        CCloudDiagram model(Cs(c.item));
        ASSERT_GE(model.m_pNodes->m_nodes.GetCount(), c.minNodes);
        CRecordingDC dc;
        CViewFonts fonts;
        model.Draw(&dc, &fonts);
        for (POSITION pos = model.m_pNodes->m_nodes.GetHeadPosition(); pos;) {
            CCloudNode* pNode = model.m_pNodes->m_nodes.GetNext(pos);
            EXPECT_TRUE(pNode->IsPlaced()) << pNode->m_strName.ToUtf8();
            EXPECT_GT(pNode->m_size.cx, 0) << pNode->m_strName.ToUtf8();
        }
        CSize extent;
        model.ComputeExtent(&extent);
        EXPECT_GT(extent.cx, 0);
        EXPECT_GT(extent.cy, 0);
    }
}

TEST_F(CloudTest, OutlineScalesWithTheLabelAndHitsInsideTheCloudOnly)
{
    ASSERT_NE(OpenDemo(2), nullptr);
    CCloudDiagram* pModel = Model();
    ASSERT_NE(pModel, nullptr);
    CCloudNode* pNode = pModel->m_pNodes->FindByName(Cs("Person"));
    ASSERT_NE(pNode, nullptr);
    // At a label size of 70 by 50 the outline table is used as it stands. Doubling the label
    // doubles the outline and the label's offset: with scale2 of 4, a table x of 10 would land at
    // 200 + 10 * 4 / 2 = 220.
    struct Case {
        CSize size;
        CSize offset;
        int scale2; // outline point = table point * scale2 / 2
    } cases[] = {{{70, 50}, {30, 14}, 2}, {{140, 100}, {60, 28}, 4}};
    for (const Case& c : cases) {
        // The first two arguments place the node's corner, the last two give the size of the
        // label. The label itself starts at the corner plus m_sizeLabelOffset, here at (230, 314)
        // in the first case.
        pNode->SetGeometry(200, 300, c.size.cx, c.size.cy);
        EXPECT_EQ(pNode->m_sizeLabelOffset, c.offset);
        for (int i = 0; i < cloud::kOutlinePoints; ++i) {
            EXPECT_EQ(pNode->m_outline[i].x, 200 + cloud::kOutline[i].x * c.scale2 / 2) << i;
            EXPECT_EQ(pNode->m_outline[i].y, 300 + cloud::kOutline[i].y * c.scale2 / 2) << i;
        }
    }
    // The loop left the node at the doubled size; the points tested below are chosen for the
    // smaller one.
    pNode->SetGeometry(200, 300, 70, 50);
    EXPECT_TRUE(pNode->HitTest(CPoint(260, 340)));  // inside the cloud
    EXPECT_FALSE(pNode->HitTest(CPoint(202, 302))); // the design box's corner, outside the cloud
    EXPECT_FALSE(pNode->HitTest(CPoint(400, 340)));
    EXPECT_EQ(cloud::LabelHeight(0), 26);

    int bottom = 0, top = 0;
    // GetHead needs a list that is not empty; the demo's Person has members, as the first test
    // checks.
    const CString first = pNode->m_members.GetHead();
    // The row of the first member lies at 349, counted from the node's y of 300 through the label
    // offset of 14. The call also returns the row's bottom and top, which are 18 apart.
    EXPECT_EQ(pNode->GetMemberRow(first, &bottom, &top), 300 + 14 + 24 + 20 - 9);
    EXPECT_EQ(bottom - top, 18);
    // An unknown name is no error: it yields the row at the top of the label, at 323, with its top
    // at 314.
    EXPECT_EQ(pNode->GetMemberRow(Cs("no such member"), &bottom, &top), 300 + 14 + 9);
    EXPECT_EQ(top, 314);
}

TEST_F(CloudTest, RelationshipRoutesLeaveBesideTheLabelsAndFollowAMovedEnd)
{
    ASSERT_NE(OpenDemo(2), nullptr);
    CCloudDiagram* pModel = Model();
    ASSERT_NE(pModel, nullptr);
    CCloudLinkA* pLink = nullptr;
    for (POSITION pos = pModel->m_pLinks->m_links.GetHeadPosition(); pos && !pLink;) {
        auto* p = dynamic_cast<CCloudLinkA*>(pModel->m_pLinks->m_links.GetNext(pos));
        // The two ends must be different nodes, because the checks below place them apart and then
        // move only one of them.
        if (p && p->m_pFrom != p->m_pTo && !p->IsTwoWay())
            pLink = p;
    }
    ASSERT_NE(pLink, nullptr);
    pLink->m_pFrom->SetGeometry(10, 10, 70, 50);
    pLink->m_pTo->SetGeometry(300, 10, 70, 50);
    pLink->RecomputeRoute(); // nothing stored under the cloud key yet
    int bottom = 0, top = 0;
    // The start is level with the row of the member that has the link's name, so the expected
    // heights are asked from the nodes and not written as numbers.
    const int y0 = pLink->m_pFrom->GetMemberRow(pLink->m_strName, &bottom, &top);
    const int y3 = pLink->m_pTo->GetMemberRow(CString(), &bottom, &top);
    // 5 right of the start label (10 + 30 + 70), 5 left of the end label (300 + 30)
    EXPECT_EQ(pLink->m_route[0], CPoint(115, y0));
    EXPECT_EQ(pLink->m_route[3], CPoint(325, y3));
    // With nothing stored, the route is a straight line whose inner points sit at its thirds: dx
    // is 210 / 3 = 70, giving x values of 185 and 255.
    const int dx = (325 - 115) / 3, dy = (y3 - y0) / 3;
    EXPECT_EQ(pLink->m_route[1], CPoint(115 + dx, y0 + dy));
    EXPECT_EQ(pLink->m_route[2], CPoint(115 + 2 * dx, y0 + 2 * dy));

    // Kept as copies because MoveEndsWith changes the route in place.
    const CPoint p1 = pLink->m_route[1], p2 = pLink->m_route[2], p3 = pLink->m_route[3];
    // The moved end takes the whole shift and the inner points take less the further they are from
    // it: of (30, 9), the nearer one gets half, (15, 4) in whole numbers, and the farther one a
    // third, (10, 3).
    pLink->MoveEndsWith(pLink->m_pTo, CSize(30, 9));
    EXPECT_EQ(pLink->m_route[3], p3 + CSize(30, 9));
    EXPECT_EQ(pLink->m_route[2], p2 + CSize(15, 4));
    EXPECT_EQ(pLink->m_route[1], p1 + CSize(10, 3));

    // unpicked, the link is hit at its end markers only; picked, at its handles only
    pLink->m_bRemoved = FALSE;
    EXPECT_TRUE(pLink->HitTest(pLink->m_route[0]));
    EXPECT_FALSE(pLink->HitTest(pLink->m_route[1]));
    pLink->m_bPicked = TRUE;
    EXPECT_TRUE(pLink->HitTest(pLink->m_route[1]));
}

TEST_F(CloudTest, ArrowheadsFollowTheShaftAndSurviveCoincidentPoints)
{
    ASSERT_NE(OpenDemo(2), nullptr);
    CCloudDiagram* pModel = Model();
    ASSERT_NE(pModel, nullptr);
    CCloudLinkB* pLink = nullptr;
    // The cast gives null for links of other classes, so the loop runs on until the first parent
    // link.
    for (POSITION pos = pModel->m_pLinks->m_links.GetHeadPosition(); pos && !pLink;)
        pLink = dynamic_cast<CCloudLinkB*>(pModel->m_pLinks->m_links.GetNext(pos));
    ASSERT_NE(pLink, nullptr);
    // In the first case the shaft arrives along +x at (100, 100), where exact barbs would lie at
    // (85, 95) and (85, 105). The expected points are within one unit of these, so the table also
    // fixes the whole-number results of MakeArrow.
    struct Case {
        CPoint p0, p2, p3;
        BOOL arrow;
        CPoint barb1, barb2;
    } cases[] = {
        // along +x: the barbs 15 back and 5 to either side
        {{0, 0}, {50, 100}, {100, 100}, TRUE, {84, 94}, {84, 105}},
        // P2 on P3: the direction of the whole link, P0 -> P3 (here +y)
        {{100, 0}, {100, 100}, {100, 100}, TRUE, {105, 84}, {94, 84}},
        // every point on one: no direction, no arrow
        {{100, 100}, {100, 100}, {100, 100}, FALSE, {}, {}},
    };
    for (const Case& c : cases) {
        pLink->m_route[0] = c.p0;
        // The table has no P1, so it is laid on P0. The arrow's direction then comes from P2 to
        // P3, or from P0 to P3 when those two coincide.
        pLink->m_route[1] = c.p0;
        pLink->m_route[2] = c.p2;
        pLink->m_route[3] = c.p3;
        // Called directly because the route was written by hand, and m_arrow and m_bArrow would
        // otherwise still describe the previous route.
        pLink->MakeArrow();
        EXPECT_EQ(pLink->m_bArrow, c.arrow) << c.p2.x;
        // Without a direction there are no barbs to compare, and a region kept from the previous
        // case would still answer hit tests, so it has to be gone.
        if (!c.arrow) {
            EXPECT_EQ(pLink->m_pArrowRegion, nullptr);
            continue;
        }
        EXPECT_EQ(CPoint(pLink->m_arrow[0]), c.p3);
        EXPECT_EQ(CPoint(pLink->m_arrow[1]), c.barb1);
        EXPECT_EQ(CPoint(pLink->m_arrow[2]), c.barb2);
        // the region is made by the first hit test, and at the arrow just made: a point inside
        // this arrowhead is hit, its tip moved 40 away is not
        EXPECT_EQ(pLink->m_pArrowRegion, nullptr) << "no region before a hit test needs it";
        // The centre of the three corners lies inside the triangle. In the first case it is (268 /
        // 3, 299 / 3), which is (89, 99) in whole numbers.
        const CPoint inside((c.p3.x + c.barb1.x + c.barb2.x) / 3, (c.p3.y + c.barb1.y + c.barb2.y) / 3);
        EXPECT_TRUE(pLink->HitTest(inside)) << c.p2.x;
        EXPECT_NE(pLink->m_pArrowRegion, nullptr);
        EXPECT_FALSE(pLink->HitTest(inside + CSize(40, 40)));
    }
    // an arrowless link is drawn without a polygon and never hit at its tip
    CRecordingDC dc;
    // The link still carries the last case, with all four points at (100, 100) and no arrow. The
    // flag marks this hand-made route as present for the drawing below.
    pLink->m_bRouted = TRUE;
    pLink->DrawLink(&dc, nullptr, nullptr, nullptr, nullptr, nullptr, FALSE);
    EXPECT_EQ(dc.Count("Polygon"), 0);
    EXPECT_FALSE(pLink->HitTest(CPoint(100, 100)));
}

TEST_F(CloudTest, UnplacedNodesGoBelowTheirParentOrIntoARowWhenTheParentIsMissing)
{
    ASSERT_NE(OpenDemo(2), nullptr);
    // a small item: Child below Root, Grand below Child, Loner with no parent, Stray whose
    // parent is taken out of the drawing before the first paint; none placed
    const CString item = MakeItem("Cloud placement", {"Root", "Child", "Grand", "Loner", "Gone", "Stray"},
                                  {{"Child", "Root"}, {"Grand", "Child"}, {"Stray", "Gone"}});
    CCloudDiagram model(item);
    ASSERT_EQ(model.m_pNodes->m_nodes.GetCount(), 6);
    // Looks the name up afresh on each call, so it gives null once a node has been removed and no
    // pointer to a removed node is kept.
    auto node = [&](const char* name) { return model.m_pNodes->FindByName(Cs(name)); };
    ASSERT_NE(node("Gone"), nullptr);
    // Removed before the first paint, so that Stray is still unplaced when it loses its parent and
    // has to be treated like a node without one.
    model.RemoveShape(node("Gone"));
    ASSERT_EQ(node("Gone"), nullptr);
    ASSERT_EQ(CountParentLinks(&model), 2) << "the removed parent's link went with it";

    CRecordingDC dc;
    CViewFonts fonts;
    model.Draw(&dc, &fonts);
    for (const char* name : {"Root", "Child", "Grand", "Loner", "Stray"}) {
        ASSERT_NE(node(name), nullptr) << name;
        EXPECT_NE(node(name)->m_ptPos.x, kNotSet) << name << " stays unplaced";
    }
    struct Below {
        const char* child;
        const char* parent;
    } below[] = {{"Child", "Root"}, {"Grand", "Child"}};
    for (const Below& b : below) {
        const CCloudNode* p = node(b.parent);
        // A child takes its parent's x and goes 100 below the parent's label. With a label 26 high
        // and a parent at y 10, the child would be at 136. Grand shows that the rule holds down a
        // chain, where the parent itself was placed in the same paint.
        EXPECT_EQ(node(b.child)->m_ptPos, CPoint(p->m_ptPos.x, p->m_ptPos.y + p->m_size.cy + 100)) << b.child;
    }
    // the nodes without a parent among the nodes share one row
    EXPECT_EQ(node("Root")->m_ptPos.y, node("Loner")->m_ptPos.y);
    EXPECT_EQ(node("Root")->m_ptPos.y, node("Stray")->m_ptPos.y);
    // Sharing a row must not mean sharing a place, so the x values have to differ.
    EXPECT_NE(node("Root")->m_ptPos.x, node("Loner")->m_ptPos.x);

    // a reload without stored positions: one message for all of them
    m_boxes->Answer(QStringLiteral("no stored position"), IDOK);
    const size_t before = m_boxes->Count();
    model.Relayout();
    // Asserted and not just expected, because the next line reads the last box and would otherwise
    // look at an unrelated one.
    ASSERT_EQ(m_boxes->Count(), before + 1);
    // Five nodes are left, the six registered names less Gone, and the single message has to give
    // that number.
    EXPECT_NE(m_boxes->Boxes().back().text.Find(u"5"), -1) << m_boxes->Boxes().back().text.ToUtf8();
}

TEST_F(CloudTest, AParentOutsideTheItemRefusesTheDrawingWithAMessage)
{
    ASSERT_NE(OpenDemo(2), nullptr);
    const CString item = MakeItem("Cloud orphan", {"Child"}, {{"Child", "Elsewhere"}});
    CString child = Cs("Child"), parent;
    // Confirms the starting condition first: if the dictionary dropped the outside parent, the
    // constructor would have nothing to refuse and the test would fail for another reason.
    ASSERT_TRUE(StoreDictionary(item).NextLinkedName(child, parent));
    ASSERT_EQ(parent, Cs("Elsewhere")) << "the dictionary reports a parent outside the item";
    try {
        CCloudDiagram model(item);
        // Reached only when the constructor returns normally.
        ADD_FAILURE() << "built with a parent link to a missing node";
    } catch (CDiagramException* e) {
        EXPECT_NE(e->GetExceptionMessage().Find(u"Elsewhere"), -1) << e->GetExceptionMessage().ToUtf8();
        // Framework exceptions are caught by pointer and released with their own Delete, not with
        // the delete operator.
        e->Delete();
    }
}

TEST_F(CloudTest, RemovingTheSelectedNodeForgetsTheSelectionAndItsMarks)
{
    ASSERT_NE(OpenDemo(2), nullptr);
    CCloudDiagram* pModel = Model();
    ASSERT_NE(pModel, nullptr);
    CRecordingDC dc;
    CViewFonts fonts;
    // Lays the drawing out before anything is selected in it.
    pModel->Draw(&dc, &fonts);
    CCloudNode* pPerson = pModel->m_pNodes->FindByName(Cs("Person"));
    ASSERT_NE(pPerson, nullptr);
    ASSERT_TRUE(pModel->SelectAndPick(pPerson, &dc, &fonts));
    ASSERT_EQ(pModel->m_pSelected, pPerson);
    // The node is deleted here, so pPerson must not be followed afterwards; the checks below
    // search by name.
    pModel->RemoveShape(pPerson);
    EXPECT_EQ(pModel->m_pSelected, nullptr);
    EXPECT_FALSE(pModel->m_bSelected);
    EXPECT_EQ(pModel->m_pNodes->FindByName(Cs("Person")), nullptr);
    // Marks set on other nodes by the selection must be cleared too, not only those that went with
    // the removed node.
    for (POSITION pos = pModel->m_pNodes->m_nodes.GetHeadPosition(); pos;)
        EXPECT_EQ(pModel->m_pNodes->m_nodes.GetNext(pos)->m_nMarks, 0);
    for (POSITION pos = pModel->m_pLinks->m_links.GetHeadPosition(); pos;) {
        CCloudLink* p = pModel->m_pLinks->m_links.GetNext(pos);
        EXPECT_NE(p->m_pFrom, static_cast<CCloudNode*>(nullptr));
        EXPECT_NE(p->m_pFrom->m_strName, Cs("Person"));
        EXPECT_NE(p->m_pTo->m_strName, Cs("Person"));
    }
    pModel->Draw(&dc, &fonts); // nothing left names the deleted node
}

TEST_F(CloudTest, ANodeDraggedWithTheMouseComesBackAfterReopening)
{
    // This test saves the store, so it works on a copy of its own.
    const std::string path = ScratchCopy();
    CStoreDoc* pDoc = OpenPrimary(path, 2);
    ASSERT_NE(pDoc, nullptr);
    CCloudDiagram* pModel = Model();
    ASSERT_NE(pModel, nullptr);
    CStoreView* pView = pDoc->GetStoreView();
    ASSERT_NE(pView, nullptr);
    // Forces a paint at once, since the nodes have no sizes to aim the mouse at until they have
    // been drawn.
    pView->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    platform::test::PumpUntilIdle();
    // the node nearest the top left corner, in view without scrolling
    CCloudNode* pPerson = nullptr;
    for (POSITION pos = pModel->m_pNodes->m_nodes.GetHeadPosition(); pos;) {
        CCloudNode* p = pModel->m_pNodes->m_nodes.GetNext(pos);
        // The smallest sum of x and y wins: (20, 30) with 50 is preferred to (10, 60) with 70, and
        // on a tie the earlier node stays. Whichever node this is, pPerson names it from here on,
        // even if its own name is different.
        if (!pPerson || p->m_ptPos.x + p->m_ptPos.y < pPerson->m_ptPos.x + pPerson->m_ptPos.y)
            pPerson = p;
    }
    ASSERT_NE(pPerson, nullptr);
    ASSERT_GT(pPerson->m_size.cx, 0) << "the paint measured the nodes";
    const CPoint start = pPerson->m_ptPos;

    // the user drags the node by its name, 60 right and 32 down
    const int zoom = pView->m_nZoom;
    // Converts a point of the drawing to a point in the window: scale by the zoom in percent, then
    // take off the scroll position. At zoom 50 and a scroll of (10, 0), the point (200, 100)
    // becomes (90, 50).
    auto device = [&](CPoint logical) {
        CPoint scroll = pView->GetScrollPosition();
        return CPoint(logical.x * zoom / 100 - scroll.x, logical.y * zoom / 100 - scroll.y);
    };
    // The middle of the label's width and 8 below its top, which is within the label even at its
    // smallest height of 26.
    const CPoint grab = start + pPerson->m_sizeLabelOffset + CSize(pPerson->m_size.cx / 2, 8);
    // If another node or a link were hit at this point, the drag would move that instead.
    ASSERT_EQ(pModel->HitTest(grab), pPerson);
    platform::test::Drag(pView->GetSafeHwnd(), device(grab), device(grab + CSize(60, 32)));
    platform::test::PumpUntilIdle();
    EXPECT_EQ(pPerson->m_ptPos, start + CSize(60, 32));
    EXPECT_TRUE(pPerson->HitTest(grab + CSize(60, 32)));
    // the links at Person followed it
    for (POSITION pos = pModel->m_pLinks->m_links.GetHeadPosition(); pos;) {
        CCloudLink* p = pModel->m_pLinks->m_links.GetNext(pos);
        // A parent link runs from the child to the parent, so this covers the links from the
        // dragged node up to its own parents.
        if (auto* pB = dynamic_cast<CCloudLinkB*>(p); pB && pB->m_pFrom == pPerson) {
            BOOL bOnOutline = FALSE;
            // The start of the route must coincide exactly with one of the outline points, which
            // were themselves shifted by the drag.
            for (const POINT& o : pPerson->m_outline)
                bOnOutline |= CPoint(o) == pB->m_route[0];
            EXPECT_TRUE(bOnOutline) << "the parent link starts on the moved outline";
        }
    }
    // Taken before closing, because the model cannot be asked once its document is gone.
    const auto positions = Positions(pModel);

    ASSERT_TRUE(pDoc->SaveToPath(pDoc->GetPathName()));
    // A document still marked as modified would ask about saving when it is closed.
    pDoc->SetModifiedFlag(FALSE);
    ClosePrimary();
    // Makes sure that the next opening reads the file and does not find the old document still in
    // memory.
    ASSERT_EQ(Primary(), nullptr);

    ASSERT_NE(OpenPrimary(path, 2), nullptr);
    // The earlier pointer belonged to the closed document, so the model is fetched again.
    pModel = Model();
    ASSERT_NE(pModel, nullptr);
    // Compares every node and not just the dragged one, so a save that disturbed the others would
    // show up as well.
    EXPECT_EQ(Positions(pModel), positions);
    EXPECT_FALSE(pModel->m_pNodes->m_bLayoutPending) << "every node has its stored position";
    ClosePrimary();
}

} // namespace
