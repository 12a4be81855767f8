// The thread's message queue: posted messages, the wake-up of the main dispatch, local
// message loops (GetMessage, PeekMessage) that capture input as messages, TranslateMessage
// and DispatchMessage.

#include <platform/wnd/detail/WndImpl.h>
#include <platform/wnd/ModalPump.h>
#include <platform/wnd/WinApp.h>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QThread>

#include <deque>
#include <memory>
#include <mutex>

using namespace platform::detail;

namespace {

// A posted message fills only msg. Captured input also has the event and its target, and
// DeliverQueued chooses the route by these two.
struct Queued {
    MSG msg{};
    std::unique_ptr<QEvent> event; // captured input: a copy of the Qt event
    QPointer<QObject> target;      // and the widget it was for
};

std::mutex g_postLock; // the only lock of the layer: PostMessage may come from any thread
// Callers hold g_postLock for as long as they use the returned queue.
std::deque<Queued>& Queue()
{
    static auto* q = new std::deque<Queued>;
    return *q;
}
// Counts nested GetMessage, PeekMessage and WaitMessage calls. While it is above zero, input is
// captured and the dispatcher leaves the queue to them.
int g_localDepth = 0;
// Above zero while captured input is being sent to its widget, so the filter does not capture it
// again.
int g_redispatch = 0;
// A MSG cannot carry the Qt event, so it is kept here for TranslateMessage and DispatchMessage to
// find.
Queued g_last; // the message GetMessage/PeekMessage handed out last
// Guarded by g_postLock; it keeps the number of wake events under way to one.
bool g_wakePending = false;
int g_runLoopDepth = 0;
bool g_quitPending = false;
int g_quitCode = 0;
DWORD g_messageTime = 0;

QElapsedTimer& Clock()
{
    // Starts on first use, so message times are milliseconds since then.
    static QElapsedTimer t;
    if (!t.isValid())
        t.start();
    return t;
}

const QEvent::Type kWakeType = QEvent::Type(QEvent::User + 0x3A1);

class Dispatcher : public QObject {
public:
    bool event(QEvent* e) override
    {
        if (e->type() != kWakeType)
            return QObject::event(e);
        {
            // Cleared before dispatching, so a message posted by a handler can ask for a new wake.
            std::lock_guard<std::mutex> lock(g_postLock);
            g_wakePending = false;
        }
        // Inside a local loop the messages are left for that loop to take; LocalScope wakes the
        // queue again when the outermost one ends.
        if (g_localDepth == 0)
            DispatchPosted();
        return true;
    }
};

Dispatcher* TheDispatcher()
{
    static std::mutex made;
    static Dispatcher* d = nullptr;
    // Two threads may post their first message at the same moment; the lock lets only one create
    // the object.
    std::lock_guard<std::mutex> lock(made);
    if (!d && QCoreApplication::instance()) {
        d = new Dispatcher;
        // Messages may be posted from any thread; they are dispatched on the GUI thread.
        if (d->thread() != QCoreApplication::instance()->thread())
            d->moveToThread(QCoreApplication::instance()->thread());
        // it goes with the application (on the GUI thread, where the application ends)
        QObject::connect(QCoreApplication::instance(), &QObject::destroyed, [] {
            delete d;
            d = nullptr;
        });
    }
    return d;
}

bool OnGuiThread()
{
    return QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
}

class CaptureFilter : public QObject {
public:
    bool eventFilter(QObject* obj, QEvent* e) override
    {
        if (g_localDepth == 0 || g_redispatch > 0 || !IsInputEvent(e->type()) || !obj->isWidgetType())
            return false;
        auto* w = static_cast<QWidget*>(obj);
        Queued q;
        // Input that has no message form goes on to Qt untouched.
        if (!InputMessage(w, e, &q.msg))
            return false;
        if (e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease)
            NoteKey(UINT(q.msg.wParam), e->type() == QEvent::KeyPress);
        // Qt owns the original event, which does not outlive its delivery, so the queue keeps a
        // clone.
        q.event.reset(e->clone());
        q.target = obj;
        {
            std::lock_guard<std::mutex> lock(g_postLock);
            Queue().push_back(std::move(q));
        }
        // Qt offers an unaccepted key event to the parent widget next, where this filter would
        // capture it a second time.
        e->accept();
        return true;
    }
};

void EnsureFilter()
{
    static CaptureFilter* f = nullptr;
    if (!f && QCoreApplication::instance()) {
        f = new CaptureFilter;
        f->setParent(QCoreApplication::instance()); // it goes with the application
        QCoreApplication::instance()->installEventFilter(f);
        QObject::connect(QCoreApplication::instance(), &QObject::destroyed, [] { f = nullptr; });
    }
}

bool Dispatchable(const Queued& q)
{
    if (q.msg.hwnd == nullptr)
        return true;
    return DeliveryAllowed(q.msg.hwnd);
}

struct Filter {
    HWND hwnd = nullptr;
    UINT min = 0;
    UINT max = 0;
    bool Accepts(const MSG& m) const
    {
        // A window filter also lets through messages for the children of that window.
        if (hwnd && m.hwnd != hwnd && !::IsChild(hwnd, m.hwnd))
            return false;
        // Two zeros mean no range. With both set to WM_TIMER, only timer messages and WM_QUIT
        // pass.
        if (min == 0 && max == 0)
            return true;
        // WM_QUIT always passes, as the framework's queue does.
        return m.message == WM_QUIT || (m.message >= min && m.message <= max);
    }
};

// Takes the first message that may be delivered now (and passes the filter).
bool TakeNext(Queued* out, bool remove, const Filter& filter = Filter())
{
    // The lock is held while the checks below run and is not recursive, so nothing they call may
    // post a message.
    std::lock_guard<std::mutex> lock(g_postLock);
    auto& q = Queue();
    for (auto it = q.begin(); it != q.end(); ++it) {
        // A message that cannot go out now keeps its place, so a later one may overtake it.
        if (!Dispatchable(*it) || !filter.Accepts(it->msg))
            continue;
        if (remove) {
            *out = std::move(*it);
            q.erase(it);
        } else {
            // Peeking copies only the message; the captured event stays in the queue with its
            // entry.
            out->msg = it->msg;
        }
        return true;
    }
    return false;
}

struct LocalScope {
    LocalScope()
    {
        EnsureFilter();
        ++g_localDepth;
    }
    ~LocalScope()
    {
        // Wakes that arrived during the loop were ignored by the dispatcher. Without this one,
        // messages left over would sit until the next post.
        if (--g_localDepth == 0 && !QueueEmpty())
            WakeQueue();
    }
};

void DeliverQueued(Queued& q)
{
    g_messageTime = q.msg.time;
    // If the widget has died since the capture, the code goes on and delivers the plain message to
    // the window handle.
    if (q.event && q.target) {
        // Captured input goes to its widget again, past the capture, so the bridge turns it
        // into messages.
        ++g_redispatch;
        std::unique_ptr<QEvent> ev = std::move(q.event);
        QPointer<QObject> target = q.target;
        try {
            QCoreApplication::sendEvent(target, ev.get());
        } catch (...) {
            // Handled here so that the decrement below still runs; a count left raised would keep
            // input capture off.
            HandleBoundaryException(q.msg);
        }
        --g_redispatch;
        return;
    }
    if (q.msg.hwnd == nullptr)
        return;
    // Goes through RunPaint, which sets up the region that BeginPaint takes. A plain delivery
    // would run the handler outside a pass.
    if (q.msg.message == WM_PAINT) {
        if (WndEntry* e = Entry(q.msg.hwnd))
            RunPaint(e);
        return;
    }
    Deliver(q.msg.hwnd, q.msg.message, q.msg.wParam, q.msg.lParam);
}

} // namespace

DWORD GetMessageTime()
{
    // Zero stands for no message delivered yet, and the running clock is used instead.
    if (g_messageTime != 0)
        return g_messageTime;
    return DWORD(Clock().elapsed());
}

void platform::detail::WakeQueue()
{
    Dispatcher* d = TheDispatcher();
    // Without an application the message just stays queued. The pending flag is not set, so a
    // later post can still wake.
    if (!d)
        return;
    {
        std::lock_guard<std::mutex> lock(g_postLock);
        if (g_wakePending)
            return;
        g_wakePending = true;
    }
    QCoreApplication::postEvent(d, new QEvent(kWakeType));
}

void platform::detail::SetRunLoopActive(bool active)
{
    // Calls must come in pairs, one with true and one with false, or DispatchPosted misjudges
    // whether a run loop is there to exit.
    g_runLoopDepth += active ? 1 : -1;
}

bool platform::detail::TakePendingQuit(int* exitCode, bool remove)
{
    if (!g_quitPending)
        return false;
    if (exitCode)
        *exitCode = g_quitCode;
    // With remove false the quit stays pending and a later call reports it again.
    if (remove)
        g_quitPending = false;
    return true;
}

bool platform::detail::QueueEmpty()
{
    std::lock_guard<std::mutex> lock(g_postLock);
    return Queue().empty();
}

int platform::detail::LocalLoopDepth()
{
    return g_localDepth;
}
bool platform::detail::CapturingInput()
{
    return g_localDepth > 0 && g_redispatch == 0;
}
bool platform::detail::RedispatchingInput()
{
    return g_redispatch > 0;
}

void platform::detail::QueueTimer(HWND h, UINT_PTR id)
{
    Queued q;
    q.msg = MSG{h, WM_TIMER, WPARAM(id), 0, DWORD(Clock().elapsed()), {0, 0}};
    {
        std::lock_guard<std::mutex> lock(g_postLock);
        // One pending tick per timer, as the framework.
        for (auto& o : Queue())
            if (o.msg.hwnd == h && o.msg.message == WM_TIMER && o.msg.wParam == WPARAM(id))
                return;
        Queue().push_back(std::move(q));
    }
    WakeQueue();
}

void platform::detail::DispatchPosted()
{
    // Only what is in the queue now; messages posted by the handlers wait for the next turn.
    size_t budget;
    {
        std::lock_guard<std::mutex> lock(g_postLock);
        // With three deliverable messages queued and the first handler posting one more, three are
        // handled now and the fourth waits.
        budget = Queue().size();
    }
    while (budget-- > 0) {
        Queued q;
        if (!TakeNext(&q, true))
            break;
        if (q.msg.hwnd == nullptr && q.msg.message == WM_QUIT) {
            if (CWinThread* t = AfxGetThread())
                t->m_nExitCode = int(q.msg.wParam);
            if (g_runLoopDepth > 0) {
                QCoreApplication::exit(int(q.msg.wParam));
            } else {
                // Outside the run loop Qt would remember the exit and end every later
                // event loop at once (modal dialogs included): keep it for the next loop.
                g_quitPending = true;
                g_quitCode = int(q.msg.wParam);
            }
            return;
        }
        // The window may have been destroyed since the post, or the post came from another thread
        // unchecked; the message is dropped.
        if (q.msg.hwnd && !Entry(q.msg.hwnd))
            continue;
        ResetIdle();
        DeliverQueued(q);
    }
    if (!QueueEmpty()) {
        // Something is still deliverable (posted by a handler): another turn.
        Queued peek;
        // Checks for a deliverable message, not just a non-empty queue. Messages held back for
        // blocked windows would otherwise wake the loop over and over.
        if (TakeNext(&peek, false))
            WakeQueue();
    }
}

BOOL PostMessage(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The window table belongs to the GUI thread: a post from elsewhere is checked when it
    // is dispatched (a message for a window that is gone is dropped then).
    if (hWnd != nullptr && OnGuiThread() && !Entry(hWnd))
        return FALSE;
    Queued q;
    q.msg = MSG{hWnd, message, wParam, lParam, DWORD(Clock().elapsed()), {0, 0}};
    {
        std::lock_guard<std::mutex> lock(g_postLock);
        Queue().push_back(std::move(q));
    }
    WakeQueue();
    return TRUE;
}

// The quit is queued like other messages, so those posted earlier come ahead of it.
void PostQuitMessage(int nExitCode)
{
    ::PostMessage(nullptr, WM_QUIT, WPARAM(nExitCode), 0);
}

BOOL GetMessage(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax)
{
    LocalScope scope;
    Filter filter{hWnd, wMsgFilterMin, wMsgFilterMax};
    for (;;) {
        Queued q;
        if (TakeNext(&q, true, filter)) {
            *lpMsg = q.msg;
            // Replacing the last message also frees the event of the one before.
            g_last = std::move(q);
            return lpMsg->message == WM_QUIT ? FALSE : TRUE;
        }
        // A quit that DispatchPosted kept back outside the run loop is handed out once the queue
        // has nothing to offer.
        if (int code = 0; platform::detail::TakePendingQuit(&code, true)) {
            *lpMsg = MSG{nullptr, WM_QUIT, WPARAM(code), 0, 0, {0, 0}};
            return FALSE;
        }
        if (!QCoreApplication::instance())
            return FALSE;
        // A post ends this wait through its wake event. The dispatcher does nothing at this depth,
        // and the loop takes the message itself.
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::AllEvents);
    }
}

BOOL PeekMessage(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax, UINT wRemoveMsg)
{
    LocalScope scope;
    // Runs the waiting Qt events first, so that fresh input is captured before the queue is
    // searched.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    Queued q;
    const Filter filter{hWnd, wMsgFilterMin, wMsgFilterMax};
    if (!TakeNext(&q, (wRemoveMsg & PM_REMOVE) != 0, filter)) {
        int code = 0;
        const MSG quit{nullptr, WM_QUIT, 0, 0, 0, {0, 0}};
        // The filter is asked before the quit is taken, so a caller that does not accept it leaves
        // it pending.
        if (!filter.Accepts(quit) || !platform::detail::TakePendingQuit(&code, (wRemoveMsg & PM_REMOVE) != 0))
            return FALSE;
        *lpMsg = quit;
        lpMsg->wParam = WPARAM(code);
        return TRUE;
    }
    *lpMsg = q.msg;
    // Only a removed message becomes the last one; after a mere peek the event is still in the
    // queue.
    if (wRemoveMsg & PM_REMOVE)
        g_last = std::move(q);
    return TRUE;
}

BOOL WaitMessage()
{
    LocalScope scope;
    if (QueueEmpty())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::AllEvents);
    return TRUE;
}

BOOL TranslateMessage(const MSG* m)
{
    if (!m || (m->message != WM_KEYDOWN && m->message != WM_SYSKEYDOWN))
        return FALSE;
    QString chars;
    // Window, message and time together tell whether this is the message handed out last. If not,
    // the character is worked out from the key code alone.
    if (g_last.event && g_last.msg.hwnd == m->hwnd && g_last.msg.message == m->message && g_last.msg.time == m->time &&
        g_last.event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(g_last.event.get());
        chars = k->text();
        // Qt may give no text for these keys, so their control characters are filled in.
        if (chars.isEmpty()) {
            switch (k->key()) {
            case Qt::Key_Backspace: chars = QChar(8); break;
            case Qt::Key_Tab:
            case Qt::Key_Backtab: chars = QChar(9); break;
            case Qt::Key_Return:
            case Qt::Key_Enter: chars = QChar(13); break;
            case Qt::Key_Escape: chars = QChar(27); break;
            default: break;
            }
        }
    } else {
        UINT vk = UINT(m->wParam);
        bool shift = ::GetKeyState(VK_SHIFT) < 0;
        // Lower case lies 32 above upper case: key 65 gives 'A' with Shift and 97, 'a', without.
        if (vk >= 'A' && vk <= 'Z')
            chars = QChar(char16_t(shift ? vk : vk + 32));
        else if ((vk >= '0' && vk <= '9') || vk == VK_SPACE || vk == VK_BACK || vk == VK_TAB || vk == VK_RETURN ||
                 vk == VK_ESCAPE)
            chars = QChar(char16_t(vk));
    }
    if (chars.isEmpty())
        return FALSE;
    UINT charMsg = m->message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
    std::lock_guard<std::mutex> lock(g_postLock);
    // Pushed to the front in reverse, so "ab" is queued as b, then a before it, and read as a, b.
    // Both come ahead of what was already waiting, such as the key release.
    for (int i = chars.size() - 1; i >= 0; --i) {
        Queued q;
        q.msg = MSG{m->hwnd, charMsg, WPARAM(chars.at(i).unicode()), m->lParam, m->time, m->pt};
        Queue().push_front(std::move(q));
    }
    return TRUE;
}

LRESULT DispatchMessage(const MSG* m)
{
    if (!m)
        return 0;
    Queued q;
    if (g_last.event && g_last.msg.hwnd == m->hwnd && g_last.msg.message == m->message && g_last.msg.time == m->time) {
        // The event is moved out, so dispatching the same message twice sends the input once; the
        // second time it goes as a plain message.
        q = std::move(g_last);
        g_last = Queued();
    } else {
        q.msg = *m;
    }
    // Captured input is let through even if its window is gone, because it carries its own target
    // widget.
    if (q.msg.hwnd && !Entry(q.msg.hwnd) && !q.event)
        return 0;
    DeliverQueued(q);
    return 0;
}
