// The hierarchy diagram's nodes, links and their lists.
#include <diagrams/hierarchy/HierarchyDiagram.h>

#include <entrylists/AppServices.h>
#include <engine/core/StoreException.h>
#include <engine/dict/StoreDictionary.h>
#include <platform/res/Resources.h>
#include <res/IdsHierarchy.h>
#include <res/Text.h>

// Keeps the tree diagram's data as two owning lists, nodes and links, filled from the store
// dictionary. A node list makes the top-level nodes, and the link list then asks the dictionary
// for the names below them. Links know their ends by name, not by pointer, so a link can exist
// before its lower node does. Taking something out of the drawing usually just sets m_bRemoved and
// leaves the object listed, so readers have to test that flag. Both lists keep lookup maps that
// are refilled when the indexed count differs from the list's count.
IMPLEMENT_DYNAMIC(CHierarchyNode, CDiagramShape)
IMPLEMENT_DYNAMIC(CHierarchyLink, CDiagramShape)
IMPLEMENT_DYNAMIC(CHierarchyLinkA, CHierarchyLink)
IMPLEMENT_DYNAMIC(CHierarchyLinkB, CHierarchyLink)
IMPLEMENT_DYNAMIC(CHierarchyNodeList, CObject)
IMPLEMENT_DYNAMIC(CHierarchyLinkList, CObject)

// ---------------------------------------------------------------- nodes

CHierarchyNode::CHierarchyNode(CString strOwner, const CString& strName, CHierarchyNodeList* pList)
    : CDiagramShape(std::move(strOwner)), m_pList(pList)
{
    m_strName = strName;
    m_bActive = FALSE;
    m_bPicked = FALSE;
    m_bIsNode = TRUE;
    if (strName.IsEmpty())
        return; // an empty name would enumerate instead of test
    StoreDictionary dict(m_strOwner);
    CString name = strName;
    m_bChosen = dict.IsClassB(name);
    // A fresh copy goes into the second class test, so whatever the first call left in the
    // variable cannot reach it.
    name = strName;
    m_bRegistered = dict.IsClassA(name);
    m_bFlagged = dict.TestDiagramByNameA(strName);
    // A node can start out removed, because the flag comes from the store; whoever makes a node
    // has to test it before showing it.
    m_bRemoved = dict.TestDiagramByName(strName);
}

// Takes the stored flags from the source without asking the dictionary again. Selection starts
// clear, and the source's tree items and loaded members are not taken along.
CHierarchyNode::CHierarchyNode(const CHierarchyNode& source, CString strOwner, CHierarchyNodeList* pList)
    : CDiagramShape(std::move(strOwner)), m_pList(pList)
{
    m_strName = source.m_strName;
    m_bRemoved = source.m_bRemoved;
    m_bChosen = source.m_bChosen;
    m_bRegistered = source.m_bRegistered;
    m_bFlagged = source.m_bFlagged;
    m_bActive = FALSE;
    m_bPicked = FALSE;
    m_bIsNode = TRUE;
}

// Writes the tree state as a point under the kind's layout key: an expanded node that is not the
// top item gives (0, 1). A state of (0, 0) writes nothing and leaves the stored record as it is.
void CHierarchyNode::SaveGeometry()
{
    if (!m_pList || !m_pList->m_pModel)
        return;
    const CPoint state = m_pList->m_pModel->TreeStateOf(this);
    if (state.x || state.y)
        WriteStoredPosition(g_strKindKeys[CHierarchyDiagram::kKind], state);
}

// The node stays in its list, so pointers to it remain valid; CHierarchyNodeList::Remove is the
// variant that frees it.
void CHierarchyNode::RemoveFromDiagram()
{
    m_bRemoved = TRUE;
    if (CDiagramContent::CanWriteStore())
        StoreDictionary(m_strOwner).SetDiagramValue(m_strName);
    else if (m_pList && m_pList->m_pModel)
        m_pList->m_pModel->NoteRemoved(m_strName);
    ForgetTreeItems();
    m_bPicked = FALSE;
}

// Walks from the end because RemoveAt moves later elements down, and a forward walk would skip the
// one after each hit. With items a, h, h, removing h takes index 2, then index 1, and leaves a.
void CHierarchyNode::RemoveTreeItem(HTREEITEM hItem)
{
    for (INT_PTR i = m_treeItems.GetSize() - 1; i >= 0; --i)
        if (m_treeItems[i] == hItem)
            m_treeItems.RemoveAt(i);
}

CString CHierarchyNode::MemberTypeText(const CString& strMember)
{
    CString entryKey;
    StoreDictionaryAccess::OpenEntryDictionary(m_strOwner, m_strName, strMember, entryKey);
    CString text;
    StoreDictionary(m_strOwner).SetScope(entryKey, text);
    return text;
}

// Fills two parallel lists: the label at a position belongs to the name at the same position, so
// both must grow together. The loaded flag is set last; if a query throws midway, the next call
// clears the partial lists and starts again.
void CHierarchyNode::LoadMembers()
{
    if (m_bMembersLoaded)
        return;
    m_memberNames.RemoveAll();
    m_memberLabels.RemoveAll();
    StoreDictionary dict(m_strOwner);
    CString member;
    // The variable starts empty, which asks for an enumeration, and is handed back on each call to
    // get the next member.
    while (dict.FindDiagramByPairC(m_strName, member)) {
        m_memberNames.AddTail(member);
        CString entryKey;
        StoreDictionaryAccess::OpenEntryDictionary(m_strOwner, m_strName, member, entryKey);
        // The scope is set on a dictionary object of its own, because dict is still in the middle
        // of its enumeration.
        StoreDictionary entry(m_strOwner);
        CString label;
        entry.SetScope(entryKey, label);
        if (entry.TestEntryFlagB(m_strName, member))
            label += CatalogueText(IDS_HIER_SUFFIX_FIRST);
        // Each prefix goes in front of what is there, so the last one tested ends up leftmost.
        // With every condition met the label reads prefix 3, prefix 2, prefix 1, type text,
        // suffix.
        if (entry.GetEntryValueA(m_strName, member) != 0)
            label = CatalogueText(IDS_HIER_PREFIX_1) + label;
        if (entry.TestEntryFlagA(m_strName, member))
            label = CatalogueText(IDS_HIER_PREFIX_2) + label;
        if (entry.GetEntryValueB(m_strName, member) != 0)
            label = CatalogueText(IDS_HIER_PREFIX_3) + label;
        m_memberLabels.AddTail(label);
    }
    // Has to follow the first loop, since it skips names that are already listed.
    LoadSecondKindMembers();
    m_bMembersLoaded = TRUE;
}

// Can be run again on a loaded node, as Lift does, and adds only names not yet listed. It leaves
// m_bMembersLoaded alone: on a node not loaded yet, LoadMembers later drops these entries and
// reads them anew.
void CHierarchyNode::LoadSecondKindMembers()
{
    StoreDictionary dict(m_strOwner);
    CString member;
    while (dict.FindDiagramByPairD(m_strName, member)) {
        // Skipping before either list is touched keeps names and labels paired; the member keeps
        // the label it got first.
        if (m_memberNames.Find(member))
            continue;
        m_memberNames.AddTail(member);
        CString label = MemberTypeText(member);
        if (StoreDictionary(m_strOwner).TestEntryFlagB(m_strName, member))
            label += CatalogueText(IDS_HIER_SUFFIX_SECOND);
        m_memberLabels.AddTail(label);
    }
}

// Answers from the lists once they are loaded; before that, one query per member kind is enough
// and no labels are built.
BOOL CHierarchyNode::HasMembers()
{
    if (m_bMembersLoaded)
        return !m_memberNames.IsEmpty();
    StoreDictionary dict(m_strOwner);
    CString member;
    if (dict.FindDiagramByPairC(m_strName, member))
        return TRUE;
    // Emptied again so that the second query enumerates; a name left over from the first would be
    // tested instead.
    member.Empty();
    return dict.FindDiagramByPairD(m_strName, member);
}

// ---------------------------------------------------------------- links

CHierarchyLink::CHierarchyLink(CString strOwner, CHierarchyLinkList* pList, const CString& strFrom,
                               const CString& strTo)
    : CDiagramShape(std::move(strOwner)), m_pList(pList), m_strFrom(strFrom), m_strTo(strTo)
{
    m_bActive = FALSE;
    m_bPicked = FALSE;
    m_bIsNode = FALSE;
}

// The lower name becomes m_strFrom and the upper one m_strTo, the direction on which the by-upper
// map and LowerNames depend. The link's own name is composed from both ends, so the same pair
// gives the same name.
CHierarchyLinkA::CHierarchyLinkA(CString strOwner, CHierarchyLinkList* pList, const CString& strLower,
                                 const CString& strUpper)
    : CHierarchyLink(std::move(strOwner), pList, strLower, strUpper)
{
    m_strName = CatalogueText(IDS_HIER_LINK_PREFIX) + strLower + CatalogueText(IDS_HIER_LINK_SEPARATOR) + strUpper;
    // The kind is asked open (the not-set value): a preset kind would only be tested.
    int kind = kNotSet;
    // The answer counts only when the query succeeds; otherwise the kind is 2.
    m_nKind = StoreDictionary().FillDiagramByPartsF(strLower, strUpper, kind) ? kind : 2;
}

CHierarchyLinkB::CHierarchyLinkB(CString strOwner, CHierarchyLinkList* pList, const CString& strName,
                                 const CString& strFirst, const CString& strSecond, int nKind)
    : CHierarchyLink(std::move(strOwner), pList, strFirst, strSecond), m_nKind(nKind)
{
    m_strName = strName;
    CString name = strName, first = strFirst, second = strSecond;
    // On failure both details are overwritten with the same catalogue text, so nothing half filled
    // remains.
    if (!StoreDictionary(m_strOwner).GetLinkDetails(name, first, m_strDetail1, second, m_strDetail2))
        m_strDetail1 = m_strDetail2 = CatalogueText(IDS_HIER_RELATION_DETAIL);
}

// Direction matters: a relation from X to Y does not match a question for Y to X.
BOOL CHierarchyLinkB::IsLinkBetween(const CString& strName, const CString& strFrom, const CString& strTo) const
{
    return m_strName == strName && m_strFrom == strFrom && m_strTo == strTo;
}

// Marks the link but neither unlists nor frees it. MoveRelations depends on this: it calls Delete
// in the middle of its walk, then still reads the link's names and kind and steps on from its
// position.
void CHierarchyLinkB::Delete()
{
    m_bRemoved = TRUE;
    if (CDiagramContent::CanWriteStore())
        StoreDictionary(m_strOwner).SetDiagramByParts(m_strName, m_strFrom, m_strTo);
    m_bPicked = FALSE;
}

void CHierarchyLinkB::StoreIfPicked()
{
    if (m_bPicked && CDiagramContent::CanWriteStore())
        StoreDictionary(m_strOwner).SetDiagramByPartsA(m_strName, m_strFrom, m_strTo);
}

// ---------------------------------------------------------------- node list

CHierarchyNodeList::CHierarchyNodeList(CString strBoundName, BOOL bLoad) : m_strBoundName(std::move(strBoundName))
{
    // Without loading, the list starts empty and is filled through Create, Append or AddNew.
    if (!bLoad)
        return;
    CStringList names;
    names.AddTail(CatalogueText(IDS_HIER_TOP_LEVEL_NAME));
    {
        // The top-level names in the item's element order: the tree kind's layout records are
        // tree states (top item, expanded), not positions, so they must not reorder the classes;
        // they are asked under the key no kind writes, which holds no positions.
        StoreDictionary dict(m_strBoundName);
        dict.FillDiagramByPairC(g_strKindKeys[0], names);
        dict.Finish();
    }
    // Making a node queries the store and may throw, and C++ does not run the destructor of an
    // object whose constructor throws.
    try {
        for (POSITION pos = names.GetHeadPosition(); pos;)
            MarkTopLevel(Create(names.GetNext(pos)));
    } catch (...) {
        // The nodes made so far go with the list that is not made.
        m_nodes.DeleteAll();
        throw;
    }
}

CHierarchyNodeList::~CHierarchyNodeList()
{
    m_nodes.DeleteAll();
}

// The map is refilled only when m_nIndexed differs from the list's count. For a repeated name the
// first node in list order wins. Removed nodes are found too, so callers check m_bRemoved
// themselves.
CHierarchyNode* CHierarchyNodeList::Find(const CString& strName) const
{
    if (m_nIndexed != m_nodes.GetCount()) {
        m_byName.clear();
        for (POSITION pos = m_nodes.GetHeadPosition(); pos;)
            if (CHierarchyNode* pNode = m_nodes.GetNext(pos))
                m_byName.emplace(pNode->m_strName, pNode);
        m_nIndexed = m_nodes.GetCount();
    }
    const auto it = m_byName.find(strName);
    return it == m_byName.end() ? nullptr : it->second;
}

// Expects the node to be in the list already: with 3 indexed and 4 listed, the entry is added and
// the count becomes 4. If the map was behind before that, nothing is done and the next Find
// refills it.
void CHierarchyNodeList::Index(CHierarchyNode* pNode)
{
    // appended at the end: the first of its name only when no other has it
    if (m_nIndexed == m_nodes.GetCount() - 1) {
        m_byName.emplace(pNode->m_strName, pNode);
        ++m_nIndexed;
    }
}

// Does not look for an existing node of the name; AddNew calls Find first for that reason. The
// list owns the result.
CHierarchyNode* CHierarchyNodeList::Create(const CString& strName)
{
    auto* pNode = new CHierarchyNode(m_strBoundName, strName, this);
    m_nodes.AddTail(pNode);
    Index(pNode);
    return pNode;
}

// Takes ownership of a node made elsewhere. It must no longer be in another list, or both would
// delete it. The back pointer is redirected because the node reaches the model through its list.
void CHierarchyNodeList::Append(CHierarchyNode* pNode)
{
    pNode->m_pList = this;
    m_nodes.AddTail(pNode);
    Index(pNode);
}

// Puts the name below pNear, which must not be null. The store is written first because the
// constructors of the node and the parent link read their flags and kind from the dictionary.
CHierarchyNode* CHierarchyNodeList::AddNew(CHierarchyNode* pNear, const CString& strName, CHierarchyLinkList* pLinks)
{
    if (CDiagramContent::CanWriteStore()) {
        StoreDictionary dict(m_strBoundName);
        dict.SetDiagramValueB(strName);
        dict.SetDiagramByPair(strName, pNear->m_strName);
    }
    CHierarchyNode* pNode = Find(strName);
    if (!pNode)
        pNode = Create(strName);
    pLinks->AddParentLink(strName, pNear->m_strName, this);
    return pNode;
}

// Frees the node, so pointers to it, including those in tree items, must not be used afterwards.
// Links naming it are left alone; RemoveLinksOf needs the node's name and therefore has to run
// before this.
void CHierarchyNodeList::Remove(CHierarchyNode* pNode)
{
    if (CDiagramContent::CanWriteStore())
        StoreDictionary(m_strBoundName).SetDiagramValueC(pNode->m_strName);
    else if (m_pModel)
        m_pModel->NoteRemoved(pNode->m_strName);
    if (POSITION pos = m_nodes.Find(pNode)) {
        m_nodes.RemoveAt(pos);
        // The count alone would not reveal one node removed and another appended: 5 becomes 4,
        // then 5 again, and the map would still hold the deleted pointer.
        m_nIndexed = -1; // another node of the name may come first now
        delete pNode;
    }
}

// Takes a node out from between its neighbours. If C is below B and B below A, lifting B links C
// to A and marks B removed. A node without lower names is simply removed, and one without an upper
// name gets no replacement links.
void CHierarchyNodeList::Lift(CHierarchyNode* pNode, CHierarchyLinkList* pLinks)
{
    const CString strNode = pNode->m_strName;
    StoreDictionary dict(m_strBoundName);
    CString lower, node = strNode;
    if (!dict.NextLinkedName(lower, node)) {
        pNode->RemoveFromDiagram();
        return;
    }
    // The query was left after its first answer, so it is ended before dict starts another.
    dict.Finish();
    CString upper;
    node = strNode;
    if (dict.NextLinkedName(node, upper)) {
        dict.Finish();
        lower.Empty();
        node = strNode;
        while (dict.NextLinkedName(lower, node)) {
            if (CDiagramContent::CanWriteStore())
                StoreDictionary(m_strBoundName).SetDiagramByPair(lower, upper);
            pLinks->AddParentLink(lower, upper, this);
        }
    }
    // MoveRelations asks the dictionary for the node's lower names, so it runs before the node's
    // removal is written.
    pLinks->MoveRelations(this, pNode);
    pNode->RemoveFromDiagram();
    // The names are gathered first so that the enumeration is over when further member queries
    // start. Find makes no nodes: a name without one reads its members when it is first loaded.
    CStringList names;
    CString name;
    while (dict.FindDiagramByPairE(name, strNode))
        names.AddTail(name);
    for (POSITION pos = names.GetHeadPosition(); pos;)
        if (CHierarchyNode* pOther = Find(names.GetNext(pos)))
            pOther->LoadSecondKindMembers();
}

// ---------------------------------------------------------------- link list

CHierarchyLinkList::CHierarchyLinkList(CHierarchyDiagram* pModel, CHierarchyNodeList* pNodes, CString strBoundName)
    : m_strBoundName(std::move(strBoundName)), m_pModel(pModel)
{
    // Covers one level only, the names directly below the given nodes.
    for (POSITION pos = pNodes->m_nodes.GetHeadPosition(); pos;)
        AddParentLinks(pNodes->m_nodes.GetNext(pos)->m_strName, pNodes);
}

CHierarchyLinkList::~CHierarchyLinkList()
{
    m_links.DeleteAll();
}

void CHierarchyLinkList::ReportPickedLinks()
{
    for (POSITION pos = m_links.GetHeadPosition(); pos;)
        m_links.GetNext(pos)->StoreIfPicked();
}

// Each link has its own try block, so one that fails does not cost the remaining ones. An
// exception from the enumeration itself is not caught here and reaches the caller.
void CHierarchyLinkList::AddParentLinks(const CString& strName, CHierarchyNodeList* pNodes)
{
    StoreDictionary dict(m_strBoundName);
    CString lower, upper = strName;
    while (dict.NextLinkedName(lower, upper)) {
        try {
            AddParentLink(lower, strName, pNodes);
        } catch (CException* e) {
            // a store failure or a missing end node: the link is left out
            e->Delete();
        }
    }
}

CHierarchyLinkA* CHierarchyLinkList::AddParentLink(const CString& strFirst, const CString& strSecond,
                                                   CHierarchyNodeList*)
{
    // One live parent link per pair: a second one would show the lower name twice.
    const auto& byUpper = ParentLinksByUpper();
    for (auto [it, end] = byUpper.equal_range(strSecond); it != end; ++it)
        if (!it->second->m_bRemoved && it->second->m_strFrom == strFirst)
            return it->second;
    auto* pLink = new CHierarchyLinkA(m_strBoundName, this, strFirst, strSecond);
    m_links.AddTail(pLink);
    // The lookup above has just brought the map up to date, so adding one entry and counting it
    // keeps it current without a refill.
    m_byUpper.emplace(strSecond, pLink);
    ++m_nIndexed;
    return pLink;
}

// Only parent links enter the map, but m_nIndexed counts every link: 3 relations and 2 parent
// links give a count of 5 and 2 entries. Removed links stay in it, so readers skip them. A refill
// invalidates iterators, so a walk over the result must not append links and look up again.
const std::multimap<CString, CHierarchyLinkA*>& CHierarchyLinkList::ParentLinksByUpper() const
{
    if (m_nIndexed != m_links.GetCount()) {
        m_byUpper.clear();
        for (POSITION pos = m_links.GetHeadPosition(); pos;) {
            CHierarchyLink* pLink = m_links.GetNext(pos);
            if (pLink && pLink->IsKindOf(RUNTIME_CLASS(CHierarchyLinkA)))
                m_byUpper.emplace(pLink->m_strTo, static_cast<CHierarchyLinkA*>(pLink));
        }
        m_nIndexed = m_links.GetCount();
    }
    return m_byUpper;
}

// One defined end is enough; NULL comes back only when neither is, so callers have to check the
// result. The store is written before the link is made because its constructor reads the details
// from there.
CHierarchyLinkB* CHierarchyLinkList::AddRelation(const CString& strName, const CString& strFirst,
                                                 const CString& strSecond)
{
    StoreDictionary dict(m_strBoundName);
    if (!dict.IsDefined(strFirst) && !dict.IsDefined(strSecond))
        return nullptr;
    if (CDiagramContent::CanWriteStore())
        dict.ReadLink(strName, strFirst, strSecond);
    const int nKind = dict.TestDiagramByPair(strName, strFirst) ? 0 : 1;
    auto* pLink = new CHierarchyLinkB(m_strBoundName, this, strName, strFirst, strSecond, nKind);
    m_links.AddTail(pLink);
    return pLink;
}

// Appends to the list without clearing it, in link order. Only the link's removed flag is tested,
// not that of the lower node.
void CHierarchyLinkList::LowerNames(CHierarchyNode* pNode, CStringList& out) const
{
    const auto& byUpper = ParentLinksByUpper();
    for (auto [it, end] = byUpper.equal_range(pNode->m_strName); it != end; ++it)
        if (!it->second->m_bRemoved)
            out.AddTail(it->second->m_strFrom);
}

// A name whose parent links are all marked removed counts as having nothing below it.
BOOL CHierarchyLinkList::HasLower(const CString& strName) const
{
    const auto& byUpper = ParentLinksByUpper();
    for (auto [it, end] = byUpper.equal_range(strName); it != end; ++it)
        if (!it->second->m_bRemoved)
            return TRUE;
    return FALSE;
}

CHierarchyLinkB* CHierarchyLinkList::FindRelation(const CString& strName, const CString& strFirst,
                                                  const CString& strSecond) const
{
    // Only relation links answer to a name and two end names.
    return static_cast<CHierarchyLinkB*>(m_links.FindLink(strName, strFirst, strSecond));
}

// Frees links of both kinds that have the node at either end. The position is saved before GetNext
// moves on, so the current element can be taken out without losing the walk.
void CHierarchyLinkList::RemoveLinksOf(CHierarchyNode* pNode)
{
    for (POSITION pos = m_links.GetHeadPosition(); pos;) {
        POSITION at = pos;
        CHierarchyLink* pLink = m_links.GetNext(pos);
        if (pLink->m_strFrom == pNode->m_strName || pLink->m_strTo == pNode->m_strName) {
            m_links.RemoveAt(at);
            // The map holds plain pointers to links, and a later append could restore the old
            // count; -1 forces a refill.
            m_nIndexed = -1;
            delete pLink;
        }
    }
}

void CHierarchyLinkList::Cleanup()
{
    // Looking a name up may make its node and append its parent links: the walk sees them too.
    // The next position is taken after the lookups, so that links appended at the end are seen.
    for (POSITION pos = m_links.GetHeadPosition(); pos; m_links.GetNext(pos)) {
        CHierarchyLink* pLink = m_links.GetAt(pos);
        // Removed links are passed over before the lookups, so no nodes are made just for their
        // ends.
        if (pLink->m_bRemoved)
            continue;
        if (m_pModel->NodeOf(pLink->m_strFrom)->m_bRemoved || m_pModel->NodeOf(pLink->m_strTo)->m_bRemoved)
            pLink->Delete();
    }
}

// Passes the node's relations on to its lower names. If B has C and D below it, a relation from B
// to X yields C to X and D to X, and one from X to B yields X to C and X to D.
void CHierarchyLinkList::MoveRelations(CHierarchyNodeList*, CHierarchyNode* pNode)
{
    const CString& strNode = pNode->m_strName;
    // Links appended during the walk are visited too.
    for (POSITION pos = m_links.GetHeadPosition(); pos; m_links.GetNext(pos)) {
        CHierarchyLink* pLink = m_links.GetAt(pos);
        if (pLink->m_bRemoved)
            continue;
        if (pLink->m_strFrom == strNode)
            pLink->Delete();
        if (!pLink->IsKindOf(RUNTIME_CLASS(CHierarchyLinkB)) ||
            (pLink->m_strFrom != strNode && pLink->m_strTo != strNode))
            continue;
        auto* pRelation = static_cast<CHierarchyLinkB*>(pLink);
        const BOOL bFirstEnd = pRelation->m_strFrom == strNode;
        const CString name = pRelation->m_strName, first = pRelation->m_strFrom, second = pRelation->m_strTo;
        StoreDictionary dict(m_strBoundName);
        CString lower, node = strNode;
        while (dict.NextLinkedName(lower, node)) {
            const CString newFirst = bFirstEnd ? lower : first;
            const CString newSecond = bFirstEnd ? second : lower;
            if (CDiagramContent::CanWriteStore())
                StoreDictionary(m_strBoundName).ReadLink(name, newFirst, newSecond);
            // The copy takes over the old relation's kind instead of asking the dictionary as
            // AddRelation does.
            m_links.AddTail(new CHierarchyLinkB(m_strBoundName, this, name, newFirst, newSecond, pRelation->m_nKind));
        }
    }
}
