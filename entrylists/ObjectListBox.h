// The object list of the browser: the stored objects in chosen page ranges of the store,
// optionally only those of chosen types, optionally with the unnamed blocks between them. It is
// a paged list: it never holds more than one screenful of rows, and each Refill walks the store
// forward from where the last row ended, range by range. The scroll bar spans pages (when the
// ranges hold several) or the byte offsets of the single page; the page button below the
// scroll bar jumps to the next page. A double-click opens the selected object in a form; the
// context menu also opens it in an inspector.
#pragma once

#include <controls/RangeItem.h>
#include <entrylists/PagedListBox.h>
#include <entrylists/ValueTip.h>

#include <engine/core/StoreTypes.h>

#include <set>

class CSheetProgress;
class StoreValueRef;

// One type the user chose in the statistics: its name, the two counts of its line (not read
// here) and whether the line counts arrays (the key then carries the array prefix).
struct CTypeChoice {
    CString m_strName;
    std::int64_t m_nObjects = 0;
    std::int64_t m_nBytes = 0;
    int m_bArray = 0;
};

// One row: an unnamed block or a described object (made by the list, deleted with its row).
class CObjectListItem {
public:
    BOOL m_bIconCached = FALSE;
    int m_nIcon = -1;
    int m_nSegment = 0;
    unsigned m_nOffset = 0;
    unsigned m_nPage = 0;
    int m_nSize = 0;
    unsigned m_nPageSize = 0;
    int m_nRange = 0;
    CString m_strLabel;
    BOOL m_bUnnamed = FALSE;
    CString m_strClass;
    CString m_strDetail;
    int m_nDescribeArg = 0;
    int m_nWidth = -1;
    // The row that ends a walk the store could not finish (a damaged page): its label says so;
    // it opens nothing and counts for no position.
    BOOL m_bReadFailed = FALSE;

    // The label from the application's label switches; a described object is described anew
    // from the key given (0: from its segment and offset).
    void FormatLabel(StoreKey object = 0);
    // The label made again (a described object is described again inside an access scope).
    void RebuildLabel();
    // A new reference to the object, or null (an unnamed block, or no such object).
    StoreValueRef* MakeValueRef() const;
    void SetIcon(int nIndex)
    {
        m_nIcon = nIndex;
        m_bIconCached = TRUE;
    }
};

class CObjectListBox : public CPagedListBox {
    DECLARE_DYNAMIC(CObjectListBox)
public:
    enum {
        kRowHeight = 18,
        kPictureIndent = 19
    };
    enum : UINT {
        IDR_OBJECT_MENU = 803,
        IDC_LIST_HAND = 189,
        IDI_DEFAULT_OBJECT = 916,
        IDI_DEFINED_CLASS = 267,
        IDI_DATA_FORMAT = 329,
        IDI_UNNAMED_BLOCK = 331
    };

    CObjectListBox();
    ~CObjectListBox() override;

    BOOL Create(const RECT& rect, CWnd* pParent, UINT nID) override;
    // Takes over the ranges (made with new[]; nRanges at least 1) and lists from their start,
    // or from nStartOffset when bKeepPosition (the first row then selected).
    void Load(CRangeItem* pRanges, int nRanges, const CTypeChoice* pTypes, int nTypes, BOOL bShowGapsUnfiltered,
              int nStartOffset, BOOL bKeepPosition);
    void ApplyDisplaySettings();
    void ClearItemIcons();
    void RebuildItemLabels();

    void LineDown() override;
    void PageDown() override;
    void LineUp() override {}
    void PageUp() override {}
    void ScrollTo(int nPos) override;
    void NextPage() override;
    void PrevPage() override;
    CString GetPositionText(int nPos) override;
    int GetScrollPosition() override;
    void PositionScrollBar() override;
    void Refill() override;

    void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    void DeleteItem(LPDELETEITEMSTRUCT lpDeleteItemStruct) override;

    CObjectListItem* GetItem(int nIndex) const;
    void HideTip();
    void OpenSelectedForm();
    void OpenSelectedInspector();
    // The image-list index of a row's icon (cached in the row).
    int GetIcon(CObjectListItem& item);

    // ---- fields, in order
    CListBitmapButton m_button;
    CImageList m_imageList;
    CMapPtrToPtr m_iconIndexes; // HICON -> index + 1
    CValueTip* m_pTip = nullptr;
    int m_nTipRow = -1;
    BOOL m_bShowPictures = FALSE;
    BOOL m_bMultiPage = FALSE;
    CSheetProgress* m_pProgress = nullptr;
    CRangeItem* m_pRanges = nullptr; // owned (new[])
    int m_nRanges = 0;
    std::set<CString> m_typeFilter;
    BOOL m_bFilter = FALSE;
    BOOL m_bShowGaps = FALSE;
    BOOL m_bLoading = FALSE;
    BOOL m_bCancelled = FALSE;
    int m_nPageSize = 0;
    int m_nTotalPages = 0;
    unsigned m_nTopOffset = 0;
    int m_nTopRange = 0;
    unsigned m_nNextOffset = 0;
    unsigned m_nNextLength = 0;
    int m_nRange = 0;
    BOOL m_bRangeDone = FALSE;

protected:
    // Where the walk resumes: FALSE when no range is left.
    BOOL StartPosition(int& nIndex, unsigned& nStart);
    BOOL NextRange(int& nIndex, unsigned& nStart);
    // The pages of a range, and of the ranges after one.
    int PagesOf(int nIndex) const;
    int PagesAfter(int nIndex) const;
    // The range holding page index nPos of all ranges together, -1 when none; nWithin its page
    // index within that range.
    int RangeOfPage(int nPos, int& nWithin) const;
    // Adds a row; TRUE when the rows per page are reached.
    BOOL AddItem(CObjectListItem* pItem);
    void RemoveRows();
    // The top from the first row, else from the walk position.
    void TopFromFirstRow();
    void StartProgress();
    void StopProgress();
    // FALSE when the user cancelled (the refill then ends).
    BOOL ReportProgress(int nPercent);
    void DrawRow(CDC* pDC, CObjectListItem& item, const CRect& rc, COLORREF crText);

    afx_msg void OnShowWindow(BOOL bShow, UINT nStatus);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnOpenForm();
    afx_msg void OnOpenInspector();
    afx_msg void OnUpdateOpen(CCmdUI* pCmdUI);
    afx_msg void OnPrevPage();
    DECLARE_MESSAGE_MAP()
};

// The default object icon (916), loaded when an object list is made.
extern HICON g_hDefaultObjectIcon;
