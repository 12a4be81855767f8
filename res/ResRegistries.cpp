// The catalogue's texts, templates and pictures for open documents and frames, the open operations, application commands.
#include <res/IdsEntryList.h>
#include <res/IdsRegistries.h>
#include <res/IdsStoreList.h>
#include <res/IdsStoredForm.h>
#include <res/IdsMainFrame.h>
#include <res/StringIds.h>

#include <platform/framework.h>
#include <platform/res/MenuTable.h>
#include <platform/res/Resources.h>

namespace {
using platform::res::MenuItem;
using platform::res::MenuSeparator;
} // namespace

// Enters the strings and then three context menus. Nothing here is guarded by a flag, so a second
// call registers the same ids again. The menus use some of the command ids that also have a string
// here, such as ID_STORE_SHOW_PRIMARY and ID_OBJECT_OPEN_BY_NAME, so a renamed command may need
// its text changed in both places.
void RegisterResources_Registries()
{
    // The entries keyed by a command id (ID_...) hold two texts in the usual MFC form: the status
    // bar prompt, a line feed, then the tooltip. ID_STORE_CLOSE thus gives "Closes the store and
    // every window on it" and "Close Store". In the IDS_ entries a line feed is just a line break
    // in a message. The marks %1 to %3 are filled by number: with A, B and C the long title
    // becomes "A[B] C". Neighbouring literals are joined by the compiler, so the blank at the end
    // of the first piece is needed.
    PLATFORM_STRINGS({
        {ID_STORE_OPEN_ITEM, u"Opens a stored item of the store in a window of its own\nOpen Stored Item"},
        {ID_STORE_SHOW_PRIMARY, u"Brings the store's window to the front\nShow Store"},
        {ID_DIAGRAM_NEW_OBJECT, u"Starts a new object diagram\nNew Object Diagram"},
        {ID_BROWSER_OPEN, u"Reads the browser's saved selection\nOpen Selection"},
        {ID_BROWSER_SAVE, u"Saves the browser's selection\nSave Selection"},
        {ID_STORE_CLOSE, u"Closes the store and every window on it\nClose Store"},
        {ID_STORE_SAVE_ALL, u"Saves every open store window and diagram\nSave All"},
        {ID_STORE_STOP_LOADING, u"Stops loading the stored objects\nStop Loading"},
        {ID_OBJECT_OPEN_BY_NAME, u"Opens a stored object by its name\nOpen Object"},
        {ID_OBJECT_DEFINITION_PROPERTIES, u"Shows the properties of the definition\nProperties"},
        {ID_OBJECT_STORE_AS_OBJECT, u"Stores the value as an object of its own\nStore as Object"},
        {IDS_REG_UNNAMED_OBJECT, u"(object)"}, // the display name of an object without one
        {IDS_REG_FORM_TITLE, u"Object"},
        {IDS_REG_LOADING, u"The store is still loading its objects. Open the object again when loading has finished."},
        {IDS_REG_NO_CONNECTION,
         u"Objects cannot be opened: this store was opened as a file and has no connection to a store."},
        {IDS_REG_NOT_AVAILABLE, u"%1 cannot be opened: this window is not available in this version."},
        {IDS_REG_KIND_OBJECT_DOCUMENT, u"The object's entry list"},
        {IDS_REG_KIND_INSPECTOR, u"The inspector"},
        {IDS_REG_KIND_BROWSER, u"The browser"},
        {IDS_REG_KIND_ENTRY_DEFINITION, u"The entry definition editor"},
        {IDS_REG_KIND_STORE_ITEM_DIALOG, u"The list of stored items"},
        {IDS_REG_KIND_PROPERTIES, u"The definition properties"},
        {IDS_REG_NO_CLASS_FOR_DIAGRAM, u"No diagram can be made of this object: its class is not known."},
        {IDS_REG_ITEM_NOT_OPENED, u"The stored item could not be opened."},
        {IDS_REG_ITEM_NOT_OPENED_NAMED, u"The stored item \"%1\" could not be opened."},
        {IDS_REG_CLOSE_STORE_ASK, u"Close the store \"%1\" and every window on it?"},
        {IDS_REG_STORE_NOT_OPENED, u"The store \"%1\" could not be opened.\n%2"},
        {IDS_REG_MENU_PROPERTIES, u"Properties of \"%1\"..."},
        {IDS_REG_MENU_FORM_PROPERTIES, u"Definition of \"%1\"..."},
        {IDS_REG_MENU_CUT_MARK, u"..."},
        {IDS_REG_MENU_STORE_AS_OBJECT, u"&Store as Object..."},
        {IDS_REG_KIND_LARGE_ASK, u"The store holds %1 objects; this kind of diagram may take long to build for so "
                                 u"many. Show the hierarchy instead?"},
        {IDS_REG_KIND_LARGE_CONFIRM,
         u"The store holds %1 objects; this kind of diagram may take long to build for so many. Show it anyway?"},
        {IDS_REG_TITLE_UNKNOWN, u"(unknown object)"},
        {IDS_REG_TITLE_LONG, u"%1[%2] %3"},
        {IDS_REG_TITLE_SHORT, u"%1 %2"},
        {IDS_REG_ENTRYDEF_NO_CLASS, u"The entry cannot be edited: the class of the object is not known."},
        {IDS_REG_ENTRYDEF_UNDEFINED, u"The entry cannot be edited: the class of the object has no definition."},
        {IDS_REG_BROWSER_FAILED, u"The browser's selection could not be read or saved.\n%1"},
        {IDS_REG_LINK_EXISTS, u"\"%1\" refers to this object already."},
        {IDS_REG_LINK_FAILED, u"The link could not be written.\n%1"},
        {IDS_REG_NO_OBJECT_NODE, u"The object %1 was not stored: no store diagram shows the class %2."},
        {IDS_REG_ITEM_ALREADY_OPEN, u"The stored item %1 is shown in a store window already."},
        {IDS_REG_LINK_TARGET_UNREAD,
         u"The link could not be written.\nThe object to link to could not be read from the store."},
    });

    // The context menus of stored objects (plain and alternative) and of forms; the
    // definition items are appended when the menu is shown.
    PLATFORM_MENU(IDR_OBJECT_POPUP, POPUP(u"Object", MenuItem(u"&Open", ID_REFLABEL_OPEN), MenuSeparator(),
                                          MenuItem(u"&Refresh", ID_VIEW_REFRESH_ALL), MenuSeparator(),
                                          MenuItem(u"&Show Store", ID_STORE_SHOW_PRIMARY)));
    // The alternative form has no ID_REFLABEL_OPEN. It offers the entries and opening by name
    // instead, under two separate command ids, so a handler written for the plain menu's first
    // command is not reached from here. Refresh and Show Store keep the same ids in all three
    // menus, which lets one handler serve them.
    PLATFORM_MENU(IDR_OBJECT_POPUP_ALT, POPUP(u"Object", MenuItem(u"Open &Entries", ID_ENTRY_OPEN_ENTRIES),
                                              MenuItem(u"&Open Object...", ID_OBJECT_OPEN_BY_NAME),
                                              MenuItem(u"&Refresh", ID_VIEW_REFRESH_ALL), MenuSeparator(),
                                              MenuItem(u"&Show Store", ID_STORE_SHOW_PRIMARY)));
    PLATFORM_MENU(IDR_FORM_POPUP, POPUP(u"Form", MenuItem(u"&Refresh", ID_VIEW_REFRESH_ALL), MenuSeparator(),
                                        MenuItem(u"&Edit Entry Definition...", ID_FORM_EDIT_ENTRY_DEFINITION),
                                        MenuItem(u"Object &Diagram", ID_FORM_OPEN_OBJECT_DIAGRAM),
                                        MenuItem(u"&Inspector", ID_FORM_OPEN_INSPECTOR), MenuSeparator(),
                                        MenuItem(u"&Show Store", ID_STORE_SHOW_PRIMARY)));
}
