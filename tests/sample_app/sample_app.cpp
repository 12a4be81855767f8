// A small program written against the framework as the system's code is: an application
// object, a main window with a message map that paints, counts clicks and timer ticks, asks
// before closing, and keeps a run count in the profile. With --quit-after-start it ends by
// itself after the first timer tick (how CTest runs it).

#include "sample_strings.h"

#include <platform/framework.h>

namespace {

class CSampleWnd : public CWnd {
public:
    int m_nClicks = 0;
    int m_nTicks = 0;
    int m_nRun = 0;
    bool m_bQuitAfterStart = false;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpcs)
    {
        if (CWnd::OnCreate(lpcs) == -1)
            return -1;
        SetTimer(1, m_bQuitAfterStart ? 50 : 1000);
        return 0;
    }
    afx_msg void OnPaint()
    {
        CPaintDC dc(this);
        CRect rc;
        GetClientRect(&rc);
        dc.FillSolidRect(&rc, RGB(255, 255, 255));
        for (int x = 0; x < rc.right; x += 20)
            dc.FillSolidRect(x, 0, 1, rc.bottom, RGB(220, 220, 220));
        for (int y = 0; y < rc.bottom; y += 20)
            dc.FillSolidRect(0, y, rc.right, 1, RGB(220, 220, 220));
        CString status;
        status.Format(IDS_SAMPLE_STATUS, m_nClicks, m_nTicks, m_nRun);
        dc.SetBkMode(TRANSPARENT);
        dc.TextOut(10, 10, status);
    }
    afx_msg void OnLButtonDown(UINT, CPoint)
    {
        ++m_nClicks;
        Invalidate();
    }
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
    {
        if (nChar == VK_ESCAPE)
            PostMessage(WM_CLOSE);
        CWnd::OnKeyDown(nChar, nRepCnt, nFlags);
    }
    afx_msg void OnTimer(UINT_PTR)
    {
        ++m_nTicks;
        Invalidate(FALSE);
        if (m_bQuitAfterStart)
            DestroyWindow();
    }
    afx_msg void OnClose()
    {
        CString prompt;
        prompt.LoadString(IDS_SAMPLE_CLOSE);
        if (AfxMessageBox(prompt, MB_YESNO | MB_ICONQUESTION) == IDYES)
            DestroyWindow();
    }
    afx_msg void OnDestroy()
    {
        KillTimer(1);
        ::PostQuitMessage(0);
        CWnd::OnDestroy();
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CSampleWnd, CWnd)
    ON_WM_CREATE()
    ON_WM_PAINT()
    ON_WM_LBUTTONDOWN()
    ON_WM_KEYDOWN()
    ON_WM_TIMER()
    ON_WM_CLOSE()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

class CSampleApp : public CWinApp {
public:
    CSampleWnd m_wnd;

    BOOL InitInstance() override
    {
        RegisterSampleStrings();
        SetRegistryKey(u"StoreDesk samples");
        m_wnd.m_nRun = int(GetProfileInt(u"Sample", u"Runs", 0)) + 1;
        WriteProfileInt(u"Sample", u"Runs", m_wnd.m_nRun);
        m_wnd.m_bQuitAfterStart = CString(m_lpCmdLine).Find(u"--quit-after-start") >= 0;
        CString title;
        title.LoadString(IDS_SAMPLE_TITLE);
        if (!m_wnd.CreateEx(0, AfxRegisterWndClass(CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, LoadStandardCursor(IDC_ARROW)), title,
                            WS_OVERLAPPEDWINDOW | WS_VISIBLE, CW_USEDEFAULT, CW_USEDEFAULT, 480, 320, nullptr, nullptr))
            return FALSE;
        m_pMainWnd = &m_wnd;
        return TRUE;
    }
};

} // namespace

// The program's entry: replaces the layer's stand-in.
int RunApplication()
{
    CSampleApp app;
    if (!AfxWinInit(nullptr, nullptr, nullptr, SW_SHOWDEFAULT) || !app.InitApplication() || !app.InitInstance())
        return 1;
    int code = app.Run();
    app.m_pMainWnd = nullptr;
    return code;
}
