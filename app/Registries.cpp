// The registries of open documents and frames and the operations that close them.
#include <app/StoreApp.h>

#include <documents/StoreDoc.h>

CStoreDoc* CStoreApp::FindStoreDoc(const CString&) { return nullptr; }
BOOL CStoreApp::StoreDocHasItem(const CString&, const CString&) { return FALSE; }
void CStoreApp::AddStoreDoc(CStoreDoc* pDoc)
{
    if (!m_pCurrentStoreDoc)
        m_pCurrentStoreDoc = pDoc;
    else
        m_storeDocs.AddTail(pDoc);
}
BOOL CStoreApp::IsObjectFormOpen(StoreValueRef*, const CString&, const CString&) { return FALSE; }
BOOL CStoreApp::HasNoFormFor(StoreValueRef*) { return TRUE; }
BOOL CStoreApp::ActivateOpenForm(StoreValueRef*, const CString&, const CString&) { return FALSE; }
void CStoreApp::AddInspector(CInspectorFrame*) {}
void CStoreApp::RemoveInspector(CInspectorFrame*) {}
CFrameWnd* CStoreApp::GetDocFrame(CDocument*) { return nullptr; }
BOOL CStoreApp::IsStoreItemOpen(const CString&) { return FALSE; }
BOOL CStoreApp::HasBrowser() { return FALSE; }
BOOL CStoreApp::CanOpenObjects() { return FALSE; }
int CStoreApp::NextDiagramNumber(BOOL bReadOnly) { return bReadOnly ? ++m_nReadOnlyDiagramNameCounter : ++m_nDiagramNameCounter; }
void CStoreApp::OpenObject(CString, StoreValueRef*, CString&, CFormChildFrame*, StoreValueRef*, CString) {}
void CStoreApp::ShowObjectForm(CString, StoreValueRef*, CFormChildFrame*, StoreValueRef*, CString) {}
CFormChildFrame* CStoreApp::OpenObjectForm(const CString&, const CString&, const CString&, StoreValueRef*,
                                           CFormChildFrame*, StoreValueRef*, const CString&) { return nullptr; }
void CStoreApp::RecordFormRelation(CFormChildFrame*, StoreValueRef*, const CString&, StoreValueRef*, const CString&) {}
void CStoreApp::ShowFormFrame(StoreValueRef*, CFrameWnd*) {}
void CStoreApp::CloseFormFrame(CFrameWnd*) {}
void CStoreApp::CloseFormsOf(StoreValueRef*) {}
CDiagramDoc* CStoreApp::NewObjectDiagram(StoreValueRef*, const CString&, CFormChildFrame*) { return nullptr; }
CDiagramDoc* CStoreApp::NewReadOnlyDiagram(StoreValueRef*, const CString&, int) { return nullptr; }
void CStoreApp::OpenObjectDiagram(StoreValueRef*, CString&) {}
void CStoreApp::OpenObjectDoc(StoreValueRef*, int, StoreValueRef*, const CString&, const CString&, const CString*) {}
void CStoreApp::OpenInspector(StoreValueRef*) {}
void CStoreApp::OpenBrowser() {}
void CStoreApp::BrowseObject(const CString&) {}
CDocument* CStoreApp::OpenDocumentFile(LPCTSTR) { return nullptr; }
void CStoreApp::AddToRecentFileList(LPCTSTR) {}
CStoreDoc* CStoreApp::OpenStoreDoc(const CString&, const CString&) { return nullptr; }
void CStoreApp::CloseCurrentStoreDoc() {}
BOOL CStoreApp::CanCloseStoreDoc(CStoreDoc*) { return TRUE; }
BOOL CStoreApp::CanCloseDiagramDoc(CDocument*) { return TRUE; }
BOOL CStoreApp::CanCloseBrowseDoc(CDocument*) { return TRUE; }
BOOL CStoreApp::SaveAllModified() { return TRUE; }
void CStoreApp::OnStoreDocClosing(CStoreDoc* pDoc)
{
    if (pDoc == m_pCurrentStoreDoc)
        m_pCurrentStoreDoc = nullptr;
}
void CStoreApp::RemoveDiagramDoc(CDiagramDoc*) {}
void CStoreApp::RemoveReadOnlyDiagramDoc(CReadOnlyDiagramDoc*) {}
void CStoreApp::RemoveBrowseDoc(CBrowseDoc*) {}
void CStoreApp::RemoveEntryFrame(CEntryChildFrame*) {}
void CStoreApp::RemoveObjectForm(CFormChildFrame*) {}
BOOL CStoreApp::OnMainFrameClose() { return TRUE; }
void CStoreApp::PrepareWindowArrange() {}
void CStoreApp::CloseFrame(CFrameWnd*) {}
void CStoreApp::OnOpenStoreItem() {}
void CStoreApp::OnShowStoreDoc() {}
void CStoreApp::OnNewObjectDiagram() {}
void CStoreApp::OnBrowserOpen() {}
void CStoreApp::OnBrowserSave() {}
void CStoreApp::OnCloseStore() {}
void CStoreApp::OnSaveAll() {}
void CStoreApp::OnStopLoading() {}
void CStoreApp::OnOpenObjectByName() {}
void CStoreApp::OnDefinitionProperties() {}
void CStoreApp::OnUpdateWritableStore(CCmdUI* pCmdUI) { pCmdUI->Enable(CanModifyStore()); }
void CStoreApp::OnUpdateUnlessTemplateOpened(CCmdUI* pCmdUI) { pCmdUI->Enable(!m_bOpenedByTemplate); }
void CStoreApp::OnUpdateHasStoreDoc(CCmdUI* pCmdUI) { pCmdUI->Enable(m_pCurrentStoreDoc != nullptr); }
void CStoreApp::OnUpdateStopLoading(CCmdUI* pCmdUI) { pCmdUI->Enable(FALSE); }
void CStoreApp::OnUpdateDefinitionProperties(CCmdUI* pCmdUI) { pCmdUI->Enable(!m_strMenuName.IsEmpty()); }
void CStoreApp::OnUpdateHasBrowser(CCmdUI* pCmdUI) { pCmdUI->Enable(HasBrowser()); }
void CStoreApp::TrackObjectMenu(const CString&, BOOL, BOOL, const CString*, const CPoint*) {}
void CStoreApp::TrackFormMenu(const CString&) {}
BOOL CStoreApp::IsObjectTypeName(const CString&) { return FALSE; }
void CStoreApp::GetPrintPageGrid(CSize* pSize) { *pSize = m_bPageGridSet ? CSize(m_nPagesAcross, m_nPagesDown) : CSize(1, 1); }
int CStoreApp::ChooseKindForLargeStore(const CString&, int nKind, int*) { return nKind; }
BOOL CStoreApp::ConfirmKindForLargeStore(const CString&, int) { return TRUE; }
int CStoreApp::CountStoredObjects() { return 0; }
CString CStoreApp::FormatObjectTitle(CString& strOut, StoreValueRef*) { return strOut; }
void CStoreApp::EditEntryDefinition(CString&, StoreValueRef*, CString&) {}
int CStoreApp::QueryNodeState(const CString&, const CString&) { return 0; }
int CStoreApp::ApplySessionTuning() { return 0; }
int CStoreApp::GetIncrementalLoadOption() { return m_bLoadNamesIncrementally; }
void CStoreApp::ReleaseHeldObject() {}
