/*
 * Keeps one process-wide table that maps 32-bit ids to a kind and a payload pointer. Add gives out
 * ids counting up from 0x100 and never reuses one, so a removed id stays unknown to later lookups.
 * One mutex guards every access, but only for the length of the call: a payload that has been
 * returned is no longer covered by it. The table neither owns nor frees payloads.
 */
#include <platform/core/Handles.h>

#include <mutex>
#include <unordered_map>
#include <unordered_set>

namespace platform {

// Kinds not listed, including None and Window, are not drawing objects.
bool IsGdiKind(HandleKind kind)
{
    switch (kind) {
    case HandleKind::Pen:
    case HandleKind::Brush:
    case HandleKind::Font:
    case HandleKind::Bitmap:
    case HandleKind::Palette:
    case HandleKind::Region: return true;
    default: return false;
    }
}

namespace detail {
namespace {

struct Entry {
    HandleKind kind;
    void* payload;
};

struct Table {
    std::mutex lock;
    std::unordered_map<uint32_t, Entry> entries;
    std::unordered_multiset<uint16_t> windowLowWords; // low words of live window handles
    uint64_t next = 0x100;
};

Table& TheTable()
{
    // Never deleted, so destructors of static objects can still release handles at exit.
    static Table* table = new Table; // lives to the very end of the process
    return *table;
}

} // namespace

uint32_t Handles::Add(HandleKind kind, void* payload)
{
    Table& t = TheTable();
    std::lock_guard<std::mutex> g(t.lock);
    for (;;) {
        if (t.next > 0xFFFFFFFFull) {
            ASSERT(!"handle ids exhausted");
            return 0;
        }
        const uint32_t id = static_cast<uint32_t>(t.next++);
        // Skips ids of any kind that share their low 16 bits with a live window, so the low word
        // alone tells windows apart. While window 0x0100 lives, 0x10100 is passed over.
        if (t.windowLowWords.count(static_cast<uint16_t>(id & 0xFFFF)) != 0)
            continue;
        t.entries.emplace(id, Entry{kind, payload});
        if (kind == HandleKind::Window)
            t.windowLowWords.insert(static_cast<uint16_t>(id & 0xFFFF));
        return id;
    }
}

bool Handles::Remove(uint32_t id)
{
    Table& t = TheTable();
    std::lock_guard<std::mutex> g(t.lock);
    auto it = t.entries.find(id);
    if (it == t.entries.end())
        return false;
    if (it->second.kind == HandleKind::Window) {
        auto w = t.windowLowWords.find(static_cast<uint16_t>(id & 0xFFFF));
        if (w != t.windowLowWords.end())
            t.windowLowWords.erase(w);
    }
    t.entries.erase(it);
    return true;
}

void* Handles::Lookup(uint32_t id, HandleKind kind)
{
    Table& t = TheTable();
    std::lock_guard<std::mutex> g(t.lock);
    auto it = t.entries.find(id);
    if (it == t.entries.end())
        return nullptr;
    // None as the requested kind accepts an entry of any kind.
    if (kind != HandleKind::None && it->second.kind != kind) {
        ASSERT(!"handle used as the wrong kind");
        return nullptr;
    }
    return it->second.payload;
}

void* Handles::LookupGdi(uint32_t id)
{
    Table& t = TheTable();
    std::lock_guard<std::mutex> g(t.lock);
    auto it = t.entries.find(id);
    if (it == t.entries.end())
        return nullptr;
    if (!IsGdiKind(it->second.kind)) {
        ASSERT(!"handle is not a drawing object");
        return nullptr;
    }
    return it->second.payload;
}

bool Handles::SetPayload(uint32_t id, void* payload)
{
    Table& t = TheTable();
    std::lock_guard<std::mutex> g(t.lock);
    auto it = t.entries.find(id);
    if (it == t.entries.end())
        return false;
    it->second.payload = payload;
    return true;
}

HandleKind Handles::KindOf(uint32_t id)
{
    Table& t = TheTable();
    std::lock_guard<std::mutex> g(t.lock);
    auto it = t.entries.find(id);
    return it == t.entries.end() ? HandleKind::None : it->second.kind;
}

bool Handles::IsLive(uint32_t id)
{
    // Takes no lock itself: KindOf does, and the mutex cannot be locked twice by one thread.
    return KindOf(id) != HandleKind::None;
}

size_t Handles::LiveCount()
{
    Table& t = TheTable();
    std::lock_guard<std::mutex> g(t.lock);
    return t.entries.size();
}

size_t Handles::LiveCount(HandleKind kind)
{
    Table& t = TheTable();
    std::lock_guard<std::mutex> g(t.lock);
    size_t n = 0;
    // Walks the whole table under the lock, so the cost grows with the number of live handles.
    for (const auto& [id, e] : t.entries)
        if (e.kind == kind)
            ++n;
    return n;
}

} // namespace detail

namespace test {
size_t LiveHandles()
{
    return detail::Handles::LiveCount();
}
} // namespace test

} // namespace platform
