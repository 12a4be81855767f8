// Link groups of the member-box diagram: the bus below a hub box and its branches to the boxes
// below it (geometry, clamps, following boxes, drags with exclusive-or feedback, filters,
// removal, the layout round trip), the link collection's picks and dissolving, and kind 4's
// end pictures.
#include <platform/framework.h>
#include <platform/testkit.h>

#include <diagrams/memberbox/MemberBoxDiagram.h>
#include <documents/StoreDoc.h>
#include <documents/StoreView.h>
#include <tests/fixtures/FixtureStores.h>
#include <tests/fixtures/StoreDocFixture.h>

#include <engine/dict/StoreDictionary.h>
#include <res/IdsMemberBox.h>

#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>

#include <filesystem>
#include <string>

namespace {

using platform::test::CRecordingDC;

CString Cs(const char* s)
{
    return CString::FromUtf8(s);
}

class LinkGroupTest : public StoreDocFixture {
protected:
    void SetUp() override
    {
        StoreDocFixture::SetUp();
        m_boxes->Answer(QStringLiteral("Show the hierarchy instead"), IDNO);
    }
    void TearDown() override
    {
        m_pModel.reset();
        StoreDocFixture::TearDown();
    }
    CMemberBoxDiagram* DocModel()
    {
        CStoreDoc* pDoc = Primary();
        if (!pDoc || !pDoc->m_pContent || !pDoc->m_pContent->IsKindOf(RUNTIME_CLASS(CMemberBoxDiagram)))
            return nullptr;
        return static_cast<CMemberBoxDiagram*>(pDoc->m_pContent);
    }
    // An item of its own: Employee and Company below Person, Photo alone; the boxes at the
    // places the cases need (Person at (100, 50), 120 x 86; Employee at (40, 300), 100 wide;
    // Company right under the bus end, its top at 180).
    CMemberBoxDiagram* GroupModel(int nKind = 3)
    {
        const CString item = Cs("Groups");
        {
            StoreDictionary dict(item);
            for (const char* name : {"Person", "Employee", "Company", "Photo"})
                dict.StoreNode(Cs(name));
            dict.SetDiagramByPair(Cs("Employee"), Cs("Person"));
            dict.SetDiagramByPair(Cs("Company"), Cs("Person"));
        }
        m_pModel = std::make_unique<CMemberBoxDiagram>(item, nKind);
        Place("Person", CPoint(100, 50), CSize(120, 86));
        Place("Employee", CPoint(40, 300), CSize(100, 86));
        Place("Company", CPoint(110, 180), CSize(100, 86));
        Place("Photo", CPoint(400, 50), CSize(100, 86));
        return m_pModel.get();
    }
    CMemberBox* Place(const char* name, CPoint at, CSize size)
    {
        CMemberBox* pBox = m_pModel->m_pBoxes->FindByName(Cs(name));
        if (pBox) {
            pBox->m_ptPos = at;
            pBox->m_size = size;
        }
        return pBox;
    }
    CGroupLink* Branch(CLinkGroup* pGroup, const char* lower)
    {
        for (POSITION pos = pGroup->m_groupLinks.GetHeadPosition(); pos;) {
            CGroupLink* p = pGroup->m_groupLinks.GetNext(pos);
            if (p->m_strName == Cs(lower))
                return p;
        }
        return nullptr;
    }
    std::string ScratchCopy()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        const std::string path = m_dir->filePath(QStringLiteral("demo.store")).toStdString();
        std::filesystem::copy_file(FixtureStores::Get().Demo(), path);
        return path;
    }
    std::unique_ptr<CMemberBoxDiagram> m_pModel;
    std::unique_ptr<QTemporaryDir> m_dir;
};

void ExpectRoute(const CMemberBoxLink* p, std::initializer_list<CPoint> points, const char* what)
{
    int i = 0;
    for (const CPoint& pt : points) {
        EXPECT_EQ(p->m_route[i], pt) << what << " point " << i;
        ++i;
    }
}

TEST_F(LinkGroupTest, TheBusBranchesToEveryLowerBoxWithItsClamps)
{
    ASSERT_NE(OpenDemo(3), nullptr);
    CMemberBoxDiagram* pModel = GroupModel();
    CLinkGroup* pGroup = pModel->m_pLinks->FindGroupOf(Cs("Person"));
    ASSERT_NE(pGroup, nullptr);
    EXPECT_EQ(pModel->m_pLinks->m_list.GetTail(), pGroup) << "the groups come after the routed links";
    EXPECT_EQ(pModel->m_pLinks->FindGroupOf(Cs("Photo")), nullptr) << "nothing lies below Photo";
    ASSERT_EQ(pGroup->m_groupLinks.GetCount(), 2);
    EXPECT_EQ(pGroup->m_pFrom, pModel->m_pBoxes->FindByName(Cs("Person")));

    pGroup->ComputeRoute();
    ExpectRoute(pGroup, {{160, 136}, {160, 142}, {160, 148}, {160, 154}}, "bus");
    EXPECT_EQ(pGroup->MarkerRect(), CRect(148, 154, 172, 171));
    CGroupLink* pEmployee = Branch(pGroup, "Employee");
    CGroupLink* pCompany = Branch(pGroup, "Company");
    ASSERT_NE(pEmployee, nullptr);
    ASSERT_NE(pCompany, nullptr);
    ExpectRoute(pEmployee, {{160, 171}, {137, 214}, {114, 257}, {90, 300}}, "branch to Employee");
    // right under the bus end the two limits cross: p2 lies above p1, as kept
    ExpectRoute(pCompany, {{160, 171}, {160, 205}, {160, 163}, {160, 180}}, "branch to Company");

    // the hub dropped 40 lower: the bus moves with it (p1 at least 17 below p0), every branch's
    // start by 40, its p1 by 20 and its p2 by 13, its end staying on its box
    pModel->m_pLinks->MoveLinksOf(pModel->m_pBoxes->FindByName(Cs("Person")), CSize(0, 40));
    ExpectRoute(pGroup, {{160, 176}, {160, 193}, {160, 188}, {160, 194}}, "bus after the drop");
    ExpectRoute(pEmployee, {{160, 211}, {137, 234}, {114, 270}, {90, 300}}, "branch after the drop");

    // a lower box moved: its branch's end follows, p2 by a half, p1 by a third, within limits
    pModel->m_pLinks->MoveLinksOf(pModel->m_pBoxes->FindByName(Cs("Employee")), CSize(30, 60));
    ExpectRoute(pEmployee, {{160, 211}, {147, 254}, {129, 300}, {120, 360}}, "branch after its box moved");
}

TEST_F(LinkGroupTest, HitsPicksAndFilters)
{
    ASSERT_NE(OpenDemo(3), nullptr);
    CMemberBoxDiagram* pModel = GroupModel();
    CRecordingDC dc(QSize(600, 500));
    CViewFonts fonts;
    pModel->m_pLinks->DrawAll(&dc, &fonts);
    CLinkGroup* pGroup = pModel->m_pLinks->FindGroupOf(Cs("Person"));
    ASSERT_NE(pGroup, nullptr);
    ASSERT_TRUE(pGroup->m_bRouteReady) << "routed at its first drawing";
    // the marker is drawn white-transparent at the bus end
    bool bMarker = false;
    for (const auto* call : dc.Find("BitBlt"))
        bMarker = bMarker || (!call->args.empty() && call->args[0] == SRCAND);
    EXPECT_TRUE(bMarker);

    const POINT marker{160, 160}, branchHandle{137, 214};
    EXPECT_EQ(pModel->HitTest(marker), pGroup);
    EXPECT_EQ(pModel->m_pLinks->HitTest(branchHandle), nullptr) << "an unpicked group is hit on its marker only";
    pModel->SelectAndPick(pGroup, &dc, &fonts);
    EXPECT_TRUE(pGroup->m_bPicked);
    EXPECT_EQ(pModel->HitTest(branchHandle), pGroup) << "a branch's handle is the picked group's, over the box";
    EXPECT_EQ(pModel->GetSelectedLink(), nullptr) << "a group never becomes the current pick";
    EXPECT_EQ(pModel->m_pLinks->GetPickCount(), 0);

    // filter 1 hides the group: not hit, not drawn
    pModel->m_bHideLinks1 = TRUE;
    EXPECT_EQ(pModel->HitTest(marker), nullptr);
    CRecordingDC hidden(QSize(600, 500));
    pModel->m_pLinks->DrawAll(&hidden, &fonts);
    EXPECT_TRUE(hidden.Find("BitBlt").empty());
    pModel->m_bHideLinks1 = FALSE;

    // filter 2: in a mixed group only the type-2 branches vanish; an all-type-2 group vanishes
    CGroupLink* pCompany = Branch(pGroup, "Company");
    pCompany->m_bType2 = TRUE;
    pModel->m_bHideLinks2 = TRUE;
    EXPECT_FALSE(pCompany->HitTest(CPoint(pCompany->m_route[1])));
    EXPECT_TRUE(Branch(pGroup, "Employee")->HitTest(branchHandle));
    EXPECT_EQ(pModel->HitTest(marker), pGroup);
    pGroup->m_bAllType2 = TRUE;
    EXPECT_EQ(pModel->HitTest(marker), nullptr);
    CRecordingDC none(QSize(600, 500));
    pModel->m_pLinks->DrawAll(&none, &fonts);
    EXPECT_TRUE(none.Find("BitBlt").empty());
}

TEST_F(LinkGroupTest, DragsShowXorFeedbackAndRefuseCrossingTheLimits)
{
    ASSERT_NE(OpenDemo(3), nullptr);
    CMemberBoxDiagram* pModel = GroupModel();
    CLinkGroup* pGroup = pModel->m_pLinks->FindGroupOf(Cs("Person"));
    ASSERT_NE(pGroup, nullptr);
    pGroup->ComputeRoute();
    pGroup->m_bRouteReady = TRUE;
    pGroup->m_bPicked = TRUE;
    CViewFonts fonts;
    // the screen of a picked group: its handles, drawn in exclusive-or mode
    auto handlesOnly = [&](CLinkGroup* p) {
        CRecordingDC dc(QSize(400, 400));
        CPen pen(PS_SOLID, 3, RGB(0, 0, 0));
        CPen* pOld = dc.SelectObject(&pen);
        p->DrawRouteHandles(&dc);
        dc.SelectObject(pOld);
        return dc.Image().copy();
    };
    CRecordingDC dc(QSize(400, 400));
    {
        CPen pen(PS_SOLID, 3, RGB(0, 0, 0));
        CPen* pOld = dc.SelectObject(&pen);
        pGroup->DrawRouteHandles(&dc);
        dc.SelectObject(pOld);
    }
    const QImage picked = dc.Image().copy();

    // the bus's p1 dragged left and up: the first step shows the moved curve, the step again at
    // the same point (the tracker's erase) leaves the handles at the new place only
    const POINT to{130, 120};
    pModel->DrawDragFeedback(pGroup, &dc, &fonts, POINT{160, 142});
    EXPECT_EQ(pGroup->m_nDragPoint, 2);
    pModel->DrawDragFeedback(pGroup, &dc, &fonts, POINT{160, 142});
    EXPECT_EQ(dc.Image(), picked) << "two steps at the grab point leave the picked group as it was";
    pModel->DrawDragFeedback(pGroup, &dc, &fonts, to);
    EXPECT_NE(dc.Image(), picked);
    for (const auto* call : dc.Find("LineTo"))
        EXPECT_EQ(call->rop2, R2_NOTXORPEN);
    pModel->DrawDragFeedback(pGroup, &dc, &fonts, to);
    EXPECT_EQ(pGroup->m_route[1], CPoint(to));
    EXPECT_EQ(dc.Image(), handlesOnly(pGroup));
    // below p3 - 17 the point is refused
    pModel->DrawDragFeedback(pGroup, &dc, &fonts, POINT{130, 140});
    EXPECT_EQ(pGroup->m_route[1], CPoint(to));
    pModel->DropShape(pGroup, &dc, &fonts, POINT{130, 140});
    EXPECT_EQ(pGroup->m_nDragPoint, 0);

    // a branch's p2 below its p3 - 17 is refused; above it is taken
    CGroupLink* pEmployee = Branch(pGroup, "Employee");
    ASSERT_NE(pEmployee, nullptr);
    const CPoint p2 = pEmployee->m_route[2];
    pModel->DrawDragFeedback(pGroup, &dc, &fonts, p2);
    EXPECT_EQ(pGroup->m_nDragPoint, 5);
    EXPECT_EQ(pGroup->m_pDragMember, pEmployee);
    pModel->DrawDragFeedback(pGroup, &dc, &fonts, POINT{100, 290});
    EXPECT_EQ(pEmployee->m_route[2], p2);
    pModel->DrawDragFeedback(pGroup, &dc, &fonts, POINT{100, 250});
    EXPECT_EQ(pEmployee->m_route[2], CPoint(100, 250));
    pModel->DropShape(pGroup, &dc, &fonts, POINT{100, 250});
    EXPECT_EQ(pGroup->m_pDragMember, nullptr);
    EXPECT_EQ(pEmployee->m_nDragPoint, 0);

    // the bus end dragged: every branch follows it
    pModel->DrawDragFeedback(pGroup, &dc, &fonts, POINT{160, 160});
    EXPECT_EQ(pGroup->m_nDragPoint, 4);
    pModel->DrawDragFeedback(pGroup, &dc, &fonts, POINT{200, 170});
    pModel->DropShape(pGroup, &dc, &fonts, POINT{200, 170});
    EXPECT_EQ(pGroup->m_route[3], CPoint(200, 170));
    EXPECT_EQ(pEmployee->m_route[0], CPoint(200, 187));
    EXPECT_EQ(Branch(pGroup, "Company")->m_route[0], CPoint(200, 187));
}

TEST_F(LinkGroupTest, RemovingLowerBoxesTakesTheGroupOutOnlyWhenNoneIsLeft)
{
    ASSERT_NE(OpenDemo(3), nullptr);
    CMemberBoxDiagram* pModel = GroupModel();
    CLinkGroup* pGroup = pModel->m_pLinks->FindGroupOf(Cs("Person"));
    ASSERT_NE(pGroup, nullptr);
    CMemberBox* pEmployee = pModel->m_pBoxes->FindByName(Cs("Employee"));
    CMemberBox* pCompany = pModel->m_pBoxes->FindByName(Cs("Company"));
    // marked removed by a related removal: the orphan check drops its branch, keeps the group
    pEmployee->m_bRemoved = TRUE;
    pModel->m_pLinks->DropOrphanLinks();
    EXPECT_TRUE(Branch(pGroup, "Employee")->m_bRemoved);
    EXPECT_FALSE(pGroup->m_bRemoved) << "one lower box left keeps the group";
    // the last lower box taken out of the diagram: the group goes with it
    pModel->RemoveShape(pCompany);
    EXPECT_TRUE(pGroup->m_bRemoved);

    // a removed group or branch writes no route at the next save
    pGroup->ComputeRoute();
    pModel->SaveLayout();
    int v[8] = {kNotSet, kNotSet, kNotSet, kNotSet, kNotSet, kNotSet, kNotSet, kNotSet};
    EXPECT_FALSE(StoreDictionary(pModel->m_strName)
                     .ExchangeRouteB(g_strKindKeys[3], Cs("Company"), Cs("Person"), Cs("Company"), v[0], v[1], v[2],
                                     v[3], v[4], v[5], v[6], v[7]));
}

TEST_F(LinkGroupTest, GroupRoutesComeBackAfterSavingAndReopening)
{
    const std::string path = ScratchCopy();
    {
        // the demo's item gets a class below another, so its diagram shows a group
        ASSERT_NE(OpenPrimary(path, kNotSet), nullptr);
        CMemberBoxDiagram* pModel = DocModel();
        ASSERT_NE(pModel, nullptr);
        StoreDictionary(pModel->m_strName).SetDiagramByPair(Cs("Employee"), Cs("Person"));
        ASSERT_TRUE(Primary()->SaveToPath(Primary()->GetPathName()));
        Primary()->SetModifiedFlag(FALSE);
        ClosePrimary();
    }
    CStoreDoc* pDoc = OpenPrimary(path, kNotSet);
    ASSERT_NE(pDoc, nullptr);
    CMemberBoxDiagram* pModel = DocModel();
    ASSERT_NE(pModel, nullptr);
    CLinkGroup* pGroup = pModel->m_pLinks->FindGroupOf(Cs("Person"));
    ASSERT_NE(pGroup, nullptr);
    pDoc->GetStoreView()->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    platform::test::PumpUntilIdle();
    ASSERT_TRUE(pGroup->m_bRouteReady);
    CGroupLink* pBranch = Branch(pGroup, "Employee");
    ASSERT_NE(pBranch, nullptr);
    pGroup->m_route[1].x += 25; // moved as a drag would
    pBranch->m_route[2] += CSize(-30, 5);
    const CPoint bus[4] = {pGroup->m_route[0], pGroup->m_route[1], pGroup->m_route[2], pGroup->m_route[3]};
    const CPoint branch[4] = {pBranch->m_route[0], pBranch->m_route[1], pBranch->m_route[2], pBranch->m_route[3]};
    ASSERT_TRUE(pDoc->SaveToPath(pDoc->GetPathName()));
    pDoc->SetModifiedFlag(FALSE);
    ClosePrimary();

    ASSERT_NE(OpenPrimary(path, kNotSet), nullptr);
    pModel = DocModel();
    ASSERT_NE(pModel, nullptr);
    pGroup = pModel->m_pLinks->FindGroupOf(Cs("Person"));
    ASSERT_NE(pGroup, nullptr);
    pGroup->ComputeRoute();
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(pGroup->m_route[i], bus[i]) << i;
    pBranch = Branch(pGroup, "Employee");
    ASSERT_NE(pBranch, nullptr);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(pBranch->m_route[i], branch[i]) << i;
    ClosePrimary();
}

TEST_F(LinkGroupTest, TheUserPicksTheGroupAtItsMarkerAndDragsTheBusEnd)
{
    // the demo's Employee lies below Person: the real main frame shows the group below Person
    const std::string path = ScratchCopy();
    CStoreDoc* pDoc = OpenPrimary(path, kNotSet);
    ASSERT_NE(pDoc, nullptr);
    CMemberBoxDiagram* pModel = DocModel();
    ASSERT_NE(pModel, nullptr);
    CStoreView* pView = pDoc->GetStoreView();
    ASSERT_NE(pView, nullptr);
    pView->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    platform::test::PumpUntilIdle();
    CLinkGroup* pGroup = pModel->m_pLinks->FindGroupOf(Cs("Person"));
    ASSERT_NE(pGroup, nullptr);
    ASSERT_TRUE(pGroup->m_bRouteReady);
    CGroupLink* pBranch = Branch(pGroup, "Employee");
    ASSERT_NE(pBranch, nullptr);
    const CPoint end = pGroup->m_route[3];
    // the view scrolled so that the marker is in sight, as the user would
    pView->ScrollToPosition(CPoint(0, std::max<LONG>(0, end.y - 60)));
    platform::test::PumpUntilIdle();
    auto device = [pView](CPoint logical) {
        CClientDC dc(pView);
        pView->OnPrepareDC(&dc);
        dc.LPtoDP(&logical);
        return logical;
    };

    // pressed on the marker, the group is picked (no current pick: groups take no part); dragged
    // 40 right and 40 down in the same gesture, the bus end follows from the press to the
    // release, the branch with it, though the first move (a quarter of the way, in the test
    // kit's four steps) lands beside the marker
    const CPoint marker = pGroup->MarkerRect().CenterPoint();
    platform::test::Drag(pView->GetSafeHwnd(), device(marker), device(marker + CSize(40, 40)));
    platform::test::PumpUntilIdle();
    EXPECT_TRUE(pGroup->m_bPicked);
    EXPECT_EQ(pModel->GetSelectedLink(), nullptr);
    EXPECT_EQ(pGroup->m_nDragPoint, 0);
    // (the bus end takes the pointer's place: the marker hangs below the point it was held by)
    EXPECT_EQ(pGroup->m_route[3], marker + CSize(40, 40));
    EXPECT_NE(pGroup->m_route[3], end);
    EXPECT_EQ(pBranch->m_route[0], pGroup->m_route[3] + CSize(0, 17));
    EXPECT_TRUE(pDoc->IsModified());
    const CPoint bus3 = pGroup->m_route[3];
    const CPoint branch[4] = {pBranch->m_route[0], pBranch->m_route[1], pBranch->m_route[2], pBranch->m_route[3]};

    // saved and opened again: the bus and its branch where the user left them
    ASSERT_TRUE(pDoc->SaveToPath(pDoc->GetPathName()));
    pDoc->SetModifiedFlag(FALSE);
    ClosePrimary();
    ASSERT_NE(OpenPrimary(path, kNotSet), nullptr);
    pModel = DocModel();
    ASSERT_NE(pModel, nullptr);
    Primary()->GetStoreView()->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    platform::test::PumpUntilIdle();
    pGroup = pModel->m_pLinks->FindGroupOf(Cs("Person"));
    ASSERT_NE(pGroup, nullptr);
    EXPECT_EQ(pGroup->m_route[3], bus3);
    pBranch = Branch(pGroup, "Employee");
    ASSERT_NE(pBranch, nullptr);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(pBranch->m_route[i], branch[i]) << i;
    ClosePrimary();
}

TEST_F(LinkGroupTest, RoutedLinkPicksAndDissolvingPassesLinksOn)
{
    ASSERT_NE(OpenDemo(3), nullptr);
    // P (Person) with K (Employee) and L (Company) below it, a two-way and a one-way link from
    // P to Q (Photo)
    const CString item = Cs("Dissolve");
    {
        StoreDictionary dict(item);
        for (const char* name : {"Person", "Employee", "Company", "Photo"})
            dict.StoreNode(Cs(name));
        dict.SetDiagramByPair(Cs("Employee"), Cs("Person"));
        dict.SetDiagramByPair(Cs("Company"), Cs("Person"));
        dict.CreateTwoWayLink(Cs("pq"), Cs("Person"), Cs("Photo"));
        dict.CreateLink(Cs("owns"), Cs("Person"), Cs("Photo"));
    }
    m_pModel = std::make_unique<CMemberBoxDiagram>(item, 3);
    CMemberLinkList* pLinks = m_pModel->m_pLinks;
    CRoutedLink* pTwoWay = pLinks->FindRoutedLink(Cs("pq"), Cs("Person"), Cs("Photo"));
    CRoutedLink* pOneWay = pLinks->FindRoutedLink(Cs("owns"), Cs("Person"), Cs("Photo"));
    ASSERT_NE(pTwoWay, nullptr);
    ASSERT_NE(pOneWay, nullptr);
    EXPECT_EQ(pLinks->FindRoutedLink(Cs("pq"), Cs("Photo"), Cs("Person")), nullptr) << "from and to exchanged";
    EXPECT_TRUE(pLinks->m_bFewBoxes == FALSE);
    // two picked routed links give no current pick; one removed, the other is current
    pTwoWay->m_bPicked = TRUE;
    pOneWay->m_bPicked = TRUE;
    EXPECT_EQ(pLinks->GetCurrentPick(), nullptr);
    EXPECT_EQ(pLinks->GetPickCount(), 2);
    pOneWay->Remove();
    EXPECT_EQ(pLinks->GetCurrentPick(), pTwoWay);
    pTwoWay->m_bPicked = FALSE;

    // P dissolved: its two-way link passes to K and L, each stored; the old link is gone
    CMemberBox* pP = m_pModel->m_pBoxes->FindByName(Cs("Person"));
    ASSERT_TRUE(m_pModel->RemoveRelatedNodes3(pP));
    EXPECT_TRUE(pP->m_bRemoved);
    EXPECT_TRUE(pTwoWay->m_bRemoved);
    ASSERT_NE(pLinks->FindGroupOf(Cs("Person")), nullptr);
    EXPECT_TRUE(pLinks->FindGroupOf(Cs("Person"))->m_bRemoved);
    for (const char* lower : {"Employee", "Company"}) {
        CRoutedLink* p = pLinks->FindRoutedLink(Cs("pq"), Cs(lower), Cs("Photo"));
        ASSERT_NE(p, nullptr) << lower;
        EXPECT_TRUE(p->m_bTwoWay);
        EXPECT_FALSE(p->m_bRemoved);
    }
    CMemberBoxDiagram again(item, 3);
    for (const char* lower : {"Employee", "Company"})
        EXPECT_NE(again.m_pLinks->FindRoutedLink(Cs("pq"), Cs(lower), Cs("Photo")), nullptr) << lower << " stored";
    EXPECT_EQ(again.m_pLinks->FindRoutedLink(Cs("pq"), Cs("Person"), Cs("Photo")), nullptr);
}

TEST_F(LinkGroupTest, KindFourDrawsEndPicturesAndRoundedBoxes)
{
    ASSERT_NE(OpenDemo(3), nullptr);
    StoreDictionary(Cs("Groups")).CreateLink(Cs("works at"), Cs("Employee"), Cs("Company"));
    GroupModel(4);
    EXPECT_EQ(m_pModel->m_nKind, 4);
    CRecordingDC dc(QSize(600, 500));
    CViewFonts fonts;
    m_pModel->Draw(&dc, &fonts);
    EXPECT_FALSE(dc.Find("RoundRect").empty()) << "kind 4 draws round boxes";
    EXPECT_TRUE(dc.Find("Ellipse").empty()) << "and no end circles";
    CRoutedLink* pLink = m_pModel->m_pLinks->FindRoutedLink(Cs("works at"), Cs("Employee"), Cs("Company"));
    ASSERT_NE(pLink, nullptr);
    ASSERT_FALSE(pLink->m_bTwoWay);
    // the pictures are combined with the link brush; a one-way link shows its from-end only
    auto picturesAt = [&](CPoint at, long long rop) {
        int n = 0;
        for (const auto* call : dc.Find("BitBlt"))
            if (!call->args.empty() && call->args[0] == rop && !call->logical.empty() && call->logical[0].x == at.x &&
                call->logical[0].y == at.y)
                ++n;
        return n;
    };
    EXPECT_EQ(picturesAt(pLink->m_ptFromMarker, MERGECOPY), 1);
    EXPECT_EQ(picturesAt(pLink->m_ptToMarker, MERGECOPY), 0);
    CLinkGroup* pGroup = m_pModel->m_pLinks->FindGroupOf(Cs("Person"));
    ASSERT_NE(pGroup, nullptr);
    EXPECT_EQ(picturesAt(pGroup->MarkerRect().TopLeft(), SRCAND), 1) << "the group marker";
    // hit in the 15 x 10 rectangle of each marker, the to-marker too though it is not drawn
    EXPECT_TRUE(pLink->HitTest(pLink->m_ptFromMarker + CSize(14, 9)));
    EXPECT_TRUE(pLink->HitTest(pLink->m_ptToMarker + CSize(1, 1)));
    EXPECT_FALSE(pLink->HitTest(pLink->m_ptFromMarker + CSize(15, 0)) &&
                 !CRect(pLink->m_ptToMarker, CSize(15, 10)).PtInRect(pLink->m_ptFromMarker + CSize(15, 0)));
}

} // namespace
