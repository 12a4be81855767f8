// The application's commands on stores that run the store-path open dialog and the small
// dialogs: Open Store, deleting stored items, definitions and objects by name, opening an
// object by name.
#include <app/OpenStoreDlg.h>
#include <app/SmallDialogs.h>
#include <app/StoreApp.h>

#include <documents/StoreDoc.h>
#include <documents/ObjectDoc.h>
#include <forms/ObjectFormDlg.h>
#include <res/IdsAppDialogs.h>
#include <res/Text.h>
#include <store/SessionConnection.h>

#include <engine/dict/StoreDictionary.h>

void CStoreApp::OnOpenStore()
{
    CCustomOpenDlg dlg(nullptr, FALSE);
    // The option holds a nonzero value only around OpenStoreByName: it is cleared here, so Cancel
    // leaves 0, and cleared again after the open. m_nOpenMode is not reset and keeps the last
    // chosen mode.
    m_nOpenOption = 0;
    dlg.m_bOption = 0;
    if (dlg.DoModal() != IDOK)
        return;
    m_nOpenOption = dlg.m_bOption;
    m_nOpenMode = dlg.m_nMode;
    const CString strChosen = dlg.GetChosenName();
    OpenStoreByName(strChosen);
    m_nOpenOption = 0;
}

namespace {
// The question before a deletion; TRUE on Yes.
BOOL AskDelete(UINT nQuestion, const CString& strName)
{
    // Only IDYES counts as consent; whatever else the box returns means the item stays.
    return AfxMessageBox(CatalogueText(nQuestion, strName), MB_YESNO | MB_ICONQUESTION, 0) == IDYES;
}
void TellNotDeleted(const CString& strName)
{
    AfxMessageBox(CatalogueText(IDS_CMD_NOT_DELETED, strName), MB_ICONHAND, 0);
}
} // namespace

// Runs in the order permission, name, question, deletion, and each step can end the command with
// nothing changed.
void CStoreApp::OnDeleteStoredName()
{
    if (!CanModifyStore() || !g_session)
        return;
    CStoreNameDlg dlg(CNameListDlg::kModeDelete);
    // OK with an empty name is treated like Cancel, so the question below has a name to show.
    if (dlg.DoModal() != IDOK || dlg.m_strName.IsEmpty())
        return;
    if (!AskDelete(IDS_CMD_DELETE_NAME_ASK, dlg.m_strName))
        return;
    CWaitCursor wait;
    try {
        // Failure comes in two forms: FALSE gives the plain "not deleted" message, while an
        // exception is reported with its own text and then deleted.
        if (!g_session->DeleteStoredName(dlg.m_strName))
            TellNotDeleted(dlg.m_strName);
    } catch (CException* e) {
        AfxReportAndDelete(e, MB_ICONHAND, 0);
    }
}

void CStoreApp::OnDeleteDefinition()
{
    if (!CanModifyStore())
        return;
    CDefinitionNameDlg dlg(CNameListDlg::kModeDelete);
    if (dlg.DoModal() != IDOK || dlg.m_strName.IsEmpty())
        return;
    if (!AskDelete(IDS_CMD_DELETE_DEFINITION_ASK, dlg.m_strName))
        return;
    CWaitCursor wait;
    try {
        // The dictionary lives only inside the try block, so it is destroyed before the handler
        // below puts up its message.
        StoreDictionary dict;
        if (!dict.DeleteDefinitionByName(dlg.m_strName))
            TellNotDeleted(dlg.m_strName);
    } catch (CException* e) {
        AfxReportAndDelete(e, MB_ICONHAND, 0);
    }
}

// Answers whether the object may be in use, not whether it surely is. Entry frames are compared by
// document title, but one open form, diagram or inspector gives TRUE for every name: with an
// inspector open on object A, asking about B also returns TRUE.
BOOL CStoreApp::IsObjectShown(const CString& strName)
{
    if (m_entryFrames.Walk([&](CEntryChildFrame* pFrame) {
            // A frame may have no active document; it then counts as not showing the object, and
            // the walk goes on.
            CDocument* pDoc = pFrame->GetActiveDocument();
            return pDoc && pDoc->GetTitle() == strName;
        }))
        return TRUE;
    // a form knows its object by reference, and diagrams and inspectors reach objects through
    // their links: while any of them is open it may hold the object
    return !m_objectForms.IsEmpty() || !m_diagramFrames.IsEmpty() || !m_readOnlyDiagramFrames.IsEmpty() ||
           !m_inspectors.IsEmpty();
}

void CStoreApp::OnDeleteObjectByName()
{
    if (!CanModifyStore())
        return;
    COpenObjectDlg dlg(CNameListDlg::kModeDelete);
    if (dlg.DoModal() != IDOK || dlg.m_strName.IsEmpty())
        return;
    const CString strName = dlg.m_strName;
    // Tested before the question, so the user is not asked to confirm a deletion that would then
    // be refused.
    if (IsObjectShown(strName)) {
        AfxMessageBox(CatalogueText(IDS_CMD_OBJECT_SHOWN, strName), MB_ICONHAND, 0);
        return;
    }
    if (!AskDelete(IDS_CMD_DELETE_OBJECT_ASK, strName))
        return;
    CWaitCursor wait;
    try {
        StoreDictionary dict;
        // Both failure paths return here or in the handler, so the store documents are refreshed
        // only after a real deletion.
        if (!dict.DeleteObjectByName(strName)) {
            TellNotDeleted(strName);
            return;
        }
    } catch (CException* e) {
        AfxReportAndDelete(e, MB_ICONHAND, 0);
        return;
    }
    // the store lists no longer offer the deleted name
    RefreshAllStoreDocs();
}

void CStoreApp::OnOpenObjectByName()
{
    if (!CanOpenObjects())
        return;
    // A first look finds out whether there is an object at all, so that a message appears instead
    // of a chooser with nothing to choose. Only the yes or no is used; the name put in strFirst is
    // ignored.
    BOOL bAny = FALSE;
    try {
        StoreDictionary dict;
        CString strFirst;
        bAny = dict.FindShellByName(strFirst);
        // The dictionary is finished and, at the end of the block, destroyed before the dialog
        // opens, so this search is not held open while the user chooses.
        dict.Finish();
    } catch (CException* e) {
        AfxReportAndDelete(e, MB_ICONHAND, 0);
        return;
    }
    if (!bAny) {
        AfxMessageBox(CatalogueText(IDS_CMD_NO_OBJECTS), MB_ICONINFORMATION, 0);
        return;
    }
    COpenObjectDlg dlg(CNameListDlg::kModeChoose);
    if (dlg.DoModal() != IDOK || dlg.m_strName.IsEmpty())
        return;
    try {
        // The object is identified by its name alone; the arguments before it are passed as null,
        // zero or empty.
        OpenObjectDoc(nullptr, 0, nullptr, CString(), dlg.m_strName);
    } catch (CException* e) {
        AfxReportAndDelete(e, MB_ICONHAND, 0);
    }
}

void CStoreApp::OnImportFile()
{
    CCustomOpenDlg dlg(AfxGetMainWnd(), TRUE);
    if (dlg.DoModal() != IDOK)
        return;
    const CString strChosen = dlg.GetChosenName();
    // The current document is tested only after the dialog has closed, just before it is used. An
    // empty name ends the command quietly.
    if (strChosen.IsEmpty() || !m_pCurrentStoreDoc)
        return;
    CWaitCursor wait;
    m_pCurrentStoreDoc->ImportFile(strChosen);
}

void CStoreApp::OnUpdateImportFile(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(CanModifyStore());
}

// strName goes in as the suggestion and comes back as the answer. On Cancel neither it nor
// *pListed is written, so the caller must look at the return value first.
BOOL CStoreApp::AskSaveItemName(CString& strName, BOOL* pListed)
{
    CStoreNameDlg dlg(CNameListDlg::kModeGive, AfxGetMainWnd());
    dlg.m_strName = strName;
    if (dlg.DoModal() != IDOK)
        return FALSE;
    strName = dlg.m_strName;
    // pListed may be null. Otherwise it tells whether the accepted name is among those the dialog
    // holds, which lets the caller tell an existing name from a new one.
    if (pListed)
        *pListed = dlg.m_names.Find(strName) != nullptr;
    return TRUE;
}

// Uses the same dialog as AskPickName, but passes a caption by address; the caption must outlive
// the modal run, which the caller's reference ensures.
BOOL CStoreApp::AskNamedEntry(const CString& strCaption, CString& strName)
{
    CPickNameDlg dlg(&strCaption, AfxGetMainWnd());
    dlg.m_strName = strName;
    if (dlg.DoModal() != IDOK)
        return FALSE;
    strName = dlg.m_strName;
    return TRUE;
}
