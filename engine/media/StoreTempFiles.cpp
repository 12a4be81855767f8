/*
 * Hands out temporary files in the process's private directory and empties it at shutdown.
 * NewTempFile goes through TempDirectory, which registers RemoveTempFiles as a shutdown hook on
 * its first success, so cleanup is arranged before a file exists. The two StoreAccessScope members
 * forward to NewTempFile.
 */
#include <engine/media/StoreTempFiles.h>

#include <engine/core/StoreRuntime.h>
#include <engine/db/StoreTransaction.h>

#include <filesystem>
#include <system_error>

namespace engine {

namespace {
void RegisterHook()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    StoreRuntime::AddShutdownHook(&RemoveTempFiles);
}
} // namespace

CString TempDirectory()
{
    CString dir = platform::PrivateTempDirectory();
    if (dir.IsEmpty())
        Throw(kErrIO, std::string("The private temporary directory cannot be made."));
    RegisterHook();
    return dir;
}

CString NewTempFile(const char* ext)
{
    TempDirectory();
    CString e = ext ? FromUtf8(ext) : CString();
    CString path = platform::CreatePrivateTempFile(ext ? static_cast<LPCTSTR>(e) : nullptr);
    if (path.IsEmpty())
        Throw(kErrIO, std::string("A temporary file cannot be made."));
    return path;
}

void RemoveTempFiles()
{
    // Asks the platform directly, since TempDirectory would throw on failure and register the
    // hook.
    CString dir = platform::PrivateTempDirectory();
    if (dir.IsEmpty())
        return;
    std::error_code ec;
    // With the error_code overload of remove_all, an entry that cannot be deleted is passed over.
    for (const auto& entry : std::filesystem::directory_iterator(ToUtf8(dir), ec))
        if (entry.path().filename() != platform::kPrivateTempOwnerFile) // the folder's mark of its live owner
            std::filesystem::remove_all(entry.path(), ec);
}

} // namespace engine

CString StoreAccessScope::MakeTempFilePath()
{
    return engine::NewTempFile();
}
CString StoreAccessScope::MakeTempFileName()
{
    return engine::NewTempFile();
}
