#include <entrylists/StoreItemTree.h>

#include <res/IdsHierarchy.h>

#include <engine/Engine.h>

#include <vector>

IMPLEMENT_DYNAMIC(CStoreItemTree, CTreeCtrl)

BEGIN_MESSAGE_MAP(CStoreItemTree, CTreeCtrl)
    ON_NOTIFY_REFLECT(TVN_ITEMEXPANDING, OnItemExpanding)
END_MESSAGE_MAP()

namespace {
// The images: the blank one, a class, a member.
const UINT s_icons[] = {IDI_HIER_BLANK, IDI_HIER_NODE, IDI_HIER_MEMBER_A};
enum {
    kImageClass = 1,
    kImageMember = 2
};
} // namespace

CStoreItemTree::CStoreItemTree() : m_strRoot(CString::FromUtf8(kDefaultItem)) {}

CStoreItemTree::~CStoreItemTree() = default;

HTREEITEM CStoreItemTree::InsertNamed(const CString& strText, HTREEITEM hParent, LPARAM nKind, int nImage,
                                      int nChildren)
{
    TVINSERTSTRUCT insert{};
    insert.hParent = hParent;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_PARAM | TVIF_SELECTEDIMAGE | TVIF_CHILDREN;
    insert.item.pszText = const_cast<LPTSTR>(static_cast<LPCTSTR>(strText));
    insert.item.iImage = nImage;
    insert.item.iSelectedImage = nImage;
    insert.item.cChildren = nChildren;
    insert.item.lParam = nKind;
    return InsertItem(&insert);
}

void CStoreItemTree::Init(const CString& strRoot, BOOL bShowAllLinks)
{
    m_strRoot = strRoot;
    m_bShowAllLinks = bShowAllLinks;
    if (!m_imageList.GetSafeHandle()) {
        m_imageList.Create(16, 16, ILC_COLOR24 | ILC_MASK, 6, 4);
        CWinApp* pApp = AfxGetApp();
        for (UINT id : s_icons)
            m_imageList.Add(pApp ? pApp->LoadIcon(id) : nullptr);
        SetImageList(&m_imageList, TVSIL_NORMAL);
    }
    DeleteAllItems();
    HTREEITEM hRoot = InsertNamed(strRoot, TVI_ROOT, kRootItem, kImageClass, 1);
    Expand(hRoot, TVE_EXPAND);
}

void CStoreItemTree::FillChildren(HTREEITEM hItem)
{
    if (!hItem || (GetItemState(hItem, TVIS_EXPANDEDONCE) & TVIS_EXPANDEDONCE))
        return;
    CWaitCursor wait;
    const CString strName = GetItemText(hItem);
    // the members of the class, in layout order; a member that is a class of its own is no path
    std::vector<CString> members;
    try {
        StoreDictionary dict;
        CString strMember, strQualifier, strType;
        while (dict.FindDefinitionByParts(strName, strMember, strQualifier, strType))
            members.push_back(strMember);
        dict.Finish();
    } catch (StoreException* e) {
        e->Delete();
    }
    for (const CString& m : members)
        InsertNamed(m, hItem, kChildItem, kImageMember, 0);
    SetItemState(hItem, TVIS_EXPANDEDONCE, TVIS_EXPANDEDONCE);
    TVITEM item{};
    item.mask = TVIF_HANDLE | TVIF_CHILDREN;
    item.hItem = hItem;
    item.cChildren = int(members.size());
    SetItem(&item);
}

void CStoreItemTree::OnItemExpanding(NMHDR* pNMHDR, LRESULT* pResult)
{
    auto* pTree = reinterpret_cast<NMTREEVIEW*>(pNMHDR);
    if (pTree->action & TVE_EXPAND)
        FillChildren(pTree->itemNew.hItem);
    *pResult = 0;
}

HTREEITEM CStoreItemTree::FindItem(const CStringList& path, const CString& strName, BOOL bExpand)
{
    HTREEITEM hCurrent = GetRootItem();
    if (!hCurrent)
        return nullptr;
    if (bExpand)
        FillChildren(hCurrent);
    // the path's names lead through link items; a member name ends the search there
    for (POSITION pos = path.GetHeadPosition(); pos;) {
        const CString& strStep = path.GetNext(pos);
        for (HTREEITEM h = GetChildItem(hCurrent); h; h = GetNextSiblingItem(h))
            if (GetItemData(h) == kLinkItem && GetItemText(h) == strStep) {
                if (bExpand)
                    FillChildren(h);
                hCurrent = h;
                break;
            }
    }
    for (HTREEITEM h = GetChildItem(hCurrent); h; h = GetNextSiblingItem(h))
        if (GetItemText(h) == strName)
            return h;
    return nullptr;
}

void CStoreItemTree::SelectItemNamed(const CStringList& path, const CString& strName)
{
    if (HTREEITEM h = FindItem(path, strName, TRUE))
        SelectItem(h);
}

void CStoreItemTree::CollectPath(CStringList& out, HTREEITEM hItem)
{
    for (HTREEITEM h = hItem; h && GetItemData(h) != kRootItem; h = GetParentItem(h))
        out.AddHead(GetItemText(h));
}

BOOL CStoreItemTree::GetSelectedLink(CStringList& path, CString& strName, CString& strDefinition)
{
    HTREEITEM hSel = GetSelectedItem();
    if (!hSel || GetItemData(hSel) != kChildItem)
        return FALSE;
    CollectPath(path, hSel);
    strName = GetItemText(hSel);
    HTREEITEM hParent = GetParentItem(hSel);
    strDefinition = hParent ? GetItemText(hParent) : CString();
    return TRUE;
}
