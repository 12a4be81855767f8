// The nested-box diagram: the content model of kind 5.
#include <diagrams/nested/NestedBoxDiagram.h>

#include <diagrams/DiagramServices.h>
#include <engine/db/StoreTransaction.h>
#include <engine/dict/StoreDictionary.h>

// Holds the boxes and links of a kind-5 diagram as two collections and carries out the edits on
// them. Rebuild loads a fresh pair and puts it in place of the old one, boxes first because the
// links are built on them. Edits pass the work to the collections, then refresh what this class
// keeps itself: the extent, copied from the box list, and the selection, which may name a shape
// that has just been hidden.
IMPLEMENT_DYNAMIC(CNestedBoxDiagram, CDiagramContent)

CNestedBoxDiagram::CNestedBoxDiagram(CString strName)
    : CListDiagram(std::move(strName), RUNTIME_CLASS(CNestedBox), RUNTIME_CLASS(CNestedLink))
{
    m_nKind = 5;
    Rebuild();
}

void CNestedBoxDiagram::TakeExtent()
{
    // This is a copy, so it goes stale when the box list computes a new extent and has to be taken
    // again afterwards.
    m_sizeExtent = CSize(m_pNodes->m_cxExtent, m_pNodes->m_cyExtent);
}

// ---------------------------------------------------------------- building

void CNestedBoxDiagram::Rebuild()
{
    // One read snapshot for every question the loading asks (not one per question).
    StoreAccessScope scope(kAccessReadWrite);
    // The new collections first: a failure while they load leaves the model as it was.
    BOOL bUnplaced = FALSE;
    // The list reports through bUnplaced whether boxes need automatic placement.
    auto* pNodes = new CNestedBoxList(m_strName, &bUnplaced);
    CNestedBoxList* pOldNodes = m_pNodes;
    CNestedLinkList* pOldLinks = m_pLinks;
    // Switched before the links exist, because the placement and the link loading below both work
    // on m_pNodes.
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
        // If this or the placement throws, the handler deletes the new boxes and puts both old
        // pointers back, including the m_pLinks that was set to null for the placement.
        m_pLinks = new CNestedLinkList(m_strName, m_pNodes, this);
    } catch (...) {
        delete pNodes;
        m_pNodes = pOldNodes;
        m_pLinks = pOldLinks;
        throw;
    }
    scope.Complete();
    // The selection may point into the old collections, so it is cleared before they are deleted.
    m_pSelected = nullptr;
    m_bSelected = FALSE;
    // Links go before boxes, since they hold pointers to them.
    delete pOldLinks;
    delete pOldNodes;
    // Two boxes count as small, three do not.
    m_pLinks->m_bSmallDiagram = m_pNodes->m_boxes.GetCount() < 3;
    TakeExtent();
}

// ---------------------------------------------------------------- elements

CDiagramShape* CNestedBoxDiagram::AddNode(CDiagramShape* pNear, CString strName)
{
    CNestedBox* pBox = AsNode(pNear);
    if (!pBox)
        return nullptr;
    // A null result means that no box was added, so the extent is left as it is.
    CNestedBox* pNew = m_pNodes->InsertBox(pBox, strName, m_pLinks);
    if (pNew) {
        m_pNodes->ComputeExtent();
        TakeExtent();
    }
    return pNew;
}

void CNestedBoxDiagram::RemoveShape(CDiagramShape* pShape)
{
    CNestedBox* pBox = AsNode(pShape);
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
        // The links are flagged and not taken out, so the walk through the list stays valid.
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
    if (!AsNode(pShape))
        return;
    // The store is reset when it may be written; the mark in the drawing is applied in either
    // case.
    if (CanWriteStore())
        StoreDictionary(m_strName).ResetDiagram();
    CListDiagram::ApplyStoreMark(pShape);
}

void CNestedBoxDiagram::ReportPickedLinks(CDiagramShapeList&)
{
    m_pLinks->StorePicks();
}

void CNestedBoxDiagram::DragNode(CNestedBox* pBox, CDC* pDC, CViewFonts*, const POINT& pt)
{
    pBox->DrawDragOutline(m_pNodes, pDC, pt);
}

void CNestedBoxDiagram::DragLink(CNestedLink* pLink, CDC* pDC, CViewFonts* pFonts, const POINT& pt)
{
    pLink->TrackHandle(pDC, pFonts, pt);
}

void CNestedBoxDiagram::DropNode(CNestedBox* pBox)
{
    pBox->DropAt(m_pNodes, m_pLinks);
}

void CNestedBoxDiagram::DropLink(CNestedLink* pLink, CDC*, CViewFonts*, const POINT&)
{
    pLink->EndHandleDrag();
}

BOOL CNestedBoxDiagram::TakesPartInSplit(CDiagramShape* pShape)
{
    CNestedBox* pBox = AsNode(pShape);
    // Boxes nested inside others, and links, take no part.
    return pBox && pBox->m_bTopLevel;
}

CDiagramShape* CNestedBoxDiagram::FindCounterpart(CDiagramShape* pShape)
{
    // Compares names and not pointers, so the shape may come from another model or from
    // collections loaded earlier, as long as it still exists.
    if (CNestedBox* pBox = AsNode(pShape))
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
    // Runs while the link is still in the collection; the selection is checked last, once the link
    // is gone.
    SaveLayout();
    m_pLinks->DeleteLink(pLink);
    DropStaleSelection();
    return TRUE;
}

BOOL CNestedBoxDiagram::RemoveRelatedNodes1(CDiagramShape* pShape)
{
    CNestedBox* pBox = AsNode(pShape);
    if (!pBox)
        return FALSE;
    // The order is the same in all three removals: save the layout with the boxes still there,
    // change them, take the new extent, then check the selection.
    SaveLayout();
    m_pNodes->HideRelated(pBox, m_pLinks);
    TakeExtent();
    DropStaleSelection();
    return TRUE;
}

BOOL CNestedBoxDiagram::RemoveRelatedNodes2(CDiagramShape* pShape)
{
    CNestedBox* pBox = AsNode(pShape);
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
    CNestedBox* pBox = AsNode(pShape);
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

// ---------------------------------------------------------------- gestures and picks

// ---------------------------------------------------------------- drawing and layout

void CNestedBoxDiagram::Relayout()
{
    // Positions come back before the routes are fetched, and the extent is computed last, from the
    // restored boxes.
    m_pNodes->RestorePositions();
    m_pLinks->FetchRoutes();
    m_pNodes->ComputeExtent();
    TakeExtent();
}
