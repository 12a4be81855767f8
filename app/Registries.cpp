// The registries of open documents and frames: lookups, registration, and closing.
#include <app/RegistryHelpers.h>
#include <app/StoreApp.h>

#include <diagrams/DiagramDoc.h>
#include <documents/ObjectDoc.h>
#include <documents/StoreDoc.h>
#include <forms/ObjectFormDlg.h>
#include <res/IdsRegistries.h>
#include <store/StoreConnection.h>

#include <engine/core/StoreException.h>
#include <engine/db/StoreTransaction.h>

using namespace registry;

BOOL registry::TakeExceptionMessage(CString& strMessage)
{
    try {
        throw;
    } catch (const CException& e) {
        strMessage = e.GetErrorText();
    } catch (CException* e) {
        strMessage = e->GetErrorText();
        e->Delete();
    } catch (...) {
        strMessage.Empty();
        return FALSE;
    }
    return !strMessage.IsEmpty();
}

// ---- lookup and registration ---------------------------------------------------------------

CStoreDoc* CStoreApp::FindStoreDoc(const CString& strName)
{
    if (!m_pCurrentStoreDoc)
        return nullptr;
    if (m_pCurrentStoreDoc->IsBoundTo(strName))
        return m_pCurrentStoreDoc;
    POSITION pos = m_storeDocs.GetHeadPosition();
    while (pos) {
        auto* pDoc = static_cast<CStoreDoc*>(m_storeDocs.GetNext(pos));
        if (pDoc->IsBoundTo(strName))
            return pDoc;
    }
    return nullptr;
}

BOOL CStoreApp::StoreDocHasItem(const CString& strDocName, const CString& strItemName)
{
    CStoreDoc* pDoc = FindStoreDoc(strDocName);
    return pDoc && pDoc->GetContent() && pDoc->ModelHasItem(strItemName);
}

void CStoreApp::AddStoreDoc(CStoreDoc* pDoc)
{
    if (!pDoc || pDoc == m_pCurrentStoreDoc || m_storeDocs.Find(pDoc))
        return;
    if (!m_pCurrentStoreDoc)
        m_pCurrentStoreDoc = pDoc;
    else
        m_storeDocs.AddTail(pDoc);
}

BOOL CStoreApp::CanModifyStore()
{
    return m_pCurrentStoreDoc != nullptr && m_pCurrentStoreDoc->CanModify();
}

BOOL CStoreApp::IsObjectFormOpen(StoreValueRef* pObject, const CString& strClass, const CString& strName)
{
    if (strName.IsEmpty())
        return !HasNoFormFor(pObject);
    POSITION pos = m_objectForms.GetHeadPosition();
    while (pos) {
        auto* pFrame = static_cast<CFormChildFrame*>(m_objectForms.GetNext(pos));
        if (pFrame->ShowsObject(pObject, strClass, strName, TRUE))
            return TRUE;
    }
    return FALSE;
}

BOOL CStoreApp::HasNoFormFor(StoreValueRef* pObject)
{
    if (!pObject || !g_session)
        return TRUE;
    StoreAccessScope scope(2);
    StoreDatabase* pDatabase = g_session->GetDatabase();
    POSITION pos = m_objectForms.GetHeadPosition();
    while (pos) {
        auto* pFrame = static_cast<CFormChildFrame*>(m_objectForms.GetNext(pos));
        if (pFrame->m_pObjectRef && pDatabase && pDatabase->Contains(pFrame->m_pObjectRef, pObject))
            return FALSE;
    }
    return TRUE;
}

BOOL CStoreApp::ActivateOpenForm(StoreValueRef* pObject, const CString& strName, const CString& strText)
{
    if (!pObject || !g_session)
        return FALSE;
    StoreAccessScope scope(2);
    StoreDatabase* pDatabase = g_session->GetDatabase();
    POSITION pos = m_objectForms.GetHeadPosition();
    while (pos) {
        auto* pFrame = static_cast<CFormChildFrame*>(m_objectForms.GetNext(pos));
        const BOOL bShows = strText.IsEmpty()
                                ? (pFrame->m_pObjectRef && pDatabase && pDatabase->Contains(pFrame->m_pObjectRef, pObject))
                                : pFrame->ShowsObject(pObject, strText, strName, FALSE);
        if (bShows) {
            pFrame->ActivateFrame(SW_SHOWNORMAL);
            return TRUE;
        }
    }
    return FALSE;
}

void CStoreApp::AddInspector(CWnd* pFrame)
{
    if (pFrame && !m_inspectors.Find(pFrame))
        m_inspectors.AddTail(pFrame);
}

void CStoreApp::RemoveInspector(CWnd* pFrame)
{
    if (!m_bClosingAll)
        RemoveFromList(m_inspectors, pFrame);
}

CFrameWnd* CStoreApp::GetDocFrame(CDocument* pDoc)
{
    if (!pDoc)
        return nullptr;
    POSITION pos = pDoc->GetFirstViewPosition();
    CView* pView = pos ? pDoc->GetNextView(pos) : nullptr;
    return pView ? pView->GetParentFrame() : nullptr;
}

BOOL CStoreApp::IsStoreItemOpen(const CString& strItemName)
{
    POSITION pos = m_storeDocs.GetHeadPosition();
    while (pos)
        if (static_cast<CStoreDoc*>(m_storeDocs.GetNext(pos))->GetObjectName() == strItemName)
            return TRUE;
    return FALSE;
}

BOOL CStoreApp::HasBrowser()
{
    return m_pCurrentStoreDoc != nullptr && m_pBrowseFrame != nullptr;
}

BOOL CStoreApp::CanOpenObjects()
{
    if (!m_pCurrentStoreDoc)
        return FALSE;
    if (m_pCurrentStoreDoc->IsLoading()) {
        AfxMessageBox(Text(IDS_REG_LOADING), MB_ICONINFORMATION, HID_REG_LOADING);
        return FALSE;
    }
    if (!g_session) {
        AfxMessageBox(Text(IDS_REG_NO_CONNECTION), MB_ICONINFORMATION, 0);
        return FALSE;
    }
    return TRUE;
}

int CStoreApp::NextDiagramNumber(BOOL bReadOnly)
{
    return bReadOnly ? ++m_nReadOnlyDiagramNameCounter : ++m_nDiagramNameCounter;
}

// ---- closing -------------------------------------------------------------------------------

BOOL CStoreApp::CanCloseStoreDoc(CStoreDoc* pDoc)
{
    if (m_bClosingAll)
        return TRUE;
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

BOOL CStoreApp::SaveAllModified()
{
    POSITION pos = m_storeDocs.GetHeadPosition();
    while (pos)
        if (!static_cast<CStoreDoc*>(m_storeDocs.GetNext(pos))->SaveModified())
            return FALSE;
    for (CPtrList* pList : {&m_diagramFrames, &m_readOnlyDiagramFrames}) {
        pos = pList->GetHeadPosition();
        while (pos) {
            auto* pFrame = static_cast<CFrameWnd*>(pList->GetNext(pos));
            if (CDocument* pDoc = pFrame->GetActiveDocument())
                if (!pDoc->SaveModified())
                    return FALSE;
        }
    }
    // the browse document too: closing the primary closes it without a question of its own
    if (m_pBrowseFrame)
        if (CDocument* pDoc = m_pBrowseFrame->GetActiveDocument())
            if (!pDoc->SaveModified())
                return FALSE;
    return m_pCurrentStoreDoc ? m_pCurrentStoreDoc->SaveModified() : TRUE;
}

void CStoreApp::OnStoreDocClosing(CStoreDoc* pDoc)
{
    if (!pDoc)
        return;
    if (pDoc == m_pCurrentStoreDoc) {
        if (m_bClosingAll)
            return;
        m_bClosingAll = TRUE;
        // every handle is taken before the first window goes: a window that closes others
        // leaves nothing stale behind in the walk
        std::vector<HWND> closing = HandlesOf<CFrameWnd>(m_diagramFrames);
        for (HWND h : HandlesOf<CFrameWnd>(m_readOnlyDiagramFrames))
            closing.push_back(h);
        POSITION pos = m_storeDocs.GetHeadPosition();
        while (pos)
            if (CFrameWnd* pFrame = GetDocFrame(static_cast<CStoreDoc*>(m_storeDocs.GetNext(pos))))
                closing.push_back(pFrame->GetSafeHwnd());
        std::vector<HWND> destroying = HandlesOf<CFormChildFrame>(m_objectForms);
        for (HWND h : HandlesOf<CEntryChildFrame>(m_entryFrames))
            destroying.push_back(h);
        for (HWND h : HandlesOf<CWnd>(m_inspectors))
            destroying.push_back(h);
        if (m_pBrowseFrame)
            destroying.push_back(m_pBrowseFrame->GetSafeHwnd());

        for (HWND h : closing)
            if (CWnd* pWnd = LiveWindow(h))
                pWnd->SendMessage(WM_CLOSE);
        for (HWND h : destroying)
            if (CWnd* pWnd = LiveWindow(h))
                pWnd->DestroyWindow();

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
    if (m_bClosingAll)
        return;
    const CString strItem = pDoc->GetBoundItemName();
    std::vector<HWND> destroying;
    for (HWND h : HandlesOf<CFormChildFrame>(m_objectForms)) {
        auto* pFrame = dynamic_cast<CFormChildFrame*>(LiveWindow(h));
        if (pFrame && pFrame->m_strObjectName == strItem)
            destroying.push_back(h);
    }
    for (HWND h : HandlesOf<CEntryChildFrame>(m_entryFrames)) {
        auto* pFrame = dynamic_cast<CFrameWnd*>(LiveWindow(h));
        CDocument* pEntryDoc = pFrame ? pFrame->GetActiveDocument() : nullptr;
        if (pEntryDoc && pEntryDoc->GetTitle() == strItem)
            destroying.push_back(h);
    }
    for (HWND h : destroying)
        if (CWnd* pWnd = LiveWindow(h))
            pWnd->DestroyWindow();
    RemoveFromList(m_storeDocs, pDoc);
}

void CStoreApp::RemoveDiagramDoc(CDiagramDoc* pDoc)
{
    if (CFrameWnd* pFrame = GetDocFrame(pDoc))
        RemoveFromList(m_diagramFrames, pFrame);
}

void CStoreApp::RemoveReadOnlyDiagramDoc(CReadOnlyDiagramDoc* pDoc)
{
    if (CFrameWnd* pFrame = GetDocFrame(pDoc))
        RemoveFromList(m_readOnlyDiagramFrames, pFrame);
}

void CStoreApp::RemoveBrowseDoc(CBrowseDoc* pDoc)
{
    if (m_pBrowseFrame && GetDocFrame(pDoc) == m_pBrowseFrame)
        m_pBrowseFrame = nullptr;
}

void CStoreApp::RemoveEntryFrame(CEntryChildFrame* pFrame)
{
    if (!m_bClosingAll)
        RemoveFromList(m_entryFrames, pFrame);
}

void CStoreApp::RemoveObjectForm(CWnd* pWnd)
{
    if (m_bClosingAll || !pWnd)
        return;
    // found by its address: the frame may already be on its way out, so it is not asked
    // what it is before it was found among the registered forms
    CFormChildFrame* pFrame = nullptr;
    POSITION pos = m_objectForms.GetHeadPosition();
    while (pos) {
        POSITION at = pos;
        auto* pEntry = static_cast<CFormChildFrame*>(m_objectForms.GetNext(pos));
        if (static_cast<CWnd*>(pEntry) == pWnd) {
            pFrame = pEntry;
            pos = at;
            break;
        }
    }
    if (!pFrame)
        return;
    m_objectForms.RemoveAt(pos);
    // the object diagrams mark the object's node as shown by no form once the last one went
    if (HasNoFormFor(pFrame->m_pObjectRef))
        AnnounceFormToDiagrams(pFrame->m_pObjectRef, nullptr);
}

void CStoreApp::AnnounceFormToDiagrams(StoreValueRef*, CFormChildFrame*)
{
    // Object diagrams do not show forms of their nodes yet; their documents get the news
    // here once they can take it.
}

BOOL CStoreApp::OnMainFrameClose()
{
    if (CStoreDoc* pDoc = m_pCurrentStoreDoc) {
        if (CFrameWnd* pFrame = GetDocFrame(pDoc))
            pFrame->SendMessage(WM_CLOSE);
        else if (CanCloseStoreDoc(pDoc))
            pDoc->OnCloseDocument();  // a primary without a frame must not keep the program open
    }
    return m_pCurrentStoreDoc == nullptr;
}

void CStoreApp::PrepareWindowArrange()
{
    auto restore = [](CWnd* pWnd) {
        if (pWnd && ::IsWindow(pWnd->GetSafeHwnd()) && pWnd->IsIconic())
            pWnd->ShowWindow(SW_SHOWNORMAL);
    };
    auto minimise = [](CWnd* pWnd) {
        if (pWnd && ::IsWindow(pWnd->GetSafeHwnd()))
            pWnd->ShowWindow(SW_SHOWMINIMIZED);
    };
    restore(GetDocFrame(m_pCurrentStoreDoc));
    POSITION pos = m_storeDocs.GetHeadPosition();
    while (pos)
        restore(GetDocFrame(static_cast<CStoreDoc*>(m_storeDocs.GetNext(pos))));
    for (HWND h : HandlesOf<CFormChildFrame>(m_objectForms))
        minimise(LiveWindow(h));
    for (HWND h : HandlesOf<CEntryChildFrame>(m_entryFrames))
        minimise(LiveWindow(h));
    minimise(m_pBrowseFrame);
}

void CStoreApp::CloseFrame(CFrameWnd* pFrame)
{
    if (pFrame && ::IsWindow(pFrame->GetSafeHwnd()))
        pFrame->SendMessage(WM_CLOSE);
}

void CStoreApp::ShowFormFrame(StoreValueRef* pObject, CFrameWnd* pFrame)
{
    // any frame may be asked about: only a form frame can be among the registered forms
    if (pFrame && m_objectForms.Find(dynamic_cast<CFormChildFrame*>(pFrame))) {
        pFrame->ActivateFrame(SW_SHOWNORMAL);
        return;
    }
    ShowObjectForm(CStoreDoc::DefaultItemName(), pObject, nullptr, nullptr, Text(IDS_REG_FORM_ENTRY));
}

void CStoreApp::CloseFormFrame(CFrameWnd* pFrame)
{
    if (pFrame && m_objectForms.Find(dynamic_cast<CFormChildFrame*>(pFrame)) && ::IsWindow(pFrame->GetSafeHwnd()))
        pFrame->SendMessage(WM_CLOSE);
}

void CStoreApp::CloseFormsOf(StoreValueRef* pObject)
{
    if (m_bClosingAll || !pObject || !g_session)
        return;
    std::vector<HWND> destroying;
    {
        StoreAccessScope scope(2);
        StoreDatabase* pDatabase = g_session->GetDatabase();
        for (HWND h : HandlesOf<CFormChildFrame>(m_objectForms)) {
            auto* pFrame = dynamic_cast<CFormChildFrame*>(LiveWindow(h));
            if (pFrame && pFrame->m_pObjectRef && pDatabase && pDatabase->Contains(pFrame->m_pObjectRef, pObject))
                destroying.push_back(h);
        }
    }
    for (HWND h : destroying)
        if (CWnd* pWnd = LiveWindow(h))
            pWnd->DestroyWindow();
}
