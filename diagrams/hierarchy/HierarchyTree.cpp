// The tree control of the hierarchy diagram.
#include <diagrams/hierarchy/HierarchyTree.h>

#include <diagrams/hierarchy/HierarchyDiagram.h>

#include <entrylists/AppServices.h>
#include <entrylists/SheetServices.h>
#include <engine/core/StoreException.h>
#include <engine/db/StoreTransaction.h>
#include <engine/dict/StoreDictionary.h>
#include <platform/res/Resources.h>
#include <res/IdsHierarchy.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <res/Text.h>
#include <vector>

// Shows the hierarchy as a tree control whose items are filled on demand. An item carries only its
// text and a node or member mark, so handlers find the node again by name through the model.
// Expanding an item runs OnItemExpanding, which calls RefreshChildren to insert lower nodes and
// members; pictures and expand buttons of node items are answered in OnGetDispInfo. Nodes keep the
// handles of their items, so a subtree has to be detached from them before its items are deleted.
// The same walk over the expanded items serves measuring and drawing onto another device context,
// and mouse clicks are passed on to the parent window.
IMPLEMENT_DYNAMIC(CHierarchyTree, CTreeCtrl)

BEGIN_MESSAGE_MAP(CHierarchyTree, CTreeCtrl)
    ON_WM_RBUTTONDOWN()
    ON_NOTIFY_REFLECT(TVN_GETDISPINFO, OnGetDispInfo)
    ON_NOTIFY_REFLECT(TVN_ITEMEXPANDING, OnItemExpanding)
    ON_WM_LBUTTONDBLCLK()
    ON_WM_LBUTTONDOWN()
    ON_COMMAND(ID_HIER_JUMP_OTHER_END, OnJumpToOtherEnd)
    ON_WM_KEYDOWN()
    ON_WM_CHAR()
END_MESSAGE_MAP()

namespace {

// The position in this table is the image index, because Create adds the icons in this order. The
// A, B and C icons of a group stay together, since AddMemberItems adds 0, 1 or 2 to the group's
// base. Pictures found later by PictureImage are appended behind these.
const UINT s_icons[] = {IDI_HIER_BLANK,      IDI_HIER_NODE,       IDI_HIER_MEMBER_A,        IDI_HIER_MEMBER_B,
                        IDI_HIER_MEMBER_C,   IDI_HIER_PAIR_A,     IDI_HIER_PAIR_B,          IDI_HIER_PAIR_C,
                        IDI_HIER_RELATION_A, IDI_HIER_RELATION_B, IDI_HIER_RELATION_C,      IDI_HIER_OPEN_A,
                        IDI_HIER_OPEN_B,     IDI_HIER_OPEN_C,     IDI_HIER_CHOSEN_SELECTED, IDI_HIER_CHOSEN,
                        IDI_HIER_REGISTERED};

BOOL ShowPicturesOf(CAppServices* pApp)
{
    return pApp && pApp->GetShowPictures();
}

// Gives null when there is no application object, which PictureImage turns into the plain node
// icon.
HICON NamedPictureOf(CAppServices* pApp, const CString& strName, const CString& strContext)
{
    return pApp ? pApp->GetNamedPicture(strName, &strContext) : nullptr;
}

// The application's tree font: the first of its screen fonts.
CFont* TreeFontOf(CAppServices* pApp)
{
    return pApp ? pApp->GetAppFont(AppFonts::kFontTip) : nullptr;
}

} // namespace

CHierarchyTree::CHierarchyTree(CString strBoundName, CHierarchyDiagram* pModel)
    : m_strBoundName(std::move(strBoundName)), m_pModel(pModel)
{}

CHierarchyTree::~CHierarchyTree() = default;

// Returns FALSE only when the control itself cannot be created. The parent, which may be null, is
// kept as the window that mouse clicks are passed on to.
BOOL CHierarchyTree::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    DWORD style = dwStyle | WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS;
    if (!pParentWnd)
        style = (style & ~WS_CHILD) | WS_POPUP; // a model without a view keeps a window of its own
    if (!CTreeCtrl::Create(style, rect, pParentWnd, nID))
        return FALSE;
    m_pNotifyWnd = pParentWnd;
    m_imageList.Create(16, 16, ILC_COLOR24 | ILC_MASK, 6, 4);
    CWinApp* pApp = AfxGetApp();
    for (UINT id : s_icons)
        m_imageList.Add(pApp ? pApp->LoadIcon(id) : nullptr);
    // The control does not take over the image list, so the member has to live as long as the
    // window shows it.
    SetImageList(&m_imageList, TVSIL_NORMAL);
    if (CFont* pFont = TreeFontOf(CAppServices::Get()); pFont && pFont->GetSafeHandle())
        SetFont(pFont, TRUE);
    return TRUE;
}

BOOL CHierarchyTree::Create(const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return Create(0, rect, pParentWnd, nID);
}

// The one place where a member's text is composed. OnJumpToOtherEnd composes it again and compares
// it with the item's text to get back to the member, so both uses have to give the same string.
CString CHierarchyTree::MemberItemText(const CString& strLabel, const CString& strMember)
{
    return strLabel + CatalogueText(IDS_HIER_MEMBER_SEPARATOR) + strMember;
}

// Inserts an item for a node with its text stored but its picture and child count left as
// callbacks. The dictionary is thus asked about a node only when the control needs to paint it,
// and the picture can follow the node's marks.
HTREEITEM CHierarchyTree::InsertNodeItem(LPCTSTR lpszText, HTREEITEM hAfter, HTREEITEM hParent)
{
    TVINSERTSTRUCT insert{};
    insert.hParent = hParent;
    insert.hInsertAfter = hAfter;
    insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_PARAM | TVIF_STATE | TVIF_SELECTEDIMAGE | TVIF_CHILDREN;
    insert.item.pszText = const_cast<LPTSTR>(lpszText);
    insert.item.state = 0;
    insert.item.stateMask = 0;
    insert.item.iImage = I_IMAGECALLBACK;
    insert.item.iSelectedImage = I_IMAGECALLBACK;
    insert.item.cChildren = I_CHILDRENCALLBACK;
    insert.item.lParam = kNodeItem;
    return InsertItem(&insert);
}

// Reads the item's state first and writes back only the bold bit, so expansion and selection stay
// as they are. A null or vanished item is ignored.
void CHierarchyTree::SetItemBold(HTREEITEM hItem, BOOL bBold)
{
    if (!hItem)
        return;
    TVITEM item{};
    item.mask = TVIF_HANDLE | TVIF_STATE;
    item.hItem = hItem;
    item.stateMask = TVIS_BOLD;
    if (!GetItem(&item))
        return;
    item.state = bBold ? (item.state | TVIS_BOLD) : (item.state & ~TVIS_BOLD);
    item.stateMask = TVIS_BOLD;
    SetItem(&item);
}

namespace {
// The room is 16 for the icon, 4 before it and 4 after it, 24 in all. MeasureExtent reserves it in
// front of each label.
enum {
    kIconSize = 16,
    kIconGap = 4,
    kIconRoom = kIconSize + 4 + kIconGap
};
} // namespace

// Calls fn for the items whose ancestors are all expanded, from top to bottom, whether or not they
// are scrolled into view. With A (expanded, children B and C) and D as roots, the calls are A 0, B
// 1, C 1, D 0. The item is used again after fn returns, so fn must not delete it.
void CHierarchyTree::ForEachShownItem(const std::function<void(HTREEITEM hItem, int nDepth)>& fn) const
{
    // depth first, a child only below an expanded item
    std::vector<std::pair<HTREEITEM, int>> stack;
    std::vector<HTREEITEM> level;
    for (HTREEITEM h = GetRootItem(); h; h = GetNextSiblingItem(h))
        level.push_back(h);
    // The stack gives back the last entry first, so siblings are pushed in reverse to come out in
    // their shown order.
    for (auto it = level.rbegin(); it != level.rend(); ++it)
        stack.emplace_back(*it, 0);
    while (!stack.empty()) {
        const auto [hItem, nDepth] = stack.back();
        stack.pop_back();
        fn(hItem, nDepth);
        if (!(GetItemState(hItem, TVIS_EXPANDED) & TVIS_EXPANDED))
            continue;
        level.clear();
        for (HTREEITEM h = GetChildItem(hItem); h; h = GetNextSiblingItem(h))
            level.push_back(h);
        for (auto it = level.rbegin(); it != level.rend(); ++it)
            stack.emplace_back(*it, nDepth + 1);
    }
}

// Gives the index of the picture the item shows. For a callback picture it calls the display
// handler directly, asking for the image alone so that the child question is not run. Without a
// model the handler leaves the zeroed record as it is, and the result is image 0.
int CHierarchyTree::ShownImage(HTREEITEM hItem)
{
    int nImage = kImageNode, nSelected = kImageNode;
    if (!GetItemImage(hItem, nImage, nSelected) || nImage == I_IMAGECALLBACK) {
        TV_DISPINFO info{};
        info.item.mask = TVIF_IMAGE;
        info.item.hItem = hItem;
        LRESULT result = 0;
        OnGetDispInfo(&info.hdr, &result);
        nImage = info.item.iImage;
    }
    return nImage;
}

// Gives the size needed to draw the expanded items without scrolling. A text 50 wide at depth 2
// with an indent of 19 needs 50 + 38 + 38 + 24 = 150. Rows share the height of the tallest one, so
// 10 rows with text 16 high need 10 * 18 = 180. An empty tree gives 0 by 0.
CSize CHierarchyTree::MeasureExtent()
{
    const int nIndent = static_cast<int>(GetIndent());
    CClientDC dc(this);
    CFont* pOld = dc.SelectObject(GetFont());
    int nWidth = 0, nHeight = kIconSize + 2, nCount = 0;
    ForEachShownItem([&](HTREEITEM hItem, int nDepth) {
        const CSize size = dc.GetTextExtent(GetItemText(hItem));
        // Text, two indents, one indent per ancestor, and the icon with its gap before the label.
        nWidth = std::max(nWidth, static_cast<int>(size.cx) + 2 * nIndent + nIndent * nDepth + kIconRoom);
        // A row is as high as its text or its icon, whichever is higher.
        nHeight = std::max(nHeight, static_cast<int>(size.cy) + 2);
        ++nCount;
    });
    dc.SelectObject(pOld);
    return CSize(nWidth, nHeight * nCount);
}

// Draws the rows from the origin of pDC in its own units, so the caller sets position and scale.
// It walks the items in the same order as MeasureExtent and takes the row height from it.
void CHierarchyTree::DrawShownItems(CDC* pDC)
{
    const int nIndent = static_cast<int>(GetIndent());
    CFont* pFont = GetFont();
    CFont bold;
    if (pFont) {
        LOGFONT lf{};
        pFont->GetLogFont(&lf);
        lf.lfWeight = FW_BOLD;
        bold.CreateFontIndirect(&lf);
    }
    const CSize extent = MeasureExtent();
    int nCount = 0;
    ForEachShownItem([&](HTREEITEM, int) { ++nCount; });
    if (nCount == 0)
        return;
    // The extent's height is the row height times the count, so this division gives the row height
    // back exactly. The count has been tested for zero before.
    const int nRow = extent.cy / nCount;

    // an icon goes through a small picture stretched to the row's scale (an image list draws
    // in device pixels, which on a printer would be specks)
    CClientDC screen(this);
    CDC iconDC;
    CBitmap iconBitmap;
    CBitmap* pOldIcon = nullptr;
    // If either object cannot be made, pOldIcon stays null and the rows are drawn without icons.
    if (iconDC.CreateCompatibleDC(&screen) && iconBitmap.CreateCompatibleBitmap(&screen, kIconSize, kIconSize))
        pOldIcon = iconDC.SelectObject(&iconBitmap);

    CFont* pOldFont = pFont ? pDC->SelectObject(pFont) : nullptr;
    CPen pen(PS_SOLID, 1, RGB(128, 128, 128));
    CPen* pOldPen = pDC->SelectObject(&pen);
    const int nOldMode = pDC->SetBkMode(TRANSPARENT);
    const COLORREF crOld = pDC->SetTextColor(RGB(0, 0, 0));
    // the lowest point each connector column has reached: a child's line starts below its parent
    std::vector<int> reached;
    int nIndex = 0;
    ForEachShownItem([&](HTREEITEM hItem, int nDepth) {
        const int y = nIndex++ * nRow;
        const int yMid = y + nRow / 2;
        const int x = nDepth * nIndent;
        const int xLine = x + nIndent / 2;
        // Growing marks new columns with -1, meaning no line to continue; shrinking drops the
        // columns of a deeper branch that has ended. With rows of 18, a root in row 0 sets column
        // 0 to 9 and column 1 to 16. Its child in row 1 then draws column 1 from 16 to 27, and a
        // second root in row 2 draws column 0 from 9 to 45.
        reached.resize(static_cast<size_t>(nDepth) + 2, -1);
        if (reached[static_cast<size_t>(nDepth)] >= 0) {
            pDC->MoveTo(xLine, reached[static_cast<size_t>(nDepth)]);
            pDC->LineTo(xLine, yMid);
        }
        pDC->MoveTo(xLine, yMid);
        pDC->LineTo(x + nIndent, yMid);
        reached[static_cast<size_t>(nDepth)] = yMid;
        reached[static_cast<size_t>(nDepth) + 1] = y + nRow - 2;

        const int xIcon = x + nIndent + 2;
        const int nImage = ShownImage(hItem);
        if (pOldIcon && nImage >= 0 && nImage < m_imageList.GetImageCount()) {
            // The copy below carries no mask, so the bitmap is cleared to white first; otherwise
            // the previous row's icon would show through the transparent parts.
            iconDC.FillSolidRect(0, 0, kIconSize, kIconSize, RGB(255, 255, 255));
            m_imageList.Draw(&iconDC, nImage, CPoint(0, 0), ILD_TRANSPARENT);
            pDC->StretchBlt(xIcon, y + (nRow - kIconSize) / 2, kIconSize, kIconSize, &iconDC, 0, 0, kIconSize,
                            kIconSize, SRCCOPY);
        }
        // The bold font exists only when the control has a font, so a bold item is otherwise drawn
        // in the font already selected.
        const BOOL bBold = (GetItemState(hItem, TVIS_BOLD) & TVIS_BOLD) && bold.GetSafeHandle();
        CFont* pItemOld = bBold ? pDC->SelectObject(&bold) : nullptr;
        const CString text = GetItemText(hItem);
        const CSize size = pDC->GetTextExtent(text);
        pDC->TextOut(xIcon + kIconSize + kIconGap, y + (nRow - static_cast<int>(size.cy)) / 2, text);
        if (pItemOld)
            pDC->SelectObject(pItemOld);
    });
    // The old objects go back in before the local pen, fonts and bitmap are destroyed, because a
    // GDI object must not be deleted while it is selected into a device context.
    pDC->SetTextColor(crOld);
    pDC->SetBkMode(nOldMode);
    pDC->SelectObject(pOldPen);
    if (pOldFont)
        pDC->SelectObject(pOldFont);
    if (pOldIcon)
        iconDC.SelectObject(pOldIcon);
}

// Decides whether a member gets an item of its own and which picture group it belongs to. FALSE
// means no item, and nBase is then left alone. The first match wins: a two-way link from the node,
// one to the node, a one-way link, then the plain member. The flags in links spare the searches
// that cannot match for this node.
BOOL CHierarchyTree::ClassifyMember(const CString& strNode, const CString& strMember, int& nBase,
                                    const NodeLinks& links)
{
    StoreDictionary dict(m_strBoundName);
    if (links.bTwoWayFrom) {
        CString e, t = strNode, m = strMember, f, g;
        if (dict.FindDiagramByPartsE(e, t, m, f, g)) {
            dict.Finish();
            CString node = strNode;
            if (dict.FindEntryText(e, node, f)) {
                dict.Finish();
                return FALSE;
            }
            nBase = kBaseRelation;
            return TRUE;
        }
    }
    if (links.bTwoWayTo) {
        CString e, f, g, t = strNode, m = strMember;
        if (dict.FindDiagramByPartsE(e, f, g, t, m)) {
            dict.Finish();
            CString node = strNode;
            if (dict.FindEntryText(e, f, node)) {
                dict.Finish();
                return FALSE;
            }
            nBase = kBaseRelation;
            return TRUE;
        }
    }
    if (links.bOneWayFrom) {
        CString m = strMember, t = strNode, f;
        if (dict.FindDiagramByPartsC(m, t, f)) {
            dict.Finish();
            // A one-way pair gets its item either way; the test by member and node only chooses
            // between the confirmed and the open pictures.
            const BOOL bConfirmed = dict.TestDiagramByPair(strMember, strNode);
            if (bConfirmed)
                dict.Finish();
            nBase = bConfirmed ? kBasePairConfirmed : kBasePairOpen;
            return TRUE;
        }
    }
    // No link matched. If the dictionary finds an entry text for this member and node, the member
    // gets no item; otherwise it is shown as a plain one.
    CString m = strMember, t = strNode, f;
    if (dict.FindEntryText(m, t, f)) {
        dict.Finish();
        return FALSE;
    }
    nBase = kBasePlain;
    return TRUE;
}

// Inserts the items for the node's members and returns how many went in, which RefreshChildren
// adds to its child count. Members rejected by ClassifyMember are not counted.
int CHierarchyTree::AddMemberItems(HTREEITEM hItem)
{
    if (!m_pModel)
        return 0;
    const CString strNode = GetItemText(hItem);
    CHierarchyNode* pNode = m_pModel->NodeOf(strNode);
    pNode->LoadMembers();
    // The links the node is an end of, asked once for all its members: every link the member
    // questions look at is one the item shows (two-way from or to the node, one-way from it).
    NodeLinks links;
    {
        // The strings are filled in by the dictionary as well as read by it, so they are emptied
        // and set again before the second question. Otherwise the results of the first would
        // narrow the search.
        StoreDictionary dict(m_strBoundName);
        CString link, c1 = strNode, m1, c2, m2;
        links.bTwoWayFrom = dict.FindLinkBothWays(link, c1, m1, c2, m2);
        dict.Finish();
        link.Empty();
        c1.Empty();
        m1.Empty();
        m2.Empty();
        c2 = strNode;
        links.bTwoWayTo = dict.FindLinkBothWays(link, c1, m1, c2, m2);
        dict.Finish();
        CString name, to, from = strNode;
        links.bOneWayFrom = dict.FindRelationship(name, from, to);
        dict.Finish();
    }
    int nInserted = 0;
    // Names and labels are two parallel lists, so both positions advance together, also for a
    // member that is then skipped.
    POSITION posLabel = pNode->m_memberLabels.GetHeadPosition();
    for (POSITION pos = pNode->m_memberNames.GetHeadPosition(); pos && posLabel;) {
        const CString member = pNode->m_memberNames.GetNext(pos);
        const CString label = pNode->m_memberLabels.GetNext(posLabel);
        int nBase = kBasePlain;
        if (!ClassifyMember(strNode, member, nBase, links))
            continue;
        int nKind = kNotSet;
        {
            StoreDictionary dict(m_strBoundName);
            dict.FillDiagramByPartsC(strNode, member, nKind);
            dict.Finish();
        }
        // Picks the picture within the group of three: a relation of kind 3 gets kBaseRelation +
        // 1, one of kind 2 gets kBaseRelation + 2, and other kinds get the base itself.
        const int nBonus = nKind == 2 ? 2 : nKind == 3 ? 1 : 0;
        const CString text = MemberItemText(label, member);
        TVINSERTSTRUCT insert{};
        insert.hParent = hItem;
        // Each member goes in at the top, so members a, b, c show as c, b, a, above the child
        // nodes that RefreshChildren has inserted before them.
        insert.hInsertAfter = TVI_FIRST;
        insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_PARAM | TVIF_SELECTEDIMAGE | TVIF_CHILDREN;
        insert.item.pszText = const_cast<LPTSTR>(static_cast<LPCTSTR>(text));
        // The index is stored in the item instead of being a callback, and OnRButtonDown reads it
        // back to tell which members get the menu.
        insert.item.iImage = insert.item.iSelectedImage = nBonus + nBase;
        insert.item.cChildren = 0;
        insert.item.lParam = kMemberItem;
        if (InsertItem(&insert))
            ++nInserted;
    }
    return nInserted;
}

// Makes the nodes forget the handles of this item and of everything below it. It has to run before
// DeleteItem, since the node is found through the item's text. A name without a node in the list
// is passed over.
void CHierarchyTree::DetachSubtree(HTREEITEM hItem)
{
    for (HTREEITEM hChild = GetChildItem(hItem); hChild; hChild = GetNextSiblingItem(hChild))
        DetachSubtree(hChild);
    if (GetItemData(hItem) == kNodeItem && m_pModel && m_pModel->m_pNodes)
        if (CHierarchyNode* pNode = m_pModel->m_pNodes->Find(GetItemText(hItem)))
            pNode->RemoveTreeItem(hItem);
}

// Throws away what hangs below the item and fills it again, even if it was filled before. A null
// item stands for the whole tree: the root items are deleted and the model rebuilds them.
void CHierarchyTree::RefreshChildren(HTREEITEM hItem)
{
    if (!m_pModel)
        return;
    if (hItem && GetItemData(hItem) != kNodeItem)
        return; // a member item, or an item that is gone
    // The handles are collected first, because deleting an item while walking its siblings would
    // lose the way to the next one.
    CArray<HTREEITEM, HTREEITEM> children;
    for (HTREEITEM hChild = hItem ? GetChildItem(hItem) : GetRootItem(); hChild; hChild = GetNextSiblingItem(hChild))
        children.Add(hChild);
    for (INT_PTR i = 0; i < children.GetSize(); ++i) {
        DetachSubtree(children[i]);
        DeleteItem(children[i]);
    }
    if (!hItem) {
        m_pModel->Rebuild();
        return;
    }
    CHierarchyNode* pNode = m_pModel->NodeOf(GetItemText(hItem));
    int nInserted = m_pModel->AddChildItems(pNode, hItem);
    nInserted += AddMemberItems(hItem);
    // Marks the item as filled, so that OnItemExpanding does not fill it a second time, and
    // replaces the callback child count with the real one. With 0 the expand button disappears.
    TVITEM item{};
    item.mask = TVIF_HANDLE | TVIF_STATE | TVIF_CHILDREN;
    item.hItem = hItem;
    item.state = TVIS_EXPANDEDONCE;
    item.stateMask = TVIS_EXPANDEDONCE;
    item.cChildren = nInserted;
    SetItem(&item);
}

// A root item has no parent, so for it the null handle makes RefreshChildren rebuild the whole
// tree.
void CHierarchyTree::RefreshParentOf(HTREEITEM hItem)
{
    RefreshChildren(GetParentItem(hItem));
}

// Gives the image index of the name's own picture, adding each icon handle to the image list once.
// Without a picture, or when the list cannot take it, the plain node icon is used and nothing is
// remembered.
int CHierarchyTree::PictureImage(const CString& strName)
{
    HICON hIcon = NamedPictureOf(CAppServices::Get(), strName, m_strBoundName);
    if (!hIcon)
        return kImageNode;
    int nIndex = 0;
    if (m_pictureImages.Lookup(hIcon, nIndex))
        return nIndex;
    HICON hShown = hIcon;
    // LoadIcon gives the same shared handle for the same resource, so comparing handles recognises
    // the general object picture, which has a separate version for the tree.
    if (CWinApp* pApp = AfxGetApp(); pApp && hIcon == pApp->LoadIcon(IDI_HIER_OBJECT_PICTURE))
        if (HICON hTree = pApp->LoadIcon(IDI_HIER_OBJECT_TREE))
            hShown = hTree;
    nIndex = m_imageList.Add(hShown);
    if (nIndex < 0)
        return kImageNode;
    // Stored under the handle that was asked for, not the one shown, because the lookup above uses
    // the former.
    m_pictureImages.SetAt(hIcon, nIndex);
    return nIndex;
}

void CHierarchyTree::OnGetDispInfo(NMHDR* pNMHDR, LRESULT* pResult)
{
    *pResult = 0;
    auto* pInfo = reinterpret_cast<TV_DISPINFO*>(pNMHDR);
    TVITEM& item = pInfo->item;
    if (!m_pModel || !m_pModel->m_pNodes)
        return;
    const BOOL bNode = GetItemData(item.hItem) == kNodeItem;
    const CString text = GetItemText(item.hItem);
    try {
        if (item.mask & TVIF_CHILDREN) {
            item.cChildren = bNode && m_pModel->HasChildren(text) ? 1 : 0;
            // Lets the control keep the answer, so the child question is not repeated at every
            // repaint. A request for the picture alone is answered without this flag and is asked
            // again, which lets the picture follow the node's marks.
            item.mask |= TVIF_DI_SETITEM;
        }
        if (item.mask & (TVIF_IMAGE | TVIF_SELECTEDIMAGE)) {
            int nImage = kImageNode;
            if (bNode) {
                CHierarchyNode* pNode = m_pModel->NodeOf(text);
                // The chosen mark goes before the registered one, and both go before the name's
                // own picture. A node that is chosen and registered therefore shows a chosen icon.
                if (pNode->m_bChosen)
                    nImage = m_pModel->m_pSelected == pNode ? kImageChosenSelected : kImageChosen;
                else if (pNode->m_bRegistered)
                    nImage = kImageRegistered;
                else if (ShowPicturesOf(CAppServices::Get()))
                    nImage = PictureImage(text);
            }
            item.iImage = item.iSelectedImage = nImage;
        }
    } catch (StoreException* e) {
        // The exception ends here because it must not pass through the control that sent the
        // notification. The item is then shown as a plain node without children.
        e->Delete();
        item.cChildren = 0;
        item.iImage = item.iSelectedImage = kImageNode;
    }
}

// Fills an item the first time it is expanded. Collapsing, and expanding an item already marked as
// expanded once, change nothing here.
void CHierarchyTree::OnItemExpanding(NMHDR* pNMHDR, LRESULT* pResult)
{
    *pResult = 0;
    auto* pTree = reinterpret_cast<NM_TREEVIEW*>(pNMHDR);
    HTREEITEM hItem = pTree->itemNew.hItem;
    if (!m_pModel || !hItem || (pTree->action & TVE_EXPAND) == 0 || GetItemState(hItem, TVIS_EXPANDEDONCE))
        return;
    CWaitCursor wait;
    // One read snapshot for every question the filling asks (not one per question).
    StoreAccessScope scope(kAccessReadWrite);
    m_pModel->NodeOf(GetItemText(hItem));
    RefreshChildren(hItem);
    // Reached only when the filling did not throw; after an exception the scope ends without being
    // completed.
    scope.Complete();
    SetItemState(hItem, TVIS_EXPANDEDONCE, TVIS_EXPANDEDONCE);
}

// The clock is reached through a pointer, so another one can be put in its place. ExpandAllBelow
// uses only differences, so the starting point of the clock does not matter.
long long (*CHierarchyTree::s_pfnClockMs)() = &CHierarchyTree::SteadyClockMs;

long long CHierarchyTree::SteadyClockMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The star on the number pad expands everything below the selected item. The base class is not
// called for it, because the control would run its own full expansion.
void CHierarchyTree::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    m_bStarKeyDown = nChar == VK_MULTIPLY;
    if (nChar == VK_MULTIPLY) {
        ExpandAllBelow(GetSelectedItem());
        return;
    }
    CTreeCtrl::OnKeyDown(nChar, nRepCnt, nFlags);
}

// The number pad star arrives as a key and then as a character; the flag set in OnKeyDown keeps
// the second from expanding again. A star typed with Shift on another key comes with the flag off
// and expands here. The character is kept from the control, which would search for an item
// starting with it.
void CHierarchyTree::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    const BOOL bSameKey = m_bStarKeyDown;
    m_bStarKeyDown = FALSE;
    if (nChar == '*') {
        if (!bSameKey)
            ExpandAllBelow(GetSelectedItem());
        return;
    }
    CTreeCtrl::OnChar(nChar, nRepCnt, nFlags);
}

// Opens the item and all nodes below it; each Expand sends the notification that makes
// OnItemExpanding fill the item. Returns FALSE when the window went away or the user stopped it,
// leaving what is already open, and TRUE otherwise, also for a null item.
BOOL CHierarchyTree::ExpandAllBelow(HTREEITEM hItem)
{
    if (!hItem)
        return TRUE;
    CWaitCursor wait;
    // A copy of the handle, because the window can be closed during the loop and the members may
    // not be read after that.
    const HWND hWnd = m_hWnd;
    const CString strName = GetItemText(hItem);
    const long long nStartMs = s_pfnClockMs();
    CSheetServices* pServices = CSheetServices::Get();
    std::unique_ptr<CSheetProgress> pProgress;
    int nOpened = 0;
    // depth first, each item's children in their order: the order the items show in
    std::vector<HTREEITEM> pending{hItem};
    std::vector<HTREEITEM> kids;
    while (!pending.empty()) {
        HTREEITEM h = pending.back();
        pending.pop_back();
        if (GetItemData(h) == kMemberItem)
            continue; // members have nothing below them
        Expand(h, TVE_EXPAND);
        if (!::IsWindow(hWnd))
            return FALSE; // the filling closed the view
        ++nOpened;
        kids.clear();
        for (HTREEITEM c = GetChildItem(h); c; c = GetNextSiblingItem(c))
            kids.push_back(c);
        pending.insert(pending.end(), kids.rbegin(), kids.rend());
        // The progress display starts only once the delay has passed, so a short expansion runs
        // without one.
        if (!pProgress && pServices && s_pfnClockMs() - nStartMs >= kProgressDelayMs)
            pProgress.reset(pServices->StartProgress(CatalogueText(IDS_HIER_EXPAND_PROGRESS, strName), CString()));
        if (pProgress) {
            CString strCount;
            strCount.Format(u"%d", nOpened);
            pProgress->SetTexts(CatalogueText(IDS_HIER_EXPAND_PROGRESS, strName),
                                CatalogueText(IDS_HIER_EXPAND_PROGRESS_2, strCount));
            pProgress->Step();
            if (!pProgress->IsContinuing() || !::IsWindow(hWnd))
                return FALSE; // stopped between two items: every item opened so far is whole
        }
    }
    return TRUE;
}

// Activating the MDI child can move the focus, so the tree takes it afterwards.
void CHierarchyTree::ActivateHostFrame()
{
    CFrameWnd* pFrame = GetParentFrame();
    if (pFrame && pFrame->IsKindOf(RUNTIME_CLASS(CMDIChildWnd)))
        static_cast<CMDIChildWnd*>(pFrame)->MDIActivate();
    SetFocus();
}

// The control handles the click first, then the parent is told, with the Shift flag removed. A
// click beside or below the labels clears the selection before the parent hears of it.
void CHierarchyTree::OnLButtonDown(UINT nFlags, CPoint point)
{
    ActivateHostFrame();
    CTreeCtrl::OnLButtonDown(nFlags, point);
    UINT nHit = 0;
    HTREEITEM hItem = HitTest(point, &nHit);
    const BOOL bBeside = hItem && (nHit & (TVHT_ONITEMRIGHT | TVHT_BELOW));
    if (bBeside)
        SelectItem(nullptr);
    if (m_pNotifyWnd && m_pNotifyWnd->GetSafeHwnd())
        m_pNotifyWnd->SendMessage(WM_LBUTTONDOWN, nFlags & ~MK_SHIFT, MAKELPARAM(point.x, point.y));
    // The item is selected again because the parent's handling of the message may have changed the
    // selection.
    if (hItem && !bBeside)
        SelectItem(hItem);
}

// The base class is not called, so a double click does not expand or collapse the item. The
// selection is cleared first and only a node is selected again; on a member or an empty place the
// parent gets the message with nothing selected.
void CHierarchyTree::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    ActivateHostFrame();
    SelectItem(nullptr);
    UINT nHit = 0;
    HTREEITEM hItem = HitTest(point, &nHit);
    if (hItem && (nHit & TVHT_ONITEM) && GetItemData(hItem) == kNodeItem)
        SelectItem(hItem);
    if (m_pNotifyWnd && m_pNotifyWnd->GetSafeHwnd())
        m_pNotifyWnd->SendMessage(WM_LBUTTONDBLCLK, nFlags, MAKELPARAM(point.x, point.y));
}

void CHierarchyTree::OnRButtonDown(UINT nFlags, CPoint point)
{
    ActivateHostFrame();
    SelectItem(nullptr);
    UINT nHit = 0;
    HTREEITEM hItem = HitTest(point, &nHit);
    if (hItem && (nHit & TVHT_ONITEM)) {
        SelectItem(hItem);
        int nImage = 0, nSelected = 0;
        GetItemImage(hItem, nImage, nSelected);
        // The range runs from the first confirmed picture to the last open one, 2 being the
        // highest addition AddMemberItems makes. Members in it get the menu and the parent is not
        // told of the click.
        if (GetItemData(hItem) == kMemberItem && nImage >= kBasePairConfirmed && nImage <= kBasePairOpen + 2) {
            CMenu menu;
            if (menu.LoadMenu(IDR_HIER_MEMBER_MENU)) {
                if (CMenu* pPopup = menu.GetSubMenu(0)) {
                    CPoint screen = point;
                    ClientToScreen(&screen);
                    // The menu sends its command to this window. The jump command works on the
                    // selected item, which is why the item was selected before.
                    pPopup->TrackPopupMenu(TPM_RIGHTBUTTON, screen.x, screen.y, this);
                }
            }
            return;
        }
    }
    if (m_pNotifyWnd && m_pNotifyWnd->GetSafeHwnd())
        m_pNotifyWnd->SendMessage(WM_RBUTTONDOWN, nFlags, MAKELPARAM(point.x, point.y));
}

// Selects the node at the other end of the selected member's link. The item stores only that it is
// a member, so the member's name is found by composing each member's text again until one equals
// the item's; the first match is taken.
void CHierarchyTree::OnJumpToOtherEnd()
{
    HTREEITEM hItem = GetSelectedItem();
    if (!m_pModel || !hItem || GetItemData(hItem) != kMemberItem)
        return;
    const CString strNode = GetItemText(GetParentItem(hItem));
    CHierarchyNode* pNode = m_pModel->NodeOf(strNode);
    pNode->LoadMembers();
    const CString text = GetItemText(hItem);
    CString member;
    BOOL bFound = FALSE;
    POSITION posLabel = pNode->m_memberLabels.GetHeadPosition();
    for (POSITION pos = pNode->m_memberNames.GetHeadPosition(); pos && posLabel;) {
        const CString name = pNode->m_memberNames.GetNext(pos);
        if (MemberItemText(pNode->m_memberLabels.GetNext(posLabel), name) == text) {
            member = name;
            bFound = TRUE;
            break;
        }
    }
    if (!bFound)
        return;
    CString other;
    BOOL bHolds = FALSE;
    {
        StoreDictionary dict(m_strBoundName);
        CString e, t = strNode, m = member, f, g;
        // The searches run in the same order as in ClassifyMember: two-way from the node, two-way
        // to it, then one-way. The part left empty in the question comes back as the name of the
        // other end.
        if (dict.FindDiagramByPartsE(e, t, m, f, g)) {
            other = f;
            bHolds = TRUE;
        } else {
            CString e2, f2, g2, t2 = strNode, m2 = member;
            if (dict.FindDiagramByPartsE(e2, f2, g2, t2, m2)) {
                other = f2;
                bHolds = TRUE;
            } else {
                CString m3 = member, t3 = strNode, f3;
                if (dict.FindDiagramByPartsC(m3, t3, f3)) {
                    other = f3;
                    bHolds = TRUE;
                }
            }
        }
        dict.Finish();
    }
    // A link found without a name at its other end leads nowhere, so the selection stays as it is.
    if (bHolds && !other.IsEmpty())
        m_pModel->SelectInItemTree(m_pModel->NodeOf(other));
}
