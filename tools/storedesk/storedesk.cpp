// The StoreDesk program: the platform's main() (platform/main) runs this RunApplication, which
// makes the one application object and runs the system's main routine.

#include <app/StoreApp.h>

int RunApplication()
{
    CStoreApp theApp;
    return RunApplication(nullptr, nullptr, nullptr, SW_SHOWDEFAULT);
}
