// StoreDictionary: path definitions (entry lists, sheet layouts), remembered settings,
// attributes and icon specifications.
#include <engine/dict/StoreDictionary.h>

#include <engine/dict/StoreDictDb.h>
#include <engine/dict/StoreDictOps.h>
#include <engine/vocabulary.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

using namespace dicto;
using dictdb::Stmt;
using Row = StoreQbeRow;
using V = StoreQbeValue;

namespace {

struct PathEntry {
    std::vector<std::string> path;
    int flags = 0;
};

// The class a layout name stands for: the part before "->" of a setting key, else the name.
std::string LayoutClass(const std::string& layout)
{
    // "Order->short" gives Order and plain "Order" gives itself; an alias is resolved to its class
    // in both cases.
    const auto sep = layout.find("->");
    return dictm::Unalias(sep == std::string::npos ? layout : layout.substr(0, sep));
}

// An edit copy (the edit prefix and the definition's name) lives in the session's own tables.
bool IsEditCopy(const std::string& name)
{
    return name.rfind(kEditPrefix, 0) == 0;
}
const char* Sql(const std::string& name, const char* edit, const char* stored)
{
    return IsEditCopy(name) ? edit : stored;
}

bool IsPathDefinition(const std::string& name)
{
    return dictdb::Exists(Sql(name, "SELECT 1 FROM tdefinition WHERE name = ? AND kind = 1",
                              "SELECT 1 FROM definition WHERE name = ? AND kind = 1"),
                          name);
}

// The stored entries of a path definition (an edit copy's own), or (none stored) the default
// entry list of the class the name stands for: one single-name path per member, inherited first,
// flags 0.
std::vector<PathEntry> Entries(const std::string& definition)
{
    // There are three outcomes. A stored path definition gives its rows in ord order, and an empty
    // list if it has none, not the class default. A name used by another kind of definition gives
    // nothing. Only a name with no definition row falls back to the class members, after the edit
    // prefix is cut off so that the class can be found.
    std::vector<PathEntry> out;
    if (IsPathDefinition(definition)) {
        Stmt s(Sql(definition, "SELECT path, coalesce(flags, 0) FROM tdef_entry WHERE definition = ? ORDER BY ord",
                   "SELECT path, coalesce(flags, 0) FROM def_entry WHERE definition = ? ORDER BY ord"));
        s.Args(definition);
        while (s.Row())
            out.push_back({Split(s.Text(0), kUnit), static_cast<int>(s.Int(1))});
        return out;
    }
    if (dictdb::Exists(
            Sql(definition, "SELECT 1 FROM tdefinition WHERE name = ?", "SELECT 1 FROM definition WHERE name = ?"),
            definition))
        return out; // a query definition
    const std::string plain = IsEditCopy(definition) ? definition.substr(std::strlen(kEditPrefix)) : definition;
    for (const dictm::MemberRow& m : dictm::MembersOf(LayoutClass(plain)))
        out.push_back({{m.name}, 0});
    return out;
}

std::vector<std::string> PathOf(const CStringList& l)
{
    // A list with one empty string counts as no path at all, which RemoveDefinitionEntry takes to
    // mean the definition itself.
    std::vector<std::string> p = StoreListU8(l);
    if (p.size() == 1 && p[0].empty())
        p.clear();
    return p;
}

// Makes sure a path definition exists; false when the name is taken by a query definition or
// is not a valid name.
bool EnsurePathDefinition(const std::string& name)
{
    // Opens no scope of its own: callers wrap it in a WriteScope and leave without Done when it
    // returns false, at which point nothing has been written. A new row has no entries yet, but it
    // already replaces the class's default list in Entries. Its class stays NULL if the dictionary
    // does not know the layout's class.
    if (!Storable(name))
        return false;
    if (IsPathDefinition(name))
        return true;
    if (dictdb::Exists("SELECT 1 FROM definition WHERE name = ?", name))
        return false;
    const std::string cls = LayoutClass(name);
    Stmt ins(
        "INSERT INTO definition (name, kind, class, item, flags, text_form, cond) VALUES (?, 1, ?, NULL, 0, 0, NULL)");
    ins.Bind(1, name);
    ins.BindOpt(2, dictm::FindType(cls) ? std::optional<std::string>(cls) : std::nullopt);
    ins.Exec();
    return true;
}

void WriteEntries(const std::string& name, const std::vector<PathEntry>& entries)
{
    // Replaces the whole list and numbers it from 0; the caller has to hold the scope around both
    // steps.
    dictdb::Exec("DELETE FROM def_entry WHERE definition = ?", name);
    long long ord = 0;
    for (const PathEntry& e : entries)
        dictdb::Exec("INSERT INTO def_entry (definition, ord, path, flags) VALUES (?, ?, ?, ?)", name, ord++,
                     Join(e.path, kUnit), e.flags);
}

} // namespace

// ---------------------------------------------------------------- path definitions

BOOL StoreDictionary::NextDefinition(const CString& definition, CStringList& path, int& flags)
{
    // The path goes through the query as one text joined with kUnit, and the row columns follow
    // the order of the arguments: definition, path, flags. RunQbe fills the local joined, which is
    // split back only on a match, so path otherwise stays as it was.
    const std::string def = U(definition);
    const std::vector<std::string> given = PathOf(path);
    CString joined = F(Join(given, kUnit));
    StoreQbeArgs a;
    a.GivenText(definition).Text(joined).Int(flags);
    const bool found = RunQbe(kOpNextDefinition, a, [&](const StoreQbeFilters&) {
        std::vector<Row> rows;
        for (const PathEntry& e : Entries(def))
            rows.push_back({V::T(def), V::T(Join(e.path, kUnit)), V::N(e.flags)});
        return rows;
    });
    if (found)
        StoreSetList(path, Split(U(joined), kUnit));
    return found;
}

// Answers for query definitions as well, as kind is not tested. A NULL reads as 0; without a row,
// flags is left unchanged.
BOOL StoreDictionary::GetDefinitionFlags(const CString& definition, int& flags)
{
    const std::string d = U(definition);
    Stmt s(Sql(d, "SELECT coalesce(flags, 0) FROM tdefinition WHERE name = ?",
               "SELECT coalesce(flags, 0) FROM definition WHERE name = ?"));
    s.Args(d);
    if (!s.Row())
        return FALSE;
    flags = static_cast<int>(s.Int(0));
    return TRUE;
}

// Empties the entry list but keeps the definition row, so Entries then returns an empty list
// instead of the class default.
void StoreDictionary::FillDefinitionByNameA(const CString& definition)
{
    const std::string d = U(definition);
    if (!IsPathDefinition(d))
        return;
    dictdb::WriteScope scope;
    dictdb::Exec("DELETE FROM def_entry WHERE definition = ?", d);
    scope.Done();
}

// Ignores an empty path or one with a name that cannot be stored. If the layout had no stored
// definition, the first call creates one, and the list then holds just this entry in place of the
// class default.
void StoreDictionary::AddDefinitionEntry(const CString& definition, const CStringList& path, int flags)
{
    const std::string d = U(definition);
    const std::vector<std::string> p = PathOf(path);
    if (p.empty() || !std::all_of(p.begin(), p.end(), [](const std::string& n) { return Storable(n); }))
        return;
    dictdb::WriteScope scope;
    if (!EnsurePathDefinition(d))
        return;
    const std::string joined = Join(p, kUnit);
    // A path already in the list keeps its place and flags. The -1 gives the first entry ord 0;
    // later ones get the highest ord plus one, so gaps left by removals do not matter.
    if (!dictdb::Exists("SELECT 1 FROM def_entry WHERE definition = ? AND path = ?", d, joined)) {
        const long long ord = dictdb::IntOr(-1, "SELECT max(ord) FROM def_entry WHERE definition = ?", d) + 1;
        dictdb::Exec("INSERT INTO def_entry (definition, ord, path, flags) VALUES (?, ?, ?, ?)", d, ord, joined, flags);
    }
    scope.Done();
}

// An empty path means the definition itself: its flags go back to 0 and its entries stay.
void StoreDictionary::RemoveDefinitionEntry(const CString& definition, const CStringList& path)
{
    const std::string d = U(definition);
    if (!IsPathDefinition(d))
        return;
    const std::vector<std::string> p = PathOf(path);
    dictdb::WriteScope scope;
    if (p.empty())
        dictdb::Exec("UPDATE definition SET flags = 0 WHERE name = ?", d);
    else
        dictdb::Exec("DELETE FROM def_entry WHERE definition = ? AND path = ?", d, Join(p, kUnit));
    scope.Done();
}

// Changes stored entries only. For a layout still on its class default no row matches, and none is
// created.
void StoreDictionary::SetDefinitionEntryFlags(const CString& definition, const CStringList& path, int flags)
{
    dictdb::WriteScope scope;
    dictdb::Exec("UPDATE def_entry SET flags = ? WHERE definition = ? AND path = ?", flags, U(definition),
                 Join(PathOf(path), kUnit));
    scope.Done();
}

void StoreDictionary::SetDefinitionFlags(const CString& definition, int flags)
{
    dictdb::WriteScope scope;
    dictdb::Exec("UPDATE definition SET flags = ? WHERE name = ?", flags, U(definition));
    scope.Done();
}

// Creates an empty path definition if the name has none; an existing one stays as it is.
void StoreDictionary::SetDefinitionValue(const CString& definition)
{
    dictdb::WriteScope scope;
    if (EnsurePathDefinition(U(definition)))
        scope.Done();
}

// Lists what lies below a folder of the layout. With prefix {root, a}, walked is {a}: the entry
// {a, b, c} yields {b, c}, while {x, b} is skipped.
BOOL StoreDictionary::TestListByName(const CString& layout, const CStringList& prefix, CStringList& path, int& flags)
{
    const std::string lay = U(layout);
    std::vector<std::string> walked = StoreListU8(prefix);
    if (!walked.empty())
        walked.erase(walked.begin()); // the first entry names the root, not a folder of the walk
    StoreQbeArgs a;
    a.GivenText(layout).GivenText(F(Join(walked, kUnit) + kUnit + std::to_string(walked.size()))).List(path).Int(flags);
    return RunQbe(kOpTestListByName, a, [&](const StoreQbeFilters& f) {
        std::vector<Row> rows;
        for (const PathEntry& e : Entries(lay)) {
            // The length test has to stand first, since std::equal reads walked.size() names from
            // e.path. It also leaves out an entry equal to the walked path, whose rest would be
            // empty.
            if (e.path.size() <= walked.size() || !std::equal(walked.begin(), walked.end(), e.path.begin()))
                continue;
            rows.push_back({V::T(lay), f[1] ? *f[1] : V::T(""),
                            V::L({e.path.begin() + static_cast<long>(walked.size()), e.path.end()}), V::N(e.flags)});
        }
        return rows;
    });
}

// Columns count from 1 in entry order, so the third entry gives column 3. With no match, flags and
// column keep the caller's values.
void StoreDictionary::FindEntryColumn(const CString& layout, const CStringList& prefix, const CStringList& path,
                                      int& flags, int& column)
{
    std::vector<std::string> full = StoreListU8(prefix);
    if (!full.empty())
        full.erase(full.begin());
    for (const std::string& n : PathOf(path))
        full.push_back(n);
    int col = 0;
    for (const PathEntry& e : Entries(U(layout))) {
        ++col;
        if (e.path == full) {
            flags = e.flags;
            column = col;
            return;
        }
    }
}

void StoreDictionary::RegisterSetting(const CString& from, const CString& newKey)
{
    const std::string to = U(newKey);
    // Read before anything is written: if both keys are equal and have no stored definition,
    // EnsurePathDefinition would create an empty one and the class default would be lost.
    const std::vector<PathEntry> entries = Entries(U(from));
    dictdb::WriteScope scope;
    if (!EnsurePathDefinition(to))
        return;
    WriteEntries(to, entries);
    if (IsPathDefinition(U(from)))
        dictdb::Exec(
            "UPDATE definition SET flags = (SELECT coalesce(flags, 0) FROM definition WHERE name = ?) WHERE name = ?",
            U(from), to);
    scope.Done();
}

// Works in two directions: a filled name is stored for the class, an empty one asks for the stored
// name. An empty name can therefore not be stored; ForgetSetting clears the memory.
BOOL StoreDictionary::RememberSetting(const CString& cls, CString& name)
{
    const std::string c = U(cls);
    if (!name.IsEmpty()) {
        if (!Storable(c) || !Storable(U(name)))
            return FALSE;
        dictdb::WriteScope scope;
        dictdb::Exec("INSERT OR REPLACE INTO setting_memory (class, name) VALUES (?, ?)", c, U(name));
        scope.Done();
        return TRUE;
    }
    if (auto n = dictdb::TextOf("SELECT name FROM setting_memory WHERE class = ?", c)) {
        name = F(*n);
        return TRUE;
    }
    return FALSE;
}

void StoreDictionary::ForgetSetting(const CString& cls)
{
    dictdb::WriteScope scope;
    dictdb::Exec("DELETE FROM setting_memory WHERE class = ?", U(cls));
    scope.Done();
}

// ---------------------------------------------------------------- attributes and icons

namespace {

// The numbers are stored in the kind column, so changing one would hide existing rows from their
// getters.
enum AttrKind {
    kAttrText = 1,
    kAttrInt = 2,
    kAttrList = 3
};

// An owner or name that cannot be stored is dropped without any report to the caller.
void SetAttribute(const std::string& owner, int node, const std::string& name, int kind, const std::string& value)
{
    if (!Storable(owner) || !Storable(name))
        return; // nothing to store it under
    dictdb::WriteScope scope;
    dictdb::Exec("INSERT OR REPLACE INTO attribute (owner, node, name, kind, value) VALUES (?, ?, ?, ?, ?)", owner,
                 node, name, kind, value);
    scope.Done();
}

// The row is found by owner, node and name, and the kind is compared afterwards: an attribute
// stored as an integer gives nothing when asked for as text. A NULL value reads as an empty
// string.
std::optional<std::string> GetAttribute(const std::string& owner, int node, const std::string& name, int kind)
{
    Stmt s("SELECT kind, coalesce(value, '') FROM attribute WHERE owner = ? AND node = ? AND name = ?");
    s.Args(owner, node, name);
    if (!s.Row() || s.Int(0) != kind)
        return std::nullopt;
    return s.Text(1);
}

} // namespace

void StoreDictionary::SetTextAttribute(const CString& owner, int node, const CString& name, const CString& text)
{
    SetAttribute(U(owner), node, U(name), kAttrText, U(text));
}

void StoreDictionary::SetIntAttribute(const CString& owner, int node, const CString& name, int v)
{
    SetAttribute(U(owner), node, U(name), kAttrInt, std::to_string(v));
}

void StoreDictionary::SetListAttribute(const CString& owner, int node, const CString& name, const CStringList& list)
{
    SetAttribute(U(owner), node, U(name), kAttrList, Join(StoreListU8(list), kUnit));
}

BOOL StoreDictionary::GetTextAttribute(const CString& owner, int node, const CString& name, CString& text)
{
    auto v = GetAttribute(U(owner), node, U(name), kAttrText);
    if (!v)
        return FALSE;
    text = F(*v);
    return TRUE;
}

BOOL StoreDictionary::GetIntAttribute(const CString& owner, int node, const CString& name, int& v)
{
    auto t = GetAttribute(U(owner), node, U(name), kAttrInt);
    if (!t)
        return FALSE;
    v = static_cast<int>(std::strtol(t->c_str(), nullptr, 10));
    return TRUE;
}

BOOL StoreDictionary::GetListAttribute(const CString& owner, int node, const CString& name, CStringList& list)
{
    auto t = GetAttribute(U(owner), node, U(name), kAttrList);
    if (!t)
        return FALSE;
    // An empty text becomes a list without elements here, without going through Split.
    StoreSetList(list, t->empty() ? std::vector<std::string>{} : Split(*t, kUnit));
    return TRUE;
}

BOOL StoreDictionary::GetIconSpec(const CString& name, CString& spec)
{
    auto s = dictdb::TextOf("SELECT spec FROM icon_spec WHERE name = ?", U(name));
    if (!s)
        return FALSE;
    spec = F(*s);
    return TRUE;
}

// An empty spec deletes the row, so GetIconSpec then returns FALSE and not an empty text.
void StoreDictionary::SetIconSpec(const CString& name, const CString& spec)
{
    const std::string n = U(name);
    if (!Storable(n))
        return;
    dictdb::WriteScope scope;
    if (spec.IsEmpty())
        dictdb::Exec("DELETE FROM icon_spec WHERE name = ?", n);
    else
        dictdb::Exec("INSERT OR REPLACE INTO icon_spec (name, spec) VALUES (?, ?)", n, U(spec));
    scope.Done();
}

BOOL StoreDictionary::TestDefinitionByPair(const CString& name, CString& spec)
{
    return GetIconSpec(name, spec);
}
