// The catalogue's texts, templates and pictures for the store document: opening, connection and content model.
#include <res/IdsMainFrame.h>
#include <res/IdsEntryList.h>
#include <res/IdsStoreDoc.h>
#include <res/IdsStoreList.h>
#include <res/StringIds.h>

#include <platform/res/MenuTable.h>
#include <platform/res/Resources.h>

#include <tuple>

// Fills the platform's resource tables with the wording and the context menus of the store
// document and its diagram. The string table goes in first, then the menus, and the two are tied
// together only by command id. The diagram's menus pass through one local lambda, which puts a
// shared tail after the items it is given, so a change to that tail reaches them all. The menus
// for nodes also share a block of dialog items, held as a tuple and unpacked where those menus are
// built. The stored names' menu is built apart and has neither shared part.
void RegisterResources_StoreDoc()
{
    // Entries under an ID_ command hold two texts split by the newline: a long prompt, then a
    // short name, so ID_STOREDOC_KIND_1 gives "Show the diagram as a tree" and "Tree". In IDS_
    // entries such as IDS_STOREDOC_KIND_FAILED the newline is a plain line break. Some texts are
    // fragments that must fit a sentence: the WHAT entries are lower-case plurals, as "The %1 are
    // not available in this version." needs, giving "The entry types are not available...". The
    // ESCAPE and ESCAPED entries pair up: "&#13;&#10;" is the character-reference form of "\r\n",
    // and "&#x0009;" that of a tab, so change neither side alone.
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
        {IDS_STOREDOC_LINK_REFUSED, u"The link \"%1\" cannot be deleted: the definition \"%2\" uses it."},
        {IDS_STOREDOC_RELATED_REFUSED, u"\"%1\" cannot be taken out of the diagram: \"%2\" refers to it."},
        {IDS_STOREDOC_RELATED_DEFINED,
         u"\"%1\" cannot be taken out of the diagram: the definition \"%2\" is made over it."},
        {IDS_STOREDOC_NEW_NODE_CAPTION, u"New Node"},
        {IDS_STOREDOC_NAME_TAKEN, u"The diagram already has an element \"%1\". Give another name."},
        {IDS_STOREDOC_FIND_NODE_MISSING, u"This diagram has no node \"%1\"."},
        {IDS_STOREDOC_NEW_STORED_CAPTION, u"New Stored Name"},
        {IDS_STOREDOC_NEW_STORED_PROPOSAL, u"NewName"},
        {IDS_STOREDOC_NEW_STORED_REFUSED, u"\"%1\" cannot be a stored name: a class has that name."},
        {IDS_STOREDOC_STORE_AS_REPLACE, u"The store holds no name \"%1\" yet. Make it?"},
        {IDS_STOREDOC_STORE_AS_ASK, u"Store the object under the name \"%1\"?"},
        {IDS_STOREDOC_LINK_EXISTS, u"\"%1\" is linked to \"%2\" already."},
        {IDS_STOREDOC_MEMBER_ASK, u"\"%1\" has stored objects.\n%2\nAdd a node for a further element first (Yes), or "
                                  u"edit the text at once (No)?"},
        {IDS_STOREDOC_MEMBER_NODE_CAPTION, u"Node of the Further Element"},
        {IDS_STOREDOC_NOT_AVAILABLE, u"The %1 are not available in this version."},
        {IDS_STOREDOC_WHAT_ITEM_PROPERTIES, u"item properties"},
        {IDS_STOREDOC_ITEMPROP_UNLINKED,
         u"\"%1\" is not linked with the selection \"%2\": its properties cannot be edited here."},
        {IDS_STOREDOC_WHAT_OBJECT_INFO, u"object information sheets"},
        {IDS_STOREDOC_WHAT_DEFINITION, u"definition properties"},
        {IDS_STOREDOC_WHAT_ENTRY_TYPES, u"entry types"},
        {IDS_STOREDOC_LOAD_RUNNING, u"Loading: %1 objects..."},
        {IDS_STOREDOC_LOAD_BATCHES, u"Loaded %1 objects."},
        {IDS_STOREDOC_LOAD_NAME, u"Loading by name: %1 objects..."},
        {IDS_STOREDOC_LOAD_DONE, u"Loaded %1 objects in all."},
        {IDS_STOREDOC_LOAD_STOPPED, u"Loading stopped after %1 objects."},
        {IDS_STOREDOC_LOAD_FAILED, u"Loading the store's objects stopped after an error."},
        {IDS_STOREDOC_MEMBER_TEXTS, u"Members of %1"},
        {ID_STOREDOC_LINK_TO_STORED, u"Link a name of the item to the stored name\nLink to Stored Name"},
        {ID_STOREDOC_APPLY_MARK, u"Mark the node as related to the selection\nApply Mark"},
        {ID_STOREDOC_REMOVE_MARK, u"Remove the node's mark\nRemove Mark"},
        {ID_STOREDOC_SELECT_NODE, u"Make the chosen node the selection\nSelect Node"},
        {ID_STOREDOC_FIND_NODE, u"Find a node of the diagram by its name\nFind Node"},
        {ID_STOREDOC_CHOOSE_NODE, u"Choose the node and show its entries\nChoose"},
        {ID_STOREDOC_CHOOSE_AGAIN, u"Show the chosen node's entries again\nChoose Again"},
        {ID_STOREDOC_SHOW_ENTRIES, u"Show the node's entries\nShow Entries"},
        {ID_STOREDOC_DELETE_LINK, u"Delete the link from the store\nDelete Link"},
        {ID_STOREDOC_REMOVE_RELATED_1, u"Take the nodes related to the node out of the diagram\nRemove Related"},
        {ID_STOREDOC_REMOVE_RELATED_2, u"Take the node and its related nodes out of the diagram\nRemove With Related"},
        {ID_STOREDOC_REMOVE_RELATED_3, u"Take the nodes below the node out of the diagram\nRemove Below"},
        {ID_STOREDOC_NEW_NODE, u"Add a node next to the node\nNew Node"},
        {ID_STOREDOC_REMOVE_CHOSEN, u"Take the chosen node out of the diagram\nRemove Chosen"},
        {ID_STOREDOC_REMOVE_REGISTERED, u"Take the registered node out of the diagram\nRemove Registered"},
        {ID_STOREDOC_NEW_STORED_NAME, u"Make a new stored name\nNew Stored Name"},
        {ID_STOREDOC_STORE_OBJECT_AS, u"Store the entry's object under a name\nStore Object As"},
        {ID_STOREDOC_STORE_BINDING_AS, u"Store the entries' binding under a name\nStore Binding As"},
        {ID_STOREDOC_SHOW_MEMBER_TEXTS, u"Show the texts of the node's members\nMember Texts"},
        {ID_STOREDOC_EDIT_MEMBER_TEXT, u"Edit the text of the node's members\nEdit Member Text"},
        {ID_STOREDOC_EDIT_ENTRY_TYPES, u"Edit the entry types of the node\nEntry Types"},
        {ID_STOREDOC_DEFINITION_PROPS, u"Show the properties of the node's definition\nDefinition Properties"},
        {ID_STOREDOC_ITEM_PROPERTIES, u"Show the properties of the node in this item\nItem Properties"},
        {ID_STOREDOC_OBJECT_INFO, u"Show information about the node's objects\nObject Information"},
        {ID_STOREDOC_PRINT_PAGES, u"Print the diagram over a grid of pages\nPrint Pages"},
        {ID_STOREDOC_OPEN_OBJECT_DOC, u"Open the entries in a window of their own\nOpen Entries"},
        {ID_STOREDOC_OPEN_OBJECT_DIAGRAM, u"Open the selected entry in an object diagram\nObject Diagram"},
        {ID_STOREDOC_OPEN_INSPECTOR, u"Inspect the selected entry's object\nInspect"},
        {ID_STOREDOC_OPEN_OBJECT, u"Open the selected entry's object\nOpen Entry"},
        {ID_STOREDOC_EDIT_ENTRY_DEFINITION, u"Edit the definition of the selected entry\nEntry Definition"},
        {ID_STOREDOC_LOAD_INFO, u"Tell whether the node's objects are all loaded\nLoad State"},
        {IDS_STOREDOC_LOAD_INFO,
         u"Every object of the store is loaded: the entries of the node are complete and its links are all drawn."},
    });

    using platform::res::MenuItem;
    using platform::res::MenuSeparator;
    // What every menu of the diagram offers after its own items: the link filters, the kinds,
    // the copy and printing.
    const auto diagramMenu = [](UINT nID, auto... items) {
        // The caller's items are expanded first and the shared tail follows: eleven commands in
        // three groups (four link filters, five kinds, then copy and print) with two separators
        // between them. The tail does not begin with a separator, so each caller must end its own
        // items with one, or its last command runs straight into "Links of Class 1". The packs
        // differ in length and type, which is why the lambda is generic and is instantiated anew
        // for each different list of items.
        PLATFORM_MENU(nID, POPUP(u"Diagram", items..., MenuItem(u"Links of Class &1", ID_STOREDOC_TOGGLE_LINKS_1),
                                 MenuItem(u"Links of Class &2", ID_STOREDOC_TOGGLE_LINKS_2),
                                 MenuItem(u"Links of Class &3", ID_STOREDOC_TOGGLE_LINKS_3),
                                 MenuItem(u"Links of Class &4", ID_STOREDOC_TOGGLE_LINKS_4), MenuSeparator(),
                                 MenuItem(u"As &Tree", ID_STOREDOC_KIND_1), MenuItem(u"As &Cloud", ID_STOREDOC_KIND_2),
                                 MenuItem(u"As &Member Boxes", ID_STOREDOC_KIND_3),
                                 MenuItem(u"As Member &Pictures", ID_STOREDOC_KIND_4),
                                 MenuItem(u"As &Nested Boxes", ID_STOREDOC_KIND_5), MenuSeparator(),
                                 MenuItem(u"Open Cop&y", ID_STOREDOC_OPEN_COPY),
                                 MenuItem(u"Print Pa&ges...", ID_STOREDOC_PRINT_PAGES)));
    };
    // on empty space: besides finding a node, what the entries pane's selected entry offers
    diagramMenu(IDR_STOREDOC_MENU_NONE, MenuItem(u"&Find Node...", ID_STOREDOC_FIND_NODE),
                MenuItem(u"N&ew Stored Name...", ID_STOREDOC_NEW_STORED_NAME), MenuSeparator(),
                MenuItem(u"O&pen Entry", ID_STOREDOC_OPEN_OBJECT),
                MenuItem(u"Open Entries in a &Window", ID_STOREDOC_OPEN_OBJECT_DOC),
                MenuItem(u"Entry in an &Object Diagram", ID_STOREDOC_OPEN_OBJECT_DIAGRAM),
                MenuItem(u"&Inspect Entry", ID_STOREDOC_OPEN_INSPECTOR),
                MenuItem(u"Entry &Definition...", ID_STOREDOC_EDIT_ENTRY_DEFINITION),
                MenuItem(u"Entries in the S&heet", ID_OBJECTDOC_SWITCH_PRESENTER), MenuSeparator());
    // One command of its own and the separator that sets off the tail, so the finished menu has 1
    // + 11 = 12 commands and 1 + 2 = 3 separators. The node dialogs are left out, as their items
    // speak of a node and this menu is for a link.
    diagramMenu(IDR_STOREDOC_MENU_LINK, MenuItem(u"&Delete Link", ID_STOREDOC_DELETE_LINK), MenuSeparator());
    // the node's dialogs, offered on every node
    const auto nodeDialogs = [] {
        // A parameter pack cannot be returned or kept in a variable, so the items travel as a
        // tuple until std::apply turns them back into arguments. Separators are elements like the
        // others: the tuple has seven, five commands and two separators. The closing separator is
        // the one diagramMenu expects before its tail, so it must stay last, and a new dialog
        // belongs in front of it. Whatever is added here appears in all four node menus.
        return std::make_tuple(MenuItem(u"Load S&tate...", ID_STOREDOC_LOAD_INFO), MenuSeparator(),
                               MenuItem(u"Item P&roperties...", ID_STOREDOC_ITEM_PROPERTIES),
                               MenuItem(u"Object &Information...", ID_STOREDOC_OBJECT_INFO),
                               MenuItem(u"De&finition Properties...", ID_STOREDOC_DEFINITION_PROPS),
                               MenuItem(u"Entry T&ypes...", ID_STOREDOC_EDIT_ENTRY_TYPES), MenuSeparator());
    };
    // Unpacks the tuple once and builds the four node menus from the same pack. Each diagramMenu
    // call takes its items by value, so expanding dialogs copies them and leaves the pack whole
    // for the next menu; moving them out in one call could spoil the menus after it. Capturing
    // diagramMenu by reference is enough because std::apply calls the lambda at once, while the
    // locals are still alive.
    std::apply(
        [&](auto... dialogs) {
            // The menu for the selection. Clear Selection and Edit Member Text appear in no other
            // diagram menu, while choosing and removing a node are not offered here. The separator
            // before the dialogs divides them from the menu's own items; the one that ends them
            // comes with the pack. Counted through, that makes 4 own commands, 5 dialogs and 11
            // from the tail, 20 in all, with 1 + 2 + 2 = 5 separators.
            diagramMenu(IDR_STOREDOC_MENU_SELECTION, MenuItem(u"C&lear Selection", ID_STOREDOC_CLEAR_SELECTION),
                        MenuItem(u"&Edit Member Text...", ID_STOREDOC_EDIT_MEMBER_TEXT),
                        MenuItem(u"Show &Entries", ID_STOREDOC_SHOW_ENTRIES),
                        MenuItem(u"&New Node...", ID_STOREDOC_NEW_NODE), MenuSeparator(), dialogs...);
            // The menu for the chosen node is the only one with Select Node, whose prompt says
            // that it makes the chosen node the selection. Choose Again stands where the
            // registered and plain node menus have Choose, under a different id. Member texts are
            // shown from here but edited from the selection's menu, again as two separate
            // commands, so a handler for one does not serve the other.
            diagramMenu(IDR_STOREDOC_MENU_CHOSEN, MenuItem(u"&Select Node", ID_STOREDOC_SELECT_NODE),
                        MenuItem(u"Choose &Again", ID_STOREDOC_CHOOSE_AGAIN),
                        MenuItem(u"Show &Member Texts...", ID_STOREDOC_SHOW_MEMBER_TEXTS),
                        MenuItem(u"Show &Entries", ID_STOREDOC_SHOW_ENTRIES),
                        MenuItem(u"&New Node...", ID_STOREDOC_NEW_NODE),
                        MenuItem(u"Remove C&hosen Node", ID_STOREDOC_REMOVE_CHOSEN), MenuSeparator(), dialogs...);
            // The first three commands are those that also open the plain node menu, with the same
            // ids, so one handler can serve both. Removal has an id of its own, apart from Remove
            // Chosen Node, which lets the handler tell which node is meant without asking where
            // the menu came from. The mark and related-node groups of the plain node menu are not
            // offered here.
            diagramMenu(
                IDR_STOREDOC_MENU_REGISTERED, MenuItem(u"&Choose", ID_STOREDOC_CHOOSE_NODE),
                MenuItem(u"Show &Entries", ID_STOREDOC_SHOW_ENTRIES), MenuItem(u"&New Node...", ID_STOREDOC_NEW_NODE),
                MenuItem(u"Remove Re&gistered Node", ID_STOREDOC_REMOVE_REGISTERED), MenuSeparator(), dialogs...);
            // The longest of the menus: 8 own commands, 5 dialogs and 11 from the tail make 24.
            // Apply Mark and Remove Mark are both listed, since the table is fixed and does not
            // depend on whether the node has a mark. The three removals differ in reach, by their
            // prompts: the first takes out the related nodes, the second the node together with
            // them, the third the nodes below it. Keep the numbered ids matched to these labels,
            // because the numbers alone do not tell which is which.
            diagramMenu(IDR_STOREDOC_MENU_NODE, MenuItem(u"&Choose", ID_STOREDOC_CHOOSE_NODE),
                        MenuItem(u"Show &Entries", ID_STOREDOC_SHOW_ENTRIES),
                        MenuItem(u"&New Node...", ID_STOREDOC_NEW_NODE), MenuSeparator(),
                        MenuItem(u"Apply M&ark", ID_STOREDOC_APPLY_MARK),
                        MenuItem(u"Remove Mar&k", ID_STOREDOC_REMOVE_MARK), MenuSeparator(),
                        MenuItem(u"Remove Related &Nodes", ID_STOREDOC_REMOVE_RELATED_1),
                        MenuItem(u"Remove &With Related", ID_STOREDOC_REMOVE_RELATED_2),
                        MenuItem(u"Remove &Below", ID_STOREDOC_REMOVE_RELATED_3), MenuSeparator(), dialogs...);
        },
        nodeDialogs());
    // Built directly and not through diagramMenu, because link filters and diagram kinds have no
    // meaning for a list of names; with no tail to follow, it needs no closing separator. Its ids
    // come from more than one group: the prompt for ID_STORELIST_DELETE is registered by
    // RegisterResources_StoreList, not in the table above. New Stored Name has the same id as in
    // the diagram's empty-space menu, so both places send the same command.
    PLATFORM_MENU(IDR_STOREDOC_MENU_STORE_LIST,
                  POPUP(u"Stored Names", MenuItem(u"Object &Form", ID_STORE_OBJECT_FORM), MenuSeparator(),
                        MenuItem(u"&New Stored Name...", ID_STOREDOC_NEW_STORED_NAME),
                        MenuItem(u"Store &Object As...", ID_STOREDOC_STORE_OBJECT_AS),
                        MenuItem(u"Store &Binding As...", ID_STOREDOC_STORE_BINDING_AS),
                        MenuItem(u"&Link to Stored Name...", ID_STOREDOC_LINK_TO_STORED), MenuSeparator(),
                        MenuItem(u"&Delete Stored Name...", ID_STORELIST_DELETE)));
}
