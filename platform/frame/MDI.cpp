/*
 * Builds an MDI main frame on Qt's QMdiArea, with child frames held in QMdiSubWindow widgets, plus
 * a tool-style mini frame and an event filter that lets a subclassed MDI client paint itself. The
 * main frame holds the handles of the MDI client and of the active child, and the children read
 * and update them through their frame pointer. Activation, whether it starts in Qt or in code, is
 * funnelled through OnChildActivated, which tells the old and the new child; the child then picks
 * the menu and the frame composes its title. CreateClient has to succeed before a child can be
 * created, because children live inside the MDI client.
 */
#include <platform/frame/ControlBars.h>
#include <platform/frame/FrameStrings.h>

#include <platform/wnd/Bridge.h>
#include <platform/wnd/detail/WndImpl.h>
#include <platform/wnd/WinApp.h>

#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStyle>

namespace {

// The MDI client paints itself, unless the object attached to it (subclassing) handles
// WM_PAINT: then its viewport shows the window's back buffer, painted through the usual pass.
class MdiClientPainter : public QObject {
public:
    // Only the handle is kept, so each event looks the window up again and copes with one that is
    // gone. The parent owns the filter and deletes it with itself.
    MdiClientPainter(HWND hClient, QObject* parent) : QObject(parent), m_hClient(hClient) {}

protected:
    // Returning false leaves the event to Qt; true swallows it. Qt therefore keeps painting the
    // background until an attached CWnd has a WM_PAINT entry in its message map, and from then on
    // Paint events end here.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Paint && event->type() != QEvent::Resize)
            return false;
        auto* viewport = qobject_cast<QWidget*>(watched);
        CWnd* wnd = CWnd::FromHandlePermanent(m_hClient);
        platform::detail::WndEntry* e = platform::detail::Entry(m_hClient);
        if (!viewport || !wnd || !e || !CCmdTarget::FindMessageEntry(wnd->GetMessageMap(), WM_PAINT))
            return false;
        try {
            // The back buffer has to match the viewport before anything is invalidated or painted,
            // or the image drawn below would have the old size.
            platform::detail::SyncSurfaceSize(e);
            // The whole viewport is marked dirty on a resize and once before the first paint;
            // without that first time RunPaint could find no region to paint, as the window may
            // have been attached long after it was shown.
            if (event->type() == QEvent::Resize || !m_painted) {
                platform::detail::InvalidateRegion(e, QRect(QPoint(0, 0), viewport->size()), true);
                m_painted = true;
            }
            // The resize only prepares the buffer. Qt must still see the event to lay out its
            // subwindows, and the painting waits for the Paint event.
            if (event->type() == QEvent::Resize)
                return false;
            platform::detail::RunPaint(e);
            // The paint handler is application code and may destroy the window, so the entry is
            // fetched again instead of trusting the earlier pointer.
            if ((e = platform::detail::Entry(m_hClient)) != nullptr) {
                QPainter painter(viewport);
                painter.drawImage(QPoint(0, 0), platform::detail::SurfaceOf(e)->back);
            }
        } catch (...) {
            // Exceptions must not travel through Qt's event dispatch, so they stop here.
            platform::detail::BoundaryCatch();
        }
        return true;
    }

private:
    HWND m_hClient;
    bool m_painted = false;
};

} // namespace

// ---- CMDIFrameWnd -------------------------------------------------------------------------------

IMPLEMENT_DYNCREATE(CMDIFrameWnd, CFrameWnd)

BEGIN_MESSAGE_MAP(CMDIFrameWnd, CFrameWnd)
    ON_WM_CLOSE()
    ON_COMMAND_EX(ID_WINDOW_ARRANGE, OnMDIWindowCmd)
    ON_COMMAND_EX(ID_WINDOW_CASCADE, OnMDIWindowCmd)
    ON_COMMAND_EX(ID_WINDOW_TILE_HORZ, OnMDIWindowCmd)
    ON_COMMAND_EX(ID_WINDOW_TILE_VERT, OnMDIWindowCmd)
    ON_COMMAND(ID_WINDOW_NEW, OnWindowNew)
    ON_UPDATE_COMMAND_UI(ID_WINDOW_ARRANGE, OnUpdateMDIWindowCmd)
    ON_UPDATE_COMMAND_UI(ID_WINDOW_CASCADE, OnUpdateMDIWindowCmd)
    ON_UPDATE_COMMAND_UI(ID_WINDOW_TILE_HORZ, OnUpdateMDIWindowCmd)
    ON_UPDATE_COMMAND_UI(ID_WINDOW_TILE_VERT, OnUpdateMDIWindowCmd)
    ON_UPDATE_COMMAND_UI(ID_WINDOW_NEW, OnUpdateMDIWindowCmd)
    ON_COMMAND_RANGE(AFX_IDM_FIRST_MDICHILD, AFX_IDM_FIRST_MDICHILD + 0xFE, OnActivateChildWindow)
    ON_MESSAGE(WM_COMMANDHELP, OnCommandHelp)
END_MESSAGE_MAP()

CMDIFrameWnd::CMDIFrameWnd() = default;

// Help without a context (lParam 0) is offered to the active child first, so its topic wins over
// the main frame's. A nonzero answer from the child ends the search; zero falls through to the
// base class.
LRESULT CMDIFrameWnd::OnCommandHelp(WPARAM wParam, LPARAM lParam)
{
    if (lParam == 0)
        if (CMDIChildWnd* child = MDIGetActive())
            if (child->SendMessage(WM_COMMANDHELP, wParam, 0))
                return TRUE;
    return CFrameWnd::OnCommandHelp(wParam, lParam);
}

BOOL CMDIFrameWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext)
{
    return CFrameWnd::LoadFrame(nIDResource, dwDefaultStyle, pParentWnd, pContext);
}

// Empty because CreateClient assigns the client widget itself, once the MDI area exists.
void CMDIFrameWnd::SetUpClientArea() {}

BOOL CMDIFrameWnd::OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext*)
{
    return CreateClient(lpcs, nullptr);
}

// Fails with FALSE if the frame has no QMainWindow widget or the MDICLIENT window cannot be made.
// In both cases m_hWndMDIClient is left unset by this call.
BOOL CMDIFrameWnd::CreateClient(LPCREATESTRUCT, CMenu*)
{
    QMainWindow* mw = GetMainWindowWidget();
    if (!mw)
        return FALSE;
    // The zero size is of no account: as central widget the area is sized by the main window's
    // layout.
    HWND h = platform::CreateWindowHandle(WS_EX_CLIENTEDGE, u"MDICLIENT", nullptr, WS_CHILD | WS_VISIBLE, 0, 0, 0, 0,
                                          m_hWnd, AFX_IDW_PANE_FIRST);
    if (!h)
        return FALSE;
    m_hWndMDIClient = h;
    auto* area = qobject_cast<QMdiArea*>(platform::detail::WidgetOf(h));
    mw->setCentralWidget(area);
    platform::SetClientWidget(m_hWnd, area);
    platform::SetClientWidget(h, area->viewport());
    // The area is the filter's parent, so the filter lives exactly as long as the viewport it
    // watches is in use.
    area->viewport()->installEventFilter(new MdiClientPainter(h, area));
    area->setBackground(QBrush(QColor(128, 128, 128)));
    // scroll bars appear while a child lies partly outside the area
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The lambda captures the handle, not this. Each signal looks the frame up by that handle and
    // does nothing when no CMDIFrameWnd is found, so a late signal cannot reach a deleted frame
    // object.
    HWND self = m_hWnd;
    QObject::connect(area, &QMdiArea::subWindowActivated, area, [self](QMdiSubWindow* sub) {
        platform::CallGuarded([&]() {
            auto* frame = dynamic_cast<CMDIFrameWnd*>(CWnd::FromHandlePermanent(self));
            if (!frame)
                return;
            // Qt reports no active child while the main window itself is inactive; the
            // active child stays what it was until it goes or another one is activated.
            if (!sub && frame->m_hWndActiveChild && ::IsWindow(frame->m_hWndActiveChild) &&
                ::IsWindowVisible(frame->m_hWndActiveChild))
                return;
            frame->OnChildActivated(sub ? platform::detail::WindowOfWidget(sub) : nullptr);
        });
    });
    return TRUE;
}

// Null when the client handle has no QMdiArea behind it, for example before CreateClient has run;
// callers have to test for it.
QMdiArea* CMDIFrameWnd::GetMdiArea() const
{
    return qobject_cast<QMdiArea*>(platform::detail::WidgetOf(m_hWndMDIClient));
}

void CMDIFrameWnd::RecalcLayout(BOOL)
{
    // The MDI client is the main window's central widget: Qt lays it out. Bars may want
    // another size now (their layout overrides are asked again).
    for (CControlBar* bar : m_listControlBars)
        if (QWidget* w = platform::detail::WidgetOf(bar->GetSafeHwnd()))
            w->updateGeometry();
}

// The order is creation order, not stacking order, and other code relies on that: the window list,
// the command ids that pick from it and the ":n" title suffixes all count along this list. The
// result is a snapshot, so callers may move, restore or activate children while looping over it.
// Subwindows without an attached CMDIChildWnd are left out.
std::vector<CMDIChildWnd*> CMDIFrameWnd::GetChildFrames() const
{
    std::vector<CMDIChildWnd*> out;
    if (QMdiArea* area = GetMdiArea())
        for (QMdiSubWindow* sub : area->subWindowList(QMdiArea::CreationOrder))
            if (auto* child =
                    dynamic_cast<CMDIChildWnd*>(CWnd::FromHandlePermanent(platform::detail::WindowOfWidget(sub))))
                out.push_back(child);
    return out;
}

// The single place where the active child changes. A repeated report of the same handle returns at
// once, which lets MDIActivate and Qt's signal both call it without sending the messages twice.
void CMDIFrameWnd::OnChildActivated(HWND hNew)
{
    if (hNew == m_hWndActiveChild)
        return;
    // The new handle is stored before any message goes out, so handlers that call MDIGetActive
    // already see the new child. The old child hears first, then the new one, each with the same
    // pair of handles.
    HWND old = m_hWndActiveChild;
    m_hWndActiveChild = hNew;
    if (old && ::IsWindow(old))
        ::SendMessage(old, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(old), reinterpret_cast<LPARAM>(hNew));
    if (hNew && ::IsWindow(hNew))
        ::SendMessage(hNew, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(old), reinterpret_cast<LPARAM>(hNew));
    // A new child switches the menu from its own WM_MDIACTIVATE handler. Without one nobody would,
    // so the frame falls back to its default menu here.
    if (!hNew || !::IsWindow(hNew))
        OnUpdateFrameMenu(nullptr);
    OnUpdateFrameTitle(TRUE);
}

// Null if no child is active or the stored handle no longer names a window. The flag behind
// pbMaximized is written in every case, and is FALSE without a child.
CMDIChildWnd* CMDIFrameWnd::MDIGetActive(BOOL* pbMaximized) const
{
    CMDIChildWnd* child = nullptr;
    if (m_hWndActiveChild && ::IsWindow(m_hWndActiveChild))
        child = dynamic_cast<CMDIChildWnd*>(CWnd::FromHandlePermanent(m_hWndActiveChild));
    if (pbMaximized)
        *pbMaximized = child && child->IsZoomed();
    return child;
}

// Never null: with no active child the main frame itself is the answer.
CFrameWnd* CMDIFrameWnd::GetActiveFrame()
{
    CMDIChildWnd* child = MDIGetActive();
    return child ? static_cast<CFrameWnd*>(child) : this;
}

// Normally Qt is asked to activate the subwindow and its signal leads to OnChildActivated. A null
// window, or one that is not a QMdiSubWindow, is ignored.
void CMDIFrameWnd::MDIActivate(CWnd* pWndActivate)
{
    if (!pWndActivate)
        return;
    auto* sub = qobject_cast<QMdiSubWindow*>(platform::detail::WidgetOf(pWndActivate->GetSafeHwnd()));
    QMdiArea* area = GetMdiArea();
    if (!sub || !area)
        return;
    // Qt emits no signal for a subwindow it already holds active, so in that case the frame's own
    // record is brought up to date directly.
    if (area->activeSubWindow() == sub)
        OnChildActivated(pWndActivate->GetSafeHwnd());
    else
        area->setActiveSubWindow(sub);
    // Offscreen and inactive windows may not report the activation: make it so.
    if (m_hWndActiveChild != pWndActivate->GetSafeHwnd())
        OnChildActivated(pWndActivate->GetSafeHwnd());
}

void CMDIFrameWnd::MDICascade()
{
    // Each child two thirds of the client, stepped down by a title bar; a maximised child is
    // restored first, minimised children keep their icons (arranged at the bottom).
    QMdiArea* area = GetMdiArea();
    if (!area)
        return;
    // The viewport is measured once, before any child moves, so that scroll bars coming and going
    // during the loop do not change the sizes halfway.
    QSize room = area->viewport()->size();
    int i = 0;
    for (CMDIChildWnd* child : GetChildFrames()) {
        if (!child->IsWindowVisible() || child->IsIconic())
            continue;
        // A maximised child must be restored before it is moved, since the position and size set
        // below are meant for its normal state.
        if (child->IsZoomed())
            child->ShowWindow(SW_RESTORE);
        // A room of 900 x 600 gives children of 600 x 400. In a small room the floor of 160 x 120
        // applies, even if the child then sticks out.
        int w = std::max(room.width() * 2 / 3, 160), h = std::max(room.height() * 2 / 3, 120);
        const CPoint at = CascadePosition(i, CSize(w, h));
        child->MoveWindow(at.x, at.y, w, h);
        // Counted only for children that were placed, so hidden and minimised ones leave no gap in
        // the cascade.
        ++i;
    }
    MDIIconArrange();
}

// Gives the top-left corner for the nIndex-th child of the given size; nIndex is expected to be
// zero or more. Used both to cascade existing children and to place a new one.
CPoint CMDIFrameWnd::CascadePosition(int nIndex, CSize size) const
{
    QMdiArea* area = GetMdiArea();
    if (!area)
        return CPoint(0, 0);
    const QSize room = area->viewport()->size();
    // The step is the style's title bar height plus a small margin, so the title of each child
    // stays readable below the one before.
    const int step = area->style()->pixelMetric(QStyle::PM_TitleBarHeight) + 4;
    // as many steps as keep the whole child inside, then from the top-left again
    int steps = 1;
    // With a room of 800 x 600, a child of 533 x 400 and a step of 26, the height allows seven
    // steps down (182 + 400 = 582), so steps ends at 8. Indexes 0 to 7 run down the diagonal and
    // index 8 starts again at 0,0. A child larger than the room leaves steps at 1, so it goes to
    // the corner.
    while (step * steps + size.cx <= room.width() && step * steps + size.cy <= room.height())
        ++steps;
    const int n = nIndex % steps;
    return CPoint(n * step, n * step);
}

// Moves a child back into the visible area without resizing it. Minimised and maximised children
// are left alone, as is everything while the viewport has no size yet.
void CMDIFrameWnd::FitChildInside(CMDIChildWnd* pChild)
{
    QMdiArea* area = GetMdiArea();
    auto* sub = pChild ? qobject_cast<QMdiSubWindow*>(platform::detail::WidgetOf(pChild->GetSafeHwnd())) : nullptr;
    if (!area || !sub || sub->isMinimized() || sub->isMaximized())
        return;
    const QSize room = area->viewport()->size();
    if (room.isEmpty())
        return;
    QRect r = sub->geometry();
    int x = r.x(), y = r.y();
    // QRect::right() is the last pixel inside, x + width - 1, hence >=. In a room 800 wide, a
    // child 400 wide at x 500 ends at 899 and is moved to x 400.
    if (r.right() >= room.width())
        x = room.width() - r.width();
    if (r.bottom() >= room.height())
        y = room.height() - r.height();
    // Applied last on purpose: a child wider or higher than the room would get a negative position
    // above, and keeping its top-left corner in sight matters more than its far edge.
    x = std::max(0, x);
    y = std::max(0, y);
    if (x != r.x() || y != r.y())
        pChild->SetWindowPos(nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CMDIFrameWnd::MDITile(int)
{
    // minimised children keep their icons; the others share the area above the icons' row
    QMdiArea* area = GetMdiArea();
    if (!area)
        return;
    // Qt tiles first over the full height. Only then are the icons placed, and the tiles that
    // reach into their row are cut back.
    area->tileSubWindows();
    MDIIconArrange();
    // Starts at the bottom edge and rises to the highest icon. Without icons it stays there, and
    // tiles that end inside the area are untouched.
    int iconTop = area->viewport()->height();
    for (CMDIChildWnd* child : GetChildFrames())
        if (auto* sub = qobject_cast<QMdiSubWindow*>(platform::detail::WidgetOf(child->GetSafeHwnd()));
            sub && sub->isVisible() && sub->isMinimized())
            iconTop = std::min(iconTop, sub->geometry().top());
    // With icons from 570 down in an area 600 high, a tile from 300 to 599 is cut to a height of
    // 270. The floor of 60 keeps a tile usable when the icons leave little room, at the price of
    // some overlap.
    for (CMDIChildWnd* child : GetChildFrames())
        if (auto* sub = qobject_cast<QMdiSubWindow*>(platform::detail::WidgetOf(child->GetSafeHwnd()));
            sub && sub->isVisible() && !sub->isMinimized() && sub->geometry().bottom() >= iconTop)
            child->SetWindowPos(nullptr, 0, 0, sub->width(), std::max(60, iconTop - sub->geometry().top()),
                                SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CMDIFrameWnd::MDIIconArrange()
{
    // The icons of the minimised children in rows along the bottom, left to right.
    QMdiArea* area = GetMdiArea();
    if (!area)
        return;
    const QSize room = area->viewport()->size();
    // The y value is the bottom edge of the current row, not its top, so icons of different
    // heights line up along their lower edges.
    int x = 0, y = room.height(), rowHeight = 0;
    for (CMDIChildWnd* child : GetChildFrames()) {
        auto* sub = qobject_cast<QMdiSubWindow*>(platform::detail::WidgetOf(child->GetSafeHwnd()));
        if (!sub || !sub->isVisible() || !sub->isMinimized())
            continue;
        const QSize size = sub->size();
        // The x > 0 test lets an icon wider than the area keep a row of its own instead of
        // wrapping forever upwards. In a room of 500 x 600, icons of 200 x 30 go to x 0 and 200 at
        // y 570, and the third starts a new row at y 540.
        if (x > 0 && x + size.width() > room.width()) {
            x = 0;
            y -= rowHeight;
            rowHeight = 0;
        }
        rowHeight = std::max(rowHeight, size.height());
        sub->move(x, std::max(0, y - size.height()));
        sub->raise(); // icons stay in sight above the other children
        x += size.width();
    }
}

// The title is refreshed here because a maximised child is shown in brackets in the frame's
// caption, a change that brings no activation with it. A null window only refreshes the title.
void CMDIFrameWnd::MDIMaximize(CWnd* pWnd)
{
    if (pWnd)
        pWnd->ShowWindow(SW_SHOWMAXIMIZED);
    OnUpdateFrameTitle(TRUE);
}

void CMDIFrameWnd::MDIRestore(CWnd* pWnd)
{
    if (pWnd)
        pWnd->ShowWindow(SW_RESTORE);
    OnUpdateFrameTitle(TRUE);
}

// Only Qt is told; the frame's record, menu and title follow through the subWindowActivated
// signal.
void CMDIFrameWnd::MDINext()
{
    if (QMdiArea* area = GetMdiArea())
        area->activateNextSubWindow();
}

// The result tells command routing whether the id was dealt with; FALSE lets it look for another
// handler.
BOOL CMDIFrameWnd::OnMDIWindowCmd(UINT nID)
{
    switch (nID) {
    case ID_WINDOW_CASCADE: MDICascade(); return TRUE;
    case ID_WINDOW_TILE_HORZ: MDITile(MDITILE_HORIZONTAL); return TRUE;
    case ID_WINDOW_TILE_VERT: MDITile(MDITILE_VERTICAL); return TRUE;
    case ID_WINDOW_ARRANGE: MDIIconArrange(); return TRUE;
    default: return FALSE;
    }
}

void CMDIFrameWnd::OnWindowNew()
{
    // A second frame of the active document comes from the document's template (the
    // documents layer answers this command when a template is at hand).
}

void CMDIFrameWnd::OnUpdateMDIWindowCmd(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(MDIGetActive() != nullptr);
}

// The offset from AFX_IDM_FIRST_MDICHILD is an index into GetChildFrames, the same order in which
// UpdateWindowList numbers its items: an offset of 2 picks the third child. An index beyond the
// present children is ignored.
void CMDIFrameWnd::OnActivateChildWindow(UINT nID)
{
    std::vector<CMDIChildWnd*> children = GetChildFrames();
    size_t i = nID - AFX_IDM_FIRST_MDICHILD;
    if (i >= children.size())
        return;
    // a minimised child chosen from the list comes back at its normal size
    if (children[i]->IsIconic())
        MDIRestore(children[i]);
    MDIActivate(children[i]);
}

// Finds the popup by its content rather than its position or caption: the rightmost one holding
// any of the listed window commands. Null if the bar is null or no popup qualifies, and
// UpdateWindowList then does nothing.
HMENU CMDIFrameWnd::GetWindowMenuPopup(HMENU hMenuBar)
{
    CMenu* bar = CMenu::FromHandle(hMenuBar);
    if (!bar)
        return nullptr;
    for (int i = bar->GetMenuItemCount() - 1; i >= 0; --i) {
        CMenu* sub = bar->GetSubMenu(i);
        if (!sub)
            continue;
        for (UINT id :
             {UINT(ID_WINDOW_NEW), UINT(ID_WINDOW_CASCADE), UINT(ID_WINDOW_TILE_HORZ), UINT(ID_WINDOW_ARRANGE)})
            if (sub->GetMenuState(id, MF_BYCOMMAND) != UINT(-1))
                return sub->GetSafeHmenu();
    }
    return nullptr;
}

// A null hMenuAlt means "choose": the active child's shared menu if it has one, else the frame's
// default menu. The window list is brought up to date before the menu is shown, and a menu already
// on display is merely redrawn.
void CMDIFrameWnd::OnUpdateFrameMenu(HMENU hMenuAlt)
{
    if (!hMenuAlt) {
        CMDIChildWnd* child = MDIGetActive();
        hMenuAlt = child && child->m_hMenuShared ? child->m_hMenuShared : m_hMenuDefault;
    }
    UpdateWindowList(hMenuAlt);
    if (hMenuAlt != m_hMenuShown)
        SetMenu(hMenuAlt);
    else
        DrawMenuBar();
}

void CMDIFrameWnd::UpdateWindowList(HMENU hMenuBar)
{
    // The window popup lists the children (ids AFX_IDM_FIRST_MDICHILD...).
    if (CMenu* win = CMenu::FromHandle(GetWindowMenuPopup(hMenuBar))) {
        // Runs backwards so that a deletion does not shift the items still to be visited.
        for (int i = win->GetMenuItemCount() - 1; i >= 0; --i) {
            UINT id = win->GetMenuItemID(i);
            // The id UINT(-1) has to be excluded because it stands for popups and invalid
            // positions, and would otherwise pass the comparison.
            if (id >= AFX_IDM_FIRST_MDICHILD && id != UINT(-1)) {
                win->DeleteMenu(UINT(i), MF_BYPOSITION);
                // A separator reports id 0. It is removed only when it has become the last item,
                // which is the one appended in front of the old list; otherwise each update would
                // add another separator.
                if (i > 0 && win->GetMenuItemID(i - 1) == 0 && (i - 1 == win->GetMenuItemCount() - 1))
                    win->DeleteMenu(UINT(i - 1), MF_BYPOSITION);
            }
        }
        std::vector<CMDIChildWnd*> children = GetChildFrames();
        if (!children.empty())
            win->AppendMenu(MF_SEPARATOR);
        CMDIChildWnd* active = MDIGetActive();
        // Stops after 255 children, matching the range of ids the message map accepts (first id up
        // to first + 0xFE).
        for (size_t i = 0; i < children.size() && i < 0xFF; ++i) {
            CString title, number, text;
            children[i]->GetWindowText(title);
            number.Format(u"%d", int(i + 1));
            AfxFormatString2(text, IDS_FRAME_WINDOW_ITEM, number, title);
            win->AppendMenu(MF_STRING | (children[i] == active ? MF_CHECKED : 0), AFX_IDM_FIRST_MDICHILD + i, text);
        }
    }
}

// Composes the caption afresh from m_strTitle, so additions never pile up. Nothing is added unless
// the caller asks for it, the frame has FWS_ADDTOTITLE and a child is active.
void CMDIFrameWnd::OnUpdateFrameTitle(BOOL bAddToTitle)
{
    CString title = m_strTitle;
    BOOL maximized = FALSE;
    CMDIChildWnd* child = MDIGetActive(&maximized);
    if (bAddToTitle && (GetStyle() & FWS_ADDTOTITLE) && child) {
        CString sep;
        sep.LoadString(IDS_FRAME_TITLE_SEPARATOR);
        if (maximized) {
            // the maximised child's own title, in brackets
            CString childTitle;
            child->GetWindowText(childTitle);
            title += sep + u"[" + childTitle + u"]";
        } else {
            // the active document's title ("App - Doc"), else the child's own title
            auto& link = platform::DocView();
            CDocument* doc = child->GetActiveDocument();
            CString name;
            if (doc && link.documentTitle)
                name = link.documentTitle(doc);
            else if (!(child->GetStyle() & FWS_ADDTOTITLE))
                child->GetWindowText(name);
            if (!name.IsEmpty())
                title += sep + name;
        }
    }
    CString current;
    GetWindowText(current);
    // Titles are recomputed often, so the window text is set only when it differs.
    if (current != title)
        SetWindowText(title);
}

BOOL CMDIFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    // The active child's route (view, document, child frame), then this frame, then the app.
    if (CMDIChildWnd* child = MDIGetActive())
        if (child->RouteCmdToFrame(nID, nCode, pExtra, pHandlerInfo))
            return TRUE;
    return CFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

// Menu mnemonics come first, then the active child's accelerators, then the frame's, so a key in
// both tables acts for the child. Both tables send their command to this frame's window, from
// where OnCmdMsg offers it to the child again.
BOOL CMDIFrameWnd::PreTranslateMessage(MSG* pMsg)
{
    if (OpenMenuByMnemonic(pMsg))
        return TRUE;
    if (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST) {
        CMDIChildWnd* child = MDIGetActive();
        if (child && child->m_hAccelTable && ::TranslateAccelerator(m_hWnd, child->m_hAccelTable, pMsg))
            return TRUE;
        if (m_hAccelTable && ::TranslateAccelerator(m_hWnd, m_hAccelTable, pMsg))
            return TRUE;
    }
    return FALSE;
}

void CMDIFrameWnd::OnClose()
{
    CFrameWnd::OnClose();
}

// ---- CMDIChildWnd -------------------------------------------------------------------------------

IMPLEMENT_DYNCREATE(CMDIChildWnd, CFrameWnd)

BEGIN_MESSAGE_MAP(CMDIChildWnd, CFrameWnd)
    ON_WM_MDIACTIVATE()
END_MESSAGE_MAP()

CMDIChildWnd::CMDIChildWnd() = default;

// The named class is a default for callers that give none. WS_CHILD is forced because the window
// always sits inside the MDI client.
BOOL CMDIChildWnd::PreCreateWindow(CREATESTRUCT& cs)
{
    if (!cs.lpszClass)
        cs.lpszClass = u"platform.MDIChildWnd";
    cs.style |= WS_CHILD;
    return TRUE;
}

// The subwindow also carries the border and title bar, so the client area is redirected to its
// inner widget when there is one.
void CMDIChildWnd::SetUpClientArea()
{
    if (auto* sub = qobject_cast<QMdiSubWindow*>(platform::detail::WidgetOf(m_hWnd)))
        if (QWidget* inner = sub->widget())
            platform::SetClientWidget(m_hWnd, inner);
}

// Without a parent the application's main window is used, provided it is an MDI frame. A frame
// whose MDI client does not exist gives FALSE.
BOOL CMDIChildWnd::Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                          CMDIFrameWnd* pParentWnd, CCreateContext* pContext)
{
    if (!pParentWnd)
        pParentWnd = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd());
    if (!pParentWnd || !::IsWindow(pParentWnd->m_hWndMDIClient))
        return FALSE;
    // Set before CreateEx, so that handlers running during creation already find the frame.
    m_pMDIFrame = pParentWnd;
    m_strTitle = lpszWindowName ? CString(lpszWindowName) : CString();
    // The left edge alone decides: with CW_USEDEFAULT there, the other three values of the
    // rectangle are ignored.
    bool useDefault = rect.left == CW_USEDEFAULT;
    // A child left to the system takes three quarters of the client area (at least 400 x 300)
    // at the area's next cascade position.
    CSize size(400, 300);
    CPoint at(rect.left, rect.top);
    if (useDefault) {
        CRect client;
        ::GetClientRect(pParentWnd->m_hWndMDIClient, &client);
        // A client of 1000 x 800 gives a child of 750 x 600; one of 500 x 380 gives 400 x 300,
        // since 375 and 285 are below the minimum.
        size.cx = std::max<LONG>(size.cx, client.Width() * 3 / 4);
        size.cy = std::max<LONG>(size.cy, client.Height() * 3 / 4);
        // The new child is not created yet, so the count of the visible, not minimised children is
        // exactly its own index in the cascade.
        int index = 0;
        for (CMDIChildWnd* c : pParentWnd->GetChildFrames())
            if (c->IsWindowVisible() && !c->IsIconic())
                ++index;
        at = pParentWnd->CascadePosition(index, size);
    }
    // WS_VISIBLE is held back during creation. The child is shown and activated afterwards, once
    // it is complete with its content.
    BOOL ok =
        CreateEx(0, lpszClassName, lpszWindowName, (dwStyle | WS_CHILD) & ~WS_VISIBLE, at.x, at.y,
                 useDefault ? size.cx : rect.right - rect.left, useDefault ? size.cy : rect.bottom - rect.top,
                 pParentWnd->m_hWndMDIClient, reinterpret_cast<HMENU>(uintptr_t(AFX_IDM_FIRST_MDICHILD)), pContext);
    if (!ok)
        return FALSE;
    if (dwStyle & WS_VISIBLE) {
        ShowWindow(SW_SHOW);
        MDIActivate();
    }
    return TRUE;
}

BOOL CMDIChildWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext)
{
    m_nIDHelp = nIDResource;
    CString title = CFrameWnd::rectDefault.left == CW_USEDEFAULT ? CString() : CString();
    (void)title;
    // A parent of another kind becomes null here, and Create then turns to the main window.
    auto* parent = dynamic_cast<CMDIFrameWnd*>(pParentWnd);
    if (!Create(nullptr, nullptr, dwDefaultStyle, rectDefault, parent, pContext))
        return FALSE;
    // The icon is optional; if none is found the frame is still created successfully.
    if (HICON icon = AfxGetApp() ? AfxGetApp()->LoadIcon(nIDResource) : nullptr)
        SetIcon(icon, FALSE);
    return TRUE;
}

CMDIFrameWnd* CMDIChildWnd::GetMDIFrame() const
{
    return m_pMDIFrame;
}

// Frame and handle are copied first because the object may no longer exist after the base call;
// from there on only the locals are used.
BOOL CMDIChildWnd::DestroyWindow()
{
    CMDIFrameWnd* frame = m_pMDIFrame;
    HWND self = m_hWnd;
    BOOL ok = CFrameWnd::DestroyWindow();
    // The next child (or none) becomes active; the menu follows.
    if (frame && ::IsWindow(frame->GetSafeHwnd())) {
        // If Qt's signal already moved the activation on while the window was being destroyed,
        // nothing is left to do here.
        if (frame->m_hWndActiveChild == self) {
            frame->m_hWndActiveChild = nullptr;
            QMdiArea* area = frame->GetMdiArea();
            QMdiSubWindow* next = area ? area->activeSubWindow() : nullptr;
            HWND hNext = next ? platform::detail::WindowOfWidget(next) : nullptr;
            // Qt's own choice of the next child is preferred. If it is missing or still the dying
            // window, the loop ends on the most recently created of the others.
            if (hNext == self || !::IsWindow(hNext)) {
                hNext = nullptr;
                std::vector<CMDIChildWnd*> rest = frame->GetChildFrames();
                for (CMDIChildWnd* c : rest)
                    if (c->GetSafeHwnd() != self)
                        hNext = c->GetSafeHwnd();
            }
            frame->OnChildActivated(hNext);
            // Qt is brought in line after the frame's record. The signal this may raise carries
            // the same handle, so OnChildActivated ignores it.
            if (hNext)
                if (auto* sub = qobject_cast<QMdiSubWindow*>(platform::detail::WidgetOf(hNext)); sub && area)
                    area->setActiveSubWindow(sub);
        }
    }
    return ok;
}

void CMDIChildWnd::MDIDestroy()
{
    DestroyWindow();
}

void CMDIChildWnd::MDIActivate()
{
    if (m_pMDIFrame)
        m_pMDIFrame->MDIActivate(this);
}

void CMDIChildWnd::MDIMaximize()
{
    if (m_pMDIFrame)
        m_pMDIFrame->MDIMaximize(this);
}

void CMDIChildWnd::MDIRestore()
{
    if (m_pMDIFrame)
        m_pMDIFrame->MDIRestore(this);
}

// The value -1 means a plain show. The child is fitted before it is shown, so it does not visibly
// jump, and hiding neither moves nor activates it.
void CMDIChildWnd::ActivateFrame(int nCmdShow)
{
    if (nCmdShow == -1)
        nCmdShow = SW_SHOW;
    // a child that does not fit where it was placed is moved inside the area
    if (m_pMDIFrame && nCmdShow != SW_HIDE)
        m_pMDIFrame->FitChildInside(this);
    ShowWindow(nCmdShow);
    if (nCmdShow != SW_HIDE)
        MDIActivate();
}

// The menu is switched before the view hears of it. A gained activation passes the view as third
// argument, a lost one as fourth, with null for the other.
void CMDIChildWnd::OnMDIActivate(BOOL bActivate, CWnd* pActivateWnd, CWnd*)
{
    OnUpdateFrameMenu(bActivate, pActivateWnd, nullptr);
    auto& link = platform::DocView();
    if (CView* v = GetActiveView(); v && link.activateView)
        link.activateView(v, bActivate, bActivate ? v : nullptr, bActivate ? nullptr : v);
}

// Only the child gaining activation touches the menu. The one losing it stays quiet, so a switch
// between two children changes the menu once.
void CMDIChildWnd::OnUpdateFrameMenu(BOOL bActivate, CWnd*, HMENU hMenuAlt)
{
    if (!m_pMDIFrame)
        return;
    if (bActivate)
        m_pMDIFrame->OnUpdateFrameMenu(hMenuAlt ? hMenuAlt : m_hMenuShared);
}

// Sets the child's caption on the window and on the Qt subwindow. If it shows a document title,
// further frames of the same document are told apart by a number: the second frame of "Report"
// becomes "Report:2".
void CMDIChildWnd::OnUpdateFrameTitle(BOOL bAddToTitle)
{
    CString title = m_strTitle;
    auto& link = platform::DocView();
    CDocument* doc = GetActiveDocument();
    if (bAddToTitle && (GetStyle() & FWS_ADDTOTITLE) && doc && link.documentTitle) {
        title = link.documentTitle(doc);
        int count = link.frameCount ? link.frameCount(doc) : 1;
        if (count > 1) {
            // ":n" numbers the frames of one document in creation order.
            int n = 0, index = 0;
            if (m_pMDIFrame)
                for (CMDIChildWnd* c : m_pMDIFrame->GetChildFrames())
                    if (c->GetActiveDocument() == doc) {
                        ++n;
                        if (c == this)
                            index = n;
                    }
            CString suffix;
            // A frame not found in the list is numbered 1.
            suffix.Format(u":%d", index ? index : 1);
            title += suffix;
        }
    }
    CString current;
    GetWindowText(current);
    if (current != title)
        SetWindowText(title);
    if (auto* sub = qobject_cast<QMdiSubWindow*>(platform::detail::WidgetOf(m_hWnd)))
        if (sub->windowTitle() != title.ToQString())
            sub->setWindowTitle(title.ToQString());
    // Comes last because the main frame reads this child's window text when the child is
    // maximised.
    if (m_pMDIFrame)
        m_pMDIFrame->OnUpdateFrameTitle(TRUE);
}

// Grows a client rectangle to the outer one by the margins between the subwindow and its inner
// widget. The rectangle stays unchanged if there is no subwindow, inner widget or rectangle to
// work with.
void CMDIChildWnd::CalcWindowRect(LPRECT lpClientRect, UINT)
{
    auto* sub = qobject_cast<QMdiSubWindow*>(platform::detail::WidgetOf(m_hWnd));
    if (!sub || !lpClientRect || !sub->widget())
        return;
    QWidget* inner = sub->widget();
    QPoint at = inner->mapTo(sub, QPoint(0, 0));
    QSize innerSize = inner->size(), subSize = sub->size();
    if (!sub->isVisible() || innerSize.isEmpty()) {
        // Before the first show: the style's frame and title bar.
        sub->ensurePolished();
        // Real margins are not known before layout, so fixed ones are assumed: 4 on the left,
        // right and bottom and 26 on top. A client of (0, 0, 200, 100) becomes (-4, -26, 204,
        // 104).
        at = QPoint(4, 4 + 22);
        subSize = innerSize + QSize(8, 30);
    }
    lpClientRect->left -= at.x();
    lpClientRect->top -= at.y();
    lpClientRect->right += subSize.width() - at.x() - innerSize.width();
    lpClientRect->bottom += subSize.height() - at.y() - innerSize.height();
}

// Translates nothing itself, because the main frame's PreTranslateMessage already consults the
// active child's accelerator table.
BOOL CMDIChildWnd::PreTranslateMessage(MSG*)
{
    return FALSE;
}

// ---- CMiniFrameWnd ------------------------------------------------------------------------------

IMPLEMENT_DYNCREATE(CMiniFrameWnd, CFrameWnd)

CMiniFrameWnd::CMiniFrameWnd() = default;

BOOL CMiniFrameWnd::PreCreateWindow(CREATESTRUCT& cs)
{
    if (!cs.lpszClass)
        cs.lpszClass = u"platform.MiniFrameWnd";
    return TRUE;
}

void CMiniFrameWnd::SetUpClientArea() {}

// The rectangle is given by its edges and converted to position and size. Both the title and the
// parent may be null; the title is then empty.
BOOL CMiniFrameWnd::Create(LPCTSTR lpClassName, LPCTSTR lpWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                           UINT)
{
    m_strTitle = lpWindowName ? CString(lpWindowName) : CString();
    return CreateEx(WS_EX_TOOLWINDOW, lpClassName, lpWindowName, dwStyle, rect.left, rect.top, rect.right - rect.left,
                    rect.bottom - rect.top, pParentWnd ? pParentWnd->GetSafeHwnd() : nullptr, nullptr, nullptr);
}
