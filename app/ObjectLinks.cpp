// The title of an object, the entry-definition editor's call, and small services around the
// connection that the store documents and the diagram kinds use.
#include <app/RegistryHelpers.h>
#include <app/StoreApp.h>

#include <documents/StoreDoc.h>
#include <res/IdsRegistries.h>
#include <store/StoreConnection.h>
#include <store/TransactionScope.h>

#include <engine/core/StoreException.h>
#include <engine/dict/StoreDictionary.h>
#include <engine/values/StoreObjectAccess.h>

using namespace registry;

CString CStoreApp::FormatObjectTitle(CString& strOut, StoreValueRef* pObject)
{
    CString strFirst, strSecond;
    int nCount = 0;
    int nKind = 0;
    BOOL bRead = FALSE;
    if (pObject && g_session) {
        try {
            TransactionScope scope(u"ObjectTitle", 2, "object title not read (error %d)");
            scope.Run([&](StoreTransaction&) {
                strFirst.Empty();
                strSecond.Empty();
                nCount = 0;
                StoreDatabase* pDatabase = g_session->GetDatabase();
                nKind = pDatabase ? StoreObjectAccess::ReadEntryTexts(pDatabase->GetHandle(pObject), strFirst, strSecond, &nCount) : 0;
            });
            bRead = scope.Succeeded() && nKind != 0;
        } catch (...) {
            CString strIgnored;
            TakeExceptionMessage(strIgnored);
            bRead = FALSE;
        }
    }
    if (!bRead) {
        strOut = Text(IDS_REG_TITLE_UNKNOWN);
    } else if (nCount > 1) {
        CString strCount;
        strCount.Format(u"%d", nCount);
        strOut = Format3(IDS_REG_TITLE_LONG, strSecond, strCount, strFirst);
    } else {
        strOut = Format2(IDS_REG_TITLE_SHORT, strSecond, strFirst);
    }
    return strOut;
}

void CStoreApp::EditEntryDefinition(CString& strName, StoreValueRef* pObject, CString& strClass)
{
    if (!m_pCurrentStoreDoc)
        return;
    if (m_pCurrentStoreDoc->IsLoading()) {
        AfxMessageBox(Text(IDS_REG_LOADING), MB_ICONINFORMATION, HID_REG_LOADING);
        return;
    }
    if (!pObject)
        return;
    if (!CanModifyStore())
        return;
    if (!g_session) {
        AfxMessageBox(Text(IDS_REG_NO_CONNECTION), MB_ICONINFORMATION, 0);
        return;
    }
    try {
        if (strClass.IsEmpty()) {
            StoreObjectAccess& access = g_session->GetObjectAccess();
            if (!access.GetTypeName(pObject, strClass) && !access.Resolve(pObject, strClass)) {
                AfxMessageBox(Text(IDS_REG_ENTRYDEF_NO_CLASS), MB_ICONHAND, HID_REG_ENTRYDEF);
                return;
            }
        }
        StoreDictionary dict(strName);
        if (!dict.IsDefined(strClass)) {
            AfxMessageBox(Text(IDS_REG_ENTRYDEF_UNDEFINED), MB_ICONHAND, HID_REG_ENTRYDEF);
            return;
        }
    } catch (...) {
        CString strMessage;
        if (TakeExceptionMessage(strMessage))
            AfxMessageBox(strMessage, MB_ICONHAND, 0);
        return;
    }
    // the editor of entry definitions is not part of this version
    AfxMessageBox(Format1(IDS_REG_NOT_AVAILABLE, Text(IDS_REG_KIND_ENTRY_DEFINITION)), MB_ICONINFORMATION, 0);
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
