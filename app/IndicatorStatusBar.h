// The status bar of the main frame: the message pane and the activity pane, whose busy
// indicator grows by one square with every step of a long operation.
#pragma once

#include <platform/framework.h>

class CIndicatorStatusBar : public CStatusBar {
    DECLARE_DYNAMIC(CIndicatorStatusBar)
public:
    CIndicatorStatusBar();

    enum {
        kBusyWidth = 152,
        kMaxStep = 15,
        kSquare = 8,
        kSquarePitch = 10
    };

    // Creates the bar with its indicators; the activity pane is the one with id 133.
    BOOL CreateWithIndicators(CWnd* pParentWnd, const UINT* lpIDArray, int nIDCount);
    // The activity pane with width 0, no borders and no text; the step back to 0.
    void SetIdleLayout();
    void StepActivity();
    void StopActivity();

    int GetStep() const { return m_nStep; }
    int GetActivityPane() const { return m_nActivityPane; }

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

protected:
    void DrawSquares(CDC* pDC, const CRect& rcPane, int nExtraTop);
    void RecalcParentLayout();

    int m_nPaneCount = 0;
    int m_nActivityPane = -1;
    int m_nBusyWidth = kBusyWidth;
    int m_nStep = 0;
};
