// The nested-box diagram over small stores made for the test: the nesting laid out line by line
// to any depth, a nesting that loops back or runs too deep, routes and arrows, the drag of a
// nested box (which moves its container), dissolving, removal with selection and marks, and the
// layout saved and found again after the store is opened again through the main frame.
#include <platform/framework.h>
#include <platform/testkit.h>

#include <diagrams/nested/NestedBoxDiagram.h>
#include <documents/StoreDoc.h>
#include <documents/StoreView.h>
#include <tests/fixtures/FixtureStores.h>
#include <tests/fixtures/StoreDocFixture.h>

#include <engine/dict/StoreDictionary.h>

#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>

#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

using namespace nested;

namespace {

CString Cs(const char* s)
{
    return CString::FromUtf8(s);
}

// A nesting given by a table (lower -> upper, in order), answering as the store's dictionary
// does; it may loop back, which the store's own writes never make but a store file may hold.
class TableNesting : public CNestingSource {
public:
    std::vector<std::pair<std::string, std::string>> pairs; // lower, upper
    std::vector<std::string> tops;
    void TopLevelNames(const CString&, CStringList& out) override
    {
        for (const auto& t : tops)
            out.AddTail(Cs(t.c_str()));
    }
    void NestedNames(const CString&, const CString& strName, CStringList& out) override
    {
        for (const auto& [l, u] : pairs)
            if (u == strName.ToUtf8())
                out.AddTail(Cs(l.c_str()));
    }
    BOOL NestedCount(const CString&, const CString& strName, int& n) override
    {
        // the names below, each once (as the dictionary counts)
        std::vector<std::string> seen{strName.ToUtf8()};
        for (size_t i = 0; i < seen.size(); ++i)
            for (const auto& [l, u] : pairs)
                if (u == seen[i] && std::find(seen.begin(), seen.end(), l) == seen.end())
                    seen.push_back(l);
        n = static_cast<int>(seen.size()) - 1;
        return TRUE;
    }
    BOOL ContainerName(const CString&, const CString& strName, CString& out) override
    {
        std::string cur = strName.ToUtf8(), top;
        for (int guard = 0; guard < 1000; ++guard) {
            auto it = std::find_if(pairs.begin(), pairs.end(), [&](const auto& p) { return p.first == cur; });
            if (it == pairs.end())
                break;
            cur = top = it->second;
        }
        if (top.empty())
            return FALSE;
        out = Cs(top.c_str());
        return TRUE;
    }
    BOOL ParentName(const CString&, const CString& strName, CString& out) override
    {
        for (const auto& [l, u] : pairs)
            if (l == strName.ToUtf8()) {
                out = Cs(u.c_str());
                return TRUE;
            }
        return FALSE;
    }
};

class NestingScope {
public:
    explicit NestingScope(CNestingSource* p) { CNestingSource::s_pSource = p; }
    ~NestingScope() { CNestingSource::s_pSource = nullptr; }
};

class NestedBoxTest : public StoreDocFixture {
protected:
    void SetUp() override
    {
        StoreDocFixture::SetUp();
        m_dir = std::make_unique<QTemporaryDir>();
        m_path = m_dir->filePath(QStringLiteral("small.store")).toStdString();
        std::filesystem::copy_file(FixtureStores::Get().Tiny(), m_path);
    }
    CNestedBoxDiagram* Model()
    {
        CStoreDoc* pDoc = Primary();
        if (!pDoc || !pDoc->m_pContent || !pDoc->m_pContent->IsKindOf(RUNTIME_CLASS(CNestedBoxDiagram)))
            return nullptr;
        return static_cast<CNestedBoxDiagram*>(pDoc->m_pContent);
    }
    // The small store opened in kind 5, with P holding Q (which holds R) and S holding nothing
    // added to its item, the first two placed; then the model is built again.
    CNestedBoxDiagram* OpenSmallNested()
    {
        CStoreDoc* pDoc = OpenPrimary(m_path, 5);
        if (!pDoc)
            return nullptr;
        m_item = pDoc->m_strObjectName;
        StoreDictionary dict(m_item);
        for (const char* n : {"P", "Q", "R", "S"})
            dict.SetDiagramValueB(Cs(n));
        dict.SetDiagramByPair(Cs("Q"), Cs("P"));
        dict.SetDiagramByPair(Cs("R"), Cs("Q"));
        int x = 400, y = 300;
        dict.SetStoredPosition(LayoutKey(), Cs("P"), x, y);
        x = 40, y = 420;
        dict.SetStoredPosition(LayoutKey(), Cs("S"), x, y);
        pDoc->CreateContentModel(TRUE);
        return Model();
    }
    CString m_item;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::string m_path;
};

TEST_F(NestedBoxTest, TheNestingIsLaidOutLineByLineInsideItsContainer)
{
    CNestedBoxDiagram* pModel = OpenSmallNested();
    ASSERT_NE(pModel, nullptr);
    EXPECT_EQ(pModel->m_nKind, 5);
    EXPECT_EQ(Primary()->GetKind(), 5);
    CNestedBox* P = pModel->m_pNodes->FindBox(Cs("P"));
    CNestedBox* Q = pModel->m_pNodes->FindBox(Cs("Q"));
    CNestedBox* R = pModel->m_pNodes->FindBox(Cs("R"));
    CNestedBox* S = pModel->m_pNodes->FindBox(Cs("S"));
    ASSERT_TRUE(P && Q && R && S);
    const int H = g_nLineHeight, W = g_nBoxWidth, I = g_nNestInset;
    struct Row {
        CNestedBox* box;
        CRect rect;
        BOOL top;
    } rows[] = {
        {P, CRect(CPoint(400, 300), CSize(W, 3 * H)), TRUE},
        {Q, CRect(CPoint(400 + I, 300 + H), CSize(W - 2 * I, 2 * H)), FALSE},
        {R, CRect(CPoint(400 + 2 * I, 300 + 2 * H), CSize(W - 4 * I, H)), FALSE},
        {S, CRect(CPoint(40, 420), CSize(W, H)), TRUE},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.box->m_strName.ToUtf8());
        EXPECT_EQ(CRect(CPoint(r.box->m_nX, r.box->m_nY), CSize(r.box->m_nWidth, r.box->m_nHeight)), r.rect);
        EXPECT_EQ(r.box->m_bTopLevel, r.top);
    }
    // a container precedes what it holds
    std::vector<std::string> order;
    for (POSITION pos = pModel->m_pNodes->m_boxes.GetHeadPosition(); pos;)
        order.push_back(pModel->m_pNodes->m_boxes.GetNext(pos)->m_strName.ToUtf8());
    auto at = [&](const char* n) { return std::find(order.begin(), order.end(), n) - order.begin(); };
    EXPECT_LT(at("P"), at("Q"));
    EXPECT_LT(at("Q"), at("R"));
    // the extent reaches the farthest box
    CSize extent;
    pModel->ComputeExtent(&extent);
    EXPECT_GE(extent.cx, 400 + W);
    EXPECT_GE(extent.cy, 420 + H);

    // a click on the container's second line picks the box nested there, never the container;
    // only the title line answers, strictly inside
    struct Hit {
        POINT pt;
        CNestedBox* expected;
    } hits[] = {
        {{410, 310}, P},          {{410, 300 + H + 10}, Q},      {{420, 300 + 2 * H + 10}, R},
        {{400, 310}, nullptr},    {{400 + W - 2, 310}, nullptr}, {{60, 430}, S},
        {{60, 420 + H}, nullptr},
    };
    for (const Hit& h : hits)
        EXPECT_EQ(pModel->HitTest(h.pt), h.expected) << h.pt.x << "," << h.pt.y;
}

TEST_F(NestedBoxTest, ANestingThatLoopsBackOrRunsTooDeepEnds)
{
    ASSERT_NE(OpenPrimary(m_path, 5), nullptr);
    const CString item = Primary()->m_strObjectName;
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> pairs;
        std::vector<std::string> tops;
        size_t boxes;
        int lastDepth; // the nesting depth of the last box laid out
    };
    std::vector<std::pair<std::string, std::string>> chain;
    for (int i = 1; i <= 200; ++i)
        chain.push_back({"n" + std::to_string(i), "n" + std::to_string(i - 1)});
    const Case cases[] = {
        {"a loop below a top-level box", {{"A", "T"}, {"B", "A"}, {"A", "B"}}, {"T"}, 3, 2},
        {"a name nested in itself", {{"T", "T"}}, {"T"}, 1, 0},
        {"a loop through the top-level box", {{"A", "T"}, {"T", "A"}}, {"T"}, 2, 1},
        {"a chain 200 deep", chain, {"n0"}, size_t(kMaxNestDepth) + 1, kMaxNestDepth},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TableNesting table;
        table.pairs = c.pairs;
        table.tops = c.tops;
        NestingScope scope(&table);
        BOOL bUnplaced = FALSE;
        CNestedBoxList boxes(item, &bUnplaced);
        EXPECT_EQ(size_t(boxes.m_boxes.GetCount()), c.boxes);
        EXPECT_TRUE(bUnplaced);
        // every box keeps a width, and moving the top box ends
        for (POSITION pos = boxes.m_boxes.GetHeadPosition(); pos;)
            EXPECT_GT(boxes.m_boxes.GetNext(pos)->m_nWidth, 0);
        CNestedBox* pTop = boxes.m_boxes.GetHead();
        const CPoint before(pTop->m_nX, pTop->m_nY);
        pTop->MoveBy(CSize(7, 3), &boxes, nullptr);
        EXPECT_EQ(CPoint(pTop->m_nX, pTop->m_nY), before + CSize(7, 3));
        CNestedBox* pLast = boxes.m_boxes.GetTail();
        EXPECT_EQ(pLast->m_nX, pTop->m_nX + g_nNestInset * c.lastDepth);
    }
}

TEST_F(NestedBoxTest, RoutesFollowTheOverlapRulesAndTheirMoves)
{
    CNestedBoxDiagram* pModel = OpenSmallNested();
    ASSERT_NE(pModel, nullptr);
    CNestedBox* P = pModel->m_pNodes->FindBox(Cs("P"));
    CNestedBox* S = pModel->m_pNodes->FindBox(Cs("S"));
    ASSERT_TRUE(P && S);
    const int H = g_nLineHeight;
    struct Case {
        const char* what;
        CRect from, to;
        BOOL self;
        CPoint p0, p3;
    } cases[] = {
        {"end right of start", CRect(100, 100, 200, 120), CRect(300, 50, 400, 70), FALSE, CPoint(195, 110),
         CPoint(305, 60)},
        {"end starts inside the start's width", CRect(100, 100, 200, 120), CRect(150, 300, 250, 320), FALSE,
         CPoint(105, 110), CPoint(155, 310)},
        {"start right of end", CRect(500, 100, 600, 120), CRect(100, 300, 200, 320), FALSE, CPoint(505, 110),
         CPoint(195, 310)},
        {"a self-link", CRect(100, 100, 200, 120), CRect(100, 100, 200, 120), TRUE, CPoint(105, 110 + H / 3),
         CPoint(105, 110 - H / 3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        P->SetGeometry(c.from.left, c.from.top, c.from.Width(), c.from.Height());
        S->SetGeometry(c.to.left, c.to.top, c.to.Width(), c.to.Height());
        CNestedLinkB link(m_item, Cs("rel"), Cs("P"), Cs(c.self ? "P" : "S"), pModel->m_pNodes, nullptr);
        EXPECT_EQ(link.m_route[0], c.p0);
        EXPECT_EQ(link.m_route[3], c.p3);
        if (c.self) {
            // two lines below and above the middle of the title line
            EXPECT_EQ(link.m_route[1].y, 110 + 2 * H);
            EXPECT_EQ(link.m_route[2].y, 110 - 2 * H);
        } else {
            // inner points at the thirds
            const CSize d((c.p3.x - c.p0.x) / 3, (c.p3.y - c.p0.y) / 3);
            EXPECT_EQ(link.m_route[1], c.p0 + d);
            EXPECT_EQ(link.m_route[2], c.p0 + CSize(2 * d.cx, 2 * d.cy));
        }
        EXPECT_TRUE(link.m_bArrow);
    }
    // a box moved by (9, 6): the start moves (9, 6), the first inner point (4, 3), the second (3, 2)
    P->SetGeometry(100, 100, 100, 20);
    S->SetGeometry(300, 50, 100, 20);
    CNestedLinkB link(m_item, Cs("rel"), Cs("P"), Cs("S"), pModel->m_pNodes, nullptr);
    const CPoint before[4] = {link.m_route[0], link.m_route[1], link.m_route[2], link.m_route[3]};
    link.MoveEnd(0, CSize(9, 6));
    EXPECT_EQ(link.m_route[0], before[0] + CSize(9, 6));
    EXPECT_EQ(link.m_route[1], before[1] + CSize(4, 3));
    EXPECT_EQ(link.m_route[2], before[2] + CSize(3, 2));
    EXPECT_EQ(link.m_route[3], before[3]);

    // arrowheads: along the last leg; along the whole link when the last leg has no length; none
    // when the link has no length at all (no division by zero)
    struct Arrow {
        const char* what;
        CPoint pts[4];
        BOOL drawn;
        CPoint wing1;
    } arrows[] = {
        {"last leg to the right",
         {{0, 0}, {10, 0}, {88, 50}, {100, 50}},
         TRUE,
         CPoint(int(100 - kArrowLength), int(50 - kArrowHalfWidth))},
        {"last two points coincide",
         {{0, 50}, {10, 50}, {100, 50}, {100, 50}},
         TRUE,
         CPoint(int(100 - kArrowLength), int(50 - kArrowHalfWidth))},
        {"all points coincide", {{70, 70}, {70, 70}, {70, 70}, {70, 70}}, FALSE, CPoint(70, 70)},
    };
    for (const Arrow& a : arrows) {
        SCOPED_TRACE(a.what);
        for (int i = 0; i < 4; ++i)
            link.m_route[i] = a.pts[i];
        link.UpdateArrow();
        EXPECT_EQ(link.m_bArrow, a.drawn);
        EXPECT_EQ(link.m_ptArrow[0], a.pts[3]);
        EXPECT_EQ(link.m_ptArrow[1], a.wing1);
    }
    // a link whose start has no box is refused (its exception deleted by its handler)
    try {
        CNestedLinkB refused(m_item, Cs("rel"), Cs("nobody"), Cs("S"), pModel->m_pNodes, nullptr);
        ADD_FAILURE() << "a link without its start box was made";
    } catch (CDiagramException* e) {
        EXPECT_FALSE(e->GetExceptionMessage().IsEmpty());
        e->Delete();
    }
}

// The end mark beside a label is the link-end picture, combined with the link brush: black
// strokes on the brush's yellow, red strokes when the link is picked and the picked pictures
// are asked for; no picture for an end text that is not the marker's.
TEST_F(NestedBoxTest, EndMarksAreTheLinkEndPictureOnTheLinkBrush)
{
    CNestedBoxDiagram* pModel = OpenSmallNested();
    ASSERT_NE(pModel, nullptr);
    CNestedBox* P = pModel->m_pNodes->FindBox(Cs("P"));
    CNestedBox* S = pModel->m_pNodes->FindBox(Cs("S"));
    ASSERT_TRUE(P && S);
    P->SetGeometry(100, 100, 100, 20);
    S->SetGeometry(400, 300, 100, 20);
    struct Case {
        const char* what;
        BOOL marker, picked, pickedPictures;
        bool black, red, yellow;
    } cases[] = {
        {"the marker's end text", TRUE, FALSE, FALSE, true, false, true},
        {"picked, plain pictures", TRUE, TRUE, FALSE, true, false, true},
        {"picked, picked pictures", TRUE, TRUE, TRUE, false, true, true},
        {"another end text", FALSE, FALSE, FALSE, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CNestedLinkB link(m_item, Cs("rel"), Cs("P"), Cs("S"), pModel->m_pNodes, nullptr);
        link.m_strEnd = c.marker ? kEndMarkerB : Cs("one");
        link.m_bPicked = c.picked;
        platform::test::CRecordingDC dc(QSize(700, 500));
        CViewFonts fonts;
        CPen white(PS_SOLID, 1, RGB(255, 255, 255)); // the curve out of the way of the mark
        CBrush yellow;
        yellow.CreateSolidBrush(RGB(255, 255, 0));
        link.DrawLink(&dc, &fonts, &white, &white, &yellow, nullptr, c.pickedPictures);
        const QImage image = dc.Image();
        bool bBlack = false, bRed = false, bYellow = false;
        for (int y = link.m_ptEndMark.y; y < link.m_ptEndMark.y + kEndMarkHeight; ++y)
            for (int x = link.m_ptEndMark.x; x < link.m_ptEndMark.x + kEndMarkWidth; ++x) {
                const QRgb px = image.pixel(x, y);
                bBlack |= px == qRgb(0, 0, 0);
                bRed |= px == qRgb(255, 0, 0);
                bYellow |= px == qRgb(255, 255, 0);
            }
        EXPECT_EQ(bBlack, c.black);
        EXPECT_EQ(bRed, c.red);
        EXPECT_EQ(bYellow, c.yellow);
    }
}

// A paint skips a link only when nothing of it (curve, arrowhead, label, end picture) falls in
// the painted rectangle.
TEST_F(NestedBoxTest, ALinkIsDrawnOnlyWhereItMeetsThePaintedRectangle)
{
    CNestedBoxDiagram* pModel = OpenSmallNested();
    ASSERT_NE(pModel, nullptr);
    CNestedBox* P = pModel->m_pNodes->FindBox(Cs("P"));
    CNestedBox* S = pModel->m_pNodes->FindBox(Cs("S"));
    ASSERT_TRUE(P && S);
    P->SetGeometry(100, 100, 100, 20);
    S->SetGeometry(400, 300, 100, 20);
    CNestedLinkB link(m_item, Cs("rel"), Cs("P"), Cs("S"), pModel->m_pNodes, nullptr);
    link.m_strEnd = kEndMarkerB;
    ASSERT_NE(link.m_route[0].x, kNotSet);
    CViewFonts fonts;
    const CRect label = link.LabelRect(&fonts);
    const CPoint tip = link.m_route[3];
    const CPoint mid((link.m_route[1].x + link.m_route[2].x) / 2, (link.m_route[1].y + link.m_route[2].y) / 2);
    struct Case {
        const char* what;
        CRect clip;
        BOOL meets;
    } cases[] = {
        {"around the middle of the curve", CRect(mid.x - 5, mid.y - 5, mid.x + 5, mid.y + 5), TRUE},
        {"on the label", CRect(label.CenterPoint(), CSize(4, 4)), TRUE},
        {"just past the arrowhead's tip", CRect(tip.x + 10, tip.y + 10, tip.x + 20, tip.y + 20), TRUE},
        {"far beyond everything", CRect(2000, 2000, 2100, 2100), FALSE},
        {"far above everything", CRect(0, -900, 3000, -800), FALSE},
    };
    EXPECT_TRUE(link.MeetsClip(nullptr, &fonts)) << "no rectangle: everything is painted";
    for (const Case& c : cases) {
        EXPECT_EQ(link.MeetsClip(&c.clip, &fonts), c.meets) << c.what;
        // what the user sees: a link that meets the rectangle leaves ink in it, one that does not
        // would leave none
        platform::test::CRecordingDC full(QSize(2200, 2200));
        CPen black(PS_SOLID, 1, RGB(0, 0, 0));
        CBrush yellow;
        yellow.CreateSolidBrush(RGB(255, 255, 0));
        link.DrawLink(&full, &fonts, &black, &black, &yellow, nullptr, FALSE);
        bool inked = false;
        const QImage image = full.Image();
        const CRect inside = c.clip & CRect(0, 0, 2200, 2200);
        for (int y = inside.top; y < inside.bottom && !inked; ++y)
            for (int x = inside.left; x < inside.right && !inked; ++x)
                inked = image.pixel(x, y) != qRgb(255, 255, 255);
        if (inked)
            EXPECT_TRUE(c.meets) << c.what << ": ink in a rectangle the link was said to miss";
    }
}

TEST_F(NestedBoxTest, LabelsShortenWithTheMarkAndNeverBelowIt)
{
    struct Case {
        int width;
        const char* name;
        const char* label;
    } cases[] = {
        {80, "short", "short"},                    // (80 - 10) / 7 = 10 characters: the whole name
        {80, "averyverylongname", "averyvery..."}, // 10 - 1 characters and the mark
        {12, "name", "..."},                       // room for no character: the mark alone
        {5, "name", "..."},                        // narrower than the margin
    };
    for (const Case& c : cases)
        EXPECT_EQ(CNestedBox::LabelFor(Cs(c.name), c.width, 7.0), Cs(c.label)) << c.width << " " << c.name;
}

TEST_F(NestedBoxTest, DraggingANestedBoxMovesItsContainerAndWhatItHolds)
{
    CNestedBoxDiagram* pModel = OpenSmallNested();
    ASSERT_NE(pModel, nullptr);
    CNestedBox* P = pModel->m_pNodes->FindBox(Cs("P"));
    CNestedBox* Q = pModel->m_pNodes->FindBox(Cs("Q"));
    CNestedBox* R = pModel->m_pNodes->FindBox(Cs("R"));
    ASSERT_TRUE(P && Q && R);
    const CPoint p0(P->m_nX, P->m_nY), q0(Q->m_nX, Q->m_nY), r0(R->m_nX, R->m_nY);
    platform::test::CRecordingDC dc;
    CViewFonts fonts;
    // the drag feedback shows two outlines (the box and its container), drawn and erased
    pModel->DrawDragFeedback(R, &dc, &fonts, CPoint(420, 350));
    ASSERT_NE(R->m_pContainerRect, nullptr);
    EXPECT_EQ(*R->m_pContainerRect, CRect(p0, CSize(P->m_nWidth, P->m_nHeight)));
    pModel->DrawDragFeedback(R, &dc, &fonts, CPoint(420, 350));
    pModel->DrawDragFeedback(R, &dc, &fonts, CPoint(470, 380));
    pModel->DropShape(R, &dc, &fonts, CPoint(470, 380));
    EXPECT_EQ(R->m_pDragRect, nullptr);
    EXPECT_EQ(R->m_pContainerRect, nullptr);
    const CSize d(50, 30);
    EXPECT_EQ(CPoint(P->m_nX, P->m_nY), p0 + d);
    EXPECT_EQ(CPoint(Q->m_nX, Q->m_nY), q0 + d);
    EXPECT_EQ(CPoint(R->m_nX, R->m_nY), r0 + d);
}

TEST_F(NestedBoxTest, RemovingASelectedMarkedBoxLeavesNoStaleReference)
{
    CNestedBoxDiagram* pModel = OpenSmallNested();
    ASSERT_NE(pModel, nullptr);
    CNestedBox* S = pModel->m_pNodes->FindBox(Cs("S"));
    CNestedBox* P = pModel->m_pNodes->FindBox(Cs("P"));
    ASSERT_TRUE(S && P);
    pModel->AddLink(Cs("rel"), Cs("P"), Cs("S"));
    CNestedLink* pLink = pModel->m_pLinks->FindLinkByEnds(Cs("rel"), Cs("P"), Cs("S"));
    ASSERT_NE(pLink, nullptr) << "a new link between two boxes";
    EXPECT_TRUE(pLink->IsKindOf(RUNTIME_CLASS(CNestedLinkB)));
    ASSERT_NE(pModel->SelectShape(S), nullptr);
    EXPECT_EQ(pModel->SelectShape(pLink), nullptr);
    S->AddMark();
    S->m_bPicked = TRUE;
    pModel->RemoveShape(S);
    EXPECT_EQ(pModel->m_pSelected, nullptr);
    EXPECT_FALSE(pModel->m_bSelected);
    EXPECT_EQ(S->m_nMarks, 0);
    EXPECT_EQ(pModel->GetSelectedNode(), nullptr);
    // the box stays, hidden, while the link that ended at it is gone from the drawing
    EXPECT_EQ(pModel->m_pNodes->FindBox(Cs("S")), S);
    EXPECT_TRUE(S->m_bRemoved);
    EXPECT_TRUE(pLink->m_bRemoved);
    EXPECT_EQ(pModel->HitTest(CPoint(60, 430)), nullptr);
    platform::test::CRecordingDC dc;
    CViewFonts fonts;
    EXPECT_NO_THROW(pModel->Draw(&dc, &fonts));
    // a save writes no record for the removed box
    pModel->SaveLayout();
    CString name = Cs("S");
    int x = kNotSet, y = kNotSet;
    EXPECT_FALSE(StoreDictionary(m_item).GetStoredPosition(LayoutKey(), name, x, y));
}

TEST_F(NestedBoxTest, DissolvingABoxRewiresItsLinksToTheBoxesItHeld)
{
    CNestedBoxDiagram* pModel = OpenSmallNested();
    ASSERT_NE(pModel, nullptr);
    // P holds Q; a link L from P to S
    pModel->AddLink(Cs("L"), Cs("P"), Cs("S"));
    ASSERT_NE(pModel->m_pLinks->FindLinkByEnds(Cs("L"), Cs("P"), Cs("S")), nullptr);
    // a table in which P also holds a name without a box: it is skipped, nothing stored for it
    TableNesting table;
    table.pairs = {{"Q", "P"}, {"R", "Q"}, {"ghost", "P"}};
    table.tops = {"P", "S"};
    NestingScope scope(&table);
    CNestedBox* P = pModel->m_pNodes->FindBox(Cs("P"));
    ASSERT_TRUE(pModel->RemoveRelatedNodes3(P));
    EXPECT_TRUE(P->m_bRemoved);
    CNestedLink* pOld = pModel->m_pLinks->FindLinkByEnds(Cs("L"), Cs("P"), Cs("S"));
    ASSERT_NE(pOld, nullptr);
    EXPECT_TRUE(pOld->m_bRemoved);
    CNestedLink* pNew = pModel->m_pLinks->FindLinkByEnds(Cs("L"), Cs("Q"), Cs("S"));
    ASSERT_NE(pNew, nullptr);
    EXPECT_FALSE(pNew->m_bRemoved);
    EXPECT_EQ(pModel->m_pLinks->FindLinkByEnds(Cs("L"), Cs("ghost"), Cs("S")), nullptr);
    // the store agrees with the drawing
    StoreDictionary dict(m_item);
    CString n, f, t;
    std::vector<std::string> stored;
    while (dict.FindDiagramByPartsC(n, f, t))
        stored.push_back(n.ToUtf8() + ":" + f.ToUtf8() + ">" + t.ToUtf8());
    EXPECT_NE(std::find(stored.begin(), stored.end(), "L:Q>S"), stored.end());
    EXPECT_EQ(std::find(stored.begin(), stored.end(), "L:P>S"), stored.end());
    EXPECT_EQ(std::find(stored.begin(), stored.end(), "L:ghost>S"), stored.end());
}

TEST_F(NestedBoxTest, ItemOfKindFiveReopensThroughTheMainFrameAndTakesADrag)
{
    // the nesting and a placed layout saved in kind 5
    CNestedBoxDiagram* pModel = OpenSmallNested();
    ASSERT_NE(pModel, nullptr);
    pModel->AddLink(Cs("rel"), Cs("P"), Cs("S"));
    CNestedLink* pLink = pModel->m_pLinks->FindLinkByEnds(Cs("rel"), Cs("P"), Cs("S"));
    ASSERT_NE(pLink, nullptr);
    pLink->m_route[1] = CPoint(333, 222);
    const CPoint route1 = pLink->m_route[1];
    ASSERT_TRUE(Primary()->SaveToPath(Primary()->GetPathName()));
    Primary()->SetModifiedFlag(FALSE);
    ClosePrimary();
    ASSERT_EQ(Primary(), nullptr);

    // the application opens the store: its item is shown in its stored kind, boxes where saved
    App().OpenStoreByName(Cs(m_path.c_str()));
    CStoreDoc* pDoc = Primary();
    ASSERT_NE(pDoc, nullptr);
    EXPECT_EQ(pDoc->GetKind(), 5);
    pModel = Model();
    ASSERT_NE(pModel, nullptr);
    for (const auto& box : m_boxes->Boxes())
        EXPECT_EQ(box.text.Find(u"cannot show yet"), -1) << box.text.ToUtf8();
    CNestedBox* P = pModel->m_pNodes->FindBox(Cs("P"));
    CNestedBox* R = pModel->m_pNodes->FindBox(Cs("R"));
    ASSERT_TRUE(P && R);
    EXPECT_EQ(CPoint(P->m_nX, P->m_nY), CPoint(400, 300));
    pLink = pModel->m_pLinks->FindLinkByEnds(Cs("rel"), Cs("P"), Cs("S"));
    ASSERT_NE(pLink, nullptr);
    EXPECT_EQ(pLink->m_route[1], route1) << "the stored route";

    // the user drags R (nested two deep) by its title line: the container moves with it
    CStoreView* pView = pDoc->GetStoreView();
    ASSERT_NE(pView, nullptr);
    // (near the top left, well inside the view's client area)
    P->MoveTo(CPoint(200, 40));
    pLink->ComputeRoute();
    pView->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    platform::test::PumpUntilIdle();
    const int zoom = pView->m_nZoom;
    auto device = [zoom](CPoint logical) { return CPoint(logical.x * zoom / 100, logical.y * zoom / 100); };
    const CPoint grab(R->m_nX + 30, R->m_nY + 8);
    const CPoint p0(P->m_nX, P->m_nY);
    const CPoint s0(pLink->m_route[0]);
    platform::test::Drag(pView->GetSafeHwnd(), device(grab), device(grab + CSize(80, 40)));
    platform::test::PumpUntilIdle();
    const CSize moved = CPoint(P->m_nX, P->m_nY) - p0;
    EXPECT_GT(moved.cx, 0);
    EXPECT_GT(moved.cy, 0);
    EXPECT_EQ(CPoint(R->m_nX, R->m_nY), CPoint(p0.x + 2 * g_nNestInset, p0.y + 2 * g_nLineHeight) + moved);
    EXPECT_EQ(pLink->m_route[0], s0 + moved) << "the link leaves P where P went";
    EXPECT_TRUE(R->m_bPicked) << "the press picked the box under the pointer";
    const CPoint p1(P->m_nX, P->m_nY);

    // saved, closed and opened again: P is where the drag left it
    ASSERT_TRUE(pDoc->SaveToPath(pDoc->GetPathName()));
    pDoc->SetModifiedFlag(FALSE);
    ClosePrimary();
    App().OpenStoreByName(Cs(m_path.c_str()));
    pModel = Model();
    ASSERT_NE(pModel, nullptr);
    P = pModel->m_pNodes->FindBox(Cs("P"));
    ASSERT_NE(P, nullptr);
    EXPECT_EQ(CPoint(P->m_nX, P->m_nY), p1);
}

TEST_F(NestedBoxTest, RelayoutTakesStoredPositionsAndRoutesOrComputesThem)
{
    CNestedBoxDiagram* pModel = OpenSmallNested();
    ASSERT_NE(pModel, nullptr);
    pModel->AddLink(Cs("stored"), Cs("P"), Cs("S"));
    pModel->AddLink(Cs("fresh"), Cs("S"), Cs("P"));
    CNestedLink* pStored = pModel->m_pLinks->FindLinkByEnds(Cs("stored"), Cs("P"), Cs("S"));
    CNestedLink* pFresh = pModel->m_pLinks->FindLinkByEnds(Cs("fresh"), Cs("S"), Cs("P"));
    ASSERT_TRUE(pStored && pFresh);
    pStored->m_route[1] = CPoint(333, 222);
    pFresh->m_bRemoved = TRUE; // a removed link writes no route
    pModel->SaveLayout();
    pFresh->m_bRemoved = FALSE;
    CNestedBox* P = pModel->m_pNodes->FindBox(Cs("P"));
    CNestedBox* Q = pModel->m_pNodes->FindBox(Cs("Q"));
    P->MoveTo(CPoint(10, 10));
    EXPECT_EQ(CPoint(Q->m_nX, Q->m_nY), CPoint(10 + g_nNestInset, 10 + g_nLineHeight)) << "Q went with P";
    pStored->m_route[1] = CPoint(1, 1);
    pFresh->m_route[0] = CPoint(kNotSet, kNotSet);

    pModel->Relayout();
    EXPECT_EQ(m_boxes->Count(), 0u) << "every top-level box has a stored position";
    EXPECT_EQ(CPoint(P->m_nX, P->m_nY), CPoint(400, 300));
    EXPECT_EQ(CPoint(Q->m_nX, Q->m_nY), CPoint(400 + g_nNestInset, 300 + g_nLineHeight));
    EXPECT_EQ(pStored->m_route[1], CPoint(333, 222));
    // no route stored: computed from the boxes, never left at the not-set position
    EXPECT_NE(pFresh->m_route[0].x, kNotSet);
    EXPECT_EQ(pFresh->m_route[0].y, pFresh->m_pFrom->m_nY + g_nLineHeight / 2);

    // top-level boxes without a stored position: one message for all of them
    StoreDictionary(m_item).BeginLayout(LayoutKey());
    StoreDictionary(m_item).CommitLayout(nullptr);
    int nTop = 0;
    for (POSITION pos = pModel->m_pNodes->m_boxes.GetHeadPosition(); pos;)
        nTop += pModel->m_pNodes->m_boxes.GetNext(pos)->m_bTopLevel ? 1 : 0;
    ASSERT_GT(nTop, 1);
    m_boxes->Answer(QStringLiteral("no stored position"), IDOK);
    pModel->Relayout();
    ASSERT_EQ(m_boxes->Count(), 1u);
    const CString text = m_boxes->Boxes().back().text;
    EXPECT_EQ(text.Find(CString::FromUtf8((std::to_string(nTop) + " boxes").c_str())), 0) << text.ToUtf8();
    EXPECT_EQ(CPoint(P->m_nX, P->m_nY), CPoint(10, 10));
}

TEST_F(NestedBoxTest, UnknownKindCodesAndAnEmptyItemBuildNestedBoxes)
{
    CStoreDoc* pDoc = OpenPrimary(m_path, 9);
    ASSERT_NE(pDoc, nullptr);
    ASSERT_NE(Model(), nullptr) << "a code the program does not know is the nested boxes";
    // an item with no names: no boxes, extent (0, 0), the small-diagram flag set
    TableNesting empty;
    NestingScope scope(&empty);
    CNestedBoxDiagram model(pDoc->m_strObjectName);
    EXPECT_EQ(model.m_pNodes->m_boxes.GetCount(), 0);
    CSize extent;
    EXPECT_EQ(*model.ComputeExtent(&extent), CSize(0, 0));
    EXPECT_TRUE(model.m_pLinks->m_bSmallDiagram);
}

} // namespace

namespace {

using NestedDemoTest = StoreDocFixture;

// The demo store in kind 5: every name of its item is a box, the boxes it holds drawn inside it,
// and the first drawing shows every box with its label.
TEST_F(NestedDemoTest, TheDemoOpensAsNestedBoxesAndDrawsEveryBox)
{
    // the demo store is large: the application offers the tree first (kept: No)
    m_boxes->Answer(QStringLiteral("Show the hierarchy instead"), IDNO);
    CStoreDoc* pDoc = OpenDemo(5);
    ASSERT_NE(pDoc, nullptr);
    ASSERT_TRUE(pDoc->m_pContent && pDoc->m_pContent->IsKindOf(RUNTIME_CLASS(CNestedBoxDiagram)));
    auto* pModel = static_cast<CNestedBoxDiagram*>(pDoc->m_pContent);
    const int nBoxes = int(pModel->m_pNodes->m_boxes.GetCount());
    ASSERT_GT(nBoxes, 1);
    CSize extent;
    pModel->ComputeExtent(&extent);
    ASSERT_GT(extent.cx, 0);
    ASSERT_GT(extent.cy, 0);
    platform::test::CRecordingDC dc(QSize(extent.cx + 20, extent.cy + 20));
    CViewFonts fonts;
    pModel->Draw(&dc, &fonts);
    // the labels are shortened by the average character width of the device context's font
    TEXTMETRIC tm{};
    const double dCharWidth = dc.GetTextMetrics(&tm) && tm.tmAveCharWidth > 0 ? tm.tmAveCharWidth : 7;
    int nLabels = 0;
    for (POSITION pos = pModel->m_pNodes->m_boxes.GetHeadPosition(); pos;) {
        CNestedBox* pBox = pModel->m_pNodes->m_boxes.GetNext(pos);
        EXPECT_NE(pBox->m_nX, kNotSet) << pBox->m_strName.ToUtf8();
        const CString label = CNestedBox::LabelFor(pBox->m_strName, pBox->m_nWidth, dCharWidth);
        if (dc.FindFirst("ExtTextOut", [&](const auto& c) { return c.text == label; }))
            ++nLabels;
    }
    EXPECT_EQ(nLabels, nBoxes) << "every box shows its label";
    if (const char* dir = std::getenv("STOREDESK_SHOTS"); dir && *dir)
        dc.Image().save(QString::fromUtf8(dir) + QStringLiteral("/nested-demo-kind5.png"));
}

} // namespace
