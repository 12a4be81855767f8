// The entry-type dialog: the display format (a type and a layout, the third layout with a
// separating character) and the label of every member of every class. The user walks the tree
// of classes and members; the edits collect in the dictionary's scratch item until OK writes
// them through the connection; Cancel discards them.
#pragma once

#include <platform/framework.h>
#include <platform/dlg/dlg.h>

#include <schema/DefinitionTree.h>

class CStoreConnection;

class CEntryTypeDlg : public CDialog {
    DECLARE_DYNAMIC(CEntryTypeDlg)
public:
    enum {
        IDD = 926
    };
    enum : UINT {
        kTree = 1643,
        kChar = 1645,
        kLabel = 1650,
        kLayoutGroup = 1659,
        kLabelCaption = 1651,
        kDefault = 1660,
        kKindFirst = 1656,
        kKindLast = 1658,
        kTypeFirst = 1644
    };
    // The type buttons in their order (their ids are not in a row).
    static constexpr UINT kTypeButtons[6] = {1644, 1646, 1647, 1648, 1626, 1665};
    static constexpr int kSeparatedKind = 2;

    // pName: the item to select when the dialog opens (NULL or empty: none).
    CEntryTypeDlg(const CString* pName, CWnd* pParent);
    ~CEntryTypeDlg() override;

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void OnCancel() override;

    // ---- the format mask: one type value and one layout value
    static int TypeIndexOf(int nMask);
    static int KindIndexOf(int nMask);
    static int TypeValueOf(int nIndex);
    static int KindValueOf(int nIndex);
    static int DefaultMask();

    void DiscardPending();
    void EnableEditing(BOOL bEnable);
    void SaveFormat(const CString& strClass, const CString& strMember);
    // hItem: the member being left (NULL: the selected item).
    void SaveCurrent(HTREEITEM hItem = nullptr);
    void LoadCurrent();
    void ApplyDefault();
    void CommitPending();

    // ---- fields, in order
    CButton m_btnDefault;
    CEdit m_editChar;
    CDefinitionTree m_tree;
    int m_nKind = -1;
    int m_nType = -1;
    CString m_strLabel;
    CString m_strChar;
    CString m_strScratchName;
    CString m_strInitialName;
    CStoreConnection* m_pSession = nullptr;
    int m_nSavedKind = -1;
    int m_nSavedType = -1;
    CString m_strSavedChar;
    CString m_strSavedLabel;
    // set while the dialog writes its controls itself: their notifications are no edits
    BOOL m_bLoading = FALSE;

protected:
    // The selected member and its class; FALSE for none or a class.
    BOOL SelectedMember(CString& strClass, CString& strMember, HTREEITEM hItem = nullptr) const;
    void FollowSeparatedKind();
    void LimitToOneCharacter();
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    afx_msg void OnSelChanging(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnSelChanged(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()
};
