/*
 * Exercises the heap of a store through real segments: blocks are allocated, freed, written and
 * looked up, and the results are compared with hand-computed offsets, with the free-block table or
 * with an independent walk. Each block is an 8-byte header plus a body, rounded up to a multiple
 * of 8, and blocks tile a segment from offset 0 to its high-water mark, so most expected numbers
 * follow from the order of the allocations. Tests of failing calls dump the whole address space
 * before and after to show that nothing moved. The runtime address tests go through static
 * functions and therefore need the connection registered first. Damage is made by SQL on the page
 * rows, and the caches are then dropped so that the next access reads those rows.
 */
#include "CoreFixture.h"

#include <engine/core/StoreSettings.h>
#include <engine/db/Schema.h>

#include <engine/heap/StoreDatabase.h>
#include <engine/vocabulary.h>

#include <cstring>
#include <functional>
#include <map>

namespace coretest {
namespace {

using engine::MakeKey;

// Returns offset and size of each free block in the segment, sorted by offset, so that whole
// vectors can be compared whatever order the blocks were freed in.
std::vector<std::pair<std::uint64_t, std::uint64_t>> FreeRows(engine::Db& db, std::uint32_t seg)
{
    std::vector<std::pair<std::uint64_t, std::uint64_t>> rows;
    engine::Statement s = db.Query("SELECT off, size FROM free_block WHERE seg = ? ORDER BY off", seg);
    while (s.Step())
        rows.emplace_back(s.UInt64(0), s.UInt64(1));
    return rows;
}

// Blocks are laid end to end: the second key is the first one's rounded size and the high-water
// mark is the sum of all three, 24 + 80 + 16 = 120. Any change to the header size or the rounding
// moves these numbers.
TEST_F(StoreTest, AllocationAppendsAndTilesTheSegment)
{
    const StoreKey a = H().Allocate(one, kPoint, 0);
    const StoreKey b = H().Allocate(one, kRecord, 3); // array of 3, spans a page boundary
    const StoreKey c = H().Allocate(one, 0, 5);       // unnamed, 5 bytes -> 16-byte block
    EXPECT_EQ(a, MakeKey(one, 0));
    EXPECT_EQ(b, MakeKey(one, 24));      // 8 + 12 rounded to 24
    EXPECT_EQ(c, MakeKey(one, 24 + 80)); // 8 + 72
    engine::SegmentInfo info;
    ASSERT_TRUE(H().GetSegment(one, info));
    EXPECT_EQ(info.hwm, 24u + 80u + 16u);
    EXPECT_TRUE(Consistent(*db));
}

// Five 32-byte blocks; some are freed; the free blocks that remain must be merged runs.
struct FreeCase {
    const char* name;
    std::vector<int> freed;                // block indices, in this order
    // Listed in rising order of the first index, because the test compares them with rows sorted
    // by offset.
    std::vector<std::pair<int, int>> runs; // expected free runs: first index, block count
};

class FreeMerging : public StoreTest, public ::testing::WithParamInterface<FreeCase> {};

TEST_P(FreeMerging, FreeBlocksMergeWithFreeNeighbours)
{
    std::vector<StoreKey> blocks;
    for (int i = 0; i < 5; ++i)
        blocks.push_back(H().Allocate(one, kRecord, 0));
    // The order of the frees matters, since each case reaches the merge from another side: {2, 1}
    // merges a block with its free successor, while {1, 3, 2} joins free blocks on both sides in
    // the last call.
    for (int i : GetParam().freed)
        H().Free(blocks[i]);
    std::vector<std::pair<std::uint64_t, std::uint64_t>> expected;
    // Indices become bytes through the fixed block size of 32: the "bridge" run {1, 3} is expected
    // as offset 32, size 96. In the "everything" case one free row {0, 160} remains, so a fully
    // freed segment keeps its space as a free block.
    for (auto [first, count] : GetParam().runs)
        expected.emplace_back(first * 32u, count * 32u);
    EXPECT_EQ(FreeRows(*db, one), expected);
    EXPECT_TRUE(Consistent(*db));
}

INSTANTIATE_TEST_SUITE_P(Heap, FreeMerging,
                         ::testing::Values(FreeCase{"single", {1}, {{1, 1}}},
                                           FreeCase{"next_then_prev", {2, 1}, {{1, 2}}},
                                           FreeCase{"bridge", {1, 3, 2}, {{1, 3}}},
                                           FreeCase{"ends", {0, 4}, {{0, 1}, {4, 1}}},
                                           FreeCase{"everything", {4, 0, 2, 1, 3}, {{0, 5}}}),
                         [](const auto& info) { return std::string(info.param.name); });

// Six blocks fill offsets 0 to 191, and the frees leave two holes of different size. The kept
// blocks 0, 3 and 5 stop the holes from merging with each other.
TEST_F(StoreTest, FreedSpaceIsReusedSmallestFirstAndTheRestStaysFree)
{
    std::vector<StoreKey> b;
    for (int i = 0; i < 6; ++i)
        b.push_back(H().Allocate(one, kRecord, 0)); // 32 bytes each
    H().Free(b[1]);
    H().Free(b[2]); // a 64-byte free block at 32
    H().Free(b[4]); // a 32-byte free block at 128
    // A 24-byte block fits both; the smaller one is taken, 8 bytes stay free behind it.
    EXPECT_EQ(H().Allocate(one, kPoint, 0), MakeKey(one, 128));
    EXPECT_EQ(FreeRows(*db, one), (std::vector<std::pair<std::uint64_t, std::uint64_t>>{{32, 64}, {152, 8}}));
    // A 64-byte array takes the 64-byte block exactly; nothing fits the 8 bytes, so the next
    // block is appended.
    EXPECT_EQ(H().Allocate(one, kPoint, 4), MakeKey(one, 32));
    // The array of four needs 8 + 48 = 56 of the 64 bytes at offset 32, so no free piece left is
    // larger than 8 bytes. A 32-byte record fits none of them and goes to the old high-water mark,
    // 6 * 32 = 192.
    EXPECT_EQ(H().Allocate(one, kRecord, 0), MakeKey(one, 192));
    EXPECT_TRUE(Consistent(*db));
}

TEST_F(StoreTest, BadFreesAndAllocationsChangeNothing)
{
    const StoreKey a = H().Allocate(one, kRecord, 0);
    const StoreKey b = H().Allocate(one, kRecord, 0);
    H().Free(b);
    // Taken after the valid calls and before the bad ones. The lambdas below only run in the loop,
    // so building the table changes nothing.
    const std::string before = DumpAddressSpace(*db);
    struct Bad {
        const char* what;
        int code;
        std::function<void()> call;
    };
    // Each row breaks one precondition. Frees must name the exact start of a block in use: a + 8
    // fails though it lies in a live block, and b fails because it is already free. The mismatch
    // row passes a body size of 20 where the type has 24.
    const Bad cases[] = {
        {"key 0", kErrInvalidKey, [&] { H().Free(0); }},
        {"inside a block", kErrInvalidKey, [&] { H().Free(a + 8); }},
        {"a free block", kErrInvalidKey, [&] { H().Free(b); }},
        {"beyond the high-water mark", kErrInvalidKey, [&] { H().Free(MakeKey(one, 4096)); }},
        {"unknown segment", kErrInvalidKey, [&] { H().Free(MakeKey(9, 0)); }},
        {"unknown type", kErrNotFound, [&] { H().Allocate(one, 4000, 0); }},
        {"unknown segment", kErrInvalidKey, [&] { H().Allocate(9, kRecord, 0); }},
        {"body mismatch", kErrConstraint, [&] { H().Allocate(one, kRecord, 0, 20); }},
        {"over 16 MB", kErrTooLarge, [&] { H().Allocate(one, 0, 17u << 20); }},
        {"write into a header", kErrInvalidKey,
         [&] {
             // The block's own key addresses its header, so even a single byte there is refused;
             // bodies start 8 bytes further on.
             unsigned char x = 1;
             H().Write(a, &x, 1);
         }},
        {"write past the block", kErrInvalidKey,
         [&] {
             // Only 24 body bytes follow a + 8, so a write of 40 would run 16 bytes into the next
             // block.
             unsigned char x[40] = {};
             H().Write(a + 8, x, sizeof x);
         }},
    };
    for (const Bad& c : cases) {
        SCOPED_TRACE(c.what);
        ExpectStoreError(c.code, c.call);
        // Compared after each call and not once at the end, so that a change is blamed on the case
        // that made it.
        EXPECT_EQ(DumpAddressSpace(*db), before);
    }
    EXPECT_TRUE(Consistent(*db));
}

TEST_F(StoreTest, BytesWrittenAcrossPagesReadBack)
{
    const StoreKey big = H().Allocate(one, kBig, 0); // 1008-byte block over three 512-byte pages
    std::vector<unsigned char> data(1000);
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<unsigned char>(i * 7);
    H().Write(big + 8, data.data(), data.size());
    std::vector<unsigned char> back(1000);
    H().ReadLive(big + 8, back.data(), back.size());
    EXPECT_EQ(back, data);
    // A body covering whole pages, written while none of them is cached.
    const StoreKey blob = H().Allocate(one, 0, 3000);
    std::vector<unsigned char> wide(3000);
    // Values run from 1 to 251 and are never 0, so a byte left unwritten in a zeroed page shows
    // up. The period 251 does not divide the page size, so pages swapped with each other would
    // differ too.
    for (std::size_t i = 0; i < wide.size(); ++i)
        wide[i] = static_cast<unsigned char>(i % 251 + 1);
    // The blob starts at offset 1008 and its body covers 1016 to 4015: pages 2 to 6 are
    // overwritten whole, while pages 1 and 7 are written in part and must keep their other bytes,
    // which now have to come from the store.
    H().DropCaches();
    H().Write(blob + 8, wide.data(), wide.size());
    // A fresh connection sees the same bytes (nothing lives only in the cache).
    db.reset();
    db = engine::Db::Open(dir.File("t.store"));
    // Cleared first, because the buffer still holds the right bytes from the earlier read and
    // would pass even if this read did nothing.
    std::fill(back.begin(), back.end(), 0);
    H().ReadLive(big + 8, back.data(), back.size());
    EXPECT_EQ(back, data);
    std::vector<unsigned char> wideBack(3000);
    H().ReadLive(blob + 8, wideBack.data(), wideBack.size());
    EXPECT_EQ(wideBack, wide);
    EXPECT_TRUE(Consistent(*db));
}

TEST_F(StoreTest, RunsOfObjectsCarryTheirBodiesOverPageBoundaries)
{
    H().Allocate(one, 0, 3); // the run starts off the page grid
    constexpr std::uint32_t kCount = 50;
    // The bodies are packed without headers, 24 bytes per object, while the objects in the segment
    // lie 32 bytes apart. That is why the loop steps through the two with different strides.
    std::vector<unsigned char> bodies(kCount * 24);
    for (std::size_t i = 0; i < bodies.size(); ++i)
        bodies[i] = static_cast<unsigned char>(i);
    const StoreKey first = H().AllocateRun(one, kRecord, kCount, bodies.data());
    // The 3-byte block takes 8 + 3 rounded to 16. From there object 15 starts at 16 + 480 = 496
    // and ends at 528, so its header and 8 body bytes lie on page 0 and the other 16 on page 1.
    EXPECT_EQ(first, MakeKey(one, 16));
    for (std::uint32_t i = 0; i < kCount; ++i) {
        unsigned char body[24];
        H().ReadLive(first + i * 32 + 8, body, sizeof body);
        ASSERT_EQ(0, std::memcmp(body, bodies.data() + i * 24, 24)) << "object " << i;
        engine::BlockInfo b;
        ASSERT_TRUE(H().BlockAt(first + i * 32, b));
        EXPECT_EQ(b.typeId, kRecord);
    }
    EXPECT_TRUE(Consistent(*db));
}

// Page records come from the aggregates; a walk of every block must count the same.
TEST_F(StoreTest, PageRecordsAgreeWithAFullWalk)
{
    std::vector<StoreKey> keep;
    for (int i = 0; i < 30; ++i) {
        keep.push_back(H().Allocate(one, kRecord, 0));
        if (i % 3 == 0)
            keep.push_back(H().Allocate(one, kPoint, static_cast<std::uint32_t>(i + 1)));
        if (i % 4 == 0)
            keep.push_back(H().Allocate(one, 0, static_cast<std::uint32_t>(i * 5 + 1)));
    }
    // keep[3] and keep[4] are neighbouring records and merge into one free block; keep[20] is the
    // array of 13 points and makes a second. With the 8 unnamed blocks that gives 10 untyped
    // blocks. The run of 40 points needs 960 bytes and fits neither hole.
    H().Free(keep[3]);
    H().Free(keep[4]);
    H().Free(keep[20]);
    H().AllocateRun(one, kPoint, 40, nullptr);

    StoreDatabase database(*db);
    int count = 0;
    // The range comes back as an array that the caller must release, with its length in count; the
    // unique_ptr takes it over at once, so a failing assertion below does not leak it.
    std::unique_ptr<StorePageRecord[]> records(database.GetPageRange(database.GetSegment(one), count));
    ASSERT_GT(count, 0);

    struct Tally {
        // An element count of 0 means a single object, which still fills one slot. An array of one
        // counts as an array: the first point allocated above, with i + 1 = 1, is such a block.
        // For points the tally ends at 40 singles, 9 arrays and 40 + 132 = 172 slots.
        std::uint64_t singles = 0, arrays = 0, slotCount = 0;
    };
    std::map<std::uint32_t, Tally> walked;
    StoreObjectWalker walker(database.GetSegment(one));
    StoreKey object = 0;
    std::uint32_t type = 0;
    unsigned n = 0;
    while (walker.NextBlock(object, type, n)) {
        Tally& t = walked[type];
        (n == 0 ? t.singles : t.arrays) += 1;
        t.slotCount += n == 0 ? 1 : n;
        walker.Step();
    }
    // Unnamed and free blocks lie between the typed ones.
    std::uint64_t untypedBlocks = 0, untypedBytes = 0;
    engine::SegmentInfo info;
    H().GetSegment(one, info);
    // The typed walk passes over these blocks, so this loop steps through the segment by block
    // size instead. A size includes the header, which makes the next position the start of the
    // next block.
    for (std::uint64_t pos = 0; pos < info.hwm;) {
        engine::BlockInfo b;
        ASSERT_TRUE(H().FindBlock(MakeKey(one, static_cast<std::uint32_t>(pos)), b));
        if (!b.IsTyped()) {
            ++untypedBlocks;
            untypedBytes += b.size;
        }
        pos += b.size;
    }

    std::size_t typedRecords = 0;
    for (int i = 0; i < count; ++i) {
        const StorePageRecord& r = records[i];
        unsigned id = 0;
        char name[256] = {};
        // One record stands for unnamed and free blocks together. Each of them counts as an array,
        // and slots times slot size plus the extra per array must add up to their full sizes,
        // headers included.
        if (std::string(r.m_pszName) == kUnnamedRecordName) {
            EXPECT_EQ(r.m_nArrays, untypedBlocks);
            EXPECT_EQ(r.m_nSlots * r.m_nSlotSize + r.m_nArrays * r.m_nArrayExtra, untypedBytes);
            continue;
        }
        ASSERT_EQ(std::sscanf(r.m_pszName, kPageRecordFormat, &id, name), 2) << r.m_pszName;
        ++typedRecords;
        // An id the walk never met gets an empty tally from operator[], so a record with anything
        // in it fails here instead of being passed over.
        EXPECT_EQ(r.m_nSingles, walked[id].singles) << name;
        EXPECT_EQ(r.m_nArrays, walked[id].arrays) << name;
        EXPECT_EQ(r.m_nSlots, walked[id].slotCount) << name;
        EXPECT_EQ(r.m_nSlotSize, id == kPoint ? 12u : 24u) << name;
    }
    // The loop only checks records that exist; this catches a walked type for which no record was
    // made.
    EXPECT_EQ(typedRecords, walked.size());
    EXPECT_EQ(std::string(records[count - 1].m_pszName), kUnnamedRecordName);
    EXPECT_TRUE(Consistent(*db));
}

TEST_F(StoreTest, WalkerSeeksAndSkipsUntypedBlocks)
{
    const StoreKey a = H().Allocate(one, kRecord, 0);
    const StoreKey text = H().Allocate(one, 0, 100);
    const StoreKey b = H().Allocate(one, kPoint, 2);
    const StoreKey gone = H().Allocate(one, kRecord, 0);
    const StoreKey c = H().Allocate(one, kBig, 0);
    H().Free(gone);
    StoreDatabase database(*db);
    StoreObjectWalker walker(database.GetSegment(one));
    // Returns the next typed block and moves past it, or 0 at the end. NextBlock stays on the
    // block it reports, so CurrentSize has to be asked before Step. Key 0 can stand for the end
    // because no block of this segment has it.
    auto next = [&]() -> StoreKey {
        StoreKey k = 0;
        std::uint32_t t = 0;
        unsigned n = 0;
        if (!walker.NextBlock(k, t, n)) {
            EXPECT_EQ(walker.CurrentSize(), 0u) << "past the last block";
            return 0;
        }
        // the walker's size of the block is the one a lookup of the block finds
        engine::BlockInfo found;
        EXPECT_TRUE(H().FindBlock(k, found));
        EXPECT_EQ(walker.CurrentSize(), found.size) << engine::AddressText(k);
        walker.Step();
        return k;
    };
    EXPECT_EQ(next(), a);
    EXPECT_EQ(next(), b);
    EXPECT_EQ(next(), c);
    EXPECT_EQ(next(), 0u);
    // A seek lands on the first typed block that starts at or after the address, so a + 8 gives b
    // and not a. An address past the last start, or in the next segment, leaves nothing; key 0
    // lies before the segment and starts it over. The same walker serves all rows, so a seek must
    // also work after the end was reached.
    const std::pair<StoreKey, StoreKey> seeks[] = {{a, a}, {a + 8, b},    {text, b},  {text + 50, b},
                                                   {b, b}, {gone + 8, c}, {c + 1, 0}, {MakeKey(one + 1, 0), 0},
                                                   {0, a}};
    for (auto [to, expected] : seeks) {
        walker.Seek(to);
        EXPECT_EQ(next(), expected) << engine::AddressText(to);
    }
}

class RuntimeAddressTest : public StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        // The StoreRuntime functions take no connection argument and work on the registered one.
        // It has to exist first, hence the base SetUp before this; the fixture keeps ownership.
        engine::Db::Register(db.get());
    }
};

TEST_F(RuntimeAddressTest, ExtentsValidityAndReadsFollowTheBlocks)
{
    const StoreKey obj = H().Allocate(one, kRecord, 0); // 32-byte block
    const StoreKey arr = H().Allocate(one, kPoint, 3);  // 8 + 36 -> 48-byte block
    const StoreKey freed = H().Allocate(one, 0, 40);    // 48-byte block, freed below
    const StoreKey last = H().Allocate(one, 0, 5);
    H().Free(freed);
    engine::SegmentInfo info;
    H().GetSegment(one, info);

    struct Case {
        const char* what;
        StoreKey address;
        BOOL found;
        StoreKey start;
        unsigned size;
        BOOL valid;
    };
    // Sizes follow from where the address points. At a block's start it is the whole rounded
    // block; at the key of an array or a text it is the body without padding, 36 and not 40, 5 and
    // not 8; elsewhere in the object it is what remains, 32 - 12 = 20. A free block is found but
    // not valid.
    const Case cases[] = {
        {"object start", obj, TRUE, obj, 32, TRUE},
        {"inside the object", obj + 12, TRUE, obj, 20, TRUE},
        {"array start", arr, TRUE, arr, 48, TRUE},
        {"array key (body)", arr + 8, TRUE, arr, 36, TRUE},
        {"free block", freed, TRUE, freed, 48, FALSE},
        {"text key (body)", last + 8, TRUE, last, 5, TRUE},
        {"at the high-water mark", MakeKey(one, static_cast<std::uint32_t>(info.hwm)), FALSE, 0, 0, FALSE},
        {"unknown segment", MakeKey(77, 0), FALSE, 0, 0, FALSE},
        {"session segment", MakeKey(engine::kSessionSegmentBase, 0), FALSE, 0, 0, FALSE},
        {"key 0", 0, FALSE, 0, 0, FALSE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Start values that no case expects, so a lookup that leaves its outputs unset is noticed.
        // When nothing is found, start must come back as the address asked for and size as 0.
        StoreKey start = 1;
        unsigned size = 99;
        EXPECT_EQ(StoreRuntime::GetObjectExtent(c.address, start, size), c.found);
        EXPECT_EQ(start, c.found ? c.start : c.address);
        EXPECT_EQ(size, c.size);
        StoreAddress address;
        address.SetPointer(c.address);
        EXPECT_EQ(address.IsValid(), c.valid);
    }

    unsigned char buf[64];
    EXPECT_TRUE(StoreRuntime::ReadBytes(obj, 32, buf));
    EXPECT_EQ(buf[0], kRecord); // the header is the object's first bytes
    ExpectStoreError(kErrReadFault, [&] { StoreRuntime::ReadBytes(obj + 16, 32, buf); }); // runs into the array
    ExpectStoreError(kErrReadFault, [&] { StoreRuntime::ReadBytes(freed + 8, 4, buf); });
    ExpectStoreError(kErrReadFault, [&] { StoreRuntime::ReadBytes(MakeKey(one, 1u << 20), 4, buf); });
    // As large as the read asked for. The request would also leave the 32-byte object, yet the
    // expected code is the one for its length, so the limit on length is tested before the extent.
    std::vector<unsigned char> huge(70000);
    ExpectStoreError(kErrTooLarge, [&] { StoreRuntime::ReadBytes(obj, 70000, huge.data()); });
}

TEST_F(RuntimeAddressTest, ExtentsOfMembersAndElementsFollowTheLayout)
{
    // compound Pair { int16 a; int16 b; }   class Shape { int32 id; Pair p; int32 v[3]; float64 m[2][2]; }
    {
        engine::WriteScope ws(*db);
        db->Run("INSERT INTO type(id, name, kind, size) VALUES (67, 'Pair', 4, 4)");
        db->Run("INSERT INTO type(id, name, kind, size) VALUES (68, 'Shape', 3, 56)");
        const char* member = "INSERT INTO member(type_id, ord, name, type_text, off, size) VALUES (?, ?, ?, ?, ?, ?)";
        db->Run(member, 67, 1, "a", "int16", 0, 2);
        db->Run(member, 67, 2, "b", "int16", 2, 2);
        db->Run(member, 68, 1, "id", "int32", 0, 4);
        db->Run(member, 68, 2, "p", "Pair", 4, 4);
        db->Run(member, 68, 3, "v", "int32[3]", 8, 12);
        db->Run(member, 68, 4, "m", "float64[2][2]", 24, 32);
        // Without the commit the scope would undo the inserts on leaving, and the allocations
        // below would not know types 67 and 68.
        ws.Commit();
    }
    const StoreKey shape = H().Allocate(one, 68, 0); // 64-byte block
    const StoreKey pairs = H().Allocate(one, 67, 3); // 8 + 12 -> 24-byte block
    const StoreKey body = shape + 8;
    // Where several things start at one address the outermost wins: body + 8 is the whole of v,
    // and only body + 12 is a single element. Row m[1] starts at 24 + 16 = 40. An address that
    // starts no member gets the rest of the block, 64 - 10 = 54 for body + 2.
    const std::pair<StoreKey, unsigned> cases[] = {
        {body, 4},       // id
        {body + 4, 4},   // p: the compound, not its first field
        {body + 6, 2},   // p.b
        {body + 8, 12},  // v
        {body + 12, 4},  // v[1]
        {body + 24, 32}, // m
        {body + 40, 16}, // m[1], a row
        {body + 48, 8},  // m[1][1]
        {body + 2, 54},  // inside id: the bytes to the block's end
        {pairs + 8, 12}, // the array at its key
        {pairs + 12, 4}, // element 1
        {pairs + 14, 2}, // element 1, field b
    };
    for (auto [address, size] : cases) {
        StoreKey start = 0;
        unsigned got = 0;
        EXPECT_TRUE(StoreRuntime::GetObjectExtent(address, start, got));
        EXPECT_EQ(got, size) << "offset " << (address - (address < pairs ? shape : pairs));
    }
}

TEST_F(RuntimeAddressTest, SegmentsAnswerTheirBoundsAndNames)
{
    H().AllocateRun(two, kRecord, 20, nullptr); // 640 bytes: two pages of 512
    StoreSegment* s = StoreRuntime::FindSegment(MakeKey(two, 100));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->GetNumber(), two);
    EXPECT_EQ(engine::ToUtf8(s->GetName()), "Two");
    StoreKey first = 0, second = 0;
    unsigned pages = 0;
    StoreRuntime::GetSegmentRange(s, first, second, pages);
    EXPECT_EQ(first, MakeKey(two, 0));
    EXPECT_EQ(pages, 2u);
    // The end is exclusive and follows whole pages, not the 640 bytes in use: 2 * 512 = 1024.
    EXPECT_EQ(second, MakeKey(two, 1024));
    EXPECT_EQ(StoreRuntime::GetSegmentSize(static_cast<int>(two)), 1024u);
    EXPECT_EQ(StoreRuntime::GetPageSize(), 512u);
    EXPECT_EQ(StoreRuntime::FindSegment(MakeKey(9, 0)), nullptr);

    StoreDatabase database(*db);
    EXPECT_EQ(database.GetSegmentCount(), 2);
    int numbers[4] = {}, count = 0;
    // The first argument is the capacity of the array: with room for 1 only one of the two
    // segments is returned, and count gives the number filled in, not the number that exist.
    database.GetSegmentInfo(1, numbers, count);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(numbers[0], 1);
    database.GetSegmentInfo(4, numbers, count);
    EXPECT_EQ(count, 2);
}

// A failure injected at any write of an operation leaves the store exactly as it was.
TEST_F(StoreTest, AnInjectedWriteFailureAnywhereLeavesTheStoreAsItWas)
{
    std::vector<StoreKey> b;
    for (int i = 0; i < 8; ++i)
        b.push_back(H().Allocate(one, kRecord, 0));
    H().Free(b[1]);
    H().Free(b[3]);
    const StoreKey big = H().Allocate(one, kBig, 0);
    const StoreKey wide = H().Allocate(one, 0, 1000); // its body covers one whole 512-byte page
    std::vector<unsigned char> data(1000, 0xAB);

    struct Op {
        const char* what;
        std::function<void()> run;
    };
    // The operations run in this order on one store, each on what the former left. Freeing b[2]
    // joins blocks 1 to 3 into 96 free bytes, which the 24-byte point then splits; the array of
    // two kBig needs 2008 bytes, fits nowhere and grows the segment.
    const Op ops[] = {
        {"free merging both neighbours", [&] { H().Free(b[2]); }},
        {"allocation splitting a free block", [&] { H().Allocate(one, kPoint, 0); }},
        {"allocation growing the segment", [&] { H().Allocate(one, kBig, 2); }},
        {"run over several pages", [&] { H().AllocateRun(one, kRecord, 40, nullptr); }},
        {"write over three pages", [&] { H().Write(big + 8, data.data(), data.size()); }},
        {"write of whole pages",
         [&] {
             H().DropCaches();
             H().Write(wide + 8, data.data(), data.size());
         }},
        {"new segment", [&] { H().CreateSegment("Three"); }},
    };
    for (const Op& op : ops) {
        SCOPED_TRACE(op.what);
        int writes = 0;
        // Fails the first write, then the second, and so on, until a run completes without
        // reaching the armed write. Retrying is possible only because each failed attempt must
        // leave the store unchanged.
        for (int n = 1;; ++n) {
            const std::string before = DumpAddressSpace(*db);
            engine::FaultInjection::Arm(n);
            try {
                op.run();
            } catch (StoreException* e) {
                EXPECT_EQ(e->GetCode(), kErrIO);
                e->Delete();
            }
            const bool fired = engine::FaultInjection::Fired();
            // Disarmed before the dump and the check, so that the fault cannot reach past the
            // operation under test.
            engine::FaultInjection::Disarm();
            if (!fired) {
                writes = n - 1;
                break; // the operation ran to its end; the store now holds its result
            }
            // An ASSERT, since going on from a changed store would make the later rounds
            // meaningless.
            ASSERT_EQ(DumpAddressSpace(*db), before) << "write " << n;
            ASSERT_TRUE(Consistent(*db)) << "write " << n;
        }
        // Guards against an empty pass: an operation whose writes the injection never saw would
        // end in the first round with writes at 0.
        EXPECT_GT(writes, 1);
        EXPECT_TRUE(Consistent(*db));
    }
}

TEST_F(StoreTest, ADamagedPageRowIsReportedNotRead)
{
    const StoreKey a = H().AllocateRun(one, kRecord, 40, nullptr); // 1280 bytes over pages 0..2
    db->Run("UPDATE page SET bytes = zeroblob(100) WHERE seg = ? AND pageno = 1", one);
    // Page 1 may still be cached from the allocation, and a cached copy would hide the damaged
    // row.
    H().DropCaches();
    const std::string before = DumpAddressSpace(*db);
    const std::string message = ExpectStoreError(kErrNotAStore, [&] {
        engine::BlockInfo b;
        H().FindBlock(a + 600, b);
    });
    EXPECT_NE(message.find("page 1:1"), std::string::npos) << message;
    const unsigned char x[4] = {1, 2, 3, 4};
    // Offset 17 * 32 + 8 = 552 lies on the damaged page. Four bytes replace only part of it, so
    // the write needs the old page and has to fail rather than build on a broken one.
    ExpectStoreError(kErrNotAStore, [&] { H().Write(a + 17 * 32 + 8, x, sizeof x); });
    EXPECT_EQ(DumpAddressSpace(*db), before); // no write touched the store
    // Page 0 is intact and still readable.
    unsigned char body[24];
    H().ReadLive(a + 8, body, sizeof body);
    EXPECT_FALSE(Consistent(*db));
}

TEST_F(StoreTest, AHeaderNamingAnUnknownTypeIsDamage)
{
    const StoreKey a = H().AllocateRun(one, kRecord, 40, nullptr);
    // Block 20 (offset 640, page 1) gets type id 999 in its header.
    std::vector<unsigned char> page = PageBytes(*db, one, 1);
    ASSERT_EQ(page.size(), 512u);
    // The type id is stored low byte first: 0xE7, 0x03 is 0x03E7 = 999. Block 20 starts at 640,
    // which is byte 128 of page 1.
    page[640 - 512] = 0xE7;
    page[640 - 512 + 1] = 0x03;
    // written with its checksum, as a faulty writer would: the header itself is the damage
    db->Prepare("UPDATE page SET bytes = ?, checksum = ? WHERE seg = ? AND pageno = 1")
        .BindBlob(1, page.data(), page.size())
        .Bind(2, engine::PageChecksum(one, 1, page.data(), page.size()))
        .Bind(3, one)
        .Run();
    H().DropCaches();
    const std::string message = ExpectStoreError(kErrNotAStore, [&] {
        engine::BlockInfo b;
        // Offset 700 lies in the intact block 21 (672 to 703), yet the lookup fails: it depends on
        // the headers of the page, and the damaged one comes before it.
        H().FindBlock(a + 700, b);
    });
    EXPECT_NE(message.find("damaged"), std::string::npos) << message;
    std::vector<std::string> problems;
    EXPECT_FALSE(engine::CheckInvariants(*db, &problems));
    ASSERT_FALSE(problems.empty());
    EXPECT_NE(problems[0].find("unknown type 999"), std::string::npos) << problems[0];
}

TEST_F(StoreTest, TheCheckReadsReferenceSlotsWithoutEarlierTypeUse)
{
    // Nothing in this process needs to have asked for types: the check installs the value checks.
    {
        engine::WriteScope ws(*db);
        db->Run("INSERT INTO member(type_id, ord, name, type_text, off, size) VALUES (?, 0, 'next', 'Record*', 0, 8)",
                kRecord);
        ws.Commit();
    }
    const StoreKey a = H().Allocate(one, kRecord, 0);
    const StoreKey b = H().Allocate(one, kRecord, 0);
    std::uint64_t ref = b;
    H().Write(a + engine::kBlockHeaderBytes, &ref, sizeof ref);
    EXPECT_TRUE(Consistent(*db)) << "a reference to an object's start";
    // Twelve bytes into b: inside a live object, but not at its start. Exactly one problem is
    // expected, so the slot of b, which was never written, must not be reported.
    ref = b + engine::kBlockHeaderBytes + 4;
    H().Write(a + engine::kBlockHeaderBytes, &ref, sizeof ref);
    std::vector<std::string> problems;
    EXPECT_FALSE(engine::CheckInvariants(*db, &problems));
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("is not the start of an object"), std::string::npos) << problems[0];
}

} // namespace
} // namespace coretest

namespace coretest {
namespace {

// Every 8-byte address of the segment against a walk of the headers from its start: the block
// lookup (its per-page directories and its last answer) must follow every change of the layout.
void ExpectLookupsMatchAWalk(engine::Heap& heap, std::uint32_t seg, const char* step)
{
    SCOPED_TRACE(step);
    engine::SegmentInfo info;
    // A failed ASSERT leaves only this helper and the calling test goes on; the trace with the
    // step's name tells which call it was.
    ASSERT_TRUE(heap.GetSegment(seg, info));
    std::uint64_t pos = 0;
    while (pos < info.hwm) {
        engine::BlockInfo walked;
        // ReadHeader gives the reference answer for each block start. Every address in steps of 8
        // up to the block's end must then resolve to that same block, not just the start.
        ASSERT_TRUE(heap.ReadHeader(MakeKey(seg, static_cast<std::uint32_t>(pos)), walked)) << pos;
        for (std::uint64_t a = pos; a < pos + walked.size; a += 8) {
            engine::BlockInfo found;
            ASSERT_TRUE(heap.FindBlock(MakeKey(seg, static_cast<std::uint32_t>(a)), found)) << a;
            ASSERT_EQ(found.start, walked.start) << a;
            ASSERT_EQ(found.typeId, walked.typeId) << a;
            ASSERT_EQ(found.n, walked.n) << a;
            ASSERT_EQ(found.size, walked.size) << a;
        }
        pos += walked.size;
    }
    engine::BlockInfo none;
    EXPECT_FALSE(heap.FindBlock(MakeKey(seg, static_cast<std::uint32_t>(info.hwm)), none));
}

TEST_F(StoreTest, BlockLookupsFollowEveryChangeOfTheLayout)
{
    for (const std::size_t cache : {std::size_t{0}, std::size_t{1} << 20}) { // two pages, or all of them
        SCOPED_TRACE(cache);
        H().SetPageCacheBytes(cache);
        std::vector<StoreKey> b;
        for (int i = 0; i < 8; ++i)
            b.push_back(H().Allocate(one, kRecord, 0));
        const StoreKey big = H().Allocate(one, kRecord, 30); // an array over several pages
        const StoreKey run = H().AllocateRun(one, kPoint, 50, nullptr);
        ExpectLookupsMatchAWalk(H(), one, "appended");
        H().Allocate(one, kPoint, 0);
        ExpectLookupsMatchAWalk(H(), one, "one more appended");
        H().AllocateRun(one, kRecord, 3, nullptr);
        ExpectLookupsMatchAWalk(H(), one, "a run appended");
        H().Free(b[2]);
        H().Free(b[3]);
        ExpectLookupsMatchAWalk(H(), one, "freed and merged");
        H().Allocate(one, kPoint, 0); // splits the free block
        ExpectLookupsMatchAWalk(H(), one, "free block split");
        // 8 + 30 * 24 = 728 bytes from offset 256, so the free block reaches from page 0 into page
        // 1, and lookups on page 1 must find a start that lies on the page before.
        H().Free(big);
        ExpectLookupsMatchAWalk(H(), one, "a free block over pages");
        H().Allocate(one, kRecord, 4); // inside the big free block; its rest stays free
        ExpectLookupsMatchAWalk(H(), one, "allocated inside a free block over pages");
        {
            // The scope ends without a commit, so both changes are undone. Whatever the lookups
            // remembered inside it must be forgotten as well, which the check after the scope
            // shows.
            engine::WriteScope ws(*db);
            H().Free(run + 24 * 10);
            H().Allocate(one, kRecord, 12);
            ExpectLookupsMatchAWalk(H(), one, "inside a transaction");
        } // rolled back
        ExpectLookupsMatchAWalk(H(), one, "rolled back");
        for (StoreKey k : b)
            if (k != b[2] && k != b[3])
                H().Free(k);
        ExpectLookupsMatchAWalk(H(), one, "most freed");
        EXPECT_TRUE(Consistent(*db));
        two = H().CreateSegment("next round");
        // The next round works in this new, empty segment, so its offsets start at 0 again under
        // the other cache size.
        one = two;
    }
}

// The page cache of a new connection comes from the setting, kept within its bounds; the cache
// never holds fewer than two pages.
TEST_F(StoreTest, ThePageCacheIsSizedFromTheSetting)
{
    struct Case {
        int kb;
        std::size_t bytes;
    };
    // The bounds show at the edges: 0 and -5 are raised to 64 KB, and 1 << 30 KB, a terabyte, is
    // cut to 4 GB. The last value is built from size_t because it does not fit 32 bits.
    for (const Case c : {Case{65536, 64u << 20}, Case{32768, 32u << 20}, Case{128, 128u << 10}, Case{0, 64u << 10},
                         Case{-5, 64u << 10}, Case{1 << 30, std::size_t{4} << 30}}) {
        SCOPED_TRACE(c.kb);
        StoreSettings::g_pageCacheKB = c.kb;
        auto other = engine::Db::Open(dir.File("t.store"));
        EXPECT_EQ(engine::Heap::Of(*other).PageCacheBytes(), c.bytes);
    }
    // The setting is global to the process, so it is put back before other tests open stores.
    StoreSettings::ResetDefaults();
    EXPECT_EQ(StoreSettings::g_pageCacheKB, 98304); // 96 MB
    // A size set directly is not held to the 64 KB floor of the setting, only to two pages, here
    // 1024 bytes.
    H().SetPageCacheBytes(1);
    EXPECT_EQ(H().PageCacheBytes(), 2u * db->PageSize());
}

} // namespace
} // namespace coretest
