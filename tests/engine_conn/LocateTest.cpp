// Located values, locating by address, keys and slots, arrays, queries of the connection.
#include "ConnTestSupport.h"

#include <engine/conn/StoreHeapAccess.h>
#include <engine/core/StoreRuntime.h>
#include <engine/db/Db.h>
#include <engine/heap/StoreDatabase.h>
#include <engine/types/StoreTypeInfo.h>
#include <engine/values/StoreCollection.h>
#include <engine/values/StoreValueModel.h>
#include <engine/values/StoreValueRef.h>

#include <memory>

namespace {

// Answers the key a named entry leads to, or 0 if there is no such entry. Callers use the 0 to
// tell that a name is absent.
StoreKey EntryValue(StoreConnection& c, const char* name)
{
    CString root;
    StoreKey key = 0;
    if (c.FindRoot(T(name), root))
        engine::ParseAddress(engine::ToUtf8(root), key);
    return key;
}

// Answers the address of the member's place inside the object, not the value stored there. Reading
// or resolving that address is a second step.
StoreKey Slot(StoreConnection& c, StoreKey object, const char* member)
{
    engine::SlotAt at;
    EXPECT_TRUE(engine::FindSlot(c.GetDb(), object, member, at)) << member;
    return at.address;
}

// The locate dialog: the segment holding a packed address, then the live block there.
TEST(Locate, ByAddressFindsTheSegmentAndTheBlock)
{
    auto c = OpenStore(SharedStores::Get().Tiny());
    StoreDatabase* db = c->GetDatabase();
    const StoreKey first = EntryValue(*c, "first");
    engine::BlockInfo freeBlock{};
    {
        engine::Heap& heap = engine::Heap::Of(c->GetDb());
        engine::SegmentInfo info;
        heap.GetSegment(1, info);
        // Blocks lie end to end from offset 0 up to the high-water mark, so adding a block's size
        // leads to the next one. The break skips that addition and leaves freeBlock at the free
        // block found.
        for (std::uint64_t off = 0; off < info.hwm; off += freeBlock.size) {
            heap.BlockAt(engine::MakeKey(1, static_cast<std::uint32_t>(off)), freeBlock);
            if (freeBlock.IsFree())
                break;
        }
        // If the segment had no free block, freeBlock would hold the last live one and the case
        // built on it would be wrong.
        ASSERT_TRUE(freeBlock.IsFree());
    }
    // Finds the segment by comparing the address with each segment's range, as a caller must who
    // has nothing but the packed address.
    auto segmentOf = [&](StoreKey address) {
        int numbers[16];
        int count = 0;
        db->GetSegmentInfo(db->GetSegmentCount(), numbers, count);
        for (int i = 0; i < count; ++i) {
            const StoreKey base = StoreAddress::GetAddress(numbers[i], 0);
            // The end is exclusive, so an address just past one segment is not counted as part of
            // it.
            if (base <= address && address < base + StoreRuntime::GetSegmentSize(numbers[i]))
                return numbers[i];
        }
        // Segment numbers start at 1, so 0 is free to mean that no segment holds the address.
        return 0;
    };
    struct Case {
        const char* what;
        StoreKey address;
        bool valid;
        StoreKey designates;
    };
    // An address 12 bytes into a live object is valid and leads back to the object's start. An
    // address in free space or past the high-water mark is not, although its segment exists.
    const Case cases[] = {
        {"object", first, true, first},
        {"inside the object", first + 12, true, first},
        {"free block", freeBlock.start + 8, false, 0},
        {"beyond the high-water mark", engine::MakeKey(1, 0x00FFFFF0), false, 0},
        {"unknown segment", engine::MakeKey(9, 0), false, 0},
        {"no address", 0, false, 0},
    };
    for (const auto& cs : cases) {
        SCOPED_TRACE(cs.what);
        const int seg = segmentOf(cs.address);
        // Segment 1 stands in when no segment was found, since the address object needs one to
        // start from. SetPointer then gives it the address under test.
        StoreAddress a(db->GetSegment(seg ? seg : 1), engine::KeyOffset(cs.address));
        a.SetPointer(cs.address);
        EXPECT_EQ(a.IsValid() != FALSE, cs.valid);
        if (cs.valid) {
            EXPECT_EQ(seg, 1);
            StoreValueRef ref;
            ref.SetAddress(a);
            EXPECT_EQ(ref.GetKey(), cs.designates);
        }
    }
}

// Follows located values from creation to release by watching their count, then does the same for
// the collection behind a query.
TEST(Locate, LocatedValuesAreCountedAndReleased)
{
    auto c = OpenStore(SharedStores::Get().Tiny());
    const StoreKey first = EntryValue(*c, "first");
    EXPECT_EQ(c->GetLocatedCount(), 0u);
    StoreValueRef* a = c->LocateObject(first);
    // Locating from an existing value makes a second one with the same key. Both are counted and
    // both have to be released.
    StoreValueRef* b = c->LocateObject(a);
    EXPECT_EQ(b->GetKey(), first);
    EXPECT_EQ(c->GetLocatedCount(), 2u);
    EXPECT_EQ(FailureCode([&] { c->LocateObject(engine::MakeKey(1, 0x00FFFFF0)); }), kErrInvalidKey);
    EXPECT_EQ(FailureCode([&] { c->LocateObject(StoreKey{0}); }), kErrInvalidKey);
    // The two failed calls must not have left a value in the count.
    EXPECT_EQ(c->GetLocatedCount(), 2u);

    // The first entry has position 0, so one step further the located value has to report position
    // 1. Its key is that of the collection, not of the element.
    std::unique_ptr<StoreCollectionCursor> cursor(StoreCollectionCursor::Open(EntryValue(*c, "kids")));
    FirstCursorEntry(cursor.get());
    NextCursorEntry(cursor.get());
    StoreValueRef* at = c->LocateObject(cursor.get());
    EXPECT_EQ(at->GetKey(), EntryValue(*c, "kids"));
    EXPECT_EQ(at->GetCursorPosition(), 1);
    EXPECT_EQ(c->ReportObject(at), at);

    c->ReleaseValue(a);
    c->ReleaseValue(nullptr);
    // This value lives on the stack, so a release that tried to delete it would break the program.
    StoreValueRef stranger(first);
    c->ReleaseValue(&stranger); // not a located value: left alone
    c->ReleaseValue(b);
    c->ReleaseValue(at);
    EXPECT_EQ(c->GetLocatedCount(), 0u);

    std::unique_ptr<StoreValueRef> query(c->QueryObjects(T("Tiny"), T("Item")));
    ASSERT_TRUE(query);
    // The key is kept apart because the reference is handed over below and cannot be asked
    // afterwards.
    const StoreKey q = query->GetKey();
    EXPECT_TRUE(engine::QueryCollections::Exists(c->GetDb(), q));
    // With the flag set to 1 the collection behind the query is released together with the
    // reference.
    c->SetFlag(query.release(), 1);
    EXPECT_FALSE(engine::QueryCollections::Exists(c->GetDb(), q));
}

TEST(Locate, LookupByKeyTextOrEntryName)
{
    auto c = OpenStore(SharedStores::Get().Tiny());
    const StoreKey first = EntryValue(*c, "first");
    // A text may be an entry name or a key in its # form. A well-formed key without a live block,
    // a # text that does not parse and an empty text all give null here, whereas LocateObject
    // fails on a bad key.
    const std::pair<std::string, StoreKey> cases[] = {
        {"first", first}, {engine::KeyText(first), first}, {"nothing", 0}, {"#1:00fffff0", 0}, {"#not a key", 0},
        {"", 0},
    };
    for (const auto& [text, key] : cases) {
        SCOPED_TRACE(text);
        std::unique_ptr<StoreValueRef> ref(c->LookupObject(T(text)));
        EXPECT_EQ(ref ? ref->GetKey() : 0, key);
        // The text starts as x, so the check shows that a null reference clears it and does not
        // just leave it alone.
        CString keyText = T("x");
        c->GetObjectKey(keyText, ref.get());
        EXPECT_EQ(engine::ToUtf8(keyText), key ? engine::KeyText(key) : "");
    }
}

TEST(Locate, SlotsResolveToTheirTargets)
{
    auto c = OpenStore(SharedStores::Get().Tiny());
    const StoreKey first = EntryValue(*c, "first");
    const StoreKey nameSlot = Slot(*c, first, "name");
    // The slot of a text member holds the key of a separate text block, so the slot is read first
    // and the text after it.
    const StoreKey text = c->ReadElementReference(nameSlot);
    EXPECT_EQ(engine::ReadTextBlock(c->GetDb(), text), "item-1");
    EXPECT_EQ(c->ResolveKey(nameSlot, T("text")), text);
    EXPECT_EQ(c->ResolveKey(nameSlot, T("")), text); // the member tells the slot type
    const StoreKey nSlot = Slot(*c, first, "n");
    EXPECT_EQ(c->ResolveKey(nSlot, T("")), nSlot); // an inline number is itself
    EXPECT_EQ(c->ResolveKey(Slot(*c, first, "kids"), T("")), EntryValue(*c, "kids"));
    // Takes 11 steps along next, from the first item to the twelfth, which is the end of the
    // chain.
    const StoreKey last = [&] {
        StoreKey k = first;
        for (int i = 1; i < 12; ++i)
            k = c->ResolveKey(Slot(*c, k, "next"), T("Item*"));
        return k;
    }();
    EXPECT_EQ(c->ResolveKey(Slot(*c, last, "next"), T("Item*")), 0u); // the end of the chain
    // Reading a slot at an address without data is a failure, unlike the empty slot above, which
    // answers 0.
    EXPECT_EQ(FailureCode([&] { c->ReadElementReference(engine::MakeKey(1, 0x00FFFFF0)); }), kErrReadFault);

    // The pointer starts with a value that is not null and must not be followed. Only so can the
    // test see that an empty link sets it to null.
    StoreValueRef* linked = reinterpret_cast<StoreValueRef*>(1);
    c->ReadLinkedObject(last, T("Item"), T("next"), linked);
    EXPECT_EQ(linked, nullptr);
    c->ReadLinkedObject(first, T("Item"), T("next"), linked);
    ASSERT_TRUE(linked);
    EXPECT_EQ(engine::ReadTextBlock(c->GetDb(), c->ReadElementReference(Slot(*c, linked->GetKey(), "name"))), "item-2");
    // The linked reference belongs to the caller. It is deleted by hand because the call fills a
    // plain pointer.
    delete linked;
    // The member kids holds a collection and not a single Item, so it cannot be followed as a
    // link.
    EXPECT_EQ(FailureCode([&] { c->ReadLinkedObject(first, T("Item"), T("kids"), linked); }), kErrWrongKind);
    EXPECT_TRUE(c->Open(T("Tiny"), T("next")));
    EXPECT_FALSE(c->Open(T("Tiny"), T("n")));
}

TEST(Locate, ArraysAndJaggedArrays)
{
    auto c = OpenStore(SharedStores::Get().Demo());
    EXPECT_TRUE(c->IsDynamicArray(T("Person"), T("grid")));
    EXPECT_TRUE(c->IsDynamicArray(T("Staff"), T("history"))); // inherited, through the alias
    // The member scores is an int32[5]: its length is part of the type, so it does not count as
    // dynamic.
    EXPECT_FALSE(c->IsDynamicArray(T("Person"), T("scores")));
    EXPECT_FALSE(c->IsDynamicArray(T("Person"), T("nothing")));

    // person 2 has a grid of 3 rows of 2, 3 and 4 values
    StoreKey carol = 0;
    {
        std::unique_ptr<StoreValueRef> q(c->QueryObjects(T("Dictionary"), T("Person")));
        ASSERT_TRUE(q);
        // Positions start at 0. The key is that of the person itself, so it stays good after the
        // query's collection is released on the next line.
        carol = StoreCollection::GetAt(q->GetKey(), 2);
        c->SetFlag(q.release(), 1);
    }
    const StoreKey grid = c->ResolveKey(Slot(*c, carol, "grid"), T("float64[][]"));
    ASSERT_NE(grid, 0u);
    EXPECT_EQ(c->GetElementWidth(grid), 8); // the row addresses
    StoreValueRef ref(grid);
    int sizes[2] = {0, 0};
    // Index 7 is too large for 3 rows and comes back as 2. The second size and the returned length
    // are then those of row 2, which has 4 values.
    int indices[2] = {7, 0}; // clamped to the last row
    int width = 0;
    EXPECT_EQ(c->ReadArrayShape(&ref, 2, sizes, indices, width), 4);
    EXPECT_EQ(indices[0], 2);
    EXPECT_EQ(sizes[0], 3);
    EXPECT_EQ(sizes[1], 4);
    EXPECT_EQ(width, 8);
    // GetSubArrayKey answers the key of one row. Its elements are float64 values, so the width is
    // 8 again, this time for the numbers themselves.
    const int row1[1] = {1};
    const StoreKey run = c->GetSubArrayKey(grid, 1, row1);
    ASSERT_NE(run, 0u);
    EXPECT_EQ(c->GetElementWidth(run), 8);
    // Index 3 is one past the last row. It is not clamped as in ReadArrayShape but answered with
    // 0.
    const int beyond[1] = {3};
    EXPECT_EQ(c->GetSubArrayKey(grid, 1, beyond), 0u);
    // A plain number is no array: the shape is reported as kNotSet and the element width as 0.
    StoreValueRef number(Slot(*c, carol, "height"));
    EXPECT_EQ(c->ReadArrayShape(&number, 2, sizes, indices, width), kNotSet);
    EXPECT_EQ(c->GetElementWidth(Slot(*c, carol, "height")), 0);
}

TEST(Locate, QueriesOfClassesAndEntriesAndStoringThem)
{
    auto c = OpenStore(SharedStores::Get().Tiny());
    struct Case {
        const char* name;
        unsigned count; // 0: no collection
        // Decides two things below: whether the key may be a query key, and which flag the
        // reference is given back with.
        bool stored;    // the entry's own stored collection
    };
    // The 37 items are the 12 of the chain and the 25 in kids. The entry first leads to one
    // object, so it gives a collection of one.
    const Case cases[] = {
        {"Item", 12 + 25, false}, {"Pic", 1, false},  {"first", 1, false},
        {"kids", 25, true},       {"Pair", 0, false}, {"nothing", 0, false},
    };
    for (const auto& cs : cases) {
        SCOPED_TRACE(cs.name);
        std::unique_ptr<StoreValueRef> q(c->QueryObjects(T("Tiny"), T(cs.name)));
        if (!cs.count) {
            EXPECT_EQ(q, nullptr);
            continue;
        }
        ASSERT_TRUE(q);
        EXPECT_EQ(StoreCollection::GetCount(q->GetKey()), cs.count);
        EXPECT_EQ(engine::QueryCollections::IsQueryKey(q->GetKey()), !cs.stored);
        // Flag 1 releases a collection made for the query. The collection of kids belongs to the
        // store, so its reference goes back with 0.
        c->SetFlag(q.release(), cs.stored ? 0 : 1);
    }
    // Shows that the loop has given back each collection its queries made.
    EXPECT_EQ(engine::QueryCollections::LiveCount(c->GetDb()), 0u);

    auto& db = c->GetDb();
    // The writes below go to the shared store, so they are wrapped in a transaction that is rolled
    // back at the end.
    const int level = db.BeginLevel(engine::LevelKind::Transaction, engine::LevelMode::ReadWrite);
    std::unique_ptr<StoreValueRef> items(c->QueryObjects(T("Tiny"), T("Item")));
    const int objects = c->GetObjectCount();
    c->FillBrowseByPair(T("All items"), items.get());
    const StoreKey list = EntryValue(*c, "All items");
    ASSERT_NE(list, 0u);
    // Storing the query copies it into a list of the store with a key of its own, so the entry
    // does not depend on the query's collection.
    EXPECT_FALSE(engine::QueryCollections::IsQueryKey(list));
    EXPECT_EQ(StoreCollection::GetCount(list), 37u);
    // The list adds a single object. The 37 items it refers to are not copied.
    EXPECT_EQ(c->GetObjectCount(), objects + 1);
    // A reference to one object is stored as that object's own key, without a list. The temporary
    // reference lives until the end of the statement, which is long enough for the call.
    c->FillBrowseByPair(T("one"), std::make_unique<StoreValueRef>(EntryValue(*c, "first")).get());
    EXPECT_EQ(EntryValue(*c, "one"), EntryValue(*c, "first"));
    // The entry owns its list, so removing it frees the list and the object count falls back to
    // where it was.
    c->RemoveNamedEntry(T("All items"));
    EXPECT_EQ(c->GetObjectCount(), objects);
    c->SetFlag(items.release(), 1);
    // The rollback has to come before the level is ended, so that none of the entries reach the
    // shared file.
    db.RollbackLevel(level);
    db.EndLevel(level);
}

TEST(Locate, MemberValuesAndDescriptions)
{
    auto c = OpenStore(SharedStores::Get().Tiny());
    int size = 0;
    // The text is turned into the bytes the member would hold, 4 of them for n. The buffer belongs
    // to the caller and goes back through StoreFree.
    unsigned char* bytes = c->EncodeMemberValue(T("42"), T("Item"), T("n"), size);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(size, 4);
    EXPECT_EQ(engine::ToUtf8(c->DecodeMemberValue(bytes, T("Item"), T("n"))), "42");
    StoreFree(bytes);
    // A text that is no number and a member that does not exist both give null instead of a
    // failure.
    EXPECT_EQ(c->EncodeMemberValue(T("forty-two"), T("Item"), T("n"), size), nullptr);
    EXPECT_EQ(c->EncodeMemberValue(T("1"), T("Item"), T("nothing"), size), nullptr);
    EXPECT_TRUE(c->DecodeMemberValue(nullptr, T("Item"), T("n")).IsEmpty());

    CString out;
    // The call fills out and also returns the text. It is copied to a string here because out is
    // used again for the next name.
    const std::string entry = engine::ToUtf8(c->GetObjectInfoText(out, T("first")));
    EXPECT_EQ(engine::ToUtf8(out), entry);
    EXPECT_NE(entry.find("name\tfirst"), std::string::npos);
    EXPECT_NE(entry.find("key\t" + engine::KeyText(EntryValue(*c, "first"))), std::string::npos);
    // A class name is accepted as well as an entry name, and the form line tells that a class was
    // found.
    const std::string cls = engine::ToUtf8(c->GetObjectInfoText(out, T("Item")));
    EXPECT_NE(cls.find("form\tclass"), std::string::npos);
    EXPECT_NE(cls.find("links\tabout,family"), std::string::npos) << cls;
    // An unknown name is answered with a sentence in the text itself, so callers need not expect a
    // failure.
    EXPECT_EQ(engine::ToUtf8(c->GetObjectInfoText(out, T("nothing"))), "'nothing' not found");
}

} // namespace
