// The background of the main frame's MDI client: the system's logo, centred, drawn after
// the default background; the first paint starts closing the splash window.
#pragma once

#include <platform/framework.h>

class CMainFrameHost;

class CLogoClient : public CWnd {
    DECLARE_DYNAMIC(CLogoClient)
public:
    CLogoClient();
    ~CLogoClient() override;

    enum {
        kLogoWidth = 460,
        kLogoHeight = 159
    };

    // Builds the image list from the logo bitmap and subclasses the MDI client.
    BOOL Attach(HWND hWndMDIClient, CMainFrameHost* pHost);
    // Where the logo goes in a client area of the size (integer division toward zero).
    static CPoint LogoOrigin(int cx, int cy) { return CPoint((cx - kLogoWidth) / 2, (cy - kLogoHeight) / 2); }

protected:
    afx_msg void OnPaint();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    DECLARE_MESSAGE_MAP()

    CImageList m_imageList;
    CMainFrameHost* m_pHost = nullptr;
};
