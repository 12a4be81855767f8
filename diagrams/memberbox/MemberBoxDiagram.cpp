// The member-box diagram: the content model of kinds 3 and 4.
#include <diagrams/memberbox/MemberBoxDiagram.h>

#include <diagrams/DiagramServices.h>
#include <engine/db/StoreTransaction.h>
#include <engine/dict/StoreDictionary.h>

// Holds the box and link collections of one item and turns the shared model's operations into
// calls on them. Rebuild loads both and swaps them in together; the other methods change boxes
// first or links first as the links' pointers to boxes require. Removal goes through flags on
// shapes, after which orphaned links and a stale selection are dropped. During a placed drawing,
// ClearLayoutPending leaves a note in m_bRoutesDue that RecomputeRoutes uses up. The model's
// m_sizeExtent is a copy of the box collection's and has to be taken over after each
// ComputeExtent.
IMPLEMENT_DYNAMIC(CMemberBoxDiagram, CDiagramContent)

namespace {

// NULL for a NULL shape and for other kinds, so link groups and their branches are turned away by
// the callers that need a routed link.
CRoutedLink* AsRouted(CDiagramShape* pShape)
{
    return pShape && pShape->IsKindOf(RUNTIME_CLASS(CRoutedLink)) ? static_cast<CRoutedLink*>(pShape) : nullptr;
}

} // namespace

CMemberBoxDiagram::CMemberBoxDiagram(CString strName, int nKind)
    : CListDiagram(std::move(strName), RUNTIME_CLASS(CMemberBox), RUNTIME_CLASS(CMemberBoxLink))
{
    m_nKind = nKind == 4 ? 4 : 3;
    // Inside the constructor the call reaches this class's own Rebuild, even if a class is derived
    // from this one.
    Rebuild();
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
        // The boxes belong to no one yet, so they are freed here before the exception passes on.
        delete pBoxes;
        throw;
    }
    scope.Complete();
    // The selection may point into the old collections and has to be cleared before they are
    // deleted.
    m_pSelected = nullptr;
    m_bSelected = FALSE;
    // Links hold plain pointers to their boxes, so they are destroyed first.
    delete m_pLinks;
    delete m_pBoxes;
    m_pBoxes = pBoxes;
    m_pLinks = pLinks;
    // Two boxes still count as few, three no longer do; the flag chooses how the links draw their
    // curves.
    m_pLinks->SetFewBoxes(m_pBoxes->m_list.GetCount() < 3);
    m_sizeExtent = m_pBoxes->m_sizeExtent;
}

// ---------------------------------------------------------------- elements

CDiagramShape* CMemberBoxDiagram::AddNode(CDiagramShape* pNear, CString strName)
{
    CMemberBox* pBox = AsNode(pNear);
    if (!pBox)
        return nullptr;
    CMemberBox* pNew = m_pBoxes->AddBoxNear(pBox, strName, m_pLinks);
    m_pBoxes->ComputeExtent();
    m_sizeExtent = m_pBoxes->m_sizeExtent;
    return pNew;
}

void CMemberBoxDiagram::RemoveShape(CDiagramShape* pShape)
{
    CMemberBox* pBox = AsNode(pShape);
    if (!pBox)
        return;
    // The links go while their box is still in place. pBox is used again by ForgetPick below, so
    // RemoveBox has to leave the object alive.
    m_pLinks->RemoveLinksOf(pBox);
    m_pBoxes->RemoveBox(pBox);
    m_pBoxes->ComputeExtent();
    m_sizeExtent = m_pBoxes->m_sizeExtent;
    m_pBoxes->ForgetPick(pBox);
    DropStaleSelection();
}

void CMemberBoxDiagram::ReportPickedLinks(CDiagramShapeList&)
{
    m_pLinks->ReportPickedLinks();
}

void CMemberBoxDiagram::RaiseLinkMarksFor(const CString& strSelected)
{
    m_pLinks->RaiseMarksFor(strSelected);
}

void CMemberBoxDiagram::DragNode(CMemberBox* pBox, CDC* pDC, CViewFonts* pFonts, const POINT& pt)
{
    pBox->DrawDragOutline(pDC, pFonts, &pt);
}

void CMemberBoxDiagram::DragLink(CMemberBoxLink* pLink, CDC* pDC, CViewFonts* pFonts, const POINT& pt)
{
    pLink->DragRoutePoint(m_pBoxes, m_pLinks, pDC, pFonts, pt);
}

void CMemberBoxDiagram::DropNode(CMemberBox* pBox)
{
    pBox->Drop(m_pBoxes, m_pLinks);
}

void CMemberBoxDiagram::DropLink(CMemberBoxLink* pLink, CDC* pDC, CViewFonts* pFonts, const POINT& pt)
{
    pLink->EndDrag(m_pBoxes, m_pLinks, pDC, pFonts, pt);
}

// Matches by name, not by pointer, so a shape from another model or from before a Rebuild finds
// its equal here. A routed link needs its own name and both end names; a group is found by its
// hub's name. A single branch of a group gives NULL.
CDiagramShape* CMemberBoxDiagram::FindCounterpart(CDiagramShape* pShape)
{
    if (CMemberBox* pBox = AsNode(pShape))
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
    // Remove is virtual; for a routed link it also deletes the stored link, not just the drawing.
    pLink->Remove();
    return TRUE;
}

BOOL CMemberBoxDiagram::RemoveRelatedNodes1(CDiagramShape* pShape)
{
    CMemberBox* pBox = AsNode(pShape);
    if (!pBox)
        return FALSE;
    // Saved before anything is taken out, because shapes already marked removed, such as the
    // branches of a group, no longer write their geometry.
    SaveLayout();
    m_pBoxes->RemoveRelated(pBox);
    m_pLinks->DropOrphanLinks();
    DropStaleSelection();
    return TRUE;
}

BOOL CMemberBoxDiagram::RemoveRelatedNodes2(CDiagramShape* pShape)
{
    CMemberBox* pBox = AsNode(pShape);
    if (!pBox)
        return FALSE;
    SaveLayout();
    m_pBoxes->RemoveWithRelated(pBox);
    // Finds its links by the removed flag of their end boxes, so it has to follow the removal of
    // the boxes.
    m_pLinks->DropOrphanLinks();
    DropStaleSelection();
    return TRUE;
}

BOOL CMemberBoxDiagram::RemoveRelatedNodes3(CDiagramShape* pShape)
{
    CMemberBox* pBox = AsNode(pShape);
    if (!pBox)
        return FALSE;
    SaveLayout();
    // Gets the links as well, because those of the dissolved box are passed on to the classes
    // below it.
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

// ---------------------------------------------------------------- gestures and picks

// ---------------------------------------------------------------- drawing and layout

void CMemberBoxDiagram::ClearLayoutPending()
{
    m_pBoxes->m_bLayoutPending = FALSE;
    // Default routes computed before the placement would start and end at the old box places.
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

void CMemberBoxDiagram::Relayout()
{
    // Positions come back first: a reloaded group compares its bus with the hub's lower edge and
    // would otherwise be anchored to the old place.
    m_pBoxes->RestorePositions();
    m_pLinks->ReloadRoutes();
    m_pBoxes->ComputeExtent();
    m_sizeExtent = m_pBoxes->m_sizeExtent;
}
