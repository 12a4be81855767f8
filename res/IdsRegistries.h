// Ids of the catalogue's texts and templates for open documents and frames, the open operations, application commands (ranges 20850-20999).
#pragma once

#include <platform/res/ids.h>

// ---- popup menus of stored objects and forms (numbers fixed by the menus' users)
#define IDR_OBJECT_POPUP 182
#define IDR_OBJECT_POPUP_ALT 800
#define IDR_FORM_POPUP 188
// the items the object and form menus append
#define ID_OBJECT_DEFINITION_PROPERTIES 156
#define ID_OBJECT_STORE_AS_OBJECT 157 // a panel's value stored as an object of its own

// ---- commands of the application (open documents and frames)
#define ID_STORE_OPEN_ITEM 20850
#define ID_STORE_SHOW_PRIMARY 20851
#define ID_DIAGRAM_NEW_OBJECT 20852
#define ID_BROWSER_OPEN 20853
#define ID_BROWSER_SAVE 20854
#define ID_STORE_CLOSE 20855
#define ID_STORE_SAVE_ALL 20856
#define ID_STORE_STOP_LOADING 20857
#define ID_OBJECT_OPEN_BY_NAME 20858
#define ID_STORE_DELETE_NAME 20859
#define ID_STORE_DELETE_DEFINITION 20860
#define ID_STORE_IMPORT_FILE 20861

// ---- texts
#define IDS_REG_UNNAMED_OBJECT 20870 // the display name of an object without one
#define IDS_REG_FORM_TITLE 20871     // the title of a form opened without a name
#define IDS_REG_LOADING 20872        // opening refused while the store loads (help 879)
#define IDS_REG_NO_CONNECTION 20873  // opening refused without a connection
#define IDS_REG_NOT_AVAILABLE 20874  // %1: the kind of window
#define IDS_REG_KIND_OBJECT_DOCUMENT 20876
#define IDS_REG_KIND_INSPECTOR 20877
#define IDS_REG_KIND_BROWSER 20878
#define IDS_REG_KIND_ENTRY_DEFINITION 20879
#define IDS_REG_KIND_STORE_ITEM_DIALOG 20880
#define IDS_REG_KIND_PROPERTIES 20881
#define IDS_REG_NO_CLASS_FOR_DIAGRAM 20882  // help 882
#define IDS_REG_ITEM_NOT_OPENED 20883       // a further store document failed, no item name
#define IDS_REG_ITEM_NOT_OPENED_NAMED 20884 // ... %1 the item name
#define IDS_REG_CLOSE_STORE_ASK 20888       // %1: the store's name
#define IDS_REG_STORE_NOT_OPENED 20889      // %1: the name, %2: the failure's message
#define IDS_REG_MENU_PROPERTIES 20890       // object menu item 156: %1 the name
#define IDS_REG_MENU_FORM_PROPERTIES 20892  // form menu item 156: %1 the name
#define IDS_REG_MENU_CUT_MARK 20894         // the mark after a name cut to 29 characters
#define IDS_REG_MENU_STORE_AS_OBJECT 20895  // object menu item 157
#define IDS_REG_KIND_LARGE_ASK 20896        // %1: the object count (help 877)
#define IDS_REG_KIND_LARGE_CONFIRM 20897    // %1: the object count (help 877)
#define IDS_REG_TITLE_UNKNOWN 20898         // the title of an object whose texts cannot be read
#define IDS_REG_TITLE_LONG 20899            // %1 type text, %2 count, %3 label
#define IDS_REG_TITLE_SHORT 20900           // %1 type text, %2 label
#define IDS_REG_ENTRYDEF_NO_CLASS 20901     // help 880
#define IDS_REG_ENTRYDEF_UNDEFINED 20902    // help 880
#define IDS_REG_BROWSER_FAILED 20904        // %1: the failure's message
#define IDS_REG_LINK_EXISTS 20910           // the link exists already: %1 the member (help 878)
#define IDS_REG_LINK_FAILED 20912           // %1: the failure's message
#define IDS_REG_NO_OBJECT_NODE 20913        // %1 the new object, %2 its class: no diagram takes its node
#define IDS_REG_ITEM_ALREADY_OPEN 20915     // %1 the item name: a further store window shows it already
#define IDS_REG_LINK_TARGET_UNREAD 20914    // the object to link to was not read: nothing is linked

// ---- help contexts of the open operations' messages
#define HID_REG_KIND_LARGE 877
#define HID_REG_LINK_EXISTS 878
#define HID_REG_LOADING 879
#define HID_REG_ENTRYDEF 880
#define HID_REG_NO_CLASS 882
