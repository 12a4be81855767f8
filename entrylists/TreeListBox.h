// An owner-drawn list of rows that form a tree by their grouping texts: rows whose grouping
// texts share a leading part belong to one group, each further shared character one level
// deeper, and the list draws the connectors of the groups itself. Each row carries a row of
// check boxes: a click on one toggles it and tells the parent (WM_NOTIFY, the row index as the
// notifying id, code kCheckChanged). A click on the connectors selects a whole group; selected
// groups move up or down past the neighbouring group. Its holder's template gives it the style
// LBS_OWNERDRAWFIXED with several rows selectable.
#pragma once

#include <platform/framework.h>
#include <platform/dlg/dlg.h>

#include <vector>

// A row of the tree list, owned by the list and freed with its row.
struct CTreeListRow {
    CString m_strName;
    CString m_strGrouping; // its length is the row's depth
    std::vector<int> m_checks;
    int m_bChanged = 0;
};

class CTreeListBox : public CListBox {
    DECLARE_DYNAMIC(CTreeListBox)
public:
    enum {
        kCheckChanged = -39, // the notification code of a toggled check box
        kCheckWidth = 16,    // the cell of one check box
        kLevelWidth = 8,     // the indent of one level
        kRowHeight = 16
    };
    CTreeListBox();
    ~CTreeListBox() override;

    // Inserts the row after the row whose grouping text shares the longest leading part with
    // the new one (the later row on a tie); the new row's index.
    int InsertRow(const CString& strName, CString strGroupingText, const int* pChecks, int nCount);
    CString GetRowName(int nIndex) const;
    CString GetRowText(int nIndex) const;
    // The row's own check flags (null for no row).
    int* GetRowChecks(int nIndex) const;
    int GetRowCheckCount(int nIndex) const;
    // TRUE when rows were moved; a selection at the edge, or a neighbour of another group,
    // beeps and moves nothing.
    BOOL MoveSelectionUp();
    BOOL MoveSelectionDown();

    static int CommonPrefixLength(const CString& a, const CString& b);

    int m_nMarkedLevel = -1;

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    void DeleteItem(LPDELETEITEMSTRUCT lpDeleteItemStruct) override;
    void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;

protected:
    CTreeListRow* RowAt(int nIndex) const;
    int InsertRecord(int nAt, CTreeListRow* pRow);
    // The selected rows, top to bottom.
    std::vector<int> Selection() const;
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    DECLARE_MESSAGE_MAP()

    HCURSOR m_hArrowCursor = nullptr;
    HCURSOR m_hLevelCursor = nullptr;

public:
    // The cursor the list shows over the point (the level cursor over the connectors).
    HCURSOR CursorAt(CPoint point) const;
};
