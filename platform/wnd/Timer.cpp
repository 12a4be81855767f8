// Window timers on the layer's clock (real time, or manual for tests).

#include <platform/wnd/detail/WndImpl.h>
#include <platform/wnd/TimerClock.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <vector>

using namespace platform::detail;

namespace {

// Keeps all window timers in one list and serves them from a single one-shot Qt timer armed for
// the earliest due time. In real time its timeout calls Advance(0), which fires what is due
// through RunDue and arms it again; in manual mode only Advance with a number of milliseconds
// moves the clock. Starting or stopping a timer ends in Reschedule, so the Qt timer follows the
// new earliest tick. SetTimer and KillTimer at the end are thin wrappers over Start and Stop.
struct Tick {
    HWND hwnd;
    UINT_PTR id;
    UINT ms;
    ULONGLONG due;
    // Renewed at each start and firing, so of two ticks due together the one that has waited
    // longer goes first.
    ULONGLONG seq;
};

std::vector<Tick>& Ticks()
{
    static auto* v = new std::vector<Tick>;
    return *v;
}
bool g_manual = false;
ULONGLONG g_manualNow = 0;
ULONGLONG g_seq = 0;

QElapsedTimer& Real()
{
    static QElapsedTimer t;
    if (!t.isValid())
        t.start();
    return t;
}

void Reschedule();

QTimer* Driver()
{
    static QTimer* t = nullptr;
    // Without an application the timers stay listed, and a later Reschedule tries again to create
    // the Qt timer.
    if (!t && QCoreApplication::instance()) {
        // a child of the application: it goes with it
        t = new QTimer(QCoreApplication::instance());
        t->setSingleShot(true);
        t->setTimerType(Qt::PreciseTimer);
        // Switching to manual mode does not stop a Qt timer already armed, so its timeout has to
        // be ignored here.
        QObject::connect(t, &QTimer::timeout, [] {
            if (!g_manual)
                platform::TimerClock::Advance(0);
        });
        QObject::connect(QCoreApplication::instance(), &QObject::destroyed, [] { t = nullptr; });
    }
    return t;
}

void Fire(const Tick& t)
{
    if (!Entry(t.hwnd))
        return;
    // Restricted windows skip the tick.
    if (!DeliveryAllowed(t.hwnd))
        return;
    if (LocalLoopDepth() > 0) {
        QueueTimer(t.hwnd, t.id);
        return;
    }
    Deliver(t.hwnd, WM_TIMER, WPARAM(t.id), 0);
}

// Fires every tick due at or before `until`, in time order.
void RunDue(ULONGLONG until)
{
    // Searches afresh each round and fires a copy of the entry, because a handler may start or
    // stop timers and so invalidate the iterator.
    for (;;) {
        auto& v = Ticks();
        auto it = std::min_element(v.begin(), v.end(), [](const Tick& a, const Tick& b) {
            return a.due != b.due ? a.due < b.due : a.seq < b.seq;
        });
        if (it == v.end() || it->due > until)
            break;
        Tick t = *it;
        // Manual time repeats missed periods, real time merges them. With a period of 10 due at 10
        // and `until` 35, manual mode fires at 10, 20 and 30; real time fires once and is next due
        // at 45.
        if (g_manual) {
            g_manualNow = t.due;
            it->due += std::max<UINT>(1, t.ms);
        } else {
            it->due = until + std::max<UINT>(1, t.ms);
        }
        it->seq = ++g_seq;
        Fire(t);
    }
}

void Reschedule()
{
    if (g_manual)
        return;
    QTimer* d = Driver();
    if (!d)
        return;
    auto& v = Ticks();
    if (v.empty()) {
        d->stop();
        return;
    }
    ULONGLONG next =
        std::min_element(v.begin(), v.end(), [](const Tick& a, const Tick& b) { return a.due < b.due; })->due;
    ULONGLONG now = platform::TimerClock::Now();
    // The cap keeps the delay within int; waking early finds nothing due and arms again.
    d->start(int(next > now ? std::min<ULONGLONG>(next - now, 1u << 30) : 0));
}

} // namespace

void platform::TimerClock::SetManual(bool manual)
{
    if (manual == g_manual)
        return;
    // Read before the flag flips, since Now() depends on it.
    ULONGLONG now = Now();
    g_manual = manual;
    if (manual)
        g_manualNow = now;
    Reschedule();
}

bool platform::TimerClock::IsManual()
{
    return g_manual;
}

ULONGLONG platform::TimerClock::Now()
{
    return g_manual ? g_manualNow : ULONGLONG(Real().elapsed());
}

void platform::TimerClock::Advance(UINT ms)
{
    if (g_manual) {
        ULONGLONG until = g_manualNow + ms;
        RunDue(until);
        g_manualNow = until;
    } else {
        RunDue(Now());
        Reschedule();
    }
}

bool platform::TimerClock::Start(HWND hWnd, UINT_PTR id, UINT ms)
{
    if (!Entry(hWnd))
        return false;
    Stop(hWnd, id);
    Ticks().push_back(Tick{hWnd, id, ms, Now() + std::max<UINT>(1, ms), ++g_seq});
    Reschedule();
    return true;
}

bool platform::TimerClock::Stop(HWND hWnd, UINT_PTR id)
{
    auto& v = Ticks();
    auto n = std::erase_if(v, [&](const Tick& t) { return t.hwnd == hWnd && t.id == id; });
    Reschedule();
    return n > 0;
}

void platform::TimerClock::StopAll(HWND hWnd)
{
    std::erase_if(Ticks(), [&](const Tick& t) { return t.hwnd == hWnd; });
    Reschedule();
}

size_t platform::TimerClock::Count()
{
    return Ticks().size();
}

UINT_PTR SetTimer(HWND hWnd, UINT_PTR nIDEvent, UINT uElapse, void*)
{
    return platform::TimerClock::Start(hWnd, nIDEvent, uElapse) ? (nIDEvent ? nIDEvent : 1) : 0;
}

BOOL KillTimer(HWND hWnd, UINT_PTR id)
{
    return platform::TimerClock::Stop(hWnd, id) ? TRUE : FALSE;
}

UINT_PTR CWnd::SetTimer(UINT_PTR nIDEvent, UINT nElapse, void (*)(HWND, UINT, UINT_PTR, DWORD))
{
    return ::SetTimer(m_hWnd, nIDEvent, nElapse, nullptr);
}

BOOL CWnd::KillTimer(UINT_PTR nIDEvent)
{
    return ::KillTimer(m_hWnd, nIDEvent);
}
