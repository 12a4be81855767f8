// The dialog that picks a member of a stored item: a tree of the item's members; OK gives the
// path to the selected one.
#pragma once

#include <platform/framework.h>

#include <entrylists/StoreItemTree.h>

class CPickObjectDlg : public CDialog {
    DECLARE_DYNAMIC(CPickObjectDlg)
public:
    enum {
        IDD = 320
    };
    // pPath: on entry the member to preselect, after OK the picked member, each as one member
    // path of the condition language (the members through the links joined by dots).
    CPickObjectDlg(const CString& strRoot, CStringList* pPath, CWnd* pParent = nullptr);

    CStringList* m_pPath;
    CStoreItemTree m_tree;
    CString m_strRoot;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;

protected:
    afx_msg void OnTreeDblClk(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()
};
