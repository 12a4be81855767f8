// The paint model of windows painted by our code: a back buffer per window, the invalid
// region, WM_PAINT passes run by the layer, and the device contexts on the buffer.

#include <platform/wnd/detail/WndImpl.h>
#include <platform/wnd/ModalPump.h>
#include <platform/wnd/WndDC.h>

#include <platform/gdi/detail/DCState.h>
#include <platform/gdi/detail/GdiData.h>

#include <QAbstractScrollArea>
#include <QWidget>

#include <algorithm>
#include <map>
#include <vector>

using namespace platform::detail;

namespace {
// The shared painters begun since the end of the last message.
std::vector<QPainter*>& ActivePainters()
{
    // Allocated once and never freed, so a Surface destroyed late in shutdown can still take its
    // painter off the list.
    static auto* v = new std::vector<QPainter*>;
    return *v;
}

void RememberPainter(QPainter* p)
{
    auto& v = ActivePainters();
    // A painter may be ended and begun again within one message; it is listed once however often
    // that happens.
    if (std::find(v.begin(), v.end(), p) == v.end())
        v.push_back(p);
}
} // namespace

Surface::Surface()
{
    // Each surface passes the same function, so repeating the call as more surfaces are made
    // changes nothing.
    platform::detail::SetSharedPainterBegunHook(&RememberPainter);
}

Surface::~Surface()
{
    // The list holds raw pointers to the painter member. One left here would be touched by
    // EndMessagePainters after the surface is gone.
    auto& v = ActivePainters();
    v.erase(std::remove(v.begin(), v.end(), &painter), v.end());
}

void platform::detail::EndMessagePainters()
{
    // Ends what is still active but leaves painterUsers as it is: a later Acquire begins the
    // painter again, and Release accepts a painter that is already inactive.
    auto& v = ActivePainters();
    for (QPainter* p : v)
        if (p->isActive())
            p->end();
    v.clear();
}

QPainter* Surface::Acquire()
{
    // DCs open on the same window share one painter, so it is begun only when inactive. The count
    // below goes up even if begin fails, so each Acquire needs exactly one Release.
    if (!painter.isActive() && !back.isNull() && painter.begin(&back))
        RememberPainter(&painter);
    ++painterUsers;
    return &painter;
}

void Surface::Release()
{
    // With two users the first Release leaves the count at 1 and the painter running; the second
    // ends it. A surplus call at zero does nothing.
    if (painterUsers > 0 && --painterUsers == 0 && painter.isActive())
        painter.end();
}

Surface* platform::detail::SurfaceOf(WndEntry* e)
{
    // Made on first use with the whole client area invalid and an erase due. The image is at least
    // 1x1 because Qt cannot paint on a null image, while the invalid region uses the real size and
    // stays empty for an empty client area.
    if (!e->surface) {
        e->surface = std::make_unique<Surface>();
        QSize s = ClientSize(e);
        e->surface->back = QImage(s.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
        e->surface->back.fill(Qt::white);
        e->surface->invalid = QRegion(QRect(QPoint(0, 0), s));
        e->surface->erase = true;
    }
    return e->surface.get();
}

void platform::detail::SyncSurfaceSize(WndEntry* e)
{
    // A window that our code does not paint gets no buffer here, but one it already has, for
    // example from GetDC, still follows the size.
    if (!e->cls || !e->cls->painted) {
        if (!e->surface)
            return;
    }
    Surface* s = SurfaceOf(e);
    QSize want = ClientSize(e).expandedTo(QSize(1, 1));
    QSize old = s->back.size();
    if (want == old)
        return;
    // The painter has to leave the old image before that image is replaced below.
    if (s->painter.isActive())
        s->painter.end();
    QImage n(want, QImage::Format_RGB32);
    n.fill(Qt::white);
    {
        // The inner scope ends this painter before the new image is assigned to the buffer.
        QPainter p(&n);
        p.drawImage(0, 0, s->back);
    }
    s->back = n;
    // Open DCs keep a pointer to this same painter, so it is begun again on the new image while it
    // has users.
    if (s->painterUsers > 0)
        s->painter.begin(&s->back);
    UINT cs = e->cls ? e->cls->style : 0;
    bool all =
        ((cs & CS_HREDRAW) && want.width() != old.width()) || ((cs & CS_VREDRAW) && want.height() != old.height());
    // Growing from 100x50 to 120x50 invalidates only the strip from x=100 to 119, or all 120x50 if
    // the class has CS_HREDRAW. Shrinking without those styles leaves nothing fresh.
    QRegion fresh = all ? QRegion(QRect(QPoint(0, 0), want))
                        : QRegion(QRect(QPoint(0, 0), want)).subtracted(QRegion(QRect(QPoint(0, 0), old)));
    if (!fresh.isEmpty())
        InvalidateRegion(e, fresh, true);
}

void platform::detail::InvalidateRegion(WndEntry* e, const QRegion& r, bool erase)
{
    Surface* s = SurfaceOf(e);
    QRegion clipped = r.intersected(QRect(QPoint(0, 0), ClientSize(e)));
    if (clipped.isEmpty())
        return;
    s->invalid |= clipped;
    // The flag is only raised here: a later call without erase does not cancel an erase that is
    // still due.
    if (erase)
        s->erase = true;
    // During the window's own pass the region is only recorded; one repaint is queued after.
    if (!s->inPass && e->widget && e->redraw)
        e->widget->update(clipped.translated(ClientOrigin(e)));
}

void platform::detail::RunPaint(WndEntry* e)
{
    Surface* s = SurfaceOf(e);
    // A nested call during the pass stops here, as does a window with redraw off; their invalid
    // region is kept for later.
    if (s->inPass || !e->redraw || !DeliveryAllowed(e->hwnd))
        return;
    HWND h = e->hwnd;
    s->inPass = true;
    // The region moves to passRegion before the message goes out, so whatever the handler
    // invalidates collects separately in invalid and is not lost when the pass ends.
    s->passRegion = s->invalid;
    s->invalid = QRegion();
    Deliver(h, WM_PAINT, 0, 0);
    // The handler may destroy the window, so the entry and surface are looked up again by handle
    // instead of using the old pointers.
    if (!(e = Entry(h)))
        return;
    s = e->surface.get();
    s->inPass = false;
    // If the handler never called BeginPaint, its region is dropped here and not invalidated
    // again.
    s->passRegion = QRegion();
    if (e->widget) {
        if (!s->invalid.isEmpty())
            e->widget->update(); // the one queued repaint for what the pass invalidated
    }
}

namespace {

QRegion RegionOf(CRgn* pRgn)
{
    // Null and an unknown handle both give an empty region. Callers for which null means the whole
    // client must test for it first.
    if (!pRgn)
        return QRegion();
    RegionObj* r = FindRegion(pRgn->GetSafeHandle());
    return r ? r->region : QRegion();
}

QRegion RegionOf(HRGN h)
{
    RegionObj* r = FindRegion(h);
    return r ? r->region : QRegion();
}

QRegion WholeClient(WndEntry* e)
{
    return QRegion(QRect(QPoint(0, 0), ClientSize(e)));
}

// DCs the layer created for the free functions (GetDC, BeginPaint): released by handle.
struct OpenDC {
    HWND hwnd;
    CDC* dc;
    bool ownsObject;
};
std::map<HDC, OpenDC>& OpenDCs()
{
    static auto* m = new std::map<HDC, OpenDC>;
    return *m;
}

bool OpenOn(HWND h, CDC* dc, const QRegion* clip, bool window)
{
    WndEntry* e = Entry(h);
    if (!e)
        return false;
    Surface* s = SurfaceOf(e);
    QPainter* p = s->Acquire();
    // On failure the painter use is given back at once; on success CloseOn gives it back.
    if (!dc->CreateImageDC(&s->back, p)) {
        s->Release();
        return false;
    }
    dc->SetWindowHandle(h);
    // A region passed in is applied even when it is empty, so a BeginPaint with nothing invalid
    // does not fall back to the whole client.
    if (clip)
        dc->SetDeviceClip(*clip);
    else if (!window)
        dc->SetDeviceClip(WholeClient(e));
    return true;
}

void CloseOn(HWND h, CDC* dc, bool flushToScreen)
{
    if (!dc->m_hDC)
        return; // never opened
    // The drawn area is read while the DC is still open, and the DC is closed before Release,
    // which may end the painter it draws with.
    CRect dirty = dc->TakeDirtyRect();
    dc->DeleteDC();
    WndEntry* e = Entry(h);
    // If the window was destroyed while the DC was open, its surface and painter went with it and
    // there is nothing to release.
    if (!e || !e->surface)
        return;
    Surface* s = e->surface.get();
    s->Release();
    if (flushToScreen && !dirty.IsRectEmpty() && e->widget) {
        QRect r(dirty.left, dirty.top, dirty.Width(), dirty.Height());
        // Outside a pass the widget is asked to show what was drawn. During a pass no update is
        // queued from here; UpdateWindow queues its own once RunPaint returns.
        if (!s->inPass)
            e->widget->update(r.translated(ClientOrigin(e)));
    }
}

void BeginPaintInto(HWND h, CDC* dc, PAINTSTRUCT* ps)
{
    *ps = PAINTSTRUCT{};
    WndEntry* e = Entry(h);
    if (!e)
        return;
    Surface* s = SurfaceOf(e);
    QRegion region;
    if (s->inPass) {
        region = s->passRegion;
        // Taking the region empties it, so a second BeginPaint in the same pass gets an empty
        // clip.
        s->passRegion = QRegion();
    } else {
        // Outside a pass BeginPaint validates what is invalid (empty when nothing is).
        region = s->invalid;
        s->invalid = QRegion();
    }
    bool erase = s->erase;
    // Cleared before WM_ERASEBKGND is sent, so a handler that begins painting itself does not
    // trigger another erase.
    s->erase = false;
    if (!OpenOn(h, dc, &region, false))
        return;
    ps->hdc = dc->m_hDC;
    QRect b = region.boundingRect();
    // RECT excludes its right and bottom edges, while QRect::right() is the last pixel inside. For
    // left 10 and width 20 the right edge is 30, not 29.
    ps->rcPaint = RECT{b.left(), b.top(), b.left() + b.width(), b.top() + b.height()};
    ps->fErase = TRUE;
    if (erase) {
        LRESULT erased = ::SendMessage(h, WM_ERASEBKGND, reinterpret_cast<WPARAM>(ps->hdc), 0);
        ps->fErase = erased ? FALSE : TRUE;
    }
}

} // namespace

// ---- CWnd paint calls -----------------------------------------------------------------------

void CWnd::Invalidate(BOOL bErase)
{
    InvalidateRect(nullptr, bErase);
}

void CWnd::InvalidateRect(LPCRECT r, BOOL bErase)
{
    ::InvalidateRect(m_hWnd, r, bErase);
}

namespace {
// A control drawn by its widget: a scrolling one (list, tree, edit) draws its contents in its
// viewport, which an update of the frame alone leaves as it was.
void UpdateControlWidget(QWidget* w, bool bNow)
{
    QWidget* target = w;
    if (auto* area = qobject_cast<QAbstractScrollArea*>(w))
        if (area->viewport())
            target = area->viewport();
    // The frame is refreshed as well as the viewport. repaint() draws before it returns; update()
    // only queues the drawing.
    if (target != w)
        bNow ? w->repaint() : w->update();
    bNow ? target->repaint() : target->update();
}

} // namespace

BOOL InvalidateRect(HWND hWnd, LPCRECT r, BOOL bErase)
{
    WndEntry* e = Entry(hWnd);
    if (!e)
        return FALSE;
    // The two-point QRect includes both corners, hence the -1: left 10 and right 30 cover pixels
    // 10 to 29.
    QRegion rg = r ? QRegion(QRect(QPoint(r->left, r->top), QPoint(r->right - 1, r->bottom - 1))) : WholeClient(e);
    // An empty or inverted rectangle succeeds without asking for anything, also for a control
    // painted by Qt.
    if (r && (r->right <= r->left || r->bottom <= r->top))
        return TRUE;
    if (e->cls && !e->cls->painted && e->widget) {
        // Painted by Qt: a repaint is all there is to ask for.
        UpdateControlWidget(e->widget, false);
        return TRUE;
    }
    InvalidateRegion(e, rg, bErase != FALSE);
    return TRUE;
}

void CWnd::InvalidateRgn(CRgn* pRgn, BOOL bErase)
{
    WndEntry* e = Entry(m_hWnd);
    if (!e)
        return;
    // Null must be told apart here, since RegionOf would turn it into an empty region and nothing
    // would be invalidated.
    InvalidateRegion(e, pRgn ? RegionOf(pRgn) : WholeClient(e), bErase != FALSE);
}

void CWnd::ValidateRect(LPCRECT r)
{
    WndEntry* e = Entry(m_hWnd);
    // Without a surface nothing has been recorded as invalid, so none is created just to validate
    // it.
    if (!e || !e->surface)
        return;
    if (!r)
        e->surface->invalid = QRegion();
    else
        e->surface->invalid -= QRegion(QRect(QPoint(r->left, r->top), QPoint(r->right - 1, r->bottom - 1)));
}

void CWnd::ValidateRgn(CRgn* pRgn)
{
    WndEntry* e = Entry(m_hWnd);
    if (!e || !e->surface)
        return;
    if (!pRgn)
        e->surface->invalid = QRegion();
    else
        e->surface->invalid -= RegionOf(pRgn);
}

BOOL UpdateWindow(HWND hWnd)
{
    WndEntry* e = Entry(hWnd);
    if (!e)
        return FALSE;
    if (!e->cls || !e->cls->painted) {
        if (e->widget)
            UpdateControlWidget(e->widget, true);
        return TRUE;
    }
    Surface* s = SurfaceOf(e);
    if (s->invalid.isEmpty() || s->inPass)
        return TRUE;
    // Copied first because RunPaint empties the invalid region, and the same area must then be
    // shown on the widget.
    QRegion r = s->invalid;
    RunPaint(e);
    // The paint handler may have destroyed the window.
    if ((e = Entry(hWnd)) && e->widget)
        e->widget->update(r.translated(ClientOrigin(e)));
    return TRUE;
}

void CWnd::UpdateWindow()
{
    ::UpdateWindow(m_hWnd);
}

namespace {
void Redraw(HWND h, const QRegion* rg, UINT flags)
{
    WndEntry* e = Entry(h);
    if (!e)
        return;
    QRegion r = rg ? *rg : WholeClient(e);
    if (flags & RDW_INVALIDATE) {
        if (e->cls && !e->cls->painted) {
            if (e->widget)
                UpdateControlWidget(e->widget, false);
        } else {
            InvalidateRegion(e, r, (flags & RDW_ERASE) != 0);
        }
    }
    if ((flags & RDW_VALIDATE) && e->surface) {
        e->surface->invalid -= r;
        if (flags & RDW_NOERASE)
            e->surface->erase = false;
    }
    if (flags & RDW_ALLCHILDREN) {
        // Iterates over a copy, because a child painting at once can run handlers that create or
        // destroy windows. A handle that has died meanwhile is ignored by the Entry check above.
        std::vector<HWND> kids = e->children;
        // Children get no region, so each is redrawn over its whole client area.
        for (HWND c : kids)
            Redraw(c, nullptr, flags);
    }
    // Runs after the children, so with RDW_UPDATENOW they paint before their parent. It uses the
    // handle because the entry may be gone by now.
    if (flags & (RDW_UPDATENOW | RDW_ERASENOW))
        ::UpdateWindow(h);
}
} // namespace

BOOL RedrawWindow(HWND hWnd, LPCRECT lprc, HRGN hrgn, UINT flags)
{
    if (!Entry(hWnd))
        return FALSE;
    QRegion r;
    const QRegion* pr = nullptr;
    // A region takes precedence over a rectangle. With neither, the pointer stays null and Redraw
    // takes the whole client.
    if (hrgn) {
        r = RegionOf(hrgn);
        pr = &r;
    } else if (lprc) {
        r = QRegion(QRect(QPoint(lprc->left, lprc->top), QPoint(lprc->right - 1, lprc->bottom - 1)));
        pr = &r;
    }
    Redraw(hWnd, pr, flags);
    return TRUE;
}

BOOL CWnd::RedrawWindow(LPCRECT lpRectUpdate, CRgn* prgnUpdate, UINT flags)
{
    return ::RedrawWindow(m_hWnd, lpRectUpdate, prgnUpdate ? static_cast<HRGN>(prgnUpdate->GetSafeHandle()) : nullptr,
                          flags);
}

BOOL CWnd::GetUpdateRect(LPRECT lpRect, BOOL bErase)
{
    WndEntry* e = Entry(m_hWnd);
    QRect b = e && e->surface ? e->surface->invalid.boundingRect() : QRect();
    if (lpRect)
        *lpRect = b.isEmpty() ? RECT{0, 0, 0, 0} : RECT{b.left(), b.top(), b.left() + b.width(), b.top() + b.height()};
    if (bErase && e && e->surface && e->surface->erase && !b.isEmpty()) {
        CClientDC dc(this);
        ::SendMessage(m_hWnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc.m_hDC), 0);
        e->surface->erase = false;
    }
    return b.isEmpty() ? FALSE : TRUE;
}

void CWnd::SetRedraw(BOOL bRedraw)
{
    SendMessage(WM_SETREDRAW, bRedraw, 0);
}

void CWnd::ScrollWindow(int dx, int dy, LPCRECT lpRect, LPCRECT lpClipRect)
{
    WndEntry* e = Entry(m_hWnd);
    if (!e)
        return;
    QRect area = lpRect ? QRect(QPoint(lpRect->left, lpRect->top), QPoint(lpRect->right - 1, lpRect->bottom - 1))
                        : QRect(QPoint(0, 0), ClientSize(e));
    if (lpClipRect)
        area &= QRect(QPoint(lpClipRect->left, lpClipRect->top), QPoint(lpClipRect->right - 1, lpClipRect->bottom - 1));
    Surface* s = SurfaceOf(e);
    bool wasActive = s->painter.isActive();
    // Qt allows one active painter per image, so the shared one steps aside for the local painter
    // below.
    if (wasActive)
        s->painter.end();
    // Source and destination overlap, so the pixels are copied out before they are drawn back
    // shifted.
    QImage copy = s->back.copy(area);
    {
        QPainter p(&s->back);
        p.setClipRect(area);
        p.drawImage(area.topLeft() + QPoint(dx, dy), copy);
    }
    if (wasActive)
        s->painter.begin(&s->back);
    // The pending invalid region moves with the pixels; the strip scrolled in is exposed.
    QRegion inside = s->invalid & area;
    s->invalid = (s->invalid - area) | (inside.translated(dx, dy) & area);
    // For an area 50 high and dy = -10 the pixels move up, and rows 40 to 49 are exposed.
    QRegion exposed = QRegion(area) - QRegion(area.translated(dx, dy));
    // Child windows move only when the whole client scrolls. lastPos shifts by the same amount to
    // stay in step with the widget.
    if (!lpRect) {
        for (HWND c : e->children)
            if (WndEntry* ce = Entry(c); ce && ce->widget) {
                ce->widget->move(ce->widget->pos() + QPoint(dx, dy));
                ce->lastPos += QPoint(dx, dy);
            }
    }
    InvalidateRegion(e, exposed, true);
    // The moved pixels must reach the screen too, not just the exposed strip, so the whole area is
    // updated.
    if (e->widget)
        e->widget->update(area.translated(ClientOrigin(e)));
}

// ---- the DCs --------------------------------------------------------------------------------

HDC BeginPaint(HWND hWnd, LPPAINTSTRUCT ps)
{
    auto* dc = new CDC;
    BeginPaintInto(hWnd, dc, ps);
    // BeginPaintInto clears the structure first, so a null hdc means that no DC was opened.
    if (!ps->hdc) {
        delete dc;
        return nullptr;
    }
    OpenDCs()[ps->hdc] = OpenDC{hWnd, dc, true};
    return ps->hdc;
}

BOOL EndPaint(HWND hWnd, const PAINTSTRUCT* ps)
{
    if (!ps || !ps->hdc)
        return TRUE;
    auto it = OpenDCs().find(ps->hdc);
    if (it == OpenDCs().end())
        return FALSE;
    OpenDC od = it->second;
    // The entry goes before the DC is closed, so a second EndPaint with the same handle finds
    // nothing and returns FALSE.
    OpenDCs().erase(it);
    CloseOn(hWnd, od.dc, true);
    delete od.dc;
    return TRUE;
}

HDC GetDC(HWND hWnd)
{
    if (!hWnd)
        return nullptr;
    auto* dc = new CDC;
    if (!OpenOn(hWnd, dc, nullptr, false)) {
        delete dc;
        return nullptr;
    }
    HDC h = dc->m_hDC;
    OpenDCs()[h] = OpenDC{hWnd, dc, true};
    return h;
}

int ReleaseDC(HWND hWnd, HDC hDC)
{
    auto it = OpenDCs().find(hDC);
    if (it == OpenDCs().end())
        return 0;
    OpenDC od = it->second;
    OpenDCs().erase(it);
    // The window recorded at opening wins over the argument, so the painter use is given back to
    // the surface it was taken from.
    CloseOn(od.hwnd ? od.hwnd : hWnd, od.dc, true);
    delete od.dc;
    return 1;
}

CDC* CWnd::GetDC()
{
    HDC h = ::GetDC(m_hWnd);
    // The object belongs to the table: it lives until ReleaseDC, and the caller must not delete
    // it.
    return h ? OpenDCs()[h].dc : nullptr;
}

CDC* CWnd::GetWindowDC()
{
    return GetDC();
}

int CWnd::ReleaseDC(CDC* pDC)
{
    return pDC ? ::ReleaseDC(m_hWnd, pDC->m_hDC) : 0;
}

CDC* CWnd::BeginPaint(LPPAINTSTRUCT lpPaint)
{
    HDC h = ::BeginPaint(m_hWnd, lpPaint);
    return h ? OpenDCs()[h].dc : nullptr;
}

void CWnd::EndPaint(LPPAINTSTRUCT lpPaint)
{
    ::EndPaint(m_hWnd, lpPaint);
}

IMPLEMENT_DYNAMIC(CPaintDC, CDC)
IMPLEMENT_DYNAMIC(CClientDC, CDC)
IMPLEMENT_DYNAMIC(CWindowDC, CDC)

CPaintDC::CPaintDC(CWnd* pWnd) : m_hWnd(pWnd ? pWnd->m_hWnd : nullptr)
{
    // The object is the caller's own, so it is not entered in OpenDCs; the destructor closes it.
    BeginPaintInto(m_hWnd, this, &m_ps);
}
CPaintDC::~CPaintDC()
{
    CloseOn(m_hWnd, this, true);
}

CClientDC::CClientDC(CWnd* pWnd) : m_hWnd(pWnd ? pWnd->m_hWnd : nullptr)
{
    // For a null or unknown window no DC is opened, and CloseOn in the destructor then returns at
    // once.
    OpenOn(m_hWnd, this, nullptr, false);
}
CClientDC::~CClientDC()
{
    CloseOn(m_hWnd, this, true);
}

CWindowDC::CWindowDC(CWnd* pWnd) : m_hWnd(pWnd ? pWnd->m_hWnd : nullptr)
{
    // The last argument leaves the device clip unset, where CClientDC is clipped to the client
    // area.
    OpenOn(m_hWnd, this, nullptr, true);
}
CWindowDC::~CWindowDC()
{
    CloseOn(m_hWnd, this, true);
}

// ---- rendering a window into a DC ----------------------------------------------------------

bool platform::detail::RenderWindowInto(HWND h, HDC hdc)
{
    WndEntry* e = Entry(h);
    DCState* dc = FindDC(hdc);
    if (!e || !e->widget || !dc)
        return false;
    QPainter* p = dc->Painter();
    if (!p)
        return false;
    // Read before the transform is reset: if the DC maps its origin to device (20,30), the window
    // is drawn from there.
    POINT o = dc->ToDevice(POINT{0, 0});
    p->save();
    p->resetTransform();
    p->setClipping(false);
    e->widget->render(p, QPoint(o.x, o.y), QRegion(), QWidget::DrawChildren | QWidget::DrawWindowBackground);
    p->restore();
    // The widget drew through the painter and not through the DC, so the area is reported by hand.
    // CloseOn flushes only what is marked dirty.
    dc->AddDirty(QRect(QPoint(o.x, o.y), e->widget->size()));
    return true;
}
