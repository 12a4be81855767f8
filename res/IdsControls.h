// Ids of the catalogue's texts and templates for the hosted controls' wrappers and the chart page (ranges 21000-21099).
#pragma once

#include <platform/res/ids.h>

// The chart page of the browse sheet and its chart control.
#define IDD_CHART_PAGE 504
#define IDC_CHART_PAGE_CHART 1139

// Format: %.1f the rest as a percentage of the total (the chart page's first label).
#define IDS_CHART_REST_FORMAT 21000
// Format: %.1f the part as a percentage of the total (the chart page's second label).
#define IDS_CHART_PART_FORMAT 21001
// %1 the chart control's message when the chart page cannot draw the split.
#define IDS_CHART_FAILED 21002
