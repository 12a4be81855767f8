// storedesk-check: opens a store read-only and checks it.
//
//   storedesk-check [--check] PATH
//
// Without --check the store gets the check every open makes (its header, identity, schema and
// dictionary, and the end of every segment), which costs the same whatever the store's size.
// --check adds the full check, which reads the whole file: SQLite's check of every table and
// index, then every block, page checksum and stored collection. Exits 0 when the store passes,
// 1 with the reason when it does not, 2 on a usage error. The store is never written.
#include <engine/conn/StoreConnection.h>
#include <engine/core/StoreRuntime.h>
#include <engine/values/StoreCollection.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace {

int Usage(const char* message)
{
    if (message)
        std::fprintf(stderr, "storedesk-check: %s\n", message);
    std::fprintf(stderr, "usage: storedesk-check [--check] PATH\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    std::string path;
    bool full = false;
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        if (!std::strcmp(a, "--check"))
            full = true;
        else if (!std::strcmp(a, "--help") || !std::strcmp(a, "-h"))
            return Usage(nullptr), 0;
        else if (a[0] == '-' || !path.empty())
            return Usage((std::string("unknown argument '") + a + "'").c_str());
        else
            path = a;
    }
    if (path.empty())
        return Usage("PATH is required");

    StoreProgramGuard guard;
    StoreRuntime::g_errorStream.SetEcho(false);
    try {
        StoreConnection::StartLibrary();
        StoreRuntime::Initialize();
        StoreCollections::Initialize();
        StoreCollections::InitializeSecond();
        StoreCollections::InitializeThird();
        const auto start = std::chrono::steady_clock::now();
        // mode 3 takes the name literally; @@ro keeps the store untouched
        auto connection = std::make_unique<StoreConnection>(engine::FromUtf8(path + "@@ro"), 3, nullptr);
        connection->Close();
        if (full)
            connection->CheckWholeStore();
        const auto ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
        std::printf("storedesk-check: %s passed the %s check in %lld ms\n", path.c_str(), full ? "full" : "open's",
                    static_cast<long long>(ms));
    } catch (StoreException* e) {
        std::fprintf(stderr, "storedesk-check: %s\n", engine::ToUtf8(e->GetMessage()).c_str());
        e->Delete();
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "storedesk-check: %s\n", e.what());
        return 1;
    }
    return 0;
}
