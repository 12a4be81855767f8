// The About box: the program's version line, the store engine's version and the platform,
// beside two pictures.
#pragma once

#include <platform/framework.h>
#include <platform/dlg/dlg.h>

class CAboutDlg : public CDialog {
    DECLARE_DYNAMIC(CAboutDlg)
public:
    enum {
        IDD = 100,
        IDB_LEFT = 261,
        IDB_RIGHT = 260
    };

    // bWinNT, bWin95: the program's platform flags.
    CAboutDlg(BOOL bWinNT, BOOL bWin95, CWnd* pParent = nullptr);

    CString m_strVersion;      // 1025
    CString m_strStoreVersion; // 1081
    CString m_strPlatform;     // 1112
    CStatic m_storeVersion;    // 1081

    // The version line from the version table of the program file named (the program's own
    // file name followed by the version-file suffix); the defaults when it has none.
    static CString MakeVersionLine(LPCTSTR lpszProgramFile);
    // The version line of the running program.
    static CString ProgramVersionLine();
    // The platform text for the flags.
    static CString PlatformText(BOOL bWinNT, BOOL bWin95);

    // The About command: builds the box with the program's version line and runs it.
    static INT_PTR Show(BOOL bWinNT, BOOL bWin95, CWnd* pParent = nullptr);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

protected:
    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()

private:
    BOOL m_bWinNT;
    BOOL m_bWin95;
};
