// The catalogue's texts, templates and pictures for the store document: opening, connection and content model.
#include <res/IdsStoreDoc.h>
#include <res/StringIds.h>

#include <platform/res/Resources.h>

void RegisterResources_StoreDoc()
{
    PLATFORM_STRINGS({
        {IDS_STOREDOC_DEFAULT_ITEM, u"Dictionary"},
        {IDS_STOREDOC_TITLE, u"Item %1"},
        {IDS_STOREDOC_NEW_NAME, u"Diagram %1"},
        {IDS_STOREDOC_FILE_MARKER, u".item"},
        {IDS_STOREDOC_CAPTION, u"StoreDesk"},
        {IDS_STOREDOC_SESSION_OPEN,
         u"A store is already open. Close it before another store or layout file is opened."},
        {IDS_STOREDOC_NO_ITEM, u"The item \"%1\" is neither stored in the store nor can it be made from its source."},
        {IDS_STOREDOC_FOREIGN_ITEM,
         u"The item \"%1\" was drawn over another store: more than ten of its elements are unknown to this store."},
        {IDS_STOREDOC_IMPORT_FAILED, u"The store's diagram item cannot be read. The store is not opened."},
        {IDS_STOREDOC_FILE_FAILED, u"\"%1\" is not a layout file that can be opened."},
        {IDS_STOREDOC_FILE_DAMAGED, u"\"%1\" cannot be opened. %2"},
        {IDS_STOREDOC_CLOSE_FAILED, u"The store did not close cleanly: %1"},
        {IDS_STOREDOC_SAVE_READONLY,
         u"The store is read-only: the layout cannot be saved into it. Save it to a file instead."},
        {IDS_STOREDOC_EXPORT_FAILED, u"The layout could not be written to \"%1\"."},
        {IDS_STOREDOC_EXPORT_TEMP_FAILED, u"The layout could not be prepared for saving into the store."},
        {IDS_STOREDOC_NO_STORE, u"No store is open: the layout can be saved only to a file."},
        {IDS_STOREDOC_SAVED, u"Saved \"%1\"."},
        {IDS_STOREDOC_KIND_NAME_1, u"tree"},
        {IDS_STOREDOC_KIND_NAME_2, u"cloud"},
        {IDS_STOREDOC_KIND_NAME_3, u"member-box (figures)"},
        {IDS_STOREDOC_KIND_NAME_4, u"member-box (pictures)"},
        {IDS_STOREDOC_KIND_NAME_5, u"nested-box"},
    });
}
