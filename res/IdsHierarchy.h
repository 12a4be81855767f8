// Ids of the catalogue's texts and templates for the hierarchy diagram and its tree of items (ranges 24100-24199).
#pragma once

#include <platform/res/ids.h>

// ---- icons of the tree's image list (in index order 0..16)
#define IDI_HIER_BLANK 284
#define IDI_HIER_NODE 267
#define IDI_HIER_MEMBER_A 274
#define IDI_HIER_MEMBER_B 272
#define IDI_HIER_MEMBER_C 273
#define IDI_HIER_PAIR_A 275
#define IDI_HIER_PAIR_B 276
#define IDI_HIER_PAIR_C 277
#define IDI_HIER_RELATION_A 278
#define IDI_HIER_RELATION_B 280
#define IDI_HIER_RELATION_C 279
#define IDI_HIER_OPEN_A 281
#define IDI_HIER_OPEN_B 283
#define IDI_HIER_OPEN_C 282
#define IDI_HIER_CHOSEN_SELECTED 285
#define IDI_HIER_CHOSEN 286
#define IDI_HIER_REGISTERED 287
// The application's plain object picture and the one the tree shows in its place.
#define IDI_HIER_OBJECT_PICTURE 165
#define IDI_HIER_OBJECT_TREE 916

// ---- the context menu of relation members and its command
#define IDR_HIER_MEMBER_MENU 798
#define ID_HIER_JUMP_OTHER_END 32909

// ---- fixed texts
#define IDS_HIER_MEMBER_SEPARATOR 24100 // between a member's label and its name
#define IDS_HIER_LINK_PREFIX 24101      // in front of a parent link's name
#define IDS_HIER_LINK_SEPARATOR 24102   // between the two names of a parent link
#define IDS_HIER_RELATION_DETAIL 24103  // detail text of a relation without stored details
#define IDS_HIER_SUFFIX_FIRST 24104     // first-kind member flagged
#define IDS_HIER_SUFFIX_SECOND 24105    // second-kind member flagged
#define IDS_HIER_PREFIX_1 24106
#define IDS_HIER_PREFIX_2 24107
#define IDS_HIER_PREFIX_3 24108
#define IDS_HIER_TOP_LEVEL_NAME 24109    // the fixed name passed with the top-level listing
#define IDS_HIER_MARK_REFUSED 24111      // a mark that the dictionary refuses
#define IDS_HIER_SAMPLE_TEXT 24112       // measures the tree's line height
#define IDS_HIER_EXPAND_PROGRESS 24113   // Format: %1 the item's name: the first line of the '*' progress
#define IDS_HIER_EXPAND_PROGRESS_2 24114 // Format: %1 the items opened so far: the second line
