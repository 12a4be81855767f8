// The stand-in for the program's RunApplication while the application shell does not exist:
// an empty main window, so the program still starts. The program's own definition replaces
// it (this one is weak); that definition must be in an object the program links directly.

#include <platform/wnd/WinApp.h>

#include <QApplication>

#include <cstdio>

__attribute__((weak)) int RunApplication()
{
    std::fprintf(stderr, "the application shell is not built yet\n");
    CWinApp app;
    AfxWinInit(nullptr, nullptr, nullptr, SW_SHOWDEFAULT);
    CWnd main;
    if (!main.CreateEx(0, nullptr, u"StoreDesk", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CW_USEDEFAULT, CW_USEDEFAULT, 1024,
                       768, nullptr, nullptr))
        return 1;
    app.m_pMainWnd = &main;
    int code = app.Run();
    app.m_pMainWnd = nullptr;
    return code;
}
