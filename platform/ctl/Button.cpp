// BUTTON: push buttons, check boxes, radio buttons, group boxes and owner-drawn buttons.
#include <platform/ctl/CtlCommon.h>
#include <platform/ctl/Controls.h>
#include <platform/gdi/CDC.h>

#include <QCheckBox>
#include <QImage>
#include <QPainter>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

namespace platform::ctl {

namespace {

// Implements the BUTTON window class on Qt widgets. CreateButton picks a widget from the type bits
// of the style, and ButtonProc answers messages by testing which widget it has. Qt's own buttons
// report a click through their clicked signal. An owner-drawn widget instead keeps its own press
// and check state, which ButtonProc changes from mouse messages and paintEvent turns into the item
// state sent to the parent. RegisterButton hands both functions to the window system under the
// class name.
DWORD TypeOf(DWORD style)
{
    return style & BS_TYPEMASK;
}

bool IsRadio(DWORD type)
{
    return type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON;
}

bool IsCheck(DWORD type)
{
    return type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_3STATE || type == BS_AUTO3STATE;
}

// Unchecks the other radio buttons of hwnd's group (WS_GROUP-delimited siblings).
void UncheckGroup(HWND h)
{
    CWnd* self = CWnd::FromHandle(h);
    CWnd* parent = self ? self->GetParent() : nullptr;
    if (!parent)
        return;
    // The handles are collected in sibling order first, so the group can be walked backwards and
    // then forwards by index.
    std::vector<HWND> siblings;
    for (CWnd* c = parent->GetWindow(GW_CHILD); c; c = c->GetWindow(GW_HWNDNEXT))
        siblings.push_back(c->GetSafeHwnd());
    int at = -1;
    for (size_t i = 0; i < siblings.size(); ++i)
        if (siblings[i] == h)
            at = static_cast<int>(i);
    if (at < 0)
        return;
    int first = at;
    // Goes back to the nearest sibling with WS_GROUP, h itself included, or to the first child.
    // With A(group) B C D(group) and h = C, it stops at A; the loop below ends at D, so A and B
    // are the ones examined.
    while (first > 0 && !(StyleOf(siblings[size_t(first)]) & WS_GROUP))
        --first;
    for (size_t i = size_t(first); i < siblings.size(); ++i) {
        if (i > size_t(first) && (StyleOf(siblings[i]) & WS_GROUP))
            break;
        if (siblings[i] != h && IsRadio(TypeOf(StyleOf(siblings[i]))))
            ::SendMessage(siblings[i], BM_SETCHECK, BST_UNCHECKED, 0);
    }
}

class PushWidget : public Bridged<QPushButton> {
public:
    using Bridged<QPushButton>::Bridged;
};

class CheckWidget : public Bridged<QCheckBox> {
public:
    CheckWidget(HWND h, DWORD type, QWidget* parent) : Bridged<QCheckBox>(h, parent), m_type(type) {}

protected:
    // Qt calls this on a click before it emits clicked, so the new state is already set when
    // BN_CLICKED goes out. The three-state order is unchecked, checked, indeterminate; Qt's own
    // order would put indeterminate second.
    void nextCheckState() override
    {
        if (m_type == BS_AUTOCHECKBOX)
            setCheckState(checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
        else if (m_type == BS_AUTO3STATE)
            setCheckState(checkState() == Qt::Unchecked ? Qt::Checked
                          : checkState() == Qt::Checked ? Qt::PartiallyChecked
                                                        : Qt::Unchecked);
        // the other kinds keep their state: the owner decides on BN_CLICKED
    }

private:
    DWORD m_type;
};

class RadioWidget : public Bridged<QRadioButton> {
public:
    RadioWidget(HWND h, DWORD type, QWidget* parent) : Bridged<QRadioButton>(h, parent), m_type(type)
    {
        // Qt's exclusion works on all radio buttons of one parent and knows nothing of WS_GROUP.
        // UncheckGroup does the work instead, and a plain BS_RADIOBUTTON stays under its owner's
        // control.
        setAutoExclusive(false);
    }

protected:
    void nextCheckState() override
    {
        // Clicking a button that is already checked leaves it and its group as they are.
        if (m_type == BS_AUTORADIOBUTTON && !isChecked()) {
            setChecked(true);
            UncheckGroup(m_hWnd);
        }
    }

private:
    DWORD m_type;
};

class GroupWidget : public Bridged<QGroupBox> {
public:
    using Bridged<QGroupBox>::Bridged;
};

// Owner-drawn buttons are painted by their owner through WM_DRAWITEM, into an image that
// the widget then shows.
class OwnerDrawWidget : public Bridged<QWidget> {
public:
    using Bridged<QWidget>::Bridged;
    // Set from the mouse press until the release, even while the pointer is dragged off the
    // button.
    bool pressed = false;
    // Whether the pointer is over the client area during a press. The button looks pressed, and a
    // release counts as a click, only when both flags are set.
    bool inside = false;
    // Last value given by BM_SETCHECK, kept for BM_GETCHECK; it does not enter the item state.
    int check = 0;
    QString text;

protected:
    void paintEvent(QPaintEvent*) override;
};

void OwnerDrawWidget::paintEvent(QPaintEvent*)
{
    QImage image(size(), QImage::Format_RGB32);
    // The fill gives a background wherever the owner draws nothing, and is all that shows when
    // there is no window or parent.
    image.fill(palette().color(QPalette::Button));
    HWND h = m_hWnd;
    if (h && ::IsWindow(h)) {
        platform::CallGuarded([&] {
            CDC dc;
            if (!dc.CreateImageDC(&image))
                return;
            DRAWITEMSTRUCT dis{};
            dis.CtlType = ODT_BUTTON;
            dis.CtlID = static_cast<UINT>(::GetDlgCtrlID(h));
            dis.itemAction = ODA_DRAWENTIRE;
            // A pressed button with focus whose pointer has been dragged outside reports ODS_FOCUS
            // alone; ODS_SELECTED returns when the pointer does.
            dis.itemState = (pressed && inside ? ODS_SELECTED : 0) | (hasFocus() ? ODS_FOCUS : 0) |
                            (!isEnabled() ? ODS_DISABLED : 0);
            dis.hwndItem = h;
            dis.hDC = dc.GetSafeHdc();
            dis.rcItem = RECT{0, 0, width(), height()};
            // SendMessage returns only after the parent has drawn, so dis and the DC can live on
            // this stack frame. The parent must not keep the pointer.
            if (HWND parent = ::GetParent(h))
                ::SendMessage(parent, WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
            dc.DeleteDC();
        });
    }
    QPainter p(this);
    p.drawImage(0, 0, image);
}

QString RawTextOf(QWidget* w)
{
    const QVariant v = w->property("platformText");
    return v.isValid() ? v.toString() : QString();
}

void SetButtonText(QWidget* w, const QString& text)
{
    // The property holds the text for every kind of widget, so RawTextOf can read it back without
    // asking which kind it has.
    w->setProperty("platformText", text);
    if (auto* b = dynamic_cast<QAbstractButton*>(w))
        b->setText(text); // Qt shows "&x" as a mnemonic as well
    else if (auto* g = dynamic_cast<QGroupBox*>(w))
        g->setTitle(text);
    else if (auto* o = dynamic_cast<OwnerDrawWidget*>(w))
        o->text = text;
}

QWidget* CreateButton(HWND h, const CREATESTRUCT& cs, QWidget* parent)
{
    const DWORD style = static_cast<DWORD>(cs.style);
    const DWORD type = TypeOf(style);
    QWidget* w = nullptr;
    if (type == BS_OWNERDRAW) {
        w = new OwnerDrawWidget(h, parent);
    } else if (type == BS_GROUPBOX) {
        w = new GroupWidget(h, parent);
        w->setFocusPolicy(Qt::NoFocus);
    } else if (IsRadio(type)) {
        w = new RadioWidget(h, type, parent);
    } else if (IsCheck(type)) {
        auto* c = new CheckWidget(h, type, parent);
        c->setTristate(type == BS_3STATE || type == BS_AUTO3STATE);
        w = c;
    } else {
        auto* p = new PushWidget(h, parent);
        // Qt would otherwise let a focused push button in a dialog take over as the default; here
        // only the style decides.
        p->setAutoDefault(false);
        p->setDefault(type == BS_DEFPUSHBUTTON);
        w = p;
    }
    w->setFont(DialogFont());
    SetButtonText(w, cs.lpszName ? QString::fromUtf16(cs.lpszName) : QString());
    // Group boxes and owner-drawn widgets are not QAbstractButtons and skip this; clicks of the
    // latter are reported from ButtonProc.
    if (auto* b = dynamic_cast<QAbstractButton*>(w)) {
        b->setFocusPolicy(Qt::StrongFocus);
        QObject::connect(b, &QAbstractButton::clicked, b, [h] {
            if (::IsWindow(h))
                NotifyParent(h, BN_CLICKED, true);
        });
    }
    return w;
}

// Returns TRUE with *result set when the message has been answered here, and FALSE otherwise, also
// for messages it has acted on but leaves open to further handling, such as the mouse messages
// below.
BOOL ButtonProc(HWND h, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (message == WM_SETFONT) {
        ApplyFont(h, wParam);
        return FALSE;
    }
    QWidget* w = platform::detail::WidgetOf(h);
    if (!w)
        return FALSE;
    const DWORD type = TypeOf(StyleOf(h));
    auto* button = dynamic_cast<QAbstractButton*>(w);
    auto* owner = dynamic_cast<OwnerDrawWidget*>(w);
    switch (message) {
    case WM_SETTEXT:
        SetButtonText(w, TextArg(lParam));
        *result = TRUE;
        return TRUE;
    case WM_GETTEXT: *result = CopyText(RawTextOf(w), wParam, lParam); return TRUE;
    case WM_GETTEXTLENGTH: *result = RawTextOf(w).size(); return TRUE;
    case WM_GETDLGCODE:
        if (type == BS_GROUPBOX)
            *result = DLGC_STATIC;
        else if (IsRadio(type))
            *result = DLGC_BUTTON | DLGC_RADIOBUTTON;
        else if (type == BS_DEFPUSHBUTTON)
            *result = DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
        else if (type == BS_PUSHBUTTON)
            *result = DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
        else
            *result = DLGC_BUTTON;
        return TRUE;
    case BM_GETCHECK:
        if (auto* c = dynamic_cast<QCheckBox*>(w))
            *result = c->checkState() == Qt::Checked            ? BST_CHECKED
                      : c->checkState() == Qt::PartiallyChecked ? BST_INDETERMINATE
                                                                : BST_UNCHECKED;
        else if (auto* r = dynamic_cast<QRadioButton*>(w))
            *result = r->isChecked() ? BST_CHECKED : BST_UNCHECKED;
        else
            *result = owner ? owner->check : 0;
        return TRUE;
    case BM_SETCHECK:
        if (auto* c = dynamic_cast<QCheckBox*>(w)) {
            // Indeterminate on a two-state box becomes checked. Passing Qt::PartiallyChecked would
            // make Qt switch the box to three states.
            c->setCheckState(wParam == BST_CHECKED                            ? Qt::Checked
                             : wParam == BST_INDETERMINATE && c->isTristate() ? Qt::PartiallyChecked
                             : wParam == BST_INDETERMINATE                    ? Qt::Checked
                                                                              : Qt::Unchecked);
        } else if (auto* r = dynamic_cast<QRadioButton*>(w)) {
            // Changes this button alone and emits no clicked signal, so UncheckGroup can send
            // BM_SETCHECK to siblings without causing notifications or a new round of unchecking.
            r->setChecked(wParam != BST_UNCHECKED);
        } else if (owner) {
            owner->check = static_cast<int>(wParam);
        }
        *result = 0;
        return TRUE;
    case BM_GETSTATE: {
        LRESULT s = 0;
        if (auto* c = dynamic_cast<QCheckBox*>(w))
            s = c->checkState() == Qt::Checked            ? BST_CHECKED
                : c->checkState() == Qt::PartiallyChecked ? BST_INDETERMINATE
                                                          : 0;
        else if (auto* r = dynamic_cast<QRadioButton*>(w))
            s = r->isChecked() ? BST_CHECKED : 0;
        if ((button && button->isDown()) || (owner && owner->pressed && owner->inside))
            s |= BST_PUSHED;
        if (w->hasFocus())
            s |= BST_FOCUS;
        *result = s;
        return TRUE;
    }
    case BM_SETSTATE:
        if (button)
            button->setDown(wParam != 0);
        else if (owner) {
            owner->pressed = owner->inside = wParam != 0;
            owner->update();
        }
        *result = 0;
        return TRUE;
    case BM_SETSTYLE: {
        // Replaces the low 16 bits, which hold the button styles, and keeps the window styles
        // above them: 0x50010000 with wParam 1 becomes 0x50010001.
        const DWORD old = StyleOf(h);
        ::SetWindowLong(h, GWL_STYLE, static_cast<LONG>((old & ~0xFFFFu) | (static_cast<DWORD>(wParam) & 0xFFFFu)));
        if (auto* p = dynamic_cast<QPushButton*>(w))
            p->setDefault((wParam & BS_TYPEMASK) == BS_DEFPUSHBUTTON);
        *result = 0;
        return TRUE;
    }
    case BM_CLICK:
        // click() runs nextCheckState and the clicked signal, so the parent is told by the same
        // path as for a real click. An owner-drawn widget has no such signal and notifies
        // directly. Disabled buttons ignore the message.
        if (button && button->isEnabled())
            button->click();
        else if (owner && w->isEnabled())
            NotifyParent(h, BN_CLICKED, false);
        *result = 0;
        return TRUE;
    default: break;
    }
    if (owner) {
        switch (message) {
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            // The capture brings the move and release messages here even when the pointer leaves
            // the button. A double click counts as a second press, so fast clicking loses none.
            owner->pressed = owner->inside = true;
            ::SetCapture(h);
            ::SetFocus(h);
            owner->update();
            return FALSE;
        case WM_MOUSEMOVE:
            if (owner->pressed) {
                RECT rc;
                ::GetClientRect(h, &rc);
                // Coordinates are signed: with the capture held, a pointer 5 units left of the
                // button gives x = -5, which must not read as 65531.
                const int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
                // Right and bottom are exclusive: a button 20 wide accepts x from 0 to 19.
                const bool in = x >= rc.left && x < rc.right && y >= rc.top && y < rc.bottom;
                if (in != owner->inside) {
                    owner->inside = in;
                    owner->update();
                }
            }
            return FALSE;
        case WM_LBUTTONUP:
            if (owner->pressed) {
                // Saved before the flags are cleared. The parent is notified last, because its
                // handler may destroy the button, and owner is not touched after that.
                const bool click = owner->inside;
                owner->pressed = owner->inside = false;
                ::ReleaseCapture();
                owner->update();
                if (click)
                    NotifyParent(h, BN_CLICKED, false);
            }
            return FALSE;
        // Focus and the enabled state are part of the item state, so a change needs a new
        // WM_DRAWITEM.
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
        case WM_ENABLE: owner->update(); return FALSE;
        default: break;
        }
    }
    return FALSE;
}

} // namespace

void RegisterButton()
{
    platform::WndClass c;
    c.makeObject = [] { return static_cast<CWnd*>(new CButton); }; // what FromHandle gives for it
    c.name = CString(WC_BUTTON);
    c.createWidget = [](HWND h, const CREATESTRUCT& cs, QWidget* parent) { return CreateButton(h, cs, parent); };
    c.classProc = &ButtonProc;
    // owner-drawn buttons are painted through our back buffer; the others by Qt
    c.painted = false;
    platform::RegisterWndClass(c);
}

} // namespace platform::ctl
