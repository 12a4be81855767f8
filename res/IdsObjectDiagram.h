// Ids of the catalogue's texts, menus and pictures for the object diagrams: their model, documents,
// view and frame (ranges 24800-24899).
#pragma once

#include <platform/res/ids.h>

// ---- commands of the object diagrams (the documents' message maps)
#define ID_OBJDIAG_OPEN_OBJECT 32776     // open the selected node's object
#define ID_OBJDIAG_INSPECT 32981         // inspect the selected node's object
#define ID_OBJDIAG_CLOSE_FORMS 32795     // close the forms of the selected node's object
#define ID_OBJDIAG_CLOSE_ALL_FORMS 32796 // close the forms of every node's object
#define ID_OBJDIAG_SETTINGS 32792        // the layout settings dialog
#define ID_OBJDIAG_NEW_OR_EXPAND 32927   // new diagram from the selection; read-only: expand it
#define ID_OBJDIAG_PRINT_PAGES 32840     // print over several pages

// ---- menus and pictures
#define IDR_OBJDIAG_MENU 185       // the view's context menu (first submenu)
#define IDI_OBJDIAG_FRAME 148      // the iconic frame's drag icon
#define IDB_OBJDIAG_ICON_CELL 134  // 36 x 36: the icon cell of an object node
#define IDB_OBJDIAG_BODY_FORM 127  // 90 x 36: the body of a node whose object has a form open
#define IDB_OBJDIAG_BODY 160       // 90 x 36: the body of an object node
#define IDB_OBJDIAG_LEFT_EDGE 163  // 3 x 100
#define IDB_OBJDIAG_RIGHT_EDGE 164 // 3 x 100
#define IDB_OBJDIAG_TOP_EDGE 1007  // 180 x 3 (also the bottom edge)
#define IDB_OBJDIAG_SEPARATOR 1008 // 3 x 36
#define IDB_OBJDIAG_BODY_END 1009  // 3 x 36

// ---- texts of the model
#define IDS_OBJDIAG_LIST_NAME 24800        // the name a list node binds its list with
#define IDS_OBJDIAG_LIST_CAPTION 24801     // %1 the relationship's name: a list node's caption
#define IDS_OBJDIAG_CONTINUED 24802        // appended to a caption cut to fit its node
#define IDS_OBJDIAG_LIST_HEADING 24803     // the heading of a printed list node
#define IDS_OBJDIAG_LIST_COUNT 24804       // %1 the element count, on screen
#define IDS_OBJDIAG_LIST_COUNT_PRINT 24805 // %1 the element count, printed
#define IDS_OBJDIAG_NOTHING_LOADED 24806   // %1 the diagram's name: no node record resolves (help 866)
#define IDS_OBJDIAG_SOME_UNRESOLVED 24807  // %1 the diagram's name: some node records do not resolve (help 867)
#define IDS_OBJDIAG_FROM_LIST_LABEL1 24808 // the first label of the link to an element added from a list
#define IDS_OBJDIAG_FROM_LIST_LABEL2 24809 // its second label

// ---- texts of the documents
#define IDS_OBJDIAG_NAME_FORMAT 24820          // %1 the number: a generated diagram name
#define IDS_OBJDIAG_READONLY_NAME_FORMAT 24821 // %1 the number: a generated read-only diagram name
#define IDS_OBJDIAG_TITLE_UNTITLED 24822       // %1 the generated name: the title of a new diagram
#define IDS_OBJDIAG_TITLE_NAMED 24823          // %1 the name: the title of a named diagram
#define IDS_OBJDIAG_TITLE_READONLY 24824       // %1 the generated name: the title of a read-only diagram
#define IDS_OBJDIAG_SAVE_INFO 24825            // Save: nothing is saved (help 864)
#define IDS_OBJDIAG_SAVE_AS_INFO 24826         // Save As: nothing is saved (help 864)
#define IDS_OBJDIAG_SAVE_QUESTION 24827        // %1 the name: the question on closing (help 865)

// ---- texts of the view
#define IDS_OBJDIAG_FONT_FAILED 24840 // %1 the font's number: a font of the view cannot be made

// help ids
#define HID_OBJDIAG_SAVE_INFO 864
#define HID_OBJDIAG_SAVE_QUESTION 865
#define HID_OBJDIAG_NOTHING_LOADED 866
#define HID_OBJDIAG_SOME_UNRESOLVED 867
