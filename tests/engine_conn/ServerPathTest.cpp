/*
 * Checks the table that maps server names to root directories, and the probing and listing of
 * paths such as "box::/a.store" below those roots. The table tests feed it text, a configuration
 * file and environment variables; the probe tests register one root and go through both the
 * resolver and the public entry classes. The last tests check that starting the library reads the
 * environment again. The table is a single instance for the process, so tests that fill it load it
 * again at their end.
 */
#include <engine/paths/StoreServerPath.h>
#include <engine/paths/StoreServerTable.h>

#include "TempTree.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <memory>

namespace {

// A SQLite file with the given application id (the store's is 0x53544F52).
void MakeSqliteFile(const std::string& path, int applicationId)
{
    // The ASSERT macros return without a value, so this helper has to be void; a failure in it
    // ends the helper, not the test's SetUp.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    const std::string sql = "PRAGMA application_id = " + std::to_string(applicationId) + "; CREATE TABLE t(x);";
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}

TEST(ServerTable, ParsesConfigurationLinesAndEnvironmentPairs)
{
    // Two of the eight lines survive. Blanks, a trailing comment and a trailing slash are
    // stripped, so beta gets "/srv/beta". Lines with a relative root, no equals sign, an empty
    // name or a colon in the name are dropped without an error.
    const auto lines = StoreServerTable::ParseConfigText("# servers\n"
                                                         "alpha = /srv/alpha\n"
                                                         "  beta=/srv/beta/  # trailing comment\n"
                                                         "relative = srv/gamma\n"
                                                         "no equals sign\n"
                                                         " = /srv/nameless\n"
                                                         "bad:name = /srv/x\n"
                                                         "\n");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].name, "alpha");
    EXPECT_EQ(lines[0].root, "/srv/alpha");
    EXPECT_EQ(lines[1].name, "beta");
    EXPECT_EQ(lines[1].root, "/srv/beta");

    // Pairs are split at semicolons. The empty piece, the relative root and the nameless pair are
    // skipped, and "/b/../c" is normalised to "/c".
    const auto pairs = StoreServerTable::ParseEnvironmentText("one=/a;two=/b/../c;;three=rel;=/x");
    ASSERT_EQ(pairs.size(), 2u);
    EXPECT_EQ(pairs[1].name, "two");
    EXPECT_EQ(pairs[1].root, "/c");
}

TEST(ServerTable, LaterSourcesOverrideEarlierOnes)
{
    TempTree tree;
    tree.File("config/store-servers", "local = /from/file\nfiled = /f\nshared = /file\n");
    ScopedEnv home("STORE_HOME", tree / "home");
    ScopedEnv config("XDG_CONFIG_HOME", tree / "config");
    // "shared" is also in the file with "/file"; the environment must win with "/env", while names
    // found in just one source keep their roots.
    ScopedEnv servers("STORE_SERVERS", "shared=/env;extra=/e");
    auto& table = StoreServerTable::Instance();
    table.Load();
    EXPECT_EQ(table.Root("local").value_or(""), "/from/file");
    EXPECT_EQ(table.Root("filed").value_or(""), "/f");
    EXPECT_EQ(table.Root("shared").value_or(""), "/env");
    EXPECT_EQ(table.Root("extra").value_or(""), "/e");
    EXPECT_FALSE(table.Root("none").has_value());
    char host[256] = {};
    // The buffer starts as zeros and one byte is held back, so the name ends in a zero even if it
    // was cut. The machine's own name must lead to STORE_HOME; without a host name the check is
    // skipped.
    if (gethostname(host, sizeof host - 1) == 0 && host[0]) {
        EXPECT_EQ(table.Root(host).value_or(""), tree / "home");
    }
    // The scope object restores the variable only at the end of the test, after the reload below,
    // which would otherwise read "shared" and "extra" again.
    unsetenv("STORE_SERVERS");
    table.Load();
}

class ServerProbe : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Directories and stores are created in reverse order of name, so a listing in order of
        // creation would fail the listing test.
        tree.Dir("root/zeta");
        tree.Dir("root/alpha");
        tree.Dir("root/.hidden");
        MakeSqliteFile(tree / "root/b.store", 0x53544F52);
        MakeSqliteFile(tree / "root/a.store", 0x53544F52);
        // Has the extension but another application id, so it exists for a probe without counting
        // as a store.
        MakeSqliteFile(tree / "root/foreign.store", 1234);
        tree.File("root/c.item");
        tree.File("root/readme.txt");
        tree.File("root/.secret.store");
        MakeSqliteFile(tree / "outside.store", 0x53544F52);
        // This link leads out of the root and must be treated as missing; the next one stays
        // inside and must work like the store it points to.
        std::filesystem::create_symlink(tree / "outside.store", tree / "root/link.store");
        std::filesystem::create_symlink(tree / "root/a.store", tree / "root/alias.store");
        StoreServerTable::Instance().Clear();
        StoreServerTable::Instance().Set("box", tree / "root");
    }
    void TearDown() override { StoreServerTable::Instance().Load(); }
    TempTree tree;
};

TEST_F(ServerProbe, ProbeFindsEntriesInsideTheRootOnly)
{
    struct Case {
        const char* path;
        bool exists;
        bool directory;
        bool store;
    };
    // Dots are allowed as long as the path stays inside the root: "box::/alpha/../a.store" is
    // found, "box::/../outside.store" is not. "box::" and "box::/" both mean the root itself. An
    // unknown server and a text without the marker give no entry.
    const Case cases[] = {
        {"box::/", true, true, false},
        {"box::", true, true, false},
        {"box::/alpha", true, true, false},
        {"box::/alpha/../a.store", true, false, true},
        {"box::/./b.store", true, false, true},
        {"box::/foreign.store", true, false, false},
        {"box::/c.item", true, false, false},
        {"box::/alias.store", true, false, true},
        {"box::/link.store", false, false, false},
        {"box::/../outside.store", false, false, false},
        {"box::/missing.store", false, false, false},
        {"nobox::/a.store", false, false, false},
        {"(none)", false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const auto e = StoreServerPathResolver::Probe(c.path);
        // Stops the test on a mismatch; past it, an empty result is an expected one and has no
        // fields to compare.
        ASSERT_EQ(e.has_value(), c.exists);
        if (e) {
            EXPECT_EQ(e->directory, c.directory);
            EXPECT_EQ(e->store, c.store);
        }
    }
}

TEST_F(ServerProbe, ListingPutsDirectoriesFirstThenStoresThenItems)
{
    const auto list = StoreServerPathResolver::List("box::/");
    ASSERT_TRUE(list.has_value());
    std::vector<std::string> names;
    for (const auto& e : *list)
        names.push_back(e.name);
    // Names are sorted within each group. foreign.store stands among the stores because of its
    // extension, though its store flag is false. Hidden names, readme.txt and the link out of the
    // root are left out.
    const std::vector<std::string> want = {"alpha",   "zeta",          "a.store", "alias.store",
                                           "b.store", "foreign.store", "c.item"};
    EXPECT_EQ(names, want);
    EXPECT_TRUE((*list)[0].directory);
    EXPECT_TRUE((*list)[2].store);
    EXPECT_FALSE((*list)[5].store);

    // An empty directory gives an empty list, whereas a file, a path above the root or an unknown
    // server gives no list at all.
    EXPECT_TRUE(StoreServerPathResolver::List("box::/alpha").value().empty());
    EXPECT_FALSE(StoreServerPathResolver::List("box::/a.store").has_value());
    EXPECT_FALSE(StoreServerPathResolver::List("box::/..").has_value());
    EXPECT_FALSE(StoreServerPathResolver::List("nobox::/").has_value());
}

} // namespace

namespace {

TEST_F(ServerProbe, PublicEntriesCarryNamesAndKinds)
{
    // The caller owns the returned entry, hence the unique_ptr.
    std::unique_ptr<StoreServerEntry> root(StoreServerPath::Probe(engine::FromUtf8("box::/"), 1));
    ASSERT_TRUE(root);
    EXPECT_TRUE(root->IsDirectory());
    // The entry's name is the last part of the resolved path, not the text that was passed in.
    std::unique_ptr<StoreServerEntry> a(StoreServerPath::Probe(engine::FromUtf8("box::/alpha/../a.store"), 1));
    ASSERT_TRUE(a);
    EXPECT_EQ(engine::ToUtf8(a->GetName()), "a.store");
    EXPECT_TRUE(a->IsStore());
    EXPECT_FALSE(a->IsDirectory());
    EXPECT_EQ(StoreServerPath::Probe(engine::FromUtf8("box::/link.store"), 1), nullptr);

    // Starts at a value no listing can give, so the checks show whether the call wrote the count.
    int count = -1;
    // The result is an array owned by the caller; the array form of unique_ptr releases it with
    // delete[].
    std::unique_ptr<StoreServerEntry[]> list(StoreServerPath::OpenDirectory(engine::FromUtf8("box::/"), count));
    ASSERT_TRUE(list);
    ASSERT_EQ(count, 7);
    EXPECT_EQ(engine::ToUtf8(list[0].GetName()), "alpha");
    EXPECT_EQ(engine::ToUtf8(list[6].GetName()), "c.item");
    // Set back because a failed listing must return null and leave the count as it was.
    count = -1;
    EXPECT_EQ(StoreServerPath::OpenDirectory(engine::FromUtf8("box::/b.store"), count), nullptr);
    EXPECT_EQ(count, -1);
    // An empty directory returns a non-null array with count 0, which is how callers tell it from
    // a failure.
    std::unique_ptr<StoreServerEntry[]> empty(StoreServerPath::OpenDirectory(engine::FromUtf8("box::/zeta"), count));
    ASSERT_TRUE(empty);
    EXPECT_EQ(count, 0);
}

} // namespace

#include <engine/conn/StoreConnection.h>
#include <engine/values/StoreObjectAccess.h>

namespace {

TEST(ServerTable, StartingTheLibraryReloadsTheTable)
{
    TempTree tree;
    ScopedEnv servers("STORE_SERVERS", "started=" + tree.Root());
    // Emptied first, so that whatever is found afterwards was put there by StartLibrary.
    StoreServerTable::Instance().Clear();
    StoreConnection::StartLibrary();
    EXPECT_EQ(StoreServerTable::Instance().Root("started").value_or(""), tree.Root());
    // "local" must be present although the variable set above does not name it.
    EXPECT_TRUE(StoreServerTable::Instance().Root("local").has_value());
    unsetenv("STORE_SERVERS");
    StoreServerTable::Instance().Load();
}

TEST(StartLibrary, AlternateNamesSwitchFollowsTheEnvironment)
{
    // Comparing addresses proves that both names reach the same storage, so a write through one is
    // seen through the other below.
    EXPECT_EQ(&StoreConnection::g_useAlternateName, &engine::g_useAlternateName) << "one variable";
    StoreConnection::g_useAlternateName = 0;
    {
        ScopedEnv off("STORE_ALTERNATE_NAMES", "0");
        StoreConnection::StartLibrary();
        EXPECT_EQ(engine::g_useAlternateName, 0);
    }
    {
        ScopedEnv on("STORE_ALTERNATE_NAMES", "1");
        StoreConnection::StartLibrary();
        EXPECT_EQ(engine::g_useAlternateName, 1);
    }
    // The switch is global and outlives the test, so it is turned off again for those that follow.
    StoreConnection::g_useAlternateName = 0;
}

} // namespace
