// The button sets of the main frame's bars: the id arrays and their strips (one hand-drawn
// SVG per command in res/artwork/mainframe/buttons), the logo behind the MDI client and the
// main frame's icon.
#include <res/StringIds.h>

#include <app/MainFrameIds.h>
#include <platform/framework.h>

extern int qInitResources_mainframe();

// Index 8 of the horizontal zoom set is the place of the zoom box.

const UINT g_toolbar120Buttons[12] = {ID_FILE_NEW,    ID_FILE_OPEN,  ID_FILE_SAVE,          ID_SEPARATOR,
                                      ID_EDIT_CUT,    ID_EDIT_COPY,  ID_EDIT_PASTE,         ID_SEPARATOR,
                                      ID_FILE_PRINT,  ID_FILE_PRINT_PREVIEW, ID_SEPARATOR,  ID_APP_ABOUT};
const UINT g_toolbar119Buttons[13] = {ID_STORE_CLASS_DIAGRAM, ID_STORE_BROWSE,  ID_STORE_OBJECT_FORM, ID_STORE_ENTRY_LIST,
                                      ID_STORE_SHEET,         ID_SEPARATOR,     ID_OBJECT_NEW,        ID_OBJECT_DELETE,
                                      ID_OBJECT_REFRESH,      ID_SEPARATOR,     ID_OBJECT_FIND,       ID_STORE_GOTO_ADDRESS,
                                      ID_STORE_STATISTICS};
const UINT g_toolbar117Buttons[11] = {ID_DIAGRAM_SELECT, ID_DIAGRAM_LINK, ID_DIAGRAM_GROW, ID_DIAGRAM_LAYOUT,
                                      ID_SEPARATOR,      ID_ALIGN_LEFT,   ID_ALIGN_TOP,    ID_ALIGN_RIGHT,
                                      ID_ALIGN_BOTTOM,   ID_SEPARATOR,    ID_DIAGRAM_PROPERTIES};
const UINT g_toolbar118Buttons[5] = {ID_WINDOW_CASCADE, ID_WINDOW_TILE_HORZ, ID_SEPARATOR, ID_CONTEXT_HELP,
                                     ID_HELP_INDEX};
const UINT g_zoomBarHorzButtons[13] = {ID_ZOOM_IN,   ID_ZOOM_OUT,    ID_ZOOM_FIT,   ID_ZOOM_ACTUAL, ID_SEPARATOR,
                                       ID_LAYER_UP,  ID_LAYER_DOWN,  ID_SEPARATOR,  ID_SEPARATOR,   ID_SEPARATOR,
                                       ID_VIEW_GRID, ID_VIEW_SNAP,   ID_VIEW_RULERS};
const UINT g_zoomBarVertButtons[14] = {ID_ZOOM_IN,    ID_ZOOM_OUT,   ID_ZOOM_FIT,      ID_ZOOM_ACTUAL, ID_SEPARATOR,
                                       ID_LAYER_UP,   ID_LAYER_DOWN, ID_SEPARATOR,     ID_VIEW_GRID,   ID_VIEW_SNAP,
                                       ID_VIEW_RULERS, ID_SEPARATOR, ID_ZOOM_PREVIOUS, ID_ZOOM_NEXT};

namespace {
template <size_t N>
std::vector<UINT> Strip(const UINT (&ids)[N])
{
    return std::vector<UINT>(ids, ids + N);
}
} // namespace

void RegisterToolbars_mainframe()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    qInitResources_mainframe();
    const char16_t* const buttons = u":/mainframe/buttons/";
    PLATFORM_TOOLBAR(IDB_TOOLBAR_120, 16, 15, Strip(g_toolbar120Buttons), buttons);
    PLATFORM_TOOLBAR(IDB_TOOLBAR_119, 16, 15, Strip(g_toolbar119Buttons), buttons);
    PLATFORM_TOOLBAR(IDB_TOOLBAR_117, 16, 15, Strip(g_toolbar117Buttons), buttons);
    PLATFORM_TOOLBAR(IDB_TOOLBAR_118, 16, 15, Strip(g_toolbar118Buttons), buttons);
    PLATFORM_TOOLBAR(IDB_ZOOMBAR_HORZ, 16, 15, Strip(g_zoomBarHorzButtons), buttons);
    PLATFORM_TOOLBAR(IDB_ZOOMBAR_VERT, 16, 15, Strip(g_zoomBarVertButtons), buttons);
    PLATFORM_BITMAP(IDB_LOGO, u":/mainframe/logo.svg");
    PLATFORM_ICON(IDI_MAINFRAME, u":/mainframe/storedesk.svg");
}
