#include <schema/DefinitionTree.h>

#include <forms/StoredFormServices.h>
#include <res/IdsEntryDefs.h>
#include <res/Text.h>

#include <engine/Engine.h>

#include <vector>

namespace {

// The most characters of an item's text the tree reads back.
constexpr int kMaxItemText = 2048;

CString ItemText(const CTreeCtrl& tree, HTREEITEM hItem)
{
    CString s = tree.GetItemText(hItem);
    return s.GetLength() > kMaxItemText ? s.Left(kMaxItemText) : s;
}

HICON LoadAppIcon(UINT nID)
{
    CWinApp* pApp = AfxGetApp();
    return pApp ? pApp->LoadIcon(nID) : nullptr;
}

} // namespace

IMPLEMENT_DYNAMIC(CDefinitionTree, CTreeCtrl)

BEGIN_MESSAGE_MAP(CDefinitionTree, CTreeCtrl)
    ON_NOTIFY_REFLECT(TVN_ITEMEXPANDING, OnItemExpanding)
    ON_NOTIFY_REFLECT(TVN_GETDISPINFO, OnGetDispInfo)
END_MESSAGE_MAP()

CDefinitionTree::CDefinitionTree() = default;

CDefinitionTree::~CDefinitionTree() = default;

HTREEITEM CDefinitionTree::InsertNamedItem(HTREEITEM hParent, const CString& strText, int nItemData, BOOL bChildren)
{
    TVINSERTSTRUCT tvis{};
    tvis.hParent = hParent;
    tvis.hInsertAfter = TVI_LAST;
    tvis.item.mask = TVIF_TEXT | TVIF_PARAM | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    tvis.item.pszText = const_cast<LPTSTR>(static_cast<LPCTSTR>(strText));
    tvis.item.lParam = nItemData;
    tvis.item.iImage = I_IMAGECALLBACK;
    tvis.item.iSelectedImage = I_IMAGECALLBACK;
    if (bChildren) {
        tvis.item.mask |= TVIF_CHILDREN;
        tvis.item.cChildren = I_CHILDRENCALLBACK;
    }
    return InsertItem(&tvis);
}

void CDefinitionTree::Build()
{
    if (!m_images.GetSafeHandle()) {
        m_images.Create(16, 16, ILC_COLOR24 | ILC_MASK, 10, 5);
        m_nImageMemberA = m_images.Add(LoadAppIcon(IDI_DEFTREE_MEMBER_OWN));
        m_nImageMemberB = m_images.Add(LoadAppIcon(IDI_DEFTREE_MEMBER_OTHER));
        m_nImageDialog = m_images.Add(LoadAppIcon(IDI_DEFTREE_DIALOG));
        SetImageList(&m_images, TVSIL_NORMAL);
    }
    ModifyStyle(0, TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT);
    CStringList roots;
    roots.AddTail(CatalogueText(IDS_ENTRYTYPE_ROOT_TEXT));
    try {
        StoreDictionary dict;
        dict.FillDiagramByPairC(CatalogueText(IDS_ENTRYTYPE_ROOT_KEY), roots);
        dict.Finish();
    } catch (StoreException* e) {
        e->Delete();
    }
    while (!roots.IsEmpty()) {
        const CString strName = roots.RemoveHead();
        if (!strName.IsEmpty())
            InsertNamedItem(TVI_ROOT, strName, kClassItem, TRUE);
    }
}

void CDefinitionTree::OnItemExpanding(NMHDR* pNMHDR, LRESULT* pResult)
{
    *pResult = 0;
    auto* pTree = reinterpret_cast<NMTREEVIEW*>(pNMHDR);
    HTREEITEM hItem = pTree->itemNew.hItem;
    if (!hItem || (GetItemState(hItem, TVIS_EXPANDEDONCE) & TVIS_EXPANDEDONCE) != 0)
        return;
    CWaitCursor wait;
    const CString strClass = ItemText(*this, hItem);
    std::vector<CString> members, related;
    try {
        StoreDictionary dict;
        CString strMember, a, b;
        while (dict.NextMemberOfClass(strClass, strMember, a, b))
            members.push_back(strMember);
        CString strRelated, strUpper = strClass;
        while (dict.NextLinkedName(strRelated, strUpper)) {
            related.push_back(strRelated);
            strUpper = strClass;
        }
        dict.Finish();
    } catch (StoreException* e) {
        e->Delete();
    }
    for (const CString& m : members)
        InsertNamedItem(hItem, m, kMemberItem, TRUE);
    for (const CString& r : related)
        InsertNamedItem(hItem, r, kClassItem, TRUE);
    SetItemState(hItem, TVIS_EXPANDEDONCE, TVIS_EXPANDEDONCE);
}

void CDefinitionTree::OnGetDispInfo(NMHDR* pNMHDR, LRESULT* pResult)
{
    *pResult = 0;
    auto* pInfo = reinterpret_cast<NMTVDISPINFO*>(pNMHDR);
    HTREEITEM hItem = pInfo->item.hItem;
    if (!hItem)
        return;
    const CString strText = ItemText(*this, hItem);
    const BOOL bClass = GetItemData(hItem) == kClassItem;
    if (pInfo->item.mask & TVIF_CHILDREN) {
        int nChildren = 0;
        if (bClass) {
            try {
                StoreDictionary dict;
                CString strRelated, strUpper = strText, strMember, a, b;
                if (dict.NextLinkedName(strRelated, strUpper) || dict.NextMemberOfClass(strText, strMember, a, b))
                    nChildren = 1;
                dict.Finish();
            } catch (StoreException* e) {
                e->Delete();
            }
        }
        pInfo->item.cChildren = nChildren;
        // answered once: the tree keeps it
        TVITEM item{};
        item.mask = TVIF_HANDLE | TVIF_CHILDREN;
        item.hItem = hItem;
        item.cChildren = nChildren;
        SetItem(&item);
    }
    if (pInfo->item.mask & (TVIF_IMAGE | TVIF_SELECTEDIMAGE)) {
        int nImage = m_nImageMemberB;
        if (bClass) {
            HICON hIcon = storedform::GetNamedPicture(strText, nullptr);
            auto it = m_mapIconImages.find(hIcon);
            if (it != m_mapIconImages.end()) {
                nImage = it->second;
            } else {
                HICON hShown = hIcon == LoadAppIcon(IDI_DEFTREE_APP_GENERIC) ? LoadAppIcon(IDI_DEFTREE_GENERIC) : hIcon;
                nImage = m_images.Add(hShown);
                m_mapIconImages[hIcon] = nImage;
            }
        } else {
            HTREEITEM hParent = GetParentItem(hItem);
            CString strClass = hParent ? ItemText(*this, hParent) : CString();
            CString strMember = strText;
            try {
                StoreDictionary dict;
                nImage = dict.FindDiagramByPairC(strClass, strMember) ? m_nImageMemberA : m_nImageMemberB;
                dict.Finish();
            } catch (StoreException* e) {
                e->Delete();
            }
        }
        pInfo->item.iImage = nImage;
        pInfo->item.iSelectedImage = nImage;
    }
}

void CDefinitionTree::SelectPath(const CString& strName)
{
    // the classes that lead to the name, the outermost first
    CStringList path;
    try {
        CString strCurrent = strName;
        for (int nGuard = 0; nGuard < 1000; ++nGuard) {
            StoreDictionary dict;
            CString strLower = strCurrent, strUpper;
            const BOOL bFound = dict.NextLinkedName(strLower, strUpper);
            dict.Finish();
            if (!bFound || strUpper.IsEmpty())
                break;
            path.AddHead(strUpper);
            strCurrent = strUpper;
        }
    } catch (StoreException* e) {
        e->Delete();
    }
    HTREEITEM hPosition = GetRootItem();
    for (POSITION pos = path.GetHeadPosition(); pos && hPosition;) {
        const CString& strClass = path.GetNext(pos);
        HTREEITEM hFound = nullptr;
        for (HTREEITEM h = hPosition; h; h = GetNextSiblingItem(h))
            if (GetItemData(h) == kClassItem && ItemText(*this, h) == strClass) {
                hFound = h;
                break;
            }
        if (!hFound)
            return;
        Expand(hFound, TVE_EXPAND);
        hPosition = GetChildItem(hFound);
    }
    for (HTREEITEM h = hPosition; h; h = GetNextSiblingItem(h))
        if (ItemText(*this, h) == strName) {
            SelectItem(h);
            Expand(h, TVE_EXPAND);
            return;
        }
}
