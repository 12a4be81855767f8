/*
 * Implements a document's view window and a scrolling variant of it. A view joins the document
 * from its creation context in OnCreate, paints through OnPrepareDC and then OnDraw, and hands
 * commands it does not take to the document. The scrolling view keeps its content size in device
 * pixels and its offset in the scroll bars. Bar messages, the wheel, resizing and ScrollToPosition
 * all end in ScrollToDevicePosition, which clamps the offset, and OnPrepareDC reads it back to
 * shift the drawing.
 */
#include <platform/docview/DocView.h>

#include <platform/gdi/CDC.h>
#include <platform/wnd/WndDC.h>

namespace platform::detail {
void InstallDocViewLink();
}

// ---- CView --------------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CView, CWnd)

BEGIN_MESSAGE_MAP(CView, CWnd)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_PAINT()
    ON_WM_MOUSEACTIVATE()
    ON_MESSAGE(WM_INITIALUPDATE, OnInitialUpdateMsg)
END_MESSAGE_MAP()

CView::CView()
{
    platform::detail::InstallDocViewLink();
}

CView::~CView()
{
    // Covers a view object deleted without passing through PostNcDestroy, so the document does not
    // keep a pointer to it.
    if (m_pDocument)
        m_pDocument->RemoveView(this);
}

BOOL CView::PreCreateWindow(CREATESTRUCT& cs)
{
    // A class name set by a derived view is kept. Win32 takes a system colour index plus one as a
    // background brush, so that index 0 differs from no brush.
    if (!cs.lpszClass)
        cs.lpszClass = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW),
                                           reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1));
    return TRUE;
}

int CView::OnCreate(LPCREATESTRUCT lpcs)
{
    if (CWnd::OnCreate(lpcs) == -1)
        return -1;
    // The cast is unchecked: whoever creates a view passes either null or a CCreateContext as the
    // creation parameter.
    auto* ctx = static_cast<CCreateContext*>(lpcs->lpCreateParams);
    if (ctx && ctx->m_pCurrentDoc)
        ctx->m_pCurrentDoc->AddView(this);
    return 0;
}

void CView::OnDestroy()
{
    // Done while the window still exists, so the frame does not go on routing to a dying view.
    if (CFrameWnd* f = GetParentFrame())
        if (f->GetActiveView() == this)
            f->SetActiveView(nullptr, FALSE);
    CWnd::OnDestroy();
}

// The view owns itself from here on: it must come from new, and nothing may touch it after this
// call.
void CView::PostNcDestroy()
{
    // Removing the last view may close (and delete) the document.
    CDocument* doc = m_pDocument;
    if (doc)
        doc->RemoveView(this);
    delete this;
}

void CView::OnPaint()
{
    CPaintDC dc(this);
    // Runs before OnDraw so that the mapping mode and origin set by an override apply to the
    // drawing.
    OnPrepareDC(&dc);
    OnDraw(&dc);
}

void CView::OnPrepareDC(CDC*, CPrintInfo*) {}

void CView::OnInitialUpdate()
{
    OnUpdate(nullptr, 0, nullptr);
}

// Ignores the sender and hint and repaints the whole client area. An override can use the hint to
// invalidate less.
void CView::OnUpdate(CView*, LPARAM, CObject*)
{
    Invalidate(TRUE);
}

void CView::OnActivateView(BOOL bActivate, CView* pActivateView, CView*)
{
    if (bActivate && pActivateView == this)
        // the focus stays where it is when it is in the view already (a control of the view)
        if (CFrameWnd* f = GetParentFrame();
            f && ::GetFocus() != m_hWnd && !::IsChild(m_hWnd, ::GetFocus()) && ::IsWindowVisible(m_hWnd))
            SetFocus();
}

void CView::OnActivateFrame(UINT, CFrameWnd*) {}

int CView::OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message)
{
    int result = CWnd::OnMouseActivate(pDesktopWnd, nHitTest, message);
    if (CFrameWnd* f = GetParentFrame())
        f->SetActiveView(this);
    return result;
}

LRESULT CView::OnInitialUpdateMsg(WPARAM, LPARAM)
{
    OnInitialUpdate();
    return 0;
}

// The view's own handlers come first, so a command handled here never reaches the document.
BOOL CView::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    return m_pDocument && m_pDocument->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

// ---- CScrollView --------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CScrollView, CView)

BEGIN_MESSAGE_MAP(CScrollView, CView)
    ON_WM_SIZE()
    ON_WM_HSCROLL()
    ON_WM_VSCROLL()
    ON_WM_MOUSEWHEEL()
END_MESSAGE_MAP()

const SIZE CScrollView::sizeDefault = {0, 0};

CScrollView::CScrollView() = default;

BOOL CScrollView::PreCreateWindow(CREATESTRUCT& cs)
{
    cs.style |= WS_HSCROLL | WS_VSCROLL;
    return CView::PreCreateWindow(cs);
}

// A zero page size becomes a tenth of the total, and a zero line size a tenth of the page. For a
// total of 2000 x 1500 that gives pages of 200 x 150 and lines of 20 x 15. A total of 50 gives a
// page of 5 and a line of 0, raised to 1 so that a line step still moves.
void CScrollView::SetScrollSizes(int nMapMode, SIZE sizeTotal, const SIZE& sizePage, const SIZE& sizeLine)
{
    m_nMapMode = nMapMode;
    m_totalLog = sizeTotal;
    // Device sizes through the mapping mode (one logical unit per pixel in MM_TEXT).
    CSize total = sizeTotal;
    // The conversion needs a device context and so a live window. Modes other than MM_TEXT should
    // be set once the window exists.
    if (nMapMode != MM_TEXT && ::IsWindow(m_hWnd)) {
        CClientDC dc(this);
        dc.SetMapMode(nMapMode);
        CSize dev = total;
        dc.LPtoDP(&dev);
        total = CSize(std::abs(dev.cx), std::abs(dev.cy));
    }
    m_totalDev = total;
    m_pageDev = sizePage.cx || sizePage.cy ? CSize(sizePage) : CSize(total.cx / 10, total.cy / 10);
    m_lineDev = sizeLine.cx || sizeLine.cy ? CSize(sizeLine) : CSize(m_pageDev.cx / 10, m_pageDev.cy / 10);
    if (m_lineDev.cx < 1)
        m_lineDev.cx = 1;
    if (m_lineDev.cy < 1)
        m_lineDev.cy = 1;
    UpdateBars();
}

CPoint CScrollView::GetDeviceScrollPosition() const
{
    return CPoint(GetScrollPos(SB_HORZ), GetScrollPos(SB_VERT));
}

CPoint CScrollView::GetScrollPosition() const
{
    CPoint pt = GetDeviceScrollPosition();
    if (m_nMapMode != MM_TEXT && ::IsWindow(m_hWnd)) {
        // A fresh DC has no scrolled origin, so this converts the bare offset. In modes whose y
        // axis points up, a view scrolled down yields a negative y.
        CClientDC dc(const_cast<CScrollView*>(this));
        dc.SetMapMode(m_nMapMode);
        dc.DPtoLP(&pt);
    }
    return pt;
}

void CScrollView::GetDeviceScrollSizes(int& nMapMode, SIZE& sizeTotal, SIZE& sizePage, SIZE& sizeLine) const
{
    nMapMode = m_nMapMode;
    sizeTotal = m_totalDev;
    sizePage = m_pageDev;
    sizeLine = m_lineDev;
}

void CScrollView::ScrollToPosition(POINT pt)
{
    CPoint dev(pt);
    if (m_nMapMode != MM_TEXT && ::IsWindow(m_hWnd)) {
        CClientDC dc(this);
        dc.SetMapMode(m_nMapMode);
        dc.LPtoDP(&dev);
        // Lets callers give y with either sign in modes whose y axis points up.
        dev.y = std::abs(dev.y);
    }
    ScrollToDevicePosition(dev);
}

void CScrollView::ScrollToDevicePosition(CPoint pt)
{
    CRect rc;
    GetClientRect(&rc);
    // Content 1000 wide in a client 300 wide can scroll to 700. Content that fits gives 0, which
    // also keeps the clamp bounds in order.
    int maxX = std::max(0, int(m_totalDev.cx) - rc.Width());
    int maxY = std::max(0, int(m_totalDev.cy) - rc.Height());
    pt.x = std::clamp(int(pt.x), 0, maxX);
    pt.y = std::clamp(int(pt.y), 0, maxY);
    // Must be read before SetScrollPos overwrites it. Going from 0 to 40 moves the pixels by -40.
    CPoint old = GetDeviceScrollPosition();
    SetScrollPos(SB_HORZ, pt.x);
    SetScrollPos(SB_VERT, pt.y);
    if (old != pt)
        ScrollWindow(old.x - pt.x, old.y - pt.y);
}

void CScrollView::UpdateBars()
{
    if (!::IsWindow(m_hWnd))
        return;
    CRect rc;
    GetClientRect(&rc);
    SCROLLINFO si{};
    si.cbSize = sizeof(si);
    si.fMask = SIF_RANGE | SIF_PAGE;
    si.nMin = 0;
    // Win32 lets a bar reach nMax - nPage + 1: for 1000 in 300 that is 999 - 300 + 1 = 700, the
    // same limit as the clamp. Content that fits gets an empty range.
    si.nMax = m_totalDev.cx > rc.Width() ? int(m_totalDev.cx) - 1 : 0;
    si.nPage = m_totalDev.cx > rc.Width() ? UINT(rc.Width()) : 0;
    SetScrollInfo(SB_HORZ, &si);
    si.nMax = m_totalDev.cy > rc.Height() ? int(m_totalDev.cy) - 1 : 0;
    si.nPage = m_totalDev.cy > rc.Height() ? UINT(rc.Height()) : 0;
    SetScrollInfo(SB_VERT, &si);
    // A larger window or smaller content can leave the old offset past the new end, so it is
    // clamped again.
    ScrollToDevicePosition(GetDeviceScrollPosition());
}

void CScrollView::OnPrepareDC(CDC* pDC, CPrintInfo* pInfo)
{
    pDC->SetMapMode(m_nMapMode);
    // Pages are not scrolled.
    CPoint pos = pDC->IsPrinting() ? CPoint(0, 0) : GetDeviceScrollPosition();
    // The viewport origin is in device units, so the offset needs no conversion: at offset 100,
    // device row 120 is drawn at 20.
    pDC->SetViewportOrg(-pos.x, -pos.y);
    CView::OnPrepareDC(pDC, pInfo);
}

void CScrollView::OnSize(UINT nType, int cx, int cy)
{
    CView::OnSize(nType, cx, cy);
    UpdateBars();
}

void CScrollView::OnScroll(int nBar, UINT nSBCode)
{
    CPoint pt = GetDeviceScrollPosition();
    // A reference into pt, so the other axis keeps its offset.
    int& v = nBar == SB_HORZ ? pt.x : pt.y;
    int line = int(nBar == SB_HORZ ? m_lineDev.cx : m_lineDev.cy);
    CRect rc;
    GetClientRect(&rc);
    int page = nBar == SB_HORZ ? rc.Width() : rc.Height();
    SCROLLINFO si{};
    si.cbSize = sizeof(si);
    si.fMask = SIF_TRACKPOS;
    switch (nSBCode) {
    case SB_LINEUP: v -= line; break;
    case SB_LINEDOWN: v += line; break;
    case SB_PAGEUP: v -= page; break;
    case SB_PAGEDOWN: v += page; break;
    case SB_TOP: v = 0; break;
    // Any value past the end will do, as ScrollToDevicePosition clamps it.
    case SB_BOTTOM: v = INT_MAX / 2; break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
        // The scroll message carries just 16 bits of thumb position; the tracked position has the
        // full range.
        GetScrollInfo(nBar, &si, SIF_TRACKPOS);
        v = si.nTrackPos;
        break;
    default: return;
    }
    ScrollToDevicePosition(pt);
}

void CScrollView::OnHScroll(UINT nSBCode, UINT, CScrollBar*)
{
    OnScroll(SB_HORZ, nSBCode);
}
void CScrollView::OnVScroll(UINT nSBCode, UINT, CScrollBar*)
{
    OnScroll(SB_VERT, nSBCode);
}

BOOL CScrollView::OnMouseWheel(UINT, short zDelta, CPoint)
{
    CPoint pt = GetDeviceScrollPosition();
    // One notch is 120 and moves three lines: with lines of 15 pixels, a notch away from the user
    // scrolls up by 45.
    pt.y -= zDelta / 120 * 3 * int(m_lineDev.cy);
    ScrollToDevicePosition(pt);
    return TRUE;
}
