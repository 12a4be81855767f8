// The change broadcasts of the application: after the dictionary, an icon, a display option
// or a named sheet setting changed, the registered documents and frames are told in a fixed
// order, and the commands that refresh or reset every window.
//
// Every broadcast has one row in s_reach: whether it needs a primary store document, whether
// the wait cursor shows, and which registries it reaches. The registries are always walked in
// the same order: store documents (the primary first, then the further ones in the order they
// were made), form frames, entry frames, the browse frame, then the object-diagram frames and
// the read-only ones. A walk takes the next position before it calls a member, under a walk
// guard, so a member that closes windows (and so takes them out of a list) does not break it.
#include <app/StoreApp.h>
#include <diagrams/DiagramDoc.h>

#include <documents/BrowseDoc.h>
#include <documents/ObjectDoc.h>
#include <documents/StoreDoc.h>
#include <entrylists/EntryListBase.h>
#include <forms/StoredObjectForm.h>

#include <optional>

namespace {
using Reach = CStoreApp::CBroadcastReach;

// needs primary, wait cursor, store documents, form frames, entry frames, browse frame, diagrams
const Reach s_reach[CStoreApp::kBroadcastCount] = {
    /* schema changed        */ {TRUE, TRUE, TRUE, TRUE, TRUE, TRUE, TRUE},
    /* icon changed          */ {TRUE, TRUE, TRUE, TRUE, TRUE, TRUE, TRUE},
    /* sheet setting stored  */ {TRUE, TRUE, TRUE, FALSE, TRUE, FALSE, FALSE},
    /* sheet setting saved   */ {TRUE, TRUE, TRUE, FALSE, TRUE, FALSE, FALSE},
    /* setting list changed  */ {TRUE, TRUE, TRUE, FALSE, TRUE, FALSE, FALSE},
    /* sheet setting in use  */ {TRUE, TRUE, TRUE, FALSE, TRUE, FALSE, FALSE},
    /* redraw store list     */ {TRUE, TRUE, TRUE, FALSE, FALSE, FALSE, FALSE},
    /* reload store document */ {TRUE, TRUE, TRUE, FALSE, FALSE, FALSE, FALSE},
    /* refresh store list    */ {TRUE, FALSE, TRUE, FALSE, FALSE, FALSE, FALSE},
    /* sync object members   */ {FALSE, FALSE, TRUE, FALSE, FALSE, FALSE, FALSE},
    /* mark modified         */ {TRUE, FALSE, TRUE, FALSE, FALSE, FALSE, FALSE},
    /* apply link            */ {FALSE, FALSE, TRUE, FALSE, FALSE, FALSE, FALSE},
};

const CString& OrEmpty(const CString* p)
{
    static const CString empty;
    return p != nullptr ? *p : empty;
}
} // namespace

const CStoreApp::CBroadcastReach& CStoreApp::GetBroadcastReach(BroadcastCode nCode)
{
    return s_reach[nCode];
}

BOOL CStoreApp::Broadcast(const CBroadcast& b)
{
    const Reach& r = s_reach[b.m_nCode];
    if (r.m_bNeedsPrimary && m_pCurrentStoreDoc == nullptr)
        return FALSE;
    std::optional<CWaitCursor> wait;
    if (r.m_bWaitCursor)
        wait.emplace();

    // An icon change reaches the store documents only when asked to.
    if (r.m_bStoreDocs && (b.m_nCode != kBroadcastIconChanged || b.m_bAll)) {
        if (m_pCurrentStoreDoc != nullptr && ReachStoreDoc(m_pCurrentStoreDoc, b))
            return TRUE;
        if (m_storeDocs.Walk([&](CStoreDoc* p) { return ReachStoreDoc(p, b); }))
            return TRUE;
    }
    if (r.m_bFormFrames)
        m_objectForms.Walk([&](CFormChildFrame* p) { return ReachFormFrame(p, b); });
    if (r.m_bEntryFrames && m_entryFrames.Walk([&](CEntryChildFrame* p) { return ReachEntryFrame(p, b); }))
        return TRUE;
    if (r.m_bBrowseFrame && m_pBrowseFrame != nullptr)
        ReachBrowseFrame(m_pBrowseFrame, b);
    // A schema change reaches the diagrams only when it says so.
    if (r.m_bDiagrams && (b.m_nCode != kBroadcastSchemaChanged || b.m_bAll)) {
        m_diagramFrames.Walk([&](CFrameWnd* p) {
            ReachDiagramFrame(p, FALSE, b);
            return FALSE;
        });
        m_readOnlyDiagramFrames.Walk([&](CFrameWnd* p) {
            ReachDiagramFrame(p, TRUE, b);
            return FALSE;
        });
    }
    return FALSE;
}

BOOL CStoreApp::ReachStoreDoc(CStoreDoc* pDoc, const CBroadcast& b)
{
    switch (b.m_nCode) {
    case kBroadcastSchemaChanged:
        pDoc->OnSchemaChanged(b.m_pName != nullptr ? static_cast<LPCTSTR>(*b.m_pName) : nullptr,
                              b.m_pDetail != nullptr ? static_cast<LPCTSTR>(*b.m_pDetail) : nullptr);
        break;
    case kBroadcastIconChanged: pDoc->OnIconChanged(OrEmpty(b.m_pName)); break;
    case kBroadcastSheetSettingStored: pDoc->OnSheetSettingStored(OrEmpty(b.m_pName)); break;
    case kBroadcastSheetSettingSaved: pDoc->OnSheetSettingSaved(OrEmpty(b.m_pName)); break;
    case kBroadcastSheetSettingListChanged: pDoc->OnSheetSettingListChanged(OrEmpty(b.m_pName)); break;
    case kBroadcastSheetSettingInUse: return pDoc->UsesSheetSetting(OrEmpty(b.m_pName));
    case kBroadcastRedrawStoreList: pDoc->RedrawStoreList(); break;
    case kBroadcastReloadStoreDoc: pDoc->RefreshAll(); break;
    case kBroadcastRefreshStoreList: pDoc->RefreshStoreList(); break;
    case kBroadcastSyncObjectMembers: pDoc->SyncObjectMembers(); break;
    case kBroadcastMarkModified: pDoc->SetModifiedFlag(TRUE); break;
    case kBroadcastApplyLink:
        // The document adds the link to its content model and updates its views.
        pDoc->ApplyToModel(OrEmpty(b.m_pName), OrEmpty(b.m_pDetail), OrEmpty(b.m_pExtra));
        break;
    case kBroadcastCount: break;
    }
    return FALSE;
}

BOOL CStoreApp::ReachFormFrame(CFormChildFrame* pFrame, const CBroadcast& b)
{
    // The forms take a change hint, not a name: the broadcasts pass hint 0 (any change).
    if (b.m_nCode == kBroadcastSchemaChanged) {
        if (auto* pStored = dynamic_cast<CStoredFormFrame*>(pFrame))
            pStored->RefreshForm(0);
        pFrame->OnStoreChange(0, TRUE);
    } else if (b.m_nCode == kBroadcastIconChanged) {
        pFrame->OnStoreChange(0, FALSE);
    }
    return FALSE;
}

CEntryListBase* CStoreApp::EntryPresenterOf(CEntryChildFrame* pFrame)
{
    CObjectDoc* pDoc = pFrame ? pFrame->GetObjectDoc() : nullptr;
    CEntryView* pView = pDoc ? pDoc->GetEntryView() : nullptr;
    return pView ? pView->GetPresenter() : nullptr;
}

BOOL CStoreApp::ReachEntryFrame(CEntryChildFrame* pFrame, const CBroadcast& b)
{
    // each reaches the frame's document, which hands it to its presenter
    switch (b.m_nCode) {
    case kBroadcastSchemaChanged: pFrame->OnSchemaChanged(b.m_pName); break;
    case kBroadcastIconChanged: pFrame->OnIconChanged(OrEmpty(b.m_pName)); break;
    case kBroadcastSheetSettingStored: pFrame->OnSheetSettingStored(OrEmpty(b.m_pName)); break;
    case kBroadcastSheetSettingSaved: pFrame->OnSheetSettingSaved(OrEmpty(b.m_pName)); break;
    case kBroadcastSheetSettingListChanged: pFrame->OnSheetSettingListChanged(OrEmpty(b.m_pName)); break;
    case kBroadcastSheetSettingInUse: return pFrame->UsesSheetSetting(OrEmpty(b.m_pName));
    default: break;
    }
    return FALSE;
}

void CStoreApp::ReachBrowseFrame(CBrowseFrame* pFrame, const CBroadcast& b)
{
    if (!::IsWindow(pFrame->GetSafeHwnd()))
        return;
    switch (b.m_nCode) {
    case kBroadcastSchemaChanged: pFrame->OnSchemaChanged(b.m_pName); break;
    case kBroadcastIconChanged: pFrame->OnIconChanged(OrEmpty(b.m_pName)); break;
    default: break;
    }
}

void CStoreApp::ReachDiagramFrame(CFrameWnd* pFrame, BOOL, const CBroadcast& b)
{
    if (!pFrame || !::IsWindow(pFrame->GetSafeHwnd()))
        return;
    auto* pDoc = dynamic_cast<CDiagramDoc*>(pFrame->GetActiveDocument());
    if (!pDoc)
        return;
    if (b.m_nCode == kBroadcastSchemaChanged)
        pDoc->RefreshAllNodes();
    else if (b.m_nCode == kBroadcastIconChanged)
        pDoc->ReloadAllNodes();
}

// ---------------------------------------------------------------- the broadcasts

void CStoreApp::OnSchemaChanged(const CString* pName, const CString* pDetail, BOOL bAll)
{
    Broadcast({.m_nCode = kBroadcastSchemaChanged, .m_pName = pName, .m_pDetail = pDetail, .m_bAll = bAll});
}

void CStoreApp::OnIconChanged(CString strName, BOOL bStoreDocs)
{
    if (m_pCurrentStoreDoc == nullptr)
        return;
    m_pCurrentStoreDoc->SetModifiedFlag(TRUE);
    Broadcast({.m_nCode = kBroadcastIconChanged, .m_pName = &strName, .m_bAll = bStoreDocs});
}

void CStoreApp::BroadcastSheetSettingStored(CString& strKey)
{
    Broadcast({.m_nCode = kBroadcastSheetSettingStored, .m_pName = &strKey});
}

void CStoreApp::BroadcastSheetSettingSaved(CString& strKey)
{
    Broadcast({.m_nCode = kBroadcastSheetSettingSaved, .m_pName = &strKey});
}

void CStoreApp::BroadcastSheetSettingListChanged(CString& strKey)
{
    Broadcast({.m_nCode = kBroadcastSheetSettingListChanged, .m_pName = &strKey});
}

BOOL CStoreApp::IsSheetSettingInUse(CString& strName)
{
    return Broadcast({.m_nCode = kBroadcastSheetSettingInUse, .m_pName = &strName});
}

void CStoreApp::RefreshAllListViews()
{
    Broadcast({.m_nCode = kBroadcastRedrawStoreList});
}

void CStoreApp::ReloadAllStoreDocs()
{
    Broadcast({.m_nCode = kBroadcastReloadStoreDoc});
}

void CStoreApp::RefreshAllStoreDocs()
{
    Broadcast({.m_nCode = kBroadcastRefreshStoreList});
}

void CStoreApp::SyncAllObjectMembers()
{
    Broadcast({.m_nCode = kBroadcastSyncObjectMembers});
}

void CStoreApp::MarkAllStoreDocsModified()
{
    Broadcast({.m_nCode = kBroadcastMarkModified});
}

void CStoreApp::ApplyToAllDiagrams(const CString& strLink, const CString& strFrom, const CString& strTo)
{
    Broadcast({.m_nCode = kBroadcastApplyLink, .m_pName = &strLink, .m_pDetail = &strFrom, .m_pExtra = &strTo});
}

// ---------------------------------------------------------------- commands

void CStoreApp::OnToggleShowPictures()
{
    m_bShowPictures = m_bShowPictures != 0 ? 0 : 1;
    OnSchemaChanged(nullptr, nullptr, TRUE);
}

void CStoreApp::OnUpdateShowPictures(CCmdUI* pCmdUI)
{
    pCmdUI->SetCheck(m_bShowPictures != 0 ? 1 : 0);
}

void CStoreApp::OnRefreshAll()
{
    CWaitCursor wait;
    RefreshAllStoreDocs();
    ReloadAllStoreDocs();
}

void CStoreApp::CloseRegisteredWindow(CWnd* pWnd, BOOL bSendClose)
{
    if (pWnd == nullptr || pWnd->GetSafeHwnd() == nullptr)
        return;
    if (bSendClose)
        pWnd->SendMessage(WM_CLOSE);
    else
        pWnd->DestroyWindow();
}

void CStoreApp::OnCloseObjectWindows()
{
    if (m_pCurrentStoreDoc == nullptr)
        return;
    CWaitCursor wait;
    m_bClosingAll = TRUE;
    m_diagramFrames.Walk([&](CFrameWnd* p) {
        CloseRegisteredWindow(p, TRUE);
        return FALSE;
    });
    m_readOnlyDiagramFrames.Walk([&](CFrameWnd* p) {
        CloseRegisteredWindow(p, TRUE);
        return FALSE;
    });
    m_objectForms.Walk([&](CFormChildFrame* p) {
        CloseRegisteredWindow(p, FALSE);
        return FALSE;
    });
    m_entryFrames.Walk([&](CEntryChildFrame* p) {
        CloseRegisteredWindow(p, FALSE);
        return FALSE;
    });
    // The inspector frames are windows of their own class, each a CWnd first.
    m_inspectors.Walk([&](CWnd* p) {
        CloseRegisteredWindow(p, FALSE);
        return FALSE;
    });
    if (m_pBrowseFrame != nullptr)
        CloseRegisteredWindow(m_pBrowseFrame, FALSE);
    m_bClosingAll = FALSE;
    m_objectForms.RemoveAll();
    m_entryFrames.RemoveAll();
    m_inspectors.RemoveAll();
    m_pBrowseFrame = nullptr;
    // Closing windows ends no load: the load cursor (a pending load) stays, and the running
    // total of a load in progress stays what the status bar counts.
    if (!m_pCurrentStoreDoc->IsLoadPending() && !m_pCurrentStoreDoc->IsLoading() &&
        !m_pCurrentStoreDoc->IsLoadingNames())
        m_pCurrentStoreDoc->m_nLoadedCount = 0;
    // The store documents bind their entries views to the default source here once the
    // entries view exists (further documents first, then the primary).
}

void CStoreApp::OnMarkModified()
{
    if (m_pCurrentStoreDoc != nullptr)
        m_pCurrentStoreDoc->SetModifiedFlag(TRUE);
}
