// CDialog: modal and modeless dialogs from templates.
#include <platform/dlg/DataExchange.h>
#include <platform/wnd/Bridge.h>
#include <platform/wnd/WinApp.h>

#include <QEventLoop>
#include <QMetaObject>
#include <QPointer>
#include <QTimer>

// Runs dialogs built from resource templates, either modeless through Create or modal through
// DoModal, which blocks in a nested Qt event loop. Window creation leads to WM_INITDIALOG and
// OnInitDialog, which fills the controls. OK and Cancel arrive as commands and finish in
// EndDialog, which stores the result and then quits the loop or hides the window. DoModal and
// EndDialog work together through m_bModal, m_bEnded, m_nModalResult and m_pLoop, so these must be
// set before the window is created.
IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
    ON_COMMAND(IDOK, OnOKCommand)
    ON_COMMAND(IDCANCEL, OnCancelCommand)
    ON_COMMAND(ID_HELP, OnHelp)
    ON_MESSAGE(WM_COMMANDHELP, OnCommandHelp)
END_MESSAGE_MAP()

CDialog::CDialog() = default;

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : m_nIDHelp(nIDTemplate), m_nIDTemplate(nIDTemplate), m_pParentWnd(pParentWnd)
{}

CDialog::~CDialog()
{
    if (m_pLoop)
        m_pLoop->quit();
}

BOOL CDialog::Create(UINT nIDTemplate, CWnd* pParentWnd)
{
    m_nIDTemplate = nIDTemplate;
    // A help ID that is already set is kept. In the same way, a null parent argument below leaves
    // the parent from the constructor in place.
    if (m_nIDHelp == 0)
        m_nIDHelp = nIDTemplate;
    if (pParentWnd)
        m_pParentWnd = pParentWnd;
    const platform::res::DialogTemplate* t = platform::res::FindDialog(nIDTemplate);
    if (!t)
        return FALSE;
    return CreateIndirect(*t, m_pParentWnd);
}

BOOL CDialog::CreateIndirect(const platform::res::DialogTemplate& tmpl, CWnd* pParentWnd)
{
    m_bModal = FALSE;
    m_bEnded = false;
    HWND h = platform::CreateDialogFromTemplate(this, tmpl, pParentWnd);
    if (!h)
        return FALSE;
    // A template without WS_VISIBLE stays hidden until the caller shows it, and child dialogs are
    // neither shown nor activated here.
    if (!(tmpl.style & WS_CHILD) && (tmpl.style & WS_VISIBLE)) {
        ShowWindow(SW_SHOW);
        platform::ActivateDialog(this);
    }
    return TRUE;
}

// Returns -1 if the template is not found, the dialog already has a window, or creation fails;
// otherwise the value given to EndDialog.
INT_PTR CDialog::DoModal()
{
    const platform::res::DialogTemplate* t = platform::res::FindDialog(m_nIDTemplate);
    if (!t || m_hWnd)
        return -1;
    if (m_nIDHelp == 0)
        m_nIDHelp = m_nIDTemplate;
    // The style is changed on a copy, so the shared template keeps its own. Replacing WS_CHILD
    // with WS_POPUP lets a template made for a child page run as a modal window.
    platform::res::DialogTemplate modal = *t;
    modal.style &= ~WS_CHILD;
    modal.style |= WS_POPUP;

    // Set before creation because OnInitDialog may already call EndDialog, which needs to know
    // that the dialog is modal and whose result must not be overwritten afterwards.
    m_bModal = TRUE;
    m_bEnded = false;
    m_nModalResult = -1;
    CWnd* owner = m_pParentWnd ? m_pParentWnd->GetTopLevelParent() : AfxGetMainWnd();
    if (owner && !owner->GetSafeHwnd())
        owner = nullptr;
    if (!platform::CreateDialogFromTemplate(this, modal, owner)) {
        m_bModal = FALSE;
        return -1;
    }
    // While the dialog runs its owner reports itself disabled (Qt's modality keeps input away;
    // disabling the owner's widget would grey the dialog with it).
    const HWND hOwner = owner ? owner->GetSafeHwnd() : nullptr;
    // Remembers whether the owner was already disabled, as with nested modal dialogs, so that only
    // a flag set here is removed later. Without an owner, TRUE makes the restore step do nothing.
    const BOOL ownerWasDisabled = hOwner ? platform::SetDisabledFlag(hOwner, TRUE) : TRUE;
    // If the dialog ended during creation, it is never shown and the stored result is returned
    // directly.
    if (!m_bEnded) {
        if (QWidget* w = platform::detail::WidgetOf(m_hWnd))
            w->setWindowModality(Qt::ApplicationModal);
        ShowWindow(SW_SHOW);
        platform::ActivateDialog(this);
        QEventLoop loop;
        m_pLoop = &loop;
        const UINT id = m_nIDTemplate;
        QPointer<QEventLoop> guard(&loop);
        // the test hook runs inside the loop, after OnInitDialog
        QTimer::singleShot(0, &loop, [this, id, guard] {
            if (guard && !m_bEnded)
                platform::CallGuarded([&] { platform::RunModalHook(id, this); });
        });
        // Showing or activating the dialog can run code that ends it. A quit() sent before exec()
        // has no effect, so without this test the loop would start and not stop.
        if (!m_bEnded)
            loop.exec();
        // The loop is a local variable, so the pointer must be cleared before the loop goes out of
        // scope.
        m_pLoop = nullptr;
    }
    // The owner may have been destroyed while the loop ran, hence the IsWindow test. It is enabled
    // before the dialog goes away, so it can take input again by then.
    if (!ownerWasDisabled && ::IsWindow(hOwner))
        platform::SetDisabledFlag(hOwner, FALSE);
    // Copied first, so that code running during DestroyWindow cannot change the returned value.
    const int result = m_nModalResult;
    if (m_hWnd)
        DestroyWindow();
    m_bModal = FALSE;
    return result;
}

// Does not destroy the window. For a modal dialog DoModal does that once the loop has returned; if
// no loop exists yet, m_bEnded tells DoModal not to start one.
void CDialog::EndDialog(int nResult)
{
    m_nModalResult = nResult;
    m_bEnded = true;
    if (m_bModal) {
        if (m_pLoop)
            m_pLoop->quit();
    } else if (m_hWnd) {
        ShowWindow(SW_HIDE); // a modeless dialog only hides; its owner destroys it
    }
}

BOOL CDialog::OnInitDialog()
{
    // An override that does not call this base version leaves the controls unfilled unless it
    // calls UpdateData(FALSE) itself.
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK()
{
    // A failed validation keeps the dialog open, with the focus on the control that failed.
    if (!UpdateData(TRUE))
        return;
    EndDialog(IDOK);
}

// Closes without UpdateData, so the variables keep the values from the last exchange.
void CDialog::OnCancel()
{
    EndDialog(IDCANCEL);
}

void CDialog::OnSetFont(CFont*) {}

BOOL CDialog::UpdateData(BOOL bSaveAndValidate)
{
    return platform::RunDataExchange(this, bSaveAndValidate, [this](CDataExchange* dx) { DoDataExchange(dx); });
}

void CDialog::DoDataExchange(CDataExchange*) {}

void CDialog::NextDlgCtrl() const
{
    CWnd* focus = CWnd::GetFocus();
    if (HWND h = platform::GetNextDlgTabItem(m_hWnd, focus ? focus->GetSafeHwnd() : nullptr, FALSE))
        const_cast<CDialog*>(this)->GotoDlgCtrl(CWnd::FromHandle(h));
}

void CDialog::PrevDlgCtrl() const
{
    CWnd* focus = CWnd::GetFocus();
    if (HWND h = platform::GetNextDlgTabItem(m_hWnd, focus ? focus->GetSafeHwnd() : nullptr, TRUE))
        const_cast<CDialog*>(this)->GotoDlgCtrl(CWnd::FromHandle(h));
}

void CDialog::GotoDlgCtrl(CWnd* pWndCtrl)
{
    if (!pWndCtrl || !pWndCtrl->GetSafeHwnd())
        return;
    pWndCtrl->SetFocus();
    // Controls that report DLGC_HASSETSEL get their whole text selected, so that typing replaces
    // it.
    if (static_cast<UINT>(pWndCtrl->SendMessage(WM_GETDLGCODE)) & DLGC_HASSETSEL)
        pWndCtrl->SendMessage(EM_SETSEL, 0, -1);
}

void CDialog::SetDefID(UINT nID)
{
    SendMessage(DM_SETDEFID, nID);
}

DWORD CDialog::GetDefID() const
{
    return static_cast<DWORD>(SendMessage(DM_GETDEFID));
}

void CDialog::MapDialogRect(LPRECT lpRect) const
{
    platform::MapDialogUnits(lpRect);
}

// Checks the IDs in ascending order, both ends included, and returns the first checked one, or 0
// if there is none. The IDs of the group must therefore be consecutive.
int CDialog::GetCheckedRadioButton(int nIDFirstButton, int nIDLastButton)
{
    for (int id = nIDFirstButton; id <= nIDLastButton; ++id)
        if (IsDlgButtonChecked(id))
            return id;
    return 0;
}

BOOL CDialog::PreTranslateMessage(MSG* pMsg)
{
    if (!m_hWnd)
        return FALSE;
    // Climbs to the first ancestor that is not a child window. If that is a dialog, it handles
    // Tab, Enter and Escape for all its pages; otherwise this child dialog does so itself.
    if (GetStyle() & WS_CHILD) {
        // a child dialog (panel, page) leaves navigation to the dialog window that holds it
        for (CWnd* p = GetParent(); p; p = (p->GetStyle() & WS_CHILD) ? p->GetParent() : nullptr) {
            TCHAR cls[16] = {0};
            ::GetClassName(p->GetSafeHwnd(), cls, 16);
            if (CString(cls) == CString(WC_DIALOG) && !(p->GetStyle() & WS_CHILD))
                return FALSE;
        }
    }
    return platform::IsDialogMessage(m_hWnd, pMsg);
}

BOOL CDialog::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    // The dialog's own message map comes first and the application object second. IDs from 0xF000
    // up are not passed on to the application.
    if (nID < 0xF000) {
        if (CWinApp* app = AfxGetApp())
            return app->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
    }
    return FALSE;
}

LRESULT CDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG: return OnInitDialog();
    case DM_GETDEFID:
    case DM_SETDEFID:
    case WM_CLOSE: {
        LRESULT r = 0;
        // Message map handlers get these messages first; the built-in handling below runs only if
        // none took the message.
        if (OnWndMsg(message, wParam, lParam, &r))
            return r;
        // The low word is the button ID and the high word the DC_HASDEFID marker, so a caller that
        // wants just the ID must take the low word.
        if (message == DM_GETDEFID)
            return MAKELONG(m_nDefID, DC_HASDEFID);
        if (message == WM_CLOSE) {
            // Closing is sent as an IDCANCEL command, so the close button takes the same path as
            // Cancel, including any handler a derived class has for it.
            SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
            return 0;
        }
        // DM_SETDEFID: the default look moves to the new button
        const UINT old = m_nDefID;
        m_nDefID = static_cast<UINT>(wParam);
        // Only a button that still has the default style is turned back, and below only a plain
        // push button is promoted, so an owner-drawn button keeps its style. IDs without a control
        // are skipped.
        if (CWnd* b = GetDlgItem(static_cast<int>(old)))
            if ((b->GetStyle() & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
                b->SendMessage(BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
        if (CWnd* b = GetDlgItem(static_cast<int>(m_nDefID)))
            if ((b->GetStyle() & BS_TYPEMASK) == BS_PUSHBUTTON)
                b->SendMessage(BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
        return TRUE;
    }
    default: return CWnd::WindowProc(message, wParam, lParam);
    }
}

void CDialog::OnHelp()
{
    WinHelp(HID_BASE_RESOURCE + m_nIDHelp, HELP_CONTEXT);
}

LRESULT CDialog::OnCommandHelp(WPARAM, LPARAM lParam)
{
    // A non-zero lParam is used as the help context as it is; zero falls back to the dialog's own
    // context, the same one OnHelp uses.
    const DWORD_PTR id = lParam ? static_cast<DWORD_PTR>(lParam) : HID_BASE_RESOURCE + m_nIDHelp;
    WinHelp(id, HELP_CONTEXT);
    return TRUE;
}

// The object is not deleted here: DoModal still writes to its members after DestroyWindow, so a
// modal dialog must outlive its window.
void CDialog::PostNcDestroy()
{
    CWnd::PostNcDestroy();
}
