// The catalogue's texts, templates and pictures for the store document: opening, connection and content model.
#include <res/IdsMainFrame.h>
#include <res/IdsStoreDoc.h>
#include <res/IdsStoreList.h>
#include <res/StringIds.h>

#include <platform/res/MenuTable.h>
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
        {IDS_STOREDOC_KIND_BARRED,
         u"This item cannot be shown as nested boxes: its classes refer to each other in a circle."},
        {IDS_STOREDOC_KIND_FAILED, u"The %1 diagram could not be made: %2\nThe window is closed."},
        {IDS_STOREDOC_SAVE_EXISTS, u"The store already holds an item \"%1\". Replace it?"},
        {IDS_STOREDOC_SAVE_DEFAULT_ASK, u"Save the layout of the store's diagram?"},
        {IDS_STOREDOC_SAVE_ITEM_ASK, u"Save the layout of the item \"%1\"?"},
        {IDS_STOREDOC_FILE_EXTENSION, u".item"},
        {IDS_STOREDOC_EXTENSION_KEEP, u".it"},
        {IDS_STOREDOC_SCRATCH_ITEM, u"~Import"},
        {IDS_STOREDOC_IMPORT_NO_ITEM, u"The store \"%1\" holds no diagram that could be imported."},
        {IDS_STOREDOC_IMPORT_FOREIGN, u"The diagram of \"%1\" was drawn over another store and cannot be imported."},
        {IDS_STOREDOC_IMPORT_UNREAD, u"The diagram of \"%1\" could not be read."},
        {IDS_STOREDOC_IMPORT_KEEP_ASK,
         u"The layout of \"%1\" was merged into this diagram. Add the elements of \"%1\" that this diagram lacks?"},
        {IDS_STOREDOC_IMPORT_NO_KEEP, u"\"%1\" holds no element of this store that the diagram lacks."},
        {IDS_STOREDOC_IMPORT_NO_MERGE, u"Nothing in \"%1\" matches this diagram: nothing was imported."},
        {IDS_STOREDOC_ESCAPE_LINE, u"&#13;&#10;"},
        {IDS_STOREDOC_ESCAPE_TAB, u"&#x0009;"},
        {IDS_STOREDOC_ESCAPED_LINE, u"\r\n"},
        {IDS_STOREDOC_ESCAPED_TAB, u"\t"},
        {ID_STOREDOC_KIND_1, u"Show the diagram as a tree\nTree"},
        {ID_STOREDOC_KIND_2, u"Show the diagram as a cloud\nCloud"},
        {ID_STOREDOC_KIND_3, u"Show the diagram as member boxes with figures\nMember Boxes"},
        {ID_STOREDOC_KIND_4, u"Show the diagram as member boxes with pictures\nMember Pictures"},
        {ID_STOREDOC_KIND_5, u"Show the diagram as nested boxes\nNested Boxes"},
        {ID_STOREDOC_OPEN_COPY, u"Open the diagram in a further window\nOpen Copy"},
        {ID_STOREDOC_CLEAR_SELECTION, u"Drop the selection of the node\nClear Selection"},
        {ID_STOREDOC_TOGGLE_LINKS_1, u"Show or hide the diagram's links of the first class\nLinks 1"},
        {ID_STOREDOC_TOGGLE_LINKS_2, u"Show or hide the diagram's links of the second class\nLinks 2"},
        {ID_STOREDOC_TOGGLE_LINKS_3, u"Show or hide the diagram's links of the third class\nLinks 3"},
        {ID_STOREDOC_TOGGLE_LINKS_4, u"Show or hide the diagram's links of the fourth class\nLinks 4"},
    });

    using platform::res::MenuItem;
    using platform::res::MenuSeparator;
    // What every menu of the diagram offers: the link filters and the kinds.
    const auto diagramMenu = [](UINT nID, auto... items) {
        PLATFORM_MENU(nID, POPUP(u"Diagram", items..., MenuItem(u"Links of Class &1", ID_STOREDOC_TOGGLE_LINKS_1),
                                 MenuItem(u"Links of Class &2", ID_STOREDOC_TOGGLE_LINKS_2),
                                 MenuItem(u"Links of Class &3", ID_STOREDOC_TOGGLE_LINKS_3),
                                 MenuItem(u"Links of Class &4", ID_STOREDOC_TOGGLE_LINKS_4), MenuSeparator(),
                                 MenuItem(u"As &Tree", ID_STOREDOC_KIND_1), MenuItem(u"As &Cloud", ID_STOREDOC_KIND_2),
                                 MenuItem(u"As &Member Boxes", ID_STOREDOC_KIND_3),
                                 MenuItem(u"As Member &Pictures", ID_STOREDOC_KIND_4),
                                 MenuItem(u"As &Nested Boxes", ID_STOREDOC_KIND_5), MenuSeparator(),
                                 MenuItem(u"Open Cop&y", ID_STOREDOC_OPEN_COPY)));
    };
    diagramMenu(IDR_STOREDOC_MENU_NONE);
    diagramMenu(IDR_STOREDOC_MENU_LINK);
    for (UINT nID :
         {IDR_STOREDOC_MENU_SELECTION, IDR_STOREDOC_MENU_NODE, IDR_STOREDOC_MENU_CHOSEN, IDR_STOREDOC_MENU_REGISTERED})
        diagramMenu(nID, MenuItem(u"C&lear Selection", ID_STOREDOC_CLEAR_SELECTION), MenuSeparator());
    PLATFORM_MENU(IDR_STOREDOC_MENU_STORE_LIST,
                  POPUP(u"Stored Names", MenuItem(u"Object &Form", ID_STORE_OBJECT_FORM), MenuSeparator(),
                        MenuItem(u"&Delete Stored Name...", ID_STORELIST_DELETE)));
}
