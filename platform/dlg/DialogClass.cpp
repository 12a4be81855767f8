// The window class of dialogs: a QDialog for dialogs of their own, a plain widget for child
// dialogs (panels, property pages). Both are painted by our code on the button-face colour.
#include <platform/dlg/Dialog.h>
#include <platform/wnd/Bridge.h>

#include <QDialog>
#include <QKeyEvent>

namespace platform::detail {

namespace {

// Keys reach the dialog through the dialog manager; Qt's own Return/Escape handling of QDialog
// (which would hide the window) never runs.
class DialogWidget : public Bridged<QDialog> {
public:
    using Bridged<QDialog>::Bridged;

protected:
    void keyPressEvent(QKeyEvent* e) override { e->ignore(); }
    void reject() override {}
    void accept() override {}
    void done(int) override {}
};

class ChildDialogWidget : public Bridged<QWidget> {
public:
    using Bridged<QWidget>::Bridged;
};

QWidget* CreateDialogWidget(HWND h, const CREATESTRUCT& cs, QWidget* parent)
{
    QWidget* w = nullptr;
    if (cs.style & WS_CHILD)
        w = new ChildDialogWidget(h, parent);
    else
        w = new DialogWidget(h, parent);
    w->setFont(platform::DialogFont());
    return w;
}

BOOL DialogClassProc(HWND h, UINT message, WPARAM, LPARAM, LRESULT* result)
{
    switch (message) {
    case WM_GETDLGCODE: *result = 0; return TRUE;
    case WM_SETFOCUS:
        // A dialog keeps no focus of its own: its first tab stop takes it.
        PassFocusOn(h);
        *result = 0;
        return TRUE;
    default: return FALSE;
    }
}

} // namespace

void RegisterDialogClass()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    platform::WndClass c;
    c.name = CString(WC_DIALOG);
    c.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(15 + 1)); // COLOR_BTNFACE + 1
    c.createWidget = &CreateDialogWidget;
    c.classProc = &DialogClassProc;
    c.painted = true;
    platform::RegisterWndClass(c);
}

} // namespace platform::detail
