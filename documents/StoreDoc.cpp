#include <documents/StoreDoc.h>

IMPLEMENT_DYNCREATE(CStoreDoc, CDocument)
IMPLEMENT_DYNCREATE(CBoundView2, CView)
IMPLEMENT_DYNCREATE(CInPlaceFrame, CFrameWnd)

CStoreDoc::CStoreDoc() { InitCommon(); m_bPrimary = TRUE; }
CStoreDoc::CStoreDoc(const CString& name, const CString& secondName) { InitCommon(); m_strItemName = name; m_strSecondName = secondName; }
CStoreDoc::~CStoreDoc() = default;
void CStoreDoc::InitCommon() {}
void CStoreDoc::DeleteContentModel() {}
void CStoreDoc::OpenStore(LPCTSTR) {}
void CStoreDoc::CreateContentModel(BOOL) {}
BOOL CStoreDoc::OnOpenDocument(LPCTSTR) { return TRUE; }
BOOL CStoreDoc::OnSaveDocument(LPCTSTR) { return TRUE; }
void CStoreDoc::OnCloseDocument() { CDocument::OnCloseDocument(); }
void CStoreDoc::Serialize(CArchive&) {}
BOOL CStoreDoc::OnNewEmbedding(LPCTSTR) { return FALSE; }
CStoreView* CStoreDoc::GetStoreView() const { return nullptr; }
CView* CStoreDoc::GetBoundView() const { return nullptr; }
CStoreListView* CStoreDoc::GetStoreListView() const { return nullptr; }
CSplitChildFrame* CStoreDoc::GetDiagramFrame() const { return nullptr; }
BOOL CStoreDoc::IsBoundTo(const CString& name) const { return name == m_strItemName || name == m_strObjectName; }
void CStoreDoc::RebuildNameList() {}
BOOL CStoreDoc::IsLoading() const { return FALSE; }
BOOL CStoreDoc::IsLoadingNames() const { return FALSE; }
CSize* CStoreDoc::GetContentExtent(CSize* p) { *p = CSize(800, 900); return p; }
CSize* CStoreDoc::ComputeContentExtent(CSize* p) { *p = CSize(800, 900); return p; }
void CStoreDoc::DrawContent(CDC*, CViewFonts*) {}
BOOL CStoreDoc::ModelHasItem(const CString&) { return FALSE; }
void CStoreDoc::ApplyToModel(const CString&, const CString&, const CString&) {}
void CStoreDoc::RefreshStoreList() {}
void CStoreDoc::RedrawStoreList() {}
void CStoreDoc::RefreshAll() {}
void CStoreDoc::RefreshObject(const CString&) {}
void CStoreDoc::OnSchemaChanged(LPCTSTR, LPCTSTR) {}
void CStoreDoc::OnIconChanged(const CString&) {}
void CStoreDoc::ApplyDisplaySettings() {}
CString CStoreDoc::DefaultItemName() { return CString(); }
BOOL CStoreDoc::HasFileMarker(const CString&) { return FALSE; }
CDiagramContent* CStoreDoc::NewContentModel(int) { return nullptr; }
void CStoreDoc::RemoveItemFile(const CString&) {}
