// The links of the member-box diagram: routed links and their collection.
#include <diagrams/memberbox/MemberBoxDiagram.h>

#include <diagrams/drawing/PolyBezier.h>
#include <engine/dict/StoreDictionary.h>
#include <platform/res/Resources.h>
#include <res/IdsMemberBox.h>

#include <algorithm>
#include <vector>

using namespace memberbox;

// Loads the diagram's links from the store dictionary, routes each one as a curve of four points,
// draws and hit-tests it, and writes changes back. The collection owns the links: it loads two-way
// links, then one-way links, then groups, and passes drawing, moving and removal on to them. A
// routed link takes its points from the store or, failing that, computes them from its two boxes;
// the positions of its end pictures are derived from those points. An x of kNotSet in the first
// point means "no route yet". A removed link is flagged but stays in the list, so pointers to it
// remain valid.
IMPLEMENT_DYNAMIC(CMemberBoxLink, CRouteLinkShape)
IMPLEMENT_DYNAMIC(CRoutedLink, CMemberBoxLink)
IMPLEMENT_DYNAMIC(CMemberLinkList, CObject)

namespace {
// Null gives null, and so does a link of another class, so callers can walk the mixed list and
// test the result instead of asking for the class first.
CRoutedLink* AsRoutedLink(CMemberBoxLink* p)
{
    return p && p->IsKindOf(RUNTIME_CLASS(CRoutedLink)) ? static_cast<CRoutedLink*>(p) : nullptr;
}
CLinkGroup* AsGroup(CMemberBoxLink* p)
{
    return p && p->IsKindOf(RUNTIME_CLASS(CLinkGroup)) ? static_cast<CLinkGroup*>(p) : nullptr;
}
} // namespace

const CString memberbox::kEndTextFilled = CString(u"one");
// Equal to the filled text, so a link whose details are not found in the dictionary gets the
// filled figure at its ends.
const CString memberbox::kEndTextDefault = CString(u"one");

namespace {

// Returns the font that was selected before, or null when nothing was selected; callers put the
// old font back just when the result is not null.
CFont* SelectSmallFont(CDC* pDC, CViewFonts* pFonts)
{
    CFont* pFont = pFonts ? pFonts->GetFont(CViewFonts::Small) : nullptr;
    return pFont ? pDC->SelectObject(pFont) : nullptr;
}

// Left and top edges belong to the rectangle, right and bottom do not: with left 10 and right 20,
// x = 10 is inside and x = 20 is outside.
BOOL InRect(const CRect& r, POINT pt)
{
    return pt.x >= r.left && pt.x < r.right && pt.y >= r.top && pt.y < r.bottom;
}

} // namespace

// ---------------------------------------------------------------- the base link

CMemberBoxLink::CMemberBoxLink(CString strOwner, int nKind, const CString& strName, CMemberLinkList* pList)
    : CRouteLinkShape(std::move(strOwner), strName), m_pList(pList), m_nKind(nKind)
{}

// The base test knows the route handles alone, so it suits a picked link; CRoutedLink::HitTest
// falls back on it in that state and tests the end figures otherwise.
BOOL CMemberBoxLink::HitTest(POINT pt)
{
    return RouteHandleAt(pt) >= 0;
}

BOOL CMemberBoxLink::IsVisibleIn(const RECT* pClip)
{
    // Wide enough for the end pictures (14 x 10 beside their point), the kind-3 circles, the
    // group marker (24 x 17 below the bus end) and the widest pen.
    constexpr int kMargin = 32;
    return RouteMeets(pClip, kMargin);
}

void CMemberBoxLink::DrawRouteCurve(CDC* pDC)
{
    // A link without a list is drawn the way a link in a diagram with few boxes is.
    CRouteLinkShape::DrawRouteCurve(pDC, !m_pList || m_pList->m_bFewBoxes);
}

// ---------------------------------------------------------------- routed links

CRoutedLink::CRoutedLink(CString strOwner, int nKind, const CString& strName, const CString& strFrom,
                         const CString& strTo, CMemberBoxList* pBoxes, BOOL bTwoWay, CMemberLinkList* pList)
    : CMemberBoxLink(std::move(strOwner), nKind, strName, pList), m_bTwoWay(bTwoWay)
{
    // Asked for one-way links alone: when the dictionary confirms the pair, the circle at the To
    // end is left out by DrawLink.
    if (!m_bTwoWay) {
        StoreDictionary dict(m_strOwner);
        if (dict.TestDiagramByPair(strName, strFrom)) {
            dict.Finish();
            m_bHideToFigure = TRUE;
        }
    }
    // A missing box ends the constructor with an exception, so a finished link has both box
    // pointers set. The loading code of the list catches it and goes on with the next link.
    m_pFrom = pBoxes ? pBoxes->FindByName(strFrom) : nullptr;
    if (!m_pFrom) {
        CString text;
        text.FormatMessage(IDS_MBOX_NO_FROM_BOX, static_cast<LPCTSTR>(strName), static_cast<LPCTSTR>(strFrom));
        throw new CDiagramException(text);
    }
    // pBoxes cannot be null here, because a null one left m_pFrom null and threw above.
    m_pTo = pBoxes->FindByName(strTo);
    if (!m_pTo) {
        CString text;
        text.FormatMessage(IDS_MBOX_NO_TO_BOX, static_cast<LPCTSTR>(strName), static_cast<LPCTSTR>(strTo));
        throw new CDiagramException(text);
    }
    // Local copies go into the lookup, so whatever it does to its arguments cannot reach the
    // caller's names.
    CString link = strName, from = strFrom, to = strTo;
    if (!StoreDictionary(m_strOwner).GetLinkDetails(link, from, m_strFromEnd, to, m_strToEnd)) {
        m_strFromEnd = kEndTextDefault;
        m_strToEnd = kEndTextDefault;
    }
}

// The direction counts: a link from A to B does not match a question for B to A, even when it is
// two-way.
BOOL CRoutedLink::IsLinkBetween(const CString& strName, const CString& strFrom, const CString& strTo) const
{
    return m_strName == strName && FromName() == strFrom && ToName() == strTo;
}

void CRoutedLink::SaveGeometry()
{
    // A link that was never routed still holds kNotSet, which must not reach the store as a
    // coordinate.
    if (m_bRemoved || m_route[0].x == kNotSet)
        return;
    int v[8] = {int(m_route[0].x), int(m_route[0].y), int(m_route[1].x), int(m_route[1].y),
                int(m_route[2].x), int(m_route[2].y), int(m_route[3].x), int(m_route[3].y)};
    // ComputeRoute and ReloadRoute use this same call to read, handing it eight kNotSet values;
    // here it gets real coordinates, as x, y pairs from the From end to the To end.
    StoreDictionary(m_strOwner)
        .ExchangeRoute(g_strKindKeys[m_nKind], m_strName, FromName(), ToName(), v[0], v[1], v[2], v[3], v[4], v[5],
                       v[6], v[7]);
}

void CRoutedLink::Pick(CDC* pDC, CViewFonts* pFonts)
{
    if (m_pList)
        m_pList->SetPicked(this);
    CMemberBoxLink::Pick(pDC, pFonts);
}

// Flags the link and leaves it in the list, which still owns it. Unlike
// CMemberLinkList::RemoveLinksOf, this also tells the store when it may be written, and makes the
// list drop the link as its pick.
void CRoutedLink::Remove()
{
    m_bRemoved = TRUE;
    if (CDiagramContent::CanWriteStore())
        StoreDictionary(m_strOwner).SetDiagramByParts(m_strName, FromName(), ToName());
    if (m_pList)
        m_pList->ForgetPick(this);
}

// Finds the row that each end attaches to. A one-way link carries its From member as its own name
// and has no To member, so that one comes back empty; a two-way link has to ask the dictionary for
// both.
void CRoutedLink::MemberNames(CString& strFromMember, CString& strToMember)
{
    if (m_bTwoWay) {
        CString link = m_strName, from = FromName(), to = ToName();
        StoreDictionary dict(m_strOwner);
        dict.FindLinkBothWays(link, from, strFromMember, to, strToMember);
        dict.Finish();
    } else {
        strFromMember = m_strName;
        strToMember.Empty();
    }
}

void CRoutedLink::ComputeRoute()
{
    CString fromMember, toMember;
    MemberNames(fromMember, toMember);
    // Clears the old points first, so FALSE from the store cannot leave a stale route behind.
    for (CPoint& p : m_route)
        p = CPoint(kNotSet, kNotSet);
    {
        int v[8] = {kNotSet, kNotSet, kNotSet, kNotSet, kNotSet, kNotSet, kNotSet, kNotSet};
        if (StoreDictionary(m_strOwner)
                .ExchangeRoute(g_strKindKeys[m_nKind], m_strName, FromName(), ToName(), v[0], v[1], v[2], v[3], v[4],
                               v[5], v[6], v[7])) {
            for (int i = 0; i < 4; ++i)
                m_route[i] = CPoint(v[2 * i], v[2 * i + 1]);
            // The stored route already fixes the points, so the returned y is ignored; the calls
            // are made for the bands, which limit where DragRoutePoint may put the ends.
            m_pFrom->GetMemberRowY(fromMember, &m_nFromBandBottom, &m_nFromBandTop);
            m_pTo->GetMemberRowY(toMember, &m_nToBandBottom, &m_nToBandTop);
            PlaceEndMarkers();
            return;
        }
    }
    const CPoint F = m_pFrom->m_ptPos, T = m_pTo->m_ptPos;
    const int Fcx = m_pFrom->m_size.cx, Tcx = m_pTo->m_size.cx;
    CPoint& p0 = m_route[0];
    CPoint& p1 = m_route[1];
    CPoint& p2 = m_route[2];
    CPoint& p3 = m_route[3];
    // The To box starts inside the width of the From box, so both ends sit 5 in from the left
    // edges. With F.x = 100, Fcx = 120 and T.x = 150, p0.x is 105 and p3.x is 155.
    if (T.x > F.x && T.x < F.x + Fcx) {
        p0.x = F.x + 5;
        p3.x = T.x + 5;
    } else if (T.x > F.x) {
        // The To box starts at or beyond the right edge, so the facing edges are joined: F.x =
        // 100, Fcx = 120 and T.x = 300 give p0.x = 215 and p3.x = 305.
        p0.x = F.x + Fcx - 5;
        p3.x = T.x + 5;
    } else if (F.x > T.x + Tcx) {
        // The mirror case, with the To box wholly to the left: F.x = 300, T.x = 100 and Tcx = 120
        // give p0.x = 305 and p3.x = 215.
        p0.x = F.x + 5;
        p3.x = T.x + Tcx - 5;
    } else {
        // What remains is a To box that starts at or left of F.x and still reaches it; a link from
        // a box to itself lands here too.
        p0.x = F.x + 5;
        p3.x = T.x + 5;
    }
    // One call gives both the y of the row and the band around it, so points and bands agree from
    // the start.
    p0.y = m_pFrom->GetMemberRowY(fromMember, &m_nFromBandBottom, &m_nFromBandTop);
    p3.y = m_pTo->GetMemberRowY(toMember, &m_nToBandBottom, &m_nToBandTop);
    if (m_pFrom == m_pTo) {
        // A link to its own box loops out to the left if there is room. The inner points lie at
        // F.x + 5 - 100, so F.x = 101 still gives x = 6, inside the positive range.
        if (F.x > 100) {
            p1.x = p2.x = p0.x - 100;
            if (p0.y > p3.y) {
                // The inner points reach 30 beyond the ends to open the loop: p0.y = 80 and p3.y =
                // 40 give p1.y = 110 and p2.y = 10.
                p1.y = p0.y + 30;
                p2.y = p3.y - 30;
            } else {
                p1.y = p0.y - 30;
                p2.y = p3.y + 30;
            }
        } else {
            // Too close to the left border, so both ends move to the right edge and the loop goes
            // that way: F.x = 50 and Fcx = 120 give ends at x = 165 and inner points at x = 235.
            p0.x = p3.x = F.x + Fcx - 5;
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
        // Two different boxes start with a straight line, its inner points at the thirds. From
        // (105, 60) to (305, 160), whole-number division gives dx = 66 and dy = 33, so p1 is (171,
        // 93) and p2 is (237, 126).
        const int dx = (p3.x - p0.x) / 3, dy = (p3.y - p0.y) / 3;
        p1 = CPoint(p0.x + dx, p0.y + dy);
        p2 = CPoint(p0.x + 2 * dx, p0.y + 2 * dy);
    }
    PlaceEndMarkers();
}

// Reads the stored route and computes no replacement. Without one the points stay at kNotSet,
// which CMemberLinkList::ReloadRoutes uses to have the route computed at the next drawing.
void CRoutedLink::ReloadRoute()
{
    for (CPoint& p : m_route)
        p = CPoint(kNotSet, kNotSet);
    int v[8] = {kNotSet, kNotSet, kNotSet, kNotSet, kNotSet, kNotSet, kNotSet, kNotSet};
    if (StoreDictionary(m_strOwner)
            .ExchangeRoute(g_strKindKeys[m_nKind], m_strName, FromName(), ToName(), v[0], v[1], v[2], v[3], v[4], v[5],
                           v[6], v[7]))
        for (int i = 0; i < 4; ++i)
            m_route[i] = CPoint(v[2 * i], v[2 * i + 1]);
    PlaceEndMarkers();
}

void CRoutedLink::PlaceEndMarkers()
{
    const CPoint p0 = m_route[0], p1 = m_route[1], p2 = m_route[2], p3 = m_route[3];
    BOOL bFromLeft, bToLeft;
    if (m_pFrom == m_pTo) {
        // A self link that loops to the right has both inner points right of its ends; then the
        // pictures stay right of their points, otherwise both go to the left.
        const BOOL bRight = p1.x > p0.x && p2.x > p3.x;
        bFromLeft = bToLeft = !bRight;
    } else {
        bFromLeft = p0.x > p3.x;
        bToLeft = p3.x > p0.x;
    }
    // The picture sits 40 percent of the way from the end to its neighbouring point: p0.x = 105
    // and p1.x = 171 give 105 + 26.4, cut to 131. This is the left edge of the picture, so a link
    // that runs left shifts it by its full width.
    m_ptFromMarker = CPoint(int(p0.x + (p1.x - p0.x) / 2.5), int(p0.y + (p1.y - p0.y) / 2.5));
    if (bFromLeft)
        m_ptFromMarker.x -= kEndWidth;
    m_ptToMarker = CPoint(int(p3.x - (p3.x - p2.x) / 2.5), int(p3.y - (p3.y - p2.y) / 2.5));
    if (bToLeft)
        m_ptToMarker.x -= kEndWidth;
}

// The caller owns the new pen; DrawAll deletes it after the last link is drawn. The width depends
// on m_bTwoWay alone, which lets all links of one sort share a pen.
CPen* CRoutedLink::CreateNormalPen()
{
    return new CPen(PS_SOLID, m_bTwoWay ? 2 : 1, RGB(0, 0, 0));
}

CPen* CRoutedLink::CreatePickedPen()
{
    return new CPen(PS_SOLID, m_bTwoWay ? 2 : 1, RGB(255, 0, 0));
}

void CRoutedLink::DrawLink(CDC* pDC, CViewFonts*, CPen* pNormal, CPen* pPicked, CBrush* pBrush, const RECT* pClip,
                           int nPalette)
{
    if (m_bRemoved)
        return;
    // The route is made at the first drawing, after which the flag keeps later drawings from
    // asking the store again.
    if (!m_bRouteReady) {
        ComputeRoute();
        m_bRouteReady = TRUE;
    }
    if (m_route[0].x == kNotSet || !IsVisibleIn(pClip))
        return;
    CBrush* pOldBrush = pBrush ? pDC->SelectObject(pBrush) : nullptr;
    CPen marked;
    CPen* pPen = pNormal;
    // Picked wins over marked: a link that is both is drawn with the picked pen, and the blue pen
    // shows marks on unpicked links.
    if (m_bPicked) {
        pPen = pPicked;
    } else if (m_nMarks != 0) {
        marked.CreatePen(PS_SOLID, 1, RGB(0, 0, 255));
        pPen = &marked;
    }
    CPen* pOldPen = pPen ? pDC->SelectObject(pPen) : nullptr;
    DrawRouteCurve(pDC);
    // Neither pictures nor circles are drawn while a point is being dragged, since their positions
    // are not updated until EndDrag.
    if (m_nDragPoint == 0 && m_nKind == 4) {
        // The end pictures, combined with the link brush: A for the filled end text, else B.
        const BOOL bPickedImages = m_bPicked && nPalette != 0;
        CBitmap a, b;
        CDC mem;
        // If a bitmap or the memory context cannot be made, the curve stands without its pictures.
        if (a.LoadBitmap(bPickedImages ? IDB_MBOX_END_A_PICKED : IDB_MBOX_END_A) &&
            b.LoadBitmap(bPickedImages ? IDB_MBOX_END_B_PICKED : IDB_MBOX_END_B) && mem.CreateCompatibleDC(nullptr)) {
            // The bitmap that came with the context is kept and selected again below, because a
            // and b must not be selected in it when they are destroyed.
            CBitmap* pOldBitmap = mem.SelectObject(m_strFromEnd == kEndTextFilled ? &a : &b);
            pDC->BitBlt(m_ptFromMarker.x, m_ptFromMarker.y, kEndWidth, kEndHeight, &mem, 0, 0, MERGECOPY);
            if (m_bTwoWay) {
                mem.SelectObject(m_strToEnd == kEndTextFilled ? &a : &b);
                pDC->BitBlt(m_ptToMarker.x, m_ptToMarker.y, kEndWidth, kEndHeight, &mem, 0, 0, MERGECOPY);
            }
            mem.SelectObject(pOldBitmap);
        }
    } else if (m_nDragPoint == 0) {
        // The end figures of kind 3: the figure at each end shows the text of the opposite end.
        CBrush black, white;
        black.CreateSolidBrush(RGB(0, 0, 0));
        white.CreateSolidBrush(RGB(255, 255, 255));
        // Puts the previous brush back after each circle, so black and white are free to be
        // destroyed at the end of this block.
        auto circle = [&](CPoint p, BOOL bFilled) {
            CBrush* pPrev = pDC->SelectObject(bFilled ? &black : &white);
            pDC->Ellipse(p.x - kEndHalf, p.y - kEndHalf, p.x + kEndHalf, p.y + kEndHalf);
            pDC->SelectObject(pPrev);
        };
        if (m_bTwoWay)
            circle(m_route[0], m_strToEnd == kEndTextFilled);
        // A one-way link shows its circle at the To end, unless the constructor found that it
        // should be hidden.
        if (!m_bHideToFigure)
            circle(m_route[3], m_strFromEnd == kEndTextFilled);
    }
    // The old pen must be back before the function ends, because the blue pen is a local object.
    if (pOldPen)
        pDC->SelectObject(pOldPen);
    if (pOldBrush)
        pDC->SelectObject(pOldBrush);
}

BOOL CRoutedLink::HitTest(POINT pt)
{
    if (m_bRemoved || m_route[0].x == kNotSet)
        return FALSE;
    // A link hidden by a filter of the model is not drawn, so it must not catch clicks either.
    if (m_pList && m_pList->IsHidden(this))
        return FALSE;
    // A picked link shows its handles, so those are the targets; an unpicked one is hit at its
    // ends and not along the curve.
    if (m_bPicked)
        return CMemberBoxLink::HitTest(pt);
    if (m_nKind == 4)
        return InRect(CRect(m_ptFromMarker, CSize(kEndWidth + 1, kEndHeight)), pt) ||
               InRect(CRect(m_ptToMarker, CSize(kEndWidth + 1, kEndHeight)), pt);
    auto square = [](CPoint p) { return CRect(p.x - kEndHalf, p.y - kEndHalf, p.x + kEndHalf, p.y + kEndHalf); };
    return InRect(square(m_route[0]), pt) || InRect(square(m_route[3]), pt);
}

// The list calls this for each link, so a link first finds out which of its ends is on the moved
// box. If neither is, nothing changes.
void CRoutedLink::MoveWithBox(CMemberBox* pBox, const CSize* pDelta)
{
    if (m_route[0].x == kNotSet)
        return;
    const CSize d = *pDelta;
    if (pBox == m_pFrom && pBox == m_pTo) {
        for (CPoint& p : m_route)
            p += d;
        // The bands hold absolute y values; they have to follow the box, or the drag limits would
        // stay at its old place.
        m_nFromBandBottom += d.cy;
        m_nFromBandTop += d.cy;
        m_nToBandBottom += d.cy;
        m_nToBandTop += d.cy;
    } else if (pBox == m_pTo) {
        // The end follows the box fully, the point next to it by half and the far inner point by a
        // third, while the other end stays. A move of (30, -12) shifts point 3 by (30, -12), point
        // 2 by (15, -6) and point 1 by (10, -4).
        m_route[3] += d;
        m_route[2] += CSize(d.cx / 2, d.cy / 2);
        m_route[1] += CSize(d.cx / 3, d.cy / 3);
        m_nToBandBottom += d.cy;
        m_nToBandTop += d.cy;
    } else if (pBox == m_pFrom) {
        m_route[0] += d;
        m_route[1] += CSize(d.cx / 2, d.cy / 2);
        m_route[2] += CSize(d.cx / 3, d.cy / 3);
        m_nFromBandBottom += d.cy;
        m_nFromBandTop += d.cy;
    } else {
        return;
    }
    PlaceEndMarkers();
}

void CRoutedLink::EndDrag(CMemberBoxList*, CMemberLinkList*, CDC*, CViewFonts*, const POINT&)
{
    // Zero means that no drag is going on and lets DrawLink show the end pictures again, so their
    // positions are brought up to date right after.
    m_nDragPoint = 0;
    PlaceEndMarkers();
}

void CRoutedLink::DragRoutePoint(CMemberBoxList*, CMemberLinkList*, CDC* pDC, CViewFonts* pFonts, const POINT& pt)
{
    if (m_route[0].x == kNotSet)
        return;
    CPen handlePen(PS_SOLID, 3, RGB(0, 0, 0));
    CPen black(PS_SOLID, 2, RGB(0, 0, 0));
    CPen red(PS_SOLID, 2, RGB(255, 0, 0));
    CBrush yellow;
    yellow.CreateSolidBrush(RGB(255, 255, 0));
    CFont* pOldFont = SelectSmallFont(pDC, pFonts);
    pDC->SetBkMode(TRANSPARENT);
    const int nOldRop = pDC->SetROP2(R2_NOTXORPEN);
    // The first call of a drag chooses the point, numbered from 1, and later calls keep it. The
    // first three handles are tested; if none is hit, the fourth point is taken.
    if (m_nDragPoint == 0) {
        m_nDragPoint = 4;
        for (int i = 0; i < 3; ++i)
            if (InRect(HandleRect(i), pt)) {
                m_nDragPoint = i + 1;
                break;
            }
    }
    BOOL bAllowed = TRUE;
    // An end may move within its box and strictly between the band edges: with a band from 40 to
    // 56, y may be 41 to 55. Elsewhere the end stays at its last allowed place. Points 2 and 3
    // move freely.
    if (m_nDragPoint == 1)
        bAllowed = m_pFrom->HitTest(pt) && m_nFromBandTop < pt.y && pt.y < m_nFromBandBottom;
    else if (m_nDragPoint == 4)
        bAllowed = m_pTo->HitTest(pt) && m_nToBandTop < pt.y && pt.y < m_nToBandBottom;
    CPen* pOldPen = pDC->SelectObject(&handlePen);
    DrawRouteHandles(pDC);
    pDC->SelectObject(pOldPen);
    if (bAllowed)
        m_route[m_nDragPoint - 1] = pt;
    pDC->SetROP2(R2_NOTXORPEN);
    DrawLink(pDC, pFonts, &black, &red, &yellow, nullptr, 1);
    pOldPen = pDC->SelectObject(&handlePen);
    DrawRouteHandles(pDC);
    pDC->SelectObject(pOldPen);
    pDC->SetROP2(nOldRop);
    pDC->SetBkMode(OPAQUE);
    if (pOldFont)
        pDC->SelectObject(pOldFont);
}

// Does nothing unless the link is picked, not removed, and the store may be written.
void CRoutedLink::ReportIfPicked()
{
    if (m_bPicked && !m_bRemoved && CDiagramContent::CanWriteStore())
        StoreDictionary(m_strOwner).SetDiagramByPartsA(m_strName, FromName(), ToName());
}

// ---------------------------------------------------------------- the collection

CMemberLinkList::CMemberLinkList(CString strName, int nKind, CMemberBoxList* pBoxes, CMemberBoxDiagram* pModel)
    : m_strName(std::move(strName)), m_nKind(nKind), m_pModel(pModel)
{
    // The two-way links, then the one-way links; a link whose box is missing is skipped.
    auto load = [&](BOOL bTwoWay) {
        // The names are read to the end and the dictionary is closed before any link is built,
        // because the CRoutedLink constructor opens dictionaries of its own.
        std::vector<CString> names, froms, tos;
        {
            StoreDictionary dict(m_strName);
            CString name, from, to;
            while (bTwoWay ? dict.FindDiagramByPartsF(name, from, to) : dict.FindDiagramByPartsC(name, from, to)) {
                names.push_back(name);
                froms.push_back(from);
                tos.push_back(to);
            }
        }
        for (size_t i = 0; i < names.size(); ++i) {
            try {
                m_list.AddTail(new CRoutedLink(m_strName, m_nKind, names[i], froms[i], tos[i], pBoxes, bTwoWay, this));
            } catch (CDiagramException* e) {
                // Just this exception is swallowed; any other one reaches the outer handler and
                // ends the loading.
                e->Delete();
            }
        }
    };
    try {
        load(TRUE);
        load(FALSE);
        // One group per class with classes below it that have boxes.
        std::vector<CString> hubs;
        {
            StoreDictionary dict(m_strName);
            CString name;
            while (dict.IsDefined(name)) {
                CString lower, upper = name;
                // A second dictionary answers the question about the lower class, so the walk
                // through the names in dict is not disturbed. One hit is enough to make the name a
                // hub.
                if (!name.IsEmpty() && StoreDictionary(m_strName).NextLinkedName(lower, upper))
                    hubs.push_back(name);
            }
        }
        for (const CString& hub : hubs) {
            if (!pBoxes->FindByName(hub))
                continue;
            auto* pGroup = new CLinkGroup(m_strName, m_nKind, hub, pBoxes, this);
            if (pGroup->m_groupLinks.IsEmpty())
                delete pGroup; // nothing below the hub has a box
            else
                m_list.AddTail(pGroup);
        }
    } catch (...) {
        // The destructor does not run for an object whose constructor throws, so the links made so
        // far are deleted here.
        m_list.DeleteAll();
        throw;
    }
}

CMemberLinkList::~CMemberLinkList()
{
    m_list.DeleteAll();
}

// Returns the picked link when there is exactly one. None and several both give null, which
// GetPickCount tells apart; groups and removed links are not counted by either method.
CMemberBoxLink* CMemberLinkList::GetCurrentPick() const
{
    CMemberBoxLink* pOnly = nullptr;
    for (POSITION pos = m_list.GetHeadPosition(); pos;) {
        CMemberBoxLink* p = m_list.GetNext(pos);
        if (!AsRoutedLink(p) || !p->m_bPicked || p->m_bRemoved)
            continue;
        if (pOnly)
            return nullptr;
        pOnly = p;
    }
    return pOnly;
}

int CMemberLinkList::GetPickCount() const
{
    int n = 0;
    for (POSITION pos = m_list.GetHeadPosition(); pos;) {
        CMemberBoxLink* p = m_list.GetNext(pos);
        if (AsRoutedLink(p) && p->m_bPicked && !p->m_bRemoved)
            ++n;
    }
    return n;
}

void CMemberLinkList::AddToGroup(const CString& strLower, const CString& strUpper, CMemberBoxList* pBoxes)
{
    if (CLinkGroup* pGroup = FindGroupOf(strUpper)) {
        pGroup->AddMember(strLower, pBoxes);
        return;
    }
    // Loading the new group may already have brought in strLower from the dictionary, so its links
    // are searched before the class is added; otherwise it could appear twice.
    auto* pGroup = new CLinkGroup(m_strName, m_nKind, strUpper, pBoxes, this);
    m_list.AddTail(pGroup);
    // on a store that may not be changed the dictionary does not list the class below: the
    // drawing still shows it
    for (POSITION pos = pGroup->m_groupLinks.GetHeadPosition(); pos;)
        if (pGroup->m_groupLinks.GetNext(pos)->m_strName == strLower)
            return;
    pGroup->AddMember(strLower, pBoxes);
}

CLinkGroup* CMemberLinkList::FindGroupOf(const CString& strName) const
{
    for (POSITION pos = m_list.GetHeadPosition(); pos;) {
        CLinkGroup* p = AsGroup(m_list.GetNext(pos));
        if (p && p->m_strName == strName)
            return p;
    }
    return nullptr;
}

CRoutedLink* CMemberLinkList::AddRoutedLink(CMemberBoxList* pBoxes, const CString& strName, const CString& strFrom,
                                            const CString& strTo)
{
    // Both boxes are checked before the store is touched, so no link is stored that the diagram
    // could not show, and the constructor below finds both ends.
    if (!pBoxes->FindByName(strFrom) || !pBoxes->FindByName(strTo))
        return nullptr;
    // Stored before the object is made, because the constructor looks up the details of the link
    // in the dictionary.
    if (CDiagramContent::CanWriteStore())
        StoreDictionary(m_strName).CreateLink(strName, strFrom, strTo);
    auto* pLink = new CRoutedLink(m_strName, m_nKind, strName, strFrom, strTo, pBoxes, FALSE, this);
    m_list.AddTail(pLink);
    return pLink;
}

CRoutedLink* CMemberLinkList::FindRoutedLink(const CString& strName, const CString& strFrom, const CString& strTo) const
{
    for (POSITION pos = m_list.GetHeadPosition(); pos;) {
        CRoutedLink* p = AsRoutedLink(m_list.GetNext(pos));
        if (p && p->IsLinkBetween(strName, strFrom, strTo))
            return p;
    }
    return nullptr;
}

// Two passes: picked links first, so a handle lying over another link's end figure goes to the
// picked link. Within a pass the earlier link in the list wins.
CMemberBoxLink* CMemberLinkList::HitTest(POINT pt) const
{
    for (int pass = 0; pass < 2; ++pass)
        for (POSITION pos = m_list.GetHeadPosition(); pos;) {
            CMemberBoxLink* p = m_list.GetNext(pos);
            if (!p->m_bRemoved && (p->m_bPicked ? pass == 0 : pass == 1) && p->HitTest(pt))
                return p;
        }
    return nullptr;
}

// A list without a model has no filters. The callers here ask for 1 for groups, 3 for two-way
// links and 4 for one-way links.
BOOL CMemberLinkList::IsFilterSet(int n) const
{
    if (!m_pModel)
        return FALSE;
    switch (n) {
    case 1: return m_pModel->m_bHideLinks1;
    case 2: return m_pModel->m_bHideLinks2;
    case 3: return m_pModel->m_bHideLinks3;
    case 4: return m_pModel->m_bHideLinks4;
    default: return FALSE;
    }
}

BOOL CMemberLinkList::IsHidden(const CRoutedLink* pLink) const
{
    return IsFilterSet(pLink->m_bTwoWay ? 3 : 4);
}

void CMemberLinkList::DrawAll(CDC* pDC, CViewFonts* pFonts)
{
    CPen handlePen(PS_SOLID, 3, RGB(0, 0, 0));
    CBrush yellow;
    yellow.CreateSolidBrush(RGB(255, 255, 0));
    CBrush* pOldBrush = pDC->SelectObject(&yellow);
    CFont* pOldFont = SelectSmallFont(pDC, pFonts);
    pDC->SetBkMode(TRANSPARENT);
    CRect clip;
    const RECT* pClip = nullptr;
    // Without a clip rectangle pClip stays null; that is the case for metafiles, which have to
    // hold the drawing independently of the current window area.
    if (pDC->GetDeviceCaps(TECHNOLOGY) != DT_METAFILE && pDC->GetClipBox(&clip) != NULLREGION)
        pClip = &clip;
    const int nPalette = (pDC->GetDeviceCaps(RASTERCAPS) & RC_PALETTE) ? 1 : 0;
    // The pens of each sort (two-way, one-way, group), made by its first drawn link.
    CPen* pens[3][2] = {};
    for (POSITION pos = m_list.GetHeadPosition(); pos;) {
        CMemberBoxLink* p = m_list.GetNext(pos);
        if (p->m_bRemoved)
            continue;
        int nSort;
        if (CRoutedLink* pRouted = AsRoutedLink(p)) {
            if (IsHidden(pRouted))
                continue;
            nSort = pRouted->m_bTwoWay ? 0 : 1;
        } else {
            if (IsFilterSet(1))
                continue;
            nSort = 2;
        }
        if (!pens[nSort][0]) {
            pens[nSort][0] = p->CreateNormalPen();
            pens[nSort][1] = p->CreatePickedPen();
        }
        p->DrawLink(pDC, pFonts, pens[nSort][0], pens[nSort][1], &yellow, pClip, nPalette);
    }
    // The route handles last, over every curve and picture.
    CPen* pOldPen = pDC->SelectObject(&handlePen);
    // The caller's brush is restored before the handles are drawn, so they are not painted with
    // the yellow one.
    pDC->SelectObject(pOldBrush);
    for (POSITION pos = m_list.GetHeadPosition(); pos;) {
        CMemberBoxLink* p = m_list.GetNext(pos);
        if (p->m_bPicked && !p->m_bRemoved)
            p->DrawRouteHandles(pDC);
    }
    pDC->SetBkMode(OPAQUE);
    pDC->SelectObject(pOldPen);
    if (pOldFont)
        pDC->SelectObject(pOldFont);
    // A sort that had no link to draw left null pointers, which delete accepts. By now no pen of
    // the table is selected.
    for (auto& sort : pens)
        for (CPen* pPen : sort)
            delete pPen;
}

void CMemberLinkList::MoveLinksOf(CMemberBox* pBox, const CSize& delta)
{
    for (POSITION pos = m_list.GetHeadPosition(); pos;)
        m_list.GetNext(pos)->MoveWithBox(pBox, &delta);
}

void CMemberLinkList::ReloadRoutes()
{
    for (POSITION pos = m_list.GetHeadPosition(); pos;) {
        CMemberBoxLink* p = m_list.GetNext(pos);
        p->ReloadRoute();
        // A link without a stored route is marked as not ready, which makes DrawLink compute one
        // when it is next drawn.
        p->m_bRouteReady = p->m_route[0].x != kNotSet;
    }
}

void CMemberLinkList::ComputeRoutes()
{
    for (POSITION pos = m_list.GetHeadPosition(); pos;) {
        CMemberBoxLink* p = m_list.GetNext(pos);
        p->ComputeRoute();
        p->m_bRouteReady = TRUE;
    }
}

void CMemberLinkList::ReanchorGroups()
{
    for (POSITION pos = m_list.GetHeadPosition(); pos;)
        if (CLinkGroup* p = AsGroup(m_list.GetNext(pos)))
            p->ReanchorToHub();
}

void CMemberLinkList::RaiseMarksFor(const CString& strName)
{
    StoreDictionary dict(m_strName);
    CString other;
    CStringList list;
    // The list goes in holding the relation name; after each successful call its items are read as
    // link entries.
    list.AddTail(CDiagramContent::RelationName(CDiagramContent::RelRaiseLinks));
    while (dict.FindLink(strName, other, list))
        for (POSITION pos = list.GetHeadPosition(); pos;) {
            CString link, from, to, fourth;
            StoreDictionary::SplitLinkEntry(list.GetNext(pos), link, from, to, fourth);
            // Entries whose link is not in this diagram are passed over. A found link gets a mark,
            // which DrawLink shows in blue.
            if (CRoutedLink* p = FindRoutedLink(link, from, to))
                p->AddMark();
        }
}

void CMemberLinkList::RemoveLinksOf(CMemberBox* pBox)
{
    // Out of the drawing: kept in the list, marked removed, until the next rebuild (a
    // selection or a drag may still name it).
    for (POSITION pos = m_list.GetHeadPosition(); pos;) {
        CMemberBoxLink* p = m_list.GetNext(pos);
        if (p->m_bRemoved)
            continue;
        if (CLinkGroup* pGroup = AsGroup(p)) {
            // The group takes the box out itself; TRUE means that the whole group has to leave the
            // drawing, otherwise it stays with the rest of its links.
            if (pGroup->RemoveBox(pBox)) {
                p->m_bRemoved = TRUE;
                p->m_bPicked = FALSE;
            }
        } else if (p->GetFromNode() == pBox || p->GetToNode() == pBox) {
            p->m_bRemoved = TRUE;
            p->m_bPicked = FALSE;
        }
    }
}

void CMemberLinkList::DropOrphanLinks()
{
    for (POSITION pos = m_list.GetHeadPosition(); pos;) {
        CMemberBoxLink* p = m_list.GetNext(pos);
        if (p->m_bRemoved)
            continue;
        // Relies on the boxes being flagged as removed beforehand. The From end is tested first
        // and covers groups as well; a group that passes then decides about itself.
        if (p->m_pFrom && p->m_pFrom->m_bRemoved) {
            p->Remove();
        } else if (CLinkGroup* pGroup = AsGroup(p)) {
            pGroup->RemoveIfOrphaned();
        } else if (CRoutedLink* pRouted = AsRoutedLink(p)) {
            if (pRouted->m_pTo && pRouted->m_pTo->m_bRemoved)
                p->Remove();
        }
    }
}

// Passes the links of pBox on to the classes in lowers. With lowers A and B, a link from pBox to Q
// is removed and gives A to Q and B to Q; a link from Q to pBox gives Q to A and Q to B.
void CMemberLinkList::ReattachLinks(CMemberBoxList* pBoxes, CMemberBox* pBox, const CStringList& lowers)
{
    // A snapshot: the links passed on are appended while the list is walked.
    std::vector<CMemberBoxLink*> links;
    for (POSITION pos = m_list.GetHeadPosition(); pos;)
        links.push_back(m_list.GetNext(pos));
    const BOOL bWrite = CDiagramContent::CanWriteStore();
    for (CMemberBoxLink* p : links) {
        if (p->m_bRemoved)
            continue;
        CRoutedLink* pRouted = AsRoutedLink(p);
        const BOOL bStarts = p->m_pFrom == pBox;
        const BOOL bEnds = pRouted && pRouted->m_pTo == pBox;
        if (!pRouted || !(bStarts || bEnds)) {
            // A group that hangs on pBox is removed without being passed on; links that do not
            // touch pBox are left alone.
            if (bStarts)
                p->Remove();
            continue;
        }
        const CString name = pRouted->m_strName, from = pRouted->FromName(), to = pRouted->ToName();
        const BOOL bTwoWay = pRouted->m_bTwoWay;
        if (bStarts)
            p->Remove();
        for (POSITION pos = lowers.GetHeadPosition(); pos;) {
            const CString& lower = lowers.GetNext(pos);
            const CString newFrom = bStarts ? lower : from;
            const CString newTo = bStarts ? to : lower;
            // a class below without a box gets no link: nothing is stored for it
            if (!pBoxes->FindByName(newFrom) || !pBoxes->FindByName(newTo))
                continue;
            // The store is written first, since the new link reads its details from there while it
            // is constructed.
            if (bWrite) {
                StoreDictionary dict(m_strName);
                if (bTwoWay)
                    dict.CreateTwoWayLink(name, newFrom, newTo);
                else
                    dict.CreateLink(name, newFrom, newTo);
            }
            m_list.AddTail(new CRoutedLink(m_strName, m_nKind, name, newFrom, newTo, pBoxes, bTwoWay, this));
        }
    }
}

void CMemberLinkList::ReportPickedLinks()
{
    for (POSITION pos = m_list.GetHeadPosition(); pos;)
        m_list.GetNext(pos)->ReportIfPicked();
}
