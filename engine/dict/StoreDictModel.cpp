/*
 * Answers questions about the dictionary schema (types, members, links, named entries) and keeps a
 * per-item working copy in the w* tables of the workspace database. Schema reads go through
 * Cache(), which empties the connection's SchemaCache when the tables may have changed; the ...In
 * helpers fill it on demand and the public functions hand out copies or shared pointers. Item
 * functions first call EnsureItem, which loads the stored image or builds the default content
 * once; AddElement and SetBrowse go through Touch, which also marks the item dirty. Since a write
 * makes the next Cache() call empty the cache, a reference into it must not be held across writes
 * or further dictionary calls.
 */
#include <engine/dict/StoreDictModel.h>

#include <engine/dict/StoreDictDb.h>
#include <engine/dict/StoreDictOps.h>
#include <engine/dict/StoreItemFile.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <unordered_map>
#include <unordered_set>

using dictdb::Stmt;

namespace dictm {

namespace {

// ReadType reads these columns by position, so the two must change together. A null base_id
// arrives as 0, which the base walk takes as "no base".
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

namespace {

// The schema as the dictionary last read it, kept with the connection: the types by name and by
// id, each type's own members, each asked class's members with those of its bases, the links,
// the class list and the links each item shows. Every write of the connection (its change count
// moves), every rollback and every commit of another connection drops all of it, so whatever is
// answered from here is what the tables hold.
class SchemaCache : public engine::DbExtension {
public:
    explicit SchemaCache(engine::Db&) {}
    // A rollback takes rows back without moving the change count, so Cache() would not notice it
    // by comparing counts.
    void OnRollback() override { Clear(); }

    // Every answer forgotten, the tables' storage given back: a clear that kept the buckets would
    // cost as much as the largest cache ever held, at every write (each write clears), which
    // made a run of writes quadratic in the size of the dictionary.
    void Clear()
    {
        // The entries of members point into the rows held by own, so these two are only ever
        // emptied together.
        Release(members);
        Release(own);
        Release(byName);
        Release(byId);
        links.reset();
        classes.reset();
        Release(visible);
        Release(loadedItems);
        Release(uppers);
        Release(lowers);
        Release(answers);
    }
    template <class Table>
    static void Release(Table& table)
    {
        // A table that is already empty with at most one bucket is left alone, which keeps a clear
        // cheap when little was asked since the last one.
        if (!table.empty() || table.bucket_count() > 1)
            Table().swap(table);
    }

    // A class's members, inherited ones first (root base first), then its own.
    struct Members {
        // Pointers into the vectors of own. They hold because an unordered_map does not move its
        // values on a rehash and a stored vector is not changed afterwards.
        std::vector<const MemberRow*> rows;
        // How many rows at the front come from bases. With 2 base members and 3 own ones this is
        // 2: rows 0 and 1 are inherited, rows 2 to 4 are not.
        std::size_t inherited = 0;
    };

    // An entry without a value records that the name was asked and no such type exists, so a
    // repeated miss costs no query.
    std::unordered_map<std::string, std::optional<TypeRow>> byName;
    std::unordered_map<long long, std::optional<TypeRow>> byId;
    std::unordered_map<long long, std::vector<MemberRow>> own; // by type id, in declaration order
    std::unordered_map<std::string, Members> members;          // by the asked name
    // Shared rather than plain, so a caller that took the pointer keeps its list after the cache
    // is cleared.
    std::shared_ptr<const std::vector<LinkRow>> links;
    std::optional<std::vector<TypeRow>> classes;
    std::unordered_map<std::string, std::vector<VisibleLink>> visible; // by item
    // The items that have a working copy, and each item's upper and lower classes as asked.
    std::unordered_set<std::string> loadedItems;
    // Outer key the item, inner key the lower name; an empty optional means the name was asked and
    // has no upper.
    std::unordered_map<std::string, std::unordered_map<std::string, std::optional<std::string>>> uppers;
    std::unordered_map<std::string, std::unordered_map<std::string, std::vector<std::string>>> lowers;
    std::unordered_map<std::string, std::shared_ptr<const void>> answers; // CachedAnswer
    // The count is never negative, so -1 makes the first Cache() call take the clearing branch and
    // record the real count.
    sqlite3_int64 changes = -1;
};

// The cache of the workspace, emptied first when anything may have changed since it was filled.
// A reference into it holds until the next call of Cache().
SchemaCache& Cache()
{
    engine::Db& db = dictdb::Workspace();
    SchemaCache& c = db.Ext<SchemaCache>(engine::ExtensionSlot::Dictionary);
    // Outside a transaction another connection may have committed since the last look (inside
    // one, the transaction's start has looked).
    if (!db.InTransaction())
        db.RefreshIfChanged();
    // Read after the refresh above. The total covers the writes of this connection only, which is
    // why commits from elsewhere need that separate step.
    const sqlite3_int64 changes = sqlite3_total_changes64(db.Handle());
    if (changes != c.changes) {
        c.Clear();
        c.changes = changes;
    }
    return c;
}

// Looks up exactly the given name, aliases not followed. The pointer goes to the cached entry and
// stays good while further entries are added, until the cache is cleared; null means no such type.
const TypeRow* TypeNamed(SchemaCache& c, const std::string& name)
{
    auto it = c.byName.find(name);
    if (it == c.byName.end()) {
        Stmt s(TYPE_COLUMNS "WHERE name = ?");
        s.Args(name);
        std::optional<TypeRow> t;
        if (s.Row())
            t = ReadType(s);
        it = c.byName.emplace(name, std::move(t)).first;
    }
    return it->second ? &*it->second : nullptr;
}

// Same scheme as TypeNamed but with its own table, so a type asked both ways is read twice and
// held as two separate rows.
const TypeRow* TypeWithId(SchemaCache& c, long long id)
{
    auto it = c.byId.find(id);
    if (it == c.byId.end()) {
        Stmt s(TYPE_COLUMNS "WHERE id = ?");
        s.Args(id);
        std::optional<TypeRow> t;
        if (s.Row())
            t = ReadType(s);
        it = c.byId.emplace(id, std::move(t)).first;
    }
    return it->second ? &*it->second : nullptr;
}

// Follows aliases by name and returns the last name reached, even when it is no type: if A is an
// alias of B and B does not exist, the answer is "B". ResolvedIn gives null in that case.
std::string UnaliasIn(SchemaCache& c, const std::string& name)
{
    std::string cur = name;
    // At most 16 steps, so aliases that point at each other end the loop instead of hanging it;
    // the name reached by then is returned.
    for (int guard = 0; guard < 16; ++guard) {
        const TypeRow* t = TypeNamed(c, cur);
        if (!t || t->kind != kAlias || t->aliasOf.empty())
            return cur;
        cur = t->aliasOf;
    }
    return cur;
}

// The type a name stands for (aliases resolved).
const TypeRow* ResolvedIn(SchemaCache& c, const std::string& name)
{
    const TypeRow* t = TypeNamed(c, name);
    for (int guard = 0; guard < 16 && t && t->kind == kAlias && !t->aliasOf.empty(); ++guard)
        t = TypeNamed(c, t->aliasOf); // an alias of a name that is no type: none
    return t;
}

// The rows of the class's bases, nearest first; a base met again (a cycle in stored data) ends
// the walk after it, a missing base before it.
std::vector<const TypeRow*> BaseRowsIn(SchemaCache& c, const TypeRow* cls)
{
    std::vector<const TypeRow*> out;
    const TypeRow* t = cls;
    std::set<long long> seen;
    // The set holds the ids already stepped from. With A based on B and B based on A, the walk
    // from A yields B, then A, and stops because A's id is in the set. A null cls gives an empty
    // list.
    while (t && t->baseId != 0 && seen.insert(t->id).second) {
        t = TypeWithId(c, t->baseId);
        if (!t)
            break;
        out.push_back(t);
    }
    return out;
}

// The member columns of a row from column `at` on (ord, name, type text, offset, size, flags,
// index number, required, label), as the member query selects them.
MemberRow ReadMemberRow(Stmt& s, int at, const std::string& owner)
{
    MemberRow m;
    // The owner is the declaring type's name, not the class that was asked. LinkOfMember relies on
    // this to match inherited members.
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

// The members the type declares itself, in declaration order.
const std::vector<MemberRow>& OwnRowsIn(SchemaCache& c, const TypeRow& t)
{
    // Keyed by type id, so the names that lead to one type share one set of rows, and the member
    // lists of derived classes can point at them.
    auto it = c.own.find(t.id);
    if (it != c.own.end())
        return it->second;
    std::vector<MemberRow> rows;
    // The column order is the one ReadMemberRow expects, here starting at column 0.
    Stmt s("SELECT ord, name, type_text, off, size, coalesce(flags, 0), coalesce(index_no, 0),"
           " coalesce(required, 0), coalesce(label, '') FROM member WHERE type_id = ? ORDER BY ord");
    s.Args(t.id);
    while (s.Row())
        rows.push_back(ReadMemberRow(s, 0, t.name));
    // The reference is to the stored vector, not to the local one, so it stays good while other
    // types are loaded.
    return c.own.emplace(t.id, std::move(rows)).first->second;
}

// The members of the type a name stands for after its aliases.
const std::vector<MemberRow>* OwnRowsOfName(SchemaCache& c, const std::string& name)
{
    // UnaliasIn may return a name that is no type; the lookup then gives null, and so does this
    // function.
    const TypeRow* t = TypeNamed(c, UnaliasIn(c, name));
    return t ? &OwnRowsIn(c, *t) : nullptr;
}

// Builds the list once per asked name. An alias and its class get separate entries, but both point
// at the same rows in own. A name that resolves to no type is stored as an empty list.
const SchemaCache::Members& MembersIn(SchemaCache& c, const std::string& cls)
{
    auto it = c.members.find(cls);
    if (it != c.members.end())
        return it->second;
    SchemaCache::Members m;
    if (const TypeRow* t = ResolvedIn(c, cls)) {
        const std::vector<const TypeRow*> bases = BaseRowsIn(c, t);
        // BaseRowsIn gives the nearest base first, so it is walked backwards: for D based on C
        // based on B the bases come as C, B and the members end up in the order B, C, D.
        for (auto b = bases.rbegin(); b != bases.rend(); ++b) {
            // A base that is an alias has the members of the class it names, as its name would.
            const std::vector<MemberRow>* rows =
                (*b)->kind == kAlias ? OwnRowsOfName(c, (*b)->name) : &OwnRowsIn(c, **b);
            if (rows)
                for (const MemberRow& r : *rows)
                    m.rows.push_back(&r);
        }
        // Taken before the class's own rows are added; from here on every row belongs to the class
        // itself.
        m.inherited = m.rows.size();
        for (const MemberRow& r : OwnRowsIn(c, *t))
            m.rows.push_back(&r);
    }
    return c.members.emplace(cls, std::move(m)).first->second;
}

// Loads the whole link table on first use. An empty table still gives a non-null pointer to an
// empty list, so it is not queried again until the cache is cleared.
const std::shared_ptr<const std::vector<LinkRow>>& LinksIn(SchemaCache& c)
{
    if (c.links)
        return c.links;
    // The id order matters to LinkOfMember, which takes the first link that matches.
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
    c.links = std::make_shared<const std::vector<LinkRow>>(std::move(out));
    return c.links;
}

} // namespace

// Returns a copy, so the result outlives later cache clears. The name is taken as it stands; call
// Unalias first when an alias should lead to its target.
std::optional<TypeRow> FindType(const std::string& name)
{
    if (const TypeRow* t = TypeNamed(Cache(), name))
        return *t;
    return std::nullopt;
}

std::optional<TypeRow> FindTypeById(long long id)
{
    if (const TypeRow* t = TypeWithId(Cache(), id))
        return *t;
    return std::nullopt;
}

// The list is returned by value, so a caller may write to the dictionary while looping over it, as
// LoadImplicitDefault does, although each write leads to the cached list being dropped.
std::vector<TypeRow> AllClasses()
{
    SchemaCache& c = Cache();
    if (!c.classes) {
        Stmt s(TYPE_COLUMNS "WHERE kind IN (3, 4, 6) ORDER BY id");
        std::vector<TypeRow> out;
        while (s.Row())
            out.push_back(ReadType(s));
        c.classes = std::move(out);
    }
    return *c.classes;
}

std::string Unalias(const std::string& name)
{
    return UnaliasIn(Cache(), name);
}

// Names of the bases, nearest first, the reverse of the order in which MembersOf lists their
// members. An alias is resolved first; an unknown class has no bases.
std::vector<std::string> BasesOf(const std::string& cls)
{
    SchemaCache& c = Cache();
    std::vector<std::string> out;
    for (const TypeRow* b : BaseRowsIn(c, ResolvedIn(c, cls)))
        out.push_back(b->name);
    return out;
}

// Only what the type itself declares, after aliases; a name that leads to no type gives an empty
// list, the same as a type without members.
std::vector<MemberRow> OwnMembers(const std::string& cls)
{
    const std::vector<MemberRow>* rows = OwnRowsOfName(Cache(), cls);
    return rows ? *rows : std::vector<MemberRow>();
}

std::vector<MemberRow> MembersOf(const std::string& cls)
{
    const SchemaCache::Members& m = MembersIn(Cache(), cls);
    std::vector<MemberRow> out;
    out.reserve(m.rows.size());
    for (std::size_t i = 0; i < m.rows.size(); ++i) {
        out.push_back(*m.rows[i]);
        // The flag is set on the copy, because the cached row is shared: the same row is an own
        // member for its declaring class and an inherited one for each class derived from it.
        out.back().inherited = i < m.inherited;
    }
    return out;
}

// The first match wins, and the rows start with the root base, so when a base and the class both
// have a member of this name, the base's one is returned. MembersNamed returns them all.
std::optional<MemberRow> FindMember(const std::string& cls, const std::string& member)
{
    const SchemaCache::Members& m = MembersIn(Cache(), cls);
    for (std::size_t i = 0; i < m.rows.size(); ++i) {
        if (m.rows[i]->name != member)
            continue;
        MemberRow out = *m.rows[i];
        out.inherited = i < m.inherited;
        return out;
    }
    return std::nullopt;
}

void VisitMembers(const std::string& cls, const std::function<void(const MemberRow&, bool)>& fn)
{
    // the rows stay while fn runs: fn reads them and asks the dictionary nothing
    const SchemaCache::Members& m = MembersIn(Cache(), cls);
    // Inheritance is passed as a second argument because the cached row itself does not carry it
    // for the class being visited.
    for (std::size_t i = 0; i < m.rows.size(); ++i)
        fn(*m.rows[i], i < m.inherited);
}

// As FindMember, but keeps each member of that name, root base first, with the inherited flag set
// per row. No match gives an empty list.
std::vector<MemberRow> MembersNamed(const std::string& cls, const std::string& member)
{
    const SchemaCache::Members& m = MembersIn(Cache(), cls);
    std::vector<MemberRow> out;
    for (std::size_t i = 0; i < m.rows.size(); ++i) {
        if (m.rows[i]->name != member)
            continue;
        out.push_back(*m.rows[i]);
        out.back().inherited = i < m.inherited;
    }
    return out;
}

std::vector<LinkRow> SchemaLinks()
{
    return *LinksIn(Cache());
}

// Hands out the cached list without copying the rows. The holder keeps the list as it was when
// asked: a later schema change builds a new one and leaves this one untouched.
std::shared_ptr<const std::vector<LinkRow>> SharedSchemaLinks()
{
    return LinksIn(Cache());
}

std::optional<LinkRow> LinkOfMember(const std::string& cls, const std::string& member)
{
    // FindMember returns a copy, which matters here: the Cache() call below may clear the rows it
    // was taken from.
    auto m = FindMember(cls, member);
    if (!m)
        return std::nullopt;
    const std::shared_ptr<const std::vector<LinkRow>> links = LinksIn(Cache());
    for (const LinkRow& l : *links) {
        // The match is on the class that declares the member, so asking a derived class finds the
        // link recorded for its base. The second end counts only for kind 2: a kind 1 link is
        // found through class1 and member1, never through class2.
        if ((l.class1 == m->owner && l.member1 == member) ||
            (l.kind == 2 && l.class2 == m->owner && l.member2 == member))
            return l;
    }
    return std::nullopt;
}

// Returns the slot itself for the caller to read or fill. An unknown key creates a null slot, so
// null means the answer has to be worked out. The slot goes when the cache is cleared, so work
// that asks the dictionary or writes must be finished before the reference is taken for storing.
std::shared_ptr<const void>& CachedAnswer(const std::string& key)
{
    return Cache().answers[key];
}

void DropSchemaCache()
{
    // Only an existing cache is cleared; with no workspace or no cache yet there is nothing to do,
    // and none is created. The recorded change count stays, as the emptied tables simply fill
    // again on demand.
    if (engine::Db* db = engine::Db::Workspace())
        if (engine::DbExtension* e = db->GetExtension(engine::ExtensionSlot::Dictionary))
            static_cast<SchemaCache*>(e)->Clear();
}

bool HasStoredObjects(long long typeId)
{
    // The sum over no rows is null, which coalesce turns into 0, so a type without usage rows
    // counts as having no stored objects.
    return dictdb::IntOr(0, "SELECT coalesce(sum(singles) + sum(arrays), 0) FROM type_usage WHERE type_id = ?",
                         typeId) > 0;
}

// ---- named entries

namespace {
// Read by position in ReadRoot. A null sheet_mode becomes -1 instead of 0, so an entry without a
// mode can be told from one whose mode is 0.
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

// Named entries are not held in SchemaCache; this and AllRoots query the table on each call.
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
    // The second sort key settles names that differ only in case, so "ABC" comes before "abc" each
    // time instead of in an order left to the database.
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

// Fills the default item from the schema: each class becomes an element, each class with a base
// gets a parent row, and qualifying named entries go below their class.
void LoadImplicitDefault(const std::string& item)
{
    long long ord = 0;
    for (const TypeRow& t : AllClasses())
        dictdb::Exec("INSERT OR IGNORE INTO welem (item, name, ord, origin, flags) VALUES (?, ?, ?, 1, 0)", item,
                     t.name, ++ord);
    // One counter runs through both loops below, so the parent rows of classes sort before those
    // of named entries.
    long long pord = 0;
    for (const TypeRow& t : AllClasses()) {
        if (t.baseId == 0)
            continue;
        auto b = FindTypeById(t.baseId);
        // A base id that leads to no type adds no parent row; the class then simply stands without
        // an upper.
        if (b)
            dictdb::Exec("INSERT OR REPLACE INTO wparent (item, lower, upper, ord) VALUES (?, ?, ?, ?)", item, t.name,
                         b->name, ++pord);
    }
    // Named entries whose value is an object sit below their class.
    for (const RootRow& r : AllRoots()) {
        // Passed over are entries of another form, with no value key or with no type name; the
        // check on the type's kind then leaves out those whose type is no class.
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
    {
        // asked before the statement: what it reads is at least as new as the cache's last look
        SchemaCache& c = Cache();
        // The set spares the query on repeated calls. It is filled from the witem check below, not
        // after a load, since the load's own writes lead to the cache being emptied anyway.
        if (c.loadedItems.count(item))
            return;
        if (dictdb::Exists("SELECT 1 FROM witem WHERE item = ?", item)) {
            c.loadedItems.insert(item);
            return;
        }
    }
    // An item that is neither stored nor the default item stays without a working copy until
    // something is written to it.
    Stmt s("SELECT file FROM item WHERE name = ?");
    s.Args(item);
    const bool stored = s.Row();
    if (!stored && !IsDefaultItem(item))
        return;
    dictdb::WorkspaceScope scope;
    // This row is what marks the item as loaded for later calls. It starts with dirty 0, because
    // loading is not an edit.
    dictdb::Exec("INSERT INTO witem (item, kind, zoom, origin, dirty) VALUES (?, NULL, NULL, NULL, 0)", item);
    if (stored) {
        const std::string image = s.BlobText(0);
        LoadItemImage(item, image);
    } else {
        LoadImplicitDefault(item);
    }
    scope.Done();
}

// Removes the item's rows from the working tables but leaves the item table alone, so for a stored
// item the next EnsureItem loads the stored image again.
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

// Replaces the working copy of one item with that of another. The target is emptied before the
// source is read, so the two names must differ. With kindAndZoom false the target keeps the kind
// and zoom its working copy had.
void CopyItem(const std::string& from, const std::string& to, bool kindAndZoom)
{
    // Loads the source first, as the statements below copy from the working tables only and would
    // find no rows for a stored item not yet loaded.
    EnsureItem(from);
    dictdb::WorkspaceScope scope;
    std::optional<long long> kind, zoom;
    {
        // Read before DropItem deletes the row that holds them. A missing row and a null column
        // both leave the optional empty, and it is written back as null.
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
    // Dirty is set to 1 whatever the source has: the copy is a change to the target even when the
    // source is unedited.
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
    // Name is the second key, so elements with equal ord still come in a fixed order.
    Stmt s("SELECT name, ord, coalesce(origin, 3), coalesce(flags, 0) FROM welem WHERE item = ? ORDER BY ord, name");
    s.Args(item);
    std::vector<ElemRow> out;
    while (s.Row())
        out.push_back({s.Text(0), s.Int(1), static_cast<int>(s.Int(2)), static_cast<int>(s.Int(3))});
    return out;
}

// Matches the name exactly. Like Elements it reads the table each time, so it sees an element
// added just before.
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
    // Adding a name twice is harmless: the existing row is returned as it is, and the item is not
    // marked dirty.
    if (auto e = FindElement(item, name))
        return *e;
    if (!dicto::Storable(name))
        engine::Throw(kErrNotFound, "'" + name + "' cannot name an element.");
    int origin = kOriginLocal;
    // A type is preferred over a named entry with the same name. Scalar and payload types do not
    // count as classes, so such a name can still be taken as a named entry, and otherwise stays
    // local.
    if (auto t = FindType(name); t && t->kind != kScalar && t->kind != kPayload)
        origin = kOriginClass;
    else if (FindRoot(name))
        origin = kOriginRoot;
    // Comes before the insert so that the item has its witem row; without it, an item that is not
    // stored would have elements but no working copy.
    Touch(item);
    // One past the highest ord in use: after 1, 2 and 5 the new element gets 6, and the first
    // element of an empty item gets 1.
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
    // Taken after EnsureItem, whose load may write and so cause the cache to be emptied. Only a
    // plain read happens before the reference is used again below.
    auto& known = Cache().uppers[item];
    if (auto it = known.find(lower); it != known.end())
        return it->second;
    std::optional<std::string> upper =
        dictdb::TextOf("SELECT upper FROM wparent WHERE item = ? AND lower = ?", item, lower);
    // The missing case is stored too, so asking again about a name without an upper runs no query.
    known.emplace(lower, upper);
    return upper;
}

std::vector<std::string> LowersOf(const std::string& item, const std::string& upper)
{
    EnsureItem(item);
    auto& known = Cache().lowers[item];
    if (auto it = known.find(upper); it != known.end())
        return it->second;
    // The same order as in Parents, so the lowers of one upper appear in the sequence that the
    // full list shows.
    Stmt s("SELECT lower FROM wparent WHERE item = ? AND upper = ? ORDER BY ord, lower");
    s.Args(item, upper);
    std::vector<std::string> out;
    while (s.Row())
        out.push_back(s.Text(0));
    known.emplace(upper, out);
    return out;
}

// Combines the schema links the item shows with the links that belong to the item alone, schema
// links first. The result is cached per item until the next change.
std::vector<VisibleLink> VisibleLinks(const std::string& item)
{
    EnsureItem(item);
    {
        SchemaCache& c = Cache();
        if (auto it = c.visible.find(item); it != c.visible.end())
            return it->second;
    }
    std::vector<VisibleLink> out;
    // The default item shows links without regard to its elements, so its element list is not even
    // read; only hidden links are taken out.
    const bool all = IsDefaultItem(item);
    std::set<std::string> elems;
    if (!all)
        for (const ElemRow& e : Elements(item))
            elems.insert(e.name);
    // A hidden link is known by its name and both ends, so hiding one link leaves another of the
    // same name between other classes visible.
    std::set<std::tuple<std::string, std::string, std::string>> hidden;
    {
        Stmt s("SELECT name, from_name, to_name FROM whidden WHERE item = ?");
        s.Args(item);
        while (s.Row())
            hidden.insert({s.Text(0), s.Text(1), s.Text(2)});
    }
    const std::shared_ptr<const std::vector<LinkRow>> links = SharedSchemaLinks();
    for (const LinkRow& l : *links) {
        // Both ends must be elements of the item: with only A present, a link from A to B is left
        // out.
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
        // Anything other than 1 is treated as 2, so the rest of the code meets just these two
        // kinds for item links.
        v.kind = s.Int(1) == 1 ? 1 : 2;
        v.from = s.Text(2);
        v.member1 = s.Text(3);
        v.to = s.Text(4);
        v.member2 = s.Text(5);
        v.detail1 = "one";
        // wlink has no detail columns in this query, so the details follow from the kind: kind 2
        // gets "one" at both ends, kind 1 only at the first.
        v.detail2 = v.kind == 2 ? "one" : "";
        v.itemLink = true;
        out.push_back(std::move(v));
    }
    // Cache() is asked again instead of keeping the reference from the top, because Elements and
    // SharedSchemaLinks have called it in between.
    Cache().visible[item] = out;
    return out;
}

void Touch(const std::string& item)
{
    dicto::Storable(item); // an item name over the limit is refused before anything is written
    // Must come before the insert below. EnsureItem takes an existing witem row as a sign that the
    // item is loaded, so inserting first would leave a stored item's content unread.
    EnsureItem(item);
    // Takes effect only for an item that EnsureItem left without a working copy; for one already
    // loaded it is ignored, and the update below sets the mark.
    dictdb::Exec("INSERT OR IGNORE INTO witem (item, kind, zoom, origin, dirty) VALUES (?, NULL, NULL, NULL, 1)", item);
    dictdb::Exec("UPDATE witem SET dirty = 1 WHERE item = ?", item);
}

// No value means the key was never set for this item, which also holds for an item without a
// working copy.
std::optional<std::string> BrowseValue(const std::string& item, const std::string& key)
{
    EnsureItem(item);
    return dictdb::TextOf("SELECT value FROM wbrowse WHERE item = ? AND key = ?", item, key);
}

void SetBrowse(const std::string& item, const std::string& key, const std::string& value)
{
    // Creates the working copy where needed and marks the item dirty, even when the value written
    // equals the one already there.
    Touch(item);
    dictdb::Exec("INSERT OR REPLACE INTO wbrowse (item, key, value) VALUES (?, ?, ?)", item, key, value);
}

} // namespace dictm
