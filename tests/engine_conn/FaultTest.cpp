// A write of the connection that fails at any of its SQLite writes leaves the store as it was.
#include "ConnTestSupport.h"

#include <engine/conn/StoreHeapAccess.h>
#include <engine/db/Db.h>
#include <engine/heap/Invariants.h>
#include <engine/values/StoreCollection.h>
#include <engine/values/StoreValueRef.h>

#include <filesystem>
#include <memory>

namespace {

// Holds counts and no contents. A change that leaves all the counts equal passes the comparison,
// so the invariant check is run beside it after each failure.
struct Snapshot {
    int roots = 0, items = 0, blocks = 0, objects = 0;
    std::int64_t pages = 0;
    bool operator==(const Snapshot&) const = default;
};

// A query that gives no value is recorded as -1, which cannot be mistaken for the count of an
// empty table.
Snapshot Take(StoreConnection& c)
{
    auto& db = c.GetDb();
    Snapshot s;
    s.roots = static_cast<int>(db.QueryInt("SELECT count(*) FROM root").value_or(-1));
    s.items = static_cast<int>(db.QueryInt("SELECT count(*) FROM item").value_or(-1));
    s.blocks = static_cast<int>(db.QueryInt("SELECT count(*) FROM named_block").value_or(-1));
    s.pages = db.QueryInt("SELECT count(*) FROM page").value_or(-1);
    s.objects = c.GetObjectCount();
    return s;
}

// Runs write once counting its SQLite writes, then once failing at each of them.
void ExpectEveryFailureLeavesTheStore(const char* what, StoreConnection& c, const std::function<void()>& write,
                                      const std::function<void()>& undo)
{
    SCOPED_TRACE(what);
    // This state is the measure for the whole helper: the undone trial run and each failed run
    // have to come back to it.
    const Snapshot before = Take(c);
    // The trial run finds out how many writes there are to fail. With 3 writes, the loop below
    // runs with the fault at write 1, 2 and 3.
    engine::FaultInjection::StartCounting();
    write();
    const int writes = engine::FaultInjection::WritesSeen();
    engine::FaultInjection::Disarm();
    undo();
    // Proves that undo really reverses write. If it did not, later runs would start from another
    // state and the comparisons would mean nothing.
    ASSERT_EQ(Take(c), before);
    // With no writes counted the loop would not run at all, and the test would pass without having
    // tried anything.
    ASSERT_GT(writes, 0);
    int failures = 0;
    for (int n = 1; n <= writes; ++n) {
        SCOPED_TRACE("failing write " + std::to_string(n) + " of " + std::to_string(writes));
        engine::FaultInjection::Arm(n);
        const int code = FailureCode(write);
        // Fired has to be asked before Disarm, and Disarm has to come before undo or the checks,
        // so that they run without a fault pending.
        const bool fired = engine::FaultInjection::Fired();
        engine::FaultInjection::Disarm();
        if (!fired) { // fewer writes this time (caches warm): the write went through
            undo();
            continue;
        }
        ++failures;
        EXPECT_EQ(code, kErrIO);
        // The connection is refreshed first, so the counts compared are those it gives after
        // taking up the state of the store again.
        c.Refresh();
        EXPECT_EQ(Take(c), before);
        std::vector<std::string> problems;
        EXPECT_TRUE(engine::CheckInvariants(c.GetDb(), &problems));
        for (const auto& p : problems)
            ADD_FAILURE() << p;
    }
    // Passes in which the fault did not fire are allowed one by one, but at least one real failure
    // must have been seen.
    EXPECT_GT(failures, 0);
}

TEST(ConnectionFaults, NamedEntriesBlocksAndItemsAreWrittenWhollyOrNotAtAll)
{
    // The test writes, so it works on its own copy and leaves the shared tiny store as other tests
    // expect it.
    TempTree tree;
    const std::string copy = tree / "tiny.store";
    std::filesystem::copy_file(SharedStores::Get().Tiny(), copy);
    auto c = OpenStore(copy);

    std::unique_ptr<StoreValueRef> items(c->QueryObjects(T("Tiny"), T("Item")));
    ASSERT_TRUE(items);
    ExpectEveryFailureLeavesTheStore(
        "a query stored as an owned list", *c, [&] { c->FillBrowseByPair(T("All items"), items.get()); },
        [&] { c->RemoveNamedEntry(T("All items")); });
    ExpectEveryFailureLeavesTheStore(
        "a named block", *c, [&] { c->StoreNamedBlock(StoreBlock(5000, 7), T("Item->X"), T("Item"), T("X")); },
        [&] { c->DeleteNamedBlock(T("Item->X")); });

    CString item;
    // The item is fetched into a file whose path comes back in item. That file is the input of
    // each StoreItemFile run below, so it is removed only afterwards.
    ASSERT_TRUE(c->FetchItemFile(T("Tiny"), item));
    ExpectEveryFailureLeavesTheStore(
        "a stored item", *c, [&] { c->StoreItemFile(T("Copy"), item); }, [&] { c->DeleteStoredName(T("Copy")); });
    std::filesystem::remove(engine::ToUtf8(item));

    // removing an entry that owns its list frees the list, or changes nothing
    c->FillBrowseByPair(T("All items"), items.get());
    // Here the starting state has the entry in place, the reverse of the helper above, so the
    // removal is written out by hand.
    const Snapshot with = Take(*c);
    engine::FaultInjection::StartCounting();
    c->RemoveNamedEntry(T("All items"));
    const int writes = engine::FaultInjection::WritesSeen();
    engine::FaultInjection::Disarm();
    // The counted run has removed the entry, so it is put back before the failing runs begin.
    c->FillBrowseByPair(T("All items"), items.get());
    for (int n = 1; n <= writes; ++n) {
        SCOPED_TRACE("removal, failing write " + std::to_string(n));
        engine::FaultInjection::Arm(n);
        const int code = FailureCode([&] { c->RemoveNamedEntry(T("All items")); });
        const bool fired = engine::FaultInjection::Fired();
        engine::FaultInjection::Disarm();
        if (!fired) {
            // The removal went through this time, so the entry is stored again for the next pass.
            c->FillBrowseByPair(T("All items"), items.get());
            continue;
        }
        EXPECT_EQ(code, kErrIO);
        c->Refresh();
        // A failed removal must keep both parts: the named entry, seen in roots, and the list it
        // owns, seen in objects.
        EXPECT_EQ(Take(*c).roots, with.roots);
        EXPECT_EQ(Take(*c).objects, with.objects);
        EXPECT_TRUE(engine::CheckInvariants(c->GetDb(), nullptr));
    }
    c->SetFlag(items.release(), 1);
}

} // namespace
