// The zoom bar: a toolbar with two button sets (horizontal with the zoom box in place of
// button 8, vertical without it), switched by the bar's proportions.
#pragma once

#include <platform/framework.h>
#include <platform/dlg/dlg.h>

class CMainFrameHost;

// The editable zoom box: Return (not a repeated key) applies its text; context help opens
// the zoom box's help topic.
class CBarComboBox : public CComboBox {
    DECLARE_DYNAMIC(CBarComboBox)
public:
    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    afx_msg BOOL OnHelpInfo(HELPINFO* pHelpInfo);
    DECLARE_MESSAGE_MAP()
};

class CComboBar : public CToolBar {
    DECLARE_DYNAMIC(CComboBar)
public:
    CComboBar();

    enum {
        kZoomIndex = 8,
        kZoomBoxWidth = 80,
        kZoomBoxDropHeight = 110,
        kZoomChoices = 7
    };

    // Creates the bar (id 121) on the main frame with both button sets and the zoom box.
    BOOL CreateZoomBar(CWnd* pParentWnd, CMainFrameHost* pHost);
    // Loads the horizontal or the vertical button set (the zoom box shows with the first).
    BOOL LoadButtonSet(BOOL bHorz);
    BOOL IsHorizontalSet() const { return m_bHorzSet; }
    // Shows the percentage in the zoom box with the zoom format.
    void ShowZoom(int nPercent);
    // The zoom box's text taken to the application's zoom.
    void ApplyZoomText(const CString& strText);

    CSize CalcDynamicLayout(int nLength, DWORD nMode) override;

    CBarComboBox m_wndZoom;

protected:
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnZoomChosen();
    DECLARE_MESSAGE_MAP()
    void PlaceZoomBox();

    CMainFrameHost* m_pHost = nullptr;
    BOOL m_bHorzSet = TRUE;
    CString m_strShown; // the zoom text the box was last given
    BOOL m_bSwitching = FALSE;
    CRect m_rcInsideVert, m_rcInsideHorz;
    CSize m_sizeVert, m_sizeHorz;
};

// The zoom format applied to a percentage, and the scan of a zoom text (-1 when it holds
// no number).
CString FormatZoom(int nPercent);
int ScanZoom(const CString& strText);
