// Path definitions, sheet layouts, remembered settings, attributes and icon specifications.
#include "DictFixture.h"

namespace {

using DefinitionTest = DictTest;

// Walks one definition from its start. The path begins empty, and each call gets the previous path
// back to find the entry after it. An entry comes out as its path joined with dots, a slash and
// its flags, so {"employer", "name"} with flags 2 reads "employer.name/2".
std::vector<std::string> Paths(StoreDictionary& d, const char* definition)
{
    std::vector<std::string> out;
    CStringList path;
    int flags = kNotSet;
    // The cap of 100 ends a walk that never reaches its end, so the test fails on the comparison
    // instead of hanging.
    while (d.NextDefinition(T(definition), path, flags) && out.size() < 100) {
        std::string joined;
        for (const std::string& p : Texts(path))
            joined += (joined.empty() ? "" : ".") + p;
        out.push_back(joined + "/" + std::to_string(flags));
    }
    return out;
}

TEST_F(DefinitionTest, ClassesWithoutDefinitionAnswerTheirDefaultEntryList)
{
    StoreDictionary d;
    // The seven members of the base class Person come first in schema order, then Employee's own
    // salary, all with flags 0.
    EXPECT_EQ(Paths(d, "Employee"), (std::vector<std::string>{"name/0", "age/0", "p/0", "employer/0", "mentor/0",
                                                              "friends/0", "v/0", "salary/0"}));
    EXPECT_EQ(Paths(d, "Company->Wide"), (std::vector<std::string>{"name/0", "staff/0"})) << "a setting key of Company";
    EXPECT_TRUE(Paths(d, "Nobody").empty());
    int flags = kNotSet;
    // A default list has entries to walk but no stored definition behind it, so there is no flag
    // word to read.
    EXPECT_FALSE(d.GetDefinitionFlags(T("Employee"), flags));
}

TEST_F(DefinitionTest, EntriesKeepTheirOrderFlagsAndWords)
{
    StoreDictionary d;
    d.AddDefinitionEntry(T("Person->Compact"), List({"name"}), 1);
    d.AddDefinitionEntry(T("Person->Compact"), List({"employer", "name"}), 2);
    d.AddDefinitionEntry(T("Person->Compact"), List({"name"}), 7); // present: left as it is
    d.AddDefinitionEntry(T("Person->Compact"), List({"friends", "name"}), 0);
    d.AddDefinitionEntry(T("Person->Compact"), List({""}), 0); // no path: nothing
    EXPECT_EQ(Paths(d, "Person->Compact"), (std::vector<std::string>{"name/1", "employer.name/2", "friends.name/0"}));

    // The path is filled while flags is still kNotSet; in Paths a filled path comes with the flags
    // of the entry before. The answer must be this entry's own 2, not a step on to friends.name
    // with 0.
    List given({"employer", "name"});
    int flags = kNotSet;
    ASSERT_TRUE(d.NextDefinition(T("Person->Compact"), given, flags)) << "a full path given: a test";
    EXPECT_EQ(flags, 2);
    List absent({"employer", "founded"});
    EXPECT_FALSE(d.NextDefinition(T("Person->Compact"), absent, flags));

    // Three separate scopes: the definition's flag word becomes 5, one entry's flags become 4, and
    // one entry goes. None may touch the others, so employer.name keeps its 2.
    d.SetDefinitionFlags(T("Person->Compact"), 5);
    d.SetDefinitionEntryFlags(T("Person->Compact"), List({"friends", "name"}), 4);
    d.RemoveDefinitionEntry(T("Person->Compact"), List({"name"}));
    EXPECT_EQ(Paths(d, "Person->Compact"), (std::vector<std::string>{"employer.name/2", "friends.name/4"}));
    ASSERT_TRUE(d.GetDefinitionFlags(T("Person->Compact"), flags));
    EXPECT_EQ(flags, 5);
    d.RemoveDefinitionEntry(T("Person->Compact"), List({}));
    ASSERT_TRUE(d.GetDefinitionFlags(T("Person->Compact"), flags));
    EXPECT_EQ(flags, 0) << "an empty path resets the flag word";
    d.SetDefinitionFlags(T("Person->Compact"), 3);
    // Removes the entries but keeps the definition. The walk below must therefore find nothing,
    // and not fall back to Person's seven default entries.
    d.FillDefinitionByNameA(T("Person->Compact"));
    EXPECT_TRUE(Paths(d, "Person->Compact").empty());
    ASSERT_TRUE(d.GetDefinitionFlags(T("Person->Compact"), flags));
    EXPECT_EQ(flags, 3) << "emptying keeps the flag word";

    // Makes a definition without entries, which is enough for the flag lookup to succeed. It was
    // made last but is listed first, because names come back sorted.
    d.SetDefinitionValue(T("Empty"));
    EXPECT_TRUE(d.GetDefinitionFlags(T("Empty"), flags));
    CStringList names;
    d.ListDefinitionNames(names);
    EXPECT_EQ(Texts(names), (std::vector<std::string>{"Empty", "Person->Compact"}));
}

TEST_F(DefinitionTest, EditCopiesAnswerWithTheirOwnEntries)
{
    StoreDictionary d;
    d.AddDefinitionEntry(T("Person->Compact"), List({"name"}), 1);
    d.AddDefinitionEntry(T("Person->Compact"), List({"employer", "name"}), 2);
    d.SetDefinitionFlags(T("Person->Compact"), 6);
    // Copies both the entries and the flag word 6 to the second name.
    d.FillDefinitionByPairC(T("Person->Compact"), T("~edit:Person->Compact"));
    // Taken after the copy is written, so the later comparison covers the lookups alone.
    const std::string before = Dump();
    EXPECT_EQ(Paths(d, "~edit:Person->Compact"), (std::vector<std::string>{"name/1", "employer.name/2"}));
    int flags = kNotSet;
    ASSERT_TRUE(d.GetDefinitionFlags(T("~edit:Person->Compact"), flags));
    EXPECT_EQ(flags, 6);
    // The first element is not part of the path. {"", "employer"} asks for what follows employer,
    // which leaves "name"; the layout test below puts "#" in that place.
    List prefix({"", "employer"});
    CStringList rest;
    flags = kNotSet;
    ASSERT_TRUE(d.TestListByName(T("~edit:Person->Compact"), prefix, rest, flags));
    EXPECT_EQ(Texts(rest), (std::vector<std::string>{"name"}));
    EXPECT_EQ(flags, 2);
    EXPECT_EQ(Dump(), before) << "lookups write nothing";
    EXPECT_FALSE(d.GetDefinitionFlags(T("~edit:Person->Other"), flags)) << "no edit copy of that name";
    EXPECT_EQ(Paths(d, "~edit:Person->Other").size(), 7u) << "its class's default list";
}

TEST_F(DefinitionTest, LayoutsAnswerByPrefixAndColumn)
{
    StoreDictionary d;
    // Each entry's flags are its path length, so "name" gets 1 and the two-part paths get 2.
    for (const auto& p : std::vector<std::vector<std::string>>{
             {"name"}, {"employer", "name"}, {"employer", "staff"}, {"friends", "name"}})
        d.AddDefinitionEntry(T("Person"), List(p), static_cast<int>(p.size()));
    // Collects what is left of each matching path once the prefix is taken off. As in Paths, the
    // last answer is handed back as the position, and 100 results are the limit.
    auto rest = [&](std::vector<std::string> prefix) {
        std::vector<std::string> out;
        List pre(prefix);
        CStringList path;
        int flags = kNotSet;
        while (d.TestListByName(T("Person"), pre, path, flags) && out.size() < 100) {
            std::string joined;
            for (const std::string& s : Texts(path))
                joined += (joined.empty() ? "" : ".") + s;
            out.push_back(joined);
        }
        return out;
    };
    EXPECT_EQ(rest({"#"}), (std::vector<std::string>{"name", "employer.name", "employer.staff", "friends.name"}));
    EXPECT_EQ(rest({"#", "employer"}), (std::vector<std::string>{"name", "staff"}));
    // The prefix is already a whole path, so no rest remains to report.
    EXPECT_TRUE(rest({"#", "employer", "name"}).empty());
    EXPECT_EQ(rest({"#", "age"}), std::vector<std::string>{})
        << "the default list is not used once a definition exists";

    int flags = kNotSet, column = kNotSet;
    // Columns count from 1 over the whole definition, not within the prefix: name is 1,
    // employer.name 2 and employer.staff 3. Under employer alone, staff would have been second.
    d.FindEntryColumn(T("Person"), List({"#", "employer"}), List({"staff"}), flags, column);
    EXPECT_EQ(column, 3);
    EXPECT_EQ(flags, 2);
    flags = column = kNotSet;
    d.FindEntryColumn(T("Person"), List({"#"}), List({"age"}), flags, column);
    EXPECT_EQ(column, kNotSet) << "untouched when absent";
    d.FindEntryColumn(T("Company"), List({"#"}), List({"staff"}), flags, column);
    EXPECT_EQ(column, 2) << "columns of a default entry list";
}

TEST_F(DefinitionTest, SettingsCopyLayoutsAndRememberNames)
{
    StoreDictionary d;
    // Company has no stored definition, so its default entries are what gets copied to the new
    // setting.
    d.RegisterSetting(T("Company"), T("Company->Short"));
    EXPECT_EQ(Paths(d, "Company->Short"), (std::vector<std::string>{"name/0", "staff/0"}));
    d.AddDefinitionEntry(T("Company->Short"), List({"staff", "name"}), 6);
    d.SetDefinitionFlags(T("Company->Short"), 1);
    // Here the source is a stored setting, so the copy also takes the added staff.name entry with
    // flags 6 and the flag word 1.
    d.RegisterSetting(T("Company->Short"), T("Company->Copy"));
    EXPECT_EQ(Paths(d, "Company->Copy"), (std::vector<std::string>{"name/0", "staff/0", "staff.name/6"}));
    int flags = kNotSet;
    ASSERT_TRUE(d.GetDefinitionFlags(T("Company->Copy"), flags));
    EXPECT_EQ(flags, 1);

    CString name;
    // The string decides the direction: an empty one asks for the remembered name and fails if
    // there is none, a filled one is stored.
    EXPECT_FALSE(d.RememberSetting(T("Company"), name));
    name = T("Short");
    EXPECT_TRUE(d.RememberSetting(T("Company"), name));
    CString back;
    ASSERT_TRUE(d.RememberSetting(T("Company"), back));
    EXPECT_EQ(U8(back), "Short");
    d.ForgetSetting(T("Company"));
    // back still holds "Short". Passed on filled, it would store the name again instead of asking
    // for it.
    back.Empty();
    EXPECT_FALSE(d.RememberSetting(T("Company"), back));
}

TEST_F(DefinitionTest, AttributesKeepTheirKind)
{
    StoreDictionary d;
    const CString owner = T("~attr:HighEarners");
    d.SetTextAttribute(owner, 2, T("name"), T("dept"));
    d.SetTextAttribute(owner, 2, T("query"), T("department.name"));
    d.SetIntAttribute(owner, 2, T("kind"), 1);
    d.SetIntAttribute(owner, 2, T("kind"), 2); // replaces
    // The blank inside "b c" and the empty last text must both survive storage, so items may not
    // be split at blanks or dropped when empty.
    d.SetListAttribute(owner, 3, T("choices"), List({"a", "b c", ""}));
    d.SetTextAttribute(CString(), 1, T("name"), T("x")); // no owner: nothing stored

    CString text;
    ASSERT_TRUE(d.GetTextAttribute(owner, 2, T("name"), text));
    EXPECT_EQ(U8(text), "dept");
    int v = kNotSet;
    ASSERT_TRUE(d.GetIntAttribute(owner, 2, T("kind"), v));
    EXPECT_EQ(v, 2);
    EXPECT_FALSE(d.GetIntAttribute(owner, 2, T("name"), v)) << "a text is not an int";
    EXPECT_FALSE(d.GetTextAttribute(owner, 9, T("name"), text));
    List list({"old"});
    ASSERT_TRUE(d.GetListAttribute(owner, 3, T("choices"), list));
    EXPECT_EQ(Texts(list), (std::vector<std::string>{"a", "b c", ""})) << "the list replaces the given one";
    EXPECT_FALSE(d.GetTextAttribute(CString(), 1, T("name"), text));
    // the stored query of a value node answers for its owner key and for its parameter name
    CString q;
    ASSERT_TRUE(d.ReadDefinitionText(owner, q));
    EXPECT_EQ(U8(q), "department.name");
    // "dept" is the name text of node 2, the node that also holds the query, and that is how the
    // parameter name leads to the same text.
    ASSERT_TRUE(d.ReadDefinitionText(T("dept"), q));
    EXPECT_EQ(U8(q), "department.name");
}

TEST_F(DefinitionTest, IconSpecificationsPerName)
{
    StoreDictionary d;
    CString spec;
    EXPECT_FALSE(d.GetIconSpec(T("Person"), spec));
    d.SetIconSpec(T("Person"), T("res:25000"));
    d.SetIconSpec(T("Person"), T("res:25001"));
    // Reads back what SetIconSpec stored; the second specification has replaced the first.
    ASSERT_TRUE(d.TestDefinitionByPair(T("Person"), spec));
    EXPECT_EQ(U8(spec), "res:25001");
    // An empty specification removes the stored one, so the lookup fails as it did at the start.
    d.SetIconSpec(T("Person"), CString());
    EXPECT_FALSE(d.GetIconSpec(T("Person"), spec));
}

} // namespace
