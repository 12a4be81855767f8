// The drag of a diagram shape as the store view runs it: the tracking state (dragging flag,
// dragged shape, last point) and the steps of the gesture. The feedback is drawn by the model
// (DrawDragFeedback) in exclusive-or mode, so drawing it a second time at the same point erases
// it.
//
//   BeginAt (mouse moved with the left button down): a drag starts only over a picked shape.
//   Begin   the drag of that shape starts: feedback at the point.
//   Move    erases the feedback at the last point, remembers the new one, draws it there.
//   Repaint after the model has drawn while dragging: feedback drawn again at the last point.
//   End     (button up): erases the feedback, DropShape at the last point.
//   Abandon (capture lost, or the window goes before the button comes up): ends the drag exactly
//           as End does at the last point shown, so the shape is never left half-dragged.
//
// The view also marks its document modified, tracks the mouse and releases the cursor clip;
// the tracker only talks to the model, through its gestures (CDiagramGestures).
#pragma once

#include <diagrams/framework/DiagramContent.h>

class CDiagramDragTracker {
public:
    CDiagramDragTracker() = default;

    BOOL IsDragging() const { return m_bDragging; }
    CDiagramShape* GetShape() const { return m_pDragShape; }
    CPoint GetLastPoint() const { return m_ptDrag; }
    // The model of the drag running (NULL when none runs).
    CDiagramGestures* GetModel() const { return m_pModel; }

    // Starts a drag of the shape under pt (logical units) when it is picked: the model's
    // HitTest, then Begin. FALSE (nothing started) on empty space, on a shape not picked, while
    // a drag runs or without a model.
    BOOL BeginAt(CDiagramGestures* pModel, CDC* pDC, CViewFonts* pFonts, const POINT& pt);
    // Starts a drag of a picked shape at pt (logical units). FALSE (nothing started) when a drag
    // runs already or there is no model or shape.
    BOOL Begin(CDiagramGestures* pModel, CDiagramShape* pShape, CDC* pDC, CViewFonts* pFonts, const POINT& pt);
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
    CDiagramGestures* m_pModel = nullptr;  // the model's gestures (not owned)
    BOOL m_bDragging = FALSE;              // a shape is being dragged
    CPoint m_ptDrag{0, 0};                 // the last drag point, logical units
    CDiagramShape* m_pDragShape = nullptr; // the shape being dragged (not owned)
};
