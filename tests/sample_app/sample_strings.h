#pragma once
// Resources of the sample program: texts, menus, accelerators, the toolbar bitmap and the
// dialog templates.

#define IDS_SAMPLE_TITLE 29000
#define IDS_SAMPLE_CLOSE 29001   // asked before the window closes
#define IDS_SAMPLE_STATUS 29002  // %d clicks, %d ticks, %d runs
#define IDS_SAMPLE_ITEM 29003    // %d: the number of a shape
#define IDS_SAMPLE_OPTIONS 29004 // caption of the options sheet
#define IDS_SAMPLE_SUMMARY 29005 // %d: the number of shapes

#define IDR_SAMPLE_MAIN 29100
#define IDR_SAMPLE_DOC 29101
#define IDB_SAMPLE_TOOLBAR 29102
#define IDD_SAMPLE_ABOUT 29103
#define IDD_SAMPLE_PAGE_VIEW 29104
#define IDD_SAMPLE_PAGE_FILES 29105

#define ID_SAMPLE_ABOUT 34200
#define ID_SAMPLE_OPTIONS 34201
#define ID_SAMPLE_ADD_SHAPE 34202
#define IDC_SAMPLE_LIST 3101
#define IDC_SAMPLE_NAME 3102
#define IDC_SAMPLE_GRID 3103
#define IDC_SAMPLE_RULERS 3104
#define IDC_SAMPLE_ZOOM 3105
#define IDC_SAMPLE_RECENT 3106

void RegisterSampleStrings();
