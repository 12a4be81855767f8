// Ids of the object information sheet and of the pages of a stored item's properties: the
// object and object-lists pages, the definition page, the icon page with its catalogue of
// built-in icons.
#pragma once

// ---- the object information sheet
#define IDD_OBJECT_INFO_PAGE 234
#define IDD_OBJECT_LISTS_PAGE 503
#define HID_OBJECT_INFO_SHEET 131623
#define IDS_OBJINFO_CAPTION 21700     // %1 the object's name
#define IDS_OBJINFO_NO_TEXT 21701     // the object page before it is filled
#define IDS_OBJLISTS_LINKED 21702     // the state of an object linked to classes
#define IDS_OBJLISTS_NOT_LINKED 21703 // the state of an object linked to none
#define IDS_OBJLISTS_NO_STATE 21704   // the state before the page is filled
#define IDS_OBJINFO_PAGE_OBJECT 21705
#define IDS_OBJINFO_PAGE_LISTS 21706

// ---- the definition page
#define IDD_DEFINITION_PAGE 149
#define IDS_DEFPAGE_CAPTION 21710        // the tab
#define IDS_DEFPAGE_TITLE 21711          // %1 the item
#define IDS_DEFPAGE_TITLE_SECOND 21712   // %1 the item, %2 the definition
#define IDS_DEFPAGE_NO_OBJECT 21713      // the object text without a stored definition object
#define IDS_DEFPAGE_OBJECT_SETTING 21714 // the object text before the page is filled
#define IDS_DEFPAGE_PATH_PREFIX 21715    // before the path of the selected row
#define IDS_DEFPAGE_PATH_SEPARATOR 21716 // between the elements of the path
#define IDS_DEFPAGE_NO_PATH 21717        // no row selected
#define IDC_DEFPAGE_ROWS 1000
#define IDC_DEFPAGE_FLAG 1005
#define IDC_DEFPAGE_OBJECT 1007
#define IDC_DEFPAGE_TITLE 1013
#define IDC_DEFPAGE_TREE 1113
#define IDC_DEFPAGE_ADD 1114
#define IDC_DEFPAGE_REMOVE 1115
#define IDC_DEFPAGE_UP 1121
#define IDC_DEFPAGE_DOWN 1122
#define IDC_DEFPAGE_PATH 1123
#define IDC_DEFPAGE_SHOW 1124
#define IDC_DEFPAGE_CAPTION_1 1116
#define IDC_DEFPAGE_CAPTION_2 1117
#define IDC_DEFPAGE_CAPTION_3 1118

// ---- the icon page
#define IDD_ICON_PAGE 500
#define IDS_ICONPAGE_CAPTION 21730      // the tab
#define IDS_ICONPAGE_FILE_FILTER 21731  // the file dialog's filter
#define IDS_ICONPAGE_DEFAULT_EXT 21732  // the file dialog's default extension
#define IDS_ICONPAGE_DEFAULT_FILE 21733 // the file dialog's proposed file name
#define IDS_ICON_CATEGORY_FIRST 21740   // the names of the 11 categories, in order
#define IDC_ICONPAGE_FILE 1001
#define IDC_ICONPAGE_CATEGORIES 1003
#define IDC_ICONPAGE_ITEM 1013
#define IDC_ICONPAGE_PREVIEW 1021
#define IDC_ICONPAGE_PICTURES 1110
#define IDC_ICONPAGE_ICONS 2301
// the built-in icons of the catalogue
#define IDI_BUILTIN_FIRST 25000
#define IDI_BUILTIN_LAST 25209

// ---- the font list of the display-font page
#define IDB_FONTLIST_GLYPHS 927 // two 16 x 15 glyphs: a device font at x 0, a TrueType font at x 16

// ---- the tree list box of the definition page
#define IDC_TREELIST_LEVEL 300 // the cursor over the connectors: a click there selects a group
