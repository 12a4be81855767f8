// The tree list box: an owner-drawn, multiple-selection list whose rows form a tree by their
// grouping texts. Rows whose grouping texts share a leading part belong to one group, each
// further shared character one level deeper, and the list draws the group connectors itself.
// Each row carries a row of check boxes: a click on one toggles it and tells the parent; a
// click on the connectors selects the whole group at that level; selected groups move up or
// down past the neighbouring group. The holder's dialog template gives the list box its style
// (owner-drawn, fixed row height, extended selection).
#pragma once

#include <platform/framework.h>

#include <vector>

// One row (made by the list, owned by it, freed with its row).
class CTreeListRow {
public:
    CString m_strName;
    CString m_strGrouping;     // its length is the row's depth
    std::vector<int> m_checks; // one flag per check box, non-zero = ticked
    int m_nChanged = 0;        // 1 once a click toggled one of its boxes
};

// The number of leading characters in which a and b agree.
int CommonPrefixLength(const CString& a, const CString& b);

class CTreeListBox : public CListBox {
    DECLARE_DYNAMIC(CTreeListBox)
public:
    enum {
        kCheckWidth = 16,
        kLevelWidth = 8,
        kIconWidth = 20,
        kNotifyCheck = -39 // the code of the notification a toggled check box sends
    };
    enum : UINT {
        IDB_UNTICKED = 290,
        IDB_TICKED = 291,
        IDC_LEVEL = 300,
        IDI_KNOWN_OBJECT = 925,
        IDI_OBJECT = 267
    };

    CTreeListBox();
    ~CTreeListBox() override;

    int InsertRow(const CString& strName, CString strGrouping, const int* pChecks, int nCount);
    CString GetRowName(int nIndex) const;
    CString GetRowText(int nIndex) const;
    int* GetRowChecks(int nIndex) const;
    CTreeListRow* GetRow(int nIndex) const;
    BOOL MoveSelectionUp();
    BOOL MoveSelectionDown();

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    void DeleteItem(LPDELETEITEMSTRUCT lpDeleteItemStruct) override;

    // ---- fields, in order
    int m_nMarkedLevel = -1;
    HCURSOR m_hArrowCursor = nullptr;
    HCURSOR m_hLevelCursor = nullptr;

protected:
    int RowAt(CPoint point) const;
    // Copies a row to a new record inserted at nAt, then deletes the original at nFrom.
    void MoveRow(int nFrom, int nAt);
    std::vector<int> Selection() const;

    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    DECLARE_MESSAGE_MAP()
};
