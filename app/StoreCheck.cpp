// Store > Check Whole Store: the engine's full check of the open store, with its progress shown
// and a Cancel that stops it, then what it found.
#include <app/Progress.h>
#include <app/StoreApp.h>

#include <documents/StoreDoc.h>
#include <res/IdsAppCommands.h>
#include <res/Text.h>
#include <store/SessionConnection.h>

#include <engine/core/StoreException.h>

// The outcome is gathered in strResult and nIcon, and one message box at the end shows it,
// whichever way the check ended.
void CStoreApp::OnCheckWholeStore()
{
    if (!g_session || !m_pCurrentStoreDoc)
        return;
    CString strStore = g_session->m_strStoreName;
    // A session without a store name falls back on the document title, so that the messages still
    // name something.
    if (strStore.IsEmpty())
        strStore = m_pCurrentStoreDoc->GetTitle();
    CProgressThread* pProgress = CProgressThread::StartProgress(CatalogueText(IDS_CHECK_PROGRESS, strStore));
    CString strResult;
    UINT nIcon = MB_ICONINFORMATION;
    try {
        // The engine calls this with a percentage, and the value returned says whether to go on.
        // Without a progress window the answer stays TRUE, so the check runs to its end.
        g_session->CheckWholeStore([pProgress](int nPercent) -> BOOL {
            if (!pProgress)
                return TRUE;
            pProgress->SetProgress(nPercent);
            return pProgress->IsContinuing();
        });
        strResult = CatalogueText(IDS_CHECK_WHOLE, strStore);
    } catch (StoreException* e) {
        // The code is read before AfxTakeErrorText gets the exception; from there on only nCode
        // and strWhy are used.
        const int nCode = e->GetCode();
        const CString strWhy = AfxTakeErrorText(e);
        // A stop the user asked for also arrives as an exception. It keeps the information icon
        // and leaves out the engine's error text.
        if (nCode == kErrAborted) {
            strResult = CatalogueText(IDS_CHECK_STOPPED, strStore);
        } else if (nCode == kErrNotAStore || nCode == kErrReadFault) {
            strResult = CatalogueText(IDS_CHECK_DAMAGED, strStore, strWhy);
            nIcon = MB_ICONHAND;
        } else {
            strResult = CatalogueText(IDS_CHECK_FAILED, strStore, strWhy);
            nIcon = MB_ICONHAND;
        }
    }
    // The progress display ends before the message box opens, after a finished check and a failed
    // one alike.
    if (pProgress)
        pProgress->Stop();
    AfxMessageBox(strResult, nIcon, 0);
}

void CStoreApp::OnUpdateCheckWholeStore(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(g_session != nullptr && m_pCurrentStoreDoc != nullptr && !m_pCurrentStoreDoc->IsLoading());
}
