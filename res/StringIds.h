// Ids of the system's string catalogue.
//
// Adding a text: give it an id here in the range of its subsystem (below), named IDS_...,
// with a comment naming its arguments when it is a format (CString::Format syntax, or %1 to %4
// for CatalogueText); then add {id, u"text"} to the table in res/Strings.cpp. Code loads
// texts by id through CatalogueText (res/Text.h) and never spells them out. A sentence with a
// name in it is one text with an argument, never pieces joined in code; a text the code only
// compares against is a named constant in the code, not a catalogue text.
//
// Ranges (each subsystem n owns 20000 + 1000*(n-1) ... +999):
//   20000-20999  application shell        21000-21999  controls
//   22000-22999  entry lists              23000-23999  forms
//   24000-24999  diagrams                 25000-25999  documents
//   26000-26999  schema editors
// The application title is the framework id AFX_IDS_APP_TITLE (0xE000).
#pragma once

#include <platform/res/ids.h>

// ---- 1. application shell (20000-20999) ----

// ---- 1. application shell: settings, fonts, recent list (20100-20199) ----
#define IDS_FONT_LIST_FAILED 20100  // the user's list font cannot be made
#define IDS_FONT_SMALL_FAILED 20101 // the user's small font cannot be made
#define IDS_FONT_NO_FIT 20102       // no height of the user's face fits the lists
#define IDS_RECENT_MENU_ITEM 20103  // Format: %d the entry's number, %s its name (a File menu item)

// ---- 1. application shell: progress, splash, About box, layout settings (20500-20999) ----
#define IDS_PROGRESS_COUNT 20500        // Format: %s, the count (digits grouped) in the progress dialog
#define IDS_SPLASH_TITLE 20501          // caption of the splash window
#define IDS_SPLASH_TEXT 20502           // the line on the splash picture
#define IDS_ABOUT_DEFAULT_VERSION 20503 // version number when the program has no version table
#define IDS_ABOUT_DEFAULT_PRODUCT 20504 // product name when the program has no version table
#define IDS_ABOUT_VERSION_LINE 20505    // AfxFormatString2: %1 the product name, %2 the version number
#define IDS_ABOUT_STORE_SUFFIX 20506    // appended to the store engine's version text
#define IDS_ABOUT_PLATFORM_NT 20507     // platform line: the full desktop interface
#define IDS_ABOUT_PLATFORM_95 20508     // platform line: the compact desktop interface
#define IDS_ABOUT_PLATFORM_OTHER 20509  // platform line: any other
// ---- 1. application shell: main frame and its bars (20300-20499) ----
#define IDS_RESOURCE_MODULE_FAILED 20300 // the resource module cannot be loaded (the main window is not made)
#define IDS_BAR_CAPTION_ZOOM 20301       // caption of the zoom bar (121)
#define IDS_BAR_CAPTION_120 20302        // caption of the standard toolbar
#define IDS_BAR_CAPTION_119 20303        // caption of the store toolbar
#define IDS_BAR_CAPTION_117 20304        // caption of the diagram toolbar
#define IDS_BAR_CAPTION_118 20305        // caption of the window toolbar
#define IDS_ZOOM_FORMAT 20306            // Format: %d the zoom in percent (the zoom box's text)
#define IDS_ZOOM_CHOICE_FIRST 20310      // the seven zoom choices of the zoom box, 20310-20316
#define IDS_MAINFRAME_TITLE 122          // the main frame's title (its frame resource id)
// ---- 1. application shell: start-up and the document templates (20700-20799) ----
#define IDP_OLE_INIT_FAILED 101           // the object services could not be started
#define IDR_STORETYPE 124                 // document strings of the store, diagram and object templates
#define IDR_BROWSETYPE 799                // document strings of the browse template
#define IDR_LISTSERVERTYPE 810            // document strings of the list server template
#define IDR_DIAGRAMSERVERTYPE 811         // document strings of the diagram server template
#define IDS_STARTUP_RELEASE_REFUSED 20700 // the store engine's release is not one this program works with
#define IDS_STARTUP_REPLACE_STORE 20701   // question: close the open store to open another
#define IDS_STARTUP_FAILED 20703          // %1 the message of a failure that ended the program
#define IDS_STARTUP_UNKNOWN_FAILURE 20704 // the message of a failure that says nothing of itself
// The name of the resource module the main frame loads at creation, and its entry point.
#define STOREDESK_RESOURCE_MODULE u"storedesk-res"
#define STOREDESK_RESOURCE_ENTRY "RegisterResources"
// Menus, accelerators, toolbar strips, logo and the resource module of the main frame.
void RegisterResources_mainframe();

// Dialog templates (progress 308, splash 228, About 100, layout settings 193) and the
// pictures of those dialogs (bitmaps 700, 261, 260, 159).
void RegisterDialogs_shell();
void RegisterImages_shell();

// Texts, templates and pictures of the further subsystems, one file each (res/Res<name>.cpp).
void RegisterResources_Diagram();
void RegisterResources_ObjectDiagram();
void RegisterResources_Hierarchy();
void RegisterResources_MemberBox();
void RegisterResources_NestedBox();
void RegisterResources_Cloud();
void RegisterResources_StoreDoc();
void RegisterResources_StoreView();
void RegisterResources_StoreList();
void RegisterResources_Registries();
void RegisterResources_FormBase();
void RegisterResources_StoredForm();
void RegisterResources_HexDump();
void RegisterResources_FormPanels();
void RegisterResources_Controls();
// The store-path open dialog and the small dialogs of the application (res/ResAppDialogs.cpp).
void RegisterResources_AppDialogs();
// The application's further commands (res/ResAppCommands.cpp).
void RegisterResources_AppCommands();
void RegisterResources_EntryList();
void RegisterResources_EntrySheet();
// The browser: its bars, pages and the locate-object dialog (res/ResBrowse.cpp).
void RegisterResources_Browse();
// The browser's lists: range bars, type statistics, object list, tree list (res/ResBrowseLists.cpp).
void RegisterResources_BrowseLists();
// The definition editors: the stored-item property page and its dialogs (res/ResSchema.cpp).
void RegisterResources_Schema();
// The object information sheet and the pages of a stored item's properties (res/ResObjectInfo.cpp).
void RegisterResources_ObjectInfo();
// The entry definition and entry-type dialogs (res/ResEntryDefs.cpp).
void RegisterResources_EntryDefs();

void RegisterResources_storedesk();

#include <res/IdsDiagram.h>
#include <res/IdsHierarchy.h>
#include <res/IdsStoreDoc.h>
#include <res/IdsStoreView.h>
#include <res/IdsStoreList.h>
#include <res/IdsRegistries.h>
#include <res/IdsFormBase.h>
#include <res/IdsStoredForm.h>
#include <res/IdsEntryList.h>
