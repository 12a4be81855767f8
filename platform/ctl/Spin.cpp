// msctls_updown32: two arrow buttons that move a position within a range, show it in a buddy
// window (UDS_SETBUDDYINT) and tell the parent (UDN_DELTAPOS, then WM_VSCROLL/WM_HSCROLL).
#include <platform/ctl/CtlCommon.h>
#include <platform/ctl/Controls.h>

#include <QBoxLayout>
#include <QLocale>
#include <QToolButton>

namespace platform::ctl {

namespace {

// Keeps the range, position, number base and buddy handle in a widget with two arrow buttons, so
// that clicks and window messages work on the same state. A click runs Step, which takes the
// current value, asks the parent, stores the result, writes it to the buddy and reports it.
// Messages reach SpinProc, which finds the widget from the window handle. With UDS_SETBUDDYINT the
// buddy's text is the first source of the value, because the user may type there; the stored
// position is the fallback. Sending to the parent can destroy the control, so the handle is tested
// before the widget is used again.
class SpinWidget : public Bridged<QWidget> {
public:
    SpinWidget(HWND h, bool horizontal, QWidget* parent) : Bridged<QWidget>(h, parent)
    {
        // The cast gives both branches of the conditional the common type QBoxLayout*.
        auto* layout = horizontal ? static_cast<QBoxLayout*>(new QHBoxLayout(this)) : new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        up = new QToolButton(this);
        down = new QToolButton(this);
        up->setArrowType(horizontal ? Qt::RightArrow : Qt::UpArrow);
        down->setArrowType(horizontal ? Qt::LeftArrow : Qt::DownArrow);
        for (QToolButton* b : {up, down}) {
            // While an arrow is held down, Qt repeats the clicked signal, so each repeat runs a
            // full Step with its own notifications.
            b->setAutoRepeat(true);
            // Pressing an arrow must not take the keyboard focus away from the buddy being edited.
            b->setFocusPolicy(Qt::NoFocus);
            b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        }
        // The order follows the direction of growth: down on the left and up on the right, or up
        // above down when vertical.
        if (horizontal) {
            layout->addWidget(down);
            layout->addWidget(up);
        } else {
            layout->addWidget(up);
            layout->addWidget(down);
        }
    }
    QToolButton* up = nullptr;
    QToolButton* down = nullptr;
    // lower may be greater than upper; code that needs the numeric bounds takes the min and max of
    // the two.
    int lower = 100, upper = 0, pos = 0, base = 10; // the framework's default range runs 100 to 0
    HWND buddy = nullptr;
};

// Shows the position in base 16 or 10. 255 becomes "0xFF" in base 16; in base 10, 1500 gets the
// locale's group separator unless UDS_NOTHOUSANDS is set. Does nothing without a living buddy or
// without UDS_SETBUDDYINT.
void WriteBuddy(HWND h, SpinWidget* w)
{
    if (!w->buddy || !::IsWindow(w->buddy) || !(StyleOf(h) & UDS_SETBUDDYINT))
        return;
    QString text;
    if (w->base == 16)
        text = QStringLiteral("0x") + QString::number(w->pos, 16).toUpper();
    else if (StyleOf(h) & UDS_NOTHOUSANDS)
        text = QString::number(w->pos);
    else
        text = QLocale().toString(w->pos);
    ::SendMessage(w->buddy, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.utf16()));
}

// The position shown by the buddy; ok FALSE when its text is no number.
int ReadBuddy(SpinWidget* w, bool* ok)
{
    *ok = true;
    // With no buddy to read, the stored position counts as a good answer and ok stays true.
    if (!w->buddy || !::IsWindow(w->buddy))
        return w->pos;
    CWnd* b = CWnd::FromHandle(w->buddy);
    CString t;
    b->GetWindowText(t);
    QString s = t.ToQString().trimmed();
    // WriteBuddy may have put group separators in, and toInt would reject them: "1,500" has to
    // become "1500" first.
    s.remove(QLocale().groupSeparator());
    bool parsed = false;
    // With base 16, toInt also accepts the "0x" prefix that WriteBuddy adds, so "0x1F" reads back
    // as 31.
    const int v = w->base == 16 ? s.toInt(&parsed, 16) : s.toInt(&parsed, 10);
    if (!parsed) {
        *ok = false;
        return w->pos;
    }
    return v;
}

// Moves the position by one arrow click; delta is 1 for up and -1 for down. With the default range
// of 100 to 0, dir is -1, so the up arrow takes 50 to 49, towards upper.
void Step(HWND h, SpinWidget* w, int delta)
{
    // the arrows move towards the upper or the lower end, whichever way the range runs
    const int dir = w->upper >= w->lower ? 1 : -1;
    bool ok = true;
    // Typed text counts as the starting point. If it is no number, ReadBuddy hands back the stored
    // position and the step goes on from there.
    const int from = (StyleOf(h) & UDS_SETBUDDYINT) ? ReadBuddy(w, &ok) : w->pos;
    NMUPDOWN nm{};
    nm.hdr.hwndFrom = h;
    nm.hdr.idFrom = static_cast<UINT_PTR>(::GetDlgCtrlID(h));
    nm.hdr.code = UDN_DELTAPOS;
    nm.iPos = from;
    // The parent may change iDelta in its handler; the step below uses whatever value it left
    // there.
    nm.iDelta = delta * dir;
    if (HWND parent = ::GetParent(h)) {
        if (::SendMessage(parent, WM_NOTIFY, nm.hdr.idFrom, reinterpret_cast<LPARAM>(&nm)) != 0)
            return; // the parent refused the change
    }
    // The parent's handler may have destroyed the control, so w must not be touched before this
    // test.
    if (!::IsWindow(h))
        return;
    const int lo = std::min(w->lower, w->upper), hi = std::max(w->lower, w->upper);
    // Passing an end stops there, or jumps to the other end with UDS_WRAP: in a range of 0 to 10,
    // going up from 10 gives 11, which becomes 10 or 0.
    int next = from + nm.iDelta;
    if (next > hi)
        next = (StyleOf(h) & UDS_WRAP) ? lo : hi;
    else if (next < lo)
        next = (StyleOf(h) & UDS_WRAP) ? hi : lo;
    w->pos = next;
    WriteBuddy(h, w);
    if (HWND parent = ::GetParent(h)) {
        // The scroll message has room for just 16 bits of the position: 70000 arrives as 4464. A
        // parent with a larger range has to ask with UDM_GETPOS32.
        const UINT msg = (StyleOf(h) & UDS_HORZ) ? WM_HSCROLL : WM_VSCROLL;
        ::SendMessage(parent, msg, MAKEWPARAM(SB_THUMBPOSITION, static_cast<WORD>(w->pos)),
                      reinterpret_cast<LPARAM>(h));
        // The first scroll message may have destroyed the control; w->pos is read again for the
        // second.
        if (::IsWindow(h))
            ::SendMessage(parent, msg, MAKEWPARAM(SB_ENDSCROLL, static_cast<WORD>(w->pos)),
                          reinterpret_cast<LPARAM>(h));
    }
}

// Stores the buddy, makes room for the spin at its edge if an alignment style asks for it, and
// shows the position there. A null buddy just detaches the present one.
void AttachBuddy(HWND h, SpinWidget* w, HWND buddy)
{
    w->buddy = buddy;
    if (!buddy)
        return;
    const DWORD style = StyleOf(h);
    if (style & (UDS_ALIGNRIGHT | UDS_ALIGNLEFT)) {
        // the spin sits inside the buddy's edge; the buddy gives up that room
        RECT br;
        ::GetWindowRect(buddy, &br);
        // GetWindowRect answers in screen coordinates, but MoveWindow places a child within its
        // parent, so the rectangle is converted first.
        CWnd* parent = CWnd::FromHandle(::GetParent(h));
        if (parent)
            parent->ScreenToClient(&br);
        RECT sr;
        ::GetWindowRect(h, &sr);
        // A spin created with almost no width (4 pixels or less) gets 16 pixels. A buddy 100 wide
        // then shrinks to 84, and the spin takes the remaining 16.
        const int sw = std::max<int>(1, sr.right - sr.left) > 4 ? sr.right - sr.left : 16;
        const int bw = std::max<int>(0, br.right - br.left - sw);
        if (style & UDS_ALIGNRIGHT) {
            ::MoveWindow(buddy, br.left, br.top, bw, br.bottom - br.top, TRUE);
            ::MoveWindow(h, br.left + bw, br.top, sw, br.bottom - br.top, TRUE);
        } else {
            ::MoveWindow(h, br.left, br.top, sw, br.bottom - br.top, TRUE);
            ::MoveWindow(buddy, br.left + sw, br.top, bw, br.bottom - br.top, TRUE);
        }
    }
    WriteBuddy(h, w);
}

QWidget* CreateSpin(HWND h, const CREATESTRUCT& cs, QWidget* parent)
{
    auto* w = new SpinWidget(h, (cs.style & UDS_HORZ) != 0, parent);
    // Passing w as the context object ends the connection when the widget dies. The handle is
    // tested as well, because the widget may have no living window when the click arrives.
    QObject::connect(w->up, &QToolButton::clicked, w, [w] {
        if (w->m_hWnd && ::IsWindow(w->m_hWnd))
            platform::CallGuarded([&] { Step(w->m_hWnd, w, 1); });
    });
    QObject::connect(w->down, &QToolButton::clicked, w, [w] {
        if (w->m_hWnd && ::IsWindow(w->m_hWnd))
            platform::CallGuarded([&] { Step(w->m_hWnd, w, -1); });
    });
    return w;
}

// Returns TRUE when the message is answered, with the answer in *result, and FALSE to leave it to
// further handling.
BOOL SpinProc(HWND h, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    auto* w = WidgetAs<SpinWidget>(h);
    if (!w)
        return FALSE;
    switch (message) {
    case WM_CREATE:
        if (StyleOf(h) & UDS_AUTOBUDDY) {
            // the window created just before this one
            CWnd* self = CWnd::FromHandle(h);
            CWnd* prev = self ? self->GetWindow(GW_HWNDPREV) : nullptr;
            AttachBuddy(h, w, prev ? prev->GetSafeHwnd() : nullptr);
        }
        return FALSE;
    // The low word is the upper end and the high word the lower; the SHORT casts keep negative
    // ends negative. The position is not clamped here but by the next message or step that sets
    // it.
    case UDM_SETRANGE:
        w->upper = static_cast<SHORT>(LOWORD(lParam));
        w->lower = static_cast<SHORT>(HIWORD(lParam));
        *result = 0;
        return TRUE;
    case UDM_SETRANGE32:
        w->lower = static_cast<int>(static_cast<intptr_t>(wParam));
        w->upper = static_cast<int>(lParam);
        *result = 0;
        return TRUE;
    case UDM_GETRANGE: *result = MAKELONG(static_cast<SHORT>(w->upper), static_cast<SHORT>(w->lower)); return TRUE;
    case UDM_GETRANGE32:
        if (wParam)
            *reinterpret_cast<int*>(wParam) = w->lower;
        if (lParam)
            *reinterpret_cast<int*>(lParam) = w->upper;
        *result = 0;
        return TRUE;
    case UDM_SETPOS:
    case UDM_SETPOS32: {
        const int old = w->pos;
        const int want = message == UDM_SETPOS ? static_cast<SHORT>(LOWORD(lParam)) : static_cast<int>(lParam);
        // std::clamp needs its bounds in order, hence min and max for a range that may run
        // backwards.
        w->pos = std::clamp(want, std::min(w->lower, w->upper), std::max(w->lower, w->upper));
        WriteBuddy(h, w);
        *result = old;
        return TRUE;
    }
    case UDM_GETPOS:
    case UDM_GETPOS32: {
        bool ok = true;
        const int p = (StyleOf(h) & UDS_SETBUDDYINT) ? ReadBuddy(w, &ok) : w->pos;
        // Takes over what the user typed, limited to the range, without rewriting the buddy: "250"
        // in a range of 0 to 100 answers 100 while the text stays. Text that does not parse leaves
        // the position alone.
        if (ok)
            w->pos = std::clamp(p, std::min(w->lower, w->upper), std::max(w->lower, w->upper));
        // The two messages report a failed read differently: through the BOOL behind lParam, or as
        // 1 in the high word of the result.
        if (message == UDM_GETPOS32) {
            if (lParam)
                *reinterpret_cast<BOOL*>(lParam) = ok ? FALSE : TRUE;
            *result = w->pos;
        } else {
            *result = MAKELONG(static_cast<SHORT>(w->pos), ok ? 0 : 1);
        }
        return TRUE;
    }
    case UDM_SETBUDDY: {
        HWND old = w->buddy;
        AttachBuddy(h, w, reinterpret_cast<HWND>(wParam));
        *result = reinterpret_cast<LRESULT>(old);
        return TRUE;
    }
    case UDM_GETBUDDY: *result = reinterpret_cast<LRESULT>(w->buddy); return TRUE;
    case UDM_SETBASE: {
        const int old = w->base;
        // Another base is refused with 0 and the present one stays; on success the buddy is
        // rewritten in the new base.
        if (wParam == 10 || wParam == 16) {
            w->base = static_cast<int>(wParam);
            WriteBuddy(h, w);
            *result = old;
        } else {
            *result = 0;
        }
        return TRUE;
    }
    case UDM_GETBASE: *result = w->base; return TRUE;
    case UDM_SETACCEL: *result = TRUE; return TRUE;
    case WM_GETDLGCODE: *result = 0; return TRUE;
    default: return FALSE;
    }
}

} // namespace

void RegisterSpin()
{
    platform::WndClass c;
    c.makeObject = [] { return static_cast<CWnd*>(new CSpinButtonCtrl); }; // what FromHandle gives for it
    c.name = CString(UPDOWN_CLASS);
    c.createWidget = &CreateSpin;
    c.classProc = &SpinProc;
    c.painted = false;
    platform::RegisterWndClass(c);
}

} // namespace platform::ctl
