#include "CoreFixture.h"

namespace coretest {
namespace {

TEST_F(StoreTest, StatementsOfOneTextCanBeOpenTogetherAndSurviveEviction)
{
    db->Run("INSERT INTO meta(key, value) VALUES (?, ?)", "a", 1);
    db->Run("INSERT INTO meta(key, value) VALUES (?, ?)", "b", 2);
    const char* kText = "SELECT value FROM meta WHERE key = ?";
    engine::Statement outer = db->Query(kText, "a");
    ASSERT_TRUE(outer.Step());
    {
        engine::Statement inner = db->Query(kText, "b"); // same text, while the first is open
        ASSERT_TRUE(inner.Step());
        EXPECT_EQ(inner.Int(0), 2);
    }
    // Push the open statement's text out of the cache with 250 other texts.
    std::vector<std::string> texts;
    for (int i = 0; i < 250; ++i)
        texts.push_back("SELECT " + std::to_string(i));
    for (const std::string& t : texts)
        EXPECT_EQ(db->QueryInt(t.c_str()), std::stoi(t.substr(7)));
    EXPECT_EQ(outer.Int(0), 1);
    outer = engine::Statement(); // goes back (or is finalised) without harm
    EXPECT_EQ(db->QueryInt(kText, "b"), 2);
}

TEST_F(StoreTest, ValuesTravelOnlyAsParameters)
{
    // A name full of SQL stays a name.
    const std::string name = "x'); DROP TABLE segment; --";
    const std::uint32_t seg = H().CreateSegment(name);
    engine::SegmentInfo info;
    ASSERT_TRUE(H().GetSegment(seg, info));
    EXPECT_EQ(info.name, name);
    EXPECT_EQ(db->QueryInt("SELECT count(*) FROM segment"), 3);
    const std::uint64_t big = 0xFFFF'FFFF'0000'0001ull; // unsigned 64-bit values keep their bits
    db->Run("INSERT INTO meta(key, value) VALUES (?, ?)", "k", big);
    engine::Statement s = db->Query("SELECT value FROM meta WHERE key = ?", "k");
    ASSERT_TRUE(s.Step());
    EXPECT_EQ(s.UInt64(0), big);
}

TEST_F(StoreTest, SegmentNamesAreChecked)
{
    ExpectStoreError(kErrTooLarge, [&] { H().CreateSegment(std::string(256, 'n')); });
    ExpectStoreError(kErrConstraint, [&] { H().CreateSegment("tab\there"); });
    EXPECT_EQ(H().CreateSegment(""), 3u); // an unnamed segment is allowed
    EXPECT_EQ(H().SegmentCount(), 3);
}

} // namespace
} // namespace coretest

namespace coretest {
namespace {

// What one connection caches never hides another connection's committed writes.
TEST_F(StoreTest, AnotherConnectionsWritesAreSeen)
{
    const StoreKey a = H().Allocate(one, kRecord, 0);
    unsigned char body[24] = {};
    H().ReadLive(a + 8, body, sizeof body); // page, segment and type now cached here
    auto other = engine::Db::Open(dir.File("t.store"));
    auto& theirs = engine::Heap::Of(*other);
    const unsigned char seven[4] = {7, 7, 7, 7};
    theirs.Write(a + 8, seven, sizeof seven);
    const StoreKey b = theirs.Allocate(one, kPoint, 0);
    H().ReadLive(a + 8, body, sizeof body);
    EXPECT_EQ(body[0], 7);
    engine::BlockInfo info;
    EXPECT_TRUE(H().BlockAt(b, info)); // the segment grew over there
    theirs.Free(a);
    EXPECT_FALSE(H().BlockAt(a, info) && !info.IsFree());
    EXPECT_TRUE(Consistent(*db));
}

} // namespace
} // namespace coretest
