// Items: layout saves (atomic under injected I/O errors), kinds, routes, marks, the hierarchy,
// elements and item files.
#include "DictFixture.h"

#include <engine/db/StoreTransaction.h>
#include <engine/heap/Invariants.h>
#include <engine/types/StoreTypeInfo.h>

#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

using ItemTest = DictTest;

// A whole layout save as a document makes it: one transaction around the dictionary writes.
void SaveLayout(const char* item, bool commit = true)
{
    // Declared before the dictionary, so it is destroyed after it. Leaving the function without
    // Commit, by the flag or by an exception, rolls back everything written below.
    StoreTransaction tx(T("layout"), 0, kAccessReadWrite);
    tx.Begin();
    StoreDictionary d(T(item));
    // The order matters: BeginLayout opens the save for the key, the new positions follow, and
    // CommitLayout then drops the earlier positions under that key which were not part of this
    // save.
    d.BeginLayout(T("k"));
    int x = 10, y = 20;
    for (const char* n : {"a", "b", "c"}) {
        d.SetStoredPosition(T("k"), T(n), x, y);
        // Only x moves, so a, b and c are stored at (10, 20), (110, 20) and (210, 20).
        x += 100;
    }
    int cx = 50, cy = 30;
    d.SetStoredSize(T("k"), T("a"), cx, cy);
    int v[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // The first of the eight numbers chooses the direction. A set value, here 1, stores the route;
    // kNotSet in that place asks for the stored route to be read back into the arguments.
    d.ExchangeRoute(T("k"), T("l"), T("a"), T("b"), v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]);
    int kind = 4;
    d.CommitLayout(&kind);
    if (commit)
        tx.Commit();
}

TEST_F(ItemTest, LayoutSaveFailingAtAnyWriteLeavesTheItemAsItWas)
{
    {
        StoreDictionary d(T("L"));
        for (const char* n : {"a", "b", "c"})
            d.SetDiagramValueB(T(n));
        // The name old is not among those SaveLayout writes, and kind 2 differs from its 4, so a
        // successful save shows in both the positions and the kind.
        int x = 1, y = 1;
        d.SetStoredPosition(T("k"), T("old"), x, y);
        int kind = 2;
        d.CommitLayout(&kind);
    }
    const std::string before = Dump();
    // A dry run counts the writes, which gives the number of places where a failure can be
    // injected. It has to be rolled back, because the runs in the loop must start from the state
    // held in before.
    engine::FaultInjection::StartCounting();
    SaveLayout("L", false); // rolled back
    const int writes = engine::FaultInjection::WritesSeen();
    engine::FaultInjection::Disarm();
    // A count near zero would let the loop below pass without testing much, so the test stops here
    // if the counting did not work.
    ASSERT_GT(writes, 5);
    ASSERT_EQ(Dump(), before);
    int failures = 0;
    for (int n = 1; n <= writes; ++n) {
        // Run n fails at write n: with six writes there would be six runs, failing at the first,
        // the second and so on up to the last.
        engine::FaultInjection::Arm(n, SQLITE_IOERR);
        const int code = CodeOf([] { SaveLayout("L"); });
        const bool fired = engine::FaultInjection::Fired();
        engine::FaultInjection::Disarm();
        // If the armed failure was not reached, the save went through and the state has changed,
        // so later runs would prove nothing. That is why this stops the test instead of just
        // recording an error.
        ASSERT_TRUE(fired) << "write " << n;
        ++failures;
        EXPECT_EQ(code, kErrIO) << "write " << n;
        EXPECT_EQ(Dump(), before) << "write " << n;
        EXPECT_TRUE(engine::CheckInvariants(Db())) << "write " << n;
    }
    EXPECT_EQ(failures, writes);
    SaveLayout("L");
    StoreDictionary d(T("L"));
    int kind = kNotSet;
    ASSERT_TRUE(d.GetStoredKind(kind));
    EXPECT_EQ(kind, 4);
    EXPECT_FALSE(d.HasKindLayout(T("none")));
    // An empty name with unset coordinates asks for the first stored position. It must be a, the
    // first one written by the save, and not the earlier old.
    CString name;
    int x = kNotSet, y = kNotSet;
    ASSERT_TRUE(d.GetStoredPosition(T("k"), name, x, y));
    EXPECT_EQ(U8(name), "a") << "the save removed the old positions under its key";
}

TEST_F(ItemTest, EveryWriteOperationIsAtomicOnItsOwn)
{
    StoreDictionary d(T("A"));
    for (const char* n : {"top", "mid", "low"})
        d.SetDiagramValueB(T(n));
    // mid is given an upper, a lower, a position and a mark, so removing it has several kinds of
    // record to clear and can fail between them.
    d.SetDiagramByPair(T("mid"), T("top"));
    d.SetDiagramByPair(T("low"), T("mid"));
    int x = 5, y = 5;
    d.SetStoredPosition(T("k"), T("mid"), x, y);
    d.ApplyMark(T("mid"), T("low"), List({"e"}));
    const std::string before = Dump();
    int n = 1;
    // There is no dry run here. n grows until the armed failure is not reached, and that last run
    // is the one that really removes mid. If the removal makes seven writes, runs 1 to 7 fail and
    // run 8 ends the loop with n at 8.
    for (;; ++n) {
        engine::FaultInjection::Arm(n, SQLITE_IOERR);
        const int code = CodeOf([&] { d.SetDiagramValueC(T("mid")); });
        const bool fired = engine::FaultInjection::Fired();
        engine::FaultInjection::Disarm();
        if (!fired)
            break;
        EXPECT_EQ(code, kErrIO);
        EXPECT_EQ(Dump(), before) << "write " << n;
    }
    EXPECT_GT(n, 5) << "the removal writes several tables";
    // the unfailed run: mid and its records are gone, low hangs below top
    CString upper;
    // With the lower name filled and the upper empty, NextLinkedName looks upwards. Filled the
    // other way round, it lists the names directly below.
    CString lower = T("low");
    ASSERT_TRUE(d.NextLinkedName(lower, upper));
    EXPECT_EQ(U8(upper), "top");
    // The position of mid was the single one under this key, so its removal also ends the layout.
    EXPECT_FALSE(d.HasKindLayout(T("k")));
}

TEST_F(ItemTest, KindLayoutMeansAStoredPosition)
{
    StoreDictionary d(T("K"));
    int kind = kNotSet;
    // A failed read returns false and leaves the argument as it was, so a caller can keep kNotSet
    // as the mark for no value.
    EXPECT_FALSE(d.GetStoredKind(kind));
    EXPECT_EQ(kind, kNotSet);
    CString none;
    EXPECT_FALSE(d.IsDefined(none));
    EXPECT_EQ(Db().QueryInt("SELECT count(*) FROM witem WHERE item = 'K'"), 0) << "reading makes no working copy";
    d.BeginLayout(T("tree"));
    kind = 1;
    d.CommitLayout(&kind);
    EXPECT_EQ(Db().QueryInt("SELECT count(*) FROM witem WHERE item = 'K'"), 1);
    EXPECT_FALSE(d.HasKindLayout(T("tree"))) << "an empty commit stores a kind but no layout";
    kind = kNotSet;
    ASSERT_TRUE(d.GetStoredKind(kind));
    EXPECT_EQ(kind, 1);

    int x = kNotSet, y = 3;
    d.SetStoredPosition(T("tree"), T("a"), x, y);
    EXPECT_FALSE(d.HasKindLayout(T("tree"))) << "a record whose first value is not set is not written";
    x = 7;
    d.SetStoredPosition(T("tree"), T("a"), x, y);
    d.SetStoredPosition(T("cloud"), T("a"), x, y);
    int cx = 9, cy = 9;
    d.SetStoredSize(T("tree"), T("a"), cx, cy);
    int r[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    ASSERT_TRUE(d.ExchangeRoute(T("tree"), T("l"), T("a"), T("b"), r[0], r[1], r[2], r[3], r[4], r[5], r[6], r[7]));
    EXPECT_TRUE(d.HasKindLayout(T("tree")));
    d.BeginLayout(T("tree"));
    EXPECT_TRUE(d.HasKindLayout(T("tree"))) << "the previous layout stays until the save commits";
    kind = 1;
    d.CommitLayout(&kind);
    EXPECT_FALSE(d.HasKindLayout(T("tree")));
    EXPECT_TRUE(d.HasKindLayout(T("cloud"))) << "other keys stay";
    // The other seven places start at zero, which occurs nowhere in the stored 1 to 8, so a read
    // that fills too few of them is noticed. kNotSet in the first place makes the call a read.
    int back[8];
    std::fill(back, back + 8, 0);
    back[0] = kNotSet;
    ASSERT_TRUE(d.ExchangeRoute(T("tree"), T("l"), T("a"), T("b"), back[0], back[1], back[2], back[3], back[4], back[5],
                                back[6], back[7]))
        << "routes survive BeginLayout";
    EXPECT_EQ(std::vector<int>(back, back + 8), std::vector<int>(r, r + 8));
    // The read above left 1 in this place. It has to be unset again, or the next call would pass a
    // route value instead of asking for one.
    back[0] = kNotSet;
    EXPECT_FALSE(d.ExchangeRouteB(T("tree"), T("l"), T("a"), T("b"), back[0], back[1], back[2], back[3], back[4],
                                  back[5], back[6], back[7]))
        << "family B is apart";
    EXPECT_EQ(back[0], kNotSet);

    int zoom = kNotSet;
    EXPECT_FALSE(d.GetStoredZoom(zoom));
    d.SetStoredZoom(80);
    ASSERT_TRUE(d.GetStoredZoom(zoom));
    EXPECT_EQ(zoom, 80);
}

TEST_F(ItemTest, MarksPreviewApplyEnumerateAndRemove)
{
    StoreDictionary d(T("M"));
    for (const char* n : {"Person", "Company", "Pair", "Employee"})
        d.SetDiagramValueB(T(n));
    d.SetDiagramByPair(T("Employee"), T("Person"));
    CStringList list;
    // The pair Person and Pair is asked about again further down, after a link has been picked,
    // and is then accepted. The refusal depends on the links at hand and not on the two names
    // alone.
    struct Refusal {
        const char* sel;
        const char* node;
    } const refusals[] = {{"Person", "Person"}, {"Person", "Pair"}};
    for (const Refusal& r : refusals)
        EXPECT_FALSE(d.PreviewMark(T(r.sel), T(r.node), list)) << r.sel << "-" << r.node;
    EXPECT_EQ(list.GetCount(), 0);

    ASSERT_TRUE(d.PreviewMark(T("Person"), T("Company"), list));
    // An entry is name, from, to and kind, joined by the character 0x1F. The literals are cut
    // after some separators because a hex escape takes in every hex digit that follows: in one
    // piece, the C of Company would become part of the escape.
    EXPECT_EQ(Texts(list), (std::vector<std::string>{"employment\x1FPerson\x1F"
                                                     "Company\x1F"
                                                     "A"}));
    ASSERT_TRUE(d.PreviewMark(T("Employee"), T("Person"), list));
    // A parent link has no name, so the entry begins with the separator. The lower element comes
    // first, then the upper, and the kind is P.
    EXPECT_EQ(Texts(list), (std::vector<std::string>{"\x1F"
                                                     "Employee\x1FPerson\x1FP"}));
    d.ApplyMark(T("Person"), T("Company"), list);
    EXPECT_FALSE(d.PreviewMark(T("Person"), T("Company"), list)) << "already marked";

    // picked links replace the joining ones
    d.SetDiagramByPartsA(T("mentor"), T("Person"), T("Person"));
    ASSERT_TRUE(d.PreviewMark(T("Person"), T("Pair"), list));
    EXPECT_EQ(Texts(list), (std::vector<std::string>{"mentor\x1FPerson\x1FPerson\x1F"
                                                     "B"}));
    d.ApplyMark(T("Person"), T("Pair"), list);
    // This drops the picked links but not the marks: the listing below still finds both of them.
    d.ResetDiagram();
    EXPECT_FALSE(d.PreviewMark(T("Employee"), T("Company"), list)) << "no picked link, no joining link";

    std::vector<std::string> marked;
    CString other;
    CStringList entries;
    // other is the cursor: empty starts the listing, and the name found last leads to the next.
    // entries is filled anew for each partner, which is why both counts are 1 and not 1 and 2.
    while (d.FindLink(T("Person"), other, entries))
        marked.push_back(U8(other) + "=" + std::to_string(entries.GetCount()));
    EXPECT_EQ(marked, (std::vector<std::string>{"Company=1", "Pair=1"}));
    d.RemoveMark(T("Person"), T("Company"));
    // Emptying the cursor starts the listing again from the beginning, where Pair is now first
    // because the mark with Company is gone.
    other.Empty();
    ASSERT_TRUE(d.FindLink(T("Person"), other, entries));
    EXPECT_EQ(U8(other), "Pair");
}

TEST(SplitLinkEntry, SplitsWellFormedEntriesAndEmptiesOthers)
{
    // An entry is taken when it has exactly four parts and a known kind; the name may be empty.
    // The refused ones have three parts, the unknown kind X, five parts, or nothing at all.
    struct Case {
        const char* entry;
        const char* parts; // "name|from|to|kind", "" for emptied
    } const cases[] = {
        {"employment\x1FPerson\x1F"
         "Company\x1F"
         "A",
         "employment|Person|Company|A"},
        {"\x1F"
         "Employee\x1FPerson\x1FP",
         "|Employee|Person|P"},
        {"a\x1F"
         "b\x1F"
         "c",
         ""},
        {"a\x1F"
         "b\x1F"
         "c\x1FX",
         ""},
        {"a\x1F"
         "b\x1F"
         "c\x1F"
         "A\x1F"
         "e",
         ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        // The outputs start with text in them, so the test can tell an output that was emptied
        // from one that was not touched.
        CString name = T("x"), from = T("x"), to = T("x"), fourth = T("x");
        StoreDictionary::SplitLinkEntry(T(c.entry), name, from, to, fourth);
        const std::string got = U8(name) + "|" + U8(from) + "|" + U8(to) + "|" + U8(fourth);
        // An empty expectation stands for four empty parts, which the line above joins to three
        // bars.
        EXPECT_EQ(got, *c.parts ? c.parts : "|||") << c.parts;
    }
}

TEST_F(ItemTest, HierarchyAnswersBothWaysAndRefusesCycles)
{
    StoreDictionary d(T("H"));
    // r <- a <- a1, a2 ; r <- b ; x alone
    for (const char* n : {"r", "a", "b", "a1", "a2", "x"})
        d.SetDiagramValueB(T(n));
    d.SetDiagramByPair(T("a"), T("r"));
    d.SetDiagramByPair(T("b"), T("r"));
    d.SetDiagramByPair(T("a1"), T("a"));
    d.SetDiagramByPair(T("a2"), T("a"));
    // a1 hangs below a and a below r, so with this link r would be found above itself and a walk
    // upwards would have no end.
    d.SetDiagramByPair(T("r"), T("a1")); // would make a cycle: ignored

    std::vector<std::string> below, above;
    // With one name empty, TestNamePair lists that side at any depth and uses it as the cursor.
    // Here a runs through everything below r: first the direct a and b, then a1 and a2 one level
    // further down.
    CString a, b = T("r");
    while (d.TestNamePair(a, b))
        below.push_back(U8(a));
    EXPECT_EQ(below, (std::vector<std::string>{"a", "b", "a1", "a2"})) << "breadth-first";
    CString l = T("a2"), u;
    while (d.TestNamePair(l, u))
        above.push_back(U8(u));
    EXPECT_EQ(above, (std::vector<std::string>{"a", "r"})) << "nearest first";
    // With both names filled the call is a plain test of lower against upper. A name counts as
    // below itself, but r is not below a1, although a1 is below r.
    CString same1 = T("a1"), same2 = T("a1"), no1 = T("r"), no2 = T("a1");
    EXPECT_TRUE(d.TestNamePair(same1, same2));
    EXPECT_FALSE(d.TestNamePair(no1, no2));

    CString container;
    // The container is the topmost element and not the direct upper: from a2 the way leads over a
    // to r. An element at the top has none, so the next call for r returns false.
    ASSERT_TRUE(d.GetContainerName(T("a2"), container));
    EXPECT_EQ(U8(container), "r");
    EXPECT_FALSE(d.GetContainerName(T("r"), container));
    int count = kNotSet;
    // All levels are counted: a and b directly below r, and a1 and a2 below a, which makes 4.
    ASSERT_TRUE(d.GetNestedCount(T("r"), count));
    EXPECT_EQ(count, 4);
    EXPECT_FALSE(d.GetNestedCount(T("nobody"), count));
    CString common;
    ASSERT_TRUE(d.FindCommonClass(T("a2"), T("b"), common));
    EXPECT_EQ(U8(common), "r");
    // An element is taken as one of its own uppers in this search. For a and a1 the answer is
    // therefore a itself and not r, the nearest name above both.
    ASSERT_TRUE(d.FindCommonClass(T("a"), T("a1"), common));
    EXPECT_EQ(U8(common), "a");
    EXPECT_FALSE(d.FindCommonClass(T("a"), T("x"), common));
    int depth = kNotSet;
    // The depth is the number of steps to the top: a1 to a, and a to r, gives 2.
    d.GetBoxStyleNumber(T("a1"), depth);
    EXPECT_EQ(depth, 2);
    EXPECT_EQ(d.FillDiagramByPair(T("a1"), T("b")), 1);
    EXPECT_EQ(d.FillDiagramByPair(T("a1"), T("x")), 0);

    std::vector<std::string> tops;
    CString top;
    while (d.NextTopLevelName(top))
        tops.push_back(U8(top));
    EXPECT_EQ(tops, (std::vector<std::string>{"r", "x"}));
    int px = 10, py = 5;
    d.SetStoredPosition(T("k"), T("x"), px, py);
    // r was added before x and would come first by that order. Having a position under the key
    // moves x ahead of it.
    CStringList ordered;
    d.FillDiagramByPairC(T("k"), ordered);
    EXPECT_EQ(Texts(ordered), (std::vector<std::string>{"x", "r"})) << "positioned first";

    // bands: each name once
    List band({"r"});
    CStringList next;
    ASSERT_TRUE(d.ListRelatedNames(band, next));
    EXPECT_EQ(Texts(next), (std::vector<std::string>{"a", "b"}));
    // The lowers of r are a and b, but both are in the band already and so are left out, which
    // leaves a1 and a2. The list is replaced by the call, since the names from the first band do
    // not show up again.
    List band2({"a", "b", "r"});
    ASSERT_TRUE(d.ListRelatedNames(band2, next));
    EXPECT_EQ(Texts(next), (std::vector<std::string>{"a1", "a2"}));
    // Neither name has anything below it, so the call returns false, which ends a walk from band
    // to band.
    List band3({"a1", "a2"});
    EXPECT_FALSE(d.ListRelatedNames(band3, next));

    // removing an element re-attaches its lowers to its upper
    d.SetDiagramValueC(T("a"));
    CString lower, upper = T("r");
    std::vector<std::string> lowers;
    // The cursor is the lower name this time. b was already directly below r and keeps its place,
    // and the two moved elements follow it.
    while (d.NextLinkedName(lower, upper))
        lowers.push_back(U8(lower));
    EXPECT_EQ(lowers, (std::vector<std::string>{"b", "a1", "a2"}));
}

TEST_F(ItemTest, DefaultItemShowsClassesBasesAndEntriesBelowTheirClass)
{
    AddEntry("alice", 0x100000040LL, "Person");
    // A dictionary without an item name answers from the declared classes and the named entries.
    // No element was stored for it here.
    StoreDictionary d;
    CString lower, upper = T("Person");
    std::vector<std::string> lowers;
    while (d.NextLinkedName(lower, upper))
        lowers.push_back(U8(lower));
    EXPECT_EQ(lowers, (std::vector<std::string>{"Employee", "alice"}));
    // The mask is set anew by the call and not added to: after Pair gave 0x02, alice gives 0x08
    // and not 0x0A. An unknown name also gets a bit of its own, so the result is not zero for it.
    int mask = 0;
    d.FillBrowseByPair(T("Pair"), mask);
    EXPECT_EQ(mask, 0x02);
    d.FillBrowseByPair(T("alice"), mask);
    EXPECT_EQ(mask, 0x08);
    d.FillBrowseByPair(T("stranger"), mask);
    EXPECT_EQ(mask, 0x10);
    EXPECT_FALSE(d.FindDiagramByNameB(T("Person")));

    std::vector<std::string> inherited;
    CString m;
    while (d.FindDiagramByPairD(T("Employee"), m))
        inherited.push_back(U8(m));
    EXPECT_EQ(inherited.size(), 7u);
    EXPECT_EQ(inherited.front(), "name");
    // This lookup covers members declared in the class itself. salary belongs to Employee, while
    // name comes from Person and appears in the inherited list above.
    m = T("salary");
    EXPECT_TRUE(d.FindDiagramByPairC(T("Employee"), m));
    m = T("name");
    EXPECT_FALSE(d.FindDiagramByPairC(T("Employee"), m)) << "not an own member";
}

TEST_F(ItemTest, ElementsCarryTheirFlags)
{
    // The way an element is added matters: StoreNode makes one that IsClassA lists,
    // SetDiagramValueB does not. Company turns up in the second listing after the two calls that
    // follow.
    StoreDictionary d(T("E"));
    d.StoreNode(T("Person"));
    d.SetDiagramValueB(T("Company"));
    d.SetMemberFilter(T("Company"));
    d.SetDiagramValue(T("Company"));
    std::vector<std::string> registered, chosen;
    CString n;
    while (d.IsClassA(n))
        registered.push_back(U8(n));
    // Both listings share this cursor, so it is emptied to make the second one start at the
    // beginning.
    n.Empty();
    while (d.IsClassB(n))
        chosen.push_back(U8(n));
    EXPECT_EQ(registered, (std::vector<std::string>{"Person"}));
    EXPECT_EQ(chosen, (std::vector<std::string>{"Company"}));
    EXPECT_TRUE(d.TestDiagramByName(T("Company")));
    EXPECT_FALSE(d.TestDiagramByName(T("Person")));
    // links of a drawing need both ends as elements; hidden links leave it
    CString name, from, to;
    ASSERT_TRUE(d.FindDiagramByPartsF(name, from, to));
    EXPECT_EQ(U8(name), "employment");
    // The link was reported from Person to Company, but it is hidden here with the ends the other
    // way round. The lookup after ReadLink also swaps them, so these calls do not depend on the
    // order of the ends.
    d.SetDiagramByParts(T("employment"), T("Company"), T("Person"));
    name.Empty();
    from.Empty();
    to.Empty();
    EXPECT_FALSE(d.FindDiagramByPartsF(name, from, to));
    EXPECT_FALSE(d.FindBrowseByPair(T("Person"), T("Company")));
    d.ReadLink(T("employment"), T("Person"), T("Company"));
    EXPECT_TRUE(d.FindBrowseByPair(T("Company"), T("Person"))) << "recorded again as an item link";
    // a name that is no element is reserved as a pending definition name
    d.SetMemberFilter(T("Later"));
    // Text is put in first, so the check below shows that the call emptied it: the name is found,
    // but no class belongs to it yet.
    CString cls = T("x");
    EXPECT_TRUE(d.FindBrowseByPairF(T("Later"), cls));
    EXPECT_TRUE(cls.IsEmpty());
}

// Every call makes a new directory, so the same leaf name in two tests does not meet. If none can
// be made, the path falls back to the current directory.
std::string TempPath(const char* leaf)
{
    std::string dir = (std::filesystem::temp_directory_path() / "dict-test-XXXXXX").string();
    const char* made = mkdtemp(dir.data());
    return std::string(made ? made : ".") + "/" + leaf;
}

TEST_F(ItemTest, ItemFilesCarryTheWorkingCopy)
{
    const std::string path = TempPath("people.item");
    {
        StoreDictionary d(T("P"));
        for (const char* n : {"Person", "Company"})
            d.StoreNode(T(n));
        d.SetDiagramByPair(T("Company"), T("Person"));
        int x = 3, y = 4, kind = 2;
        d.SetStoredPosition(T("k"), T("Person"), x, y);
        d.CommitLayout(&kind);
        d.SetStoredZoom(150);
        ASSERT_TRUE(d.ExportItemFile(T(path.c_str())));
        // The working copy is dropped after the export, so what the second block finds under
        // another item name must have come from the file.
        d.ResetBrowse();
        EXPECT_FALSE(d.HasKindLayout(T("k"))) << "reset drops the working copy";
    }
    {
        StoreDictionary d(T("Q"));
        ASSERT_TRUE(d.ImportItemFile(T(path.c_str())));
        EXPECT_TRUE(d.HasKindLayout(T("k")));
        int kind = kNotSet, zoom = kNotSet;
        ASSERT_TRUE(d.GetStoredKind(kind));
        ASSERT_TRUE(d.GetStoredZoom(zoom));
        // One comparison covers both values: kind 2 gives 2000, and zoom 150 makes it 2150.
        EXPECT_EQ(kind * 1000 + zoom, 2150);
        CString lower = T("Company"), upper;
        ASSERT_TRUE(d.NextLinkedName(lower, upper));
        EXPECT_EQ(U8(upper), "Person");
        CString n;
        EXPECT_TRUE(d.IsClassA(n));
        // a copy takes everything but kind and zoom
        StoreDictionary c(T("C"));
        ASSERT_TRUE(c.InitFromItem(T("Q")));
        EXPECT_TRUE(c.HasKindLayout(T("k")));
        EXPECT_FALSE(c.GetStoredKind(kind));
        EXPECT_FALSE(c.InitFromItem(T("nowhere")));
    }
    // what is not an item file changes nothing
    const std::string notItem = TempPath("text.item");
    std::ofstream(notItem) << "not an item file";
    const std::string damaged = TempPath("damaged.item");
    {
        std::ifstream in(path, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Only the second half is overwritten, so the file still begins as a real database file
        // and has to be refused for what lies further in. The new bytes follow the index: at 100
        // the product is 700, of which the low byte, 188, is kept.
        for (std::size_t i = bytes.size() / 2; i < bytes.size(); ++i)
            bytes[i] = static_cast<char>(i * 7);
        std::ofstream(damaged, std::ios::binary) << bytes;
    }
    StoreDictionary z(T("Z"));
    // The last path lies in a new directory where no file was written, so a file that does not
    // exist is tested along with the two bad ones.
    for (const std::string& bad : {notItem, damaged, TempPath("missing.item")}) {
        const std::string before = Dump();
        EXPECT_FALSE(z.ImportItemFile(T(bad.c_str()))) << bad;
        EXPECT_EQ(Dump(), before) << bad;
    }
    std::remove(path.c_str());
    std::remove(notItem.c_str());
    std::remove(damaged.c_str());
}

TEST_F(ItemTest, StoredItemsLoadIntoNewWorkingCopies)
{
    const std::string path = TempPath("stored.item");
    {
        StoreDictionary d(T("S"));
        d.StoreNode(T("Person"));
        int x = 1, y = 2;
        d.SetStoredPosition(T("k"), T("Person"), x, y);
        ASSERT_TRUE(d.ExportItemFile(T(path.c_str())));
        // Without the reset, the working copy would still be there and the test would pass without
        // reading the stored file.
        d.ResetBrowse();
    }
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The file goes straight into the item table and not through the dictionary. The constructor
    // below names the same item, and its layout and element are then loaded from this row.
    engine::Statement s = Db().Prepare("INSERT INTO item (name, file) VALUES ('S', ?)");
    s.BindBlob(1, bytes.data(), bytes.size());
    s.Run();
    StoreDictionary d(T("S"));
    EXPECT_TRUE(d.HasKindLayout(T("k")));
    CString n = T("Person");
    EXPECT_TRUE(d.IsDefined(n));
    std::remove(path.c_str());
}

} // namespace

namespace {

TEST(ReadOnlyStore, WorkingCopiesStayEditableWhileTheStoreRefusesWrites)
{
    const std::string dir = (std::filesystem::temp_directory_path() / "dict-ro-XXXXXX").string();
    std::string made = dir;
    ASSERT_NE(mkdtemp(made.data()), nullptr);
    const std::string path = made + "/ro.store";
    {
        // The store has to be created and given its schema while it can still be written. This
        // block unregisters and closes it, so that it can be opened again as read-only.
        std::unique_ptr<engine::Db> db = engine::Db::Create(path);
        engine::Db::Register(db.get());
        StoreDictionary().DeclareTypes(T("class Person home 1 { text name marked; Person* mentor; }"));
        engine::Db::Unregister(db.get());
    }
    engine::OpenOptions options;
    options.readOnly = true;
    std::unique_ptr<engine::Db> db = engine::Db::Open(path, options);
    engine::Db::Register(db.get());
    {
        StoreDictionary d(T("View"));
        d.SetDiagramValueB(T("Person"));
        int x = 4, y = 2, kind = 3;
        d.SetStoredPosition(T("k"), T("Person"), x, y);
        d.CommitLayout(&kind);
        EXPECT_TRUE(d.HasKindLayout(T("k")));
        CString rel, from, to;
        // Person is the one declared class and mentor its one pointer, so the relationship found
        // here comes from a schema read out of the read-only store.
        EXPECT_TRUE(d.FindRelationship(rel, from, to));
        // Without an item name the writes go to the schema in the store and are refused. The
        // layout writes above belong to a named item, whose working copy is kept apart from it.
        StoreDictionary schema;
        EXPECT_EQ(CodeOf([&] { schema.DeclareTypes(T("class Other { int32 x; }")); }), kErrReadOnly);
        EXPECT_EQ(CodeOf([&] { schema.SetIconSpec(T("Person"), T("res:1")); }), kErrReadOnly);
        EXPECT_EQ(CodeOf([&] { schema.SetShellByPair(T("a"), T("Person")); }), kErrReadOnly);
        // inside a read-only transaction too
        StoreTransaction tx(T("read"), 0, kAccessReadOnly);
        tx.Begin();
        StoreDictionary other(T("Other"));
        other.StoreNode(T("Person"));
        CString n;
        EXPECT_TRUE(other.IsClassA(n));
        tx.Commit();
    }
    engine::Db::Unregister(db.get());
    db.reset();
    std::filesystem::remove_all(made);
}

} // namespace

namespace {

TEST_F(ItemTest, ALayoutFileBringsItsDictionaryWhenNoStoreIsOpen)
{
    const std::string path = TempPath("layout.item");
    {
        StoreDictionary d(T("Layout"));
        for (const char* n : {"Employee", "Company"})
            d.StoreNode(T(n));
        d.SetIconSpec(T("Company"), T("res:25073"));
        ASSERT_TRUE(d.ExportItemFile(T(path.c_str())));
    }
    engine::Db::SetMemoryWorkspace(engine::Db::CreateMemory()); // an empty dictionary
    // Constructed after the workspace was exchanged, so it starts from the empty dictionary. What
    // it finds after the import can only come from the file.
    StoreDictionary d(T("Layout"));
    ASSERT_TRUE(d.ImportItemFile(T(path.c_str())));
    CString link;
    ASSERT_TRUE(d.ResolveAddress(link, T("Employee"), T("employer"))) << "bases come along, with their links";
    EXPECT_EQ(U8(link), "employment");
    std::vector<std::string> members;
    CString m, t, l;
    while (d.NextMemberOfClass(T("Employee"), m, t, l))
        members.push_back(U8(m));
    // Seven members come from the base and one, salary, is Employee's own, so the base was brought
    // along with its members although it is not an element of the item.
    EXPECT_EQ(members.size(), 8u);
    CString spec;
    EXPECT_TRUE(d.GetIconSpec(T("Company"), spec));
    int width = 0;
    EXPECT_TRUE(d.GetTypeWidth(T("Pair"), width)) << "compounds held inline come along";
    EXPECT_EQ(width, 4);
    std::remove(path.c_str());
}

} // namespace

namespace {

// Runs SQL on an item file through a plain handle (as another program would).
void RunOnFile(const std::string& path, const char* sql)
{
    sqlite3* h = nullptr;
    sqlite3_open(path.c_str(), &h);
    char* err = nullptr;
    // sqlite3_exec runs all statements in the text, one after another. The message belongs to
    // SQLite and is given back with sqlite3_free; a failure is recorded without leaving the
    // function, so the handle is still closed.
    if (sqlite3_exec(h, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        ADD_FAILURE() << (err ? err : "?") << " in: " << sql;
        sqlite3_free(err);
    }
    sqlite3_close(h);
}

// Item files that are not the engine's: refused at once (a view that never ends is not read),
// nothing of them runs, nothing changes.
TEST_F(ItemTest, ItemFilesWithOtherSchemasAreRefusedAtOnce)
{
    // The first two put a view in place of a table, with the column names kept but a recursion
    // that has no end, so checking names would not be enough. The others differ from the expected
    // schema in one thing: a trigger, an added view, an added column, a missing table or an added
    // index.
    const char* damages[] = {
        "DROP TABLE wpos; CREATE VIEW wpos AS WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c)"
        " SELECT 'k' AS key, 'n' || x AS name, x AS x, x AS y, x AS ord FROM c;",
        "DROP TABLE item_meta; CREATE VIEW item_meta AS WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c)"
        " SELECT 'format' AS key, 1 AS value FROM c;",
        "CREATE TRIGGER t AFTER INSERT ON welem BEGIN DELETE FROM wpos; END;",
        "CREATE VIEW extra AS SELECT 1;",
        "ALTER TABLE welem ADD COLUMN extra TEXT;",
        "DROP TABLE wbrowse;",
        "CREATE INDEX welem_ord ON welem(ord);",
    };
    const std::string good = TempPath("good.item");
    {
        StoreDictionary d(T("G"));
        for (const char* n : {"Person", "Company"})
            d.StoreNode(T(n));
        int x = 3, y = 4, kind = 2;
        d.SetStoredPosition(T("k"), T("Person"), x, y);
        d.CommitLayout(&kind);
        ASSERT_TRUE(d.ExportItemFile(T(good.c_str())));
    }
    int i = 0;
    for (const char* sql : damages) {
        SCOPED_TRACE(sql);
        const std::string path = TempPath(("bad" + std::to_string(i++) + ".item").c_str());
        // Each damage is done to a new copy of the good file, so the damages do not add up and a
        // refusal belongs to the one statement in the trace.
        std::filesystem::copy_file(good, path, std::filesystem::copy_options::overwrite_existing);
        RunOnFile(path, sql);
        StoreDictionary z(T("Z"));
        const std::string before = Dump();
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(z.ImportItemFile(T(path.c_str())));
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10)) << "refused, not read";
        EXPECT_EQ(Dump(), before);
        std::remove(path.c_str());
    }
    // The undamaged file is accepted under the same item name, so the refusals above were caused
    // by the damage and not by the way the files were made.
    StoreDictionary ok(T("Z"));
    EXPECT_TRUE(ok.ImportItemFile(T(good.c_str())));
    std::remove(good.c_str());
}

// A layout file brings its dictionary while no store is open: a snapshot row that does not parse
// or fit is refused with the file, and the empty dictionary stays empty.
TEST_F(ItemTest, ALayoutFileWithADamagedDictionaryIsRefusedWhole)
{
    const std::string good = TempPath("layout.item");
    {
        StoreDictionary d(T("Layout"));
        for (const char* n : {"Employee", "Company"})
            d.StoreNode(T(n));
        ASSERT_TRUE(d.ExportItemFile(T(good.c_str())));
    }
    // The tables keep their schema here and just one value is wrong: a type text that breaks off,
    // a negative member size, a negative type size, or a type name with a star in it. A check of
    // the schema alone would let these through.
    const char* damages[] = {
        "UPDATE dict_member SET type_text = 'float64[' WHERE name = 'salary';",
        "UPDATE dict_member SET size = -100 WHERE name = 'salary';",
        "UPDATE dict_type SET size = -1 WHERE name = 'Company';",
        "UPDATE dict_type SET name = 'Company*' WHERE name = 'Company';",
    };
    int i = 0;
    for (const char* sql : damages) {
        SCOPED_TRACE(sql);
        const std::string path = TempPath(("layout" + std::to_string(i++) + ".item").c_str());
        std::filesystem::copy_file(good, path, std::filesystem::copy_options::overwrite_existing);
        RunOnFile(path, sql);
        // The fixture's workspace already has these types, so an empty one is put in before each
        // import. It has to come before the dump and the dictionary, which both use the current
        // workspace.
        engine::Db::SetMemoryWorkspace(engine::Db::CreateMemory()); // an empty dictionary
        const std::string before = Dump();
        StoreDictionary d(T("Layout"));
        EXPECT_FALSE(d.ImportItemFile(T(path.c_str())));
        EXPECT_EQ(Dump(), before);
        EXPECT_TRUE(StoreTypeRegistry::Of(Db()).Damage().empty());
        int width = 0;
        // The type row of Employee was not altered by any of the four statements, yet it must be
        // unknown too: one bad row keeps the good ones out as well.
        EXPECT_FALSE(d.GetTypeWidth(T("Employee"), width));
        std::remove(path.c_str());
    }
    // The good file gets an empty workspace of its own, so its import has to bring the dictionary
    // along just as the damaged ones tried to.
    engine::Db::SetMemoryWorkspace(engine::Db::CreateMemory());
    StoreDictionary d(T("Layout"));
    EXPECT_TRUE(d.ImportItemFile(T(good.c_str())));
    std::remove(good.c_str());
}

} // namespace
