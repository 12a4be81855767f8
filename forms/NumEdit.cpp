/*
 * Lets a user type or step a whole number, with the range applied when the value is read and not
 * while typing. Typed characters pass the mask in OnChar; a press on CIndexSpin sends the edit a
 * scroll message, whose handler parses the text, steps it and writes it back. The number lives
 * only in the edit's text, so GetValue parses it anew as well. When the button is released the
 * spin tells its parent, which can then read the stepped value.
 */
#include <forms/NumEdit.h>

#include <climits>

IMPLEMENT_DYNAMIC(CNumEdit, CEdit)

BEGIN_MESSAGE_MAP(CNumEdit, CEdit)
    ON_WM_CHAR()
    ON_WM_VSCROLL()
END_MESSAGE_MAP()

BOOL CNumEdit::Create(DWORD dwStyle, const RECT& rect, CWnd* pParent, UINT nID)
{
    // The ES_ edit styles occupy these same low 16 bits, so none of them can be passed to the
    // window this way.
    m_nMask = static_cast<WORD>(dwStyle & 0xFFFF);
    // A child of its parent, as every control made with a parent.
    return CEdit::Create(WS_CHILD | (dwStyle & 0xFFFF0000u), rect, pParent, nID);
}

BOOL CNumEdit::SubclassWithMask(UINT nID, CWnd* pParent, UINT nMask)
{
    // Set before the window is taken over, so that the first typed character already meets it. A
    // mask of 0 refuses every character.
    m_nMask = static_cast<WORD>(nMask);
    return SubclassDlgItem(nID, pParent);
}

// OnChar combines the result with the mask by AND: under 0x0081 a digit gives 1 and passes, a
// letter gives 0 and is refused, and a tab gives 0x0081 and passes.
UINT CNumEdit::CharClass(TCHAR c)
{
    if (c < 32)
        return kClassControl;
    const QChar q(static_cast<char16_t>(c));
    if (q.isLetter())
        return kClassLetter;
    // Letters have already returned, so isLetterOrNumber can only mean a number here. A '+' or a
    // space ends up in kClassOther.
    if (q.isLetterOrNumber() || c == u'.' || c == u'-')
        return kClassNumber;
    return kClassOther;
}

// Reading stops at the first character that does not fit: " -12ab" gives -12 and "3.7" gives 3.
int CNumEdit::LeadingNumber(const CString& strText)
{
    int i = 0;
    const int n = strText.GetLength();
    while (i < n && (strText[i] == u' ' || strText[i] == u'\t'))
        ++i;
    bool negative = false;
    if (i < n && (strText[i] == u'-' || strText[i] == u'+')) {
        negative = strText[i] == u'-';
        ++i;
    }
    long long v = 0;
    for (; i < n && strText[i] >= u'0' && strText[i] <= u'9'; ++i) {
        v = v * 10 + (strText[i] - u'0');
        // The cap keeps long digit strings from overflowing v. It is one above INT_MAX so that
        // -2147483648 is still reached exactly; a positive result is cut to INT_MAX below.
        if (v > static_cast<long long>(INT_MAX) + 1)
            v = static_cast<long long>(INT_MAX) + 1;
    }
    v = negative ? -v : v;
    if (v > INT_MAX)
        v = INT_MAX;
    return static_cast<int>(v);
}

int CNumEdit::Clamp(int nValue, int nMin, int nMax)
{
    if (nValue > nMax)
        nValue = nMax;
    // Tested last, the minimum wins in an empty range: Clamp(5, 1, 0) goes to 0 and then to 1.
    if (nValue < nMin)
        nValue = nMin;
    return nValue;
}

int CNumEdit::Step(int nValue, UINT nSBCode, int nMin, int nMax)
{
    // The wider type lets INT_MAX + 1 be compared with the range without overflowing.
    long long v = nValue;
    if (nSBCode == SB_LINEUP)
        ++v;
    else if (nSBCode == SB_LINEDOWN)
        --v;
    else
        return nValue;
    // A step that ends outside the range is dropped, not clamped: in 0 to 10, 11 steps down to 10,
    // but 50 stays 50 either way.
    if (v > nMax || v < nMin)
        return nValue;
    return static_cast<int>(v);
}

int CNumEdit::GetValue()
{
    CString text;
    if (GetSafeHwnd() != nullptr)
        GetWindowText(text);
    const int v = Clamp(LeadingNumber(text), m_nMin, m_nMax);
    if (GetSafeHwnd() != nullptr) {
        CString shown;
        shown.Format(u"%d", v);
        // A single-line edit sends EN_CHANGE for this, so a handler of it that calls GetValue is
        // entered again.
        SetWindowText(shown);
        SetSel(0, -1);
    }
    return v;
}

void CNumEdit::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if ((CharClass(static_cast<TCHAR>(nChar)) & m_nMask) == 0) {
        OnRejectInput();
        return;
    }
    CEdit::OnChar(nChar, nRepCnt, nFlags);
}

void CNumEdit::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar)
{
    (void)nPos;
    (void)pScrollBar;
    if (nSBCode != SB_LINEUP && nSBCode != SB_LINEDOWN)
        return;
    SetFocus();
    CString text;
    GetWindowText(text);
    const int old = LeadingNumber(text);
    const int v = Step(old, nSBCode, m_nMin, m_nMax);
    // In a range of -5 to 5 a step down from 0 gives -1, which is refused and leaves the text
    // alone.
    if (v >= 0) {
        CString shown;
        shown.Format(u"%d", v);
        SetWindowText(shown);
    } else {
        OnRejectInput();
    }
    SetSel(0, -1);
}

// ---------------------------------------------------------------------------------------------
// CIndexSpin

IMPLEMENT_DYNAMIC(CIndexSpin, CWnd)

BEGIN_MESSAGE_MAP(CIndexSpin, CWnd)
    ON_WM_PAINT()
    ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

BOOL CIndexSpin::Create(DWORD dwStyle, const RECT& rect, CWnd* pParent, UINT nID)
{
    // Not owned: the parent object must stay valid as long as the spin receives messages.
    m_pNotify = pParent;
    LPCTSTR lpszClass = AfxRegisterWndClass(0, ::LoadCursor(nullptr, IDC_ARROW));
    return CWnd::Create(lpszClass, u"", WS_CHILD | WS_VISIBLE | dwStyle, rect, pParent, nID);
}

void CIndexSpin::SetBuddy(CWnd* pEdit)
{
    // This needs the spin's window, so it comes after Create; null removes the buddy.
    SendMessage(kSetBuddy, reinterpret_cast<WPARAM>(pEdit != nullptr ? pEdit->GetSafeHwnd() : nullptr), 0);
}

LRESULT CIndexSpin::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kSetBuddy) {
        m_hBuddy = reinterpret_cast<HWND>(wParam);
        return 0;
    }
    const LRESULT r = CWnd::WindowProc(message, wParam, lParam);
    if (message == WM_LBUTTONUP && m_pNotify != nullptr && ::IsWindow(m_pNotify->GetSafeHwnd()))
        m_pNotify->SendMessage(kIndexStepped, 0, 0);
    return r;
}

void CIndexSpin::OnLButtonDown(UINT nFlags, CPoint point)
{
    (void)nFlags;
    CRect rc;
    GetClientRect(&rc);
    if (m_hBuddy != nullptr && ::IsWindow(m_hBuddy)) {
        // In a client area 20 high, y 9 steps up and y 10 steps down.
        const UINT code = point.y < rc.Height() / 2 ? SB_LINEUP : SB_LINEDOWN;
        ::SendMessage(m_hBuddy, WM_VSCROLL, MAKEWPARAM(code, 0), 0);
    }
}

void CIndexSpin::OnPaint()
{
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    // The window class has no background brush, so this fill has to cover the whole area.
    dc.FillSolidRect(&rc, ::GetSysColor(COLOR_BTNFACE));
    const int half = rc.Height() / 2;
    const int cx = rc.Width() / 2;
    // An upward triangle in the upper half, a downward one in the lower.
    CBrush brush(::GetSysColor(COLOR_BTNTEXT));
    CBrush* pOld = dc.SelectObject(&brush);
    const POINT up[3] = {{cx, half / 2 - 2}, {cx - 4, half / 2 + 2}, {cx + 4, half / 2 + 2}};
    const POINT down[3] = {{cx, half + half / 2 + 2}, {cx - 4, half + half / 2 - 2}, {cx + 4, half + half / 2 - 2}};
    dc.Polygon(up, 3);
    dc.Polygon(down, 3);
    // The brush is destroyed before dc, so it must be out of it by then.
    dc.SelectObject(pOld);
    dc.DrawEdge(&rc, EDGE_RAISED, BF_RECT);
    dc.MoveTo(rc.left, half);
    dc.LineTo(rc.right, half);
}
