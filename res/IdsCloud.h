// Ids of the catalogue's texts for the cloud diagram (kind 2) (range 24400-24499).
#pragma once

#include <platform/res/ids.h>

// ---- the text of a member line
#define IDS_CLOUD_PREFIX_1 24400 // in front of the member text (first entry value)
#define IDS_CLOUD_PREFIX_2 24401 // in front (first entry flag)
#define IDS_CLOUD_PREFIX_3 24402 // in front (second entry value)
#define IDS_CLOUD_SUFFIX_1 24403 // after the member text of a listed member flagged
#define IDS_CLOUD_SUFFIX_2 24404 // after the member text of an inherited member flagged
// ---- separators of a member line (their lengths are fixed: 1, 2, any, any)
#define IDS_CLOUD_SEP_NAME 24410 // after the member name, measuring (one character)
#define IDS_CLOUD_SEP_TEXT 24411 // after the member text, measuring and advancing (two characters)
#define IDS_CLOUD_SEP_DRAW 24412 // after the member text, drawing
#define IDS_CLOUD_SEP_END 24413  // after the member name, drawing
// ---- messages
// Nodes without a stored position after a reload (%1 how many, %2 the first of them).
#define IDS_CLOUD_NOT_PLACED 24420
// A link whose start node (%1 link, %2 item) or end node is not in the diagram.
#define IDS_CLOUD_NO_FROM_NODE 24421
#define IDS_CLOUD_NO_TO_NODE 24422
// A parent link whose child (%1) or parent (%2) is not in the diagram.
#define IDS_CLOUD_NO_CHILD_NODE 24423
#define IDS_CLOUD_NO_PARENT_NODE 24424
