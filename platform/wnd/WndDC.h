#pragma once
// Device contexts on a window's back buffer. CPaintDC brackets a paint pass (BeginPaint:
// background erased when asked, clip = the region being painted; EndPaint: the region is
// validated). CClientDC and CWindowDC draw into the back buffer at once; what they drew
// reaches the screen when they are released.

#include <platform/gdi/CDC.h>
#include <platform/wnd/CWnd.h>

class CPaintDC : public CDC {
    DECLARE_DYNAMIC(CPaintDC)
public:
    explicit CPaintDC(CWnd* pWnd);
    ~CPaintDC() override;
    PAINTSTRUCT m_ps{};

protected:
    HWND m_hWnd;
};

class CClientDC : public CDC {
    DECLARE_DYNAMIC(CClientDC)
public:
    explicit CClientDC(CWnd* pWnd);
    ~CClientDC() override;

protected:
    HWND m_hWnd;
};

// The whole window; windows here have no non-client area of their own, so this is the
// client area with the layer-drawn border included.
class CWindowDC : public CDC {
    DECLARE_DYNAMIC(CWindowDC)
public:
    explicit CWindowDC(CWnd* pWnd);
    ~CWindowDC() override;

protected:
    HWND m_hWnd;
};
