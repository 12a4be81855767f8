/*
 * Registers the window classes for frames and MDI windows as Qt widgets and runs a frame window
 * through its whole life, from resource loading and creation to command routing, bar docking,
 * closing and placement. LoadFrame loads title, menu and accelerators, and the window creation it
 * starts comes back through OnCreate, which sets up the client area, menu, view and layout in that
 * order. Commands go from the active view to the frame, the application and at last a document
 * hook. Documents and views are reached through the function table of platform::DocView, whose
 * entries may be unset and are tested before each call. Bars are shared state in
 * m_listControlBars, which layout, docking and the saved bar state walk.
 */
#include <platform/frame/ControlBars.h>
#include <platform/frame/FrameStrings.h>

#include <platform/wnd/Bridge.h>
#include <platform/wnd/WinApp.h>
#include <platform/wnd/detail/WndImpl.h>
#include <platform/gdi/SysColors.h>

#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QStyleOption>
#include <QStyle>
#include <QMenuBar>
#include <QToolBar>

#include <algorithm>

namespace {

const char16_t kFrameClass[] = u"platform.FrameWnd";
const char16_t kMDIClientClass[] = u"MDICLIENT";
const char16_t kMDIChildClass[] = u"platform.MDIChildWnd";
const char16_t kMiniFrameClass[] = u"platform.MiniFrameWnd";

// The maximise button of a minimised MDI child maximises it (Qt would bring it back to its
// normal size): the release over that button is taken and the child shown maximised.
class MinimizedMaximizeFilter : public QObject {
public:
    explicit MinimizedMaximizeFilter(QObject* parent) : QObject(parent) {}

    // Qt does not hand out the place of a title bar button, so the title bar is described again in
    // a style option and the style is asked for the button's rectangle. The answer is in the
    // subwindow's own coordinates, as are the mouse positions it is compared with.
    static QRect MaximizeButtonRect(QMdiSubWindow* sub)
    {
        QStyleOptionTitleBar opt;
        opt.initFrom(sub);
        opt.subControls = QStyle::SC_All;
        opt.titleBarFlags = sub->windowFlags();
        opt.titleBarState = sub->windowState();
        opt.text = sub->windowTitle();
        opt.icon = sub->windowIcon();
        const int border = sub->style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, sub);
        const int height = sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, &opt, sub);
        // The title bar lies inside the frame on the left, right and top. With a border of 4, a
        // height of 24 and a subwindow 200 wide it is the rectangle at (4, 4), 192 wide and 24
        // high.
        opt.rect = QRect(border, border, sub->width() - 2 * border, height);
        return sub->style()->subControlRect(QStyle::CC_TitleBar, &opt, QStyle::SC_TitleBarMaxButton, sub);
    }

protected:
    // Takes both press and release of the left button over the maximise button, so Qt's own
    // handling sees neither half of the click; only the release acts. Everything else returns
    // false and goes on to the subwindow as usual.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::MouseButtonRelease && event->type() != QEvent::MouseButtonPress)
            return false;
        auto* sub = qobject_cast<QMdiSubWindow*>(watched);
        // A child without a maximise button is left alone, as is one that is not minimised, where
        // Qt's handling of the button is already right.
        if (!sub || !sub->isMinimized() || !(sub->windowFlags() & Qt::WindowMaximizeButtonHint))
            return false;
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton || !MaximizeButtonRect(sub).contains(mouse->position().toPoint()))
            return false;
        if (event->type() == QEvent::MouseButtonRelease)
            if (HWND h = platform::detail::WindowOfWidget(sub))
                platform::CallGuarded([&]() { ::ShowWindow(h, SW_SHOWMAXIMIZED); });
        return true;
    }
};

// Runs its body once per process, however many frames are constructed. The four classes must be
// registered before the first window of their kind is created, which is why the CFrameWnd
// constructor calls this.
void EnsureFrameClasses()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    platform::RegisterFrameStrings();
    platform::WndClass frame;
    frame.name = kFrameClass;
    frame.painted = false;
    frame.createWidget = [](HWND h, const CREATESTRUCT&, QWidget* parent) -> QWidget* {
        auto* w = new Bridged<QMainWindow>(h, parent);
        // A QMainWindow with a parent would be embedded in it as a child; the window flag keeps an
        // owned frame a window of its own.
        if (parent)
            w->setWindowFlags(Qt::Window);
        return w;
    };
    platform::RegisterWndClass(frame);

    platform::WndClass client;
    client.name = kMDIClientClass;
    client.painted = false;
    // erased in the application workspace colour (a window painting over it keeps no old picture)
    client.hbrBackground = reinterpret_cast<HBRUSH>(uintptr_t(COLOR_APPWORKSPACE + 1));
    client.createWidget = [](HWND h, const CREATESTRUCT&, QWidget* parent) -> QWidget* {
        auto* area = new Bridged<QMdiArea>(h, parent);
        // Next and previous window then follow the order in which the children were last active,
        // not the order of their creation.
        area->setActivationOrder(QMdiArea::ActivationHistoryOrder);
        return area;
    };
    platform::RegisterWndClass(client);

    platform::WndClass child;
    child.name = kMDIChildClass;
    child.painted = false;
    child.createWidget = [](HWND h, const CREATESTRUCT& cs, QWidget* parent) -> QWidget* {
        QMdiArea* area = nullptr;
        // The parent may be a widget inside the area, so the search climbs from it until a
        // QMdiArea is found. With no area above there is nowhere to put the child, and no widget
        // is made.
        for (QWidget* p = parent; p && !area; p = p->parentWidget())
            area = qobject_cast<QMdiArea*>(p);
        if (!area)
            return nullptr;
        // Made without a parent, as addSubWindow below puts it into the area and gives it one.
        auto* sub = new Bridged<QMdiSubWindow>(h);
        sub->setWindowIcon(sub->style()->standardIcon(QStyle::SP_FileIcon));
        auto* inner = new QWidget;
        sub->setWidget(inner);
        // Closing the subwindow on the Qt side must not delete the widget, which is bridged to the
        // window handle h.
        sub->setAttribute(Qt::WA_DeleteOnClose, false);
        area->addSubWindow(sub);
        // the title bar's buttons follow the frame's style, as for top-level windows
        Qt::WindowFlags f = Qt::SubWindow | Qt::WindowTitleHint | Qt::CustomizeWindowHint;
        // Each style bit adds its own buttons. A child with WS_SYSMENU and WS_MINIMIZEBOX, for
        // example, gets the system menu, close and minimise, but no maximise button, and
        // MinimizedMaximizeFilter then never acts on it.
        if (cs.style & WS_SYSMENU)
            f |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        if (cs.style & WS_MINIMIZEBOX)
            f |= Qt::WindowMinimizeButtonHint;
        if (cs.style & WS_MAXIMIZEBOX)
            f |= Qt::WindowMaximizeButtonHint;
        sub->setWindowFlags(f);
        // The subwindow is the filter's parent, so the filter is deleted with it.
        sub->installEventFilter(new MinimizedMaximizeFilter(sub));
        if (cs.lpszName)
            sub->setWindowTitle(QString::fromUtf16(cs.lpszName));
        return sub;
    };
    platform::RegisterWndClass(child);

    platform::WndClass mini;
    mini.name = kMiniFrameClass;
    mini.createWidget = [](HWND h, const CREATESTRUCT&, QWidget* parent) -> QWidget* {
        auto* w = new Bridged<QWidget>(h, parent);
        w->setWindowFlags(Qt::Tool);
        return w;
    };
    platform::RegisterWndClass(mini);
}

// A command-UI record for one menu item.
class CMenuCmdUI : public CCmdUI {
public:
    // The flag is set even without a menu: it records that a handler has decided about enabling.
    void Enable(BOOL bOn) override
    {
        m_bEnableChanged = TRUE;
        if (m_pMenu)
            m_pMenu->EnableMenuItem(m_nIndex, MF_BYPOSITION | (bOn ? MF_ENABLED : MF_GRAYED));
    }
    void SetCheck(int nCheck) override
    {
        if (m_pMenu)
            m_pMenu->CheckMenuItem(m_nIndex, MF_BYPOSITION | (nCheck ? MF_CHECKED : MF_UNCHECKED));
    }
    // Radio items get the same mark as checked ones.
    void SetRadio(BOOL bOn) override { SetCheck(bOn ? 1 : 0); }
    void SetText(LPCTSTR lpszText) override
    {
        if (m_pMenu) {
            // ModifyMenu replaces the item's flags along with its text, so the greyed and checked
            // bits are read first and passed back in. Without them a change of text would enable
            // and uncheck the item.
            UINT state = m_pMenu->GetMenuState(m_nIndex, MF_BYPOSITION);
            m_pMenu->ModifyMenu(m_nIndex, MF_BYPOSITION | MF_STRING | (state & (MF_GRAYED | MF_CHECKED)), m_nID,
                                lpszText);
        }
    }
};

// One string resource holds a prompt and a tip, parted by a newline. For "Open a file\nOpen" the
// newline is at index 11: part 0 gives "Open a file" and part 1 gives "Open". Without a newline
// the whole string is the prompt and the tip is empty.
CString PromptOf(UINT nID, int part)
{
    CString s;
    s.LoadString(nID);
    int nl = s.Find(u'\n');
    if (part == 0)
        return nl < 0 ? s : s.Left(nl);
    return nl < 0 ? CString() : s.Mid(nl + 1);
}

CString FirstField(UINT nID)
{
    return PromptOf(nID, 0);
}

} // namespace

// The one table of hooks, created on first use and shared by all frames. Any entry can be empty,
// so a caller has to test it before the call.
platform::DocViewLink& platform::DocView()
{
    static DocViewLink link;
    return link;
}

// Gives null for a null view and also while the viewWnd hook is not set, so callers need one test
// for both.
CWnd* platform::ViewWnd(CView* pView)
{
    auto& link = DocView();
    return pView && link.viewWnd ? link.viewWnd(pView) : nullptr;
}

// ---- CFrameWnd ----------------------------------------------------------------------------------

IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)

const CRect CFrameWnd::rectDefault(CW_USEDEFAULT, CW_USEDEFAULT, 0, 0);

// The toolbar and status bar commands share their handlers, which tell the bars apart by the
// command id. The tool tip range covers every 16-bit id, so the frame answers for all buttons of
// its bars.
BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_CLOSE()
    ON_WM_SIZE()
    ON_WM_SETFOCUS()
    ON_WM_INITMENUPOPUP()
    ON_WM_MENUSELECT()
    ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
    ON_MESSAGE(WM_SETMESSAGESTRING, OnSetMessageString)
    ON_NOTIFY_EX_RANGE(TTN_NEEDTEXTW, 0, 0xFFFF, OnToolTipText)
    ON_COMMAND_EX(ID_VIEW_TOOLBAR, OnBarCheck)
    ON_COMMAND_EX(ID_VIEW_STATUS_BAR, OnBarCheck)
    ON_UPDATE_COMMAND_UI(ID_VIEW_TOOLBAR, OnUpdateControlBarMenu)
    ON_UPDATE_COMMAND_UI(ID_VIEW_STATUS_BAR, OnUpdateControlBarMenu)
    ON_UPDATE_COMMAND_UI(ID_INDICATOR_CAPS, OnUpdateKeyIndicator)
    ON_UPDATE_COMMAND_UI(ID_INDICATOR_NUM, OnUpdateKeyIndicator)
    ON_UPDATE_COMMAND_UI(ID_INDICATOR_SCRL, OnUpdateKeyIndicator)
    ON_MESSAGE(WM_COMMANDHELP, OnCommandHelp)
END_MESSAGE_MAP()

CFrameWnd::CFrameWnd()
{
    EnsureFrameClasses();
}

// The menu object lets go of its handle first so that its own destructor cannot destroy it. Only
// the default menu loaded by LoadFrame is destroyed here; an alternative menu passed to
// OnUpdateFrameMenu or SetMenu stays with whoever made it.
CFrameWnd::~CFrameWnd()
{
    m_menuBar.Detach();
    if (m_hMenuDefault)
        ::DestroyMenu(m_hMenuDefault);
}

BOOL CFrameWnd::IsFrameWnd() const
{
    return TRUE;
}

// Null for frames whose widget is no QMainWindow, such as MDI children and mini frames. Callers
// use this to tell whether Qt lays out the bars and shows a menu bar.
QMainWindow* CFrameWnd::GetMainWindowWidget() const
{
    return qobject_cast<QMainWindow*>(platform::detail::WidgetOf(m_hWnd));
}

// A class name chosen by the caller or a derived class is kept; the default is filled in only
// where there is none.
BOOL CFrameWnd::PreCreateWindow(CREATESTRUCT& cs)
{
    if (!cs.lpszClass)
        cs.lpszClass = kFrameClass;
    return TRUE;
}

// The last call for a frame window. The application's main frame also clears m_pMainWnd and ends
// the message loop. The object then deletes itself, so frames must be allocated with new, and
// nothing may touch a member once the window is destroyed.
void CFrameWnd::PostNcDestroy()
{
    CWinApp* app = AfxGetApp();
    if (app && app->m_pMainWnd == this) {
        app->m_pMainWnd = nullptr;
        ::PostQuitMessage(0);
    }
    delete this;
}

BOOL CFrameWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                       LPCTSTR lpszMenuName, DWORD dwExStyle, CCreateContext* pContext)
{
    (void)lpszMenuName; // menus come by id through LoadFrame
    m_strTitle = lpszWindowName ? CString(lpszWindowName) : CString();
    // Only the left edge is tested for CW_USEDEFAULT; width and height then become CW_USEDEFAULT
    // too, as subtracting the edges would give a meaningless size. Otherwise a rectangle (100, 50,
    // 500, 350) gives a window 400 wide and 300 high. The context travels as the creation
    // parameter and is picked up again in OnCreate.
    return CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect.left, rect.top,
                    rect.left == CW_USEDEFAULT ? CW_USEDEFAULT : rect.right - rect.left,
                    rect.left == CW_USEDEFAULT ? CW_USEDEFAULT : rect.bottom - rect.top,
                    pParentWnd ? pParentWnd->GetSafeHwnd() : nullptr, nullptr, pContext);
}

// A frame keeps its first accelerator table: a second call loads nothing and returns FALSE, so the
// loaded handle is not overwritten.
BOOL CFrameWnd::LoadAccelTable(UINT nIDResource)
{
    if (m_hAccelTable)
        return FALSE;
    m_hAccelTable = ::LoadAccelerators(nullptr, nIDResource);
    return m_hAccelTable != nullptr;
}

// One resource id serves for title, menu, accelerators, icon and help context. On FALSE the window
// was not created.
BOOL CFrameWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext)
{
    m_nIDHelp = nIDResource;
    CString title = FirstField(nIDResource);
    // Must come before Create: OnCreate runs inside it and shows m_hMenuDefault through
    // OnUpdateFrameMenu.
    if (!m_hMenuDefault)
        m_hMenuDefault = ::LoadMenu(nullptr, nIDResource);
    // The result is not looked at, since a frame may well have no accelerators.
    LoadAccelTable(nIDResource);
    if (!Create(nullptr, title, dwDefaultStyle, rectDefault, pParentWnd, nullptr, 0, pContext))
        return FALSE;
    if (HICON icon = AfxGetApp() ? AfxGetApp()->LoadIcon(nIDResource) : nullptr)
        SetIcon(icon, TRUE);
    // Without a context no template follows up with the initial update: do it here.
    if (!pContext && ::IsWindow(m_hWnd))
        SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE, TRUE);
    // The handlers of the initial update may have destroyed the window, so it is tested again
    // rather than taken for granted.
    return ::IsWindow(m_hWnd);
}

// Gives a main window a central widget and makes it the client area, so client coordinates leave
// out the menu bar and the docked bars. Frames without a QMainWindow are left as they are.
void CFrameWnd::SetUpClientArea()
{
    if (QMainWindow* mw = GetMainWindowWidget()) {
        auto* central = new QWidget;
        mw->setCentralWidget(central);
        platform::SetClientWidget(m_hWnd, central);
    }
}

// The order matters: the client area must exist before OnCreateClient puts a view in it, and the
// layout comes last so that it finds the view. Returning -1 makes the window creation fail.
int CFrameWnd::OnCreate(LPCREATESTRUCT lpcs)
{
    if (CWnd::OnCreate(lpcs) == -1)
        return -1;
    SetUpClientArea();
    OnUpdateFrameMenu(nullptr);
    // Whatever is passed as creation parameter for a frame must be a CCreateContext or null,
    // because it is cast unchecked.
    auto* ctx = static_cast<CCreateContext*>(lpcs->lpCreateParams);
    if (!OnCreateClient(lpcs, ctx))
        return -1;
    RecalcLayout();
    return 0;
}

// A missing context or view class is no error: the frame is then created without a view. Only a
// view that was asked for and could not be made stops the creation.
BOOL CFrameWnd::OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext)
{
    if (pContext && pContext->m_pNewViewClass) {
        if (!CreateView(pContext, AFX_IDW_PANE_FIRST))
            return FALSE;
    }
    return TRUE;
}

// Makes the view from its runtime class as a child of this frame, with an empty rectangle;
// RecalcLayout gives it its real size when nID is AFX_IDW_PANE_FIRST.
CWnd* CFrameWnd::CreateView(CCreateContext* pContext, UINT nID)
{
    if (!pContext || !pContext->m_pNewViewClass)
        return nullptr;
    CObject* obj = pContext->m_pNewViewClass->CreateObject();
    auto* view = dynamic_cast<CWnd*>(obj);
    // The class made an object that is no window. It has no window that could clean it up, so it
    // is deleted here.
    if (!view) {
        delete obj;
        return nullptr;
    }
    // Views delete themselves when creation fails (PostNcDestroy).
    if (!view->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, nID, pContext))
        return nullptr;
    return view;
}

void CFrameWnd::OnDestroy()
{
    // Bars are destroyed with the frame; forget them now.
    for (CControlBar* bar : m_listControlBars)
        bar->m_pDockSite = nullptr;
    // Emptied before the base handler runs, so that a layout or a bar lookup later in the
    // destruction meets no bar that is already gone.
    m_listControlBars.clear();
    m_pViewActive = nullptr;
    CWnd::OnDestroy();
}

CView* CFrameWnd::GetActiveView() const
{
    // A view whose window is gone is never answered.
    CWnd* w = platform::ViewWnd(m_pViewActive);
    // Without the viewWnd hook no window is found either, and the frame then counts as having no
    // active view.
    return w && ::IsWindow(w->GetSafeHwnd()) ? m_pViewActive : nullptr;
}

// Setting the view that is already active does nothing and notifies nobody. Otherwise the old view
// hears of its deactivation first, then the new one of its activation.
void CFrameWnd::SetActiveView(CView* pViewNew, BOOL bNotify)
{
    CView* old = m_pViewActive;
    if (old == pViewNew)
        return;
    // Stored before the notifications, so a handler that asks the frame for its active view gets
    // the new one.
    m_pViewActive = pViewNew;
    auto& link = platform::DocView();
    if (bNotify && link.activateView) {
        if (old)
            link.activateView(old, FALSE, pViewNew, old);
        if (pViewNew)
            link.activateView(pViewNew, TRUE, pViewNew, old);
    }
}

// Null when there is no active view, when the hook is unset, or when the view has no document to
// give.
CDocument* CFrameWnd::GetActiveDocument()
{
    CView* v = GetActiveView();
    auto& link = platform::DocView();
    return v && link.viewDocument ? link.viewDocument(v) : nullptr;
}

CFrameWnd* CFrameWnd::GetActiveFrame()
{
    return this;
}

// With -1 a visible frame is shown as it is, so a maximised one stays maximised, while a hidden
// one is shown at its normal size.
void CFrameWnd::ActivateFrame(int nCmdShow)
{
    if (nCmdShow == -1)
        nCmdShow = IsWindowVisible() ? SW_SHOW : SW_SHOWNORMAL;
    ShowWindow(nCmdShow);
    if (nCmdShow != SW_HIDE)
        BringWindowToTop();
}

// Brings a newly created frame to life: it picks an active view if there is none, sends the
// initial update to all descendants, and only then shows the frame and activates the view, so that
// the view is first seen with its content.
void CFrameWnd::InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible)
{
    auto& link = platform::DocView();
    if (!GetActiveView() && link.asView) {
        // The first pane, or the first pane inside it (a splitter holds its views).
        CWnd* pane = GetDlgItem(AFX_IDW_PANE_FIRST);
        // Each step goes down one level through windows that are no views. For a splitter as first
        // pane holding a view as its own first pane, the loop runs once and stops at that view. It
        // ends with null if a level has no first pane.
        while (pane && !link.asView(pane))
            pane = pane->GetDlgItem(AFX_IDW_PANE_FIRST);
        // No notification yet: the view has not had its initial update. It is told below, once the
        // frame is visible.
        if (CView* v = pane ? link.asView(pane) : nullptr)
            SetActiveView(v, FALSE);
    }
    SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE, TRUE);
    (void)pDoc;
    if (bMakeVisible) {
        ActivateFrame(-1);
        // The same view stands for the new and the old one, as no other view loses the activation.
        if (CView* v = GetActiveView(); v && link.activateView)
            link.activateView(v, TRUE, v, v);
    }
    OnUpdateFrameTitle(TRUE);
}

void CFrameWnd::RecalcLayout(BOOL)
{
    // Moving bars and panes can send size messages that lead back here through OnSize; the flag
    // ends such nested calls at once.
    if (m_bInRecalcLayout || !::IsWindow(m_hWnd))
        return;
    m_bInRecalcLayout = TRUE;
    // Bars may want another size now (their layout overrides are asked again).
    for (CControlBar* bar : m_listControlBars)
        if (QWidget* w = platform::detail::WidgetOf(bar->GetSafeHwnd()))
            w->updateGeometry();
    CRect rc;
    GetClientRect(&rc);
    // Frames without a main window (children, mini frames) stack their bars themselves.
    if (!GetMainWindowWidget()) {
        // Each visible bar takes a strip off the rectangle that is left, in list order. In a
        // client area of 400 by 300, a top bar 26 high and a bottom bar 20 high leave the pane the
        // rows 26 to 280, a height of 254. Hidden bars and bars with another parent take no room.
        for (CControlBar* bar : m_listControlBars) {
            if (!bar->IsWindowVisible() || bar->GetParent() != this)
                continue;
            CSize sz = bar->CalcFixedLayout(TRUE, TRUE);
            if (bar->m_dwStyle & CBRS_ALIGN_BOTTOM) {
                bar->MoveWindow(rc.left, rc.bottom - sz.cy, rc.Width(), sz.cy);
                rc.bottom -= sz.cy;
            } else {
                bar->MoveWindow(rc.left, rc.top, rc.Width(), sz.cy);
                rc.top += sz.cy;
            }
        }
    }
    // In a main window the rectangle is still the whole client area, because Qt places the bars
    // around the central widget.
    if (CWnd* pane = GetDlgItem(AFX_IDW_PANE_FIRST))
        pane->MoveWindow(rc.left, rc.top, rc.Width(), rc.Height());
    m_bInRecalcLayout = FALSE;
}

// The layout is kept while minimised, as the size is then not one to fit panes into.
void CFrameWnd::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    if (nType != SIZE_MINIMIZED)
        RecalcLayout();
}

// The frame does not keep the focus but hands it to the active view. The view's window needs no
// test here, since GetActiveView answers only a view whose window exists.
void CFrameWnd::OnSetFocus(CWnd* pOldWnd)
{
    if (CView* v = GetActiveView())
        platform::ViewWnd(v)->SetFocus();
    else
        CWnd::OnSetFocus(pOldWnd);
}

// Enlarges a client rectangle to that of the whole window by adding the decoration around the
// widget and then what lies between widget and client area. With a title bar of 30 and a client
// area starting 50 below the widget's top, the top edge moves up by 80. Without a widget the
// rectangle stays unchanged.
void CFrameWnd::CalcWindowRect(LPRECT lpClientRect, UINT)
{
    QWidget* w = platform::detail::WidgetOf(m_hWnd);
    if (!w || !lpClientRect)
        return;
    QRect fg = w->frameGeometry(), g = w->geometry();
    QWidget* client = platform::detail::ClientWidgetOf(m_hWnd);
    int top = g.top() - fg.top(), left = g.left() - fg.left();
    // QRect counts its right and bottom edge one less than left plus width; both rectangles do so,
    // and the difference comes out right.
    int right = fg.right() - g.right(), bottom = fg.bottom() - g.bottom();
    if (client && client != w) {
        QPoint at = client->mapTo(w, QPoint(0, 0));
        top += at.y();
        left += at.x();
        right += w->width() - at.x() - client->width();
        bottom += w->height() - at.y() - client->height();
    }
    lpClientRect->left -= left;
    lpClientRect->top -= top;
    lpClientRect->right += right;
    lpClientRect->bottom += bottom;
}

// ---- titles and menus

void CFrameWnd::SetTitle(LPCTSTR lpszTitle)
{
    // Only stores the text; the caption changes at the next OnUpdateFrameTitle.
    m_strTitle = lpszTitle ? CString(lpszTitle) : CString();
}
CString CFrameWnd::GetTitle() const
{
    return m_strTitle;
}

// Composes the caption as document title, separator, frame title: with a separator " - ", a
// document "Report" in the frame "Editor" reads "Report - Editor". The document part needs the
// FWS_ADDTOTITLE style, an active document and the title hook; otherwise the frame title stands
// alone.
void CFrameWnd::OnUpdateFrameTitle(BOOL bAddToTitle)
{
    CString title = m_strTitle;
    CDocument* doc = GetActiveDocument();
    auto& link = platform::DocView();
    if (bAddToTitle && (GetStyle() & FWS_ADDTOTITLE) && doc && link.documentTitle) {
        CString sep;
        sep.LoadString(IDS_FRAME_TITLE_SEPARATOR);
        title = link.documentTitle(doc) + sep + m_strTitle;
    }
    // An unchanged caption is not set again, which spares the window needless repaints when this
    // is called repeatedly.
    CString current;
    GetWindowText(current);
    if (current != title)
        SetWindowText(title);
}

// Null means back to the frame's own menu.
void CFrameWnd::OnUpdateFrameMenu(HMENU hMenuAlt)
{
    HMENU h = hMenuAlt ? hMenuAlt : m_hMenuDefault;
    SetMenu(h);
}

CMenu* CFrameWnd::GetMenu() const
{
    return CMenu::FromHandle(m_hMenuShown);
}

BOOL CFrameWnd::SetMenu(CMenu* pMenu)
{
    return SetMenu(pMenu ? pMenu->GetSafeHmenu() : nullptr);
}

// Keeps the handle and rebuilds the visible menu bar from it. The menu shown before is not
// destroyed, and the new one must stay alive as long as it is shown, since GetMenu and the popup
// handling use the handle again.
BOOL CFrameWnd::SetMenu(HMENU hMenu)
{
    m_hMenuShown = hMenu;
    DrawMenuBar();
    return TRUE;
}

void CFrameWnd::DrawMenuBar()
{
    QMainWindow* mw = GetMainWindowWidget();
    if (!mw)
        return;
    // IsMenu also catches a handle whose menu was destroyed in the meantime. The bar is emptied as
    // well as hidden, so no old entries remain in it.
    if (!m_hMenuShown || !::IsMenu(m_hMenuShown)) {
        mw->menuBar()->clear();
        mw->menuBar()->hide();
        return;
    }
    platform::BuildMenuBar(mw->menuBar(), m_hMenuShown, m_hWnd);
    mw->menuBar()->show();
}

// Updates every command of a popup just before it opens, by letting each item ask its handlers
// through CMenuCmdUI. The window list has to be brought up to date first, because that changes the
// items the loop goes through.
void CFrameWnd::OnInitMenuPopup(CMenu* pPopupMenu, UINT, BOOL bSysMenu)
{
    if (bSysMenu || !pPopupMenu)
        return;
    if (auto* mdi = dynamic_cast<CMDIFrameWnd*>(this))
        if (HMENU win = mdi->GetWindowMenuPopup(m_hMenuShown); win == pPopupMenu->GetSafeHmenu())
            mdi->UpdateWindowList(m_hMenuShown); // the list of windows; the opening popup shows it
    CMenuCmdUI state;
    state.m_pMenu = pPopupMenu;
    int count = pPopupMenu->GetMenuItemCount();
    state.m_nIndexMax = UINT(std::max(count, 0));
    for (int i = 0; i < count; ++i) {
        UINT id = pPopupMenu->GetMenuItemID(i);
        // Separators have the id 0 and submenus answer -1; neither is a command to ask about.
        if (id == 0 || id == UINT(-1))
            continue;
        state.m_nIndex = UINT(i);
        state.m_nID = id;
        state.m_pSubMenu = nullptr;
        // Window list entries and system commands are not asked.
        BOOL autoDisable = m_bAutoMenuEnable && id < 0xF000;
        state.DoUpdate(this, autoDisable);
        // An update handler may have inserted or removed items (recent files): it leaves
        // m_nIndex on the last item it handled.
        i = int(state.m_nIndex);
        // Read again because the handler may have changed the menu. If the one for item 3 inserts
        // three items and leaves m_nIndex at 6, the loop goes on with item 7 of the longer menu
        // instead of asking the new items again.
        count = pPopupMenu->GetMenuItemCount();
    }
}

// Flags of 0xFFFF mean that the menu was closed, and the idle prompt returns. Separators and
// submenus are passed over, so the prompt of the last command stays visible.
void CFrameWnd::OnMenuSelect(UINT nItemID, UINT nFlags, HMENU)
{
    if (nFlags == 0xFFFF) {
        SetMessageText(AFX_IDS_IDLEMESSAGE);
        m_nIDTracking = 0;
    } else if (nItemID && !(nFlags & (MF_SEPARATOR | MF_POPUP))) {
        m_nIDTracking = nItemID;
        SetMessageText(nItemID);
    }
}

// ---- messages in the status bar

CWnd* CFrameWnd::GetMessageBar()
{
    return GetDescendantWindow(AFX_IDW_STATUS_BAR, TRUE);
}

void CFrameWnd::SetMessageText(LPCTSTR lpszText)
{
    // The text is remembered even if the frame has no status bar to show it.
    m_strMessage = lpszText ? CString(lpszText) : CString();
    if (CWnd* bar = GetMessageBar())
        if (auto* sb = dynamic_cast<CStatusBar*>(bar))
            sb->SetPaneText(0, m_strMessage);
}

// Shows only the prompt part of the string; the tip after the newline is dropped.
void CFrameWnd::SetMessageText(UINT nID)
{
    SetMessageText(PromptOf(nID, 0));
}

// A text in lParam wins; the string id in wParam counts only when lParam is zero.
LRESULT CFrameWnd::OnSetMessageString(WPARAM wParam, LPARAM lParam)
{
    if (lParam)
        SetMessageText(reinterpret_cast<LPCTSTR>(lParam));
    else
        SetMessageText(UINT(wParam));
    return 0;
}

// Fills the request with the tip part of the command's string. An id of 0 is refused, so another
// handler may answer.
BOOL CFrameWnd::OnToolTipText(UINT, NMHDR* pNMHDR, LRESULT* pResult)
{
    auto* info = reinterpret_cast<NMTTDISPINFO*>(pNMHDR);
    UINT nID = UINT(pNMHDR->idFrom);
    if (nID == 0)
        return FALSE;
    CString tip = PromptOf(nID, 1);
    // The buffer holds 80 characters, one of them for the terminator: a tip of 100 characters is
    // cut to 79 and ended at index 79.
    int n = std::min(tip.GetLength(), int(sizeof(info->szText) / sizeof(info->szText[0])) - 1);
    for (int i = 0; i < n; ++i)
        info->szText[i] = tip[i];
    info->szText[n] = 0;
    // Points into the request itself, so the text lives as long as the request and nobody has to
    // free it.
    info->lpszText = info->szText;
    if (pResult)
        *pResult = 0;
    return TRUE;
}

// The message map sends only the three indicator ids here, so whatever is neither caps nor num is
// scroll lock. The low bit of GetKeyState tells whether the key is switched on, not whether it is
// held down.
void CFrameWnd::OnUpdateKeyIndicator(CCmdUI* pCmdUI)
{
    int vk = pCmdUI->m_nID == ID_INDICATOR_CAPS  ? VK_CAPITAL
             : pCmdUI->m_nID == ID_INDICATOR_NUM ? VK_NUMLOCK
                                                 : VK_SCROLL;
    pCmdUI->Enable(::GetKeyState(vk) & 1);
}

void CFrameWnd::OnAppExitPosted() {}

// ---- help ---------------------------------------------------------------------------------------

void CFrameWnd::OnHelp()
{
    // The window with the focus and its parents up to this frame, then the frame itself.
    for (HWND h = ::GetFocus(); h && h != m_hWnd; h = ::GetParent(h))
        if (::SendMessage(h, WM_COMMANDHELP, 0, 0))
            return;
    // The loop above stops short of the frame, so it is asked here. It declines only if it has no
    // help id, and then the index opens.
    if (::SendMessage(m_hWnd, WM_COMMANDHELP, 0, 0))
        return;
    OnHelpIndex();
}

void CFrameWnd::OnContextHelp()
{
    OnHelp();
}

void CFrameWnd::OnHelpIndex()
{
    if (CWinApp* app = AfxGetApp())
        app->WinHelp(0, HELP_INDEX);
}

void CFrameWnd::OnHelpUsing()
{
    if (CWinApp* app = AfxGetApp())
        app->WinHelp(0, HELP_HELPONHELP);
}

// A context given in lParam goes first. Otherwise it is derived from the frame's resource: a frame
// loaded with id 128 asks for HID_BASE_RESOURCE + 128. FALSE, when there is neither, lets OnHelp
// go on to the index.
LRESULT CFrameWnd::OnCommandHelp(WPARAM, LPARAM lParam)
{
    if (lParam == 0 && m_nIDHelp != 0)
        lParam = LPARAM(HID_BASE_RESOURCE + m_nIDHelp);
    if (lParam == 0)
        return FALSE;
    if (CWinApp* app = AfxGetApp())
        app->WinHelp(DWORD_PTR(lParam), HELP_CONTEXT);
    return TRUE;
}

LRESULT CFrameWnd::OnIdleUpdateCmdUI(WPARAM, LPARAM)
{
    if (m_nIdleFlags) {
        // Cleared before the update, so that a request raised while it runs is kept for the next
        // idle time.
        m_nIdleFlags = 0;
        OnUpdateFrameTitle(TRUE);
    }
    return 0;
}

// ---- routing

BOOL CFrameWnd::RouteCmdToFrame(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    // The view comes before the frame, so it can handle a command that the frame handles too.
    if (CView* v = GetActiveView())
        if (platform::ViewWnd(v)->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
            return TRUE;
    // The base version is named outright: a call to the frame's own OnCmdMsg would come back here
    // without end.
    return CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

// The first handler that takes the command ends the search. The document hook is asked last, after
// view, frame and application.
BOOL CFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    if (RouteCmdToFrame(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    CWinApp* app = AfxGetApp();
    if (app && app->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    auto& link = platform::DocView();
    return link.appCmdMsg && link.appCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

// Mnemonics go before accelerators, so Alt with a menu's letter opens the menu even if the table
// holds the same key.
BOOL CFrameWnd::PreTranslateMessage(MSG* pMsg)
{
    if (OpenMenuByMnemonic(pMsg))
        return TRUE;
    if (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST && m_hAccelTable)
        return ::TranslateAccelerator(m_hWnd, m_hAccelTable, pMsg);
    return FALSE;
}

BOOL CFrameWnd::OpenMenuByMnemonic(MSG* pMsg)
{
    // Alt and the underlined letter of a menu of the menu bar open that menu, also when the
    // key reached a window of the frame before the menu bar saw it.
    if (pMsg->message != WM_SYSKEYDOWN || (pMsg->lParam & (1L << 30)))
        return FALSE;
    const UINT vk = UINT(pMsg->wParam);
    // For letters and digits the virtual key code equals the upper-case character, which allows
    // the direct comparison below. Alt+F, for example, matches "&File" because the character after
    // the ampersand, in upper case, is F.
    if (!((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9')))
        return FALSE;
    QMainWindow* mw = GetMainWindowWidget();
    QMenuBar* bar = mw ? mw->menuBar() : nullptr;
    if (!bar || !bar->isVisible())
        return FALSE;
    for (QAction* action : bar->actions()) {
        const QString text = action->text();
        const int amp = text.indexOf(QLatin1Char('&'));
        // Passes over texts with no ampersand or with one at the very end, where no letter
        // follows, and menus that cannot be opened now.
        if (amp < 0 || amp + 1 >= text.size() || !action->isEnabled() || !action->isVisible())
            continue;
        if (text.at(amp + 1).toUpper().unicode() != vk)
            continue;
        bar->setActiveAction(action);
        return TRUE;
    }
    return FALSE;
}

// ---- close

void CFrameWnd::OnClose()
{
    // Closing documents can destroy this window, and the frame object deletes itself with it. The
    // copy of the handle lets the later tests run without touching a member.
    HWND self = m_hWnd;
    auto& link = platform::DocView();
    CDocument* doc = GetActiveDocument();
    // The document may refuse, for instance when the user cancels saving; nothing has been closed
    // by then.
    if (doc && link.canCloseFrame && !link.canCloseFrame(doc, this))
        return;
    CWinApp* app = AfxGetApp();
    // Closing the main frame ends the application, so all documents are asked first. One refusal
    // stops everything before the first document is closed.
    if (app && app->m_pMainWnd == this) {
        if (link.saveAllModified && !link.saveAllModified())
            return;
        if (link.closeAllDocuments)
            link.closeAllDocuments(FALSE);
        if (::IsWindow(self))
            DestroyWindow();
        return;
    }
    // This is the document's last frame, so the document is closed with it. With two frames on one
    // document only this frame is destroyed, and the document lives on in the other.
    if (doc && link.frameCount && link.frameCount(doc) <= 1 && link.closeDocument) {
        if (link.preCloseFrame)
            link.preCloseFrame(doc, this);
        link.closeDocument(doc); // closes this frame with the document's others
        if (!::IsWindow(self))
            return;
    }
    if (::IsWindow(self))
        DestroyWindow();
}

// ---- bars

CControlBar* CFrameWnd::GetControlBar(UINT nID)
{
    for (CControlBar* bar : m_listControlBars)
        if (UINT(bar->GetDlgCtrlID()) == nID)
            return bar;
    return nullptr;
}

// FALSE for a bar this frame does not have lets the command travel on to other handlers.
BOOL CFrameWnd::OnBarCheck(UINT nID)
{
    CControlBar* bar = GetControlBar(nID);
    if (!bar)
        return FALSE;
    ShowControlBar(bar, !bar->IsWindowVisible(), FALSE);
    return TRUE;
}

void CFrameWnd::OnUpdateControlBarMenu(CCmdUI* pCmdUI)
{
    CControlBar* bar = GetControlBar(pCmdUI->m_nID);
    if (!bar) {
        // Another handler may know the bar, so the item is passed on instead of being left
        // unchecked here.
        pCmdUI->ContinueRouting();
        return;
    }
    pCmdUI->SetCheck(bar->IsWindowVisible() ? 1 : 0);
}

namespace {
// An explicit dock bar id decides; otherwise the style bits are tested in the order top, bottom,
// left, right. A style with both top and left set therefore docks at the top, as does one with no
// side at all.
Qt::ToolBarArea AreaOf(UINT nDockBarID, DWORD style)
{
    switch (nDockBarID) {
    case AFX_IDW_DOCKBAR_TOP: return Qt::TopToolBarArea;
    case AFX_IDW_DOCKBAR_BOTTOM: return Qt::BottomToolBarArea;
    case AFX_IDW_DOCKBAR_LEFT: return Qt::LeftToolBarArea;
    case AFX_IDW_DOCKBAR_RIGHT: return Qt::RightToolBarArea;
    default: break;
    }
    if (style & CBRS_ALIGN_TOP)
        return Qt::TopToolBarArea;
    if (style & CBRS_ALIGN_BOTTOM)
        return Qt::BottomToolBarArea;
    if (style & CBRS_ALIGN_LEFT)
        return Qt::LeftToolBarArea;
    if (style & CBRS_ALIGN_RIGHT)
        return Qt::RightToolBarArea;
    return Qt::TopToolBarArea;
}

// Unlike AreaOf this collects every side named in the style.
Qt::ToolBarAreas AreasOf(DWORD style)
{
    Qt::ToolBarAreas a;
    if (style & CBRS_ALIGN_TOP)
        a |= Qt::TopToolBarArea;
    if (style & CBRS_ALIGN_BOTTOM)
        a |= Qt::BottomToolBarArea;
    if (style & CBRS_ALIGN_LEFT)
        a |= Qt::LeftToolBarArea;
    if (style & CBRS_ALIGN_RIGHT)
        a |= Qt::RightToolBarArea;
    return a;
}
} // namespace

void CFrameWnd::EnableDocking(DWORD dwDockStyle)
{
    // Bars may dock on the sides the frame allows and they allow.
    m_nIdleFlags |= 0; // no state of its own beyond the bars' allowed areas
    // A side must be allowed by both: if the frame allows top and bottom and a bar top and left,
    // only top remains. A bar that has no docking style of its own is limited by the frame alone.
    for (CControlBar* bar : m_listControlBars)
        if (auto* tb = dynamic_cast<CToolBar*>(bar))
            if (QToolBar* q = tb->GetToolBarWidget())
                q->setAllowedAreas(AreasOf(dwDockStyle & (bar->m_dwDockStyle ? bar->m_dwDockStyle : CBRS_ALIGN_ANY)));
    m_dwDockStyleFrame = dwDockStyle;
}

// Docks a toolbar, either next to the bar lying under the top left corner of lpRect or, without a
// rectangle or a bar there, in a new row of its side. The rectangle is in screen coordinates. Bars
// that are no toolbars are ignored.
void CFrameWnd::DockControlBar(CControlBar* pBar, UINT nDockBarID, LPCRECT lpRect)
{
    auto* tb = dynamic_cast<CToolBar*>(pBar);
    QMainWindow* mw = GetMainWindowWidget();
    if (!tb || !mw || !tb->GetToolBarWidget())
        return;
    QToolBar* q = tb->GetToolBarWidget();
    Qt::ToolBarArea area = AreaOf(nDockBarID, pBar->m_dwStyle);
    if (lpRect) {
        // The row of the bar under the point; inserted after it.
        QPoint at = mw->mapFromGlobal(QPoint(lpRect->left, lpRect->top));
        QToolBar* under = nullptr;
        QList<QToolBar*> bars = mw->findChildren<QToolBar*>();
        for (QToolBar* other : bars)
            if (other != q && other->parentWidget() == mw && mw->toolBarArea(other) == area &&
                other->geometry().contains(at))
                under = other;
        if (under) {
            // Qt can only insert before a bar, so inserting after one means finding its nearest
            // neighbour to the right in the same row. With bars at 0, 100 and 200 and the point on
            // the first, the neighbour is the one at 100. If there is none, the bar is appended to
            // the area.
            QToolBar* next = nullptr;
            for (QToolBar* other : bars)
                if (other != q && other != under && mw->toolBarArea(other) == area && !mw->toolBarBreak(other) &&
                    other->geometry().top() == under->geometry().top() &&
                    other->geometry().left() > under->geometry().left() &&
                    (!next || other->geometry().left() < next->geometry().left()))
                    next = other;
            if (next)
                mw->insertToolBar(next, q);
            else
                mw->addToolBar(area, q);
            q->show();
            return;
        }
    }
    bool occupied = false;
    for (QToolBar* other : mw->findChildren<QToolBar*>())
        if (other != q && other->parentWidget() == mw && mw->toolBarArea(other) == area)
            occupied = true;
    // The break starts a new row. The first bar of a side needs none.
    if (occupied)
        mw->addToolBarBreak(area);
    mw->addToolBar(area, q);
    if (pBar->GetStyle() & WS_VISIBLE)
        q->show();
}

void CFrameWnd::FloatControlBar(CControlBar* pBar, CPoint point, DWORD)
{
    auto* tb = dynamic_cast<CToolBar*>(pBar);
    QMainWindow* mw = GetMainWindowWidget();
    if (!tb || !mw || !tb->GetToolBarWidget())
        return;
    QToolBar* q = tb->GetToolBarWidget();
    // A docked bar has to leave the main window's layout before it can become a window of its own.
    if (mw->toolBarArea(q) != Qt::NoToolBarArea)
        mw->removeToolBar(q);
    // As a tool window the bar is placed in screen coordinates, which is how point is read below.
    // Changing the parent hides a widget, hence the show at the end.
    q->setParent(mw, Qt::Tool | Qt::FramelessWindowHint);
    q->adjustSize();
    q->move(point.x, point.y);
    q->show();
}

void CFrameWnd::ShowControlBar(CControlBar* pBar, BOOL bShow, BOOL)
{
    if (!pBar || !::IsWindow(pBar->GetSafeHwnd()))
        return;
    // Shown without activation, so the focus stays where the user is working. The layout that
    // follows gives the pane the room set free, or takes it back.
    pBar->ShowWindow(bShow ? SW_SHOWNOACTIVATE : SW_HIDE);
    RecalcLayout();
}

// Stores Qt's toolbar arrangement as one binary value, and one number for each other bar, since
// Qt's state knows nothing of them. A bar with the control id 100, for example, gets the entry
// Visible100.
void CFrameWnd::SaveBarState(LPCTSTR lpszProfileName) const
{
    QMainWindow* mw = GetMainWindowWidget();
    CWinApp* app = AfxGetApp();
    if (!mw || !app || !lpszProfileName)
        return;
    // The version number 1 must be the same as in LoadBarState, or Qt refuses to restore the
    // state.
    QByteArray state = mw->saveState(1);
    app->WriteProfileBinary(lpszProfileName, u"BarState", reinterpret_cast<LPBYTE>(state.data()), UINT(state.size()));
    // Bars that are not toolbars (the status bar) keep their visibility apart.
    for (CControlBar* bar : m_listControlBars) {
        if (dynamic_cast<CToolBar*>(bar))
            continue;
        CString entry;
        entry.Format(u"Visible%u", UINT(bar->GetDlgCtrlID()));
        app->WriteProfileInt(lpszProfileName, entry, bar->IsWindowVisible() ? 1 : 0);
    }
}

void CFrameWnd::LoadBarState(LPCTSTR lpszProfileName)
{
    QMainWindow* mw = GetMainWindowWidget();
    CWinApp* app = AfxGetApp();
    if (!mw || !app || !lpszProfileName)
        return;
    LPBYTE data = nullptr;
    UINT bytes = 0;
    if (app->GetProfileBinary(lpszProfileName, u"BarState", &data, &bytes) && data) {
        QByteArray state(reinterpret_cast<const char*>(data), int(bytes));
        // The byte array has made its own copy, so the buffer, which belongs to the caller, can be
        // freed at once.
        delete[] data;
        if (mw->restoreState(state, 1)) { // an unreadable value changes nothing
            // Qt showed and hid the toolbars itself: the windows follow.
            for (CControlBar* bar : m_listControlBars)
                if (auto* tb = dynamic_cast<CToolBar*>(bar))
                    if (QToolBar* q = tb->GetToolBarWidget())
                        if (bool(bar->GetStyle() & WS_VISIBLE) == q->isHidden())
                            bar->ShowWindow(q->isHidden() ? SW_HIDE : SW_SHOWNOACTIVATE);
        }
    }
    for (CControlBar* bar : m_listControlBars) {
        if (dynamic_cast<CToolBar*>(bar))
            continue;
        CString entry;
        entry.Format(u"Visible%u", UINT(bar->GetDlgCtrlID()));
        // The default -1 stands for a bar that was never saved; it keeps its present visibility,
        // as it does for any value other than 0 and 1.
        int visible = int(app->GetProfileInt(lpszProfileName, entry, -1));
        if (visible == 0 || visible == 1)
            ShowControlBar(bar, visible, FALSE);
    }
    RecalcLayout();
}

// ---- placement

BOOL CFrameWnd::GetWindowPlacement(WINDOWPLACEMENT* lpwndpl) const
{
    // The global function must be named with its scope, as the plain name would find this method
    // itself.
    return ::GetWindowPlacement(m_hWnd, lpwndpl);
}
BOOL CFrameWnd::SetWindowPlacement(const WINDOWPLACEMENT* lpwndpl)
{
    return ::SetWindowPlacement(m_hWnd, lpwndpl);
}

namespace {
// The normal rectangles last set through SetWindowPlacement. GetWindowPlacement falls back on them
// for maximised or minimised windows, above all MDI children, for which Qt's normalGeometry is not
// used.
std::map<HWND, QRect>& NormalRects()
{
    static std::map<HWND, QRect> m;
    return m;
}
} // namespace

BOOL GetWindowPlacement(HWND hWnd, WINDOWPLACEMENT* p)
{
    QWidget* w = platform::detail::WidgetOf(hWnd);
    // The caller has to fill in length beforehand; any other size is refused and the structure
    // stays untouched.
    if (!w || !p || p->length != sizeof(WINDOWPLACEMENT))
        return FALSE;
    p->flags = 0;
    p->ptMinPosition = POINT{-1, -1};
    p->ptMaxPosition = POINT{-1, -1};
    bool sub = qobject_cast<QMdiSubWindow*>(w) != nullptr;
    Qt::WindowStates st = w->windowState();
    QRect normal = w->geometry();
    // The present geometry of such a window is not its normal one. A top-level window asks Qt,
    // others use the remembered rectangle, and if neither is known the present geometry has to do.
    if (st & (Qt::WindowMaximized | Qt::WindowMinimized)) {
        auto it = NormalRects().find(hWnd);
        if (!sub && w->normalGeometry().isValid())
            normal = w->normalGeometry();
        else if (it != NormalRects().end())
            normal = it->second;
    }
    if (!sub && w->isWindow() && !(st & (Qt::WindowMaximized | Qt::WindowMinimized)))
        normal = w->geometry();
    // Right and bottom are computed from width and height because QRect::right() is one less than
    // the exclusive edge a RECT needs. A geometry at (10, 20) of 300 by 200 gives 10, 20, 310,
    // 220.
    p->rcNormalPosition =
        RECT{normal.left(), normal.top(), normal.left() + normal.width(), normal.top() + normal.height()};
    // Tested before maximised, since a window can have both states: it is then reported as
    // minimised, with the flag saying that restoring it leads back to maximised.
    if (st & Qt::WindowMinimized) {
        p->showCmd = SW_SHOWMINIMIZED;
        if (st & Qt::WindowMaximized)
            p->flags |= WPF_RESTORETOMAXIMIZED;
    } else if (st & Qt::WindowMaximized) {
        p->showCmd = SW_SHOWMAXIMIZED;
    } else {
        p->showCmd = w->isVisible() ? SW_SHOWNORMAL : SW_HIDE;
    }
    return TRUE;
}

// Sets the normal rectangle first and the show state after it, so that a maximised or minimised
// window has the right size to return to. A rectangle with its edges reversed is refused before
// anything changes; an empty one is accepted.
BOOL SetWindowPlacement(HWND hWnd, const WINDOWPLACEMENT* p)
{
    QWidget* w = platform::detail::WidgetOf(hWnd);
    if (!w || !p || p->length != sizeof(WINDOWPLACEMENT))
        return FALSE;
    const RECT& r = p->rcNormalPosition;
    if (r.right < r.left || r.bottom < r.top)
        return FALSE;
    QRect normal(r.left, r.top, r.right - r.left, r.bottom - r.top);
    NormalRects()[hWnd] = normal;
    // The window has to leave its maximised or minimised state first, so that the geometry set
    // below is applied to the normal state.
    if (w->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized))
        ::ShowWindow(hWnd, SW_RESTORE);
    if (QWidget* parent = w->parentWidget(); parent && !w->isWindow()) {
        ::MoveWindow(hWnd, normal.left(), normal.top(), normal.width(), normal.height(), TRUE);
        w->setGeometry(normal);
    } else {
        w->setGeometry(normal);
    }
    // The minimising commands are treated alike, and a command not listed here shows the window at
    // its normal size.
    switch (p->showCmd) {
    case SW_HIDE: break;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE: ::ShowWindow(hWnd, SW_SHOWMINIMIZED); break;
    case SW_SHOWMAXIMIZED: ::ShowWindow(hWnd, SW_SHOWMAXIMIZED); break;
    default: ::ShowWindow(hWnd, SW_SHOWNORMAL); break;
    }
    return TRUE;
}
