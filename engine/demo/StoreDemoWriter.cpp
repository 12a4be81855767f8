/*
 * Turns class names and dotted member paths into store addresses and writes values there through
 * the heap. An object must be allocated first, because its type is read back from its block
 * whenever a slot is looked up. Setters for texts, arrays and collections create the outer data in
 * the object's own segment and then put its key into the slot. Object keys point at the block
 * header, while text and array keys point at the body behind it. The writer keeps only references
 * to the database and its heap, so both must outlive it.
 */
#include <engine/demo/StoreDemoWriter.h>

#include <engine/db/Db.h>
#include <engine/conn/StoreHeapAccess.h>
#include <engine/types/StoreTypeInfo.h>
#include <engine/values/StoreCollection.h>

#include <cstring>

using engine::Heap;

StoreDemoWriter::StoreDemoWriter(engine::Db& db) : m_db(db), m_heap(Heap::Of(db)) {}

const StoreTypeInfo& StoreDemoWriter::Class(std::string_view name)
{
    const StoreTypeInfo* t = StoreTypeRegistry::Of(m_db).Resolve(name);
    if (!t)
        engine::Throw(kErrNotFound, "Class '" + std::string(name) + "' is not defined.");
    return *t;
}

// Takes a whole type text, such as set<Item> or ref, where Class takes a class name. A descriptor
// without an id counts as undefined, since blocks are stamped with the id.
std::uint32_t StoreDemoWriter::TypeId(std::string_view name)
{
    const StoreTypeInfo* t = StoreTypeRegistry::Of(m_db).ForText(name);
    if (!t || !t->Id())
        engine::Throw(kErrNotFound, "Type '" + std::string(name) + "' is not defined.");
    return t->Id();
}

// Expects the key of the block itself, not of its body. Untyped blocks are refused because they
// have no member layout to look up.
const StoreTypeInfo& StoreDemoWriter::TypeOfObject(StoreKey obj)
{
    engine::BlockInfo b;
    if (!m_heap.BlockAt(obj, b) || !b.IsTyped())
        engine::Throw(kErrInvalidKey, "No stored object at " + engine::KeyText(obj) + ".");
    const StoreTypeInfo* t = StoreTypeRegistry::Of(m_db).ById(b.typeId);
    if (!t)
        engine::Throw(kErrInvalidKey, "No type for the object at " + engine::KeyText(obj) + ".");
    return *t;
}

StoreKey StoreDemoWriter::New(std::string_view cls, std::uint32_t seg)
{
    const StoreTypeInfo& t = Class(cls);
    return m_heap.Allocate(seg ? seg : t.HomeSegment(), t.Id(), 0);
}

// The bodies must already be laid out as the type descriptor prescribes, one after another without
// headers, since they go to the heap as they are.
StoreKey StoreDemoWriter::NewRun(std::string_view cls, std::uint32_t count, const unsigned char* bodies,
                                 std::uint32_t seg)
{
    const StoreTypeInfo& t = Class(cls);
    return m_heap.AllocateRun(seg ? seg : t.HomeSegment(), t.Id(), count, bodies);
}

// Adds up offsets along the path, starting behind the block header. For "p.b" of an Item it adds
// the offset of p, switches to the type Pair, then adds the offset of b. The member handed back is
// the last one, so its size and type describe the final slot.
StoreKey StoreDemoWriter::SlotOf(StoreKey obj, std::string_view path, const StoreMemberInfo** member)
{
    const StoreTypeInfo* t = &TypeOfObject(obj);
    StoreKey at = obj + engine::kBlockHeaderBytes;
    const StoreMemberInfo* m = nullptr;
    std::string_view rest = path;
    while (true) {
        const auto dot = rest.find('.');
        // Without a dot the length is npos, and substr then returns the whole remainder as the
        // last step.
        const std::string_view step = rest.substr(0, dot);
        m = t->FindMember(step);
        if (!m)
            engine::Throw(kErrNotFound, "Member '" + std::string(path) + "' is not defined in '" + t->Name() + "'.");
        at += m->offset;
        if (dot == std::string_view::npos)
            break;
        // Only a compound lies inline in its owner, so adding offsets is valid for nothing else; a
        // path through a reference would need another object's address.
        t = StoreTypeRegistry::Of(m_db).Resolve(m->type.name);
        if (!t || !t->IsCompound())
            engine::Throw(kErrNotFound, "Member '" + std::string(path) + "' does not lead into a compound.");
        rest = rest.substr(dot + 1);
    }
    if (member)
        *member = m;
    return at;
}

void StoreDemoWriter::SetRawSlot(StoreKey obj, std::string_view path, const void* data, std::size_t n, std::size_t at)
{
    const StoreMemberInfo* m = nullptr;
    const StoreKey slot = SlotOf(obj, path, &m);
    // The limit is the whole slot, not one element. In int32 v[3], 4 bytes at offset 8 end exactly
    // at 12 and pass; at offset 12 they throw.
    if (at + n > m->size)
        engine::Throw(kErrTooLarge,
                      "Value of " + std::to_string(n) + " bytes exceeds the slot of '" + std::string(path) + "'.");
    m_heap.Write(slot + at, data, n);
}

void StoreDemoWriter::SetInteger(StoreKey obj, std::string_view path, std::int64_t v)
{
    const StoreMemberInfo* m = nullptr;
    const StoreKey slot = SlotOf(obj, path, &m);
    // little-endian: the low bytes of the value fill the slot
    unsigned char bytes[8];
    for (int i = 0; i < 8; ++i)
        bytes[i] = static_cast<unsigned char>((static_cast<std::uint64_t>(v) >> (8 * i)) & 0xFF);
    // Integer bytes would be a wrong bit pattern in a floating-point slot. SetNumber handles both
    // of these type names itself, so the two methods cannot call each other endlessly.
    if (m->type.name == "float32" || m->type.name == "float64") {
        SetNumber(obj, path, static_cast<double>(v));
        return;
    }
    // A slot narrower than 8 bytes keeps just the low bytes: -1 in an int16 is written as FF FF,
    // while 65537 would become 1.
    m_heap.Write(slot, bytes, std::min<std::size_t>(m->size, 8));
}

void StoreDemoWriter::SetNumber(StoreKey obj, std::string_view path, double v)
{
    const StoreMemberInfo* m = nullptr;
    const StoreKey slot = SlotOf(obj, path, &m);
    if (m->type.name == "float64") {
        m_heap.Write(slot, &v, 8);
    } else if (m->type.name == "float32") {
        const float f = static_cast<float>(v);
        m_heap.Write(slot, &f, 4);
    } else {
        // The cast drops the fraction toward zero, so 2.7 is stored as 2 and -2.7 as -2.
        SetInteger(obj, path, static_cast<std::int64_t>(v));
    }
}

// Writes the full slot, so no bytes of a longer earlier value remain. Text beyond the slot is cut,
// and text that fills it exactly leaves no terminating zero: "DE" in char[3] has one, "DEU" has
// none.
void StoreDemoWriter::SetChars(StoreKey obj, std::string_view path, std::string_view text)
{
    const StoreMemberInfo* m = nullptr;
    const StoreKey slot = SlotOf(obj, path, &m);
    std::vector<unsigned char> bytes(m->size, 0);
    std::memcpy(bytes.data(), text.data(), std::min<std::size_t>(text.size(), bytes.size()));
    m_heap.Write(slot, bytes.data(), bytes.size());
}

StoreKey StoreDemoWriter::NewTextBlock(std::uint32_t seg, std::string_view text)
{
    // Type id 0 makes this an untyped block whose count is in bytes. The one extra byte is room
    // for a terminator, so even an empty text gets a block and a key of its own.
    const StoreKey block = m_heap.Allocate(seg, 0, static_cast<std::uint32_t>(text.size() + 1));
    if (!text.empty())
        m_heap.Write(block + engine::kBlockHeaderBytes, text.data(), text.size());
    return block + engine::kBlockHeaderBytes;
}

StoreKey StoreDemoWriter::SetText(StoreKey obj, std::string_view path, std::string_view text, std::size_t element)
{
    const StoreMemberInfo* m = nullptr;
    const StoreKey slot = SlotOf(obj, path, &m);
    const StoreKey key = NewTextBlock(engine::KeySegment(obj), text);
    // Each text pointer takes 8 bytes. For text nicknames[3] the slot has 24, so element 2 ends at
    // 24 and passes, and element 3 is refused.
    if ((element + 1) * 8 > m->size)
        engine::Throw(kErrInvalidKey,
                      "Element " + std::to_string(element) + " is outside '" + std::string(path) + "'.");
    m_heap.Write(slot + element * 8, &key, 8);
    return key;
}

// Writes this one slot only. Where a link pairs two members, the caller has to set the other side
// as well.
void StoreDemoWriter::SetRef(StoreKey obj, std::string_view path, StoreKey target, std::size_t element)
{
    const StoreMemberInfo* m = nullptr;
    const StoreKey slot = SlotOf(obj, path, &m);
    if ((element + 1) * 8 > m->size)
        engine::Throw(kErrInvalidKey,
                      "Element " + std::to_string(element) + " is outside '" + std::string(path) + "'.");
    m_heap.Write(slot + element * 8, &target, 8);
}

StoreKey StoreDemoWriter::SetArray(StoreKey obj, std::string_view path, std::uint32_t n, const void* data)
{
    const StoreMemberInfo* m = nullptr;
    const StoreKey slot = SlotOf(obj, path, &m);
    if (!m->type.IsDynamic())
        engine::Throw(kErrWrongKind, "Member '" + std::string(path) + "' is no dynamic array.");
    // the elements of a reference array are typed references; others have their own type
    StoreTypeText element = m->type;
    // Without its dimensions the member type becomes the element type: int32 d[] gives int32,
    // whose id and width then size the block.
    element.dims.clear();
    const std::uint32_t typeId = element.pointer ? TypeId("ref") : TypeId(element.ToString());
    unsigned width = 0;
    m_heap.TypeSize(typeId, width);
    const StoreKey block = m_heap.Allocate(engine::KeySegment(obj), typeId, n);
    const StoreKey key = block + engine::kBlockHeaderBytes;
    // With n = 0 the block is still allocated and its key stored, so the slot refers to an empty
    // array instead of staying unset. With null data the elements are left as Allocate made them.
    if (data && n)
        m_heap.Write(key, data, std::size_t(n) * width);
    m_heap.Write(slot, &key, 8);
    return key;
}

// Rows may differ in length. For {1, 2} and {3} the top block holds two keys, at offsets 0 and 8,
// leading to blocks of two doubles and one. The values are copied as doubles, so the member's
// element type must be float64.
StoreKey StoreDemoWriter::SetJagged(StoreKey obj, std::string_view path, const std::vector<std::vector<double>>& rows)
{
    const StoreMemberInfo* m = nullptr;
    const StoreKey slot = SlotOf(obj, path, &m);
    const std::uint32_t seg = engine::KeySegment(obj);
    const std::uint32_t refId = TypeId("ref");
    const std::uint32_t elemId = TypeId(m->type.name);
    const StoreKey top =
        m_heap.Allocate(seg, refId, static_cast<std::uint32_t>(rows.size())) + engine::kBlockHeaderBytes;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const StoreKey row =
            m_heap.Allocate(seg, elemId, static_cast<std::uint32_t>(rows[i].size())) + engine::kBlockHeaderBytes;
        if (!rows[i].empty())
            m_heap.Write(row, rows[i].data(), rows[i].size() * sizeof(double));
        m_heap.Write(top + i * 8, &row, 8);
    }
    m_heap.Write(slot, &top, 8);
    return top;
}

// The capacity equals the number of elements, so the single append fits what was reserved. An
// empty list gives a valid empty collection.
StoreKey StoreDemoWriter::NewCollection(std::string_view collectionType, std::uint32_t seg,
                                        const std::vector<StoreKey>& elements)
{
    const std::uint32_t typeId = TypeId(collectionType);
    const StoreKey c =
        engine::StoredCollections::Create(m_db, seg, typeId, static_cast<std::uint32_t>(elements.size()));
    if (!elements.empty())
        engine::StoredCollections::AppendAll(m_db, c, elements.data(), elements.size());
    return c;
}

// Attaches the empty collection at once; the returned key is what AppendToCollection takes for
// each later run.
StoreKey StoreDemoWriter::SetCollection(StoreKey obj, std::string_view path, std::uint32_t capacity)
{
    const StoreMemberInfo* m = nullptr;
    const StoreKey slot = SlotOf(obj, path, &m);
    const StoreKey c = engine::StoredCollections::Create(m_db, engine::KeySegment(obj), TypeId(m->typeText), capacity);
    m_heap.Write(slot, &c, 8);
    return c;
}

void StoreDemoWriter::AppendToCollection(StoreKey collection, const std::vector<StoreKey>& elements)
{
    if (!elements.empty())
        engine::StoredCollections::AppendAll(m_db, collection, elements.data(), elements.size());
}

StoreKey StoreDemoWriter::SetCollection(StoreKey obj, std::string_view path, const std::vector<StoreKey>& elements)
{
    const StoreMemberInfo* m = nullptr;
    const StoreKey slot = SlotOf(obj, path, &m);
    // The collection is filled before its key goes into the slot, so the member does not refer to
    // a half-filled one.
    const StoreKey c = NewCollection(m->typeText, engine::KeySegment(obj), elements);
    m_heap.Write(slot, &c, 8);
    return c;
}
