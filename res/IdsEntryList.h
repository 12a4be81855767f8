// Ids of the catalogue's texts for the entries presenters, the virtual entry list and the
// bound views (range 26400-26499).
#pragma once

#include <platform/res/ids.h>

// ---- commands of the entry list (the numbers the lists and forms share)
#define ID_ENTRY_OPEN_SELECTED 32776       // open the selected object
#define ID_ENTRY_EDIT_DEFINITION 32857     // edit the entry's definition
#define ID_ENTRY_STORE_AS_OBJECT 157       // store the value as an object
#define ID_ENTRY_OPEN_ENTRIES 32910        // open the entries in an entry view of their own
#define ID_ENTRY_OPEN_OBJECT_DIAGRAM 32935 // open the object in an object diagram
#define ID_ENTRY_OPEN_INSPECTOR 32984      // inspect the object
#define ID_ENTRY_APPLY_COMMAND_TEXT 896    // the command text of the presenter (no effect)

// ---- cursors
#define IDC_ENTRYLIST_HAND 189 // the cursor over an entry list

// ---- texts of the presenters
#define IDS_ENTRYLIST_NO_CLASS 26400        // the class text that stands for no particular class
#define IDS_ENTRYLIST_NO_SETTING 26401      // the setting name of a presenter without settings
#define IDS_ENTRYLIST_FILL_FAILED 26402     // the row shown when the entries cannot be read
#define IDS_ENTRYLIST_COUNT_FAILED 26403    // the row shown when the entries cannot be counted
#define IDS_ENTRYLIST_NULL_ELEMENT 26404    // the text of an empty position
#define IDS_ENTRYLIST_FAILED_ELEMENT 26405  // Format: %1 the name text, %2 the element's number
#define IDS_ENTRYLIST_UNDESCRIBED 26406     // the name text of an element that cannot be described
#define IDS_ENTRYLIST_PLAIN_ELEMENT 26407   // Format: %1 the name, %2 the type, %3 the element's number
#define IDS_ENTRYLIST_OBJECT_FALLBACK 26408 // Format: %1 label, %2 type text, %3 count, %4 number
#define IDS_ENTRYLIST_SEPARATOR 26409       // between a type or pair prefix and the name text
#define IDS_ENTRYLIST_PAIR_COUNT 26410      // Format: %1 the count of a pair row
#define IDS_ENTRYLIST_NOT_SET 26411         // the text of a row whose value is not set
#define IDS_ENTRYLIST_ASK_TYPE 26412        // the type text that asks for the type name to be read
#define IDS_ENTRYLIST_REF_MARKER 26413      // the marker of arrays of references in a type prefix
#define IDS_ENTRYLIST_FILTER_SUFFIX 26414   // appended to the common class for a filter
#define IDS_ENTRYLIST_OPEN_ENTRY 26415      // the short entry text an opened object carries
#define IDS_ENTRYLIST_FORMAT_CLASS 26416    // the class text handed to the value formatting
#define IDS_ENTRYLIST_FORMAT_ENTRY 26417    // the entry text handed to the value formatting
#define IDS_ENTRYLIST_ANY_TYPE 26418        // the element type that asks for no substitution
#define IDS_ENTRYLIST_COUNTING 26419        // Format: %1 the entries counted so far (status bar)
#define IDS_ENTRYLIST_TIP_COUNTING 26420    // Format: %1 the thumb's entry, %2 the entries counted so far
#define IDS_ENTRYLIST_COUNT_WAIT 26421      // the progress display's first line while a jump waits for the count
#define IDS_ENTRYLIST_COUNT_SO_FAR 26422    // Format: %1 the entries counted so far (progress)
#define IDS_ENTRYLIST_COUNT_STOPPED 26423   // Format: %1 the entries counted before a failure
#define IDS_ENTRYLIST_TAIL_WAIT 26424       // the progress display's first line while End reads from the end
#define IDS_ENTRYLIST_TAIL_SO_FAR 26425     // Format: %1 the entries found from the end so far (progress)
#define IDS_ENTRYLIST_TIP_FROM_END                                                                                     \
    26426 // Format: %1 the thumb's entry counted from the end (1: the last), %2 counted so far

// ---- bound views
#define IDS_BOUND_HEADER_SOURCE 26430     // Format: %1 the source name, %2 the count
#define IDS_BOUND_HEADER_ITEM 26431       // Format: %1 the element name, %2 the count (no class)
#define IDS_BOUND_HEADER_LINK 26432       // Format: %1 the element name, %2 the count (a link)
#define IDS_BOUND_HEADER_CLASS 26433      // Format: %1 the element name, %2 the count
#define IDS_BOUND_HEADER_EMPTY 26434      // Format: %1 the element name (no entries)
#define IDS_BOUND_PLURAL 26435            // the plural suffix of the header
#define IDS_BOUND_QUERY_EMPTY 26436       // the question when a query finds nothing
#define IDS_BOUND_DEFAULT_ITEM 26437      // the fixed default item name
#define IDS_BOUND_PLAIN_MARKER 26438      // the remembered type of a source only the list can show
#define IDS_BOUND_SOURCE_FAILED 26439     // Format: %1 the store's message
#define IDS_BOUND_COMMON_TYPE_ASK 26440   // Format: %1 source, %2 type: link the source to its type?
#define IDS_BOUND_LINK_TEXT 26441         // the fixed text handed to the object link
#define IDS_BOUND_SHEET_UNAVAILABLE 26442 // the sheet cannot be created: the list is shown
#define IDS_BOUND_LIST_ONLY 26443         // Format: %1 the source: its rows have no class in common

// ---- object documents and entry views
#define ID_OBJECTDOC_SWITCH_PRESENTER 32871  // show the entries in the sheet or in the list
#define ID_ENTRYVIEW_OBJECT_DIAGRAM 32927    // the selected object in an object diagram
#define ID_ENTRYVIEW_INSPECT 32981           // the selected object in the inspector
#define ID_ENTRYVIEW_EDIT_DEFINITION 32778   // the entry definition of the selected object
#define IDS_OBJECTDOC_TITLE_COUNT 26460      // Format: %1 the type or name, %2 the count
#define IDS_OBJECTDOC_DEFAULT_NAME 26461     // the object name of a document opened without one
#define IDS_ENTRYVIEW_DEFINITION_OWNER 26462 // the name handed on when an entry definition is edited
#define IDS_OBJECTDOC_NO_OBJECT 26463        // Format: %1 the key text of an object a name refers to
#define IDS_OBJECTDOC_NO_QUERY 26464         // Format: %1 the class a stored query asks for
#define IDS_OBJECTDOC_NOT_OPENABLE 26465     // Format: %1 a stored name that names no object or query
#define ID_OBJECTDOC_EDIT_DEFINITION 32911   // edit the stored definition of the document
#define ID_OBJECTDOC_PICK_MEMBERS 32912      // pick the members the entries show
#define ID_OBJECTDOC_USE_DEFINITION 32918    // show the collection the stored definition narrows to
#define ID_OBJECTDOC_USE_FILTER 32919        // hand the member filter to the presenter
#define ID_OBJECTDOC_STORE_SHOWN 32932       // store the shown collection under a name
#define ID_OBJECTDOC_INSPECT_BASE 32982      // the document's object in the inspector
#define ID_OBJECTDOC_SHOW_DEFINITION 32810   // show the text of the stored definition
#define ID_OBJECTDOC_EDIT_CONDITION 32807    // edit the condition of the stored definition as text
#define ID_OBJECTDOC_REAPPLY 32992           // apply the stored definition again
// The fourteen titles, two per case (members shown, all members): %1..%3 as each case says.
#define IDS_OBJECTDOC_TITLE_FIRST 26466        // 26466..26479
#define IDS_OBJECTDOC_STORE_INITIAL 26480      // the name the store-under-a-name dialog starts with
#define IDS_OBJECTDOC_REPLACE_ASK 26481        // Format: %1 a stored name that exists: replace it?
#define IDS_OBJECTDOC_STORE_CONFIRM 26482      // Format: %1 the name: store the shown entries?
#define IDS_OBJECTDOC_STORE_FAILED 26483       // Format: %1 the name, %2 the store's message
#define IDS_OBJECTDOC_DEFINITION_HEADING 26484 // Format: %1 the definition's name
#define IDS_OBJECTDOC_CONVERT_ASK 26485        // Format: %1 the program: edit a folder definition as text?
#define IDS_OBJECTDOC_CONDITION_FAILED 26486   // Format: %1 the store's message about a condition
#define IDS_OBJECTDOC_NOT_REPLACEABLE 26487    // a stored item that cannot be replaced by entries
#define IDB_ENTRYFRAME_TOOLBAR 316             // the entry frame's bar
#define IDI_ENTRYFRAME 338                     // the entry frame's icon
#define IDW_ENTRYFRAME_TOOLBAR 104             // the control id of the entry frame's bar
#define IDD_PICK_OBJECT 320                    // the dialog that picks a member of a class
#define IDC_PICK_OBJECT_TREE 1064              // its tree of members
// The member tree of a class (its link items and images).
#define IDS_ITEMTREE_OUT_SEPARATOR 26488 // between a linked class and the member that leads to it
#define IDS_ITEMTREE_IN_SEPARATOR 26489  // the same for a link that points back at the class
#define IDS_ITEMTREE_REL_SEPARATOR 26490 // the same for a one-way relation
#define IDS_ITEMTREE_LINK_DETAIL 26491   // the detail of the links shown when not all are shown
#define IDS_ITEMTREE_LOOKUP_SCOPE 26492  // the scope text of a member's definition lookup
#define IDI_ITEMTREE_MEMBER_D 289        // the fourth image of the tree's list
#define IDI_ITEMTREE_OBJECT 925          // a root or link item that names a stored object
// Help of the object document's questions.
#define HID_OBJECTDOC_REPLACE 850
#define HID_OBJECTDOC_STORE_CONFIRM 851
#define HID_OBJECTDOC_CONVERT 894
