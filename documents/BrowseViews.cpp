// The browse views and their caption bars.
#include <documents/BrowseViews.h>

#include <documents/BrowseDoc.h>
#include <documents/DocumentServices.h>
#include <res/IdsBrowseLists.h>
#include <entrylists/AppServices.h>
#include <res/IdsBrowse.h>
#include <res/Text.h>

#include <algorithm>

// ---- CCaptionBar

IMPLEMENT_DYNAMIC(CCaptionBar, CToolBar)

CCaptionBar::CCaptionBar() = default;
CCaptionBar::~CCaptionBar() = default;

// Decides who lays out the bar: inside a view it places itself, elsewhere the frame does. No
// parent counts as not being in a view.
BOOL CCaptionBar::ParentIsView() const
{
    return dynamic_cast<CView*>(GetParent()) != nullptr;
}

// The id serves both as the window's id and as the toolbar resource to load. If the resource
// cannot be loaded, the window is destroyed again so that GetSafeHwnd does not report a bar
// without buttons.
BOOL CCaptionBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID)
{
    if (nID == AFX_IDW_TOOLBAR)
        dwStyle |= CBRS_HIDE_INPLACE;
    if (!CToolBar::Create(pParentWnd, dwStyle, nID))
        return FALSE;
    if (!LoadToolBar(nID)) {
        DestroyWindow();
        return FALSE;
    }
    // Turns the button at kTextIndex into a separator; for a separator the last argument is its
    // width in pixels, which reserves the room that the caption text is laid over.
    if (GetButtonCount() > kTextIndex)
        SetButtonInfo(kTextIndex, ID_SEPARATOR, TBBS_SEPARATOR, kTextWidth);
    CRect rcEmpty(0, 0, 0, 0);
    // Shrinking an empty rectangle by the borders leaves a negative size that measures them. It is
    // kept so that CalcFixedLayout can tell whether the borders have changed since.
    CalcInsideRect(rcEmpty, TRUE);
    m_rcText = rcEmpty;
    // The base class is named explicitly because this class's override would add m_sizeExtra, the
    // very value being measured.
    m_sizeExtra = CToolBar::CalcFixedLayout(FALSE, TRUE);
    SetBarStyle(GetBarStyle() | CBRS_ALIGN_TOP);
    if (!m_wndText.Create(CString(), WS_CHILD | WS_VISIBLE | SS_LEFT, CRect(0, 0, kTextWidth, 18), this, IDC_STATIC))
        return FALSE;
    if (CWnd* pParent = GetParent(); pParent && ParentIsView()) {
        CRect rc;
        pParent->GetClientRect(&rc);
        // One pixel further out on each side puts the bar's left and right edges outside the view:
        // a client width of 300 gives a bar from -1 with a width of 302.
        MoveWindow(-1, 0, rc.Width() + 2, kHeight, TRUE);
    }
    PlaceText();
    return TRUE;
}

void CCaptionBar::PlaceText()
{
    if (!m_wndText.GetSafeHwnd())
        return;
    // over button 2, 4 pixels below its top; where the bar is laid out too narrow to show that
    // button, after the buttons before it
    CRect rcButton(0, 0, 0, 0), rcBefore(0, 0, 0, 0);
    if (GetButtonCount() > kTextIndex) {
        GetItemRect(kTextIndex, &rcButton);
        GetItemRect(kTextIndex - 1, &rcBefore);
    }
    // An empty rectangle, or one that starts left of the previous button's end, means the
    // separator is hidden or wrapped to another row. With the previous button ending at 54, the
    // text then starts at 55.
    if (rcButton.Width() <= 0 || rcButton.left < rcBefore.right)
        rcButton = CRect(rcBefore.right + 1, rcBefore.top, rcBefore.right + 1 + kTextWidth, rcBefore.bottom);
    m_wndText.MoveWindow(rcButton.left, rcButton.top + 4, kTextWidth, 18, TRUE);
}

void CCaptionBar::SetText(const CString& strText)
{
    if (m_wndText.GetSafeHwnd())
        m_wndText.SetWindowText(strText);
}

CString CCaptionBar::GetText() const
{
    CString strText;
    if (m_wndText.GetSafeHwnd())
        m_wndText.GetWindowText(strText);
    return strText;
}

// Disabling the static control greys its text, which marks the view's content as out of date.
void CCaptionBar::SetPending(BOOL bPending)
{
    m_bPending = bPending;
    if (m_wndText.GetSafeHwnd())
        m_wndText.EnableWindow(!bPending);
}

// Called from the views' OnSize. It does nothing when a frame holds the bar, since the frame then
// lays it out.
void CCaptionBar::OnParentSize(UINT nType, int cx, int cy)
{
    (void)nType, (void)cy;
    if (GetSafeHwnd() && ParentIsView()) {
        MoveWindow(-1, 0, cx + 2, kHeight, TRUE);
        PlaceText();
    }
}

// For a horizontal bar, adds the change in border size since Create, plus the width measured
// there. With unchanged borders the difference is 0, so the height stays that of the base class.
CSize CCaptionBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz)
{
    CSize size = CToolBar::CalcFixedLayout(bStretch, bHorz);
    if (bHorz) {
        CRect rcEmpty(0, 0, 0, 0);
        CalcInsideRect(rcEmpty, TRUE);
        size.cx += m_rcText.Width() - rcEmpty.Width() + m_sizeExtra.cx;
        size.cy += m_rcText.Height() - rcEmpty.Height();
    }
    return size;
}

// Updates the buttons through the parent frame, whose command routing reaches the active view and
// its document, whatever target was passed in.
void CCaptionBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler)
{
    if (CFrameWnd* pFrame = GetParentFrame())
        pTarget = pFrame;
    CToolBar::OnUpdateCmdUI(pTarget, bDisableIfNoHndler);
}

// In a frame, FALSE leaves the notification to the parent. In a view, requests for tool tip text
// are handed to the frame, because the view as parent has no handler for them as a frame window
// does.
BOOL CCaptionBar::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (GetParent() && !ParentIsView())
        return FALSE;
    const auto* pHeader = reinterpret_cast<const NMHDR*>(lParam);
    if (pHeader && (pHeader->code == TTN_NEEDTEXTA || pHeader->code == TTN_NEEDTEXTW)) {
        CFrameWnd* pFrame = GetParentFrame();
        if (!pFrame)
            return FALSE;
        // Packs the notification the way MFC's command routing expects WM_NOTIFY: the header and
        // result pointer in an AFX_NOTIFY, the code and message joined in the second argument.
        AFX_NOTIFY notify;
        notify.pResult = pResult;
        notify.pNMHDR = const_cast<NMHDR*>(pHeader);
        return pFrame->OnCmdMsg(UINT(wParam), MAKELONG(pHeader->code, WM_NOTIFY), &notify, nullptr);
    }
    return CToolBar::OnNotify(wParam, lParam, pResult);
}

// ---- CBrowseView

IMPLEMENT_DYNAMIC(CBrowseView, CView)

BEGIN_MESSAGE_MAP(CBrowseView, CView)
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CBrowseDoc* CBrowseView::GetBrowseDoc() const
{
    // Null when no document is attached or it is of another class, so callers check the result.
    return dynamic_cast<CBrowseDoc*>(m_pDocument);
}

// Safe to repeat: an existing bar is kept and just gets the text again. When the bar cannot be
// created, the view goes on without one.
void CBrowseView::CreateCaption(UINT nBarID, UINT nTextID)
{
    if (!m_wndCaption.GetSafeHwnd() && !m_wndCaption.Create(this, kCaptionBarStyle, nBarID))
        return;
    m_wndCaption.SetText(CatalogueText(nTextID));
}

BOOL CBrowseView::OnEraseBkgnd(CDC* pDC)
{
    CRect rc;
    GetClientRect(&rc);
    pDC->FillSolidRect(&rc, ::GetSysColor(COLOR_WINDOW));
    // TRUE tells Windows that the background is done, so it is not erased a second time.
    return TRUE;
}

// Draws the text that a derived view supplies while its child control is absent, below the caption
// bar. An empty text means that the control covers the view.
void CBrowseView::OnDraw(CDC* pDC)
{
    const CString strText = GetEmptyText();
    if (strText.IsEmpty())
        return;
    CRect rc;
    GetClientRect(&rc);
    rc.top = CCaptionBar::kHeight + 8;
    rc.DeflateRect(8, 0);
    CFont* pOldFont = nullptr;
    if (CAppServices* pApp = CAppServices::Get())
        if (CFont* pFont = pApp->GetListFont())
            pOldFont = pDC->SelectObject(pFont);
    const int nOldMode = pDC->SetBkMode(TRANSPARENT);
    const COLORREF crOld = pDC->SetTextColor(::GetSysColor(COLOR_GRAYTEXT));
    pDC->DrawText(strText, &rc, DT_LEFT | DT_TOP | DT_WORDBREAK);
    // The device context belongs to the caller, so colour, mode and font are put back. The font is
    // restored only if a new one was really selected.
    pDC->SetTextColor(crOld);
    pDC->SetBkMode(nOldMode);
    if (pOldFont)
        pDC->SelectObject(pOldFont);
}

// ---- CRangeView

IMPLEMENT_DYNCREATE(CRangeView, CBrowseView)

BEGIN_MESSAGE_MAP(CRangeView, CBrowseView)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_LBN_SELCHANGE(CRangeView::kListId, OnRangesPicked)
    ON_MESSAGE(CRangeListBox::kMsgRangeChanged, OnRangeDragged)
END_MESSAGE_MAP()

CRangeView::CRangeView() : m_pRanges(std::make_unique<CRangeListBox>(0))
{
    // Starts as changed, so that the first CStatsView::UpdateStatistics counts the ranges without
    // any user action.
    m_pRanges->m_bChanged = TRUE;
}

CRangeView::~CRangeView() = default;

int CRangeView::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CView::OnCreate(lpCreateStruct) == -1)
        return -1;
    CRect rc;
    GetClientRect(&rc);
    // The bottom is never above the bar's lower edge, so a view shorter than the bar gives an
    // empty list rectangle, not an inverted one.
    const CRect rcList(0, CCaptionBar::kHeight, rc.Width(), std::max(int(rc.bottom), int(CCaptionBar::kHeight)));
    if (!m_pRanges->Create(rcList, this, kListId))
        return -1;
    return 0;
}

// The rows must be filled before the selection is made, because SelectAllButFirst works on the
// rows present. Without a document or connection the list is left unfilled.
void CRangeView::OnInitialUpdate()
{
    CView::OnInitialUpdate();
    CreateCaption(IDR_CAPTION_RANGES, IDS_BROWSE_CAPTION_RANGES);
    CWaitCursor wait;
    if (auto* pFrame = dynamic_cast<CBrowseFrame*>(GetParentFrame()))
        pFrame->AttachSplitter();
    if (CBrowseDoc* pDoc = GetBrowseDoc(); pDoc && pDoc->m_pConnection && m_pRanges->GetSafeHwnd())
        m_pRanges->FillFromStore(pDoc->m_pConnection);
    SelectAllButFirst();
}

void CRangeView::OnSize(UINT nType, int cx, int cy)
{
    CView::OnSize(nType, cx, cy);
    m_wndCaption.OnParentSize(nType, cx, cy);
    if (m_pRanges->GetSafeHwnd())
        m_pRanges->MoveWindow(0, CCaptionBar::kHeight, cx, std::max(0, cy - int(CCaptionBar::kHeight)));
}

// The hint about dragging stays in the caption until GetRanges is called, which puts the normal
// text back.
void CRangeView::OnRangesPicked()
{
    m_wndCaption.SetText(CatalogueText(IDS_BROWSE_CAPTION_RANGES_DRAG));
}

LRESULT CRangeView::OnRangeDragged(WPARAM, LPARAM)
{
    m_wndCaption.SetText(CatalogueText(IDS_BROWSE_CAPTION_RANGES_DRAG));
    return 0;
}

BOOL CRangeView::HasRanges() const
{
    return m_pRanges->GetSafeHwnd() != nullptr;
}

CString CRangeView::GetEmptyText() const
{
    return HasRanges() ? CString() : CatalogueText(IDS_BROWSE_EMPTY_RANGES);
}

// Counts the selected rows and, given an array, also writes their records; callers ask for the
// count with null first. Even the counting call clears the changed mark and resets the caption, so
// IsChanged has to be asked beforehand.
int CRangeView::GetRanges(StoreRangeRecord* pRecords)
{
    int nCount = 0;
    if (m_pRanges->GetSafeHwnd()) {
        const int nRows = m_pRanges->GetCount();
        for (int i = 0; i < nRows; ++i) {
            // Zero means not selected and a negative value is a list box error; both are skipped.
            if (m_pRanges->GetSel(i) <= 0)
                continue;
            const CRangeItem* pRow = m_pRanges->GetRange(i);
            if (!pRow)
                continue; // the error row of a fill that failed
            if (pRecords) {
                // Just the number, the bounds and the quantity are written. Name, kind and part
                // chain of the caller's record are not touched.
                StoreRangeRecord& r = pRecords[nCount];
                r.m_nNumber = pRow->m_nNumber;
                r.m_nLow = pRow->m_nLow;
                r.m_nHigh = pRow->m_nHigh;
                r.m_nMin = pRow->m_nMin;
                r.m_nMax = pRow->m_nMax;
                r.m_nQuantity = pRow->m_nQuantity;
            }
            ++nCount;
        }
    }
    m_pRanges->m_bChanged = FALSE;
    m_wndCaption.SetText(CatalogueText(IDS_BROWSE_CAPTION_RANGES));
    return nCount;
}

// Does not check for a window itself, so callers do that first. Neither does it set the changed
// mark, which is also up to the caller.
BOOL CRangeView::DeselectAll()
{
    BOOL bAny = FALSE;
    const int nRows = m_pRanges->GetCount();
    for (int i = 0; i < nRows; ++i)
        if (m_pRanges->GetSel(i) > 0) {
            m_pRanges->SetSel(i, FALSE);
            bAny = TRUE;
        }
    return bAny;
}

// Makes the range with this number the sole selection and opens its bounds to the full minimum and
// maximum, discarding any narrowing made by dragging. Redrawing is off meanwhile, so the single
// steps do not flicker.
void CRangeView::SelectRangeOfKey(int nNumber)
{
    if (!m_pRanges->GetSafeHwnd())
        return;
    m_pRanges->SetRedraw(FALSE);
    DeselectAll();
    const int nRows = m_pRanges->GetCount();
    for (int i = 0; i < nRows; ++i)
        if (CRangeItem* pRow = m_pRanges->GetRange(i); pRow && pRow->m_nNumber == nNumber) {
            pRow->m_nLow = pRow->m_nMin;
            pRow->m_nHigh = pRow->m_nMax;
            m_pRanges->SetSel(i, TRUE);
            m_pRanges->m_bChanged = TRUE;
            break;
        }
    m_pRanges->SetRedraw(TRUE);
    m_pRanges->Invalidate();
}

// The mark is set only if something was selected, so clearing an empty selection causes no new
// count.
void CRangeView::ClearSelection()
{
    if (m_pRanges->GetSafeHwnd() && m_pRanges->GetSelCount() > 0) {
        DeselectAll();
        m_pRanges->m_bChanged = TRUE;
    }
}

// Selects the whole span and then takes row 0 out again: of 5 rows, 1 to 4 end up selected.
void CRangeView::SelectAllButFirst()
{
    if (m_pRanges->GetSafeHwnd()) {
        m_pRanges->SetRedraw(FALSE);
        const int nRows = m_pRanges->GetCount();
        if (nRows > 0)
            m_pRanges->SelItemRange(TRUE, 0, nRows - 1);
        m_pRanges->SetSel(0, FALSE);
        m_pRanges->SetRedraw(TRUE);
        m_pRanges->Invalidate();
    }
    // Set outside the window check, so the mark is there even when the list has no window.
    m_pRanges->m_bChanged = TRUE;
}

// Restores a saved selection. Records are matched to rows by range number, not by position, and a
// record whose number has no row any more is skipped.
void CRangeView::ApplyRanges(const StoreRangeRecord* pRecords, int nCount)
{
    if (m_pRanges->GetSafeHwnd()) {
        m_pRanges->SetRedraw(FALSE);
        DeselectAll();
        const int nRows = m_pRanges->GetCount();
        for (int k = 0; pRecords && k < nCount; ++k) {
            const StoreRangeRecord& r = pRecords[k];
            for (int i = 0; i < nRows; ++i) {
                CRangeItem* pRow = m_pRanges->GetRange(i);
                if (!pRow || pRow->m_nNumber != r.m_nNumber)
                    continue;
                // A saved bound that stood at its limit follows the limit as it is now. Saved with
                // a minimum and low of 0, a row that now starts at 5 gets low 5; saved with high
                // and maximum 100, a row that now ends at 150 gets high 150.
                pRow->m_nLow = r.m_nLow == r.m_nMin ? pRow->m_nMin : r.m_nLow;
                pRow->m_nHigh = r.m_nHigh == r.m_nMax ? pRow->m_nMax : r.m_nHigh;
                // bounds read from the store are kept inside the row as it is now
                pRow->m_nHigh = std::min(pRow->m_nHigh, pRow->m_nMax);
                // The low comes after the high because it is limited by the final high. If a row
                // now ends at 60, a saved low of 70 and high of 80 both become 60.
                pRow->m_nLow = std::min(std::max(pRow->m_nLow, pRow->m_nMin), pRow->m_nHigh);
                m_pRanges->SetSel(i, TRUE);
                break;
            }
        }
        m_pRanges->SetRedraw(TRUE);
        m_pRanges->Invalidate();
    }
    m_pRanges->m_bChanged = TRUE;
}

BOOL CRangeView::IsChanged() const
{
    return m_pRanges->m_bChanged;
}

void CRangeView::SetChanged()
{
    m_pRanges->m_bChanged = TRUE;
}

void CRangeView::ShowDetails()
{
    if (m_pRanges->GetSafeHwnd())
        m_pRanges->ShowDetailPopup();
}

void CRangeView::ApplyDisplaySettings()
{
    if (m_pRanges->GetSafeHwnd())
        m_pRanges->ApplyDisplaySettings();
}

// ---- CStatsView

IMPLEMENT_DYNCREATE(CStatsView, CBrowseView)

BEGIN_MESSAGE_MAP(CStatsView, CBrowseView)
    ON_WM_CREATE()
    ON_WM_SIZE()
    ON_MESSAGE(CStatsDlg::kMsgOptionChanged, OnOptionChanged)
END_MESSAGE_MAP()

CStatsView::CStatsView() : m_pValues(std::make_unique<CStatsListBox>())
{
    // Nothing has been read from the list yet, so the selection counts as pending until
    // GetSelectedValues runs.
    m_pValues->SetUpdatePending(TRUE);
}

CStatsView::~CStatsView() = default;

int CStatsView::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CView::OnCreate(lpCreateStruct) == -1)
        return -1;
    // The dialog is kept in a local until Create succeeds, so a non-null m_pOptions means that its
    // window was made. The sizes given here are provisional; OnSize sets the real ones.
    auto pOptions = std::make_unique<CStatsDlg>();
    if (!pOptions->Create(CStatsDlg::IDD, this))
        return -1;
    pOptions->MoveWindow(0, 30, 0, 30, TRUE);
    pOptions->ShowWindow(SW_SHOW);
    m_pOptions = std::move(pOptions);
    if (!m_pValues->Create(CRect(0, 0, 0, 0), this, kListId))
        return -1;
    return 0;
}

namespace {

// Without the document services every setting reads as 0. OnInitialUpdate uses index 0 for bytes
// instead of objects, 1 for sorted instead of grouped, 2 for percent and 3 for ascending.
int BrowseSetting(int nIndex)
{
    CDocumentServices* pServices = CDocumentServices::Get();
    return pServices ? pServices->GetBrowseSetting(nIndex) : 0;
}

} // namespace

// The label of the sort option names the quantity sorted by, so it must be renewed whenever the
// choice between objects and bytes may have changed.
void CStatsView::RelabelSorted()
{
    if (!m_pOptions)
        return;
    const BOOL bBytes = m_pOptions->IsDlgButtonChecked(CStatsDlg::IDC_SHOW_BYTES);
    m_pOptions->SetDlgItemText(CStatsDlg::IDC_SORTED,
                               CatalogueText(bBytes ? IDS_BROWSE_SORTED_BY_BYTES : IDS_BROWSE_SORTED_BY_OBJECTS));
}

// The buttons are set from the settings before UpdateStatistics, which reads the options back from
// the dialog; in the other order the first count would use the dialog's initial state.
void CStatsView::OnInitialUpdate()
{
    CView::OnInitialUpdate();
    CreateCaption(IDR_CAPTION_STATS, IDS_BROWSE_CAPTION_STATS);
    if (m_pOptions) {
        const BOOL bBytes = BrowseSetting(0) != 0;
        m_pOptions->CheckRadioButton(CStatsDlg::IDC_SHOW_OBJECTS, CStatsDlg::IDC_SHOW_BYTES,
                                     bBytes ? CStatsDlg::IDC_SHOW_BYTES : CStatsDlg::IDC_SHOW_OBJECTS);
        const BOOL bSorted = BrowseSetting(1) != 0;
        m_pOptions->CheckRadioButton(CStatsDlg::IDC_GROUPED, CStatsDlg::IDC_SORTED,
                                     bSorted ? CStatsDlg::IDC_SORTED : CStatsDlg::IDC_GROUPED);
        m_pOptions->CheckDlgButton(CStatsDlg::IDC_PERCENT, BrowseSetting(2) != 0 ? BST_CHECKED : BST_UNCHECKED);
        m_pOptions->CheckDlgButton(CStatsDlg::IDC_ASCENDING, BrowseSetting(3) != 0 ? BST_CHECKED : BST_UNCHECKED);
        RelabelSorted();
    }
    UpdateStatistics();
}

void CStatsView::OnSize(UINT nType, int cx, int cy)
{
    CView::OnSize(nType, cx, cy);
    m_wndCaption.OnParentSize(nType, cx, cy);
    // Stays 0 if the dialog or its left pane is missing; the list then starts at 34.
    int h = 0;
    if (m_pOptions && m_pOptions->GetSafeHwnd()) {
        if (CWnd* pPane = m_pOptions->GetDlgItem(CStatsDlg::IDC_LEFT_PANE)) {
            CRect rc;
            pPane->GetWindowRect(&rc);
            h = rc.Height();
        }
        // The dialog ends exactly where the list begins. With a pane 60 high that is at 94, and in
        // a view 400 high the list gets the remaining 306.
        m_pOptions->MoveWindow(0, CCaptionBar::kHeight, cx, h + 34 - CCaptionBar::kHeight, TRUE);
    }
    if (m_pValues->GetSafeHwnd())
        m_pValues->MoveWindow(0, h + 34, cx, std::max(0, cy - (h + 34)), TRUE);
}

// Rebuilds the rows without a new count. ReadOptions has then already stored the new options in
// the list, so a later UpdateStatistics no longer sees them as a change.
LRESULT CStatsView::OnOptionChanged(WPARAM, LPARAM)
{
    ReadOptions();
    if (m_pValues->GetSafeHwnd())
        m_pValues->BuildRows();
    return 0;
}

BOOL CStatsView::HasStatistics() const
{
    return m_pValues->GetSafeHwnd() != nullptr;
}

CString CStatsView::GetEmptyText() const
{
    return HasStatistics() ? CString() : CatalogueText(IDS_BROWSE_EMPTY_STATS);
}

// Copies the dialog's choices into the list and tells whether one of the four values differs from
// before. Without a dialog it returns FALSE and the list keeps its options.
BOOL CStatsView::ReadOptions()
{
    if (!m_pOptions || !m_pOptions->GetSafeHwnd())
        return FALSE;
    CStatsListBox& list = *m_pValues;
    // The old values are saved first because the dialog writes straight into the list.
    const int nShow = list.m_nShowValue, nMode = list.m_nListMode;
    const BOOL bPercent = list.m_bShowPercent, bAscending = list.m_bAscending;
    m_pOptions->ReadOptions(list);
    RelabelSorted();
    return nShow != list.m_nShowValue || nMode != list.m_nListMode || bPercent != list.m_bShowPercent ||
           bAscending != list.m_bAscending;
}

// Counts again only if the ranges are marked changed or an option differs. TRUE also covers the
// case that there was nothing to do; FALSE means that CountValues did not finish.
BOOL CStatsView::UpdateStatistics()
{
    const BOOL bOptionsChanged = ReadOptions();
    CBrowseDoc* pDoc = GetBrowseDoc();
    CRangeView* pRanges = pDoc ? pDoc->GetRangeView() : nullptr;
    if (!pRanges || (!pRanges->IsChanged() && !bOptionsChanged))
        return TRUE;
    if (!HasStatistics())
        return TRUE; // nothing counts the ranges: they stay marked changed
    // This call already clears the changed mark, which is why the check for a statistics list has
    // to stand before it.
    const int nCount = pRanges->GetRanges(nullptr);
    std::vector<CRangeItem> records(size_t(std::max(nCount, 0)));
    if (!records.empty())
        pRanges->GetRanges(records.data());
    m_pValues->m_bShowUnnamed = pDoc->m_bShowUnnamed;
    if (!m_pValues->CountValues(pDoc->m_pConnection, records.empty() ? nullptr : records.data(), int(records.size()))) {
        // a cancelled count leaves the ranges marked changed
        pRanges->ApplyRanges(records.data(), int(records.size()));
        return FALSE;
    }
    return TRUE;
}

void CStatsView::ResetSelection()
{
    if (m_pValues->GetSafeHwnd()) {
        // An index of -1 addresses all lines of a multiple-selection list box. Afterwards the
        // first line, if there is one, is the sole selection.
        m_pValues->SetSel(-1, FALSE);
        if (m_pValues->GetCount() > 0)
            m_pValues->SetSel(0, TRUE);
    }
    m_pValues->SetUpdatePending(TRUE);
}

// Turns the selected lines into choices of type name and array flag; with null it just counts
// them. A selected heading can yield many choices, so the result may exceed the number of selected
// lines. Each call clears the pending mark, even one that only counts.
int CStatsView::GetSelectedValues(std::vector<CStatsChoice>* pChoices)
{
    if (pChoices)
        pChoices->clear();
    int nCount = 0;
    CStatsListBox& list = *m_pValues;
    if (list.GetSafeHwnd()) {
        const CString strSuffix = CatalogueText(IDS_STATS_ARRAY_SUFFIX);
        const CString strUnnamed = CatalogueText(IDS_STATS_UNNAMED_NAME);
        const int nLines = list.GetCount();
        for (int i = 0; i < nLines; ++i) {
            const CStatsItem* pItem = list.GetItem(i);
            if (!pItem || list.GetSel(i) <= 0)
                continue;
            if (!pItem->m_bHeading) {
                CStatsChoice choice;
                // The line's text may end in the array suffix, which is not part of the type name.
                // With a suffix of "[]", "Point[]" would become "Point"; the array property is
                // carried by m_bArray instead.
                choice.m_strName = pItem->m_strText;
                if (choice.m_strName.GetLength() >= strSuffix.GetLength() &&
                    choice.m_strName.Right(strSuffix.GetLength()) == strSuffix)
                    choice.m_strName = choice.m_strName.Left(choice.m_strName.GetLength() - strSuffix.GetLength());
                // Comes after the suffix is cut, because the line for unnamed types takes a fixed
                // name whatever its text says.
                if (pItem->m_nImage == CStatsListBox::kKindUnnamed)
                    choice.m_strName = strUnnamed;
                choice.m_nObjects = pItem->m_nNumber;
                choice.m_bArray = pItem->m_bArray ? 1 : 0;
                if (pChoices)
                    pChoices->push_back(choice);
                ++nCount;
                continue;
            }
            // a collapsed group stands for every counted type of its kind
            if (pItem->m_nImage <= 0 || !list.GetTypeSetting(pItem))
                continue;
            // Picks the counter that belongs to the heading: index 0 for single objects, 1 for
            // arrays. Types of the same kind with a zero counter are left out.
            const int k = pItem->m_bArray ? 1 : 0;
            for (const auto& [name, pRow] : list.m_rows) {
                if (!pRow || pRow->m_nTypeKind != pItem->m_nImage || pRow->m_nObjects[k] == 0)
                    continue;
                CStatsChoice choice;
                choice.m_strName = pRow->m_strTypeName;
                choice.m_bArray = pItem->m_bArray ? 1 : 0;
                if (pChoices)
                    pChoices->push_back(choice);
                ++nCount;
            }
        }
    }
    // The caller now has the current selection, so the list is no longer waiting for its values to
    // be taken over.
    list.SetUpdatePending(FALSE);
    return nCount;
}

BOOL CStatsView::IsPending() const
{
    return m_pValues->m_bUpdatePending;
}

// Besides greying the caption, switches to a text that marks the figures as old; the object list's
// version of this changes no text.
void CStatsView::SetCaptionPending(BOOL bPending)
{
    m_wndCaption.SetPending(bPending);
    m_wndCaption.SetText(CatalogueText(bPending ? IDS_BROWSE_CAPTION_STATS_OLD : IDS_BROWSE_CAPTION_STATS));
}

// ---- CObjectListView

IMPLEMENT_DYNCREATE(CObjectListView, CBrowseView)

BEGIN_MESSAGE_MAP(CObjectListView, CBrowseView)
    ON_WM_CREATE()
    ON_WM_SIZE()
END_MESSAGE_MAP()

CObjectListView::CObjectListView() = default;
CObjectListView::~CObjectListView() = default;

int CObjectListView::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CView::OnCreate(lpCreateStruct) == -1)
        return -1;
    if (!m_wndObjects.Create(CRect(0, 0, 0, 0), this, kListId))
        return -1;
    return 0;
}

void CObjectListView::OnInitialUpdate()
{
    CView::OnInitialUpdate();
    CreateCaption(IDR_CAPTION_OBJECTS, IDS_BROWSE_CAPTION_OBJECTS);
}

// The list gives up 3 pixels and the width of a scroll bar: at 400 wide with a 17 pixel bar, 380
// remain. The scroll bar is placed after the move because its position depends on the list's new
// one.
void CObjectListView::OnSize(UINT nType, int cx, int cy)
{
    if (m_wndObjects.GetSafeHwnd()) {
        // the paged list's scroll bar stands right of it
        const int nWidth = std::max(0, cx - 3 - GetVScrollWidth());
        m_wndObjects.MoveWindow(0, CCaptionBar::kHeight, nWidth, std::max(0, cy - 2 - int(CCaptionBar::kHeight)), TRUE);
        m_wndObjects.PositionScrollBar();
    }
    m_wndCaption.OnParentSize(nType, cx, cy);
    CView::OnSize(nType, cx, cy);
}

// The view and its document get the command first; the list is asked only if neither handled it.
BOOL CObjectListView::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    if (CView::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    return m_wndObjects.GetSafeHwnd() && m_wndObjects.OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL CObjectListView::HasObjects() const
{
    return m_wndObjects.GetSafeHwnd() != nullptr;
}

CString CObjectListView::GetEmptyText() const
{
    return HasObjects() ? CString() : CatalogueText(IDS_BROWSE_EMPTY_OBJECTS);
}

// Loads the objects of the selected ranges and types. It reads both selections through calls that
// clear their marks, so UpdateStatistics has to run earlier: afterwards it would find the ranges
// unchanged and skip the count unless an option differs.
void CObjectListView::Load(int nOffset, BOOL bSelect)
{
    CBrowseDoc* pDoc = GetBrowseDoc();
    CRangeView* pRanges = pDoc ? pDoc->GetRangeView() : nullptr;
    if (!pRanges || !m_wndObjects.GetSafeHwnd())
        return;
    const int nRanges = pRanges->GetRanges(nullptr);
    std::vector<CStatsChoice> choices;
    if (CStatsView* pStats = pDoc->GetStatsView())
        pStats->GetSelectedValues(&choices);
    // With no range selected the list is emptied, and that too counts as up to date.
    if (nRanges <= 0) {
        m_wndObjects.ResetContent();
        m_bPending = FALSE;
        return;
    }
    // the list takes the ranges over
    auto* pRecords = new CRangeItem[size_t(nRanges)];
    const int nGot = pRanges->GetRanges(pRecords);
    // No selected type is passed as null with a count of 0. The number of ranges is held between 1
    // and the number allocated.
    m_wndObjects.Load(pRecords, std::max(1, std::min(nGot, nRanges)), choices.empty() ? nullptr : choices.data(),
                      int(choices.size()), pDoc->m_bShowUnnamed, nOffset, bSelect);
    m_bPending = FALSE;
}

BOOL CObjectListView::IsPending() const
{
    return m_bPending;
}

void CObjectListView::ApplyDisplaySettings()
{
    if (m_wndObjects.GetSafeHwnd())
        m_wndObjects.ApplyDisplaySettings();
}

void CObjectListView::RebuildItemLabels()
{
    if (m_wndObjects.GetSafeHwnd())
        m_wndObjects.RebuildItemLabels();
}

void CObjectListView::ClearItemLabels()
{
    if (m_wndObjects.GetSafeHwnd())
        m_wndObjects.ClearItemIcons();
}

void CObjectListView::SetCaptionPending(BOOL bPending)
{
    m_wndCaption.SetPending(bPending);
}
