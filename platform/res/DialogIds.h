// Ids of the dialog layer's own texts (19400-19599) and of the standard dialog controls.
#pragma once

#define IDS_PLATFORM_DDX_INT 19400        // parse failure of an integer field
#define IDS_PLATFORM_DDX_UINT 19401       // parse failure of an unsigned field
#define IDS_PLATFORM_DDX_REAL 19402       // parse failure of a real-number field
#define IDS_PLATFORM_DDV_INT_RANGE 19403  // %1, %2: the bounds
#define IDS_PLATFORM_DDV_REAL_RANGE 19404 // %1, %2: the bounds
#define IDS_PLATFORM_DDV_MAXCHARS 19405   // %1: the most characters
#define IDS_PLATFORM_SHEET_OK 19410
#define IDS_PLATFORM_SHEET_CANCEL 19411
#define IDS_PLATFORM_SHEET_APPLY 19412
#define IDS_PLATFORM_SHEET_HELP 19413

// Standard controls of property sheets.
#ifndef ID_APPLY_NOW
#define ID_APPLY_NOW 0x3021
#endif
#ifndef ID_HELP
#define ID_HELP 0xE146
#endif
#ifndef AFX_IDC_TAB_CONTROL
#define AFX_IDC_TAB_CONTROL 0x3020
#endif

namespace platform::res {
// Adds the dialog layer's texts (any number of calls; the first one adds them).
void RegisterDialogStrings();
} // namespace platform::res
