// The invariants of stored values, run by the store's invariant checker after the heap's own:
// every reference slot is 0 or the start of a typed single block, and every stored collection
// keeps count <= capacity over an element array that holds its capacity (or a chunk directory
// whose chunks do).
#include <engine/db/Db.h>
#include <engine/heap/Heap.h>
#include <engine/heap/Invariants.h>
#include <engine/heap/StoreDatabase.h>
#include <engine/types/StoreTypeInfo.h>
#include <engine/values/StoreCollection.h>
#include <engine/values/StoreValueModel.h>

#include <unordered_map>

namespace engine {

namespace {

// The cap counts whatever the passed vector already holds. Past it the walk goes on but report
// discards its lines, so a full list can stand for further damage.
constexpr std::size_t kMaxProblems = 100;

// Offsets (in the body) of the refSlots of a class that must hold 0 or an object's block start.
std::vector<std::uint32_t> ReferenceSlots(Db& db, const StoreTypeInfo* t)
{
    std::vector<std::uint32_t> out;
    for (const StoreMemberInfo* m : t->Members()) {
        if (m->slot.kind == StoreSlotKind::Reference || m->slot.kind == StoreSlotKind::Owned) {
            out.push_back(m->offset);
        } else if (m->type.IsFixedArray() && (m->type.pointer || m->type.base == StoreTypeText::Base::Oid)) {
            // Steps through whole 8-byte entries: a member of size 24 at offset 16 yields 16, 24
            // and 32.
            for (std::uint32_t at = 0; at + 8 <= m->size; at += 8)
                out.push_back(m->offset + at);
        } else if (m->type.IsFixedArray() && m->type.base == StoreTypeText::Base::Class) {
            // An array of a named class holds references if the class resolves to a class-like
            // type. A compound's array holds its elements inline, so its bytes must not be read as
            // keys.
            const StoreTypeInfo* c = StoreTypeRegistry::Of(db).Resolve(m->type.name);
            if (c && c->IsClassLike())
                for (std::uint32_t at = 0; at + 8 <= m->size; at += 8)
                    out.push_back(m->offset + at);
        }
    }
    return out;
}

// Both tests matter: BlockAt must find a block for the key, and that block must be a typed single
// one, so a reference to an array or to an unnamed block fails.
bool IsObjectStart(Db& db, StoreKey k)
{
    BlockInfo b;
    return Heap::Of(db).BlockAt(k, b) && b.IsTyped() && !b.IsArray();
}

void CheckValues(Db& db, std::vector<std::string>& problems)
{
    StoreTypeRegistry& reg = StoreTypeRegistry::Of(db);
    Heap& heap = Heap::Of(db);
    std::unordered_map<std::uint32_t, std::vector<std::uint32_t>> refSlots;
    auto report = [&](std::string line) {
        if (problems.size() < kMaxProblems)
            problems.push_back(std::move(line));
    };
    for (std::uint32_t seg : heap.SegmentNumbers()) {
        StoreObjectWalker walker(heap.SegmentHandle(seg));
        StoreKey obj;
        std::uint32_t typeId;
        unsigned count;
        while (walker.NextBlock(obj, typeId, count)) {
            // A count of 0 marks a single block. Array blocks get a null type here and are skipped
            // by both branches; a collection's element array is examined through the collection
            // itself.
            const StoreTypeInfo* t = count == 0 ? reg.ById(typeId) : nullptr;
            if (t && t->IsCollection()) {
                unsigned char body[16];
                heap.Read(obj + kBlockHeaderBytes, body, 16);
                // A collection body starts with 16 bytes, low byte first: the key of the elements
                // at 0, the count at 8 and the capacity at 12.
                StoreKey elements = ReadBits(body, 8);
                auto n = static_cast<std::uint32_t>(ReadBits(body + 8, 4));
                auto capacity = static_cast<std::uint32_t>(ReadBits(body + 12, 4));
                if (n > capacity)
                    report("collection " + KeyText(obj) + ": count " + std::to_string(n) + " exceeds capacity " +
                           std::to_string(capacity));
                BlockInfo a;
                // FindBlock also answers for addresses inside a block, so the comparison with
                // Body() is what rejects a key pointing into the middle of an array.
                const bool block = elements && heap.FindBlock(elements, a) && a.Body() == elements && a.IsArray();
                if (block && a.typeId == kTypeOid) {
                    // chunked: capacity / chunk size chunks, each a full block of references
                    const std::uint64_t chunk = StoredCollections::kChunkElements;
                    // If a chunk held 100 elements, a capacity of 250 would fail the remainder
                    // test, and 300 would need a directory of at least 3 entries.
                    if (capacity % chunk || capacity / chunk > a.n)
                        report("collection " + KeyText(obj) + ": its chunk directory does not hold its capacity");
                    // Bounded by the directory's own length as well, because a capacity just
                    // reported as too large would otherwise send the reads past the block's end.
                    for (std::uint64_t c = 0; c < std::min<std::uint64_t>(capacity / chunk, a.n); ++c) {
                        const StoreKey k = ReadU64(db, elements + c * 8);
                        BlockInfo e;
                        if (!k || !heap.FindBlock(k, e) || e.Body() != k || !e.IsArray() || e.typeId != kTypeRef ||
                            e.n != chunk) {
                            report("collection " + KeyText(obj) + ": its chunk " + std::to_string(c) +
                                   " is not a chunk of elements");
                            // One bad chunk is enough for a collection; stopping here keeps a
                            // single damaged directory from using up the problem list.
                            break;
                        }
                    }
                } else if (capacity && (!block || a.typeId != kTypeRef || a.n < capacity)) {
                    // Capacity 0 may go without an element array. A larger array than the capacity
                    // passes, a smaller one does not.
                    report("collection " + KeyText(obj) + ": its element array does not hold its capacity");
                }
            } else if (t && t->IsClassLike()) {
                // The slot offsets depend on the class alone, so they are worked out at its first
                // object and reused for the rest of the run, across segments.
                auto it = refSlots.find(typeId);
                if (it == refSlots.end())
                    it = refSlots.emplace(typeId, ReferenceSlots(db, t)).first;
                for (std::uint32_t off : it->second) {
                    StoreKey v = ReadU64(db, obj + kBlockHeaderBytes + off);
                    if (v && !IsObjectStart(db, v))
                        report("object " + KeyText(obj) + ": the reference at body offset " + std::to_string(off) +
                               " is not the start of an object (" + KeyText(v) + ")");
                }
            }
            walker.Step();
        }
    }
}

} // namespace

void RegisterValueChecks()
{
    // CheckValues has internal linkage, so this registration is the one way it gets run.
    RegisterInvariantCheck("values", &CheckValues);
}

} // namespace engine
