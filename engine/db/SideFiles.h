// The files SQLite keeps beside a store while it is open: its write-ahead log, the log's shared
// memory and a rollback journal.
#pragma once

#include <string>

namespace engine {

// TRUE when a store of this process is open on the path (the same file name, whether or not the
// file is still there).
bool IsStoreOpenHere(const std::string& path);

// Removes the log, shared-memory and journal files beside a path where a new store file is about
// to be put. Left there by an earlier store that was deleted, they would be read as the new file's
// own log and spoil it. Refused (kErrBusy) while a store of this process is open on the path.
void RemoveSideFilesForNewStore(const std::string& path);

} // namespace engine
