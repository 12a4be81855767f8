// The tree of a stored item's members: the root names a class (or a definition text that names
// one), its child items are the class's members, filled on first expansion. The pick dialog and
// the definition pages embed it and ask it for the path to the selected member.
#pragma once

#include <platform/framework.h>

class CStoreItemTree : public CTreeCtrl {
    DECLARE_DYNAMIC(CStoreItemTree)
public:
    // The kinds of items, in the item data.
    enum {
        kRootItem = 1,
        kChildItem = 2,
        kLinkItem = 3
    };
    CStoreItemTree();
    ~CStoreItemTree() override;

    // The root item for the name, expanded; bShowAllLinks is kept for the link items.
    void Init(const CString& strRoot, BOOL bShowAllLinks);
    // Selects the item the path leads to (the members on the way are expanded); the last name of
    // the path is the member.
    void SelectItemNamed(const CStringList& path, const CString& strName);
    // The path from the root to the selected member (texts of the items below the root); FALSE
    // when the selection is no member.
    BOOL GetSelectedLink(CStringList& path, CString& strName, CString& strDefinition);

    CString m_strRoot;
    BOOL m_bShowAllLinks = FALSE;
    CImageList m_imageList;

protected:
    HTREEITEM InsertNamed(const CString& strText, HTREEITEM hParent, LPARAM nKind, int nImage, int nChildren);
    void FillChildren(HTREEITEM hItem);
    HTREEITEM FindItem(const CStringList& path, const CString& strName, BOOL bExpand);
    void CollectPath(CStringList& out, HTREEITEM hItem);
    afx_msg void OnItemExpanding(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()
};
