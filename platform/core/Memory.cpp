/*
 * Allocates memory blocks from the C heap and names each by a handle: a fixed block by its own
 * address, a moveable one by an id from the handle table. A Block record holds size, flags and
 * lock count, and BlockTable indexes the records by data address in one map per sort of block.
 * Calls that take a handle resolve it through Find while holding the table's mutex. Reallocation
 * rekeys the maps, so that lookups by address stay right.
 */
#include <platform/core/Memory.h>

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_map>

namespace {

struct Block {
    void* data;
    size_t size;
    UINT flags;
    UINT locks;
    uint32_t id; // moveable blocks: the handle id
};

struct BlockTable {
    std::mutex lock;
    std::unordered_map<void*, Block*> fixed;    // by address
    std::unordered_map<void*, Block*> moveable; // by address (their handles are ids)
    size_t live = 0;
};

BlockTable& Blocks()
{
    // Never destroyed, so blocks can still be freed while static objects are torn down.
    static BlockTable* t = new BlockTable;
    return *t;
}

// The block a handle names, or NULL. Caller holds the lock.
Block* Find(BlockTable& t, HGLOBAL h)
{
    if (!h)
        return nullptr;
    auto it = t.fixed.find(h);
    if (it != t.fixed.end())
        return it->second;
    const uintptr_t v = reinterpret_cast<uintptr_t>(h);
    // Ids have 32 bits; without this test the casts below would cut a stray address down to an
    // unrelated id.
    if (v > 0xFFFFFFFFu)
        return nullptr;
    // Asking for the kind first keeps Lookup from asserting on a live handle of another kind.
    if (platform::detail::Handles::KindOf(static_cast<uint32_t>(v)) != platform::HandleKind::Global)
        return nullptr;
    return static_cast<Block*>(
        platform::detail::Handles::Lookup(static_cast<uint32_t>(v), platform::HandleKind::Global));
}

void* AllocData(size_t n, bool zero)
{
    // An empty block still gets one byte, so it has an address to serve as map key; its recorded
    // size stays 0.
    const size_t bytes = n ? n : 1;
    return zero ? std::calloc(1, bytes) : std::malloc(bytes);
}

} // namespace

HGLOBAL GlobalAlloc(UINT flags, size_t bytes)
{
    void* data = AllocData(bytes, (flags & GMEM_ZEROINIT) != 0);
    if (!data)
        return nullptr;
    auto* b = new Block{data, bytes, flags & (GMEM_MOVEABLE | GMEM_ZEROINIT | GMEM_DDESHARE), 0, 0};
    BlockTable& t = Blocks();
    std::lock_guard<std::mutex> g(t.lock);
    ++t.live;
    if (flags & GMEM_MOVEABLE) {
        b->id = platform::detail::Handles::Add(platform::HandleKind::Global, b);
        // No map holds the block yet, so freeing it and undoing the count is the whole rollback.
        if (!b->id) {
            std::free(data);
            delete b;
            --t.live;
            return nullptr;
        }
        t.moveable.emplace(data, b);
        return UlongToHandle(b->id);
    }
    t.fixed.emplace(data, b);
    return data;
}

LPVOID GlobalLock(HGLOBAL h)
{
    BlockTable& t = Blocks();
    std::lock_guard<std::mutex> g(t.lock);
    Block* b = Find(t, h);
    if (!b)
        return nullptr;
    if (b->id)
        ++b->locks;
    return b->data;
}

BOOL GlobalUnlock(HGLOBAL h)
{
    BlockTable& t = Blocks();
    std::lock_guard<std::mutex> g(t.lock);
    Block* b = Find(t, h);
    if (!b || !b->id || b->locks == 0)
        return FALSE;
    // After two locks, two calls give TRUE and then FALSE; a third finds the count at 0 and gives
    // FALSE too.
    return --b->locks > 0 ? TRUE : FALSE;
}

size_t GlobalSize(HGLOBAL h)
{
    BlockTable& t = Blocks();
    std::lock_guard<std::mutex> g(t.lock);
    Block* b = Find(t, h);
    return b ? b->size : 0;
}

UINT GlobalFlags(HGLOBAL h)
{
    BlockTable& t = Blocks();
    std::lock_guard<std::mutex> g(t.lock);
    Block* b = Find(t, h);
    return b ? (b->locks & 0xFF) : 0x8000u; // GMEM_INVALID_HANDLE
}

HGLOBAL GlobalReAlloc(HGLOBAL h, size_t bytes, UINT flags)
{
    BlockTable& t = Blocks();
    std::lock_guard<std::mutex> g(t.lock);
    Block* b = Find(t, h);
    if (!b)
        return nullptr;
    if (flags & GMEM_MODIFY)
        return h; // only flags change; nothing the program relies on
    if (bytes == b->size)
        return h;
    if (b->id && b->locks > 0) { // a locked block never moves
        if (bytes > b->size)
            return nullptr;
        // Shrinking under a lock changes only the recorded size; the memory stays where it is.
        b->size = bytes;
        return h;
    }
    void* data = std::realloc(b->data, bytes ? bytes : 1);
    if (!data)
        return nullptr;
    // Must run before b->size is updated: growing from 10 to 16 bytes clears the 6 bytes from
    // offset 10.
    if (bytes > b->size && ((flags | b->flags) & GMEM_ZEROINIT))
        std::memset(static_cast<char*>(data) + b->size, 0, bytes - b->size);
    if (data != b->data) {
        auto& byAddress = b->id ? t.moveable : t.fixed;
        byAddress.erase(b->data);
        byAddress.emplace(data, b);
    }
    b->data = data;
    b->size = bytes;
    return b->id ? h : data;
}

HGLOBAL GlobalFree(HGLOBAL h)
{
    BlockTable& t = Blocks();
    std::lock_guard<std::mutex> g(t.lock);
    Block* b = Find(t, h);
    if (!b)
        return h;
    if (b->id) {
        // The id goes before the record is deleted, because its table entry points at the record.
        platform::detail::Handles::Remove(b->id);
        t.moveable.erase(b->data);
    } else
        t.fixed.erase(b->data);
    std::free(b->data);
    delete b;
    --t.live;
    return nullptr;
}

HGLOBAL GlobalHandle(LPCVOID p)
{
    BlockTable& t = Blocks();
    std::lock_guard<std::mutex> g(t.lock);
    auto it = t.fixed.find(const_cast<void*>(p));
    if (it != t.fixed.end())
        return it->first;
    auto mv = t.moveable.find(const_cast<void*>(p));
    if (mv != t.moveable.end())
        return UlongToHandle(mv->second->id);
    return nullptr;
}

size_t platform::test::LiveGlobalBlocks()
{
    BlockTable& t = Blocks();
    std::lock_guard<std::mutex> g(t.lock);
    return t.live;
}
