// The run time's address services on the current store.
#include <engine/core/StoreRuntime.h>
#include <engine/db/Db.h>
#include <engine/heap/Heap.h>
#include <engine/heap/StoreDatabase.h>

namespace {
// Null selects engine::MemberExtent in GetObjectExtent. The pointer is one global, so a resolver
// set here answers for every store.
engine::ExtentResolver g_extentResolver = nullptr;

// Null when no workspace store is open. Each caller turns that into its own neutral answer, such
// as 4096 for the page size.
engine::Heap* CurrentHeap()
{
    engine::Db* db = engine::Db::Workspace();
    return db ? &engine::Heap::Of(*db) : nullptr;
}
} // namespace

namespace engine {
bool MemberExtent(Db& db, const BlockInfo& block, StoreKey address, unsigned& size);

void SetExtentResolver(ExtentResolver resolver)
{
    g_extentResolver = resolver;
}
ExtentResolver GetExtentResolver()
{
    return g_extentResolver;
}
} // namespace engine

unsigned StoreRuntime::GetPageSize()
{
    engine::Heap* heap = CurrentHeap();
    return heap ? heap->PageSize() : 4096u;
}

StoreSegment* StoreRuntime::FindSegment(StoreKey key)
{
    engine::Heap* heap = CurrentHeap();
    return heap ? heap->SegmentHandle(engine::KeySegment(key)) : nullptr;
}

// The range is half open: second is the key just past the last page. A segment of 3 pages of 4096
// bytes gives second = first + 12288. The product is widened to 64 bits first so that it cannot
// wrap. A null or unknown segment leaves all three outputs zero.
void StoreRuntime::GetSegmentRange(StoreSegment* s, StoreKey& first, StoreKey& second, unsigned& pages)
{
    first = second = 0;
    pages = 0;
    if (!s)
        return;
    engine::SegmentInfo info;
    if (!engine::Heap::Of(s->GetDb()).GetSegment(s->GetNumber(), info))
        return;
    first = engine::MakeKey(info.number, 0);
    pages = info.pages;
    second = first + std::uint64_t(info.pages) * engine::Heap::Of(s->GetDb()).PageSize();
}

unsigned StoreRuntime::GetSegmentSize(StoreSegment* s)
{
    if (!s)
        return 0;
    engine::SegmentInfo info;
    engine::Heap& heap = engine::Heap::Of(s->GetDb());
    if (!heap.GetSegment(s->GetNumber(), info))
        return 0;
    return static_cast<unsigned>(std::uint64_t(info.pages) * heap.PageSize());
}

unsigned StoreRuntime::GetSegmentSize(int segment)
{
    engine::Heap* heap = CurrentHeap();
    if (!heap || segment <= 0)
        return 0;
    return GetSegmentSize(heap->SegmentHandle(static_cast<std::uint32_t>(segment)));
}

// The cases run from the most exact match to the least. For a 32-byte block at offset 64, the
// start answers 32 with the header included, and an array's body key answers the body bytes alone.
// Any other address is offered to the resolver; if that declines, the rest of the block is the
// answer, so offset 80 gives 96 - 80 = 16. When no block is found, blockStart still echoes the
// address and size is 0.
BOOL StoreRuntime::GetObjectExtent(StoreKey address, StoreKey& blockStart, unsigned& size)
{
    blockStart = address;
    size = 0;
    engine::Db* db = engine::Db::Workspace();
    if (!db)
        return FALSE;
    engine::BlockInfo b;
    if (!engine::Heap::Of(*db).FindBlock(address, b))
        return FALSE;
    blockStart = b.start;
    if (address == b.start) {
        size = static_cast<unsigned>(b.size);
        return TRUE;
    }
    // The key of an array, text or payload block is its body start: the value is the whole body.
    if (address == b.Body() && (b.IsArray() || b.IsUnnamed())) {
        size = static_cast<unsigned>(b.bodyBytes);
        return TRUE;
    }
    unsigned member = 0;
    const engine::ExtentResolver resolve = g_extentResolver ? g_extentResolver : &engine::MemberExtent;
    if (resolve(*db, b, address, member)) {
        size = member;
        return TRUE;
    }
    size = static_cast<unsigned>(b.End() - address);
    return TRUE;
}

BOOL StoreRuntime::ReadBytes(StoreKey address, unsigned n, unsigned char* out)
{
    engine::OperationScope op("ReadBytes");
    if (n > engine::kMaxReadBytes)
        engine::Throw(kErrTooLarge, "A read of " + std::to_string(n) + " bytes exceeds the limit.");
    // An empty read succeeds before the current store is asked for, so out is not touched.
    if (n == 0)
        return TRUE;
    engine::Db& db = engine::Db::Current();
    engine::Heap::Of(db).ReadLive(address, out, n);
    return TRUE;
}
