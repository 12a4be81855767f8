/*
 * Takes over the MDI client window by subclassing it, paints the logo in its centre and repaints
 * the whole area on every resize, because a centred logo moves with the size.
 */
#include <app/LogoClient.h>

#include <app/MainFrameHost.h>
#include <res/IdsMainFrame.h>

IMPLEMENT_DYNAMIC(CLogoClient, CWnd)

BEGIN_MESSAGE_MAP(CLogoClient, CWnd)
    ON_WM_PAINT()
    ON_WM_SIZE()
END_MESSAGE_MAP()

CLogoClient::CLogoClient() = default;

CLogoClient::~CLogoClient()
{
    if (m_hWnd)
        UnsubclassWindow();
}

BOOL CLogoClient::Attach(HWND hWndMDIClient, CMainFrameHost* pHost)
{
    m_pHost = pHost;
    if (!m_imageList.GetSafeHandle() && !m_imageList.Create(IDB_LOGO, kLogoWidth, 1, RGB(255, 255, 0)))
        return FALSE;
    return SubclassWindow(hWndMDIClient);
}

void CLogoClient::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    // A client of 800 by 600 puts the logo at (170, 220); one narrower than 460 gives a negative
    // x.
    if (m_imageList.GetSafeHandle() && m_imageList.GetImageCount() > 0)
        m_imageList.Draw(&dc, 0, LogoOrigin(client.Width(), client.Height()), ILD_TRANSPARENT);
    if (m_pHost)
        m_pHost->CloseSplash();
}

void CLogoClient::OnSize(UINT nType, int cx, int cy)
{
    Default();
    (void)nType;
    (void)cx;
    (void)cy;
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}
