// Message dispatch: command targets and maps, WindowProc, DefWindowProc, reflection,
// command routing, command UI and the exception boundary.

#include <platform/wnd/detail/WndImpl.h>
#include <platform/wnd/WinApp.h>
#include <platform/wnd/WndDC.h>
#include <platform/wnd/WndStrings.h>

#include <platform/gdi/GdiObjects.h>
#include <platform/gdi/ResourceImages.h>
#include <platform/gdi/SysColors.h>

#include <QApplication>
#include <QIcon>
#include <QPixmap>
#include <QKeyEvent>
#include <QMouseEvent>

#include <map>
#include <new>
#include <stdexcept>

using namespace platform::detail;

// ---- CCmdTarget ---------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

CCmdTarget::CCmdTarget() = default;
CCmdTarget::~CCmdTarget() = default;

// The root of the map chain: no base and no entries but the end mark. Walks over the chain stop
// here.
const platform::MsgMap* CCmdTarget::GetThisMessageMap()
{
    static const platform::MsgEntry entries[] = {platform::MsgEntry::End()};
    static const platform::MsgMap map = {nullptr, &entries[0]};
    return &map;
}

const platform::MsgMap* CCmdTarget::GetMessageMap() const
{
    return GetThisMessageMap();
}

const platform::MsgEntry* CCmdTarget::FindMessageEntry(const platform::MsgMap* map, UINT message)
{
    // Remembers the answer for a pair of map and message, misses included as null. It stores
    // pointers to entries, so the maps must live as long as the program. The cache is deliberately
    // left allocated and so stays usable during static destruction.
    static auto& cache = *new std::map<std::pair<const platform::MsgMap*, UINT>, const platform::MsgEntry*>;
    auto key = std::make_pair(map, message);
    if (auto it = cache.find(key); it != cache.end())
        return it->second;
    const platform::MsgEntry* found = nullptr;
    // Goes from the most derived map to the base, so a derived class's entry hides a base entry
    // for the same message.
    for (const platform::MsgMap* m = map; m && !found; m = m->pfnGetBaseMap ? m->pfnGetBaseMap() : nullptr) {
        for (const platform::MsgEntry* e = m->lpEntries; e->kind != platform::MsgKind::End; ++e) {
            if (e->kind == platform::MsgKind::Message && e->nMessage == message) {
                found = e;
                break;
            }
        }
    }
    cache.emplace(key, found);
    return found;
}

namespace {

// Decides by id range and by the kind packed into nCode. The range includes both ends: an entry
// for 100 to 109 takes 105 but not 110.
bool MatchesCommand(const platform::MsgEntry& e, UINT nID, int nCode)
{
    if (nID < e.nID || nID > e.nLastID)
        return false;
    if (nCode == CN_UPDATE_COMMAND_UI)
        return e.kind == platform::MsgKind::UpdateUI;
    // OnNotify packs WM_NOTIFY into the high word and the notification code into the low one.
    // Codes are thus compared by their low 16 bits only, as the upper half does not survive the
    // packing.
    if (HIWORD(UINT(nCode)) == WM_NOTIFY)
        return e.kind == platform::MsgKind::Notify && LOWORD(e.nCode) == LOWORD(UINT(nCode));
    return e.kind == platform::MsgKind::Command && LOWORD(e.nCode) == LOWORD(UINT(nCode));
}

} // namespace

// Runs the first matching entry, searching derived maps before base ones. The search in this
// object ends there even if the handler returns FALSE, which tells the caller that it may route
// the command elsewhere.
BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    for (const platform::MsgMap* m = GetMessageMap(); m; m = m->pfnGetBaseMap ? m->pfnGetBaseMap() : nullptr) {
        for (const platform::MsgEntry* e = m->lpEntries; e->kind != platform::MsgKind::End; ++e) {
            if (!MatchesCommand(*e, nID, nCode))
                continue;
            // With pHandlerInfo the call is a query: it reports which entry would run and does not
            // run it. DoUpdate uses this to learn whether a command has a handler.
            if (pHandlerInfo) {
                pHandlerInfo->pTarget = this;
                pHandlerInfo->pEntry = e;
                return TRUE;
            }
            platform::MsgCall c;
            c.message = WM_COMMAND;
            c.nID = nID;
            if (nCode == CN_UPDATE_COMMAND_UI) {
                auto* ui = static_cast<CCmdUI*>(pExtra);
                c.pExtra = ui;
                // An update handler counts as final unless it sets m_bContinueRouting again; the
                // result below is the reverse of that flag.
                if (ui)
                    ui->m_bContinueRouting = FALSE;
                e->thunk(this, c);
                return ui ? !ui->m_bContinueRouting : TRUE;
            }
            if (HIWORD(UINT(nCode)) == WM_NOTIFY) {
                auto* n = static_cast<AFX_NOTIFY*>(pExtra);
                LRESULT dummy = 0;
                c.pExtra = n ? n->pNMHDR : nullptr;
                // A handler can write its result without a test, because a local variable stands
                // in when the caller gave no place for one.
                c.pResult = n && n->pResult ? n->pResult : &dummy;
            }
            return e->thunk(this, c);
        }
    }
    return FALSE;
}

// ---- CCmdUI -------------------------------------------------------------------------------------

void CCmdUI::Enable(BOOL bOn)
{
    if (m_pOther) {
        // A window that is losing the focus while being disabled hands it on first.
        if (!bOn && ::GetFocus() == m_pOther->m_hWnd)
            if (CWnd* parent = m_pOther->GetParent())
                parent->SetFocus();
        m_pOther->EnableWindow(bOn);
    }
    // Tells DoUpdate that a handler has decided the state. It is set even without a window
    // attached, and for enabling as well as disabling.
    m_bEnableChanged = TRUE;
}

void CCmdUI::SetCheck(int nCheck)
{
    if (m_pOther)
        m_pOther->SendMessage(BM_SETCHECK, WPARAM(nCheck), 0);
}

void CCmdUI::SetRadio(BOOL bOn)
{
    SetCheck(bOn ? 1 : 0);
}

void CCmdUI::SetText(LPCTSTR lpszText)
{
    if (m_pOther)
        m_pOther->SetWindowText(lpszText);
}

BOOL CCmdUI::DoUpdate(CCmdTarget* pTarget, BOOL bDisableIfNoHndler)
{
    if (m_nID == 0 || LOWORD(m_nID) == 0xFFFF)
        return TRUE; // separators and placeholders
    // Reset for each update, so that a decision made for an earlier item does not count for this
    // one.
    m_bEnableChanged = FALSE;
    BOOL handled = pTarget->OnCmdMsg(m_nID, CN_UPDATE_COMMAND_UI, this, nullptr);
    // A handler that ran but did not call Enable, for instance one that only sets a check mark,
    // still leaves the state open. The item is then enabled exactly if its command has a handler.
    if (bDisableIfNoHndler && !m_bEnableChanged) {
        AFX_CMDHANDLERINFO info;
        BOOL hasHandler = pTarget->OnCmdMsg(m_nID, CN_COMMAND, this, &info);
        Enable(hasHandler);
    }
    return handled;
}

// ---- the message context and the boundary -------------------------------------------------

namespace {
// The messages now being handled, outermost first. The entries point into ContextScope objects on
// the call stack, and the vector itself is never freed.
std::vector<MsgContext*>& Contexts()
{
    static auto* v = new std::vector<MsgContext*>;
    return *v;
}
// The window that is handling a notification reflected to it. While it is set, OnCommand and
// OnNotify on that window refuse control notifications.
CWnd* g_lockout = nullptr;

// Makes a message current for the length of a scope. The stack holds the address of ctx, so the
// object must not be copied or moved, and scopes have to end in reverse order.
struct ContextScope {
    MsgContext ctx;
    explicit ContextScope(const MSG& m, QEvent* origin, bool forwarded)
    {
        ctx.msg = m;
        ctx.origin = origin;
        ctx.forwarded = forwarded;
        Contexts().push_back(&ctx);
    }
    ~ContextScope()
    {
        Contexts().pop_back();
        // no painter stays open past the message that drew with it
        EndMessagePainters();
    }
};

void ReportText(const CString& text)
{
    platform::MessageBoxRequest r;
    r.owner = ::GetActiveWindow();
    r.text = text;
    r.type = MB_OK | MB_ICONEXCLAMATION;
    platform::ShowMessageBox(r);
}
} // namespace

// The innermost message, or null when none is being delivered.
MsgContext* platform::detail::CurrentContext()
{
    return Contexts().empty() ? nullptr : Contexts().back();
}

CWnd* AfxGetNotifyLockout()
{
    return g_lockout;
}

LRESULT platform::detail::HandleBoundaryException(const MSG& msg)
{
    // The texts loaded below come from these resources, so they are registered before the
    // exception is looked at.
    platform::RegisterResources_wnd();
    try {
        // Throws the exception in flight again to sort it by type. This has to be called from
        // inside a catch block; without a current exception the rethrow ends the program. The
        // special types come before their bases: CUserException before CException, and bad_alloc
        // before std::exception.
        throw;
    } catch (CUserException* e) {
        // already reported to the user
        e->Delete();
    } catch (CException* e) {
        // the family's one form: shown with its own message by the application, then deleted
        if (CWinApp* app = AfxGetApp())
            app->ProcessWndProcException(e, &msg);
        else
            e->ReportError();
        e->Delete();
    } catch (const std::bad_alloc&) {
        CString text;
        text.LoadString(IDS_PLATFORM_WND_MEMORY);
        ReportText(text);
    } catch (const std::exception& ex) {
        CString text;
        text.FormatMessage(IDS_PLATFORM_WND_EXCEPTION, CString::FromQString(QString::fromUtf8(ex.what())));
        ReportText(text);
    } catch (...) {
        CString text;
        text.LoadString(IDS_PLATFORM_WND_UNEXPECTED);
        ReportText(text);
    }
    // For these two messages -1 reports failure, which is how WM_CREATE refuses a window; the rest
    // get 0.
    return (msg.message == WM_CREATE || msg.message == WM_INITDIALOG) ? -1 : 0;
}

void platform::detail::BoundaryCatch()
{
    MSG m{};
    // Takes the message from the context for the report; outside a message a zeroed one is used.
    // Like the function it calls, it belongs inside a catch block.
    if (MsgContext* c = CurrentContext())
        m = c->msg;
    HandleBoundaryException(m);
}

// For callbacks from Qt, such as the menu signals, where no message is at hand and an exception
// must not pass on into Qt. The exception is reported and the caller carries on.
void platform::CallGuarded(const std::function<void()>& fn)
{
    try {
        fn();
    } catch (...) {
        MSG m{};
        platform::detail::HandleBoundaryException(m);
    }
}

LRESULT platform::detail::Deliver(HWND h, UINT message, WPARAM wParam, LPARAM lParam, QEvent* origin, bool forwarded)
{
    WndEntry* e = Entry(h);
    if (!e)
        return 0;
    // The attached object handles the message if there is one; otherwise an object is obtained for
    // the handle.
    CWnd* target = e->permanent ? e->permanent : CWnd::FromHandle(h);
    MSG m{h, message, wParam, lParam, GetMessageTime(), {0, 0}};
    // Stands outside the try block, so the message is still the current one while an exception
    // from it is being reported.
    ContextScope scope(m, origin, forwarded);
    try {
        // The window may be destroyed in here. Afterwards only the copy in m is used, not the
        // entry or the target.
        return target->WindowProc(message, wParam, lParam);
    } catch (...) {
        return HandleBoundaryException(m);
    }
}

LRESULT SendMessage(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // An unknown or destroyed window answers 0.
    if (!Entry(hWnd))
        return 0;
    // A paint message with a DC renders the window into that DC (capturing a window tree).
    if (message == WM_PAINT && wParam != 0) {
        RenderWindowInto(hWnd, reinterpret_cast<HDC>(wParam));
        return 0;
    }
    return Deliver(hWnd, message, wParam, lParam);
}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) const
{
    return ::SendMessage(m_hWnd, message, wParam, lParam);
}
BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) const
{
    return ::PostMessage(m_hWnd, message, wParam, lParam);
}

const MSG* CWnd::GetCurrentMessage()
{
    MsgContext* c = CurrentContext();
    // Callers such as ReflectLastMsg read the result without a null test, so a zeroed message is
    // returned when nothing is being handled.
    static MSG none{};
    return c ? &c->msg : &none;
}

LRESULT CWnd::Default()
{
    MsgContext* c = CurrentContext();
    if (!c)
        return 0;
    // Repeats the message as it was delivered. A handler that changed its own arguments does not
    // affect this; it has to call DefWindowProc with the new values instead.
    return DefWindowProc(c->msg.message, c->msg.wParam, c->msg.lParam);
}

// ---- WindowProc -------------------------------------------------------------------------------

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result = 0;
    // The class's handlers come first; DefWindowProc sees just what they left unhandled.
    if (!OnWndMsg(message, wParam, lParam, &result))
        result = DefWindowProc(message, wParam, lParam);
    return result;
}

namespace {

// The control a notification message comes from.
HWND NotifyingChild(CWnd* self, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_DRAWITEM: {
        auto* d = reinterpret_cast<LPDRAWITEMSTRUCT>(lParam);
        // Menu items have no control window, so their owner-draw messages are not reflected.
        return d && d->CtlType != ODT_MENU ? d->hwndItem : nullptr;
    }
    case WM_MEASUREITEM: {
        auto* m = reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam);
        // This structure carries no window handle, so the control is found through its id.
        return m && m->CtlType != ODT_MENU ? ::GetDlgItem(self->m_hWnd, int(m->CtlID)) : nullptr;
    }
    case WM_DELETEITEM: {
        auto* d = reinterpret_cast<LPDELETEITEMSTRUCT>(lParam);
        return d ? (d->hwndItem ? d->hwndItem : ::GetDlgItem(self->m_hWnd, int(d->CtlID))) : nullptr;
    }
    case WM_COMPAREITEM: {
        auto* c = reinterpret_cast<LPCOMPAREITEMSTRUCT>(lParam);
        return c ? c->hwndItem : nullptr;
    }
    case WM_HSCROLL:
    // A scroll message from a window's own scroll bar has a null lParam, so nothing is reflected
    // and the window handles it itself.
    case WM_VSCROLL: return reinterpret_cast<HWND>(lParam);
    case WM_PARENTNOTIFY:
        if (LOWORD(wParam) == WM_CREATE || LOWORD(wParam) == WM_DESTROY)
            return reinterpret_cast<HWND>(lParam);
        return nullptr;
    default: return nullptr;
    }
}

} // namespace

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    LRESULT lResult = 0;
    if (message == WM_COMMAND) {
        // Commands and notifications have their own routes and return before the ordinary message
        // map is consulted.
        if (OnCommand(wParam, lParam)) {
            *pResult = 1;
            return TRUE;
        }
        return FALSE;
    }
    if (message == WM_NOTIFY) {
        auto* hdr = reinterpret_cast<NMHDR*>(lParam);
        if (hdr && OnNotify(wParam, lParam, &lResult)) {
            *pResult = lResult;
            return TRUE;
        }
        return FALSE;
    }
    if (HWND child = NotifyingChild(this, message, wParam, lParam)) {
        // The control gets the first chance, and its answer ends the matter. WM_PARENTNOTIFY is
        // the exception: the parent's own handler still runs after the child has seen it.
        if (ReflectLastMsg(child, &lResult) && message != WM_PARENTNOTIFY) {
            *pResult = lResult;
            return TRUE;
        }
    }
    if (const platform::MsgEntry* e = FindMessageEntry(GetMessageMap(), message)) {
        platform::MsgCall c;
        c.message = message;
        c.wParam = wParam;
        c.lParam = lParam;
        e->thunk(this, c);
        *pResult = c.result;
        return TRUE;
    }
    return FALSE;
}

BOOL CWnd::ReflectLastMsg(HWND hWndChild, LRESULT* pResult)
{
    // Only a control with an attached object can have handlers for its own notifications; the
    // others are left to the parent.
    CWnd* child = FromHandlePermanent(hWndChild);
    if (!child)
        return FALSE;
    // Takes the message from the context rather than from arguments, so this works only while that
    // message is being handled.
    const MSG* m = GetCurrentMessage();
    LRESULT dummy = 0;
    return child->OnChildNotify(m->message, m->wParam, m->lParam, pResult ? pResult : &dummy);
}

BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    return ReflectChildNotify(message, wParam, lParam, pResult);
}

BOOL CWnd::ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    // Marks this window as busy with its own notification. The destructor restores the previous
    // window, which keeps nested reflections right and also works when a handler throws.
    struct Lockout {
        CWnd* prev;
        explicit Lockout(CWnd* w) : prev(g_lockout) { g_lockout = w; }
        ~Lockout() { g_lockout = prev; }
    } lock(this);
    LRESULT dummy = 0;
    if (!pResult)
        pResult = &dummy;
    for (const platform::MsgMap* m = GetMessageMap(); m; m = m->pfnGetBaseMap ? m->pfnGetBaseMap() : nullptr) {
        for (const platform::MsgEntry* e = m->lpEntries; e->kind != platform::MsgKind::End; ++e) {
            platform::MsgCall c;
            c.message = message;
            c.wParam = wParam;
            c.lParam = lParam;
            c.nID = UINT(GetDlgCtrlID());
            // The notification code is in the high word of wParam. The handler's return value
            // decides: FALSE lets the parent handle the command too.
            if (message == WM_COMMAND && e->kind == platform::MsgKind::ReflectCommand &&
                LOWORD(e->nCode) == HIWORD(wParam)) {
                return e->thunk(this, c);
            }
            if (message == WM_NOTIFY && e->kind == platform::MsgKind::ReflectNotify) {
                auto* hdr = reinterpret_cast<NMHDR*>(lParam);
                // The full code is compared here, since it comes straight from the header and was
                // not packed into 16 bits.
                if (hdr && e->nCode == hdr->code) {
                    c.pExtra = hdr;
                    c.pResult = pResult;
                    return e->thunk(this, c);
                }
            }
            if (e->kind == platform::MsgKind::ReflectMessage && e->nMessage == message) {
                e->thunk(this, c);
                *pResult = c.result;
                // A reflected plain message counts as handled once an entry is found; its handler
                // has no way to pass it on.
                return TRUE;
            }
        }
    }
    return FALSE;
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    UINT nID = LOWORD(wParam);
    auto hCtl = reinterpret_cast<HWND>(lParam);
    int nCode = HIWORD(wParam);
    if (hCtl == nullptr) {
        // Menu item or accelerator: a disabled command does not run.
        platform::TestCmdUI state;
        state.m_nID = nID;
        state.DoUpdate(this, FALSE);
        if (!state.m_bEnabled)
            return TRUE;
        // A menu choice arrives with code 0 and an accelerator with code 1; both are routed as the
        // same command.
        nCode = CN_COMMAND;
    } else {
        if (g_lockout && g_lockout->m_hWnd == m_hWnd)
            return TRUE;
        // The control may handle its own notification first, and just an unanswered one is routed
        // through this window's map.
        if (CWnd* ctl = FromHandlePermanent(hCtl)) {
            LRESULT r = 0;
            if (ctl->OnChildNotify(WM_COMMAND, wParam, lParam, &r))
                return TRUE;
        }
        // The control's handler may have destroyed this window, in which case no member may be
        // used for routing.
        if (!::IsWindow(m_hWnd))
            return TRUE;
    }
    return OnCmdMsg(nID, nCode, nullptr, nullptr);
}

BOOL CWnd::OnNotify(WPARAM, LPARAM lParam, LRESULT* pResult)
{
    // Used without a null test; OnWndMsg checks the header before calling.
    auto* hdr = reinterpret_cast<NMHDR*>(lParam);
    if (g_lockout && g_lockout->m_hWnd == m_hWnd)
        return FALSE;
    if (CWnd* ctl = FromHandlePermanent(hdr->hwndFrom)) {
        if (ctl->OnChildNotify(WM_NOTIFY, 0, lParam, pResult))
            return TRUE;
    }
    AFX_NOTIFY n{pResult, hdr};
    UINT nID = UINT(hdr->idFrom);
    // Packs the code's low 16 bits under WM_NOTIFY, the form MatchesCommand takes apart. The
    // result pointer travels along in n, so the handler writes straight into the caller's result.
    if (OnCmdMsg(nID, MAKELONG(WORD(hdr->code), WM_NOTIFY), &n, nullptr))
        return TRUE;
    // Tooltip text requests in the wide form also reach handlers of the narrow form.
    if (hdr->code == TTN_NEEDTEXTW)
        return OnCmdMsg(nID, MAKELONG(WORD(TTN_NEEDTEXTA), WM_NOTIFY), &n, nullptr);
    return FALSE;
}

BOOL CWnd::PreTranslateMessage(MSG*)
{
    return FALSE;
}

// ---- DefWindowProc ----------------------------------------------------------------------------

namespace {

// Joins the key state of this layer with Qt's own, so a modifier known to either one counts.
Qt::KeyboardModifiers CurrentModifiers()
{
    Qt::KeyboardModifiers m;
    if (::GetKeyState(VK_SHIFT) < 0)
        m |= Qt::ShiftModifier;
    if (::GetKeyState(VK_CONTROL) < 0)
        m |= Qt::ControlModifier;
    if (::GetKeyState(VK_MENU) < 0)
        m |= Qt::AltModifier;
    return m | QApplication::keyboardModifiers();
}

// Hands the original Qt event to the widget's own handling. Returns false when the message did not
// come from an event or the event was passed on before.
bool Forward(WndEntry* e, MsgContext* c)
{
    if (!c || !c->origin || c->forwarded || !e->bridge)
        return false;
    // Set before the call, so that handling the same message again from inside it does not deliver
    // the event twice.
    c->forwarded = true;
    e->bridge->BaseEvent(c->origin);
    return true;
}

void SynthKey(WndEntry* e, QEvent::Type type, UINT vk, const QString& text)
{
    if (!e->bridge)
        return;
    int key = QtKeyFromVk(vk);
    // A character message brings text but no key code, so the key is taken from the upper-case
    // character: "a" becomes 0x41, which is Qt::Key_A.
    if (!text.isEmpty() && key == 0)
        key = text.at(0).toUpper().unicode();
    QKeyEvent ev(type, key, CurrentModifiers(), text);
    e->bridge->BaseEvent(&ev);
}

void SynthMouse(WndEntry* e, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!e->bridge || !e->widget)
        return;
    // lParam holds client coordinates, while the Qt event needs widget coordinates, hence the
    // shift by the client origin. The global point is derived from the shifted one.
    QPointF local = QPointF(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)) + QPointF(ClientOrigin(e));
    QPointF global = e->widget->mapToGlobal(local);
    QEvent::Type type = QEvent::MouseMove;
    Qt::MouseButton button = Qt::NoButton;
    switch (message) {
    case WM_LBUTTONDOWN:
        type = QEvent::MouseButtonPress;
        button = Qt::LeftButton;
        break;
    case WM_LBUTTONUP:
        type = QEvent::MouseButtonRelease;
        button = Qt::LeftButton;
        break;
    case WM_LBUTTONDBLCLK:
        type = QEvent::MouseButtonDblClick;
        button = Qt::LeftButton;
        break;
    case WM_RBUTTONDOWN:
        type = QEvent::MouseButtonPress;
        button = Qt::RightButton;
        break;
    case WM_RBUTTONUP:
        type = QEvent::MouseButtonRelease;
        button = Qt::RightButton;
        break;
    case WM_RBUTTONDBLCLK:
        type = QEvent::MouseButtonDblClick;
        button = Qt::RightButton;
        break;
    case WM_MBUTTONDOWN:
        type = QEvent::MouseButtonPress;
        button = Qt::MiddleButton;
        break;
    case WM_MBUTTONUP:
        type = QEvent::MouseButtonRelease;
        button = Qt::MiddleButton;
        break;
    case WM_MBUTTONDBLCLK:
        type = QEvent::MouseButtonDblClick;
        button = Qt::MiddleButton;
        break;
    default: break;
    }
    Qt::MouseButtons buttons;
    if (wParam & MK_LBUTTON)
        buttons |= Qt::LeftButton;
    if (wParam & MK_RBUTTON)
        buttons |= Qt::RightButton;
    if (wParam & MK_MBUTTON)
        buttons |= Qt::MiddleButton;
    // Qt reports the buttons as they are after the event: a pressed button is included, a released
    // one is not. A WM_LBUTTONUP with MK_LBUTTON and MK_RBUTTON both set thus gives just the right
    // button.
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick)
        buttons |= button;
    else if (type == QEvent::MouseButtonRelease)
        buttons &= ~Qt::MouseButtons(button);
    Qt::KeyboardModifiers mods;
    if (wParam & MK_SHIFT)
        mods |= Qt::ShiftModifier;
    if (wParam & MK_CONTROL)
        mods |= Qt::ControlModifier;
    QMouseEvent ev(type, local, global, button, buttons, mods);
    e->bridge->BaseEvent(&ev);
}

HBRUSH ClassBrush(const WndEntry* e)
{
    if (!e->cls || !e->cls->hbrBackground)
        return nullptr;
    auto v = reinterpret_cast<uintptr_t>(e->cls->hbrBackground);
    // A class may give a system colour index plus one instead of a brush. The value 6 means index
    // 5; a larger value is a real handle.
    if (v > 0 && v <= 31)
        return GetSysColorBrush(int(v - 1));
    return e->cls->hbrBackground;
}

} // namespace

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    WndEntry* e = Entry(m_hWnd);
    if (!e)
        return 0;
    HWND self = m_hWnd;
    // A class's own procedure comes before the general defaults and may answer the message
    // completely.
    if (e->cls && e->cls->classProc) {
        LRESULT r = 0;
        if (e->cls->classProc(self, message, wParam, lParam, &r))
            return r;
        // That procedure may have destroyed the window, so the entry is looked up again before it
        // is used.
        if (!(e = Entry(self)))
            return 0;
    }
    MsgContext* c = CurrentContext();
    // The Qt event belongs to one window and one message. If a handler calls this with another
    // message, the context is dropped so that the wrong event is not forwarded.
    if (c && (c->msg.hwnd != self || c->msg.message != message))
        c = nullptr;
    switch (message) {
    // TRUE lets the creation of the window go on.
    case WM_NCCREATE: return TRUE;
    case 0x002E: // WM_VKEYTOITEM
    case 0x002F: // WM_CHARTOITEM: an owner that does not answer leaves the list its own handling
        return -1;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        if (c && c->origin) {
            auto* k = static_cast<QKeyEvent*>(c->origin);
            // A key that produces a character reaches Qt with its WM_CHAR.
            if (!ProducesCharacter(k) || RedispatchingInput())
                Forward(e, c);
        } else {
            // A message sent by code has no Qt event behind it, so one is made. It carries no
            // text; the character comes with WM_CHAR.
            SynthKey(e, QEvent::KeyPress, UINT(wParam), QString());
        }
        return 0;
    case WM_KEYUP:
    case WM_SYSKEYUP:
        if (c && c->origin)
            Forward(e, c);
        else
            SynthKey(e, QEvent::KeyRelease, UINT(wParam), QString());
        return 0;
    case WM_CHAR:
    case WM_SYSCHAR:
        // The key press held back at WM_KEYDOWN is passed on here. A handler that swallows WM_CHAR
        // therefore keeps the character from the widget.
        if (c && c->origin && c->origin->type() == QEvent::KeyPress)
            Forward(e, c);
        else
            SynthKey(e, QEvent::KeyPress, 0, QString(QChar(char16_t(wParam))));
        return 0;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MBUTTONDBLCLK:
        if (c && c->origin)
            Forward(e, c);
        else
            SynthMouse(e, message, wParam, lParam);
        return 0;
    case WM_MOUSEWHEEL:
    case WM_CONTEXTMENU:
        // Without a Qt event these two do nothing; no event is made up for them.
        if (c && c->origin)
            Forward(e, c);
        return 0;
    case WM_SETTEXT: {
        auto* s = reinterpret_cast<LPCTSTR>(lParam);
        e->text = s ? CString(s) : CString();
        // The entry keeps the text for every window, but only one that is not a child shows it in
        // a title bar.
        if (e->widget && !(e->style & WS_CHILD))
            e->widget->setWindowTitle(e->text.ToQString());
        if (e->surface)
            InvalidateRegion(e, QRegion(QRect(QPoint(0, 0), ClientSize(e))), true);
        return TRUE;
    }
    case WM_GETTEXT: {
        auto* buf = reinterpret_cast<LPTSTR>(lParam);
        int n = int(wParam);
        if (!buf || n <= 0)
            return 0;
        // One place is kept for the terminator, and the result does not count it: with a buffer of
        // 4, a text of 10 characters gives 3.
        int len = std::min(e->text.GetLength(), n - 1);
        std::copy_n(static_cast<LPCTSTR>(e->text), len, buf);
        buf[len] = 0;
        return len;
    }
    case WM_GETTEXTLENGTH: return e->text.GetLength();
    case WM_SETFONT:
        e->hFont = reinterpret_cast<HFONT>(wParam);
        if (LOWORD(lParam) && e->surface)
            InvalidateRegion(e, QRegion(QRect(QPoint(0, 0), ClientSize(e))), true);
        return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(e->hFont);
    case WM_SETICON: {
        // A nonzero wParam selects the big icon. The old handle is returned and not freed here.
        HICON old = wParam ? e->iconBig : e->iconSmall;
        (wParam ? e->iconBig : e->iconSmall) = reinterpret_cast<HICON>(lParam);
        // the title bar shows the icon (top-level windows and MDI children)
        if (QWidget* w = e->widget; w && (w->isWindow() || w->inherits("QMdiSubWindow"))) {
            QIcon icon;
            for (HICON h : {e->iconSmall, e->iconBig})
                if (h)
                    for (int size : {16, 32})
                        if (QImage image = platform::IconImage(h, size); !image.isNull())
                            icon.addPixmap(QPixmap::fromImage(image));
            // Clearing both icons gives an empty QIcon, and the window then keeps the one it
            // shows.
            if (!icon.isNull())
                w->setWindowIcon(icon);
        }
        return reinterpret_cast<LRESULT>(old);
    }
    case WM_SETREDRAW: e->redraw = wParam != 0; return 0;
    case WM_CLOSE: ::DestroyWindow(self); return 0;
    case WM_SYSCOMMAND:
        // The low four bits of a system command are reserved for the system in Win32, so they are
        // masked off before the comparison: 0xF063 still counts as 0xF060.
        if ((wParam & 0xFFF0) == SC_CLOSE)
            ::SendMessage(self, WM_CLOSE, 0, 0);
        return 0;
    case WM_ERASEBKGND: {
        HBRUSH br = ClassBrush(e);
        // With no class brush the answer 0 says that the background was not erased.
        if (!br)
            return 0;
        RECT rc;
        ::GetClientRect(self, &rc);
        ::FillRect(reinterpret_cast<HDC>(wParam), &rc, br);
        return 1;
    }
    case WM_PAINT: {
        // Such a class leaves its drawing to the Qt widget, and update() schedules it instead of
        // drawing at once.
        if (!e->cls || !e->cls->painted) {
            // Painted by Qt: a repaint is what a paint message asks for.
            if (e->widget)
                e->widget->update();
            return 0;
        }
        PAINTSTRUCT ps;
        ::BeginPaint(self, &ps);
        ::EndPaint(self, &ps);
        return 0;
    }
    case WM_SETCURSOR: {
        // The parent is asked first and can keep the cursor for itself. Its handler may destroy
        // this window, hence the new lookup that follows.
        if (e->style & WS_CHILD)
            if (::SendMessage(e->parent, WM_SETCURSOR, wParam, lParam))
                return TRUE;
        if (!(e = Entry(self)))
            return 0;
        // The class cursor applies in the client area only. FALSE tells a child that asked its
        // parent to go on with its own cursor.
        if (LOWORD(lParam) == HTCLIENT && e->cls && e->cls->hCursor) {
            ::SetCursor(e->cls->hCursor);
            return TRUE;
        }
        return FALSE;
    }
    case WM_PRINTCLIENT:
    case WM_PRINT: RenderWindowInto(self, reinterpret_cast<HDC>(wParam)); return 0;
    case WM_QUERYDRAGICON: return reinterpret_cast<LRESULT>(e->cls ? e->cls->hIcon : nullptr);
    case WM_MOUSEACTIVATE:
        // a child asks its parent first: the view that holds a clicked control activates it
        if (e->style & WS_CHILD)
            if (LRESULT r = ::SendMessage(e->parent, WM_MOUSEACTIVATE, wParam, lParam))
                return r;
        // Activates the window and lets the mouse click through to it.
        return MA_ACTIVATE;
    case WM_GETDLGCODE: return 0;
    default: return 0;
    }
}

// ---- the framework handlers -------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
    ON_WM_NCDESTROY()
END_MESSAGE_MAP()

int CWnd::OnCreate(LPCREATESTRUCT)
{
    // These default handlers ignore their arguments, because Default() takes the values from the
    // current message. Calling one outside a message does nothing and returns 0.
    return int(Default());
}
BOOL CWnd::OnNcCreate(LPCREATESTRUCT)
{
    // TRUE here comes from DefWindowProc; an override that returns FALSE refuses the window.
    return BOOL(Default());
}
void CWnd::OnDestroy()
{
    Default();
}
void CWnd::OnMove(int, int)
{
    Default();
}
void CWnd::OnSize(UINT, int, int)
{
    Default();
}
void CWnd::OnActivate(UINT, CWnd*, BOOL)
{
    Default();
}
void CWnd::OnActivateApp(BOOL, DWORD)
{
    Default();
}
void CWnd::OnSetFocus(CWnd*)
{
    Default();
}
void CWnd::OnKillFocus(CWnd*)
{
    Default();
}
void CWnd::OnEnable(BOOL)
{
    Default();
}
void CWnd::OnPaint()
{
    Default();
}
// The default destroys the window. An override that does not call this keeps it open.
void CWnd::OnClose()
{
    Default();
}
BOOL CWnd::OnEraseBkgnd(CDC*)
{
    return BOOL(Default());
}
void CWnd::OnSysColorChange()
{
    Default();
}
void CWnd::OnShowWindow(BOOL, UINT)
{
    Default();
}
void CWnd::OnCancelMode()
{
    Default();
}
// TRUE means that the cursor has been set, and a child window asking this one then leaves it
// alone.
BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT)
{
    return BOOL(Default());
}
int CWnd::OnMouseActivate(CWnd*, UINT, UINT)
{
    return int(Default());
}
void CWnd::OnGetMinMaxInfo(MINMAXINFO*)
{
    Default();
}
HCURSOR CWnd::OnQueryDragIcon()
{
    return reinterpret_cast<HCURSOR>(Default());
}
void CWnd::OnWindowPosChanging(WINDOWPOS*)
{
    Default();
}
void CWnd::OnWindowPosChanged(WINDOWPOS*)
{
    Default();
}
UINT CWnd::OnGetDlgCode()
{
    return UINT(Default());
}
void CWnd::OnDrawItem(int, LPDRAWITEMSTRUCT)
{
    Default();
}
void CWnd::OnMeasureItem(int, LPMEASUREITEMSTRUCT)
{
    Default();
}
void CWnd::OnDeleteItem(int, LPDELETEITEMSTRUCT)
{
    Default();
}
int CWnd::OnCompareItem(int, LPCOMPAREITEMSTRUCT)
{
    return int(Default());
}
// Reaching the default is what passes the key on to the Qt widget. An override that does not call
// it keeps the key from the widget.
void CWnd::OnKeyDown(UINT, UINT, UINT)
{
    Default();
}
void CWnd::OnKeyUp(UINT, UINT, UINT)
{
    Default();
}
void CWnd::OnChar(UINT, UINT, UINT)
{
    Default();
}
void CWnd::OnSysKeyDown(UINT, UINT, UINT)
{
    Default();
}
void CWnd::OnSysKeyUp(UINT, UINT, UINT)
{
    Default();
}
void CWnd::OnSysChar(UINT, UINT, UINT)
{
    Default();
}
void CWnd::OnMouseMove(UINT, CPoint)
{
    Default();
}
// As with keys, the widget sees the click only if the default runs.
void CWnd::OnLButtonDown(UINT, CPoint)
{
    Default();
}
void CWnd::OnLButtonUp(UINT, CPoint)
{
    Default();
}
void CWnd::OnLButtonDblClk(UINT, CPoint)
{
    Default();
}
void CWnd::OnRButtonDown(UINT, CPoint)
{
    Default();
}
void CWnd::OnRButtonUp(UINT, CPoint)
{
    Default();
}
void CWnd::OnRButtonDblClk(UINT, CPoint)
{
    Default();
}
void CWnd::OnMButtonDown(UINT, CPoint)
{
    Default();
}
void CWnd::OnMButtonUp(UINT, CPoint)
{
    Default();
}
void CWnd::OnMButtonDblClk(UINT, CPoint)
{
    Default();
}
BOOL CWnd::OnMouseWheel(UINT, short, CPoint)
{
    // The default returns 0 for the wheel even after forwarding the Qt event, so the result does
    // not tell whether the widget used it.
    return BOOL(Default());
}
void CWnd::OnCaptureChanged(CWnd*)
{
    Default();
}
void CWnd::OnContextMenu(CWnd*, CPoint)
{
    Default();
}
BOOL CWnd::OnHelpInfo(HELPINFO*)
{
    return BOOL(Default());
}
void CWnd::OnSysCommand(UINT, LPARAM)
{
    Default();
}
void CWnd::OnTimer(UINT_PTR)
{
    Default();
}
void CWnd::OnHScroll(UINT, UINT, CScrollBar*)
{
    Default();
}
void CWnd::OnVScroll(UINT, UINT, CScrollBar*)
{
    Default();
}
void CWnd::OnInitMenu(CMenu*)
{
    Default();
}
void CWnd::OnInitMenuPopup(CMenu*, UINT, BOOL)
{
    Default();
}
void CWnd::OnMenuSelect(UINT, UINT, HMENU)
{
    Default();
}
void CWnd::OnEnterIdle(UINT, CWnd*)
{
    Default();
}
void CWnd::OnParentNotify(UINT, LPARAM)
{
    Default();
}
void CWnd::OnMDIActivate(BOOL, CWnd*, CWnd*)
{
    Default();
}
BOOL CWnd::OnQueryNewPalette()
{
    return BOOL(Default());
}
void CWnd::OnPaletteChanged(CWnd*)
{
    Default();
}

CDC* platform::detail::DCFromHandle(HDC h)
{
    // A null handle has no object, so FromHandle is not asked.
    return h ? CDC::FromHandle(h) : nullptr;
}

namespace {
// Null until the menu code installs its function, which happens when the first CMenu is made or a
// menu is looked up or loaded. Going through a pointer keeps this code independent of the CMenu
// class.
CMenu* (*g_menuFromHandle)(HMENU) = nullptr;
}

namespace platform {
// Installed by the menu classes: how a menu handle becomes its object.
void SetMenuFromHandle(CMenu* (*fn)(HMENU))
{
    g_menuFromHandle = fn;
}
} // namespace platform

CMenu* platform::detail::MenuFromHandle(HMENU h)
{
    // Callers must expect null: for a null handle, before the function is installed, and when the
    // handle names no live menu.
    return h && g_menuFromHandle ? g_menuFromHandle(h) : nullptr;
}
