// Dialogs from templates: the dialog manager (creation, dialog units, keyboard navigation,
// default button) and CDialog, modal and modeless.
#pragma once

#include <platform/ctl/Controls.h>
#include <platform/res/DialogTable.h>
#include <platform/res/DialogIds.h>

#include <functional>

class CDataExchange;
class QEventLoop;

// ---- dialog styles -------------------------------------------------------------------------
#ifndef DS_MODALFRAME
#define DS_ABSALIGN 0x01L
#define DS_SYSMODAL 0x02L
#define DS_LOCALEDIT 0x20L
#define DS_SETFONT 0x40L
#define DS_MODALFRAME 0x80L
#define DS_NOIDLEMSG 0x100L
#define DS_SETFOREGROUND 0x200L
#define DS_3DLOOK 0x0004L
#define DS_FIXEDSYS 0x0008L
#define DS_NOFAILCREATE 0x0010L
#define DS_CONTROL 0x0400L
#define DS_CENTER 0x0800L
#define DS_CENTERMOUSE 0x1000L
#define DS_CONTEXTHELP 0x2000L
#endif
#ifndef DM_SETDEFID
#define DM_SETDEFID (WM_USER + 1)
#endif
#ifndef DC_HASDEFID
#define DC_HASDEFID 0x534B
#endif
#ifndef WC_DIALOG
#define WC_DIALOG u"#32770"
#endif

namespace platform {

namespace detail {
// Registers the window class of dialogs (any number of calls).
void RegisterDialogClass();
// The focus that reaches a dialog window itself goes on to its first tab stop (nested child
// dialogs included), as the system's dialogs pass it on; FALSE when the dialog has none.
BOOL PassFocusOn(HWND hDlg);
} // namespace detail

// Creates the dialog window of a template for pDialog (attached before any message): the
// window, its controls in table order, WM_SETFONT to each, then WM_INITDIALOG. NULL when the
// window could not be made or WM_INITDIALOG ended it.
HWND CreateDialogFromTemplate(CWnd* pDialog, const res::DialogTemplate& tmpl, CWnd* pParent);

// Shows a dialog's window active with the focus on its first tab stop (unless one of its
// controls has the focus already). Qt gives focus only to shown windows, so the focus that
// WM_INITDIALOG asked for is applied again once the dialog is visible.
void ActivateDialog(CWnd* pDialog);

// The keyboard handling of dialogs (Tab, arrows, Return, Escape, mnemonics) for a message
// aimed at hDlg or one of its controls. TRUE when the message was used.
BOOL IsDialogMessage(HWND hDlg, MSG* pMsg);

// The next or previous control with WS_TABSTOP (wrapping), or the next in the group.
HWND GetNextDlgTabItem(HWND hDlg, HWND hCtl, BOOL bPrevious);
HWND GetNextDlgGroupItem(HWND hDlg, HWND hCtl, BOOL bPrevious);

// How template entries of hosted controls are created (by default the window layer's control
// site: CWnd::CreateControl with the entry's CLSID, text, style, rectangle and id).
using ActiveXCreator =
    std::function<BOOL(const GUID& clsid, LPCTSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id)>;
void SetActiveXCreator(ActiveXCreator creator);

// A hook that runs inside a modal dialog's loop, right after OnInitDialog, for the
// dialog's template id (tests drive dialogs through it: set controls, then end the dialog).
// Returns the previous hook.
using ModalHook = std::function<void(UINT nIDTemplate, CWnd* pDialog)>;
ModalHook SetModalHook(ModalHook hook);
void RunModalHook(UINT nIDTemplate, CWnd* pDialog);

} // namespace platform

class CDialog : public CWnd {
    DECLARE_DYNAMIC(CDialog)
public:
    CDialog();
    explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    ~CDialog() override;

    // Modeless (or child, with a WS_CHILD template).
    virtual BOOL Create(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
    BOOL CreateIndirect(const platform::res::DialogTemplate& tmpl, CWnd* pParentWnd = nullptr);
    // Runs the dialog in its own loop; returns the EndDialog value, or -1 when it could not
    // be created.
    virtual INT_PTR DoModal();
    void EndDialog(int nResult);

    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();
    virtual void OnSetFont(CFont* pFont);

    BOOL UpdateData(BOOL bSaveAndValidate = TRUE);
    virtual void DoDataExchange(CDataExchange* pDX);

    void NextDlgCtrl() const;
    void PrevDlgCtrl() const;
    void GotoDlgCtrl(CWnd* pWndCtrl);
    void SetDefID(UINT nID);
    DWORD GetDefID() const;
    void MapDialogRect(LPRECT lpRect) const;
    int GetCheckedRadioButton(int nIDFirstButton, int nIDLastButton);
    BOOL IsModal() const { return m_bModal; }

    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    UINT m_nIDHelp = 0;
    UINT m_nIDTemplate = 0;
    CWnd* m_pParentWnd = nullptr;

protected:
    afx_msg void OnHelp();
    afx_msg LRESULT OnCommandHelp(WPARAM wParam, LPARAM lParam);
    afx_msg void OnOKCommand() { OnOK(); }
    afx_msg void OnCancelCommand() { OnCancel(); }
    void PostNcDestroy() override;
    DECLARE_MESSAGE_MAP()

private:
    friend HWND platform::CreateDialogFromTemplate(CWnd*, const platform::res::DialogTemplate&, CWnd*);
    BOOL m_bModal = FALSE;
    int m_nModalResult = -1;
    bool m_bEnded = false;
    QEventLoop* m_pLoop = nullptr;
    UINT m_nDefID = IDOK;
};
