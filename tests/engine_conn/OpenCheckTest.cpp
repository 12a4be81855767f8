// The check an open makes and the full check: a store whose last transaction was cut off by a
// crash opens as it was before that transaction, read-write and read-only alike (or is refused),
// never with part of it; the ends of the address space are checked at every open, the whole file
// only when asked.
#include "ConnTestSupport.h"

#include <engine/db/Db.h>
#include <engine/demo/StoreFixtures.h>
#include <engine/heap/Heap.h>
#include <engine/types/StoreTypeInfo.h>

#include <sqlite3.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

struct Shape {
    std::uint64_t hwm = 0;
    std::int64_t pages = 0;
    bool operator==(const Shape&) const = default;
};

Shape ShapeOf(StoreConnection& c)
{
    engine::SegmentInfo seg;
    EXPECT_TRUE(engine::Heap::Of(c.GetDb()).GetSegment(1, seg));
    return {seg.hwm, c.GetDb().QueryInt("SELECT count(*) FROM page WHERE seg = 1").value_or(-1)};
}

// A copy of the store file and its log as a power cut would leave them: the log cut short by
// cut bytes (0: whole).
void CopyAsLeft(const std::string& from, const std::string& to, std::uintmax_t cut)
{
    fs::copy_file(from, to, fs::copy_options::overwrite_existing);
    fs::copy_file(from + "-wal", to + "-wal", fs::copy_options::overwrite_existing);
    fs::resize_file(to + "-wal", fs::file_size(to + "-wal") - cut);
}

TEST(OpenCheck, ALastTransactionCutOffIsNotSeen)
{
    TempTree tree;
    const std::string path = tree / "tiny.store";
    StoreFixtures::BuildTinyStore(path);
    auto writer = OpenStore(path);
    const Shape before = ShapeOf(*writer);
    {
        // the last transaction: a run of objects over several pages, committed to the log (the
        // writer stays open, so nothing is copied back into the store file)
        engine::Db& db = writer->GetDb();
        engine::WriteScope scope(db);
        const StoreTypeInfo* item = StoreTypeRegistry::Of(db).Resolve("Item");
        ASSERT_TRUE(item);
        engine::Heap::Of(db).AllocateRun(1, item->Id(), 200, nullptr);
        scope.Commit();
    }
    const Shape after = ShapeOf(*writer);
    ASSERT_NE(after, before);

    struct Case {
        const char* what;
        std::uintmax_t cut;
        bool committed;
    };
    const Case cases[] = {
        {"the log whole", 0, true},
        {"the log's last frame cut short", 100, false},
        {"the log cut by several frames", 4096 + 10, false},
    };
    int opened = 0;
    for (const auto& c : cases) {
        for (const char* access : {"", "@@ro"}) {
            SCOPED_TRACE(std::string(c.what) + (*access ? ", read-only" : ", read-write"));
            const std::string copy =
                tree / (std::string("copy-") + std::to_string(c.cut) + (*access ? "ro" : "rw") + ".store");
            CopyAsLeft(path, copy, c.cut);
            std::string message;
            Shape seen;
            const int code = FailureCode(
                [&] {
                    auto opened = OpenStore(copy + access);
                    opened->Close();
                    seen = ShapeOf(*opened);
                    opened->CheckWholeStore();
                },
                &message);
            if (code != 0) {
                // a refusal is allowed, as a refusal that says why, but not of a store left whole
                EXPECT_FALSE(c.committed) << message;
                EXPECT_EQ(code, kErrNotAStore) << message;
                continue;
            }
            ++opened;
            EXPECT_EQ(seen, c.committed ? after : before) << "the store as it was after or before the transaction";
        }
    }
    EXPECT_EQ(opened, 6) << "SQLite recovers every cut-off log here, read-only too";
}

// Runs SQL on the store file directly, as another program (or damage) would.
void Edit(const std::string& path, const char* sql)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

TEST(OpenCheck, TheEndsOfTheAddressSpaceAreCheckedAtEveryOpen)
{
    TempTree tree;
    struct Case {
        const char* what;
        const char* sql;
    };
    const Case cases[] = {
        {"a high-water mark beyond the pages", "UPDATE segment SET hwm = hwm + 4096 WHERE seg = 1"},
        {"the last page missing", "DELETE FROM page WHERE seg = 1 AND pageno = (SELECT max(pageno) FROM page "
                                  "WHERE seg = 1)"},
        {"a page beyond the high-water mark", "INSERT INTO page SELECT seg, pageno + 1000, first_block, checksum, "
                                              "bytes FROM page WHERE seg = 1 AND pageno = 0"},
        {"the last page's bytes changed", "UPDATE page SET bytes = zeroblob(length(bytes)) WHERE seg = 1 AND pageno = "
                                          "(SELECT max(pageno) FROM page WHERE seg = 1)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = tree / "damaged.store";
        fs::remove(path);
        StoreFixtures::BuildTinyStore(path);
        Edit(path, c.sql);
        std::string message;
        EXPECT_EQ(FailureCode([&] { OpenStore(path + "@@ro")->Close(); }, &message), kErrNotAStore);
        EXPECT_NE(message.find("damaged"), std::string::npos) << message;
    }

    // a page in the middle is only read by the full check (or when a read reaches it)
    const std::string path = tree / "middle.store";
    StoreFixtures::BuildTinyStore(path);
    Edit(path, "UPDATE page SET bytes = zeroblob(512) WHERE seg = 1 AND pageno = 1"); // a page of zeros
    auto store = OpenStore(path + "@@ro");
    EXPECT_EQ(FailureCode([&] { store->Close(); }), 0) << "the open does not read the whole store";
    std::string message;
    EXPECT_EQ(FailureCode([&] { store->CheckWholeStore(); }, &message), kErrNotAStore);
    EXPECT_NE(message.find("segment 1: the checksum of page 1"), std::string::npos) << message;
}

} // namespace
