// The catalogue's texts, templates and pictures for the store list box and view; change broadcasts and named pictures.
#include <res/IdsStoreList.h>
#include <res/StringIds.h>

#include <platform/res/Images.h>
#include <platform/res/Resources.h>

// The resource initialiser of storelist.qrc (naming it keeps the artwork linked in from the
// static library).
extern int qInitResources_storelist();

namespace {
// Registers the pictures on the first call only; later calls return at the flag.
void RegisterImages_StoreList()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    // Makes the ":/storelist/" paths known to Qt, so it has to come before the icons that name
    // them.
    qInitResources_storelist();
    PLATFORM_ICON(IDI_NAMED_PICTURE_DEFAULT, u":/storelist/named_default.svg");
    PLATFORM_ICON(IDI_STORELIST_ROW, u":/storelist/store_row.svg");
}
} // namespace

// May be called again: the helper guards the pictures, while the string table is handed over on
// each call.
void RegisterResources_StoreList()
{
    RegisterImages_StoreList();
    // IDS_STORELIST_ADDRESS takes a printf-style %s while the other formats here use %1 and %2, so
    // it has to be filled by a different formatting call. The spaces in " [" and " : " are part of
    // the text: a caller that joins the pieces gets "name [text]" only if they are kept.
    PLATFORM_STRINGS({
        {ID_VIEW_SHOW_PICTURES, u"Shows the stored pictures in lists, trees and forms\nShow Pictures"},
        {ID_VIEW_REFRESH_ALL, u"Reads the lists and views of every open store again\nRefresh All"},
        {ID_WINDOW_CLOSE_OBJECTS, u"Closes every object window; the stores stay open\nClose Object Windows"},
        {ID_STORE_MARK_MODIFIED, u"Marks the store as changed\nMark Changed"},
        {ID_STORELIST_DELETE, u"Deletes the selected stored name and its value\nDelete Name"},
        {IDS_STORELIST_NAME_OPEN, u" ["},
        {IDS_STORELIST_NAME_CLOSE, u"]"},
        {IDS_STORELIST_PART_SEPARATOR, u" : "},
        {IDS_STORELIST_ADDRESS, u"#%s"},
        {IDS_STORELIST_NO_TYPE, u"(no type)"},
        {IDS_STORELIST_NO_SELECTION, u""},
        {IDS_STORELIST_HEADER, u"Stored Names"},
        {IDS_STORELIST_DELETE_ASK, u"Delete the stored name \"%1\" and the value it holds?"},
        {IDS_STORELIST_DELETE_READONLY, u"The store is open read-only: stored names cannot be deleted."},
        {IDS_STORELIST_DELETE_SHOWN,
         u"\"%1\" is shown in an open object window. Close the window before deleting the name."},
        {IDS_STORELIST_DELETE_FAILED, u"\"%1\" could not be deleted: %2"},
        {IDS_STORELIST_NO_OBJECT, u"The stored name \"%1\" refers to no object: there is no form to open."},
    });
}
