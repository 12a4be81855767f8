// The routed link with route handles shared by the kinds that draw links as cubic curves.
#include <diagrams/framework/RouteLinkShape.h>

#include <diagrams/drawing/PolyBezier.h>

#include <algorithm>

// Geometry, hit testing and immediate pick drawing for a link routed along four points. The
// entries of m_route feed the curve, the handle squares and the clip test alike, and the x of the
// first one tells whether there is a route at all. Pick and Unpick set the flag before they draw,
// so that DrawLink can go by it, and share one helper that differs only in the order of link and
// handles.
IMPLEMENT_DYNAMIC(CRouteLinkShape, CDiagramShape)

CRouteLinkShape::CRouteLinkShape(CString strOwner, const CString& strName) : CDiagramShape(std::move(strOwner))
{
    m_strName = strName;
    m_bIsNode = FALSE;
    m_bPicked = FALSE;
    for (CPoint& p : m_route)
        p = CPoint(kNotSet, kNotSet);
}

CRect CRouteLinkShape::HandleRect(int i) const
{
    return CRect(m_route[i].x - kHandleHalf, m_route[i].y - kHandleHalf, m_route[i].x + kHandleHalf,
                 m_route[i].y + kHandleHalf);
}

int CRouteLinkShape::RouteHandleAt(const POINT& pt) const
{
    // Points are tried from 0 upwards, so where two squares overlap the lower index wins. A point
    // at (100, 50) is hit for x from 95 to 104 and y from 45 to 54.
    for (int i = 0; i < 4; ++i) {
        const CRect r = HandleRect(i);
        if (pt.x >= r.left && pt.x < r.right && pt.y >= r.top && pt.y < r.bottom)
            return i;
    }
    return -1;
}

BOOL CRouteLinkShape::RouteMeets(const RECT* pClip, int nMargin) const
{
    if (!pClip || !HasRoute())
        return TRUE;
    LONG left = m_route[0].x, right = m_route[0].x, top = m_route[0].y, bottom = m_route[0].y;
    for (int i = 1; i < 4; ++i) {
        left = std::min(left, m_route[i].x);
        right = std::max(right, m_route[i].x);
        top = std::min(top, m_route[i].y);
        bottom = std::max(bottom, m_route[i].y);
    }
    // Touching is not meeting: with the rightmost point at 100 and a margin of 5, a clip that
    // starts at 105 gives FALSE, while one that starts at 104 passes this side.
    return left - nMargin < pClip->right && right + nMargin > pClip->left && top - nMargin < pClip->bottom &&
           bottom + nMargin > pClip->top;
}

void CRouteLinkShape::Pick(CDC* pDC, CViewFonts* pFonts)
{
    m_bPicked = TRUE;
    if (pDC)
        DrawPickChange(pDC, pFonts, FALSE);
}

void CRouteLinkShape::Unpick(CDC* pDC, CViewFonts* pFonts)
{
    m_bPicked = FALSE;
    if (pDC)
        DrawPickChange(pDC, pFonts, TRUE);
}

void CRouteLinkShape::DrawPickChange(CDC* pDC, CViewFonts* pFonts, BOOL bHandlesFirst)
{
    CPen handlePen(PS_SOLID, 3, RGB(0, 0, 0));
    CPen* pNormal = CreateNormalPen();
    CPen* pPicked = CreatePickedPen();
    CBrush yellow;
    yellow.CreateSolidBrush(RGB(255, 255, 0));
    CFont* pSmall = pFonts ? pFonts->GetFont(CViewFonts::Small) : nullptr;
    CFont* pOldFont = pSmall ? pDC->SelectObject(pSmall) : nullptr;
    pDC->SetBkMode(TRANSPARENT);
    const auto handles = [&] {
        CPen* pOldPen = pDC->SelectObject(&handlePen);
        DrawRouteHandles(pDC);
        pDC->SelectObject(pOldPen);
    };
    // The handles invert the pixels under them, so old ones must be taken away before the link is
    // redrawn beneath them, and new ones put on only afterwards.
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

void CRouteLinkShape::DrawRouteCurve(CDC* pDC, BOOL bNative)
{
    if (bNative)
        pDC->PolyBezier(m_route, 4);
    else
        DrawCubicBezier(pDC, m_route, 4);
}

void CRouteLinkShape::DrawRouteHandles(CDC* pDC)
{
    if (m_bRemoved || !HasRoute())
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
