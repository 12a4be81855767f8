// Ids of the catalogue's texts for the nested-box diagram (kind 5) (range 24500-24599).
#pragma once

#include <platform/res/ids.h>

// The dictionary cannot count the names nested in a box (%1 the box).
#define IDS_NEST_NO_COUNT 24500
// Boxes without a stored position after a reload (%1 how many, %2 the first of them).
#define IDS_NEST_NOT_PLACED 24501
// A link whose start box (%1 link, %2 name) or end box is not in the diagram.
#define IDS_NEST_NO_FROM_BOX 24502
#define IDS_NEST_NO_TO_BOX 24503
