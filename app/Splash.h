// The splash window shown at an interactive start, and the About box.
#pragma once

#include <platform/framework.h>
#include <platform/dlg/dlg.h>

// Modeless; it destroys and deletes itself 3000 ms after the first StartClosing, so the one
// who made it forgets it once closing has started.
class CSplashDlg : public CDialog {
    DECLARE_DYNAMIC(CSplashDlg)
public:
    enum {
        IDD = 228,
        IDB_SPLASH = 700,
        IDT_CLOSE = 150,
        CLOSE_DELAY = 3000
    };
    enum {
        CLIENT_WIDTH = 500,
        CLIENT_HEIGHT = 350
    };

    explicit CSplashDlg(CWnd* pParent = nullptr);
    ~CSplashDlg() override;

    // Creates the window from its template and shows it.
    BOOL Create(CWnd* pParent = nullptr);
    // Only the first call counts: starts the closing timer.
    void StartClosing();

    BOOL m_bClosingStarted = FALSE;
    HPALETTE m_hPalette = nullptr;
    HBITMAP m_hBitmap = nullptr;
    CStatic m_frame; // 1087
    CStatic m_text;  // 1088

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override {}
    void OnCancel() override {}

protected:
    afx_msg void OnPaint();
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    void PostNcDestroy() override;
    DECLARE_MESSAGE_MAP()

private:
    void FreePicture();
};
