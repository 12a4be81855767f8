// Stored collections past one chunk of element slots: the sizes around the chunk size, growth one
// element at a time and in bulk, walks and positional access at the ends, removal across chunks,
// the single-block form of older stores (read as it stands, converted when it grows) and chunk
// directories that do not describe chunks.
#include "ValuesFixture.h"

#include <engine/heap/Invariants.h>
#include <engine/values/StoreCollection.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

constexpr std::uint32_t kChunk = engine::StoredCollections::kChunkElements;

class ChunkedCollectionTest : public ValuesTest {
protected:
    void SetUp() override
    {
        ValuesTest::SetUp();
        for (int i = 0; i < 7; ++i)
            m_objects.push_back(New("Reading"));
    }
    // The element at position i of the lists these tests write: few objects, repeated, in an
    // order that tells neighbouring positions apart.
    StoreKey Expected(std::uint64_t i) const { return m_objects[(i * 3 + i / 7) % m_objects.size()]; }
    std::vector<StoreKey> Run(std::uint64_t from, std::uint64_t n) const
    {
        std::vector<StoreKey> out;
        for (std::uint64_t i = from; i < from + n; ++i)
            out.push_back(Expected(i));
        return out;
    }
    static StoreKey ListType() { return StoreTypeRegistry::Of(Db()).ForText("list<Reading>")->Id(); }
    // Count, both ends, one step beyond, a whole walk forward and a step back from the end.
    void ExpectList(StoreKey list, std::uint64_t n, const std::string& what)
    {
        ASSERT_EQ(StoreCollection::GetCount(list), n) << what;
        if (n) {
            EXPECT_EQ(StoreCollection::GetAt(list, 0), Expected(0)) << what;
            EXPECT_EQ(StoreCollection::GetAt(list, static_cast<unsigned>(n - 1)), Expected(n - 1)) << what;
        }
        EXPECT_EQ(CodeOf([&] { StoreCollection::GetAt(list, static_cast<unsigned>(n)); }), kErrInvalidKey) << what;
        std::unique_ptr<StoreCollectionCursor> c(StoreCollectionCursor::Open(list));
        std::uint64_t seen = 0;
        for (StoreKey k = FirstCursorEntry(c.get()); k; k = NextCursorEntry(c.get()), ++seen)
            if (k != Expected(seen)) {
                ADD_FAILURE() << what << ": element " << seen;
                return;
            }
        EXPECT_EQ(seen, n) << what;
        if (n > 1) {
            EXPECT_EQ(PreviousCursorEntry(c.get()), Expected(n - 1)) << what;
            EXPECT_EQ(PreviousCursorEntry(c.get()), Expected(n - 2)) << what;
        }
        std::vector<std::string> problems;
        EXPECT_TRUE(engine::CheckInvariants(Db(), &problems)) << what << ": " << (problems.empty() ? "" : problems[0]);
    }
    // Blocks of references (element slots) in the segment.
    static std::uint64_t RefArrays(std::uint32_t seg = 1)
    {
        for (const auto& row : engine::Heap::Of(Db()).Usage(seg))
            if (row.typeId == kTypeRef)
                return row.arrays;
        return 0;
    }
    std::vector<StoreKey> m_objects;
};

TEST_F(ChunkedCollectionTest, SizesAroundTheChunkSize)
{
    const std::uint64_t sizes[] = {kChunk - 1, kChunk, kChunk + 1, 2 * kChunk, 2 * kChunk + 1, 5 * kChunk + 3};
    for (std::uint64_t n : sizes) {
        // written at once, and in uneven runs that cross the chunk borders (the directory grows
        // from 4 to 8 chunks on the way to the largest size)
        const StoreKey once = engine::StoredCollections::Create(Db(), 1, ListType());
        auto all = Run(0, n);
        engine::StoredCollections::AppendAll(Db(), once, all.data(), all.size());
        ExpectList(once, n, "at once, " + std::to_string(n));
        const StoreKey runs = engine::StoredCollections::Create(Db(), 1, ListType());
        for (std::uint64_t at = 0; at < n;) {
            const std::uint64_t len = std::min<std::uint64_t>(n - at, 3001);
            auto part = Run(at, len);
            engine::StoredCollections::AppendAll(Db(), runs, part.data(), part.size());
            at += len;
        }
        ExpectList(runs, n, "in runs, " + std::to_string(n));
        const StoreKey reserved = engine::StoredCollections::Create(Db(), 1, ListType(), static_cast<std::uint32_t>(n));
        engine::StoredCollections::AppendAll(Db(), reserved, all.data(), all.size());
        ExpectList(reserved, n, "with its capacity made at once, " + std::to_string(n));
    }
}

TEST_F(ChunkedCollectionTest, GrowsOneElementAtATimeAcrossTheBorder)
{
    const StoreKey list = engine::StoredCollections::Create(Db(), 1, ListType());
    auto first = Run(0, kChunk - 2);
    engine::StoredCollections::AppendAll(Db(), list, first.data(), first.size());
    StoreCollection c(list);
    for (std::uint64_t i = kChunk - 2; i < kChunk + 3; ++i) {
        c.SetDefinitionValue(Expected(i));
        ASSERT_EQ(StoreCollection::GetAt(list, static_cast<unsigned>(i)), Expected(i)) << i;
    }
    ExpectList(list, kChunk + 3, "one at a time");
    EXPECT_EQ(RefArrays(), 2u) << "two chunks, nothing left of the single block it grew out of";
    EXPECT_TRUE(c.Contains(Expected(kChunk + 2)));

    // removing the first element moves every other one position down, across the chunk border
    const StoreKey head = StoreCollection::GetAt(list, 0);
    const StoreKey atBorder = StoreCollection::GetAt(list, kChunk);
    c.Remove(head);
    ASSERT_EQ(StoreCollection::GetCount(list), kChunk + 2);
    EXPECT_EQ(StoreCollection::GetAt(list, kChunk - 1), atBorder);
    EXPECT_EQ(StoreCollection::GetAt(list, kChunk + 1), Expected(kChunk + 2));

    // freeing the list frees its chunks and their directory
    engine::StoredCollections::Destroy(Db(), list);
    EXPECT_EQ(RefArrays(), 0u);
    std::vector<std::string> problems;
    EXPECT_TRUE(engine::CheckInvariants(Db(), &problems)) << (problems.empty() ? "" : problems[0]);
}

TEST_F(ChunkedCollectionTest, SetsSkipDuplicatesInEveryChunk)
{
    // a set of many distinct objects past one chunk, then the same objects again
    std::vector<StoreKey> objects;
    const StoreTypeInfo* person = Types().Resolve("Person");
    engine::WriteScope scope(Db());
    const StoreKey first = engine::Heap::Of(Db()).AllocateRun(1, person->Id(), kChunk + 100, nullptr);
    const auto stride = static_cast<StoreKey>(engine::RoundUp8(8 + person->Size()));
    for (std::uint32_t i = 0; i < kChunk + 100; ++i)
        objects.push_back(first + i * stride);
    scope.Commit();
    const StoreKey set =
        engine::StoredCollections::Create(Db(), 1, StoreTypeRegistry::Of(Db()).ForText("set<Person>")->Id());
    engine::StoredCollections::AppendAll(Db(), set, objects.data(), objects.size());
    engine::StoredCollections::AppendAll(Db(), set, objects.data(), objects.size());
    StoreCollection c(set);
    c.SetDefinitionValue(objects.back());
    EXPECT_EQ(StoreCollection::GetCount(set), kChunk + 100);
    EXPECT_EQ(StoreCollection::GetAt(set, kChunk + 99), objects.back());
}

// A walk reads several chunks at a time and steps through their slots without bookkeeping per
// element: the place, index and cost it reports, the marks a later jump uses and the empty slots
// it steps over stay what a step-by-step walk gives, at the chunk borders and the run's ends.
TEST_F(ChunkedCollectionTest, AWalkReportsEveryPlaceAcrossChunksAndEmptySlots)
{
    const std::uint64_t n = 10 * kChunk + 5; // more than one run of chunks
    const StoreKey list = engine::StoredCollections::Create(Db(), 1, ListType());
    auto all = Run(0, n);
    engine::StoredCollections::AppendAll(Db(), list, all.data(), all.size());
    // empty slots at the first place, around a mark step, at both sides of chunk borders (one
    // of them the border between two runs) and at the end
    const std::uint64_t empty[] = {0, 63, 64, 65, kChunk - 1, kChunk, 3 * kChunk + 1, 8 * kChunk, n - 1};
    StoreKey directory = 0;
    engine::Heap::Of(Db()).Read(list + engine::kBlockHeaderBytes, &directory, 8);
    for (std::uint64_t at : empty) {
        StoreKey chunk = 0;
        engine::Heap::Of(Db()).Read(directory + at / kChunk * 8, &chunk, 8);
        const StoreKey zero = 0;
        engine::Heap::Of(Db()).Write(chunk + at % kChunk * 8, &zero, 8);
    }
    std::vector<std::uint64_t> places; // the position of each element the walk is to yield
    for (std::uint64_t i = 0; i < n; ++i)
        if (std::find(std::begin(empty), std::end(empty), i) == std::end(empty))
            places.push_back(i);

    std::unique_ptr<StoreCollectionCursor> c(StoreCollectionCursor::Open(list));
    std::size_t k = 0;
    for (StoreKey e = FirstCursorEntry(c.get()); e; e = NextCursorEntry(c.get()), ++k) {
        ASSERT_LT(k, places.size());
        const auto at = static_cast<long long>(places[k]);
        if (e != Expected(places[k]) || c->GetPosition() != at || c->GetIndex() != static_cast<long long>(k) ||
            c->GetCurrent() != e || !c->HasElement() || c->GetExamined() != at + 1) {
            ADD_FAILURE() << "element " << k << " at " << at << ": position " << c->GetPosition() << ", index "
                          << c->GetIndex() << ", examined " << c->GetExamined();
            return;
        }
    }
    EXPECT_EQ(k, places.size());
    EXPECT_FALSE(c->HasElement());
    EXPECT_EQ(PreviousCursorEntry(c.get()), Expected(places.back()));

    // jumps back to places the walk passed cost at most one mark step (plus the empty slots)
    const std::size_t targets[] = {0, 1, 62, 63, kChunk - 3, kChunk + 1, 8 * kChunk - 2, places.size() - 1};
    for (std::size_t t : targets) {
        const long long before = c->GetExamined();
        EXPECT_EQ(c->Seek(static_cast<long long>(t)), Expected(places[t])) << t;
        EXPECT_EQ(c->GetPosition(), static_cast<long long>(places[t])) << t;
        EXPECT_LE(c->GetExamined() - before, StoreCollectionCursor::kMarkStep + 4) << t;
    }
    // a walk on from a jump, and a step back inside a run
    c->Seek(static_cast<long long>(kChunk - 3));
    for (int i = 0; i < 5; ++i)
        NextCursorEntry(c.get());
    EXPECT_EQ(c->GetIndex(), static_cast<long long>(kChunk + 2));
    EXPECT_EQ(c->GetCurrent(), Expected(places[kChunk + 2]));
    EXPECT_EQ(PreviousCursorEntry(c.get()), Expected(places[kChunk + 1]));
    EXPECT_EQ(c->GetIndex(), static_cast<long long>(kChunk + 1));
}

// A walk that reads the chunks ahead of its place in one go meets a damaged chunk where it lies:
// every element before it is yielded, then the walk stops at the damage.
TEST_F(ChunkedCollectionTest, AWalkYieldsEveryElementBeforeADamagedChunk)
{
    for (const std::uint32_t damaged : {1u, 2u, 5u}) {
        SCOPED_TRACE(damaged);
        const StoreKey list = engine::StoredCollections::Create(Db(), 1, ListType());
        auto all = Run(0, 6 * kChunk);
        engine::StoredCollections::AppendAll(Db(), list, all.data(), all.size());
        StoreKey directory = 0, good = 0;
        engine::Heap::Of(Db()).Read(list + engine::kBlockHeaderBytes, &directory, 8);
        engine::Heap::Of(Db()).Read(directory + damaged * 8, &good, 8);
        const StoreKey text = engine::ValueWriter::NewText(Db(), 1, "not a chunk");
        engine::Heap::Of(Db()).Write(directory + damaged * 8, &text, 8);
        std::unique_ptr<StoreCollectionCursor> c(StoreCollectionCursor::Open(list));
        std::uint64_t seen = 0;
        EXPECT_EQ(CodeOf([&] {
                      for (StoreKey k = FirstCursorEntry(c.get()); k && k == Expected(seen);
                           k = NextCursorEntry(c.get()))
                          ++seen;
                  }),
                  kErrNotAStore);
        EXPECT_EQ(seen, std::uint64_t(damaged) * kChunk) << "the elements before the damaged chunk";
        engine::Heap::Of(Db()).Write(directory + damaged * 8, &good, 8);
        engine::StoredCollections::Destroy(Db(), list);
    }
}

// The body of a stored collection: the key of its slots, count, capacity.
void WriteBody(StoreKey collection, StoreKey elements, std::uint32_t count, std::uint32_t capacity)
{
    unsigned char b[16];
    std::memcpy(b, &elements, 8);
    std::memcpy(b + 8, &count, 4);
    std::memcpy(b + 12, &capacity, 4);
    engine::Heap::Of(engine::Db::Current()).Write(collection + engine::kBlockHeaderBytes, b, 16);
}

TEST_F(ChunkedCollectionTest, TheSingleBlockOfOlderStoresIsReadAndConvertedWhenItGrows)
{
    // an older store keeps any list in one block of references
    const std::uint32_t n = 3 * kChunk - 5, capacity = 3 * kChunk;
    const StoreKey list = engine::StoredCollections::Create(Db(), 1, ListType());
    auto all = Run(0, n);
    const StoreKey block = engine::ValueWriter::NewArray(Db(), 1, kTypeRef, capacity);
    for (std::uint64_t at = 0; at < n; at += 4096)
        engine::Heap::Of(Db()).Write(block + at * 8, all.data() + at,
                                     static_cast<std::size_t>(std::min<std::uint64_t>(4096, n - at) * 8));
    WriteBody(list, block, n, capacity);
    ExpectList(list, n, "the single block");
    EXPECT_EQ(RefArrays(), 1u);

    // filling its capacity keeps the block; growing past it moves the elements into chunks
    auto fill = Run(n, 5);
    engine::StoredCollections::AppendAll(Db(), list, fill.data(), fill.size());
    ExpectList(list, capacity, "the single block filled");
    EXPECT_EQ(RefArrays(), 1u);
    auto more = Run(capacity, 2);
    engine::StoredCollections::AppendAll(Db(), list, more.data(), more.size());
    ExpectList(list, capacity + 2, "converted");
    EXPECT_EQ(RefArrays(), 4u) << "four chunks; the single block was freed";
}

TEST_F(ChunkedCollectionTest, DirectoriesThatDoNotDescribeChunksAreRefused)
{
    const StoreKey text = engine::ValueWriter::NewText(Db(), 1, "not a chunk");
    const StoreKey shortRefs = engine::ValueWriter::NewArray(Db(), 1, kTypeRef, 16);
    engine::SegmentInfo seg;
    ASSERT_TRUE(engine::Heap::Of(Db()).GetSegment(1, seg));
    struct Case {
        const char* what;
        StoreKey slot; // what the directory's second slot holds
    };
    const Case cases[] = {
        {"an empty slot", 0},
        {"a text block", text},
        {"a block of 16 references", shortRefs},
        {"a key inside a chunk", 0}, // filled in below
        {"beyond the high-water mark", engine::MakeKey(1, static_cast<std::uint32_t>(seg.hwm + 4096))},
        {"an unknown segment", engine::MakeKey(77, 8)},
    };
    for (const auto& c : cases) {
        const StoreKey list = engine::StoredCollections::Create(Db(), 1, ListType());
        auto all = Run(0, 2 * kChunk + 10);
        engine::StoredCollections::AppendAll(Db(), list, all.data(), all.size());
        StoreKey directory = 0;
        engine::Heap::Of(Db()).Read(list + engine::kBlockHeaderBytes, &directory, 8);
        StoreKey bad = c.slot;
        if (std::string(c.what) == "a key inside a chunk")
            engine::Heap::Of(Db()).Read(directory, &bad, 8), bad += 64;
        StoreKey good = 0;
        engine::Heap::Of(Db()).Read(directory + 8, &good, 8);
        engine::Heap::Of(Db()).Write(directory + 8, &bad, 8);

        EXPECT_EQ(StoreCollection::GetCount(list), 2 * kChunk + 10) << c.what;
        EXPECT_EQ(StoreCollection::GetAt(list, 5), Expected(5)) << c.what << ": the chunks before it read";
        EXPECT_EQ(StoreCollection::GetAt(list, 2 * kChunk + 9), Expected(2 * kChunk + 9)) << c.what;
        std::string message;
        try {
            StoreCollection::GetAt(list, kChunk);
        } catch (StoreException* e) {
            message = U8(e->GetMessage()) + " [" + std::to_string(e->GetCode()) + "]";
            e->Delete();
        }
        EXPECT_NE(message.find("is damaged (the collection"), std::string::npos) << c.what << ": " << message;
        EXPECT_NE(message.find("[" + std::to_string(kErrNotAStore) + "]"), std::string::npos) << message;
        std::unique_ptr<StoreCollectionCursor> cursor(StoreCollectionCursor::Open(list));
        EXPECT_EQ(CodeOf([&] {
                      for (StoreKey k = FirstCursorEntry(cursor.get()); k; k = NextCursorEntry(cursor.get())) {
                      }
                  }),
                  kErrNotAStore)
            << c.what << ": a walk stops at the damage";
        std::vector<std::string> problems;
        EXPECT_FALSE(engine::CheckInvariants(Db(), &problems)) << c.what;
        EXPECT_EQ(CodeOf([&] { StoreCollection(list).Remove(Expected(0)); }), kErrNotAStore)
            << c.what << ": a removal that would move elements through the damage";
        EXPECT_EQ(StoreCollection::GetCount(list), 2 * kChunk + 10) << c.what << ": the failed removal took back all";
        EXPECT_EQ(StoreCollection::GetAt(list, 0), Expected(0)) << c.what;
        engine::Heap::Of(Db()).Write(directory + 8, &good, 8);
        engine::StoredCollections::Destroy(Db(), list);
    }

    // counts and capacities that promise more than the directory holds read only what it holds
    const StoreKey list = engine::StoredCollections::Create(Db(), 1, ListType());
    auto all = Run(0, kChunk + 1);
    engine::StoredCollections::AppendAll(Db(), list, all.data(), all.size());
    StoreKey directory = 0;
    engine::Heap::Of(Db()).Read(list + engine::kBlockHeaderBytes, &directory, 8);
    WriteBody(list, directory, 0xFFFFFFF0u, 0xFFFFFFF0u);
    EXPECT_EQ(StoreCollection::GetCount(list), 4 * kChunk) << "four directory slots";
    EXPECT_EQ(StoreCollection::GetAt(list, kChunk), Expected(kChunk));
    EXPECT_EQ(CodeOf([&] { StoreCollection::GetAt(list, 2 * kChunk); }), kErrNotAStore) << "an empty slot";
    std::vector<std::string> problems;
    EXPECT_FALSE(engine::CheckInvariants(Db(), &problems));
}

} // namespace
