// Ids of the catalogue's texts and templates of the entry definition dialog, its definition
// list, the entry-type dialog and its definition tree (range 26500-26699 of the schema editors).
#pragma once

#include <platform/res/ids.h>

// ---- dialog templates
#define IDD_ENTRY_DEFINITION 222 // the entry definition dialog
#define IDD_ENTRY_TYPES 926      // the entry-type dialog
#define IDD_PICK_TREE_ENTRY 227  // the pick-list of the dictionary's tree entries

// ---- icons of the definition tree (267, 274 and 916 are the hierarchy's, 165 the store list's)
#define IDI_DEFTREE_MEMBER_OWN 267   // a member the class declares itself
#define IDI_DEFTREE_MEMBER_OTHER 274 // a member the class takes from a class above it
#define IDI_DEFTREE_GENERIC 916      // a class whose picture is the generic one
#define IDI_DEFTREE_DIALOG 926       // the entry-type dialog's own picture
#define IDI_DEFTREE_APP_GENERIC 165  // the application's generic picture of a name

// ---- help ids
#define HID_ENTRYDEF_OK 864            // OK of the entry definition dialog writes nothing
#define HID_ENTRYDEF_EMPTY 870         // the class has no definitions
#define HID_ENTRYDEF_NO_CANDIDATES 871 // the other class has no objects
#define HID_ENTRYDEF_TOO_LARGE 872     // the value is too large to be shown

// ---- definition list rows
#define IDS_DEFLIST_FONT_FACE 26500    // the face of the list's four fonts
#define IDS_DEFLIST_MEMBER_SEP 26501   // after a member's type
#define IDS_DEFLIST_LINK_SEP 26502     // after a link's or relation's name
#define IDS_DEFLIST_MARKER 26503       // after the name of a marked definition
#define IDS_DEFLIST_LINK_PREFIX 26504  // before the other class of a two-sided link
#define IDS_DEFLIST_REL_PREFIX 26505   // before the target class of a relation
#define IDS_DEFLIST_LOOKUP_SCOPE 26506 // the scope of the member lookup of a relation

// ---- entry definition dialog
#define IDS_ENTRYDEF_CLASS_CAPTION 26520  // %1 the class
#define IDS_ENTRYDEF_TITLE 26521          // %1 the class, %2 the object's name
#define IDS_ENTRYDEF_EMPTY 26522          // %1 the class
#define IDS_ENTRYDEF_TOO_LARGE 26523      // %1 the member, %2 the size
#define IDS_ENTRYDEF_NO_CANDIDATES 26524  // %1 the class
#define IDS_ENTRYDEF_OTHER_CLASS 26525    // %1 the other class
#define IDS_ENTRYDEF_SIZE 26526           // Format: %d the size in bytes
#define IDS_ENTRYDEF_EDIT_MODE_ON 26527   // caption of button 3 in edit mode
#define IDS_ENTRYDEF_EDIT_MODE_OFF 26528  // caption of button 3 out of edit mode
#define IDS_ENTRYDEF_NOTHING_LINKED 26529 // the label of a single-valued side without an object
#define IDS_ENTRYDEF_ALREADY_LINKED 26530 // %1 the object
#define IDS_ENTRYDEF_OK_WRITES_NOTHING 26531
#define IDS_ENTRYDEF_READ_REPORT 26532 // the error-stream line of a read that gave up (%d the code)
#define IDS_ENTRYDEF_LINK_REPORT 26533 // the error-stream line of a link edit that gave up (%d)
#define IDS_ENTRYDEF_SAME_OBJECT 26534 // %1 the object: already the linked one
#define IDS_ENTRYDEF_LINK_FAILED 26535 // %1 the failure's message
#define IDS_ENTRYDEF_SET_GONE 26536    // the object holds no set any more

// ---- entry-type dialog
#define IDS_ENTRYTYPE_FORMAT_KEY 26561        // the key of the pending formats
#define IDS_ENTRYTYPE_EMPTY_FORMAT 26563      // the text of a format without a character
#define IDS_ENTRYTYPE_DEFAULT_CHARACTER 26564 // the separator character of a format that names none
#define IDS_ENTRYTYPE_ROOT_KEY 26565          // the key of the tree's root classes
#define IDS_ENTRYTYPE_ROOT_TEXT 26566         // the text the root list starts with

// ---- item tree list
#define IDS_TREELIST_FONT_FACE 26600 // the face of the list's font
#define IDS_TREELIST_NO_TEXT 26601   // the row of an entry without a text
