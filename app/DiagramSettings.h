// The layout settings of object diagrams: the gap between the levels of the tree and the
// spacing of siblings, beside a picture that explains the two.
#pragma once

#include <platform/framework.h>

#include <forms/NumEdit.h>
#include <platform/dlg/dlg.h>

class CDiagramSettingsDlg : public CDialog {
    DECLARE_DYNAMIC(CDiagramSettingsDlg)
public:
    enum {
        IDD = 193,
        IDB_EXPLANATION = 159
    };
    enum {
        IDC_GAP = 1010,
        IDC_SPACING = 1008,
        IDC_PICTURE_FRAME = 1082
    };
    enum {
        GAP_MIN = 60,
        GAP_MAX = 300,
        SPACING_MIN = 10,
        SPACING_MAX = 200
    };

    explicit CDiagramSettingsDlg(CWnd* pParent = nullptr);
    ~CDiagramSettingsDlg() override;

    int m_nGap = 0;
    int m_nSpacing = 0;

    // Where the picture goes for a frame rectangle (dialog client coordinates): 10 pixels in
    // from the frame's left edge, 20 below its top, the frame's width - 20 and height - 30.
    // Empty (no positive width or height) for a frame smaller than 20 x 30.
    static CRect PictureRect(const CRect& rcFrame);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;

    // Number edits that take digits, '.', '-' and control characters.
    CNumEdit m_editGap;     // 1010
    CNumEdit m_editSpacing; // 1008
    CStatic m_frame;        // 1082

    CDC m_dcMem;
    CBitmap m_bitmap;
    CBitmap* m_pOldBitmap = nullptr;
    CSize m_sizeBitmap{0, 0};
    CPoint m_ptOrigin{0, 0};

protected:
    afx_msg void OnPaint();
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    void FreePicture();
};
