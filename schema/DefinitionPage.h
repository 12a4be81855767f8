// The definition page of a stored item's properties: the store's items in a tree on the left,
// the definition's entries (each the path of an item with a small flag word) as rows of an
// indented list on the right, with three check columns for the flags. Every change is written
// into the dictionary at once; the page keeps the definition as it was when it opened and writes
// that back when the user cancels.
#pragma once

#include <platform/framework.h>
#include <platform/dlg/dlg.h>

#include <entrylists/StoreItemTree.h>
#include <entrylists/TreeListBox.h>

#include <functional>
#include <memory>
#include <vector>

// The item tree of the page: a member that the definition holds shows the chosen image and no
// expand button.
class StoreValueRef;

class CDefinitionItemTree : public CStoreItemTree {
    DECLARE_DYNAMIC(CDefinitionItemTree)
public:
    // The member path of the item: the members that lead to it through the link items, then its
    // own text; FALSE for the root and for link items.
    BOOL GetMemberPath(HTREEITEM hItem, CStringList& path);
    // Answers whether the definition holds the path.
    std::function<BOOL(const CStringList&)> m_holds;
    static constexpr int kImageHeld = 3;

protected:
    afx_msg void OnGetDispInfo(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()
};

class CDefinitionPage : public CPropertyPage {
    DECLARE_DYNAMIC(CDefinitionPage)
public:
    explicit CDefinitionPage(const CString& strItemName);
    CDefinitionPage(const CString& strItemName, const CString& strDefinition, int = 0);
    ~CDefinitionPage() override;

    // TRUE when the page wrote a change into the dictionary.
    BOOL IsModified() const { return m_bModified; }

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    void OnOK() override;
    void OnCancel() override;

    struct CSnapshotEntry {
        std::vector<CString> m_path;
        int m_nFlags = 0;
    };
    struct CPageEntry {
        CString m_strKey;
        CString m_strName;
        int m_nFlags = 0;
        int m_nDepth = 0;
        std::vector<CString> m_parentPath;
        // the whole path: the parent path and the name
        void GetPath(CStringList& out) const;
        void GetParentPath(CStringList& out) const;
    };

    CDefinitionItemTree m_itemTree;
    CButton m_btnDefinitionFlag;
    CTreeListBox m_rowList;
    CString m_strObjectText;
    CString m_strTitle;
    BOOL m_bModified = FALSE;
    BOOL m_bInitialised = FALSE;
    int m_nDefinitionFlags = 0;
    // The definition existed when the page opened (else Cancel takes away what the page made).
    BOOL m_bDefinitionExisted = FALSE;
    CString m_strItemName;
    CString m_strDefinition;
    // The definition element of the stored item's collection, read when the page is made; null
    // when the store holds no such item or it is empty.
    std::unique_ptr<StoreValueRef> m_pDefinitionObject;
    std::vector<CSnapshotEntry> m_snapshot;
    std::vector<CPageEntry> m_entries;

    // The commands, as the buttons and the tree give them.
    void OnAdd();
    void OnToggle();
    void OnRemove();
    void OnMoveUp();
    void OnMoveDown();
    void OnShowInTree();
    // TRUE when the definition holds the path.
    BOOL HoldsPath(const CStringList& path) const;

protected:
    void ReadDefinitionObject();
    void BuildRows();
    void RewriteInRowOrder();
    void RefreshObjectText();
    void OnRowChecked(int nRow);
    void OnDefinitionFlag();
    void OnRowSelectionChanged();
    void Changed();
    const CPageEntry* EntryOfRow(int nRow) const;
    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()
};
