// The number edit of the array panel's index selectors (and of dialogs that take a whole
// number): an edit that accepts only the character classes of its mask, reads its value as the
// leading signed decimal of its text clamped to its range, and steps by one on the line-up and
// line-down scroll codes its stepper sends.
#pragma once

#include <platform/framework.h>

class CNumEdit : public CEdit {
    DECLARE_DYNAMIC(CNumEdit)
public:
    // The character classes of the mask.
    enum : UINT {
        kClassNumber = 0x0001,  // digits, '.' and '-'
        kClassLetter = 0x0002,  // letters
        kClassOther = 0x0004,   // everything else that prints
        kClassControl = 0xFFFF, // below code 32 (in every non-zero mask)
        kMaskNumbers = 0x0081   // numbers and control characters
    };

    CNumEdit() = default;

    // dwStyle: the low 16 bits are the mask, the high 16 bits the window style.
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParent, UINT nID);
    BOOL SubclassWithMask(UINT nID, CWnd* pParent, UINT nMask);
    void SetMask(UINT nMask) { m_nMask = static_cast<WORD>(nMask); }
    void SetRange(int nMin, int nMax)
    {
        m_nMin = nMin;
        m_nMax = nMax;
    }
    // The leading signed decimal of the text, clamped to the range (the maximum first, then the
    // minimum), written back; all text is selected.
    int GetValue();
    // A character refused by the mask, or a step that would make the value negative.
    virtual void OnRejectInput() {}

    // The class of a character; the leading signed decimal of a text (0 without one).
    static UINT CharClass(TCHAR c);
    static int LeadingNumber(const CString& strText);
    static int Clamp(int nValue, int nMin, int nMax);
    // The value after a scroll code: nValue + 1 (line up), - 1 (line down); out of range or
    // any other code keeps nValue.
    static int Step(int nValue, UINT nSBCode, int nMin, int nMax);

    WORD m_nMask = 0;
    int m_nMin = 0;
    int m_nMax = 0;

protected:
    afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    DECLARE_MESSAGE_MAP()
};

// The stepper beside a number edit: two arrows, one above the other, drawn by itself. A press
// on the upper arrow sends its buddy WM_VSCROLL with SB_LINEUP, on the lower SB_LINEDOWN;
// the release of the button sends the parent kIndexStepped (0, 0).
class CIndexSpin : public CWnd {
    DECLARE_DYNAMIC(CIndexSpin)
public:
    enum : UINT {
        kIndexStepped = 0x15BB,
        kSetBuddy = WM_USER + 1
    };

    CIndexSpin() = default;

    // The window style is WS_VISIBLE with the given bits; pParent is the window notified.
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParent, UINT nID);
    // The edit the arrows step (sent to the stepper as kSetBuddy with the edit's window).
    void SetBuddy(CWnd* pEdit);

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    CWnd* m_pNotify = nullptr;
    HWND m_hBuddy = nullptr;

protected:
    afx_msg void OnPaint();
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    DECLARE_MESSAGE_MAP()
};
