// StoreDictionary: object and status, names and the schema, members and entries.
#include <engine/dict/StoreDictionary.h>

#include <engine/dict/StoreDeclaration.h>
#include <engine/dict/StoreDictDb.h>
#include <engine/dict/StoreDictOps.h>
#include <engine/heap/Heap.h>
#include <engine/types/StoreLayout.h>
#include <engine/types/StoreTypeInfo.h>
#include <engine/types/StoreTypeText.h>

#include <sqlite3.h>

#include <algorithm>
#include <deque>
#include <unordered_set>

using namespace dicto;
using dictdb::Stmt;
using Row = StoreQbeRow;
using V = StoreQbeValue;

namespace dictw {
// The second argument is empty when DeclareTypes calls, and the given name when
// StoreDeclarationText does. Both callers follow it with SchemaChanged.
void Apply(const std::string& text, const std::string& textFormName);
void RegisterDictionaryChecks();
} // namespace dictw

namespace dicto {

// Gives one part more than there are separators, so empty parts survive: "a..b" split at '.' is
// "a", "", "b", and an empty text is one empty part. Join with the same separator restores the
// text.
std::vector<std::string> Split(const std::string& s, char sep)
{
    std::vector<std::string> out;
    std::string cur;
    for (char c : s) {
        if (c == sep) {
            out.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    out.push_back(cur);
    return out;
}

// The separator goes before each part but the first, whether or not a part is empty. An empty list
// and a list of one empty part both give an empty text.
std::string Join(const std::vector<std::string>& parts, char sep)
{
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i)
            out += sep;
        out += parts[i];
    }
    return out;
}

// Breadth first over everything under upper: with B and C below A, and D below B, the answer for A
// is B, C, D. The set starts with upper itself, so a cycle neither loops nor lists upper, and a
// name reached by two ways appears once.
std::vector<std::string> Below(const std::string& item, const std::string& upper)
{
    std::vector<std::string> out;
    std::set<std::string> seen{upper};
    std::deque<std::string> pending{upper};
    while (!pending.empty()) {
        // Has to be a copy, since pop_front destroys the element before the name is used.
        const std::string u = pending.front();
        pending.pop_front();
        for (const std::string& l : dictm::LowersOf(item, u))
            if (seen.insert(l).second) {
                out.push_back(l);
                pending.push_back(l);
            }
    }
    return out;
}

// Climbs one upper at a time, nearest first, without lower itself. The climb ends at a name with
// no upper or at the first repeated name, so where A is under B and B under A, the answer for A is
// B alone.
std::vector<std::string> Above(const std::string& item, const std::string& lower)
{
    std::vector<std::string> out;
    std::set<std::string> seen{lower};
    std::string cur = lower;
    while (auto up = dictm::UpperOf(item, cur)) {
        if (!seen.insert(*up).second)
            break;
        out.push_back(*up);
        cur = *up;
    }
    return out;
}

namespace {
// The members of the classes above one class in the item's tree, nearest class first, each name
// once (kept with the schema cache).
using NameList = std::vector<std::string>;
std::shared_ptr<const NameList> CachedMembersAbove(const std::string& item, const std::string& cls)
{
    std::string key = "members-above:" + item;
    // The NUL keeps the two names apart: without it item "a" with class "bc" and item "ab" with
    // class "c" would share a key.
    key += '\0';
    key += cls;
    return std::static_pointer_cast<const NameList>(dictm::CachedAnswer(key));
}
void KeepMembersAbove(const std::string& item, const std::string& cls, std::shared_ptr<const NameList> names)
{
    // Must build the same key as CachedMembersAbove, or kept answers are not found again.
    std::string key = "members-above:" + item;
    key += '\0';
    key += cls;
    dictm::CachedAnswer(key) = std::move(names);
}
// The members of upper, then the names of rest not among them.
std::shared_ptr<const NameList> MembersThenRest(const std::string& upper, const NameList& rest)
{
    auto out = std::make_shared<NameList>();
    // The members of upper are entered first, so a name that also occurs in rest keeps its place
    // among the nearer class's members.
    std::unordered_set<std::string> seen;
    dictm::VisitMembers(upper, [&](const dictm::MemberRow& m, bool) {
        if (seen.insert(m.name).second)
            out->push_back(m.name);
    });
    for (const std::string& n : rest)
        if (seen.insert(n).second)
            out->push_back(n);
    return out;
}
} // namespace

// The list is shared with the cache and therefore const. A class with nothing above it gets an
// empty list, not a null pointer, so that answer counts as cached as well.
std::shared_ptr<const std::vector<std::string>> MembersAbove(const std::string& item, const std::string& cls)
{
    if (auto cached = CachedMembersAbove(item, cls))
        return cached;
    const std::vector<std::string> chain = Above(item, cls);
    // Above stops for two reasons and does not say which. If the last name of the chain still has
    // an upper, the climb was cut off by a repeated name, which means a cycle.
    const bool bEndsAtTop = chain.empty() || !dictm::UpperOf(item, chain.back());
    std::shared_ptr<const NameList> names;
    if (bEndsAtTop) {
        // Every class of the chain answers from the class above it: from the top down, each
        // answer once (linear in the chain, where asking every class above would be quadratic).
        names = std::make_shared<const NameList>();
        // Counts down from the top. For C under B under A the chain is {B, A}: the first round
        // keeps the members of A as the answer for B, the second keeps the members of B followed
        // by that list as the answer for C. A cached answer met on the way replaces the running
        // list, so the rounds after it build on it.
        for (std::size_t i = chain.size(); i-- > 0;) {
            const std::string& below = i > 0 ? chain[i - 1] : cls;
            if (auto cached = CachedMembersAbove(item, below)) {
                names = cached;
                continue;
            }
            names = MembersThenRest(chain[i], *names);
            KeepMembersAbove(item, below, names);
        }
    } else {
        // a cycle in the tree: the classes of this chain alone, each asked in turn
        auto out = std::make_shared<NameList>();
        // Only the answer for cls is kept in this case. Another class on the same cycle has a
        // different chain, so nothing found here can serve it.
        std::unordered_set<std::string> seen;
        for (const std::string& up : chain)
            dictm::VisitMembers(up, [&](const dictm::MemberRow& m, bool) {
                if (seen.insert(m.name).second)
                    out->push_back(m.name);
            });
        names = out;
    }
    // After a straight chain the last round has already kept this list; the call matters for an
    // empty chain and for a cycle, where no round did.
    KeepMembersAbove(item, cls, names);
    return names;
}

// Counts the names above: 0 for a top-level name, 2 for C under B under A. A name the item does
// not know has no upper either and also gives 0, so a caller that must tell them apart asks
// KnownInItem first, as GetBoxStyleNumber does.
int Depth(const std::string& item, const std::string& name)
{
    return static_cast<int>(Above(item, name).size());
}

// A name counts as known when it is an element of the item or stands on either side of one of its
// parent rows, even without an element of its own.
bool KnownInItem(const std::string& item, const std::string& name)
{
    if (dictm::FindElement(item, name))
        return true;
    return dictdb::Exists("SELECT 1 FROM wparent WHERE item = ?1 AND (lower = ?2 OR upper = ?2)", item, name);
}

// Tries the unaliased class first and then its bases, so the side nearest to cls wins. The to end
// counts only for links of kind 2. Where both ends are the same class, the from side answers. An
// empty result means the link has no side at cls.
std::string SideAt(const dictm::VisibleLink& l, const std::string& cls)
{
    std::vector<std::string> chain{dictm::Unalias(cls)};
    for (const std::string& b : dictm::BasesOf(cls))
        chain.push_back(b);
    for (const std::string& c : chain) {
        if (l.from == c)
            return l.detail1;
        if (l.kind == 2 && l.to == c)
            return l.detail2;
    }
    return "";
}

// Preference in order: a visible link of that name with a side at cls, the first visible link of
// that name, a hidden link with a side at cls. A visible link returned as second choice has no
// side there, so callers ask SideAt again before they rely on one.
std::optional<dictm::VisibleLink> FindVisibleLink(const std::string& item, const std::string& name,
                                                  const std::string& cls)
{
    std::optional<dictm::VisibleLink> any;
    for (dictm::VisibleLink& l : dictm::VisibleLinks(item)) {
        if (l.name != name)
            continue;
        if (!SideAt(l, cls).empty())
            return std::move(l);
        if (!any)
            any = std::move(l);
    }
    if (any)
        return any;
    // Links hidden from this item still have their sides.
    for (const dictm::LinkRow& r : dictm::SchemaLinks()) {
        if (r.name != name)
            continue;
        // The schema row is recast in the visible form because SideAt works on that: class1
        // becomes from and class2 becomes to, each with its member and detail.
        dictm::VisibleLink v;
        v.name = r.name;
        v.kind = r.kind;
        v.from = r.class1;
        v.member1 = r.member1;
        v.detail1 = r.detail1;
        v.to = r.class2;
        v.member2 = r.member2;
        v.detail2 = r.detail2;
        v.secondary = r.secondary;
        if (!SideAt(v, cls).empty())
            return v;
    }
    return std::nullopt;
}

// One instance for the whole process, created on the first call. What one StoreDictionary object
// puts in, such as the counted types of FillPanelByParts, the others see too.
Session& TheSession()
{
    static Session s;
    return s;
}

// Looks for the text as a type, then a root, then a definition, and last as a type text. A name
// that is a type is settled there, even when the answer is empty as for a scalar or payload; the
// later steps see only texts that name no type. Empty means that no class was found.
std::string ClassOfText(const std::string& text)
{
    if (text.empty())
        return "";
    if (auto t = dictm::FindType(text)) {
        if (t->kind == dictm::kAlias)
            return dictm::Unalias(text);
        if (t->kind == dictm::kCollection)
            return t->elemType;
        if (t->kind == dictm::kScalar || t->kind == dictm::kPayload)
            return "";
        return t->name;
    }
    if (auto r = dictm::FindRoot(text))
        return r->typeName;
    if (auto c = dictdb::TextOf("SELECT class FROM definition WHERE name = ?", text))
        return *c;
    // Covers written types that have no type row: "A[3]" gives A, and a collection gives its
    // element class, but only if that class exists once aliases are resolved.
    if (auto t = StoreTypeText::Parse(text)) {
        if (t->base == StoreTypeText::Base::Class || t->base == StoreTypeText::Base::Collection) {
            const std::string c = dictm::Unalias(t->name);
            if (dictm::FindType(c))
                return c;
        }
    }
    return "";
}

// Special classes read as plain classes. Scalars, payloads, collections and unknown names all give
// an empty word, which GetMemberType takes as the cue to look for a definition.
std::string KindWord(const std::string& name)
{
    auto t = dictm::FindType(name);
    if (!t)
        return "";
    switch (t->kind) {
    case dictm::kClass:
    case dictm::kSpecial: return "class";
    case dictm::kCompound: return "compound";
    case dictm::kAlias: return "alias";
    default: return "";
    }
}

std::string KeyTextOf(long long key)
{
    return engine::KeyText(static_cast<StoreKey>(key));
}

// Measures UTF-8 bytes, not characters, so a name with accented letters reaches the limit sooner.
// The limit in the message is written out, so it has to change together with kMaxNameBytes.
void CheckLength(const std::string& name)
{
    if (name.size() > engine::kMaxNameBytes)
        engine::Throw(kErrTooLarge, "The name of " + std::to_string(name.size()) + " bytes exceeds the limit of 255.");
}

// Two kinds of refusal: a name that is too long throws, while one that is malformed returns false
// and leaves the reaction to the caller.
bool Storable(const std::string& name)
{
    CheckLength(name);
    return engine::IsValidName(name);
}

// Has to run after each write to the schema. It drops the type registry, the heap's caches and the
// schema cache; the last also holds the answers of MembersAbove, FindDiagramByPairD and
// MemberEntries, which would otherwise still describe the old classes.
void SchemaChanged()
{
    engine::Db& db = engine::Db::Current();
    StoreTypeRegistry::Of(db).Invalidate();
    engine::Heap::Of(db).DropCaches();
    dictm::DropSchemaCache();
}

} // namespace dicto

// ---------------------------------------------------------------- object and status

namespace {
// Computed while statics are initialised, so it must not start SQLite (the run time configures
// SQLite's log before initialising it): the library's version and a parse of a declaration.
int ComputeAvailable()
{
    // Comes before the tests, so the checks are registered even when the answer turns out to be 0.
    dictw::RegisterDictionaryChecks();
    // SQLite numbers its versions as major * 1000000 + minor * 1000 + patch, so 3040000 is 3.40.0.
    if (sqlite3_libversion_number() < 3040000)
        return 0;
    // An exception that leaves the initialiser of a static ends the program, so a failing parse is
    // turned into 0 here.
    try {
        return StoreParseDeclarations("class A { int32 x; set<A> s; }").size() == 1 ? 1 : 0;
    } catch (...) {
        return 0;
    }
}
} // namespace

// The initialiser also makes the call that registers the dictionary checks; removing this static
// would remove that call.
int StoreDictionary::g_available = ComputeAvailable();

StoreDictionary::StoreDictionary() : m_item("Dictionary") {}
// An empty item name falls back to the name the default constructor uses, so m_item is not empty
// after construction.
StoreDictionary::StoreDictionary(const CString& item) : m_item(U(item))
{
    if (m_item.empty())
        m_item = "Dictionary";
}
StoreDictionary::~StoreDictionary() = default;

// Resets the state of walks only. The item name stays, so the same object can go on answering
// questions afterwards.
void StoreDictionary::Finish()
{
    m_cursors.DropAll();
    m_relatedSeen.clear();
    m_relatedLeft.clear();
    m_bRelatedRead = false;
}

CString StoreDictionary::GetItemName() const
{
    return F(m_item);
}

// Common way into the cursors for the queries by example: relation builds the rows, and test,
// where one is passed, decides a fully given question. The tests in IsDefined and TestNamePair
// read their filters without checking for null, so a test may run only when all arguments are
// given.
bool StoreDictionary::RunQbe(Op op, StoreQbeArgs& args, const StoreQbeRelation& relation, const StoreQbeTest& test)
{
    return m_cursors.Run(op, args, relation, test);
}

void StoreDictionary::EnsureLoaded()
{
    dictm::EnsureItem(m_item);
}

// The key has the form "Class.member" and is set even if the member does not exist; SetScope takes
// such a key apart again. The result is 1 only for a member the class declares itself and that is
// not secondary.
int StoreDictionaryAccess::OpenEntryDictionary(const CString&, const CString& cls, const CString& member,
                                               CString& entryKey)
{
    entryKey = cls;
    entryKey += F(".");
    entryKey += member;
    auto m = dictm::FindMember(U(cls), U(member));
    if (!m)
        return 0;
    return (m->inherited || (m->flags & kMemberSecondary)) ? 0 : 1;
}

// ---------------------------------------------------------------- writing the dictionary

void StoreDictionary::DeclareTypes(const CString& text)
{
    dictw::Apply(U(text), "");
    // Dropped after the write: if the caches went first, a read during Apply could fill them again
    // from the old schema.
    SchemaChanged();
}

void StoreDictionary::StoreDeclarationText(const CString& name, const CString& text)
{
    dictw::Apply(U(text), U(name));
    SchemaChanged();
}

// 0 stands for a name that is no type.
int StoreDictionary::GetTypeId(const CString& name)
{
    auto t = dictm::FindType(U(name));
    return t ? static_cast<int>(t->id) : 0;
}

// ---------------------------------------------------------------- names, classes and the schema

BOOL StoreDictionary::IsDefined(CString& name)
{
    // A walk lists the item's elements only, while the test of one name is wider: for the default
    // item it also accepts roots and types other than scalars, payloads and collections. A name
    // can therefore test as defined without turning up in the walk.
    StoreQbeArgs a;
    a.Text(name);
    const std::string item = m_item;
    return RunQbe(
        kOpIsDefined, a,
        [&](const StoreQbeFilters&) {
            std::vector<Row> rows;
            for (const dictm::ElemRow& e : dictm::Elements(item))
                rows.push_back({V::T(e.name)});
            return rows;
        },
        [&](const StoreQbeFilters& f) {
            const std::string& n = f[0]->text;
            if (dictm::FindElement(item, n))
                return true;
            if (!dictm::IsDefaultItem(item))
                return false;
            auto t = dictm::FindType(n);
            if (t && t->kind != dictm::kScalar && t->kind != dictm::kPayload && t->kind != dictm::kCollection)
                return true;
            return dictm::FindRoot(n).has_value();
        });
}

BOOL StoreDictionary::IsDefined(const CString& name)
{
    if (name.IsEmpty())
        return FALSE;
    // The query form takes its argument by reference and may write to it; the copy keeps the
    // caller's name unchanged. Empty names are answered before this and do not reach it.
    CString copy = name;
    return IsDefined(copy);
}

BOOL StoreDictionary::IsClassA(CString& name)
{
    StoreQbeArgs a;
    a.Text(name);
    // Both branches must apply the same flag test, or a question about one name and a walk over
    // the names would disagree.
    return RunQbe(kOpIsClassA, a, [this](const StoreQbeFilters& f) {
        std::vector<Row> rows;
        if (f[0]) { // a test of one name reads that element alone
            if (auto e = dictm::FindElement(m_item, f[0]->text); e && (e->flags & dictm::kRegistered))
                rows.push_back({V::T(e->name)});
            return rows;
        }
        for (const dictm::ElemRow& e : dictm::Elements(m_item))
            if (e.flags & dictm::kRegistered)
                rows.push_back({V::T(e.name)});
        return rows;
    });
}

// Built like IsClassA, but on kChosen. The flags are tested separately, so one element can pass
// both.
BOOL StoreDictionary::IsClassB(CString& name)
{
    StoreQbeArgs a;
    a.Text(name);
    return RunQbe(kOpIsClassB, a, [this](const StoreQbeFilters& f) {
        std::vector<Row> rows;
        if (f[0]) { // a test of one name reads that element alone
            if (auto e = dictm::FindElement(m_item, f[0]->text); e && (e->flags & dictm::kChosen))
                rows.push_back({V::T(e->name)});
            return rows;
        }
        for (const dictm::ElemRow& e : dictm::Elements(m_item))
            if (e.flags & dictm::kChosen)
                rows.push_back({V::T(e.name)});
        return rows;
    });
}

// The first place that knows the name decides: type, root, definition, attribute owner, named
// value, and last a type text. That holds for a refusal too: a scalar type or a root without a
// type name returns FALSE without looking further. On FALSE text is left as it was.
BOOL StoreDictionary::ReadDefinitionText(const CString& name, CString& text)
{
    const std::string n = U(name);
    if (n.empty())
        return FALSE;
    if (auto t = dictm::FindType(n)) {
        if (t->kind == dictm::kAlias) {
            text = F(t->aliasOf);
            return TRUE;
        }
        if (t->kind == dictm::kClass || t->kind == dictm::kSpecial || t->kind == dictm::kCompound) {
            text = name;
            return TRUE;
        }
        if (t->kind == dictm::kCollection) {
            text = F(t->elemType);
            return TRUE;
        }
        return FALSE;
    }
    if (auto r = dictm::FindRoot(n)) {
        if (r->typeName.empty())
            return FALSE;
        text = F(r->typeName);
        return TRUE;
    }
    if (auto c = dictdb::TextOf("SELECT class FROM definition WHERE name = ?", n)) {
        text = F(*c);
        return TRUE;
    }
    // an attribute owner key: its stored query text
    if (auto q =
            dictdb::TextOf("SELECT value FROM attribute WHERE owner = ? AND name = 'query' ORDER BY node LIMIT 1", n)) {
        text = F(*q);
        return TRUE;
    }
    // a named-value key: the query of the value node named so
    if (auto q =
            dictdb::TextOf("SELECT q.value FROM attribute k JOIN attribute q ON q.owner = k.owner AND q.node = k.node"
                           " AND q.name = 'query' WHERE k.name = 'name' AND k.value = ? LIMIT 1",
                           n)) {
        text = F(*q);
        return TRUE;
    }
    // Only texts with dimensions or a pointer are of use here, since a bare type name was already
    // settled by the type lookup. "A[3]" gives A if A is a type and FALSE if not; an element that
    // is neither class nor collection is given without a lookup.
    if (auto t = StoreTypeText::Parse(n); t && (t->HasDims() || t->pointer)) {
        if (t->base == StoreTypeText::Base::Class || t->base == StoreTypeText::Base::Collection) {
            if (!dictm::FindType(t->name))
                return FALSE;
            text = F(t->name);
            return TRUE;
        }
        text = F(t->name);
        return TRUE;
    }
    return FALSE;
}

// First turns cls into a class, through an alias or a definition; a plain class name that is
// neither gives FALSE. Then type must be that class or derive from it. With a definition D on
// class A and a type B derived from A, asking for B and D sets scratch to A.
BOOL StoreDictionary::FindShellByParts(const CString& type, CString& scratch, const CString& cls)
{
    const std::string c = U(cls);
    std::string base;
    if (auto t = dictm::FindType(c); t && t->kind == dictm::kAlias)
        base = dictm::Unalias(c);
    else if (auto d = dictdb::TextOf("SELECT class FROM definition WHERE name = ?", c))
        base = *d;
    if (base.empty())
        return FALSE;
    const std::string ty = dictm::Unalias(U(type));
    std::vector<std::string> chain{ty};
    for (const std::string& b : dictm::BasesOf(ty))
        chain.push_back(b);
    if (std::find(chain.begin(), chain.end(), base) == chain.end())
        return FALSE;
    scratch = F(base);
    return TRUE;
}

// Each name heads its own chain, so it can be the answer itself: for B and C both under A the
// result is A, and for B and A it is A as well. The chain of a is searched from the nearest name
// up, so the first hit is the closest to a. Names unknown to the item are refused first.
BOOL StoreDictionary::FindCommonClass(const CString& a, const CString& b, CString& out)
{
    const std::string sa = U(a), sb = U(b);
    if (!KnownInItem(m_item, sa) || !KnownInItem(m_item, sb))
        return FALSE;
    std::vector<std::string> ca{sa};
    for (const std::string& x : Above(m_item, sa))
        ca.push_back(x);
    std::vector<std::string> cb{sb};
    for (const std::string& x : Above(m_item, sb))
        cb.push_back(x);
    for (const std::string& x : ca)
        if (std::find(cb.begin(), cb.end(), x) != cb.end()) {
            out = F(x);
            return TRUE;
        }
    return FALSE;
}

// Rows are pairs of a lower name and a name above it at whatever distance. The rows built from one
// given name or from none leave out a name paired with itself, but the test of two given names
// accepts equal ones.
BOOL StoreDictionary::TestNamePair(CString& a, CString& b)
{
    StoreQbeArgs args;
    args.Text(a).Text(b);
    const std::string item = m_item;
    return RunQbe(
        kOpTestNamePair, args,
        [&](const StoreQbeFilters& f) {
            std::vector<Row> rows;
            if (f[1] && !f[0]) {
                for (const std::string& l : Below(item, f[1]->text))
                    rows.push_back({V::T(l), V::T(f[1]->text)});
            } else if (f[0] && !f[1]) {
                for (const std::string& u : Above(item, f[0]->text))
                    rows.push_back({V::T(f[0]->text), V::T(u)});
            } else {
                // With neither name given, each lower name is paired with all names above it: C
                // under B under A gives (C, B), (C, A) and (B, A).
                for (const dictm::ParentRow& p : dictm::Parents(item))
                    for (const std::string& u : Above(item, p.lower))
                        rows.push_back({V::T(p.lower), V::T(u)});
            }
            return rows;
        },
        [&](const StoreQbeFilters& f) {
            const std::string& x = f[0]->text;
            const std::string& y = f[1]->text;
            if (x == y)
                return true;
            const auto up = Above(item, x);
            return std::find(up.begin(), up.end(), y) != up.end();
        });
}

namespace {
// qualifier ('*', dims) and base part of a type text.
std::pair<std::string, std::string> SplitQualifier(const std::string& typeText)
{
    // The star comes first and a dimension of 0 is written as empty brackets, so a pointer type
    // with dimensions 3 and 0 has the qualifier "*[3][]". A text that does not parse is passed on
    // whole as the base, with an empty qualifier.
    auto t = StoreTypeText::Parse(typeText);
    if (!t)
        return {"", typeText};
    std::string q = t->pointer ? "*" : "";
    for (std::uint32_t d : t->dims)
        q += d ? "[" + std::to_string(d) + "]" : "[]";
    return {q, t->base == StoreTypeText::Base::Collection ? t->collection + "<" + t->name + ">" : t->name};
}
} // namespace

BOOL StoreDictionary::FindDefinitionByParts(const CString& name, CString& member, CString& qualifier, CString& type)
{
    StoreQbeArgs a;
    a.GivenText(name).Text(member).Text(qualifier).Text(type);
    const std::string cls = U(name);
    return RunQbe(kOpFindDefinitionByParts, a, [&](const StoreQbeFilters&) {
        // The type is split into two columns so that members can be asked for by qualifier, by
        // base type or by both.
        std::vector<Row> rows;
        for (const dictm::MemberRow& m : dictm::MembersOf(cls)) {
            auto [q, b] = SplitQualifier(m.typeText);
            rows.push_back({V::T(cls), V::T(m.name), V::T(q), V::T(b)});
        }
        return rows;
    });
}

namespace {
// The special class a type text, class or definition designates (with its bases); nullopt when none.
std::optional<dictm::TypeRow> SpecialClassOf(const std::string& text)
{
    std::string cls = ClassOfText(text);
    if (cls.empty())
        return std::nullopt;
    // The class itself comes before its bases, so its own format wins over an inherited one. A
    // special class without a format is passed over and the search goes on.
    std::vector<std::string> chain{cls};
    for (const std::string& b : dictm::BasesOf(cls))
        chain.push_back(b);
    for (const std::string& c : chain)
        if (auto t = dictm::FindType(c); t && t->kind == dictm::kSpecial && !t->format.empty())
            return t;
    return std::nullopt;
}
} // namespace

BOOL StoreDictionary::FindDefinitionByPartsB(const CString& typeOrDef, CString& format, CString& codec, int& flag, int*)
{
    auto t = SpecialClassOf(U(typeOrDef));
    if (!t)
        return FALSE;
    format = F(t->format);
    // A format that ends in "-b" gives codec B, anything else A. The length is tested first
    // because size() - 2 would wrap around for a shorter text and make substr throw.
    codec = F(t->format.size() >= 2 && t->format.substr(t->format.size() - 2) == "-b" ? "B" : "A");
    flag = 1;
    return TRUE;
}

namespace {
StoreClassLookup DictLookup()
{
    // Captures nothing, so the returned function does not depend on the life of its maker. Aliases
    // are resolved before the lookup; scalars and payloads have no class shape and give nullopt.
    return [](std::string_view name) -> std::optional<StoreClassShape> {
        auto t = dictm::FindType(dictm::Unalias(std::string(name)));
        if (!t || t->kind == dictm::kScalar || t->kind == dictm::kPayload)
            return std::nullopt;
        StoreClassShape s;
        s.kind = t->kind;
        s.size = static_cast<std::uint32_t>(t->size);
        return s;
    };
}
} // namespace

BOOL StoreDictionary::GetTypeWidth(const CString& type, int& width)
{
    auto t = StoreTypeText::Parse(U(type));
    if (!t)
        return FALSE;
    auto slot = SlotOf(*t, DictLookup());
    // 0x7FFFFFFF is 2147483647, the largest value an int holds; a greater width is refused rather
    // than cut by the cast below.
    if (!slot || slot->width > 0x7FFFFFFF)
        return FALSE;
    width = static_cast<int>(slot->width);
    return TRUE;
}

// Number of elements in a fixed array: "[3][4]" gives 12, and a type without dimensions gives 1.
// Dynamic types are refused, as are classes and collections whose name is not a known type. On
// FALSE n keeps its value.
BOOL StoreDictionary::FindListByPair(const CString& type, int& n)
{
    auto t = StoreTypeText::Parse(U(type));
    if (!t || t->IsDynamic())
        return FALSE;
    if ((t->base == StoreTypeText::Base::Class || t->base == StoreTypeText::Base::Collection) &&
        !dictm::FindType(dictm::Unalias(t->name)))
        return FALSE;
    unsigned long long p = 1;
    for (std::uint32_t d : t->dims) {
        // Checked after each step: p is below 2^31 before the multiplication and d below 2^32, so
        // the product fits in 64 bits and cannot wrap before the test sees it.
        p *= d;
        if (p > 0x7FFFFFFF)
            return FALSE;
    }
    n = static_cast<int>(p);
    return TRUE;
}

void StoreDictionary::FillPanelByParts(const CString& counted, const CString&, const CString& entryType, int count)
{
    std::string t = U(counted);
    // A type without a ready counted text gets one from its parts: entry type "A" and count 5 make
    // "A[5]". Only a text that parses is remembered, and it goes into the session, not into the
    // database.
    if (t.empty())
        t = U(entryType) + "[" + std::to_string(count) + "]";
    if (StoreTypeText::Parse(t))
        TheSession().countedTypes.insert(t);
}

// Takes a key of the form "Class.member" apart at the first dot, so further dots belong to the
// member part. If there is no dot or no such member, text is emptied, not left as it was.
BOOL StoreDictionary::SetScope(const CString& key, CString& text)
{
    const std::string k = U(key);
    const auto dot = k.find('.');
    if (dot != std::string::npos) {
        if (auto m = dictm::FindMember(k.substr(0, dot), k.substr(dot + 1))) {
            text = F(m->typeText);
            return TRUE;
        }
    }
    text.Empty();
    return FALSE;
}

BOOL StoreDictionary::SplitName(const CString& t, CString& prefix, CString& element)
{
    // Split into local strings first, so that prefix and element change only on success.
    std::string p, e;
    if (!StoreTypeKind::SplitName(U(t), p, e))
        return FALSE;
    prefix = F(p);
    element = F(e);
    return TRUE;
}

BOOL StoreDictionary::GetDimensionCount(const CString& t, int& n)
{
    return StoreTypeKind::GetDimensionCount(U(t), n) ? TRUE : FALSE;
}

BOOL StoreDictionary::GetDimensionSize(const CString& t, int d, int& size)
{
    return StoreTypeKind::GetDimensionSize(U(t), d, size) ? TRUE : FALSE;
}

namespace {
[[noreturn]] void ArrayTypeFail(const std::string& t)
{
    engine::Throw(kErrArrayType, "'" + t + "' is an array type.");
}
} // namespace

// An array type is an error here and throws, whereas a text that does not parse is merely FALSE.
// The dimensions are tested before the pointer, so an array of pointers throws as well.
BOOL StoreDictionary::IsCompoundValue(const CString& t)
{
    const std::string s = U(t);
    auto p = StoreTypeText::Parse(s);
    if (!p)
        return FALSE;
    if (p->HasDims())
        ArrayTypeFail(s);
    if (p->pointer || p->base != StoreTypeText::Base::Class)
        return FALSE;
    auto ty = dictm::FindType(dictm::Unalias(p->name));
    return ty && ty->kind == dictm::kCompound;
}

// Gives the name of the link that the member belongs to. The array test comes before the link
// lookup, so an array member throws even if it has no link. A missing member or one without a link
// returns FALSE and leaves r alone.
BOOL StoreDictionary::ResolveAddress(CString& r, const CString& cls, const CString& entry)
{
    auto m = dictm::FindMember(U(cls), U(entry));
    if (!m)
        return FALSE;
    if (auto p = StoreTypeText::Parse(m->typeText); p && p->HasDims())
        ArrayTypeFail(m->typeText);
    auto l = dictm::LinkOfMember(U(cls), U(entry));
    if (!l)
        return FALSE;
    r = F(l->name);
    return TRUE;
}

BOOL StoreDictionary::IsPlainText(const CString& link, const CString& cls, CString& k)
{
    auto l = FindVisibleLink(m_item, U(link), U(cls));
    if (!l)
        return FALSE;
    const std::string side = SideAt(*l, U(cls));
    if (side.empty())
        return FALSE;
    // k works both ways: left empty it receives the side word, otherwise it is compared with it. A
    // link without a side at cls has already returned FALSE.
    if (k.IsEmpty()) {
        k = F(side);
        return TRUE;
    }
    return U(k) == side;
}

BOOL StoreDictionary::IsPlainText(const CString& link, const CString& cls, const CString& k)
{
    CString copy = k; // an empty side word asks whether the link has a side at cls at all
    return IsPlainText(link, cls, copy);
}

// A type without the text form does not end the question; a definition of the same name may still
// have it. A missing definition counts as 0.
BOOL StoreDictionary::TestDiagramByNameA(const CString& name)
{
    const std::string n = U(name);
    if (auto t = dictm::FindType(n); t && t->textForm)
        return TRUE;
    return dictdb::IntOr(0, "SELECT text_form FROM definition WHERE name = ?", n) != 0;
}

BOOL StoreDictionary::TestBrowseByNameA(const CString& node)
{
    auto t = dictm::FindType(dictm::Unalias(U(node)));
    return t && dictm::HasStoredObjects(t->id);
}

// Types go before definitions. For a name that is neither, and for a scalar without a definition
// of that name, out becomes empty.
void StoreDictionary::GetMemberType(const CString& name, CString& out)
{
    const std::string n = U(name);
    std::string w = KindWord(n);
    if (w.empty() && dictdb::Exists("SELECT 1 FROM definition WHERE name = ?", n))
        w = "definition";
    out = F(w);
}

// True for an item that is too large or too deep: 300 elements pass and 301 do not, a depth of 12
// passes and 13 does not. Testing the lower names is enough, since a name that is lower to nothing
// has depth 0.
BOOL StoreDictionary::IsNestedKindBarred()
{
    const auto elems = dictm::Elements(m_item);
    if (elems.size() > 300)
        return TRUE;
    for (const dictm::ParentRow& p : dictm::Parents(m_item))
        if (Depth(m_item, p.lower) > 12)
            return TRUE;
    return FALSE;
}

void StoreDictionary::ListDefinitionNames(CStringList& list)
{
    // The set merges the two tables: a name found in both appears once, and the result is sorted.
    std::set<std::string> names;
    {
        Stmt s("SELECT name FROM definition");
        while (s.Row())
            names.insert(s.Text(0));
    }
    {
        Stmt s("SELECT name FROM odiagram");
        while (s.Row())
            names.insert(s.Text(0));
    }
    std::vector<std::string> out;
    // Names that begin with "~" are left out; rfind from position 0 can match only at the start.
    // The rest is appended, so what the list held before stays in front.
    for (const std::string& n : names)
        if (n.rfind("~", 0) != 0)
            out.push_back(n);
    StoreAppendList(list, out);
}

// A name may stand for a definition, a diagram or both, and whatever exists goes together with its
// dependent rows in one write scope. An unknown name returns before that scope is opened.
BOOL StoreDictionary::DeleteDefinitionByName(const CString& name)
{
    const std::string n = U(name);
    const bool def = dictdb::Exists("SELECT 1 FROM definition WHERE name = ?", n);
    const bool dia = dictdb::Exists("SELECT 1 FROM odiagram WHERE name = ?", n);
    if (!def && !dia)
        return FALSE;
    dictdb::WriteScope scope;
    if (def) {
        dictdb::Exec("DELETE FROM definition WHERE name = ?", n);
        dictdb::Exec("DELETE FROM def_entry WHERE definition = ?", n);
        dictdb::Exec("DELETE FROM def_node WHERE definition = ?", n);
        // A definition's attributes are not stored under its bare name but under an owner key: for
        // "Box" that is "~attr:Box".
        dictdb::Exec("DELETE FROM attribute WHERE owner = ?", std::string("~attr:") + n);
    }
    if (dia) {
        dictdb::Exec("DELETE FROM odiagram WHERE name = ?", n);
        dictdb::Exec("DELETE FROM odiagram_node WHERE diagram = ?", n);
        dictdb::Exec("DELETE FROM odiagram_link WHERE diagram = ?", n);
    }
    scope.Done();
    return TRUE;
}

// ---------------------------------------------------------------- members and entries

BOOL StoreDictionary::FindDiagramByPairC(const CString& cls, CString& member)
{
    StoreQbeArgs a;
    a.GivenText(cls).Text(member);
    // Lists only the members the class declares itself; FindDiagramByPairD gives those of the
    // classes above it in the item's tree.
    return RunQbe(kOpFindDiagramByPairC, a, [&](const StoreQbeFilters&) {
        const std::string c = U(cls);
        std::vector<Row> rows;
        for (const dictm::MemberRow& m : dictm::OwnMembers(c))
            rows.push_back({V::T(c), V::T(m.name)});
        return rows;
    });
}

BOOL StoreDictionary::FindDiagramByPairD(const CString& cls, CString& member)
{
    StoreQbeArgs a;
    a.GivenText(cls).Text(member);
    return RunQbe(kOpFindDiagramByPairD, a, [&](const StoreQbeFilters&) {
        // kept with the schema cache: the item's tree and the members change only by a write
        dictm::EnsureItem(m_item);
        const std::string c = U(cls);
        // The prefix must differ from those of the other cached answers ("members-above:",
        // "entries:"). The cache holds untyped pointers and the cast below does not check them, so
        // a shared key would read one kind of answer as another.
        std::string key = "above:" + m_item;
        key += '\0';
        key += c;
        if (const std::shared_ptr<const void>& slot = dictm::CachedAnswer(key))
            return *std::static_pointer_cast<const std::vector<Row>>(slot);
        auto rows = std::make_shared<std::vector<Row>>();
        for (const std::string& name : *MembersAbove(m_item, c))
            rows->push_back({V::T(c), V::TW(name)});
        // Looked up again instead of holding on to the first reference, because MembersAbove adds
        // its own answers to the same cache in between.
        dictm::CachedAnswer(key) = rows;
        return *rows;
    });
}

BOOL StoreDictionary::FindDiagramByPairE(CString& name, const CString& node)
{
    StoreQbeArgs a;
    a.Text(name).GivenText(node);
    const std::string n = U(node);
    return RunQbe(kOpFindDiagramByPairE, a, [&](const StoreQbeFilters&) {
        std::vector<Row> rows;
        // The names at every depth below node are listed, not just those directly under it, and
        // node itself is left out.
        for (const std::string& l : Below(m_item, n))
            rows.push_back({V::T(l), V::T(n)});
        return rows;
    });
}

BOOL StoreDictionary::NextMemberOfClass(const CString& cls, CString& member, CString& typeText, CString& label)
{
    StoreQbeArgs a;
    a.GivenText(cls).Text(member).Text(typeText).Text(label);
    const std::string c = U(cls);
    return RunQbe(kOpNextMemberOfClass, a, [&](const StoreQbeFilters&) {
        std::vector<Row> rows;
        // A member without a label shows its own name in that column, so the label column is not
        // left empty for it.
        for (const dictm::MemberRow& m : dictm::MembersOf(c))
            rows.push_back({V::T(c), V::T(m.name), V::T(m.typeText), V::T(m.label.empty() ? m.name : m.label)});
        return rows;
    });
}

namespace {

// Wraps the label in single quotes and doubles the ones inside: it's becomes 'it''s'.
std::string QuoteLabel(const std::string& l)
{
    std::string out = "'";
    for (char c : l) {
        out += c;
        if (c == '\'')
            out += '\'';
    }
    return out + "'";
}

std::string MemberLine(const dictm::MemberRow& m)
{
    std::string base = m.typeText, dims;
    // Dimensions move from the type to behind the member's name: a member x of type "A[4]" is
    // written as "A x[4]". This relies on the type text beginning with its element text, so that
    // the remainder is exactly the dimensions.
    if (auto t = StoreTypeText::Parse(m.typeText); t && t->HasDims()) {
        base = t->ElementText();
        dims = m.typeText.substr(base.size());
    }
    std::string line = "  " + base + " " + m.name + dims;
    if (m.flags & kMemberHidden)
        line += " hidden";
    if (m.flags & kMemberMarked)
        line += " marked";
    if (m.flags & kMemberSecondary)
        line += " secondary";
    if (m.indexNo)
        line += " index " + std::to_string(m.indexNo);
    if (m.required)
        line += " required";
    if (!m.label.empty())
        line += " label " + QuoteLabel(m.label);
    return line + ";";
}

} // namespace

// Writes a type out as a declaration, or a definition as its condition or its list of paths. Types
// go first; a scalar, payload or collection returns FALSE even if a definition has the same name.
// The text is put together from the stored parts, while NextMember hands out the text kept in the
// dictionary.
BOOL StoreDictionary::FirstMember(const CString& name, CString& text)
{
    const std::string n = U(name);
    const std::string crlf = "\r\n";
    if (auto t = dictm::FindType(n)) {
        std::string out;
        if (t->kind == dictm::kAlias) {
            out = "alias " + t->name + " = " + t->aliasOf;
        } else if (t->kind == dictm::kClass || t->kind == dictm::kSpecial || t->kind == dictm::kCompound) {
            // Special classes are written with the word "class" too; the format in parentheses is
            // added below. A compound gets no home, even if one is stored.
            out = (t->kind == dictm::kCompound ? "compound " : "class ") + t->name;
            if (t->baseId)
                if (auto b = dictm::FindTypeById(t->baseId))
                    out += " : " + b->name;
            if (!t->format.empty())
                out += " (" + t->format + ")";
            if (t->home && t->kind != dictm::kCompound)
                out += " home " + std::to_string(t->home);
            out += " {" + crlf;
            // Own members only: inherited ones are implied by the base named in the heading.
            for (const dictm::MemberRow& m : dictm::OwnMembers(n))
                out += MemberLine(m) + crlf;
            out += "}";
            Stmt v("SELECT id, text FROM field_value WHERE type_id = ? ORDER BY id");
            v.Args(t->id);
            // The empty string marks the first round: values 1 low and 2 high become " values 1
            // low, 2 high", and a type without values adds nothing.
            std::string values;
            while (v.Row())
                values += (values.empty() ? " values " : ", ") + std::to_string(v.Int(0)) + " " + v.Text(1);
            out += values;
        } else {
            return FALSE;
        }
        text = F(out);
        return TRUE;
    }
    Stmt d("SELECT kind, coalesce(cond, '') FROM definition WHERE name = ?");
    d.Args(n);
    if (!d.Row())
        return FALSE;
    // A definition of kind 2 is answered with its condition; the other kinds are written as their
    // entries.
    if (d.Int(0) == 2) {
        text = F(d.Text(1));
        return TRUE;
    }
    std::string out;
    Stmt e("SELECT path FROM def_entry WHERE definition = ? ORDER BY ord");
    e.Args(n);
    while (e.Row()) {
        if (!out.empty())
            out += crlf;
        // Paths are stored with kUnit between the steps and shown with dots. The line break goes
        // before each further path, so the text has none at its end.
        out += Join(Split(e.Text(0), kUnit), '.');
    }
    text = F(out);
    return TRUE;
}

BOOL StoreDictionary::NextMember(const CString& name, CString& text)
{
    StoreQbeArgs a;
    a.GivenText(name).Text(text);
    const std::string n = U(name);
    return RunQbe(kOpNextMember, a, [&](const StoreQbeFilters&) {
        // At most one row: a type in text form gives its stored declaration, otherwise a
        // definition in text form gives its condition. A type without the text form does not hide
        // a definition of the same name.
        std::vector<Row> rows;
        if (auto t = dictm::FindType(n); t && t->textForm)
            rows.push_back({V::T(n), V::T(t->decl)});
        else {
            Stmt d("SELECT coalesce(cond, '') FROM definition WHERE name = ? AND text_form <> 0");
            d.Args(n);
            if (d.Row())
                rows.push_back({V::T(n), V::T(d.Text(0))});
        }
        return rows;
    });
}

// An unknown member gives FALSE, the same answer as a known one that is not hidden.
BOOL StoreDictionary::TestEntryFlagA(const CString& cls, const CString& member)
{
    auto m = dictm::FindMember(U(cls), U(member));
    return m && (m->flags & kMemberHidden);
}

BOOL StoreDictionary::TestEntryFlagB(const CString& cls, const CString& member)
{
    auto m = dictm::FindMember(U(cls), U(member));
    return m && (m->flags & kMemberMarked);
}

int StoreDictionary::GetEntryValueA(const CString& cls, const CString& member)
{
    // 0 means no index number and also no such member; GetEntryValueB treats required in the same
    // way.
    auto m = dictm::FindMember(U(cls), U(member));
    return m ? m->indexNo : 0;
}

int StoreDictionary::GetEntryValueB(const CString& cls, const CString& member)
{
    auto m = dictm::FindMember(U(cls), U(member));
    return m ? m->required : 0;
}

// Gathers the facts about all members of a class in one map, where TestEntryFlagA and its
// neighbours look up one member per call. The map is shared with the cache; a caller that keeps
// the pointer goes on seeing the old schema after SchemaChanged and should ask again.
std::shared_ptr<const StoreMemberEntries> StoreDictionary::MemberEntries(const CString& cls)
{
    const std::string c = U(cls);
    const std::string key = "entries:" + c;
    if (const std::shared_ptr<const void>& slot = dictm::CachedAnswer(key))
        return std::static_pointer_cast<const StoreMemberEntries>(slot);
    {
        auto entries = std::make_shared<StoreMemberEntries>();
        dictm::VisitMembers(c, [&](const dictm::MemberRow& m, bool inherited) {
            StoreMemberEntry e;
            e.typeText = F(m.typeText);
            e.hidden = (m.flags & kMemberHidden) ? TRUE : FALSE;
            e.marked = (m.flags & kMemberMarked) ? TRUE : FALSE;
            e.indexNo = m.indexNo;
            e.required = m.required;
            e.inherited = inherited ? TRUE : FALSE;
            entries->emplace(F(m.name), std::move(e)); // the first of a name stays
        });
        dictm::CachedAnswer(key) = entries;
        return entries;
    }
}

// Two kinds of rows share the three columns: member, class and type text for members that are
// inherited or secondary, and link name with its two classes for secondary links. The given
// filters only spare reading other members and classes; the link rows are added whatever was
// given.
BOOL StoreDictionary::FindEntryText(CString& a, CString& b, CString& c)
{
    StoreQbeArgs args;
    args.Text(a).Text(b).Text(c);
    return RunQbe(kOpFindEntryText, args, [](const StoreQbeFilters& f) {
        std::vector<Row> rows;
        auto addMembers = [&rows, &f](const dictm::TypeRow& t) {
            if (f[0]) {
                // A given member is looked up alone (the tree asks one member at a time).
                for (const dictm::MemberRow& m : dictm::MembersNamed(t.name, f[0]->text))
                    if (m.inherited || (m.flags & kMemberSecondary))
                        rows.push_back({V::T(m.name), V::T(t.name), V::T(m.typeText)});
                return;
            }
            for (const dictm::MemberRow& m : dictm::MembersOf(t.name))
                if (m.inherited || (m.flags & kMemberSecondary))
                    rows.push_back({V::T(m.name), V::T(t.name), V::T(m.typeText)});
        };
        if (f[1]) {
            // A given class is read alone (the tree asks one class at a time).
            if (auto t = dictm::FindType(f[1]->text);
                t && (t->kind == dictm::kClass || t->kind == dictm::kCompound || t->kind == dictm::kSpecial))
                addMembers(*t);
        } else {
            for (const dictm::TypeRow& t : dictm::AllClasses())
                addMembers(t);
        }
        // Held in a local variable so that the links stay alive for the whole loop.
        const auto links = dictm::SharedSchemaLinks();
        for (const dictm::LinkRow& l : *links) {
            if (!l.secondary)
                continue;
            // Entered in both directions, so that a link is found from either of its classes.
            rows.push_back({V::T(l.name), V::T(l.class1), V::T(l.class2)});
            rows.push_back({V::T(l.name), V::T(l.class2), V::T(l.class1)});
        }
        return rows;
    });
}

BOOL StoreDictionary::FindPanelByParts(const CString& link, const CString&, const CString& c2)
{
    auto l = FindVisibleLink(m_item, U(link), U(c2));
    // The link must be secondary and its side at c2 must be the "set" side; a visible link without
    // a side there gives an empty word and so FALSE.
    return l && l->secondary && SideAt(*l, U(c2)) == "set";
}

BOOL StoreDictionary::TestPanelByPair(const CString& entry, const CString& cls)
{
    return dictdb::Exists("SELECT 1 FROM woffer WHERE class = ? AND entry = ?", U(cls), U(entry));
}

void StoreDictionary::SetPanelByPair(const CString& entry, const CString& cls)
{
    // A malformed name is ignored without a message, but one that is too long throws from
    // Storable.
    if (!Storable(U(entry)) || !Storable(U(cls)))
        return;
    dictdb::WorkspaceScope scope;
    // OR IGNORE lets a row that conflicts with an existing one pass without an error.
    dictdb::Exec("INSERT OR IGNORE INTO woffer (class, entry) VALUES (?, ?)", U(cls), U(entry));
    scope.Done();
}

BOOL StoreDictionary::FillDiagramByPartsC(const CString& cls, const CString& member, int& kind)
{
    auto m = dictm::FindMember(U(cls), U(member));
    if (!m)
        return FALSE;
    auto t = StoreTypeText::Parse(m->typeText);
    // 1 stays for arrays and for texts that do not parse. Otherwise 2 is a scalar, 3 a compound
    // held by value, 4 a pointer, an oid or another class, and 5 a collection. Scalars and
    // collections are tested before the pointer, so a pointer to one of them still gives 2 or 5.
    int k = 1;
    if (t && !t->HasDims()) {
        if (t->base == StoreTypeText::Base::Scalar)
            k = 2;
        else if (t->base == StoreTypeText::Base::Collection)
            k = 5;
        else if (t->pointer || t->base == StoreTypeText::Base::Oid)
            k = 4;
        else if (t->base == StoreTypeText::Base::Class) {
            auto ty = dictm::FindType(dictm::Unalias(t->name));
            k = ty && ty->kind == dictm::kCompound ? 3 : 4;
        }
    }
    kind = k;
    return TRUE;
}

void StoreDictionary::GetBoxStyleNumber(const CString& name, int& v)
{
    const std::string n = U(name);
    // Leaves v at the caller's value for an unknown name; Depth would report 0, as for a top-level
    // one.
    if (!KnownInItem(m_item, n))
        return;
    v = Depth(m_item, n);
}

// Bits add up: a special class gives 0x01 | 0x20 = 0x21, and a class that is also the name of a
// root gives 0x09. 0x10 stands alone and means that nothing else applied, which includes scalars
// and unknown names. The type is looked up with aliases resolved, the root under the name as
// given.
void StoreDictionary::FillBrowseByPair(const CString& element, int& mask)
{
    const std::string n = U(element);
    int m = 0;
    if (auto t = dictm::FindType(dictm::Unalias(n))) {
        switch (t->kind) {
        case dictm::kClass: m |= 0x01; break;
        case dictm::kSpecial: m |= 0x01 | 0x20; break;
        case dictm::kCompound: m |= 0x02; break;
        case dictm::kCollection: m |= 0x04; break;
        default: break;
        }
    }
    if (dictm::FindRoot(n))
        m |= 0x08;
    if (m == 0)
        m = 0x10;
    mask = m;
}

// True for an element of the item that is not a class, special class or compound, also when it
// names no type at all. A name that is not an element gives FALSE, so FALSE alone does not prove
// that it is a class.
BOOL StoreDictionary::FindDiagramByNameB(const CString& name)
{
    const std::string n = U(name);
    auto e = dictm::FindElement(m_item, n);
    if (!e)
        return FALSE;
    auto t = dictm::FindType(dictm::Unalias(n));
    return !(t && (t->kind == dictm::kClass || t->kind == dictm::kSpecial || t->kind == dictm::kCompound));
}
