/*
 * Fills and runs a modal About box. Show reads the version line before the dialog window exists,
 * OnInitDialog adds the store version and platform texts, and the data exchange then puts all
 * three strings into their controls. OnPaint loads both pictures for each paint and frees them
 * before it returns, so the dialog holds no bitmap or palette between paints.
 */
#include <app/About.h>

#include <app/Palette.h>
#include <engine/core/StoreRuntime.h>
#include <res/StringIds.h>

#include <vector>
#include <res/Text.h>

namespace {

// What the program file's name is followed by to name its version information, and the two
// values of the version table the line is made of.
constexpr const TCHAR* kVersionFileSuffix = u".version";
// Both paths name one language and code page block, so a file whose table uses another block
// yields no value and the default texts are used.
constexpr const TCHAR* kVersionValueA = u"\\StringFileInfo\\040904B0\\ProductVersion";
constexpr const TCHAR* kVersionValueB = u"\\StringFileInfo\\040904B0\\ProductName";

CString QueryVersionValue(const std::vector<BYTE>& block, LPCTSTR lpszName)
{
    LPVOID pValue = nullptr;
    UINT nLen = 0;
    if (!::VerQueryValue(block.data(), lpszName, &pValue, &nLen) || !pValue || nLen == 0)
        return CString();
    // The pointer leads into the block itself, so the text is copied out before the caller's
    // buffer goes away.
    return CString(static_cast<LPCTSTR>(pValue));
}

// The 1:1 copy of a bitmap at (x, y), with its palette selected and realised when asked.
void DrawPicture(CDC* pDC, HBITMAP hBitmap, HPALETTE hPalette, BOOL bSelectPalette, BOOL bRightAligned, int cxClient)
{
    if (!hBitmap)
        return;
    BITMAP bm{};
    ::GetObject(hBitmap, sizeof bm, &bm);
    CDC memDC;
    memDC.CreateCompatibleDC(pDC);
    CPalette* pOldPal = nullptr;
    CPalette* pOldMemPal = nullptr;
    // The window and the memory DC get the same palette before the copy, so that colour indexes
    // mean the same in both.
    if (bSelectPalette && hPalette) {
        pOldPal = pDC->SelectPalette(CPalette::FromHandle(hPalette), FALSE);
        pDC->RealizePalette();
        pOldMemPal = memDC.SelectPalette(CPalette::FromHandle(hPalette), FALSE);
        memDC.RealizePalette();
    }
    CBitmap* pOld = memDC.SelectObject(CBitmap::FromHandle(hBitmap));
    // Both placements keep a margin of 5 pixels: a bitmap 120 wide in a client area 400 wide
    // starts at 400 - 120 - 5 = 275 when right aligned.
    const int x = bRightAligned ? cxClient - bm.bmWidth - 5 : 5;
    pDC->BitBlt(x, 5, bm.bmWidth, bm.bmHeight, &memDC, 0, 0, SRCCOPY);
    // The bitmap has to leave the memory DC here, because the caller deletes it next and a
    // selected bitmap can't be deleted.
    memDC.SelectObject(pOld);
    if (pOldMemPal)
        memDC.SelectPalette(pOldMemPal, FALSE);
    if (pOldPal)
        pDC->SelectPalette(pOldPal, FALSE);
    memDC.DeleteDC();
}

} // namespace

IMPLEMENT_DYNAMIC(CAboutDlg, CDialog)

BEGIN_MESSAGE_MAP(CAboutDlg, CDialog)
    ON_WM_PAINT()
END_MESSAGE_MAP()

CAboutDlg::CAboutDlg(BOOL bWinNT, BOOL bWin95, CWnd* pParent)
    : CDialog(IDD, pParent), m_bWinNT(bWinNT), m_bWin95(bWin95)
{}

CString CAboutDlg::MakeVersionLine(LPCTSTR lpszProgramFile)
{
    CString strA, strB;
    DWORD dwHandle = 0;
    const DWORD dwSize = lpszProgramFile ? ::GetFileVersionInfoSize(lpszProgramFile, &dwHandle) : 0;
    if (dwSize != 0) {
        std::vector<BYTE> block(dwSize);
        if (::GetFileVersionInfo(lpszProgramFile, dwHandle, dwSize, block.data())) {
            strA = QueryVersionValue(block, kVersionValueA);
            strB = QueryVersionValue(block, kVersionValueB);
        }
    }
    // Each value falls back separately, so a table with only a product name still shows that name
    // beside the default version.
    if (strA.IsEmpty())
        strA = CatalogueText(IDS_ABOUT_DEFAULT_VERSION);
    if (strB.IsEmpty())
        strB = CatalogueText(IDS_ABOUT_DEFAULT_PRODUCT);
    CString line;
    line = CatalogueText(IDS_ABOUT_VERSION_LINE, strB, strA);
    return line;
}

CString CAboutDlg::ProgramVersionLine()
{
    TCHAR path[1024] = {};
    ::GetModuleFileName(nullptr, path, static_cast<DWORD>(std::size(path)));
    CString file(path);
    // The suffix follows the whole file name, extension included: app.exe becomes app.exe.version.
    file += kVersionFileSuffix;
    return MakeVersionLine(file);
}

CString CAboutDlg::PlatformText(BOOL bWinNT, BOOL bWin95)
{
    CString text;
    // The NT flag wins when both flags are set.
    text = CatalogueText(bWinNT ? IDS_ABOUT_PLATFORM_NT : bWin95 ? IDS_ABOUT_PLATFORM_95 : IDS_ABOUT_PLATFORM_OTHER);
    return text;
}

INT_PTR CAboutDlg::Show(BOOL bWinNT, BOOL bWin95, CWnd* pParent)
{
    CAboutDlg dlg(bWinNT, bWin95, pParent);
    dlg.m_strVersion = ProgramVersionLine();
    return dlg.DoModal();
}

void CAboutDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, 1081, m_storeVersion);
    DDX_Text(pDX, 1025, m_strVersion);
    DDX_Text(pDX, 1081, m_strStoreVersion);
    DDX_Text(pDX, 1112, m_strPlatform);
}

BOOL CAboutDlg::OnInitDialog()
{
    CString suffix;
    suffix = CatalogueText(IDS_ABOUT_STORE_SUFFIX);
    // The strings must be set before the base OnInitDialog, whose data exchange copies them into
    // the controls.
    m_strStoreVersion = StoreRuntime::GetVersionText() + suffix;
    m_strPlatform = PlatformText(m_bWinNT, m_bWin95);
    CDialog::OnInitDialog();
    CenterWindow();
    return TRUE;
}

void CAboutDlg::OnPaint()
{
    CPaintDC dc(this);
    CRect rcClient;
    GetClientRect(&rcClient);

    HPALETTE hPalette = nullptr;
    HBITMAP hBitmap = LoadPaletteBitmap(IDB_LEFT, &hPalette);
    DrawPicture(&dc, hBitmap, hPalette, TRUE, FALSE, rcClient.Width());
    if (hBitmap)
        ::DeleteObject(hBitmap);
    if (hPalette)
        ::DeleteObject(hPalette);

    // Cleared so that a failed second load can't leave the first palette's handle, already
    // deleted, to be deleted again.
    hPalette = nullptr;
    hBitmap = LoadPaletteBitmap(IDB_RIGHT, &hPalette);
    DrawPicture(&dc, hBitmap, hPalette, FALSE, TRUE, rcClient.Width());
    if (hBitmap)
        ::DeleteObject(hBitmap);
    if (hPalette)
        ::DeleteObject(hPalette);
}
