// StoreDictionary: browse state, import merges, refusal tests, named entries and name links.
#include <engine/dict/StoreDictionary.h>

#include <engine/dict/StoreDictDb.h>
#include <engine/dict/StoreDictOps.h>
#include <engine/heap/Heap.h>
#include <engine/types/StoreTypeInfo.h>
#include <engine/types/StoreTypeText.h>
#include <engine/values/StoreCollection.h>

#include <algorithm>
#include <cctype>

using namespace dicto;
using dictdb::Stmt;
using Row = StoreQbeRow;
using V = StoreQbeValue;

// ---------------------------------------------------------------- browse state and import merges

namespace {

// An element's origin decides where its name must be found: a class needs a type that is neither
// scalar nor payload, a root needs a root row. An element of another origin counts as known
// without a lookup.
bool KnownToStore(const dictm::ElemRow& e)
{
    if (e.origin == dictm::kOriginClass) {
        auto t = dictm::FindType(e.name);
        return t && t->kind != dictm::kScalar && t->kind != dictm::kPayload;
    }
    if (e.origin == dictm::kOriginRoot)
        return dictm::FindRoot(e.name).has_value();
    return true;
}

// Works from the bare name, with no origin to go by, so a type or a root of that name will do. A
// scalar or payload name is not refused at once: it can still pass as the name of a root.
bool StoreKnows(const std::string& name)
{
    auto t = dictm::FindType(name);
    if (t && t->kind != dictm::kScalar && t->kind != dictm::kPayload)
        return true;
    return dictm::FindRoot(name).has_value();
}

std::set<std::string> ElementNames(const std::string& item)
{
    std::set<std::string> out;
    for (const dictm::ElemRow& e : dictm::Elements(item))
        out.insert(e.name);
    return out;
}

// Copies the stored positions and sizes of the elements in names from one item to another; a
// copied position goes last in its key's order.
void CopyPlaces(const std::string& from, const std::string& to, const std::set<std::string>& names)
{
    {
        // Reading in ord order keeps the copied positions in their old sequence, because each one
        // is appended at the end of the target's order.
        Stmt s("SELECT key, name, x, y FROM wpos WHERE item = ? ORDER BY ord");
        s.Args(from);
        while (s.Row()) {
            if (!names.count(s.Text(1)))
                continue;
            // Computed again for each row, since the insert before it may have raised the maximum:
            // with a highest ord of 4 under this key, two copied rows get 5 and 6. A key with no
            // rows gives NULL, so IntOr falls back to 0 and the first row gets 1.
            const long long ord =
                dictdb::IntOr(0, "SELECT max(ord) FROM wpos WHERE item = ? AND key = ?", to, s.Text(0)) + 1;
            dictdb::Exec("INSERT OR REPLACE INTO wpos (item, key, name, x, y, ord) VALUES (?, ?, ?, ?, ?, ?)", to,
                         s.Text(0), s.Text(1), s.Int(2), s.Int(3), ord);
        }
    }
    // Sizes have no order column, so they are copied as they come and replace the target's row.
    Stmt s("SELECT key, name, cx, cy FROM wsize WHERE item = ?");
    s.Args(from);
    while (s.Row())
        if (names.count(s.Text(1)))
            dictdb::Exec("INSERT OR REPLACE INTO wsize (item, key, name, cx, cy) VALUES (?, ?, ?, ?, ?)", to, s.Text(0),
                         s.Text(1), s.Int(2), s.Int(3));
}

} // namespace

// Counts the class and root elements of this item whose type or root KnownToStore can't find. The
// result replaces whatever n held.
void StoreDictionary::FillBrowseByNameB(int& n)
{
    int count = 0;
    for (const dictm::ElemRow& e : dictm::Elements(m_item))
        if ((e.origin == dictm::kOriginClass || e.origin == dictm::kOriginRoot) && !KnownToStore(e))
            ++count;
    n = count;
}

// Records where the item came from as one text, store, target and mode joined by kUnit, so the
// three parts can be split again. The same text goes to the item's row and to its browse setting;
// both are written under one savepoint so they can't come to differ through a failure halfway.
void StoreDictionary::FillBrowseByParts(const CString& store, const CString& target, int mode)
{
    EnsureLoaded();
    dictdb::WorkspaceScope scope;
    const std::string origin = U(store) + kUnit + U(target) + kUnit + std::to_string(mode);
    dictm::Touch(m_item);
    // An UPDATE adds no row, so this takes effect only when witem already holds one for the item.
    dictdb::Exec("UPDATE witem SET origin = ? WHERE item = ?", origin, m_item);
    dictm::SetBrowse(m_item, "origin", origin);
    scope.Done();
}

// Tells whether SetBrowseValueB may have something to carry over: TRUE at the first stored
// position, size or route start whose element is also in target. Routes are tested by their
// starting element alone, whereas the copy asks for both ends.
BOOL StoreDictionary::TestBrowseByNameB(const CString& target)
{
    const std::set<std::string> names = ElementNames(U(target));
    EnsureLoaded();
    // The three statements share one shape, the item as the single parameter and the element name
    // in column 0, so that one loop serves them all.
    for (const char* sql : {"SELECT name FROM wpos WHERE item = ?", "SELECT name FROM wsize WHERE item = ?",
                            "SELECT from_name FROM wroute WHERE item = ?"}) {
        Stmt s(sql);
        s.Args(m_item);
        while (s.Row())
            if (names.count(s.Text(0)))
                return TRUE;
    }
    return FALSE;
}

// Carries this item's layout over to target for the elements both have. Copied rows replace those
// of target, and no element is added. If an exception leaves before Done(), the savepoint undoes
// the whole copy.
void StoreDictionary::SetBrowseValueB(const CString& target)
{
    const std::string t = U(target);
    const std::set<std::string> names = ElementNames(t);
    EnsureLoaded();
    dictdb::WorkspaceScope scope;
    CopyPlaces(m_item, t, names);
    {
        Stmt s(
            "SELECT family, key, name, from_name, to_name, x0, y0, x1, y1, x2, y2, x3, y3 FROM wroute WHERE item = ?");
        s.Args(m_item);
        while (s.Row()) {
            // A route needs both of its ends in target; with one end missing it would join an
            // element that isn't there.
            if (!names.count(s.Text(3)) || !names.count(s.Text(4)))
                continue;
            Stmt ins("INSERT OR REPLACE INTO wroute (item, family, key, name, from_name, to_name, x0, y0, x1, y1, x2, "
                     "y2, x3, y3)"
                     " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
            ins.Bind(1, t);
            ins.Bind(2, s.Int(0));
            // Column c goes to parameter c + 2, because parameters count from 1 and the item takes
            // the first. Columns 1 to 4 fill parameters 3 to 6 as text, and the coordinates in
            // columns 5 to 12 fill 7 to 14.
            for (int c = 1; c <= 4; ++c)
                ins.Bind(c + 2, s.Text(c));
            for (int c = 5; c <= 12; ++c)
                ins.Bind(c + 2, s.Int(c));
            ins.Exec();
        }
    }
    dictm::Touch(t);
    scope.Done();
}

// TRUE when SetBrowseValueA would add at least one element. Both use the same test, absent from
// target and known to the store, and must be changed together.
BOOL StoreDictionary::TestBrowseByNameC(const CString& target)
{
    const std::set<std::string> names = ElementNames(U(target));
    for (const dictm::ElemRow& e : dictm::Elements(m_item))
        if (!names.count(e.name) && StoreKnows(e.name))
            return TRUE;
    return FALSE;
}

// Merges this item's elements into target: first the missing elements, then their parent rows,
// then their positions and sizes. Elements that target had already keep their own parents and
// places, since the later steps look only at the names in added.
void StoreDictionary::SetBrowseValueA(const CString& target)
{
    const std::string t = U(target);
    // Taken before the first insert, so it describes target as it was and separates old elements
    // from new ones.
    const std::set<std::string> had = ElementNames(t);
    std::set<std::string> added;
    dictdb::WorkspaceScope scope;
    for (const dictm::ElemRow& e : dictm::Elements(m_item)) {
        if (had.count(e.name) || !StoreKnows(e.name))
            continue;
        dictm::AddElement(t, e.name);
        added.insert(e.name);
    }
    for (const dictm::ParentRow& p : dictm::Parents(m_item)) {
        // Only a newly added element takes over its parent, and only while target records no upper
        // for it, so a parent set there already stays in force.
        if (!added.count(p.lower) || dictm::UpperOf(t, p.lower))
            continue;
        // Parent rows are numbered across the whole item, not per key as in wpos; the first row of
        // an item gets 1.
        const long long ord = dictdb::IntOr(0, "SELECT max(ord) FROM wparent WHERE item = ?", t) + 1;
        dictdb::Exec("INSERT INTO wparent (item, lower, upper, ord) VALUES (?, ?, ?, ?)", t, p.lower, p.upper, ord);
    }
    CopyPlaces(m_item, t, added);
    dictm::Touch(t);
    scope.Done();
}

void StoreDictionary::FillBrowseByName(const CString&)
{
    // Member lists are read from the dictionary on every call; nothing is cached per item.
}

void StoreDictionary::SetBrowseValue(const CString& node)
{
    CheckLength(U(node));
    dictdb::WorkspaceScope scope;
    dictm::SetBrowse(m_item, "source", U(node));
    scope.Done();
}

// The order of the two names doesn't matter: a visible link from a to b also answers for b and a.
// A link that VisibleLinks leaves out is not found.
BOOL StoreDictionary::FindBrowseByPair(const CString& node, const CString& selection)
{
    const std::string a = U(node), b = U(selection);
    for (const dictm::VisibleLink& l : dictm::VisibleLinks(m_item))
        if ((l.from == a && l.to == b) || (l.from == b && l.to == a))
            return TRUE;
    return FALSE;
}

namespace {

// The class a member path step leads to ("" when it leads to no class).
std::string StepClass(const std::string& cls, const std::string& member)
{
    auto m = dictm::FindMember(cls, member);
    if (!m)
        return "";
    auto t = StoreTypeText::Parse(m->typeText);
    // Only class and collection types lead on to another class. For both of them the type's name
    // is the class in which the next step is looked up.
    if (!t || (t->base != StoreTypeText::Base::Class && t->base != StoreTypeText::Base::Collection))
        return "";
    // Aliases are resolved here so that the result can be compared with a node name that went
    // through Unalias as well.
    return dictm::Unalias(t->name);
}

// The member names of a condition text (words outside quotes).
std::vector<std::string> Words(const std::string& text)
{
    std::vector<std::string> out;
    std::string cur;
    bool quoted = false;
    for (char c : text) {
        // The quote isn't a word character, so it also ends the word before it. For a.b = 'x y'
        // and c the result is a, b, and, c: operator words are returned too, the quoted text is
        // not. A doubled quote toggles twice and leaves the state as it was.
        if (c == '\'')
            quoted = !quoted;
        if (!quoted && (std::isalnum(static_cast<unsigned char>(c)) || c == '_')) {
            cur += c;
            continue;
        }
        if (!cur.empty())
            out.push_back(cur);
        cur.clear();
    }
    // A word that runs to the end of the text has no separator after it to push it.
    if (!cur.empty())
        out.push_back(cur);
    return out;
}

} // namespace

// Looks through the entries of the kind 1 definitions, in name order, for a path that passes
// through the class node. The first hit gives the definition and its path, joined with dots;
// without a hit both outputs stay as they were.
BOOL StoreDictionary::FindBrowseByParts(const CString& node, CString& definition, CString& path)
{
    const std::string n = dictm::Unalias(U(node));
    Stmt d("SELECT name, coalesce(class, '') FROM definition WHERE kind = 1 ORDER BY name");
    while (d.Row()) {
        const std::string def = d.Text(0);
        Stmt e("SELECT path FROM def_entry WHERE definition = ? ORDER BY ord");
        e.Args(def);
        while (e.Row()) {
            const auto steps = Split(e.Text(0), kUnit);
            // A definition stored without a class is taken to be named after its class.
            std::string cls = d.Text(1).empty() ? def : d.Text(1);
            // The starting class counts as passed only if the path goes on beyond its first step.
            bool through = cls == n && steps.size() > 1;
            // The last step isn't followed, because the class must be on the way and not merely at
            // the end. For a.b.c the classes tested are the start and those reached by a and by
            // a.b. A step that leads to no class empties cls and ends the walk.
            for (std::size_t i = 0; i + 1 < steps.size() && !through && !cls.empty(); ++i) {
                cls = StepClass(cls, steps[i]);
                through = cls == n;
            }
            if (through) {
                definition = F(def);
                path = F(Join(steps, '.'));
                return TRUE;
            }
        }
    }
    return FALSE;
}

// When several kind 2 definitions belong to the class, the first by name wins. The output is
// written only on success.
BOOL StoreDictionary::FindBrowseByPairA(const CString& node, CString& definition)
{
    if (auto d = dictdb::TextOf("SELECT name FROM definition WHERE kind = 2 AND class = ? ORDER BY name",
                                dictm::Unalias(U(node)))) {
        definition = F(*d);
        return TRUE;
    }
    return FALSE;
}

// Looks for a form 1 root that has a value and whose type is the class. The caller may pass null
// for entry when only the answer matters.
BOOL StoreDictionary::FindBrowseByPairB(const CString& node, CString* entry)
{
    const std::string n = dictm::Unalias(U(node));
    for (const dictm::RootRow& r : dictm::AllRoots())
        if (r.form == 1 && r.valueKey != 0 && r.typeName == n) {
            if (entry)
                *entry = F(r.name);
            return TRUE;
        }
    return FALSE;
}

// Finds a kind 2 definition whose conditions use the link. The link is first turned into its
// (class, member) ends, and then the member names are searched for in the text of each definition,
// in name order.
BOOL StoreDictionary::FindBrowseByPairC(const CString& link, CString& definition)
{
    const std::string ln = U(link);
    std::vector<std::pair<std::string, std::string>> ends; // (class, member) of the link's sides
    for (const dictm::LinkRow& l : dictm::SchemaLinks())
        if (l.name == ln) {
            // A side without a member can't be mentioned in a condition, so it gives no end. If no
            // side has one, or the link is unknown, the search stops before reading definitions.
            if (!l.member1.empty())
                ends.emplace_back(l.class1, l.member1);
            if (!l.member2.empty())
                ends.emplace_back(l.class2, l.member2);
        }
    if (ends.empty())
        return FALSE;
    Stmt d("SELECT name, coalesce(class, ''), coalesce(cond, '') FROM definition WHERE kind = 2 ORDER BY name");
    while (d.Row()) {
        std::string text = d.Text(2);
        Stmt nd("SELECT coalesce(path, ''), coalesce(cond, '') FROM def_node WHERE definition = ?");
        nd.Args(d.Text(0));
        // The paths and conditions of the nodes are added to the definition's own condition, so
        // one search covers them all. The spaces keep neighbouring words apart, and joining the
        // path steps with dots lets the later search for a dot and the member name work on them.
        while (nd.Row())
            text += " " + Join(Split(nd.Text(0), kUnit), '.') + " " + nd.Text(1);
        // Walk every path of the text from the definition's class.
        const auto words = Words(text);
        for (const std::string& w : words)
            for (const auto& [cls, member] : ends)
                if (w == member) {
                    // The chain is the definition's class followed by its bases, since a condition
                    // can name an inherited member directly.
                    std::vector<std::string> chain{d.Text(1)};
                    for (const std::string& b : dictm::BasesOf(d.Text(1)))
                        chain.push_back(b);
                    bool reachable = false;
                    for (const std::string& c : chain)
                        reachable = reachable || c == cls || dictm::FindMember(c, member);
                    // A member that isn't reachable from the chain is still accepted when it
                    // follows a dot, as in owner.part. That is a test of the text alone; the class
                    // in front of the dot is not resolved.
                    if (reachable || text.find("." + member) != std::string::npos) {
                        definition = F(d.Text(0));
                        return TRUE;
                    }
                }
    }
    return FALSE;
}

// Gives the number of targets linked to name. With none, n keeps its old value, so it may be read
// only after TRUE.
BOOL StoreDictionary::FindBrowseByPairD(CString& name, int& n)
{
    const long long c = dictdb::IntOr(0, "SELECT count(*) FROM name_link WHERE name = ?", U(name));
    if (c == 0)
        return FALSE;
    n = static_cast<int>(c);
    return TRUE;
}

// The values in each row stand in the order of the arguments, name and then text. The callback
// narrows by name alone; the links of one name come in their stored order, with target deciding
// between equal numbers.
BOOL StoreDictionary::FindBrowseByPairE(CString& name, CString& text)
{
    StoreQbeArgs a;
    a.Text(name).Text(text);
    return RunQbe(kOpFindBrowseByPairE, a, [](const StoreQbeFilters& f) {
        std::vector<Row> rows;
        if (f[0]) {
            Stmt s("SELECT name, target FROM name_link WHERE name = ? ORDER BY ord, target");
            s.Args(f[0]->text);
            while (s.Row())
                rows.push_back({V::T(s.Text(0)), V::T(s.Text(1))});
        } else {
            Stmt s("SELECT name, target FROM name_link ORDER BY name, ord, target");
            while (s.Row())
                rows.push_back({V::T(s.Text(0)), V::T(s.Text(1))});
        }
        return rows;
    });
}

namespace {
// A name that is not valid, or an empty target, writes nothing.
void AddNameLink(const std::string& name, const std::string& target)
{
    if (!Storable(name) || !Storable(target))
        return;
    // Adding a link that exists changes nothing, so it keeps its place in the order.
    if (dictdb::Exists("SELECT 1 FROM name_link WHERE name = ? AND target = ?", name, target))
        return;
    // Links are numbered per name, and a new one goes last. Deleting leaves gaps, which do no
    // harm: after 1 and 3 comes 4.
    const long long ord = dictdb::IntOr(0, "SELECT max(ord) FROM name_link WHERE name = ?", name) + 1;
    dictdb::Exec("INSERT INTO name_link (name, target, ord) VALUES (?, ?, ?)", name, target, ord);
}
} // namespace

void StoreDictionary::FillBrowseByPairA(CString& name, CString& entry)
{
    dictdb::WriteScope scope;
    AddNameLink(U(name), U(entry));
    scope.Done();
}

// Removes just this one pair. The other links of the name keep their numbers, and a pair that
// isn't there is no error.
void StoreDictionary::FillBrowseByPairB(CString& name, CString& entry)
{
    dictdb::WriteScope scope;
    dictdb::Exec("DELETE FROM name_link WHERE name = ? AND target = ?", U(name), U(entry));
    scope.Done();
}

void StoreDictionary::SetBrowseValueC(CString& name)
{
    SetShellValue(name);
}

// Searches the stored definitions first, then the working copies, then the names still pending in
// the session, so a stored definition hides a working copy of the same name. The text receives the
// class, or is empty when none is recorded.
BOOL StoreDictionary::FindBrowseByPairF(const CString& candidate, CString& text)
{
    const std::string c = U(candidate);
    if (auto cls = dictdb::TextOf("SELECT coalesce(class, '') FROM definition WHERE name = ?", c)) {
        text = F(*cls);
        return TRUE;
    }
    if (dictdb::Exists("SELECT 1 FROM tdefinition WHERE name = ?", c)) {
        text = F(dictdb::TextOf("SELECT coalesce(class, '') FROM tdefinition WHERE name = ?", c).value_or(""));
        return TRUE;
    }
    // A pending name has no row yet and therefore no class to report.
    if (TheSession().pendingNames.count(c)) {
        text.Empty();
        return TRUE;
    }
    return FALSE;
}

// Creates a stored kind 2 definition for a class. All refusals come before the write scope opens,
// so a refused name leaves nothing behind.
void StoreDictionary::SetBrowseByPairA(const CString& name, const CString& defText)
{
    const std::string n = U(name);
    if (!Storable(n))
        engine::Throw(kErrConstraint, "'" + n + "' is not a valid definition name.");
    const std::string cls = ClassOfText(U(defText));
    if (cls.empty())
        engine::Throw(kErrNotFound, "Class '" + U(defText) + "' is not defined.");
    if (dictm::FindType(n))
        engine::Throw(kErrConstraint, "'" + n + "' is the name of a class.");
    if (dictdb::Exists("SELECT 1 FROM definition WHERE name = ?", n))
        engine::Throw(kErrConstraint, "A definition named '" + n + "' exists already.");
    dictdb::WriteScope scope;
    dictdb::Exec(
        "INSERT INTO definition (name, kind, class, item, flags, text_form, cond) VALUES (?, 2, ?, NULL, 0, 0, '')", n,
        cls);
    // A new definition starts with a single group node, id 1 under parent 0. It is written in the
    // same scope as the definition, so neither is stored without the other.
    dictdb::Exec(
        "INSERT INTO def_node (definition, id, parent, ord, type_word, name) VALUES (?, 1, 0, 0, 'group', 'all')", n);
    scope.Done();
    // Done only after the commit: if a write fails, the name stays pending.
    TheSession().pendingNames.erase(n);
}

// Makes a working copy called name from the stored definition previous. An invalid name, two equal
// names or an unknown previous end the call quietly, without an exception.
void StoreDictionary::SetBrowseByPairB(const CString& previous, const CString& name)
{
    const std::string p = U(previous), n = U(name);
    if (!Storable(n) || p == n)
        return;
    if (!dictdb::Exists("SELECT 1 FROM definition WHERE name = ?", p))
        return;
    dictdb::WorkspaceScope scope;
    // Rows of an earlier working copy of this name go first, from all three tables, so that its
    // entries and nodes don't mix with the copied ones.
    dictdb::Exec("DELETE FROM tdefinition WHERE name = ?", n);
    dictdb::Exec("DELETE FROM tdef_entry WHERE definition = ?", n);
    dictdb::Exec("DELETE FROM tdef_node WHERE definition = ?", n);
    // the working copy remembers its definition: its named values are that definition's
    dictdb::Exec("INSERT INTO tdefinition (name, kind, class, item, flags, text_form, cond, source)"
                 " SELECT ?1, kind, class, item, flags, text_form, cond, ?2 FROM definition WHERE name = ?2",
                 n, p);
    // Here the parameters are positional: the new name fills the first column of each copied row,
    // and the old name selects the rows.
    dictdb::Exec("INSERT INTO tdef_entry (definition, ord, path, flags) SELECT ?, ord, path, flags FROM def_entry "
                 "WHERE definition = ?",
                 n, p);
    dictdb::Exec(
        "INSERT INTO tdef_node (definition, id, parent, ord, type_word, name, path, op, value, cond)"
        " SELECT ?, id, parent, ord, type_word, name, path, op, value, cond FROM def_node WHERE definition = ?",
        n, p);
    scope.Done();
}

// Unlike SetBrowseByPairA, this writes to the working tables under a WorkspaceScope, so it needs
// no writable store. A stored definition of the same name is refused, while a working copy of that
// name is replaced.
void StoreDictionary::CreateWorkingCopy(const CString& name, const CString& defText)
{
    const std::string n = U(name);
    if (!Storable(n))
        engine::Throw(kErrConstraint, "'" + n + "' is not a valid definition name.");
    const std::string cls = ClassOfText(U(defText));
    if (cls.empty())
        engine::Throw(kErrNotFound, "Class '" + U(defText) + "' is not defined.");
    if (dictm::FindType(n) || dictdb::Exists("SELECT 1 FROM definition WHERE name = ?", n))
        engine::Throw(kErrConstraint, "'" + n + "' is the name of a class or a definition.");
    dictdb::WorkspaceScope scope;
    dictdb::Exec("DELETE FROM tdefinition WHERE name = ?", n);
    dictdb::Exec("DELETE FROM tdef_node WHERE definition = ?", n);
    // an empty source: a working copy of nothing stored
    dictdb::Exec("INSERT INTO tdefinition (name, kind, class, item, flags, text_form, cond, source)"
                 " VALUES (?, 2, ?, NULL, 0, 1, '', '')",
                 n, cls);
    scope.Done();
    TheSession().pendingNames.erase(n);
}

// Builds a condition that holds when at least one member exists: the members a, an empty text and
// b give "exists(a) or exists(b)". A list without usable members gives an empty filter.
void StoreDictionary::SetBrowseByParts(const CString&, const CStringList& members, CString& filter)
{
    std::string out;
    for (const std::string& m : StoreListU8(members)) {
        if (m.empty())
            continue;
        if (!out.empty())
            out += " or ";
        out += "exists(" + m + ")";
    }
    filter = F(out);
}

BOOL StoreDictionary::TestBrowseByPair(const CString& source, CString& type)
{
    if (auto t = dictdb::TextOf("SELECT type FROM source_type WHERE source = ?", U(source))) {
        type = F(*t);
        return TRUE;
    }
    return FALSE;
}

// An invalid source or type is ignored without an error, and a type recorded earlier for the
// source is replaced.
void StoreDictionary::SetBrowseByPair(const CString& source, const CString& type)
{
    if (!Storable(U(source)) || !Storable(U(type)))
        return;
    dictdb::WriteScope scope;
    dictdb::Exec("INSERT OR REPLACE INTO source_type (source, type) VALUES (?, ?)", U(source), U(type));
    scope.Done();
}

// Reads a form 1 root, which refers to an object by key; ParseObjectNameAlt handles form 2. For
// another form or an unknown name it returns FALSE before writing to an output.
BOOL StoreDictionary::ParseObjectName(const CString& name, CString& first, CString& second, CString& type,
                                      CString& definition, CStringList& members, int& sheetMode, CString& sheetSetting)
{
    auto r = dictm::FindRoot(U(name));
    if (!r || r->form != 1)
        return FALSE;
    first = F(r->valueKey ? KeyTextOf(r->valueKey) : "");
    // Without a context of its own, the entry uses its value as the context, so second repeats
    // first.
    second = r->contextKey ? F(KeyTextOf(r->contextKey)) : first;
    type = F(r->typeName);
    // A dash stands for no definition; GetEntryParts treats a stored dash the same way.
    definition = F(r->definition.empty() ? "-" : r->definition);
    // For a root without members, the list stays as the caller passed it.
    if (!r->members.empty())
        StoreAppendList(members, Split(r->members, kUnit));
    sheetMode = r->sheetMode;
    sheetSetting = F(r->sheetSetting);
    return TRUE;
}

// The form 2 counterpart of ParseObjectName: it returns an object name in place of the two key
// texts, and treats the remaining outputs alike.
BOOL StoreDictionary::ParseObjectNameAlt(const CString& name, CString& objectName, CString& type, CString& definition,
                                         CStringList& members, int& sheetMode, CString& sheetSetting)
{
    auto r = dictm::FindRoot(U(name));
    if (!r || r->form != 2)
        return FALSE;
    objectName = F(r->objectName);
    type = F(r->typeName);
    definition = F(r->definition.empty() ? "-" : r->definition);
    if (!r->members.empty())
        StoreAppendList(members, Split(r->members, kUnit));
    sheetMode = r->sheetMode;
    sheetSetting = F(r->sheetSetting);
    return TRUE;
}

// ---------------------------------------------------------------- named entries and name links

namespace {
// Gives 0 both for an empty name and for a type the current registry doesn't hold, so an entry of
// unknown type is still listed.
long long TypeHandleOf(const std::string& typeName)
{
    if (typeName.empty())
        return 0;
    const StoreTypeInfo* t = StoreTypeRegistry::Current().ByName(typeName);
    return t ? static_cast<long long>(StoreTypeInfo::ToHandle(t)) : 0;
}
} // namespace

BOOL StoreDictionary::NextNamedEntry(CString& name, StoreHandle& value, StoreHandle& type)
{
    StoreQbeArgs a;
    a.Text(name).Handle(value).Handle(type);
    // With a name given, one lookup replaces the pass over all roots. The row values follow the
    // argument order: name, value key, type handle.
    return RunQbe(kOpNextNamedEntry, a, [](const StoreQbeFilters& f) {
        std::vector<Row> rows;
        auto add = [&rows](const dictm::RootRow& r) {
            rows.push_back({V::T(r.name), V::N(r.valueKey), V::N(TypeHandleOf(r.typeName))});
        };
        if (f[0]) {
            if (auto r = dictm::FindRoot(f[0]->text))
                add(*r);
        } else {
            for (const dictm::RootRow& r : dictm::AllRoots())
                add(r);
        }
        return rows;
    });
}

BOOL StoreDictionary::FindShellByName(CString& name)
{
    StoreQbeArgs a;
    a.Text(name);
    return RunQbe(kOpFindShellByName, a, [](const StoreQbeFilters&) {
        std::vector<Row> rows;
        // Roots without a value are left out here, whereas NextNamedEntry lists them with key 0.
        for (const dictm::RootRow& r : dictm::AllRoots())
            if (r.valueKey != 0)
                rows.push_back({V::T(r.name)});
        return rows;
    });
}

BOOL StoreDictionary::FindShellByPair(const CString& member, const CString& target)
{
    return dictdb::Exists("SELECT 1 FROM name_link WHERE name = ? AND target = ?", U(member), U(target));
}

// Links member to target and, if member is neither a root nor a type yet, also makes it a root for
// the same object. The target may be the name of a root or an address text. Link and root are
// written in one scope.
void StoreDictionary::FillShellByPair(const CString& member, const CString& target)
{
    const std::string m = U(member), t = U(target);
    dictdb::WriteScope scope;
    AddNameLink(m, t);
    if (!dictm::FindRoot(m) && !dictm::FindType(m)) {
        long long key = 0, context = 0;
        std::string type;
        // A root is tried before an address, so a root whose name could be read as an address
        // wins. Only a root supplies a context.
        if (auto r = dictm::FindRoot(t)) {
            key = r->valueKey;
            context = r->contextKey;
            type = r->typeName;
        } else {
            StoreKey k = 0;
            if (engine::ParseAddress(t, k)) {
                key = static_cast<long long>(k);
                if (const StoreTypeInfo* ti = StoreTypeInfo::Lookup(k))
                    type = ti->Name();
            }
        }
        // A key of 0 means that the target named no object, or a root without a value; then only
        // the link remains.
        if (key != 0) {
            // The new root is stored with owns_value 0, because it merely shares the object:
            // DeleteObjectByName will then remove the name and leave the object alone.
            Stmt ins(
                "INSERT INTO root (name, form, value_key, context_key, type_name, definition, sheet_mode, owns_value)"
                " VALUES (?, 1, ?, ?, ?, NULL, -1, 0)");
            ins.Bind(1, m).Bind(2, key);
            if (context)
                ins.Bind(3, context);
            else
                ins.BindNull(3);
            ins.BindOpt(4, type.empty() ? std::nullopt : std::optional<std::string>(type));
            ins.Exec();
        }
    }
    scope.Done();
}

// Adds the link alone; unlike FillShellByPair it doesn't create a root for member.
void StoreDictionary::SetShellByPair(const CString& member, const CString& value)
{
    dictdb::WriteScope scope;
    AddNameLink(U(member), U(value));
    scope.Done();
}

BOOL StoreDictionary::DeleteObjectByName(const CString& name)
{
    auto r = dictm::FindRoot(U(name));
    if (!r)
        return FALSE;
    // The root row and its value go in one scope. If releasing the value throws, the row comes
    // back too, and no object is left without its name.
    dictdb::WriteScope scope;
    dictdb::Exec("DELETE FROM root WHERE name = ?", r->name);
    // A value that the root doesn't own may be in use under another name, so only an owned one is
    // released.
    if (r->ownsValue && r->valueKey != 0) {
        engine::Db& db = engine::Db::Current();
        // An owned stored collection takes its element slots with it.
        const StoreTypeInfo* t = StoreTypeInfo::Lookup(static_cast<StoreKey>(r->valueKey));
        if (t && t->IsCollection())
            engine::StoredCollections::Destroy(db, static_cast<StoreKey>(r->valueKey));
        else
            engine::Heap::Of(db).Free(static_cast<StoreKey>(r->valueKey));
    }
    scope.Done();
    return TRUE;
}

// The mark lives in the session, not in the database; IsSwept reads it.
void StoreDictionary::FillShellByNameB(const CString& name)
{
    TheSession().swept.insert(U(name));
}

// The counter is shared by all names and goes up with each call, so stamps also show which of two
// names changed later.
void StoreDictionary::SetShellValue(const CString& name)
{
    Session& s = TheSession();
    s.stamps[U(name)] = ++s.stampCounter;
}

// Drops the stamps but not the counter, so stamps given out afterwards are still higher than those
// a caller remembers from before.
void StoreDictionary::SetShellValueB(int)
{
    TheSession().stamps.clear();
}

// The answer is 0 for a name without a stamp, which includes names stamped before the last
// SetShellValueB.
long long StoreDictionary::GetChangeStamp(const CString& name)
{
    const Session& s = TheSession();
    auto it = s.stamps.find(U(name));
    return it == s.stamps.end() ? 0 : it->second;
}

bool StoreDictionary::IsSwept(const CString& name)
{
    return TheSession().swept.count(U(name)) != 0;
}

// Note the order of the outputs: second comes before first in the parameter list. First receives
// the type name, second the definition or, without one, a word for the root's form.
BOOL StoreDictionary::GetEntryParts(const CString& name, CString& second, CString& first)
{
    auto r = dictm::FindRoot(U(name));
    if (!r)
        return FALSE;
    first = F(r->typeName);
    if (!r->definition.empty() && r->definition != "-")
        second = F(r->definition);
    else
        second = F(r->form == 1 ? "object" : r->form == 2 ? "query" : "empty");
    return TRUE;
}
