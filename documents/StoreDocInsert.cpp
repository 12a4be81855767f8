// The store document's node for a newly stored object: the application adds it when it stores
// a value as an object of its own and links it to its owner.
#include <documents/StoreDoc.h>

#include <diagrams/framework/DiagramContent.h>
#include <documents/StoreView.h>

namespace {

void RedrawNow(CStoreView* pView)
{
    if (pView != nullptr && ::IsWindow(pView->GetSafeHwnd()))
        pView->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

} // namespace

BOOL CStoreDoc::InsertObjectNode(const CString& strObjectName, const CString& strAnchorName, CStoreDoc** ppTarget)
{
    if (ppTarget != nullptr)
        *ppTarget = nullptr;
    // The primary document edits a copy: a further document on the same item, drawn at once.
    CStoreDoc* pDoc = this;
    if (m_bPrimary) {
        pDoc = OpenCopy();
        if (pDoc == nullptr)
            return FALSE;
        RedrawNow(pDoc->GetStoreView());
    }
    CDiagramContent* pContent = pDoc->GetContent();
    if (pContent == nullptr)
        return FALSE;
    CDiagramShape* pAnchor = pContent->FindNodeByName(strAnchorName);
    if (pAnchor == nullptr)
        return FALSE;

    CStoreView* pView = pDoc->GetStoreView();
    pContent->SaveLayout();
    RedrawNow(pView);
    CDiagramShape* pNode = pContent->AddNode(pAnchor, strObjectName);
    pDoc->SetModifiedFlag(TRUE);
    if (pNode != nullptr)
        pContent->RegisterShape(pNode);
    pDoc->RebuildNameList();
    RedrawNow(pView);
    if (pView != nullptr && ::IsWindow(pView->GetSafeHwnd())) {
        pView->UpdateScrollSizes();
        if (pNode != nullptr)
            pView->ScrollToItem(pNode);
    }
    if (ppTarget != nullptr)
        *ppTarget = pDoc;
    return TRUE;
}
