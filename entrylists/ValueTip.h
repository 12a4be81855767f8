// Small windows that several lists share: the value tip (a borderless popup with one line of
// text beside the mouse or a scroll-bar thumb), the page button of the object list and the
// two-state bitmap button of the browser's property sheet.
#pragma once

#include <platform/framework.h>
#include <platform/dlg/dlg.h>

class CPagedListBox;

class CValueTip : public CWnd {
    DECLARE_DYNAMIC(CValueTip)
public:
    // The tip's margins around its text: 12 wider, 5 taller; the text at (6, 3).
    enum {
        kExtraWidth = 12,
        kExtraHeight = 5,
        kTextX = 6,
        kTextY = 3
    };

    CValueTip() = default;
    ~CValueTip() override;

    CValueTip(const CValueTip&) = delete;
    CValueTip& operator=(const CValueTip&) = delete;

    // Creates the hidden popup: the font (the application's list font when NULL), the
    // background, the mode (0 integer, else percent: value / 100).
    virtual BOOL Create(COLORREF crBack, CFont* pFont, int nMode);
    // As Create with the list font on yellow.
    virtual BOOL CreateDefault(int nMode);

    // Shows the value formatted by the mode, placed as ShowTextBeside places text.
    void SetValue(int nValue, int x, int y, int nSideWidth, int nRightLimit);
    // Places the tip at (x, y); when x + text width exceeds the right limit (and the limit is
    // not kNotSet) it flips to the left: x - (width + side width + 12).
    void ShowTextBeside(const CString& strText, int x, int y, int nSideWidth, int nRightLimit);
    void ShowText(const CString& strText, int x, int y);

    // The application's list font (entrylists/ValueTipFont.cpp); NULL without one.
    static CFont* GetDefaultFont();

    // The text the tip shows for a value in a mode.
    static CString FormatValue(int nValue, int nMode);
    // Where a tip of text width w goes (the flip rule alone).
    static int PlaceX(int x, int w, int nSideWidth, int nRightLimit);

    // ---- fields, in declaration order
    int m_nMode = 0;
    CFont* m_pFont = nullptr;
    COLORREF m_crBack = RGB(255, 255, 0);
    CString m_strText;
    CBrush m_brush;

protected:
    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()

private:
    BOOL CreateTip(COLORREF crBack, CFont* pFont, int nMode, LPCTSTR lpszClassName);
    CSize MeasureText(const CString& strText);
};

// The page button of the object list: a click tells the owner list to show its next page.
class CListBitmapButton : public CBitmapButton {
    DECLARE_DYNAMIC(CListBitmapButton)
public:
    // The bitmaps the object list loads: normal, selected, focus, disabled.
    enum {
        IDB_NORMAL = 334,
        IDB_SELECTED = 1005,
        IDB_FOCUS = 334,
        IDB_DISABLED = 1006
    };

    CListBitmapButton() = default;
    BOOL Create(CPagedListBox* pOwner, DWORD dwStyle, const RECT& rect, CWnd* pParent, UINT nID);

    // The paged list's next-page operation. The paged list's module sets it when it is
    // registered; until then a click has nothing to call.
    using NextPageFn = void (*)(CPagedListBox* pOwner);
    static NextPageFn s_pfnNextPage;

    CPagedListBox* m_pOwner = nullptr;

protected:
    afx_msg void OnClicked();
    DECLARE_MESSAGE_MAP()
};

// A bitmap button that always shows one of two bitmaps and switches on request.
class CBlitButton : public CBitmapButton {
    DECLARE_DYNAMIC(CBlitButton)
public:
    CBlitButton() = default;
    // Creates the button at (x, y), loads its four bitmaps by name and sizes itself to them.
    BOOL Create(int x, int y, CWnd* pParent, UINT nID);
    void Toggle();
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

    // The resource names of the four bitmaps: normal, selected, focus, disabled.
    static const LPCTSTR s_bitmapNames[4];

    BOOL m_bState = FALSE;
    CBitmap* m_pCurrent = nullptr;
};
