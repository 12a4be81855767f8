// The hierarchy diagram: the content model of kind 1.
#include <diagrams/hierarchy/HierarchyDiagram.h>

#include <diagrams/hierarchy/HierarchyTree.h>

#include <diagrams/DiagramServices.h>
#include <engine/conn/StoreConnection.h>
#include <engine/dict/StoreDictionary.h>
#include <platform/res/Resources.h>
#include <res/IdsHierarchy.h>

#include <set>
#include <vector>
#include <res/Text.h>

// Shows an item's nodes in a tree control laid over the view and keeps that tree in step with two
// lists, the nodes and the links between them. One node may own several tree items, so an
// operation changes the lists first and then refills the affected branches from them. Rebuild
// loads the nodes, inserts the top-level items, loads the links and ends with Relayout, which
// brings back the stored tree state. Lookups by name go through FindNodeByName, which creates a
// node that is not listed yet, so the model can grow while branches are opened.
IMPLEMENT_DYNAMIC(CHierarchyDiagram, CDiagramContent)

namespace {

int QueryNodeStateOf(CDiagramServices* pApp, const CString& strContent, const CString& strNode)
{
    return pApp ? pApp->QueryNodeState(strContent, strNode) : 0;
}

CDiagramContent* ContentOfStoreDoc(CDiagramServices* pApp, const CString& strName)
{
    return pApp ? pApp->FindStoreContent(strName) : nullptr;
}

CDocument* DocOf(CView* pView)
{
    return pView ? pView->GetDocument() : nullptr;
}

CHierarchyNode* AsNode(CDiagramShape* pShape)
{
    return pShape && pShape->IsKindOf(RUNTIME_CLASS(CHierarchyNode)) ? static_cast<CHierarchyNode*>(pShape) : nullptr;
}

// The items of a node, copied (refilling the tree changes the node's own array).
std::vector<HTREEITEM> ItemsOf(const CHierarchyNode* pNode)
{
    std::vector<HTREEITEM> items;
    for (INT_PTR i = 0; i < pNode->m_treeItems.GetSize(); ++i)
        items.push_back(pNode->m_treeItems[i]);
    return items;
}

} // namespace

CHierarchyDiagram::CHierarchyDiagram(CString strName, CView* pView)
    : CDiagramContent(std::move(strName)), m_pView(pView)
{
    m_nKind = kKind;
    // This size stands in while the view has no window; otherwise the client area replaces it.
    CRect rect(0, 0, 400, 600);
    if (m_pView && m_pView->GetSafeHwnd())
        m_pView->GetClientRect(&rect);
    m_sizeClient = m_sizeTree = rect.Size();
    // The tree must exist before Rebuild runs, because Rebuild empties it and inserts items into
    // it.
    m_pTree = new CHierarchyTree(m_strName, this);
    m_pTree->Create(rect, m_pView, kTreeId);
    m_bTakeOverNodes = !GetTakeOverName().IsEmpty();
    try {
        Rebuild();
    } catch (...) {
        // The constructor does not finish: nothing of the model may stay behind.
        m_pTree->m_pModel = nullptr;
        // The destructor does not run for an object whose constructor throws, so its steps are
        // repeated here in the same order: the tree is cut off from the model and destroyed, then
        // the links go, then the nodes.
        m_pTree->DestroyWindow();
        delete m_pTree;
        delete m_pLinks;
        delete m_pNodes;
        throw;
    }
}

CHierarchyDiagram::~CHierarchyDiagram()
{
    // The tree goes first: its callbacks must never reach the lists being deleted.
    if (m_pTree) {
        m_pTree->m_pModel = nullptr;
        m_pTree->DestroyWindow();
        delete m_pTree;
        m_pTree = nullptr;
    }
    delete m_pLinks;
    m_pLinks = nullptr;
    delete m_pNodes;
    m_pNodes = nullptr;
}

CString CHierarchyDiagram::GetTakeOverName() const
{
    CDocument* pDoc = DocOf(m_pView);
    CDiagramServices* pApp = CDiagramServices::Get();
    return pDoc && pApp ? pApp->GetSecondName(pDoc) : CString();
}

void CHierarchyDiagram::ClearTakeOverName()
{
    CDiagramServices* pApp = CDiagramServices::Get();
    if (CDocument* pDoc = DocOf(m_pView); pDoc && pApp)
        pApp->ClearSecondName(pDoc);
}

// More than a lookup: a name without a node gets one through FindNodeByName, which is why callers
// use the result without a null test. The cast holds because FindNodeByName returns nothing but
// hierarchy nodes here.
CHierarchyNode* CHierarchyDiagram::NodeOf(const CString& strName)
{
    return static_cast<CHierarchyNode*>(FindNodeByName(strName));
}

void CHierarchyDiagram::InsertTopLevelItem(CHierarchyNode* pNode)
{
    HTREEITEM hItem = m_pTree->InsertNodeItem(pNode->m_strName, TVI_LAST, TVI_ROOT);
    if (!hItem)
        return;
    pNode->AddTreeItem(hItem);
    m_pTree->SetItemBold(hItem, pNode->m_bActive);
}

// ---------------------------------------------------------------- building

void CHierarchyDiagram::Rebuild()
{
    // The new nodes first: a store error while they load leaves the model as it was.
    CHierarchyNodeList* pNodes = nullptr;
    // The take-over happens once: the other content copies its top-level nodes into the new list,
    // then the name and the flag are cleared, so that the next Rebuild takes the other branch. If
    // no such content is found, the list stays as it was constructed.
    if (m_bTakeOverNodes) {
        pNodes = new CHierarchyNodeList(m_strName, FALSE);
        if (CDiagramContent* pOther = ContentOfStoreDoc(CDiagramServices::Get(), GetTakeOverName()))
            pOther->AddItemByName(m_strName, pNodes);
        ClearTakeOverName();
        m_bTakeOverNodes = FALSE;
    } else {
        pNodes = new CHierarchyNodeList(m_strName, TRUE);
    }
    pNodes->m_pModel = this;
    // The old shapes go: a selection of one of them would be left dangling.
    m_pSelected = nullptr;
    m_bSelected = FALSE;
    delete m_pLinks;
    m_pLinks = nullptr;
    // The old nodes hold the handles of these items, so the tree is emptied before their list is
    // deleted.
    m_pTree->DeleteAllItems();
    delete m_pNodes;
    m_pNodes = pNodes;
    for (POSITION pos = m_pNodes->m_nodes.GetHeadPosition(); pos;) {
        CHierarchyNode* pNode = m_pNodes->m_nodes.GetNext(pos);
        // A node removed while the store could not be written would come back with a reload. It
        // stays in the list but is flagged, and so gets no tree item.
        if (IsRemovedUnstored(pNode->m_strName))
            pNode->m_bRemoved = TRUE;
        if (!pNode->m_bRemoved)
            InsertTopLevelItem(pNode);
    }
    try {
        // m_pLinks stays null until this constructor returns. HasChildren, ContainsName,
        // ClearSelection and FindNodeByName test for that, since they may be reached while the
        // links load.
        m_pLinks = new CHierarchyLinkList(this, m_pNodes, m_strName);
    } catch (...) {
        // The model keeps both lists, so that every later operation finds them.
        CHierarchyNodeList none(m_strName, FALSE);
        m_pLinks = new CHierarchyLinkList(this, &none, m_strName);
        throw;
    }
    Relayout();
}

// Runs on the content that gives its nodes away: each top-level node is copied for strName into
// the caller's list, appended first and marked as top level after that. The originals stay in
// their own list. A target of another class is ignored.
void CHierarchyDiagram::AddItemByName(CString strName, CObject* pTarget)
{
    if (!pTarget || !pTarget->IsKindOf(RUNTIME_CLASS(CHierarchyNodeList)) || !m_pNodes)
        return;
    auto* pList = static_cast<CHierarchyNodeList*>(pTarget);
    for (POSITION pos = m_pNodes->m_nodes.GetHeadPosition(); pos;) {
        CHierarchyNode* pNode = m_pNodes->m_nodes.GetNext(pos);
        if (!pNode->m_bTopLevel)
            continue;
        auto* pCopy = new CHierarchyNode(*pNode, strName, pList);
        pList->Append(pCopy);
        pList->MarkTopLevel(pCopy);
    }
}

// ---------------------------------------------------------------- the tree

void CHierarchyDiagram::SelectInItemTree(CDiagramShape* pShape)
{
    CHierarchyNode* pNode = AsNode(pShape);
    if (!pNode)
        return;
    // A node without a tree item lies in a branch that has not been filled yet, so the branch
    // above it is opened from the top down first.
    if (!pNode->GetFirstItem()) {
        // The ancestry, topmost first; a name met twice (a cycle in stored data) ends the walk.
        CStringList path;
        std::set<CString> seen{pNode->m_strName};
        StoreDictionary dict(m_strName);
        CString current = pNode->m_strName;
        // Each level follows only the first upper name returned, so a node with several uppers is
        // reached by one path. For C below B below A the walk meets B, then A, and AddHead leaves
        // the path as A, B.
        for (;;) {
            CString lower = current, upper;
            if (!dict.NextLinkedName(lower, upper))
                break;
            dict.Finish();
            if (upper.IsEmpty() || !seen.insert(upper).second)
                break;
            path.AddHead(upper);
            current = upper;
        }
        HTREEITEM hPrevious = nullptr;
        for (POSITION pos = path.GetHeadPosition(); pos;) {
            CHierarchyNode* pStep = NodeOf(path.GetNext(pos));
            // A step that already has an item is only expanded; one without gets an item under the
            // previous step, or at the root if it is the first. A failed insert ends the walk, so
            // pNode may still have no item, which the test after the loop allows for.
            if (!pStep->GetFirstItem()) {
                HTREEITEM hItem = m_pTree->InsertNodeItem(pStep->m_strName, TVI_SORT, hPrevious ? hPrevious : TVI_ROOT);
                if (!hItem)
                    break;
                pStep->AddTreeItem(hItem);
                m_pTree->SetItemBold(hItem, pStep->m_bActive);
            }
            m_pTree->Expand(pStep->GetFirstItem(), TVE_EXPAND);
            hPrevious = pStep->GetFirstItem();
        }
    }
    if (HTREEITEM hItem = pNode->GetFirstItem()) {
        m_pTree->EnsureVisible(hItem);
        m_pTree->SelectItem(hItem);
    }
    m_pTree->SetFocus();
}

void CHierarchyDiagram::SyncItemTree()
{
    if (!m_pView || !m_pView->GetSafeHwnd())
        return;
    CRect rect;
    m_pView->GetClientRect(&rect);
    // An empty client area, as a minimized window has, leaves the tree and m_sizeClient at their
    // last usable size.
    if (rect.IsRectEmpty())
        return;
    m_sizeClient = rect.Size();
    m_pTree->MoveWindow(&rect, TRUE);
}

void CHierarchyDiagram::OnStoreChanged()
{
    // Only repaints, at once; neither the lists nor the tree items are loaded again.
    if (m_pTree && m_pTree->GetSafeHwnd())
        m_pTree->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

// Inserts the lower nodes of pNode under hOnly, or under every item of pNode when hOnly is null.
// The result counts the lower nodes that are not removed, not the items inserted: three lower
// names with one removed give 2, even if pNode has several items.
int CHierarchyDiagram::AddChildItems(CHierarchyNode* pNode, HTREEITEM hOnly)
{
    CStringList lowers;
    m_pLinks->LowerNames(pNode, lowers);
    int nHandled = 0;
    for (POSITION pos = lowers.GetHeadPosition(); pos;) {
        CHierarchyNode* pLower = NodeOf(lowers.GetNext(pos));
        if (pLower->m_bRemoved)
            continue;
        ++nHandled;
        // If a node is linked to itself, AddTreeItem extends the very array being walked; the copy
        // keeps the inner loop from running on over the items it has just added.
        const std::vector<HTREEITEM> items = ItemsOf(pNode);
        for (size_t i = 0; i < items.size(); ++i) {
            if (hOnly && items[i] != hOnly)
                continue;
            HTREEITEM hItem = m_pTree->InsertNodeItem(pLower->m_strName, TVI_SORT, items[i]);
            if (!hItem)
                continue;
            pLower->AddTreeItem(hItem);
            m_pTree->SetItemBold(hItem, pLower->m_bActive);
        }
    }
    return nHandled;
}

BOOL CHierarchyDiagram::HasChildren(CString strName)
{
    if (!m_pNodes || !m_pLinks)
        return FALSE;
    // Members count as children too, so a node with no lower links can still be opened.
    return NodeOf(strName)->HasMembers() || m_pLinks->HasLower(strName);
}

void CHierarchyDiagram::RefreshItemsOf(CHierarchyNode* pNode)
{
    const std::vector<HTREEITEM> items = ItemsOf(pNode);
    for (size_t i = 0; i < items.size(); ++i)
        m_pTree->RefreshChildren(items[i]);
}

// ---------------------------------------------------------------- state and lookup

void CHierarchyDiagram::RegisterShape(CDiagramShape* pShape)
{
    CHierarchyNode* pNode = AsNode(pShape);
    if (!pNode)
        return;
    // The registered node is the one picked node.
    m_pNodes->m_nodes.ClearAllPicks();
    RegisterNodeInStore(pNode);
    pNode->m_bPicked = TRUE;
}

void CHierarchyDiagram::RefreshShapeState(CString strName)
{
    CHierarchyNode* pNode = NodeOf(strName);
    // FindNodeByName calls this method for a node it has just created, and NodeOf above calls
    // FindNodeByName again. That ends only because the node is found in the list by then, so the
    // creation must come before the refresh.
    pNode->m_bActive = QueryNodeStateOf(CDiagramServices::Get(), m_strName, strName) != 0;
    for (INT_PTR i = 0; i < pNode->m_treeItems.GetSize(); ++i)
        m_pTree->SetItemBold(pNode->m_treeItems[i], pNode->m_bActive);
}

BOOL CHierarchyDiagram::ContainsName(CString strName)
{
    // The names are loaded on first need; the local list only serves to trigger that. An empty
    // cache counts as not loaded, so an item without names is queried again at each call.
    if (m_names.IsEmpty()) {
        CStringList ignored;
        CollectNodeNames(&ignored);
    }
    return m_names.Find(strName) != nullptr || (m_pLinks && m_pLinks->ContainsName(strName));
}

CDiagramShape* CHierarchyDiagram::AddNode(CDiagramShape* pNear, CString strName)
{
    CHierarchyNode* pNearNode = AsNode(pNear);
    if (!pNearNode)
        return nullptr;
    if (POSITION posRemoved = m_removedUnstored.Find(strName))
        m_removedUnstored.RemoveAt(posRemoved); // added again: shown again
    CHierarchyNode* pNode = m_pNodes->AddNew(pNearNode, strName, m_pLinks);
    const std::vector<HTREEITEM> items = ItemsOf(pNearNode);
    for (size_t i = 0; i < items.size(); ++i) {
        // The new node belongs under every item of its neighbour, so each one is opened and
        // refilled, not just the first.
        m_pTree->Expand(items[i], TVE_EXPAND);
        m_pTree->RefreshChildren(items[i]);
    }
    // Emptying the cache makes CollectNodeNames read the dictionary again at its next call.
    m_names.RemoveAll(); // the item's names changed
    SelectInItemTree(pNode);
    return pNode;
}

CDiagramShape* CHierarchyDiagram::SelectShape(CDiagramShape* pShape)
{
    CHierarchyNode* pNode = AsNode(pShape);
    // A second selection is refused with null while one is in force; the caller has to clear the
    // first one before.
    if (!pNode || m_bSelected)
        return nullptr;
    // The selected node is the one picked node.
    m_pNodes->m_nodes.ClearAllPicks();
    SelectNode(pNode);
    pNode->m_bPicked = TRUE;
    return pNode;
}

void CHierarchyDiagram::ClearSelection()
{
    if (m_pNodes && m_pLinks) {
        ClearSelectionIn(m_pNodes->m_nodes, m_pLinks->m_links);
        return;
    }
    // while the lists are rebuilt: no selection, and no shape to clear
    m_bSelected = FALSE;
    m_pSelected = nullptr;
}

// Matches by names, not by pointer, so pShape may belong to another content. A node missing here
// is created by NodeOf; a link is looked up by its name and both of its ends.
CDiagramShape* CHierarchyDiagram::FindCounterpart(CDiagramShape* pShape)
{
    if (AsNode(pShape))
        return NodeOf(pShape->m_strName);
    if (pShape && pShape->IsKindOf(RUNTIME_CLASS(CHierarchyLinkB))) {
        auto* pLink = static_cast<CHierarchyLinkB*>(pShape);
        return m_pLinks->FindRelation(pLink->m_strName, pLink->m_strFrom, pLink->m_strTo);
    }
    return nullptr;
}

CDiagramShape* CHierarchyDiagram::FindNodeByName(CString strName)
{
    if (CHierarchyNode* pNode = m_pNodes->Find(strName))
        return pNode;
    // From here on the order matters: the node is listed, then flagged if it was removed without
    // being stored, then linked to its parents, and only then is its state read. While the link
    // list is under construction the parent links are left out.
    CHierarchyNode* pNode = m_pNodes->Create(strName);
    if (IsRemovedUnstored(strName))
        pNode->m_bRemoved = TRUE;
    if (m_pLinks)
        m_pLinks->AddParentLinks(strName, m_pNodes);
    RefreshShapeState(strName);
    return pNode;
}

BOOL CHierarchyDiagram::DeleteLinkInStore(CDiagramShape* pShape)
{
    if (!pShape || !pShape->IsKindOf(RUNTIME_CLASS(CHierarchyLinkB)))
        return FALSE;
    m_pLinks->DeleteRelation(static_cast<CHierarchyLinkB*>(pShape));
    // TRUE says that the shape was a relation link and was passed on; the outcome in the store is
    // not reported.
    return TRUE;
}

CDiagramShape* CHierarchyDiagram::GetSelectedLink()
{
    return m_pLinks ? m_pLinks->m_links.GetCurrentPick() : nullptr;
}

CDiagramShape* CHierarchyDiagram::GetSelectedNode()
{
    return m_pNodes ? m_pNodes->m_nodes.GetCurrentPick() : nullptr;
}

void CHierarchyDiagram::CollectNodeNames(CStringList* pOut)
{
    if (m_names.IsEmpty()) {
        StoreDictionary dict(m_strName);
        CString name;
        // Called repeatedly on one dictionary object, IsDefined hands out one name per call until
        // it returns FALSE, so this loop lists all names.
        while (dict.IsDefined(name))
            m_names.AddTail(name);
    }
    // Appends to whatever pOut already holds; the caller starts with an empty list if it wants
    // these names only.
    pOut->AddTail(&m_names);
}

CDiagramShape* CHierarchyDiagram::HitTest(const POINT&)
{
    // The point is ignored: the tree's selected item decides what is hit. Items whose data is not
    // the node mark give null, and Find is used instead of NodeOf so that a hit test never creates
    // a node.
    HTREEITEM hItem = m_pTree->GetSelectedItem();
    if (!hItem || m_pTree->GetItemData(hItem) != CHierarchyTree::kNodeItem)
        return nullptr;
    return m_pNodes->Find(m_pTree->GetItemText(hItem));
}

void CHierarchyDiagram::RefreshAllShapeStates()
{
    for (POSITION pos = m_pNodes->m_nodes.GetHeadPosition(); pos;) {
        CHierarchyNode* pNode = m_pNodes->m_nodes.GetNext(pos);
        pNode->m_bActive = QueryNodeStateOf(CDiagramServices::Get(), m_strName, pNode->m_strName) != 0;
        for (INT_PTR i = 0; i < pNode->m_treeItems.GetSize(); ++i)
            m_pTree->SetItemBold(pNode->m_treeItems[i], pNode->m_bActive);
    }
}

// ---------------------------------------------------------------- removing

void CHierarchyDiagram::RemoveShape(CDiagramShape* pShape)
{
    CHierarchyNode* pNode = AsNode(pShape);
    if (!pNode)
        return;
    // The parents to refill, noted while every item is alive; a top-level item refills the root.
    std::vector<HTREEITEM> parents;
    BOOL bRoot = FALSE;
    for (INT_PTR i = 0; i < pNode->m_treeItems.GetSize(); ++i) {
        HTREEITEM hParent = m_pTree->GetParentItem(pNode->m_treeItems[i]);
        if (!hParent)
            bRoot = TRUE;
        else
            parents.push_back(hParent);
    }
    // The node and its links are deleted: a selection of any of them goes first.
    auto* pSelectedLink = dynamic_cast<CHierarchyLink*>(m_pSelected);
    if (m_pSelected == pNode || (pSelectedLink && (pSelectedLink->m_strFrom == pNode->m_strName ||
                                                   pSelectedLink->m_strTo == pNode->m_strName))) {
        m_pSelected = nullptr;
        m_bSelected = FALSE;
    }
    // Both calls need pNode alive, so the links go first and the node itself last; pNode must not
    // be used after Remove.
    m_pLinks->RemoveLinksOf(pNode);
    m_pNodes->Remove(pNode);
    m_names.RemoveAll();
    // Refilling the root rebuilds the whole tree, so the noted parents need no refill of their
    // own, and their handles may no longer be valid.
    if (bRoot) {
        m_pTree->RefreshChildren(nullptr);
        return;
    }
    // A refill may have taken another noted parent with it: only live node items are refilled.
    for (size_t i = 0; i < parents.size(); ++i)
        if (m_pTree->GetItemData(parents[i]) == CHierarchyTree::kNodeItem)
            m_pTree->RefreshChildren(parents[i]);
}

void CHierarchyDiagram::NoteRemoved(const CString& strName)
{
    // With a writable store nothing is noted. Otherwise the store still reports the name, and
    // Rebuild and FindNodeByName consult this list to keep it hidden. Each name is entered once,
    // so AddNode has a single entry to take out.
    if (!CanWriteStore() && !m_removedUnstored.Find(strName))
        m_removedUnstored.AddTail(strName);
}

BOOL CHierarchyDiagram::IsRemovedUnstored(const CString& strName) const
{
    return m_removedUnstored.Find(strName) != nullptr;
}

void CHierarchyDiagram::CollectLowerClosure(CHierarchyNode* pNode, CStringList& out)
{
    // The start node counts as met, so a cycle leading back to it never puts it into out. If A has
    // the lowers B and C, and both have D, the work list becomes B, C, D, D and out receives B, C,
    // D.
    std::set<CString> seen{pNode->m_strName};
    CStringList work;
    m_pLinks->LowerNames(pNode, work);
    // The list grows at its end while it is walked; a name already met is not walked again.
    // The next position is taken after the appends, so that names added at the end are walked.
    for (POSITION pos = work.GetHeadPosition(); pos; work.GetNext(pos)) {
        const CString name = work.GetAt(pos);
        if (!seen.insert(name).second)
            continue;
        out.AddTail(name);
        m_pLinks->LowerNames(NodeOf(name), work);
    }
}

CHierarchyNode* CHierarchyDiagram::RemoveLowerNodes(CDiagramShape* pShape)
{
    CHierarchyNode* pNode = AsNode(pShape);
    if (!pNode)
        return nullptr;
    // The saved tree state is read from the live items, so this must come before the first
    // removal.
    if (CanWriteStore())
        SaveLayout();
    CStringList lowers;
    // The names are collected in full before anything is removed, because the walk goes along the
    // links between these nodes.
    CollectLowerClosure(pNode, lowers);
    for (POSITION pos = lowers.GetHeadPosition(); pos;)
        NodeOf(lowers.GetNext(pos))->RemoveFromDiagram();
    return pNode;
}

// Removes everything below the node and keeps the node itself, so refilling its own items is
// enough.
BOOL CHierarchyDiagram::RemoveRelatedNodes1(CDiagramShape* pShape)
{
    CHierarchyNode* pNode = RemoveLowerNodes(pShape);
    if (!pNode)
        return FALSE;
    m_pLinks->Cleanup();
    DropStaleSelection();
    RefreshItemsOf(pNode);
    return TRUE;
}

// Removes the node together with everything below it.
BOOL CHierarchyDiagram::RemoveRelatedNodes2(CDiagramShape* pShape)
{
    CHierarchyNode* pNode = RemoveLowerNodes(pShape);
    if (!pNode)
        return FALSE;
    const std::vector<HTREEITEM> items = ItemsOf(pNode);
    std::vector<HTREEITEM> parents;
    // The parents are asked for now, while the items are still in the tree; the two arrays run in
    // parallel, with null for a top-level item.
    for (size_t i = 0; i < items.size(); ++i)
        parents.push_back(m_pTree->GetParentItem(items[i]));
    pNode->RemoveFromDiagram();
    m_pLinks->Cleanup();
    DropStaleSelection();
    for (size_t i = 0; i < items.size(); ++i) {
        // An item below a parent disappears when that parent is refilled. A top-level item has no
        // parent to refill, so it is detached and deleted directly.
        if (parents[i]) {
            m_pTree->RefreshChildren(parents[i]);
        } else {
            m_pTree->DetachSubtree(items[i]);
            m_pTree->DeleteItem(items[i]);
        }
    }
    return TRUE;
}

// Removes only the node and keeps its lower nodes, which move up. Their names are noted before
// Lift, since the links that lead to them change there.
BOOL CHierarchyDiagram::RemoveRelatedNodes3(CDiagramShape* pShape)
{
    CHierarchyNode* pNode = AsNode(pShape);
    if (!pNode)
        return FALSE;
    if (CanWriteStore())
        SaveLayout();
    CStringList lowers;
    m_pLinks->LowerNames(pNode, lowers);
    const std::vector<HTREEITEM> items = ItemsOf(pNode);
    std::vector<HTREEITEM> parents;
    for (size_t i = 0; i < items.size(); ++i)
        parents.push_back(m_pTree->GetParentItem(items[i]));
    m_pNodes->Lift(pNode, m_pLinks);
    m_pLinks->Cleanup();
    DropStaleSelection();
    for (size_t i = 0; i < items.size(); ++i) {
        if (parents[i]) {
            m_pTree->RefreshChildren(parents[i]);
            continue;
        }
        m_pTree->DetachSubtree(items[i]);
        m_pTree->DeleteItem(items[i]);
        // With a top-level item gone, its lower nodes need a place at the root. Each is refilled,
        // and one that already has a root item keeps it: if A had B and C below it and B also
        // stood at the root, only C gets a new item.
        for (POSITION pos = lowers.GetHeadPosition(); pos;) {
            CHierarchyNode* pLower = NodeOf(lowers.GetNext(pos));
            RefreshItemsOf(pLower);
            BOOL bTopLevel = FALSE;
            for (INT_PTR j = 0; j < pLower->m_treeItems.GetSize(); ++j)
                if (!m_pTree->GetParentItem(pLower->m_treeItems[j]))
                    bTopLevel = TRUE;
            if (bTopLevel || pLower->m_bRemoved)
                continue;
            HTREEITEM hItem = m_pTree->InsertNodeItem(pLower->m_strName, TVI_SORT, TVI_ROOT);
            if (!hItem)
                continue;
            pLower->AddTreeItem(hItem);
            m_pTree->SetItemBold(hItem, pLower->m_bActive);
        }
    }
    return TRUE;
}

void CHierarchyDiagram::AddLink(CString strName, CString strFrom, CString strTo)
{
    m_pLinks->AddRelation(strName, strFrom, strTo);
}

// ---------------------------------------------------------------- marks and picks

void CHierarchyDiagram::ApplyStoreMark(CDiagramShape* pShape)
{
    if (AsNode(pShape))
        ApplyStoreMarkIn(m_pNodes->m_nodes, m_pLinks->m_links, pShape, IDS_HIER_MARK_REFUSED);
}

void CHierarchyDiagram::RemoveStoreMark(CDiagramShape* pShape)
{
    if (AsNode(pShape))
        RemoveStoreMarkIn(m_pNodes->m_nodes, m_pLinks->m_links, pShape);
}

void CHierarchyDiagram::RemoveAllStoreMarks(CString strName)
{
    RemoveAllStoreMarksIn(m_pNodes->m_nodes, m_pLinks->m_links, strName);
}

BOOL CHierarchyDiagram::SelectAndPick(CDiagramShape* pShape, CDC* pDC, CViewFonts* pFonts)
{
    return SelectAndPickIn(m_pNodes->m_nodes, m_pLinks->m_links, pShape, pDC, pFonts);
}

BOOL CHierarchyDiagram::UnpickAll(CDC* pDC, CViewFonts* pFonts)
{
    // HitTest answers from the tree's selected item, so without this step it would still report a
    // node after everything is unpicked.
    m_pTree->SelectItem(nullptr);
    return UnpickAllIn(m_pNodes->m_nodes, m_pLinks->m_links, pDC, pFonts);
}

BOOL CHierarchyDiagram::UnpickAllOfClass(CDiagramShape* pShape, CDC* pDC, CViewFonts* pFonts)
{
    return UnpickAllOfClassIn(m_pNodes->m_nodes, m_pLinks->m_links, pShape, pDC, pFonts);
}

// ---------------------------------------------------------------- drawing and layout

void CHierarchyDiagram::Draw(CDC* pDC, CViewFonts*)
{
    if (!pDC)
        return;
    // The metafile test stands beside IsPrinting because a picture can be recorded outside a print
    // job, and it too needs the drawn tree rather than the window.
    if (!pDC->IsPrinting() && pDC->GetDeviceCaps(TECHNOLOGY) != DT_METAFILE) {
        // Inside the view's paint the tree is only invalidated: it paints itself right after
        // (painting it at once from within a paint would recurse).
        if (m_pTree->GetSafeHwnd())
            m_pTree->Invalidate(TRUE);
        return;
    }
    DrawTreeImage(pDC);
}

void CHierarchyDiagram::DrawTreeImage(CDC* pDC)
{
    // Text and lines through the device context (a printer's, a picture's): the tree window
    // on screen is neither resized nor scrolled.
    if (!m_pTree->GetSafeHwnd())
        return;
    m_pTree->DrawShownItems(pDC);
}

// Reports the client size last set by the constructor or SyncItemTree, not the size of the tree's
// contents, which GetExtent measures.
CSize* CHierarchyDiagram::ComputeExtent(CSize* pOut)
{
    *pOut = m_sizeClient;
    return pOut;
}

CSize* CHierarchyDiagram::GetExtent(CSize* pOut)
{
    // Without a window nothing can be measured; the last measured size is given, or the
    // constructor's size before any measurement.
    if (!m_pTree->GetSafeHwnd()) {
        *pOut = m_sizeTree;
        return pOut;
    }
    // measured from the items, not from the window: the window on screen stays as it is
    m_sizeTree = m_pTree->MeasureExtent();
    *pOut = m_sizeTree;
    return pOut;
}

CPoint CHierarchyDiagram::TreeStateOf(const CHierarchyNode* pNode) const
{
    HTREEITEM hItem = pNode ? pNode->GetFirstItem() : nullptr;
    if (!hItem || !m_pTree->GetSafeHwnd())
        return CPoint(0, 0);
    // The tree state travels as a position: x is 1 for the item at the top of the window, y is 1
    // for an expanded one. An expanded node scrolled to the top gives (1, 1), a collapsed one
    // elsewhere (0, 0). Only the node's first item counts.
    return CPoint(hItem == m_pTree->GetFirstVisibleItem() ? 1 : 0,
                  (m_pTree->GetItemState(hItem, TVIS_EXPANDED) & TVIS_EXPANDED) ? 1 : 0);
}

void CHierarchyDiagram::SaveLayout()
{
    // The framework's save: the links save nothing, every node its tree state (TreeStateOf).
    SaveLayoutOf(m_pNodes->m_nodes, m_pLinks->m_links, g_strKindKeys[kKind]);
}

void CHierarchyDiagram::Relayout()
{
    CStringList top, expand;
    {
        // This dictionary object ends with the block, before the loops below open others through
        // SelectInItemTree and NodeOf.
        StoreDictionary dict(m_strName);
        CString name;
        int x = kNotSet, y = kNotSet;
        while (dict.GetStoredPosition(g_strKindKeys[kKind], name, x, y)) {
            // A stored (1, 0) goes into the top list only, (0, 1) into the expand list only, and
            // (1, 1) into both.
            if (x)
                top.AddTail(name);
            if (y)
                expand.AddTail(name);
        }
    }
    // This opens the ancestors of the recorded top node and selects it. Scrolling to it waits
    // until the end, because the expansions in between shift the rows.
    for (POSITION pos = top.GetHeadPosition(); pos;)
        SelectInItemTree(NodeOf(top.GetNext(pos)));
    if (StoreConnection::g_useAlternateName && expand.IsEmpty()) {
        if (HTREEITEM hRoot = m_pTree->GetRootItem())
            m_pTree->Expand(hRoot, TVE_EXPAND);
    } else {
        for (POSITION pos = expand.GetHeadPosition(); pos;) {
            // A node whose own branch has not been filled yet has no items, so nothing is expanded
            // for it.
            const std::vector<HTREEITEM> items = ItemsOf(NodeOf(expand.GetNext(pos)));
            for (size_t i = 0; i < items.size(); ++i)
                m_pTree->Expand(items[i], TVE_EXPAND);
        }
    }
    // The item recorded at the top comes back at the top.
    if (!top.IsEmpty())
        if (HTREEITEM hTop = NodeOf(top.GetHead())->GetFirstItem())
            m_pTree->Select(hTop, TVGN_FIRSTVISIBLE);
}
