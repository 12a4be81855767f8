/*
 * Shows a modeless splash window with a picture and a line of text, then closes it on a timer.
 * Create brings the window up, OnInitDialog sizes it and loads the picture, and OnPaint draws it.
 * StartClosing arms the timer, whose tick frees the picture and destroys the window. PostNcDestroy
 * then deletes the object, so it must be allocated with new.
 */
#include <app/Splash.h>

#include <app/Palette.h>
#include <res/StringIds.h>
#include <res/Text.h>

IMPLEMENT_DYNAMIC(CSplashDlg, CDialog)

BEGIN_MESSAGE_MAP(CSplashDlg, CDialog)
    ON_WM_PAINT()
    ON_WM_TIMER()
END_MESSAGE_MAP()

CSplashDlg::CSplashDlg(CWnd* pParent) : CDialog(IDD, pParent) {}

CSplashDlg::~CSplashDlg()
{
    FreePicture();
}

BOOL CSplashDlg::Create(CWnd* pParent)
{
    if (!CDialog::Create(IDD, pParent))
        return FALSE;
    ShowWindow(SW_SHOW);
    // Paints at once, so the picture appears even before the caller gets back to a message loop.
    UpdateWindow();
    return TRUE;
}

void CSplashDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, 1087, m_frame);
    DDX_Control(pDX, 1088, m_text);
}

BOOL CSplashDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CString title;
    title = CatalogueText(IDS_SPLASH_TITLE);
    SetWindowText(title);

    // The client area is 500 x 350 pixels, whatever the frame around it takes.
    CRect rcWindow, rcClient;
    GetWindowRect(&rcWindow);
    GetClientRect(&rcClient);
    // A window 316 wide with a client area of 300 has 16 pixels of frame, so cx becomes 516.
    const int cx = CLIENT_WIDTH + rcWindow.Width() - rcClient.Width();
    const int cy = CLIENT_HEIGHT + rcWindow.Height() - rcClient.Height();
    SetWindowPos(nullptr, 0, 0, cx, cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    CenterWindow(CWnd::GetDesktopWindow());

    m_frame.MoveWindow(15, 10, 485 - 15, 335 - 10);
    m_text.MoveWindow(270, 220, 475 - 270, 240 - 220);
    CString text;
    text = CatalogueText(IDS_SPLASH_TEXT);
    m_text.SetWindowText(text);

    m_hBitmap = LoadPaletteBitmap(IDB_SPLASH, &m_hPalette);
    return TRUE;
}

void CSplashDlg::OnPaint()
{
    CPaintDC dc(this);
    if (!m_hBitmap)
        return;
    CDC memDC;
    memDC.CreateCompatibleDC(&dc);
    CPalette* pPal = CPalette::FromHandle(m_hPalette);
    CPalette* pOldPal = nullptr;
    CPalette* pOldMemPal = nullptr;
    if (m_hPalette) {
        pOldPal = dc.SelectPalette(pPal, FALSE);
        dc.RealizePalette();
        pOldMemPal = memDC.SelectPalette(pPal, FALSE);
        memDC.RealizePalette();
    }
    CBitmap* pOldBitmap = memDC.SelectObject(CBitmap::FromHandle(m_hBitmap));
    dc.BitBlt(0, 0, CLIENT_WIDTH, CLIENT_HEIGHT, &memDC, 0, 0, SRCCOPY);
    // GDI cannot delete a bitmap still selected into a DC, and FreePicture deletes this one later.
    memDC.SelectObject(pOldBitmap);
    if (pOldMemPal)
        memDC.SelectPalette(pOldMemPal, FALSE);
    if (pOldPal)
        dc.SelectPalette(pOldPal, FALSE);
    memDC.DeleteDC();
}

void CSplashDlg::StartClosing()
{
    // Setting the same timer again would restart its delay, so repeated calls must not postpone
    // the closing.
    if (m_bClosingStarted)
        return;
    m_bClosingStarted = TRUE;
    SetTimer(IDT_CLOSE, CLOSE_DELAY);
}

void CSplashDlg::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != IDT_CLOSE) {
        CDialog::OnTimer(nIDEvent);
        return;
    }
    KillTimer(IDT_CLOSE);
    FreePicture();
    DestroyWindow();
}

void CSplashDlg::FreePicture()
{
    if (m_hBitmap) {
        ::DeleteObject(m_hBitmap);
        // The null handle lets the destructor call this again after OnTimer, and makes a late
        // OnPaint draw nothing.
        m_hBitmap = nullptr;
    }
    if (m_hPalette) {
        ::DeleteObject(m_hPalette);
        m_hPalette = nullptr;
    }
}

void CSplashDlg::PostNcDestroy()
{
    CDialog::PostNcDestroy();
    delete this;
}
