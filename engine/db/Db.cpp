/*
 * Wraps SQLite connections for the store: opening and checking files, reusing prepared statements,
 * nesting transactions and tracking which connections are live. Open inspects the raw header,
 * validates through a read-only handle, and only then opens for writing if that is wanted and
 * possible. Db hands out Statement objects that return their SQLite statement to its cache when
 * released. Transaction levels form a stack over one SQL transaction and its savepoints, and each
 * level needs BeginLevel, an optional CommitLevel and then EndLevel. SQLite errors pass through
 * ThrowSqlite, which first brings the level stack into line with the connection.
 */
#include <engine/db/Db.h>

#include <engine/core/StoreRuntime.h>
#include <engine/db/Schema.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <set>

namespace engine {

namespace {

// Counts distinct SQL texts; each may keep up to four idle statements.
constexpr std::size_t kStatementCacheTexts = 200;

// ---- fault injection (per thread) ----
struct Faults {
    bool counting = false;
    int armedAt = 0; // 0: not armed
    int code = SQLITE_IOERR;
    // Writes counted since the last Arm or StartCounting.
    int seen = 0;
    bool fired = false;
};
Faults& FaultState()
{
    thread_local Faults f;
    return f;
}

// True when this write must fail (and with which code).
bool NextWriteFails(int& code)
{
    Faults& f = FaultState();
    if (!f.counting)
        return false;
    ++f.seen;
    // Equality makes the fault fire once: armed at 3, the first two writes pass, the third fails
    // and the fourth passes again.
    if (f.armedAt > 0 && f.seen == f.armedAt) {
        f.fired = true;
        code = f.code;
        return true;
    }
    return false;
}

std::string BaseName(const std::string& path)
{
    auto pos = path.find_last_of('/');
    return pos == std::string::npos ? path : path.substr(pos + 1);
}

bool FileExists(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

// A file or directory is writable when the process may write it and its mode has a write bit:
// a store whose file was made unwritable opens read-only even for the superuser.
bool WritableEntry(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || (st.st_mode & 0222) == 0)
        return false;
    return ::access(path.c_str(), W_OK) == 0;
}

// "store.db" gives ".", "/store.db" gives "/" and "/a/store.db" gives "/a".
std::string ParentDir(const std::string& path)
{
    auto pos = path.find_last_of('/');
    return pos == std::string::npos ? "." : (pos == 0 ? "/" : path.substr(0, pos));
}

bool Writable(const std::string& path)
{
    if (!WritableEntry(path))
        return false;
    // The directory matters too, because SQLite creates its journal, log and shared memory files
    // beside the store.
    return WritableEntry(ParentDir(path));
}

// How a read-only handle opens the file so that it writes nothing beside it: a WAL store without
// a log (nobody has it open) is read as an immutable file, so no -wal or -shm is made; a store
// whose log and shared memory exist (another program has it open) shares them read-only; any
// other store (rollback journal, or a log left without its shared memory) opens plainly.
const char* ReadOnlyQuery(const std::string& path, bool quietWal)
{
    if (quietWal)
        return "?immutable=1";
    if (FileExists(path + "-wal") && FileExists(path + "-shm"))
        return "?mode=ro&readonly_shm=1";
    return nullptr;
}

[[noreturn]] void NotAStore(const std::string& path)
{
    Throw(kErrNotAStore, "'" + BaseName(path) + "' is not a store file.");
}

[[noreturn]] void Damaged(long long page)
{
    if (page > 0)
        Throw(kErrNotAStore, "The store file is damaged (page " + std::to_string(page) + ").");
    Throw(kErrNotAStore, std::string_view("The store file is damaged."));
}

std::uint32_t BigEndian32(const unsigned char* p)
{
    // Each byte is widened before the shift, so a top byte of 0x80 or more does not reach the sign
    // bit of an int.
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

// Checks the raw SQLite header before SQLite sees the file: empty files, foreign files and
// truncated files are refused without opening a handle. Answers whether the file is in WAL mode
// with no log beside it (then it is checked as an immutable file, so no side file is made).
bool PreCheckFile(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        Throw(kErrNotFound, "Store '" + path + "' not found.");
    if (!S_ISREG(st.st_mode))
        NotAStore(path);
    const bool hasWal = FileExists(path + "-wal");
    if (st.st_size == 0 && !hasWal)
        NotAStore(path);
    if (st.st_size == 0)
        return false; // everything is still in the write-ahead log
    unsigned char h[100] = {};
    std::ifstream in(path, std::ios::binary);
    if (!in)
        Throw(kErrIO, "Cannot read '" + BaseName(path) + "'.");
    in.read(reinterpret_cast<char*>(h), sizeof h);
    // Comparing 16 bytes includes the literal's terminating zero, which is part of the SQLite
    // signature.
    if (in.gcount() < 100 || std::memcmp(h, "SQLite format 3", 16) != 0)
        NotAStore(path);
    // The header keeps the page size as two big-endian bytes; 65536 does not fit there and is
    // stored as 1.
    unsigned pageSize = (unsigned(h[16]) << 8) | h[17];
    if (pageSize == 1)
        pageSize = 65536;
    if (pageSize < 512 || (pageSize & (pageSize - 1)) != 0)
        NotAStore(path);
    // With a log present the newest pages may still be in it, so the main file's length proves
    // nothing and the size checks are skipped.
    if (hasWal)
        return false;
    const std::uint32_t pages = BigEndian32(h + 28);
    // The page count in the header holds only when the change counter at 24 equals the copy at 92;
    // otherwise only whole pages are required.
    const bool countValid = pages != 0 && BigEndian32(h + 24) == BigEndian32(h + 92);
    const auto size = static_cast<unsigned long long>(st.st_size);
    // With 4096-byte pages and a count of 10, the file needs 40960 bytes; one of 36864 holds 9
    // whole pages and is reported damaged at page 10.
    if (size % pageSize != 0 || (countValid && size < 1ull * pages * pageSize))
        Damaged(static_cast<long long>(size / pageSize) + 1);
    // A write version and read version of 2 mark WAL mode, and the absence of a log was settled
    // above.
    return h[18] == 2 && h[19] == 2;
}

std::string UriFor(const std::string& path, const char* query)
{
    std::string uri = "file:";
    for (unsigned char c : path) {
        // A raw '?' or '#' in the path would end the file name in a URI, and '%' would start an
        // escape. "a b?.db" with an immutable query becomes "file:a%20b%3F.db?immutable=1".
        if (c == '%' || c == '?' || c == '#' || c < 0x21) {
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", c);
            uri += buf;
        } else {
            uri += static_cast<char>(c);
        }
    }
    return uri + query;
}

// The live list only points at connections owned elsewhere, while the memory workspace is owned
// here.
struct Registry {
    std::vector<Db*> live;
    std::unique_ptr<Db> memory;
};
// Never destroyed: StoreProgramGuard, which ends the memory workspace, may itself be a static
// made before the registry, and so be destroyed after it.
Registry& Reg()
{
    static Registry* r = new Registry;
    return *r;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Statement

Statement::Statement(Statement&& o) noexcept : m_db(o.m_db), m_stmt(o.m_stmt), m_sql(o.m_sql), m_stepped(o.m_stepped)
{
    // The emptied source releases nothing, so the SQLite statement goes back to the cache once.
    o.m_db = nullptr;
    o.m_stmt = nullptr;
}

Statement& Statement::operator=(Statement&& o) noexcept
{
    if (this != &o) {
        // The statement held so far must go back to its cache before its pointer is overwritten;
        // the self-assignment test keeps a statement from releasing itself.
        Release();
        m_db = o.m_db;
        m_stmt = o.m_stmt;
        m_sql = o.m_sql;
        m_stepped = o.m_stepped;
        o.m_db = nullptr;
        o.m_stmt = nullptr;
    }
    return *this;
}

Statement::~Statement()
{
    Release();
}

// Calls back into the Db, so a Statement that still holds an SQLite statement must not outlive its
// connection.
void Statement::Release()
{
    if (m_stmt && m_db)
        m_db->ReturnStatement(m_sql, m_stmt);
    m_stmt = nullptr;
    m_db = nullptr;
}

Statement& Statement::BindInt64(int i, std::int64_t v)
{
    sqlite3_bind_int64(m_stmt, i, v);
    return *this;
}
Statement& Statement::Bind(int i, double v)
{
    sqlite3_bind_double(m_stmt, i, v);
    return *this;
}
Statement& Statement::Bind(int i, std::string_view utf8)
{
    // SQLITE_TRANSIENT makes SQLite copy the bytes at once; the CString overload depends on it,
    // since its converted string dies when it returns.
    sqlite3_bind_text(m_stmt, i, utf8.data(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
    return *this;
}
Statement& Statement::Bind(int i, const CString& text)
{
    const std::string s = ToUtf8(text);
    return Bind(i, std::string_view(s));
}
Statement& Statement::Bind(int i, std::nullptr_t)
{
    sqlite3_bind_null(m_stmt, i);
    return *this;
}
Statement& Statement::BindBlob(int i, const void* data, std::size_t n)
{
    static const unsigned char kEmpty = 0;
    // A null pointer would bind SQL NULL, so an empty value passes a real address with length 0
    // and is stored as an empty blob.
    sqlite3_bind_blob64(m_stmt, i, n ? data : &kEmpty, n, SQLITE_TRANSIENT);
    return *this;
}

// Answers true for a row and false at the end; every other result throws.
bool Statement::Step()
{
    // Fault injection looks at the first step of an execution only, so a write that returns
    // several rows counts once, and statements that only read are not counted.
    if (!m_stepped) {
        m_stepped = true;
        int code = 0;
        if (!sqlite3_stmt_readonly(m_stmt) && NextWriteFails(code))
            m_db->ThrowSqlite(code);
    }
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    // Ends the failed execution, so that another Step starts afresh and counts as a new write.
    sqlite3_reset(m_stmt);
    m_stepped = false;
    m_db->ThrowSqlite(rc);
}

void Statement::Run()
{
    while (Step()) {
    }
}

void Statement::Reset()
{
    sqlite3_reset(m_stmt);
    m_stepped = false;
}

std::int64_t Statement::Int64(int col) const
{
    return sqlite3_column_int64(m_stmt, col);
}
int Statement::Int(int col) const
{
    return sqlite3_column_int(m_stmt, col);
}
double Statement::Double(int col) const
{
    return sqlite3_column_double(m_stmt, col);
}
bool Statement::IsNull(int col) const
{
    return sqlite3_column_type(m_stmt, col) == SQLITE_NULL;
}
std::string Statement::Text(int col) const
{
    // The text is fetched before its length because the call may convert the value, and the byte
    // count must describe the converted form. NULL gives an empty string, and zero bytes inside
    // the text are kept.
    const unsigned char* p = sqlite3_column_text(m_stmt, col);
    const int n = sqlite3_column_bytes(m_stmt, col);
    return p ? std::string(reinterpret_cast<const char*>(p), static_cast<std::size_t>(n)) : std::string();
}
CString Statement::String(int col) const
{
    return FromUtf8(Text(col));
}
const unsigned char* Statement::Blob(int col) const
{
    // The memory belongs to SQLite and lasts only until the statement is stepped or reset, or the
    // column is converted.
    return static_cast<const unsigned char*>(sqlite3_column_blob(m_stmt, col));
}
int Statement::Bytes(int col) const
{
    return sqlite3_column_bytes(m_stmt, col);
}
int Statement::Changes() const
{
    // This is the connection's count for its latest completed insert, update or delete, so read it
    // before another write runs.
    return sqlite3_changes(sqlite3_db_handle(m_stmt));
}

// ---------------------------------------------------------------------------------------------
// Fault injection

void FaultInjection::Arm(int nthWrite, int sqliteCode)
{
    // Counts from 1 and clears what an earlier run left, including the fired mark. The state
    // belongs to the calling thread, so writes on other threads are unaffected.
    Faults& f = FaultState();
    f = Faults{};
    f.counting = true;
    f.armedAt = nthWrite;
    f.code = sqliteCode;
}
void FaultInjection::Disarm()
{
    FaultState() = Faults{};
}
bool FaultInjection::Fired()
{
    return FaultState().fired;
}
int FaultInjection::WritesSeen()
{
    return FaultState().seen;
}
void FaultInjection::StartCounting()
{
    Faults& f = FaultState();
    f = Faults{};
    // With no position armed nothing fails, and WritesSeen then tells how many positions Arm can
    // usefully take for the same work.
    f.counting = true;
}

// ---------------------------------------------------------------------------------------------
// Opening

std::unique_ptr<Db> Db::OpenHandle(const std::string& path, bool readOnly, bool memory, bool create,
                                   const char* uriQuery)
{
    // Owned from the start, so a throw further down closes the connection through the destructor.
    std::unique_ptr<Db> db(new Db());
    db->m_path = path;
    db->m_memory = memory;
    int flags = readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE;
    if (create || memory)
        flags |= SQLITE_OPEN_CREATE;
    std::string name = memory ? std::string(":memory:") : path;
    if (uriQuery && !memory) {
        flags |= SQLITE_OPEN_URI;
        name = UriFor(path, uriQuery);
    }
    // Makes the open call itself report extended codes; the call after opening sets the same for
    // later results.
    flags |= SQLITE_OPEN_EXRESCODE;
    const int rc = sqlite3_open_v2(name.c_str(), &db->m_db, flags, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite may give a handle even when opening fails, and the message lives in it, so the
        // text is copied before the close.
        std::string msg = db->m_db ? sqlite3_errmsg(db->m_db) : sqlite3_errstr(rc);
        sqlite3_close_v2(db->m_db);
        db->m_db = nullptr;
        Throw(kErrIO, "Cannot open '" + BaseName(path) + "': " + msg);
    }
    db->m_readOnly = readOnly;
    db->m_openedReadOnly = readOnly;
    sqlite3_extended_result_codes(db->m_db, 1);
    if (!ConfigureDefensive(db->m_db))
        Throw(kErrIO, "Cannot open '" + BaseName(path) + "' with the defensive configuration.");
    return db;
}

std::unique_ptr<Db> Db::Create(const std::string& path, const CreateOptions& options)
{
    if (options.pageSize < 512 || options.pageSize > 65536 || (options.pageSize & (options.pageSize - 1)))
        Throw(kErrConstraint,
              "Page size " + std::to_string(options.pageSize) + " is not a power of two from 512 to 65536.");
    // The create flag would quietly open an existing file. The refusal also means that the cleanup
    // below deletes only what this call made.
    if (FileExists(path))
        Throw(kErrIO, "'" + BaseName(path) + "' already exists.");
    std::unique_ptr<Db> db = OpenHandle(path, false, false, true, nullptr);
    try {
        // Set before anything is written (see CodedFilePageSize).
        if (options.pageFormat == kPageFormatCoded)
            db->ExecScript(("PRAGMA page_size = " + std::to_string(CodedFilePageSize(options.pageSize)) + ";").c_str());
        db->ExecScript("PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL; PRAGMA foreign_keys = ON;");
        db->SetBusyTimeout(StoreRuntime::GetFirstTimeout());
        CreateStoreSchema(*db, options.pageSize, options.generator, options.pageFormat);
        CreateWorkspaceSchema(*db);
        db->ReadPageSize();
        db->m_pageChecksums = true;
    } catch (...) {
        // The connection is closed before its files are removed; otherwise closing could still
        // touch the log.
        db.reset();
        std::remove(path.c_str());
        std::remove((path + "-wal").c_str());
        std::remove((path + "-shm").c_str());
        throw;
    }
    return db;
}

std::unique_ptr<Db> Db::CreateMemory(const CreateOptions& options)
{
    // Follows Create without the file steps: there is no journal mode, busy timeout or cleanup,
    // since nothing outlives the handle.
    std::unique_ptr<Db> db = OpenHandle(":memory:", false, true, true, nullptr);
    db->ExecScript("PRAGMA foreign_keys = ON;");
    CreateStoreSchema(*db, options.pageSize, options.generator, options.pageFormat);
    CreateWorkspaceSchema(*db);
    db->ReadPageSize();
    db->m_pageChecksums = true;
    return db;
}

// Runs from the cheapest test to the dearest and fills in the page size, page format and checksum
// flag of this handle, so each handle that will be used has to pass through it.
void Db::CheckStore(const std::string& displayName)
{
    try {
        const auto app = QueryInt("PRAGMA application_id");
        if (!app || *app != kApplicationId)
            NotAStore(displayName);
        const auto version = QueryInt("PRAGMA user_version");
        if (!version || *version != kUserVersion) {
            Throw(kErrNotAStore, "'" + BaseName(displayName) + "' is not a store file (format version " +
                                     std::to_string(version.value_or(0)) + ").");
        }
        // The exact tables and indexes, and nothing of the file's own that could run.
        if (auto problem = CompareSchema(m_db, StoreSchemaScript(), "page", "checksum"))
            Throw(kErrNotAStore, "The store file is damaged (" + *problem + ").");
        // Stores without the checksum column are accepted here; Open adds it when the store is
        // writable.
        m_pageChecksums =
            QueryInt("SELECT count(*) FROM pragma_table_xinfo('page') WHERE name = 'checksum'").value_or(0) == 1;
        ReadPageSize();
    } catch (StoreException* e) {
        // A specific "not a store" message goes out unchanged. A bare standard message or another
        // failure is replaced by one that names the file, except busy, which keeps its code so
        // that callers can retry.
        if (e->GetCode() == kErrNotAStore && !e->GetMessage().IsEmpty() &&
            engine::ToUtf8(e->GetMessage()) != StandardMessage(kErrNotAStore))
            throw;
        // The code is read first because Delete ends the exception object.
        const int code = e->GetCode();
        e->Delete();
        if (code == kErrBusy)
            Throw(kErrBusy);
        NotAStore(displayName);
    }
}

void Db::ReadPageSize()
{
    const auto ps = QueryInt("SELECT value FROM meta WHERE key = 'page_size'");
    // The size comes from the store's own table and not SQLite's header, because the two may
    // differ for coded pages. A missing value or one that is no power of two in range counts as
    // damage.
    if (!ps || *ps < 512 || *ps > 65536 || (*ps & (*ps - 1)) != 0)
        Damaged(0);
    m_pageSize = static_cast<unsigned>(*ps);
    // No key: raw rows only (every store made before coded rows existed). A format this program
    // does not know is refused rather than read as damage page by page.
    const auto format = QueryInt("SELECT CASE WHEN typeof(value) = 'integer' THEN value ELSE -1 END FROM meta "
                                 "WHERE key = 'page_format'");
    if (!format) {
        m_pageFormat = kPageFormatRaw;
        return;
    }
    // A value that is not an integer arrives here as -1 from the query and is refused like any
    // unknown format.
    if (*format != kPageFormatCoded)
        Throw(kErrNotAStore,
              "The store file uses a page format this program cannot read (" + std::to_string(*format) + ").");
    m_pageFormat = kPageFormatCoded;
}

void Db::ApplyJournalMode()
{
    if (m_readOnly || m_memory)
        return;
    if ((StoreRuntime::GetStartupOption() & 1) == 0)
        return;
    Statement s = Prepare("PRAGMA journal_mode");
    std::string mode = s.Step() ? s.Text(0) : std::string();
    // The query must be finished before the switch, because SQLite will not change to WAL while
    // another statement is active.
    s.Reset();
    if (mode != "wal")
        Prepare("PRAGMA journal_mode = WAL").Run();
}

std::unique_ptr<Db> Db::Open(const std::string& path, const OpenOptions& options)
{
    const bool quietWal = PreCheckFile(path);
    // A negative option means the engine's default; 0 is a real choice and means no waiting.
    const int busyMs = options.busyTimeoutMs >= 0 ? options.busyTimeoutMs : StoreRuntime::GetFirstTimeout();
    // The checks run on a read-only handle, so a foreign or damaged file is never written; that
    // handle writes nothing beside the file either (ReadOnlyQuery), so a read-only open keeps it.
    std::unique_ptr<Db> check;
    try {
        check = OpenHandle(path, true, false, false, ReadOnlyQuery(path, quietWal));
        check->SetBusyTimeout(busyMs);
        check->CheckStore(path);
    } catch (StoreException* e) {
        // A log without its shared memory in a directory nobody may write to: the file alone is read.
        if (quietWal || WritableEntry(ParentDir(path)))
            throw;
        e->Delete();
        check = OpenHandle(path, true, false, false, "?immutable=1");
        check->SetBusyTimeout(busyMs);
        check->CheckStore(path);
    }
    const bool readOnly = options.readOnly || !Writable(path);
    std::unique_ptr<Db> db;
    if (readOnly) {
        // A read-only open goes on with the handle that has just been checked.
        db = std::move(check);
    } else {
        // The checking handle is closed first. The writing handle then repeats the check, because
        // the file may have changed in between and the page size, format and checksum flag are
        // stored per handle.
        check.reset();
        db = OpenHandle(path, false, false, false, nullptr);
        db->SetBusyTimeout(busyMs);
        db->CheckStore(path);
    }
    db->SetBusyTimeout(busyMs);
    db->ExecScript("PRAGMA foreign_keys = ON;");
    db->ApplyJournalMode();
    if (!readOnly)
        db->ExecScript("PRAGMA synchronous = NORMAL;");
    // A store of an earlier release gets the checksum column when it is first opened for writing;
    // its page rows keep NULL ("not yet written") until each is next written.
    if (!readOnly && !db->m_pageChecksums) {
        db->ExecScript("ALTER TABLE page ADD COLUMN checksum INTEGER;");
        db->m_pageChecksums = true;
    }
    if (options.exclusive) {
        // In this mode SQLite keeps the locks it takes after a transaction ends, which is why the
        // empty transaction below is enough to hold the store.
        db->ExecScript("PRAGMA locking_mode = EXCLUSIVE;");
        // Take the lock now, so that a store another program holds is refused at once.
        if (readOnly) {
            // A read-only handle cannot take the write lock, so a plain read takes the shared one.
            db->QueryInt("SELECT count(*) FROM meta");
        } else {
            db->Prepare("BEGIN IMMEDIATE").Run();
            db->Prepare("COMMIT").Run();
        }
    }
    CreateWorkspaceSchema(*db);
    // The baseline that RefreshIfChanged compares with; -1 means none could be read.
    db->m_dataVersion = db->QueryInt("PRAGMA data_version").value_or(-1);
    return db;
}

bool Db::IsStoreFile(const std::string& path)
{
    try {
        const bool quietWal = PreCheckFile(path);
        std::unique_ptr<Db> db = OpenHandle(path, true, false, false, ReadOnlyQuery(path, quietWal));
        db->CheckStore(path);
        return true;
    } catch (StoreException* e) {
        // Every store error means no, so a missing file or one that is busy also answers false.
        e->Delete();
        return false;
    }
}

Db::~Db()
{
    // The order matters: the connection first leaves the registry so that nobody is handed it, and
    // the extensions then go in reverse slot order while the connection is still open. After that
    // an open transaction is rolled back, and the idle statements are finalised before the close.
    Unregister(this);
    for (int i = static_cast<int>(ExtensionSlot::Count) - 1; i >= 0; --i)
        m_ext[i].reset();
    // Uses sqlite3_exec directly because Prepare can throw, which a destructor must not let out.
    if (m_db && !sqlite3_get_autocommit(m_db))
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    for (auto& [sql, entry] : m_cache)
        for (sqlite3_stmt* s : entry.idle)
            sqlite3_finalize(s);
    m_cache.clear();
    if (m_db)
        sqlite3_close_v2(m_db);
}

void Db::SetReadOnly(bool readOnly)
{
    if (readOnly)
        m_readOnly = true;
    else if (!m_openedReadOnly)
        m_readOnly = false;
}

void Db::SetBusyTimeout(int ms)
{
    sqlite3_busy_timeout(m_db, std::max(0, ms));
}

// ---------------------------------------------------------------------------------------------
// Statements

Statement Db::Prepare(const char* sql)
{
    // Looks the SQL up by its text, marks it most recently used, and hands out an idle statement
    // or compiles a new one. The same SQL may be in use several times at once, each use having its
    // own SQLite statement.
    auto it = m_cache.find(std::string_view(sql));
    if (it == m_cache.end()) {
        // The cache key is a view into the string kept in m_texts, and each Statement carries a
        // pointer to it, so texts stay there even after eviction.
        const std::string& text = *m_texts.insert(std::string(sql)).first;
        it = m_cache.emplace(std::string_view(text), CacheEntry{}).first;
    }
    CacheEntry& entry = it->second;
    if (entry.inLru) {
        m_lru.splice(m_lru.begin(), m_lru, entry.lru);
    } else {
        m_lru.push_front(it->first);
        entry.lru = m_lru.begin();
        entry.inLru = true;
        // The 201st text pushes out the least recently used one. Its idle statements are
        // finalised, but its cache entry stays with inLru false, which tells ReturnStatement to
        // finalise those still in use. The text just requested is at the front and cannot be the
        // victim.
        while (m_lru.size() > kStatementCacheTexts) {
            CacheEntry& victim = m_cache.find(m_lru.back())->second;
            for (sqlite3_stmt* st : victim.idle)
                sqlite3_finalize(st);
            m_idleCount -= victim.idle.size();
            victim.idle.clear();
            victim.inLru = false;
            m_lru.pop_back();
        }
    }
    const char* key = it->first.data();
    if (!entry.idle.empty()) {
        sqlite3_stmt* st = entry.idle.back();
        entry.idle.pop_back();
        --m_idleCount;
        return Statement(this, st, key);
    }
    sqlite3_stmt* stmt = nullptr;
    // The persistent flag tells SQLite that the statement will be kept for a long time.
    const int rc = sqlite3_prepare_v3(m_db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
    if (rc != SQLITE_OK)
        ThrowSqlite(rc);
    return Statement(this, stmt, key);
}

void Db::ReturnStatement(const char* sql, sqlite3_stmt* stmt)
{
    // Resetting ends any read the statement holds open, and clearing the bindings keeps the next
    // user from inheriting old values.
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    auto it = m_cache.find(std::string_view(sql));
    if (it == m_cache.end() || !it->second.inLru || it->second.idle.size() >= 4) {
        sqlite3_finalize(stmt);
        return;
    }
    it->second.idle.push_back(stmt);
    ++m_idleCount;
}

// Takes several statements in one string. It bypasses both the statement cache and the fault
// counter, so writes made here are not counted.
void Db::ExecScript(const char* sql)
{
    char* err = nullptr;
    const int rc = sqlite3_exec(m_db, sql, nullptr, nullptr, &err);
    if (rc != SQLITE_OK) {
        if (err)
            sqlite3_free(err);
        ThrowSqlite(rc);
    }
}

std::int64_t Db::LastInsertRowid() const
{
    return sqlite3_last_insert_rowid(m_db);
}

void Db::ThrowSqlite(int rc, const char* context) const
{
    // SQLite may roll back a whole transaction by itself on some errors, such as a full disk. The
    // levels must show that before the exception reaches code that would commit or continue.
    const_cast<Db*>(this)->SyncAutocommit();
    // Extended codes share the cases of their primary code: 517, a busy snapshot, gives 517 & 0xFF
    // = 5, SQLITE_BUSY.
    const int primary = rc & 0xFF;
    std::string text = context ? context : "";
    auto sqliteText = [&]() -> std::string {
        const int current = sqlite3_errcode(m_db);
        // The connection's message belongs to its latest error. An injected code never passed
        // through SQLite, so when the codes differ the general text for rc is used.
        if (current == rc)
            return sqlite3_errmsg(m_db);
        return sqlite3_errstr(rc);
    };
    switch (primary) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED: Throw(kErrBusy);
    case SQLITE_READONLY: Throw(kErrReadOnly);
    case SQLITE_IOERR:
    case SQLITE_FULL: Throw(kErrIO, std::string_view(sqlite3_errstr(primary)));
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB: Throw(kErrNotAStore, std::string_view(StandardMessage(kErrNotAStore)));
    case SQLITE_CONSTRAINT: Throw(kErrConstraint, sqliteText());
    case SQLITE_TOOBIG: Throw(kErrTooLarge);
    case SQLITE_NOMEM: throw std::bad_alloc();
    default: Throw(kErrIO, text.empty() ? sqliteText() : text + ": " + sqliteText());
    }
}

// ---------------------------------------------------------------------------------------------
// Transaction levels

int Db::FindLevel(int id) const
{
    // Levels are found by id because EndLevel may erase one from the middle, which shifts
    // positions.
    for (std::size_t i = 0; i < m_levels.size(); ++i)
        if (m_levels[i].id == id)
            return static_cast<int>(i);
    return -1;
}

// States are 0 for open, 1 for committed and 2 for rolled back. The caller's word is written
// through a stored pointer, so it must live until EndLevel removes the level.
void Db::SetState(Level& l, int state)
{
    l.state = state;
    if (l.endedWord)
        *l.endedWord = state;
}

bool Db::InTransaction() const
{
    return m_db && !sqlite3_get_autocommit(m_db);
}

void Db::CheckWritable() const
{
    if (m_readOnly)
        Throw(kErrReadOnly);
    // The whole stack is searched: one aborted level blocks writing until it is ended, and an open
    // read-only transaction also binds the levels nested in it.
    for (const Level& l : m_levels) {
        if (l.aborted)
            Throw(kErrAborted);
        if (l.state == 0 && l.kind == LevelKind::Transaction && l.mode == LevelMode::ReadOnly)
            Throw(kErrReadOnly);
    }
}

bool Db::IsAborted() const
{
    for (const Level& l : m_levels)
        if (l.aborted)
            return true;
    return false;
}

// The outermost level starts the SQL transaction and nested ones add a savepoint. A Scope inside
// an open transaction does neither and is only recorded, so committing or rolling it back runs no
// SQL of its own.
int Db::BeginLevel(LevelKind kind, LevelMode mode, int* endedWord)
{
    if (kind == LevelKind::Operation && mode == LevelMode::ReadWrite)
        CheckWritable();
    if (kind == LevelKind::Transaction && mode == LevelMode::ReadWrite)
        for (const Level& l : m_levels)
            if (l.aborted)
                Throw(kErrAborted);
    Level l{m_nextLevelId++, kind, mode, false, false, false, 0, false, endedWord};
    const bool sqlOpen = InTransaction();
    if (!sqlOpen) {
        // An immediate begin takes the write lock here, so a busy store fails before any work is
        // done and not at the first write. Scopes, readers and read-only handles take no write
        // lock.
        const bool deferred = kind == LevelKind::Scope || mode != LevelMode::ReadWrite || m_readOnly;
        Prepare(deferred ? "BEGIN DEFERRED" : "BEGIN IMMEDIATE").Run();
        l.sqlBegun = true;
    } else if (kind != LevelKind::Scope) {
        // All savepoints share one name. SQLite resolves it to the innermost, which fits because
        // levels are committed and rolled back from the inside out.
        Prepare("SAVEPOINT sp").Run();
        l.savepoint = true;
    }
    if (endedWord)
        *endedWord = 0;
    // Recorded only after the SQL succeeded, so a failed begin leaves no level to end.
    m_levels.push_back(l);
    if (l.sqlBegun)
        RefreshIfChanged();
    return l.id;
}

void Db::CommitLevel(int id)
{
    SyncAutocommit(); // a transaction SQLite has already rolled back is never reported committed
    const int idx = FindLevel(id);
    if (idx < 0 || m_levels[idx].state != 0)
        return;
    // Levels still open inside this one are committed with it, innermost first. With a transaction
    // and two savepoints, committing the middle level releases both savepoints and leaves the
    // outer transaction open, and its rollback would still undo them.
    for (int j = static_cast<int>(m_levels.size()) - 1; j >= idx; --j) {
        Level& l = m_levels[j];
        if (l.state != 0)
            continue;
        if (l.savepoint) {
            if (InTransaction())
                Prepare("RELEASE sp").Run();
        } else if (l.sqlBegun) {
            if (InTransaction())
                Prepare("COMMIT").Run();
        }
        // Set after the SQL has run: if COMMIT throws while the transaction is still open, the
        // level stays at 0 and EndLevel can roll it back.
        SetState(m_levels[j], 1);
    }
}

// Rolls back every open level from the innermost down to index. Entries remain on the stack with
// state 2 until their owners call EndLevel.
void Db::RollbackFrom(std::size_t index) noexcept
{
    bool any = false;
    for (std::size_t j = m_levels.size(); j-- > index;) {
        Level& l = m_levels[j];
        if (l.state != 0)
            continue;
        try {
            if (l.savepoint && InTransaction()) {
                // ROLLBACK TO undoes the changes but leaves the savepoint in place, so it must
                // also be released, or the next use of the name would find this one.
                Prepare("ROLLBACK TO sp").Run();
                Prepare("RELEASE sp").Run();
            } else if (l.sqlBegun && InTransaction()) {
                Prepare("ROLLBACK").Run();
            }
        } catch (StoreException* e) {
            StoreRuntime::g_errorStream.Print(CString(u"Rollback failed: ") + e->GetMessage());
            e->Delete();
            // If a level cannot be undone alone, the whole transaction is given up. Open levels
            // below index are then marked by the next SyncAutocommit.
            if (InTransaction())
                sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        }
        SetState(l, 2);
        any = true;
    }
    // Extensions are told once, after all levels are settled, and not once per level.
    if (any)
        NotifyRollback();
}

void Db::RollbackLevel(int id) noexcept
{
    const int idx = FindLevel(id);
    if (idx < 0 || m_levels[idx].state != 0)
        return;
    RollbackFrom(static_cast<std::size_t>(idx));
}

bool Db::AbortInnermostTransaction() noexcept
{
    // Operations and scopes inside the innermost open transaction are rolled back with it. The
    // aborted mark outlasts the rollback, so CheckWritable and BeginLevel refuse further writing
    // until the owner ends the level.
    for (std::size_t j = m_levels.size(); j-- > 0;) {
        Level& l = m_levels[j];
        if (l.kind == LevelKind::Transaction && l.state == 0) {
            RollbackFrom(j);
            m_levels[j].aborted = true;
            return true;
        }
    }
    return false;
}

// Must be called for every level, committed or not: a level still open is rolled back, then its
// entry is removed. Inner entries stay for their own EndLevel, and an unknown id does nothing.
void Db::EndLevel(int id) noexcept
{
    const int idx = FindLevel(id);
    if (idx < 0)
        return;
    if (m_levels[idx].state == 0)
        RollbackFrom(static_cast<std::size_t>(idx));
    m_levels.erase(m_levels.begin() + idx);
}

int Db::LevelState(int id) const
{
    const int idx = FindLevel(id);
    return idx < 0 ? -1 : m_levels[idx].state;
}

void Db::SyncAutocommit() noexcept
{
    // Autocommit being on means that no SQL transaction is open, so a level that still claims one
    // was rolled back by SQLite.
    if (!m_db || !sqlite3_get_autocommit(m_db))
        return;
    bool any = false;
    for (Level& l : m_levels) {
        // Levels without SQL of their own are left open, since they had nothing to lose.
        // Transactions are also marked aborted, so their owners cannot go on writing as if nothing
        // had happened.
        if (l.state == 0 && (l.sqlBegun || l.savepoint)) {
            SetState(l, 2);
            if (l.kind == LevelKind::Transaction)
                l.aborted = true;
            any = true;
        }
    }
    if (any)
        NotifyRollback();
}

void Db::NotifyRollback() noexcept
{
    for (auto& e : m_ext)
        if (e)
            e->OnRollback();
}

void Db::RefreshIfChanged()
{
    // No other connection can reach a private memory store, so there is nothing to compare.
    if (m_memory)
        return;
    const auto v = QueryInt("PRAGMA data_version");
    if (!v)
        return;
    if (m_dataVersion >= 0 && *v != m_dataVersion)
        for (auto& e : m_ext)
            if (e)
                e->OnExternalChange();
    m_dataVersion = *v;
}

DbExtension* Db::GetExtension(ExtensionSlot slot) const
{
    return m_ext[static_cast<int>(slot)].get();
}

void Db::SetExtension(ExtensionSlot slot, std::unique_ptr<DbExtension> ext)
{
    m_ext[static_cast<int>(slot)] = std::move(ext);
}

void Db::QuickCheck()
{
    // The argument stops the check at the first problem. This form skips comparing indexes with
    // table content, which IntegrityCheck does at greater cost.
    Statement s = Prepare("PRAGMA quick_check(1)");
    const std::string answer = s.Step() ? s.Text(0) : std::string();
    if (answer != "ok")
        Damaged(0);
}

bool Db::IntegrityCheck(std::string* firstProblem)
{
    Statement s = Prepare("PRAGMA integrity_check(1)");
    const std::string answer = s.Step() ? s.Text(0) : std::string();
    // Receives "ok" when nothing is wrong, so callers should go by the returned bool.
    if (firstProblem)
        *firstProblem = answer;
    return answer == "ok";
}

// ---------------------------------------------------------------------------------------------
// Registry

void Db::Register(Db* db)
{
    auto& live = Reg().live;
    // Registering twice keeps the first position, which matters because Workspace picks the front
    // entry.
    if (std::find(live.begin(), live.end(), db) == live.end())
        live.push_back(db);
}

void Db::Unregister(Db* db)
{
    auto& live = Reg().live;
    live.erase(std::remove(live.begin(), live.end(), db), live.end());
}

Db* Db::Workspace()
{
    // The connection registered earliest wins; the memory store serves only while none is live.
    if (!Reg().live.empty())
        return Reg().live.front();
    return Reg().memory.get();
}

const std::vector<Db*>& Db::Live()
{
    return Reg().live;
}

// Compares addresses and never follows the pointer, so it can be asked about a connection that is
// already gone.
bool Db::IsAlive(const Db* db)
{
    if (!db)
        return false;
    if (db == Reg().memory.get())
        return true;
    const auto& live = Reg().live;
    return std::find(live.begin(), live.end(), db) != live.end();
}

void Db::SetMemoryWorkspace(std::unique_ptr<Db> db)
{
    // The previous workspace is destroyed by the assignment; passing null ends it without a
    // successor.
    Reg().memory = std::move(db);
}
Db* Db::MemoryWorkspace()
{
    return Reg().memory.get();
}

Db& Db::Current()
{
    Db* db = Workspace();
    if (!db)
        Throw(kErrNoConnection);
    return *db;
}

// ---------------------------------------------------------------------------------------------
// WriteScope

WriteScope::WriteScope(Db& db, LevelMode mode) : m_db(db), m_id(db.BeginLevel(LevelKind::Operation, mode)) {}

WriteScope::~WriteScope()
{
    // Covers both leaving without Commit and a Commit that threw, since m_done is set last; the
    // level is then rolled back if it is still open.
    if (!m_done)
        m_db.EndLevel(m_id);
}

void WriteScope::Commit()
{
    m_db.CommitLevel(m_id);
    m_db.EndLevel(m_id);
    m_done = true;
}

} // namespace engine
