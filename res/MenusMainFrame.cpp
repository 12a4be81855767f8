// The main frame's menu and accelerators (resource 122), the bars' context menu (184) and
// the resource module the main frame loads at creation.
#include <res/IdsAppCommands.h>
#include <res/IdsAppDialogs.h>
#include <res/IdsRegistries.h>
#include <res/IdsStoreDoc.h>
#include <res/StringIds.h>

#include <res/IdsEntryList.h>
#include <res/IdsEntrySheet.h>
#include <res/IdsMainFrame.h>
#include <res/IdsFormPanels.h>
#include <platform/framework.h>
#include <platform/res/MenuTable.h>

// Registers what the main frame looks up by resource id: its menu, its keyboard table, the context
// menu of the bars and a resource module. The bars come first, through a function defined
// elsewhere; then one lambda registers the same menu tree under two ids, so the frame and the
// document windows offer the same commands. Menu items and keys meet only in the command ids they
// share. The last step stores a function pointer in the module table, so the program's own
// resources are registered when that entry is called, not while this code runs.
void RegisterToolbars_mainframe();

namespace {
using platform::res::MenuItem;
using platform::res::MenuSeparator;

// The module's entry point: the program's resources.
void RegisterModuleResources()
{
    // Reached through the pointer given to RegisterModule below, so nothing in this block runs
    // until the module's entry is called by its name. The function must therefore keep taking no
    // arguments and returning nothing.
    RegisterResources_storedesk();
}
} // namespace

// Passes everything to the platform's tables in one run: bars, two menus from one tree, the bars'
// popup, the accelerators and the module entry. No run-once flag is kept here, so a second call
// makes the same registrations again.
void RegisterResources_mainframe()
{
    // Declared by hand above instead of through a header, so a change of its signature has to be
    // made in both places or the link fails.
    RegisterToolbars_mainframe();

    // The document windows (store, diagrams, objects) show the main frame's menu as theirs.
    const auto frameMenu = [](UINT nIDResource) {
        // An ampersand marks the access letter, and the text after \t is merely shown at the right
        // edge: "&New Store...\tCtrl+N" draws the shortcut, but the key works through the
        // accelerator entry with ID_FILE_NEW below. Change the two together. The access letters
        // differ within each popup and along the menu bar; View alone uses twenty, which is why
        // some fall inside a word, as in "Cop&y". Look for a free letter before adding an item.
        // The recent-store item starts grayed, so it cannot be chosen as registered.
        PLATFORM_MENU(
            nIDResource,
            POPUP(u"&File", MenuItem(u"&New Store...\tCtrl+N", ID_FILE_NEW),
                  MenuItem(u"&Open Store...\tCtrl+O", ID_FILE_OPEN), MenuItem(u"&Close", ID_FILE_CLOSE),
                  MenuItem(u"Close S&tore", ID_STORE_CLOSE), MenuSeparator(), MenuItem(u"&Save\tCtrl+S", ID_FILE_SAVE),
                  MenuItem(u"Save &As...", ID_FILE_SAVE_AS), MenuItem(u"Save A&ll", ID_STORE_SAVE_ALL),
                  MenuItem(u"&Import...", ID_STORE_IMPORT_FILE), MenuSeparator(),
                  MenuItem(u"&Print...\tCtrl+P", ID_FILE_PRINT), MenuItem(u"Print Pre&view", ID_FILE_PRINT_PREVIEW),
                  MenuSeparator(), MenuItem(u"Recent Store", ID_FILE_MRU_FILE1, MF_GRAYED), MenuSeparator(),
                  MenuItem(u"E&xit", ID_APP_EXIT)),
            POPUP(u"&Edit", MenuItem(u"Cu&t\tCtrl+X", ID_EDIT_CUT), MenuItem(u"&Copy\tCtrl+C", ID_EDIT_COPY),
                  MenuItem(u"&Paste\tCtrl+V", ID_EDIT_PASTE), MenuSeparator(),
                  MenuItem(u"&Go to Address...\tCtrl+G", ID_STORE_GOTO_ADDRESS), MenuSeparator(),
                  MenuItem(u"Show as &Bytes", ID_SUMMARY_TOGGLE_DUMP),
                  MenuItem(u"Save &Value...", ID_SUMMARY_SAVE_VALUE)),
            POPUP(u"&View", MenuItem(u"&Toolbars...", ID_VIEW_TOOLBARS_DLG), MenuSeparator(),
                  MenuItem(u"&Standard Bar", IDW_TOOLBAR_120), MenuItem(u"Sto&re Bar", IDW_TOOLBAR_119),
                  MenuItem(u"&Diagram Bar", IDW_TOOLBAR_117), MenuItem(u"&Windows Bar", IDW_TOOLBAR_118),
                  MenuItem(u"&Zoom Bar", IDW_ZOOMBAR), MenuItem(u"Status &Bar", ID_VIEW_STATUS_BAR), MenuSeparator(),
                  MenuItem(u"Zoom &In", ID_ZOOM_IN), MenuItem(u"Zoom O&ut", ID_ZOOM_OUT),
                  MenuItem(u"&Fit to Window", ID_ZOOM_FIT), MenuSeparator(), MenuItem(u"As Tr&ee", ID_STOREDOC_KIND_1),
                  MenuItem(u"As &Cloud", ID_STOREDOC_KIND_2), MenuItem(u"As &Member Boxes", ID_STOREDOC_KIND_3),
                  MenuItem(u"&As Member Pictures", ID_STOREDOC_KIND_4),
                  MenuItem(u"As &Nested Boxes", ID_STOREDOC_KIND_5), MenuItem(u"Open Cop&y", ID_STOREDOC_OPEN_COPY),
                  MenuSeparator(), MenuItem(u"Show &Pictures", ID_VIEW_SHOW_PICTURES),
                  MenuItem(u"Entries in the S&heet", ID_OBJECTDOC_SWITCH_PRESENTER),
                  MenuItem(u"Refresh A&ll", ID_VIEW_REFRESH_ALL), MenuSeparator(),
                  MenuItem(u"&Options...", ID_VIEW_OPTIONS)),
            POPUP(u"&Store", MenuItem(u"Show Store &Window", ID_STORE_SHOW_PRIMARY),
                  MenuItem(u"Open Stored &Item...", ID_STORE_OPEN_ITEM),
                  MenuItem(u"Stop &Loading", ID_STORE_STOP_LOADING),
                  MenuItem(u"Open &Object...\tCtrl+F", ID_OBJECT_OPEN_BY_NAME),
                  MenuItem(u"Open Object Dia&gram...", ID_DIAGRAM_NEW_OBJECT), MenuSeparator(),
                  MenuItem(u"&Delete Stored Item...", ID_STORE_DELETE_NAME),
                  MenuItem(u"Delete Defi&nition...", ID_STORE_DELETE_DEFINITION),
                  MenuItem(u"Delete Ob&ject...", ID_STORE_DELETE_OBJECT), MenuSeparator(),
                  MenuItem(u"&Browse Areas", ID_STORE_BROWSE), MenuItem(u"Object &Form", ID_STORE_OBJECT_FORM),
                  MenuSeparator(), MenuItem(u"S&tatistics...", ID_STORE_STATISTICS),
                  MenuItem(u"&Mark as Changed", ID_STORE_MARK_MODIFIED),
                  MenuItem(u"Chec&k Whole Store...", ID_STORE_CHECK_WHOLE), MenuSeparator(),
                  MenuItem(u"Store Shown Entries &As...", ID_OBJECTDOC_STORE_SHOWN)),
            POPUP(u"Shee&t", MenuItem(u"&Find in Sheet...", ID_SHEET_FIND), MenuItem(u"Find &Next", ID_SHEET_FIND_NEXT),
                  MenuItem(u"Load &All Elements", ID_SHEET_LOAD_ALL), MenuItem(u"&Reload", ID_SHEET_RELOAD),
                  MenuSeparator(), MenuItem(u"&Choose Setting...", ID_SHEET_SETTING_CHOOSE),
                  MenuItem(u"&Save Setting", ID_SHEET_SETTING_SAVE),
                  MenuItem(u"Sa&ve Setting As...", ID_SHEET_SETTING_SAVE_AS),
                  MenuItem(u"&Delete Setting...", ID_SHEET_SETTING_DELETE),
                  MenuItem(u"N&o Setting", ID_SHEET_SETTING_NONE),
                  MenuItem(u"Setting &Properties...", ID_SHEET_SETTING_PROPERTIES), MenuSeparator(),
                  MenuItem(u"Draw &Lines", ID_SHEET_MODE_LINE), MenuItem(u"Draw &Boxes", ID_SHEET_MODE_BOX),
                  MenuItem(u"Draw &Ellipses", ID_SHEET_MODE_ELLIPSE), MenuItem(u"Draw Arro&ws", ID_SHEET_MODE_ARROW),
                  MenuItem(u"Draw Notes on Cell Ran&ges", ID_SHEET_MODE_NOTE),
                  MenuItem(u"Draw &Marks", ID_SHEET_MODE_OTHER), MenuSeparator(),
                  POPUP(u"Ed&it Cells", MenuItem(u"&Copy", ID_SHEET_COPY), MenuItem(u"&Paste", ID_SHEET_PASTE),
                        MenuItem(u"&Delete", ID_SHEET_DELETE_SELECTION), MenuItem(u"Fill Do&wn", ID_SHEET_FILL_DOWN),
                        MenuItem(u"&Sort Rows", ID_SHEET_SORT), MenuItem(u"Fit &Row Heights", ID_SHEET_FIT_ROWS),
                        MenuSeparator(), MenuItem(u"&Bold", ID_SHEET_BOLD), MenuItem(u"&Italic", ID_SHEET_ITALIC),
                        MenuItem(u"&Underline", ID_SHEET_UNDERLINE), MenuItem(u"Align &Left", ID_SHEET_ALIGN_LEFT),
                        MenuItem(u"Ce&ntre", ID_SHEET_ALIGN_CENTRE), MenuSeparator(),
                        MenuItem(u"Show &Zeros", ID_SHEET_SHOW_ZERO), MenuItem(u"Recalcul&ate", ID_SHEET_RECALCULATE)),
                  POPUP(u"Drawing Ob&jects", MenuItem(u"Bring to &Front", ID_SHEET_TO_FRONT),
                        MenuItem(u"Send to &Back", ID_SHEET_TO_BACK), MenuItem(u"&Group or Ungroup", ID_SHEET_GROUP)),
                  MenuSeparator(), MenuItem(u"Sheet Fon&t...", ID_SHEET_FONT)),
            POPUP(u"&Window", MenuItem(u"&New Window", ID_WINDOW_NEW), MenuItem(u"&Cascade", ID_WINDOW_CASCADE),
                  MenuItem(u"&Tile", ID_WINDOW_TILE_HORZ), MenuItem(u"&Arrange Icons", ID_WINDOW_ARRANGE),
                  MenuSeparator(), MenuItem(u"Close &Object Windows", ID_WINDOW_CLOSE_OBJECTS)),
            POPUP(u"&Help", MenuItem(u"&Help Topics", ID_HELP_INDEX), MenuItem(u"&Using Help", ID_HELP_USING),
                  MenuSeparator(), MenuItem(u"&About StoreDesk...", ID_APP_ABOUT)));
    };
    // The lambda captures nothing and takes the id as its argument, so an edit to the tree above
    // reaches both menus at once.
    frameMenu(IDR_MAINFRAME);
    // The id of the document windows needs a full menu of its own, since menus are registered by
    // id and nothing here links this one to the main frame's.
    frameMenu(IDR_STORETYPE);

    // The items sit inside an outer "Bars" popup because a context menu is shown from a submenu,
    // not from the top level of a menu resource; the outer title is not seen then. The ids are
    // those of the View menu, so one handler serves both places. The status bar is left out here
    // and can be switched from the View menu.
    PLATFORM_MENU(IDR_BARS_POPUP,
                  POPUP(u"Bars", MenuItem(u"&Standard Bar", IDW_TOOLBAR_120), MenuItem(u"Sto&re Bar", IDW_TOOLBAR_119),
                        MenuItem(u"&Diagram Bar", IDW_TOOLBAR_117), MenuItem(u"&Windows Bar", IDW_TOOLBAR_118),
                        MenuItem(u"&Zoom Bar", IDW_ZOOMBAR), MenuSeparator(),
                        MenuItem(u"&Toolbars...", ID_VIEW_TOOLBARS_DLG)));

    // With FVIRTKEY the value is a virtual-key code, and for letters that is the capital: 'N' is
    // the N key, while 'n' (0x6E) would be the decimal key of the number pad. The nine Ctrl+letter
    // entries match the shortcut texts in the menu; F1, Shift+F1 and Ctrl+F4 have no menu text.
    // The table is registered for the main frame's id alone, not for IDR_STORETYPE.
    PLATFORM_ACCEL(IDR_MAINFRAME, {
                                      {'N', FVIRTKEY | FCONTROL, ID_FILE_NEW},
                                      {'O', FVIRTKEY | FCONTROL, ID_FILE_OPEN},
                                      {'S', FVIRTKEY | FCONTROL, ID_FILE_SAVE},
                                      {'P', FVIRTKEY | FCONTROL, ID_FILE_PRINT},
                                      {'X', FVIRTKEY | FCONTROL, ID_EDIT_CUT},
                                      {'C', FVIRTKEY | FCONTROL, ID_EDIT_COPY},
                                      {'V', FVIRTKEY | FCONTROL, ID_EDIT_PASTE},
                                      {'F', FVIRTKEY | FCONTROL, ID_OBJECT_OPEN_BY_NAME},
                                      {'G', FVIRTKEY | FCONTROL, ID_STORE_GOTO_ADDRESS},
                                      {VK_F1, FVIRTKEY, ID_HELP},
                                      {VK_F1, FVIRTKEY | FSHIFT, ID_CONTEXT_HELP},
                                      {VK_F4, FVIRTKEY | FCONTROL, ID_WINDOW_CLOSE_ACTIVE},
                                  });

    // The resource module, found by its fixed name through the module table.
    platform::RegisterModule(STOREDESK_RESOURCE_MODULE, {{STOREDESK_RESOURCE_ENTRY, &RegisterModuleResources}});
}
