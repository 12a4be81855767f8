// Window entries, creation, destruction, the window tree, styles, text and geometry.

#include <platform/wnd/detail/WndImpl.h>
#include <platform/wnd/ModalPump.h>
#include <platform/wnd/TimerClock.h>
#include <platform/wnd/WinApp.h>

#include <platform/core/Handles.h>
#include <platform/gdi/CDC.h>
#include <platform/gdi/GdiObjects.h>

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <map>
#include <mutex>
#include <unordered_map>

using platform::detail::WndEntry;

namespace platform::detail {

namespace {
// The size a top-level window gets when its creator leaves it to the system: three quarters
// of the screen's working area, and never less than 640 x 480.
QSize DefaultTopLevelSize()
{
    QSize size(640, 480);
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QSize area = screen->availableGeometry().size();
        // expandedTo takes the larger value on each axis: an area of 1920 x 1040 gives 1440 x 780,
        // while 800 x 600 would give 600 x 450 and so stays at 640 x 480.
        size = size.expandedTo(QSize(area.width() * 3 / 4, area.height() * 3 / 4));
    }
    return size;
}
} // namespace

namespace {
// Kept for the whole process (objects with static storage may be destroyed after it).
std::unordered_map<HWND, WndEntry*>& Registry()
{
    static auto* map = new std::unordered_map<HWND, WndEntry*>;
    return *map;
}
// Counts window creations. CreateEx stores the new value in createdAt, so a later window has a
// higher one.
unsigned long long g_creationTick = 0;
// Layer-made CWnd objects that no longer stand for a window. They are parked here instead of being
// deleted at once, because a caller may still hold the pointer it got from FromHandle; their
// m_hWnd is already null. FreeRetiredObjects deletes them.
std::vector<CWnd*>& Retired()
{
    static auto* v = new std::vector<CWnd*>;
    return *v;
}
} // namespace

// The lookup behind nearly every function here: null for a null, unknown or destroyed handle.
// Delivering a message can destroy the window and free its entry, so code that goes on afterwards
// has to keep the handle and call this again instead of reusing the old pointer.
WndEntry* Entry(HWND h)
{
    if (h == nullptr)
        return nullptr;
    auto& reg = Registry();
    auto it = reg.find(h);
    return it == reg.end() ? nullptr : it->second;
}

// A snapshot, so callers can create or destroy windows while they loop over it. Sorting gives a
// stable order, which the hash map doesn't have.
std::vector<HWND> AllWindows()
{
    std::vector<HWND> v;
    for (auto& [h, e] : Registry())
        v.push_back(h);
    std::sort(v.begin(), v.end());
    return v;
}

unsigned long long CreationTick()
{
    return g_creationTick;
}

void FreeRetiredObjects()
{
    // The list is moved out first, so objects retired while these are being deleted go into a
    // fresh list and don't disturb the loop.
    auto v = std::move(Retired());
    Retired().clear();
    for (CWnd* w : v)
        delete w;
}

// A separate client widget reports its own size. Otherwise the client area is the widget less the
// margin on both sides and the room of the scroll bars, and not below 0. A window whose widget is
// gone has size 0 x 0.
QSize ClientSize(const WndEntry* e)
{
    if (!e->widget)
        return QSize(0, 0);
    if (e->client && e->client != e->widget.data())
        return e->client->size();
    QSize s = e->widget->size();
    return QSize(std::max(0, s.width() - 2 * e->margin - e->barRight),
                 std::max(0, s.height() - 2 * e->margin - e->barBottom));
}

// Client (0, 0) in the coordinates of the window's own widget. ClientToScreen and ScreenToClient
// add and subtract it, so both must use this one function to stay inverse.
QPoint ClientOrigin(const WndEntry* e)
{
    if (e->widget && e->client && e->client != e->widget.data())
        return e->client->mapTo(e->widget.data(), QPoint(0, 0));
    return QPoint(e->margin, e->margin);
}

// What to add to a child's client position to get its Qt position. Children are Qt children of
// parent->client: if that is a separate widget, its origin is already the client origin, otherwise
// the parent's margin lies in between. WindowPos subtracts the same value.
QPoint ChildOffset(const WndEntry* parent)
{
    if (parent->client && parent->client != parent->widget.data())
        return QPoint(0, 0);
    return QPoint(parent->margin, parent->margin);
}

QWidget* WidgetOf(HWND hWnd)
{
    WndEntry* e = Entry(hWnd);
    return e ? e->widget.data() : nullptr;
}

QWidget* ClientWidgetOf(HWND hWnd)
{
    WndEntry* e = Entry(hWnd);
    return e && e->widget ? e->client : nullptr;
}

BridgeBase* BridgeOf(QObject* w)
{
    return dynamic_cast<BridgeBase*>(w);
}

// Climbs from w to the nearest widget that carries a live window, so a helper widget inside a
// control yields the control. A bridge whose handle no longer has an entry is passed over.
HWND WindowOfWidget(const QWidget* w)
{
    for (const QWidget* p = w; p; p = p->parentWidget()) {
        if (auto* b = dynamic_cast<const BridgeBase*>(p); b && b->m_hWnd && Entry(b->m_hWnd))
            return b->m_hWnd;
    }
    return nullptr;
}

void BridgeGone(BridgeBase* bridge)
{
    // Qt deletes the widget (with a parent, or at exit) while the window is still alive:
    // the window goes with it.
    if (bridge->m_hWnd) {
        HWND h = bridge->m_hWnd;
        if (WndEntry* e = Entry(h); e && !e->destroying) {
            // Cleared before DestroyWindow, which would otherwise hide and delete a widget that Qt
            // is already deleting, and FinishDestroy would write to the bridge.
            e->widget = nullptr;
            e->bridge = nullptr;
            ::DestroyWindow(h);
        }
        bridge->m_hWnd = nullptr;
    }
}

// Registers the default classes.
void EnsureDefaultClasses();

} // namespace platform::detail

using namespace platform::detail;

namespace {
// Reports size changes of a client widget that is not the window's widget.
class ClientSizeWatch : public QObject {
public:
    // The client widget is the parent, so the watch is deleted with it.
    ClientSizeWatch(HWND h, QObject* parent) : QObject(parent), m_h(h) {}
    bool eventFilter(QObject* obj, QEvent* e) override
    {
        // The comparison with en->client keeps a watch on a replaced client widget silent. The
        // event goes on to the widget in either case.
        if (e->type() == QEvent::Resize)
            if (WndEntry* en = Entry(m_h); en && en->client == obj)
                platform::detail::ReportClientSize(en, nullptr);
        return false;
    }

private:
    HWND m_h;
};
} // namespace

// Sends WM_SIZE if the client size differs from the last one recorded, so calling it without a
// change costs nothing. The new size is stored before the message goes out, so a nested call from
// the handler doesn't report the same size again. While delivery isn't allowed, the surface still
// follows the size and pendingGeometry notes that the message is owed.
void platform::detail::ReportClientSize(WndEntry* e, QEvent* origin)
{
    QSize cs = ClientSize(e);
    if (cs == e->lastSize)
        return;
    e->lastSize = cs;
    SyncSurfaceSize(e);
    if (!DeliveryAllowed(e->hwnd)) {
        e->pendingGeometry = true;
        return;
    }
    QWidget* w = e->widget;
    UINT type = w && w->isMaximized() ? SIZE_MAXIMIZED : (w && w->isMinimized() ? SIZE_MINIMIZED : SIZE_RESTORED);
    Deliver(e->hwnd, WM_SIZE, type, MAKELPARAM(cs.width(), cs.height()), origin, true);
}

void platform::SetClientWidget(HWND hWnd, QWidget* client)
{
    WndEntry* e = Entry(hWnd);
    if (!e || !e->widget)
        return;
    // A null widget, or one outside this window's widget, falls back to the window's own widget,
    // so client stays usable for ClientSize and ClientOrigin.
    if (!client || (client != e->widget.data() && !e->widget->isAncestorOf(client)))
        client = e->widget;
    e->client = client;
    if (client != e->widget.data())
        client->installEventFilter(new ClientSizeWatch(hWnd, client));
    // The new size is recorded without sending WM_SIZE; later changes are compared with it.
    e->lastSize = ClientSize(e);
    if (e->surface)
        SyncSurfaceSize(e);
}

// ---- window classes ---------------------------------------------------------------------------

namespace {
// Keyed by case-folded name, so lookups ignore case. Windows share ownership of their class, which
// therefore outlives its place in this map.
std::map<QString, std::shared_ptr<const platform::WndClass>>& Classes()
{
    static auto* m = new std::map<QString, std::shared_ptr<const platform::WndClass>>;
    return *m;
}
const char16_t kDefaultClass[] = u"platform.Wnd";
} // namespace

void platform::detail::EnsureDefaultClasses()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    platform::WndClass c;
    c.name = kDefaultClass;
    c.style = CS_DBLCLKS;
    c.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(5 + 1)); // COLOR_WINDOW + 1
    platform::RegisterWndClass(c);
}

// Registering a name again replaces the class for windows created later. Existing windows keep the
// object they were created with.
BOOL platform::RegisterWndClass(const WndClass& cls)
{
    if (cls.name.IsEmpty())
        return FALSE;
    Classes()[cls.name.ToQString().toCaseFolded()] = std::make_shared<WndClass>(cls);
    return TRUE;
}

// A null name or an integer atom selects the default class; an unknown name gives null. The raw
// pointer is not owning: registering the same name again can free the class, so it shouldn't be
// stored.
const platform::WndClass* platform::FindWndClass(LPCTSTR name)
{
    detail::EnsureDefaultClasses();
    if (name == nullptr || IS_INTRESOURCE(name))
        name = kDefaultClass;
    auto it = Classes().find(QString::fromUtf16(name).toCaseFolded());
    return it == Classes().end() ? nullptr : it->second.get();
}

namespace {
// Differs from FindWndClass in two ways: an empty name also means the default class, and the
// caller shares ownership. CreateEx needs the second, since the entry keeps the class for the life
// of the window.
std::shared_ptr<const platform::WndClass> FindClassShared(LPCTSTR name)
{
    platform::detail::EnsureDefaultClasses();
    if (name == nullptr || IS_INTRESOURCE(name) || *name == 0)
        name = kDefaultClass;
    auto it = Classes().find(QString::fromUtf16(name).toCaseFolded());
    return it == Classes().end() ? nullptr : it->second;
}
} // namespace

// The name is built from the arguments, so equal arguments give the same class and it is
// registered once: style 8 with null handles becomes platform.Wnd:8:0:0:0. The returned pointer
// refers to the string held in the static map, whose elements don't move, so callers may keep it.
LPCTSTR AfxRegisterWndClass(UINT nClassStyle, HCURSOR hCursor, HBRUSH hbrBackground, HICON hIcon)
{
    static std::map<QString, CString> names;
    CString name;
    name.Format(u"platform.Wnd:%x:%x:%x:%x", nClassStyle, HandleToUlong(hCursor), HandleToUlong(hbrBackground),
                HandleToUlong(hIcon));
    auto it = names.find(name.ToQString());
    if (it == names.end()) {
        platform::WndClass c;
        c.name = name;
        c.style = nClassStyle;
        c.hCursor = hCursor;
        c.hbrBackground = hbrBackground;
        c.hIcon = hIcon;
        platform::RegisterWndClass(c);
        it = names.emplace(name.ToQString(), name).first;
    }
    return static_cast<LPCTSTR>(it->second);
}

// ---- CWnd basics ------------------------------------------------------------------------------

IMPLEMENT_DYNCREATE(CWnd, CCmdTarget)

const CWnd CWnd::wndTop(HWND_TOP);
// These objects carry pseudo handles in m_hWnd, which CWnd::SetWindowPos hands on as the
// insert-after value. They have no window behind them, and the destructor skips them.
const CWnd CWnd::wndBottom(HWND_BOTTOM);
const CWnd CWnd::wndTopMost(HWND_TOPMOST);
const CWnd CWnd::wndNoTopMost(HWND_NOTOPMOST);

CWnd::CWnd() = default;

// Destroys the window if this object is still attached to it. The derived part of the object is
// already gone by now, so overrides in a derived class no longer see the messages; a class that
// needs them must destroy its window earlier.
CWnd::~CWnd()
{
    if (this == &wndTop || this == &wndBottom || this == &wndTopMost || this == &wndNoTopMost)
        return;
    if (m_hWnd != nullptr) {
        HWND h = m_hWnd;
        if (WndEntry* e = Entry(h); e && e->permanent == this)
            ::DestroyWindow(h);
        // The entry can survive the call above when the object is deleted during its own window's
        // destruction, where DestroyWindow returns at once. Clearing the link keeps FinishDestroy
        // from writing to a deleted object.
        if (WndEntry* e = Entry(h); e && e->permanent == this)
            e->permanent = nullptr;
        m_hWnd = nullptr;
    }
}

HWND CWnd::GetSafeHwnd() const
{
    // The volatile copy keeps the compiler from assuming that this is non-null and dropping the
    // test below.
    const void* volatile self = this;
    return self == nullptr ? nullptr : m_hWnd;
}

// Finds objects of the program only; unlike FromHandle it makes nothing.
CWnd* CWnd::FromHandlePermanent(HWND hWnd)
{
    WndEntry* e = Entry(hWnd);
    return e ? e->permanent : nullptr;
}

// Gives the attached object if there is one, otherwise a layer object that is made on first use,
// by the class's makeObject or as a plain CWnd, and reused until the window goes or a program
// object is attached. The caller doesn't own the result. Null if the window doesn't exist.
CWnd* CWnd::FromHandle(HWND hWnd)
{
    WndEntry* e = Entry(hWnd);
    if (!e)
        return nullptr;
    if (e->permanent)
        return e->permanent;
    if (!e->layerObject) {
        CWnd* obj = e->cls && e->cls->makeObject ? e->cls->makeObject() : nullptr;
        e->layerObject = obj ? obj : new CWnd;
        e->layerObject->m_hWnd = hWnd;
    }
    return e->layerObject;
}

CWnd* platform::detail::WndFromHandle(HWND h)
{
    return CWnd::FromHandle(h);
}

HWND platform::detail::TargetHwnd(CCmdTarget* t)
{
    auto* w = dynamic_cast<CWnd*>(t);
    return w ? w->m_hWnd : nullptr;
}

// Fails for a dead handle, for an object that already has a window, and for a window held by
// another object. An object and a window are thus linked one to one through permanent and m_hWnd,
// which have to change together.
BOOL CWnd::Attach(HWND hWndNew)
{
    WndEntry* e = Entry(hWndNew);
    if (!e || m_hWnd != nullptr)
        return FALSE;
    if (e->permanent && e->permanent != this)
        return FALSE;
    e->permanent = this;
    m_hWnd = hWndNew;
    // The program's object takes the place of the layer object. Pointers to the old one remain
    // readable until it is freed, but they no longer lead to a window.
    if (e->layerObject) {
        e->layerObject->m_hWnd = nullptr;
        Retired().push_back(e->layerObject);
        e->layerObject = nullptr;
    }
    return TRUE;
}

// The window lives on without an object of the program; the next FromHandle makes a layer object
// for it.
HWND CWnd::Detach()
{
    HWND h = m_hWnd;
    if (WndEntry* e = Entry(h); e && e->permanent == this)
        e->permanent = nullptr;
    m_hWnd = nullptr;
    return h;
}

// Like Attach, but takes the window away from an object that already holds it. That object loses
// its handle first, because Attach refuses a window with another permanent object and the old one
// must not destroy the window from its destructor.
BOOL CWnd::SubclassWindow(HWND hWnd)
{
    WndEntry* e = Entry(hWnd);
    if (!e || m_hWnd != nullptr)
        return FALSE;
    if (e->permanent && e->permanent != this) {
        e->permanent->m_hWnd = nullptr;
        e->permanent = nullptr;
    }
    return Attach(hWnd);
}

BOOL CWnd::SubclassDlgItem(UINT nID, CWnd* pParent)
{
    if (!pParent)
        return FALSE;
    HWND h = nullptr;
    // The handle form of GetDlgItem avoids making a layer object that Attach would have to retire
    // at once.
    pParent->GetDlgItem(int(nID), &h);
    return h ? SubclassWindow(h) : FALSE;
}

HWND CWnd::UnsubclassWindow()
{
    return Detach();
}

// ---- creation ---------------------------------------------------------------------------------

BOOL CWnd::PreCreateWindow(CREATESTRUCT& cs)
{
    (void)cs;
    // An override may change cs before the window is built, or return FALSE to stop CreateEx.
    return TRUE;
}

// The last call an attached object gets for its window, and also made when CreateEx fails before
// the window exists. An override may delete the object here, so callers must not touch it
// afterwards.
void CWnd::PostNcDestroy() {}

void CWnd::CalcWindowRect(LPRECT lpClientRect, UINT)
{
    WndEntry* e = Entry(m_hWnd);
    // Before the window exists the margin is unknown and counts as 0, so the rectangle stays as it
    // is.
    int m = e ? e->margin : 0;
    ::InflateRect(lpClientRect, m, m);
}

BOOL CWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                  UINT nID, CCreateContext* pContext)
{
    // WS_CHILD is added, so this form needs a parent with a live window.
    return CreateEx(0, lpszClassName, lpszWindowName, dwStyle | WS_CHILD, rect, pParentWnd, nID, pContext);
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                    CWnd* pParentWnd, UINT nID, LPVOID lpParam)
{
    // As in Win32, hMenu carries the child id. For other windows nID is dropped.
    HMENU idOrMenu = (dwStyle & WS_CHILD) ? reinterpret_cast<HMENU>(static_cast<uintptr_t>(nID)) : nullptr;
    // Edges become position and size: (10, 20, 110, 70) gives x 10, y 20, width 100, height 50.
    return CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect.left, rect.top, rect.right - rect.left,
                    rect.bottom - rect.top, pParentWnd ? pParentWnd->GetSafeHwnd() : nullptr, idOrMenu, lpParam);
}

namespace {

// Translates the style bits of a top-level window into Qt window flags. Children are left alone,
// since window flags would turn their widget into a separate window. setWindowFlags hides a
// visible widget, so a caller that changes a shown window has to show it again, as SetWindowPos
// does.
void ApplyWindowFlags(WndEntry* e)
{
    QWidget* w = e->widget;
    if (!w || (e->style & WS_CHILD))
        return;
    Qt::WindowFlags f = Qt::Window;
    // WS_CAPTION consists of two bits, one of them WS_BORDER, so the test compares with the full
    // mask. A window with just a border would otherwise count as captioned.
    if ((e->style & WS_POPUP) && (e->exStyle & WS_EX_TOOLWINDOW) && (e->style & WS_CAPTION) != WS_CAPTION) {
        // A tip: shown beside the active window, it never takes activation or the focus.
        w->setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint);
        w->setAttribute(Qt::WA_ShowWithoutActivating);
        return;
    }
    if (e->exStyle & WS_EX_TOOLWINDOW)
        f = Qt::Tool;
    if ((e->style & WS_POPUP) && (e->style & WS_CAPTION) != WS_CAPTION)
        f |= Qt::FramelessWindowHint;
    else {
        // CustomizeWindowHint switches off Qt's default decorations, so only the buttons asked for
        // by the style appear.
        f |= Qt::WindowTitleHint | Qt::CustomizeWindowHint;
        if (e->style & WS_SYSMENU)
            f |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        if (e->style & WS_MINIMIZEBOX)
            f |= Qt::WindowMinimizeButtonHint;
        if (e->style & WS_MAXIMIZEBOX)
            f |= Qt::WindowMaximizeButtonHint;
    }
    if (e->exStyle & WS_EX_TOPMOST)
        f |= Qt::WindowStaysOnTopHint;
    w->setWindowFlags(f);
}

// Width of the border drawn inside the widget. WS_EX_CLIENTEDGE is tested first and gives 2 even
// if the other border styles are set. ClientSize and ClientOrigin build on the value, so it has to
// be recomputed when these styles change.
int MarginOf(DWORD style, DWORD exStyle)
{
    if (exStyle & WS_EX_CLIENTEDGE)
        return 2;
    // A top-level window with a caption has the window manager's frame, not a drawn border.
    bool framed = !(style & WS_CHILD) && (style & WS_CAPTION) == WS_CAPTION;
    if (((style & WS_BORDER) && !framed) || (exStyle & WS_EX_STATICEDGE))
        return 1;
    return 0;
}

bool IsTopLevel(const WndEntry* e)
{
    return !(e->style & WS_CHILD);
}

void ApplyFixedSize(WndEntry* e)
{
    if (!e->widget || !IsTopLevel(e))
        return;
    // Without WS_THICKFRAME the user can't resize the window, so the current size is pinned. The
    // size must therefore be final when this is called.
    if (!(e->style & WS_THICKFRAME))
        e->widget->setFixedSize(e->widget->size());
    else {
        e->widget->setMinimumSize(0, 0);
        e->widget->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
}

// Position of the window: in the parent's client coordinates for children, on the screen
// for top-level windows.
QPoint WindowPos(const WndEntry* e)
{
    if (!e->widget)
        return QPoint();
    if (!IsTopLevel(e)) {
        QPoint p = e->widget->pos();
        if (WndEntry* pe = Entry(e->parent))
            p -= ChildOffset(pe);
        return p;
    }
    return e->widget->pos();
}

// Asks a resizable top-level window for its size limits. The handler edits mmi in place, starting
// from values that limit nothing, and the track sizes become the widget's minimum and maximum.
void SendMinMax(WndEntry* e)
{
    if (!IsTopLevel(e) || !(e->style & WS_THICKFRAME) || !e->widget)
        return;
    MINMAXINFO mmi{};
    QRect screen = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableGeometry()
                                                    : QRect(0, 0, 1920, 1080);
    mmi.ptMaxSize = {screen.width(), screen.height()};
    mmi.ptMaxPosition = {screen.x(), screen.y()};
    mmi.ptMinTrackSize = {0, 0};
    mmi.ptMaxTrackSize = {QWIDGETSIZE_MAX, QWIDGETSIZE_MAX};
    Deliver(e->hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
    if ((e = Entry(e->hwnd)) && e->widget) {
        // The minimum is raised to at least 0 and the maximum cut to QWIDGETSIZE_MAX, the largest
        // size Qt accepts.
        e->widget->setMinimumSize(std::max<int>(0, mmi.ptMinTrackSize.x), std::max<int>(0, mmi.ptMinTrackSize.y));
        e->widget->setMaximumSize(std::min<int>(QWIDGETSIZE_MAX, mmi.ptMaxTrackSize.x),
                                  std::min<int>(QWIDGETSIZE_MAX, mmi.ptMaxTrackSize.y));
    }
}

} // namespace

// Builds the window in a fixed order: PreCreateWindow, class lookup, handle and entry, widget,
// geometry, then WM_NCCREATE, WM_CREATE, WM_SIZE, WM_MOVE and, if asked for, showing it. Handlers
// can destroy the window at any message, so the entry is looked up again after each, and
// PostNcDestroy may then have deleted this object; once messages start, the code uses just the
// handle and its locals.
BOOL CWnd::CreateEx(DWORD dwExStyle, LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, int x, int y,
                    int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam)
{
    // An object holds one window at a time, and widgets can't exist without a QApplication.
    if (m_hWnd != nullptr || QApplication::instance() == nullptr)
        return FALSE;
    CREATESTRUCT cs{};
    cs.lpCreateParams = lpParam;
    cs.hInstance = AfxGetInstanceHandle();
    cs.hMenu = nIDorHMenu;
    cs.hwndParent = hWndParent;
    cs.x = x;
    cs.y = y;
    cs.cx = nWidth;
    cs.cy = nHeight;
    cs.style = LONG(dwStyle);
    cs.lpszName = lpszWindowName;
    cs.lpszClass = lpszClassName;
    cs.dwExStyle = dwExStyle;
    if (!PreCreateWindow(cs)) {
        PostNcDestroy();
        return FALSE;
    }
    auto cls = FindClassShared(cs.lpszClass);
    if (!cls) {
        TRACE(u"CreateEx: unknown window class\n");
        PostNcDestroy();
        return FALSE;
    }
    // Read back from cs, not from the arguments, because PreCreateWindow may have changed it.
    DWORD style = DWORD(cs.style);
    WndEntry* parent = Entry(cs.hwndParent);
    // A child of the MDI client is an MDI child window whatever class its frame registered
    // (the frame's own class only decides its cursor and background elsewhere).
    if ((style & WS_CHILD) && parent && parent->cls && parent->cls->name.CompareNoCase(u"MDICLIENT") == 0 &&
        cls->name.CompareNoCase(u"platform.MDIChildWnd") != 0)
        if (auto mdiChild = FindClassShared(u"platform.MDIChildWnd"))
            cls = mdiChild;
    if ((style & WS_CHILD) && (!parent || !parent->widget)) {
        TRACE(u"CreateEx: a child window needs a live parent\n");
        PostNcDestroy();
        return FALSE;
    }

    // Handle and entry come before the widget, because the widget is created with its handle.
    auto* e = new WndEntry;
    uint32_t id = platform::detail::Handles::Add(platform::HandleKind::Window, e);
    if (id == 0) {
        delete e;
        PostNcDestroy();
        return FALSE;
    }
    HWND h = UlongToHandle<HWND>(id);
    e->hwnd = h;
    e->cls = cls;
    // The window starts hidden whatever was asked for. ShowWindow at the end sets the bit, and it
    // sends WM_SHOWWINDOW because it sees a change.
    e->style = style & ~WS_VISIBLE;
    e->exStyle = cs.dwExStyle;
    e->id = (style & WS_CHILD) ? UINT(reinterpret_cast<uintptr_t>(cs.hMenu)) : 0;
    e->text = cs.lpszName ? CString(cs.lpszName) : CString();
    e->margin = MarginOf(style, cs.dwExStyle);
    e->createdAt = ++g_creationTick;
    Registry()[h] = e;
    // The object is attached before any message.
    e->permanent = this;
    m_hWnd = h;

    QWidget* parentWidget = nullptr;
    if (style & WS_CHILD) {
        e->parent = parent->hwnd;
        parentWidget = parent->client;
        parent->children.push_back(h);
    } else if (parent && parent->widget) {
        // Owned top-level: a Qt window child of the owner's top-level widget stays above it.
        e->owner = parent->hwnd;
        parentWidget = parent->widget->window();
    }
    QWidget* w = cls->createWidget ? cls->createWidget(h, cs, parentWidget) : new Bridged<QWidget>(h, parentWidget);
    // Undoes the steps so far: registry, parent's child list, handle, entry and the link from this
    // object. PostNcDestroy comes last, as it may delete the object.
    if (!w) {
        Registry().erase(h);
        if (parent)
            std::erase(parent->children, h);
        platform::detail::Handles::Remove(id);
        delete e;
        m_hWnd = nullptr;
        PostNcDestroy();
        return FALSE;
    }
    e->widget = w;
    e->client = w;
    e->bridge = BridgeOf(w);
    // A child widget would appear with its parent; a window is visible only with WS_VISIBLE.
    if (style & WS_CHILD) {
        // Brackets a hide that comes from the layer itself, as ShowWindow does around its own
        // calls.
        e->inShow = true;
        w->hide();
        e->inShow = false;
    }
    w->setMouseTracking(true);
    if (cls->painted) {
        // Tells Qt that the widget paints all its pixels, so Qt doesn't clear the background
        // first.
        w->setAttribute(Qt::WA_OpaquePaintEvent);
        w->setAutoFillBackground(false);
        // A plain QWidget takes no focus. A focus policy already chosen by the widget is
        // respected.
        if (w->focusPolicy() == Qt::NoFocus)
            w->setFocusPolicy(Qt::ClickFocus);
    }
    ApplyWindowFlags(e);
    if (!(style & WS_CHILD) && !e->text.IsEmpty())
        w->setWindowTitle(e->text.ToQString());
    if (style & WS_DISABLED)
        w->setEnabled(false);

    // Geometry: client coordinates of the parent for children; CW_USEDEFAULT keeps Qt's.
    QSize size = w->size();
    if (cs.cx != CW_USEDEFAULT)
        size = QSize(std::max(0, cs.cx), std::max(0, cs.cy));
    else if (!(style & WS_CHILD))
        size = DefaultTopLevelSize();
    w->resize(size);
    if (cs.x != CW_USEDEFAULT) {
        QPoint p(cs.x, cs.y);
        if (parent && (style & WS_CHILD))
            p += ChildOffset(parent);
        w->move(p);
    }
    // Comes after the resize, since it pins the size the widget has at this moment.
    ApplyFixedSize(e);
    if (cls->painted && cls->windowBars && (style & (WS_VSCROLL | WS_HSCROLL)))
        LayoutBars(e);
    // Recorded before the first message, so that later reports are compared with the real starting
    // values.
    e->lastSize = ClientSize(e);
    e->lastPos = WindowPos(e);
    if (cls->painted)
        SyncSurfaceSize(e);

    // FALSE here, or -1 from WM_CREATE below, means that a handler refuses the window, which is
    // then destroyed in the normal way with its destruction messages.
    if (Deliver(h, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs)) == FALSE) {
        ::DestroyWindow(h);
        return FALSE;
    }
    if (!Entry(h))
        return FALSE;
    if (Deliver(h, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        ::DestroyWindow(h);
        return FALSE;
    }
    if (!(e = Entry(h)))
        return FALSE;
    SendMinMax(e);
    if (!(e = Entry(h)))
        return FALSE;
    QSize cl = ClientSize(e);
    // Sent even though lastSize already holds this size, because the window hasn't been told of it
    // yet.
    Deliver(h, WM_SIZE, SIZE_RESTORED, MAKELPARAM(cl.width(), cl.height()));
    if (!(e = Entry(h)))
        return FALSE;
    // A child's position is in its parent's client coordinates. For a top-level window the origin
    // is added, so WM_MOVE names the client area's corner.
    QPoint pos = WindowPos(e);
    if (IsTopLevel(e))
        pos += ClientOrigin(e);
    Deliver(h, WM_MOVE, 0, MAKELPARAM(pos.x(), pos.y()));
    if (!(e = Entry(h)))
        return FALSE;
    if ((style & WS_CHILD) && !(e->exStyle & WS_EX_NOPARENTNOTIFY))
        ::SendMessage(e->parent, WM_PARENTNOTIFY, MAKEWPARAM(WM_CREATE, e->id), reinterpret_cast<LPARAM>(h));
    if (!(e = Entry(h)))
        return FALSE;
    // Shown last, so the creation handlers work on a window that isn't yet visible.
    if (style & WS_VISIBLE) {
        if (style & WS_MAXIMIZE)
            ::ShowWindow(h, SW_SHOWMAXIMIZED);
        else if (style & WS_MINIMIZE)
            ::ShowWindow(h, SW_SHOWMINIMIZED);
        else
            ::ShowWindow(h, SW_SHOW);
    }
    // Showing sends messages too, and a handler may have destroyed the window.
    return Entry(h) != nullptr;
}

HWND platform::CreateWindowHandle(DWORD dwExStyle, LPCTSTR lpClassName, LPCTSTR lpWindowName, DWORD dwStyle, int x,
                                  int y, int nWidth, int nHeight, HWND hWndParent, UINT nID, LPVOID lpParam)
{
    HMENU hMenu = (dwStyle & WS_CHILD) ? reinterpret_cast<HMENU>(static_cast<uintptr_t>(nID)) : nullptr;
    // A window without an object of the program: the layer keeps one for it (of the class's
    // object kind).
    auto cls = FindClassShared(lpClassName);
    // makeObject lets a class supply its own kind of object, so that FromHandle returns the
    // fitting type for the new window.
    CWnd* made = cls && cls->makeObject ? cls->makeObject() : nullptr;
    CWnd* w = made ? made : new CWnd;
    if (!w->CreateEx(dwExStyle, lpClassName, lpWindowName, dwStyle, x, y, nWidth, nHeight, hWndParent, hMenu,
                     lpParam)) {
        delete w;
        return nullptr;
    }
    HWND h = w->m_hWnd;
    WndEntry* e = Entry(h);
    // CreateEx attached the object as permanent. Moving it to layerObject hands it to the layer:
    // FromHandlePermanent finds nothing, a program object can still be attached, and the object is
    // retired with the window.
    e->permanent = nullptr;
    e->layerObject = w;
    return h;
}

// ---- destruction ------------------------------------------------------------------------------

namespace {

// Lists a window before its descendants. For A with children B and D, where B has a child C, the
// result is A, B, C, D. DestroyWindow uses this order forwards and backwards.
void CollectTree(HWND h, std::vector<HWND>& out)
{
    WndEntry* e = Entry(h);
    if (!e)
        return;
    out.push_back(h);
    std::vector<HWND> kids = e->children;
    for (HWND c : kids)
        CollectTree(c, out);
}

// Removes all traces of a window after WM_NCDESTROY. Timers and mouse capture go first, while the
// handle is still known; then the links from parent, object and bridge are cut, so none of them
// leads to the freed entry. Deleting the entry comes last.
void FinishDestroy(HWND h)
{
    WndEntry* e = Entry(h);
    if (!e)
        return;
    platform::TimerClock::StopAll(h);
    if (::GetCapture() == h)
        ::ReleaseCapture();
    if (WndEntry* pe = Entry(e->parent))
        std::erase(pe->children, h);
    if (e->permanent) {
        e->permanent->m_hWnd = nullptr;
        e->permanent = nullptr;
    }
    if (e->bridge)
        e->bridge->m_hWnd = nullptr;
    Registry().erase(h);
    platform::detail::Handles::Remove(HandleToUlong(h));
    // The object may be the one whose handler is running, so it is retired and not deleted here.
    if (e->layerObject) {
        e->layerObject->m_hWnd = nullptr;
        Retired().push_back(e->layerObject);
    }
    delete e;
}

} // namespace

// Destroys owned windows, then the window with its whole subtree. Calling it again for a window
// that is already going returns TRUE without doing anything, so handlers may call it freely during
// destruction.
BOOL DestroyWindow(HWND hWnd)
{
    WndEntry* e = Entry(hWnd);
    if (!e)
        return FALSE;
    if (e->destroying)
        return TRUE;
    // Owned windows go first.
    for (HWND other : AllWindows()) {
        WndEntry* o = Entry(other);
        // Tested afresh for each handle, since destroying one owned window may have taken others
        // with it.
        if (o && o->owner == hWnd && !o->destroying)
            ::DestroyWindow(other);
    }
    e = Entry(hWnd);
    if (!e)
        return TRUE;
    std::vector<HWND> tree;
    CollectTree(hWnd, tree);
    // The whole tree is marked before any message goes out. Nested DestroyWindow calls and
    // BridgeGone then leave these windows alone, and their entries last until the loop below
    // reaches them.
    for (HWND h : tree)
        if (WndEntry* t = Entry(h))
            t->destroying = true;
    if ((e->style & WS_CHILD) && !(e->exStyle & WS_EX_NOPARENTNOTIFY)) {
        // A parent that is itself being destroyed isn't told about its children.
        if (WndEntry* pe = Entry(e->parent); pe && !pe->destroying)
            ::SendMessage(e->parent, WM_PARENTNOTIFY, MAKEWPARAM(WM_DESTROY, e->id), reinterpret_cast<LPARAM>(hWnd));
    }
    // A QPointer turns null if a handler deletes the widget, so the steps below can test it.
    QPointer<QWidget> top = e->widget;
    if (top)
        top->hide();
    // WM_DESTROY parent first, WM_NCDESTROY children first.
    for (HWND h : tree)
        if (Entry(h))
            Deliver(h, WM_DESTROY, 0, 0);
    // For the tree A, B, C, D the order is D, C, B, A. Each window is finished directly after its
    // message, so a parent still exists when its children go.
    for (auto it = tree.rbegin(); it != tree.rend(); ++it) {
        if (Entry(*it))
            Deliver(*it, WM_NCDESTROY, 0, 0);
        FinishDestroy(*it);
    }
    if (top) {
        // Taken out of its Qt parent so that it isn't deleted along with it, and deleted later
        // because this call may come from one of the widget's own event handlers. The widgets
        // inside it go with it.
        top->setParent(nullptr);
        top->deleteLater();
    }
    return TRUE;
}

BOOL CWnd::DestroyWindow()
{
    if (!Entry(m_hWnd))
        return FALSE;
    return ::DestroyWindow(m_hWnd);
}

void CWnd::OnNcDestroy()
{
    // The handle is detached at once; PostNcDestroy may delete the object.
    WndEntry* e = Entry(m_hWnd);
    // Layer objects keep their handle here; FinishDestroy clears it and retires them.
    if (e && e->layerObject == this)
        return;
    if (e && e->permanent == this)
        e->permanent = nullptr;
    m_hWnd = nullptr;
    // Must remain the last statement, since the object may no longer exist after it.
    PostNcDestroy();
}

BOOL IsWindow(HWND hWnd)
{
    return Entry(hWnd) != nullptr;
}

// Counts registry entries, so windows still being destroyed are included until FinishDestroy
// removes them.
size_t platform::LiveWindows()
{
    return Registry().size();
}

// ---- styles and data --------------------------------------------------------------------------

DWORD CWnd::GetStyle() const
{
    WndEntry* e = Entry(m_hWnd);
    return e ? e->style : 0;
}

DWORD CWnd::GetExStyle() const
{
    WndEntry* e = Entry(m_hWnd);
    return e ? e->exStyle : 0;
}

BOOL CWnd::ModifyStyle(HWND hWnd, DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    WndEntry* e = Entry(hWnd);
    if (!e)
        return FALSE;
    DWORD old = e->style;
    // Bits are removed before others are added, so a bit named in both ends up set.
    DWORD now = (old & ~dwRemove) | dwAdd;
    // FALSE means that nothing changed, which covers a dead handle as well as a style that already
    // fits.
    if (old == now)
        return FALSE;
    e->style = now;
    if ((old ^ now) & WS_DISABLED)
        ::EnableWindow(hWnd, !(now & WS_DISABLED));
    if ((old ^ now) & WS_VISIBLE) {
        e->style = old;
        ::ShowWindow(hWnd, (now & WS_VISIBLE) ? SW_SHOWNA : SW_HIDE);
    }
    if ((old ^ now) & (WS_BORDER)) {
        // The border is part of the margin, so the client size and with it the surface change.
        e->margin = MarginOf(e->style, e->exStyle);
        SyncSurfaceSize(e);
    }
    if ((old ^ now) & (WS_VSCROLL | WS_HSCROLL))
        LayoutBars(e);
    // Extra SWP flags, such as SWP_FRAMECHANGED, are passed on with size, position and order held.
    // With nFlags 0 there is no such call.
    if (nFlags)
        ::SetWindowPos(hWnd, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | nFlags);
    return TRUE;
}

BOOL CWnd::ModifyStyleEx(HWND hWnd, DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    WndEntry* e = Entry(hWnd);
    if (!e)
        return FALSE;
    DWORD old = e->exStyle;
    DWORD now = (old & ~dwRemove) | dwAdd;
    if (old == now)
        return FALSE;
    e->exStyle = now;
    // The edge styles are extended ones, so the margin is recomputed on each change here.
    e->margin = MarginOf(e->style, e->exStyle);
    if (e->widget) {
        SyncSurfaceSize(e);
        e->widget->update();
    }
    if (nFlags)
        ::SetWindowPos(hWnd, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | nFlags);
    return TRUE;
}

BOOL CWnd::ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    return ModifyStyle(m_hWnd, dwRemove, dwAdd, nFlags);
}
BOOL CWnd::ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    return ModifyStyleEx(m_hWnd, dwRemove, dwAdd, nFlags);
}

int CWnd::GetDlgCtrlID() const
{
    return ::GetDlgCtrlID(m_hWnd);
}

int CWnd::SetDlgCtrlID(int nID)
{
    WndEntry* e = Entry(m_hWnd);
    if (!e)
        return 0;
    int old = int(e->id);
    e->id = UINT(nID);
    return old;
}

int GetDlgCtrlID(HWND hWnd)
{
    WndEntry* e = Entry(hWnd);
    return e ? int(e->id) : 0;
}

LONG_PTR GetWindowLongPtr(HWND hWnd, int nIndex)
{
    WndEntry* e = Entry(hWnd);
    if (!e)
        return 0;
    switch (nIndex) {
    case GWL_STYLE: return LONG_PTR(e->style);
    case GWL_EXSTYLE: return LONG_PTR(e->exStyle);
    case GWL_ID: return LONG_PTR(e->id);
    case GWL_USERDATA: return e->userData;
    // A child has a parent and a top-level window an owner, so the first that is set is returned.
    case GWL_HWNDPARENT: return reinterpret_cast<LONG_PTR>(e->parent ? e->parent : e->owner);
    default: return 0;
    }
}

LONG_PTR SetWindowLongPtr(HWND hWnd, int nIndex, LONG_PTR v)
{
    WndEntry* e = Entry(hWnd);
    if (!e)
        return 0;
    LONG_PTR old = GetWindowLongPtr(hWnd, nIndex);
    switch (nIndex) {
    // Removing all old bits and adding the new ones leaves exactly v.
    case GWL_STYLE: CWnd::ModifyStyle(hWnd, DWORD(old), DWORD(v), 0); break;
    case GWL_EXSTYLE: CWnd::ModifyStyleEx(hWnd, DWORD(old), DWORD(v), 0); break;
    case GWL_ID: e->id = UINT(v); break;
    case GWL_USERDATA: e->userData = v; break;
    default: break;
    }
    return old;
}

LONG GetWindowLong(HWND hWnd, int nIndex)
{
    return LONG(GetWindowLongPtr(hWnd, nIndex));
}
LONG SetWindowLong(HWND hWnd, int nIndex, LONG v)
{
    return LONG(SetWindowLongPtr(hWnd, nIndex, LONG_PTR(v)));
}

ULONG_PTR SetClassLongPtr(HWND hWnd, int nIndex, LONG_PTR v)
{
    WndEntry* e = Entry(hWnd);
    if (!e || !e->cls)
        return 0;
    // Class-wide, as the framework: every window of the class sees the change.
    auto* cls = const_cast<platform::WndClass*>(e->cls.get());
    ULONG_PTR old = 0;
    switch (nIndex) {
    case GCL_HCURSOR:
        old = reinterpret_cast<ULONG_PTR>(cls->hCursor);
        cls->hCursor = reinterpret_cast<HCURSOR>(v);
        break;
    case GCL_HBRBACKGROUND:
        old = reinterpret_cast<ULONG_PTR>(cls->hbrBackground);
        cls->hbrBackground = reinterpret_cast<HBRUSH>(v);
        break;
    case GCL_HICON:
        old = reinterpret_cast<ULONG_PTR>(cls->hIcon);
        cls->hIcon = reinterpret_cast<HICON>(v);
        break;
    case GCL_STYLE:
        old = cls->style;
        cls->style = UINT(v);
        break;
    default: break;
    }
    return old;
}

DWORD SetClassLong(HWND hWnd, int nIndex, LONG v)
{
    return DWORD(SetClassLongPtr(hWnd, nIndex, LONG_PTR(v)));
}

int GetClassName(HWND hWnd, LPTSTR buf, int n)
{
    WndEntry* e = Entry(hWnd);
    if (!e || !e->cls || n <= 0 || !buf)
        return 0;
    const CString& name = e->cls->name;
    // One place is kept for the closing zero: for the name Button and n = 4, But is copied and 3
    // returned.
    int len = std::min(name.GetLength(), n - 1);
    std::copy_n(static_cast<LPCTSTR>(name), len, buf);
    buf[len] = 0;
    return len;
}

// ---- tree -------------------------------------------------------------------------------------

HWND GetParent(HWND hWnd)
{
    WndEntry* e = Entry(hWnd);
    if (!e)
        return nullptr;
    // A popup answers with its owner. A window that is neither child nor popup gives null even if
    // it has an owner; GetWindow with GW_OWNER finds that one.
    if (e->style & WS_CHILD)
        return e->parent;
    return (e->style & WS_POPUP) ? e->owner : nullptr;
}

CWnd* CWnd::GetParent() const
{
    return FromHandle(::GetParent(m_hWnd));
}

CWnd* CWnd::SetParent(CWnd* pWndNewParent)
{
    WndEntry* e = Entry(m_hWnd);
    if (!e)
        return nullptr;
    HWND oldParent = e->parent ? e->parent : e->owner;
    WndEntry* np = pWndNewParent ? Entry(pWndNewParent->m_hWnd) : nullptr;
    if (WndEntry* op = Entry(e->parent))
        std::erase(op->children, m_hWnd);
    if (e->style & WS_CHILD) {
        e->parent = np ? np->hwnd : nullptr;
        if (np) {
            np->children.push_back(m_hWnd);
            QPoint pos = e->widget ? e->widget->pos() : QPoint();
            // Qt hides a widget when its parent changes, so position and visibility are remembered
            // and put back.
            bool vis = e->widget && (e->style & WS_VISIBLE);
            if (e->widget) {
                e->widget->setParent(np->client);
                e->widget->move(pos);
                e->widget->setVisible(vis);
            }
        }
    } else {
        // A top-level window changes its owner in the entry alone; the widget stays where it is.
        e->owner = np ? np->hwnd : nullptr;
    }
    // The previous parent or owner is returned, read before the links were changed.
    return FromHandle(oldParent);
}

CWnd* CWnd::GetOwner() const
{
    WndEntry* e = Entry(m_hWnd);
    if (!e)
        return nullptr;
    // The owner set by SetOwner counts as long as its window exists; afterwards the parent or
    // creation owner is used again.
    if (e->explicitOwner && Entry(e->explicitOwner))
        return FromHandle(e->explicitOwner);
    return FromHandle(e->parent ? e->parent : e->owner);
}

void CWnd::SetOwner(CWnd* pOwnerWnd)
{
    if (WndEntry* e = Entry(m_hWnd))
        e->explicitOwner = pOwnerWnd ? pOwnerWnd->m_hWnd : nullptr;
}

// Climbs through child windows to the first window that isn't a child, and does not follow owners.
CWnd* CWnd::GetParentOwner() const
{
    HWND h = m_hWnd;
    while (WndEntry* e = Entry(h)) {
        if (!(e->style & WS_CHILD) || !e->parent)
            break;
        h = e->parent;
    }
    return FromHandle(h);
}

// Follows owners as well as parents, so for a button in a dialog owned by a frame it gives the
// frame, where GetParentOwner stops at the dialog.
CWnd* CWnd::GetTopLevelParent() const
{
    HWND h = m_hWnd;
    while (WndEntry* e = Entry(h)) {
        HWND up = (e->style & WS_CHILD) ? e->parent : e->owner;
        if (!up || !Entry(up))
            break;
        h = up;
    }
    return FromHandle(h);
}

CWnd* CWnd::GetTopLevelOwner() const
{
    return GetTopLevelParent();
}

BOOL CWnd::IsFrameWnd() const
{
    return FALSE;
}

// The search begins at the parent, so a frame doesn't find itself. The cast relies on IsFrameWnd
// returning TRUE for CFrameWnd objects alone.
CFrameWnd* CWnd::GetParentFrame() const
{
    for (CWnd* p = GetParent(); p; p = p->GetParent())
        if (p->IsFrameWnd())
            return reinterpret_cast<CFrameWnd*>(p);
    return nullptr;
}

// Goes from frame to enclosing frame until there is none. Here a frame does count itself, so an
// outermost frame gets its own pointer.
CFrameWnd* CWnd::GetTopLevelFrame() const
{
    CFrameWnd* top = IsFrameWnd() ? reinterpret_cast<CFrameWnd*>(const_cast<CWnd*>(this)) : GetParentFrame();
    while (top) {
        CFrameWnd* up = reinterpret_cast<CWnd*>(top)->GetParentFrame();
        if (!up)
            break;
        top = up;
    }
    return top;
}

// Looks at direct children only. If several share an id, the first in the child list wins, and
// SetWindowPos can change that order.
HWND GetDlgItem(HWND hDlg, int nID)
{
    WndEntry* e = Entry(hDlg);
    if (!e)
        return nullptr;
    for (HWND c : e->children)
        if (WndEntry* ce = Entry(c); ce && int(ce->id) == nID)
            return c;
    return nullptr;
}

CWnd* CWnd::GetDlgItem(int nID) const
{
    return FromHandle(::GetDlgItem(m_hWnd, nID));
}
void CWnd::GetDlgItem(int nID, HWND* phWnd) const
{
    *phWnd = ::GetDlgItem(m_hWnd, nID);
}

CWnd* CWnd::GetWindow(UINT nCmd) const
{
    WndEntry* e = Entry(m_hWnd);
    if (!e)
        return nullptr;
    if (nCmd == GW_CHILD)
        return e->children.empty() ? nullptr : FromHandle(e->children.front());
    if (nCmd == GW_OWNER)
        return FromHandle(e->owner);
    // Top-level windows have no common parent, so the live ones are used as siblings, in the
    // ascending handle order of AllWindows. For children it is the order of the parent's list.
    std::vector<HWND> siblings;
    if (WndEntry* pe = Entry(e->parent))
        siblings = pe->children;
    else
        for (HWND h : AllWindows())
            if (WndEntry* o = Entry(h); o && !(o->style & WS_CHILD))
                siblings.push_back(h);
    if (siblings.empty())
        return nullptr;
    auto it = std::find(siblings.begin(), siblings.end(), m_hWnd);
    switch (nCmd) {
    case GW_HWNDFIRST: return FromHandle(siblings.front());
    case GW_HWNDLAST: return FromHandle(siblings.back());
    // Null at either end of the list, with no wrap-around.
    case GW_HWNDNEXT: return (it == siblings.end() || it + 1 == siblings.end()) ? nullptr : FromHandle(*(it + 1));
    case GW_HWNDPREV: return (it == siblings.end() || it == siblings.begin()) ? nullptr : FromHandle(*(it - 1));
    default: return nullptr;
    }
}

CWnd* CWnd::GetNextWindow(UINT nFlag) const
{
    return GetWindow(nFlag);
}
CWnd* CWnd::GetTopWindow() const
{
    return GetWindow(GW_CHILD);
}

// Follows parent links while the windows are children, so an owned popup isn't a child of its
// owner, and a window isn't its own child.
BOOL IsChild(HWND hWndParent, HWND hWnd)
{
    WndEntry* e = Entry(hWnd);
    while (e && (e->style & WS_CHILD)) {
        if (e->parent == hWndParent)
            return TRUE;
        e = Entry(e->parent);
    }
    return FALSE;
}

BOOL CWnd::IsChild(const CWnd* pWnd) const
{
    return pWnd ? ::IsChild(m_hWnd, pWnd->m_hWnd) : FALSE;
}

// Checks the direct children before going deeper, so a child with the id is preferred to a
// grandchild with the same id. Below that it goes branch by branch.
CWnd* CWnd::GetDescendantWindow(int nID, BOOL bOnlyPerm) const
{
    WndEntry* e = Entry(m_hWnd);
    if (!e)
        return nullptr;
    for (HWND c : e->children) {
        WndEntry* ce = Entry(c);
        // With bOnlyPerm a match needs an object of the program; windows with just a layer object
        // are passed over but still searched below.
        if (ce && int(ce->id) == nID && (!bOnlyPerm || ce->permanent))
            return FromHandle(c);
    }
    for (HWND c : e->children) {
        CWnd* w = FromHandle(c);
        if (CWnd* d = w ? w->GetDescendantWindow(nID, bOnlyPerm) : nullptr)
            return d;
    }
    return nullptr;
}

CWnd* CWnd::GetDesktopWindow()
{
    return nullptr;
}

void CWnd::SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, BOOL bDeep, BOOL bOnlyPerm)
{
    WndEntry* e = Entry(m_hWnd);
    if (!e)
        return;
    // Copied because a handler may create, destroy or reorder children. Those gone by their turn
    // are skipped.
    std::vector<HWND> kids = e->children;
    for (HWND c : kids) {
        WndEntry* ce = Entry(c);
        if (!ce)
            continue;
        if (!bOnlyPerm || ce->permanent)
            ::SendMessage(c, message, wParam, lParam);
        // The handler may have destroyed c; FromHandle then gives null and its subtree is left
        // out.
        if (bDeep)
            if (CWnd* w = FromHandle(c))
                w->SendMessageToDescendants(message, wParam, lParam, bDeep, bOnlyPerm);
    }
}

// ---- text -------------------------------------------------------------------------------------

void CWnd::SetWindowText(LPCTSTR s)
{
    ::SendMessage(m_hWnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(s ? s : u""));
}

int CWnd::GetWindowText(LPTSTR buf, int n) const
{
    return int(::SendMessage(m_hWnd, WM_GETTEXT, WPARAM(n), reinterpret_cast<LPARAM>(buf)));
}

void CWnd::GetWindowText(CString& s) const
{
    int n = GetWindowTextLength();
    // One more than the length, for the closing zero. The string is then cut to the count actually
    // returned, which may be smaller than the announced length.
    std::vector<TCHAR> buf(size_t(n) + 1, 0);
    int got = GetWindowText(buf.data(), n + 1);
    s = CString(buf.data(), got);
}

int CWnd::GetWindowTextLength() const
{
    return int(::SendMessage(m_hWnd, WM_GETTEXTLENGTH, 0, 0));
}

void CWnd::SetFont(CFont* pFont, BOOL bRedraw)
{
    HGDIOBJ h = pFont ? pFont->GetSafeHandle() : nullptr;
    ::SendMessage(m_hWnd, WM_SETFONT, reinterpret_cast<WPARAM>(h), MAKELPARAM(bRedraw, 0));
}

CFont* CWnd::GetFont() const
{
    auto h = reinterpret_cast<HFONT>(::SendMessage(m_hWnd, WM_GETFONT, 0, 0));
    return h ? CFont::FromHandle(h) : nullptr;
}

HICON CWnd::SetIcon(HICON hIcon, BOOL bBigIcon)
{
    return reinterpret_cast<HICON>(
        ::SendMessage(m_hWnd, WM_SETICON, bBigIcon ? 1 : 0, reinterpret_cast<LPARAM>(hIcon)));
}

HICON CWnd::GetIcon(BOOL bBigIcon) const
{
    WndEntry* e = Entry(m_hWnd);
    return e ? (bBigIcon ? e->iconBig : e->iconSmall) : nullptr;
}

void CWnd::SetDlgItemText(int nID, LPCTSTR s)
{
    if (CWnd* w = GetDlgItem(nID))
        w->SetWindowText(s);
}

int CWnd::GetDlgItemText(int nID, LPTSTR buf, int n) const
{
    CWnd* w = GetDlgItem(nID);
    if (!w) {
        // The caller gets an empty string when there is no such child, so buf is readable either
        // way.
        if (buf && n > 0)
            buf[0] = 0;
        return 0;
    }
    return w->GetWindowText(buf, n);
}

int CWnd::GetDlgItemText(int nID, CString& s) const
{
    // Emptied first, so a missing child gives an empty string and 0, not the old contents.
    s.Empty();
    if (CWnd* w = GetDlgItem(nID))
        w->GetWindowText(s);
    return s.GetLength();
}

void CWnd::SetDlgItemInt(int nID, UINT nValue, BOOL bSigned)
{
    CString s;
    // The sign decides how the same bits are written: 4294967295 becomes -1 if signed and stays
    // 4294967295 if not.
    if (bSigned)
        s.Format(u"%d", int(nValue));
    else
        s.Format(u"%u", nValue);
    SetDlgItemText(nID, s);
}

// Blanks around the number are ignored, but the rest must be a number as a whole: 12ab fails. A
// failure returns 0, so lpTrans is needed to tell it from a real 0. A signed -5 comes back as
// 4294967291, to be cast to int by the caller.
UINT CWnd::GetDlgItemInt(int nID, BOOL* lpTrans, BOOL bSigned) const
{
    CString s;
    GetDlgItemText(nID, s);
    QString t = s.ToQString().trimmed();
    bool ok = false;
    UINT v = 0;
    if (bSigned) {
        int i = t.toInt(&ok);
        v = UINT(i);
    } else {
        v = t.toUInt(&ok);
    }
    if (lpTrans)
        *lpTrans = ok ? TRUE : FALSE;
    return ok ? v : 0;
}

void CWnd::CheckDlgButton(int nIDButton, UINT nCheck)
{
    SendDlgItemMessage(nIDButton, BM_SETCHECK, nCheck, 0);
}
UINT CWnd::IsDlgButtonChecked(int nIDButton) const
{
    return UINT(SendDlgItemMessage(nIDButton, BM_GETCHECK, 0, 0));
}

// Checks one button and clears the others. Both ends are included, so the ids of a group must be
// consecutive.
void CWnd::CheckRadioButton(int nIDFirstButton, int nIDLastButton, int nIDCheckButton)
{
    for (int id = nIDFirstButton; id <= nIDLastButton; ++id)
        SendDlgItemMessage(id, BM_SETCHECK, id == nIDCheckButton ? BST_CHECKED : BST_UNCHECKED, 0);
}

LRESULT CWnd::SendDlgItemMessage(int nID, UINT message, WPARAM wParam, LPARAM lParam) const
{
    return ::SendMessage(::GetDlgItem(m_hWnd, nID), message, wParam, lParam);
}

// ---- visibility -------------------------------------------------------------------------------

BOOL ShowWindow(HWND hWnd, int nCmdShow)
{
    WndEntry* e = Entry(hWnd);
    if (!e || !e->widget)
        return FALSE;
    // The return value is the earlier visibility, not success.
    BOOL wasVisible = (e->style & WS_VISIBLE) ? TRUE : FALSE;
    bool show = nCmdShow != SW_HIDE;
    // WM_SHOWWINDOW goes out only when visibility changes, so maximising a visible window sends
    // none. It comes before the change, while the style bit still has its old value.
    if (show != bool(wasVisible)) {
        Deliver(hWnd, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
        if (!(e = Entry(hWnd)) || !e->widget)
            return wasVisible;
    }
    e->inShow = true;
    QWidget* w = e->widget;
    if (show)
        e->style |= WS_VISIBLE;
    else
        e->style &= ~WS_VISIBLE;
    // top-level windows and MDI children have a normal, minimised and maximised state
    bool top = !(e->style & WS_CHILD) || w->inherits("QMdiSubWindow");
    switch (nCmdShow) {
    case SW_HIDE: w->hide(); break;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
        if (top)
            w->showMinimized();
        else
            w->show();
        break;
    case SW_SHOWMAXIMIZED:
        if (top) {
            // straight from minimised, as the framework allows
            if (w->isMinimized())
                w->showNormal();
            w->showMaximized();
        } else {
            w->show();
        }
        break;
    case SW_RESTORE:
    case SW_SHOWNORMAL:
        if (top)
            w->showNormal();
        else
            w->show();
        break;
    default: w->show(); break;
    }
    if ((e = Entry(hWnd))) {
        e->inShow = false;
        // A size change from maximising or restoring is reported now, not when Qt gets to it.
        QSize cs = ClientSize(e);
        // The size is stored before the message, so a later Qt resize event with the same size
        // isn't reported twice by ReportClientSize.
        if (cs != e->lastSize) {
            e->lastSize = cs;
            SyncSurfaceSize(e);
            UINT type = w->isMaximized() ? SIZE_MAXIMIZED : (w->isMinimized() ? SIZE_MINIMIZED : SIZE_RESTORED);
            Deliver(hWnd, WM_SIZE, type, MAKELPARAM(cs.width(), cs.height()));
        }
        // Areas invalidated while the window was hidden are still waiting in the surface; this
        // asks Qt to paint them.
        if ((e = Entry(hWnd)) && show && e->surface && !e->surface->invalid.isEmpty() && e->widget)
            e->widget->update();
    }
    return wasVisible;
}

BOOL CWnd::ShowWindow(int nCmdShow)
{
    return ::ShowWindow(m_hWnd, nCmdShow);
}

BOOL IsWindowVisible(HWND hWnd)
{
    WndEntry* e = Entry(hWnd);
    if (!e || !e->widget)
        return FALSE;
    // Visible when this window and every parent has the visible bit.
    for (WndEntry* p = e; p; p = (p->style & WS_CHILD) ? Entry(p->parent) : nullptr)
        if (!(p->style & WS_VISIBLE))
            return FALSE;
    return TRUE;
}

BOOL CWnd::IsWindowVisible() const
{
    return ::IsWindowVisible(m_hWnd);
}

BOOL CWnd::IsIconic() const
{
    WndEntry* e = Entry(m_hWnd);
    return e && e->widget && e->widget->isMinimized();
}

BOOL CWnd::IsZoomed() const
{
    WndEntry* e = Entry(m_hWnd);
    return e && e->widget && e->widget->isMaximized();
}

// Returns whether the window was disabled before, not whether the call worked. The style bit, the
// widget and WM_ENABLE go together, and nothing is sent if the state already fits.
BOOL EnableWindow(HWND hWnd, BOOL bEnable)
{
    WndEntry* e = Entry(hWnd);
    if (!e)
        return FALSE;
    BOOL wasDisabled = (e->style & WS_DISABLED) ? TRUE : FALSE;
    if (bool(bEnable) == !wasDisabled)
        return wasDisabled;
    if (bEnable)
        e->style &= ~WS_DISABLED;
    else
        e->style |= WS_DISABLED;
    if (e->widget)
        e->widget->setEnabled(bEnable != FALSE);
    Deliver(hWnd, WM_ENABLE, bEnable ? TRUE : FALSE, 0);
    return wasDisabled;
}

BOOL CWnd::EnableWindow(BOOL bEnable)
{
    return ::EnableWindow(m_hWnd, bEnable);
}

// Changes the style bit alone, with no WM_ENABLE and no change to the widget. The result is the
// former state, so a caller can put it back.
BOOL platform::SetDisabledFlag(HWND hWnd, BOOL bDisabled)
{
    WndEntry* e = Entry(hWnd);
    if (!e)
        return FALSE;
    const BOOL wasDisabled = (e->style & WS_DISABLED) ? TRUE : FALSE;
    if (bDisabled)
        e->style |= WS_DISABLED;
    else
        e->style &= ~WS_DISABLED;
    return wasDisabled;
}

BOOL IsWindowEnabled(HWND hWnd)
{
    WndEntry* e = Entry(hWnd);
    return e && !(e->style & WS_DISABLED);
}

BOOL CWnd::IsWindowEnabled() const
{
    return ::IsWindowEnabled(m_hWnd);
}

// ---- geometry ---------------------------------------------------------------------------------

BOOL GetClientRect(HWND hWnd, LPRECT r)
{
    WndEntry* e = Entry(hWnd);
    if (!e || !r)
        return FALSE;
    // Client coordinates begin at (0, 0), so right and bottom are the width and height.
    QSize s = ClientSize(e);
    *r = RECT{0, 0, s.width(), s.height()};
    return TRUE;
}

void CWnd::GetClientRect(LPRECT r) const
{
    ::GetClientRect(m_hWnd, r);
}

BOOL GetWindowRect(HWND hWnd, LPRECT r)
{
    WndEntry* e = Entry(hWnd);
    if (!e || !e->widget || !r)
        return FALSE;
    QWidget* w = e->widget;
    QRect g;
    // A window of its own includes the frame drawn by the window system; a child has just its
    // widget. Right and bottom lie one past the last pixel, hence left + width and not
    // QRect::right(), which is one less.
    if (w->isWindow()) {
        g = w->frameGeometry();
    } else {
        g = QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
    }
    *r = RECT{g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
    return TRUE;
}

void CWnd::GetWindowRect(LPRECT r) const
{
    ::GetWindowRect(m_hWnd, r);
}

BOOL ClientToScreen(HWND hWnd, LPPOINT p)
{
    WndEntry* e = Entry(hWnd);
    if (!e || !e->widget || !p)
        return FALSE;
    // Client point to widget point through ClientOrigin, then to the screen. ScreenToClient does
    // the same steps backwards.
    QPoint g = e->widget->mapToGlobal(QPoint(p->x, p->y) + ClientOrigin(e));
    p->x = g.x();
    p->y = g.y();
    return TRUE;
}

BOOL ScreenToClient(HWND hWnd, LPPOINT p)
{
    WndEntry* e = Entry(hWnd);
    if (!e || !e->widget || !p)
        return FALSE;
    QPoint l = e->widget->mapFromGlobal(QPoint(p->x, p->y)) - ClientOrigin(e);
    p->x = l.x();
    p->y = l.y();
    return TRUE;
}

void CWnd::ClientToScreen(LPPOINT p) const
{
    ::ClientToScreen(m_hWnd, p);
}
void CWnd::ScreenToClient(LPPOINT p) const
{
    ::ScreenToClient(m_hWnd, p);
}

// A RECT is laid out as two POINTs, (left, top) and (right, bottom), so each corner is converted
// on its own.
void CWnd::ClientToScreen(LPRECT r) const
{
    ::ClientToScreen(m_hWnd, reinterpret_cast<LPPOINT>(&r->left));
    ::ClientToScreen(m_hWnd, reinterpret_cast<LPPOINT>(&r->right));
}

void CWnd::ScreenToClient(LPRECT r) const
{
    ::ScreenToClient(m_hWnd, reinterpret_cast<LPPOINT>(&r->left));
    ::ScreenToClient(m_hWnd, reinterpret_cast<LPPOINT>(&r->right));
}

// Shifts points by the distance between the two client origins; a null handle stands for the
// screen. From an origin at (100, 50) to one at (30, 20) the shift is (70, 30), so (5, 5) becomes
// (75, 35). The result packs the shift, with x in the low word and y in the high word.
int MapWindowPoints(HWND hFrom, HWND hTo, LPPOINT pts, UINT n)
{
    POINT o{0, 0};
    if (hFrom)
        ::ClientToScreen(hFrom, &o);
    POINT t{0, 0};
    if (hTo)
        ::ClientToScreen(hTo, &t);
    int dx = o.x - t.x, dy = o.y - t.y;
    for (UINT i = 0; i < n; ++i) {
        pts[i].x += dx;
        pts[i].y += dy;
    }
    return MAKELONG(WORD(SHORT(dx)), WORD(SHORT(dy)));
}

void CWnd::MapWindowPoints(CWnd* pwndTo, LPPOINT p, UINT n) const
{
    ::MapWindowPoints(m_hWnd, pwndTo ? pwndTo->m_hWnd : nullptr, p, n);
}
void CWnd::MapWindowPoints(CWnd* pwndTo, LPRECT r) const
{
    ::MapWindowPoints(m_hWnd, pwndTo ? pwndTo->m_hWnd : nullptr, reinterpret_cast<LPPOINT>(r), 2);
}

// Central path for moving, sizing, ordering and showing. The order is WM_WINDOWPOSCHANGING, the
// changes to the widget, WM_WINDOWPOSCHANGED, then WM_MOVE and WM_SIZE if they apply. Children are
// placed in the parent's client coordinates, top-level windows on the screen.
BOOL SetWindowPos(HWND hWnd, HWND hWndInsertAfter, int x, int y, int cx, int cy, UINT flags)
{
    WndEntry* e = Entry(hWnd);
    if (!e || !e->widget)
        return FALSE;
    WINDOWPOS wp{hWnd, hWndInsertAfter, x, y, cx, cy, flags};
    // The handler may rewrite wp, so from here on the code reads wp and not the arguments.
    if (!(flags & SWP_NOSENDCHANGING)) {
        Deliver(hWnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&wp));
        if (!(e = Entry(hWnd)) || !e->widget)
            return FALSE;
    }
    QWidget* w = e->widget;
    QPoint curPos = WindowPos(e);
    QSize curSize = w->size();
    QPoint newPos = (wp.flags & SWP_NOMOVE) ? curPos : QPoint(wp.x, wp.y);
    QSize newSize = (wp.flags & SWP_NOSIZE) ? curSize : QSize(std::max(0, wp.cx), std::max(0, wp.cy));
    bool moved = newPos != curPos;
    if (newSize != curSize) {
        // The size of such a window is pinned by ApplyFixedSize. The pin is moved first, because
        // Qt would hold resize to the old limits.
        if (IsTopLevel(e) && !(e->style & WS_THICKFRAME))
            w->setFixedSize(newSize);
        w->resize(newSize);
    }
    if (moved) {
        QPoint p = newPos;
        if (WndEntry* pe = Entry(e->parent); pe && !IsTopLevel(e))
            p += ChildOffset(pe);
        w->move(p);
    }
    if (!(wp.flags & SWP_NOZORDER)) {
        HWND after = wp.hwndInsertAfter;
        WndEntry* pe = Entry(e->parent);
        if (after == HWND_TOPMOST || after == HWND_NOTOPMOST) {
            if (IsTopLevel(e)) {
                if (after == HWND_TOPMOST)
                    e->exStyle |= WS_EX_TOPMOST;
                else
                    e->exStyle &= ~WS_EX_TOPMOST;
                // Changing window flags hides the widget, so a visible one is shown again.
                // Children have no topmost state and are skipped.
                bool vis = w->isVisible();
                ApplyWindowFlags(e);
                if (vis)
                    w->show();
            }
        } else if (after == HWND_TOP) {
            w->raise();
            if (pe) {
                // The parent's child list is kept in step with Qt's stacking: the raised window
                // goes to the front, a lowered one to the end. GetDlgItem, GetWindow and
                // ChildWindowFromPoint depend on this order.
                std::erase(pe->children, hWnd);
                pe->children.insert(pe->children.begin(), hWnd);
            }
        } else if (after == HWND_BOTTOM) {
            w->lower();
            if (pe) {
                std::erase(pe->children, hWnd);
                pe->children.push_back(hWnd);
            }
        } else if (WndEntry* ae = Entry(after); ae && ae->widget) {
            w->stackUnder(ae->widget);
            if (pe) {
                // Taken out before the search, since erasing would make the iterator invalid.
                // Moving C behind A in the list A, B, C gives A, C, B.
                std::erase(pe->children, hWnd);
                auto it = std::find(pe->children.begin(), pe->children.end(), after);
                pe->children.insert(it == pe->children.end() ? it : it + 1, hWnd);
            }
        }
    }
    if (wp.flags & SWP_SHOWWINDOW)
        ::ShowWindow(hWnd, SW_SHOWNA);
    else if (wp.flags & SWP_HIDEWINDOW)
        ::ShowWindow(hWnd, SW_HIDE);
    if (!(e = Entry(hWnd)))
        return TRUE;
    if (wp.flags & SWP_FRAMECHANGED) {
        e->margin = MarginOf(e->style, e->exStyle);
        if (e->widget)
            e->widget->update();
    }
    // Compared after showing, which may already have reported and stored the new size; then no
    // second WM_SIZE follows.
    QSize cs = ClientSize(e);
    bool clientSized = cs != e->lastSize;
    if (clientSized || (wp.flags & SWP_FRAMECHANGED))
        SyncSurfaceSize(e);
    e->lastSize = cs;
    QPoint finalPos = WindowPos(e);
    e->lastPos = finalPos;
    // Reports the geometry actually reached, which can differ from the request because of Qt's
    // size limits.
    WINDOWPOS done{hWnd, wp.hwndInsertAfter, finalPos.x(), finalPos.y(), w->width(), w->height(), wp.flags};
    Deliver(hWnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&done));
    if (!(e = Entry(hWnd)))
        return TRUE;
    if (moved) {
        QPoint cp = finalPos;
        if (IsTopLevel(e))
            cp += ClientOrigin(e);
        Deliver(hWnd, WM_MOVE, 0, MAKELPARAM(cp.x(), cp.y()));
    }
    // Limits are asked for again when the client size has changed. The size message is sent by
    // handle, as the handler may have destroyed the window.
    if (clientSized && (e = Entry(hWnd))) {
        SendMinMax(e);
        Deliver(hWnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(cs.width(), cs.height()));
    }
    return TRUE;
}

BOOL CWnd::SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags)
{
    HWND after = pWndInsertAfter ? pWndInsertAfter->m_hWnd : HWND_TOP;
    // A null object means that the order stays. To move a window to the top, pass &wndTop, whose
    // handle has the same null value but leaves the flag unset.
    if (!pWndInsertAfter)
        nFlags |= SWP_NOZORDER;
    return ::SetWindowPos(m_hWnd, after, x, y, cx, cy, nFlags);
}

BOOL MoveWindow(HWND hWnd, int x, int y, int nWidth, int nHeight, BOOL bRepaint)
{
    // The null insert-after value would mean HWND_TOP; SWP_NOZORDER keeps it from taking effect.
    return ::SetWindowPos(hWnd, nullptr, x, y, nWidth, nHeight,
                          SWP_NOZORDER | SWP_NOACTIVATE | (bRepaint ? 0 : SWP_NOREDRAW));
}

void CWnd::MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint)
{
    ::MoveWindow(m_hWnd, x, y, nWidth, nHeight, bRepaint);
}

void CWnd::MoveWindow(LPCRECT r, BOOL bRepaint)
{
    ::MoveWindow(m_hWnd, r->left, r->top, r->right - r->left, r->bottom - r->top, bRepaint);
}

void CWnd::CenterWindow(CWnd* pAlternateOwner)
{
    WndEntry* e = Entry(m_hWnd);
    if (!e || !e->widget)
        return;
    CRect me;
    GetWindowRect(&me);
    CRect area;
    // A child is centred in client coordinates of its parent, a top-level window over its owner on
    // the screen. If there is no visible owner, the screen's working area is used.
    CWnd* center = pAlternateOwner ? pAlternateOwner : ((e->style & WS_CHILD) ? GetParent() : GetOwner());
    if (e->style & WS_CHILD) {
        if (!center)
            return;
        center->GetClientRect(&area);
    } else if (center && center->IsWindowVisible()) {
        center->GetWindowRect(&area);
    } else {
        QScreen* s = QGuiApplication::primaryScreen();
        QRect g = s ? s->availableGeometry() : QRect(0, 0, 1024, 768);
        area = CRect(g.left(), g.top(), g.left() + g.width(), g.top() + g.height());
    }
    // Half of the free space goes to each side: an area from 0 to 800 and a width of 300 give x =
    // 250. For top-level windows a negative result is raised to 0, which keeps the title bar
    // reachable when the window is larger than the area.
    int x = area.left + (area.Width() - me.Width()) / 2;
    int y = area.top + (area.Height() - me.Height()) / 2;
    if (e->style & WS_CHILD) {
        ::SetWindowPos(m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    } else {
        ::SetWindowPos(m_hWnd, nullptr, std::max(0, x), std::max(0, y), 0, 0,
                       SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

void CWnd::BringWindowToTop()
{
    ::SetWindowPos(m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

CWnd* CWnd::SetActiveWindow()
{
    CWnd* prev = GetActiveWindow();
    if (WndEntry* e = Entry(m_hWnd); e && e->widget) {
        QWidget* top = e->widget->window();
        top->activateWindow();
        // activateWindow is a request that the window system may carry out later, so Qt's own
        // active window is set at once for code that asks right after this call.
        if (QApplication::activeWindow() != top)
            QApplication::setActiveWindow(top);
    }
    return prev;
}

CWnd* CWnd::SetForegroundWindow()
{
    if (WndEntry* e = Entry(m_hWnd); e && e->widget)
        e->widget->window()->raise();
    return SetActiveWindow();
}

// Null while no window of this application is active, as Qt knows just its own windows.
HWND GetActiveWindow()
{
    QWidget* w = QApplication::activeWindow();
    return w ? WindowOfWidget(w) : nullptr;
}

CWnd* CWnd::GetActiveWindow()
{
    return FromHandle(::GetActiveWindow());
}
CWnd* CWnd::GetForegroundWindow()
{
    return GetActiveWindow();
}

// Gives the first visible direct child that contains the point, in child list order, and doesn't
// look into grandchildren. Where no child fits it returns this window, even for a point outside
// the client area.
CWnd* CWnd::ChildWindowFromPoint(POINT point) const
{
    WndEntry* e = Entry(m_hWnd);
    if (!e)
        return nullptr;
    for (HWND c : e->children) {
        WndEntry* ce = Entry(c);
        if (!ce || !ce->widget || !(ce->style & WS_VISIBLE))
            continue;
        // geometry() includes the parent's margin, which is taken off to compare in client
        // coordinates.
        QRect g = ce->widget->geometry().translated(-ChildOffset(e));
        if (g.contains(QPoint(point.x, point.y)))
            return FromHandle(c);
    }
    return const_cast<CWnd*>(this);
}

CWnd* CWnd::WindowFromPoint(POINT point)
{
    QWidget* w = QApplication::widgetAt(QPoint(point.x, point.y));
    return w ? FromHandle(WindowOfWidget(w)) : nullptr;
}

// ---- temporary maps ---------------------------------------------------------------------------

void AfxLockTempMaps() {}

// With bDeleteTemps set, this is the point where retired CWnd objects and the temporary GDI
// objects are deleted, so pointers to them must not be kept across the call. Layer objects of
// windows that still exist are not affected.
BOOL AfxUnlockTempMaps(BOOL bDeleteTemps)
{
    if (bDeleteTemps) {
        platform::detail::FreeRetiredObjects();
        CGdiObject::DeleteTempMap();
        CDC::DeleteTempMap();
    }
    return TRUE;
}
