// The registries of open documents and frames: lookups, registration, and closing.
#include <app/RegistryHelpers.h>
#include <app/StoreApp.h>

#include <app/DiagramSettings.h>
#include <diagrams/DiagramDoc.h>
#include <documents/BrowseDoc.h>
#include <documents/ObjectDoc.h>
#include <documents/StoreDoc.h>
#include <forms/ObjectFormDlg.h>
#include <res/IdsRegistries.h>
#include <store/SessionConnection.h>

#include <engine/core/StoreException.h>
#include <engine/db/StoreTransaction.h>
#include <res/Text.h>

using namespace registry;

// ---- lookup and registration ---------------------------------------------------------------

CStoreDoc* CStoreApp::FindStoreDoc(const CString& strName)
{
    if (!m_pCurrentStoreDoc)
        return nullptr;
    // The primary document is held apart from m_storeDocs, so it has to be asked separately.
    if (m_pCurrentStoreDoc->IsBoundTo(strName))
        return m_pCurrentStoreDoc;
    return m_storeDocs.Find([&](CStoreDoc* pDoc) { return pDoc->IsBoundTo(strName); });
}

BOOL CStoreApp::StoreDocHasItem(const CString& strDocName, const CString& strItemName)
{
    CStoreDoc* pDoc = FindStoreDoc(strDocName);
    // The content is checked first, so the model is not searched before the document has any.
    return pDoc && pDoc->GetContent() && pDoc->ModelHasItem(strItemName);
}

void CStoreApp::AddStoreDoc(CStoreDoc* pDoc)
{
    if (!pDoc || pDoc == m_pCurrentStoreDoc || m_storeDocs.Contains(pDoc))
        return;
    // The first document registered while there is no primary becomes the primary; later ones go
    // into the list. The check above keeps a document from being held twice.
    if (!m_pCurrentStoreDoc)
        m_pCurrentStoreDoc = pDoc;
    else
        m_storeDocs.Add(pDoc);
}

void CStoreApp::ForgetStoreDoc(CStoreDoc* pDoc)
{
    // No document from the list moves up; the place stays free until the next AddStoreDoc.
    if (m_pCurrentStoreDoc == pDoc)
        m_pCurrentStoreDoc = nullptr;
    m_storeDocs.Remove(pDoc);
}

BOOL CStoreApp::AnyStoreDoc(const std::function<BOOL(const CStoreDoc*)>& test)
{
    // The test receives null when there is no primary document and must cope with that.
    if (test(m_pCurrentStoreDoc))
        return TRUE;
    return m_storeDocs.Walk([&](CStoreDoc* pDoc) { return test(pDoc); });
}

CDiagramContent* CStoreApp::FindStoreContent(const CString& strName)
{
    CStoreDoc* pDoc = FindStoreDoc(strName);
    return pDoc ? pDoc->m_pContent : nullptr;
}

CString CStoreApp::GetSecondName(CDocument* pDoc)
{
    // Documents of another class give an empty name.
    auto* pStoreDoc = DYNAMIC_DOWNCAST(CStoreDoc, pDoc);
    return pStoreDoc ? pStoreDoc->m_strSecondName : CString();
}

void CStoreApp::ClearSecondName(CDocument* pDoc)
{
    if (auto* pStoreDoc = DYNAMIC_DOWNCAST(CStoreDoc, pDoc))
        pStoreDoc->m_strSecondName.Empty();
}

void CStoreApp::EndTemplateOpen()
{
    m_bDiagramServerMode = FALSE;
    m_bListServerMode = FALSE;
    m_bOpenedByTemplate = FALSE;
}

BOOL CStoreApp::CanModifyStore()
{
    return m_pCurrentStoreDoc != nullptr && m_pCurrentStoreDoc->CanModify();
}

BOOL CStoreApp::IsObjectFormOpen(StoreValueRef* pObject, const CString& strClass, const CString& strName)
{
    // Without a name, the object alone decides. HasNoFormFor answers TRUE for a null object or a
    // missing session, so this then answers FALSE.
    if (strName.IsEmpty())
        return !HasNoFormFor(pObject);
    return m_objectForms.Walk(
        [&](CFormChildFrame* pFrame) { return pFrame->ShowsObject(pObject, strClass, strName, TRUE); });
}

BOOL CStoreApp::HasFormNamed(const CString& strName)
{
    return m_objectForms.Walk([&](CFormChildFrame* pFrame) { return pFrame->m_strObjectName == strName; });
}

BOOL CStoreApp::HasNoFormFor(StoreValueRef* pObject)
{
    if (!pObject || !g_session)
        return TRUE;
    StoreAccessScope scope(kAccessReadWrite);
    StoreDatabase* pDatabase = g_session->GetDatabase();
    // Forms are matched through the database's Contains, not by comparing pointers. Without a
    // database no form matches, and the answer is TRUE.
    return !m_objectForms.Walk([&](CFormChildFrame* pFrame) {
        return pFrame->m_pObjectRef && pDatabase && pDatabase->Contains(pFrame->m_pObjectRef, pObject);
    });
}

BOOL CStoreApp::ActivateOpenForm(StoreValueRef* pObject, const CString& strName, const CString& strText)
{
    if (!pObject || !g_session)
        return FALSE;
    StoreAccessScope scope(kAccessReadWrite);
    StoreDatabase* pDatabase = g_session->GetDatabase();
    CFormChildFrame* pShowing = m_objectForms.Find([&](CFormChildFrame* pFrame) {
        // With an empty strText any form on the object will do; otherwise strText is passed where
        // IsObjectFormOpen passes the class.
        return strText.IsEmpty()
                   ? (pFrame->m_pObjectRef && pDatabase && pDatabase->Contains(pFrame->m_pObjectRef, pObject))
                   : pFrame->ShowsObject(pObject, strText, strName, FALSE);
    });
    if (!pShowing)
        return FALSE;
    pShowing->ActivateFrame(SW_SHOWNORMAL);
    return TRUE;
}

void CStoreApp::AddInspector(CWnd* pFrame)
{
    if (pFrame && !m_inspectors.Contains(pFrame))
        m_inspectors.Add(pFrame);
}

void CStoreApp::RemoveInspector(CWnd* pFrame)
{
    // While everything closes the list is left alone; OnStoreDocClosing empties it at the end.
    if (!m_bClosingAll)
        m_inspectors.Remove(pFrame);
}

CFrameWnd* CStoreApp::GetDocFrame(CDocument* pDoc)
{
    if (!pDoc)
        return nullptr;
    // The frame is reached through the document's first view, so a document without views has no
    // frame here.
    POSITION pos = pDoc->GetFirstViewPosition();
    CView* pView = pos ? pDoc->GetNextView(pos) : nullptr;
    return pView ? pView->GetParentFrame() : nullptr;
}

BOOL CStoreApp::IsStoreItemOpen(const CString& strItemName)
{
    // Looks only at the documents in the list; the primary is not asked.
    return m_storeDocs.Walk([&](CStoreDoc* pDoc) { return pDoc->GetObjectName() == strItemName; });
}

BOOL CStoreApp::HasBrowser()
{
    return m_pCurrentStoreDoc != nullptr && m_pBrowseFrame != nullptr;
}

BOOL CStoreApp::CanOpenObjects()
{
    if (!m_pCurrentStoreDoc)
        return FALSE;
    // Loading is checked before the session, so the user is told to wait instead of hearing of a
    // missing connection. Both refusals show their own message, so callers need none.
    if (m_pCurrentStoreDoc->IsLoading()) {
        AfxMessageBox(CatalogueText(IDS_REG_LOADING), MB_ICONINFORMATION, HID_REG_LOADING);
        return FALSE;
    }
    if (!g_session) {
        AfxMessageBox(CatalogueText(IDS_REG_NO_CONNECTION), MB_ICONINFORMATION, 0);
        return FALSE;
    }
    return TRUE;
}

int CStoreApp::NextDiagramNumber(BOOL bReadOnly)
{
    // Read-only and editable diagrams are numbered independently of each other.
    return bReadOnly ? ++m_nReadOnlyDiagramNameCounter : ++m_nDiagramNameCounter;
}

// ---- closing -------------------------------------------------------------------------------

BOOL CStoreApp::CanCloseStoreDoc(CStoreDoc* pDoc)
{
    // The questions were put before the closing began, so none is asked a second time.
    if (m_bClosingAll)
        return TRUE;
    // Closing the primary closes everything else, so all documents must agree, not just this one.
    if (pDoc && pDoc == m_pCurrentStoreDoc)
        return SaveAllModified();
    return pDoc ? pDoc->SaveModified() : TRUE;
}

BOOL CStoreApp::CanCloseDiagramDoc(CDocument* pDoc)
{
    if (m_bClosingAll)
        return TRUE;
    return pDoc ? pDoc->SaveModified() : TRUE;
}

BOOL CStoreApp::CanCloseBrowseDoc(CDocument* pDoc)
{
    // while everything closes the browse document was asked already (SaveAllModified)
    if (m_bClosingAll)
        return TRUE;
    return pDoc ? pDoc->SaveModified() : TRUE;
}

// Asks the listed store documents first, then the diagrams, the browse document and finally the
// primary. The first refusal ends the questions with FALSE; documents saved by then stay saved.
BOOL CStoreApp::SaveAllModified()
{
    // The callback answers TRUE for a refusal, so a TRUE from the walk means that closing must
    // stop.
    if (m_storeDocs.Walk([](CStoreDoc* pDoc) { return !pDoc->SaveModified(); }))
        return FALSE;
    for (CRegistryList<CFrameWnd>* pList : {&m_diagramFrames, &m_readOnlyDiagramFrames}) {
        const BOOL bRefused = pList->Walk([](CFrameWnd* pFrame) {
            CDocument* pDoc = pFrame->GetActiveDocument();
            return pDoc && !pDoc->SaveModified();
        });
        if (bRefused)
            return FALSE;
    }
    // the browse document too: closing the primary closes it without a question of its own
    if (m_pBrowseFrame)
        if (CDocument* pDoc = m_pBrowseFrame->GetActiveDocument())
            if (!pDoc->SaveModified())
                return FALSE;
    return m_pCurrentStoreDoc ? m_pCurrentStoreDoc->SaveModified() : TRUE;
}

// The primary takes all other windows down with it and empties every registry. Any other store
// document takes only the object forms and entry frames that belong to its item.
void CStoreApp::OnStoreDocClosing(CStoreDoc* pDoc)
{
    if (!pDoc)
        return;
    if (pDoc == m_pCurrentStoreDoc) {
        // Closing the windows below can lead back here for the primary; the second call must not
        // start over.
        if (m_bClosingAll)
            return;
        // From here on the CanClose methods answer TRUE, and RemoveInspector, RemoveEntryFrame and
        // RemoveObjectForm leave their lists untouched.
        m_bClosingAll = TRUE;
        // every handle is taken before the first window goes: a window that closes others
        // leaves nothing stale behind in the walk
        std::vector<HWND> closing = m_diagramFrames.Handles();
        for (HWND h : m_readOnlyDiagramFrames.Handles())
            closing.push_back(h);
        m_storeDocs.Walk([&](CStoreDoc* pDoc) {
            if (CFrameWnd* pFrame = GetDocFrame(pDoc))
                closing.push_back(pFrame->GetSafeHwnd());
        });
        // These windows are destroyed directly, whereas the diagram and store document frames get
        // WM_CLOSE and run their own close handling.
        std::vector<HWND> destroying = m_objectForms.Handles();
        for (HWND h : m_entryFrames.Handles())
            destroying.push_back(h);
        for (HWND h : m_inspectors.Handles())
            destroying.push_back(h);
        if (m_pBrowseFrame)
            destroying.push_back(m_pBrowseFrame->GetSafeHwnd());

        // Each handle is looked up again just before use, since an earlier close may have taken
        // its window along. SendMessage returns only after the frame has handled the close.
        for (HWND h : closing)
            if (CWnd* pWnd = LiveWindow(h))
                pWnd->SendMessage(WM_CLOSE);
        for (HWND h : destroying)
            if (CWnd* pWnd = LiveWindow(h))
                pWnd->DestroyWindow();

        // The lists are emptied only after the windows are gone. The primary pointer is cleared
        // last, so code that runs during the closing still finds it.
        m_storeDocs.RemoveAll();
        m_diagramFrames.RemoveAll();
        m_readOnlyDiagramFrames.RemoveAll();
        m_entryFrames.RemoveAll();
        m_objectForms.RemoveAll();
        m_inspectors.RemoveAll();
        m_pBrowseFrame = nullptr;
        m_bClosingAll = FALSE;
        m_pCurrentStoreDoc = nullptr;
        return;
    }
    // The document is closing as part of the primary's shutdown, which empties the list itself.
    if (m_bClosingAll)
        return;
    // Object forms belong to the item when their object name equals it, entry frames when their
    // document's title does.
    const CString strItem = pDoc->GetBoundItemName();
    std::vector<HWND> destroying;
    for (HWND h : m_objectForms.Handles()) {
        auto* pFrame = dynamic_cast<CFormChildFrame*>(LiveWindow(h));
        if (pFrame && pFrame->m_strObjectName == strItem)
            destroying.push_back(h);
    }
    for (HWND h : m_entryFrames.Handles()) {
        auto* pFrame = dynamic_cast<CFrameWnd*>(LiveWindow(h));
        CDocument* pEntryDoc = pFrame ? pFrame->GetActiveDocument() : nullptr;
        if (pEntryDoc && pEntryDoc->GetTitle() == strItem)
            destroying.push_back(h);
    }
    // Destroying comes after the search because a form that goes may call RemoveObjectForm and
    // change the list.
    for (HWND h : destroying)
        if (CWnd* pWnd = LiveWindow(h))
            pWnd->DestroyWindow();
    m_storeDocs.Remove(pDoc);
}

void CStoreApp::RemoveDiagramDoc(CDiagramDoc* pDoc)
{
    // The frame is found through the document's view, so this has to run while the view is still
    // attached; afterwards nothing would be removed.
    if (CFrameWnd* pFrame = GetDocFrame(pDoc))
        m_diagramFrames.Remove(pFrame);
}

void CStoreApp::RemoveReadOnlyDiagramDoc(CReadOnlyDiagramDoc* pDoc)
{
    if (CFrameWnd* pFrame = GetDocFrame(pDoc))
        m_readOnlyDiagramFrames.Remove(pFrame);
}

void CStoreApp::RemoveBrowseDoc(CDocument* pDoc)
{
    // The pointer is cleared only for the document shown in the registered browse frame; any other
    // leaves it alone.
    if (m_pBrowseFrame && GetDocFrame(pDoc) == m_pBrowseFrame)
        m_pBrowseFrame = nullptr;
}

void CStoreApp::RemoveEntryFrame(CEntryChildFrame* pFrame)
{
    if (!m_bClosingAll)
        m_entryFrames.Remove(pFrame);
}

void CStoreApp::RemoveObjectForm(CWnd* pWnd)
{
    if (m_bClosingAll || !pWnd)
        return;
    // found by its address: the frame may already be on its way out, so it is not asked
    // what it is before it was found among the registered forms
    CFormChildFrame* pFrame =
        m_objectForms.Find([&](CFormChildFrame* pEntry) { return static_cast<CWnd*>(pEntry) == pWnd; });
    if (!pFrame)
        return;
    // Must come before HasNoFormFor, or the form being removed could still count as showing its
    // object.
    m_objectForms.Remove(pFrame);
    // the object diagrams mark the object's node as shown by no form once the last one went
    if (HasNoFormFor(pFrame->m_pObjectRef))
        AnnounceFormToDiagrams(pFrame->m_pObjectRef, nullptr);
}

// A frame marks the object as shown (1), null marks it as not shown (0). During a full closing the
// diagrams are going too, so they are not told.
void CStoreApp::AnnounceFormToDiagrams(StoreValueRef* pObject, CFormChildFrame* pFrame)
{
    if (!pObject || m_bClosingAll)
        return;
    for (CRegistryList<CFrameWnd>* pList : {&m_diagramFrames, &m_readOnlyDiagramFrames})
        pList->Walk([&](CFrameWnd* pDiagramFrame) {
            // Frames whose window is gone or whose document is not a CDiagramDoc are passed over.
            if (::IsWindow(pDiagramFrame->GetSafeHwnd()))
                if (auto* pDoc = dynamic_cast<CDiagramDoc*>(pDiagramFrame->GetActiveDocument()))
                    pDoc->SetFormStateFor(pObject, pFrame ? 1 : 0);
            return FALSE;
        });
}

BOOL CStoreApp::EditDiagramSettings(int& nGap, int& nSpacing)
{
    CDiagramSettingsDlg dlg(AfxGetMainWnd());
    dlg.m_nGap = nGap;
    dlg.m_nSpacing = nSpacing;
    // On Cancel the caller's values stay untouched; they are written only after OK.
    if (dlg.DoModal() != IDOK)
        return FALSE;
    nGap = dlg.m_nGap;
    nSpacing = dlg.m_nSpacing;
    return TRUE;
}

void CStoreApp::ForgetDiagramDoc(CDocument* pDoc, BOOL bReadOnly)
{
    // A document of the wrong class casts to null, for which no frame is found, so nothing is
    // removed.
    if (bReadOnly)
        RemoveReadOnlyDiagramDoc(dynamic_cast<CReadOnlyDiagramDoc*>(pDoc));
    else
        RemoveDiagramDoc(dynamic_cast<CDiagramDoc*>(pDoc));
}

// TRUE means the main frame may close. The close is sent, not posted, so the primary pointer
// already shows the outcome: it is still set when the user refused.
BOOL CStoreApp::OnMainFrameClose()
{
    if (CStoreDoc* pDoc = m_pCurrentStoreDoc) {
        if (CFrameWnd* pFrame = GetDocFrame(pDoc))
            pFrame->SendMessage(WM_CLOSE);
        else if (CanCloseStoreDoc(pDoc))
            pDoc->OnCloseDocument(); // a primary without a frame must not keep the program open
    }
    return m_pCurrentStoreDoc == nullptr;
}

// Brings minimised store document frames back and minimises object forms, entry frames and the
// browser. Diagram frames and inspectors keep their state.
void CStoreApp::PrepareWindowArrange()
{
    auto restore = [](CWnd* pWnd) {
        // Only a minimised window is restored, so a maximised one keeps its size.
        if (pWnd && ::IsWindow(pWnd->GetSafeHwnd()) && pWnd->IsIconic())
            pWnd->ShowWindow(SW_SHOWNORMAL);
    };
    auto minimise = [](CWnd* pWnd) {
        if (pWnd && ::IsWindow(pWnd->GetSafeHwnd()))
            pWnd->ShowWindow(SW_SHOWMINIMIZED);
    };
    restore(GetDocFrame(m_pCurrentStoreDoc));
    m_storeDocs.Walk([&](CStoreDoc* pDoc) { restore(GetDocFrame(pDoc)); });
    for (HWND h : m_objectForms.Handles())
        minimise(LiveWindow(h));
    for (HWND h : m_entryFrames.Handles())
        minimise(LiveWindow(h));
    minimise(m_pBrowseFrame);
}

void CStoreApp::CloseFrame(CFrameWnd* pFrame)
{
    // The frame handles the message itself and can still refuse to close.
    if (pFrame && ::IsWindow(pFrame->GetSafeHwnd()))
        pFrame->SendMessage(WM_CLOSE);
}

void CStoreApp::ShowFormFrame(StoreValueRef* pObject, CFrameWnd* pFrame)
{
    // A registered form is brought forward; for null or any other frame, a form for the object is
    // opened instead.
    if (pFrame && m_objectForms.Contains(dynamic_cast<CFormChildFrame*>(pFrame))) {
        pFrame->ActivateFrame(SW_SHOWNORMAL);
        return;
    }
    ShowObjectForm(CStoreDoc::DefaultItemName(), pObject, nullptr, nullptr, kFormEntry);
}

void CStoreApp::CloseFormFrame(CFrameWnd* pFrame)
{
    // Frames not registered as object forms are ignored.
    if (pFrame && m_objectForms.Contains(dynamic_cast<CFormChildFrame*>(pFrame)) && ::IsWindow(pFrame->GetSafeHwnd()))
        pFrame->SendMessage(WM_CLOSE);
}

void CStoreApp::CloseFormsOf(StoreValueRef* pObject)
{
    if (m_bClosingAll || !pObject || !g_session)
        return;
    std::vector<HWND> destroying;
    {
        // The inner block ends the store access before any window is destroyed, so the forms are
        // not torn down while it is held.
        StoreAccessScope scope(kAccessReadWrite);
        StoreDatabase* pDatabase = g_session->GetDatabase();
        for (HWND h : m_objectForms.Handles()) {
            auto* pFrame = dynamic_cast<CFormChildFrame*>(LiveWindow(h));
            if (pFrame && pFrame->m_pObjectRef && pDatabase && pDatabase->Contains(pFrame->m_pObjectRef, pObject))
                destroying.push_back(h);
        }
    }
    // Works on the collected handles, because a destroyed form may remove itself from
    // m_objectForms.
    for (HWND h : destroying)
        if (CWnd* pWnd = LiveWindow(h))
            pWnd->DestroyWindow();
}
