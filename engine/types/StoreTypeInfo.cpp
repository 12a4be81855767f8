/*
 * Reads the store's type, member and field_value tables into linked descriptors and finds them by
 * id, name, type text, handle or block address. The registry's queries go through Load, which
 * reads the tables once and notes damaged rows instead of throwing for them. Invalidate retires
 * the descriptors and changes the generation, so the next query reads the tables again.
 * ClassLookup hands the registry's classes to the layout code, and Load uses that same code to
 * check the recorded member sizes. Descriptors point at each other with raw pointers, which hold
 * because the registry keeps even retired ones until it is destroyed.
 */
#include <engine/types/StoreTypeInfo.h>

#include <engine/core/StoreException.h>
#include <engine/db/Db.h>
#include <engine/heap/Heap.h>

#include <atomic>
#include <cstring>
#include <unordered_set>

namespace {

// The registry kept with a connection.
class TypesExtension : public engine::DbExtension {
public:
    explicit TypesExtension(engine::Db& db) : registry(db) {}
    // A rollback can undo type rows written in the transaction, so descriptors read from them must
    // not answer later queries.
    void OnRollback() override { registry.Invalidate(); }
    StoreTypeRegistry registry;
};

// Every descriptor alive in the process: a type handle is only trusted when it names one.
std::unordered_set<const StoreTypeInfo*>& LiveDescriptors()
{
    // Built during the first descriptor's constructor, so it is complete before that descriptor is
    // and, for static objects, is destroyed after it.
    static std::unordered_set<const StoreTypeInfo*> live;
    return live;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// StoreTypeInfo

const StoreTypeInfo* StoreTypeInfo::Lookup(StoreKey blockStart)
{
    // No current store, a zero key and a session segment are answered before the heap is asked.
    engine::Db* db = engine::Db::Workspace();
    if (!db || blockStart == 0 || engine::IsSessionSegment(engine::KeySegment(blockStart)))
        return nullptr;
    engine::BlockInfo b;
    try {
        if (!engine::Heap::Of(*db).FindBlock(blockStart, b) || !b.IsTyped())
            return nullptr;
    } catch (StoreException* e) {
        // Store exceptions are thrown as pointers, so the handler has to release this one. A
        // failed block lookup then reads as "no type".
        e->Delete();
        return nullptr;
    }
    // Outside the try block, so an error while the dictionary is being loaded does reach the
    // caller.
    return StoreTypeRegistry::Of(*db).ById(b.typeId);
}

char* StoreTypeInfo::GetName(const StoreTypeInfo* t)
{
    return engine::DupForCaller(t ? t->m_name : std::string());
}

unsigned StoreTypeInfo::GetSize(const StoreTypeInfo* t)
{
    return t ? t->m_size : 0;
}

StoreHandle StoreTypeInfo::ToHandle(const StoreTypeInfo* t)
{
    // Null becomes 0, which lacks the type bit, so FromHandle turns it back into null.
    return t ? (engine::kTypeHandleBit | static_cast<StoreHandle>(reinterpret_cast<std::uintptr_t>(t))) : 0;
}

const StoreTypeInfo* StoreTypeInfo::FromHandle(StoreHandle h)
{
    if (!IsTypeHandle(h))
        return nullptr;
    // The pointer may come from made-up bits, so it is only compared with the set and not
    // dereferenced here. Retired descriptors are still in the set, so a handle taken before an
    // Invalidate keeps working.
    auto* t = reinterpret_cast<const StoreTypeInfo*>(static_cast<std::uintptr_t>(h & ~engine::kTypeHandleBit));
    return LiveDescriptors().count(t) ? t : nullptr;
}

StoreTypeInfo::StoreTypeInfo()
{
    LiveDescriptors().insert(this);
}
StoreTypeInfo::~StoreTypeInfo()
{
    LiveDescriptors().erase(this);
}

const StoreMemberInfo* StoreTypeInfo::FindMember(std::string_view name) const
{
    // Base members come first in m_all, so when a class repeats a name of its base, the base's
    // member is the one found.
    for (const StoreMemberInfo* m : m_all)
        if (m->name == name)
            return m;
    return nullptr;
}

bool StoreTypeInfo::IsA(const StoreTypeInfo* other) const
{
    // Ids are compared as well as addresses because a reload makes a second descriptor for the
    // same type. Id 0 is left out, since composite descriptors share it and would all match each
    // other. A null argument gives false.
    for (const StoreTypeInfo* t = this; t; t = t->m_base)
        if (t == other || (other && t->m_id && t->m_id == other->m_id))
            return true;
    return false;
}

bool StoreTypeInfo::HasFormat(std::string_view format, bool ownOnly) const
{
    for (const StoreTypeInfo* t = this; t; t = t->m_base) {
        // Types without a special format hold an empty text, so an empty question must not match
        // them.
        if (t->m_format == format && !format.empty())
            return true;
        if (ownOnly)
            break;
    }
    return false;
}

// ---------------------------------------------------------------------------------------------
// the registry

namespace {
// The source of registry generations: unique within the process.
std::uint64_t NextGeneration()
{
    // Counting starts at 1, which leaves 0 free to mean "no generation" in a cache.
    static std::atomic<std::uint64_t> next{1};
    return next++;
}
} // namespace

StoreTypeRegistry::StoreTypeRegistry(engine::Db& db) : m_db(db), m_generation(NextGeneration()) {}
StoreTypeRegistry::~StoreTypeRegistry() = default;

StoreTypeRegistry& StoreTypeRegistry::Of(engine::Db& db)
{
    engine::InstallTypeResolvers();
    return db.Ext<TypesExtension>(engine::ExtensionSlot::Types).registry;
}

StoreTypeRegistry& StoreTypeRegistry::Current()
{
    return Of(engine::Db::Current());
}

void StoreTypeRegistry::Invalidate()
{
    // Changed even when nothing is loaded, so that a cache comparing generations notices every
    // call.
    m_generation = NextGeneration();
    if (!m_loaded)
        return;
    // Moved rather than destroyed: callers, handles and member owners may still hold these
    // addresses. The lookup maps hold plain pointers and can simply be emptied.
    for (auto& t : m_live)
        m_retired.push_back(std::move(t));
    for (auto& [text, t] : m_composite)
        m_retired.push_back(std::move(t));
    m_live.clear();
    m_composite.clear();
    m_byId.clear();
    m_byName.clear();
    m_loaded = false;
}

void StoreTypeRegistry::Load()
{
    if (m_loaded)
        return;
    using K = StoreTypeInfo::Kind;
    m_damage.clear();
    auto damaged = [this](std::string what) {
        // The cap keeps the list short when a badly damaged table yields a message for nearly
        // every row.
        if (m_damage.size() < 100)
            m_damage.push_back(std::move(what));
    };
    {
        auto s = m_db.Prepare("SELECT id, name, kind, size, base_id, home_seg, format, elem_type, alias_of, text_form "
                              "FROM type ORDER BY id");
        while (s.Step()) {
            auto t = std::make_unique<StoreTypeInfo>();
            const std::int64_t id = s.Int64(0);
            t->m_id = static_cast<std::uint32_t>(id);
            t->m_name = s.Text(1);
            int kind = s.Int(2);
            t->m_kind = (kind >= 1 && kind <= 7) ? static_cast<K>(kind) : K::Class;
            const std::int64_t size = s.Int64(3);
            // A size outside 0 to kMaxBodySize reads as 0. For class rows the comparison of m_size
            // with the recorded size further down then reports it.
            t->m_size =
                size >= 0 && size <= static_cast<std::int64_t>(kMaxBodySize) ? static_cast<std::uint32_t>(size) : 0;
            // Tested on the 64-bit value, because the cast above would turn 4294967297 into the
            // valid-looking id 1. The row is dropped altogether.
            if (id <= 0 || id >= 0xFFFFFFFFll) {
                damaged("the type '" + t->m_name + "' has the id " + std::to_string(id));
                continue;
            }
            // A built-in row must agree with the compiled-in table in name and size. One that does
            // not is dropped, and the loop after this one adds the table's own entry if it has
            // that id.
            if (id < kFirstClassId) {
                const StoreBuiltinType* b = FindBuiltinType(static_cast<std::uint32_t>(id));
                if (!b || t->m_name != b->name || size != b->size) {
                    damaged("the built-in type " + std::to_string(id) + " is recorded as '" + t->m_name + "' of " +
                            std::to_string(size) + " bytes");
                    continue;
                }
            } else {
                // From here on damage is noted but the row is still loaded, so lookups by id and
                // name continue to find the type.
                if (kind < 3 || kind > 7)
                    damaged("the type '" + t->m_name + "' has the unknown kind " + std::to_string(kind));
                if (t->m_size != size)
                    damaged("the type '" + t->m_name + "' has the size " + std::to_string(size));
                // Kind 5 is a collection. The 16 bytes are the collection object itself; a member
                // of such a type takes an 8-byte slot with its address.
                if (kind == 5 && size != 16)
                    damaged("the collection type '" + t->m_name + "' has the size " + std::to_string(size));
                auto parsed = StoreTypeText::Parse(t->m_name);
                // A type's own name has to be a bare class name or, for kind 5, a collection text;
                // a pointer or an array is refused as a name.
                const bool nameOk = parsed && !parsed->pointer && !parsed->HasDims() &&
                                    (kind == 5 ? parsed->base == StoreTypeText::Base::Collection
                                               : parsed->base == StoreTypeText::Base::Class);
                if (!nameOk)
                    damaged("the type name '" + t->m_name + "' does not parse");
            }
            t->m_baseId = s.IsNull(4) ? 0 : static_cast<std::uint32_t>(s.Int64(4));
            t->m_homeSeg = s.IsNull(5) ? 0 : static_cast<std::uint32_t>(s.Int64(5));
            t->m_format = s.IsNull(6) ? std::string() : s.Text(6);
            std::string elem = s.IsNull(7) ? std::string() : s.Text(7);
            t->m_aliasOf = s.IsNull(8) ? std::string() : s.Text(8);
            t->m_textForm = !s.IsNull(9) && s.Int(9) != 0;
            if (auto parsed = StoreTypeText::Parse(t->m_name))
                t->m_text = *parsed;
            else
                t->m_text.name = t->m_name, t->m_text.base = StoreTypeText::Base::Class;
            // The element class and the word come from the name; the elem_type column serves only
            // when the name does not parse as a collection.
            if (t->m_kind == K::Collection) {
                auto p = StoreTypeText::Parse(t->m_name);
                if (p && p->base == StoreTypeText::Base::Collection) {
                    t->m_elemClass = p->name;
                    t->m_collectionWord = p->collection;
                } else {
                    t->m_elemClass = elem;
                    t->m_collectionWord = "list";
                }
            }
            if (t->m_id == kTypeRef)
                t->m_text.base = StoreTypeText::Base::Oid;
            // The maps borrow the address before the move below, which hands over ownership
            // without moving the object. If a name occurs twice, the later descriptor wins.
            m_byId[t->m_id] = t.get();
            m_byName[t->m_name] = t.get();
            m_live.push_back(std::move(t));
        }
    }
    // the built-in types are always known, even in a file whose type table lacks some
    for (const auto& b : StoreBuiltinTypes()) {
        if (m_byId.count(b.id))
            continue;
        auto t = std::make_unique<StoreTypeInfo>();
        t->m_id = b.id;
        t->m_name = b.name;
        t->m_kind = b.group == StoreBuiltinGroup::Payload ? K::Payload : K::Scalar;
        t->m_size = b.size;
        if (auto parsed = StoreTypeText::Parse(t->m_name))
            t->m_text = *parsed;
        else
            t->m_text.name = t->m_name, t->m_text.base = StoreTypeText::Base::Oid;
        m_byId[t->m_id] = t.get();
        m_byName[t->m_name] = t.get();
        m_live.push_back(std::move(t));
    }
    // Linked in a pass of its own, since a base may have a higher id than the class derived from
    // it. A base that is missing, the type itself or not class-like leaves m_base null.
    for (auto& t : m_live)
        if (t->m_baseId) {
            auto it = m_byId.find(t->m_baseId);
            if (it != m_byId.end() && it->second != t.get() && it->second->IsClassLike() && t->IsClassLike())
                t->m_base = it->second;
            else
                damaged("the base " + std::to_string(t->m_baseId) + " of the type '" + t->m_name + "' is not a class");
        }
    for (auto& t : m_live) { // a cycle of bases is cut where it closes
        int steps = 0;
        // With A and B as each other's base, the walk from A reaches 64 steps and A loses its
        // base; the walk from B then ends after one step and B keeps A. The later walks along
        // m_base rely on this to end.
        for (const StoreTypeInfo* c = t->m_base; c && steps < 64; c = c->m_base)
            ++steps;
        if (steps >= 64) {
            damaged("the bases of the type '" + t->m_name + "' form a cycle");
            t->m_base = nullptr;
        }
    }
    {
        auto s = m_db.Prepare("SELECT type_id, ord, name, type_text, off, size, flags, index_no, required, label, "
                              "fmt_mask, fmt_text FROM member ORDER BY type_id, ord");
        while (s.Step()) {
            auto it = m_byId.find(static_cast<std::uint32_t>(s.Int64(0)));
            // Built-in types cannot have members, so their ids are refused along with unknown
            // ones.
            if (it == m_byId.end() || s.Int64(0) < kFirstClassId) {
                damaged("the member '" + s.Text(2) + "' belongs to no class (type " + std::to_string(s.Int64(0)) + ")");
                continue;
            }
            StoreMemberInfo m;
            m.owner = it->second;
            m.ord = s.Int(1);
            m.name = s.Text(2);
            m.typeText = s.Text(3);
            const std::string where = "the member '" + it->second->m_name + "." + m.name + "'";
            if (auto p = StoreTypeText::Parse(m.typeText)) {
                m.type = *p;
            } else {
                damaged(where + " has the type '" + m.typeText + "' that does not parse");
                continue;
            }
            const std::int64_t off = s.Int64(4), msize = s.Int64(5);
            // In a class of 24 bytes, offset 20 with size 4 fits, while size 8 would end at 28 and
            // is refused. A class whose damaged size was read as 0 loses every member that takes
            // up any bytes.
            if (off < 0 || msize < 0 || off + msize > static_cast<std::int64_t>(it->second->m_size)) {
                damaged(where + " has the offset " + std::to_string(off) + " and size " + std::to_string(msize) +
                        " outside its class of " + std::to_string(it->second->m_size) + " bytes");
                continue;
            }
            m.offset = static_cast<std::uint32_t>(off);
            m.size = static_cast<std::uint32_t>(msize);
            m.flags = s.IsNull(6) ? 0 : s.Int(6);
            m.indexNo = s.IsNull(7) ? 0 : s.Int(7);
            m.required = s.IsNull(8) ? 0 : s.Int(8);
            m.label = s.IsNull(9) ? std::string() : s.Text(9);
            // Whether there is a format depends on fmt_mask alone; fmt_text is read independently
            // of it.
            m.hasFormat = !s.IsNull(10);
            m.fmtMask = m.hasFormat ? s.Int(10) : 0;
            m.fmtText = s.IsNull(11) ? std::string() : s.Text(11);
            it->second->m_own.push_back(std::move(m));
        }
    }
    {
        auto s = m_db.Prepare("SELECT type_id, id, text FROM field_value ORDER BY type_id, id");
        while (s.Step()) {
            auto it = m_byId.find(static_cast<std::uint32_t>(s.Int64(0)));
            // Values of an unknown type are skipped without being noted as damage.
            if (it != m_byId.end())
                it->second->m_values[s.Int(1)] = s.Text(2);
        }
    }
    // Set before the slots are worked out: the lookup calls ByName, which calls Load, and with the
    // flag still false that would start the load again from within itself.
    m_loaded = true;
    // slots, then the member lists with base members first (bases may be loaded in any order)
    StoreClassLookup lookup = ClassLookup();
    for (auto& t : m_live) {
        std::vector<StoreMemberInfo> kept;
        for (auto& m : t->m_own) {
            auto slot = SlotOf(m.type, lookup);
            if (!slot) {
                damaged("the member '" + t->m_name + "." + m.name + "' has the type '" + m.typeText +
                        "' that names no known type");
                continue;
            }
            // An array of three C* must be recorded with 24 bytes. A compound's width is its
            // recorded size, so members of a compound whose size was read as 0 are dropped here
            // too.
            if (slot->width != m.size) {
                damaged("the member '" + t->m_name + "." + m.name + "' of type '" + m.typeText + "' has " +
                        std::to_string(m.size) + " bytes, which its type does not lay out");
                continue; // nothing reads or allocates by a size its type does not give
            }
            m.slot = *slot;
            kept.push_back(std::move(m));
        }
        t->m_own = std::move(kept);
    }
    // This needs a second loop: m_all stores addresses of elements in m_own, also those of the
    // bases, so every m_own must have its final content first. Adding to an m_own later could
    // leave these pointers dangling.
    for (auto& t : m_live) {
        std::vector<const StoreTypeInfo*> chain;
        // Each base goes in at the front, so the root class ends up first. The limit of 64 counts
        // the class itself and matches the cut made for cycles above.
        for (const StoreTypeInfo* c = t.get(); c && chain.size() < 64; c = c->m_base)
            chain.insert(chain.begin(), c);
        for (const StoreTypeInfo* c : chain)
            for (const auto& m : c->m_own)
                t->m_all.push_back(&m);
    }
}

const std::vector<std::string>& StoreTypeRegistry::Damage()
{
    Load();
    return m_damage;
}

void engine::CheckDictionary(Db& db)
{
    // Asking for the damage forces the load, so this also works as the first use of a connection's
    // registry.
    const std::vector<std::string>& damage = StoreTypeRegistry::Of(db).Damage();
    if (!damage.empty())
        Throw(kErrNotAStore, "The store's dictionary is damaged: " + damage.front() + ".");
}

// The result outlives an Invalidate but then describes the old rows, and a new query gives a
// different descriptor for the same type.
const StoreTypeInfo* StoreTypeRegistry::ById(std::uint32_t id)
{
    Load();
    auto it = m_byId.find(id);
    return it == m_byId.end() ? nullptr : it->second;
}

const StoreTypeInfo* StoreTypeRegistry::ByName(std::string_view name)
{
    Load();
    auto it = m_byName.find(name);
    return it == m_byName.end() ? nullptr : it->second;
}

const StoreTypeInfo* StoreTypeRegistry::Resolve(std::string_view name)
{
    const StoreTypeInfo* t = ByName(name);
    for (int step = 0; t && t->m_kind == StoreTypeInfo::Kind::Alias && step < 16; ++step) {
        auto target = StoreTypeText::Parse(t->m_aliasOf);
        if (!target)
            return nullptr;
        // An alias of an array or pointer ends the search with a composite descriptor; an alias of
        // a plain name goes round again.
        if (target->HasDims() || target->pointer)
            return ForText(t->m_aliasOf);
        t = ByName(target->BaseText());
    }
    // Still an alias after 16 steps means a cycle or too long a chain, and counts as unknown.
    return t && t->m_kind == StoreTypeInfo::Kind::Alias ? nullptr : t;
}

StoreClassLookup StoreTypeRegistry::ClassLookup()
{
    // The function holds the registry's address, so it must not outlive it. It queries the
    // registry at each call and therefore sees reloaded types after an Invalidate.
    return [this](std::string_view name) -> std::optional<StoreClassShape> {
        const StoreTypeInfo* t = ByName(name);
        if (!t)
            return std::nullopt;
        StoreClassShape s;
        s.kind = static_cast<int>(t->m_kind);
        s.size = t->m_size;
        // An alias is returned as it is, with the text it names; ResolveClass does the following.
        s.aliasOf = t->m_aliasOf;
        // The layout code sizes built-in types by itself and asks here for class names, so a
        // built-in type does not count as a class.
        if (t->m_kind == StoreTypeInfo::Kind::Scalar || t->m_kind == StoreTypeInfo::Kind::Payload)
            return std::nullopt;
        return s;
    };
}

const StoreTypeInfo* StoreTypeRegistry::ForText(std::string_view typeText)
{
    Load();
    // Named types come first, so a text that is just a type's name gives the dictionary's
    // descriptor. Composites are kept under the exact text, so another spelling of the same type
    // would get its own descriptor.
    if (auto it = m_byName.find(typeText); it != m_byName.end())
        return it->second;
    if (auto it = m_composite.find(typeText); it != m_composite.end())
        return it->second.get();
    auto parsed = StoreTypeText::Parse(typeText);
    if (!parsed)
        return nullptr;
    StoreTypeText single = *parsed;
    single.dims.clear();
    single.pointer = false;
    StoreClassLookup lookup = ClassLookup();
    // every class name in it must be known
    if (parsed->base == StoreTypeText::Base::Class || parsed->base == StoreTypeText::Base::Collection)
        if (!ByName(parsed->name))
            return nullptr;
    auto t = std::make_unique<StoreTypeInfo>();
    t->m_name = std::string(typeText);
    t->m_kind = StoreTypeInfo::Kind::Composite;
    t->m_text = *parsed;
    if (parsed->base == StoreTypeText::Base::Collection) {
        t->m_elemClass = parsed->name;
        t->m_collectionWord = parsed->collection;
    }
    StoreTypeText element = *parsed;
    // Without the dimensions the size is that of one element: 8 for "Person*[5]", not 40. The
    // pointer stays, and a text without a slot gets 0.
    element.dims.clear();
    auto slot = SlotOf(element, lookup);
    t->m_size = slot ? static_cast<std::uint32_t>(slot->width) : 0;
    // With the class as its base, the descriptor of an array of C answers IsA and HasFormat as C
    // does. A pointer gets no base and so is not a C.
    if (parsed->base == StoreTypeText::Base::Class && !parsed->pointer)
        t->m_base = ByName(parsed->name);
    const StoreTypeInfo* out = t.get();
    // std::move is only a cast, so t still owns the descriptor while its name is read for the key;
    // ownership passes in the assignment itself.
    m_composite[t->m_name] = std::move(t);
    return out;
}

std::vector<const StoreTypeInfo*> StoreTypeRegistry::All()
{
    Load();
    std::vector<const StoreTypeInfo*> out;
    // The map is ordered by id, so the result is too. Aliases are included; built-in types and
    // composites are not.
    for (auto& [id, t] : m_byId)
        if (id >= kFirstClassId)
            out.push_back(t);
    return out;
}
