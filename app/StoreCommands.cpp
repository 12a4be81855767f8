// The application's commands on stores that run the store-path open dialog and the small
// dialogs: Open Store.
#include <app/OpenStoreDlg.h>
#include <app/StoreApp.h>

void CStoreApp::OnOpenStore()
{
    CCustomOpenDlg dlg(nullptr, FALSE);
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
