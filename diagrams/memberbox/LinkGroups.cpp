// The link groups of the member-box diagram: the bus below a hub box and its group links to
// every box the dictionary links below the hub.
#include <diagrams/memberbox/MemberBoxDiagram.h>

#include <engine/dict/StoreDictionary.h>
#include <platform/res/Resources.h>
#include <res/IdsMemberBox.h>
#include <res/Text.h>

#include <algorithm>
#include <vector>

using namespace memberbox;

// Keeps a four-point bus below a hub box and one curve from the bus end to each lower box, through
// drawing, dragging, storing and removal. The bus end m_route[3] drives the branches: when it gets
// a new place, the group hands it down and each branch works out its own start from it. A route
// whose first x is kNotSet counts as not routed and is neither drawn, hit, saved nor moved. The
// first DrawLink computes the routes; later changes adjust them in place. Removal only sets a
// flag, so a removed branch stays in the group's list and loops have to test it.
IMPLEMENT_DYNAMIC(CLinkGroup, CMemberBoxLink)
IMPLEMENT_DYNAMIC(CGroupLink, CMemberBoxLink)

namespace {

constexpr int kBusStep = 6;       // the default bus: three steps down from the hub
constexpr int kReanchorStep = 15; // the bus made again below a hub placed at a draw
// The same 17 as kMarkerHeight, so a branch starts on the marker's lower edge: with the bus end at
// y 118 the marker covers 118 to 134 and the branch begins at 135.
constexpr int kBranchGap = 17;    // a group link starts below the marker
constexpr int kFirstLimit = 34;   // p1 of a default or target-moved group link below its start
constexpr int kFollowLimit = 17;  // p1 after the bus or the hub moved

BOOL InRect(const CRect& r, POINT pt)
{
    return pt.x >= r.left && pt.x < r.right && pt.y >= r.top && pt.y < r.bottom;
}

// Needs the measured size: a box at (100, 50) of 80 x 60 gives (140, 110), but while cx is still 0
// the point falls on the left edge.
CPoint BottomMiddle(const CMemberBox* pBox)
{
    return CPoint(pBox->m_ptPos.x + pBox->m_size.cx / 2, pBox->m_ptPos.y + pBox->m_size.cy);
}

CPoint TopMiddle(const CMemberBox* pBox)
{
    return CPoint(pBox->m_ptPos.x + pBox->m_size.cx / 2, pBox->m_ptPos.y);
}

// NULL means that no font was selected, so the caller has nothing to put back.
CFont* SelectSmall(CDC* pDC, CViewFonts* pFonts)
{
    CFont* pFont = pFonts ? pFonts->GetFont(CViewFonts::Small) : nullptr;
    return pFont ? pDC->SelectObject(pFont) : nullptr;
}

// The pens, brush, font and modes of one drag step, restored when the step ends. The handles
// are drawn with the brush the device context has, as the link collection draws them.
class CDragStep {
public:
    CDragStep(CDC* pDC, CViewFonts* pFonts)
        : m_pDC(pDC), m_handle(PS_SOLID, 3, RGB(0, 0, 0)), m_black(PS_SOLID, 2, RGB(0, 0, 0)),
          m_red(PS_SOLID, 2, RGB(255, 0, 0))
    {
        m_yellow.CreateSolidBrush(RGB(255, 255, 0));
        m_pOldFont = SelectSmall(pDC, pFonts);
        pDC->SetBkMode(TRANSPARENT);
        // In this mode the same figure drawn twice with the same pen leaves the pixels as they
        // were, so a drag step can take off old handles by drawing them again.
        m_nOldRop = pDC->SetROP2(R2_NOTXORPEN);
    }
    ~CDragStep()
    {
        m_pDC->SetROP2(m_nOldRop);
        m_pDC->SetBkMode(OPAQUE);
        if (m_pOldFont)
            m_pDC->SelectObject(m_pOldFont);
    }
    CDragStep(const CDragStep&) = delete;
    CDragStep& operator=(const CDragStep&) = delete;
    template <class Fn>
    void WithHandlePen(Fn fn)
    {
        // The old pen has to be back in the device context before the step ends, because the
        // member pens are destroyed with it and a GDI pen must not be deleted while selected.
        CPen* pOld = m_pDC->SelectObject(&m_handle);
        fn();
        m_pDC->SelectObject(pOld);
    }
    template <class Fn>
    void WithBlackPen(Fn fn)
    {
        CPen* pOld = m_pDC->SelectObject(&m_black);
        fn();
        m_pDC->SelectObject(pOld);
    }
    CPen* Black() { return &m_black; }
    CPen* Red() { return &m_red; }
    CBrush* Yellow() { return &m_yellow; }

private:
    CDC* m_pDC;
    CPen m_handle, m_black, m_red;
    CBrush m_yellow;
    CFont* m_pOldFont = nullptr;
    int m_nOldRop = R2_COPYPEN;
};

} // namespace

// ---------------------------------------------------------------- shared by both

void CMemberBoxLink::DrawInnerHandles(CDC* pDC)
{
    // Sets the mode itself and puts the old one back, so a second call with an unchanged route,
    // pen and brush erases the first.
    const int nOldRop = pDC->SetROP2(R2_NOTXORPEN);
    pDC->Rectangle(HandleRect(1));
    pDC->Rectangle(HandleRect(2));
    CPen dot(PS_DOT, 1, RGB(0, 0, 0));
    // The dotted pen is a local object and has to be deselected before it goes out of scope.
    CPen* pOld = pDC->SelectObject(&dot);
    pDC->Polyline(m_route, 4);
    pDC->SelectObject(pOld);
    pDC->SetROP2(nOldRop);
}

// Passes the four points as eight numbers, x before y: (10, 20), (10, 26) become v[0] to v[3] =
// 10, 20, 10, 26. TRUE comes back only from a read that found a route; a write returns FALSE
// whatever its outcome. A read that finds nothing leaves m_route alone, which is why the readers
// set it to kNotSet beforehand.
BOOL CMemberBoxLink::ExchangeGroupRoute(const CString& strName, const CString& strFrom, const CString& strTo,
                                        BOOL bRead)
{
    int v[8];
    if (bRead) {
        std::fill(std::begin(v), std::end(v), kNotSet);
    } else {
        for (int i = 0; i < 4; ++i) {
            v[2 * i] = int(m_route[i].x);
            v[2 * i + 1] = int(m_route[i].y);
        }
    }
    const BOOL bStored = StoreDictionary(m_strOwner)
                             .ExchangeRouteB(g_strKindKeys[m_nKind], strName, strFrom, strTo, v[0], v[1], v[2], v[3],
                                             v[4], v[5], v[6], v[7]);
    if (bRead && bStored)
        for (int i = 0; i < 4; ++i)
            m_route[i] = CPoint(v[2 * i], v[2 * i + 1]);
    return bRead && bStored;
}

// ---------------------------------------------------------------- the group

CLinkGroup::CLinkGroup(CString strOwner, int nKind, const CString& strHub, CMemberBoxList* pBoxes,
                       CMemberLinkList* pList)
    : CMemberBoxLink(std::move(strOwner), nKind, strHub, pList)
{
    // A hub that was found also proves that pBoxes is not NULL, which the loops below rely on.
    m_pFrom = pBoxes ? pBoxes->FindByName(strHub) : nullptr;
    if (!m_pFrom) {
        CString text;
        text.FormatMessage(IDS_MBOX_NO_HUB_BOX, static_cast<LPCTSTR>(strHub));
        throw new CDiagramException(text);
    }
    std::vector<CString> lowers;
    {
        // The names are gathered in a block of their own, so this dictionary object is gone before
        // the group links are made, each of which opens one in its constructor.
        StoreDictionary dict(m_strOwner);
        CString lower, hub = strHub;
        // a name below the hub without a box of its own (an entry of the class, a class the item
        // does not show) gets no branch: the rest of the diagram is still shown
        while (dict.NextLinkedName(lower, hub))
            if (pBoxes->FindByName(lower))
                lowers.push_back(lower);
    }
    try {
        for (const CString& lower : lowers) {
            auto* pLink = new CGroupLink(m_strOwner, m_nKind, lower, m_pFrom, pBoxes, pList);
            m_groupLinks.AddTail(pLink);
            // One branch of another type is enough to keep the group visible under filter 2. A
            // group without branches keeps TRUE.
            if (!pLink->m_bType2)
                m_bAllType2 = FALSE;
        }
    } catch (...) {
        // The destructor does not run for an object whose constructor throws, so the links made so
        // far are deleted here.
        m_groupLinks.DeleteAll();
        throw;
    }
}

CLinkGroup::~CLinkGroup()
{
    m_groupLinks.DeleteAll();
}

CString CLinkGroup::RouteText()
{
    return CatalogueText(IDS_MBOX_GROUP_ROUTE);
}

CRect CLinkGroup::MarkerRect() const
{
    return CRect(CPoint(m_route[3].x - kMarkerWidth / 2, m_route[3].y), CSize(kMarkerWidth, kMarkerHeight));
}

int CLinkGroup::LiveMemberCount() const
{
    int n = 0;
    for (POSITION pos = m_groupLinks.GetHeadPosition(); pos;)
        if (!m_groupLinks.GetNext(pos)->m_bRemoved)
            ++n;
    return n;
}

void CLinkGroup::SaveGeometry()
{
    if (m_bRemoved || m_route[0].x == kNotSet)
        return;
    // The hub's name serves as both link name and from-name, and RouteText stands where a branch
    // has its target's name, which keeps the bus apart from its branches in the store.
    ExchangeGroupRoute(m_strName, m_strName, RouteText(), FALSE);
    for (POSITION pos = m_groupLinks.GetHeadPosition(); pos;)
        m_groupLinks.GetNext(pos)->SaveGeometry();
}

// Takes the stored bus or makes a straight one. A hub with its bottom middle at (200, 100) gives y
// 100, 106, 112 and 118, all at x 200.
void CLinkGroup::ComputeRoute()
{
    for (CPoint& p : m_route)
        p = CPoint(kNotSet, kNotSet);
    const CPoint hub = BottomMiddle(m_pFrom);
    if (!ExchangeGroupRoute(m_strName, m_strName, RouteText(), TRUE)) {
        m_route[0] = hub;
        for (int i = 1; i < 4; ++i)
            m_route[i] = m_route[i - 1] + CSize(0, kBusStep);
    }
    // A stored bus that no longer starts at the hub's lower edge is stacked again from there. Only
    // the start takes the hub's x; the other three points keep their stored x and so the sideways
    // shape of the bus.
    if (m_route[0].y != hub.y) {
        m_route[0] = hub;
        for (int i = 1; i < 4; ++i)
            m_route[i].y = m_route[i - 1].y + kBusStep;
    }
    // Comes last because the branches start from the final bus end.
    for (POSITION pos = m_groupLinks.GetHeadPosition(); pos;)
        m_groupLinks.GetNext(pos)->AttachToBus(&m_route[3]);
}

void CLinkGroup::ReloadRoute()
{
    for (CPoint& p : m_route)
        p = CPoint(kNotSet, kNotSet);
    ExchangeGroupRoute(m_strName, m_strName, RouteText(), TRUE);
    // The branches are read before ReanchorToHub, whose FollowBus calls then give a default route
    // to those without a stored one.
    for (POSITION pos = m_groupLinks.GetHeadPosition(); pos;)
        m_groupLinks.GetNext(pos)->ReloadRoute();
    ReanchorToHub();
}

void CLinkGroup::ReanchorToHub()
{
    // A bus never routed is routed at its first drawing.
    if (m_route[0].x == kNotSet)
        return;
    const CPoint hub = BottomMiddle(m_pFrom);
    // Only a changed height rebuilds the bus. With the hub's lower edge now at 160 the points get
    // y 160, 175, 190 and 205, the last three keeping their x.
    if (m_route[0].y != hub.y) {
        m_route[0] = hub;
        for (int i = 1; i < 4; ++i)
            m_route[i].y = m_route[i - 1].y + kReanchorStep;
    }
    // Runs even when the bus stayed in place, because a target may have moved or been measured
    // since, which FollowBus detects.
    for (POSITION pos = m_groupLinks.GetHeadPosition(); pos;)
        m_groupLinks.GetNext(pos)->FollowBus(m_route[3]);
}

CPen* CLinkGroup::CreateNormalPen()
{
    return new CPen(PS_SOLID, 2, RGB(0, 0, 0));
}

CPen* CLinkGroup::CreatePickedPen()
{
    return new CPen(PS_SOLID, 2, RGB(255, 0, 0));
}

void CLinkGroup::DrawLink(CDC* pDC, CViewFonts* pFonts, CPen* pNormal, CPen* pPicked, CBrush* pBrush, const RECT* pClip,
                          int nPalette)
{
    if (m_bRemoved || (m_bAllType2 && m_pList && m_pList->IsFilterSet(2)))
        return;
    // Routing waits for the drawing because it reads box sizes; a bus computed before its hub is
    // measured would hang from the hub's left edge.
    if (!m_bRouteReady) {
        ComputeRoute();
        m_bRouteReady = TRUE;
    }
    if (m_route[0].x == kNotSet)
        return;
    // The bus and its marker, then each group link, each only where it meets the clip.
    const BOOL bBusVisible = IsVisibleIn(pClip);
    CPen* pPen = m_bPicked ? pPicked : pNormal;
    CPen* pOldPen = pPen ? pDC->SelectObject(pPen) : nullptr;
    if (bBusVisible)
        DrawRouteCurve(pDC);
    // The branches draw with the pen selected above and ignore the pens passed to them, so the old
    // pen may be put back only after this loop.
    for (POSITION pos = m_groupLinks.GetHeadPosition(); pos;)
        m_groupLinks.GetNext(pos)->DrawLink(pDC, pFonts, pNormal, pPicked, pBrush, pClip, 1);
    if (pOldPen)
        pDC->SelectObject(pOldPen);
    // No marker during a drag: it is combined with SRCAND, which a second drawing does not undo as
    // it does the exclusive-or lines.
    if (m_nDragPoint == 0 && bBusVisible)
        DrawMarker(pDC, nPalette);
}

void CLinkGroup::DrawMarker(CDC* pDC, int nPalette)
{
    UINT nId;
    const BOOL bPickedImage = m_bPicked && nPalette != 0;
    if (m_nKind == 4)
        nId = bPickedImage ? IDB_MBOX_GROUP_4_PICKED : IDB_MBOX_GROUP_4;
    else
        nId = bPickedImage ? IDB_MBOX_GROUP_3_PICKED : IDB_MBOX_GROUP_3;
    CBitmap bitmap;
    CDC mem;
    // Without the picture or the memory context the bus is left without its marker; the lines are
    // already drawn.
    if (!bitmap.LoadBitmap(nId) || !mem.CreateCompatibleDC(nullptr))
        return;
    CBitmap* pOld = mem.SelectObject(&bitmap);
    const CRect r = MarkerRect();
    // SRCAND lets the diagram show through the white parts of the picture and keeps its black
    // parts.
    pDC->BitBlt(r.left, r.top, kMarkerWidth, kMarkerHeight, &mem, 0, 0, SRCAND);
    mem.SelectObject(pOld);
}

// An unpicked group answers only on its marker. Once picked, its two inner handles and those of
// its branches count too; the curves themselves are not tested.
BOOL CLinkGroup::HitTest(POINT pt)
{
    if (m_bRemoved || m_route[0].x == kNotSet)
        return FALSE;
    if (m_pList && (m_pList->IsFilterSet(1) || (m_bAllType2 && m_pList->IsFilterSet(2))))
        return FALSE;
    if (InRect(MarkerRect(), pt))
        return TRUE;
    if (!m_bPicked)
        return FALSE;
    if (InRect(HandleRect(1), pt) || InRect(HandleRect(2), pt))
        return TRUE;
    for (POSITION pos = m_groupLinks.GetHeadPosition(); pos;)
        if (m_groupLinks.GetNext(pos)->HitTest(pt))
            return TRUE;
    return FALSE;
}

void CLinkGroup::MoveWithBox(CMemberBox* pBox, const CSize* pDelta)
{
    if (m_route[0].x == kNotSet)
        return;
    if (pBox == m_pFrom) {
        for (CPoint& p : m_route)
            p += *pDelta;
        // The whole bus has moved by one delta, so this acts only if p1 was already closer than 17
        // to the start. A default bus at y 100 and 106 moved down by 10 gives 110 and 116, and p1
        // is then pushed to 127.
        m_route[1].y = std::max<LONG>(m_route[1].y, m_route[0].y + kFollowLimit);
        for (POSITION pos = m_groupLinks.GetHeadPosition(); pos;)
            m_groupLinks.GetNext(pos)->FollowBus(m_route[3]);
    } else {
        // Each branch compares the box with its own target, so a box that is no target here
        // changes nothing.
        for (POSITION pos = m_groupLinks.GetHeadPosition(); pos;)
            m_groupLinks.GetNext(pos)->MoveWithBox(pBox, pDelta);
    }
}

void CLinkGroup::EndDrag(CMemberBoxList* pBoxes, CMemberLinkList* pLinks, CDC* pDC, CViewFonts* pFonts, const POINT& pt)
{
    m_nDragPoint = 0;
    m_pDragMember = nullptr;
    // All branches are reset, not just the dragged one, so none enters the next drag with an old
    // handle state.
    for (POSITION pos = m_groupLinks.GetHeadPosition(); pos;) {
        CGroupLink* p = m_groupLinks.GetNext(pos);
        p->CMemberBoxLink::EndDrag(pBoxes, pLinks, pDC, pFonts, pt);
        p->FollowBus(m_route[3]);
    }
}

// The first step picks what is dragged and later steps keep to it, even if the pointer leaves the
// handle. m_nDragPoint is 2 for p1, 3 for p2, 4 for the bus end held by its marker and 5 for a
// handle of a branch; for 2 to 4 the array index is one less.
void CLinkGroup::DragRoutePoint(CMemberBoxList*, CMemberLinkList*, CDC* pDC, CViewFonts* pFonts, const POINT& pt)
{
    if (m_route[0].x == kNotSet)
        return;
    if (m_nDragPoint == 0) {
        if (InRect(HandleRect(1), pt))
            m_nDragPoint = 2;
        else if (InRect(HandleRect(2), pt))
            m_nDragPoint = 3;
        else if (InRect(MarkerRect(), pt))
            m_nDragPoint = 4;
        else {
            for (POSITION pos = m_groupLinks.GetHeadPosition(); pos;) {
                CGroupLink* p = m_groupLinks.GetNext(pos);
                if (p->m_bRemoved || p->IsHiddenByFilter())
                    continue;
                m_pDragMember = p;
                // DragHandle already carries out the first step when it hits, so nothing more is
                // drawn for it here.
                if (p->DragHandle(pDC, pFonts, pt)) {
                    m_nDragPoint = 5;
                    return;
                }
            }
            m_pDragMember = nullptr;
            return;
        }
    }
    if (m_nDragPoint == 5) {
        // RemoveBox clears the pointer when the dragged branch is taken out; the drag then does
        // nothing until EndDrag.
        if (m_pDragMember)
            m_pDragMember->DragHandle(pDC, pFonts, pt);
        return;
    }
    CDragStep step(pDC, pFonts);
    // Drawn with the old points to take the old handles off, so it has to come before m_route
    // changes.
    step.WithHandlePen([&] { DrawRouteHandles(pDC); });
    BOOL bAllowed = TRUE;
    // p1 must stay 17 above the bus end and p2 17 below the start. With the bus from y 100 to 200,
    // p1 may go down to 183 and p2 up to 117. A refused step leaves the point where it was but
    // still redraws.
    if (m_nDragPoint == 2 && pt.y > m_route[3].y - kBranchGap)
        bAllowed = FALSE;
    if (m_nDragPoint == 3 && pt.y < m_route[0].y + kBranchGap)
        bAllowed = FALSE;
    if (bAllowed) {
        m_route[m_nDragPoint - 1] = pt;
        if (m_nDragPoint == 4)
            for (POSITION pos = m_groupLinks.GetHeadPosition(); pos;)
                m_groupLinks.GetNext(pos)->FollowBus(m_route[3]);
    }
    pDC->SetROP2(R2_NOTXORPEN);
    DrawLink(pDC, pFonts, step.Black(), step.Red(), step.Yellow(), nullptr, 1);
    step.WithHandlePen([&] { DrawRouteHandles(pDC); });
}

void CLinkGroup::DrawRouteHandles(CDC* pDC)
{
    if (m_bRemoved || m_route[0].x == kNotSet)
        return;
    DrawInnerHandles(pDC);
    for (POSITION pos = m_groupLinks.GetHeadPosition(); pos;)
        m_groupLinks.GetNext(pos)->DrawRouteHandles(pDC);
}

void CLinkGroup::AddMember(const CString& strLower, CMemberBoxList* pBoxes)
{
    m_groupLinks.AddTail(new CGroupLink(m_strOwner, m_nKind, strLower, m_pFrom, pBoxes, m_pList));
    // Lays out the whole group again from the stored routes, not just the new branch; the flag
    // then spares the next DrawLink the same work.
    ComputeRoute();
    m_bRouteReady = TRUE;
}

BOOL CLinkGroup::RemoveBox(CMemberBox* pBox)
{
    for (POSITION pos = m_groupLinks.GetHeadPosition(); pos;) {
        CGroupLink* p = m_groupLinks.GetNext(pos);
        // Every branch has the hub as its m_pFrom, so removing the hub's box takes out all of them
        // and the result is TRUE. The group's own flag is left to the caller.
        if (p->m_pFrom == pBox || p->m_pTarget == pBox) {
            p->m_bRemoved = TRUE;
            if (m_pDragMember == p)
                m_pDragMember = nullptr;
        }
    }
    return LiveMemberCount() == 0;
}

void CLinkGroup::RemoveIfOrphaned()
{
    if (m_bRemoved)
        return;
    for (POSITION pos = m_groupLinks.GetHeadPosition(); pos;)
        m_groupLinks.GetNext(pos)->RemoveIfTargetRemoved();
    // Also reached by a group that had no branches from the start, since its count is 0 as well.
    if (LiveMemberCount() == 0)
        Remove();
}

// ---------------------------------------------------------------- group links

CGroupLink::CGroupLink(CString strOwner, int nKind, const CString& strLower, CMemberBox* pHub, CMemberBoxList* pBoxes,
                       CMemberLinkList* pList)
    : CMemberBoxLink(std::move(strOwner), nKind, strLower, pList)
{
    m_pFrom = pHub;
    m_pTarget = pBoxes ? pBoxes->FindByName(strLower) : nullptr;
    if (!m_pTarget) {
        CString text;
        text.FormatMessage(IDS_MBOX_NO_LOWER_BOX, static_cast<LPCTSTR>(strLower),
                           static_cast<LPCTSTR>(pHub ? pHub->m_strName : CString()));
        throw new CDiagramException(text);
    }
    int nType = 2;
    // A nonzero answer for the pair of lower name and hub name, asked with type 2, puts the branch
    // under filter 2.
    m_bType2 = StoreDictionary().FillDiagramByPartsF(strLower, pHub->m_strName, nType) != 0;
}

BOOL CGroupLink::IsHiddenByFilter() const
{
    return m_pList && (m_pList->IsFilterSet(1) || (m_bType2 && m_pList->IsFilterSet(2)));
}

void CGroupLink::SaveGeometry()
{
    if (m_bRemoved || m_route[0].x == kNotSet)
        return;
    ExchangeGroupRoute(m_strName, m_pFrom->m_strName, m_pTarget->m_strName, FALSE);
}

void CGroupLink::ReloadRoute()
{
    for (CPoint& p : m_route)
        p = CPoint(kNotSet, kNotSet);
    // No default is made here: a branch without a stored route stays at kNotSet until FollowBus.
    ExchangeGroupRoute(m_strName, m_pFrom->m_strName, m_pTarget->m_strName, TRUE);
}

void CGroupLink::AttachToBus(const CPoint* pBusEnd)
{
    for (CPoint& p : m_route)
        p = CPoint(kNotSet, kNotSet);
    if (ExchangeGroupRoute(m_strName, m_pFrom->m_strName, m_pTarget->m_strName, TRUE))
        m_route[0] = CPoint(pBusEnd->x, pBusEnd->y + kBranchGap);
    else
        DefaultRoute(pBusEnd);
}

// Sets p1 and p2 at a third and two thirds of the way, then applies the limits. From bus end (200,
// 118) to a top middle of (320, 180), p0 is (200, 135) and the thirds give y 150 and 165; the
// limits turn these into 169 and 163, so on a short way p1 can lie below p2.
void CGroupLink::DefaultRoute(const CPoint* pBusEnd)
{
    CPoint& p0 = m_route[0];
    CPoint& p1 = m_route[1];
    CPoint& p2 = m_route[2];
    CPoint& p3 = m_route[3];
    p3 = TopMiddle(m_pTarget);
    p0 = CPoint(pBusEnd->x, pBusEnd->y + kBranchGap);
    const CSize d = p3 - p0;
    p1 = p0 + CSize(d.cx / 3, d.cy / 3);
    p1.y = std::max<LONG>(p1.y, p0.y + kFirstLimit);
    p2 = p0 + CSize(2 * d.cx / 3, 2 * d.cy / 3);
    p2.y = std::min<LONG>(p2.y, p3.y - kBranchGap);
}

void CGroupLink::FollowBus(CPoint busEnd)
{
    const CPoint P(busEnd.x, busEnd.y + kBranchGap);
    // If p3 is off the target's middle, the target was moved or measured anew and the old shape is
    // given up for the default.
    if (m_route[0].x == kNotSet || m_route[3].x != m_pTarget->m_ptPos.x + m_pTarget->m_size.cx / 2) {
        DefaultRoute(&busEnd);
        return;
    }
    if (m_route[0] == P)
        return;
    const CSize d = P - m_route[0];
    m_route[0] = P;
    // The shift fades towards the target: for a bus end moved by (30, 12), p1 moves by (15, 6), p2
    // by (10, 4) and p3 not at all.
    m_route[1] += CSize(d.cx / 2, d.cy / 2);
    m_route[1].y = std::max<LONG>(m_route[1].y, m_route[0].y + kFollowLimit);
    m_route[2] += CSize(d.cx / 3, d.cy / 3);
    m_route[2].y = std::min<LONG>(m_route[2].y, m_route[3].y - kBranchGap);
}

void CGroupLink::DrawLink(CDC* pDC, CViewFonts*, CPen*, CPen*, CBrush*, const RECT* pClip, int)
{
    if (m_bRemoved || m_route[0].x == kNotSet || (m_bType2 && m_pList && m_pList->IsFilterSet(2)) ||
        !IsVisibleIn(pClip))
        return;
    DrawRouteCurve(pDC);
}

BOOL CGroupLink::HitTest(POINT pt)
{
    if (m_bRemoved || m_route[0].x == kNotSet || IsHiddenByFilter())
        return FALSE;
    return InRect(HandleRect(1), pt) || InRect(HandleRect(2), pt);
}

void CGroupLink::MoveWithBox(CMemberBox* pBox, const CSize* pDelta)
{
    if (pBox != m_pTarget || m_route[0].x == kNotSet)
        return;
    const CSize d = *pDelta;
    m_route[3] += d;
    // The mirror image of FollowBus, with the full shift at the target: for (60, 30), p2 moves by
    // (30, 15), p1 by (20, 10) and the start stays.
    m_route[2] += CSize(d.cx / 2, d.cy / 2);
    m_route[2].y = std::min<LONG>(m_route[2].y, m_route[3].y - kBranchGap);
    m_route[1] += CSize(d.cx / 3, d.cy / 3);
    m_route[1].y = std::max<LONG>(m_route[1].y, m_route[0].y + kFirstLimit);
}

void CGroupLink::DrawRouteHandles(CDC* pDC)
{
    if (m_bRemoved || m_route[0].x == kNotSet)
        return;
    DrawInnerHandles(pDC);
}

// Keeps its own m_nDragPoint, apart from the group's. Once a handle is held it returns TRUE even
// for a step the limits refuse.
BOOL CGroupLink::DragHandle(CDC* pDC, CViewFonts* pFonts, const POINT& pt)
{
    if (m_nDragPoint == 0) {
        if (InRect(HandleRect(1), pt))
            m_nDragPoint = 2;
        else if (InRect(HandleRect(2), pt))
            m_nDragPoint = 3;
        else
            return FALSE;
    }
    CDragStep step(pDC, pFonts);
    step.WithHandlePen([&] { DrawRouteHandles(pDC); });
    BOOL bAllowed = TRUE;
    if (m_nDragPoint == 2 && pt.y < m_route[0].y + kBranchGap)
        bAllowed = FALSE;
    if (m_nDragPoint == 3 && pt.y > m_route[3].y - kBranchGap)
        bAllowed = FALSE;
    if (bAllowed)
        m_route[m_nDragPoint - 1] = pt;
    pDC->SetROP2(R2_NOTXORPEN);
    // DrawLink selects no pen for a branch, so the black one has to be selected around the call.
    step.WithBlackPen([&] { DrawLink(pDC, pFonts, step.Black(), step.Red(), step.Yellow(), nullptr, 1); });
    step.WithHandlePen([&] { DrawRouteHandles(pDC); });
    return TRUE;
}

void CGroupLink::RemoveIfTargetRemoved()
{
    if (!m_bRemoved && m_pTarget->m_bRemoved)
        Remove();
}
