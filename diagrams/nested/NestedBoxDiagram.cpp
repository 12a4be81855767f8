// The nested-box diagram: the content model of kind 5.
#include <diagrams/nested/NestedBoxDiagram.h>

#include <diagrams/DiagramServices.h>
#include <engine/db/StoreTransaction.h>
#include <engine/dict/StoreDictionary.h>

IMPLEMENT_DYNAMIC(CNestedBoxDiagram, CDiagramContent)

namespace {

CNestedBox* AsBox(CDiagramShape* pShape)
{
    return pShape && pShape->IsKindOf(RUNTIME_CLASS(CNestedBox)) ? static_cast<CNestedBox*>(pShape) : nullptr;
}

CNestedLink* AsLink(CDiagramShape* pShape)
{
    return pShape && pShape->IsKindOf(RUNTIME_CLASS(CNestedLink)) ? static_cast<CNestedLink*>(pShape) : nullptr;
}

int QueryNodeStateOf(const CString& strContent, const CString& strNode)
{
    CDiagramServices* pApp = CDiagramServices::Get();
    return pApp ? pApp->QueryNodeState(strContent, strNode) : 0;
}

} // namespace

CNestedBoxDiagram::CNestedBoxDiagram(CString strName) : CDiagramContent(std::move(strName))
{
    m_nKind = 5;
    Rebuild();
}

CNestedBoxDiagram::~CNestedBoxDiagram()
{
    delete m_pLinks;
    m_pLinks = nullptr;
    delete m_pNodes;
    m_pNodes = nullptr;
}

void CNestedBoxDiagram::TakeExtent()
{
    m_sizeExtent = CSize(m_pNodes->m_cxExtent, m_pNodes->m_cyExtent);
}

// ---------------------------------------------------------------- building

void CNestedBoxDiagram::Rebuild()
{
    // One read snapshot for every question the loading asks (not one per question).
    StoreAccessScope scope(kAccessReadWrite);
    // The new collections first: a failure while they load leaves the model as it was.
    BOOL bUnplaced = FALSE;
    auto* pNodes = new CNestedBoxList(m_strName, &bUnplaced);
    CNestedBoxList* pOldNodes = m_pNodes;
    CNestedLinkList* pOldLinks = m_pLinks;
    m_pNodes = pNodes;
    m_bAutoPlaced = FALSE;
    try {
        if (bUnplaced) {
            // the links are not there yet: the placement moves boxes only
            CNestedLinkList* pSaved = m_pLinks;
            m_pLinks = nullptr;
            AutoPlaceWithWaitCursor();
            m_pLinks = pSaved;
            m_pNodes->ComputeExtent();
            m_bAutoPlaced = TRUE;
        }
        m_pLinks = new CNestedLinkList(m_strName, m_pNodes, this);
    } catch (...) {
        delete pNodes;
        m_pNodes = pOldNodes;
        m_pLinks = pOldLinks;
        throw;
    }
    scope.Complete();
    m_pSelected = nullptr;
    m_bSelected = FALSE;
    delete pOldLinks;
    delete pOldNodes;
    m_pLinks->m_bSmallDiagram = m_pNodes->m_boxes.GetCount() < 3;
    TakeExtent();
}

// ---------------------------------------------------------------- elements

void CNestedBoxDiagram::RegisterShape(CDiagramShape* pShape)
{
    if (AsBox(pShape))
        RegisterNodeInStore(pShape);
}

void CNestedBoxDiagram::RefreshShapeState(CString strName)
{
    if (CNestedBox* pBox = m_pNodes->FindBox(strName))
        pBox->m_bActive = QueryNodeStateOf(m_strName, strName) != 0;
}

BOOL CNestedBoxDiagram::ContainsName(CString strName)
{
    return m_pNodes->ContainsName(strName) || m_pLinks->ContainsName(strName);
}

CDiagramShape* CNestedBoxDiagram::AddNode(CDiagramShape* pNear, CString strName)
{
    CNestedBox* pBox = AsBox(pNear);
    if (!pBox)
        return nullptr;
    CNestedBox* pNew = m_pNodes->InsertBox(pBox, strName, m_pLinks);
    if (pNew) {
        m_pNodes->ComputeExtent();
        TakeExtent();
    }
    return pNew;
}

CDiagramShape* CNestedBoxDiagram::SelectShape(CDiagramShape* pShape)
{
    return AsBox(pShape) ? SelectNode(pShape) : nullptr;
}

void CNestedBoxDiagram::ClearSelection()
{
    ClearSelectionIn(m_pNodes->m_boxes, m_pLinks->m_links);
}

void CNestedBoxDiagram::RemoveShape(CDiagramShape* pShape)
{
    CNestedBox* pBox = AsBox(pShape);
    if (!pBox)
        return;
    // the selection and every mark that names the box go first; the box itself stays, hidden,
    // while links may still refer to it
    if (m_pSelected == pBox) {
        ClearSelection();
    }
    pBox->ClearMarks();
    m_pNodes->RemoveBox(pBox, m_pLinks);
    // links that end at the box leave the drawing with it (the store keeps them)
    for (POSITION pos = m_pLinks->m_links.GetHeadPosition(); pos;) {
        CNestedLink* pLink = m_pLinks->m_links.GetNext(pos);
        if (pLink->m_pFrom == pBox || pLink->m_pTo == pBox) {
            pLink->m_bRemoved = TRUE;
            pLink->m_bPicked = FALSE;
        }
    }
    TakeExtent();
    DropStaleSelection();
}

void CNestedBoxDiagram::ApplyStoreMark(CDiagramShape* pShape)
{
    if (!AsBox(pShape))
        return;
    if (CanWriteStore())
        StoreDictionary(m_strName).ResetDiagram();
    ApplyStoreMarkIn(m_pNodes->m_boxes, m_pLinks->m_links, pShape);
}

void CNestedBoxDiagram::RemoveStoreMark(CDiagramShape* pShape)
{
    if (AsBox(pShape))
        RemoveStoreMarkIn(m_pNodes->m_boxes, m_pLinks->m_links, pShape);
}

void CNestedBoxDiagram::RemoveAllStoreMarks(CString strName)
{
    RemoveAllStoreMarksIn(m_pNodes->m_boxes, m_pLinks->m_links, strName);
}

void CNestedBoxDiagram::ReportPickedLinks(CDiagramShapeList&)
{
    m_pLinks->StorePicks();
}

CDiagramShape* CNestedBoxDiagram::FindCounterpart(CDiagramShape* pShape)
{
    if (CNestedBox* pBox = AsBox(pShape))
        return m_pNodes->FindBox(pBox->m_strName);
    if (CNestedLink* pLink = AsLink(pShape))
        return m_pLinks->FindLinkByEnds(pLink->m_strName, pLink->m_pFrom->m_strName, pLink->m_pTo->m_strName);
    return nullptr;
}

CDiagramShape* CNestedBoxDiagram::FindNodeByName(CString strName)
{
    return m_pNodes->FindBox(strName);
}

BOOL CNestedBoxDiagram::DeleteLinkInStore(CDiagramShape* pShape)
{
    CNestedLink* pLink = AsLink(pShape);
    if (!pLink)
        return FALSE;
    SaveLayout();
    m_pLinks->DeleteLink(pLink);
    DropStaleSelection();
    return TRUE;
}

BOOL CNestedBoxDiagram::RemoveRelatedNodes1(CDiagramShape* pShape)
{
    CNestedBox* pBox = AsBox(pShape);
    if (!pBox)
        return FALSE;
    SaveLayout();
    m_pNodes->HideRelated(pBox, m_pLinks);
    TakeExtent();
    DropStaleSelection();
    return TRUE;
}

BOOL CNestedBoxDiagram::RemoveRelatedNodes2(CDiagramShape* pShape)
{
    CNestedBox* pBox = AsBox(pShape);
    if (!pBox)
        return FALSE;
    SaveLayout();
    m_pNodes->HideRelatedAndSelf(pBox, m_pLinks);
    TakeExtent();
    DropStaleSelection();
    return TRUE;
}

BOOL CNestedBoxDiagram::RemoveRelatedNodes3(CDiagramShape* pShape)
{
    CNestedBox* pBox = AsBox(pShape);
    if (!pBox)
        return FALSE;
    SaveLayout();
    m_pNodes->DissolveBox(pBox, m_pLinks);
    TakeExtent();
    DropStaleSelection();
    return TRUE;
}

void CNestedBoxDiagram::AddLink(CString strName, CString strFrom, CString strTo)
{
    m_pLinks->AddLink(m_pNodes, strName, strFrom, strTo);
}

CDiagramShape* CNestedBoxDiagram::GetSelectedLink()
{
    return m_pLinks->GetPick();
}

CDiagramShape* CNestedBoxDiagram::GetSelectedNode()
{
    return m_pNodes->GetPick();
}

void CNestedBoxDiagram::CollectNodeNames(CStringList* pOut)
{
    m_pNodes->m_boxes.CollectNames(pOut);
}

void CNestedBoxDiagram::RefreshAllShapeStates()
{
    for (POSITION pos = m_pNodes->m_boxes.GetHeadPosition(); pos;) {
        CNestedBox* pBox = m_pNodes->m_boxes.GetNext(pos);
        pBox->m_bActive = QueryNodeStateOf(m_strName, pBox->m_strName) != 0;
    }
}

// ---------------------------------------------------------------- gestures and picks

CDiagramShape* CNestedBoxDiagram::HitTest(const POINT& pt)
{
    if (CNestedLink* pLink = m_pLinks->HitTest(pt))
        return pLink;
    return m_pNodes->HitTest(pt);
}

void CNestedBoxDiagram::DrawDragFeedback(CDiagramShape* pShape, CDC* pDC, CViewFonts* pFonts, const POINT& pt)
{
    if (CNestedLink* pLink = AsLink(pShape))
        pLink->TrackHandle(pDC, pFonts, pt);
    else if (CNestedBox* pBox = AsBox(pShape))
        pBox->DrawDragOutline(m_pNodes, pDC, pt);
}

void CNestedBoxDiagram::DropShape(CDiagramShape* pShape, CDC*, CViewFonts*, const POINT&)
{
    if (CNestedLink* pLink = AsLink(pShape))
        pLink->EndHandleDrag();
    else if (CNestedBox* pBox = AsBox(pShape))
        pBox->DropAt(m_pNodes, m_pLinks);
    m_pNodes->ComputeExtent();
    TakeExtent();
}

BOOL CNestedBoxDiagram::SelectAndPick(CDiagramShape* pShape, CDC* pDC, CViewFonts* pFonts)
{
    return SelectAndPickIn(m_pNodes->m_boxes, m_pLinks->m_links, pShape, pDC, pFonts);
}

BOOL CNestedBoxDiagram::UnpickAll(CDC* pDC, CViewFonts* pFonts)
{
    m_pNodes->UnpickAll(pDC, pFonts);
    m_pLinks->UnpickAll(pDC, pFonts);
    return FALSE;
}

BOOL CNestedBoxDiagram::UnpickAllOfClass(CDiagramShape* pShape, CDC* pDC, CViewFonts* pFonts)
{
    if (AsLink(pShape))
        m_pLinks->UnpickAll(pDC, pFonts);
    else
        m_pNodes->UnpickAll(pDC, pFonts);
    return FALSE;
}

void CNestedBoxDiagram::ClearLinkPicks()
{
    m_pLinks->ClearPicks();
}

// ---------------------------------------------------------------- drawing and layout

void CNestedBoxDiagram::Draw(CDC* pDC, CViewFonts* pFonts)
{
    m_pNodes->Draw(pDC, pFonts);
    m_pLinks->Draw(pDC, pFonts);
}

CSize* CNestedBoxDiagram::ComputeExtent(CSize* pOut)
{
    TakeExtent();
    *pOut = m_sizeExtent;
    return pOut;
}

void CNestedBoxDiagram::SaveLayout()
{
    // the routes, then BeginLayout and every box's position, then the kind, one unit in the store,
    // all in one transaction
    StoreAccessScope scope(kAccessReadWrite);
    SaveLayoutOf(m_pNodes->m_boxes, m_pLinks->m_links, nested::LayoutKey());
    scope.Complete();
}

void CNestedBoxDiagram::Relayout()
{
    m_pNodes->RestorePositions();
    m_pLinks->FetchRoutes();
    m_pNodes->ComputeExtent();
    TakeExtent();
}

void CNestedBoxDiagram::SplitByNames(CStringList* pNames, CNodeGroup* pOut1, CNodeGroup* pOut2)
{
    if (!pNames)
        return;
    for (POSITION pos = pNames->GetHeadPosition(); pos;)
        // top-level boxes only: a nested box keeps its place in its container
        if (CNestedBox* pBox = m_pNodes->FindBox(pNames->GetNext(pos)); pBox && pBox->m_bTopLevel) {
            pOut1->AddTail(pBox);
            pOut2->AddTail(static_cast<CDiagramShape*>(nullptr));
        }
}
