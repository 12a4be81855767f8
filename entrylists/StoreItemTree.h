// The tree of a stored item's members: the root names a class (or a definition text that names
// one), its child items are the class's members; when links are shown, link items stand for the
// classes the class links to, the classes that link to it and its relations, and each of them can
// be expanded in turn. Items are filled on first expansion. The pick dialog and the definition
// pages embed it and ask it what the selection stands for.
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
    // The images of the list the tree uses (the list holds 18).
    enum {
        kImagePlain = 1,  // a root or link item
        kImageMember = 2, // a child item
        kImageChosen = 15,
        kImageRegistered = 16,
        kImageObject = 17,
        kImageCount = 18
    };
    // What a selected member is (GetSelectedKind).
    enum {
        kKindNone = 0,
        kKindPlain = 1,
        kKindObject = 2,
        kKindCompound = 3
    };
    CStoreItemTree();
    ~CStoreItemTree() override;

    // The root item for the name, expanded. With bShowAllLinks every link is listed; without it
    // only the links whose detail on the class's side is the fixed detail, and none at all while
    // the session shows members by their labels.
    void Init(const CString& strRoot, BOOL bShowAllLinks);
    // Selects the item the path leads to (the link items on the way are expanded; a path name
    // matches a link item's whole text or its member part); the last name is the member.
    void SelectItemNamed(const CStringList& path, const CString& strName);
    // The texts from the root to the selected member (child and link items), the member's name
    // and its definition (the type of its value); FALSE when the selection is no member.
    BOOL GetSelectedLink(CStringList& path, CString& strName, CString& strDefinition);
    // The member's name and its definition; FALSE when the selection is no member.
    BOOL GetSelectedChild(CString& strName, CString& strDefinition);
    // The texts from the root, the class that holds the member, the member and its type: the
    // kind of the member (kKind*), kKindNone when the selection is no member.
    int GetSelectedKind(CStringList& path, CString& strOwner, CString& strName, CString& strType);
    // The kind, and the member's flag when pFlag is given.
    int GetSelectedKindAndFlag(BOOL* pFlag = nullptr);
    // The member path of the selection as the condition language reads it: the members that
    // lead through the link items, then the selected member; FALSE when it is no member.
    BOOL GetSelectedMemberPath(CStringList& path);

    // The name a link item stands for (the text before its separator) and the member part (the
    // text after it); the whole text and an empty member part for other texts.
    static CString LinkName(const CString& strText);
    static CString LinkMember(const CString& strText);

    CString m_strRoot;
    BOOL m_bShowAllLinks = FALSE;
    CImageList m_imageList;

protected:
    HTREEITEM InsertNamed(const CString& strText, HTREEITEM hParent, LPARAM nKind, int nImage, int nChildren);
    // A root or link item: its image from what the dictionary and the store know of the name.
    HTREEITEM InsertLinkItem(const CString& strName, const CString& strText, HTREEITEM hParent, LPARAM nKind);
    void FillChildren(HTREEITEM hItem);
    int InsertLinks(HTREEITEM hItem, const CString& strName);
    HTREEITEM FindItem(const CStringList& path, const CString& strName, BOOL bExpand);
    void CollectPath(CStringList& out, HTREEITEM hItem);
    void CollectLinkPath(CStringList& out, HTREEITEM hItem);
    // The selected child item, its member name, its owner class and the member's kind word and
    // type; FALSE when the selection is no member.
    BOOL ResolveSelected(HTREEITEM& hSel, CString& strName, CString& strOwner, CString& strKindWord, CString& strType);
    int KindOf(const CString& strKindWord, const CString& strType);
    afx_msg void OnItemExpanding(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnGetDispInfo(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg BOOL OnDblClk(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()
};
