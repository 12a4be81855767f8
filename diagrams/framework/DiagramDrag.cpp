// The drag of a diagram shape: feedback in exclusive-or mode, drop at the last point shown.
#include <diagrams/framework/DiagramDrag.h>

BOOL CDiagramDragTracker::BeginAt(CDiagramContent* pContent, CDC* pDC, CViewFonts* pFonts, const POINT& pt)
{
    if (m_bDragging || !pContent)
        return FALSE;
    CDiagramShape* pShape = pContent->HitTest(pt);
    if (!pShape || !pShape->m_bPicked)
        return FALSE;
    return Begin(pContent, pShape, pDC, pFonts, pt);
}

BOOL CDiagramDragTracker::Begin(CDiagramContent* pContent, CDiagramShape* pShape, CDC* pDC, CViewFonts* pFonts,
                                const POINT& pt)
{
    if (m_bDragging || !pContent || !pShape)
        return FALSE;
    m_pContent = pContent;
    m_pDragShape = pShape;
    m_ptDrag = pt;
    m_bDragging = TRUE;
    m_pContent->DrawDragFeedback(m_pDragShape, pDC, pFonts, m_ptDrag);
    return TRUE;
}

BOOL CDiagramDragTracker::Move(CDC* pDC, CViewFonts* pFonts, const POINT& pt)
{
    if (!m_bDragging)
        return FALSE;
    m_pContent->DrawDragFeedback(m_pDragShape, pDC, pFonts, m_ptDrag);  // erases
    m_ptDrag = pt;
    m_pContent->DrawDragFeedback(m_pDragShape, pDC, pFonts, m_ptDrag);
    return TRUE;
}

BOOL CDiagramDragTracker::Repaint(CDC* pDC, CViewFonts* pFonts)
{
    if (!m_bDragging)
        return FALSE;
    m_pContent->DrawDragFeedback(m_pDragShape, pDC, pFonts, m_ptDrag);
    return TRUE;
}

BOOL CDiagramDragTracker::End(CDC* pDC, CViewFonts* pFonts)
{
    if (!m_bDragging)
        return FALSE;
    // the state goes first: a drop that throws leaves no drag running
    CDiagramContent* pContent = m_pContent;
    CDiagramShape* pShape = m_pDragShape;
    const CPoint pt = m_ptDrag;
    Reset();
    pContent->DrawDragFeedback(pShape, pDC, pFonts, pt);  // erases
    pContent->DropShape(pShape, pDC, pFonts, pt);
    return TRUE;
}

void CDiagramDragTracker::Reset()
{
    m_pContent = nullptr;
    m_pDragShape = nullptr;
    m_bDragging = FALSE;
}
