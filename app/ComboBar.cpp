#include <app/ComboBar.h>

#include <app/MainFrame.h>
#include <app/MainFrameHost.h>
#include <res/IdsMainFrame.h>
#include <res/StringIds.h>
#include <res/Text.h>

IMPLEMENT_DYNAMIC(CBarComboBox, CComboBox)

BEGIN_MESSAGE_MAP(CBarComboBox, CComboBox)
    ON_WM_HELPINFO()
END_MESSAGE_MAP()

BOOL CBarComboBox::PreTranslateMessage(MSG* pMsg)
{
    // Bit 30 of lParam marks a repeated key.
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_RETURN && !(pMsg->lParam & (1L << 30))) {
        if (auto* pBar = dynamic_cast<CComboBar*>(GetParent())) {
            CString text;
            GetWindowText(text);
            pBar->ApplyZoomText(text);
            return TRUE;
        }
    }
    return CComboBox::PreTranslateMessage(pMsg);
}

BOOL CBarComboBox::OnHelpInfo(HELPINFO*)
{
    AfxGetApp()->WinHelp(IDH_ZOOM_BOX, HELP_CONTEXT);
    return TRUE;
}

CString FormatZoom(int nPercent)
{
    CString format;
    format = CatalogueText(IDS_ZOOM_FORMAT);
    CString text;
    text.Format(format, nPercent);
    return text;
}

int ScanZoom(const CString& strText)
{
    // The zoom format starts with the number: blanks, an optional sign, digits.
    int i = 0;
    const int n = strText.GetLength();
    while (i < n && (strText[i] == u' ' || strText[i] == u'\t'))
        ++i;
    bool negative = false;
    if (i < n && (strText[i] == u'-' || strText[i] == u'+'))
        negative = strText[i++] == u'-';
    if (i >= n || strText[i] < u'0' || strText[i] > u'9')
        return -1;
    long long value = 0;
    while (i < n && strText[i] >= u'0' && strText[i] <= u'9') {
        value = value * 10 + (strText[i++] - u'0');
        if (value > 0x7FFFFFFF)
            value = 0x7FFFFFFF;
    }
    return int(negative ? -value : value);
}

IMPLEMENT_DYNAMIC(CComboBar, CToolBar)

BEGIN_MESSAGE_MAP(CComboBar, CToolBar)
    ON_WM_SIZE()
    ON_CBN_SELENDOK(IDC_ZOOM_BOX, OnZoomChosen)
END_MESSAGE_MAP()

CComboBar::CComboBar() = default;

BOOL CComboBar::LoadButtonSet(BOOL bHorz)
{
    if (bHorz) {
        if (!LoadBitmap(IDB_ZOOMBAR_HORZ) || !SetButtons(g_zoomBarHorzButtons, 13))
            return FALSE;
        SetButtonInfo(kZoomIndex, IDC_ZOOM_BOX, TBBS_SEPARATOR, kZoomBoxWidth);
    } else {
        if (!LoadBitmap(IDB_ZOOMBAR_VERT) || !SetButtons(g_zoomBarVertButtons, 14))
            return FALSE;
    }
    m_bHorzSet = bHorz;
    if (m_wndZoom.GetSafeHwnd()) {
        m_wndZoom.ShowWindow(bHorz ? SW_SHOW : SW_HIDE);
        if (bHorz)
            PlaceZoomBox();
    }
    return TRUE;
}

void CComboBar::PlaceZoomBox()
{
    CRect rc;
    GetItemRect(kZoomIndex, &rc);
    rc.right = rc.left + kZoomBoxWidth;
    // The box lies over the gap, above it (a new set of buttons makes a new gap); the
    // control keeps the height of its edit part, its drop-down part is the rest of the 110.
    m_wndZoom.SetWindowPos(&CWnd::wndTop, rc.left, rc.top, kZoomBoxWidth, kZoomBoxDropHeight, SWP_NOACTIVATE);
}

BOOL CComboBar::CreateZoomBar(CWnd* pParentWnd, CMainFrameHost* pHost)
{
    m_pHost = pHost;
    if (!Create(pParentWnd, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_TOOLTIPS | CBRS_FLYBY, IDW_ZOOMBAR))
        return FALSE;
    ModifyStyle(0, TBSTYLE_FLAT);

    if (!LoadButtonSet(FALSE))
        return FALSE;
    m_rcInsideVert = CRect(0, 0, 0, 0);
    CalcInsideRect(m_rcInsideVert, FALSE);
    m_sizeVert = CToolBar::CalcFixedLayout(FALSE, FALSE);

    if (!LoadButtonSet(TRUE))
        return FALSE;
    m_rcInsideHorz = CRect(0, 0, 0, 0);
    CalcInsideRect(m_rcInsideHorz, TRUE);
    m_sizeHorz = CToolBar::CalcFixedLayout(FALSE, TRUE);
    SetBarStyle(GetBarStyle() | CBRS_ALIGN_TOP);

    CRect rc;
    GetItemRect(kZoomIndex, &rc);
    rc.right = rc.left + kZoomBoxWidth;
    rc.bottom = rc.top + kZoomBoxDropHeight;
    if (!m_wndZoom.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWN | CBS_AUTOHSCROLL | CBS_HASSTRINGS, rc,
                          this, IDC_ZOOM_BOX))
        return FALSE;
    PlaceZoomBox();
    if (m_pHost)
        if (CFont* pFont = m_pHost->GetAppFont(1))
            m_wndZoom.SetFont(pFont);
    for (int i = 0; i < kZoomChoices; ++i) {
        CString choice;
        choice = CatalogueText(IDS_ZOOM_CHOICE_FIRST + i);
        m_wndZoom.AddString(choice);
    }
    ShowZoom(CMainFrame::GetCurrentZoom());
    return TRUE;
}

void CComboBar::ShowZoom(int nPercent)
{
    m_strShown = FormatZoom(nPercent);
    if (m_wndZoom.GetSafeHwnd())
        m_wndZoom.SetWindowText(m_strShown);
}

void CComboBar::ApplyZoomText(const CString& strText)
{
    CMainFrame::ZoomFromText(strText);
}

void CComboBar::OnZoomChosen()
{
    const int sel = m_wndZoom.GetCurSel();
    if (sel < 0)
        return;
    CString text;
    m_wndZoom.GetLBText(sel, text);
    // The box also reports the entry that matches the zoom it shows (when it loses the
    // focus, for one); that is no choice of the user's and changes nothing.
    if (text == m_strShown)
        return;
    ApplyZoomText(text);
}

CSize CComboBar::CalcDynamicLayout(int nLength, DWORD nMode)
{
    // The frame's layout measures the loaded set itself (the zoom box's gap included), so
    // the recorded size of a set is already in the framework's answer; only the change of
    // the inside rectangle since the set was recorded is added.
    const BOOL bHorz = (nMode & LM_HORZ) != 0;
    CSize size = CToolBar::CalcDynamicLayout(nLength, nMode);
    CRect inside(0, 0, 0, 0);
    CalcInsideRect(inside, bHorz);
    const CRect& recorded = bHorz ? m_rcInsideHorz : m_rcInsideVert;
    size.cx += recorded.Width() - inside.Width();
    size.cy += recorded.Height() - inside.Height();
    return size;
}

void CComboBar::OnSize(UINT nType, int cx, int cy)
{
    CToolBar::OnSize(nType, cx, cy);
    if (m_bSwitching || cx <= 0 || cy <= 0)
        return;
    const BOOL bHorz = cx > cy;
    if (bHorz == m_bHorzSet) {
        if (bHorz && m_wndZoom.GetSafeHwnd())
            PlaceZoomBox();
        return;
    }
    m_bSwitching = TRUE;
    LoadButtonSet(bHorz);
    m_bSwitching = FALSE;
}
