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

// Help contexts of the document's messages.
#define HID_STOREDOC_SAVE_READONLY 889 // saving onto a read-only store
