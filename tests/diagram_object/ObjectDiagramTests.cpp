// Object diagrams: the tree layout of small trees, links that would close a circle, growing a
// node along its relationships, the contents kept in the store and read back (damaged ones
// refused), the two documents' names and commands, and the view's and frame's rules.
#include <tests/fixtures/FixtureStores.h>
#include <tests/fixtures/StoreDocFixture.h>

#include <app/MainFrame.h>
#include <app/StoreApp.h>
#include <diagrams/DiagramDoc.h>
#include <documents/StoreDoc.h>
#include <res/IdsObjectDiagram.h>
#include <res/IdsStoreView.h>
#include <res/Text.h>
#include <store/SessionConnection.h>

#include <engine/Engine.h>

#include <platform/gdi/Printing.h>

#include <QFile>
#include <QImage>
#include <QPrinter>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using platform::test::PumpUntilIdle;

// A node of a fixed size: the layout is checked against numbers worked out by hand.
class CFixedNode : public CDiagramNode {
public:
    // Passing the layer and the parent to the base constructor is all the wiring a node needs
    // here: the tests never add it to a list themselves before they call LayoutTree.
    CFixedNode(CDiagramLayer* pLayer, CDiagramNode* pParent, int nWidth, int nHeight = 36)
        : CDiagramNode(CString(u"n"), pLayer, pParent), m_nWidth(nWidth), m_nHeight(nHeight)
    {}
    // Ignores both arguments, as does MeasureHeight, so that the trees below can be laid out with
    // a null DC and null fonts.
    int MeasureWidth(CDC*, CViewFonts*) override { return m_nWidth; }
    int MeasureHeight(CDC*, CViewFonts*) override { return m_nHeight; }
    void Draw(CDC*, CViewFonts*, const CRect*, BOOL) override {}
    int m_nWidth, m_nHeight;
};

// The expected place of one node. The entries of a case may stand in any order, because the check
// looks each node up by its index.
struct Placed {
    int node; // index in creation order
    int x, y;
};

// Each case builds a tree in a fresh layer and compares places worked out by hand. With the
// default height of 36, half a node is the 18 that is subtracted when a parent is centred.
TEST(ObjectDiagramLayout, SmallTreesArePlacedColumnByColumnAndCentredOnTheirChildren)
{
    // gap 100 and spacing 18, the defaults a node takes without an application
    struct Case {
        const char* what;
        // Pushes the nodes in creation order. A parent has to be in the vector before its child is
        // built, because the child takes it from there as n[0], n[1] and so on.
        std::function<void(CDiagramLayer&, std::vector<CDiagramNode*>&)> build;
        std::vector<Placed> expected;
    } cases[] = {
        {"a root alone sits at the margin",
         [](CDiagramLayer& l, std::vector<CDiagramNode*>& n) { n.push_back(new CFixedNode(&l, nullptr, 100)); },
         {{0, 10, 10}}},
        {"one child is laid out from the parent's own top, without spacing",
         [](CDiagramLayer& l, std::vector<CDiagramNode*>& n) {
             // The child's column starts after the margin, the root's width and one gap: 10 + 100
             // + 100 = 210. Its band is 36 high, so the root comes to 36 / 2 - 18 + 10 = 10, level
             // with the child.
             n.push_back(new CFixedNode(&l, nullptr, 100));
             n.push_back(new CFixedNode(&l, n[0], 80));
         },
         {{0, 10, 10}, {1, 210, 10}}},
        {"two leaves are spacing apart and their parent is centred on them",
         [](CDiagramLayer& l, std::vector<CDiagramNode*>& n) {
             // The root is centred on the band from 0 to 108 (18 + 36 + 18 + 36), which includes
             // the spacing above the first leaf. Its middle is therefore at 64 and not at 73, the
             // midpoint of the two drawn leaves.
             n.push_back(new CFixedNode(&l, nullptr, 100));
             n.push_back(new CFixedNode(&l, n[0], 80));
             n.push_back(new CFixedNode(&l, n[0], 60));
         },
         // leaves at top 18 + 10 and 54 + 18 + 10; the root at 108 / 2 - 18 + 10
         {{1, 210, 28}, {2, 210, 82}, {0, 10, 46}}},
        {"the columns follow the widest node of each level",
         [](CDiagramLayer& l, std::vector<CDiagramNode*>& n) {
             // Level 1 is as wide as its widest node, 120, so both grandchildren start at 210 +
             // 120 + 100 = 430, though the parent of one is just 50 wide. Node 1 ends at 28 + 36 =
             // 64, which puts node 2 at 64 + 18 + 10 = 92.
             n.push_back(new CFixedNode(&l, nullptr, 100));
             n.push_back(new CFixedNode(&l, n[0], 50));
             n.push_back(new CFixedNode(&l, n[0], 120));
             n.push_back(new CFixedNode(&l, n[1], 20));
             n.push_back(new CFixedNode(&l, n[2], 20));
         },
         // a parent's band ends at its own bottom (y + height), a leaf's without its offset of 10
         {{1, 210, 28}, {3, 430, 28}, {2, 210, 92}, {4, 430, 92}}},
        {"a level whose widest node measures 0 ends the column widths",
         [](CDiagramLayer& l, std::vector<CDiagramNode*>& n) {
             // The grandchild starts at 210 + 0 + 100 = 310. Node 1 is a parent, so its band ends
             // at its own bottom, 10 + 36 = 46, and the root comes to 46 / 2 - 18 + 10 = 15
             // instead of the 10 that a childless node would give.
             n.push_back(new CFixedNode(&l, nullptr, 100));
             n.push_back(new CFixedNode(&l, n[0], 0));
             n.push_back(new CFixedNode(&l, n[1], 50));
         },
         // the grandchild keeps the column width it had (0): it starts one gap after its parent
         {{1, 210, 10}, {2, 310, 10}, {0, 10, 15}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CDiagramLayer layer;
        std::vector<CDiagramNode*> nodes;
        c.build(layer, nodes);
        layer.LayoutTree(nullptr, nullptr);
        // The outer trace names the case and the inner one the node, so a failed coordinate can be
        // found in the table.
        for (const Placed& p : c.expected) {
            SCOPED_TRACE(p.node);
            EXPECT_EQ(nodes[p.node]->m_pos.x, p.x);
            EXPECT_EQ(nodes[p.node]->m_pos.y, p.y);
        }
    }
}

// The two leaves differ in height, 50 and 20, so a distance taken between their tops or middles
// would not pass. With a spacing of 5, pA runs from 15 to 65 and pB starts at 70.
TEST(ObjectDiagramLayout, TwoLeavesAreExactlyTheSpacingApartForAnySpacing)
{
    for (const int nSpacing : {5, 18, 200}) {
        SCOPED_TRACE(nSpacing);
        CDiagramLayer layer;
        auto* pRoot = new CFixedNode(&layer, nullptr, 100);
        auto* pA = new CFixedNode(&layer, pRoot, 40, 50);
        auto* pB = new CFixedNode(&layer, pRoot, 40, 20);
        // The spacing is a field of the node, not of the layer, so it is set on the root and both
        // leaves, and before the layout that reads it.
        for (CDiagramNode* p :
             {static_cast<CDiagramNode*>(pRoot), static_cast<CDiagramNode*>(pA), static_cast<CDiagramNode*>(pB)})
            p->m_nSpacing = nSpacing;
        layer.LayoutTree(nullptr, nullptr);
        EXPECT_EQ(pB->m_pos.y - (pA->m_pos.y + pA->m_size.cy), nSpacing);
        // However small the spacing, centring must not push the root above the margin of 10.
        EXPECT_GE(pRoot->m_pos.y, 10);
    }
}

// A model without nodes must answer its queries without a prior layout, and a null object must
// yield null instead of a half-built node or link.
TEST(ObjectDiagramModel, AnEmptyModelReportsItsFirstExtentAndLaysOutNothing)
{
    CDiagramModel model;
    EXPECT_EQ(model.GetExtent(), CSize(400, 200));
    // Laying out a layer without a root has to return quietly; the null DC would not serve for
    // measuring.
    model.m_pNodes->LayoutTree(nullptr, nullptr);
    EXPECT_EQ(model.GetRoot(), nullptr);
    EXPECT_EQ(model.HitTest(CPoint(20, 20)), nullptr);
    EXPECT_EQ(model.AddNode(nullptr, CString(), nullptr, CString(u"Person"), 0), nullptr) << "no object: no node";
    EXPECT_EQ(model.AddLink(CString(u"a"), CString(), nullptr, CString(), nullptr, CString(), FALSE), nullptr);
}

TEST(ObjectDiagramNodes, AListNodesHeightFollowsItsElementCount)
{
    // The height goes up in steps but not without end: 8 elements give 280, while 9 give 220 and
    // 100000 give the same 220. The pairs stand on both sides of the steps, so a boundary moved by
    // one is noticed.
    const struct {
        UINT count;
        int height;
    } cases[] = {{0, 100}, {2, 100}, {3, 140}, {5, 140}, {6, 210}, {8, 280}, {9, 220}, {100000, 220}};
    for (const auto& c : cases)
        EXPECT_EQ(CListNode::HeightForCount(c.count), c.height) << c.count << " elements";
}

TEST(ObjectDiagramNodes, ACaptionLongerThanItsNodeIsCutWithTheContinuation)
{
    // (130 - 14) / 7 - 2 = 14 characters fit
    const CString strLong(u"departmentsAndMoreDepartments");
    // At 7.0 per character, (130 - 14) / 7 is about 16.6, and less 2 it is cut down to 14. The 29
    // characters of the caption become "departmentsAnd" followed by the catalogue's continuation
    // text.
    const CString cut = CListNode::ScreenCaption(strLong, 130, 7.0);
    const CString tail = CatalogueText(IDS_OBJDIAG_CONTINUED);
    EXPECT_EQ(cut, strLong.Left(14) + tail);
    EXPECT_EQ(CListNode::ScreenCaption(CString(u"members"), 130, 7.0), CString(u"members")) << "a short one stays";
}

TEST(ObjectDiagramView, FitPrintAndPageRules)
{
    // fit: 400 x 200 in a client 200 high gives at most 100 %
    EXPECT_LE(CDiagramView::FitZoom(CSize(400, 200), CSize(1000, 200)), 100);
    // The width alone would allow 250 % and the height allows 100 %; the smaller of the two
    // counts.
    EXPECT_EQ(CDiagramView::FitZoom(CSize(400, 200), CSize(1000, 200)), 100);
    // 120 / 4000 is 3 %, far below the 450 % that the height would allow. The function returns the
    // plain ratio, without a lower limit of its own.
    EXPECT_EQ(CDiagramView::FitZoom(CSize(4000, 200), CSize(120, 900)), 3) << "the view raises it to 5";
    EXPECT_EQ(CDiagramView::FitZoom(CSize(0, 0), CSize(100, 100)), 100) << "no extent divides nothing";
    // print: the smaller ratio fills the pages, never below 3 %
    EXPECT_EQ(CDiagramView::PrintPercent(1000, 1000, 1, 1, CSize(500, 250)), 200);
    // Two pages across offer 2000 / 500 = 400 %, but the single page down just 1000 / 500 = 200 %,
    // so a second page in one direction does not enlarge a square diagram.
    EXPECT_EQ(CDiagramView::PrintPercent(1000, 1000, 2, 1, CSize(500, 500)), 200);
    // The ratio here is 0.01 %, which would come to 0 as a whole number; the lower limit makes it
    // 3.
    EXPECT_EQ(CDiagramView::PrintPercent(10, 10, 1, 1, CSize(100000, 100000)), 3);
    // page 4 of a grid 2 across is column 1, row 1
    const struct {
        // Pages count from 1 and fill the grid row by row: the column is (page - 1) % across and
        // the row (page - 1) / across. Page 6 of a grid 2 across gives 5 % 2 = 1 and 5 / 2 = 2.
        int page, across;
        CPoint cell;
    } pages[] = {{1, 2, {0, 0}}, {2, 2, {1, 0}}, {3, 2, {0, 1}}, {4, 2, {1, 1}}, {6, 2, {1, 2}}, {3, 1, {0, 2}}};
    for (const auto& p : pages)
        EXPECT_EQ(CDiagramView::PageCell(p.page, p.across), p.cell) << "page " << p.page;
    // the miniature of a wide, flat diagram keeps a height of half its width
    EXPECT_EQ(CChildFrame::MiniatureExtent(CSize(1000, 100)), CSize(1000, 500));
    // Half the width would be 150, and the height of 400 is above that already, so the extent
    // stays as it is.
    EXPECT_EQ(CChildFrame::MiniatureExtent(CSize(300, 400)), CSize(300, 400));
}

// ---------------------------------------------------------------------------------------------
// over the demo store

class ObjectDiagramTest : public StoreDocFixture {
protected:
    // The helpers below go through g_session and look up objects of the demo store, so the store
    // has to be open and its pending messages handled before a test body runs.
    void SetUp() override
    {
        StoreDocFixture::SetUp();
        ASSERT_NE(OpenDemo(), nullptr);
        PumpUntilIdle();
    }
    // A new reference to the named object (the caller keeps it).
    static StoreValueRef* Named(const char16_t* name) { return g_session->LookupObject(CString(name)); }
    // For references that the test keeps for its own comparisons. Where a call is to take the
    // reference over, the tests pass Named() directly and hold no pointer to release.
    static std::unique_ptr<StoreValueRef> Own(const char16_t* name)
    {
        return std::unique_ptr<StoreValueRef>(Named(name));
    }
    // The object's key as text, which is how the diagram records in the store name an object. The
    // reference is needed just for the query and is released on return.
    static CString Key(const char16_t* name)
    {
        std::unique_ptr<StoreValueRef> p(Named(name));
        CString key;
        g_session->GetObjectKey(key, p.get(), g_session->GetDatabase(0));
        return key;
    }
    // Writes a node record straight into the dictionary, past the model and the document, so that
    // a test can store contents a diagram would not produce itself.
    static void Node(const CString& diagram, const char16_t* node, const CString& key)
    {
        StoreDictionary dict;
        CString d = diagram, n(node), k = key;
        dict.RecordDiagramObject(d, n, k);
    }
    // Writes a tree link from the first node to the second in the same direct way. An end is named
    // by object key and node name together, and neither end has to exist as a node record.
    static void TreeLink(const CString& diagram, const CString& k1, const char16_t* n1, const CString& k2,
                         const char16_t* n2)
    {
        StoreDictionary dict;
        CString d = diagram, a = k1, an(n1), l1(u"down"), b = k2, bn(n2), l2(u"up");
        dict.WriteDiagramTreeLink(d, a, an, l1, b, bn, l2);
    }
    // The read-only diagram the application opens for the object, or null.
    CReadOnlyDiagramDoc* OpenReadOnly(const char16_t* object, const char16_t* cls)
    {
        CString strClass(cls);
        App().OpenObjectDiagram(Named(object), strClass);
        PumpUntilIdle();
        // The frame just opened is taken from the tail of the application's list. The cast gives
        // null if its active document is of another type.
        CFrameWnd* pFrame = App().m_readOnlyDiagramFrames.GetTail();
        return pFrame ? dynamic_cast<CReadOnlyDiagramDoc*>(pFrame->GetActiveDocument()) : nullptr;
    }
    // A snapshot of the child pointers, which can be walked repeatedly. Children added afterwards
    // do not show up in it, and the nodes stay with their model.
    static std::vector<CDiagramNode*> ChildrenOf(CDiagramNode* pNode)
    {
        std::vector<CDiagramNode*> out;
        for (POSITION pos = pNode->m_children.GetHeadPosition(); pos;)
            out.push_back(pNode->m_children.GetNext(pos));
        return out;
    }
};

// The order of the AddLink calls decides the tree: Acme -> alice and alice -> bob come first and
// become its edges, so the two links after them find their places taken.
TEST_F(ObjectDiagramTest, ALinkThatWouldCloseACircleOrGiveASecondParentIsKeptAsACrossLink)
{
    CDiagramModel model;
    auto alice = Own(u"alice"), bob = Own(u"bob"), acme = Own(u"Acme");
    const CString person(u"Person"), company(u"Company");
    model.AddNode(nullptr, CString(), Named(u"Acme"), company, 0);
    model.AddNode(nullptr, CString(), Named(u"alice"), person, 0);
    model.AddNode(nullptr, CString(), Named(u"bob"), person, 0);
    ASSERT_EQ(model.GetNodeCount(), 3);
    CDiagramLink* pDown = model.AddLink(CString(u"employees"), CString(), acme.get(), company, alice.get(), person, 0);
    CDiagramLink* pFriend = model.AddLink(CString(u"friends"), CString(), alice.get(), person, bob.get(), person, 0);
    CDiagramLink* pBack = model.AddLink(CString(u"employer"), CString(), bob.get(), person, acme.get(), company, 0);
    CDiagramLink* pSecond = model.AddLink(CString(u"mentor"), CString(), acme.get(), company, bob.get(), person, 0);
    ASSERT_TRUE(pDown && pFriend && pBack && pSecond);
    EXPECT_FALSE(pDown->m_bCrossLink);
    EXPECT_FALSE(pFriend->m_bCrossLink);
    EXPECT_TRUE(pBack->m_bCrossLink) << "bob -> Acme would close a circle";
    EXPECT_TRUE(pSecond->m_bCrossLink) << "bob has a parent already";
    CDiagramNode* pRoot = model.GetRoot();
    EXPECT_TRUE(pRoot->ShowsObject(acme.get()));
    // The mentor link also starts at Acme, but as a cross link it must not enter bob among the
    // root's children.
    EXPECT_EQ(pRoot->m_children.GetCount(), 1);
    CDiagramNode* pBob = model.FindNode(bob.get(), person);
    ASSERT_NE(pBob, nullptr);
    // Acme is level 0, alice 1 and bob 2. The refused second parent would have put him on level 1.
    EXPECT_EQ(pBob->m_nLevel, 2);

    // These nodes measure real text, so unlike the fixed ones they need a device context; a null
    // window gives that of the screen.
    CWindowDC dc(nullptr);
    model.Layout(&dc, nullptr);
    EXPECT_GT(pBob->m_pos.x, model.FindNode(alice.get(), person)->m_pos.x);
    // Bob stands in the last column, so the extent ends at his right edge plus the margin of 10.
    EXPECT_EQ(model.GetExtent().cx, pBob->m_pos.x + pBob->m_size.cx + 10);
    // a click on a link's label hits the link; on a node the node
    EXPECT_EQ(model.HitTest(pBob->GetRect().CenterPoint()), pBob);
    EXPECT_EQ(model.HitTest(pFriend->m_rcLabel1.CenterPoint()), pFriend);
}

// The limit includes the root, which is why the loop starts at 1. AddChildNode does not merge
// nodes that show the same object, so adding bob again and again makes the count grow.
TEST_F(ObjectDiagramTest, TheNodeCountIsBoundedSoThatNoStoreGrowsTheTreeWithoutEnd)
{
    CDiagramModel model;
    const CString person(u"Person");
    CDiagramNode* pRoot = model.AddNode(nullptr, CString(), Named(u"alice"), person, 0);
    ASSERT_NE(pRoot, nullptr);
    for (int i = 1; i < kMaxDiagramNodes; ++i)
        ASSERT_NE(model.AddChildNode(pRoot, Named(u"bob"), person), nullptr) << i;
    EXPECT_EQ(model.AddChildNode(pRoot, Named(u"bob"), person), nullptr) << "one more is refused";
    EXPECT_EQ(model.GetNodeCount(), kMaxDiagramNodes);
}

TEST_F(ObjectDiagramTest, ExpandingANodeFollowsTheRelationshipsOfItsClassOnce)
{
    CReadOnlyDiagramDoc* pDoc = OpenReadOnly(u"alice", u"Person");
    ASSERT_NE(pDoc, nullptr);
    CDiagramNode* pRoot = pDoc->m_pModel->GetRoot();
    ASSERT_NE(pRoot, nullptr);
    // Opening the diagram has expanded the root already; the test makes no call for it.
    EXPECT_TRUE(pRoot->IsExpanded());
    std::vector<CDiagramNode*> children = ChildrenOf(pRoot);
    ASSERT_FALSE(children.empty());
    // alice's employer is Acme: an object node named after the class on the link's far side
    auto acme = Own(u"Acme");
    CDiagramNode* pEmployer = nullptr;
    for (CDiagramNode* p : children)
        if (p->IsKindOf(RUNTIME_CLASS(CObjectNode)) && p->ShowsObject(acme.get()))
            pEmployer = p;
    ASSERT_NE(pEmployer, nullptr) << "no node for alice's employer";
    EXPECT_EQ(pEmployer->GetName(), CString(u"Company"));
    // her friends are a set: a list node
    BOOL bList = FALSE;
    for (CDiagramNode* p : children)
        bList = bList || p->IsKindOf(RUNTIME_CLASS(CListNode));
    EXPECT_TRUE(bList) << "no list node for alice's friends";
    // one tree link per child, labelled with the entry
    EXPECT_EQ(pDoc->m_pModel->GetLinkCount(), int(children.size()));
    BOOL bEmployerLink = FALSE;
    // The list holds base items, hence the cast to a link. It is the link's target that identifies
    // the employer's link, not its place in the list.
    for (POSITION pos = pDoc->m_pModel->m_pLinks->m_items.GetHeadPosition(); pos;) {
        auto* pLink = static_cast<CDiagramLink*>(pDoc->m_pModel->m_pLinks->m_items.GetNext(pos));
        EXPECT_FALSE(pLink->m_bCrossLink);
        if (pLink->m_pTo == pEmployer) {
            bEmployerLink = TRUE;
            // Label 1 is the entry on the parent's side, label 2 the one that leads back from the
            // child.
            EXPECT_EQ(pLink->m_strLabel1, CString(u"employer"));
            EXPECT_EQ(pLink->m_strLabel2, CString(u"employees"));
        }
    }
    EXPECT_TRUE(bEmployerLink);
    // every relationship once, however many entries of the class's list show parts of it
    std::vector<CString> labels;
    for (POSITION pos = pDoc->m_pModel->m_pLinks->m_items.GetHeadPosition(); pos;)
        labels.push_back(static_cast<CDiagramLink*>(pDoc->m_pModel->m_pLinks->m_items.GetNext(pos))->m_strLabel1);
    // Compares each pair of labels once. A relationship followed twice would show as two links
    // with the same first label.
    for (size_t i = 0; i < labels.size(); ++i)
        for (size_t j = i + 1; j < labels.size(); ++j)
            EXPECT_NE(labels[i], labels[j]) << "followed twice: " << labels[i].ToUtf8();

    // a second expansion adds nothing
    const int nNodes = pDoc->m_pModel->GetNodeCount();
    // The root is marked expanded, so a repeated call has to leave the model alone; otherwise each
    // further call would add the same children again.
    pDoc->ExpandNode(pRoot, pRoot->GetName());
    EXPECT_EQ(pDoc->m_pModel->GetNodeCount(), nNodes);
    // a class the dictionary does not know: marked expanded, nothing added
    CDiagramNode* pOther = pDoc->m_pModel->AddChildNode(pEmployer, Named(u"bob"), CString(u"NoSuchClass"));
    ASSERT_NE(pOther, nullptr);
    pDoc->ExpandNode(pOther, pOther->GetName());
    EXPECT_TRUE(pOther->IsExpanded());
    // The one additional node is the bob that the test added itself; the expansion contributed
    // none.
    EXPECT_EQ(pDoc->m_pModel->GetNodeCount(), nNodes + 1);
    EXPECT_EQ(m_boxes->Count(), 0u);
}

// The first document writes and goes out of scope, then a second one with the same name reads.
// What the second shows can therefore come just from the store.
TEST_F(ObjectDiagramTest, ADiagramsContentsAreWrittenOnClosingAndComeBackWithTheirRootFirst)
{
    const CString strName(u"Round trip");
    auto acme = Own(u"Acme"), alice = Own(u"alice"), bob = Own(u"bob");
    {
        CDiagramDoc doc(strName, Named(u"Acme"), CString(u"Company"), 0);
        // The two labels come in the opposite order to AddLink: the entry that leads back stands
        // first and the entry of the first object last. Here "employees" belongs to Acme and
        // "employer" to alice.
        EXPECT_TRUE(doc.AddRelation(Named(u"Acme"), CString(u"Company"), Named(u"alice"), CString(u"Person"), 0,
                                    CString(u"employer"), CString(u"employees")));
        EXPECT_TRUE(doc.AddRelation(Named(u"alice"), CString(u"Person"), Named(u"bob"), CString(u"Person"), 0,
                                    CString(), CString(u"friends")));
        // both shown already: only a cross link, and no layout
        EXPECT_TRUE(doc.AddRelation(Named(u"bob"), CString(u"Person"), Named(u"Acme"), CString(u"Company"), 0,
                                    CString(), CString(u"employer")));
        // Three calls name six ends, but an object already shown under the same class is reused,
        // and Acme was there from the constructor.
        EXPECT_EQ(doc.m_pModel->GetNodeCount(), 3);
        EXPECT_EQ(doc.m_pModel->GetLinkCount(), 3);
        // No save is called before this; it is the closing step whose records the second document
        // has to find.
        doc.DeleteContents();
    }
    // Without an object the document starts from its name alone, and OnOpenDocument has to supply
    // the root as well.
    CDiagramDoc doc(strName, nullptr, CString(), 0);
    ASSERT_TRUE(doc.OnOpenDocument(nullptr));
    CDiagramModel* pModel = doc.m_pModel;
    ASSERT_EQ(pModel->GetNodeCount(), 3);
    CDiagramNode* pRoot = pModel->GetRoot();
    ASSERT_NE(pRoot, nullptr);
    EXPECT_TRUE(pRoot->ShowsObject(acme.get()));
    EXPECT_EQ(pRoot->m_nLevel, 0);
    CDiagramNode* pAlice = pModel->FindNode(alice.get(), CString(u"Person"));
    CDiagramNode* pBob = pModel->FindNode(bob.get(), CString(u"Person"));
    ASSERT_TRUE(pAlice && pBob);
    EXPECT_EQ(pAlice->m_pParent, pRoot);
    EXPECT_EQ(pBob->m_pParent, pAlice);
    EXPECT_EQ(pBob->m_nLevel, 2);
    // Of the three links, bob -> Acme must come back as the cross link; the other two are the tree
    // edges checked above through the parents.
    int nCross = 0;
    for (POSITION pos = pModel->m_pLinks->m_items.GetHeadPosition(); pos;)
        nCross += static_cast<CDiagramLink*>(pModel->m_pLinks->m_items.GetNext(pos))->m_bCrossLink ? 1 : 0;
    EXPECT_EQ(pModel->GetLinkCount(), 3);
    EXPECT_EQ(nCross, 1);
    EXPECT_EQ(m_boxes->Count(), 0u);
}

TEST_F(ObjectDiagramTest, DamagedContentsAreRefusedOrLoadedAsFarAsTheyResolve)
{
    const CString alice = Key(u"alice"), bob = Key(u"bob");
    // Has the form of a key but stands for an object that the store cannot supply, in contrast to
    // the text below that is no key at all.
    const CString gone(u"#7:7FFFFFF0");
    struct Case {
        const char* what;
        std::function<void(const CString&)> write;
        BOOL opens;
        UINT helpId; // 0: no box
        int nodes;
    } cases[] = {
        {"no node record resolves",
         [&](const CString& d) {
             Node(d, u"Person", gone);
             Node(d, u"Person", CString(u"not a key"));
         },
         FALSE, HID_OBJDIAG_NOTHING_LOADED, 0},
        {"some node records do not resolve",
         [&](const CString& d) {
             // One record of two resolves. The tree link has a missing end and must be dropped
             // with it, leaving alice as a root without children.
             Node(d, u"Person", alice);
             Node(d, u"Person", gone);
             TreeLink(d, alice, u"Person", gone, u"Person");
         },
         TRUE, HID_OBJDIAG_SOME_UNRESOLVED, 1},
        {"tree links in a circle",
         [&](const CString& d) {
             // The two links make each node the child of the other. Both nodes must load, and one
             // of them has to remain without a parent to serve as the root.
             Node(d, u"Person", alice);
             Node(d, u"Friend", bob);
             TreeLink(d, alice, u"Person", bob, u"Friend");
             TreeLink(d, bob, u"Friend", alice, u"Person");
         },
         TRUE, 0, 2},
        {"a node record twice and a link to itself",
         [&](const CString& d) {
             // The repeated record must not make a second node, and the link must not make alice
             // her own parent.
             Node(d, u"Person", alice);
             Node(d, u"Person", alice);
             TreeLink(d, alice, u"Person", alice, u"Person");
         },
         TRUE, 0, 1},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CString strName;
        // Each case gets a diagram name of its own, because the records stay in the shared store
        // and would otherwise mix with those of the next case.
        strName.Format(_T("Damaged %d"), ++n);
        c.write(strName);
        // In place before the document opens, since a box would come up inside OnOpenDocument.
        // Being local to the pass, it counts from 0 for each case.
        platform::test::MessageBoxScript boxes;
        boxes.Answer(QString(), IDOK);
        CDiagramDoc doc(strName, nullptr, CString(), 0);
        EXPECT_EQ(doc.OnOpenDocument(nullptr), c.opens);
        if (c.helpId) {
            ASSERT_EQ(boxes.Count(), 1u);
            EXPECT_EQ(boxes.Boxes()[0].helpId, c.helpId);
        } else {
            EXPECT_EQ(boxes.Count(), 0u);
        }
        // Checked for the refused case as well: the document keeps a model, and it must be empty.
        EXPECT_EQ(doc.m_pModel->GetNodeCount(), c.nodes);
        if (c.opens) {
            CDiagramNode* pRoot = doc.m_pModel->GetRoot();
            ASSERT_NE(pRoot, nullptr);
            EXPECT_EQ(pRoot->m_pParent, nullptr) << "the root has no parent";
            CWindowDC dc(nullptr);
            doc.m_pModel->Layout(&dc, nullptr); // ends: the tree has no circle
            EXPECT_GT(doc.m_pModel->GetExtent().cx, 10);
        }
    }
}

TEST_F(ObjectDiagramTest, GeneratedNamesCountTheDiagramsAndTheReadOnlyOnesApart)
{
    CDiagramDoc first(CString(), nullptr, CString(), 0);
    CReadOnlyDiagramDoc browsing(CString(), nullptr, CString(), 0);
    CDiagramDoc second(CString(), nullptr, CString(), 0);
    // Given a name, so it takes no number: the counter read below still equals the number of the
    // diagram built just before it.
    CDiagramDoc named(CString(u"Kept"), nullptr, CString(), 0);
    auto text = [](int n) {
        CString s;
        s.Format(_T("%d"), n);
        return s;
    };
    // the read-only diagram in between took a number of the diagram counter too
    const int nLast = App().m_nDiagramNameCounter;
    EXPECT_TRUE(first.m_bUntitled);
    EXPECT_EQ(first.m_strName, CatalogueText(IDS_OBJDIAG_NAME_FORMAT, text(nLast - 2)));
    EXPECT_EQ(second.m_strName, CatalogueText(IDS_OBJDIAG_NAME_FORMAT, text(nLast)));
    EXPECT_EQ(browsing.m_strName,
              CatalogueText(IDS_OBJDIAG_READONLY_NAME_FORMAT, text(App().m_nReadOnlyDiagramNameCounter)));
    EXPECT_TRUE(browsing.m_bUntitled);
    EXPECT_FALSE(named.m_bUntitled);
    EXPECT_EQ(named.m_strName, CString(u"Kept"));
    EXPECT_EQ(named.GetTitle(), CatalogueText(IDS_OBJDIAG_TITLE_NAMED, CString(u"Kept")));
}

TEST_F(ObjectDiagramTest, OnlyADiagramThatWasShownAndChangedAsksBeforeItCloses)
{
    CDiagramDoc doc(CString(u"Question"), Named(u"alice"), CString(u"Person"), 0);
    // A diagram built from an object counts as modified at once, so the silence below is due to
    // its not having been shown.
    ASSERT_TRUE(doc.IsModified());
    {
        platform::test::MessageBoxScript boxes;
        EXPECT_TRUE(doc.SaveModified()) << "never shown at normal size: nothing asked";
        EXPECT_EQ(boxes.Count(), 0u);
    }
    doc.MarkShown();
    // One box is expected in each pass, so Cancel and No must both leave the document asking
    // again. Yes comes last, as nothing is asked after it. Cancel alone makes SaveModified return
    // false, which stops the closing.
    for (const int answer : {IDCANCEL, IDNO, IDYES}) {
        platform::test::MessageBoxScript boxes;
        boxes.Answer(QString(), answer);
        EXPECT_EQ(doc.SaveModified(), answer != IDCANCEL) << answer;
        ASSERT_EQ(boxes.Count(), 1u);
        EXPECT_EQ(boxes.Boxes()[0].helpId, UINT(HID_OBJDIAG_SAVE_QUESTION));
    }
}

} // namespace

namespace {

// Counts the page objects in the raw bytes of the file, which relies on their being written
// uncompressed and with this very spacing. A file that cannot be opened gives -1, so it is not
// mistaken for one without pages.
int CountPdfPages(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray data = file.readAll();
    const QByteArray key("/Type /Page");
    int pages = 0;
    // The key also matches the start of "/Type /Pages", the node that groups the pages, so a hit
    // followed by 's' is passed over. Two pages under one such node are three hits and count as 2.
    // The length is tested before the next byte is read.
    for (qsizetype at = data.indexOf(key); at >= 0; at = data.indexOf(key, at + key.size()))
        if (at + key.size() >= data.size() || data[at + key.size()] != 's')
            ++pages;
    return pages;
}

// The number of pixels that are not pure white, so the grey edges of smoothed lines count too. It
// tells a drawn page from an empty one.
int InkOf(const QImage& image)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) != QColor(Qt::white))
                ++n;
    return n;
}

class ObjectDiagramPrintTest : public ObjectDiagramTest {
protected:
    // The factory and the hook are set outside the test object and would outlast it. They are
    // reset here even when a test stops early, so that no later test prints to this one's file.
    void TearDown() override
    {
        platform::SetPrinterFactory(nullptr);
        platform::SetPrintDialogHook(nullptr);
        ObjectDiagramTest::TearDown();
    }
    // The pages of the job as the printer draws them, each on a white page of w x h pixels.
    static std::vector<QImage> RenderPages(CDiagramView* pView, int w, int h)
    {
        CPrintInfo info;
        // A direct job skips the print dialog, which nobody would answer here.
        info.m_bDirect = TRUE;
        // Fixes the page range that the loop below reads through GetMaxPage. EXPECT is used
        // because the ASSERT macros cannot leave a function that returns a value.
        EXPECT_TRUE(pView->OnPreparePrinting(&info));
        std::vector<QImage> pages;
        for (UINT n = 1; n <= info.GetMaxPage(); ++n) {
            QImage image(w, h, QImage::Format_RGB32);
            image.fill(Qt::white);
            CDC dc;
            EXPECT_TRUE(dc.CreateImageDC(&image, nullptr, DT_RASPRINTER));
            // The page number has to be set before OnPrepareDC and OnPrint, which get it through
            // info and need it to choose their part of the diagram.
            info.m_nCurPage = n;
            pView->OnPrepareDC(&dc, &info);
            pView->OnPrint(&dc, &info);
            // The DC draws on the image, so it lets go of it before the image is copied into the
            // result.
            dc.DeleteDC();
            pages.push_back(image);
        }
        return pages;
    }
};

TEST_F(ObjectDiagramPrintTest, PrintOverPagesSpreadsTheDiagramOverTheChosenGridForThatJobOnly)
{
    CReadOnlyDiagramDoc* pDoc = OpenReadOnly(u"alice", u"Person");
    ASSERT_NE(pDoc, nullptr);
    CDiagramView* pView = pDoc->GetDiagramView();
    ASSERT_NE(pView, nullptr);

    // one page: the whole diagram on it
    const std::vector<QImage> one = RenderPages(pView, 600, 800);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_GT(InkOf(one[0]), 0);

    // Print Pages: 2 across, 1 down, printed as a PDF of two pages
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("diagram.pdf"));
    // The path is captured by value, since the factory is kept and called later, when the print
    // job needs its printer.
    platform::SetPrinterFactory([pdf]() {
        auto p = std::make_unique<QPrinter>(QPrinter::ScreenResolution);
        p->setOutputFormat(QPrinter::PdfFormat);
        p->setOutputFileName(pdf);
        return p;
    });
    platform::SetPrintDialogHook([](CPrintInfo*) { return TRUE; });
    // Registered before the command is sent, because the dialog runs modally inside SendMessage
    // and the test gets no turn until it is closed.
    m_dialogs->OnModal(258, [](CWnd* pDlg) {
        pDlg->SetDlgItemText(1105, u"2");
        pDlg->SetDlgItemText(1106, u"1");
        pDlg->SendMessage(WM_COMMAND, IDOK);
    });
    pView->SendMessage(WM_COMMAND, ID_OBJDIAG_PRINT_PAGES);
    PumpUntilIdle();
    EXPECT_EQ(CountPdfPages(pdf), 2);
    // The chosen number is remembered after the job, while the flag that applies it is cleared;
    // the next print therefore ignores the grid.
    EXPECT_EQ(App().m_nPagesAcross, 2);
    EXPECT_FALSE(App().m_bPageGridSet) << "only that job uses the grid";
    EXPECT_EQ(RenderPages(pView, 600, 800).size(), 1u) << "the next print is one page again";

    // the same grid rendered page by page: each page holds its part, the two parts differ
    App().m_bPageGridSet = TRUE;
    const std::vector<QImage> two = RenderPages(pView, 600, 800);
    App().m_bPageGridSet = FALSE;
    ASSERT_EQ(two.size(), 2u);
    EXPECT_GT(InkOf(two[0]), 0);
    EXPECT_GT(InkOf(two[1]), 0);
    // Both pages having ink would also hold if the same part were drawn twice; the difference
    // rules that out.
    EXPECT_GT(platform::test::ImageDiff(two[0], two[1]), 0);
}

} // namespace

namespace {

// Derives from the basic fixture and not from ObjectDiagramTest, whose SetUp would open the demo
// store first.
class ObjectDiagramReadOnlyStoreTest : public StoreDocFixture {};

TEST_F(ObjectDiagramReadOnlyStoreTest, ADiagramOverAStoreThatTakesNoWritesClosesWithoutWritingOrComplaining)
{
    ASSERT_NE(OpenPrimary(FixtureStores::Get().ReadOnly(), 3), nullptr);
    CString strClass(u"Item");
    App().OpenObjectDiagram(g_session->LookupObject(CString(u"first")), strClass);
    PumpUntilIdle();
    ASSERT_EQ(App().m_readOnlyDiagramFrames.GetCount(), 1);
    CFrameWnd* pFrame = App().m_readOnlyDiagramFrames.GetHead();
    auto* pDoc = dynamic_cast<CDiagramDoc*>(pFrame->GetActiveDocument());
    ASSERT_NE(pDoc, nullptr);
    // Copied while the document is alive: closing the frame ends it, and the name is needed
    // afterwards to search the store.
    const CString strName = pDoc->m_strName;
    ASSERT_GE(pDoc->m_pModel->GetNodeCount(), 1);
    platform::test::MessageBoxScript boxes;
    boxes.Answer(QString(), IDNO);
    pFrame->SendMessage(WM_CLOSE);
    PumpUntilIdle();
    EXPECT_TRUE(App().m_readOnlyDiagramFrames.IsEmpty());
    // The question about saving may come up and is answered with No. A box with another help id,
    // such as one for a failed write, fails the test.
    for (const auto& box : boxes.Boxes())
        EXPECT_EQ(box.helpId, UINT(HID_OBJDIAG_SAVE_QUESTION)) << "an error shown: " << box.text.ToUtf8();
    StoreDictionary dict;
    CString d = strName, node, key;
    // Finding no node record under the diagram's name shows that closing left the store as it was.
    EXPECT_FALSE(dict.NextDiagramNode(d, node, key)) << "records written into a store opened read-only";
}

} // namespace
