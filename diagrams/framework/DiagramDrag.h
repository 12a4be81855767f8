// The drag of a diagram shape as the store view runs it: the tracking state (dragging flag,
// dragged shape, last point) and the steps of the gesture. The feedback is drawn by the model
// (DrawDragFeedback) in exclusive-or mode, so drawing it a second time at the same point erases
// it.
//
//   Begin   (button moved with the left button down over a picked shape): feedback at the point.
//   Move    erases the feedback at the last point, remembers the new one, draws it there.
//   Repaint after the model has drawn while dragging: feedback drawn again at the last point.
//   End     (button up): erases the feedback, DropShape at the last point.
//   Abandon (capture lost, or the window goes before the button comes up): ends the drag exactly
//           as End does at the last point shown, so the shape is never left half-dragged.
//
// The view also marks its document modified, tracks the mouse and releases the cursor clip;
// the tracker only talks to the model.
#pragma once

#include <diagrams/framework/DiagramContent.h>

class CDiagramDragTracker {
public:
    CDiagramDragTracker() = default;

    BOOL IsDragging() const { return m_bDragging; }
    CDiagramShape* GetShape() const { return m_pShape; }
    CPoint GetLastPoint() const { return m_ptLast; }

    // Starts a drag of a picked shape at pt (logical units). FALSE (nothing started) when a drag
    // runs already or there is no model or shape.
    BOOL Begin(CDiagramContent* pContent, CDiagramShape* pShape, CDC* pDC, CViewFonts* pFonts, const POINT& pt);
    // Moves the feedback to pt. FALSE when no drag runs.
    BOOL Move(CDC* pDC, CViewFonts* pFonts, const POINT& pt);
    // Draws the feedback again at the last point after a repaint. FALSE when no drag runs.
    BOOL Repaint(CDC* pDC, CViewFonts* pFonts);
    // Ends the drag: feedback erased, DropShape at the last point. FALSE when no drag runs.
    BOOL End(CDC* pDC, CViewFonts* pFonts);
    // The button-up never came (capture lost): ends the drag as End does.
    BOOL Abandon(CDC* pDC, CViewFonts* pFonts) { return End(pDC, pFonts); }
    // Forgets the drag without touching the model (the model is going away).
    void Reset();

private:
    CDiagramContent* m_pContent = nullptr;
    CDiagramShape* m_pShape = nullptr;
    CPoint m_ptLast{0, 0};
    BOOL m_bDragging = FALSE;
};
