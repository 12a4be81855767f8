// The main window: an MDI frame with four toolbars, the zoom bar, the status bar with its
// busy indicator and the logo behind the MDI client.
#pragma once

#include <platform/framework.h>

#include <app/ComboBar.h>
#include <app/IndicatorStatusBar.h>
#include <app/LogoClient.h>
#include <diagrams/DiagramServices.h>

class CMainFrameHost;

// CZoomFrameTarget, the zoom side of the document frames, and CZoomDisplay, the main frame's
// zoom display as those frames see it, are in diagrams/DiagramServices.h.

class CMainFrame : public CMDIFrameWnd, public CZoomDisplay {
    DECLARE_DYNCREATE(CMainFrame)
public:
    CMainFrame();
    ~CMainFrame() override;

    CToolBar m_wndToolBar117;
    CToolBar m_wndToolBar118;
    CToolBar m_wndToolBar120;
    CToolBar m_wndToolBar119;
    CComboBar m_wndZoomBar;
    CLogoClient m_wndLogo;
    CIndicatorStatusBar m_wndStatusBar;
    // Zoom bar, toolbar 117, 118, 120, 119.
    BOOL m_bBarVisible[5];

    // The handle of the resource module loaded at creation (NULL when none).
    static HMODULE s_hResourceModule;
    // The application side; NULL: the running application through DefaultFrameHost().
    static void SetHost(CMainFrameHost* pHost);
    static CMainFrameHost& Host();

    void SetPaneText(LPCTSTR lpszText, int nPane);
    void ShowZoom(int nPercent) override;
    int GetActiveZoom();
    int SetActiveZoom(int nPercent);
    // The close sequence: bar state, placement, then the frame's close without questions.
    void CloseFrame();

    // The application's zoom: the text scanned with the zoom format (-1 without a number)
    // applied to the active frame; a non-zero answer becomes the default zoom.
    static int ZoomFromText(const CString& strText);
    // The main frame's active zoom when there is one, else the default zoom.
    static int GetCurrentZoom();

    // The placement text: ten integers (flags, show command, minimised x y, maximised x y,
    // normal left top right bottom). Parsing accepts exactly ten.
    static CString FormatPlacement(const WINDOWPLACEMENT& wp);
    static BOOL ParsePlacement(const CString& strText, WINDOWPLACEMENT& wp);
    BOOL ReadSavedPlacement(WINDOWPLACEMENT& wp);
    void WriteSavedPlacement();

    BOOL PreTranslateMessage(MSG* pMsg) override;
    CToolBar* BarOfIndex(int nIndex);
    CControlBar* VisibilityBar(int nIndex);

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpcs);
    afx_msg void OnClose();
    afx_msg void OnShowWindow(BOOL bShow, UINT nStatus);
    afx_msg LRESULT OnArrangeBars(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnSessionMode(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnStopLoading(WPARAM wParam, LPARAM lParam);
    afx_msg void OnWindowCascade();
    afx_msg void OnWindowTileHorz();
    afx_msg void OnToolbarsDialog();
    afx_msg void OnUpdateToolbarsDialog(CCmdUI* pCmdUI);
    afx_msg void OnUpdateDisabled(CCmdUI* pCmdUI);
    // Window > New Window: a copy of a store window's diagram, or a second entry window on a
    // stored name; disabled for every other window (app/NewWindow.cpp).
    afx_msg void OnNewWindow();
    afx_msg void OnUpdateNewWindow(CCmdUI* pCmdUI);
    afx_msg void OnFileClose();
    afx_msg void OnUpdateHasActiveChild(CCmdUI* pCmdUI);
    afx_msg void OnCloseActiveChild();
    afx_msg void OnHelpIndex();
    afx_msg void OnHelpUsing();
    afx_msg void OnHelp();
    afx_msg void OnContextHelp();
    afx_msg void OnPaletteChanged(CWnd* pFocusWnd);
    afx_msg BOOL OnQueryNewPalette();
    DECLARE_MESSAGE_MAP()

    BOOL CreateToolBar(CToolBar& bar, UINT nID, UINT nBitmap, const UINT* pButtons, int nCount);
    void DockControlBarLeftOf(CControlBar* pBar, CControlBar* pLeftOf);
    void ArrangeWindows(BOOL bTile);
    void ShowBarsByVisibility();
    void DockBarsBesideEachOther();
    BOOL m_bBarsArranged = FALSE;

    static CMainFrameHost* s_pHost;
};
