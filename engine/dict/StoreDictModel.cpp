#include <engine/dict/StoreDictModel.h>

#include <engine/dict/StoreDictDb.h>
#include <engine/dict/StoreDictOps.h>
#include <engine/dict/StoreItemFile.h>

#include <algorithm>
#include <set>

using dictdb::Stmt;

namespace dictm {

namespace {

#define TYPE_COLUMNS                                                                                                   \
    "SELECT id, name, kind, size, coalesce(base_id, 0), coalesce(home_seg, 0), coalesce(format, ''),"                  \
    " coalesce(elem_type, ''), coalesce(alias_of, ''), coalesce(text_form, 0), coalesce(decl, '') FROM type "

TypeRow ReadType(const Stmt& s)
{
    TypeRow t;
    t.id = s.Int(0);
    t.name = s.Text(1);
    t.kind = static_cast<int>(s.Int(2));
    t.size = s.Int(3);
    t.baseId = s.Int(4);
    t.home = s.Int(5);
    t.format = s.Text(6);
    t.elemType = s.Text(7);
    t.aliasOf = s.Text(8);
    t.textForm = s.Int(9) != 0;
    t.decl = s.Text(10);
    return t;
}

} // namespace

std::optional<TypeRow> FindType(const std::string& name)
{
    Stmt s(TYPE_COLUMNS "WHERE name = ?");
    s.Args(name);
    if (s.Row())
        return ReadType(s);
    return std::nullopt;
}

std::optional<TypeRow> FindTypeById(long long id)
{
    Stmt s(TYPE_COLUMNS "WHERE id = ?");
    s.Args(id);
    if (s.Row())
        return ReadType(s);
    return std::nullopt;
}

std::vector<TypeRow> AllClasses()
{
    Stmt s(TYPE_COLUMNS "WHERE kind IN (3, 4, 6) ORDER BY id");
    std::vector<TypeRow> out;
    while (s.Row())
        out.push_back(ReadType(s));
    return out;
}

std::string Unalias(const std::string& name)
{
    std::string cur = name;
    for (int guard = 0; guard < 16; ++guard) {
        auto t = FindType(cur);
        if (!t || t->kind != kAlias || t->aliasOf.empty())
            return cur;
        cur = t->aliasOf;
    }
    return cur;
}

namespace {

// The type a name stands for (aliases resolved), read once.
std::optional<TypeRow> ResolvedType(const std::string& name)
{
    std::optional<TypeRow> t = FindType(name);
    for (int guard = 0; guard < 16 && t && t->kind == kAlias && !t->aliasOf.empty(); ++guard) {
        std::optional<TypeRow> next = FindType(t->aliasOf);
        if (!next)
            return std::nullopt; // an alias of a name that is no type
        t = std::move(next);
    }
    return t;
}

// The rows of the class's bases, nearest first.
std::vector<TypeRow> BaseRows(const std::optional<TypeRow>& cls)
{
    std::vector<TypeRow> out;
    std::optional<TypeRow> t = cls;
    std::set<long long> seen;
    while (t && t->baseId != 0 && seen.insert(t->id).second) {
        t = FindTypeById(t->baseId);
        if (!t)
            break;
        out.push_back(*t);
    }
    return out;
}

// The member columns of a row from column `at` on (ord, name, type text, offset, size, flags,
// index number, required, label), as the member queries select them.
MemberRow ReadMemberRow(Stmt& s, int at, const std::string& owner)
{
    MemberRow m;
    m.owner = owner;
    m.ord = s.Int(at);
    m.name = s.Text(at + 1);
    m.typeText = s.Text(at + 2);
    m.off = s.Int(at + 3);
    m.size = s.Int(at + 4);
    m.flags = static_cast<int>(s.Int(at + 5));
    m.indexNo = static_cast<int>(s.Int(at + 6));
    m.required = static_cast<int>(s.Int(at + 7));
    m.label = s.Text(at + 8);
    return m;
}

void AppendMembers(const TypeRow& t, bool inherited, std::vector<MemberRow>& out)
{
    Stmt s("SELECT ord, name, type_text, off, size, coalesce(flags, 0), coalesce(index_no, 0),"
           " coalesce(required, 0), coalesce(label, '') FROM member WHERE type_id = ? ORDER BY ord");
    s.Args(t.id);
    while (s.Row()) {
        MemberRow m = ReadMemberRow(s, 0, t.name);
        m.inherited = inherited;
        out.push_back(std::move(m));
    }
}
} // namespace

std::vector<std::string> BasesOf(const std::string& cls)
{
    std::vector<std::string> out;
    for (TypeRow& b : BaseRows(ResolvedType(cls)))
        out.push_back(std::move(b.name));
    return out;
}

std::vector<MemberRow> OwnMembers(const std::string& cls)
{
    std::vector<MemberRow> out;
    if (auto t = FindType(Unalias(cls)))
        AppendMembers(*t, false, out);
    return out;
}

namespace {

// The class and its bases (depth 0 the class) with their members, read in one statement. A chain
// this long is read the long way.
constexpr int kChainBound = 64;

struct ChainLevel {
    long long id = 0, baseId = 0;
    std::string name;
    int kind = 0;
    std::vector<MemberRow> members;
};

// The levels MembersOf walks (the class, then its bases nearest first, a repeated base ending the
// walk as BaseRows does), or nothing when the chain must be walked one type at a time.
#define CHAIN_FROM(start)                                                                                              \
    "WITH RECURSIVE chain(id, base, depth, name, kind, alias_of) AS ("                                                 \
    " SELECT id, coalesce(base_id, 0), 0, name, kind, coalesce(alias_of, '') FROM type WHERE " start                   \
    " UNION ALL SELECT t.id, coalesce(t.base_id, 0), c.depth + 1, t.name, t.kind, coalesce(t.alias_of, '')"            \
    " FROM chain c JOIN type t ON t.id = c.base WHERE c.base <> 0 AND c.depth < ?2)"                                   \
    " SELECT c.depth, c.id, c.base, c.name, c.kind, m.ord, m.name, m.type_text, m.off, m.size,"                        \
    " coalesce(m.flags, 0), coalesce(m.index_no, 0), coalesce(m.required, 0), coalesce(m.label, ''),"                  \
    " c.alias_of FROM chain c LEFT JOIN member m ON m.type_id = c.id ORDER BY c.depth, m.ord"

// Reads the chain from the class of that id, or (byName) of that name: a name that is an alias
// of another name gives nothing here (the caller resolves it first).
std::optional<std::vector<ChainLevel>> ReadChain(long long id, const std::string* byName)
{
    Stmt s(byName ? CHAIN_FROM("name = ?1") : CHAIN_FROM("id = ?1"));
    if (byName)
        s.Args(*byName, kChainBound);
    else
        s.Args(id, kChainBound);
    std::vector<ChainLevel> all;
    while (s.Row()) {
        const long long depth = s.Int(0);
        if (all.empty() || static_cast<long long>(all.size()) - 1 != depth) {
            if (all.empty() && byName && s.Int(4) == kAlias && !s.Text(14).empty())
                return std::nullopt;
            ChainLevel level;
            level.id = s.Int(1);
            level.baseId = s.Int(2);
            level.name = s.Text(3);
            level.kind = static_cast<int>(s.Int(4));
            all.push_back(std::move(level));
        }
        if (s.IsNull(5))
            continue; // a type without members
        all.back().members.push_back(ReadMemberRow(s, 5, all.back().name));
    }
    if (all.empty())
        return byName ? std::optional<std::vector<ChainLevel>>(std::vector<ChainLevel>()) : std::nullopt;
    std::vector<ChainLevel> out;
    std::set<long long> seen;
    out.push_back(std::move(all[0]));
    for (std::size_t d = 0;; ++d) {
        const ChainLevel& cur = d == 0 ? out[0] : out.back();
        if (cur.baseId == 0 || !seen.insert(cur.id).second)
            break;
        if (d + 1 >= all.size()) {
            if (d + 1 >= static_cast<std::size_t>(kChainBound))
                return std::nullopt; // cut by the bound
            break;                   // the base type is missing
        }
        out.push_back(std::move(all[d + 1]));
    }
    return out;
}

} // namespace

std::vector<MemberRow> MembersOf(const std::string& cls)
{
    // The common case: one statement from the name (not an alias, a chain within the bound).
    std::optional<std::vector<ChainLevel>> chain = ReadChain(0, &cls);
    std::optional<TypeRow> t;
    if (!chain) {
        t = ResolvedType(cls);
        if (t)
            chain = ReadChain(t->id, nullptr);
    }
    if (chain) {
        std::vector<MemberRow> out;
        if (chain->empty())
            return out; // no type of that name
        for (std::size_t i = chain->size(); i-- > 1;) {
            ChainLevel& b = (*chain)[i];
            // A base that is an alias has the members of the class it names, as its name would.
            std::vector<MemberRow> members = b.kind == kAlias ? OwnMembers(b.name) : std::move(b.members);
            for (MemberRow& m : members) {
                m.inherited = true;
                out.push_back(std::move(m));
            }
        }
        for (MemberRow& m : (*chain)[0].members)
            out.push_back(std::move(m));
        return out;
    }
    // A long chain: each type is read once and its members by its id.
    std::vector<TypeRow> bases = BaseRows(t);
    std::reverse(bases.begin(), bases.end());
    std::vector<MemberRow> out;
    for (const TypeRow& b : bases) {
        if (b.kind == kAlias) {
            for (MemberRow& m : OwnMembers(b.name)) {
                m.inherited = true;
                out.push_back(std::move(m));
            }
        } else {
            AppendMembers(b, true, out);
        }
    }
    if (t)
        AppendMembers(*t, false, out);
    return out;
}

std::optional<MemberRow> FindMember(const std::string& cls, const std::string& member)
{
    for (MemberRow& m : MembersOf(cls))
        if (m.name == member)
            return std::move(m);
    return std::nullopt;
}

std::vector<LinkRow> SchemaLinks()
{
    Stmt s("SELECT id, name, kind, class1, coalesce(member1, ''), coalesce(detail1, ''), class2,"
           " coalesce(member2, ''), coalesce(detail2, ''), coalesce(secondary, 0) FROM link ORDER BY id");
    std::vector<LinkRow> out;
    while (s.Row()) {
        LinkRow l;
        l.id = s.Int(0);
        l.name = s.Text(1);
        l.kind = static_cast<int>(s.Int(2));
        l.class1 = s.Text(3);
        l.member1 = s.Text(4);
        l.detail1 = s.Text(5);
        l.class2 = s.Text(6);
        l.member2 = s.Text(7);
        l.detail2 = s.Text(8);
        l.secondary = s.Int(9) != 0;
        out.push_back(std::move(l));
    }
    return out;
}

std::optional<LinkRow> LinkOfMember(const std::string& cls, const std::string& member)
{
    auto m = FindMember(cls, member);
    if (!m)
        return std::nullopt;
    for (LinkRow& l : SchemaLinks()) {
        if ((l.class1 == m->owner && l.member1 == member) ||
            (l.kind == 2 && l.class2 == m->owner && l.member2 == member))
            return std::move(l);
    }
    return std::nullopt;
}

bool HasStoredObjects(long long typeId)
{
    return dictdb::IntOr(0, "SELECT coalesce(sum(singles) + sum(arrays), 0) FROM type_usage WHERE type_id = ?",
                         typeId) > 0;
}

// ---- named entries

namespace {
#define ROOT_COLUMNS                                                                                                   \
    "SELECT name, form, coalesce(value_key, 0), coalesce(context_key, 0), coalesce(object_name, ''),"                  \
    " coalesce(type_name, ''), coalesce(definition, ''), coalesce(members, ''), coalesce(sheet_mode, -1),"             \
    " coalesce(sheet_setting, ''), coalesce(owns_value, 0) FROM root "

RootRow ReadRoot(const Stmt& s)
{
    RootRow r;
    r.name = s.Text(0);
    r.form = static_cast<int>(s.Int(1));
    r.valueKey = s.Int(2);
    r.contextKey = s.Int(3);
    r.objectName = s.Text(4);
    r.typeName = s.Text(5);
    r.definition = s.Text(6);
    r.members = s.Text(7);
    r.sheetMode = static_cast<int>(s.Int(8));
    r.sheetSetting = s.Text(9);
    r.ownsValue = s.Int(10) != 0;
    return r;
}
} // namespace

std::optional<RootRow> FindRoot(const std::string& name)
{
    Stmt s(ROOT_COLUMNS "WHERE name = ?");
    s.Args(name);
    if (s.Row())
        return ReadRoot(s);
    return std::nullopt;
}

std::vector<RootRow> AllRoots()
{
    Stmt s(ROOT_COLUMNS "ORDER BY name COLLATE NOCASE, name");
    std::vector<RootRow> out;
    while (s.Row())
        out.push_back(ReadRoot(s));
    return out;
}

// ---- items

bool IsDefaultItem(const std::string& item)
{
    return item == "Dictionary";
}

namespace {

void LoadImplicitDefault(const std::string& item)
{
    long long ord = 0;
    for (const TypeRow& t : AllClasses())
        dictdb::Exec("INSERT OR IGNORE INTO welem (item, name, ord, origin, flags) VALUES (?, ?, ?, 1, 0)", item,
                     t.name, ++ord);
    long long pord = 0;
    for (const TypeRow& t : AllClasses()) {
        if (t.baseId == 0)
            continue;
        auto b = FindTypeById(t.baseId);
        if (b)
            dictdb::Exec("INSERT OR REPLACE INTO wparent (item, lower, upper, ord) VALUES (?, ?, ?, ?)", item, t.name,
                         b->name, ++pord);
    }
    // Named entries whose value is an object sit below their class.
    for (const RootRow& r : AllRoots()) {
        if (r.form != 1 || r.valueKey == 0 || r.typeName.empty())
            continue;
        auto t = FindType(r.typeName);
        if (!t || (t->kind != kClass && t->kind != kSpecial))
            continue;
        dictdb::Exec("INSERT OR REPLACE INTO wparent (item, lower, upper, ord) VALUES (?, ?, ?, ?)", item, r.name,
                     t->name, ++pord);
    }
}

} // namespace

void EnsureItem(const std::string& item)
{
    if (dictdb::Exists("SELECT 1 FROM witem WHERE item = ?", item))
        return;
    // An item that is neither stored nor the default item stays without a working copy until
    // something is written to it.
    Stmt s("SELECT file FROM item WHERE name = ?");
    s.Args(item);
    const bool stored = s.Row();
    if (!stored && !IsDefaultItem(item))
        return;
    dictdb::WorkspaceScope scope;
    dictdb::Exec("INSERT INTO witem (item, kind, zoom, origin, dirty) VALUES (?, NULL, NULL, NULL, 0)", item);
    if (stored) {
        const std::string image = s.BlobText(0);
        LoadItemImage(item, image);
    } else {
        LoadImplicitDefault(item);
    }
    scope.Done();
}

void DropItem(const std::string& item)
{
    dictdb::WorkspaceScope scope;
    for (const char* sql :
         {"DELETE FROM witem WHERE item = ?", "DELETE FROM welem WHERE item = ?", "DELETE FROM wparent WHERE item = ?",
          "DELETE FROM wlink WHERE item = ?", "DELETE FROM whidden WHERE item = ?", "DELETE FROM wmark WHERE item = ?",
          "DELETE FROM wpick WHERE item = ?", "DELETE FROM wpos WHERE item = ?", "DELETE FROM wsize WHERE item = ?",
          "DELETE FROM wroute WHERE item = ?", "DELETE FROM wbrowse WHERE item = ?",
          "DELETE FROM wlayout WHERE item = ?", "DELETE FROM wpos_unit WHERE item = ?",
          "DELETE FROM wsize_unit WHERE item = ?"})
        dictdb::Exec(sql, item);
    scope.Done();
}

void CopyItem(const std::string& from, const std::string& to, bool kindAndZoom)
{
    EnsureItem(from);
    dictdb::WorkspaceScope scope;
    std::optional<long long> kind, zoom;
    {
        Stmt s("SELECT kind, zoom FROM witem WHERE item = ?");
        s.Args(to);
        if (s.Row()) {
            if (!s.IsNull(0))
                kind = s.Int(0);
            if (!s.IsNull(1))
                zoom = s.Int(1);
        }
    }
    DropItem(to);
    dictdb::Exec(
        "INSERT INTO witem (item, kind, zoom, origin, dirty) SELECT ?, kind, zoom, origin, 1 FROM witem WHERE item = ?",
        to, from);
    if (!kindAndZoom) {
        Stmt u("UPDATE witem SET kind = ?, zoom = ? WHERE item = ?");
        if (kind)
            u.Bind(1, *kind);
        else
            u.BindNull(1);
        if (zoom)
            u.Bind(2, *zoom);
        else
            u.BindNull(2);
        u.Bind(3, to);
        u.Exec();
    }
    dictdb::Exec("INSERT INTO welem (item, name, ord, origin, flags) SELECT ?, name, ord, origin, flags FROM welem "
                 "WHERE item = ?",
                 to, from);
    dictdb::Exec(
        "INSERT INTO wparent (item, lower, upper, ord) SELECT ?, lower, upper, ord FROM wparent WHERE item = ?", to,
        from);
    dictdb::Exec("INSERT INTO wlink (item, name, kind, from_name, member1, to_name, member2, ord)"
                 " SELECT ?, name, kind, from_name, member1, to_name, member2, ord FROM wlink WHERE item = ?",
                 to, from);
    dictdb::Exec("INSERT INTO whidden (item, name, from_name, to_name) SELECT ?, name, from_name, to_name FROM whidden "
                 "WHERE item = ?",
                 to, from);
    dictdb::Exec("INSERT INTO wmark (item, sel, node, entries) SELECT ?, sel, node, entries FROM wmark WHERE item = ?",
                 to, from);
    dictdb::Exec("INSERT INTO wpick (item, name, from_name, to_name, ord) SELECT ?, name, from_name, to_name, ord FROM "
                 "wpick WHERE item = ?",
                 to, from);
    dictdb::Exec(
        "INSERT INTO wpos (item, key, name, x, y, ord) SELECT ?, key, name, x, y, ord FROM wpos WHERE item = ?", to,
        from);
    dictdb::Exec("INSERT INTO wsize (item, key, name, cx, cy) SELECT ?, key, name, cx, cy FROM wsize WHERE item = ?",
                 to, from);
    dictdb::Exec(
        "INSERT INTO wroute (item, family, key, name, from_name, to_name, x0, y0, x1, y1, x2, y2, x3, y3)"
        " SELECT ?, family, key, name, from_name, to_name, x0, y0, x1, y1, x2, y2, x3, y3 FROM wroute WHERE item = ?",
        to, from);
    scope.Done();
}

std::vector<ElemRow> Elements(const std::string& item)
{
    EnsureItem(item);
    Stmt s("SELECT name, ord, coalesce(origin, 3), coalesce(flags, 0) FROM welem WHERE item = ? ORDER BY ord, name");
    s.Args(item);
    std::vector<ElemRow> out;
    while (s.Row())
        out.push_back({s.Text(0), s.Int(1), static_cast<int>(s.Int(2)), static_cast<int>(s.Int(3))});
    return out;
}

std::optional<ElemRow> FindElement(const std::string& item, const std::string& name)
{
    EnsureItem(item);
    Stmt s("SELECT name, ord, coalesce(origin, 3), coalesce(flags, 0) FROM welem WHERE item = ? AND name = ?");
    s.Args(item, name);
    if (s.Row())
        return ElemRow{s.Text(0), s.Int(1), static_cast<int>(s.Int(2)), static_cast<int>(s.Int(3))};
    return std::nullopt;
}

ElemRow AddElement(const std::string& item, const std::string& name)
{
    if (auto e = FindElement(item, name))
        return *e;
    if (!dicto::Storable(name))
        engine::Throw(kErrNotFound, "'" + name + "' cannot name an element.");
    int origin = kOriginLocal;
    if (auto t = FindType(name); t && t->kind != kScalar && t->kind != kPayload)
        origin = kOriginClass;
    else if (FindRoot(name))
        origin = kOriginRoot;
    Touch(item);
    const long long ord = dictdb::IntOr(0, "SELECT max(ord) FROM welem WHERE item = ?", item) + 1;
    dictdb::Exec("INSERT INTO welem (item, name, ord, origin, flags) VALUES (?, ?, ?, ?, 0)", item, name, ord, origin);
    return ElemRow{name, ord, origin, 0};
}

std::vector<ParentRow> Parents(const std::string& item)
{
    EnsureItem(item);
    Stmt s("SELECT lower, upper FROM wparent WHERE item = ? ORDER BY ord, lower");
    s.Args(item);
    std::vector<ParentRow> out;
    while (s.Row())
        out.push_back({s.Text(0), s.Text(1)});
    return out;
}

std::optional<std::string> UpperOf(const std::string& item, const std::string& lower)
{
    EnsureItem(item);
    return dictdb::TextOf("SELECT upper FROM wparent WHERE item = ? AND lower = ?", item, lower);
}

std::vector<std::string> LowersOf(const std::string& item, const std::string& upper)
{
    EnsureItem(item);
    Stmt s("SELECT lower FROM wparent WHERE item = ? AND upper = ? ORDER BY ord, lower");
    s.Args(item, upper);
    std::vector<std::string> out;
    while (s.Row())
        out.push_back(s.Text(0));
    return out;
}

std::vector<VisibleLink> VisibleLinks(const std::string& item)
{
    EnsureItem(item);
    std::vector<VisibleLink> out;
    const bool all = IsDefaultItem(item);
    std::set<std::string> elems;
    if (!all)
        for (const ElemRow& e : Elements(item))
            elems.insert(e.name);
    std::set<std::tuple<std::string, std::string, std::string>> hidden;
    {
        Stmt s("SELECT name, from_name, to_name FROM whidden WHERE item = ?");
        s.Args(item);
        while (s.Row())
            hidden.insert({s.Text(0), s.Text(1), s.Text(2)});
    }
    for (const LinkRow& l : SchemaLinks()) {
        if (!all && (!elems.count(l.class1) || !elems.count(l.class2)))
            continue;
        if (hidden.count({l.name, l.class1, l.class2}))
            continue;
        VisibleLink v;
        v.name = l.name;
        v.kind = l.kind;
        v.from = l.class1;
        v.member1 = l.member1;
        v.detail1 = l.detail1;
        v.to = l.class2;
        v.member2 = l.member2;
        v.detail2 = l.detail2;
        v.secondary = l.secondary;
        out.push_back(std::move(v));
    }
    Stmt s("SELECT name, kind, from_name, coalesce(member1, ''), to_name, coalesce(member2, '') FROM wlink"
           " WHERE item = ? ORDER BY ord");
    s.Args(item);
    while (s.Row()) {
        VisibleLink v;
        v.name = s.Text(0);
        v.kind = s.Int(1) == 1 ? 1 : 2;
        v.from = s.Text(2);
        v.member1 = s.Text(3);
        v.to = s.Text(4);
        v.member2 = s.Text(5);
        v.detail1 = "one";
        v.detail2 = v.kind == 2 ? "one" : "";
        v.itemLink = true;
        out.push_back(std::move(v));
    }
    return out;
}

void Touch(const std::string& item)
{
    dicto::Storable(item); // an item name over the limit is refused before anything is written
    EnsureItem(item);
    dictdb::Exec("INSERT OR IGNORE INTO witem (item, kind, zoom, origin, dirty) VALUES (?, NULL, NULL, NULL, 1)", item);
    dictdb::Exec("UPDATE witem SET dirty = 1 WHERE item = ?", item);
}

std::optional<std::string> BrowseValue(const std::string& item, const std::string& key)
{
    EnsureItem(item);
    return dictdb::TextOf("SELECT value FROM wbrowse WHERE item = ? AND key = ?", item, key);
}

void SetBrowse(const std::string& item, const std::string& key, const std::string& value)
{
    Touch(item);
    dictdb::Exec("INSERT OR REPLACE INTO wbrowse (item, key, value) VALUES (?, ?, ?)", item, key, value);
}

} // namespace dictm
