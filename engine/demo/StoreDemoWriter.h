// Writes objects of a store through the engine's own write operations: allocation in the
// address space, member slots laid out by the type descriptors, text and array blocks, stored
// collections. Used by the demo generator and the fixture builders.
#pragma once

#include <engine/core/StoreTypes.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Db;
class Heap;
} // namespace engine
class StoreTypeInfo;
struct StoreMemberInfo;

class StoreDemoWriter {
public:
    explicit StoreDemoWriter(engine::Db& db);

    engine::Db& GetDb() { return m_db; }
    engine::Heap& GetHeap() { return m_heap; }

    // The descriptor of a class; kErrNotFound when unknown.
    const StoreTypeInfo& Class(std::string_view name);
    std::uint32_t TypeId(std::string_view name);

    // A new object of the class in its home segment (or in seg when given).
    StoreKey New(std::string_view cls, std::uint32_t seg = 0);
    // count objects of the class back to back; bodies (count x size bytes, or null) written at once.
    StoreKey NewRun(std::string_view cls, std::uint32_t count, const unsigned char* bodies, std::uint32_t seg = 0);

    // Member slots. path: "member" or "member.field" through inline compounds.
    void SetNumber(StoreKey obj, std::string_view path, double v);
    void SetInteger(StoreKey obj, std::string_view path, std::int64_t v);
    void SetChars(StoreKey obj, std::string_view path, std::string_view text); // char[N], byte[N]: padded with 0
    void SetRawSlot(StoreKey obj, std::string_view path, const void* data, std::size_t n, std::size_t at = 0);
    // A text block in the object's segment; the slot takes its address.
    StoreKey SetText(StoreKey obj, std::string_view path, std::string_view text, std::size_t element = 0);
    // A reference, owned-object or oid slot (element of a fixed array of references with element).
    void SetRef(StoreKey obj, std::string_view path, StoreKey target, std::size_t element = 0);
    // A dynamic array block of n elements of the member's element type (data: n x width bytes or
    // null); returns the array's key (its body start).
    StoreKey SetArray(StoreKey obj, std::string_view path, std::uint32_t n, const void* data);
    // A jagged array of two dynamic levels: one row block per row.
    StoreKey SetJagged(StoreKey obj, std::string_view path, const std::vector<std::vector<double>>& rows);
    // A new stored collection of the member's collection type holding the elements.
    StoreKey SetCollection(StoreKey obj, std::string_view path, const std::vector<StoreKey>& elements);
    // A new empty stored collection of the member's collection type with room for capacity
    // elements, filled by AppendToCollection (a collection written a run at a time).
    StoreKey SetCollection(StoreKey obj, std::string_view path, std::uint32_t capacity);
    void AppendToCollection(StoreKey collection, const std::vector<StoreKey>& elements);
    // A stored collection of the type in the segment (not attached to a member).
    StoreKey NewCollection(std::string_view collectionType, std::uint32_t seg, const std::vector<StoreKey>& elements);

    // An unnamed text block.
    StoreKey NewTextBlock(std::uint32_t seg, std::string_view text);

    // The address of a member slot of an object, and the member (kErrNotFound when unknown).
    StoreKey SlotOf(StoreKey obj, std::string_view path, const StoreMemberInfo** member = nullptr);

private:
    const StoreTypeInfo& TypeOfObject(StoreKey obj);

    engine::Db& m_db;
    engine::Heap& m_heap;
};
