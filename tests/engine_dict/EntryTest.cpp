// Named entries, name links, refusal tests and remembered browse state.
#include "DictFixture.h"

#include <functional>

namespace {

// Adds five entries that cover the three forms: object entries with a value key (1), a query entry
// with an object name (2) and an empty one (0).
class EntryTest : public DictTest {
protected:
    void SetUp() override
    {
        // The base class goes first, because it makes the store these rows are written to.
        DictTest::SetUp();
        AddEntry("alice", 0x100000040LL, "Person");
        AddEntry("acme", 0x100000100LL, "Company");
        // Member names are separated by \x1F. The literal is broken after it because the "a" of
        // "age" is a hex digit and would be read as part of the escape. The context key is the one
        // acme has as its value.
        Db().Run("INSERT INTO root (name, form, value_key, context_key, type_name, definition, members, sheet_mode,"
                 " sheet_setting) VALUES ('staff', 1, ?, ?, 'set<Person>', 'Rich', 'name\x1F"
                 "age', 2, 'Compact')",
                 0x100000200LL, 0x100000100LL);
        Db().Run(
            "INSERT INTO root (name, form, object_name, type_name, definition) VALUES ('everyone', 2, 'Dictionary',"
            " 'Person', NULL)");
        Db().Run("INSERT INTO root (name, form) VALUES ('slot', 0)");
    }
};

TEST_F(EntryTest, EntriesEnumerateByNameAndParseByForm)
{
    StoreDictionary d;
    std::vector<std::string> all, valued;
    CString name;
    StoreHandle value = static_cast<StoreHandle>(kNotSet), type = static_cast<StoreHandle>(kNotSet);
    // The name doubles as the position in the walk. A "+" marks entries with a value handle;
    // everyone and slot have none.
    while (d.NextNamedEntry(name, value, type))
        all.push_back(U8(name) + (value ? "+" : ""));
    EXPECT_EQ(all, (std::vector<std::string>{"acme+", "alice+", "everyone", "slot", "staff+"}));
    // Emptied so that the second walk starts at the beginning. That walk steps over the entries
    // without a value.
    name.Empty();
    while (d.FindShellByName(name))
        valued.push_back(U8(name));
    EXPECT_EQ(valued, (std::vector<std::string>{"acme", "alice", "staff"}));

    CString first, second, cls, def, setting;
    CStringList members;
    int mode = kNotSet;
    ASSERT_TRUE(d.ParseObjectName(T("staff"), first, second, cls, def, members, mode, setting));
    // A key is shown as the part above its low 32 bits, then those bits as eight hex digits:
    // 0x100000200 gives "#1:00000200". The second text is the context, here acme's key.
    EXPECT_EQ(U8(first) + " " + U8(second), "#1:00000200 #1:00000100");
    EXPECT_EQ(U8(cls) + " " + U8(def) + " " + U8(setting), "set<Person> Rich Compact");
    EXPECT_EQ(Texts(members), (std::vector<std::string>{"name", "age"}));
    EXPECT_EQ(mode, 2);
    ASSERT_TRUE(d.ParseObjectName(T("alice"), first, second, cls, def, members, mode, setting));
    EXPECT_EQ(U8(second), U8(first)) << "no context: the value itself";
    // alice was stored without a definition, which is reported as "-" and not as an empty text.
    EXPECT_EQ(U8(def), "-");
    // Each parser accepts one form: a query entry is refused here and read by ParseObjectNameAlt,
    // which in turn refuses the object entry alice.
    EXPECT_FALSE(d.ParseObjectName(T("everyone"), first, second, cls, def, members, mode, setting));
    CString object;
    ASSERT_TRUE(d.ParseObjectNameAlt(T("everyone"), object, cls, def, members, mode, setting));
    EXPECT_EQ(U8(object) + " " + U8(cls), "Dictionary Person");
    EXPECT_FALSE(d.ParseObjectNameAlt(T("alice"), object, cls, def, members, mode, setting));

    // second stands before first to match the argument order of GetEntryParts. It is the
    // definition's name if there is one, as with staff; otherwise a word for the form, as with
    // "object" for alice.
    struct Parts {
        const char* entry;
        const char* second;
        const char* first;
    } const parts[] = {{"staff", "Rich", "set<Person>"},
                       {"alice", "object", "Person"},
                       {"everyone", "query", "Person"},
                       {"slot", "empty", ""}};
    for (const Parts& p : parts) {
        CString s, f;
        ASSERT_TRUE(d.GetEntryParts(T(p.entry), s, f)) << p.entry;
        EXPECT_EQ(U8(s) + "/" + U8(f), std::string(p.second) + "/" + p.first) << p.entry;
    }
    CString s, f;
    EXPECT_FALSE(d.GetEntryParts(T("nobody"), s, f));
}

TEST_F(EntryTest, NameLinksAndTheEntriesTheyMake)
{
    StoreDictionary d;
    // Writes the link and also an entry named boss that carries alice's value and type.
    // SetShellByPair, used below, writes the link alone.
    d.FillShellByPair(T("boss"), T("alice"));
    EXPECT_TRUE(d.FindShellByPair(T("boss"), T("alice")));
    CString first, second, cls, def, setting;
    CStringList members;
    int mode = kNotSet;
    ASSERT_TRUE(d.ParseObjectName(T("boss"), first, second, cls, def, members, mode, setting))
        << "an object-form entry for the target's value";
    EXPECT_EQ(U8(first) + " " + U8(cls), "#1:00000040 Person");

    d.SetShellByPair(T("boss"), T("acme"));
    d.SetShellByPair(T("loner"), T("acme"));
    EXPECT_FALSE(d.ParseObjectName(T("loner"), first, second, cls, def, members, mode, setting))
        << "a plain link makes no entry";
    CString name = T("boss");
    int n = kNotSet;
    // Counts the links of a name: boss has alice from the first call and acme from the second. A
    // name without links gives false, not a count of 0.
    ASSERT_TRUE(d.FindBrowseByPairD(name, n));
    EXPECT_EQ(n, 2);
    CString nobody = T("nobody");
    EXPECT_FALSE(d.FindBrowseByPairD(nobody, n));

    std::vector<std::string> targets;
    CString text;
    // text starts empty and then holds the last target, which marks the place in the walk.
    while (d.FindBrowseByPairE(name, text))
        targets.push_back(U8(text));
    EXPECT_EQ(targets, (std::vector<std::string>{"alice", "acme"})) << "in the order they were written";
    CString target = T("alice");
    // Takes away the single link from boss to alice; FillBrowseByPairA then puts it back.
    d.FillBrowseByPairB(name, target);
    EXPECT_FALSE(d.FindShellByPair(T("boss"), T("alice")));
    d.FillBrowseByPairA(name, target);
    EXPECT_TRUE(d.FindShellByPair(T("boss"), T("alice")));
    d.SetShellByPair(CString(), T("acme"));
    EXPECT_FALSE(d.FindShellByPair(CString(), T("acme"))) << "a link needs a name";

    EXPECT_TRUE(d.DeleteObjectByName(T("boss")));
    EXPECT_FALSE(d.DeleteObjectByName(T("boss")));
    // A filled name with both handles still kNotSet asks about that very name. A step onwards
    // would have succeeded, since everyone sorts after boss.
    name = T("boss");
    StoreHandle value = static_cast<StoreHandle>(kNotSet), type = static_cast<StoreHandle>(kNotSet);
    EXPECT_FALSE(d.NextNamedEntry(name, value, type));
}

TEST_F(EntryTest, RefusalTestsFindWhatUsesANode)
{
    Db().Run("INSERT INTO definition (name, kind, class) VALUES ('Person', 1, 'Person')");
    Db().Run("INSERT INTO def_entry (definition, ord, path) VALUES ('Person', 0, 'name')");
    // This literal needs no break after \x1F, because "n" is not a hex digit.
    Db().Run("INSERT INTO def_entry (definition, ord, path) VALUES ('Person', 1, 'employer\x1Fname')");
    Db().Run("INSERT INTO definition (name, kind, class, cond) VALUES ('Busy', 2, 'Company', 'staff.age > 3')");
    StoreDictionary d;
    CString def, path;
    // The definition belongs to Person, yet it uses Company through the employer member in its
    // second path. The path found comes back joined with a dot.
    ASSERT_TRUE(d.FindBrowseByParts(T("Company"), def, path));
    EXPECT_EQ(U8(def) + " " + U8(path), "Person employer.name");
    EXPECT_FALSE(d.FindBrowseByParts(T("Pair"), def, path));
    // Looks for a condition over the class. Busy is one over Company; Person has only a sheet
    // definition, which does not count here.
    ASSERT_TRUE(d.FindBrowseByPairA(T("Company"), def));
    EXPECT_EQ(U8(def), "Busy");
    EXPECT_FALSE(d.FindBrowseByPairA(T("Person"), def));
    CString entry;
    // Looks for a named entry of the class, so acme is found. Employee has none, and alice, an
    // entry of its base class, is no match. The entry argument may be left out.
    ASSERT_TRUE(d.FindBrowseByPairB(T("Company"), &entry));
    EXPECT_EQ(U8(entry), "acme");
    EXPECT_FALSE(d.FindBrowseByPairB(T("Employee")));
    // The link is used through one of its ends: Busy's condition reads staff, and employment joins
    // Person.employer with Company.staff.
    ASSERT_TRUE(d.FindBrowseByPairC(T("employment"), def));
    EXPECT_EQ(U8(def), "Busy");
    EXPECT_FALSE(d.FindBrowseByPairC(T("mentor"), def));

    std::vector<std::string> names;
    CStringList list;
    d.ListDefinitionNames(list);
    EXPECT_EQ(Texts(list), (std::vector<std::string>{"Busy", "Person"}));
    EXPECT_TRUE(d.DeleteDefinitionByName(T("Busy")));
    EXPECT_FALSE(d.DeleteDefinitionByName(T("Busy")));
    EXPECT_FALSE(d.FindBrowseByPairA(T("Company"), def));
}

TEST_F(EntryTest, DefinitionsAndRememberedState)
{
    StoreDictionary d;
    d.SetBrowseByPairA(T("Adults"), T("Staff"));
    CString cls;
    ASSERT_TRUE(d.FindBrowseByPairF(T("Adults"), cls));
    EXPECT_EQ(U8(cls), "Employee") << "over the class the alias names";
    EXPECT_EQ(CodeOf([&] { d.SetBrowseByPairA(T("Odd"), T("Nobody")); }), kErrNotFound);
    EXPECT_EQ(CodeOf([&] { d.SetBrowseByPairA(T("Adults"), T("Person")); }), kErrConstraint) << "a stored one stays";
    // The copy can be found by name but must stay out of the list of definitions. SetDiagramValueC
    // below drops it again.
    d.SetBrowseByPairB(T("Adults"), T("Adults copy"));
    ASSERT_TRUE(d.FindBrowseByPairF(T("Adults copy"), cls)) << "a working copy";
    CStringList names;
    d.ListDefinitionNames(names);
    EXPECT_EQ(Texts(names), (std::vector<std::string>{"Adults"})) << "working copies are not listed";
    d.SetDiagramValueC(T("Adults copy"));
    EXPECT_FALSE(d.FindBrowseByPairF(T("Adults copy"), cls));

    CString filter = T("x");
    // Builds one condition from the paths, an exists() for each joined with "or", and replaces the
    // "x" already in filter. An empty list of paths leaves an empty filter.
    d.SetBrowseByParts(T("Person"), List({"name", "age"}), filter);
    EXPECT_EQ(U8(filter), "exists(name) or exists(age)");
    d.SetBrowseByParts(T("Person"), List({}), filter);
    EXPECT_TRUE(filter.IsEmpty());

    CString type;
    // False although the entry was stored with type Person, so the answer comes from what
    // SetBrowseByPair writes and not from the entry's own type.
    EXPECT_FALSE(d.TestBrowseByPair(T("everyone"), type));
    d.SetBrowseByPair(T("everyone"), T("~plain"));
    ASSERT_TRUE(d.TestBrowseByPair(T("everyone"), type));
    EXPECT_EQ(U8(type), "~plain");

    // Change stamps are reached through static calls and do not belong to one dictionary object.
    // They are cleared here so that one left by an earlier test cannot count, and cleared again at
    // the end.
    StoreDictionary::SetShellValueB(0);
    EXPECT_EQ(StoreDictionary::GetChangeStamp(T("alice")), 0);
    d.SetShellValue(T("alice"));
    CString alice = T("alice");
    d.SetBrowseValueC(alice);
    // Checked only after both calls above, so it does not tell which of them raised the stamp.
    EXPECT_GT(StoreDictionary::GetChangeStamp(T("alice")), 0);
    StoreDictionary::SetShellValueB(0);
    EXPECT_EQ(StoreDictionary::GetChangeStamp(T("alice")), 0);
}

} // namespace

namespace {

TEST_F(EntryTest, NamesOverTheLimitAreRefusedAndBadNamesIgnored)
{
    const std::string longName(256, 'n');
    const CString tooLong = T(longName.c_str());
    // Broken after \x01 because "b" is a hex digit: unbroken, the escape would be read as the
    // single character 0x1B.
    const CString control = T("a\x01"
                              "b");
    StoreDictionary d;
    StoreDictionary item(T("Names"));
    // Each function puts the given name into a different kind of write and keeps its other
    // arguments valid, so a refusal can only be due to that name. A new kind of named write
    // belongs in this list.
    const std::vector<std::function<void(const CString&)>> writes = {
        [&](const CString& n) { item.StoreNode(n); },
        [&](const CString& n) { item.SetDiagramValueB(n); },
        [&](const CString& n) { item.SetDiagramByPair(n, T("Person")); },
        [&](const CString& n) {
            int x = 1, y = 1;
            item.SetStoredPosition(T("k"), n, x, y);
        },
        [&](const CString& n) { item.CreateLink(n, T("Person"), T("Company")); },
        [&](const CString& n) { item.ApplyMark(n, T("Person"), List({"e"})); },
        [&](const CString& n) { d.SetShellByPair(n, T("alice")); },
        [&](const CString& n) { d.SetIconSpec(n, T("res:1")); },
        [&](const CString& n) { d.SetTextAttribute(T("owner"), 1, n, T("v")); },
        [&](const CString& n) { d.AddDefinitionEntry(n, List({"name"}), 0); },
        [&](const CString& n) { d.SetBrowseByPair(n, T("Person")); },
    };
    const std::string before = Dump();
    for (std::size_t i = 0; i < writes.size(); ++i) {
        // The two bad names are treated differently: one over the limit raises an error, one with
        // a control character is passed over without any. The store must be unchanged after both.
        EXPECT_EQ(CodeOf([&] { writes[i](tooLong); }), kErrTooLarge) << "write " << i;
        EXPECT_EQ(CodeOf([&] { writes[i](control); }), 0) << "write " << i;
        EXPECT_EQ(Dump(), before) << "write " << i;
    }
    // Here the node name is fine and the item's own name is too long, so the limit has to hold for
    // that one as well.
    EXPECT_EQ(CodeOf([&] { StoreDictionary(tooLong).StoreNode(T("Person")); }), kErrTooLarge) << "the item's own name";
}

} // namespace
