// What the store document's commands ask of the application: its small dialogs run on the main
// window, the page grid of the next print, and the status pane and busy indicator of a load.
#include <app/MainFrame.h>
#include <app/SmallDialogs.h>
#include <app/StoreApp.h>
#include <schema/ItemPropertyPage.h>

// strChosen is both the initial text and the result, and Cancel leaves it unchanged. OK returns
// TRUE even when the text is empty, so a caller that needs a name must test for that.
BOOL CStoreApp::ChooseFromList(CStringList* pItems, CString& strChosen)
{
    CChooseFromListDlg dlg(pItems, AfxGetMainWnd());
    dlg.m_strText = strChosen;
    if (dlg.DoModal() != IDOK)
        return FALSE;
    strChosen = dlg.m_strText;
    return TRUE;
}

BOOL CStoreApp::AskName(const CString& strCaption, UINT nHelpID, CString& strName)
{
    CNameInputDlg dlg(strCaption, nHelpID, AfxGetMainWnd());
    dlg.m_strName = strName;
    if (dlg.DoModal() != IDOK)
        return FALSE;
    strName = dlg.m_strName;
    return TRUE;
}

BOOL CStoreApp::AskPickName(CString& strName)
{
    CPickNameDlg dlg(nullptr, AfxGetMainWnd()); // the dialog's own caption
    dlg.m_strName = strName;
    if (dlg.DoModal() != IDOK)
        return FALSE;
    strName = dlg.m_strName;
    return TRUE;
}

// strName is shown for editing, but strClass is output only: its old value never reaches the
// dialog, and it is replaced together with strName on OK.
BOOL CStoreApp::AskNameRef(const CString& strElement, CString& strName, CString& strClass)
{
    CNameRefDlg dlg(strElement, AfxGetMainWnd());
    dlg.m_strName = strName;
    if (dlg.DoModal() != IDOK)
        return FALSE;
    strName = dlg.m_strName;
    strClass = dlg.m_strChosenClass;
    return TRUE;
}

// Returns once the user has closed the window. The dialog's result is dropped because nothing is
// copied back.
void CStoreApp::ShowTextView(const CString& strName, const CString& strText)
{
    CTextViewDlg dlg(strName, strText, AfxGetMainWnd());
    dlg.DoModal();
}

// The text goes in through the constructor and is copied back only on OK, so cancelled edits never
// reach the caller's string.
BOOL CStoreApp::EditText(const CString& strName, const CString& strSecondName, CString& strText)
{
    CTextEditDlg dlg(strName, strSecondName, strText, AfxGetMainWnd());
    if (dlg.DoModal() != IDOK)
        return FALSE;
    strText = dlg.m_strText;
    return TRUE;
}

// Unlike the BOOL helpers here, this passes on the raw DoModal result. IDCANCEL is 2, hence
// nonzero, so callers must compare with IDOK rather than test for true.
INT_PTR CStoreApp::RunItemPropertyPage(const CString& strDictionary, const CString& strDefinition,
                                       const CString& strItem, int nValueDialogArg, BOOL bShowNamesButton)
{
    CItemPropertyPage page(strDictionary, strDefinition, strItem, nValueDialogArg, bShowNamesButton,
                           CItemPropertyPage::IDD);
    return page.DoModal();
}

// The grid is kept in the application, so the dialog opens with the last accepted values: after 2
// across and 3 down, it offers 2 and 3 again. Cancel changes neither the numbers nor
// m_bPageGridSet, which stays TRUE if an earlier call set it.
BOOL CStoreApp::AskPageGrid()
{
    CPrintPagesDlg dlg(AfxGetMainWnd());
    dlg.m_nAcross = m_nPagesAcross;
    dlg.m_nDown = m_nPagesDown;
    if (dlg.DoModal() != IDOK)
        return FALSE;
    m_nPagesAcross = dlg.m_nAcross;
    m_nPagesDown = dlg.m_nDown;
    m_bPageGridSet = TRUE;
    return TRUE;
}

void CStoreApp::SetLoadStatus(const CString& strText)
{
    // The cast gives null both when there is no main window and when it is of another class, and
    // the text is then dropped.
    if (auto* pMain = dynamic_cast<CMainFrame*>(AfxGetMainWnd()))
        pMain->SetPaneText(strText, 0);
}

void CStoreApp::StepLoadActivity()
{
    if (auto* pMain = dynamic_cast<CMainFrame*>(AfxGetMainWnd()))
        if (pMain->m_wndStatusBar.GetSafeHwnd())
            pMain->m_wndStatusBar.StepActivity();
}

// Ends what StepLoadActivity drives, under the same two conditions, so it does nothing when there
// is no status bar window.
void CStoreApp::StopLoadActivity()
{
    if (auto* pMain = dynamic_cast<CMainFrame*>(AfxGetMainWnd()))
        if (pMain->m_wndStatusBar.GetSafeHwnd())
            pMain->m_wndStatusBar.StopActivity();
}
