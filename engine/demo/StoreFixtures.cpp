/*
 * Builds small stores with fixed content, files that are broken in a known way, and a holder that
 * keeps a store's write lock. The good stores are written through a StoreWriteSession: segment
 * first, then declarations, then objects, then the commit. Most broken files start from such a
 * store and are altered afterwards, with raw SQL or by changing bytes. Builders refuse a path that
 * exists, so callers must supply a fresh one.
 */
#include <engine/demo/StoreFixtures.h>

#include <engine/conn/StoreConnection.h>
#include <engine/conn/StoreHeapAccess.h>
#include <engine/db/StoreTransaction.h>
#include <engine/demo/StoreDemoSchema.h>
#include <engine/demo/StoreWriteSession.h>
#include <engine/dict/StoreDictionary.h>
#include <engine/media/StoreBmp.h>

#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <stdlib.h>
#include <sys/stat.h>
#include <vector>

using engine::FromUtf8;

namespace StoreFixtures {

namespace {

void RefuseExisting(const std::string& path)
{
    std::error_code ec;
    if (std::filesystem::exists(path, ec))
        engine::Throw(kErrIO, "The file '" + path + "' exists already.");
}

// The order matters: Memo refers to Item, and its link can be declared only once Memo is known.
// With textClass the declaration is also kept as text in the dictionary.
void Declare(StoreWriteSession& s, bool textClass)
{
    s.Declare(StoreDemoSchema::kTinyDeclarations);
    s.Declare(StoreDemoSchema::kTinyTextClass);
    s.Declare("link about Memo.about;");
    if (textClass) {
        StoreDictionary dict;
        dict.StoreDeclarationText(FromUtf8("Memo"), FromUtf8(StoreDemoSchema::kTinyTextClass));
    }
}

void Raw(sqlite3* db, const char* sql)
{
    char* err = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        // The message is copied before sqlite3_free releases the buffer it lives in.
        const std::string msg = err ? err : "SQLite failure";
        sqlite3_free(err);
        engine::Throw(kErrIO, msg);
    }
}

void WriteBytes(const std::string& path, const std::vector<char>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        engine::Throw(kErrIO, "The file '" + path + "' could not be written.");
}

std::vector<char> ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), {});
}

// A private directory beside the bad file for the builders' intermediate stores.
class ScratchDir {
public:
    // mkdtemp replaces the six X in place, so it needs a writable string, which afterwards holds
    // the real name. A bare file name has no parent path and is taken as lying in the current
    // directory.
    explicit ScratchDir(const std::string& near)
    {
        std::string dir = std::filesystem::path(near).parent_path().string();
        std::string templ = (dir.empty() ? std::string(".") : dir) + "/fixture-XXXXXX";
        if (!mkdtemp(templ.data()))
            engine::Throw(kErrIO, "No scratch directory could be made beside '" + near + "'.");
        m_dir = templ;
    }
    ~ScratchDir()
    {
        std::error_code ec;
        // The error_code form reports a failed removal without throwing, which matters in a
        // destructor that may run while an exception is passing.
        std::filesystem::remove_all(m_dir, ec);
    }
    std::string Store() const { return m_dir + "/scratch.store"; }

private:
    std::string m_dir;
};

} // namespace

void BuildTinyStore(const std::string& path)
{
    RefuseExisting(path);
    StoreWriteSession s(path, kTinyPageSize, "fixtures");
    StoreDemoWriter& w = s.Writer();
    w.GetHeap().CreateSegment("Tiny");
    Declare(s, true);

    std::vector<StoreKey> items, kids;
    StoreKey scratch = 0;
    for (int i = 0; i < kTinyItems; ++i) {
        const StoreKey it = w.New("Item");
        w.SetText(it, "name", "item-" + std::to_string(i + 1));
        w.SetInteger(it, "n", i + 1);
        w.SetInteger(it, "p.a", i);
        w.SetInteger(it, "p.b", -i);
        for (int k = 0; k < 3; ++k) {
            // Values tell item and position apart: the third item (i = 2) gets 30, 31 and 32, at
            // byte offsets 0, 4 and 8.
            const std::int32_t v = (i + 1) * 10 + k;
            w.SetRawSlot(it, "v", &v, 4, k * 4);
        }
        // Lengths cycle through 0, 1, 2 and 3, so empty arrays occur too. For i = 6 the array
        // holds 600 and 601.
        std::vector<std::int32_t> d(static_cast<std::size_t>(i % 4));
        for (std::size_t k = 0; k < d.size(); ++k)
            d[k] = static_cast<std::int32_t>(100 * i + k);
        w.SetArray(it, "d", static_cast<std::uint32_t>(d.size()), d.data());
        // Chains the items in creation order; the last one's next is not set.
        if (!items.empty())
            w.SetRef(items.back(), "next", it);
        items.push_back(it);
        if (i == 5)
            scratch = w.New("Item"); // freed below: the store keeps one free block
    }
    for (int k = 0; k < kTinyKids; ++k) {
        const StoreKey kid = w.New("Item");
        w.SetText(kid, "name", "kid-" + std::to_string(k + 1));
        w.SetInteger(kid, "n", 100 + k);
        // The link family pairs kids with next, so each kid points back to the item whose set will
        // hold it.
        w.SetRef(kid, "next", items.front());
        kids.push_back(kid);
    }
    const StoreKey set = w.SetCollection(items.front(), "kids", kids);

    StorePicture pic;
    pic.width = 4;
    pic.height = 2;
    pic.pixels = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFFFFu,
                  0xFF000000u, 0xFF808080u, 0xFFFFFF00u, 0xFF00FFFFu};
    const auto bmp = StoreBmp::Write(pic);
    const StoreKey p = w.New("Pic");
    w.SetInteger(p, "width", pic.width);
    w.SetInteger(p, "height", pic.height);
    w.SetArray(p, "data", static_cast<std::uint32_t>(bmp.size()), bmp.data());

    const StoreKey memo = w.New("Memo");
    w.SetText(memo, "subject", "about item-1");
    w.SetInteger(memo, "pages", 2);
    w.SetRef(memo, "about", items.front());

    // Freed after the last object is written, so that none of them can take its space. This needs
    // kTinyItems above 5; otherwise scratch would still be 0.
    w.GetHeap().Free(scratch);

    const CString none;
    s.Conn().WriteNamedEntry(FromUtf8("first"), 1, items.front(), 0, none, FromUtf8("Item"), none);
    s.Conn().WriteNamedEntry(FromUtf8("kids"), 1, set, items.front(), none, FromUtf8("set<Item>"), none);

    StoreDictionary dict(FromUtf8("Tiny"));
    const CString key = FromUtf8("kind2");
    dict.BeginLayout(key);
    int x = 10, y = 20;
    dict.SetStoredPosition(key, FromUtf8("Item"), x, y);
    x = 200;
    dict.SetStoredPosition(key, FromUtf8("Pic"), x, y);
    int kind = 2;
    dict.CommitLayout(&kind);
    // The dictionary exports to a file, whose content is then stored under the name Tiny, so the
    // temporary copy can go. The damaged item file is later made from this entry.
    const CString file = StoreAccessScope::MakeTempFileName();
    if (dict.ExportItemFile(file))
        s.Conn().StoreItemFile(FromUtf8("Tiny"), file);
    std::error_code ec;
    std::filesystem::remove(engine::ToUtf8(file), ec);
    s.Commit();
}

void BuildEmptyStore(const std::string& path)
{
    RefuseExisting(path);
    StoreWriteSession s(path, kTinyPageSize, "fixtures");
    s.Writer().GetHeap().CreateSegment("Tiny");
    Declare(s, false);
    s.Commit();
}

// The permissions change last because building the store needs write access.
void BuildReadOnlyStore(const std::string& path)
{
    BuildTinyStore(path);
    ::chmod(path.c_str(), 0444);
}

const char* BadFileName(BadFile kind)
{
    switch (kind) {
    case BadFile::ZeroBytes: return "zero bytes";
    case BadFile::RandomBytes: return "random bytes";
    case BadFile::ForeignSqlite: return "foreign SQLite file";
    case BadFile::WrongVersion: return "user version 2";
    case BadFile::Truncated: return "truncated store";
    case BadFile::DamagedItemFile: return "damaged item file";
    }
    return "?";
}

void WriteBadFile(BadFile kind, const std::string& path)
{
    RefuseExisting(path);
    switch (kind) {
    case BadFile::ZeroBytes: WriteBytes(path, {}); return;
    case BadFile::RandomBytes: {
        // The fixed seed yields the same bytes on each run, as the standard defines this
        // generator's sequence.
        std::mt19937 gen(7);
        std::vector<char> bytes(4096);
        for (char& c : bytes)
            c = static_cast<char>(gen() & 0xFF);
        WriteBytes(path, bytes);
        return;
    }
    // A valid SQLite database with its own application id and table, so it differs from a store by
    // content and not by file format.
    case BadFile::ForeignSqlite: {
        sqlite3* db = nullptr;
        if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) {
            sqlite3_close(db);
            engine::Throw(kErrIO, "The file '" + path + "' could not be created.");
        }
        Raw(db, "PRAGMA application_id = 1234; CREATE TABLE notes(x TEXT); INSERT INTO notes VALUES ('hello');");
        sqlite3_close(db);
        return;
    }
    // Starts from a proper empty store and changes only the user version, so nothing else can be
    // the cause of a refusal.
    case BadFile::WrongVersion: {
        BuildEmptyStore(path);
        sqlite3* db = nullptr;
        sqlite3_open(path.c_str(), &db);
        Raw(db, "PRAGMA user_version = 2;");
        sqlite3_close(db);
        return;
    }
    case BadFile::Truncated: {
        const ScratchDir scratch(path);
        const std::string whole = scratch.Store();
        BuildTinyStore(whole);
        {
            sqlite3* db = nullptr;
            sqlite3_open(whole.c_str(), &db);
            // Leaving write-ahead mode moves pending pages into the main file and removes the log,
            // so reading that one file yields the whole store.
            Raw(db, "PRAGMA journal_mode = DELETE;");
            sqlite3_close(db);
        }
        std::vector<char> bytes = ReadBytes(whole);
        // cut in the middle of a page past the first ones
        const std::size_t pageSize = 4096;
        // For 40960 bytes the half is 20480, which is page 5, and the cut falls at 20480 + 2048 =
        // 22528. A file of 2048 bytes or fewer would not be shortened by this, so it is halved
        // instead.
        std::size_t cut = (bytes.size() / 2 / pageSize) * pageSize + pageSize / 2;
        if (cut >= bytes.size())
            cut = bytes.size() / 2;
        bytes.resize(cut);
        WriteBytes(path, bytes);
        return;
    }
    case BadFile::DamagedItemFile: {
        const ScratchDir scratch(path);
        const std::string store = scratch.Store();
        BuildTinyStore(store);
        CString item;
        {
            // The inner block closes the connection before the scratch directory is removed. The
            // fetched item is a file of its own, which is read and deleted afterwards.
            StoreConnection conn(FromUtf8(store), 3, nullptr);
            if (!conn.FetchItemFile(FromUtf8("Tiny"), item))
                engine::Throw(kErrIO, "The tiny store holds no item.");
        }
        const std::string itemPath = engine::ToUtf8(item);
        std::vector<char> bytes = ReadBytes(itemPath);
        std::filesystem::remove(itemPath);
        // keep the header page, overwrite every later page with noise
        std::mt19937 gen(11);
        for (std::size_t i = 1024; i < bytes.size(); ++i)
            bytes[i] = static_cast<char>(gen() & 0xFF);
        WriteBytes(path, bytes);
        return;
    }
    }
}

// Opens without the create flag, so a missing store is an error and no empty file appears. SQLite
// may return a handle even on failure; it is closed here because the destructor does not run when
// a constructor throws.
StoreLockHolder::StoreLockHolder(const std::string& path)
{
    if (sqlite3_open_v2(path.c_str(), &m_db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(m_db);
        m_db = nullptr;
        engine::Throw(kErrIO, "The store '" + path + "' could not be opened a second time.");
    }
    Lock();
}

StoreLockHolder::~StoreLockHolder()
{
    Release();
    sqlite3_close(m_db);
}

// BEGIN IMMEDIATE takes the write lock at once instead of at the first write. A repeated call
// returns early, since SQLite rejects a BEGIN inside a transaction. The result is false when the
// lock can't be had, and the call may be tried again.
bool StoreLockHolder::Lock()
{
    if (m_locked)
        return true;
    m_locked = sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    return m_locked;
}

// The transaction wrote nothing, so rolling back merely gives up the lock. Lock can take it again
// later on the same connection.
void StoreLockHolder::Release()
{
    if (!m_locked)
        return;
    sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    m_locked = false;
}

} // namespace StoreFixtures
