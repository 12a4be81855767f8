// The query-by-example rule: test, enumerate, continue, restart, Finish, stable snapshots.
#include "DictFixture.h"

namespace {

class QbeTest : public DictTest {
protected:
    void SetUp() override
    {
        DictTest::SetUp();
        // item Tree:  a, b below root; c below a
        StoreDictionary d(T("Tree"));
        for (const char* n : {"root", "a", "b", "c"})
            d.SetDiagramValueB(T(n));
        d.SetDiagramByPair(T("a"), T("root"));
        d.SetDiagramByPair(T("b"), T("root"));
        d.SetDiagramByPair(T("c"), T("a"));
    }
    // Every tuple an enumeration of NextLinkedName yields from the given start values.
    static std::vector<std::string> Lowers(StoreDictionary& d, const char* upper)
    {
        std::vector<std::string> out;
        CString lower, up = T(upper);
        while (d.NextLinkedName(lower, up))
            out.push_back(U8(lower));
        return out;
    }
};

TEST_F(QbeTest, OpenArgumentsEnumerateInOrderAndEndWithFalse)
{
    StoreDictionary d(T("Tree"));
    EXPECT_EQ(Lowers(d, "root"), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(d.Cursors().Count(), 0u) << "the cursor goes after the last tuple";
    // the other direction: the upper of a given lower, once
    CString lower = T("c"), upper;
    ASSERT_TRUE(d.NextLinkedName(lower, upper));
    EXPECT_EQ(U8(upper), "a");
    EXPECT_FALSE(d.NextLinkedName(lower, upper));
    EXPECT_EQ(U8(upper), "a") << "FALSE leaves the outputs alone";
}

TEST_F(QbeTest, PureTestCreatesNoCursorAndLeavesOthersAlone)
{
    StoreDictionary d(T("Tree"));
    CString lower, upper = T("root");
    ASSERT_TRUE(d.NextLinkedName(lower, upper)); // cursor of NextLinkedName at "a"
    CString name;
    ASSERT_TRUE(d.IsDefined(name)); // a second operation's cursor, at "root"
    ASSERT_EQ(d.Cursors().Count(), 2u);

    CString tl = T("c"), tu = T("a");
    EXPECT_TRUE(d.NextLinkedName(tl, tu)); // differs from what the cursor wrote: evaluated afresh as a test
    CString fl = T("c"), fu = T("root");
    EXPECT_FALSE(d.NextLinkedName(fl, fu));
    EXPECT_EQ(d.Cursors().Count(), 1u) << "the test dropped its own operation's cursor only";
    ASSERT_TRUE(d.IsDefined(name));
    EXPECT_EQ(U8(name), "a") << "the other operation's enumeration goes on";
}

TEST_F(QbeTest, ChangedArgumentsRestartTheEnumeration)
{
    StoreDictionary d(T("Tree"));
    CString lower, upper = T("root");
    ASSERT_TRUE(d.NextLinkedName(lower, upper));
    ASSERT_EQ(U8(lower), "a");
    // a new question on the same operation: the lowers of a
    lower.Empty();
    upper = T("a");
    ASSERT_TRUE(d.NextLinkedName(lower, upper));
    EXPECT_EQ(U8(lower), "c");
    EXPECT_FALSE(d.NextLinkedName(lower, upper));
    // emptying the written value asks again from the start
    lower.Empty();
    upper = T("root");
    ASSERT_TRUE(d.NextLinkedName(lower, upper));
    lower.Empty();
    ASSERT_TRUE(d.NextLinkedName(lower, upper));
    EXPECT_EQ(U8(lower), "a");
}

TEST_F(QbeTest, FinishAndDestructionDropCursors)
{
    StoreDictionary d(T("Tree"));
    CString lower, upper = T("root");
    ASSERT_TRUE(d.NextLinkedName(lower, upper));
    d.Finish();
    EXPECT_EQ(d.Cursors().Count(), 0u);
    // the same arguments are now a pure test, not a continuation to "b"
    EXPECT_TRUE(d.NextLinkedName(lower, upper));
    EXPECT_EQ(U8(lower), "a");
    // a new object starts without cursors
    StoreDictionary fresh(T("Tree"));
    EXPECT_EQ(fresh.Cursors().Count(), 0u);
}

TEST_F(QbeTest, NoMatchWritesNothingAndKeepsNoCursor)
{
    StoreDictionary d(T("Tree"));
    CString lower, upper = T("b");
    EXPECT_FALSE(d.NextLinkedName(lower, upper));
    EXPECT_TRUE(lower.IsEmpty());
    EXPECT_EQ(d.Cursors().Count(), 0u);
}

TEST_F(QbeTest, SnapshotsStayStableWhileAnotherObjectWrites)
{
    StoreDictionary reader(T("Tree"));
    CString lower, upper = T("root");
    ASSERT_TRUE(reader.NextLinkedName(lower, upper));
    {
        StoreDictionary writer(T("Tree"));
        writer.SetDiagramByPair(T("b"), T("c")); // b moves away from root
    }
    ASSERT_TRUE(reader.NextLinkedName(lower, upper));
    EXPECT_EQ(U8(lower), "b") << "the enumeration sees the tuples of its snapshot";
    EXPECT_FALSE(reader.NextLinkedName(lower, upper));
    EXPECT_EQ(Lowers(reader, "root"), (std::vector<std::string>{"a"})) << "a new question sees the write";

    // marks removed during a FindLink loop
    StoreDictionary marks(T("Tree"));
    marks.ApplyMark(T("root"), T("a"), List({"x"}));
    marks.ApplyMark(T("root"), T("b"), List({"y"}));
    CString other;
    CStringList entries;
    ASSERT_TRUE(marks.FindLink(T("root"), other, entries));
    StoreDictionary(T("Tree")).RemoveMark(T("root"), T("b"));
    ASSERT_TRUE(marks.FindLink(T("root"), other, entries));
    EXPECT_EQ(U8(other), "b");
    EXPECT_EQ(Texts(entries), (std::vector<std::string>{"y"}));
}

TEST_F(QbeTest, DefaultItemTestIsWiderThanItsEnumeration)
{
    StoreDictionary d;
    std::vector<std::string> names;
    CString n;
    while (d.IsDefined(n))
        names.push_back(U8(n));
    EXPECT_EQ(names, (std::vector<std::string>{"Pair", "Person", "Employee", "Company"}));
    AddEntry("alice", 0x100000040LL, "Person");
    for (const char* given : {"Person", "Staff", "alice"})
        EXPECT_TRUE(d.IsDefined(T(given))) << given;
    EXPECT_FALSE(d.IsDefined(T("int32")));
    EXPECT_FALSE(StoreDictionary(T("Tree")).IsDefined(T("Staff"))) << "other items: elements only";
}

TEST_F(QbeTest, EmptyValuesInATupleStillContinue)
{
    StoreDictionary d;
    std::vector<std::string> details;
    CString link, from, d1, to, d2;
    while (d.GetLinkDetails(link, from, d1, to, d2) && details.size() < 10)
        details.push_back(U8(link) + ":" + U8(d1) + "/" + U8(d2));
    EXPECT_EQ(details, (std::vector<std::string>{"mentor:one/", "friends:set/", "employment:one/set"}))
        << "a relation's empty second side word is what the cursor wrote";
}

TEST_F(QbeTest, IntAndHandleArgumentsAreOpenAtNotSet)
{
    AddEntry("bob", 0x100000080LL, "Person");
    AddEntry("alice", 0x100000040LL, "Person");
    StoreDictionary d;
    CString name;
    StoreHandle value = static_cast<StoreHandle>(kNotSet), type = static_cast<StoreHandle>(kNotSet);
    ASSERT_TRUE(d.NextNamedEntry(name, value, type));
    EXPECT_EQ(U8(name), "alice");
    EXPECT_EQ(value, 0x100000040ULL);
    EXPECT_NE(type & engine::kTypeHandleBit, 0u);
    ASSERT_TRUE(d.NextNamedEntry(name, value, type));
    EXPECT_EQ(U8(name), "bob");
    EXPECT_FALSE(d.NextNamedEntry(name, value, type));
    // a given name with preset outputs is a lookup
    CString given = T("bob");
    value = type = static_cast<StoreHandle>(kNotSet);
    EXPECT_TRUE(d.NextNamedEntry(given, value, type));
    EXPECT_EQ(value, 0x100000080ULL);
    CString unknown = T("carol");
    value = static_cast<StoreHandle>(kNotSet);
    EXPECT_FALSE(d.NextNamedEntry(unknown, value, type));
    EXPECT_EQ(value, static_cast<StoreHandle>(kNotSet));

    // a given int filters (type 2 = instance link), an open one is written
    StoreDictionary dict;
    int kind = 2;
    EXPECT_TRUE(dict.FillDiagramByPartsF(T("alice"), T("Person"), kind));
    EXPECT_FALSE(dict.FillDiagramByPartsF(T("Employee"), T("Person"), kind));
    kind = kNotSet;
    EXPECT_TRUE(dict.FillDiagramByPartsF(T("Employee"), T("Person"), kind));
    EXPECT_EQ(kind, 1);
}

} // namespace
