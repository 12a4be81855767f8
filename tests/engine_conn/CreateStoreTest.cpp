// A new, empty store: it opens, checks whole and holds nothing; an existing file is kept unless
// replacing it was asked for; a store in use, a directory or a missing folder are refused; no
// temporary file is left beside the target, whether the creation ends well or not.
#include "ConnTestSupport.h"

#include <engine/db/Db.h>
#include <engine/demo/StoreFixtures.h>
#include <engine/dict/StoreDictionary.h>
#include <engine/heap/Heap.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

namespace {

namespace fs = std::filesystem;

// The names in the directory.
std::set<std::string> Listing(const std::string& dir)
{
    // A set makes the comparison independent of the order in which the directory is read. Entries
    // with a leading dot are included, so a hidden temporary file would show as well.
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir))
        names.insert(e.path().filename().string());
    return names;
}

// Binary mode keeps the bytes as they are on disk; a file that cannot be opened gives an empty
// string.
std::string Bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(CreateStore, ANewStoreOpensChecksWholeAndHoldsOneEmptySegment)
{
    TempTree tree;
    const std::string path = tree / "fresh.store";
    ASSERT_EQ(FailureCode([&] { StoreConnection::CreateStore(T(path)); }), 0);
    EXPECT_EQ(Listing(tree.Root()), (std::set<std::string>{"fresh.store"})) << "no temporary file is left";
    EXPECT_TRUE(engine::Db::IsStoreFile(path));
    auto conn = OpenStore(path);
    EXPECT_FALSE(conn->IsReadOnly());
    // Code 0 means that the check threw nothing, which is how it reports a whole store.
    EXPECT_EQ(FailureCode([&] { conn->CheckWholeStore(); }), 0);
    EXPECT_EQ(conn->GetObjectCount(), 0);
    engine::Heap& heap = engine::Heap::Of(conn->GetDb());
    ASSERT_EQ(heap.SegmentCount(), 1);
    engine::SegmentInfo seg;
    ASSERT_TRUE(heap.GetSegment(1, seg));
    // A high-water mark of zero: nothing has been allotted in the segment yet.
    EXPECT_EQ(seg.hwm, 0u);
    auto name = conn->GetDb().Query("SELECT name FROM segment WHERE seg = 1");
    ASSERT_TRUE(name.Step());
    // The segment takes its name from the file without the ending, so "fresh.store" gives "fresh".
    EXPECT_EQ(name.Text(0), "fresh");
    EXPECT_EQ(conn->GetDb().QueryInt("SELECT count(*) FROM root").value_or(-1), 0) << "no named entries";
}

TEST(CreateStore, AnExistingFileIsKeptUnlessReplacingWasAsked)
{
    TempTree tree;
    const std::string path = tree.File("taken.store", "the user's own bytes");
    std::string message;
    // Without the replace argument the file's content does not matter: even bytes that are no
    // store are kept.
    EXPECT_EQ(FailureCode([&] { StoreConnection::CreateStore(T(path)); }, &message), kErrIO);
    EXPECT_NE(message.find("already exists"), std::string::npos) << message;
    EXPECT_EQ(Bytes(path), "the user's own bytes");
    EXPECT_EQ(Listing(tree.Root()), (std::set<std::string>{"taken.store"}));

    // With TRUE the target need not be a store; the plain text file is replaced too.
    ASSERT_EQ(FailureCode([&] { StoreConnection::CreateStore(T(path), TRUE); }), 0);
    EXPECT_TRUE(engine::Db::IsStoreFile(path)) << "the file was replaced by a store";
    EXPECT_EQ(Listing(tree.Root()), (std::set<std::string>{"taken.store"}));
}

TEST(CreateStore, ReplacingAStoreGivesAnEmptyOne)
{
    TempTree tree;
    const std::string path = tree / "tiny.store";
    // The tiny store has objects and a stored item, so the zeros below show that nothing was
    // carried over.
    StoreFixtures::BuildTinyStore(path);
    ASSERT_EQ(FailureCode([&] { StoreConnection::CreateStore(T(path), TRUE); }), 0);
    auto conn = OpenStore(path);
    EXPECT_EQ(conn->GetObjectCount(), 0);
    EXPECT_EQ(conn->GetDb().QueryInt("SELECT count(*) FROM item").value_or(-1), 0) << "no stored item of the old one";
}

TEST(CreateStore, RefusalsLeaveEverythingAsItWas)
{
    TempTree tree;
    const std::string inUse = tree / "open.store";
    StoreFixtures::BuildTinyStore(inUse);
    auto holder = OpenStore(inUse); // an open connection keeps its log beside the file
    const int objects = holder->GetObjectCount();
    // The side files are what the open connection keeps beside the store; they belong in the
    // listing that must not change.
    ASSERT_TRUE(fs::exists(inUse + "-wal") || fs::exists(inUse + "-shm"));
    const std::string dir = tree.Dir("folder.store");
    struct Case {
        const char* what;
        std::string path;
        BOOL replace;
        int code;
    };
    // Even with replacing allowed, a store in use and a directory are refused, each with its own
    // code. The missing folder is not created on the way.
    const Case cases[] = {
        {"a store in use", inUse, TRUE, kErrBusy},
        {"a directory", dir, TRUE, kErrIO},
        {"a missing folder", tree / "missing/new.store", FALSE, kErrNotFound},
        {"an empty name", "", FALSE, kErrInvalidName},
    };
    // Taken after the holder has opened its store and the directory has been made, so each refusal
    // is measured against the same state.
    const std::set<std::string> before = Listing(tree.Root());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(FailureCode([&] { StoreConnection::CreateStore(T(c.path), c.replace); }), c.code);
        EXPECT_EQ(Listing(tree.Root()), before);
    }
    // Makes the next comparison meaningful: a store without objects would look the same after
    // being replaced by an empty one.
    EXPECT_GT(objects, 0);
    EXPECT_EQ(holder->GetObjectCount(), objects) << "the store in use is untouched";
    EXPECT_TRUE(engine::Db::IsStoreFile(dir) == false);
}

TEST(CreateStore, ALogLeftByADeletedStoreIsNotReadAsTheNewStoresOwn)
{
    TempTree tree;
    const std::string path = tree / "again.store";
    // The log must have content, or there would be nothing that the new store could wrongly take
    // in.
    ASSERT_GT(LeaveStaleLogAt(path, [](const std::string& p) { StoreFixtures::BuildTinyStore(p); }), 0u);
    ASSERT_FALSE(fs::exists(path));

    ASSERT_EQ(FailureCode([&] { StoreConnection::CreateStore(T(path)); }), 0);
    EXPECT_EQ(Listing(tree.Root()), (std::set<std::string>{"again.store"})) << "the earlier log is gone";
    auto conn = OpenStore(path);
    EXPECT_EQ(FailureCode([&] { conn->CheckWholeStore(); }), 0);
    EXPECT_EQ(conn->GetObjectCount(), 0) << "nothing of the earlier store came back";
    // This table was created by the helper while its writes were still in the log, so finding it
    // here would mean that the old log had been replayed into the new store.
    EXPECT_EQ(conn->GetDb().QueryInt("SELECT count(*) FROM sqlite_master WHERE name = 'earlier'").value_or(-1), 0);
}

TEST(CreateStore, AStoreOpenHereWhoseFileWasDeletedKeepsItsLog)
{
    TempTree tree;
    const std::string path = tree / "held.store";
    StoreFixtures::BuildTinyStore(path);
    auto holder = OpenStore(path);
    const int objects = holder->GetObjectCount();
    // Removing the name does not end the open connection: the holder goes on with the file it has
    // open, and its log stays in the directory.
    fs::remove(path);
    ASSERT_TRUE(fs::exists(path + "-wal"));
    const std::set<std::string> before = Listing(tree.Root());
    std::string message;
    // Here the log belongs to a live connection, unlike a log left by a closed store, so creation
    // must refuse and not clear it away.
    EXPECT_EQ(FailureCode([&] { StoreConnection::CreateStore(T(path)); }, &message), kErrBusy);
    EXPECT_NE(message.find("is open"), std::string::npos) << message;
    EXPECT_EQ(Listing(tree.Root()), before) << "its log and shared memory are left alone";
    EXPECT_EQ(holder->GetObjectCount(), objects);
}

TEST(CreateStore, AFailureOnTheWayLeavesNoTrace)
{
    // a name the file system takes, whose temporary name beside it is longer than a name may be
    TempTree tree;
    const std::string dir = tree.Dir("long");
    // With ".store" the name has 246 characters. Common file systems allow 255 bytes, which leaves
    // nine for anything added to it.
    const std::string name(240, 'n');
    EXPECT_EQ(FailureCode([&] { StoreConnection::CreateStore(T(dir + "/" + name + ".store")); }), kErrIO);
    // The folder was empty before, so neither the target nor a temporary file may be found in it.
    EXPECT_TRUE(Listing(dir).empty());
}

} // namespace
