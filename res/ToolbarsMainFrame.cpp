// The button sets of the main frame's bars: the id arrays and their strips (one hand-drawn
// SVG per command in res/artwork/mainframe/buttons), the logo behind the MDI client and the
// main frame's icon.
#include <res/StringIds.h>

#include <res/IdsAppDialogs.h>
#include <res/IdsEntryList.h>
#include <res/IdsMainFrame.h>
#include <res/IdsRegistries.h>
#include <res/IdsStoreDoc.h>
#include <res/IdsStoreList.h>
#include <platform/framework.h>

// Qt's resource compiler generates this function for a resource collection named mainframe. The
// declaration has to stand at global scope; inside a namespace it would name a different function
// and fail to link.
extern int qInitResources_mainframe();

// Index 8 of the horizontal zoom set is the place of the zoom box.

const UINT g_toolbar120Buttons[12] = {ID_FILE_NEW,   ID_FILE_OPEN,          ID_FILE_SAVE,  ID_SEPARATOR,
                                      ID_EDIT_CUT,   ID_EDIT_COPY,          ID_EDIT_PASTE, ID_SEPARATOR,
                                      ID_FILE_PRINT, ID_FILE_PRINT_PREVIEW, ID_SEPARATOR,  ID_APP_ABOUT};
// The store bar: a button that stands for a command of the menus carries that command.
const UINT g_toolbar119Buttons[13] = {ID_STORE_SHOW_PRIMARY,
                                      ID_STORE_BROWSE,
                                      ID_STORE_OBJECT_FORM,
                                      ID_STOREDOC_OPEN_OBJECT_DOC,
                                      ID_OBJECTDOC_SWITCH_PRESENTER,
                                      ID_SEPARATOR,
                                      ID_STOREDOC_NEW_STORED_NAME,
                                      ID_STORE_DELETE_OBJECT,
                                      ID_VIEW_REFRESH_ALL,
                                      ID_SEPARATOR,
                                      ID_OBJECT_OPEN_BY_NAME,
                                      ID_STORE_GOTO_ADDRESS,
                                      ID_STORE_STATISTICS};
// The size is written out in each of these sets. One initializer too many does not compile, but
// one too few leaves a 0 at the end, which is MFC's ID_SEPARATOR, so a removed button would turn
// into a trailing separator unless the size is lowered too. Here 11 slots are nine commands and
// two separators.
const UINT g_toolbar117Buttons[11] = {ID_DIAGRAM_SELECT, ID_DIAGRAM_LINK, ID_DIAGRAM_GROW,      ID_DIAGRAM_LAYOUT,
                                      ID_SEPARATOR,      ID_ALIGN_LEFT,   ID_ALIGN_TOP,         ID_ALIGN_RIGHT,
                                      ID_ALIGN_BOTTOM,   ID_SEPARATOR,    ID_DIAGRAM_PROPERTIES};
const UINT g_toolbar118Buttons[5] = {ID_WINDOW_CASCADE, ID_WINDOW_TILE_HORZ, ID_SEPARATOR, ID_CONTEXT_HELP,
                                     ID_HELP_INDEX};
// The three separators in a row are needed: those at 7 and 9 stand on either side of the zoom
// box's place at 8. A button added or removed before them shifts that place, and whatever relies
// on index 8 has to follow.
const UINT g_zoomBarHorzButtons[13] = {ID_ZOOM_IN,   ID_ZOOM_OUT,   ID_ZOOM_FIT,   ID_ZOOM_ACTUAL, ID_SEPARATOR,
                                       ID_LAYER_UP,  ID_LAYER_DOWN, ID_SEPARATOR,  ID_SEPARATOR,   ID_SEPARATOR,
                                       ID_VIEW_GRID, ID_VIEW_SNAP,  ID_VIEW_RULERS};
// This set has no place for the zoom box and ends with the previous and next zoom, so an index
// into one zoom set does not fit the other: ID_VIEW_GRID is at 10 in the horizontal set and at 8
// here.
const UINT g_zoomBarVertButtons[14] = {ID_ZOOM_IN,     ID_ZOOM_OUT,   ID_ZOOM_FIT,      ID_ZOOM_ACTUAL, ID_SEPARATOR,
                                       ID_LAYER_UP,    ID_LAYER_DOWN, ID_SEPARATOR,     ID_VIEW_GRID,   ID_VIEW_SNAP,
                                       ID_VIEW_RULERS, ID_SEPARATOR,  ID_ZOOM_PREVIOUS, ID_ZOOM_NEXT};

namespace {
// Taking the array by reference lets the compiler deduce N, so the copy holds every slot,
// separators included: g_toolbar118Buttons gives five elements. A plain pointer would not compile.
template <size_t N>
std::vector<UINT> Strip(const UINT (&ids)[N])
{
    return std::vector<UINT>(ids, ids + N);
}
} // namespace

// Registers the six button strips, then the prompts, the logo and the icon. A command new to a bar
// needs its picture in the buttons folder and a prompt in the table below, unless its text is
// registered elsewhere.
void RegisterToolbars_mainframe()
{
    // Later calls return at once. The flag is set before the work starts, so a call made from
    // within the registration would return as well.
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    // Makes the ":/mainframe/" paths below resolvable. Qt needs this explicit call when the
    // resources are linked from a static library, where the linker may drop their automatic
    // registration, and it has to come before a path is opened.
    qInitResources_mainframe();
    const char16_t* const buttons = u":/mainframe/buttons/";
    // The numbers match the IDS_BAR_CAPTION_ texts in res/Strings.cpp: 120 is Standard, 119 Store,
    // 117 Diagram and 118 Windows. Each strip id must stay paired with the set of the same number.
    PLATFORM_TOOLBAR(IDB_TOOLBAR_120, 16, 15, Strip(g_toolbar120Buttons), buttons);
    PLATFORM_TOOLBAR(IDB_TOOLBAR_119, 16, 15, Strip(g_toolbar119Buttons), buttons);
    PLATFORM_TOOLBAR(IDB_TOOLBAR_117, 16, 15, Strip(g_toolbar117Buttons), buttons);
    PLATFORM_TOOLBAR(IDB_TOOLBAR_118, 16, 15, Strip(g_toolbar118Buttons), buttons);
    PLATFORM_TOOLBAR(IDB_ZOOMBAR_HORZ, 16, 15, Strip(g_zoomBarHorzButtons), buttons);
    PLATFORM_TOOLBAR(IDB_ZOOMBAR_VERT, 16, 15, Strip(g_zoomBarVertButtons), buttons);
    // The buttons' prompts (status bar) and tips, "prompt\ntip", under their command ids; the
    // buttons that stand for the commands of the documents and the application take theirs.
    PLATFORM_STRINGS({
        {ID_FILE_NEW, u"Create a new store\nNew Store"},
        {ID_FILE_OPEN, u"Open an existing store\nOpen Store"},
        {ID_FILE_SAVE, u"Save the active document\nSave"},
        {ID_EDIT_CUT, u"Cut the selection to the clipboard\nCut"},
        {ID_EDIT_COPY, u"Copy the selection to the clipboard\nCopy"},
        {ID_EDIT_PASTE, u"Insert the clipboard contents\nPaste"},
        {ID_FILE_PRINT, u"Print the active document\nPrint"},
        {ID_FILE_PRINT_PREVIEW, u"Show the printed pages\nPrint Preview"},
        {ID_APP_ABOUT, u"Show the program, its version and its store engine\nAbout"},
        {ID_CONTEXT_HELP, u"Show help for the item clicked next\nHelp on Item"},
        {ID_HELP_INDEX, u"Show the help topics\nHelp Topics"},
        {ID_STORE_BROWSE, u"Browse the store by areas and address ranges\nBrowse Areas"},
        {ID_STORE_OBJECT_FORM, u"Show the selected object as a form\nObject Form"},
        {ID_STORE_GOTO_ADDRESS, u"Go to an object by its address\nGo to Address"},
        {ID_STORE_STATISTICS, u"Show the statistics of the store\nStatistics"},
        {ID_DIAGRAM_SELECT, u"Select and move diagram items\nSelect"},
        {ID_DIAGRAM_LINK, u"Draw a link between two items\nLink"},
        {ID_DIAGRAM_GROW, u"Add the objects the selected one refers to\nGrow"},
        {ID_DIAGRAM_LAYOUT, u"Lay out the diagram again\nLayout"},
        {ID_ALIGN_LEFT, u"Align the selected items on their left edges\nAlign Left"},
        {ID_ALIGN_TOP, u"Align the selected items on their top edges\nAlign Top"},
        {ID_ALIGN_RIGHT, u"Align the selected items on their right edges\nAlign Right"},
        {ID_ALIGN_BOTTOM, u"Align the selected items on their bottom edges\nAlign Bottom"},
        {ID_DIAGRAM_PROPERTIES, u"Show the properties of the selected item\nProperties"},
        {ID_ZOOM_IN, u"Show the diagram larger\nZoom In"},
        {ID_ZOOM_OUT, u"Show the diagram smaller\nZoom Out"},
        {ID_ZOOM_FIT, u"Fit the diagram into the window\nFit to Window"},
        {ID_ZOOM_ACTUAL, u"Show the diagram at its actual size\nActual Size"},
        {ID_LAYER_UP, u"Bring the selected items forward\nBring Forward"},
        {ID_LAYER_DOWN, u"Send the selected items backward\nSend Backward"},
        {ID_VIEW_GRID, u"Show or hide the grid\nGrid"},
        {ID_VIEW_SNAP, u"Snap items to the grid\nSnap to Grid"},
        {ID_VIEW_RULERS, u"Show or hide the rulers\nRulers"},
        {ID_ZOOM_PREVIOUS, u"Go back to the previous zoom\nPrevious Zoom"},
        {ID_ZOOM_NEXT, u"Go forward to the next zoom\nNext Zoom"},
    });
    // Both files sit beside the buttons folder in the same resource collection, so they too depend
    // on the qInitResources_mainframe call above.
    PLATFORM_BITMAP(IDB_LOGO, u":/mainframe/logo.svg");
    PLATFORM_ICON(IDI_MAINFRAME, u":/mainframe/storedesk.svg");
}
