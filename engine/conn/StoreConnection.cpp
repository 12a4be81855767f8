/*
 * Keeps one connection to a store file: it resolves and opens the file, edits items, named
 * entries, member formats and named blocks in SQL, and supplies the browser with labels and
 * counts. A change first checks that the store is writable and then runs in a write scope that is
 * committed at the end. Labels live in a bounded cache, filled by an incremental load that walks
 * the heap's segments in key order and keeps its position in LoadState between calls. Label drops
 * requested between BeginBatch and EndBatch are only collected, and carried out at the end. The
 * constructor needs an initialized StoreRuntime.
 */
#include <engine/conn/StoreConnection.h>

#include <engine/conn/StoreNameResolver.h>
#include <engine/core/StoreRuntime.h>
#include <engine/core/StoreSettings.h>
#include <engine/db/Db.h>
#include <engine/db/StoreTransaction.h>
#include <engine/dict/StoreItemFile.h>
#include <engine/conn/StoreHeapAccess.h>
#include <engine/heap/Invariants.h>
#include <engine/heap/StoreDatabase.h>
#include <engine/media/StoreTempFiles.h>
#include <engine/paths/StoreServerTable.h>
#include <engine/types/StoreTypeInfo.h>
#include <engine/types/StoreTypeText.h>
#include <engine/values/StoreCollection.h>
#include <engine/values/StoreObjectAccess.h>
#include <engine/values/StoreValueModel.h>
#include <engine/values/StoreValueRef.h>

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_set>

namespace fs = std::filesystem;
using engine::Db;
using engine::FromUtf8;
using engine::Heap;
using engine::ToUtf8;

namespace {

// The open connections, not owned: the constructor adds itself and the destructor takes itself
// out. A static inside the function is built at the first call, so it does not depend on the
// initialization order of other files.
std::vector<StoreConnection*>& Connections()
{
    static std::vector<StoreConnection*> all;
    return all;
}

// TRUE only when both the file and its folder can be written.
bool Writable(const std::string& path)
{
    // a file without any write permission is read-only even for a user whom access() lets write
    struct stat st;
    if (::stat(path.c_str(), &st) == 0 && (st.st_mode & 0222) == 0)
        return false;
    if (::access(path.c_str(), W_OK) != 0)
        return false;
    // The folder counts too, because SQLite creates its journal beside the database file.
    std::string dir = fs::path(path).parent_path().string();
    // A bare name such as "a.db" has an empty parent path, which stands for the current folder.
    if (dir.empty())
        dir.assign(1, '.');
    return ::access(dir.c_str(), W_OK) == 0;
}

// ok tells whether the file could be opened, so an empty file (ok true, no bytes) can be told from
// a missing one (ok false).
std::string ReadFileBytes(const std::string& path, bool& ok)
{
    std::ifstream in(path, std::ios::binary);
    ok = static_cast<bool>(in);
    if (!ok)
        return {};
    return std::string(std::istreambuf_iterator<char>(in), {});
}

} // namespace

// Shared by all connections; when set, ReadLabel takes its text from here instead of building it
// from the type.
StoreConnection::LabelReader StoreConnection::s_labelReader = nullptr;
// Written beside each item that StoreItemFile stores; while empty, the column gets NULL.
std::string StoreConnection::s_saveStamp;
// Outlives the connection that set it, so a later constructor call without a store path can fall
// back on it.
CString StoreConnection::s_lastStorePath;

// The incremental load's position. Everything stays bounded: the walk keeps its position, the
// class counters are one integer per class, the preferred roots are a handful of keys.
struct StoreConnection::LoadState {
    bool started = false;
    bool finished = false;
    std::vector<StoreKey> roots; // values of the preferred roots, loaded first
    // Index of the next entry of roots to load; the batch walk begins once it reaches the end.
    std::size_t rootPos = 0;
    // Holds the preferred roots and also the single values loaded by name; both walks skip these
    // keys, so no such object is loaded twice.
    std::unordered_set<StoreKey> rootKeys;
    // The segment numbers as they were when the load began; segments added later are not walked.
    std::vector<std::uint32_t> segments;
    std::size_t segIndex = 0;
    // Empty between segments. The batch walk makes one for segments[segIndex] when it needs it and
    // keeps it across calls.
    std::unique_ptr<StoreObjectWalker> walker;
    StoreKey position = 0;                                    // the next key the batch walk visits
    std::uint64_t ordinal = 0;                                // typed single objects walked so far
    std::uint64_t total = 0;                                  // typed single objects when the load began
    std::unordered_map<std::uint32_t, std::uint64_t> loaded;  // per class id
    // Objects of the class with a key below this one were already handled by LoadNextByName; the
    // batch walk passes them over.
    std::unordered_map<std::uint32_t, StoreKey> namePosition; // per class id: name phase
};

// ---- lifecycle

void StoreConnection::StartLibrary()
{
    // SQLite's version number is major * 1000000 + minor * 1000 + patch, so 3.40.0 gives 3040000.
    if (sqlite3_libversion_number() < 3040000)
        engine::Throw(kErrNoConnection, "The store library needs SQLite 3.40 or later.");
    engine::TempDirectory(); // the private temporary directory; kErrIO when it cannot be made
    StoreServerTable::Instance().Load();
    // Just the exact text "1" turns the flag on; with another value or none the flag keeps its
    // setting.
    if (const char* v = std::getenv("STORE_ALTERNATE_NAMES"); v && std::string(v) == "1")
        g_useAlternateName = 1;
}

// A reference to the engine's own variable, so a write through either name is seen through the
// other.
int& StoreConnection::g_useAlternateName = engine::g_useAlternateName;

StoreConnection::StoreConnection(const CString& name, int mode, const CString* storePath, const CString* secondPath,
                                 int)
{
    // Tested first, before a path is resolved or a file is opened.
    if (!StoreRuntime::IsInitialized())
        engine::Throw(kErrNoConnection, "The store library is not started.");
    m_nSessionMode = mode;
    const std::string given = ToUtf8(name);
    // no store path given: the one the last SetShellByParts kept, else the default
    const auto r = StoreNameResolver::Resolve(given, storePath ? ToUtf8(*storePath) : ToUtf8(s_lastStorePath),
                                              secondPath ? ToUtf8(*secondPath) : std::string(), mode == 3);
    if (r.outcome == StoreNameResolution::Outcome::ItemFile)
        engine::Throw(kErrNotAStore, "'" + given + "' is not a store file.");
    if (r.outcome == StoreNameResolution::Outcome::NotFound) {
        // a folder given where a store is expected is named as what it is
        std::error_code dirError;
        if (!given.empty() && fs::is_directory(given, dirError))
            engine::Throw(kErrNotAStore, "'" + given + "' is a folder, not a store file.");
        engine::Throw(kErrNotFound, StoreNameResolver::NotFoundMessage(r.path, r.searched));
    }

    std::error_code ec;
    // The canonical path is absolute and free of symbolic links; when it cannot be worked out, the
    // resolver's path is used as it is.
    fs::path full = fs::canonical(r.path, ec);
    const std::string path = ec ? r.path : full.string();

    engine::OpenOptions options;
    // Read-only wins: the resolver's answer or missing write permission is enough, whatever mode
    // the caller gave.
    options.readOnly = r.access == StoreNameResolution::Access::ReadOnly || !Writable(path);
    // Mode 2 is the exclusive session; SetShellByParts can also switch to it later.
    options.exclusive = mode == 2;
    m_db = Db::Open(path, options);
    // A dictionary whose rows do not parse or do not fit their layouts is a damaged store.
    engine::CheckDictionary(*m_db);
    m_strStoreName = FromUtf8(path);
    m_database = std::make_unique<StoreDatabase>(*m_db);
    // Registration comes after the opening and the dictionary check, because a constructor that
    // throws never runs the destructor, and the lists would keep a pointer to a dead object.
    Db::Register(m_db.get());
    Connections().push_back(this);
}

// Tears down in reverse order of dependence: the load state with its walker and the StoreDatabase
// go while the Db they work on is still open, and the Db leaves the register before it is
// destroyed.
StoreConnection::~StoreConnection()
{
    auto& all = Connections();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
    m_load.reset();
    // The connection owns the references in m_located, so pointers to them end here.
    for (StoreValueRef* ref : m_located)
        delete ref;
    m_located.clear();
    m_database.reset();
    if (m_db) {
        Db::Unregister(m_db.get());
        m_db.reset();
    }
}

// Finds the connection that holds the workspace database; NULL when none in the list does.
StoreConnection* StoreConnection::Workspace()
{
    Db* ws = Db::Workspace();
    for (StoreConnection* c : Connections())
        if (c->m_db.get() == ws)
            return c;
    return nullptr;
}

void StoreConnection::SetAccessMode(int option)
{
    // Just option 1 means read-only; any other value makes the handle writable again.
    m_db->SetReadOnly(option == 1);
}

BOOL StoreConnection::IsReadOnly() const
{
    return m_db->IsReadOnly() ? TRUE : FALSE;
}

// Throws kErrReadOnly. The writing methods call it before they open a write scope, so a refused
// change leaves nothing half done.
void StoreConnection::CheckWritable() const
{
    if (m_db->IsReadOnly())
        engine::Throw(kErrReadOnly);
}

// FALSE means there is no such entry. TRUE with an empty root means the entry exists but holds no
// value (NULL or key 0).
BOOL StoreConnection::FindRoot(const CString& item, CString& root)
{
    auto s = m_db->Query("SELECT value_key FROM root WHERE name = ?", item);
    if (!s.Step())
        return FALSE;
    const StoreKey key = s.IsNull(0) ? 0 : s.UInt64(0);
    root = key ? FromUtf8(engine::KeyText(key)) : CString();
    return TRUE;
}

// Replaces the whole list. The names are looked up when StartLoad runs, so a load already under
// way keeps the roots it has.
void StoreConnection::SetRootName(const StoreTextList& names)
{
    m_rootNames.clear();
    for (POSITION pos = names.GetHeadPosition(); pos;)
        m_rootNames.push_back(ToUtf8(names.GetNext(pos)));
}

void StoreConnection::ReleaseRoot() {}

// Does not close the database file, which stays open until the destructor runs. The check of the
// heap's ends is made only when the general option is set.
void StoreConnection::Close()
{
    if (StoreSettings::g_generalOption)
        Heap::Of(*m_db).CheckEnds();
    // warm the statements the browser asks first
    m_db->Prepare("SELECT seg, name, hwm FROM segment ORDER BY seg");
    m_db->Prepare("SELECT name FROM root WHERE value_key = ? ORDER BY name LIMIT 1");
}

void StoreConnection::CheckWholeStore()
{
    // With an empty callback no progress handler is installed and the check cannot be stopped.
    CheckWholeStore({});
}

namespace {
// The check's parts begin at these percentages; while a part runs the percentage it began
// with is reported again every so many steps of the database.
constexpr int kCheckFilePercent = 0, kCheckEndsPercent = 60, kCheckBlocksPercent = 70;

// Carries the caller's callback through SQLite's untyped handler argument and remembers that a
// stop was asked for.
struct CheckProgress {
    const std::function<BOOL(int)>* keepGoing = nullptr;
    // The percentage reported last; OnSteps repeats it while a part runs.
    int percent = 0;
    bool stopped = false;

    // Answers whether to go on. Once stopped it stays stopped and the callback is not called
    // again; an empty callback never stops.
    bool Ask(int nPercent)
    {
        percent = nPercent;
        if (!stopped && *keepGoing && !(*keepGoing)(nPercent))
            stopped = true;
        return !stopped;
    }
    // A non-zero answer makes SQLite interrupt the running statement.
    static int OnSteps(void* p)
    {
        auto* self = static_cast<CheckProgress*>(p);
        return self->Ask(self->percent) ? 0 : 1;
    }
};

// Keeps the progress handler on the handle while the check runs.
class ProgressHandlerScope {
public:
    ProgressHandlerScope(sqlite3* handle, CheckProgress* progress, int nSteps) : m_handle(handle)
    {
        // SQLite removes the handler when the step count is below 1, so smaller values are raised
        // to 1.
        if (*progress->keepGoing)
            sqlite3_progress_handler(m_handle, std::max(nSteps, 1), &CheckProgress::OnSteps, progress);
    }
    // The handler holds a pointer to a CheckProgress on the caller's stack, so it has to be gone
    // before that object is.
    ~ProgressHandlerScope() { sqlite3_progress_handler(m_handle, 0, nullptr, nullptr); }
    // A copy would remove the handler in its destructor while the check still runs.
    ProgressHandlerScope(const ProgressHandlerScope&) = delete;
    ProgressHandlerScope& operator=(const ProgressHandlerScope&) = delete;

private:
    sqlite3* m_handle;
};
} // namespace

// Runs the file check, the heap's ends and the block invariants in turn, reporting 0, 60, 70 and
// finally 100 percent. It throws kErrAborted when the callback answers FALSE before the end and
// kErrNotAStore when the invariants do not hold; errors of the parts themselves pass through.
void StoreConnection::CheckWholeStore(const std::function<BOOL(int nPercent)>& keepGoing, int nSteps)
{
    CheckProgress progress;
    progress.keepGoing = &keepGoing;
    const auto stop = [] { engine::Throw(kErrAborted, std::string_view("The check of the store was stopped.")); };
    std::vector<std::string> problems;
    bool whole = true;
    try {
        // Declared inside the try block, so the handler is already removed when the catch block
        // runs.
        const ProgressHandlerScope scope(m_db->Handle(), &progress, nSteps);
        if (!progress.Ask(kCheckFilePercent))
            stop();
        m_db->QuickCheck();
        if (!progress.Ask(kCheckEndsPercent))
            stop();
        Heap::Of(*m_db).CheckEnds();
        if (!progress.Ask(kCheckBlocksPercent))
            stop();
        // A broken invariant is answered as false instead of thrown; the first collected problem
        // goes into the message below.
        whole = engine::CheckInvariants(*m_db, &problems);
    } catch (StoreException* e) {
        // an interrupted statement looks like a damaged file: it is the stop it is
        if (progress.stopped && e->GetCode() != kErrAborted) {
            // The exception is replaced by the one that stop throws, so it has to be deleted here.
            e->Delete();
            stop();
        }
        throw;
    }
    // A stop asked for during the last part need not have surfaced as an exception; without this
    // test an interrupted check could pass for a finished or a failed one.
    if (progress.stopped)
        stop();
    if (!whole)
        engine::Throw(kErrNotAStore, "The store file is damaged (" +
                                         (problems.empty() ? std::string("its blocks") : problems.front()) + ").");
    // The answer is ignored, as nothing is left to stop.
    progress.Ask(100);
}

// Drops the labels, heap caches, type registry and type names held in memory, so that later reads
// come from the store. A running load keeps its position and its segment list. Inside a batch the
// labels go only at EndBatch.
void StoreConnection::Refresh()
{
    ResetShell();
    Heap::Of(*m_db).DropCaches();
    m_db->RefreshIfChanged();
    StoreTypeRegistry::Of(*m_db).Invalidate();
    m_typeNames.clear();
}

void StoreConnection::Shutdown()
{
    StoreRuntime::g_errorStream.Flush();
}

StoreDatabase* StoreConnection::GetDatabase(int)
{
    // The connection keeps ownership, so the pointer is good only as long as the connection lives.
    // The argument is not used.
    return m_database.get();
}

// Remembers the store path for this and later connections and, for mode 2, tries to turn a shared
// session into an exclusive one. FALSE means the session stayed as it was, though the path is
// kept.
BOOL StoreConnection::SetShellByParts(int mode, const CString& storePath)
{
    m_storePathSetting = storePath;
    s_lastStorePath = storePath;
    // Another mode changes nothing but the path, and an exclusive session is not made shared again
    // here.
    if (mode != 2 || m_nSessionMode == 2)
        return TRUE;
    // inside an open transaction the switch would not hold after it ends: not applied, and the
    // open work is left alone
    if (m_db->InTransaction())
        return FALSE;
    m_db->ExecScript("PRAGMA locking_mode = EXCLUSIVE;");
    // take the lock now, without waiting: a store another connection holds stays shared
    m_db->SetBusyTimeout(0);
    bool ok = true;
    int level = 0;
    try {
        level = m_db->BeginLevel(engine::LevelKind::Transaction, engine::LevelMode::ReadWrite);
        m_db->CommitLevel(level);
    } catch (StoreException* e) {
        e->Delete();
        ok = false;
    }
    // level is still 0 when BeginLevel threw, and then there is nothing to end.
    if (level)
        m_db->EndLevel(level);
    // Without this the next transaction would keep its lock, although the caller was told that the
    // store stays shared.
    if (!ok)
        m_db->ExecScript("PRAGMA locking_mode = NORMAL;");
    // The waiting time was set to 0 for the attempt, so it is restored on success and failure
    // alike.
    m_db->SetBusyTimeout(StoreRuntime::GetFirstTimeout());
    if (ok)
        m_nSessionMode = 2;
    return ok ? TRUE : FALSE;
}

// ---- texts, kinds and counts

CString StoreConnection::FormatNumber(std::uint64_t n)
{
    std::string digits = std::to_string(n);
    std::string out;
    const int len = static_cast<int>(digits.size());
    for (int i = 0; i < len; ++i) {
        // A comma goes in wherever the digits still to come are a multiple of three: 1234567 has 6
        // left at i = 1 and 3 left at i = 4, giving 1,234,567. The test of i keeps a comma from
        // leading 123456.
        if (i && (len - i) % 3 == 0)
            out += ',';
        out += digits[i];
    }
    return FromUtf8(out);
}

// Values below 2^32 are shown as numbers, so 4294967295 becomes 4,294,967,295; from 4294967296 on
// the address form is used.
CString StoreConnection::AddressToText(std::uint64_t v)
{
    if (v >= (std::uint64_t{1} << 32))
        return FromUtf8(engine::AddressText(v));
    return FormatNumber(v);
}

// Tests whether the text names a numeric scalar type; no address is looked up and the second
// argument is not used.
BOOL StoreConnection::IsKnownAddress(const CString& text, int)
{
    return StoreTypeKind::IsNumericScalar(ToUtf8(text)) ? TRUE : FALSE;
}

// The entry must hold a value: one with a NULL or zero key does not count here, although
// IsStoredName accepts it.
BOOL StoreConnection::IsKnownObject(const CString& name)
{
    return m_db->QueryInt("SELECT 1 FROM root WHERE name = ? AND value_key IS NOT NULL AND value_key <> 0", name)
               ? TRUE
               : FALSE;
}

BOOL StoreConnection::IsStoredName(const CString& name)
{
    if (m_db->QueryInt("SELECT 1 FROM type WHERE name = ? AND kind IN (3, 5, 6)", name))
        return TRUE;
    return m_db->QueryInt("SELECT 1 FROM root WHERE name = ?", name) ? TRUE : FALSE;
}

int StoreConnection::GetObjectCount()
{
    const std::uint64_t n = Heap::Of(*m_db).SingleObjectCount();
    // The heap counts in 64 bits, so larger counts are held at the greatest int instead of turning
    // negative.
    return n > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(n);
}

// Key 0 is never live. Keys of session segments are taken as live without asking the heap; others
// need a block that is not free.
bool StoreConnection::IsLiveValue(StoreKey key)
{
    if (!key)
        return false;
    if (engine::IsSessionSegment(engine::KeySegment(key)))
        return true;
    engine::BlockInfo b;
    return Heap::Of(*m_db).FindBlock(key, b) && !b.IsFree();
}

// Only gives the value a display name: the first entry name in sort order that holds it, else the
// text of its key. outName is left alone when the value is not live.
BOOL StoreConnection::Open(CString& outName, StoreKey key, StoreDatabase*)
{
    if (!IsLiveValue(key))
        return FALSE;
    auto s = m_db->Query("SELECT name FROM root WHERE value_key = ? ORDER BY name LIMIT 1", key);
    outName = s.Step() ? s.String(0) : FromUtf8(engine::KeyText(key));
    return TRUE;
}

// ---- items and named entries

bool StoreConnection::HasWorkingCopy(const CString& item)
{
    // The temp schema belongs to a single SQLite connection, so for a database other than the
    // workspace the table must not be queried.
    if (Db::Workspace() != m_db.get())
        return false;
    return m_db->QueryInt("SELECT 1 FROM temp.witem WHERE item = ?", item).has_value();
}

BOOL StoreConnection::IsItemNameUsed(const CString& name)
{
    if (m_db->QueryInt("SELECT 1 FROM item WHERE name = ?", name))
        return TRUE;
    return HasWorkingCopy(name) ? TRUE : FALSE;
}

// Writes the item to a new temporary file and answers its path. A working copy goes before the
// stored image, so unsaved edits are included. path is set only after the file was written whole.
BOOL StoreConnection::FetchItemFile(const CString& item, CString& path)
{
    std::string image;
    if (HasWorkingCopy(item)) {
        image = SaveWorkingCopy(ToUtf8(item));
    } else {
        auto s = m_db->Query("SELECT file FROM item WHERE name = ?", item);
        if (!s.Step())
            return FALSE;
        // SQLite's blob pointer lasts only as long as the statement stays on its row, so the bytes
        // are copied at once.
        const unsigned char* p = s.Blob(0);
        image.assign(reinterpret_cast<const char*>(p), static_cast<std::size_t>(s.Bytes(0)));
    }
    const CString file = StoreAccessScope::MakeTempFileName();
    std::ofstream out(ToUtf8(file), std::ios::binary | std::ios::trunc);
    out.write(image.data(), static_cast<std::streamsize>(image.size()));
    // Closing flushes the buffer; the stream is tested afterwards, so a disk that fills up during
    // the flush is noticed too.
    out.close();
    if (!out)
        engine::Throw(kErrIO, "The item file '" + ToUtf8(file) + "' could not be written.");
    path = file;
    return TRUE;
}

// Name, readability and image format are all checked before the write scope opens, so a rejected
// file never reaches the table.
void StoreConnection::StoreItemFile(const CString& name, const CString& path)
{
    CheckWritable();
    const std::string name8 = ToUtf8(name);
    if (!engine::IsValidName(name8))
        engine::Throw(kErrInvalidName, engine::QuoteName(name8) + " is not a valid item name.");
    bool ok = false;
    const std::string image = ReadFileBytes(ToUtf8(path), ok);
    if (!ok)
        engine::Throw(kErrIO, "The item file '" + ToUtf8(path) + "' could not be read.");
    if (!IsItemFileImage(image))
        engine::Throw(kErrNotAStore, "'" + ToUtf8(path) + "' is not an item file.");
    engine::WriteScope scope(*m_db);
    auto s = m_db->Prepare("INSERT OR REPLACE INTO item(name, file, saved) VALUES (?, ?, ?)");
    s.Bind(1, name8);
    s.BindBlob(2, image.data(), image.size());
    if (s_saveStamp.empty())
        s.Bind(3, nullptr);
    else
        s.Bind(3, s_saveStamp);
    s.Run();
    scope.Commit();
}

BOOL StoreConnection::DeleteStoredName(const CString& item)
{
    // Comes before the lookup, so a read-only store throws even when the item does not exist.
    CheckWritable();
    if (!m_db->QueryInt("SELECT 1 FROM item WHERE name = ?", item))
        return FALSE;
    engine::WriteScope scope(*m_db);
    m_db->Run("DELETE FROM item WHERE name = ?", item);
    scope.Commit();
    return TRUE;
}

// Destroys the collection that the entry owns, before its row is replaced or deleted. Call it
// inside a write scope and while the old row is still there, since the key and the ownership mark
// are read from that row.
void StoreConnection::FreeOwnedValue(const CString& name, StoreKey keep)
{
    auto s = m_db->Query("SELECT value_key, owns_value FROM root WHERE name = ?", name);
    if (!s.Step() || s.IsNull(0) || s.Int(1) == 0)
        return;
    const StoreKey value = s.UInt64(0);
    // Ends the read of the row before the collection is destroyed in the same database.
    s.Reset();
    if (value == keep) // the entry is stored again with its own collection
        return;
    // another entry holding the same collection keeps it alive
    if (m_db->QueryInt("SELECT 1 FROM root WHERE value_key = ? AND name <> ?", value, name))
        return;
    engine::StoredCollections::Destroy(*m_db, value);
}

// Creates an empty entry, or empties an existing one: only name and form are written, so the old
// value and texts are gone. FALSE when the name belongs to a type.
BOOL StoreConnection::ReplaceObject(const CString& name)
{
    if (m_db->QueryInt("SELECT 1 FROM type WHERE name = ?", name))
        return FALSE;
    CheckWritable();
    const std::string name8 = ToUtf8(name);
    if (!engine::IsValidName(name8))
        engine::Throw(kErrInvalidName, engine::QuoteName(name8) + " is not a valid entry name.");
    engine::WriteScope scope(*m_db);
    FreeOwnedValue(name);
    m_db->Run("INSERT OR REPLACE INTO root(name, form) VALUES (?, 0)", name8);
    scope.Commit();
    return TRUE;
}

void StoreConnection::RemoveNamedEntry(const CString& name)
{
    // An unknown name returns quietly before the write check, so it does not throw on a read-only
    // store either.
    if (!m_db->QueryInt("SELECT 1 FROM root WHERE name = ?", name))
        return;
    CheckWritable();
    engine::WriteScope scope(*m_db);
    FreeOwnedValue(name);
    m_db->Run("DELETE FROM root WHERE name = ?", name);
    scope.Commit();
    SetShellValueB(name);
}

// Replaces the class's whole selection, numbering the members 0, 1, 2 in list order; an empty list
// just clears it. Delete and inserts share one scope, so they are committed together.
void StoreConnection::WriteObjectNames(const CString& type, const StoreTextList& members)
{
    CheckWritable();
    engine::WriteScope scope(*m_db);
    m_db->Run("DELETE FROM member_selection WHERE type_name = ?", type);
    int ord = 0;
    for (POSITION pos = members.GetHeadPosition(); pos;)
        m_db->Run("INSERT INTO member_selection(type_name, ord, member) VALUES (?, ?, ?)", type, ord++,
                  members.GetNext(pos));
    scope.Commit();
}

void StoreConnection::WriteNamedEntry(const CString& name, int form, StoreKey value, StoreKey context,
                                      const CString& objectName, const CString& typeName, const CString& definition,
                                      BOOL ownsValue)
{
    CheckWritable();
    const std::string name8 = ToUtf8(name);
    if (!engine::IsValidName(name8))
        engine::Throw(kErrInvalidName, engine::QuoteName(name8) + " is not a valid entry name.");
    // Lookups by name, as in LoadNextByName and DropLabelsOf, try the class first, so an entry
    // named like a class could not be reached through them.
    if (m_db->QueryInt("SELECT 1 FROM type WHERE name = ?", name8))
        engine::Throw(kErrConstraint, "'" + name8 + "' is a class name.");
    engine::WriteScope scope(*m_db);
    // The new value is passed as the one to keep; otherwise storing an entry again with its own
    // collection would destroy that collection.
    FreeOwnedValue(name, value);
    auto s = m_db->Prepare(
        "INSERT OR REPLACE INTO root(name, form, value_key, context_key, object_name, type_name, definition, "
        "owns_value) VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
    s.Bind(1, name8).Bind(2, form);
    // Key 0 is stored as NULL, which the readers of this column test for as "no value".
    if (value)
        s.Bind(3, value);
    else
        s.Bind(3, nullptr);
    if (context)
        s.Bind(4, context);
    else
        s.Bind(4, nullptr);
    // Empty texts become NULL, so "not given" has one form in the table.
    auto textOrNull = [&](int i, const CString& t) {
        if (t.IsEmpty())
            s.Bind(i, nullptr);
        else
            s.Bind(i, t);
    };
    textOrNull(5, objectName);
    textOrNull(6, typeName);
    textOrNull(7, definition);
    s.Bind(8, ownsValue ? 1 : 0);
    s.Run();
    scope.Commit();
    SetShellValueB(name);
}

// Answers the id of a type such as set<Part>, creating it when needed. 0 means the word is not
// set, list or bag, or the element is not a type of kind 3 or 6.
std::uint32_t StoreConnection::EnsureCollectionType(const CString& word, const CString& cls)
{
    const std::string w = ToUtf8(word), c = ToUtf8(cls);
    if (w != "set" && w != "list" && w != "bag")
        return 0;
    if (!m_db->QueryInt("SELECT 1 FROM type WHERE name = ? AND kind IN (3, 6)", c))
        return 0;
    const std::string name = w + "<" + c + ">";
    // A type that exists is answered before the write check, so this also works on a read-only
    // store.
    if (auto id = m_db->QueryInt("SELECT id FROM type WHERE name = ?", name))
        return static_cast<std::uint32_t>(*id);
    CheckWritable();
    engine::WriteScope scope(*m_db);
    // Takes the next free id but never one below 64: with a highest id of 20 the new type gets 64,
    // with 90 it gets 91.
    const std::int64_t id = std::max<std::int64_t>(m_db->QueryInt("SELECT max(id) FROM type").value_or(0) + 1, 64);
    m_db->Run("INSERT INTO type (id, name, kind, size, elem_type) VALUES (?, ?, 5, 16, ?)", id, name, c);
    scope.Commit();
    // The registry was read before the row existed and would not know the new type.
    StoreTypeRegistry::Of(*m_db).Invalidate();
    return static_cast<std::uint32_t>(id);
}

// ---- member formats and labels

namespace {

// Turns a class and member name into the type id and ordinal that identify a member row for the
// updates below.
const char kMemberOfClass[] = "SELECT m.type_id, m.ord FROM member m JOIN type t ON t.id = m.type_id "
                              "WHERE t.name = ? AND m.name = ?";

} // namespace

// The common frame of the four member edits: finds the row, lets write change it inside a scope,
// then empties the label cache. An unknown class or member does nothing, even on a read-only
// store.
template <class Write>
void StoreConnection::WriteMember(const CString& cls, const CString& member, Write write)
{
    auto s = m_db->Query(kMemberOfClass, cls, member);
    if (!s.Step())
        return;
    const std::int64_t type = s.Int64(0), ord = s.Int64(1);
    // The values were copied out above; the read ends before the update of the same table begins.
    s.Reset();
    CheckWritable();
    engine::WriteScope scope(*m_db);
    write(type, ord);
    scope.Commit();
    ResetShell();
}

void StoreConnection::SetMemberFormat(const CString& cls, const CString& member, int mask, const CString& text)
{
    WriteMember(cls, member, [&](std::int64_t type, std::int64_t ord) {
        m_db->Run("UPDATE member SET fmt_mask = ?, fmt_text = ? WHERE type_id = ? AND ord = ?", mask, text, type, ord);
    });
}

// NULL in both columns marks a member without a format of its own, which differs from an empty
// text or a mask of 0.
void StoreConnection::ResetMemberFormat(const CString& cls, const CString& member)
{
    WriteMember(cls, member, [&](std::int64_t type, std::int64_t ord) {
        m_db->Run("UPDATE member SET fmt_mask = NULL, fmt_text = NULL WHERE type_id = ? AND ord = ?", type, ord);
    });
}

void StoreConnection::SetMemberLabel(const CString& cls, const CString& member, const CString& label)
{
    WriteMember(cls, member, [&](std::int64_t type, std::int64_t ord) {
        m_db->Run("UPDATE member SET label = ? WHERE type_id = ? AND ord = ?", label, type, ord);
    });
}

void StoreConnection::ResetMemberLabel(const CString& cls, const CString& member)
{
    WriteMember(cls, member, [&](std::int64_t type, std::int64_t ord) {
        m_db->Run("UPDATE member SET label = NULL WHERE type_id = ? AND ord = ?", type, ord);
    });
}

// ---- named blocks

void StoreConnection::StoreNamedBlock(const StoreBlock& block, const CString& key, const CString& cls,
                                      const CString& name)
{
    CheckWritable();
    // Tested before the scope opens, so an oversized value writes nothing.
    if (block.size() > engine::kMaxValueBytes)
        engine::Throw(kErrTooLarge, "Value of " + std::to_string(block.size()) + " bytes exceeds the limit.");
    engine::WriteScope scope(*m_db);
    auto s = m_db->Prepare("INSERT OR REPLACE INTO named_block(key, class, name, bytes) VALUES (?, ?, ?, ?)");
    s.Bind(1, key).Bind(2, cls).Bind(3, name);
    s.BindBlob(4, block.data(), block.size());
    s.Run();
    scope.Commit();
}

// FALSE leaves block as the caller passed it; an existing but empty value answers TRUE with an
// empty block.
BOOL StoreConnection::ReadNamedBlock(const CString& key, StoreBlock& block)
{
    auto s = m_db->Query("SELECT bytes FROM named_block WHERE key = ?", key);
    if (!s.Step())
        return FALSE;
    const unsigned char* p = s.Blob(0);
    block.assign(p, p + s.Bytes(0));
    return TRUE;
}

BOOL StoreConnection::IsDefined(const CString& key)
{
    return m_db->QueryInt("SELECT 1 FROM named_block WHERE key = ?", key) ? TRUE : FALSE;
}

void StoreConnection::DeleteNamedBlock(const CString& key)
{
    // A missing key is no error, and it returns before the write check.
    if (!IsDefined(key))
        return;
    CheckWritable();
    engine::WriteScope scope(*m_db);
    m_db->Run("DELETE FROM named_block WHERE key = ?", key);
    scope.Commit();
}

// Fills three parallel lists: the entries at the same place belong together. They are appended to,
// so the caller passes empty lists to get just this store's blocks.
void StoreConnection::ListObjects(CStringList& keys, CStringList& classes, CStringList& names)
{
    auto s = m_db->Prepare("SELECT key, class, name FROM named_block ORDER BY key");
    while (s.Step()) {
        keys.AddTail(s.String(0));
        classes.AddTail(s.String(1));
        names.AddTail(s.String(2));
    }
}

std::string StoreConnection::SaveWorkingCopy(const std::string& item)
{
    return dictm::SaveItemImage(item);
}

bool StoreConnection::IsItemFileImage(const std::string& image)
{
    return dictm::IsItemImage(image);
}

void StoreConnection::SetSaveStamp(const std::string& stamp)
{
    s_saveStamp = stamp;
}

// ---- session services

int StoreConnection::GetShellByPair(int v1, int v2)
{
    // Batch size in thousands of objects, so 5 gives 5000. The cap of 1000000 gives 1000000000,
    // which still fits a 32-bit unsigned. Values below 1 leave the setting alone.
    if (v1 >= 1)
        m_batchSize = static_cast<unsigned>(std::min(v1, 1000000)) * 1000u;
    // The page cache size is given in units of 1024 bytes.
    if (v2 >= 1)
        Heap::Of(*m_db).SetPageCacheBytes(static_cast<std::size_t>(v2) * 1024u);
    return (v1 >= 1 && HasMoreToLoad()) ? 1 : 0;
}

// Answers 1 when the store is writable and no load is half done. A load that never began does not
// count as half done.
int StoreConnection::GetShellByName(int)
{
    const bool pending = m_load && m_load->started && !m_load->finished && !m_loadEnded;
    return (!m_db->IsReadOnly() && !pending) ? 1 : 0;
}

// Drops the labels that a change of this class or entry may have made stale, or notes the name
// when a batch is open.
void StoreConnection::SetShellValueB(const CString& name)
{
    const std::string n = ToUtf8(name);
    if (m_batchDepth > 0) {
        m_deferredNames.insert(n);
        return;
    }
    DropLabelsOf(n);
    engine::DropLabelCache(*m_db);
}

// Empties both halves of the label cache together, since the map's iterators point into the list.
void StoreConnection::ResetShell()
{
    if (m_batchDepth > 0) {
        m_deferredAll = true;
        return;
    }
    m_labels.clear();
    m_labelOrder.clear();
    engine::DropLabelCache(*m_db);
}

// Ends the load for good: LoadNextBatch and HasMoreToLoad answer FALSE from now on, even for a
// cursor that would restart the walk. LoadNextByName does not look at this flag.
void StoreConnection::ResetShellA()
{
    m_loadEnded = true;
}

void StoreConnection::BeginBatch()
{
    ++m_batchDepth;
}

// One call ends the batch however often BeginBatch was called. A full reset makes the collected
// names pointless, so they are dropped unread.
void StoreConnection::EndBatch()
{
    if (m_batchDepth == 0)
        return;
    // Set to 0 first, because ResetShell would otherwise just defer itself again.
    m_batchDepth = 0;
    if (m_deferredAll) {
        m_deferredAll = false;
        m_deferredNames.clear();
        ResetShell();
        return;
    }
    std::set<std::string> names;
    names.swap(m_deferredNames);
    for (const auto& n : names)
        DropLabelsOf(n);
}

// TRUE lets LoadNextByName load a whole class in one call; otherwise it stops after 1000 objects.
void StoreConnection::SetNameListSmall(BOOL fewerThan200)
{
    m_nameListSmall = fewerThan200 != FALSE;
}

StoreValueRef* StoreConnection::ReportObject(StoreValueRef* ref)
{
    m_lastReported = ref;
    return ref;
}

// ---- labels

void StoreConnection::SetLabelReader(LabelReader reader)
{
    s_labelReader = reader;
}

// Answers from a cache that also keeps unknown ids, as an empty name, so each id costs one query
// until Refresh clears the map.
std::string StoreConnection::TypeName(std::uint32_t typeId)
{
    auto it = m_typeNames.find(typeId);
    if (it != m_typeNames.end())
        return it->second;
    std::string name;
    auto s = m_db->Query("SELECT name FROM type WHERE id = ?", static_cast<std::int64_t>(typeId));
    if (s.Step())
        name = s.Text(0);
    m_typeNames.emplace(typeId, name);
    return name;
}

// Tries three sources in order: the installed reader, the label built from the type's description,
// and last the type name with the key, so there is a text even for a type the registry does not
// know.
CString StoreConnection::ReadLabel(StoreKey object, std::uint32_t typeId)
{
    if (s_labelReader)
        return s_labelReader(*m_db, object);
    if (const StoreTypeInfo* cls = StoreTypeRegistry::Of(*m_db).ById(typeId))
        return FromUtf8(engine::ObjectLabel(*m_db, object, cls));
    return FromUtf8(TypeName(typeId) + " " + engine::KeyText(object));
}

// The list runs from the newest label to the oldest and the map finds an entry by its key. Storing
// a label again moves it to the front.
void StoreConnection::CacheLabel(StoreKey object, std::uint32_t typeId, CString label)
{
    auto it = m_labels.find(object);
    if (it != m_labels.end()) {
        it->second->label = std::move(label);
        // Splicing moves the node without invalidating iterators, so the one kept in the map stays
        // good.
        m_labelOrder.splice(m_labelOrder.begin(), m_labelOrder, it->second);
        return;
    }
    m_labelOrder.push_front(CachedEntry{object, typeId, std::move(label)});
    m_labels.emplace(object, m_labelOrder.begin());
    while (m_labels.size() > kLabelCacheSize) {
        // The key is read from the last node, so the map entry has to go before the node does.
        m_labels.erase(m_labelOrder.back().key);
        m_labelOrder.pop_back();
    }
}

// An empty text means not cached. Reading does not move the entry to the front, so only storing a
// label keeps it from being dropped.
CString StoreConnection::CachedLabel(StoreKey object) const
{
    auto it = m_labels.find(object);
    return it == m_labels.end() ? CString() : it->second->label;
}

// A class name drops the labels of all its cached objects; any other name drops just the value
// that the entry of that name holds now. It goes through the whole cache, which is bounded.
void StoreConnection::DropLabelsOf(const std::string& name)
{
    const std::uint32_t cls = ClassId(name);
    StoreKey value = 0;
    if (!cls) {
        auto s = m_db->Query("SELECT value_key FROM root WHERE name = ?", name);
        if (s.Step() && !s.IsNull(0))
            value = s.UInt64(0);
    }
    for (auto it = m_labelOrder.begin(); it != m_labelOrder.end();) {
        if ((cls && it->typeId == cls) || (value && it->key == value)) {
            // The map entry goes first, as its key is read from the node that the next line
            // destroys.
            m_labels.erase(it->key);
            it = m_labelOrder.erase(it);
        } else {
            ++it;
        }
    }
}

// Follows aliases (kind 7) to the type they stand for. Kinds below 3 and unknown names answer 0,
// which callers read as "not a class".
std::uint32_t StoreConnection::ClassId(const std::string& name)
{
    std::string n = name;
    // The limit ends a ring of aliases: seven aliases in a row still reach their type at the
    // eighth lookup, eight answer 0.
    for (int depth = 0; depth < 8; ++depth) {
        auto s = m_db->Query("SELECT id, kind, alias_of FROM type WHERE name = ?", n);
        if (!s.Step())
            return 0;
        if (s.Int(1) != 7)
            return s.Int(1) >= 3 ? static_cast<std::uint32_t>(s.Int64(0)) : 0;
        n = s.Text(2);
    }
    return 0;
}

// ---- browser support

StoreRangeRecord* StoreConnection::GetSegmentRange(int seg)
{
    // Builds a new record of the segment's size and usage with a chain of four parts: single
    // objects, arrays, other used blocks and free space. NULL for numbers below 1 and for unknown
    // segments.
    if (seg <= 0)
        return nullptr;
    Heap& heap = Heap::Of(*m_db);
    engine::SegmentInfo info;
    if (!heap.GetSegment(static_cast<std::uint32_t>(seg), info))
        return nullptr;

    std::uint64_t singles = 0, singleBytes = 0, arrays = 0, arrayBytes = 0, blocks0 = 0, bytes0 = 0;
    for (const auto& u : heap.Usage(info.number)) {
        // Usage without a type: slots count as bytes here and each block adds its header. Free
        // blocks are still included and are taken off below.
        if (u.typeId == 0) {
            blocks0 += u.arrays;
            bytes0 += engine::UsageSlots(u) + engine::kBlockHeaderBytes * u.arrays;
            continue;
        }
        unsigned size = 0;
        heap.TypeSize(u.typeId, size);
        singles += u.singles;
        singleBytes += u.singles * size;
        arrays += u.arrays;
        // The slots cover single objects and array elements alike. With 3 singles and 2 arrays of
        // 10 elements there are 23 slots; less the 3 singles, 20 elements of 8 bytes make 160.
        arrayBytes += (engine::UsageSlots(u) - u.singles) * size;
    }
    const auto [freeCount, freeBytes] = heap.FreeSummary(info.number);

    auto* r = new StoreRangeRecord;
    const unsigned pageSize = heap.PageSize();
    // The number of the last page. The test keeps an empty segment at 0, where the unsigned 0 - 1
    // would wrap round to a huge number.
    const std::uint32_t last = info.pages ? info.pages - 1 : 0;
    r->m_nKind = 0;
    r->m_nNumber = seg;
    r->m_nLow = 0;
    r->m_nHigh = last;
    r->m_nMin = 0;
    r->m_nMax = last;
    r->m_nQuantity = static_cast<int>(pageSize);
    r->m_strName = FromUtf8(info.name);
    r->m_bNoName = info.name.empty() ? TRUE : FALSE;
    // Widened before multiplying, because pages times page size can exceed 32 bits; the int fields
    // below are then held at their maximum.
    const std::uint64_t total = std::uint64_t(info.pages) * pageSize;
    const std::uint64_t part = singleBytes + arrayBytes;
    r->m_nTotal = static_cast<int>(std::min<std::uint64_t>(total, 0x7FFFFFFF));
    r->m_nPart = static_cast<int>(std::min<std::uint64_t>(part, 0x7FFFFFFF));
    // One row per part, as count and bytes, in the order of part kinds 1 to 4. Taking off at most
    // what is there keeps the unsigned differences in the third row from wrapping below 0.
    const std::uint64_t counts[4][2] = {
        {singles, singleBytes},
        {arrays, arrayBytes},
        {blocks0 - std::min(blocks0, freeCount), bytes0 - std::min(bytes0, freeBytes)},
        {freeCount, freeBytes},
    };
    // Points at the link to fill next, so the parts are chained in order without a special case
    // for the first.
    StoreRangePart** tail = &r->m_pChain;
    for (int k = 0; k < 4; ++k) {
        auto* p = new StoreRangePart;
        p->m_nPartKind = k + 1;
        p->m_nCount = counts[k][0];
        p->m_nBytes = counts[k][1];
        *tail = p;
        tail = &p->m_pNext;
    }
    return r;
}

// ---- incremental load

std::uint64_t StoreConnection::StoredSingles(std::uint32_t typeId)
{
    // Adds up the usage counts of the segments instead of walking the objects.
    Heap& heap = Heap::Of(*m_db);
    std::uint64_t n = 0;
    for (std::uint32_t seg : heap.SegmentNumbers())
        for (const auto& u : heap.Usage(seg))
            if (u.typeId == typeId)
                n += u.singles;
    return n;
}

// Begins a load from scratch; an earlier one is thrown away together with its counts and
// positions. No object is read yet.
void StoreConnection::StartLoad()
{
    m_load = std::make_unique<LoadState>();
    LoadState& L = *m_load;
    L.started = true;
    Heap& heap = Heap::Of(*m_db);
    L.segments = heap.SegmentNumbers();
    L.total = heap.SingleObjectCount();
    // The greatest key serves as the "past everything" position, so in a store without segments
    // every real key counts as passed.
    L.position = L.segments.empty() ? ~StoreKey{0} : engine::MakeKey(L.segments.front(), 0);
    for (const auto& name : m_rootNames) {
        auto s = m_db->Query("SELECT value_key FROM root WHERE name = ?", name);
        if (!s.Step() || s.IsNull(0))
            continue;
        const StoreKey v = s.UInt64(0);
        engine::BlockInfo b;
        // Only single typed objects qualify, and the insertion into the set lets two names for one
        // value load it once.
        if (heap.BlockAt(v, b) && b.IsTyped() && b.n == 0 && L.rootKeys.insert(v).second)
            L.roots.push_back(v);
    }
}

bool StoreConnection::IsLoaded(StoreKey key, std::uint32_t typeId) const
{
    // Without a load nothing is held back, so everything counts as loaded.
    if (!m_load || !m_load->started)
        return true;
    const LoadState& L = *m_load;
    // The walk goes in key order, so whatever lies below its position is done. Preferred roots
    // count from the start of the load, even before their labels are read.
    if (key < L.position || L.rootKeys.count(key))
        return true;
    auto it = L.namePosition.find(typeId);
    return it != L.namePosition.end() && key < it->second;
}

// Needs a load state. Call it once per object: TestBrowseByName compares this count with the
// stored total, and a second call would make a class look complete too early.
void StoreConnection::LoadOne(StoreKey object, std::uint32_t typeId)
{
    ++m_load->loaded[typeId];
    CacheLabel(object, typeId, ReadLabel(object, typeId));
}

// Loads the preferred roots first and then walks the segments until the batch is full or the time
// is up. A cursor above 0 restarts the load at that object. FALSE means the load is finished or
// ended, though count may still be above 0 for the last batch.
BOOL StoreConnection::LoadNextBatch(int* count, int cursor)
{
    if (count)
        *count = 0;
    if (m_loadEnded)
        return FALSE;
    Heap& heap = Heap::Of(*m_db);
    if (!m_load || cursor > 0) {
        StartLoad();
        // restart at the cursor-th object: the ones before it are passed over
        for (std::uint64_t skip = cursor > 1 ? std::uint64_t(cursor - 1) : 0; skip > 0;) {
            LoadState& L = *m_load;
            if (L.segIndex >= L.segments.size())
                break;
            if (!L.walker) {
                L.walker = std::make_unique<StoreObjectWalker>(heap.SegmentHandle(L.segments[L.segIndex]));
                L.walker->Seek(engine::MakeKey(L.segments[L.segIndex], 0));
            }
            StoreKey obj = 0;
            std::uint32_t typeId = 0;
            unsigned n = 0;
            if (!L.walker->NextBlock(obj, typeId, n)) {
                L.walker.reset();
                ++L.segIndex;
                L.position = L.segIndex < L.segments.size() ? engine::MakeKey(L.segments[L.segIndex], 0) : ~StoreKey{0};
                continue;
            }
            L.walker->Step();
            // Arrays are stepped over without counting, as the cursor and the total count single
            // objects only. A cursor of 5 passes four of them.
            if (n != 0)
                continue;
            // The position moves past skipped objects as well, so IsLoaded answers true for them
            // although their labels were not read.
            L.position = obj + 1;
            ++L.ordinal;
            --skip;
        }
    }
    LoadState& L = *m_load;
    if (L.finished)
        return FALSE;

    // Limits a call to about 50 ms, so that a caller working step by step gets control back.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(50);
    unsigned loaded = 0;
    while (loaded < m_batchSize && L.rootPos < L.roots.size()) {
        const StoreKey v = L.roots[L.rootPos++];
        engine::BlockInfo b;
        if (heap.BlockAt(v, b))
            LoadOne(v, b.typeId);
        // Counted even when the block is gone, so the loop's bound covers roots tried and not just
        // roots loaded.
        ++loaded;
    }
    unsigned steps = 0;
    while (loaded < m_batchSize) {
        if (!L.walker) {
            if (L.segIndex >= L.segments.size())
                break;
            L.walker = std::make_unique<StoreObjectWalker>(heap.SegmentHandle(L.segments[L.segIndex]));
            // Starts at the later of the load's position and the segment's first key, so a new
            // walker does not return to objects already passed.
            L.walker->Seek(std::max(L.position, engine::MakeKey(L.segments[L.segIndex], 0)));
        }
        StoreKey obj = 0;
        std::uint32_t typeId = 0;
        unsigned n = 0;
        if (!L.walker->NextBlock(obj, typeId, n)) {
            L.walker.reset();
            ++L.segIndex;
            // After the last segment the position becomes the greatest key, which marks everything
            // as passed.
            L.position = L.segIndex < L.segments.size() ? engine::MakeKey(L.segments[L.segIndex], 0) : ~StoreKey{0};
            continue;
        }
        // Stepping before the tests below lets them use continue without meeting the same block
        // again.
        L.walker->Step();
        if (n != 0)
            continue;
        // True when LoadNextByName has already loaded this object; a second load would count it
        // twice.
        const bool byName = [&] {
            auto it = L.namePosition.find(typeId);
            return it != L.namePosition.end() && obj < it->second;
        }();
        // Moves on for objects that are not loaded here too, since they were loaded earlier by
        // name or as a root.
        L.position = obj + 1;
        ++L.ordinal;
        if (!byName && !L.rootKeys.count(obj)) {
            LoadOne(obj, typeId);
            ++loaded;
        }
        // The clock is read only at every 64th single object (steps 64, 128 and so on), which
        // keeps its cost out of the inner loop.
        if ((++steps & 63) == 0 && std::chrono::steady_clock::now() > deadline)
            break;
    }
    if (count)
        *count = static_cast<int>(loaded);
    // Reaching the total ends the load without walking the arrays that may still follow; running
    // out of segments ends it even when objects were deleted meanwhile and the total is never
    // reached.
    if (L.ordinal >= L.total || L.segIndex >= L.segments.size()) {
        L.finished = true;
        L.walker.reset();
        L.position = ~StoreKey{0};
        return FALSE;
    }
    return TRUE;
}

// Loads ahead of the batch walk what one name stands for: the next objects of a class, or the
// single value of an entry. It begins a load when there is none. FALSE means that nothing new was
// loaded.
BOOL StoreConnection::LoadNextByName(const CString& name, int* count)
{
    if (count)
        *count = 0;
    if (!m_load)
        StartLoad();
    LoadState& L = *m_load;
    Heap& heap = Heap::Of(*m_db);
    const std::string name8 = ToUtf8(name);
    const std::uint32_t cls = ClassId(name8);
    if (!cls) {
        auto s = m_db->Query("SELECT value_key FROM root WHERE name = ?", name8);
        if (!s.Step() || s.IsNull(0))
            return FALSE;
        const StoreKey v = s.UInt64(0);
        engine::BlockInfo b;
        if (!heap.BlockAt(v, b) || !b.IsTyped() || IsLoaded(v, b.typeId))
            return FALSE;
        // Entered in the set so that the batch walk and the class walk pass this object over
        // later.
        L.rootKeys.insert(v);
        LoadOne(v, b.typeId);
        if (count)
            *count = 1;
        return TRUE;
    }

    // The greatest number serves as "no limit" for a small name list.
    const std::uint64_t chunk = m_nameListSmall ? ~std::uint64_t{0} : 1000;
    // A class asked for the first time gets position 0 here. The reference stays good, since
    // nothing below adds to this map.
    StoreKey& from = L.namePosition[cls];
    // Objects the batch walk has already passed need not be visited again.
    from = std::max(from, L.position);
    std::uint64_t n = 0;
    for (std::uint32_t seg : L.segments) {
        if (n >= chunk)
            break;
        // The first key of the following number is the end of this segment, so a segment that lies
        // wholly before the position is left out.
        if (engine::MakeKey(seg + 1, 0) <= from)
            continue;
        // The usage counts tell whether the segment holds single objects of the class, which
        // spares a walk through segments without any.
        bool holds = false;
        for (const auto& u : heap.Usage(seg))
            holds = holds || (u.typeId == cls && u.singles > 0);
        if (!holds)
            continue;
        StoreObjectWalker walker(heap.SegmentHandle(seg));
        walker.Seek(std::max(from, engine::MakeKey(seg, 0)));
        StoreKey obj = 0;
        std::uint32_t typeId = 0;
        unsigned elems = 0;
        while (n < chunk && walker.NextBlock(obj, typeId, elems)) {
            walker.Step();
            if (typeId != cls || elems != 0 || L.rootKeys.count(obj))
                continue;
            LoadOne(obj, cls);
            // Kept up to date after each object, so a call that stops at the limit goes on right
            // behind the last one loaded.
            from = obj + 1;
            ++n;
        }
        // Below the limit the segment was walked to its end, so the position may jump past it. At
        // the limit objects may remain, and the position has to stay.
        if (n < chunk)
            from = std::max(from, engine::MakeKey(seg + 1, 0));
    }
    if (count)
        *count = static_cast<int>(std::min<std::uint64_t>(n, 0x7FFFFFFF));
    return n > 0 ? TRUE : FALSE;
}

BOOL StoreConnection::HasMoreToLoad() const
{
    if (m_loadEnded)
        return FALSE;
    // Before a load begins, a single object in the heap is enough for there to be something to
    // load.
    if (!m_load)
        return Heap::Of(*m_db).SingleObjectCount() > 0 ? TRUE : FALSE;
    return m_load->finished ? FALSE : TRUE;
}

// Answers whether the node can be browsed in full: a class when all its stored single objects are
// loaded, an entry when its value is. A class without objects and an entry without a typed value
// answer FALSE.
BOOL StoreConnection::TestBrowseByName(const CString& node)
{
    const std::string name = ToUtf8(node);
    const std::uint32_t cls = ClassId(name);
    if (!cls) {
        auto s = m_db->Query("SELECT value_key FROM root WHERE name = ?", name);
        if (!s.Step() || s.IsNull(0) || !s.UInt64(0))
            return FALSE;
        const StoreKey v = s.UInt64(0);
        s.Reset();
        engine::BlockInfo b;
        if (!Heap::Of(*m_db).BlockAt(v, b) || !b.IsTyped())
            return FALSE;
        return IsLoaded(v, b.typeId) ? TRUE : FALSE;
    }
    const std::uint64_t total = StoredSingles(cls);
    if (total == 0)
        return FALSE;
    // Agrees with IsLoaded: as long as no load has begun, everything counts as loaded.
    if (!m_load)
        return TRUE;
    auto it = m_load->loaded.find(cls);
    // Compared with >=, as objects deleted since they were loaded leave the count above the stored
    // total.
    return (it != m_load->loaded.end() && it->second >= total) ? TRUE : FALSE;
}

int StoreConnection::SetShellByPair(const CString&, const CString& node)
{
    // The first argument is not used.
    return TestBrowseByName(node) ? 1 : 0;
}

std::uint64_t StoreConnection::LoadedCount(const CString& cls) const
{
    if (!m_load)
        return 0;
    // ClassId runs queries and is not const, though it changes no member itself; the cast lets
    // this reader stay const.
    const std::uint32_t id = const_cast<StoreConnection*>(this)->ClassId(ToUtf8(cls));
    auto it = m_load->loaded.find(id);
    return it == m_load->loaded.end() ? 0 : it->second;
}
