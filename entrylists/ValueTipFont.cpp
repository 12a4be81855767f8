// The value tip's link to the application's list font, kept apart so that the tip builds
// without the application object.
#include <entrylists/ValueTip.h>

#include <app/StoreApp.h>

CFont* CValueTip::GetDefaultFont()
{
    if (auto* pApp = dynamic_cast<CStoreApp*>(AfxGetApp()))
        return pApp->GetListFont();
    return nullptr;
}
