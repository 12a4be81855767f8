/*
 * Turns scroll-bar notifications and navigation keys into the virtual moves of a paged list, and
 * keeps a sibling scroll bar beside that list. Dragging the thumb moves nothing at first: it shows
 * a tip whose text the list supplies, and the list scrolls when the thumb is let go. After the
 * other moves the bar takes its position back from the list, so the list is the one that decides
 * where it stands. The list window has to exist before the bar, which is placed from the list's
 * rectangle, and the rows per page are worked out before a refill.
 */
#include <entrylists/PagedListBox.h>

#include <entrylists/AppServices.h>
#include <entrylists/ValueTip.h>

int g_nVScrollWidth = 0;

int GetVScrollWidth()
{
    // A value of 0 or less counts as not read yet, so 0 written to the global makes the next call
    // ask the system again.
    if (g_nVScrollWidth <= 0)
        g_nVScrollWidth = ::GetSystemMetrics(SM_CXVSCROLL);
    return g_nVScrollWidth;
}

namespace {

void NextPageOf(CPagedListBox* pOwner)
{
    if (pOwner != nullptr)
        pOwner->NextPage();
}

// The page button of the object list calls the paged list's next page through this hook.
const bool s_hookSet = (CListBitmapButton::s_pfnNextPage = &NextPageOf, true);

} // namespace

// ---------------------------------------------------------------------------------------------
// CTipScrollBar

IMPLEMENT_DYNAMIC(CTipScrollBar, CScrollBar)

BEGIN_MESSAGE_MAP(CTipScrollBar, CScrollBar)
    ON_WM_VSCROLL_REFLECT()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CTipScrollBar::CTipScrollBar() : m_nScreenWidth(::GetSystemMetrics(SM_CXSCREEN))
{
    (void)s_hookSet;
}

CTipScrollBar::~CTipScrollBar()
{
    // By the time the base destructor runs, this class's OnDestroy can no longer be reached, so a
    // tip still open has to go here.
    CloseTip();
}

BOOL CTipScrollBar::Create(CPagedListBox* pOwner, DWORD dwStyle, const RECT& rect, CWnd* pParent, UINT nID)
{
    m_pOwner = pOwner;
    return CScrollBar::Create(dwStyle, rect, pParent, nID);
}

void CTipScrollBar::OnDestroy()
{
    CloseTip();
    CScrollBar::OnDestroy();
}

void CTipScrollBar::CloseTip()
{
    if (m_pTip == nullptr)
        return;
    CValueTip* pTip = m_pTip;
    // Cleared before the window is torn down: a call that comes back in meanwhile finds no tip and
    // cannot delete it a second time.
    m_pTip = nullptr;
    if (pTip->GetSafeHwnd() != nullptr) {
        pTip->ShowWindow(SW_HIDE);
        pTip->DestroyWindow();
    }
    delete pTip;
}

void CTipScrollBar::SetRange(int nMin, int nMax, BOOL bRedraw)
{
    // The open tip was placed by the old range and would stand at the wrong height under the new
    // one.
    CloseTip();
    if (GetSafeHwnd() != nullptr)
        SetScrollRange(nMin, nMax, bRedraw);
}

void CTipScrollBar::SetPos(int nPos, BOOL bRedraw)
{
    if (GetSafeHwnd() != nullptr)
        SetScrollPos(nPos, bRedraw);
}

int CTipScrollBar::TipOffset(int nBarHeight, int nMin, int nMax, int nPos)
{
    // An empty range (0..0: an empty set, or the first state) puts the tip at the bar's top.
    if (nMax <= nMin)
        return 0;
    // A bar 200 high with the range 0..800 gives a step of 0.25, so position 400 puts the tip 100
    // below the bar's top. The range is widened to double first, so the subtraction cannot
    // overflow.
    const double step = static_cast<double>(nBarHeight) / (static_cast<double>(nMax) - nMin);
    return static_cast<int>(step * static_cast<double>(static_cast<unsigned>(nPos)));
}

void CTipScrollBar::UpdateThumbTip(int nPos)
{
    if (m_pTip == nullptr || m_pOwner == nullptr)
        return;
    CRect rc;
    GetWindowRect(&rc);
    int nMin = 0;
    int nMax = 0;
    GetScrollRange(&nMin, &nMax);
    const int x = rc.right + 2;
    const int y = rc.top + TipOffset(rc.Height(), nMin, nMax, nPos);
    const CString text = m_pOwner->GetPositionText(nPos);
    m_pTip->ShowTextBeside(text, x, y, rc.Width(), m_nScreenWidth);
    // Text and place are set before the first showing, so the tip does not appear blank or in the
    // wrong spot. It is shown without activation to leave the focus where it is.
    if (!m_bTipShown) {
        m_pTip->ShowWindow(SW_SHOWNOACTIVATE);
        m_bTipShown = TRUE;
    }
}

void CTipScrollBar::VScroll(UINT nCode, UINT nPos)
{
    if (m_pOwner == nullptr)
        return;
    // Beyond 16 bits the notification's word cannot carry the thumb's position: the control's
    // own track position does.
    if (nCode == SB_THUMBTRACK || nCode == SB_THUMBPOSITION) {
        int nMin = 0;
        int nMax = 0;
        GetScrollRange(&nMin, &nMax);
        SCROLLINFO si{};
        si.cbSize = sizeof(si);
        if (nMax > 0xFFFF && GetScrollInfo(&si, SIF_TRACKPOS))
            nPos = static_cast<UINT>(si.nTrackPos);
    }
    switch (nCode) {
    case SB_LINEUP: m_pOwner->LineUp(); break;
    case SB_LINEDOWN: m_pOwner->LineDown(); break;
    case SB_PAGEUP: m_pOwner->PageUp(); break;
    case SB_PAGEDOWN: m_pOwner->PageDown(); break;
    case SB_THUMBPOSITION:
        CloseTip();
        m_pOwner->ScrollTo(static_cast<int>(nPos));
        break;
    case SB_THUMBTRACK:
        // The first tracking notification of a drag makes the tip and later ones reuse it. When
        // creation fails the pointer goes back to null, so the next notification tries again.
        if (m_pTip == nullptr) {
            m_bTipShown = FALSE;
            CAppServices* pApp = CAppServices::Get();
            CFont* pFont = pApp != nullptr ? pApp->GetAppFont(AppFonts::kFontTip) : nullptr;
            m_pTip = new CValueTip;
            if (!m_pTip->Create(RGB(255, 255, 0), pFont, 0)) {
                delete m_pTip;
                m_pTip = nullptr;
                return;
            }
        }
        UpdateThumbTip(static_cast<int>(nPos));
        // Leaves before the SetPos below: the list has not moved yet, and its position would pull
        // the thumb back from under the mouse.
        return;
    case SB_ENDSCROLL: CloseTip(); return;
    default: return;
    }
    // The list is asked where it ended up, since a move may take it less far than requested or
    // nowhere.
    SetPos(m_pOwner->GetScrollPosition(), TRUE);
}

// ---------------------------------------------------------------------------------------------
// CPagedListBox

IMPLEMENT_DYNAMIC(CPagedListBox, CListBox)

BEGIN_MESSAGE_MAP(CPagedListBox, CListBox)
    ON_WM_WINDOWPOSCHANGING()
    ON_WM_SHOWWINDOW()
    ON_WM_MOVE()
    ON_WM_SIZE()
    ON_WM_KEYDOWN()
    ON_WM_GETDLGCODE()
END_MESSAGE_MAP()

BOOL CPagedListBox::Create(const RECT& rect, CWnd* pParent, UINT nID)
{
    if (!CListBox::Create(kListStyle, rect, pParent, nID))
        return FALSE;
    if (!CreateScrollBar(nID))
        return FALSE;
    // This move passes through OnWindowPosChanging, which takes the bar's width off the list:
    // created 300 wide with a 17-pixel bar, the list ends up 283 wide.
    RefreshLayout();
    return TRUE;
}

BOOL CPagedListBox::CreateScrollBar(UINT nID)
{
    if (!m_scrollBar.Create(this, kScrollStyle, CRect(0, 0, 0, 0), GetParent(), nID + 1))
        return FALSE;
    m_scrollBar.SetRange(0, 0, FALSE);
    m_scrollBar.SetPos(0, FALSE);
    m_scrollBar.EnableWindow(FALSE);
    return TRUE;
}

int CPagedListBox::GetRowsPerPage() const
{
    CRect rc;
    GetClientRect(&rc);
    const int h = GetItemHeight(0);
    // A client 100 high with rows of 18 gives 100 / 18 + 1 = 6. Without a usable row height one
    // row is assumed.
    return h > 0 ? rc.Height() / h + 1 : 1;
}

int CPagedListBox::RowFromPoint(const CRect& client, CPoint point, int* pRowTop) const
{
    if (point.x < 0 || point.y < 0 || point.x > client.Width() || point.y > client.Height())
        return -1;
    const int top = GetTopIndex();
    const int h = GetItemHeight(0);
    if (top < 0 || h <= 0)
        return -1;
    // With top index 5, y 40 and rows of 18 this is row 7, whose top is 36. *pRowTop is also
    // written when the point lies below the last row and the result is -1.
    const int row = top + point.y / h;
    if (pRowTop != nullptr)
        *pRowTop = (row - top) * h;
    return row < GetCount() ? row : -1;
}

void CPagedListBox::DeleteItem(LPDELETEITEMSTRUCT lpDeleteItemStruct)
{
    CListBox::DeleteItem(lpDeleteItemStruct);
    // An override that frees its own row data must still call this one, or the count keeps rows
    // that are gone.
    --m_nHeldRows;
}

void CPagedListBox::PositionScrollBar()
{
    if (m_scrollBar.GetSafeHwnd() == nullptr || GetParent() == nullptr)
        return;
    CRect rc;
    GetWindowRect(&rc);
    GetParent()->ScreenToClient(&rc);
    m_scrollBar.MoveWindow(rc.left + rc.Width() + 1, rc.top, GetVScrollWidth(), rc.Height(), TRUE);
}

void CPagedListBox::RefreshLayout()
{
    if (GetParent() == nullptr)
        return;
    CRect rc;
    GetWindowRect(&rc);
    GetParent()->ScreenToClient(&rc);
    MoveWindow(rc.left, rc.top, rc.Width(), rc.Height(), TRUE);
}

void CPagedListBox::OnWindowPosChanging(WINDOWPOS* lpwndpos)
{
    // Whenever a parent places the list at width w, the list takes w less the scroll bar's width
    // and the bar stands in the strip it freed. A placement without a size keeps the width.
    if ((lpwndpos->flags & SWP_NOSIZE) == 0) {
        lpwndpos->cx -= GetVScrollWidth();
        if (lpwndpos->cx < 0)
            lpwndpos->cx = 0;
    }
    CListBox::OnWindowPosChanging(lpwndpos);
}

void CPagedListBox::OnShowWindow(BOOL bShow, UINT nStatus)
{
    CListBox::OnShowWindow(bShow, nStatus);
    // The bar is a sibling, not a child, so hiding the list does not hide it.
    if (m_scrollBar.GetSafeHwnd() != nullptr)
        m_scrollBar.ShowWindow(bShow ? SW_SHOW : SW_HIDE);
}

void CPagedListBox::OnMove(int x, int y)
{
    CListBox::OnMove(x, y);
    PositionScrollBar();
}

void CPagedListBox::OnSize(UINT nType, int cx, int cy)
{
    CListBox::OnSize(nType, cx, cy);
    // A size message can arrive while the list is still being created; PositionScrollBar then
    // finds no bar window and does nothing.
    PositionScrollBar();
    m_nRowsPerPage = GetRowsPerPage();
    Refill();
}

UINT CPagedListBox::OnGetDlgCode()
{
    // Without this a dialog would use the arrow keys to move the focus between controls.
    return CListBox::OnGetDlgCode() | DLGC_WANTARROWS;
}

// TRUE means the key is dealt with; FALSE hands it to the list box, which moves the selection
// within the held rows.
BOOL CPagedListBox::HandleKey(UINT nChar)
{
    const int count = GetCount();
    switch (nChar) {
    case VK_PRIOR:
    case VK_NEXT: {
        const int s = GetCurSel();
        if (nChar == VK_PRIOR)
            PageUp();
        else
            PageDown();
        const int n = GetCount();
        // The page move may leave fewer rows: with row 5 selected and 3 rows left, the selection
        // goes to row 2.
        SetCurSel(s < n ? s : n - 1);
        break;
    }
    case VK_HOME:
        ScrollTo(0);
        SetCurSel(0);
        break;
    case VK_UP:
        // The data moves only when the selection already stands on the first row; Down does the
        // same at the last.
        if (GetCurSel() != 0)
            return FALSE;
        LineUp();
        SetCurSel(0);
        break;
    case VK_DOWN:
        if (count == 0 || GetCurSel() != count - 1)
            return FALSE;
        LineDown();
        SetCurSel(GetCount() - 1);
        break;
    default:
        // End, Left, Right and every other key do nothing.
        return TRUE;
    }
    m_scrollBar.SetPos(GetScrollPosition(), TRUE);
    return TRUE;
}

void CPagedListBox::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (!HandleKey(nChar))
        CListBox::OnKeyDown(nChar, nRepCnt, nFlags);
}
