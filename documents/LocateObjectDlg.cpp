// The locate-object dialog.
#include <documents/LocateObjectDlg.h>

#include <res/IdsBrowse.h>
#include <res/Text.h>
#include <store/SessionConnection.h>
#include <store/TransactionScope.h>

#include <engine/Engine.h>

#include <string>

// Lets the user find a stored object either by its address or by a segment number with an offset.
// The change handlers keep the two ways of entry apart: text in one side disables the other and
// sets m_nMode, which OnOK reads to choose the parser and the lookup. Each lookup runs in a
// read-only transaction, leaves its hit in m_result and reports its own failure. The dialog closes
// with IDOK only after a successful lookup, so a refused entry can be corrected in place.
IMPLEMENT_DYNAMIC(CLocateObjectDlg, CDialog)

BEGIN_MESSAGE_MAP(CLocateObjectDlg, CDialog)
    ON_EN_CHANGE(IDC_LOCATE_ADDRESS, OnAddressChanged)
    ON_EN_CHANGE(IDC_LOCATE_OFFSET, OnPairChanged)
    ON_EN_CHANGE(IDC_LOCATE_NUMBER, OnPairChanged)
END_MESSAGE_MAP()

CLocateObjectDlg::CLocateObjectDlg(CWnd* pParent) : CDialog(IDD, pParent) {}

BOOL CLocateObjectDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // With no mode set, OK is refused until one of the change handlers has seen text.
    m_nMode = kNothing;
    return TRUE;
}

void CLocateObjectDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_LOCATE_NUMBER, m_editNumber);
    DDX_Control(pDX, IDC_LOCATE_NUMBER_LABEL, m_wndNumberLabel);
    DDX_Control(pDX, IDC_LOCATE_OFFSET, m_editOffset);
    DDX_Control(pDX, IDC_LOCATE_OFFSET_LABEL, m_wndOffsetLabel);
    DDX_Control(pDX, IDC_LOCATE_ADDRESS, m_editAddress);
    DDX_Control(pDX, IDC_LOCATE_ADDRESS_LABEL, m_wndAddressLabel);
    DDX_Text(pDX, IDC_LOCATE_ADDRESS, m_strAddress);
    DDX_Text(pDX, IDC_LOCATE_OFFSET, m_strOffset);
    DDX_Text(pDX, IDC_LOCATE_NUMBER, m_strNumber);
}

// The test is on the untrimmed text, so blanks alone select the address mode and are refused
// later, by ParseAddressText. Clearing the field enables the pair again.
void CLocateObjectDlg::OnAddressChanged()
{
    UpdateData(TRUE);
    const BOOL bEmpty = m_strAddress.IsEmpty();
    m_nMode = bEmpty ? kNothing : kAddress;
    m_editNumber.EnableWindow(bEmpty);
    m_editOffset.EnableWindow(bEmpty);
    m_wndNumberLabel.EnableWindow(bEmpty);
    m_wndOffsetLabel.EnableWindow(bEmpty);
}

// Serves both fields of the pair. One filled field is enough to set kPair and lock the address;
// OnOK then refuses the blank one when it parses it.
void CLocateObjectDlg::OnPairChanged()
{
    UpdateData(TRUE);
    const BOOL bEmpty = m_strOffset.IsEmpty() && m_strNumber.IsEmpty();
    m_nMode = bEmpty ? kNothing : kPair;
    m_editAddress.EnableWindow(bEmpty);
    m_wndAddressLabel.EnableWindow(bEmpty);
}

namespace {

// The parsers work on the UTF-8 bytes, so a character outside ASCII fails their digit tests.
std::string Trimmed(const CString& strText)
{
    CString s = strText;
    s.Trim();
    return engine::ToUtf8(s);
}

void Refuse(UINT nText)
{
    AfxMessageBox(CatalogueText(nText), MB_ICONSTOP, 0);
}

} // namespace

BOOL CLocateObjectDlg::ParseAddressText(const CString& strText, StoreKey& key)
{
    const std::string s = Trimmed(strText);
    return !s.empty() && engine::ParseAddress(s, key);
}

// Reads the offset as hexadecimal, with or without a 0x prefix: "0x1F" loses its prefix and gives
// 1 * 16 + 15 = 31. nOffset is written only on success.
BOOL CLocateObjectDlg::ParseOffsetText(const CString& strText, unsigned& nOffset)
{
    std::string s = Trimmed(strText);
    // A bare "0x" is too short to be stripped and fails below at the x.
    if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X'))
        s = s.substr(2);
    // Eight hex digits are the most that fit the 32-bit value, so v cannot overflow.
    if (s.empty() || s.size() > 8)
        return FALSE;
    unsigned v = 0;
    for (char c : s) {
        int d = -1;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        if (d < 0)
            return FALSE;
        v = v * 16 + unsigned(d);
    }
    nOffset = v;
    return TRUE;
}

// Accepts decimal digits only, so a sign is refused, while 0 passes.
BOOL CLocateObjectDlg::ParseNumberText(const CString& strText, int& nNumber)
{
    const std::string s = Trimmed(strText);
    // Ten digits at most keep v far inside a long long; the range test after the loop then refuses
    // 2147483648 and accepts 2147483647.
    if (s.empty() || s.size() > 10)
        return FALSE;
    long long v = 0;
    for (char c : s) {
        if (c < '0' || c > '9')
            return FALSE;
        v = v * 10 + (c - '0');
    }
    if (v > 0x7FFFFFFF)
        return FALSE;
    nNumber = int(v);
    return TRUE;
}

void CLocateObjectDlg::OnOK()
{
    UpdateData(TRUE);
    switch (m_nMode) {
    case kAddress: {
        StoreKey key = 0;
        if (!ParseAddressText(m_strAddress, key)) {
            Refuse(IDS_LOCATE_BAD_ADDRESS);
            return;
        }
        // A failed lookup has already shown its message, so the dialog just stays open.
        if (LocateByAddress(key))
            EndDialog(IDOK);
        return;
    }
    case kPair: {
        unsigned nOffset = 0;
        int nNumber = 0;
        if (!ParseOffsetText(m_strOffset, nOffset)) {
            Refuse(IDS_LOCATE_BAD_OFFSET);
            return;
        }
        if (!ParseNumberText(m_strNumber, nNumber)) {
            Refuse(IDS_LOCATE_BAD_NUMBER);
            return;
        }
        if (LocateByPair(nNumber, nOffset))
            EndDialog(IDOK);
        return;
    }
    default: Refuse(IDS_LOCATE_NOTHING); return;
    }
}

// Finds the segment of database 0 whose address span holds the address, and turns the distance
// from its base into the offset. With a base of 0x10000 and a size of 0x2000, 0x10010 gives offset
// 0x10, while 0x12000 lies just outside.
BOOL CLocateObjectDlg::LocateByAddress(StoreKey address)
{
    BOOL bFound = FALSE;
    if (g_session) {
        TransactionScope scope(u"LocateByAddress", kAccessReadOnly, "address not located (error %d)");
        scope.Run([&](StoreTransaction&) {
            // Reset inside the body, so that if it runs more than once only the last run counts.
            bFound = FALSE;
            StoreDatabase* pDatabase = g_session->GetDatabase(0);
            if (!pDatabase)
                return;
            const int nCount = pDatabase->GetSegmentCount();
            if (nCount <= 0)
                return;
            std::vector<int> numbers(static_cast<size_t>(nCount));
            int nGot = 0;
            pDatabase->GetSegmentInfo(nCount, numbers.data(), nGot);
            // The smaller of the two counts keeps the index within the array, whatever count was
            // reported.
            for (int i = std::min(nGot, nCount) - 1; i >= 0; --i) {
                const StoreKey base = StoreAddress::GetAddress(numbers[size_t(i)], 0);
                const StoreKey size = StoreRuntime::GetSegmentSize(numbers[size_t(i)]);
                if (base <= address && address < base + size) {
                    StoreSegment* pSegment = pDatabase->GetSegment(numbers[size_t(i)]);
                    const StoreAddress found(pSegment, unsigned(address - base));
                    if (pSegment && found.IsValid()) {
                        m_result.SetAddress(found);
                        bFound = m_result.GetKey() != 0;
                    }
                    // The search ends at the first segment that spans the address, even when no
                    // valid object address came of it.
                    break;
                }
            }
        });
        // A hit counts only when the transaction succeeded as well.
        if (!scope.Succeeded())
            bFound = FALSE;
    }
    if (!bFound) {
        CString strAddress = engine::FromUtf8(engine::AddressText(address));
        AfxMessageBox(CatalogueText(IDS_LOCATE_NOT_FOUND_ADDRESS, strAddress), MB_ICONSTOP, HID_LOCATE_NOT_FOUND);
    }
    return bFound;
}

// Goes straight to the segment by its number, with no search. On failure the message shows the
// offset as eight hex digits, so an entry of 1F appears as 0000001f.
BOOL CLocateObjectDlg::LocateByPair(int nNumber, unsigned nOffset)
{
    BOOL bFound = FALSE;
    if (g_session) {
        TransactionScope scope(u"LocateByPair", kAccessReadOnly, "segment and offset not located (error %d)");
        scope.Run([&](StoreTransaction&) {
            bFound = FALSE;
            StoreSegment* pSegment = g_session->GetObjectAccess().GetSegment(nNumber);
            if (!pSegment)
                return;
            const StoreAddress found(pSegment, nOffset);
            if (found.IsValid()) {
                m_result.SetAddress(found);
                bFound = m_result.GetKey() != 0;
            }
        });
        if (!scope.Succeeded())
            bFound = FALSE;
    }
    if (!bFound) {
        CString strNumber, strOffset;
        strNumber.Format(u"%d", nNumber);
        strOffset.Format(u"%08x", nOffset);
        AfxMessageBox(CatalogueText(IDS_LOCATE_NOT_FOUND_PAIR, strNumber, strOffset), MB_ICONSTOP,
                      HID_LOCATE_NOT_FOUND);
    }
    return bFound;
}
