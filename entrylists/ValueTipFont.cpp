// The value tip's link to the application's list font, kept apart so that the tip builds
// without the application object.
#include <entrylists/ValueTip.h>

#include <entrylists/AppServices.h>

CFont* CValueTip::GetDefaultFont()
{
    if (CAppServices* pApp = CAppServices::Get())
        return pApp->GetListFont();
    return nullptr;
}
