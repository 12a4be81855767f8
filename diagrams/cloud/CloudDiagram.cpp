// The cloud diagram: the content model of kind 2.
#include <diagrams/cloud/CloudDiagram.h>

#include <diagrams/DiagramServices.h>
#include <engine/db/StoreTransaction.h>
#include <engine/dict/StoreDictionary.h>

IMPLEMENT_DYNAMIC(CCloudDiagram, CDiagramContent)

namespace {

CCloudLinkA* AsLinkA(CDiagramShape* pShape)
{
    return pShape && pShape->IsKindOf(RUNTIME_CLASS(CCloudLinkA)) ? static_cast<CCloudLinkA*>(pShape) : nullptr;
}

} // namespace

// The virtual call to Rebuild resolves to this class's own version while the constructor runs. It
// deletes m_pLinks and m_pNodes, so both must be null or owned before it.
CCloudDiagram::CCloudDiagram(CString strName)
    : CListDiagram(std::move(strName), RUNTIME_CLASS(CCloudNode), RUNTIME_CLASS(CCloudLink))
{
    m_nKind = kKind;
    Rebuild();
}

// ---------------------------------------------------------------- building

void CCloudDiagram::Rebuild()
{
    // One read snapshot for every question the loading asks (not one per question).
    StoreAccessScope scope(kAccessReadWrite);
    // The new collections first: a store error while they load leaves the model as it was.
    auto* pNodes = new CCloudNodeList(m_strName);
    CCloudLinkList* pLinks = nullptr;
    try {
        pLinks = new CCloudLinkList(m_strName, pNodes, this);
    } catch (...) {
        // The link list frees its own links when its constructor throws, so only the nodes are
        // left to free here.
        delete pNodes;
        throw;
    }
    scope.Complete();
    // The selection points into the collections about to be deleted. The links go before the nodes
    // because they hold plain pointers to them.
    m_pSelected = nullptr;
    m_bSelected = FALSE;
    delete m_pLinks;
    delete m_pNodes;
    m_pNodes = pNodes;
    m_pLinks = pLinks;
    // With two nodes the flag is TRUE, with three FALSE; DrawCurve of the links reads it at every
    // drawing.
    m_pLinks->m_bFewNodes = m_pNodes->m_nodes.GetCount() < 3;
    m_sizeExtent = m_pNodes->m_sizeExtent;
}

// ---------------------------------------------------------------- elements

CDiagramShape* CCloudDiagram::AddNode(CDiagramShape* pNear, CString strName)
{
    CCloudNode* pNode = AsNode(pNear);
    if (!pNode)
        return nullptr;
    CCloudNode* pNew = m_pNodes->AddNewNode(pNode, strName, m_pLinks);
    m_pNodes->ComputeExtent();
    m_sizeExtent = m_pNodes->m_sizeExtent;
    return pNew;
}

void CCloudDiagram::RemoveShape(CDiagramShape* pShape)
{
    CCloudNode* pNode = AsNode(pShape);
    // A shape of another model, or one already taken out, is not in the list and changes nothing.
    if (!pNode || !m_pNodes->m_nodes.Find(pNode))
        return;
    // the selection and the marks it raised go before the node they name
    if (m_pSelected == pNode ||
        (m_pSelected && (m_pSelected->GetFromNode() == pNode || m_pSelected->GetToNode() == pNode)))
        ClearSelection();
    // Links hold raw pointers to their end nodes, so they are deleted before the node is.
    m_pLinks->RemoveLinksOf(pNode);
    m_pNodes->RemoveNode(pNode);
    m_sizeExtent = m_pNodes->m_sizeExtent;
}

void CCloudDiagram::ReportPickedLinks(CDiagramShapeList&)
{
    m_pLinks->ReportPickedLinks();
}

void CCloudDiagram::RaiseLinkMarksFor(const CString& strSelected)
{
    m_pLinks->MarkLinksOf(strSelected);
}

void CCloudDiagram::DragNode(CCloudNode* pNode, CDC* pDC, CViewFonts* pFonts, const POINT& pt)
{
    pNode->DrawDragOutline(pDC, pFonts, pt);
}

void CCloudDiagram::DragLink(CCloudLink* pLink, CDC* pDC, CViewFonts* pFonts, const POINT& pt)
{
    pLink->DrawDragFeedback(m_pNodes, m_pLinks, pDC, pFonts, pt);
}

void CCloudDiagram::DropNode(CCloudNode* pNode)
{
    pNode->DropNode(m_pNodes, m_pLinks);
}

void CCloudDiagram::DropLink(CCloudLink* pLink, CDC* pDC, CViewFonts* pFonts, const POINT& pt)
{
    pLink->DropLink(m_pNodes, m_pLinks, pDC, pFonts, pt);
}

// Matches by names rather than by address, so the shape may come from another model of the same
// item. A parent link has no counterpart: AsLinkA turns it down and the result is null.
CDiagramShape* CCloudDiagram::FindCounterpart(CDiagramShape* pShape)
{
    if (CCloudNode* pNode = AsNode(pShape))
        return m_pNodes->FindByName(pNode->m_strName);
    if (CCloudLinkA* pLink = AsLinkA(pShape))
        return m_pLinks->FindLinkByEnds(pLink->m_strName, pLink->FromName(), pLink->ToName());
    return nullptr;
}

CDiagramShape* CCloudDiagram::FindNodeByName(CString strName)
{
    return m_pNodes->FindByName(strName);
}

// Only relationship links can be deleted; for a node, a parent link or null it returns FALSE and
// the store stays untouched.
BOOL CCloudDiagram::DeleteLinkInStore(CDiagramShape* pShape)
{
    CCloudLinkA* pLink = AsLinkA(pShape);
    if (!pLink)
        return FALSE;
    pLink->DeleteInStore();
    return TRUE;
}

// The three variants share one order. The layout is saved first because a removed link no longer
// saves its route; the nodes go next, since DropLinksOfRemovedNodes goes by their flags; the
// selection is checked last, when everything removed is known.
BOOL CCloudDiagram::RemoveRelatedNodes1(CDiagramShape* pShape)
{
    CCloudNode* pNode = AsNode(pShape);
    if (!pNode)
        return FALSE;
    SaveLayout();
    m_pNodes->RemoveRelated1(pNode);
    m_pLinks->DropLinksOfRemovedNodes();
    DropStaleSelection();
    return TRUE;
}

BOOL CCloudDiagram::RemoveRelatedNodes2(CDiagramShape* pShape)
{
    CCloudNode* pNode = AsNode(pShape);
    if (!pNode)
        return FALSE;
    SaveLayout();
    m_pNodes->RemoveRelated2(pNode);
    m_pLinks->DropLinksOfRemovedNodes();
    DropStaleSelection();
    return TRUE;
}

BOOL CCloudDiagram::RemoveRelatedNodes3(CDiagramShape* pShape)
{
    CCloudNode* pNode = AsNode(pShape);
    if (!pNode)
        return FALSE;
    SaveLayout();
    m_pNodes->RemoveRelated3(pNode, m_pLinks);
    m_pLinks->DropLinksOfRemovedNodes();
    DropStaleSelection();
    return TRUE;
}

void CCloudDiagram::AddLink(CString strName, CString strFrom, CString strTo)
{
    m_pLinks->AddLink(m_pNodes, strName, strFrom, strTo);
}

CDiagramShape* CCloudDiagram::GetSelectedLink()
{
    return m_pLinks->GetPicked();
}

CDiagramShape* CCloudDiagram::GetSelectedNode()
{
    return m_pNodes->GetPicked();
}

// ---------------------------------------------------------------- gestures and picks

// ---------------------------------------------------------------- drawing and layout

void CCloudDiagram::RecomputeOutlines()
{
    m_pNodes->RecomputeOutlines();
}

void CCloudDiagram::PlaceUnplacedNodes()
{
    m_pNodes->PlaceUnplacedNodes();
}

// Needs placed nodes with current outlines: a link without a stored route gets none while an end
// is unplaced.
void CCloudDiagram::RecomputeRoutes()
{
    m_pLinks->RecomputeRoutes();
}

// Nodes reload before links because a parent link snaps its ends to the node outlines when its
// stored route is read.
void CCloudDiagram::Relayout()
{
    m_pNodes->ReloadAll();
    m_pLinks->ReloadAll();
    m_pNodes->ComputeExtent();
    m_sizeExtent = m_pNodes->m_sizeExtent;
}
