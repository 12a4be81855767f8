// The form's link to the application's fonts, kept apart so that the form classes build
// without the application object.
#include <forms/ObjectFormDlg.h>

#include <app/Fonts.h>
#include <app/StoreApp.h>

namespace {

CFont* AppFont(int nIndex)
{
    if (auto* pApp = dynamic_cast<CStoreApp*>(AfxGetApp()))
        if (pApp->m_fonts[nIndex].GetSafeHandle())
            return &pApp->m_fonts[nIndex];
    return nullptr;
}

} // namespace

CFont* CObjectFormDlg::GetFormCaptionFont() { return AppFont(AppFonts::kFontForm); }
CFont* CObjectFormDlg::GetFormValueFont() { return AppFont(AppFonts::kFontFormBold); }
