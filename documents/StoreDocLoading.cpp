// The primary store document's incremental loading: the batches of objects, then one pass over
// the names of the diagram's nodes, one step per tick of the store view's timers, with the
// running count in the main window's status bar; and the sheet-setting and member broadcasts.
#include <documents/StoreDoc.h>

#include <documents/DocumentServices.h>
#include <documents/StoreView.h>
#include <res/IdsStoreDoc.h>
#include <res/Text.h>
#include <store/SessionConnection.h>

#include <engine/dict/StoreDictionary.h>

namespace {

CString CountText(UINT nPattern, int nCount)
{
    CString count;
    count.Format(u"%d", nCount);
    return CatalogueText(nPattern, count);
}

} // namespace

BOOL CStoreDoc::LoadNextBatch()
{
    if (m_strObjectName != DefaultItemName() || m_bFileMode || m_bReadOnlyStore || !g_session)
        return TRUE;
    if (m_nLoadCursor == 0)
        m_bLoadFromStart = TRUE;
    try {
        int nCount = 0;
        const BOOL bMore = g_session->LoadNextBatch(&nCount, m_nLoadCursor);
        m_nLoadedCount += nCount;
        if (!bMore)
            m_bLoadByName = m_pApp ? m_pApp->GetIncrementalLoadOption() : FALSE;
        if (m_pApp) {
            m_pApp->SetLoadStatus(
                CountText(bMore ? IDS_STOREDOC_LOAD_RUNNING : IDS_STOREDOC_LOAD_BATCHES, m_nLoadedCount));
            m_pApp->StepLoadActivity();
        }
        return !bMore;
    } catch (CException* e) {
        if (CStoreView* pView = GetStoreView())
            pView->StopLoading();
        const CString strReason = AfxTakeErrorText(e);
        AfxMessageBox(strReason, MB_OK, 0);
        AfxMessageBox(CatalogueText(IDS_STOREDOC_LOAD_FAILED), MB_ICONERROR, HID_STOREDOC_LOAD_FAILED);
        m_bLoadByName = FALSE;
        if (m_pApp) {
            m_pApp->StopLoadActivity();
            // the load ends here as after its last step: nothing stays held. The sweep meets
            // the same failure on a store that went bad; it was reported above.
            m_pApp->ReleaseHeldObject();
            try {
                m_pApp->SweepSessionObjects();
            } catch (CException* eSweep) {
                eSweep->Delete();
            }
        }
        return FALSE;
    }
}

BOOL CStoreDoc::LoadNextName()
{
    if (!m_bLoadByName) {
        if (m_pApp)
            m_pApp->StopLoadActivity();
        m_nLoadedCount = 0;
        return TRUE;
    }
    if (m_strObjectName != DefaultItemName() || m_bFileMode || m_bReadOnlyStore || !g_session)
        return TRUE;
    // one pass over the list: when the pass is through, the phase ends with the final count
    if (!m_namePos && !m_bNameStepOk) {
        if (m_pApp) {
            m_pApp->SetLoadStatus(CountText(IDS_STOREDOC_LOAD_DONE, m_nLoadedCount));
            m_pApp->StopLoadActivity();
        }
        return TRUE;
    }
    if (m_pApp)
        m_pApp->StepLoadActivity();
    if (!m_namePos) {
        m_bNameStepOk = FALSE;
        m_namePos = m_nameList.GetHeadPosition();
        if (!m_namePos) {
            // an empty list: nothing to load
            if (m_pApp) {
                m_pApp->SetLoadStatus(CountText(IDS_STOREDOC_LOAD_DONE, m_nLoadedCount));
                m_pApp->StopLoadActivity();
            }
            return TRUE;
        }
    }
    const CString strName = m_nameList.GetNext(m_namePos);
    int nCount = 0;
    BOOL bLoaded = FALSE;
    try {
        bLoaded = g_session->LoadNextByName(strName, &nCount);
    } catch (CException* e) {
        // a name that cannot be loaded is passed over
        e->Delete();
    }
    if (bLoaded) {
        m_nLoadedCount += nCount;
        if (m_pApp)
            m_pApp->SetLoadStatus(CountText(IDS_STOREDOC_LOAD_NAME, m_nLoadedCount));
    }
    // the pass is not begun again: after the last name the next step ends the phase
    m_bNameStepOk = FALSE;
    return FALSE;
}

void CStoreDoc::StopLoading()
{
    if (CStoreView* pView = GetStoreView())
        pView->StopLoading();
    if (m_pApp) {
        m_pApp->SetLoadStatus(CountText(IDS_STOREDOC_LOAD_STOPPED, m_nLoadedCount));
        m_pApp->StopLoadActivity();
    }
    m_nLoadedCount = 0;
    if (m_pApp)
        m_pApp->SweepSessionObjects();
}

void CStoreDoc::SyncObjectMembers()
{
    StoreDictionary names(m_strObjectName);
    StoreDictionary members(m_strObjectName);
    // enumerations: each call gives the next element while the name holds the last one
    CString name;
    while (names.IsClassB(name)) {
        members.FillBrowseByName(name);
        members.Finish();
    }
    name.Empty();
    while (names.IsClassA(name)) {
        members.FillBrowseByName(name);
        members.Finish();
    }
}

void CStoreDoc::OnSheetSettingStored(const CString& name)
{
    if (CBoundViewBase* pEntries = GetEntriesView())
        pEntries->OnSettingStored(name);
}

void CStoreDoc::OnSheetSettingSaved(const CString& name)
{
    if (CBoundViewBase* pEntries = GetEntriesView())
        pEntries->OnSettingSaved(name);
}

void CStoreDoc::OnSheetSettingListChanged(const CString& name)
{
    if (CBoundViewBase* pEntries = GetEntriesView())
        pEntries->OnSettingListChanged(name);
}

BOOL CStoreDoc::UsesSheetSetting(const CString& name)
{
    CBoundViewBase* pEntries = GetEntriesView();
    return pEntries ? pEntries->UsesSetting(name) : FALSE;
}
