// The tree of classes and members in the entry-type dialog: the dictionary's root classes at the
// root; a class's members and the classes below it are filled when the class is first
// expanded; images and child markers are asked for only when the tree needs them. Classes show
// the picture the application keeps for their name, members one of two icons.
#pragma once

#include <platform/framework.h>

#include <map>

class CDefinitionTree : public CTreeCtrl {
    DECLARE_DYNAMIC(CDefinitionTree)
public:
    // Item data of the tree's items.
    enum : DWORD_PTR {
        kClassItem = 1,
        kMemberItem = 2
    };

    CDefinitionTree();
    ~CDefinitionTree() override;

    // The images and the root classes (from the dialog's initialisation).
    void Build();
    // Opens the classes that lead to the name and selects its item; nothing when the path
    // cannot be followed.
    void SelectPath(const CString& strName);
    HTREEITEM InsertNamedItem(HTREEITEM hParent, const CString& strText, int nItemData, BOOL bChildren);

    // ---- fields, in order
    std::map<HICON, int> m_mapIconImages;
    CImageList m_images;
    int m_nImageMemberA = -1;
    int m_nImageMemberB = -1;
    int m_nImageDialog = -1;

protected:
    afx_msg void OnItemExpanding(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnGetDispInfo(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()
};
