// Automatic placement of a diagram's nodes in bands and rows, and the node groups it uses.
#include <diagrams/framework/DiagramContent.h>
#include <diagrams/framework/DiagramPlacement.h>

#include <engine/dict/StoreDictionary.h>

#include <algorithm>
#include <set>

// Places a diagram's nodes from top to bottom in bands. AutoPlace gets the first names from the
// store dictionary, follows their relations level by level, turns each level into a node group and
// then positions the groups. The placing methods share a cursor (m_nPlaceX, m_nPlaceY,
// m_nPlaceRowHeight) and the limit m_nPlaceLimit, so the limit and the top must be set before
// PlaceGroups runs. DrawPlaced connects this to painting and lays out only when a first attempt to
// draw the nodes fails.
CNodeGroupList::~CNodeGroupList()
{
    DeleteAll();
}

CNodeGroup* CNodeGroupList::AddGroup()
{
    CNodeGroup* pGroup = new CNodeGroup;
    // as a plain pointer: a group is a list itself, and would be taken for a list to append
    CPtrList::AddTail(static_cast<void*>(pGroup));
    return pGroup;
}

void CNodeGroupList::DeleteAll()
{
    POSITION pos = GetHeadPosition();
    // GetNext advances pos before the group is deleted; RemoveAll then drops the dangling
    // pointers, so the list can be filled again.
    while (pos)
        delete GetNext(pos);
    RemoveAll();
}

int CDiagramContent::AutoLayoutSize(CStringList* pNames)
{
    const int nCount = pNames ? static_cast<int>(pNames->GetCount()) : 0;
    if (nCount <= diagram_place::kSmallCount)
        return diagram_place::kSmallLimit;
    // The row limit grows with the number of names: 100 names, if above kSmallCount, give 100 * 10
    // + 400 = 1400. A null list counts as zero names.
    return nCount * 10 + 400;
}

BOOL CDiagramContent::QueryHasKindLayout()
{
    StoreDictionary dict(m_strName);
    return dict.HasKindLayout(g_strKindKeys[NormalizeDiagramKind(m_nKind)]);
}

void CDiagramContent::QueryFirstGroupNames(CStringList& names)
{
    StoreDictionary dict(m_strName);
    dict.FillDiagramByPairC(g_strKindKeys[NormalizeDiagramKind(m_nKind)], names);
    dict.Finish();
}

BOOL CDiagramContent::QueryRelatedNames(StoreDictionary* pDict, CStringList& previous, CStringList& names)
{
    return pDict->ListRelatedNames(previous, names);
}

void CDiagramContent::AutoPlace()
{
    // A kind layout in the dictionary wins: no node is moved here.
    if (QueryHasKindLayout())
        return;
    CStringList all;
    CollectNodeNames(&all);
    m_nPlaceLimit = AutoLayoutSize(&all);
    m_nPlaceY = diagram_place::kTop;

    CNodeGroupList groups;
    CNodeGroupList extras;
    CStringList names;
    CollectFirstGroup(names, groups, extras);
    // Kind 5 gets its first band only.
    if (NormalizeDiagramKind(m_nKind) != 5)
        CollectNextGroups(names, groups, extras);
    // Only groups is positioned; what went into extras is not moved here, and both lists delete
    // their groups on return.
    PlaceGroups(groups);
}

void CDiagramContent::AutoPlaceWithWaitCursor()
{
    CWaitCursor wait;
    AutoPlace();
}

void CDiagramContent::CollectFirstGroup(CStringList& names, CNodeGroupList& groups, CNodeGroupList& extras)
{
    names.RemoveAll();
    names.AddTail(RelationName(RelFirstBand));
    QueryFirstGroupNames(names);
    SplitByNames(&names, groups.AddGroup(), extras.AddGroup());
}

// Walks the relations breadth first. If the first band is A, B and the query reports B, C, the
// next band is C alone; if C then reports only A, the band is empty and the walk ends.
void CDiagramContent::CollectNextGroups(const CStringList& firstNames, CNodeGroupList& groups, CNodeGroupList& extras)
{
    // Every name already in a band: a name reported again is left out, and a band of names that
    // are all placed already (a cycle of relations in stored data) ends the walk.
    std::set<CString> seen;
    CStringList previous;
    POSITION pos = firstNames.GetHeadPosition();
    while (pos) {
        const CString& name = firstNames.GetNext(pos);
        seen.insert(name);
        previous.AddTail(name);
    }
    StoreDictionary dict(m_strName);
    for (;;) {
        CStringList list;
        list.AddTail(RelationName(RelNextBand));
        if (!QueryRelatedNames(&dict, previous, list))
            break;
        CStringList band;
        POSITION at = list.GetHeadPosition();
        while (at) {
            const CString& name = list.GetNext(at);
            // insert().second is true only for a new name, which also drops duplicates within one
            // answer.
            if (seen.insert(name).second)
                band.AddTail(name);
        }
        if (band.IsEmpty())
            break;
        SplitByNames(&band, groups.AddGroup(), extras.AddGroup());
        // Only the newest band is asked about next, so each query goes one level deeper.
        previous.RemoveAll();
        previous.AddTail(&band);
    }
}

void CDiagramContent::PlaceGroups(CNodeGroupList& groups)
{
    POSITION pos = groups.GetHeadPosition();
    BOOL bFirst = TRUE;
    while (pos) {
        CNodeGroup* pGroup = groups.GetNext(pos);
        if (!bFirst)
            m_nPlaceY += diagram_place::kBetweenBands;
        bFirst = FALSE;
        if (pGroup)
            PlaceGroup(*pGroup);
    }
}

void CDiagramContent::PlaceGroup(CNodeGroup& group)
{
    const int nKind = NormalizeDiagramKind(m_nKind);
    const int nGap = nKind == 2 ? diagram_place::kGapCloud : diagram_place::kGap;
    m_nPlaceRowHeight = diagram_place::kRowStart;
    m_nPlaceX = nKind == 5 ? diagram_place::kLeftNested : diagram_place::kLeft;
    POSITION pos = group.GetHeadPosition();
    // With left 20, gap 10 and limit 600, two nodes 300 wide go at 20 and 330; X is then 640, so a
    // third starts a new row.
    while (pos) {
        CDiagramShape* pNode = group.GetNext(pos);
        if (!pNode)
            continue;
        CSize size;
        pNode->GetSize(&size);
        pNode->MoveTo(CPoint(m_nPlaceX, m_nPlaceY));
        m_nPlaceX += size.cx + nGap;
        m_nPlaceRowHeight = std::max<int>(m_nPlaceRowHeight, size.cy);
        // the wrap test follows the placing, so the node that crosses the limit stays in its row
        if (m_nPlaceX > m_nPlaceLimit) {
            m_nPlaceX = diagram_place::kLeft;
            m_nPlaceY += m_nPlaceRowHeight + nGap;
            m_nPlaceRowHeight = diagram_place::kRowStart;
        }
    }
    // Closes the last row; an empty group still moves Y down by kRowStart plus kBandGap.
    m_nPlaceY += m_nPlaceRowHeight + diagram_place::kBandGap;
}

void CDiagramContent::DrawPlaced(CPlacedDrawing& steps, CDC* pDC, CViewFonts* pFonts)
{
    if (!steps.DrawNodes(pDC, pFonts)) {
        if (steps.IsLayoutPending()) {
            CWaitCursor wait;
            AutoPlace();
            // Cleared only after AutoPlace returns, so a layout that throws stays pending for the
            // next paint.
            steps.ClearLayoutPending();
            steps.RecomputeOutlines();
        }
        steps.PlaceUnplacedNodes();
        // Routes and extent are recomputed once the remaining nodes have been placed, before the
        // second drawing.
        steps.RecomputeRoutes();
        steps.ComputeNodesExtent();
        steps.DrawNodes(pDC, pFonts);
    }
    steps.DrawLinks(pDC, pFonts);
    // When the first DrawNodes succeeds the block above is skipped, so an extent still zero wide
    // is computed here.
    if (steps.GetNodesExtent().cx == 0)
        steps.ComputeNodesExtent();
}
