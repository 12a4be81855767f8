// Stores as outside input: schemas that are not the engine's, SQL of the file's own, damaged page
// rows, stores of the release before page checksums, and read-only opens that must leave nothing
// beside the file. Every damaged store is made from a good one by a few statements here.
#include "CoreFixture.h"

#include <engine/db/Schema.h>
#include <engine/heap/StoreDatabase.h>

#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>

namespace coretest {
namespace {

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The names in a directory.
std::set<std::string> Listing(const std::string& dir)
{
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        names.insert(e.path().filename().string());
    return names;
}

// A closed store with a segment of 500 records over several pages.
void MakeStore(const std::string& path)
{
    engine::CreateOptions options;
    options.pageSize = 512;
    auto db = engine::Db::Create(path, options);
    AddFixtureTypes(*db);
    auto& heap = engine::Heap::Of(*db);
    const std::uint32_t seg = heap.CreateSegment("One");
    heap.AllocateRun(seg, kRecord, 500, nullptr);
}

// Runs SQL on the file through a plain handle (as another program would); true when it ran.
bool RunSql(const std::string& path, const char* sql)
{
    sqlite3* h = nullptr;
    sqlite3_open(path.c_str(), &h);
    char* err = nullptr;
    const int rc = sqlite3_exec(h, sql, nullptr, nullptr, &err);
    if (err) {
        ADD_FAILURE() << err << " in: " << sql;
        sqlite3_free(err);
    }
    sqlite3_close(h);
    return rc == SQLITE_OK;
}

// ---------------------------------------------------------------------------------------------
// schemas

struct SchemaDamage {
    const char* name;
    const char* sql;         // turns a good store into the damaged one
    const char* messagePart; // what the refusal names
};

class DamagedSchemas : public ::testing::TestWithParam<SchemaDamage> {};

TEST_P(DamagedSchemas, AreRefusedAtOnceAndLeftUntouched)
{
    TempDir dir;
    const std::string path = dir.File("s.store");
    MakeStore(path);
    ASSERT_TRUE(RunSql(path, GetParam().sql));
    const std::string before = ReadAll(path);
    for (bool readOnly : {false, true}) {
        SCOPED_TRACE(readOnly ? "read-only" : "read-write");
        engine::OpenOptions options;
        options.readOnly = readOnly;
        const std::string message = ExpectStoreError(kErrNotAStore, [&] { engine::Db::Open(path, options); });
        EXPECT_NE(message.find("damaged"), std::string::npos) << message;
        EXPECT_NE(message.find(GetParam().messagePart), std::string::npos) << message;
    }
    EXPECT_EQ(ReadAll(path), before);
    EXPECT_EQ(Listing(dir.Path()), std::set<std::string>{"s.store"});
    EXPECT_FALSE(engine::Db::IsStoreFile(path));
}

INSTANTIATE_TEST_SUITE_P(
    Open, DamagedSchemas,
    ::testing::Values(
        // A view that never ends in place of a table: the open must not read it.
        SchemaDamage{
            "endless_view_for_a_table",
            "DROP TABLE meta; CREATE VIEW meta AS WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c)"
            " SELECT 'page_size' AS key, x AS value FROM c;",
            "view 'meta'"},
        SchemaDamage{"trigger_on_the_pages", "CREATE TRIGGER wipe AFTER UPDATE ON page BEGIN DELETE FROM page; END;",
                     "trigger 'wipe'"},
        SchemaDamage{"trigger_on_another_table",
                     "CREATE TABLE notes(x); CREATE TRIGGER t AFTER INSERT ON notes BEGIN DELETE FROM page; END;",
                     "trigger 't'"},
        SchemaDamage{"extra_view", "CREATE VIEW pages AS SELECT * FROM page;", "view 'pages'"},
        SchemaDamage{"missing_table", "DROP TABLE odiagram;", "table 'odiagram' is missing"},
        SchemaDamage{"extra_column", "ALTER TABLE segment ADD COLUMN extra INTEGER;", "columns of the table 'segment'"},
        SchemaDamage{"rowid_table_for_a_without_rowid_one",
                     "DROP TABLE icon_spec; CREATE TABLE icon_spec (name TEXT PRIMARY KEY, spec TEXT NOT NULL);",
                     "columns of the table 'icon_spec'"},
        SchemaDamage{
            "other_collation",
            "DROP TABLE icon_spec;"
            " CREATE TABLE icon_spec (name TEXT PRIMARY KEY COLLATE NOCASE, spec TEXT NOT NULL) WITHOUT ROWID;",
            "columns of the table 'icon_spec'"},
        SchemaDamage{"missing_index", "DROP INDEX free_by_size;", "indexes of the table 'free_block'"},
        SchemaDamage{"extra_unique_index", "CREATE UNIQUE INDEX one_name ON type(name, kind);",
                     "indexes of the table 'type'"},
        SchemaDamage{"index_with_another_order", "DROP INDEX link_nm; CREATE INDEX link_nm ON link(name DESC);",
                     "indexes of the table 'link'"},
        SchemaDamage{"check_constraint",
                     "DROP TABLE icon_spec; CREATE TABLE icon_spec (name TEXT PRIMARY KEY,"
                     " spec TEXT NOT NULL CHECK (length(spec) > 0)) WITHOUT ROWID;",
                     "CHECK constraints"},
        SchemaDamage{"cascading_foreign_key",
                     "DROP TABLE setting_memory; CREATE TABLE setting_memory(class TEXT PRIMARY KEY"
                     " REFERENCES icon_spec(name) ON DELETE CASCADE, name TEXT) WITHOUT ROWID;",
                     "foreign keys"},
        SchemaDamage{"page_without_its_key_columns",
                     "DROP TABLE page; CREATE TABLE page (seg INTEGER, pageno INTEGER, first_block INTEGER NOT NULL,"
                     " bytes BLOB NOT NULL, checksum INTEGER);",
                     "columns of the table 'page'"},
        SchemaDamage{"checksum_column_out_of_place",
                     "DROP TABLE page; CREATE TABLE page (seg INTEGER, pageno INTEGER, checksum INTEGER,"
                     " first_block INTEGER NOT NULL, bytes BLOB NOT NULL, PRIMARY KEY (seg, pageno)) WITHOUT ROWID;",
                     "columns of the table 'page'"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Open, TablesAndIndexesOfOtherNamesAreLeftAlone)
{
    TempDir dir;
    const std::string path = dir.File("s.store");
    MakeStore(path);
    ASSERT_TRUE(RunSql(path, "CREATE TABLE notes(x TEXT); CREATE INDEX notes_x ON notes(x); ANALYZE;"));
    auto db = engine::Db::Open(path);
    EXPECT_EQ(engine::Heap::Of(*db).SingleObjectCount(), 500u);
}

// A store that opened although it holds a trigger would run it on the engine's writes: the
// handle's own configuration keeps triggers, views and stored SQL functions from running.
TEST(Open, EveryHandleRunsWithTheDefensiveConfiguration)
{
    TempDir dir;
    const std::string path = dir.File("s.store");
    MakeStore(path);
    auto config = [](engine::Db& db, int op) {
        int v = -1;
        sqlite3_db_config(db.Handle(), op, -1, &v);
        return v;
    };
    engine::OpenOptions ro;
    ro.readOnly = true;
    std::vector<std::unique_ptr<engine::Db>> handles;
    handles.push_back(engine::Db::Open(path));
    handles.push_back(engine::Db::Open(path, ro));
    handles.push_back(engine::Db::CreateMemory());
    handles.push_back(engine::Db::Create(dir.File("new.store")));
    for (auto& db : handles) {
        SCOPED_TRACE(db->Path());
        EXPECT_EQ(config(*db, SQLITE_DBCONFIG_DEFENSIVE), 1);
        EXPECT_EQ(config(*db, SQLITE_DBCONFIG_TRUSTED_SCHEMA), 0);
        EXPECT_EQ(config(*db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION), 0);
        EXPECT_EQ(config(*db, SQLITE_DBCONFIG_ENABLE_TRIGGER), 0);
        EXPECT_EQ(config(*db, SQLITE_DBCONFIG_ENABLE_VIEW), 0);
        // The schema cannot be written around the engine's checks.
        db->ExecScript("PRAGMA writable_schema = ON;");
        EXPECT_NE(sqlite3_exec(db->Handle(), "UPDATE sqlite_schema SET sql = 'x' WHERE name = 'meta'", nullptr, nullptr,
                               nullptr),
                  SQLITE_OK);
        EXPECT_NE(sqlite3_load_extension(db->Handle(), "no_such_library", nullptr, nullptr), SQLITE_OK);
    }
}

// A blob larger than any value of a store (here 70 MB in a named block) is refused by SQLite as
// too big before anything is allocated for it.
TEST(Open, ABlobLargerThanAnyValueIsTooLargeNotRead)
{
    TempDir dir;
    const std::string path = dir.File("s.store");
    MakeStore(path);
    ASSERT_TRUE(
        RunSql(path, "INSERT INTO named_block(key, class, name, bytes) VALUES ('big', 'X', 'x', zeroblob(73400320));"));
    auto db = engine::Db::Open(path);
    ExpectStoreError(kErrTooLarge, [&] {
        engine::Statement s = db->Prepare("SELECT bytes FROM named_block WHERE key = 'big'");
        s.Step();
    });
    EXPECT_EQ(db->QueryInt("SELECT count(*) FROM named_block").value_or(-1), 1) << "other reads go on";
}

// ---------------------------------------------------------------------------------------------
// page checksums

TEST(PageChecksum, AnyChangedMovedOrSwappedWordChangesIt)
{
    std::vector<unsigned char> page(512);
    for (std::size_t i = 0; i < page.size(); ++i)
        page[i] = static_cast<unsigned char>(i * 7 + 3);
    const std::int64_t sum = engine::PageChecksum(1, 2, page.data(), page.size());
    EXPECT_GE(sum, 0);
    EXPECT_NE(engine::PageChecksum(2, 2, page.data(), page.size()), sum) << "another segment";
    EXPECT_NE(engine::PageChecksum(1, 3, page.data(), page.size()), sum) << "another page";
    for (std::size_t at :
         {std::size_t(0), std::size_t(1), std::size_t(31), std::size_t(32), std::size_t(255), std::size_t(511)})
        for (int bit = 0; bit < 8; ++bit) {
            auto flipped = page;
            flipped[at] ^= static_cast<unsigned char>(1 << bit);
            EXPECT_NE(engine::PageChecksum(1, 2, flipped.data(), flipped.size()), sum) << at << " bit " << bit;
        }
    for (auto [a, b] : {std::pair<std::size_t, std::size_t>{0, 32}, {0, 4}, {8, 480}, {100, 101}}) {
        auto swapped = page;
        std::swap_ranges(swapped.begin() + a, swapped.begin() + a + 4, swapped.begin() + b);
        if (swapped != page) {
            EXPECT_NE(engine::PageChecksum(1, 2, swapped.data(), swapped.size()), sum) << a << "<->" << b;
        }
    }
}

// The sums stored with the pages of existing stores: whichever code the build or the processor
// picks for summing, a page gives the value it was stored with (else every page of an older
// store would read as damaged).
TEST(PageChecksum, StoredValuesStayTheSame)
{
    struct Case {
        std::uint32_t seg, pageno;
        std::size_t bytes;
        bool zero;
        std::int64_t sum;
    };
    const Case cases[] = {
        {1, 2, 512, false, 536505634467206462},
        {6, 7852, 4096, false, 2104189780247839021},
        {3, 0, 65536, false, 2813806437935835643},
        {1, 0, 100, false, 4643448911549631866}, // a tail shorter than one stripe of words
        {0x7FFF, 0xFFFFFFFFu, 4096, false, 7919363536254869000},
        {1, 1, 4096, true, 4899518255424223578},
    };
    for (const Case& c : cases) {
        std::vector<unsigned char> page(c.bytes);
        for (std::size_t i = 0; i < page.size() && !c.zero; ++i)
            page[i] = static_cast<unsigned char>((i * 131 + 17) ^ (i >> 8));
        EXPECT_EQ(engine::PageChecksum(c.seg, c.pageno, page.data(), page.size()), c.sum)
            << c.seg << ":" << c.pageno << " of " << c.bytes << " bytes";
    }
}

// Flips one byte of a page row the way a damaged disk would: the bytes change, the checksum
// written with the page stays.
void FlipByte(engine::Db& db, std::uint32_t seg, std::uint32_t pageno, std::size_t at)
{
    std::vector<unsigned char> bytes = PageBytes(db, seg, pageno);
    ASSERT_GT(bytes.size(), at);
    bytes[at] ^= 0x10;
    db.Prepare("UPDATE page SET bytes = ? WHERE seg = ? AND pageno = ?")
        .BindBlob(1, bytes.data(), bytes.size())
        .Bind(2, seg)
        .Bind(3, pageno)
        .Run();
}

TEST_F(StoreTest, APageWhoseBytesDoNotMatchItsChecksumIsAReadFaultNamingIt)
{
    const StoreKey a = H().AllocateRun(one, kRecord, 40, nullptr); // 1280 bytes over pages 0..2
    // A byte inside the body of a record on page 1: nothing but the checksum can tell.
    FlipByte(*db, one, 1, 100);
    H().DropCaches();
    const std::string before = DumpAddressSpace(*db);
    unsigned char body[24];
    const std::string message = ExpectStoreError(kErrReadFault, [&] { H().Read(a + 512 + 96, body, 8); });
    EXPECT_NE(message.find("Page 1:1"), std::string::npos) << message;
    EXPECT_NE(message.find("checksum"), std::string::npos) << message;
    ExpectStoreError(kErrReadFault, [&] {
        StoreObjectWalker walker(H().SegmentHandle(one));
        StoreKey object = 0;
        std::uint32_t type = 0;
        unsigned count = 0;
        while (walker.NextBlock(object, type, count))
            walker.Step();
    });
    const unsigned char x[4] = {1, 2, 3, 4};
    ExpectStoreError(kErrReadFault, [&] { H().Write(a + 17 * 32 + 8, x, sizeof x); });
    EXPECT_EQ(DumpAddressSpace(*db), before) << "no write touched the damaged page";
    H().ReadLive(a + 8, body, sizeof body); // the other pages read on
    std::vector<std::string> problems;
    EXPECT_FALSE(engine::CheckInvariants(*db, &problems));
    EXPECT_NE(std::find_if(problems.begin(), problems.end(),
                           [](const std::string& p) { return p.find("checksum of page 1") != std::string::npos; }),
              problems.end());
}

TEST_F(StoreTest, EveryWriteOfAPageWritesItsChecksum)
{
    const StoreKey a = H().AllocateRun(one, kRecord, 40, nullptr);
    const unsigned char x[600] = {7};
    H().Write(a + 8, x, 16); // inside one page
    const StoreKey big = H().Allocate(two, kBig, 0);
    H().Write(big + 8, x, sizeof x); // over a page boundary
    H().Free(a + 32);
    engine::Statement s = db->Prepare("SELECT seg, pageno, checksum FROM page ORDER BY seg, pageno");
    int pages = 0;
    while (s.Step()) {
        ++pages;
        ASSERT_FALSE(s.IsNull(2));
        const auto seg = static_cast<std::uint32_t>(s.Int64(0)), pageno = static_cast<std::uint32_t>(s.Int64(1));
        const std::vector<unsigned char> bytes = PageBytes(*db, seg, pageno); // the sum of the page's bytes
        ASSERT_EQ(bytes.size(), 512u);
        EXPECT_EQ(s.Int64(2), engine::PageChecksum(seg, pageno, bytes.data(), bytes.size())) << seg << ":" << pageno;
    }
    EXPECT_GT(pages, 4);
    EXPECT_TRUE(Consistent(*db));
}

// Sizes read from a store never size a read or an allocation unchecked: a block header claiming
// 2 GB in a segment whose high-water mark claims 4 GB (both written with valid checksums, as a
// faulty writer would) is damage.
TEST_F(StoreTest, AHeaderClaimingMoreThanAValueMayHoldIsDamage)
{
    const StoreKey text = H().Allocate(one, 0, 100);
    ASSERT_EQ(engine::KeyOffset(text), 0u);
    std::vector<unsigned char> page = PageBytes(*db, one, 0);
    ASSERT_EQ(page.size(), 512u);
    page[7] = 0x80; // n = 0x80000000
    db->Prepare("UPDATE page SET bytes = ?, checksum = ? WHERE seg = ? AND pageno = 0")
        .BindBlob(1, page.data(), page.size())
        .Bind(2, engine::PageChecksum(one, 0, page.data(), page.size()))
        .Bind(3, one)
        .Run();
    db->Run("UPDATE segment SET hwm = 4294967288 WHERE seg = ?", one);
    H().DropCaches();
    engine::BlockInfo b;
    const std::string message = ExpectStoreError(kErrNotAStore, [&] { H().FindBlock(text + 8, b); });
    EXPECT_NE(message.find("page 1:0"), std::string::npos) << message;
    ExpectStoreError(kErrNotAStore, [&] {
        StoreObjectWalker walker(H().SegmentHandle(one));
        StoreKey object = 0;
        std::uint32_t type = 0;
        unsigned count = 0;
        while (walker.NextBlock(object, type, count))
            walker.Step();
    });
}

// A store of the release before page checksums: its page table has no checksum column.
void MakeStoreWithoutChecksums(const std::string& path)
{
    MakeStore(path);
    ASSERT_TRUE(RunSql(
        path, "CREATE TABLE page0 (seg INTEGER, pageno INTEGER, first_block INTEGER NOT NULL, bytes BLOB NOT NULL,"
              " PRIMARY KEY (seg, pageno)) WITHOUT ROWID;"
              " INSERT INTO page0 SELECT seg, pageno, first_block, bytes FROM page;"
              " DROP TABLE page; ALTER TABLE page0 RENAME TO page;"));
}

TEST(Open, AStoreWithoutChecksumsOpensReadOnlyUntouchedAndGetsThemWhenWritten)
{
    TempDir dir;
    const std::string path = dir.File("old.store");
    MakeStoreWithoutChecksums(path);
    const std::string before = ReadAll(path);
    {
        engine::OpenOptions ro;
        ro.readOnly = true;
        auto db = engine::Db::Open(path, ro);
        EXPECT_FALSE(db->HasPageChecksums());
        EXPECT_EQ(engine::Heap::Of(*db).SingleObjectCount(), 500u);
        EXPECT_TRUE(Consistent(*db));
        unsigned char body[24];
        engine::Heap::Of(*db).Read(engine::MakeKey(1, 512 * 3), body, sizeof body);
    }
    EXPECT_EQ(ReadAll(path), before) << "a read-only open changes nothing";
    EXPECT_EQ(Listing(dir.Path()), std::set<std::string>{"old.store"});
    {
        auto db = engine::Db::Open(path); // the upgrade: the column, every row "not yet written"
        EXPECT_TRUE(db->HasPageChecksums());
        EXPECT_EQ(db->QueryInt("SELECT count(*) FROM page WHERE checksum IS NOT NULL").value_or(-1), 0);
        EXPECT_TRUE(Consistent(*db));
        auto& heap = engine::Heap::Of(*db);
        const unsigned char x[4] = {1, 2, 3, 4};
        heap.Write(engine::MakeKey(1, 8), x, sizeof x);
        EXPECT_EQ(db->QueryInt("SELECT count(*) FROM page WHERE checksum IS NOT NULL").value_or(-1), 1);
        // A page not written since stays readable though its bytes cannot be checked.
        FlipByte(*db, 1, 5, 40);
        heap.DropCaches();
        unsigned char body[8];
        heap.Read(engine::MakeKey(1, 5 * 512 + 32), body, sizeof body);
    }
    auto again = engine::Db::Open(path);
    EXPECT_TRUE(again->HasPageChecksums());
    EXPECT_EQ(again->QueryInt("SELECT count(*) FROM page WHERE checksum IS NOT NULL").value_or(-1), 1);
}

// ---------------------------------------------------------------------------------------------
// read-only opens

TEST(Open, AReadOnlyOpenWritesNothingBesideTheStore)
{
    TempDir dir;
    const std::string path = dir.File("s.store");
    MakeStore(path);
    const std::string before = ReadAll(path);
    engine::OpenOptions ro;
    ro.readOnly = true;
    for (int round = 0; round < 2; ++round) { // the second round reads a store in use by a writer
        std::unique_ptr<engine::Db> writer;
        if (round == 1) {
            writer = engine::Db::Open(path);
            engine::Heap::Of(*writer).CreateSegment("Two"); // committed, still in the writer's log
        }
        const std::set<std::string> files = Listing(dir.Path());
        {
            auto db = engine::Db::Open(path, ro);
            EXPECT_EQ(engine::Heap::Of(*db).SingleObjectCount(), 500u);
            EXPECT_EQ(engine::Heap::Of(*db).SegmentCount(), round == 1 ? 2 : 1) << "the writer's commits are seen";
            EXPECT_TRUE(Consistent(*db));
            EXPECT_EQ(Listing(dir.Path()), files) << "round " << round;
        }
        EXPECT_EQ(Listing(dir.Path()), files) << "round " << round;
        if (round == 0) {
            EXPECT_EQ(ReadAll(path), before);
        }
    }
}

} // namespace
} // namespace coretest
