// Dialog data exchange and validation.
#include <platform/dlg/DataExchange.h>
#include <platform/wnd/WinApp.h>

#include <QString>

#include <vector>

#include <cerrno>
#include <cmath>
#include <limits>

// Copies values between dialog controls and variables, in the direction given by
// m_bSaveAndValidate: TRUE reads the controls, FALSE fills them. RunDataExchange puts one
// CDataExchange on the stack and passes it to the callback, which calls the DDX and DDV functions
// in turn. The DDX functions find their control through PrepareCtrl, which records it as the last
// control; a DDV check relies on that record, so it must directly follow the DDX call for the same
// control. A failure throws out of the callback, so later fields are not processed, while fields
// already read keep their new values.
CDataExchange::CDataExchange(CWnd* pDlgWnd, BOOL bSaveAndValidate)
    : m_bSaveAndValidate(bSaveAndValidate), m_pDlgWnd(pDlgWnd)
{}

// CUserException is caught first because it derives from CException; the later handler would
// otherwise report a failure the user has already been told about. Both handlers call Delete
// because these exceptions are thrown by pointer. Exceptions of other types pass through to the
// caller.
BOOL platform::RunDataExchange(CWnd* wnd, BOOL bSaveAndValidate, const std::function<void(CDataExchange*)>& exchange)
{
    CDataExchange dx(wnd, bSaveAndValidate);
    try {
        exchange(&dx);
    } catch (CUserException* e) {
        e->Delete();
        return FALSE;
    } catch (CException* e) {
        e->ReportError();
        e->Delete();
        return FALSE;
    }
    return TRUE;
}

HWND CDataExchange::PrepareCtrl(int nIDC)
{
    HWND h = nullptr;
    if (m_pDlgWnd)
        m_pDlgWnd->GetDlgItem(nIDC, &h);
    // The assert stops debug builds; the throw below covers builds where ASSERT does nothing. The
    // last-control fields are set only after this check, so a missing control does not replace the
    // previous record.
    ASSERT(h != nullptr);
    if (!h) {
        // a template without the control the exchange names: nothing to exchange with
        AfxThrowNotSupportedException();
    }
    m_hWndLastControl = h;
    m_idLastControl = nIDC;
    m_bEditLastControl = FALSE;
    return h;
}

HWND CDataExchange::PrepareEditCtrl(int nIDC)
{
    HWND h = PrepareCtrl(nIDC);
    // Must come after PrepareCtrl, which resets the flag to FALSE.
    m_bEditLastControl = TRUE;
    return h;
}

void CDataExchange::Fail()
{
    // The window is checked again because message boxes run before this point and the control may
    // be gone by then. When filling controls, focus stays where it is and only the exception is
    // thrown.
    if (m_bSaveAndValidate && m_hWndLastControl && ::IsWindow(m_hWndLastControl)) {
        ::SetFocus(m_hWndLastControl);
        if (m_bEditLastControl)
            ::SendMessage(m_hWndLastControl, EM_SETSEL, 0, -1);
    }
    AfxThrowUserException();
}

namespace {

// A handle that gives no CWnd yields an empty string, which the number parsers then reject.
CString TextOf(HWND h)
{
    CString s;
    if (CWnd* w = CWnd::FromHandle(h))
        w->GetWindowText(s);
    return s;
}

void SetText(HWND h, const CString& s)
{
    if (CWnd* w = CWnd::FromHandle(h)) {
        CString old;
        w->GetWindowText(old);
        if (old != s) // no change notification for the same text
            w->SetWindowText(s);
    }
}

// The message comes before Fail so that focus moves to the faulty control after the box has
// closed.
[[noreturn]] void FailWith(CDataExchange* pDX, UINT idPrompt)
{
    AfxMessageBox(idPrompt, MB_ICONEXCLAMATION);
    pDX->Fail();
}

// Whole numbers with an optional sign, blanks around them allowed; the C locale.
template <class T>
bool ParseInteger(const CString& text, T& out)
{
    const QString s = text.ToQString().trimmed();
    if (s.isEmpty())
        return false;
    bool ok = false;
    if constexpr (std::is_signed_v<T>) {
        const qlonglong v = s.toLongLong(&ok, 10);
        // The text is parsed at 64 bits and then narrowed with a check: "40000" for a 16-bit short
        // is refused instead of wrapping to -25536. On failure out is not written.
        if (!ok || !std::in_range<T>(v))
            return false;
        out = static_cast<T>(v);
    } else {
        // A leading minus is refused before parsing, so even "-0" fails for an unsigned field.
        if (s.startsWith(QLatin1Char('-')))
            return false;
        const qulonglong v = s.toULongLong(&ok, 10);
        if (!ok || !std::in_range<T>(v))
            return false;
        out = static_cast<T>(v);
    }
    return true;
}

bool ParseReal(const CString& text, double& out)
{
    const QString s = text.ToQString().trimmed();
    if (s.isEmpty())
        return false;
    bool ok = false;
    const double v = s.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return false;
    out = v;
    return true;
}

// Reading goes through a local, so the caller's variable changes only after a successful parse. An
// empty field counts as a failed parse, not as zero.
template <class T>
void ExchangeInteger(CDataExchange* pDX, int nIDC, T& value, UINT idPrompt)
{
    HWND h = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        T v{};
        if (!ParseInteger(TextOf(h), v))
            FailWith(pDX, idPrompt); // value unchanged
        value = v;
    } else {
        // A BYTE promotes to int in this call, so the value 65 is shown as "65" and not as the
        // letter A.
        SetText(h, CString::FromQString(QString::number(value)));
    }
}

template <class T>
void ExchangeReal(CDataExchange* pDX, int nIDC, T& value, int digits)
{
    HWND h = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        double v = 0;
        // Text is parsed as double even for float fields. Without the float limit, "1e39" would
        // pass ParseReal although it does not fit a float, and the cast below would be undefined.
        if (!ParseReal(TextOf(h), v) ||
            (std::is_same_v<T, float> && std::fabs(v) > static_cast<double>(std::numeric_limits<float>::max())))
            FailWith(pDX, IDS_PLATFORM_DDX_REAL);
        value = static_cast<T>(v);
    } else {
        // The digits argument counts significant digits. With 6, the float 0.1 is shown as "0.1"
        // and not as "0.100000001490116", but 1234567 is shown as "1.23457e+06" and would be read
        // back as 1234570.
        SetText(h, CString::FromQString(QString::number(static_cast<double>(value), 'g', digits)));
    }
}

template <class T>
void CheckRange(CDataExchange* pDX, T value, T minVal, T maxVal, UINT idPrompt)
{
    // Both bounds are allowed values: with 1 to 10, the value 10 passes and 11 gets the message.
    // When filling controls nothing is checked, so a variable outside the range is still
    // displayed.
    if (!pDX->m_bSaveAndValidate || (value >= minVal && value <= maxVal))
        return;
    CString prompt;
    QString lo, hi;
    if constexpr (std::is_floating_point_v<T>) {
        lo = QString::number(static_cast<double>(minVal), 'g', 15);
        hi = QString::number(static_cast<double>(maxVal), 'g', 15);
    } else {
        lo = QString::number(minVal);
        hi = QString::number(maxVal);
    }
    const CString a = CString::FromQString(lo), b = CString::FromQString(hi);
    AfxFormatString2(prompt, idPrompt, a, b);
    AfxMessageBox(prompt, MB_ICONEXCLAMATION, idPrompt);
    pDX->Fail();
}

} // namespace

// Text is taken as it stands, without trimming, and an empty field is accepted.
void DDX_Text(CDataExchange* pDX, int nIDC, CString& value)
{
    HWND h = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        value = TextOf(h);
    else
        SetText(h, value);
}

void DDX_Text(CDataExchange* pDX, int nIDC, int& value)
{
    ExchangeInteger(pDX, nIDC, value, IDS_PLATFORM_DDX_INT);
}
void DDX_Text(CDataExchange* pDX, int nIDC, UINT& value)
{
    ExchangeInteger(pDX, nIDC, value, IDS_PLATFORM_DDX_UINT);
}
void DDX_Text(CDataExchange* pDX, int nIDC, long& value)
{
    ExchangeInteger(pDX, nIDC, value, IDS_PLATFORM_DDX_INT);
}
void DDX_Text(CDataExchange* pDX, int nIDC, unsigned long& value)
{
    ExchangeInteger(pDX, nIDC, value, IDS_PLATFORM_DDX_UINT);
}
void DDX_Text(CDataExchange* pDX, int nIDC, short& value)
{
    ExchangeInteger(pDX, nIDC, value, IDS_PLATFORM_DDX_INT);
}
// Accepts 0 to 255: "256" parses as a number but is then refused by the range test in
// ParseInteger.
void DDX_Text(CDataExchange* pDX, int nIDC, BYTE& value)
{
    ExchangeInteger(pDX, nIDC, value, IDS_PLATFORM_DDX_UINT);
}
void DDX_Text(CDataExchange* pDX, int nIDC, float& value)
{
    ExchangeReal(pDX, nIDC, value, 6);
}
void DDX_Text(CDataExchange* pDX, int nIDC, double& value)
{
    ExchangeReal(pDX, nIDC, value, 15);
}

void DDX_Check(CDataExchange* pDX, int nIDC, int& value)
{
    HWND h = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        value = static_cast<int>(::SendMessage(h, BM_GETCHECK, 0, 0));
    } else {
        // The correction is written to the caller's variable too, so filling the dialog can change
        // value. The accepted states are 0 unchecked, 1 checked and 2 indeterminate.
        if (value < 0 || value > 2)
            value = 0; // out of range: shown unchecked
        ::SendMessage(h, BM_SETCHECK, static_cast<WPARAM>(value), 0);
    }
}

// Walks the sibling windows from the first radio button to the end of its group. When saving,
// value starts at -1 and takes the first checked button, so -1 remains if none is checked. When
// filling, each radio button is either set or cleared, so -1 clears the whole group.
void DDX_Radio(CDataExchange* pDX, int nIDC, int& value)
{
    HWND first = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        value = -1;
    CWnd* w = CWnd::FromHandle(first);
    int index = 0;
    for (; w; w = w->GetWindow(GW_HWNDNEXT)) {
        const DWORD style = w->GetStyle();
        // WS_GROUP marks the start of a group. The first control normally has it itself, so the
        // test is skipped there; on a later control it means that the next group begins.
        if (index > 0 && (style & WS_GROUP))
            break;
        const DWORD type = style & BS_TYPEMASK;
        // The low style bits name a button type only for buttons and mean other things in other
        // window classes, so the dialog code is tested as well.
        if (!(static_cast<UINT>(w->SendMessage(WM_GETDLGCODE)) & DLGC_BUTTON) ||
            (type != BS_RADIOBUTTON && type != BS_AUTORADIOBUTTON)) {
            ++index;
            continue;
        }
        if (pDX->m_bSaveAndValidate) {
            if (w->SendMessage(BM_GETCHECK) != 0 && value < 0)
                value = index;
        } else {
            w->SendMessage(BM_SETCHECK, index == value ? BST_CHECKED : BST_UNCHECKED);
        }
        ++index;
    }
}

void DDX_Control(CDataExchange* pDX, int nIDC, CWnd& rControl)
{
    // Attaching happens in both directions but only once: later UpdateData calls find a handle and
    // leave at once, without changing the last control.
    if (rControl.GetSafeHwnd())
        return;
    HWND h = pDX->PrepareCtrl(nIDC);
    if (!rControl.SubclassWindow(h))
        AfxThrowNotSupportedException();
}

// An index of -1 stands for no selection in both directions: CB_GETCURSEL returns it, and passing
// it to CB_SETCURSEL clears the selection.
void DDX_CBIndex(CDataExchange* pDX, int nIDC, int& index)
{
    HWND h = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        index = static_cast<int>(::SendMessage(h, CB_GETCURSEL, 0, 0));
    else
        ::SendMessage(h, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

namespace {
bool IsDropList(HWND h)
{
    // The combo box kinds are the values 1, 2 and 3 in the two low bits, so the masked value is
    // compared as a whole; testing one bit would also match another kind.
    return (static_cast<DWORD>(::GetWindowLong(h, GWL_STYLE)) & 0x3) == CBS_DROPDOWNLIST;
}

CString SelectedText(HWND h)
{
    const int sel = static_cast<int>(::SendMessage(h, CB_GETCURSEL, 0, 0));
    if (sel < 0)
        return CString();
    const int n = static_cast<int>(::SendMessage(h, CB_GETLBTEXTLEN, static_cast<WPARAM>(sel), 0));
    // Covers both an item with empty text and CB_ERR, which is negative and must not reach the
    // buffer size.
    if (n <= 0)
        return CString();
    // One extra element for the terminator that CB_GETLBTEXT writes.
    std::vector<TCHAR> buf(size_t(n) + 1, 0);
    ::SendMessage(h, CB_GETLBTEXT, static_cast<WPARAM>(sel), reinterpret_cast<LPARAM>(buf.data()));
    return CString(buf.data(), n);
}
} // namespace

void DDX_CBString(CDataExchange* pDX, int nIDC, CString& value)
{
    HWND h = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        value = IsDropList(h) ? SelectedText(h) : TextOf(h);
        return;
    }
    // CB_SELECTSTRING matches by prefix and ignores case: "Ab" selects the first item that begins
    // with "ab". The -1 starts the search at the top of the list.
    const LRESULT at = ::SendMessage(h, CB_SELECTSTRING, static_cast<WPARAM>(-1),
                                     reinterpret_cast<LPARAM>(static_cast<LPCTSTR>(value)));
    // Without a match an editable combo box shows the text itself; a drop-down list cannot, so its
    // selection stays as it was.
    if (at == CB_ERR && !IsDropList(h))
        SetText(h, value);
}

void DDX_CBStringExact(CDataExchange* pDX, int nIDC, CString& value)
{
    HWND h = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate) {
        value = IsDropList(h) ? SelectedText(h) : TextOf(h);
        return;
    }
    // Unlike CB_SELECTSTRING, this matches whole items (still ignoring case) and only finds them,
    // so the selection is set in a separate step.
    const LRESULT at = ::SendMessage(h, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                     reinterpret_cast<LPARAM>(static_cast<LPCTSTR>(value)));
    if (at != CB_ERR)
        ::SendMessage(h, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
    else if (!IsDropList(h))
        SetText(h, value);
}

void DDV_MinMaxInt(CDataExchange* pDX, int value, int minVal, int maxVal)
{
    CheckRange(pDX, value, minVal, maxVal, IDS_PLATFORM_DDV_INT_RANGE);
}
void DDV_MinMaxUInt(CDataExchange* pDX, UINT value, UINT minVal, UINT maxVal)
{
    CheckRange(pDX, value, minVal, maxVal, IDS_PLATFORM_DDV_INT_RANGE);
}
void DDV_MinMaxLong(CDataExchange* pDX, long value, long minVal, long maxVal)
{
    CheckRange(pDX, value, minVal, maxVal, IDS_PLATFORM_DDV_INT_RANGE);
}
void DDV_MinMaxShort(CDataExchange* pDX, short value, short minVal, short maxVal)
{
    CheckRange(pDX, value, minVal, maxVal, IDS_PLATFORM_DDV_INT_RANGE);
}
void DDV_MinMaxByte(CDataExchange* pDX, BYTE value, BYTE minVal, BYTE maxVal)
{
    CheckRange(pDX, static_cast<int>(value), static_cast<int>(minVal), static_cast<int>(maxVal),
               IDS_PLATFORM_DDV_INT_RANGE);
}
void DDV_MinMaxDouble(CDataExchange* pDX, const double& value, double minVal, double maxVal)
{
    CheckRange(pDX, value, minVal, maxVal, IDS_PLATFORM_DDV_REAL_RANGE);
}
void DDV_MinMaxFloat(CDataExchange* pDX, const float& value, float minVal, float maxVal)
{
    CheckRange(pDX, value, minVal, maxVal, IDS_PLATFORM_DDV_REAL_RANGE);
}
void DDV_MaxChars(CDataExchange* pDX, const CString& value, int nChars)
{
    if (pDX->m_bSaveAndValidate) {
        // Exactly nChars characters still pass. The check runs after the DDX call, so the variable
        // already holds the text that is too long.
        if (value.GetLength() > nChars) {
            CString prompt;
            const CString n = CString::FromQString(QString::number(nChars));
            AfxFormatString1(prompt, IDS_PLATFORM_DDV_MAXCHARS, n);
            AfxMessageBox(prompt, MB_ICONEXCLAMATION, IDS_PLATFORM_DDV_MAXCHARS);
            pDX->Fail();
        }
    } else if (pDX->m_hWndLastControl && pDX->m_bEditLastControl) {
        ::SendMessage(pDX->m_hWndLastControl, EM_LIMITTEXT, static_cast<WPARAM>(nChars), 0);
    }
}
