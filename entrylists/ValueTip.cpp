/*
 * Draws a one-line popup tip and runs two small bitmap buttons. For the tip, creation fixes font,
 * colour and mode; each later call stores a text, measures it, moves the window to fit and
 * invalidates it, and OnPaint draws the stored text. The window is made without WS_VISIBLE and
 * these calls do not change that, so showing it is left to the holder. The page button passes
 * clicks on through a static function pointer, and the blit button draws whichever bitmap
 * m_pCurrent points to.
 */
#include <entrylists/ValueTip.h>

#include <engine/core/StoreTypes.h>
#include <res/StringIds.h>
#include <res/Text.h>

IMPLEMENT_DYNAMIC(CValueTip, CWnd)
IMPLEMENT_DYNAMIC(CListBitmapButton, CBitmapButton)
IMPLEMENT_DYNAMIC(CBlitButton, CBitmapButton)

BEGIN_MESSAGE_MAP(CValueTip, CWnd)
    ON_WM_PAINT()
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CListBitmapButton, CBitmapButton)
    ON_CONTROL_REFLECT(BN_CLICKED, OnClicked)
END_MESSAGE_MAP()

namespace {

const TCHAR kTipClass[] = u"StoreDesk.ValueTip";
const TCHAR kDefaultTipClass[] = u"StoreDesk.ValueTip.Default";

} // namespace

// ---------------------------------------------------------------------------
// CValueTip

CValueTip::~CValueTip()
{
    // Destroyed here, while the brush and text that OnPaint uses still exist.
    if (GetSafeHwnd())
        DestroyWindow();
}

BOOL CValueTip::Create(COLORREF crBack, CFont* pFont, int nMode)
{
    return CreateTip(crBack, pFont, nMode, kTipClass);
}

BOOL CValueTip::CreateDefault(int nMode)
{
    return CreateTip(RGB(255, 255, 0), nullptr, nMode, kDefaultTipClass);
}

BOOL CValueTip::CreateTip(COLORREF crBack, CFont* pFont, int nMode, LPCTSTR lpszClassName)
{
    // The font is only pointed to, so it must outlive the tip. With no default font either, the
    // pointer stays null and both measuring and painting use the device context's own font.
    m_pFont = pFont ? pFont : GetDefaultFont();
    m_crBack = crBack;
    m_nMode = nMode;
    // Frees the brush of an earlier creation, so that the object can take a new one.
    m_brush.DeleteObject();
    m_brush.CreateSolidBrush(crBack);
    // The tip paints all of itself; the class keeps no handle of this tip's brush.
    LPCTSTR lpszClass = AfxRegisterWndClass(0, ::LoadCursor(nullptr, IDC_ARROW));
    (void)lpszClassName; // the window layer needs no class of its own for either kind
    CWnd* pOwner = AfxGetMainWnd();
    // The tool-window style makes the popup a tip of the window layer: it never takes the
    // activation or the focus when it is shown.
    return CreateEx(WS_EX_TOOLWINDOW, lpszClass, u"", WS_POPUP, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
                    CW_USEDEFAULT, pOwner ? pOwner->GetSafeHwnd() : nullptr, nullptr);
}

// The argument is an int in mode 0 and a double otherwise (1250 is passed as 12.5), so each
// resource text needs a matching conversion.
CString CValueTip::FormatValue(int nValue, int nMode)
{
    CString text;
    if (nMode == 0)
        text.Format(IDS_TIP_INTEGER_FORMAT, nValue);
    else
        text.Format(IDS_TIP_PERCENT_FORMAT, nValue / 100.0);
    return text;
}

// A flipped tip ends nSideWidth left of x: with x 200, w 50, side width 16 and limit 240, 250
// exceeds the limit and the result is 122; the window is 62 wide, so it ends at 184.
int CValueTip::PlaceX(int x, int w, int nSideWidth, int nRightLimit)
{
    if (nRightLimit != kNotSet && x + w > nRightLimit)
        return x - (w + nSideWidth + kExtraWidth);
    return x;
}

void CValueTip::SetValue(int nValue, int x, int y, int nSideWidth, int nRightLimit)
{
    ShowTextBeside(FormatValue(nValue, m_nMode), x, y, nSideWidth, nRightLimit);
}

// Needs the window, as it measures on its client context with the font OnPaint will use.
CSize CValueTip::MeasureText(const CString& strText)
{
    CClientDC dc(this);
    CFont* pOld = m_pFont ? dc.SelectObject(m_pFont) : nullptr;
    const CSize size = dc.GetTextExtent(strText);
    if (pOld)
        dc.SelectObject(pOld);
    return size;
}

void CValueTip::ShowTextBeside(const CString& strText, int x, int y, int nSideWidth, int nRightLimit)
{
    m_strText = strText;
    const CSize size = MeasureText(strText);
    x = PlaceX(x, size.cx, nSideWidth, nRightLimit);
    // The tip is a popup, so x and y are screen coordinates.
    MoveWindow(x, y, size.cx + kExtraWidth, size.cy + kExtraHeight, TRUE);
    Invalidate();
}

void CValueTip::ShowText(const CString& strText, int x, int y)
{
    m_strText = strText;
    const CSize size = MeasureText(strText);
    MoveWindow(x, y, size.cx + kExtraWidth, size.cy + kExtraHeight, TRUE);
    Invalidate();
}

void CValueTip::OnPaint()
{
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    CPen grey;
    grey.CreatePen(PS_SOLID, 1, RGB(128, 128, 128));
    CPen* pOldPen = dc.SelectObject(&grey);
    CBrush* pOldBrush = dc.SelectObject(&m_brush);
    dc.Rectangle(0, 0, rc.Width(), rc.Height());
    CPen black;
    black.CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
    // Drawn over the grey frame, so the bottom and right edges turn dark like a shadow.
    dc.SelectObject(&black);
    dc.MoveTo(0, rc.Height() - 1);
    dc.LineTo(rc.Width() - 1, rc.Height() - 1);
    dc.LineTo(rc.Width() - 1, 0);
    // The old pen and brush go back before the local pens are destroyed, since a GDI object must
    // not be deleted while selected.
    dc.SelectObject(pOldPen);
    dc.SelectObject(pOldBrush);
    CFont* pOldFont = m_pFont ? dc.SelectObject(m_pFont) : nullptr;
    dc.SetBkMode(TRANSPARENT);
    dc.TextOut(kTextX, kTextY, m_strText);
    if (pOldFont)
        dc.SelectObject(pOldFont);
}

// ---------------------------------------------------------------------------
// CListBitmapButton

CListBitmapButton::NextPageFn CListBitmapButton::s_pfnNextPage = nullptr;

BOOL CListBitmapButton::Create(CPagedListBox* pOwner, DWORD dwStyle, const RECT& rect, CWnd* pParent, UINT nID)
{
    m_pOwner = pOwner;
    return CButton::Create(CatalogueText(IDS_LIST_PAGE_BUTTON), dwStyle, rect, pParent, nID);
}

// The parent receives BN_CLICKED and MFC reflects it back here. Without an owner or a registered
// function the click does nothing.
void CListBitmapButton::OnClicked()
{
    if (m_pOwner && s_pfnNextPage)
        s_pfnNextPage(m_pOwner);
}

// ---------------------------------------------------------------------------
// CBlitButton

const LPCTSTR CBlitButton::s_bitmapNames[4] = {MAKEINTRESOURCE(IDB_BLIT_NORMAL), MAKEINTRESOURCE(IDB_BLIT_SELECTED),
                                               MAKEINTRESOURCE(IDB_BLIT_FOCUS), MAKEINTRESOURCE(IDB_BLIT_DISABLED)};

BOOL CBlitButton::Create(int x, int y, CWnd* pParent, UINT nID)
{
    const CRect rc(x, y, x, y);
    const BOOL bCreated =
        CButton::Create(CatalogueText(IDS_BLIT_BUTTON), WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, rc, pParent, nID);
    // Must come before SizeToContent, which takes the button's size from the loaded bitmap; the
    // rectangle above is empty.
    LoadBitmaps(s_bitmapNames[0], s_bitmapNames[1], s_bitmapNames[2], s_bitmapNames[3]);
    if (bCreated)
        SizeToContent();
    m_bState = FALSE;
    m_pCurrent = m_bitmap;
    return bCreated;
}

// Works without a window too, but Create sets the state back to the normal bitmap.
void CBlitButton::Toggle()
{
    m_bState = !m_bState;
    m_pCurrent = m_bState ? m_bitmapSel : m_bitmap;
    if (GetSafeHwnd())
        Invalidate();
}

// Replaces the base class's choice by item state, so pressing, focus or disabling does not change
// the picture; only Toggle does.
void CBlitButton::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    if (!m_pCurrent || !m_pCurrent->GetSafeHandle())
        return;
    CDC* pDC = CDC::FromHandle(lpDrawItemStruct->hDC);
    CDC memDC;
    memDC.CreateCompatibleDC(pDC);
    CBitmap* pOld = memDC.SelectObject(m_pCurrent);
    if (!pOld)
        return;
    const CRect rc(lpDrawItemStruct->rcItem);
    pDC->BitBlt(rc.left, rc.top, rc.Width(), rc.Height(), &memDC, 0, 0, SRCCOPY);
    // A bitmap can be selected into one device context at a time, so it is released for the next
    // drawing.
    memDC.SelectObject(pOld);
}
