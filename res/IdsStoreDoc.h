// Ids of the catalogue's texts and templates for the store document: opening, connection and content model (ranges 25000-25099).
#pragma once

#include <platform/res/ids.h>

#define IDS_STOREDOC_DEFAULT_ITEM 25000       // the fixed default item of every store (the engine's own name)
#define IDS_STOREDOC_TITLE 25001              // %1 the bound item name: the document's title
#define IDS_STOREDOC_NEW_NAME 25002           // %1 a number: the generated name of a new further document
#define IDS_STOREDOC_FILE_MARKER 25003        // the file marker: a store name containing it names a layout file
#define IDS_STOREDOC_CAPTION 25004            // caption of the plain box of a further document that cannot be made
#define IDS_STOREDOC_SESSION_OPEN 25005       // refusal: a store is already open through the connection
#define IDS_STOREDOC_NO_ITEM 25006            // %1 the item name: neither the store nor the source item provides it
#define IDS_STOREDOC_FOREIGN_ITEM 25007       // %1 the item name: the item was drawn over another store
#define IDS_STOREDOC_IMPORT_FAILED 25008      // the store's item could not be read
#define IDS_STOREDOC_FILE_FAILED 25009        // %1 the file: not a layout file that can be opened
#define IDS_STOREDOC_FILE_DAMAGED 25026       // %1 the file, %2 the engine's reason: a layout file refused as damaged
#define IDS_STOREDOC_CLOSE_FAILED 25011       // %1 the engine's message: the connection did not close cleanly
#define IDS_STOREDOC_SAVE_READONLY 25012      // refusal: the store is read-only and cannot take the layout
#define IDS_STOREDOC_EXPORT_FAILED 25013      // %1 the file: the layout could not be written into it
#define IDS_STOREDOC_EXPORT_TEMP_FAILED 25014 // the layout could not be prepared for the store
#define IDS_STOREDOC_NO_STORE 25015           // a layout opened from a file can be saved only to a file
#define IDS_STOREDOC_SAVED 25016              // status bar after a save; %1 the document's title
#define IDS_STOREDOC_KIND_NAME_1 25021        // names of the diagram kinds 1 to 5
#define IDS_STOREDOC_KIND_NAME_2 25022
#define IDS_STOREDOC_KIND_NAME_3 25023
#define IDS_STOREDOC_KIND_NAME_4 25024
#define IDS_STOREDOC_KIND_NAME_5 25025

#define IDS_STOREDOC_KIND_BARRED 25027      // the item cannot be shown as nested boxes (help 890)
#define IDS_STOREDOC_KIND_FAILED 25028      // %1 the kind's name, %2 the reason: the diagram could not be made
#define IDS_STOREDOC_SAVE_EXISTS 25029      // %1 the item name: the store holds it already, replace it?
#define IDS_STOREDOC_SAVE_DEFAULT_ASK 25030 // closing: save the store's own diagram?
#define IDS_STOREDOC_SAVE_ITEM_ASK 25031    // %1 the item name: closing, save the diagram?
#define IDS_STOREDOC_FILE_EXTENSION 25032   // the extension of a layout file, with its dot
#define IDS_STOREDOC_EXTENSION_KEEP 25033   // a suffix beginning so is kept by the default file name
#define IDS_STOREDOC_SCRATCH_ITEM 25034     // the scratch item an import is read into
#define IDS_STOREDOC_IMPORT_NO_ITEM 25035   // %1 the store: it holds no diagram of its own to import
#define IDS_STOREDOC_IMPORT_FOREIGN 25036   // %1 the file or store: its diagram was drawn over another store
#define IDS_STOREDOC_IMPORT_UNREAD 25037    // %1 the file or store: its diagram could not be read
#define IDS_STOREDOC_IMPORT_KEEP_ASK 25038  // %1 the file or store: merged; add its missing elements? (help 885)
#define IDS_STOREDOC_IMPORT_NO_KEEP 25039   // %1 the file or store: no element to add (help 886)
#define IDS_STOREDOC_IMPORT_NO_MERGE 25040  // %1 the file or store: nothing of it fits this diagram (help 887)
#define IDS_STOREDOC_ESCAPE_LINE 25042      // the 10-character escape of a line break in a member text
#define IDS_STOREDOC_ESCAPE_TAB 25043       // the 8-character escape of a tab in a member text
#define IDS_STOREDOC_ESCAPED_LINE 25044     // what the line escape stands for
#define IDS_STOREDOC_ESCAPED_TAB 25045      // what the tab escape stands for

// Commands of the store document.
#define ID_STOREDOC_KIND_1 34190 // show the diagram as a tree
#define ID_STOREDOC_KIND_2 34191 // ... as a cloud
#define ID_STOREDOC_KIND_3 34192 // ... as member boxes with figures
#define ID_STOREDOC_KIND_4 34193 // ... as member boxes with pictures
#define ID_STOREDOC_KIND_5 34194 // ... as nested boxes
#define ID_STOREDOC_OPEN_COPY 34195
// Posted to the document's frame after a kind switch failed: the document closes.
#define ID_STOREDOC_CLOSE_FAILED 34196
#define ID_STOREDOC_CLEAR_SELECTION 34197
#define ID_STOREDOC_TOGGLE_LINKS_1 34198 // show or hide the links of class 1 (to 4)
#define ID_STOREDOC_TOGGLE_LINKS_2 34199
#define ID_STOREDOC_TOGGLE_LINKS_3 34200
#define ID_STOREDOC_TOGGLE_LINKS_4 34201

// The diagram's context menus, chosen by what is under the pointer.
#define IDR_STOREDOC_MENU_SELECTION 178  // the selected node
#define IDR_STOREDOC_MENU_NODE 179       // any other node
#define IDR_STOREDOC_MENU_NONE 180       // no shape
#define IDR_STOREDOC_MENU_LINK 181       // a link
#define IDR_STOREDOC_MENU_CHOSEN 186     // a chosen node
#define IDR_STOREDOC_MENU_REGISTERED 788 // a registered node
#define IDR_STOREDOC_MENU_STORE_LIST 183 // the store list's names

// Help contexts of the document's messages.
#define HID_STOREDOC_SAVE_READONLY 889 // saving onto a read-only store
#define HID_STOREDOC_KIND_BARRED 890
#define HID_STOREDOC_IMPORT_KEEP 885
#define HID_STOREDOC_IMPORT_NO_KEEP 886
#define HID_STOREDOC_IMPORT_NO_MERGE 887

// ---- the document's commands around the selected node or link (texts 25060-25099)
#define IDS_STOREDOC_LINK_REFUSED 25060        // %1 the link, %2 the definition that uses it (help 891)
#define IDS_STOREDOC_RELATED_REFUSED 25061     // %1 the node, %2 what refers to it (help 892)
#define IDS_STOREDOC_RELATED_DEFINED 25062     // %1 the node, %2 the definition (help 893)
#define IDS_STOREDOC_NEW_NODE_CAPTION 25063    // caption of the name dialog of a new node
#define IDS_STOREDOC_NAME_TAKEN 25064          // %1 the name: a node or link of the diagram has it
#define IDS_STOREDOC_FIND_NODE_MISSING 25065   // %1 the name: no node of that name in this diagram
#define IDS_STOREDOC_NEW_STORED_CAPTION 25066  // caption of the name dialog of a new stored name
#define IDS_STOREDOC_NEW_STORED_PROPOSAL 25067 // the proposed new stored name
#define IDS_STOREDOC_NEW_STORED_REFUSED 25068  // %1 the name: the store cannot take it (a class name)
#define IDS_STOREDOC_STORE_AS_REPLACE 25070    // %1 the name: the store holds it; replace? (help 850)
#define IDS_STOREDOC_STORE_AS_ASK 25071        // %1 the name: store the object under it? (help 851)
#define IDS_STOREDOC_LINK_EXISTS 25072         // %1 the name, %2 the element: linked already (help 895)
#define IDS_STOREDOC_MEMBER_ASK 25073          // %1 the node, %2 its member: a node for it first? (help 894)
#define IDS_STOREDOC_MEMBER_NODE_CAPTION 25074 // caption of the name dialog of the member's node
#define IDS_STOREDOC_NOT_AVAILABLE 25075       // %1 what the command would show: not in this version
#define IDS_STOREDOC_WHAT_ITEM_PROPERTIES 25076
#define IDS_STOREDOC_WHAT_OBJECT_INFO 25077
#define IDS_STOREDOC_WHAT_DEFINITION 25078
#define IDS_STOREDOC_WHAT_ENTRY_TYPES 25079
#define IDS_STOREDOC_LOAD_RUNNING 25080      // %1 the count: a batch loaded, more to come
#define IDS_STOREDOC_LOAD_BATCHES 25081      // %1 the count: the last batch loaded
#define IDS_STOREDOC_LOAD_NAME 25082         // %1 the count: a name loaded
#define IDS_STOREDOC_LOAD_DONE 25083         // %1 the count: the name phase ended
#define IDS_STOREDOC_LOAD_STOPPED 25084      // %1 the count: the load was stopped
#define IDS_STOREDOC_LOAD_FAILED 25085       // the load stopped after an error (help 888)
#define IDS_STOREDOC_MEMBER_TEXTS 25086      // %1 the node: heading of its member texts
#define IDS_STOREDOC_ITEMPROP_UNLINKED 25091 // %1 the node, %2 the selection: no link joins them
#define IDS_STOREDOC_LOAD_INFO 25090         // the load of the store is complete for the node (help 864)

#define ID_STOREDOC_APPLY_MARK 34220
#define ID_STOREDOC_REMOVE_MARK 34221
#define ID_STOREDOC_SELECT_NODE 34222
#define ID_STOREDOC_FIND_NODE 34223
#define ID_STOREDOC_CHOOSE_NODE 34224
#define ID_STOREDOC_CHOOSE_AGAIN 34225 // the twin of Choose, offered while the node is chosen
#define ID_STOREDOC_SHOW_ENTRIES 34226
#define ID_STOREDOC_DELETE_LINK 34227
#define ID_STOREDOC_REMOVE_RELATED_1 34228
#define ID_STOREDOC_REMOVE_RELATED_2 34229
#define ID_STOREDOC_REMOVE_RELATED_3 34230
#define ID_STOREDOC_NEW_NODE 34231
#define ID_STOREDOC_REMOVE_CHOSEN 34232
#define ID_STOREDOC_REMOVE_REGISTERED 34233
#define ID_STOREDOC_NEW_STORED_NAME 34234
#define ID_STOREDOC_STORE_OBJECT_AS 34235
#define ID_STOREDOC_STORE_BINDING_AS 34236
#define ID_STOREDOC_LINK_TO_STORED 34237
#define ID_STOREDOC_SHOW_MEMBER_TEXTS 34238
#define ID_STOREDOC_EDIT_MEMBER_TEXT 34239
#define ID_STOREDOC_EDIT_ENTRY_TYPES 34240
#define ID_STOREDOC_DEFINITION_PROPS 34241
#define ID_STOREDOC_ITEM_PROPERTIES 34242
#define ID_STOREDOC_OBJECT_INFO 34243
#define ID_STOREDOC_PRINT_PAGES 34244
// the commands on the entries view's selected entry, from every pane of the frame
#define ID_STOREDOC_OPEN_OBJECT_DOC 34245
#define ID_STOREDOC_OPEN_OBJECT_DIAGRAM 34246
#define ID_STOREDOC_OPEN_INSPECTOR 34247
#define ID_STOREDOC_OPEN_OBJECT 34248
#define ID_STOREDOC_EDIT_ENTRY_DEFINITION 34249
#define ID_STOREDOC_LOAD_INFO 34250 // says that the node's objects are all loaded
#define ID_STOREDOC_NOTHING 34251   // handled and doing nothing

#define HID_STOREDOC_LINK_REFUSED 891
#define HID_STOREDOC_RELATED_REFUSED 892
#define HID_STOREDOC_RELATED_DEFINED 893
#define HID_STOREDOC_MEMBER_ASK 894
#define HID_STOREDOC_LINK_EXISTS 895
#define HID_STOREDOC_STORE_AS_REPLACE 850
#define HID_STOREDOC_STORE_AS_ASK 851
#define HID_STOREDOC_NEW_STORED_NAME 143
#define HID_STOREDOC_LOAD_FAILED 888
#define HID_STOREDOC_LOAD_INFO 864
