// Ids of the catalogue's texts and templates for entry panels, the object form dialog and frame, value tips and bitmap buttons (ranges 23000-23099, 22100-22149).
#pragma once

#include <platform/res/ids.h>

// ---- entry panels (caption markers and the value marker)
#define IDS_PANEL_OUTER_MARKER 23000   // in front of everything: at most 7 characters
#define IDS_PANEL_HIDDEN_MARKER 23001  // the middle marker of a hidden value: at most 7
#define IDS_PANEL_INNER_MARKER 23002   // just before the caption: at most 11
#define IDS_PANEL_CAPTION_SUFFIX 23003 // after the caption: at most 3
#define IDS_PANEL_VALUE_MARKER 23004   // after the entry name: at most 11
#define IDS_PANEL_NO_CONNECTION 23005  // a panel without an open connection

// ---- the object form
#define IDS_FORM_SHOW_ALL 23010     // the show-all button while only primary entries show
#define IDS_FORM_SHOW_PRIMARY 23011 // the show-all button while all entries show

// ---- value tips and bitmap buttons (entry lists)
#define IDS_TIP_INTEGER_FORMAT 22100 // %d
#define IDS_TIP_PERCENT_FORMAT 22101 // %.1f, the value / 100
#define IDS_LIST_PAGE_BUTTON 22102   // the caption of the list's page button
#define IDS_BLIT_BUTTON 22103        // the caption of the two-state button

// Templates: 152 (object form), 154 (entry panel). Icons 173 (next page), 174 (previous page),
// 165 (an object form frame); cursors 175 (previous page), 176 (next page); menu 124 (the
// form frame's menu).
// The four bitmaps of the two-state button: normal, selected, focus, disabled.
#define IDB_BLIT_NORMAL 22110
#define IDB_BLIT_SELECTED 22111
#define IDB_BLIT_FOCUS 22112
#define IDB_BLIT_DISABLED 22113
#define IDD_OBJECT_FORM 152
#define IDD_ENTRY_PANEL 154
#define IDI_FORM_NEXT_PAGE 173
#define IDI_FORM_PREV_PAGE 174
#define IDC_FORM_PREV_PAGE 175
#define IDC_FORM_NEXT_PAGE 176
