// The member-box diagram over the demo store: the demo's default item opens in its own kind,
// boxes are measured, placed and drawn, routes are computed and follow their boxes, and every
// position and route dragged and saved comes back after the store is closed and opened again.
#include <platform/framework.h>
#include <platform/testkit.h>
#include <platform/gdi/Printing.h>

#include <diagrams/memberbox/MemberBoxDiagram.h>
#include <documents/StoreDoc.h>
#include <documents/StoreView.h>
#include <tests/fixtures/FixtureStores.h>
#include <tests/fixtures/StoreDocFixture.h>

#include <engine/dict/StoreDictionary.h>

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QPrinter>
#include <QTemporaryDir>

#include <filesystem>
#include <map>
#include <string>

namespace {

using platform::test::CRecordingDC;

CString Cs(const char* s)
{
    return CString::FromUtf8(s);
}

class MemberBoxTest : public StoreDocFixture {
protected:
    void SetUp() override
    {
        StoreDocFixture::SetUp();
        // the demo store is large: the application offers the tree first (kept: No)
        m_boxes->Answer(QStringLiteral("Show the hierarchy instead"), IDNO);
    }
    CMemberBoxDiagram* Model()
    {
        CStoreDoc* pDoc = Primary();
        if (!pDoc || !pDoc->m_pContent || !pDoc->m_pContent->IsKindOf(RUNTIME_CLASS(CMemberBoxDiagram)))
            return nullptr;
        return static_cast<CMemberBoxDiagram*>(pDoc->m_pContent);
    }
    // A private copy of the demo store (the test writes to it).
    std::string ScratchCopy()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        const std::string path = m_dir->filePath(QStringLiteral("demo.store")).toStdString();
        std::filesystem::copy_file(FixtureStores::Get().Demo(), path);
        return path;
    }
    std::map<std::string, CPoint> Positions(CMemberBoxDiagram* pModel)
    {
        std::map<std::string, CPoint> out;
        for (POSITION pos = pModel->m_pBoxes->m_list.GetHeadPosition(); pos;) {
            CMemberBox* pBox = pModel->m_pBoxes->m_list.GetNext(pos);
            out[pBox->m_strName.ToUtf8()] = pBox->m_ptPos;
        }
        return out;
    }
    CRoutedLink* FirstRouted(CMemberBoxDiagram* pModel)
    {
        for (POSITION pos = pModel->m_pLinks->m_list.GetHeadPosition(); pos;)
            if (auto* p = dynamic_cast<CRoutedLink*>(pModel->m_pLinks->m_list.GetNext(pos)))
                if (p->m_pFrom != p->m_pTo)
                    return p;
        return nullptr;
    }
    std::unique_ptr<QTemporaryDir> m_dir;
};

// A box of the demo model with its geometry set by the test.
CMemberBox* PlacedBox(CMemberBoxDiagram* pModel, const char* name, CPoint at, CSize size)
{
    CMemberBox* pBox = pModel->m_pBoxes->FindByName(Cs(name));
    if (pBox) {
        pBox->m_ptPos = at;
        pBox->m_size = size;
    }
    return pBox;
}

TEST_F(MemberBoxTest, TheDemoOpensInItsStoredKindWithItsStoredPositions)
{
    // the store document builds the stored kind, after the large-store question
    CStoreDoc* pDoc = OpenDemo(kNotSet);
    ASSERT_NE(pDoc, nullptr);
    EXPECT_EQ(pDoc->GetKind(), 3);
    for (const auto& box : m_boxes->Boxes())
        EXPECT_EQ(box.text.Find(u"cannot show yet"), -1) << box.text.ToUtf8();
    CMemberBoxDiagram* pModel = Model();
    ASSERT_NE(pModel, nullptr);
    EXPECT_EQ(pModel->m_nKind, 3);
    EXPECT_EQ(pModel->m_pBoxes->m_list.GetCount(), 16);
    EXPECT_FALSE(pModel->m_pBoxes->m_bLayoutPending) << "every demo box has a stored position";
    CMemberBox* pPerson = pModel->m_pBoxes->FindByName(Cs("Person"));
    ASSERT_NE(pPerson, nullptr);
    EXPECT_EQ(pPerson->m_ptPos, CPoint(40, 40));
    EXPECT_GT(pPerson->m_members.GetCount(), 0);
    EXPECT_EQ(pPerson->m_members.GetCount(), pPerson->m_types.GetCount());
    EXPECT_GT(pModel->m_pLinks->m_list.GetCount(), 0);
    EXPECT_EQ(m_boxes->Count(), 1u) << "the large-store question only";
    // before the first paint nothing is measured: the extent is (0, 0)
    CMemberBoxDiagram fresh(pModel->m_strName, 3);
    CSize extent;
    EXPECT_EQ(*fresh.ComputeExtent(&extent), CSize(0, 0));
}

TEST_F(MemberBoxTest, BoxGeometryRowsAndHitEdges)
{
    ASSERT_NE(OpenDemo(3), nullptr);
    CMemberBoxDiagram* pModel = Model();
    ASSERT_NE(pModel, nullptr);
    EXPECT_EQ(memberbox::BoxHeight(3), 106);
    EXPECT_EQ(memberbox::BoxHeight(0), 46);

    CMemberBox* pBox = PlacedBox(pModel, "Person", CPoint(10, 100), CSize(120, 80));
    ASSERT_NE(pBox, nullptr);
    ASSERT_GE(pBox->m_members.GetCount(), 2);
    const CString second = pBox->m_members.GetAt(pBox->m_members.FindIndex(1));
    int bottom = 0, top = 0;
    EXPECT_EQ(pBox->GetMemberRowY(second, &bottom, &top), 155);
    EXPECT_EQ(bottom, 164);
    EXPECT_EQ(top, 146);
    EXPECT_EQ(pBox->GetMemberRowY(Cs("no such member"), &bottom, &top), 109);
    EXPECT_EQ(bottom, 118);
    EXPECT_EQ(top, 100);

    struct Case {
        POINT pt;
        BOOL hit;
    } cases[] = {{{10, 100}, TRUE}, {{129, 179}, TRUE}, {{130, 150}, FALSE}, {{50, 180}, FALSE}, {{9, 150}, FALSE}};
    for (const Case& c : cases)
        EXPECT_EQ(pBox->HitTest(c.pt), c.hit) << c.pt.x << "," << c.pt.y;
    pBox->m_bRemoved = TRUE;
    EXPECT_FALSE(pBox->HitTest(POINT{20, 120}));
    CRecordingDC dc;
    EXPECT_TRUE(pBox->Draw(&dc, nullptr, nullptr, nullptr, nullptr));
    EXPECT_TRUE(dc.Calls().empty()) << "a removed box draws nothing";
}

TEST_F(MemberBoxTest, FirstPaintMeasuresThenDrawsEveryBoxAndLink)
{
    ASSERT_NE(OpenDemo(3), nullptr);
    CMemberBoxDiagram* pModel = Model();
    ASSERT_NE(pModel, nullptr);
    CRecordingDC dc(QSize(3000, 3000)); // the whole demo layout, nothing culled
    CViewFonts fonts;
    pModel->Draw(&dc, &fonts);
    // every box measured: height from its members, width at least name + 20
    for (POSITION pos = pModel->m_pBoxes->m_list.GetHeadPosition(); pos;) {
        CMemberBox* pBox = pModel->m_pBoxes->m_list.GetNext(pos);
        EXPECT_EQ(pBox->m_size.cy, memberbox::BoxHeight(int(pBox->m_members.GetCount()))) << pBox->m_strName.ToUtf8();
        EXPECT_GE(pBox->m_size.cx, dc.GetTextExtent(pBox->m_strName).cx + 20) << pBox->m_strName.ToUtf8();
        EXPECT_NE(pBox->m_ptPos.x, kNotSet);
    }
    // the boxes are drawn as rectangles, each name once, and the links as curves
    EXPECT_EQ(dc.Count("Rectangle"), 16);
    const auto* person = dc.FindFirst("ExtTextOut", [](const auto& c) { return c.text == CString(u"Person"); });
    ASSERT_NE(person, nullptr);
    EXPECT_GE(dc.Count("PolyBezier") + dc.Count("LineTo"), 1);
    CSize extent;
    pModel->ComputeExtent(&extent);
    EXPECT_GT(extent.cx, 40);
    EXPECT_GT(extent.cy, 40);
    // a second paint draws again without measuring
    dc.Clear();
    pModel->Draw(&dc, &fonts);
    EXPECT_EQ(dc.Count("Rectangle"), 16);
    if (const char* dir = std::getenv("STOREDESK_SHOTS"); dir && *dir)
        dc.Image().save(QString::fromUtf8(dir) + QStringLiteral("/memberbox-demo-kind3.png"));
}

// A paint of part of the drawing (the update rectangle of a scroll or a drag) shows there exactly
// what a full paint shows, and links that lie wholly outside it are not drawn at all.
TEST_F(MemberBoxTest, APartialPaintShowsWhatAFullPaintShowsAndSkipsLinksOutsideIt)
{
    ASSERT_NE(OpenDemo(3), nullptr);
    ASSERT_NE(Model(), nullptr);
    const CString item = Model()->m_strName;
    for (int nKind : {3, 4}) {
        CMemberBoxDiagram model(item, nKind);
        CViewFonts fonts;
        {
            CRecordingDC first(QSize(3000, 3000)); // measures and routes
            model.Draw(&first, &fonts);
        }
        CRoutedLink* pLink = FirstRouted(&model);
        ASSERT_NE(pLink, nullptr);
        // the update rectangle: around the middle of one link's route
        const CPoint mid((pLink->m_route[1].x + pLink->m_route[2].x) / 2,
                         (pLink->m_route[1].y + pLink->m_route[2].y) / 2);
        const CRect clip(mid.x - 60, mid.y - 40, mid.x + 60, mid.y + 40);
        CRecordingDC full(QSize(3000, 3000));
        model.Draw(&full, &fonts);
        CRecordingDC part(QSize(3000, 3000));
        part.IntersectClipRect(&clip);
        model.Draw(&part, &fonts);
        const QImage a = full.Image(), b = part.Image();
        int nDiffering = 0, nInked = 0;
        for (int y = clip.top; y < clip.bottom; ++y)
            for (int x = clip.left; x < clip.right; ++x) {
                nDiffering += a.pixel(x, y) != b.pixel(x, y);
                nInked += b.pixel(x, y) != qRgb(255, 255, 255);
            }
        EXPECT_EQ(nDiffering, 0) << "kind " << nKind;
        EXPECT_GT(nInked, 0) << "kind " << nKind << ": the link through the rectangle is drawn";
        // a paint of empty space beyond the drawing draws no curve, line, picture or figure
        CSize extent;
        model.ComputeExtent(&extent);
        ASSERT_LT(extent.cx + 100, 3000);
        CRecordingDC empty(QSize(3000, 3000));
        empty.IntersectClipRect(extent.cx + 100, 0, 3000, 3000);
        model.Draw(&empty, &fonts);
        for (const char* op : {"PolyBezier", "LineTo", "BitBlt", "Ellipse", "Rectangle"})
            EXPECT_EQ(empty.Count(op), 0) << "kind " << nKind << ": " << op;
        EXPECT_GT(full.Count("LineTo") + full.Count("PolyBezier"), 0);
    }
}

// Filter 3 hides the two-way links and filter 4 the one-way links: neither drawn nor hit at their
// end figures; the other class stays as it was.
TEST_F(MemberBoxTest, LinkFiltersThreeAndFourHideOneClassOfRoutedLinksEach)
{
    ASSERT_NE(OpenDemo(3), nullptr);
    CMemberBoxDiagram* pModel = Model();
    ASSERT_NE(pModel, nullptr);
    CViewFonts fonts;
    {
        CRecordingDC first(QSize(3000, 3000));
        pModel->Draw(&first, &fonts);
    }
    std::vector<CRoutedLink*> links;
    int nTwoWay = 0;
    for (POSITION pos = pModel->m_pLinks->m_list.GetHeadPosition(); pos;)
        if (auto* p = dynamic_cast<CRoutedLink*>(pModel->m_pLinks->m_list.GetNext(pos)); p && p->HasRoute()) {
            links.push_back(p);
            nTwoWay += p->m_bTwoWay ? 1 : 0;
        }
    ASSERT_GT(nTwoWay, 0);
    ASSERT_GT(int(links.size()) - nTwoWay, 0);
    struct Case {
        int nFilter;       // 0: none
        BOOL bHidesTwoWay; // the two-way links are hidden
        BOOL bHidesOneWay; // the one-way links are hidden
    };
    std::vector<int> curves; // the curve drawing calls of each case
    for (const Case& c : {Case{0, FALSE, FALSE}, Case{3, TRUE, FALSE}, Case{4, FALSE, TRUE}}) {
        pModel->m_bHideLinks3 = c.nFilter == 3;
        pModel->m_bHideLinks4 = c.nFilter == 4;
        CRecordingDC dc(QSize(3000, 3000));
        pModel->Draw(&dc, &fonts);
        for (CRoutedLink* p : links) {
            const BOOL bHidden = p->m_bTwoWay ? c.bHidesTwoWay : c.bHidesOneWay;
            EXPECT_EQ(p->HitTest(p->m_route[0]), !bHidden) << "filter " << c.nFilter << ", " << p->m_strName.ToUtf8();
            if (bHidden)
                EXPECT_NE(pModel->HitTest(p->m_route[0]), p) << "filter " << c.nFilter;
        }
        curves.push_back(dc.Count("LineTo") + dc.Count("PolyBezier"));
    }
    // each filter takes the curves of its class out of the drawing
    EXPECT_LT(curves[1], curves[0]);
    EXPECT_LT(curves[2], curves[0]);
    pModel->m_bHideLinks3 = pModel->m_bHideLinks4 = FALSE;
}

TEST_F(MemberBoxTest, DefaultRoutesFollowTheXCasesAndTheirThirds)
{
    ASSERT_NE(OpenDemo(3), nullptr);
    CMemberBoxDiagram* pModel = Model();
    ASSERT_NE(pModel, nullptr);
    // a one-way link from Person to Company whose route is not stored: the default route
    CMemberBox* pFrom = PlacedBox(pModel, "Person", CPoint(10, 0), CSize(100, 106));
    CMemberBox* pTo = PlacedBox(pModel, "Company", CPoint(50, 300), CSize(100, 46));
    ASSERT_TRUE(pFrom && pTo);
    CRoutedLink link(pModel->m_strName, 3, Cs("no such link"), Cs("Person"), Cs("Company"), pModel->m_pBoxes, FALSE,
                     nullptr);
    struct Case {
        int toX, toCx, p0x, p3x;
    } cases[] = {{50, 100, 15, 55}, {300, 100, 105, 305}, {-200, 150, 15, -55}};
    for (const Case& c : cases) {
        pTo->m_ptPos.x = c.toX;
        pTo->m_size.cx = c.toCx;
        link.ComputeRoute();
        EXPECT_EQ(link.m_route[0].x, c.p0x) << c.toX;
        EXPECT_EQ(link.m_route[3].x, c.p3x) << c.toX;
        EXPECT_EQ(link.m_route[3].y, 309) << "a one-way link ends in the middle of the header row";
        const int dx = (link.m_route[3].x - link.m_route[0].x) / 3, dy = (link.m_route[3].y - link.m_route[0].y) / 3;
        EXPECT_EQ(link.m_route[1], CPoint(link.m_route[0].x + dx, link.m_route[0].y + dy));
        EXPECT_EQ(link.m_route[2], CPoint(link.m_route[0].x + 2 * dx, link.m_route[0].y + 2 * dy));
    }
    // the box moves by (30, 9): p0 by (30, 9), p1 by (15, 4), p2 by (10, 3)
    const CPoint before[4] = {link.m_route[0], link.m_route[1], link.m_route[2], link.m_route[3]};
    const CSize delta(30, 9);
    link.MoveWithBox(pFrom, &delta);
    EXPECT_EQ(link.m_route[0], before[0] + CSize(30, 9));
    EXPECT_EQ(link.m_route[1], before[1] + CSize(15, 4));
    EXPECT_EQ(link.m_route[2], before[2] + CSize(10, 3));
    EXPECT_EQ(link.m_route[3], before[3]);
    // markers at 40 % toward the neighbour point, 14 to the left on a left-facing end
    link.m_route[0] = CPoint(100, 50);
    link.m_route[1] = CPoint(200, 100);
    link.m_route[3] = CPoint(300, 50);
    link.PlaceEndMarkers();
    EXPECT_EQ(link.m_ptFromMarker, CPoint(140, 70));
    link.m_route[3] = CPoint(0, 50);
    link.PlaceEndMarkers();
    EXPECT_EQ(link.m_ptFromMarker, CPoint(126, 70));
    // a link never routed saves nothing, and a reload without a stored route leaves it unset
    CRoutedLink fresh(pModel->m_strName, 3, Cs("no such link"), Cs("Person"), Cs("Company"), pModel->m_pBoxes, FALSE,
                      nullptr);
    fresh.SaveGeometry();
    fresh.ReloadRoute();
    for (const CPoint& p : fresh.m_route)
        EXPECT_EQ(p, CPoint(kNotSet, kNotSet));
    // a link whose box is missing cannot be made
    try {
        CRoutedLink broken(pModel->m_strName, 3, Cs("x"), Cs("Nobody"), Cs("Company"), pModel->m_pBoxes, FALSE,
                           nullptr);
        ADD_FAILURE() << "a link without its from-box was made";
    } catch (CDiagramException* e) {
        EXPECT_FALSE(e->GetExceptionMessage().IsEmpty());
        e->Delete();
    }
}

TEST_F(MemberBoxTest, BoxDragShowsAnOutlineThatASecondStepErases)
{
    ASSERT_NE(OpenDemo(3), nullptr);
    CMemberBoxDiagram* pModel = Model();
    ASSERT_NE(pModel, nullptr);
    CMemberBox* pBox = PlacedBox(pModel, "Person", CPoint(40, 40), CSize(100, 86));
    CRecordingDC dc(QSize(300, 300));
    const QImage blank = dc.Image().copy();
    const POINT at{60, 60};
    pModel->DrawDragFeedback(pBox, &dc, nullptr, at);
    EXPECT_NE(dc.Image(), blank) << "the outline is shown";
    pModel->DrawDragFeedback(pBox, &dc, nullptr, at);
    EXPECT_EQ(dc.Image(), blank) << "drawn again at the same point it is gone";
    for (const auto* call : dc.Find("Rectangle"))
        EXPECT_EQ(call->rop2, R2_NOTXORPEN);
    pModel->DrawDragFeedback(pBox, &dc, nullptr, POINT{90, 70});
    pModel->DropShape(pBox, &dc, nullptr, POINT{90, 70});
    EXPECT_EQ(pBox->m_ptPos, CPoint(70, 50));
    EXPECT_EQ(pBox->m_pDragRect, nullptr);
}

TEST_F(MemberBoxTest, DraggedPositionsAndRoutesComeBackAfterReopening)
{
    const std::string path = ScratchCopy();
    CStoreDoc* pDoc = OpenPrimary(path, kNotSet);
    ASSERT_NE(pDoc, nullptr);
    CMemberBoxDiagram* pModel = Model();
    ASSERT_NE(pModel, nullptr);
    CStoreView* pView = pDoc->GetStoreView();
    ASSERT_NE(pView, nullptr);
    pView->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    platform::test::PumpUntilIdle();
    CMemberBox* pPerson = pModel->m_pBoxes->FindByName(Cs("Person"));
    ASSERT_NE(pPerson, nullptr);
    ASSERT_GT(pPerson->m_size.cx, 0) << "the paint measured the boxes";
    const CPoint start = pPerson->m_ptPos;

    // the user drags Person by its header, 60 right and 30 down (logical units; the view is not
    // scrolled, at its stored zoom)
    const int zoom = pView->m_nZoom;
    auto device = [zoom](CPoint logical) { return CPoint(logical.x * zoom / 100, logical.y * zoom / 100); };
    const CPoint grab(start.x + pPerson->m_size.cx / 2, start.y + 8);
    platform::test::Drag(pView->GetSafeHwnd(), device(grab), device(grab + CSize(60, 32)));
    platform::test::PumpUntilIdle();
    // the drag runs from the press point (the first move comes a quarter of the way on, in the
    // test kit's four steps): the box follows the pointer the whole way to the release
    EXPECT_EQ(pPerson->m_ptPos, start + CSize(60, 32));
    CRoutedLink* pLink = FirstRouted(pModel);
    ASSERT_NE(pLink, nullptr);
    ASSERT_NE(pLink->m_route[0].x, kNotSet);
    pLink->m_route[1] = CPoint(333, 222); // a route point moved as a drag would
    const CString linkName = pLink->m_strName, from = pLink->FromName(), to = pLink->ToName();
    const CPoint route[4] = {pLink->m_route[0], pLink->m_route[1], pLink->m_route[2], pLink->m_route[3]};
    const auto positions = Positions(pModel);

    ASSERT_TRUE(pDoc->SaveToPath(pDoc->GetPathName()));
    pDoc->SetModifiedFlag(FALSE);
    ClosePrimary();
    ASSERT_EQ(Primary(), nullptr);

    ASSERT_NE(OpenPrimary(path, kNotSet), nullptr);
    pModel = Model();
    ASSERT_NE(pModel, nullptr);
    EXPECT_EQ(Positions(pModel), positions);
    CRoutedLink* pAgain = pModel->m_pLinks->FindRoutedLink(linkName, from, to);
    ASSERT_NE(pAgain, nullptr);
    pAgain->ComputeRoute();
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(pAgain->m_route[i], route[i]) << i;
    int nKind = 0;
    EXPECT_TRUE(StoreDictionary(pModel->m_strName).GetStoredKind(nKind));
    EXPECT_EQ(nKind, 3);
    ClosePrimary();
}

TEST_F(MemberBoxTest, RemovedBoxesAndLinksLeaveNoRecords)
{
    ASSERT_NE(OpenDemo(3), nullptr);
    CMemberBoxDiagram* pModel = Model();
    ASSERT_NE(pModel, nullptr);
    CRecordingDC dc;
    CViewFonts fonts;
    pModel->Draw(&dc, &fonts);
    CRoutedLink* pLink = FirstRouted(pModel);
    ASSERT_NE(pLink, nullptr);
    const CString name = pLink->m_strName, from = pLink->FromName(), to = pLink->ToName();
    CMemberBox* pFrom = pLink->m_pFrom;
    pModel->RemoveShape(pFrom);
    EXPECT_TRUE(pFrom->m_bRemoved);
    EXPECT_TRUE(pLink->m_bRemoved);
    EXPECT_EQ(pModel->HitTest(pFrom->m_ptPos + CSize(2, 2)), nullptr);
    // the stored route is written by nothing: a saved layout changes no record of the link
    int v[8];
    for (int& x : v)
        x = kNotSet;
    StoreDictionary(pModel->m_strName)
        .ExchangeRoute(g_strKindKeys[3], name, from, to, v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]);
    pLink->m_route[1] = CPoint(987, 654);
    pModel->SaveLayout();
    int w[8];
    for (int& x : w)
        x = kNotSet;
    StoreDictionary(pModel->m_strName)
        .ExchangeRoute(g_strKindKeys[3], name, from, to, w[0], w[1], w[2], w[3], w[4], w[5], w[6], w[7]);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(w[i], v[i]) << i;
}

TEST_F(MemberBoxTest, BoxesWithoutPositionsArePlacedBelowTheirUpperBoxOrInARowOfTheirOwn)
{
    ASSERT_NE(OpenDemo(3), nullptr);
    // an item of its own: Employee below Person, Logo below Photo below Employee (a chain whose
    // upper boxes are placed in the same drawing), Company with no upper box; none placed
    const CString item = Cs("Unplaced boxes");
    {
        StoreDictionary dict(item);
        for (const char* name : {"Logo", "Photo", "Employee", "Person", "Company"})
            dict.StoreNode(Cs(name));
        dict.SetDiagramByPair(Cs("Employee"), Cs("Person"));
        dict.SetDiagramByPair(Cs("Photo"), Cs("Employee"));
        dict.SetDiagramByPair(Cs("Logo"), Cs("Photo"));
    }
    CMemberBoxDiagram model(item, 3);
    ASSERT_EQ(model.m_pBoxes->m_list.GetCount(), 5);
    CRecordingDC dc;
    CViewFonts fonts;
    model.Draw(&dc, &fonts);
    auto box = [&](const char* name) { return model.m_pBoxes->FindByName(Cs(name)); };
    for (const char* name : {"Logo", "Photo", "Employee", "Person", "Company"}) {
        ASSERT_NE(box(name), nullptr) << name;
        EXPECT_NE(box(name)->m_ptPos.x, kNotSet) << name << " stays unplaced";
    }
    auto below = [&](const char* lower, const char* upper) {
        const CMemberBox* u = box(upper);
        EXPECT_EQ(box(lower)->m_ptPos, CPoint(u->m_ptPos.x, u->m_ptPos.y + u->m_size.cy + 100)) << lower;
    };
    below("Employee", "Person");
    below("Photo", "Employee");
    below("Logo", "Photo");
    EXPECT_EQ(box("Person")->m_ptPos.y, box("Company")->m_ptPos.y) << "the top-level boxes share a row";

    // a reload without stored positions: one message for all of them, naming the first
    m_boxes->Answer(QStringLiteral("no stored position"), IDOK);
    const size_t before = m_boxes->Count();
    model.Relayout();
    ASSERT_EQ(m_boxes->Count(), before + 1);
    EXPECT_NE(m_boxes->Boxes().back().text.Find(u"5"), -1) << m_boxes->Boxes().back().text.ToUtf8();
    EXPECT_NE(m_boxes->Boxes().back().text.Find(u"Logo"), -1) << m_boxes->Boxes().back().text.ToUtf8();
    EXPECT_EQ(box("Company")->m_ptPos, CPoint(10, 10));
}

TEST_F(MemberBoxTest, PrintingTheDiagramWritesAPdfAndNothingToTheStore)
{
    CStoreDoc* pDoc = OpenDemo(kNotSet);
    ASSERT_NE(pDoc, nullptr);
    CMemberBoxDiagram* pModel = Model();
    ASSERT_NE(pModel, nullptr);
    CStoreView* pView = pDoc->GetStoreView();
    ASSERT_NE(pView, nullptr);
    platform::test::PumpUntilIdle();
    // a box measured again at the printer's fonts keeps its size in the box only
    pModel->m_pBoxes->FindByName(Cs("Person"))->m_size.cx = 0;
    const CString key = g_strKindKeys[3];
    CString person = Cs("Person");
    int x = kNotSet, y = kNotSet;
    ASSERT_TRUE(StoreDictionary(pModel->m_strName).GetStoredPosition(key, person, x, y));

    QTemporaryDir dir;
    const char* shots = std::getenv("STOREDESK_SHOTS");
    const QString pdf =
        (shots && *shots ? QString::fromUtf8(shots) : dir.path()) + QStringLiteral("/memberbox-demo.pdf");
    QFile::remove(pdf);
    platform::SetPrinterFactory([pdf]() {
        auto p = std::make_unique<QPrinter>(QPrinter::ScreenResolution);
        p->setOutputFormat(QPrinter::PdfFormat);
        p->setOutputFileName(pdf);
        return p;
    });
    platform::SetPrintDialogHook([](CPrintInfo*) { return TRUE; });
    pView->SendMessage(WM_COMMAND, ID_FILE_PRINT);
    platform::test::PumpUntilIdle();
    platform::SetPrinterFactory(nullptr);
    platform::SetPrintDialogHook(nullptr);
    ASSERT_TRUE(QFile::exists(pdf));
    EXPECT_GT(QFile(pdf).size(), 2000);
    EXPECT_FALSE(pDoc->IsModified());
    int x2 = kNotSet, y2 = kNotSet;
    ASSERT_TRUE(StoreDictionary(pModel->m_strName).GetStoredPosition(key, person, x2, y2));
    EXPECT_EQ(CPoint(x2, y2), CPoint(x, y));
}

} // namespace
