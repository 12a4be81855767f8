// Ids of the catalogue's texts and pictures for the browser's lists: the range-bar list, the
// type statistics, the object list and the tree list box (range 22200-22399).
#pragma once

#include <platform/res/ids.h>

// ---- the range-bar list (22200-22249)
#define IDS_RANGELIST_LABEL_NUMBER 22200   // Format: %d the range's number (a range without a name)
#define IDS_RANGELIST_LABEL_NAME 22201     // Format: %d the range's number, %s its name
#define IDS_RANGELIST_MIN_FORMAT 22202     // Format: %u the range's minimum (left of the track)
#define IDS_RANGELIST_MAX_FORMAT 22203     // Format: %u the maximum, as measured for the track's right margin
#define IDS_RANGELIST_MAX_SHOWN 22204      // Format: %u the maximum as shown at the row's right end
#define IDS_RANGELIST_TIP_FORMAT 22205     // Format: %u the dragged value in the tip
#define IDS_RANGELIST_FILL_REPORT 22206    // error-stream line: the ranges were not read (%d code)
#define IDS_RANGELIST_DETAIL_CAPTION 22207 // caption of the detail window when it is made
#define IDS_RANGELIST_FILL_FAILED 22208    // the row shown after the ranges could not all be read

// the handle sprite of the bars, its mask, and the cursor over a band
#define IDB_RANGELIST_HANDLE 318
#define IDB_RANGELIST_HANDLE_MASK 319
#define IDC_RANGELIST_MOVE 901
