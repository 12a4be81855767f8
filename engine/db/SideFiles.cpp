/*
 * Clears the way for a new store file by deleting leftover SQLite side files, after comparing
 * normalized paths to make sure this process has no store open there.
 */
#include <engine/db/SideFiles.h>

#include <engine/core/StoreException.h>
#include <engine/db/Db.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace fs = std::filesystem;

namespace engine {

namespace {

// The absolute, lexically normal form of a file name whose file may be gone.
std::string Normal(const std::string& path)
{
    std::error_code ec;
    fs::path p = fs::weakly_canonical(fs::path(path), ec);
    // Falls back to a purely lexical form, which does not resolve symbolic links.
    if (ec)
        p = fs::absolute(fs::path(path), ec).lexically_normal();
    return p.string();
}

} // namespace

bool IsStoreOpenHere(const std::string& path)
{
    if (path.empty())
        return false;
    const std::string wanted = Normal(path);
    for (const Db* db : Db::Live())
        if (db && !db->Path().empty() && Normal(db->Path()) == wanted)
            return true;
    return false;
}

void RemoveSideFilesForNewStore(const std::string& path)
{
    // Must come before any removal, since an open store still uses these files.
    if (IsStoreOpenHere(path))
        Throw(kErrBusy, "'" + path + "' is open and cannot be replaced.");
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        const std::string side = path + suffix;
        std::error_code ec;
        // A missing file makes remove return false without an error, so only a real failure
        // throws.
        if (!fs::remove(side, ec) && ec && ec != std::errc::no_such_file_or_directory)
            Throw(kErrIO, "'" + side + "' is left from an earlier store and cannot be removed: " + ec.message() + ".");
    }
}

} // namespace engine
