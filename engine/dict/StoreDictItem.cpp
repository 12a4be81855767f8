// StoreDictionary: links and relations, elements, hierarchy, marks, layout and item files.
#include <engine/dict/StoreDictionary.h>

#include <engine/dict/StoreDictDb.h>
#include <engine/dict/StoreDictOps.h>
#include <engine/dict/StoreItemFile.h>
#include <engine/core/StoreRuntime.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <unordered_set>

#include <fcntl.h>
#include <unistd.h>

using namespace dicto;
using dictdb::Stmt;
using Row = StoreQbeRow;
using V = StoreQbeValue;

// ---------------------------------------------------------------- links and relations

namespace {

// Links of the item's drawing: both ends elements of the item.
std::vector<dictm::VisibleLink> DrawnLinks(const std::string& item)
{
    std::vector<dictm::VisibleLink> out;
    std::vector<dictm::VisibleLink> links = dictm::VisibleLinks(item);
    if (links.empty())
        return out;
    // The ends are looked up one name at a time (an item may have many more elements than links).
    std::map<std::string, bool> isElement;
    // Each name is looked up once and the answer, yes or no, is kept in isElement, so a class that
    // ends ten links costs one query.
    auto element = [&](const std::string& name) {
        auto it = isElement.find(name);
        if (it == isElement.end())
            it = isElement.emplace(name, dictm::FindElement(item, name).has_value()).first;
        return it->second;
    };
    for (dictm::VisibleLink& l : links)
        if (element(l.from) && element(l.to))
            out.push_back(std::move(l));
    return out;
}

// The item's parent links, narrowed by a given lower or upper name (in the order of the whole
// list); nullptr leaves a side open.
std::vector<dictm::ParentRow> ParentsMatching(const std::string& item, const std::string* lower,
                                              const std::string* upper)
{
    // A lower name has at most one upper, so the first branch gives zero or one row; with both
    // names given the row stays only if the pair really is linked. It returns even when empty,
    // because falling through would list parents nobody asked for.
    std::vector<dictm::ParentRow> out;
    if (lower) {
        if (auto up = dictm::UpperOf(item, *lower); up && (!upper || *up == *upper))
            out.push_back({*lower, *up});
        return out;
    }
    if (upper) {
        for (std::string& l : dictm::LowersOf(item, *upper))
            out.push_back({std::move(l), *upper});
        return out;
    }
    return dictm::Parents(item);
}

const std::string* Given(const StoreQbeFilters& f, std::size_t i)
{
    // The pointer refers into f and is good only as long as f is. A given value that is not text
    // counts as open.
    return f[i] && f[i]->kind == V::Text ? &f[i]->text : nullptr;
}

bool Joins(const dictm::VisibleLink& l, const std::string& a, const std::string& b)
{
    return (l.from == a && l.to == b) || (l.from == b && l.to == a);
}

void AddItemLink(const std::string& item, const std::string& name, const std::string& from, const std::string& to,
                 int kind)
{
    if (!Storable(name) || !Storable(from) || !Storable(to))
        return;
    dictm::EnsureItem(item);
    dictdb::WorkspaceScope scope;
    // Deleting first makes a repeated add replace the link instead of doubling it. The new row
    // gets the highest order left plus one: with orders 1, 2 and 3, adding the second link again
    // gives it 4, and the first link of an item gets 1.
    dictdb::Exec("DELETE FROM wlink WHERE item = ? AND name = ? AND from_name = ? AND to_name = ?", item, name, from,
                 to);
    // Adding a link also undoes a hiding that SetDiagramByParts recorded under the same name and
    // the same order of ends.
    dictdb::Exec("DELETE FROM whidden WHERE item = ? AND name = ? AND from_name = ? AND to_name = ?", item, name, from,
                 to);
    const long long ord = dictdb::IntOr(0, "SELECT max(ord) FROM wlink WHERE item = ?", item) + 1;
    dictdb::Exec("INSERT INTO wlink (item, name, kind, from_name, member1, to_name, member2, ord)"
                 " VALUES (?, ?, ?, ?, NULL, ?, NULL, ?)",
                 item, name, kind, from, to, ord);
    dictm::Touch(item);
    scope.Done();
}

} // namespace

BOOL StoreDictionary::FindLinkBothWays(CString& link, CString& c1, CString& m1, CString& c2, CString& m2)
{
    StoreQbeArgs a;
    a.Text(link).Text(c1).Text(m1).Text(c2).Text(m2);
    return RunQbe(kOpFindLinkBothWays, a, [this](const StoreQbeFilters&) {
        std::vector<Row> rows;
        for (const dictm::VisibleLink& l : dictm::VisibleLinks(m_item))
            if (l.kind == 2)
                rows.push_back({V::T(l.name), V::T(l.from), V::T(l.member1), V::T(l.to), V::T(l.member2)});
        return rows;
    });
}

BOOL StoreDictionary::FindRelationship(CString& name, CString& from, CString& to)
{
    StoreQbeArgs a;
    a.Text(name).Text(from).Text(to);
    return RunQbe(kOpFindRelationship, a, [this](const StoreQbeFilters&) {
        std::vector<Row> rows;
        for (const dictm::VisibleLink& l : dictm::VisibleLinks(m_item))
            if (l.kind == 1)
                rows.push_back({V::T(l.name), V::T(l.from), V::T(l.to)});
        return rows;
    });
}

BOOL StoreDictionary::FindDiagramByPartsF(CString& name, CString& from, CString& to)
{
    StoreQbeArgs a;
    a.Text(name).Text(from).Text(to);
    return RunQbe(kOpFindDiagramByPartsF, a, [this](const StoreQbeFilters&) {
        std::vector<Row> rows;
        for (const dictm::VisibleLink& l : DrawnLinks(m_item))
            if (l.kind == 2)
                rows.push_back({V::T(l.name), V::T(l.from), V::T(l.to)});
        return rows;
    });
}

BOOL StoreDictionary::FindDiagramByPartsC(CString& name, CString& from, CString& to)
{
    StoreQbeArgs a;
    a.Text(name).Text(from).Text(to);
    // The first column is the link name for drawn links, but in the lookup form it holds member1,
    // so that the row agrees with the member passed in name. Asking with member owner and class
    // Car, target open, gives owner, Car and the class at the other end.
    return RunQbe(kOpFindDiagramByPartsC, a, [this](const StoreQbeFilters& f) {
        std::vector<Row> rows;
        for (const dictm::VisibleLink& l : DrawnLinks(m_item))
            if (l.kind == 1)
                rows.push_back({V::T(l.name), V::T(l.from), V::T(l.to)});
        // The lookup form (member, class, &target): a relation's target class by its member.
        if (rows.empty() && f[0] && f[1] && !f[2])
            for (const dictm::VisibleLink& l : dictm::VisibleLinks(m_item))
                if (l.kind == 1 && l.member1 == f[0]->text && l.from == f[1]->text)
                    rows.push_back({V::T(l.member1), V::T(l.from), V::T(l.to)});
        return rows;
    });
}

BOOL StoreDictionary::FindDiagramByPartsE(CString& name, CString& from, CString& label, CString& to, CString& label2)
{
    StoreQbeArgs a;
    a.Text(name).Text(from).Text(label).Text(to).Text(label2);
    return RunQbe(kOpFindDiagramByPartsE, a, [this](const StoreQbeFilters&) {
        std::vector<Row> rows;
        for (const dictm::VisibleLink& l : DrawnLinks(m_item))
            if (l.kind == 2)
                rows.push_back({V::T(l.name), V::T(l.from), V::T(l.member1), V::T(l.to), V::T(l.member2)});
        return rows;
    });
}

BOOL StoreDictionary::GetLinkDetails(CString& link, CString& from, CString& d1, CString& to, CString& d2)
{
    StoreQbeArgs a;
    a.Text(link).Text(from).Text(d1).Text(to).Text(d2);
    return RunQbe(kOpGetLinkDetails, a, [this](const StoreQbeFilters&) {
        std::vector<Row> rows;
        // All kinds are listed, drawn or not. The second detail is filled in only for kind 2 and
        // is an empty text for the others.
        for (const dictm::VisibleLink& l : dictm::VisibleLinks(m_item))
            rows.push_back(
                {V::T(l.name), V::T(l.from), V::T(l.detail1), V::T(l.to), V::T(l.kind == 2 ? l.detail2 : "")});
        return rows;
    });
}

BOOL StoreDictionary::TestDiagramByPair(const CString& link, const CString& cls)
{
    auto l = FindVisibleLink(m_item, U(link), U(cls));
    return l && SideAt(*l, U(cls)) == "one";
}

int StoreDictionary::FillDiagramByPair(const CString& from, const CString& to)
{
    const std::string a = U(from), b = U(to);
    if (a == b)
        return 0;
    // Above ends with the topmost name, and a name with nothing above it is its own top. With A
    // over B and A over C, B and C both give A and the answer is 1; A and B also give 1. Equal
    // names were answered 0 before this.
    auto top = [this](const std::string& n) {
        auto up = Above(m_item, n);
        return up.empty() ? n : up.back();
    };
    return top(a) == top(b) ? 1 : 0;
}

BOOL StoreDictionary::FillDiagramByPartsF(const CString& lower, const CString& upper, int& type)
{
    StoreQbeArgs a;
    a.GivenText(lower).GivenText(upper).Int(type);
    return RunQbe(kOpFillDiagramByPartsF, a, [this](const StoreQbeFilters& f) {
        std::vector<Row> rows;
        for (const dictm::ParentRow& p : ParentsMatching(m_item, Given(f, 0), Given(f, 1))) {
            // Given names filter before the types are looked up (one pair is asked per parent link).
            int t = 3;
            // The type stays 3 unless a case below fits: 1 when both names are types of kind
            // kClass or kSpecial, 2 when the lower one is no type but a root whose class is the
            // upper one. A known lower type of another kind keeps 3, since the second case needs
            // lt empty.
            auto lt = dictm::FindType(p.lower);
            auto ut = dictm::FindType(p.upper);
            if (lt && ut && (lt->kind == dictm::kClass || lt->kind == dictm::kSpecial) &&
                (ut->kind == dictm::kClass || ut->kind == dictm::kSpecial))
                t = 1;
            else if (!lt && ut)
                if (auto r = dictm::FindRoot(p.lower); r && ClassOfText(r->name) == ut->name)
                    t = 2;
            rows.push_back({V::T(p.lower), V::T(p.upper), V::N(t)});
        }
        return rows;
    });
}

BOOL StoreDictionary::FillDiagramByPartsF(const CString& lower, const CString& upper, int* type)
{
    if (type)
        return FillDiagramByPartsF(lower, upper, *type);
    int open = kNotSet;
    return FillDiagramByPartsF(lower, upper, open);
}

void StoreDictionary::CreateLink(const CString& name, const CString& from, const CString& to)
{
    AddItemLink(m_item, U(name), U(from), U(to), 1);
}
void StoreDictionary::CreateTwoWayLink(const CString& name, const CString& from, const CString& to)
{
    AddItemLink(m_item, U(name), U(from), U(to), 2);
}
void StoreDictionary::FillDiagramByPartsG(const CString& name, const CString& from, const CString& to)
{
    // Kind 3 links are passed over by the finders that ask for kind 1 or 2; GetLinkDetails, which
    // does not look at the kind when choosing rows, can still list them.
    AddItemLink(m_item, U(name), U(from), U(to), 3);
}

void StoreDictionary::ReadLink(const CString& name, const CString& first, const CString& second)
{
    const std::string n = U(name), a = U(first), b = U(second);
    // A link already visible in either direction is left alone, so its kind and its place in the
    // order stay as they are.
    for (const dictm::VisibleLink& l : dictm::VisibleLinks(m_item))
        if (l.name == n && Joins(l, a, b))
            return;
    // The kind comes from the first schema link of that name, whatever its ends are; a name the
    // schema does not have becomes a link of kind 1.
    int kind = 1;
    for (const dictm::LinkRow& l : dictm::SchemaLinks())
        if (l.name == n) {
            kind = l.kind;
            break;
        }
    AddItemLink(m_item, n, a, b, kind);
}

void StoreDictionary::SetDiagramByParts(const CString& name, const CString& from, const CString& to)
{
    const std::string n = U(name), a = U(from), b = U(to);
    EnsureLoaded();
    dictdb::WorkspaceScope scope;
    // The parameters are numbered so that one binding of each end serves both directions.
    const bool itemLink = dictdb::Exists("SELECT 1 FROM wlink WHERE item = ?1 AND name = ?2 AND ((from_name = ?3 AND "
                                         "to_name = ?4) OR (from_name = ?4 AND to_name = ?3))",
                                         m_item, n, a, b);
    if (itemLink) {
        dictdb::Exec("DELETE FROM wlink WHERE item = ?1 AND name = ?2 AND ((from_name = ?3 AND to_name = ?4) OR "
                     "(from_name = ?4 AND to_name = ?3))",
                     m_item, n, a, b);
    } else {
        // A schema link belongs to the dictionary and not to the item, so it is hidden here
        // instead of deleted. The row stores class1 and class2 in the schema's order, even if the
        // caller named the ends the other way round.
        for (const dictm::LinkRow& l : dictm::SchemaLinks())
            if (l.name == n && ((l.class1 == a && l.class2 == b) || (l.class1 == b && l.class2 == a)))
                dictdb::Exec("INSERT OR IGNORE INTO whidden (item, name, from_name, to_name) VALUES (?, ?, ?, ?)",
                             m_item, n, l.class1, l.class2);
    }
    dictm::Touch(m_item);
    scope.Done();
}

void StoreDictionary::SetDiagramByPartsA(const CString& name, const CString& from, const CString& to,
                                         const CString* item)
{
    const std::string it = item && !item->IsEmpty() ? U(*item) : m_item;
    if (!Storable(U(name)) || !Storable(U(from)) || !Storable(U(to)))
        return;
    dictdb::WorkspaceScope scope;
    dictm::Touch(it);
    // A pick made twice keeps its first place, which matters because PreviewMark lists the picks
    // by ord.
    if (!dictdb::Exists("SELECT 1 FROM wpick WHERE item = ? AND name = ? AND from_name = ? AND to_name = ?", it,
                        U(name), U(from), U(to))) {
        const long long ord = dictdb::IntOr(0, "SELECT max(ord) FROM wpick WHERE item = ?", it) + 1;
        dictdb::Exec("INSERT INTO wpick (item, name, from_name, to_name, ord) VALUES (?, ?, ?, ?, ?)", it, U(name),
                     U(from), U(to), ord);
    }
    scope.Done();
}

// ---------------------------------------------------------------- elements of the item

namespace {
void SetFlag(const std::string& item, const std::string& name, int flag)
{
    dictdb::WorkspaceScope scope;
    // The element must exist before the UPDATE, which would otherwise change no row. The flag is
    // joined to those already set: a row with flags 1 that gets 4 ends with 5, and NULL counts as
    // 0. Nothing is cleared here.
    dictm::AddElement(item, name);
    dictdb::Exec("UPDATE welem SET flags = coalesce(flags, 0) | ? WHERE item = ? AND name = ?", flag, item, name);
    dictm::Touch(item);
    scope.Done();
}
} // namespace

void StoreDictionary::StoreNode(const CString& name)
{
    if (!Storable(U(name)))
        return;
    SetFlag(m_item, U(name), dictm::kRegistered);
}

void StoreDictionary::SetMemberFilter(const CString& name)
{
    const std::string n = U(name);
    if (!Storable(n))
        return;
    // Only an existing element gets the flag. Another name waits in the session's pendingNames and
    // no element is made, in contrast to StoreNode, where SetFlag adds it.
    if (dictm::FindElement(m_item, n))
        SetFlag(m_item, n, dictm::kChosen);
    else
        TheSession().pendingNames.insert(n);
}

void StoreDictionary::SetDiagramValueB(const CString& name)
{
    if (!Storable(U(name)))
        return;
    dictdb::WorkspaceScope scope;
    dictm::AddElement(m_item, U(name));
    scope.Done();
}

void StoreDictionary::SetDiagramValue(const CString& name)
{
    const std::string n = U(name);
    // Without this check SetFlag would create the unknown element just to mark it removed. The row
    // itself stays, and TestDiagramByName reads the flag; SetDiagramValueC is the call that
    // deletes.
    if (!dictm::FindElement(m_item, n))
        return;
    SetFlag(m_item, n, dictm::kRemoved);
}

void StoreDictionary::SetDiagramValueC(const CString& name)
{
    const std::string n = U(name);
    dictdb::WorkspaceScope scope;
    if (dictm::FindElement(m_item, n)) {
        // The upper name has to be read before the wparent row of n is deleted below, since the
        // lower names are moved to it. With A over B over C, removing B puts C under A; if B had
        // nothing above, C loses its parent row and becomes top level.
        auto up = dictm::UpperOf(m_item, n);
        dictdb::Exec("DELETE FROM welem WHERE item = ? AND name = ?", m_item, n);
        dictdb::Exec("DELETE FROM wpos WHERE item = ? AND name = ?", m_item, n);
        dictdb::Exec("DELETE FROM wsize WHERE item = ? AND name = ?", m_item, n);
        // An unfinished layout save also holds rows for the name; left there, CommitLayout would
        // put the deleted element's position back.
        dictdb::Exec("DELETE FROM wpos_unit WHERE item = ? AND name = ?", m_item, n);
        dictdb::Exec("DELETE FROM wsize_unit WHERE item = ? AND name = ?", m_item, n);
        dictdb::Exec("DELETE FROM wmark WHERE item = ?1 AND (sel = ?2 OR node = ?2)", m_item, n);
        dictdb::Exec("DELETE FROM wparent WHERE item = ? AND lower = ?", m_item, n);
        if (up)
            dictdb::Exec("UPDATE wparent SET upper = ? WHERE item = ? AND upper = ?", *up, m_item, n);
        else
            dictdb::Exec("DELETE FROM wparent WHERE item = ? AND upper = ?", m_item, n);
        dictm::Touch(m_item);
    }
    // A working copy of a definition of that name goes too.
    dictdb::Exec("DELETE FROM tdefinition WHERE name = ?", n);
    // These deletes go by name alone, not by item, and run even when the item has no such element.
    dictdb::Exec("DELETE FROM tdef_entry WHERE definition = ?", n);
    dictdb::Exec("DELETE FROM tdef_node WHERE definition = ?", n);
    scope.Done();
}

BOOL StoreDictionary::TestDiagramByName(const CString& name)
{
    auto e = dictm::FindElement(m_item, U(name));
    return e && (e->flags & dictm::kRemoved);
}

// ---------------------------------------------------------------- hierarchy

BOOL StoreDictionary::NextLinkedName(CString& lower, CString& upper)
{
    StoreQbeArgs a;
    a.Text(lower).Text(upper);
    return RunQbe(kOpNextLinkedName, a, [this](const StoreQbeFilters& f) {
        std::vector<Row> rows;
        // A given name narrows the rows read.
        for (const dictm::ParentRow& p : ParentsMatching(m_item, Given(f, 0), Given(f, 1)))
            rows.push_back({V::T(p.lower), V::T(p.upper)});
        return rows;
    });
}

void StoreDictionary::SetDiagramByPair(const CString& lower, const CString& upper)
{
    const std::string l = U(lower), u = U(upper);
    if (!Storable(l) || (!u.empty() && !Storable(u)))
        return;
    EnsureLoaded();
    if (l == u)
        return;
    if (!u.empty()) {
        // Above lists the names over u. With A over B over C, putting A under C finds A in that
        // list and is refused, which keeps the parent rows a tree.
        const auto up = Above(m_item, u);
        if (std::find(up.begin(), up.end(), l) != up.end())
            return; // would make a cycle
    }
    dictdb::WorkspaceScope scope;
    // An empty upper detaches the name. A name already attached is updated in place and keeps its
    // ord, so moving it does not change its position in the list; a new one goes to the end, with
    // 1 for the first of the item.
    if (u.empty()) {
        dictdb::Exec("DELETE FROM wparent WHERE item = ? AND lower = ?", m_item, l);
    } else if (dictdb::Exists("SELECT 1 FROM wparent WHERE item = ? AND lower = ?", m_item, l)) {
        dictdb::Exec("UPDATE wparent SET upper = ? WHERE item = ? AND lower = ?", u, m_item, l);
    } else {
        const long long ord = dictdb::IntOr(0, "SELECT max(ord) FROM wparent WHERE item = ?", m_item) + 1;
        dictdb::Exec("INSERT INTO wparent (item, lower, upper, ord) VALUES (?, ?, ?, ?)", m_item, l, u, ord);
    }
    dictm::Touch(m_item);
    scope.Done();
}

BOOL StoreDictionary::GetContainerName(const CString& name, CString& container)
{
    // The result is the outermost container, not the direct one: with A over B over C, C gives A.
    // A top-level name gives FALSE and leaves container as it was.
    const auto up = Above(m_item, U(name));
    if (up.empty())
        return FALSE;
    container = F(up.back());
    return TRUE;
}

BOOL StoreDictionary::GetNestedCount(const CString& name, int& count)
{
    const std::string n = U(name);
    // A known name with nothing below it gives TRUE and 0; only an unknown one gives FALSE, with
    // count left alone.
    if (!KnownInItem(m_item, n))
        return FALSE;
    count = static_cast<int>(Below(m_item, n).size());
    return TRUE;
}

BOOL StoreDictionary::NextTopLevelName(CString& name)
{
    StoreQbeArgs a;
    a.Text(name);
    return RunQbe(kOpNextTopLevelName, a, [this](const StoreQbeFilters&) {
        std::vector<Row> rows;
        // Whatever stands as a lower name has a parent, so the elements outside this set are the
        // top level. One read of the parents replaces a lookup for every element.
        std::set<std::string> lowers;
        for (const dictm::ParentRow& p : dictm::Parents(m_item))
            lowers.insert(p.lower);
        for (const dictm::ElemRow& e : dictm::Elements(m_item))
            if (!lowers.count(e.name))
                rows.push_back({V::T(e.name)});
        return rows;
    });
}

void StoreDictionary::FillDiagramByPairC(const CString& key, CStringList& list)
{
    std::set<std::string> lowers;
    for (const dictm::ParentRow& p : dictm::Parents(m_item))
        lowers.insert(p.lower);
    struct Top {
        std::string name;
        bool placed;
        long long y, x, ord;
    };
    std::vector<Top> tops;
    for (const dictm::ElemRow& e : dictm::Elements(m_item)) {
        if (lowers.count(e.name))
            continue;
        // The query returns x before y while Top holds y first, hence Int(1) before Int(0) below.
        // An element without a position under this key is kept, with placed false.
        Stmt s("SELECT x, y FROM wpos WHERE item = ? AND key = ? AND name = ?");
        s.Args(m_item, U(key), e.name);
        if (s.Row())
            tops.push_back({e.name, true, s.Int(1), s.Int(0), e.ord});
        else
            tops.push_back({e.name, false, 0, 0, e.ord});
    }
    // Placed elements come first, by y and then by x; unplaced ones follow by ord, which also
    // settles equal positions. Positions x 50 y 10, x 5 y 20 and x 0 y 10 come out as the third,
    // the first, the second.
    std::stable_sort(tops.begin(), tops.end(), [](const Top& a, const Top& b) {
        if (a.placed != b.placed)
            return a.placed;
        if (a.placed && (a.y != b.y || a.x != b.x))
            return a.y != b.y ? a.y < b.y : a.x < b.x;
        return a.ord < b.ord;
    });
    std::vector<std::string> names;
    for (const Top& t : tops)
        names.push_back(t.name);
    StoreSetList(list, names);
}

BOOL StoreDictionary::ListRelatedNames(CStringList& previous, CStringList& list)
{
    const std::vector<std::string> prev = StoreListU8(previous);
    // The caller passes the names of the last band and gets those directly below them. With A over
    // B and C, and B over D, the list A gives B and C, then B and C give D, then D gives FALSE.
    const std::unordered_set<std::string> band(prev.begin(), prev.end());
    // The pairs are kept in members across calls, so a change of parent made during the walk is
    // not noticed.
    if (!m_bRelatedRead) {
        // the elements and their uppers once for the whole walk (not once per band)
        for (const dictm::ElemRow& e : dictm::Elements(m_item)) {
            auto up = dictm::UpperOf(m_item, e.name);
            m_relatedLeft.emplace_back(e.name, up ? *up : std::string());
        }
        m_bRelatedRead = true;
    }
    std::vector<std::string> out;
    // A name counts only if its upper is in the band and it was neither passed in nor listed
    // before, so parent rows that form a loop cannot keep the walk going.
    for (const auto& [name, upper] : m_relatedLeft)
        if (!upper.empty() && band.count(upper) && !band.count(name) && !m_relatedSeen.count(name))
            out.push_back(name);
    StoreSetList(list, out);
    if (out.empty())
        return FALSE;
    m_relatedSeen.insert(prev.begin(), prev.end());
    m_relatedSeen.insert(out.begin(), out.end());
    // the elements listed now or before take no part in the next bands
    std::erase_if(m_relatedLeft, [this](const auto& e) { return m_relatedSeen.count(e.first) != 0; });
    return TRUE;
}

// ---------------------------------------------------------------- marks

void StoreDictionary::ResetDiagram()
{
    EnsureLoaded();
    dictdb::WorkspaceScope scope;
    dictdb::Exec("DELETE FROM wpick WHERE item = ?", m_item);
    scope.Done();
}

namespace {
std::string Entry(const std::string& name, const std::string& from, const std::string& to, char kind)
{
    // Four fields are written even when the name is empty, because SplitLinkEntry takes nothing
    // but four.
    return name + kUnit + from + kUnit + to + kUnit + kind;
}
} // namespace

BOOL StoreDictionary::PreviewMark(const CString& sel, const CString& node, CStringList& list)
{
    const std::string s = U(sel), n = U(node);
    if (s == n)
        return FALSE;
    EnsureLoaded();
    if (dictdb::Exists("SELECT 1 FROM wmark WHERE item = ? AND sel = ? AND node = ?", m_item, s, n))
        return FALSE;
    const auto visible = dictm::VisibleLinks(m_item);
    std::vector<std::string> entries;
    Stmt p("SELECT name, from_name, to_name FROM wpick WHERE item = ? ORDER BY ord");
    p.Args(m_item);
    while (p.Row()) {
        const std::string name = p.Text(0), from = p.Text(1), to = p.Text(2);
        // A is a visible link of kind 2, B another visible link and P a parent pair. A pick that
        // matches none of these keeps B.
        char kind = 'B';
        bool found = false;
        for (const dictm::VisibleLink& l : visible)
            if (l.name == name && Joins(l, from, to)) {
                kind = l.kind == 2 ? 'A' : 'B';
                found = true;
                break;
            }
        if (!found && (dictm::UpperOf(m_item, from) == to || dictm::UpperOf(m_item, to) == from))
            kind = 'P';
        entries.push_back(Entry(name, from, to, kind));
    }
    // Only without picks are sel and node looked up directly. Every visible link joining them is
    // listed, then their parent pair with an empty name and the lower name first. If there are
    // picks, they make up the whole list, whichever names they join.
    if (entries.empty()) {
        for (const dictm::VisibleLink& l : visible)
            if (Joins(l, s, n))
                entries.push_back(Entry(l.name, l.from, l.to, l.kind == 2 ? 'A' : 'B'));
        if (dictm::UpperOf(m_item, s) == n)
            entries.push_back(Entry("", s, n, 'P'));
        else if (dictm::UpperOf(m_item, n) == s)
            entries.push_back(Entry("", n, s, 'P'));
    }
    if (entries.empty())
        return FALSE;
    StoreSetList(list, entries);
    return TRUE;
}

void StoreDictionary::ApplyMark(const CString& sel, const CString& node, const CStringList& list)
{
    if (!Storable(U(sel)) || !Storable(U(node)))
        return;
    EnsureLoaded();
    dictdb::WorkspaceScope scope;
    // The entries are packed into one text with kRecord between them, and FindLink splits it by
    // the same mark.
    dictdb::Exec("INSERT OR REPLACE INTO wmark (item, sel, node, entries) VALUES (?, ?, ?, ?)", m_item, U(sel), U(node),
                 Join(StoreListU8(list), kRecord));
    dictm::Touch(m_item);
    scope.Done();
}

BOOL StoreDictionary::FindLink(const CString& sel, CString& other, CStringList& list)
{
    StoreQbeArgs a;
    a.GivenText(sel).Text(other).List(list);
    const std::string s = U(sel);
    return RunQbe(kOpFindLink, a, [&](const StoreQbeFilters&) {
        std::vector<Row> rows;
        Stmt m("SELECT node, coalesce(entries, '') FROM wmark WHERE item = ? AND sel = ? ORDER BY node");
        m.Args(m_item, s);
        while (m.Row()) {
            const std::string e = m.Text(1);
            // An empty text is turned into an empty list by hand, so that it is not read as one
            // blank entry.
            rows.push_back(
                {V::T(s), V::T(m.Text(0)), V::L(e.empty() ? std::vector<std::string>{} : Split(e, kRecord))});
        }
        return rows;
    });
}

void StoreDictionary::RemoveMark(const CString& sel, const CString& node)
{
    EnsureLoaded();
    dictdb::WorkspaceScope scope;
    dictdb::Exec("DELETE FROM wmark WHERE item = ? AND sel = ? AND node = ?", m_item, U(sel), U(node));
    dictm::Touch(m_item);
    scope.Done();
}

void StoreDictionary::SplitLinkEntry(const CString& entry, CString& name, CString& from, CString& to, CString& fourth)
{
    const auto parts = Split(U(entry), kUnit);
    // An entry is taken whole or not at all. The length test must stand beside find, because AB or
    // an empty text would also be found inside ABP.
    if (parts.size() != 4 || parts[3].size() != 1 || std::string("ABP").find(parts[3]) == std::string::npos) {
        name.Empty();
        from.Empty();
        to.Empty();
        fourth.Empty();
        return;
    }
    name = F(parts[0]);
    from = F(parts[1]);
    to = F(parts[2]);
    fourth = F(parts[3]);
}

// ---------------------------------------------------------------- layout, kind, zoom

// A layout save is one unit: BeginLayout opens it for the item and its node key, the positions
// and sizes stored under that key until CommitLayout are kept aside, and CommitLayout puts them
// in place of the key's previous positions in one savepoint. A save that fails before or inside
// CommitLayout leaves the previous layout whole; its unit is dropped by the next BeginLayout.
namespace {
std::optional<std::string> OpenLayoutKey(const std::string& item)
{
    // No open save and a save under the empty key differ: the first is nullopt, the second an
    // empty text, and comparing with a key keeps them apart.
    return dictdb::TextOf("SELECT key FROM wlayout WHERE item = ?", item);
}
} // namespace

void StoreDictionary::BeginLayout(const CString& key)
{
    EnsureLoaded();
    dictdb::WorkspaceScope scope;
    // CommitLayout copies the unit rows by item alone, so leftovers from another key would be
    // committed together with the new ones.
    dictdb::Exec("DELETE FROM wpos_unit WHERE item = ?", m_item);
    dictdb::Exec("DELETE FROM wsize_unit WHERE item = ?", m_item);
    dictdb::Exec("INSERT OR REPLACE INTO wlayout (item, key) VALUES (?, ?)", m_item, U(key));
    scope.Done();
}

void StoreDictionary::CommitLayout(int* kind)
{
    EnsureLoaded();
    dictdb::WorkspaceScope scope;
    if (const auto key = OpenLayoutKey(m_item)) {
        // All positions of the key are replaced, so an element not placed during this save loses
        // its old one. Sizes are merged instead: a stored size stays unless the save brought a new
        // one for the same name.
        dictdb::Exec("DELETE FROM wpos WHERE item = ? AND key = ?", m_item, *key);
        // The order of placing, seq, becomes ord and so the order in which GetStoredPosition
        // returns the names.
        dictdb::Exec("INSERT INTO wpos (item, key, name, x, y, ord) SELECT item, key, name, x, y, seq FROM wpos_unit "
                     "WHERE item = ? ORDER BY seq",
                     m_item);
        dictdb::Exec(
            "INSERT OR REPLACE INTO wsize (item, key, name, cx, cy) SELECT item, key, name, cx, cy FROM wsize_unit "
            "WHERE item = ?",
            m_item);
        dictdb::Exec("DELETE FROM wpos_unit WHERE item = ?", m_item);
        dictdb::Exec("DELETE FROM wsize_unit WHERE item = ?", m_item);
        dictdb::Exec("DELETE FROM wlayout WHERE item = ?", m_item);
    }
    dictm::Touch(m_item);
    // A null pointer or a kind outside 1 to 5 keeps the stored kind.
    if (kind && *kind >= 1 && *kind <= 5)
        dictdb::Exec("UPDATE witem SET kind = ? WHERE item = ?", *kind, m_item);
    scope.Done();
}

BOOL StoreDictionary::GetStoredKind(int& kind)
{
    EnsureLoaded();
    Stmt s("SELECT kind FROM witem WHERE item = ? AND kind IS NOT NULL");
    s.Args(m_item);
    if (!s.Row())
        return FALSE;
    kind = static_cast<int>(s.Int(0));
    return TRUE;
}

BOOL StoreDictionary::HasKindLayout(const CString& key)
{
    EnsureLoaded();
    return dictdb::Exists("SELECT 1 FROM wpos WHERE item = ? AND key = ?", m_item, U(key));
}

BOOL StoreDictionary::GetStoredPosition(const CString& key, CString& name, int& x, int& y)
{
    StoreQbeArgs a;
    a.GivenText(key).Text(name).Int(x).Int(y);
    const std::string k = U(key);
    return RunQbe(kOpGetStoredPosition, a, [&](const StoreQbeFilters& f) {
        EnsureLoaded();
        std::vector<Row> rows;
        if (f[1]) {
            // A given name is looked up alone (a diagram asks one box at a time).
            Stmt s("SELECT name, x, y FROM wpos WHERE item = ? AND key = ? AND name = ?");
            s.Args(m_item, k, f[1]->text);
            while (s.Row())
                rows.push_back({V::T(k), V::T(s.Text(0)), V::N(s.Int(1)), V::N(s.Int(2))});
            return rows;
        }
        Stmt s("SELECT name, x, y FROM wpos WHERE item = ? AND key = ? ORDER BY ord, name");
        s.Args(m_item, k);
        while (s.Row())
            rows.push_back({V::T(k), V::T(s.Text(0)), V::N(s.Int(1)), V::N(s.Int(2))});
        return rows;
    });
}

void StoreDictionary::SetStoredPosition(const CString& key, const CString& name, int& x, int& y)
{
    // kNotSet in x means there is nothing to store. An empty key is accepted as a key of its own.
    if (x == kNotSet || !Storable(U(name)) || (!key.IsEmpty() && !Storable(U(key))))
        return;
    EnsureLoaded();
    dictdb::WorkspaceScope scope;
    if (OpenLayoutKey(m_item) == U(key)) {
        // inside a layout save: kept aside until CommitLayout
        const long long seq = dictdb::IntOr(0, "SELECT max(seq) FROM wpos_unit WHERE item = ?", m_item) + 1;
        // Placing the same name twice in one save updates x and y but keeps the first seq, so its
        // order does not move.
        dictdb::Exec("INSERT INTO wpos_unit (item, key, name, x, y, seq) VALUES (?, ?, ?, ?, ?, ?) "
                     "ON CONFLICT (item, key, name) DO UPDATE SET x = excluded.x, y = excluded.y",
                     m_item, U(key), U(name), x, y, seq);
        scope.Done();
        return;
    }
    if (dictdb::Exists("SELECT 1 FROM wpos WHERE item = ? AND key = ? AND name = ?", m_item, U(key), U(name))) {
        dictdb::Exec("UPDATE wpos SET x = ?, y = ? WHERE item = ? AND key = ? AND name = ?", x, y, m_item, U(key),
                     U(name));
    } else {
        const long long ord =
            dictdb::IntOr(0, "SELECT max(ord) FROM wpos WHERE item = ? AND key = ?", m_item, U(key)) + 1;
        dictdb::Exec("INSERT INTO wpos (item, key, name, x, y, ord) VALUES (?, ?, ?, ?, ?, ?)", m_item, U(key), U(name),
                     x, y, ord);
    }
    dictm::Touch(m_item);
    scope.Done();
}

void StoreDictionary::SetStoredSize(const CString& key, const CString& name, int& cx, int& cy)
{
    if (cx == kNotSet || !Storable(U(name)) || (!key.IsEmpty() && !Storable(U(key))))
        return;
    EnsureLoaded();
    dictdb::WorkspaceScope scope;
    // The key decides the table: a size for the key being saved waits in wsize_unit, one for
    // another key is stored at once.
    const bool inUnit = OpenLayoutKey(m_item) == U(key);
    dictdb::Exec(inUnit ? "INSERT OR REPLACE INTO wsize_unit (item, key, name, cx, cy) VALUES (?, ?, ?, ?, ?)"
                        : "INSERT OR REPLACE INTO wsize (item, key, name, cx, cy) VALUES (?, ?, ?, ?, ?)",
                 m_item, U(key), U(name), cx, cy);
    dictm::Touch(m_item);
    scope.Done();
}

namespace {
BOOL Route(const std::string& item, int family, const std::string& key, const std::string& name,
           const std::string& from, const std::string& to, int* v[8])
{
    dictm::EnsureItem(item);
    // The first coordinate chooses the direction: kNotSet asks for the stored route and fills all
    // eight values, anything else stores them. A missing route gives FALSE and changes none of
    // them.
    if (*v[0] == kNotSet) {
        Stmt s(
            "SELECT x0, y0, x1, y1, x2, y2, x3, y3 FROM wroute WHERE item = ? AND family = ? AND key = ? AND name = ?"
            " AND from_name = ? AND to_name = ?");
        s.Args(item, family, key, name, from, to);
        if (!s.Row())
            return FALSE;
        for (int i = 0; i < 8; ++i)
            *v[i] = static_cast<int>(s.Int(i));
        return TRUE;
    }
    for (const std::string* n : {&key, &name, &from, &to})
        CheckLength(*n);
    dictdb::WorkspaceScope scope;
    Stmt s("INSERT OR REPLACE INTO wroute (item, family, key, name, from_name, to_name, x0, y0, x1, y1, x2, y2, x3, y3)"
           " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    s.Args(item, family, key, name, from, to);
    // The six values above take parameters 1 to 6, so x0 is bound as 7 and y3 as 14.
    for (int i = 0; i < 8; ++i)
        s.Bind(7 + i, *v[i]);
    s.Exec();
    dictm::Touch(item);
    scope.Done();
    return TRUE;
}
} // namespace

BOOL StoreDictionary::ExchangeRoute(const CString& key, const CString& name, const CString& from, const CString& to,
                                    int& x0, int& y0, int& x1, int& y1, int& x2, int& y2, int& x3, int& y3)
{
    int* v[8] = {&x0, &y0, &x1, &y1, &x2, &y2, &x3, &y3};
    // The family is part of the lookup, so ExchangeRoute with 1 and ExchangeRouteB with 2 can keep
    // different routes for the same names.
    return Route(m_item, 1, U(key), U(name), U(from), U(to), v);
}

BOOL StoreDictionary::ExchangeRouteB(const CString& key, const CString& name, const CString& from, const CString& to,
                                     int& x0, int& y0, int& x1, int& y1, int& x2, int& y2, int& x3, int& y3)
{
    int* v[8] = {&x0, &y0, &x1, &y1, &x2, &y2, &x3, &y3};
    return Route(m_item, 2, U(key), U(name), U(from), U(to), v);
}

BOOL StoreDictionary::GetStoredZoom(int& zoom)
{
    EnsureLoaded();
    Stmt s("SELECT zoom FROM witem WHERE item = ? AND zoom IS NOT NULL");
    s.Args(m_item);
    if (!s.Row())
        return FALSE;
    zoom = static_cast<int>(s.Int(0));
    return TRUE;
}

void StoreDictionary::SetStoredZoom(int zoom)
{
    EnsureLoaded();
    dictdb::WorkspaceScope scope;
    dictm::Touch(m_item);
    dictdb::Exec("UPDATE witem SET zoom = ? WHERE item = ?", zoom, m_item);
    scope.Done();
}

// ---------------------------------------------------------------- item files

namespace {

// Writes bytes to path through a new file beside it (unpredictable name, 0600), then renames.
bool WriteFileAtomically(const std::string& path, const std::string& bytes)
{
    const auto slash = path.rfind('/');
    // The folder of /a/b is /a, of /b it is / and of a bare b it is the current one. The new file
    // must lie there because rename cannot cross file systems.
    const std::string dir = slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
    std::string tmpl = dir + "/.item-XXXXXX";
    // mkstemp writes the chosen name into its argument, so it needs a writable buffer ended by a
    // zero byte.
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    const int fd = mkstemp(buf.data());
    if (fd < 0)
        return false;
    const std::string tmp(buf.data());
    std::size_t done = 0;
    bool ok = true;
    // A write may take fewer bytes than offered; the loop goes on from done until all are out.
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) {
            ok = false;
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    // The bytes are forced to disk before the rename, so that after a crash the path does not name
    // a file whose contents never arrived.
    ok = ok && fsync(fd) == 0;
    // The close stands on the left so that it runs even after a failure; the other way round the
    // descriptor would stay open.
    ok = (close(fd) == 0) && ok;
    if (ok)
        ok = std::rename(tmp.c_str(), path.c_str()) == 0;
    if (!ok)
        std::remove(tmp.c_str());
    return ok;
}

// Item files are small; anything over this size is not taken for one (and not read into memory).
constexpr std::uintmax_t kMaxItemFileBytes = 64u * 1024u * 1024u;

bool ReadFile(const std::string& path, std::string& out)
{
    std::error_code ec;
    // The error_code form does not throw for a missing file, and the size is known before a byte
    // is read.
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec || size > kMaxItemFileBytes)
        return false;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    if (!in.good() && !in.eof())
        return false;
    out = ss.str();
    return true;
}

} // namespace

BOOL StoreDictionary::ExportItemFile(const CString& path)
{
    std::string image;
    // The whole image is made in memory before a file is opened. Only kErrIO becomes FALSE; other
    // errors go on to the caller together with the exception object, which is deleted here only
    // when it is swallowed.
    try {
        image = dictm::SaveItemImage(m_item);
    } catch (StoreException* e) {
        if (e->GetCode() != kErrIO)
            throw;
        e->Delete(); // the image could not be made: nothing written
        return FALSE;
    }
    return WriteFileAtomically(U(path), image) ? TRUE : FALSE;
}

BOOL StoreDictionary::ImportItemFile(const CString& path)
{
    // Cleared first, so that an old reason is not shown for a new file. A FALSE with an empty
    // reason means the file could not be read or LoadItemImage returned false.
    m_strImportRefusal.Empty();
    std::string bytes;
    if (!ReadFile(U(path), bytes))
        return FALSE;
    const bool fileMode = engine::Db::Current().IsMemory();
    try {
        if (!dictm::LoadItemImage(m_item, bytes, fileMode))
            return FALSE;
    } catch (StoreException* e) {
        // A snapshot whose dictionary rows do not parse or fit: refused like any other bad file,
        // the reason kept in the error stream.
        if (e->GetCode() != kErrNotAStore)
            throw;
        // The message goes to the stream and the member before Delete gives up the exception that
        // holds it.
        StoreRuntime::g_errorStream.Print(e->GetMessage());
        m_strImportRefusal = e->GetMessage();
        e->Delete();
        return FALSE;
    }
    // The schema is announced as changed only for an in-memory database, and only after the load
    // has succeeded.
    if (fileMode)
        SchemaChanged();
    return TRUE;
}

BOOL StoreDictionary::InitFromItem(const CString& second)
{
    const std::string s = U(second);
    if (s.empty() || s == m_item)
        return FALSE;
    // The source may be listed in witem, listed in item or be a default one. The check comes
    // before EnsureLoaded, so an unknown name changes nothing.
    const bool known = dictdb::Exists("SELECT 1 FROM witem WHERE item = ?", s) ||
                       dictdb::Exists("SELECT 1 FROM item WHERE name = ?", s) || dictm::IsDefaultItem(s);
    if (!known)
        return FALSE;
    EnsureLoaded();
    dictm::CopyItem(s, m_item, false);
    return TRUE;
}

void StoreDictionary::ResetBrowse()
{
    // Open browses go first because they may hold rows of the item that is dropped next.
    m_cursors.DropAll();
    dictm::DropItem(m_item);
}
