// A cursor placed on an element by its index: filtered and plain, forward, back, to both ends and
// past them, and what a jump costs once the cursor has passed the place (at most one mark step of
// the view, however long the prefix).
#include "ValuesFixture.h"

#include <engine/values/StoreCollection.h>

#include <memory>
#include <vector>

namespace {

class CursorSeekTest : public ValuesTest {
protected:
    void SetUp() override
    {
        ValuesTest::SetUp();
        // statuses 0, 1, 2, 0, 1, 2, ...: the filter "status = 1" keeps every third reading
        for (int i = 0; i < kReadings; ++i) {
            const StoreKey r = New("Reading");
            engine::ValueWriter::SetNumber(Db(), r, "status", i % 3);
            m_readings.push_back(r);
            if (i % 3 == 1)
                m_kept.push_back(r);
        }
        m_list = Collection("list<Reading>", m_readings);
        m_filter.reset(StoreCollection::MakeFilter(T("Reading"), T("status = 1")));
    }
    static constexpr int kReadings = 3000;
    std::vector<StoreKey> m_readings, m_kept;
    StoreKey m_list = 0;
    std::unique_ptr<StoreCollection> m_filter;
};

TEST_F(CursorSeekTest, AnIndexGivesTheElementTheWalkGives)
{
    struct Case {
        const char* what;
        bool filtered;
    };
    for (const Case& c : {Case{"plain", false}, Case{"filtered", true}}) {
        SCOPED_TRACE(c.what);
        const std::vector<StoreKey>& want = c.filtered ? m_kept : m_readings;
        const long long n = static_cast<long long>(want.size());
        std::unique_ptr<StoreCollectionCursor> cur(c.filtered
                                                       ? StoreCollectionCursor::OpenFiltered(m_list, m_filter.get())
                                                       : StoreCollectionCursor::Open(m_list));
        // forward, a jump back into the first mark step, to the end, past it, back to the start
        for (long long i : {0LL, 5LL, 63LL, 64LL, 65LL, 3LL, n - 1, n / 2, n - 2, 1LL, 0LL, n / 3 + 7}) {
            EXPECT_EQ(cur->Seek(i), want[static_cast<std::size_t>(i)]) << i;
            EXPECT_EQ(cur->GetIndex(), i);
            EXPECT_TRUE(cur->HasElement());
        }
        EXPECT_EQ(cur->Seek(n), 0u) << "one past the end";
        EXPECT_FALSE(cur->HasElement());
        EXPECT_EQ(cur->Seek(-1), 0u);
        // the steps go on from the place a jump left: next, and back from the end
        EXPECT_EQ(cur->Seek(10), want[10]);
        EXPECT_EQ(NextCursorEntry(cur.get()), want[11]);
        EXPECT_EQ(cur->GetIndex(), 11);
        EXPECT_EQ(PreviousCursorEntry(cur.get()), want[10]);
        EXPECT_EQ(cur->GetIndex(), 10);
        while (NextCursorEntry(cur.get())) {
        }
        EXPECT_EQ(PreviousCursorEntry(cur.get()), want.back());
        EXPECT_EQ(cur->GetIndex(), n - 1);
    }
}

TEST_F(CursorSeekTest, AJumpToAPassedPlaceCostsOneMarkStepNotThePrefix)
{
    std::unique_ptr<StoreCollectionCursor> cur(StoreCollectionCursor::OpenFiltered(m_list, m_filter.get()));
    // one walk to the end (as a filtered list counts its elements)
    long long n = 0;
    for (FirstCursorEntry(cur.get()); CursorHasElement(cur.get()); NextCursorEntry(cur.get()))
        ++n;
    ASSERT_EQ(n, static_cast<long long>(m_kept.size()));
    // a filtered element stands for three of the view: one mark step is at most 3 x kMarkStep
    const long long kMostPerJump = 3 * StoreCollectionCursor::kMarkStep + 3;
    for (long long i : {n - 1, 0LL, n / 2, n - 50, 17LL, n - 1, n / 2 - 1}) {
        const long long before = cur->GetExamined();
        EXPECT_EQ(cur->Seek(i), m_kept[static_cast<std::size_t>(i)]) << i;
        EXPECT_LE(cur->GetExamined() - before, kMostPerJump) << "the jump to " << i << " walked the prefix";
    }
}

// A count in slices: each slice examines at most its budget, the count ends at what the filtered
// cursor yields, and a cursor that never stepped finds every place the count passed marked.
TEST_F(CursorSeekTest, ACountInSlicesGivesTheYieldedCountAndMarksItsPlaces)
{
    struct Case {
        const char* what;
        bool filtered;
        long long budget;
    };
    for (const Case& c : {Case{"filtered, small slices", true, 7}, Case{"filtered, one slice", true, 1 << 20},
                          Case{"plain", false, 100}}) {
        SCOPED_TRACE(c.what);
        const std::vector<StoreKey>& want = c.filtered ? m_kept : m_readings;
        std::unique_ptr<StoreCollectionCursor> cur(c.filtered
                                                       ? StoreCollectionCursor::OpenFiltered(m_list, m_filter.get())
                                                       : StoreCollectionCursor::Open(m_list));
        StoreCollectionCursor::CountWalk walk;
        long long slices = 0, examined = 0;
        while (!cur->CountOn(walk, c.budget)) {
            ASSERT_LE(walk.examined - examined, c.budget);
            ASSERT_LE(walk.counted, static_cast<long long>(want.size()));
            examined = walk.examined;
            ASSERT_LT(++slices, 100000);
        }
        EXPECT_EQ(walk.counted, static_cast<long long>(want.size()));
        EXPECT_EQ(walk.examined, kReadings);
        EXPECT_TRUE(cur->CountOn(walk, c.budget)) << "a count that ended stays ended";
        EXPECT_EQ(walk.counted, static_cast<long long>(want.size()));
        // the count's marks: jumps anywhere cost one mark step of the view
        const long long n = walk.counted;
        const long long kMostPerJump = 3 * StoreCollectionCursor::kMarkStep + 3;
        for (long long i : {n - 1, n / 2, 64LL, 63LL, 0LL, n - 65}) {
            const long long before = cur->GetExamined();
            EXPECT_EQ(cur->Seek(i), want[static_cast<std::size_t>(i)]) << i;
            EXPECT_LE(cur->GetExamined() - before, kMostPerJump) << "the jump to " << i << " walked the prefix";
        }
    }
    // an empty collection ends at once with nothing counted
    const StoreKey empty = Collection("list<Reading>", {});
    std::unique_ptr<StoreCollectionCursor> cur(StoreCollectionCursor::OpenFiltered(empty, m_filter.get()));
    StoreCollectionCursor::CountWalk walk;
    EXPECT_TRUE(cur->CountOn(walk, 10));
    EXPECT_EQ(walk.counted, 0);
}

TEST_F(CursorSeekTest, ACollectionThatChangedSizeIsWalkedAgain)
{
    std::unique_ptr<StoreCollectionCursor> cur(StoreCollectionCursor::Open(m_list));
    ASSERT_EQ(cur->Seek(500), m_readings[500]);
    // an element appended: the cursor takes its marks afresh and finds the new size
    StoreCollection list(m_list);
    const StoreKey extra = New("Reading");
    list.SetDefinitionValue(extra);
    EXPECT_EQ(cur->Seek(kReadings), extra) << "the new last element";
    EXPECT_EQ(cur->Seek(200), m_readings[200]);
}

// A backward read from the end: the last elements the cursor yields, nearest first, with their
// places; it examines only what lies between the end and the last of them, stops at its lowest
// place or budget, goes on from where it stopped, and leaves the cursor's own place alone.
TEST_F(CursorSeekTest, ABackwardReadGivesTheLastElementsWithoutThePrefix)
{
    // a chunked stored collection besides the plain one: its runs break at the chunks
    std::vector<StoreKey> many;
    for (int k = 0; k < 7; ++k)
        many.insert(many.end(), m_readings.begin(), m_readings.end());
    const StoreKey chunked = Collection("list<Reading>", many);
    struct Case {
        const char* what;
        StoreKey list;
        bool filtered;
        long long wanted;
    };
    std::vector<StoreKey> manyKept;
    for (std::size_t i = 0; i < many.size(); ++i)
        if (i % 3 == 1)
            manyKept.push_back(many[i]);
    for (const Case& c : {Case{"plain", m_list, false, 100}, Case{"filtered", m_list, true, 100},
                          Case{"filtered, all", m_list, true, 5000}, Case{"chunked, filtered", chunked, true, 7000}}) {
        SCOPED_TRACE(c.what);
        const std::vector<StoreKey>& all = c.list == m_list ? m_readings : many;
        const std::vector<StoreKey>& want = c.filtered ? (c.list == m_list ? m_kept : manyKept) : all;
        std::unique_ptr<StoreCollectionCursor> cur(c.filtered
                                                       ? StoreCollectionCursor::OpenFiltered(c.list, m_filter.get())
                                                       : StoreCollectionCursor::Open(c.list));
        EXPECT_EQ(cur->GetViewSize(), static_cast<long long>(all.size()));
        ASSERT_EQ(cur->Seek(5), want[5]);
        std::vector<StoreKey> keys;
        std::vector<long long> places;
        const long long before = cur->GetExamined();
        const long long next = cur->ReadBackward(-1, 0, c.wanted, 1LL << 40, keys, places);
        const long long n = std::min<long long>(c.wanted, static_cast<long long>(want.size()));
        ASSERT_EQ(static_cast<long long>(keys.size()), n);
        for (long long k = 0; k < n; ++k) {
            ASSERT_EQ(keys[std::size_t(k)], want[want.size() - 1 - std::size_t(k)]) << k;
            ASSERT_EQ(all[std::size_t(places[std::size_t(k)])], keys[std::size_t(k)]) << k;
        }
        // it stops at the last one it wanted, or at the start when there are fewer
        EXPECT_EQ(next, c.wanted > static_cast<long long>(want.size()) ? 0 : places.back());
        // what it examined: the view from the end down to the last one found
        EXPECT_EQ(cur->GetExamined() - before, static_cast<long long>(all.size()) - next);
        if (c.wanted > static_cast<long long>(want.size())) {
            EXPECT_EQ(cur->ReadBackward(next, 0, 10, 1LL << 40, keys, places), 0) << "the start reached";
            EXPECT_EQ(static_cast<long long>(keys.size()), n);
        }
        // the cursor stayed where it was
        EXPECT_EQ(cur->GetIndex(), 5);
        EXPECT_EQ(NextCursorEntry(cur.get()), want[6]);
    }
    // in slices of a budget, with a lowest place: the slices join up to the one read
    std::unique_ptr<StoreCollectionCursor> cur(StoreCollectionCursor::OpenFiltered(m_list, m_filter.get()));
    std::vector<StoreKey> keys;
    std::vector<long long> places;
    long long at = -1;
    int slices = 0;
    const long long lowest = 2000;
    while (at != lowest) {
        const long long was = at < 0 ? kReadings : at;
        at = cur->ReadBackward(at, lowest, 1 << 20, 17, keys, places);
        ASSERT_LE(was - at, 17);
        ASSERT_GE(at, lowest);
        ASSERT_LT(++slices, 1000);
    }
    ASSERT_EQ(keys.size(), std::size_t(kReadings - lowest) / 3);
    for (std::size_t k = 0; k < keys.size(); ++k)
        ASSERT_EQ(keys[k], m_kept[m_kept.size() - 1 - k]) << k;
    // nothing below the lowest place, and an empty collection gives nothing
    EXPECT_EQ(cur->ReadBackward(lowest, lowest, 10, 100, keys, places), lowest);
    const StoreKey empty = Collection("list<Reading>", {});
    std::unique_ptr<StoreCollectionCursor> none(StoreCollectionCursor::OpenFiltered(empty, m_filter.get()));
    keys.clear();
    EXPECT_EQ(none->ReadBackward(-1, 0, 10, 100, keys, places), 0);
    EXPECT_TRUE(keys.empty());
}

// A count that a backward read met: it ends where the read has been, with what lies before.
TEST_F(CursorSeekTest, ACountEndsWhereABackwardReadHasBeen)
{
    for (long long end : {0LL, 1LL, 2LL, 1500LL, 2999LL}) {
        SCOPED_TRACE(end);
        std::unique_ptr<StoreCollectionCursor> cur(StoreCollectionCursor::OpenFiltered(m_list, m_filter.get()));
        StoreCollectionCursor::CountWalk walk;
        walk.end = end;
        int slices = 0;
        while (!cur->CountOn(walk, 10))
            ASSERT_LT(++slices, 1000);
        EXPECT_EQ(walk.counted, (end + 1) / 3) << "the kept elements below the end";
        EXPECT_LE(walk.Frontier(), end + 1);
    }
}

} // namespace
