// File > New Store: a new, empty store at a file the user chooses, then opened as the primary
// store document.
#include <app/StoreApp.h>

#include <res/IdsAppCommands.h>
#include <res/IdsAppDialogs.h>
#include <res/Text.h>

#include <engine/conn/StoreConnection.h>

#include <platform/dlg/dlg.h>

#include <filesystem>

namespace {
// TRUE when something (a file, a folder, a dangling link) has the name.
BOOL NameTaken(const CString& strPath)
{
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::symlink_status(strPath.ToUtf8(), ec)) ? TRUE : FALSE;
}
} // namespace

BOOL CStoreApp::AskNewStorePath(CString& strPath)
{
    const CString strFilter = CatalogueText(IDS_OPEN_FILTER_STORES);
    const CString strTitle = CatalogueText(IDS_NEWSTORE_TITLE);
    // the replacing question is the command's own, asked once
    CFileDialog dlg(FALSE, u"store", nullptr, OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR, strFilter,
                    AfxGetMainWnd());
    dlg.m_ofn.lpstrTitle = strTitle;
    if (dlg.DoModal() != IDOK)
        return FALSE;
    strPath = dlg.GetPathName();
    return !strPath.IsEmpty();
}

void CStoreApp::OnNewStore()
{
    CString strPath;
    if (!AskNewStorePath(strPath))
        return;
    const BOOL bReplace = NameTaken(strPath);
    if (bReplace &&
        AfxMessageBox(CatalogueText(IDS_NEWSTORE_REPLACE_ASK, strPath), MB_YESNO | MB_ICONQUESTION, 0) != IDYES)
        return;
    // the open store goes first (it may be the very file that is replaced); the user may keep it
    if (m_pCurrentStoreDoc) {
        CloseCurrentStoreDoc();
        if (m_pCurrentStoreDoc)
            return;
    }
    {
        CWaitCursor wait;
        try {
            StoreConnection::CreateStore(strPath, bReplace);
        } catch (CException* e) {
            AfxMessageBox(CatalogueText(IDS_NEWSTORE_FAILED, strPath, AfxTakeErrorText(e)), MB_ICONHAND, 0);
            return;
        }
    }
    OpenStoreByName(strPath);
}
