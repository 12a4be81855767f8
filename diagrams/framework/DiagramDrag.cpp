// The drag of a diagram shape: feedback in exclusive-or mode, drop at the last point shown.
#include <diagrams/framework/DiagramDrag.h>

// Runs one shape drag at a time from stored state: BeginAt or Begin records model, shape and
// point, Move and Repaint work from that record, and End clears it before the drop. Each feedback
// call toggles the same drawing, so the calls must stay paired for one image to be visible during
// the drag. A step that doesn't fit the current state returns FALSE and changes nothing.
BOOL CDiagramDragTracker::BeginAt(CDiagramGestures* pModel, CDC* pDC, CViewFonts* pFonts, const POINT& pt)
{
    if (m_bDragging || !pModel)
        return FALSE;
    CDiagramShape* pShape = pModel->HitTest(pt);
    if (!pShape || !pShape->m_bPicked)
        return FALSE;
    return Begin(pModel, pShape, pDC, pFonts, pt);
}

BOOL CDiagramDragTracker::Begin(CDiagramGestures* pModel, CDiagramShape* pShape, CDC* pDC, CViewFonts* pFonts,
                                const POINT& pt)
{
    if (m_bDragging || !pModel || !pShape)
        return FALSE;
    m_pModel = pModel;
    m_pDragShape = pShape;
    m_ptDrag = pt;
    m_bDragging = TRUE;
    m_pModel->DrawDragFeedback(m_pDragShape, pDC, pFonts, m_ptDrag);
    return TRUE;
}

BOOL CDiagramDragTracker::Move(CDC* pDC, CViewFonts* pFonts, const POINT& pt)
{
    if (!m_bDragging)
        return FALSE;
    m_pModel->DrawDragFeedback(m_pDragShape, pDC, pFonts, m_ptDrag); // erases
    // Must sit between the two draws: the first needs the old point to cancel what is on screen,
    // the second the new one.
    m_ptDrag = pt;
    m_pModel->DrawDragFeedback(m_pDragShape, pDC, pFonts, m_ptDrag);
    return TRUE;
}

BOOL CDiagramDragTracker::Repaint(CDC* pDC, CViewFonts* pFonts)
{
    if (!m_bDragging)
        return FALSE;
    m_pModel->DrawDragFeedback(m_pDragShape, pDC, pFonts, m_ptDrag);
    return TRUE;
}

BOOL CDiagramDragTracker::End(CDC* pDC, CViewFonts* pFonts)
{
    if (!m_bDragging)
        return FALSE;
    // the state goes first: a drop that throws leaves no drag running
    CDiagramGestures* pModel = m_pModel;
    CDiagramShape* pShape = m_pDragShape;
    const CPoint pt = m_ptDrag;
    Reset();
    pModel->DrawDragFeedback(pShape, pDC, pFonts, pt); // erases
    pModel->DropShape(pShape, pDC, pFonts, pt);
    return TRUE;
}

// m_ptDrag keeps its value, so GetLastPoint still gives the last point afterwards.
void CDiagramDragTracker::Reset()
{
    m_pModel = nullptr;
    m_pDragShape = nullptr;
    m_bDragging = FALSE;
}
