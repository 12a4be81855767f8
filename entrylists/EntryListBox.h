// The virtual entry list: an owner-drawn list box that shows the entries of a stored object,
// the elements of a stored collection or the elements of a stored array, one row per element.
// However long the collection, the list holds at most 100 rows: it loads blocks of 50 while
// the user scrolls (from inside DrawItem), drops the blocks that scroll away, and shows the
// position within the whole collection on a companion scroll bar beside it.
//
// The row window: with window base b (0 or a multiple of 50) row r shows element
// r + (b >= 50 ? b - 50 : 0).
#pragma once

#include <platform/framework.h>

#include <entrylists/EntryListBase.h>

class CEntryListBox;
class CValueTip;
struct CEntryCount;
struct CEntryTail;

// One row of the list, kept as the row's item data: made by the list, deleted with its row.
class CEntryItem {
public:
    // The marker of a row whose value is not set.
    static StoreValueRef* NotSetValue() { return reinterpret_cast<StoreValueRef*>(std::intptr_t(kNotSet)); }
    static BOOL IsSet(const StoreValueRef* p) { return p != nullptr && p != NotSetValue(); }

    CEntryItem(CEntryListBox* pList, StoreValueRef* pValue);
    ~CEntryItem();
    CEntryItem(const CEntryItem&) = delete;
    CEntryItem& operator=(const CEntryItem&) = delete;

    void SetShowPictures(BOOL bShow) { m_bShowPictures = bShow; }
    // The row's display text, built at the first call of a generation and measured with the
    // font selected in pDC; *pMaxWidth is raised to the row's width when that is larger and
    // *pWidened tells whether it was. Store failures reach the caller.
    const CString* GetText(CDC* pDC, int nGeneration, int* pMaxWidth, int* pWidened);

    // ---- fields, in order
    BOOL m_bShowPictures = FALSE;
    HICON m_hIcon = nullptr;
    StoreValueRef* m_pValue = nullptr; // owned (null and the not-set value are never deleted)
    CString m_strText;
    BOOL m_bTextValid = FALSE;
    BOOL m_bPairRow = FALSE;
    BOOL m_bFixedText = FALSE;
    BOOL m_bTypePrefix = FALSE;
    StoreValueRef* m_pContext = nullptr;
    CString m_strName;
    CString m_strSecond;
    int m_nCount = 1;
    int m_nGeneration = 0;
    int m_nWidth = 0;
    CEntryListBox* m_pList = nullptr;
};

// The companion scroll bar: a sibling of the list in the list's parent; its range is the
// whole collection.
class CListScrollBar : public CScrollBar {
    DECLARE_DYNAMIC(CListScrollBar)
public:
    CListScrollBar();
    ~CListScrollBar() override;

    virtual BOOL Create(CEntryListBox* pOwner, DWORD dwStyle, const RECT& rect, CWnd* pParent, UINT nID);
    // Both close the position tip first.
    void SetRange(int nMin, int nMax, BOOL bRedraw);
    void SetPosition(int nPos, BOOL bRedraw);
    void Hide();
    // The element index beside the thumb, at the thumb's relative height; flips to the bar's
    // left near the right edge of the screen.
    void ShowPositionTip(int nPos);
    // The tip's vertical place for a position: top + height / (max - min) x pos (top for a
    // one-element range).
    static int TipY(int nTop, int nHeight, int nMin, int nMax, int nPos);
    // The width of a vertical scroll bar (read once).
    static int VScrollWidth();

    // ---- fields, in order
    CEntryListBox* m_pOwnerList = nullptr;
    CValueTip* m_pPosTip = nullptr; // owned
    BOOL m_bPosTipShown = FALSE;
    int m_nScreenWidth = 0;

    void VScroll(UINT nSBCode, UINT nPos);
    void ParentNotify(UINT message, LPARAM lParam);

protected:
    void CloseTip();
    DECLARE_MESSAGE_MAP()
};

class CEntryListBox : public CListBox, public CEntryListBase {
    DECLARE_DYNAMIC(CEntryListBox)
public:
    enum : DWORD {
        kStyle = 0x50000111,         // WS_CHILD|WS_VISIBLE|LBS_NOTIFY|LBS_OWNERDRAWFIXED|LBS_NOINTEGRALHEIGHT
        kScrollBarStyle = 0x40000003 // WS_CHILD|SBS_VERT|SBS_LEFTALIGN
    };
    enum {
        kBlock = 50,
        kMaxRows = 100,
        kRowHeight = 18,
        kRowHeightPictures = 33,
        kWidthMargin = 25,
        kMeasuredRows = 10,
        kScrollBarId = 199
    };
    // The notification (WM_COMMAND with this code and the list's id) that the list sends its
    // parent when the count of a filtered list has grown or has ended, so that what shows the
    // count (a header, a title) shows it anew.
    enum : UINT {
        kCountChanged = 0x0A01
    };

    CEntryListBox();
    ~CEntryListBox() override;

    // ---- CEntryListBase (the window's Detach and MoveWindow stay reachable beside them)
    using CEntryListBase::Detach;
    using CListBox::Detach;
    using CListBox::MoveWindow;
    BOOL Create(const RECT& rect, CWnd* pParent, UINT nID) override;
    int Bind(StoreValueRef* pObject, BOOL bOwned, int nMode, CString strName, int* pResult, CString& strTypeName,
             StoreValueRef* pContext) override;
    int Open(StoreValueRef* pObject, BOOL bOwned, CString strName, StoreValueRef* pContext) override;
    int OpenTyped(StoreValueRef* pObject, BOOL bOwned, CString strName, CString strTypeName,
                  StoreValueRef* pContext) override;
    void Reset() override;
    void ShowValue(StoreValueRef* pValue) override;
    UINT GetEntryCount() override;
    StoreValueRef* GetFirstEntryObject() override;
    BOOL HasFocus() override;
    BOOL CanOpenSelection() override;
    StoreValueRef* GetSelectedObject() override;
    void OnObjectChanged(const CString* pObjectName, const CString* pSettingName) override;
    void ApplyDisplaySettings() override;
    void MoveWindow(const RECT* pRect, BOOL bRepaint) override;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

    // ---- own operations
    virtual BOOL CreateWithStyle(DWORD dwStyle, const RECT& rect, CWnd* pParent, UINT nID);
    BOOL CreateScrollBar();
    int AddValueRow(StoreValueRef* pValue, int* pWidth);
    int AddPairRow(StoreValueRef* pValue, const CString& strName, const CString& strSecond, int nCount, int* pWidth);
    int AddTextRow(StoreValueRef* pValue, const CString& strText, int* pWidth);
    void AppendValueRow(StoreValueRef* pValue);
    void AppendPairRow(StoreValueRef* pValue, const CString& strName, const CString& strSecond, int nCount);
    void AppendTextRow(StoreValueRef* pValue, const CString& strText);
    BOOL IsOutOfDate(int nHint);
    int GetScrollBarWidth() const;
    int GetRowHeight() const { return m_bShowPictures ? kRowHeightPictures : kRowHeight; }
    UINT GetRowsThatFit();

    // ---- paging (each answers the top row, the window index or the place, as named)
    // Window indices are the element indices, except at the end of a list whose count goes on
    // (m_pTail): there the rows are addressed from the end (see CEntryTail). A row's place is
    // its position on the scroll bar, which is its element index once the count is known.
    int PageForward();
    int PageBackward();
    UINT ReloadAround(UINT nEntry);
    UINT ScrollToEntry(UINT nEntry);
    // Shows and selects the element at a place of the scroll bar; answers the place shown.
    UINT ScrollToPlace(UINT nPlace);
    UINT PageUp();
    UINT PageDown();
    // The place of a row (its element index once counted), its window index, and the row of a
    // window index (-1 outside the window).
    UINT EntryOfRow(int nRow) const;
    UINT IndexOfRow(int nRow) const;
    int RowOfEntry(UINT nEntry) const;
    CEntryItem* GetItem(int nRow) const;
    int RowFromPoint(CPoint pt);
    void CloseRowTip();
    void PlaceScrollBar();
    void FitToScrollBar();

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;
    void DeleteItem(LPDELETEITEMSTRUCT lpDeleteItemStruct) override;

    // ---- own fields, in order
    BOOL m_bSingleValue = FALSE;
    BOOL m_bFirstFill = TRUE;
    CListScrollBar m_scrollBar;
    BOOL m_bScrollBarShown = FALSE;
    BOOL m_bRefilling = FALSE;
    BOOL m_bInsertAtTop = FALSE;
    BOOL m_bKeepTop = FALSE;
    BOOL m_bPositional = FALSE;
    UINT m_nWindowBase = 0;
    UINT m_nRowsThatFit = 0;
    StoreCollectionCursor* m_pRowCursor = nullptr; // owned
    UINT m_nCursorPos = 0;
    CValueTip* m_pRowTip = nullptr; // owned
    int m_nTipRow = -1;
    BOOL m_bExtentSet = FALSE;
    int m_nTextGeneration = 0;
    int m_nMaxWidth = 0;
    BOOL m_bShowPictures = FALSE;

    // ---- the count of a filtered list
    // A filtered list counts what its filter lets through by walking the collection, which for
    // a long collection takes a while. The list counts enough for its first screen when it is
    // bound and goes on counting in slices while the program is idle: m_nCount is what has been
    // counted so far, and the scroll range grows with it, so no row is ever offered that is not
    // there. Paging past the counted rows counts on as far as the rows need (a jump with a
    // progress display and Cancel once it takes long); End reads from the end (below).
    BOOL m_bCounting = FALSE;        // the count goes on; m_nCount is what it has counted
    CEntryCount* m_pCount = nullptr; // owned: the walk of the count
    enum : UINT {
        kCountTimer = 0x4E43,
        kCountSlicesBeforeProgress = 24 // slices of a count or a backward read before a progress display shows
    };
    // The elements of the collection one slice examines.
    static inline long long s_nCountSlice = 4096;
    // One slice of the count, in a read scope of its own; TRUE when the count has ended. A store
    // failure ends the count with what it has counted and says so in the status bar.
    BOOL CountSlice();
    // Counts on until at least nAtLeast elements are counted or the count has ended.
    void CountAtLeast(UINT nAtLeast);
    // Counts on until at least nAtLeast elements are counted, with a progress display and Cancel
    // once it takes long: FALSE when the user cancelled (the count then goes on when idle).
    BOOL CountWithProgress(UINT nAtLeast);

    // ---- the end of a list whose count goes on
    // End does not wait for the count: the list reads the collection backwards from its end
    // (StoreCollectionCursor::ReadBackward) and shows the last elements at once. The rows are then
    // addressed from the end: element k from the end has the window index nAnchor - 1 - k, and
    // the scroll range is the counted rows followed by the rows known from the end, so the thumb
    // never stands on a place that is not known. Scrolling up reads further backwards. When the
    // count and the backward reads meet, the count is whole and the rows get their element
    // indices, the same rows staying on the screen. Home and a jump into the counted rows
    // leave the end.
    CEntryTail* m_pTail = nullptr; // owned
    // The rows known from the end (0 unless the rows are addressed from the end).
    UINT GetRowsKnownFromEnd() const;
    enum TailRead {
        kTailReady,     // the elements asked for are known from the end
        kTailJoined,    // the reads met the count: the count is whole, the rows have their indices
        kTailCancelled, // the user cancelled a long read
        kTailFailed     // a store failure ended the count and the reads
    };
    // Reads backwards until nKnown elements from the end are known (bProgress: with a progress
    // display and Cancel once it takes long).
    TailRead ReadTailTo(long long nKnown, BOOL bProgress);

protected:
    // The count's step inside the caller's transaction; TRUE when it has ended.
    BOOL CountStep(long long nBudget);
    void StartCount(StoreKey key);
    void StopCount();
    // The scroll range, the bar and the status bar follow the count.
    void CountAdvanced();
    // Tells the parent that the count has grown or ended (kCountChanged).
    void NotifyCountChanged();
    // The end: the limit of the window indices, the offset of the places from the window indices
    // (window index - place), the start of End's reads, one slice of a backward read (TRUE when it
    // met the count), the elements of window indices [nFrom, nTo), the count made whole, the rows
    // given their element indices, and the end left for the counted rows.
    UINT WindowLimit() const;
    long long TailOffset() const;
    BOOL StartTail();
    BOOL TailSlice(long long nKnown);
    void ReadTailBlock(UINT nFrom, UINT nTo);
    void JoinTail();
    void ConvertTail();
    void LeaveTail();
    void ShowCountStatus(const CString& strText);
    afx_msg void OnTimer(UINT_PTR nIDEvent);

    // Adds the rows of elements from <= i < to: at the end in increasing order (bAppend), else
    // before row 0 in decreasing order. One transaction.
    void FillRows(UINT nFrom, UINT nTo, BOOL bAppend);
    void FillRowsBody(UINT nFrom, UINT nTo, BOOL bAppend);
    void AddElementRow(StoreKey key, UINT i, CString& strRunningCommon);
    StoreKey GetElementAt(StoreKey key, UINT i);
    // The list's own reset (construction and Reset).
    void ResetOwnState();
    int InsertRow(CEntryItem* pItem);
    int MeasureRow(CEntryItem* pItem);
    void DropRows(int nAt, int nCount);
    void SetSelectionRow(int nRow);
    // The row text for drawing or the tip: store failures give the fixed error text.
    CString SafeText(CEntryItem* pItem, CDC* pDC, int* pWidened);
    void DrawRowContent(CDC* pDC, CEntryItem* pItem, const CString& strText, const CRect& rc);
    void OpenSelected();
    void OpenEntries();

    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnDblclk();
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnMove(int x, int y);
    afx_msg void OnWindowPosChanging(WINDOWPOS* lpwndpos);
    afx_msg void OnShowWindow(BOOL bShow, UINT nStatus);
    afx_msg void OnOpenSelected();
    afx_msg void OnUpdateNeedsSelection(CCmdUI* pCmdUI);
    afx_msg void OnEditDefinition();
    afx_msg void OnOpenEntries();
    afx_msg void OnUpdateOpenEntries(CCmdUI* pCmdUI);
    afx_msg void OnOpenObjectDiagram();
    afx_msg void OnOpenInspector();
    afx_msg void OnApplyCommandText();
    afx_msg void OnUpdateApplyCommandText(CCmdUI* pCmdUI);
    DECLARE_MESSAGE_MAP()
};
