// CFontDialog: the font chooser, Qt's own font dialog (non-native). The chosen font reads back
// as a LOGFONT (m_lf, m_cf.lpLogFont) and through the query members.
#pragma once

#include <platform/dlg/ScriptedAnswers.h>

#include <platform/dlg/Dialog.h>
#include <platform/gdi/GdiTypes.h>

#include <vector>

#ifndef CF_SCREENFONTS
#define CF_SCREENFONTS 0x00000001
#define CF_PRINTERFONTS 0x00000002
#define CF_BOTH (CF_SCREENFONTS | CF_PRINTERFONTS)
#define CF_SHOWHELP 0x00000004
#define CF_ENABLEHOOK 0x00000008
#define CF_INITTOLOGFONTSTRUCT 0x00000040
#define CF_EFFECTS 0x00000100
#define CF_APPLY 0x00000200
#define CF_NOSCRIPTSEL 0x00800000
#define CF_TTONLY 0x00040000
#define CF_FORCEFONTEXIST 0x00010000
#endif

struct tagCHOOSEFONTW {
    DWORD lStructSize;
    HWND hwndOwner;
    HDC hDC;
    LOGFONT* lpLogFont;
    INT iPointSize; // tenths of a point
    DWORD Flags;
    COLORREF rgbColors;
    LPARAM lCustData;
    void* lpfnHook;
    LPCTSTR lpTemplateName;
    HINSTANCE hInstance;
    LPTSTR lpszStyle;
    WORD nFontType;
    INT nSizeMin;
    INT nSizeMax;
};
typedef tagCHOOSEFONTW CHOOSEFONT;

class CFontDialog : public CDialog {
    DECLARE_DYNAMIC(CFontDialog)
public:
    explicit CFontDialog(LPLOGFONT lplfInitial = nullptr, DWORD dwFlags = CF_EFFECTS | CF_SCREENFONTS,
                         CDC* pdcPrinter = nullptr, CWnd* pParentWnd = nullptr);

    INT_PTR DoModal() override;

    void GetCurrentFont(LPLOGFONT lplf);
    CString GetFaceName() const;
    int GetSize() const; // tenths of a point
    COLORREF GetColor() const { return m_cf.rgbColors; }
    int GetWeight() const { return m_lf.lfWeight; }
    BOOL IsBold() const { return m_lf.lfWeight >= FW_SEMIBOLD; }
    BOOL IsItalic() const { return m_lf.lfItalic ? TRUE : FALSE; }
    BOOL IsUnderline() const { return m_lf.lfUnderline ? TRUE : FALSE; }
    BOOL IsStrikeOut() const { return m_lf.lfStrikeOut ? TRUE : FALSE; }

    CHOOSEFONT m_cf;
    LOGFONT m_lf;
};

namespace platform {
// The hook tests answer font dialogs through: TRUE with the chosen font, FALSE cancels.
// `initial` is the font the dialog starts from.
using FontDialogHook = std::function<BOOL(const LOGFONT& initial, LOGFONT* chosen)>;
FontDialogHook SetFontDialogHook(FontDialogHook hook);
} // namespace platform

namespace platform::test {
// Scripted answers to font dialogs, in order; a dialog without an answer left is recorded as
// unscripted and cancelled.
class FontDialogScript : public ScriptedAnswers<LOGFONT> {
public:
    FontDialogScript();
    ~FontDialogScript();
    FontDialogScript(const FontDialogScript&) = delete;
    FontDialogScript& operator=(const FontDialogScript&) = delete;

    std::vector<LOGFONT> initialFonts; // what each dialog started from

private:
    FontDialogHook m_previous;
};
} // namespace platform::test
