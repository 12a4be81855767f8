// Ids of the catalogue's texts, templates and pictures of the store-path open dialog and the
// small dialogs of the application (ranges 20200-20299).
#pragma once

#include <platform/res/ids.h>

// ---- the store-path open dialog (template 907)
#define IDD_STORE_OPEN 907
#define IDB_LOCATION_CURRENT 912 // the current directory of the location list
#define IDB_LOCATION_ABOVE 913   // a directory above it
#define IDB_LOCATION_BELOW 914   // one of its sub-directories
// the template's own controls
#define IDC_OPEN_MODE_FILE 1608
#define IDC_OPEN_MODE_NAME 1609
#define IDC_OPEN_MODE_SERVER 1610
#define IDC_OPEN_FRAME 1611
#define IDC_OPEN_SERVER 1612
#define IDC_OPEN_SERVER_LABEL 1613
#define IDC_OPEN_NAME_LABEL 1614
#define IDC_OPEN_NAME_COMBO 1618
#define IDC_OPEN_LOCATIONS 1122
#define IDC_OPEN_OPTION 1092
// the standard controls of the old-style file dialog
#define IDC_OPEN_FILE_NAME 1152
#define IDC_OPEN_FILES 1120
#define IDC_OPEN_DIRECTORIES 1121
#define IDC_OPEN_TYPES 1136
#define IDC_OPEN_DRIVES 1137
#define IDC_OPEN_DIRECTORY_TEXT 1088
#define IDC_OPEN_DIRECTORY_LABEL 1089
#define IDC_OPEN_NAME_EDIT_LABEL 1090
#define IDC_OPEN_TYPES_LABEL 1091
#define IDC_OPEN_NETWORK 1037
#define IDC_OPEN_HELP 1038

// help contexts of the open dialog's modes
#define HID_OPEN_STORE_NAME 0x20107
#define HID_OPEN_STORE_SERVER 0x20210

// ---- texts of the open dialog
#define IDS_OPEN_FILTER_STORES 20200   // the file mode's filter (stores)
#define IDS_OPEN_FILTER_ITEMS 20201    // the file mode's filter of the import (item files)
#define IDS_OPEN_LABEL_FILE 20202      // label 1090 in the file mode
#define IDS_OPEN_LABEL_NAME 20203      // label 1090 in the store-name mode
#define IDS_OPEN_LABEL_SERVER 20204    // label 1090 in the server mode
#define IDS_OPEN_TYPES_FILE 20205      // label 1091 in the file mode
#define IDS_OPEN_TYPES_SERVER 20206    // label 1091 in the server mode
#define IDS_OPEN_NO_NAME 20207         // store-name mode: OK without a name
#define IDS_OPEN_PATH_MISSING 20208    // %1 the path typed: it does not exist on the server
#define IDS_OPEN_SERVER_UNKNOWN 20209  // %1 the server typed: it is not known
#define IDS_OPEN_NOT_A_STORE 20210     // %1 the composed path: it is not a store
#define IDS_OPEN_LISTING_FAILED 20211  // %1 the probe path: the directory could not be listed
#define IDS_OPEN_TITLE 20212           // the dialog's caption
#define IDS_OPEN_TITLE_IMPORT 20213    // the caption when a file is imported
#define IDS_OPEN_DIRECTORY_LABEL 20214 // label 1089 in the file mode
#define IDS_OPEN_LOCATION_LABEL 20215  // label 1089 in the server mode

// ---- the small dialogs
#define IDD_TWO_PART_NAME 150 // the notice of a new reference between two classes
#define IDD_NAME_INPUT 151
#define IDD_STORE_NAME 156
#define IDD_DEFINITION_NAME 158
#define IDD_NAME_REF 167
#define IDD_PICK_NAME 169
#define IDD_TEXT_EDIT 171
#define IDD_FIND_TEXT 307
#define IDD_TEXT_VIEW 177
#define IDD_TOOLBARS 191
#define IDD_CHOOSE_FROM_LIST 226
#define IDD_PRINT_PAGES 258
#define IDD_SHEET_SETTING 327
#define IDD_OPEN_OBJECT 507
#define IDD_ATTR_GRID 922 // the named values of a definition (the grid, control 1642, is made by the dialog)

#define IDS_DLG_STORE_NAME_CHOOSE 20230 // captions of the stored-name dialog per mode
#define IDS_DLG_STORE_NAME_GIVE 20231
#define IDS_DLG_STORE_NAME_DELETE 20232
#define IDS_DLG_DEFINITION_CHOOSE 20233 // captions of the definition-name dialog per mode
#define IDS_DLG_DEFINITION_GIVE 20234
#define IDS_DLG_DEFINITION_DELETE 20235
#define IDS_DLG_OBJECT_CHOOSE 20236 // captions of the object-name dialog per mode
#define IDS_DLG_OBJECT_GIVE 20237
#define IDS_DLG_OBJECT_DELETE 20238
#define IDS_DLG_OBJECT_GIVE_NOTE 20239 // control 1617 of the object-name dialog in mode 2
#define IDS_DLG_DELETE_BUTTON 20240    // the OK button's text in the delete modes
#define IDS_DLG_NO_CONNECTION 20241    // a list that needs the store's connection, without one
#define IDS_DLG_NAME_IN_USE 20242      // %1 the name, %2 the class: the store window uses the name (help 873)
#define IDS_DLG_NO_MATCH 20243         // no item begins with the text (help 874)
#define IDS_DLG_TEXT_HEADING 20244     // %1 the name: the heading of the text view
#define IDS_DLG_SETTING_CHOOSE 20245   // captions of the sheet-setting dialog per mode
#define IDS_DLG_SETTING_SAVE_AS 20246
#define IDS_DLG_SETTING_DELETE 20247
#define IDS_DLG_SETTING_NO_NAME 20248 // the sheet-setting dialog's OK without a name
#define IDS_DLG_TWO_PART_JOINED 20249 // %1 first class, %2 second class: the ends of a new reference

#define IDS_DLG_ATTR_NAME_HEADING 20250     // column 0 of the named-value grid
#define IDS_DLG_ATTR_VALUE_HEADING 20251    // column 1 of the named-value grid
#define IDS_DLG_ATTR_NO_CHOICES 20252       // %1 the store's message: the choices of a value could not be listed
#define IDS_DLG_ATTR_VALUES_SEPARATOR 20253 // before every further value of a multi-valued row
#define IDS_DLG_FIND_SECOND 20254           // the find dialog's line under the search text

#define HID_DLG_NAME_IN_USE 873
#define HID_DLG_NO_MATCH 874

// ---- the options sheet
#define ID_VIEW_OPTIONS 20260
#define IDD_OPTIONS_CONNECTION 502
#define IDD_OPTIONS_GENERAL 192
#define IDD_OPTIONS_LAYOUT 132
#define IDD_OPTIONS_STRINGS 328
#define IDD_OPTIONS_SHEET 818
#define IDS_OPTIONS_CAPTION 20261
#define IDS_OPTIONS_LIBRARY_CHANGED 20262 // the check of every store: for stores opened later (help 868)
#define IDS_OPTIONS_STRINGS_CHANGED 20263 // the connection strings: for connections opened later (help 868)
#define IDS_OPTIONS_PAGE_CONNECTION 20264
#define IDS_OPTIONS_PAGE_GENERAL 20265
#define IDS_OPTIONS_PAGE_LAYOUT 20266
#define IDS_OPTIONS_PAGE_STRINGS 20267
#define IDS_OPTIONS_PAGE_SHEET 20268
#define HID_OPTIONS_LATER 868
#define HID_OPTIONS_SHEET 0x20086

// ---- the commands on stored names, definitions and objects
#define ID_STORE_DELETE_OBJECT 20270
#define IDS_CMD_DELETE_NAME_ASK 20271       // %1 the stored name
#define IDS_CMD_DELETE_DEFINITION_ASK 20272 // %1 the definition
#define IDS_CMD_DELETE_OBJECT_ASK 20273     // %1 the object's name
#define IDS_CMD_OBJECT_SHOWN 20274          // %1 the object's name: a window shows it
#define IDS_CMD_NO_OBJECTS 20275            // the store has no named objects to open
#define IDS_CMD_NOT_DELETED 20276           // %1 the name: the store did not delete it
