/*
 * Shows the progress of a long operation as a row of blue squares in one pane of a status bar.
 * Creation finds the pane's index and leaves it at width 0; the first step widens it and makes it
 * owner-drawn. Each step invalidates the pane, and the paint comes back through DrawItem to
 * DrawSquares, which reads the step count. Stopping returns to the idle layout.
 */
#include <app/IndicatorStatusBar.h>

#include <res/IdsMainFrame.h>

IMPLEMENT_DYNAMIC(CIndicatorStatusBar, CStatusBar)

CIndicatorStatusBar::CIndicatorStatusBar() = default;

BOOL CIndicatorStatusBar::CreateWithIndicators(CWnd* pParentWnd, const UINT* lpIDArray, int nIDCount)
{
    if (!Create(pParentWnd, WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, AFX_IDW_STATUS_BAR))
        return FALSE;
    if (!SetIndicators(lpIDArray, nIDCount))
        return FALSE;
    m_nPaneCount = nIDCount;
    m_nActivityPane = CommandToIndex(ID_INDICATOR_ACTIVITY);
    SetIdleLayout();
    return TRUE;
}

void CIndicatorStatusBar::RecalcParentLayout()
{
    if (CFrameWnd* pFrame = dynamic_cast<CFrameWnd*>(GetParent()))
        pFrame->RecalcLayout();
}

void CIndicatorStatusBar::SetIdleLayout()
{
    m_nStep = 0;
    if (m_nActivityPane < 0)
        return;
    SetPaneInfo(m_nActivityPane, ID_INDICATOR_ACTIVITY, SBPS_DISABLED | SBPS_NOBORDERS, 0);
    RecalcParentLayout();
}

void CIndicatorStatusBar::StepActivity()
{
    if (m_nActivityPane < 0)
        return;
    if (m_nStep == 0) {
        SetPaneInfo(m_nActivityPane, ID_INDICATOR_ACTIVITY, SBPS_DISABLED | SBPS_OWNERDRAW, m_nBusyWidth);
        RecalcParentLayout();
    }
    // Counts 1 to 15 and then starts again at 1, because 0 means idle and would set up the busy
    // pane again: 14 gives 15, 15 gives 1.
    m_nStep = m_nStep >= kMaxStep ? 1 : m_nStep + 1;
    CRect rc;
    GetItemRect(m_nActivityPane, &rc);
    InvalidateRect(&rc, FALSE);
}

void CIndicatorStatusBar::StopActivity()
{
    SetIdleLayout();
    Invalidate(FALSE);
}

void CIndicatorStatusBar::DrawSquares(CDC* pDC, const CRect& rcPane, int nExtraTop)
{
    if (m_nStep <= 0)
        return;
    CPen pen(PS_SOLID, 1, RGB(0, 0, 128));
    CBrush brush(RGB(0, 0, 128));
    CPen* pOldPen = pDC->SelectObject(&pen);
    CBrush* pOldBrush = pDC->SelectObject(&brush);
    const int y = rcPane.top + 4 + nExtraTop;
    for (int i = 0; i < m_nStep; ++i) {
        // With the pane's left edge at 100 the squares start at 102, 112, 122; the fifteenth
        // covers 242 to 250, inside the busy width of 152.
        const int x = rcPane.left + kSquarePitch * i + 2;
        pDC->Rectangle(x, y, x + kSquare, y + kSquare);
    }
    pDC->SelectObject(pOldBrush);
    pDC->SelectObject(pOldPen);
}

void CIndicatorStatusBar::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct)
{
    if (!lpDrawItemStruct || int(lpDrawItemStruct->itemID) != m_nActivityPane)
        return;
    CDC* pDC = CDC::FromHandle(lpDrawItemStruct->hDC);
    if (!pDC)
        return;
    // The owner-drawn pane is the pane rectangle inset by its border; the squares sit 3
    // pixels lower than in the bar's own paint, as the busy layout has always shown them.
    DrawSquares(pDC, CRect(lpDrawItemStruct->rcItem), 3);
}
