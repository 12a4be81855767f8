// The store document's commands around the selected node or link: marks, finding and choosing
// nodes, the structure of the diagram (links, related nodes, new and removed nodes, edited in a
// copy when the document is the primary one), stored names, member texts and the page grid of
// printing. Every command that writes to the dictionary or the store is offered only while the
// store may take this document's writes.
#include <documents/StoreDoc.h>

#include <diagrams/framework/DiagramContent.h>
#include <documents/DocumentServices.h>
#include <documents/ObjectInfoSheet.h>
#include <documents/StoreListView.h>
#include <documents/StoreView.h>
#include <entrylists/AppServices.h>
#include <res/IdsObjectInfo.h>
#include <res/IdsStoreDoc.h>
#include <res/IdsStoreList.h>
#include <res/Text.h>
#include <store/SessionConnection.h>

#include <engine/db/StoreTransaction.h>
#include <engine/dict/StoreDictionary.h>
#include <engine/values/StoreValueRef.h>

#include <memory>

// Runs a page inside one read-write transaction. The page is called after Begin, and only IDOK
// leads to Commit; with another result the local transaction goes out of scope uncommitted. A
// StoreException from Begin, the page or Commit is shown here and turned into IDCANCEL, so a
// caller treats a store failure like a cancelled page and needs no handler for it.
INT_PTR RunDictionaryPage(const CString& strTransaction, const std::function<INT_PTR()>& runPage)
{
    try {
        StoreTransaction transaction(strTransaction, 0, kAccessReadWrite);
        transaction.Begin();
        const INT_PTR nResult = runPage();
        // Commit runs before the return, so a commit that throws ends in the handler below. A
        // caller that receives IDOK can therefore rely on the changes being in the store.
        if (nResult == IDOK)
            transaction.Commit();
        return nResult;
    } catch (StoreException* e) {
        AfxMessageBox(e->GetMessage(), MB_OK, 0);
        e->Delete();
        return IDCANCEL;
    }
}

// ---------------------------------------------------------------------------------------------
// helpers

CDiagramShape* CStoreDoc::SelectedNode() const
{
    // Null covers both a missing model and an empty selection. A handler that has tested the
    // returned node may use m_pContent without testing it again, and many below do so.
    return m_pContent ? m_pContent->GetSelectedNode() : nullptr;
}

CDiagramShape* CStoreDoc::SelectedLink() const
{
    return m_pContent ? m_pContent->GetSelectedLink() : nullptr;
}

void CStoreDoc::InvalidateStoreView()
{
    // The view object can exist without a window, before its creation or after its destruction,
    // and Invalidate needs the window.
    if (CStoreView* pView = GetStoreView())
        if (::IsWindow(pView->GetSafeHwnd()))
            pView->Invalidate(TRUE);
}

void CStoreDoc::Refuse(const CString& text, UINT nHelpID)
{
    AfxMessageBox(text, MB_ICONERROR, nHelpID);
}

// Gives the document whose diagram a structure edit may change: this one, or a copy when this is
// the primary. With a copy, pShape is rewritten to the matching shape there, so after the call the
// caller must work with the returned document and the rewritten shape together; mixing them with
// the old ones would edit across two models. Null means the edit has to be given up.
CStoreDoc* CStoreDoc::DocumentForEdit(CDiagramShape*& pShape)
{
    if (!m_pContent)
        return nullptr;
    if (!m_bPrimary)
        return this;
    CStoreDoc* pCopy = OpenCopy();
    if (!pCopy || !pCopy->m_pContent)
        return nullptr;
    // the copy shows the diagram as this document does, so that its shapes have counterparts
    if (pCopy->m_nKind != m_nKind)
        pCopy->SwitchToKind(m_nKind);
    // The switch gives no result here, so the kind is compared again. The content is tested a
    // second time as well, because it was last checked before the switch.
    if (pCopy->m_nKind != m_nKind || !pCopy->m_pContent)
        return nullptr;
    if (pShape) {
        // Shapes belong to one model, so the caller's pointer means nothing in the copy. A shape
        // without a counterpart stops the edit before anything is changed.
        pShape = pCopy->m_pContent->FindCounterpart(pShape);
        if (!pShape)
            return nullptr;
    }
    // RDW_UPDATENOW paints at once instead of waiting for the message loop, so the copy is visible
    // in its unedited state before the caller starts to change it.
    if (CStoreView* pView = pCopy->GetStoreView())
        if (::IsWindow(pView->GetSafeHwnd()))
            pView->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
    return pCopy;
}

// Common end of a structure edit. The scroll sizes are renewed before scrolling, so that a node
// lying outside the former extent can be reached. Pass null when the edit has removed the shape:
// the view is then repainted but not scrolled.
void CStoreDoc::AfterStructureEdit(CDiagramShape* pNode)
{
    SetModifiedFlag(TRUE);
    if (CStoreView* pView = GetStoreView()) {
        pView->UpdateScrollSizes();
        if (pNode)
            pView->ScrollToItem(pNode);
        if (::IsWindow(pView->GetSafeHwnd()))
            pView->Invalidate(TRUE);
    }
}

// Asks until the name is free in this document's diagram or the user cancels. Blanks around the
// name are dropped first, so "  A " is tested and returned as "A". An empty name is asked for
// again without a message, a taken one after a message. nTakenIcon goes to the message box as its
// style: one caller passes MB_ICONERROR, the other MB_OK for a plain box. The caller must have
// made sure that m_pContent exists.
BOOL CStoreDoc::AskFreeNodeName(UINT nCaption, CString& name, UINT nTakenIcon)
{
    for (;;) {
        if (!m_pApp || !m_pApp->AskName(CatalogueText(nCaption), 0, name))
            return FALSE;
        name.Trim();
        if (name.IsEmpty())
            continue;
        if (!m_pContent->ContainsName(name))
            return TRUE;
        AfxMessageBox(CatalogueText(IDS_STOREDOC_NAME_TAKEN, name), nTakenIcon, 0);
    }
}

// ---------------------------------------------------------------------------------------------
// marks, finding and choosing

void CStoreDoc::OnUpdateApplyMark(CCmdUI* pCmdUI)
{
    CDiagramShape* pNode = SelectedNode();
    const CDiagramShape* pSelection = m_pContent ? m_pContent->m_pSelected : nullptr;
    // The order of the tests matters: pNode is null when there is no content, so testing it first
    // keeps m_pContent from being used as a null pointer.
    pCmdUI->Enable(pNode && m_pContent->m_bSelected && pSelection && pNode->m_nMarks == 0 && !pNode->m_bSelected &&
                   !pSelection->m_bFlagged && StoreWritable());
}

void CStoreDoc::OnApplyMark()
{
    CDiagramShape* pNode = SelectedNode();
    if (!pNode || !m_pContent->m_pSelected || !StoreWritable())
        return;
    try {
        m_pContent->ApplyStoreMark(pNode);
    } catch (CException* e) {
        AfxReportAndDelete(e, MB_ICONERROR, 0);
    }
    SetModifiedFlag(TRUE);
    InvalidateStoreView();
}

void CStoreDoc::OnUpdateRemoveMark(CCmdUI* pCmdUI)
{
    CDiagramShape* pNode = SelectedNode();
    pCmdUI->Enable(pNode && pNode->m_nMarks > 0 && StoreWritable());
}

void CStoreDoc::OnRemoveMark()
{
    CDiagramShape* pNode = SelectedNode();
    if (!pNode || pNode->m_nMarks <= 0 || !StoreWritable())
        return;
    try {
        m_pContent->RemoveStoreMark(pNode);
    } catch (CException* e) {
        AfxReportAndDelete(e, MB_ICONERROR, 0);
    }
    SetModifiedFlag(TRUE);
    InvalidateStoreView();
}

void CStoreDoc::OnUpdateSelectNode(CCmdUI* pCmdUI)
{
    CDiagramShape* pNode = SelectedNode();
    pCmdUI->Enable(pNode && pNode->m_bChosen && !pNode->m_bSelected);
}

void CStoreDoc::OnSelectNode()
{
    CDiagramShape* pNode = SelectedNode();
    if (!pNode || !pNode->m_bChosen || pNode->m_bSelected)
        return;
    if (CStoreView* pView = GetStoreView())
        pView->SelectShapeAt(pNode);
}

void CStoreDoc::OnFindNode()
{
    if (!m_pContent || !m_pApp)
        return;
    // The names offered come from the current store document when there is one, but the search
    // runs in this document's own diagram. A name picked from the list may therefore have no node
    // here, which is what the message in the else branch is for.
    CStoreDoc* pPrimary = m_pApp->GetCurrentStoreDoc();
    CStringList* pNames = pPrimary ? pPrimary->GetNameList() : GetNameList();
    CString strChosen;
    if (!m_pApp->ChooseFromList(pNames, strChosen) || strChosen.IsEmpty())
        return;
    if (CDiagramShape* pNode = m_pContent->FindNodeByName(strChosen)) {
        if (CStoreView* pView = GetStoreView())
            pView->ScrollToItem(pNode);
    } else {
        AfxMessageBox(CatalogueText(IDS_STOREDOC_FIND_NODE_MISSING, strChosen), MB_ICONINFORMATION, 0);
    }
}

void CStoreDoc::OnUpdateChooseNode(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(!m_bFileMode && !m_bReadOnlyStore && SelectedNode());
}

void CStoreDoc::OnUpdateChooseAgain(CCmdUI* pCmdUI)
{
    CDiagramShape* pNode = SelectedNode();
    pCmdUI->Enable(pNode && pNode->m_bChosen);
}

// Works in two ways. A node that is already chosen only has its browse filled again and the
// entries view bound to it. Another node goes the long way: entries back to the default element, a
// lookup of its links, the shell and browse values set for it and the names below it, and its
// entries shown at the end.
void CStoreDoc::OnChooseNode()
{
    CDiagramShape* pNode = SelectedNode();
    if (!pNode)
        return;
    const CString strNode = pNode->m_strName;
    try {
        if (pNode->m_bChosen) {
            StoreDictionary dict(m_strObjectName);
            dict.FillBrowseByName(strNode);
            if (CBoundViewBase* pEntries = GetEntriesView())
                pEntries->BindToElement(m_strObjectName, strNode, TRUE, TRUE);
            return;
        }
        // This test stands after the branch for chosen nodes, so that choosing again still works
        // for a file or a read-only store, in line with OnUpdateChooseAgain.
        if (m_bFileMode || m_bReadOnlyStore)
            return;
        BindEntriesToDefaultElement();
        BOOL bLinked = FALSE;
        {
            // The block ends the life of this dictionary before the one for m_strObjectName is
            // made. The lookup gets its own copy of the name, so strNode is unchanged for the
            // steps after it.
            StoreDictionary defaults;
            CString name = strNode;
            int nLinks = kNotSet;
            bLinked = defaults.FindBrowseByPairD(name, nLinks);
            defaults.Finish();
        }
        // Only a linked node has to pass the session's browse test. An unlinked node goes on
        // without it, and so does a linked one when there is no session.
        if (bLinked && g_session && !g_session->TestBrowseByName(strNode))
            return;
        StoreDictionary dict(m_strObjectName);
        dict.SetShellValue(strNode);
        dict.SetBrowseValue(strNode);
        if (g_session) {
            // The node itself is passed first and the names below it follow in the order the
            // dictionary gives them. With B and C below A, the session receives A, B, C.
            g_session->SetShellValueB(strNode);
            // an enumeration: each call gives the next element below the node
            CString lower;
            CString node = strNode;
            while (dict.TestNamePair(lower, node))
                g_session->SetShellValueB(lower);
        }
        ShowShapeEntries(pNode);
    } catch (CException* e) {
        AfxReportAndDelete(e, MB_ICONERROR, 0);
    }
}

void CStoreDoc::OnUpdateShowEntries(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(SelectedNode() && !m_bFileMode && !m_bReadOnlyStore);
}

void CStoreDoc::OnShowEntries()
{
    if (CDiagramShape* pNode = SelectedNode())
        ShowShapeEntries(pNode);
}

// ---------------------------------------------------------------------------------------------
// the structure of the diagram

void CStoreDoc::OnUpdateDeleteLink(CCmdUI* pCmdUI)
{
    CDiagramShape* pLink = SelectedLink();
    pCmdUI->Enable(pLink && pLink->m_nMarks == 0 && StoreWritable());
}

// Looks for a user of the link before touching a diagram. Only when the dictionary finds none is
// the document for the edit fetched, so a refusal never opens a copy.
void CStoreDoc::OnDeleteLink()
{
    CDiagramShape* pLink = SelectedLink();
    if (!pLink || pLink->m_nMarks != 0 || !StoreWritable())
        return;
    try {
        {
            StoreDictionary dict(m_strObjectName);
            CString strUser;
            if (dict.FindBrowseByPairC(pLink->m_strName, strUser)) {
                Refuse(CatalogueText(IDS_STOREDOC_LINK_REFUSED, pLink->m_strName, strUser), HID_STOREDOC_LINK_REFUSED);
                return;
            }
        }
        // A second variable, because DocumentForEdit may redirect it to the copy's shape. pLink
        // keeps pointing into this document's diagram and must not be handed to the other model.
        CDiagramShape* pTarget = pLink;
        CStoreDoc* pDoc = DocumentForEdit(pTarget);
        if (!pDoc)
            return;
        pDoc->m_pContent->DeleteLinkInStore(pTarget);
        pDoc->AfterStructureEdit(nullptr);
    } catch (CException* e) {
        AfxReportAndDelete(e, MB_ICONERROR, 0);
    }
}

void CStoreDoc::OnUpdateRemoveRelated(CCmdUI* pCmdUI)
{
    CDiagramShape* pNode = SelectedNode();
    pCmdUI->Enable(pNode && !pNode->m_bChosen && StoreWritable());
}

// Shared by the three removal commands; nWhich selects the model call and also which lookups can
// refuse. Value 1 skips the test for an entry holding the node's objects, value 3 skips the test
// for a reference through a path, and value 2 makes both. The test for a definition over the node
// is made for all three. Nothing is changed until the tests have passed.
void CStoreDoc::RemoveRelated(int nWhich)
{
    CDiagramShape* pNode = SelectedNode();
    if (!pNode || pNode->m_bChosen || !StoreWritable())
        return;
    const CString strNode = pNode->m_strName;
    try {
        {
            StoreDictionary dict(m_strObjectName);
            CString strDefinition, strPath, strEntry;
            // what refers to the node through a path or holds its objects keeps it
            if ((nWhich != 3 && dict.FindBrowseByParts(strNode, strDefinition, strPath)) ||
                (nWhich != 1 && dict.FindBrowseByPairB(strNode, &strEntry))) {
                // The message names what was found first. For nWhich 3 the path lookup is not
                // made, strDefinition stays empty and strEntry is named; for nWhich 1 it is the
                // other way round.
                Refuse(CatalogueText(IDS_STOREDOC_RELATED_REFUSED, strNode,
                                     strDefinition.IsEmpty() ? strEntry : strDefinition),
                       HID_STOREDOC_RELATED_REFUSED);
                return;
            }
            if (dict.FindBrowseByPairA(strNode, strDefinition)) {
                // The same finding is reported with a different text and help topic for the first
                // command; the other two share the general refusal.
                if (nWhich == 1)
                    Refuse(CatalogueText(IDS_STOREDOC_RELATED_DEFINED, strNode, strDefinition),
                           HID_STOREDOC_RELATED_DEFINED);
                else
                    Refuse(CatalogueText(IDS_STOREDOC_RELATED_REFUSED, strNode, strDefinition),
                           HID_STOREDOC_RELATED_REFUSED);
                return;
            }
        }
        CDiagramShape* pTarget = pNode;
        CStoreDoc* pDoc = DocumentForEdit(pTarget);
        if (!pDoc)
            return;
        CDiagramContent* pModel = pDoc->m_pContent;
        if (nWhich == 1)
            pModel->RemoveRelatedNodes1(pTarget);
        else if (nWhich == 2)
            pModel->RemoveRelatedNodes2(pTarget);
        else
            pModel->RemoveRelatedNodes3(pTarget);
        // The target is still used after the removal, to scroll to it, so the three model calls
        // must leave that node itself in the diagram. The name list is rebuilt afterwards because
        // it would otherwise still hold the removed names.
        pDoc->AfterStructureEdit(pTarget);
        pDoc->RebuildNameList();
        if (nWhich != 3)
            pDoc->RefreshAll();
    } catch (CException* e) {
        AfxReportAndDelete(e, MB_ICONERROR, 0);
    }
}

void CStoreDoc::OnUpdateNewNode(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(!m_bFileMode && !m_bReadOnlyStore && SelectedNode());
}

// The name is asked for before DocumentForEdit, so that cancelling the question does not leave a
// freshly opened copy behind. It is checked against this document's diagram, while the node may be
// added in the copy's.
void CStoreDoc::OnNewNode()
{
    CDiagramShape* pNode = SelectedNode();
    if (!pNode || m_bFileMode || m_bReadOnlyStore)
        return;
    CString strName;
    if (!AskFreeNodeName(IDS_STOREDOC_NEW_NODE_CAPTION, strName, MB_ICONERROR))
        return;
    try {
        CDiagramShape* pTarget = pNode;
        CStoreDoc* pDoc = DocumentForEdit(pTarget);
        if (!pDoc)
            return;
        CDiagramContent* pModel = pDoc->m_pContent;
        // The old selection is dropped and the layout saved before the node is added, so the saved
        // layout is the one without the new node. The redraw below then shows that state at once.
        if (pModel->m_bSelected || pModel->m_pSelected)
            pModel->ClearSelection();
        pModel->SaveLayout();
        if (CStoreView* pView = pDoc->GetStoreView())
            if (::IsWindow(pView->GetSafeHwnd()))
                pView->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
        CDiagramShape* pNew = pModel->AddNode(pTarget, strName);
        // AddNode may give null. Then nothing is selected, and AfterStructureEdit gets the null
        // and leaves out the scrolling.
        if (pNew)
            pModel->SelectShape(pNew);
        pDoc->AfterStructureEdit(pNew);
    } catch (CException* e) {
    }
}

namespace {

// The refusal of removing a node from the drawing: a named entry holds its objects, or a
// definition is made over it. TRUE when refused (the message shown).
BOOL RefuseNodeRemoval(const CString& item, const CString& node)
{
    StoreDictionary dict(item);
    CString strWhat;
    // The second lookup is made only when the first finds nothing, so strWhat holds the name from
    // the lookup that caused the refusal.
    if (dict.FindBrowseByPairB(node, &strWhat) || dict.FindBrowseByPairA(node, strWhat)) {
        AfxMessageBox(CatalogueText(IDS_STOREDOC_RELATED_REFUSED, node, strWhat), MB_ICONERROR,
                      HID_STOREDOC_RELATED_REFUSED);
        return TRUE;
    }
    return FALSE;
}

} // namespace

void CStoreDoc::OnUpdateRemoveChosenNode(CCmdUI* pCmdUI)
{
    CDiagramShape* pNode = SelectedNode();
    pCmdUI->Enable(pNode && pNode->m_bChosen && StoreWritable());
}

void CStoreDoc::OnRemoveChosenNode()
{
    CDiagramShape* pNode = SelectedNode();
    if (pNode && pNode->m_bChosen)
        RemoveMarkedNode(pNode);
}

void CStoreDoc::OnUpdateRemoveRegisteredNode(CCmdUI* pCmdUI)
{
    CDiagramShape* pNode = SelectedNode();
    pCmdUI->Enable(pNode && pNode->m_bRegistered && StoreWritable());
}

void CStoreDoc::OnRemoveRegisteredNode()
{
    CDiagramShape* pNode = SelectedNode();
    if (pNode && pNode->m_bRegistered)
        RemoveMarkedNode(pNode);
}

// The common part of the two removal commands, which differ only in the flag they test before
// calling. The dictionary is asked first, then the selection, the shape and the name list are
// dealt with in that order.
void CStoreDoc::RemoveMarkedNode(CDiagramShape* pNode)
{
    if (!StoreWritable())
        return;
    try {
        if (RefuseNodeRemoval(m_strObjectName, pNode->m_strName))
            return;
        // The selection is cleared while the node still exists, so the model is not left with a
        // removed shape as its selected one.
        if (pNode->m_bSelected)
            m_pContent->ClearSelection();
        m_pContent->RemoveShape(pNode);
        RebuildNameList();
        // Null, because pNode must not be used any more once RemoveShape has taken it out.
        AfterStructureEdit(nullptr);
    } catch (CException* e) {
        AfxReportAndDelete(e, MB_ICONERROR, 0);
    }
}

// ---------------------------------------------------------------------------------------------
// stored names

void CStoreDoc::OnUpdateNewStoredName(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(!m_bFileMode && !m_bReadOnlyStore && StoreWritable());
}

// An empty answer ends the command here, unlike in AskStoreName, which asks again. Both a refusal
// by the session and an exception return early, so the store documents are refreshed only after
// the name was really made.
void CStoreDoc::OnNewStoredName()
{
    if (!m_pApp || !StoreWritable())
        return;
    CString strName = CatalogueText(IDS_STOREDOC_NEW_STORED_PROPOSAL);
    if (!m_pApp->AskName(CatalogueText(IDS_STOREDOC_NEW_STORED_CAPTION), HID_STOREDOC_NEW_STORED_NAME, strName))
        return;
    strName.Trim();
    if (strName.IsEmpty())
        return;
    try {
        if (!g_session->ReplaceObject(strName)) {
            Refuse(CatalogueText(IDS_STOREDOC_NEW_STORED_REFUSED, strName), 0);
            return;
        }
    } catch (CException* e) {
        AfxReportAndDelete(e, MB_ICONERROR, 0);
        return;
    }
    m_pApp->RefreshAllStoreDocs();
}

namespace {

// Asks for the name to store under: the pick-name dialog until Cancel; a name the store does
// not hold yet is made (after a question) before it is used. FALSE when the user gave up.
BOOL AskStoreName(CDocumentServices* pApp, CString& strName)
{
    for (;;) {
        if (!pApp->AskPickName(strName))
            return FALSE;
        strName.Trim();
        if (strName.IsEmpty())
            continue;
        // The lookup serves only as a test whether the name is held; the value and type it fills
        // are not used. It is given a copy of the name, so strName stays as the user typed it.
        // Finish comes before the question, so that the dictionary is not kept busy while a
        // message box waits for the user.
        StoreDictionary defaults;
        CString name = strName;
        StoreHandle value = kNotSetHandle;
        StoreHandle type = kNotSetHandle;
        const BOOL bHeld = defaults.NextNamedEntry(name, value, type);
        defaults.Finish();
        if (bHeld)
            break;
        // Cancel gives up the whole command, No returns to the name dialog with the typed name
        // still in strName, and Yes makes the name and leaves the loop.
        const int nAnswer = AfxMessageBox(CatalogueText(IDS_STOREDOC_STORE_AS_REPLACE, strName),
                                          MB_YESNOCANCEL | MB_ICONQUESTION, HID_STOREDOC_STORE_AS_REPLACE);
        if (nAnswer == IDCANCEL)
            return FALSE;
        if (nAnswer == IDNO)
            continue;
        if (!g_session->ReplaceObject(strName)) {
            AfxMessageBox(CatalogueText(IDS_STOREDOC_NEW_STORED_REFUSED, strName), MB_ICONERROR, 0);
            return FALSE;
        }
        break;
    }
    // This last question is put for a name already held as well as for one just made, and only Yes
    // lets the caller store under it.
    return AfxMessageBox(CatalogueText(IDS_STOREDOC_STORE_AS_ASK, strName), MB_YESNO | MB_ICONQUESTION,
                         HID_STOREDOC_STORE_AS_ASK) == IDYES;
}

} // namespace

void CStoreDoc::OnUpdateStoreObjectAs(CCmdUI* pCmdUI)
{
    CBoundViewBase* pEntries = GetEntriesView();
    pCmdUI->Enable(pEntries && StoreWritable() && pEntries->CanOpenSelection());
}

void CStoreDoc::OnStoreObjectAs()
{
    CBoundViewBase* pEntries = GetEntriesView();
    if (!pEntries || !m_pApp || !StoreWritable() || !pEntries->CanOpenSelection())
        return;
    try {
        // The selected object belongs to the caller, so it is held in a unique_ptr and freed on
        // every way out, including a cancelled name dialog. The session gets only the plain
        // pointer.
        std::unique_ptr<StoreValueRef> pObject(pEntries->GetSelectedObject());
        if (!pObject)
            return;
        CString strName;
        if (!AskStoreName(m_pApp, strName))
            return;
        g_session->FillBrowseByPair(strName, pObject.get());
        RefreshStoreList();
        UpdateAllViews(nullptr);
    } catch (CException* e) {
        AfxReportAndDelete(e, MB_ICONERROR, 0);
    }
}

void CStoreDoc::OnUpdateStoreBindingAs(CCmdUI* pCmdUI)
{
    CBoundViewBase* pEntries = GetEntriesView();
    BOOL bBinding = FALSE;
    if (pEntries && StoreWritable()) {
        // the binding and its context stay the entries view's
        StoreValueRef* pContext = nullptr;
        bBinding = pEntries->GetBinding(&pContext) != nullptr;
    }
    pCmdUI->Enable(bBinding);
}

void CStoreDoc::OnStoreBindingAs()
{
    CBoundViewBase* pEntries = GetEntriesView();
    if (!pEntries || !m_pApp || !StoreWritable())
        return;
    try {
        // the binding and its context stay the entries view's
        StoreValueRef* pContext = nullptr;
        StoreValueRef* pBinding = pEntries->GetBinding(&pContext);
        if (!pBinding)
            return;
        CString strName;
        if (!AskStoreName(m_pApp, strName))
            return;
        {
            // The block limits the wait cursor to the storing itself; it is gone again before the
            // list and the views are refreshed.
            CWaitCursor wait;
            g_session->FillBrowseByPair(strName, pBinding, 1, pContext);
        }
        RefreshStoreList();
        UpdateAllViews(nullptr);
    } catch (CException* e) {
        AfxReportAndDelete(e, MB_ICONERROR, 0);
    }
}

namespace {

// The name picked in the store list, or empty.
CString StoreListSelection(CStoreListView* pList)
{
    // GetCurSel is negative when nothing is selected. The window is tested before it, because the
    // list view may exist while its control does not.
    if (!pList || !::IsWindow(pList->m_wndNames.GetSafeHwnd()) || pList->m_wndNames.GetCurSel() < 0)
        return CString();
    return pList->m_wndNames.GetSelectedName();
}

} // namespace

void CStoreDoc::OnUpdateLinkToStoredName(CCmdUI* pCmdUI)
{
    CBoundViewBase* pEntries = GetEntriesView();
    pCmdUI->Enable(StoreWritable() && !StoreListSelection(GetStoreListView()).IsEmpty() && pEntries &&
                   !pEntries->GetElementName().IsEmpty());
}

// Ends in one of three ways. A defined name that already has the link only gets a message, a
// defined name without it is linked to the stored name, and an undefined name becomes a new object
// of the class the user chose. The stored name and the element are read before the dialog, so both
// stay fixed while it is open.
void CStoreDoc::OnLinkToStoredName()
{
    CBoundViewBase* pEntries = GetEntriesView();
    const CString strValue = StoreListSelection(GetStoreListView());
    const CString strElement = pEntries ? pEntries->GetElementName() : CString();
    if (!m_pApp || !StoreWritable() || strValue.IsEmpty() || strElement.IsEmpty())
        return;
    CString strName, strClass;
    if (!m_pApp->AskNameRef(strElement, strName, strClass))
        return;
    strName.Trim();
    if (strName.IsEmpty())
        return;
    try {
        StoreDictionary dict(m_strObjectName);
        const BOOL bDefined = dict.IsDefined(strName);
        CString name = strName;
        CString target = strValue;
        // The link is looked up only for a defined name. The lookup works on copies, so strName
        // and strValue are unchanged for the message and for the calls that follow.
        if (bDefined && dict.FindBrowseByPairE(name, target)) {
            AfxMessageBox(CatalogueText(IDS_STOREDOC_LINK_EXISTS, strName, strValue), MB_ICONINFORMATION,
                          HID_STOREDOC_LINK_EXISTS);
            return;
        }
        // The dictionary is finished before the application is asked to make the link or the
        // object.
        dict.Finish();
        if (bDefined) {
            m_pApp->StoreObjectLink(m_strObjectName, strName, strValue, TRUE);
            return;
        }
    } catch (CException* e) {
        // The return matters: going on after a failed lookup would create a new object although it
        // is not known whether the name is already defined.
        AfxReportAndDelete(e, MB_ICONERROR, 0);
        return;
    }
    // a name the dictionary does not know: a new object of the chosen class, linked
    m_pApp->CreateObjectLink(m_strObjectName, strName, strClass, strValue);
}

// ---------------------------------------------------------------------------------------------
// member texts

void CStoreDoc::OnUpdateShowMemberTexts(CCmdUI* pCmdUI)
{
    CDiagramShape* pNode = SelectedNode();
    pCmdUI->Enable(pNode && pNode->m_bChosen);
}

// Joins the node's member texts with a line break between them, so the texts a, b and c come out
// as three lines without a break at the end. A node without a first member shows an empty text.
// The application is called only after the dictionary is finished, and not at all when reading
// failed.
void CStoreDoc::OnShowMemberTexts()
{
    CDiagramShape* pNode = SelectedNode();
    if (!pNode || !pNode->m_bChosen || !m_pApp)
        return;
    CString strText;
    try {
        StoreDictionary dict(m_strObjectName);
        CString strPart;
        if (dict.FirstMember(pNode->m_strName, strPart)) {
            strText = strPart;
            // an enumeration: each call gives the next text while strPart holds the last one
            CString strNext;
            while (dict.NextMember(pNode->m_strName, strNext)) {
                strText += u"\r\n";
                strText += strNext;
            }
        }
        dict.Finish();
    } catch (CException* e) {
        AfxReportAndDelete(e, MB_ICONERROR, 0);
        return;
    }
    // Escaping is done once on the joined text, so the line breaks put in above pass through it
    // too.
    EscapeText(strText);
    m_pApp->ShowTextView(CatalogueText(IDS_STOREDOC_MEMBER_TEXTS, pNode->m_strName), strText);
}

void CStoreDoc::OnUpdateEditMemberText(CCmdUI* pCmdUI)
{
    CDiagramShape* pNode = SelectedNode();
    pCmdUI->Enable(pNode && pNode->m_bSelected && StoreWritable());
}

// Has two steps that can each change the document. When the class has stored objects, the user may
// first add a node for a further element; Yes adds it, No goes straight to the text, and Cancel
// ends the command. Then the member text is edited and written back. bChanged gathers both steps,
// so that one repaint at the end serves them.
void CStoreDoc::OnEditMemberText()
{
    CDiagramShape* pNode = SelectedNode();
    if (!pNode || !pNode->m_bSelected || !m_pApp || !StoreWritable())
        return;
    const CString strNode = pNode->m_strName;
    BOOL bChanged = FALSE;
    try {
        StoreDictionary dict(m_strObjectName);
        if (dict.TestBrowseByNameA(strNode)) {
            // the class has stored objects: a node for a further element may be added first
            CString strMember;
            dict.FirstMember(strNode, strMember);
            const int nAnswer = AfxMessageBox(CatalogueText(IDS_STOREDOC_MEMBER_ASK, strNode, strMember),
                                              MB_YESNOCANCEL | MB_ICONQUESTION, HID_STOREDOC_MEMBER_ASK);
            if (nAnswer == IDCANCEL)
                return;
            if (nAnswer == IDYES) {
                CString strName;
                if (!AskFreeNodeName(IDS_STOREDOC_MEMBER_NODE_CAPTION, strName, MB_OK))
                    return;
                // Finds the shape to hand to AddNode. It is the node of the linked name if the
                // dictionary gives one and this diagram shows it; otherwise it is the selected
                // node itself.
                CString strLower = strNode;
                CString strUpper;
                CDiagramShape* pNear = pNode;
                if (dict.NextLinkedName(strLower, strUpper) && !strUpper.IsEmpty())
                    if (CDiagramShape* pLinked = m_pContent->FindNodeByName(strUpper))
                        pNear = pLinked;
                m_pContent->ClearSelection();
                m_pContent->SaveLayout();
                if (CDiagramShape* pNew = m_pContent->AddNode(pNear, strName))
                    m_pContent->SelectShape(pNew);
                SetModifiedFlag(TRUE);
                if (CStoreView* pView = GetStoreView())
                    pView->UpdateScrollSizes();
                // Set here already, because the new node needs a repaint even if the text dialog
                // that follows is cancelled or an exception ends the command.
                bChanged = TRUE;
            }
        }
        CString strText;
        dict.NextMember(strNode, strText);
        EscapeText(strText);
        // Nothing below happens unless the user accepts the text. The node's marks are removed
        // before the new text is written, and the entries view is bound again afterwards so that
        // it shows the changed element.
        if (m_pApp->EditText(m_strObjectName, strNode, strText)) {
            m_pContent->RemoveAllStoreMarks(strNode);
            g_session->SetBrowseByPair(m_strObjectName, strNode, &strText);
            CString strType;
            dict.GetMemberType(strNode, strType);
            // The node is looked up again by name instead of using pNode, so that this step does
            // not depend on the shape having survived the edits above.
            if (CDiagramShape* pEdited = m_pContent->FindNodeByName(strNode))
                pEdited->m_bFlagged = TRUE;
            if (CBoundViewBase* pEntries = GetEntriesView())
                pEntries->BindToElement(m_strObjectName, strNode, TRUE, TRUE);
            SetModifiedFlag(TRUE);
            bChanged = TRUE;
        }
    } catch (CException* e) {
        AfxReportAndDelete(e, MB_ICONERROR, 0);
    }
    // Placed after the handler, so that a change made before an exception is painted as well.
    if (bChanged)
        InvalidateStoreView();
}

// ---------------------------------------------------------------------------------------------
// the node dialogs

namespace {
// Before a node's dialog: the entries view shows the node's entries, unless it shows them
// already or shows the sheet.
void ShowEntriesBeforeDialog(CStoreDoc* pDoc, CDiagramShape* pNode)
{
    CBoundViewBase* pView = pDoc->GetEntriesView();
    if (!pView || pView->IsSheet())
        return;
    CString strBound;
    // A view that can't name its bound element counts as showing something else, and the entries
    // are shown anew.
    if (pView->GetBoundElementName(strBound) && strBound == pNode->m_strName)
        return;
    pDoc->ShowShapeEntries(pNode);
}
} // namespace

void CStoreDoc::OnUpdateEditEntryTypes(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(SelectedNode() && StoreWritable());
}

void CStoreDoc::OnEditEntryTypes()
{
    CDiagramShape* pNode = SelectedNode();
    if (!pNode || !StoreWritable() || !m_pApp)
        return;
    ShowEntriesBeforeDialog(this, pNode);
    const CString strNode = pNode->m_strName;
    if (m_pApp->EditEntryTypes(strNode))
        SetModifiedFlag(TRUE);
}

void CStoreDoc::OnUpdateDefinitionProperties(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(SelectedNode() && StoreWritable());
}

void CStoreDoc::OnDefinitionProperties()
{
    CDiagramShape* pNode = SelectedNode();
    if (!pNode || !StoreWritable() || !m_pApp)
        return;
    ShowEntriesBeforeDialog(this, pNode);
    // a copy: the broadcasts after the sheet may rebuild the model and its nodes
    const CString strNode = pNode->m_strName;
    if (m_pApp->ShowDefinitionProperties(strNode, nullptr))
        SetModifiedFlag(TRUE);
}

void CStoreDoc::OnUpdateItemProperties(CCmdUI* pCmdUI)
{
    CDiagramShape* pNode = SelectedNode();
    pCmdUI->Enable(pNode && m_pContent->m_bSelected && m_pContent->m_pSelected && !pNode->m_bFlagged &&
                   StoreWritable());
}

// Edits the properties that the selected shape holds for the current node: strSelection is the
// element and strNode the item in it. The link between them is checked first, then the page runs
// in a transaction.
void CStoreDoc::OnItemProperties()
{
    CDiagramShape* pNode = SelectedNode();
    if (!pNode || !m_pContent->m_bSelected || !m_pContent->m_pSelected || pNode->m_bFlagged || !StoreWritable() ||
        !m_pApp)
        return;
    const CString strNode = pNode->m_strName;
    const CString strSelection = m_pContent->m_pSelected->m_strName;
    try {
        // The link is looked up only for an unmarked node other than the selection itself. A
        // marked node, or the selection used as its own item, goes on without the lookup.
        if (pNode->m_nMarks == 0 && pNode != m_pContent->m_pSelected) {
            StoreDictionary dict(m_strObjectName);
            const BOOL bLinked = dict.FindBrowseByPair(strNode, strSelection);
            // The dictionary is finished before RunDictionaryPage opens its transaction.
            dict.Finish();
            if (!bLinked) {
                AfxMessageBox(CatalogueText(IDS_STOREDOC_ITEMPROP_UNLINKED, strNode, strSelection), MB_ICONERROR, 0);
                return;
            }
        }
    } catch (StoreException* e) {
        AfxMessageBox(e->GetMessage(), MB_OK, 0);
        e->Delete();
        return;
    }
    const INT_PTR nResult = RunDictionaryPage(u"item properties", [&] {
        return m_pApp->RunItemPropertyPage(m_strObjectName, strSelection, strNode, 0, FALSE);
    });
    // This covers a store failure too, which arrives as IDCANCEL and has already been shown to the
    // user.
    if (nResult != IDOK)
        return;
    // The view is bound to the selection and not to the node, because the selection is the element
    // whose item was edited.
    if (CBoundViewBase* pEntries = GetEntriesView())
        pEntries->BindToElement(m_strObjectName, strSelection, TRUE, TRUE);
    SetModifiedFlag(TRUE);
}

void CStoreDoc::OnUpdateObjectInfo(CCmdUI* pCmdUI)
{
    CDiagramShape* pNode = SelectedNode();
    pCmdUI->Enable(pNode && !pNode->m_bRegistered && !pNode->m_bChosen);
}

void CStoreDoc::OnObjectInfo()
{
    CDiagramShape* pNode = SelectedNode();
    if (!pNode || pNode->m_bRegistered || pNode->m_bChosen)
        return;
    ShowEntriesBeforeDialog(this, pNode);
    // a copy: the broadcasts after the sheet may rebuild the model and its nodes
    const CString strNode = pNode->m_strName;
    CAppServices* pShared = CAppServices::Get();
    // Kept from before the sheet, so that a change of this setting can be told apart from a change
    // of the icon once the sheet is closed.
    const BOOL bShowBefore = pShared && pShared->GetShowPictures() ? TRUE : FALSE;
    // a file or a read-only store shows only what can be read: the object page
    const BOOL bWritable = !m_bFileMode && !m_bReadOnlyStore;

    // the pages outlive the sheet
    CObjectInfoPage objectPage(strNode);
    std::unique_ptr<CObjectListsPage> pListsPage;
    std::unique_ptr<CDefinitionPropertyPages> pPages;
    if (bWritable) {
        pListsPage = std::make_unique<CObjectListsPage>(m_strObjectName, strNode);
        // The callback holds this pointer and is owned by a page that lives only within this
        // method, so it can't be called after the method has returned. List changes are reported
        // through it without waiting for the sheet's OK.
        pListsPage->m_onListsChanged = [this](CString& strName) {
            if (m_pApp)
                m_pApp->UpdateObjectLists(strName);
        };
        if (m_pApp)
            pPages = m_pApp->MakeDefinitionPages(strNode, nullptr);
    }
    BOOL bOK = FALSE;
    {
        CObjectInfoSheet sheet(CatalogueText(IDS_OBJINFO_CAPTION, strNode), AfxGetMainWnd());
        sheet.AddPage(&objectPage);
        if (pListsPage)
            sheet.AddPage(pListsPage.get());
        if (pPages) {
            if (CPropertyPage* pDefinition = pPages->GetDefinitionPage())
                sheet.AddPage(pDefinition);
            if (CPropertyPage* pIcon = pPages->GetIconPage())
                sheet.AddPage(pIcon);
        }
        // Only the result leaves this block. The sheet is destroyed at its end, while the pages
        // stay and are asked below what was changed.
        bOK = sheet.DoModal() == IDOK;
    }
    if (!bOK || !m_pApp)
        return;
    CWaitCursor wait;
    const BOOL bShow = pPages && pPages->GetShowPictures() ? TRUE : FALSE;
    // At most one branch runs, the widest change first: a changed definition is broadcast and
    // covers the icon and lists. The icon branch is also taken when only the picture setting
    // differs. For example, with an unchanged icon, bShowBefore FALSE and bShow TRUE, the icon
    // broadcast is sent. The list views are refreshed only when neither of the first two applies.
    if (pPages && pPages->GetDefinitionPage() && pPages->DefinitionChanged()) {
        m_pApp->SetShowPictures(bShow);
        m_pApp->BroadcastNameSchemaChanged(strNode);
    } else if (pPages && pPages->GetIconPage() && (pPages->IconChanged() || bShow != bShowBefore)) {
        m_pApp->SetShowPictures(bShow);
        m_pApp->BroadcastIconChanged(strNode);
    } else if (pListsPage && pListsPage->m_bChanged) {
        m_pApp->RefreshAllListViews();
    }
}

// ---------------------------------------------------------------------------------------------
// the entries view's selected entry

void CStoreDoc::OnUpdateOpenObjectDoc(CCmdUI* pCmdUI)
{
    CBoundViewBase* pEntries = GetEntriesView();
    pCmdUI->Enable(pEntries && pEntries->HasSeveralEntries());
}

// GetOpenTarget tells through bOwned whether the target belongs to the caller. That duty is passed
// on to OpenObjectDoc together with the pointer, so nothing may delete the target here after that
// call.
void CStoreDoc::OnOpenObjectDoc()
{
    CBoundViewBase* pEntries = GetEntriesView();
    if (!pEntries || !pEntries->HasSeveralEntries())
        return;
    BOOL bOwned = FALSE;
    StoreValueRef* pContext = nullptr;
    CString strType, strName;
    const CString* pElement = nullptr;
    StoreValueRef* pTarget = pEntries->GetOpenTarget(&bOwned, &pContext, strType, strName, &pElement);
    if (!pTarget)
        return;
    // the element's name is what the new window is called by; it is copied before the view
    // may change
    const CString strElement = pElement ? *pElement : CString();
    CAppServices* pApp = CAppServices::Get();
    if (!pApp) {
        // Without an application nobody takes the target over, so an owned one has to be deleted
        // here.
        if (bOwned)
            delete pTarget;
        return;
    }
    // The context is passed on only when it is the very same reference as the target; another
    // context is replaced by null. An empty element name is likewise passed as null.
    pApp->OpenObjectDoc(pTarget, bOwned, pContext == pTarget ? pTarget : nullptr, strType, strName,
                        strElement.IsEmpty() ? nullptr : &strElement);
}

void CStoreDoc::OnUpdateEntrySelection(CCmdUI* pCmdUI)
{
    CBoundViewBase* pEntries = GetEntriesView();
    pCmdUI->Enable(pEntries && pEntries->CanOpenSelection());
}

void CStoreDoc::OnOpenObjectDiagram()
{
    CBoundViewBase* pEntries = GetEntriesView();
    CAppServices* pApp = CAppServices::Get();
    if (!pEntries || !pApp || !pEntries->CanOpenSelection())
        return;
    // The reference is handed on as a plain pointer and not freed here, in contrast to
    // OnEditEntryDefinition, which keeps it in a unique_ptr. OnOpenInspector does the same.
    StoreValueRef* pObject = pEntries->GetSelectedObject();
    if (!pObject)
        return;
    CString strClass = pEntries->GetElementName();
    pApp->OpenObjectDiagram(pObject, strClass);
}

void CStoreDoc::OnOpenInspector()
{
    CBoundViewBase* pEntries = GetEntriesView();
    CAppServices* pApp = CAppServices::Get();
    if (!pEntries || !pApp || !pEntries->CanOpenSelection())
        return;
    if (StoreValueRef* pObject = pEntries->GetSelectedObject())
        pApp->OpenInspector(pObject);
}

void CStoreDoc::OnOpenObject()
{
    CBoundViewBase* pEntries = GetEntriesView();
    CAppServices* pApp = CAppServices::Get();
    if (!pEntries || !pApp || !g_session || !pEntries->CanOpenSelection())
        return;
    std::unique_ptr<StoreValueRef> pObject(pEntries->GetSelectedObject());
    if (!pObject)
        return;
    // a form shows the reference without owning it: the document keeps one reference per
    // object it opened, for as long as it lives
    StoreValueRef* pKept = nullptr;
    // References are compared by key and not by address, so a second opening of the same object
    // finds the first reference. The new one is then freed on return and the list does not grow.
    for (const std::unique_ptr<StoreValueRef>& pRef : m_openedObjects)
        if (pRef->GetKey() == pObject->GetKey())
            pKept = pRef.get();
    if (!pKept) {
        // The plain pointer is taken before the move, which leaves pObject empty. It stays valid
        // when the vector grows, because only the unique_ptrs are moved and not the references
        // they own.
        pKept = pObject.get();
        m_openedObjects.push_back(std::move(pObject));
    }
    StoreValueRef* pReported = g_session->ReportObject(pKept);
    CString strClass = pEntries->GetElementName();
    try {
        pApp->OpenObject(m_strObjectName, pReported, strClass, nullptr, nullptr, CString());
    } catch (CException* e) {
        AfxReportAndDelete(e, MB_ICONERROR, 0);
    }
}

void CStoreDoc::OnUpdateEditEntryDefinition(CCmdUI* pCmdUI)
{
    CBoundViewBase* pEntries = GetEntriesView();
    pCmdUI->Enable(pEntries && StoreWritable() && pEntries->CanOpenSelection());
}

void CStoreDoc::OnEditEntryDefinition()
{
    CBoundViewBase* pEntries = GetEntriesView();
    CAppServices* pApp = CAppServices::Get();
    if (!pEntries || !pApp || !StoreWritable() || !pEntries->CanOpenSelection())
        return;
    // the reference stays the document's: the application only reads it
    std::unique_ptr<StoreValueRef> pObject(pEntries->GetSelectedObject());
    if (!pObject)
        return;
    // The names are passed as local copies, so the call can't change the document's own object
    // name.
    CString strName = m_strObjectName;
    CString strClass = pEntries->GetElementName();
    pApp->EditEntryDefinition(strName, pObject.get(), strClass);
}

void CStoreDoc::OnUpdateSwitchPresenter(CCmdUI* pCmdUI)
{
    CBoundViewBase* pEntries = GetEntriesView();
    const BOOL bListServer = m_pApp && m_pApp->IsListServerMode();
    pCmdUI->Enable(pEntries != nullptr);
    // The conditional operator binds more weakly than ||, so the whole test before the question
    // mark decides. The item is checked in list server mode even when there is no entries view and
    // the item is disabled.
    pCmdUI->SetCheck(bListServer || (pEntries && pEntries->IsSheet()) ? 1 : 0);
}

void CStoreDoc::OnSwitchPresenter()
{
    CBoundViewBase* pEntries = GetEntriesView();
    if (!pEntries || !m_pApp || m_pApp->IsListServerMode())
        return;
    const int nKind = pEntries->SwitchPresenter(TRUE, nullptr);
    // The kind returned by the switch, not the one asked for, is remembered as the application's
    // setting; a value other than 0 means the sheet.
    m_pApp->SetUseSheet(nKind != 0);
}

// ---------------------------------------------------------------------------------------------
// the store list's commands

BOOL CStoreDoc::OnStoreListCommand(UINT nID)
{
    CStoreListView* pList = GetStoreListView();
    if (!pList)
        return FALSE;
    if (nID == ID_STORELIST_DELETE)
        pList->OnDeleteName();
    return TRUE;
}

void CStoreDoc::OnUpdateStoreListDelete(CCmdUI* pCmdUI)
{
    // The list view decides about its own command. Without one the item must be disabled here,
    // because nobody else sets its state.
    if (CStoreListView* pList = GetStoreListView())
        pList->OnUpdateDeleteName(pCmdUI);
    else
        pCmdUI->Enable(FALSE);
}

void CStoreDoc::OnStoreListObjectForm()
{
    if (CStoreListView* pList = GetStoreListView())
        pList->OnObjectForm();
}

void CStoreDoc::OnUpdateStoreListObjectForm(CCmdUI* pCmdUI)
{
    if (CStoreListView* pList = GetStoreListView())
        pList->OnUpdateObjectForm(pCmdUI);
    else
        pCmdUI->Enable(FALSE);
}

// ---------------------------------------------------------------------------------------------
// the node's load state

void CStoreDoc::OnUpdateLoadInfo(CCmdUI* pCmdUI)
{
    CDiagramShape* pNode = SelectedNode();
    CStoreDoc* pPrimary = m_pApp ? m_pApp->GetCurrentStoreDoc() : nullptr;
    // Apart from the node, the tests concern the application's current store document and not this
    // one. The session comes last in the chain, so bEnable being TRUE also proves that g_session
    // may be used below.
    BOOL bEnable = pNode && pNode->m_bIsNode && pPrimary && !pPrimary->IsLoadPending() && !pPrimary->m_bLoadFromStart &&
                   !pPrimary->m_bReadOnlyStore && !pPrimary->m_bFileMode && g_session;
    if (bEnable) {
        try {
            bEnable = g_session->GetShellByName(0) != 0;
        } catch (CException* e) {
            // The exception is dropped without a message, because the framework calls update
            // handlers again and again while menus open and toolbars idle. A failing session just
            // leaves the command disabled.
            e->Delete();
            bEnable = FALSE;
        }
    }
    pCmdUI->Enable(bEnable);
}

void CStoreDoc::OnLoadInfo()
{
    AfxMessageBox(CatalogueText(IDS_STOREDOC_LOAD_INFO), MB_ICONINFORMATION, HID_STOREDOC_LOAD_INFO);
}

// ---------------------------------------------------------------------------------------------
// printing and command routing

void CStoreDoc::OnPrintPages()
{
    CStoreView* pView = GetStoreView();
    if (!pView || !m_pApp || !m_pApp->AskPageGrid())
        return;
    // SendMessage returns only after the print command has been handled, so the page grid stays in
    // force for the whole print. A posted message would let EndPageGrid run before printing began.
    pView->SendMessage(WM_COMMAND, ID_FILE_PRINT);
    m_pApp->EndPageGrid();
}

// Offers a command to the entries view first and to the document itself afterwards. An MFC view
// passes what it does not handle on to its document, which would lead straight back here. The flag
// breaks that circle: the inner call returns FALSE, the view reports the command as unhandled, and
// the outer call goes on to CDocument.
BOOL CStoreDoc::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    if (m_bInCommandRouting)
        return FALSE;
    m_bInCommandRouting = TRUE;
    BOOL bHandled = FALSE;
    try {
        if (CBoundViewBase* pEntries = GetEntriesView())
            bHandled = pEntries->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
    } catch (...) {
        // The flag has to be cleared on this way out too; left set, it would make the document
        // refuse every later command.
        m_bInCommandRouting = FALSE;
        throw;
    }
    // Cleared before the base class is called, so that a handler started from there can route
    // further commands through this document.
    m_bInCommandRouting = FALSE;
    if (bHandled)
        return TRUE;
    return CDocument::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}
