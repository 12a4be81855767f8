/*
 * Builds a document window from two nested splitters and turns stored ratios into pixel sizes and
 * back. OnCreateClient creates the splitters and views, and until it succeeds the sizing methods
 * return at once. After that, OnSize calls RecalcPaneSizes, which derives the pane sizes from
 * m_dColumnRatio and m_dRowRatio, while the end of a bar drag runs the other way, through
 * CPaneSplitterWnd to StorePaneRatios. The zoom commands change m_nZoom, pass it to the document's
 * store view and show it on the main frame. The window class has no icon, so the frame also paints
 * itself when it is minimised.
 */
#include <documents/SplitChildFrame.h>

#include <documents/BoundView.h>

#include <diagrams/DiagramDoc.h>
#include <documents/DocumentServices.h>
#include <documents/ZoomDiagramView.h>
#include <documents/StoreDoc.h>
#include <documents/StoreListView.h>
#include <documents/StoreView.h>

#include <cmath>

namespace {

CRuntimeClass* NameListViewClass()
{
    return RUNTIME_CLASS(CStoreListView);
}

// The view of the entries pane.
CRuntimeClass* EntriesViewClass()
{
    return RUNTIME_CLASS(CBoundView);
}

// Without application services the answer is FALSE, so the bars stay locked and RecalcPaneSizes
// gives the whole window to the diagram pane.
BOOL CanModify()
{
    CAppServices* pApp = CAppServices::Get();
    return pApp && pApp->CanModifyStore();
}

// The frame's kind, from the store document's kind field.
int DocKind(CStoreDoc* pDoc)
{
    return pDoc ? pDoc->m_nKind : kNotSet;
}

} // namespace

// ---- CPaneSplitterWnd

IMPLEMENT_DYNAMIC(CPaneSplitterWnd, CSplitterWnd)

BEGIN_MESSAGE_MAP(CPaneSplitterWnd, CSplitterWnd)
    ON_WM_LBUTTONDOWN()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONUP()
    ON_WM_SETCURSOR()
END_MESSAGE_MAP()

void CPaneSplitterWnd::Attach(CWnd* pOwner, int nMode)
{
    m_pOwnerFrame = pOwner;
    m_nNotifyMode = nMode;
    // This is a snapshot: a later change of the store's access is not noticed by the bars until
    // Attach runs again.
    m_bTrackingEnabled = CanModify();
}

// The base class starts its bar tracking from this message, so swallowing it is what locks the
// bar.
void CPaneSplitterWnd::OnLButtonDown(UINT nFlags, CPoint point)
{
    if (m_bTrackingEnabled)
        CSplitterWnd::OnLButtonDown(nFlags, point);
}

void CPaneSplitterWnd::OnMouseMove(UINT nFlags, CPoint point)
{
    if (m_bTrackingEnabled)
        CSplitterWnd::OnMouseMove(nFlags, point);
}

void CPaneSplitterWnd::OnLButtonUp(UINT nFlags, CPoint point)
{
    // The base class goes first because it ends the drag and writes the new row and column sizes,
    // which StorePaneRatios then reads back.
    CSplitterWnd::OnLButtonUp(nFlags, point);
    if (!m_pOwnerFrame)
        return;
    if (m_nNotifyMode == kNotifySplitFrame || m_nNotifyMode == kNotifyBrowseFrame) {
        // The owner is held as a plain CWnd, so this cast crosses over to its second base class.
        // An owner that does not implement CPaneRatioOwner is passed over.
        if (auto* pOwner = dynamic_cast<CPaneRatioOwner*>(m_pOwnerFrame))
            pOwner->StorePaneRatios();
    }
}

BOOL CPaneSplitterWnd::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    // A locked bar shows no split cursor.
    if (!m_bTrackingEnabled)
        return CWnd::OnSetCursor(pWnd, nHitTest, message);
    return CSplitterWnd::OnSetCursor(pWnd, nHitTest, message);
}

// ---- CSplitChildFrame

IMPLEMENT_DYNCREATE(CSplitChildFrame, CMDIChildWnd)

BEGIN_MESSAGE_MAP(CSplitChildFrame, CMDIChildWnd)
    ON_WM_SIZE()
    ON_WM_CLOSE()
    ON_WM_SETFOCUS()
    ON_COMMAND(ID_ZOOM_IN, OnZoomIn)
    ON_UPDATE_COMMAND_UI(ID_ZOOM_IN, OnUpdateZoomCommand)
    ON_COMMAND(ID_ZOOM_OUT, OnZoomOut)
    ON_UPDATE_COMMAND_UI(ID_ZOOM_OUT, OnUpdateZoomCommand)
    ON_COMMAND(ID_ZOOM_FIT, OnZoomFit)
    ON_UPDATE_COMMAND_UI(ID_ZOOM_FIT, OnUpdateZoomCommand)
    ON_WM_PAINT()
    ON_WM_QUERYDRAGICON()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CSplitChildFrame::CSplitChildFrame() = default;
CSplitChildFrame::~CSplitChildFrame() = default;

double CSplitChildFrame::ClampRatio(double dRatio)
{
    // NaN needs its own test: each comparison with it is false, so it would pass both bounds and
    // reach the size arithmetic.
    if (std::isnan(dRatio) || dRatio < kMinRatio)
        return kMinRatio;
    if (dRatio > kMaxRatio)
        return kMaxRatio;
    return dRatio;
}

// The second size is tested first, so two closed panes give 0 and not the maximum. Sizes 600 and
// 200 give 3.0, and 600 against 0 gives kMaxRatio without a division by zero.
double CSplitChildFrame::PaneRatio(int nSecond, int nFirst)
{
    if (nSecond <= 0)
        return kMinRatio;
    if (nFirst <= 0)
        return kMaxRatio;
    return ClampRatio(double(nSecond) / double(nFirst));
}

// The second pane is ratio times the first, so the first is the total divided by ratio + 1. With
// 800 pixels and ratio 3.0 this gives 200, and SecondPaneSize gives 600. Both cut off fractions,
// so the two can miss a pixel of the total: 101 at ratio 1.0 gives 50 and 50.
int CSplitChildFrame::FirstPaneSize(int nTotal, double dRatio)
{
    if (nTotal <= 0)
        return 0;
    const double c = ClampRatio(dRatio);
    return int(double(nTotal) / (c + 1.0));
}

int CSplitChildFrame::SecondPaneSize(int nTotal, double dRatio)
{
    if (nTotal <= 0)
        return 0;
    const double c = ClampRatio(dRatio);
    return int(double(nTotal) * c / (c + 1.0));
}

UINT CSplitChildFrame::KindIconId(int nKind)
{
    switch (nKind) {
    case 1: return 212;
    case 2: return 202;
    case 3: return 211;
    case 4: return 205;
    case 5: return 210;
    default: return 0;
    }
}

BOOL CSplitChildFrame::PreCreateWindow(CREATESTRUCT& cs)
{
    // The class is registered with a NULL icon. Windows therefore leaves the minimised frame's
    // picture to OnPaint and asks OnQueryDragIcon for the drag image.
    cs.lpszClass = AfxRegisterWndClass(CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS, ::LoadCursor(nullptr, IDC_UPARROW),
                                       static_cast<HBRUSH>(::GetStockObject(LTGRAY_BRUSH)), nullptr);
    return TRUE;
}

// The outer splitter comes first because the inner one is its child, and the views come last
// because they live in the splitters' cells. A failure at any step returns FALSE and leaves
// m_bClientCreated unset.
BOOL CSplitChildFrame::OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext)
{
    if (!m_wndOuterSplitter.CreateStatic(this, 1, 2, WS_CHILD | WS_VISIBLE, AFX_IDW_PANE_FIRST))
        return FALSE;
    // The inner splitter takes the child id of outer cell (0, 0). The outer splitter finds its
    // panes by that id, so another id would leave the cell without a pane.
    if (!m_wndInnerSplitter.CreateStatic(&m_wndOuterSplitter, 2, 1, WS_CHILD | WS_VISIBLE | WS_BORDER,
                                         UINT(m_wndOuterSplitter.IdFromRowCol(0, 0))))
        return FALSE;
    const int cx = lpcs ? lpcs->cx : 0;
    const int cy = lpcs ? lpcs->cy : 0;
    if (!m_wndInnerSplitter.CreateView(0, 0, NameListViewClass(), CSize(cx, 0), pContext))
        return FALSE;

    CDocumentServices* pApp = CDocumentServices::Get();
    CRuntimeClass* pTemplateView = pContext ? pContext->m_pNewViewClass : nullptr;
    const BOOL bListServer = pApp && pApp->IsOpenedByTemplate() && pApp->IsListServerMode();
    // In this mode the template's view goes to the entries pane and a plain CStoreView sits below
    // the name list. Otherwise the template's view takes the diagram cell and the entries pane
    // gets EntriesViewClass.
    if (bListServer) {
        if (!m_wndInnerSplitter.CreateView(1, 0, RUNTIME_CLASS(CStoreView), CSize(cx, cy), pContext))
            return FALSE;
        // A template view is required here, whereas the other branch falls back to CStoreView when
        // there is none.
        if (!pTemplateView || !m_wndOuterSplitter.CreateView(0, 1, pTemplateView, CSize(0, 0), pContext))
            return FALSE;
        CWnd* pPane = m_wndOuterSplitter.GetPane(0, 1);
        if (auto* pView = dynamic_cast<CView*>(pPane)) {
            SetActiveView(pView, TRUE);
            m_wndOuterSplitter.SetActivePane(0, 1, pView);
            auto* pDoc = pContext ? dynamic_cast<CStoreDoc*>(pContext->m_pCurrentDoc) : nullptr;
            if (auto* pBound = dynamic_cast<CBoundView2*>(pView); pBound && pDoc)
                pDoc->SetBoundView(pBound);
        }
    } else {
        if (!m_wndInnerSplitter.CreateView(1, 0, pTemplateView ? pTemplateView : RUNTIME_CLASS(CStoreView),
                                           CSize(cx, cy), pContext))
            return FALSE;
        if (CRuntimeClass* pEntries = EntriesViewClass())
            if (!m_wndOuterSplitter.CreateView(0, 1, pEntries, CSize(0, 0), pContext))
                return FALSE;
        CWnd* pPane = m_wndInnerSplitter.GetPane(1, 0);
        if (auto* pView = dynamic_cast<CView*>(pPane)) {
            SetActiveView(pView, TRUE);
            m_wndInnerSplitter.SetActivePane(1, 0, pView);
            auto* pDoc = pContext ? dynamic_cast<CStoreDoc*>(pContext->m_pCurrentDoc) : nullptr;
            if (auto* pZoom = dynamic_cast<CZoomDiagramView*>(pView); pZoom && pDoc)
                pDoc->SetZoomView(pZoom);
        }
    }
    // WM_SIZE already arrives while the window is being created. This flag keeps RecalcPaneSizes,
    // SetPaneLayout and StorePaneRatios away from splitter cells that do not exist yet.
    m_bClientCreated = TRUE;
    return TRUE;
}

CWnd* CSplitChildFrame::GetNameListPane() const
{
    // GetPane looks up a child window, so it needs a live splitter. The test covers calls before
    // creation and after destruction.
    return ::IsWindow(m_wndInnerSplitter.GetSafeHwnd()) ? m_wndInnerSplitter.GetPane(0, 0) : nullptr;
}

CStoreView* CSplitChildFrame::GetStoreViewPane() const
{
    return ::IsWindow(m_wndInnerSplitter.GetSafeHwnd()) ? dynamic_cast<CStoreView*>(m_wndInnerSplitter.GetPane(1, 0))
                                                        : nullptr;
}

CWnd* CSplitChildFrame::GetEntriesPane() const
{
    return ::IsWindow(m_wndOuterSplitter.GetSafeHwnd()) ? m_wndOuterSplitter.GetPane(0, 1) : nullptr;
}

CStoreDoc* CSplitChildFrame::GetActiveStoreDoc()
{
    return dynamic_cast<CStoreDoc*>(GetActiveDocument());
}

CStoreView* CSplitChildFrame::GetActiveStoreView()
{
    CStoreDoc* pDoc = GetActiveStoreDoc();
    return pDoc ? pDoc->GetStoreView() : nullptr;
}

void CSplitChildFrame::AttachSplitters()
{
    m_wndOuterSplitter.Attach(this, CPaneSplitterWnd::kNotifySplitFrame);
    m_wndInnerSplitter.Attach(this, CPaneSplitterWnd::kNotifySplitFrame);
    UpdateKindIcon();
}

void CSplitChildFrame::UpdateKindIcon()
{
    // A kind without an icon, or an icon that cannot be loaded, leaves the icon shown so far in
    // place.
    if (UINT nIcon = KindIconId(DocKind(GetActiveStoreDoc())))
        if (HICON hIcon = (CDocumentServices::Get() && AfxGetApp()) ? AfxGetApp()->LoadIcon(nIcon) : nullptr)
            m_hKindIcon = hIcon;
    if (m_hKindIcon && ::IsWindow(m_hWnd))
        SetIcon(m_hKindIcon, TRUE);
}

void CSplitChildFrame::OnDiagramKindChanged()
{
    UpdateKindIcon();
    // Only the minimised frame draws the icon itself, so only then is a repaint needed.
    if (IsIconic())
        Invalidate(TRUE);
}

// With bKeepRatios FALSE the ratios first go back to the defaults of the document's kind. In both
// cases the pixel sizes are then worked out afresh from the client area, so rounding does not add
// up over many resizes.
void CSplitChildFrame::RecalcPaneSizes(BOOL bKeepRatios)
{
    if (!m_bClientCreated)
        return;
    if (!bKeepRatios) {
        CStoreDoc* pDoc = GetActiveStoreDoc();
        const bool a = pDoc && DocKind(pDoc) == 1;
        // The entries view shows a sheet: known once the entries presenters exist.
        const bool b = false;
        // Kind 1 gets two equal columns. For the other kinds the entries column is a third as wide
        // as the diagram column, a quarter of the window.
        m_dColumnRatio = (a && b) ? 3.0 : (a != b ? 1.0 : 1.0 / 3.0);
        m_dRowRatio = 3.0;
    }
    m_dColumnRatio = ClampRatio(m_dColumnRatio);
    m_dRowRatio = ClampRatio(m_dRowRatio);
    CRect rc;
    GetClientRect(&rc);
    const int w = rc.Width();
    const int h = rc.Height();
    if (CanModify()) {
        m_wndOuterSplitter.SetColumnInfo(0, FirstPaneSize(w, m_dColumnRatio), 0);
        // The last argument is a minimum: the splitter hides a column whose ideal size is below
        // it, so the entries column closes when its share falls under 80 pixels.
        m_wndOuterSplitter.SetColumnInfo(1, SecondPaneSize(w, m_dColumnRatio), 80);
        m_wndInnerSplitter.SetRowInfo(0, FirstPaneSize(h, m_dRowRatio), 0);
        m_wndInnerSplitter.SetRowInfo(1, SecondPaneSize(h, m_dRowRatio), 0);
    } else {
        // When the store may not be changed, the diagram cell takes everything. The ratios are not
        // touched by these calls, so the proportions return once changes are allowed.
        m_wndOuterSplitter.SetColumnInfo(0, w, 0);
        m_wndOuterSplitter.SetColumnInfo(1, 0, 100);
        m_wndInnerSplitter.SetRowInfo(1, h, 0);
        m_wndInnerSplitter.SetRowInfo(0, 0, 100);
    }
    // Without an entries view its column stays closed and the diagram column takes the width.
    if (!GetEntriesPane()) {
        m_wndOuterSplitter.SetColumnInfo(0, w, 0);
        m_wndOuterSplitter.SetColumnInfo(1, 0, 1);
    }
    m_wndOuterSplitter.RecalcLayout();
    m_wndInnerSplitter.RecalcLayout();
}

// Besides sizing the panes, each layout stores ratios that reproduce it. Without them the next
// OnSize would bring the old proportions back.
void CSplitChildFrame::SetPaneLayout(int nMode)
{
    if (!m_bClientCreated)
        return;
    CRect rc;
    GetClientRect(&rc);
    const int w = rc.Width();
    const int h = rc.Height();
    switch (nMode) {
    case kLayoutNames:
        m_wndOuterSplitter.SetColumnInfo(0, w, 0);
        m_wndOuterSplitter.SetColumnInfo(1, 0, 10);
        m_wndInnerSplitter.SetRowInfo(0, h, 0);
        m_wndInnerSplitter.SetRowInfo(1, 0, 10);
        m_dColumnRatio = 0.0;
        m_dRowRatio = 0.0;
        break;
    case kLayoutDiagram:
        m_wndOuterSplitter.SetColumnInfo(0, w, 0);
        m_wndOuterSplitter.SetColumnInfo(1, 0, 10);
        m_wndInnerSplitter.SetRowInfo(0, 0, 10);
        m_wndInnerSplitter.SetRowInfo(1, h, 0);
        m_dColumnRatio = 0.0;
        // The large ratio keeps the first row closed in later recalculations: a height of 600
        // gives 60000, and FirstPaneSize(600, 60000) is 0.
        m_dRowRatio = ClampRatio(double(h) * 100.0);
        break;
    case kLayoutEntries:
        m_wndOuterSplitter.SetColumnInfo(0, 0, 10);
        m_wndOuterSplitter.SetColumnInfo(1, w, 0);
        m_wndInnerSplitter.SetRowInfo(0, 0, 10);
        m_wndInnerSplitter.SetRowInfo(1, 0, 10);
        m_dColumnRatio = ClampRatio(double(w));
        m_dRowRatio = ClampRatio(double(h) * 100.0);
        break;
    default: break;
    }
    m_wndOuterSplitter.RecalcLayout();
    m_wndInnerSplitter.RecalcLayout();
}

void CSplitChildFrame::StorePaneRatios()
{
    // In a store that may not be changed the sizes come from the fixed layout and not from the
    // user, so they must not replace the ratios.
    if (!CanModify() || !m_bClientCreated)
        return;
    int cx0 = 0, cx1 = 0, cy0 = 0, cy1 = 0, nMin = 0;
    m_wndOuterSplitter.GetColumnInfo(0, cx0, nMin);
    m_wndOuterSplitter.GetColumnInfo(1, cx1, nMin);
    m_wndInnerSplitter.GetRowInfo(0, cy0, nMin);
    m_wndInnerSplitter.GetRowInfo(1, cy1, nMin);
    // Without an entries view the closed column says nothing about the user's proportions.
    if (GetEntriesPane() && (cx0 > 0 || cx1 > 0))
        m_dColumnRatio = PaneRatio(cx1, cx0);
    // Two zero sizes, as in the entries layout, carry no proportion, so the old ratio stays.
    if (cy0 > 0 || cy1 > 0)
        m_dRowRatio = PaneRatio(cy1, cy0);
}

int CSplitChildFrame::SetZoom(int nPercent, BOOL bApply)
{
    m_nZoom = nPercent;
    if (bApply)
        if (CStoreView* pView = GetActiveStoreView())
            m_nZoom = pView->SetZoom(nPercent);
    return m_nZoom;
}

int CSplitChildFrame::SetFrameZoom(int nPercent)
{
    if (!GetActiveStoreView())
        return 0;
    return SetZoom(nPercent, TRUE);
}

void CSplitChildFrame::ShowZoomOnMainFrame(int nPercent)
{
    // A main window that does not implement CZoomDisplay is simply not told.
    if (auto* pMain = dynamic_cast<CZoomDisplay*>(AfxGetMainWnd()))
        pMain->ShowZoom(nPercent);
}

void CSplitChildFrame::OnZoomIn()
{
    // The upper limit is left to ClampZoom. Without a store view the percentage still changes and
    // is shown: 100 becomes 105.
    m_nZoom = CStoreView::ClampZoom(m_nZoom + kZoomStep);
    if (CStoreView* pView = GetActiveStoreView())
        pView->SetZoom(m_nZoom);
    ShowZoomOnMainFrame(m_nZoom);
}

void CSplitChildFrame::OnZoomOut()
{
    if (m_nZoom <= kMinZoomOut)
        return;
    m_nZoom -= kZoomStep;
    if (CStoreView* pView = GetActiveStoreView())
        pView->SetZoom(m_nZoom);
    ShowZoomOnMainFrame(m_nZoom);
}

void CSplitChildFrame::OnZoomFit()
{
    if (CStoreView* pView = GetActiveStoreView())
        m_nZoom = pView->SetZoom(-1);
    ShowZoomOnMainFrame(m_nZoom);
}

void CSplitChildFrame::OnUpdateZoomCommand(CCmdUI* pCmdUI)
{
    // the tree (kind 1) is a control of its own that zooming does not change
    CStoreDoc* pDoc = GetActiveStoreDoc();
    pCmdUI->Enable(pDoc && DocKind(pDoc) != 1);
}

void CSplitChildFrame::OnSize(UINT nType, int cx, int cy)
{
    CMDIChildWnd::OnSize(nType, cx, cy);
    // The base class has given the splitters their new area by now, and the stored ratios are
    // spread over it.
    RecalcPaneSizes(TRUE);
}

void CSplitChildFrame::OnSetFocus(CWnd* pOldWnd)
{
    CMDIChildWnd::OnSetFocus(pOldWnd);
    // The child frames share the main frame's zoom display, so the one that gets the focus puts
    // its own value there.
    ShowZoomOnMainFrame(m_nZoom);
}

void CSplitChildFrame::OnClose()
{
    CDocumentServices* pApp = CDocumentServices::Get();
    CStoreDoc* pDoc = GetActiveStoreDoc();
    // The application can refuse, and it is asked before anything has been changed or closed.
    if (pApp && pDoc && !pApp->CanCloseStoreDoc(pDoc))
        return;
    ShowZoomOnMainFrame(pApp ? pApp->GetDefaultZoom() : 100);
    // The handle is kept in a local because closing the document can destroy this window and the
    // frame object with it. Afterwards only the local may be tested before a member is used.
    HWND hSelf = m_hWnd;
    if (CDocument* pActive = GetActiveDocument()) {
        // The document is closed only if each of its views sits in this frame. One view elsewhere
        // keeps the document open, and then just this frame goes.
        BOOL bAllHere = TRUE;
        POSITION pos = pActive->GetFirstViewPosition();
        while (pos) {
            CView* pView = pActive->GetNextView(pos);
            if (!pView || pView->GetParentFrame() != this)
                bAllHere = FALSE;
        }
        if (bAllHere) {
            pActive->OnCloseDocument();
            if (::IsWindow(hSelf))
                DestroyWindow();
            return;
        }
        pActive->PreCloseFrame(this);
    }
    if (::IsWindow(hSelf))
        DestroyWindow();
}

BOOL CSplitChildFrame::OnEraseBkgnd(CDC* pDC)
{
    if (!IsIconic())
        return CMDIChildWnd::OnEraseBkgnd(pDC);
    CBrush brush(::GetSysColor(COLOR_APPWORKSPACE));
    CBrush* pOld = pDC->SelectObject(&brush);
    CRect rc;
    pDC->GetClipBox(&rc);
    // Rectangle draws an outline with the current pen. Growing the box by one pixel pushes that
    // outline outside the clip area.
    rc.InflateRect(1, 1);
    pDC->Rectangle(&rc);
    // The old brush must be back in the device context before the local brush is destroyed.
    pDC->SelectObject(pOld);
    return TRUE;
}

void CSplitChildFrame::OnPaint()
{
    if (!IsIconic()) {
        // No CPaintDC may be created before this point: it validates the update region, and the
        // default handling would then find nothing to paint.
        Default();
        return;
    }
    CPaintDC dc(this);
    OnEraseBkgnd(&dc);
    if (m_hKindIcon)
        dc.DrawIcon(2, 2, m_hKindIcon);
}

HCURSOR CSplitChildFrame::OnQueryDragIcon()
{
    return reinterpret_cast<HCURSOR>(m_hKindIcon);
}
