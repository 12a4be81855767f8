// The dictionary's invariants, run with the store's other checks: member layouts tile each body,
// every member that refers to objects of a class takes part in a link, links and aliases name
// existing types.
#include <engine/db/Db.h>
#include <engine/heap/Invariants.h>
#include <engine/types/StoreTypeText.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// The field order matters: CheckDictionary fills this by position, the four numbers first and then
// the two texts. A base of 0 means no base.
struct TypeRec {
    long long id, kind, size, base;
    std::string name, aliasOf;
};

// Loads all types and links first, because members and aliases can refer to types in any order.
// Problems are collected as texts, so one bad entry doesn't hide the next.
void CheckDictionary(engine::Db& db, std::vector<std::string>& problems)
{
    std::map<long long, TypeRec> byId;
    std::map<std::string, long long> byName;
    {
        engine::Statement s =
            db.Prepare("SELECT id, name, kind, size, coalesce(base_id, 0), coalesce(alias_of, '') FROM type");
        while (s.Step()) {
            TypeRec t{s.Int64(0), s.Int64(2), s.Int64(3), s.Int64(4), s.Text(1), s.Text(5)};
            byName[t.name] = t.id;
            byId[t.id] = t;
        }
    }
    std::set<std::pair<std::string, std::string>> linked;
    {
        engine::Statement s =
            db.Prepare("SELECT name, kind, class1, coalesce(member1, ''), class2, coalesce(member2, '') FROM link");
        while (s.Step()) {
            if (!byName.count(s.Text(2)) || !byName.count(s.Text(4)))
                problems.push_back("dictionary: link '" + s.Text(0) + "' names an unknown class");
            linked.insert({s.Text(2), s.Text(3)});
            // The second side of a link counts only for kind 2; for other kinds just class1 and
            // member1 take part.
            if (s.Int64(1) == 2)
                linked.insert({s.Text(4), s.Text(5)});
        }
    }
    for (const auto& [id, t] : byId) {
        if (t.kind == 7 && !byName.count(t.aliasOf))
            problems.push_back("dictionary: alias '" + t.name + "' names no type");
        if (t.kind != 3 && t.kind != 4 && t.kind != 6)
            continue;
        // The offset at which the next member is expected. Own members begin after the base: with
        // a base of size 8 and two members of size 4, the offsets must be 8 and 12 and the type's
        // size 16.
        long long at = 0;
        if (t.base != 0) {
            auto b = byId.find(t.base);
            if (b == byId.end()) {
                problems.push_back("dictionary: class '" + t.name + "' has an unknown base");
                // Without the base's size there is no starting offset, so the rest of this type
                // can't be judged.
                continue;
            }
            at = b->second.size;
        }
        engine::Statement m =
            db.Query("SELECT name, type_text, off, size FROM member WHERE type_id = ? ORDER BY ord", id);
        while (m.Step()) {
            const std::string member = m.Text(0);
            if (m.Int64(2) != at)
                problems.push_back("dictionary: member '" + t.name + "." + member +
                                   "' is not where the layout puts it");
            // Goes on from the stored offset, not the expected one, so a single misplaced member
            // isn't reported again for each one after it.
            at = m.Int64(2) + m.Int64(3);
            // Kind 4 is checked for its layout only; its members need no link.
            if (t.kind == 4)
                continue;
            auto type = StoreTypeText::Parse(m.Text(1));
            if (!type || type->HasDims())
                continue;
            bool refers = type->base == StoreTypeText::Base::Collection;
            if (type->base == StoreTypeText::Base::Class) {
                std::string target = type->name;
                // Follows aliases to the type behind them. The limit of 16 steps ends the loop
                // even if aliases point at each other.
                for (int guard = 0; guard < 16; ++guard) {
                    auto it = byName.find(target);
                    if (it == byName.end() || byId[it->second].kind != 7)
                        break;
                    target = byId[it->second].aliasOf;
                }
                auto it = byName.find(target);
                // Only a target of kind 3 or 6 makes the member a reference that needs a link.
                refers = it != byName.end() && (byId[it->second].kind == 3 || byId[it->second].kind == 6);
            }
            if (refers && !linked.count({t.name, member}))
                problems.push_back("dictionary: member '" + t.name + "." + member + "' takes part in no link");
        }
        // Catches space left over or missing at the end. A type without members must be exactly as
        // large as its base, or 0.
        if (at != t.size)
            problems.push_back("dictionary: the size of '" + t.name + "' differs from its members");
    }
}

} // namespace

namespace dictw {
void RegisterDictionaryChecks()
{
    engine::RegisterInvariantCheck("dictionary", &CheckDictionary);
}
} // namespace dictw
