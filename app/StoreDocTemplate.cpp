/*
 * Opens a document for a server template after making room for it in the application. An open
 * store is closed first, with the user's consent, through its frame window. The template's
 * registry type id then selects the mode flags in CStoreApp, and only after that does the base
 * class create the document. The new document finally takes its kind from the application's
 * default. A null result means that the user declined or the base class opened nothing.
 */
#include <app/StoreDocTemplate.h>

#include <app/StoreApp.h>
#include <documents/StoreDoc.h>
#include <res/StringIds.h>
#include <res/Text.h>

IMPLEMENT_DYNAMIC(CStoreDocTemplate, CMultiDocTemplate)

CStoreDocTemplate::CStoreDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                                     CRuntimeClass* pViewClass)
    : CMultiDocTemplate(nIDResource, pDocClass, pFrameClass, pViewClass)
{}

CDocument* CStoreDocTemplate::OpenDocumentFile(LPCTSTR lpszPathName, BOOL bMakeVisible)
{
    CStoreApp* pApp = GetStoreApp();
    CWnd* pMain = AfxGetMainWnd();
    // A minimized main window is restored first, so that the question and the new document appear
    // over a visible frame.
    if (pMain && pMain->IsIconic())
        pMain->ShowWindow(SW_SHOWNORMAL);

    if (pApp->CanModifyStore()) {
        CString question;
        question = CatalogueText(IDS_STARTUP_REPLACE_STORE);
        // Declining returns before any mode flag is touched.
        if (AfxMessageBox(question, MB_YESNO, 0) != IDYES)
            return nullptr;
        // The document is used without a null test, which relies on CanModifyStore being true only
        // while there is a current one.
        POSITION pos = pApp->m_pCurrentStoreDoc->GetFirstViewPosition();
        CView* pView = pos ? pApp->m_pCurrentStoreDoc->GetNextView(pos) : nullptr;
        // SendMessage, unlike PostMessage, returns only after the frame has handled WM_CLOSE, so
        // the close is dealt with before the open begins.
        if (CFrameWnd* pFrame = pView ? pView->GetParentFrame() : nullptr)
            pFrame->SendMessage(WM_CLOSE);
    }
    pApp->m_bOpenedByTemplate = TRUE;

    CString strTypeId;
    GetDocString(strTypeId, regFileTypeId);
    // The two modes exclude each other, so each branch writes both flags. Another type id leaves
    // them as they were.
    if (strTypeId == STOREDESK_LIST_TYPE_ID) {
        pApp->m_bUseSheetControl = 1;
        pApp->m_bListServerMode = TRUE;
        pApp->m_bDiagramServerMode = FALSE;
    } else if (strTypeId == STOREDESK_DIAGRAM_TYPE_ID) {
        pApp->m_bListServerMode = FALSE;
        pApp->m_bDiagramServerMode = TRUE;
    }

    CDocument* pDoc = CMultiDocTemplate::OpenDocumentFile(lpszPathName, bMakeVisible);
    if (!pDoc)
        return nullptr;
    // Set after the base class has run the document's new or open handling, so that handling does
    // not see this value yet.
    if (auto* pStoreDoc = dynamic_cast<CStoreDoc*>(pDoc))
        pStoreDoc->m_nKind = pApp->m_nDefaultKind;
    return pDoc;
}
