// The form's link to the application's fonts, kept apart so that the form classes build
// without the application object.
#include <forms/ObjectFormDlg.h>

#include <entrylists/AppServices.h>

namespace {

CFont* AppFont(int nIndex)
{
    CAppServices* pApp = CAppServices::Get();
    return pApp ? pApp->GetAppFont(nIndex) : nullptr;
}

} // namespace

CFont* CObjectFormDlg::GetFormCaptionFont()
{
    return AppFont(AppFonts::kFontForm);
}
CFont* CObjectFormDlg::GetFormValueFont()
{
    return AppFont(AppFonts::kFontFormBold);
}
