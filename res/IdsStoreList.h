// Ids of the catalogue's texts and templates for the store list box and view; change broadcasts and named pictures (ranges 22000-22099, 25200-25249, 20800-20849).
#pragma once

#include <platform/res/ids.h>

// ---- commands
#define ID_VIEW_SHOW_PICTURES 22000   // show the stored pictures in lists, trees and forms (check mark)
#define ID_VIEW_REFRESH_ALL 22001     // every store document reloads its lists and views
#define ID_WINDOW_CLOSE_OBJECTS 22002 // close every object window, keep the store documents
#define ID_STORE_MARK_MODIFIED 22003  // the primary store document counts as changed
#define ID_STORELIST_DELETE 22004     // delete the stored name selected in the store list

// ---- icons
#define IDI_NAMED_PICTURE_DEFAULT 165 // the picture of a stored name without one of its own
#define IDI_STORELIST_ROW 337         // the icon of every row of the store list

// ---- store list box
#define IDS_STORELIST_NAME_OPEN 22010      // between the entry's name and the address of its value
#define IDS_STORELIST_NAME_CLOSE 22011     // after the address
#define IDS_STORELIST_PART_SEPARATOR 22012 // between the entry's two part texts
#define IDS_STORELIST_ADDRESS 22013        // Format: %s the key of the entry's value in hexadecimal
#define IDS_STORELIST_NO_TYPE 22014        // type column of an entry without a type
#define IDS_STORELIST_NO_SELECTION 22015   // the selected name when no row is selected (empty)

// ---- store list view
#define IDS_STORELIST_HEADER 22020          // title of the header strip
#define IDS_STORELIST_DELETE_ASK 22021      // question before deleting: %1 the name
#define IDS_STORELIST_DELETE_READONLY 22023 // the store may not be changed
#define IDS_STORELIST_DELETE_SHOWN 22024    // Format: %1 the name an object window shows
#define IDS_STORELIST_DELETE_FAILED 22025   // Format: %1 the name, %2 the store's message
#define IDS_STORELIST_NO_OBJECT 22026       // Format: %1 a stored name whose value is no object
