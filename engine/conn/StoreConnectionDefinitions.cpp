// StoreConnection: query definitions, their conditions and the binding of named values.
#include <engine/conn/StoreConnection.h>

#include <engine/db/Db.h>
#include <engine/dict/StoreDictionary.h>
#include <engine/types/StoreTypeInfo.h>
#include <engine/values/StoreCollection.h>
#include <engine/values/StoreCondition.h>
#include <engine/values/StoreValueModel.h>
#include <engine/values/StoreValueRef.h>
#include <engine/vocabulary.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <optional>

using engine::FromUtf8;
using engine::ToUtf8;

// Decides in GetDefinition whether a freshly read record replaces the cached one. A field left out
// here would let a change to it go unnoticed, and callers would keep getting the old record.
bool StoreNamedValue::operator==(const StoreNamedValue& o) const
{
    return m_nNode == o.m_nNode && m_strName == o.m_strName && m_strLabel == o.m_strLabel && m_bMulti == o.m_bMulti &&
           m_bSorted == o.m_bSorted && m_bFree == o.m_bFree && m_bFixed == o.m_bFixed && m_bRequired == o.m_bRequired &&
           m_nChoiceKind == o.m_nChoiceKind && m_nKind == o.m_nKind && m_choices == o.m_choices &&
           m_strQuery == o.m_strQuery && m_strOwner == o.m_strOwner && m_strValue == o.m_strValue &&
           m_values == o.m_values;
}

// The two maps compare through StoreNamedValue's own operator, so a change to a single attribute
// of one named value makes the records differ.
bool StoreDefinitionRecord::operator==(const StoreDefinitionRecord& o) const
{
    return m_strName == o.m_strName && m_strClass == o.m_strClass && m_strCondition == o.m_strCondition &&
           m_textValues == o.m_textValues && m_numberValues == o.m_numberValues;
}

namespace {

// One row of a definition's folder tree, held in memory while ComposeCondition walks it. A parent
// of 0 marks a top-level node; cond, when filled, is a ready condition text that takes precedence
// over path, op and value.
struct FolderNode {
    std::int64_t id = 0, parent = 0;
    std::string type, name, path, op, value, cond;
};

bool IsEditCopy(const std::string& name)
{
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test that never scans the rest of the name.
    return name.rfind(kEditPrefix, 0) == 0;
}

// A working copy of an object document: a definition in the session's tables under a plain
// name; source = the stored definition it was made from (empty for a copy of nothing stored).
bool IsWorkingCopy(engine::Db& db, const std::string& name, std::string* source = nullptr)
{
    // A stored definition wins over a session one of the same name: the name then counts as stored
    // and reads and writes go to the store's tables. source is left untouched whenever the answer
    // is false.
    if (IsEditCopy(name) || db.QueryInt("SELECT 1 FROM definition WHERE name = ?", name))
        return false;
    auto s = db.Query("SELECT source FROM temp.tdefinition WHERE name = ? AND source IS NOT NULL", name);
    if (!s.Step())
        return false;
    if (source)
        *source = s.Text(0);
    return true;
}

// Turns the parser's own exception into the engine's kErrCondition, so callers deal with one error
// type. The size is tested first, so an oversized text is refused with kErrTooLarge without being
// parsed.
StoreCondition ParseCondition(const std::string& text)
{
    if (text.size() > StoreCondition::kMaxTextBytes)
        engine::Throw(kErrTooLarge, "Condition of " + std::to_string(text.size()) + " bytes exceeds the limit.");
    try {
        return StoreCondition::Parse(text);
    } catch (const StoreConditionError& e) {
        engine::Throw(kErrCondition, std::string("Condition: ") + e.what());
    }
}

// Puts the word between the parts only: {"a", "b"} with "and" gives "a and b", and a single part
// comes back unchanged. Callers drop empty parts beforehand, since one would leave a dangling
// word.
std::string Join(const std::vector<std::string>& parts, const char* word)
{
    std::string out;
    for (const auto& p : parts)
        out += (out.empty() ? "" : std::string(" ") + word + " ") + p;
    return out;
}

} // namespace

// Rebuilds the condition text from the folder tree in two steps: load all rows of the definition,
// then compose each top-level node recursively and join the results with "and". The result is
// empty when no node contributes a condition. editCopy picks the session's tables instead of the
// store's.
std::string StoreConnection::ComposeCondition(const std::string& definition, bool editCopy)
{
    std::vector<FolderNode> nodes;
    // The order by ord, then id, fixes the order of siblings in the text, because the composition
    // below scans the rows in the order they were read. The same tree therefore gives the same
    // text each time.
    auto s = m_db->Query(editCopy ? "SELECT id, parent, type_word, name, path, op, value, cond FROM temp.tdef_node "
                                    "WHERE definition = ? ORDER BY parent, ord, id"
                                  : "SELECT id, parent, type_word, name, path, op, value, cond FROM def_node "
                                    "WHERE definition = ? ORDER BY parent, ord, id",
                         definition);
    while (s.Step()) {
        FolderNode n;
        n.id = s.Int64(0);
        // A null parent is folded into 0, so the root test below needs only one value for "no
        // parent".
        n.parent = s.IsNull(1) ? 0 : s.Int64(1);
        n.type = s.Text(2);
        n.name = s.Text(3);
        n.path = s.Text(4);
        n.op = s.Text(5);
        n.value = s.Text(6);
        n.cond = s.Text(7);
        nodes.push_back(std::move(n));
    }
    // Holds pointers into nodes, so it is filled only after the vector has stopped growing; a
    // later push_back could move the elements and leave the pointers dangling.
    std::map<std::int64_t, const FolderNode*> byId;
    for (const auto& n : nodes)
        byId[n.id] = &n;
    std::function<std::string(const FolderNode&, int)> compose = [&](const FolderNode& n, int depth) -> std::string {
        // Bounds the recursion: a node nested deeper than the limit contributes nothing to the
        // text.
        if (depth > StoreCondition::kMaxDepth)
            return {};
        if (n.type == kFolderCondition) {
            if (!n.cond.empty())
                return n.cond;
            // A condition node without a path is one not filled in; it yields an empty text, which
            // the caller leaves out instead of writing an operator with no left side.
            return n.path.empty() ? std::string() : n.path + " " + n.op + " " + n.value;
        }
        // Nodes of other types, such as value nodes, carry named values and have no part in the
        // condition text.
        if (n.type != kFolderGroup)
            return {};
        std::vector<std::string> parts;
        for (const auto& c : nodes)
            if (c.parent == n.id && c.id != n.id) {
                std::string p = compose(c, depth + 1);
                if (!p.empty())
                    parts.push_back(std::move(p));
            }
        if (parts.empty())
            return {};
        if (n.name == kGroupNone)
            return "not (" + Join(parts, "and") + ")";
        const std::string joined = Join(parts, n.name == kGroupAny ? "or" : "and");
        // The parentheses keep a group whole inside its parent. An "any" group of x = 1 and y = 2
        // beside a condition z = 3 gives "(x = 1 or y = 2) and z = 3"; without them the "and"
        // could bind to y = 2 alone. A single part needs none.
        return parts.size() > 1 ? "(" + joined + ")" : joined;
    };
    std::vector<std::string> roots;
    // A node whose parent is not among the loaded rows is treated as top-level too, so its
    // condition still counts.
    for (const auto& n : nodes)
        if (!n.parent || !byId.count(n.parent)) {
            std::string p = compose(n, 0);
            if (!p.empty())
                roots.push_back(std::move(p));
        }
    return Join(roots, "and");
}

// Reads the definition afresh on each call, builds a complete record and only then compares it
// with the cached one. An unchanged definition thus returns the same pointer as before, while a
// changed one gets a new record.
const StoreDefinitionRecord* StoreConnection::GetDefinition(const CString&, const CString& name)
{
    const std::string n = ToUtf8(name);
    std::string source;
    const bool working = IsWorkingCopy(*m_db, n, &source);
    const bool edit = IsEditCopy(n) || working;
    auto s = m_db->Query(edit ? "SELECT kind, class, text_form, cond FROM temp.tdefinition WHERE name = ?"
                              : "SELECT kind, class, text_form, cond FROM definition WHERE name = ?",
                         n);
    // Kind 2 is the query definition; a row of another kind is answered like an unknown name, with
    // null.
    if (!s.Step() || s.Int(0) != 2)
        return nullptr;
    auto record = std::make_unique<StoreDefinitionRecord>();
    record->m_strName = name;
    record->m_strClass = s.IsNull(1) ? CString() : s.String(1);
    const bool textForm = !s.IsNull(2) && s.Int(2) != 0;
    const std::string stored = s.IsNull(3) ? std::string() : s.Text(3);
    // The columns are copied out before this point, as the statement is done with before
    // ComposeCondition runs its own query.
    s.Reset();
    std::string condition = textForm ? stored : ComposeCondition(n, edit);
    // A folder tree that composes to nothing falls back to the condition text kept in the row.
    if (condition.empty())
        condition = stored;
    record->m_strCondition = FromUtf8(condition);

    // the named values: the attributes of the value nodes, and of condition nodes that carry a
    // named value's attributes (the condition editor writes them there)
    // an edit copy's named values are those of its definition
    // (a working copy's are those of the definition it was made from)
    const std::string owner = std::string(kAttrPrefix) + (working ? source
                                                          : edit  ? n.substr(std::string_view(kEditPrefix).size())
                                                                  : n);
    // Value nodes are taken as they are, condition nodes only when they have a 'name' attribute.
    // Ordinary conditions therefore do not turn up as named values.
    auto nodes = m_db->Query(
        edit ? "SELECT id, name FROM temp.tdef_node WHERE definition = ? AND (type_word = ? OR (type_word = ? "
               "AND id IN (SELECT node FROM attribute WHERE owner = ? AND name = 'name'))) ORDER BY ord, id"
             : "SELECT id, name FROM def_node WHERE definition = ? AND (type_word = ? OR (type_word = ? "
               "AND id IN (SELECT node FROM attribute WHERE owner = ? AND name = 'name'))) ORDER BY ord, id",
        n, kFolderValue, kFolderCondition, owner);
    while (nodes.Step()) {
        StoreNamedValue v;
        v.m_nNode = nodes.Int(0);
        v.m_strName = nodes.String(1);
        v.m_strOwner = FromUtf8(owner);
        CString strTextValue, strNumberValue;
        auto a = m_db->Query("SELECT name, kind, value FROM attribute WHERE owner = ? AND node = ?", owner,
                             static_cast<std::int64_t>(v.m_nNode));
        // The attributes come in no set order, so the text and number values are collected in
        // locals and the choice between them waits until the loop has seen the kind. A 'name'
        // attribute replaces the node's own name.
        while (a.Step()) {
            const std::string attr = a.Text(0), value = a.Text(2);
            // Converted for every attribute but used only by the numeric ones; text that is no
            // number gives 0, which reads as a cleared flag.
            const int number = std::atoi(value.c_str());
            if (attr == "name")
                v.m_strName = FromUtf8(value);
            else if (attr == "label")
                v.m_strLabel = FromUtf8(value);
            else if (attr == "multi")
                v.m_bMulti = number != 0;
            else if (attr == "sorted")
                v.m_bSorted = number != 0;
            else if (attr == "free")
                v.m_bFree = number != 0;
            else if (attr == "fixed")
                v.m_bFixed = number != 0;
            else if (attr == "required")
                v.m_bRequired = number != 0;
            else if (attr == "choicekind")
                v.m_nChoiceKind = number;
            else if (attr == "kind")
                v.m_nKind = number;
            else if (attr == "query")
                v.m_strQuery = FromUtf8(value);
            else if (attr == ToUtf8(CString(StoreNamedValue::kTextValueAttribute)))
                strTextValue = FromUtf8(value);
            else if (attr == ToUtf8(CString(StoreNamedValue::kNumberValueAttribute)))
                strNumberValue = FromUtf8(value);
            else if (attr == ToUtf8(CString(StoreNamedValue::kListValueAttribute))) {
                // Splits at the separator and keeps empty items: "a", separator, "b" gives two
                // values, and "a" with a trailing separator gives "a" and an empty one. An empty
                // attribute gives no values at all. The bound from <= size admits that last empty
                // item while keeping substr in range.
                for (std::size_t from = 0; !value.empty() && from <= value.size();) {
                    const std::size_t sep = value.find('\x1F', from);
                    v.m_values.push_back(
                        FromUtf8(value.substr(from, sep == std::string::npos ? std::string::npos : sep - from)));
                    if (sep == std::string::npos)
                        break;
                    from = sep + 1;
                }
            } else if (attr == "choices") {
                std::size_t from = 0;
                while (from <= value.size() && !value.empty()) {
                    const std::size_t sep = value.find('\x1F', from);
                    v.m_choices.push_back(
                        FromUtf8(value.substr(from, sep == std::string::npos ? std::string::npos : sep - from)));
                    if (sep == std::string::npos)
                        break;
                    from = sep + 1;
                }
            }
        }
        // The maps are keyed by name, so a value without one could not be bound and is left out.
        if (v.m_strName.IsEmpty())
            continue;
        // Kind 2 files the value under the numbers, any other kind under the texts. When two nodes
        // of the same map share a name, the later one in ord, id order replaces the earlier.
        v.m_strValue = v.m_nKind == 2 ? strNumberValue : strTextValue;
        (v.m_nKind == 2 ? record->m_numberValues : record->m_textValues)[v.m_strName] = v;
    }

    auto& slot = m_definitions[name];
    if (slot && *slot == *record)
        return slot.get();
    if (slot)
        m_retiredDefinitions.push_back(std::move(slot)); // a pointer handed out earlier stays valid
    slot = std::move(record);
    return slot.get();
}

// Works in three stages: parse and bind the condition, settle the element type, then test each
// element of base and append the matches to a new collection. name is looked up only when def is
// null. On success the collection's key passes to the caller; on failure the collection is
// released here.
StoreKey StoreConnection::ApplyDefinition(const CString& kind, const CString& name, const StoreDefinitionRecord* def,
                                          StoreValueRef* base, StoreTextMap* texts, StoreListMap* lists,
                                          StoreNumberMap* numbers)
{
    if (!def)
        def = GetDefinition(kind, name);
    if (!def)
        engine::Throw(kErrNotFound, "Definition '" + ToUtf8(name) + "' is not defined.");
    if (!base || !base->GetKey())
        engine::Throw(kErrInvalidKey, "No stored value to narrow.");
    StoreCondition cond = ParseCondition(ToUtf8(def->m_strCondition));
    try {
        // The first map with a non-null value for the name decides: a name present in both numbers
        // and texts is bound as a number. A null pointer in one map counts as absent, and the
        // search goes on to the next. List items are bound as texts.
        cond.Bind([&](const std::string& n) -> std::optional<StoreCondValue> {
            const CString key = FromUtf8(n);
            if (numbers)
                if (auto it = numbers->find(key); it != numbers->end() && it->second)
                    return StoreCondValue::Number(*it->second);
            if (texts)
                if (auto it = texts->find(key); it != texts->end() && it->second)
                    return StoreCondValue::Text(ToUtf8(*it->second));
            if (lists)
                if (auto it = lists->find(key); it != lists->end() && it->second) {
                    std::vector<StoreCondValue> items;
                    for (POSITION pos = it->second->GetHeadPosition(); pos;)
                        items.push_back(StoreCondValue::Text(ToUtf8(it->second->GetNext(pos))));
                    return StoreCondValue::List(std::move(items));
                }
            return std::nullopt;
        });
    } catch (const StoreConditionError& e) {
        engine::Throw(kErrNotFound, std::string("Condition: ") + e.what());
    }

    // the element type of the result: base's element class, else the definition's class
    const StoreKey b = base->GetKey();
    // The definition's class is only the starting value; it stays when base is neither a
    // collection nor an object of a class.
    std::string elementType = ToUtf8(def->m_strClass);
    if (engine::QueryCollections::IsQueryKey(b)) {
        elementType = engine::QueryCollections::TypeName(*m_db, b);
    } else {
        engine::ValueAt v;
        if (engine::DescribeValue(*m_db, b, engine::Level::Outermost, v) && v.valueType) {
            if (v.valueType->IsCollection())
                elementType = v.valueType->ElementClass();
            else if (v.valueType->IsClassLike())
                elementType = v.valueType->Name();
        }
    }
    const StoreKey result = engine::QueryCollections::Create(*m_db, elementType, b);
    try {
        // Declared inside the try block, so on an exception the cursor is destroyed before a
        // handler releases the result.
        std::unique_ptr<StoreCollectionCursor> cursor(StoreCollectionCursor::Open(b));
        for (StoreKey e = FirstCursorEntry(cursor.get()); e; e = NextCursorEntry(cursor.get())) {
            // The condition asks for values by path index; the callback reads that path from the
            // current element e, so paths are followed once per element and only when the
            // evaluation requests them.
            const bool ok = cond.Evaluate([&](std::size_t i, std::vector<StoreCondValue>& out) {
                engine::PathValues(*m_db, e, cond.Paths()[i], out);
            });
            if (ok)
                engine::QueryCollections::Append(*m_db, result, e);
        }
    } catch (const StoreConditionError& e) {
        // Released here as well as below, because an exception thrown from this handler is not
        // caught by the catch (...) next to it.
        engine::QueryCollections::Release(*m_db, result);
        engine::Throw(kErrNotFound, std::string("Condition: ") + e.what());
    } catch (...) {
        engine::QueryCollections::Release(*m_db, result);
        throw;
    }
    return result;
}

// The map owns its values, which must come from new. Clearing it after the deletes leaves no
// dangling pointers and an empty map that can be filled again; the map object itself stays with
// the caller.
void StoreConnection::SetBrowseValueB(StoreTextMap* texts)
{
    if (!texts)
        return;
    for (auto& [k, v] : *texts)
        delete v;
    texts->clear();
}

void StoreConnection::SetBrowseValueA(StoreListMap* lists)
{
    if (!lists)
        return;
    for (auto& [k, v] : *lists)
        delete v;
    lists->clear();
}

void StoreConnection::SetBrowseValue(StoreNumberMap* numbers)
{
    if (!numbers)
        return;
    for (auto& [k, v] : *numbers)
        delete v;
    numbers->clear();
}

// All checks come before the write: name, condition, write access, then the kind of an existing
// row. An existing query definition is updated, an unknown name inserted as kind 2, and either way
// text_form = 1 makes GetDefinition use the stored text instead of the folder tree.
void StoreConnection::WriteTextDefinition(const CString& name, const CString& cls, const CString& text)
{
    const std::string target = ToUtf8(name);
    if (!engine::IsValidName(target))
        engine::Throw(kErrInvalidName, engine::QuoteName(target) + " is not a valid definition name.");
    const std::string condition = ToUtf8(text);
    ParseCondition(condition); // refused before anything is stored
    // an edit copy and a working copy live in the session's tables: no store write
    const bool edit = IsEditCopy(target) || IsWorkingCopy(*m_db, target);
    if (!edit)
        CheckWritable();
    engine::WriteScope scope(*m_db);
    const auto kind = m_db->QueryInt(edit ? "SELECT kind FROM temp.tdefinition WHERE name = ?"
                                          : "SELECT kind FROM definition WHERE name = ?",
                                     target);
    if (kind && *kind != 2)
        engine::Throw(kErrConstraint, "'" + target + "' is not a query definition.");
    // nullif turns an empty cls into null and coalesce then falls back to the row's own class: ""
    // keeps the class, while a given name replaces it. In the insert below an empty cls is stored
    // as null.
    if (kind)
        m_db->Run(edit ? "UPDATE temp.tdefinition SET text_form = 1, cond = ?, class = coalesce(nullif(?, ''), class) "
                         "WHERE name = ?"
                       : "UPDATE definition SET text_form = 1, cond = ?, class = coalesce(nullif(?, ''), class) "
                         "WHERE name = ?",
                  condition, cls, target);
    else
        m_db->Run(
            edit ? "INSERT INTO temp.tdefinition(name, kind, class, text_form, cond) VALUES (?, 2, nullif(?, ''), 1, ?)"
                 : "INSERT INTO definition(name, kind, class, text_form, cond) VALUES (?, 2, nullif(?, ''), 1, ?)",
            target, cls, condition);
    scope.Commit();
}

// Has two separate paths: with a text only second is used, without one only first. Both finish by
// passing the name to SetShellValue after the data is stored, so a failure that throws leaves the
// change stamp alone.
BOOL StoreConnection::SetBrowseByPair(const CString& first, const CString& second, const CString* text)
{
    if (text) {
        const std::string target = ToUtf8(second);
        const StoreTypeInfo* t = StoreTypeRegistry::Of(*m_db).ByName(target);
        // A known type with an id below 64 does not take the declaration path; its name is handled
        // as a definition name.
        if (t && t->Id() >= 64) {
            StoreDictionary dict;
            dict.StoreDeclarationText(second, *text);
            StoreTypeRegistry::Of(*m_db).Invalidate();
        } else {
            // The empty class makes WriteTextDefinition keep the class of an existing definition.
            WriteTextDefinition(second, CString(), *text);
        }
        StoreDictionary().SetShellValue(second);
        return TRUE;
    }
    const std::string definition = ToUtf8(first);
    const bool edit = IsEditCopy(definition);
    // An unknown name, or a definition that is no query, is answered with FALSE and nothing is
    // written.
    if (!m_db->QueryInt(edit ? "SELECT 1 FROM temp.tdefinition WHERE name = ? AND kind = 2"
                             : "SELECT 1 FROM definition WHERE name = ? AND kind = 2",
                        definition))
        return FALSE;
    const std::string condition = ComposeCondition(definition, edit);
    // Parsed only for its exceptions: a tree that composes to an invalid condition stops here,
    // before the row is touched.
    ParseCondition(condition);
    if (!edit)
        CheckWritable();
    engine::WriteScope scope(*m_db);
    // text_form = 0 makes the folder tree the source again, so GetDefinition recomposes the
    // condition and uses the cond stored here only when the tree gives nothing.
    m_db->Run(edit ? "UPDATE temp.tdefinition SET cond = ?, text_form = 0 WHERE name = ?"
                   : "UPDATE definition SET cond = ?, text_form = 0 WHERE name = ?",
              condition, definition);
    scope.Commit();
    StoreDictionary().SetShellValue(first);
    return TRUE;
}
