// The program's main routine: the framework's sequence inside the engine's guard.

#include <app/StoreApp.h>
#include <res/StringIds.h>

#include <engine/core/StoreException.h>
#include <engine/core/StoreRuntime.h>

#include <cstdio>
#include <exception>
#include <res/Text.h>

namespace {

// Puts the message into the catalogue's sentence, or prints it bare when the lookup gives an empty
// text, so a failure still reaches stderr without that catalogue entry.
void ReportFailure(const CString& strMessage)
{
    CString text;
    text = CatalogueText(IDS_STARTUP_FAILED, strMessage);
    if (text.IsEmpty())
        text = strMessage;
    std::fprintf(stderr, "%s\n", text.ToUtf8().c_str());
    std::fflush(stderr);
}

} // namespace

int RunApplication(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPTSTR lpCmdLine, int nCmdShow)
{
    // This value stays the result when there is no application object, when one of the
    // initialisation steps fails, or when an exception ends the run.
    int nReturnCode = -1;
    // the framework's texts and templates, then the program's own catalogue
    RegisterResources_platform();
    RegisterResources_storedesk();
    try {
        // Declared inside the try block, so unwinding destroys the guard before a handler below
        // reports the failure.
        StoreProgramGuard guard;
        CWinApp* pApp = AfxGetApp();
        if (pApp && AfxWinInit(hInstance, hPrevInstance, lpCmdLine, nCmdShow) && pApp->InitApplication()) {
            if (!pApp->InitInstance()) {
                if (CWnd* pMain = pApp->m_pMainWnd) {
                    // Cleared before the window is destroyed, so code that runs during
                    // DestroyWindow no longer finds the dying window through the application
                    // object.
                    pApp->m_pMainWnd = nullptr;
                    pMain->DestroyWindow();
                }
                nReturnCode = pApp->ExitInstance();
            } else {
                nReturnCode = pApp->Run();
            }
            AfxWinTerm();
        }
    } catch (CException* e) {
        // the engine's StoreException among them
        ReportFailure(AfxTakeErrorText(e));
    } catch (const std::exception& e) {
        ReportFailure(CString::FromUtf8(e.what()));
    } catch (...) {
        CString text;
        text = CatalogueText(IDS_STARTUP_UNKNOWN_FAILURE);
        ReportFailure(text);
    }
    return nReturnCode;
}
