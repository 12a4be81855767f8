// The links of the cloud diagram: relationship and parent links, and their collection.
#include <diagrams/cloud/CloudDiagram.h>

#include <diagrams/drawing/PolyBezier.h>
#include <engine/dict/StoreDictionary.h>
#include <platform/res/Resources.h>
#include <res/IdsCloud.h>
#include <res/IdsMemberBox.h>
#include <res/Text.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace cloud;

IMPLEMENT_DYNAMIC(CCloudLink, CRouteLinkShape)
IMPLEMENT_DYNAMIC(CCloudLinkA, CCloudLink)
IMPLEMENT_DYNAMIC(CCloudLinkB, CCloudLink)
IMPLEMENT_DYNAMIC(CCloudLinkList, CObject)

const CString cloud::kNoMember = CString(u"(no member)");

namespace {

// The parts of a parent link's name around the child's and the parent's names.
const CString kParentLinkHead = CString(u"parent of ");
const CString kParentLinkMiddle = CString(u": ");

// Null and parent links both give null, so callers use the result as the test for a relationship
// link.
CCloudLinkA* AsLinkA(CCloudLink* p)
{
    return p && p->IsKindOf(RUNTIME_CLASS(CCloudLinkA)) ? static_cast<CCloudLinkA*>(p) : nullptr;
}

CFont* SelectSmallFont(CDC* pDC, CViewFonts* pFonts)
{
    CFont* pFont = pFonts ? pFonts->GetFont(CViewFonts::Small) : nullptr;
    return pFont ? pDC->SelectObject(pFont) : nullptr;
}

BOOL InRect(const CRect& r, const POINT& pt)
{
    return pt.x >= r.left && pt.x < r.right && pt.y >= r.top && pt.y < r.bottom;
}

void ClearRoute(CPoint* pts)
{
    for (int i = 0; i < 4; ++i)
        pts[i] = CPoint(kNotSet, kNotSet);
}

} // namespace

// ---------------------------------------------------------------- the abstract link

CCloudLink::CCloudLink(CString strOwner, CString strName, CCloudLinkList* pLinks)
    : CRouteLinkShape(std::move(strOwner), strName), m_pLinks(pLinks)
{}

// The test for a picked link, where the route handles alone count; the derived tests come here
// once m_bPicked is set.
BOOL CCloudLink::HitTest(const POINT& pt)
{
    if (m_bRemoved || !HasRoute())
        return FALSE;
    return RouteHandleAt(pt) >= 0;
}

void CCloudLink::DrawCurve(CDC* pDC)
{
    DrawRouteCurve(pDC, !m_pLinks || m_pLinks->m_bFewNodes);
}

// Follows a moved node and lets the curve give way gradually: the moved end takes the whole
// offset, the inner point next to it half, the farther one a third. With d (30, 12) at the To end,
// point 3 moves by (30, 12), point 2 by (15, 6) and point 1 by (10, 4). The member row of the
// moved end shifts too, since CanMoveHandle compares against it.
void CCloudLink::MoveEndsWith(CCloudNode* pNode, const CSize& d)
{
    if (!HasRoute() || (pNode != m_pFrom && pNode != m_pTo))
        return;
    if (pNode == m_pFrom && pNode == m_pTo) {
        for (CPoint& p : m_route)
            p += d;
        MoveEndRow(d, 4);
        MoveEndRow(d, 1);
    } else if (pNode == m_pTo) {
        m_route[3] += d;
        m_route[2] += CSize(d.cx / 2, d.cy / 2);
        m_route[1] += CSize(d.cx / 3, d.cy / 3);
        MoveEndRow(d, 4);
    } else {
        m_route[0] += d;
        m_route[1] += CSize(d.cx / 2, d.cy / 2);
        m_route[2] += CSize(d.cx / 3, d.cy / 3);
        MoveEndRow(d, 1);
    }
    PlaceEndIcons();
}

void CCloudLink::DrawDragFeedback(CCloudNodeList*, CCloudLinkList*, CDC* pDC, CViewFonts* pFonts, const POINT& pt)
{
    if (!HasRoute())
        return;
    CPen handlePen(PS_SOLID, 3, RGB(0, 0, 0));
    CPen black(PS_SOLID, 2, RGB(0, 0, 0));
    CPen red(PS_SOLID, 2, RGB(255, 0, 0));
    CBrush yellow;
    yellow.CreateSolidBrush(RGB(255, 255, 0));
    CFont* pOldFont = SelectSmallFont(pDC, pFonts);
    pDC->SetBkMode(TRANSPARENT);
    const int nOldRop = pDC->SetROP2(R2_NOTXORPEN);
    // Zero means the drag is only starting: the first of handles 1 to 3 under the point is taken,
    // otherwise 4. Later calls of the same drag keep the handle, even when the pointer leaves its
    // rectangle. Being nonzero, it also keeps CCloudLinkA::DrawLink from drawing the end figures
    // and icons.
    if (m_nDragHandle == 0) {
        m_nDragHandle = 4;
        for (int i = 0; i < 3; ++i)
            if (InRect(HandleRect(i), pt)) {
                m_nDragHandle = i + 1;
                break;
            }
    }
    // Handles are numbered from 1 and route points from 0, so handle 4 moves m_route[3]. A refused
    // position leaves the route as it is.
    const BOOL bAllowed = CanMoveHandle(pt, m_nDragHandle);
    CPen* pOldPen = pDC->SelectObject(&handlePen);
    DrawRouteHandles(pDC);
    pDC->SelectObject(pOldPen);
    if (bAllowed)
        m_route[m_nDragHandle - 1] = pt;
    pDC->SetROP2(R2_NOTXORPEN);
    DrawLink(pDC, pFonts, &black, &red, &yellow, nullptr, TRUE);
    pOldPen = pDC->SelectObject(&handlePen);
    DrawRouteHandles(pDC);
    pDC->SelectObject(pOldPen);
    pDC->SetROP2(nOldRop);
    pDC->SetBkMode(OPAQUE);
    if (pOldFont)
        pDC->SelectObject(pOldFont);
}

// One call serves both directions, with x and y of point i in slots 2i and 2i + 1. A read starts
// from kNotSet in every slot, so v[0] tells whether a route came back; m_route is written only on
// success. A write returns TRUE whatever the dictionary answers.
BOOL CCloudLink::ExchangeStoredRoute(BOOL bRead)
{
    int v[8];
    for (int i = 0; i < 4; ++i) {
        v[2 * i] = bRead ? kNotSet : int(m_route[i].x);
        v[2 * i + 1] = bRead ? kNotSet : int(m_route[i].y);
    }
    StoreDictionary dict(m_strOwner);
    const BOOL bStored = ExchangeWith(dict, v);
    if (bRead) {
        if (!bStored || v[0] == kNotSet)
            return FALSE;
        for (int i = 0; i < 4; ++i)
            m_route[i] = CPoint(v[2 * i], v[2 * i + 1]);
    }
    return TRUE;
}

// ---------------------------------------------------------------- relationship links

CCloudLinkA::CCloudLinkA(CString strOwner, CString strName, const CString& strFrom, const CString& strTo,
                         CCloudNodeList* pNodes, int nRouteKind, CCloudLinkList* pLinks)
    : CCloudLink(std::move(strOwner), std::move(strName), pLinks), m_nRouteKind(nRouteKind)
{
    m_pFrom = pNodes ? pNodes->FindByName(strFrom) : nullptr;
    if (!m_pFrom)
        throw new CDiagramException(CatalogueText(IDS_CLOUD_NO_FROM_NODE, m_strName, strFrom));
    m_pTo = pNodes->FindByName(strTo);
    if (!m_pTo)
        throw new CDiagramException(CatalogueText(IDS_CLOUD_NO_TO_NODE, m_strName, strTo));
    CString link = m_strName, from = strFrom, to = strTo;
    if (!StoreDictionary(m_strOwner).GetLinkDetails(link, from, m_strFromMember, to, m_strToMember)) {
        m_strFromMember = kNoMember;
        m_strToMember = kNoMember;
    }
}

BOOL CCloudLinkA::IsLinkBetween(const CString& strName, const CString& strFrom, const CString& strTo) const
{
    return m_strName == strName && FromName() == strFrom && ToName() == strTo;
}

BOOL CCloudLinkA::ExchangeWith(StoreDictionary& dict, int* v)
{
    return dict.ExchangeRoute(g_strKindKeys[2], m_strName, FromName(), ToName(), v[0], v[1], v[2], v[3], v[4], v[5],
                              v[6], v[7]);
}

void CCloudLinkA::SaveGeometry()
{
    if (!m_bRemoved && HasRoute())
        ExchangeStoredRoute(FALSE);
}

void CCloudLinkA::Pick(CDC* pDC, CViewFonts* pFonts)
{
    if (m_pLinks)
        m_pLinks->AddPick(this);
    CCloudLink::Pick(pDC, pFonts);
}

// The object is only flagged and stays in the list, so pointers to it remain valid; drawing, hit
// tests and saving skip it by the flag. The flag is set even when the store cannot be written.
void CCloudLinkA::DeleteInStore()
{
    m_bRemoved = TRUE;
    if (CDiagramContent::CanWriteStore())
        StoreDictionary(m_strOwner).SetDiagramByParts(m_strName, FromName(), ToName());
    if (m_pLinks)
        m_pLinks->ReleasePick(this);
}

// For a one-way link the link's own name is the member at the From end and the To end gets an
// empty name; a two-way link has a member at each end, looked up in the store.
void CCloudLinkA::MemberNames(CString& strFromMember, CString& strToMember)
{
    if (IsTwoWay()) {
        CString link = m_strName, from = FromName(), to = ToName();
        StoreDictionary dict(m_strOwner);
        dict.FindLinkBothWays(link, from, strFromMember, to, strToMember);
        dict.Finish();
    } else {
        strFromMember = m_strName;
        strToMember.Empty();
    }
}

// Uses the stored route when there is one and otherwise computes it. Both ways fetch the member
// rows again, because CanMoveHandle and the heights of computed ends depend on them. While an end
// is unplaced, a link without a stored route stays cleared.
void CCloudLinkA::RecomputeRoute()
{
    CString a, b;
    MemberNames(a, b);
    ClearRoute(m_route);
    if (ExchangeStoredRoute(TRUE)) {
        m_pFrom->GetMemberRow(a, &m_nFromRowBottom, &m_nFromRowTop);
        m_pTo->GetMemberRow(b, &m_nToRowBottom, &m_nToRowTop);
        PlaceEndIcons();
        return;
    }
    if (!m_pFrom->IsPlaced() || !m_pTo->IsPlaced())
        return;
    const CPoint L = m_pFrom->m_ptPos + m_pFrom->m_sizeLabelOffset;
    const CPoint R = m_pTo->m_ptPos + m_pTo->m_sizeLabelOffset;
    const int wL = m_pFrom->m_size.cx, wR = m_pTo->m_size.cx;
    CPoint& p0 = m_route[0];
    CPoint& p1 = m_route[1];
    CPoint& p2 = m_route[2];
    CPoint& p3 = m_route[3];
    // The sides are chosen from where the To node lies, each end 5 units clear of its node. With
    // L.x 100 and wL 80, an R.x of 140 overlaps and both ends leave on the left, at 95 and 135; an
    // R.x of 200 gives 185 and 195, across the gap. With R.x 20 and wR 50 the ends are 95 and 75.
    if (R.x > L.x && R.x < L.x + wL) {
        p0.x = L.x - 5;
        p3.x = R.x - 5;
    } else if (R.x > L.x) {
        p0.x = L.x + wL + 5;
        p3.x = R.x - 5;
    } else if (L.x > R.x + wR) {
        p0.x = L.x - 5;
        p3.x = R.x + wR + 5;
    } else {
        // The To node starts at or left of L.x but reaches it; a link from a node to itself also
        // comes here.
        p0.x = L.x - 5;
        p3.x = R.x - 5;
    }
    p0.y = m_pFrom->GetMemberRow(a, &m_nFromRowBottom, &m_nFromRowTop);
    p3.y = m_pTo->GetMemberRow(b, &m_nToRowBottom, &m_nToRowTop);
    // The loop's inner points lie 100 to the left of the ends, or 70 to the right when the node's
    // x is 100 or less, and 30 or 40 beyond them in height. With p0.y 80 and p3.y 50 the left loop
    // gets p1.y 110 and p2.y 20, so it opens outwards and does not cross itself.
    if (m_pFrom == m_pTo) {
        if (m_pFrom->m_ptPos.x > 100) {
            p1.x = p2.x = p0.x - 100;
            if (p0.y > p3.y) {
                p1.y = p0.y + 30;
                p2.y = p3.y - 30;
            } else {
                p1.y = p0.y - 30;
                p2.y = p3.y + 30;
            }
        } else {
            p0.x = p3.x = L.x + wL + 5;
            p1.x = p2.x = p0.x + 70;
            if (p0.y > p3.y) {
                p1.y = p0.y + 40;
                p2.y = p3.y - 40;
            } else {
                p1.y = p0.y - 40;
                p2.y = p3.y + 40;
            }
        }
    } else {
        // Inner points at the thirds make the first curve a straight line; from (0, 0) to (90, 30)
        // they are (30, 10) and (60, 20).
        const int dx = (p3.x - p0.x) / 3, dy = (p3.y - p0.y) / 3;
        p1 = CPoint(p0.x + dx, p0.y + dy);
        p2 = CPoint(p0.x + 2 * dx, p0.y + 2 * dy);
    }
    PlaceEndIcons();
}

void CCloudLinkA::ReloadRoute()
{
    ClearRoute(m_route);
    ExchangeStoredRoute(TRUE);
    PlaceEndIcons();
}

void CCloudLinkA::PlaceEndIcons()
{
    if (!HasRoute())
        return;
    const CPoint p0 = m_route[0], p1 = m_route[1], p2 = m_route[2], p3 = m_route[3];
    BOOL bFromLeft, bToLeft;
    if (m_pFrom == m_pTo) {
        bFromLeft = bToLeft = !(p1.x > p0.x && p2.x > p3.x);
    } else {
        bFromLeft = p0.x > p3.x;
        bToLeft = p3.x > p0.x;
    }
    // Each icon sits at 40 percent of the way from its end to the neighbouring inner point: from x
    // 100 towards 200 that is 140. The position is the picture's left edge, so where the curve
    // runs left the icon is moved back by its width and lies on the outer side of that point.
    m_ptFromIcon = CPoint(int(p0.x + (p1.x - p0.x) / 2.5), int(p0.y + (p1.y - p0.y) / 2.5));
    if (bFromLeft)
        m_ptFromIcon.x -= kIconWidth;
    m_ptToIcon = CPoint(int(p3.x - (p3.x - p2.x) / 2.5), int(p3.y - (p3.y - p2.y) / 2.5));
    if (bToLeft)
        m_ptToIcon.x -= kIconWidth;
}

CPen* CCloudLinkA::CreateNormalPen()
{
    return new CPen(PS_SOLID, 1, RGB(0, 0, 0));
}

CPen* CCloudLinkA::CreatePickedPen()
{
    return new CPen(PS_SOLID, 1, RGB(255, 0, 0));
}

void CCloudLinkA::DrawLink(CDC* pDC, CViewFonts*, CPen* pPen, CPen* pPicked, CBrush* pBrush, const RECT* pClip,
                           BOOL bPickedIcons)
{
    if (m_bRemoved || !IsVisible(nullptr))
        return;
    if (!m_bRouted) {
        RecomputeRoute();
        m_bRouted = TRUE;
    }
    if (!HasRoute() || !RouteMeets(pClip, kFigureReach))
        return;
    CBrush* pOldBrush = pBrush ? pDC->SelectObject(pBrush) : nullptr;
    CPen marked;
    CPen* pUse = pPen;
    // The picked pen wins over the blue one for marked links. The local pen has to leave the DC
    // before the function ends, which the restore of pOldPen does.
    if (m_bPicked) {
        pUse = pPicked;
    } else if (m_nMarks != 0) {
        marked.CreatePen(PS_SOLID, 1, RGB(0, 0, 255));
        pUse = &marked;
    }
    CPen* pOldPen = pUse ? pDC->SelectObject(pUse) : nullptr;
    DrawCurve(pDC);
    // One-way links alone get end figures: a disc at the From end and a square at the To end,
    // black for route kind 0 and white otherwise. They are left out during a drag.
    if (m_nDragHandle == 0 && !IsTwoWay()) {
        CBrush black, white;
        black.CreateSolidBrush(RGB(0, 0, 0));
        white.CreateSolidBrush(RGB(255, 255, 255));
        CBrush* pPrev = pDC->SelectObject(&black);
        pDC->Ellipse(m_route[0].x - 6, m_route[0].y - 6, m_route[0].x + 6, m_route[0].y + 6);
        pDC->SelectObject(m_nRouteKind == 0 ? &black : &white);
        pDC->Rectangle(m_route[3].x - 4, m_route[3].y - 4, m_route[3].x + 4, m_route[3].y + 4);
        pDC->SelectObject(pPrev);
    }
    if (pOldPen)
        pDC->SelectObject(pOldPen);
    if (m_nDragHandle == 0) {
        // The member icons, combined with the link brush: one picture for an end without a
        // member, one for an end with one (their picked forms when asked).
        const BOOL bPickedPictures = m_bPicked && bPickedIcons;
        CBitmap none, member;
        CDC mem;
        if (none.LoadBitmap(bPickedPictures ? IDB_MBOX_END_A_PICKED : IDB_MBOX_END_A) &&
            member.LoadBitmap(bPickedPictures ? IDB_MBOX_END_B_PICKED : IDB_MBOX_END_B) &&
            mem.CreateCompatibleDC(nullptr)) {
            CBitmap* pOldBitmap = mem.SelectObject(m_strFromMember == kNoMember ? &none : &member);
            // MERGECOPY combines the picture with the selected brush by AND, so white pixels take
            // the brush colour and black ones stay black. The link brush must therefore still be
            // selected here.
            pDC->BitBlt(m_ptFromIcon.x, m_ptFromIcon.y, kIconWidth, kIconHeight, &mem, 0, 0, MERGECOPY);
            if (IsTwoWay()) {
                mem.SelectObject(m_strToMember == kNoMember ? &none : &member);
                pDC->BitBlt(m_ptToIcon.x, m_ptToIcon.y, kIconWidth, kIconHeight, &mem, 0, 0, MERGECOPY);
            }
            mem.SelectObject(pOldBitmap);
        }
    }
    if (pOldBrush)
        pDC->SelectObject(pOldBrush);
}

BOOL CCloudLinkA::HitTest(const POINT& pt)
{
    if (m_bRemoved || !HasRoute())
        return FALSE;
    // A hidden kind must not answer to the mouse: filter 3 hides two-way links, filter 4 one-way
    // ones, as in CCloudLinkList::Draw.
    if (m_pLinks && m_pLinks->IsFilterSet(IsTwoWay() ? 3 : 4))
        return FALSE;
    if (m_bPicked)
        return CCloudLink::HitTest(pt);
    return InRect(CRect(m_route[0].x - 6, m_route[0].y - 6, m_route[0].x + 6, m_route[0].y + 6), pt) ||
           InRect(CRect(m_route[3].x - 4, m_route[3].y - 4, m_route[3].x + 4, m_route[3].y + 4), pt) ||
           InRect(CRect(m_ptFromIcon, CSize(kIconWidth + 1, kIconHeight)), pt) ||
           InRect(CRect(m_ptToIcon, CSize(kIconWidth + 1, kIconHeight)), pt);
}

void CCloudLinkA::MoveEndRow(const CSize& offset, int nEnd)
{
    if (nEnd == 1) {
        m_nFromRowBottom += offset.cy;
        m_nFromRowTop += offset.cy;
    } else {
        m_nToRowBottom += offset.cy;
        m_nToRowTop += offset.cy;
    }
}

// An end handle may move only within its node and strictly between the edges of its member row, so
// a drag cannot carry the end to another row. Top is the smaller y: with top 40 and bottom 55, y
// from 41 to 54 passes. Handles 2 and 3 are free.
BOOL CCloudLinkA::CanMoveHandle(const POINT& pt, int nHandle)
{
    if (nHandle == 1)
        return m_pFrom->HitTest(pt) && m_nFromRowTop < pt.y && pt.y < m_nFromRowBottom;
    if (nHandle == 4)
        return m_pTo->HitTest(pt) && m_nToRowTop < pt.y && pt.y < m_nToRowBottom;
    return TRUE;
}

void CCloudLinkA::DropLink(CCloudNodeList* pNodes, CCloudLinkList* pLinks, CDC* pDC, CViewFonts* pFonts,
                           const POINT& pt)
{
    CCloudLink::DropLink(pNodes, pLinks, pDC, pFonts, pt);
    PlaceEndIcons();
}

void CCloudLinkA::ReportIfPicked()
{
    if (m_bPicked && !m_bRemoved && CDiagramContent::CanWriteStore())
        StoreDictionary(m_strOwner).SetDiagramByPartsA(m_strName, FromName(), ToName());
}

// ---------------------------------------------------------------- parent links

CString CCloudLinkB::NameOf(const CString& strChild, const CString& strParent)
{
    // Child "A" with parent "B" gives "parent of A: B". The name goes to the store with the route
    // and serves the duplicate check in the list's constructor, so a change of its form affects
    // both.
    return kParentLinkHead + strChild + kParentLinkMiddle + strParent;
}

// From is the child and To the parent, so the arrow points at the parent. A missing node throws;
// unlike for relationship links, the list's constructor lets that exception end the build.
CCloudLinkB::CCloudLinkB(CString strOwner, const CString& strChild, const CString& strParent, CCloudNodeList* pNodes,
                         CCloudLinkList* pLinks)
    : CCloudLink(std::move(strOwner), NameOf(strChild, strParent), pLinks)
{
    m_pFrom = pNodes ? pNodes->FindByName(strChild) : nullptr;
    if (!m_pFrom)
        throw new CDiagramException(CatalogueText(IDS_CLOUD_NO_CHILD_NODE, strChild, strParent));
    m_pTo = pNodes->FindByName(strParent);
    if (!m_pTo)
        throw new CDiagramException(CatalogueText(IDS_CLOUD_NO_PARENT_NODE, strChild, strParent));
    int nType = 2;
    StoreDictionary dict;
    m_bSpecial = dict.FillDiagramByPartsF(strChild, strParent, &nType);
}

CCloudLinkB::~CCloudLinkB()
{
    delete m_pArrowRegion;
}

BOOL CCloudLinkB::ExchangeWith(StoreDictionary& dict, int* v)
{
    return dict.ExchangeRouteB(g_strKindKeys[2], m_strName, FromName(), ToName(), v[0], v[1], v[2], v[3], v[4], v[5],
                               v[6], v[7]);
}

void CCloudLinkB::SaveGeometry()
{
    if (!m_bRemoved && HasRoute())
        ExchangeStoredRoute(FALSE);
}

// Puts both ends on the outline points nearest to their neighbouring inner points. While those are
// unset, each end looks at the centre of the other node's box instead, so a caller that wants a
// fresh start clears the route first. With an unplaced node the ends stay as they are.
void CCloudLinkB::SnapEnds()
{
    if (!m_pFrom->IsPlaced() || !m_pTo->IsPlaced())
        return;
    const BOOL bInner = m_route[1].x != kNotSet;
    const CPoint refStart = bInner ? m_route[1] : m_pTo->OutlineBox().CenterPoint();
    const CPoint refEnd = bInner ? m_route[2] : m_pFrom->OutlineBox().CenterPoint();
    auto nearest = [](const POINT* outline, const CPoint& ref) {
        long long best = -1;
        CPoint at;
        for (int i = 0; i < kOutlinePoints; ++i) {
            const long long dx = outline[i].x - ref.x, dy = outline[i].y - ref.y;
            const long long d = dx * dx + dy * dy;
            if (best < 0 || d < best) {
                best = d;
                at = outline[i];
            }
        }
        return at;
    };
    m_route[0] = nearest(m_pFrom->m_outline, refStart);
    m_route[3] = nearest(m_pTo->m_outline, refEnd);
}

void CCloudLinkB::MakeArrow()
{
    delete m_pArrowRegion;
    m_pArrowRegion = nullptr;
    m_bArrow = FALSE;
    if (!HasRoute())
        return;
    // the shaft P2 -> P3; without length the whole link's direction; without that no arrow
    double dx = m_route[3].x - m_route[2].x, dy = m_route[3].y - m_route[2].y;
    if (dx == 0 && dy == 0) {
        dx = m_route[3].x - m_route[0].x;
        dy = m_route[3].y - m_route[0].y;
    }
    const double l = std::sqrt(dx * dx + dy * dy);
    if (l == 0)
        return;
    const double ux = dx / l, uy = dy / l;
    const CPoint tip = m_route[3];
    m_arrow[0] = tip;
    // The two back corners lie about 15.035 behind the tip along the shaft and 5.472 to either
    // side, so both slanted sides are 16 long. With the tip at (100, 50) and a shaft running right
    // they are (84, 44) and (84, 55), the fractions being cut off.
    m_arrow[1] = POINT{int(tip.x - 15.035088 * ux + 5.47232 * uy), int(tip.y - 15.035088 * uy - 5.47232 * ux)};
    m_arrow[2] = POINT{int(tip.x - 15.035088 * ux - 5.47232 * uy), int(tip.y - 15.035088 * uy + 5.47232 * ux)};
    m_bArrow = TRUE; // its region is made when a hit test first needs it
}

// Made on demand and kept until MakeArrow runs again; a failed creation returns null, and the next
// call tries again.
CRgn* CCloudLinkB::ArrowArea() const
{
    if (!m_pArrowRegion && m_bArrow) {
        m_pArrowRegion = new CRgn;
        if (!m_pArrowRegion->CreatePolygonRgn(m_arrow, 3, ALTERNATE)) {
            delete m_pArrowRegion;
            m_pArrowRegion = nullptr;
        }
    }
    return m_pArrowRegion;
}

void CCloudLinkB::RecomputeRoute()
{
    ClearRoute(m_route);
    if (!ExchangeStoredRoute(TRUE)) {
        ClearRoute(m_route);
        if (!m_pFrom->IsPlaced() || !m_pTo->IsPlaced())
            return;
        // The first pass aims each end at the other node's centre, because the inner points are
        // cleared, and puts the inner points at the thirds between the ends. The second pass snaps
        // the ends again, now towards those inner points, and places the inner points anew.
        for (int pass = 0; pass < 2; ++pass) {
            SnapEnds();
            const int dx = (m_route[3].x - m_route[0].x) / 3, dy = (m_route[3].y - m_route[0].y) / 3;
            m_route[1] = CPoint(m_route[0].x + dx, m_route[0].y + dy);
            m_route[2] = CPoint(m_route[1].x + dx, m_route[1].y + dy);
        }
    }
    MakeArrow();
}

void CCloudLinkB::ReloadRoute()
{
    ClearRoute(m_route);
    if (ExchangeStoredRoute(TRUE))
        SnapEnds();
    MakeArrow();
}

CPen* CCloudLinkB::CreateNormalPen()
{
    return new CPen(PS_SOLID, 1, RGB(0, 0, 0));
}

CPen* CCloudLinkB::CreatePickedPen()
{
    return new CPen(PS_SOLID, 1, RGB(255, 0, 0));
}

void CCloudLinkB::DrawLink(CDC* pDC, CViewFonts*, CPen* pPen, CPen* pPicked, CBrush* pBrush, const RECT* pClip, BOOL)
{
    if (m_bRemoved || !IsVisible(nullptr))
        return;
    if (m_bSpecial && m_pLinks && m_pLinks->IsFilterSet(2))
        return;
    if (!m_bRouted) {
        RecomputeRoute();
        m_bRouted = TRUE;
    }
    if (!HasRoute() || !RouteMeets(pClip, kFigureReach))
        return;
    CBrush* pOldBrush = pBrush ? pDC->SelectObject(pBrush) : nullptr;
    CPen* pUse = m_bPicked ? pPicked : pPen;
    CPen* pOldPen = pUse ? pDC->SelectObject(pUse) : nullptr;
    DrawCurve(pDC);
    if (m_bArrow) {
        CBrush black;
        black.CreateSolidBrush(RGB(0, 0, 0));
        CBrush* pPrev = pDC->SelectObject(&black);
        pDC->Polygon(m_arrow, 3);
        pDC->SelectObject(pPrev);
    }
    if (pOldPen)
        pDC->SelectObject(pOldPen);
    if (pOldBrush)
        pDC->SelectObject(pOldBrush);
}

BOOL CCloudLinkB::HitTest(const POINT& pt)
{
    if (m_bRemoved || !HasRoute())
        return FALSE;
    if (m_pLinks && (m_pLinks->IsFilterSet(1) || (m_bSpecial && m_pLinks->IsFilterSet(2))))
        return FALSE;
    if (m_bPicked)
        return CCloudLink::HitTest(pt);
    CRgn* pArea = ArrowArea();
    return pArea && pArea->PtInRegion(pt);
}

// The base shifts the inner points and SnapEnds then aims at them, so the order matters. The
// node's outline has to be at its new place before the call, as SnapEnds reads it.
void CCloudLinkB::MoveEndsWith(CCloudNode* pNode, const CSize& offset)
{
    if (pNode != m_pFrom && pNode != m_pTo)
        return;
    CCloudLink::MoveEndsWith(pNode, offset);
    SnapEnds();
    MakeArrow();
}

// The dropped handle may have been left off the outline; SnapEnds puts it back, and the arrow is
// rebuilt because the tip or the shaft may have moved.
void CCloudLinkB::DropLink(CCloudNodeList* pNodes, CCloudLinkList* pLinks, CDC* pDC, CViewFonts* pFonts,
                           const POINT& pt)
{
    CCloudLink::DropLink(pNodes, pLinks, pDC, pFonts, pt);
    SnapEnds();
    MakeArrow();
}

// ---------------------------------------------------------------- the collection

CCloudLinkList::CCloudLinkList(CString strName, CCloudNodeList* pNodes, CCloudDiagram* pContent)
    : m_strName(std::move(strName)), m_pContent(pContent)
{
    try {
        struct Entry {
            CString name, from, to;
            int kind;
        };
        // Names are gathered first and links made afterwards, so each StoreDictionary walk has
        // ended before the link constructors put their own questions to the store. Kind 2 comes
        // from the first walk; -1 marks entries of the second, whose kind, 0 or 1, is settled
        // below.
        std::vector<Entry> entries;
        {
            StoreDictionary dict(m_strName);
            CString name, from, to;
            while (dict.FindDiagramByPartsF(name, from, to))
                entries.push_back({name, from, to, 2});
        }
        {
            StoreDictionary dict(m_strName);
            CString name, from, to;
            while (dict.FindDiagramByPartsC(name, from, to))
                entries.push_back({name, from, to, -1});
        }
        for (Entry& e : entries) {
            if (e.kind < 0)
                e.kind = StoreDictionary(m_strName).TestDiagramByPair(e.name, e.from) ? 0 : 1;
            try {
                m_links.AddTail(new CCloudLinkA(m_strName, e.name, e.from, e.to, pNodes, e.kind, this));
            } catch (CDiagramException* pError) {
                pError->Delete(); // an end node is missing: the link is not drawn
            }
        }
        // The parent links: a parent that is not a node aborts the build.
        std::vector<std::pair<CString, CString>> parents;
        {
            StoreDictionary dict(m_strName);
            CString item;
            while (dict.IsDefined(item)) {
                if (item.IsEmpty())
                    continue;
                StoreDictionary up(m_strName);
                CString child = item, parent;
                // A parent that was already seen ends the walk, so a store that repeats its
                // answers cannot keep it running.
                std::vector<CString> seen;
                while (up.NextLinkedName(child, parent)) {
                    if (parent.IsEmpty() || std::find(seen.begin(), seen.end(), parent) != seen.end())
                        break;
                    seen.push_back(parent);
                    parents.emplace_back(item, parent);
                    child = item;
                }
            }
        }
        for (const auto& [child, parent] : parents)
            if (!m_links.ContainsName(CCloudLinkB::NameOf(child, parent)))
                m_links.AddTail(new CCloudLinkB(m_strName, child, parent, pNodes, this));
    } catch (...) {
        // The destructor does not run for an object whose constructor throws, so the links made so
        // far are freed here.
        m_links.DeleteAll();
        throw;
    }
}

CCloudLinkList::~CCloudLinkList()
{
    m_links.DeleteAll();
}

// The ends are checked first because the link's constructor throws on a missing node; here the
// answer is null. The list owns the link returned.
CCloudLinkB* CCloudLinkList::AddParentLink(const CString& strChild, const CString& strParent, CCloudNodeList* pNodes)
{
    if (!pNodes->FindByName(strChild) || !pNodes->FindByName(strParent))
        return nullptr;
    auto* pLink = new CCloudLinkB(m_strName, strChild, strParent, pNodes, this);
    m_links.AddTail(pLink);
    return pLink;
}

CCloudLinkA* CCloudLinkList::AddLink(CCloudNodeList* pNodes, const CString& strName, const CString& strFrom,
                                     const CString& strTo)
{
    // Checked before the store is touched, so no link is stored that could not be shown. The kind
    // is asked for after CreateLink, so that the answer can take the new link into account.
    if (!pNodes->FindByName(strFrom) || !pNodes->FindByName(strTo))
        return nullptr;
    if (CDiagramContent::CanWriteStore())
        StoreDictionary(m_strName).CreateLink(strName, strFrom, strTo);
    const int nKind = StoreDictionary(m_strName).TestDiagramByPair(strName, strFrom) ? 0 : 1;
    auto* pLink = new CCloudLinkA(m_strName, strName, strFrom, strTo, pNodes, nKind, this);
    m_links.AddTail(pLink);
    return pLink;
}

CCloudLinkA* CCloudLinkList::FindLinkByEnds(const CString& strName, const CString& strFrom, const CString& strTo) const
{
    for (POSITION pos = m_links.GetHeadPosition(); pos;) {
        CCloudLinkA* p = AsLinkA(m_links.GetNext(pos));
        if (p && p->IsLinkBetween(strName, strFrom, strTo))
            return p;
    }
    return nullptr;
}

CCloudLink* CCloudLinkList::HitTest(const POINT& pt) const
{
    return static_cast<CCloudLink*>(m_links.HitTestFirst(pt));
}

// Gives the link only when it is the single one picked and is a relationship link. Two picked
// links give null, even if one of them is a parent link.
CCloudLink* CCloudLinkList::GetPicked() const
{
    CCloudLink* pOnly = nullptr;
    for (POSITION pos = m_links.GetHeadPosition(); pos;) {
        CCloudLink* p = m_links.GetNext(pos);
        if (!p->m_bPicked || p->m_bRemoved)
            continue;
        if (pOnly)
            return nullptr;
        pOnly = p;
    }
    return AsLinkA(pOnly);
}

void CCloudLinkList::ReloadAll()
{
    for (POSITION pos = m_links.GetHeadPosition(); pos;)
        m_links.GetNext(pos)->ReloadRoute();
}

void CCloudLinkList::RecomputeRoutes()
{
    for (POSITION pos = m_links.GetHeadPosition(); pos;) {
        CCloudLink* p = m_links.GetNext(pos);
        p->RecomputeRoute();
        p->m_bRouted = TRUE;
    }
}

// Filter 1 hides all parent links, 2 the special ones among them, 3 two-way and 4 one-way
// relationship links. Without a diagram nothing is hidden.
BOOL CCloudLinkList::IsFilterSet(int n) const
{
    if (!m_pContent)
        return FALSE;
    switch (n) {
    case 1: return m_pContent->m_bHideLinks1;
    case 2: return m_pContent->m_bHideLinks2;
    case 3: return m_pContent->m_bHideLinks3;
    case 4: return m_pContent->m_bHideLinks4;
    default: return FALSE;
    }
}

void CCloudLinkList::Draw(CDC* pDC, CViewFonts* pFonts)
{
    CPen handlePen(PS_SOLID, 3, RGB(0, 0, 0));
    CBrush yellow;
    yellow.CreateSolidBrush(RGB(255, 255, 0));
    CBrush* pOldBrush = pDC->SelectObject(&yellow);
    CFont* pOldFont = SelectSmallFont(pDC, pFonts);
    pDC->SetBkMode(TRANSPARENT);
    CRect clip;
    const RECT* pClip = nullptr;
    if (pDC->GetDeviceCaps(TECHNOLOGY) != DT_METAFILE && pDC->GetClipBox(&clip) != NULLREGION)
        pClip = &clip;
    const BOOL bPickedIcons = (pDC->GetDeviceCaps(RASTERCAPS) & RC_PALETTE) != 0;
    const BOOL bHide1 = IsFilterSet(1), bHide3 = IsFilterSet(3), bHide4 = IsFilterSet(4);
    // The pens of each group (two-way, one-way, parent), made by its first link.
    CPen* pens[3][2] = {};
    for (POSITION pos = m_links.GetHeadPosition(); pos;) {
        CCloudLink* p = m_links.GetNext(pos);
        if (p->m_bRemoved)
            continue;
        int nGroup;
        if (CCloudLinkA* pA = AsLinkA(p)) {
            if (pA->IsTwoWay() ? bHide3 : bHide4)
                continue;
            nGroup = pA->IsTwoWay() ? 0 : 1;
        } else {
            if (bHide1)
                continue;
            nGroup = 2;
        }
        // Pens are made by the first link drawn of a group and shared by the rest; a group without
        // links keeps null pens, which delete accepts at the end.
        if (!pens[nGroup][0]) {
            pens[nGroup][0] = p->CreateNormalPen();
            pens[nGroup][1] = p->CreatePickedPen();
        }
        p->DrawLink(pDC, pFonts, pens[nGroup][0], pens[nGroup][1], &yellow, pClip, bPickedIcons);
    }
    // A second pass, so that the handles lie over every curve. The pens of the links are no longer
    // selected, since each DrawLink puts back the old one, and can be deleted below.
    CPen* pOldPen = pDC->SelectObject(&handlePen);
    pDC->SelectObject(pOldBrush);
    for (POSITION pos = m_links.GetHeadPosition(); pos;) {
        CCloudLink* p = m_links.GetNext(pos);
        if (p->m_bPicked && !p->m_bRemoved)
            p->DrawRouteHandles(pDC);
    }
    pDC->SetBkMode(OPAQUE);
    pDC->SelectObject(pOldPen);
    if (pOldFont)
        pDC->SelectObject(pOldFont);
    for (auto& group : pens)
        for (CPen* pPen : group)
            delete pPen;
}

void CCloudLinkList::MoveEndsOf(CCloudNode* pNode, const CSize& offset)
{
    for (POSITION pos = m_links.GetHeadPosition(); pos;)
        m_links.GetNext(pos)->MoveEndsWith(pNode, offset);
}

void CCloudLinkList::MarkLinksOf(const CString& strName)
{
    StoreDictionary dict(m_strName);
    CString other;
    CStringList list;
    list.AddTail(CDiagramContent::RelationName(CDiagramContent::RelRaiseLinks));
    while (dict.FindLink(strName, other, list))
        for (POSITION pos = list.GetHeadPosition(); pos;) {
            CString link, from, to, fourth;
            StoreDictionary::SplitLinkEntry(list.GetNext(pos), link, from, to, fourth);
            if (CCloudLinkA* p = FindLinkByEnds(link, from, to))
                p->AddMark();
        }
}

// Deletes the link objects for good and leaves the store alone, whereas DeleteInStore keeps the
// flagged object.
void CCloudLinkList::RemoveLinksOf(CCloudNode* pNode)
{
    for (POSITION pos = m_links.GetHeadPosition(); pos;) {
        // GetNext has already moved pos on, so the entry at the saved position can go without
        // breaking the walk.
        const POSITION at = pos;
        CCloudLink* p = m_links.GetNext(pos);
        if (p->m_pFrom == pNode || p->m_pTo == pNode) {
            m_links.RemoveAt(at);
            delete p;
        }
    }
}

// Goes by the nodes' flags, so it has to run after the nodes are marked and before they are
// deleted. Links already removed are skipped and not deleted in the store twice.
void CCloudLinkList::DropLinksOfRemovedNodes()
{
    for (POSITION pos = m_links.GetHeadPosition(); pos;) {
        CCloudLink* p = m_links.GetNext(pos);
        if (!p->m_bRemoved && ((p->m_pFrom && p->m_pFrom->m_bRemoved) || (p->m_pTo && p->m_pTo->m_bRemoved)))
            p->DeleteInStore();
    }
}

// Passes the links of a node on to a child of that node: with node N and child C, N to X becomes C
// to X, and Y to N becomes Y to C. Parent links are not passed on. Only links starting at N are
// dropped here; those ending there stay until DropLinksOfRemovedNodes meets them with N flagged as
// removed.
void CCloudLinkList::MoveLinksToChild(CCloudNodeList* pNodes, CCloudNode* pNode)
{
    CString child;
    {
        StoreDictionary dict(m_strName);
        CString node = pNode->m_strName;
        if (!dict.NextLinkedName(child, node))
            child.Empty();
    }
    // A snapshot: the links passed on are appended while the list is walked.
    std::vector<CCloudLink*> links;
    for (POSITION pos = m_links.GetHeadPosition(); pos;)
        links.push_back(m_links.GetNext(pos));
    const BOOL bWrite = CDiagramContent::CanWriteStore();
    for (CCloudLink* p : links) {
        if (p->m_bRemoved || (p->m_pFrom != pNode && p->m_pTo != pNode))
            continue;
        CCloudLinkA* pA = AsLinkA(p);
        const BOOL bStarts = p->m_pFrom == pNode;
        if (bStarts)
            p->DeleteInStore();
        if (!pA || child.IsEmpty())
            continue;
        const CString name = pA->m_strName;
        const CString from = bStarts ? child : pA->FromName();
        const CString to = bStarts ? pA->ToName() : child;
        // a child without a node gets no link: nothing is stored for it
        if (!pNodes->FindByName(from) || !pNodes->FindByName(to))
            continue;
        if (bWrite) {
            StoreDictionary dict(m_strName);
            if (pA->IsTwoWay())
                dict.CreateTwoWayLink(name, from, to);
            else
                dict.CreateLink(name, from, to);
        }
        m_links.AddTail(new CCloudLinkA(m_strName, name, from, to, pNodes, pA->m_nRouteKind, this));
    }
}

void CCloudLinkList::ReportPickedLinks()
{
    for (POSITION pos = m_links.GetHeadPosition(); pos;)
        m_links.GetNext(pos)->ReportIfPicked();
}
