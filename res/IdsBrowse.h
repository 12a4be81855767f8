// Ids of the catalogue's texts, templates and bars for the browser: the browse document and its
// frame, the three browse views with their caption bars, the browse sheet and its pages, and the
// locate-object dialog (range 25300-25399; the bars, templates and sheet caption keep their
// resource numbers).
#pragma once

// The caption bars of the three panes (toolbar resources; the third button is the caption text).
#define IDR_CAPTION_STATS 814
#define IDR_CAPTION_OBJECTS 816
#define IDR_CAPTION_RANGES 817

// Dialog templates.
#define IDD_RANGE_INFO 321           // the range information page of the browse sheet
#define IDD_LOCATE_OBJECT 339        // locate an object by its address or segment and offset
#define IDD_RANGE_PAGE 505           // the range page: low and high bounds of one range
#define IDD_RANGE_INFO_INSPECTOR 510 // the range information page as the inspector shows it

// The browse sheet's caption.
#define IDS_BROWSE_SHEET_CAPTION 32791

// Controls of the range information page.
#define IDC_RANGEINFO_TOTAL 1132
#define IDC_RANGEINFO_PART 1133
#define IDC_RANGEINFO_NAME 1134
#define IDC_RANGEINFO_HEADING 1135
#define IDC_RANGEINFO_COUNT 1136
#define IDC_RANGEINFO_PARTS 1137
#define IDC_RANGEINFO_SIZE 1138
// Controls of the range page.
#define IDC_RANGEPAGE_LOW 1140
#define IDC_RANGEPAGE_HIGH 1141
#define IDC_RANGEPAGE_LIST 1142
#define IDC_RANGEPAGE_LOW_SPIN 1154
#define IDC_RANGEPAGE_HIGH_SPIN 1155
// Controls of the locate-object dialog.
#define IDC_LOCATE_ADDRESS 1195
#define IDC_LOCATE_OFFSET 1197
#define IDC_LOCATE_ADDRESS_LABEL 1198
#define IDC_LOCATE_OFFSET_LABEL 1199
#define IDC_LOCATE_NUMBER 1200
#define IDC_LOCATE_NUMBER_LABEL 1037
// The sheet's two-state button.
#define IDC_BROWSE_SHEET_PIN 101

// Commands of the browse document (the caption bars' buttons carry them).
#define ID_BROWSE_UPDATE_STATS 25300
#define ID_BROWSE_UPDATE_ALL 25301
#define ID_BROWSE_SHOW_UNNAMED 25302
#define ID_BROWSE_RANGE_DETAILS 25303
#define ID_BROWSE_RESET_VALUES 25304
#define ID_BROWSE_SELECT_ALL_RANGES 25305
#define ID_BROWSE_RESTORE_RANGES 25306
#define ID_BROWSE_STORE_RANGES 25307
#define ID_BROWSE_LOCATE_OBJECT 25308

// Texts.
#define IDS_BROWSE_TITLE 25320               // the browse document's title
#define IDS_BROWSE_CAPTION_RANGES 25321      // caption of the range pane
#define IDS_BROWSE_CAPTION_RANGES_DRAG 25322 // caption of the range pane while the ranges changed
#define IDS_BROWSE_CAPTION_STATS 25323       // caption of the statistics pane
#define IDS_BROWSE_CAPTION_STATS_OLD 25324   // caption of the statistics pane while it is out of date
#define IDS_BROWSE_CAPTION_OBJECTS 25325     // caption of the object pane
#define IDS_BROWSE_EMPTY_RANGES 25326        // what a range pane without its list shows
#define IDS_BROWSE_EMPTY_STATS 25327         // what a statistics pane without its list shows
#define IDS_BROWSE_EMPTY_OBJECTS 25328       // what an object pane without its list shows
#define IDS_BROWSE_SHOW_FAILED 25329         // error-stream line: the object's address was not read (%d)
#define IDS_RANGEINFO_WHOLE_STORE 25330      // heading for the store as a whole
#define IDS_RANGEINFO_RANGE_FORMAT 25331     // heading for a numbered range: %1 the number
#define IDS_RANGEINFO_TOTAL_WHOLE 25332      // prefix of the total of the store as a whole
#define IDS_RANGEINFO_TOTAL_RANGE 25333      // prefix of the total of one range
#define IDS_RANGEINFO_PART 25334             // prefix of the part in typed blocks
#define IDS_RANGEINFO_NAME_FORMAT 25335      // %1 the range's name
#define IDS_RANGEINFO_COUNT_FORMAT 25336     // %1 the number of pages
#define IDS_RANGEINFO_SIZE_FORMAT 25337      // %1 the size of one page
#define IDS_RANGEINFO_PART_LINE 25338        // %1 the part's kind, %2 its blocks, %3 its bytes
#define IDS_RANGEINFO_PART_KIND_FIRST 25339  // the four part kinds: 25339-25342
#define IDS_RANGEINFO_NO_RECORD 25343        // the range of the object could not be read
#define IDS_BROWSE_CHART_CAPTION 25344       // the tab of the chart page
#define IDS_BROWSE_SORTED_BY_OBJECTS 25345   // the sorted layout's button while objects are counted
#define IDS_BROWSE_SORTED_BY_BYTES 25346     // the sorted layout's button while bytes are counted
#define IDS_LOCATE_BAD_ADDRESS 25350         // the address text is not an address
#define IDS_LOCATE_BAD_OFFSET 25351          // the offset text is not a number
#define IDS_LOCATE_BAD_NUMBER 25352          // the segment number text is not a number
#define IDS_LOCATE_NOTHING 25353             // nothing was entered
#define IDS_LOCATE_NOT_FOUND_ADDRESS 25354   // %1 the address: no stored object there
#define IDS_LOCATE_NOT_FOUND_PAIR 25355      // %1 the segment number, %2 the offset: no stored object there
#define HID_LOCATE_NOT_FOUND 859

// The object inspector (templates 509 and 512; the range information page is template 510).
#define IDD_INSPECT_INFO 509
#define IDD_INSPECT_ENTRIES 512
#define IDC_INSPECT_DESCRIPTION 1036
#define IDC_INSPECT_NUMBER 1037
#define IDC_INSPECT_ADDRESS 1038
#define IDC_INSPECT_OFFSET 1040
#define IDC_INSPECT_SEGMENT 1041
#define IDC_INSPECT_SIZE 1042
#define IDC_INSPECT_PAGE 1136
#define IDC_INSPECT_FORM 1180
#define IDC_INSPECT_BROWSE 1181
#define IDC_INSPECT_HEX 104
#define IDS_INSPECT_CAPTION 25360            // the inspector's caption
#define IDS_INSPECT_NOT_READ 25361           // a fact not read yet
#define IDS_INSPECT_DESCRIPTION_FORMAT 25362 // %1 the description
#define IDS_INSPECT_NUMBER_FORMAT 25363      // %1 the segment number
#define IDS_INSPECT_ADDRESS_FORMAT 25364     // %1 the address text
#define IDS_INSPECT_PAGE_FORMAT 25365        // %1 the page
#define IDS_INSPECT_OFFSET_FORMAT 25366      // %1 the offset within the page
#define IDS_INSPECT_SIZE_FORMAT 25367        // %1 the size
#define IDS_INSPECT_SEGMENT_FORMAT 25368     // %1 and %2 the segment's bounds
#define IDS_INSPECT_NO_SEGMENT 25369         // the object lies in no segment
#define IDS_INSPECT_FORM_NAME 25370          // the name the form of an inspected object is shown under
#define IDS_INSPECT_FORM_ENTRY 25371         // the entry text of that form
