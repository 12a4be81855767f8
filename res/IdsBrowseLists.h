// Ids of the catalogue's texts and pictures for the browser's lists: the range-bar list, the
// type statistics and the object list (range 22200-22399).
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

// ---- the type statistics (22250-22299)
#define IDS_STATS_CANCELLED 22250        // the total row after a cancelled count
#define IDS_STATS_HEADING 22251          // the total row's heading; one part per counted range follows
#define IDS_STATS_WHOLE_RANGE 22252      // Format: %d the number of a range counted whole
#define IDS_STATS_PART_RANGE 22253       // Format: %d the range's number, %u its low and %u its high value
#define IDS_STATS_HEADING_END 22254      // the heading's last character: no range was counted
#define IDS_STATS_NOTHING_COUNTED 22255  // the total row when no range was counted
#define IDS_STATS_COUNT_FAILED 22256     // appended to the total row when the store could not be read to the end
#define IDS_STATS_COUNT_REPORT 22257     // error-stream line: the count gave up (%d code)
#define IDS_STATS_PROGRESS 22258         // the progress text of a count of partly chosen ranges
#define IDS_STATS_UNNAMED_NAME 22259     // the row name (key) of the unnamed blocks
#define IDS_STATS_UNNAMED_LINE 22260     // the unnamed blocks' line in the grouped layout
#define IDS_STATS_GROUP_CLASSES 22261    // heading of the single objects of class types
#define IDS_STATS_GROUP_ACCESS 22262     // heading of the single objects of stored types
#define IDS_STATS_GROUP_FORMATS 22263    // heading of the single objects of data formats
#define IDS_STATS_ARRAYS_CLASSES 22264   // heading of the arrays of class types (begins with the arrays prefix)
#define IDS_STATS_ARRAYS_ACCESS 22265    // heading of the arrays of stored types
#define IDS_STATS_ARRAYS_FORMATS 22266   // heading of the arrays of data formats
#define IDS_STATS_ARRAYS_PREFIX 22267    // the five characters that begin every array heading
#define IDS_STATS_ARRAY_SUFFIX 22268     // after the type name of an array line in the sorted layout
#define IDS_STATS_NO_NUMBER 22269        // the number text of a line without a number
#define IDS_STATS_PERCENT_FORMAT 22270   // Format: %f the percentage of a line
#define IDS_STATS_PERCENT_TEMPLATE 22271 // the widest percentage text: reserves its column
#define IDS_STATS_ELLIPSIS 22272         // ends a name cut to its column
#define IDD_STATS_PANEL 506              // the option panel of the statistics
#define IDI_STATS_TOTAL 799
#define IDI_STATS_FORMAT 329
#define IDI_STATS_UNNAMED 331

// ---- the object list (22300-22349)
// 22300-22307: the labels of unnamed blocks, one per combination of the segment, page and size
// switches (on-on-on first, off-off-off last). Format: [%d segment] (%u page, %u offset in page |
// %u offset) [%s size]; 22308-22315: the same for described objects, the description (%s) last.
#define IDS_OBJLIST_LABEL_UNNAMED 22300
#define IDS_OBJLIST_LABEL_OBJECT 22308
#define IDS_OBJLIST_POSITION_NONE 22316   // the thumb tip of a list without ranges
#define IDS_OBJLIST_POSITION_PAGE 22317   // Format: %d segment, %u page (several pages)
#define IDS_OBJLIST_POSITION_OFFSET 22318 // Format: %d segment, %u page, %u offset (one page)
#define IDS_OBJLIST_ARRAY_PREFIX 22319    // before the type name in the key of an array
#define IDS_OBJLIST_READ_FAILED 22321     // the last row of a walk the store could not finish
#define IDS_OBJLIST_PROGRESS 22320        // the progress text of a filtered walk
#define ID_OBJECTLIST_PREV_PAGE 32987     // the object list shows the page before
#define IDR_OBJLIST_MENU 803              // the object list's context menu
#define IDB_OBJLIST_PAGE 334              // the page button: normal (and focus)
#define IDB_OBJLIST_PAGE_PRESSED 1005     // pressed
#define IDB_OBJLIST_PAGE_DISABLED 1006    // disabled
