// Ids of the catalogue's texts, templates and pictures of the definition editors: the folder tree
// list, the stored-item property page and its two value dialogs (texts 26700-26799).
#pragma once

#include <platform/res/ids.h>

// ---- templates
#define IDD_ITEM_PROPERTY 309 // the stored-item property page, run as a dialog
#define IDD_ITEM_VALUE 920    // the named value of a plain member
#define IDD_ITEM_VALUE2 921   // the named value of a number or compound member

// ---- pictures of the folder tree list (15 x 15) and its drag cursor
#define IDB_FOLDER_ALL 173
#define IDB_FOLDER_ANY 1000
#define IDB_FOLDER_NONE 1001
#define IDB_FOLDER_CONDITION 1002
#define IDB_FOLDER_VALUE 1010
#define IDC_FOLDER_DRAG 214

// ---- controls of the property page (309)
#define IDC_ITEMPROP_NAMES 1619 // the named-value command
#define IDC_ITEMPROP_ALL 125    // the selected rows into an all-group
#define IDC_ITEMPROP_ANY 126    // the selected rows into an any-group
#define IDC_ITEMPROP_DELETE 127 // the selected rows deleted
#define IDC_ITEMPROP_CHANGE 128 // the selected row changed
#define IDC_ITEMPROP_ADD 129    // a new condition
#define IDC_ITEMPROP_NOT 132    // the selected row negated (or a negation undone)
#define IDC_ITEMPROP_NODES 1061 // the folder tree list
#define IDC_ITEMPROP_NODES_LABEL 1062
#define IDC_ITEMPROP_FIELDS 1064 // the member tree
#define IDC_ITEMPROP_FIELDS_LABEL 1063
#define IDC_ITEMPROP_OPERATOR 1065 // the operator combo box
#define IDC_ITEMPROP_VALUE 1066    // the value edit
#define IDC_ITEMPROP_STORED 1094   // the value combo box of compound members
#define IDC_ITEMPROP_MODE_TEXT 1107
#define IDC_ITEMPROP_MODE_PATTERN 1108
#define IDC_ITEMPROP_MODE_NUMBER 1109
#define IDC_ITEMPROP_OPERATOR_LABEL 1639
#define IDC_ITEMPROP_VALUE_LABEL 1638

// ---- controls of the value dialogs (920, 921)
#define IDC_ITEMVAL_FIELD 1620
#define IDC_ITEMVAL_OWNER 1013
#define IDC_ITEMVAL_NAME 1621
#define IDC_ITEMVAL_COMPARE 1622 // first of the radio group of the comparison (920)
#define IDC_ITEMVAL_COMPARE_2 1623
#define IDC_ITEMVAL_COMPARE_3 1624
#define IDC_ITEMVAL_COMPARE_4 1625
#define IDC_ITEMVAL_KIND 1626 // the kind (920) or the mode (921)
#define IDC_ITEMVAL_CHECK_A 1627
#define IDC_ITEMVAL_REQUIRED 1628
#define IDC_ITEMVAL_FROM_LIST 1629 // first of the radio pair: values from the list / any value
#define IDC_ITEMVAL_ANY_VALUE 1630
#define IDC_ITEMVAL_LIST_LABEL 1631
#define IDC_ITEMVAL_NEW_VALUE 1632
#define IDC_ITEMVAL_ADD 1633
#define IDC_ITEMVAL_REMOVE 1634
#define IDC_ITEMVAL_VALUES 1635
#define IDC_ITEMVAL_VALUE_LABEL 1636
#define IDC_ITEMVAL_VALUES_LABEL 1637
#define IDC_ITEMVAL_LABEL 1638
#define IDC_ITEMVAL_FREE 1082
#define IDC_ITEMVAL_OPERATOR 1065 // the comparison of a number or compound member (921)

// ---- help ids
#define HID_ITEMPROP_INCOMPLETE 860 // a condition without an operator or a value

// ---- texts
#define IDS_ITEMPROP_NAMES_CAPTION 26700      // caption of the named-value command
#define IDS_ITEMPROP_NAMES_EDIT_CAPTION 26701 // its caption while a named value is loaded
#define IDS_ITEMPROP_INCOMPLETE 26702         // a condition needs an operator and a value
#define IDS_ITEMPROP_REFUSED 26703            // %1 the store's reason: the condition was not stored
#define IDS_ITEMPROP_CAPTION 26704            // %1 the definition's name: the dialog's caption
#define IDS_ITEMVAL_CHECK_SEVERAL 26710       // caption of 1627 for texts: several values
#define IDS_ITEMVAL_CHECK_SORTED 26711        // caption of 1627 for numbers: choices sorted
#define IDS_ITEMVAL_LIST_FROM 26712           // label of the list: values to choose from
#define IDS_ITEMVAL_LIST_ANY 26713            // label of the list: any value
#define IDS_ITEMVAL_LIST_NONE 26714           // label of the list: this kind has no list
#define IDS_ITEMVAL_KIND_TEXT 26715           // the three kinds of 920
#define IDS_ITEMVAL_KIND_NUMBER 26716
#define IDS_ITEMVAL_KIND_YESNO 26717
#define IDS_ITEMVAL_MODE_LIST 26718 // the three modes of 921
#define IDS_ITEMVAL_MODE_TYPED 26719
#define IDS_ITEMVAL_MODE_ANY 26720
#define IDS_ITEMVAL_DEFAULT_NAME 26721 // %1 the field's name: the proposed name of the value
#define IDS_ITEMVAL_NAME_INVALID 26722 // a value's name must be a name of letters, digits and _
