// The folder tree list: the node tree of the query definition under edit (groups, conditions and
// named values) drawn as an indented tree in an owner-drawn list of extended selection, with
// connector lines from the store's parent links and a 15 x 15 picture per row. The selected rows
// can be dragged onto a group (a move in the store) and take the batch commands of the
// property page: into an all-group, into an any-group, deleted, negated.
#pragma once

#include <platform/framework.h>

#include <vector>

class CHierarchyListBox : public CListBox {
    DECLARE_DYNAMIC(CHierarchyListBox)
public:
    // The row kinds.
    enum {
        kKindGroup = 1,     // a group: all, any or none
        kKindCondition = 2, // a condition
        kKindValue = 3      // a named value
    };
    enum {
        kRowHeight = 16,
        kIndent = 15,
        kBitmapSize = 15,
        kDragSlop = 3
    };
    // The type words and group names of the store's folder trees, and the batch words.
    static const char16_t* const kWordGroup;
    static const char16_t* const kWordValue;
    static const char16_t* const kGroupAll;
    static const char16_t* const kGroupAny;
    static const char16_t* const kGroupNone;
    static const char16_t* const kWordDelete;

    // A row: owned by the list, deleted with its row.
    struct CRowItem {
        CRowItem(int id, int level, const CString& strName, const CString& strTypeWord);
        ~CRowItem();
        int nId = 0;
        int nLevel = 0;
        int nKind = kKindCondition;
        CString strName; // the shown text
        UINT nBitmap = 0;
        CBitmap bitmap;
    };

    CHierarchyListBox();
    ~CHierarchyListBox() override;

    // The item whose current definition is shown (its dictionary objects are built on it) and
    // the window that gets the tree's caption; fills the list.
    void SetSource(const CString& strDictionary, CWnd* pCaptionWnd);
    void Fill();
    // Empties, fills and tells the parent the selection changed.
    void Refill();
    void SelectById(int nId);
    CRowItem* RowAt(int nIndex) const;
    // The selected rows' items, in row order.
    std::vector<CRowItem*> SelectedRows() const;

    // With exactly one selected condition row: its kind, member path, field, operator and value;
    // answers the row's id (0 without one selected condition).
    int GetSelectedCondition(int& nKind, CStringList& path, CString& strField, CString& strOperator, CString& strValue);
    // TRUE when the batch command of the word can take the selected rows.
    BOOL SelectionHasType(const CString& strWord);
    // The batch commands; each refills the list when the store reports success.
    BOOL CommandAll();    // A: the selection into an all-group
    BOOL CommandAny();    // B: the selection into an any-group
    BOOL CommandDelete(); // C: the selection deleted
    BOOL CommandNot();    // D: one row negated, or a negation undone
    BOOL MoveSelectedTo(int nTargetRow);

    // The row at a client point: -1 when there is none.
    int RowFromPoint(CPoint point) const;
    // The connector lines of a row (rectangles relative to the row's top-left corner, in
    // drawing order); none at level 0.
    std::vector<CRect> ConnectorRects(const CRowItem& item, int nRowHeight) const;

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;
    void DeleteItem(LPDELETEITEMSTRUCT lpDeleteItemStruct) override;

    CWnd* m_pCaptionWnd = nullptr;
    int m_nMaxExtent = 0;
    CString m_strDictionary;
    int m_nAnchor = 0;
    BOOL m_bClickPending = FALSE;
    BOOL m_bDragging = FALSE;
    HCURSOR m_hOldCursor = nullptr;
    CPoint m_ptDown;

protected:
    // Step 3 of the selection: by the keys held, then the parent hears of it.
    void SelectRow(int nRow, UINT nFlags);
    void NotifySelChange();
    BOOL AddSelectionToBatch();
    BOOL Batch(const CString& strSingle, const CString& strSeveral, BOOL bSingleToo);
    void EndDrag();

    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonUp(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnCaptureChanged(CWnd* pWnd);
    DECLARE_MESSAGE_MAP()
};
