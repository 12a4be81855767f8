#include <documents/ObjectDoc.h>

#include <documents/DocumentServices.h>
#include <entrylists/AppServices.h>
#include <entrylists/EntryListBox.h>
#include <entrylists/EntrySheet.h>
#include <forms/FormExceptions.h>
#include <res/IdsAppCommands.h>
#include <res/IdsEntryList.h>
#include <res/Text.h>
#include <store/SessionConnection.h>

#include <engine/Engine.h>

#include <algorithm>
#include <memory>

// ================================================================ CObjectDoc

IMPLEMENT_DYNCREATE(CObjectDoc, CDocument)

BEGIN_MESSAGE_MAP(CObjectDoc, CDocument)
    ON_COMMAND(ID_OBJECTDOC_SWITCH_PRESENTER, OnSwitchPresenter)
    ON_UPDATE_COMMAND_UI(ID_OBJECTDOC_SWITCH_PRESENTER, OnUpdateSwitchPresenter)
    ON_COMMAND(ID_OBJECTDOC_STORE_SHOWN_AS, OnStoreShownAs)
    ON_UPDATE_COMMAND_UI(ID_OBJECTDOC_STORE_SHOWN_AS, OnUpdateStoreShownAs)
END_MESSAGE_MAP()

CObjectDoc::CObjectDoc() : m_pConnection(g_session) {}

CObjectDoc::CObjectDoc(StoreValueRef* pObject, int nOwned, StoreValueRef* pContext, const CString& strType,
                       const CString& strName, const CString* pDisplayName)
    : m_pConnection(g_session)
{
    // a document never keeps a pointer that dies with the lender's binding
    StoreValueRef* pBase = pObject;
    if (pObject && !nOwned) {
        pBase = new StoreValueRef(*pObject);
        m_bBaseCopied = TRUE;
    }
    m_pBaseObject = pBase;
    m_bBaseOwned = nOwned ? 1 : 0;
    m_pObject = pBase;
    // a context that is the object itself is the document's own; any other is not kept
    m_pContext = (pContext && pContext == pObject) ? pBase : nullptr;
    m_strType = strType;
    m_strObjectName = strName.IsEmpty() ? CatalogueText(IDS_OBJECTDOC_DEFAULT_NAME) : strName;
    if (pDisplayName)
        m_strDisplayName = *pDisplayName;
    m_nSheetMode = -1;
}

CObjectDoc::CObjectDoc(const CString& strOpenName) : m_pConnection(g_session)
{
    m_strOpenName = strOpenName;
    m_bKeepDefinition = 1;
    if (!g_session)
        throw new CStoreErrorException(CatalogueText(IDS_OBJECTDOC_NOT_OPENABLE, strOpenName));
    StoreDictionary dict;
    CString strFirst, strSecond, strObjectName;
    m_nSheetMode = kNotSet;
    if (dict.ParseObjectName(strOpenName, strFirst, strSecond, m_strType, m_strDefinition, m_lstMembers, m_nSheetMode,
                             m_strSheetSetting)) {
        // a named object (and the object it is seen from): references of the document's own
        StoreDatabase* pDb = g_session->GetDatabase(0);
        std::unique_ptr<StoreValueRef> object(g_session->LookupObject(strFirst, pDb));
        if (!object)
            throw new CStoreErrorException(CatalogueText(IDS_OBJECTDOC_NO_OBJECT, strFirst));
        std::unique_ptr<StoreValueRef> context(strSecond == strFirst ? nullptr
                                                                     : g_session->LookupObject(strSecond, pDb));
        if (strSecond != strFirst && !context)
            throw new CStoreErrorException(CatalogueText(IDS_OBJECTDOC_NO_OBJECT, strSecond));
        m_pObject = m_pBaseObject = object.release();
        m_bBaseCopied = TRUE;
        m_pContextCopy = context.release();
        m_pContext = m_pContextCopy ? m_pContextCopy : m_pObject;
        m_bBaseOwned = m_bObjectOwned = 0;
        m_strObjectName = CatalogueText(IDS_OBJECTDOC_DEFAULT_NAME);
    } else if (dict.ParseObjectNameAlt(strOpenName, strObjectName, m_strType, m_strDefinition, m_lstMembers,
                                       m_nSheetMode, m_strSheetSetting)) {
        // a stored query: the collection it gives, the document's to give back
        CWaitCursor wait;
        StoreValueRef* pCollection = g_session->QueryObjects(strObjectName, m_strType, 0, 0, 0, 0);
        if (!pCollection) {
            strObjectName = CatalogueText(IDS_OBJECTDOC_DEFAULT_NAME);
            pCollection = g_session->QueryObjects(strObjectName, m_strType, 0, 0, 0, 0);
        }
        if (!pCollection)
            throw new CStoreErrorException(CatalogueText(IDS_OBJECTDOC_NO_QUERY, m_strType));
        m_pContext = m_pObject = m_pBaseObject = pCollection;
        m_bBaseOwned = m_bObjectOwned = 1;
        m_strObjectName = strObjectName;
    } else {
        throw new CStoreErrorException(CatalogueText(IDS_OBJECTDOC_NOT_OPENABLE, strOpenName));
    }
    if (m_nSheetMode == kNotSet)
        m_nSheetMode = -1;
    m_bUseFilter = m_lstMembers.IsEmpty() ? 0 : 1;
    // the parse names the no-definition marker when the entry keeps no definition
    if (m_strDefinition == u"-")
        m_strDefinition.Empty();
    m_bUseDefinition = 0;
    // the display name is the class; the definition text, when the class has one, stands for it
    {
        StoreDictionary typeDict(m_strObjectName);
        CString strText;
        if (!m_strType.IsEmpty() && typeDict.ReadDefinitionText(m_strType, strText) && !strText.IsEmpty()) {
            m_strDisplayName = m_strType;
            m_strDefinitionText = strText;
        } else {
            m_strDefinitionText = m_strType;
        }
        typeDict.Finish();
    }
    if (m_bUseFilter) {
        dict.SetBrowseByParts(m_strDefinitionText, m_lstMembers, m_strFilter);
        g_session->WriteObjectNames(m_strDefinitionText, m_lstMembers);
    }
    dict.Finish();
}

CObjectDoc::~CObjectDoc()
{
    if (m_hSheetState)
        ::GlobalFree(m_hSheetState);
    m_hSheetState = nullptr;
    ReleaseObjects();
}

void CObjectDoc::ReleaseObjects()
{
    if (m_pBaseObject && m_bBaseCopied)
        delete m_pBaseObject;
    else if (m_pBaseObject && m_bBaseOwned) {
        if (g_session)
            g_session->SetFlag(m_pBaseObject, 1);
        else
            delete m_pBaseObject;
    }
    delete m_pContextCopy;
    m_pContextCopy = nullptr;
    m_pBaseObject = nullptr;
    m_pObject = nullptr;
    m_pContext = nullptr;
    m_bBaseOwned = 0;
    m_bBaseCopied = FALSE;
}

int CObjectDoc::GetSheetMode(CString& strSetting) const
{
    if (m_nSheetMode >= 0) {
        strSetting = m_strSheetSetting;
        return m_nSheetMode ? 1 : 0;
    }
    CDocumentServices* pServices = CDocumentServices::Get();
    return pServices && pServices->GetUseSheet() ? 1 : 0;
}

CString CObjectDoc::BuildTitle() const
{
    const CString strWhat = !m_strOpenName.IsEmpty()      ? m_strOpenName
                            : !m_strDisplayName.IsEmpty() ? m_strDisplayName
                            : !m_strType.IsEmpty()        ? m_strType
                                                          : m_strObjectName;
    UINT nCount = 0;
    if (m_pObject && g_session) {
        try {
            StoreAccessScope scope(kAccessReadWrite);
            nCount = StoreCollection::GetCount(m_pObject->GetKey());
            scope.Complete();
        } catch (StoreException* e) {
            e->Delete();
            return strWhat;
        }
    }
    CString strCount;
    strCount.Format(u"%u", nCount);
    return CatalogueText(IDS_OBJECTDOC_TITLE_COUNT, strWhat, strCount);
}

void CObjectDoc::NotifyFontsChanged()
{
    if (m_pEntryView && m_pEntryView->GetPresenter())
        m_pEntryView->GetPresenter()->ApplyDisplaySettings();
}

void CObjectDoc::NotifySchemaChanged(const CString* pName)
{
    if (m_pEntryView && m_pEntryView->GetPresenter())
        m_pEntryView->GetPresenter()->OnObjectChanged(pName, nullptr);
}

void CObjectDoc::Serialize(CArchive&) {}

BOOL CObjectDoc::OnNewDocument()
{
    if (!CDocument::OnNewDocument())
        return FALSE;
    SetTitle(BuildTitle());
    return TRUE;
}

BOOL CObjectDoc::SaveModified()
{
    return TRUE;
}

BOOL CObjectDoc::DoFileSave()
{
    // nothing is pending, so nothing is written
    SetModifiedFlag(FALSE);
    return TRUE;
}

void CObjectDoc::OnCloseDocument()
{
    // the view lets go of the object before the document gives it back
    if (m_pEntryView && m_pEntryView->GetPresenter())
        m_pEntryView->GetPresenter()->Reset();
    m_pEntryView = nullptr;
    ReleaseObjects();
    CDocument::OnCloseDocument();
}

void CObjectDoc::OnUpdateSwitchPresenter(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_pEntryView != nullptr);
    pCmdUI->SetCheck(m_pEntryView && m_pEntryView->m_bSheet ? 1 : 0);
}

void CObjectDoc::OnSwitchPresenter()
{
    if (!m_pEntryView)
        return;
    SetModifiedFlag(TRUE);
    m_pEntryView->SwitchPresenter();
}

// ================================================================ CEntryChildFrame

IMPLEMENT_DYNCREATE(CEntryChildFrame, CMDIChildWnd)

BEGIN_MESSAGE_MAP(CEntryChildFrame, CMDIChildWnd)
    ON_WM_GETMINMAXINFO()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CObjectDoc* CEntryChildFrame::GetObjectDoc()
{
    return dynamic_cast<CObjectDoc*>(GetActiveDocument());
}

BOOL CEntryChildFrame::ShowsObjectNamed(const CString& strName)
{
    CObjectDoc* pDoc = GetObjectDoc();
    return pDoc && !pDoc->GetOpenName().IsEmpty() && pDoc->GetOpenName() == strName;
}

CString CEntryChildFrame::GetDocumentName()
{
    CObjectDoc* pDoc = GetObjectDoc();
    return pDoc ? pDoc->GetOpenName() : CString();
}

void CEntryChildFrame::ApplyDisplaySettings()
{
    if (CObjectDoc* pDoc = GetObjectDoc())
        pDoc->NotifyFontsChanged();
}

void CEntryChildFrame::OnSchemaChanged(const CString* pName)
{
    if (CObjectDoc* pDoc = GetObjectDoc())
        pDoc->NotifySchemaChanged(pName);
}

void CEntryChildFrame::OnGetMinMaxInfo(MINMAXINFO* lpMMI)
{
    CMDIChildWnd::OnGetMinMaxInfo(lpMMI);
    lpMMI->ptMinTrackSize.x = kMinTrack;
    lpMMI->ptMinTrackSize.y = kMinTrack;
}

void CEntryChildFrame::OnDestroy()
{
    if (CDocumentServices* pApp = CDocumentServices::Get())
        pApp->ForgetEntryFrame(this);
    if (CObjectDoc* pDoc = GetObjectDoc())
        if (pDoc->GetEntryView() && pDoc->GetEntryView()->GetParentFrame() == this)
            pDoc->SetEntryView(nullptr);
    CMDIChildWnd::OnDestroy();
}

// ================================================================ CEntryView

IMPLEMENT_DYNCREATE(CEntryView, CView)

BEGIN_MESSAGE_MAP(CEntryView, CView)
    ON_WM_SIZE()
    ON_COMMAND(ID_ENTRYVIEW_OBJECT_DIAGRAM, OnObjectDiagram)
    ON_UPDATE_COMMAND_UI(ID_ENTRYVIEW_OBJECT_DIAGRAM, OnUpdateNeedsSelection)
    ON_COMMAND(ID_ENTRYVIEW_INSPECT, OnInspect)
    ON_UPDATE_COMMAND_UI(ID_ENTRYVIEW_INSPECT, OnUpdateNeedsSelection)
    ON_COMMAND(ID_ENTRYVIEW_EDIT_DEFINITION, OnEditDefinition)
    ON_UPDATE_COMMAND_UI(ID_ENTRYVIEW_EDIT_DEFINITION, OnUpdateNeedsSelection)
END_MESSAGE_MAP()

CEntryView::~CEntryView()
{
    if (CObjectDoc* pDoc = GetDocument())
        if (pDoc->GetEntryView() == this)
            pDoc->SetEntryView(nullptr);
    if (m_pPresenter)
        m_pPresenter->m_bOwned = FALSE;
    delete m_pPresenter;
}

void CEntryView::GetPresenterRect(CRect& rcOut)
{
    CRect rc;
    GetClientRect(&rc);
    rcOut.SetRect(5, 10, std::max(5, int(rc.Width()) - 10), std::max(10, int(rc.Height()) - 15));
}

void CEntryView::OnInitialUpdate()
{
    CView::OnInitialUpdate();
    CWaitCursor wait;
    CObjectDoc* pDoc = GetDocument();
    m_bSheet = pDoc ? pDoc->GetSheetMode(m_strSheetSetting) : 0;
    if (!CreatePresenter())
        return;
    // the document always knows its view
    if (pDoc)
        pDoc->SetEntryView(this);
    Reload();
}

BOOL CEntryView::CreatePresenter()
{
    CRect rc;
    GetPresenterRect(rc);
    if (m_bSheet) {
        m_pPresenter = new CEntrySheet;
        if (m_pPresenter->Create(rc, this, kPresenterId))
            return TRUE;
        delete m_pPresenter;
        m_pPresenter = nullptr;
        // the sheet cannot be made here: the list is shown instead
        m_bSheet = 0;
        m_pPresenter = new CEntryListBox;
        if (!m_pPresenter->Create(rc, this, kPresenterId)) {
            delete m_pPresenter;
            m_pPresenter = nullptr;
        }
        if (CObjectDoc* pDoc = GetDocument())
            pDoc->SetEntryView(this);
        Reload();
        AfxMessageBox(CatalogueText(IDS_BOUND_SHEET_UNAVAILABLE), MB_ICONHAND, 0);
        return FALSE;
    }
    m_pPresenter = new CEntryListBox;
    if (!m_pPresenter->Create(rc, this, kPresenterId)) {
        delete m_pPresenter;
        m_pPresenter = nullptr;
    }
    return TRUE;
}

void CEntryView::SwitchPresenter()
{
    CWaitCursor wait;
    CObjectDoc* pDoc = GetDocument();
    if (m_bSheet && m_pPresenter && pDoc) {
        if (pDoc->m_hSheetState)
            ::GlobalFree(pDoc->m_hSheetState);
        pDoc->m_hSheetState = m_pPresenter->Detach(m_strSheetSetting);
    }
    m_bFirstLoad = 1;
    m_bSheet = !m_bSheet;
    CEntryListBase* pOld = m_pPresenter;
    m_pPresenter = nullptr;
    if (pOld) {
        pOld->m_bOwned = FALSE;
        delete pOld;
    }
    if (!CreatePresenter())
        return;
    Reload();
}

void CEntryView::Reload()
{
    CObjectDoc* pDoc = GetDocument();
    if (!m_pPresenter || !pDoc)
        return;
    m_pPresenter->m_bOwned = FALSE;
    // the sheet's workbook: kept by the document across a switch, else handed back by the sheet
    HGLOBAL hState = nullptr;
    if (m_bSheet && m_bFirstLoad) {
        hState = pDoc->m_hSheetState;
        pDoc->m_hSheetState = nullptr;
    }
    if (!m_bFirstLoad)
        hState = m_pPresenter->Detach(m_strSheetSetting);
    else
        m_pPresenter->Reset();
    m_bFirstLoad = 0;
    // without a connection nothing is bound
    if (!g_session || !pDoc->GetShownObject()) {
        if (hState)
            ::GlobalFree(hState);
        return;
    }
    m_pPresenter->SetFilter(pDoc->GetFilterText());
    int nResult = 1;
    CString strType = pDoc->m_strType;
    m_pPresenter->OpenWithSetting(pDoc->GetShownObject(), pDoc->IsShownObjectOwned(), 0, pDoc->m_strObjectName,
                                  &nResult, strType, pDoc->m_pContext, m_strSheetSetting, hState);
}

void CEntryView::OnSize(UINT nType, int cx, int cy)
{
    if (m_pPresenter) {
        CRect rc;
        GetPresenterRect(rc);
        m_pPresenter->MoveWindow(&rc, TRUE);
    }
    CView::OnSize(nType, cx, cy);
}

BOOL CEntryView::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    if (CView::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    return m_pPresenter ? m_pPresenter->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo) : FALSE;
}

void CEntryView::OnUpdateNeedsSelection(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_pPresenter && m_pPresenter->CanOpenSelection());
}

void CEntryView::OnObjectDiagram()
{
    StoreValueRef* pRef = m_pPresenter ? m_pPresenter->GetSelectedObject() : nullptr;
    if (!pRef)
        return;
    CString strClass = m_pPresenter->m_strTypeName;
    if (CAppServices* pApp = CAppServices::Get())
        pApp->OpenObjectDiagram(pRef, strClass);
    else
        delete pRef;
}

void CEntryView::OnInspect()
{
    StoreValueRef* pRef = m_pPresenter ? m_pPresenter->GetSelectedObject() : nullptr;
    if (!pRef)
        return;
    if (CAppServices* pApp = CAppServices::Get())
        pApp->OpenInspector(pRef);
    else
        delete pRef;
}

void CEntryView::OnEditDefinition()
{
    std::unique_ptr<StoreValueRef> ref(m_pPresenter ? m_pPresenter->GetSelectedObject() : nullptr);
    if (!ref)
        return;
    CString strName = CatalogueText(IDS_ENTRYVIEW_DEFINITION_OWNER);
    CString strClass = m_pPresenter->m_strTypeName;
    if (CAppServices* pApp = CAppServices::Get())
        pApp->EditEntryDefinition(strName, ref.get(), strClass);
}

// ---------------------------------------------------------------------------------------------
// storing the shown entries under a name

void CObjectDoc::OnUpdateStoreShownAs(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_pObject != nullptr && g_session != nullptr && !g_session->IsReadOnly());
}

void CObjectDoc::OnStoreShownAs()
{
    CDocumentServices* pServices = CDocumentServices::Get();
    if (!pServices || !m_pObject || !g_session)
        return;
    CString strName = CatalogueText(IDS_STOREAS_INITIAL);
    const CString strCaption = CatalogueText(IDS_STOREAS_CAPTION);
    try {
        for (;;) {
            if (!pServices->AskNamedEntry(strCaption, strName) || strName.IsEmpty())
                return;
            StoreDictionary dict;
            CString strFound = strName;
            StoreHandle value = static_cast<StoreHandle>(-2222), type = static_cast<StoreHandle>(-2222);
            const BOOL bEntry = dict.NextNamedEntry(strFound, value, type);
            dict.Finish();
            if (bEntry)
                break;
            const int nAnswer = AfxMessageBox(CatalogueText(IDS_STOREAS_CREATE_ASK, strName),
                                              MB_YESNOCANCEL | MB_ICONQUESTION, HID_STOREAS_CREATE);
            if (nAnswer == IDCANCEL)
                return;
            if (nAnswer == IDYES) {
                if (g_session->ReplaceObject(strName))
                    break;
                AfxMessageBox(CatalogueText(IDS_STOREAS_NOT_A_NAME, strName), MB_ICONHAND, 0);
            }
        }
        if (AfxMessageBox(CatalogueText(IDS_STOREAS_CONFIRM, strName), MB_YESNO | MB_ICONQUESTION,
                          HID_STOREAS_CONFIRM) != IDYES)
            return;
        CWaitCursor wait;
        g_session->FillBrowseByPair(strName, m_pObject, 1, m_pContext);
        pServices->RefreshStoreLists();
    } catch (CException* e) {
        AfxReportAndDelete(e, MB_ICONHAND, 0);
    }
}
