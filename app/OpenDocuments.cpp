// Opening and closing store documents: the primary one by name, further ones bound to a
// stored item, and the recent list's entries.
#include <app/RegistryHelpers.h>
#include <app/SmallDialogs.h>
#include <app/StoreApp.h>

#include <diagrams/framework/DiagramContent.h>
#include <documents/StoreDoc.h>
#include <res/IdsRegistries.h>
#include <store/SessionConnection.h>
#include <res/Text.h>

using namespace registry;

namespace {

// Takes a document that failed to open apart: its frame goes without taking the document
// with it, the document leaves every registry (its destructor) and is deleted; a connection it
// made goes with it.
void DiscardStoreDoc(CStoreApp& app, CStoreDoc* pDoc, CFrameWnd* pFrame)
{
    if (!pDoc)
        return;
    pDoc->m_bAutoDelete = FALSE;
    if (pFrame && ::IsWindow(pFrame->GetSafeHwnd()))
        pFrame->DestroyWindow();
    if (app.m_pCurrentStoreDoc == pDoc)
        app.m_pCurrentStoreDoc = nullptr;
    app.m_storeDocs.Remove(pDoc);
    if (CDocTemplate* pTemplate = pDoc->GetDocTemplate())
        pTemplate->RemoveDocument(pDoc);
    // the destructor reports its own failures and throws nothing
    delete pDoc;
}

} // namespace

void CStoreApp::CloseCurrentStoreDoc()
{
    if (!m_pCurrentStoreDoc)
        return;
    CString strName = m_pCurrentStoreDoc->GetPathName();
    if (strName.IsEmpty())
        strName = m_pCurrentStoreDoc->GetTitle();
    if (AfxMessageBox(CatalogueText(IDS_REG_CLOSE_STORE_ASK, strName), MB_YESNO, 0) != IDYES)
        return;
    if (CFrameWnd* pFrame = GetDocFrame(m_pCurrentStoreDoc))
        pFrame->SendMessage(WM_CLOSE);
    else if (m_pCurrentStoreDoc)
        m_pCurrentStoreDoc->OnCloseDocument();
}

CStoreSessionSettings CStoreApp::GetSessionSettings() const
{
    CStoreSessionSettings settings;
    settings.m_nSessionMode = m_nSessionMode;
    settings.m_strStorePath = m_strStorePath;
    settings.m_nSessionOption = m_nSessionOption;
    return settings;
}

void CStoreApp::OpenStoreByName(LPCTSTR lpszName)
{
    const CString strName(lpszName ? lpszName : u"");
    if (strName.IsEmpty())
        return;
    if (m_pCurrentStoreDoc) {
        CloseCurrentStoreDoc();
        if (m_pCurrentStoreDoc)
            return;
    }
    CWaitCursor wait;
    CStoreDoc* pDoc = nullptr;
    CFrameWnd* pFrame = nullptr;
    // how far the opening came: the store document shows its own diagram failures while it
    // opens the store, and every failure of its content model
    enum {
        kOpening,
        kFraming,
        kModelling
    } stage = kOpening;
    // a failure that the document did not show: the store is named with the reason, if any
    auto fail = [&](const CString& strMessage) {
        DiscardStoreDoc(*this, pDoc, pFrame);
        if (stage != kModelling)
            AfxMessageBox(CatalogueText(IDS_REG_STORE_NOT_OPENED, strName, strMessage), MB_ICONHAND, 0);
    };
    try {
        pDoc = new CStoreDoc;
        // the recent list gets the name only once the store is open
        pDoc->SetPathName(strName, FALSE);
        pDoc->m_sessionSettings = GetSessionSettings();
        pDoc->OpenStore(strName);
        stage = kFraming;
        CDocTemplate* pTemplate = m_pTemplates[0];
        const BOOL bAutoDelete = pDoc->m_bAutoDelete;
        pDoc->m_bAutoDelete = FALSE;
        pFrame = pTemplate ? pTemplate->CreateNewFrame(pDoc, nullptr) : nullptr;
        pDoc->m_bAutoDelete = bAutoDelete;
        if (!pFrame) {
            fail(CString());
            return;
        }
        pTemplate->InitialUpdateFrame(pFrame, pDoc, TRUE);
        pTemplate->AddDocument(pDoc);
        stage = kModelling;
        pDoc->CreateContentModel(TRUE);
        // the store under its full path, so that one store has one entry however it was named
        const BOOL bAsGiven =
            HasStoreMarker(strName) || HasQualifierMarker(strName) || !g_session || g_session->m_strStoreName.IsEmpty();
        AddToRecentFileList(bAsGiven ? strName : g_session->m_strStoreName);
    } catch (CDiagramException* e) {
        // the document has shown it
        e->Delete();
        DiscardStoreDoc(*this, pDoc, pFrame);
    } catch (CException* e) {
        fail(AfxTakeErrorText(e));
    }
}

CDocument* CStoreApp::OpenDocumentFile(LPCTSTR lpszFileName)
{
    if (m_pCurrentStoreDoc) {
        CloseCurrentStoreDoc();
        if (m_pCurrentStoreDoc)
            return nullptr;
    }
    CWaitCursor wait;
    try {
        OpenStoreByName(lpszFileName);
    } catch (CException* e) {
        // every failure reaches the user: what the open did not report itself is shown here
        AfxReportAndDelete(e, MB_ICONERROR, 0);
        m_pCurrentStoreDoc = nullptr;
        return nullptr;
    }
    return m_pCurrentStoreDoc;
}

void CStoreApp::AddToRecentFileList(LPCTSTR lpszPathName)
{
    if (!m_pRecentFileList || !lpszPathName)
        return;
    const CString strName(lpszPathName);
    const CString strSuffix = CString(kTemporarySuffix);
    const CString strTail =
        strName.GetLength() > strSuffix.GetLength() ? strName.Right(strSuffix.GetLength()) : strName;
    if (!strSuffix.IsEmpty() && strTail.CompareNoCase(strSuffix) == 0)
        return;
    m_pRecentFileList->Add(strName);
}

CStoreDoc* CStoreApp::OpenStoreDoc(const CString& strFirst, const CString& strItemName)
{
    CWaitCursor wait;
    CStoreDoc* pDoc = nullptr;
    CFrameWnd* pFrame = nullptr;
    CString strMessage;
    try {
        pDoc = new CStoreDoc(strItemName, strFirst);
        CDocTemplate* pTemplate = m_bListServerMode      ? m_pTemplates[5]
                                  : m_bDiagramServerMode ? m_pTemplates[6]
                                                         : m_pTemplates[0];
        const BOOL bAutoDelete = pDoc->m_bAutoDelete;
        pDoc->m_bAutoDelete = FALSE;
        pFrame = pTemplate ? pTemplate->CreateNewFrame(pDoc, nullptr) : nullptr;
        pDoc->m_bAutoDelete = bAutoDelete;
        if (pFrame) {
            pTemplate->InitialUpdateFrame(pFrame, pDoc, TRUE);
            pDoc->CreateContentModel(FALSE);
            return pDoc;
        }
    } catch (CException* e) {
        strMessage = AfxTakeErrorText(e);
    }
    // no frame, or an exception: the message it carries, else the fixed text
    DiscardStoreDoc(*this, pDoc, pFrame);
    if (!strMessage.IsEmpty()) {
        AfxMessageBox(strMessage, MB_OK, 0);
    } else if (strItemName.IsEmpty()) {
        AfxMessageBox(CatalogueText(IDS_REG_ITEM_NOT_OPENED), MB_ICONHAND, 0);
    } else {
        AfxMessageBox(CatalogueText(IDS_REG_ITEM_NOT_OPENED_NAMED, strItemName), MB_ICONHAND, 0);
    }
    return nullptr;
}

void CStoreApp::OnOpenStoreItem()
{
    if (!CanModifyStore())
        return;
    CStoreNameDlg dlg(CNameListDlg::kModeChoose);
    if (dlg.DoModal() != IDOK || dlg.m_strName.IsEmpty())
        return;
    const CString strItem = dlg.m_strName;
    if (IsStoreItemOpen(strItem)) {
        AfxMessageBox(CatalogueText(IDS_REG_ITEM_ALREADY_OPEN, strItem), MB_ICONHAND, 0);
        return;
    }
    if (CStoreDoc* pDoc = OpenStoreDoc(CStoreDoc::DefaultItemName(), strItem))
        pDoc->RebuildNameList();
}

void CStoreApp::OnShowStoreDoc()
{
    if (CFrameWnd* pFrame = GetDocFrame(m_pCurrentStoreDoc))
        pFrame->ActivateFrame(SW_SHOWNORMAL);
}

void CStoreApp::OnCloseStore()
{
    CloseCurrentStoreDoc();
}

BOOL CStoreApp::OnOpenRecentStore(UINT nID)
{
    if (!m_pRecentFileList)
        return FALSE;
    const int nIndex = static_cast<int>(nID - ID_FILE_MRU_FILE1);
    if (nIndex < 0 || nIndex >= m_pRecentFileList->GetSize() || (*m_pRecentFileList)[nIndex].IsEmpty())
        return FALSE;
    const CString strName = (*m_pRecentFileList)[nIndex];
    CStoreDoc* pBefore = m_pCurrentStoreDoc;
    if (!OpenDocumentFile(strName) && m_pCurrentStoreDoc == nullptr && pBefore == nullptr) {
        // a store that cannot be opened any more leaves the list (the refused question of
        // closing the current store is no failure)
        if (nIndex < m_pRecentFileList->GetSize() && (*m_pRecentFileList)[nIndex] == strName)
            m_pRecentFileList->Remove(nIndex);
    }
    return TRUE;
}

void CStoreApp::OnUpdateRecentStoreMenu(CCmdUI* pCmdUI)
{
    if (m_pRecentFileList)
        m_pRecentFileList->UpdateMenu(pCmdUI);
    else
        pCmdUI->Enable(FALSE);
}
