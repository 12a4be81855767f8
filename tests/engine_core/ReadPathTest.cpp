// The reading paths a large store takes: pages read ahead for a reader going through a segment in
// order, walks that read pages once without filling the cache, and the member lookup that a loop
// over many objects repeats.
#include "CoreFixture.h"

#include <engine/db/Schema.h>
#include <engine/types/StoreTypeInfo.h>
#include <engine/values/StoreValueModel.h>
#include <engine/vocabulary.h>

#include <cstring>
#include <vector>

namespace coretest {
namespace {

using engine::MakeKey;

// Bodies of count Big objects (1000 bytes each), every byte telling its object and place.
std::vector<unsigned char> Bodies(std::uint32_t count, unsigned seed)
{
    std::vector<unsigned char> b(std::size_t(count) * 1000);
    for (std::size_t i = 0; i < b.size(); ++i)
        b[i] = static_cast<unsigned char>((i * 7 + i / 1000 + seed) & 0xFF);
    return b;
}

// Breaks the stored checksum of one page (its bytes stay as they are).
void BreakChecksum(engine::Db& db, std::uint32_t seg, std::uint32_t pageno)
{
    engine::WriteScope ws(db);
    db.Run("UPDATE page SET checksum = checksum + 1 WHERE seg = ? AND pageno = ?", seg, pageno);
    ws.Commit();
}

class ReadPathTest : public StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        bodies = Bodies(kObjects, 0);
        first = H().AllocateRun(one, kBig, kObjects, bodies.data()); // 1008 bytes each, about 80 pages
        H().DropCaches();
        H().SetPageCacheBytes(64 * 512); // 64 pages: a read ahead brings 8
    }
    StoreKey Object(std::uint32_t i) const { return first + std::uint64_t(i) * 1008; }
    std::vector<unsigned char> Body(std::uint32_t i)
    {
        std::vector<unsigned char> b(1000);
        H().ReadLive(Object(i) + 8, b.data(), b.size());
        return b;
    }
    std::vector<unsigned char> Expected(std::uint32_t i) const
    {
        return {bodies.begin() + i * 1000, bodies.begin() + (i + 1) * 1000};
    }

    static constexpr std::uint32_t kObjects = 40;
    std::vector<unsigned char> bodies;
    StoreKey first = 0;
};

// A reader going through the objects in order gets every byte, also of pages read ahead and
// written after they were read ahead (writes go to the cache and the page rows together).
TEST_F(ReadPathTest, ReadingInOrderSeesEveryByteAndEveryLaterWrite)
{
    for (std::uint32_t i = 0; i < kObjects; ++i)
        ASSERT_EQ(Body(i), Expected(i)) << i;
    H().DropCaches();
    ASSERT_EQ(Body(0), Expected(0));
    ASSERT_EQ(Body(1), Expected(1)); // the second miss in order reads ahead past object 3
    const std::vector<unsigned char> later = Bodies(1, 99);
    H().Write(Object(3) + 8, later.data(), later.size());
    EXPECT_EQ(Body(2), Expected(2));
    EXPECT_EQ(Body(3), later);
    EXPECT_EQ(Body(4), Expected(4));
    // and the page rows hold what was read
    H().DropCaches();
    EXPECT_EQ(Body(3), later);
}

// A damaged page among those read ahead fails only its own reads: the pages before and after it
// stay readable, and the damage is reported when the page itself is read.
TEST_F(ReadPathTest, ADamagedPageAheadFailsOnlyItsOwnReads)
{
    const std::uint32_t damaged = 6; // bytes 3072..3583: object 3 (3024..4031)
    BreakChecksum(*db, one, damaged);
    H().DropCaches();
    EXPECT_EQ(Body(0), Expected(0));
    EXPECT_EQ(Body(1), Expected(1));
    EXPECT_EQ(Body(2), Expected(2));
    const std::string message = ExpectStoreError(kErrReadFault, [&] { Body(3); });
    EXPECT_NE(message.find("Page " + std::to_string(one) + ":6 "), std::string::npos) << message;
    EXPECT_EQ(Body(4), Expected(4));
    EXPECT_EQ(Body(39), Expected(39));
}

// A streaming read gives what Read gives, from cached and uncached pages alike, and leaves the
// cache as it was; damage and bad ranges are refused as a page read refuses them.
TEST_F(ReadPathTest, StreamingReadsMatchCachedReadsAndLeaveTheCache)
{
    Body(5); // pages 9 and 10 cached (object 5: 5040..6039), the rest not
    const std::size_t cached = H().CachedPageCount();
    struct Range {
        std::uint64_t from, n;
    };
    for (const Range r :
         {Range{0, 512}, Range{100, 3000}, Range{4600, 1600}, Range{5040, 8}, Range{0, 40320}, Range{40312, 8}}) {
        SCOPED_TRACE(r.from);
        std::vector<unsigned char> streamed(r.n), read(r.n);
        H().ReadStreaming(MakeKey(one, static_cast<std::uint32_t>(r.from)), streamed.data(), r.n);
        EXPECT_EQ(H().CachedPageCount(), cached);
        H().Read(MakeKey(one, static_cast<std::uint32_t>(r.from)), read.data(), r.n);
        EXPECT_EQ(streamed, read);
        H().DropCaches();
        Body(5);
    }
    std::vector<unsigned char> buffer(engine::Heap::kMaxStreamBytes + 1);
    ExpectStoreError(kErrTooLarge, [&] { H().ReadStreaming(first, buffer.data(), buffer.size()); });
    ExpectStoreError(kErrReadFault, [&] { H().ReadStreaming(MakeKey(one, 40000), buffer.data(), 400); });
    ExpectStoreError(kErrReadFault, [&] { H().ReadStreaming(MakeKey(99, 0), buffer.data(), 8); });
    BreakChecksum(*db, one, 20);
    const std::string message =
        ExpectStoreError(kErrReadFault, [&] { H().ReadStreaming(first, buffer.data(), 20000); });
    EXPECT_NE(message.find("Page " + std::to_string(one) + ":20 "), std::string::npos) << message;
    {
        engine::WriteScope ws(*db);
        db->Run("DELETE FROM page WHERE seg = ? AND pageno = 30", one);
        ws.Commit();
    }
    H().DropCaches();
    ExpectStoreError(kErrNotAStore, [&] { H().ReadStreaming(MakeKey(one, 14336), buffer.data(), 2048); });
}

// A page found whole is not summed again, but only while nothing else can have changed it: the
// same bytes read again come without a fault, and bytes that another connection damaged (its
// commit drops this connection's caches) are caught at the next read, whichever page it was.
TEST_F(ReadPathTest, APageSummedOnceIsSummedAgainOnceAnotherConnectionWroteIt)
{
    std::vector<unsigned char> buffer(20000), again(20000); // pages 0 to 39
    H().ReadStreaming(first, buffer.data(), buffer.size());
    H().ReadStreaming(first, again.data(), again.size());
    EXPECT_EQ(again, buffer);
    for (const std::uint32_t pageno : {0u, 20u, 39u}) {
        SCOPED_TRACE(pageno);
        H().ReadStreaming(first, buffer.data(), buffer.size()); // every page summed (or known whole)
        auto other = engine::Db::Open(dir.File("t.store"));
        std::vector<unsigned char> original;
        {
            engine::Statement q = other->Query("SELECT bytes FROM page WHERE seg = ? AND pageno = ?", one, pageno);
            ASSERT_TRUE(q.Step());
            original.assign(q.Blob(0), q.Blob(0) + q.Bytes(0));
        }
        other->Run("UPDATE page SET bytes = zeroblob(512) WHERE seg = ? AND pageno = ?", one, pageno);
        const std::string message =
            ExpectStoreError(kErrReadFault, [&] { H().ReadStreaming(first, buffer.data(), buffer.size()); });
        EXPECT_NE(message.find("Page " + std::to_string(one) + ":" + std::to_string(pageno) + " "), std::string::npos)
            << message;
        // its own bytes back: the page reads again
        other->Prepare("UPDATE page SET bytes = ? WHERE seg = ? AND pageno = ?")
            .BindBlob(1, original.data(), original.size())
            .Bind(2, one)
            .Bind(3, pageno)
            .Run();
        H().ReadStreaming(first, again.data(), again.size());
        EXPECT_EQ(again, buffer);
    }
}

// The member a loop looks up again and again answers from the dictionary it came from: after a
// change of the dictionary (and its undoing) the new layout, and never another store's.
TEST_F(StoreTest, MemberLookupsFollowTheDictionaryOfTheirStore)
{
    auto declare = [](engine::Db& d, int xOff, int yOff) {
        engine::WriteScope ws(d);
        d.Run("INSERT INTO member(type_id, ord, name, type_text, off, size) VALUES (?, 0, 'x', 'int32', ?, 4)", kPoint,
              xOff);
        d.Run("INSERT INTO member(type_id, ord, name, type_text, off, size) VALUES (?, 1, 'y', 'int32', ?, 4)", kPoint,
              yOff);
        ws.Commit();
        StoreTypeRegistry::Of(d).Invalidate();
    };
    declare(*db, 0, 4);
    engine::CreateOptions options;
    options.pageSize = 512;
    auto other = engine::Db::Create(dir.File("other.store"), options);
    AddFixtureTypes(*other);
    declare(*other, 4, 0); // the same class id, the members the other way round
    const StoreKey here = H().Allocate(one, kPoint, 0);
    const std::uint32_t otherSeg = engine::Heap::Of(*other).CreateSegment("One");
    const StoreKey there = engine::Heap::Of(*other).Allocate(otherSeg, kPoint, 0);
    auto offset = [](engine::Db& d, StoreKey object, const char* member) -> long long {
        engine::SlotAt at;
        if (!engine::FindSlot(d, object, member, at))
            return -1;
        return static_cast<long long>(at.address - object - engine::kBlockHeaderBytes);
    };
    for (int round = 0; round < 2; ++round) { // each answer right after the other store's
        EXPECT_EQ(offset(*db, here, "y"), 4);
        EXPECT_EQ(offset(*other, there, "y"), 0);
        EXPECT_EQ(offset(*db, here, "x"), 0);
        EXPECT_EQ(offset(*other, there, "x"), 4);
    }
    EXPECT_EQ(offset(*db, here, "z"), -1);
    {
        engine::WriteScope ws(*db);
        db->Run("UPDATE member SET off = 8 WHERE type_id = ? AND name = 'y'", kPoint);
        StoreTypeRegistry::Of(*db).Invalidate();
        EXPECT_EQ(offset(*db, here, "y"), 8);
    } // rolled back
    EXPECT_EQ(offset(*db, here, "y"), 4);
}

} // namespace
} // namespace coretest
