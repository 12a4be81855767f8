/*
 * Keeps the texts of one reference, shows them read-only and, when confirmed, passes the stored
 * strings to the application object. Either button ends in DestroyWindow, and PostNcDestroy then
 * deletes the object, so it has to be created with new and not used once its window is gone.
 */
#include <app/TwoPartNameDlg.h>

#include <app/StoreApp.h>
#include <forms/StoredFormServices.h>
#include <res/IdsAppDialogs.h>
#include <res/Text.h>

IMPLEMENT_DYNAMIC(CTwoPartNameDlg, CDialog)

CTwoPartNameDlg::CTwoPartNameDlg(const CString& strFirst, const CString& strLinkName, const CString& strSecond,
                                 CWnd* pNotify)
    : CDialog(IDD, nullptr), m_strFirst(strFirst), m_strLinkName(strLinkName),
      m_strJoined(CatalogueText(IDS_DLG_TWO_PART_JOINED, strFirst, strSecond)), m_strSecond(strSecond),
      m_hNotify(pNotify != nullptr ? pNotify->GetSafeHwnd() : nullptr)
{}

CTwoPartNameDlg::~CTwoPartNameDlg() = default;

void CTwoPartNameDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, 1013, m_editSecond);
    DDX_Control(pDX, 1014, m_editLink);
    DDX_Text(pDX, 1014, m_strLinkName);
    DDX_Text(pDX, 1016, m_strJoined);
    DDX_Text(pDX, 1013, m_strSecond);
}

BOOL CTwoPartNameDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_editLink.SetReadOnly(TRUE);
    m_editSecond.SetReadOnly(TRUE);
    return TRUE;
}

void CTwoPartNameDlg::OnOK()
{
    // Without an application object the notice just closes.
    if (CStoreApp* pApp = GetStoreApp()) {
        pApp->ApplyToAllDiagrams(m_strLinkName, m_strFirst, m_strSecond);
        pApp->OnSchemaChanged(&m_strFirst, nullptr, TRUE);
    }
    DestroyWindow();
}

void CTwoPartNameDlg::OnCancel()
{
    DestroyWindow();
}

// The window handle can still be tested after the panel is destroyed. SendMessage returns only
// when the panel has handled the notice, so the delete has to come last.
void CTwoPartNameDlg::PostNcDestroy()
{
    // The panel that asked for the notice forgets it (when the panel is still there).
    if (m_hNotify != nullptr && ::IsWindow(m_hNotify))
        ::SendMessage(m_hNotify, storedform::kTwoPartNameClosed, 0, 0);
    delete this;
}
