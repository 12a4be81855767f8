// The standard control classes. They add no data members to CWnd: every member is a message
// to the control's class procedure, so a temporary object from GetDlgItem works and
// subclassing only swaps the object.
#pragma once

#include <platform/ctl/CtlTypes.h>

// A forward declaration is enough, because CBitmapButton holds only pointers to it.
class CBitmap;

class CStatic : public CWnd {
    DECLARE_DYNAMIC(CStatic)
public:
    CStatic() = default;
    // The default id suits labels that are never looked up; pass a distinct one when GetDlgItem
    // has to find the control.
    BOOL Create(LPCTSTR lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID = IDC_STATIC);
    HICON SetIcon(HICON hIcon);
    HICON GetIcon() const;
};

class CButton : public CWnd {
    DECLARE_DYNAMIC(CButton)
public:
    CButton() = default;
    BOOL Create(LPCTSTR lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    int GetCheck() const;
    void SetCheck(int nCheck);
    UINT GetState() const;
    void SetState(BOOL bHighlight);
    UINT GetButtonStyle() const;
    void SetButtonStyle(UINT nStyle, BOOL bRedraw = TRUE);
    // Owner-draw buttons (BS_OWNERDRAW) draw themselves here (WM_DRAWITEM is reflected).
    virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);
    // Routes the reflected WM_DRAWITEM to DrawItem. An override should pass on what it does not
    // handle, or owner drawing stops working.
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
};

// Owner-drawn button whose images live in the C++ object, unlike the other classes here. A
// temporary object would have no bitmaps, so the window must be attached to a lasting
// CBitmapButton.
class CBitmapButton : public CButton {
    DECLARE_DYNAMIC(CBitmapButton)
public:
    CBitmapButton();
    ~CBitmapButton() override;
    // Bitmaps by resource id: up (required), down, focus, disabled (0 = none).
    BOOL LoadBitmaps(UINT nIDBitmapResource, UINT nIDBitmapResourceSel = 0, UINT nIDBitmapResourceFocus = 0,
                     UINT nIDBitmapResourceDisabled = 0);
    // Same as above with resource names; null plays the part that 0 plays for ids.
    BOOL LoadBitmaps(LPCTSTR lpszBitmapResource, LPCTSTR lpszBitmapResourceSel = nullptr,
                     LPCTSTR lpszBitmapResourceFocus = nullptr, LPCTSTR lpszBitmapResourceDisabled = nullptr);
    // Resizes the button to the size of its up bitmap.
    void SizeToContent();
    // Reached through CButton::OnChildNotify, so the button needs the owner-draw style for its
    // bitmaps to appear.
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

    // One image for each button state, in the order of the LoadBitmaps parameters.
    CBitmap* m_bitmap;
    CBitmap* m_bitmapSel;
    CBitmap* m_bitmapFocus;
    CBitmap* m_bitmapDisabled;
};

class CEdit : public CWnd {
    DECLARE_DYNAMIC(CEdit)
public:
    CEdit() = default;
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    DWORD GetSel() const;
    void GetSel(int& nStartChar, int& nEndChar) const;
    // Takes a packed pair as returned by GetSel(). A call with a single number lands here too:
    // SetSel(5) means start 5 and end 0, not a caret at 5.
    void SetSel(DWORD dwSelection, BOOL bNoScroll = FALSE);
    // Chosen when two ints are given, so SetSel(0, -1) selects everything.
    void SetSel(int nStartChar, int nEndChar, BOOL bNoScroll = FALSE);
    void ReplaceSel(LPCTSTR lpszNewText, BOOL bCanUndo = FALSE);
    void LimitText(int nChars = 0);
    // Another name for LimitText; the value passes through int on its way to the same message.
    void SetLimitText(UINT nMax) { LimitText(static_cast<int>(nMax)); }
    UINT GetLimitText() const;
    BOOL SetReadOnly(BOOL bReadOnly = TRUE);
    BOOL GetModify() const;
    void SetModify(BOOL bModified = TRUE);
    BOOL CanUndo() const;
    BOOL Undo();
    void EmptyUndoBuffer();
    void Clear();
    void Copy();
    void Cut();
    void Paste();

    // Multi-line edits (every position counts a line break as two units, CR LF).
    int GetLineCount() const;
    // The default of -1 here and in the next two members refers to the current line or selection
    // instead of a fixed position.
    int LineIndex(int nLine = -1) const;
    int LineFromChar(int nIndex = -1) const;
    // The argument is a character position within the line, not a line number.
    int LineLength(int nLine = -1) const;
    // nMaxLength counts characters, not bytes, and has to fit in the single 16-bit unit that
    // carries it.
    int GetLine(int nIndex, LPTSTR lpszBuffer, int nMaxLength) const;
    int GetFirstVisibleLine() const;
    void LineScroll(int nLines, int nChars = 0);
    BOOL SetTabStops(int nTabStops, LPINT rgTabStops);
    void SetTabStops();
    // Spaces the stops evenly, every cxEachStop dialog units.
    BOOL SetTabStops(const int& cxEachStop);
};

class CComboBox : public CWnd {
    DECLARE_DYNAMIC(CComboBox)
public:
    CComboBox() = default;
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    int GetCount() const;
    int GetCurSel() const;
    int SetCurSel(int nSelect);
    int AddString(LPCTSTR lpszString);
    int InsertString(int nIndex, LPCTSTR lpszString);
    int DeleteString(UINT nIndex);
    void ResetContent();
    // The caller guarantees the buffer's size; prefer the CString form, which measures the text
    // first and yields an empty string for a bad index.
    int GetLBText(int nIndex, LPTSTR lpszText) const;
    void GetLBText(int nIndex, CString& rString) const;
    int GetLBTextLen(int nIndex) const;
    int FindString(int nStartAfter, LPCTSTR lpszString) const;
    int FindStringExact(int nIndexStart, LPCTSTR lpszFind) const;
    int SelectString(int nStartAfter, LPCTSTR lpszString);
    DWORD_PTR GetItemData(int nIndex) const;
    int SetItemData(int nIndex, DWORD_PTR dwItemData);
    BOOL LimitText(int nMaxChars);
    DWORD GetEditSel() const;
    // Positions are packed into 16 bits each, so long texts are out of its range.
    BOOL SetEditSel(int nStartChar, int nEndChar);
    void ShowDropDown(BOOL bShowIt = TRUE);
    BOOL GetDroppedState() const;
    void GetDroppedControlRect(LPRECT lprect) const;
    int SetItemHeight(int nIndex, UINT cyItemHeight);
    int GetItemHeight(int nIndex) const;
};

class CProgressCtrl : public CWnd {
    DECLARE_DYNAMIC(CProgressCtrl)
public:
    CProgressCtrl() = default;
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    // Limits are 16-bit; use SetRange32 for anything outside -32768 to 32767.
    void SetRange(short nLower, short nUpper);
    void SetRange32(int nLower, int nUpper);
    void GetRange(int& nLower, int& nUpper) const;
    int GetPos() const;
    int SetPos(int nPos);
    // Relative move, where SetPos is absolute.
    int OffsetPos(int nPos);
    int SetStep(int nStep);
    int StepIt();
};

class CSpinButtonCtrl : public CWnd {
    DECLARE_DYNAMIC(CSpinButtonCtrl)
public:
    CSpinButtonCtrl() = default;
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    // The limits may be given in descending order; lower and upper then decide which way the
    // arrows count.
    void SetRange(short nLower, short nUpper);
    void SetRange32(int nLower, int nUpper);
    DWORD GetRange() const;
    void GetRange(int& lower, int& upper) const;
    // Same as the two-reference GetRange, which already asks for the 32-bit limits.
    void GetRange32(int& lower, int& upper) const { GetRange(lower, upper); }
    // Sends 16 bits only; positions beyond the short range need SetPos32 and GetPos32.
    int SetPos(int nPos);
    int GetPos() const; // MAKELONG(pos, 0), high word non-zero when the buddy's text is not a number
    int SetPos32(int nPos);
    // lpbError may be null when the caller does not care whether the position could be read.
    int GetPos32(BOOL* lpbError = nullptr) const;
    CWnd* SetBuddy(CWnd* pWndBuddy);
    CWnd* GetBuddy() const;
    int SetBase(int nBase);
    UINT GetBase() const;
    BOOL SetAccel(int nAccel, UDACCEL* pAccel);
};

class CScrollBar : public CWnd {
    DECLARE_DYNAMIC(CScrollBar)
public:
    CScrollBar() = default;
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    int GetScrollPos() const;
    int SetScrollPos(int nPos, BOOL bRedraw = TRUE);
    void GetScrollRange(LPINT lpMinPos, LPINT lpMaxPos) const;
    void SetScrollRange(int nMinPos, int nMaxPos, BOOL bRedraw = TRUE);
    BOOL SetScrollInfo(LPSCROLLINFO lpScrollInfo, BOOL bRedraw = TRUE);
    // The caller's cbSize and fMask are overwritten, so the wanted fields are chosen through
    // nMask.
    BOOL GetScrollInfo(LPSCROLLINFO lpScrollInfo, UINT nMask = SIF_ALL);
    // Highest reachable position, which is below the range's maximum once the page is larger than
    // 1.
    int GetScrollLimit();
    // Shows or hides the control's whole window, whereas EnableScrollBar acts on its arrows.
    void ShowScrollBar(BOOL bShow = TRUE);
    BOOL EnableScrollBar(UINT nArrowFlags = ESB_ENABLE_BOTH);
};

// The list box and the tree control have headers of their own.
#include <platform/ctl/ListBox.h>
#include <platform/ctl/Tree.h>
