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
