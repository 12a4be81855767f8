// The object diagrams' child frame: activated minimised, a miniature of the diagram while iconic,
// the frame's copy of the zoom with the zoom commands, and closing through the application's
// question.
#include <diagrams/DiagramDoc.h>

#include <res/IdsStoreView.h>

#include <algorithm>

// Ties the window state of one diagram frame to its document and to a zoom percent. The
// first-activation flag holds back the shown mark, so size and activation messages sent while the
// frame is being made do not count as the user seeing the diagram. Zoom commands change the
// frame's own copy, hand it to the view and then push it to the main window's display. Painting
// depends on the iconic state: a normal frame leaves it to Windows, an icon sets up a reducing
// mapping and lets the view draw into it.
IMPLEMENT_DYNCREATE(CChildFrame, CMDIChildWnd)

BEGIN_MESSAGE_MAP(CChildFrame, CMDIChildWnd)
    ON_WM_CREATE()
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_CLOSE()
    ON_WM_SIZE()
    ON_WM_SETFOCUS()
    ON_WM_MDIACTIVATE()
    ON_COMMAND(ID_ZOOM_IN, OnZoomIn)
    ON_COMMAND(ID_ZOOM_OUT, OnZoomOut)
    ON_COMMAND(ID_ZOOM_FIT, OnZoomFit)
    ON_UPDATE_COMMAND_UI(ID_ZOOM_IN, OnUpdateZoom)
    ON_UPDATE_COMMAND_UI(ID_ZOOM_OUT, OnUpdateZoom)
    ON_UPDATE_COMMAND_UI(ID_ZOOM_FIT, OnUpdateZoom)
    ON_UPDATE_COMMAND_UI(ID_WINDOW_NEW, OnUpdateWindowNew)
END_MESSAGE_MAP()

CChildFrame::CChildFrame() = default;

// Runs before the window exists, which is why the active child is noted here: by the time
// ActivateFrame runs, the MDI client may already name this frame as the active one.
BOOL CChildFrame::PreCreateWindow(CREATESTRUCT& cs)
{
    cs.lpszClass = AfxRegisterWndClass(CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW),
                                       reinterpret_cast<HBRUSH>(::GetStockObject(LTGRAY_BRUSH)), nullptr);
    cs.style |= WS_OVERLAPPEDWINDOW;
    // made hidden: it shows first as an icon (ActivateFrame)
    cs.style &= ~WS_VISIBLE;
    // the window that was active before this frame came: a frame that opens as an icon leaves
    // it in front
    if (auto* pMain = dynamic_cast<CMDIFrameWnd*>(AfxGetMainWnd()))
        if (CMDIChildWnd* pActive = pMain->MDIGetActive())
            m_hPreviousActive = pActive->GetSafeHwnd();
    return CMDIChildWnd::PreCreateWindow(cs);
}

int CChildFrame::OnCreate(LPCREATESTRUCT lpcs)
{
    lpcs->style |= WS_OVERLAPPEDWINDOW;
    return CMDIChildWnd::OnCreate(lpcs) == -1 ? -1 : 0;
}

// The requested show state is ignored, so activation through the framework minimises the frame
// whatever the caller asked for. ShowRestored is the way to open it at normal size.
void CChildFrame::ActivateFrame(int)
{
    // shown as an icon; minimising hands the activation on, so the window that was active
    // stays in front (and this frame is active only when there is no other)
    CMDIFrameWnd* pMain = GetMDIFrame();
    HWND hPrevious = m_bFirstActivation ? m_hPreviousActive : nullptr;
    if (!hPrevious && pMain)
        if (CMDIChildWnd* pActive = pMain->MDIGetActive(); pActive && pActive != this)
            hPrevious = pActive->GetSafeHwnd();
    ShowWindow(SW_MINIMIZE);
    // Cleared after the minimising, so messages sent from inside ShowWindow still find the first
    // activation running.
    m_bFirstActivation = FALSE;
    // The stored handle may outlive its window, so it is tested before it is wrapped; a null
    // handle fails the same test.
    CWnd* pPrevious = ::IsWindow(hPrevious) ? CWnd::FromHandle(hPrevious) : nullptr;
    if (!pMain)
        return;
    // A previous window that is itself an icon is not brought forward. This frame then takes the
    // activation only if no other child holds it.
    if (pPrevious && pPrevious != this && !pPrevious->IsIconic())
        pMain->MDIActivate(pPrevious);
    else if (!pMain->MDIGetActive())
        MDIActivate();
}

void CChildFrame::ShowRestored()
{
    m_bOpenRestored = TRUE;
    if (!::IsWindow(m_hWnd))
        return;
    ShowWindow(SW_RESTORE);
    MDIActivate();
}

CDiagramView* CChildFrame::GetDiagramView()
{
    // The frame may have no active view yet, for instance while it has only been an icon; the
    // document then supplies it.
    if (auto* pView = dynamic_cast<CDiagramView*>(GetActiveView()))
        return pView;
    if (auto* pDoc = dynamic_cast<CDiagramDoc*>(GetActiveDocument()))
        return pDoc->GetDiagramView();
    return nullptr;
}

void CChildFrame::ShowZoom()
{
    if (auto* pMain = dynamic_cast<CZoomDisplay*>(AfxGetMainWnd()))
        pMain->ShowZoom(m_nZoom);
}

// With bApply FALSE the number is just recorded, as the view does when it has already set its own
// zoom. With TRUE the view's answer replaces it, so a request for 3 is stored as 5, the view's
// minimum.
int CChildFrame::SetZoom(int nPercent, BOOL bApply)
{
    m_nZoom = nPercent;
    if (bApply)
        if (CDiagramView* pView = GetDiagramView())
            m_nZoom = pView->SetZoom(nPercent);
    return m_nZoom;
}

void CChildFrame::RedrawIfIconic()
{
    if (::IsWindow(m_hWnd) && IsIconic())
        Invalidate();
}

// A 1000 by 200 diagram is treated as 1000 by 500; one of 400 by 300 stays as it is.
CSize CChildFrame::MiniatureExtent(CSize extent)
{
    if (extent.cy < extent.cx / 2)
        extent.cy = extent.cx / 2;
    return extent;
}

void CChildFrame::OnPaint()
{
    if (!IsIconic()) {
        // Must come before any CPaintDC is made: that would validate the update region and leave
        // the default handling nothing to paint.
        Default();
        return;
    }
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    CDiagramView* pView = GetDiagramView();
    auto* pDoc = dynamic_cast<CDiagramDoc*>(GetActiveDocument());
    if (rc.IsRectEmpty() || !pView || !pDoc)
        return;
    dc.SetMapMode(MM_ANISOTROPIC);
    const CSize extent = MiniatureExtent(pDoc->GetExtent());
    // Whole logical units per pixel: an extent of 1000 on an icon 100 wide gives 10. The lower
    // limit of 1 keeps small diagrams from being enlarged and the window extent from becoming 0.
    const int sx = std::max<int>(1, extent.cx / std::max<int>(1, rc.Width()));
    const int sy = std::max<int>(1, extent.cy / std::max<int>(1, rc.Height()));
    // Drawn while the mapping is still one to one, so the border is measured in pixels.
    dc.Rectangle(0, 0, rc.Width(), rc.Height());
    dc.SetWindowExt(sx, sy);
    dc.SetViewportExt(1, 1);
    pView->DrawMiniature(&dc);
}

BOOL CChildFrame::OnEraseBkgnd(CDC* pDC)
{
    if (!IsIconic())
        return CMDIChildWnd::OnEraseBkgnd(pDC);
    CRect rc;
    pDC->GetClipBox(&rc);
    rc.InflateRect(1, 1);
    pDC->FillRect(&rc, CBrush::FromHandle(reinterpret_cast<HBRUSH>(::GetStockObject(LTGRAY_BRUSH))));
    return TRUE;
}

void CChildFrame::OnClose()
{
    CDocument* pDoc = GetActiveDocument();
    if (!pDoc) {
        DestroyWindow();
        return;
    }
    CDiagramServices* pApp = CDiagramServices::Get();
    const BOOL bMay = pApp ? pApp->CanCloseDiagramDoc(pDoc) : pDoc->SaveModified();
    if (!bMay)
        return;
    if (pDoc->GetFrameCount() <= 1) {
        // Closing the document also destroys its last frame, so this object must not be touched
        // after the call.
        pDoc->OnCloseDocument();
        return;
    }
    pDoc->PreCloseFrame(this);
    DestroyWindow();
}

void CChildFrame::OnSize(UINT nType, int cx, int cy)
{
    CMDIChildWnd::OnSize(nType, cx, cy);
    // Minimising does not count as showing, nor does any size change before the first
    // ActivateFrame has finished.
    if (m_bFirstActivation || (nType != SIZE_RESTORED && nType != SIZE_MAXIMIZED))
        return;
    if (auto* pDoc = dynamic_cast<CDiagramDoc*>(GetActiveDocument()))
        pDoc->MarkShown();
}

void CChildFrame::OnMDIActivate(BOOL bActivate, CWnd* pActivateWnd, CWnd* pDeactivateWnd)
{
    CMDIChildWnd::OnMDIActivate(bActivate, pActivateWnd, pDeactivateWnd);
    // activated at its normal size (a restore that keeps the size reports no size change)
    if (bActivate && !m_bFirstActivation)
        CheckShown();
    if (bActivate)
        ShowZoom();
}

void CChildFrame::CheckShown()
{
    if (::IsWindow(m_hWnd) && !m_bFirstActivation && !IsIconic() && IsWindowVisible())
        if (auto* pDoc = dynamic_cast<CDiagramDoc*>(GetActiveDocument()))
            pDoc->MarkShown();
}

void CChildFrame::OnSetFocus(CWnd* pOldWnd)
{
    CMDIChildWnd::OnSetFocus(pOldWnd);
    ShowZoom();
}

void CChildFrame::OnZoomIn()
{
    m_nZoom += 5;
    if (CDiagramView* pView = GetDiagramView())
        pView->SetZoom(m_nZoom);
    ShowZoom();
}

void CChildFrame::OnZoomOut()
{
    // From 11 the step leads to 6, from 10 or less nothing happens, so this command never goes
    // below the view's minimum of 5.
    if (m_nZoom < 11)
        return;
    m_nZoom -= 5;
    if (CDiagramView* pView = GetDiagramView())
        pView->SetZoom(m_nZoom);
    ShowZoom();
}

void CChildFrame::OnZoomFit()
{
    // A negative percent asks the view to fit its client area; the fitted value becomes the
    // frame's copy, and later steps start from it.
    if (CDiagramView* pView = GetDiagramView())
        m_nZoom = pView->SetZoom(-1);
    ShowZoom();
}

void CChildFrame::OnUpdateZoom(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(TRUE);
}

void CChildFrame::OnUpdateWindowNew(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(FALSE);
}
