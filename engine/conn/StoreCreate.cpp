// Making a new, empty store file: written whole under a temporary name beside the target, then
// renamed into place.
#include <engine/conn/StoreConnection.h>

#include <engine/core/StoreRuntime.h>
#include <engine/db/Db.h>
#include <engine/db/SideFiles.h>
#include <engine/heap/Heap.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kMaxSegmentNameBytes = 255;

void RemoveStoreFiles(const std::string& path)
{
    std::error_code ec;
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        fs::remove(path + suffix, ec);
}

std::string DirectoryOf(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

void SyncPath(const std::string& path, int flags)
{
    if (const int fd = ::open(path.c_str(), flags); fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// A name beside the target that nothing uses yet; the file itself is made by the caller.
std::string TemporaryNameBeside(const std::string& target)
{
    std::random_device rd;
    std::mt19937_64 gen((static_cast<std::uint64_t>(rd()) << 32) ^ rd() ^ static_cast<std::uint64_t>(::getpid()));
    for (int attempt = 0; attempt < 16; ++attempt) {
        char suffix[32];
        std::snprintf(suffix, sizeof suffix, ".new-%016llx", static_cast<unsigned long long>(gen()));
        std::string candidate = target + suffix;
        std::error_code ec;
        if (!fs::exists(candidate, ec) && !fs::exists(candidate + "-wal", ec) && !fs::exists(candidate + "-shm", ec))
            return candidate;
    }
    engine::Throw(kErrIO, "No temporary name is free beside '" + target + "'.");
}

// The segment of a new store is named after the file, without its extension; control characters
// become '_' and the name is cut to the segment names' limit at a character boundary.
std::string SegmentNameFor(const std::string& target)
{
    std::string name = fs::path(target).stem().string();
    for (char& c : name)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = '_';
    if (name.size() > kMaxSegmentNameBytes) {
        std::size_t cut = kMaxSegmentNameBytes;
        while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80)
            --cut;
        name.resize(cut);
    }
    return name.empty() ? std::string("Store") : name;
}

} // namespace

void StoreConnection::CreateStore(const CString& path, BOOL bReplace)
{
    const std::string target = engine::ToUtf8(path);
    if (target.empty())
        engine::Throw(kErrInvalidName, std::string_view("A new store needs a file name."));
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(target, ec);
    const bool exists = !ec && fs::exists(status);
    if (exists) {
        if (!bReplace)
            engine::Throw(kErrIO, "'" + target + "' already exists.");
        if (!fs::is_regular_file(status))
            engine::Throw(kErrIO, "'" + target + "' is not a file and cannot be replaced by a store.");
        // a store that some connection has open keeps its log and shared memory beside it: its
        // readers would see another file under their feet
        if (fs::exists(target + "-wal", ec) || fs::exists(target + "-shm", ec) || fs::exists(target + "-journal", ec))
            engine::Throw(kErrBusy, "'" + target + "' is in use and cannot be replaced.");
    }
    // a store of ours still open on a file that was deleted keeps its log under the target's name
    if (engine::IsStoreOpenHere(target))
        engine::Throw(kErrBusy, "'" + target + "' is open and cannot be replaced.");
    const std::string dir = DirectoryOf(target);
    if (!fs::is_directory(dir, ec))
        engine::Throw(kErrNotFound, "The folder '" + dir + "' does not exist.");

    const std::string partial = TemporaryNameBeside(target);
    try {
        {
            engine::CreateOptions options;
            options.generator = "StoreDesk";
            std::unique_ptr<engine::Db> db = engine::Db::Create(partial, options);
            engine::Heap::Of(*db).CreateSegment(SegmentNameFor(target));
        } // the only connection closes: its log is folded into the file and removed
        if (fs::exists(partial + "-wal", ec) && fs::file_size(partial + "-wal", ec) > 0)
            engine::Throw(kErrIO, "The new store '" + partial + "' was closed with its log still open.");
        SyncPath(partial, O_RDONLY);
        // a log left beside the target by an earlier store there would be read as the new
        // file's own; no store of ours has the target open (a replaced one was refused above)
        engine::RemoveSideFilesForNewStore(target);
        if (exists) {
            if (::rename(partial.c_str(), target.c_str()) != 0) {
                const int err = errno;
                engine::Throw(kErrIO, "'" + target + "' cannot be replaced: " + std::strerror(err) + ".");
            }
        } else {
            // link refuses a name that appeared meanwhile, where rename would overwrite it
            if (::link(partial.c_str(), target.c_str()) != 0) {
                const int err = errno;
                engine::Throw(kErrIO,
                              "The store cannot be put in place as '" + target + "': " + std::strerror(err) + ".");
            }
            ::unlink(partial.c_str());
        }
        SyncPath(dir, O_RDONLY | O_DIRECTORY);
    } catch (...) {
        RemoveStoreFiles(partial);
        throw;
    }
    RemoveStoreFiles(partial); // what is left of the temporary name: nothing, or a side file
}
