/*
 * Keeps two process-wide tables under one mutex: texts by numeric id, and the name and value pairs
 * of the program's version. Texts are only added, the first for an id winning, while a version
 * value can be replaced. The public calls take the lock; AddLocked expects it to be held already.
 */
#include <platform/core/StringTable.h>

#include <map>
#include <mutex>

namespace platform::detail {
namespace {

struct Tables {
    std::mutex lock;
    std::map<UINT, CString> strings;
    std::vector<std::pair<CString, CString>> version;
};

Tables& The()
{
    static Tables* t = new Tables;
    return *t;
}

bool AddLocked(Tables& t, UINT id, const CString& text)
{
    auto [it, inserted] = t.strings.emplace(id, text);
    if (!inserted && it->second != text)
        ASSERT(!"two string resources of one id");
    return inserted;
}

} // namespace

size_t AddStrings(std::initializer_list<StringEntry> entries)
{
    Tables& t = The();
    std::lock_guard<std::mutex> g(t.lock);
    size_t added = 0;
    for (const StringEntry& e : entries)
        added += AddLocked(t, e.id, CString(e.text)) ? 1 : 0;
    return added;
}

bool AddString(UINT id, const CString& text)
{
    Tables& t = The();
    std::lock_guard<std::mutex> g(t.lock);
    return AddLocked(t, id, text);
}

const CString* FindString(UINT id)
{
    Tables& t = The();
    std::lock_guard<std::mutex> g(t.lock);
    auto it = t.strings.find(id);
    // The pointer outlives the lock because map nodes stay put when others are added and a stored
    // text is not changed.
    return it == t.strings.end() ? nullptr : &it->second; // entries are never removed
}

size_t StringCount()
{
    Tables& t = The();
    std::lock_guard<std::mutex> g(t.lock);
    return t.strings.size();
}

std::vector<UINT> StringIds()
{
    Tables& t = The();
    std::lock_guard<std::mutex> g(t.lock);
    std::vector<UINT> ids;
    ids.reserve(t.strings.size());
    // The map is ordered by id, which gives the ascending order without a sort.
    for (const auto& [id, text] : t.strings)
        ids.push_back(id);
    return ids;
}

void SetVersionValues(std::initializer_list<VersionEntry> entries)
{
    Tables& t = The();
    std::lock_guard<std::mutex> g(t.lock);
    for (const VersionEntry& e : entries) {
        const CString name(e.name), value(e.value);
        bool found = false;
        for (auto& [n, v] : t.version)
            if (n == name) {
                // Replacing in place keeps the pair at the position where its name was first set.
                v = value;
                found = true;
            }
        if (!found)
            t.version.emplace_back(name, value);
    }
}

std::vector<std::pair<CString, CString>> VersionValues()
{
    Tables& t = The();
    std::lock_guard<std::mutex> g(t.lock);
    // The copy is made while the lock is held, so callers can walk it freely.
    return t.version;
}

} // namespace platform::detail
