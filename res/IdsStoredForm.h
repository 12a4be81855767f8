// Ids of the catalogue's texts and templates for the stored-object form, the panel factory, text panels and reference labels (ranges 23100-23199).
#pragma once

#include <platform/res/ids.h>

// ---- the stored-object form
#define IDS_SFORM_NAME_QUESTION 23100  // %1 class, %2 object name: use the default dictionary?
#define IDS_SFORM_NAME_DECLINED 23101  // %1 class
#define IDS_SFORM_NO_ENTRIES 23102     // %1 class
#define IDS_SFORM_READ_FAILED 23103    // the whole-object read failed
#define IDS_SFORM_NO_VALUE_PANEL 23104 // %1 type text of the whole value
#define IDS_SFORM_NO_CLASS_PANEL 23105 // %1 class
#define IDS_SFORM_OK_TEXT 23106        // the form's OK button
#define IDS_SFORM_VALUE_CLASS 23107    // class text of a form without a class (also the marker)
#define IDS_SFORM_VALUE_TYPE 23108     // type text of a form without a class
#define IDS_SFORM_TITLE_CLASS 23109    // %1 class text, %2 object name text
#define IDS_SFORM_TITLE_VALUE 23110    // %1 object title, %2 key text
#define IDS_SFORM_READ_REPORT 23111    // error-stream line of the whole-object read (%d code)
#define IDS_SFORM_ENTRY_LEFT_OUT 23112 // error-stream line: %1 entry, %2 type, %3 code
#define IDS_SFORM_NO_CONNECTION 23113  // no store is open through a connection

// ---- text panels and reference labels
#define IDS_TPANEL_HIDDEN 23120          // the value of a hidden entry
#define IDS_TPANEL_KEY_LINE 23121        // %1 key text: the entry stands for several values
#define IDS_TPANEL_PAIR_LINE 23122       // %1 label, %2 element type, %3 count, %4 key text (a block)
#define IDS_TPANEL_SINGLE_LINE 23123     // %1 type, %2 label, %3 key text
#define IDS_TPANEL_NO_OBJECT 23124       // the object line without a target
#define IDS_TPANEL_FALLBACK_PREFIX 23125 // in front of the key text
#define IDS_TPANEL_FALLBACK 23126        // the object line when even the key text fails
#define IDS_TPANEL_NO_KEY 23127          // the object line when no key was obtained
#define IDS_TPANEL_NO_LINK 23128         // a link panel without a linked object
#define IDS_TPANEL_PICTURE 23129         // the window text of the picture static
#define IDS_REFLABEL_ENTRY 23130         // the entry text of a label outside a form

// ---- commands of the reference label and the stored-form frame (numbers as given)
#define ID_REFLABEL_OPEN 32776
#define ID_FORM_EDIT_ENTRY_DEFINITION 32857
#define ID_FORM_OPEN_OBJECT_DIAGRAM 32935
#define ID_FORM_OPEN_INSPECTOR 32984

// ---- resources given by number
#define IDC_REFLABEL_OBJECT 189     // cursor over a label that names an object
#define IDR_REFLABEL_MULTI_MENU 789 // the menu of a multi-valued label
