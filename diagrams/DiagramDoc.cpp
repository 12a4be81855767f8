// The object-diagram documents: their construction and names, the model operations the view and
// the application ask for, the expansion of a node along its relationships, and their commands.
#include <diagrams/DiagramDoc.h>

#include <entrylists/AppServices.h>
#include <entrylists/EntryListBox.h>
#include <forms/StoredFormServices.h>
#include <res/IdsObjectDiagram.h>
#include <store/SessionConnection.h>

#include <engine/Engine.h>

#include <memory>
#include <res/Text.h>

// Ties one CDiagramModel, which the document owns until its destructor, to the MFC views and the
// object store. Objects arrive as StoreValueRef pointers through AddStartObject, AddRelation or
// AddFromList, which take over the references and let the model build nodes and links;
// RelayoutViews measures and repaints. ExpandNode looks up the entries of a class and passes the
// relationships it finds to FollowEntry, which opens the member and adds its node. The diagram is
// kept in the store, not in files: OnOpenDocument loads by m_strName and DeleteContents saves
// under it, so the name must be set first. The read-only document reuses this machinery with its
// own file and expand commands.
IMPLEMENT_DYNCREATE(CDiagramDoc, CDocument)
IMPLEMENT_DYNCREATE(CReadOnlyDiagramDoc, CDiagramDoc)

BEGIN_MESSAGE_MAP(CDiagramDoc, CDocument)
    ON_COMMAND(ID_FILE_SAVE, OnFileSave)
    ON_UPDATE_COMMAND_UI(ID_FILE_SAVE, OnUpdateAlways)
    ON_COMMAND(ID_FILE_SAVE_AS, OnFileSaveAs)
    ON_UPDATE_COMMAND_UI(ID_FILE_SAVE_AS, OnUpdateAlways)
    ON_COMMAND(ID_OBJDIAG_OPEN_OBJECT, OnOpenObject)
    ON_UPDATE_COMMAND_UI(ID_OBJDIAG_OPEN_OBJECT, OnUpdateNodeSelected)
    ON_COMMAND(ID_OBJDIAG_INSPECT, OnInspect)
    ON_UPDATE_COMMAND_UI(ID_OBJDIAG_INSPECT, OnUpdateNodeSelected)
    ON_COMMAND(ID_OBJDIAG_CLOSE_FORMS, OnCloseForms)
    ON_UPDATE_COMMAND_UI(ID_OBJDIAG_CLOSE_FORMS, OnUpdateFormOpen)
    ON_COMMAND(ID_OBJDIAG_CLOSE_ALL_FORMS, OnCloseAllForms)
    ON_UPDATE_COMMAND_UI(ID_OBJDIAG_CLOSE_ALL_FORMS, OnUpdateAlways)
    ON_COMMAND(ID_OBJDIAG_SETTINGS, OnSettings)
    ON_UPDATE_COMMAND_UI(ID_OBJDIAG_SETTINGS, OnUpdateAlways)
    ON_COMMAND(ID_OBJDIAG_NEW_OR_EXPAND, OnNewOrExpand)
    ON_UPDATE_COMMAND_UI(ID_OBJDIAG_NEW_OR_EXPAND, OnUpdateNewOrExpand)
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CReadOnlyDiagramDoc, CDiagramDoc)
    ON_COMMAND(ID_FILE_SAVE, OnRefused)
    ON_COMMAND(ID_FILE_SAVE_AS, OnRefused)
    ON_COMMAND(ID_FILE_OPEN, OnRefused)
    ON_UPDATE_COMMAND_UI(ID_FILE_SAVE, OnUpdateDisabled)
    ON_UPDATE_COMMAND_UI(ID_FILE_SAVE_AS, OnUpdateDisabled)
    ON_UPDATE_COMMAND_UI(ID_FILE_OPEN, OnUpdateDisabled)
END_MESSAGE_MAP()

namespace {

// The texts the expansion compares the side of a relationship with.
const CString& SideSet()
{
    // Converted from the ANSI constant on the first call and then kept, so the returned reference
    // stays valid and no conversion runs during program start-up.
    static const CString s = CString::FromAnsi(kSideSet);
    return s;
}
const CString& SideOne()
{
    static const CString s = CString::FromAnsi(kSideOne);
    return s;
}

// The first text given to the entry listing and to the application's open operations.
constexpr const TCHAR* kEntryListing = _T("diagram");

} // namespace

// ---------------------------------------------------------------------------------------------
// construction and names

CDiagramDoc::CDiagramDoc() : m_pModel(new CDiagramModel) {}

// Takes over pStart; a null pStart gives an empty diagram. Nothing is laid out here because no
// view is attached to a document still under construction.
CDiagramDoc::CDiagramDoc(const CString& strName, StoreValueRef* pStart, const CString& strStartClass, int nFormValue)
    : m_pModel(new CDiagramModel)
{
    if (pStart)
        AddStartObject(pStart, strStartClass, nFormValue);
    NameDocument(strName, FALSE);
}

CDiagramDoc::~CDiagramDoc()
{
    delete m_pModel;
}

// A given name is used as it stands and consumes no number. With an empty name the number comes
// from the application, or is 1 when there is none. The read-only state is a parameter because
// IsReadOnly would answer FALSE while the base constructor runs: the object's runtime class is
// still CDiagramDoc then.
void CDiagramDoc::NameDocument(const CString& strName, BOOL bReadOnly)
{
    if (!strName.IsEmpty()) {
        m_bUntitled = FALSE;
        m_strName = strName;
        SetTitle(CatalogueText(IDS_OBJDIAG_TITLE_NAMED, strName));
        return;
    }
    CDiagramServices* pApp = CDiagramServices::Get();
    CString strNumber;
    // the diagram counter advances for both kinds; a read-only diagram then takes its own
    int nNumber = pApp ? pApp->NextDiagramNumber(FALSE) : 1;
    // Overwrites the number just drawn. If the two calls answer 4 and 2, a read-only diagram is
    // named with 2, and the 4 is used up without appearing in a name.
    if (bReadOnly && pApp)
        nNumber = pApp->NextDiagramNumber(TRUE);
    strNumber.Format(_T("%d"), nNumber);
    m_bUntitled = TRUE;
    m_strName = CatalogueText(bReadOnly ? IDS_OBJDIAG_READONLY_NAME_FORMAT : IDS_OBJDIAG_NAME_FORMAT, strNumber);
    // The title is built from the finished name, so m_strName has to be formatted first.
    SetTitle(CatalogueText(bReadOnly ? IDS_OBJDIAG_TITLE_READONLY : IDS_OBJDIAG_TITLE_UNTITLED, m_strName));
}

CReadOnlyDiagramDoc::CReadOnlyDiagramDoc() = default;

// Runs the default base constructor on purpose: the named one would call NameDocument with FALSE
// and draw an extra number before this body names the document as read-only.
CReadOnlyDiagramDoc::CReadOnlyDiagramDoc(const CString& strName, StoreValueRef* pStart, const CString& strStartClass,
                                         int nFormValue)
{
    if (pStart)
        AddStartObject(pStart, strStartClass, nFormValue);
    NameDocument(strName, TRUE);
}

// Decided by the runtime class, so there is no flag to keep in step, and classes derived from
// CReadOnlyDiagramDoc count as read-only too.
BOOL CDiagramDoc::IsReadOnly() const
{
    return IsKindOf(RUNTIME_CLASS(CReadOnlyDiagramDoc));
}

// ---------------------------------------------------------------------------------------------
// forwarders and layout

CSize CDiagramDoc::GetExtent()
{
    return m_pModel ? m_pModel->GetExtent() : CSize(400, 200);
}

CDiagramItem* CDiagramDoc::HitTest(CPoint pt)
{
    return m_pModel ? m_pModel->HitTest(pt) : nullptr;
}

void CDiagramDoc::Select(CDiagramItem* pItem, CDC* pDC, CViewFonts* pFonts)
{
    if (m_pModel)
        m_pModel->Select(pItem, pDC, pFonts);
}

void CDiagramDoc::DeselectAll(CDC* pDC, CViewFonts* pFonts)
{
    if (m_pModel)
        m_pModel->DeselectAll(pDC, pFonts);
}

void CDiagramDoc::Draw(CDC* pDC, CViewFonts* pFonts, BOOL bMiniature)
{
    if (m_pModel)
        m_pModel->Draw(pDC, pFonts, bMiniature);
}

CView* CDiagramDoc::GetFirstView() const
{
    POSITION pos = GetFirstViewPosition();
    return pos ? GetNextView(pos) : nullptr;
}

CDiagramView* CDiagramDoc::GetDiagramView() const
{
    for (POSITION pos = GetFirstViewPosition(); pos;)
        if (auto* pView = dynamic_cast<CDiagramView*>(GetNextView(pos)))
            return pView;
    return nullptr;
}

// Runs work at once, before returning, so callers may capture locals by reference. FALSE means
// work was not called because there is no diagram view or its window does not exist; the caller
// then needs its own fallback.
BOOL CDiagramDoc::WithViewContext(const std::function<void(CDC* pDC, CViewFonts* pFonts)>& work)
{
    CDiagramView* pView = GetDiagramView();
    if (!pView || !::IsWindow(pView->GetSafeHwnd()))
        return FALSE;
    CClientDC dc(pView);
    // Gives the client context the view's mapping and scroll origin, so the model measures and
    // draws in the same coordinates as in a normal paint.
    pView->OnPrepareDC(&dc, nullptr);
    work(&dc, &pView->m_fonts);
    return TRUE;
}

// Call after a change to nodes, links, spacing or fonts. Layout comes before UpdateAllViews so
// that the views repaint with the new positions; the null sender means that no view is left out.
void CDiagramDoc::RelayoutViews()
{
    if (!m_pModel)
        return;
    if (!WithViewContext([&](CDC* pDC, CViewFonts* pFonts) { m_pModel->Layout(pDC, pFonts); })) {
        // no window yet: the layout measures with a screen context and the default font
        CWindowDC dc(nullptr);
        m_pModel->Layout(&dc, nullptr);
    }
    UpdateAllViews(nullptr);
}

// ---------------------------------------------------------------------------------------------
// what the application and the view ask

BOOL CDiagramDoc::AddStartObject(StoreValueRef* pObject, const CString& strClass, int nFormValue)
{
    SetModifiedFlag(TRUE);
    if (!m_pModel || !pObject || m_pModel->FindNode(pObject, strClass)) {
        delete pObject;
        return FALSE;
    }
    return m_pModel->AddNode(nullptr, CString(objdiag::kNoParentName), pObject, strClass, nFormValue) != nullptr;
}

// Takes over both references. Note the parameter order: strLabel2 comes before strLabel1, while
// the model calls below receive label 1 first. Swapping them compiles without complaint and
// exchanges the ends of the link.
BOOL CDiagramDoc::AddRelation(StoreValueRef* pParentObject, const CString& strParentName, StoreValueRef* pObject,
                              const CString& strName, int nFormValue, const CString& strLabel2,
                              const CString& strLabel1)
{
    // These owners free the references on the early returns as well. The parent stays owned here
    // and is freed on return, so the model can use that pointer during the calls below but must
    // not keep it.
    std::unique_ptr<StoreValueRef> parent(pParentObject), object(pObject);
    SetModifiedFlag(TRUE);
    if (!m_pModel || !pObject)
        return FALSE;
    // The object is already shown, so a link is enough. With A and B both in the diagram, relating
    // A to B adds a link and no node. Without a parent in the diagram there is nothing to link
    // from, and the answer is FALSE.
    if (m_pModel->FindNode(pObject, strName)) {
        if (!pParentObject || !m_pModel->FindNode(pParentObject, strParentName))
            return FALSE;
        m_pModel->AddLink(strLabel1, strLabel2, pParentObject, strParentName, pObject, strName, TRUE);
        return TRUE;
    }
    CDiagramNode* pNode = m_pModel->AddNode(pParentObject, strParentName, object.release(), strName, nFormValue);
    // The link takes the object from the new node, since the reference passed in now belongs to
    // the model. Without a parent the node stands unlinked.
    if (pNode && pParentObject)
        m_pModel->AddLinkAuto(strLabel1, strLabel2, pParentObject, strParentName, pNode->GetObject(), strName);
    RelayoutViews();
    return pNode != nullptr;
}

// Borrows pObject: unlike AddRelation, it leaves the reference with the caller.
BOOL CDiagramDoc::HasNodeFor(StoreValueRef* pObject, const CString& strName)
{
    return m_pModel && pObject && m_pModel->FindNode(pObject, strName) != nullptr;
}

void CDiagramDoc::ExpandObject(StoreValueRef* pObject, const CString& strName)
{
    if (!m_pModel)
        return;
    if (CDiagramNode* pNode = m_pModel->FindNode(pObject, strName))
        ExpandNode(pNode, strName);
}

// Adds the direct neighbours of a node, one level deep: the new nodes are not expanded in turn.
// The three lists from ListEntries run in parallel, one position per entry, and the loop ends when
// one of them runs out or the model has no room for another node.
void CDiagramDoc::ExpandNode(CDiagramNode* pNode, const CString& strClass)
{
    if (!pNode || pNode->IsExpanded() || !m_pModel)
        return;
    // Marked before the store is read, so a second call returns at once, even if this one found
    // nothing or was cut short by an exception.
    pNode->MarkExpanded();
    try {
        {
            // The inner block closes this dictionary before the access scope below opens.
            StoreDictionary dict;
            if (!pNode->GetObject() || strClass.IsEmpty() || !dict.IsDefined(strClass) || !g_session)
                return;
        }
        StoreAccessScope scope(kAccessReadWrite);
        CStringList ids, labels, types, followed;
        StoreObjectAccess::ListEntries(CString(kEntryListing), strClass, ids, labels, types);
        POSITION pId = ids.GetHeadPosition(), pLabel = labels.GetHeadPosition(), pType = types.GetHeadPosition();
        while (pId && pLabel && pType && m_pModel->HasRoomForNode()) {
            CString strId = ids.GetNext(pId), strLabel = labels.GetNext(pLabel), strType = types.GetNext(pType);
            // an entry with a value path shows a member of another entry's object: the member
            // itself is followed once, under its own entry
            if (!strLabel.IsEmpty() || followed.Find(strId))
                continue;
            // Recorded after the value path test, so a skipped entry does not block its id. For
            // entries X with a path, X without and X without again, the second is followed and the
            // third is skipped.
            followed.AddTail(strId);
            CString r1, r2, r3;
            BOOL bFlag = FALSE, bFound = FALSE;
            {
                StoreDictionary dict;
                CString cls = strClass, id = strId;
                // Up to three lookups are tried, and the first hit wins. Whichever succeeds, r1 is
                // the name used to open the member, r2 the class name of the new node and r3 the
                // second link label. Each attempt has its own dictionary and fresh copies of class
                // and id, so nothing left by a failed one affects the next.
                if (dict.FindLinkBothWays(r1, cls, id, r2, r3)) {
                    bFound = bFlag = TRUE;
                }
            }
            if (!bFound) {
                StoreDictionary dict;
                CString cls = strClass, id = strId;
                r1.Empty(), r2.Empty(), r3.Empty();
                // The same lookup from the other end: id and class change places and the results
                // come back in reverse order, so r1 to r3 keep their meaning for FollowEntry.
                if (dict.FindLinkBothWays(id, cls, r3, r2, r1))
                    bFound = bFlag = TRUE;
            }
            if (!bFound) {
                StoreDictionary dict;
                CString cls = strClass, id = strId;
                r1.Empty(), r2.Empty(), r3.Empty();
                if (dict.FindRelationship(id, cls, r2)) {
                    // This lookup fills r2 alone, so the entry's own id serves as r1. For an entry
                    // "orders" FollowEntry gets r1 "orders", an empty r3 and bFlag FALSE.
                    r1 = strId;
                    bFound = TRUE;
                }
            }
            if (bFound)
                FollowEntry(pNode, strClass, strId, strLabel, strType, r1, r2, r3, bFlag);
        }
        scope.Complete();
    } catch (CException* e) {
        // the store could not answer: what was added so far stays
        AfxReportAndDelete(e, MB_ICONHAND, 0);
    }
    // Also reached after an exception, so nodes added before the failure get a position and are
    // drawn.
    RelayoutViews();
    if (CDiagramView* pView = GetDiagramView())
        pView->ScrollToNode(pNode);
}

// Opens the member behind one entry and hangs it under pNode: a set becomes a list node, a single
// object a child node, and any other kind is ignored. A CException thrown by the dictionary tests
// leaves this method and ends the loop in ExpandNode, while one thrown during opening is caught
// here and the loop goes on.
void CDiagramDoc::FollowEntry(CDiagramNode* pNode, const CString& strClass, const CString& strId,
                              const CString& strLabel, const CString& strType, const CString& r1, const CString& r2,
                              const CString& r3, BOOL bFlag)
{
    CString strKind;
    {
        StoreDictionary dict;
        if (dict.TestEntryFlagA(strClass, strId))
            return;
        CString s1, s2;
        int n = kNotSet;
        if (dict.FindDefinitionByPartsB(strType, s1, s2, n))
            return;
        // Besides its yes or no, this call fills strKind, which decides below between the two
        // sides.
        if (!dict.IsPlainText(r1, strClass, strKind))
            return;
        dict.Finish();
    }
    StoreValueRef* pObject = pNode->GetObject();
    if (!pObject)
        return;
    const BOOL bSet = strKind == SideSet();
    if (!bSet && strKind != SideOne())
        return;
    try {
        StoreHandle result = 0;
        StoreObjectAccess& access = g_session->GetObjectAccess();
        const BOOL bOpened =
            bSet ? access.OpenMemberObject(pObject->GetKey(), strClass, strId, strType, strLabel, r1, bFlag, result)
                 : access.OpenMemberObjectChecked(pObject->GetKey(), strClass, strId, strType, strLabel, r1, bFlag,
                                                  result);
        // An opened member without a handle has no object to show, so no node is made.
        if (!bOpened || !result)
            return;
        auto* pRef = new StoreValueRef(result);
        CDiagramNode* pNew = nullptr;
        if (bSet) {
            pNew = m_pModel->AddListNode(pNode, pRef, r2, GetDiagramView());
            // A refused list node leaves the reference with this method, so it is freed here.
            if (!pNew)
                delete pRef;
        } else {
            pNew = m_pModel->AddChildNode2(pNode, pRef, r2);
        }
        if (pNew)
            m_pModel->AddLinkBetween(strId, r3, pNode, pNew);
    } catch (CException* e) {
        // one member that cannot be opened is skipped
        e->Delete();
    }
}

// Takes over pObject and frees it when it is refused, for instance because the list node already
// has a child for the same object.
void CDiagramDoc::AddFromList(CListNode* pListNode, StoreValueRef* pObject, const CString& strClass)
{
    std::unique_ptr<StoreValueRef> object(pObject);
    if (!pListNode || !pObject || !m_pModel || pListNode->HasChildObject(pObject))
        return;
    CDiagramNode* pNode = m_pModel->AddChildNode(pListNode, object.release(), strClass);
    if (!pNode)
        return;
    m_pModel->AddLinkBetween(CatalogueText(IDS_OBJDIAG_FROM_LIST_LABEL1), CatalogueText(IDS_OBJDIAG_FROM_LIST_LABEL2),
                             pListNode, pNode);
    // Needed although ExpandNode lays out too: that method returns early, without a layout, when
    // the class is not defined in the dictionary, and the new node would then have no position.
    RelayoutViews();
    ExpandNode(pNode, strClass);
}

// Takes over pObject. A window that belongs to no list node ends the call, with the reference
// freed.
void CDiagramDoc::AddFromListWindow(CWnd* pListWnd, StoreValueRef* pObject, const CString& strClass)
{
    auto* pNode = m_pModel ? dynamic_cast<CListNode*>(m_pModel->FindNodeOfWindow(pListWnd)) : nullptr;
    if (!pNode) {
        delete pObject;
        return;
    }
    AddFromList(pNode, pObject, strClass);
}

// Borrows pObject. Without a view window the model gets a null context and null fonts: the state
// is still recorded, and the layout that follows measures on its own.
void CDiagramDoc::SetFormStateFor(StoreValueRef* pObject, int nFormValue)
{
    if (!m_pModel)
        return;
    if (!WithViewContext(
            [&](CDC* pDC, CViewFonts* pFonts) { m_pModel->SetFormStateFor(pObject, nFormValue, pDC, pFonts); }))
        m_pModel->SetFormStateFor(pObject, nFormValue, nullptr, nullptr);
    RelayoutViews();
}

void CDiagramDoc::RefreshAllNodes()
{
    if (m_pModel)
        m_pModel->RefreshAll();
    RelayoutViews();
}

void CDiagramDoc::ReloadAllNodes()
{
    if (m_pModel)
        m_pModel->ReloadAll();
    RelayoutViews();
}

void CDiagramDoc::OnFontsChanged()
{
    // Fonts first: the layout measures text with the view's fonts and would otherwise use the old
    // sizes.
    if (CDiagramView* pView = GetDiagramView())
        pView->RebuildFonts();
    RelayoutViews();
}

// ---------------------------------------------------------------------------------------------
// the framework's side

BOOL CDiagramDoc::OnNewDocument()
{
    // The base class calls DeleteContents, which in this class does not empty the model, so a
    // start object placed by the constructor survives.
    return CDocument::OnNewDocument();
}

// The path is ignored: the diagram is found in the store by m_strName, which must already be set.
// The base version is not called, since it would open a file and run DeleteContents, which here
// saves.
BOOL CDiagramDoc::OnOpenDocument(LPCTSTR)
{
    if (!m_pModel)
        return FALSE;
    try {
        m_pModel->Load(m_strName);
    } catch (CException* e) {
        // the load has shown its message (or the store its own); the open fails
        if (!e->IsKindOf(RUNTIME_CLASS(CUserException)))
            AfxReportAndDelete(e, MB_ICONHAND, 0);
        else
            e->Delete();
        return FALSE;
    }
    RelayoutViews();
    if (CDiagramView* pView = GetDiagramView())
        pView->CentreRoot();
    return TRUE;
}

// The framework calls this while closing a document, and here it is the moment the diagram is
// written to the store. The model is not emptied; the destructor frees it. A diagram without
// nodes, name or session is not written.
void CDiagramDoc::DeleteContents()
{
    if (!m_pModel || m_pModel->GetNodeCount() == 0 || m_strName.IsEmpty() || !g_session)
        return;
    // a store opened read-only (or as a layout file) takes no records: nothing is written
    if (CAppServices* pApp = CAppServices::Get(); pApp && !pApp->CanModifyStore())
        return;
    try {
        m_pModel->Save(m_strName);
    } catch (CException* e) {
        // Reported and not passed on, so that a failed save does not interrupt the closing of the
        // document.
        AfxReportAndDelete(e, MB_ICONHAND, 0);
    }
}

// Replaces the framework's prompt for a file name. A document that was not shown, or is
// unmodified, closes without a question; otherwise Cancel is the answer that keeps it open.
BOOL CDiagramDoc::SaveModified()
{
    if (!m_bShown || !IsModified())
        return TRUE;
    const int nAnswer = AfxMessageBox(CatalogueText(IDS_OBJDIAG_SAVE_QUESTION, m_strName),
                                      MB_YESNOCANCEL | MB_ICONQUESTION, HID_OBJDIAG_SAVE_QUESTION);
    return nAnswer != IDCANCEL;
}

// The base call comes last because it can delete this document. Closing the forms needs the model,
// and the application has to drop its pointer while the object still exists.
void CDiagramDoc::OnCloseDocument()
{
    CDiagramServices* pApp = CDiagramServices::Get();
    if (pApp && pApp->GetCloseFormsWithDiagram() && m_pModel)
        m_pModel->CloseForms();
    if (pApp)
        pApp->ForgetDiagramDoc(this, IsReadOnly());
    CDocument::OnCloseDocument();
}

// Empty because the model's Load and Save do the storing, not an archive.
void CDiagramDoc::Serialize(CArchive&) {}

// ---------------------------------------------------------------------------------------------
// commands

void CDiagramDoc::OnUpdateAlways(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(TRUE);
}

void CDiagramDoc::OnUpdateNodeSelected(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(SelectedNode() != nullptr);
}

void CDiagramDoc::OnUpdateFormOpen(CCmdUI* pCmdUI)
{
    CDiagramNode* pNode = SelectedNode();
    pCmdUI->Enable(pNode && pNode->m_bFormOpen);
}

// A new diagram can start from a single object, so list nodes leave the command disabled. The
// read-only document has its own rule.
void CDiagramDoc::OnUpdateNewOrExpand(CCmdUI* pCmdUI)
{
    CDiagramNode* pNode = SelectedNode();
    pCmdUI->Enable(pNode && pNode->IsKindOf(RUNTIME_CLASS(CObjectNode)));
}

// Shows a message and writes nothing; the diagram is saved in DeleteContents.
void CDiagramDoc::OnFileSave()
{
    AfxMessageBox(CatalogueText(IDS_OBJDIAG_SAVE_INFO), MB_ICONINFORMATION, HID_OBJDIAG_SAVE_INFO);
}

void CDiagramDoc::OnFileSaveAs()
{
    AfxMessageBox(CatalogueText(IDS_OBJDIAG_SAVE_AS_INFO), MB_ICONINFORMATION, HID_OBJDIAG_SAVE_INFO);
}

void CDiagramDoc::OnOpenObject()
{
    CDiagramNode* pNode = SelectedNode();
    if (!pNode || !g_session)
        return;
    // a list node answers a new reference, an object node its own
    std::unique_ptr<StoreValueRef> owned(pNode->IsKindOf(RUNTIME_CLASS(CListNode)) ? pNode->GetObject() : nullptr);
    StoreValueRef* pObject = owned ? owned.get() : pNode->GetObject();
    if (!pObject)
        return;
    CString strClass = pNode->GetName();
    CAppServices* pApp = CAppServices::Get();
    if (!pApp)
        return;
    StoreValueRef* pLocated = nullptr;
    try {
        StoreAccessScope scope(kAccessReadWrite);
        // The access scope covers just this lookup and ends with the try block, before the
        // application opens the object.
        pLocated = g_session->LocateObject(pObject->GetKey());
        scope.Complete();
    } catch (CException* e) {
        AfxReportAndDelete(e, MB_ICONHAND, 0);
        return;
    }
    pApp->OpenObject(CString(), pLocated, strClass, nullptr, nullptr, CString());
}

void CDiagramDoc::OnInspect()
{
    CDiagramNode* pNode = SelectedNode();
    if (!pNode)
        return;
    std::unique_ptr<StoreValueRef> owned(pNode->IsKindOf(RUNTIME_CLASS(CListNode)) ? pNode->GetObject() : nullptr);
    StoreValueRef* pObject = owned ? owned.get() : pNode->GetObject();
    if (!pObject)
        return;
    // The inspector gets a reference of its own made from the key, because the one used here
    // belongs to the node or is freed on return. Without an application nobody takes it over, so
    // it is deleted.
    auto* pRef = new StoreValueRef(pObject->GetKey());
    if (CAppServices* pApp = CAppServices::Get())
        pApp->OpenInspector(pRef);
    else
        delete pRef;
}

void CDiagramDoc::OnCloseForms()
{
    CDiagramNode* pNode = SelectedNode();
    CDiagramServices* pApp = CDiagramServices::Get();
    // Limited to object nodes, whose GetObject answers the node's own reference; a list node would
    // answer a new one that this call does not free.
    if (pNode && pApp && pNode->IsKindOf(RUNTIME_CLASS(CObjectNode)))
        pApp->CloseFormsOf(pNode->GetObject());
}

void CDiagramDoc::OnCloseAllForms()
{
    if (m_pModel)
        m_pModel->CloseForms();
}

void CDiagramDoc::OnSettings()
{
    CDiagramServices* pApp = CDiagramServices::Get();
    if (!pApp || !m_pModel)
        return;
    // The dialog edits copies, so a cancelled one leaves the model's spacing untouched.
    int nGap = m_pModel->m_nGap, nSpacing = m_pModel->m_nSpacing;
    if (!pApp->EditDiagramSettings(nGap, nSpacing))
        return;
    m_pModel->SetSpacing(nGap, nSpacing);
    RelayoutViews();
}

// Opens a separate diagram that starts at the selected object and leaves this one unchanged. The
// new reference is made from the key, so the two diagrams do not share a pointer.
void CDiagramDoc::OnNewOrExpand()
{
    auto* pNode = dynamic_cast<CObjectNode*>(SelectedNode());
    if (!pNode || !pNode->m_pObject)
        return;
    CString strClass = pNode->GetName();
    if (CAppServices* pApp = CAppServices::Get())
        pApp->OpenObjectDiagram(new StoreValueRef(pNode->m_pObject->GetKey()), strClass);
}

void CReadOnlyDiagramDoc::OnRefused()
{
    // the file commands do nothing in a read-only diagram (their update handlers disable them)
}

void CReadOnlyDiagramDoc::OnUpdateDisabled(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(FALSE);
}

// Enabled for object and list nodes alike until they are expanded, since here the command works in
// place.
void CReadOnlyDiagramDoc::OnUpdateNewOrExpand(CCmdUI* pCmdUI)
{
    CDiagramNode* pNode = SelectedNode();
    pCmdUI->Enable(pNode && !pNode->IsExpanded());
}

// Grows this diagram in place instead of opening another: an object node is expanded along its
// relationships, while a list node adds its current object as a child.
void CReadOnlyDiagramDoc::OnNewOrExpand()
{
    CDiagramNode* pNode = SelectedNode();
    if (!pNode)
        return;
    if (pNode->IsKindOf(RUNTIME_CLASS(CObjectNode))) {
        ExpandNode(pNode, pNode->GetName());
    } else if (auto* pList = dynamic_cast<CListNode*>(pNode)) {
        // For a list node GetObject answers a new reference, which AddFromList takes over, so
        // nothing is freed here.
        if (StoreValueRef* pObject = pList->GetObject())
            AddFromList(pList, pObject, pList->GetName());
    }
}
