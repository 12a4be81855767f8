// The range-bar list: an owner-drawn, multiple-selection list box with one row per range of the
// store (a segment with its number, name, minimum and maximum). Each row shows a label and a
// horizontal bar whose chosen part (low to high) is a red band between two handles that the
// user drags, or moves as a whole. When a drag ends the parent is told the new values
// (kMsgRangeChanged); the parent can ask for one range to be repainted (kMsgRedrawRange). A
// double-click on a row's label opens a detail window for the selected ranges.
//
// Values and positions: with the track from T.left to T.right (width W) and N = max - min + 1
// units, a value v stands at T.left + W * (v - min) / N (cut towards zero) and the high handle
// at the place of high + 1, so the band covers the chosen units whole. A distance d from the
// track's left edge is the value min + d * N / W (cut the same way).
#pragma once

#include <controls/RangeItem.h>
#include <platform/framework.h>

class CStoreConnection;
class CValueTip;

// The detail window of the selected ranges: a mini frame that holds the browse sheet. The
// browse documents supply it by setting s_pfnMake; without a maker a double-click shows nothing
// (and the next double-click asks again).
class CSheetHostWnd : public CMiniFrameWnd {
public:
    // A new detail window on the owner list (not yet created), or null.
    using MakeFn = CSheetHostWnd* (*)(CWnd* pOwner);
    static MakeFn s_pfnMake;

    // Keeps the record (not owned), sets the caption for it and refreshes the sheet.
    virtual void ShowRecord(CRangeItem* pRecord) = 0;
    // The record last shown, or null.
    virtual CRangeItem* GetRecord() const = 0;
    // The embedded browse sheet exists.
    virtual BOOL HasSheet() const = 0;
    // The embedded sheet exists and its page is ready.
    virtual BOOL IsSheetReady() const = 0;
    // The window of the sheet's range page, told of every change made by a drag; null when none.
    virtual CWnd* GetRangePageWnd() = 0;
};

class CRangeListBox : public CListBox {
    DECLARE_DYNAMIC(CRangeListBox)
public:
    // Style bits given at construction.
    enum : DWORD {
        kNoLabel = 1,  // the bar uses the whole row
        kNoBar = 2,    // only the label is drawn
        kNoDetail = 4, // a double-click does not open the detail window
        kTallRows = 8, // rows are 64 pixels high instead of 32
    };
    enum : DWORD {
        kListStyle = 0x50200911 // child, visible, vertical bar, extended selection, no integral
                                // height, owner-drawn fixed, notify
    };
    enum : UINT {
        kMsgRangeChanged = WM_USER + 7, // wParam low, lParam MAKELPARAM(high & 0xFFFF, hwnd & 0xFFFF)
        kMsgRedrawRange = WM_USER + 8,  // wParam a range number
    };
    enum : UINT {
        IDB_HANDLE_IMAGE = 318,
        IDB_HANDLE_MASK = 319,
        IDC_MOVE_RANGE = 901
    };
    enum {
        kRowHeight = 32,
        kTallRowHeight = 64,
        kTrackInset = 8,    // the track's distance from the bar's top and bottom
        kHandleReach = 3,   // a point this close to a handle's x is over it
        kTipDrop = 15,      // the tip stands this far below the cursor
        kTipBack = 0xE0FFFF // RGB(255, 255, 224)
    };
    // The kind of the row record that stands for a fill that failed: a label only.
    enum {
        kKindSummary = 1,
        kKindError = 2
    };

    explicit CRangeListBox(DWORD dwStyle = 0);
    ~CRangeListBox() override;

    CRangeListBox(const CRangeListBox&) = delete;
    CRangeListBox& operator=(const CRangeListBox&) = delete;

    virtual BOOL Create(const RECT& rect, CWnd* pParentWnd, UINT nID);
    // Appends a row with a copy of the record (its chain of parts and geometry left out).
    int AddRange(const CRangeItem& range);
    // Appends one row per segment of the store. FALSE when the segments could not all be read:
    // the rows read stay and one error row follows them.
    BOOL FillFromStore(CStoreConnection* pConnection);
    void ShowDetailPopup();
    void FillDetailPopup();
    void ApplyDisplaySettings();
    void CloseDragTip();

    // The record of a row (null for none or an error row).
    CRangeItem* GetRange(int nIndex) const;
    // The row under a client point: -1 outside the client area or past the last row.
    int RowFromPoint(CPoint point) const;
    // The record of the row under a client point (null for none) and that row's rectangle.
    const CRangeItem* RangeAtPoint(CPoint point, CRect& rcRow) const;
    // The place of a value on a track and the value of a distance from its left edge.
    static int ValueToX(const CRangeItem& range, int nTrackWidth, double v);
    static UINT XToValue(const CRangeItem& range, int nTrackWidth, int d);
    // The label of a record.
    static CString LabelText(const CRangeItem& range);

    void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    void DeleteItem(LPDELETEITEMSTRUCT lpDeleteItemStruct) override;

    // ---- fields, in declaration order
    BOOL m_bChanged = TRUE;
    CRangeItem m_summary;
    DWORD m_nStyle = 0;
    CBitmap m_handleImage;
    CBitmap m_handleMask;
    CSize m_sizeHandle;
    BOOL m_bOverLow = FALSE;
    BOOL m_bOverHigh = FALSE;
    BOOL m_bOverBar = FALSE;
    HCURSOR m_hCursorSize = nullptr;
    HCURSOR m_hCursorMove = nullptr;
    BOOL m_bDragLow = FALSE;
    BOOL m_bDragHigh = FALSE;
    BOOL m_bDragBoth = FALSE;
    int m_nDragStartX = 0;
    UINT m_nDragStartLow = 0;
    UINT m_nDragStartHigh = 0;
    int m_nPressedRow = -1;
    BOOL m_bInBarPart = FALSE;
    CValueTip* m_pDragTip = nullptr; // owned
    int m_nTipValue = -1;
    CSheetHostWnd* m_pDetailPopup = nullptr; // owned by its window, a child of the list's

protected:
    // Brings low and high inside the range (kept in the record).
    static void OrderValues(CRangeItem& range);
    void HoverTest(CPoint point);
    void Drag(CPoint point);
    void DrawLabel(CDC* pDC, const CRect& rc, const CRangeItem* pRange, UINT nAction, BOOL bSelected);
    void DrawBar(CDC* pDC, const CRect& rcRow, const CRect& rcBar, CRangeItem& range);
    void DrawHandle(CDC* pDC, int x, int y);
    void NotifyChange(int nRow);

    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg BOOL OnSelChange();
    afx_msg LRESULT OnRedrawRange(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()
};
