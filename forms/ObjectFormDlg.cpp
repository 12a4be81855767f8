#include <forms/ObjectFormDlg.h>

#include <engine/db/StoreTransaction.h>
#include <engine/heap/StoreDatabase.h>
#include <store/SessionConnection.h>
#include <res/StringIds.h>

#include <algorithm>
#include <res/Text.h>

IMPLEMENT_DYNAMIC(CObjectFormDlg, CDialog)
IMPLEMENT_DYNCREATE(CFormChildFrame, CMDIChildWnd)

BEGIN_MESSAGE_MAP(CObjectFormDlg, CDialog)
    ON_COMMAND(CObjectFormDlg::IDC_SHOW_ALL, OnToggleShowAll)
    ON_WM_LBUTTONDOWN()
    ON_WM_SETCURSOR()
    ON_COMMAND(CObjectFormDlg::IDC_HELP_BUTTON, OnHelpButton)
    ON_WM_RBUTTONDOWN()
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CFormChildFrame, CMDIChildWnd)
    ON_UPDATE_COMMAND_UI(ID_WINDOW_NEW, OnUpdateWindowNew)
    ON_WM_RBUTTONDOWN()
    ON_WM_SETFOCUS()
END_MESSAGE_MAP()

namespace {

void HidePanel(CEntryPanel* pPanel)
{
    if (pPanel->GetSafeHwnd())
        pPanel->ShowWindow(SW_HIDE);
}

} // namespace

// ---------------------------------------------------------------------------
// CObjectFormDlg

CObjectFormDlg::CObjectFormDlg(CWnd* pParentFrame) : CDialog(IDD, pParentFrame), m_pParentFrame(pParentFrame) {}

CObjectFormDlg::~CObjectFormDlg()
{
    for (POSITION pos = m_panels.GetHeadPosition(); pos;) {
        auto* pPanel = static_cast<CEntryPanel*>(m_panels.GetNext(pos));
        if (pPanel->GetSafeHwnd())
            pPanel->DestroyWindow();
        delete pPanel;
    }
    m_panels.RemoveAll();
}

CFormChildFrame* CObjectFormDlg::GetFormFrame() const
{
    return dynamic_cast<CFormChildFrame*>(m_pParentFrame);
}

void CObjectFormDlg::AddPanel(CEntryPanel* pPanel)
{
    if (pPanel)
        m_panels.AddTail(pPanel);
}

void CObjectFormDlg::ResetPaging()
{
    m_bHasPrevPage = FALSE;
    m_bHasNextPage = FALSE;
    std::fill(std::begin(m_pageBounds), std::end(m_pageBounds), nullptr);
    m_nLastPage = 0;
    m_nPage = 0;
}

void CObjectFormDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_HELP_BUTTON, m_btnHelp);
    DDX_Control(pDX, IDC_SHOW_ALL, m_btnShowAll);
    DDX_Control(pDX, IDOK, m_btnOK);
    DDX_Control(pDX, IDCANCEL, m_btnCancel);
}

BOOL CObjectFormDlg::OnInitDialog()
{
    CDialog::OnInitDialog();

    CWinApp* pApp = AfxGetApp();
    const CRect empty(0, 0, 0, 0);
    m_wndPrevArrow.Create(u"", WS_CHILD | WS_VISIBLE | SS_ICON, empty, this, 0xFFFF);
    m_wndNextArrow.Create(u"", WS_CHILD | WS_VISIBLE | SS_ICON, empty, this, 0xFFFF);
    if (pApp) {
        m_wndPrevArrow.SetIcon(pApp->LoadIcon(IDI_PREV_PAGE));
        m_wndNextArrow.SetIcon(pApp->LoadIcon(IDI_NEXT_PAGE));
    }

    m_wndNote.Create(u"", WS_CHILD | SS_LEFTNOWORDWRAP | SS_NOPREFIX, empty, this, 0xFFFF);
    if (CFont* pFont = GetFont())
        m_wndNote.SetFont(pFont, FALSE);

    ResetPaging();

    int nAvailable = ::GetSystemMetrics(SM_CYFULLSCREEN);
    if (auto* pChild = dynamic_cast<CMDIChildWnd*>(m_pParentFrame)) {
        if (CMDIFrameWnd* pMain = pChild->GetMDIFrame(); pMain && ::IsWindow(pMain->m_hWndMDIClient)) {
            CRect rc;
            ::GetClientRect(pMain->m_hWndMDIClient, &rc);
            nAvailable = rc.Height();
        }
    }
    m_nPageHeight = nAvailable - 90;

    CreatePanels(this);
    m_btnShowAll.SetWindowText(CatalogueText(m_bShowAll ? IDS_FORM_SHOW_PRIMARY : IDS_FORM_SHOW_ALL));
    if (!m_bHasSecondary)
        m_btnShowAll.ShowWindow(SW_HIDE);
    m_nIDHelp = kHelpId;
    return TRUE;
}

void CObjectFormDlg::CreatePanels(CWnd* pParent)
{
    // The panels come first in the form's tab order, in display order, before the form's own
    // buttons (which the template made before them).
    CWnd* pAfter = nullptr;
    for (POSITION pos = m_panels.GetHeadPosition(); pos;) {
        auto* pPanel = static_cast<CEntryPanel*>(m_panels.GetNext(pos));
        if (!pPanel->Create(CEntryPanel::IDD, pParent))
            continue;
        pPanel->SetWindowPos(pAfter ? pAfter : &CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        pAfter = pPanel;
    }
}

void CObjectFormDlg::ApplyAppFont()
{
    for (POSITION pos = m_panels.GetHeadPosition(); pos;)
        static_cast<CEntryPanel*>(m_panels.GetNext(pos))->OnAppFontChanged();
}

void CObjectFormDlg::Refresh(int)
{
    BeginWaitCursor();
    Relayout(TRUE);
    if (CFormChildFrame* pFrame = GetFormFrame())
        pFrame->UpdateTitle();
    EndWaitCursor();
}

void CObjectFormDlg::RefreshIfNeeded(int nHint)
{
    BeginWaitCursor();
    for (POSITION pos = m_panels.GetHeadPosition(); pos;) {
        if (static_cast<CEntryPanel*>(m_panels.GetNext(pos))->NeedsReload(nHint)) {
            Relayout(TRUE);
            break;
        }
    }
    EndWaitCursor();
}

void CObjectFormDlg::LayoutPanels(CSize* pSize)
{
    CFont* pCaptionFont = GetFormCaptionFont();
    CFont* pValueFont = GetFormValueFont();
    int maxLabel = 0;
    int maxCtrl = 0;
    for (POSITION pos = m_panels.GetHeadPosition(); pos;) {
        auto* pPanel = static_cast<CEntryPanel*>(m_panels.GetNext(pos));
        if (!IsPanelShown(pPanel))
            continue;
        maxLabel = std::max(maxLabel, pPanel->GetLabelWidth(pCaptionFont, pValueFont));
        maxCtrl = std::max(maxCtrl, pPanel->GetControlWidth());
    }

    // The page is always one the table describes.
    m_nLastPage = std::clamp(m_nLastPage, 0, int(kMaxPage));
    m_nPage = std::clamp(m_nPage, 0, m_nLastPage);
    const int page = m_nPage;

    int top = 5;
    const POSITION end = m_pageBounds[page + 1];
    for (POSITION pos = end; pos;)
        HidePanel(static_cast<CEntryPanel*>(m_panels.GetNext(pos)));

    POSITION pos = m_panels.GetHeadPosition();
    if (page > 0) {
        const POSITION start = m_pageBounds[page];
        while (pos && pos != start)
            HidePanel(static_cast<CEntryPanel*>(m_panels.GetNext(pos)));
    }

    BOOL bPlacedOne = FALSE;
    while (pos && pos != end) {
        const POSITION current = pos;
        CEntryPanel* pPanel = static_cast<CEntryPanel*>(m_panels.GetNext(pos));
        if (!IsPanelShown(pPanel)) {
            HidePanel(pPanel);
            continue;
        }
        const int t = top + pPanel->Layout(maxLabel + 10, top);
        // A page always keeps its first panel, even one taller than the page; the last page
        // the table describes keeps every panel that is left.
        if (t > m_nPageHeight && bPlacedOne && page < kMaxPage) {
            // The pages after this one are known no longer: they are found again from here.
            m_nLastPage = page + 1;
            m_pageBounds[page + 2] = nullptr;
            m_pageBounds[page + 1] = current;
            for (POSITION rest = current; rest;)
                HidePanel(static_cast<CEntryPanel*>(m_panels.GetNext(rest)));
            break;
        }
        top = t;
        bPlacedOne = TRUE;
        if (pPanel->GetSafeHwnd())
            pPanel->ShowWindow(SW_SHOWNOACTIVATE);
    }

    m_bHasPrevPage = page > 0;
    m_bHasNextPage = page != m_nLastPage;
    ShowArrow(m_wndPrevArrow, m_bHasPrevPage);
    ShowArrow(m_wndNextArrow, m_bHasNextPage);

    if (pSize) {
        pSize->cx = maxLabel + maxCtrl + 20;
        pSize->cy = top;
    }
}

int CObjectFormDlg::LayoutNote(int y, int& cx)
{
    if (!m_wndNote.GetSafeHwnd())
        return 0;
    if (m_strNote.IsEmpty()) {
        m_wndNote.ShowWindow(SW_HIDE);
        return 0;
    }
    m_wndNote.SetWindowText(m_strNote);
    CSize text(0, 0);
    {
        CClientDC dc(&m_wndNote);
        CFont* pOld = nullptr;
        if (CFont* pFont = m_wndNote.GetFont())
            pOld = dc.SelectObject(pFont);
        text = dc.GetTextExtent(m_strNote);
        if (pOld)
            dc.SelectObject(pOld);
    }
    // a little room beyond the measured text, for the rounding of the label's own layout
    const int room = text.cy;
    cx = std::max<int>(cx, text.cx + room + 20);
    m_wndNote.MoveWindow(10, y + 5, cx - 20, text.cy + 2, TRUE);
    m_wndNote.ShowWindow(SW_SHOWNOACTIVATE);
    return text.cy + 7;
}

void CObjectFormDlg::ShowArrow(CIconStatic& arrow, BOOL bShow)
{
    if (arrow.GetSafeHwnd())
        arrow.ShowWindow(bShow ? SW_SHOWNOACTIVATE : SW_HIDE);
}

void CObjectFormDlg::Relayout(BOOL bReload)
{
    if (bReload)
        for (POSITION pos = m_panels.GetHeadPosition(); pos;)
            static_cast<CEntryPanel*>(m_panels.GetNext(pos))->Reload();

    CSize size(0, 0);
    LayoutPanels(&size);
    int cx = std::max<int>(size.cx, kMinWidth);
    int cy = std::max<int>(size.cy, kMinHeight);

    cy += LayoutNote(cy, cx);

    CWnd* pFocus = CWnd::GetFocus();
    ::SetFocus(nullptr);

    CRect rcHelp(0, 0, 0, 0), rcShowAll(0, 0, 0, 0);
    if (m_btnHelp.GetSafeHwnd())
        m_btnHelp.GetWindowRect(&rcHelp);
    if (m_btnShowAll.GetSafeHwnd())
        m_btnShowAll.GetWindowRect(&rcShowAll);
    const CSize h = rcHelp.Size();
    const CSize s = rcShowAll.Size();
    const int y = m_bHasSecondary ? cy + 25 : cy + 15;
    // OK left of the centre line, Help right of it; on a narrow form the pair moves right and
    // the form widens so that neither button is cut off, nor covered by a page arrow in its
    // corner while the form has pages (every page of it keeps the arrows' room)
    const int arrowRoom = (m_bHasPrevPage || m_bHasNextPage) ? 32 + 5 : 0;
    const int x = std::max<int>(m_bHasSecondary ? cx / 2 - s.cx / 2 : cx / 2, h.cx + 10 + arrowRoom);
    cx = std::max<int>(cx, x + 10 + h.cx + arrowRoom);
    if (m_btnHelp.GetSafeHwnd())
        m_btnHelp.MoveWindow(x + 10, y, h.cx, h.cy, TRUE);
    if (m_btnOK.GetSafeHwnd())
        m_btnOK.MoveWindow(x - h.cx - 10, y, h.cx, h.cy, TRUE);
    if (m_btnShowAll.GetSafeHwnd())
        m_btnShowAll.MoveWindow(cx - s.cx - 5, cy + 1, s.cx, s.cy, TRUE);

    cy += kButtonRow;
    if (m_wndPrevArrow.GetSafeHwnd())
        m_wndPrevArrow.MoveWindow(0, cy - 32, 32, 32, TRUE);
    if (m_wndNextArrow.GetSafeHwnd())
        m_wndNextArrow.MoveWindow(cx - 32, cy - 32, 32, 32, TRUE);

    CFormChildFrame* pFrame = GetFormFrame();
    // A page whose frame would be taller than the area is made shorter, so that the form with
    // its buttons and page arrows fits (the fixed rows take more than the page height leaves).
    // It is made shorter than the panels it holds, so that its last panel moves to the next page
    // even when the panels end above the page's height.
    const int filled = std::min<int>(m_nPageHeight, size.cy);
    if (const int over = pFrame && m_nPage == 0 && !m_bFitting ? pFrame->HeightOverArea(cx, cy) : 0;
        over > 0 && filled - over > kMinHeight) {
        m_nPageHeight = filled - over;
        m_bFitting = TRUE;
        Relayout(FALSE);
        m_bFitting = FALSE;
        if (pFocus && ::IsWindow(pFocus->GetSafeHwnd()))
            pFocus->SetFocus();
        if (bReload)
            RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        return;
    }
    if (pFrame)
        pFrame->FitToForm(cx, cy);
    MoveWindow(0, 0, cx, cy, TRUE);

    if (pFocus && ::IsWindow(pFocus->GetSafeHwnd()))
        pFocus->SetFocus();
    if (bReload)
        RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void CObjectFormDlg::BroadcastPaletteChanged(CWnd* pFocusWnd)
{
    for (POSITION pos = m_panels.GetHeadPosition(); pos;)
        static_cast<CEntryPanel*>(m_panels.GetNext(pos))->OnPaletteChanged(pFocusWnd);
}

BOOL CObjectFormDlg::BroadcastQueryNewPalette()
{
    for (POSITION pos = m_panels.GetHeadPosition(); pos;)
        if (static_cast<CEntryPanel*>(m_panels.GetNext(pos))->OnQueryNewPalette())
            return TRUE;
    return FALSE;
}

void CObjectFormDlg::BroadcastRealizePalette()
{
    for (POSITION pos = m_panels.GetHeadPosition(); pos;)
        static_cast<CEntryPanel*>(m_panels.GetNext(pos))->RealizePalette();
}

BOOL CObjectFormDlg::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    if (m_bRouting)
        return FALSE;
    if (CDialog::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    BOOL bHandled = FALSE;
    // a panel's command may close the form: nothing of it is touched after that
    const HWND hSelf = GetSafeHwnd();
    const auto alive = [&] { return ::IsWindow(hSelf) && CWnd::FromHandlePermanent(hSelf) == this; };
    m_bRouting = TRUE;
    for (POSITION pos = m_panels.GetHeadPosition(); pos && !bHandled;) {
        bHandled = static_cast<CEntryPanel*>(m_panels.GetNext(pos))->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
        if (!alive())
            return bHandled;
    }
    m_bRouting = FALSE;
    return bHandled;
}

void CObjectFormDlg::OnOK()
{
    if (CFormChildFrame* pFrame = GetFormFrame())
        pFrame->OnFormOK();
}

void CObjectFormDlg::OnCancel()
{
    if (CFormChildFrame* pFrame = GetFormFrame())
        pFrame->OnFormCancel();
}

void CObjectFormDlg::OnToggleShowAll()
{
    ResetPaging();
    m_bShowAll = !m_bShowAll;
    Refresh(0);
    if (m_btnShowAll.GetSafeHwnd())
        m_btnShowAll.SetWindowText(CatalogueText(m_bShowAll ? IDS_FORM_SHOW_PRIMARY : IDS_FORM_SHOW_ALL));
}

void CObjectFormDlg::OnHelpButton()
{
    WinHelp(kHelpContext, HELP_CONTEXT);
}

void CObjectFormDlg::OnLButtonDown(UINT nFlags, CPoint point)
{
    CDialog::OnLButtonDown(nFlags, point);
    ClientToScreen(&point);
    CRect rc;
    if (m_bHasPrevPage && m_wndPrevArrow.GetSafeHwnd()) {
        m_wndPrevArrow.GetWindowRect(&rc);
        if (rc.PtInRect(point)) {
            --m_nPage;
            Refresh(0);
            return;
        }
    }
    if (m_bHasNextPage && m_wndNextArrow.GetSafeHwnd()) {
        m_wndNextArrow.GetWindowRect(&rc);
        if (rc.PtInRect(point)) {
            ++m_nPage;
            Refresh(0);
        }
    }
}

BOOL CObjectFormDlg::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    if (pWnd == this && message == WM_MOUSEMOVE) {
        CPoint pt;
        ::GetCursorPos(&pt);
        CRect rc;
        CWinApp* pApp = AfxGetApp();
        if (m_bHasPrevPage && m_wndPrevArrow.GetSafeHwnd()) {
            m_wndPrevArrow.GetWindowRect(&rc);
            if (rc.PtInRect(pt)) {
                if (pApp)
                    ::SetCursor(pApp->LoadCursor(IDC_PREV_PAGE));
                return TRUE;
            }
        }
        if (m_bHasNextPage && m_wndNextArrow.GetSafeHwnd()) {
            m_wndNextArrow.GetWindowRect(&rc);
            if (rc.PtInRect(pt)) {
                if (pApp)
                    ::SetCursor(pApp->LoadCursor(IDC_NEXT_PAGE));
                return TRUE;
            }
        }
    }
    return CDialog::OnSetCursor(pWnd, nHitTest, message);
}

void CObjectFormDlg::OnRButtonDown(UINT nFlags, CPoint point)
{
    if (m_pParentFrame && m_pParentFrame->GetSafeHwnd())
        m_pParentFrame->SendMessage(WM_RBUTTONDOWN, nFlags, MAKELPARAM(point.x, point.y));
}

// ---------------------------------------------------------------------------
// CFormChildFrame

CFormChildFrame::CFormChildFrame() = default;

CFormChildFrame::CFormChildFrame(const CString& strName) : m_strObjectName(strName) {}

CFormChildFrame::~CFormChildFrame()
{
    delete m_pForm;
    m_pForm = nullptr;
}

void CFormChildFrame::UpdateTitle() {}

BOOL CFormChildFrame::ShowsObject(StoreValueRef* pObject, const CString&, const CString& strName, BOOL)
{
    if (!g_session || !m_pObjectRef || !pObject)
        return FALSE;
    StoreAccessScope scope(kAccessReadWrite);
    StoreDatabase* pDatabase = g_session->GetDatabase();
    const BOOL bSame = pDatabase && pDatabase->Contains(m_pObjectRef, pObject);
    scope.Complete();
    return bSame && m_strObjectName == strName;
}

void CFormChildFrame::ApplyDisplaySettings() {}

void CFormChildFrame::OnStoreChange(int, BOOL) {}

void CFormChildFrame::OnFormCancel()
{
    DestroyWindow();
}

void CFormChildFrame::OnFormOK()
{
    DestroyWindow();
}

BOOL CFormChildFrame::CreateFrame(CString strTitle, const RECT& rect, CMDIFrameWnd* pMDIFrame, CCreateContext* pContext)
{
    const BOOL bCreated = CMDIChildWnd::Create(nullptr, strTitle, kFrameStyle, rect, pMDIFrame, pContext);
    if (!bCreated)
        return FALSE;
    CWinApp* pApp = AfxGetApp();
    if (pApp) {
        // Icon 165 is the frame's own unless the concrete frame gave it a picture while it
        // was created (the stored frame shows the named picture of its class).
        if (GetIcon(TRUE) == nullptr && GetIcon(FALSE) == nullptr) {
            if (HICON hIcon = pApp->LoadIcon(IDI_FORM)) {
                SetIcon(hIcon, TRUE);
                SetIcon(hIcon, FALSE);
            }
        }
        // One copy of the menu serves every form frame, as a document template's shared menu
        // does; it lives as long as the program.
        static HMENU s_hFormMenu = nullptr;
        if (!s_hFormMenu) {
            CMenu menu;
            if (menu.LoadMenu(IDR_FORM_MENU))
                s_hFormMenu = menu.Detach();
        }
        m_hMenuShared = s_hFormMenu;
    }
    OnUpdateFrameMenu(TRUE, this, nullptr);
    if (CMDIFrameWnd* pMain = GetMDIFrame())
        pMain->DrawMenuBar();
    UpdateTitle();
    m_nIDHelp = kHelpContext;
    return bCreated;
}

void CFormChildFrame::OnFormRButtonDown(UINT, int, int) {}

void CFormChildFrame::FitToForm(int cx, int cy)
{
    WINDOWPLACEMENT wp{};
    wp.length = sizeof(WINDOWPLACEMENT);
    if (!GetWindowPlacement(&wp))
        return;
    CRect rc(0, 0, cx, cy);
    CalcWindowRect(&rc);
    wp.rcNormalPosition.right = wp.rcNormalPosition.left + rc.Width();
    wp.rcNormalPosition.bottom = wp.rcNormalPosition.top + rc.Height();
    SetWindowPlacement(&wp);
    // A form that grew past the area (Show All, a longer page) is moved back inside it, as far
    // as it fits; the area's scroll bars reach the rest of a form larger than the area.
    if (CMDIFrameWnd* pMain = GetMDIFrame(); pMain && !IsIconic() && !IsZoomed())
        pMain->FitChildInside(this);
}

int CFormChildFrame::HeightOverArea(int cx, int cy)
{
    CMDIFrameWnd* pMain = GetMDIFrame();
    if (!pMain || !::IsWindow(pMain->m_hWndMDIClient))
        return 0;
    CRect area;
    ::GetClientRect(pMain->m_hWndMDIClient, &area);
    CRect rc(0, 0, cx, cy);
    CalcWindowRect(&rc);
    return area.Height() > 0 ? std::max(0, rc.Height() - area.Height()) : 0;
}

BOOL CFormChildFrame::PreCreateWindow(CREATESTRUCT& cs)
{
    // The MDI child window class of the window layer stands for the registered class (it is
    // what puts the frame into the MDI client); the icon is set once the frame exists.
    return CMDIChildWnd::PreCreateWindow(cs);
}

BOOL CFormChildFrame::OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext)
{
    const BOOL bResult = CMDIChildWnd::OnCreateClient(lpcs, pContext);
    if (m_pForm)
        m_pForm->Create(CObjectFormDlg::IDD, this);
    return bResult;
}

BOOL CFormChildFrame::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    if (m_bRouting)
        return FALSE;
    // The framework's routing runs the frame's route (RouteCmdToFrame: the frame, then the
    // form), then the application.
    return CMDIChildWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL CFormChildFrame::RouteCmdToFrame(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    if (m_bRouting)
        return FALSE;
    if (CMDIChildWnd::RouteCmdToFrame(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    if (!m_pForm || !m_pForm->GetSafeHwnd())
        return FALSE;
    // the command may close this frame (Close Object Windows): it is not touched after that
    const HWND hSelf = GetSafeHwnd();
    m_bRouting = TRUE;
    const BOOL bHandled = m_pForm->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
    if (::IsWindow(hSelf) && CWnd::FromHandlePermanent(hSelf) == this)
        m_bRouting = FALSE;
    return bHandled;
}

void CFormChildFrame::OnUpdateWindowNew(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(FALSE);
}

void CFormChildFrame::OnRButtonDown(UINT nFlags, CPoint point)
{
    OnFormRButtonDown(nFlags, point.x, point.y);
}

void CFormChildFrame::OnSetFocus(CWnd* pOldWnd)
{
    if (!m_pForm || !m_pForm->GetSafeHwnd() || !m_pForm->IsWindowVisible()) {
        CMDIChildWnd::OnSetFocus(pOldWnd);
        return;
    }
    const HWND hOld = pOldWnd ? pOldWnd->GetSafeHwnd() : nullptr;
    if (hOld && ::IsChild(m_pForm->GetSafeHwnd(), hOld) && ::IsWindowVisible(hOld) && ::IsWindowEnabled(hOld)) {
        ::SetFocus(hOld);
        return;
    }
    platform::ActivateDialog(m_pForm);
}
