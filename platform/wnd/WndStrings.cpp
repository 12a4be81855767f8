// The window layer's own texts.

#include <platform/wnd/WndStrings.h>

#include <platform/core/StringTable.h>

// Puts the window layer's message texts into the string table under their ids; a static flag makes
// every later call return early.
void platform::RegisterResources_wnd()
{
    static bool done = false;
    if (done)
        return;
    // Set before the texts are added, so a call made again meanwhile adds nothing.
    done = true;
    platform::detail::AddStrings({
        {IDS_PLATFORM_WND_UNEXPECTED, u"An unexpected error occurred. The operation was not completed."},
        {IDS_PLATFORM_WND_EXCEPTION, u"The operation was not completed: %1"},
        {IDS_PLATFORM_WND_NO_HELP, u"Help is not installed with this program."},
        {IDS_PLATFORM_WND_MEMORY, u"There is not enough memory to complete the operation."},
        {IDS_PLATFORM_WND_HELP_TITLE, u"%1 Help"},
    });
}
