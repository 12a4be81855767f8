// Query definitions: the folder tree of an edit copy, its batch commands, the conditions stored
// and composed, the edit session, and bad conditions refused.
#include "QueryFixture.h"

namespace {

// Builds query conditions as a tree of groups and condition nodes in an edit copy, and checks the
// tree and the condition text composed from it. Changes go to "~edit:Adults" and reach the stored
// "Adults" when the copy is written back, while attributes are kept under "~attr:Adults". Batch
// commands and moves work on nodes collected beforehand with AddItemToBatch, and using the batch
// empties it. The session ends with commit or rollback, and refused calls have to leave the dump
// of the store unchanged.
class FolderTest : public QueryDictTest {};

TEST_F(FolderTest, TreeNavigationAndConditionsReadBack)
{
    StoreDictionary d(T("Q"));
    // The root group is node 1, so the three conditions get ids 2, 3 and 4.
    const int age = Add(d, "age", ">", "18");
    const int name = Add(d, "name", "like", "'A*'");
    int pair = kNotSet;
    // The path's parts are separated by the character 0x1F, while the condition text uses a dot. A
    // hex escape takes in all hex digits that follow, so this literal works because "n" is not
    // one; a part starting with a to f or a digit would need a split literal.
    d.CreateConditionItem(T("employer\x1Fname"), T("="), T("'Acme'"), T("employer.name = 'Acme'"), pair);
    EXPECT_EQ(Tree(d), "1:0:group:all 2:1:condition 3:1:condition 4:1:condition");
    EXPECT_EQ(Cond("~edit:Adults"), "(age > 18 and name like 'A*' and employer.name = 'Acme')");
    EXPECT_EQ(Cond("Adults"), "") << "the stored definition is untouched while its edit copy changes";

    CString caption;
    d.GetFolderCaption(caption);
    EXPECT_EQ(U8(caption), "Adults (Person)");

    int parent = kNotSet;
    EXPECT_FALSE(d.GetParentNode(1, parent)) << "the root has no parent";
    EXPECT_TRUE(d.GetParentNode(name, parent));
    EXPECT_EQ(parent, 1);
    // The root is not reported as a last child, although nothing follows it.
    EXPECT_FALSE(d.IsLastChild(1));
    EXPECT_FALSE(d.IsLastChild(age));
    EXPECT_TRUE(d.IsLastChild(pair));

    CStringList path;
    // A leftover entry, to show that the call replaces the list and does not append to it.
    path.AddTail(T("placeholder"));
    CString field, op, value;
    ASSERT_TRUE(d.TestDefinitionByParts(pair, path, field, op, value));
    EXPECT_EQ(Texts(path), (std::vector<std::string>{"employer", "name"}));
    EXPECT_EQ(U8(field), "name");
    EXPECT_EQ(U8(op), "=");
    EXPECT_EQ(U8(value), "'Acme'");
    EXPECT_FALSE(d.TestDefinitionByParts(1, path, field, op, value)) << "a group is no condition";

    // The node keeps its id and its place, so just the first part of the composed text changes.
    // With the text argument empty, the condition is made from field, operator and value.
    d.UpdateConditionItem(age, T("age"), T(">="), T("21"), T(""));
    EXPECT_EQ(Cond("~edit:Adults"), "(age >= 21 and name like 'A*' and employer.name = 'Acme')");

    // an object on another item has no current definition
    StoreDictionary other(T("Elsewhere"));
    int id = kNotSet, level = kNotSet;
    EXPECT_FALSE(other.NextFolderNode(id, level));
    EXPECT_EQ(CodeOf([&] { other.CreateConditionItem(T("age"), T(">"), T("1"), T(""), id); }), kErrNotFound);
}

// For a refused command tree and cond are empty and are not compared; the unchanged dump is
// checked instead.
struct BatchCase {
    const char* what;
    std::vector<int> batch; // node ids: 2 age, 3 name, 4 p, 6 the any group below the root, 5 the condition in it
    const char* word;
    bool done;
    const char* tree; // after the command (7 is the new group)
    const char* cond;
};

TEST_F(FolderTest, BatchCommands)
{
    // A new group takes the place of the first of its nodes in tree order: the batch {4, 2} puts
    // group 7 where node 2 was, with 2 before 4. A group with one member adds neither parentheses
    // nor a joining word, so group 6 reads "mentor.age < 9", while "none" writes "not (...)" even
    // around one.
    const BatchCase cases[] = {
        {"two siblings into any",
         {2, 3},
         "any",
         true,
         "1:0:group:all 7:1:group:any 2:2:condition 3:2:condition 4:1:condition 6:1:group:any 5:2:condition",
         "((age > 1 or name like 'A*') and p = 1 and mentor.age < 9)"},
        {"siblings in batch order still keep their own order",
         {4, 2},
         "all",
         true,
         "1:0:group:all 7:1:group:all 2:2:condition 4:2:condition 3:1:condition 6:1:group:any 5:2:condition",
         "((age > 1 and p = 1) and name like 'A*' and mentor.age < 9)"},
        {"nodes of different parents", {2, 5}, "all", false, "", ""},
        {"the root", {1, 2}, "delete", false, "", ""},
        {"none of two nodes", {2, 3}, "none", false, "", ""},
        {"an unknown word", {2}, "nand", false, "", ""},
        {"a group with what is inside it",
         {6},
         "delete",
         true,
         "1:0:group:all 2:1:condition 3:1:condition 4:1:condition",
         "(age > 1 and name like 'A*' and p = 1)"},
        {"one node into none",
         {3},
         "none",
         true,
         "1:0:group:all 2:1:condition 7:1:group:none 3:2:condition 4:1:condition 6:1:group:any 5:2:condition",
         "(age > 1 and not (name like 'A*') and p = 1 and mentor.age < 9)"},
    };
    for (const BatchCase& c : cases) {
        // The fixture is rebuilt by hand because the expected trees name fixed ids; the new group
        // is 7 only if the case starts with nodes 1 to 6. The dictionary of the previous case is
        // already destroyed here.
        TearDown();
        SetUp();
        StoreDictionary d(T("Q"));
        Add(d, "age", ">", "1");
        Add(d, "name", "like", "'A*'");
        Add(d, "p", "=", "1");
        Add(d, "mentor.age", "<", "9");
        // Wraps node 5 in an "any" group, which gets id 6. That is why 6 stands before 5 in the
        // trees.
        ASSERT_TRUE(d.FillDefinitionByPairB(5, T("any")));
        const std::string start = Tree(d);
        ASSERT_EQ(start, "1:0:group:all 2:1:condition 3:1:condition 4:1:condition 6:1:group:any 5:2:condition")
            << c.what;

        for (int id : c.batch)
            d.AddItemToBatch(id);
        // GetDefinitionByName only tells whether the command would work, but it uses up the batch
        // all the same. GetDefinitionByNameA carries the command out, so the batch has to be
        // filled again before it.
        EXPECT_EQ(d.GetDefinitionByName(T(c.word)), c.done ? TRUE : FALSE) << c.what;
        EXPECT_EQ(Tree(d), start) << c.what << ": the test changes nothing";
        EXPECT_EQ(d.GetDefinitionByNameA(T(c.word)), FALSE) << c.what << ": the test emptied the batch";

        for (int id : c.batch)
            d.AddItemToBatch(id);
        // Taken after the batch is filled, so the comparison covers the command alone.
        const std::string before = Dump2();
        EXPECT_EQ(d.GetDefinitionByNameA(T(c.word)), c.done ? TRUE : FALSE) << c.what;
        if (!c.done) {
            EXPECT_EQ(Dump2(), before) << c.what;
            continue;
        }
        EXPECT_EQ(Tree(d), c.tree) << c.what;
        EXPECT_EQ(Cond("~edit:Adults"), c.cond) << c.what;
    }
}

TEST_F(FolderTest, NoneWrapsAndUnwrapsAndMovesStayInsideTheTree)
{
    StoreDictionary d(T("Q"));
    const int a = Add(d, "age", ">", "1");
    const int b = Add(d, "name", "=", "'x'");
    // Works as a toggle: on a condition it wraps the node in a "none" group, on a "none" group it
    // removes the group and keeps what was inside.
    ASSERT_TRUE(d.TestDefinitionByName(a));
    EXPECT_EQ(Cond("~edit:Adults"), "(not (age > 1) and name = 'x')");
    int none = kNotSet;
    ASSERT_TRUE(d.GetParentNode(a, none));
    ASSERT_TRUE(d.TestDefinitionByName(none));
    EXPECT_EQ(Tree(d), "1:0:group:all 2:1:condition 3:1:condition");
    EXPECT_FALSE(d.TestDefinitionByName(1)) << "the root is not wrapped";

    ASSERT_TRUE(d.FillDefinitionByPairB(b, T("any")));
    int group = kNotSet;
    ASSERT_TRUE(d.GetParentNode(b, group));
    d.AddItemToBatch(a);
    EXPECT_TRUE(d.MoveItemsTo(group));
    // The moved node goes to the end of the group, so 3 comes before 2 and the text starts with
    // name. The group has id 4, the next after 2 and 3, even though a "none" group was made and
    // removed in between.
    EXPECT_EQ(Tree(d), "1:0:group:all 4:1:group:any 3:2:condition 2:2:condition");
    EXPECT_EQ(Cond("~edit:Adults"), "(name = 'x' or age > 1)");

    const std::string before = Dump2();
    // A refused move empties the batch too, so it is filled again before each of the next
    // attempts.
    d.AddItemToBatch(group);
    EXPECT_FALSE(d.MoveItemsTo(b)) << "a condition is no target";
    d.AddItemToBatch(group);
    EXPECT_FALSE(d.MoveItemsTo(group)) << "a node does not go inside itself";
    d.AddItemToBatch(1);
    EXPECT_FALSE(d.MoveItemsTo(group)) << "the root does not move";
    // The batch is left empty on purpose here: with nothing to move, even the root as target gives
    // FALSE.
    EXPECT_FALSE(d.MoveItemsTo(1)) << "refused moves emptied the batch";
    EXPECT_EQ(Dump2(), before);
}

TEST_F(FolderTest, EditSessionCommitsAndRollsBack)
{
    const CString owner = T("~attr:Adults");
    {
        StoreDictionary d(T("Q"));
        int v = kNotSet;
        d.CreateValueItem(T("minAge"), v);
        // The snapshot of the node comes before its attributes are written, so that a rollback has
        // a state to return to.
        d.FillDefinitionByPartsD(owner, v, T("node"));
        d.SetTextAttribute(owner, v, T("name"), T("minAge"));
        d.SetIntAttribute(owner, v, T("kind"), 2);
        Add(d, "age", ">", ":minAge");
        d.SetDefinitionByPair(T("Adults"), T("Q"));
        // The copy back has to come before the commit, because the commit drops the edit copy.
        d.FillDefinitionByPairC(T("~edit:Adults"), T("Adults"));
        d.FillDefinitionByPartsD(T("~edit:Adults"), kNotSet, T("commit"));
    }
    // A single condition is written without parentheses, and the value node does not appear in the
    // text.
    EXPECT_EQ(Cond("Adults"), "age > :minAge");
    EXPECT_EQ(Db().QueryInt("SELECT count(*) FROM tdefinition"), 0) << "commit drops the edit copy";
    EXPECT_EQ(Db().QueryInt("SELECT count(*) FROM wsnap"), 0);
    engine::Statement item = Db().Query("SELECT item FROM definition WHERE name = 'Adults'");
    ASSERT_TRUE(item.Step());
    EXPECT_EQ(item.Text(0), "Q") << "the binding survives the copy back";
    // Ends the read, so that the statement is not left in progress during the writes of the second
    // session.
    item.Reset();

    // a second session: changes to the attributes and the copy are undone by rollback
    StoreDictionary d(T("Q"));
    // The other direction this time: the stored definition is the source and the edit copy the
    // target.
    d.FillDefinitionByPairC(T("Adults"), T("~edit:Adults"));
    d.SetDefinitionByPairA(T("Adults"), T("Q"));
    const std::string before = Dump2();
    // Node 2 is the value node, the first one created in the first session.
    d.FillDefinitionByPartsD(owner, 2, T("node"));
    d.SetIntAttribute(owner, 2, T("kind"), 1);
    d.SetTextAttribute(owner, 2, T("label"), T("Minimum age"));
    d.FillDefinitionByPartsD(owner, 2, T("node")); // a second call keeps the first snapshot
    Add(d, "name", "=", "'x'");
    // Has to bring back kind 2 and no label. Had the second "node" call replaced the snapshot,
    // kind 1 and "Minimum age" would stay.
    d.FillDefinitionByPartsD(owner, kNotSet, T("rollback"));
    std::string after = Dump2();
    const std::string editRows = "~edit:Adults|";
    // The first dump still holds the rows of the edit copy and the second does not, so those lines
    // are left out of both. The walk relies on the dump ending in a newline, as the next line
    // starts at end + 1.
    auto withoutEdit = [&](std::string s) {
        std::string out;
        std::size_t from = 0;
        while (from < s.size()) {
            const std::size_t end = s.find('\n', from);
            const std::string line = s.substr(from, end - from + 1);
            if (line.find(editRows) == std::string::npos)
                out += line;
            from = end + 1;
        }
        return out;
    };
    EXPECT_EQ(withoutEdit(after), withoutEdit(before)) << "attributes as they were";
    EXPECT_EQ(Db().QueryInt("SELECT count(*) FROM tdefinition"), 0) << "rollback ends the session";

    EXPECT_EQ(CodeOf([&] { d.FillDefinitionByPartsD(owner, 1, T("undo")); }), kErrConstraint);
    EXPECT_EQ(CodeOf([&] { d.FillDefinitionByPairC(T("Missing"), T("Other")); }), kErrNotFound);
    EXPECT_EQ(CodeOf([&] { d.FillDefinitionByPairC(T("Adults"), T("Person")); }), kErrConstraint)
        << "a class name is no definition name";
}

TEST_F(FolderTest, BadConditionsAreRefusedWithNothingWritten)
{
    StoreDictionary d(T("Q"));
    const int age = Add(d, "age", ">", "1");
    struct Bad {
        const char* path;
        const char* op;
        const char* value;
        const char* cond;
        int code;
    };
    // In the fourth and sixth rows field, operator and value are fine and just the text is bad,
    // which shows that a given text is checked as well.
    const Bad bad[] = {
        {"age", ">", "", "", kErrCondition},            // no operand
        {"age", "~", "3", "", kErrCondition},           // no operator of the language
        {"", "", "", "", kErrCondition},                // neither a field nor a text
        {"age", ">", "1", "(age > 1", kErrCondition},   // unbalanced
        {"name", "=", "'open", "", kErrCondition},      // unterminated string
        {"age", ">", "1", "age > 1 or", kErrCondition}, // dangling keyword
    };
    const std::string before = Dump2();
    for (const Bad& b : bad) {
        int id = kNotSet;
        EXPECT_EQ(CodeOf([&] { d.CreateConditionItem(T(b.path), T(b.op), T(b.value), T(b.cond), id); }), b.code)
            << b.path << " " << b.op << " " << b.value << " / " << b.cond;
        // A refused create leaves the id unset, so a caller can tell from it that no node was
        // made.
        EXPECT_EQ(id, kNotSet);
        EXPECT_EQ(CodeOf([&] { d.UpdateConditionItem(age, T(b.path), T(b.op), T(b.value), T(b.cond)); }), b.code);
        EXPECT_EQ(Dump2(), before);
    }
    // The arguments form a good condition, so the refusal comes from the node being the root
    // group.
    EXPECT_EQ(CodeOf([&] { d.UpdateConditionItem(1, T("age"), T(">"), T("2"), T("")); }), kErrNotFound)
        << "a group is no condition";
    EXPECT_EQ(CodeOf([&] { d.AddItemToBatch(99); }), kErrNotFound);
    EXPECT_EQ(Dump2(), before);
}

TEST_F(FolderTest, ValueListsOfCompounds)
{
    StoreDictionary d;
    // The compound's own name and a field of that type, written class.field, lead to the same
    // value list; Employee.p gives it as well as Person.p.
    for (const char* type : {"Pair", "Person.p", "Employee.p"}) {
        std::vector<std::string> seen;
        CString value;
        int id = kNotSet;
        while (d.NextFieldValue(T(type), value, id))
            seen.push_back(std::to_string(id) + " " + U8(value));
        EXPECT_EQ(seen, (std::vector<std::string>{"1 one", "2 two"})) << type;
    }
    CString value;
    // With the id given and the value open, the call is a lookup: 2 gives "two".
    int id = 2;
    ASSERT_TRUE(d.NextFieldValue(T("Pair"), value, id));
    EXPECT_EQ(U8(value), "two");
    // Both are open again. A FALSE result writes nothing, so they stay open for all four names and
    // need no reset inside the loop.
    id = kNotSet;
    value.Empty();
    for (const char* none : {"Person", "Person.age", "Person.nothing", "Nothing"})
        EXPECT_FALSE(d.NextFieldValue(T(none), value, id)) << none;
}

} // namespace
