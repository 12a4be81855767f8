// The pictures of the application shell's dialogs: the splash picture (700), the two About
// pictures (261, 260) and the explanation of the tree layout's spacing values (159). All are
// hand-written SVG files in res/artwork, loaded with their palettes.
#include <res/StringIds.h>

#include <platform/framework.h>

// The resource initialiser the resource compiler makes for shell_artwork.qrc (naming it keeps
// the artwork linked in from the static library).
extern int qInitResources_shell_artwork();

void RegisterImages_shell()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    qInitResources_shell_artwork();
    PLATFORM_BITMAP(700, u":/app/splash.svg", Palette);
    PLATFORM_BITMAP(261, u":/app/about_logo.svg", Palette);
    PLATFORM_BITMAP(260, u":/app/about_diagram.svg", Palette);
    PLATFORM_BITMAP(159, u":/app/layout_settings.svg", Palette);
}
