/*
 * Keeps the process-wide state of the fuzz targets in function-local statics: one scratch
 * directory and one started engine, each made on first use and kept until the process exits.
 * StartEngine also creates the directory, so its first call does the whole setup and later calls
 * return at once. A failure to make the directory or a StoreException from the start aborts the
 * process, so no input runs against a half-started engine.
 */
#include "FuzzSupport.h"

#include <engine/conn/StoreConnection.h>
#include <engine/core/StoreException.h>
#include <engine/core/StoreRuntime.h>
#include <engine/values/StoreCollection.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdlib.h>
#include <unistd.h>

namespace fuzz {

namespace {

struct Scratch {
    std::string path;
    Scratch()
    {
        // in memory where the system has it: every input writes a store, and disks sync slowly
        std::error_code ec;
        const std::filesystem::path base =
            std::filesystem::is_directory("/dev/shm", ec) && access("/dev/shm", W_OK) == 0
                ? std::filesystem::path("/dev/shm")
                : std::filesystem::temp_directory_path();
        // mkdtemp overwrites the six X characters in place, so the pattern must be a writable
        // string; afterwards it holds the real directory name.
        std::string pattern = (base / "storedesk-fuzz.XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            std::perror("mkdtemp");
            std::abort();
        }
        path = pattern;
    }
    ~Scratch()
    {
        // The error_code overload does not throw on a file it cannot remove, which matters in a
        // destructor that runs at exit.
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

} // namespace

const std::string& ScratchDirectory()
{
    static Scratch scratch;
    return scratch.path;
}

void StartEngine()
{
    static bool started = false;
    if (started)
        return;
    started = true;
    // made before the runtime starts and ended after it, like the program's own guard
    static StoreProgramGuard guard;
    ScratchDirectory();
    try {
        StoreRuntime::Initialize();
        StoreCollections::Initialize();
        StoreCollections::InitializeSecond();
        StoreCollections::InitializeThird();
        StoreRuntime::g_errorStream.SetEcho(false);
        StoreConnection::StartLibrary();
    } catch (StoreException* e) {
        std::fprintf(stderr, "the engine does not start: %s\n", engine::ToUtf8(e->GetMessage()).c_str());
        e->Delete();
        std::abort();
    }
}

bool WriteFile(const std::string& path, std::string_view bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A failed open sets the stream's fail state and write leaves it set, so a path that cannot be
    // opened gives false here.
    return static_cast<bool>(out);
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace fuzz
