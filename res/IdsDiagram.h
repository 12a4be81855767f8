// Ids of the catalogue's texts and templates for the diagram framework: shapes, placement, picks and marks (ranges 24000-24099).
#pragma once

#include <platform/res/ids.h>

// A mark between the selected element and the clicked one cannot be made.
#define IDS_DIAGRAM_MARK_REFUSED 24000
