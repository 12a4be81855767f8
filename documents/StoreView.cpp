#include <documents/StoreView.h>

#include <documents/StoreDoc.h>

IMPLEMENT_DYNCREATE(CStoreView, CScrollView)

BEGIN_MESSAGE_MAP(CStoreView, CScrollView)
END_MESSAGE_MAP()

CStoreView::CStoreView() = default;
CStoreView::~CStoreView() = default;

int CStoreView::ClampZoom(int nPercent) { return nPercent < kMinZoom ? kMinZoom : (nPercent > kMaxZoom ? kMaxZoom : nPercent); }
int CStoreView::FitZoom(SIZE, SIZE, int nCurrent) { return nCurrent; }
int CStoreView::PrintPercent(int, int, int, int, SIZE) { return 100; }
int CStoreView::SetZoom(int nPercent) { return m_nZoom = ClampZoom(nPercent); }
void CStoreView::UpdateScrollSizes() {}
void CStoreView::ResetScrolling() {}
void CStoreView::ScrollToItem(CDiagramShape*) {}
void CStoreView::PickShapeAt(CDiagramShape*) {}
void CStoreView::SelectShapeAt(CDiagramShape*) {}
void CStoreView::UnpickAll() {}
void CStoreView::StopLoading() {}
CStoreDoc* CStoreView::GetDocument() const { return dynamic_cast<CStoreDoc*>(m_pDocument); }
CDiagramContent* CStoreView::GetContent() const { return nullptr; }
BOOL CStoreView::PreCreateWindow(CREATESTRUCT& cs) { return CScrollView::PreCreateWindow(cs); }
void CStoreView::OnPrepareDC(CDC* pDC, CPrintInfo* pInfo) { CScrollView::OnPrepareDC(pDC, pInfo); }
void CStoreView::OnInitialUpdate() { CScrollView::OnInitialUpdate(); }
void CStoreView::OnUpdate(CView*, LPARAM, CObject*) {}
void CStoreView::OnDraw(CDC*) {}
BOOL CStoreView::OnPreparePrinting(CPrintInfo* pInfo) { return DoPreparePrinting(pInfo); }
void CStoreView::OnBeginPrinting(CDC*, CPrintInfo*) {}
void CStoreView::OnPrint(CDC* pDC, CPrintInfo*) { OnDraw(pDC); }
void CStoreView::OnEndPrinting(CDC*, CPrintInfo*) {}
void CStoreView::CreateViewFonts() {}
void CStoreView::DeleteViewFonts() {}
void CStoreView::EndDrag() {}
CSize CStoreView::ComputeContentExtent() { return CSize(800, 900); }
CSize CStoreView::GetContentExtent() { return CSize(800, 900); }
CSize CStoreView::PrintPageSize(CDC*) const { return CSize(0, 0); }
void CStoreView::OnSize(UINT, int, int) {}
void CStoreView::OnLButtonDown(UINT, CPoint) {}
void CStoreView::OnMouseMove(UINT, CPoint) {}
void CStoreView::OnLButtonUp(UINT, CPoint) {}
void CStoreView::OnLButtonDblClk(UINT, CPoint) {}
void CStoreView::OnRButtonDown(UINT, CPoint) {}
void CStoreView::OnTimer(UINT_PTR) {}
BOOL CStoreView::OnEraseBkgnd(CDC*) { return TRUE; }
void CStoreView::OnCaptureChanged(CWnd*) {}
void CStoreView::OnKillFocus(CWnd*) {}
CPoint CStoreView::ToLogical(CDC*, CPoint point) { return point; }
