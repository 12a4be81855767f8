// Restricted delivery while work runs on the GUI thread under a progress window.

#include <platform/wnd/detail/WndImpl.h>
#include <platform/wnd/ModalPump.h>

#include <QCoreApplication>
#include <QElapsedTimer>

using namespace platform::detail;

namespace {
// Innermost active pump. Nested pumps form a chain through m_pPrev, and null means delivery is
// unrestricted.
CModalPump* g_active = nullptr;
QElapsedTimer& PumpClock()
{
    static QElapsedTimer t;
    if (!t.isValid())
        t.start();
    return t;
}
} // namespace

namespace {
std::vector<std::pair<CModalPump*, unsigned long long>>& Starts()
{
    // Allocated once and never freed, so the list stays usable during static destruction.
    static auto* v = new std::vector<std::pair<CModalPump*, unsigned long long>>;
    return *v;
}
unsigned long long StartOf(CModalPump* p)
{
    for (auto& [pump, tick] : Starts())
        if (pump == p)
            return tick;
    return 0;
}
} // namespace

CModalPump::CModalPump(CWnd* allowedRoot)
    : m_hRoot(allowedRoot ? allowedRoot->GetSafeHwnd() : nullptr), m_pPrev(g_active)
{
    Starts().emplace_back(this, CreationTick());
    g_active = this;
}

CModalPump::~CModalPump()
{
    // The outer pump must be current again before PumpEnded runs, because PumpEnded filters
    // windows through DeliveryAllowed. Nested pumps must therefore end in reverse order of
    // construction.
    g_active = m_pPrev;
    std::erase_if(Starts(), [this](auto& s) { return s.first == this; });
    PumpEnded();
}

CModalPump* CModalPump::Active()
{
    return g_active;
}

// With a pump active, an unknown handle is refused. A window passes if its creation tick is
// strictly above the pump's (start 7: 8 passes, 7 does not) or if its parent/owner chain reaches
// the root.
BOOL CModalPump::IsAllowed(HWND hWnd)
{
    CModalPump* p = g_active;
    if (!p)
        return TRUE;
    WndEntry* e = Entry(hWnd);
    if (!e)
        return FALSE;
    // Windows created while the pump is active.
    if (e->createdAt > StartOf(p))
        return TRUE;
    // The root and its descendants (children, and windows it owns).
    for (WndEntry* w = e; w;) {
        if (w->hwnd == p->m_hRoot)
            return TRUE;
        // A child climbs through its parent, any other window through its owner, so dialogs owned
        // by the root qualify too.
        HWND up = (w->style & WS_CHILD) ? w->parent : w->owner;
        w = Entry(up);
    }
    return FALSE;
}

bool platform::detail::DeliveryAllowed(HWND h)
{
    return CModalPump::IsAllowed(h) != FALSE;
}

void CModalPump::Pump(bool force)
{
    long long now = PumpClock().elapsed();
    // m_lastPump starts at -1, so the first call always gets through. After a pump at 100 ms, a
    // call at 139 returns here and one at 140 proceeds.
    if (!force && m_lastPump >= 0 && now - m_lastPump < 40)
        return;
    m_lastPump = now;
    if (!QCoreApplication::instance())
        return;
    if (!QueueEmpty())
        WakeQueue();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 15);
}

void platform::detail::PumpEnded()
{
    // What waited: the posted messages, then deferred geometry and closes, then paints.
    if (!QueueEmpty() && LocalLoopDepth() == 0)
        DispatchPosted();
    for (HWND h : AllWindows()) {
        // Looked up afresh for each handle, and again after each Deliver, because a handler may
        // destroy the window and leave the entry pointer dangling.
        WndEntry* e = Entry(h);
        if (!e || !DeliveryAllowed(h))
            continue;
        if (e->pendingGeometry) {
            // Cleared before delivery so that a request raised by the handler itself is not wiped
            // out.
            e->pendingGeometry = false;
            QSize cs = ClientSize(e);
            Deliver(h, WM_SIZE, SIZE_RESTORED, MAKELPARAM(cs.width(), cs.height()));
            if (!(e = Entry(h)))
                continue;
            QPoint pos = e->lastPos;
            if (!(e->style & WS_CHILD))
                pos += ClientOrigin(e);
            Deliver(h, WM_MOVE, 0, MAKELPARAM(pos.x(), pos.y()));
            if (!(e = Entry(h)))
                continue;
        }
        if (e->pendingClose) {
            e->pendingClose = false;
            Deliver(h, WM_CLOSE, 0, 0);
            if (!(e = Entry(h)))
                continue;
        }
        if (e->surface && !e->surface->invalid.isEmpty() && e->widget)
            e->widget->update();
    }
    // Covers messages the handlers posted, and those left queued above when a local loop was
    // running.
    if (!QueueEmpty())
        WakeQueue();
}
