// Item files: an item file opened on its own (file mode: no store, the dictionary filled from
// the file's snapshot), then read as the diagrams read it. An input that starts like a SQLite
// file is the item file itself; any other input is an edit script (SqliteEdits.h) applied to
// the item file of the tiny fixture store.
#include "FuzzSupport.h"
#include "SqliteEdits.h"
#include "StoreRoad.h"

#include <engine/conn/StoreConnection.h>
#include <engine/core/StoreException.h>
#include <engine/db/Db.h>
#include <engine/demo/StoreFixtures.h>
#include <engine/dict/StoreDictionary.h>
#include <engine/vocabulary.h>

#include <sqlite3.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

namespace {

std::string g_seed; // the item file of the tiny store's item
std::string g_path; // the item file each input is written to

std::string EditedImage(const std::uint8_t* data, std::size_t size)
{
    sqlite3* db = nullptr;
    std::string out;
    if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return out;
    }
    auto* copy = static_cast<unsigned char*>(sqlite3_malloc64(g_seed.size()));
    std::memcpy(copy, g_seed.data(), g_seed.size());
    const auto n = static_cast<sqlite3_int64>(g_seed.size());
    if (sqlite3_deserialize(db, "main", copy, n, n, SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_RESIZEABLE) ==
        SQLITE_OK) {
        fuzz::ApplySqliteEdits(db, data, size);
        sqlite3_int64 length = 0;
        if (unsigned char* bytes = sqlite3_serialize(db, "main", &length, 0)) {
            out.assign(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(length));
            sqlite3_free(bytes);
        }
    }
    sqlite3_close(db);
    return out;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::StartEngine();
    const std::string store = fuzz::ScratchDirectory() + "/seed.store";
    try {
        StoreFixtures::BuildTinyStore(store);
        StoreConnection connection(engine::FromUtf8(store), 3, nullptr);
        CString file;
        if (!connection.FetchItemFile(engine::FromUtf8("Tiny"), file)) {
            std::fprintf(stderr, "the tiny store has no item 'Tiny'\n");
            std::abort();
        }
        g_seed = fuzz::ReadFile(engine::ToUtf8(file));
        std::filesystem::remove(engine::ToUtf8(file));
    } catch (StoreException* e) {
        std::fprintf(stderr, "the seed item file cannot be written: %s\n", engine::ToUtf8(e->GetMessage()).c_str());
        std::abort();
    }
    g_path = fuzz::ScratchDirectory() + "/input" + kItemFileExtension;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const char kHeader[] = "SQLite format 3";
    if (size >= sizeof kHeader && std::memcmp(data, kHeader, sizeof kHeader) == 0)
        fuzz::WriteFile(g_path, std::string_view(reinterpret_cast<const char*>(data), size));
    else
        fuzz::WriteFile(g_path, EditedImage(data, size));
    // every input starts from an empty file-mode workspace, as a program that opens one item file
    engine::Db::SetMemoryWorkspace(engine::Db::CreateMemory());
    try {
        bool imported = false;
        {
            StoreDictionary dict;
            imported = dict.ImportItemFile(engine::FromUtf8(g_path)) != FALSE;
        }
        if (imported)
            fuzz::ReadItem(kDefaultItem);
    } catch (StoreException* e) {
        e->Delete();
    }
    return 0;
}
