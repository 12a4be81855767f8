// Every dictionary write is all or nothing: an I/O error injected at each of its writes in turn
// leaves the store and the workspace as they were, with every invariant whole.
#include "DictFixture.h"

#include <engine/db/StoreTransaction.h>
#include <engine/heap/Invariants.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <unistd.h>

namespace {

// The fixture gives the store something to lose before a test runs: the entry alice and an item
// Old with three elements, one parent link and one position. A test hands its write over as a
// callable, so it can be run again with a failure at another place, and the text from Dump stands
// for the whole state to compare.
class FaultTest : public DictTest {
protected:
    void SetUp() override
    {
        DictTest::SetUp();
        AddEntry("alice", 0x100000040LL, "Person");
        StoreDictionary d(T("Old"));
        for (const char* n : {"Person", "Company", "Employee"})
            d.StoreNode(T(n));
        d.SetDiagramByPair(T("Employee"), T("Person"));
        int x = 1, y = 2;
        d.SetStoredPosition(T("k"), T("Person"), x, y);
    }

    void ExpectAtomic(const char* what, const std::function<void()>& op)
    {
        ExpectAllOrNothing(what, op, [this] { return Dump(); });
    }
};

TEST_F(FaultTest, DictionaryWritesAreAllOrNothing)
{
    StoreDictionary d;
    ExpectAtomic("a declaration", [&] {
        d.DeclareTypes(T("class Extra home 1 { text title marked; Person* owner; set<Extra> parts; }\n"
                         "link ownership Extra.owner;"));
    });
    ExpectAtomic("a redeclaration moving a subclass", [&] {
        d.DeclareTypes(T("class Person home 1 { text name marked; int64 age; Pair p; Company* employer; Person* mentor;"
                         " set<Person> friends; int32 v[3]; }"));
    });
    ExpectAtomic("a named entry made by a name link", [&] { d.FillShellByPair(T("boss"), T("alice")); });
    ExpectAtomic("a query definition", [&] { d.SetBrowseByPairA(T("Adults"), T("Person")); });
    ExpectAtomic("a layout setting", [&] { d.RegisterSetting(T("Person"), T("Person->Copy")); });
}

TEST_F(FaultTest, ItemWritesAreAllOrNothing)
{
    StoreDictionary old(T("Old"));
    StoreDictionary fresh(T("New"));
    ExpectAtomic("an import merge", [&] { old.SetBrowseValueA(T("New")); });
    ExpectAtomic("a copy of an item", [&] { fresh.InitFromItem(T("Old")); });

    const std::string dir = (std::filesystem::temp_directory_path() / "dict-fault-XXXXXX").string();
    std::string made = dir;
    // mkdtemp replaces the X characters in place, so it needs a writable buffer. From here on made
    // holds the real directory name, while dir keeps the pattern.
    ASSERT_NE(mkdtemp(made.data()), nullptr);
    const std::string path = made + "/old.item";
    ASSERT_TRUE(old.ExportItemFile(T(path.c_str())));
    StoreDictionary target(T("Target"));
    // Target gets an element first, so a failed import has existing rows that it must keep.
    target.StoreNode(T("Company"));
    ExpectAtomic("an item file import", [&] { target.ImportItemFile(T(path.c_str())); });
    std::filesystem::remove_all(made);
}

TEST_F(FaultTest, WorkingCopyWritesAfterAnAbortAreRefused)
{
    const std::string before = Dump();
    StoreDictionary d(T("Old"));
    // The callables are not run here. The second one is called by index at the end, so the
    // position has to stay at index 1. It is for Employee, for which SetUp stores no position, so
    // a successful write must change the dump.
    const std::pair<const char*, std::function<void()>> writes[] = {
        {"an element", [&] { d.StoreNode(T("Pair")); }},
        {"a position",
         [&] {
             int x = 5, y = 6;
             d.SetStoredPosition(T("k"), T("Employee"), x, y);
         }},
        {"a parent link", [&] { d.SetDiagramByPair(T("Company"), T("Person")); }},
        {"a new item's copy", [&] { StoreDictionary(T("Fresh")).StoreNode(T("Person")); }},
    };
    {
        StoreTransaction tx(T("aborted"), 0, kAccessReadWrite);
        tx.Begin();
        // The abort comes while tx is still in scope, so the writes below run between the abort
        // and the end of the transaction. The dump is compared after the block, when tx is gone.
        StoreTransaction::AbortCurrent();
        for (const auto& [what, write] : writes)
            EXPECT_EQ(CodeOf(write), kErrAborted) << what;
    }
    EXPECT_EQ(Dump(), before) << "nothing written after the abort";
    writes[1].second(); // the transaction is gone: working copies are written again
    EXPECT_NE(Dump(), before);
}

} // namespace
