// The extent of the outermost member or element value starting at an address inside a block:
// what the hex dump of a member shows.
#include <engine/db/Db.h>
#include <engine/heap/Heap.h>
#include <engine/types/StoreTypeInfo.h>

namespace engine {

namespace {

bool ExtentInType(StoreTypeRegistry& reg, const StoreTypeInfo* type, std::uint64_t rel, unsigned& size, int depth);

// Inside a slot of width `width` holding type text t: the outermost value starting at rel.
bool ExtentInSlot(StoreTypeRegistry& reg, const StoreTypeText& t, std::size_t dim, std::uint64_t width,
                  std::uint64_t rel, unsigned& size, int depth)
{
    if (depth > 32 || width == 0)
        return false;
    if (dim < t.dims.size() && t.dims[dim] != 0) {
        // A fixed array: its elements (rows of the remaining dimensions) tile the slot.
        const std::uint64_t stride = width / t.dims[dim];
        if (stride == 0)
            return false;
        if (rel % stride == 0) {
            size = static_cast<unsigned>(stride);
            return true;
        }
        return ExtentInSlot(reg, t, dim + 1, stride, rel % stride, size, depth + 1);
    }
    if (!t.dims.empty() || t.pointer || t.base != StoreTypeText::Base::Class)
        return false;
    const StoreTypeInfo* inner = reg.Resolve(t.name);
    if (!inner || !inner->IsCompound())
        return false; // an owned object is a reference slot
    return ExtentInType(reg, inner, rel, size, depth + 1);
}

// Inside one value of a class or compound: the member starting at rel, else a value inside the
// member that contains rel.
bool ExtentInType(StoreTypeRegistry& reg, const StoreTypeInfo* type, std::uint64_t rel, unsigned& size, int depth)
{
    if (!type || depth > 32)
        return false;
    for (const StoreMemberInfo* m : type->Members()) {
        if (rel < m->offset || rel >= std::uint64_t(m->offset) + m->size)
            continue;
        if (rel == m->offset) {
            size = m->size;
            return true;
        }
        return ExtentInSlot(reg, m->type, 0, m->size, rel - m->offset, size, depth + 1);
    }
    return false;
}

} // namespace

bool MemberExtent(Db& db, const BlockInfo& block, StoreKey address, unsigned& size)
{
    if (!block.IsTyped() || address < block.Body())
        return false;
    const std::uint64_t rel = address - block.Body();
    if (rel >= block.bodyBytes)
        return false; // the padding after the body
    StoreTypeRegistry& reg = StoreTypeRegistry::Of(db);
    const StoreTypeInfo* type = reg.ById(block.typeId);
    if (!type)
        return false;
    if (block.IsArray()) {
        const std::uint64_t stride = type->Size();
        if (stride == 0)
            return false;
        if (rel % stride == 0) {
            size = static_cast<unsigned>(stride);
            return true;
        }
        return ExtentInType(reg, type, rel % stride, size, 0);
    }
    return ExtentInType(reg, type, rel, size, 0);
}

} // namespace engine
