// The member-box diagram: the content model of kinds 3 and 4.
#include <diagrams/memberbox/MemberBoxDiagram.h>

#include <diagrams/DiagramServices.h>
#include <engine/db/StoreTransaction.h>
#include <engine/dict/StoreDictionary.h>

IMPLEMENT_DYNAMIC(CMemberBoxDiagram, CDiagramContent)

namespace {

CMemberBox* AsBox(CDiagramShape* pShape)
{
    return pShape && pShape->IsKindOf(RUNTIME_CLASS(CMemberBox)) ? static_cast<CMemberBox*>(pShape) : nullptr;
}

CMemberBoxLink* AsLink(CDiagramShape* pShape)
{
    return pShape && pShape->IsKindOf(RUNTIME_CLASS(CMemberBoxLink)) ? static_cast<CMemberBoxLink*>(pShape) : nullptr;
}

CRoutedLink* AsRouted(CDiagramShape* pShape)
{
    return pShape && pShape->IsKindOf(RUNTIME_CLASS(CRoutedLink)) ? static_cast<CRoutedLink*>(pShape) : nullptr;
}

int QueryNodeStateOf(const CString& strContent, const CString& strNode)
{
    CDiagramServices* pApp = CDiagramServices::Get();
    return pApp ? pApp->QueryNodeState(strContent, strNode) : 0;
}

} // namespace

CMemberBoxDiagram::CMemberBoxDiagram(CString strName, int nKind) : CDiagramContent(std::move(strName))
{
    m_nKind = nKind == 4 ? 4 : 3;
    Rebuild();
}

CMemberBoxDiagram::~CMemberBoxDiagram()
{
    delete m_pLinks;
    m_pLinks = nullptr;
    delete m_pBoxes;
    m_pBoxes = nullptr;
}

// ---------------------------------------------------------------- building

void CMemberBoxDiagram::Rebuild()
{
    // One read snapshot for every question the loading asks (not one per question).
    StoreAccessScope scope(kAccessReadWrite);
    // The new collections first: a store error while they load leaves the model as it was.
    auto* pBoxes = new CMemberBoxList(m_strName, m_nKind);
    CMemberLinkList* pLinks = nullptr;
    try {
        pLinks = new CMemberLinkList(m_strName, m_nKind, pBoxes, this);
    } catch (...) {
        delete pBoxes;
        throw;
    }
    scope.Complete();
    m_pSelected = nullptr;
    m_bSelected = FALSE;
    delete m_pLinks;
    delete m_pBoxes;
    m_pBoxes = pBoxes;
    m_pLinks = pLinks;
    m_pLinks->SetFewBoxes(m_pBoxes->m_list.GetCount() < 3);
    m_sizeExtent = m_pBoxes->m_sizeExtent;
}

// ---------------------------------------------------------------- elements

void CMemberBoxDiagram::RegisterShape(CDiagramShape* pShape)
{
    if (AsBox(pShape))
        RegisterNodeInStore(pShape);
}

void CMemberBoxDiagram::RefreshShapeState(CString strName)
{
    if (CMemberBox* pBox = m_pBoxes->FindByName(strName))
        pBox->m_bActive = QueryNodeStateOf(m_strName, strName) != 0;
}

BOOL CMemberBoxDiagram::ContainsName(CString strName)
{
    return m_pBoxes->ContainsName(strName) || m_pLinks->ContainsName(strName);
}

CDiagramShape* CMemberBoxDiagram::AddNode(CDiagramShape* pNear, CString strName)
{
    CMemberBox* pBox = AsBox(pNear);
    if (!pBox)
        return nullptr;
    CMemberBox* pNew = m_pBoxes->AddBoxNear(pBox, strName, m_pLinks);
    m_pBoxes->ComputeExtent();
    m_sizeExtent = m_pBoxes->m_sizeExtent;
    return pNew;
}

CDiagramShape* CMemberBoxDiagram::SelectShape(CDiagramShape* pShape)
{
    return AsBox(pShape) ? SelectNode(pShape) : nullptr;
}

void CMemberBoxDiagram::ClearSelection()
{
    ClearSelectionIn(m_pBoxes->m_list, m_pLinks->m_list);
}

void CMemberBoxDiagram::RemoveShape(CDiagramShape* pShape)
{
    CMemberBox* pBox = AsBox(pShape);
    if (!pBox)
        return;
    m_pLinks->RemoveLinksOf(pBox);
    m_pBoxes->RemoveBox(pBox);
    m_pBoxes->ComputeExtent();
    m_sizeExtent = m_pBoxes->m_sizeExtent;
    m_pBoxes->ForgetPick(pBox);
    DropStaleSelection();
}

void CMemberBoxDiagram::ApplyStoreMark(CDiagramShape* pShape)
{
    if (AsBox(pShape))
        ApplyStoreMarkIn(m_pBoxes->m_list, m_pLinks->m_list, pShape);
}

void CMemberBoxDiagram::RemoveStoreMark(CDiagramShape* pShape)
{
    if (AsBox(pShape))
        RemoveStoreMarkIn(m_pBoxes->m_list, m_pLinks->m_list, pShape);
}

void CMemberBoxDiagram::RemoveAllStoreMarks(CString strName)
{
    RemoveAllStoreMarksIn(m_pBoxes->m_list, m_pLinks->m_list, strName);
}

void CMemberBoxDiagram::ReportPickedLinks(CDiagramShapeList&)
{
    m_pLinks->ReportPickedLinks();
}

CDiagramShape* CMemberBoxDiagram::FindCounterpart(CDiagramShape* pShape)
{
    if (CMemberBox* pBox = AsBox(pShape))
        return m_pBoxes->FindByName(pBox->m_strName);
    if (CRoutedLink* pLink = AsRouted(pShape))
        return m_pLinks->FindRoutedLink(pLink->m_strName, pLink->FromName(), pLink->ToName());
    if (pShape && pShape->IsKindOf(RUNTIME_CLASS(CLinkGroup)))
        return m_pLinks->FindGroupOf(pShape->m_strName);
    return nullptr;
}

CDiagramShape* CMemberBoxDiagram::FindNodeByName(CString strName)
{
    return m_pBoxes->FindByName(strName);
}

BOOL CMemberBoxDiagram::DeleteLinkInStore(CDiagramShape* pShape)
{
    CRoutedLink* pLink = AsRouted(pShape);
    if (!pLink)
        return FALSE;
    pLink->Remove();
    return TRUE;
}

BOOL CMemberBoxDiagram::RemoveRelatedNodes1(CDiagramShape* pShape)
{
    CMemberBox* pBox = AsBox(pShape);
    if (!pBox)
        return FALSE;
    SaveLayout();
    m_pBoxes->RemoveRelated(pBox);
    m_pLinks->DropOrphanLinks();
    DropStaleSelection();
    return TRUE;
}

BOOL CMemberBoxDiagram::RemoveRelatedNodes2(CDiagramShape* pShape)
{
    CMemberBox* pBox = AsBox(pShape);
    if (!pBox)
        return FALSE;
    SaveLayout();
    m_pBoxes->RemoveWithRelated(pBox);
    m_pLinks->DropOrphanLinks();
    DropStaleSelection();
    return TRUE;
}

BOOL CMemberBoxDiagram::RemoveRelatedNodes3(CDiagramShape* pShape)
{
    CMemberBox* pBox = AsBox(pShape);
    if (!pBox)
        return FALSE;
    SaveLayout();
    m_pBoxes->DissolveBox(pBox, m_pLinks);
    m_pLinks->DropOrphanLinks();
    DropStaleSelection();
    return TRUE;
}

void CMemberBoxDiagram::AddLink(CString strName, CString strFrom, CString strTo)
{
    m_pLinks->AddRoutedLink(m_pBoxes, strName, strFrom, strTo);
}

CDiagramShape* CMemberBoxDiagram::GetSelectedLink()
{
    return m_pLinks->GetCurrentPick();
}

CDiagramShape* CMemberBoxDiagram::GetSelectedNode()
{
    return m_pBoxes->GetCurrentPick();
}

void CMemberBoxDiagram::CollectNodeNames(CStringList* pOut)
{
    m_pBoxes->m_list.CollectNames(pOut);
}

void CMemberBoxDiagram::RefreshAllShapeStates()
{
    for (POSITION pos = m_pBoxes->m_list.GetHeadPosition(); pos;) {
        CMemberBox* pBox = m_pBoxes->m_list.GetNext(pos);
        pBox->m_bActive = QueryNodeStateOf(m_strName, pBox->m_strName) != 0;
    }
}

// ---------------------------------------------------------------- gestures and picks

CDiagramShape* CMemberBoxDiagram::HitTest(const POINT& pt)
{
    if (CMemberBoxLink* pLink = m_pLinks->HitTest(pt))
        return pLink;
    return m_pBoxes->HitTest(pt);
}

void CMemberBoxDiagram::DrawDragFeedback(CDiagramShape* pShape, CDC* pDC, CViewFonts* pFonts, const POINT& pt)
{
    if (CMemberBoxLink* pLink = AsLink(pShape))
        pLink->DragRoutePoint(m_pBoxes, m_pLinks, pDC, pFonts, pt);
    else if (CMemberBox* pBox = AsBox(pShape))
        pBox->DrawDragOutline(pDC, pFonts, &pt);
}

void CMemberBoxDiagram::DropShape(CDiagramShape* pShape, CDC* pDC, CViewFonts* pFonts, const POINT& pt)
{
    if (CMemberBoxLink* pLink = AsLink(pShape))
        pLink->EndDrag(m_pBoxes, m_pLinks, pDC, pFonts, pt);
    else if (CMemberBox* pBox = AsBox(pShape))
        pBox->Drop(m_pBoxes, m_pLinks);
    m_pBoxes->ComputeExtent();
    m_sizeExtent = m_pBoxes->m_sizeExtent;
}

BOOL CMemberBoxDiagram::SelectAndPick(CDiagramShape* pShape, CDC* pDC, CViewFonts* pFonts)
{
    if (!pShape)
        return FALSE;
    pShape->Pick(pDC, pFonts);
    if (m_bSelected)
        return FALSE;
    pShape->SetSelected();
    m_bSelected = TRUE;
    m_pSelected = pShape;
    m_pBoxes->QueryMarks(pShape->m_strName);
    m_pLinks->RaiseMarksFor(pShape->m_strName);
    return TRUE;
}

BOOL CMemberBoxDiagram::UnpickAll(CDC* pDC, CViewFonts* pFonts)
{
    m_pBoxes->UnpickAll(pDC, pFonts);
    m_pLinks->UnpickAll(pDC, pFonts);
    return FALSE;
}

BOOL CMemberBoxDiagram::UnpickAllOfClass(CDiagramShape* pShape, CDC* pDC, CViewFonts* pFonts)
{
    if (AsLink(pShape))
        m_pLinks->UnpickAll(pDC, pFonts);
    else
        m_pBoxes->UnpickAll(pDC, pFonts);
    return FALSE;
}

void CMemberBoxDiagram::ClearLinkPicks()
{
    m_pLinks->ClearPicks();
}

// ---------------------------------------------------------------- drawing and layout

void CMemberBoxDiagram::Draw(CDC* pDC, CViewFonts* pFonts)
{
    // The first drawing measures and places every box: one read snapshot for all of it.
    StoreAccessScope scope(kAccessReadWrite);
    DrawPlaced(*this, pDC, pFonts);
    scope.Complete();
    m_sizeExtent = m_pBoxes->m_sizeExtent;
}

BOOL CMemberBoxDiagram::DrawNodes(CDC* pDC, CViewFonts* pFonts)
{
    return m_pBoxes->DrawAll(pDC, pFonts);
}

BOOL CMemberBoxDiagram::IsLayoutPending()
{
    return m_pBoxes->m_bLayoutPending;
}

void CMemberBoxDiagram::ClearLayoutPending()
{
    m_pBoxes->m_bLayoutPending = FALSE;
    m_bRoutesDue = TRUE;
}

void CMemberBoxDiagram::PlaceUnplacedNodes()
{
    m_pBoxes->PlaceUnplacedBoxes();
}

void CMemberBoxDiagram::RecomputeRoutes()
{
    // Only after the automatic placement moved the boxes: a route computed or dragged before
    // stays as it is when a box is only measured again.
    if (m_bRoutesDue) {
        m_bRoutesDue = FALSE;
        m_pLinks->ComputeRoutes();
    }
    // the buses follow hubs placed in this drawing
    m_pLinks->ReanchorGroups();
}

void CMemberBoxDiagram::DrawLinks(CDC* pDC, CViewFonts* pFonts)
{
    m_pLinks->DrawAll(pDC, pFonts);
}

CSize CMemberBoxDiagram::ComputeNodesExtent()
{
    m_pBoxes->ComputeExtent();
    return m_pBoxes->m_sizeExtent;
}

CSize CMemberBoxDiagram::GetNodesExtent()
{
    return m_pBoxes->m_sizeExtent;
}

CSize* CMemberBoxDiagram::ComputeExtent(CSize* pOut)
{
    m_sizeExtent = m_pBoxes->m_sizeExtent;
    *pOut = m_sizeExtent;
    return pOut;
}

void CMemberBoxDiagram::SaveLayout()
{
    // Every route, position and size in one transaction (each write keeps its own savepoint, and
    // the layout unit its own all-or-nothing commit).
    StoreAccessScope scope(kAccessReadWrite);
    SaveLayoutOf(m_pBoxes->m_list, m_pLinks->m_list, g_strKindKeys[m_nKind]);
    scope.Complete();
}

void CMemberBoxDiagram::Relayout()
{
    m_pBoxes->RestorePositions();
    m_pLinks->ReloadRoutes();
    m_pBoxes->ComputeExtent();
    m_sizeExtent = m_pBoxes->m_sizeExtent;
}

void CMemberBoxDiagram::SplitByNames(CStringList* pNames, CNodeGroup* pOut1, CNodeGroup* pOut2)
{
    if (!pNames)
        return;
    for (POSITION pos = pNames->GetHeadPosition(); pos;)
        if (CMemberBox* pBox = m_pBoxes->FindByName(pNames->GetNext(pos))) {
            pOut1->AddTail(pBox);
            pOut2->AddTail(static_cast<CDiagramShape*>(nullptr));
        }
}
