/*
 * Fills the dictionary with query definitions, a diagram tree and a stored page range, turning
 * UTF-8 text and object keys into CString on the way. The public functions don't depend on one
 * another, and each makes its own StoreDictionary for its writes. Only the range selection also
 * reads the store, to learn how far its segment reaches.
 */
#include <engine/demo/StoreDemoRecords.h>

#include <engine/db/Db.h>
#include <engine/dict/StoreDictionary.h>
#include <engine/vocabulary.h>

using engine::FromUtf8;

namespace StoreDemoRecords {

namespace {

CString T(const std::string& s)
{
    return FromUtf8(s);
}

struct NamedValue {
    const char* name;
    const char* label; // or nullptr
    int kind;          // 1 text, 2 number
    const char* query; // choice query, or nullptr
};

struct Condition {
    const char* path;
    const char* op;
    const char* value;
};

// Records the query under its class first, then its conditions, then its named values. The id that
// CreateValueItem hands back, together with the prefixed query name as owner, ties the attributes
// to their value.
void QueryDefinition(const char* name, const char* cls, const std::vector<Condition>& conditions,
                     const std::vector<NamedValue>& values)
{
    StoreDictionary dict;
    dict.SetBrowseByPairA(T(name), T(cls));
    dict.SetDefinitionByPairA(T(name), CString());
    for (const Condition& c : conditions) {
        int id = kNotSet;
        // The last text joins the three parts, so the first condition of HighEarners reads "salary
        // > :minSalary".
        dict.CreateConditionItem(T(c.path), T(c.op), T(c.value), T(std::string(c.path) + " " + c.op + " " + c.value),
                                 id);
    }
    const CString owner = T(std::string(kAttrPrefix) + name);
    for (const NamedValue& v : values) {
        int id = kNotSet;
        dict.CreateValueItem(T(v.name), id);
        dict.SetTextAttribute(owner, id, T("name"), T(v.name));
        // T builds a std::string, which must not be made from a null pointer, so an absent label
        // or query leaves its attribute unwritten.
        if (v.label)
            dict.SetTextAttribute(owner, id, T("label"), T(v.label));
        dict.SetIntAttribute(owner, id, T("kind"), v.kind);
        if (v.query)
            dict.SetTextAttribute(owner, id, T("query"), T(v.query));
    }
}

// Walks depth first and expects the parent's node to be recorded already. A child is recorded
// before the link that names it, and an object with nothing below ends the descent.
void Below(StoreDictionary& dict, CString& diagram, const DiagramObject& parent)
{
    CString parentKey = T(engine::KeyText(parent.key)), parentName = T(parent.name);
    for (const DiagramObject& child : parent.below) {
        CString key = T(engine::KeyText(child.key)), name = T(child.name);
        dict.RecordDiagramObject(diagram, name, key);
        CString down = T(parent.down), up = T(parent.up);
        dict.WriteDiagramTreeLink(diagram, parentKey, parentName, down, key, name, up);
        Below(dict, diagram, child);
    }
}

} // namespace

void WriteQueryDefinitions()
{
    QueryDefinition("HighEarners", "Employee", {{"salary", ">", ":minSalary"}, {"department.name", "like", ":dept"}},
                    {{"minSalary", "Minimum salary", 2, nullptr}, {"dept", nullptr, 1, "department.name"}});
    QueryDefinition("Recent readings", "Reading", {{"time", ">=", ":since"}}, {{"since", nullptr, 1, nullptr}});
}

void WriteObjectDiagram(const std::string& diagram, const DiagramObject& root, int zoom)
{
    StoreDictionary dict;
    CString d = T(diagram), name = T(root.name), key = T(engine::KeyText(root.key));
    dict.RecordDiagramObject(d, name, key);
    Below(dict, d, root);
    dict.SetDiagramZoom(d, zoom);
}

void WriteRangeSelection(engine::Db& db, int segment)
{
    // A segment without pages yields 0, so the range becomes 0 to 0. With last page 2 the upper
    // end is 2; with last page 9 it stays at 3.
    int last = static_cast<int>(
        db.QueryInt("SELECT coalesce(max(pageno), 0) FROM page WHERE seg = ?", static_cast<std::int64_t>(segment))
            .value_or(0));
    int seg = segment, low = 0, high = last < 3 ? last : 3;
    StoreDictionary dict;
    dict.AddStoredRange(seg, low, high, last);
}

} // namespace StoreDemoRecords
