// The links of the member-box diagram: routed links and their collection.
#include <diagrams/memberbox/MemberBoxDiagram.h>

#include <diagrams/drawing/PolyBezier.h>
#include <engine/dict/StoreDictionary.h>
#include <platform/res/Resources.h>
#include <res/IdsMemberBox.h>

#include <vector>

using namespace memberbox;

IMPLEMENT_DYNAMIC(CMemberBoxLink, CDiagramShape)
IMPLEMENT_DYNAMIC(CRoutedLink, CMemberBoxLink)
IMPLEMENT_DYNAMIC(CMemberLinkList, CObject)

const CString memberbox::kEndTextFilled = CString(u"one");
const CString memberbox::kEndTextDefault = CString(u"one");

namespace {

CFont* SelectSmallFont(CDC* pDC, CViewFonts* pFonts)
{
    CFont* pFont = pFonts ? pFonts->GetFont(CViewFonts::Small) : nullptr;
    return pFont ? pDC->SelectObject(pFont) : nullptr;
}

BOOL InRect(const CRect& r, POINT pt)
{
    return pt.x >= r.left && pt.x < r.right && pt.y >= r.top && pt.y < r.bottom;
}

} // namespace

// ---------------------------------------------------------------- the base link

CMemberBoxLink::CMemberBoxLink(CString strOwner, int nKind, const CString& strName, CMemberLinkList* pList)
    : CDiagramShape(std::move(strOwner)), m_pList(pList), m_nKind(nKind)
{
    m_strName = strName;
    m_bIsNode = FALSE;
    m_bPicked = FALSE;
    for (CPoint& p : m_route)
        p = CPoint(kNotSet, kNotSet);
}

CRect CMemberBoxLink::HandleRect(int i) const
{
    return CRect(m_route[i].x - kHandleHalf, m_route[i].y - kHandleHalf, m_route[i].x + kHandleHalf,
                 m_route[i].y + kHandleHalf);
}

BOOL CMemberBoxLink::HitTest(POINT pt)
{
    for (int i = 0; i < 4; ++i)
        if (InRect(HandleRect(i), pt))
            return TRUE;
    return FALSE;
}

void CMemberBoxLink::Pick(CDC* pDC, CViewFonts* pFonts)
{
    m_bPicked = TRUE;
    if (pDC)
        DrawPickChange(pDC, pFonts, FALSE);
}

void CMemberBoxLink::Unpick(CDC* pDC, CViewFonts* pFonts)
{
    m_bPicked = FALSE;
    if (pDC)
        DrawPickChange(pDC, pFonts, TRUE);
}

void CMemberBoxLink::DrawPickChange(CDC* pDC, CViewFonts* pFonts, BOOL bHandlesFirst)
{
    CPen handlePen(PS_SOLID, 3, RGB(0, 0, 0));
    CPen* pNormal = CreateNormalPen();
    CPen* pPicked = CreatePickedPen();
    CBrush yellow;
    yellow.CreateSolidBrush(RGB(255, 255, 0));
    CFont* pOldFont = SelectSmallFont(pDC, pFonts);
    pDC->SetBkMode(TRANSPARENT);
    const auto handles = [&] {
        CPen* pOldPen = pDC->SelectObject(&handlePen);
        DrawRouteHandles(pDC);
        pDC->SelectObject(pOldPen);
    };
    if (bHandlesFirst)
        handles();
    DrawLink(pDC, pFonts, pNormal, pPicked, &yellow, nullptr, 1);
    if (!bHandlesFirst)
        handles();
    pDC->SetBkMode(OPAQUE);
    if (pOldFont)
        pDC->SelectObject(pOldFont);
    delete pNormal;
    delete pPicked;
}

void CMemberBoxLink::DrawRouteHandles(CDC* pDC)
{
    if (m_bRemoved || m_route[0].x == kNotSet)
        return;
    const int nOldRop = pDC->SetROP2(R2_NOTXORPEN);
    for (int i = 0; i < 4; ++i)
        pDC->Rectangle(HandleRect(i));
    CPen dot(PS_DOT, 1, RGB(0, 0, 0));
    CPen* pOld = pDC->SelectObject(&dot);
    pDC->Polyline(m_route, 4);
    pDC->SelectObject(pOld);
    pDC->SetROP2(nOldRop);
}

// ---------------------------------------------------------------- routed links

CRoutedLink::CRoutedLink(CString strOwner, int nKind, const CString& strName, const CString& strFrom,
                         const CString& strTo, CMemberBoxList* pBoxes, BOOL bTwoWay, CMemberLinkList* pList)
    : CMemberBoxLink(std::move(strOwner), nKind, strName, pList), m_bTwoWay(bTwoWay)
{
    if (!m_bTwoWay) {
        StoreDictionary dict(m_strOwner);
        if (dict.TestDiagramByPair(strName, strFrom)) {
            dict.Finish();
            m_bHideToFigure = TRUE;
        }
    }
    m_pFrom = pBoxes ? pBoxes->FindByName(strFrom) : nullptr;
    if (!m_pFrom) {
        CString text;
        text.FormatMessage(IDS_MBOX_NO_FROM_BOX, static_cast<LPCTSTR>(strName), static_cast<LPCTSTR>(strFrom));
        throw new CDiagramException(text);
    }
    m_pTo = pBoxes->FindByName(strTo);
    if (!m_pTo) {
        CString text;
        text.FormatMessage(IDS_MBOX_NO_TO_BOX, static_cast<LPCTSTR>(strName), static_cast<LPCTSTR>(strTo));
        throw new CDiagramException(text);
    }
    CString link = strName, from = strFrom, to = strTo;
    if (!StoreDictionary(m_strOwner).GetLinkDetails(link, from, m_strFromEnd, to, m_strToEnd)) {
        m_strFromEnd = kEndTextDefault;
        m_strToEnd = kEndTextDefault;
    }
}

BOOL CRoutedLink::IsLinkBetween(const CString& strName, const CString& strFrom, const CString& strTo) const
{
    return m_strName == strName && FromName() == strFrom && ToName() == strTo;
}

void CRoutedLink::SaveGeometry()
{
    if (m_bRemoved || m_route[0].x == kNotSet)
        return;
    int v[8] = {int(m_route[0].x), int(m_route[0].y), int(m_route[1].x), int(m_route[1].y),
                int(m_route[2].x), int(m_route[2].y), int(m_route[3].x), int(m_route[3].y)};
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

void CRoutedLink::Remove()
{
    m_bRemoved = TRUE;
    if (CDiagramContent::CanWriteStore())
        StoreDictionary(m_strOwner).SetDiagramByParts(m_strName, FromName(), ToName());
    if (m_pList)
        m_pList->ForgetPick(this);
}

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
    for (CPoint& p : m_route)
        p = CPoint(kNotSet, kNotSet);
    {
        int v[8] = {kNotSet, kNotSet, kNotSet, kNotSet, kNotSet, kNotSet, kNotSet, kNotSet};
        if (StoreDictionary(m_strOwner)
                .ExchangeRoute(g_strKindKeys[m_nKind], m_strName, FromName(), ToName(), v[0], v[1], v[2], v[3], v[4],
                               v[5], v[6], v[7])) {
            for (int i = 0; i < 4; ++i)
                m_route[i] = CPoint(v[2 * i], v[2 * i + 1]);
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
    if (T.x > F.x && T.x < F.x + Fcx) {
        p0.x = F.x + 5;
        p3.x = T.x + 5;
    } else if (T.x > F.x) {
        p0.x = F.x + Fcx - 5;
        p3.x = T.x + 5;
    } else if (F.x > T.x + Tcx) {
        p0.x = F.x + 5;
        p3.x = T.x + Tcx - 5;
    } else {
        p0.x = F.x + 5;
        p3.x = T.x + 5;
    }
    p0.y = m_pFrom->GetMemberRowY(fromMember, &m_nFromBandBottom, &m_nFromBandTop);
    p3.y = m_pTo->GetMemberRowY(toMember, &m_nToBandBottom, &m_nToBandTop);
    if (m_pFrom == m_pTo) {
        if (F.x > 100) {
            p1.x = p2.x = p0.x - 100;
            if (p0.y > p3.y) {
                p1.y = p0.y + 30;
                p2.y = p3.y - 30;
            } else {
                p1.y = p0.y - 30;
                p2.y = p3.y + 30;
            }
        } else {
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
        const int dx = (p3.x - p0.x) / 3, dy = (p3.y - p0.y) / 3;
        p1 = CPoint(p0.x + dx, p0.y + dy);
        p2 = CPoint(p0.x + 2 * dx, p0.y + 2 * dy);
    }
    PlaceEndMarkers();
}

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
        const BOOL bRight = p1.x > p0.x && p2.x > p3.x;
        bFromLeft = bToLeft = !bRight;
    } else {
        bFromLeft = p0.x > p3.x;
        bToLeft = p3.x > p0.x;
    }
    m_ptFromMarker = CPoint(int(p0.x + (p1.x - p0.x) / 2.5), int(p0.y + (p1.y - p0.y) / 2.5));
    if (bFromLeft)
        m_ptFromMarker.x -= 14;
    m_ptToMarker = CPoint(int(p3.x - (p3.x - p2.x) / 2.5), int(p3.y - (p3.y - p2.y) / 2.5));
    if (bToLeft)
        m_ptToMarker.x -= 14;
}

CPen* CRoutedLink::CreateNormalPen()
{
    return new CPen(PS_SOLID, m_bTwoWay ? 2 : 1, RGB(0, 0, 0));
}

CPen* CRoutedLink::CreatePickedPen()
{
    return new CPen(PS_SOLID, m_bTwoWay ? 2 : 1, RGB(255, 0, 0));
}

void CRoutedLink::DrawLink(CDC* pDC, CViewFonts*, CPen* pNormal, CPen* pPicked, CBrush* pBrush, const RECT*, int)
{
    if (m_bRemoved)
        return;
    if (!m_bRouteReady) {
        ComputeRoute();
        m_bRouteReady = TRUE;
    }
    if (m_route[0].x == kNotSet)
        return;
    CBrush* pOldBrush = pBrush ? pDC->SelectObject(pBrush) : nullptr;
    CPen marked;
    CPen* pPen = pNormal;
    if (m_bPicked) {
        pPen = pPicked;
    } else if (m_nMarks != 0) {
        marked.CreatePen(PS_SOLID, 1, RGB(0, 0, 255));
        pPen = &marked;
    }
    CPen* pOldPen = pPen ? pDC->SelectObject(pPen) : nullptr;
    if (!m_pList || m_pList->m_bFewBoxes)
        pDC->PolyBezier(m_route, 4);
    else
        DrawCubicBezier(pDC, m_route, 4);
    if (m_nDragPoint == 0) {
        // The end figures (the same for both kinds here; kind 4's end pictures are drawn as
        // figures too). The figure at each end shows the text of the opposite end.
        CBrush black, white;
        black.CreateSolidBrush(RGB(0, 0, 0));
        white.CreateSolidBrush(RGB(255, 255, 255));
        auto circle = [&](CPoint p, BOOL bFilled) {
            CBrush* pPrev = pDC->SelectObject(bFilled ? &black : &white);
            pDC->Ellipse(p.x - kEndHalf, p.y - kEndHalf, p.x + kEndHalf, p.y + kEndHalf);
            pDC->SelectObject(pPrev);
        };
        if (m_bTwoWay)
            circle(m_route[0], m_strToEnd == kEndTextFilled);
        if (!m_bHideToFigure)
            circle(m_route[3], m_strFromEnd == kEndTextFilled);
    }
    if (pOldPen)
        pDC->SelectObject(pOldPen);
    if (pOldBrush)
        pDC->SelectObject(pOldBrush);
}

BOOL CRoutedLink::HitTest(POINT pt)
{
    if (m_bRemoved || m_route[0].x == kNotSet)
        return FALSE;
    if (m_pList && m_pList->IsHidden(this))
        return FALSE;
    if (m_bPicked)
        return CMemberBoxLink::HitTest(pt);
    if (m_nKind == 4)
        return InRect(CRect(m_ptFromMarker, CSize(15, 10)), pt) || InRect(CRect(m_ptToMarker, CSize(15, 10)), pt);
    auto square = [](CPoint p) { return CRect(p.x - kEndHalf, p.y - kEndHalf, p.x + kEndHalf, p.y + kEndHalf); };
    return InRect(square(m_route[0]), pt) || InRect(square(m_route[3]), pt);
}

void CRoutedLink::MoveWithBox(CMemberBox* pBox, const CSize* pDelta)
{
    if (m_route[0].x == kNotSet)
        return;
    const CSize d = *pDelta;
    if (pBox == m_pFrom && pBox == m_pTo) {
        for (CPoint& p : m_route)
            p += d;
        m_nFromBandBottom += d.cy;
        m_nFromBandTop += d.cy;
        m_nToBandBottom += d.cy;
        m_nToBandTop += d.cy;
    } else if (pBox == m_pTo) {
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
    if (m_nDragPoint == 0) {
        m_nDragPoint = 4;
        for (int i = 0; i < 3; ++i)
            if (InRect(HandleRect(i), pt)) {
                m_nDragPoint = i + 1;
                break;
            }
    }
    BOOL bAllowed = TRUE;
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
                e->Delete();
            }
        }
    };
    try {
        load(TRUE);
        load(FALSE);
    } catch (...) {
        m_list.DeleteAll();
        throw;
    }
}

CMemberLinkList::~CMemberLinkList()
{
    m_list.DeleteAll();
}

CRoutedLink* CMemberLinkList::AddRoutedLink(CMemberBoxList* pBoxes, const CString& strName, const CString& strFrom,
                                            const CString& strTo)
{
    if (CDiagramContent::CanWriteStore())
        StoreDictionary(m_strName).CreateLink(strName, strFrom, strTo);
    if (!pBoxes->FindByName(strFrom) || !pBoxes->FindByName(strTo))
        return nullptr;
    auto* pLink = new CRoutedLink(m_strName, m_nKind, strName, strFrom, strTo, pBoxes, FALSE, this);
    m_list.AddTail(pLink);
    return pLink;
}

CRoutedLink* CMemberLinkList::FindRoutedLink(const CString& strName, const CString& strFrom, const CString& strTo) const
{
    CDiagramShape* p = m_list.FindLink(strName, strFrom, strTo);
    return p && p->IsKindOf(RUNTIME_CLASS(CRoutedLink)) ? static_cast<CRoutedLink*>(p) : nullptr;
}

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

BOOL CMemberLinkList::IsHidden(const CRoutedLink* pLink) const
{
    if (!m_pModel)
        return FALSE;
    return pLink->m_bTwoWay ? m_pModel->m_bHideLinks3 : m_pModel->m_bHideLinks4;
}

void CMemberLinkList::DrawAll(CDC* pDC, CViewFonts* pFonts)
{
    CBrush yellow;
    yellow.CreateSolidBrush(RGB(255, 255, 0));
    CFont* pOldFont = SelectSmallFont(pDC, pFonts);
    pDC->SetBkMode(TRANSPARENT);
    CRect clip;
    const RECT* pClip = nullptr;
    if (pDC->GetDeviceCaps(TECHNOLOGY) != DT_METAFILE && pDC->GetClipBox(&clip) != NULLREGION)
        pClip = &clip;
    const int nPalette = (pDC->GetDeviceCaps(RASTERCAPS) & RC_PALETTE) ? 1 : 0;
    CPen handlePen(PS_SOLID, 3, RGB(0, 0, 0));
    for (POSITION pos = m_list.GetHeadPosition(); pos;) {
        CMemberBoxLink* p = m_list.GetNext(pos);
        if (p->m_bRemoved)
            continue;
        if (p->IsKindOf(RUNTIME_CLASS(CRoutedLink)) && IsHidden(static_cast<CRoutedLink*>(p)))
            continue;
        CPen* pNormal = p->CreateNormalPen();
        CPen* pPicked = p->CreatePickedPen();
        p->DrawLink(pDC, pFonts, pNormal, pPicked, &yellow, pClip, nPalette);
        if (p->m_bPicked) {
            CPen* pOld = pDC->SelectObject(&handlePen);
            p->DrawRouteHandles(pDC);
            pDC->SelectObject(pOld);
        }
        delete pNormal;
        delete pPicked;
    }
    pDC->SetBkMode(OPAQUE);
    if (pOldFont)
        pDC->SelectObject(pOldFont);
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

void CMemberLinkList::RemoveLinksOf(CMemberBox* pBox)
{
    // Out of the drawing: kept in the list, marked removed, until the next rebuild (a
    // selection or a drag may still name it).
    for (POSITION pos = m_list.GetHeadPosition(); pos;) {
        CMemberBoxLink* p = m_list.GetNext(pos);
        if (p->GetFromNode() == pBox || p->GetToNode() == pBox) {
            p->m_bRemoved = TRUE;
            p->m_bPicked = FALSE;
        }
    }
}

void CMemberLinkList::DropOrphanLinks()
{
    for (POSITION pos = m_list.GetHeadPosition(); pos;) {
        CMemberBoxLink* p = m_list.GetNext(pos);
        const CDiagramShape* pFrom = p->GetFromNode();
        const CDiagramShape* pTo = p->GetToNode();
        if ((pFrom && pFrom->m_bRemoved) || (pTo && pTo->m_bRemoved)) {
            p->m_bRemoved = TRUE;
            p->m_bPicked = FALSE;
        }
    }
}

void CMemberLinkList::ReportPickedLinks()
{
    for (POSITION pos = m_list.GetHeadPosition(); pos;)
        m_list.GetNext(pos)->ReportIfPicked();
}
