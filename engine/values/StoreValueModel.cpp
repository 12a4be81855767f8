/*
 * Turns a key in the store into a description, a line of text or condition values, and writes new
 * values back into member slots. DescribeValue classifies a key by the block it falls in, and
 * RenderValue and LabelOf pick the rendering from that kind. RenderSlot renders one slot
 * recursively and asks LabelOf for references, which may come back to RenderSlot through marked
 * members, so both carry depth limits. FindSlot resolves dotted member names for the ValueWriter
 * setters, which write the slot and then drop the object's cached label. The label cache of a Db
 * and the slot memo of a thread both depend on the generation of the type dictionary.
 */
#include <engine/values/StoreValueModel.h>

#include <engine/core/StoreSettings.h>
#include <engine/db/Db.h>
#include <engine/values/StoreCollection.h>

#include <cmath>
#include <cstring>
#include <list>
#include <limits>
#include <unordered_map>

namespace engine {

namespace {

StoreTypeRegistry& Types(Db& db)
{
    return StoreTypeRegistry::Of(db);
}

// Lets callers probe arbitrary numbers as keys: 0 and session segments are refused before the heap
// is asked, and an invalid key or a read fault becomes false. Other errors still propagate.
bool FindBlockQuiet(Db& db, StoreKey address, BlockInfo& b)
{
    if (address == 0 || IsSessionSegment(KeySegment(address)))
        return false;
    try {
        return Heap::Of(db).FindBlock(address, b);
    } catch (StoreException* e) {
        // An exception that is passed on must stay alive for the outer handler; one that is
        // swallowed has to be released here with Delete.
        if (e->GetCode() != kErrInvalidKey && e->GetCode() != kErrReadFault)
            throw;
        e->Delete();
        return false;
    }
}

// Builds text that StoreTypeText can parse back: five references give "oid[5]", and an unknown
// element type is shown as "byte".
std::string ArrayText(const StoreTypeInfo* elem, std::uint32_t n)
{
    std::string name = elem ? elem->Name() : "byte";
    if (elem && elem->Id() == kTypeRef)
        name = "oid";
    return name + "[" + std::to_string(n) + "]";
}

// The element text of an array type (dims dropped, '*' kept).
StoreTypeText ElementOf(const StoreTypeText& t)
{
    StoreTypeText e = t;
    e.dims.clear();
    return e;
}

// The type one level down: dims minus the first.
StoreTypeText Inner(const StoreTypeText& t)
{
    StoreTypeText e = t;
    // For a type with dims [][4] this leaves [4]; a type without dims comes back unchanged.
    if (!e.dims.empty())
        e.dims.erase(e.dims.begin());
    return e;
}

// A guess from the content: the last byte must be 0 and no other 0 may appear in the first 4096
// bytes. A 4-byte block "abc" plus 0 passes, and so does a single 0 byte, as an empty text. Zeros
// beyond the first 4096 bytes go unnoticed except for the last byte.
bool LooksLikeText(Db& db, const BlockInfo& b)
{
    if (b.n == 0)
        return false;
    unsigned char tail = 1;
    Heap::Of(db).Read(b.Body() + b.n - 1, &tail, 1);
    if (tail != 0)
        return false;
    // no other 0 byte in the first 4 KB
    std::size_t check = std::min<std::size_t>(b.n - 1, 4096);
    std::vector<unsigned char> head(check);
    if (check)
        Heap::Of(db).Read(b.Body(), head.data(), check);
    for (unsigned char c : head)
        if (c == 0)
            return false;
    return true;
}

// The member of type t starting exactly at off (relative to t's body), descending into
// compounds only when off lies strictly inside one; for fixed arrays, elementIndex is set when
// off is an element start inside the array.
struct InType {
    const StoreMemberInfo* member = nullptr;
    std::uint32_t memberStart = 0; // relative to the outermost body
    bool element = false;
    std::uint32_t elementIndex = 0;
    const StoreTypeInfo* within = nullptr; // the class or compound declaring member
};

// base carries the distance from the outermost body down the recursion. With a compound at offset
// 16 whose member lies at 8, off 24 leaves rel 8, recurses with base 16 and reports memberStart
// 24. The depth limit ends the descent if compound definitions lead back to themselves.
bool FindInType(Db& db, const StoreTypeInfo* t, std::uint64_t off, std::uint64_t base, InType& out, int depth = 0)
{
    if (!t || depth > 16)
        return false;
    for (const StoreMemberInfo* m : t->Members()) {
        if (off < m->offset || off >= static_cast<std::uint64_t>(m->offset) + m->size)
            continue;
        std::uint64_t rel = off - m->offset;
        // A compound or fixed array starts at the same address as its first part. The enclosing
        // member wins here, and DescribeValue uses its level to choose the first array element
        // instead.
        if (rel == 0) {
            out.member = m;
            out.memberStart = static_cast<std::uint32_t>(base + m->offset);
            out.within = t;
            out.element = false;
            return true;
        }
        if (m->slot.kind == StoreSlotKind::Compound) {
            const StoreTypeInfo* c = Types(db).Resolve(m->type.name);
            return FindInType(db, c, rel, base + m->offset, out, depth + 1);
        }
        if (m->slot.kind == StoreSlotKind::FixedArray) {
            StoreTypeText e = ElementOf(m->type);
            auto slot = SlotOf(e, Types(db).ClassLookup());
            if (!slot || slot->width == 0)
                return false;
            // With elements 4 wide, rel 8 gives index 2 and remainder 0, an element start; rel 10
            // leaves 2, where no value begins. With compound elements 24 wide, rel 32 gives index
            // 1 and remainder 8, so the search goes on at offset 8 inside that element.
            std::uint64_t idx = rel / slot->width, r = rel % slot->width;
            if (r == 0) {
                out.member = m;
                out.memberStart = static_cast<std::uint32_t>(base + m->offset);
                out.within = t;
                out.element = true;
                out.elementIndex = static_cast<std::uint32_t>(idx);
                return true;
            }
            if (slot->kind == StoreSlotKind::Compound)
                return FindInType(db, Types(db).Resolve(e.name), r, base + m->offset + idx * slot->width, out,
                                  depth + 1);
        }
        // The member containing the offset has been found and nothing starts there, so looking at
        // further members would be pointless.
        return false;
    }
    return false;
}

} // namespace

std::uint64_t ReadU64(Db& db, StoreKey address)
{
    unsigned char b[8];
    Heap::Of(db).Read(address, b, 8);
    return ReadBits(b, 8);
}

std::vector<unsigned char> ReadBytes(Db& db, StoreKey address, std::size_t n)
{
    std::vector<unsigned char> out(n);
    if (n)
        Heap::Of(db).Read(address, out.data(), n);
    return out;
}

// Puts the low byte first whatever the host's byte order: 34 12 with width 2 gives 0x1234. Widths
// above 8 are cut to 8. The result is zero-extended, so callers cast to a signed type of the right
// width when the sign matters.
std::uint64_t ReadBits(const unsigned char* p, std::uint32_t width)
{
    std::uint64_t v = 0;
    for (std::uint32_t i = 0; i < width && i < 8; ++i)
        v |= static_cast<std::uint64_t>(p[i]) << (8 * i);
    return v;
}

// Widens a stored number to double. 64-bit integers beyond 2^53 can lose their low digits, so
// RenderSlot and Decode format integers from ReadBits instead. A type id not listed gives 0.
double ReadNumber(const unsigned char* p, std::uint32_t id)
{
    switch (id) {
    case kTypeBool: return p[0] ? 1 : 0;
    case kTypeInt8: return static_cast<std::int8_t>(p[0]);
    case kTypeUInt8:
    case kTypeByte: return p[0];
    // The cast through the 16-bit type restores the sign: the bytes FE FF read as 65534 and become
    // -2.
    case kTypeInt16: return static_cast<std::int16_t>(ReadBits(p, 2));
    case kTypeUInt16: return static_cast<std::uint16_t>(ReadBits(p, 2));
    case kTypeInt32: return static_cast<std::int32_t>(ReadBits(p, 4));
    case kTypeUInt32: return static_cast<std::uint32_t>(ReadBits(p, 4));
    case kTypeInt64:
    case kTypeDate: return static_cast<double>(static_cast<std::int64_t>(ReadBits(p, 8)));
    case kTypeUInt64: return static_cast<double>(ReadBits(p, 8));
    case kTypeFloat32: {
        float f;
        std::memcpy(&f, p, 4);
        return f;
    }
    case kTypeFloat64: {
        double d;
        std::memcpy(&d, p, 8);
        return d;
    }
    default: return 0;
    }
}

// A stored reference may hold either the start of a block or the start of its body, and both are
// accepted. Addresses elsewhere in the block and freed blocks are not.
bool TargetBlock(Db& db, StoreKey target, BlockInfo& out)
{
    if (!FindBlockQuiet(db, target, out) || out.IsFree())
        return false;
    return target == out.start || target == out.Body();
}

// Gives one spelling per target so that keys can be compared: the block start for an object, the
// body for an array or unnamed block, and 0 if no live block is there.
StoreKey TargetKey(Db& db, StoreKey target)
{
    BlockInfo b;
    if (!TargetBlock(db, target, b))
        return 0;
    return (b.IsTyped() && !b.IsArray()) ? b.start : b.Body();
}

// Milder than TargetKey: a key that finds no block comes back as it was, and so does a key inside
// a block. It only moves the start of an array or unnamed block to the body, since an object is
// addressed by its block start.
StoreKey NormaliseKey(Db& db, StoreKey key)
{
    BlockInfo b;
    if (!FindBlockQuiet(db, key, b))
        return key;
    if (key == b.start && (b.IsArray() || b.IsUnnamed()))
        return b.Body();
    return key;
}

// The tests run from the most special key to the most general, and the first match decides. out is
// reset at entry but may be partly filled when the result is false, so callers must go by the
// return value.
bool DescribeValue(Db& db, StoreKey key, Level level, ValueAt& out)
{
    out = ValueAt();
    if (key == 0)
        return false;
    // Query results are asked for before the heap, because their keys are recognised by
    // QueryCollections and not by a block.
    if (QueryCollections::IsQueryKey(key)) {
        if (!QueryCollections::Exists(db, key))
            return false;
        out.kind = ValueAt::Query;
        out.key = key;
        std::string elem = QueryCollections::TypeName(db, key);
        // A query over a registered class is described as a list of it, so elements of class
        // Person give "list<Person>". Other type names are taken over unchanged.
        out.typeText = Types(db).ByName(elem) && StoreTypeText::Parse(elem) &&
                               StoreTypeText::Parse(elem)->base == StoreTypeText::Base::Class
                           ? "list<" + elem + ">"
                           : elem;
        if (auto p = StoreTypeText::Parse(out.typeText))
            out.type = *p;
        out.valueType = Types(db).ForText(out.typeText);
        out.count = QueryCollections::Count(db, key);
        return true;
    }
    BlockInfo b;
    if (!FindBlockQuiet(db, key, b) || b.IsFree())
        return false;
    out.block = b;
    StoreTypeRegistry& reg = Types(db);
    // The block start means the object itself; the body start, one header further on, means the
    // member at offset 0. This case must therefore come before the start is turned into the body
    // below.
    if (key == b.start && b.IsTyped() && !b.IsArray()) {
        out.kind = ValueAt::Object;
        out.key = key;
        out.cls = reg.ById(b.typeId);
        out.valueType = out.cls;
        out.typeText = out.cls ? out.cls->Name() : std::to_string(b.typeId);
        if (auto p = StoreTypeText::Parse(out.typeText))
            out.type = *p;
        return true;
    }
    // Single typed blocks have returned above, so what is left are arrays and unnamed blocks, for
    // which the two addresses mean the same value.
    if (key == b.start)
        key = b.Body();
    if (b.IsUnnamed()) {
        // An unnamed block has no inner structure, so an address in its middle names nothing.
        if (key != b.Body())
            return false;
        out.kind = ValueAt::Unnamed;
        out.key = key;
        out.count = b.n;
        out.looksLikeText = LooksLikeText(db, b);
        out.typeText = out.looksLikeText ? "text" : "byte[" + std::to_string(b.n) + "]";
        if (auto p = StoreTypeText::Parse(out.typeText))
            out.type = *p;
        else
            out.type.name = "byte";
        out.valueType = reg.ForText(out.typeText);
        return true;
    }
    if (b.IsArray()) {
        const StoreTypeInfo* elem = reg.ById(b.typeId);
        // An unknown or zero-sized element type has to be refused here because the width is a
        // divisor below.
        unsigned w = elem ? elem->Size() : 0;
        if (w == 0)
            return false;
        std::uint64_t rel = key - b.Body();
        bool payload = elem->GetKind() == StoreTypeInfo::Kind::Payload;
        // An array and its element 0 share an address. Level::Outermost picks the array and
        // Level::Element picks the element, while a payload is taken as a whole at either level.
        if (rel == 0 && (level == Level::Outermost || payload)) {
            out.kind = payload ? ValueAt::Payload : ValueAt::Array;
            out.key = key;
            out.count = b.n;
            out.typeText = ArrayText(elem, b.n);
            if (auto p = StoreTypeText::Parse(out.typeText))
                out.type = *p;
            out.valueType = elem;
            return true;
        }
        std::uint64_t idx = rel / w, r = rel % w;
        // Rejects bytes after the last element: with width 12 and n 3, rel 36 gives index 3. A key
        // inside the block header makes rel wrap to a huge number and fails the same test.
        if (idx >= b.n)
            return false;
        if (r == 0) {
            if (level == Level::Outermost && elem->IsCompound()) { /* a compound element: itself */
            }
            out.kind = ValueAt::Element;
            out.key = key;
            out.valueType = elem;
            out.typeText = elem->Id() == kTypeRef ? "oid" : elem->Name();
            if (auto p = StoreTypeText::Parse(out.typeText))
                out.type = *p;
            return true;
        }
        if (!elem->IsCompound())
            return false;
        // The remainder is an offset inside one compound element, so the search starts at the
        // element's type with base 0.
        InType in;
        if (!FindInType(db, elem, r, 0, in))
            return false;
        out.kind = in.element ? ValueAt::Element : ValueAt::Member;
        out.key = key;
        out.member = in.member;
        out.cls = in.within;
        StoreTypeText t = in.element ? ElementOf(in.member->type) : in.member->type;
        // The start of a fixed array was reported as the member; at element level the same address
        // means its first element, so the dims come off.
        if (!in.element && level == Level::Element && in.member->slot.kind == StoreSlotKind::FixedArray)
            t = ElementOf(in.member->type), out.kind = ValueAt::Element;
        out.type = t;
        out.typeText = t.ToString();
        out.valueType = reg.ForText(out.typeText);
        return true;
    }
    // inside an object's body
    const StoreTypeInfo* cls = reg.ById(b.typeId);
    // The block start was handled above, so a smaller key than the body lies inside the header.
    if (!cls || key < b.Body())
        return false;
    InType in;
    if (!FindInType(db, cls, key - b.Body(), 0, in))
        return false;
    out.key = key;
    out.member = in.member;
    out.cls = in.within;
    // Either the address is a later element's start, or it is the array's start and the caller
    // asked for the element level.
    bool element = in.element || (level == Level::Element && in.member->slot.kind == StoreSlotKind::FixedArray);
    out.kind = element ? ValueAt::Element : ValueAt::Member;
    out.type = element ? ElementOf(in.member->type) : in.member->type;
    out.typeText = out.type.ToString();
    out.valueType = reg.ForText(out.typeText);
    // Several dims count as one flat run: [3][4] gives 12.
    if (!element && in.member->type.IsFixedArray()) {
        std::uint64_t n = 1;
        for (auto d : in.member->type.dims)
            n *= d;
        out.count = static_cast<std::uint32_t>(n);
    }
    return true;
}

// Gives an empty string for a target that is missing or not an unnamed block. A limited read takes
// 4 bytes more than asked, enough for one more UTF-8 character, so that the caller's cut can see
// the text goes on: with maxBytes 1024, a block of 5000 is read to 1028.
std::string ReadTextBlock(Db& db, StoreKey textKey, std::size_t maxBytes)
{
    BlockInfo b;
    if (!TargetBlock(db, textKey, b) || !b.IsUnnamed())
        return {};
    std::size_t n = b.n;
    // SIZE_MAX stands for no limit and needs its own test, since adding 4 to it would wrap to 3
    // and shorten the text to three bytes.
    if (n && maxBytes != SIZE_MAX && n > maxBytes + 4)
        n = maxBytes + 4;
    std::string s(n, '\0');
    if (n)
        Heap::Of(db).Read(b.Body(), s.data(), n);
    // The text ends at the first 0, so the terminator and whatever follows it are dropped.
    auto z = s.find('\0');
    if (z != std::string::npos)
        s.resize(z);
    return s;
}

namespace {
// The answer FindSlot gave last: a loop reading one member of many objects of a class asks the
// same question each time. Valid while the dictionary it came from is in the same generation
// (generations are unique in the process, so another connection's never matches).
struct SlotMemo {
    std::uint64_t generation = 0;
    std::uint32_t typeId = 0;
    std::string path;
    std::uint64_t offset = 0; // from the body
    // Points into the dictionary and is not owned. Null means the memo has not been filled;
    // otherwise it may be used only while the generation matches.
    const StoreMemberInfo* member = nullptr;
};
thread_local SlotMemo t_slotMemo;
} // namespace

// Accepts the block start of an object, not its body. Each dot steps into an inline compound: with
// "address.city", address at offset 16 and city at 8 in its type, the result is the body plus 24.
bool FindSlot(Db& db, StoreKey object, std::string_view path, SlotAt& out)
{
    BlockInfo b;
    if (!FindBlockQuiet(db, object, b) || !b.IsTyped() || b.IsArray() || object != b.start)
        return false;
    StoreTypeRegistry& types = Types(db);
    SlotMemo& memo = t_slotMemo;
    // The block is looked up even on a hit, because its type id is part of the question and its
    // body is needed for the address.
    if (memo.member && memo.typeId == b.typeId && memo.generation == types.Generation() && memo.path == path) {
        out.address = b.Body() + memo.offset;
        out.member = memo.member;
        return true;
    }
    // Taken before the walk so that it can be compared afterwards; a memo stored under a newer
    // generation could hold a member of the dictionary that was replaced.
    const std::uint64_t generation = types.Generation();
    const std::string_view whole = path;
    const StoreTypeInfo* t = types.ById(b.typeId);
    StoreKey base = b.Body();
    while (t) {
        auto dot = path.find('.');
        std::string_view name = path.substr(0, dot);
        const StoreMemberInfo* m = t->FindMember(name);
        if (!m)
            return false;
        if (dot == std::string_view::npos) {
            out.address = base + m->offset;
            out.member = m;
            if (types.Generation() == generation) { // the walk did not reload the dictionary
                memo.generation = generation;
                memo.typeId = b.typeId;
                memo.path.assign(whole);
                // Kept relative to the body, so the answer fits other objects of the same class.
                memo.offset = out.address - b.Body();
                memo.member = m;
            }
            return true;
        }
        // A dotted name stays within one block. References are not followed here; PathValues does
        // that.
        if (m->slot.kind != StoreSlotKind::Compound)
            return false;
        base += m->offset;
        // If the compound's type does not resolve, t becomes null, the loop ends and the slot
        // counts as not found.
        t = Types(db).Resolve(m->type.name);
        path = path.substr(dot + 1);
    }
    return false;
}

// Works on a block the caller has already looked up. With startOnly the address must be the exact
// start of a member, possibly nested in compounds; without it, an address anywhere inside a member
// gives that outermost member.
bool MemberAt(Db& db, const BlockInfo& b, StoreKey address, SlotAt& out, bool startOnly)
{
    const StoreTypeInfo* cls = Types(db).ById(b.typeId);
    if (!cls || !b.IsTyped() || b.IsArray() || address < b.Body())
        return false;
    std::uint64_t off = address - b.Body();
    if (!startOnly) {
        // the outermost member containing the address
        for (const StoreMemberInfo* m : cls->Members())
            if (off >= m->offset && off < static_cast<std::uint64_t>(m->offset) + m->size) {
                out.address = b.Body() + m->offset;
                out.member = m;
                return true;
            }
        return false;
    }
    // Later elements of a fixed array are refused, while its element 0 shares the array's address
    // and is reported as the member.
    InType in;
    if (!FindInType(db, cls, off, 0, in) || in.element)
        return false;
    out.address = b.Body() + in.memberStart;
    out.member = in.member;
    return true;
}

// A null member, one without a format or one marked "~default" takes the format from the settings.
// An empty separator is replaced at the end, so callers get at least the apostrophe.
StoreDisplayFormat DisplayFormatOf(const StoreMemberInfo* m)
{
    StoreDisplayFormat f;
    if (m && m->hasFormat && m->fmtText != "~default") {
        f.mask = m->fmtMask;
        if (!m->fmtText.empty())
            f.separator = m->fmtText;
    } else {
        f.mask = StoreSettings::g_nDefaultFormatType | StoreSettings::g_nDefaultFormatKind;
        f.separator = ToUtf8(StoreSettings::g_strDefaultFormatText);
    }
    if (f.separator.empty())
        f.separator = "'";
    return f;
}

std::string EntryNameOf(Db& db, StoreKey key)
{
    if (!key)
        return {};
    // A value may have several names; the order makes the answer the same each time, the first by
    // name.
    auto s =
        db.Query("SELECT name FROM root WHERE value_key = ? ORDER BY name LIMIT 1", static_cast<std::int64_t>(key));
    if (s.Step())
        return s.Text(0);
    return {};
}

// A compound with a value list keeps its current value in its first member. The text of that
// member is returned, and id is set to the list entry with the same text. id stays 0 if none
// matches, so 0 alone does not prove a match.
std::string CompoundValueText(Db& db, StoreKey address, const StoreTypeInfo* c, int& id)
{
    id = 0;
    if (!c || c->Members().empty())
        return {};
    const StoreMemberInfo* first = c->Members().front();
    bool raw = false;
    std::string text;
    // A char array is read whole here, while RenderSlot would cut it at the size limit and a long
    // value would then match no list entry.
    if (first->type.base == StoreTypeText::Base::Char && first->type.IsFixedArray()) {
        auto bytes = ReadBytes(db, address + first->offset, first->size);
        text = StoreFormat::Text(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    } else {
        text = RenderSlot(db, address + first->offset, first->type, DisplayFormatOf(nullptr), raw, 1);
    }
    // The loop does not stop at a match, so of two ids with the same text the later one in the
    // list counts.
    for (const auto& [vid, vt] : c->Values())
        if (vt == text)
            id = vid;
    return text;
}

namespace {

// The total stands apart from the items shown: 8 items of 20 give the 8, an ellipsis and "(20)",
// while no items of 0 give "[] (0)".
std::string ListText(const std::vector<std::string>& items, std::uint64_t total)
{
    std::string s = "[";
    for (std::size_t i = 0; i < items.size(); ++i)
        s += (i ? ", " : "") + items[i];
    if (total > items.size())
        s += std::string(items.empty() ? "" : ", ") + StoreFormat::kEllipsis;
    return s + "] (" + StoreFormat::Grouped(total) + ")";
}

// Takes stored collections as well as query keys, since DescribeValue recognises both. One entry
// reads "(1 element)", two read "(2 elements)".
std::string CollectionText(Db& db, StoreKey coll)
{
    ValueAt v;
    if (!DescribeValue(db, coll, Level::Outermost, v))
        return "(none)";
    std::uint64_t n = StoreCollection::GetCount(coll);
    return v.typeText + " (" + StoreFormat::Grouped(n) + (n == 1 ? " element)" : " elements)");
}

} // namespace

// address is that of the slot, not of the value it may refer to. raw is set to true when bytes are
// dumped and is not cleared here, so the caller has to start it at false. depth grows with each
// nested element or member and cuts off deep values.
std::string RenderSlot(Db& db, StoreKey address, const StoreTypeText& t, const StoreDisplayFormat& f, bool& raw,
                       int depth)
{
    using B = StoreTypeText::Base;
    StoreTypeRegistry& reg = Types(db);
    if (t.HasDims()) {
        StoreTypeText elem = ElementOf(t);
        std::uint64_t n = 0;
        StoreKey first = 0;
        std::uint64_t width = 0;
        if (t.IsDynamic()) {
            StoreKey target = ReadU64(db, address);
            BlockInfo b;
            // A dynamic array without a usable block reads like an empty one.
            if (!target || !TargetBlock(db, target, b) || !b.IsArray())
                return ListText({}, 0);
            n = b.n;
            first = b.Body();
            const StoreTypeInfo* et = reg.ById(b.typeId);
            // The step between elements comes from the block's own type, while the declared type
            // decides how each element is read.
            width = et ? et->Size() : 1;
            if (t.dims.size() > 1) { // a jagged level: elements address the next level
                std::vector<std::string> items;
                // An outer level stores 8-byte references, each of which is again a dynamic array
                // slot of one dim less. The limit replaces deep levels with an ellipsis.
                if (depth > 2)
                    return StoreFormat::kEllipsis;
                StoreTypeText inner = Inner(t);
                for (std::uint64_t i = 0; i < n && i < 8; ++i)
                    items.push_back(RenderSlot(db, first + i * 8, inner, f, raw, depth + 1));
                return ListText(items, n);
            }
        } else {
            // Dims are flattened, so [2][3] is rendered as one list of 6.
            n = 1;
            for (auto d : t.dims)
                n *= d;
            first = address;
            auto slot = SlotOf(elem, reg.ClassLookup());
            width = slot ? slot->width : 1;
        }
        // Characters are read as one text rather than a list. The read is bounded by
        // kMaxReadBytes, and the display limit is applied after the conversion.
        if (elem.base == B::Char) {
            auto bytes = ReadBytes(db, first, static_cast<std::size_t>(std::min<std::uint64_t>(n, kMaxReadBytes)));
            std::string s =
                StoreFormat::Text(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
            StoreFormat::Cut(s, StoreSettings::GetSizeLimit());
            return s;
        }
        if (elem.base == B::Payload || (elem.base == B::Scalar && (elem.name == "byte" || elem.name == "uint8"))) {
            // Reads at most 16 bytes but hands over the full length n as well, so a payload of
            // many megabytes costs one small read.
            auto bytes = ReadBytes(db, first, static_cast<std::size_t>(std::min<std::uint64_t>(n, 16)));
            raw = true;
            return StoreFormat::Bytes(bytes.data(), bytes.size(), n);
        }
        std::vector<std::string> items;
        // Shows at most 8 elements; ListText adds the ellipsis and the real count.
        for (std::uint64_t i = 0; i < n && i < 8; ++i)
            items.push_back(RenderSlot(db, first + i * width, elem, f, raw, depth + 1));
        return ListText(items, n);
    }
    switch (t.base) {
    case B::Scalar: {
        const StoreBuiltinType* bt = FindBuiltinType(t.name);
        auto bytes = ReadBytes(db, address, bt->size);
        if (bt->id == kTypeBool)
            return StoreFormat::Bool(bytes[0] != 0);
        // Dates and floats need their own format and have to leave before the integer rendering
        // below, which would show their bits as a whole number.
        if (bt->id == kTypeDate)
            return StoreFormat::Date(static_cast<std::int64_t>(ReadBits(bytes.data(), 8)));
        if (bt->id == kTypeFloat32 || bt->id == kTypeFloat64)
            return StoreFormat::FloatBits(ReadBits(bytes.data(), bt->size), bt->id == kTypeFloat32, f);
        bool isSigned = bt->id == kTypeInt8 || bt->id == kTypeInt16 || bt->id == kTypeInt32 || bt->id == kTypeInt64;
        return StoreFormat::Integer(ReadBits(bytes.data(), bt->size), static_cast<int>(bt->size), isSigned, f);
    }
    case B::Payload: {
        auto bytes = ReadBytes(db, address, 1);
        return StoreFormat::Integer(bytes[0], 1, false, f);
    }
    case B::Char: {
        auto bytes = ReadBytes(db, address, 1);
        char c = static_cast<char>(bytes[0]);
        return StoreFormat::Text(std::string_view(&c, 1));
    }
    case B::Text: {
        // read a little past the limit, then cut on a character boundary with the ellipsis
        StoreKey target = ReadU64(db, address);
        std::string s = StoreFormat::Text(ReadTextBlock(db, target, StoreSettings::GetSizeLimit()));
        StoreFormat::Cut(s, StoreSettings::GetSizeLimit());
        return s;
    }
    case B::Oid: {
        // TargetKey turns both spellings of a reference into one, so the label cache holds the
        // target under a single key. A dangling reference gives 0 and reads as "(none)".
        StoreKey target = TargetKey(db, ReadU64(db, address));
        return target ? LabelOf(db, target) : "(none)";
    }
    case B::Collection: {
        StoreKey target = TargetKey(db, ReadU64(db, address));
        return target ? CollectionText(db, target) : "(none)";
    }
    case B::Class: break;
    }
    const StoreTypeInfo* c = reg.Resolve(t.name);
    if (!c)
        return "?";
    // Class-like types are stored as a reference even without the '*', so the slot holds a key and
    // not the object's members.
    if (t.pointer || c->IsClassLike()) {
        StoreKey target = TargetKey(db, ReadU64(db, address));
        return target ? LabelOf(db, target) : "(none)";
    }
    if (c->IsCollection()) {
        StoreKey target = TargetKey(db, ReadU64(db, address));
        return target ? CollectionText(db, target) : "(none)";
    }
    if (c->IsCompound()) {
        // A compound with a value list reads as its listed text rather than as a set of fields.
        if (!c->Values().empty()) {
            int id;
            return CompoundValueText(db, address, c, id);
        }
        // Starting at depth 0, a compound shows its members, a compound among these (depth 1)
        // still shows its own, and one inside that (depth 2) is cut to an ellipsis in braces.
        if (depth > 1)
            return std::string("{") + StoreFormat::kEllipsis + "}";
        std::string s = "{";
        bool firstMember = true;
        for (const StoreMemberInfo* m : c->Members()) {
            if (m->IsHidden())
                continue;
            // Each member uses its own display format, not the format f passed for the compound.
            s += (firstMember ? "" : ", ") + m->name + ": " +
                 RenderSlot(db, address + m->offset, m->type, DisplayFormatOf(m), raw, depth + 1);
            firstMember = false;
        }
        return s + "}";
    }
    return "?";
}

// Describes at the outermost level, so the start of an array renders the whole array and not its
// element 0. A key that names nothing gives an empty string.
std::string RenderValue(Db& db, StoreKey key, bool& raw)
{
    ValueAt v;
    if (!DescribeValue(db, key, Level::Outermost, v))
        return {};
    switch (v.kind) {
    case ValueAt::Member: return RenderSlot(db, key, v.type, DisplayFormatOf(v.member), raw);
    case ValueAt::Element: return RenderSlot(db, key, v.type, DisplayFormatOf(v.member), raw);
    case ValueAt::Array:
    case ValueAt::Payload: {
        // render the block as a fixed array of its elements
        StoreTypeText t = v.type;
        // The type text of an array block has its length as a fixed dim, such as int32[5].
        // RenderSlot therefore reads the elements at key itself instead of taking the first 8
        // bytes for a reference.
        return RenderSlot(db, key, t, DisplayFormatOf(nullptr), raw);
    }
    case ValueAt::Unnamed: {
        if (v.looksLikeText) {
            std::string s = StoreFormat::Text(ReadTextBlock(db, key, StoreSettings::GetSizeLimit()));
            StoreFormat::Cut(s, StoreSettings::GetSizeLimit());
            return s;
        }
        // The first 16 bytes are enough for display; the count tells Bytes the true length.
        auto bytes = ReadBytes(db, key, std::min<std::size_t>(v.count, 16));
        raw = true;
        return StoreFormat::Bytes(bytes.data(), bytes.size(), v.count);
    }
    case ValueAt::Object:
        if (v.cls && v.cls->IsCollection())
            return CollectionText(db, key);
        return LabelOf(db, key);
    case ValueAt::Query: return CollectionText(db, key);
    case ValueAt::None: break;
    }
    return {};
}

// ---------------------------------------------------------------------------------------------
// labels

namespace {

// Keeps recently used labels for one Db. The list orders the keys with the latest in front, and
// each map entry holds its label with its list position, so the two containers must gain and lose
// keys together.
class LabelCache : public DbExtension {
public:
    explicit LabelCache(Db&) {}
    static constexpr std::size_t kCapacity = 50000;
    // Labels made during the transaction may show values that the rollback has just undone.
    void OnRollback() override { Clear(); }
    void Clear()
    {
        m_map.clear();
        m_lru.clear();
    }
    // Labels follow the dictionary (marked members, labels): a reloaded dictionary drops them.
    void Follow(std::uint64_t generation)
    {
        if (generation != m_generation) {
            Clear();
            m_generation = generation;
        }
    }
    // The pointer is into the map and lasts until that entry is erased, so LabelOf copies the text
    // at once. A hit also counts as a use.
    const std::string* Find(StoreKey k)
    {
        auto it = m_map.find(k);
        if (it == m_map.end())
            return nullptr;
        // splice moves the node without copying it, so the iterator stored in the map stays valid.
        m_lru.splice(m_lru.begin(), m_lru, it->second.second);
        return &it->second.first;
    }
    void Put(StoreKey k, std::string label)
    {
        auto it = m_map.find(k);
        if (it != m_map.end()) {
            // Replaces the text only; the entry keeps its place in the order of use.
            it->second.first = std::move(label);
            return;
        }
        m_lru.push_front(k);
        m_map.emplace(k, std::make_pair(std::move(label), m_lru.begin()));
        // Checked after each insertion, so at most one entry is over: the 50001st label pushes out
        // the one unused for longest.
        if (m_map.size() > kCapacity) {
            m_map.erase(m_lru.back());
            m_lru.pop_back();
        }
    }
    void Drop(StoreKey k)
    {
        auto it = m_map.find(k);
        if (it == m_map.end())
            return;
        m_lru.erase(it->second.second);
        m_map.erase(it);
    }

private:
    std::unordered_map<StoreKey, std::pair<std::string, std::list<StoreKey>::iterator>> m_map;
    std::list<StoreKey> m_lru;
    std::uint64_t m_generation = 0;
};

LabelCache& Labels(Db& db)
{
    // The cache is reached through this function so that labels from an older dictionary are
    // dropped before a lookup.
    LabelCache& c = db.Ext<LabelCache>(ExtensionSlot::Values);
    c.Follow(StoreTypeRegistry::Of(db).Generation());
    return c;
}

} // namespace

void DropLabelCache(Db& db)
{
    Labels(db).Clear();
}
void DropLabel(Db& db, StoreKey key)
{
    Labels(db).Drop(key);
}

// Tries three sources in turn: the rendered marked members joined by blanks, then the object's
// entry name, then the class name with the key. Marked members "Ann" and "Lee" give "Ann Lee".
std::string ObjectLabel(Db& db, StoreKey object, const StoreTypeInfo* cls)
{
    std::string label;
    if (cls) {
        bool any = false;
        for (const StoreMemberInfo* m : cls->Members()) {
            if (!m->IsMarked())
                continue;
            bool raw = false;
            std::string part =
                RenderSlot(db, object + kBlockHeaderBytes + m->offset, m->type, DisplayFormatOf(m), raw, 1);
            // Empty parts and missing references add nothing, and if no part is left the label
            // falls through to the entry name.
            if (part.empty() || part == "(none)")
                continue;
            label += (any ? " " : "") + part;
            any = true;
        }
    }
    if (!label.empty())
        return label;
    std::string entry = EntryNameOf(db, object);
    if (!entry.empty())
        return entry;
    return (cls ? cls->Name() : std::string("?")) + " " + KeyText(object);
}

namespace {
// Labels of objects may name other objects (a marked reference member); a chain that comes back
// to where it started is cut after a few steps.
thread_local int t_labelDepth = 0;
// The destructor takes the step back even when rendering throws; a count left too high would make
// later labels on this thread fall back to class name and key.
struct LabelDepth {
    LabelDepth() { ++t_labelDepth; }
    ~LabelDepth() { --t_labelDepth; }
};
} // namespace

// Asks the cache first and otherwise builds the label by kind. Kinds that break out of the switch
// are cached at the end, while query results and slots return early and are worked out anew each
// time.
std::string LabelOf(Db& db, StoreKey key)
{
    if (const std::string* hit = Labels(db).Find(key))
        return *hit;
    // Up to four labels may be in progress inside each other. The fifth becomes class name and
    // key, which reads no members and so ends the chain, and it is not cached.
    if (t_labelDepth >= 4) {
        BlockInfo b;
        const StoreTypeInfo* cls = FindBlockQuiet(db, key, b) && b.IsTyped() ? Types(db).ById(b.typeId) : nullptr;
        return (cls ? cls->Name() : std::string("?")) + " " + KeyText(key);
    }
    LabelDepth depth;
    ValueAt v;
    std::string label;
    if (!DescribeValue(db, key, Level::Outermost, v))
        return {};
    switch (v.kind) {
    case ValueAt::Object:
        if (v.cls && v.cls->IsCollection()) {
            // A named collection is known by its name; without one, its size serves as label.
            label = EntryNameOf(db, key);
            if (label.empty()) {
                std::uint64_t n = StoreCollection::GetCount(key);
                label = StoreFormat::Grouped(n) + (n == 1 ? " element" : " elements");
            }
        } else {
            label = ObjectLabel(db, key, v.cls);
        }
        break;
    case ValueAt::Query: {
        std::uint64_t n = v.count;
        return StoreFormat::Grouped(n) + (n == 1 ? " element" : " elements"); // not cached: it grows
    }
    case ValueAt::Array: {
        std::string elem = v.type.ElementText();
        // The escaped bytes are the UTF-8 multiplication sign, so five int32 values read "5 ×
        // int32".
        label = StoreFormat::Grouped(v.count) + " \xC3\x97 " + elem;
        break;
    }
    case ValueAt::Unnamed:
        // Reads about 1024 bytes at most, ample for the 60 characters that are kept.
        if (v.looksLikeText)
            label = StoreFormat::CutChars(StoreFormat::Text(ReadTextBlock(db, key, 1024)), 60);
        else
            label = KeyText(key) + " (" + StoreFormat::Grouped(v.count) + (v.count == 1 ? " byte)" : " bytes)");
        break;
    case ValueAt::Payload:
        label = v.type.name + " payload (" + StoreFormat::Grouped(v.count) + (v.count == 1 ? " byte)" : " bytes)");
        break;
    case ValueAt::Member:
    case ValueAt::Element: {
        bool raw = false;
        return RenderSlot(db, key, v.type, DisplayFormatOf(v.member), raw); // slots change in place
    }
    case ValueAt::None: return {};
    }
    Labels(db).Put(key, label);
    return label;
}

// ---------------------------------------------------------------------------------------------
// condition values

StoreCondValue SlotConditionValue(Db& db, StoreKey address, const StoreMemberInfo& m)
{
    using B = StoreTypeText::Base;
    // Arrays are compared as their rendered text. Other types give a number, a date, a text or a
    // key, and an empty reference gives Null.
    const StoreTypeText& t = m.type;
    if (t.HasDims()) {
        bool raw = false;
        return StoreCondValue::Text(RenderSlot(db, address, t, DisplayFormatOf(&m), raw));
    }
    switch (t.base) {
    case B::Scalar: {
        const StoreBuiltinType* bt = FindBuiltinType(t.name);
        auto bytes = ReadBytes(db, address, bt->size);
        if (bt->id == kTypeDate)
            return StoreCondValue::Date(static_cast<std::int64_t>(ReadBits(bytes.data(), 8)));
        // A bool carries both forms, so a condition can compare it with 1 as well as with "true".
        StoreCondValue v = StoreCondValue::Number(ReadNumber(bytes.data(), bt->id));
        if (bt->id == kTypeBool) {
            v.hasText = true;
            v.text = bytes[0] ? "true" : "false";
        }
        return v;
    }
    case B::Char: {
        auto bytes = ReadBytes(db, address, 1);
        return StoreCondValue::Text(std::string(1, static_cast<char>(bytes[0])));
    }
    case B::Text: {
        StoreKey target = ReadU64(db, address);
        if (!target)
            return StoreCondValue::Null();
        // Read without a display limit, because a condition has to see the whole text and not a
        // version cut for display.
        return StoreCondValue::Text(ReadTextBlock(db, target));
    }
    case B::Payload: return StoreCondValue::Null();
    default: break;
    }
    const StoreTypeInfo* c = t.base == B::Class ? Types(db).Resolve(t.name) : nullptr;
    if (c && c->IsCompound() && !t.pointer) {
        // A value from a list can be compared by its text or by its id; as in CompoundValueText,
        // id 0 may mean that the text is not listed.
        if (!c->Values().empty()) {
            int id = 0;
            StoreCondValue v = StoreCondValue::Text(CompoundValueText(db, address, c, id));
            v.hasNumber = true;
            v.number = id;
            return v;
        }
        bool raw = false;
        return StoreCondValue::Text(RenderSlot(db, address, t, DisplayFormatOf(&m), raw));
    }
    // Goes through TargetKey so that references to the same object compare equal whether they hold
    // the block start or the body.
    StoreKey target = TargetKey(db, ReadU64(db, address));
    return target ? StoreCondValue::Key(target) : StoreCondValue::Null();
}

namespace {

// Limits the points carried from one step to the next. Values found at the last step go straight
// to out and are not counted.
constexpr std::size_t kMaxPathPoints = 100000;

struct PathPoint {
    StoreKey body;             // where the type's members start
    const StoreTypeInfo* type; // class or compound
};

// Succeeds only for an object whose type is known, so the caller can look up members in p without
// a further test.
bool ObjectPoint(Db& db, StoreKey object, PathPoint& p)
{
    BlockInfo b;
    if (!TargetBlock(db, object, b) || !b.IsTyped() || b.IsArray())
        return false;
    p.body = b.Body();
    p.type = Types(db).ById(b.typeId);
    return p.type != nullptr;
}

} // namespace

// Accepts the block start or the body of an object. Anything else adds no values and raises no
// error.
void PathValues(Db& db, StoreKey element, const std::vector<std::string>& path, std::vector<StoreCondValue>& out)
{
    BlockInfo b;
    if (!TargetBlock(db, element, b) || !b.IsTyped() || b.IsArray())
        return;
    PathValues(db, b, path, out);
}

// Walks the path one name at a time over a whole set of points. With orders, item, name, the first
// step turns one object into a point per order, the second into their items, and the last adds one
// value for each. Points lacking the member drop out, and an empty path yields nothing.
void PathValues(Db& db, const BlockInfo& object, const std::vector<std::string>& path, std::vector<StoreCondValue>& out)
{
    std::vector<PathPoint> points;
    PathPoint start{object.Body(), Types(db).ById(object.typeId)};
    if (!start.type)
        return;
    points.push_back(start);
    for (std::size_t step = 0; step < path.size(); ++step) {
        bool last = step + 1 == path.size();
        std::vector<PathPoint> next;
        for (const PathPoint& p : points) {
            const StoreMemberInfo* m = p.type->FindMember(path[step]);
            if (!m)
                continue;
            StoreKey slot = p.body + m->offset;
            const StoreTypeText& t = m->type;
            // A collection is either declared as such or named through a class that resolves to a
            // collection type; arrays are left to the branch further down.
            bool collection =
                !t.HasDims() && (t.base == StoreTypeText::Base::Collection ||
                                 (t.base == StoreTypeText::Base::Class && !t.pointer && Types(db).Resolve(t.name) &&
                                  Types(db).Resolve(t.name)->IsCollection()));
            if (collection) {
                StoreKey coll = TargetKey(db, ReadU64(db, slot));
                if (!coll)
                    continue;
                unsigned n = StoreCollection::GetCount(coll);
                for (unsigned i = 0; i < n; ++i) {
                    // Empty entries are skipped. At the last step the elements themselves are the
                    // values, so a path ending in a collection gives one key per element and not
                    // the collection's own key.
                    StoreKey e = StoreCollection::GetAt(coll, i);
                    if (!e)
                        continue;
                    if (last)
                        out.push_back(StoreCondValue::Key(e));
                    else if (PathPoint q; ObjectPoint(db, e, q))
                        next.push_back(q);
                }
                continue;
            }
            if (last) {
                // Reached for members other than collections. An array of references that ends the
                // path therefore gives one rendered text; it fans out only when a further name
                // follows.
                out.push_back(SlotConditionValue(db, slot, *m));
                continue;
            }
            if (m->slot.kind == StoreSlotKind::Compound) {
                // A compound lies inside the object, so its members start at the slot itself and
                // no reference is read.
                next.push_back(PathPoint{slot, Types(db).Resolve(t.name)});
            } else if (m->slot.kind == StoreSlotKind::Reference || m->slot.kind == StoreSlotKind::Owned) {
                PathPoint q;
                if (ObjectPoint(db, ReadU64(db, slot), q))
                    next.push_back(q);
            } else if (t.HasDims() && t.pointer) { // an array of references fans out
                // A fixed array has its references in the slot itself, a dynamic one in a block of
                // its own. Both are then read as n keys, 8 bytes apart.
                StoreKey first = slot;
                std::uint64_t n = 1;
                if (t.IsDynamic()) {
                    BlockInfo b;
                    if (!TargetBlock(db, ReadU64(db, slot), b) || !b.IsArray())
                        continue;
                    first = b.Body();
                    n = b.n;
                } else {
                    for (auto d : t.dims)
                        n *= d;
                }
                for (std::uint64_t i = 0; i < n; ++i)
                    if (PathPoint q; ObjectPoint(db, ReadU64(db, first + i * 8), q))
                        next.push_back(q);
            }
        }
        points = std::move(next);
        if (points.empty())
            return;
        // a path through collections of collections fans out; it is cut at a bounded size
        if (points.size() > kMaxPathPoints)
            points.resize(kMaxPathPoints);
    }
}

// ---------------------------------------------------------------------------------------------
// writing

namespace {

// Throws as well when the key is not the block start of an object, since FindSlot gives the same
// answer for that as for an unknown member.
SlotAt RequireSlot(Db& db, StoreKey object, std::string_view member)
{
    SlotAt s;
    if (!FindSlot(db, object, member, s))
        Throw(kErrNotFound,
              "Member '" + std::string(member) + "' is not defined for the value at " + KeyText(object) + ".");
    return s;
}

// Slots for texts and arrays hold the body address, while Free is given the block start, so the
// block is looked up first. A reference of 0 or one without a live block is ignored.
void FreeTarget(Db& db, StoreKey target)
{
    BlockInfo b;
    if (target && TargetBlock(db, target, b))
        Heap::Of(db).Free(b.start);
}

// Also takes fractions and exponents, since plain numbers go through strtold. Commas and blanks
// are dropped first: "1,234" gives 1234, "0x1F" gives 31, "0b101" gives 5 and "0o17" gives 15.
// Characters left over after the number make it fail.
bool ParseInteger(std::string_view text, long double& v)
{
    std::string s(text);
    std::string clean;
    for (char c : s)
        if (c != ',' && c != ' ')
            clean += c;
    // Without this test strtold would stop at once on an empty string with nothing left over, and
    // it would pass as 0.
    if (clean.empty())
        return false;
    char* end = nullptr;
    if (clean.size() > 2 && clean[0] == '0' && (clean[1] == 'x' || clean[1] == 'X')) {
        unsigned long long u = std::strtoull(clean.c_str() + 2, &end, 16);
        if (*end)
            return false;
        v = static_cast<long double>(u);
        return true;
    }
    if (clean.size() > 2 && clean[0] == '0' && (clean[1] == 'b' || clean[1] == 'B')) {
        unsigned long long u = std::strtoull(clean.c_str() + 2, &end, 2);
        if (*end)
            return false;
        v = static_cast<long double>(u);
        return true;
    }
    if (clean.size() > 2 && clean[0] == '0' && (clean[1] == 'o' || clean[1] == 'O')) {
        unsigned long long u = std::strtoull(clean.c_str() + 2, &end, 8);
        if (*end)
            return false;
        v = static_cast<long double>(u);
        return true;
    }
    v = std::strtold(clean.c_str(), &end);
    return *end == 0;
}

// Writes exactly the width of the type, low byte first, to match ReadBits. It returns false for an
// integer out of range and leaves out untouched.
bool EncodeNumber(std::uint32_t id, long double v, unsigned char* out)
{
    auto put = [&](std::uint64_t bits, unsigned w) {
        for (unsigned i = 0; i < w; ++i)
            out[i] = static_cast<unsigned char>(bits >> (8 * i));
    };
    auto intRange = [&](long double lo, long double hi, unsigned w, bool isSigned) {
        // NaN compares false with both bounds, so it would slip through the range test below.
        if (std::isnan(static_cast<double>(v)))
            return false;
        // Rounds before testing the range, with halves going away from zero: for uint8, 255.4
        // becomes 255 and fits, while 255.5 becomes 256 and is refused.
        long double r = std::roundl(v);
        if (r < lo || r > hi)
            return false;
        // Converting a negative floating value straight to an unsigned type is undefined in C++,
        // so it goes through int64 first; -2 as int16 is then stored as FE FF.
        if (isSigned)
            put(static_cast<std::uint64_t>(static_cast<std::int64_t>(r)), w);
        else
            put(static_cast<std::uint64_t>(r), w);
        return true;
    };
    switch (id) {
    case kTypeBool: out[0] = v != 0; return true;
    case kTypeInt8: return intRange(-128, 127, 1, true);
    case kTypeUInt8:
    case kTypeByte: return intRange(0, 255, 1, false);
    case kTypeInt16: return intRange(-32768, 32767, 2, true);
    case kTypeUInt16: return intRange(0, 65535, 2, false);
    case kTypeInt32: return intRange(-2147483648.0L, 2147483647.0L, 4, true);
    case kTypeUInt32: return intRange(0, 4294967295.0L, 4, false);
    case kTypeInt64:
    case kTypeDate: return intRange(-9223372036854775808.0L, 9223372036854775807.0L, 8, true);
    case kTypeUInt64: return intRange(0, 18446744073709551615.0L, 8, false);
    // No range test here: a float64 value is simply narrowed and may lose digits.
    case kTypeFloat32: {
        float f = static_cast<float>(v);
        std::memcpy(out, &f, 4);
        return true;
    }
    case kTypeFloat64: {
        double d = static_cast<double>(v);
        std::memcpy(out, &d, 8);
        return true;
    }
    default: return false;
    }
}

} // namespace

// Returns the block start, the form in which objects are addressed, whereas NewText and NewArray
// return the body. The segment asked for comes first, then the home segment of the class, then 1.
StoreKey ValueWriter::NewObject(Db& db, const StoreTypeInfo* cls, std::uint32_t segment)
{
    if (!cls || !(cls->IsClassLike() || cls->IsCollection()))
        Throw(kErrNotFound, std::string("The class of a new object is not defined."));
    std::uint32_t seg = segment ? segment : (cls->HomeSegment() ? cls->HomeSegment() : 1);
    return Heap::Of(db).Allocate(seg, cls->Id(), 0);
}

// The extra byte is for the closing 0. It is counted in the size but not written, so this code
// depends on Allocate handing out zeroed bytes.
StoreKey ValueWriter::NewText(Db& db, std::uint32_t segment, std::string_view utf8)
{
    if (utf8.size() + 1 > kMaxValueBytes)
        Throw(kErrTooLarge, "Value of " + std::to_string(utf8.size()) + " bytes exceeds the limit.");
    // The commit comes after both the allocation and the write, so they belong to one unit of
    // work.
    WriteScope scope(db);
    StoreKey block = Heap::Of(db).Allocate(segment, 0, static_cast<std::uint32_t>(utf8.size() + 1));
    if (!utf8.empty())
        Heap::Of(db).Write(block + kBlockHeaderBytes, utf8.data(), utf8.size());
    scope.Commit();
    return block + kBlockHeaderBytes;
}

StoreKey ValueWriter::NewArray(Db& db, std::uint32_t segment, std::uint32_t typeId, std::uint32_t n,
                               const void* elements, std::size_t bytes)
{
    unsigned w = 0;
    // Tested before the n == 0 shortcut, so an unknown element type is an error even for an empty
    // array.
    if (!Heap::Of(db).TypeSize(typeId, w) || w == 0)
        Throw(kErrNotFound, std::string("The element type is not defined."));
    // Multiplied in 64 bits: 4-byte elements with n of 2^30 make 2^32, which would wrap to 0 in 32
    // bits and pass the limit.
    if (static_cast<std::uint64_t>(w) * n > kMaxValueBytes)
        Throw(kErrTooLarge,
              "Value of " + std::to_string(static_cast<std::uint64_t>(w) * n) + " bytes exceeds the limit.");
    // An empty array has no block; 0 in the slot stands for it.
    if (n == 0)
        return 0;
    WriteScope scope(db);
    StoreKey block = Heap::Of(db).Allocate(segment, typeId, n);
    // Null elements reserve the array without filling it. Surplus input is cut to the array's
    // size, and with too little input the rest of the block stays as allocated.
    if (elements && bytes)
        Heap::Of(db).Write(block + kBlockHeaderBytes, elements,
                           std::min<std::size_t>(bytes, static_cast<std::size_t>(w) * n));
    scope.Commit();
    return block + kBlockHeaderBytes;
}

// Rewrites the whole slot: 3 bytes given for a slot of 8 are followed by five zeros, so nothing of
// a longer old value remains. Input beyond the slot is cut, and callers who mind must test the
// size first, as SetText does.
void ValueWriter::SetBytes(Db& db, StoreKey object, std::string_view member, const void* data, std::size_t n)
{
    SlotAt s = RequireSlot(db, object, member);
    std::vector<unsigned char> slot(s.member->size, 0);
    std::memcpy(slot.data(), data, std::min<std::size_t>(n, slot.size()));
    Heap::Of(db).Write(s.address, slot.data(), slot.size());
    DropLabel(db, object);
}

// Integers pass through a double here, so values beyond 2^53 may not arrive exactly; SetFromText
// parses to long double instead.
void ValueWriter::SetNumber(Db& db, StoreKey object, std::string_view member, double v)
{
    SlotAt s = RequireSlot(db, object, member);
    const StoreBuiltinType* bt = s.member->type.HasDims() ? nullptr : FindBuiltinType(s.member->type.name);
    if (!bt || bt->group != StoreBuiltinGroup::Numeric)
        Throw(kErrWrongKind, "Member '" + std::string(member) + "' does not hold a number.");
    unsigned char bytes[8] = {};
    if (!EncodeNumber(bt->id, v, bytes))
        Throw(kErrConstraint, "The value is out of the range of " + std::string(bt->name) + ".");
    Heap::Of(db).Write(s.address, bytes, bt->size);
    DropLabel(db, object);
}

void ValueWriter::SetText(Db& db, StoreKey object, std::string_view member, std::string_view utf8)
{
    SlotAt s = RequireSlot(db, object, member);
    const StoreTypeText& t = s.member->type;
    if (t.base == StoreTypeText::Base::Text && !t.HasDims()) {
        // Freeing the old block, allocating the new one and updating the slot share one scope, so
        // that the slot is not left naming a freed block if a step between them throws.
        WriteScope scope(db);
        StoreKey old = ReadU64(db, s.address);
        FreeTarget(db, old);
        // An empty text is stored as 0 and takes no block. Other texts go into the segment of
        // their object.
        StoreKey text = utf8.empty() ? 0 : NewText(db, KeySegment(object), utf8);
        unsigned char bytes[8];
        for (int i = 0; i < 8; ++i)
            bytes[i] = static_cast<unsigned char>(text >> (8 * i));
        Heap::Of(db).Write(s.address, bytes, 8);
        scope.Commit();
        DropLabel(db, object);
        return;
    }
    if (t.base == StoreTypeText::Base::Char && (t.IsFixedArray() || !t.HasDims())) {
        // A text may fill the member completely, as "abcd" does in char[4]. It then has no closing
        // 0, which is why Decode bounds its read by the member's size.
        if (utf8.size() > s.member->size)
            Throw(kErrTooLarge, "The text is longer than the " + std::to_string(s.member->size) + " characters of '" +
                                    std::string(member) + "'.");
        SetBytes(db, object, member, utf8.data(), utf8.size());
        return;
    }
    Throw(kErrWrongKind, "Member '" + std::string(member) + "' does not hold a text.");
}

// Stores a reference to a value that must already exist, or 0 to clear the slot. The block named
// before is left as it is, unlike in SetText and SetArray.
void ValueWriter::SetAddress(Db& db, StoreKey object, std::string_view member, StoreKey target)
{
    SlotAt s = RequireSlot(db, object, member);
    // The size alone is not enough, since an int64 or an 8-byte compound is as wide as a key.
    if (s.member->size != 8 || s.member->slot.kind == StoreSlotKind::Scalar ||
        s.member->slot.kind == StoreSlotKind::FixedArray || s.member->slot.kind == StoreSlotKind::Compound)
        Throw(kErrWrongKind, "Member '" + std::string(member) + "' does not hold an address.");
    if (target) {
        BlockInfo b;
        if (!TargetBlock(db, target, b))
            Throw(kErrInvalidKey, "No stored value at " + KeyText(target) + ".");
        // Stored in the same form as TargetKey gives. CheckValues reports a reference member that
        // holds an object's body instead of its block start.
        target = (b.IsTyped() && !b.IsArray()) ? b.start : b.Body();
    }
    unsigned char bytes[8];
    for (int i = 0; i < 8; ++i)
        bytes[i] = static_cast<unsigned char>(target >> (8 * i));
    Heap::Of(db).Write(s.address, bytes, 8);
    DropLabel(db, object);
}

// Replaces the whole array and returns the new body, or 0 when n is 0. Null elements with n above
// 0 allocate the array without writing its content.
StoreKey ValueWriter::SetArray(Db& db, StoreKey object, std::string_view member, const void* elements, std::uint32_t n)
{
    SlotAt s = RequireSlot(db, object, member);
    const StoreTypeText& t = s.member->type;
    if (!t.IsDynamic())
        Throw(kErrWrongKind, "Member '" + std::string(member) + "' is not a dynamic array.");
    // The outer level of a jagged array holds references, and so do arrays of pointers and of
    // class-like types. Only builtin types and compounds are stored inline under their own type
    // id.
    std::uint32_t typeId = kTypeRef;
    if (t.dims.size() == 1) {
        if (t.pointer)
            typeId = kTypeRef;
        else if (const StoreBuiltinType* bt = FindBuiltinType(t.name))
            typeId = bt->id;
        else if (const StoreTypeInfo* c = Types(db).Resolve(t.name))
            typeId = c->IsCompound() ? c->Id() : kTypeRef;
    }
    unsigned w = 0;
    Heap::Of(db).TypeSize(typeId, w);
    // As in SetText, the old block is freed and the slot rewritten within one scope.
    WriteScope scope(db);
    FreeTarget(db, ReadU64(db, s.address));
    StoreKey key =
        n ? NewArray(db, KeySegment(object), typeId, n, elements, elements ? static_cast<std::size_t>(w) * n : 0) : 0;
    unsigned char bytes[8];
    for (int i = 0; i < 8; ++i)
        bytes[i] = static_cast<unsigned char>(key >> (8 * i));
    Heap::Of(db).Write(s.address, bytes, 8);
    scope.Commit();
    DropLabel(db, object);
    return key;
}

// Turns text into the bytes of a value without touching the store; false means the text does not
// fit the member. A Text member yields the characters with a closing 0 and not the 8-byte slot, so
// such bytes must not be passed to SetBytes.
bool ValueWriter::Encode(Db& db, const StoreMemberInfo& m, std::string_view text, std::vector<unsigned char>& out)
{
    using B = StoreTypeText::Base;
    const StoreTypeText& t = m.type;
    out.clear();
    if (t.HasDims()) {
        if (t.base == B::Char && t.IsFixedArray()) {
            if (text.size() > m.size)
                return false;
            out.assign(m.size, 0);
            std::memcpy(out.data(), text.data(), text.size());
            return true;
        }
        return false;
    }
    switch (t.base) {
    case B::Scalar: {
        const StoreBuiltinType* bt = FindBuiltinType(t.name);
        out.assign(bt->size, 0);
        long double v = 0;
        // The comparison is exact, so "TRUE" or "yes" is refused.
        if (bt->id == kTypeBool) {
            if (text == "true" || text == "1")
                v = 1;
            else if (text == "false" || text == "0")
                v = 0;
            else
                return false;
        } else if (bt->id == kTypeDate) {
            // A date may also be given as its stored number; the date form is tried first.
            std::int64_t s;
            if (StoreFormat::ParseDate(text, s))
                v = static_cast<long double>(s);
            else if (!ParseInteger(text, v))
                return false;
        } else if (!ParseInteger(text, v)) {
            return false;
        }
        // The range test applies here too: "300" for a uint8 gives false.
        return EncodeNumber(bt->id, v, out.data());
    }
    case B::Char:
        // Counts bytes, so a character that takes several bytes in UTF-8 is refused.
        if (text.size() != 1)
            return false;
        out.assign(1, static_cast<unsigned char>(text[0]));
        return true;
    case B::Text:
        if (text.size() + 1 > kMaxValueBytes)
            return false;
        out.assign(text.begin(), text.end());
        out.push_back(0);
        return true;
    default: break;
    }
    // Of the remaining types, only an inline compound with a value list can be written from text.
    const StoreTypeInfo* c = t.base == B::Class && !t.pointer ? Types(db).Resolve(t.name) : nullptr;
    if (!c || !c->IsCompound() || c->Values().empty() || c->Members().empty())
        return false;
    std::string valueText(text);
    long double id;
    // Numbers are tried as ids first: "2" selects the text listed under id 2 and fails if there is
    // none, even if "2" is itself a listed text.
    if (ParseInteger(text, id)) {
        auto it = c->Values().find(static_cast<int>(id));
        if (it == c->Values().end())
            return false;
        valueText = it->second;
    } else {
        bool listed = false;
        for (const auto& [vid, vt] : c->Values())
            listed = listed || vt == valueText;
        if (!listed)
            return false;
    }
    // The listed text goes into the first member, where CompoundValueText looks for it, and the
    // other bytes of the compound become 0.
    const StoreMemberInfo* first = c->Members().front();
    std::vector<unsigned char> part;
    if (!Encode(db, *first, valueText, part))
        return false;
    out.assign(c->Size(), 0);
    std::memcpy(out.data() + first->offset, part.data(), std::min<std::size_t>(part.size(), first->size));
    return true;
}

// Reads back the bytes that Encode produces. For a Text member that means characters with a
// closing 0 and not the slot's key, and without the 0 the read would run on. Null bytes give an
// empty string.
std::string ValueWriter::Decode(Db& db, const StoreMemberInfo& m, const unsigned char* bytes)
{
    using B = StoreTypeText::Base;
    const StoreTypeText& t = m.type;
    if (!bytes)
        return {};
    if (t.HasDims()) {
        if (t.base == B::Char && t.IsFixedArray()) {
            std::string s(reinterpret_cast<const char*>(bytes), m.size);
            auto z = s.find('\0');
            if (z != std::string::npos)
                s.resize(z);
            return s;
        }
        return {};
    }
    switch (t.base) {
    case B::Scalar: {
        const StoreBuiltinType* bt = FindBuiltinType(t.name);
        if (bt->id == kTypeBool)
            return bytes[0] ? "true" : "false";
        if (bt->id == kTypeDate)
            return StoreFormat::Date(static_cast<std::int64_t>(ReadBits(bytes, 8)));
        StoreDisplayFormat plain;
        // Uses a fixed plain format instead of the member's display format, so the text does not
        // vary with the settings.
        plain.mask = kFmtNatural | kFmtPlain;
        if (bt->id == kTypeFloat32 || bt->id == kTypeFloat64)
            return StoreFormat::Float(ReadNumber(bytes, bt->id), bt->id == kTypeFloat32, plain);
        bool isSigned = bt->id == kTypeInt8 || bt->id == kTypeInt16 || bt->id == kTypeInt32 || bt->id == kTypeInt64;
        plain.mask = kFmtDecimal | kFmtPlain;
        return StoreFormat::Integer(ReadBits(bytes, bt->size), static_cast<int>(bt->size), isSigned, plain);
    }
    case B::Char: return std::string(1, static_cast<char>(bytes[0]));
    case B::Text: return std::string(reinterpret_cast<const char*>(bytes));
    default: break;
    }
    const StoreTypeInfo* c = t.base == B::Class && !t.pointer ? Types(db).Resolve(t.name) : nullptr;
    if (!c || !c->IsCompound() || c->Members().empty())
        return {};
    // A compound is read through its first member, the counterpart of the way Encode fills it.
    return Decode(db, *c->Members().front(), bytes + c->Members().front()->offset);
}

// Two kinds of failure: text that does not suit the member returns false and leaves the slot
// alone, while an unknown member or a compound without a value list throws.
bool ValueWriter::SetFromText(Db& db, StoreKey object, std::string_view member, std::string_view text)
{
    SlotAt s = RequireSlot(db, object, member);
    // Texts live in a block of their own and need SetText to replace it; the bytes from Encode
    // belong in that block and not in the slot.
    if (s.member->type.base == StoreTypeText::Base::Text && !s.member->type.HasDims()) {
        SetText(db, object, member, text);
        return true;
    }
    // A compound is written from text only through its value list: its one-line rendering
    // ({street: .., city: ..}) is cut and shortened, so it is no text to read back.
    const StoreTypeText& t = s.member->type;
    if (t.base == StoreTypeText::Base::Class && !t.pointer && !t.HasDims()) {
        const StoreTypeInfo* c = Types(db).Resolve(t.name);
        if (c && c->IsCompound() && c->Values().empty())
            Throw(kErrWrongKind, "Member '" + s.member->name + "' holds a " + c->Name() +
                                     " without a value list; set its fields one by one.");
    }
    std::vector<unsigned char> bytes;
    if (!Encode(db, *s.member, text, bytes))
        return false;
    SetBytes(db, object, member, bytes.data(), bytes.size());
    return true;
}

} // namespace engine
