// Focus, mouse capture, cursors, the wait cursor and logical cursor clipping.

#include <platform/wnd/detail/WndImpl.h>
#include <platform/wnd/WinApp.h>

#include <platform/gdi/ResourceImages.h>

#include <QApplication>
#include <QCursor>
#include <QPixmap>
#include <QWidget>

#include <optional>

using namespace platform::detail;

namespace {
// May still name a window that has since been destroyed. GetCapture drops such a handle;
// SetCapture works with the raw value and so looks the old holder up again before touching it.
HWND g_capture = nullptr;
HCURSOR g_cursor = nullptr;
// Unset means no clipping. The QRect form is inclusive, so ClipCursor takes 1 off the exclusive
// right and bottom edges and GetClipCursor adds it back.
std::optional<QRect> g_clip;
int g_waitCount = 0;
int g_showCount = 0;
} // namespace

// ---- focus -------------------------------------------------------------------------------------

HWND SetFocus(HWND hWnd)
{
    HWND prev = ::GetFocus();
    WndEntry* e = Entry(hWnd);
    if (!e || !e->widget)
        return prev;
    QWidget* w = e->widget;
    QWidget* top = w->window();
    // In Qt a widget holds the keyboard focus only while its window is active, and
    // activateWindow() is a request that may take effect later. Making the window active in Qt's
    // own state at once lets the setFocus below count immediately.
    if (top && top->isVisible() && QApplication::activeWindow() != top) {
        top->activateWindow();
        if (QApplication::activeWindow() != top)
            QApplication::setActiveWindow(top);
    }
    w->setFocus(Qt::OtherFocusReason);
    return prev;
}

HWND GetFocus()
{
    QWidget* f = QApplication::focusWidget();
    return f ? WindowOfWidget(f) : nullptr;
}

CWnd* CWnd::SetFocus()
{
    return FromHandle(::SetFocus(m_hWnd));
}
CWnd* CWnd::GetFocus()
{
    return FromHandle(::GetFocus());
}

// ---- capture -----------------------------------------------------------------------------------

HWND SetCapture(HWND hWnd)
{
    HWND prev = g_capture;
    if (!Entry(hWnd))
        return prev;
    // Taking the capture again changes nothing and sends no WM_CAPTURECHANGED.
    if (prev == hWnd)
        return prev;
    if (WndEntry* pe = Entry(prev); pe && pe->widget && QWidget::mouseGrabber() == pe->widget)
        pe->widget->releaseMouse();
    // The new holder is recorded before the old one is told, so a WM_CAPTURECHANGED handler that
    // asks for the capture already sees hWnd. That handler may also destroy windows, which is why
    // hWnd is looked up afresh before the grab.
    g_capture = hWnd;
    if (prev && Entry(prev))
        ::SendMessage(prev, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hWnd));
    // The offscreen platform has no pointer grab; the layer redirects mouse input itself.
    if (WndEntry* e = Entry(hWnd);
        e && e->widget && e->widget->isVisible() && QGuiApplication::platformName() != QLatin1String("offscreen"))
        e->widget->grabMouse();
    return prev;
}

HWND GetCapture()
{
    if (g_capture && !Entry(g_capture))
        g_capture = nullptr;
    return g_capture;
}

BOOL ReleaseCapture()
{
    HWND old = g_capture;
    // Cleared before the message goes out, so the handler finds no capture. A window already being
    // destroyed gets no message.
    g_capture = nullptr;
    if (WndEntry* e = Entry(old)) {
        if (e->widget && QWidget::mouseGrabber() == e->widget)
            e->widget->releaseMouse();
        if (!e->destroying)
            ::SendMessage(old, WM_CAPTURECHANGED, 0, 0);
    }
    return TRUE;
}

CWnd* CWnd::SetCapture()
{
    return FromHandle(::SetCapture(m_hWnd));
}
CWnd* CWnd::GetCapture()
{
    return FromHandle(::GetCapture());
}

// ---- cursors -----------------------------------------------------------------------------------

void platform::detail::ApplyCursor(HCURSOR h, QWidget* w)
{
    // A null handle hides the cursor, a standard one maps to a Qt shape, and the rest are drawn
    // from their image with its hotspot. A handle without an image leaves the widget's cursor as
    // it was.
    if (!w)
        return;
    if (!h) {
        w->setCursor(Qt::BlankCursor);
        return;
    }
    int shape = platform::StandardCursorShape(h);
    if (shape >= 0) {
        w->setCursor(QCursor(Qt::CursorShape(shape)));
        return;
    }
    QImage img = platform::IconImage(h, 32);
    if (img.isNull())
        return;
    QPoint hot = platform::IconHotspot(h);
    w->setCursor(QCursor(QPixmap::fromImage(img), hot.x(), hot.y()));
}

HCURSOR SetCursor(HCURSOR hCursor)
{
    HCURSOR prev = g_cursor;
    g_cursor = hCursor;
    // The cursor goes to the capture holder first, then to the window under the pointer, and last
    // to the window whose WM_SETCURSOR is being handled.
    HWND target = ::GetCapture();
    if (!target) {
        QWidget* under = QApplication::widgetAt(QCursor::pos());
        target = under ? WindowOfWidget(under) : nullptr;
        if (!target)
            if (MsgContext* c = CurrentContext(); c && c->msg.message == WM_SETCURSOR)
                target = c->msg.hwnd;
    }
    if (WndEntry* e = Entry(target))
        ApplyCursor(hCursor, e->client ? e->client : e->widget.data());
    return prev;
}

HCURSOR GetCursor()
{
    return g_cursor;
}

QPoint platform::detail::ClampToClip(QPoint g)
{
    if (!g_clip)
        return g;
    // Clipping to {0, 0, 100, 50} stores right 99 and bottom 49, so a pointer at (150, 60) is
    // reported as (99, 49).
    const QRect& r = *g_clip;
    return QPoint(std::clamp(g.x(), r.left(), r.right()), std::clamp(g.y(), r.top(), r.bottom()));
}

BOOL GetCursorPos(LPPOINT p)
{
    if (!p)
        return FALSE;
    QPoint g = ClampToClip(QCursor::pos());
    p->x = g.x();
    p->y = g.y();
    return TRUE;
}

BOOL SetCursorPos(int x, int y)
{
    QCursor::setPos(ClampToClip(QPoint(x, y)));
    return TRUE;
}

BOOL ClipCursor(LPCRECT r)
{
    if (!r)
        g_clip.reset();
    else
        g_clip = QRect(QPoint(r->left, r->top), QPoint(r->right - 1, r->bottom - 1));
    return TRUE;
}

BOOL GetClipCursor(LPRECT r)
{
    if (!r)
        return FALSE;
    if (g_clip)
        *r = RECT{g_clip->left(), g_clip->top(), g_clip->right() + 1, g_clip->bottom() + 1};
    else
        *r = RECT{-32768, -32768, 32767, 32767};
    return TRUE;
}

int ShowCursor(BOOL bShow)
{
    // Returns the count after the change: from 0, a hide gives -1 and the next show gives 0.
    return bShow ? ++g_showCount : --g_showCount;
}

HCURSOR LoadCursor(HINSTANCE, LPCTSTR name)
{
    // A name is accepted only as an integer id packed into the pointer; a real string yields null.
    if (!IS_INTRESOURCE(name))
        return nullptr;
    UINT id = UINT(reinterpret_cast<uintptr_t>(name));
    Qt::CursorShape shape;
    switch (id) {
    case 32512: shape = Qt::ArrowCursor; break;
    case 32513: shape = Qt::IBeamCursor; break;
    case 32514: shape = Qt::WaitCursor; break;
    case 32515: shape = Qt::CrossCursor; break;
    case 32516: shape = Qt::UpArrowCursor; break;
    case 32642: shape = Qt::SizeFDiagCursor; break;
    case 32643: shape = Qt::SizeBDiagCursor; break;
    case 32644: shape = Qt::SizeHorCursor; break;
    case 32645: shape = Qt::SizeVerCursor; break;
    case 32646: shape = Qt::SizeAllCursor; break;
    case 32648: shape = Qt::ForbiddenCursor; break;
    case 32649: shape = Qt::PointingHandCursor; break;
    case 32650: shape = Qt::BusyCursor; break;
    case 32651: shape = Qt::WhatsThisCursor; break;
    // Ids outside the standard set are looked up among the program's own cursor resources.
    default: return platform::LoadResourceCursor(id);
    }
    return platform::StandardCursorHandle(int(shape));
}

void MessageBeep(UINT)
{
    QApplication::beep();
}

// ---- the wait cursor ---------------------------------------------------------------------------

void CCmdTarget::BeginWaitCursor()
{
    // Calls nest: just the first one pushes Qt's override cursor, and the matching last End pops
    // it. Two Begins and one End leave the wait cursor showing.
    if (g_waitCount++ == 0 && QGuiApplication::instance())
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

void CCmdTarget::EndWaitCursor()
{
    // A surplus End stops at the zero test, so the count cannot go negative and no foreign
    // override is popped.
    if (g_waitCount > 0 && --g_waitCount == 0 && QGuiApplication::instance())
        QGuiApplication::restoreOverrideCursor();
}

void CCmdTarget::RestoreWaitCursor()
{
    // Replaces the top override instead of pushing another, so the nesting count still matches.
    if (g_waitCount > 0 && QGuiApplication::instance())
        QGuiApplication::changeOverrideCursor(Qt::WaitCursor);
}

CWaitCursor::CWaitCursor()
{
    AfxGetApp() ? AfxGetApp()->BeginWaitCursor() : CCmdTarget().BeginWaitCursor();
}
CWaitCursor::~CWaitCursor()
{
    // A temporary target is enough because the count belongs to this file, not to an object.
    CCmdTarget().EndWaitCursor();
}
void CWaitCursor::Restore()
{
    CCmdTarget().RestoreWaitCursor();
}
