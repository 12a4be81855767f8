// The dialog manager: dialog units, creation from templates and keyboard navigation.
#include <platform/dlg/Dialog.h>
#include <platform/disp/ControlRegistry.h>
#include <platform/gdi/GdiObjects.h>
#include <platform/wnd/Bridge.h>
#include <platform/wnd/ControlSite.h>
#include <platform/wnd/WinApp.h>

#include <QFont>
#include <QFontMetrics>

#include <cmath>
#include <vector>

namespace platform {

namespace {

ModalHook& TheModalHook()
{
    static ModalHook hook;
    return hook;
}

bool IsUsable(HWND h)
{
    return ::IsWindowVisible(h) && ::IsWindowEnabled(h);
}

DWORD StyleOf(HWND h)
{
    return static_cast<DWORD>(::GetWindowLong(h, GWL_STYLE));
}

bool IsControlParent(HWND h)
{
    return (static_cast<DWORD>(::GetWindowLong(h, GWL_EXSTYLE)) & WS_EX_CONTROLPARENT) != 0;
}

// GetClassName cuts a longer class name to fit the 16-character buffer, so such a name can never
// compare equal to "#32770".
bool IsDialogWindow(HWND h)
{
    TCHAR cls[16] = {0};
    ::GetClassName(h, cls, 16);
    return CString(cls) == CString(WC_DIALOG);
}

// The dialog whose keyboard interface serves a message for hDlg: a child dialog with the
// control-parent style (a panel, a page) is part of the dialog that holds it, so Tab crosses
// it and Return and Escape press the holder's default and Cancel buttons; the walk goes up
// while the parent is a dialog and stops at the first dialog that is no such child.
HWND KeyboardDialogOf(HWND hDlg)
{
    HWND h = hDlg;
    while ((StyleOf(h) & WS_CHILD) && IsControlParent(h)) {
        HWND parent = ::GetParent(h);
        if (!parent || !IsDialogWindow(parent))
            break;
        h = parent;
    }
    return h;
}

// The controls of a dialog in tab order; child dialogs and containers marked
// WS_EX_CONTROLPARENT contribute their own controls in their place.
void CollectControls(HWND parent, std::vector<HWND>& out)
{
    CWnd* p = CWnd::FromHandle(parent);
    if (!p)
        return;
    for (CWnd* c = p->GetWindow(GW_CHILD); c; c = c->GetWindow(GW_HWNDNEXT)) {
        HWND h = c->GetSafeHwnd();
        if (!h)
            continue;
        // A control parent is never listed itself, only what it holds, and a hidden one drops its
        // whole subtree. Hidden or disabled plain controls stay in the list, so callers that need
        // reachable ones filter with IsUsable.
        if (IsControlParent(h)) {
            if (::IsWindowVisible(h))
                CollectControls(h, out);
        } else {
            out.push_back(h);
        }
    }
}

// The dialog code is checked before the style because the low style bits mean different things in
// other classes: BS_PUSHBUTTON is 0, so an edit or list with those bits clear would pass on style
// alone.
bool IsPushButton(HWND h)
{
    CWnd* w = CWnd::FromHandle(h);
    if (!w)
        return false;
    const UINT code = static_cast<UINT>(w->SendMessage(WM_GETDLGCODE));
    if (!(code & DLGC_BUTTON))
        return false;
    const DWORD type = StyleOf(h) & BS_TYPEMASK;
    return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON;
}

// Finds controls inside nested control parents too. The first match in tab order wins when ids
// repeat, and an id inside a hidden container counts as absent.
HWND FindDescendant(HWND hDlg, int id)
{
    std::vector<HWND> all;
    CollectControls(hDlg, all);
    for (HWND h : all)
        if (::GetDlgCtrlID(h) == id)
            return h;
    return nullptr;
}

void FocusControl(HWND h)
{
    CWnd* w = CWnd::FromHandle(h);
    if (!w)
        return;
    const UINT code = static_cast<UINT>(w->SendMessage(WM_GETDLGCODE));
    w->SetFocus();
    // The range 0 to -1 selects the whole text, so typing after a Tab replaces the old content.
    if (code & DLGC_HASSETSEL)
        w->SendMessage(EM_SETSEL, 0, -1);
}

// Sends the WM_COMMAND that a click on the control would produce. The call is synchronous, so the
// dialog may already be gone when it returns. hCtl may be null when no control has the id.
void PressCommand(HWND hDlg, int id, HWND hCtl)
{
    ::SendMessage(hDlg, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(hCtl));
}

// The mnemonic character of a control text (after a single '&'), 0 when none.
TCHAR MnemonicOf(const CString& text)
{
    const int n = text.GetLength();
    // In "A && &Bc" the pair at index 2 is skipped as a literal ampersand and the one at 5 gives
    // 'B'. The bound i + 1 < n keeps a trailing '&' from being read past the end.
    for (int i = 0; i + 1 < n; ++i) {
        if (text[i] == u'&') {
            if (text[i + 1] == u'&') {
                ++i;
                continue;
            }
            return static_cast<TCHAR>(QChar(text[i + 1]).toUpper().unicode());
        }
    }
    return 0;
}

} // namespace

namespace {
ActiveXCreator& TheActiveXCreator()
{
    static ActiveXCreator creator = &CreateHostedControl;
    return creator;
}

BOOL CreateTemplateControl(const GUID& clsid, const res::DlgItem& item, DWORD style, const RECT& rect, CWnd* parent)
{
    // An empty creator or an unregistered class id gives FALSE, which leaves the control's place
    // in the dialog empty.
    if (!TheActiveXCreator() || !ControlRegistry::IsRegistered(clsid))
        return FALSE;
    return TheActiveXCreator()(clsid, item.text ? item.text : u"", style, rect, parent, item.id);
}
} // namespace

void SetActiveXCreator(ActiveXCreator creator)
{
    TheActiveXCreator() = std::move(creator);
}

// The old hook is handed back so that the caller can restore it later. Setting an empty hook
// switches the mechanism off, as RunModalHook then does nothing.
ModalHook SetModalHook(ModalHook hook)
{
    ModalHook prev = std::move(TheModalHook());
    TheModalHook() = std::move(hook);
    return prev;
}

void RunModalHook(UINT id, CWnd* dlg)
{
    if (TheModalHook())
        TheModalHook()(id, dlg);
}

// Collects the usable tab stops and steps from hCtl's place among them. The result is hCtl itself
// when it is the only stop, and null when the dialog has none.
HWND GetNextDlgTabItem(HWND hDlg, HWND hCtl, BOOL bPrevious)
{
    std::vector<HWND> all;
    CollectControls(hDlg, all);
    std::vector<HWND> stops;
    for (HWND h : all)
        if (IsUsable(h) && (StyleOf(h) & WS_TABSTOP))
            stops.push_back(h);
    if (stops.empty())
        return nullptr;
    int at = -1;
    for (size_t i = 0; i < stops.size(); ++i)
        if (stops[i] == hCtl)
            at = static_cast<int>(i);
    const int n = static_cast<int>(stops.size());
    if (at < 0) {
        // from a control that is no tab stop: the next stop after it in the table order
        int pos = -1;
        for (size_t i = 0; i < all.size(); ++i)
            if (all[i] == hCtl)
                pos = static_cast<int>(i);
        // A null or foreign hCtl enters at the end that matches the direction; PassFocusOn and
        // ActivateDialog pass null to get the first stop.
        if (pos < 0)
            return bPrevious ? stops.back() : stops.front();
        // The remainder of a negative number is negative in C++, hence the added size: with 5
        // controls, pos 1 and k 3 going back, -2 % 5 is -2, plus 5 gives index 3. Counting k up to
        // the size visits each position, so a stop is met.
        for (int k = 1; k <= static_cast<int>(all.size()); ++k) {
            const int i =
                ((bPrevious ? pos - k : pos + k) % static_cast<int>(all.size()) + static_cast<int>(all.size())) %
                static_cast<int>(all.size());
            for (HWND s : stops)
                if (s == all[size_t(i)])
                    return s;
        }
        return stops.front();
    }
    // Going back from the first of three stops gives (-1 % 3 + 3) % 3 = 2, the last one.
    return stops[size_t(((bPrevious ? at - 1 : at + 1) % n + n) % n)];
}

HWND GetNextDlgGroupItem(HWND hDlg, HWND hCtl, BOOL bPrevious)
{
    std::vector<HWND> all;
    CollectControls(hDlg, all);
    int at = -1;
    for (size_t i = 0; i < all.size(); ++i)
        if (all[i] == hCtl)
            at = static_cast<int>(i);
    if (at < 0)
        return nullptr;
    // the group: from the nearest WS_GROUP at or before the control to the next WS_GROUP
    int first = at;
    // Without any WS_GROUP before the control the group starts at the first control of the dialog.
    while (first > 0 && !(StyleOf(all[size_t(first)]) & WS_GROUP))
        --first;
    int last = at;
    while (last + 1 < static_cast<int>(all.size()) && !(StyleOf(all[size_t(last + 1)]) & WS_GROUP))
        ++last;
    const int n = last - first + 1;
    // For a group of three with hCtl last (offset 2), forward k = 1 gives (2 + 1) % 3 = 0, the
    // group's first control. WS_TABSTOP plays no part here. k stops short of n, so hCtl is the
    // answer only when no other member is usable.
    for (int k = 1; k < n; ++k) {
        const int off = ((at - first + (bPrevious ? -k : k)) % n + n) % n;
        HWND h = all[size_t(first + off)];
        if (IsUsable(h))
            return h;
    }
    return hCtl;
}

// Handles key messages only; the rest return FALSE for normal dispatch. Commands are sent
// synchronously, so after TRUE the dialog and the message's window may no longer exist and the
// caller must not touch them.
BOOL IsDialogMessage(HWND hDlg, MSG* pMsg)
{
    if (!pMsg || !::IsWindow(hDlg))
        return FALSE;
    const UINT msg = pMsg->message;
    if (msg != WM_KEYDOWN && msg != WM_SYSKEYDOWN && msg != WM_SYSCHAR)
        return FALSE;
    if (pMsg->hwnd != hDlg && !::IsChild(hDlg, pMsg->hwnd))
        return FALSE;
    // From here on hDlg may be an outer dialog: tab order, default button and Cancel are all
    // looked up there, and the commands go to it.
    hDlg = KeyboardDialogOf(hDlg);
    HWND focus = pMsg->hwnd;
    const UINT code =
        static_cast<UINT>(::SendMessage(focus, WM_GETDLGCODE, pMsg->wParam, reinterpret_cast<LPARAM>(pMsg)));
    // This test precedes the mnemonics as well, so a control that claims the message also keeps
    // Return, Escape and Alt+letter from the dialog.
    if (code & (DLGC_WANTALLKEYS | DLGC_WANTMESSAGE))
        return FALSE;

    if (msg == WM_KEYDOWN) {
        switch (pMsg->wParam) {
        case VK_TAB: {
            if (code & DLGC_WANTTAB)
                return FALSE;
            const BOOL back = ::GetKeyState(VK_SHIFT) < 0;
            // When the dialog window itself has the focus, null starts the search at the first
            // stop, or at the last with Shift. Tab counts as used even when there is no stop to go
            // to.
            if (HWND next = GetNextDlgTabItem(hDlg, focus == hDlg ? nullptr : focus, back))
                FocusControl(next);
            return TRUE;
        }
        case VK_LEFT:
        case VK_RIGHT:
        case VK_UP:
        case VK_DOWN: {
            if (code & DLGC_WANTARROWS)
                return FALSE;
            if (focus == hDlg)
                return TRUE;
            const BOOL back = pMsg->wParam == VK_LEFT || pMsg->wParam == VK_UP;
            HWND next = GetNextDlgGroupItem(hDlg, focus, back);
            if (next && next != focus) {
                FocusControl(next);
                // Moving to an automatic radio button also checks it, through the click. The
                // dialog code is tested too because the same low style bits can occur in controls
                // that are no buttons.
                if ((StyleOf(next) & BS_TYPEMASK) == BS_AUTORADIOBUTTON &&
                    (static_cast<UINT>(::SendMessage(next, WM_GETDLGCODE, 0, 0)) & DLGC_RADIOBUTTON))
                    ::SendMessage(next, BM_CLICK, 0, 0);
            }
            return TRUE;
        }
        case VK_RETURN: {
            // a focused push button is pressed; otherwise the default button
            if (focus != hDlg && IsPushButton(focus)) {
                if (::IsWindowEnabled(focus))
                    PressCommand(hDlg, ::GetDlgCtrlID(focus), focus);
                return TRUE;
            }
            const LRESULT def = ::SendMessage(hDlg, DM_GETDEFID, 0, 0);
            // DM_GETDEFID packs the DC_HASDEFID mark in the high word and the id in the low word:
            // 0x534B0001 means button 1. Without the mark the answer holds no id and IDOK is used.
            const int id = HIWORD(def) == DC_HASDEFID ? LOWORD(def) : IDOK;
            HWND button = FindDescendant(hDlg, id);
            if (button && !::IsWindowEnabled(button)) {
                ::MessageBeep(0);
                return TRUE;
            }
            // A dialog without a button of this id still gets the command, with a null control
            // handle.
            PressCommand(hDlg, id, button);
            return TRUE;
        }
        case VK_F1:
            // help for the dialog (its help id); a window that does not answer gets ID_HELP
            if (::SendMessage(hDlg, WM_COMMANDHELP, 0, 0) == 0)
                ::SendMessage(hDlg, WM_COMMAND, MAKEWPARAM(ID_HELP, BN_CLICKED), 0);
            return TRUE;
        case VK_ESCAPE: {
            HWND cancel = FindDescendant(hDlg, IDCANCEL);
            // A disabled Cancel button blocks Escape, silently, where a disabled default button
            // beeps. Without a Cancel button the command is sent all the same.
            if (cancel && !::IsWindowEnabled(cancel))
                return TRUE;
            PressCommand(hDlg, IDCANCEL, cancel);
            return TRUE;
        }
        default: return FALSE;
        }
    }

    // Alt+letter: the control with that mnemonic; a static label moves to the control after it.
    const TCHAR want = msg == WM_SYSCHAR
                           ? static_cast<TCHAR>(QChar(static_cast<char16_t>(pMsg->wParam)).toUpper().unicode())
                           : static_cast<TCHAR>(pMsg->wParam);
    // WM_SYSKEYDOWN carries a virtual key code, which equals the character only for A to Z and 0
    // to 9. VK_LEFT, for one, is 0x25, the code of '%', and would match a label with that
    // mnemonic. Other mnemonics are found through WM_SYSCHAR, which carries the character.
    if (msg == WM_SYSKEYDOWN && !((want >= u'A' && want <= u'Z') || (want >= u'0' && want <= u'9')))
        return FALSE;
    std::vector<HWND> all;
    CollectControls(hDlg, all);
    for (size_t i = 0; i < all.size(); ++i) {
        HWND h = all[i];
        if (!IsUsable(h))
            continue;
        CWnd* w = CWnd::FromHandle(h);
        CString text;
        w->GetWindowText(text);
        // The first usable control with the letter wins; a second control with the same mnemonic
        // is not reached by pressing it again.
        if (MnemonicOf(text) != want)
            continue;
        const UINT c = static_cast<UINT>(w->SendMessage(WM_GETDLGCODE));
        if (c & DLGC_STATIC) {
            // A label takes no focus, so the search goes on in tab order past controls that are
            // hidden, disabled or no tab stop. The key counts as used even when none follows.
            for (size_t j = i + 1; j < all.size(); ++j) {
                if (IsUsable(all[j]) && (StyleOf(all[j]) & WS_TABSTOP)) {
                    FocusControl(all[j]);
                    break;
                }
            }
        } else if (c & DLGC_BUTTON) {
            // The focus moves first, so that the click handler finds it on the button. The click
            // may close the dialog, so w is not used after it.
            w->SetFocus();
            w->SendMessage(BM_CLICK);
        } else {
            FocusControl(h);
        }
        return TRUE;
    }
    return FALSE;
}

BOOL detail::PassFocusOn(HWND hDlg)
{
    HWND first = GetNextDlgTabItem(hDlg, nullptr, FALSE);
    if (!first)
        return FALSE;
    FocusControl(first);
    return TRUE;
}

void ActivateDialog(CWnd* pDialog)
{
    if (!pDialog || !pDialog->GetSafeHwnd())
        return;
    // activateWindow works on the top-level window around a widget, so for a child dialog it would
    // bring up its holder; only dialogs with a window of their own ask for it.
    if (!(pDialog->GetStyle() & WS_CHILD))
        if (QWidget* w = platform::detail::WidgetOf(pDialog->GetSafeHwnd())) {
            w->activateWindow();
        }
    // the first tab stop, unless a control of the dialog has the focus already
    CWnd* focus = CWnd::GetFocus();
    HWND hDlg = pDialog->GetSafeHwnd();
    if (focus && (focus->GetSafeHwnd() == hDlg || ::IsChild(hDlg, focus->GetSafeHwnd())))
        return;
    if (HWND first = GetNextDlgTabItem(hDlg, nullptr, FALSE))
        FocusControl(first);
}

HWND CreateDialogFromTemplate(CWnd* pDialog, const res::DialogTemplate& t, CWnd* pParent)
{
    // CreateEx finds classes by name, so those of the dialog and its controls must be registered
    // before the first window is made.
    detail::RegisterDialogClass();
    RegisterControlClasses();
    res::RegisterDialogStrings();
    if (!pDialog)
        return nullptr;

    DWORD style = t.style;
    const bool child = (style & WS_CHILD) != 0;
    if (!child)
        style &= ~WS_VISIBLE; // shown after WM_INITDIALOG
    RECT rc{t.x, t.y, t.x + t.cx, t.y + t.cy};
    MapDialogUnits(&rc);
    CWnd* parent = pParent;
    if (!child && !parent)
        parent = AfxGetMainWnd();
    DWORD exStyle = t.exStyle;
    // This is the style that KeyboardDialogOf and CollectControls test, so a DS_CONTROL dialog
    // joins the tab order of its holder.
    if (style & DS_CONTROL)
        exStyle |= WS_EX_CONTROLPARENT;
    if (!pDialog->CreateEx(exStyle, WC_DIALOG, t.caption, style, rc, parent, 0))
        return nullptr;
    HWND hDlg = pDialog->GetSafeHwnd();
    {
        // the template size is the client size (whatever border the window has)
        RECT client;
        pDialog->GetClientRect(&client);
        // Adds what the border took: for a wanted width of 200 and a client width of 194, the
        // window becomes 200 + 6 = 206 wide.
        const int w = (rc.right - rc.left) + ((rc.right - rc.left) - (client.right - client.left));
        const int hgt = (rc.bottom - rc.top) + ((rc.bottom - rc.top) - (client.bottom - client.top));
        if (w != rc.right - rc.left || hgt != rc.bottom - rc.top)
            pDialog->MoveWindow(rc.left, rc.top, w, hgt, FALSE);
        if (!child)
            pDialog->CenterWindow(parent); // over its owner
    }

    // every template uses the dialog font; the dialog and its controls answer it to WM_GETFONT
    HFONT hFont = nullptr;
    if (CFont* own = pDialog->GetFont())
        hFont = static_cast<HFONT>(own->GetSafeHandle());
    // The stock font is also sent to the dialog, so that it and its controls answer with the same
    // handle.
    if (!hFont) {
        hFont = static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
        pDialog->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(hFont), FALSE);
    }
    for (const res::DlgItem& item : t.items) {
        RECT r{item.x, item.y, item.x + item.cx, item.y + item.cy};
        MapDialogUnits(&r);
        // Controls are visible unless the table marks them NOT_VISIBLE. The mark is taken out of
        // the style before any window is created with it.
        DWORD cs = (item.style | WS_CHILD | WS_VISIBLE) & ~res::NOT_VISIBLE;
        if (item.style & res::NOT_VISIBLE)
            cs &= ~WS_VISIBLE;
        // Hosted controls end here on success too, so they get neither WM_SETFONT nor an object
        // name.
        if (item.ctl.kind == res::Ctl::kActiveX) {
            if (!item.ctl.clsid || !CreateTemplateControl(*item.ctl.clsid, item, cs, r, pDialog))
                continue; // an unknown control leaves its place empty
            continue;
        }
        LPCTSTR cls = item.ctl.ClassName();
        if (!cls)
            continue;
        CWnd tmp;
        if (!tmp.CreateEx(item.exStyle, cls, item.text ? item.text : u"", cs, r, pDialog, item.id))
            continue;
        // Detach separates the window from the local wrapper, so the control lives on when tmp
        // goes out of scope at the end of the iteration.
        HWND h = tmp.Detach();
        if (hFont)
            ::SendMessage(h, WM_SETFONT, reinterpret_cast<WPARAM>(hFont), FALSE);
        // the control's id is its name, so that what drives the dialog finds it by id
        if (item.id != IDC_STATIC)
            if (QWidget* w = platform::detail::WidgetOf(h); w && w->objectName().isEmpty())
                w->setObjectName(QString::number(item.id));
    }

    // the default button of the template
    if (auto* dlg = dynamic_cast<CDialog*>(pDialog)) {
        // Set before WM_INITDIALOG, so that the handler already sees the template's default and
        // can choose another. If several buttons carry the style, the last one in the table
        // counts.
        for (const res::DlgItem& item : t.items)
            if (item.ctl.kind == res::Ctl::kButton && (item.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
                dlg->m_nDefID = item.id;
    }

    BOOL focusFirst = TRUE;
    try {
        // Sent once all controls exist with their fonts, so the handler can reach any of them. An
        // exception from it destroys the half-made dialog and gives null; a CUserException does so
        // without a report, others are shown first.
        focusFirst = static_cast<BOOL>(pDialog->SendMessage(WM_INITDIALOG, 0, 0));
    } catch (CUserException* e) {
        e->Delete();
        pDialog->DestroyWindow();
        return nullptr;
    } catch (CException* e) {
        e->ReportError();
        e->Delete();
        pDialog->DestroyWindow();
        return nullptr;
    }
    // The handler may have destroyed the window, so the handle saved after CreateEx is tested
    // before any further use.
    if (!::IsWindow(hDlg))
        return nullptr;
    // A handler that returns FALSE has placed the focus itself, and it stays there.
    if (focusFirst) {
        if (HWND first = GetNextDlgTabItem(hDlg, nullptr, FALSE))
            FocusControl(first);
    }
    return hDlg;
}

} // namespace platform
