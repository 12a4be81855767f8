// The open-object operations: forms of stored objects, the relations they record, and the
// further kinds of object windows.
#include <app/AttrGridDlg.h>
#include <app/RegistryHelpers.h>
#include <app/SmallDialogs.h>
#include <app/StoreApp.h>

#include <diagrams/DiagramDoc.h>
#include <documents/BrowseDoc.h>
#include <documents/BrowseViews.h>
#include <documents/ObjectProbe.h>
#include <documents/LocateObjectDlg.h>
#include <documents/ObjectDoc.h>
#include <documents/StoreDoc.h>
#include <forms/ObjectFormDlg.h>
#include <forms/StoredObjectForm.h>
#include <res/IdsAppCommands.h>
#include <res/IdsRegistries.h>
#include <store/SessionConnection.h>

#include <engine/core/StoreException.h>
#include <engine/db/StoreTransaction.h>
#include <engine/dict/StoreDictionary.h>
#include <engine/values/StoreValueRef.h>

#include <memory>
#include <res/Text.h>

using namespace registry;

void registry::TellNotAvailable(UINT nKindText)
{
    // The kind arrives as a text id and is looked up first; its text then fills the place in the
    // message.
    AfxMessageBox(CatalogueText(IDS_REG_NOT_AVAILABLE, CatalogueText(nKindText)), MB_ICONINFORMATION, 0);
}

// Settles the name, class and type of the object, brings a form that already shows it to the
// front, or else hands over to OpenObjectForm. strClass belongs to the caller and may come back
// changed: replaced by a definition text, matched to the object's type, or emptied when no type
// can be found. strName and strEntry are copies, so changes to them stay here.
void CStoreApp::OpenObject(CString strName, StoreValueRef* pObject, CString& strClass, CWnd* pContextFrame,
                           StoreValueRef* pContextObject, CString strEntry)
{
    // (a primary active in place inside a container never happens on this platform)
    if (!m_pCurrentStoreDoc)
        return;
    try {
        // While g_useAlternateName is set, a marker class or a stored name is not taken as the
        // object's class: ShowObjectForm reads the type from the object itself. kFormEntry takes
        // the place of strEntry on this road.
        if (StoreConnection::g_useAlternateName != 0 && g_session &&
            (strClass == kStoreMarkerClass || g_session->IsStoredName(strClass))) {
            ShowObjectForm(strName, pObject, pContextFrame, pContextObject, kFormEntry);
            return;
        }
        if (strClass.IsEmpty()) {
            // no context frame: nothing is drawn into an object diagram
            ShowObjectForm(strName, pObject, nullptr, pContextObject, kFormEntry);
            return;
        }
        if (strName.IsEmpty())
            strName = CStoreDoc::DefaultItemName();
        // The code below dereferences g_session, so a null session ends here. CanOpenObjects is
        // called for its effect, and its answer is not needed.
        if (!g_session) {
            CanOpenObjects();
            return;
        }
        {
            // A class that the default dictionary does not define is looked up in the dictionary
            // made for strName, and the text found there becomes the class. If that fails too,
            // strClass stays as it came.
            StoreDictionary defaults;
            StoreDictionary named(strName);
            if (!defaults.IsDefined(strClass)) {
                CString strText;
                if (named.ReadDefinitionText(strClass, strText))
                    strClass = strText;
            }
        }
        if (!CanOpenObjects())
            return;

        CString strType;
        {
            // The scope covers the search for an open form and the type lookup. It ends before
            // OpenObjectForm runs, which opens further scopes through RecordFormRelation.
            StoreAccessScope scope(kAccessReadWrite);
            StoreDatabase* pDatabase = g_session->GetDatabase();
            // True only if both references and the database exist and the database matches the one
            // with the other. The type is then taken from strClass without asking the object.
            const BOOL bSame = pObject && pContextObject && pDatabase && pDatabase->Contains(pObject, pContextObject);
            if (CFormChildFrame* pFrame = m_objectForms.Find(
                    [&](CFormChildFrame* p) { return p->ShowsObject(pObject, strClass, strName, !bSame); })) {
                // Activating the form that is already open keeps the same object from getting a
                // second one; no relation is recorded in this case.
                pFrame->ActivateFrame(SW_SHOWNORMAL);
                return;
            }
            if (bSame) {
                strType = strClass;
            } else {
                StoreObjectAccess& access = g_session->GetObjectAccess();
                // GetTypeName is tried first and Resolve only if it fails. When both fail, an
                // unresolved mark in strType lets a given class stand as the type; otherwise both
                // names are emptied and the form opens without them.
                if (!access.GetTypeName(pObject, strType) && !access.Resolve(pObject, strType)) {
                    if (!strClass.IsEmpty() && strType.Find(kUnresolvedTypeMark) >= 0) {
                        strType = strClass;
                    } else {
                        strType.Empty();
                        strClass.Empty();
                    }
                } else if (strType != strClass) {
                    // Type and class differ here. If the dictionary accepts them as a pair, both
                    // stay as they are. Otherwise they are made equal: to the class that
                    // FindShellByParts supplies, or to the type itself when it finds none. The
                    // test works on copies, so it cannot alter strType or strClass.
                    StoreDictionary defaults;
                    CString strTypeArg = strType, strClassArg = strClass;
                    if (!defaults.TestNamePair(strTypeArg, strClassArg)) {
                        CString strScratch;
                        if (defaults.FindShellByParts(strType, strScratch, strClass))
                            strType = strClass;
                        else
                            strClass = strType;
                    }
                }
            }
        }
        OpenObjectForm(strName, strClass, strType, pObject, pContextFrame, pContextObject, strEntry);
    } catch (CException* e) {
        // a failed open operation: a store failure or the program's own
        AfxReportAndDelete(e, MB_ICONHAND, 0);
    }
}

// The road for objects whose class the caller does not know: the type name read from the object
// serves as both class and type. Otherwise it runs like OpenObject, with a search for an open form
// first and OpenObjectForm last.
void CStoreApp::ShowObjectForm(CString strName, StoreValueRef* pObject, CWnd* pContextFrame,
                               StoreValueRef* pContextObject, CString strEntry)
{
    if (!CanOpenObjects())
        return;
    if (strName.IsEmpty())
        strName = CStoreDoc::DefaultItemName();
    try {
        CString strType;
        {
            StoreAccessScope scope(kAccessReadWrite);
            StoreDatabase* pDatabase = g_session->GetDatabase();
            // A form matches only if it shows the same object under the same name, so one object
            // opened under two names gets two forms. Without a database nothing matches and a new
            // form opens.
            if (CFormChildFrame* pFrame = m_objectForms.Find([&](CFormChildFrame* p) {
                    return p->m_pObjectRef && pDatabase && pDatabase->Contains(p->m_pObjectRef, pObject) &&
                           p->m_strObjectName == strName;
                })) {
                pFrame->ActivateFrame(SW_SHOWNORMAL);
                return;
            }
            // A failed lookup is no reason to stop: the form opens with an empty class and type.
            if (!g_session->GetObjectAccess().GetTypeName(pObject, strType))
                strType.Empty();
        }
        OpenObjectForm(strName, strType, strType, pObject, pContextFrame, pContextObject, strEntry);
    } catch (CException* e) {
        // a failed open operation: a store failure or the program's own
        AfxReportAndDelete(e, MB_ICONHAND, 0);
    }
}

// Creates the form's frame, records how it was reached, announces it to the diagrams and lists it
// in m_objectForms, in that order. A null result means that no form was opened; the callers here
// do not need the pointer.
CFormChildFrame* CStoreApp::OpenObjectForm(const CString& strName, const CString& strClass, const CString& strType,
                                           StoreValueRef* pObject, CWnd* pContextFrame, StoreValueRef* pContextObject,
                                           const CString& strEntry)
{
    if (!g_session) {
        // without a connection no form can read its object
        CanOpenObjects();
        return nullptr;
    }
    CWaitCursor wait;
    const CString strTitle = strName.IsEmpty() ? CatalogueText(IDS_REG_FORM_TITLE) : strName;
    // Null when the main window is not an MDI frame. The form is then created without that parent,
    // and the reordering of windows below is skipped.
    auto* pMDIFrame = dynamic_cast<CMDIFrameWnd*>(m_pMainWnd);
    CStoredFormFrame* pFrame = nullptr;
    try {
        pFrame = new CStoredFormFrame(m_pMainWnd, strClass, strType, pObject, strTitle);
        if (!pFrame->CreateFrame(strTitle, CFrameWnd::rectDefault, pMDIFrame, nullptr)) {
            // a frame whose window could not be made has deleted itself; its failure was shown
            return nullptr;
        }
        if (pContextFrame) {
            // RecordFormRelation reports nothing back, so the head of the diagram list is compared
            // before and after: a different head is the sign that a new diagram came up in front
            // of the forms.
            CFrameWnd* pDiagramBefore = m_diagramFrames.GetHead();
            // The handle is kept instead of the pointer, because the window could be gone after
            // the relation has been recorded. ::IsWindow can be asked about a handle without
            // touching the object.
            const HWND hContext = pContextFrame->GetSafeHwnd();
            RecordFormRelation(pContextFrame, pObject, strType, pContextObject, strEntry);
            // a diagram made to draw the relation opens as an icon behind the forms: the form it
            // was reached from and then the new form come to the front again, in that order
            if (pMDIFrame && m_diagramFrames.GetHead() != pDiagramBefore) {
                if (CWnd* pContext = ::IsWindow(hContext) ? CWnd::FromHandle(hContext) : nullptr)
                    pMDIFrame->MDIActivate(pContext);
                if (::IsWindow(pFrame->GetSafeHwnd()))
                    pMDIFrame->MDIActivate(pFrame);
            }
        }
        AnnounceFormToDiagrams(pObject, pFrame);
    } catch (CException* e) {
        // An exception can come before or after the window exists. With a window, DestroyWindow
        // lets the MFC frame delete itself, and a delete as well would free it twice; without a
        // window, a plain delete is the only way to release it.
        if (pFrame) {
            if (::IsWindow(pFrame->GetSafeHwnd()))
                pFrame->DestroyWindow();
            else
                delete pFrame;
        }
        AfxReportAndDelete(e, MB_OK, 0);
        return nullptr;
    }
    // The form is listed only when the steps above have succeeded, so the searches in OpenObject
    // and ShowObjectForm do not meet a frame that was given up.
    m_objectForms.Add(static_cast<CFormChildFrame*>(pFrame));
    return pFrame;
}

// Draws the step from the context object to the newly opened one as a link in an object diagram.
// It does nothing unless the context window is a form frame. Its own failures are reported here,
// so the form just opened stays open even if the drawing fails.
void CStoreApp::RecordFormRelation(CWnd* pContextWnd, StoreValueRef* pObject, const CString& strType,
                                   StoreValueRef* pContextObject, const CString& strEntry)
{
    auto* pContextFrame = dynamic_cast<CFormChildFrame*>(pContextWnd);
    if (!pContextFrame || !g_session)
        return;
    // The context form's display name is used for its node. If that is empty or the text for
    // unnamed objects, the name is resolved from the context object instead.
    CString strContextName = pContextFrame->m_strDisplayName;
    if ((strContextName.IsEmpty() || strContextName == CatalogueText(IDS_REG_UNNAMED_OBJECT)) && pContextObject)
        g_session->GetObjectAccess().Resolve(pContextObject, strContextName);
    // The followed reference goes into the first object diagram when it shows the context
    // object, else into a new one rooted at the context object.
    const CString strLabel = strType.IsEmpty() ? FormatObjectTitle(pObject) : strType;
    if (!pContextObject || !pObject)
        return;
    try {
        CDiagramDoc* pDiagram = nullptr;
        // Only the first diagram is considered. If it has no node for the context object it is
        // closed, and a new one takes its place. SendMessage returns after the close has been
        // handled, so the old frame is dealt with before the new one is made.
        if (!m_diagramFrames.IsEmpty()) {
            CFrameWnd* pFirst = m_diagramFrames.GetHead();
            pDiagram = pFirst ? dynamic_cast<CDiagramDoc*>(pFirst->GetActiveDocument()) : nullptr;
            if (pDiagram && !pDiagram->HasNodeFor(pContextObject, strContextName)) {
                pFirst->SendMessage(WM_CLOSE);
                pDiagram = nullptr;
            }
        }
        if (!pDiagram) {
            StoreValueRef* pRoot = nullptr;
            {
                // The new diagram gets a reference made from the same key, and the caller's
                // pContextObject is not handed over. Complete is called once the reference has
                // been made.
                StoreAccessScope scope(kAccessReadWrite);
                pRoot = new StoreValueRef(pContextObject->GetKey());
                scope.Complete();
            }
            pDiagram = NewObjectDiagram(pRoot, strContextName, pContextFrame);
        }
        if (!pDiagram)
            return;
        StoreValueRef* pContextRef = nullptr;
        StoreValueRef* pObjectRef = nullptr;
        {
            // AddRelation gets two fresh references as well; pRoot already went into the new
            // document and is not used again.
            StoreAccessScope scope(kAccessReadWrite);
            pContextRef = new StoreValueRef(pContextObject->GetKey());
            pObjectRef = new StoreValueRef(pObject->GetKey());
            scope.Complete();
        }
        // the link is labelled with the followed entry; the object's node takes the label as its name
        const CString strLink = strEntry.IsEmpty() ? strLabel : strEntry;
        // With type "Customer" and followed entry "Owner", the object's node is named "Customer"
        // and the link "Owner". Without an entry, both read "Customer".
        pDiagram->AddRelation(pContextRef, strContextName, pObjectRef, strLabel, 1, CString(objdiag::kNoSecondLabel),
                              strLink);
    } catch (CException* e) {
        AfxReportAndDelete(e, MB_ICONHAND, 0);
    }
}

namespace {

// A diagram document with its frame from the template; null (the document gone) when the frame
// could not be made.
template <class Doc>
Doc* FrameDiagram(CDocTemplate* pTemplate, Doc* pDoc)
{
    // The caller has built the document in the argument list already, so it must be deleted here
    // when there is no template to frame it.
    if (!pTemplate) {
        delete pDoc;
        return nullptr;
    }
    // An MFC document with m_bAutoDelete set deletes itself when its last view goes, which can
    // happen while a frame fails to be created. Switching it off for the call leaves the delete
    // below as the only one; the old value is restored for normal closing.
    const BOOL bAutoDelete = pDoc->m_bAutoDelete;
    pDoc->m_bAutoDelete = FALSE;
    CFrameWnd* pFrame = pTemplate->CreateNewFrame(pDoc, nullptr);
    pDoc->m_bAutoDelete = bAutoDelete;
    if (!pFrame) {
        delete pDoc;
        return nullptr;
    }
    pTemplate->InitialUpdateFrame(pFrame, pDoc, TRUE);
    return pDoc;
}

} // namespace

// Frames made here go into m_diagramFrames, the list whose head RecordFormRelation draws into and
// OpenObjectForm compares. The result is null when the frame could not be made.
CDiagramDoc* CStoreApp::NewObjectDiagram(StoreValueRef* pRoot, const CString& strRootName, CWnd*)
{
    auto* pDoc = FrameDiagram(m_pTemplates[1], new CDiagramDoc(CString(), pRoot, strRootName, 0));
    if (pDoc) {
        if (CFrameWnd* pFrame = GetDocFrame(pDoc))
            m_diagramFrames.Add(pFrame);
        pDoc->RelayoutViews();
    }
    return pDoc;
}

// Read-only diagrams are kept in a list of their own, so RecordFormRelation, which looks at
// m_diagramFrames, does not choose one to draw a relation into.
CDiagramDoc* CStoreApp::NewReadOnlyDiagram(StoreValueRef* pRoot, const CString& strClass, int nValue)
{
    auto* pDoc = FrameDiagram(m_pTemplates[2], new CReadOnlyDiagramDoc(CString(), pRoot, strClass, nValue));
    if (!pDoc)
        return nullptr;
    if (CFrameWnd* pFrame = GetDocFrame(pDoc)) {
        if (auto* pChild = dynamic_cast<CChildFrame*>(pFrame))
            pChild->ShowRestored();
        m_readOnlyDiagramFrames.Add(pFrame);
    }
    return pDoc;
}

// Takes ownership of pObject on every road, early returns included; the caller must not use or
// delete it afterwards. strClass is filled in for the caller when it came empty or as the marker.
void CStoreApp::OpenObjectDiagram(StoreValueRef* pObject, CString& strClass)
{
    std::unique_ptr<StoreValueRef> owned(pObject);
    if (!CanOpenObjects())
        return;
    if (strClass.IsEmpty() || strClass == kStoreMarkerClass) {
        BOOL bFound = FALSE;
        try {
            bFound = pObject && g_session->GetObjectAccess().GetTypeName(pObject, strClass);
        } catch (CException* e) {
            // The exception is dropped because the message below already tells the user that no
            // class was found.
            e->Delete();
        }
        if (!bFound) {
            AfxMessageBox(CatalogueText(IDS_REG_NO_CLASS_FOR_DIAGRAM), MB_ICONHAND, HID_REG_NO_CLASS);
            return;
        }
    }
    // Reached with a null object only when the caller gave a usable class; the function then ends
    // without a message.
    if (!pObject)
        return;
    try {
        StoreValueRef* pRoot = nullptr;
        {
            StoreAccessScope scope(kAccessReadWrite);
            // The diagram needs a root of its own, since pObject is deleted when this function
            // returns.
            pRoot = new StoreValueRef(pObject->GetKey());
            scope.Complete();
        }
        CDiagramDoc* pDoc = NewReadOnlyDiagram(pRoot, strClass, 0);
        if (!pDoc)
            return;
        pDoc->ExpandObject(pObject, strClass);
        pDoc->RelayoutViews();
    } catch (CException* e) {
        AfxReportAndDelete(e, MB_ICONHAND, 0);
    }
}

// Opens the document of a stored object, either from a reference or, with pObject null, by its
// stored name. nOwned says whether the caller passes the ownership of pObject along with it.
void CStoreApp::OpenObjectDoc(StoreValueRef* pObject, int nOwned, StoreValueRef* pContext, const CString& strType,
                              const CString& strName, const CString* pDisplayName)
{
    // an owned object goes back to the connection on every road that does not open it
    auto giveBack = [&] {
        // An object that is not owned is left alone. An owned one is flagged to the session, or
        // deleted directly when no session is left to take it.
        if (pObject && nOwned) {
            if (g_session)
                g_session->SetFlag(pObject, 1);
            else
                delete pObject;
        }
    };
    // without an object the name is a stored name that the document opens itself
    if ((!pObject && strName.IsEmpty()) || !CanOpenObjects()) {
        giveBack();
        return;
    }
    CDocTemplate* pTemplate = m_pTemplates[3];
    if (!pTemplate) {
        giveBack();
        return;
    }
    // (the by-name construction throws when the name opens nothing: the caller shows why)
    auto* pDoc =
        pObject ? new CObjectDoc(pObject, nOwned, pContext, strType, strName, pDisplayName) : new CObjectDoc(strName);
    // The same guard as in FrameDiagram: the document must not delete itself during a failed frame
    // creation, because it is deleted explicitly below.
    const BOOL bAutoDelete = pDoc->m_bAutoDelete;
    pDoc->m_bAutoDelete = FALSE;
    CFrameWnd* pFrame = pTemplate->CreateNewFrame(pDoc, nullptr);
    pDoc->m_bAutoDelete = bAutoDelete;
    if (!pFrame) {
        delete pDoc;
        return;
    }
    pDoc->SetTitle(pDoc->BuildTitle());
    pTemplate->InitialUpdateFrame(pFrame, pDoc, TRUE);
    // The document was made with new and not by the template, so it has to be added by hand to the
    // template's list of open documents.
    pTemplate->AddDocument(pDoc);
    // ForgetEntryFrame undoes these two steps, the listing and the setting bar; a step added here
    // needs its counterpart there.
    if (auto* pEntryFrame = dynamic_cast<CEntryChildFrame*>(pFrame)) {
        m_entryFrames.Add(pEntryFrame);
        // the bar of the sheet's named settings
        m_sheetServices.AttachSettingBar(pEntryFrame);
    }
}

// strName is both the proposal and the answer. Cancelling leaves it unchanged. After OK it is
// trimmed, so "  Total  " becomes "Total"; a name of blanks gives FALSE, but strName is then
// already empty.
BOOL CStoreApp::AskObjectName(CString& strName)
{
    const CString strCaption = CatalogueText(IDS_STOREAS_CAPTION);
    CPickNameDlg dlg(&strCaption, m_pMainWnd);
    dlg.m_strName = strName;
    if (dlg.DoModal() != IDOK)
        return FALSE;
    strName = dlg.m_strName;
    strName.Trim();
    return !strName.IsEmpty();
}

// The text is replaced only on OK. An empty text counts as a valid answer here, unlike in
// AskObjectName.
BOOL CStoreApp::EditConditionText(const CString& strName, const CString& strSecond, CString& strText)
{
    CTextEditDlg dlg(strName, strSecond, strText, m_pMainWnd);
    if (dlg.DoModal() != IDOK)
        return FALSE;
    strText = dlg.m_strText;
    return TRUE;
}

// Nothing is copied back from the dialog here; the result only says whether it was closed with OK.
BOOL CStoreApp::EditAttributes(const CString& strName, const StoreDefinitionRecord* pDef,
                               std::map<CString, CString*>& texts, std::map<CString, CStringList*>& lists,
                               std::map<CString, double*>& numbers, StoreValueRef* pBase, StoreValueRef* pContext)
{
    CAttrGridDlg dlg(strName, pDef, texts, lists, numbers, pBase, pContext, m_pMainWnd);
    return dlg.DoModal() == IDOK ? TRUE : FALSE;
}

void CStoreApp::ShowStoredText(const CString& strHeading, const CString& strText)
{
    CTextViewDlg dlg(strHeading, strText, m_pMainWnd);
    dlg.DoModal();
}

// The setting bar is dropped first, by the plain frame pointer, and then the entry in the frame
// list. It reverses what OpenObjectDoc did for the frame.
void CStoreApp::ForgetEntryFrame(CFrameWnd* pFrame)
{
    m_sheetServices.ForgetSettingBar(pFrame);
    RemoveEntryFrame(dynamic_cast<CEntryChildFrame*>(pFrame));
}

// Takes ownership of pObject. Until the frame is built, the unique_ptr deletes it on an early
// return; release then passes it on, so it has one owner at each moment.
void CStoreApp::OpenInspector(StoreValueRef* pObject)
{
    std::unique_ptr<StoreValueRef> owned(pObject);
    if (!pObject || !CanOpenObjects())
        return;
    // the frame takes the object over; a frame whose window cannot be made goes with it (its
    // PostNcDestroy)
    auto* pFrame = new CInspectorFrame(owned.release());
    if (!pFrame->CreateInspector(m_pMainWnd))
        return;
    pFrame->CenterWindow(m_pMainWnd);
    pFrame->ShowWindow(SW_SHOW);
}

// Keeps a single browser: an existing frame is activated, and otherwise a new one is made and
// remembered in m_pBrowseFrame. Nothing is returned, so callers test m_pBrowseFrame afterwards to
// learn whether a browser is there.
void CStoreApp::OpenBrowser()
{
    if (m_pBrowseFrame) {
        m_pBrowseFrame->ActivateFrame(SW_SHOWNORMAL);
        return;
    }
    if (!CanOpenObjects())
        return;
    CDocTemplate* pTemplate = m_pTemplates[4];
    if (!pTemplate)
        return;
    auto* pDoc = new CBrowseDoc(g_session);
    const BOOL bAutoDelete = pDoc->m_bAutoDelete;
    // Auto-delete is off during frame creation so that the delete below cannot hit a document that
    // has already deleted itself.
    pDoc->m_bAutoDelete = FALSE;
    CFrameWnd* pFrame = pTemplate->CreateNewFrame(pDoc, nullptr);
    pDoc->m_bAutoDelete = bAutoDelete;
    if (!pFrame) {
        delete pDoc;
        return;
    }
    pTemplate->InitialUpdateFrame(pFrame, pDoc, TRUE);
    pTemplate->AddDocument(pDoc);
    m_pBrowseFrame = dynamic_cast<CBrowseFrame*>(pFrame);
}

void CStoreApp::BrowseObject(const CString& strName)
{
    OpenBrowser();
    if (!m_pBrowseFrame || !g_session)
        return;
    // The looked-up reference is owned here and deleted on return, after ShowObject has run. A
    // lookup that finds nothing leaves the browser as it was.
    std::unique_ptr<StoreValueRef> pObject;
    try {
        pObject.reset(g_session->LookupObject(strName));
    } catch (StoreException* e) {
        AfxReportAndDelete(e, MB_ICONHAND, 0);
        return;
    }
    if (pObject)
        m_pBrowseFrame->ShowObject(pObject.get());
}

void CStoreApp::OnStoreBrowse()
{
    OpenBrowser();
}

void CStoreApp::OnGoToAddress()
{
    if (!CanOpenObjects())
        return;
    // The address is asked for before the browser opens, so cancelling leaves no new window
    // behind. The result lives inside the dialog object, which must last until ShowObject returns.
    CLocateObjectDlg dlg(m_pMainWnd);
    if (dlg.DoModal() != IDOK)
        return;
    OpenBrowser();
    if (m_pBrowseFrame)
        m_pBrowseFrame->ShowObject(&dlg.m_result);
}

void CStoreApp::OnStoreStatistics()
{
    OpenBrowser();
    if (m_pBrowseFrame)
        if (auto* pDoc = dynamic_cast<CBrowseDoc*>(m_pBrowseFrame->GetActiveDocument()))
            pDoc->OnUpdateStatistics();
}

void CStoreApp::OnUpdateCanBrowse(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_pCurrentStoreDoc != nullptr && g_session != nullptr);
}

void CStoreApp::OnUpdateStoreStatistics(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_pCurrentStoreDoc != nullptr && g_session != nullptr);
}

// Indexes outside 0 to 4 read as 0, so a caller need not know how many flags there are.
int CStoreApp::GetBrowseSetting(int nIndex)
{
    return nIndex >= 0 && nIndex < 5 ? m_statsFlags[nIndex] : 0;
}

void CStoreApp::OnNewObjectDiagram()
{
    if (!CanOpenObjects())
        return;
    CDefinitionNameDlg dlg(CNameListDlg::kModeChoose);
    if (dlg.DoModal() != IDOK || dlg.m_strName.IsEmpty())
        return;
    // This diagram starts from a chosen name and without a root object, so its content comes from
    // OnOpenDocument below and not from RelayoutViews as in NewObjectDiagram.
    auto* pDoc = FrameDiagram(m_pTemplates[1], new CDiagramDoc(dlg.m_strName, nullptr, CString(), 0));
    if (!pDoc)
        return;
    CFrameWnd* pFrame = GetDocFrame(pDoc);
    // The frame exists before the document is loaded. It joins m_diagramFrames only after a
    // successful load; on failure it is closed by message, the ordinary way for a frame to go.
    if (pDoc->OnOpenDocument(nullptr)) {
        if (pFrame)
            m_diagramFrames.Add(pFrame);
    } else if (pFrame) {
        pFrame->SendMessage(WM_CLOSE);
    }
}

void CStoreApp::OnBrowserOpen()
{
    // m_pBrowseFrame is dereferenced below without a test of its own and relies on this check.
    if (!HasBrowser())
        return;
    CWaitCursor wait;
    try {
        // A FALSE result and an exception lead to the same message; only the exception has a text
        // to put into it.
        if (CDocument* pDoc = m_pBrowseFrame->GetActiveDocument())
            if (!pDoc->OnOpenDocument(kFormEntry))
                AfxMessageBox(CatalogueText(IDS_REG_BROWSER_FAILED, CString()), MB_ICONHAND, 0);
    } catch (CException* e) {
        AfxMessageBox(CatalogueText(IDS_REG_BROWSER_FAILED, AfxTakeErrorText(e)), MB_ICONHAND, 0);
    }
}

void CStoreApp::OnBrowserSave()
{
    if (!HasBrowser())
        return;
    CWaitCursor wait;
    try {
        // Saving follows the same pattern as OnBrowserOpen, with kFormEntry as the name and both
        // kinds of failure reported alike.
        if (CDocument* pDoc = m_pBrowseFrame->GetActiveDocument())
            if (!pDoc->OnSaveDocument(kFormEntry))
                AfxMessageBox(CatalogueText(IDS_REG_BROWSER_FAILED, CString()), MB_ICONHAND, 0);
    } catch (CException* e) {
        AfxMessageBox(CatalogueText(IDS_REG_BROWSER_FAILED, AfxTakeErrorText(e)), MB_ICONHAND, 0);
    }
}
