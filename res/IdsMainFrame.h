// Resource, window, command and message ids of the main frame and its bars.
#pragma once

#include <platform/framework.h>

#include <res/IdsStoreView.h>

// ---- resources
#define IDR_MAINFRAME 122  // menu, accelerators, icon and title of the main frame
#define IDR_BARS_POPUP 184 // the bars' context menu (first submenu)
#define IDB_TOOLBAR_120 125
#define IDB_TOOLBAR_119 166
#define IDB_TOOLBAR_117 170
#define IDB_TOOLBAR_118 168
#define IDB_ZOOMBAR_HORZ 123
#define IDB_ZOOMBAR_VERT 172
#define IDB_LOGO 157
#define IDI_MAINFRAME 122

// ---- bar window ids (the bar commands 117-121 toggle them)
#define IDW_TOOLBAR_117 117
#define IDW_TOOLBAR_118 118
#define IDW_TOOLBAR_119 119
#define IDW_TOOLBAR_120 120
#define IDW_ZOOMBAR 121
#define IDW_SETTING_BAR 0xE811 // the bar of named sheet settings in an entry frame

// ---- controls and panes
#define IDC_ZOOM_BOX 1055
#define IDC_SETTING_COMBO 0x8005
#define ID_INDICATOR_ACTIVITY 133

// ---- help
#define IDH_RESOURCE_MODULE 863
#define IDH_ZOOM_BOX 0x20227

// ---- private messages of the main frame
#define WM_STORE_SESSION_MODE 5899
#define WM_STORE_STOP_LOADING 5901
// Posted to itself by the main frame when it is first shown: the bars docked beside each
// other once the window has its layout.
#define WM_MAINFRAME_ARRANGE_BARS (WM_USER + 0x105)
// The marker in wParam of the mouse move a child combo bar passes to its parent view.
#define CHILD_BAR_MOUSEMOVE_MARK 272727

// ---- commands the main frame itself handles or disables
#define ID_VIEW_TOOLBARS_DLG 32833
#define ID_MAIN_DISABLED_FIRST 32847
#define ID_MAIN_DISABLED_LAST 32850
// Ctrl+F4: closes the active child window (as its close box does).
#define ID_WINDOW_CLOSE_ACTIVE 32858

#ifndef ID_HELP_INDEX
#define ID_HELP_INDEX 0xE142
#endif
#ifndef ID_HELP_FINDER
#define ID_HELP_FINDER 0xE143
#endif
#ifndef ID_HELP_USING
#define ID_HELP_USING 0xE144
#endif
#ifndef ID_CONTEXT_HELP
#define ID_CONTEXT_HELP 0xE145
#endif
#ifndef ID_HELP
#define ID_HELP 0xE146
#endif
#ifndef ID_DEFAULT_HELP
#define ID_DEFAULT_HELP 0xE147
#endif

// ---- commands of the toolbar buttons that belong to the views and documents
#define ID_STORE_BROWSE 34151
#define ID_STORE_OBJECT_FORM 34152
#define ID_STORE_GOTO_ADDRESS 34159
#define ID_STORE_STATISTICS 34160
#define ID_DIAGRAM_SELECT 34161
#define ID_DIAGRAM_LINK 34162
#define ID_DIAGRAM_GROW 34163
#define ID_DIAGRAM_LAYOUT 34164
#define ID_ALIGN_LEFT 34165
#define ID_ALIGN_TOP 34166
#define ID_ALIGN_RIGHT 34167
#define ID_ALIGN_BOTTOM 34168
#define ID_DIAGRAM_PROPERTIES 34169
#define ID_ZOOM_ACTUAL 34173
#define ID_LAYER_UP 34174
#define ID_LAYER_DOWN 34175
#define ID_VIEW_GRID 34176
#define ID_VIEW_SNAP 34177
#define ID_VIEW_RULERS 34178
#define ID_ZOOM_PREVIOUS 34179
#define ID_ZOOM_NEXT 34180

// The button id arrays of the bars (0 = separator), of the lengths the bars have.
extern const UINT g_toolbar120Buttons[12];
extern const UINT g_toolbar119Buttons[13];
extern const UINT g_toolbar117Buttons[11];
extern const UINT g_toolbar118Buttons[5];
extern const UINT g_zoomBarHorzButtons[13]; // index 8 becomes the zoom box
extern const UINT g_zoomBarVertButtons[14];
