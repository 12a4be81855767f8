// The item tree list: the dictionary's tree of entries as indented rows with connector lines,
// one entry a row, each known by its identifier; and the small dialog that offers it and
// answers the entry the user picks.
#pragma once

#include <platform/framework.h>
#include <platform/dlg/dlg.h>

class CItemTreeRecord {
public:
    CItemTreeRecord(int nId, int nLevel, const CString& strText) : m_nId(nId), m_nLevel(nLevel), m_strText(strText) {}
    int m_nId = 0;
    int m_nLevel = 0;
    CString m_strText;
};

class CItemTreeListBox : public CListBox {
    DECLARE_DYNAMIC(CItemTreeListBox)
public:
    enum {
        kRowHeight = 18,
        kIndent = 24
    };

    CItemTreeListBox();
    ~CItemTreeListBox() override;

    // One row per entry of the dictionary's tree, in tree order.
    void Fill();
    // The identifier of the selected row; 0 without one.
    int GetSelectedId() const;

    void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    void DeleteItem(LPDELETEITEMSTRUCT lpDeleteItemStruct) override;

    // ---- fields, in order
    CFont m_font;
    int m_nMaxExtent = 0;
};

class CPickListDlg : public CDialog {
    DECLARE_DYNAMIC(CPickListDlg)
public:
    enum {
        IDD = 227
    };
    enum : UINT {
        kList = 1086
    };

    explicit CPickListDlg(CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;

    // ---- fields, in order
    int m_nSelectedId = 0; // valid after OK
    CItemTreeListBox m_list;

protected:
    afx_msg void OnListDblClk();
    DECLARE_MESSAGE_MAP()
};
