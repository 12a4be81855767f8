// The store document's child frame: two nested static splitters with the list of stored
// names, the diagram and the entries pane; the pane proportions kept as ratios across
// resizes, three single-pane layouts, the zoom of the diagram pane with its commands, and
// the icon of the document's diagram kind.
#pragma once

#include <platform/framework.h>

#include <diagrams/DiagramServices.h>
#include <res/IdsStoreView.h>

class CStoreDoc;
class CStoreView;

// A frame that is told when a bar drag of one of its splitters ends.
class CPaneRatioOwner {
public:
    virtual ~CPaneRatioOwner() = default;
    virtual void StorePaneRatios() = 0;
};

// A static splitter whose bars can be locked and which reports a finished bar drag to its
// owner frame.
class CPaneSplitterWnd : public CSplitterWnd {
    DECLARE_DYNAMIC(CPaneSplitterWnd)
public:
    CPaneSplitterWnd() = default;
    ~CPaneSplitterWnd() override = default;

    enum {
        kNotifySplitFrame = 1,
        kNotifyBrowseFrame = 2
    };

    CWnd* m_pOwnerFrame = nullptr; // told when a bar drag ends
    int m_nNotifyMode = kNotifySplitFrame;
    BOOL m_bTrackingEnabled = FALSE; // whether the bars may be dragged (set by Attach; locked before)

    // Stores the owner and the mode; the bars may be dragged from now on only when the
    // store may be changed at this moment.
    void Attach(CWnd* pOwner, int nMode);

protected:
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    DECLARE_MESSAGE_MAP()
};

class CSplitChildFrame : public CMDIChildWnd, public CPaneRatioOwner, public CZoomFrameTarget {
    DECLARE_DYNCREATE(CSplitChildFrame)
public:
    CSplitChildFrame();
    ~CSplitChildFrame() override;

    CPaneSplitterWnd m_wndOuterSplitter; // 1 x 2: the inner splitter, the entries pane
    CPaneSplitterWnd m_wndInnerSplitter; // 2 x 1: the name list, the diagram
    double m_dRowRatio = 3.0;            // height of inner row 1 / height of inner row 0
    double m_dColumnRatio = 1.0 / 3.0;   // width of outer column 1 / width of outer column 0
    int m_nZoom = 100;
    HICON m_hKindIcon = nullptr;

    // Zoom commands: ID_ZOOM_IN, ID_ZOOM_OUT and ID_ZOOM_FIT (res/IdsStoreView.h), shared
    // with the main frame's zoom bar.
    enum {
        kZoomStep = 5,
        kMinZoomOut = 10
    };
    // The ratios are kept within these bounds, so a pane dragged to zero (or beyond) gives
    // a finite ratio whose pane sizes stay 0 or the whole extent.
    static constexpr double kMinRatio = 0.0;
    static constexpr double kMaxRatio = 1.0e6;

    // Single-pane layouts.
    enum {
        kLayoutNames = 1,
        kLayoutDiagram = 2,
        kLayoutEntries = 3
    };

    BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;

    // Attaches both splitters to this frame, then shows the kind icon (the store view's first
    // update calls it).
    void AttachSplitters();
    void UpdateKindIcon();
    void OnDiagramKindChanged();
    void SetPaneLayout(int nMode);
    void RecalcPaneSizes(BOOL bKeepRatios);
    void StorePaneRatios() override;
    // Stores the percent; with bApply the active document's store view applies it and the
    // applied zoom is kept (so -1 becomes the fitted zoom). Answers m_nZoom.
    int SetZoom(int nPercent, BOOL bApply);
    int GetZoomPercent() const { return m_nZoom; }

    // The pane views (NULL when a pane holds none).
    CWnd* GetNameListPane() const;
    CStoreView* GetStoreViewPane() const;
    CWnd* GetEntriesPane() const;

    // A ratio with the infinite and undefined values and the negative ones brought into
    // kMinRatio ... kMaxRatio (NaN counts as 0).
    static double ClampRatio(double dRatio);
    // The ratio of two pane sizes, clamped: both zero give 0.
    static double PaneRatio(int nSecond, int nFirst);
    // The ideal size of the first pane of a pair sharing nTotal pixels with the given ratio.
    static int FirstPaneSize(int nTotal, double dRatio);
    static int SecondPaneSize(int nTotal, double dRatio);
    // The icon resource of a diagram kind, 0 for a kind outside 1-5.
    static UINT KindIconId(int nKind);

    // ---- CZoomFrameTarget
    BOOL AnswersActiveZoom() const override { return TRUE; }
    int GetFrameZoom() override { return m_nZoom; }
    // The zoom box's choice: applied through the store view; 0 while the frame has none.
    int SetFrameZoom(int nPercent) override;

protected:
    CStoreDoc* GetActiveStoreDoc();
    // The active document's store view, or NULL.
    CStoreView* GetActiveStoreView();
    void ShowZoomOnMainFrame(int nPercent);

    afx_msg void OnClose();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg HCURSOR OnQueryDragIcon();
    afx_msg void OnZoomIn();
    afx_msg void OnZoomOut();
    afx_msg void OnZoomFit();
    afx_msg void OnUpdateZoomCommand(CCmdUI* pCmdUI);
    DECLARE_MESSAGE_MAP()

private:
    BOOL m_bClientCreated = FALSE;
};
