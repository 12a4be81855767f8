#include <documents/StoreListView.h>

#include <documents/StoreDoc.h>

IMPLEMENT_DYNCREATE(CStoreListView, CView)

BEGIN_MESSAGE_MAP(CStoreListView, CView)
    ON_WM_CREATE()
    ON_WM_SIZE()
END_MESSAGE_MAP()

CStoreListView::CStoreListView() {}
CStoreListView::~CStoreListView() {}
CStoreDoc* CStoreListView::GetDocument() const { return static_cast<CStoreDoc*>(m_pDocument); }
void CStoreListView::OnDraw(CDC*) {}
void CStoreListView::OnInitialUpdate() { CView::OnInitialUpdate(); }
void CStoreListView::Refill() {}
void CStoreListView::ApplyDisplaySettings() {}
void CStoreListView::RefreshLinkTexts() {}
UINT CStoreListView::CheckDeleteName(const CString&) { return 0; }
BOOL CStoreListView::DeleteName(const CString&) { return FALSE; }
void CStoreListView::OnDeleteName() {}
void CStoreListView::OnUpdateDeleteName(CCmdUI*) {}
int CStoreListView::OnCreate(LPCREATESTRUCT) { return 0; }
void CStoreListView::OnSize(UINT, int, int) {}
void CStoreListView::OnNamePicked() {}
void CStoreListView::OnNameOpened() {}
void CStoreListView::OnPickCleared() {}
LRESULT CStoreListView::OnListContextMenu(WPARAM, LPARAM) { return 0; }
void CStoreListView::PickName(const CString&) {}
