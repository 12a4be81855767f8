// The browse sheet and its range information and range pages.
#include <documents/BrowseSheet.h>

#include <res/IdsBrowse.h>
#include <res/Text.h>
#include <store/SessionConnection.h>
#include <store/TransactionScope.h>

#include <engine/Engine.h>

#include <algorithm>

namespace {

// Formats a signed 64-bit value in decimal, for range numbers, page counts and part kinds that
// have no text of their own.
CString Number(long long n)
{
    CString s;
    s.Format(u"%lld", n);
    return s;
}

// Quantities go through the connection's address-to-text conversion, so they look the same here as
// wherever else that conversion is used.
CString Quantity(std::uint64_t n)
{
    return StoreConnection::AddressToText(n);
}

} // namespace

// ---- CRangeInfoPage

IMPLEMENT_DYNAMIC(CRangeInfoPage, CPropertyPage)

CRangeInfoPage::CRangeInfoPage(UINT nIDTemplate) : CPropertyPage(nIDTemplate) {}
CRangeInfoPage::~CRangeInfoPage() = default;

void CRangeInfoPage::DoDataExchange(CDataExchange* pDX)
{
    CPropertyPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_RANGEINFO_PARTS, m_wndParts);
}

// The base call has to come first: it runs DoDataExchange, which attaches m_wndParts, and
// ShowRecord fills that box only once it has a window.
BOOL CRangeInfoPage::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    if (m_pPendingObject) {
        // The pending object is moved into a local, which leaves the member null, so an object is
        // shown once and the copy is freed when this block ends.
        std::unique_ptr<StoreValueRef> pObject = std::move(m_pPendingObject);
        ShowObject(pObject.get());
    }
    return TRUE;
}

// Turns the object's key into an address, the address text into a range number, and reads the
// record of that number. A null object leaves the page as it was. Without a session, with a
// negative number or when no record comes back, the pointer stays null and ShowRecord puts up the
// "no record" heading.
void CRangeInfoPage::ShowObject(const StoreValueRef* pObject)
{
    if (!pObject)
        return;
    if (!GetSafeHwnd()) {
        // A second call before the window exists replaces the earlier object, so the last one
        // asked for is the one shown.
        m_pPendingObject = std::make_unique<StoreValueRef>(*pObject);
        return;
    }
    CWaitCursor wait;
    std::unique_ptr<StoreRangeRecord> pRecord;
    if (g_session) {
        TransactionScope scope(u"RangeOfObject", kAccessReadOnly, "range of the object not read (error %d)");
        scope.Run([&](StoreTransaction&) {
            StoreRuntime address;
            address.AssignAddress(pObject->GetKey());
            const int nNumber = StoreRuntime::ParseAddressText(address.GetAddressText());
            // The unique_ptr takes ownership of the record that GetRangeRecord returns.
            pRecord.reset(nNumber >= 0 ? g_session->GetRangeRecord(nNumber) : nullptr);
        });
    }
    m_pObjectRecord = std::move(pRecord);
    ShowRecord(m_pObjectRecord.get());
}

// Copies everything it shows into the controls and keeps no pointer to the record. Null clears the
// fields and the parts list, so nothing of the previous range stays visible.
void CRangeInfoPage::ShowRecord(const StoreRangeRecord* pRecord)
{
    if (!GetSafeHwnd())
        return;
    CWaitCursor wait;
    if (!pRecord) {
        SetDlgItemText(IDC_RANGEINFO_HEADING, CatalogueText(IDS_RANGEINFO_NO_RECORD));
        for (UINT id :
             {IDC_RANGEINFO_TOTAL, IDC_RANGEINFO_PART, IDC_RANGEINFO_NAME, IDC_RANGEINFO_COUNT, IDC_RANGEINFO_SIZE})
            SetDlgItemText(id, CString());
        if (m_wndParts.GetSafeHwnd())
            m_wndParts.ResetContent();
        return;
    }
    // A nonzero kind means the record covers the whole store, which selects other heading and
    // total texts and ignores the range number.
    const BOOL bWhole = pRecord->m_nKind != 0;
    SetDlgItemText(IDC_RANGEINFO_HEADING, bWhole
                                              ? CatalogueText(IDS_RANGEINFO_WHOLE_STORE)
                                              : CatalogueText(IDS_RANGEINFO_RANGE_FORMAT, Number(pRecord->m_nNumber)));
    // The inner cast to 32 unsigned bits comes before the widening, so a value with its top bit
    // set is extended with zeros: -1 would show as 4294967295, not as a 20-digit number.
    SetDlgItemText(IDC_RANGEINFO_TOTAL, CatalogueText(bWhole ? IDS_RANGEINFO_TOTAL_WHOLE : IDS_RANGEINFO_TOTAL_RANGE) +
                                            Quantity(std::uint64_t(std::uint32_t(pRecord->m_nTotal))));
    SetDlgItemText(IDC_RANGEINFO_PART,
                   CatalogueText(IDS_RANGEINFO_PART) + Quantity(std::uint64_t(std::uint32_t(pRecord->m_nPart))));
    SetDlgItemText(IDC_RANGEINFO_NAME, CatalogueText(IDS_RANGEINFO_NAME_FORMAT, pRecord->m_strName));
    // Both bounds belong to the range, hence the + 1: 5 to 20 gives 16 pages. The operands are
    // widened first so that the arithmetic is done in 64 bits.
    const long long nPages = (long long)pRecord->m_nMax - (long long)pRecord->m_nMin + 1;
    SetDlgItemText(IDC_RANGEINFO_COUNT, CatalogueText(IDS_RANGEINFO_COUNT_FORMAT, Number(nPages)));
    SetDlgItemText(IDC_RANGEINFO_SIZE, CatalogueText(IDS_RANGEINFO_SIZE_FORMAT,
                                                     Quantity(std::uint64_t(std::uint32_t(pRecord->m_nQuantity)))));
    if (m_wndParts.GetSafeHwnd()) {
        m_wndParts.ResetContent();
        // a chain is walked at most this far (a damaged chain cannot loop the page)
        int nLeft = 64;
        for (const StoreRangePart* p = pRecord->m_pChain; p && nLeft > 0; p = p->m_pNext, --nLeft) {
            // Kinds 1 to 4 map to four consecutive string ids, kind 1 to the first and kind 4 to
            // the first + 3, so those ids must stay adjacent. Other kinds appear as a plain
            // number.
            const int nKind = p->m_nPartKind;
            const CString strKind = nKind >= 1 && nKind <= 4
                                        ? CatalogueText(IDS_RANGEINFO_PART_KIND_FIRST + UINT(nKind - 1))
                                        : Number(nKind);
            m_wndParts.AddString(
                CatalogueText(IDS_RANGEINFO_PART_LINE, strKind, Quantity(p->m_nCount), Quantity(p->m_nBytes)));
        }
        m_wndParts.SetHorizontalExtent(256);
    }
}

// ---- CRangePage

IMPLEMENT_DYNAMIC(CRangePage, CPropertyPage)

BEGIN_MESSAGE_MAP(CRangePage, CPropertyPage)
    ON_EN_KILLFOCUS(IDC_RANGEPAGE_LOW, OnLowEntered)
    ON_EN_KILLFOCUS(IDC_RANGEPAGE_HIGH, OnHighEntered)
    ON_WM_VSCROLL()
    ON_MESSAGE(kMsgRangeDragged, OnRangeDragged)
END_MESSAGE_MAP()

CRangePage::CRangePage() : CPropertyPage(IDD_RANGE_PAGE) {}
CRangePage::~CRangePage() = default;

// The upper limit is applied last and therefore wins. With a minimum of 5 and a high of 20, 2
// becomes 5 and 30 becomes 20.
UINT CRangePage::ClampLow(UINT nLow, UINT nMin, UINT nHigh)
{
    return std::min(std::max(nLow, nMin), nHigh);
}

// The mirror of ClampLow: the current low is applied last. With a maximum of 100 and a low of 10,
// 120 becomes 100 and 4 becomes 10.
UINT CRangePage::ClampHigh(UINT nHigh, UINT nMax, UINT nLow)
{
    return std::max(std::min(nHigh, nMax), nLow);
}

void CRangePage::DoDataExchange(CDataExchange* pDX)
{
    CPropertyPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_RANGEPAGE_HIGH, m_editHigh);
    DDX_Control(pDX, IDC_RANGEPAGE_LOW, m_editLow);
    DDX_Text(pDX, IDC_RANGEPAGE_LOW, m_nLow);
    DDX_Text(pDX, IDC_RANGEPAGE_HIGH, m_nHigh);
}

BOOL CRangePage::OnInitDialog()
{
    CRect rc;
    GetClientRect(&rc);
    // one row high, across the page's top
    if (!m_wndRange.GetSafeHwnd()) {
        // The style bits are set before Create so that the list already has them when its window
        // is made.
        m_wndRange.m_nStyle = CRangeListBox::kNoLabel | CRangeListBox::kNoDetail | CRangeListBox::kTallRows;
        if (m_wndRange.Create(CRect(0, 0, std::max(0, rc.Width() - 1), CRangeListBox::kTallRowHeight), this,
                              IDC_RANGEPAGE_LIST)) {
            // The list is created with a nominal row height and then shrunk or grown to the height
            // it reports. The floor of 1 also covers the negative result of a failed query.
            const int nRow = std::max(1, m_wndRange.GetItemHeight(0));
            m_wndRange.MoveWindow(0, 0, std::max(0, rc.Width() - 1), nRow, TRUE);
        }
    }
    return CPropertyPage::OnInitDialog();
}

// Rebuilds the single row from the record. The row is a copy, so a bound changed in m_pRecord is
// not visible in the bar until this runs again.
void CRangePage::RefillList()
{
    if (!m_wndRange.GetSafeHwnd() || !m_pRecord)
        return;
    m_wndRange.ResetContent();
    CRangeItem copy;
    // Assigning through the base reference copies just the record part; what CRangeItem adds keeps
    // its default values.
    static_cast<StoreRangeRecord&>(copy) = *m_pRecord;
    copy.FreeChain();
    m_wndRange.AddRange(copy);
}

// Stores the pointer without taking ownership, so the record must outlive its use here. The
// controls are refreshed at once only if the page has been activated before; otherwise OnSetActive
// loads them when the page is first opened.
void CRangePage::SetRecord(StoreRangeRecord* pRecord)
{
    m_pRecord = pRecord;
    if (m_bActive && GetSafeHwnd())
        OnSetActive();
}

// Each spin button is limited by the other bound, so spinning cannot make low and high cross. With
// bounds 0 to 100, low 10 and high 50, the low button runs 0 to 50 and the high one 10 to 100.
// Must be called again after either value changes.
void CRangePage::SetSpinRanges()
{
    if (!m_pRecord)
        return;
    if (auto* pLow = static_cast<CSpinButtonCtrl*>(GetDlgItem(IDC_RANGEPAGE_LOW_SPIN)))
        pLow->SetRange32(int(m_pRecord->m_nMin), int(m_pRecord->m_nHigh));
    if (auto* pHigh = static_cast<CSpinButtonCtrl*>(GetDlgItem(IDC_RANGEPAGE_HIGH_SPIN)))
        pHigh->SetRange32(int(m_pRecord->m_nLow), int(m_pRecord->m_nMax));
}

BOOL CRangePage::OnSetActive()
{
    if (!CPropertyPage::OnSetActive())
        return FALSE;
    if (m_pRecord) {
        RefillList();
        m_nLow = int(m_pRecord->m_nLow);
        m_nHigh = int(m_pRecord->m_nHigh);
        SetSpinRanges();
        UpdateData(FALSE);
    }
    // The flag stays set when another tab comes to the front, so SetRecord keeps the hidden page
    // current. CBrowseSheet::ShowRecord clears it when it removes the page.
    m_bActive = TRUE;
    return TRUE;
}

// The message carries just the range number, so the new bounds must be in the record before this
// is called. SendMessage returns after the list has handled it.
void CRangePage::TellOwner()
{
    if (m_pOwnerList && m_pOwnerList->GetSafeHwnd() && m_pRecord)
        m_pOwnerList->SendMessage(kMsgRangeChanged, WPARAM(m_pRecord->m_nNumber), 0);
}

// Text that is not a number makes UpdateData fail and leaves the record alone. A negative entry
// turns into a very large unsigned number and is therefore clamped to the current high, not to the
// minimum.
void CRangePage::OnLowEntered()
{
    if (!m_pRecord || !UpdateData(TRUE))
        return;
    m_pRecord->m_nLow = ClampLow(UINT(m_nLow), m_pRecord->m_nMin, m_pRecord->m_nHigh);
    m_nLow = int(m_pRecord->m_nLow);
    SetSpinRanges();
    RefillList();
    TellOwner();
    // Writes the clamped value back, since the edit still holds what was typed.
    UpdateData(FALSE);
}

void CRangePage::OnHighEntered()
{
    if (!m_pRecord || !UpdateData(TRUE))
        return;
    m_pRecord->m_nHigh = ClampHigh(UINT(m_nHigh), m_pRecord->m_nMax, m_pRecord->m_nLow);
    m_nHigh = int(m_pRecord->m_nHigh);
    SetSpinRanges();
    RefillList();
    TellOwner();
    UpdateData(FALSE);
}

// Both edits are read because the handler does not work out which spin button moved. Nothing is
// written back: the edits already show the new values.
void CRangePage::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    CPropertyPage::OnVScroll(nSBCode, nPos, pScrollBar);
    if (!m_pRecord || !UpdateData(TRUE))
        return;
    // the spin ranges keep both values inside the record's bounds
    m_pRecord->m_nLow = UINT(m_nLow);
    m_pRecord->m_nHigh = UINT(m_nHigh);
    SetSpinRanges();
    RefillList();
    TellOwner();
}

LRESULT CRangePage::OnRangeDragged(WPARAM wParam, LPARAM lParam)
{
    if (!m_pRecord)
        return 0;
    m_pRecord->m_nLow = UINT(wParam);
    m_pRecord->m_nHigh = UINT(LOWORD(lParam));
    m_nLow = int(m_pRecord->m_nLow);
    m_nHigh = int(m_pRecord->m_nHigh);
    SetSpinRanges();
    // a drag on the page's own bar leaves its row as it is
    const WORD nSender = HIWORD(lParam);
    // The message has room for 16 bits of the sender's handle, so the list's own handle is cut to
    // the same width: 0x00051A2C is compared as 0x1A2C.
    if (!m_wndRange.GetSafeHwnd() || WORD(reinterpret_cast<UINT_PTR>(m_wndRange.GetSafeHwnd()) & 0xFFFF) != nSender)
        RefillList();
    TellOwner();
    if (GetSafeHwnd())
        UpdateData(FALSE);
    return 0;
}

// ---- CBrowseSheet

IMPLEMENT_DYNAMIC(CBrowseSheet, CPropertySheet)

BEGIN_MESSAGE_MAP(CBrowseSheet, CPropertySheet)
    ON_WM_CREATE()
    ON_BN_CLICKED(IDC_BROWSE_SHEET_PIN, OnPinClicked)
END_MESSAGE_MAP()

CBrowseSheet::CBrowseSheet(CWnd* pParentWnd) : CPropertySheet(IDS_BROWSE_SHEET_CAPTION, pParentWnd)
{
    m_pageChart.m_strCaption = CatalogueText(IDS_BROWSE_CHART_CAPTION);
    AddPage(&m_pageInfo);
    AddPage(&m_pageChart);
    AddPage(&m_pageRange);
}

CBrowseSheet::~CBrowseSheet() = default;

// The explicit child style replaces the default framed popup, so the sheet lies inside the host's
// client area.
BOOL CBrowseSheet::CreateIn(CWnd* pHost)
{
    return Create(pHost, WS_CHILD | WS_VISIBLE, 0);
}

int CBrowseSheet::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CPropertySheet::OnCreate(lpCreateStruct) == -1)
        return -1;
    PlaceTabAndPin();
    return 0;
}

void CBrowseSheet::PlaceTabAndPin()
{
    CTabCtrl* pTab = GetTabControl();
    if (!pTab || !pTab->GetSafeHwnd())
        return;
    CRect rc;
    pTab->GetWindowRect(&rc);
    ScreenToClient(&rc);
    // Opens a strip at the left for the pin: a tab control at 0 with a width of 300 moves to 20
    // with a width of 284. The rectangle was converted from screen coordinates because MoveWindow
    // expects those of the parent.
    pTab->MoveWindow(rc.left + 20, rc.top, std::max(0, rc.Width() - 16), rc.Height(), TRUE);
    m_btnPin.Create(3, rc.top, this, IDC_BROWSE_SHEET_PIN);
}

void CBrowseSheet::OnPinClicked()
{
    m_btnPin.Toggle();
    m_btnPin.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

// Passes one record to all pages. Null is ignored, so the sheet keeps showing the previous range.
void CBrowseSheet::ShowRecord(StoreRangeRecord* pRecord)
{
    if (!pRecord)
        return;
    m_pageInfo.ShowRecord(pRecord);
    // The chart gets the address of a member, which stays valid as long as the sheet, instead of
    // the caller's record.
    m_split.m_nTotal = std::uint32_t(pRecord->m_nTotal);
    m_split.m_nPart = std::uint32_t(pRecord->m_nPart);
    m_pageChart.SetSplitRecord(&m_split);
    if (pRecord->m_nKind != 0) {
        if (m_bRangePage) {
            // The information page is activated before the range page is removed, so the page
            // being removed is never the active one.
            if (GetActivePage() == &m_pageRange)
                SetActivePage(&m_pageInfo);
            RemovePage(&m_pageRange);
            m_pageRange.m_bActive = FALSE;
            m_bRangePage = FALSE;
        }
        return;
    }
    if (!m_bRangePage) {
        AddPage(&m_pageRange);
        m_bRangePage = TRUE;
    }
    m_pageRange.SetRecord(pRecord);
}

void CBrowseSheet::PostNcDestroy()
{
    // The deletion comes last because no member may be touched after it.
    CPropertySheet::PostNcDestroy();
    if (m_bAutoDelete)
        delete this;
}

// ---- CBrowseDetailWnd

BEGIN_MESSAGE_MAP(CBrowseDetailWnd, CSheetHostWnd)
    ON_WM_CREATE()
    ON_WM_CLOSE()
END_MESSAGE_MAP()

CBrowseDetailWnd::CBrowseDetailWnd(CWnd* pOwnerList) : m_pOwnerList(pOwnerList) {}
CBrowseDetailWnd::~CBrowseDetailWnd() = default;

CSheetHostWnd* CBrowseDetailWnd::Make(CWnd* pOwnerList)
{
    return new CBrowseDetailWnd(pOwnerList);
}

int CBrowseDetailWnd::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CSheetHostWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    auto* pSheet = new CBrowseSheet(this);
    // Gives the range page the list that TellOwner reports changes to.
    pSheet->m_pageRange.m_pOwnerList = m_pOwnerList;
    if (!pSheet->CreateIn(this)) {
        delete pSheet;
        return -1;
    }
    m_pSheet = pSheet;
    // the frame fits the sheet
    CRect rcSheet;
    m_pSheet->GetWindowRect(&rcSheet);
    CRect rcWindow, rcClient;
    GetWindowRect(&rcWindow);
    GetClientRect(&rcClient);
    // Window size minus client size is what the frame takes up. For a sheet 400 wide in a window
    // of 316 with a client width of 300, the new width is 416.
    SetWindowPos(nullptr, 0, 0, rcSheet.Width() + rcWindow.Width() - rcClient.Width(),
                 rcSheet.Height() + rcWindow.Height() - rcClient.Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    m_pSheet->MoveWindow(0, 0, rcSheet.Width(), rcSheet.Height(), TRUE);
    return 0;
}

// The base handler is not called because it would destroy the window, and PostNcDestroy would then
// delete this object.
void CBrowseDetailWnd::OnClose()
{
    // the window stays with its list; closing it hides it
    ShowWindow(SW_HIDE);
}

// By now the sheet's child window is gone and the sheet has deleted itself, so the pointer is just
// cleared. The object must have been made with new, as Make does.
void CBrowseDetailWnd::PostNcDestroy()
{
    m_pSheet = nullptr;
    delete this;
}

// The pointer is stored even when null, so GetRecord then returns null while title and sheet keep
// their last content.
void CBrowseDetailWnd::ShowRecord(CRangeItem* pRecord)
{
    m_pRecord = pRecord;
    if (!pRecord)
        return;
    CString strNumber;
    strNumber.Format(u"%d", pRecord->m_nNumber);
    SetWindowText(pRecord->m_nKind != 0 ? CatalogueText(IDS_RANGEINFO_WHOLE_STORE)
                                        : CatalogueText(IDS_RANGEINFO_RANGE_FORMAT, strNumber));
    if (m_pSheet)
        m_pSheet->ShowRecord(pRecord);
}

BOOL CBrowseDetailWnd::HasSheet() const
{
    return m_pSheet != nullptr && m_pSheet->GetSafeHwnd() != nullptr;
}

// A property page gets its window when it is first shown, so an existing sheet can still lack a
// usable page.
BOOL CBrowseDetailWnd::IsSheetReady() const
{
    if (!HasSheet())
        return FALSE;
    CPropertyPage* pPage = m_pSheet->GetActivePage();
    return pPage != nullptr && pPage->GetSafeHwnd() != nullptr;
}

// Null for the whole store, whose sheet has no range page, and also until the range page has been
// opened for the first time.
CWnd* CBrowseDetailWnd::GetRangePageWnd()
{
    if (!HasSheet() || !m_pSheet->m_bRangePage || !m_pSheet->m_pageRange.GetSafeHwnd())
        return nullptr;
    return &m_pSheet->m_pageRange;
}
