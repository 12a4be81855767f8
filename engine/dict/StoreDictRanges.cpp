// StoreDictionary: the stored range selection and the item's hierarchy as numbered tree entries.
#include <engine/dict/StoreDictionary.h>

#include <engine/core/StoreErrors.h>
#include <engine/dict/StoreDictDb.h>
#include <engine/dict/StoreDictOps.h>

#include <functional>
#include <set>

using namespace dicto;
using dictdb::Stmt;
using Row = StoreQbeRow;
using V = StoreQbeValue;

namespace {

// Op numbers key the cursors: ClearStoredRanges drops the cursor of NextStoredRange by this same
// number, so the two must go on sharing it.
constexpr int kOpNextStoredRange = 231;
constexpr int kOpNextTreeEntry = 232;

// An entry does not hold its own id: that is its position in the vector plus one, so entries must
// not be reordered or removed once the tree is built.
struct TreeEntry {
    std::string name;
    int level = 0;
    int parent = 0; // 0 for a top-level entry
    bool last = false;
};

// The item's hierarchy in tree order: top-level names in element order, each followed by the
// names below it (by their order); ids are positions from 1.
std::vector<TreeEntry> TreeOf(const std::string& item)
{
    std::vector<TreeEntry> out;
    std::set<std::string> lowers, seen;
    for (const dictm::ParentRow& p : dictm::Parents(item))
        lowers.insert(p.lower);
    // Depth first: an entry is appended before the names below it, so its id is known when they
    // take it as parent. With B and C below A, and D below B, the result is A=1, B=2 (parent 1),
    // D=3 (parent 2), C=4 (parent 1).
    std::function<void(const std::string&, int, int, bool)> walk = [&](const std::string& name, int level, int parent,
                                                                       bool last) {
        if (!seen.insert(name).second)
            return; // a name appears once, also in a damaged hierarchy
        out.push_back({name, level, parent, last});
        // Read before the recursion, which appends further entries and so changes the size.
        const int id = static_cast<int>(out.size());
        const std::vector<std::string> below = dictm::LowersOf(item, name);
        for (std::size_t i = 0; i < below.size(); ++i)
            walk(below[i], level + 1, id, i + 1 == below.size());
    };
    // Collected before walking, so that the last top-level name is known when its turn comes.
    std::vector<std::string> tops;
    for (const dictm::ElemRow& e : dictm::Elements(item))
        if (!lowers.count(e.name))
            tops.push_back(e.name);
    for (std::size_t i = 0; i < tops.size(); ++i)
        walk(tops[i], 0, 0, i + 1 == tops.size());
    return out;
}

// The pointer leads into tree and is valid only as long as that vector; the callers therefore keep
// the tree in a local variable. An id of 0, a negative one or one past the end gives null.
const TreeEntry* EntryAt(const std::vector<TreeEntry>& tree, int id)
{
    return id >= 1 && id <= static_cast<int>(tree.size()) ? &tree[static_cast<std::size_t>(id - 1)] : nullptr;
}

} // namespace

// ---------------------------------------------------------------- stored range selection

BOOL StoreDictionary::NextStoredRange(int& seg, int& low, int& high, int& max)
{
    StoreQbeArgs a;
    // Arguments are added in the column order of the rows built below; a change to one needs the
    // same change to the other.
    a.Int(seg).Int(low).Int(high).Int(max);
    return RunQbe(kOpNextStoredRange, a, [](const StoreQbeFilters&) {
        std::vector<Row> rows;
        Stmt s("SELECT seg, low, high, max FROM range_selection ORDER BY ord");
        while (s.Row())
            rows.push_back({V::N(s.Int(0)), V::N(s.Int(1)), V::N(s.Int(2)), V::N(s.Int(3))});
        return rows;
    });
}

void StoreDictionary::AddStoredRange(int& seg, int& low, int& high, int& max)
{
    if (!dictdb::Exists("SELECT 1 FROM segment WHERE seg = ?", static_cast<long long>(seg)))
        engine::Throw(kErrNotFound, "Segment " + std::to_string(seg) + " does not exist.");
    // Accepts 0 <= low <= high <= max: 0..4 of 4 passes, 3..2 of 4 and 0..5 of 4 throw. Both
    // checks come before the write scope is opened.
    if (low < 0 || high < low || max < high)
        engine::Throw(kErrConstraint, "The range " + std::to_string(low) + ".." + std::to_string(high) + " of " +
                                          std::to_string(max) + " is out of range.");
    dictdb::WriteScope scope;
    // The new row gets the largest ord plus one, which keeps NextStoredRange in order of
    // insertion. On an empty table max(ord) is NULL, so coalesce makes the first ord 1.
    dictdb::Exec("INSERT INTO range_selection (ord, seg, low, high, max)"
                 " VALUES ((SELECT coalesce(max(ord), 0) + 1 FROM range_selection), ?, ?, ?, ?)",
                 static_cast<long long>(seg), static_cast<long long>(low), static_cast<long long>(high),
                 static_cast<long long>(max));
    scope.Done();
}

void StoreDictionary::ClearStoredRanges()
{
    dictdb::WriteScope scope;
    dictdb::Exec("DELETE FROM range_selection");
    scope.Done();
    m_cursors.Drop(kOpNextStoredRange);
}

// ---------------------------------------------------------------- tree entries

BOOL StoreDictionary::NextTreeEntry(int& id, int& level)
{
    StoreQbeArgs a;
    a.Int(id).Int(level);
    return RunQbe(kOpNextTreeEntry, a, [this](const StoreQbeFilters&) {
        std::vector<Row> rows;
        const std::vector<TreeEntry> tree = TreeOf(m_item);
        for (std::size_t i = 0; i < tree.size(); ++i)
            rows.push_back({V::N(static_cast<long long>(i + 1)), V::N(tree[i].level)});
        return rows;
    });
}

BOOL StoreDictionary::GetTreeEntryText(int& id, CString& text)
{
    // The tree is built anew on each call, so an id from NextTreeEntry fits only while the item's
    // hierarchy stays as it was during that walk.
    const std::vector<TreeEntry> tree = TreeOf(m_item);
    const TreeEntry* e = EntryAt(tree, id);
    if (!e)
        return FALSE;
    text = F(e->name);
    return TRUE;
}

BOOL StoreDictionary::GetTreeEntryParent(int& id, int& parent)
{
    const std::vector<TreeEntry> tree = TreeOf(m_item);
    const TreeEntry* e = EntryAt(tree, id);
    // FALSE covers both an unknown id and a top-level entry; parent is left as it was in either
    // case.
    if (!e || e->parent == 0)
        return FALSE;
    parent = e->parent;
    return TRUE;
}

BOOL StoreDictionary::IsLastTreeEntry(int& id)
{
    const std::vector<TreeEntry> tree = TreeOf(m_item);
    const TreeEntry* e = EntryAt(tree, id);
    return e && e->last ? TRUE : FALSE;
}
