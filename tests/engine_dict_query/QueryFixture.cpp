/*
 * Brings the dictionary to the state the query tests start from, and turns states into text they
 * can compare. SetUp goes through the dictionary's own calls, as do Tree and Add, while Cond and
 * Dump2 read the tables by SQL and so see what was really written. Dump2 extends the base
 * fixture's dump, so a comparison covers both sets of tables.
 */
#include "QueryFixture.h"

void QueryDictTest::SetUp()
{
    DictTest::SetUp();
    StoreDictionary d(T("Q"));
    // The order matters: the definition must exist before it is copied to "~edit:Adults", and the
    // copy is in place before "Adults" is made current for "Q".
    d.SetBrowseByPairA(T("Adults"), T("Person"));
    d.FillDefinitionByPairC(T("Adults"), T("~edit:Adults"));
    d.SetDefinitionByPairA(T("Adults"), T("Q"));
}

std::string QueryDictTest::Dump2()
{
    // Each query has an ORDER BY, so two dumps of equal content are equal text whatever order the
    // rows were written in.
    static const char* const kQueries[] = {
        "SELECT name, kind, class, item, flags, text_form, cond FROM definition ORDER BY name",
        "SELECT definition, id, parent, ord, type_word, name, path, op, value, cond FROM def_node ORDER BY definition, "
        "id",
        "SELECT name, kind, class, item, flags, text_form, cond FROM tdefinition ORDER BY name",
        "SELECT definition, id, parent, ord, type_word, name, path, op, value, cond FROM tdef_node ORDER BY "
        "definition, id",
        "SELECT owner, node, name, kind, value FROM attribute ORDER BY owner, node, name",
        "SELECT owner, node, name, kind, value FROM wsnap ORDER BY owner, node, name",
        "SELECT item, kind, fkey, class, member, mask, text FROM wpending ORDER BY item, kind, fkey, class, member",
        "SELECT name, zoom FROM odiagram ORDER BY name",
        "SELECT diagram, node, key, ord FROM odiagram_node ORDER BY diagram, ord",
        "SELECT diagram, kind, key1, name1, label1, key2, name2, label2, ord FROM odiagram_link ORDER BY diagram, ord",
        "SELECT ord, seg, low, high, max FROM range_selection ORDER BY ord",
    };
    return Dump() + DumpRows(kQueries);
}

std::string QueryDictTest::Cond(const char* definition)
{
    const std::string n = definition;
    // The prefix picks the table: "~edit:Adults" is looked up in tdefinition, "Adults" in
    // definition. The name is bound whole, prefix included.
    engine::Statement s = n.rfind("~edit:", 0) == 0 ? Db().Query("SELECT cond FROM tdefinition WHERE name = ?", n)
                                                    : Db().Query("SELECT cond FROM definition WHERE name = ?", n);
    if (!s.Step())
        return "<none>";
    return s.IsNull(0) ? "NULL" : s.Text(0);
}

std::string QueryDictTest::Tree(StoreDictionary& d)
{
    std::string out;
    // kNotSet starts the walk; afterwards id and level carry the place from one call to the next.
    int id = kNotSet, level = kNotSet;
    while (d.NextFolderNode(id, level)) {
        CString type, name;
        // Details are asked through a second object on the same item, which keeps them apart from
        // the walk running in d.
        StoreDictionary other(d.GetItemName());
        EXPECT_TRUE(other.GetFolderNode(id, type, name));
        out += (out.empty() ? "" : " ") + std::to_string(id) + ":" + std::to_string(level) + ":" + U8(type) +
               (name.IsEmpty() ? "" : ":" + U8(name));
    }
    return out;
}

int QueryDictTest::Add(StoreDictionary& d, const char* path, const char* op, const char* value)
{
    int id = kNotSet;
    d.CreateConditionItem(T(path), T(op), T(value), T(""), id);
    return id;
}
