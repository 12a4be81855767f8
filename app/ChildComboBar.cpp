/*
 * Runs a toolbar whose one item is a gap covered by a drop-down list, and passes the picked text
 * on to a sheet. CreateBar has to come first, since CreateCombo lays out the gap and parents the
 * list on the bar's window. CreateCombo also records the border insets and fixed size that
 * CalcDynamicLayout works from later. A pick then travels from the list's notification through
 * OnSettingChosen to SelectSetting.
 */
#include <app/ChildComboBar.h>

#include <entrylists/AppServices.h>
#include <res/IdsMainFrame.h>

IMPLEMENT_DYNAMIC(CChildComboBar, CToolBar)

BEGIN_MESSAGE_MAP(CChildComboBar, CToolBar)
    ON_CBN_SELENDOK(IDC_SETTING_COMBO, OnSettingChosen)
    ON_WM_MOUSEMOVE()
END_MESSAGE_MAP()

CFont* (*CChildComboBar::s_pfnListFont)() = nullptr;

CChildComboBar::CChildComboBar() = default;

// With no asView hook set in the link the parent counts as no view, so CreateBar then leaves the
// owner and position alone.
BOOL CChildComboBar::ParentIsView() const
{
    auto& link = platform::DocView();
    CWnd* pParent = GetParent();
    return pParent && link.asView && link.asView(pParent) != nullptr;
}

CFont* CChildComboBar::ListFont() const
{
    if (s_pfnListFont)
        return s_pfnListFont();
    // the application's list font
    CAppServices* pApp = CAppServices::Get();
    return pApp ? pApp->GetListFont() : nullptr;
}

BOOL CChildComboBar::CreateBar(CWnd* pParentWnd, DWORD dwStyle, UINT nID)
{
    if (nID == AFX_IDW_TOOLBAR)
        dwStyle |= CBRS_HIDE_INPLACE;
    // The bar bits stay the bar's; the window gets the toolbar control's own styles.
    const DWORD dwWindow =
        (dwStyle & ~CBRS_ALL) | CCS_NOMOVEY | CCS_NORESIZE | CCS_NOPARENTALIGN | CCS_NODIVIDER | TBSTYLE_TOOLTIPS;
    if (!Create(pParentWnd, dwWindow, nID))
        return FALSE;
    SetBarStyle(dwStyle & CBRS_ALL);
    if (ParentIsView()) {
        // Tips are answered by the frame around the view.
        if (CFrameWnd* pFrame = pParentWnd->GetParentFrame())
            SetOwner(pFrame);
        PlaceInView();
    }
    return TRUE;
}

void CChildComboBar::PlaceInView()
{
    CWnd* pParent = GetParent();
    if (!pParent || !ParentIsView())
        return;
    CRect client;
    pParent->GetClientRect(&client);
    SetWindowPos(nullptr, -1, 0, client.Width() + 2, kViewBarHeight, SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL CChildComboBar::CreateCombo(CSheetSettingTarget* pSheet)
{
    m_pSheet = pSheet;
    if (GetButtonCount() == 0) {
        const UINT placeholder = ID_SEPARATOR;
        SetButtons(&placeholder, 1);
    }
    // For a separator the last argument is a width in pixels, not an image index; this makes the
    // gap that the list will cover.
    SetButtonInfo(0, IDC_SETTING_COMBO, TBBS_SEPARATOR, kComboWidth);
    // CalcInsideRect shrinks the rectangle it is given, so starting from zero leaves just the
    // insets, as negative sizes.
    m_rcInsideHorz = CRect(0, 0, 0, 0);
    CalcInsideRect(m_rcInsideHorz, TRUE);
    m_sizeHorz = CToolBar::CalcFixedLayout(FALSE, TRUE);
    SetBarStyle(GetBarStyle() | CBRS_ALIGN_TOP);

    CRect rc;
    GetItemRect(0, &rc);
    rc.right = rc.left + kComboWidth;
    rc.bottom = rc.top + kComboDropHeight;
    if (!m_wndCombo.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST | CBS_AUTOHSCROLL | CBS_SORT |
                               CBS_HASSTRINGS,
                           rc, this, IDC_SETTING_COMBO))
        return FALSE;
    CRect item;
    GetItemRect(0, &item);
    m_wndCombo.SetWindowPos(nullptr, item.left, item.top, kComboWidth, item.Height() > 0 ? item.Height() : 22,
                            SWP_NOZORDER | SWP_NOACTIVATE);
    if (CFont* pFont = ListFont())
        m_wndCombo.SetFont(pFont);
    if (m_pSheet)
        m_pSheet->SetSettingCombo(&m_wndCombo);
    return TRUE;
}

void CChildComboBar::UpdateFont()
{
    if (m_wndCombo.GetSafeHwnd())
        if (CFont* pFont = ListFont())
            m_wndCombo.SetFont(pFont, TRUE);
}

void CChildComboBar::OnSettingChosen()
{
    if (!m_pSheet)
        return;
    const int sel = m_wndCombo.GetCurSel();
    if (sel < 0)
        return;
    // CBS_SORT orders the list, so an index says nothing about the sheet's own order; the text
    // identifies the setting.
    CString text;
    m_wndCombo.GetLBText(sel, text);
    m_pSheet->SelectSetting(text);
}

void CChildComboBar::OnMouseMove(UINT nFlags, CPoint point)
{
    CToolBar::OnMouseMove(nFlags, point);
    // The mark takes the place of the key flags and the position is sent as 0, so the parent
    // cannot read a point from this message.
    if (CWnd* pParent = GetParent())
        pParent->SendMessage(WM_MOUSEMOVE, CHILD_BAR_MOUSEMOVE_MARK, 0);
}

CSize CChildComboBar::CalcDynamicLayout(int nLength, DWORD nMode)
{
    CSize size = CToolBar::CalcDynamicLayout(nLength, nMode);
    if (nMode & LM_HORZ) {
        CRect inside(0, 0, 0, 0);
        CalcInsideRect(inside, TRUE);
        // Insets of 4 when recorded and 6 now give heights of -4 and -6, so the bar grows by 2.
        size.cy = m_sizeHorz.cy + (m_rcInsideHorz.Height() - inside.Height());
    }
    return size;
}
