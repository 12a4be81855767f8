// StoreConnection: located values, keys and slots, arrays, queries, entries of values, member
// values.
#include <engine/conn/StoreConnection.h>

#include <engine/conn/StoreHeapAccess.h>
#include <engine/db/Db.h>
#include <engine/dict/StoreDictionary.h>
#include <engine/heap/StoreDatabase.h>
#include <engine/types/StoreTypeInfo.h>
#include <engine/values/StoreCollection.h>
#include <engine/values/StoreValueModel.h>
#include <engine/values/StoreValueRef.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iterator>
#include <optional>
#include <set>

using engine::FromUtf8;
using engine::Heap;
using engine::ToUtf8;

namespace {

// True for the slot kinds whose stored content ResolveKey reads as the key of something elsewhere
// and follows; a slot of another kind is itself the value, so its own address stays the answer.
bool IsReferenceLike(const StoreSlot& slot)
{
    switch (slot.kind) {
    case StoreSlotKind::Text:
    case StoreSlotKind::Reference:
    case StoreSlotKind::Owned:
    case StoreSlotKind::Collection:
    case StoreSlotKind::DynamicArray: return true;
    default: return false;
    }
}

} // namespace

// ---- located values

StoreValueRef* StoreConnection::LocateObject(StoreKey key)
{
    engine::ValueAt v;
    if (!engine::DescribeValue(*m_db, key, engine::Level::Outermost, v))
        engine::Throw(kErrInvalidKey, "No stored value at " + engine::KeyText(key) + ".");
    auto* ref = new StoreValueRef(key);
    m_located.insert(ref);
    return ref;
}

// Gives a second, independently released reference to the same key, and hands the source reference
// on as its browse value.
StoreValueRef* StoreConnection::LocateObject(const StoreValueRef* other)
{
    if (!other)
        engine::Throw(kErrInvalidKey, "No stored value to locate.");
    StoreValueRef* ref = LocateObject(other->GetKey());
    ref->SetBrowseValue(other);
    return ref;
}

// Locates the collection under the cursor, not the entry it stands on; the entry survives as the
// position copied into the new reference.
StoreValueRef* StoreConnection::LocateObject(StoreCollectionCursor* cursor)
{
    if (!cursor)
        engine::Throw(kErrInvalidKey, "No stored value to locate.");
    StoreValueRef* ref = LocateObject(cursor->GetCollectionKey());
    ref->SetCursorPosition(cursor->GetPosition());
    return ref;
}

void StoreConnection::ReleaseValue(StoreValueRef* located)
{
    // The erase doubles as the ownership test: a pointer absent from m_located, such as one from
    // LookupObject or one already released, is left alone and not deleted.
    if (!located || !m_located.erase(located))
        return;
    // Cleared before the delete, since m_lastReported would otherwise keep pointing at freed
    // memory.
    if (m_lastReported == located)
        m_lastReported = nullptr;
    delete located;
}

// Deletes the reference whether or not m_located holds it, unlike ReleaseValue, so it also takes
// the unregistered ones from LookupObject or QueryObjects. With flag 1 a query collection behind
// the key is released too; with other flags it outlives its reference.
void StoreConnection::SetFlag(StoreValueRef* ref, int flag)
{
    if (!ref)
        return;
    // The key is copied first because it is still needed after the reference is gone.
    const StoreKey key = ref->GetKey();
    m_located.erase(ref);
    if (m_lastReported == ref)
        m_lastReported = nullptr;
    delete ref;
    if (flag == 1 && engine::QueryCollections::IsQueryKey(key))
        engine::QueryCollections::Release(*m_db, key);
}

// Accepts either an address starting with '#' or the name of a root entry. Failure gives null
// where LocateObject would throw, and the result is not entered in m_located, so ReleaseValue
// ignores it.
StoreValueRef* StoreConnection::LookupObject(const CString& keyTextOrName, StoreDatabase*)
{
    const std::string text = ToUtf8(keyTextOrName);
    StoreKey key = 0;
    if (!text.empty() && text[0] == '#') {
        if (!engine::ParseAddress(text, key))
            return nullptr;
    } else {
        auto s = m_db->Query("SELECT value_key FROM root WHERE name = ?", text);
        if (!s.Step() || s.IsNull(0))
            return nullptr;
        key = s.UInt64(0);
    }
    engine::ValueAt v;
    // An address can parse and still point at nothing, and a root row can hold key 0, so both
    // routes end in the same check.
    if (!key || !engine::DescribeValue(*m_db, key, engine::Level::Outermost, v))
        return nullptr;
    return new StoreValueRef(key);
}

// A null object and a reference with key 0 both give an empty string.
void StoreConnection::GetObjectKey(CString& key, StoreValueRef* object, StoreDatabase*)
{
    key = (object && object->GetKey()) ? FromUtf8(engine::KeyText(object->GetKey())) : CString();
}

// Turns the address of a slot into the key of what the slot refers to. The slot is described by
// typeText if given, otherwise by the member found at that address. Whenever no slot can be
// determined, or the slot holds a plain value, the key comes back unchanged, so callers can pass
// keys of either sort.
StoreKey StoreConnection::ResolveKey(StoreKey key, const CString& typeText)
{
    if (!key)
        return 0;
    StoreSlot slot;
    const std::string given = ToUtf8(typeText);
    if (!given.empty()) {
        const auto t = StoreTypeText::Parse(given);
        if (!t)
            return key;
        const auto s = SlotOf(*t, StoreTypeRegistry::Of(*m_db).ClassLookup());
        if (!s)
            return key;
        slot = *s;
    } else {
        // Without a type text the address must lie in a member of a single typed block. Array
        // blocks are not examined, so for an array element the caller has to supply the type.
        engine::BlockInfo b;
        engine::SlotAt at;
        if (!Heap::Of(*m_db).FindBlock(key, b) || !b.IsTyped() || b.IsArray() ||
            !engine::MemberAt(*m_db, b, key, at, true))
            return key;
        slot = at.member->slot;
    }
    if (!IsReferenceLike(slot))
        return key;
    return engine::TargetKey(*m_db, ReadElementReference(key));
}

StoreKey StoreConnection::ReadElementReference(StoreKey address)
{
    // Starts at 0 so that a read which fills nothing counts as an empty reference.
    StoreKey target = 0;
    Heap::Of(*m_db).ReadLive(address, &target, sizeof target);
    return target;
}

// Follows one member of the object to its target. An empty reference leaves linked null without an
// error; an unknown member or a collection throws. ownClass serves the messages alone, as the
// member is looked up from the object's own key.
void StoreConnection::ReadLinkedObject(StoreKey object, const CString& ownClass, const CString& ownMember,
                                       StoreValueRef*& linked, int)
{
    // Cleared before the checks, so the caller holds no stale pointer if one of them throws.
    linked = nullptr;
    engine::SlotAt at;
    if (!engine::FindSlot(*m_db, object, ToUtf8(ownMember), at))
        engine::Throw(kErrNotFound, "Member '" + ToUtf8(ownMember) + "' is not defined in '" + ToUtf8(ownClass) + "'.");
    if (at.member->slot.kind == StoreSlotKind::Collection)
        engine::Throw(kErrWrongKind, "Member '" + ToUtf8(ownMember) + "' holds a collection, not one object.");
    const StoreKey target = engine::TargetKey(*m_db, ReadElementReference(at.address));
    if (target)
        linked = new StoreValueRef(target);
}

// Succeeds if the text is a member on either side of a link, or the link's own name, in whatever
// class; the shell value changes on success and stays as it was otherwise.
BOOL StoreConnection::Open(const CString& owner, const CString& member, int)
{
    (void)owner;
    const std::string m = ToUtf8(member);
    const bool linked =
        m_db->QueryInt("SELECT 1 FROM link WHERE member1 = ? OR member2 = ? OR name = ?", m, m, m).has_value();
    if (linked)
        SetShellValueB(member);
    return linked ? TRUE : FALSE;
}

// ---- arrays

BOOL StoreConnection::IsDynamicArray(const CString& cls, const CString& entry)
{
    const StoreTypeInfo* t = StoreTypeRegistry::Of(*m_db).Resolve(ToUtf8(cls));
    const StoreMemberInfo* m = t ? t->FindMember(ToUtf8(entry)) : nullptr;
    return (m && m->type.IsDynamic()) ? TRUE : FALSE;
}

// The key must be the start of an array's body; the address of a later element gives 0, as does an
// element type whose size is not found.
int StoreConnection::GetElementWidth(StoreKey key)
{
    engine::BlockInfo b;
    if (!key || !Heap::Of(*m_db).FindBlock(key, b) || !b.IsArray() || key != b.Body())
        return 0;
    unsigned width = 0;
    Heap::Of(*m_db).TypeSize(b.typeId, width);
    return static_cast<int>(width);
}

namespace {

// The array block whose body starts at key: its element count; false when there is none.
bool RunAt(engine::Db& db, StoreKey key, engine::BlockInfo& b)
{
    // A key inside the body, such as that of the second element, does not count as a run.
    // FindBlock fills b, which callers then use for the count and element type.
    return key && Heap::Of(db).FindBlock(key, b) && b.IsArray() && key == b.Body();
}

} // namespace

// Descends through nested arrays whose outer elements are 8-byte keys of inner arrays. With depth
// 1 and index 2 it reads the key at arrayKey + 16. An index outside the count, or a null link on
// the way, gives 0; depth 0 just checks that arrayKey is an array.
StoreKey StoreConnection::GetSubArrayKey(StoreKey arrayKey, int depth, const int* indices)
{
    StoreKey run = arrayKey;
    for (int d = 0; d < depth; ++d) {
        engine::BlockInfo b;
        if (!RunAt(*m_db, run, b) || indices[d] < 0 || static_cast<std::uint32_t>(indices[d]) >= b.n)
            return 0;
        run = ReadElementReference(run + std::uint64_t(indices[d]) * 8);
    }
    engine::BlockInfo b;
    // The last key read has not been tested by the loop, so it is checked here before it is
    // returned.
    return RunAt(*m_db, run, b) ? run : 0;
}

// Reports the element count of each of n nested levels in sizes, following indices from the
// outermost inwards. Returns the innermost count and sets elemWidth to the innermost element size;
// kNotSet means that no array was found at the start.
int StoreConnection::ReadArrayShape(StoreValueRef* value, int n, int* sizes, int* indices, int& elemWidth)
{
    if (!value || n < 1)
        return kNotSet;
    StoreKey run = value->GetKey();
    engine::BlockInfo b;
    if (!RunAt(*m_db, run, b)) {
        // a slot holding the array's address
        run = ResolveKey(run, CString());
        if (!RunAt(*m_db, run, b))
            return kNotSet;
    }
    for (int d = 0; d < n; ++d) {
        sizes[d] = static_cast<int>(b.n);
        if (d == n - 1)
            break;
        int& i = indices[d];
        // Written back to the caller's array, so a position left over from a longer run becomes
        // valid: with 3 elements, index 5 becomes 2 and the next key is read at run + 16.
        i = std::clamp(i, 0, std::max(0, static_cast<int>(b.n) - 1));
        if (b.n == 0)
            return 0;
        const StoreKey next = ReadElementReference(run + std::uint64_t(i) * 8);
        // A missing inner array is a valid, empty shape: the deeper sizes and the width become 0
        // and the result is 0, not kNotSet.
        if (!RunAt(*m_db, next, b)) {
            for (int k = d + 1; k < n; ++k)
                sizes[k] = 0;
            elemWidth = 0;
            return 0;
        }
        run = next;
    }
    unsigned width = 0;
    Heap::Of(*m_db).TypeSize(b.typeId, width);
    elemWidth = static_cast<int>(width);
    return static_cast<int>(b.n);
}

// ---- queries and entries of values

StoreValueRef* StoreConnection::QueryObjects(const CString&, const CString& name, int, int, int, int)
{
    const std::string n = ToUtf8(name);
    StoreTypeRegistry& types = StoreTypeRegistry::Of(*m_db);
    const StoreTypeInfo* cls = types.Resolve(n);
    if (cls && cls->IsClassLike()) {
        const StoreKey q = engine::QueryCollections::Create(*m_db, cls->Name());
        std::uint64_t added = 0;
        Heap& heap = Heap::Of(*m_db);
        for (std::uint32_t seg : heap.SegmentNumbers()) {
            bool holds = false;
            // The usage figures rule out segments without single objects of this class, which
            // spares walking their blocks.
            for (const auto& u : heap.Usage(seg))
                holds = holds || (u.typeId == cls->Id() && u.singles > 0);
            if (!holds)
                continue;
            StoreObjectWalker walker(heap.SegmentHandle(seg));
            walker.Seek(engine::MakeKey(seg, 0));
            StoreKey obj = 0;
            std::uint32_t type = 0;
            unsigned count = 0;
            while (walker.NextBlock(obj, type, count)) {
                walker.Step();
                // The type id must match exactly, so objects of derived classes are not gathered
                // here; GetBrowseByPairA covers those by querying each lower name.
                if (type == cls->Id() && count == 0) {
                    engine::QueryCollections::Append(*m_db, q, obj);
                    ++added;
                }
            }
        }
        // An empty collection would stay behind with no reference to it, so it is released and the
        // caller sees null.
        if (!added) {
            engine::QueryCollections::Release(*m_db, q);
            return nullptr;
        }
        return new StoreValueRef(q);
    }
    auto s = m_db->Query("SELECT value_key FROM root WHERE name = ?", n);
    if (!s.Step() || s.IsNull(0) || !s.UInt64(0))
        return nullptr;
    const StoreKey value = s.UInt64(0);
    s.Reset();
    engine::ValueAt v;
    if (!engine::DescribeValue(*m_db, value, engine::Level::Outermost, v))
        return nullptr;
    // A stored collection is returned under its own key, while a single value is wrapped in a new
    // one-element query collection. Callers therefore have to test IsQueryKey before releasing
    // what they get.
    if (v.valueType && v.valueType->IsCollection())
        return new StoreValueRef(value);
    const StoreKey q = engine::QueryCollections::Create(*m_db, v.typeText);
    engine::QueryCollections::Append(*m_db, q, value);
    return new StoreValueRef(q);
}

// Merges the objects of element and of the names below it into one query collection. The name list
// grows while it is walked, which makes the search breadth-first, and the duplicate check keeps a
// cyclic hierarchy from running forever.
StoreValueRef* StoreConnection::GetBrowseByPairA(const CString& item, const CString& element)
{
    // element and every name below it in the item's hierarchy
    std::vector<CString> names{element};
    StoreDictionary dict(item);
    for (std::size_t i = 0; i < names.size() && names.size() < 10000; ++i) {
        CString lower;
        // A copy, because push_back may move the elements of names while the walk is still using
        // this one.
        CString upper = names[i];
        while (dict.NextLinkedName(lower, upper)) {
            if (std::find(names.begin(), names.end(), lower) == names.end())
                names.push_back(lower);
        }
        dict.Finish();
    }
    StoreKey q = 0;
    for (const CString& n : names) {
        std::unique_ptr<StoreValueRef> part(QueryObjects(item, n));
        // Stored collections found under a name are passed over: their keys are not query keys and
        // must not be released below.
        if (!part || !engine::QueryCollections::IsQueryKey(part->GetKey()))
            continue;
        // Created at the first usable part, so a hierarchy without objects leaves no collection
        // behind and returns null.
        if (!q) {
            q = engine::QueryCollections::Create(*m_db, ToUtf8(element));
        }
        const unsigned count = engine::QueryCollections::Count(*m_db, part->GetKey());
        for (unsigned i = 0; i < count; ++i)
            engine::QueryCollections::Append(*m_db, q, engine::QueryCollections::At(*m_db, part->GetKey(), i));
        // Deleting the reference does not drop the collection behind it, so each part is released
        // once its keys are copied.
        engine::QueryCollections::Release(*m_db, part->GetKey());
    }
    return q ? new StoreValueRef(q) : nullptr;
}

// Binds a named entry to a value. A stored value is entered by its key, and a missing one as key 0
// with an empty type. A query collection is first copied into a stored list.
void StoreConnection::FillBrowseByPair(const CString& name, StoreValueRef* value, int, StoreValueRef* context)
{
    CheckWritable();
    const StoreKey key = value ? value->GetKey() : 0;
    const StoreKey ctx = context ? context->GetKey() : 0;
    if (!key || !engine::QueryCollections::IsQueryKey(key)) {
        engine::ValueAt v;
        std::string type;
        if (key && engine::DescribeValue(*m_db, key, engine::Level::Outermost, v))
            type = v.typeText;
        WriteNamedEntry(name, 1, key, ctx, CString(), FromUtf8(type), CString());
        return;
    }
    // a query collection becomes a stored list owned by the entry
    const std::string elementType = engine::QueryCollections::TypeName(*m_db, key);
    const StoreTypeInfo* cls = StoreTypeRegistry::Of(*m_db).Resolve(elementType);
    if (!cls || !cls->IsClassLike())
        engine::Throw(kErrWrongKind, "The collection of '" + elementType + "' cannot be stored.");
    // Covers the list type, the list and the entry, and is committed after the last of them, so
    // they are written as one unit.
    engine::WriteScope scope(*m_db);
    const std::uint32_t listType = EnsureCollectionType(FromUtf8("list"), FromUtf8(cls->Name()));
    const unsigned count = engine::QueryCollections::Count(*m_db, key);
    // The list goes to the home segment of the element class, or to segment 1 if the class has
    // none. A count of 0 still makes a list.
    const StoreKey list =
        engine::StoredCollections::Create(*m_db, cls->HomeSegment() ? cls->HomeSegment() : 1, listType, count);
    std::vector<StoreKey> chunk;
    chunk.reserve(4096);
    for (unsigned i = 0; i < count; ++i) {
        chunk.push_back(engine::QueryCollections::At(*m_db, key, i));
        // Keys are appended in blocks of 4096 and the last index flushes the rest: 5000 entries go
        // as 4096 and then 904.
        if (chunk.size() == 4096 || i + 1 == count) {
            engine::StoredCollections::AppendAll(*m_db, list, chunk.data(), chunk.size());
            chunk.clear();
        }
    }
    WriteNamedEntry(name, 1, list, ctx, CString(), FromUtf8("list<" + cls->Name() + ">"), CString(), TRUE);
    scope.Commit();
}

// Builds lines of label, tab and value. A root entry is tried first and hides a class of the same
// name; type ids below 64 are not described as classes. The text is both stored in out and
// returned.
CString StoreConnection::GetObjectInfoText(CString& out, const CString& name, int)
{
    const std::string n = ToUtf8(name);
    std::string text;
    auto s = m_db->Query("SELECT form, value_key, type_name, definition, members FROM root WHERE name = ?", n);
    if (s.Step()) {
        const int form = s.Int(0);
        const StoreKey value = s.IsNull(1) ? 0 : s.UInt64(1);
        text = "name\t" + n + "\nform\t" + (form == 1 ? "object" : form == 2 ? "query" : "empty");
        if (!s.IsNull(2))
            text += "\nclass\t" + s.Text(2);
        if (value) {
            text += "\nkey\t" + engine::KeyText(value);
            engine::BlockInfo b;
            // Size and segment appear if a heap block is found for the key; otherwise the key line
            // stands alone.
            if (Heap::Of(*m_db).FindBlock(value, b)) {
                text += "\nsize\t" + ToUtf8(FormatNumber(b.size));
                text += "\nsegment\t" + std::to_string(engine::KeySegment(value));
            }
        }
        if (!s.IsNull(3))
            text += "\ndefinition\t" + s.Text(3);
        if (!s.IsNull(4) && !s.Text(4).empty()) {
            std::string members = s.Text(4);
            // The members are stored with the 0x1F separator, which is turned into a comma for
            // display.
            std::replace(members.begin(), members.end(), '\x1F', ',');
            text += "\nmembers set\t" + members;
        }
    } else if (const StoreTypeInfo* t = StoreTypeRegistry::Of(*m_db).Resolve(n); t && t->Id() >= 64) {
        text = "name\t" + n + "\nform\tclass\nsize\t" + ToUtf8(FormatNumber(t->Size()));
        if (t->HomeSegment())
            text += "\nsegment\t" + std::to_string(t->HomeSegment());
        text += "\nmembers\t" + std::to_string(t->Members().size());
        auto links = m_db->Query("SELECT name FROM link WHERE class1 = ? OR class2 = ? ORDER BY name", n, n);
        std::string names;
        while (links.Step()) {
            if (!names.empty())
                names.push_back(',');
            names += links.Text(0);
        }
        if (!names.empty())
            text += "\nlinks\t" + names;
    } else {
        text = "'" + n + "' not found";
    }
    out = FromUtf8(text);
    return out;
}

// ---- member values

unsigned char* StoreConnection::EncodeMemberValue(const CString& text, const CString& cls, const CString& member,
                                                  int& size)
{
    const StoreTypeInfo* t = StoreTypeRegistry::Of(*m_db).Resolve(ToUtf8(cls));
    const StoreMemberInfo* m = t ? t->FindMember(ToUtf8(member)) : nullptr;
    std::vector<unsigned char> bytes;
    if (!m || !engine::ValueWriter::Encode(*m_db, *m, ToUtf8(text), bytes))
        return nullptr;
    // At least one byte is requested, since malloc(0) may return null and an empty encoding would
    // then look like a failed allocation.
    auto* out = static_cast<unsigned char*>(std::malloc(std::max<std::size_t>(bytes.size(), 1)));
    if (!out)
        throw std::bad_alloc();
    if (!bytes.empty())
        std::memcpy(out, bytes.data(), bytes.size());
    size = static_cast<int>(bytes.size());
    return out;
}

// No length is passed, so bytes must hold the member's complete stored form. An unknown member or
// null bytes gives an empty string.
CString StoreConnection::DecodeMemberValue(const unsigned char* bytes, const CString& cls, const CString& member)
{
    const StoreTypeInfo* t = StoreTypeRegistry::Of(*m_db).Resolve(ToUtf8(cls));
    const StoreMemberInfo* m = t ? t->FindMember(ToUtf8(member)) : nullptr;
    if (!m || !bytes)
        return CString();
    return FromUtf8(engine::ValueWriter::Decode(*m_db, *m, bytes));
}

BOOL StoreConnection::TestPanelByPair(const CString& cls, const CString& member)
{
    const StoreTypeInfo* t = StoreTypeRegistry::Of(*m_db).Resolve(ToUtf8(cls));
    const StoreMemberInfo* m = t ? t->FindMember(ToUtf8(member)) : nullptr;
    return (m && m->IsHidden()) ? TRUE : FALSE;
}

// ---- choices, definition parts, object lists

void StoreConnection::ListChoices(const CString&, StoreValueRef* base, StoreValueRef*, const CString& query,
                                  const CString& choiceSource, StoreObjectAccess*, CStringList& out)
{
    if (!base || !base->GetKey())
        return;
    const std::string q = ToUtf8(query);
    if (q.size() > StoreCondition::kMaxTextBytes)
        engine::Throw(kErrTooLarge, "Condition of " + std::to_string(q.size()) + " bytes exceeds the limit.");
    std::optional<StoreCondition> cond;
    try {
        if (!q.empty()) {
            cond.emplace(StoreCondition::Parse(q));
            // No name is given a value here, so a condition that relies on one fails as unbound
            // and is reported as kErrNotFound; other condition errors give kErrCondition.
            cond->Bind([](const std::string&) { return std::optional<StoreCondValue>(); });
        }
    } catch (const StoreConditionError& e) {
        engine::Throw(e.IsUnboundName() ? kErrNotFound : kErrCondition, std::string("Condition: ") + e.what());
    }
    std::vector<std::string> path;
    {
        const std::string p = ToUtf8(choiceSource);
        std::size_t from = 0;
        // Splits at the dots: "dept.name" has its dot at 4, so "dept" is stored and the search
        // resumes at 5. The <= lets an empty text or a trailing dot yield an empty last part.
        while (from <= p.size()) {
            const std::size_t dot = p.find('.', from);
            path.push_back(p.substr(from, dot == std::string::npos ? std::string::npos : dot - from));
            if (dot == std::string::npos)
                break;
            from = dot + 1;
        }
    }
    constexpr std::size_t kMaxChoices = 1000;
    std::set<std::string> choices;
    std::unique_ptr<StoreCollectionCursor> cursor(StoreCollectionCursor::Open(base->GetKey()));
    std::vector<StoreCondValue> values;
    for (StoreKey e = FirstCursorEntry(cursor.get()); e; e = NextCursorEntry(cursor.get())) {
        if (cond && !cond->Evaluate([&](std::size_t i, std::vector<StoreCondValue>& v) {
                engine::PathValues(*m_db, e, cond->Paths()[i], v);
            }))
            continue;
        values.clear();
        engine::PathValues(*m_db, e, path, values);
        for (const StoreCondValue& v : values) {
            if (v.null)
                continue;
            std::string text;
            if (v.hasText)
                text = v.text;
            else if (v.hasNumber) {
                char buf[64];
                // Fifteen significant digits print 0.1 as "0.1", and numbers that differ beyond
                // them merge into one choice.
                std::snprintf(buf, sizeof buf, "%.15g", v.number);
                text = buf;
            } else if (v.hasKey)
                text = engine::KeyText(v.key);
            else
                continue;
            choices.insert(std::move(text));
            // Dropping the largest after each surplus insert keeps the set bounded and leaves the
            // first 1000 in byte order, regardless of the order of the entries.
            if (choices.size() > kMaxChoices)
                choices.erase(std::prev(choices.end()));
        }
    }
    for (const auto& c : choices)
        out.AddTail(FromUtf8(c));
}

// Reads from the workspace database rather than m_db. On FALSE neither output is touched. The slot
// kind supplies a first kind word, empty for plain values, which a link can then override.
BOOL StoreConnection::FillDefinitionByParts(const CString&, const CString& cls, const CString& member,
                                            CString& kindWord, CString& valueType)
{
    engine::Db* db = engine::Db::Workspace();
    if (!db)
        return FALSE;
    const std::string c = ToUtf8(cls), m = ToUtf8(member);
    const StoreTypeInfo* t = StoreTypeRegistry::Of(*db).Resolve(c);
    const StoreMemberInfo* info = t ? t->FindMember(m) : nullptr;
    if (!info)
        return FALSE;
    std::string word, type = info->typeText;
    switch (info->slot.kind) {
    case StoreSlotKind::Reference:
    case StoreSlotKind::Owned: word = "one"; break;
    case StoreSlotKind::Collection: word = "set"; break;
    default: break;
    }
    // a link member: its side word and the class at the other end
    const std::string owner = info->owner ? info->owner->Name() : c;
    auto s = db->Query("SELECT class1, member1, detail1, class2, member2, detail2 FROM link "
                       "WHERE (class1 = ? AND member1 = ?) OR (class2 = ? AND member2 = ?) ORDER BY id LIMIT 1",
                       owner, m, owner, m);
    if (s.Step()) {
        // Tells which end of the link was asked for, because the value type is the class at the
        // opposite end. For a row Employee.dept to Department.staff, asking for Department.staff
        // takes detail2 and gives Employee. If both ends match, the first counts.
        const bool first = s.Text(0) == owner && s.Text(1) == m;
        const std::string detail = first ? s.Text(2) : s.Text(5);
        if (!detail.empty())
            word = detail;
        type = first ? s.Text(3) : s.Text(0);
    }
    kindWord = FromUtf8(word);
    valueType = FromUtf8(type);
    return TRUE;
}

// Fills firstTexts and entryNames in step, one marked line and one plain name per class, while
// secondTexts lists the link targets of name. The result is the number of distinct targets,
// including those that are not among the listed classes.
int StoreConnection::GetObjectLists(CString& context, CString& name, CStringList& firstTexts, CStringList& entryNames,
                                    CStringList& secondTexts)
{
    std::set<std::string> targets;
    {
        auto s = m_db->Query("SELECT target FROM name_link WHERE name = ? ORDER BY ord, target", name);
        while (s.Step()) {
            targets.insert(s.Text(0));
            secondTexts.AddTail(s.String(0));
        }
    }
    StoreDictionary dict(context);
    StoreTypeRegistry& types = StoreTypeRegistry::Of(*m_db);
    std::vector<std::string> classes;
    CString element;
    // The guard bounds the walk should the dictionary keep supplying names; Finish follows on
    // either way of leaving the loop.
    for (int guard = 0; guard < 100000 && dict.IsDefined(element); ++guard) {
        const std::string e = ToUtf8(element);
        const StoreTypeInfo* t = types.ByName(e);
        if (t && (t->IsClassLike() || t->IsCompound()))
            classes.push_back(e);
    }
    dict.Finish();
    std::sort(classes.begin(), classes.end());
    // unique drops equal neighbours only, so it depends on the sort before it.
    classes.erase(std::unique(classes.begin(), classes.end()), classes.end());
    for (const auto& c : classes) {
        firstTexts.AddTail(FromUtf8((targets.count(c) ? "[x] " : "[ ] ") + c));
        entryNames.AddTail(FromUtf8(c));
    }
    return static_cast<int>(targets.size());
}
