#pragma once
// The window layer's private state: handle table entries of windows, back buffers, the
// message context stack, the queue. Included by the layer's own sources only.

#include <platform/wnd/Bridge.h>
#include <platform/wnd/CWnd.h>

#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QRegion>

#include <memory>
#include <vector>

class CDC;
class QKeyEvent;
class QScrollBar;

namespace platform::detail {

// One window scroll bar.
struct WindowBar {
    QPointer<QScrollBar> bar;
    int nMin = 0;
    int nMax = 100; // the framework's default range of a window bar
    UINT nPage = 0;
    int nPos = 0;
    int nTrackPos = 0;
    bool disableNoScroll = false;
    bool dragging = false;
    bool enabled = true;
};

// Back buffer and invalid region of a window painted by our code.
struct Surface {
    QImage back;         // client size, RGB32
    QRegion invalid;     // to be painted
    bool erase = false;  // background to be erased at the next BeginPaint
    QRegion dirty;       // drawn by client DCs since the last update()
    bool inPass = false; // a WM_PAINT pass runs
    QRegion passRegion;  // the region of the running pass
    QPainter painter;    // shared by every DC open on the buffer
    int painterUsers = 0;

    QPainter* Acquire();
    void Release();
    Surface();
    ~Surface();
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;
};
// Ends every shared painter that is active (at the end of each message; DCs still open
// begin theirs again when they next draw).
void EndMessagePainters();

struct WndEntry {
    HWND hwnd = nullptr;
    QPointer<QWidget> widget;
    QWidget* client = nullptr;
    BridgeBase* bridge = nullptr;
    CWnd* permanent = nullptr;   // the attached object
    CWnd* layerObject = nullptr; // an object the layer made for the window (deleted with it)
    std::shared_ptr<const WndClass> cls;
    DWORD style = 0;
    DWORD exStyle = 0;
    UINT id = 0;
    LONG_PTR userData = 0;
    HWND parent = nullptr;        // WS_CHILD windows
    HWND owner = nullptr;         // top-level windows with an owner
    HWND explicitOwner = nullptr; // SetOwner
    std::vector<HWND> children;   // z-order: front first (creation order unless raised)
    std::unique_ptr<Surface> surface;
    HFONT hFont = nullptr;
    HICON iconBig = nullptr;
    HICON iconSmall = nullptr;
    bool redraw = true;
    CString text;
    int margin = 0;         // border drawn by the layer (client area inset)
    QSize lastSize{-1, -1}; // client size last reported with WM_SIZE
    QPoint lastPos{INT_MIN, INT_MIN};
    bool destroying = false;
    bool inShow = false; // ShowWindow runs (its Qt events are not messages)
    unsigned long long createdAt = 0;
    // Deferred by restricted delivery.
    bool pendingClose = false;
    bool pendingGeometry = false;
    // Window scroll bars ([SB_HORZ], [SB_VERT]) and the room they take from the client area.
    WindowBar bars[2];
    int barRight = 0;
    int barBottom = 0;
};

// The entry of a live window, else NULL (no assertion for handles of other kinds).
WndEntry* Entry(HWND h);
std::vector<HWND> AllWindows();
unsigned long long CreationTick();

// The surface of a window, created on first use.
Surface* SurfaceOf(WndEntry* e);
// Resizes the back buffer to the client size (new area invalidated).
void SyncSurfaceSize(WndEntry* e);
QSize ClientSize(const WndEntry* e);
// Where the client area starts in the window's widget, and where the children of a window
// are placed in their Qt parent (the window's client widget).
QPoint ClientOrigin(const WndEntry* e);
QPoint ChildOffset(const WndEntry* parent);
// Runs a WM_PAINT pass when there is something to paint (not nested, not restricted).
void RunPaint(WndEntry* e);
void InvalidateRegion(WndEntry* e, const QRegion& r, bool erase);
// Renders the window (with its children, whoever paints them) into the DC's device at the
// DC's logical origin.
bool RenderWindowInto(HWND h, HDC hdc);
// Places the window scroll bars (WS_VSCROLL/WS_HSCROLL) and reports a client size change.
void LayoutBars(WndEntry* e);
// Sends WM_SIZE when the client size differs from the one last reported.
void ReportClientSize(WndEntry* e, QEvent* origin);

// ---- message context ------------------------------------------------------------------
struct MsgContext {
    MSG msg{};
    QEvent* origin = nullptr; // the Qt event the message came from
    bool forwarded = false;   // the origin went to the Qt base already
};
// Sends a message to the window's object inside an exception boundary; origin: the Qt
// event it came from (DefWindowProc forwards it to the Qt base).
LRESULT Deliver(HWND h, UINT message, WPARAM wParam, LPARAM lParam, QEvent* origin = nullptr, bool forwarded = false);
MsgContext* CurrentContext();
// The exception boundary result of a message that threw.
LRESULT HandleBoundaryException(const MSG& msg);

// ---- queue ---------------------------------------------------------------------------
// Dispatches every posted message that may be delivered now.
void DispatchPosted();
void WakeQueue();
bool QueueEmpty();
int LocalLoopDepth();
// The application's run loop is running (CWinThread::Run). A quit message that arrives while
// it is not (a test pumping events, a start-up that has not reached the loop) is kept pending
// for the next run loop or PeekMessage instead of ending Qt's event loops for the process.
void SetRunLoopActive(bool active);
// Takes a pending quit message: TRUE and its exit code when one was pending.
bool TakePendingQuit(int* exitCode, bool remove);
// Puts a timer tick into the queue (used while a local loop runs).
void QueueTimer(HWND h, UINT_PTR id);
// Input events are queued as messages while a local loop runs; false while one is being
// dispatched again.
bool CapturingInput();
// Turns an input event of a widget into a message (hwnd = its window); false when the event
// is not input.
bool InputMessage(QWidget* target, QEvent* e, MSG* out);
bool IsInputEvent(QEvent::Type t);
bool RedispatchingInput();

// ---- input helpers ----------------------------------------------------------------------
// A key press that also makes a character message (text, or Backspace, Tab, Return, Escape).
bool ProducesCharacter(const QKeyEvent* k);
UINT VkFromQtKey(int key, Qt::KeyboardModifiers mods);
int QtKeyFromVk(UINT vk);
UINT MouseKeyFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods);
// Before a button press (message) in a child window reaches it: WM_MOUSEACTIVATE, which goes up
// to the window's parents (a view makes itself its frame's active view). FALSE when the answer
// eats the press or the window is gone.
bool MouseActivate(HWND h, UINT message);
QPoint ClampToClip(QPoint global);
void NoteKey(UINT vk, bool down);
void ApplyCursor(HCURSOR h, QWidget* w);
// The restricted-delivery state: FALSE while a pump runs and the window is not allowed.
bool DeliveryAllowed(HWND h);
void PumpEnded();
void ResetIdle();
void FreeRetiredObjects();

} // namespace platform::detail
