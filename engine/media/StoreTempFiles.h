// The private temporary directory of the process: decoded pictures and media, item files in
// transit. Files get unpredictable names and are created exclusively in a directory only this
// user can enter; StoreProgramGuard's shutdown removes whatever is left in it.
#pragma once

#include <engine/core/StoreTypes.h>

namespace engine {

// The directory (made on first use); kErrIO when it cannot be made.
CString TempDirectory();
// A new empty file in it (ext with or without its dot, or empty); kErrIO when it cannot be made.
CString NewTempFile(const char* ext = nullptr);
// Removes every file left in the directory (the shutdown hook; also for tests).
void RemoveTempFiles();

} // namespace engine
