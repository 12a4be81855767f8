// The coded page rows: the codec on pages of every shape, damaged rows refused, and the heap of a
// store of coded pages (and of a store of raw pages, as earlier releases made) read and written.
#include "CoreFixture.h"

#include <engine/db/Schema.h>
#include <engine/heap/PageCodec.h>
#include <engine/heap/StoreDatabase.h>

#include <cstring>
#include <functional>
#include <random>

namespace coretest {
namespace {

using engine::MakeKey;
using Bytes = std::vector<unsigned char>;

void PutWord(Bytes& page, std::size_t word, std::uint64_t v)
{
    for (int i = 0; i < 8; ++i)
        page[word * 8 + i] = static_cast<unsigned char>(v >> (8 * i));
}

// A page of n bytes whose word i is f(i).
Bytes Words(std::size_t n, const std::function<std::uint64_t(std::size_t)>& f)
{
    Bytes page(n);
    for (std::size_t i = 0; i < n / 8; ++i)
        PutWord(page, i, f(i));
    return page;
}

std::uint64_t Noise(std::size_t i)
{
    std::mt19937_64 gen(i * 7919 + 1);
    return gen();
}

struct Shape {
    const char* name;
    std::size_t pageSize;
    std::function<std::uint64_t(std::size_t)> word;
    std::size_t most; // the coded row is at most this long; 0: the page stays raw
};

class PageShapes : public ::testing::TestWithParam<Shape> {};

TEST_P(PageShapes, CodeToTheirSizeAndDecodeToTheSameBytes)
{
    const Shape& shape = GetParam();
    const Bytes page = Words(shape.pageSize, shape.word);
    Bytes row;
    const bool coded = engine::EncodePage(page.data(), page.size(), row);
    if (shape.most == 0) {
        EXPECT_FALSE(coded);
        EXPECT_TRUE(row.empty());
        return;
    }
    ASSERT_TRUE(coded);
    EXPECT_LE(row.size(), shape.most);
    EXPECT_LT(row.size(), page.size());
    Bytes back(page.size(), 0xAA);
    ASSERT_TRUE(engine::DecodePage(row.data(), row.size(), back.data(), back.size()));
    EXPECT_EQ(back, page);
}

// A block of 32 bytes as the demo's readings lay them out: a constant header word, a time that
// steps, a random value, a constant status word.
std::uint64_t Reading(std::size_t i)
{
    switch (i % 4) {
    case 0: return 0x0000000000000041ull;
    case 1: return 1700000000ull + 60 * (i / 4);
    case 2: return Noise(i);
    default: return 3;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Codec, PageShapes,
    ::testing::Values(
        Shape{"zeros", 4096, [](std::size_t) { return 0ull; }, 8},
        Shape{"zeros_large_page", 65536, [](std::size_t) { return 0ull; }, 8},
        Shape{"element_slots", 4096, [](std::size_t i) { return 0x0000000200001000ull + 32 * i; }, 16},
        Shape{"falling_run", 512, [](std::size_t i) { return 1000000 - 3 * i; }, 16},
        Shape{"run_with_exceptions", 4096,
              [](std::size_t i) { return i == 0 || i == 200 || i == 511 ? Noise(i) : 0x100000000ull + 8 * i; }, 64},
        Shape{"run_then_zero_tail", 4096, [](std::size_t i) { return i < 400 ? 77 + i : 0; }, 400},
        Shape{"stride_two", 4096, [](std::size_t i) { return i % 2 ? 5 * i : 0xFFFFFFFF00000000ull; }, 24},
        Shape{"stride_four_readings", 4096, Reading, 4096 / 4 + 64},
        Shape{"stride_four_readings_small_page", 512, Reading, 512 / 4 + 48}, Shape{"random", 4096, Noise, 0},
        // a run in every other word, random words between: the run's column shrinks, the other stays
        Shape{"half_random", 4096, [](std::size_t i) { return i % 2 ? Noise(i) : i; }, 2048 + 16},
        // a run broken at four words in five, in no period: its exceptions cost more than the page
        Shape{"too_many_exceptions", 4096, [](std::size_t i) { return i * 37 % 5 < 4 ? Noise(i) : i; }, 0},
        // one random column in four beside three runs of exceptions costs about the page
        Shape{"nearly_raw", 512, [](std::size_t i) { return i % 8 == 7 ? i : Noise(i); }, 0}),
    [](const ::testing::TestParamInfo<Shape>& info) { return std::string(info.param.name); });

TEST(PageCodec, EveryRowItCodesIsShorterThanThePage)
{
    // Pages with ever more random words among a run: the coded rows grow, never to a page.
    for (std::size_t noisy = 0; noisy <= 512; noisy += 16) {
        SCOPED_TRACE(noisy);
        const Bytes page = Words(4096, [&](std::size_t i) { return i * 17 % 512 < noisy ? Noise(i) : 9 * i; });
        Bytes row;
        if (!engine::EncodePage(page.data(), page.size(), row)) {
            EXPECT_GT(noisy, 256u); // a mostly regular page is always coded
            continue;
        }
        EXPECT_LT(row.size(), page.size());
        Bytes back(page.size());
        ASSERT_TRUE(engine::DecodePage(row.data(), row.size(), back.data(), back.size()));
        EXPECT_EQ(back, page);
    }
}

// A 512-byte page whose best row is exactly `length` bytes (512 or 511): 56 leading words that no
// step predicts, then zeros. Stride 1 codes it as one step column of zeros (stride, kind, first
// value, step, count: 5 bytes) with 56 exceptions of a one-byte gap and the word, 8 bytes (a
// word below 2^55) or 9 (below 2^62): 507 bytes in all for length 512. Every other form costs
// more: stride 1 raw 513; stride 2 and 4 take their columns raw, or pay more for the exceptions
// (the words are spread so that each column's exceptions cost at least its raw form).
Bytes BoundaryPage(std::size_t length)
{
    return Words(512, [&](std::size_t i) -> std::uint64_t {
        if (i >= 56)
            return 0;
        // nine bytes for the first word of columns 0..2 of stride 4 (for 511, of columns 1 and 2)
        const bool nine = i < 3 && (length == 512 || i != 0);
        return (std::uint64_t{1} << (nine ? 55 : 48)) + (Noise(i) >> 10);
    });
}

TEST(PageCodec, ARowAsLongAsThePageStaysRawOneByteShorterIsCoded)
{
    Bytes row;
    const Bytes equal = BoundaryPage(512);
    EXPECT_FALSE(engine::EncodePage(equal.data(), equal.size(), row));
    EXPECT_TRUE(row.empty());
    const Bytes shorter = BoundaryPage(511);
    ASSERT_TRUE(engine::EncodePage(shorter.data(), shorter.size(), row));
    EXPECT_EQ(row.size(), 511u);
    EXPECT_EQ(row[0], 1); // stride 1
    Bytes back(512);
    ASSERT_TRUE(engine::DecodePage(row.data(), row.size(), back.data(), back.size()));
    EXPECT_EQ(back, shorter);
}

struct Damage {
    const char* name;
    std::function<void(Bytes&)> edit; // applied to the coded row of a run with exceptions
};

class DamagedRows : public ::testing::TestWithParam<Damage> {};

// The coded row of a 512-byte page: a run with three exceptions, stride 1.
Bytes RunRow()
{
    const Bytes page = Words(512, [](std::size_t i) { return i == 3 || i == 40 || i == 63 ? 0xABCDull : 100 + 8 * i; });
    Bytes row;
    EXPECT_TRUE(engine::EncodePage(page.data(), page.size(), row));
    // stride 1, a step column: first value 100, step 8 (zigzag 16), three exceptions
    EXPECT_EQ(row[0], 1);
    EXPECT_EQ(row[1], 1);
    return row;
}

TEST_P(DamagedRows, AreRefusedWithoutReadingOrWritingOutside)
{
    Bytes row = RunRow();
    GetParam().edit(row);
    // the row lies alone in its buffer (ASan sees a read past it), the page likewise
    std::unique_ptr<unsigned char[]> in(new unsigned char[row.size() ? row.size() : 1]);
    if (!row.empty())
        std::memcpy(in.get(), row.data(), row.size());
    std::unique_ptr<unsigned char[]> page(new unsigned char[512]);
    EXPECT_FALSE(engine::DecodePage(in.get(), row.size(), page.get(), 512));
    EXPECT_EQ(engine::PageRowBytes(in.get(), row.size(), true, page.get(), 512), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Codec, DamagedRows,
    ::testing::Values(Damage{"empty", [](Bytes& r) { r.clear(); }}, Damage{"cut_short", [](Bytes& r) { r.pop_back(); }},
                      Damage{"cut_after_the_stride", [](Bytes& r) { r.resize(1); }},
                      Damage{"running_on", [](Bytes& r) { r.push_back(0); }},
                      Damage{"unknown_stride", [](Bytes& r) { r[0] = 3; }},
                      Damage{"stride_zero", [](Bytes& r) { r[0] = 0; }},
                      Damage{"unknown_column_kind", [](Bytes& r) { r[1] = 7; }},
                      // first value 100, step 16 (zigzag), then the count: made larger than the column
                      Damage{"count_larger_than_the_column", [](Bytes& r) { r[4] = 65; }},
                      Damage{"count_one_too_many", [](Bytes& r) { r[4] = 4; }},
                      // the first exception's gap (index 3) pushed past the column
                      Damage{"exception_index_out_of_range", [](Bytes& r) { r[5] = 64; }},
                      Damage{"endless_number", [](Bytes& r) { std::fill(r.begin() + 2, r.end(), 0xFF); }},
                      Damage{"raw_column_cut_short",
                             [](Bytes& r) {
                                 r = {1, 0, 1, 2, 3};
                             }},
                      Damage{"eleven_byte_number",
                             [](Bytes& r) {
                                 r = {1, 1};
                                 r.insert(r.end(), 10, 0x80);
                                 r.push_back(0);
                             }}),
    [](const ::testing::TestParamInfo<Damage>& info) { return std::string(info.param.name); });

TEST(PageCodec, RowsOfTheWrongLengthAreNoPage)
{
    Bytes page(512, 1), scratch(512);
    EXPECT_EQ(engine::PageRowBytes(page.data(), 512, false, scratch.data(), 512), page.data()); // raw: itself
    EXPECT_EQ(engine::PageRowBytes(page.data(), 512, true, scratch.data(), 512), page.data());
    const Bytes longer(513, 0);
    EXPECT_EQ(engine::PageRowBytes(longer.data(), 513, true, scratch.data(), 512), nullptr);
    // a good coded row in a store of raw pages is a short row: damage
    const Bytes zeros(512, 0);
    Bytes row;
    ASSERT_TRUE(engine::EncodePage(zeros.data(), 512, row));
    EXPECT_EQ(engine::PageRowBytes(row.data(), row.size(), false, scratch.data(), 512), nullptr);
    EXPECT_EQ(engine::PageRowBytes(row.data(), row.size(), true, scratch.data(), 512), scratch.data());
    EXPECT_EQ(scratch, zeros);
}

// ---- the heap on coded rows ----

std::int64_t RowBytes(engine::Db& db, std::uint32_t seg, std::uint32_t pageno)
{
    return db.QueryInt("SELECT length(bytes) FROM page WHERE seg = ? AND pageno = ?", seg, pageno).value_or(-1);
}

TEST_F(StoreTest, ANewStoreCodesItsPagesAndReadsThemBack)
{
    EXPECT_EQ(db->QueryInt("SELECT value FROM meta WHERE key = 'page_format'").value_or(0), 2);
    EXPECT_TRUE(db->CodedPages());
    // the file's own pages keep a whole page row in the leaves
    EXPECT_EQ(db->QueryInt("PRAGMA page_size").value_or(0), 4096);
    // Records whose bodies are regular (a counter, a constant) and one of random bytes.
    std::vector<unsigned char> bodies(40 * 24);
    for (std::size_t i = 0; i < 40; ++i) {
        const std::uint64_t words[3] = {i, 7, 1000 + 5 * i};
        std::memcpy(&bodies[i * 24], words, 24);
    }
    const StoreKey run = H().AllocateRun(one, kRecord, 40, bodies.data()); // 1280 bytes, pages 0..2
    const StoreKey big = H().Allocate(one, kBig, 0);
    std::vector<unsigned char> noise(1000);
    std::mt19937 gen(5);
    for (unsigned char& b : noise)
        b = static_cast<unsigned char>(gen());
    H().Write(big + 8, noise.data(), noise.size());
    EXPECT_LT(RowBytes(*db, one, 0), 512 / 2);
    EXPECT_LT(RowBytes(*db, one, 1), 512 / 2);
    const auto pages = db->QueryInt("SELECT count(*) FROM page WHERE seg = ?", one).value_or(0);
    EXPECT_EQ(db->QueryInt("SELECT count(*) FROM page WHERE seg = ? AND length(bytes) = 512", one).value_or(0), 1)
        << "the one page of random bytes alone stays raw, of " << pages;

    // Read back after the caches drop, by every road: block lookup, plain, streaming, walker.
    H().DropCaches();
    std::vector<unsigned char> got(bodies.size());
    for (std::size_t i = 0; i < 40; ++i)
        H().ReadLive(run + i * 32 + 8, &got[i * 24], 24);
    EXPECT_EQ(got, bodies);
    H().DropCaches();
    std::vector<unsigned char> streamed(1000);
    H().ReadStreaming(big + 8, streamed.data(), streamed.size());
    EXPECT_EQ(streamed, noise);
    H().DropCaches();
    StoreDatabase database(*db);
    StoreObjectWalker walker(database.GetSegment(one));
    StoreKey object = 0;
    std::uint32_t type = 0;
    unsigned count = 0;
    int walked = 0;
    for (; walker.NextBlock(object, type, count); walker.Step())
        ++walked;
    EXPECT_EQ(walked, 41);
    EXPECT_TRUE(Consistent(*db));

    // A write in the middle of a coded page, then again after the caches drop.
    const std::uint64_t changed = 0xFEEDFACECAFEBEEFull;
    H().Write(run + 20 * 32 + 16, &changed, 8);
    H().DropCaches();
    std::uint64_t back = 0;
    H().Read(run + 20 * 32 + 16, &back, 8);
    EXPECT_EQ(back, changed);
    H().Free(run + 5 * 32);
    H().DropCaches();
    EXPECT_TRUE(Consistent(*db));
}

TEST_F(StoreTest, ARawRowInAStoreOfCodedPagesIsRead)
{
    const StoreKey a = H().AllocateRun(one, kRecord, 40, nullptr);
    const std::uint64_t v = 42;
    H().Write(a + 17 * 32 + 8, &v, 8); // page 1
    // page 1 written back raw with its checksum, as a row no coding shortened
    std::vector<unsigned char> page(512);
    H().Read(MakeKey(one, 512), page.data(), page.size());
    db->Prepare("UPDATE page SET bytes = ?, checksum = ? WHERE seg = ? AND pageno = 1")
        .BindBlob(1, page.data(), page.size())
        .Bind(2, engine::PageChecksum(one, 1, page.data(), page.size()))
        .Bind(3, one)
        .Run();
    H().DropCaches();
    std::uint64_t back = 0;
    H().Read(a + 17 * 32 + 8, &back, 8);
    EXPECT_EQ(back, v);
    EXPECT_TRUE(Consistent(*db));
}

// A store of raw pages, as every store made before coded rows existed: read and written by this
// program exactly as before, its rows staying a page long.
TEST(PageFormat, AStoreOfRawPagesStaysRaw)
{
    TempDir dir;
    const std::string path = dir.File("old.store");
    StoreKey a = 0;
    std::uint32_t one = 0;
    {
        engine::CreateOptions options;
        options.pageSize = 512;
        options.pageFormat = engine::kPageFormatRaw;
        auto db = engine::Db::Create(path, options);
        EXPECT_FALSE(db->CodedPages());
        EXPECT_FALSE(db->QueryInt("SELECT count(*) FROM meta WHERE key = 'page_format'").value_or(1));
        EXPECT_EQ(db->QueryInt("PRAGMA page_size").value_or(0), 4096);
        AddFixtureTypes(*db);
        one = engine::Heap::Of(*db).CreateSegment("Seg");
        a = engine::Heap::Of(*db).AllocateRun(one, kRecord, 40, nullptr);
    }
    std::string before;
    {
        engine::OpenOptions read;
        read.readOnly = true;
        auto db = engine::Db::Open(path, read);
        EXPECT_FALSE(db->CodedPages());
        before = DumpAddressSpace(*db);
        engine::Heap::Of(*db).CheckEnds();
        std::vector<unsigned char> bytes(40 * 32);
        engine::Heap::Of(*db).Read(a, bytes.data(), bytes.size());
        EXPECT_TRUE(Consistent(*db));
    }
    auto db = engine::Db::Open(path, {});
    EXPECT_EQ(DumpAddressSpace(*db), before); // opening for writing changed nothing either
    const std::uint64_t v = 7;
    engine::Heap::Of(*db).Write(a + 8, &v, 8);
    engine::Heap::Of(*db).Allocate(one, kPoint, 0);
    EXPECT_FALSE(db->CodedPages());
    EXPECT_FALSE(db->QueryInt("SELECT count(*) FROM meta WHERE key = 'page_format'").value_or(1));
    EXPECT_EQ(db->QueryInt("SELECT count(*) FROM page WHERE length(bytes) <> 512").value_or(-1), 0);
    EXPECT_EQ(db->QueryInt("SELECT count(*) FROM page").value_or(0), 3);
    // a short row is damage in such a store, whatever it would decode to
    std::vector<unsigned char> zeros(512, 0), row;
    ASSERT_TRUE(engine::EncodePage(zeros.data(), zeros.size(), row));
    db->Prepare("UPDATE page SET bytes = ? WHERE seg = ? AND pageno = 2")
        .BindBlob(1, row.data(), row.size())
        .Bind(2, one)
        .Run();
    engine::Heap::Of(*db).DropCaches();
    ExpectStoreError(kErrNotAStore, [&] { engine::Heap::Of(*db).CheckEnds(); });
}

TEST(PageFormat, TheFileOfAStoreOfCodedPagesKeepsWholeRowsInItsLeaves)
{
    // a quarter of the file's page holds a raw row (a page and its key), up to SQLite's largest
    const std::pair<unsigned, unsigned> sizes[] = {{512, 4096},   {1024, 8192},   {2048, 16384}, {4096, 32768},
                                                   {8192, 65536}, {16384, 65536}, {65536, 65536}};
    for (auto [page, file] : sizes)
        EXPECT_EQ(engine::CodedFilePageSize(page), file) << page;
    TempDir dir;
    auto db = engine::Db::Create(dir.File("default.store"), {});
    EXPECT_EQ(db->QueryInt("PRAGMA page_size").value_or(0), 32768);
    // pages of random bytes stay raw and in the leaves: twenty of them (80 KB) take a few file
    // pages of 32 KB, not one overflow page each
    AddFixtureTypes(*db);
    engine::Heap& heap = engine::Heap::Of(*db);
    const std::uint32_t seg = heap.CreateSegment("Seg");
    std::vector<unsigned char> noise(20 * 4096 - 8);
    std::mt19937 gen(3);
    for (unsigned char& b : noise)
        b = static_cast<unsigned char>(gen());
    const auto before = db->QueryInt("PRAGMA page_count").value_or(0);
    const StoreKey big = heap.Allocate(seg, 0, static_cast<std::uint32_t>(noise.size()));
    heap.Write(big + 8, noise.data(), noise.size());
    EXPECT_EQ(db->QueryInt("SELECT count(*) FROM page WHERE seg = ? AND length(bytes) = 4096", seg).value_or(0), 20);
    EXPECT_LE(db->QueryInt("PRAGMA page_count").value_or(0), before + 6);
}

TEST(PageFormat, AnUnknownPageFormatIsRefusedAtOpen)
{
    TempDir dir;
    const std::string path = dir.File("future.store");
    {
        auto db = engine::Db::Create(path, {});
        db->Run("UPDATE meta SET value = 3 WHERE key = 'page_format'");
    }
    const std::string message = ExpectStoreError(kErrNotAStore, [&] { engine::Db::Open(path, {}); });
    EXPECT_NE(message.find("page format"), std::string::npos) << message;
}

struct RowDamage {
    const char* name;
    const char* sql; // applied to the row of page 1 (seg ?1)
    int code;        // what a read of the page reports
};

class DamagedCodedRows : public StoreTest, public ::testing::WithParamInterface<RowDamage> {};

TEST_P(DamagedCodedRows, AreReportedAsADamagedPage)
{
    const StoreKey a = H().AllocateRun(one, kRecord, 40, nullptr); // pages 0..2, all coded
    ASSERT_LT(RowBytes(*db, one, 1), 512);
    db->Run(GetParam().sql, one);
    H().DropCaches();
    const std::string before = DumpAddressSpace(*db);
    const std::string message = ExpectStoreError(GetParam().code, [&] {
        engine::BlockInfo b;
        H().FindBlock(a + 600, b);
    });
    EXPECT_NE(message.find("1:1"), std::string::npos) << message;
    H().DropCaches();
    std::vector<unsigned char> out(600);
    ExpectStoreError(GetParam().code, [&] { H().ReadStreaming(a + 400, out.data(), out.size()); });
    H().DropCaches();
    const std::uint64_t v = 1;
    ExpectStoreError(GetParam().code, [&] { H().Write(a + 17 * 32 + 8, &v, 8); });
    EXPECT_EQ(DumpAddressSpace(*db), before); // nothing written over the damage
    // page 0 still reads; the whole-store check names the page
    unsigned char body[24];
    H().ReadLive(a + 8, body, sizeof body);
    std::vector<std::string> problems;
    EXPECT_FALSE(engine::CheckInvariants(*db, &problems));
    ASSERT_FALSE(problems.empty());
    EXPECT_NE(problems[0].find("page 1"), std::string::npos) << problems[0];
}

INSTANTIATE_TEST_SUITE_P(
    Heap, DamagedCodedRows,
    ::testing::Values(
        RowDamage{"cut_short",
                  "UPDATE page SET bytes = substr(bytes, 1, length(bytes) - 1) WHERE seg = ?1 AND pageno = 1",
                  kErrNotAStore},
        RowDamage{"running_on", "UPDATE page SET bytes = bytes || x'00' WHERE seg = ?1 AND pageno = 1", kErrNotAStore},
        RowDamage{"longer_than_a_page", "UPDATE page SET bytes = zeroblob(513) WHERE seg = ?1 AND pageno = 1",
                  kErrNotAStore},
        RowDamage{"unknown_stride", "UPDATE page SET bytes = x'09' || substr(bytes, 2) WHERE seg = ?1 AND pageno = 1",
                  kErrNotAStore},
        RowDamage{"huge_count",
                  "UPDATE page SET bytes = x'0101' || x'00' || x'00' || x'FFFFFFFF0F' WHERE seg = ?1 AND pageno = 1",
                  kErrNotAStore},
        // a well-formed row of other bytes: its checksum says so
        RowDamage{"other_bytes", "UPDATE page SET bytes = x'0101000200' WHERE seg = ?1 AND pageno = 1", kErrReadFault}),
    [](const ::testing::TestParamInfo<RowDamage>& info) { return std::string(info.param.name); });

} // namespace
} // namespace coretest
