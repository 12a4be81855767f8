// The demo store's query definitions with folders and named values, its object diagram and its
// stored range selection, written through the dictionary's own operations.
#pragma once

#include <engine/core/StoreTypes.h>

#include <string>
#include <vector>

namespace engine {
class Db;
}

namespace StoreDemoRecords {

// `HighEarners` over Employee and `Recent readings` over Reading.
void WriteQueryDefinitions();

// One object of an object diagram: its key, its node name and the objects below it (reached
// over the member `down`; the way back is `up`).
struct DiagramObject {
    StoreKey key = 0;
    std::string name;
    std::string down, up;
    std::vector<DiagramObject> below;
};
// Node records for root and everything below it, a tree link for every parent-child pair, and
// the zoom.
void WriteObjectDiagram(const std::string& diagram, const DiagramObject& root, int zoom);

// The selection (segment, 0, 3, last page of the segment).
void WriteRangeSelection(engine::Db& db, int segment);

} // namespace StoreDemoRecords
