// The object inspector.
#include <documents/ObjectProbe.h>

#include <documents/DocumentServices.h>
#include <entrylists/AppServices.h>
#include <res/IdsBrowse.h>
#include <res/IdsHexDump.h>
#include <res/Text.h>
#include <store/SessionConnection.h>
#include <store/TransactionScope.h>

#include <engine/Engine.h>

// Sets value to the address key and returns the same object, so the result lives no longer than
// the caller's variable.
StoreRuntime& CopyLibraryValue(StoreRuntime& value, StoreKey key)
{
    value.AssignAddress(key);
    return value;
}

namespace {

CString Decimal(unsigned long long n)
{
    CString s;
    s.Format(u"%llu", n);
    return s;
}

} // namespace

// ---- CInspectorInfoPage

IMPLEMENT_DYNAMIC(CInspectorInfoPage, CPropertyPage)

BEGIN_MESSAGE_MAP(CInspectorInfoPage, CPropertyPage)
    ON_BN_CLICKED(IDC_INSPECT_BROWSE, OnBrowse)
    ON_BN_CLICKED(IDC_INSPECT_FORM, OnOpenForm)
END_MESSAGE_MAP()

CInspectorInfoPage::CInspectorInfoPage(StoreValueRef* pObject) : CPropertyPage(IDD), m_pObject(pObject)
{
    // The seven texts keep this placeholder when ReadFacts returns early for want of an object or
    // a session.
    const CString strNone = CatalogueText(IDS_INSPECT_NOT_READ);
    for (CString* p :
         {&m_strSegment, &m_strDescription, &m_strPage, &m_strOffset, &m_strNumber, &m_strAddress, &m_strSize})
        *p = strNone;
}

CInspectorInfoPage::~CInspectorInfoPage() = default;

void CInspectorInfoPage::DoDataExchange(CDataExchange* pDX)
{
    CPropertyPage::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_INSPECT_SEGMENT, m_strSegment);
    DDX_Text(pDX, IDC_INSPECT_DESCRIPTION, m_strDescription);
    DDX_Text(pDX, IDC_INSPECT_PAGE, m_strPage);
    DDX_Text(pDX, IDC_INSPECT_OFFSET, m_strOffset);
    DDX_Text(pDX, IDC_INSPECT_NUMBER, m_strNumber);
    DDX_Text(pDX, IDC_INSPECT_ADDRESS, m_strAddress);
    DDX_Text(pDX, IDC_INSPECT_SIZE, m_strSize);
}

void CInspectorInfoPage::ReadFacts()
{
    if (!m_pObject || !g_session)
        return;
    CWaitCursor wait;
    const StoreKey key = m_pObject->GetKey();
    AccessScope::Read([&] {
        CString strText, strClass, strDetail;
        g_session->GetObjectAccess().DescribeObject(strText, key, strClass, strDetail);
        m_strDescription = CatalogueText(IDS_INSPECT_DESCRIPTION_FORMAT, strText);
        StoreRuntime address;
        CopyLibraryValue(address, key);
        const unsigned nPageSize = StoreRuntime::GetPageSize();
        StoreSegment* pSegment = StoreRuntime::FindSegment(key);
        StoreKey nStart = 0;
        unsigned nSize = 0;
        StoreRuntime::GetObjectExtent(key, nStart, nSize);
        const unsigned nAddress = address.GetAddressNumber();
        m_strNumber = CatalogueText(IDS_INSPECT_NUMBER_FORMAT,
                                    Decimal(unsigned(StoreRuntime::ParseAddressText(address.GetAddressText()))));
        m_strAddress = CatalogueText(IDS_INSPECT_ADDRESS_FORMAT, address.GetAddressText());
        // Page and offset are quotient and remainder: address number 10000 with a page size of
        // 4096 gives page 2 and offset 1808. A page size of 0 gives page 0 and the whole number as
        // offset, which avoids a division by zero.
        m_strPage = CatalogueText(IDS_INSPECT_PAGE_FORMAT, Decimal(nPageSize ? nAddress / nPageSize : 0));
        m_strOffset = CatalogueText(IDS_INSPECT_OFFSET_FORMAT, Decimal(nPageSize ? nAddress % nPageSize : nAddress));
        m_strSize = CatalogueText(IDS_INSPECT_SIZE_FORMAT, StoreConnection::AddressToText(nSize));
        // The range can be asked only of a segment that was found; otherwise the page says there
        // is none.
        if (pSegment) {
            StoreKey nFirst = 0, nSecond = 0;
            unsigned nPages = 0;
            StoreRuntime::GetSegmentRange(pSegment, nFirst, nSecond, nPages);
            m_strSegment = CatalogueText(IDS_INSPECT_SEGMENT_FORMAT, StoreConnection::AddressToText(nFirst),
                                         StoreConnection::AddressToText(nSecond));
        } else {
            m_strSegment = CatalogueText(IDS_INSPECT_NO_SEGMENT);
        }
    });
}

BOOL CInspectorInfoPage::OnInitDialog()
{
    // ReadFacts must come first: the base call moves the strings into the controls, and nothing
    // here moves them again afterwards.
    ReadFacts();
    CPropertyPage::OnInitDialog();
    return TRUE;
}

void CInspectorInfoPage::OnBrowse()
{
    if (!m_pObject)
        return;
    if (CDocumentServices* pServices = CDocumentServices::Get())
        pServices->BrowseObject(StoreRuntime::GetKeyText(m_pObject->GetKey()));
}

// Opens the form on a reference looked up by key, not on m_pObject itself. A key that locates
// nothing opens nothing.
void CInspectorInfoPage::OnOpenForm()
{
    if (!m_pObject || !g_session)
        return;
    StoreValueRef* pLocated = nullptr;
    AccessScope::Read([&] { pLocated = g_session->LocateObject(m_pObject->GetKey()); });
    if (!pLocated)
        return;
    if (CAppServices* pApp = CAppServices::Get())
        pApp->ShowObjectForm(CatalogueText(IDS_INSPECT_FORM_NAME), pLocated, nullptr, nullptr,
                             CatalogueText(IDS_INSPECT_FORM_ENTRY));
}

// ---- CInspectorEntriesPage

IMPLEMENT_DYNAMIC(CInspectorEntriesPage, CPropertyPage)

CInspectorEntriesPage::CInspectorEntriesPage(StoreValueRef* pObject) : CPropertyPage(IDD), m_pObject(pObject) {}
CInspectorEntriesPage::~CInspectorEntriesPage() = default;

BOOL CInspectorEntriesPage::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    CRect rc;
    GetClientRect(&rc);
    auto pList = std::make_unique<CHexDumpList>();
    // The list leaves a margin and room for a scroll bar: a client area of 300 by 200 with a 17
    // pixel bar gives a list 277 wide and 190 high at 4, 5. The max keeps a tiny page from giving
    // a negative size.
    if (pList->Create(
            CRect(4, 5, 4 + std::max(0, rc.Width() - 6 - GetVScrollWidth()), 5 + std::max(0, rc.Height() - 10)), this,
            IDC_INSPECT_HEX)) {
        if (m_pObject)
            pList->SetData(m_pObject, IDR_HEXDUMP_INSPECTOR_MENU);
        // Kept only once Create has succeeded; after a failure the local pointer deletes the list
        // and m_pHexList stays null, which OnCmdMsg tests.
        m_pHexList = std::move(pList);
    }
    return TRUE;
}

// The page has the first go at a command. What it leaves reaches the hex list only while the list
// has the focus, so commands meant for another control do not end there.
BOOL CInspectorEntriesPage::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    if (CPropertyPage::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    return m_pHexList && m_pHexList->GetSafeHwnd() && m_pHexList->HasFocus() &&
           m_pHexList->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

// ---- CInspectorSheet

IMPLEMENT_DYNAMIC(CInspectorSheet, CPropertySheet)

BEGIN_MESSAGE_MAP(CInspectorSheet, CPropertySheet)
    ON_WM_CREATE()
END_MESSAGE_MAP()

CInspectorSheet::CInspectorSheet(const CString& strCaption, StoreValueRef* pObject, CWnd* pParent)
    : CPropertySheet(strCaption, pParent), m_pObject(pObject), m_pageInfo(pObject),
      m_pageRange(IDD_RANGE_INFO_INSPECTOR), m_pageEntries(pObject)
{
    // The flag and the pages must be set before the window is created. The order of the AddPage
    // calls is the order of the tabs.
    m_psh.dwFlags |= PSH_NOAPPLYNOW;
    AddPage(&m_pageInfo);
    AddPage(&m_pageRange);
    AddPage(&m_pageEntries);
}

CInspectorSheet::~CInspectorSheet() = default;

int CInspectorSheet::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    // the range information page shows the object's range as soon as it has a window
    m_pageRange.ShowObject(m_pObject);
    return CPropertySheet::OnCreate(lpCreateStruct);
}

// ---- CInspectorFrame

IMPLEMENT_DYNAMIC(CInspectorFrame, CMiniFrameWnd)

BEGIN_MESSAGE_MAP(CInspectorFrame, CMiniFrameWnd)
    ON_WM_CREATE()
    ON_WM_ACTIVATE()
END_MESSAGE_MAP()

CInspectorFrame::CInspectorFrame(StoreValueRef* pObject) : m_pObject(pObject)
{
    if (CDocumentServices* pServices = CDocumentServices::Get())
        pServices->AddInspector(this);
}

// Leaves the services' list first, so the frame is not found there while it is being taken down,
// then destroys the sheet's window while m_pSheet still exists. The object is deleted here just
// when OnCreate never got as far as making the sheet.
CInspectorFrame::~CInspectorFrame()
{
    if (CDocumentServices* pServices = CDocumentServices::Get())
        pServices->RemoveInspector(this);
    if (m_pSheet && m_pSheet->GetSafeHwnd())
        m_pSheet->DestroyWindow();
    if (!m_bHanded)
        delete m_pObject; // never handed to a page
}

// Starts with an empty rectangle, because OnCreate, which runs within Create, fits the frame to
// the sheet. A -1 from there makes Create fail.
BOOL CInspectorFrame::CreateInspector(CWnd* pParent)
{
    return Create(nullptr, CatalogueText(IDS_INSPECT_CAPTION), WS_POPUP | WS_CAPTION | WS_SYSMENU, CRect(0, 0, 0, 0),
                  pParent, 0);
}

int CInspectorFrame::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CMiniFrameWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    m_pSheet = std::make_unique<CInspectorSheet>(CatalogueText(IDS_INSPECT_CAPTION), m_pObject, this);
    // Set before Create is tried: the pages have held m_pObject since the sheet was constructed,
    // so the destructor must leave it alone even when Create fails.
    m_bHanded = TRUE;
    if (!m_pSheet->Create(this, WS_CHILD | WS_VISIBLE, 0)) {
        m_pSheet.reset();
        return -1;
    }
    CRect rcSheet, rcWindow, rcClient;
    m_pSheet->GetWindowRect(&rcSheet);
    GetWindowRect(&rcWindow);
    GetClientRect(&rcClient);
    // Window size less client size is what borders and caption take: a window 136 wide with a
    // client area of 120 needs 16 more, so a sheet 400 wide makes the frame 416.
    SetWindowPos(nullptr, 0, 0, rcSheet.Width() + rcWindow.Width() - rcClient.Width(),
                 rcSheet.Height() + rcWindow.Height() - rcClient.Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    m_pSheet->SetWindowPos(nullptr, 0, 0, rcSheet.Width(), rcSheet.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
    return 0;
}

// Windows sends WM_ACTIVATE to top-level windows and the sheet is a child, so the frame passes the
// message on, packed again with the state in the low word and the minimised flag in the high word.
void CInspectorFrame::OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized)
{
    CMiniFrameWnd::OnActivate(nState, pWndOther, bMinimized);
    if (m_pSheet && m_pSheet->GetSafeHwnd())
        m_pSheet->SendMessage(WM_ACTIVATE, MAKEWPARAM(nState, bMinimized),
                              reinterpret_cast<LPARAM>(pWndOther ? pWndOther->GetSafeHwnd() : nullptr));
}
