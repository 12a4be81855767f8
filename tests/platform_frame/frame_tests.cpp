// Frames: command routing, the command UI of menus and accelerators, MDI activation and the
// shared menus, bars and their state in the profile, window placement.

#include "FrameTestUtil.h"

#include <platform/wnd/Bridge.h>

#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

using namespace frametest;

namespace {

// Drives frame windows built from the test resources and checks them both through the window calls
// and through the Qt widgets behind them. The first group works on the MDI main frame m_main with
// the templates m_tA and m_tB: a test opens documents, sends commands or keys, and reads the
// shared Calls() log, which must be cleared before an exact comparison. The bar tests create their
// own CTestApp and build plain frames with two toolbars and a status bar through MakeFrame. Each
// of those frames is recorded in m_frames, so that TearDown can destroy what is still open before
// the application object goes.
class FrameTest : public MdiFixture {};

TEST_F(FrameTest, CommandsRouteViewDocumentChildMainThenApplication)
{
    // The active view is checked first because routing starts from it; with another view active
    // the expected names below would prove nothing.
    CTestDoc* doc = OpenDoc();
    ASSERT_NE(doc, nullptr);
    ASSERT_NE(m_main->MDIGetActive(), nullptr);
    ASSERT_EQ(m_main->MDIGetActive()->GetActiveView(), FirstView(doc));
    struct Case {
        UINT id;
        std::vector<std::string> calls;
    };
    // Each row gives the complete log for one command, so a command handled twice or by a second
    // target fails as well. ID_T_BOTH logs just "view": routing stops at the first target that
    // handles it.
    const Case cases[] = {
        {ID_T_VIEW, {"view"}}, {ID_T_DOC, {"doc"}}, {ID_T_CHILD, {"child"}},
        {ID_T_MAIN, {"main"}}, {ID_T_APP, {"app"}}, {ID_T_BOTH, {"view"}}, // the view comes before its document
        {ID_T_NONE, {}},       {ID_T_OFF, {}}, // disabled by the main frame's update handler
    };
    for (const Case& c : cases) {
        Calls().clear();
        m_main->SendMessage(WM_COMMAND, MAKEWPARAM(c.id, 0), 0);
        EXPECT_EQ(Calls(), c.calls) << "command " << c.id;
    }
    // Without an active child the main frame's own route still reaches the application.
    Calls().clear();
    // The log is cleared before the close, so the close itself adds "doc deleted". From here on
    // doc must not be used.
    doc->OnCloseDocument();
    ASSERT_EQ(m_main->MDIGetActive(), nullptr);
    m_main->SendMessage(WM_COMMAND, ID_T_VIEW, 0);
    m_main->SendMessage(WM_COMMAND, ID_T_APP, 0);
    // ID_T_VIEW adds no entry because no view is left to receive it; "app" directly after "doc
    // deleted" shows that only the second command found a handler.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"doc deleted", "app"}));
}

TEST_F(FrameTest, PopupUpdateDisablesItemsWithoutHandlers)
{
    OpenDoc();
    CMenu* popup = m_main->GetMenu()->GetSubMenu(1);
    ASSERT_NE(popup, nullptr);
    // The low word of the last argument is the popup's position in the bar, 1 here, and the zero
    // high word says that it is not the system menu.
    m_main->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup->GetSafeHmenu()), 1);
    struct Case {
        UINT id;
        bool enabled;
    };
    const Case cases[] = {{ID_T_VIEW, true}, {ID_T_DOC, true},   {ID_T_CHILD, true}, {ID_T_MAIN, true},
                          {ID_T_APP, true},  {ID_T_NONE, false}, {ID_T_OFF, false}};
    // Two different reasons lead to a grayed item: ID_T_NONE has no handler on the route, while
    // ID_T_OFF is disabled by an update handler.
    for (const Case& c : cases)
        EXPECT_EQ((popup->GetMenuState(c.id, MF_BYCOMMAND) & MF_GRAYED) == 0, c.enabled) << "item " << c.id;

    // Without automatic disabling only update handlers change items.
    popup->EnableMenuItem(ID_T_NONE, MF_ENABLED);
    // ID_T_NONE was just enabled by hand. With the flag off, the next update finds no handler for
    // it and leaves it enabled, whereas ID_T_OFF is still grayed by its own handler.
    m_main->m_bAutoMenuEnable = FALSE;
    m_main->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup->GetSafeHmenu()), 1);
    EXPECT_EQ(popup->GetMenuState(ID_T_NONE, MF_BYCOMMAND) & MF_GRAYED, 0u);
    EXPECT_EQ(popup->GetMenuState(ID_T_OFF, MF_BYCOMMAND) & MF_GRAYED, UINT(MF_GRAYED));
}

TEST_F(FrameTest, AcceleratorsRunEnabledCommandsOnly)
{
    CTestDoc* doc = OpenDoc();
    CView* view = FirstView(doc);
    ASSERT_NE(view, nullptr);
    Calls().clear();
    // The keys go to the view's window, not to the main frame, so the accelerator has to be found
    // from a window nested inside the child frame.
    platform::test::Key(view->GetSafeHwnd(), VK_F2); // the application's command, disabled
    // Pumping before the check matters most where nothing is expected: an empty log would
    // otherwise only mean that the messages had not been handled yet.
    platform::test::PumpUntilIdle();
    EXPECT_TRUE(Calls().empty());
    platform::test::Key(view->GetSafeHwnd(), VK_F3);
    platform::test::PumpUntilIdle();
    EXPECT_EQ(Calls(), std::vector<std::string>{"app"});
    Calls().clear();
    platform::test::Key(view->GetSafeHwnd(), 'K'); // needs Ctrl
    platform::test::PumpUntilIdle();
    EXPECT_TRUE(Calls().empty());
    platform::test::Key(view->GetSafeHwnd(), 'K', MK_CONTROL);
    platform::test::PumpUntilIdle();
    EXPECT_EQ(Calls(), std::vector<std::string>{"main"});
}

TEST_F(FrameTest, ActivatingAChildShowsItsTemplatesMenu)
{
    auto* mw = m_main->GetMainWindowWidget();
    ASSERT_NE(mw, nullptr);
    // Reads the Qt menu bar afresh on each call, so the tests compare what is displayed as well as
    // the handle that GetMenu returns.
    auto barTitles = [&]() {
        QStringList t;
        for (QAction* a : mw->menuBar()->actions())
            t << a->text();
        return t;
    };
    EXPECT_EQ(m_main->GetMenu()->GetSafeHmenu(), m_main->m_hMenuDefault);
    CTestDoc* a = OpenDoc(false);
    // The frame is remembered now because opening the second document makes another child active,
    // and this one is activated again later.
    CFrameWnd* frameA = FirstView(a)->GetParentFrame();
    EXPECT_EQ(m_main->GetMenu()->GetSafeHmenu(), m_tA->m_hMenuShared);
    EXPECT_EQ(barTitles().value(1), QStringLiteral("Doc &A"));
    CTestDoc* b = OpenDoc(true);
    EXPECT_EQ(m_main->GetMenu()->GetSafeHmenu(), m_tB->m_hMenuShared);
    EXPECT_EQ(barTitles().value(0), QStringLiteral("Doc &B"));

    m_main->MDIActivate(frameA);
    EXPECT_EQ(m_main->MDIGetActive(), frameA);
    EXPECT_EQ(m_main->GetMenu()->GetSafeHmenu(), m_tA->m_hMenuShared);
    // The window popup lists both children, the active one checked.
    CMenu* win = CMenu::FromHandle(m_main->GetWindowMenuPopup(m_tA->m_hMenuShared));
    ASSERT_NE(win, nullptr);
    // Document a was opened first and its frame has just been activated again, so the first child
    // id carries the check mark and the next id, for b, does not.
    EXPECT_NE(win->GetMenuState(AFX_IDM_FIRST_MDICHILD, MF_BYCOMMAND) & MF_CHECKED, 0u);
    EXPECT_EQ(win->GetMenuState(AFX_IDM_FIRST_MDICHILD + 1, MF_BYCOMMAND) & MF_CHECKED, 0u);

    // Closing the active child activates the remaining one, which brings its template's menu;
    // closing the last child brings back the default menu.
    a->OnCloseDocument();
    EXPECT_EQ(m_main->GetMenu()->GetSafeHmenu(), m_tB->m_hMenuShared);
    b->OnCloseDocument();
    EXPECT_EQ(m_main->MDIGetActive(), nullptr);
    EXPECT_EQ(m_main->GetMenu()->GetSafeHmenu(), m_main->m_hMenuDefault);
}

TEST_F(FrameTest, ChildTitlesNumberTheFramesOfOneDocument)
{
    CTestDoc* doc = OpenDoc();
    CFrameWnd* first = FirstView(doc)->GetParentFrame();
    CString title;
    first->GetWindowText(title);
    EXPECT_EQ(title, CString(u"Sheet1"));
    // A second frame on the same document is what starts the numbering. While the document had one
    // frame, the title was plain "Sheet1".
    CFrameWnd* second = m_tA->CreateNewFrame(doc, first);
    ASSERT_NE(second, nullptr);
    m_tA->InitialUpdateFrame(second, doc);
    first->OnUpdateFrameTitle(TRUE);
    second->GetWindowText(title);
    EXPECT_EQ(title, CString(u"Sheet1:2"));
    first->GetWindowText(title);
    EXPECT_EQ(title, CString(u"Sheet1:1"));
    // No title update is requested here: setting the document's title reaches the frame by itself,
    // and the frame keeps its number, giving "Renamed:1".
    doc->SetTitle(u"Renamed");
    first->GetWindowText(title);
    EXPECT_EQ(title, CString(u"Renamed:1"));
}

TEST_F(FrameTest, AChildsTitleBarFollowsItsStyleAndShowsItsIcon)
{
    auto* fixed = new CMDIChildWnd; // a frame deletes itself when destroyed
    // The style has WS_SYSMENU but neither WS_MINIMIZEBOX nor WS_MAXIMIZEBOX, so the title bar
    // should offer the close button alone.
    ASSERT_TRUE(fixed->Create(nullptr, u"Fixed", WS_CHILD | WS_CAPTION | WS_SYSMENU | WS_VISIBLE,
                              CFrameWnd::rectDefault, m_main));
    QWidget* sub = platform::detail::WidgetOf(fixed->m_hWnd);
    ASSERT_NE(sub, nullptr);
    EXPECT_FALSE(sub->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_FALSE(sub->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(sub->windowFlags() & Qt::WindowCloseButtonHint);
    // The cache key identifies an icon's contents in Qt, so a different key after SetIcon shows
    // that the widget received a new icon without comparing pixels.
    const qint64 before = sub->windowIcon().cacheKey();
    fixed->SetIcon(AfxGetApp()->LoadStandardIcon(IDI_INFORMATION), FALSE);
    EXPECT_NE(sub->windowIcon().cacheKey(), before);
    fixed->DestroyWindow();
}

TEST_F(FrameTest, AChildIsMinimisedMaximisedAndRestoredByShowWindow)
{
    CTestDoc* doc = OpenDoc();
    CFrameWnd* frame = FirstView(doc)->GetParentFrame();
    QWidget* sub = platform::detail::WidgetOf(frame->m_hWnd);
    ASSERT_NE(sub, nullptr);
    // The states are set one after another without returning to normal in between, so going
    // straight from minimised to maximised is covered too.
    frame->ShowWindow(SW_SHOWMINIMIZED);
    EXPECT_TRUE(sub->isMinimized());
    EXPECT_TRUE(frame->IsIconic());
    frame->ShowWindow(SW_SHOWMAXIMIZED);
    EXPECT_TRUE(sub->isMaximized());
    frame->ShowWindow(SW_SHOWNORMAL);
    EXPECT_FALSE(sub->isMaximized() || sub->isMinimized());
}

// Fills the whole client area with pure red, a colour that the test first makes sure is not
// already there.
class CRedClient : public CWnd {
protected:
    afx_msg void OnPaint()
    {
        // The paint DC begins painting when constructed and ends it when it leaves scope, so all
        // drawing has to happen while dc is alive.
        CPaintDC dc(this);
        CRect rc;
        GetClientRect(&rc);
        dc.FillSolidRect(&rc, RGB(255, 0, 0));
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CRedClient, CWnd)
    ON_WM_PAINT()
END_MESSAGE_MAP()

TEST_F(FrameTest, ASubclassedMdiClientPaintsTheBackground)
{
    QWidget* viewport = platform::detail::ClientWidgetOf(m_main->m_hWndMDIClient);
    ASSERT_NE(viewport, nullptr);
    QPoint middle(viewport->width() / 2, viewport->height() / 2);
    // Taken before subclassing: it proves that the red found later comes from the subclass and not
    // from the normal background.
    EXPECT_NE(viewport->grab().toImage().pixel(middle), qRgb(255, 0, 0));
    CRedClient client;
    ASSERT_TRUE(client.SubclassWindow(m_main->m_hWndMDIClient));
    client.Invalidate();
    EXPECT_EQ(viewport->grab().toImage().pixel(middle), qRgb(255, 0, 0));
    // The client window outlives this local object, so it must be detached before client is
    // destroyed; otherwise the window would stay tied to a dead object.
    client.UnsubclassWindow();
}

// ---- bars ---------------------------------------------------------------------------------------

class BarTest : public platform::test::AppFixture {
protected:
    void SetUp() override
    {
        // The base fixture is set up before the resources and the application object, and TearDown
        // undoes this in the opposite order.
        AppFixture::SetUp();
        RegisterTestResources();
        m_app = std::make_unique<CTestApp>();
    }
    void TearDown() override
    {
        // Cleared first, so that the application does not keep pointing at a frame that the loop
        // destroys.
        m_app->m_pMainWnd = nullptr;
        for (CFrameWnd* f : m_frames)
            if (::IsWindow(f->GetSafeHwnd()))
                f->DestroyWindow();
        // Messages left over from destroying the frames are handled while the application object
        // still exists.
        platform::test::PumpUntilIdle();
        m_app.reset();
        AppFixture::TearDown();
    }
    // Plain pointers without ownership: the frame deletes itself when its window is destroyed, and
    // so do the bars because of m_bAutoDelete.
    struct Bars {
        CFrameWnd* frame;
        CToolBar* tools;
        CToolBar* more;
        CStatusBar* status;
    };
    Bars MakeFrame()
    {
        auto* f = new CFrameWnd;
        EXPECT_TRUE(f->LoadFrame(IDR_T_MAIN));
        m_frames.push_back(f);
        Bars b{f, new CToolBar, new CToolBar, new CStatusBar};
        // With this flag a bar object is deleted together with its window, which is why MakeFrame
        // can create bars with new and the tests contain no matching delete. It is set before the
        // windows are created.
        for (CControlBar* bar : {static_cast<CControlBar*>(b.tools), static_cast<CControlBar*>(b.more),
                                 static_cast<CControlBar*>(b.status)})
            bar->m_bAutoDelete = TRUE;
        // The tests rely on these positions: 0 has a handler, 1 is a separator and 2 has no
        // handler.
        static const UINT buttons[] = {ID_T_APP, ID_SEPARATOR, ID_T_NONE};
        static const UINT indicators[] = {ID_SEPARATOR, ID_INDICATOR_CAPS, ID_INDICATOR_NUM};
        EXPECT_TRUE(b.tools->Create(f, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_TOOLTIPS | CBRS_FLYBY, AFX_IDW_TOOLBAR));
        EXPECT_TRUE(b.tools->SetButtons(buttons, 3));
        EXPECT_TRUE(b.more->Create(f, WS_CHILD | WS_VISIBLE | CBRS_TOP, AFX_IDW_TOOLBAR + 5));
        EXPECT_TRUE(b.more->SetButtons(buttons, 1));
        EXPECT_TRUE(b.status->Create(f));
        EXPECT_TRUE(b.status->SetIndicators(indicators, 3));
        // Both sides have to permit docking before DockControlBar is called: the bar with its
        // allowed edges, and the frame with the edges that accept bars.
        b.tools->EnableDocking(CBRS_ALIGN_ANY);
        f->EnableDocking(CBRS_ALIGN_ANY);
        f->DockControlBar(b.tools);
        // Docked at the bottom although it was created with CBRS_TOP, so a test can tell a real
        // dock position from the one implied by the style.
        f->DockControlBar(b.more, AFX_IDW_DOCKBAR_BOTTOM);
        f->MoveWindow(0, 0, 500, 300);
        f->ShowWindow(SW_SHOW);
        return b;
    }
    std::unique_ptr<CTestApp> m_app;
    std::vector<CFrameWnd*> m_frames;
};

TEST_F(BarTest, IdleUpdateDisablesButtonsWithoutHandlersAndTogglesBars)
{
    Bars b = MakeFrame();
    // Idle processing updates the command state starting from the main window, so this must be set
    // before OnIdle is called.
    m_app->m_pMainWnd = b.frame;
    m_app->OnIdle(0);
    EXPECT_EQ(b.tools->GetButtonStyle(0) & TBBS_DISABLED, 0u);
    // The button at index 2 is ID_T_NONE, which nothing on the route handles; index 0, ID_T_APP,
    // stays enabled by the same pass.
    EXPECT_NE(b.tools->GetButtonStyle(2) & TBBS_DISABLED, 0u);
    EXPECT_EQ(b.tools->GetButtonStyle(1) & TBBS_SEPARATOR, UINT(TBBS_SEPARATOR));
    EXPECT_EQ(b.tools->CommandToIndex(ID_T_NONE), 2);
    EXPECT_EQ(b.tools->CommandToIndex(4711), -1);

    // The bar-toggle commands are the bars' ids; their check mark is the visibility.
    ASSERT_TRUE(b.status->IsWindowVisible());
    b.frame->SendMessage(WM_COMMAND, ID_VIEW_STATUS_BAR, 0);
    EXPECT_FALSE(b.status->IsWindowVisible());
    platform::TestCmdUI ui;
    ui.m_nID = ID_VIEW_STATUS_BAR;
    // Asks the frame for the item's state as a menu would. The bar was hidden just above, so its
    // check is 0.
    ui.DoUpdate(b.frame, TRUE);
    EXPECT_EQ(ui.m_nCheck, 0);
    b.frame->SendMessage(WM_COMMAND, ID_VIEW_TOOLBAR, 0);
    EXPECT_FALSE(b.tools->IsWindowVisible());
}

TEST_F(BarTest, ToolTipsComeFromTheCommandStringAndFlyByPromptsGoToTheStatusBar)
{
    Bars b = MakeFrame();
    // Built by hand in place of a tooltip control: the frame finds the string through idFrom and
    // returns it in lpszText.
    NMTTDISPINFO info;
    info.hdr.hwndFrom = b.tools->GetSafeHwnd();
    info.hdr.idFrom = ID_T_APP;
    info.hdr.code = TTN_NEEDTEXTW;
    b.frame->SendMessage(WM_NOTIFY, ID_T_APP, reinterpret_cast<LPARAM>(&info));
    ASSERT_NE(info.lpszText, nullptr);
    EXPECT_EQ(CString(info.lpszText), CString(u"Application"));
    // Index 0 is the ID_T_APP button. The fly-by prompt depends on CBRS_FLYBY, which MakeFrame
    // gives to this toolbar.
    b.tools->OnButtonHovered(0);
    EXPECT_EQ(b.status->GetPaneText(0), CString(u"Runs the application command"));
    // Puts "Ready" back first, so that the prompt seen later can only come from the menu item.
    b.frame->SetMessageText(AFX_IDS_IDLEMESSAGE);
    EXPECT_EQ(b.status->GetPaneText(0), CString(u"Ready"));

    // The same for menu items under the pointer, until the menu closes.
    QMenu* window = b.frame->GetMainWindowWidget()->menuBar()->actions().value(1)->menu();
    ASSERT_NE(window, nullptr);
    QAction* app = nullptr;
    // Each action carries its command id as data, so the item is found by id and not by its text.
    for (QAction* a : window->actions())
        if (a->data().toUInt() == ID_T_APP)
            app = a;
    ASSERT_NE(app, nullptr);
    app->hover();
    EXPECT_EQ(b.status->GetPaneText(0), CString(u"Runs the application command"));
    // The menu was never opened, so hiding it is announced by hand; this is the signal that
    // restores the idle message.
    emit window->aboutToHide();
    EXPECT_EQ(b.status->GetPaneText(0), CString(u"Ready"));
}

TEST_F(BarTest, StatusPanesLayOutFromTheRightAndOwnerDrawPanesAreAsked)
{
    Bars b = MakeFrame();
    CRect pane0, pane1, pane2, client;
    b.status->GetClientRect(&client);
    b.status->GetItemRect(0, &pane0);
    b.status->GetItemRect(1, &pane1);
    b.status->GetItemRect(2, &pane2);
    // Going leftwards from the client's right edge, each pane must end before the next begins,
    // with a gap between them. Pane 0 gets the width that the others leave.
    EXPECT_LE(pane2.right, client.right);
    EXPECT_LT(pane1.right, pane2.left);
    EXPECT_LT(pane0.right, pane1.left);
    EXPECT_GT(pane0.Width(), pane1.Width()); // the message pane stretches
    EXPECT_TRUE(b.status->SetPaneText(1, u"X"));
    // The bar has panes 0 to 2, so index 7 is refused.
    EXPECT_FALSE(b.status->SetPaneText(7, u"X"));
    EXPECT_EQ(b.status->CommandToIndex(ID_INDICATOR_NUM), 2);

    // An owner-drawn pane is drawn by DrawItem with its index and rectangle.
    struct COwnerStatus : public CStatusBar {
        std::vector<std::pair<UINT, CRect>> drawn;
        void DrawItem(LPDRAWITEMSTRUCT lpDIS) override { drawn.emplace_back(lpDIS->itemID, CRect(lpDIS->rcItem)); }
    };
    auto* owner = new COwnerStatus;
    owner->m_bAutoDelete = TRUE;
    ASSERT_TRUE(owner->Create(b.frame, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, AFX_IDW_STATUS_BAR + 1));
    static const UINT ids[] = {ID_SEPARATOR, ID_INDICATOR_CAPS};
    owner->SetIndicators(ids, 2);
    owner->SetPaneInfo(1, ID_INDICATOR_CAPS, SBPS_OWNERDRAW, 40);
    owner->MoveWindow(0, 0, 300, 20);
    // Invalidate marks the bar and UpdateWindow paints it at once, so drawn is filled before the
    // next line without pumping messages.
    owner->Invalidate();
    owner->UpdateWindow();
    ASSERT_FALSE(owner->drawn.empty());
    CRect pane;
    owner->GetItemRect(1, &pane);
    EXPECT_EQ(owner->drawn.back().first, 1u);
    EXPECT_TRUE(pane.PtInRect(owner->drawn.back().second.TopLeft()));
    // The right and bottom edges of a rectangle lie outside it, so the last pixel inside is one
    // less in each direction.
    EXPECT_TRUE(pane.PtInRect(CPoint(owner->drawn.back().second.right - 1, owner->drawn.back().second.bottom - 1)));
}

TEST_F(BarTest, ALayoutOverrideDecidesTheBarsSize)
{
    struct CTallBar : public CToolBar {
        int m_cy = 40;
        // The base class does the full calculation, and only the height of a horizontal layout is
        // replaced; the width still follows from the buttons.
        CSize CalcDynamicLayout(int nLength, DWORD nMode) override
        {
            CSize size = CToolBar::CalcDynamicLayout(nLength, nMode);
            if (nMode & LM_HORZ)
                size.cy = m_cy;
            return size;
        }
    };
    Bars b = MakeFrame();
    auto* tall = new CTallBar;
    tall->m_bAutoDelete = TRUE;
    ASSERT_TRUE(tall->Create(b.frame, WS_CHILD | WS_VISIBLE | CBRS_TOP, AFX_IDW_TOOLBAR + 9));
    static const UINT one[] = {ID_T_APP};
    tall->SetButtons(one, 1);
    b.frame->DockControlBar(tall);
    platform::test::PumpUntilIdle();
    CRect rc;
    tall->GetWindowRect(&rc);
    EXPECT_EQ(rc.Height(), 40);
    tall->m_cy = 50;
    // Changing m_cy has no effect by itself. RecalcLayout makes the frame ask the override again,
    // and the height goes from 40 to 50.
    b.frame->RecalcLayout();
    platform::test::PumpUntilIdle();
    tall->GetWindowRect(&rc);
    EXPECT_EQ(rc.Height(), 50);
}

TEST_F(BarTest, AWideSeparatorLeavesRoomForAControlOverIt)
{
    Bars b = MakeFrame();
    // For a separator the last argument is a width in pixels, not an image index. The id 34500
    // stands for the control that would be placed over the gap.
    b.tools->SetButtonInfo(1, 34500, TBBS_SEPARATOR, 120);
    CRect gap, next;
    b.tools->GetItemRect(1, &gap);
    b.tools->GetItemRect(2, &next);
    EXPECT_EQ(gap.Width(), 120);
    EXPECT_GE(next.left, gap.right);
    EXPECT_EQ(b.tools->GetItemID(1), 34500u);
    UINT id = 0, style = 0;
    int width = 0;
    b.tools->GetButtonInfo(1, id, style, width);
    EXPECT_EQ(width, 120);
    EXPECT_EQ(style & TBBS_SEPARATOR, UINT(TBBS_SEPARATOR));
}

TEST_F(BarTest, BarStateRoundTripsThroughTheProfileAndBadStateChangesNothing)
{
    {
        Bars b = MakeFrame();
        // The last argument, FALSE, means without delay, so the bar is already hidden when the
        // state is saved.
        b.frame->ShowControlBar(b.more, FALSE, FALSE);
        b.frame->ShowControlBar(b.status, FALSE, FALSE);
        b.frame->SaveBarState(u"Bars");
    }
    Bars b = MakeFrame();
    // A new frame starts with all its bars visible, so the bars hidden after LoadBarState must
    // have been hidden by the stored state.
    ASSERT_TRUE(b.more->IsWindowVisible());
    b.frame->LoadBarState(u"Bars");
    EXPECT_FALSE(b.more->IsWindowVisible());
    EXPECT_FALSE(b.status->IsWindowVisible());
    EXPECT_TRUE(b.tools->IsWindowVisible());
    QMainWindow* mw = b.frame->GetMainWindowWidget();
    EXPECT_EQ(mw->toolBarArea(b.more->GetToolBarWidget()), Qt::BottomToolBarArea);

    // Five arbitrary bytes replace the valid state under the same entry. If they were ignored, the
    // new frame's bar keeps its initial visibility, although the state saved earlier had hidden
    // it.
    BYTE junk[] = {1, 2, 3, 4, 5};
    m_app->WriteProfileBinary(u"Bars", u"BarState", junk, sizeof junk);
    Bars c = MakeFrame();
    c.frame->LoadBarState(u"Bars");
    EXPECT_TRUE(c.more->IsWindowVisible());
    EXPECT_EQ(mw->toolBarArea(b.more->GetToolBarWidget()), Qt::BottomToolBarArea);
}

TEST_F(BarTest, WindowPlacementRoundTripsAndRejectsBadInput)
{
    Bars b = MakeFrame();
    WINDOWPLACEMENT wp;
    // Left, top, right and bottom, so the window is 400 wide and 300 high.
    wp.rcNormalPosition = RECT{30, 40, 430, 340};
    wp.showCmd = SW_SHOWNORMAL;
    ASSERT_TRUE(b.frame->SetWindowPlacement(&wp));
    WINDOWPLACEMENT got;
    ASSERT_TRUE(b.frame->GetWindowPlacement(&got));
    EXPECT_EQ(CRect(got.rcNormalPosition), CRect(30, 40, 430, 340));
    EXPECT_EQ(got.showCmd, UINT(SW_SHOWNORMAL));

    wp.showCmd = SW_SHOWMAXIMIZED;
    ASSERT_TRUE(b.frame->SetWindowPlacement(&wp));
    ASSERT_TRUE(b.frame->GetWindowPlacement(&got));
    EXPECT_EQ(got.showCmd, UINT(SW_SHOWMAXIMIZED));
    EXPECT_EQ(CRect(got.rcNormalPosition), CRect(30, 40, 430, 340)); // the restored rectangle stays

    // Through the profile, as the program keeps it.
    m_app->WriteProfileBinary(u"Main", u"Placement", reinterpret_cast<LPBYTE>(&got), sizeof got);
    // GetProfileBinary allocates the buffer and the caller owns it, hence the delete[] once the
    // placement has been applied.
    LPBYTE data = nullptr;
    UINT n = 0;
    ASSERT_TRUE(m_app->GetProfileBinary(u"Main", u"Placement", &data, &n));
    // The size is checked before the bytes are read as a WINDOWPLACEMENT, because a shorter entry
    // would be read past its end.
    ASSERT_EQ(n, sizeof(WINDOWPLACEMENT));
    Bars c = MakeFrame();
    EXPECT_TRUE(c.frame->SetWindowPlacement(reinterpret_cast<WINDOWPLACEMENT*>(data)));
    delete[] data;
    WINDOWPLACEMENT again;
    ASSERT_TRUE(c.frame->GetWindowPlacement(&again));
    EXPECT_EQ(again.showCmd, UINT(SW_SHOWMAXIMIZED));
    EXPECT_EQ(CRect(again.rcNormalPosition), CRect(30, 40, 430, 340));

    WINDOWPLACEMENT bad;
    // The length field must match the structure; 12 does not, so both reading and setting fail.
    bad.length = 12;
    EXPECT_FALSE(c.frame->GetWindowPlacement(&bad));
    EXPECT_FALSE(c.frame->SetWindowPlacement(&bad));
    WINDOWPLACEMENT inverted;
    // Right 50 lies before left 100, and bottom 50 above top 100, so the rectangle is refused.
    inverted.rcNormalPosition = RECT{100, 100, 50, 50};
    EXPECT_FALSE(c.frame->SetWindowPlacement(&inverted));
    EXPECT_FALSE(::GetWindowPlacement(nullptr, &got));
}

} // namespace
