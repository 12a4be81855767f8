// The small bar above an entry sheet: one drop-down list of the sheet's named settings.
#pragma once

#include <platform/framework.h>
#include <platform/dlg/dlg.h>

// The sheet side of the settings combo box: the sheet keeps the box and applies a chosen
// setting by its name.
class CSheetSettingTarget {
public:
    virtual ~CSheetSettingTarget() = default;
    virtual void SetSettingCombo(CComboBox* pCombo) = 0;
    virtual void SelectSetting(const CString& strName) = 0;
};

class CChildComboBar : public CToolBar {
    DECLARE_DYNAMIC(CChildComboBar)
public:
    CChildComboBar();

    enum {
        kComboWidth = 145,
        kComboDropHeight = 110,
        kViewBarHeight = 29
    };

    // The bar as a child of a frame or of a view (a view places it across its top).
    BOOL CreateBar(CWnd* pParentWnd, DWORD dwStyle, UINT nID);
    // Makes button 0 the settings combo box and hands the box to the sheet.
    BOOL CreateCombo(CSheetSettingTarget* pSheet);
    // Gives the combo box the application's list font again.
    void UpdateFont();

    // In a view: across the view's top at (-1, 0), the client width + 2 wide, 29 high (the
    // view calls this when its size changes).
    void PlaceInView();

    CSize CalcDynamicLayout(int nLength, DWORD nMode) override;

    CComboBox m_wndCombo;
    CSheetSettingTarget* m_pSheet = nullptr;

    // The list font the bar gives its combo box, for programs without the application (unset:
    // the application's list font).
    static CFont* (*s_pfnListFont)();

protected:
    afx_msg void OnSettingChosen();
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    DECLARE_MESSAGE_MAP()

    BOOL ParentIsView() const;
    CFont* ListFont() const;

    CRect m_rcInsideHorz;
    CSize m_sizeHorz;
};
