/*
 * Opens stores through StoreConnection and checks what a caller can rely on: which files and names
 * are refused and with which code, how locks and read-only access behave, how blocks, entries and
 * item files round trip, and how numbers and addresses read as text. Many tests work on the shared
 * tiny store, so the blocks, items and entries they add there are deleted or rolled back; others
 * copy it into a TempTree first. Expected failures run through FailureCode, which turns a thrown
 * StoreException into its code. Tests that provoke a busy store shorten the runtime's first
 * timeout and set it to 5000 at the end.
 */
#include "ConnTestSupport.h"

#include <engine/conn/StoreHeapAccess.h>
#include <engine/core/StoreRuntime.h>
#include <engine/db/Db.h>
#include <engine/values/StoreCollection.h>
#include <engine/values/StoreValueRef.h>
#include <engine/demo/StoreFixtures.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

// Reads in binary mode, so that no line ending is translated and two results are equal only when
// each byte is. A file that cannot be opened reads as an empty string.
std::string FileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A query that yields no value answers -1, which no real count can equal, so a comparison with an
// expected count then fails.
int Count(StoreConnection& c, const char* sql)
{
    return static_cast<int>(c.GetDb().QueryInt(sql).value_or(-1));
}

// ---- opening

TEST(ConnectionOpen, BadFilesAreRefusedAndLeftAsTheyWere)
{
    using StoreFixtures::BadFile;
    TempTree tree;
    const BadFile kinds[] = {BadFile::ZeroBytes, BadFile::RandomBytes, BadFile::ForeignSqlite, BadFile::WrongVersion,
                             BadFile::Truncated};
    for (BadFile kind : kinds) {
        SCOPED_TRACE(StoreFixtures::BadFileName(kind));
        // The number of the kind goes into the name, so each bad file has its own path and its own
        // side files.
        const std::string path = tree / (std::string("bad-") + std::to_string(int(kind)) + ".store");
        StoreFixtures::WriteBadFile(kind, path);
        // Taken before the store is opened, so that even a small change to the header made by the
        // refused open would show below.
        const std::string before = FileBytes(path);
        std::string message;
        const int code = FailureCode(
            [&] {
                auto c = OpenStore(path);
                c->Close(); // a damaged page may only show in the check that ends the open phase
            },
            &message);
        EXPECT_EQ(code, kErrNotAStore) << message;
        EXPECT_EQ(FileBytes(path), before);
        // An empty log is accepted, but one with content would mean that the refused open had
        // written something. Existence is tested first because file_size throws for a missing
        // path.
        EXPECT_FALSE(std::filesystem::exists(path + "-wal") && std::filesystem::file_size(path + "-wal") > 0);
    }
}

TEST(ConnectionOpen, NamesThatAreNoStoreGiveClearErrors)
{
    TempTree tree;
    std::string message;
    // The test makes no such file, yet the expected code is the one for a file that is not a
    // store, not the one for a missing store.
    EXPECT_EQ(FailureCode([&] { OpenStore("layout.item"); }, &message), kErrNotAStore);
    EXPECT_NE(message.find("layout.item"), std::string::npos);

    // The test creates nothing under this path. The error must name both the store that was wanted
    // and the place that was searched.
    const CString storePath = T(tree / "stores");
    EXPECT_EQ(FailureCode([&] { StoreConnection c(T("nowhere"), 1, &storePath); }, &message), kErrNotFound);
    EXPECT_NE(message.find("nowhere"), std::string::npos);
    EXPECT_NE(message.find(tree / "stores"), std::string::npos);
}

TEST(ConnectionOpen, BareNameIsFoundOnTheStorePathAndKeepsTheFullPath)
{
    const auto& stores = SharedStores::Get();
    const CString storePath = T(stores.Dir());
    {
        StoreConnection c(T("tiny"), 1, &storePath);
        // Both sides must be canonical: a temporary directory may be reached through a symbolic
        // link, and then the plain paths would differ.
        EXPECT_EQ(engine::ToUtf8(c.m_strStoreName), std::filesystem::canonical(stores.Tiny()).string());
        EXPECT_FALSE(c.IsReadOnly());
        EXPECT_EQ(StoreConnection::Workspace(), &c);
        EXPECT_TRUE(c.SetShellByParts(1, storePath)); // kept for the next resolution
    }
    {
        // No store path is passed here, so the name can only resolve through the path kept by the
        // previous block, whose connection is already closed.
        StoreConnection c(T("empty"), 1, nullptr);
        EXPECT_EQ(engine::ToUtf8(c.m_strStoreName), std::filesystem::canonical(stores.Empty()).string());
        // The kept path outlives its connection. Without this reset the last lookup would still
        // find the store, and later tests would inherit the path.
        c.SetShellByParts(1, T(""));
    }
    EXPECT_EQ(FailureCode([] { StoreConnection c(T("empty"), 1, nullptr); }), kErrNotFound);
}

TEST(ConnectionOpen, ExclusiveModeRefusesASecondConnection)
{
    const auto& stores = SharedStores::Get();
    // A short timeout makes the expected busy error come quickly. It is a setting of the runtime
    // and not of one connection, so it must be put back at the end.
    StoreRuntime::SetFirstTimeout(50);
    {
        auto first = OpenStore(stores.Tiny(), 2);
        first->StoreNamedBlock(StoreBlock{1}, T("lock->probe"), T("x"), T("y")); // takes the lock
        // Opening and the first read are both inside the lambda, so the test holds whichever of
        // the two meets the lock.
        EXPECT_EQ(FailureCode([&] {
                      auto second = OpenStore(stores.Tiny(), 1);
                      second->IsDefined(T("lock->probe"));
                  }),
                  kErrBusy);
        first->DeleteNamedBlock(T("lock->probe"));
    }
    StoreRuntime::SetFirstTimeout(5000);
}

TEST(ConnectionOpen, BusyStoreIsReportedAsRetryable)
{
    const auto& stores = SharedStores::Get();
    StoreRuntime::SetFirstTimeout(50);
    auto c = OpenStore(stores.Tiny());
    {
        // The holder locks the same file independently of c, which was opened before and so meets
        // the lock only when it writes.
        StoreFixtures::StoreLockHolder lock(stores.Tiny());
        ASSERT_TRUE(lock.IsLocked());
        EXPECT_EQ(FailureCode([&] { c->StoreNamedBlock(StoreBlock{1, 2}, T("k"), T("c"), T("n")); }), kErrBusy);
        // The switch to exclusive mode reports a lock it cannot get by returning FALSE, where the
        // write above throws.
        EXPECT_FALSE(c->SetShellByParts(2, T("")));
        lock.Release();
        // The same call on the same connection now succeeds: a busy error leaves the connection
        // usable, and the caller may simply try again.
        c->StoreNamedBlock(StoreBlock{1, 2}, T("k"), T("c"), T("n"));
    }
    EXPECT_TRUE(c->IsDefined(T("k")));
    c->DeleteNamedBlock(T("k"));
    StoreRuntime::SetFirstTimeout(5000);
}

TEST(ConnectionOpen, TwoSharedConnectionsSeeEachOthersWrites)
{
    TempTree tree;
    const std::string copy = tree / "tiny.store";
    std::filesystem::copy_file(SharedStores::Get().Tiny(), copy);
    auto first = OpenStore(copy, 1);
    auto second = OpenStore(copy, 1);
    // The workspace is the connection opened first; opening a second one does not take its place.
    EXPECT_EQ(StoreConnection::Workspace(), first.get());
    first->StoreNamedBlock(StoreBlock{4, 2}, T("Item->Shared"), T("Item"), T("Shared"));
    StoreBlock read;
    ASSERT_TRUE(second->ReadNamedBlock(T("Item->Shared"), read));
    EXPECT_EQ(read, (StoreBlock{4, 2}));
    // The write went from first to second; the delete goes the other way, so neither connection
    // may answer from an outdated view.
    second->DeleteNamedBlock(T("Item->Shared"));
    EXPECT_FALSE(first->IsDefined(T("Item->Shared")));
    first.reset();
    EXPECT_EQ(StoreConnection::Workspace(), second.get()); // the workspace passes on
}

TEST(ConnectionOpen, SwitchingToExclusiveTakesTheLockAndKeepsOpenWork)
{
    TempTree tree;
    const std::string copy = tree / "tiny.store";
    std::filesystem::copy_file(SharedStores::Get().Tiny(), copy);
    StoreRuntime::SetFirstTimeout(50);
    {
        auto c = OpenStore(copy);
        auto& db = c->GetDb();
        // The level stays open across the mode switch below, with one uncommitted write in it that
        // a reopened database would lose.
        const int level = db.BeginLevel(engine::LevelKind::Transaction, engine::LevelMode::ReadWrite);
        c->StoreNamedBlock(StoreBlock{1}, T("kept->a"), T("kept"), T("a"));
        EXPECT_FALSE(c->SetShellByParts(2, T("/some/path"))); // not inside a transaction
        db.CommitLevel(level);
        // Each BeginLevel here is paired with an EndLevel, which follows the commit or the
        // rollback.
        db.EndLevel(level);
        EXPECT_TRUE(c->IsDefined(T("kept->a"))); // the open work was not touched
        // The two arguments are handled apart: the path was stored although the switch of mode in
        // the same call was refused.
        EXPECT_EQ(engine::ToUtf8(c->GetStorePathSetting()), "/some/path");
        // A lock holder serves as the probe: it gets its lock only if c does not hold the store
        // exclusively.
        StoreFixtures::StoreLockHolder other(copy);
        EXPECT_TRUE(other.IsLocked()); // still shared
    }
    {
        auto c = OpenStore(copy);
        // With no transaction open the switch succeeds and holds the lock at once, with no write
        // needed first. The empty path also replaces the one set above, which would otherwise
        // outlast its connection.
        EXPECT_TRUE(c->SetShellByParts(2, T("")));
        StoreFixtures::StoreLockHolder other(copy);
        EXPECT_FALSE(other.IsLocked());
    }
    StoreRuntime::SetFirstTimeout(5000);
}

// ---- read-only stores

TEST(ConnectionReadOnly, EveryWriteIsRefusedAndNothingChanges)
{
    const auto& stores = SharedStores::Get();
    TempTree tree;
    const std::string unwritable = tree / "ro.store";
    StoreFixtures::BuildReadOnlyStore(unwritable);

    // One way to come by a read-only connection. Each call of open makes a fresh connection, so no
    // access mode carries over from one way to the next.
    struct Way {
        const char* name;
        std::function<std::unique_ptr<StoreConnection>()> open;
    };
    const Way ways[] = {
        {"qualifier", [&] { return OpenStore(stores.Tiny() + "@@ro"); }},
        {"access option",
         [&] {
             auto c = OpenStore(stores.Tiny());
             c->SetAccessMode(1);
             return c;
         }},
        {"file mode", [&] { return OpenStore(unwritable); }},
    };
    // StoreItemFile needs a sound item file, or its refusal could come from a missing or damaged
    // file instead of from read-only access. A real item is therefore fetched from the tiny store
    // and copied into the tree.
    const std::string item = tree / "some.item";
    {
        auto c = OpenStore(stores.Tiny());
        CString fetched;
        ASSERT_TRUE(c->FetchItemFile(T("Tiny"), fetched));
        std::filesystem::copy_file(engine::ToUtf8(fetched), item);
        // The fetch leaves a file on disk that would stay behind, so it is removed once it has
        // been copied.
        std::filesystem::remove(engine::ToUtf8(fetched));
    }
    CStringList members;
    members.AddTail(T("name"));
    // Each entry calls one writing method, and the name only labels the trace. Names such as
    // "Tiny" and "first" exist in the store, so those calls would have something to change if they
    // were let through.
    const std::pair<const char*, std::function<void(StoreConnection&)>> writes[] = {
        {"StoreNamedBlock", [](StoreConnection& c) { c.StoreNamedBlock(StoreBlock{1}, T("a->b"), T("a"), T("b")); }},
        {"StoreItemFile", [&](StoreConnection& c) { c.StoreItemFile(T("Copy"), T(item)); }},
        {"DeleteStoredName", [](StoreConnection& c) { c.DeleteStoredName(T("Tiny")); }},
        {"ReplaceObject", [](StoreConnection& c) { c.ReplaceObject(T("first")); }},
        {"RemoveNamedEntry", [](StoreConnection& c) { c.RemoveNamedEntry(T("kids")); }},
        {"WriteObjectNames", [&](StoreConnection& c) { c.WriteObjectNames(T("Item"), members); }},
        {"WriteNamedEntry", [](StoreConnection& c) { c.WriteNamedEntry(T("new"), 0, 0, 0, T(""), T(""), T("")); }},
        {"SetMemberFormat", [](StoreConnection& c) { c.SetMemberFormat(T("Item"), T("n"), 0x2, T("")); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        auto c = way.open();
        EXPECT_TRUE(c->IsReadOnly());
        c->SetAccessMode(0); // never upgrades a store opened read-only
        // The connection of the "access option" way was opened writable, so mode 0 may lift its
        // restriction; the other two must stay read-only.
        if (std::string(way.name) != "access option") {
            EXPECT_TRUE(c->IsReadOnly());
        }
        // Makes all three ways read-only again before any write is tried, since mode 0 may have
        // lifted it for one of them.
        c->SetAccessMode(1);
        const int roots = Count(*c, "SELECT count(*) FROM root");
        const int items = Count(*c, "SELECT count(*) FROM item");
        for (const auto& [name, write] : writes) {
            SCOPED_TRACE(name);
            // A write that was silently ignored would answer 0 here, so each method has to throw
            // and not merely do nothing.
            EXPECT_EQ(FailureCode([&] { write(*c); }), kErrReadOnly);
        }
        EXPECT_EQ(Count(*c, "SELECT count(*) FROM root"), roots);
        EXPECT_EQ(Count(*c, "SELECT count(*) FROM item"), items);
        // Compared with zero and not with an earlier count, so a test that leaves a named block in
        // the shared tiny store makes this one fail.
        EXPECT_EQ(Count(*c, "SELECT count(*) FROM named_block"), 0);
        EXPECT_EQ(Count(*c, "SELECT count(*) FROM member WHERE fmt_mask IS NOT NULL"), 0);
    }
}

// ---- named blocks, entries and items

TEST(ConnectionRecords, NamedBlocksRoundTripInKeyOrder)
{
    auto c = OpenStore(SharedStores::Get().Tiny());
    StoreBlock big(70000);
    // Each byte is i * 7 cut to eight bits: index 36 holds 252, index 37 holds 259 - 256 = 3, and
    // the pattern repeats after 256 bytes.
    for (std::size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<unsigned char>(i * 7);
    c->StoreNamedBlock(big, T("Item->Wide"), T("Item"), T("Wide"));
    // An empty block is a stored block of no bytes, which the read below must tell apart from a
    // key that does not exist.
    c->StoreNamedBlock(StoreBlock{}, T("Item->Empty"), T("Item"), T("Empty"));
    // The key is the same, so the 70000 bytes and the name "Wide" both give way to two bytes and
    // "Wide2", and no second row appears.
    c->StoreNamedBlock(StoreBlock{9, 9}, T("Item->Wide"), T("Item"), T("Wide2")); // replaces

    // Starts with a value of its own, to show that a read that finds nothing leaves the caller's
    // block unchanged.
    StoreBlock read{42};
    EXPECT_FALSE(c->ReadNamedBlock(T("Item->None"), read));
    EXPECT_EQ(read, StoreBlock{42});
    ASSERT_TRUE(c->ReadNamedBlock(T("Item->Wide"), read));
    EXPECT_EQ(read, (StoreBlock{9, 9}));
    ASSERT_TRUE(c->ReadNamedBlock(T("Item->Empty"), read));
    EXPECT_TRUE(read.empty());

    CStringList keys, classes, names;
    // ListObjects appends to the lists it is given: the entry already here stays at the head, and
    // two blocks follow, which makes three. "Item->Empty" comes before "Item->Wide" although it
    // was stored later.
    keys.AddTail(T("kept"));
    c->ListObjects(keys, classes, names);
    ASSERT_EQ(keys.GetCount(), 3);
    EXPECT_EQ(engine::ToUtf8(keys.GetTail()), "Item->Wide");
    EXPECT_EQ(engine::ToUtf8(names.GetTail()), "Wide2");
    EXPECT_EQ(engine::ToUtf8(keys.GetHead()), "kept");

    c->DeleteNamedBlock(T("Item->Wide"));
    c->DeleteNamedBlock(T("Item->Empty"));
    // Deleting a key that does not exist is no error.
    c->DeleteNamedBlock(T("Item->None"));
    EXPECT_FALSE(c->IsDefined(T("Item->Wide")));
}

TEST(ConnectionRecords, NamedEntriesAndNameTests)
{
    auto c = OpenStore(SharedStores::Get().Tiny());
    CString root = T("untouched");
    EXPECT_FALSE(c->FindRoot(T("nothing"), root));
    EXPECT_EQ(engine::ToUtf8(root), "untouched");
    // FindRoot gives the address as text. ParseAddress turns it into a key, and Open goes back
    // from the key to the entry's name, which closes the circle.
    ASSERT_TRUE(c->FindRoot(T("first"), root));
    StoreKey key = 0;
    ASSERT_TRUE(engine::ParseAddress(engine::ToUtf8(root), key));
    CString name;
    ASSERT_TRUE(c->Open(name, key));
    EXPECT_EQ(engine::ToUtf8(name), "first");
    // Neither key 0 nor a key far out in segment 1 leads to an entry, and both are answered with
    // FALSE, not with an exception.
    EXPECT_FALSE(c->Open(name, 0));
    EXPECT_FALSE(c->Open(name, engine::MakeKey(1, 0x7FFFFFF0)));

    // The two questions differ: "Item" is a stored name but not a known object, while "first" is
    // both and "Pair" is neither.
    struct Case {
        const char* name;
        BOOL known, stored;
    };
    const Case cases[] = {
        {"first", TRUE, TRUE},  {"Item", FALSE, TRUE},     {"Pic", FALSE, TRUE},
        {"Pair", FALSE, FALSE}, {"nothing", FALSE, FALSE}, {"set<Item>", FALSE, TRUE},
    };
    for (const auto& cs : cases) {
        SCOPED_TRACE(cs.name);
        EXPECT_EQ(c->IsKnownObject(T(cs.name)), cs.known);
        EXPECT_EQ(c->IsStoredName(T(cs.name)), cs.stored);
    }

    EXPECT_FALSE(c->ReplaceObject(T("Item")));
    // Replacing empties the entry but keeps its name, so FindRoot still succeeds with an empty
    // address while IsKnownObject says no. Only RemoveNamedEntry makes the name itself disappear.
    EXPECT_TRUE(c->ReplaceObject(T("slot")));
    EXPECT_TRUE(c->FindRoot(T("slot"), root));
    EXPECT_TRUE(root.IsEmpty());
    EXPECT_FALSE(c->IsKnownObject(T("slot")));
    c->RemoveNamedEntry(T("slot"));
    EXPECT_FALSE(c->FindRoot(T("slot"), root));
    // "Item" is already stored as something other than an entry, so an entry of that name is
    // refused as a conflict.
    EXPECT_EQ(FailureCode([&] { c->WriteNamedEntry(T("Item"), 0, 0, 0, T(""), T(""), T("")); }), kErrConstraint);
}

TEST(ConnectionRecords, RefusedNamesHaveTheirOwnCodeAndShowControlCharacters)
{
    auto c = OpenStore(SharedStores::Get().Tiny());
    auto& db = c->GetDb();
    // The last name below is valid and really gets written; the transaction lets the test take it
    // back from the shared store.
    const int level = db.BeginLevel(engine::LevelKind::Transaction, engine::LevelMode::ReadWrite);
    const int roots = Count(*c, "SELECT count(*) FROM root");
    struct Case {
        const char* what;
        std::string name;
        const char* shown; // how the message quotes it
    };
    // A new line and a tab are shown by their letters, other control characters as \x and two
    // hexadecimal digits. An empty name still shows its quotes.
    const Case cases[] = {
        {"a new line", "two\nlines", "'two\\nlines'"},
        {"a tab", "a\tb", "'a\\tb'"},
        {"an escape character", "\x1b[31mred", "'\\x1b[31mred'"},
        {"a delete character", "del\x7f", "'del\\x7f'"},
        {"empty", "", "''"},
    };
    for (const auto& cs : cases) {
        SCOPED_TRACE(cs.what);
        // The other arguments are harmless, so that the name is the only thing to object to. The
        // list is built anew for each case because its lambdas refer to cs.
        const std::pair<const char*, std::function<void()>> refusals[] = {
            {"entry name", [&] { c->WriteNamedEntry(T(cs.name), 0, 0, 0, T(""), T(""), T("")); }},
            {"entry name", [&] { c->ReplaceObject(T(cs.name)); }},
            {"definition name", [&] { c->WriteTextDefinition(T(cs.name), T("Item"), T("n > 1")); }},
        };
        for (const auto& [kind, refuse] : refusals) {
            std::string message;
            EXPECT_EQ(FailureCode(refuse, &message), kErrInvalidName) << kind;
            // Position 0 means that the message starts with the quoted name, for example: 'a\tb'
            // is not a valid entry name.
            EXPECT_EQ(message.find(std::string(cs.shown) + " is not a valid " + kind), 0u) << message;
            EXPECT_EQ(message.find_first_of("\n\t\x1b\x7f"), std::string::npos) << message;
        }
    }
    std::string message;
    // The bytes are UTF-8 for an accented letter and the euro sign, with a space between them.
    // Code 0 means that nothing was thrown.
    EXPECT_EQ(FailureCode([&] { c->WriteNamedEntry(T("Caf\xC3\xA9 \xE2\x82\xAC"), 0, 0, 0, T(""), T(""), T("")); }), 0)
        << "other characters make a valid name";
    EXPECT_EQ(Count(*c, "SELECT count(*) FROM root"), roots + 1) << "only the valid name was written";
    db.RollbackLevel(level);
    db.EndLevel(level);
}

TEST(ConnectionRecords, AnOwnedValueGoesWithItsEntry)
{
    auto c = OpenStore(SharedStores::Get().Tiny());
    auto& db = c->GetDb();
    const int level = db.BeginLevel(engine::LevelKind::Transaction, engine::LevelMode::ReadWrite);
    const StoreKey first = [&] {
        CString root;
        c->FindRoot(T("first"), root);
        StoreKey k = 0;
        engine::ParseAddress(engine::ToUtf8(root), k);
        return k;
    }();
    // The row is looked up by name because the number of a type is local to the store; 0 stands
    // for a type that was not found and stops the test.
    const std::uint32_t listType =
        static_cast<std::uint32_t>(db.QueryInt("SELECT id FROM type WHERE name = 'set<Item>'").value_or(0));
    ASSERT_NE(listType, 0u);
    const StoreKey owned = engine::StoredCollections::Create(db, 1, listType, 4);
    engine::StoredCollections::AppendAll(db, owned, &first, 1);
    // The final TRUE makes the entry the owner of the collection, so removing the entry may free
    // it.
    c->WriteNamedEntry(T("owned"), 1, owned, 0, T(""), T("set<Item>"), T(""), TRUE);
    // Counted with the collection already in the store, as the starting point for the check that
    // just one object goes.
    const int objects = c->GetObjectCount();
    engine::BlockInfo b;

    // stored again with its own collection, or shared by a second entry: the collection stays
    c->WriteNamedEntry(T("owned"), 1, owned, 0, T(""), T("set<Item>"), T(""), TRUE);
    // The alias is a second entry on the same collection. From here on, removing "owned" must not
    // free what the alias still reaches.
    c->FillBrowseByPair(T("alias"), std::make_unique<StoreValueRef>(owned).get());
    c->RemoveNamedEntry(T("owned"));
    ASSERT_TRUE(engine::Heap::Of(db).FindBlock(owned, b));
    EXPECT_FALSE(b.IsFree());
    EXPECT_EQ(StoreCollection::GetCount(owned), 1u);

    c->WriteNamedEntry(T("owned"), 1, owned, 0, T(""), T("set<Item>"), T(""), TRUE);
    // The alias goes first and frees nothing, as "owned" still holds the collection. The next
    // removal takes the last entry, and only then is it freed.
    c->RemoveNamedEntry(T("alias"));
    c->RemoveNamedEntry(T("owned"));
    // Only the collection is gone; its element, the object named "first", is still counted.
    EXPECT_EQ(c->GetObjectCount(), objects - 1);
    // A freed block can still be found in the heap and is only marked as free, so the flag has to
    // be asked and not the result of FindBlock.
    ASSERT_TRUE(engine::Heap::Of(db).FindBlock(owned, b));
    EXPECT_TRUE(b.IsFree());
    db.RollbackLevel(level);
    db.EndLevel(level);
}

TEST(ConnectionRecords, ItemFilesAreFetchedStoredAndRefused)
{
    TempTree tree;
    auto c = OpenStore(SharedStores::Get().Tiny());
    EXPECT_TRUE(c->IsItemNameUsed(T("Tiny")));
    EXPECT_FALSE(c->IsItemNameUsed(T("Copy")));

    CString path = T("untouched");
    EXPECT_FALSE(c->FetchItemFile(T("None"), path));
    EXPECT_EQ(engine::ToUtf8(path), "untouched");
    ASSERT_TRUE(c->FetchItemFile(T("Tiny"), path));
    const std::string fetched = engine::ToUtf8(path);
    EXPECT_TRUE(std::filesystem::is_regular_file(fetched));
    // The fetched file must give its group no permission at all, neither to read nor to write nor
    // to execute.
    EXPECT_EQ((std::filesystem::status(fetched).permissions() & std::filesystem::perms::group_all),
              std::filesystem::perms::none);

    c->StoreItemFile(T("Copy"), path);
    EXPECT_TRUE(c->IsItemNameUsed(T("Copy")));
    // The same content stored under a second name shares the file value of the first, so "Tiny"
    // and "Copy" make two rows.
    EXPECT_EQ(Count(*c, "SELECT count(*) FROM item WHERE file = (SELECT file FROM item WHERE name = 'Tiny')"), 2);
    std::filesystem::remove(fetched);

    using StoreFixtures::BadFile;
    for (BadFile kind : {BadFile::DamagedItemFile, BadFile::RandomBytes, BadFile::ForeignSqlite}) {
        SCOPED_TRACE(StoreFixtures::BadFileName(kind));
        const std::string bad = tree / ("bad" + std::to_string(int(kind)) + ".item");
        c.reset(); // the fixtures are written while no store is open
        StoreFixtures::WriteBadFile(kind, bad);
        c = OpenStore(SharedStores::Get().Tiny());
        EXPECT_EQ(FailureCode([&] { c->StoreItemFile(T("Bad"), T(bad)); }), kErrNotAStore);
        EXPECT_FALSE(c->IsItemNameUsed(T("Bad")));
    }
    // A file that is not there is an input error, unlike the files above, which exist but hold no
    // sound item.
    EXPECT_EQ(FailureCode([&] { c->StoreItemFile(T("Bad"), T(tree / "missing.item")); }), kErrIO);

    EXPECT_TRUE(c->DeleteStoredName(T("Copy")));
    // The second call finds nothing left to delete and says so with FALSE.
    EXPECT_FALSE(c->DeleteStoredName(T("Copy")));
}

// ---- texts

TEST(ConnectionTexts, AddressesAndQuantities)
{
    // Values up to 0xFFFFFFFF read as decimal numbers in groups of three. Keys with a segment read
    // as the segment, a colon and the offset in eight hexadecimal digits, so offset 0xa3f0 in
    // segment 2 gives "2:0000a3f0".
    const std::pair<std::uint64_t, const char*> cases[] = {
        {0, "0"},
        {999, "999"},
        {1000, "1,000"},
        {1234567, "1,234,567"},
        {0xFFFFFFFFull, "4,294,967,295"},
        {engine::MakeKey(1, 0), "1:00000000"},
        {engine::MakeKey(2, 0xa3f0), "2:0000a3f0"},
    };
    for (const auto& [v, text] : cases)
        EXPECT_EQ(engine::ToUtf8(StoreConnection::AddressToText(v)), text) << v;
    // FormatNumber groups digits beyond 32 bits too. The ull suffix is needed because shifting a
    // 32-bit int by 40 is undefined.
    EXPECT_EQ(engine::ToUtf8(StoreConnection::FormatNumber(1ull << 40)), "1,099,511,627,776");
    EXPECT_TRUE(StoreConnection::IsKnownAddress(T("int32")));
    EXPECT_TRUE(StoreConnection::IsKnownAddress(T("date")));
    EXPECT_FALSE(StoreConnection::IsKnownAddress(T("int32[4]")));
    EXPECT_FALSE(StoreConnection::IsKnownAddress(T("text")));
    EXPECT_FALSE(StoreConnection::IsKnownAddress(T("not a type")));
}

} // namespace
