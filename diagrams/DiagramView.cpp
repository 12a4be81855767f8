// The object-diagram view: the zoom through an anisotropic mapping, the fonts the model draws with,
// selection, expansion and opening with the mouse, the context menu, and printing over a grid of
// pages.
#include <diagrams/DiagramDoc.h>

#include <entrylists/AppServices.h>
#include <entrylists/EntryListBox.h>
#include <res/IdsObjectDiagram.h>
#include <res/IdsStoreView.h>
#include <store/SessionConnection.h>

#include <engine/Engine.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <res/Text.h>

// Draws the diagram at a zoom percent and turns mouse input into selection, expansion and opening.
// The zoom is applied as a scale in OnPrepareDC, and the mouse handlers convert points through a
// context prepared by the same method, so hits agree with what is drawn. A zoom change must reach
// the scroll range, the model and the layout before the redraw. Fonts are made in the first
// update, ahead of any drawing. For printing, OnPreparePrinting fixes the page grid, OnPrepareDC
// scales the whole diagram to it and OnPrint shifts the origin to the current page's cell.
IMPLEMENT_DYNAMIC(CViewFontException, CException)
IMPLEMENT_DYNCREATE(CDiagramView, CScrollView)

BEGIN_MESSAGE_MAP(CDiagramView, CScrollView)
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_RBUTTONDOWN()
    ON_WM_HSCROLL()
    ON_WM_VSCROLL()
    ON_WM_SIZE()
    ON_WM_ERASEBKGND()
    ON_COMMAND(ID_FILE_PRINT, CView::OnFilePrint)
    ON_COMMAND(ID_FILE_PRINT_PREVIEW, CView::OnFilePrintPreview)
    ON_MESSAGE(CEntryListBox::kMsgAddToDiagram, OnAddToDiagram)
    ON_COMMAND(ID_OBJDIAG_PRINT_PAGES, OnPrintOverPages)
    ON_UPDATE_COMMAND_UI(ID_OBJDIAG_PRINT_PAGES, OnUpdateAlways)
END_MESSAGE_MAP()

namespace {

// A face that does not draw the diagrams well is replaced by one that does.
constexpr const TCHAR* kReplacedFace = _T("Fixedsys");
constexpr const TCHAR* kReplacementFace = _T("DejaVu Sans");
// Added to each measured average character width.
constexpr double kCharWidthExtra = 0.5;

// Copies at most LF_FACESIZE - 1 characters, so a longer name is cut and the terminator always
// fits in the array.
void SetFace(LOGFONT& lf, const CString& face)
{
    int i = 0;
    for (; i < LF_FACESIZE - 1 && i < face.GetLength(); ++i)
        lf.lfFaceName[i] = face[i];
    lf.lfFaceName[i] = 0;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// the font exception

CViewFontException::CViewFontException(int nFont)
{
    // The message text is composed when the exception is made and names the font slot that failed,
    // so GetErrorMessage only has to copy it.
    CString strFont;
    strFont.Format(_T("%d"), nFont);
    m_strMessage = CatalogueText(IDS_OBJDIAG_FONT_FAILED, strFont);
}

BOOL CViewFontException::GetErrorMessage(LPTSTR buf, UINT max, PUINT pnHelpContext) const
{
    if (pnHelpContext)
        *pnHelpContext = 0;
    if (!buf || max == 0)
        return FALSE;
    // One place is kept for the terminator: with max 10, a message of 20 characters is cut to 9.
    const UINT n = std::min<UINT>(max - 1, UINT(m_strMessage.GetLength()));
    for (UINT i = 0; i < n; ++i)
        buf[i] = m_strMessage[int(i)];
    buf[n] = 0;
    return TRUE;
}

// ---------------------------------------------------------------------------------------------
// the rules

int CDiagramView::FitZoom(SIZE extent, SIZE client)
{
    // An empty diagram has nothing to fit and would divide by zero, so it gets 100.
    if (extent.cx <= 0 || extent.cy <= 0)
        return 100;
    // The smaller ratio wins, so both directions fit: an extent of 800 by 600 in a client area of
    // 400 by 150 gives 50 and 25, hence 25. The products are 64-bit to avoid overflow. An empty
    // client area gives 0, which SetZoom raises to kMinZoom.
    const long long rx = (long long)client.cx * 100 / extent.cx;
    const long long ry = (long long)client.cy * 100 / extent.cy;
    return int(std::clamp<long long>(std::min(rx, ry), INT_MIN, INT_MAX));
}

int CDiagramView::PrintPercent(int nWidth, int nHeight, int nAcross, int nDown, SIZE extent)
{
    return SpreadPercent(nWidth, nHeight, nAcross, nDown, extent, kMinPrintPercent, INT_MAX);
}

CPoint CDiagramView::PageCell(int nPage, int nAcross)
{
    // Pages run along a row first: page 5 of a grid 3 wide is column 1, row 1. A width below 1 is
    // taken as 1, which also prevents a division by zero.
    nAcross = std::max(1, nAcross);
    return CPoint((nPage - 1) % nAcross, (nPage - 1) / nAcross);
}

// ---------------------------------------------------------------------------------------------
// construction, fonts

CDiagramView::CDiagramView() = default;

// The view owns its fonts; the documents and nodes borrow them through m_fonts for the length of a
// call.
CDiagramView::~CDiagramView()
{
    DeleteFonts();
}

CDiagramDoc* CDiagramView::GetDocument() const
{
    return dynamic_cast<CDiagramDoc*>(m_pDocument);
}

// Clearing each slot makes a second call harmless, which matters because both CreateFonts and the
// destructor call it.
void CDiagramView::DeleteFonts()
{
    for (CFont*& pFont : m_fonts.m_pFont) {
        delete pFont;
        pFont = nullptr;
    }
}

// Builds all fonts from one LOGFONT that is altered between the steps, so the order of the steps
// matters: each font inherits whatever the step before left set. It replaces any earlier set, and
// throws a CViewFontException if a font cannot be made.
void CDiagramView::CreateFonts()
{
    DeleteFonts();
    m_logFont = LOGFONT{};
    CFont* pList = CAppServices::Get() ? CAppServices::Get()->GetListFont() : nullptr;
    // Without a list font, or when its description cannot be read, a plain face of height 18 is
    // used.
    if (!pList || !pList->GetLogFont(&m_logFont)) {
        m_logFont.lfHeight = 18;
        m_logFont.lfWeight = FW_NORMAL;
        SetFace(m_logFont, CString(kReplacementFace));
    }
    // A match anywhere in the name is enough, so a longer face name containing the replaced one is
    // exchanged too.
    if (CString(m_logFont.lfFaceName).Find(CString(kReplacedFace)) >= 0)
        SetFace(m_logFont, CString(kReplacementFace));
    auto make = [&](int nSlot) {
        auto* pFont = new CFont;
        // Stored in its slot before it is created: if creation fails and throws, the object still
        // belongs to m_fonts and DeleteFonts frees it.
        m_fonts.m_pFont[nSlot] = pFont;
        if (!pFont->CreateFontIndirect(&m_logFont))
            throw new CViewFontException(nSlot);
    };
    make(CViewFonts::Normal);
    // Only the Normal font keeps the list font's height. Small is 14, and the three after it are
    // 18: italic, then bold added, then italic taken away again.
    m_logFont.lfHeight = 14;
    make(CViewFonts::Small);
    m_logFont.lfHeight = 18;
    m_logFont.lfItalic = TRUE;
    make(CViewFonts::Italic);
    m_logFont.lfWeight = FW_BOLD;
    make(CViewFonts::BoldItalic);
    m_logFont.lfItalic = FALSE;
    make(CViewFonts::Bold);
    m_logFont.lfWeight = FW_NORMAL;

    CClientDC dc(this);
    auto measure = [&dc](CFont* pFont) {
        // The old font is selected back, so no font of the view remains selected in a context when
        // DeleteFonts deletes it.
        CFont* pOld = dc.SelectObject(pFont);
        TEXTMETRIC tm{};
        dc.GetTextMetrics(&tm);
        dc.SelectObject(pOld);
        return double(tm.tmAveCharWidth) + kCharWidthExtra;
    };
    // Normal, Small and Bold are measured; the italic fonts have no width of their own here. An
    // average of 7 is stored as 7.5.
    m_dAverage[0] = m_fonts.m_dCharWidth0 = measure(m_fonts.m_pFont[CViewFonts::Normal]);
    m_dAverage[1] = m_fonts.m_dCharWidth2 = measure(m_fonts.m_pFont[CViewFonts::Small]);
    m_dAverage[2] = m_fonts.m_dCharWidth3 = measure(m_fonts.m_pFont[CViewFonts::Bold]);
}

void CDiagramView::RebuildFonts()
{
    CreateFonts();
    if (::IsWindow(m_hWnd))
        RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

BOOL CDiagramView::PreCreateWindow(CREATESTRUCT& cs)
{
    // Without CS_DBLCLKS Windows would send no double-click messages and OnLButtonDblClk would
    // never open an object.
    cs.lpszClass = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW),
                                       reinterpret_cast<HBRUSH>(::GetStockObject(LTGRAY_BRUSH)), nullptr);
    cs.style |= WS_HSCROLL | WS_VSCROLL;
    return CScrollView::PreCreateWindow(cs);
}

BOOL CDiagramView::OnEraseBkgnd(CDC* pDC)
{
    // the window class's light grey
    CRect rc;
    pDC->GetClipBox(&rc);
    pDC->FillRect(&rc, CBrush::FromHandle(reinterpret_cast<HBRUSH>(::GetStockObject(LTGRAY_BRUSH))));
    return TRUE;
}

// ---------------------------------------------------------------------------------------------
// first update, drawing, mapping

void CDiagramView::OnInitialUpdate()
{
    // Comes first because the base class call at the end triggers OnUpdate and the painting that
    // follows needs the fonts.
    CreateFonts();
    CDiagramDoc* pDoc = GetDocument();
    int nZoom = kNotSet;
    BOOL bStored = FALSE;
    if (pDoc && !pDoc->m_strName.IsEmpty()) {
        try {
            StoreDictionary dict;
            bStored = dict.GetDiagramZoom(pDoc->m_strName, nZoom);
        } catch (CException* e) {
            // no store to ask: the default applies
            e->Delete();
        }
    }
    // A stored zoom counts only if the lookup succeeded and gave a value. The two sources treat
    // small numbers differently: a default of 3 is replaced by 100, while a stored 3 is raised to
    // 5 further down.
    if (!bStored || nZoom == kNotSet) {
        nZoom = CDiagramServices::Get() ? CDiagramServices::Get()->GetDiagramDefaultZoom() : 100;
        if (nZoom < 5)
            nZoom = 100;
    }
    m_nZoom = std::max(int(kMinZoom), nZoom);
    // FALSE because the view already holds this zoom; TRUE would call back into SetZoom and lay
    // out and redraw too early.
    if (auto* pFrame = dynamic_cast<CChildFrame*>(GetParentFrame()))
        pFrame->SetZoom(m_nZoom, FALSE);
    if (auto* pMain = dynamic_cast<CZoomDisplay*>(AfxGetMainWnd()))
        pMain->ShowZoom(m_nZoom);
    // CScrollView needs its scroll sizes set before it first prepares a context or paints.
    ResetScrollSizes();
    if (pDoc && pDoc->m_pModel)
        pDoc->m_pModel->SetZoom(m_nZoom);
    CScrollView::OnInitialUpdate();
}

// Hints are ignored: any update recomputes the scroll range, since the extent may have changed,
// and repaints the whole view.
void CDiagramView::OnUpdate(CView*, LPARAM, CObject*)
{
    ResetScrollSizes();
    if (::IsWindow(m_hWnd))
        Invalidate();
}

// The diagram's extent in pixels at the current zoom: 1200 by 600 at 50 percent gives 600 by 300.
// A negative extent gives no scroll range, and without a document a fixed size stands in.
CSize CDiagramView::GetScrollSize()
{
    CDiagramDoc* pDoc = GetDocument();
    const CSize extent = pDoc ? pDoc->GetExtent() : CSize(400, 200);
    if (extent.cx < 0 || extent.cy < 0)
        return CSize(0, 0);
    return CSize(int((long long)extent.cx * m_nZoom / 100), int((long long)extent.cy * m_nZoom / 100));
}

void CDiagramView::ResetScrollSizes()
{
    // MM_TEXT keeps the scroll positions in pixels. The zoom is already in the size, and
    // OnPrepareDC applies it to the drawing separately.
    SetScrollSizes(MM_TEXT, GetScrollSize());
}

void CDiagramView::OnDraw(CDC* pDC)
{
    CDiagramDoc* pDoc = GetDocument();
    if (!pDoc)
        return;
    // Painting on the screen is taken as a sign that the user sees the diagram; printing is not,
    // so it does not mark the document shown.
    if (!pDC->IsPrinting())
        if (auto* pFrame = dynamic_cast<CChildFrame*>(GetParentFrame()))
            pFrame->CheckShown();
    if (pDoc->m_pModel)
        pDoc->m_pModel->SetScrollPos(GetScrollPosition());
    pDoc->Draw(pDC, &m_fonts, FALSE);
}

// Draws under the mapping the caller has set, without OnPrepareDC, so the view's zoom has no
// effect on the icon.
void CDiagramView::DrawMiniature(CDC* pDC)
{
    CDiagramDoc* pDoc = GetDocument();
    if (!pDoc)
        return;
    if (pDoc->m_pModel)
        pDoc->m_pModel->SetScrollPos(GetScrollPosition());
    pDoc->Draw(pDC, &m_fonts, TRUE);
}

CSize CDiagramView::PrintableSize(CDC* pDC) const
{
    return PrintableArea(pDC, kPrintMargin);
}

void CDiagramView::OnPrepareDC(CDC* pDC, CPrintInfo* pInfo)
{
    // The base class sets its own mapping mode and the scroll origin, so it must run before the
    // diagram's mapping and scale are put on top.
    CScrollView::OnPrepareDC(pDC, pInfo);
    PrepareDiagramContext(pDC);
    // The screen handlers pass no print info and get the view's zoom. On paper that zoom is
    // ignored and the percent is worked out from the page grid.
    if (!pInfo || !pDC->IsPrinting()) {
        pDC->ScaleViewportExt(m_nZoom, 100, m_nZoom, 100);
        return;
    }
    // The preview shows the whole diagram on a single page, whatever grid was chosen;
    // OnBeginPrinting limits it to one page to match.
    const int across = pInfo->m_bPreview ? 1 : std::max(1, m_nPagesAcross);
    const int down = pInfo->m_bPreview ? 1 : std::max(1, m_nPagesDown);
    CDiagramDoc* pDoc = GetDocument();
    const CSize page = PrintableSize(pDC);
    const int p = PrintPercent(page.cx, page.cy, across, down, pDoc ? pDoc->GetExtent() : CSize(400, 200));
    pDC->ScaleViewportExt(p, 100, p, 100);
}

// ---------------------------------------------------------------------------------------------
// zoom and scrolling

int CDiagramView::SetZoom(int nPercent)
{
    // The fit is computed from the present client area and, like a direct request, cannot go below
    // kMinZoom.
    if (nPercent < 0) {
        CDiagramDoc* pDoc = GetDocument();
        CRect rc;
        GetClientRect(&rc);
        nPercent = FitZoom(pDoc ? pDoc->GetExtent() : CSize(400, 200), rc.Size());
    }
    if (nPercent < kMinZoom)
        nPercent = kMinZoom;
    // Set before ResetScrollSizes, which reads it through GetScrollSize. The new range may in turn
    // move the scroll position, so the model is given the position only after that, and the layout
    // and redraw come last.
    m_nZoom = nPercent;
    ResetScrollSizes();
    CDiagramDoc* pDoc = GetDocument();
    if (pDoc && pDoc->m_pModel) {
        pDoc->m_pModel->SetZoom(m_nZoom);
        pDoc->m_pModel->SetScrollPos(GetScrollPosition());
    }
    if (pDoc)
        pDoc->RelayoutViews();
    if (::IsWindow(m_hWnd))
        RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    return m_nZoom;
}

void CDiagramView::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    // The base class scrolls first, so the position passed to the model below is the new one.
    CScrollView::OnHScroll(nSBCode, nPos, pScrollBar);
    ResetScrollSizes();
    if (CDiagramDoc* pDoc = GetDocument(); pDoc && pDoc->m_pModel)
        pDoc->m_pModel->SetScrollPos(GetScrollPosition());
    // the list windows of list nodes follow the scrolled drawing
    if (CDiagramDoc* pDoc = GetDocument())
        pDoc->RelayoutViews();
}

void CDiagramView::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    CScrollView::OnVScroll(nSBCode, nPos, pScrollBar);
    ResetScrollSizes();
    if (CDiagramDoc* pDoc = GetDocument(); pDoc && pDoc->m_pModel)
        pDoc->m_pModel->SetScrollPos(GetScrollPosition());
    if (CDiagramDoc* pDoc = GetDocument())
        pDoc->RelayoutViews();
}

void CDiagramView::OnSize(UINT nType, int cx, int cy)
{
    CScrollView::OnSize(nType, cx, cy);
    ResetScrollSizes();
    if (auto* pFrame = dynamic_cast<CChildFrame*>(GetParentFrame()))
        pFrame->RedrawIfIconic();
}

void CDiagramView::CentreRoot()
{
    CDiagramDoc* pDoc = GetDocument();
    CDiagramNode* pRoot = pDoc && pDoc->m_pModel ? pDoc->m_pModel->GetRoot() : nullptr;
    // Without a root or a window there is nothing to centre.
    if (!pRoot || GetScrollPosition().y < 0 || !::IsWindow(m_hWnd))
        return;
    CRect rc;
    GetClientRect(&rc);
    // At 100 percent, a root at y 500 and 40 high in a client area 400 high scrolls to 500 + 20 -
    // 200 = 320. A root near the top gives a negative value, which is held at 0. The horizontal
    // position goes back to the left edge.
    const int y = pRoot->m_pos.y * m_nZoom / 100 + pRoot->m_size.cy / 2 - rc.Height() / 2;
    ScrollToPosition(CPoint(0, std::max(0, y)));
    pDoc->m_pModel->SetScrollPos(GetScrollPosition());
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void CDiagramView::ScrollToNode(CDiagramNode* pNode)
{
    CDiagramDoc* pDoc = GetDocument();
    if (!pNode || !pDoc || !pDoc->m_pModel || !::IsWindow(m_hWnd))
        return;
    CRect rc;
    GetClientRect(&rc);
    const CPoint pt(pNode->m_pos.x * m_nZoom / 100 - 20,
                    pNode->m_pos.y * m_nZoom / 100 - rc.Height() / 2 - pNode->m_size.cy / 2);
    // Nodes near the left or top edge would give negative positions, so these are held at 0.
    ScrollToPosition(CPoint(std::max(0, int(pt.x)), std::max(0, int(pt.y))));
    {
        // Made after the scrolling, so the context carries the new origin, and released at the end
        // of the block before the window is redrawn.
        CClientDC dc(this);
        OnPrepareDC(&dc, nullptr);
        pDoc->DeselectAll(&dc, &m_fonts);
        pDoc->Select(pNode, &dc, &m_fonts);
    }
    pDoc->m_pModel->SetScrollPos(GetScrollPosition());
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

// Ownership of pObject passes in here: the document takes it over, and without a document it is
// deleted at once.
void CDiagramView::AddFromListWindow(CWnd* pListWnd, StoreValueRef* pObject, const CString& strClass)
{
    if (CDiagramDoc* pDoc = GetDocument())
        pDoc->AddFromListWindow(pListWnd, pObject, strClass);
    else
        delete pObject;
}

// Answers 0 with the request's object untouched when the list belongs to no node of this diagram,
// and 1 once the object has been handed on. After a 1 the sender must no longer use or delete it.
LRESULT CDiagramView::OnAddToDiagram(WPARAM, LPARAM lParam)
{
    auto* pRequest = reinterpret_cast<CEntryListBox::CAddToDiagram*>(lParam);
    CDiagramDoc* pDoc = GetDocument();
    if (!pRequest || !pDoc || !pDoc->m_pModel || !pDoc->m_pModel->FindNodeOfWindow(pRequest->pList))
        return 0;
    // the element is added under the list node, named after the list's class (or the node's)
    auto* pNode = static_cast<CListNode*>(pDoc->m_pModel->FindNodeOfWindow(pRequest->pList));
    const CString strClass = pRequest->strClass.IsEmpty() ? pNode->GetName() : pRequest->strClass;
    AddFromListWindow(pRequest->pList, pRequest->pObject, strClass);
    return 1;
}

// ---------------------------------------------------------------------------------------------
// the mouse

CPoint CDiagramView::ToLogical(CPoint pt)
{
    // The null print info selects the zoom branch of OnPrepareDC, so the point is converted with
    // the scale and scroll origin used for painting.
    CClientDC dc(this);
    OnPrepareDC(&dc, nullptr);
    dc.DPtoLP(&pt);
    return pt;
}

void CDiagramView::OnLButtonDown(UINT nFlags, CPoint point)
{
    CScrollView::OnLButtonDown(nFlags, point);
    CDiagramDoc* pDoc = GetDocument();
    if (!pDoc)
        return;
    CClientDC dc(this);
    OnPrepareDC(&dc, nullptr);
    CPoint pt = point;
    dc.DPtoLP(&pt);
    CDiagramItem* pItem = pDoc->HitTest(pt);
    auto* pNode = dynamic_cast<CDiagramNode*>(pItem);
    // Reached both for empty space and for an item that is not a node; either way the selection is
    // cleared.
    if (!pNode) {
        pDoc->DeselectAll(&dc, &m_fonts);
        return;
    }
    // Ctrl+click expands an object node, but only in a read-only diagram. In other cases it does
    // nothing and leaves the selection alone.
    if (nFlags & MK_CONTROL) {
        if (pNode->IsKindOf(RUNTIME_CLASS(CObjectNode)) && pDoc->IsReadOnly()) {
            // the expansion lays out, scrolls and selects; the view is drawn anew
            pDoc->ExpandNode(pNode, pNode->GetName());
            // The expansion may have scrolled the view, which makes the origin in the first
            // context out of date, so a new one is prepared.
            CClientDC after(this);
            OnPrepareDC(&after, nullptr);
            pDoc->DeselectAll(&after, &m_fonts);
            pDoc->Select(pNode, &after, &m_fonts);
            RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        }
        return;
    }
    // A click on a node that is already selected changes nothing, which spares a redraw.
    if (!pNode->m_bSelected) {
        pDoc->DeselectAll(&dc, &m_fonts);
        pDoc->Select(pNode, &dc, &m_fonts);
    }
}

void CDiagramView::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    CDiagramDoc* pDoc = GetDocument();
    if (pDoc) {
        CPoint pt = ToLogical(point);
        auto* pNode = dynamic_cast<CDiagramNode*>(pDoc->HitTest(pt));
        if (pNode) {
            const BOOL bList = pNode->IsKindOf(RUNTIME_CLASS(CListNode));
            // a list node answers a new reference (its selected row), an object node its own
            std::unique_ptr<StoreValueRef> owned(bList ? pNode->GetObject() : nullptr);
            // One plain pointer for both cases; the holder above frees the list's reference when
            // the block ends and stays empty for an object node, whose reference is not ours to
            // delete.
            StoreValueRef* pObject = bList ? owned.get() : pNode->GetObject();
            CAppServices* pApp = CAppServices::Get();
            if (pObject && pApp && g_session) {
                // the open operations take a located value, which the connection keeps
                StoreValueRef* pLocated = nullptr;
                BOOL bDefined = FALSE;
                CString strClass = pNode->GetName();
                try {
                    StoreAccessScope scope(kAccessReadWrite);
                    pLocated = g_session->LocateObject(pObject->GetKey());
                    scope.Complete();
                    StoreDictionary dict;
                    bDefined = dict.IsDefined(strClass);
                } catch (CException* e) {
                    // If locating the object failed, pLocated is still null and nothing opens. If
                    // only the class lookup failed, bDefined stays FALSE and the plain object form
                    // opens after the message.
                    AfxReportAndDelete(e, MB_ICONHAND, 0);
                }
                if (pLocated) {
                    if (bDefined)
                        pApp->OpenObject(CString(), pLocated, strClass, nullptr, nullptr, CString());
                    else
                        pApp->ShowObjectForm(CString(), pLocated, nullptr, nullptr, CString());
                }
            }
        } else {
            CClientDC dc(this);
            OnPrepareDC(&dc, nullptr);
            pDoc->DeselectAll(&dc, &m_fonts);
        }
    }
    CScrollView::OnLButtonDblClk(nFlags, point);
}

void CDiagramView::OnRButtonDown(UINT nFlags, CPoint point)
{
    // The frame is activated first because the menu's commands go to the main window, which routes
    // them to the active child.
    if (auto* pFrame = dynamic_cast<CMDIChildWnd*>(GetParentFrame()))
        pFrame->MDIActivate();
    // A right click selects like a left click, but with Ctrl masked out so that asking for the
    // menu cannot expand a node.
    OnLButtonDown(nFlags & ~MK_CONTROL, point);
    CMenu menu;
    if (!menu.LoadMenu(IDR_OBJDIAG_MENU))
        return;
    CMenu* pPopup = menu.GetSubMenu(0);
    if (!pPopup)
        return;
    CPoint ptScreen = point;
    ClientToScreen(&ptScreen);
    pPopup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, ptScreen.x, ptScreen.y, AfxGetMainWnd());
}

BOOL CDiagramView::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    // The view and its document have the first chance at a command. Only what they leave unhandled
    // goes to the window of the selected list node, if it still exists.
    if (CScrollView::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    CDiagramDoc* pDoc = GetDocument();
    CWnd* pList = pDoc && pDoc->m_pModel ? pDoc->m_pModel->GetSelectedListWindow() : nullptr;
    return pList && ::IsWindow(pList->GetSafeHwnd()) && pList->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

// ---------------------------------------------------------------------------------------------
// printing

void CDiagramView::OnUpdateAlways(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(TRUE);
}

BOOL CDiagramView::OnPreparePrinting(CPrintInfo* pInfo)
{
    CSize grid(1, 1);
    if (CDiagramServices* pApp = CDiagramServices::Get())
        pApp->GetPrintPageGrid(&grid);
    // Each direction is held between 1 and 50, which keeps the scale calculation and PageCell
    // within valid input. A grid of 3 by 2 prints 6 pages.
    m_nPagesAcross = std::clamp<int>(grid.cx, 1, 50);
    m_nPagesDown = std::clamp<int>(grid.cy, 1, 50);
    pInfo->SetMaxPage(UINT(m_nPagesAcross * m_nPagesDown));
    return DoPreparePrinting(pInfo);
}

void CDiagramView::OnBeginPrinting(CDC*, CPrintInfo* pInfo)
{
    if (pInfo->m_bPreview)
        pInfo->m_nNumPreviewPages = 1;
}

void CDiagramView::OnEndPrinting(CDC*, CPrintInfo*) {}

void CDiagramView::OnPrint(CDC* pDC, CPrintInfo* pInfo)
{
    if (pInfo->m_bPreview) {
        // The preview's single page needs no shift of the origin, so the standard printing is
        // enough.
        CScrollView::OnPrint(pDC, pInfo);
        return;
    }
    const CPoint cell = PageCell(int(pInfo->m_nCurPage), m_nPagesAcross);
    const CSize page = PrintableSize(pDC);
    // The cell's offset in device units: page 4 of a grid 3 wide is column 0, row 1, so it starts
    // one printable height down. It must be converted under the print scale because SetWindowOrg
    // expects logical units.
    CPoint origin(page.cx * cell.x, page.cy * cell.y);
    pDC->DPtoLP(&origin);
    const CPoint previous = pDC->SetWindowOrg(origin);
    OnDraw(pDC);
    // Puts the origin back, so the shift does not outlast this page.
    pDC->SetWindowOrg(previous);
}

void CDiagramView::PrintOverPages()
{
    CDiagramServices* pApp = CDiagramServices::Get();
    if (!pApp || !pApp->AskPageGrid())
        return;
    // Sent rather than posted: the call returns when the print command is done, so the chosen grid
    // is still in force when OnPreparePrinting asks for it. Ending the grid afterwards lets
    // ordinary print jobs use a single page again.
    SendMessage(WM_COMMAND, ID_FILE_PRINT);
    pApp->EndPageGrid();
}

void CDiagramView::OnPrintOverPages()
{
    PrintOverPages();
}
