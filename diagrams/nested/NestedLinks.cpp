// The links of the nested-box diagram and their collection.
#include <diagrams/nested/NestedBoxDiagram.h>

#include <diagrams/drawing/PolyBezier.h>
#include <engine/dict/StoreDictionary.h>
#include <platform/res/Resources.h>
#include <res/IdsMemberBox.h>
#include <res/IdsNestedBox.h>
#include <res/Text.h>

#include <cmath>
#include <cstdio>
#include <vector>

using namespace nested;

// Loads the links between boxes, gives each a four-point curve, and draws, hit-tests, drags and
// rewires them. Points 0 and 3 of m_route sit on the title lines of the end boxes and points 1 and
// 2 bend the curve; labels, end pictures and the arrowhead are derived from it, so a change of the
// route must be followed by UpdateLabels. A route comes from the store or is computed from the box
// positions, which therefore have to be settled first. Links point directly at boxes owned by the
// box list, which must outlive them. Deleting a link only flags it, so walks over the list stay
// valid.
IMPLEMENT_DYNAMIC(CNestedLink, CRouteLinkShape)
IMPLEMENT_DYNAMIC(CNestedLinkA, CNestedLink)
IMPLEMENT_DYNAMIC(CNestedLinkB, CNestedLink)
IMPLEMENT_DYNAMIC(CNestedLinkList, CObject)

namespace {

// Left and top count as inside, right and bottom do not: for 0 to 10 the point 0 hits and 10
// misses.
BOOL InRect(const CRect& r, POINT pt)
{
    return pt.x >= r.left && pt.x < r.right && pt.y >= r.top && pt.y < r.bottom;
}

// Drops the fraction toward zero, so 2.7 becomes 2 and -2.7 becomes -2.
int Trunc(double v)
{
    return static_cast<int>(v);
}

// Null means that no font was selected, and the callers then have nothing to restore.
CFont* SelectSmallFont(CDC* pDC, CViewFonts* pFonts)
{
    CFont* pFont = pFonts ? pFonts->GetFont(CViewFonts::Small) : nullptr;
    return pFont ? pDC->SelectObject(pFont) : nullptr;
}

double SmallCharWidth(CViewFonts* pFonts)
{
    return pFonts && pFonts->m_dCharWidth2 > 0 ? pFonts->m_dCharWidth2 : 6.0;
}

} // namespace

// ---------------------------------------------------------------- the base link

CNestedLink::CNestedLink(CString strOwner, const CString& strName, CNestedLinkList* pList)
    : CRouteLinkShape(std::move(strOwner), strName), m_pList(pList)
{}

// After a normal return both end pointers are set, and the rest of the class uses them without a
// test. A missing box throws instead; the list catches that and leaves the link out.
void CNestedLink::FindEnds(const CString& strFrom, const CString& strTo, CNestedBoxList* pBoxes)
{
    m_pFrom = pBoxes ? pBoxes->FindBox(strFrom) : nullptr;
    if (!m_pFrom)
        throw new CDiagramException(CatalogueText(IDS_NEST_NO_FROM_BOX, m_strName, strFrom));
    m_pTo = pBoxes->FindBox(strTo);
    if (!m_pTo)
        throw new CDiagramException(CatalogueText(IDS_NEST_NO_TO_BOX, m_strName, strTo));
}

void CNestedLink::SaveGeometry()
{
    if (m_bRemoved || m_route[0].x == kNotSet)
        return;
    // The points are laid flat as x0, y0, x1, y1 and so on. ComputeRoute reads them back in the
    // same order through the same dictionary call, starting from kNotSet values.
    int v[8];
    for (int i = 0; i < 4; ++i) {
        v[2 * i] = m_route[i].x;
        v[2 * i + 1] = m_route[i].y;
    }
    StoreDictionary(m_strOwner)
        .ExchangeRoute(LayoutKey(), m_strName, m_pFrom->m_strName, m_pTo->m_strName, v[0], v[1], v[2], v[3], v[4], v[5],
                       v[6], v[7]);
}

// A stored route wins and is taken as it stands. Otherwise the ends are chosen from the relative
// position of the two boxes and the inner points from the kind of link. It needs m_bBracket and
// both end boxes to be set.
void CNestedLink::ComputeRoute()
{
    int v[8] = {kNotSet, kNotSet, kNotSet, kNotSet, kNotSet, kNotSet, kNotSet, kNotSet};
    if (StoreDictionary(m_strOwner)
            .ExchangeRoute(LayoutKey(), m_strName, m_pFrom->m_strName, m_pTo->m_strName, v[0], v[1], v[2], v[3], v[4],
                           v[5], v[6], v[7]) &&
        v[0] != kNotSet) {
        for (int i = 0; i < 4; ++i)
            m_route[i] = CPoint(v[2 * i], v[2 * i + 1]);
        UpdateLabels();
        return;
    }
    const int H = g_nLineHeight;
    const int Fx = m_pFrom->m_nX, Fy = m_pFrom->m_nY, Fw = m_pFrom->m_nWidth;
    const int Tx = m_pTo->m_nX, Ty = m_pTo->m_nY, Tw = m_pTo->m_nWidth;
    CPoint& p0 = m_route[0];
    CPoint& p1 = m_route[1];
    CPoint& p2 = m_route[2];
    CPoint& p3 = m_route[3];
    // The ends are taken 5 inside the box edges that suit the direction. From x = 10, width 100: a
    // target at 50 gives 15 and 55, a target at 200 gives 105 and 205. From x = 300 to a target at
    // 100, width 100, it gives 305 and 195. The last branch covers the overlaps that remain, such
    // as equal left edges.
    if (Tx > Fx && Tx < Fx + Fw) {
        p0.x = Fx + 5;
        p3.x = Tx + 5;
    } else if (Tx > Fx) {
        p0.x = Fx + Fw - 5;
        p3.x = Tx + 5;
    } else if (Fx > Tx + Tw) {
        p0.x = Fx + 5;
        p3.x = Tx + Tw - 5;
    } else {
        p0.x = Fx + 5;
        p3.x = Tx + 5;
    }
    // Both ends sit at half height of the title line, whatever the full height of the box.
    p0.y = Fy + H / 2;
    p3.y = Ty + H / 2;
    if (m_bBracket) {
        // A bracket bows out beside the boxes, to the left if there is room: p0.x = 205 puts both
        // inner points at 105. Otherwise it goes right: Fx = 40 and Fw = 150 put both ends at 185
        // and the inner points at 265.
        if (Fx > 80) {
            p1.x = p2.x = p0.x - 100;
        } else {
            p0.x = p3.x = Fx + Fw - 5;
            p1.x = p2.x = p0.x + 80;
        }
        // The inner points go one line beyond the ends, below the lower one and above the upper
        // one, so that the curve opens around both.
        if (p0.y > p3.y) {
            p1.y = p0.y + H;
            p2.y = p3.y - H;
        } else {
            p1.y = p0.y - H;
            p2.y = p3.y + H;
        }
    } else {
        // With p0.x = 10 and p3.x = 310, dx is 100 and p1.x is 110. p2 lies kInnerPointFactor
        // times as far from p0, on the same straight line apart from truncation.
        const int dx = (p3.x - p0.x) / 3, dy = (p3.y - p0.y) / 3;
        p1 = CPoint(p0.x + dx, p0.y + dy);
        p2 = CPoint(p0.x + Trunc(kInnerPointFactor * dx), p0.y + Trunc(kInnerPointFactor * dy));
    }
    // Both ends of a self-link would fall on one title line. With H = 18 they are parted by 6 each
    // way and the inner points by a further 36 each way, which opens the curve into a loop.
    if (m_pFrom == m_pTo) {
        p0.y += H / 3;
        p3.y -= H / 3;
        p1.y += 2 * H;
        p2.y -= 2 * H;
    }
    UpdateLabels();
}

// Differs from ComputeRoute in that a stored route is fitted to where the boxes stand now.
void CNestedLink::FetchRoute()
{
    int v[8] = {kNotSet, kNotSet, kNotSet, kNotSet, kNotSet, kNotSet, kNotSet, kNotSet};
    if (!StoreDictionary(m_strOwner)
             .ExchangeRoute(LayoutKey(), m_strName, m_pFrom->m_strName, m_pTo->m_strName, v[0], v[1], v[2], v[3], v[4],
                            v[5], v[6], v[7]) ||
        v[0] == kNotSet) {
        // no stored route: the computed one, never the not-set position
        ComputeRoute();
        UpdateArrow();
        return;
    }
    for (int i = 0; i < 4; ++i)
        m_route[i] = CPoint(v[2 * i], v[2 * i + 1]);
    // The stored heights may belong to an earlier layout, so the ends are put back on the title
    // lines; their x values and the inner points stay as stored.
    SeatEnds();
    UpdateArrow();
}

// Corrects only the y of the two ends. For a box at y = 100 and a line height of 18 an end goes to
// 109; the ends of a self-link go to 115 and 103, the same parting as in ComputeRoute.
void CNestedLink::SeatEnds()
{
    if (m_route[0].x == kNotSet)
        return;
    m_route[0].y = m_pFrom->m_nY + g_nLineHeight / 2;
    m_route[3].y = m_pTo->m_nY + g_nLineHeight / 2;
    if (m_pFrom == m_pTo) {
        m_route[0].y += g_nLineHeight / 3;
        m_route[3].y -= g_nLineHeight / 3;
    }
    UpdateLabels();
}

// nWhich is 0 for the start, 3 for the end and negative for the whole route; a bracket moves as a
// whole in each case. The inner points follow in part, the nearer one more: d = (60, 0) at the
// start shifts the four points by 60, 30, 20 and 0.
void CNestedLink::MoveEnd(int nWhich, CSize d)
{
    if (m_route[0].x == kNotSet)
        return;
    if (m_bBracket || nWhich < 0) {
        for (CPoint& p : m_route)
            p += d;
    } else if (nWhich == 0) {
        m_route[0] += d;
        m_route[1] += CSize(d.cx / 2, d.cy / 2);
        m_route[2] += CSize(d.cx / 3, d.cy / 3);
    } else if (nWhich == 3) {
        m_route[3] += d;
        m_route[2] += CSize(d.cx / 2, d.cy / 2);
        m_route[1] += CSize(d.cx / 3, d.cy / 3);
    }
    UpdateLabels();
}

// The object stays in the list with its flag set, so this may be called in the middle of a walk.
// The flag is set even if the store cannot be written.
void CNestedLink::Delete()
{
    m_bRemoved = TRUE;
    if (CDiagramContent::CanWriteStore())
        StoreDictionary(m_strOwner).SetDiagramByParts(m_strName, m_pFrom->m_strName, m_pTo->m_strName);
    if (m_pList)
        m_pList->ForgetPick(this);
}

void CNestedLink::StorePick()
{
    if (m_bPicked && !m_bRemoved && CDiagramContent::CanWriteStore())
        StoreDictionary(m_strOwner).SetDiagramByPartsA(m_strName, m_pFrom->m_strName, m_pTo->m_strName, &m_strOwner);
}

BOOL CNestedLink::HitTestHandles(POINT pt) const
{
    return HasRoute() && RouteHandleAt(pt) >= 0;
}

void CNestedLink::Pick(CDC* pDC, CViewFonts* pFonts)
{
    // As with the boxes, the list hears of the pick before the state of the link changes.
    if (m_pList)
        m_pList->NotePick(this);
    CRouteLinkShape::Pick(pDC, pFonts);
}

void CNestedLink::TrackHandle(CDC* pDC, CViewFonts* pFonts, POINT pt)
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
    // Zero means that the drag has just begun. Handles count from 1, so handle n moves route point
    // n - 1. Only the first three are tested; a point that hits none of them is taken to be on the
    // fourth.
    if (m_nDragHandle == 0) {
        m_nDragHandle = 4;
        for (int i = 0; i < 3; ++i)
            if (InRect(HandleRect(i), pt)) {
                m_nDragHandle = i + 1;
                break;
            }
    }
    // An end may be moved only within the title line of its own box, while the inner points 2 and
    // 3 go anywhere. A refused position leaves the point at its last allowed place.
    BOOL bAllowed = TRUE;
    if (m_nDragHandle == 1)
        bAllowed = m_pFrom->HitTestTitle(pt);
    else if (m_nDragHandle == 4)
        bAllowed = m_pTo->HitTestTitle(pt);
    CPen* pOldPen = pDC->SelectObject(&handlePen);
    // In R2_NOTXORPEN mode a second drawing in the same place undoes the first, so the handles are
    // drawn once before the point changes and once after it.
    DrawRouteHandles(pDC);
    pDC->SelectObject(pOldPen);
    if (bAllowed)
        m_route[m_nDragHandle - 1] = pt;
    pDC->SetROP2(R2_NOTXORPEN);
    // DrawLink leaves out labels and arrowhead while m_nDragHandle is not zero, so only the curve
    // follows the mouse.
    DrawLink(pDC, pFonts, &black, &red, &yellow, nullptr, TRUE);
    pOldPen = pDC->SelectObject(&handlePen);
    DrawRouteHandles(pDC);
    pDC->SelectObject(pOldPen);
    pDC->SetROP2(nOldRop);
    pDC->SetBkMode(OPAQUE);
    if (pOldFont)
        pDC->SelectObject(pOldFont);
}

void CNestedLink::EndHandleDrag()
{
    // Zero brings labels and arrowhead back and lets the next drag choose its handle. The labels
    // are placed anew because TrackHandle changes the route without updating them.
    m_nDragHandle = 0;
    UpdateLabels();
}

// The anchor lies on the straight line between the two points, one part in kLabelDivisor of the
// way along it. If both points coincide, the anchor is that point.
CPoint CNestedLink::LabelAnchor(CPoint from, CPoint toward)
{
    return CPoint(from.x + Trunc((toward.x - from.x) / kLabelDivisor),
                  from.y + Trunc((toward.y - from.y) / kLabelDivisor));
}

// With the anchor at x = 100 and a width of 40 the box spans 60 to 100 on the left side and 100 to
// 140 on the right.
CRect CNestedLink::LabelBox(CPoint anchor, CSize size, BOOL bLeft)
{
    const int left = bLeft ? anchor.x - size.cx : anchor.x;
    return CRect(left, anchor.y, left + size.cx, anchor.y + size.cy);
}

// Also stores the size for CachedLabelRect. Hit tests have no fonts at hand and use the stored
// size, so it is as fresh as the last call made here while drawing. Five characters at the
// fallback width of 6 give 30 plus the padding.
CRect CNestedLink::LabelRect(CViewFonts* pFonts)
{
    m_sizeLabel = CSize(Trunc(m_strLabel.GetLength() * SmallCharWidth(pFonts) + kLabelPadding), 14);
    return CachedLabelRect();
}

CRect CNestedLink::CachedLabelRect() const
{
    return LabelBox(m_ptLabel, m_sizeLabel, m_bLabelLeft);
}

namespace {

// Wide enough for the end pictures beside and below a label anchor, the arrowhead at the end of
// the route and the widest pen.
constexpr int kClipMargin = 32;

// The margin is added on all four sides: a rectangle ending at x = 80 still meets a clip that
// starts at 100, because 80 + 32 is greater.
BOOL RectMeets(const CRect& r, const RECT* pClip)
{
    return r.left - kClipMargin < pClip->right && r.right + kClipMargin > pClip->left &&
           r.top - kClipMargin < pClip->bottom && r.bottom + kClipMargin > pClip->top;
}

} // namespace

BOOL CNestedLink::MeetsClip(const RECT* pClip, CViewFonts* pFonts)
{
    if (!pClip)
        return TRUE;
    // Computed before the test, so the stored label size is renewed even when the link turns out
    // to lie outside the clip.
    const CRect label = LabelRect(pFonts);
    return RouteMeets(pClip, kClipMargin) || RectMeets(label, pClip);
}

BOOL CNestedLink::IsHiddenByFilter(BOOL bClassA) const
{
    return m_pList && m_pList->IsHidden(bClassA);
}

void CNestedLink::DrawCurve(CDC* pDC)
{
    // the program's own curve drawing (no native one on this platform)
    DrawRouteCurve(pDC, FALSE);
}

void CNestedLink::DrawLabelBox(CDC* pDC, const CRect& r, const CString& strText, const CString& strEnd,
                               const CString& strMarker, CPoint ptMark, BOOL bPickedPicture)
{
    pDC->Rectangle(r);
    pDC->TextOut(r.left + 5, r.top - 1, strText);
    // The comparison is exact, so any other end text leaves the label without a picture. The same
    // happens if the bitmap or the memory DC cannot be had.
    if (strEnd != strMarker)
        return;
    // the end picture next to the label, the link ends' own of the member boxes
    CBitmap picture;
    CDC mem;
    if (!picture.LoadBitmap(m_bPicked && bPickedPicture ? IDB_MBOX_END_A_PICKED : IDB_MBOX_END_A) ||
        !mem.CreateCompatibleDC(nullptr))
        return;
    CBitmap* pOld = mem.SelectObject(&picture);
    // MERGECOPY combines the bitmap with the brush selected in pDC, so the caller must keep its
    // brush selected until the labels are done.
    pDC->BitBlt(ptMark.x, ptMark.y, kEndMarkWidth, kEndMarkHeight, &mem, 0, 0, MERGECOPY);
    // The bitmap is taken out of the memory DC before both are destroyed, as GDI does not delete a
    // bitmap that is still selected.
    mem.SelectObject(pOld);
}

// TRUE puts the start label to the left of its anchor. For a plain link this follows the
// direction: from x = 300 to x = 100 the label goes left, the other way round right. For a bracket
// that bows to the left, p[0].x >= p[1].x holds and the label goes left, to the side of the bow.
BOOL NestedStartLabelLeft(const CPoint* p, BOOL bBracket)
{
    int s = 1;
    if (bBracket)
        s = p[0].x >= p[1].x ? -1 : (p[3].x < p[2].x ? 1 : -1);
    else if (p[3].x < p[0].x)
        s = -1;
    return s <= 0;
}

// ---------------------------------------------------------------- class A: a label at each end

CNestedLinkA::CNestedLinkA(CString strOwner, const CString& strName, const CString& strFrom, const CString& strTo,
                           CNestedBoxList* pBoxes, CNestedLinkList* pList)
    : CNestedLink(std::move(strOwner), strName, pList)
{
    // Comes first because it may throw, before the dictionary is asked anything about the link.
    FindEnds(strFrom, strTo, pBoxes);
    {
        // Local copies keep the caller's names as they are, whatever the call writes into its
        // arguments.
        CString name = strName, from = strFrom, to = strTo;
        // Without stored texts both ends show the link's own name.
        if (!StoreDictionary(m_strOwner).FindDiagramByPartsE(name, from, m_strLabel, to, m_strLabel2))
            m_strLabel = m_strLabel2 = strName;
    }
    {
        CString name = strName, from = strFrom, to = strTo;
        if (!StoreDictionary(m_strOwner).GetLinkDetails(name, from, m_strEnd, to, m_strEnd2))
            m_strEnd = m_strEnd2 = kEndDefaultA;
    }
    // Must be known before ComputeRoute, which picks the shape of the curve by it.
    m_bBracket = StoreDictionary(m_strOwner).FillDiagramByPair(strFrom, strTo) != 0;
    // Called from this constructor and not from the base one, where a virtual UpdateLabels would
    // not yet reach this class's version.
    ComputeRoute();
}

// The caller owns the pen. The list creates one pair for each class of link, shares it among the
// links and deletes it after drawing.
CPen* CNestedLinkA::CreateNormalPen()
{
    return new CPen(PS_SOLID, 2, RGB(0, 0, 0));
}

CPen* CNestedLinkA::CreatePickedPen()
{
    return new CPen(PS_SOLID, 2, RGB(255, 0, 0));
}

void CNestedLinkA::UpdateLabels()
{
    const CPoint* p = m_route;
    m_bLabelLeft = NestedStartLabelLeft(p, m_bBracket);
    m_ptLabel = LabelAnchor(p[0], p[1]);
    // The picture goes below the label, which is 14 high, and on the same side of the anchor.
    m_ptEndMark = CPoint(m_bLabelLeft ? m_ptLabel.x - kEndMarkWidth : m_ptLabel.x, m_ptLabel.y + 15);
    // The plain case mirrors the start label: for a link from x = 100 to x = 300 the first label
    // extends right and the second left, so both lie between the ends.
    int s = 1;
    if (m_bBracket)
        s = p[0].x >= p[1].x ? -1 : (p[3].x < p[2].x ? 1 : -1);
    else if (p[0].x < p[3].x)
        s = -1;
    m_bLabel2Left = s <= 0;
    m_ptLabel2 = LabelAnchor(p[3], p[2]);
    m_ptEndMark2 = CPoint(m_bLabel2Left ? m_ptLabel2.x - kEndMarkWidth : m_ptLabel2.x, m_ptLabel2.y + 15);
}

CRect CNestedLinkA::LabelRect2(CViewFonts* pFonts)
{
    m_sizeLabel2 = CSize(Trunc(m_strLabel2.GetLength() * SmallCharWidth(pFonts) + kLabelPadding), 14);
    return CachedLabelRect2();
}

CRect CNestedLinkA::CachedLabelRect2() const
{
    return LabelBox(m_ptLabel2, m_sizeLabel2, m_bLabel2Left);
}

BOOL CNestedLinkA::MeetsClip(const RECT* pClip, CViewFonts* pFonts)
{
    if (!pClip)
        return TRUE;
    // Computed ahead of the base test, since the || below could otherwise skip it and leave the
    // second label's stored size out of date.
    const CRect label2 = LabelRect2(pFonts);
    return CNestedLink::MeetsClip(pClip, pFonts) || RectMeets(label2, pClip);
}

void CNestedLinkA::DrawLink(CDC* pDC, CViewFonts* pFonts, CPen* pNormal, CPen* pPick, CBrush* pBrush, const RECT*,
                            BOOL bPickBitmap)
{
    if (m_bRemoved || m_route[0].x == kNotSet)
        return;
    CBrush* pOldBrush = pBrush ? pDC->SelectObject(pBrush) : nullptr;
    CPen marked;
    CPen* pPen = pNormal;
    // A picked link is shown as picked even if it has marks too.
    if (m_bPicked)
        pPen = pPick;
    else if (m_nMarks > 0) {
        marked.CreatePen(PS_SOLID, 2, RGB(0, 0, 255));
        pPen = &marked;
    }
    CPen* pOldPen = pPen ? pDC->SelectObject(pPen) : nullptr;
    DrawCurve(pDC);
    const COLORREF oldText = pDC->GetTextColor();
    if (m_bPicked)
        pDC->SetTextColor(RGB(255, 0, 0));
    // The link's pen is put back before the labels, so their frames are drawn with the DC's former
    // pen. The local marked pen must also be out of the DC before it is destroyed at the end of
    // the method.
    if (pOldPen)
        pDC->SelectObject(pOldPen);
    if (m_nDragHandle == 0) {
        DrawLabelBox(pDC, LabelRect(pFonts), m_strLabel, m_strEnd, kEndMarkerA, m_ptEndMark, bPickBitmap);
        DrawLabelBox(pDC, LabelRect2(pFonts), m_strLabel2, m_strEnd2, kEndMarkerA, m_ptEndMark2, bPickBitmap);
    }
    pDC->SetTextColor(oldText);
    if (pOldBrush)
        pDC->SelectObject(pOldBrush);
}

BOOL CNestedLinkA::HitTestLink(POINT pt)
{
    if (m_bRemoved || IsHiddenByFilter(TRUE))
        return FALSE;
    // A picked link answers at its handles only and an unpicked one at its labels only; the curve
    // between them is no target.
    if (m_bPicked)
        return HitTestHandles(pt);
    return InRect(CachedLabelRect(), pt) || InRect(CachedLabelRect2(), pt);
}

// ---------------------------------------------------------------- class B: a start label and an arrowhead

CNestedLinkB::CNestedLinkB(CString strOwner, const CString& strName, const CString& strFrom, const CString& strTo,
                           CNestedBoxList* pBoxes, CNestedLinkList* pList)
    : CNestedLink(std::move(strOwner), strName, pList)
{
    FindEnds(strFrom, strTo, pBoxes);
    // This class has one label, the link name itself, so the dictionary is asked only for the text
    // of the start end.
    m_strLabel = strName;
    {
        CString name = strName, from = strFrom, scratch1, scratch2;
        // The scratch strings take the answers for the other end, which this class does not show.
        if (!StoreDictionary(m_strOwner).GetLinkDetails(name, from, m_strEnd, scratch1, scratch2))
            m_strEnd = kEndDefaultB;
    }
    m_bBracket = StoreDictionary(m_strOwner).FillDiagramByPair(strFrom, strTo) != 0;
    ComputeRoute();
    UpdateArrow();
}

void CNestedLinkB::UpdateArrow()
{
    const CPoint p3 = m_route[3];
    double dx = p3.x - m_route[2].x, dy = p3.y - m_route[2].y;
    double len = std::sqrt(dx * dx + dy * dy);
    // Points 2 and 3 can coincide, for example after a handle was dragged onto the end, and
    // dividing by that length would fail.
    if (len == 0) {
        // the last leg has no length: the direction of the whole link
        dx = p3.x - m_route[0].x;
        dy = p3.y - m_route[0].y;
        len = std::sqrt(dx * dx + dy * dy);
    }
    // If the start and end coincide as well there is no direction at all. The arrowhead is then
    // switched off and its points collapse onto the end.
    m_bArrow = len > 0 && m_route[0].x != kNotSet;
    if (!m_bArrow) {
        for (CPoint& p : m_ptArrow)
            p = p3;
        return;
    }
    // The unit vector runs along the last leg and (uy, -ux) across it. For a leg coming from the
    // left into (100, 50) it is (1, 0), so the back corners are (100 - kArrowLength, 50 -
    // kArrowHalfWidth) and (100 - kArrowLength, 50 + kArrowHalfWidth).
    const double ux = dx / len, uy = dy / len;
    m_ptArrow[0] = p3;
    m_ptArrow[1] = CPoint(Trunc(p3.x - kArrowLength * ux + kArrowHalfWidth * uy),
                          Trunc(p3.y - kArrowLength * uy - kArrowHalfWidth * ux));
    m_ptArrow[2] = CPoint(Trunc(p3.x - kArrowLength * ux - kArrowHalfWidth * uy),
                          Trunc(p3.y - kArrowLength * uy + kArrowHalfWidth * ux));
}

CPen* CNestedLinkB::CreateNormalPen()
{
    return new CPen(PS_SOLID, 1, RGB(0, 0, 0));
}

CPen* CNestedLinkB::CreatePickedPen()
{
    return new CPen(PS_SOLID, 1, RGB(255, 0, 0));
}

void CNestedLinkB::UpdateLabels()
{
    const CPoint* p = m_route;
    m_bLabelLeft = NestedStartLabelLeft(p, m_bBracket);
    m_ptLabel = LabelAnchor(p[0], p[1]);
    m_ptEndMark = CPoint(m_bLabelLeft ? m_ptLabel.x - kEndMarkWidth : m_ptLabel.x, m_ptLabel.y + 15);
    // The shared route code calls UpdateLabels after its changes, so renewing the arrowhead here
    // keeps it in step with a moved end.
    UpdateArrow();
}

void CNestedLinkB::DrawLink(CDC* pDC, CViewFonts* pFonts, CPen* pNormal, CPen* pPick, CBrush* pBrush, const RECT*,
                            BOOL bPickBitmap)
{
    if (m_bRemoved || m_route[0].x == kNotSet)
        return;
    CBrush* pOldBrush = pBrush ? pDC->SelectObject(pBrush) : nullptr;
    CPen marked;
    CPen* pPen = pNormal;
    if (m_bPicked)
        pPen = pPick;
    else if (m_nMarks > 0) {
        marked.CreatePen(PS_SOLID, 1, RGB(0, 0, 255));
        pPen = &marked;
    }
    CPen* pOldPen = pPen ? pDC->SelectObject(pPen) : nullptr;
    DrawCurve(pDC);
    const COLORREF oldText = pDC->GetTextColor();
    if (m_bPicked)
        pDC->SetTextColor(RGB(255, 0, 0));
    // Drawn while the link's pen and the brush are still selected, so the outline has the colour
    // of the curve and the inside is filled with the brush.
    if (m_nDragHandle == 0 && m_bArrow)
        pDC->Polygon(m_ptArrow, 3);
    if (pOldPen)
        pDC->SelectObject(pOldPen);
    if (m_nDragHandle == 0)
        DrawLabelBox(pDC, LabelRect(pFonts), m_strLabel, m_strEnd, kEndMarkerB, m_ptEndMark, bPickBitmap);
    pDC->SetTextColor(oldText);
    if (pOldBrush)
        pDC->SelectObject(pOldBrush);
}

BOOL CNestedLinkB::HitTestLink(POINT pt)
{
    if (m_bRemoved || IsHiddenByFilter(FALSE))
        return FALSE;
    if (m_bPicked)
        return HitTestHandles(pt);
    return InRect(CachedLabelRect(), pt);
}

// ---------------------------------------------------------------- the collection

CNestedLinkList::CNestedLinkList(CString strName, CNestedBoxList* pBoxes, CNestedBoxDiagram* pModel)
    : m_strName(std::move(strName)), m_pModel(pModel)
{
    // Reads all names of one class first and builds the shapes afterwards, because each link
    // constructor puts its own questions to the dictionary and the enumeration should be over by
    // then.
    auto load = [&](BOOL bClassA) {
        std::vector<CString> names, froms, tos;
        {
            StoreDictionary dict(m_strName);
            CString name, from, to;
            while (bClassA ? dict.FindDiagramByPartsF(name, from, to) : dict.FindDiagramByPartsC(name, from, to)) {
                names.push_back(name);
                froms.push_back(from);
                tos.push_back(to);
            }
        }
        for (size_t i = 0; i < names.size(); ++i) {
            // One link that cannot be built does not stop the others. Exceptions of another type
            // pass on to the outer handler and end the construction.
            try {
                if (bClassA)
                    m_links.AddTail(new CNestedLinkA(m_strName, names[i], froms[i], tos[i], pBoxes, this));
                else
                    m_links.AddTail(new CNestedLinkB(m_strName, names[i], froms[i], tos[i], pBoxes, this));
            } catch (CDiagramException* e) {
                // left out of the drawing; said on the error stream, not in a box per link
                ++m_nSkipped;
                std::fprintf(stderr, "%s\n", e->GetExceptionMessage().ToUtf8().c_str());
                // An MFC exception caught by pointer belongs to the handler, which has to delete
                // it.
                e->Delete();
            }
        }
    };
    try {
        load(TRUE);
        load(FALSE);
    } catch (...) {
        // No destructor runs for a list whose constructor throws, so the links built so far are
        // released here.
        m_links.DeleteAll();
        throw;
    }
}

CNestedLinkList::~CNestedLinkList()
{
    m_links.DeleteAll();
}

// A link is known by its name together with both ends, since one name may join several pairs of
// boxes. Links flagged as removed are found too.
CNestedLink* CNestedLinkList::FindLinkByEnds(const CString& strName, const CString& strFrom, const CString& strTo) const
{
    for (POSITION pos = m_links.GetHeadPosition(); pos;) {
        CNestedLink* p = m_links.GetNext(pos);
        if (p->m_strName == strName && p->m_pFrom->m_strName == strFrom && p->m_pTo->m_strName == strTo)
            return p;
    }
    return nullptr;
}

CNestedLink* CNestedLinkList::HitTest(POINT pt) const
{
    // Picked links are tried in the first pass, so that a handle wins over another link's label
    // lying at the same point.
    for (int pass = 0; pass < 2; ++pass)
        for (POSITION pos = m_links.GetHeadPosition(); pos;) {
            CNestedLink* p = m_links.GetNext(pos);
            if (!p->m_bRemoved && (p->m_bPicked ? pass == 0 : pass == 1) && p->HitTestLink(pt))
                return p;
        }
    return nullptr;
}

BOOL CNestedLinkList::IsHidden(BOOL bClassA) const
{
    if (!m_pModel)
        return FALSE;
    return bClassA ? m_pModel->m_bHideLinks3 : m_pModel->m_bHideLinks4;
}

// Needs the boxes in their places, because each route is seated on the current height of its end
// boxes.
void CNestedLinkList::FetchRoutes()
{
    for (POSITION pos = m_links.GetHeadPosition(); pos;)
        m_links.GetNext(pos)->FetchRoute();
}

void CNestedLinkList::Draw(CDC* pDC, CViewFonts* pFonts)
{
    CPen handlePen(PS_SOLID, 3, RGB(0, 0, 0));
    CBrush yellow;
    yellow.CreateSolidBrush(RGB(255, 255, 0));
    CFont* pOldFont = SelectSmallFont(pDC, pFonts);
    pDC->SetBkMode(TRANSPARENT);
    // The picture for a picked end is used only on a device with a palette; elsewhere the normal
    // one is drawn.
    const BOOL bPickBitmap = (pDC->GetDeviceCaps(RASTERCAPS) & RC_PALETTE) != 0;
    // only the links that meet the painted rectangle (a metafile gets every link)
    CRect clip;
    const RECT* pClip = nullptr;
    if (pDC->GetDeviceCaps(TECHNOLOGY) != DT_METAFILE && pDC->GetClipBox(&clip) != NULLREGION)
        pClip = &clip;
    CPen *pNormalA = nullptr, *pPickA = nullptr, *pNormalB = nullptr, *pPickB = nullptr;
    for (POSITION pos = m_links.GetHeadPosition(); pos;) {
        CNestedLink* p = m_links.GetNext(pos);
        const BOOL bClassA = p->IsKindOf(RUNTIME_CLASS(CNestedLinkA));
        if (p->m_bRemoved || IsHidden(bClassA) || !p->MeetsClip(pClip, pFonts))
            continue;
        // References to the shared pointers: the pens are created at the first visible link of a
        // class and used again for the rest, and a class without visible links creates none.
        CPen*& pNormal = bClassA ? pNormalA : pNormalB;
        CPen*& pPick = bClassA ? pPickA : pPickB;
        if (!pNormal) {
            pNormal = p->CreateNormalPen();
            pPick = p->CreatePickedPen();
        }
        p->DrawLink(pDC, pFonts, pNormal, pPick, &yellow, nullptr, bPickBitmap);
    }
    // The handles get a pass of their own after all the links, so no curve or label covers them.
    CPen* pOld = pDC->SelectObject(&handlePen);
    for (POSITION pos = m_links.GetHeadPosition(); pos;) {
        CNestedLink* p = m_links.GetNext(pos);
        if (p->m_bPicked && !p->m_bRemoved)
            p->DrawRouteHandles(pDC);
    }
    pDC->SelectObject(pOld);
    pDC->SetBkMode(OPAQUE);
    if (pOldFont)
        pDC->SelectObject(pOldFont);
    // Each DrawLink has put the former pen back, so none of these is selected any more. Pointers
    // that were never filled are null, which delete accepts.
    delete pNormalA;
    delete pPickA;
    delete pNormalB;
    delete pPickB;
}

void CNestedLinkList::BoxMoved(CNestedBox* pBox, CSize delta)
{
    for (POSITION pos = m_links.GetHeadPosition(); pos;) {
        CNestedLink* p = m_links.GetNext(pos);
        if (p->m_bBracket) {
            // A bracket is shifted as a whole and only on the report of its start box. When a
            // container moves, both end boxes are reported, and reacting to each would shift the
            // route twice.
            if (p->m_pFrom == pBox)
                p->MoveEnd(-1, delta);
            continue;
        }
        // Two separate tests, because both ends of a self-link are on the box that moved.
        if (p->m_pFrom == pBox)
            p->MoveEnd(0, delta);
        if (p->m_pTo == pBox)
            p->MoveEnd(3, delta);
    }
}

// Call it after the container was laid out again: names may have changed lines, and links whose
// start or end is the container or is paired with it get their ends set to the new heights.
void CNestedLinkList::SeatEndsIn(const CString& strContainer)
{
    for (POSITION pos = m_links.GetHeadPosition(); pos;) {
        CNestedLink* p = m_links.GetNext(pos);
        CString from = p->m_pFrom->m_strName, to = p->m_pTo->m_strName, c1 = strContainer, c2 = strContainer;
        StoreDictionary dict(m_strName);
        if (from == strContainer || to == strContainer || dict.TestNamePair(from, c1) ||
            StoreDictionary(m_strName).TestNamePair(to, c2))
            p->SeatEnds();
    }
}

CNestedLink* CNestedLinkList::AddLink(CNestedBoxList* pBoxes, const CString& strName, const CString& strFrom,
                                      const CString& strTo)
{
    // With both boxes checked here, FindEnds in the constructor finds them and does not throw.
    // Null tells the caller that nothing was added or stored.
    if (!pBoxes || !pBoxes->FindBox(strFrom) || !pBoxes->FindBox(strTo) || !CDiagramContent::CanWriteStore())
        return nullptr;
    // the shape first: the store is written only for a link that can be shown
    auto* pLink = new CNestedLinkB(m_strName, strName, strFrom, strTo, pBoxes, this);
    StoreDictionary(m_strName).CreateLink(strName, strFrom, strTo);
    m_links.AddTail(pLink);
    return pLink;
}

// Catches up after boxes were hidden: a link goes as soon as either of its ends is hidden.
void CNestedLinkList::DropDangling()
{
    for (POSITION pos = m_links.GetHeadPosition(); pos;) {
        CNestedLink* p = m_links.GetNext(pos);
        if (!p->m_bRemoved && (p->m_pFrom->m_bRemoved || p->m_pTo->m_bRemoved))
            p->Delete();
    }
}

void CNestedLinkList::RefreshBrackets()
{
    for (POSITION pos = m_links.GetHeadPosition(); pos;) {
        CNestedLink* p = m_links.GetNext(pos);
        // Only links that are brackets now are asked about again, so the flag can be cleared here
        // but not newly set. The route keeps its present points.
        if (!p->m_bRemoved && p->m_bBracket)
            p->m_bBracket =
                StoreDictionary(m_strName).FillDiagramByPair(p->m_pFrom->m_strName, p->m_pTo->m_strName) != 0;
    }
}

// Passes the links of a box on to the names nested in it: with a and b inside the box, a link from
// X to it becomes X to a and X to b, and the original is deleted. It relies on the nesting still
// being in the store.
void CNestedLinkList::RewireDissolved(CNestedBoxList* pBoxes, CNestedBox* pBox)
{
    if (!pBoxes || !pBox)
        return;
    CStringList nestedNames;
    CNestingSource::Get().NestedNames(m_strName, pBox->m_strName, nestedNames);
    // the walk takes the links appended during it too (a self-link repeated goes on being
    // dissolved); every link is visited once, so it ends
    for (POSITION pos = m_links.GetHeadPosition(); pos;) {
        CNestedLink* p = m_links.GetNext(pos);
        if (p->m_bRemoved || (p->m_pFrom != pBox && p->m_pTo != pBox))
            continue;
        const BOOL bClassA = p->IsKindOf(RUNTIME_CLASS(CNestedLinkA));
        const CString name = p->m_strName;
        for (POSITION npos = nestedNames.GetHeadPosition(); npos;) {
            const CString nestedName = nestedNames.GetNext(npos);
            // For a self-link the start is replaced first and the end still names the box. With a
            // and b nested, this appends a to box and b to box; the walk meets those later and
            // turns them into a to a, a to b, b to a and b to b.
            const CString from = p->m_pFrom == pBox ? nestedName : p->m_pFrom->m_strName;
            const CString to = p->m_pFrom == pBox ? p->m_pTo->m_strName : nestedName;
            // the shape is built before anything is stored: a nested name without a box is
            // skipped and nothing is stored for it
            CNestedLink* pNew = nullptr;
            try {
                if (bClassA)
                    pNew = new CNestedLinkA(m_strName, name, from, to, pBoxes, this);
                else
                    pNew = new CNestedLinkB(m_strName, name, from, to, pBoxes, this);
            } catch (CDiagramException* e) {
                e->Delete();
                continue;
            }
            if (CDiagramContent::CanWriteStore()) {
                // Each class is stored by its own call, so the new links keep the class of the one
                // they replace when they are loaded again.
                if (bClassA)
                    StoreDictionary(m_strName).FillDiagramByPartsG(name, from, to);
                else
                    StoreDictionary(m_strName).CreateLink(name, from, to);
            }
            m_links.AddTail(pNew);
        }
        // Comes after the inner loop, once each nested name has had its turn at a replacement. It
        // also takes the old link out of the store when that can be written.
        p->Delete();
    }
}

void CNestedLinkList::StorePicks()
{
    for (POSITION pos = m_links.GetHeadPosition(); pos;)
        m_links.GetNext(pos)->StorePick();
}
