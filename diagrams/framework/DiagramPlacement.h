// Automatic placement of a diagram's nodes: the node groups (bands) and the constants of the
// placement. The placement itself is a member of CDiagramContent (AutoPlace and its steps
// CollectFirstGroup, CollectNextGroups, PlaceGroups, PlaceGroup); its bodies live in
// DiagramPlacement.cpp.
//
// Bands: the first band is the item's top-level names in the dictionary's order; each further
// band holds the names related to the previous band (kind 5 has one band only). Every band is
// laid out in rows from the left; a row wraps after the node that first crosses the row limit
// (CDiagramContent::AutoLayoutSize). The walk over the bands keeps the names already placed, so a
// name reported again, or a cycle of relations in stored data, ends the walk.
#pragma once

#include <platform/framework.h>

class CDiagramShape;

namespace diagram_place {
constexpr int kTop = 10;          // top of the first row
constexpr int kLeft = 5;          // left edge of a row
constexpr int kLeftNested = 90;   // left edge of the first row of kind 5
constexpr int kGap = 20;          // gap between nodes and rows
constexpr int kGapCloud = 90;     // the same gap for kind 2
constexpr int kRowStart = 5;      // height of a row before its first node
constexpr int kBandGap = 20;      // below a band
constexpr int kBetweenBands = 40; // between one band and the next
constexpr int kSmallCount = 30;   // up to this many names: one fixed row limit
constexpr int kSmallLimit = 1200;
} // namespace diagram_place

// One band's shapes (not owned).
class CNodeGroup : public CTypedPtrList<CPtrList, CDiagramShape*> {
public:
    CNodeGroup() = default;
};

// The bands of one placement; owns its groups and deletes them when it goes.
class CNodeGroupList : public CTypedPtrList<CPtrList, CNodeGroup*> {
public:
    CNodeGroupList() = default;
    ~CNodeGroupList() override;
    CNodeGroupList(const CNodeGroupList&) = delete;
    CNodeGroupList& operator=(const CNodeGroupList&) = delete;
    // A new empty group appended and returned.
    CNodeGroup* AddGroup();
    void DeleteAll();
};
