// What the program reads of a store or an item once it is open: the item's elements with
// their members and types, the hierarchy, the links, the named entries, the layout; the
// segments with their page records; every object of the segments with each of its entries
// rendered. Bounded, so one input never runs long. Refusals (StoreException) are the normal
// outcome of a damaged input; anything else escapes and is a finding.
#pragma once

class StoreConnection;

namespace fuzz {

// The item's dictionary as the diagrams and lists read it (the workspace of the current store,
// or the file-mode workspace).
void ReadItem(const char* item);
// The pages and objects of the connection's store, then its invariant check.
void ReadStore(StoreConnection& connection);

} // namespace fuzz
