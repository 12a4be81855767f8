/*
 * Lets the user edit two range-checked integers beside an explanatory bitmap. OnInitDialog loads
 * the bitmap into a memory DC, OnPaint stretches it from there into the rectangle PictureRect
 * derives from the frame control, and FreePicture releases both from OnDestroy or, failing that,
 * from the destructor.
 */
#include <app/DiagramSettings.h>

#include <app/Palette.h>

IMPLEMENT_DYNAMIC(CDiagramSettingsDlg, CDialog)

BEGIN_MESSAGE_MAP(CDiagramSettingsDlg, CDialog)
    ON_WM_PAINT()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CDiagramSettingsDlg::CDiagramSettingsDlg(CWnd* pParent) : CDialog(IDD, pParent) {}

CDiagramSettingsDlg::~CDiagramSettingsDlg()
{
    FreePicture();
}

// A frame 220 x 130 at (10, 10) gives 200 x 100 at (20, 30); a frame 20 wide leaves no width and
// gives the empty rectangle that OnPaint skips.
CRect CDiagramSettingsDlg::PictureRect(const CRect& rcFrame)
{
    const int cx = rcFrame.Width() - 20;
    const int cy = rcFrame.Height() - 30;
    if (cx <= 0 || cy <= 0)
        return CRect(0, 0, 0, 0);
    const int x = rcFrame.left + 10;
    const int y = rcFrame.top + 20;
    return CRect(x, y, x + cx, y + cy);
}

void CDiagramSettingsDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_SPACING, m_editSpacing);
    DDX_Control(pDX, IDC_GAP, m_editGap);
    DDX_Control(pDX, IDC_PICTURE_FRAME, m_frame);
    DDX_Text(pDX, IDC_GAP, m_nGap);
    // Each range check must directly follow its DDX_Text, because a failure puts the focus on the
    // control exchanged last.
    DDV_MinMaxInt(pDX, m_nGap, GAP_MIN, GAP_MAX);
    DDX_Text(pDX, IDC_SPACING, m_nSpacing);
    DDV_MinMaxInt(pDX, m_nSpacing, SPACING_MIN, SPACING_MAX);
}

BOOL CDiagramSettingsDlg::OnInitDialog()
{
    // Done before the base call, which runs DoDataExchange and would have DDX_Control attach the
    // edits first.
    m_editGap.SubclassWithMask(IDC_GAP, this, CNumEdit::kClassNumber);
    m_editSpacing.SubclassWithMask(IDC_SPACING, this, CNumEdit::kClassNumber);
    CDialog::OnInitDialog();

    HPALETTE hPalette = nullptr;
    HBITMAP hBitmap = LoadPaletteBitmap(IDB_EXPLANATION, &hPalette);
    if (hPalette)
        ::DeleteObject(hPalette);
    if (hBitmap) {
        m_bitmap.Attach(hBitmap);
        BITMAP bm{};
        m_bitmap.GetBitmap(&bm);
        m_sizeBitmap = CSize(bm.bmWidth, bm.bmHeight);
        m_ptOrigin = CPoint(20, 20);
        CClientDC dc(this);
        m_dcMem.CreateCompatibleDC(&dc);
        m_pOldBitmap = m_dcMem.SelectObject(&m_bitmap);
    }
    return TRUE;
}

void CDiagramSettingsDlg::OnPaint()
{
    CPaintDC dc(this);
    if (!m_dcMem.GetSafeHdc() || !m_frame.GetSafeHwnd())
        return;
    CRect rcFrame;
    m_frame.GetWindowRect(&rcFrame);
    ScreenToClient(&rcFrame);
    const CRect rc = PictureRect(rcFrame);
    if (rc.IsRectEmpty())
        return;
    dc.StretchBlt(rc.left, rc.top, rc.Width(), rc.Height(), &m_dcMem, 0, 0, m_sizeBitmap.cx, m_sizeBitmap.cy, SRCCOPY);
}

void CDiagramSettingsDlg::OnDestroy()
{
    FreePicture();
    CDialog::OnDestroy();
}

// A bitmap cannot be deleted while it is selected into a DC, so the old one goes back first. The
// handle tests let a second call do nothing.
void CDiagramSettingsDlg::FreePicture()
{
    if (m_dcMem.GetSafeHdc()) {
        m_dcMem.SelectObject(m_pOldBitmap);
        m_pOldBitmap = nullptr;
        m_dcMem.DeleteDC();
    }
    if (m_bitmap.GetSafeHandle())
        m_bitmap.DeleteObject();
}
