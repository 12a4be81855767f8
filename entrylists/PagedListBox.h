// The paged list base and its scroll bar: a list box that holds only the rows of one screenful
// of a data set far larger than a list box should hold, and a sibling scroll bar that spans the
// whole set in a unit the concrete list chooses and, while its thumb is dragged, shows a value
// tip with the place the thumb would lead to. The concrete lists (the hex dump, the object list)
// supply the moves; the base turns scroll-bar notifications and navigation keys into them and
// keeps the scroll bar beside the list.
#pragma once

#include <platform/framework.h>
#include <platform/dlg/dlg.h>

class CPagedListBox;
class CValueTip;

// The system's vertical scroll-bar width: the width of every companion scroll bar and the
// width a paged list gives up for it (read once, at the first use).
int GetVScrollWidth();
extern int g_nVScrollWidth;

class CTipScrollBar : public CScrollBar {
    DECLARE_DYNAMIC(CTipScrollBar)
public:
    CTipScrollBar();
    ~CTipScrollBar() override;

    CTipScrollBar(const CTipScrollBar&) = delete;
    CTipScrollBar& operator=(const CTipScrollBar&) = delete;

    BOOL Create(CPagedListBox* pOwner, DWORD dwStyle, const RECT& rect, CWnd* pParent, UINT nID);
    // Closes an open tip, then sets the range.
    void SetRange(int nMin, int nMax, BOOL bRedraw);
    void SetPos(int nPos, BOOL bRedraw);
    // The tip's place and text for a thumb position (shown without activation).
    void UpdateThumbTip(int nPos);
    // Where the tip's top stands for a position: bar top + bar height / range * position.
    static int TipOffset(int nBarHeight, int nMin, int nMax, int nPos);
    void CloseTip();

    // The reflected notification (codes 0 to 8).
    void VScroll(UINT nCode, UINT nPos);

    CPagedListBox* m_pOwner = nullptr;
    CValueTip* m_pTip = nullptr; // owned
    int m_nScreenWidth = 0;
    BOOL m_bTipShown = TRUE;

protected:
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()
};

class CPagedListBox : public CListBox {
    DECLARE_DYNAMIC(CPagedListBox)
public:
    // The list style of the concrete lists: child, visible, owner-drawn with a fixed row height,
    // notify, no integral height.
    enum : DWORD {
        kListStyle = 0x50000111,
        kScrollStyle = 0x50000003
    };

    CPagedListBox() = default;
    ~CPagedListBox() override = default;

    CPagedListBox(const CPagedListBox&) = delete;
    CPagedListBox& operator=(const CPagedListBox&) = delete;

    // ---- the operations a concrete list supplies (the base's do nothing)
    virtual BOOL Create(const RECT& rect, CWnd* pParent, UINT nID);
    virtual void LineDown() {}
    virtual void PageDown() {}
    virtual void LineUp() {}
    virtual void PageUp() {}
    virtual void ScrollTo(int nPos) { (void)nPos; }
    virtual void NextPage() {}
    virtual void PrevPage() {}
    virtual CString GetPositionText(int nPos)
    {
        (void)nPos;
        return CString();
    }
    virtual int GetScrollPosition() { return 0; }
    virtual void PositionScrollBar();
    virtual void RefreshLayout();
    virtual void Refill() {}

    // Client height / height of row 0 + 1 (a partly shown last row is held too).
    int GetRowsPerPage() const;
    // The row at a client point, -1 when none; *pRowTop = the row's top inside the client.
    int RowFromPoint(const CRect& client, CPoint point, int* pRowTop) const;

    void DeleteItem(LPDELETEITEMSTRUCT lpDeleteItemStruct) override;

    CTipScrollBar m_scrollBar;
    int m_nRowsPerPage = 0;
    int m_nHeldRows = 0;

protected:
    // Creates the scroll bar beside the list (the list's parent, id + 1): range 0..0, disabled.
    BOOL CreateScrollBar(UINT nID);
    // The list's own key handling: Page Up/Down, Home, Up and Down (the rest does nothing).
    BOOL HandleKey(UINT nChar);

    afx_msg void OnWindowPosChanging(WINDOWPOS* lpwndpos);
    afx_msg void OnShowWindow(BOOL bShow, UINT nStatus);
    afx_msg void OnMove(int x, int y);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg UINT OnGetDlgCode();
    DECLARE_MESSAGE_MAP()
};
