/*
 * Presents whatever a key designates as a list of elements: stored collections, temporary query
 * collections, arrays, or a single value. ViewOf sorts the key into a View and ViewAt reads one
 * position of it; most reads and the cursors build on that pair. A stored collection is a 16-byte
 * body naming one block of references or a directory of chunks, and changes write the slots and
 * the body within a WriteScope. Query collections are rows of two temp tables, so the methods test
 * the kind of key before they act. Cursors walk forward over buffered runs and mark places passed,
 * so that Seek need not start over.
 */
#include <engine/values/StoreCollection.h>

#include <engine/db/Db.h>
#include <engine/heap/Heap.h>
#include <engine/heap/StoreDatabase.h>
#include <engine/values/StoreCondition.h>
#include <engine/values/StoreValueModel.h>

#include <algorithm>
#include <cstring>
#include <unordered_set>

using engine::BlockInfo;
using engine::Db;
using engine::Heap;
using engine::ValueAt;

const StoreErrorContext* const StoreCollection::g_emptyCollection = StoreErrorContext::EmptyCollection();

namespace {

// The body of a stored collection object: the key of its element slots, its count and its
// capacity. The slots are one block of references (up to StoredCollections::kChunkElements of
// them, or any number in a store written before chunks), or, past that size, a directory: an oid
// array whose slots hold the keys of the chunks, blocks of exactly kChunkElements references each.
struct CollectionBody {
    StoreKey elements = 0; // key of the ref array block, or of the chunk directory (0: none yet)
    // The slots in use are the first count ones. Appending writes at slot count, and removing
    // closes the gap, so elements stay packed at the front.
    std::uint32_t count = 0;
    // When chunked this is the number of chunks present times kChunk, which may be less than what
    // the directory has slots for.
    std::uint32_t capacity = 0;
    bool chunked = false;        // elements is a chunk directory
    // Like chunked, this is not stored in the body: ReadBody takes it from the header of the
    // directory's block.
    std::uint32_t directory = 0; // chunked: slots of the directory
};

constexpr std::uint64_t kChunk = engine::StoredCollections::kChunkElements;

[[noreturn]] void ThrowDamaged(StoreKey collection, const std::string& what)
{
    engine::Throw(kErrNotAStore,
                  "The store file is damaged (the collection " + engine::KeyText(collection) + ": " + what + ").");
}

// The body is the 16 bytes behind the block header: elements in the first 8, count in the next 4,
// capacity in the last 4. Whether the slots are chunked is told by the type of the block elements
// names: an oid array is a directory, a ref block holds the slots themselves.
CollectionBody ReadBody(Db& db, StoreKey object)
{
    unsigned char b[16];
    Heap::Of(db).Read(object + engine::kBlockHeaderBytes, b, 16);
    CollectionBody c;
    c.elements = engine::ReadBits(b, 8);
    c.count = static_cast<std::uint32_t>(engine::ReadBits(b + 8, 4));
    c.capacity = static_cast<std::uint32_t>(engine::ReadBits(b + 12, 4));
    if (c.count > c.capacity)
        c.count = c.capacity; // a damaged body never reads beyond its array
    // Nor beyond the element block or directory it names: the count is checked against that
    // block's header before it sizes any read (a count naming no such block reads nothing).
    if (c.elements) {
        engine::BlockInfo a;
        const bool block = Heap::Of(db).FindBlock(c.elements, a) && a.IsTyped() && a.Body() == c.elements;
        if (block && a.typeId == kTypeOid && a.IsArray()) {
            c.chunked = true;
            c.directory = a.n;
            const std::uint64_t most = std::uint64_t(a.n) * kChunk;
            // A directory of 4 slots can name at most 4 * kChunk elements, so a larger count is
            // cut to that. Whether those slots really name chunks is checked later, in ChunkOf.
            if (c.count > most)
                c.count = static_cast<std::uint32_t>(most);
        } else if (block && a.typeId == kTypeRef) {
            // A header count of 0 is taken as a block of one slot, hence the lower bound of 1.
            if (c.count > std::max<std::uint32_t>(a.n, 1))
                c.count = std::max<std::uint32_t>(a.n, 1);
        } else {
            c.count = 0;
        }
    }
    return c;
}

// Each field goes out least significant byte first, whatever the byte order of the machine: a
// count of 5 becomes 05 00 00 00. The chunked and directory fields are left out, so they must
// agree with the block that elements names.
void WriteBody(Db& db, StoreKey object, const CollectionBody& c)
{
    unsigned char b[16];
    for (int i = 0; i < 8; ++i)
        b[i] = static_cast<unsigned char>(c.elements >> (8 * i));
    for (int i = 0; i < 4; ++i)
        b[8 + i] = static_cast<unsigned char>(c.count >> (8 * i));
    for (int i = 0; i < 4; ++i)
        b[12 + i] = static_cast<unsigned char>(c.capacity >> (8 * i));
    Heap::Of(db).Write(object + engine::kBlockHeaderBytes, b, 16);
}

// The chunk of a chunked collection holding slot i; a directory slot that names no chunk is
// damage.
StoreKey ChunkOf(Db& db, StoreKey collection, StoreKey directory, std::uint32_t dirSlots, std::uint64_t i)
{
    // With 8,192 slots to a chunk, slot 10,000 lies in chunk 1, whose key is in the 8 bytes at
    // offset 8 of the directory.
    const std::uint64_t c = i / kChunk;
    if (c >= dirSlots)
        ThrowDamaged(collection, "element " + std::to_string(i) + " lies beyond its chunk directory");
    const StoreKey chunk = engine::ReadU64(db, directory + c * 8);
    engine::BlockInfo b;
    // The length must be exactly kChunk because SlotAddress adds up to (kChunk - 1) * 8 to this
    // key without a further check.
    if (!chunk || !Heap::Of(db).FindBlock(chunk, b) || !b.IsTyped() || !b.IsArray() || b.typeId != kTypeRef ||
        b.Body() != chunk || b.n != kChunk)
        ThrowDamaged(collection, "its chunk " + std::to_string(c) + " is not a chunk of elements");
    return chunk;
}

// The address of element slot i (below the capacity).
StoreKey SlotAddress(Db& db, StoreKey collection, const CollectionBody& b, std::uint64_t i)
{
    // One block needs only arithmetic, whereas a chunked collection reads its directory and checks
    // a chunk header on each call. Bulk work should therefore go through ForEachRun, which asks
    // once per run.
    if (!b.chunked)
        return b.elements + i * 8;
    return ChunkOf(db, collection, b.elements, b.directory, i) + (i % kChunk) * 8;
}

// Runs of slots [from, from + n) that lie in one block (and within one read), in order.
template <class F>
void ForEachRun(Db& db, StoreKey collection, const CollectionBody& b, std::uint64_t from, std::uint64_t n, F&& f)
{
    constexpr std::uint64_t kMostSlots = engine::kMaxReadBytes / 8;
    while (n) {
        std::uint64_t len = std::min(n, kMostSlots);
        // A run stops at the chunk's end, since the next chunk may lie anywhere. With chunks of
        // 8,192, a request for 1,000 slots from 8,000 becomes a run of 192 and one of 808.
        if (b.chunked)
            len = std::min(len, kChunk - from % kChunk);
        f(SlotAddress(db, collection, b, from), from, len);
        from += len;
        n -= len;
    }
}

void ReadSlots(Db& db, StoreKey collection, const CollectionBody& b, std::uint64_t from, std::uint64_t n, StoreKey* out)
{
    ForEachRun(db, collection, b, from, n, [&](StoreKey at, std::uint64_t pos, std::uint64_t len) {
        // pos counts slots of the collection, so subtracting from gives the place in the caller's
        // buffer, which must have room for n keys.
        Heap::Of(db).Read(at, out + (pos - from), static_cast<std::size_t>(len * 8));
    });
}

void WriteSlots(Db& db, StoreKey collection, const CollectionBody& b, std::uint64_t from, std::uint64_t n,
                const StoreKey* in)
{
    ForEachRun(db, collection, b, from, n, [&](StoreKey at, std::uint64_t pos, std::uint64_t len) {
        Heap::Of(db).Write(at, in + (pos - from), static_cast<std::size_t>(len * 8));
    });
}

// How the collection view of a value is read.
struct View {
    // Self shows a single value as a list of one. Array yields the addresses of the elements
    // themselves, while RefArray and Stored yield the keys held in their slots. Empty has a count
    // of 0, which is also what a key designating nothing gets.
    enum Kind {
        Empty,
        Self,
        Stored,
        Query,
        Array,
        RefArray
    } kind = Empty;
    StoreKey key = 0;        // the value (Self), the collection object (Stored), the query
    StoreKey first = 0;      // Array/RefArray: the first element's address; Stored: the elements
    std::uint64_t width = 0; // Array: element width
    std::uint64_t count = 0;
    const StoreTypeInfo* cls = nullptr; // Stored: the collection type
    // Kept so that SlotAddress can find slots without reading the body again; whoever keeps a View
    // across changes must refresh it, as CursorView does.
    CollectionBody body;                // Stored: the collection's body as read
};

bool IsCollectionType(Db& db, const StoreTypeText& t)
{
    if (t.HasDims())
        return false;
    if (t.base == StoreTypeText::Base::Collection)
        return true;
    if (t.base == StoreTypeText::Base::Class && !t.pointer) {
        // A plain class name can also resolve to a collection type, so the parsed base alone does
        // not settle the question. A pointer to such a class is a reference and was excluded
        // above.
        const StoreTypeInfo* c = StoreTypeRegistry::Of(db).Resolve(t.name);
        return c && c->IsCollection();
    }
    return false;
}

View ViewOfSlot(Db& db, StoreKey slot, const StoreTypeText& t, int depth);

// Follows target to the value it designates and classifies that. A stored collection or an array
// is opened up into its elements, another value becomes a Self view of one, and a target that
// leads nowhere leaves the view Empty.
View ViewOfTarget(Db& db, StoreKey target, int depth)
{
    View v;
    StoreKey key = engine::TargetKey(db, target);
    if (!key)
        return v;
    ValueAt at;
    if (!engine::DescribeValue(db, key, engine::Level::Outermost, at))
        return v;
    if (at.kind == ValueAt::Object && at.cls && at.cls->IsCollection()) {
        CollectionBody b = ReadBody(db, key);
        v.kind = View::Stored;
        v.key = key;
        v.first = b.elements;
        // Without an element block the count is forced to 0, so that no caller computes slot
        // addresses from key 0.
        v.count = b.elements ? b.count : 0;
        v.cls = at.cls;
        v.body = b;
        return v;
    }
    if ((at.kind == ValueAt::Array || at.kind == ValueAt::Payload) && depth < 4) {
        // An array of refs is read through to the keys it holds; for other arrays each element's
        // own address is the element.
        v.kind = at.valueType && at.valueType->Id() == kTypeRef ? View::RefArray : View::Array;
        v.key = key;
        v.first = key;
        v.width = at.valueType ? at.valueType->Size() : 1;
        v.count = at.count;
        return v;
    }
    v.kind = View::Self;
    v.key = key;
    v.count = 1;
    return v;
}

// Classifies a slot inside a value by its declared type. A dynamic array or a collection is
// reached through the key the slot holds, a fixed array lies in the slot itself, a reference gives
// its target, and a plain value stands for itself.
View ViewOfSlot(Db& db, StoreKey slot, const StoreTypeText& t, int depth)
{
    View v;
    if (t.HasDims()) {
        if (t.IsDynamic())
            return ViewOfTarget(db, engine::ReadU64(db, slot), depth + 1);
        // Without its dims the type describes one element, which is what SlotOf needs to tell the
        // element's kind and width.
        StoreTypeText e = t;
        e.dims.clear();
        auto s = SlotOf(e, StoreTypeRegistry::Of(db).ClassLookup());
        // Several dims are seen as one flat run: a slot of type "int32[3][4]" is a view of 12
        // elements.
        std::uint64_t n = 1;
        for (auto d : t.dims)
            n *= d;
        bool refs = t.pointer || e.base == StoreTypeText::Base::Oid ||
                    (s && (s->kind == StoreSlotKind::Owned || s->kind == StoreSlotKind::Reference));
        v.kind = refs ? View::RefArray : View::Array;
        v.key = slot;
        v.first = slot;
        v.width = refs ? 8 : (s ? s->width : 1);
        v.count = n;
        return v;
    }
    auto s = SlotOf(t, StoreTypeRegistry::Of(db).ClassLookup());
    if (s && (s->kind == StoreSlotKind::Reference || s->kind == StoreSlotKind::Owned)) {
        StoreKey target = engine::TargetKey(db, engine::ReadU64(db, slot));
        // A null reference leaves the view Empty, so the slot counts 0 elements rather than one
        // element of key 0.
        if (!target)
            return v;
        v.kind = View::Self;
        v.key = target;
        v.count = 1;
        return v;
    }
    if (IsCollectionType(db, t))
        return ViewOfTarget(db, engine::ReadU64(db, slot), depth + 1);
    v.kind = View::Self;
    v.key = slot;
    v.count = 1;
    return v;
}

// The central classification behind counts, positions and cursors. It tries query keys first, then
// a stored collection from its block header, and asks DescribeValue about the rest.
View ViewOf(Db& db, StoreKey key)
{
    View v;
    if (!key)
        return v;
    if (engine::QueryCollections::IsQueryKey(key)) {
        if (!engine::QueryCollections::Exists(db, key))
            return v;
        v.kind = View::Query;
        v.key = key;
        v.count = engine::QueryCollections::Count(db, key);
        return v;
    }
    // A stored collection object, the common case, is seen from its block alone.
    {
        BlockInfo b;
        bool found = false;
        try {
            found = Heap::Of(db).FindBlock(key, b);
        } catch (StoreException* e) { // as the value model reads it: no block there
            // Only these two codes mean that no block is there, and the key then goes on to
            // DescribeValue. Other failures are passed on. The exception was thrown by pointer, so
            // it must be deleted once handled.
            if (e->GetCode() != kErrInvalidKey && e->GetCode() != kErrReadFault)
                throw;
            e->Delete();
        }
        // The key must be the very start of an untyped-array-free object block: an address inside
        // an object could be a member, which needs the type of its slot to be understood.
        if (found && key == b.start && b.IsTyped() && !b.IsArray()) {
            const StoreTypeInfo* cls = StoreTypeRegistry::Of(db).ById(b.typeId);
            if (cls && cls->IsCollection()) {
                const CollectionBody body = ReadBody(db, key);
                v.kind = View::Stored;
                v.key = key;
                v.first = body.elements;
                v.count = body.elements ? body.count : 0;
                v.cls = cls;
                v.body = body;
                return v;
            }
        }
    }
    ValueAt at;
    if (!engine::DescribeValue(db, key, engine::Level::Outermost, at))
        return v;
    switch (at.kind) {
    case ValueAt::Object:
    case ValueAt::Array:
    case ValueAt::Payload:
    case ValueAt::Unnamed: return ViewOfTarget(db, key, 0);
    case ValueAt::Member: return ViewOfSlot(db, key, at.type, 0);
    case ValueAt::Element:
        // An element of a ref array may carry no type text that says so, and "ref" itself does not
        // parse. It is read as an "oid" slot instead, a text that Parse accepts, so the
        // dereference has a value.
        if (at.type.pointer || at.type.base == StoreTypeText::Base::Oid ||
            (at.valueType && at.valueType->Id() == kTypeRef))
            return ViewOfSlot(
                db, key,
                at.type.base == StoreTypeText::Base::Oid || at.type.pointer ? at.type : *StoreTypeText::Parse("oid"),
                0);
        v.kind = View::Self;
        v.key = key;
        v.count = 1;
        return v;
    default: break;
    }
    return v;
}

// Does no range check of its own: callers compare i with the view's count first. For a chunked
// collection each call looks the chunk up again, which is why long walks read runs of slots
// instead.
StoreKey ViewAt(Db& db, const View& v, std::uint64_t i)
{
    switch (v.kind) {
    case View::Empty: return 0;
    case View::Self: return v.key;
    case View::Query: return engine::QueryCollections::At(db, v.key, static_cast<unsigned>(i));
    // element slots hold the keys the writers checked, so they are read as they stand
    case View::Stored: return engine::ReadU64(db, SlotAddress(db, v.key, v.body, i));
    case View::RefArray: return engine::ReadU64(db, v.first + i * 8);
    case View::Array: return v.first + i * v.width;
    }
    return 0;
}

[[noreturn]] void ThrowBeyond(StoreKey key, unsigned i, std::uint64_t n)
{
    engine::Throw(kErrInvalidKey, "Position " + std::to_string(i) + " lies beyond the " + std::to_string(n) +
                                      " elements of " + engine::KeyText(key) + ".");
}

} // namespace

// ---------------------------------------------------------------------------------------------
// start-up

void StoreCollections::Initialize()
{
    engine::InstallTypeResolvers();
}
void StoreCollections::InitializeSecond()
{
    engine::InstallTypeResolvers();
}
void StoreCollections::InitializeThird() {}

// ---------------------------------------------------------------------------------------------
// static access

unsigned StoreCollection::GetCount(StoreKey key)
{
    // Returning here means that a null key counts 0 without needing a current database.
    if (!key)
        return 0;
    Db& db = Db::Current();
    View v = ViewOf(db, key);
    return static_cast<unsigned>(v.count);
}

StoreKey StoreCollection::GetAt(StoreKey key, unsigned i)
{
    Db& db = Db::Current();
    View v = ViewOf(db, key);
    // Tells two failures apart. A key where nothing is stored is reported as such, while an
    // existing but empty value falls through and fails as a position beyond 0 elements, as does a
    // null key.
    if (v.kind == View::Empty && key && !engine::QueryCollections::IsQueryKey(key)) {
        ValueAt at;
        if (!engine::DescribeValue(db, key, engine::Level::Outermost, at))
            engine::Throw(kErrInvalidKey, "No stored value at " + engine::KeyText(key) + ".");
    }
    if (i >= v.count)
        ThrowBeyond(key, i, v.count);
    return ViewAt(db, v, i);
}

StoreHandle StoreCollection::GetList(StoreKey key)
{
    Db& db = Db::Current();
    View v = ViewOf(db, key);
    std::uint64_t typeId = 0, flags = 0;
    switch (v.kind) {
    case View::Stored: {
        typeId = v.cls ? v.cls->Id() : 0;
        const std::string& word = v.cls ? v.cls->CollectionWord() : std::string("list");
        // The low byte that results is 0x03 for a set, 0x15 for a list and 0x11 for a bag.
        flags = 0x01;
        if (word == "set")
            flags |= 0x02;
        else if (word == "list")
            flags |= 0x04 | 0x10;
        else
            flags |= 0x10;
        break;
    }
    case View::Query: {
        std::string elem = engine::QueryCollections::TypeName(db, key);
        // The type comes from the registry by its written name, so a query over "Part" looks for
        // "list<Part>"; if there is none, the handle carries type id 0.
        const StoreTypeInfo* t = StoreTypeRegistry::Of(db).ByName("list<" + elem + ">");
        typeId = t ? t->Id() : 0;
        flags = 0x08 | 0x04 | 0x10;
        break;
    }
    case View::Array:
    case View::RefArray: {
        BlockInfo b;
        // The type id is known only when the view starts exactly at the body of an array block. A
        // fixed array inside an object has no block of its own and keeps type id 0.
        if (Heap::Of(db).FindBlock(v.first, b) && b.IsArray() && b.Body() == v.first)
            typeId = b.typeId;
        flags = 0x04 | 0x10;
        break;
    }
    default: engine::Throw(kErrNotCollection, "The value at " + engine::KeyText(key) + " is not a collection.");
    }
    // The type id sits in bits 8 to 39, above the flag byte, and GetListByParts takes it out again
    // with the same shift. A set of type id 70 gives 0x4603 below the handle bit.
    return engine::kListHandleBit | ((typeId & 0xFFFFFFFFull) << 8) | flags;
}

// Makes a new, empty query collection named after the element class in the handle, or after the
// type itself when it has no element class. The four int arguments have no influence. A handle of
// neither kind leads to an empty type name.
StoreCollection* StoreCollection::GetListByParts(StoreHandle type, int, int, int, int)
{
    Db& db = Db::Current();
    std::string name;
    if (StoreTypeInfo::IsTypeHandle(type)) {
        const StoreTypeInfo* t = StoreTypeInfo::FromHandle(type);
        if (t)
            name = t->IsCollection() || t->GetKind() == StoreTypeInfo::Kind::Composite
                       ? (t->ElementClass().empty() ? t->Name() : t->ElementClass())
                       : t->Name();
    } else if (type & engine::kListHandleBit) {
        const StoreTypeInfo* t = StoreTypeRegistry::Of(db).ById(static_cast<std::uint32_t>((type >> 8) & 0xFFFFFFFFu));
        if (t)
            name = t->ElementClass().empty() ? t->Name() : t->ElementClass();
    }
    auto* c = new StoreCollection(engine::QueryCollections::Create(db, name));
    // Ties the query's rows to this object, whose destructor releases them. The caller owns the
    // returned object and must delete it.
    c->m_ownsQuery = true;
    return c;
}

// ---------------------------------------------------------------------------------------------
// objects

StoreCollection::StoreCollection(StoreKey key) : m_key(key) {}

StoreCollection::~StoreCollection()
{
    if (m_ownsQuery && m_key) {
        try {
            // The workspace may be gone by now, in which case nothing is released. A store
            // exception is dropped because one leaving a destructor would end the program.
            if (Db* db = Db::Workspace())
                engine::QueryCollections::Release(*db, m_key);
        } catch (StoreException* e) {
            e->Delete();
        }
    }
}

unsigned StoreCollection::GetCount() const
{
    // A filter made by MakeFilter has key 0 and holds no elements, so it counts 0.
    return m_filter ? 0 : GetCount(m_key);
}

BOOL StoreCollection::Contains(StoreKey element) const
{
    if (!m_key || !element)
        return FALSE;
    Db& db = Db::Current();
    if (engine::QueryCollections::IsQueryKey(m_key))
        return engine::QueryCollections::ContainsElement(db, m_key, element) ? TRUE : FALSE;
    // Query collections were answered by one statement above; here the view is searched slot by
    // slot, so the cost grows with its size.
    View v = ViewOf(db, m_key);
    for (std::uint64_t i = 0; i < v.count; ++i)
        if (ViewAt(db, v, i) == element)
            return TRUE;
    return FALSE;
}

// Appends one element, although the name suggests an assignment. A query collection takes the key
// as given, while a stored one goes through AppendAll, which checks the element and keeps a set
// free of duplicates.
void StoreCollection::SetDefinitionValue(StoreKey element)
{
    Db& db = Db::Current();
    if (engine::QueryCollections::IsQueryKey(m_key)) {
        engine::QueryCollections::Append(db, m_key, element);
        return;
    }
    View v = ViewOf(db, m_key);
    if (v.kind != View::Stored)
        engine::Throw(kErrNotCollection, "The value at " + engine::KeyText(m_key) + " is not a collection.");
    engine::StoredCollections::AppendAll(db, v.key, &element, 1);
}

// Takes out the first occurrence only: from 5, 7, 5 removing 5 leaves 7, 5. An element that is not
// there, or a key that is no stored collection, changes nothing.
void StoreCollection::Remove(StoreKey element)
{
    Db& db = Db::Current();
    if (engine::QueryCollections::IsQueryKey(m_key)) {
        engine::QueryCollections::RemoveElement(db, m_key, element);
        return;
    }
    View v = ViewOf(db, m_key);
    if (v.kind != View::Stored)
        return;
    std::vector<StoreKey> run;
    for (std::uint64_t i = 0; i < v.count; ++i) {
        if (ViewAt(db, v, i) != element)
            continue;
        engine::WriteScope scope(db);
        // shift the rest down by one element, a run at a time
        const CollectionBody& b = v.body;
        // Runs must be moved from the front to the back, each read in full before it is written
        // one slot lower; the other direction would overwrite slots not yet read. Removing slot 1
        // of 5 copies slots 2 to 4 onto 1 to 3.
        for (std::uint64_t at = i; at + 1 < v.count;) {
            const std::uint64_t len = std::min<std::uint64_t>(kChunk, v.count - at - 1);
            run.resize(static_cast<std::size_t>(len));
            ReadSlots(db, v.key, b, at + 1, len, run.data());
            WriteSlots(db, v.key, b, at, len, run.data());
            at += len;
        }
        const StoreKey zero = 0;
        // After the shift the last element stands twice; its old slot is cleared before the count
        // drops below it. Capacity and chunks stay for later appends.
        WriteSlots(db, v.key, b, v.count - 1, 1, &zero);
        CollectionBody written = ReadBody(db, v.key);
        written.count -= 1;
        WriteBody(db, v.key, written);
        scope.Commit();
        engine::DropLabel(db, v.key);
        return;
    }
}

// Puts the elements of a snapshot back into the stored set it was taken from. It may be called on
// either side: on the snapshot, whose row names the set, or on the set, for which the snapshot is
// looked up.
void StoreCollection::ResetDefinition()
{
    Db& db = Db::Current();
    // this collection is the snapshot: its tie names the stored set
    StoreKey snapshot = m_key, stored = 0;
    if (engine::QueryCollections::IsQueryKey(m_key)) {
        stored = engine::QueryCollections::SnapshotOf(db, m_key);
    } else {
        // a stored set: find the snapshot tied to it
        auto s = db.Query("SELECT qid FROM temp.query WHERE snapshot_of = ? ORDER BY qid DESC LIMIT 1",
                          static_cast<std::int64_t>(m_key));
        if (!s.Step())
            return;
        // Turns the qid back into a key the way QueryCollections::Create builds it. If several
        // snapshots are tied to the set, the statement has picked the one with the highest qid.
        snapshot = engine::MakeKey(engine::kSessionSegmentBase + static_cast<std::uint32_t>(s.Int64(0)), 0);
        stored = m_key;
    }
    if (!stored)
        return;
    View v = ViewOf(db, stored);
    if (v.kind != View::Stored)
        return;
    engine::WriteScope scope(db);
    CollectionBody b = ReadBody(db, v.key);
    // Only the count is reset. AppendAll reads this body again and so fills the existing slots
    // from 0 on, growing them only if the snapshot needs more room. With an empty snapshot it
    // returns at once and the set stays empty.
    b.count = 0;
    WriteBody(db, v.key, b);
    unsigned n = engine::QueryCollections::Count(db, snapshot);
    // The keys are collected first so that AppendAll can check and write them as one batch.
    std::vector<StoreKey> keys;
    keys.reserve(n);
    for (unsigned i = 0; i < n; ++i)
        keys.push_back(engine::QueryCollections::At(db, snapshot, i));
    engine::StoredCollections::AppendAll(db, v.key, keys.data(), keys.size());
    scope.Commit();
}

StoreKey StoreCollection::GetDefinition() const
{
    if (!m_key)
        return 0;
    Db& db = Db::Current();
    View v = ViewOf(db, m_key);
    return v.count ? ViewAt(db, v, 0) : 0;
}

// Builds an object that only tests elements: its key is 0 and it carries a parsed condition plus a
// class name. Class and condition are both checked here, so mistakes in them show before any walk
// begins. The caller owns the result.
StoreCollection* StoreCollection::MakeFilter(const CString& className, const CString& condition)
{
    Db& db = Db::Current();
    std::string cls = engine::ToUtf8(className);
    if (!StoreTypeRegistry::Of(db).Resolve(cls))
        engine::Throw(kErrNotFound, "Class '" + cls + "' is not defined.");
    std::string text = engine::ToUtf8(condition);
    if (text.size() > StoreCondition::kMaxTextBytes)
        engine::Throw(kErrTooLarge, "Condition of " + std::to_string(text.size()) + " bytes exceeds the limit.");
    auto c = std::make_shared<StoreCondition>();
    try {
        *c = StoreCondition::Parse(text);
    } catch (const StoreConditionError& e) {
        engine::Throw(kErrCondition, std::string("Condition: ") + e.what() + ".");
    }
    auto* f = new StoreCollection(0);
    f->m_filter = std::move(c);
    f->m_filterClass = cls;
    return f;
}

BOOL StoreCollection::Accepts(StoreKey element) const
{
    // A collection without a condition accepts everything, so any StoreCollection can be passed as
    // a cursor's filter.
    if (!m_filter)
        return TRUE;
    Db& db = Db::Current();
    const StoreTypeInfo* want = StoreTypeRegistry::Of(db).Resolve(m_filterClass);
    // elements of collections are object keys (checked when they were added): the header at the
    // key tells the class; anything else is looked up block by block
    BlockInfo b;
    bool object = !engine::QueryCollections::IsQueryKey(element) && Heap::Of(db).ReadHeader(element, b) &&
                  b.IsTyped() && !b.IsArray();
    // When no plain object header is found at the key itself, the block is looked up the longer
    // way. Only single typed objects qualify, since IsA and the condition's paths need a class.
    if (!object && (!engine::TargetBlock(db, element, b) || !b.IsTyped() || b.IsArray()))
        return FALSE;
    const StoreTypeInfo* cls = StoreTypeRegistry::Of(db).ById(b.typeId);
    // Objects of derived classes pass as well. Testing this before the condition keeps Evaluate
    // away from objects outside the class for which the filter was made.
    if (!cls || !cls->IsA(want))
        return FALSE;
    const auto& paths = m_filter->Paths();
    try {
        // The callback fetches the values of path i from the object's block when the evaluation
        // asks for them, rather than all paths being read up front.
        return m_filter->Evaluate(
                   [&](std::size_t i, std::vector<StoreCondValue>& out) { engine::PathValues(db, b, paths[i], out); })
                   ? TRUE
                   : FALSE;
    } catch (const StoreConditionError& e) {
        // A name the condition could not bind is reported as not found, and other evaluation
        // errors as a condition error. They surface here, during the walk, because they depend on
        // the object tested.
        engine::Throw(e.IsUnboundName() ? kErrNotFound : kErrCondition, std::string("Condition: ") + e.what() + ".");
    }
}

// ---------------------------------------------------------------------------------------------
// cursors

StoreCollectionCursor::StoreCollectionCursor(StoreCollection* c) : StoreCollectionCursor(c ? c->GetKey() : 0, nullptr)
{}

StoreCollectionCursor::StoreCollectionCursor(StoreKey key, const StoreCollection* filter) : m_key(key), m_filter(filter)
{}

StoreCollectionCursor* StoreCollectionCursor::Open(StoreKey key, int)
{
    return new StoreCollectionCursor(key, nullptr);
}

StoreCollectionCursor* StoreCollectionCursor::OpenFiltered(StoreKey key, StoreCollection* filter, int)
{
    return new StoreCollectionCursor(key, filter);
}

StoreCollectionCursor::~StoreCollectionCursor() = default;

bool StoreCollectionCursor::Accept(StoreKey element) const
{
    return element != 0 && (!m_filter || m_filter->Accepts(element));
}

void StoreCollectionCursor::Settle()
{
    // Quick steps move only a pointer through the buffered run; this folds them into the real
    // state. After 3 of them a cursor at position 10 moves to 13, and index and examined also rise
    // by 3. Every method that reads or sets m_position, m_index or m_current must settle first.
    const long long k = Ahead();
    if (k)
        m_current = m_fast[-1];
    m_position += k;
    m_index += k;
    m_examined += k;
    // Ends the quick steps until ArmSteps points these into a run again.
    m_fastStart = m_fast = &kNoSteps;
    // the marks taken ahead hold only up to the place reached (an empty slot before them moves
    // the elements they name)
    for (; m_marksAhead > 0 && !m_marks.empty() && m_marks.back() > m_position; --m_marksAhead)
        m_marks.pop_back();
    m_marksAhead = 0;
}

StoreKey StoreCollectionCursor::First()
{
    // Must come before the position is reset, because the marks taken ahead are trimmed against
    // the place the steps had reached.
    Settle();
    m_view.reset();
    m_run.clear();
    // An empty range makes the next step read its slots anew instead of yielding old buffered
    // ones. Marks survive, as NextRead drops them itself when the size has changed.
    m_runEnd = m_runStart;
    m_position = -1;
    m_index = -1;
    m_current = 0;
    return Next();
}

// Goes to the index-th accepted element, counted from 0, or returns 0 when there are fewer. The
// cost is bounded by starting from the nearest mark instead of the beginning, as far as marks have
// been taken.
StoreKey StoreCollectionCursor::Seek(long long index)
{
    Settle();
    if (index < 0)
        return 0;
    if (m_index == index && HasElement())
        return m_current;
    // the nearest mark at or before the index, unless the cursor stands between it and the index
    const long long k =
        m_marks.empty() ? -1 : std::min<long long>(index / kMarkStep, static_cast<long long>(m_marks.size()) - 1);
    // If marks were 100 apart, index 250 would use mark 2, at index 200. A cursor at index 230
    // walks on from there, while one at 150 or 300 jumps to the mark.
    const bool walkOn = HasElement() && m_index < index && (k < 0 || m_index >= k * kMarkStep);
    if (!walkOn) {
        if (k < 0) {
            if (!First())
                return 0;
        } else {
            // just before the marked element: the next step yields it
            m_position = m_marks[static_cast<std::size_t>(k)] - 1;
            // One less than the mark's index, because the step that follows raises it: for mark 2
            // at a step of 100 it goes from 199 to 200.
            m_index = k * kMarkStep - 1;
            m_current = 0;
            if (!Next())
                return 0;
        }
    }
    while (GetIndex() < index)
        if (!Next())
            return 0;
    // The last steps may have been quick ones, which leave m_current behind; settling brings it to
    // the element just reached.
    Settle();
    return m_current;
}

namespace {
// The view a cursor steps over: taken when it starts and again whenever the collection's size
// changed (an element added or removed meanwhile).
const View& CursorView(Db& db, StoreKey key, std::shared_ptr<void>& cache, bool refresh = true)
{
    // The cache is untyped because View is known only in this source file; the shared_ptr still
    // remembers how to destroy it.
    auto* v = static_cast<View*>(cache.get());
    if (!v) {
        cache = std::make_shared<View>(ViewOf(db, key));
        return *static_cast<View*>(cache.get());
    }
    // Only stored and query collections are refreshed here. The view of an array or a single value
    // stays as it was when the cursor started.
    if (v->kind == View::Stored && refresh) {
        CollectionBody b = ReadBody(db, v->key);
        v->first = b.elements;
        v->count = b.elements ? b.count : 0;
        v->body = b;
    } else if (v->kind == View::Query && refresh) {
        v->count = engine::QueryCollections::Count(db, key);
    }
    return *v;
}
} // namespace

// The step that does the reading: it brings the view up to date, skips empty and refused slots,
// and loads a new run when the position leaves the buffered one. On success it may arm quick steps
// for what follows.
StoreKey StoreCollectionCursor::NextRead()
{
    Settle();
    Db& db = Db::Current();
    // While the next slot is already buffered, the body is not read again, so a change of size is
    // noticed when the walk leaves the run. Until then the slots come out as they were when the
    // run was read.
    const bool inRun = m_position + 1 >= m_runStart && m_position + 1 < m_runEnd;
    const View& v = CursorView(db, m_key, m_view, !inRun);
    m_count = static_cast<long long>(v.count);
    if (m_markedCount != m_count) {
        // a collection that changed size has other places: the marks start again
        m_marks.clear();
        m_markedCount = m_count;
    }
    for (long long p = m_position + 1; p < m_count; ++p) {
        ++m_examined;
        StoreKey e;
        if (v.kind == View::Stored || v.kind == View::RefArray) {
            if (p < m_runStart || p >= m_runEnd)
                ReadRun(&v, p);
            // Goes through RunSlot because a run over several chunks also holds their block
            // headers between the elements.
            e = m_run[RunSlot(p)];
        } else {
            e = ViewAt(db, v, static_cast<std::uint64_t>(p));
        }
        if (Accept(e)) {
            m_position = p;
            m_current = e;
            ++m_index;
            // Mark j belongs to index j * kMarkStep, so a mark is added only when it is exactly
            // the next one due. A walk over ground already marked adds nothing.
            if (m_index % kMarkStep == 0 && static_cast<long long>(m_marks.size()) == m_index / kMarkStep)
                m_marks.push_back(p);
            // With a filter each element has to pass Accept, which quick steps do not call, so
            // they are armed only without one.
            if (!m_filter && (v.kind == View::Stored || v.kind == View::RefArray))
                ArmSteps();
            return e;
        }
    }
    // past the end the index counts every element yielded (a step back gives the last)
    if (m_position < m_count)
        ++m_index;
    // Standing at m_count keeps a repeated call from raising the index again. After 3 elements the
    // index is 3, and Previous brings it back to 2.
    m_position = m_count;
    m_current = 0;
    return 0;
}

// The next steps inside the run yield its slots one by one (Next), up to the next empty slot (at
// the latest the one behind the chunk or the run). The places they are to mark are taken now, as
// if no slot up to there were empty; Settle gives back those beyond the place the steps reached.
// Not while the collection has shrunk below the run.
void StoreCollectionCursor::ArmSteps()
{
    if (m_count < m_runEnd)
        return;
    const long long p = m_position + 1;
    long long end = m_runEnd;
    if (m_runChunked) { // a run's chunks are apart by their headers
        const auto chunk = static_cast<long long>(kChunk);
        // With chunks of 8,192, steps from position 10,000 end at 16,384 at the latest. The header
        // that follows in the buffer was zeroed by ReadRun and acts as the empty slot that stops
        // them.
        end = std::min(end, (p / chunk + 1) * chunk);
    }
    if (end <= p)
        return;
    // If marks were 100 apart, with index 250 at position 260 and end 500, this would mark index
    // 300 at 310 and 400 at 410; index 500 would lie past the 239 slots left. The places are a
    // guess that no slot is empty, which Settle corrects.
    for (long long i = (m_index / kMarkStep + 1) * kMarkStep; i <= m_index + (end - p); i += kMarkStep) {
        if (static_cast<long long>(m_marks.size()) != i / kMarkStep)
            break;
        m_marks.push_back(m_position + (i - m_index));
        ++m_marksAhead;
    }
    m_fastStart = m_fast = m_run.data() + RunSlot(p);
}

// Element slots are read a run at a time, straight from the pages, once (a walk leaves the page
// cache as it was): of an array up to 8,192 slots; of a chunked collection the rest of the chunk
// holding position p. A run that goes on where the last one ended (a walk) is longer: up to
// kCursorRun slots of an array, or the chunks right behind the first in the segment (each behind
// the header of the next), up to kRunChunks in all, so that a walk costs one statement per 512 KB.
void StoreCollectionCursor::ReadRun(const void* view, long long p)
{
    Db& db = Db::Current();
    const View& v = *static_cast<const View*>(view);
    const auto at = static_cast<std::uint64_t>(p);
    // For a chunked collection this checks the first chunk and throws if it is damaged, before
    // anything of the old run is touched.
    const StoreKey from = v.kind == View::Stored ? SlotAddress(db, v.key, v.body, at) : v.first + at * 8;
    // A request that continues the last run is taken as a sign of a walk and gets the longer read.
    // After First or Previous the run is empty, so a single look reads no more than a chunk's
    // worth.
    const bool walk = p == m_runEnd && !m_run.empty();
    std::uint64_t n = 0, bytes = 0;
    m_runChunked = v.kind == View::Stored && v.body.chunked;
    if (!m_runChunked) {
        n = std::min<std::uint64_t>(walk ? kCursorRun : kChunk, v.count - at);
        bytes = n * 8;
    } else {
        n = std::min<std::uint64_t>(kChunk - at % kChunk, v.count - at);
        bytes = n * 8;
        for (int chunks = 1; walk && chunks < kRunChunks && at + n < v.count; ++chunks) {
            // a chunk that is damaged ends the run: the walk meets the damage when it gets there
            StoreKey next = 0;
            try {
                next = SlotAddress(db, v.key, v.body, at + n);
            } catch (StoreException* e) {
                e->Delete();
                break;
            }
            // Chunks can share one read only if the next one's elements begin right after its
            // header, which follows the bytes gathered so far. A chunk placed elsewhere ends the
            // run and is read by the next call.
            if (next != from + bytes + engine::kBlockHeaderBytes)
                break;
            const std::uint64_t more = std::min<std::uint64_t>(kChunk, v.count - at - n);
            n += more;
            // The header is read along with the elements, so bytes grows by more than the slots
            // do; n counts elements only.
            bytes += engine::kBlockHeaderBytes + more * 8;
        }
    }
    // The extra slot holds the closing zero, at which the quick steps stop at the end of the run.
    m_run.resize(static_cast<std::size_t>(bytes / 8) + 1);
    m_runStart = p;
    m_runEnd = p; // nothing in the run while the read may fail
    Heap::Of(db).ReadStreaming(from, m_run.data(), static_cast<std::size_t>(bytes));
    m_runEnd = p + static_cast<long long>(n);
    m_run.back() = 0;
    if (m_runChunked) // the headers of the chunks behind the first (checked by SlotAddress)
        for (long long c = (p / static_cast<long long>(kChunk) + 1) * static_cast<long long>(kChunk); c < m_runEnd;
             c += static_cast<long long>(kChunk))
            m_run[RunSlot(c) - 1] = 0;
}

std::size_t StoreCollectionCursor::RunSlot(long long p) const
{
    const long long off = p - m_runStart;
    if (!m_runChunked)
        return static_cast<std::size_t>(off);
    const auto chunk = static_cast<long long>(kChunk);
    // Adds one buffer slot per chunk border crossed, which relies on a block header being as wide
    // as one key. In a run starting at 8,000, position 9,000 is 1,000 slots on and one border
    // further, so slot 1,001.
    return static_cast<std::size_t>(off + (p / chunk - m_runStart / chunk));
}

// Steps back to the nearest accepted element by single reads, without a run. If there is none,
// position, index and current element remain those of the place where the cursor stood.
StoreKey StoreCollectionCursor::Previous()
{
    Settle();
    Db& db = Db::Current();
    // Dropping the run makes a later step forward read afresh, and as a short run, since the empty
    // buffer no longer looks like a walk.
    m_run.clear();
    m_runEnd = m_runStart;
    const View& v = CursorView(db, m_key, m_view);
    m_count = static_cast<long long>(v.count);
    // The minimum matters after the end or when the collection has shrunk: from position 10 with 4
    // elements left, the search starts at 3.
    long long from = std::min(m_position, m_count) - 1;
    for (long long p = from; p >= 0; --p) {
        ++m_examined;
        StoreKey e = ViewAt(db, v, static_cast<std::uint64_t>(p));
        if (Accept(e)) {
            --m_index;
            m_position = p;
            m_current = e;
            return e;
        }
    }
    // cannot step back: the cursor stays where it was
    return 0;
}

// Counts accepted elements in portions: each call goes on where the walk stopped and returns true
// once it is done. The cursor itself does not move, but it gains marks that speed up a later Seek.
bool StoreCollectionCursor::CountOn(CountWalk& walk, long long nBudget)
{
    if (walk.done)
        return true;
    const bool first = !walk.steps;
    // The helper cursor has no filter, so the budget limits the elements looked at. With the
    // filter inside it, one step could run through any number of refused elements.
    if (first)
        walk.steps.reset(new StoreCollectionCursor(m_key, nullptr));
    StoreCollectionCursor& steps = *walk.steps;
    // At least one element is looked at per call, so repeated calls make progress even with a
    // budget of 0.
    for (long long n = 0; n < std::max<long long>(nBudget, 1); ++n) {
        const StoreKey e = (first && n == 0) ? steps.First() : steps.Next();
        if (!e) {
            walk.done = true;
            return true;
        }
        // Positions from walk.end on are not counted; a negative end means there is no limit.
        if (walk.end >= 0 && steps.GetPosition() >= walk.end) {
            walk.done = true;
            return true;
        }
        ++walk.examined;
        if (m_filter && !m_filter->Accepts(e))
            continue;
        // counted has not been raised yet, so it is the index of this very element, as NextRead
        // uses it for its marks.
        if (walk.counted % kMarkStep == 0) {
            // the marks belong to the view's size; a cursor that has not stepped yet takes it
            if (m_markedCount != steps.m_count) {
                m_marks.clear();
                m_markedCount = steps.m_count;
            }
            // the place the steps reached (a run's quick steps are not settled yet)
            if (static_cast<long long>(m_marks.size()) == walk.counted / kMarkStep)
                m_marks.push_back(steps.GetPosition()); // the steps may have run ahead of m_position
        }
        ++walk.counted;
    }
    return false;
}

long long StoreCollectionCursor::GetViewSize() const
{
    // Takes a fresh view, since m_count is only as recent as the last reading step. The result
    // counts slots, including empty ones and those a filter would refuse.
    Db& db = Db::Current();
    return static_cast<long long>(ViewOf(db, m_key).count);
}

// Collects up to nWanted accepted elements going down from nBefore, the latest first, with their
// positions. It returns the lowest position looked at, which can be passed as nBefore to go on; a
// result equal to the lower bound means nothing is left.
long long StoreCollectionCursor::ReadBackward(long long nBefore, long long nLowest, long long nWanted,
                                              long long nBudget, std::vector<StoreKey>& elements,
                                              std::vector<long long>& positions)
{
    Db& db = Db::Current();
    // a view of its own: the cursor's run and steps stay as they are
    const View v = ViewOf(db, m_key);
    const long long size = static_cast<long long>(v.count);
    // A negative nBefore starts at the end, and one beyond the size is cut to it. The position
    // nBefore itself is not included.
    long long p = nBefore < 0 ? size : std::min(nBefore, size);
    const long long lowest = std::max<long long>(nLowest, 0);
    long long budget = std::max<long long>(nBudget, 1);
    long long found = 0;
    // element slots are read a run at a time, from a short one growing to a chunk
    std::vector<StoreKey> run;
    long long runLength = 256;
    const bool bySlots = v.kind == View::Stored || v.kind == View::RefArray;
    while (p > lowest && budget > 0 && found < nWanted) {
        long long n = std::min({p - lowest, budget, bySlots ? runLength : 1LL});
        // Keeps the run within the chunk holding slot p - 1. With chunks of 8,192, p = 10,000
        // allows 1,808 slots, and p = 8,192 allows the whole first chunk.
        if (bySlots && v.kind == View::Stored && v.body.chunked) // one chunk at a time
            n = std::min(n, p - ((p - 1) / static_cast<long long>(kChunk)) * static_cast<long long>(kChunk));
        const long long from = p - n;
        if (bySlots) {
            run.resize(static_cast<std::size_t>(n));
            if (v.kind == View::Stored)
                ReadSlots(db, v.key, v.body, static_cast<std::uint64_t>(from), static_cast<std::uint64_t>(n),
                          run.data());
            else
                Heap::Of(db).Read(v.first + static_cast<std::uint64_t>(from) * 8, run.data(),
                                  static_cast<std::size_t>(n * 8));
            runLength = std::min<long long>(runLength * 2, static_cast<long long>(kChunk));
        }
        for (long long q = p - 1; q >= from; --q) {
            --budget;
            ++m_examined;
            const StoreKey e =
                bySlots ? run[static_cast<std::size_t>(q - from)] : ViewAt(db, v, static_cast<std::uint64_t>(q));
            // Set for each element rather than for each run, so that stopping early at nWanted
            // returns the exact place and the next call skips nothing.
            p = q;
            if (Accept(e)) {
                elements.push_back(e);
                positions.push_back(q);
                if (++found >= nWanted)
                    break;
            }
        }
    }
    return p;
}

StoreKey FirstCursorEntry(StoreCollectionCursor* c)
{
    return c ? c->First() : 0;
}
StoreKey PreviousCursorEntry(StoreCollectionCursor* c)
{
    return c ? c->Previous() : 0;
}
BOOL CursorHasElement(StoreCollectionCursor* c)
{
    return c && c->HasElement() ? TRUE : FALSE;
}

// ---------------------------------------------------------------------------------------------
// query collections

namespace engine {

namespace {
// The inverse of the key built in Create: the query with qid 5 has its key in segment
// kSessionSegmentBase + 5, at offset 0. The result is meaningful for query keys only.
std::int64_t Qid(StoreKey key)
{
    return static_cast<std::int64_t>(KeySegment(key) - kSessionSegmentBase);
}
} // namespace

// The row is inserted first because the database assigns the rowid that serves as qid, and the key
// is made from it.
StoreKey QueryCollections::Create(Db& db, std::string_view typeName, StoreKey base)
{
    db.Run("INSERT INTO temp.query(type_name, count, base) VALUES (?, 0, ?)", std::string(typeName),
           static_cast<std::int64_t>(base));
    std::int64_t qid = db.LastInsertRowid();
    // The qid has to fit the range of segment numbers reserved for queries. A row beyond it is
    // deleted again before the failure is reported.
    if (qid <= 0 || qid >= 0xFFFF) {
        db.Run("DELETE FROM temp.query WHERE qid = ?", qid);
        Throw(kErrTooLarge, std::string("Too many query collections are open."));
    }
    return MakeKey(kSessionSegmentBase + static_cast<std::uint32_t>(qid), 0);
}

void QueryCollections::Append(Db& db, StoreKey query, StoreKey element)
{
    std::int64_t qid = Qid(query);
    auto n = db.QueryInt("SELECT count FROM temp.query WHERE qid = ?", qid);
    if (!n)
        Throw(kErrInvalidKey, "No stored value at " + KeyText(query) + ".");
    // The count serves as the next position, so positions run from 0 without gaps and At can look
    // them up directly. The element is neither checked nor compared with those already there.
    db.Run("INSERT INTO temp.query_elem(qid, pos, key) VALUES (?, ?, ?)", qid, *n, static_cast<std::int64_t>(element));
    db.Run("UPDATE temp.query SET count = count + 1 WHERE qid = ?", qid);
}

unsigned QueryCollections::Count(Db& db, StoreKey query)
{
    auto n = db.QueryInt("SELECT count FROM temp.query WHERE qid = ?", Qid(query));
    return n ? static_cast<unsigned>(*n) : 0;
}

StoreKey QueryCollections::At(Db& db, StoreKey query, unsigned position)
{
    auto k = db.QueryInt("SELECT key FROM temp.query_elem WHERE qid = ? AND pos = ?", Qid(query),
                         static_cast<std::int64_t>(position));
    return k ? static_cast<StoreKey>(*k) : 0;
}

bool QueryCollections::Exists(Db& db, StoreKey query)
{
    // A query key has offset 0, so an address inside the same segment is not taken for the query.
    if (!IsQueryKey(query) || KeyOffset(query) != 0)
        return false;
    return db.QueryInt("SELECT 1 FROM temp.query WHERE qid = ?", Qid(query)).has_value();
}

std::string QueryCollections::TypeName(Db& db, StoreKey query)
{
    auto s = db.Query("SELECT type_name FROM temp.query WHERE qid = ?", Qid(query));
    return s.Step() && !s.IsNull(0) ? s.Text(0) : std::string();
}

StoreKey QueryCollections::Base(Db& db, StoreKey query)
{
    auto k = db.QueryInt("SELECT base FROM temp.query WHERE qid = ?", Qid(query));
    return k ? static_cast<StoreKey>(*k) : 0;
}

// Records which stored set the query is a snapshot of; StoreCollection::ResetDefinition follows
// this tie in both directions.
void QueryCollections::SetSnapshotOf(Db& db, StoreKey query, StoreKey storedSet)
{
    db.Run("UPDATE temp.query SET snapshot_of = ? WHERE qid = ?", static_cast<std::int64_t>(storedSet), Qid(query));
}

StoreKey QueryCollections::SnapshotOf(Db& db, StoreKey query)
{
    auto k = db.QueryInt("SELECT snapshot_of FROM temp.query WHERE qid = ?", Qid(query));
    return k ? static_cast<StoreKey>(*k) : 0;
}

void QueryCollections::Release(Db& db, StoreKey query)
{
    // Other keys are ignored, because Qid would turn them into a number that belongs to no query
    // or to the wrong one.
    if (!IsQueryKey(query))
        return;
    db.Run("DELETE FROM temp.query_elem WHERE qid = ?", Qid(query));
    db.Run("DELETE FROM temp.query WHERE qid = ?", Qid(query));
}

void QueryCollections::RemoveElement(Db& db, StoreKey query, StoreKey element)
{
    std::int64_t qid = Qid(query);
    // The lowest position wins, so of several equal elements the first is removed, as in a stored
    // collection.
    auto pos = db.QueryInt("SELECT pos FROM temp.query_elem WHERE qid = ? AND key = ? ORDER BY pos LIMIT 1", qid,
                           static_cast<std::int64_t>(element));
    if (!pos)
        return;
    db.Run("DELETE FROM temp.query_elem WHERE qid = ? AND pos = ?", qid, *pos);
    // positions stay dense: shift the later ones down (in increasing order, so keys never clash)
    std::vector<std::int64_t> later;
    {
        // The positions are gathered and the statement closed before the updates, so that no query
        // is still reading the rows being changed.
        auto s = db.Query("SELECT pos FROM temp.query_elem WHERE qid = ? AND pos > ? ORDER BY pos", qid, *pos);
        while (s.Step())
            later.push_back(s.Int64(0));
    }
    // Removing position 1 of 0 to 3 turns 2 into 1 and then 3 into 2. It takes one statement per
    // later element, so removing near the front of a long query is costly.
    for (std::int64_t p : later)
        db.Run("UPDATE temp.query_elem SET pos = ? WHERE qid = ? AND pos = ?", p - 1, qid, p);
    db.Run("UPDATE temp.query SET count = count - 1 WHERE qid = ?", qid);
}

bool QueryCollections::ContainsElement(Db& db, StoreKey query, StoreKey element)
{
    return db
        .QueryInt("SELECT 1 FROM temp.query_elem WHERE qid = ? AND key = ? LIMIT 1", Qid(query),
                  static_cast<std::int64_t>(element))
        .has_value();
}

unsigned QueryCollections::LiveCount(Db& db)
{
    auto n = db.QueryInt("SELECT count(*) FROM temp.query");
    return n ? static_cast<unsigned>(*n) : 0;
}

// ---------------------------------------------------------------------------------------------
// stored collections

namespace {

// The keys of the values the elements designate; kErrInvalidKey for an element that designates
// none. Many elements are checked with one walk of their segments (the elements in address
// order against the blocks in address order) instead of one block search each.
std::vector<StoreKey> ObjectKeys(Db& db, const std::vector<StoreKey>& add)
{
    // out[i] answers for add[i]: elements are visited in address order but stored under their old
    // index, so a list keeps its order.
    std::vector<StoreKey> out(add.size(), 0);
    std::vector<bool> done(add.size(), false);
    if (add.size() >= 4096) {
        std::vector<std::size_t> order(add.size());
        for (std::size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return add[a] < add[b]; });
        std::size_t i = 0;
        while (i < order.size()) {
            std::uint32_t seg = KeySegment(add[order[i]]);
            // Session segments, and segments without a handle, cannot be walked; their elements
            // are passed over here and resolved one by one in the last loop.
            StoreSegment* handle = IsSessionSegment(seg) ? nullptr : Heap::Of(db).SegmentHandle(seg);
            if (handle) {
                StoreObjectWalker walker(handle);
                walker.Seek(add[order[i]]);
                StoreKey block = 0;
                std::uint32_t typeId = 0;
                unsigned count = 0;
                bool more = walker.NextBlock(block, typeId, count);
                for (; i < order.size() && KeySegment(add[order[i]]) == seg; ++i) {
                    StoreKey want = add[order[i]];
                    // Both sides rise, so the walker does not have to go back. It also stays on a
                    // block that matched, which lets a repeated element match it again.
                    while (more && block < want) {
                        walker.Step();
                        more = walker.NextBlock(block, typeId, count);
                    }
                    // Only a key that is itself the start of a single object is settled here. Keys
                    // of arrays or of places inside a block are left to TargetKey below.
                    if (more && block == want && count == 0) {
                        out[order[i]] = want;
                        done[order[i]] = true;
                    }
                }
            } else {
                while (i < order.size() && KeySegment(add[order[i]]) == seg)
                    ++i;
            }
        }
    }
    for (std::size_t i = 0; i < add.size(); ++i) {
        if (done[i])
            continue;
        out[i] = TargetKey(db, add[i]);
        if (!out[i])
            Throw(kErrInvalidKey, "No stored value at " + KeyText(add[i]) + ".");
    }
    return out;
}

} // namespace

namespace {

// Frees the element slots of a collection body: its block, or its chunks and their directory.
// Only blocks that are what the body says they are are freed.
void FreeSlots(Db& db, StoreKey collection, const CollectionBody& b)
{
    if (!b.elements)
        return;
    if (b.chunked) {
        // Chunks go before the directory, because their keys are read out of it. Directory slots
        // not yet filled hold no chunk and are skipped.
        for (std::uint32_t c = 0; c < b.directory; ++c) {
            const StoreKey chunk = ReadU64(db, b.elements + c * 8ull);
            BlockInfo k;
            if (chunk && Heap::Of(db).FindBlock(chunk, k) && k.IsArray() && k.typeId == kTypeRef && k.Body() == chunk &&
                k.n == kChunk)
                Heap::Of(db).Free(k.start);
        }
    }
    BlockInfo old;
    if (TargetBlock(db, b.elements, old))
        Heap::Of(db).Free(old.start);
    (void)collection;
}

// Gives the collection room for need elements (the body is rewritten by the caller). Up to a
// chunk's worth the slots are one block that doubles; past it, chunks are added one by one and
// the directory doubles.
void Reserve(Db& db, StoreKey collection, CollectionBody& b, std::uint64_t need)
{
    // Capacity alone is not enough, as a body may have no block yet. When growth does happen, the
    // old slots are freed while the stored body still names them, so the caller must write b back
    // in the same scope.
    if (need <= b.capacity && b.elements)
        return;
    const std::uint32_t seg = KeySegment(collection);
    if (!b.chunked && need <= kChunk) {
        // Starts from 4 and doubles: a capacity of 4 with 5 needed gives 8. Doubling keeps the
        // copying small over many single appends.
        std::uint64_t cap = b.capacity ? b.capacity : 4;
        while (cap < need)
            cap *= 2;
        StoreKey grown = ValueWriter::NewArray(db, seg, kTypeRef, static_cast<std::uint32_t>(cap));
        std::vector<StoreKey> run;
        for (std::uint64_t at = 0; at < b.count; at += run.size()) {
            run.resize(static_cast<std::size_t>(std::min<std::uint64_t>(kMaxReadBytes / 8, b.count - at)));
            Heap::Of(db).Read(b.elements + at * 8, run.data(), run.size() * 8);
            Heap::Of(db).Write(grown + at * 8, run.data(), run.size() * 8);
        }
        FreeSlots(db, collection, b);
        b.elements = grown;
        b.capacity = static_cast<std::uint32_t>(cap);
        return;
    }
    // Rounded up: with chunks of 8,192, a need of 20,000 gives 3 chunks and a capacity of 24,576.
    const std::uint64_t chunks = (need + kChunk - 1) / kChunk;
    CollectionBody grown = b;
    if (!b.chunked) {
        // from one block to chunks: a directory, then the elements copied over
        grown.chunked = true;
        grown.directory = static_cast<std::uint32_t>(std::max<std::uint64_t>(chunks, 4));
        grown.elements = ValueWriter::NewArray(db, seg, kTypeOid, grown.directory);
        // Capacity 0 makes the loop below create the chunks from number 0 on, for no chunk exists
        // yet.
        grown.capacity = 0;
    } else if (chunks > b.directory) {
        // A full directory of 4 grows to 8, or straight to the number of chunks needed if that is
        // more. Only the chunk keys are copied; the elements stay in their chunks.
        grown.directory = static_cast<std::uint32_t>(std::max<std::uint64_t>(chunks, 2ull * b.directory));
        grown.elements = ValueWriter::NewArray(db, seg, kTypeOid, grown.directory);
        std::vector<StoreKey> run;
        for (std::uint64_t at = 0; at < b.directory; at += run.size()) {
            run.resize(static_cast<std::size_t>(std::min<std::uint64_t>(kMaxReadBytes / 8, b.directory - at)));
            Heap::Of(db).Read(b.elements + at * 8, run.data(), run.size() * 8);
            Heap::Of(db).Write(grown.elements + at * 8, run.data(), run.size() * 8);
        }
        BlockInfo old;
        if (TargetBlock(db, b.elements, old))
            Heap::Of(db).Free(old.start);
    }
    // Begins behind the chunks already present: a capacity of 16,384 with chunks of 8,192 means
    // that chunk 2 is the first to add.
    for (std::uint64_t c = grown.capacity / kChunk; c < chunks; ++c) {
        const StoreKey chunk = ValueWriter::NewArray(db, seg, kTypeRef, static_cast<std::uint32_t>(kChunk));
        Heap::Of(db).Write(grown.elements + c * 8, &chunk, 8);
    }
    grown.capacity = static_cast<std::uint32_t>(chunks * kChunk);
    // b is still the old body here, so the elements are read from its single block and written
    // through the new directory. This has to wait until the chunks exist, since WriteSlots looks
    // each of them up.
    if (!b.chunked) {
        std::vector<StoreKey> run;
        for (std::uint64_t at = 0; at < b.count; at += run.size()) {
            run.resize(static_cast<std::size_t>(std::min<std::uint64_t>(kChunk, b.count - at)));
            Heap::Of(db).Read(b.elements + at * 8, run.data(), run.size() * 8);
            WriteSlots(db, collection, grown, at, run.size(), run.data());
        }
        FreeSlots(db, collection, b);
    }
    b = grown;
}

} // namespace

StoreKey StoredCollections::Create(Db& db, std::uint32_t segment, std::uint32_t collectionTypeId,
                                   std::uint32_t capacity)
{
    WriteScope scope(db);
    // The object is a single value, not an array: the count of 0 is what AppendAll and ViewOf test
    // when they ask whether the block is an array.
    StoreKey object = Heap::Of(db).Allocate(segment, collectionTypeId, 0);
    CollectionBody b;
    if (capacity > kChunk) {
        Reserve(db, object, b, capacity);
    } else if (capacity) {
        b.elements = ValueWriter::NewArray(db, segment, kTypeRef, capacity);
        b.capacity = capacity;
    }
    // Written even with capacity 0, so that the body says there are no slots yet; the first append
    // then gets them from Reserve.
    WriteBody(db, object, b);
    scope.Commit();
    return object;
}

// Adds n elements behind the existing ones, as one batch. The order of steps matters: elements are
// filtered and checked first, then room is made, the slots are filled, and the body with the new
// count comes last.
void StoredCollections::AppendAll(Db& db, StoreKey collection, const StoreKey* elements, std::size_t n)
{
    if (!n)
        return;
    BlockInfo block;
    if (!Heap::Of(db).BlockAt(collection, block) || !block.IsTyped() || block.IsArray())
        Throw(kErrNotCollection, "The value at " + KeyText(collection) + " is not a collection.");
    const StoreTypeInfo* cls = StoreTypeRegistry::Of(db).ById(block.typeId);
    if (!cls || !cls->IsCollection())
        Throw(kErrNotCollection, "The value at " + KeyText(collection) + " is not a collection.");
    WriteScope scope(db);
    CollectionBody b = ReadBody(db, collection);
    std::vector<StoreKey> add;
    add.reserve(n);
    if (cls->CollectionWord() == "set") {
        // The set starts with the stored elements and also takes in the new ones, so repeats
        // within the batch are dropped too: adding 9, 3, 3 to {7, 9} adds one 3. Null elements are
        // skipped for a set.
        std::unordered_set<StoreKey> seen;
        std::vector<StoreKey> run;
        for (std::uint64_t at = 0; at < b.count; at += run.size()) {
            run.resize(static_cast<std::size_t>(std::min<std::uint64_t>(kChunk, b.count - at)));
            ReadSlots(db, collection, b, at, run.size(), run.data());
            seen.insert(run.begin(), run.end());
        }
        for (std::size_t i = 0; i < n; ++i)
            if (elements[i] && seen.insert(elements[i]).second)
                add.push_back(elements[i]);
    } else {
        // Lists and bags keep repeats and order. Nulls are not filtered here but go to ObjectKeys,
        // which throws for an element that designates nothing.
        add.assign(elements, elements + n);
    }
    if (add.empty()) {
        scope.Commit();
        return;
    }
    const std::uint64_t need = static_cast<std::uint64_t>(b.count) + add.size();
    // Tested on the 64-bit sum, before it is narrowed to the 32 bits of count and before anything
    // is allocated.
    if (need > kMostElements)
        Throw(kErrTooLarge, std::string("The collection exceeds the limit."));
    // Resolving the elements before Reserve means that a bad one throws while the slots and the
    // body are still unchanged.
    std::vector<StoreKey> keys = ObjectKeys(db, add);
    Reserve(db, collection, b, need);
    WriteSlots(db, collection, b, b.count, keys.size(), keys.data());
    b.count = static_cast<std::uint32_t>(need);
    WriteBody(db, collection, b);
    scope.Commit();
    DropLabel(db, collection);
}

// Frees the slots and the collection object, not the objects its elements refer to. The body has
// to be read first, since it alone tells where the slots are.
void StoredCollections::Destroy(Db& db, StoreKey collection)
{
    WriteScope scope(db);
    CollectionBody b = ReadBody(db, collection);
    FreeSlots(db, collection, b);
    Heap::Of(db).Free(collection);
    scope.Commit();
    DropLabel(db, collection);
}

} // namespace engine
