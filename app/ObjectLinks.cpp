// The title of an object, the entry-definition editor's call, and small services around the
// connection that the store documents and the diagram kinds use.
#include <app/RegistryHelpers.h>
#include <app/SmallDialogs.h>
#include <app/TwoPartNameDlg.h>
#include <app/StoreApp.h>
#include <schema/EntryDefDlg.h>
#include <schema/EntryTypeDlg.h>

#include <documents/StoreDoc.h>
#include <res/IdsRegistries.h>
#include <store/SessionConnection.h>
#include <store/TransactionScope.h>

#include <engine/core/StoreException.h>
#include <engine/dict/StoreDictionary.h>
#include <engine/values/StoreObjectAccess.h>
#include <engine/values/StoreValueRef.h>
#include <res/Text.h>

using namespace registry;

CString CStoreApp::FormatObjectTitle(CString& strOut, StoreValueRef* pObject)
{
    CString strFirst, strSecond;
    int nCount = 0;
    int nKind = 0;
    BOOL bRead = FALSE;
    if (pObject && g_session) {
        try {
            TransactionScope scope(u"ObjectTitle", kAccessReadWrite, "object title not read (error %d)");
            scope.Run([&](StoreTransaction&) {
                strFirst.Empty();
                strSecond.Empty();
                nCount = 0;
                StoreDatabase* pDatabase = g_session->GetDatabase();
                nKind = pDatabase ? StoreObjectAccess::ReadEntryTexts(pDatabase->GetHandle(pObject), strFirst,
                                                                      strSecond, &nCount)
                                  : 0;
            });
            bRead = scope.Succeeded() && nKind != 0;
        } catch (CException* e) {
            e->Delete();
            bRead = FALSE;
        }
    }
    if (!bRead) {
        strOut = CatalogueText(IDS_REG_TITLE_UNKNOWN);
    } else if (nCount > 1) {
        CString strCount;
        strCount.Format(u"%d", nCount);
        strOut = CatalogueText(IDS_REG_TITLE_LONG, strSecond, strCount, strFirst);
    } else {
        strOut = CatalogueText(IDS_REG_TITLE_SHORT, strSecond, strFirst);
    }
    return strOut;
}

void CStoreApp::EditEntryDefinition(CString& strName, StoreValueRef* pObject, CString& strClass)
{
    if (!m_pCurrentStoreDoc)
        return;
    if (m_pCurrentStoreDoc->IsLoading()) {
        AfxMessageBox(CatalogueText(IDS_REG_LOADING), MB_ICONINFORMATION, HID_REG_LOADING);
        return;
    }
    if (!pObject)
        return;
    if (!CanModifyStore())
        return;
    if (!g_session) {
        AfxMessageBox(CatalogueText(IDS_REG_NO_CONNECTION), MB_ICONINFORMATION, 0);
        return;
    }
    try {
        if (strClass.IsEmpty()) {
            StoreObjectAccess& access = g_session->GetObjectAccess();
            if (!access.GetTypeName(pObject, strClass) && !access.Resolve(pObject, strClass)) {
                AfxMessageBox(CatalogueText(IDS_REG_ENTRYDEF_NO_CLASS), MB_ICONHAND, HID_REG_ENTRYDEF);
                return;
            }
        }
        StoreDictionary dict(strName);
        if (!dict.IsDefined(strClass)) {
            AfxMessageBox(CatalogueText(IDS_REG_ENTRYDEF_UNDEFINED), MB_ICONHAND, HID_REG_ENTRYDEF);
            return;
        }
    } catch (CException* e) {
        AfxReportAndDelete(e, MB_ICONHAND, 0);
        return;
    }
    // the dialog, inside a batch of the connection; every way out ends the batch
    auto endBatch = [] {
        if (g_session) {
            g_session->BeginBatch();
            g_session->EndBatch();
        }
    };
    try {
        g_session->BeginBatch();
        g_session->ResetShell();
        std::unique_ptr<CEntryDefDlg> pDlg;
        try {
            CWaitCursor wait;
            pDlg = std::make_unique<CEntryDefDlg>(strName, strClass, pObject, nullptr);
        } catch (StoreException* e) {
            // the definition could not be read
            AfxMessageBox(AfxTakeErrorText(e), MB_ICONINFORMATION, 0);
            endBatch();
            return;
        }
        pDlg->m_showClassProperties = [this](const CString& strOther) {
            return ShowDefinitionProperties(strOther, nullptr);
        };
        if (pDlg->DoModal() == IDOK) {
            m_bInDefinitionRefresh = TRUE;
            OnSchemaChanged(nullptr, nullptr, TRUE);
            m_bInDefinitionRefresh = FALSE;
        }
        pDlg.reset();
        endBatch();
    } catch (CException* e) {
        AfxReportAndDelete(e, MB_ICONHAND, 0);
        endBatch();
    }
}

BOOL CStoreApp::EditEntryTypes(const CString& strName)
{
    CEntryTypeDlg dlg(&strName, nullptr);
    if (dlg.DoModal() != IDOK)
        return FALSE;
    OnSchemaChanged(nullptr, nullptr, TRUE);
    return TRUE;
}

namespace {

// The owner refresh that ends the link operations: the owner's document is marked changed, the
// documents' member lists are brought up to date, and the object (for dictionary items every
// store document) is shown again.
void RefreshOwner(CStoreApp& app, const CString& strOwner, const CString& strMember, BOOL bFull)
{
    CStoreDoc* pDoc = app.FindStoreDoc(strOwner);
    if (pDoc)
        pDoc->SetModifiedFlag(TRUE);
    app.SyncAllObjectMembers();
    if (!bFull)
        return;
    if (strOwner == CStoreDoc::DefaultItemName())
        app.ReloadAllStoreDocs();
    else if (pDoc)
        pDoc->RefreshObject(strMember);
}

// A member that the default dictionary defines belongs to the dictionary items' owner.
CString OwnerOf(const CString& strOwner, const CString& strMember)
{
    StoreDictionary defaults;
    return defaults.IsDefined(strMember) ? CStoreDoc::DefaultItemName() : strOwner;
}

// Shows the failure of a link operation and deletes it.
void ShowLinkFailure(CException* e)
{
    AfxMessageBox(CatalogueText(IDS_REG_LINK_FAILED, AfxTakeErrorText(e)), MB_ICONHAND, 0);
}

// TRUE when the transaction read the name of the object to link to; otherwise the user is told
// and nothing is linked.
BOOL TargetWasRead(const TransactionScope& scope, const CString& strTarget)
{
    if (scope.Succeeded() && !strTarget.IsEmpty())
        return TRUE;
    AfxMessageBox(CatalogueText(IDS_REG_LINK_TARGET_UNREAD), MB_ICONHAND, 0);
    return FALSE;
}

} // namespace

void CStoreApp::LinkExistingObject(CString strOwner, CString& strMember, StoreValueRef* pObject)
{
    if (!g_session || !pObject)
        return;
    try {
        strOwner = OwnerOf(strOwner, strMember);
        StoreDictionary owner(strOwner);
        CWaitCursor wait;
        CString strTarget;
        TransactionScope scope(u"LinkObject", kAccessReadWrite, "link target not read (error %d)");
        scope.Run([&](StoreTransaction&) {
            strTarget.Empty();
            g_session->OpenInDatabase(strTarget, pObject->GetKey(), g_session->GetDatabase(0));
        });
        // a target that could not be read is not linked
        if (!TargetWasRead(scope, strTarget))
            return;
        if (owner.FindShellByPair(strMember, strTarget)) {
            AfxMessageBox(CatalogueText(IDS_REG_LINK_EXISTS, strMember), MB_ICONINFORMATION, HID_REG_LINK_EXISTS);
            return;
        }
        owner.FillShellByPair(strMember, strTarget);
        g_session->Open(strOwner, strMember, 0);
        RefreshOwner(*this, strOwner, strMember, TRUE);
    } catch (CException* e) {
        ShowLinkFailure(e);
    }
}

namespace {

// The store document bound to the name adds the node of the new object next to its class's
// node; the document that got it, or null after the user was told.
CStoreDoc* InsertNewObjectNode(CStoreApp& app, const CString& strDocName, const CString& strMember,
                               const CString& strClass)
{
    CStoreDoc* pDoc = app.FindStoreDoc(strDocName);
    CStoreDoc* pTarget = nullptr;
    if (pDoc == nullptr || !pDoc->InsertObjectNode(strMember, strClass, &pTarget) || pTarget == nullptr) {
        AfxMessageBox(CatalogueText(IDS_REG_NO_OBJECT_NODE, strMember, strClass), MB_ICONHAND, 0);
        return nullptr;
    }
    return pTarget;
}

} // namespace

void CStoreApp::CreateLinkedObject(CString strDocName, CString& strMember, const CString& strClass,
                                   StoreValueRef* pObject)
{
    if (!g_session || !pObject || !CanModifyStore())
        return;
    try {
        CStoreDoc* pTarget = InsertNewObjectNode(*this, strDocName, strMember, strClass);
        if (pTarget == nullptr)
            return;
        const CString strOwner = pTarget->GetBoundItemName();
        StoreDictionary owner(strOwner);
        CString strTarget;
        TransactionScope scope(u"CreateLinkedObject", kAccessReadWrite, "link target not read (error %d)");
        scope.Run([&](StoreTransaction&) {
            strTarget.Empty();
            g_session->OpenInDatabase(strTarget, pObject->GetKey(), g_session->GetDatabase(0));
        });
        // a target that could not be read is not linked; the new node is shown as it is
        if (TargetWasRead(scope, strTarget)) {
            owner.FillShellByPair(strMember, strTarget);
            g_session->Open(strOwner, strMember, 0);
        }
        pTarget->RefreshObject(strMember);
    } catch (CException* e) {
        ShowLinkFailure(e);
    }
}

void CStoreApp::CreateObjectLink(CString strDocName, CString& strMember, const CString& strClass,
                                 const CString& strValue)
{
    if (!g_session || !CanModifyStore())
        return;
    try {
        CStoreDoc* pTarget = InsertNewObjectNode(*this, strDocName, strMember, strClass);
        if (pTarget == nullptr)
            return;
        const CString strOwner = pTarget->GetBoundItemName();
        StoreDictionary owner(strOwner);
        owner.SetShellByPair(strMember, strValue);
        g_session->Open(strOwner, strMember, 0);
        pTarget->RefreshObject(strMember);
    } catch (CException* e) {
        ShowLinkFailure(e);
    }
}

BOOL CStoreApp::StoreValueAsObject(const CString& strName, const CString& strInitialClass, StoreValueRef* pLocated)
{
    // The right is tested again where the store is written, whatever enabled the command.
    if (!g_session || !pLocated || !CanModifyStore())
        return FALSE;
    CNameRefDlg dlg(strName);
    if (!strInitialClass.IsEmpty())
        dlg.m_strInitialClass = strInitialClass;
    if (dlg.DoModal() != IDOK)
        return FALSE;
    CString strObject = dlg.m_strName;
    BOOL bDefined = FALSE;
    try {
        StoreDictionary dict(strName);
        bDefined = !strObject.IsEmpty() && dict.IsDefined(strObject);
        if (bDefined)
            dict.Finish();
    } catch (CException* e) {
        ShowLinkFailure(e);
        return FALSE;
    }
    if (bDefined)
        LinkExistingObject(strName, strObject, pLocated);
    else
        CreateLinkedObject(strName, strObject, dlg.m_strChosenClass, pLocated);
    return TRUE;
}

CWnd* CStoreApp::OfferTwoPartName(const CString& strClass, const CString& strEntry, const CString& strRelation,
                                  CWnd* pNotify)
{
    auto* pDlg = new CTwoPartNameDlg(strClass, strEntry, strRelation, pNotify);
    if (!pDlg->Create(CTwoPartNameDlg::IDD)) {
        // no window: the notice never came to be and deletes nothing itself
        if (pDlg->GetSafeHwnd() == nullptr)
            delete pDlg;
        return nullptr;
    }
    pDlg->ShowWindow(SW_SHOW);
    return pDlg;
}

void CStoreApp::StoreObjectLink(CString strOwner, CString& strMember, const CString& strValue, BOOL bRefresh)
{
    if (!g_session)
        return;
    try {
        strOwner = OwnerOf(strOwner, strMember);
        StoreDictionary owner(strOwner);
        CWaitCursor wait;
        owner.SetShellByPair(strMember, strValue);
        g_session->Open(strOwner, strMember, 0);
        RefreshOwner(*this, strOwner, strMember, bRefresh);
        RefreshAllListViews();
    } catch (CException* e) {
        ShowLinkFailure(e);
    }
}

void CStoreApp::UpdateObjectLists(CString& strName)
{
    try {
        if (g_session)
            g_session->SetShellValueB(strName);
        if (g_session) {
            StoreDictionary defaults;
            defaults.SetShellValue(strName);
        }
    } catch (CException* e) {
        ShowLinkFailure(e);
    }
    if (m_pCurrentStoreDoc) {
        m_pCurrentStoreDoc->RefreshObject(strName);
        m_pCurrentStoreDoc->SetModifiedFlag(TRUE);
    }
    m_storeDocs.Walk([&](CStoreDoc* pDoc) { pDoc->RefreshObject(strName); });
}

void CStoreApp::SweepSessionObjects()
{
    if (g_session) {
        try {
            g_session->ResetShellA();
            // The empty name stands for the objects of the session that no load named. Filling
            // it is what makes the dictionary stop reporting it; a fill that does not would
            // report it again for ever, so one pass is made.
            StoreDictionary defaults;
            if (defaults.IsDefined(CString())) {
                StoreDictionary fresh;
                fresh.FillShellByNameB(CString());
            }
        } catch (CException* e) {
            e->Delete();
        }
    }
    SyncAllObjectMembers();
    if (m_pCurrentStoreDoc)
        m_pCurrentStoreDoc->RefreshAll();
    m_storeDocs.Walk([](CStoreDoc* pDoc) { pDoc->RefreshAll(); });
}

int CStoreApp::QueryNodeState(const CString& strContentName, const CString& strNodeName)
{
    if (!CanModifyStore() || !g_session)
        return 0;
    return g_session->SetShellByPair(strContentName, strNodeName);
}

int CStoreApp::ApplySessionTuning()
{
    if (!m_bTuneConnection || !CanModifyStore() || !g_session)
        return 0;
    CWaitCursor wait;
    return g_session->GetShellByPair(m_nTuneValue1, m_nTuneValue2);
}

int CStoreApp::GetIncrementalLoadOption()
{
    if (m_pCurrentStoreDoc && m_pCurrentStoreDoc->IsLoadPending())
        return 0;
    return m_bLoadNamesIncrementally;
}

void CStoreApp::ReleaseHeldObject()
{
    if (m_pCurrentStoreDoc)
        m_pCurrentStoreDoc->m_nLoadCursor = 0;
}
