/*
 * Shows the store document's diagram in a scrolling, zoomable window and turns mouse, timer and
 * print events into calls on the document and its diagram content. Before a point is hit-tested or
 * content is drawn, OnPrepareDC sets up the device context with the zoom or the print scale, and
 * ToLogical relies on that context. A left press only records its point and picks; the first move
 * afterwards starts the drag, and button release, loss of capture or loss of focus ends it through
 * EndDrag. Two timers run the document's loading in steps, first the batches and then the names.
 * Scroll sizes follow the content extent and the zoom, and after an update they are recomputed in
 * the next screen draw.
 */
#include <documents/StoreView.h>

#include <documents/SplitChildFrame.h>
#include <documents/DocumentServices.h>
#include <documents/StoreDoc.h>
#include <engine/core/StoreException.h>
#include <engine/dict/StoreDictionary.h>
#include <documents/StoreListView.h>
#include <res/IdsStoreView.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <res/Text.h>

namespace {

// The face of the diagram fonts and the amount added to each measured average width.
constexpr const TCHAR* kFontFace = _T("DejaVu Sans");
constexpr double kCharWidthExtra = 0.5;
// Output precision: TrueType faces only; clip precision: stroke.
constexpr BYTE kOutTrueTypeOnly = 7;
constexpr BYTE kClipStroke = 2;

// What the store document and the views around it offer beyond the content model. Each
// call is made only when the class has the operation, so the view builds while the
// document's loading steps, its context menu and the store list are still being written.
template <class Doc>
void DocShowShapeEntries(Doc* pDoc, CDiagramShape* pShape)
{
    // The condition depends on Doc, so the untaken branch is dropped when the template is
    // instantiated. In an ordinary function a missing member would be a compile error, so these
    // helpers have to stay templates.
    if constexpr (requires { pDoc->ShowShapeEntries(pShape); })
        pDoc->ShowShapeEntries(pShape);
}

template <class Doc>
void DocShowShapeMenu(Doc* pDoc, CPoint ptScreen, CDiagramShape* pShape)
{
    if constexpr (requires { pDoc->ShowShapeMenu(ptScreen, pShape); })
        pDoc->ShowShapeMenu(ptScreen, pShape);
}

// TRUE means that the batch phase is over. A class without the operation also answers TRUE, so
// OnTimer stops the batch timer on its first tick instead of ticking without end.
template <class Doc>
BOOL DocLoadNextBatch(Doc* pDoc)
{
    if constexpr (requires { pDoc->LoadNextBatch(); })
        return pDoc->LoadNextBatch();
    else
        return TRUE;
}

// TRUE ends the name phase, with the same fallback as for the batches. OnTimer also calls this
// once without a name phase, for the tidying that the document's LoadNextName does.
template <class Doc>
BOOL DocLoadNextName(Doc* pDoc)
{
    if constexpr (requires { pDoc->LoadNextName(); })
        return pDoc->LoadNextName();
    else
        return TRUE;
}

// The entries view is bound to the element of the bound item when all picks are dropped.
template <class Doc>
void DocBindDefaultElement(Doc* pDoc)
{
    if constexpr (requires { pDoc->BindEntriesToDefaultElement(); })
        pDoc->BindEntriesToDefaultElement();
}

} // namespace

IMPLEMENT_DYNCREATE(CStoreView, CScrollView)

BEGIN_MESSAGE_MAP(CStoreView, CScrollView)
    ON_WM_SIZE()
    ON_WM_LBUTTONDOWN()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONUP()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_RBUTTONDOWN()
    ON_WM_TIMER()
    ON_WM_ERASEBKGND()
    ON_WM_CAPTURECHANGED()
    ON_WM_KILLFOCUS()
    ON_COMMAND(ID_FILE_PRINT, CView::OnFilePrint)
    ON_COMMAND(ID_FILE_PRINT_PREVIEW, CView::OnFilePrintPreview)
END_MESSAGE_MAP()

CStoreView::CStoreView() = default;

CStoreView::~CStoreView()
{
    DeleteViewFonts();
}

// ---- the zoom and print rules

int CStoreView::ClampZoom(int nPercent)
{
    return std::clamp(nPercent, int(kMinZoom), int(kMaxZoom));
}

// Gives the largest whole percentage at which both dimensions fit, then clamps it to the zoom
// limits. An extent of 800 x 900 in a client area of 400 x 300 gives 50 and 33, so 33 goes into
// the clamp. An empty extent would divide by zero; the current zoom is kept instead.
int CStoreView::FitZoom(SIZE extent, SIZE client, int nCurrent)
{
    if (extent.cx <= 0 || extent.cy <= 0)
        return ClampZoom(nCurrent);
    // The product is formed in 64 bits, because a LONG multiplied by 100 can overflow 32 bits.
    const long long a = (long long)client.cx * 100 / extent.cx;
    const long long b = (long long)client.cy * 100 / extent.cy;
    const long long fit = std::min(a, b);
    // The value is brought into the int range before the cast, so that a huge ratio cannot wrap
    // round to a small or negative zoom.
    return ClampZoom(int(std::clamp<long long>(fit, INT_MIN, INT_MAX)));
}

int CStoreView::PrintPercent(int w, int h, int nCols, int nRows, SIZE extent)
{
    return SpreadPercent(w, h, nCols, nRows, extent, kMinPrintPercent, kMaxPrintPercent);
}

// ---- document and model access

CStoreDoc* CStoreView::GetDocument() const
{
    return dynamic_cast<CStoreDoc*>(m_pDocument);
}

// Null without a store document or without content. A non-null result therefore also proves that
// GetDocument() is non-null, and the gesture methods rely on this when they use the document
// untested.
CDiagramContent* CStoreView::GetContent() const
{
    CStoreDoc* pDoc = GetDocument();
    return pDoc ? pDoc->m_pContent : nullptr;
}

CSize CStoreView::ComputeContentExtent()
{
    // This size stands when the view has no store document; otherwise the document receives it as
    // the preset value of its output argument.
    CSize size(800, 900);
    if (CStoreDoc* pDoc = GetDocument())
        pDoc->ComputeContentExtent(&size);
    return size;
}

CSize CStoreView::GetContentExtent()
{
    CSize size(800, 900);
    if (CStoreDoc* pDoc = GetDocument())
        pDoc->GetContentExtent(&size);
    return size;
}

// The context must have gone through OnPrepareDC first: the conversion uses the scroll origin and
// zoom set there, and without them a hit test would look in the wrong place.
CPoint CStoreView::ToLogical(CDC* pDC, CPoint point)
{
    pDC->DPtoLP(&point);
    return point;
}

// ---- zoom and scrolling

int CStoreView::SetZoom(int nPercent)
{
    // A negative percentage asks for zoom to fit, worked out from a freshly computed extent and
    // the present client area. The return value is the zoom really set, which can differ from the
    // one asked for because of the clamp.
    int nZoom = nPercent;
    if (nPercent < 0) {
        CRect rc;
        GetClientRect(&rc);
        nZoom = FitZoom(ComputeContentExtent(), CSize(rc.Width(), rc.Height()), m_nZoom);
    }
    m_nZoom = ClampZoom(nZoom);
    UpdateScrollSizes();
    if (::IsWindow(m_hWnd))
        RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
    return m_nZoom;
}

void CStoreView::UpdateScrollSizes()
{
    CStoreDoc* pDoc = GetDocument();
    // The flag is refreshed before the window test because OnEraseBkgnd also chooses its colour by
    // it.
    m_bTreeKind = pDoc && pDoc->m_nKind == 1;
    if (!::IsWindow(m_hWnd))
        return;
    // A document of kind 1 gets an empty scroll range, so this view does not scroll it.
    if (m_bTreeKind) {
        SetScrollSizes(MM_TEXT, CSize(0, 0), sizeDefault, sizeDefault);
        return;
    }
    const CSize extent = ComputeContentExtent();
    // Scales one dimension to the zoom: 800 at 150 percent gives 1200. A negative extent counts as
    // 0, and the cap at half of INT_MAX keeps the 64-bit result within LONG.
    auto scaled = [this](LONG v) {
        const long long s = (long long)std::max<LONG>(v, 0) * m_nZoom / 100;
        return LONG(std::min<long long>(s, INT_MAX / 2));
    };
    SetScrollSizes(MM_TEXT, CSize(scaled(extent.cx), scaled(extent.cy)), sizeDefault, sizeDefault);
}

// Prepares the scroll bars for changed content without computing an extent. OnUpdate pairs it with
// m_bRecalcScroll, which leaves the real sizes to OnDraw.
void CStoreView::ResetScrolling()
{
    CStoreDoc* pDoc = GetDocument();
    m_bTreeKind = pDoc && pDoc->m_nKind == 1;
    if (!::IsWindow(m_hWnd))
        return;
    if (m_bTreeKind)
        SetScrollSizes(MM_TEXT, CSize(0, 0), sizeDefault, sizeDefault);
    else
        EnableScrollBar(SB_BOTH, 0);
}

void CStoreView::ScrollToItem(CDiagramShape* pShape)
{
    CDiagramContent* pModel = GetContent();
    if (!pModel || !pShape)
        return;
    CClientDC dc(this);
    OnPrepareDC(&dc);
    // With an item tree the selection is handed to the tree, and neither the picks nor the scroll
    // position of this view are touched.
    if (pModel->HasItemTree()) {
        pModel->SelectInItemTree(pShape);
        return;
    }
    BOOL bRedraw = FALSE;
    // An earlier selection is dropped first, so that the shape scrolled to does not merely join
    // it. Either step can ask for the redraw, hence the accumulated flag.
    if (pModel->GetSelectedNode())
        bRedraw |= pModel->UnpickAll(&dc, &m_fonts);
    bRedraw |= pModel->PickShape(pShape, &dc, &m_fonts);
    CPoint pos;
    pShape->GetPosition(&pos);
    CRect rc;
    GetClientRect(&rc);
    // The target lies a quarter of the client area before the shape, so the shape does not stick
    // to the corner: with a client width of 400, 100 is subtracted from the scaled position.
    // Shapes near the origin would give a negative target, which is clamped to 0 below.
    const long long x = (long long)pos.x * m_nZoom / kZoomDivisor - rc.Width() / 4;
    const long long y = (long long)pos.y * m_nZoom / kZoomDivisor - rc.Height() / 4;
    ScrollToPosition(CPoint(int(std::clamp<long long>(x, 0, INT_MAX)), int(std::clamp<long long>(y, 0, INT_MAX))));
    if (bRedraw)
        Invalidate(TRUE);
}

// ---- the gestures for one shape

void CStoreView::PickShapeAt(CDiagramShape* pShape)
{
    CDiagramContent* pModel = GetContent();
    if (!pModel || !pShape)
        return;
    CClientDC dc(this);
    OnPrepareDC(&dc);
    // A picked shape and a selected stored name exclude each other, so the list gives up its
    // selection here. CStoreListView::PickName does the reverse through UnpickAll.
    if (CStoreListView* pList = GetDocument()->GetStoreListView())
        pList->ClearPick();
    if (pModel->PickShape(pShape, &dc, &m_fonts))
        Invalidate(TRUE);
}

void CStoreView::SelectShapeAt(CDiagramShape* pShape)
{
    CDiagramContent* pModel = GetContent();
    if (!pModel || !pShape)
        return;
    CClientDC dc(this);
    OnPrepareDC(&dc);
    if (pModel->SelectGesture(pShape, &dc, &m_fonts))
        Invalidate(TRUE);
    if (CStoreListView* pList = GetDocument()->GetStoreListView())
        pList->ClearPick();
}

// Drops the picks and returns the entries view to the default element. CStoreListView::PickName
// calls this before it binds the entries to the picked name; in the other order the default
// binding would replace the name.
void CStoreView::UnpickAll()
{
    CDiagramContent* pModel = GetContent();
    if (!pModel)
        return;
    CClientDC dc(this);
    OnPrepareDC(&dc);
    const BOOL bChanged = pModel->UnpickAll(&dc, &m_fonts);
    // This runs even when no pick changed, because the entries view may still be bound to a stored
    // name, for example one that DeleteName has just removed.
    DocBindDefaultElement(GetDocument());
    if (bChanged)
        Invalidate(TRUE);
}

// Stops both phases, whichever is running. The document's LoadNextBatch calls this before it shows
// its error boxes, since their message loop would otherwise deliver further ticks and start
// another batch.
void CStoreView::StopLoading()
{
    if (::IsWindow(m_hWnd)) {
        KillTimer(kTimerBatch);
        KillTimer(kTimerNames);
    }
    m_bLoading = FALSE;
    m_bLoadingNames = FALSE;
}

// ---- device context preparation

CSize CStoreView::PrintPageSize(CDC* pDC) const
{
    return PrintableArea(pDC, kPrintMargin);
}

void CStoreView::OnPrepareDC(CDC* pDC, CPrintInfo* pInfo)
{
    // The order matters: the base class sets the mapping mode and scroll origin, the diagram's
    // settings follow, and the scaling comes last because it multiplies the viewport extent in
    // force at that moment.
    CScrollView::OnPrepareDC(pDC, pInfo);
    PrepareDiagramContext(pDC);
    // Without print information the context is for the screen, and the zoom applies; a zoom of 150
    // scales by 150/100.
    if (!pInfo) {
        pDC->ScaleViewportExt(m_nZoom, 100, m_nZoom, 100);
        return;
    }
    // The preview fits the whole drawing on one page, matching the single page set in
    // OnBeginPrinting. Real printing spreads it over the grid chosen in OnPreparePrinting.
    const int c = pInfo->m_bPreview ? 1 : std::max(1, m_nPageCols);
    const int r = pInfo->m_bPreview ? 1 : std::max(1, m_nPageRows);
    const CSize page = PrintPageSize(pDC);
    const int p = PrintPercent(page.cx, page.cy, c, r, GetContentExtent());
    pDC->ScaleViewportExt(p, 100, p, 100);
}

// ---- first update, updates, drawing

void CStoreView::OnInitialUpdate()
{
    CScrollView::OnInitialUpdate();
    CStoreDoc* pDoc = GetDocument();
    CDocumentServices* pApp = CDocumentServices::Get();
    int nZoom = kNotSet;
    BOOL bStored = FALSE;
    if (pDoc) {
        try {
            StoreDictionary dict(pDoc->m_strObjectName);
            // A stored value equal to kNotSet is treated below like a missing one.
            bStored = dict.GetStoredZoom(nZoom);
        } catch (StoreException* e) {
            // a document without a store (a server document before it is given one) has
            // no stored zoom: the default applies
            if (e->GetCode() != kErrNoConnection)
                throw;
            e->Delete();
        }
    }
    if (!bStored || nZoom == kNotSet)
        nZoom = pApp ? pApp->GetDefaultZoom() : 100;
    // A stored zoom of 0 or below would give an empty or flipped drawing.
    m_nZoom = ClampZoom(nZoom);
    if (auto* pFrame = dynamic_cast<CSplitChildFrame*>(GetParentFrame()))
        pFrame->SetZoom(m_nZoom, FALSE);
    if (auto* pMain = dynamic_cast<CZoomDisplay*>(AfxGetMainWnd()))
        pMain->ShowZoom(m_nZoom);
    // The scroll sizes are left to the first screen draw, which computes them once the fonts
    // exist.
    m_bRecalcScroll = TRUE;
    m_bLoading = FALSE;
    CreateViewFonts();
    if (auto* pFrame = dynamic_cast<CSplitChildFrame*>(GetParentFrame()))
        pFrame->AttachSplitters();
    // Incremental loading starts only for the application's current store document, and not for a
    // read-only store or file mode. ApplySessionTuning stands last so that it is called only when
    // the other conditions hold; its answer decides whether the timer starts.
    if (pDoc && pApp && pApp->GetCurrentStoreDoc() == pDoc && !pDoc->m_bReadOnlyStore && !pDoc->m_bFileMode &&
        pApp->ApplySessionTuning()) {
        m_bLoading = TRUE;
        SetTimer(kTimerBatch, kLoadInterval);
    }
}

void CStoreView::OnUpdate(CView*, LPARAM, CObject*)
{
    // The order of work is deferred on purpose: the flag set next makes the redraw below reach
    // OnDraw, which draws the changed content first and then measures it.
    ResetScrolling();
    m_bRecalcScroll = TRUE;
    if (::IsWindow(m_hWnd))
        RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
}

void CStoreView::OnDraw(CDC* pDC)
{
    CStoreDoc* pDoc = GetDocument();
    if (pDoc)
        pDoc->DrawContent(pDC, &m_fonts);
    // Printing leaves the flag up for the next screen draw, as a print context says nothing about
    // the window. The flag is lowered before the update, so that a draw caused by the new scroll
    // sizes does not start another calculation.
    if (m_bRecalcScroll && !pDC->IsPrinting()) {
        m_bRecalcScroll = FALSE;
        UpdateScrollSizes();
    }
    // A running drag is repainted after the content, which would otherwise cover it, and it stays
    // out of printed pages.
    if (!pDC->IsPrinting())
        m_drag.Repaint(pDC, &m_fonts);
}

// ---- fonts

void CStoreView::CreateViewFonts()
{
    // The slots are about to be overwritten, so fonts from an earlier call have to be freed first.
    DeleteViewFonts();
    m_logFont = LOGFONT{};
    m_logFont.lfWidth = 0;
    m_logFont.lfEscapement = 0;
    m_logFont.lfOrientation = 0;
    m_logFont.lfUnderline = FALSE;
    m_logFont.lfStrikeOut = FALSE;
    m_logFont.lfCharSet = ANSI_CHARSET;
    m_logFont.lfOutPrecision = kOutTrueTypeOnly;
    m_logFont.lfClipPrecision = kClipStroke;
    m_logFont.lfQuality = PROOF_QUALITY;
    m_logFont.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
    // At most LF_FACESIZE - 1 characters are copied; the zeroed structure supplies the terminator.
    for (int i = 0; i < LF_FACESIZE - 1 && kFontFace[i]; ++i)
        m_logFont.lfFaceName[i] = kFontFace[i];

    struct Spec {
        int slot;
        int height;
        int weight;
        BOOL italic;
        UINT message;
    };
    // The slot number places each font in m_fonts, so the row order decides only which font is
    // created first and which failure is reported.
    static const Spec specs[] = {
        {0, 18, FW_NORMAL, FALSE, IDS_STOREVIEW_FONT0_FAILED}, {2, 14, FW_NORMAL, FALSE, IDS_STOREVIEW_FONT2_FAILED},
        {1, 18, FW_NORMAL, TRUE, IDS_STOREVIEW_FONT1_FAILED},  {4, 18, FW_BOLD, TRUE, IDS_STOREVIEW_FONT4_FAILED},
        {3, 18, FW_BOLD, FALSE, IDS_STOREVIEW_FONT3_FAILED},
    };
    for (const Spec& s : specs) {
        m_logFont.lfHeight = s.height;
        m_logFont.lfWeight = s.weight;
        m_logFont.lfItalic = BYTE(s.italic);
        auto* pFont = new CFont;
        // The font is stored before it is created: if creation fails and the exception leaves this
        // method, DeleteViewFonts can still free it.
        m_fonts.m_pFont[s.slot] = pFont;
        if (!pFont->CreateFontIndirect(&m_logFont)) {
            CString strMessage;
            strMessage = CatalogueText(s.message);
            throw new CDiagramException(strMessage);
        }
    }
    // The loop ends with the bold font, so the shared description is set back to match slot 0.
    m_logFont.lfHeight = 18;
    m_logFont.lfWeight = FW_NORMAL;
    m_logFont.lfItalic = FALSE;

    CClientDC dc(this);
    // Measures the mean advance of a font: an average width of 7 without overhang gives 7.5. The
    // old font is selected back so that the context does not keep hold of a view font.
    auto measure = [&dc](CFont* pFont) {
        CFont* pOld = dc.SelectObject(pFont);
        TEXTMETRIC tm{};
        dc.GetTextMetrics(&tm);
        dc.SelectObject(pOld);
        return double(tm.tmAveCharWidth) + double(tm.tmOverhang) + kCharWidthExtra;
    };
    m_dCharWidth0 = measure(m_fonts.m_pFont[0]);
    m_dCharWidth2 = measure(m_fonts.m_pFont[2]);
    m_dCharWidth3 = measure(m_fonts.m_pFont[3]);
    // The widths are copied into m_fonts because the content and drag calls receive that structure
    // and not the view.
    m_fonts.m_dCharWidth0 = m_dCharWidth0;
    m_fonts.m_dCharWidth2 = m_dCharWidth2;
    m_fonts.m_dCharWidth3 = m_dCharWidth3;
}

// Clearing each slot makes a repeated call harmless, as when CreateViewFonts runs again or the
// destructor follows.
void CStoreView::DeleteViewFonts()
{
    for (CFont*& pFont : m_fonts.m_pFont) {
        delete pFont;
        pFont = nullptr;
    }
}

// ---- window class, background, size

BOOL CStoreView::PreCreateWindow(CREATESTRUCT& cs)
{
    // CS_DBLCLKS is needed for OnLButtonDblClk to be reached at all. The class has no background
    // brush, since OnEraseBkgnd paints the background itself.
    cs.lpszClass = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW), nullptr, nullptr);
    // The scroll bars show whenever the scroll sizes exceed the window.
    cs.style |= WS_HSCROLL | WS_VSCROLL;
    return TRUE;
}

BOOL CStoreView::OnEraseBkgnd(CDC* pDC)
{
    CRect rc;
    pDC->GetClipBox(&rc);
    if (m_bTreeKind) {
        CBrush brush(::GetSysColor(COLOR_WINDOW));
        CBrush* pOld = pDC->SelectObject(&brush);
        pDC->PatBlt(rc.left, rc.top, rc.Width(), rc.Height(), PATCOPY);
        pDC->SelectObject(pOld);
    } else {
        CGdiObject* pOld = pDC->SelectStockObject(LTGRAY_BRUSH);
        pDC->PatBlt(rc.left, rc.top, rc.Width(), rc.Height(), PATCOPY);
        pDC->SelectObject(pOld);
    }
    // TRUE tells Windows that the background is done.
    return TRUE;
}

void CStoreView::OnSize(UINT nType, int cx, int cy)
{
    CScrollView::OnSize(nType, cx, cy);
    UpdateScrollSizes();
    if (CDiagramContent* pModel = GetContent())
        pModel->SyncItemTree();
}

// ---- mouse

void CStoreView::OnLButtonDown(UINT nFlags, CPoint point)
{
    CScrollView::OnLButtonDown(nFlags, point);
    // The press is recorded even without content; OnMouseMove uses it to start a drag from the
    // point pressed.
    m_bPressed = TRUE;
    m_ptPress = point;
    CDiagramContent* pModel = GetContent();
    if (!pModel)
        return;
    CClientDC dc(this);
    OnPrepareDC(&dc);
    const CDiagramClick click = pModel->ClickAt(ToLogical(&dc, point), (nFlags & MK_SHIFT) != 0, &dc, &m_fonts);
    // A click on a shape, picked or not, drops the store list's selection.
    if (click.m_pHit)
        if (CStoreListView* pList = GetDocument()->GetStoreListView())
            pList->ClearPick();
    // When the click has emptied the selection, the entries view must not go on showing a shape
    // that is no longer picked.
    if (click.m_bUnpickedAll)
        DocBindDefaultElement(GetDocument());
    if (click.m_bRedraw)
        Invalidate(TRUE);
}

void CStoreView::OnMouseMove(UINT nFlags, CPoint point)
{
    // The press is used up by the first move, whether or not a drag comes of it, so later moves
    // cannot start from an old point.
    const BOOL bFirstMove = m_bPressed;
    m_bPressed = FALSE;
    if (!(nFlags & MK_LBUTTON)) {
        // The button came up where this window did not hear it: the drag ends where it was.
        if (m_drag.IsDragging())
            EndDrag();
        CScrollView::OnMouseMove(nFlags, point);
        return;
    }
    CDiagramContent* pModel = GetContent();
    if (!pModel) {
        CScrollView::OnMouseMove(nFlags, point);
        return;
    }
    CClientDC dc(this);
    OnPrepareDC(&dc);
    if (!m_drag.IsDragging()) {
        // the first move after the press drags the shape pressed, from the press point on (the
        // way from the press to this move is not lost); else a picked shape under the pointer
        const BOOL bFromPress = bFirstMove && m_drag.BeginAt(pModel, &dc, &m_fonts, ToLogical(&dc, m_ptPress));
        // The second attempt, at the present position, is made only when the press point gave no
        // shape to drag.
        if (!bFromPress && !m_drag.BeginAt(pModel, &dc, &m_fonts, ToLogical(&dc, point))) {
            CScrollView::OnMouseMove(nFlags, point);
            return;
        }
        // Capture keeps the moves and the button release coming to this view, and the cursor is
        // confined to its window rectangle, which ClipCursor takes in screen coordinates.
        // ReleaseDragMouse undoes both.
        SetCapture();
        CRect rcWindow;
        GetWindowRect(&rcWindow);
        ::ClipCursor(&rcWindow);
        GetDocument()->SetModifiedFlag(TRUE);
        // A drag begun at the present point has no distance to cover yet. One begun at the press
        // point goes on: pressed at x 100 and first moved at 104, it must still travel those 4
        // pixels.
        if (!bFromPress)
            return;
    }
    // The pointer stays within the view while the drag runs.
    CRect rcClient;
    GetClientRect(&rcClient);
    // The right and bottom edges are exclusive, so a client width of 400 allows 0 to 399. The
    // inner max keeps the upper bound from falling below the lower one in an empty client area,
    // where std::clamp would be undefined.
    point.x = std::clamp<LONG>(point.x, rcClient.left, std::max(rcClient.left, rcClient.right - 1));
    point.y = std::clamp<LONG>(point.y, rcClient.top, std::max(rcClient.top, rcClient.bottom - 1));
    m_drag.Move(&dc, &m_fonts, ToLogical(&dc, point));
}

void CStoreView::ReleaseDragMouse()
{
    // Capture is given back only while this view holds it, so that a window which has just taken
    // it keeps it. The cursor is freed in either case.
    if (CWnd::GetCapture() == this)
        ::ReleaseCapture();
    ::ClipCursor(nullptr);
}

void CStoreView::EndDrag()
{
    if (!m_drag.IsDragging() || m_bEndingDrag)
        return;
    // Releasing the capture reports the capture change back to this view: the flag keeps that
    // report from ending the drag a second time. It is lowered however the drop ends.
    struct Ending {
        BOOL& flag;
        explicit Ending(BOOL& f) : flag(f) { flag = TRUE; }
        ~Ending() { flag = FALSE; }
    } ending(m_bEndingDrag);
    ReleaseDragMouse();
    {
        // The inner block gives the context back before the scroll sizes change, because it was
        // prepared with the scroll position valid during the drop.
        CClientDC dc(this);
        OnPrepareDC(&dc);
        m_drag.End(&dc, &m_fonts);
    }
    GetDocument()->SetModifiedFlag(TRUE);
    // The drop can change the extent of the drawing, so the scroll range is computed again.
    UpdateScrollSizes();
    Invalidate(TRUE);
}

// Abandons a drag without calling End, so no drop is carried out. The reset precedes the mouse
// release because OnCaptureChanged ends a drag that is still running.
void CStoreView::ForgetDrag()
{
    if (!m_drag.IsDragging())
        return;
    m_drag.Reset();
    ReleaseDragMouse();
    if (::IsWindow(m_hWnd))
        Invalidate(TRUE);
}

void CStoreView::OnLButtonUp(UINT nFlags, CPoint point)
{
    // A press released without a move must not start a drag later.
    m_bPressed = FALSE;
    if (m_drag.IsDragging()) {
        EndDrag();
        return;
    }
    CScrollView::OnLButtonUp(nFlags, point);
}

void CStoreView::OnCaptureChanged(CWnd* pWnd)
{
    // Another window has taken the capture, so the release of the button may not arrive here; the
    // drag is dropped where it stands.
    if (m_drag.IsDragging() && !m_bEndingDrag && pWnd != this)
        EndDrag();
    CScrollView::OnCaptureChanged(pWnd);
}

void CStoreView::OnKillFocus(CWnd* pNewWnd)
{
    CScrollView::OnKillFocus(pNewWnd);
    if (m_drag.IsDragging())
        EndDrag();
}

void CStoreView::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    CScrollView::OnLButtonDblClk(nFlags, point);
    CDiagramContent* pModel = GetContent();
    if (!pModel)
        return;
    CClientDC dc(this);
    OnPrepareDC(&dc);
    if (CDiagramShape* pShape = pModel->HitTest(ToLogical(&dc, point)))
        DocShowShapeEntries(GetDocument(), pShape);
}

void CStoreView::OnRButtonDown(UINT, CPoint point)
{
    // The frame is activated before the menu opens, so that menu commands are routed to this
    // document's frame and not to the one active before.
    if (auto* pChild = dynamic_cast<CMDIChildWnd*>(GetParentFrame()))
        pChild->MDIActivate();
    CDiagramContent* pModel = GetContent();
    CDiagramShape* pShape = nullptr;
    if (pModel) {
        CClientDC dc(this);
        OnPrepareDC(&dc);
        pShape = pModel->HitTest(ToLogical(&dc, point));
        // The redraw is immediate, so the changed picks are on screen before the menu appears.
        if (pShape && pModel->UnpickAllOfClass(pShape, &dc, &m_fonts))
            RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
    }
    CPoint ptScreen = point;
    ClientToScreen(&ptScreen);
    // The menu is requested even when no shape was hit; the shape is then null.
    if (CStoreDoc* pDoc = GetDocument())
        DocShowShapeMenu(pDoc, ptScreen, pShape);
}

// ---- loading timers

void CStoreView::OnTimer(UINT_PTR nIDEvent)
{
    CStoreDoc* pDoc = GetDocument();
    CDocumentServices* pApp = CDocumentServices::Get();
    if (nIDEvent == kTimerBatch) {
        // FALSE means that more batches follow or that loading failed. On a failure the document
        // has already stopped the timers and released the held object, so nothing is left to do
        // here.
        if (!pDoc || DocLoadNextBatch(pDoc)) {
            KillTimer(kTimerBatch);
            m_bLoading = FALSE;
            if (pApp)
                pApp->SweepSessionObjects();
            // The name phase starts only with the option on. The held object then stays held until
            // that phase has finished.
            if (pDoc && pApp && pApp->GetIncrementalLoadOption()) {
                m_bLoadingNames = TRUE;
                SetTimer(kTimerNames, kLoadInterval);
            } else {
                // With m_bLoadByName FALSE, this single call makes the document stop the load
                // activity and reset its count; no timer is needed for it.
                if (pDoc)
                    DocLoadNextName(pDoc);
                if (pApp)
                    pApp->ReleaseHeldObject();
            }
        }
        return;
    }
    if (nIDEvent == kTimerNames) {
        if (!pDoc || DocLoadNextName(pDoc)) {
            KillTimer(kTimerNames);
            m_bLoadingNames = FALSE;
            if (pApp) {
                pApp->SweepSessionObjects();
                pApp->ReleaseHeldObject();
            }
        }
        return;
    }
    CScrollView::OnTimer(nIDEvent);
}

// ---- printing

BOOL CStoreView::OnPreparePrinting(CPrintInfo* pInfo)
{
    CSize grid(1, 1);
    if (CDocumentServices* pApp = CDocumentServices::Get())
        pApp->GetPrintPageGrid(&grid);
    // At least one column and one row are kept, since OnPrint divides by the column count.
    m_nPageCols = std::max<LONG>(1, grid.cx);
    m_nPageRows = std::max<LONG>(1, grid.cy);
    // An empty drawing prints on one page.
    const CSize extent = GetContentExtent();
    if (extent.cx <= 0 || extent.cy <= 0)
        m_nPageCols = m_nPageRows = 1;
    // Each grid cell is one page: 3 columns and 2 rows give 6 pages.
    pInfo->SetMaxPage(UINT(m_nPageCols * m_nPageRows));
    return DoPreparePrinting(pInfo);
}

void CStoreView::OnBeginPrinting(CDC*, CPrintInfo* pInfo)
{
    if (pInfo->m_bPreview)
        pInfo->m_nNumPreviewPages = 1;
}

void CStoreView::OnPrint(CDC* pDC, CPrintInfo* pInfo)
{
    if (pInfo->m_bPreview) {
        CScrollView::OnPrint(pDC, pInfo);
        return;
    }
    // Pages count from 1 and run along the rows. With 3 columns, page 5 gives n = 4, which is
    // column 1 and row 1, the middle of the second row.
    const int n = int(pInfo->m_nCurPage) - 1;
    const int col = n % m_nPageCols;
    const int row = n / m_nPageCols;
    const CSize page = PrintPageSize(pDC);
    CPoint origin(page.cx * col, page.cy * row);
    // The page offset is in device units, but SetWindowOrg expects logical ones. Moving the window
    // origin there brings this page's part of the drawing onto the paper.
    pDC->DPtoLP(&origin);
    const CPoint previous = pDC->SetWindowOrg(origin);
    OnDraw(pDC);
    pDC->SetWindowOrg(previous);
}

void CStoreView::OnEndPrinting(CDC*, CPrintInfo*) {}
