#pragma once
// The static splitter: up to 16 x 16 panes (child windows with ids AFX_IDW_PANE_FIRST +
// 16 * row + col) separated by 6-pixel bars that the user drags. Tracking goes through the
// overridable mouse handlers, so a subclass can lock it by not calling them.

#include <platform/frame/Frame.h>

#include <vector>

class CSplitterWnd : public CWnd {
    DECLARE_DYNAMIC(CSplitterWnd)
public:
    static constexpr int kBarSize = 6;
    // The least size a drag leaves a pane on either side of the bar.
    static constexpr int kKeptSize = 10;

    CSplitterWnd();
    ~CSplitterWnd() override;

    BOOL CreateStatic(CWnd* pParentWnd, int nRows, int nCols, DWORD dwStyle = WS_CHILD | WS_VISIBLE,
                      UINT nID = AFX_IDW_PANE_FIRST);
    virtual BOOL CreateView(int row, int col, CRuntimeClass* pViewClass, SIZE sizeInit, CCreateContext* pContext);

    int GetRowCount() const { return m_nRows; }
    int GetColumnCount() const { return m_nCols; }
    int IdFromRowCol(int row, int col) const { return AFX_IDW_PANE_FIRST + row * 16 + col; }
    BOOL IsChildPane(CWnd* pWnd, int* pRow, int* pCol);
    CWnd* GetPane(int row, int col) const;

    void SetColumnInfo(int col, int cxIdeal, int cxMin);
    void SetRowInfo(int row, int cyIdeal, int cyMin);
    void GetColumnInfo(int col, int& cxCur, int& cxMin) const;
    void GetRowInfo(int row, int& cyCur, int& cyMin) const;

    // Along each axis: a pane gets its ideal size when that is at least its minimum, else it is
    // hidden; the last pane takes what is left, hidden when that is below its minimum (the pane
    // before it then reaches the end). Bars only between two visible panes.
    virtual void RecalcLayout();

    virtual void SetActivePane(int row, int col, CWnd* pWnd = nullptr);
    virtual CWnd* GetActivePane(int* pRow = nullptr, int* pCol = nullptr);

    // The bar under a client point: {axis (0 columns, 1 rows), index of the pane before it},
    // or axis -1.
    struct Hit {
        int axis = -1;
        int index = -1;
    };
    Hit HitTest(CPoint pt) const;
    // The layout result along an axis (0: columns, 1: rows): each pane's start and size
    // (size 0: hidden).
    struct Span {
        int pos = 0;
        int size = 0;
    };
    std::vector<Span> Layout(int axis) const;

protected:
    struct Info {
        int ideal = 0;
        int min = 0;
        int cur = 0;
    };
    int m_nRows = 0;
    int m_nCols = 0;
    std::vector<Info> m_cols;
    std::vector<Info> m_rows;
    Hit m_tracking;
    int m_trackPos = -1;
    int m_trackStart = 0;
    int m_trackOffset = 0;

    void DrawTracker(int pos);
    afx_msg void OnPaint();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg void OnCaptureChanged(CWnd* pWnd);
    DECLARE_MESSAGE_MAP()
};
