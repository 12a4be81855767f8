// Ids of the catalogue's texts and templates for the diagram framework: shapes, placement, picks and marks (ranges 24000-24099).
#pragma once

#include <platform/res/ids.h>

// A mark between the selected element and the clicked one cannot be made.
#define IDS_DIAGRAM_MARK_REFUSED 24000
// A link whose end node is not in the diagram (%1 link name, %2 node name).
#define IDS_DIAGRAM_NO_END_NODE 24001
// A node without a stored position (%1 node name); it is put at a default place.
#define IDS_DIAGRAM_NOT_PLACED 24002
// A stored item could not be shown as a diagram (%1 item name).
#define IDS_DIAGRAM_CANNOT_BUILD 24003
// A curve whose control points do not fit its degree (or of degree 0) cannot be drawn.
#define IDS_DIAGRAM_BEZIER_REFUSED 24004
// The work memory of a curve could not be had.
#define IDS_DIAGRAM_BEZIER_NO_MEMORY 24005
