/*
 * Shows the members of a class and the classes tied to it as a tree whose branches are read from
 * the store dictionary when first needed. Init sets up the images and the root; expanding an item
 * leads through OnItemExpanding to FillChildren, which lists members and lets InsertLinks add the
 * link items. The item data holds only the kind, so the item's text is its sole record of the name
 * and is split again by LinkName and LinkMember. The selection queries read those texts back and
 * ask the store for the rest. A StoreException is caught where the lookup is made, and the tree
 * goes on with what was read.
 */
#include <entrylists/StoreItemTree.h>

#include <res/IdsEntryList.h>
#include <res/IdsHierarchy.h>
#include <res/Text.h>
#include <store/SessionConnection.h>

#include <engine/Engine.h>

#include <vector>

IMPLEMENT_DYNAMIC(CStoreItemTree, CTreeCtrl)

BEGIN_MESSAGE_MAP(CStoreItemTree, CTreeCtrl)
    ON_NOTIFY_REFLECT(TVN_ITEMEXPANDING, OnItemExpanding)
    ON_NOTIFY_REFLECT(TVN_GETDISPINFO, OnGetDispInfo)
    ON_NOTIFY_REFLECT_EX(NM_DBLCLK, OnDblClk)
END_MESSAGE_MAP()

namespace {
// The icons of the image list, in index order.
const UINT s_icons[CStoreItemTree::kImageCount] = {
    IDI_HIER_BLANK,      IDI_HIER_NODE,       IDI_HIER_MEMBER_A,   IDI_ITEMTREE_MEMBER_D, IDI_HIER_MEMBER_C,
    IDI_HIER_PAIR_A,     IDI_HIER_PAIR_B,     IDI_HIER_PAIR_C,     IDI_HIER_RELATION_A,   IDI_HIER_RELATION_B,
    IDI_HIER_RELATION_C, IDI_HIER_OPEN_A,     IDI_HIER_OPEN_B,     IDI_HIER_OPEN_C,       IDI_HIER_CHOSEN_SELECTED,
    IDI_HIER_CHOSEN,     IDI_HIER_REGISTERED, IDI_ITEMTREE_OBJECT,
};

// InsertLinks joins a class name and a member with one of these, and FindSeparator splits the text
// at them again. A new sort of link needs its separator listed here, or its item's text would be
// taken whole as a class name.
const UINT s_separators[] = {IDS_ITEMTREE_OUT_SEPARATOR, IDS_ITEMTREE_IN_SEPARATOR, IDS_ITEMTREE_REL_SEPARATOR};

// The first separator in the text: its place and length (-1 when there is none).
int FindSeparator(const CString& strText, int& nLength)
{
    int nAt = -1;
    nLength = 0;
    for (UINT id : s_separators) {
        const CString strSep = CatalogueText(id);
        // An empty catalogue text counts as not found, since it can mark no place in the text.
        const int n = strSep.IsEmpty() ? -1 : strText.Find(strSep);
        // The earliest place wins, whatever the order of the array: separators found at 12 and
        // then at 5 give 5, with the length of the second one.
        if (n >= 0 && (nAt < 0 || n < nAt)) {
            nAt = n;
            nLength = strSep.GetLength();
        }
    }
    return nAt;
}
} // namespace

CStoreItemTree::CStoreItemTree() : m_strRoot(CString::FromUtf8(kDefaultItem)) {}

CStoreItemTree::~CStoreItemTree() = default;

CString CStoreItemTree::LinkName(const CString& strText)
{
    int nLength = 0;
    const int nAt = FindSeparator(strText, nLength);
    return nAt < 0 ? strText : strText.Left(nAt);
}

// Takes everything behind the separator: one of length 3 found at 5 leaves the first five
// characters to LinkName and the text from position 8 on to this method.
CString CStoreItemTree::LinkMember(const CString& strText)
{
    int nLength = 0;
    const int nAt = FindSeparator(strText, nLength);
    return nAt < 0 ? CString() : strText.Mid(nAt + nLength);
}

HTREEITEM CStoreItemTree::InsertNamed(const CString& strText, HTREEITEM hParent, LPARAM nKind, int nImage,
                                      int nChildren)
{
    TVINSERTSTRUCT insert{};
    insert.hParent = hParent;
    // Members go to the top and all other items to the end, so the links stand below the members.
    insert.hInsertAfter = nKind == kChildItem ? TVI_FIRST : TVI_LAST;
    insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_PARAM | TVIF_SELECTEDIMAGE | TVIF_CHILDREN;
    // The cast is needed because the structure also serves for reading texts back; on insertion
    // the control only copies the text.
    insert.item.pszText = const_cast<LPTSTR>(static_cast<LPCTSTR>(strText));
    insert.item.iImage = nImage;
    insert.item.iSelectedImage = nImage;
    insert.item.cChildren = nChildren;
    insert.item.lParam = nKind;
    return InsertItem(&insert);
}

// The image follows the first test that succeeds: IsClassB, then IsClassA, then a known object of
// the session. A failed lookup keeps the image chosen so far.
HTREEITEM CStoreItemTree::InsertLinkItem(const CString& strName, const CString& strText, HTREEITEM hParent,
                                         LPARAM nKind)
{
    int nImage = kImagePlain;
    try {
        StoreDictionary dict;
        // The tests run on a copy that is set anew before the second one, so strName still holds
        // the given name for the session's test and the comparison at the end.
        CString strAsked = strName;
        if (dict.IsClassB(strAsked))
            nImage = kImageChosen;
        else if (strAsked = strName, dict.IsClassA(strAsked))
            nImage = kImageRegistered;
        dict.Finish();
        if (nImage == kImagePlain && g_session && g_session->IsKnownObject(strName))
            nImage = kImageObject;
    } catch (StoreException* e) {
        // the plain image; the item is still listed
        e->Delete();
    }
    // the root has its children counted when it is filled; a link item is asked when shown
    return InsertNamed(strText, hParent, nKind, nImage, strName == strText ? 1 : I_CHILDRENCALLBACK);
}

// May be called again for another root: the items are replaced, while the image list is built only
// once.
void CStoreItemTree::Init(const CString& strRoot, BOOL bShowAllLinks)
{
    m_strRoot = strRoot;
    // Must be set before the root is expanded below, because FillChildren reads it during that
    // expansion.
    m_bShowAllLinks = bShowAllLinks;
    if (!m_imageList.GetSafeHandle()) {
        m_imageList.Create(16, 16, ILC_COLOR24 | ILC_MASK, 6, 4);
        CWinApp* pApp = AfxGetApp();
        for (UINT id : s_icons)
            m_imageList.Add(pApp ? pApp->LoadIcon(id) : nullptr);
        // The control uses the list but does not own it, which is why the list is a member that
        // lives as long as the tree object.
        SetImageList(&m_imageList, TVSIL_NORMAL);
    }
    DeleteAllItems();
    HTREEITEM hRoot = InsertLinkItem(strRoot, strRoot, TVI_ROOT, kRootItem);
    // A first expansion by code also sends TVN_ITEMEXPANDING, so this call fills the root. The
    // root was inserted with a child count of 1 and therefore counts as expandable while it is
    // still empty.
    Expand(hRoot, TVE_EXPAND);
}

// TVIS_EXPANDEDONCE serves as the mark of a filled item. Both OnItemExpanding and FindItem come
// here, and the mark keeps the second call from inserting the children twice.
void CStoreItemTree::FillChildren(HTREEITEM hItem)
{
    if (!hItem || (GetItemState(hItem, TVIS_EXPANDEDONCE) & TVIS_EXPANDEDONCE))
        return;
    CWaitCursor wait;
    const CString strText = GetItemText(hItem);
    // A link item's text also carries the separator and a member, so only its front part names the
    // class; the root's text is the name itself.
    const CString strName = GetItemData(hItem) == kLinkItem ? LinkName(strText) : strText;
    // the members of the class, in layout order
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
    // each is inserted first, so the last found stands at the top: inserted from the end, the
    // tree shows them in layout order
    for (auto it = members.rbegin(); it != members.rend(); ++it)
        InsertNamed(*it, hItem, kChildItem, I_IMAGECALLBACK, 0);
    int nInserted = int(members.size());
    if (m_bShowAllLinks || StoreConnection::g_useAlternateName == 0)
        nInserted += InsertLinks(hItem, strName);
    // Set by hand because FindItem fills items without expanding them, and the control sets the
    // state only on an expansion.
    SetItemState(hItem, TVIS_EXPANDEDONCE, TVIS_EXPANDEDONCE);
    TVITEM item{};
    item.mask = TVIF_HANDLE | TVIF_CHILDREN;
    item.hItem = hItem;
    // Replaces the provisional count: 5 members and 3 links give 8, and 0 takes the expand button
    // away from an item that turned out to have nothing below it.
    item.cChildren = nInserted;
    SetItem(&item);
}

// Makes three passes, over outgoing links, incoming links and relations, and returns the number of
// link items. A class reached through two members gets two items, told apart by the member in
// their texts.
int CStoreItemTree::InsertLinks(HTREEITEM hItem, const CString& strName)
{
    struct Link {
        CString strName, strText;
    };
    std::vector<Link> links;
    const CString strDetail = CatalogueText(IDS_ITEMTREE_LINK_DETAIL);
    try {
        StoreDictionary dict;
        CString w, x, y, z, cls = strName;
        // the classes the class links to: through its member x
        while (dict.FindLinkBothWays(w, cls, x, y, z)) {
            // The lookup works on copies, because w, x, y and z are still the arguments of the
            // running loop.
            CString w2 = w, from = strName, d1, to = y, d2;
            StoreDictionary details;
            details.GetLinkDetails(w2, from, d1, to, d2);
            details.Finish();
            if (m_bShowAllLinks || d1 == strDetail)
                links.push_back({y, y + CatalogueText(IDS_ITEMTREE_OUT_SEPARATOR) + x});
        }
        // the classes that link to it: the class's own side of the link is x
        w.Empty(), x.Empty(), y.Empty(), z.Empty();
        cls = strName;
        // The same call with the two sides exchanged: the given class now stands on the far side,
        // and y receives the class that links to it.
        while (dict.FindLinkBothWays(w, y, z, cls, x)) {
            CString w2 = w, from = y, d1, to = strName, d2;
            StoreDictionary details;
            details.GetLinkDetails(w2, from, d1, to, d2);
            details.Finish();
            // The class is the target in this pass, so its own side of the link is the second
            // detail, not the first as above.
            if (m_bShowAllLinks || d2 == strDetail)
                links.push_back({y, y + CatalogueText(IDS_ITEMTREE_IN_SEPARATOR) + x});
        }
        // the class's relations
        CString r, t;
        cls = strName;
        while (dict.FindRelationship(r, cls, t)) {
            StoreDictionary e;
            // Relations with this flag set are left out, even when all links are to be shown.
            if (e.TestEntryFlagA(strName, r)) {
                e.Finish();
                continue;
            }
            CString u, v;
            // v receives the type of the relation's value. When it stays empty the medium test
            // below is skipped and the relation remains a candidate.
            StoreConnection::FillDefinitionByParts(CatalogueText(IDS_ITEMTREE_LOOKUP_SCOPE), strName, r, u, v);
            CString strFormat, strCodec;
            int nKind = kNotSet;
            // a relation whose value is a stored medium leads to no members
            if (!v.IsEmpty() && e.FindDefinitionByPartsB(v, strFormat, strCodec, nKind)) {
                e.Finish();
                continue;
            }
            CString r2 = r, from = strName, d1, to, d2;
            e.GetLinkDetails(r2, from, d1, to, d2);
            e.Finish();
            if (m_bShowAllLinks || d1 == strDetail)
                links.push_back({t, t + CatalogueText(IDS_ITEMTREE_REL_SEPARATOR) + r});
        }
        dict.Finish();
    } catch (StoreException* e) {
        // the links found so far are listed
        e->Delete();
    }
    // Inserted only after the loops have ended, as InsertLinkItem opens a dictionary of its own
    // for each name.
    for (const Link& l : links)
        InsertLinkItem(l.strName, l.strText, hItem, kLinkItem);
    return int(links.size());
}

void CStoreItemTree::OnItemExpanding(NMHDR* pNMHDR, LRESULT* pResult)
{
    auto* pTree = reinterpret_cast<NMTREEVIEW*>(pNMHDR);
    // Collapsing needs no work. The handler runs before the item opens, so the new children are
    // there when it does.
    if (pTree->action & TVE_EXPAND)
        FillChildren(pTree->itemNew.hItem);
    *pResult = 0;
}

void CStoreItemTree::OnGetDispInfo(NMHDR* pNMHDR, LRESULT* pResult)
{
    auto* pInfo = reinterpret_cast<NMTVDISPINFO*>(pNMHDR);
    // Answers for the member items, which were inserted with I_IMAGECALLBACK.
    if (pInfo->item.mask & (TVIF_IMAGE | TVIF_SELECTEDIMAGE)) {
        pInfo->item.iImage = kImageMember;
        pInfo->item.iSelectedImage = kImageMember;
    }
    // Link items are inserted with I_CHILDRENCALLBACK and get a button without a store lookup;
    // FillChildren writes the real count once the item is filled.
    if (pInfo->item.mask & TVIF_CHILDREN)
        pInfo->item.cChildren = 1;
    *pResult = 0;
}

BOOL CStoreItemTree::OnDblClk(NMHDR*, LRESULT* pResult)
{
    HTREEITEM hSel = GetSelectedItem();
    // FALSE from a reflected handler passes the notification on to the parent window.
    if (hSel && GetItemData(hSel) == kChildItem)
        return FALSE; // the owner takes it
    *pResult = 0;
    // TRUE ends the notification here, and the result of 0 leaves the control its usual expanding
    // or collapsing on a double click.
    return TRUE;
}

// Walks down from the root one path step at a time, then looks for strName among the direct
// children of the item reached. With bExpand each item on the way is filled first, though not
// opened; without it only items already filled can be found.
HTREEITEM CStoreItemTree::FindItem(const CStringList& path, const CString& strName, BOOL bExpand)
{
    HTREEITEM hCurrent = GetRootItem();
    if (!hCurrent)
        return nullptr;
    if (bExpand)
        FillChildren(hCurrent);
    // the path's names lead through link items, by their whole text or their member part; a
    // name that matches nothing leaves the search where it was
    for (POSITION pos = path.GetHeadPosition(); pos;) {
        const CString& strStep = path.GetNext(pos);
        for (HTREEITEM h = GetChildItem(hCurrent); h; h = GetNextSiblingItem(h)) {
            if (GetItemData(h) != kLinkItem)
                continue;
            const CString strText = GetItemText(h);
            if (strText == strStep || LinkMember(strText) == strStep) {
                if (bExpand)
                    FillChildren(h);
                hCurrent = h;
                break;
            }
        }
    }
    for (HTREEITEM h = GetChildItem(hCurrent); h; h = GetNextSiblingItem(h))
        if (GetItemText(h) == strName)
            return h;
    return nullptr;
}

void CStoreItemTree::SelectItemNamed(const CStringList& path, const CString& strName)
{
    // When nothing matches, the selection stays as it was. SelectItem opens collapsed parents
    // itself.
    if (HTREEITEM h = FindItem(path, strName, TRUE))
        SelectItem(h);
}

// Climbs from the item and puts each text in front, so the list reads from the top down without
// the root: member M under link item L gives L, M.
void CStoreItemTree::CollectPath(CStringList& out, HTREEITEM hItem)
{
    for (HTREEITEM h = hItem; h && GetItemData(h) != kRootItem; h = GetParentItem(h))
        out.AddHead(GetItemText(h));
}

// Collects member parts instead of whole texts and stops at the first item that is no link.
void CStoreItemTree::CollectLinkPath(CStringList& out, HTREEITEM hItem)
{
    for (HTREEITEM h = hItem; h && GetItemData(h) == kLinkItem; h = GetParentItem(h))
        out.AddHead(LinkMember(GetItemText(h)));
}

// A failed definition lookup still returns TRUE, with the kind word and type left empty: the
// result only says whether a member is selected.
BOOL CStoreItemTree::ResolveSelected(HTREEITEM& hSel, CString& strName, CString& strOwner, CString& strKindWord,
                                     CString& strType)
{
    hSel = GetSelectedItem();
    if (!hSel || GetItemData(hSel) != kChildItem)
        return FALSE;
    strName = GetItemText(hSel);
    HTREEITEM hParent = GetParentItem(hSel);
    strOwner = !hParent                            ? CString()
               : GetItemData(hParent) == kLinkItem ? LinkName(GetItemText(hParent))
                                                   : GetItemText(hParent);
    strKindWord.Empty();
    strType.Empty();
    try {
        StoreConnection::FillDefinitionByParts(CatalogueText(IDS_ITEMTREE_LOOKUP_SCOPE), strOwner, strName, strKindWord,
                                               strType);
    } catch (StoreException* e) {
        e->Delete();
    }
    return TRUE;
}

// An object needs an empty kind word as well as a type known as an address. A failed dictionary
// lookup counts as plain.
int CStoreItemTree::KindOf(const CString& strKindWord, const CString& strType)
{
    if (strKindWord.IsEmpty() && StoreConnection::IsKnownAddress(strType, 0))
        return kKindObject;
    BOOL bCompound = FALSE;
    try {
        StoreDictionary dict;
        bCompound = dict.IsCompoundValue(strType);
        dict.Finish();
    } catch (StoreException* e) {
        e->Delete();
    }
    return bCompound ? kKindCompound : kKindPlain;
}

BOOL CStoreItemTree::GetSelectedChild(CString& strName, CString& strDefinition)
{
    HTREEITEM hSel = nullptr;
    CString strOwner, strKindWord;
    return ResolveSelected(hSel, strName, strOwner, strKindWord, strDefinition);
}

BOOL CStoreItemTree::GetSelectedLink(CStringList& path, CString& strName, CString& strDefinition)
{
    HTREEITEM hSel = GetSelectedItem();
    if (!hSel || GetItemData(hSel) != kChildItem)
        return FALSE;
    // Collected only after the check, so the caller's path stays unchanged when no member is
    // selected.
    CollectPath(path, hSel);
    return GetSelectedChild(strName, strDefinition);
}

int CStoreItemTree::GetSelectedKind(CStringList& path, CString& strOwner, CString& strName, CString& strType)
{
    HTREEITEM hSel = nullptr;
    CString strKindWord;
    if (!ResolveSelected(hSel, strName, strOwner, strKindWord, strType))
        return kKindNone;
    CollectPath(path, hSel);
    return KindOf(strKindWord, strType);
}

// When no member is selected, pFlag is not written; otherwise it is FALSE unless the dictionary
// lookup sets it.
int CStoreItemTree::GetSelectedKindAndFlag(BOOL* pFlag)
{
    HTREEITEM hSel = nullptr;
    CString strName, strOwner, strKindWord, strType;
    if (!ResolveSelected(hSel, strName, strOwner, strKindWord, strType))
        return kKindNone;
    const int nKind = KindOf(strKindWord, strType);
    if (pFlag) {
        *pFlag = FALSE;
        try {
            StoreDictionary dict;
            *pFlag = dict.TestEntryFlagB(strOwner, strName);
            dict.Finish();
        } catch (StoreException* e) {
            e->Delete();
        }
    }
    return nKind;
}

BOOL CStoreItemTree::GetSelectedMemberPath(CStringList& path)
{
    HTREEITEM hSel = GetSelectedItem();
    if (!hSel || GetItemData(hSel) != kChildItem)
        return FALSE;
    // Starts at the parent because the member itself has no separator to split at: a link item
    // with member part a above the selected member b gives a, b.
    CollectLinkPath(path, GetParentItem(hSel));
    path.AddTail(GetItemText(hSel));
    return TRUE;
}
