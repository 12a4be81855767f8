// The browse document and its frame.
#include <documents/BrowseDoc.h>

#include <documents/BrowseSheet.h>
#include <documents/BrowseViews.h>
#include <documents/DocumentServices.h>
#include <documents/LocateObjectDlg.h>
#include <documents/StoreDoc.h>
#include <res/IdsBrowse.h>
#include <res/Text.h>
#include <store/SessionConnection.h>
#include <store/TransactionScope.h>

#include <engine/Engine.h>

#include <algorithm>
#include <vector>

namespace {

// May return null, so each caller in this code tests the pointer before using it.
CDocumentServices* Services()
{
    return CDocumentServices::Get();
}

// The stored range selection's enumerator presets every output with this.
constexpr int kNoValue = -2222;

} // namespace

// ---- CBrowseDoc

IMPLEMENT_DYNCREATE(CBrowseDoc, CDocument)

BEGIN_MESSAGE_MAP(CBrowseDoc, CDocument)
    ON_COMMAND(ID_BROWSE_UPDATE_STATS, OnUpdateStatistics)
    ON_UPDATE_COMMAND_UI(ID_BROWSE_UPDATE_STATS, OnUpdateUpdateStatistics)
    ON_COMMAND(ID_BROWSE_UPDATE_ALL, OnUpdateAll)
    ON_UPDATE_COMMAND_UI(ID_BROWSE_UPDATE_ALL, OnUpdateUpdateAll)
    ON_COMMAND(ID_BROWSE_SHOW_UNNAMED, OnShowUnnamed)
    ON_UPDATE_COMMAND_UI(ID_BROWSE_SHOW_UNNAMED, OnUpdateShowUnnamed)
    ON_COMMAND(ID_BROWSE_RANGE_DETAILS, OnRangeDetails)
    ON_UPDATE_COMMAND_UI(ID_BROWSE_RANGE_DETAILS, OnUpdateHasRanges)
    ON_COMMAND(ID_BROWSE_RESET_VALUES, OnResetValues)
    ON_UPDATE_COMMAND_UI(ID_BROWSE_RESET_VALUES, OnUpdateStatsCommand)
    ON_COMMAND(ID_BROWSE_SELECT_ALL_RANGES, OnSelectAllRanges)
    ON_UPDATE_COMMAND_UI(ID_BROWSE_SELECT_ALL_RANGES, OnUpdateHasRanges)
    ON_COMMAND(ID_BROWSE_RESTORE_RANGES, OnRestoreRanges)
    ON_UPDATE_COMMAND_UI(ID_BROWSE_RESTORE_RANGES, OnUpdateHasRanges)
    ON_COMMAND(ID_BROWSE_STORE_RANGES, OnStoreRanges)
    ON_UPDATE_COMMAND_UI(ID_BROWSE_STORE_RANGES, OnUpdateHasRanges)
    ON_COMMAND(ID_BROWSE_LOCATE_OBJECT, OnLocateObject)
END_MESSAGE_MAP()

CBrowseDoc::CBrowseDoc()
{
    Init();
}

// The connection is only stored here; the default constructor, which dynamic creation needs,
// leaves it null.
CBrowseDoc::CBrowseDoc(CStoreConnection* pConnection) : m_pConnection(pConnection)
{
    Init();
}

CBrowseDoc::~CBrowseDoc() = default;

// Shared by both constructors. The factory pointer is static, so each new document writes the same
// value again. Without the application services, the switch for unnamed blocks keeps its in-class
// default of TRUE.
void CBrowseDoc::Init()
{
    CSheetHostWnd::s_pfnMake = &CBrowseDetailWnd::Make;
    if (CDocumentServices* pServices = Services())
        m_bShowUnnamed = pServices->GetBrowseSetting(4) != 0;
    SetTitle(CatalogueText(IDS_BROWSE_TITLE));
}

// Walks the document's view list. GetNextView advances pos and sets it to null after the last
// view, which ends the loop. The result is null while no pane of that kind is attached, as during
// frame creation, so callers must test it.
template <class View>
static View* FirstViewOf(const CDocument* pDoc)
{
    POSITION pos = pDoc->GetFirstViewPosition();
    while (pos)
        if (auto* pView = dynamic_cast<View*>(pDoc->GetNextView(pos)))
            return pView;
    return nullptr;
}

CRangeView* CBrowseDoc::GetRangeView() const
{
    return FirstViewOf<CRangeView>(this);
}

CStatsView* CBrowseDoc::GetStatsView() const
{
    return FirstViewOf<CStatsView>(this);
}

CObjectListView* CBrowseDoc::GetObjectListView() const
{
    return FirstViewOf<CObjectListView>(this);
}

void CBrowseDoc::Serialize(CArchive&) {}

BOOL CBrowseDoc::OnNewDocument()
{
    return CDocument::OnNewDocument();
}

// The document leaves the services' list before the base call, because CDocument::OnCloseDocument
// closes the frames and normally deletes this object. No member may be touched after that call.
void CBrowseDoc::OnCloseDocument()
{
    if (CDocumentServices* pServices = Services())
        pServices->RemoveBrowseDoc(this);
    CDocument::OnCloseDocument();
}

// The path is ignored and the base class is not called, so no file is read: the ranges come from
// the store's dictionary. FALSE means the read failed and was already reported.
BOOL CBrowseDoc::OnOpenDocument(LPCTSTR)
{
    return RestoreStoredRanges();
}

BOOL CBrowseDoc::OnSaveDocument(LPCTSTR)
{
    return StoreRanges();
}

void CBrowseDoc::ApplyDisplaySettings()
{
    if (CObjectListView* pObjects = GetObjectListView())
        pObjects->ApplyDisplaySettings();
    if (CRangeView* pRanges = GetRangeView())
        pRanges->ApplyDisplaySettings();
}

// The name of the changed item is not looked at; the labels of the whole list are rebuilt.
void CBrowseDoc::OnSchemaChanged(const CString*)
{
    if (CObjectListView* pObjects = GetObjectListView())
        pObjects->RebuildItemLabels();
}

void CBrowseDoc::OnIconChanged(const CString&)
{
    if (CObjectListView* pObjects = GetObjectListView())
        pObjects->ClearItemLabels();
}

// Drives the three panes from left to right: the object's address is split into a number that
// picks the range and an offset that the object list loads from. The statistics are updated
// between the two, after the range selection they follow.
void CBrowseDoc::ShowObject(const StoreValueRef* pObject)
{
    if (!pObject)
        return;
    if (CStatsView* pStats = GetStatsView())
        pStats->ResetSelection();
    // The preset marks "no address read". If the transaction does not get as far as assigning the
    // number, the range selection is left alone, and the list loads from offset 0.
    int nNumber = kNoValue;
    int nOffset = 0;
    TransactionScope scope(u"BrowseShowObject", kAccessReadOnly, "object address not read (error %d)");
    scope.Run([&](StoreTransaction&) {
        StoreRuntime address;
        address.AssignAddress(pObject->GetKey());
        nNumber = StoreRuntime::ParseAddressText(address.GetAddressText());
        nOffset = int(address.GetAddressNumber());
    });
    if (CRangeView* pRanges = GetRangeView(); pRanges && nNumber != kNoValue)
        pRanges->SelectRangeOfKey(nNumber);
    if (CStatsView* pStats = GetStatsView())
        pStats->UpdateStatistics();
    if (CObjectListView* pObjects = GetObjectListView())
        pObjects->Load(nOffset, TRUE);
}

// ---- commands

void CBrowseDoc::OnUpdateStatistics()
{
    if (CStatsView* pStats = GetStatsView())
        pStats->UpdateStatistics();
}

// Besides enabling the command, this sets or clears the pending mark in the statistics caption, so
// the caption follows the ranges each time the framework polls the command. Enabling takes both
// changed ranges and existing statistics.
void CBrowseDoc::OnUpdateUpdateStatistics(CCmdUI* pCmdUI)
{
    CRangeView* pRanges = GetRangeView();
    const BOOL bChanged = pRanges && pRanges->IsChanged();
    if (CStatsView* pStats = GetStatsView())
        pStats->SetCaptionPending(bChanged);
    pCmdUI->Enable(bChanged && GetStatsView() && GetStatsView()->HasStatistics());
}

// The object list is reloaded only when the statistics update reports success, and then from
// offset 0, unlike ShowObject, which passes an object's own offset.
void CBrowseDoc::OnUpdateAll()
{
    CStatsView* pStats = GetStatsView();
    if (!pStats)
        return;
    if (pStats->UpdateStatistics())
        if (CObjectListView* pObjects = GetObjectListView())
            pObjects->Load(0, FALSE);
}

void CBrowseDoc::OnUpdateUpdateAll(CCmdUI* pCmdUI)
{
    CRangeView* pRanges = GetRangeView();
    CStatsView* pStats = GetStatsView();
    CObjectListView* pObjects = GetObjectListView();
    // A change in any of the three panes makes the full update pending, since each later pane
    // depends on the ones before it. The caption of the object list is set from this even when the
    // command stays disabled.
    const BOOL bPending =
        (pRanges && pRanges->IsChanged()) || (pStats && pStats->IsPending()) || (pObjects && pObjects->IsPending());
    if (pObjects)
        pObjects->SetCaptionPending(bPending);
    pCmdUI->Enable(bPending && pStats && pStats->HasStatistics() && pObjects && pObjects->HasObjects());
}

// The switch flips even without a range view. If the ranges are already marked changed, an update
// is pending anyway and nothing more is needed; otherwise the mark is set so that the update
// commands become available.
void CBrowseDoc::OnShowUnnamed()
{
    m_bShowUnnamed = !m_bShowUnnamed;
    CRangeView* pRanges = GetRangeView();
    if (!pRanges || pRanges->IsChanged())
        return;
    // the ranges are applied again unchanged, which marks them changed
    const int nCount = pRanges->GetRanges(nullptr);
    // GetRanges with null gives only the count, and the second call fills the array. The clamp to
    // 0 keeps a negative count from turning into a huge unsigned size.
    std::vector<StoreRangeRecord> records(size_t(std::max(nCount, 0)));
    if (!records.empty())
        pRanges->GetRanges(records.data());
    pRanges->ApplyRanges(records.data(), int(records.size()));
    pRanges->SetChanged();
}

void CBrowseDoc::OnUpdateShowUnnamed(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(TRUE);
    pCmdUI->SetCheck(m_bShowUnnamed ? 1 : 0);
}

// Shared by the details, select all, restore and store commands.
void CBrowseDoc::OnUpdateHasRanges(CCmdUI* pCmdUI)
{
    CRangeView* pRanges = GetRangeView();
    pCmdUI->Enable(pRanges && pRanges->HasRanges());
}

void CBrowseDoc::OnUpdateStatsCommand(CCmdUI* pCmdUI)
{
    CStatsView* pStats = GetStatsView();
    pCmdUI->Enable(pStats && pStats->HasStatistics());
}

void CBrowseDoc::OnRangeDetails()
{
    if (CRangeView* pRanges = GetRangeView())
        pRanges->ShowDetails();
}

void CBrowseDoc::OnResetValues()
{
    if (CStatsView* pStats = GetStatsView())
        pStats->ResetSelection();
}

// The selection comes first because GetRanges then reads back the ranges just selected. A range
// running from 0 to 40 with 10 to 20 chosen gets low 0 and high 40 before it is applied again.
void CBrowseDoc::OnSelectAllRanges()
{
    CRangeView* pRanges = GetRangeView();
    if (!pRanges)
        return;
    pRanges->SelectAllButFirst();
    // every selected range at its full extent
    const int nCount = pRanges->GetRanges(nullptr);
    std::vector<StoreRangeRecord> records(size_t(std::max(nCount, 0)));
    if (!records.empty())
        pRanges->GetRanges(records.data());
    for (StoreRangeRecord& r : records) {
        r.m_nLow = r.m_nMin;
        r.m_nHigh = r.m_nMax;
    }
    pRanges->ApplyRanges(records.data(), int(records.size()));
}

// The selection is cleared before the dictionary is read, and the records are applied only once
// all have been collected. On a store error the pane is therefore left with no partial set, and
// the result is FALSE. Without a range view there is nothing to restore, which counts as success.
BOOL CBrowseDoc::RestoreStoredRanges()
{
    CRangeView* pRanges = GetRangeView();
    if (!pRanges)
        return TRUE;
    pRanges->ClearSelection();
    pRanges->SetChanged();
    std::vector<StoreRangeRecord> records;
    try {
        StoreDictionary dict;
        // the enumeration goes on while the four values are the ones the last call gave
        int nNumber = kNoValue, nLow = kNoValue, nHigh = kNoValue, nMax = kNoValue;
        while (dict.NextStoredRange(nNumber, nLow, nHigh, nMax)) {
            StoreRangeRecord r;
            r.m_nNumber = nNumber;
            r.m_nLow = UINT(nLow);
            r.m_nHigh = UINT(nHigh);
            // The enumerator supplies no minimum, so the range starts at 0.
            r.m_nMin = 0;
            r.m_nMax = UINT(nMax);
            records.push_back(r);
        }
        dict.Finish();
    } catch (StoreException* e) {
        AfxReportAndDelete(e, MB_ICONHAND, 0);
        return FALSE;
    }
    pRanges->ApplyRanges(records.data(), int(records.size()));
    pRanges->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    return TRUE;
}

// Replaces the whole stored selection: the old ranges are cleared, then the current ones are added
// one by one. With no ranges, the stored selection ends up empty.
BOOL CBrowseDoc::StoreRanges()
{
    CRangeView* pRanges = GetRangeView();
    if (!pRanges)
        return TRUE;
    // Must be read before GetRanges, which clears the mark; both the error path and the success
    // path use this value to put it back.
    const BOOL bChanged = pRanges->IsChanged();
    const int nCount = pRanges->GetRanges(nullptr);
    std::vector<StoreRangeRecord> records(size_t(std::max(nCount, 0)));
    if (!records.empty())
        pRanges->GetRanges(records.data());
    try {
        StoreDictionary dict;
        dict.ClearStoredRanges();
        for (StoreRangeRecord& r : records) {
            int nNumber = r.m_nNumber, nLow = int(r.m_nLow), nHigh = int(r.m_nHigh), nMax = int(r.m_nMax);
            dict.AddStoredRange(nNumber, nLow, nHigh, nMax);
            dict.Finish();
        }
    } catch (StoreException* e) {
        if (bChanged)
            pRanges->SetChanged();
        AfxReportAndDelete(e, MB_ICONHAND, 0);
        return FALSE;
    }
    // reading the ranges cleared the changed mark: it stays as it was
    if (bChanged)
        pRanges->ApplyRanges(records.data(), int(records.size()));
    // The stored selection lives in the dictionary, so the current store document is the one
    // marked as modified, not this browse document.
    if (CDocumentServices* pServices = Services())
        if (CStoreDoc* pPrimary = pServices->GetCurrentStoreDoc())
            pPrimary->SetModifiedFlag(TRUE);
    return TRUE;
}

// The result belongs to the dialog on the stack, so the pointer is good only during this call;
// ShowObject reads its key and does not keep it.
void CBrowseDoc::OnLocateObject()
{
    CLocateObjectDlg dlg(AfxGetMainWnd());
    if (dlg.DoModal() == IDOK)
        ShowObject(&dlg.m_result);
}

// ---- CBrowseFrame

IMPLEMENT_DYNCREATE(CBrowseFrame, CMDIChildWnd)

BEGIN_MESSAGE_MAP(CBrowseFrame, CMDIChildWnd)
    ON_WM_SIZE()
    ON_WM_CLOSE()
END_MESSAGE_MAP()

CBrowseFrame::CBrowseFrame() = default;
CBrowseFrame::~CBrowseFrame() = default;

// Null when the frame has no active document or it is of another class; the forwarding methods
// below then do nothing.
CBrowseDoc* CBrowseFrame::GetBrowseDoc()
{
    return dynamic_cast<CBrowseDoc*>(GetActiveDocument());
}

void CBrowseFrame::ApplyDisplaySettings()
{
    if (CBrowseDoc* pDoc = GetBrowseDoc())
        pDoc->ApplyDisplaySettings();
}

void CBrowseFrame::OnSchemaChanged(const CString* pName)
{
    if (CBrowseDoc* pDoc = GetBrowseDoc())
        pDoc->OnSchemaChanged(pName);
}

void CBrowseFrame::OnIconChanged(const CString& strName)
{
    if (CBrowseDoc* pDoc = GetBrowseDoc())
        pDoc->OnIconChanged(strName);
}

void CBrowseFrame::ShowObject(const StoreValueRef* pObject)
{
    if (CBrowseDoc* pDoc = GetBrowseDoc())
        pDoc->ShowObject(pObject);
}

BOOL CBrowseFrame::OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext)
{
    if (!m_wndSplitter.CreateStatic(this, 1, 3, WS_CHILD | WS_VISIBLE, AFX_IDW_PANE_FIRST))
        return FALSE;
    const CSize sizeInit(lpcs ? lpcs->cx / 3 : 0, lpcs ? lpcs->cy : 0);
    // The creation context may name another view class for the first pane; the other two are
    // fixed.
    CRuntimeClass* pFirst =
        pContext && pContext->m_pNewViewClass ? pContext->m_pNewViewClass : RUNTIME_CLASS(CRangeView);
    if (!m_wndSplitter.CreateView(0, 0, pFirst, sizeInit, pContext) ||
        !m_wndSplitter.CreateView(0, 1, RUNTIME_CLASS(CStatsView), sizeInit, pContext) ||
        !m_wndSplitter.CreateView(0, 2, RUNTIME_CLASS(CObjectListView), sizeInit, pContext))
        return FALSE;
    m_wndSplitter.SetActivePane(0, 0);
    // Set only after all three views exist. Size messages can arrive earlier, and ApplyPaneRatios
    // returns on this flag before it touches columns that have no panes yet.
    m_bPanesCreated = TRUE;
    return TRUE;
}

void CBrowseFrame::AttachSplitter()
{
    m_wndSplitter.Attach(this, CPaneSplitterWnd::kNotifyBrowseFrame);
    ApplyPaneRatios();
}

// Turns the stored fractions into column widths, truncated to whole pixels: with a client width of
// 1000, a ratio of 0.25 gives 250. RecalcLayout is needed because SetColumnInfo only records the
// sizes.
void CBrowseFrame::ApplyPaneRatios()
{
    if (!m_bPanesCreated)
        return;
    CRect rc;
    GetClientRect(&rc);
    for (int i = 0; i < 3; ++i)
        m_wndSplitter.SetColumnInfo(i, std::max(0, int(double(rc.Width()) * m_dRatio[i])), 0);
    m_wndSplitter.RecalcLayout();
}

// The reverse of ApplyPaneRatios: a column 250 wide in a 1000-wide client is kept as 0.25, so it
// becomes 200 when the frame shrinks to 800. A zero width, as in a minimized frame, returns early,
// which avoids dividing by zero and keeps the last good ratios.
void CBrowseFrame::StorePaneRatios()
{
    CRect rc;
    GetClientRect(&rc);
    if (rc.Width() <= 0)
        return;
    for (int i = 0; i < 3; ++i) {
        int nCur = 0, nMin = 0;
        m_wndSplitter.GetColumnInfo(i, nCur, nMin);
        m_dRatio[i] = double(nCur) / double(rc.Width());
    }
}

// The base class lays out the frame and its splitter first, then the columns are set from the
// ratios. The ratios themselves are not changed here, so repeated resizing adds no rounding drift.
void CBrowseFrame::OnSize(UINT nType, int cx, int cy)
{
    CMDIChildWnd::OnSize(nType, cx, cy);
    ApplyPaneRatios();
}

// Returning without the base call cancels the close and leaves the frame open.
void CBrowseFrame::OnClose()
{
    CDocumentServices* pServices = Services();
    if (pServices && !pServices->CanCloseBrowseDoc(GetActiveDocument()))
        return;
    CMDIChildWnd::OnClose();
}
