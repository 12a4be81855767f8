/*
 * Resolves store names against a real temporary directory tree and checks which file each form of
 * name reaches, which access its suffix gives and what is reported when nothing matches. The
 * fixture builds the tree, registers one server root in the server table and moves into a
 * subdirectory; the tests then hand the resolver two search paths. The table and the working
 * directory belong to the whole process, so the fixture deals with both again after each test.
 */
#include <engine/conn/StoreNameResolver.h>
#include <engine/paths/StoreServerTable.h>

#include "TempTree.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using Outcome = StoreNameResolution::Outcome;
using Access = StoreNameResolution::Access;

class NameResolution : public ::testing::Test {
protected:
    void SetUp() override
    {
        stores = tree.Dir("stores");
        second = tree.Dir("second");
        tree.File("stores/demo.store");
        tree.File("stores/plain");
        // The exact name and the name with the extension sit side by side, so that "both" shows
        // which is tried first: the exact one.
        tree.File("stores/both");
        tree.File("stores/both.store");
        tree.File("second/extra.store");
        tree.File("second/demo.store"); // shadowed by the store path
        tree.Dir("stores/folder");      // a directory never wins
        tree.File("second/folder.store");
        tree.File("cwd/here.store");
        tree.File("srv/dir/s1.store");
        // With an extension other than .store, this file must stay out of reach of
        // "srv::/dir/odd".
        tree.File("srv/dir/odd.bin");
        tree.File("outside.store");
        tree.File("cwd/a::b.store"); // real files whose names hold the server marker
        tree.File("srv/x.store");
        tree.File("cwd/srv::/x.store"); // shadows the server path srv::/x
        tree.File("cwd/odd::/plain");
        // The link lies inside the server root but its target does not, so "srv::/escape" must
        // find nothing.
        std::filesystem::create_symlink(tree / "outside.store", tree / "srv/escape.store");
        // Entries loaded earlier are dropped, which leaves "srv" as the one known server and
        // "nosuch" surely unknown.
        StoreServerTable::Instance().Clear();
        StoreServerTable::Instance().Set("srv", tree / "srv");
        // Must be read before the change below, or the teardown would have nowhere to return to.
        oldCwd = std::filesystem::current_path();
        std::filesystem::current_path(tree / "cwd");
    }
    void TearDown() override
    {
        // Runs before the tree member is destroyed, so the process is no longer inside the
        // directory when that is removed.
        std::filesystem::current_path(oldCwd);
        StoreServerTable::Instance().Load();
    }

    TempTree tree;
    std::string stores, second;
    std::filesystem::path oldCwd;
};

TEST_F(NameResolution, FormsResolveByTheirRules)
{
    struct Case {
        const char* name;
        bool literal;
        Outcome outcome;
        Access access;
        std::string expect; // relative to the tree; empty: not checked
    };
    // A literal name is taken as spelled: "demo" fails because no extension is added, while
    // "plain" is found. A file below the working directory goes before a server, so "srv::/x"
    // gives ./srv::/x.store and not srv/x.store. A bare "a::b" finds nothing, although a::b.store
    // exists.
    const Case cases[] = {
        {"demo", false, Outcome::Found, Access::Default, "stores/demo.store"},
        {"plain", false, Outcome::Found, Access::Default, "stores/plain"},
        {"both", false, Outcome::Found, Access::Default, "stores/both"},
        {"extra", false, Outcome::Found, Access::Default, "second/extra.store"},
        {"folder", false, Outcome::Found, Access::Default, "second/folder.store"},
        {"here", false, Outcome::Found, Access::Default, "./here.store"},
        {"demo@@ro", false, Outcome::Found, Access::ReadOnly, "stores/demo.store"},
        {"demo@@rw", false, Outcome::Found, Access::ReadWrite, "stores/demo.store"},
        {"demo", true, Outcome::NotFound, Access::Default, ""},
        {"plain", true, Outcome::Found, Access::Default, "stores/plain"},
        {"missing", false, Outcome::NotFound, Access::Default, ""},
        {"layout.item", false, Outcome::ItemFile, Access::Default, ""},
        {"layout.item@@ro", false, Outcome::ItemFile, Access::ReadOnly, ""},
        {"srv::/dir/s1", false, Outcome::Found, Access::Default, "srv/dir/s1.store"},
        {"srv::/dir/./../dir/s1.store", false, Outcome::Found, Access::Default, "srv/dir/s1.store"},
        {"srv::/dir/s1@@ro", false, Outcome::Found, Access::ReadOnly, "srv/dir/s1.store"},
        {"srv::/dir/odd", false, Outcome::NotFound, Access::Default, ""},
        {"srv::/../outside", false, Outcome::NotFound, Access::Default, ""},
        {"srv::/escape", false, Outcome::NotFound, Access::Default, ""},
        {"nosuch::/dir/s1", false, Outcome::NotFound, Access::Default, ""},
        {"a::b.store", false, Outcome::Found, Access::Default, "./a::b.store"},
        {"a::b.store@@ro", false, Outcome::Found, Access::ReadOnly, "./a::b.store"},
        {"srv::/x", false, Outcome::Found, Access::Default, "./srv::/x.store"},
        {"srv::/x", true, Outcome::NotFound, Access::Default, ""},
        {"srv::/x.store", false, Outcome::Found, Access::Default, "./srv::/x.store"},
        {"odd::/plain", true, Outcome::Found, Access::Default, "./odd::/plain"},
        {"a::b", false, Outcome::NotFound, Access::Default, ""},
        {"", false, Outcome::NotFound, Access::Default, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.literal ? " (literal)" : ""));
        const auto r = StoreNameResolver::Resolve(c.name, stores, second, c.literal);
        EXPECT_EQ(r.outcome, c.outcome);
        // Access is compared for failures too: "layout.item@@ro" must report read-only although no
        // store is found.
        EXPECT_EQ(r.access, c.access);
        if (!c.expect.empty()) {
            // An expectation starting with "./" stays relative to the working directory, so
            // "./here.store" means cwd/here.store in the tree; the others are put below the tree's
            // root.
            const std::string want = c.expect.rfind("./", 0) == 0 ? c.expect : tree / c.expect;
            // Both sides are made canonical, so that dots, relative forms or a linked temporary
            // directory do not count as differences.
            EXPECT_EQ(std::filesystem::weakly_canonical(r.path), std::filesystem::weakly_canonical(want));
        }
    }
}

TEST_F(NameResolution, PathsTakeTheStoreExtensionOnlyWhenNeeded)
{
    const auto withExt = StoreNameResolver::Resolve(tree / "stores/demo", stores, second);
    ASSERT_EQ(withExt.outcome, Outcome::Found);
    // Compared as plain text, unlike in the table above: the path must come back as given, with
    // just the extension added.
    EXPECT_EQ(withExt.path, tree / "stores/demo.store");

    const auto exact = StoreNameResolver::Resolve(tree / "stores/both", stores, second);
    EXPECT_EQ(exact.path, tree / "stores/both");

    const auto relative = StoreNameResolver::Resolve("../stores/demo", stores, second);
    ASSERT_EQ(relative.outcome, Outcome::Found);
    // A relative path is not made absolute in the result.
    EXPECT_EQ(relative.path, "../stores/demo.store");
}

TEST_F(NameResolution, NotFoundNamesEverySearchedDirectory)
{
    // A colon separates directories in the store path. Two from there, the second path and the
    // working directory make four, and "nowhere" counts although it does not exist.
    const auto r = StoreNameResolver::Resolve("missing", stores + ":" + (tree / "nowhere"), second);
    ASSERT_EQ(r.outcome, Outcome::NotFound);
    ASSERT_EQ(r.searched.size(), 4u);
    EXPECT_EQ(r.searched[0], stores);
    EXPECT_EQ(r.searched[3], ".");
    EXPECT_EQ(StoreNameResolver::NotFoundMessage("missing", r.searched),
              "Store 'missing' not found (searched: " + stores + ", " + (tree / "nowhere") + ", " + second + ", .).");
}

TEST_F(NameResolution, EmptyStorePathMeansTheStoresDirectoryOfStoreHome)
{
    ScopedEnv home("STORE_HOME", tree.Root());
    EXPECT_EQ(StoreNameResolver::DefaultStorePath(), tree / "stores");
    // With both paths empty, the store can only come from the default path, as the working
    // directory holds no demo.store.
    const auto r = StoreNameResolver::Resolve("demo", "", "");
    ASSERT_EQ(r.outcome, Outcome::Found);
    EXPECT_EQ(r.path, tree / "stores/demo.store");
}

} // namespace
