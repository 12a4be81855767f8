// The store open: a store file, then its dictionary, its default item and its pages and
// objects as the program reads them. An input that starts like a SQLite file is the store
// file itself; any other input is an edit script (SqliteEdits.h) applied to a copy of the
// tiny fixture store.
#include "FuzzSupport.h"
#include "SqliteEdits.h"
#include "StoreRoad.h"

#include <engine/conn/StoreConnection.h>
#include <engine/core/StoreException.h>
#include <engine/demo/StoreFixtures.h>
#include <engine/dict/StoreDictionary.h>
#include <engine/values/StoreObjectAccess.h>
#include <engine/vocabulary.h>

#include <sqlite3.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

namespace {

std::string g_seed; // the bytes of the tiny store
std::string g_path; // the store each input is written to

// The program's open: each stored item (at most a few) fetched and imported, then read.
void ReadStoredItems(StoreConnection& connection)
{
    CStringList items;
    StoreObjectAccess::ListNames(items);
    int n = 0;
    for (POSITION pos = items.GetHeadPosition(); pos && n < 3; ++n) {
        const CString item = items.GetNext(pos);
        try {
            CString file;
            if (!connection.FetchItemFile(item, file))
                continue;
            {
                StoreDictionary dict(item);
                dict.ImportItemFile(file);
            }
            std::error_code ec;
            std::filesystem::remove(engine::ToUtf8(file), ec);
            connection.Refresh();
            fuzz::ReadItem(engine::ToUtf8(item).c_str());
        } catch (StoreException* e) {
            e->Delete();
        }
    }
}

void RemoveStore()
{
    std::error_code ec;
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        std::filesystem::remove(g_path + suffix, ec);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::StartEngine();
    const std::string seed = fuzz::ScratchDirectory() + "/seed.store";
    try {
        StoreFixtures::BuildTinyStore(seed);
    } catch (StoreException* e) {
        std::fprintf(stderr, "the seed store cannot be written: %s\n", engine::ToUtf8(e->GetMessage()).c_str());
        std::abort();
    }
    g_seed = fuzz::ReadFile(seed);
    g_path = fuzz::ScratchDirectory() + "/input.store";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    RemoveStore();
    static const char kHeader[] = "SQLite format 3";
    if (size >= sizeof kHeader && std::memcmp(data, kHeader, sizeof kHeader) == 0) {
        fuzz::WriteFile(g_path, std::string_view(reinterpret_cast<const char*>(data), size));
    } else {
        fuzz::WriteFile(g_path, g_seed);
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(g_path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK)
            fuzz::ApplySqliteEdits(db, data, size);
        sqlite3_close(db);
    }
    try {
        auto connection = std::make_unique<StoreConnection>(engine::FromUtf8(g_path), 3, nullptr);
        fuzz::ReadItem(kDefaultItem);
        ReadStoredItems(*connection);
        fuzz::ReadStore(*connection);
        try {
            connection->Close();
        } catch (StoreException* e) {
            e->Delete();
        }
    } catch (StoreException* e) {
        e->Delete();
    }
    RemoveStore();
    return 0;
}
