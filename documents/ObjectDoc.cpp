/*
 * Shows the entries of a stored object or query in an MDI child window, narrowed by a definition's
 * condition or limited by a filter. The document holds the base collection and, once a condition
 * is applied, a second collection made from it; the view binds the shown one to a list or a sheet
 * control, and the frame passes application notifications on to the document. Changes to the
 * definition, the filter or their switches end in ShowAgain, which rebuilds what is needed,
 * reloads the view and renews the title. The control has to let go of a collection before the
 * document gives it back, so closing and re-narrowing reset it first.
 */
#include <documents/ObjectDoc.h>

#include <documents/DocumentServices.h>
#include <documents/PickObjectDlg.h>
#include <entrylists/AppServices.h>
#include <entrylists/EntryListBox.h>
#include <entrylists/EntrySheet.h>
#include <forms/FormExceptions.h>
#include <res/IdsEntryList.h>
#include <res/Text.h>
#include <documents/StoreDoc.h>
#include <store/SessionConnection.h>
#include <store/TransactionScope.h>

#include <engine/Engine.h>

#include <algorithm>
#include <memory>
#include <random>

// The entry frame's bar (in the catalogue).
extern const UINT g_entryFrameButtons[13];

// ================================================================ CObjectDoc

IMPLEMENT_DYNCREATE(CObjectDoc, CDocument)

BEGIN_MESSAGE_MAP(CObjectDoc, CDocument)
    ON_COMMAND(ID_OBJECTDOC_SWITCH_PRESENTER, OnSwitchPresenter)
    ON_UPDATE_COMMAND_UI(ID_OBJECTDOC_SWITCH_PRESENTER, OnUpdateSwitchPresenter)
    ON_COMMAND(ID_OBJECTDOC_PICK_MEMBERS, OnPickMembers)
    ON_COMMAND(ID_FILE_SAVE_AS, OnSaveAs)
    ON_COMMAND(ID_FILE_OPEN, OnFileOpenNothing)
    ON_UPDATE_COMMAND_UI(ID_FILE_OPEN, OnUpdateNever)
    ON_COMMAND(ID_OBJECTDOC_USE_DEFINITION, OnUseDefinition)
    ON_UPDATE_COMMAND_UI(ID_OBJECTDOC_USE_DEFINITION, OnUpdateUseDefinition)
    ON_COMMAND(ID_OBJECTDOC_USE_FILTER, OnUseFilter)
    ON_UPDATE_COMMAND_UI(ID_OBJECTDOC_USE_FILTER, OnUpdateUseFilter)
    ON_COMMAND(ID_FILE_SAVE, OnSave)
    ON_UPDATE_COMMAND_UI(ID_FILE_SAVE, OnUpdateSave)
    ON_COMMAND(ID_OBJECTDOC_STORE_SHOWN, OnStoreShown)
    ON_UPDATE_COMMAND_UI(ID_OBJECTDOC_STORE_SHOWN, OnUpdateStoreShown)
    ON_COMMAND(ID_OBJECTDOC_INSPECT_BASE, OnInspectBase)
    ON_UPDATE_COMMAND_UI(ID_OBJECTDOC_INSPECT_BASE, OnUpdateInspectBase)
    ON_COMMAND(ID_OBJECTDOC_SHOW_DEFINITION, OnShowDefinitionText)
    ON_UPDATE_COMMAND_UI(ID_OBJECTDOC_SHOW_DEFINITION, OnUpdateHasDefinition)
    ON_COMMAND(ID_OBJECTDOC_EDIT_DEFINITION, OnEditStoredDefinition)
    ON_COMMAND(ID_OBJECTDOC_EDIT_CONDITION, OnEditConditionText)
    ON_COMMAND(ID_OBJECTDOC_REAPPLY, OnReapply)
    ON_UPDATE_COMMAND_UI(ID_OBJECTDOC_REAPPLY, OnUpdateReapply)
END_MESSAGE_MAP()

const char16_t* const CObjectDoc::kDefinitionKind = u"query";

CObjectDoc::CObjectDoc() : m_pConnection(g_session) {}

// With nOwned set, the document takes over pObject itself and later gives it back through the
// session. Otherwise it works on a copy, which ReleaseObjects deletes. The two flags exclude each
// other here, and ReleaseObjects relies on them to choose the right way to let go.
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
    // Both pointers start out equal. Equality means "not narrowed" to BuildTitle, ReleaseNarrowed
    // and ReleaseObjects, so m_pObject may differ from the base only while it holds a collection
    // that must be released separately.
    m_pObject = pBase;
    // a context that is the object itself is the document's own; any other is not kept
    m_pContext = (pContext && pContext == pObject) ? pBase : nullptr;
    m_strType = strType;
    m_strDefinitionText = strType;
    m_strObjectName = strName.IsEmpty() ? CatalogueText(IDS_OBJECTDOC_DEFAULT_NAME) : strName;
    if (pDisplayName)
        m_strDisplayName = *pDisplayName;
    // A negative mode means the document has no choice of its own, so GetSheetMode asks the
    // application's setting.
    m_nSheetMode = -1;
}

// Opens a document from its stored name. The name is tried first as an object with an optional
// second object as context, then as a query; a name that fits neither form, or whose object or
// query cannot be found, ends in a CStoreErrorException. The destructor does not run for a
// constructor that throws, so nothing may be left in the raw pointers before the last lookup has
// succeeded.
CObjectDoc::CObjectDoc(const CString& strOpenName) : m_pConnection(g_session)
{
    m_strOpenName = strOpenName;
    // the working copy goes with the document unless the user stores what it shows
    m_bKeepDefinition = 0;
    if (!g_session)
        throw new CStoreErrorException(CatalogueText(IDS_OBJECTDOC_NOT_OPENABLE, strOpenName));
    StoreDictionary dict;
    CString strFirst, strSecond, strObjectName;
    // The marker goes in before the parse so that a name carrying no mode can be told from one
    // that does. It becomes -1 further down, which hands the choice to the application's setting.
    m_nSheetMode = kNotSet;
    if (dict.ParseObjectName(strOpenName, strFirst, strSecond, m_strType, m_strDefinition, m_lstMembers, m_nSheetMode,
                             m_strSheetSetting)) {
        // a named object (and the object it is seen from): references of the document's own
        StoreDatabase* pDb = g_session->GetDatabase(0);
        // Held by a smart pointer until the context is found too: if the second lookup fails and
        // throws, this reference is freed on the way out.
        std::unique_ptr<StoreValueRef> object(g_session->LookupObject(strFirst, pDb));
        if (!object)
            throw new CStoreErrorException(CatalogueText(IDS_OBJECTDOC_NO_OBJECT, strFirst));
        // Two equal names mean that the object is its own context. No second reference is looked
        // up then, and m_pContext is pointed at the object itself below.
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
            // When the query gives nothing under the parsed name, it is tried once more under the
            // default name. The name that worked is the one kept in m_strObjectName, since later
            // dictionary and view calls are built on it.
            strObjectName = CatalogueText(IDS_OBJECTDOC_DEFAULT_NAME);
            pCollection = g_session->QueryObjects(strObjectName, m_strType, 0, 0, 0, 0);
        }
        if (!pCollection)
            throw new CStoreErrorException(CatalogueText(IDS_OBJECTDOC_NO_QUERY, m_strType));
        m_pContext = m_pObject = m_pBaseObject = pCollection;
        // The collection belongs to the document, so ReleaseObjects hands it back through the
        // session instead of deleting it as a copy.
        m_bBaseOwned = m_bObjectOwned = 1;
        m_strObjectName = strObjectName;
    } else {
        throw new CStoreErrorException(CatalogueText(IDS_OBJECTDOC_NOT_OPENABLE, strOpenName));
    }
    if (m_nSheetMode == kNotSet)
        m_nSheetMode = -1;
    m_bUseFilter = m_lstMembers.IsEmpty() ? 0 : 1;
    // the parse names the no-definition marker when the entry keeps no definition
    if (m_strDefinition == CString::FromUtf8(kNoDefinition))
        m_strDefinition.Empty();
    m_bUseDefinition = m_strDefinition.IsEmpty() ? 0 : 1;
    // the display name is the class; the definition text, when the class has one, stands for it
    {
        // The dictionary is built on m_strObjectName, so this has to follow the branches above
        // that set it.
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
    // the stored definition narrows the collection through a working copy of the document's own
    // (edited here without touching the stored one; removed when the document closes)
    if (!m_strDefinition.IsEmpty()) {
        // The stored name has to be saved before the generated one replaces it.
        // OnShowDefinitionText shows it in the heading, and OnEditStoredDefinition copies the
        // conditions from it.
        m_strPrevDefinition = m_strDefinition;
        m_strDefinition = MakeUniqueDefinitionName();
        StoreDictionary copy;
        copy.SetBrowseByPairB(m_strPrevDefinition, m_strDefinition);
        copy.Finish();
        ApplyDefinition();
    }
}

CObjectDoc::~CObjectDoc()
{
    if (m_hSheetState)
        ::GlobalFree(m_hSheetState);
    m_hSheetState = nullptr;
    // After OnCloseDocument the pointers are already null and this call does nothing. It does the
    // work for a document that is destroyed without having been closed.
    ReleaseObjects();
    // the working copy goes with the document unless its collection was stored under a name
    if (!m_strDefinition.IsEmpty() && !m_bKeepDefinition && g_session) {
        // Caught here because an exception that leaves a destructor ends the program. If the
        // removal fails, the document still goes.
        try {
            StoreDictionary dict;
            // A definition made by the conditions page was committed to the dictionary under its
            // own name, so it is deleted by that name as well.
            if (m_bPageDefinition)
                dict.DeleteDefinitionByName(m_strDefinition);
            dict.SetDiagramValueC(m_strDefinition);
            dict.Finish();
        } catch (StoreException* e) {
            e->Delete();
        }
    }
}

// Draws random names until the dictionary knows no definition under the one drawn. The generator
// is seeded once per run of the program and shared by all documents. A drawn value of 0x1A2B, for
// example, gives "~view00001A2B", because the number is padded to eight hexadecimal digits.
CString CObjectDoc::MakeUniqueDefinitionName()
{
    static std::minstd_rand s_random(static_cast<unsigned>(std::random_device{}()));
    CString strCandidate, strText;
    for (;;) {
        strText.Empty();
        StoreDictionary dict;
        dict.Finish();
        // The generator's result type may be wider than 32 bits, so the cast makes the argument
        // match the %X in the format.
        strCandidate.Format(u"~view%08X", static_cast<unsigned>(s_random()));
        if (!dict.FindBrowseByPairF(strCandidate, strText))
            return strCandidate;
    }
}

// Goes back to the base collection. When the document is not narrowed the two pointers are equal,
// nothing is released and only the ownership flag is set again, so a repeated call does no harm.
void CObjectDoc::ReleaseNarrowed()
{
    if (m_pObject && m_pObject != m_pBaseObject) {
        // the presenter lets go of the collection before it is given back
        if (m_pEntryView && m_pEntryView->GetPresenter())
            m_pEntryView->GetPresenter()->Reset();
        if (g_session)
            g_session->SetFlag(m_pObject, 1);
        else
            delete m_pObject;
    }
    m_pObject = m_pBaseObject;
    m_bObjectOwned = m_bBaseOwned;
}

// Rebuilds the narrowed collection from the current definition. It starts from m_pBaseObject and
// not from what is shown, so conditions applied one after another do not pile up. A missing or
// empty condition leads back to the base, cancelling the value dialog keeps the collection as it
// was, and a failure reports the reason and shows the base.
void CObjectDoc::ApplyDefinition()
{
    if (!g_session)
        return;
    CWaitCursor wait;
    const StoreDefinitionRecord* pDef = nullptr;
    try {
        pDef = g_session->GetDefinition(CString(kDefinitionKind), m_strDefinition);
    } catch (StoreException* e) {
        // An error while reading leaves pDef null, which the next test treats like a definition
        // without a condition.
        e->Delete();
    }
    if (!pDef || pDef->m_strCondition.IsEmpty()) {
        ReleaseNarrowed();
        return;
    }
    StoreTextMap texts;
    StoreListMap lists;
    StoreNumberMap numbers;
    // The value maps have to be handed back on both ways out, after a cancelled dialog and after
    // the condition was applied, so the three calls are kept together here.
    auto release = [&] {
        g_session->SetBrowseValueB(&texts);
        g_session->SetBrowseValueA(&lists);
        g_session->SetBrowseValue(&numbers);
    };
    // The user is asked only when the definition has text or number values to fill in; a condition
    // without them is applied straight away.
    if (!pDef->m_textValues.empty() || !pDef->m_numberValues.empty()) {
        CDocumentServices* pApp = CDocumentServices::Get();
        if (!pApp || !pApp->EditAttributes(m_strDefinition, pDef, texts, lists, numbers, m_pBaseObject, m_pContext)) {
            release();
            return;
        }
    }
    StoreValueRef* pNarrowed = nullptr;
    CString strFailure;
    const BOOL bDone = Trapped(StoreErrorTrap::g_defaultCategory, [&] {
        StoreAccessScope scope(kAccessReadWrite);
        const StoreKey key = g_session->ApplyDefinition(CString(kDefinitionKind), m_strDefinition, pDef, m_pBaseObject,
                                                        &texts, &lists, &numbers);
        // The engine answers with a key only. The reference made from it is the document's own,
        // which is why m_bObjectOwned is set at the end.
        pNarrowed = new StoreValueRef(key);
        pNarrowed->SetBrowseValue(m_pBaseObject);
        scope.Complete();
    });
    // The message is fetched before the cleanup below makes further calls into the store.
    if (!bDone)
        strFailure = StoreErrorTrap::GetMessage();
    // Not earlier, because the engine was given pointers to these maps for the call above.
    release();
    if (!bDone || !pNarrowed) {
        // The pointer can be set even though the step failed, when the error came after the
        // reference was created. Deleting null is harmless in the other case.
        delete pNarrowed;
        ReleaseNarrowed();
        AfxMessageBox(CatalogueText(IDS_OBJECTDOC_CONDITION_FAILED, strFailure), MB_OK, 0);
        return;
    }
    // The old collection goes only now that its successor exists. The call also sets m_pObject
    // back to the base, so it has to come before the new pointer is stored; in the other order it
    // would release the new collection.
    ReleaseNarrowed();
    m_pObject = pNarrowed;
    m_bObjectOwned = 1;
}

// Lets go of the narrowed collection, then the base, then the context copy. m_pContext owns
// nothing, because the constructors point it at the base object or at m_pContextCopy, so it is
// only cleared. With the pointers cleared at the end, a second call finds nothing to release.
void CObjectDoc::ReleaseObjects()
{
    if (m_pObject && m_pObject != m_pBaseObject) {
        if (g_session)
            g_session->SetFlag(m_pObject, 1);
        else
            delete m_pObject;
    }
    m_pObject = m_pBaseObject;
    // A copy was made with new by or for this document and is simply deleted. A base that is owned
    // but not copied is a collection that goes back through the session while there is one.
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

// The document's own mode wins when it is zero or more, and any value above zero counts as a
// sheet: 2 gives 1. With the application's setting, strSetting stays as the caller passed it.
int CObjectDoc::GetSheetMode(CString& strSetting) const
{
    if (m_nSheetMode >= 0) {
        strSetting = m_strSheetSetting;
        return m_nSheetMode ? 1 : 0;
    }
    CDocumentServices* pServices = CDocumentServices::Get();
    return pServices && pServices->GetUseSheet() ? 1 : 0;
}

// Picks the title text by how the document came about: by an open name first, then by an owned
// collection, and last by the key of the object shown. The count stays 0 when nothing is shown or
// the store cannot be asked, so a title can be built in every state.
CString CObjectDoc::BuildTitle() const
{
    StoreValueRef* pShown = GetShownObject();
    UINT nCount = 0;
    // a filtered list counts what its filter lets through, in slices while the program is idle:
    // the title counts what the list has counted (its view shows it anew as the count goes on)
    const CString strFilter = GetFilterText();
    auto* pList = m_pEntryView ? dynamic_cast<CEntryListBox*>(m_pEntryView->GetPresenter()) : nullptr;
    // The list's own count serves only while the list is bound and its filter is the one the
    // document now asks for. In other cases, a sheet among them, the number is that of the whole
    // shown collection.
    if (pShown && !strFilter.IsEmpty() && pList && pList->m_pObject && pList->m_strFilter == strFilter) {
        nCount = pList->GetEntryCount();
    } else if (pShown && g_session) {
        try {
            StoreAccessScope scope(kAccessReadWrite);
            nCount = StoreCollection::GetCount(pShown->GetKey());
            scope.Complete();
        } catch (StoreException* e) {
            e->Delete();
        }
    }
    CString strCount;
    strCount.Format(u"%u", nCount);
    const CString& strDef = m_strDefinitionText.IsEmpty() ? m_strType : m_strDefinitionText;
    const UINT nFilter = m_bUseFilter ? 0 : 1;
    // The catalogue texts come in pairs, the filtered one first. Case 3 without a filter gives 2 *
    // 3 + 1 = 7, the eighth text after IDS_OBJECTDOC_TITLE_FIRST counted from one. Cases 0 to 6
    // need fourteen consecutive ids in this order.
    auto format = [&](UINT nCase, const CString& a, const CString& b, const CString& c) {
        return CatalogueText(IDS_OBJECTDOC_TITLE_FIRST + 2 * nCase + nFilter, a, b, c);
    };
    if (!m_strOpenName.IsEmpty())
        return format(m_bUseDefinition && m_pObject != m_pBaseObject ? 0 : 1, m_strOpenName, strCount, strDef);
    if (m_bBaseOwned) {
        // Both parts are needed: with the definition switched off, the narrowed collection is
        // still kept in m_pObject.
        const BOOL bNarrowed = m_bUseDefinition && m_pObject != m_pBaseObject;
        if (m_strDisplayName.IsEmpty())
            return format(bNarrowed ? 2 : 4, strCount, strDef, CString());
        return format(bNarrowed ? 3 : 5, m_strDisplayName, strCount, CString());
    }
    CString strKey;
    if (pShown && g_session) {
        try {
            g_session->GetObjectKey(strKey, pShown);
        } catch (StoreException* e) {
            e->Delete();
        }
    }
    return format(6, strKey, strCount, strDef);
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

// Passes the change on only if it can affect what is shown. A sheet counts as concerned by any
// name; for a list, the dictionary is asked whether the two class names are related, first one way
// round and then the other.
void CObjectDoc::NotifyIconChanged(const CString& strName)
{
    CEntryListBase* pPresenter = m_pEntryView ? m_pEntryView->GetPresenter() : nullptr;
    if (!pPresenter)
        return;
    // a change that names nothing may concern every class
    BOOL bConcerned = strName.IsEmpty() || strName == m_strType || m_pEntryView->m_bSheet;
    if (!bConcerned && g_session) {
        try {
            StoreDictionary first(m_strObjectName);
            StoreDictionary second(m_strObjectName);
            CString strType = m_strType, strAsked = strName;
            bConcerned = first.TestNamePair(strType, strAsked);
            if (!bConcerned) {
                // The second question starts from fresh copies, so whatever the first did to its
                // arguments does not reach it.
                strType = m_strType, strAsked = strName;
                bConcerned = second.TestNamePair(strAsked, strType);
            }
            first.Finish();
            second.Finish();
        } catch (StoreException* e) {
            // a question the dictionary cannot answer changes nothing
            e->Delete();
            bConcerned = FALSE;
        }
    }
    if (bConcerned)
        pPresenter->OnObjectChanged(&strName, nullptr);
}

void CObjectDoc::NotifySheetSettingStored(const CString& strName)
{
    if (m_pEntryView && m_pEntryView->GetPresenter())
        m_pEntryView->GetPresenter()->OnSettingStored(strName);
}

void CObjectDoc::NotifySheetSettingSaved(const CString& strName)
{
    if (m_pEntryView && m_pEntryView->GetPresenter())
        m_pEntryView->GetPresenter()->OnSettingSaved(strName);
}

void CObjectDoc::NotifySheetSettingListChanged(const CString& strName)
{
    if (m_pEntryView && m_pEntryView->GetPresenter())
        m_pEntryView->GetPresenter()->OnSettingListChanged(strName);
}

BOOL CObjectDoc::UsesSheetSetting(const CString& strName)
{
    return m_pEntryView && m_pEntryView->GetPresenter() ? m_pEntryView->GetPresenter()->UsesSetting(strName) : FALSE;
}

// Empty because the document has no file form: what it shows lives in the store.
void CObjectDoc::Serialize(CArchive&) {}

BOOL CObjectDoc::OnNewDocument()
{
    if (!CDocument::OnNewDocument())
        return FALSE;
    SetTitle(BuildTitle());
    return TRUE;
}

// The framework asks this before it closes a document. TRUE lets the close go on without a
// question, even after OnSwitchPresenter has set the modified flag.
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

// The base class comes last, since it closes the frames and by default deletes the document, after
// which no member may be touched.
void CObjectDoc::OnCloseDocument()
{
    // the view lets go of the object before the document gives it back
    if (m_pEntryView && m_pEntryView->GetPresenter())
        m_pEntryView->GetPresenter()->Reset();
    m_pEntryView = nullptr;
    ReleaseObjects();
    CDocument::OnCloseDocument();
}

// The order matters: the condition decides which collection there is, the view then binds it, and
// the title reads its count from the freshly loaded list. FALSE is enough when only a switch or
// the filter has changed; TRUE runs the condition again and may ask for its values.
void CObjectDoc::ShowAgain(BOOL bReapply)
{
    if (bReapply)
        ApplyDefinition();
    if (m_pEntryView)
        m_pEntryView->Reload();
    SetTitle(BuildTitle());
}

void CObjectDoc::OnUpdateNever(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(FALSE);
}

void CObjectDoc::OnUpdateSave(CCmdUI* pCmdUI)
{
    // The sheet keeps track of its own changes, so it is asked in addition to the document's flag.
    pCmdUI->Enable(IsModified() || (m_pEntryView && m_pEntryView->IsSheetModified()));
}

void CObjectDoc::OnSave()
{
    // nothing is pending: the definition texts are written as they change
    SetModifiedFlag(FALSE);
}

void CObjectDoc::OnSaveAs()
{
    m_bKeepDefinition = 0;
}

void CObjectDoc::OnUpdateUseDefinition(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(!m_strDefinition.IsEmpty());
    pCmdUI->SetCheck(m_bUseDefinition ? 1 : 0);
}

void CObjectDoc::OnUseDefinition()
{
    if (m_strDefinition.IsEmpty())
        return;
    // Only the switch changes. The narrowed collection stays in m_pObject, so turning the
    // definition on again neither runs the condition nor asks for its values.
    m_bUseDefinition = !m_bUseDefinition;
    ShowAgain(FALSE);
}

void CObjectDoc::OnUpdateUseFilter(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(!m_strFilter.IsEmpty());
    pCmdUI->SetCheck(m_bUseFilter ? 1 : 0);
}

void CObjectDoc::OnUseFilter()
{
    if (m_strFilter.IsEmpty())
        return;
    m_bUseFilter = !m_bUseFilter;
    ShowAgain(FALSE);
}

void CObjectDoc::OnUpdateInspectBase(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_pBaseObject && !m_bBaseOwned);
}

void CObjectDoc::OnInspectBase()
{
    if (!m_pBaseObject || m_bBaseOwned || !g_session)
        return;
    StoreValueRef* pRef = nullptr;
    // The inspector gets a reference of its own, made from the key, because the document's
    // reference goes when the document closes. If there is no application object to take it, it is
    // deleted here.
    AccessScope::Read([&] { pRef = new StoreValueRef(m_pBaseObject->GetKey()); });
    if (CAppServices* pApp = CAppServices::Get())
        pApp->OpenInspector(pRef);
    else
        delete pRef;
}

void CObjectDoc::OnUpdateHasDefinition(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(!m_strDefinition.IsEmpty());
}

void CObjectDoc::OnUpdateReapply(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(!m_strDefinition.IsEmpty() && m_bUseDefinition);
}

void CObjectDoc::OnReapply()
{
    if (m_strDefinition.IsEmpty() || !m_bUseDefinition)
        return;
    ShowAgain(TRUE);
}

// Tries the two dictionary texts first and takes the engine's condition only when both left the
// text empty. An error is reported and nothing is shown.
void CObjectDoc::OnShowDefinitionText()
{
    if (m_strDefinition.IsEmpty() || !g_session)
        return;
    CString strText;
    try {
        StoreDictionary dict;
        if (!dict.NextMember(m_strDefinition, strText))
            dict.FirstMember(m_strDefinition, strText);
        dict.Finish();
        // the condition the engine applies is the text a user reads
        if (const StoreDefinitionRecord* pDef = g_session->GetDefinition(CString(kDefinitionKind), m_strDefinition))
            if (strText.IsEmpty())
                strText = pDef->m_strCondition;
    } catch (StoreException* e) {
        AfxMessageBox(e->GetMessage(), MB_OK, 0);
        e->Delete();
        return;
    }
    CStoreDoc::EscapeText(strText);
    // The heading uses the stored definition's name where there is one, since the current name is
    // a generated one that the user never chose.
    if (CDocumentServices* pApp = CDocumentServices::Get())
        pApp->ShowStoredText(CatalogueText(IDS_OBJECTDOC_DEFINITION_HEADING,
                                           m_strPrevDefinition.IsEmpty() ? m_strDefinition : m_strPrevDefinition),
                             strText);
}

// Edits the condition as plain text, or starts a new definition when the document has none. The
// members change only after the text was written, so cancelling the editor or a failed write
// leaves the document with the definition it had.
void CObjectDoc::OnEditConditionText()
{
    if (!g_session)
        return;
    CDocumentServices* pApp = CDocumentServices::Get();
    if (!pApp)
        return;
    // the condition as it stands (nothing is written before the editor ends with OK)
    CString strText;
    const BOOL bNew = m_strDefinition.IsEmpty();
    if (!bNew) {
        StoreDictionary dict;
        const BOOL bTextForm = dict.TestDiagramByNameA(m_strDefinition);
        // A definition that is not in text form would become one by being edited here, so the user
        // has to agree first. Any answer but Yes leaves it untouched.
        if (!bTextForm && AfxMessageBox(CatalogueText(IDS_OBJECTDOC_CONVERT_ASK, CString(AfxGetAppName())),
                                        MB_YESNO | MB_ICONQUESTION, HID_OBJECTDOC_CONVERT) != IDYES)
            return;
        try {
            if (const StoreDefinitionRecord* pDef = g_session->GetDefinition(CString(kDefinitionKind), m_strDefinition))
                strText = pDef->m_strCondition;
        } catch (StoreException* e) {
            e->Delete();
        }
        dict.Finish();
    }
    if (!pApp->EditConditionText(m_strObjectName, bNew ? CString() : m_strDefinition, strText))
        return;
    // Works on a local name, which becomes m_strDefinition only when the write has succeeded.
    CString strName = m_strDefinition;
    const BOOL bWritten = Trapped(StoreErrorTrap::g_defaultCategory, [&] {
        // A new definition is created first because the condition is then written under its name.
        if (bNew) {
            strName = MakeUniqueDefinitionName();
            // a working copy of the document's own: nothing is written to the store's dictionary
            StoreDictionary dict;
            dict.SetMemberFilter(strName);
            dict.CreateWorkingCopy(strName, m_strDefinitionText);
            dict.Finish();
        }
        g_session->SetBrowseByPair(CString(kDefinitionKind), strName, &strText);
    });
    if (!bWritten) {
        AfxMessageBox(CatalogueText(IDS_OBJECTDOC_CONDITION_FAILED, StoreErrorTrap::GetMessage()), MB_OK, 0);
        return;
    }
    m_strDefinition = strName;
    // From now on OnEditStoredDefinition sends this definition to the text editor and not to the
    // conditions page.
    m_bTextCondition = TRUE;
    m_bUseDefinition = 1;
    ShowAgain(TRUE);
}

namespace {
// The item the conditions page builds its dictionary objects on.
const char16_t* const kConditionsItem = u"~conditions";
} // namespace

// Chooses between two editors. A definition whose condition is a text goes to OnEditConditionText,
// while no definition, or one made of separate conditions, goes to the property page. After OK the
// document works with the page's definition in place of its working copy.
void CObjectDoc::OnEditStoredDefinition()
{
    CDocumentServices* pApp = CDocumentServices::Get();
    if (!g_session || !pApp)
        return;
    // a definition whose condition is a text is edited as text
    if (!m_strDefinition.IsEmpty()) {
        StoreDictionary dict;
        BOOL bText = dict.TestDiagramByNameA(m_strDefinition);
        // A definition made by the page is judged by the dictionary's answer alone. For a working
        // copy, a text typed earlier, the lack of a stored original or an original in text form
        // each lead to the text editor. A document that got its condition by typing has no
        // m_strPrevDefinition, for example, and so comes back to the text.
        if (!m_bPageDefinition)
            bText = bText || m_bTextCondition || m_strPrevDefinition.IsEmpty() ||
                    dict.TestDiagramByNameA(m_strPrevDefinition);
        dict.Finish();
        if (bText) {
            OnEditConditionText();
            return;
        }
    }
    // The page writes into the dictionary while it runs: it runs inside one transaction, which
    // only OK commits, so Cancel (or a failure) leaves the dictionary as it was.
    CString strName = m_strDefinition;
    const INT_PTR nResult = RunDictionaryPage(u"conditions", [&] {
        // Only the first visit to the page needs a new name. Later visits edit the same definition
        // in place, because m_bPageDefinition is set by then.
        if (!m_bPageDefinition) {
            // the document's conditions get a stored definition of its own: new, or made from
            // the stored definition its working copy came from
            strName = MakeUniqueDefinitionName();
            StoreDictionary dict;
            dict.SetMemberFilter(strName);
            // When a working copy exists, m_strPrevDefinition cannot be empty here: an empty one
            // has already led to the text editor above.
            if (m_strDefinition.IsEmpty())
                dict.SetBrowseByPairA(strName, m_strDefinitionText.IsEmpty() ? m_strType : m_strDefinitionText);
            else
                dict.FillDefinitionByPairC(m_strPrevDefinition, strName);
            dict.Finish();
        }
        return pApp->RunItemPropertyPage(CString(kConditionsItem), strName, strName, 0, TRUE);
    });
    // Nothing in the document has changed yet, since strName is local, so it goes on showing what
    // it showed.
    if (nResult != IDOK)
        return;
    // Only a working copy is removed. On a later visit to the page, m_strDefinition and strName
    // are the same definition, and removing it would delete what was just edited.
    if (!m_bPageDefinition && !m_strDefinition.IsEmpty()) {
        // the working copy it replaces goes
        try {
            StoreDictionary dict;
            dict.SetDiagramValueC(m_strDefinition);
            dict.Finish();
        } catch (StoreException* e) {
            e->Delete();
        }
    }
    m_strDefinition = strName;
    // Tells the destructor to delete this definition by name, unless the user has stored the
    // entries, and tells this method to edit it in place next time.
    m_bPageDefinition = TRUE;
    m_bTextCondition = FALSE;
    m_bUseDefinition = 1;
    ShowAgain(TRUE);
}

// The dialog works on a copy of the member list, so Cancel leaves the document's list and filter
// as they are. OK replaces the list, builds the filter from nothing and turns it on.
void CObjectDoc::OnPickMembers()
{
    CStringList members;
    members.AddTail(&m_lstMembers);
    CPickObjectDlg dlg(m_strDefinitionText.IsEmpty() ? m_strType : m_strDefinitionText, &members, AfxGetMainWnd());
    if (dlg.DoModal() != IDOK)
        return;
    m_lstMembers.RemoveAll();
    m_lstMembers.AddTail(&members);
    m_strFilter.Empty();
    const BOOL bWritten = Trapped(StoreErrorTrap::g_defaultCategory, [&] {
        StoreDictionary dict;
        dict.SetBrowseByParts(m_strDefinitionText, m_lstMembers, m_strFilter);
        dict.Finish();
        if (g_session)
            g_session->WriteObjectNames(m_strDefinitionText, m_lstMembers);
    });
    if (!bWritten)
        AfxMessageBox(StoreErrorTrap::GetMessage(), MB_OK, 0);
    m_bUseFilter = 1;
    ShowAgain(FALSE);
}

void CObjectDoc::OnUpdateStoreShown(CCmdUI* pCmdUI)
{
    CDocumentServices* pApp = CDocumentServices::Get();
    pCmdUI->Enable(GetShownObject() && pApp && pApp->CanModifyStore());
}

// Asks for a name and stores what is shown under it, until that succeeds or the user gives up. The
// name is kept outside the loop, so a further round starts from the last one typed.
void CObjectDoc::OnStoreShown()
{
    CDocumentServices* pApp = CDocumentServices::Get();
    if (!pApp || !g_session || !GetShownObject())
        return;
    CString strName = CatalogueText(IDS_OBJECTDOC_STORE_INITIAL);
    for (;;) {
        if (!pApp->AskObjectName(strName) || strName.IsEmpty())
            return;
        BOOL bExists = FALSE;
        try {
            StoreDictionary dict;
            // The lookup gets a copy, so the name the user typed stays as it is for the questions
            // and the store below. Only the result of the lookup is used, not the two handles.
            CString strProbe = strName;
            StoreHandle value = static_cast<StoreHandle>(kNotSetHandle);
            StoreHandle type = static_cast<StoreHandle>(kNotSetHandle);
            bExists = dict.NextNamedEntry(strProbe, value, type);
            dict.Finish();
        } catch (StoreException* e) {
            e->Delete();
        }
        if (bExists) {
            // nothing is replaced before the last confirmation
            const int nAnswer = AfxMessageBox(CatalogueText(IDS_OBJECTDOC_REPLACE_ASK, strName),
                                              MB_YESNOCANCEL | MB_ICONQUESTION, HID_OBJECTDOC_REPLACE);
            if (nAnswer == IDCANCEL)
                return;
            // No means that the existing entry stays and another name is asked for; Cancel ends
            // the whole command.
            if (nAnswer != IDYES)
                continue;
        }
        if (AfxMessageBox(CatalogueText(IDS_OBJECTDOC_STORE_CONFIRM, strName), MB_YESNO, HID_OBJECTDOC_STORE_CONFIRM) !=
            IDYES)
            return;
        // The failure has already been reported there, so the user is simply asked for a name
        // again.
        if (!StoreUnderName(strName, bExists))
            continue;
        // the stored entries keep the definition that made them
        m_bKeepDefinition = 1;
        pApp->RefreshStoreLists();
        return;
    }
}

// Stores the shown collection, so a narrowed one is stored as narrowed. There are three ways to
// fail: the old entry may refuse to be replaced, an exception may arrive, or the scope may not
// succeed. Each ends in one message and FALSE.
BOOL CObjectDoc::StoreUnderName(const CString& strName, BOOL bReplace)
{
    CWaitCursor wait;
    CString strFailure;
    BOOL bRefused = FALSE;
    TransactionScope scope(u"StoreShownEntries", kAccessReadWrite, "entries not stored (error %d)");
    try {
        // bRefused is cleared inside the body, so its value belongs to the latest run of the body
        // and not to an earlier one.
        scope.Run([&](StoreTransaction&) {
            // the replace and the new entry in one transaction: a failure leaves the old one
            bRefused = FALSE;
            if (bReplace && !g_session->ReplaceObject(strName)) {
                bRefused = TRUE;
                // The refusal is no exception, so the transaction has to be ended by hand. The
                // return then keeps the new entry from being written after the abort.
                StoreTransaction::AbortCurrent();
                return;
            }
            g_session->FillBrowseByPair(strName, GetShownObject(), 1, m_pContext);
        });
    } catch (StoreException* e) {
        strFailure = e->GetMessage();
        e->Delete();
    }
    if (scope.Succeeded() && strFailure.IsEmpty() && !bRefused)
        return TRUE;
    // The most specific reason wins: the refusal, then the exception's text, and last the message
    // kept by the error trap.
    if (bRefused)
        strFailure = CatalogueText(IDS_OBJECTDOC_NOT_REPLACEABLE);
    else if (strFailure.IsEmpty())
        strFailure = StoreErrorTrap::GetMessage();
    AfxMessageBox(CatalogueText(IDS_OBJECTDOC_STORE_FAILED, strName, strFailure), MB_OK | MB_ICONHAND, 0);
    return FALSE;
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
    // Makes the Save command available, since OnUpdateSave looks at this flag.
    SetModifiedFlag(TRUE);
    m_pEntryView->SwitchPresenter();
}

// ================================================================ CEntryChildFrame

IMPLEMENT_DYNCREATE(CEntryChildFrame, CMDIChildWnd)

BEGIN_MESSAGE_MAP(CEntryChildFrame, CMDIChildWnd)
    ON_WM_CREATE()
    ON_WM_GETMINMAXINFO()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

BOOL CEntryChildFrame::PreCreateWindow(CREATESTRUCT& cs)
{
    // The frame registers a window class of its own to get its icon and a light grey background;
    // the two redraw styles repaint it whole when its size changes.
    cs.lpszClass =
        AfxRegisterWndClass(CS_HREDRAW | CS_VREDRAW, nullptr, static_cast<HBRUSH>(::GetStockObject(LTGRAY_BRUSH)),
                            AfxGetApp() ? AfxGetApp()->LoadIcon(IDI_ENTRYFRAME) : nullptr);
    return TRUE;
}

int CEntryChildFrame::OnCreate(LPCREATESTRUCT lpcs)
{
    // Returning -1 from here makes the framework give up the window, so a frame without its
    // toolbar never appears.
    if (CMDIChildWnd::OnCreate(lpcs) == -1)
        return -1;
    if (!m_wndToolBar.Create(this, WS_CHILD | WS_VISIBLE | CBRS_BORDER_3D | CBRS_TOP | CBRS_TOOLTIPS,
                             IDW_ENTRYFRAME_TOOLBAR) ||
        !m_wndToolBar.LoadBitmap(IDB_ENTRYFRAME_TOOLBAR) || !m_wndToolBar.SetButtons(g_entryFrameButtons, 13))
        return -1;
    // the title bar shows the frame's icon
    if (HICON hIcon = AfxGetApp() ? AfxGetApp()->LoadIcon(IDI_ENTRYFRAME) : nullptr) {
        SetIcon(hIcon, TRUE);
        SetIcon(hIcon, FALSE);
    }
    return 0;
}

// Gives null when there is no active document or it is of another class. The forwarding methods
// below test for that, so a notification may reach the frame at any time.
CObjectDoc* CEntryChildFrame::GetObjectDoc()
{
    return dynamic_cast<CObjectDoc*>(GetActiveDocument());
}

// A document without an open name never matches, not even an empty strName, so one made from an
// object in memory is not taken for a named one.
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

void CEntryChildFrame::OnIconChanged(const CString& strName)
{
    if (CObjectDoc* pDoc = GetObjectDoc())
        pDoc->NotifyIconChanged(strName);
}

void CEntryChildFrame::OnSheetSettingStored(const CString& strName)
{
    if (CObjectDoc* pDoc = GetObjectDoc())
        pDoc->NotifySheetSettingStored(strName);
}

void CEntryChildFrame::OnSheetSettingSaved(const CString& strName)
{
    if (CObjectDoc* pDoc = GetObjectDoc())
        pDoc->NotifySheetSettingSaved(strName);
}

void CEntryChildFrame::OnSheetSettingListChanged(const CString& strName)
{
    if (CObjectDoc* pDoc = GetObjectDoc())
        pDoc->NotifySheetSettingListChanged(strName);
}

BOOL CEntryChildFrame::UsesSheetSetting(const CString& strName)
{
    CObjectDoc* pDoc = GetObjectDoc();
    return pDoc ? pDoc->UsesSheetSetting(strName) : FALSE;
}

void CEntryChildFrame::OnGetMinMaxInfo(MINMAXINFO* lpMMI)
{
    // The base class fills in its values first; the minimum sizes have to be set after it to take
    // effect.
    CMDIChildWnd::OnGetMinMaxInfo(lpMMI);
    lpMMI->ptMinTrackSize.x = kMinTrack;
    lpMMI->ptMinTrackSize.y = kMinTrack;
}

// Runs before the base class while the document can still be reached. The application drops its
// pointer to this frame, and the document forgets the view only if that view sits in this frame,
// so later notifications do not go to a window that is being destroyed.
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
    ON_CONTROL(CEntryListBox::kCountChanged, CEntryView::kPresenterId, OnCountChanged)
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
    // The collection is the document's to give back. The mark is taken off before the control is
    // deleted, here as in SwitchPresenter and Reload, so that the control does not release it as
    // well.
    if (m_pPresenter)
        m_pPresenter->m_bOwned = FALSE;
    delete m_pPresenter;
}

// Leaves a margin of 5 on the left and 10 at the top, right and, with 5 more, at the bottom. A
// client area of 400 by 300 gives the rectangle (5, 10, 390, 285). In a tiny window the limits
// stop right and bottom at 5 and 10, so the rectangle becomes empty and never inverted.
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
    // FALSE means that the list has replaced a failed sheet and is already loaded, so a second
    // Reload is not needed.
    if (!CreatePresenter())
        return;
    // the document always knows its view
    if (pDoc)
        pDoc->SetEntryView(this);
    Reload();
}

// TRUE asks the caller to call Reload; FALSE says that the sheet could not be made and the
// fallback list was loaded here. TRUE also comes back when the plain list could not be created.
// m_pPresenter is null then, and Reload returns without doing anything.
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
        // On the first load OnInitialUpdate has not reached its own SetEntryView yet, and after
        // FALSE it never does, so the document is told here, before the load.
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
        // The document keeps one sheet state at a time, so an older one is freed before its handle
        // is overwritten. The state waits there until the user switches back to the sheet.
        if (pDoc->m_hSheetState)
            ::GlobalFree(pDoc->m_hSheetState);
        pDoc->m_hSheetState = m_pPresenter->Detach(m_strSheetSetting);
    }
    // Tells Reload that the next control is new: it has no state to hand back, and a sheet takes
    // the one kept by the document.
    m_bFirstLoad = 1;
    m_bSheet = !m_bSheet;
    CEntryListBase* pOld = m_pPresenter;
    // Cleared before the old control is deleted, so that a size or command message arriving
    // meanwhile finds no control instead of a half-destroyed one.
    m_pPresenter = nullptr;
    if (pOld) {
        pOld->m_bOwned = FALSE;
        delete pOld;
    }
    if (!CreatePresenter())
        return;
    Reload();
}

// Binds the document's shown object to the control again and carries the sheet's state across.
// hState has one holder at a time: it is taken from the document or from the old binding, then
// either freed here or passed to OpenWithSetting.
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
        // The handle changes hands here. Were it left in the document, the document's destructor
        // would free it a second time.
        pDoc->m_hSheetState = nullptr;
    }
    if (!m_bFirstLoad)
        hState = m_pPresenter->Detach(m_strSheetSetting);
    else
        m_pPresenter->Reset();
    m_bFirstLoad = 0;
    // without a connection nothing is bound
    if (!g_session || !pDoc->GetShownObject()) {
        // No control takes the state over in this case, so it has to be freed here.
        if (hState)
            ::GlobalFree(hState);
        return;
    }
    // Has to be set before the open, which loads the entries.
    m_pPresenter->SetFilter(pDoc->GetFilterText());
    int nResult = 1;
    // The type and the result go in as locals, so whatever the call writes to them does not reach
    // the document.
    CString strType = pDoc->m_strType;
    m_pPresenter->OpenWithSetting(pDoc->GetShownObject(), pDoc->IsShownObjectOwned(), 0, pDoc->m_strObjectName,
                                  &nResult, strType, pDoc->m_pContext, m_strSheetSetting, hState);
}

void CEntryView::OnSize(UINT nType, int cx, int cy)
{
    // Size messages already arrive while the window is being created, before there is a control to
    // move.
    if (m_pPresenter) {
        CRect rc;
        GetPresenterRect(rc);
        m_pPresenter->MoveWindow(&rc, TRUE);
    }
    CView::OnSize(nType, cx, cy);
}

// The view and, through the base class, its document get a command first. What they leave alone
// goes to the control, so its own commands work from the frame's menu and toolbar.
BOOL CEntryView::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    if (CView::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    return m_pPresenter ? m_pPresenter->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo) : FALSE;
}

// A filtered list goes on counting after it is loaded, so the title is built anew whenever the
// list reports a new count.
void CEntryView::OnCountChanged()
{
    if (CObjectDoc* pDoc = GetDocument())
        pDoc->SetTitle(pDoc->BuildTitle());
}

void CEntryView::OnUpdateNeedsSelection(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(m_pPresenter && m_pPresenter->CanOpenSelection());
}

void CEntryView::OnObjectDiagram()
{
    // The selected object comes as a reference that is the caller's to pass on or delete. The
    // diagram takes it over; without an application object it is deleted here. OnInspect follows
    // the same rule.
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
    // Here the reference is only lent to the editor, unlike in OnInspect, so the smart pointer
    // deletes it when the method ends.
    std::unique_ptr<StoreValueRef> ref(m_pPresenter ? m_pPresenter->GetSelectedObject() : nullptr);
    if (!ref)
        return;
    CString strName = CatalogueText(IDS_ENTRYVIEW_DEFINITION_OWNER);
    CString strClass = m_pPresenter->m_strTypeName;
    if (CAppServices* pApp = CAppServices::Get())
        pApp->EditEntryDefinition(strName, ref.get(), strClass);
}
