// Range records against a walk of the blocks, and the incremental load.
#include "ConnTestSupport.h"

#include <engine/conn/StoreHeapAccess.h>
#include <engine/core/StoreRuntime.h>
#include <engine/db/Db.h>
#include <engine/heap/StoreDatabase.h>

#include <memory>

namespace {

// Checks two things against independently computed answers: the per-segment range records, and the
// loading of objects in portions. For the first, a walk adds up counts and bytes for parts 1 to 4
// (index 0 stays unused), and each record must show the same sums. For the second, the tests add
// up the numbers reported by the batch and by-name calls and compare them with the store's object
// count. Load progress and cached labels live on the connection, so the order of calls within a
// test matters, and each test opens its own store connection.
struct Walked {
    std::uint64_t count[5] = {};
    std::uint64_t bytes[5] = {};
};

// Every block of the segment, header by header from offset 0 to the high-water mark.
Walked WalkSegment(engine::Heap& heap, std::uint32_t seg)
{
    Walked w;
    engine::SegmentInfo info;
    EXPECT_TRUE(heap.GetSegment(seg, info));
    for (std::uint64_t off = 0; off < info.hwm;) {
        engine::BlockInfo b;
        if (!heap.BlockAt(engine::MakeKey(seg, static_cast<std::uint32_t>(off)), b)) {
            ADD_FAILURE() << "no block at offset " << off << " of segment " << seg;
            break;
        }
        // The order of the tests decides the part: a free block is part 4 whatever else it
        // reports, then unnamed is 3, array is 2, and what remains is 1.
        const int part = b.IsFree() ? 4 : b.IsUnnamed() ? 3 : b.IsArray() ? 2 : 1;
        w.count[part] += 1;
        // Parts 1 and 2 add only the body, parts 3 and 4 the whole block, so the four sums
        // together can stay below the high-water mark.
        w.bytes[part] += part <= 2 ? b.bodyBytes : b.size;
        off += b.size;
    }
    return w;
}

void ExpectRecordMatchesWalk(StoreConnection& c, std::uint32_t seg)
{
    SCOPED_TRACE("segment " + std::to_string(seg));
    // The caller owns the returned record, so it is held in a unique_ptr at once.
    std::unique_ptr<StoreRangeRecord> r(c.GetSegmentRange(static_cast<int>(seg)));
    // A failed ASSERT leaves only this helper; the calling loop goes on with the next segment.
    ASSERT_TRUE(r);
    engine::Heap& heap = engine::Heap::Of(c.GetDb());
    engine::SegmentInfo info;
    heap.GetSegment(seg, info);
    const Walked w = WalkSegment(heap, seg);
    for (int part = 1; part <= 4; ++part) {
        const StoreRangePart* p = r->FindPart(part);
        ASSERT_TRUE(p) << "part " << part;
        EXPECT_EQ(p->m_nCount, w.count[part]) << "part " << part;
        EXPECT_EQ(p->m_nBytes, w.bytes[part]) << "part " << part;
    }
    EXPECT_EQ(r->m_nNumber, static_cast<int>(seg));
    EXPECT_EQ(engine::ToUtf8(r->m_strName), info.name);
    EXPECT_EQ(r->m_bNoName, info.name.empty() ? TRUE : FALSE);
    EXPECT_EQ(r->m_nQuantity, static_cast<int>(heap.PageSize()));
    // Page numbers count from 0, so a segment of 4 pages has 3 as its highest.
    EXPECT_EQ(r->m_nMax, info.pages - 1);
    EXPECT_EQ(r->m_nHigh, r->m_nMax);
    EXPECT_EQ(r->m_nLow, 0u);
    // One factor is widened before multiplying, so the product is formed in 64 bits.
    EXPECT_EQ(static_cast<std::uint64_t>(r->m_nTotal), std::uint64_t(info.pages) * heap.PageSize());
    EXPECT_EQ(static_cast<std::uint64_t>(r->m_nPart), w.bytes[1] + w.bytes[2]);
    // every byte below the high-water mark is in one of the four parts
    EXPECT_EQ(w.bytes[1] + w.bytes[2] + w.bytes[3] + w.bytes[4] <= info.hwm, true);
}

TEST(RangeRecords, AgreeWithAWalkOfEverySegment)
{
    for (const std::string& path : {SharedStores::Get().Tiny(), SharedStores::Get().Demo()}) {
        SCOPED_TRACE(path);
        auto c = OpenStore(path);
        for (std::uint32_t seg : engine::Heap::Of(c->GetDb()).SegmentNumbers())
            ExpectRecordMatchesWalk(*c, seg);
        EXPECT_EQ(c->GetSegmentRange(0), nullptr);
        EXPECT_EQ(c->GetSegmentRange(99), nullptr);
    }
}

TEST(RangeRecords, TheTinyStoreShowsItsFreeBlockAndCopiesKeepTheirOwnChain)
{
    auto c = OpenStore(SharedStores::Get().Tiny());
    std::unique_ptr<StoreRangeRecord> r(c->GetSegmentRange(1));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->FindPart(4)->m_nCount, 1u);
    EXPECT_GT(r->FindPart(3)->m_nCount, 0u); // the names are text blocks
    EXPECT_GT(r->m_nHigh, 0u);               // page size 512: the items span several pages

    StoreRangeRecord copy(*r);
    // Destroying the source first proves that the copy does not point into the source's chain.
    r.reset();
    ASSERT_TRUE(copy.FindPart(1));
    EXPECT_EQ(copy.FindPart(4)->m_nCount, 1u);
    StoreRangeRecord assigned;
    assigned = copy;
    // Freeing one chain must leave the assigned record's parts intact.
    copy.FreeChain();
    EXPECT_EQ(copy.m_pChain, nullptr);
    EXPECT_EQ(assigned.FindPart(4)->m_nCount, 1u);
}

// ---- incremental load

StoreKey ValueOf(StoreConnection& c, const char* entry)
{
    CString root;
    StoreKey key = 0;
    // An entry that is not found leaves the key at 0.
    if (c.FindRoot(T(entry), root))
        engine::ParseAddress(engine::ToUtf8(root), key);
    return key;
}

int LoadAllBatches(StoreConnection& c, int& batches)
{
    int total = 0, n = 0;
    batches = 0;
    BOOL more = TRUE;
    while (more) {
        more = c.LoadNextBatch(&n, 0);
        // Added before the result is tested, because the call that returns FALSE can still have
        // loaded objects, as with a store that fits in one batch.
        total += n;
        ++batches;
        // Ends the loop if the load never reports completion.
        if (batches > 100000)
            break;
    }
    return total;
}

std::uint64_t ReadingCount()
{
    return SharedStores::kDemoReadings + 5000;
}

TEST(IncrementalLoad, BatchesVisitThePreferredRootsFirstAndEveryObjectOnce)
{
    auto c = OpenStore(SharedStores::Get().Demo());
    const int objects = c->GetObjectCount();
    ASSERT_GT(objects, 2000);
    EXPECT_TRUE(c->HasMoreToLoad());
    EXPECT_TRUE(c->TestBrowseByName(T("Reading"))); // nothing started: counts as complete

    CStringList roots;
    roots.AddTail(T("Thermo-1"));
    roots.AddTail(T("no such entry"));
    // The roots are set before the first batch, since that batch must already contain them; the
    // unknown name must not make it fail.
    c->SetRootName(roots);
    int n = -1;
    ASSERT_TRUE(c->LoadNextBatch(&n, 0));
    EXPECT_GT(n, 0);
    EXPECT_LE(n, 2000);
    EXPECT_FALSE(c->CachedLabel(ValueOf(*c, "Thermo-1")).IsEmpty()); // segment 5, yet loaded first
    EXPECT_FALSE(c->TestBrowseByName(T("Reading")));
    EXPECT_EQ(c->SetShellByPair(T("Dictionary"), T("Reading")), 0);
    EXPECT_EQ(c->GetShellByName(), 0); // a batch load is pending

    int batches = 0;
    const int rest = LoadAllBatches(*c, batches);
    // The first batch was taken outside the helper, so its n is added to the rest.
    EXPECT_EQ(n + rest, objects);
    // With at most 2000 objects a batch, 4500 objects need at least 4500 / 2000 = 2 batches by
    // integer division.
    EXPECT_GE(batches + 1, objects / 2000);
    EXPECT_FALSE(c->HasMoreToLoad());
    EXPECT_FALSE(c->LoadNextBatch(&n, 0));
    EXPECT_EQ(n, 0);
    EXPECT_TRUE(c->TestBrowseByName(T("Reading")));
    EXPECT_TRUE(c->TestBrowseByName(T("Person")));
    EXPECT_TRUE(c->TestBrowseByName(T("Staff")));    // an alias names its class
    EXPECT_FALSE(c->TestBrowseByName(T("Address"))); // a compound has no objects
    EXPECT_TRUE(c->TestBrowseByName(T("alice")));    // a named entry with a value
    EXPECT_EQ(c->SetShellByPair(T("Dictionary"), T("Reading")), 1);
    EXPECT_EQ(c->LoadedCount(T("Reading")), ReadingCount());
    EXPECT_EQ(c->GetShellByName(), 1);
}

TEST(IncrementalLoad, TheNamePhaseAndTheBatchWalkNeverCountAnObjectTwice)
{
    auto c = OpenStore(SharedStores::Get().Demo());
    const int objects = c->GetObjectCount();
    int n = 0;
    std::uint64_t byName = 0;
    int calls = 0;
    // The call that finds nothing left returns FALSE and sets n to 0, so calls counts only those
    // that loaded something.
    while (c->LoadNextByName(T("Reading"), &n)) {
        EXPECT_LE(n, 1000);
        byName += static_cast<std::uint64_t>(n);
        ++calls;
    }
    EXPECT_EQ(n, 0);
    EXPECT_EQ(byName, ReadingCount());
    // Rounds up to full portions of 1000: 5001 objects would give 6000 / 1000 = 6 calls.
    EXPECT_EQ(calls, static_cast<int>((ReadingCount() + 999) / 1000));
    EXPECT_TRUE(c->TestBrowseByName(T("Reading")));
    EXPECT_FALSE(c->TestBrowseByName(T("Person")));

    EXPECT_TRUE(c->LoadNextByName(T("alice"), &n));
    EXPECT_EQ(n, 1);
    EXPECT_FALSE(c->LoadNextByName(T("alice"), &n));
    EXPECT_FALSE(c->LoadNextByName(T("no such name"), &n));
    EXPECT_FALSE(c->LoadNextByName(T("Empty slot"), &n));

    int batches = 0;
    // The batch walk skips what was loaded by name: all the readings, and the one object behind
    // "alice".
    EXPECT_EQ(LoadAllBatches(*c, batches), objects - static_cast<int>(ReadingCount()) - 1);
    EXPECT_EQ(c->LoadedCount(T("Reading")), ReadingCount());
    EXPECT_TRUE(c->TestBrowseByName(T("Person")));
}

TEST(IncrementalLoad, SettingsRestartAndSweep)
{
    auto c = OpenStore(SharedStores::Get().Demo());
    const int objects = c->GetObjectCount();
    int n = 0;

    // With this setting one call loads the whole class instead of at most 1000 objects.
    c->SetNameListSmall(TRUE);
    ASSERT_TRUE(c->LoadNextByName(T("Reading"), &n));
    EXPECT_EQ(static_cast<std::uint64_t>(n), ReadingCount());

    EXPECT_EQ(c->GetShellByPair(3, 256), 1);
    // The start position counts from 1, so 101 skips 100 objects. The restart also forgets the
    // readings loaded by name above, which is why the total below is objects - 100.
    ASSERT_TRUE(c->LoadNextBatch(&n, 101)); // restarts at the 101st object
    EXPECT_LE(n, 3000);
    int batches = 0;
    EXPECT_EQ(n + LoadAllBatches(*c, batches), objects - 100);

    ASSERT_TRUE(c->LoadNextBatch(&n, 1)); // restarts from the first object
    // Ends the load begun just above, so nothing is pending although only one batch was taken.
    c->ResetShellA();
    EXPECT_FALSE(c->HasMoreToLoad());
    EXPECT_FALSE(c->LoadNextBatch(&n, 0));
    EXPECT_EQ(c->GetShellByPair(2, 0), 0);
}

TEST(IncrementalLoad, CachedLabelsAreDroppedByNameAndAfterABatch)
{
    auto c = OpenStore(SharedStores::Get().Tiny());
    int n = 0;
    // FALSE here means that nothing is left after this batch, not that nothing was loaded; the
    // labels checked below come from it.
    EXPECT_FALSE(c->LoadNextBatch(&n, 0)); // the tiny store fits in one batch
    const StoreKey first = ValueOf(*c, "first");
    ASSERT_FALSE(c->CachedLabel(first).IsEmpty());
    const std::size_t cached = c->CachedLabelCount();
    EXPECT_EQ(cached, static_cast<std::size_t>(c->GetObjectCount()));

    c->BeginBatch();
    // A second begin does not need a second end.
    c->BeginBatch();
    c->SetShellValueB(T("Item"));
    EXPECT_FALSE(c->CachedLabel(first).IsEmpty()); // deferred while a batch is open
    c->EndBatch();                                 // ends both
    EXPECT_TRUE(c->CachedLabel(first).IsEmpty());
    // Only labels of the named class go; others stay cached until ResetShell clears them all.
    EXPECT_LT(c->CachedLabelCount(), cached);
    EXPECT_GT(c->CachedLabelCount(), 0u);
    c->ResetShell();
    EXPECT_EQ(c->CachedLabelCount(), 0u);
}

} // namespace
