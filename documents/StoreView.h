// The store view: the store document's diagram, zoomed, with picks, drags and printing.
//
// The view draws the document's content model through the device context's mapping: every
// point handed to the model is in logical units (the diagram's units at 100 %), and one
// logical unit is m_nZoom / 100 device pixels on the screen. It also carries the two timers
// that load the primary document's objects step by step.
#pragma once

#include <platform/framework.h>

#include <diagrams/framework/DiagramContent.h>
#include <diagrams/framework/DiagramDrag.h>

class CStoreDoc;

class CStoreView : public CScrollView {
    DECLARE_DYNCREATE(CStoreView)
public:
    CStoreView();
    ~CStoreView() override;

    // ---- the font set handed to the content model (created at the first update, owned)
    CViewFonts m_fonts;
    double m_dCharWidth0 = 0.0;
    double m_dCharWidth2 = 0.0;
    double m_dCharWidth3 = 0.0;
    LOGFONT m_logFont{};

    // ---- a drag in progress: the dragging flag, the dragged shape and the last drag point
    // (logical units), kept and run by the framework's tracker
    CDiagramDragTracker m_drag;
    // where the left button went down (device units), until the first move after it: a drag
    // starts with the shape that was pressed, from the press point, so a small target (a route
    // handle, a group marker) is not missed when the first move lands beside it
    BOOL m_bPressed = FALSE;
    CPoint m_ptPress;

    int m_nZoom = 100;            // never below kMinZoom once set through SetZoom
    BOOL m_bLoading = FALSE;      // timer 10 (batch loading) runs
    BOOL m_bLoadingNames = FALSE; // timer 11 (name loading) runs
    BOOL m_bRecalcScroll = TRUE;  // the next drawing recomputes the scroll sizes
    int m_nPageCols = 1;          // pages across and down of the current print job
    int m_nPageRows = 1;
    BOOL m_bTreeKind = FALSE; // the document shows the hierarchy kind

    enum : UINT_PTR {
        kTimerBatch = 10,
        kTimerNames = 11
    };
    enum {
        kLoadInterval = 200
    };
    enum {
        kMinZoom = 5,
        kMaxZoom = 4000
    };
    // Margin of a printed page (device pixels on each axis) and the print factor.
    enum {
        kPrintMargin = 40,
        kPrintFactor = 100,
        kMinPrintPercent = 3,
        kMaxPrintPercent = 1000000
    };
    // Divisor that turns position x zoom into device units (100: zoom is a percentage).
    enum {
        kZoomDivisor = 100
    };

    // ---- operations called by others
    // Sets the zoom; a negative percent fits the diagram into the window. Answers the zoom
    // applied (kMinZoom ... kMaxZoom).
    int SetZoom(int nPercent);
    void UpdateScrollSizes();
    void ResetScrolling();
    // Makes the shape visible: in the item tree for the hierarchy kind, else picks it and
    // scrolls it to about a quarter of the window from the top left corner.
    void ScrollToItem(CDiagramShape* pShape);
    void PickShapeAt(CDiagramShape* pShape);
    void SelectShapeAt(CDiagramShape* pShape);
    void UnpickAll();
    void StopLoading();
    // The model goes away while one of its shapes is dragged: the drag ends without a drop,
    // the capture and the cursor clip are released. Nothing when no drag runs.
    void ForgetDrag();
    BOOL IsDragging() const { return m_drag.IsDragging(); }

    CStoreDoc* GetDocument() const;
    CViewFonts* GetFonts() { return &m_fonts; }
    // The document's content model, or NULL.
    CDiagramContent* GetContent() const;

    // ---- the rules of the zoom and of printing, as pure functions
    // The fitted zoom of an extent in a client area, at least kMinZoom; an extent with a
    // zero (or negative) side keeps nCurrent.
    static int FitZoom(SIZE extent, SIZE client, int nCurrent);
    // A zoom percent brought into kMinZoom ... kMaxZoom.
    static int ClampZoom(int nPercent);
    // The print percent that spreads the extent over cols x rows pages of w x h device
    // pixels (at least kMinPrintPercent); an empty extent prints at 100 %.
    static int PrintPercent(int w, int h, int nCols, int nRows, SIZE extent);

    // ---- framework overrides
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = nullptr) override;
    void OnInitialUpdate() override;
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;
    void OnDraw(CDC* pDC) override;
    BOOL OnPreparePrinting(CPrintInfo* pInfo) override;
    void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo) override;
    void OnPrint(CDC* pDC, CPrintInfo* pInfo) override;
    void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo) override;

protected:
    // Creates the five fonts and measures the three average widths; throws a
    // CDiagramException when a font cannot be made.
    void CreateViewFonts();
    void DeleteViewFonts();
    // Ends a drag: releases the capture and the cursor clip, erases the outline and drops
    // the shape at the last move point. Also run when the capture is lost.
    void EndDrag();
    // The capture and the cursor clip of a drag let go.
    void ReleaseDragMouse();
    // The document's extent (the model's or 800 x 900 without one).
    CSize ComputeContentExtent();
    CSize GetContentExtent();
    // The device size of a printed page of the current job, without the margin.
    CSize PrintPageSize(CDC* pDC) const;

    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnCaptureChanged(CWnd* pWnd);
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    DECLARE_MESSAGE_MAP()

private:
    // The mouse point in logical units of a prepared client device context.
    CPoint ToLogical(CDC* pDC, CPoint point);
    BOOL m_bEndingDrag = FALSE;
};
