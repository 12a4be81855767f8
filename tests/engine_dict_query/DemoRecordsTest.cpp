// The demo store's query definitions with folders and named values, its object diagram and its
// stored range selection, read back through the dictionary and the connection.
#include <tests/engine_dict/DictFixture.h>

#include <engine/conn/StoreConnection.h>
#include <engine/demo/StoreDemo.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <unistd.h>

namespace {

// Checks what the demo generator puts into a store by reading it back through StoreDictionary and
// through the connection's definition records. The store is generated once for the suite in a
// temporary directory, and a test opens it through a StoreConnection that SetUp creates and
// TearDown closes. The dictionaries are given no connection, so one has to be open before they are
// used. Because the tests share one store file, a test that writes to the stored data has to undo
// it before it ends.
class DemoRecordsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        const char* base = std::getenv("TMPDIR");
        // An empty TMPDIR counts as unset. mkdtemp replaces the X characters in place, which is
        // why it gets the string's own writable buffer.
        std::string templ = std::string(base && *base ? base : "/tmp") + "/dict-query-demo-XXXXXX";
        ASSERT_NE(mkdtemp(templ.data()), nullptr);
        s_dir = templ;
        StoreDemoOptions options;
        options.readings = 1000;
        StoreDemo::Generate(s_dir + "/demo.store", options);
    }
    static void TearDownTestSuite()
    {
        std::error_code ec;
        // The error_code overload reports a failed removal through ec instead of throwing out of
        // the suite's teardown.
        std::filesystem::remove_all(s_dir, ec);
    }
    void SetUp() override
    {
        m_conn = std::make_unique<StoreConnection>(T((s_dir + "/demo.store").c_str()), 3, nullptr);
    }
    void TearDown() override { m_conn.reset(); }

    static std::string s_dir;
    std::unique_ptr<StoreConnection> m_conn;
};

std::string DemoRecordsTest::s_dir;

TEST_F(DemoRecordsTest, QueryDefinitionsHaveFoldersAndNamedValues)
{
    StoreDictionary d;
    d.SetDefinitionByPairA(T("HighEarners"), CString());
    std::vector<std::string> rows;
    int id = kNotSet, level = kNotSet;
    // Both arguments start open, and the loop passes back what the last call wrote, which is what
    // makes the next call continue. Changing id or level in the body would start a new question.
    while (d.NextFolderNode(id, level)) {
        CString type, name;
        ASSERT_TRUE(d.GetFolderNode(id, type, name));
        rows.push_back(std::to_string(level) + " " + U8(type) + " " + U8(name));
    }
    // A row is level, type and name. Conditions have no name, so their rows end in a space.
    EXPECT_EQ(rows, (std::vector<std::string>{"0 group all", "1 condition ", "1 condition ", "1 value minSalary",
                                              "1 value dept"}));
    CString caption;
    d.GetFolderCaption(caption);
    EXPECT_EQ(U8(caption), "HighEarners (Employee)");

    const StoreDefinitionRecord* high = m_conn->GetDefinition(CString(), T("HighEarners"));
    ASSERT_NE(high, nullptr);
    // The two condition nodes below the "all" group are joined with "and" in parentheses. The two
    // value nodes add nothing to this text and appear in the value maps instead.
    EXPECT_EQ(U8(high->m_strCondition), "(salary > :minSalary and department.name like :dept)");
    // Asserted before the lookup below, because at() throws on a missing key.
    ASSERT_EQ(high->m_numberValues.count(T("minSalary")), 1u);
    EXPECT_EQ(U8(high->m_numberValues.at(T("minSalary")).m_strLabel), "Minimum salary");
    ASSERT_EQ(high->m_textValues.count(T("dept")), 1u);
    EXPECT_EQ(U8(high->m_textValues.at(T("dept")).m_strQuery), "department.name");

    const StoreDefinitionRecord* recent = m_conn->GetDefinition(CString(), T("Recent readings"));
    ASSERT_NE(recent, nullptr);
    EXPECT_EQ(U8(recent->m_strClass), "Reading");
    EXPECT_EQ(U8(recent->m_strCondition), "time >= :since");
}

TEST_F(DemoRecordsTest, ObjectDiagramAndRangeSelection)
{
    StoreDictionary d;
    int zoom = kNotSet;
    ASSERT_TRUE(d.GetDiagramZoom(T("Acme staff"), zoom));
    EXPECT_EQ(zoom, 80);
    std::vector<std::string> nodes;
    CString dg = T("Acme staff"), node, key;
    while (d.NextDiagramNode(dg, node, key))
        nodes.push_back(U8(node));
    // An assertion, since indexing a shorter vector below would be undefined behaviour.
    ASSERT_GE(nodes.size(), 4u);
    EXPECT_EQ(nodes[0], "Acme");
    EXPECT_EQ(nodes[1], "Research");

    // every node but the root has a tree link into it; the root has none
    int linked = 0;
    // A link question needs the key as well as the name, so the key is looked up by name first.
    // Fresh dictionaries keep cursors of the previous round out of both questions.
    for (const std::string& n : nodes) {
        CString d0, k1, n1, l1, k2, n2 = T(n.c_str()), l2;
        CString probe = T(n.c_str()), k;
        StoreDictionary lookup;
        CString dd = T("Acme staff");
        ASSERT_TRUE(lookup.NextDiagramNode(dd, probe, k));
        k2 = k;
        StoreDictionary links;
        if (links.NextDiagramTreeLink(d0, k1, n1, l1, k2, n2, l2))
            ++linked;
        else
            EXPECT_EQ(n, "Acme");
    }
    // A tree has one link fewer than it has nodes: four nodes give three.
    EXPECT_EQ(linked, static_cast<int>(nodes.size()) - 1);

    int seg = kNotSet, low = kNotSet, high = kNotSet, max = kNotSet;
    ASSERT_TRUE(d.NextStoredRange(seg, low, high, max));
    EXPECT_EQ(seg, 2);
    EXPECT_EQ(low, 0);
    EXPECT_EQ(high, 3);
    EXPECT_EQ(max, m_conn->GetDb().QueryInt("SELECT max(pageno) FROM page WHERE seg = 2").value_or(-1));
    // All four values are still those the cursor wrote, so this continues past the single stored
    // range and ends.
    EXPECT_FALSE(d.NextStoredRange(seg, low, high, max));
}

TEST_F(DemoRecordsTest, MediaTreeKeepsItsExpandStates)
{
    StoreDictionary d(T("Media"));
    std::vector<std::string> state;
    CString name;
    int x = kNotSet, y = kNotSet;
    while (d.GetStoredPosition(T("kind1"), name, x, y))
        state.push_back(U8(name) + " " + std::to_string(x) + std::to_string(y));
    // The two digits are x and y: "Jingle 01" has x = 0 and y = 1.
    EXPECT_EQ(state, (std::vector<std::string>{"Photo 11", "Jingle 01"}));
    int kind = kNotSet;
    ASSERT_TRUE(d.GetStoredKind(kind));
    EXPECT_EQ(kind, 1);
}

TEST_F(DemoRecordsTest, EditCopiesWorkOnAReadOnlyStoreAndStoredWritesAreRefused)
{
    // Closed first because make_unique runs before the assignment; otherwise both connections
    // would be open at once.
    m_conn.reset();
    m_conn = std::make_unique<StoreConnection>(T((s_dir + "/demo.store@@ro").c_str()), 3, nullptr);
    StoreDictionary d(T("Q"));
    // The copy has to exist before the next line makes the definition current for item Q, so that
    // the new condition lands in the copy.
    d.FillDefinitionByPairC(T("HighEarners"), T("~edit:HighEarners"));
    d.SetDefinitionByPairA(T("HighEarners"), T("Q"));
    int id = kNotSet;
    d.CreateConditionItem(T("staffNo"), T(">"), T("10010"), T(""), id);
    EXPECT_NE(id, kNotSet) << "the edit copy is session state";
    const StoreDefinitionRecord* copy = m_conn->GetDefinition(CString(), T("~edit:HighEarners"));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(U8(copy->m_strCondition), "(salary > :minSalary and department.name like :dept and staffNo > 10010)");
    EXPECT_EQ(copy->m_numberValues.count(T("minSalary")), 1u) << "the copy's named values are its definition's";
    // Copying back would write the stored definition, so it is refused, although the changes to
    // the copy went through.
    EXPECT_EQ(CodeOf([&] { d.FillDefinitionByPairC(T("~edit:HighEarners"), T("HighEarners")); }), kErrReadOnly);
    const StoreDefinitionRecord* high = m_conn->GetDefinition(CString(), T("HighEarners"));
    ASSERT_NE(high, nullptr);
    EXPECT_EQ(U8(high->m_strCondition), "(salary > :minSalary and department.name like :dept)");
    d.FillDefinitionByPartsD(T("~edit:HighEarners"), kNotSet, T("rollback"));
}

// The condition editor writes a named value's attributes on the condition node that uses it.
TEST_F(DemoRecordsTest, AttributesOnAConditionNodeMakeANamedValue)
{
    StoreDictionary d;
    // No edit copy is made here, so the new node goes straight into the stored definition.
    d.SetDefinitionByPairA(T("Recent readings"), CString());
    int id = kNotSet;
    d.CreateConditionItem(T("value"), T(">"), T(":low"), T("value > :low"), id);
    const CString owner = T("~attr:Recent readings");
    // Has to come before the attribute writes: it takes the snapshot that the rollback below
    // restores.
    d.FillDefinitionByPartsD(owner, id, T("node"));
    d.SetTextAttribute(owner, id, T("name"), T("low"));
    d.SetIntAttribute(owner, id, T("kind"), 2);
    const StoreDefinitionRecord* recent = m_conn->GetDefinition(CString(), T("Recent readings"));
    ASSERT_NE(recent, nullptr);
    EXPECT_EQ(U8(recent->m_strCondition), "(time >= :since and value > :low)");
    // The name "low" and kind 2 on the condition node make it a number value, while "since" stays
    // a text value.
    EXPECT_EQ(recent->m_numberValues.count(T("low")), 1u);
    EXPECT_EQ(recent->m_textValues.count(T("since")), 1u);

    // undone again: the attributes from the snapshot, the node by a command
    d.FillDefinitionByPartsD(owner, kNotSet, T("rollback"));
    EXPECT_TRUE(d.FillDefinitionByPairB(id, T("delete")));
    recent = m_conn->GetDefinition(CString(), T("Recent readings"));
    ASSERT_NE(recent, nullptr);
    // With one condition left, the parentheses and the "and" are gone again.
    EXPECT_EQ(U8(recent->m_strCondition), "time >= :since");
    EXPECT_EQ(recent->m_numberValues.count(T("low")), 0u);
}

} // namespace
