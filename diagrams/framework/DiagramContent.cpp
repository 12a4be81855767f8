// The diagram framework's bases: shapes and their collections, the content model's shared
// protocol (picks, selection, store marks, layout records) and the framework's exception.
#include <diagrams/framework/DiagramContent.h>

#include <entrylists/AppServices.h>
#include <engine/dict/StoreDictionary.h>
#include <res/IdsDiagram.h>
#include <res/Text.h>

#include <algorithm>

// Implements what the diagram kinds share: single shapes, the list that holds them with an index
// by name, and the content model's protocol over a node list and a link list. A click or select
// gesture hit-tests the lists, picks the shape and may make it the one selected shape; the marks
// related to it are then read from the item's dictionary and raised on nodes and links. The
// picked, removed and marked flags live in the shapes, so the lists work out their answers from
// them. Drawn state changes even when CanWriteStore refuses, and the mark, node and member-choice
// writes ask it first. The layout save ends with one commit, and the scaling helpers at the end
// serve the views.
const CString g_strKindKeys[6] = {
    CString(),           CString(_T("kind1")), CString(_T("kind2")), CString(_T("kind3")), CString(_T("kind4")),
    CString(_T("kind5"))};

// Codes 0, -1 and 6 all become 5, so the result is always a valid index into g_strKindKeys and
// never its empty entry 0.
int NormalizeDiagramKind(int nKind)
{
    return nKind >= 1 && nKind <= 4 ? nKind : 5;
}

// ---------------------------------------------------------------------------------------------
IMPLEMENT_DYNAMIC(CDiagramException, CException)

CDiagramException::CDiagramException(CString strMessage) : CException(TRUE), m_strMessage(std::move(strMessage)) {}

CDiagramException::~CDiagramException() = default;

BOOL CDiagramException::GetErrorMessage(LPTSTR buf, UINT max, PUINT pnHelpContext) const
{
    // The help context is answered before the buffer is checked, so a caller gets 0 there even
    // when the call returns FALSE.
    if (pnHelpContext)
        *pnHelpContext = 0;
    if (!buf || max == 0)
        return FALSE;
    // lstrcpyn cuts the text to max - 1 characters and ends it with a null. An empty message still
    // leaves a terminated, empty buffer although the answer is FALSE.
    lstrcpyn(buf, m_strMessage, static_cast<int>(max));
    return !m_strMessage.IsEmpty();
}

// ---------------------------------------------------------------------------------------------
IMPLEMENT_DYNAMIC(CDiagramShape, CObject)

CDiagramShape::CDiagramShape(CString strOwner)
    : m_bRemoved(FALSE), m_bSelected(FALSE), m_bChosen(FALSE), m_nMarks(0), m_bRegistered(FALSE), m_bFlagged(FALSE),
      m_bActive(FALSE), m_strOwner(std::move(strOwner)), m_bPicked(FALSE), m_bIsNode(FALSE)
{}

CDiagramShape::~CDiagramShape() = default;

void CDiagramShape::ClearPick()
{
    m_bPicked = FALSE;
}

void CDiagramShape::Unpick(CDC*, CViewFonts*)
{
    m_bPicked = FALSE;
}

// Presets strOther with this shape's name, so the query concerns one pair of elements. When
// nothing is found m_nMarks keeps its old value; a fresh answer needs ClearMarks first.
void CDiagramShape::QueryStoreMark(CString strSelected)
{
    StoreDictionary dict(m_strOwner);
    CString strOther = m_strName;
    CStringList list;
    list.AddTail(CDiagramContent::RelationName(CDiagramContent::RelQueryMark));
    // An empty name is not asked, because an empty second name is what RaiseLinkMarks and
    // RemoveAllStoreMarksIn start their walk over all related elements with.
    if (!strOther.IsEmpty() && dict.FindLink(strSelected, strOther, list))
        m_nMarks = 1;
}

void CDiagramShape::Select()
{
    // Both flags are set before the write check, so on a store that may not be changed the element
    // still shows as chosen and selected.
    m_bChosen = TRUE;
    m_bSelected = TRUE;
    if (!CDiagramContent::CanWriteStore())
        return;
    StoreDictionary dict(m_strOwner);
    dict.SetMemberFilter(m_strName);
}

CPoint* CDiagramShape::GetPosition(CPoint* pOut)
{
    *pOut = CPoint(0, 0);
    return pOut;
}

CSize* CDiagramShape::GetSize(CSize* pOut)
{
    *pOut = CSize(0, 0);
    return pOut;
}

void CDiagramShape::MoveTo(POINT) {}

BOOL CDiagramShape::ContainsPoint(const POINT& pt)
{
    if (!m_bIsNode)
        return FALSE;
    CPoint pos;
    CSize size;
    GetPosition(&pos);
    GetSize(&size);
    // The right and bottom edges are outside: a node at (10, 20) of size 100 by 50 is hit for x 10
    // to 109 and y 20 to 69. A node of size 0 is never hit.
    return pt.x >= pos.x && pt.x < pos.x + size.cx && pt.y >= pos.y && pt.y < pos.y + size.cy;
}

CDiagramShape* CDiagramShape::GetFromNode() const
{
    return nullptr;
}

CDiagramShape* CDiagramShape::GetToNode() const
{
    return nullptr;
}

// Leaves *pOut untouched when it answers FALSE, so a caller can preset its own default. Only x is
// compared with the not-set value; y alone never makes a position count as missing.
BOOL CDiagramShape::ReadStoredPosition(const CString& strKey, CPoint* pOut) const
{
    StoreDictionary dict(m_strOwner);
    CString strName = m_strName;
    int x = kNotSet, y = kNotSet;
    if (!dict.GetStoredPosition(strKey, strName, x, y) || x == kNotSet)
        return FALSE;
    *pOut = CPoint(x, y);
    return TRUE;
}

void CDiagramShape::WriteStoredPosition(const CString& strKey, const POINT& pt) const
{
    if (pt.x == kNotSet)
        return;
    StoreDictionary dict(m_strOwner);
    int x = pt.x, y = pt.y;
    dict.SetStoredPosition(strKey, m_strName, x, y);
}

BOOL CDiagramShape::IsLinkBetween(const CString& strName, const CString& strFrom, const CString& strTo) const
{
    if (m_bIsNode || m_strName != strName)
        return FALSE;
    // The base end nodes are NULL, so a link class that overrides neither these getters nor this
    // method is never found by FindLink.
    const CDiagramShape* pFrom = GetFromNode();
    const CDiagramShape* pTo = GetToNode();
    return pFrom && pTo && pFrom->m_strName == strFrom && pTo->m_strName == strTo;
}

// ---------------------------------------------------------------------------------------------
void CDiagramShapeList::DeleteAll()
{
    // GetNext moves pos on before the shape is deleted. RemoveAll then drops the dead pointers
    // from list and index without reading through them; calling RemoveAt per shape instead would
    // read the name of a deleted shape.
    POSITION pos = GetHeadPosition();
    while (pos)
        delete GetNext(pos);
    RemoveAll();
}

int CDiagramShapeList::GetPickCount() const
{
    int nPicked = 0;
    POSITION pos = GetHeadPosition();
    while (pos) {
        const CDiagramShape* p = GetNext(pos);
        if (p && p->m_bPicked && !p->m_bRemoved)
            ++nPicked;
    }
    return nPicked;
}

CDiagramShape* CDiagramShapeList::GetCurrentPick() const
{
    CDiagramShape* pOnly = nullptr;
    POSITION pos = GetHeadPosition();
    while (pos) {
        CDiagramShape* p = GetNext(pos);
        if (!p || !p->m_bPicked || p->m_bRemoved)
            continue;
        // A second pick settles the answer, so the walk stops: with two or more picked shapes
        // there is no current pick.
        if (pOnly)
            return nullptr;
        pOnly = p;
    }
    return pOnly;
}

// A shape added at the tail also comes last among the shapes of its name, so the index can be
// extended in place. The list operations of the base class are not virtual: a change made through
// a CObList reference would bypass the index.
POSITION CDiagramShapeList::AddTail(CDiagramShape* pShape)
{
    IndexAppend(pShape);
    return Base::AddTail(pShape);
}

POSITION CDiagramShapeList::AddHead(CDiagramShape* pShape)
{
    // The new shape may now come first among those of its name, which appending to the index would
    // get wrong. Marking it stale leaves one rebuild to the next lookup, however many insertions
    // come before it.
    m_bIndexStale = true;
    return Base::AddHead(pShape);
}

POSITION CDiagramShapeList::InsertBefore(POSITION pos, CDiagramShape* pShape)
{
    m_bIndexStale = true;
    return Base::InsertBefore(pos, pShape);
}

POSITION CDiagramShapeList::InsertAfter(POSITION pos, CDiagramShape* pShape)
{
    m_bIndexStale = true;
    return Base::InsertAfter(pos, pShape);
}

void CDiagramShapeList::SetAt(POSITION pos, CDiagramShape* pShape)
{
    m_bIndexStale = true;
    Base::SetAt(pos, pShape);
}

CDiagramShape* CDiagramShapeList::RemoveHead()
{
    CDiagramShape* p = Base::RemoveHead();
    // IndexForget reads the shape's name, so the shape must still be alive here; the caller may
    // delete it only after this returns.
    IndexForget(p);
    return p;
}

CDiagramShape* CDiagramShapeList::RemoveTail()
{
    CDiagramShape* p = Base::RemoveTail();
    IndexForget(p);
    return p;
}

void CDiagramShapeList::RemoveAt(POSITION pos)
{
    // The shape is fetched first because pos is no longer valid once the list has removed it.
    CDiagramShape* p = GetAt(pos);
    Base::RemoveAt(pos);
    IndexForget(p);
}

void CDiagramShapeList::RemoveAll()
{
    Base::RemoveAll();
    m_byName.clear();
    // An empty index matches an empty list, so it counts as current even if it was stale before.
    m_bIndexStale = false;
}

void CDiagramShapeList::IndexAppend(CDiagramShape* pShape)
{
    // A stale index is left alone, since the rebuild will read this shape from the list. NULL
    // entries are never indexed.
    if (pShape && !m_bIndexStale)
        m_byName[pShape->m_strName].push_back(pShape);
}

void CDiagramShapeList::IndexForget(CDiagramShape* pShape)
{
    if (!pShape || m_bIndexStale)
        return;
    // Looks under the shape's present name. Had the name changed while the shape was in the list,
    // its entry would stay under the old name and outlive the shape.
    auto it = m_byName.find(pShape->m_strName);
    if (it == m_byName.end())
        return;
    // A shape in the list twice has two entries; dropping either keeps every answer.
    std::vector<CDiagramShape*>& shapes = it->second;
    for (auto p = shapes.begin(); p != shapes.end(); ++p)
        if (*p == pShape) {
            shapes.erase(p);
            break;
        }
    // A name without shapes loses its entry, so a list that ShapesNamed returns is never empty and
    // FindByName can take its front.
    if (shapes.empty())
        m_byName.erase(it);
}

// Rebuilds a stale index from head to tail: with A1, B, A2 in the list and A3 then added at the
// head, the shapes named A become A3, A1, A2. The returned pointer belongs to the index and must
// not be kept across a change of the list.
const std::vector<CDiagramShape*>* CDiagramShapeList::ShapesNamed(const CString& strName) const
{
    if (m_bIndexStale) {
        m_byName.clear();
        for (POSITION pos = GetHeadPosition(); pos;)
            if (CDiagramShape* p = GetNext(pos))
                m_byName[p->m_strName].push_back(p);
        m_bIndexStale = false;
    }
    auto it = m_byName.find(strName);
    return it == m_byName.end() ? nullptr : &it->second;
}

CDiagramShape* CDiagramShapeList::FindByName(const CString& strName) const
{
    const std::vector<CDiagramShape*>* pShapes = ShapesNamed(strName);
    return pShapes ? pShapes->front() : nullptr;
}

CDiagramShape* CDiagramShapeList::FindLink(const CString& strName, const CString& strFrom, const CString& strTo) const
{
    // Every link's IsLinkBetween answers FALSE for another name, so only the shapes of this name are asked.
    if (const std::vector<CDiagramShape*>* pShapes = ShapesNamed(strName))
        for (CDiagramShape* p : *pShapes)
            if (p->IsLinkBetween(strName, strFrom, strTo))
                return p;
    return nullptr;
}

// A removed shape still counts, because it stays in the list and in the index.
BOOL CDiagramShapeList::ContainsName(const CString& strName) const
{
    return FindByName(strName) != nullptr;
}

CDiagramShape* CDiagramShapeList::HitTestFirst(const POINT& pt) const
{
    POSITION pos = GetHeadPosition();
    while (pos) {
        CDiagramShape* p = GetNext(pos);
        if (p && !p->m_bRemoved && p->ContainsPoint(pt))
            return p;
    }
    return nullptr;
}

CDiagramShape* CDiagramShapeList::HitTestLast(const POINT& pt) const
{
    POSITION pos = GetTailPosition();
    while (pos) {
        CDiagramShape* p = GetPrev(pos);
        if (p && !p->m_bRemoved && p->ContainsPoint(pt))
            return p;
    }
    return nullptr;
}

void CDiagramShapeList::UnpickAll(CDC* pDC, CViewFonts* pFonts)
{
    POSITION pos = GetHeadPosition();
    while (pos) {
        CDiagramShape* p = GetNext(pos);
        // Removed shapes are not skipped, so a pick flag left on one is cleared as well.
        if (p && p->m_bPicked)
            p->Unpick(pDC, pFonts);
    }
}

void CDiagramShapeList::ClearAllPicks()
{
    POSITION pos = GetHeadPosition();
    while (pos) {
        CDiagramShape* p = GetNext(pos);
        if (p)
            p->ClearPick();
    }
}

void CDiagramShapeList::ClearAllMarks()
{
    POSITION pos = GetHeadPosition();
    while (pos) {
        CDiagramShape* p = GetNext(pos);
        if (p)
            p->ClearMarks();
    }
}

// Only raises marks, as QueryStoreMark does not reset them; ClearSelectionIn does that before the
// next selection. Each shape makes its own dictionary query, so the cost grows with the number of
// shapes.
void CDiagramShapeList::QueryMarks(const CString& strSelected)
{
    POSITION pos = GetHeadPosition();
    while (pos) {
        CDiagramShape* p = GetNext(pos);
        if (p && !p->m_bRemoved)
            p->QueryStoreMark(strSelected);
    }
}

void CDiagramShapeList::SaveAll()
{
    POSITION pos = GetHeadPosition();
    while (pos) {
        CDiagramShape* p = GetNext(pos);
        if (p && !p->m_bRemoved)
            p->SaveGeometry();
    }
}

// Names of removed shapes are included, and a name appears once for each shape that bears it.
void CDiagramShapeList::CollectNames(CStringList* pOut) const
{
    POSITION pos = GetHeadPosition();
    while (pos) {
        CDiagramShape* p = GetNext(pos);
        if (p)
            pOut->AddTail(p->m_strName);
    }
}

// ---------------------------------------------------------------------------------------------
IMPLEMENT_DYNAMIC(CDiagramContent, CObject)

BOOL (*CDiagramContent::s_pfnCanWriteStore)() = nullptr;

CDiagramContent::CDiagramContent(CString strName)
    : m_nKind(0), m_bFallbackKind(FALSE), m_strName(std::move(strName)), m_bSelected(FALSE), m_pSelected(nullptr),
      m_bHideLinks1(FALSE), m_bHideLinks2(FALSE), m_bHideLinks3(FALSE), m_bHideLinks4(FALSE), m_nPlaceY(0),
      m_nPlaceLimit(0), m_nPlaceX(0), m_nPlaceRowHeight(0)
{}

CDiagramContent::~CDiagramContent() = default;

BOOL CDiagramFilters::HasLinkFilter1()
{
    return TRUE;
}
BOOL CDiagramFilters::HasLinkFilter2()
{
    return TRUE;
}
BOOL CDiagramFilters::HasLinkFilter3()
{
    return TRUE;
}
BOOL CDiagramFilters::HasLinkFilter4()
{
    return TRUE;
}
BOOL CDiagramFilters::HasItemTree()
{
    return FALSE;
}
void CDiagramFilters::AddItemByName(CString, CObject*) {}
void CDiagramFilters::SelectInItemTree(CDiagramShape*) {}
void CDiagramFilters::SyncItemTree() {}
BOOL CDiagramFilters::IsConcreteKind()
{
    return FALSE;
}
void CDiagramFilters::OnStoreChanged() {}

BOOL CDiagramPicks::PickShape(CDiagramShape* pShape, CDC* pDC, CViewFonts* pFonts)
{
    if (pShape)
        pShape->Pick(pDC, pFonts);
    // Pick has already drawn through pDC, so FALSE tells ClickAt that no repaint is needed. A kind
    // that needs one answers TRUE from its override.
    return FALSE;
}

BOOL CDiagramPicks::UnpickShape(CDiagramShape* pShape, CDC* pDC, CViewFonts* pFonts)
{
    if (pShape)
        pShape->Unpick(pDC, pFonts);
    return FALSE;
}

CSize* CDiagramLayout::GetExtent(CSize* pOut)
{
    // Calls the virtual ComputeExtent, so a kind that supplies only that gets a freshly computed
    // extent each time; one that caches its extent overrides this method.
    return ComputeExtent(pOut);
}

void CDiagramLayout::SplitByNames(CStringList*, CNodeGroup*, CNodeGroup*) {}

BOOL CDiagramContent::CanWriteStore()
{
    // The hook, when set, decides alone and the application is not asked. With neither a hook nor
    // an application the answer is FALSE.
    if (s_pfnCanWriteStore)
        return s_pfnCanWriteStore();
    // Only the application's face answers; a bare framework application (tests of single
    // windows, tools) has no store to allow writes to.
    CAppServices* pApp = CAppServices::Get();
    return pApp ? pApp->CanModifyStore() : FALSE;
}

CString CDiagramContent::RelationName(int nUse)
{
    // Fixed texts the dictionary receives with the relation queries, one per use.
    static const LPCTSTR kNames[] = {_T("mark"),       _T("mark.links"), _T("mark.apply"), _T("mark.remove"),
                                     _T("mark.clear"), _T("band.first"), _T("band.next")};
    // The table follows the order of RelationUse: RelNextBand is 6 and gives "band.next". A value
    // outside 0 to 6 falls back to "mark", so a new use needs its text added at the same place.
    if (nUse < 0 || nUse >= static_cast<int>(sizeof kNames / sizeof kNames[0]))
        nUse = 0;
    return CString(kNames[nUse]);
}

CDiagramClick CDiagramContent::ClickAt(const POINT& pt, BOOL bShift, CDC* pDC, CViewFonts* pFonts)
{
    CDiagramClick click;
    click.m_pHit = HitTest(pt);
    // A shape already picked ends the click here with all picks kept, so several picked shapes
    // survive the press that may start a drag.
    if (click.m_pHit && click.m_pHit->m_bPicked)
        return click;
    // Shift keeps the other picks only when a shape was hit; on empty space everything is unpicked
    // with or without it.
    if (!click.m_pHit || !bShift) {
        click.m_bRedraw |= UnpickAll(pDC, pFonts);
        click.m_bUnpickedAll = TRUE;
    }
    if (click.m_pHit)
        click.m_bRedraw |= PickShape(click.m_pHit, pDC, pFonts);
    return click;
}

BOOL CDiagramContent::SelectGesture(CDiagramShape* pShape, CDC* pDC, CViewFonts* pFonts)
{
    // The old selection has to go first, because SelectAndPickIn refuses to select while one is
    // held. Without a shape the gesture therefore just clears the selection.
    ClearSelection();
    return pShape ? SelectAndPick(pShape, pDC, pFonts) : FALSE;
}

void CDiagramContent::DropStaleSelection()
{
    // The flag can still be read because a removed shape stays in its collection. This must run
    // before that shape is actually deleted. Only the model's selection is reset; marks on other
    // shapes stay.
    if (m_pSelected && m_pSelected->m_bRemoved) {
        m_pSelected = nullptr;
        m_bSelected = FALSE;
    }
}

// ---- shared implementations

void CDiagramContent::RegisterNodeInStore(CDiagramShape* pNode)
{
    if (!pNode || !pNode->m_bIsNode)
        return;
    // The flag is set before the write check, so the node shows as registered even where nothing
    // may be stored.
    pNode->SetRegistered();
    if (!CanWriteStore())
        return;
    StoreDictionary dict(m_strName);
    dict.StoreNode(pNode->m_strName);
}

// Unlike SelectAndPickIn this goes through the shape's Select, which also chooses the element in
// the store, and it neither picks the node nor reads marks. While something is selected it answers
// NULL and changes nothing.
CDiagramShape* CDiagramContent::SelectNode(CDiagramShape* pNode)
{
    if (!pNode || !pNode->m_bIsNode || m_bSelected)
        return nullptr;
    pNode->Select();
    m_bSelected = TRUE;
    m_pSelected = pNode;
    return pNode;
}

void CDiagramContent::ClearSelectionIn(CDiagramShapeList& nodes, CDiagramShapeList& links)
{
    m_bSelected = FALSE;
    // Without a selected shape the method ends here and the marks in both lists stay as they are.
    if (!m_pSelected)
        return;
    m_pSelected->ClearSelected();
    m_pSelected = nullptr;
    nodes.ClearAllMarks();
    links.ClearAllMarks();
}

BOOL CDiagramContent::SelectAndPickIn(CDiagramShapeList& nodes, CDiagramShapeList& links, CDiagramShape* pShape,
                                      CDC* pDC, CViewFonts* pFonts)
{
    if (!pShape)
        return FALSE;
    // The pick comes before the selection test, so on a FALSE answer caused by an existing
    // selection the shape is picked all the same.
    pShape->Pick(pDC, pFonts);
    if (m_bSelected)
        return FALSE;
    pShape->SetSelected();
    m_bSelected = TRUE;
    m_pSelected = pShape;
    nodes.QueryMarks(pShape->m_strName);
    RaiseLinkMarks(links, pShape->m_strName);
    return TRUE;
}

BOOL CDiagramContent::UnpickAllIn(CDiagramShapeList& nodes, CDiagramShapeList& links, CDC* pDC, CViewFonts* pFonts)
{
    nodes.UnpickAll(pDC, pFonts);
    links.UnpickAll(pDC, pFonts);
    return FALSE;
}

BOOL CDiagramContent::UnpickAllOfClassIn(CDiagramShapeList& nodes, CDiagramShapeList& links, CDiagramShape* pShape,
                                         CDC* pDC, CViewFonts* pFonts)
{
    // A link clears the picks of links only. A node, and also NULL, clears the picks of nodes
    // only.
    if (pShape && !pShape->m_bIsNode)
        links.UnpickAll(pDC, pFonts);
    else
        nodes.UnpickAll(pDC, pFonts);
    return FALSE;
}

CDiagramShape* CDiagramContent::HitTestIn(CDiagramShapeList& nodes, CDiagramShapeList& links, const POINT& pt)
{
    if (CDiagramShape* pLink = links.HitTestFirst(pt))
        return pLink;
    return nodes.HitTestLast(pt);
}

namespace {
// Applies fn to the link of the model that each entry of a mark's list names.
template <class Fn>
void ForEachMarkedLink(CDiagramShapeList& links, const CStringList& list, Fn fn)
{
    POSITION pos = list.GetHeadPosition();
    while (pos) {
        const CString& entry = list.GetNext(pos);
        CString strName, strFrom, strTo, strFourth;
        // The entry has four parts, but the link's name and its two end names are enough to find
        // it; the fourth is ignored.
        StoreDictionary::SplitLinkEntry(entry, strName, strFrom, strTo, strFourth);
        // a kind that cannot find the link skips the mark change
        if (CDiagramShape* pLink = links.FindLink(strName, strFrom, strTo))
            fn(pLink);
    }
}
} // namespace

void CDiagramContent::RaiseLinkMarks(CDiagramShapeList& links, const CString& strSelected)
{
    StoreDictionary dict(m_strName);
    // strOther starts empty and goes back into each call together with list, so one dictionary
    // object has to serve the whole loop. A link listed for two related elements is raised twice
    // and ends with two marks, which lets one relation be removed while the link stays marked for
    // the other.
    CString strOther;
    CStringList list;
    list.AddTail(RelationName(RelRaiseLinks));
    // The dictionary reports the marked elements one by one; a cursor never repeats a row.
    while (dict.FindLink(strSelected, strOther, list))
        ForEachMarkedLink(links, list, [](CDiagramShape* p) { p->AddMark(); });
}

void CDiagramContent::ReportPickedLinks(CDiagramShapeList&) {}

// The nodes' collection is not walked here: the mark changes the given node only.
void CDiagramContent::ApplyStoreMarkIn(CDiagramShapeList&, CDiagramShapeList& links, CDiagramShape* pNode,
                                       UINT nRefusedText)
{
    if (!pNode || !pNode->m_bIsNode || !m_pSelected)
        return;
    // Asked once, so that the reset before the preview and the write after it follow the same
    // answer.
    const BOOL bWrite = CanWriteStore();
    StoreDictionary dict(m_strName);
    if (bWrite) {
        dict.ResetDiagram();
        ReportPickedLinks(links);
    }
    CStringList list;
    list.AddTail(RelationName(RelApplyMark));
    const CString strSelected = m_pSelected->m_strName;
    // The preview comes before any change to the marks: a refusal shows its text and returns with
    // no mark raised and none written. On success the list names the links to raise.
    if (!dict.PreviewMark(strSelected, pNode->m_strName, list)) {
        CString strText;
        strText = CatalogueText(nRefusedText ? nRefusedText : UINT(IDS_DIAGRAM_MARK_REFUSED));
        AfxMessageBox(strText, MB_OK, 0);
        return;
    }
    ForEachMarkedLink(links, list, [](CDiagramShape* p) { p->AddMark(); });
    // On a store that may not be changed the mark is drawn only.
    if (bWrite)
        dict.ApplyMark(strSelected, pNode->m_strName, list);
    pNode->AddMark();
}

void CDiagramContent::RemoveStoreMarkIn(CDiagramShapeList&, CDiagramShapeList& links, CDiagramShape* pNode)
{
    if (!pNode || !pNode->m_bIsNode || !m_pSelected)
        return;
    const CString strSelected = m_pSelected->m_strName;
    StoreDictionary dict(m_strName);
    CString strOther = pNode->m_strName;
    CStringList list;
    list.AddTail(RelationName(RelRemoveMark));
    // The links are looked up while the mark is still stored, before RemoveMark below. When none
    // is reported the links stay as they are, but the node's own mark is still lowered.
    if (dict.FindLink(strSelected, strOther, list))
        ForEachMarkedLink(links, list, [](CDiagramShape* p) { p->LowerMark(); });
    pNode->LowerMark();
    if (CanWriteStore())
        dict.RemoveMark(strSelected, pNode->m_strName);
}

void CDiagramContent::RemoveAllStoreMarksIn(CDiagramShapeList& nodes, CDiagramShapeList& links, const CString& strName)
{
    const BOOL bWrite = CanWriteStore();
    StoreDictionary dict(m_strName);
    CString strOther;
    CStringList list;
    list.AddTail(RelationName(RelRemoveAll));
    while (dict.FindLink(strName, strOther, list)) {
        ForEachMarkedLink(links, list, [](CDiagramShape* p) { p->LowerMark(); });
        // The related element may have no node in this diagram; its mark is then removed from the
        // store only.
        if (CDiagramShape* pOther = nodes.FindByName(strOther))
            pOther->LowerMark();
        if (bWrite) {
            // The removal uses a dictionary object of its own because dict is still in the middle
            // of its FindLink walk.
            StoreDictionary second(m_strName);
            second.RemoveMark(strName, strOther);
        }
    }
}

void CDiagramContent::SaveLayoutOf(CDiagramShapeList& nodes, CDiagramShapeList& links, const CString& strNodeKey)
{
    // Links are saved before BeginLayout and so stay outside the unit that BeginLayout opens and
    // CommitLayout closes.
    links.SaveAll();
    {
        StoreDictionary dict(m_strName);
        dict.BeginLayout(strNodeKey);
        // Each node writes through a dictionary object of its own, and the commit below uses yet
        // another. The order of begin, nodes and commit must therefore hold across objects, not
        // just within one.
        nodes.SaveAll();
    }
    StoreDictionary dict(m_strName);
    // a model shown in place of the stored kind leaves the item's kind as it is
    int nKind = m_nKind;
    dict.CommitLayout(m_bFallbackKind ? nullptr : &nKind);
}

CSize CDiagramContent::NodesExtent(const CDiagramShapeList& nodes)
{
    CSize extent(0, 0);
    POSITION pos = nodes.GetHeadPosition();
    while (pos) {
        CDiagramShape* p = nodes.GetNext(pos);
        if (!p || p->m_bRemoved || !p->m_bIsNode)
            continue;
        CPoint at;
        CSize size;
        p->GetPosition(&at);
        p->GetSize(&size);
        // A node not yet placed has no usable corner and would distort the result. Nodes at (10,
        // 10) sized 100 by 50 and (200, 40) sized 80 by 30 give 280 by 70. The extent is measured
        // from the origin, so it never falls below 0.
        if (at.x == kNotSet)
            continue;
        extent.cx = std::max<LONG>(extent.cx, at.x + size.cx);
        extent.cy = std::max<LONG>(extent.cy, at.y + size.cy);
    }
    return extent;
}

// ---- the scale of a drawing view's context

void PrepareDiagramContext(CDC* pDC)
{
    // The mode has to be set first, because Windows ignores extent calls in the fixed mapping
    // modes. At 96 dots per inch both extents become 96, a ratio of 1; a view can then zoom to 150
    // percent with a viewport extent of 144.
    pDC->SetMapMode(MM_ANISOTROPIC);
    const int lpx = pDC->GetDeviceCaps(LOGPIXELSX);
    const int lpy = pDC->GetDeviceCaps(LOGPIXELSY);
    pDC->SetWindowExt(lpx, lpy);
    pDC->SetViewportExt(lpx, lpy);
}

CSize PrintableArea(CDC* pDC, int nMargin)
{
    // A margin larger than the page gives 1 instead of 0 or less, so the size stays usable as a
    // page size.
    return CSize(std::max(1, pDC->GetDeviceCaps(HORZRES) - nMargin),
                 std::max(1, pDC->GetDeviceCaps(VERTRES) - nMargin));
}

int SpreadPercent(int nWidth, int nHeight, int nAcross, int nDown, SIZE extent, int nMin, int nMax)
{
    if (extent.cx <= 0 || extent.cy <= 0)
        return 100;
    const double across = double(nWidth) * double(nAcross) / double(extent.cx);
    const double down = double(nHeight) * double(nDown) / double(extent.cy);
    // The tighter axis decides. Pages of 1000 by 800, two across and one down, with an extent of
    // 4000 by 1000 give 0.5 across and 0.8 down, so 50 percent.
    const double p = std::min(across, down) * 100.0;
    if (!(p >= double(nMin)))
        return nMin;
    if (p >= double(nMax))
        return nMax;
    // The fraction is cut off, not rounded: 66.7 becomes 66, so rounding never pushes the drawing
    // past its pages. The limits are applied before this conversion, which keeps a huge value from
    // overflowing int.
    return int(p);
}
