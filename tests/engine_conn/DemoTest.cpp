// The demo store: what it holds, its invariants, and that it depends on the seed only.
#include "ConnTestSupport.h"

#include <engine/conn/StoreHeapAccess.h>
#include <engine/db/Db.h>
#include <engine/demo/StoreDemo.h>
#include <engine/values/StoreCollection.h>
#include <engine/values/StoreObjectAccess.h>

#include <filesystem>
#include <functional>
#include <string>

namespace {

// A digest of the address space and of the named entries.
std::uint64_t ContentDigest(const std::string& path)
{
    // The digest covers the page and root tables only, so two stores that differ just in other
    // tables, such as member or item, give the same value.
    auto c = OpenStore(path);
    std::uint64_t h = 1469598103934665603ull;
    // Each byte is xored in and the product then wraps at 64 bits, so both the values and the
    // order of the bytes count. The same rows read in another order would give another digest.
    auto mix = [&](const void* p, std::size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (std::size_t i = 0; i < n; ++i)
            h = (h ^ b[i]) * 1099511628211ull;
    };
    // The ORDER BY is needed because SQLite promises no row order without it, and the hash depends
    // on the order.
    auto pages = c->GetDb().Prepare("SELECT seg, pageno, bytes FROM page ORDER BY seg, pageno");
    while (pages.Step()) {
        // The segment and page number go in with the bytes, so equal bytes stored under another
        // page number change the digest.
        const std::int64_t id[2] = {pages.Int64(0), pages.Int64(1)};
        mix(id, sizeof id);
        mix(pages.Blob(2), static_cast<std::size_t>(pages.Bytes(2)));
    }
    // A named entry is mixed in as one text of the shape name/form/value_key, so a changed key
    // alone is enough to change the digest.
    auto roots = c->GetDb().Prepare("SELECT name, form, value_key FROM root ORDER BY name");
    while (roots.Step()) {
        const std::string row =
            roots.Text(0) + "/" + std::to_string(roots.Int(1)) + "/" + std::to_string(roots.Int64(2));
        mix(row.data(), row.size());
    }
    return h;
}

// Compares the shared demo store with fixed figures: named entries, counts read straight from the
// heap, and rows of the dictionary tables. It only reads, so the store stays fit for the other
// tests that share it.
TEST(DemoStore, HoldsTheSegmentsEntriesAndReadings)
{
    auto c = OpenStore(SharedStores::Get().Demo());
    auto& db = c->GetDb();
    engine::Heap& heap = engine::Heap::Of(db);
    // The order matters. Segment numbers start at 1, so segments[i] belongs to number i + 1, which
    // makes People 2 and Readings 6, the numbers passed to Usage below.
    const char* segments[] = {"Catalog", "People", "Companies", "Media", "Sensors", "Readings", "Notes"};
    ASSERT_EQ(heap.SegmentCount(), 7);
    for (std::uint32_t i = 0; i < 7; ++i) {
        engine::SegmentInfo info;
        ASSERT_TRUE(heap.GetSegment(i + 1, info));
        EXPECT_EQ(info.name, segments[i]);
    }
    for (const char* entry :
         {"Acme", "Globex", "Initech", "alice", "bob", "Thermo-1", "Hygro-2", "Baro-3", "Catalog", "Staff of Acme"})
        EXPECT_TRUE(c->IsKnownObject(T(entry))) << entry;
    // These entries exist but lead to no key: FindRoot answers true and leaves the text empty.
    // Presence is therefore told by the return value and not by the text.
    for (const char* entry : {"AllPeople", "Well paid", "Empty slot"}) {
        CString root;
        EXPECT_TRUE(c->FindRoot(T(entry), root)) << entry;
        EXPECT_TRUE(root.IsEmpty()) << entry;
    }

    // the readings list of each sensor: body = elements key, count, capacity
    auto countOf = [&](const char* sensor) {
        // Follows the path from the entry name to the count: the entry gives the key as text, the
        // key plus the member's offset gives the slot, the slot gives the list's key, and the
        // list's body holds the count.
        CString root;
        StoreKey key = 0;
        c->FindRoot(T(sensor), root);
        engine::ParseAddress(engine::ToUtf8(root), key);
        StoreKey list = 0;
        // The offset is looked up in the dictionary, so the test keeps working when members are
        // added to Sensor or change places.
        const std::uint32_t off =
            static_cast<std::uint32_t>(db.QueryInt("SELECT m.off FROM member m JOIN type t ON t.id = m.type_id "
                                                   "WHERE t.name = 'Sensor' AND m.name = 'readings'")
                                           .value_or(0));
        // A key points at the block header, so the header size is added to reach the body before
        // the member offset counts. The slot is 8 bytes wide because it holds a key.
        heap.Read(key + engine::kBlockHeaderBytes + off, &list, 8);
        std::uint32_t count = 0;
        // The elements key takes the first 8 bytes of the list's body, so the 4-byte count starts
        // at body + 8.
        heap.Read(list + engine::kBlockHeaderBytes + 8, &count, 4);
        return count;
    };
    EXPECT_EQ(countOf("Thermo-1"), SharedStores::kDemoReadings);
    EXPECT_EQ(countOf("Hygro-2"), StoreDemo::kSecondSensorReadings);
    EXPECT_EQ(countOf("Baro-3"), 0u);

    // The readings are counted a second time from the heap's side. The sum for segment 6 has to
    // equal the two sensors' lists together, so a reading that is in the segment but in no list,
    // or the other way round, shows up.
    std::uint64_t readings = 0, people = 0;
    for (const auto& u : heap.Usage(6))
        readings += u.singles;
    for (const auto& u : heap.Usage(2))
        people += u.singles;
    EXPECT_EQ(readings, SharedStores::kDemoReadings + StoreDemo::kSecondSensorReadings);
    EXPECT_GE(people, 40u);
    EXPECT_EQ(heap.FreeSummary(2).first, 3u);

    // A query that yields no value counts as 0 here and fails the comparison instead of being
    // skipped.
    EXPECT_EQ(db.QueryInt("SELECT count(*) FROM member WHERE fmt_mask IS NOT NULL").value_or(0), 6);
    for (const char* item : {"Dictionary", "People", "Sensors", "Media", "Wide"})
        EXPECT_TRUE(c->IsItemNameUsed(T(item))) << item;
    EXPECT_EQ(db.QueryInt("SELECT count(*) FROM def_entry WHERE definition = 'Person'").value_or(0), 6);
    EXPECT_EQ(db.QueryInt("SELECT count(*) FROM icon_spec").value_or(0), 9);
    // This tests that a row exists, not what it holds: QueryInt's result is empty when the WHERE
    // clause matches nothing.
    EXPECT_TRUE(db.QueryInt("SELECT 1 FROM setting_memory WHERE class = 'Person' AND name = 'Compact'"));
}

// Generates the demo again with equal options and with another seed and compares digests with the
// shared store, then makes the generator fail at chosen writes and on an existing target.
TEST(DemoStore, PassesItsCheckAndDependsOnTheSeedOnly)
{
    std::vector<std::string> problems;
    EXPECT_TRUE(StoreDemo::Check(SharedStores::Get().Demo(), problems));
    for (const auto& p : problems)
        ADD_FAILURE() << p;

    TempTree tree;
    // The seed is left at its default and only the number of readings is set, to the shared
    // store's figure. With any other figure the digests could not be expected to match.
    StoreDemoOptions same;
    same.readings = SharedStores::kDemoReadings;
    StoreDemo::Generate(tree / "same.store", same);
    StoreDemoOptions other = same;
    other.seed = 2;
    StoreDemo::Generate(tree / "other.store", other);
    const std::uint64_t base = ContentDigest(SharedStores::Get().Demo());
    EXPECT_EQ(ContentDigest(tree / "same.store"), base);
    EXPECT_NE(ContentDigest(tree / "other.store"), base);

    // a run that fails part-way leaves no file behind
    for (int n : {1, 40, 2000}) {
        // The numbers put the failure at the very first write, early on and far into the run.
        // Since the fault has to fire each time, a demo that made fewer than 2000 writes would
        // fail here.
        SCOPED_TRACE("failing write " + std::to_string(n));
        const std::string failed = tree / ("failed" + std::to_string(n) + ".store");
        engine::FaultInjection::Arm(n);
        const int code = FailureCode([&] { StoreDemo::Generate(failed, same); });
        // Whether the fault fired is read before Disarm, and Disarm comes before the checks, so
        // the fault cannot hit writes made later by this test.
        const bool fired = engine::FaultInjection::Fired();
        engine::FaultInjection::Disarm();
        EXPECT_TRUE(fired);
        EXPECT_NE(code, 0);
        EXPECT_FALSE(std::filesystem::exists(failed));
        // SQLite keeps its write-ahead log next to the database under the -wal suffix, so that
        // name has to be gone as well.
        EXPECT_FALSE(std::filesystem::exists(failed + "-wal"));
    }

    // an existing file is never overwritten
    EXPECT_EQ(FailureCode([&] { StoreDemo::Generate(tree / "same.store", same); }), kErrIO);
    // The refusal alone is not enough: the digest shows that the refused run did not change the
    // file it found.
    EXPECT_EQ(ContentDigest(tree / "same.store"), base);
}

} // namespace

#include <engine/values/StoreCollection.h>
#include <engine/values/StoreValueRef.h>

namespace {

// Walks through the calls that describe members and offer values to choose from, then through an
// applied definition and the lists shown for one object, all on the shared demo store.
TEST(DemoStore, DefinitionPartsChoicesAndObjectLists)
{
    auto c = OpenStore(SharedStores::Get().Demo());
    struct Case {
        const char* cls;
        const char* member;
        // The expected word is empty for a value held in the object itself, such as int32[5],
        // \"one\" for a single reference and \"set\" for a collection of the named type.
        const char* word;
        const char* type;
    };
    const Case cases[] = {
        {"Person", "first", "", "text"},
        {"Person", "employer", "one", "Company"},
        {"Company", "employees", "set", "Person"},
        {"Staff", "department", "one", "Department"},
        {"Person", "scores", "", "int32[5]"},
        {"Person", "favourite", "one", "oid"},
        {"Department", "members", "set", "Employee"},
    };
    for (const auto& cs : cases) {
        SCOPED_TRACE(std::string(cs.cls) + "." + cs.member);
        // Both texts start as a question mark, so a call that leaves them untouched is noticed
        // even where the expected word is empty.
        CString word = T("?"), type = T("?");
        ASSERT_TRUE(StoreConnection::FillDefinitionByParts(T(""), T(cs.cls), T(cs.member), word, type));
        EXPECT_EQ(engine::ToUtf8(word), cs.word);
        EXPECT_EQ(engine::ToUtf8(type), cs.type);
    }
    // An unknown member answers false and must leave the caller's word as it was.
    CString word = T("kept"), type;
    EXPECT_FALSE(StoreConnection::FillDefinitionByParts(T(""), T("Person"), T("nothing"), word, type));
    EXPECT_EQ(engine::ToUtf8(word), "kept");

    // This collection is the base for both the choices and the definition below, so it is given
    // back only after the last of them.
    std::unique_ptr<StoreValueRef> people(c->QueryObjects(T("Dictionary"), T("Person")));
    ASSERT_TRUE(people);
    // Returns the values found at the path among the people that meet the query. An empty query
    // leaves all of them in.
    auto choices = [&](const char* query, const char* path) {
        CStringList out;
        c->ListChoices(T("Dictionary"), people.get(), nullptr, T(query), T(path), nullptr, out);
        std::vector<std::string> v;
        // GetNext returns the element at pos and moves pos on. It becomes null after the last
        // element, and an empty list starts with null.
        for (POSITION pos = out.GetHeadPosition(); pos;)
            v.push_back(engine::ToUtf8(out.GetNext(pos)));
        return v;
    };
    // Each value comes once and in sorted order: three persons live in Berlin, as the count below
    // shows, yet the city is listed a single time.
    EXPECT_EQ(choices("", "home.city"),
              (std::vector<std::string>{"Berlin", "New York", "Paris", "Sao Paulo", "Tokyo"}));
    // the extent of Person holds its own objects only, so no employee (Anna Arndt) is listed
    EXPECT_EQ(choices("last like 'A*'", "first"), (std::vector<std::string>{"Alice"}));
    EXPECT_EQ(choices("", "employer.name"), (std::vector<std::string>{"Acme", "Globex", "Initech"}));
    // The two failures are told apart: a condition that breaks off has its own code, while a
    // well-formed one that names a value nobody supplied counts as not found.
    EXPECT_EQ(FailureCode([&] { choices("last like", "first"); }), kErrCondition);
    EXPECT_EQ(FailureCode([&] { choices("last = :who", "first"); }), kErrNotFound);
    // the text-form query definition narrows the people to those living in Berlin
    const StoreDefinitionRecord* berliners = c->GetDefinition(T("query"), T("Berliners"));
    ASSERT_TRUE(berliners);
    EXPECT_EQ(engine::ToUtf8(berliners->m_strClass), "Person");
    const StoreKey inBerlin =
        c->ApplyDefinition(T("query"), T("Berliners"), berliners, people.get(), nullptr, nullptr, nullptr);
    EXPECT_EQ(StoreCollection::GetCount(inBerlin), 3u); // persons 0, 5 and 10
    // The applied definition made a collection of its own next to people, so it is released
    // separately, by its key.
    engine::QueryCollections::Release(c->GetDb(), inBerlin);
    // release() hands the pointer over, so the unique_ptr does not delete the reference a second
    // time.
    c->SetFlag(people.release(), 1);

    CString item = T("Dictionary"), name = T("Thermo-1");
    // The lists first and entries run in parallel, one entry for each line, which is why their
    // counts are compared at the end. The list second holds the names of the ticked classes.
    CStringList first, entries, second;
    EXPECT_EQ(c->GetObjectLists(item, name, first, entries, second), 1);
    ASSERT_EQ(second.GetCount(), 1);
    EXPECT_EQ(engine::ToUtf8(second.GetHead()), "Sensor");
    bool marked = false;
    for (POSITION pos = first.GetHeadPosition(); pos;) {
        const std::string line = engine::ToUtf8(first.GetNext(pos));
        marked = marked || line == "[x] Sensor";
        // rfind with position 0 tests for a prefix only. Any line other than Sensor has to carry
        // the empty box, so no further class can be ticked unnoticed.
        EXPECT_TRUE(line == "[x] Sensor" || line.rfind("[ ] ", 0) == 0) << line;
    }
    EXPECT_TRUE(marked);
    EXPECT_EQ(first.GetCount(), entries.GetCount());
}

// Looks the same class up by its own name and through saved queries: one without a definition, one
// that yields nothing and one whose definition needs values.
TEST(DemoStore, SavedQueriesLookUpAsTheirClassesExtent)
{
    // The lookups below are not handed a connection, so this one is kept open for the whole test.
    auto c = OpenStore(SharedStores::Get().Demo());
    StoreObjectAccess access;
    std::unique_ptr<StoreCollection> people(access.LookupItem(T("Person")));
    std::unique_ptr<StoreCollection> all(access.LookupItem(T("AllPeople")));
    // Without this check two empty collections would pass the comparison that follows.
    ASSERT_GT(people->GetCount(), 0u);
    EXPECT_EQ(all->GetCount(), people->GetCount()) << "a saved query over a class without a definition";
    std::unique_ptr<StoreCollection> slot(access.LookupItem(T("Empty slot")));
    EXPECT_EQ(slot->GetCount(), 0u);
    // a saved query whose definition needs named values cannot be applied without them
    std::string message;
    // LookupItem hands over a collection the caller has to delete. The delete matters only if the
    // lookup succeeds against expectation, and then it prevents a leak.
    EXPECT_EQ(FailureCode([&] { delete access.LookupItem(T("Well paid")); }, &message), kErrNotFound);
    // The message has to name the definition that could not be applied, not just the saved query
    // that was asked for.
    EXPECT_NE(message.find("HighEarners"), std::string::npos) << message;
}

} // namespace
