/*
 * Implements the document behind a diagram window, from opening a store or layout file to saving,
 * importing and menu handling. OpenStore fills g_session, the one connection all documents share,
 * or only reads a layout file. CreateContentModel then settles the kind and builds the model that
 * the views draw. Edits collect in the dictionary's working state under m_strObjectName, and
 * saving exports that state to a file or, through a temporary file, to the store item
 * m_strItemName. Only the document with m_bOwnsConnection set deletes the connection and shuts the
 * library down. Most failures travel as exceptions and turn into message boxes in the command
 * handlers.
 */
#include <documents/StoreDoc.h>
#include <res/Text.h>

#include <diagrams/cloud/CloudDiagram.h>
#include <diagrams/framework/DiagramContent.h>
#include <diagrams/hierarchy/HierarchyDiagram.h>
#include <diagrams/memberbox/MemberBoxDiagram.h>
#include <diagrams/nested/NestedBoxDiagram.h>
#include <documents/SplitChildFrame.h>
#include <documents/DocumentServices.h>
#include <documents/StoreListView.h>
#include <documents/StoreView.h>
#include <res/IdsEntryList.h>
#include <res/IdsStoreDoc.h>
#include <res/IdsStoreList.h>
#include <res/IdsMainFrame.h>
#include <store/SessionConnection.h>

#include <engine/core/StoreException.h>
#include <engine/db/StoreTransaction.h>
#include <engine/dict/StoreDictionary.h>
#include <engine/values/StoreValueRef.h>
#include <engine/vocabulary.h>

#include <filesystem>
#include <memory>

IMPLEMENT_DYNCREATE(CStoreDoc, CDocument)
IMPLEMENT_DYNCREATE(CBoundView2, CBoundView)
IMPLEMENT_DYNCREATE(CInPlaceFrame, CFrameWnd)

BEGIN_MESSAGE_MAP(CStoreDoc, CDocument)
    ON_COMMAND(ID_STOREDOC_KIND_1, SwitchToKind1)
    ON_UPDATE_COMMAND_UI(ID_STOREDOC_KIND_1, OnUpdateKind1)
    ON_COMMAND(ID_STOREDOC_KIND_2, SwitchToKind2)
    ON_UPDATE_COMMAND_UI(ID_STOREDOC_KIND_2, OnUpdateKind2)
    ON_COMMAND(ID_STOREDOC_KIND_3, SwitchToKind3)
    ON_UPDATE_COMMAND_UI(ID_STOREDOC_KIND_3, OnUpdateKind3)
    ON_COMMAND(ID_STOREDOC_KIND_4, SwitchToKind4)
    ON_UPDATE_COMMAND_UI(ID_STOREDOC_KIND_4, OnUpdateKind4)
    ON_COMMAND(ID_STOREDOC_KIND_5, SwitchToKind5)
    ON_UPDATE_COMMAND_UI(ID_STOREDOC_KIND_5, OnUpdateKind5)
    ON_COMMAND(ID_FILE_SAVE, OnFileSave)
    ON_COMMAND(ID_FILE_SAVE_AS, OnFileSaveAs)
    ON_COMMAND(ID_STOREDOC_OPEN_COPY, OnOpenCopy)
    ON_COMMAND(ID_STOREDOC_CLOSE_FAILED, OnCloseAfterFailure)
    ON_COMMAND(ID_STOREDOC_CLEAR_SELECTION, OnClearSelection)
    ON_UPDATE_COMMAND_UI(ID_STOREDOC_CLEAR_SELECTION, OnUpdateClearSelection)
    ON_COMMAND(ID_STOREDOC_TOGGLE_LINKS_1, OnToggleLinks1)
    ON_UPDATE_COMMAND_UI(ID_STOREDOC_TOGGLE_LINKS_1, OnUpdateToggleLinks1)
    ON_COMMAND(ID_STOREDOC_TOGGLE_LINKS_2, OnToggleLinks2)
    ON_UPDATE_COMMAND_UI(ID_STOREDOC_TOGGLE_LINKS_2, OnUpdateToggleLinks2)
    ON_COMMAND(ID_STOREDOC_TOGGLE_LINKS_3, OnToggleLinks3)
    ON_UPDATE_COMMAND_UI(ID_STOREDOC_TOGGLE_LINKS_3, OnUpdateToggleLinks3)
    ON_COMMAND(ID_STOREDOC_TOGGLE_LINKS_4, OnToggleLinks4)
    ON_UPDATE_COMMAND_UI(ID_STOREDOC_TOGGLE_LINKS_4, OnUpdateToggleLinks4)
    ON_COMMAND(ID_STOREDOC_APPLY_MARK, OnApplyMark)
    ON_UPDATE_COMMAND_UI(ID_STOREDOC_APPLY_MARK, OnUpdateApplyMark)
    ON_COMMAND(ID_STOREDOC_REMOVE_MARK, OnRemoveMark)
    ON_UPDATE_COMMAND_UI(ID_STOREDOC_REMOVE_MARK, OnUpdateRemoveMark)
    ON_COMMAND(ID_STOREDOC_SELECT_NODE, OnSelectNode)
    ON_UPDATE_COMMAND_UI(ID_STOREDOC_SELECT_NODE, OnUpdateSelectNode)
    ON_COMMAND(ID_STOREDOC_FIND_NODE, OnFindNode)
    ON_COMMAND(ID_STOREDOC_CHOOSE_NODE, OnChooseNode)
    ON_UPDATE_COMMAND_UI(ID_STOREDOC_CHOOSE_NODE, OnUpdateChooseNode)
    ON_COMMAND(ID_STOREDOC_CHOOSE_AGAIN, OnChooseNode)
    ON_UPDATE_COMMAND_UI(ID_STOREDOC_CHOOSE_AGAIN, OnUpdateChooseAgain)
    ON_COMMAND(ID_STOREDOC_SHOW_ENTRIES, OnShowEntries)
    ON_UPDATE_COMMAND_UI(ID_STOREDOC_SHOW_ENTRIES, OnUpdateShowEntries)
    ON_COMMAND(ID_STOREDOC_DELETE_LINK, OnDeleteLink)
    ON_UPDATE_COMMAND_UI(ID_STOREDOC_DELETE_LINK, OnUpdateDeleteLink)
    ON_COMMAND(ID_STOREDOC_REMOVE_RELATED_1, OnRemoveRelated1)
    ON_UPDATE_COMMAND_UI(ID_STOREDOC_REMOVE_RELATED_1, OnUpdateRemoveRelated)
    ON_COMMAND(ID_STOREDOC_REMOVE_RELATED_2, OnRemoveRelated2)
    ON_UPDATE_COMMAND_UI(ID_STOREDOC_REMOVE_RELATED_2, OnUpdateRemoveRelated)
    ON_COMMAND(ID_STOREDOC_REMOVE_RELATED_3, OnRemoveRelated3)
    ON_UPDATE_COMMAND_UI(ID_STOREDOC_REMOVE_RELATED_3, OnUpdateRemoveRelated)
    ON_COMMAND(ID_STOREDOC_NEW_NODE, OnNewNode)
    ON_UPDATE_COMMAND_UI(ID_STOREDOC_NEW_NODE, OnUpdateNewNode)
    ON_COMMAND(ID_STOREDOC_REMOVE_CHOSEN, OnRemoveChosenNode)
    ON_UPDATE_COMMAND_UI(ID_STOREDOC_REMOVE_CHOSEN, OnUpdateRemoveChosenNode)
    ON_COMMAND(ID_STOREDOC_REMOVE_REGISTERED, OnRemoveRegisteredNode)
    ON_UPDATE_COMMAND_UI(ID_STOREDOC_REMOVE_REGISTERED, OnUpdateRemoveRegisteredNode)
    ON_COMMAND(ID_STOREDOC_NEW_STORED_NAME, OnNewStoredName)
    ON_UPDATE_COMMAND_UI(ID_STOREDOC_NEW_STORED_NAME, OnUpdateNewStoredName)
    ON_COMMAND(ID_STOREDOC_STORE_OBJECT_AS, OnStoreObjectAs)
    ON_UPDATE_COMMAND_UI(ID_STOREDOC_STORE_OBJECT_AS, OnUpdateStoreObjectAs)
    ON_COMMAND(ID_STOREDOC_STORE_BINDING_AS, OnStoreBindingAs)
    ON_UPDATE_COMMAND_UI(ID_STOREDOC_STORE_BINDING_AS, OnUpdateStoreBindingAs)
    ON_COMMAND(ID_STOREDOC_LINK_TO_STORED, OnLinkToStoredName)
    ON_UPDATE_COMMAND_UI(ID_STOREDOC_LINK_TO_STORED, OnUpdateLinkToStoredName)
    ON_COMMAND(ID_STOREDOC_SHOW_MEMBER_TEXTS, OnShowMemberTexts)
    ON_UPDATE_COMMAND_UI(ID_STOREDOC_SHOW_MEMBER_TEXTS, OnUpdateShowMemberTexts)
    ON_COMMAND(ID_STOREDOC_EDIT_MEMBER_TEXT, OnEditMemberText)
    ON_UPDATE_COMMAND_UI(ID_STOREDOC_EDIT_MEMBER_TEXT, OnUpdateEditMemberText)
    ON_COMMAND(ID_STOREDOC_EDIT_ENTRY_TYPES, OnEditEntryTypes)
    ON_UPDATE_COMMAND_UI(ID_STOREDOC_EDIT_ENTRY_TYPES, OnUpdateEditEntryTypes)
    ON_COMMAND(ID_STOREDOC_DEFINITION_PROPS, OnDefinitionProperties)
    ON_UPDATE_COMMAND_UI(ID_STOREDOC_DEFINITION_PROPS, OnUpdateDefinitionProperties)
    ON_COMMAND(ID_STOREDOC_ITEM_PROPERTIES, OnItemProperties)
    ON_UPDATE_COMMAND_UI(ID_STOREDOC_ITEM_PROPERTIES, OnUpdateItemProperties)
    ON_COMMAND(ID_STOREDOC_OBJECT_INFO, OnObjectInfo)
    ON_UPDATE_COMMAND_UI(ID_STOREDOC_OBJECT_INFO, OnUpdateObjectInfo)
    ON_COMMAND(ID_STOREDOC_PRINT_PAGES, OnPrintPages)
    ON_COMMAND(ID_STOREDOC_OPEN_OBJECT_DOC, OnOpenObjectDoc)
    ON_UPDATE_COMMAND_UI(ID_STOREDOC_OPEN_OBJECT_DOC, OnUpdateOpenObjectDoc)
    ON_COMMAND(ID_STOREDOC_OPEN_OBJECT_DIAGRAM, OnOpenObjectDiagram)
    ON_UPDATE_COMMAND_UI(ID_STOREDOC_OPEN_OBJECT_DIAGRAM, OnUpdateEntrySelection)
    ON_COMMAND(ID_STOREDOC_OPEN_INSPECTOR, OnOpenInspector)
    ON_UPDATE_COMMAND_UI(ID_STOREDOC_OPEN_INSPECTOR, OnUpdateEntrySelection)
    ON_COMMAND(ID_STOREDOC_OPEN_OBJECT, OnOpenObject)
    ON_UPDATE_COMMAND_UI(ID_STOREDOC_OPEN_OBJECT, OnUpdateEntrySelection)
    ON_COMMAND(ID_STOREDOC_EDIT_ENTRY_DEFINITION, OnEditEntryDefinition)
    ON_UPDATE_COMMAND_UI(ID_STOREDOC_EDIT_ENTRY_DEFINITION, OnUpdateEditEntryDefinition)
    ON_COMMAND(ID_OBJECTDOC_SWITCH_PRESENTER, OnSwitchPresenter)
    ON_UPDATE_COMMAND_UI(ID_OBJECTDOC_SWITCH_PRESENTER, OnUpdateSwitchPresenter)
    ON_COMMAND_EX(ID_STORELIST_DELETE, OnStoreListCommand)
    ON_UPDATE_COMMAND_UI(ID_STORELIST_DELETE, OnUpdateStoreListDelete)
    ON_COMMAND(ID_STORE_OBJECT_FORM, OnStoreListObjectForm)
    ON_UPDATE_COMMAND_UI(ID_STORE_OBJECT_FORM, OnUpdateStoreListObjectForm)
    ON_COMMAND(ID_STOREDOC_LOAD_INFO, OnLoadInfo)
    ON_UPDATE_COMMAND_UI(ID_STOREDOC_LOAD_INFO, OnUpdateLoadInfo)
    ON_COMMAND(ID_STOREDOC_NOTHING, OnNothing)
END_MESSAGE_MAP()

void (*CStoreDoc::s_pfnShutdown)() = &StoreConnection::Shutdown;

namespace {

// The temporary item file of one opening: removed when the opening ends, on every path.
class ItemFileGuard {
public:
    ItemFileGuard() = default;
    ~ItemFileGuard() { Remove(); }
    // Copying is barred because two guards with one path would both try to remove the file.
    ItemFileGuard(const ItemFileGuard&) = delete;
    ItemFileGuard& operator=(const ItemFileGuard&) = delete;

    // An empty path means that no file is held. Code that got no file empties it so that the guard
    // has nothing to remove.
    CString m_strPath;
    void Remove()
    {
        if (!m_strPath.IsEmpty())
            CStoreDoc::RemoveItemFile(m_strPath);
        // Emptying the path makes a second call harmless, so an early Remove and the one in the
        // destructor can both run.
        m_strPath.Empty();
    }
};

// Deletes the connection in g_session, once; g_session is NULL afterwards.
void DeleteSession()
{
    CStoreConnection* pConnection = g_session;
    // The global is cleared before the delete: code that runs while the connection ends finds
    // none, and an exception from the delete leaves no dangling pointer behind.
    g_session = nullptr;
    delete pConnection;
}

// ResetBrowse on the item, where a failure must not hide the failure being handled.
void ResetBrowseQuietly(const CString& strItem)
{
    try {
        StoreDictionary dict(strItem);
        dict.ResetBrowse();
    } catch (CException* e) {
        // The exception ends here and is deleted here. Callers use this while they handle another
        // failure, or from the destructor, where nothing may escape.
        e->Delete();
    }
}

void HandOverRootNames(CDocumentServices* pApp)
{
    if (!pApp || !g_session)
        return;
    CStringList* pList = nullptr;
    // Root names are handed over only when the application supplies at least one; otherwise the
    // connection keeps what it has.
    if (pApp->GetSessionStringList(pList) > 0 && pList)
        g_session->SetRootName(*pList);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// construction and destruction

void CStoreDoc::InitCommon()
{
    // The address of the global is kept, not its value, so what is read through it follows later
    // openings and closings.
    m_ppConnection = &g_session;
    m_bSaveToFile = FALSE;
    m_bInCommandRouting = FALSE;
    m_bRefreshSuspended = FALSE;
    m_pApp = CDocumentServices::Get();
    m_nLoadCursor = 0;
    SetModifiedFlag(FALSE);
}

void CStoreDoc::Register()
{
    if (m_pApp)
        m_pApp->AddStoreDoc(this);
}

void CStoreDoc::Unregister()
{
    if (!m_pApp)
        return;
    m_pApp->ForgetStoreDoc(this);
}

// Makes the primary document, bound to the default item. It opens no store itself: that is left to
// OpenStore, and the kind stays kNotSet until OpenStore or CreateContentModel settles it.
CStoreDoc::CStoreDoc()
{
    InitCommon();
    m_bPrimary = TRUE;
    Register();
    m_pContent = nullptr;
    m_nKind = kNotSet;
    m_nKindOverride = kNotSet;
    m_strObjectName = DefaultItemName();
    m_strItemName = m_strObjectName;
    m_bGeneratedName = FALSE;
    m_bReadOnlyStore = FALSE;
    m_bFileMode = FALSE;
    m_bLoadFromStart = FALSE;
    m_nLoadedCount = 0;
    m_pBoundView = nullptr;
    m_pZoomView = nullptr;
    m_bNewEmbedding = FALSE;
}

// Makes a further document on a store that is already open, so it never owns the connection. Its
// working state comes from the item's file in the store or, if there is none, from the item named
// secondName.
CStoreDoc::CStoreDoc(const CString& name, const CString& secondName)
{
    InitCommon();
    m_bPrimary = FALSE;
    m_pBoundView = nullptr;
    m_pZoomView = nullptr;
    m_bNewEmbedding = FALSE;
    // This document does not run OpenStore, so it has to take the file mode and the read-only
    // state from the current one.
    if (CStoreDoc* pPrimary = m_pApp ? m_pApp->GetCurrentStoreDoc() : nullptr) {
        m_bFileMode = pPrimary->m_bFileMode;
        m_bReadOnlyStore = pPrimary->m_bReadOnlyStore;
    }
    m_bLoadFromStart = FALSE;
    m_nLoadedCount = 0;
    Register();
    m_nKind = m_pApp ? m_pApp->GetDefaultKind() : 1;
    m_nKindOverride = kNotSet;
    m_pContent = nullptr;
    m_strSecondName = secondName;

    // A constructor that throws gets no destructor call, so the outer handler has to undo Register
    // itself.
    try {
        // the name: given, or generated so that the store does not hold it
        CString strName = name;
        if (strName.IsEmpty()) {
            auto next = [this]() {
                CString number;
                number.Format(u"%d", m_pApp ? m_pApp->NextDiagramNumber() : 1);
                return CatalogueText(IDS_STOREDOC_NEW_NAME, number);
            };
            strName = next();
            // Numbers are drawn until one gives a name the store does not hold. Without a
            // connection the first name is taken.
            if (g_session)
                while (g_session->IsItemNameUsed(strName))
                    strName = next();
            // Save looks at this flag and sends a document with a generated name to SaveAs, so
            // that the user chooses the name.
            m_bGeneratedName = TRUE;
        } else {
            m_bGeneratedName = FALSE;
        }
        m_strObjectName = strName;
        m_strItemName = strName;
        SetTitle(CatalogueText(IDS_STOREDOC_TITLE, m_strItemName));

        try {
            StoreDictionary dict(m_strObjectName);
            ItemFileGuard file;
            // A stored item wins over secondName. When the fetch fails, the path is emptied so
            // that the guard does not remove a file that was never handed over.
            if (g_session && g_session->FetchItemFile(m_strItemName, file.m_strPath)) {
                dict.ImportItemFile(file.m_strPath);
            } else {
                file.m_strPath.Empty();
                if (!dict.InitFromItem(secondName))
                    throw new CDiagramException(CatalogueText(IDS_STOREDOC_NO_ITEM, m_strItemName));
            }
            file.Remove();
            int nUnknown = kNotSet;
            dict.FillBrowseByNameB(nUnknown);
            // An item with more unknown entries than kBrowseLimit is refused. Its working state is
            // reset first, because the document that would have cleaned it up will not exist.
            if (nUnknown > kBrowseLimit) {
                dict.ResetBrowse();
                throw new CDiagramException(CatalogueText(IDS_STOREDOC_FOREIGN_ITEM, m_strItemName));
            }
        } catch (CDiagramException* e) {
            ::MessageBox(nullptr, e->GetExceptionMessage(), CatalogueText(IDS_STOREDOC_CAPTION), MB_OK);
            // The message has been shown by now. The same exception goes on to the caller, which
            // still has to delete it.
            throw;
        }
    } catch (...) {
        // the document never existed: the application must not keep it
        Unregister();
        throw;
    }
}

// Takes things down from the inside out: the model, the item's working state, the connection, the
// library session and last the entry in the application's list.
CStoreDoc::~CStoreDoc()
{
    CWaitCursor wait;
    if (m_pApp)
        m_pApp->ClearPictureCache();
    DeleteContentModel();
    // the item's working state is shared by every document bound to it: it is reset only by
    // the last of them, so closing a second window on an item keeps the first one's edits
    if (!IsItemSharedWithOtherDoc())
        ResetBrowseQuietly(m_strObjectName);

    // The ownership is copied because m_bOwnsConnection is cleared before the decision about the
    // shutdown is made.
    const BOOL bOwner = m_bOwnsConnection;
    if (bOwner && g_session) {
        StoreErrorTrap trap(StoreErrorTrap::g_defaultCategory);
        // A failed close is reported and ends here: an exception that leaves a destructor would
        // end the program.
        try {
            DeleteSession();
        } catch (StoreException* e) {
            g_session = nullptr;
            AfxMessageBox(CatalogueText(IDS_STOREDOC_CLOSE_FAILED, e->GetMessage()), MB_ICONINFORMATION, 0);
            e->Delete();
        }
    }
    m_bOwnsConnection = FALSE;
    // only the document that owned the connection ends the library's session: a further
    // document's end must not shut it down under the primary's connection
    if (bOwner && s_pfnShutdown)
        s_pfnShutdown();
    // The document is still registered while IsItemSharedWithOtherDoc runs, which is why that test
    // leaves out the document itself.
    Unregister();
}

BOOL CStoreDoc::IsItemSharedWithOtherDoc() const
{
    if (!m_pApp)
        return FALSE;
    auto shares = [this](const CStoreDoc* pOther) {
        // The working name is compared, not the name the item is saved under, because the
        // dictionary's state belongs to m_strObjectName.
        return pOther && pOther != this && pOther->m_strObjectName == m_strObjectName;
    };
    return m_pApp->AnyStoreDoc(shares);
}

// ---------------------------------------------------------------------------------------------
// opening

CString CStoreDoc::DefaultItemName()
{
    return CatalogueText(IDS_STOREDOC_DEFAULT_ITEM);
}

// The marker may stand anywhere in the name, in upper or lower case. An empty marker text matches
// nothing; without that test it could be found in any name.
BOOL CStoreDoc::HasFileMarker(const CString& storeName)
{
    CString normalised = storeName;
    normalised.MakeLower();
    CString marker = CatalogueText(IDS_STOREDOC_FILE_MARKER);
    marker.MakeLower();
    return !marker.IsEmpty() && normalised.Find(marker) >= 0;
}

void CStoreDoc::RemoveItemFile(const CString& path)
{
    try {
        CFile::Remove(path);
    } catch (CException* e) {
        // A file that is already gone or cannot be removed is no reason to stop, and the guard's
        // destructor relies on nothing being thrown from here.
        e->Delete();
    }
}

// Opens either a layout file or a store connection, decided by the marker in the name. Failure is
// told by an exception, not by a result, so a plain return means that the document has its data. A
// NULL name is treated as an empty one.
void CStoreDoc::OpenStore(LPCTSTR lpszStoreName)
{
    const CString strStoreName(lpszStoreName ? lpszStoreName : u"");
    // one connection: a second store would overwrite (and later delete) the one in use
    if (g_session) {
        const CString text = CatalogueText(IDS_STOREDOC_SESSION_OPEN);
        AfxMessageBox(text, MB_ICONERROR, 0);
        throw new CDiagramException(text);
    }

    const BOOL bFileMode = HasFileMarker(strStoreName);
    m_bReadOnlyStore = FALSE;

    if (bFileMode) {
        // A layout file needs no connection: g_session stays NULL, and StoreWritable therefore
        // sends later saves to a file.
        StoreDictionary dict;
        if (!dict.ImportItemFile(strStoreName)) {
            // a damaged layout file says what is damaged; any other file is simply no layout file
            const CString text = dict.GetImportRefusal().IsEmpty()
                                     ? CatalogueText(IDS_STOREDOC_FILE_FAILED, strStoreName)
                                     : CatalogueText(IDS_STOREDOC_FILE_DAMAGED, strStoreName, dict.GetImportRefusal());
            AfxMessageBox(text, MB_ICONERROR, 0);
            throw new CDiagramException(text);
        }
        m_bFileMode = TRUE;
        return;
    }
    m_bFileMode = FALSE;

    CDocumentServices* pApp = m_pApp;
    try {
        ItemFileGuard file;
        // If the constructor throws, g_session is still NULL, and the ownership flag on the next
        // statement has not been set for it.
        g_session =
            new CStoreConnection(strStoreName, m_sessionSettings.m_nSessionMode, &m_sessionSettings.m_strStorePath);
        m_bOwnsConnection = TRUE;
        g_session->SetAccessMode(m_sessionSettings.m_nSessionOption);
        m_bReadOnlyStore = g_session->IsReadOnly();

        BOOL bHaveFile = FALSE;
        // An embedding in server mode brings its own item file, which is used in place of a fetch.
        // The guard takes it over and removes it after the import.
        if (pApp && pApp->IsDiagramServerMode() && !m_strEmbedItemFile.IsEmpty()) {
            file.m_strPath = m_strEmbedItemFile;
            bHaveFile = TRUE;
        } else {
            bHaveFile = g_session->FetchItemFile(m_strItemName, file.m_strPath);
            if (!bHaveFile)
                file.m_strPath.Empty();
        }

        if (bHaveFile) {
            StoreDictionary dict;
            if (!ImportStoreItem(dict, file.m_strPath))
                throw new CDiagramException(CatalogueText(IDS_STOREDOC_IMPORT_FAILED));
            // The connection is refreshed only after the import has succeeded; a failed import
            // goes straight to the handlers below.
            g_session->Refresh();
            file.Remove();
            // An item without a stored kind is shown as kind 5, whereas a store without an item
            // file starts with kind 1.
            if (!dict.GetStoredKind(m_nKind))
                m_nKind = 5;
            int nUnknown = kNotSet;
            dict.FillBrowseByNameB(nUnknown);
            dict.Finish();
            // With too many unknown entries the imported state is dropped and the root names are
            // handed over, just as for a store that has no item file. The kind read above stays.
            if (nUnknown > kBrowseLimit) {
                dict.ResetBrowse();
                dict.Finish();
                HandOverRootNames(pApp);
                g_session->ReleaseRoot();
            }
            // Close leaves the object itself in g_session. It is deleted by the destructor or by
            // AbandonConnection.
            g_session->Close();
        } else {
            m_nKind = 1;
            HandOverRootNames(pApp);
            g_session->ReleaseRoot();
            g_session->Close();
        }
    } catch (CDiagramException* e) {
        // A diagram exception is shown here before it is passed on. The general handler below
        // passes other failures on without a message.
        AfxMessageBox(e->GetExceptionMessage(), MB_ICONERROR, 0);
        AbandonConnection();
        throw;
    } catch (...) {
        AbandonConnection();
        throw;
    }
}

BOOL CStoreDoc::ImportStoreItem(StoreDictionary& dict, const CString& path)
{
    return dict.ImportItemFile(path);
}

// Undoes a half-finished opening, so that a new OpenStore does not run into the test for an open
// session. A connection made by another document is left alone.
void CStoreDoc::AbandonConnection()
{
    if (m_bOwnsConnection) {
        try {
            DeleteSession();
        } catch (StoreException* e) {
            g_session = nullptr;
            // A failure while closing is dropped here, since the caller is about to rethrow the
            // failure that stopped the opening.
            e->Delete();
        }
    }
    m_bOwnsConnection = FALSE;
    m_bReadOnlyStore = FALSE;
    ResetBrowseQuietly(m_strObjectName);
}

// ---------------------------------------------------------------------------------------------
// the content model

int CStoreDoc::ResolveKind()
{
    // The order of precedence is the override, then the kind stored with the item, then the
    // application's default.
    if (m_nKindOverride != kNotSet)
        return m_nKind = m_nKindOverride;
    StoreDictionary dict(m_strObjectName);
    m_nKind = kNotSet;
    if (dict.GetStoredKind(m_nKind))
        return m_nKind;
    int nDefault = m_pApp ? m_pApp->GetDefaultKind() : 1;
    // The default gives way where an item does not allow it: a default of 5 on a barred item
    // becomes 3.
    if (nDefault == 5 && dict.IsNestedKindBarred())
        nDefault = 3;
    // A default of 0 means none has been set. Kind 1 is used and written back, so the next
    // document finds it as the default.
    if (nDefault == 0) {
        nDefault = 1;
        if (m_pApp)
            m_pApp->SetDefaultKind(1);
    }
    return m_nKind = nDefault;
}

CString CStoreDoc::KindName(int nKind)
{
    // Codes outside 1 to 4 take the name of kind 5, matching NewContentModel, which builds nested
    // boxes for them. The text ids follow each other, so kind 3 is the first id plus 2.
    if (nKind < 1 || nKind > 4)
        nKind = 5;
    return CatalogueText(IDS_STOREDOC_KIND_NAME_1 + static_cast<UINT>(nKind - 1));
}

BOOL CStoreDoc::IsKindBuilt(int nKind)
{
    // every code is built: 1 to 4 by their own kinds, any other code as the nested boxes
    (void)nKind;
    return TRUE;
}

// The caller owns the result. Kinds 3 and 4 share one class, which is told the kind, and only kind
// 1 is given the store view.
CDiagramContent* CStoreDoc::NewContentModel(int nKind)
{
    if (nKind == 1)
        return new CHierarchyDiagram(m_strObjectName, GetStoreView());
    if (nKind == 2)
        return new CCloudDiagram(m_strObjectName);
    if (nKind == 3 || nKind == 4)
        return new CMemberBoxDiagram(m_strObjectName, nKind);
    return new CNestedBoxDiagram(m_strObjectName);
}

void CStoreDoc::DeleteContentModel()
{
    // A drag of one of the model's shapes ends without a drop: the shape goes with the model.
    for (POSITION pos = GetFirstViewPosition(); pos;)
        if (auto* pView = dynamic_cast<CStoreView*>(GetNextView(pos)))
            pView->ForgetDrag();
    CDiagramContent* pOld = m_pContent;
    // The member is cleared before the delete, so a view that asks for the model while it is being
    // destroyed gets none.
    m_pContent = nullptr;
    delete pOld;
}

// Settles the kind, then replaces the model and brings the name list, the scrolling and the frame
// in line with it. If the build fails, the old model is already gone, m_pContent stays NULL and
// the exception reaches the caller.
void CStoreDoc::CreateContentModel(BOOL bRebuild)
{
    // The kind the item would normally have is kept for comparison, since the question about large
    // stores can change m_nKind.
    const int nResolved = ResolveKind();
    int nAsked = 0;
    // the question offers the tree in place of the stored kind
    if (m_pApp && IsKindBuilt(m_nKind))
        m_nKind = m_pApp->ChooseKindForLargeStore(m_strItemName, m_nKind, &nAsked);

    // The frame reads m_nKind to choose its default proportions, so this has to come after the
    // kind is settled.
    if (CSplitChildFrame* pFrame = GetDiagramFrame())
        pFrame->RecalcPaneSizes(FALSE);

    // the model held before goes first, with its tree window
    DeleteContentModel();
    try {
        CDiagramContent* pModel = NewContentModel(m_nKind);
        // a kind shown in place of the item's own (the tree for a large store) is for this
        // showing only: saving keeps the stored kind
        pModel->m_bFallbackKind = m_nKind != nResolved;
        m_pContent = pModel;
    } catch (CException* e) {
        // a diagram exception or a store failure: its message, then passed on
        const CString strMessage = e->GetErrorText();
        if (!strMessage.IsEmpty())
            AfxMessageBox(strMessage, MB_OK, 0);
        ResetBrowseQuietly(m_strObjectName);
        throw;
    }

    if (bRebuild)
        RebuildNameList();
    // Emptying the list makes a POSITION into it invalid, so stepping through the names starts
    // again from the beginning.
    m_namePos = nullptr;
    m_bNameStepOk = TRUE;

    if (CStoreView* pView = GetStoreView()) {
        pView->ResetScrolling();
        if (nAsked && ::IsWindow(pView->GetSafeHwnd()))
            pView->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
    }
    if (CSplitChildFrame* pFrame = GetDiagramFrame())
        pFrame->OnDiagramKindChanged();
}

void CStoreDoc::RebuildNameList()
{
    m_nameList.RemoveAll();
    if (m_pContent)
        m_pContent->CollectNodeNames(&m_nameList);
    if (g_session)
        g_session->SetNameListSmall(m_nameList.GetCount() < 200);
}

// ---------------------------------------------------------------------------------------------
// the framework's document operations

BOOL CStoreDoc::OnOpenDocument(LPCTSTR lpszPathName)
{
    // no compound storage on this platform: the document is always opened by its store name
    OpenStore(lpszPathName);
    // OpenStore throws when it fails, so reaching this line means success.
    return TRUE;
}

BOOL CStoreDoc::OnSaveDocument(LPCTSTR lpszPathName)
{
    // no compound storage on this platform: always the document's own save
    try {
        if (!SaveToPath(lpszPathName))
            return FALSE;
    } catch (CException* e) {
        // a diagram exception or a store failure
        AfxReportAndDelete(e, MB_ICONERROR, 0);
        // The failure has been reported, and the modified flag stays set, so closing the window
        // still asks about the changes.
        return FALSE;
    }
    SetModifiedFlag(FALSE);
    // the sign that it saved: a line in the main window's status bar
    if (auto* pMain = dynamic_cast<CFrameWnd*>(AfxGetMainWnd()))
        pMain->SetMessageText(CatalogueText(IDS_STOREDOC_SAVED, GetTitle()));
    return TRUE;
}

BOOL CStoreDoc::SaveToPath(LPCTSTR lpszPathName)
{
    const CString strPath(lpszPathName ? lpszPathName : u"");
    // into the store only while it may take writes, whatever the path: a read-only store or
    // a layout opened from a file can be saved only to a file
    if (!m_bSaveToFile && !StoreWritable()) {
        AfxMessageBox(CatalogueText(IDS_STOREDOC_SAVE_READONLY), MB_ICONERROR, HID_STOREDOC_SAVE_READONLY);
        return FALSE;
    }
    // The layout and zoom have to reach the dictionary first, because both roads below export the
    // dictionary's state and not the model.
    SaveLayoutAndZoom();
    if (m_bSaveToFile) {
        StoreDictionary dict(m_strObjectName);
        if (!dict.ExportItemFile(strPath))
            throw new CDiagramException(CatalogueText(IDS_STOREDOC_EXPORT_FAILED, strPath));
        return TRUE;
    }
    if (!g_session)
        throw new CDiagramException(CatalogueText(IDS_STOREDOC_NO_STORE));
    ItemFileGuard file;
    // The store takes an item from a file, so the state goes through a temporary one. The guard
    // removes it whether or not the export and the storing succeed.
    file.m_strPath = StoreAccessScope::MakeTempFileName();
    {
        StoreDictionary dict(m_strObjectName);
        if (!dict.ExportItemFile(file.m_strPath))
            throw new CDiagramException(CatalogueText(IDS_STOREDOC_EXPORT_TEMP_FAILED));
    }
    g_session->StoreItemFile(m_strItemName, file.m_strPath);
    return TRUE;
}

void CStoreDoc::OnCloseDocument()
{
    {
        CWaitCursor wait;
        if (m_pApp) {
            if (m_pApp->IsOpenedByTemplate() && m_bPrimary && m_pApp->GetCurrentStoreDoc() == this) {
                m_pApp->EndTemplateOpen();
            }
            // The application is told first, because the base class's close normally deletes the
            // document. Nothing may use a member after that call.
            m_pApp->OnStoreDocClosing(this);
        }
    }
    CDocument::OnCloseDocument();
}

void CStoreDoc::SetPathName(LPCTSTR lpszPathName, BOOL bAddToMRU)
{
    const CString strGiven = lpszPathName ? CString(lpszPathName) : CString();
    // A name with the server marker anywhere, or with the qualifier marker at position 2 or later,
    // is a store name. It is kept as given, because making it absolute would turn it into a file
    // path.
    const BOOL bMarked =
        strGiven.Find(CString::FromUtf8(kServerMarker)) >= 0 || strGiven.Find(CString::FromUtf8(kQualifierMarker)) >= 2;
    CString strPath = strGiven;
    if (!bMarked && !strGiven.IsEmpty()) {
        // The error code form of absolute does not throw. If it fails, the path stays as given.
        std::error_code ec;
        const std::filesystem::path full = std::filesystem::absolute(std::filesystem::path(strGiven.ToUtf8()), ec);
        if (!ec)
            strPath = CString::FromUtf8(full.lexically_normal().string());
    }
    m_strPathName = strPath;
    // The title is the last part of the path, so "/data/plan.txt" gives "plan.txt". A path that
    // ends in a slash has no last part and leaves the title alone.
    const CString strTitle = CString::FromUtf8(std::filesystem::path(strPath.ToUtf8()).filename().string());
    if (!strTitle.IsEmpty())
        SetTitle(strTitle);
    m_bEmbedded = FALSE;
    if (bAddToMRU && !strPath.IsEmpty())
        if (CWinApp* pApp = AfxGetApp())
            pApp->AddToRecentFileList(strPath);
}

void CStoreDoc::Serialize(CArchive& ar)
{
    // loading an embedding opens the store it names
    if (ar.IsLoading() && !m_strEmbedStorePath.IsEmpty())
        OpenStore(m_strEmbedStorePath);
}

BOOL CStoreDoc::OnNewEmbedding(LPCTSTR lpszStoreName)
{
    if (!lpszStoreName || !*lpszStoreName)
        return FALSE;
    // The store must be open before the model is built from it. An exception here leaves
    // m_bNewEmbedding and the path unchanged.
    OpenStore(lpszStoreName);
    m_bNewEmbedding = TRUE;
    SetPathName(lpszStoreName, FALSE);
    CreateContentModel(TRUE);
    RefreshStoreList();
    return TRUE;
}

// ---------------------------------------------------------------------------------------------
// views and frame

CStoreView* CStoreDoc::GetStoreView() const
{
    POSITION pos = GetFirstViewPosition();
    while (pos)
        if (auto* pView = dynamic_cast<CStoreView*>(GetNextView(pos)))
            return pView;
    return nullptr;
}

CView* CStoreDoc::GetBoundView() const
{
    POSITION pos = GetFirstViewPosition();
    while (pos)
        if (auto* pView = dynamic_cast<CBoundView2*>(GetNextView(pos)))
            return pView;
    return nullptr;
}

CBoundViewBase* CStoreDoc::GetEntriesView() const
{
    POSITION pos = GetFirstViewPosition();
    while (pos)
        if (auto* pView = dynamic_cast<CBoundViewBase*>(GetNextView(pos)))
            return pView;
    return nullptr;
}

void CStoreDoc::ShowShapeEntries(CDiagramShape* pShape)
{
    // Entries are shown for nodes only, and not for a layout file or a read-only store.
    if (!pShape || m_bFileMode || m_bReadOnlyStore || !pShape->m_bIsNode)
        return;
    CBoundViewBase* pView = GetEntriesView();
    if (!pView)
        return;
    {
        CWaitCursor wait;
        pView->BindToElement(m_strObjectName, pShape->m_strName, TRUE, TRUE);
    }
    // Reading the entries of a shape not yet active can change what the diagrams should show, so
    // the documents are refreshed. The flag makes this document's RefreshAll skip the entries
    // view, which has just been filled.
    if (g_session && g_session->HasMoreToLoad() && !pShape->m_bActive && pView->GetEntryCount() != 0) {
        m_bRefreshSuspended = TRUE;
        if (m_pApp)
            m_pApp->ReloadAllStoreDocs();
        else
            RefreshAll();
        m_bRefreshSuspended = FALSE;
    }
}

void CStoreDoc::BindEntriesToName(const CString& name)
{
    if (CBoundViewBase* pView = GetEntriesView())
        pView->BindToSource(m_strObjectName, name, FALSE);
}

void CStoreDoc::BindEntriesToDefaultElement()
{
    if (CBoundViewBase* pView = GetEntriesView())
        pView->BindToElement(m_strObjectName, CString(), FALSE, TRUE);
}

CStoreListView* CStoreDoc::GetStoreListView() const
{
    POSITION pos = GetFirstViewPosition();
    while (pos)
        if (auto* pView = dynamic_cast<CStoreListView*>(GetNextView(pos)))
            return pView;
    return nullptr;
}

CSplitChildFrame* CStoreDoc::GetDiagramFrame() const
{
    POSITION pos = GetFirstViewPosition();
    if (!pos)
        return nullptr;
    // Only the first view's frame is looked at. If that is another kind of frame, the answer is
    // NULL.
    CView* pView = GetNextView(pos);
    return pView ? dynamic_cast<CSplitChildFrame*>(pView->GetParentFrame()) : nullptr;
}

BOOL CStoreDoc::IsBoundTo(const CString& name) const
{
    // The two names differ once the item has been saved under a new name: m_strItemName changes,
    // and m_strObjectName stays with the working state.
    return name == m_strItemName || name == m_strObjectName;
}

BOOL CStoreDoc::IsLoading() const
{
    CStoreView* pView = GetStoreView();
    return pView && pView->m_bLoading;
}

BOOL CStoreDoc::IsLoadingNames() const
{
    CStoreView* pView = GetStoreView();
    return pView && pView->m_bLoadingNames;
}

// ---------------------------------------------------------------------------------------------
// content model services

CSize* CStoreDoc::GetContentExtent(CSize* pSize)
{
    // Until a model exists the view still gets an extent that is not empty, 800 by 900, to scroll
    // over.
    if (m_pContent)
        return m_pContent->GetExtent(pSize);
    *pSize = CSize(800, 900);
    return pSize;
}

CSize* CStoreDoc::ComputeContentExtent(CSize* pSize)
{
    if (m_pContent)
        return m_pContent->ComputeExtent(pSize);
    *pSize = CSize(800, 900);
    return pSize;
}

void CStoreDoc::DrawContent(CDC* pDC, CViewFonts* pFonts)
{
    if (m_pContent)
        m_pContent->Draw(pDC, pFonts);
}

BOOL CStoreDoc::ModelHasItem(const CString& name)
{
    return m_pContent ? m_pContent->ContainsName(name) : FALSE;
}

void CStoreDoc::ApplyToModel(const CString& name, const CString& from, const CString& to)
{
    if (!m_pContent)
        return;
    m_pContent->AddLink(name, from, to);
    UpdateAllViews(nullptr);
}

// ---------------------------------------------------------------------------------------------
// refresh ends of the broadcasts (the store view and store list do the work)

void CStoreDoc::RefreshStoreList()
{
    // A view object can outlive or precede its window, so the handle is tested before the list is
    // refilled.
    if (CStoreListView* pList = GetStoreListView())
        if (::IsWindow(pList->GetSafeHwnd()))
            pList->Refill();
    if (CStoreView* pView = GetStoreView())
        pView->UnpickAll();
}

void CStoreDoc::RedrawStoreList()
{
    if (CStoreListView* pList = GetStoreListView())
        if (::IsWindow(pList->GetSafeHwnd())) {
            pList->Refill();
            pList->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
        }
}

void CStoreDoc::RefreshAll()
{
    CWaitCursor wait;
    if (m_pContent)
        m_pContent->RefreshAllShapeStates();
    InvalidateStoreView();
    // a reload this document asked for itself leaves its entries as they are
    if (!m_bRefreshSuspended)
        if (CBoundViewBase* pEntries = GetEntriesView())
            pEntries->Refresh();
}

void CStoreDoc::RefreshObject(const CString& name)
{
    CWaitCursor wait;
    if (m_pContent)
        m_pContent->RefreshShapeState(name);
    InvalidateStoreView();
    if (!m_bRefreshSuspended)
        if (CBoundViewBase* pEntries = GetEntriesView()) {
            CString strShown;
            // The entries are read again only when they show the changed object; another object's
            // entries stay as they are.
            if (pEntries->GetBoundElementName(strShown) && strShown == name)
                pEntries->Refresh();
        }
}

void CStoreDoc::OnSchemaChanged(LPCTSTR lpszName, LPCTSTR lpszDetail)
{
    CWaitCursor wait;
    if (CBoundViewBase* pEntries = GetEntriesView()) {
        const CString strName(lpszName ? lpszName : u"");
        const CString strDetail(lpszDetail ? lpszDetail : u"");
        // NULL is passed on as NULL and not as an empty text, so the view can tell "not given"
        // from "empty".
        pEntries->OnObjectChanged(lpszName ? &strName : nullptr, lpszDetail ? &strDetail : nullptr);
    }
    RedrawStoreList();
    if (m_pContent)
        m_pContent->OnStoreChanged();
}

void CStoreDoc::OnIconChanged(const CString&)
{
    if (CBoundViewBase* pEntries = GetEntriesView())
        pEntries->OnObjectChanged(nullptr, nullptr);
    if (m_pContent)
        m_pContent->OnStoreChanged();
}

void CStoreDoc::ApplyDisplaySettings()
{
    if (CBoundViewBase* pEntries = GetEntriesView())
        if (::IsWindow(pEntries->GetSafeHwnd()))
            pEntries->ApplyDisplaySettings();
    if (CStoreListView* pList = GetStoreListView())
        if (::IsWindow(pList->GetSafeHwnd()))
            pList->ApplyDisplaySettings();
    if (CStoreView* pView = GetStoreView())
        if (::IsWindow(pView->GetSafeHwnd()))
            pView->Invalidate();
}

// ---------------------------------------------------------------------------------------------
// kind switching

void CStoreDoc::UpdateKindCommand(CCmdUI* pCmdUI, int nKind)
{
    // a kind this version cannot build is offered once it can
    pCmdUI->Enable(IsKindBuilt(nKind));
    pCmdUI->SetCheck(m_nKind == nKind ? 1 : 0);
}

// Replaces the model by one of another kind. The steps up to SaveLayout can still call the switch
// off with the old model intact; after the delete there is no way back, and a failed build closes
// the document.
void CStoreDoc::SwitchToKind(int nKind)
{
    if (!m_pContent || m_nKind == nKind || !IsKindBuilt(nKind) || m_bClosePosted)
        return;
    try {
        if (nKind == 5) {
            StoreDictionary dict(m_strObjectName);
            if (dict.IsNestedKindBarred()) {
                AfxMessageBox(CatalogueText(IDS_STOREDOC_KIND_BARRED), MB_ICONERROR, HID_STOREDOC_KIND_BARRED);
                return;
            }
        }
        // The question about large stores is not asked for kind 1.
        if (nKind != 1 && m_pApp && !m_pApp->ConfirmKindForLargeStore(m_strItemName, m_nKind))
            return;
    } catch (CException* e) {
        AfxReportAndDelete(e, MB_ICONERROR, 0);
        return;
    }

    CWaitCursor wait;
    CString strKept;
    if (CDiagramShape* pSelected = m_pContent->GetSelectedNode())
        strKept = pSelected->m_strName;
    try {
        m_pContent->SaveLayout();
    } catch (CException* e) {
        // the old layout could not be kept: the switch does not happen
        AfxReportAndDelete(e, MB_ICONERROR, 0);
        return;
    }
    DeleteContentModel();
    // The new kind is set before the build, so the frame and the menus already read it when they
    // are updated.
    m_nKind = nKind;
    try {
        m_pContent = NewContentModel(nKind);
    } catch (CException* e) {
        const CString strReason = AfxTakeErrorText(e);
        AfxMessageBox(CatalogueText(IDS_STOREDOC_KIND_FAILED, KindName(nKind), strReason), MB_ICONERROR, 0);
        m_pContent = nullptr;
        // the document must not go while its own handler runs: its frame closes it afterwards
        m_bClosePosted = TRUE;
        if (CSplitChildFrame* pFrame = GetDiagramFrame())
            pFrame->PostMessage(WM_COMMAND, ID_STOREDOC_CLOSE_FAILED);
        return;
    }

    CStoreView* pView = GetStoreView();
    // The new model has its own extent, so the scroll ranges are set before the views are redrawn
    // and before the selected node is scrolled to.
    if (pView)
        pView->UpdateScrollSizes();
    SetModifiedFlag(TRUE);
    if (CSplitChildFrame* pFrame = GetDiagramFrame())
        pFrame->OnDiagramKindChanged();
    UpdateAllViews(nullptr);
    if (pView && !strKept.IsEmpty())
        if (CDiagramShape* pNode = m_pContent->FindNodeByName(strKept))
            pView->ScrollToItem(pNode);
}

void CStoreDoc::OnCloseAfterFailure()
{
    // The command does something only after a failed switch. Closing comes last because the
    // document may be gone when it returns.
    if (m_bClosePosted)
        OnCloseDocument();
}

// ---------------------------------------------------------------------------------------------
// saving

BOOL CStoreDoc::StoreWritable()
{
    // The connection is asked again besides m_bReadOnlyStore, which only holds the answer from the
    // time of opening.
    if (m_bFileMode || m_bReadOnlyStore || !g_session || g_session->IsReadOnly())
        return FALSE;
    return m_pApp ? m_pApp->CanModifyStore() : TRUE;
}

// Brings the dictionary's working state up to date; nothing is written to the store here. Without
// a diagram frame the stored zoom stays as it was.
void CStoreDoc::SaveLayoutAndZoom()
{
    if (m_pContent)
        m_pContent->SaveLayout();
    StoreDictionary dict(m_strObjectName);
    if (CSplitChildFrame* pFrame = GetDiagramFrame())
        dict.SetStoredZoom(pFrame->GetZoomPercent());
}

// Exports the working state to a temporary file and stores it as the named item; an empty name
// means the current item. When the store takes no writes the answer is FALSE, but the layout is
// already in the working state.
BOOL CStoreDoc::SaveUnderName(CString name)
{
    SaveLayoutAndZoom();
    if (name.IsEmpty())
        name = m_strItemName;
    if (!StoreWritable()) {
        AfxMessageBox(CatalogueText(IDS_STOREDOC_SAVE_READONLY), MB_ICONERROR, HID_STOREDOC_SAVE_READONLY);
        return FALSE;
    }
    StoreDictionary dict(m_strObjectName);
    CString strStore = g_session->m_strStoreName;
    strStore.Trim();
    dict.FillBrowseByParts(strStore, name, 2);
    ItemFileGuard file;
    file.m_strPath = StoreAccessScope::MakeTempFileName();
    if (!dict.ExportItemFile(file.m_strPath))
        throw new CDiagramException(CatalogueText(IDS_STOREDOC_EXPORT_TEMP_FAILED));
    g_session->StoreItemFile(name, file.m_strPath);
    // The new name is taken over only after the store has accepted the item, so a failure leaves
    // the document with its old name and title.
    m_strItemName = name;
    SetTitle(CatalogueText(IDS_STOREDOC_TITLE, m_strItemName));
    return TRUE;
}

// Chooses the road for a plain save. A store that may not be changed and a generated name both
// lead to SaveAs, while any other item is stored under its present name.
BOOL CStoreDoc::Save()
{
    if (!(m_pApp ? m_pApp->CanModifyStore() : StoreWritable()))
        return SaveAs();
    if (m_strObjectName == DefaultItemName()) {
        CDocument::OnFileSave();
        SetModifiedFlag(FALSE);
        return TRUE;
    }
    if (m_bGeneratedName)
        return SaveAs();
    if (!SaveUnderName(m_strItemName))
        return FALSE;
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL CStoreDoc::SaveAs()
{
    // The default item, and documents whose store may not be changed, are saved as a file. For
    // others SaveAs asks for an item name in the store.
    if (m_strObjectName == DefaultItemName() || !(m_pApp ? m_pApp->CanModifyStore() : StoreWritable())) {
        m_bSaveToFile = TRUE;
        BOOL bSaved = FALSE;
        try {
            bSaved = DoSave(nullptr, TRUE);
        } catch (...) {
            // The flag must be cleared on both roads. Left set, it would turn the next ordinary
            // save into a file export.
            m_bSaveToFile = FALSE;
            throw;
        }
        m_bSaveToFile = FALSE;
        return bSaved;
    }
    CString strName = m_strItemName;
    // The question repeats until the name is new or the user agrees to replace a listed item.
    // Cancelling the name question, or an empty name, ends the save with FALSE; refusing the
    // replacement only asks for a name again.
    for (;;) {
        BOOL bListed = FALSE;
        if (!m_pApp || !m_pApp->AskSaveItemName(strName, &bListed) || strName.IsEmpty())
            return FALSE;
        if (!bListed)
            break;
        if (AfxMessageBox(CatalogueText(IDS_STOREDOC_SAVE_EXISTS, strName), MB_OKCANCEL | MB_ICONQUESTION, 0) == IDOK)
            break;
    }
    m_bGeneratedName = FALSE;
    if (!SaveUnderName(strName))
        return FALSE;
    SetModifiedFlag(FALSE);
    return TRUE;
}

void CStoreDoc::OnFileSave()
{
    try {
        Save();
    } catch (CException* e) {
        AfxReportAndDelete(e, MB_ICONERROR, 0);
    }
}

void CStoreDoc::OnFileSaveAs()
{
    try {
        SaveAs();
    } catch (CException* e) {
        AfxReportAndDelete(e, MB_ICONERROR, 0);
    }
}

BOOL CStoreDoc::DoFileSave()
{
    const CString& path = GetPathName();
    const BOOL bMarked =
        path.Find(CString::FromUtf8(kServerMarker)) >= 0 || path.Find(CString::FromUtf8(kQualifierMarker)) >= 2;
    // A store name is passed on as it stands and skips the file status test, which only makes
    // sense for a real path.
    if (bMarked)
        return DoSave(path, TRUE);
    CFileStatus status;
    if (!path.IsEmpty() && CFile::GetStatus(path, status) && (status.m_attribute & 0x01) && m_pApp &&
        m_pApp->GetSessionMode() == 2)
        return DoSave(nullptr, TRUE);
    // NULL tells DoSave to ask for a file name, so a document without a path always gets the
    // dialog.
    return DoSave(path.IsEmpty() ? nullptr : static_cast<LPCTSTR>(path), TRUE);
}

// An empty path leads to the file dialog, with a name proposed from the path or the item. bReplace
// only selects which of the two dialog captions is used.
BOOL CStoreDoc::DoSave(LPCTSTR lpszPathName, BOOL bReplace)
{
    CString path = lpszPathName ? CString(lpszPathName) : CString();
    if (path.IsEmpty()) {
        path = GetPathName().IsEmpty() ? m_strItemName : GetPathName();
        MakeDefaultFileName(path);
        if (!platform::DocManager::Get().DoPromptFileName(path, bReplace ? AFX_IDS_SAVEFILE : AFX_IDS_SAVEFILECOPY,
                                                          OFN_HIDEREADONLY | OFN_PATHMUSTEXIST, FALSE,
                                                          GetDocTemplate()))
            return FALSE;
    }
    CWaitCursor wait;
    // the document's own save, with its refusals and failures reported
    return OnSaveDocument(path);
}

// Turns a store name or path into a proposal for the file dialog. Without a marker, "plan.old"
// becomes "plan" plus the catalogue's extension, while "plan" and "plan." stay as they are.
void CStoreDoc::MakeDefaultFileName(CString& name)
{
    const CString storeMarker = CString::FromUtf8(kServerMarker);
    const CString qualifierMarker = CString::FromUtf8(kQualifierMarker);
    int nAt = name.Find(storeMarker);
    if (nAt < 0)
        nAt = name.Find(qualifierMarker);
    if (nAt >= 0) {
        // The text starts two characters after the beginning of the marker, and of that only the
        // part behind the last slash is kept.
        name = name.Mid(nAt + 2);
        const int nSlash = name.ReverseFind(u'/');
        if (nSlash >= 0)
            name = name.Mid(nSlash + 1);
    }
    name.Trim();
    const CString ext = CatalogueText(IDS_STOREDOC_FILE_EXTENSION);
    if (name.Find(ext) >= 0)
        return;
    const int nDot = name.ReverseFind(u'.');
    if (nDot < 0 || nDot == name.GetLength() - 1)
        return;
    // A result of 0 means that the suffix begins with the text to keep, so this suffix is not
    // exchanged.
    if (name.Mid(nDot).Find(CatalogueText(IDS_STOREDOC_EXTENSION_KEEP)) == 0)
        return;
    name = name.Left(nDot) + ext;
}

BOOL CStoreDoc::SaveModified()
{
    // TRUE lets the window close. Without changes there is no question, and the answer No closes
    // and gives the changes up.
    if (!IsModified())
        return TRUE;
    const CString question = m_strObjectName == DefaultItemName()
                                 ? CatalogueText(IDS_STOREDOC_SAVE_DEFAULT_ASK)
                                 : CatalogueText(IDS_STOREDOC_SAVE_ITEM_ASK, m_strItemName);
    switch (AfxMessageBox(question, MB_YESNOCANCEL | MB_ICONQUESTION, 0)) {
    case IDCANCEL: return FALSE;
    case IDYES:
        try {
            // a save that did not happen keeps the window open
            return Save();
        } catch (CException* e) {
            AfxReportAndDelete(e, MB_ICONERROR, 0);
            return FALSE;
        }
    default: return TRUE;
    }
}

CStoreDoc* CStoreDoc::OpenCopy()
{
    // The copy is made from the dictionary's state, so the layout on screen has to be written
    // there first.
    SaveLayoutAndZoom();
    // a new diagram under a generated name, made from this item's working state
    return m_pApp ? m_pApp->OpenStoreDoc(m_strObjectName, CString()) : nullptr;
}

void CStoreDoc::OnOpenCopy()
{
    CWaitCursor wait;
    try {
        OpenCopy();
    } catch (CException* e) {
        AfxReportAndDelete(e, MB_ICONERROR, 0);
    }
}

// ---------------------------------------------------------------------------------------------
// importing

CStoreConnection* CStoreDoc::OpenImportConnection(const CString& path)
{
    // The caller owns this second connection. It is separate from g_session, which stays open
    // during an import.
    return new CStoreConnection(path, m_sessionSettings.m_nSessionMode, &m_sessionSettings.m_strStorePath);
}

// Reads another layout into a scratch item and merges it from there into this document's item, so
// a file or store that cannot be read leaves the working state untouched. The scratch item is
// emptied on the failure roads as well.
void CStoreDoc::ImportFile(CString path)
{
    path.Trim();
    // The call does nothing, without a message, when there is no connection, when the path is the
    // open store itself or when the store takes no writes.
    if (!g_session || path == g_session->m_strStoreName || g_session->IsReadOnly() || !StoreWritable())
        return;
    const CString strScratch = CatalogueText(IDS_STOREDOC_SCRATCH_ITEM);
    StoreDictionary scratch(strScratch);
    // The scratch item is emptied first, because entries left from an earlier import would be
    // merged too.
    scratch.ResetBrowse();
    scratch.Finish();

    try {
        if (HasFileMarker(path)) {
            if (!scratch.ImportItemFile(path))
                throw new CDiagramException(CatalogueText(IDS_STOREDOC_IMPORT_UNREAD, path));
        } else {
            // The second connection and its temporary file belong to this block, so both go away
            // on the early returns and on exceptions.
            std::unique_ptr<CStoreConnection> pOther(OpenImportConnection(path));
            ItemFileGuard file;
            if (!pOther->FetchItemFile(DefaultItemName(), file.m_strPath)) {
                file.m_strPath.Empty();
                AfxMessageBox(CatalogueText(IDS_STOREDOC_IMPORT_NO_ITEM, path), MB_ICONERROR, 0);
                ResetBrowseQuietly(strScratch);
                return;
            }
            if (!scratch.ImportItemFile(file.m_strPath))
                throw new CDiagramException(CatalogueText(IDS_STOREDOC_IMPORT_UNREAD, path));
            file.Remove();
            int nUnknown = kNotSet;
            scratch.FillBrowseByNameB(nUnknown);
            if (nUnknown > kBrowseLimit) {
                AfxMessageBox(CatalogueText(IDS_STOREDOC_IMPORT_FOREIGN, path), MB_ICONERROR, 0);
                scratch.ResetBrowse();
                return;
            }
            pOther->Close();
        }
    } catch (CDiagramException* e) {
        // the temporary file went with its guard on this road too
        AfxMessageBox(e->GetExceptionMessage(), MB_ICONERROR, 0);
        // A diagram exception ends here and is deleted here. Other exceptions are passed on and
        // stay with the caller.
        e->Delete();
        ResetBrowseQuietly(strScratch);
        return;
    } catch (...) {
        ResetBrowseQuietly(strScratch);
        throw;
    }

    // The scratch item is tested against this document's item before anything is changed; if it
    // does not fit, only a message appears.
    if (scratch.TestBrowseByNameB(m_strObjectName)) {
        // The model writes its layout to the working state before the merge and lays itself out
        // again afterwards. Otherwise unsaved positions would be missing from the state that is
        // merged into.
        if (m_pContent)
            m_pContent->SaveLayout();
        scratch.SetBrowseValueB(m_strObjectName);
        if (m_pContent)
            m_pContent->Relayout();
        if (CStoreView* pView = GetStoreView()) {
            pView->UpdateScrollSizes();
            if (::IsWindow(pView->GetSafeHwnd()))
                pView->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
        }
        if (m_pApp)
            m_pApp->BroadcastSchemaChanged();
        // The merge above has already happened. This answer decides only about the further step
        // with SetBrowseValueA, so No does not undo the import.
        if (AfxMessageBox(CatalogueText(IDS_STOREDOC_IMPORT_KEEP_ASK, path), MB_YESNO, HID_STOREDOC_IMPORT_KEEP) ==
            IDYES) {
            if (scratch.TestBrowseByNameC(m_strObjectName))
                scratch.SetBrowseValueA(m_strObjectName);
            else
                AfxMessageBox(CatalogueText(IDS_STOREDOC_IMPORT_NO_KEEP, path), MB_ICONERROR,
                              HID_STOREDOC_IMPORT_NO_KEEP);
        }
        SetModifiedFlag(TRUE);
    } else {
        AfxMessageBox(CatalogueText(IDS_STOREDOC_IMPORT_NO_MERGE, path), MB_ICONERROR, HID_STOREDOC_IMPORT_NO_MERGE);
    }
    // The scratch item has served its purpose and is emptied for the next import.
    scratch.Finish();
    scratch.ResetBrowse();
}

// ---------------------------------------------------------------------------------------------
// member texts

void CStoreDoc::EscapeText(CString& text)
{
    // The text is replaced in one pass from left to right, and the inserted texts are not looked
    // at again. Two separate replacements could match the second escape inside the output of the
    // first.
    const CString lineEscape = CatalogueText(IDS_STOREDOC_ESCAPE_LINE);
    const CString tabEscape = CatalogueText(IDS_STOREDOC_ESCAPE_TAB);
    const CString lineText = CatalogueText(IDS_STOREDOC_ESCAPED_LINE);
    const CString tabText = CatalogueText(IDS_STOREDOC_ESCAPED_TAB);
    CString out;
    int i = 0;
    const int n = text.GetLength();
    while (i < n) {
        // The test for an empty escape matters: it would match everywhere and add 0 to i, and the
        // loop would not end. If both escapes fit at one place, the line escape wins.
        if (!lineEscape.IsEmpty() && text.Mid(i, lineEscape.GetLength()) == lineEscape) {
            out += lineText;
            i += lineEscape.GetLength();
        } else if (!tabEscape.IsEmpty() && text.Mid(i, tabEscape.GetLength()) == tabEscape) {
            out += tabText;
            i += tabEscape.GetLength();
        } else {
            out += text.Mid(i, 1);
            ++i;
        }
    }
    text = out;
}

// ---------------------------------------------------------------------------------------------
// the diagram's context menu, the selection and the link filters

UINT CStoreDoc::ShapeMenuResource(const CDiagramShape* pShape)
{
    // The tests run in order of precedence: a node that is both selected and chosen gets the
    // selection menu, and the plain node menu is what remains.
    if (!pShape)
        return IDR_STOREDOC_MENU_NONE;
    if (!pShape->m_bIsNode)
        return IDR_STOREDOC_MENU_LINK;
    if (pShape->m_bSelected)
        return IDR_STOREDOC_MENU_SELECTION;
    if (pShape->m_bChosen)
        return IDR_STOREDOC_MENU_CHOSEN;
    if (pShape->m_bRegistered)
        return IDR_STOREDOC_MENU_REGISTERED;
    return IDR_STOREDOC_MENU_NODE;
}

void CStoreDoc::PruneInPlaceMenu(CMenu* pMenu)
{
    static const UINT ids[] = {32818, 32865, 32788, 32807, 32858, 32785, 32787, 32788, 32854, 32784, 32784};
    // DeleteMenu has no effect for an id the menu does not hold, so one list serves the different
    // shape menus.
    for (UINT nID : ids)
        pMenu->DeleteMenu(nID, MF_BYCOMMAND);
    // A separator has id 0 and no submenu. Those left at the top after the deletions are removed
    // first.
    while (pMenu->GetMenuItemCount() > 0 && pMenu->GetMenuItemID(0) == 0 && !pMenu->GetSubMenu(0))
        pMenu->DeleteMenu(0, MF_BYPOSITION);
    // Of several separators in a row the first one stays. After a deletion the index is not moved,
    // because the next item slides into its place: with separators at 2, 3 and 4, position 3 is
    // deleted twice.
    for (int i = 1; i < pMenu->GetMenuItemCount();) {
        const BOOL bSeparator = pMenu->GetMenuItemID(i) == 0 && !pMenu->GetSubMenu(i);
        const BOOL bAfterSeparator = pMenu->GetMenuItemID(i - 1) == 0 && !pMenu->GetSubMenu(i - 1);
        if (bSeparator && bAfterSeparator)
            pMenu->DeleteMenu(static_cast<UINT>(i), MF_BYPOSITION);
        else
            ++i;
    }
}

void CStoreDoc::ShowShapeMenu(CPoint ptScreen, CDiagramShape* pShape)
{
    // The menu is chosen from the shape's state before PickShapeAt runs.
    const UINT nResource = ShapeMenuResource(pShape);
    if (pShape)
        if (CStoreView* pView = GetStoreView())
            pView->PickShapeAt(pShape);
    CMenu menu;
    if (!menu.LoadMenu(nResource))
        return;
    CMenu* pPopup = menu.GetSubMenu(0);
    if (!pPopup)
        return;
    if (IsInPlaceActive())
        PruneInPlaceMenu(pPopup);
    // The main window owns the popup, so the chosen command starts there and is routed on to the
    // active document.
    pPopup->TrackPopupMenu(TPM_RIGHTBUTTON, ptScreen.x, ptScreen.y, AfxGetMainWnd());
    menu.DestroyMenu();
}

void CStoreDoc::ShowStoreListMenu(const CPoint* pPoint)
{
    CPoint pt;
    // Without a given point the menu opens at the mouse cursor.
    if (pPoint)
        pt = *pPoint;
    else
        ::GetCursorPos(&pt);
    CMenu menu;
    if (!menu.LoadMenu(IDR_STOREDOC_MENU_STORE_LIST))
        return;
    if (CMenu* pPopup = menu.GetSubMenu(0))
        pPopup->TrackPopupMenu(TPM_RIGHTBUTTON, pt.x, pt.y, AfxGetMainWnd());
    menu.DestroyMenu();
}

void CStoreDoc::OnUpdateClearSelection(CCmdUI* pCmdUI)
{
    CDiagramShape* pNode = m_pContent ? m_pContent->GetSelectedNode() : nullptr;
    pCmdUI->Enable(pNode && pNode->m_bSelected);
}

void CStoreDoc::OnClearSelection()
{
    CDiagramShape* pNode = m_pContent ? m_pContent->GetSelectedNode() : nullptr;
    // The handler repeats the test of the update method, because a command can arrive without the
    // menu having been updated.
    if (!pNode || !pNode->m_bSelected)
        return;
    m_pContent->ClearSelection();
    if (CStoreView* pView = GetStoreView())
        if (::IsWindow(pView->GetSafeHwnd()))
            pView->Invalidate(TRUE);
}

// The pointer leads into the model's own flag, so it must not be kept beyond the model's life.
// NULL stands for a missing model or a number outside 1 to 4.
BOOL* CStoreDoc::LinkFilter(int nFilter)
{
    if (!m_pContent)
        return nullptr;
    switch (nFilter) {
    case 1: return &m_pContent->m_bHideLinks1;
    case 2: return &m_pContent->m_bHideLinks2;
    case 3: return &m_pContent->m_bHideLinks3;
    case 4: return &m_pContent->m_bHideLinks4;
    default: return nullptr;
    }
}

void CStoreDoc::UpdateLinksCommand(CCmdUI* pCmdUI, int nFilter)
{
    BOOL* pFilter = LinkFilter(nFilter);
    if (!pFilter) {
        pCmdUI->Enable(FALSE);
        pCmdUI->SetCheck(0);
        return;
    }
    // The last case needs no test, since LinkFilter has already turned away numbers other than 1
    // to 4. A filter can exist and still be greyed when the model does not offer it.
    const BOOL bOffered = nFilter == 1   ? m_pContent->HasLinkFilter1()
                          : nFilter == 2 ? m_pContent->HasLinkFilter2()
                          : nFilter == 3 ? m_pContent->HasLinkFilter3()
                                         : m_pContent->HasLinkFilter4();
    pCmdUI->Enable(bOffered);
    // The flags say that links are hidden, so a check mark means that this group is not shown.
    pCmdUI->SetCheck(*pFilter ? 1 : 0);
}

void CStoreDoc::ToggleLinks(int nFilter)
{
    BOOL* pFilter = LinkFilter(nFilter);
    if (!pFilter)
        return;
    // For filters 3 and 4 the link picks are cleared before the flag turns; filters 1 and 2 leave
    // them alone.
    if (nFilter >= 3)
        m_pContent->ClearLinkPicks();
    *pFilter = !*pFilter;
    // A changed filter counts as a change of the document, so closing it asks about saving.
    SetModifiedFlag(TRUE);
    if (CStoreView* pView = GetStoreView())
        if (::IsWindow(pView->GetSafeHwnd()))
            pView->Invalidate(TRUE);
}
