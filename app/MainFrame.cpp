/*
 * Runs the main MDI window from creation to close. Creation builds and docks the bars, then
 * applies the visibility flags and the saved bar state; the first showing posts a message that
 * repeats this once the window has a layout. Zoom requests go to the active child frame, and the
 * value it applied goes back to the zoom bar and, for scanned text, into the host's default.
 * Application decisions go through Host(). Closing first saves the bar state and the placement,
 * then closes documents and destroys the window.
 */
#include <app/MainFrame.h>

#include <app/MainFrameHost.h>
#include <res/IdsMainFrame.h>
#include <res/StringIds.h>
#include <store/SessionConnection.h>

#include <engine/dict/StoreDictionary.h>
#include <res/Text.h>

namespace {
// Profile names of the bar state and of the placement.
const TCHAR kBarStateSection[] = u"Bar State";
const TCHAR kPlacementSection[] = u"Settings";
const TCHAR kPlacementEntry[] = u"Window Placement";

// The status bar's panes: the message pane and the activity pane.
const UINT kIndicators[] = {ID_SEPARATOR, ID_INDICATOR_ACTIVITY};

// The bars in the order of m_bBarVisible with their captions.
const UINT kBarCaptions[5] = {IDS_BAR_CAPTION_ZOOM, IDS_BAR_CAPTION_117, IDS_BAR_CAPTION_118, IDS_BAR_CAPTION_120,
                              IDS_BAR_CAPTION_119};
} // namespace

HMODULE CMainFrame::s_hResourceModule = nullptr;
// Held but not owned: nothing here deletes it, so a host must stay valid until SetHost replaces
// it.
CMainFrameHost* CMainFrame::s_pHost = nullptr;

IMPLEMENT_DYNCREATE(CMainFrame, CMDIFrameWnd)

BEGIN_MESSAGE_MAP(CMainFrame, CMDIFrameWnd)
    ON_WM_CREATE()
    ON_WM_CLOSE()
    ON_WM_SHOWWINDOW()
    ON_MESSAGE(WM_MAINFRAME_ARRANGE_BARS, OnArrangeBars)
    ON_WM_PALETTECHANGED()
    ON_WM_QUERYNEWPALETTE()
    ON_MESSAGE(WM_STORE_SESSION_MODE, OnSessionMode)
    ON_MESSAGE(WM_STORE_STOP_LOADING, OnStopLoading)
    ON_COMMAND(ID_WINDOW_CASCADE, OnWindowCascade)
    ON_COMMAND(ID_WINDOW_TILE_HORZ, OnWindowTileHorz)
    ON_COMMAND(ID_VIEW_TOOLBARS_DLG, OnToolbarsDialog)
    ON_UPDATE_COMMAND_UI(ID_VIEW_TOOLBARS_DLG, OnUpdateToolbarsDialog)
    ON_UPDATE_COMMAND_UI_RANGE(ID_MAIN_DISABLED_FIRST, ID_MAIN_DISABLED_LAST, OnUpdateDisabled)
    ON_COMMAND(ID_WINDOW_NEW, OnNewWindow)
    ON_UPDATE_COMMAND_UI(ID_WINDOW_NEW, OnUpdateNewWindow)
    ON_COMMAND(ID_FILE_CLOSE, OnFileClose)
    ON_UPDATE_COMMAND_UI(ID_FILE_CLOSE, OnUpdateHasActiveChild)
    ON_COMMAND(ID_WINDOW_CLOSE_ACTIVE, OnCloseActiveChild)
    ON_UPDATE_COMMAND_UI(ID_WINDOW_CLOSE_ACTIVE, OnUpdateHasActiveChild)
    ON_COMMAND_EX_RANGE(IDW_TOOLBAR_117, IDW_ZOOMBAR, OnBarCheck)
    ON_UPDATE_COMMAND_UI_RANGE(IDW_TOOLBAR_117, IDW_ZOOMBAR, OnUpdateControlBarMenu)
    ON_COMMAND(ID_HELP_INDEX, OnHelpIndex)
    ON_COMMAND(ID_HELP_USING, OnHelpUsing)
    ON_COMMAND(ID_HELP, OnHelp)
    ON_COMMAND(ID_CONTEXT_HELP, OnContextHelp)
    ON_COMMAND(ID_DEFAULT_HELP, OnHelpIndex)
END_MESSAGE_MAP()

CMainFrame::CMainFrame()
{
    // The flags start as visible; the saved bar state is loaded after they are applied and can
    // still hide a bar.
    for (BOOL& b : m_bBarVisible)
        b = TRUE;
}

CMainFrame::~CMainFrame()
{
    // The document that made the connection deletes it and clears g_session; whatever is
    // still there at this point has no other owner.
    delete g_session;
    g_session = nullptr;
    // The handle is static and outlives the object, so it is cleared after the release; OnCreate
    // loads the module again for a later frame.
    if (s_hResourceModule) {
        FreeLibrary(s_hResourceModule);
        s_hResourceModule = nullptr;
    }
}

void CMainFrame::SetHost(CMainFrameHost* pHost)
{
    s_pHost = pHost;
}

CMainFrameHost& CMainFrame::Host()
{
    return s_pHost ? *s_pHost : DefaultFrameHost();
}

// ---- creation ------------------------------------------------------------------------------

BOOL CMainFrame::CreateToolBar(CToolBar& bar, UINT nID, UINT nBitmap, const UINT* pButtons, int nCount)
{
    if (!bar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_TOOLTIPS | CBRS_FLYBY, nID))
        return FALSE;
    if (!bar.LoadBitmap(nBitmap) || !bar.SetButtons(pButtons, nCount))
        return FALSE;
    bar.ModifyStyle(0, TBSTYLE_FLAT);
    return TRUE;
}

// A return of -1 makes the creation of the window fail, so one failed step ends the whole frame.
// The order matters: the bars must exist before they are docked, and all of them, the status bar
// included, before LoadBarState applies the saved state to them.
int CMainFrame::OnCreate(LPCREATESTRUCT lpcs)
{
    // 1. The resource module.
    s_hResourceModule = LoadLibrary(STOREDESK_RESOURCE_MODULE);
    if (!s_hResourceModule) {
        CString text;
        text = CatalogueText(IDS_RESOURCE_MODULE_FAILED);
        AfxMessageBox(text, MB_ICONHAND, IDH_RESOURCE_MODULE);
        return -1;
    }
    // 2. The MDI frame itself.
    if (CMDIFrameWnd::OnCreate(lpcs) == -1)
        return -1;
    // 3. The saved placement, unless started for embedding.
    if (!Host().IsEmbedded()) {
        // Left unset here, because it is used only when ReadSavedPlacement returns TRUE and has
        // then filled all of it.
        WINDOWPLACEMENT wp;
        if (ReadSavedPlacement(wp))
            SetWindowPlacement(&wp);
    }
    // 4. The zoom bar.
    if (!m_wndZoomBar.CreateZoomBar(this, &Host()))
        return -1;
    // 5. The toolbars.
    if (!CreateToolBar(m_wndToolBar120, IDW_TOOLBAR_120, IDB_TOOLBAR_120, g_toolbar120Buttons, 12) ||
        !CreateToolBar(m_wndToolBar119, IDW_TOOLBAR_119, IDB_TOOLBAR_119, g_toolbar119Buttons, 13) ||
        !CreateToolBar(m_wndToolBar117, IDW_TOOLBAR_117, IDB_TOOLBAR_117, g_toolbar117Buttons, 11) ||
        !CreateToolBar(m_wndToolBar118, IDW_TOOLBAR_118, IDB_TOOLBAR_118, g_toolbar118Buttons, 5))
        return -1;
    // 6. Docking everywhere, and the captions.
    EnableDocking(CBRS_ALIGN_ANY);
    // Entry i pairs with entry i of the captions below, so both arrays must change together. The
    // order is not that of m_bBarVisible: here 120 and 119 come before 117 and 118.
    CControlBar* const captioned[] = {&m_wndZoomBar, &m_wndToolBar120, &m_wndToolBar119, &m_wndToolBar117,
                                      &m_wndToolBar118};
    const UINT captions[] = {IDS_BAR_CAPTION_ZOOM, IDS_BAR_CAPTION_120, IDS_BAR_CAPTION_119, IDS_BAR_CAPTION_117,
                             IDS_BAR_CAPTION_118};
    for (int i = 0; i < 5; ++i) {
        CString caption;
        caption = CatalogueText(captions[i]);
        captioned[i]->SetWindowText(caption);
        // The frame's EnableDocking call alone is not enough; a bar docks only on sides that both
        // the frame and the bar allow.
        captioned[i]->EnableDocking(CBRS_ALIGN_ANY);
    }
    // 7. Docking places.
    DockBarsBesideEachOther();
    // 8. The status bar in its idle layout.
    if (!m_wndStatusBar.CreateWithIndicators(this, kIndicators, int(sizeof(kIndicators) / sizeof(kIndicators[0]))))
        return -1;
    // 9. Visibility.
    ShowBarsByVisibility();
    // 10. The saved bar state.
    LoadBarState(kBarStateSection);
    // 11. The dictionary library's shell value.
    StoreDictionary::SetShellValueB(0);
    // 12. The logo behind the MDI client.
    if (!m_wndLogo.Attach(m_hWndMDIClient, &Host()))
        return -1;
    return 0;
}

// Aims at two rows at the top: the zoom bar followed by 119, then 120 followed by 117 and 118. The
// order of calls matters, since each bar is placed by the window rectangle of a neighbour that
// must already be docked.
void CMainFrame::DockBarsBesideEachOther()
{
    DockControlBar(&m_wndZoomBar, AFX_IDW_DOCKBAR_TOP);
    DockControlBarLeftOf(&m_wndToolBar119, &m_wndZoomBar);
    DockControlBar(&m_wndToolBar120, AFX_IDW_DOCKBAR_TOP);
    DockControlBarLeftOf(&m_wndToolBar117, &m_wndToolBar120);
    DockControlBarLeftOf(&m_wndToolBar118, &m_wndToolBar117);
}

void CMainFrame::OnShowWindow(BOOL bShow, UINT nStatus)
{
    CMDIFrameWnd::OnShowWindow(bShow, nStatus);
    // The flag lets this happen for the first showing only. The message is posted, not sent, so
    // the arranging runs after the current show has been handled.
    if (bShow && !m_bBarsArranged) {
        m_bBarsArranged = TRUE;
        PostMessage(WM_MAINFRAME_ARRANGE_BARS);
    }
}

LRESULT CMainFrame::OnArrangeBars(WPARAM, LPARAM)
{
    // Before the window had its layout the bars could not find each other and each got a
    // row of its own; now they are docked beside each other, then the visibility and the
    // saved state are applied again, so the user's arrangement still wins.
    DockBarsBesideEachOther();
    ShowBarsByVisibility();
    LoadBarState(kBarStateSection);
    // The zoom bar's set again, now that the window lays it out: its size takes the box's gap.
    m_wndZoomBar.LoadButtonSet(m_wndZoomBar.IsHorizontalSet());
    RecalcLayout();
    return 0;
}

// Docks pBar in the row of pLeftOf, directly to the right of it, by handing DockControlBar a
// rectangle as if the bar had been dragged there.
void CMainFrame::DockControlBarLeftOf(CControlBar* pBar, CControlBar* pLeftOf)
{
    // Without this layout pass the neighbour's window rectangle would not yet show a docking made
    // just before.
    RecalcLayout(TRUE);
    CRect rect;
    pLeftOf->GetWindowRect(&rect);
    // One pixel is enough to make pBar sort after its neighbour: with the neighbour's left edge at
    // 10 the rectangle starts at 11.
    rect.OffsetRect(1, 0);
    const DWORD dw = pLeftOf->GetBarStyle();
    // The tests for 0 keep the first side found, in the order top, bottom, left, right. With no
    // side bit set n stays 0, which leaves the choice of the side to DockControlBar.
    UINT n = 0;
    n = (dw & CBRS_ALIGN_TOP) ? AFX_IDW_DOCKBAR_TOP : n;
    n = (dw & CBRS_ALIGN_BOTTOM && n == 0) ? AFX_IDW_DOCKBAR_BOTTOM : n;
    n = (dw & CBRS_ALIGN_LEFT && n == 0) ? AFX_IDW_DOCKBAR_LEFT : n;
    n = (dw & CBRS_ALIGN_RIGHT && n == 0) ? AFX_IDW_DOCKBAR_RIGHT : n;
    DockControlBar(pBar, n, &rect);
}

// Fixes the index order that m_bBarVisible and the values of the toolbars dialog share; changing a
// case here changes the meaning of both. An index outside 0 to 4 gives null.
CToolBar* CMainFrame::BarOfIndex(int nIndex)
{
    switch (nIndex) {
    case 0: return &m_wndZoomBar;
    case 1: return &m_wndToolBar117;
    case 2: return &m_wndToolBar118;
    case 3: return &m_wndToolBar120;
    case 4: return &m_wndToolBar119;
    default: return nullptr;
    }
}

CControlBar* CMainFrame::VisibilityBar(int nIndex)
{
    return BarOfIndex(nIndex);
}

void CMainFrame::ShowBarsByVisibility()
{
    for (int i = 0; i < 5; ++i)
        if (CControlBar* pBar = BarOfIndex(i); pBar && pBar->GetSafeHwnd())
            ShowControlBar(pBar, m_bBarVisible[i], FALSE);
}

// ---- operations ----------------------------------------------------------------------------

void CMainFrame::SetPaneText(LPCTSTR lpszText, int nPane)
{
    // Text that arrives while the status bar has no window is dropped.
    if (m_wndStatusBar.GetSafeHwnd())
        m_wndStatusBar.SetPaneText(nPane, lpszText, TRUE);
}

void CMainFrame::ShowZoom(int nPercent)
{
    m_wndZoomBar.ShowZoom(nPercent);
}

int CMainFrame::GetActiveZoom()
{
    auto* pTarget = dynamic_cast<CZoomFrameTarget*>(GetActiveFrame());
    // 0 means that the active frame has no zoom to give, and GetCurrentZoom then falls back to the
    // host's default.
    return pTarget && pTarget->AnswersActiveZoom() ? pTarget->GetFrameZoom() : 0;
}

int CMainFrame::SetActiveZoom(int nPercent)
{
    int nApplied = 0;
    // With no child active, GetActiveFrame returns this frame itself, which is left out here. The
    // result then stays 0, and the zoom bar is still told.
    if (CFrameWnd* pFrame = GetActiveFrame(); pFrame && pFrame != this)
        if (auto* pTarget = dynamic_cast<CZoomFrameTarget*>(pFrame))
            nApplied = pTarget->SetFrameZoom(nPercent);
    ShowZoom(nApplied);
    return nApplied;
}

int CMainFrame::ZoomFromText(const CString& strText)
{
    const int nPercent = ScanZoom(strText);
    auto* pMain = dynamic_cast<CMainFrame*>(AfxGetMainWnd());
    const int nApplied = pMain ? pMain->SetActiveZoom(nPercent) : 0;
    // The frame's answer counts, not the text: if 500 is entered and the frame applies 400, the
    // default becomes 400. An answer of 0 leaves the default as it was.
    if (nApplied != 0)
        Host().SetDefaultZoom(nApplied);
    return nApplied;
}

int CMainFrame::GetCurrentZoom()
{
    if (auto* pMain = dynamic_cast<CMainFrame*>(AfxGetMainWnd()))
        if (const int n = pMain->GetActiveZoom(); n != 0)
            return n;
    return Host().GetDefaultZoom();
}

// ---- placement -----------------------------------------------------------------------------

CString CMainFrame::FormatPlacement(const WINDOWPLACEMENT& wp)
{
    CString text;
    // The length field is not written; ParsePlacement sets it again. For example,
    // 0,1,-1,-1,-1,-1,100,50,900,650 describes a normal window of 800 by 600 at (100, 50).
    text.Format(u"%u,%u,%d,%d,%d,%d,%d,%d,%d,%d", wp.flags, wp.showCmd, int(wp.ptMinPosition.x),
                int(wp.ptMinPosition.y), int(wp.ptMaxPosition.x), int(wp.ptMaxPosition.y),
                int(wp.rcNormalPosition.left), int(wp.rcNormalPosition.top), int(wp.rcNormalPosition.right),
                int(wp.rcNormalPosition.bottom));
    return text;
}

// Reads numbers separated by commas, with spaces allowed around each number but not between a
// minus and its digits. wp is written only after the whole text has been accepted, so a FALSE
// leaves the caller's structure unchanged.
BOOL CMainFrame::ParsePlacement(const CString& strText, WINDOWPLACEMENT& wp)
{
    long long values[10] = {};
    int count = 0;
    int i = 0;
    const int n = strText.GetLength();
    while (true) {
        while (i < n && strText[i] == u' ')
            ++i;
        bool negative = false;
        if (i < n && strText[i] == u'-') {
            negative = true;
            ++i;
        }
        if (i >= n || strText[i] < u'0' || strText[i] > u'9')
            return FALSE;
        long long v = 0;
        while (i < n && strText[i] >= u'0' && strText[i] <= u'9') {
            v = v * 10 + (strText[i++] - u'0');
            // Checked after every digit, so v cannot overflow however long the number is.
            // 2147483647 passes and 2147483648 is refused, also with a minus in front.
            if (v > 0x7FFFFFFF)
                return FALSE;
        }
        // Tested before the store, so an eleventh value never reaches the array of ten.
        if (count == 10)
            return FALSE; // more than ten values
        values[count++] = negative ? -v : v;
        while (i < n && strText[i] == u' ')
            ++i;
        // The text may end only after a number. After a comma the next round demands a digit, so a
        // trailing comma gives FALSE, as does an empty text in the first round.
        if (i == n)
            break;
        if (strText[i] != u',')
            return FALSE;
        ++i;
    }
    if (count != 10)
        return FALSE;
    wp = WINDOWPLACEMENT();
    wp.flags = UINT(values[0]);
    wp.showCmd = UINT(values[1]);
    wp.ptMinPosition = POINT{LONG(values[2]), LONG(values[3])};
    wp.ptMaxPosition = POINT{LONG(values[4]), LONG(values[5])};
    wp.rcNormalPosition = RECT{LONG(values[6]), LONG(values[7]), LONG(values[8]), LONG(values[9])};
    wp.length = sizeof(WINDOWPLACEMENT);
    return TRUE;
}

BOOL CMainFrame::ReadSavedPlacement(WINDOWPLACEMENT& wp)
{
    CWinApp* pApp = AfxGetApp();
    if (!pApp)
        return FALSE;
    const CString text = pApp->GetProfileString(kPlacementSection, kPlacementEntry, u"");
    // A missing entry reads as an empty text and gives FALSE, and OnCreate then leaves the window
    // where it was created.
    return !text.IsEmpty() && ParsePlacement(text, wp);
}

void CMainFrame::WriteSavedPlacement()
{
    CWinApp* pApp = AfxGetApp();
    if (!pApp)
        return;
    WINDOWPLACEMENT wp;
    wp.length = sizeof(WINDOWPLACEMENT);
    if (!GetWindowPlacement(&wp))
        return;
    // The flags are built afresh, so the restore-to-maximised flag is stored only when the window
    // is maximised at this moment.
    wp.flags = 0;
    if (IsZoomed())
        wp.flags |= WPF_RESTORETOMAXIMIZED;
    // A minimised window is stored with the restore command, so that the next start does not open
    // it minimised.
    if (IsIconic())
        wp.showCmd = SW_RESTORE;
    pApp->WriteProfileString(kPlacementSection, kPlacementEntry, FormatPlacement(wp));
}

// ---- close ---------------------------------------------------------------------------------

void CMainFrame::CloseFrame()
{
    // Both saves read live windows, so they must come before anything below destroys them.
    SaveBarState(kBarStateSection);
    WriteSavedPlacement();
    // The frame's close, without a save question.
    HWND self = m_hWnd;
    auto& link = platform::DocView();
    CWinApp* pApp = AfxGetApp();
    if (pApp && pApp->m_pMainWnd == this) {
        ShowWindow(SW_HIDE);
        if (link.closeAllDocuments)
            link.closeAllDocuments(FALSE);
        // Closing the last document may already have destroyed this frame, and a frame object
        // deletes itself with its window. The local copy of the handle can be tested without
        // touching members.
        if (::IsWindow(self))
            DestroyWindow();
        return;
    }
    // A frame that is not the application's main window closes its active document only when no
    // second frame shows it; with two frames the document stays open and only this window goes.
    if (CDocument* pDoc = GetActiveDocument();
        pDoc && link.frameCount && link.frameCount(pDoc) <= 1 && link.closeDocument) {
        link.closeDocument(pDoc);
        if (!::IsWindow(self))
            return;
    }
    if (::IsWindow(self))
        DestroyWindow();
}

void CMainFrame::OnClose()
{
    // the primary store document closes first; when it stays open, so does the main frame
    if (!Host().QueryMainFrameClose())
        return;
    CloseFrame();
}

// ---- messages and commands -----------------------------------------------------------------

BOOL CMainFrame::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message == WM_RBUTTONDOWN) {
        // Looks up only windows with a lasting C++ object. A click on a control inside a bar
        // carries that control's handle, so the popup appears just for the bar's own surface.
        if (dynamic_cast<CControlBar*>(CWnd::FromHandlePermanent(pMsg->hwnd))) {
            CMenu menu;
            if (menu.LoadMenu(IDR_BARS_POPUP)) {
                if (CMenu* pPopup = menu.GetSubMenu(0)) {
                    // The point is relative to the clicked window, not to this frame, so it is
                    // converted with that window's handle.
                    CPoint pt(GET_X_LPARAM(pMsg->lParam), GET_Y_LPARAM(pMsg->lParam));
                    ::ClientToScreen(pMsg->hwnd, &pt);
                    pPopup->TrackPopupMenu(TPM_RIGHTBUTTON, pt.x, pt.y, this);
                }
            }
        }
    }
    // The click is passed on even after the popup was shown.
    return CMDIFrameWnd::PreTranslateMessage(pMsg);
}

LRESULT CMainFrame::OnSessionMode(WPARAM, LPARAM)
{
    Host().SetSessionMode(1);
    return 1;
}

LRESULT CMainFrame::OnStopLoading(WPARAM, LPARAM)
{
    Host().StopIncrementalLoad();
    return 1;
}

void CMainFrame::ArrangeWindows(BOOL bTile)
{
    CMDIChildWnd* pActive = MDIGetActive();
    // The handle is kept across PrepareWindowArrange because IsWindow can test it after the window
    // is gone, whereas the pointer could no longer be used.
    HWND hActive = pActive ? pActive->GetSafeHwnd() : nullptr;
    Host().PrepareWindowArrange();
    if (hActive && ::IsWindow(hActive))
        MDIActivate(CWnd::FromHandle(hActive));
    if (bTile)
        MDITile(MDITILE_HORIZONTAL);
    else
        MDICascade();
}

void CMainFrame::OnWindowCascade()
{
    ArrangeWindows(FALSE);
}

void CMainFrame::OnWindowTileHorz()
{
    ArrangeWindows(TRUE);
}

void CMainFrame::OnToolbarsDialog()
{
    BOOL values[5];
    for (int i = 0; i < 5; ++i) {
        CControlBar* pBar = BarOfIndex(i);
        // Taken from the screen and not from m_bBarVisible, because the framework's OnBarCheck
        // shows and hides bars without updating those flags.
        values[i] = pBar && pBar->IsWindowVisible();
    }
    // The dialog edits the array in place; any answer but IDOK drops the edits and leaves flags
    // and bars unchanged.
    if (Host().RunToolbarsDialog(values) != IDOK)
        return;
    for (int i = 0; i < 5; ++i)
        m_bBarVisible[i] = values[i];
    ShowBarsByVisibility();
}

void CMainFrame::OnUpdateToolbarsDialog(CCmdUI* pCmdUI)
{
    // enabled once the application has the toolbars dialog to run
    pCmdUI->Enable(Host().HasToolbarsDialog());
}

void CMainFrame::OnUpdateDisabled(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(FALSE);
}

void CMainFrame::OnFileClose()
{
    // The active window's document closes through its own command (the document answers it
    // first); a window without a document (a form) is closed as its close box does.
    if (CMDIChildWnd* pChild = MDIGetActive())
        pChild->SendMessage(WM_CLOSE);
}

void CMainFrame::OnUpdateHasActiveChild(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(MDIGetActive() != nullptr);
}

void CMainFrame::OnCloseActiveChild()
{
    // Takes the path of the child's system menu, while OnFileClose sends WM_CLOSE directly.
    if (CMDIChildWnd* pChild = MDIGetActive())
        pChild->SendMessage(WM_SYSCOMMAND, SC_CLOSE);
}

// The framework's MDI handlers: the help of the active window, else the general page.
void CMainFrame::OnHelpIndex()
{
    CMDIFrameWnd::OnHelpIndex();
}

void CMainFrame::OnHelpUsing()
{
    CMDIFrameWnd::OnHelpUsing();
}

void CMainFrame::OnHelp()
{
    CMDIFrameWnd::OnHelp();
}

void CMainFrame::OnContextHelp()
{
    CMDIFrameWnd::OnContextHelp();
}

void CMainFrame::OnPaletteChanged(CWnd* pFocusWnd)
{
    CMDIFrameWnd::OnPaletteChanged(pFocusWnd);
    // Goes to nested children too, but only to those with a lasting C++ object. The handle names
    // the window that changed the palette, so that a receiver can recognise its own change and not
    // answer it again.
    SendMessageToDescendants(WM_PALETTECHANGED, WPARAM(pFocusWnd ? pFocusWnd->GetSafeHwnd() : nullptr), 0, TRUE, TRUE);
}

BOOL CMainFrame::OnQueryNewPalette()
{
    SendMessageToDescendants(WM_QUERYNEWPALETTE, 0, 0, TRUE, TRUE);
    return FALSE;
}
