// Query definitions as the connection reads, applies and commits them.
#include "ConnTestSupport.h"

#include <engine/db/Db.h>
#include <engine/values/StoreCollection.h>
#include <engine/values/StoreValueRef.h>

#include <memory>

namespace {

// Gives each test the shared tiny store with a definition "Big" written straight into its tables,
// and the items the definition is applied to. All of it happens inside one transaction that
// TearDown rolls back, so the tests may commit definitions without changing the store for others.
class ConnectionDefinitions : public ::testing::Test {
protected:
    void SetUp() override
    {
        c = OpenStore(SharedStores::Get().Tiny());
        auto& db = c->GetDb();
        level = db.BeginLevel(engine::LevelKind::Transaction, engine::LevelMode::ReadWrite);
        // "Big" over Item: all(n > :min, name like 'item-*') with the number-valued value min
        db.Run("INSERT INTO definition(name, kind, class, text_form) VALUES ('Big', 2, 'Item', 0)");
        // Node 1 is the root, with parent 0. The nodes that follow name it as their parent, and
        // ord gives their order under it.
        db.Run("INSERT INTO def_node(definition, id, parent, ord, type_word, name) VALUES ('Big', 1, 0, 0, 'group', "
               "'all')");
        db.Run("INSERT INTO def_node(definition, id, parent, ord, type_word, path, op, value, cond) "
               "VALUES ('Big', 2, 1, 0, 'condition', 'n', '>', ':min', '')");
        // This condition is given as finished text in cond, where node 2 has path, operator and
        // value in columns of their own. The doubled quotes are SQL's way to write one quote
        // inside a string.
        db.Run("INSERT INTO def_node(definition, id, parent, ord, type_word, cond) "
               "VALUES ('Big', 3, 1, 1, 'condition', 'name like ''item-*''')");
        db.Run("INSERT INTO def_node(definition, id, parent, ord, type_word, name) VALUES ('Big', 4, 1, 2, 'value', "
               "'min')");
        // Attributes find their node through the owner, "~attr:" and the definition's name,
        // together with the node number 4.
        db.Run("INSERT INTO attribute(owner, node, name, kind, value) VALUES ('~attr:Big', 4, 'name', 1, 'min')");
        db.Run("INSERT INTO attribute(owner, node, name, kind, value) VALUES ('~attr:Big', 4, 'kind', 2, '2')");
        db.Run("INSERT INTO attribute(owner, node, name, kind, value) VALUES ('~attr:Big', 4, 'label', 1, 'Minimum')");
        // The choices are separated by the character 0x1F. The literal is split after it because
        // "\x1F5" would be read as one longer escape.
        db.Run("INSERT INTO attribute(owner, node, name, kind, value) VALUES ('~attr:Big', 4, 'choices', 3, '1\x1F"
               "5')");
        items.reset(c->QueryObjects(T("Tiny"), T("Item")));
        ASSERT_TRUE(items);
    }
    void TearDown() override
    {
        // release gives the pointer up, so that the unique_ptr does not delete it as well. This
        // comes before the rollback, while the transaction is still open. SetUp may have stopped
        // early, hence the test for null.
        if (items)
            c->SetFlag(items.release(), 1);
        auto& db = c->GetDb();
        db.RollbackLevel(level);
        db.EndLevel(level);
    }

    // Declared before items and therefore destroyed after it, so the connection outlives the
    // reference taken from it.
    std::unique_ptr<StoreConnection> c;
    std::unique_ptr<StoreValueRef> items;
    int level = 0;
};

TEST_F(ConnectionDefinitions, TheFolderTreeGivesTheConditionAndTheNamedValues)
{
    const StoreDefinitionRecord* def = c->GetDefinition(T("query"), T("Big"));
    ASSERT_TRUE(def);
    // The group "all" joins its conditions with "and" inside parentheses, in the order of ord; the
    // value node adds nothing to the text.
    EXPECT_EQ(engine::ToUtf8(def->m_strCondition), "(n > :min and name like 'item-*')");
    EXPECT_EQ(engine::ToUtf8(def->m_strClass), "Item");
    EXPECT_TRUE(def->m_textValues.empty());
    ASSERT_EQ(def->m_numberValues.count(T("min")), 1u);
    const StoreNamedValue& min = def->m_numberValues.at(T("min"));
    EXPECT_EQ(engine::ToUtf8(min.m_strLabel), "Minimum");
    ASSERT_EQ(min.m_choices.size(), 2u);
    EXPECT_EQ(engine::ToUtf8(min.m_choices[1]), "5");
    // The record is handed out by pointer, and an unchanged definition must give the same pointer
    // again.
    EXPECT_EQ(c->GetDefinition(T("query"), T("Big")), def); // unchanged: the same record
    EXPECT_EQ(c->GetDefinition(T("query"), T("nothing")), nullptr);
}

TEST_F(ConnectionDefinitions, ApplyingBindsTheNamedValues)
{
    const StoreDefinitionRecord* def = c->GetDefinition(T("query"), T("Big"));
    // The maps hold raw pointers made with new. They are handed to SetBrowseValue and
    // SetBrowseValueB below, which leave the maps empty.
    StoreNumberMap numbers{{T("min"), new double(5)}};
    StoreTextMap texts{{T("unused"), new CString(T("x"))}};
    const StoreKey narrowed = c->ApplyDefinition(T("query"), T("Big"), def, items.get(), &texts, nullptr, &numbers);
    // With min bound to 5 the condition is n > 5, which keeps items 6 to 12: 12 - 5 = 7. The
    // unused text value does no harm.
    EXPECT_EQ(StoreCollection::GetCount(narrowed), 7u); // item-6 .. item-12
    EXPECT_EQ(engine::QueryCollections::Base(c->GetDb(), narrowed), items->GetKey());
    // A narrowed collection stays live until it is released, so each successful ApplyDefinition
    // here is followed by a Release.
    engine::QueryCollections::Release(c->GetDb(), narrowed);
    c->SetBrowseValue(&numbers);
    c->SetBrowseValueB(&texts);
    c->SetBrowseValueA(nullptr);
    EXPECT_TRUE(numbers.empty());
    EXPECT_TRUE(texts.empty());

    // Counted before the two failing calls, one without a value for min and one without a
    // definition. Neither may leave a live collection behind.
    const unsigned live = engine::QueryCollections::LiveCount(c->GetDb());
    EXPECT_EQ(
        FailureCode([&] { c->ApplyDefinition(T("query"), T("Big"), def, items.get(), nullptr, nullptr, nullptr); }),
        kErrNotFound);
    EXPECT_EQ(FailureCode(
                  [&] { c->ApplyDefinition(T("query"), T("None"), nullptr, items.get(), nullptr, nullptr, nullptr); }),
              kErrNotFound);
    EXPECT_EQ(engine::QueryCollections::LiveCount(c->GetDb()), live);
}

TEST_F(ConnectionDefinitions, CommittingATextOrTheTreeAgain)
{
    const StoreDefinitionRecord* before = c->GetDefinition(T("query"), T("Big"));
    const CString bad = T("n = = 3");
    EXPECT_EQ(FailureCode([&] { c->SetBrowseByPair(T("query"), T("Big"), &bad); }), kErrCondition);
    // A text that does not parse is refused before anything changes, so even the record's pointer
    // is the same.
    EXPECT_EQ(c->GetDefinition(T("query"), T("Big")), before);

    const CString text = T("n = 3 or n = 4");
    EXPECT_TRUE(c->SetBrowseByPair(T("query"), T("Big"), &text));
    const StoreDefinitionRecord* after = c->GetDefinition(T("query"), T("Big"));
    ASSERT_TRUE(after);
    EXPECT_NE(after, before);
    // Committing makes a new record and does not overwrite the old one, so a caller that still
    // holds the earlier pointer can go on reading it.
    EXPECT_EQ(engine::ToUtf8(before->m_strCondition), "(n > :min and name like 'item-*')"); // still readable
    EXPECT_EQ(engine::ToUtf8(after->m_strCondition), "n = 3 or n = 4");
    // The new text has no named value, so all the value maps may be null. It matches n = 3 and n =
    // 4, two items.
    const StoreKey narrowed = c->ApplyDefinition(T("query"), T("Big"), after, items.get(), nullptr, nullptr, nullptr);
    EXPECT_EQ(StoreCollection::GetCount(narrowed), 2u);
    engine::QueryCollections::Release(c->GetDb(), narrowed);

    // This shorter form takes the definition's name first. The empty text drops the committed one,
    // and the condition is built from the nodes again, which were kept all along.
    EXPECT_TRUE(c->SetBrowseByPair(T("Big"), T(""))); // the folder tree again
    EXPECT_EQ(engine::ToUtf8(c->GetDefinition(T("query"), T("Big"))->m_strCondition),
              "(n > :min and name like 'item-*')");
    EXPECT_FALSE(c->SetBrowseByPair(T("nothing"), T("")));

    const CString fresh = T("name = 'item-2'");
    // Committing a text under an unknown name creates the definition; the rollback in TearDown
    // removes it again.
    EXPECT_TRUE(c->SetBrowseByPair(T("query"), T("Second"), &fresh));
    EXPECT_EQ(engine::ToUtf8(c->GetDefinition(T("query"), T("Second"))->m_strCondition), "name = 'item-2'");
}

} // namespace
