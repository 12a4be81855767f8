// The store's invariant checker: blocks tile every segment, every header is valid, page rows and
// first-block offsets agree with the blocks, free blocks are coalesced and listed, and the page
// aggregates equal a recount. Other modules add their own checks (reference slots, collection
// counts). Used by tests and by the demo generator's check.
#pragma once

#include <string>
#include <vector>

namespace engine {

class Db;

using InvariantCheck = void (*)(Db& db, std::vector<std::string>& problems);
// Adds a check run after the heap's own ones (same name twice keeps one).
void RegisterInvariantCheck(const char* name, InvariantCheck check);

// True when no invariant is broken; problems (optional) receives one line per broken one.
bool CheckInvariants(Db& db, std::vector<std::string>* problems = nullptr);

} // namespace engine
