// Writing the dictionary from declaration texts: type rows, member rows with their layout,
// collection types, link rows and value lists, all in one savepoint.
#include <engine/dict/StoreDictionary.h>

#include <engine/dict/StoreDeclaration.h>
#include <engine/dict/StoreDictDb.h>
#include <engine/dict/StoreDictModel.h>
#include <engine/types/StoreLayout.h>
#include <engine/types/StoreTypeInfo.h>
#include <engine/types/StoreTypeText.h>

#include <map>
#include <set>

namespace {

using dictdb::Stmt;

// Ends the whole declaration by throwing. Because it does not return, callers may use a value
// right after testing it. A position of 0, 0 means the fault lies in a type that the text itself
// does not declare.
[[noreturn]] void DeclFail(const std::string& what, int line, int column)
{
    engine::Throw(kErrConstraint, "Declaration: " + what + " (line " + std::to_string(line) + ", column " +
                                      std::to_string(column) + ").");
}

struct LaidMember {
    std::string name, typeText;
    long long off, size;
};
struct Layout {
    long long size = 0;
    std::vector<LaidMember> members;
    // Members are compared by index and with their names, so a reordering or a mere rename counts
    // as a different layout. The length test also keeps the loop within both lists.
    bool operator==(const Layout& o) const
    {
        if (size != o.size || members.size() != o.members.size())
            return false;
        for (std::size_t i = 0; i < members.size(); ++i)
            if (members[i].name != o.members[i].name || members[i].typeText != o.members[i].typeText ||
                members[i].off != o.members[i].off || members[i].size != o.members[i].size)
                return false;
        return true;
    }
};

// The stored layouts of every class and compound, by name.
std::map<std::string, Layout> StoredLayouts()
{
    std::map<std::string, Layout> out;
    for (const dictm::TypeRow& t : dictm::AllClasses()) {
        Layout l;
        l.size = t.size;
        for (const dictm::MemberRow& m : dictm::OwnMembers(t.name))
            l.members.push_back({m.name, m.typeText, m.off, m.size});
        out[t.name] = std::move(l);
    }
    return out;
}

// Recomputes the offsets and sizes of every class and compound from their member type texts.
// Throws with the position of the first fault (positions come from the declarations of the
// text being written when they name the member).
class Relayout {
public:
    explicit Relayout(const std::map<std::string, std::pair<int, int>>& positions) : m_pos(positions) {}

    void Run()
    {
        for (const dictm::TypeRow& t : dictm::AllClasses())
            SizeOf(t.name);
    }

private:
    std::pair<int, int> Pos(const std::string& key) const
    {
        auto it = m_pos.find(key);
        return it == m_pos.end() ? std::pair<int, int>{0, 0} : it->second;
    }

    // Called back by ComputeLayout for a type name. Compounds go through SizeOf because their size
    // must be fresh before the member that embeds them is placed. Other classes give the stored
    // size without recursion, so two classes may refer to each other without being reported as
    // containing themselves.
    std::optional<StoreClassShape> Shape(std::string_view name)
    {
        auto t = dictm::FindType(std::string(name));
        if (!t || t->kind == dictm::kScalar || t->kind == dictm::kPayload)
            return std::nullopt;
        StoreClassShape s;
        s.kind = t->kind;
        s.aliasOf = t->aliasOf;
        if (t->kind == dictm::kCompound)
            s.size = static_cast<std::uint32_t>(SizeOf(t->name));
        else if (t->kind == dictm::kAlias) {
            // An alias is answered with the kind and size of its final target. A compound target
            // is laid out here first, since the alias row's own size is refreshed only after Run.
            const std::string target = dictm::Unalias(t->name);
            auto tt = dictm::FindType(target);
            if (!tt)
                return std::nullopt;
            s.kind = tt->kind;
            s.aliasOf.clear();
            s.size = tt->kind == dictm::kCompound ? static_cast<std::uint32_t>(SizeOf(tt->name))
                                                  : static_cast<std::uint32_t>(tt->size);
        } else {
            s.size = static_cast<std::uint32_t>(t->size);
        }
        return s;
    }

    // Depth-first layout with a memo: the base is sized first, then ComputeLayout places the own
    // members starting from that size and may come back here through Shape. Results go to the
    // member and type rows and into m_done. An unknown name gives 0.
    long long SizeOf(const std::string& name)
    {
        if (auto it = m_done.find(name); it != m_done.end())
            return it->second;
        auto t = dictm::FindType(name);
        if (!t)
            return 0;
        if (t->kind != dictm::kClass && t->kind != dictm::kCompound && t->kind != dictm::kSpecial)
            return t->size;
        // m_busy holds the types whose layout is still being worked out. If compound A embeds B
        // and B embeds A, SizeOf(A) enters A, Shape(B) enters B, and Shape(A) then fails to insert
        // A again, so the text is refused instead of recursing without end.
        if (!m_busy.insert(name).second) {
            auto [l, c] = Pos(name);
            DeclFail("'" + name + "' contains itself", l, c);
        }
        long long baseSize = 0;
        if (t->baseId != 0) {
            auto b = dictm::FindTypeById(t->baseId);
            if (b)
                baseSize = SizeOf(b->name);
        }
        std::vector<StoreLayoutMember> members;
        for (const dictm::MemberRow& m : dictm::OwnMembers(name)) {
            StoreLayoutMember lm;
            lm.name = m.name;
            lm.typeText = m.typeText;
            members.push_back(lm);
        }
        std::string error;
        auto size = ComputeLayout(
            static_cast<std::uint32_t>(baseSize), members, [this](std::string_view n) { return Shape(n); }, &error);
        if (!size) {
            auto [l, c] = Pos(name);
            DeclFail("class '" + name + "': " + error, l, c);
        }
        // ord is counted here, not read from the row, so OwnMembers must return the members in ord
        // order and the stored numbers must run 0, 1, 2 without gaps, as Apply writes them.
        // Otherwise an offset would land on another member's row.
        long long ord = 0;
        for (const StoreLayoutMember& lm : members)
            dictdb::Exec("UPDATE member SET off = ?, size = ? WHERE type_id = ? AND ord = ?",
                         static_cast<long long>(lm.offset), static_cast<long long>(lm.size), t->id, ord++);
        dictdb::Exec("UPDATE type SET size = ? WHERE id = ?", static_cast<long long>(*size), t->id);
        m_busy.erase(name);
        m_done[name] = *size;
        return *size;
    }

    const std::map<std::string, std::pair<int, int>>& m_pos;
    std::map<std::string, long long> m_done;
    std::set<std::string> m_busy;
};

// The side word and target class of a member that can take part in a link; nullopt otherwise.
struct LinkEnd {
    std::string side;   // "one" or "set"
    std::string target; // the class at the other end
};
// A collection gives the side "set" with its element class. A single class gives "one", but only
// if the name resolves to a class or special type, so an embedded compound yields nothing. Arrays
// are left out as well. Targets are unaliased so that they can be compared with owner names
// directly.
std::optional<LinkEnd> LinkEndOf(const std::string& typeText)
{
    auto t = StoreTypeText::Parse(typeText);
    if (!t || t->HasDims())
        return std::nullopt;
    if (t->base == StoreTypeText::Base::Collection)
        return LinkEnd{"set", dictm::Unalias(t->name)};
    if (t->base != StoreTypeText::Base::Class)
        return std::nullopt;
    const std::string target = dictm::Unalias(t->name);
    auto tt = dictm::FindType(target);
    if (!tt || (tt->kind != dictm::kClass && tt->kind != dictm::kSpecial))
        return std::nullopt;
    return LinkEnd{"one", target};
}

// Adds the collection's row once; any other type text, or one whose row exists, changes nothing.
// The element class is not tested here, so CheckMemberType has to run first.
void EnsureCollectionType(const std::string& typeText)
{
    auto t = StoreTypeText::Parse(typeText);
    if (!t || t->base != StoreTypeText::Base::Collection || t->HasDims())
        return;
    const std::string name = t->ElementText();
    if (dictm::FindType(name))
        return;
    // New ids start at 64 and otherwise follow the highest one: a maximum of 12 gives 64, a
    // maximum of 70 gives 71.
    const long long id = std::max<long long>(dictdb::IntOr(0, "SELECT max(id) FROM type") + 1, 64);
    dictdb::Exec("INSERT INTO type (id, name, kind, size, elem_type) VALUES (?, ?, 5, 16, ?)", id, name, t->name);
}

// Checks a member's type text against the dictionary.
void CheckMemberType(const StoreDeclMember& m, bool inCompound)
{
    auto t = StoreTypeText::Parse(m.typeText);
    if (!t)
        DeclFail("'" + m.typeText + "' is not a type", m.line, m.column);
    if (t->base != StoreTypeText::Base::Class && t->base != StoreTypeText::Base::Collection)
        return;
    const std::string target = dictm::Unalias(t->name);
    auto tt = dictm::FindType(target);
    if (!tt || tt->kind == dictm::kScalar || tt->kind == dictm::kPayload || tt->kind == dictm::kCollection)
        DeclFail("class '" + t->name + "' is not defined", m.line, m.column);
    if ((t->base == StoreTypeText::Base::Collection || t->pointer) && tt->kind == dictm::kCompound)
        DeclFail("'" + m.typeText + "' needs an ordinary class, not the compound '" + target + "'", m.line, m.column);
    (void)inCompound;
}

} // namespace

namespace dictw {

// Applies the declarations. textFormName: when not empty, the text must declare exactly that
// type, which is then stored in text form with the text.
void Apply(const std::string& text, const std::string& textFormName)
{
    // Later steps read rows written by earlier ones, so their order is fixed: type and member
    // rows, then bases and aliases, then layouts, then links. Parsing comes before any write, and
    // a parser fault is thrown again with its position, like the other declaration faults.
    std::vector<StoreDecl> decls;
    try {
        decls = StoreParseDeclarations(text);
    } catch (const StoreDeclarationError& e) {
        DeclFail(e.what(), e.Line(), e.Column());
    }
    if (!textFormName.empty()) {
        // Link lines may accompany the type and are not counted. Two declarations of the same name
        // pass the name test but make types 2, and a text with links alone leaves it 0; both are
        // refused.
        int types = 0;
        for (const StoreDecl& d : decls) {
            if (d.kind == StoreDecl::Link)
                continue;
            ++types;
            if (d.name != textFormName)
                DeclFail("the text declares '" + d.name + "', not '" + textFormName + "'", d.line, d.column);
        }
        if (types != 1)
            DeclFail("the text must declare '" + textFormName + "' once", 1, 1);
    }
    std::map<std::string, std::pair<int, int>> positions;
    std::set<std::string> declared;
    for (const StoreDecl& d : decls) {
        if (d.kind == StoreDecl::Link)
            continue;
        // Without this test a second declaration would take the update path in step 1 and silently
        // replace the first one.
        if (!declared.insert(d.name).second)
            DeclFail("'" + d.name + "' is declared twice", d.line, d.column);
        positions[d.name] = {d.line, d.column};
    }
    const std::map<std::string, Layout> before = StoredLayouts();

    // Done is called only at the very end, so a fault thrown below leaves the scope before it and
    // the half-written rows are not kept.
    dictdb::WriteScope scope;
    // 1. type rows and member rows (layout follows in step 3)
    for (const StoreDecl& d : decls) {
        if (d.kind == StoreDecl::Link)
            continue;
        if (FindBuiltinType(d.name))
            DeclFail("'" + d.name + "' is a built-in type", d.line, d.column);
        if (dictdb::Exists("SELECT 1 FROM root WHERE name = ?", d.name))
            DeclFail("'" + d.name + "' is the name of a named entry", d.line, d.column);
        int kind = d.kind == StoreDecl::Compound ? dictm::kCompound
                   : d.kind == StoreDecl::Alias  ? dictm::kAlias
                   : d.format.empty()            ? dictm::kClass
                                                 : dictm::kSpecial;
        auto existing = dictm::FindType(d.name);
        long long id;
        if (existing) {
            // A class may gain or lose its format when it is declared again, so class and special
            // count as one kind here. A change from alias to compound, for example, is refused.
            const bool classLike = [](int k) { return k == dictm::kClass || k == dictm::kSpecial; }(existing->kind) &&
                                   (kind == dictm::kClass || kind == dictm::kSpecial);
            if (existing->kind != kind && !classLike)
                DeclFail("'" + d.name + "' is already declared as another kind of type", d.line, d.column);
            id = existing->id;
            // The row keeps its id. base_id is cleared here and set again in step 2, which keeps
            // an outdated base from disturbing the cycle test there. Without a home in the text,
            // the NULL bound as second parameter makes coalesce keep the stored one. Text form is
            // dropped and comes back only through textFormName at the end.
            Stmt u(
                "UPDATE type SET kind = ?, base_id = NULL, home_seg = coalesce(?, home_seg), format = ?, alias_of = ?,"
                " text_form = 0, decl = NULL WHERE id = ?");
            u.Bind(1, kind);
            if (d.home)
                u.Bind(2, d.home);
            else
                u.BindNull(2);
            u.BindOpt(3, d.format.empty() ? std::nullopt : std::optional<std::string>(d.format));
            u.BindOpt(4, d.aliasOf.empty() ? std::nullopt : std::optional<std::string>(d.aliasOf));
            u.Bind(5, id);
            u.Exec();
            // Members and values are written anew, not merged. Link rows refer to members by name
            // and are left alone until step 4 decides which of them still hold.
            dictdb::Exec("DELETE FROM member WHERE type_id = ?", id);
            dictdb::Exec("DELETE FROM field_value WHERE type_id = ?", id);
        } else {
            id = std::max<long long>(dictdb::IntOr(0, "SELECT max(id) FROM type") + 1, 64);
            Stmt ins(
                "INSERT INTO type (id, name, kind, size, home_seg, format, alias_of) VALUES (?, ?, ?, 0, ?, ?, ?)");
            ins.Bind(1, id).Bind(2, d.name).Bind(3, kind);
            if (d.home)
                ins.Bind(4, d.home);
            else
                ins.BindNull(4);
            ins.BindOpt(5, d.format.empty() ? std::nullopt : std::optional<std::string>(d.format));
            ins.BindOpt(6, d.aliasOf.empty() ? std::nullopt : std::optional<std::string>(d.aliasOf));
            ins.Exec();
        }
        long long ord = 0;
        for (const StoreDeclMember& m : d.members) {
            if (!engine::IsValidName(m.name))
                DeclFail("'" + m.name + "' is not a valid member name", m.line, m.column);
            if (dictdb::Exists("SELECT 1 FROM member WHERE type_id = ? AND name = ?", id, m.name))
                DeclFail("member '" + m.name + "' is declared twice", m.line, m.column);
            const int flags =
                (m.hidden ? kMemberHidden : 0) | (m.marked ? kMemberMarked : 0) | (m.secondary ? kMemberSecondary : 0);
            Stmt ins("INSERT INTO member (type_id, ord, name, type_text, off, size, flags, index_no, required, label)"
                     " VALUES (?, ?, ?, ?, 0, 0, ?, ?, ?, ?)");
            ins.Bind(1, id).Bind(2, ord++).Bind(3, m.name).Bind(4, m.typeText).Bind(5, flags).Bind(6, m.indexNo);
            ins.Bind(7, m.required ? 1 : 0);
            ins.BindOpt(8, m.hasLabel ? std::optional<std::string>(m.label) : std::nullopt);
            ins.Exec();
            positions[d.name + "." + m.name] = {m.line, m.column};
        }
        for (const auto& [vid, vtext] : d.values)
            dictdb::Exec("INSERT INTO field_value (type_id, id, text) VALUES (?, ?, ?)", id,
                         static_cast<long long>(vid), vtext);
    }
    // 2. bases, alias targets and member types
    for (const StoreDecl& d : decls) {
        if (d.kind == StoreDecl::Link)
            continue;
        auto self = dictm::FindType(d.name);
        if (d.kind == StoreDecl::Alias) {
            // The target has to be the bare name of an existing type, without dimensions, pointer
            // or collection. Naming itself directly is caught here, a chain that resolves back to
            // the alias by the next test.
            auto t = StoreTypeText::Parse(d.aliasOf);
            if (!t || t->HasDims() || t->pointer || t->base != StoreTypeText::Base::Class ||
                !dictm::FindType(t->name) || t->name == d.name)
                DeclFail("alias '" + d.name + "' must name a class", d.line, d.column);
            if (dictm::Unalias(d.name) == d.name)
                DeclFail("alias '" + d.name + "' names itself", d.line, d.column);
            auto target = dictm::FindType(dictm::Unalias(d.name));
            dictdb::Exec("UPDATE type SET size = ? WHERE id = ?", target ? target->size : 0LL, self->id);
            continue;
        }
        if (!d.base.empty()) {
            auto b = dictm::FindType(dictm::Unalias(d.base));
            if (!b || (b->kind != dictm::kClass && b->kind != dictm::kSpecial))
                DeclFail("base class '" + d.base + "' is not defined", d.line, d.column);
            if (b->id == self->id)
                DeclFail("class '" + d.name + "' cannot be its own base", d.line, d.column);
            // The base's home is taken over only if the class has none, neither from this text nor
            // from an earlier declaration.
            dictdb::Exec("UPDATE type SET base_id = ?, home_seg = coalesce(home_seg, ?) WHERE id = ?", b->id, b->home,
                         self->id);
            // Walks up from the new base. If A has base B and B is now declared with base A, the
            // bases of A include B and the text is refused.
            for (const std::string& up : dictm::BasesOf(b->name))
                if (up == d.name)
                    DeclFail("class '" + d.name + "' would lie below itself", d.line, d.column);
        }
        for (const StoreDeclMember& m : d.members) {
            CheckMemberType(m, d.kind == StoreDecl::Compound);
            EnsureCollectionType(m.typeText);
        }
    }
    // Inherited names may not be declared again.
    for (const dictm::TypeRow& t : dictm::AllClasses()) {
        // Covers classes outside the text too, because a member added to a base can clash with one
        // in a class derived from it. The position is that of the member, else of the class; for a
        // class not in the text operator[] supplies 0, 0.
        std::set<std::string> seen;
        for (const dictm::MemberRow& m : dictm::MembersOf(t.name))
            if (!seen.insert(m.name).second) {
                auto pos =
                    positions.count(t.name + "." + m.name) ? positions[t.name + "." + m.name] : positions[t.name];
                DeclFail("member '" + m.name + "' of '" + t.name + "' is already inherited", pos.first, pos.second);
            }
    }
    // 3. layouts of every class (a changed compound or base moves the members of its users)
    Relayout(positions).Run();
    {
        // Alias rows copy the size of their final target, so they follow once the layouts are
        // final. The names are collected first, so that the type table is not updated while the
        // SELECT is still being read.
        std::vector<std::pair<long long, std::string>> aliases;
        Stmt a("SELECT id, name FROM type WHERE kind = 7");
        while (a.Row())
            aliases.emplace_back(a.Int(0), a.Text(1));
        for (const auto& [id, name] : aliases) {
            auto target = dictm::FindType(dictm::Unalias(name));
            dictdb::Exec("UPDATE type SET size = ? WHERE id = ?", target ? target->size : 0LL, id);
        }
    }
    const std::map<std::string, Layout> after = StoredLayouts();
    // Includes classes the text does not mention, since a changed compound can move their members.
    // Adding a member to a class with stored objects fails here; changing just a label or a flag
    // passes, because Layout holds neither.
    for (const auto& [name, layout] : before) {
        auto t = dictm::FindType(name);
        if (!t || !dictm::HasStoredObjects(t->id))
            continue;
        auto it = after.find(name);
        if (it == after.end() || !(it->second == layout))
            engine::Throw(kErrConstraint, "Class '" + name + "' has stored objects; its layout cannot change.");
    }
    // 4. links: drop rows whose members are gone, add one-way rows for members without one
    {
        Stmt s("SELECT id, kind, class1, coalesce(member1, ''), class2, coalesce(member2, '') FROM link");
        std::vector<long long> gone;
        while (s.Row()) {
            auto m1 = dictm::FindMember(s.Text(2), s.Text(3));
            // The member must still exist, belong to the class itself and not to a base, and still
            // refer to objects. A two-way row needs the same of its second member; a one-way row
            // must still point to the same class. A member changed from class A to class B thus
            // loses its one-way row here and gets a new one below.
            bool ok = m1 && m1->owner == s.Text(2) && LinkEndOf(m1->typeText);
            if (ok && s.Int(1) == 2) {
                auto m2 = dictm::FindMember(s.Text(4), s.Text(5));
                ok = m2 && m2->owner == s.Text(4) && LinkEndOf(m2->typeText);
            } else if (ok) {
                ok = LinkEndOf(m1->typeText)->target == s.Text(4);
            }
            if (!ok)
                gone.push_back(s.Int(0));
        }
        for (long long id : gone)
            dictdb::Exec("DELETE FROM link WHERE id = ?", id);
    }
    for (const dictm::TypeRow& t : dictm::AllClasses()) {
        if (t.kind == dictm::kCompound)
            continue;
        for (const dictm::MemberRow& m : dictm::OwnMembers(t.name)) {
            auto end = LinkEndOf(m.typeText);
            if (!end)
                continue;
            if (dictdb::Exists("SELECT 1 FROM link WHERE (class1 = ?1 AND member1 = ?2) OR (kind = 2 AND class2 = ?1 "
                               "AND member2 = ?2)",
                               t.name, m.name))
                continue;
            dictdb::Exec("INSERT INTO link (name, kind, class1, member1, detail1, class2, member2, detail2, secondary)"
                         " VALUES (?, 1, ?, ?, ?, ?, NULL, NULL, ?)",
                         m.name, t.name, m.name, end->side, end->target, (m.flags & kMemberSecondary) ? 1 : 0);
        }
    }
    for (const StoreDecl& d : decls) {
        if (d.kind != StoreDecl::Link)
            continue;
        // Link lines come after the default rows, since a one-way line renames such a row. The
        // owner test insists on the class that declares the member, not one that inherits it.
        auto m1 = dictm::FindMember(d.class1, d.member1);
        if (!m1 || m1->owner != dictm::Unalias(d.class1))
            DeclFail("'" + d.class1 + "." + d.member1 + "' is not a member", d.line, d.column);
        auto e1 = LinkEndOf(m1->typeText);
        if (!e1)
            DeclFail("'" + d.class1 + "." + d.member1 + "' does not refer to objects of a class", d.line, d.column);
        // The sort prefers a row that already has this link's name, then one still named after its
        // member, then the lowest id, so applying the same text twice finds the same row. An id of
        // 0 means no one-way row is left because a two-way link has taken the member.
        if (d.class2.empty()) {
            // one-way: the member's own row takes the link's name
            const long long id = dictdb::IntOr(0,
                                               "SELECT id FROM link WHERE kind = 1 AND class1 = ? AND member1 = ? "
                                               "ORDER BY name = ?3 DESC, name = member1 DESC, id LIMIT 1",
                                               m1->owner, d.member1, d.name);
            if (id == 0)
                DeclFail("'" + d.class1 + "." + d.member1 + "' already takes part in a two-way link", d.line, d.column);
            dictdb::Exec("UPDATE link SET name = ?, secondary = ? WHERE id = ?", d.name,
                         (d.secondary || (m1->flags & kMemberSecondary)) ? 1 : 0, id);
            continue;
        }
        auto m2 = dictm::FindMember(d.class2, d.member2);
        if (!m2 || m2->owner != dictm::Unalias(d.class2))
            DeclFail("'" + d.class2 + "." + d.member2 + "' is not a member", d.line, d.column);
        auto e2 = LinkEndOf(m2->typeText);
        if (!e2)
            DeclFail("'" + d.class2 + "." + d.member2 + "' does not refer to objects of a class", d.line, d.column);
        // Each end has to point at exactly the class that declares the other member. With
        // Order.items a collection of Item and Item.order an Order, e1 is set/Item and e2 is
        // one/Order, and the test passes; a base or derived class in either place does not.
        if (e1->target != m2->owner || e2->target != m1->owner)
            DeclFail("the two members of link '" + d.name + "' do not refer to each other's class", d.line, d.column);
        // The members' own one-way rows give way (rows renamed by an earlier link line stay).
        dictdb::Exec("DELETE FROM link WHERE kind = 1 AND name = member1 AND ((class1 = ? AND member1 = ?) OR (class1 "
                     "= ? AND member1 = ?))",
                     m1->owner, d.member1, m2->owner, d.member2);
        // A two-way link with the same name is replaced, so declaring it again does not add a
        // second row.
        dictdb::Exec("DELETE FROM link WHERE kind = 2 AND name = ?", d.name);
        const bool secondary = d.secondary || (m1->flags & kMemberSecondary) || (m2->flags & kMemberSecondary);
        dictdb::Exec("INSERT INTO link (name, kind, class1, member1, detail1, class2, member2, detail2, secondary)"
                     " VALUES (?, 2, ?, ?, ?, ?, ?, ?, ?)",
                     d.name, m1->owner, d.member1, e1->side, m2->owner, d.member2, e2->side, secondary ? 1 : 0);
    }
    // Has to follow step 1, which clears both columns on an existing row. The whole text is kept,
    // link lines included.
    if (!textFormName.empty())
        dictdb::Exec("UPDATE type SET text_form = 1, decl = ? WHERE name = ?", text, textFormName);
    scope.Done();
}

} // namespace dictw
