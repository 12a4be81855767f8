// Damaged dictionaries through the connection's open, damage that appears after the open, store
// files whose names hold the server marker, and a demo writer killed half-way. Every damaged store
// is a copy of the tiny store changed by a statement here.
#include "ConnTestSupport.h"

#include <engine/db/Db.h>
#include <engine/demo/StoreDemo.h>
#include <engine/demo/StoreFixtures.h>
#include <engine/heap/Heap.h>
#include <engine/heap/Invariants.h>
#include <engine/heap/StoreDatabase.h>
#include <engine/types/StoreTypeInfo.h>
#include <engine/values/StoreObjectAccess.h>

#include <sqlite3.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <set>
#include <thread>

// POSIX leaves the declaration of environ to the program. It stands outside the unnamed namespace
// because it has to name the C library's variable, which is passed on to the spawned tool.
extern char** environ;

namespace {

namespace fs = std::filesystem;

// Runs SQL on the file through a plain handle (as another program would).
void RunSql(const std::string& path, const char* sql)
{
    sqlite3* h = nullptr;
    sqlite3_open(path.c_str(), &h);
    // SQLite allocates the message, so it has to be given back with sqlite3_free.
    char* err = nullptr;
    // sqlite3_exec runs all statements of a text separated by semicolons. Without a BEGIN each one
    // commits by itself, so the changes are in the store when this returns.
    if (sqlite3_exec(h, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        ADD_FAILURE() << (err ? err : "?") << " in: " << sql;
        sqlite3_free(err);
    }
    sqlite3_close(h);
}

// Names must differ within one tree, since copy_file fails on an existing target.
std::string CopyOfTiny(const TempTree& tree, const std::string& name)
{
    const std::string path = tree / name;
    fs::copy_file(SharedStores::Get().Tiny(), path);
    return path;
}

// One statement that damages a copy, and the part of the open's message that must name the damaged
// row.
struct DictionaryDamage {
    const char* sql;
    const char* messagePart;
};

// Each case gets a fresh copy, so the damage of one cannot hide or cause the refusal of the next.
TEST(DamagedDictionary, IsRefusedAtTheOpenNamingTheRow)
{
    // The values sit just where a careless check would miss them. The offset 4294967296 is 2 to
    // the power of 32 and would become 0 if cut to 32 bits, and int64 needs 8 bytes where the row
    // still says 4.
    const DictionaryDamage cases[] = {
        {"UPDATE member SET type_text = 'int32[' WHERE name = 'n'",
         "'Item.n' has the type 'int32[' that does not parse"},
        {"UPDATE member SET type_text = '' WHERE name = 'n'", "'Item.n' has the type '' that does not parse"},
        {"UPDATE member SET type_text = 'Nowhere*' WHERE name = 'next'", "'Item.next' has the type 'Nowhere*'"},
        {"UPDATE member SET type_text = 'int64' WHERE name = 'n'", "'Item.n' of type 'int64' has 4 bytes"},
        {"UPDATE member SET size = -100 WHERE name = 'n'", "'Item.n' has the offset"},
        {"UPDATE member SET size = 100000 WHERE name = 'd'", "'Item.d' has the offset"},
        {"UPDATE member SET off = 4294967296 WHERE name = 'n'", "'Item.n' has the offset 4294967296"},
        {"UPDATE type SET size = -5 WHERE name = 'Item'", "the type 'Item' has the size -5"},
        {"UPDATE type SET size = 99999999999 WHERE name = 'Pair'", "the type 'Pair' has the size 99999999999"},
        {"UPDATE type SET name = 'Pair[2]' WHERE name = 'Pair'", "the type name 'Pair[2]' does not parse"},
        {"UPDATE type SET kind = 9 WHERE name = 'Item'", "the type 'Item' has the unknown kind 9"},
        {"UPDATE type SET base_id = 6 WHERE name = 'Item'", "the base 6 of the type 'Item' is not a class"},
        {"UPDATE type SET name = 'int33' WHERE id = 6", "the built-in type 6"},
        {"UPDATE type SET size = 1 WHERE id = 11", "the built-in type 11"},
        {"INSERT INTO member (type_id, ord, name, type_text, off, size) VALUES (6, 0, 'x', 'int32', 0, 4)",
         "the member 'x' belongs to no class"},
    };
    TempTree tree;
    int i = 0;
    for (const DictionaryDamage& c : cases) {
        SCOPED_TRACE(c.sql);
        const std::string path = CopyOfTiny(tree, "d" + std::to_string(i++) + ".store");
        RunSql(path, c.sql);
        // The damage has to be refused in both modes, the plain open and the one with the
        // read-only qualifier.
        for (const char* suffix : {"", "@@ro"}) {
            std::string message;
            EXPECT_EQ(FailureCode([&] { OpenStore(path + suffix); }, &message), kErrNotAStore) << suffix;
            EXPECT_NE(message.find("The store's dictionary is damaged"), std::string::npos) << message;
            EXPECT_NE(message.find(c.messagePart), std::string::npos) << message;
        }
    }
    // the untouched copy opens
    const std::string good = CopyOfTiny(tree, "good.store");
    // FailureCode answers 0 when nothing failed. This shows that the refusals above come from the
    // damage and not from the copying.
    EXPECT_EQ(FailureCode([&] { OpenStore(good); }), 0);
}

// Damage another program writes while the store is open: the connection notices the change,
// leaves the damaged members out and renders every object without reading by their sizes.
TEST(DamagedDictionary, WrittenAfterTheOpenIsNeverReadBy)
{
    TempTree tree;
    const std::string path = CopyOfTiny(tree, "t.store");
    auto c = OpenStore(path);
    auto& db = c->GetDb();
    const StoreTypeInfo* item = StoreTypeRegistry::Of(db).ByName("Item");
    ASSERT_NE(item, nullptr);
    // Makes sure the member is there before the damage, so that its absence later is the effect of
    // the change.
    ASSERT_NE(item->FindMember("n"), nullptr);
    // One member gets a size that cannot be, the other a type text that does not parse, so both
    // kinds of damage are met by the same refresh.
    RunSql(path, "UPDATE member SET size = -100 WHERE name = 'name';"
                 " UPDATE member SET type_text = 'int32[' WHERE name = 'n';");
    // The change came through another handle, so the connection has to look for it. Until then the
    // type information is that of the open.
    db.RefreshIfChanged();
    // The type is looked up again because the pointer from before the refresh belongs to the
    // earlier type information.
    item = StoreTypeRegistry::Of(db).ByName("Item");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->FindMember("n"), nullptr);
    EXPECT_EQ(item->FindMember("name"), nullptr);
    EXPECT_NE(item->FindMember("next"), nullptr);
    // One report for each of the two members damaged above; the sound member next adds none.
    EXPECT_EQ(StoreTypeRegistry::Of(db).Damage().size(), 2u);
    // every object of the tiny store is rendered
    StoreObjectWalker walker(StoreDatabase(db).GetSegment(1));
    StoreKey key = 0;
    const StoreTypeInfo* type = nullptr;
    unsigned count = 0;
    int objects = 0;
    while (walker.Next(key, type, count)) {
        CString first, second;
        // The texts are not compared. What counts is that each object can be rendered without a
        // failure although two members of its class are left out.
        StoreObjectAccess::ReadEntryTexts(key, first, second);
        ++objects;
        walker.Step();
    }
    // A walk that stopped early at a damaged object would otherwise pass unnoticed.
    EXPECT_GT(objects, 30);
}

// One byte flipped anywhere in the object data of a page row, as a damaged disk would: the
// invariant check and the first read of that page both tell, for every seed. A raw row's flip
// leaves bytes that do not match the checksum (a read fault); a coded row's either decodes to
// such bytes or no longer codes one page (damage).
TEST(DamagedPages, EveryFlippedByteIsDetected)
{
    TempTree tree;
    // Each seed picks a page row, a byte and a bit by plain arithmetic, so a failure can be
    // repeated from the seed in the trace.
    for (unsigned seed = 1; seed <= 6; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const std::string path = CopyOfTiny(tree, "f" + std::to_string(seed) + ".store");
        std::int64_t seg = 0, pageno = 0;
        {
            // The page is changed through a plain SQLite handle, which does not keep the engine's
            // checksums in step. The handle is closed before the store is opened.
            sqlite3* h = nullptr;
            sqlite3_open(path.c_str(), &h);
            sqlite3_stmt* s = nullptr;
            sqlite3_prepare_v2(h, "SELECT seg, pageno, bytes FROM page ORDER BY seg, pageno LIMIT 1 OFFSET ?", -1, &s,
                               nullptr);
            // Seeds 1 to 6 give the rows 2, 4, 1, 3, 0 and 2, so the first five page rows are all
            // hit. The store needs at least five pages, or the step below finds no row.
            sqlite3_bind_int(s, 1, static_cast<int>(seed * 7 % 5));
            ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
            seg = sqlite3_column_int64(s, 0);
            pageno = sqlite3_column_int64(s, 1);
            // The bytes are copied because SQLite's blob pointer is no longer valid once the
            // statement is finalized.
            std::string bytes(static_cast<const char*>(sqlite3_column_blob(s, 2)), sqlite3_column_bytes(s, 2));
            sqlite3_finalize(s);
            // The xor changes exactly one bit. Seed 1 flips bit 1 of byte 131 and seed 6 flips bit
            // 6 of byte 786, each position taken modulo the length of the row.
            bytes[(seed * 131) % bytes.size()] ^= static_cast<char>(1u << (seed % 8));
            sqlite3_prepare_v2(h, "UPDATE page SET bytes = ? WHERE seg = ? AND pageno = ?", -1, &s, nullptr);
            sqlite3_bind_blob(s, 1, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int64(s, 2, seg);
            sqlite3_bind_int64(s, 3, pageno);
            ASSERT_EQ(sqlite3_step(s), SQLITE_DONE);
            sqlite3_finalize(s);
            sqlite3_close(h);
        }
        // The open itself is expected to succeed, as the dictionary is intact. The damage has to
        // come out when the page is checked or read.
        auto c = OpenStore(path + "@@ro");
        std::vector<std::string> problems;
        EXPECT_FALSE(engine::CheckInvariants(c->GetDb(), &problems));
        // The space at the end keeps page 1 from matching a message about page 12.
        const std::string page = "page " + std::to_string(pageno) + " ";
        EXPECT_TRUE(std::any_of(problems.begin(), problems.end(),
                                [&](const std::string& p) { return p.find(page) != std::string::npos; }));
        std::string message;
        unsigned char byte = 0;
        // A key holds the segment in its upper 32 bits and the byte offset in the lower ones, so
        // page 2 of segment 1 starts at twice the page size. Reading its first byte is enough,
        // wherever in the page the flipped byte lies.
        const auto key = (static_cast<StoreKey>(seg) << 32) | static_cast<StoreKey>(pageno * c->GetDb().PageSize());
        const int code = FailureCode([&] { engine::Heap::Of(c->GetDb()).Read(key, &byte, 1); }, &message);
        EXPECT_TRUE(code == kErrReadFault || code == kErrNotAStore) << code;
        // The message has to place the fault as segment:page, for instance 1:2 for page 2 of
        // segment 1.
        EXPECT_NE(message.find(std::to_string(seg) + ":" + std::to_string(pageno)), std::string::npos) << message;
    }
}

TEST(StoreNames, AStoreFileWhoseNameHoldsTheServerMarkerOpensAsThatFile)
{
    TempTree tree;
    // Both the directory and the file name hold the double colon, so neither part may be taken for
    // a server name.
    tree.Dir("odd::dir");
    const std::string path = tree / "odd::dir/my::store.store";
    fs::copy_file(SharedStores::Get().Tiny(), path);
    // Three spellings of one file: the full path, the path without its .store ending, and the path
    // with the read-only qualifier. All of them have to lead to the same store.
    for (const std::string& name : {path, tree / "odd::dir/my::store", path + "@@ro"}) {
        SCOPED_TRACE(name);
        auto c = OpenStore(name, 1);
        // The canonical path is compared because the temporary directory may itself be reached
        // through a symbolic link.
        EXPECT_EQ(engine::ToUtf8(c->m_strStoreName), fs::canonical(path).string());
        EXPECT_GT(c->GetObjectCount(), 0);
    }
}

// The roads to a read-only store (the qualifier, an unwritable file) leave nothing beside it.
TEST(ReadOnlyOpen, LeavesNothingBesideTheStore)
{
    TempTree tree;
    const std::string asked = CopyOfTiny(tree, "asked.store");
    const std::string locked = CopyOfTiny(tree, "locked.store");
    // All write permissions are taken away, so this store has to turn read-only without being
    // asked by the qualifier.
    fs::permissions(locked, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    for (const std::string& name : {asked + "@@ro", locked}) {
        SCOPED_TRACE(name);
        {
            auto c = OpenStore(name);
            EXPECT_TRUE(c->IsReadOnly());
            EXPECT_GT(c->GetObjectCount(), 0);
            StoreObjectWalker walker(StoreDatabase(c->GetDb()).GetSegment(1));
            StoreKey key = 0;
            const StoreTypeInfo* type = nullptr;
            unsigned count = 0;
            // All objects of segment 1 are read, so that a file created only when data is first
            // touched would show up too.
            while (walker.Next(key, type, count)) {
                CString first, second;
                StoreObjectAccess::ReadEntryTexts(key, first, second);
                walker.Step();
            }
        }
        // The directory is listed after the connection's block has ended, so files that closing
        // leaves behind are counted as well.
        std::set<std::string> names;
        for (const auto& e : fs::directory_iterator(tree.Root()))
            names.insert(e.path().filename().string());
        // The whole set of names is compared, so a log, shared memory or journal file beside
        // either store fails the test.
        EXPECT_EQ(names, (std::set<std::string>{"asked.store", "locked.store"}));
    }
}

#ifdef STOREDESK_DEMO_TOOL
// Starts the demo writer; answers its process id.
pid_t StartDemoTool(const std::vector<std::string>& args)
{
    std::vector<std::string> all = {STOREDESK_DEMO_TOOL};
    all.insert(all.end(), args.begin(), args.end());
    // The pointers lead into the strings of all, so that vector must not grow or change after this
    // point.
    std::vector<char*> argv;
    for (auto& a : all)
        argv.push_back(a.data());
    // posix_spawn finds the end of the arguments by this null pointer.
    argv.push_back(nullptr);
    pid_t pid = 0;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Only standard output is sent away. Error output still reaches the test log.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    // posix_spawn returns the error number itself and does not set errno, so 0 is the one good
    // answer.
    EXPECT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// Returns the raw wait status, which callers have to take apart with WIFEXITED, WEXITSTATUS or
// WIFSIGNALED. Waiting also clears the ended child from the process table.
int WaitFor(pid_t pid)
{
    int status = 0;
    waitpid(pid, &status, 0);
    return status;
}

// A writer killed half-way leaves no store under the target's name, and the next run writes it.
TEST(DemoTool, AKilledRunLeavesNoStoreAndTheNextRunSucceeds)
{
    TempTree tree;
    const std::string target = tree / "demo.store";
    // The large number of readings keeps the writer busy long enough to be killed in the middle of
    // its work.
    const pid_t pid = StartDemoTool({"--out", target, "--readings", "2000000"});
    ASSERT_GT(pid, 0);
    // kill it once it has written a good part of its log
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    std::error_code ec;
    // The overload with an error code does not throw, so a log that does not exist yet simply
    // counts as 0 bytes.
    auto logBytes = [&] {
        const auto n = fs::file_size(target + ".partial-wal", ec);
        return ec ? 0 : n;
    };
    // Polls every 20 milliseconds until the log has reached 1 MiB (1 << 20 bytes) or the 60
    // seconds are over.
    while (std::chrono::steady_clock::now() < deadline && logBytes() < (1u << 20))
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // While the tool is at work its data lies under the .partial name, so nobody can open a
    // half-written store by the target's name.
    EXPECT_FALSE(fs::exists(target));
    // SIGKILL cannot be caught, so the writer gets no chance to tidy up after itself.
    kill(pid, SIGKILL);
    const int status = WaitFor(pid);
    // A writer that ended by itself would make the rest of the test meaningless, so this stops it
    // there.
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer ended before it was killed";
    EXPECT_FALSE(fs::exists(target));
    // The remains stay in place on purpose, because the next run has to cope with them.
    EXPECT_TRUE(fs::exists(target + ".partial"));
    EXPECT_EQ(FailureCode([&] { OpenStore(target); }), kErrNotFound);

    // The same target is used again, now with few readings, and the tool checks the store it
    // wrote.
    const int rerun = WaitFor(StartDemoTool({"--out", target, "--readings", "1000", "--check"}));
    ASSERT_TRUE(WIFEXITED(rerun));
    EXPECT_EQ(WEXITSTATUS(rerun), 0);
    EXPECT_TRUE(fs::exists(target));
    // After a successful run the partial store and its log from the killed run are gone too.
    EXPECT_FALSE(fs::exists(target + ".partial"));
    EXPECT_FALSE(fs::exists(target + ".partial-wal"));
    auto c = OpenStore(target);
    EXPECT_EQ(engine::Heap::Of(c->GetDb()).SegmentCount(), 7);
    // a complete store is never replaced
    const int again = WaitFor(StartDemoTool({"--out", target, "--readings", "1000"}));
    ASSERT_TRUE(WIFEXITED(again));
    // The tool tells the refusal by its exit status, which is all a calling script would see.
    EXPECT_NE(WEXITSTATUS(again), 0);
}

// A log and shared memory left where an earlier store was deleted are not applied to the new one.
TEST(DemoTool, ALogLeftByADeletedStoreIsNotReadAsTheNewStoresOwn)
{
    TempTree tree;
    const std::string target = tree / "demo.store";
    // The helper answers how much of a log it left behind. With 0 there would be nothing the new
    // store could wrongly take over.
    ASSERT_GT(LeaveStaleLogAt(target, [](const std::string& p) { StoreFixtures::BuildTinyStore(p); }), 0u);

    const int status = WaitFor(StartDemoTool({"--out", target, "--readings", "1000", "--check"}));
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(tree.Root()))
        names.insert(e.path().filename().string());
    EXPECT_EQ(names, (std::set<std::string>{"demo.store"})) << "the earlier log is gone";
    auto c = OpenStore(target);
    EXPECT_EQ(engine::Heap::Of(c->GetDb()).SegmentCount(), 7);
    // sqlite_master lists the tables of the file, so an entry called earlier could come only from
    // the old log. The -1 keeps a query without a value from passing as 0.
    EXPECT_EQ(c->GetDb().QueryInt("SELECT count(*) FROM sqlite_master WHERE name = 'earlier'").value_or(-1), 0);
}
#endif

} // namespace
