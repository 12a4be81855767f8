// The cloud diagram: the content model of kind 2.
#include <diagrams/cloud/CloudDiagram.h>

#include <diagrams/DiagramServices.h>
#include <engine/db/StoreTransaction.h>
#include <engine/dict/StoreDictionary.h>

IMPLEMENT_DYNAMIC(CCloudDiagram, CDiagramContent)

namespace {

CCloudNode* AsNode(CDiagramShape* pShape)
{
    return pShape && pShape->IsKindOf(RUNTIME_CLASS(CCloudNode)) ? static_cast<CCloudNode*>(pShape) : nullptr;
}

CCloudLink* AsLink(CDiagramShape* pShape)
{
    return pShape && pShape->IsKindOf(RUNTIME_CLASS(CCloudLink)) ? static_cast<CCloudLink*>(pShape) : nullptr;
}

CCloudLinkA* AsLinkA(CDiagramShape* pShape)
{
    return pShape && pShape->IsKindOf(RUNTIME_CLASS(CCloudLinkA)) ? static_cast<CCloudLinkA*>(pShape) : nullptr;
}

int QueryNodeStateOf(const CString& strContent, const CString& strNode)
{
    CDiagramServices* pApp = CDiagramServices::Get();
    return pApp ? pApp->QueryNodeState(strContent, strNode) : 0;
}

} // namespace

CCloudDiagram::CCloudDiagram(CString strName) : CDiagramContent(std::move(strName)), m_sizeExtent(0, 0)
{
    m_nKind = kKind;
    Rebuild();
}

CCloudDiagram::~CCloudDiagram()
{
    delete m_pLinks;
    m_pLinks = nullptr;
    delete m_pNodes;
    m_pNodes = nullptr;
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
        delete pNodes;
        throw;
    }
    scope.Complete();
    m_pSelected = nullptr;
    m_bSelected = FALSE;
    delete m_pLinks;
    delete m_pNodes;
    m_pNodes = pNodes;
    m_pLinks = pLinks;
    m_pLinks->m_bFewNodes = m_pNodes->m_nodes.GetCount() < 3;
    m_sizeExtent = m_pNodes->m_sizeExtent;
}

// ---------------------------------------------------------------- elements

void CCloudDiagram::RegisterShape(CDiagramShape* pShape)
{
    if (AsNode(pShape))
        RegisterNodeInStore(pShape);
}

void CCloudDiagram::RefreshShapeState(CString strName)
{
    if (CCloudNode* pNode = m_pNodes->FindByName(strName))
        pNode->m_bActive = QueryNodeStateOf(m_strName, strName) != 0;
}

void CCloudDiagram::RefreshAllShapeStates()
{
    for (POSITION pos = m_pNodes->m_nodes.GetHeadPosition(); pos;) {
        CCloudNode* pNode = m_pNodes->m_nodes.GetNext(pos);
        pNode->m_bActive = QueryNodeStateOf(m_strName, pNode->m_strName) != 0;
    }
}

BOOL CCloudDiagram::ContainsName(CString strName)
{
    return m_pNodes->ContainsName(strName) || m_pLinks->ContainsName(strName);
}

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

CDiagramShape* CCloudDiagram::SelectShape(CDiagramShape* pShape)
{
    return AsNode(pShape) ? SelectNode(pShape) : nullptr;
}

void CCloudDiagram::ClearSelection()
{
    ClearSelectionIn(m_pNodes->m_nodes, m_pLinks->m_links);
}

void CCloudDiagram::RemoveShape(CDiagramShape* pShape)
{
    CCloudNode* pNode = AsNode(pShape);
    if (!pNode || !m_pNodes->m_nodes.Find(pNode))
        return;
    // the selection and the marks it raised go before the node they name
    if (m_pSelected == pNode ||
        (m_pSelected && (m_pSelected->GetFromNode() == pNode || m_pSelected->GetToNode() == pNode)))
        ClearSelection();
    m_pLinks->RemoveLinksOf(pNode);
    m_pNodes->RemoveNode(pNode);
    m_sizeExtent = m_pNodes->m_sizeExtent;
}

void CCloudDiagram::ApplyStoreMark(CDiagramShape* pShape)
{
    if (AsNode(pShape))
        ApplyStoreMarkIn(m_pNodes->m_nodes, m_pLinks->m_links, pShape);
}

void CCloudDiagram::RemoveStoreMark(CDiagramShape* pShape)
{
    if (AsNode(pShape))
        RemoveStoreMarkIn(m_pNodes->m_nodes, m_pLinks->m_links, pShape);
}

void CCloudDiagram::RemoveAllStoreMarks(CString strName)
{
    RemoveAllStoreMarksIn(m_pNodes->m_nodes, m_pLinks->m_links, strName);
}

void CCloudDiagram::ReportPickedLinks(CDiagramShapeList&)
{
    m_pLinks->ReportPickedLinks();
}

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

BOOL CCloudDiagram::DeleteLinkInStore(CDiagramShape* pShape)
{
    CCloudLinkA* pLink = AsLinkA(pShape);
    if (!pLink)
        return FALSE;
    pLink->DeleteInStore();
    return TRUE;
}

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

void CCloudDiagram::CollectNodeNames(CStringList* pOut)
{
    m_pNodes->m_nodes.CollectNames(pOut);
}

// ---------------------------------------------------------------- gestures and picks

CDiagramShape* CCloudDiagram::HitTest(const POINT& pt)
{
    if (CCloudLink* pLink = m_pLinks->HitTest(pt))
        return pLink;
    return m_pNodes->HitTest(pt);
}

void CCloudDiagram::DrawDragFeedback(CDiagramShape* pShape, CDC* pDC, CViewFonts* pFonts, const POINT& pt)
{
    if (CCloudLink* pLink = AsLink(pShape))
        pLink->DrawDragFeedback(m_pNodes, m_pLinks, pDC, pFonts, pt);
    else if (CCloudNode* pNode = AsNode(pShape))
        pNode->DrawDragOutline(pDC, pFonts, pt);
}

void CCloudDiagram::DropShape(CDiagramShape* pShape, CDC* pDC, CViewFonts* pFonts, const POINT& pt)
{
    if (CCloudLink* pLink = AsLink(pShape))
        pLink->DropLink(m_pNodes, m_pLinks, pDC, pFonts, pt);
    else if (CCloudNode* pNode = AsNode(pShape))
        pNode->DropNode(m_pNodes, m_pLinks);
    m_pNodes->ComputeExtent();
    m_sizeExtent = m_pNodes->m_sizeExtent;
}

BOOL CCloudDiagram::SelectAndPick(CDiagramShape* pShape, CDC* pDC, CViewFonts* pFonts)
{
    if (!pShape)
        return FALSE;
    pShape->Pick(pDC, pFonts);
    if (m_bSelected)
        return FALSE;
    pShape->SetSelected();
    m_bSelected = TRUE;
    m_pSelected = pShape;
    m_pNodes->QueryMarks(pShape->m_strName);
    m_pLinks->MarkLinksOf(pShape->m_strName);
    return TRUE;
}

BOOL CCloudDiagram::UnpickAll(CDC* pDC, CViewFonts* pFonts)
{
    m_pNodes->UnpickAll(pDC, pFonts);
    m_pLinks->UnpickAll(pDC, pFonts);
    return FALSE;
}

BOOL CCloudDiagram::UnpickAllOfClass(CDiagramShape* pShape, CDC* pDC, CViewFonts* pFonts)
{
    if (AsLink(pShape))
        m_pLinks->UnpickAll(pDC, pFonts);
    else
        m_pNodes->UnpickAll(pDC, pFonts);
    return FALSE;
}

void CCloudDiagram::ClearLinkPicks()
{
    m_pLinks->ClearPicks();
}

// ---------------------------------------------------------------- drawing and layout

void CCloudDiagram::Draw(CDC* pDC, CViewFonts* pFonts)
{
    // The first drawing measures and places every node: one read snapshot for all of it.
    StoreAccessScope scope(kAccessReadWrite);
    DrawPlaced(*this, pDC, pFonts);
    scope.Complete();
    m_sizeExtent = m_pNodes->m_sizeExtent;
}

BOOL CCloudDiagram::DrawNodes(CDC* pDC, CViewFonts* pFonts)
{
    return m_pNodes->Draw(pDC, pFonts);
}

BOOL CCloudDiagram::IsLayoutPending()
{
    return m_pNodes->m_bLayoutPending;
}

void CCloudDiagram::ClearLayoutPending()
{
    m_pNodes->m_bLayoutPending = FALSE;
}

void CCloudDiagram::RecomputeOutlines()
{
    m_pNodes->RecomputeOutlines();
}

void CCloudDiagram::PlaceUnplacedNodes()
{
    m_pNodes->PlaceUnplacedNodes();
}

void CCloudDiagram::RecomputeRoutes()
{
    m_pLinks->RecomputeRoutes();
}

void CCloudDiagram::DrawLinks(CDC* pDC, CViewFonts* pFonts)
{
    m_pLinks->Draw(pDC, pFonts);
}

CSize CCloudDiagram::ComputeNodesExtent()
{
    m_pNodes->ComputeExtent();
    return m_pNodes->m_sizeExtent;
}

CSize CCloudDiagram::GetNodesExtent()
{
    return m_pNodes->m_sizeExtent;
}

CSize* CCloudDiagram::ComputeExtent(CSize* pOut)
{
    m_sizeExtent = m_pNodes->m_sizeExtent;
    *pOut = m_sizeExtent;
    return pOut;
}

void CCloudDiagram::SaveLayout()
{
    // Every route and position in one transaction (each write keeps its own savepoint, and the
    // layout unit its own all-or-nothing commit).
    StoreAccessScope scope(kAccessReadWrite);
    SaveLayoutOf(m_pNodes->m_nodes, m_pLinks->m_links, g_strKindKeys[kKind]);
    scope.Complete();
}

void CCloudDiagram::Relayout()
{
    m_pNodes->ReloadAll();
    m_pLinks->ReloadAll();
    m_pNodes->ComputeExtent();
    m_sizeExtent = m_pNodes->m_sizeExtent;
}

void CCloudDiagram::SplitByNames(CStringList* pNames, CNodeGroup* pOut1, CNodeGroup* pOut2)
{
    if (!pNames)
        return;
    for (POSITION pos = pNames->GetHeadPosition(); pos;)
        if (CCloudNode* pNode = m_pNodes->FindByName(pNames->GetNext(pos))) {
            pOut1->AddTail(pNode);
            pOut2->AddTail(static_cast<CDiagramShape*>(nullptr));
        }
}
