// Ids of the catalogue's texts for the member-box diagram (kinds 3 and 4) (ranges 24200-24299).
#pragma once

#include <platform/res/ids.h>

// ---- the type text of a member line
#define IDS_MBOX_PREFIX_1 24200 // in front of the type text (first entry value)
#define IDS_MBOX_PREFIX_2 24201 // in front (first entry flag)
#define IDS_MBOX_PREFIX_3 24202 // in front (second entry value)
#define IDS_MBOX_SUFFIX_1 24203 // after the type text of a first-list member flagged
#define IDS_MBOX_SUFFIX_2 24204 // after the type text of a second-list member flagged
// ---- separators of a member line (their lengths are fixed: 1, 2, any, 2, any, 2, any)
#define IDS_MBOX_SEP_1 24210 // after the member name, measuring (one character)
#define IDS_MBOX_SEP_2 24211 // after the type text, measuring (two characters)
#define IDS_MBOX_SEP_3 24212 // after the member name, drawing kind 3
#define IDS_MBOX_SEP_4 24213 // after the member name, advancing to the type text in kind 3 (two characters)
#define IDS_MBOX_SEP_5 24214 // after the type text, drawing kind 4
#define IDS_MBOX_SEP_6 24215 // after the type text, advancing to the member name in kind 4 (two characters)
#define IDS_MBOX_SEP_7 24216 // after the member name, drawing kind 4
// ---- messages
// Boxes without a stored position after a reload (%1 how many, %2 the first of them).
#define IDS_MBOX_NOT_PLACED 24220
// A link whose from-box (%1 link, %2 class) or to-box is not in the diagram.
#define IDS_MBOX_NO_FROM_BOX 24221
#define IDS_MBOX_NO_TO_BOX 24222
// A link group without a box for its hub class (%1) or for one of its lower classes (%1 the
// lower class, %2 the hub).
#define IDS_MBOX_NO_HUB_BOX 24223
#define IDS_MBOX_NO_LOWER_BOX 24224
// The text a group route is stored under in place of a to-name.
#define IDS_MBOX_GROUP_ROUTE 24225

// ---- pictures: the link ends of kind 4 (14 x 10, combined with the brush) and the group
// markers (24 x 17, drawn with white transparent)
#define IDB_MBOX_END_A 137 // the end whose text is the filled one
#define IDB_MBOX_END_A_PICKED 138
#define IDB_MBOX_END_B 140 // any other end
#define IDB_MBOX_END_B_PICKED 141
#define IDB_MBOX_GROUP_4 142 // the group marker of kind 4
#define IDB_MBOX_GROUP_4_PICKED 143
#define IDB_MBOX_GROUP_3_PICKED 1003
#define IDB_MBOX_GROUP_3 1004 // the group marker of kind 3
