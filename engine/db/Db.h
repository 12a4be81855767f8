// One SQLite file of the engine (a store, or the in-memory workspace): opening and creating with
// schema checks, the prepared-statement cache (bound parameters only), the stack of transaction
// levels (BEGIN / SAVEPOINT) and the mapping of SQLite failures onto StoreException.
#pragma once

#include <engine/core/StoreException.h>
#include <engine/core/StoreTypes.h>

#include <sqlite3.h>

#include <cstdint>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace engine {

class Db;

// One prepared statement taken from the connection's cache. Every SQL text is a constant; values
// reach SQLite only as bound parameters (1-based). The statement goes back to the cache (reset,
// bindings cleared) when this object is destroyed.
class Statement {
public:
    Statement() = default;
    Statement(Statement&& other) noexcept;
    Statement& operator=(Statement&& other) noexcept;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement();

    // Integers of any width; unsigned 64-bit values are stored as the same 64 bits.
    template <class T, std::enable_if_t<std::is_integral_v<T>, int> = 0>
    Statement& Bind(int i, T v)
    {
        return BindInt64(i, static_cast<std::int64_t>(v));
    }
    Statement& BindInt64(int i, std::int64_t v);
    Statement& Bind(int i, double v);
    Statement& Bind(int i, std::string_view utf8);
    Statement& Bind(int i, const std::string& utf8) { return Bind(i, std::string_view(utf8)); }
    Statement& Bind(int i, const char* utf8) { return Bind(i, std::string_view(utf8)); }
    Statement& Bind(int i, const CString& text);
    Statement& Bind(int i, std::nullptr_t);
    Statement& BindBlob(int i, const void* data, std::size_t n);

    // Steps once: true when a row is available. Failures throw StoreException (5.3 mapping).
    bool Step();
    // Steps to the end (a write).
    void Run();
    void Reset();

    std::int64_t Int64(int col) const;
    std::uint64_t UInt64(int col) const { return static_cast<std::uint64_t>(Int64(col)); }
    int Int(int col) const;
    double Double(int col) const;
    bool IsNull(int col) const;
    std::string Text(int col) const;
    CString String(int col) const;
    const unsigned char* Blob(int col) const;
    int Bytes(int col) const;
    int Changes() const;

    sqlite3_stmt* Handle() const { return m_stmt; }
    explicit operator bool() const { return m_stmt != nullptr; }

private:
    friend class Db;
    Statement(Db* db, sqlite3_stmt* stmt, const char* sql) : m_db(db), m_stmt(stmt), m_sql(sql) {}
    void Release();

    Db* m_db = nullptr;
    sqlite3_stmt* m_stmt = nullptr;
    const char* m_sql = nullptr;
    bool m_stepped = false;
};

// Options of Db::Open.
struct OpenOptions {
    bool readOnly = false;  // open with mode=ro and query_only
    bool exclusive = false; // locking_mode=EXCLUSIVE for the connection's life
    int busyTimeoutMs = -1; // -1: StoreRuntime::GetFirstTimeout()
};

// Options of Db::Create.
inline constexpr unsigned kPageFormatRaw = 1;
inline constexpr unsigned kPageFormatCoded = 2;

// The SQLite page size of a new store of coded pages whose own pages are pageSize bytes. SQLite
// keeps a row of a table without rowid in the leaf only up to about a quarter of its page, and a
// longer row spills into an overflow page that it mostly leaves empty: the file's pages are made
// large enough for a whole raw row (a page and its key) to stay in the leaf, so that neither coded
// rows of any length nor raw ones waste room (from 4 KB up to SQLite's largest, 64 KB).
constexpr unsigned CodedFilePageSize(unsigned pageSize)
{
    unsigned size = 4096;
    while (size < 65536 && size / 4 < pageSize + 64)
        size *= 2;
    return size;
}

struct CreateOptions {
    unsigned pageSize = 4096; // a power of two 512..65536
    std::string generator = "engine";
    // The form of the page rows: kPageFormatCoded (coded rows where shorter, in a file of
    // CodedFilePageSize pages) or kPageFormatRaw (every row exactly one page, in a file of
    // SQLite's default pages, as stores made before coded rows existed).
    unsigned pageFormat = kPageFormatCoded;
};

// Per-connection state other modules keep with a Db (type descriptors, label caches, ...).
class DbExtension {
public:
    virtual ~DbExtension() = default;
    // Called after a rollback undid writes of this connection: drop what may be stale.
    virtual void OnRollback() {}
    // Called when another connection changed the file since this one last looked.
    virtual void OnExternalChange() { OnRollback(); }
};

enum class ExtensionSlot : int {
    Heap = 0,
    Types,
    Values,
    Dictionary,
    Connection,
    Media,
    Count
};

// Kinds of transaction levels.
enum class LevelKind {
    Transaction,
    Scope,
    Operation
};
// WorkspaceOnly: an operation that writes only the workspace (temp schema); allowed on a
// read-only store and inside a read-only transaction.
enum class LevelMode {
    ReadWrite = 2,
    ReadOnly = 1,
    WorkspaceOnly = 3
};

class Db {
public:
    // Creates a new store file with the whole schema (refuses an existing file: kErrIO).
    static std::unique_ptr<Db> Create(const std::string& path, const CreateOptions& options = {});
    // Opens an existing store; a file that is not a store or is damaged gets kErrNotAStore and is
    // not modified (the checks run on a read-only handle first).
    static std::unique_ptr<Db> Open(const std::string& path, const OpenOptions& options = {});
    // An in-memory empty store with the whole schema (the workspace while no store is open).
    static std::unique_ptr<Db> CreateMemory(const CreateOptions& options = {});
    // Checks a file's header and identity without opening it for writing; never throws.
    static bool IsStoreFile(const std::string& path);

    ~Db();
    Db(const Db&) = delete;
    Db& operator=(const Db&) = delete;

    sqlite3* Handle() const { return m_db; }
    const std::string& Path() const { return m_path; }
    bool IsMemory() const { return m_memory; }
    bool IsReadOnly() const { return m_readOnly; }
    // Access option: read-only from now on. A store opened read-only never becomes writable.
    void SetReadOnly(bool readOnly);
    unsigned PageSize() const { return m_pageSize; }
    // The page rows carry checksums (every store made or opened for writing since they exist; a
    // store of an earlier release opened read-only has none).
    bool HasPageChecksums() const { return m_pageChecksums; }
    // The form of the page rows (the meta key page_format; a store without it has raw rows only):
    // in a store of coded pages a row shorter than a page is a coded page.
    unsigned PageFormat() const { return m_pageFormat; }
    bool CodedPages() const { return m_pageFormat == kPageFormatCoded; }
    void SetBusyTimeout(int ms);

    // A statement from the cache (prepared on first use). sql must be a constant text.
    Statement Prepare(const char* sql);
    template <class... A>
    Statement Query(const char* sql, const A&... args)
    {
        Statement s = Prepare(sql);
        BindAll(s, 1, args...);
        return s;
    }
    template <class... A>
    void Run(const char* sql, const A&... args)
    {
        Query(sql, args...).Run();
    }
    template <class... A>
    std::optional<std::int64_t> QueryInt(const char* sql, const A&... args)
    {
        Statement s = Query(sql, args...);
        if (!s.Step() || s.IsNull(0))
            return std::nullopt;
        return s.Int64(0);
    }
    // Runs constant SQL text holding several statements (schema creation).
    void ExecScript(const char* sql);
    std::int64_t LastInsertRowid() const;

    // The stack of transaction levels.
    // Transaction read-write: BEGIN IMMEDIATE outermost, SAVEPOINT nested.
    // Transaction read-only: BEGIN DEFERRED + query_only outermost, SAVEPOINT nested.
    // Scope: BEGIN DEFERRED when nothing is open, else it joins (no SQL).
    // Operation: like a read-write transaction; refused on a read-only store or in an aborted body.
    // Returns the level's id. endedWord (optional) receives 0 open, 1 committed, 2 rolled back.
    int BeginLevel(LevelKind kind, LevelMode mode, int* endedWord = nullptr);
    // Commits the level (and any level still open inside it). No effect on an ended level.
    void CommitLevel(int id);
    // Rolls the level back (and any level inside it); never throws.
    void RollbackLevel(int id) noexcept;
    // Rolls back the innermost open Transaction level; it stays on the stack as aborted, and writes
    // inside it throw kErrAborted until it is removed. False when none is open.
    bool AbortInnermostTransaction() noexcept;
    // Removes an ended level from the stack (the owner's destructor); rolls it back when open.
    void EndLevel(int id) noexcept;
    int LevelState(int id) const; // 0 open, 1 committed, 2 rolled back, -1 unknown
    int Depth() const { return static_cast<int>(m_levels.size()); }
    bool InTransaction() const;
    // Throws kErrReadOnly / kErrAborted when a write may not start now.
    void CheckWritable() const;
    // True while an aborted transaction level is on the stack (whatever the store's access):
    // no write, not even to the workspace, may start inside it.
    bool IsAborted() const;

    // Tells the extensions that writes of this connection were undone (the levels' rollbacks do it
    // themselves; a savepoint kept outside the levels calls it after its own rollback).
    void NotifyRollback() noexcept;

    // Runs PRAGMA quick_check; a failure throws kErrNotAStore.
    void QuickCheck();
    // A full integrity check; true when SQLite answers "ok".
    bool IntegrityCheck(std::string* firstProblem = nullptr);

    DbExtension* GetExtension(ExtensionSlot slot) const;
    void SetExtension(ExtensionSlot slot, std::unique_ptr<DbExtension> ext);
    template <class T>
    T& Ext(ExtensionSlot slot)
    {
        DbExtension* e = GetExtension(slot);
        if (!e) {
            auto made = std::make_unique<T>(*this);
            e = made.get();
            SetExtension(slot, std::move(made));
        }
        return static_cast<T&>(*e);
    }
    // Asks PRAGMA data_version and tells the extensions when another connection wrote.
    void RefreshIfChanged();

    // Converts the current SQLite error into a StoreException and throws it.
    [[noreturn]] void ThrowSqlite(int rc, const char* context = nullptr) const;

    // The connections of the process. The workspace is the first live registered connection,
    // else the in-memory workspace made by StoreRuntime::Initialize, else null.
    static void Register(Db* db);
    static void Unregister(Db* db);
    static Db* Workspace();
    static const std::vector<Db*>& Live();
    // db is a registered connection or the in-memory workspace (not yet destroyed).
    static bool IsAlive(const Db* db);
    static void SetMemoryWorkspace(std::unique_ptr<Db> db);
    static Db* MemoryWorkspace();
    // The workspace, or kErrNoConnection when there is none.
    static Db& Current();

private:
    friend class Statement;
    struct Level {
        int id;
        LevelKind kind;
        LevelMode mode;
        bool sqlBegun;  // BEGIN issued (outermost)
        bool savepoint; // SAVEPOINT issued
        bool queryOnly; // PRAGMA query_only set by this level
        int state;      // 0 open, 1 committed, 2 rolled back
        bool aborted;
        int* endedWord;
    };

    Db() = default;
    static std::unique_ptr<Db> OpenHandle(const std::string& path, bool readOnly, bool memory, bool create,
                                          const char* uriQuery);
    void CheckStore(const std::string& displayName);
    void ReadPageSize();
    void ApplyJournalMode();
    void ReturnStatement(const char* sql, sqlite3_stmt* stmt);
    int FindLevel(int id) const;
    void SetState(Level& l, int state);
    void RollbackFrom(std::size_t index) noexcept;
    void SyncAutocommit() noexcept;

    template <class T, class... A>
    static void BindAll(Statement& s, int i, const T& v, const A&... rest)
    {
        s.Bind(i, v);
        BindAll(s, i + 1, rest...);
    }
    static void BindAll(Statement&, int) {}

    sqlite3* m_db = nullptr;
    std::string m_path;
    bool m_memory = false;
    bool m_readOnly = false;
    bool m_openedReadOnly = false;
    bool m_pageChecksums = false;
    unsigned m_pageSize = 4096;
    unsigned m_pageFormat = 1;
    std::int64_t m_dataVersion = -1;

    // Statement cache: idle prepared statements by SQL text, LRU over the 200 most recent texts.
    // Texts are interned for the connection's life, so a statement out of the cache always finds
    // its entry again.
    struct CacheEntry {
        std::vector<sqlite3_stmt*> idle;
        std::list<std::string_view>::iterator lru;
        bool inLru = false;
    };
    std::unordered_set<std::string> m_texts;
    std::unordered_map<std::string_view, CacheEntry> m_cache;
    std::list<std::string_view> m_lru; // most recent first
    std::size_t m_idleCount = 0;

    std::vector<Level> m_levels;
    int m_nextLevelId = 1;
    std::unique_ptr<DbExtension> m_ext[static_cast<int>(ExtensionSlot::Count)];
};

// Fault injection for tests: the nth write statement stepped on this thread (counting from 1
// after Arm) fails with the given SQLite code instead of running. Statements that SQLite
// reports read-only (SELECT, BEGIN, SAVEPOINT, RELEASE, COMMIT, ROLLBACK) are not counted.
class FaultInjection {
public:
    static void Arm(int nthWrite, int sqliteCode = SQLITE_IOERR);
    static void Disarm();
    static bool Fired();         // the armed fault happened
    static int WritesSeen();     // write statements stepped since Arm (or since the last Disarm)
    static void StartCounting(); // counts writes without failing any
};

// Runs one write operation atomically: everything it writes is undone unless Commit is called.
// Outside any transaction it is a transaction of its own; inside one a savepoint.
class WriteScope {
public:
    explicit WriteScope(Db& db, LevelMode mode = LevelMode::ReadWrite);
    ~WriteScope();
    WriteScope(const WriteScope&) = delete;
    WriteScope& operator=(const WriteScope&) = delete;
    void Commit();
    Db& GetDb() { return m_db; }

private:
    Db& m_db;
    int m_id;
    bool m_done = false;
};

} // namespace engine
