// Qt events into messages: input with the pre-translation chain and the key/char split,
// focus, geometry, visibility, close and activation, and paint of windows painted by our code.

#include <platform/wnd/detail/WndImpl.h>
#include <platform/wnd/ModalPump.h>
#include <platform/wnd/WinApp.h>

#include <platform/gdi/SysColors.h>

#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWheelEvent>

#include <set>

using namespace platform::detail;

namespace {

// The virtual key codes held down now. NoteKey adds and removes them, and GetKeyState reads them.
std::set<UINT>& KeysDown()
{
    // The set is left on the heap on purpose of lifetime: with no destructor run at exit, key
    // queries made during static destruction still find it.
    static auto* s = new std::set<UINT>;
    return *s;
}

// The text for WM_CHAR: what Qt put in the event, else the control character of the key, such as
// 13 for Enter. An empty result means no character message. The keys listed here must match those
// in ProducesCharacter, which decides whether HandleInput asks at all.
QString CharsOf(const QKeyEvent* k)
{
    QString t = k->text();
    if (!t.isEmpty())
        return t;
    switch (k->key()) {
    case Qt::Key_Backspace: return QString(QChar(8));
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return QString(QChar(9));
    case Qt::Key_Return:
    case Qt::Key_Enter: return QString(QChar(13));
    case Qt::Key_Escape: return QString(QChar(27));
    default: return QString();
    }
}

} // namespace

// ---- key codes ----------------------------------------------------------------------------------

bool platform::detail::ProducesCharacter(const QKeyEvent* k)
{
    // Any text counts, control characters included. The switch covers key events that arrive with
    // empty text, for the same keys that CharsOf can turn into a character.
    if (!k->text().isEmpty())
        return true;
    switch (k->key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape: return true;
    default: return false;
    }
}

// Maps a Qt key to a virtual key code, or 0 when there is none. The modifiers matter only for the
// keypad: Key_5 with KeypadModifier gives VK_NUMPAD0 + 5 (0x65), without it the plain digit code
// '5' (0x35).
UINT platform::detail::VkFromQtKey(int key, Qt::KeyboardModifiers mods)
{
    // This must come before the plain digit test, which would claim the keypad digits. Keypad keys
    // not listed here, such as Enter or the arrows, fall through to the general tables.
    if (mods & Qt::KeypadModifier) {
        if (key >= Qt::Key_0 && key <= Qt::Key_9)
            return VK_NUMPAD0 + UINT(key - Qt::Key_0);
        switch (key) {
        case Qt::Key_Asterisk: return VK_MULTIPLY;
        case Qt::Key_Plus: return VK_ADD;
        case Qt::Key_Minus: return VK_SUBTRACT;
        case Qt::Key_Period: return VK_DECIMAL;
        case Qt::Key_Slash: return VK_DIVIDE;
        default: break;
        }
    }
    // Qt's codes for letters and digits are the ASCII values of the capitals and digits, and so
    // are the virtual key codes, so the value passes unchanged.
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return UINT(key);
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return UINT(key);
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return VK_F1 + UINT(key - Qt::Key_F1);
    switch (key) {
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CONTROL;
    case Qt::Key_Alt: return VK_MENU;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Delete: return VK_DELETE;
    case Qt::Key_Help: return VK_HELP;
    case Qt::Key_Pause: return VK_PAUSE;
    case Qt::Key_Print: return VK_SNAPSHOT;
    case Qt::Key_CapsLock: return VK_CAPITAL;
    case Qt::Key_NumLock: return VK_NUMLOCK;
    case Qt::Key_ScrollLock: return VK_SCROLL;
    case Qt::Key_Menu: return VK_APPS;
    // Qt names a key by the symbol it produced, so Shift changes the Qt code. Both symbols of a
    // key lead to one virtual key code, as a virtual key stands for the key and not the symbol.
    case Qt::Key_Semicolon:
    case Qt::Key_Colon: return VK_OEM_1;
    case Qt::Key_Equal:
    case Qt::Key_Plus: return VK_OEM_PLUS;
    case Qt::Key_Comma:
    case Qt::Key_Less: return VK_OEM_COMMA;
    case Qt::Key_Minus:
    case Qt::Key_Underscore: return VK_OEM_MINUS;
    case Qt::Key_Period:
    case Qt::Key_Greater: return VK_OEM_PERIOD;
    case Qt::Key_Slash:
    case Qt::Key_Question: return VK_OEM_2;
    case Qt::Key_QuoteLeft:
    case Qt::Key_AsciiTilde: return VK_OEM_3;
    case Qt::Key_BracketLeft:
    case Qt::Key_BraceLeft: return VK_OEM_4;
    case Qt::Key_Backslash:
    case Qt::Key_Bar: return VK_OEM_5;
    case Qt::Key_BracketRight:
    case Qt::Key_BraceRight: return VK_OEM_6;
    case Qt::Key_Apostrophe:
    case Qt::Key_QuoteDbl: return VK_OEM_7;
    default: return 0;
    }
}

// The way back from VkFromQtKey, with some loss: VK_NUMPAD5 gives Key_5 with no sign that it was
// on the keypad, and the VK_OEM codes give the unshifted symbol. Returns 0 for a code that is not
// in the tables.
int platform::detail::QtKeyFromVk(UINT vk)
{
    if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9'))
        return int(vk);
    // VK_F1 + 23 is VK_F24, the last function key that both sides number without a gap.
    if (vk >= VK_F1 && vk <= VK_F1 + 23)
        return Qt::Key_F1 + int(vk - VK_F1);
    if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9)
        return Qt::Key_0 + int(vk - VK_NUMPAD0);
    switch (vk) {
    case VK_SPACE: return Qt::Key_Space;
    case VK_BACK: return Qt::Key_Backspace;
    case VK_TAB: return Qt::Key_Tab;
    case VK_RETURN: return Qt::Key_Return;
    case VK_SHIFT: return Qt::Key_Shift;
    case VK_CONTROL: return Qt::Key_Control;
    case VK_MENU: return Qt::Key_Alt;
    case VK_ESCAPE: return Qt::Key_Escape;
    case VK_PRIOR: return Qt::Key_PageUp;
    case VK_NEXT: return Qt::Key_PageDown;
    case VK_END: return Qt::Key_End;
    case VK_HOME: return Qt::Key_Home;
    case VK_LEFT: return Qt::Key_Left;
    case VK_UP: return Qt::Key_Up;
    case VK_RIGHT: return Qt::Key_Right;
    case VK_DOWN: return Qt::Key_Down;
    case VK_INSERT: return Qt::Key_Insert;
    case VK_DELETE: return Qt::Key_Delete;
    case VK_HELP: return Qt::Key_Help;
    case VK_APPS: return Qt::Key_Menu;
    case VK_MULTIPLY: return Qt::Key_Asterisk;
    case VK_ADD: return Qt::Key_Plus;
    case VK_SUBTRACT: return Qt::Key_Minus;
    case VK_DECIMAL: return Qt::Key_Period;
    case VK_DIVIDE: return Qt::Key_Slash;
    case VK_OEM_1: return Qt::Key_Semicolon;
    case VK_OEM_PLUS: return Qt::Key_Equal;
    case VK_OEM_COMMA: return Qt::Key_Comma;
    case VK_OEM_MINUS: return Qt::Key_Minus;
    case VK_OEM_PERIOD: return Qt::Key_Period;
    case VK_OEM_2: return Qt::Key_Slash;
    case VK_OEM_3: return Qt::Key_QuoteLeft;
    case VK_OEM_4: return Qt::Key_BracketLeft;
    case VK_OEM_5: return Qt::Key_Backslash;
    case VK_OEM_6: return Qt::Key_BracketRight;
    case VK_OEM_7: return Qt::Key_Apostrophe;
    default: return 0;
    }
}

// Tells whether a mouse message may go on to the window. A button press in a child window first
// sends WM_MOUSEACTIVATE, whose answer can eat the press. FALSE also when the window no longer
// exists.
bool platform::detail::MouseActivate(HWND h, UINT message)
{
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK: break;
    // Moves, releases and other messages announce nothing; they pass as long as the window is
    // alive.
    default: return Entry(h) != nullptr;
    }
    WndEntry* target = Entry(h);
    if (!target)
        return false;
    // Only child windows are asked; a press directly on a top-level window goes through.
    if (!(target->style & WS_CHILD))
        return true;
    HWND top = h;
    // Climbs through the child windows to the first ancestor without WS_CHILD. That window becomes
    // the wParam of WM_MOUSEACTIVATE.
    for (WndEntry* p = target; p && (p->style & WS_CHILD) && p->parent; p = Entry(p->parent))
        top = p->parent;
    const LRESULT r =
        ::SendMessage(h, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(top), MAKELPARAM(HTCLIENT, WORD(message)));
    // The entry is looked up again because the handler may have destroyed the window; the earlier
    // target pointer must not be used after the send.
    return Entry(h) != nullptr && r != MA_ACTIVATEANDEAT && r != MA_NOACTIVATEANDEAT;
}

// Builds the MK_ flags of a mouse message from Qt's button and modifier state. HandleInput's wheel
// messages carry them in the low word of wParam, the others as the whole wParam.
UINT platform::detail::MouseKeyFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods)
{
    UINT f = 0;
    if (buttons & Qt::LeftButton)
        f |= MK_LBUTTON;
    if (buttons & Qt::RightButton)
        f |= MK_RBUTTON;
    if (buttons & Qt::MiddleButton)
        f |= MK_MBUTTON;
    if (mods & Qt::ShiftModifier)
        f |= MK_SHIFT;
    if (mods & Qt::ControlModifier)
        f |= MK_CONTROL;
    return f;
}

// Repeated presses of a held key leave one entry, so a single release clears it.
void platform::detail::NoteKey(UINT vk, bool down)
{
    if (down)
        KeysDown().insert(vk);
    else
        KeysDown().erase(vk);
}

// Combines the keys noted by HandleInput with Qt's current modifiers and buttons. The result is
// 0x8000 or 0, so as a SHORT it is negative exactly when the key is down, and both the sign test
// and the mask test work.
SHORT GetKeyState(int nVirtKey)
{
    auto mods = QApplication::keyboardModifiers();
    auto buttons = QApplication::mouseButtons();
    bool down = KeysDown().count(UINT(nVirtKey)) != 0;
    switch (nVirtKey) {
    // Qt's modifier state does not tell left from right, so all three codes answer alike when the
    // modifier is set. The same holds for Control and Alt below.
    case VK_SHIFT:
    case VK_LSHIFT:
    case VK_RSHIFT: down = down || (mods & Qt::ShiftModifier); break;
    case VK_CONTROL:
    case VK_LCONTROL:
    case VK_RCONTROL: down = down || (mods & Qt::ControlModifier); break;
    case VK_MENU:
    case VK_LMENU:
    case VK_RMENU: down = down || (mods & Qt::AltModifier); break;
    case VK_LBUTTON: down = down || (buttons & Qt::LeftButton); break;
    case VK_RBUTTON: down = down || (buttons & Qt::RightButton); break;
    case VK_MBUTTON: down = down || (buttons & Qt::MiddleButton); break;
    default: break;
    }
    return down ? SHORT(0x8000) : SHORT(0);
}

SHORT GetAsyncKeyState(int vKey)
{
    return GetKeyState(vKey);
}

// ---- input events as messages --------------------------------------------------------------

bool platform::detail::IsInputEvent(QEvent::Type t)
{
    switch (t) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::ContextMenu: return true;
    default: return false;
    }
}

namespace {

// Relies on the Win32 numbering, where down, up and double click of a button follow each other:
// WM_RBUTTONDOWN is 0x204, its release 0x205 and its double click 0x206.
UINT ButtonMessage(QEvent::Type t, Qt::MouseButton b, bool dblclks)
{
    int base = b == Qt::RightButton ? WM_RBUTTONDOWN : (b == Qt::MiddleButton ? WM_MBUTTONDOWN : WM_LBUTTONDOWN);
    switch (t) {
    case QEvent::MouseButtonPress: return UINT(base);
    case QEvent::MouseButtonRelease: return UINT(base + 1);
    // A window class without CS_DBLCLKS gets the second press of a double click as another
    // ordinary button down.
    case QEvent::MouseButtonDblClick: return UINT(dblclks ? base + 2 : base);
    default: return WM_MOUSEMOVE;
    }
}

} // namespace

// Fills *out with the message for a Qt input event and returns TRUE, or returns FALSE and leaves
// *out alone for other events. It sends nothing. Without a target the window handle is NULL and
// mouse coordinates stay in screen units.
bool platform::detail::InputMessage(QWidget* target, QEvent* ev, MSG* out)
{
    if (!IsInputEvent(ev->type()))
        return false;
    HWND h = target ? WindowOfWidget(target) : nullptr;
    WndEntry* e = Entry(h);
    *out = MSG{h, 0, 0, 0, GetMessageTime(), {0, 0}};
    ::GetCursorPos(&out->pt);
    switch (ev->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        auto* k = static_cast<QKeyEvent*>(ev);
        // Alt held with another key makes the WM_SYSKEY form. The Alt key itself stays a plain
        // WM_KEYDOWN or WM_KEYUP.
        bool alt = (k->modifiers() & Qt::AltModifier) && k->key() != Qt::Key_Alt;
        bool press = ev->type() == QEvent::KeyPress;
        out->message = press ? (alt ? WM_SYSKEYDOWN : WM_KEYDOWN) : (alt ? WM_SYSKEYUP : WM_KEYUP);
        out->wParam = VkFromQtKey(k->key(), k->modifiers());
        // Key data as Win32 lays it out: repeat count 1 in the low bits, bit 29 for Alt, bit 30
        // for a key that was already down, bit 31 for a release. A plain release thus gives
        // 0xC0000001. No scan code is filled in.
        LPARAM l = 1;
        if (k->isAutoRepeat())
            l |= LPARAM(1) << 30;
        if (!press)
            l |= (LPARAM(1) << 30) | (LPARAM(1) << 31);
        if (alt)
            l |= LPARAM(1) << 29;
        out->lParam = l;
        return true;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: {
        auto* m = static_cast<QMouseEvent*>(ev);
        // The position is held inside the ClipCursor rectangle before any conversion, so lParam
        // and pt agree.
        QPoint global = ClampToClip(m->globalPosition().toPoint());
        bool dbl = e && e->cls && (e->cls->style & CS_DBLCLKS);
        out->message =
            ev->type() == QEvent::MouseMove ? UINT(WM_MOUSEMOVE) : ButtonMessage(ev->type(), m->button(), dbl);
        // Qt's buttons() is the state after the event, so a release does not list the button just
        // let go, as Win32 handlers expect.
        out->wParam = MouseKeyFlags(m->buttons(), m->modifiers());
        POINT p{global.x(), global.y()};
        if (h)
            ::ScreenToClient(h, &p);
        // Going through SHORT keeps negative positions, which occur while the mouse is captured: x
        // = -5 is stored as 0xFFFB and reads back as -5 when the word is sign-extended.
        out->lParam = MAKELPARAM(WORD(SHORT(p.x)), WORD(SHORT(p.y)));
        out->pt = POINT{global.x(), global.y()};
        return true;
    }
    case QEvent::Wheel: {
        auto* w = static_cast<QWheelEvent*>(ev);
        QPoint global = ClampToClip(w->globalPosition().toPoint());
        // The vertical turn wins; a purely sideways one is reported in its place.
        int delta = w->angleDelta().y() != 0 ? w->angleDelta().y() : w->angleDelta().x();
        out->message = WM_MOUSEWHEEL;
        // The signed delta sits in the high word: -120, one notch towards the user, is stored as
        // 0xFF88.
        out->wParam = MAKEWPARAM(MouseKeyFlags(w->buttons(), w->modifiers()), WORD(SHORT(delta)));
        // WM_MOUSEWHEEL carries screen coordinates, unlike the button and move messages, so there
        // is no ScreenToClient here.
        out->lParam = MAKELPARAM(WORD(SHORT(global.x())), WORD(SHORT(global.y())));
        return true;
    }
    case QEvent::ContextMenu: {
        auto* c = static_cast<QContextMenuEvent*>(ev);
        // A menu asked for by keyboard has no mouse position; Win32 marks this with (-1, -1), and
        // handlers test for it.
        QPoint g = c->reason() == QContextMenuEvent::Keyboard ? QPoint(-1, -1) : c->globalPos();
        out->message = WM_CONTEXTMENU;
        out->wParam = reinterpret_cast<WPARAM>(h);
        out->lParam = MAKELPARAM(WORD(SHORT(g.x())), WORD(SHORT(g.y())));
        return true;
    }
    default: return false;
    }
}

namespace {

// Target window, its parents up to the top level, then the application. TRUE eats it.
bool PreTranslateInput(MSG* msg)
{
    for (HWND h = msg->hwnd; h;) {
        WndEntry* e = Entry(h);
        if (!e)
            break;
        // Only windows with an attached object of the program are asked; others are passed over
        // and the climb continues.
        if (CWnd* w = e->permanent) {
            bool eaten = false;
            try {
                eaten = w->PreTranslateMessage(msg);
            } catch (...) {
                // An exception is reported here and the message counts as eaten, so it does not go
                // on to the handlers after a failed translation.
                HandleBoundaryException(*msg);
                return true;
            }
            if (eaten)
                return true;
        }
        // The object may have destroyed its own window. The entry is then gone, there is no parent
        // to read, and the message is dropped.
        if (!(e = Entry(h)))
            return true;
        // The climb ends at the first window without WS_CHILD, so the owner of a popup or dialog
        // does not see its input.
        h = (e->style & WS_CHILD) ? e->parent : nullptr;
    }
    if (CWinThread* t = AfxGetThread()) {
        try {
            return t->PreTranslateMessage(msg);
        } catch (...) {
            HandleBoundaryException(*msg);
            return true;
        }
    }
    return false;
}

// Takes an input event through its stages: permission, message, key state, capture, activation,
// pre-translation, delivery, then characters. Each stage can end it. Program code may run in most
// of them and destroy the window, so h is kept and looked up again, and e is not used after the
// first line.
bool HandleInput(BridgeBase* b, WndEntry* e, QEvent* ev)
{
    HWND h = e->hwnd;
    ResetIdle();
    if (!DeliveryAllowed(h)) {
        if (ev->type() == QEvent::MouseButtonPress)
            QApplication::beep();
        // Accepting stops Qt from offering the refused event to the parent widget, which would let
        // it reach a window further up.
        ev->accept();
        return true;
    }
    MSG msg;
    if (!InputMessage(b->AsWidget(), ev, &msg))
        return false;
    msg.hwnd = h;
    // Noted before any handler runs, so GetKeyState called from PreTranslateMessage or OnKeyDown
    // already sees this key. Keys eaten later are tracked too.
    if (ev->type() == QEvent::KeyPress || ev->type() == QEvent::KeyRelease)
        NoteKey(UINT(msg.wParam), ev->type() == QEvent::KeyPress);
    // The window that has the mouse captured gets mouse messages from every window.
    if (ev->type() != QEvent::KeyPress && ev->type() != QEvent::KeyRelease && ev->type() != QEvent::ContextMenu) {
        HWND cap = ::GetCapture();
        // The wheel is left out and stays with the window under the event.
        if (cap && cap != h && msg.message != WM_MOUSEWHEEL) {
            // lParam was computed for h, so the client position is worked out afresh for the
            // capturing window from the screen position in pt.
            POINT p = msg.pt;
            ::ScreenToClient(cap, &p);
            ::SendMessage(cap, msg.message, msg.wParam, MAKELPARAM(WORD(SHORT(p.x)), WORD(SHORT(p.y))));
            ev->accept();
            return true;
        }
    }
    // the press is announced before the message is translated or delivered
    if (!MouseActivate(h, msg.message)) {
        ev->accept();
        return true;
    }
    // A redispatched event is not pre-translated here and makes no characters below.
    const bool redispatch = RedispatchingInput();
    if (!redispatch && PreTranslateInput(&msg)) {
        ev->accept();
        return true;
    }
    // The application's PreTranslateMessage can return FALSE and still have destroyed the window.
    if (!Entry(h))
        return true;
    // The window gets its chance to set the cursor before each move is delivered. While the mouse
    // is captured, the cursor is left as it is.
    if (msg.message == WM_MOUSEMOVE && ::GetCapture() == nullptr) {
        ::SendMessage(h, WM_SETCURSOR, reinterpret_cast<WPARAM>(h), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
        if (!Entry(h))
            return true;
    }
    Deliver(h, msg.message, msg.wParam, msg.lParam, ev);
    if (ev->type() == QEvent::KeyPress && !redispatch && Entry(h)) {
        auto* k = static_cast<QKeyEvent*>(ev);
        if (ProducesCharacter(k)) {
            // The character follows whatever the key-down handler did.
            bool alt = msg.message == WM_SYSKEYDOWN;
            QString chars = CharsOf(k);
            // One message for each UTF-16 unit, so a character outside the basic plane arrives as
            // two WM_CHARs. The loop stops once a handler has destroyed the window.
            for (int i = 0; i < chars.size() && Entry(h); ++i) {
                MSG cm{h,     UINT(alt ? WM_SYSCHAR : WM_CHAR), WPARAM(chars.at(i).unicode()), msg.lParam, msg.time,
                       msg.pt};
                // An eaten character drops only itself; the remaining ones are still offered.
                if (PreTranslateInput(&cm) || !Entry(h))
                    continue;
                // Only the first character carries the Qt event; further ones from the same key
                // press go without it.
                Deliver(h, cm.message, cm.wParam, cm.lParam, i == 0 ? ev : nullptr);
            }
        }
    }
    ev->accept();
    return true;
}

// Brings the back buffer up to date, copies it to the widget, then draws the scroll bar corner and
// the border over it. The program's painting goes into the buffer, so an expose with nothing
// invalid needs only the copy.
void PaintWindow(BridgeBase* b, WndEntry* e, QPaintEvent* pe)
{
    HWND h = e->hwnd;
    Surface* s = SurfaceOf(e);
    // With redraw off or delivery refused, the invalid region stays for later and the old buffer
    // content is shown.
    if (!s->invalid.isEmpty() && e->redraw && DeliveryAllowed(h))
        RunPaint(e);
    // RunPaint can run the program's paint handler, which may destroy the window.
    if (!(e = Entry(h)))
        return;
    QWidget* w = b->AsWidget();
    QPainter p(w);
    QPoint o = ClientOrigin(e);
    p.setClipRegion(pe->region());
    if (!s->back.isNull())
        p.drawImage(o, s->back);
    // The square exists only when both bars take up room; one bar alone runs the full length.
    if (e->barRight > 0 && e->barBottom > 0) {
        // the square between the two window scroll bars has the face colour of the bars
        const QSize ws = w->size();
        const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
        // With a 200 x 100 widget, margin 2 and bars 16 thick, the square starts at (182, 82) and
        // is 16 x 16.
        p.fillRect(QRect(ws.width() - e->margin - e->barRight, ws.height() - e->margin - e->barBottom, e->barRight,
                         e->barBottom),
                   QColor(GetRValue(face), GetGValue(face), GetBValue(face)));
    }
    if (e->margin > 0) {
        QRect r = w->rect().adjusted(0, 0, -1, -1);
        // Two nested rings make the sunken look: dark lines at the top and left, light ones at the
        // bottom and right.
        if (e->exStyle & WS_EX_CLIENTEDGE) {
            p.setPen(QColor(128, 128, 128));
            p.drawLine(r.topLeft(), r.topRight());
            p.drawLine(r.topLeft(), r.bottomLeft());
            p.setPen(QColor(255, 255, 255));
            p.drawLine(r.bottomLeft(), r.bottomRight());
            p.drawLine(r.topRight(), r.bottomRight());
            QRect in = r.adjusted(1, 1, -1, -1);
            p.setPen(QColor(64, 64, 64));
            p.drawLine(in.topLeft(), in.topRight());
            p.drawLine(in.topLeft(), in.bottomLeft());
            p.setPen(QColor(192, 192, 192));
            p.drawLine(in.bottomLeft(), in.bottomRight());
            p.drawLine(in.topRight(), in.bottomRight());
        } else {
            p.setPen(e->exStyle & WS_EX_STATICEDGE ? QColor(128, 128, 128) : QColor(0, 0, 0));
            // A one-pixel pen makes drawRect cover one pixel more than the rectangle's size, which
            // is why r was reduced: a widget 100 wide gives a width of 99, and the right line
            // falls on pixel 99.
            p.drawRect(r);
        }
    }
}

} // namespace

// With *handled left FALSE, Bridged::event ignores the return value and passes the event to the Qt
// base class. Where a case calls BaseEvent itself, it must set *handled, or Qt would process the
// event twice.
bool platform::detail::BridgeEvent(BridgeBase* b, QEvent* ev, bool* handled)
{
    *handled = false;
    WndEntry* e = Entry(b->m_hWnd);
    // A window that is gone or being destroyed gets no more messages; its widget's remaining
    // events are left to Qt.
    if (!e || e->destroying)
        return false;
    HWND h = e->hwnd;
    if (IsInputEvent(ev->type())) {
        *handled = HandleInput(b, e, ev);
        return true;
    }
    switch (ev->type()) {
    case QEvent::FocusIn:
    case QEvent::FocusOut: {
        // Qt handles the focus change first, so the handler of WM_SETFOCUS or WM_KILLFOCUS finds
        // Qt's own state already updated.
        bool r = b->BaseEvent(ev);
        *handled = true;
        // The other window: the one getting the focus (Qt has set it already), or the one
        // that had it.
        static HWND lastFocus = nullptr;
        HWND other = nullptr;
        if (ev->type() == QEvent::FocusOut) {
            if (QWidget* f = QApplication::focusWidget())
                other = WindowOfWidget(f);
        } else {
            // lastFocus changes only here, on gaining focus, so it still names the previous window
            // when the next one gets its FocusIn.
            other = lastFocus != h ? lastFocus : nullptr;
            lastFocus = h;
        }
        // Focus that moved between widgets of one window is no change for the window, so no
        // message is sent.
        if (other == h)
            return r;
        Deliver(h, ev->type() == QEvent::FocusIn ? WM_SETFOCUS : WM_KILLFOCUS, reinterpret_cast<WPARAM>(other), 0, ev,
                true);
        return r;
    }
    case QEvent::Resize:
    case QEvent::Move: {
        bool r = b->BaseEvent(ev);
        *handled = true;
        if (ev->type() == QEvent::Resize) {
            // The bars are placed before the size is reported, because they take room from the
            // client area. The entry is then looked up again.
            if (e->barRight || e->barBottom || (e->style & (WS_VSCROLL | WS_HSCROLL)))
                LayoutBars(e);
            if ((e = Entry(h)))
                ReportClientSize(e, ev);
        } else {
            QPoint pos = e->widget ? e->widget->pos() : QPoint();
            // A child's position is counted from its parent's child area, not from the parent
            // widget's corner.
            if (WndEntry* pe = Entry(e->parent); pe && (e->style & WS_CHILD))
                pos -= ChildOffset(pe);
            // Without a real change no WM_MOVE is sent.
            if (pos == e->lastPos)
                return r;
            e->lastPos = pos;
            if (!DeliveryAllowed(h)) {
                // The move is marked as pending; lastPos already holds the new position, so a
                // repeat of this event would not report it.
                e->pendingGeometry = true;
                return r;
            }
            // WM_MOVE reports the corner of the client area, so a top-level window adds its client
            // origin.
            if (!(e->style & WS_CHILD))
                pos += ClientOrigin(e);
            Deliver(h, WM_MOVE, 0, MAKELPARAM(pos.x(), pos.y()), ev, true);
        }
        return r;
    }
    case QEvent::Show:
    case QEvent::Hide: {
        bool r = b->BaseEvent(ev);
        *handled = true;
        // While inShow is set, the style bit and the messages are not touched here.
        if (e->inShow || !e->widget)
            return r;
        // Qt showed or hid the widget itself (not through ShowWindow): the visible bit
        // follows what was done to this widget; a window hidden only with its parent keeps it.
        bool shown = !e->widget->isHidden();
        if (shown == bool(e->style & WS_VISIBLE))
            return r;
        if (shown)
            e->style |= WS_VISIBLE;
        else
            e->style &= ~WS_VISIBLE;
        if (!(e->style & WS_CHILD))
            Deliver(h, WM_SHOWWINDOW, shown ? TRUE : FALSE, 0, ev, true);
        return r;
    }
    case QEvent::Close:
        *handled = true;
        // Ignored before delivery, so Qt does not close the widget by itself. Whether the window
        // goes away is up to the WM_CLOSE handler.
        ev->ignore();
        if (!DeliveryAllowed(h)) {
            // A close refused now is remembered in the entry instead of being lost.
            e->pendingClose = true;
            return true;
        }
        Deliver(h, WM_CLOSE, 0, 0, ev, true);
        return true;
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate: {
        bool r = b->BaseEvent(ev);
        *handled = true;
        // Qt sends activation changes to child widgets too; only top-level windows turn them into
        // WM_ACTIVATE.
        if (!(e->style & WS_CHILD))
            Deliver(h, WM_ACTIVATE, ev->type() == QEvent::WindowActivate ? WA_ACTIVE : WA_INACTIVE, 0, ev, true);
        return r;
    }
    case QEvent::Paint:
        // Classes that Qt paints return with *handled FALSE, so their base class draws them.
        if (e->cls && e->cls->painted) {
            *handled = true;
            PaintWindow(b, e, static_cast<QPaintEvent*>(ev));
            return true;
        }
        return false;
    default: return false;
    }
}
