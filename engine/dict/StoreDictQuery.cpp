// StoreDictionary: query definitions, their folder trees of group, condition and value nodes,
// the batch commands over folder nodes, and the value lists of compounds.
//
// A definition's nodes live in `def_node` (stored) or `tdef_node` (its edit copy, session only).
// Every change of a folder tree also stores the definition's composed condition text, so the
// stored record always says what the tree says.
#include <engine/dict/StoreDictionary.h>

#include <engine/core/StoreErrors.h>
#include <engine/dict/StoreDictDb.h>
#include <engine/dict/StoreDictOps.h>
#include <engine/values/StoreCondition.h>
#include <engine/vocabulary.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <map>
#include <optional>

using namespace dicto;
using dictdb::Stmt;
using Row = StoreQbeRow;
using V = StoreQbeValue;

namespace {

// Edits query definitions as trees of group, condition and value nodes, either in the stored
// tables or in a session edit copy under a prefixed name. SetDefinitionByPairA records which
// definition an item works on, and the folder methods resolve that to a Target, preferring the
// edit copy. They load its nodes as a snapshot, check the request against it, write rows inside a
// DefScope and recompose the condition text before Done. Batch commands first collect node ids
// with AddItemToBatch, and a later command takes them and empties the batch. FillDefinitionByPairC
// copies whole definitions between the two table sets, and FillDefinitionByPartsD opens and ends
// an edit session.
constexpr int kOpNextFolderNode = 201;
constexpr int kOpNextFieldValue = 202;

const std::string kEdit = kEditPrefix;
const std::string kAttr = kAttrPrefix;

bool StartsWith(const std::string& s, const std::string& prefix)
{
    // rfind with start 0 can match only at the beginning, so the rest of the string is not
    // searched.
    return s.rfind(prefix, 0) == 0;
}

// The definition name without an edit or attribute prefix.
std::string PlainName(const std::string& name)
{
    // Only one prefix is removed, so a name that carried both would keep the second.
    if (StartsWith(name, kEdit))
        return name.substr(kEdit.size());
    if (StartsWith(name, kAttr))
        return name.substr(kAttr.size());
    return name;
}

// The current definition of each item (session state).
std::map<std::string, std::string>& CurrentDefinitions()
{
    // Entries are names, not checked rows: a definition may vanish after it was set, so
    // CurrentTarget looks it up again on each use.
    static std::map<std::string, std::string> current;
    return current;
}

// The rows a folder operation works on: an edit copy (temp mirrors) or a stored definition.
struct Target {
    std::string name;
    bool edit = false;
};

// Both texts must take the same parameters and return the same columns in the same order, because
// callers bind and read without knowing which one was chosen.
const char* Sql(bool edit, const char* temp, const char* stored)
{
    return edit ? temp : stored;
}

std::optional<Target> TargetOf(const std::string& definition)
{
    if (definition.empty())
        return std::nullopt;
    // The edit copy wins even when the caller gave the plain name, so folder changes go to the
    // copy while one exists. Only definitions of kind 2 are accepted.
    const std::string plain = PlainName(definition);
    if (dictdb::Exists("SELECT 1 FROM tdefinition WHERE name = ? AND kind = 2", kEdit + plain))
        return Target{kEdit + plain, true};
    // A name given with the edit prefix does not fall back to the stored definition, so a caller
    // that asked for the copy cannot change the stored one by accident.
    if (!StartsWith(definition, kEdit) && dictdb::Exists("SELECT 1 FROM definition WHERE name = ? AND kind = 2", plain))
        return Target{plain, false};
    return std::nullopt;
}

std::optional<Target> CurrentTarget(const std::string& item)
{
    auto& current = CurrentDefinitions();
    const auto it = current.find(item);
    return it == current.end() ? std::nullopt : TargetOf(it->second);
}

// For operations that must have a definition to write to; the BOOL methods use CurrentTarget and
// return FALSE instead.
Target RequireTarget(const std::string& item)
{
    if (auto t = CurrentTarget(item))
        return *t;
    engine::Throw(kErrNotFound, "No query definition is being edited in '" + item + "'.");
}

struct Node {
    long long id = 0, parent = 0, ord = 0;
    std::string type, name, path, op, value, cond;
};

// Returns a snapshot. FindNode, ChildrenOf and TreeOrder hand out pointers into this vector, so it
// must outlive them and must not grow while they are in use. A NULL parent is read as 0, which
// means top level.
std::vector<Node> LoadNodes(const Target& t)
{
    Stmt s(Sql(t.edit,
               "SELECT id, coalesce(parent, 0), coalesce(ord, 0), coalesce(type_word, ''), coalesce(name, ''),"
               " coalesce(path, ''), coalesce(op, ''), coalesce(value, ''), coalesce(cond, '')"
               " FROM tdef_node WHERE definition = ? ORDER BY parent, ord, id",
               "SELECT id, coalesce(parent, 0), coalesce(ord, 0), coalesce(type_word, ''), coalesce(name, ''),"
               " coalesce(path, ''), coalesce(op, ''), coalesce(value, ''), coalesce(cond, '')"
               " FROM def_node WHERE definition = ? ORDER BY parent, ord, id"));
    s.Args(t.name);
    std::vector<Node> out;
    while (s.Row())
        out.push_back({s.Int(0), s.Int(1), s.Int(2), s.Text(3), s.Text(4), s.Text(5), s.Text(6), s.Text(7), s.Text(8)});
    return out;
}

const Node* FindNode(const std::vector<Node>& nodes, long long id)
{
    for (const Node& n : nodes)
        if (n.id == id)
            return &n;
    return nullptr;
}

bool IsRoot(const std::vector<Node>& nodes, const Node& n)
{
    // A node whose parent row does not exist also counts as a root, so it still shows up in the
    // tree and in the condition.
    return n.parent == 0 || !FindNode(nodes, n.parent);
}

// Children of a node in their order.
std::vector<const Node*> ChildrenOf(const std::vector<Node>& nodes, long long parent)
{
    std::vector<const Node*> out;
    // A node that names itself as its parent is not listed as its own child.
    for (const Node& n : nodes)
        if (n.parent == parent && n.id != parent)
            out.push_back(&n);
    // Equal ord values fall back to the id, so the order stays the same from one load to the next.
    std::stable_sort(out.begin(), out.end(),
                     [](const Node* a, const Node* b) { return a->ord != b->ord ? a->ord < b->ord : a->id < b->id; });
    return out;
}

// Tree order: parent before children, children by order; (node, level).
std::vector<std::pair<const Node*, int>> TreeOrder(const std::vector<Node>& nodes)
{
    std::vector<std::pair<const Node*, int>> out;
    std::function<void(const Node*, int)> walk = [&](const Node* n, int level) {
        out.emplace_back(n, level);
        // Bounds the recursion: a node at level kMaxDepth + 1 is still listed, but its children
        // are not.
        if (level > StoreCondition::kMaxDepth)
            return;
        for (const Node* c : ChildrenOf(nodes, n->id))
            walk(c, level + 1);
    };
    std::vector<const Node*> roots;
    for (const Node& n : nodes)
        if (IsRoot(nodes, n))
            roots.push_back(&n);
    std::stable_sort(roots.begin(), roots.end(),
                     [](const Node* a, const Node* b) { return a->ord != b->ord ? a->ord < b->ord : a->id < b->id; });
    for (const Node* r : roots)
        walk(r, 0);
    return out;
}

// Climbs from id towards the root and tests each step, so a node counts as inside itself.
// FolderCommand relies on that to delete the chosen node with its subtree, and MoveItemsTo to
// refuse moving a group into itself.
bool Inside(const std::vector<Node>& nodes, long long id, long long ancestor)
{
    // The guard stops the climb after one step more than there are nodes, so a cycle of parents
    // ends in false and not in an endless loop.
    for (int guard = 0; id != 0 && guard <= static_cast<int>(nodes.size()); ++guard) {
        if (id == ancestor)
            return true;
        const Node* n = FindNode(nodes, id);
        if (!n)
            return false;
        id = n->parent;
    }
    return false;
}

// The word goes between parts only: a, b and c with "and" give "a and b and c". Callers drop empty
// parts first, which would otherwise leave a dangling word.
std::string JoinWord(const std::vector<std::string>& parts, const char* word)
{
    std::string out;
    for (const std::string& p : parts)
        out += (out.empty() ? "" : std::string(" ") + word + " ") + p;
    return out;
}

// The condition text of the tree: a condition node gives its text (or path op value), a group
// joins its children (all: and, any: or, none: not of the and); value nodes give nothing.
std::string Compose(const std::vector<Node>& nodes)
{
    std::function<std::string(const Node&, int)> compose = [&](const Node& n, int depth) -> std::string {
        if (depth > StoreCondition::kMaxDepth)
            return {};
        if (n.type == kFolderCondition) {
            // A condition's own text takes precedence; path, op and value are joined only when
            // that text is empty.
            if (!n.cond.empty())
                return n.cond;
            return n.path.empty() ? std::string() : n.path + " " + n.op + " " + n.value;
        }
        if (n.type != kFolderGroup)
            return {};
        std::vector<std::string> parts;
        for (const Node* c : ChildrenOf(nodes, n.id)) {
            // Empty results are skipped, so value nodes and empty groups leave no trace in the
            // joined text.
            std::string p = compose(*c, depth + 1);
            if (!p.empty())
                parts.push_back(std::move(p));
        }
        // Returning here keeps a "none" group without conditions from producing "not ()".
        if (parts.empty())
            return {};
        if (n.name == kGroupNone)
            return "not (" + JoinWord(parts, "and") + ")";
        // Any group name other than none and any joins with "and". Parentheses are added only
        // around two or more parts: an all group holding a and an any group of b and c gives "(a
        // and (b or c))".
        const std::string joined = JoinWord(parts, n.name == kGroupAny ? "or" : "and");
        return parts.size() > 1 ? "(" + joined + ")" : joined;
    };
    std::vector<std::string> roots;
    // Only roots are composed here, because compose descends into the children itself.
    for (const auto& [n, level] : TreeOrder(nodes))
        if (level == 0) {
            std::string p = compose(*n, 0);
            if (!p.empty())
                roots.push_back(std::move(p));
        }
    return JoinWord(roots, "and");
}

// A write to a definition's rows: the store's savepoint, or the workspace's for an edit copy.
class DefScope {
public:
    // Exactly one of the two scopes is opened. Callers call Done after their last write, so an
    // exception in between skips it.
    explicit DefScope(bool edit)
    {
        if (edit)
            m_workspace.emplace();
        else
            m_store.emplace();
    }
    void Done()
    {
        if (m_workspace)
            m_workspace->Done();
        if (m_store)
            m_store->Done();
    }

private:
    std::optional<dictdb::WriteScope> m_store;
    std::optional<dictdb::WorkspaceScope> m_workspace;
};

void InsertNode(const Target& t, const Node& n)
{
    Stmt s(Sql(t.edit,
               "INSERT INTO tdef_node (definition, id, parent, ord, type_word, name, path, op, value, cond)"
               " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
               "INSERT INTO def_node (definition, id, parent, ord, type_word, name, path, op, value, cond)"
               " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    s.Args(t.name, n.id, n.parent, n.ord, n.type, n.name, n.path, n.op, n.value, n.cond);
    s.Exec();
}

// Sets parent and order together, so the same call serves both for reordering and for moving a
// node to another group.
void PlaceNode(const Target& t, long long id, long long parent, long long ord)
{
    dictdb::Exec(Sql(t.edit, "UPDATE tdef_node SET parent = ?, ord = ? WHERE definition = ? AND id = ?",
                     "UPDATE def_node SET parent = ?, ord = ? WHERE definition = ? AND id = ?"),
                 parent, ord, t.name, id);
}

void DeleteNode(const Target& t, long long id)
{
    dictdb::Exec(Sql(t.edit, "DELETE FROM tdef_node WHERE definition = ? AND id = ?",
                     "DELETE FROM def_node WHERE definition = ? AND id = ?"),
                 t.name, id);
}

// Stores the composed condition of a definition kept as a folder tree.
void Recompose(const Target& t)
{
    // Rereads the nodes, so it must run after the node writes and before Done of the same scope. A
    // definition in text form keeps its own condition, since the WHERE clause passes it by.
    dictdb::Exec(Sql(t.edit, "UPDATE tdefinition SET cond = ? WHERE name = ? AND coalesce(text_form, 0) = 0",
                     "UPDATE definition SET cond = ? WHERE name = ? AND coalesce(text_form, 0) = 0"),
                 Compose(LoadNodes(t)), t.name);
}

// A fresh node id: above every node and every node that has attributes under the owner key, so
// a new node never inherits the attributes of a removed one.
long long NextId(const Target& t, const std::vector<Node>& nodes)
{
    // With nodes 1 to 3 and a leftover attribute on node 7 the new id is 8. An empty tree without
    // attributes starts at 1, so 0 stays free to mean no parent.
    long long id = 0;
    for (const Node& n : nodes)
        id = std::max(id, n.id);
    id = std::max(id, dictdb::IntOr(0, "SELECT max(node) FROM attribute WHERE owner = ?", kAttr + PlainName(t.name)));
    return id + 1;
}

// The root group, made when the tree has none.
long long EnsureRoot(const Target& t, std::vector<Node>& nodes)
{
    // The first top-level group serves as root whatever its name, so an any group is accepted as
    // well.
    for (const auto& [n, level] : TreeOrder(nodes))
        if (level == 0 && n->type == kFolderGroup)
            return n->id;
    Node root;
    root.id = NextId(t, nodes);
    root.type = kFolderGroup;
    root.name = kGroupAll;
    InsertNode(t, root);
    // The snapshot must include the new root, or the next NextId call would hand out the same id
    // again. Pointers taken from the vector earlier are invalid after this.
    nodes.push_back(root);
    return root.id;
}

// May insert two rows, the root and the node, so the caller has to hold the scope around it. The
// id and parent in n are overwritten.
long long AppendUnderRoot(const Target& t, Node n)
{
    std::vector<Node> nodes = LoadNodes(t);
    const long long root = EnsureRoot(t, nodes);
    n.id = NextId(t, nodes);
    n.parent = root;
    const auto children = ChildrenOf(nodes, root);
    // The node goes last: after children with ord 0, 1 and 4 it gets 5, and the first child gets
    // 0.
    n.ord = children.empty() ? 0 : children.back()->ord + 1;
    InsertNode(t, n);
    return n.id;
}

// Paths are stored with '.' between the member names (also accepted: the unit separator).
std::string DottedPath(const std::string& path)
{
    // A path of home and city joined by the unit separator is stored as "home.city".
    std::string p = path;
    std::replace(p.begin(), p.end(), kUnit, '.');
    return p;
}

// Refuses a condition that the condition language does not accept.
void CheckCondition(const std::string& path, const std::string& op, const std::string& value, const std::string& cond)
{
    // When cond is given it alone is checked; otherwise the text is built the same way as Compose
    // builds it, so what passes here is what gets stored.
    const std::string text = !cond.empty() ? cond : path + " " + op + " " + value;
    if (cond.empty() && path.empty())
        engine::Throw(kErrCondition, "Condition: a condition needs a field or a text.");
    // The limit counts UTF-8 bytes, not characters, and is tested before parsing.
    if (text.size() > StoreCondition::kMaxTextBytes)
        engine::Throw(kErrTooLarge, "Condition of " + std::to_string(text.size()) + " bytes exceeds the limit.");
    try {
        // Only whether the text parses matters, so the result is dropped. The parser's own
        // exception is turned into the store's kErrCondition.
        StoreCondition::Parse(text);
    } catch (const StoreConditionError& e) {
        engine::Throw(kErrCondition, std::string("Condition: ") + e.what());
    }
}

// The batch of the definition: its nodes in order; the batch is emptied.
std::vector<long long> TakeBatch(const Target& t)
{
    std::vector<long long> out;
    Stmt s("SELECT node FROM wbatch WHERE definition = ? ORDER BY ord");
    s.Args(t.name);
    while (s.Row())
        out.push_back(s.Int(0));
    dictdb::WorkspaceScope scope;
    // The delete has no WHERE clause, so entries collected for other definitions are discarded
    // too.
    dictdb::Exec("DELETE FROM wbatch");
    scope.Done();
    return out;
}

void ClearBatch()
{
    dictdb::WorkspaceScope scope;
    dictdb::Exec("DELETE FROM wbatch");
    scope.Done();
}

// Opens no scope of its own; the caller must hold one, so that the four deletes stand or fall
// together.
void DropEditCopy(const std::string& editName)
{
    dictdb::Exec("DELETE FROM tdefinition WHERE name = ?", editName);
    dictdb::Exec("DELETE FROM tdef_entry WHERE definition = ?", editName);
    dictdb::Exec("DELETE FROM tdef_node WHERE definition = ?", editName);
    dictdb::Exec("DELETE FROM wbatch WHERE definition = ?", editName);
}

// Re-orders the children of parent: `order` lists them as they shall stand.
void Renumber(const Target& t, long long parent, const std::vector<long long>& order)
{
    // Orders restart at 0 without gaps: ids 7, 3 and 9 get 0, 1 and 2. Each listed node is also
    // put under parent, whichever parent it had before.
    long long ord = 0;
    for (long long id : order)
        PlaceNode(t, id, parent, ord++);
}

// The base type name of a type text ("set<Person>" -> Person, "Country*" -> Country).
std::string BaseName(const std::string& text)
{
    // Only the first name inside the brackets is taken, so "map<Key, Item>" gives Key. Text
    // without a leading name gives an empty string.
    std::size_t from = text.find('<');
    from = from == std::string::npos ? 0 : from + 1;
    while (from < text.size() && text[from] == ' ')
        ++from;
    std::size_t to = from;
    while (to < text.size() && (std::isalnum(static_cast<unsigned char>(text[to])) || text[to] == '_'))
        ++to;
    return text.substr(from, to - from);
}

// The compound type a type name or a `Class.member` path names; 0 when it names none.
long long CompoundOf(const std::string& text)
{
    auto compoundId = [](const std::string& name) -> long long {
        // Aliases are resolved first, so an alias of a compound gives the id of the compound
        // itself.
        auto t = dictm::FindType(dictm::Unalias(name));
        return t && t->kind == dictm::kCompound ? t->id : 0;
    };
    if (text.find('.') == std::string::npos)
        return compoundId(BaseName(text));
    const std::vector<std::string> parts = Split(text, '.');
    // The first part is a class, and each further part is a member whose type becomes the class
    // for the next one. For "Person.home.city" that is Person, then the type of home, then the
    // type of city, which must be a compound.
    std::string cls = dictm::Unalias(parts[0]);
    for (std::size_t i = 1; i < parts.size(); ++i) {
        auto m = dictm::FindMember(cls, parts[i]);
        if (!m)
            return 0;
        cls = dictm::Unalias(BaseName(m->typeText));
    }
    return compoundId(cls);
}

} // namespace

// ---------------------------------------------------------------- definitions and sessions

void StoreDictionary::SetDefinitionByPairA(const CString& definition, const CString& item)
{
    const std::string d = U(definition);
    auto& current = CurrentDefinitions();
    // The definition becomes current for this object's own item and, when one is given, for the
    // other item too. Its existence is not checked here; CurrentTarget finds out on use.
    current[m_item] = d;
    if (!item.IsEmpty())
        current[U(item)] = d;
    // Drops the running enumeration, so the next NextFolderNode starts on the newly chosen tree
    // and does not go on with rows of the former one.
    m_cursors.Drop(kOpNextFolderNode);
}

void StoreDictionary::SetDefinitionByPair(const CString& definition, const CString& item)
{
    const std::string d = PlainName(U(definition)), i = U(item);
    CheckLength(i);
    const bool stored = dictdb::Exists("SELECT 1 FROM definition WHERE name = ?", d);
    const bool edit = dictdb::Exists("SELECT 1 FROM tdefinition WHERE name = ?", kEdit + d);
    if (!stored && !edit)
        engine::Throw(kErrNotFound, "Definition '" + d + "' is not defined.");
    // The store's scope is used as soon as a stored row exists, even if an edit copy is updated
    // along with it. The workspace scope serves only for a definition that exists just as an edit
    // copy.
    DefScope scope(!stored);
    // Both rows get the new item, so copying the edit copy back later does not bring back an old
    // binding. An empty item becomes NULL and clears the binding.
    if (stored)
        dictdb::Exec("UPDATE definition SET item = nullif(?, '') WHERE name = ?", i, d);
    if (edit)
        dictdb::Exec("UPDATE tdefinition SET item = nullif(?, '') WHERE name = ?", i, kEdit + d);
    scope.Done();
}

// Replaces the target with the source's row, entries and nodes, and leaves the source as it is.
// The edit prefix on either name decides which table set is read and which is written, so one
// method both opens an edit copy and saves it.
void StoreDictionary::FillDefinitionByPairC(const CString& from, const CString& to)
{
    const std::string f = U(from), t = U(to);
    const bool fromEdit = StartsWith(f, kEdit), toEdit = StartsWith(t, kEdit);
    struct DefRow {
        long long kind = 0, flags = 0, textForm = 0;
        // Optional, so that a NULL column is copied as NULL and does not turn into an empty text.
        std::optional<std::string> cls, item, cond;
    };
    auto readRow = [](bool edit, const std::string& name) -> std::optional<DefRow> {
        Stmt s(Sql(edit,
                   "SELECT kind, class, item, coalesce(flags, 0), coalesce(text_form, 0), cond FROM tdefinition WHERE "
                   "name = ?",
                   "SELECT kind, class, item, coalesce(flags, 0), coalesce(text_form, 0), cond FROM definition WHERE "
                   "name = ?"));
        s.Args(name);
        if (!s.Row())
            return std::nullopt;
        DefRow r;
        r.kind = s.Int(0);
        if (!s.IsNull(1))
            r.cls = s.Text(1);
        if (!s.IsNull(2))
            r.item = s.Text(2);
        r.flags = s.Int(3);
        r.textForm = s.Int(4);
        if (!s.IsNull(5))
            r.cond = s.Text(5);
        return r;
    };
    const auto source = readRow(fromEdit, f);
    if (!source)
        engine::Throw(kErrNotFound, "Definition '" + f + "' is not defined.");
    // The second test refuses a name that consists of a prefix and nothing else.
    if (!Storable(t) || PlainName(t).empty())
        engine::Throw(kErrConstraint, "'" + t + "' is not a valid definition name.");
    // Copying onto itself writes nothing, but a missing source or a bad name has been reported by
    // then.
    if (f == t)
        return;
    if (!toEdit && dictm::FindType(t))
        engine::Throw(kErrConstraint, "'" + t + "' is the name of a class.");
    // Read before the deletes below, because the item binding of the old target is still needed
    // for the insert.
    const auto target = readRow(toEdit, t);

    Target src{f, fromEdit}, dst{t, toEdit};
    const std::vector<Node> nodes = LoadNodes(src);
    std::vector<std::pair<std::string, long long>> entries;
    {
        Stmt e(Sql(fromEdit, "SELECT path, coalesce(flags, 0) FROM tdef_entry WHERE definition = ? ORDER BY ord",
                   "SELECT path, coalesce(flags, 0) FROM def_entry WHERE definition = ? ORDER BY ord"));
        e.Args(f);
        while (e.Row())
            entries.emplace_back(e.Text(0), e.Int(1));
    }

    DefScope scope(toEdit);
    dictdb::Exec(Sql(toEdit, "DELETE FROM tdefinition WHERE name = ?", "DELETE FROM definition WHERE name = ?"), t);
    dictdb::Exec(
        Sql(toEdit, "DELETE FROM tdef_entry WHERE definition = ?", "DELETE FROM def_entry WHERE definition = ?"), t);
    dictdb::Exec(Sql(toEdit, "DELETE FROM tdef_node WHERE definition = ?", "DELETE FROM def_node WHERE definition = ?"),
                 t);
    {
        Stmt ins(Sql(
            toEdit,
            "INSERT INTO tdefinition (name, kind, class, item, flags, text_form, cond) VALUES (?, ?, ?, ?, ?, ?, ?)",
            "INSERT INTO definition (name, kind, class, item, flags, text_form, cond) VALUES (?, ?, ?, ?, ?, ?, ?)"));
        ins.Bind(1, t).Bind(2, source->kind).BindOpt(3, source->cls);
        // A target that exists keeps its own binding even when that is NULL; only a new target
        // takes over the source's item.
        ins.BindOpt(4, target ? target->item : source->item); // a binding stays with its definition
        ins.Bind(5, source->flags).Bind(6, source->textForm).BindOpt(7, source->cond);
        ins.Exec();
    }
    // Entries are numbered afresh from 0: source orders 2, 5 and 9 become 0, 1 and 2.
    long long ord = 0;
    for (const auto& [path, flags] : entries)
        dictdb::Exec(Sql(toEdit, "INSERT INTO tdef_entry (definition, ord, path, flags) VALUES (?, ?, ?, ?)",
                         "INSERT INTO def_entry (definition, ord, path, flags) VALUES (?, ?, ?, ?)"),
                     t, ord++, path, flags);
    // Nodes keep their ids. Attributes are stored under the plain name and the node id, so an edit
    // copy and its stored definition go on sharing them.
    for (const Node& n : nodes)
        InsertNode(dst, n);
    scope.Done();
    // Done only after the scope, so that a failed copy leaves the name pending.
    if (!toEdit)
        TheSession().pendingNames.erase(t);
}

// Runs one of three session commands on the owner of key: "node" takes a snapshot of its
// attributes, "rollback" puts them back, and "commit" keeps them. The last two also drop the edit
// copy of a definition key. Commit does not save that copy, so wanted changes must already have
// been copied by FillDefinitionByPairC.
void StoreDictionary::FillDefinitionByPartsD(const CString& key, int, const CString& setting)
{
    const std::string k = U(key), word = U(setting);
    const bool definitionKey = StartsWith(k, kEdit) || StartsWith(k, kAttr);
    // Edit and attribute keys of one definition lead to the same owner, and any other key is its
    // own owner.
    const std::string owner = definitionKey ? kAttr + PlainName(k) : k;
    const bool hasSnapshot = dictdb::Exists("SELECT 1 FROM wsnap WHERE owner = ?", owner);
    if (word == "node") {
        // A second "node" keeps the first snapshot, so a rollback returns to the state at the
        // start of the session.
        if (hasSnapshot || owner.empty())
            return;
        dictdb::WorkspaceScope scope;
        // the marker row says "taken" also for an owner without attributes yet
        dictdb::Exec("INSERT INTO wsnap (owner, node, name, kind, value) VALUES (?, NULL, NULL, 0, NULL)", owner);
        dictdb::Exec(
            "INSERT INTO wsnap (owner, node, name, kind, value) SELECT owner, node, name, kind, value FROM attribute"
            " WHERE owner = ?",
            owner);
        scope.Done();
        return;
    }
    if (word != "commit" && word != "rollback")
        engine::Throw(kErrConstraint, "'" + word + "' is not a definition session command.");
    // Opens no scope; both callers below run it inside theirs.
    auto endSession = [&] {
        dictdb::Exec("DELETE FROM wsnap WHERE owner = ?", owner);
        if (definitionKey)
            DropEditCopy(kEdit + PlainName(k));
    };
    // Without a snapshot a rollback must not reach the delete below, which would remove the
    // attributes with nothing to put back. It then ends the session just as commit does.
    if (word == "rollback" && hasSnapshot) {
        dictdb::WriteScope scope;
        dictdb::Exec("DELETE FROM attribute WHERE owner = ?", owner);
        // The name test leaves out the marker row, which stands for no attribute.
        dictdb::Exec(
            "INSERT INTO attribute (owner, node, name, kind, value) SELECT owner, node, name, kind, value FROM wsnap"
            " WHERE owner = ? AND name IS NOT NULL",
            owner);
        endSession();
        scope.Done();
        return;
    }
    dictdb::WorkspaceScope scope;
    endSession();
    scope.Done();
}

// ---------------------------------------------------------------- the folder tree

BOOL StoreDictionary::NextFolderNode(int& id, int& level)
{
    StoreQbeArgs a;
    a.Int(id).Int(level);
    return RunQbe(kOpNextFolderNode, a, [this](const StoreQbeFilters&) {
        std::vector<Row> rows;
        // Without a current definition the list stays empty, so the enumeration has nothing to
        // return.
        if (auto t = CurrentTarget(m_item)) {
            const std::vector<Node> nodes = LoadNodes(*t);
            for (const auto& [n, lvl] : TreeOrder(nodes))
                rows.push_back({V::N(n->id), V::N(lvl)});
        }
        return rows;
    });
}

// When it returns FALSE, for no current definition or an unknown id, both output texts are left
// unchanged.
BOOL StoreDictionary::GetFolderNode(int id, CString& typeWord, CString& name)
{
    const auto t = CurrentTarget(m_item);
    if (!t)
        return FALSE;
    const std::vector<Node> nodes = LoadNodes(*t);
    const Node* n = FindNode(nodes, id);
    if (!n)
        return FALSE;
    typeWord = F(n->type);
    name = F(n->name);
    return TRUE;
}

void StoreDictionary::GetFolderCaption(CString& text)
{
    const auto t = CurrentTarget(m_item);
    if (!t) {
        text.Empty();
        return;
    }
    const std::string cls = dictdb::TextOf(Sql(t->edit, "SELECT coalesce(class, '') FROM tdefinition WHERE name = ?",
                                               "SELECT coalesce(class, '') FROM definition WHERE name = ?"),
                                           t->name)
                                .value_or("");
    // An edit copy shows its plain name: the copy of Adults on class Person reads "Adults
    // (Person)". Without a class the brackets stay empty.
    text = F(PlainName(t->name) + " (" + cls + ")");
}

BOOL StoreDictionary::GetParentNode(int id, int& parent)
{
    const auto t = CurrentTarget(m_item);
    if (!t)
        return FALSE;
    const std::vector<Node> nodes = LoadNodes(*t);
    const Node* n = FindNode(nodes, id);
    // A root has no parent to report, and neither has a node whose parent row does not exist.
    if (!n || IsRoot(nodes, *n))
        return FALSE;
    parent = static_cast<int>(n->parent);
    return TRUE;
}

BOOL StoreDictionary::IsLastChild(int id)
{
    const auto t = CurrentTarget(m_item);
    if (!t)
        return FALSE;
    const std::vector<Node> nodes = LoadNodes(*t);
    const Node* n = FindNode(nodes, id);
    // Roots return FALSE even when they stand last, because they are not treated as siblings of
    // each other.
    if (!n || IsRoot(nodes, *n))
        return FALSE;
    const auto siblings = ChildrenOf(nodes, n->parent);
    return !siblings.empty() && siblings.back()->id == n->id;
}

// Takes a condition node apart: a path "home.city" gives the list home, city and the field city.
// Nodes of other types return FALSE.
BOOL StoreDictionary::TestDefinitionByParts(int id, CStringList& path, CString& field, CString& op, CString& value)
{
    const auto t = CurrentTarget(m_item);
    if (!t)
        return FALSE;
    const std::vector<Node> nodes = LoadNodes(*t);
    const Node* n = FindNode(nodes, id);
    if (!n || n->type != kFolderCondition)
        return FALSE;
    // An empty path must give an empty list; the field is then empty too, but the result is still
    // TRUE.
    const std::vector<std::string> names = n->path.empty() ? std::vector<std::string>{} : Split(n->path, '.');
    StoreSetList(path, names);
    field = F(names.empty() ? std::string() : names.back());
    op = F(n->op);
    value = F(n->value);
    return TRUE;
}

void StoreDictionary::CreateConditionItem(const CString& path, const CString& op, const CString& value,
                                          const CString& cond, int& id)
{
    const Target t = RequireTarget(m_item);
    Node n;
    n.type = kFolderCondition;
    n.path = DottedPath(U(path));
    n.op = U(op);
    n.value = U(value);
    n.cond = U(cond);
    // Checked before the scope opens, so a bad condition leaves neither a node nor a freshly made
    // root behind.
    CheckCondition(n.path, n.op, n.value, n.cond);
    DefScope scope(t.edit);
    const long long newId = AppendUnderRoot(t, n);
    Recompose(t);
    scope.Done();
    // Set only after Done, so the caller never receives the id of a node whose insert failed.
    id = static_cast<int>(newId);
}

void StoreDictionary::UpdateConditionItem(int id, const CString& path, const CString& op, const CString& value,
                                          const CString& cond)
{
    const Target t = RequireTarget(m_item);
    const std::vector<Node> nodes = LoadNodes(t);
    const Node* n = FindNode(nodes, id);
    if (!n || n->type != kFolderCondition)
        engine::Throw(kErrNotFound,
                      "Node " + std::to_string(id) + " is not a condition of '" + PlainName(t.name) + "'.");
    // All four parts are replaced, so passing an empty cond switches the node back to its path, op
    // and value. Its parent and position stay.
    const std::string p = DottedPath(U(path)), o = U(op), v = U(value), c = U(cond);
    CheckCondition(p, o, v, c);
    DefScope scope(t.edit);
    dictdb::Exec(Sql(t.edit,
                     "UPDATE tdef_node SET path = ?, op = ?, value = ?, cond = ? WHERE definition = ? AND id = ?",
                     "UPDATE def_node SET path = ?, op = ?, value = ?, cond = ? WHERE definition = ? AND id = ?"),
                 p, o, v, c, t.name, static_cast<long long>(id));
    Recompose(t);
    scope.Done();
}

void StoreDictionary::CreateValueItem(const CString& name, int& id)
{
    const Target t = RequireTarget(m_item);
    const std::string n = U(name);
    if (!Storable(n))
        engine::Throw(kErrConstraint, "'" + n + "' is not a valid name for a named value.");
    Node v;
    v.type = kFolderValue;
    v.name = n;
    DefScope scope(t.edit);
    const long long newId = AppendUnderRoot(t, v);
    // No Recompose is needed, because Compose gives nothing for a value node or for a root group
    // without conditions.
    scope.Done();
    id = static_cast<int>(newId);
}

// ---------------------------------------------------------------- batch commands

void StoreDictionary::AddItemToBatch(int id)
{
    const Target t = RequireTarget(m_item);
    const std::vector<Node> nodes = LoadNodes(t);
    if (!FindNode(nodes, id))
        engine::Throw(kErrNotFound, "Node " + std::to_string(id) + " is not in '" + PlainName(t.name) + "'.");
    // Adding a node twice keeps its first place in the batch and is no error.
    if (dictdb::Exists("SELECT 1 FROM wbatch WHERE definition = ? AND node = ?", t.name, static_cast<long long>(id)))
        return;
    dictdb::WorkspaceScope scope;
    dictdb::Exec(
        "INSERT INTO wbatch (ord, definition, node) VALUES ((SELECT coalesce(max(ord), 0) + 1 FROM wbatch), ?, ?)",
        t.name, static_cast<long long>(id));
    scope.Done();
}

// Checks a command on the given nodes and, when perform is set, carries it out. The words for all
// and any put siblings into a new group, the word for none wraps a single node, and "delete"
// removes nodes with their subtrees. One unsuitable node refuses the whole command before any
// write.
bool StoreDictionary::FolderCommand(const std::vector<long long>& ids, const std::string& word, bool perform)
{
    const auto target = CurrentTarget(m_item);
    if (!target || ids.empty())
        return false;
    const Target& t = *target;
    const std::vector<Node> nodes = LoadNodes(t);
    std::vector<const Node*> chosen;
    for (long long id : ids) {
        const Node* n = FindNode(nodes, id);
        if (!n || IsRoot(nodes, *n))
            return false; // unknown nodes and the root take no command
        // Repeated ids are collapsed, so a none command given the same node twice still counts as
        // one node.
        if (std::find(chosen.begin(), chosen.end(), n) == chosen.end())
            chosen.push_back(n);
    }
    const bool group = word == kGroupAll || word == kGroupAny;
    if (group) {
        // Grouping needs a common parent, as the new group takes the place of the nodes in one
        // list of children.
        for (const Node* n : chosen)
            if (n->parent != chosen.front()->parent)
                return false;
    } else if (word == kGroupNone) {
        if (chosen.size() != 1)
            return false;
    } else if (word != "delete") {
        return false;
    }
    // A test ends here, after the same checks that the real command passes.
    if (!perform)
        return true;

    DefScope scope(t.edit);
    if (word == "delete") {
        // Ancestry is read from the snapshot, so a node is still found to be inside a chosen one
        // after its parent's row has been deleted.
        for (const Node& n : nodes)
            for (const Node* c : chosen)
                if (Inside(nodes, n.id, c->id)) {
                    DeleteNode(t, n.id);
                    // A node under two chosen nodes is deleted once.
                    break;
                }
    } else {
        // a new group at the place of the first chosen node, holding the chosen nodes in their order
        const long long parent = chosen.front()->parent;
        const long long groupId = NextId(t, nodes);
        Node g;
        g.id = groupId;
        g.parent = parent;
        g.type = kFolderGroup;
        g.name = word;
        // The group goes in with ord 0 for the moment; the first Renumber below gives it its real
        // place.
        InsertNode(t, g);
        std::vector<long long> outer, inner;
        bool placed = false;
        // For children 2, 3, 4, 5 with 3 and 5 chosen and the new group 6, outer becomes 2, 6, 4
        // and inner becomes 3, 5. The snapshot does not hold the new group, so it cannot meet
        // itself here.
        for (const Node* s : ChildrenOf(nodes, parent)) {
            if (std::find(chosen.begin(), chosen.end(), s) == chosen.end()) {
                outer.push_back(s->id);
                continue;
            }
            if (!placed)
                outer.push_back(groupId);
            placed = true;
            inner.push_back(s->id);
        }
        Renumber(t, parent, outer);
        Renumber(t, groupId, inner);
    }
    Recompose(t);
    scope.Done();
    return true;
}

BOOL StoreDictionary::GetDefinitionByName(const CString& word)
{
    const auto t = CurrentTarget(m_item);
    if (!t) {
        // The batch is emptied even without a definition, so that its entries do not reach a later
        // command.
        ClearBatch();
        return FALSE;
    }
    // Only tests the command, yet takes the batch, so the nodes must be added again before
    // GetDefinitionByNameA can perform it.
    return FolderCommand(TakeBatch(*t), U(word), false) ? TRUE : FALSE;
}

// Performs the command on the batch. The batch is gone afterwards even when the command was
// refused.
BOOL StoreDictionary::GetDefinitionByNameA(const CString& word)
{
    const auto t = CurrentTarget(m_item);
    if (!t) {
        ClearBatch();
        return FALSE;
    }
    return FolderCommand(TakeBatch(*t), U(word), true) ? TRUE : FALSE;
}

BOOL StoreDictionary::FillDefinitionByPairB(int id, const CString& word)
{
    // Acts on this one node and leaves the batch as it is.
    return FolderCommand({id}, U(word), true) ? TRUE : FALSE;
}

// Toggles the negation of a node: an ordinary node is wrapped in a none group, and a none group is
// dissolved. Roots are refused in both directions.
BOOL StoreDictionary::TestDefinitionByName(int id)
{
    const auto target = CurrentTarget(m_item);
    if (!target)
        return FALSE;
    const Target& t = *target;
    const std::vector<Node> nodes = LoadNodes(t);
    const Node* n = FindNode(nodes, id);
    if (!n || IsRoot(nodes, *n))
        return FALSE;
    if (!(n->type == kFolderGroup && n->name == kGroupNone))
        return FolderCommand({id}, kGroupNone, true) ? TRUE : FALSE;
    // unwrap: the group's children take its place
    DefScope scope(t.edit);
    std::vector<long long> order;
    // If the parent holds 2, 5, 6 and the none group 5 holds 7, 8, the new order is 2, 7, 8, 6.
    for (const Node* s : ChildrenOf(nodes, n->parent)) {
        if (s->id != n->id) {
            order.push_back(s->id);
            continue;
        }
        for (const Node* c : ChildrenOf(nodes, n->id))
            order.push_back(c->id);
    }
    // Only the group's own row goes; Renumber then gives its children the new parent, so their
    // subtrees stay intact.
    DeleteNode(t, n->id);
    Renumber(t, n->parent, order);
    Recompose(t);
    scope.Done();
    return TRUE;
}

BOOL StoreDictionary::MoveItemsTo(int targetId)
{
    const auto target = CurrentTarget(m_item);
    if (!target) {
        ClearBatch();
        return FALSE;
    }
    const Target& t = *target;
    // Taken before the target is checked, so a refused move also empties the batch.
    const std::vector<long long> ids = TakeBatch(t);
    const std::vector<Node> nodes = LoadNodes(t);
    const Node* g = FindNode(nodes, targetId);
    if (ids.empty() || !g || g->type != kFolderGroup)
        return FALSE;
    std::vector<const Node*> moved;
    for (long long id : ids) {
        const Node* n = FindNode(nodes, id);
        // Moving a group into itself or its own subtree would make a cycle that no root reaches,
        // and its nodes would vanish from the tree.
        if (!n || IsRoot(nodes, *n) || Inside(nodes, targetId, id))
            return FALSE;
        moved.push_back(n);
    }
    // the moved nodes go to the end of the group, in tree order
    std::vector<long long> order;
    // Nodes already in the group that are also being moved are left out here and added at the end:
    // with children 4, 5, 6, moving 4 gives 5, 6, 4.
    for (const Node* c : ChildrenOf(nodes, targetId))
        if (std::find(moved.begin(), moved.end(), c) == moved.end())
            order.push_back(c->id);
    // Tree order replaces the order in which the batch was filled. If a node and its child were
    // both chosen, both end up directly under the target.
    for (const auto& [n, level] : TreeOrder(nodes))
        if (std::find(moved.begin(), moved.end(), n) != moved.end())
            order.push_back(n->id);
    DefScope scope(t.edit);
    // The former parents keep gaps in their order, which does no harm because ChildrenOf only
    // compares the values.
    Renumber(t, targetId, order);
    Recompose(t);
    scope.Done();
    return TRUE;
}

// ---------------------------------------------------------------- value lists

BOOL StoreDictionary::NextFieldValue(const CString& typeOrField, CString& value, int& id)
{
    // Copied into the loader by value, so the loader does not depend on this local variable.
    const std::string text = U(typeOrField);
    StoreQbeArgs a;
    a.GivenText(typeOrField).Text(value).Int(id);
    return RunQbe(kOpNextFieldValue, a, [text](const StoreQbeFilters&) {
        std::vector<Row> rows;
        // A text that names no compound gives an empty list and no error.
        const long long type = CompoundOf(text);
        if (type == 0)
            return rows;
        // Values come in the order of their ids. Each row repeats the asked text in its first
        // column, to match the first argument given to RunQbe.
        Stmt s("SELECT id, text FROM field_value WHERE type_id = ? ORDER BY id");
        s.Args(type);
        while (s.Row())
            rows.push_back({V::T(text), V::T(s.Text(1)), V::N(s.Int(0))});
        return rows;
    });
}
