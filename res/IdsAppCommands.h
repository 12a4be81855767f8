// Ids of the application's further commands: a new store, a second window, the check of the
// whole store, and the commands of the name dialogs.
#pragma once

// ---- File > New Store
#define IDS_NEWSTORE_TITLE 20320       // the caption of the file dialog
#define IDS_NEWSTORE_REPLACE_ASK 20321 // %1 the chosen file, which exists
#define IDS_NEWSTORE_FAILED 20322      // %1 the chosen file, %2 the reason

// ---- the further pages of the options sheet
#define IDD_OPTIONS_BROWSE 511
#define IDD_OPTIONS_FONT 928
#define IDD_OPTIONS_ENTRY_TYPE 929
#define IDS_OPTIONS_PAGE_BROWSE 20323
#define IDS_OPTIONS_PAGE_FONT 20324
#define IDS_OPTIONS_PAGE_ENTRY_TYPE 20325
#define IDS_FONT_SAMPLE 20326        // the preview's sample text
#define IDS_FONT_SCRIPT_FORMAT 20327 // %1 the face, %2 its script: a face listed more than once

// ---- the definition properties
#define IDS_DEFPROPS_CAPTION 20328        // %1 the name
#define IDS_DEFPROPS_CAPTION_SECOND 20329 // %1 the second name
#define HID_DEFINITION_PROPERTIES 131232

// ---- Store > Check Whole Store
#define ID_STORE_CHECK_WHOLE 20330
#define IDS_CHECK_PROGRESS 20331 // %1 the store
#define IDS_CHECK_WHOLE 20332    // %1 the store: nothing was found wrong
#define IDS_CHECK_DAMAGED 20333  // %1 the store, %2 the first problem
#define IDS_CHECK_STOPPED 20334  // %1 the store
#define IDS_CHECK_FAILED 20335   // %1 the store, %2 the reason the check could not run

// ---- an entry window's Store Shown Entries As (the object document's command 32932)
#define IDS_STOREAS_CAPTION 20336           // the caption of the named-entry dialog
#define IDS_OPTIONS_DEFAULT_SEPARATOR 20337 // the separator a separated entry type takes when none is typed
