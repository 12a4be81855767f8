// Collections and cursors: positional access and cursor steps over a large stored list, the
// collection views of other values, sets, query collections and filtered cursors.
#include "ValuesFixture.h"

#include <engine/heap/Invariants.h>

#include <engine/dict/StoreDictionary.h>
#include <engine/values/StoreCollection.h>
#include <engine/values/StoreObjectAccess.h>
#include <engine/values/StoreValueRef.h>

#include <chrono>
#include <random>

namespace {

// One store for the whole suite: a company whose list<Reading> holds kReadings readings.
class LargeListTest : public ::testing::Test {
protected:
    static constexpr std::uint32_t kReadings = 1000000;
    static inline std::unique_ptr<engine::Db> s_previous;
    // SetUpTestSuite fills these once and the tests share them, so a test that changed the list
    // would change what the tests after it see.
    static inline StoreKey s_list = 0, s_first = 0;
    static inline unsigned s_block = 0;

    // The later calls name their segments by number, 3 for the readings and 2 for the list, so the
    // order in which the segments are created here must stay in step with those numbers.
    static void SetUpTestSuite()
    {
        engine::Db::SetMemoryWorkspace(engine::Db::CreateMemory());
        engine::Db& db = engine::Db::Current();
        StoreDictionary d;
        d.DeclareTypes(T(ValuesTest::kSchema));
        engine::Heap& heap = engine::Heap::Of(db);
        heap.CreateSegment("People");
        heap.CreateSegment("Companies");
        heap.CreateSegment("Readings");
        // The types were declared just above, so the registry is told to drop what it knew before
        // Resolve asks it for "Reading".
        StoreTypeRegistry::Of(db).Invalidate();
        const StoreTypeInfo* reading = StoreTypeRegistry::Of(db).Resolve("Reading");
        engine::WriteScope scope(db);
        // One run instead of a million single allocations: the readings lie at equal distances, so
        // a key follows from its position and Reading() can work it out.
        s_first = heap.AllocateRun(3, reading->Id(), kReadings, nullptr);
        // The distance between two readings is the type's size plus 8 bytes, rounded up to a
        // multiple of 8: a size of 20 would give 28 and so 32.
        s_block = static_cast<unsigned>(engine::RoundUp8(8 + reading->Size()));
        std::vector<StoreKey> keys(kReadings);
        for (std::uint32_t i = 0; i < kReadings; ++i)
            keys[i] = s_first + static_cast<StoreKey>(i) * s_block;
        const StoreTypeInfo* listType = StoreTypeRegistry::Of(db).ForText("list<Reading>");
        s_list = engine::StoredCollections::Create(db, 2, listType->Id());
        engine::StoredCollections::AppendAll(db, s_list, keys.data(), keys.size());
        scope.Commit();
    }
    static void TearDownTestSuite() { engine::Db::SetMemoryWorkspace(nullptr); }
    // Gives the expected key by arithmetic, without asking the list, so a comparison with GetAt is
    // a real check. The cast comes before the multiplication so that the product is formed in the
    // width of a key and not in 32 bits.
    static StoreKey Reading(std::uint32_t i) { return s_first + static_cast<StoreKey>(i) * s_block; }
};

TEST_F(LargeListTest, PositionalAccess)
{
    EXPECT_EQ(StoreCollection::GetCount(s_list), kReadings);
    std::mt19937 random(7);
    for (int k = 0; k < 2000; ++k) {
        std::uint32_t i = random() % kReadings;
        ASSERT_EQ(StoreCollection::GetAt(s_list, i), Reading(i)) << i;
    }
    EXPECT_EQ(StoreCollection::GetAt(s_list, kReadings - 1), Reading(kReadings - 1));
    EXPECT_EQ(CodeOf([] { StoreCollection::GetAt(s_list, kReadings); }), kErrInvalidKey);
    // The equality is with 0x15 over the whole low byte, so it also demands that 0x02 (no
    // duplicates) and 0x08 (a query) are clear.
    EXPECT_EQ(StoreCollection::GetList(s_list) & 0xFF, 0x01u | 0x04u | 0x10u) << "stored, ordered, positional";
    StoreCollection c(s_list);
    EXPECT_EQ(c.GetDefinition(), Reading(0));
}

TEST_F(LargeListTest, CursorSteps)
{
    std::unique_ptr<StoreCollectionCursor> c(StoreCollectionCursor::Open(s_list));
    // A cursor just opened stands before the first element, so it has none, and a key of 0 is the
    // answer for "no element".
    EXPECT_FALSE(CursorHasElement(c.get()));
    EXPECT_EQ(PreviousCursorEntry(c.get()), 0u) << "cannot step back before the first";
    EXPECT_EQ(FirstCursorEntry(c.get()), Reading(0));
    EXPECT_EQ(NextCursorEntry(c.get()), Reading(1));
    EXPECT_EQ(NextCursorEntry(c.get()), Reading(2));
    EXPECT_EQ(PreviousCursorEntry(c.get()), Reading(1));
    EXPECT_EQ(PreviousCursorEntry(c.get()), Reading(0));
    EXPECT_EQ(PreviousCursorEntry(c.get()), 0u);
    EXPECT_TRUE(CursorHasElement(c.get())) << "a refused step back leaves the cursor where it was";
    EXPECT_EQ(c->GetPosition(), 0);
    // a walk of the whole list, element by element
    std::uint32_t n = 0;
    // Key 0 ends the walk. A wrong key stops it at once instead of reporting up to a million
    // failures, and n then falls short of kReadings, so the count below fails as well.
    for (StoreKey k = FirstCursorEntry(c.get()); k; k = NextCursorEntry(c.get())) {
        if (k != Reading(n)) {
            ADD_FAILURE() << "element " << n;
            break;
        }
        ++n;
    }
    EXPECT_EQ(n, kReadings);
    EXPECT_FALSE(CursorHasElement(c.get()));
    // The walk left the cursor past the last element, so one step back lands on the last and not
    // on the one before it.
    EXPECT_EQ(PreviousCursorEntry(c.get()), Reading(kReadings - 1)) << "steps back from the end";
}

class CollectionTest : public ValuesTest {};

TEST_F(CollectionTest, ViewsOfOtherValues)
{
    StoreKey alice = Person("Alice", "Adams"), bob = Person("Bob", "Brown");
    engine::ValueWriter::SetAddress(Db(), alice, "mentor", bob);
    StoreKey history =
        engine::ValueWriter::SetArray(Db(), alice, "history", std::vector<std::int32_t>{4, 5, 6}.data(), 3);
    engine::ValueWriter::SetBytes(Db(), alice, "team", &bob, 8); // team[0] = bob, team[1] empty
    engine::SlotAt mentor, bobMentor, team, scores;
    // FindSlot gives the address of the member itself, which serves as a key below: mentor.address
    // is the place that holds the reference, not bob.
    ASSERT_TRUE(engine::FindSlot(Db(), alice, "mentor", mentor));
    ASSERT_TRUE(engine::FindSlot(Db(), bob, "mentor", bobMentor));
    ASSERT_TRUE(engine::FindSlot(Db(), alice, "team", team));
    ASSERT_TRUE(engine::FindSlot(Db(), alice, "scores", scores));
    struct Case {
        const char* what;
        StoreKey key;
        std::vector<StoreKey> view;
    };
    // References are followed to their targets, while numbers stand for themselves by address.
    // With 4-byte elements the third of history is at history + 8 and the fifth of scores at its
    // address + 16. A single empty reference has no element at all, but an empty slot inside an
    // array keeps its position and reads as 0.
    const Case cases[] = {
        {"an object is its own element", alice, {alice}},
        {"a reference slot: its target", mentor.address, {bob}},
        {"an empty reference slot: nothing", bobMentor.address, {}},
        {"an array of references: targets, 0 at an empty slot", team.address, {bob, 0}},
        {"a number array: its element keys", history, {history, history + 4, history + 8}},
        {"an inline array: its element keys",
         scores.address,
         {scores.address, scores.address + 4, scores.address + 8, scores.address + 12, scores.address + 16}},
        {"no value", 0, {}},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(StoreCollection::GetCount(c.key), c.view.size()) << c.what;
        for (unsigned i = 0; i < c.view.size(); ++i)
            EXPECT_EQ(StoreCollection::GetAt(c.key, i), c.view[i]) << c.what << " " << i;
    }
    // cursors skip empty positions
    std::unique_ptr<StoreCollectionCursor> cur(StoreCollectionCursor::Open(team.address));
    // The same team has a count of 2 by position but yields one element to a cursor. From GetAt a
    // 0 can mean an empty slot; from the second step here it means the end.
    EXPECT_EQ(FirstCursorEntry(cur.get()), bob);
    EXPECT_EQ(NextCursorEntry(cur.get()), 0u);
    EXPECT_EQ(CodeOf([&] { StoreCollection::GetList(alice); }), kErrNotCollection);
    EXPECT_EQ(StoreCollection::GetList(history) & 0xFF, 0x04u | 0x10u);
}

TEST_F(CollectionTest, SetsKeepNoDuplicatesAndGrow)
{
    StoreKey a = Person("A", "a"), b = Person("B", "b");
    StoreKey set = Collection("set<Person>", {a, b, a});
    EXPECT_EQ(StoreCollection::GetCount(set), 2u);
    EXPECT_EQ(StoreCollection::GetList(set) & 0xFF, 0x01u | 0x02u) << "stored, no duplicates";
    StoreCollection c(set);
    std::vector<StoreKey> more;
    for (int i = 0; i < 40; ++i)
        more.push_back(Person("P", std::to_string(i).c_str()));
    for (StoreKey k : more)
        c.SetDefinitionValue(k); // grows beyond its capacity several times
    c.SetDefinitionValue(b);
    EXPECT_EQ(c.GetCount(), 42u);
    EXPECT_TRUE(c.Contains(more[39]));
    c.Remove(b);
    EXPECT_EQ(c.GetCount(), 41u);
    EXPECT_FALSE(c.Contains(b));
    // The order was a, b, more[0], more[1] and so on; with b gone from position 1, more[0] takes
    // its place.
    EXPECT_EQ(StoreCollection::GetAt(set, 1), more[0]) << "the rest moved up in order";
    c.Remove(b); // absent: nothing
    EXPECT_EQ(c.GetCount(), 41u);
    std::vector<std::string> problems;
    EXPECT_TRUE(engine::CheckInvariants(Db(), &problems)) << (problems.empty() ? "" : problems.front());
    EXPECT_EQ(CodeOf([&] { c.SetDefinitionValue(0x7000000001ull); }), kErrInvalidKey) << "no such object";
    EXPECT_EQ(c.GetCount(), 41u) << "a failed add changes nothing";
}

TEST_F(CollectionTest, QueryCollectionsAndFilters)
{
    engine::WriteScope scope(Db());
    for (int i = 0; i < 10; ++i) {
        StoreKey r = New("Reading");
        engine::ValueWriter::SetNumber(Db(), r, "value", i * 1.5);
        engine::ValueWriter::SetNumber(Db(), r, "status", i % 3);
    }
    scope.Commit();
    // Taken as a baseline so that the checks below measure the difference and do not depend on
    // queries that are live for other reasons.
    const unsigned live = engine::QueryCollections::LiveCount(Db());
    StoreObjectAccess access;
    {
        // Owned inside this block, so its destructor runs at the closing brace and the check after
        // the block sees the release.
        std::unique_ptr<StoreCollection> extent(access.LookupItem(T("Reading")));
        ASSERT_EQ(extent->GetCount(), 10u);
        EXPECT_EQ(StoreCollection::GetList(extent->GetKey()) & 0x08, 0x08u) << "a query";
        // The readings have values 0, 1.5, ... 13.5 and statuses 0, 1, 2 in turn. Above 5 are i =
        // 4 to 9; i = 6 (value 9) and i = 9 (value 13.5) have status 0 and drop out, which leaves
        // 6, 7.5, 10.5 and 12.
        std::unique_ptr<StoreCollection> filter(
            StoreCollection::MakeFilter(T("Reading"), T("value > 5 and status <> 0")));
        std::unique_ptr<StoreCollectionCursor> cur(StoreCollectionCursor::OpenFiltered(extent->GetKey(), filter.get()));
        std::vector<double> values;
        for (StoreKey k = FirstCursorEntry(cur.get()); k; k = NextCursorEntry(cur.get())) {
            CString text;
            ASSERT_TRUE(access.ReadEntryText(k, T("Reading"), T("value"), CString(), CString(), text));
            values.push_back(std::stod(U8(text)));
        }
        EXPECT_EQ(values, (std::vector<double>{6, 7.5, 10.5, 12}));
        // The filter and the cursor are alive here too, yet the count has grown by one, for the
        // extent.
        EXPECT_EQ(engine::QueryCollections::LiveCount(Db()), live + 1);
    }
    EXPECT_EQ(engine::QueryCollections::LiveCount(Db()), live) << "the extent is released with its collection";
    std::unique_ptr<StoreCollection> empty(access.LookupItem(T("Nobody")));
    EXPECT_EQ(empty->GetCount(), 0u);
    EXPECT_EQ(CodeOf([] { delete StoreCollection::MakeFilter(T("Reading"), T("value >")); }), kErrCondition);
    EXPECT_EQ(CodeOf([] { delete StoreCollection::MakeFilter(T("Nobody"), T("value > 1")); }), kErrNotFound);
    std::unique_ptr<StoreCollection> q(
        StoreCollection::GetListByParts(StoreObjectAccess::FindTypeDescriptor(T("Person"))));
    q->SetDefinitionValue(Person("Q", "q"));
    EXPECT_EQ(q->GetCount(), 1u);
}

} // namespace

namespace {

class ValueInvariantTest : public ValuesTest {};

TEST_F(ValueInvariantTest, BrokenReferencesAndCountsAreFound)
{
    StoreKey alice = Person("Alice", "A"), bob = Person("Bob", "B");
    engine::ValueWriter::SetAddress(Db(), alice, "mentor", bob);
    StoreKey set = Collection("set<Person>", {alice, bob});
    engine::ValueWriter::SetAddress(Db(), alice, "friends", set);
    std::vector<std::string> problems;
    // The store must pass while it is intact; otherwise the problems found later could not be put
    // down to the two damages done below.
    ASSERT_TRUE(engine::CheckInvariants(Db(), &problems)) << (problems.empty() ? "" : problems.front());

    StoreKey text = engine::ValueWriter::NewText(Db(), 1, "not an object");
    // SetBytes puts the 8 bytes of the key in as they are. The key leads to a real block, so the
    // check has to notice that this block is no object.
    engine::ValueWriter::SetBytes(Db(), bob, "mentor", &text, 8); // a reference to a text block
    std::uint32_t tooMany = 1000;
    engine::Heap::Of(Db()).Write(set + 8 + 8, &tooMany, 4); // count beyond the capacity
    problems.clear();
    EXPECT_FALSE(engine::CheckInvariants(Db(), &problems));
    std::string all;
    for (const auto& p : problems)
        all += p + "\n";
    EXPECT_NE(all.find("is not the start of an object"), std::string::npos) << all;
    EXPECT_NE(all.find("exceeds capacity"), std::string::npos) << all;
    // The stored count says 1000 and two elements were put in; the 4 is the room of the element
    // array, to which GetCount cuts the number down.
    EXPECT_EQ(StoreCollection::GetCount(set), 4u) << "a damaged count never reads beyond the element array";
}

} // namespace

namespace {

class BadInputTest : public ValuesTest {};

TEST_F(BadInputTest, KeysThatDesignateNothing)
{
    StoreKey alice = Person("Alice", "A");
    StoreKey gone = New("Person");
    New("Person"); // keeps the freed block below the high-water mark
    engine::Heap::Of(Db()).Free(gone);
    engine::SegmentInfo seg;
    ASSERT_TRUE(engine::Heap::Of(Db()).GetSegment(1, seg));
    struct Case {
        const char* what;
        StoreKey key;
    };
    const Case cases[] = {
        {"key 0", 0},
        {"a free block", gone},
        {"beyond the high-water mark", engine::MakeKey(1, static_cast<std::uint32_t>(seg.hwm + 64))},
        {"an unknown segment", engine::MakeKey(99, 0)},
        {"a session segment with no query", engine::MakeKey(engine::kSessionSegmentBase + 77, 0)},
    };
    StoreObjectAccess access;
    // Two kinds of answer are expected. Plain reads treat a bad key as nothing there: 0 texts, a
    // count of 0, FALSE. GetAt, DescribeElement and FormatValue fail with kErrInvalidKey.
    for (const auto& c : cases) {
        // A starting text other than empty shows that a read that finds nothing leaves its output
        // alone.
        CString first = T("untouched"), second;
        EXPECT_EQ(StoreObjectAccess::ReadEntryTexts(c.key, first, second), 0) << c.what;
        EXPECT_EQ(U8(first), "untouched") << c.what;
        EXPECT_EQ(StoreCollection::GetCount(c.key), 0u) << c.what;
        EXPECT_EQ(CodeOf([&] { StoreCollection::GetAt(c.key, 0); }), kErrInvalidKey) << c.what;
        StoreKey owner;
        CString name, type;
        EXPECT_EQ(CodeOf([&] { access.DescribeElement(c.key, owner, name, type); }), kErrInvalidKey) << c.what;
        StoreValueRef ref(c.key);
        EXPECT_EQ(ref.GetKey(), c.key) << c.what;
        if (c.key) {
            int raw, count;
            EXPECT_EQ(CodeOf([&] {
                          access.FormatValue(CString(), CString(), raw,
                                             static_cast<StoreHandle>(static_cast<std::int64_t>(kNotSet)), nullptr,
                                             &ref, count, FALSE);
                      }),
                      kErrInvalidKey)
                << c.what;
            StoreValueRef* v = nullptr;
            CString text;
            EXPECT_FALSE(access.ReadEntry(CString(), CString(), T("first"), &ref, v, count, text)) << c.what;
            EXPECT_FALSE(text.IsEmpty()) << "the error text";
        }
        EXPECT_FALSE(access.GetTypeName(&ref, second)) << c.what;
    }
    // A length of exactly kMaxValueBytes is refused already, so the longest text that fits is
    // shorter than the constant.
    EXPECT_EQ(CodeOf([&] { engine::ValueWriter::NewText(Db(), 1, std::string(engine::kMaxValueBytes, 'x')); }),
              kErrTooLarge);
    EXPECT_EQ(CodeOf([&] { engine::ValueWriter::SetNumber(Db(), alice, "scores", 1); }), kErrWrongKind);
    EXPECT_EQ(CodeOf([&] { engine::ValueWriter::SetNumber(Db(), alice, "nosuch", 1); }), kErrNotFound);
    // Blanks before a condition are no syntax error, so it is the length that is refused here.
    EXPECT_EQ(CodeOf([&] { delete StoreCollection::MakeFilter(T("Person"), T(std::string(70000, ' ') + "a = 1")); }),
              kErrTooLarge);
    std::vector<std::string> problems;
    EXPECT_TRUE(engine::CheckInvariants(Db(), &problems)) << "failed writes left nothing behind";
}

} // namespace
