/*
 * Answers questions about stored values that are given by key: what a member path leads to, how a
 * value reads as one line of text, how many elements it has and what its type is called. The usual
 * route is that engine::DescribeValue tells what lies at a key, FindSlot or FollowPath locates a
 * member, MemberYield turns its slot into the key and count of the value, and the engine's render
 * functions give the text. Results that are several values at once, from paths through collections
 * or from a class's extent, are gathered in a query collection so that a single key can stand for
 * them. Methods working on Db::Workspace() give an empty or negative answer when there is none.
 * The two type resolvers at the end take effect only after InstallTypeResolvers has registered
 * them.
 */
#include <engine/values/StoreObjectAccess.h>

#include <engine/core/StoreRuntime.h>
#include <engine/core/StoreSettings.h>
#include <engine/db/Db.h>
#include <engine/heap/Heap.h>
#include <engine/heap/StoreDatabase.h>
#include <engine/values/StoreCollection.h>
#include <engine/values/StoreCondition.h>
#include <engine/values/StoreValueModel.h>
#include <engine/values/StoreValueRef.h>

#include <climits>
#include <cmath>
#include <fstream>
#include <optional>

using engine::BlockInfo;
using engine::Db;
using engine::Heap;
using engine::ValueAt;

namespace {

StoreTypeRegistry& Types(Db& db)
{
    return StoreTypeRegistry::Of(db);
}
// The methods exchange CString texts with their callers, while names, paths and rendered texts are
// UTF-8 std::string inside; U8 and Str convert at that border.
std::string U8(const CString& s)
{
    return engine::ToUtf8(s);
}
CString Str(std::string_view s)
{
    return engine::FromUtf8(s);
}

// The value a member slot yields: the slot itself for inline members, the target for
// reference-like members.
struct Yield {
    // A key of 0 means that there is no value, and count is then 0 too. The reverse does not hold:
    // an empty collection has a key and a count of 0.
    StoreKey key = 0;
    int count = 0;
};

// Inline kinds answer with the slot's own address, so that the caller can read or render the value
// in place. The reference-like kinds read the 8-byte word in the slot and resolve it first, giving
// key 0 when nothing is found. The count is 1 for a single value and the number of elements for
// arrays and collections.
Yield MemberYield(Db& db, StoreKey slot, const StoreMemberInfo& m)
{
    Yield y;
    switch (m.slot.kind) {
    case StoreSlotKind::Scalar:
    case StoreSlotKind::Char:
    case StoreSlotKind::Compound:
    case StoreSlotKind::Payload:
        y.key = slot;
        y.count = 1;
        return y;
    case StoreSlotKind::FixedArray: {
        // The count of a fixed array covers all its dimensions: dims of 3 and 4 give 12. The
        // product is formed in 64 bits and capped at INT_MAX because count is an int.
        std::uint64_t n = 1;
        for (auto d : m.type.dims)
            n *= d;
        y.key = slot;
        y.count = static_cast<int>(std::min<std::uint64_t>(n, INT_MAX));
        return y;
    }
    case StoreSlotKind::Text:
    case StoreSlotKind::Reference:
    case StoreSlotKind::Owned:
        y.key = engine::TargetKey(db, engine::ReadU64(db, slot));
        y.count = y.key ? 1 : 0;
        return y;
    case StoreSlotKind::Collection:
        y.key = engine::TargetKey(db, engine::ReadU64(db, slot));
        // The key is kept even when the collection has no elements, so a caller can tell an empty
        // collection from an unset member, whose key is 0.
        y.count = y.key ? static_cast<int>(StoreCollection::GetCount(y.key)) : 0;
        return y;
    case StoreSlotKind::DynamicArray: {
        BlockInfo b;
        StoreKey t = engine::ReadU64(db, slot);
        // The value of a dynamic array is the body of its block, where element 0 lies, and not the
        // key stored in the slot. An unset slot, or a target that is not an array block, leaves
        // key and count at 0.
        if (t && engine::TargetBlock(db, t, b) && b.IsArray()) {
            y.key = b.Body();
            y.count = static_cast<int>(b.n);
        }
        return y;
    }
    }
    return y;
}

// A point on a member path: a body and the class or compound whose members start there.
struct Point {
    // For an object this is the body of its block, for a compound the slot that holds it; in both
    // cases a member lies at body + offset.
    StoreKey body;
    const StoreTypeInfo* type;
};

bool ObjectPoint(Db& db, StoreKey object, Point& p)
{
    BlockInfo b;
    if (!engine::TargetBlock(db, object, b) || !b.IsTyped() || b.IsArray())
        return false;
    p.body = b.Body();
    p.type = Types(db).ById(b.typeId);
    return p.type != nullptr;
}

struct PathResult {
    bool ok = false;
    std::string error;
    // Set as soon as the walk passes through a collection, even one with a single element or none.
    // The callers then read keys and leave single and slot alone.
    bool multi = false;
    // A 0 in here is an empty reference that keeps its place, so the number of keys is the number
    // of values reached, set or not.
    std::vector<StoreKey> keys;              // the values (multi-valued paths)
    Yield single;                            // the value (single-valued)
    const StoreMemberInfo* member = nullptr; // the last member
    StoreKey slot = 0;                       // its slot (single-valued)
    bool element = false;                    // the last step picked one element of an array member
    StoreTypeText elementType;               // its type
};

// Follows a member path ("m1.m2[i].m3") from an object.
PathResult FollowPath(Db& db, StoreKey object, std::string_view path)
{
    // The walk holds a set of points that were reached by the same steps, starting with the object
    // alone. Each step looks up its member in the class of every point and replaces the set with
    // whatever those members lead to; the last step collects value keys instead. A wrong step sets
    // error and leaves ok false, while running into an empty reference is a success without a
    // value.
    PathResult r;
    Point start;
    if (!ObjectPoint(db, object, start)) {
        r.error = "No stored object at " + engine::KeyText(object) + ".";
        return r;
    }
    std::vector<Point> points{start};
    std::vector<StoreKey> finalKeys;
    bool fanned = false;
    std::size_t pos = 0;
    while (true) {
        std::size_t dot = path.find('.', pos);
        std::string step(path.substr(pos, dot == std::string_view::npos ? std::string_view::npos : dot - pos));
        bool last = dot == std::string_view::npos;
        long long index = -1;
        // A step may carry one index: "m2[3]" gives num "3", index 3 and the name "m2". Empty
        // brackets, as in "m2[]", leave index at -1 and so mean the member as a whole.
        if (auto br = step.find('['); br != std::string::npos && step.back() == ']') {
            std::string num = step.substr(br + 1, step.size() - br - 2);
            if (!num.empty()) {
                char* end = nullptr;
                index = std::strtoll(num.c_str(), &end, 10);
                // strtoll stops at the first character that is no digit, so "3x" leaves *end at
                // 'x' and is refused. Negative numbers have to be refused as well, since -1 stands
                // for a step without an index.
                if (*end || index < 0) {
                    r.error = "'" + step + "' is not a member step.";
                    return r;
                }
            }
            step.resize(br);
        }
        std::vector<Point> next;
        for (const Point& p : points) {
            // The lookup is repeated for each point because the elements of a collection can be of
            // different classes. One object whose class lacks the member fails the whole path.
            const StoreMemberInfo* m = p.type->FindMember(step);
            if (!m) {
                r.error = "Member '" + step + "' is not defined in class '" + p.type->Name() + "'.";
                return r;
            }
            r.member = m;
            StoreKey slot = p.body + m->offset;
            if (index >= 0 && m->type.HasDims()) {
                // one element of an array member
                StoreKey first = slot;
                std::uint64_t n = 1, width = 8;
                if (m->type.IsDynamic()) {
                    BlockInfo b;
                    // An unset dynamic array ends this branch of the walk without an error. On a
                    // single-valued path no key is collected then, and the result is rendered as
                    // "(none)".
                    if (!engine::TargetBlock(db, engine::ReadU64(db, slot), b) || !b.IsArray())
                        continue;
                    first = b.Body();
                    n = b.n;
                    unsigned w = 8;
                    Heap::Of(db).TypeSize(b.typeId, w);
                    width = w;
                } else {
                    // One index takes away the first dimension only, and the width of what remains
                    // is the stride. With dims 3 and 4 an element is a row of 4 values, so index 2
                    // is in range (2 < 3) and starts two rows after the array.
                    StoreTypeText e = m->type;
                    e.dims.erase(e.dims.begin());
                    auto s = SlotOf(e, Types(db).ClassLookup());
                    n = m->type.dims[0];
                    width = s ? s->width : 8;
                }
                // An index out of range is an error and not an empty value. It fails the whole
                // path, even when other points of a fan-out have enough elements.
                if (static_cast<std::uint64_t>(index) >= n) {
                    r.error = "Index " + std::to_string(index) + " lies beyond the " + std::to_string(n) +
                              " elements of '" + step + "'.";
                    return r;
                }
                slot = first + static_cast<std::uint64_t>(index) * width;
                // Elements that are pointers or oids hold an 8-byte reference, so the value is the
                // target; for other types the value is the element's own address.
                bool refs = m->type.pointer || m->type.base == StoreTypeText::Base::Oid;
                if (last) {
                    StoreKey k = refs ? engine::TargetKey(db, engine::ReadU64(db, slot)) : slot;
                    finalKeys.push_back(k);
                    r.slot = slot;
                    // r.member still describes the whole array, so the element's slot and its type
                    // without the first dimension are recorded separately. RenderPath would
                    // otherwise print the entire array for "m[2]".
                    r.element = true;
                    r.elementType = m->type;
                    r.elementType.dims.erase(r.elementType.dims.begin());
                    r.single.key = k;
                    r.single.count = k ? 1 : 0;
                    continue;
                }
                if (refs) {
                    Point q;
                    // An element that refers to no single stored object is passed over, so the
                    // next step sees only objects that exist.
                    if (ObjectPoint(db, engine::ReadU64(db, slot), q))
                        next.push_back(q);
                } else if (const StoreTypeInfo* c = Types(db).Resolve(m->type.name); c && c->IsCompound()) {
                    // A compound lies inline in the array: its members start at the element's
                    // address itself, and there is no reference to follow.
                    next.push_back(Point{slot, c});
                }
                continue;
            }
            if (last) {
                Yield y = MemberYield(db, slot, *m);
                // With several points these two fields are overwritten each time and end up with
                // the last one. That does no harm, because they are read only for single-valued
                // results; finalKeys has one entry per point.
                r.single = y;
                r.slot = slot;
                finalKeys.push_back(y.key);
                continue;
            }
            switch (m->slot.kind) {
            // A compound is part of the enclosing body, so the walk goes on in the same block,
            // with the slot as the new starting address.
            case StoreSlotKind::Compound: next.push_back(Point{slot, Types(db).Resolve(m->type.name)}); break;
            case StoreSlotKind::Reference:
            case StoreSlotKind::Owned: {
                Point q;
                if (ObjectPoint(db, engine::ReadU64(db, slot), q))
                    next.push_back(q);
                break;
            }
            case StoreSlotKind::Collection: {
                StoreKey coll = engine::TargetKey(db, engine::ReadU64(db, slot));
                // Set before the elements are counted, so that an empty or unset collection still
                // gives a multi-valued result, with no keys, and not a missing single value.
                fanned = true;
                unsigned n = coll ? StoreCollection::GetCount(coll) : 0;
                for (unsigned i = 0; i < n; ++i) {
                    Point q;
                    // Each element that is a stored object becomes a point of its own; empty
                    // elements and targets of other kinds drop out.
                    if (ObjectPoint(db, StoreCollection::GetAt(coll, i), q))
                        next.push_back(q);
                }
                break;
            }
            // Only compounds, references, owned objects and collections can be passed through. An
            // array member ends up here when its step has no index, just like a scalar or a text.
            default: r.error = "Member '" + step + "' has no members."; return r;
            }
        }
        if (last)
            break;
        points = std::move(next);
        if (points.size() > 1)
            fanned = true;
        // The cut is silent: ok stays true, and the values behind the points after the first
        // 100000 are missing from keys.
        if (points.size() > 100000)
            points.resize(100000); // fan-outs of fan-outs stay bounded
        pos = dot + 1;
        // Nothing is left to walk from. The remaining steps are not checked against any class, and
        // r.member stays at the member where the walk came to its end.
        if (points.empty())
            break;
    }
    r.ok = true;
    r.multi = fanned;
    if (fanned) {
        r.keys = std::move(finalKeys);
    } else if (finalKeys.empty()) {
        r.single = Yield();
    }
    return r;
}

// The one-line rendering of a value (reference or inline) as ReadEntry gives it.
std::string RenderYield(Db& db, StoreKey key, const StoreMemberInfo* m, StoreKey slot)
{
    // Slot and member are used first, because together they give the declared type and display
    // format. A bare key is rendered from what is stored there, and with neither the text is
    // "(none)". The result is cut to the configured size limit.
    bool raw = false;
    std::string text;
    if (m && slot)
        text = engine::RenderSlot(db, slot, m->type, engine::DisplayFormatOf(m), raw);
    else if (key)
        text = engine::RenderValue(db, key, raw);
    else
        text = "(none)";
    std::size_t limit = StoreSettings::GetSizeLimit();
    StoreFormat::Cut(text, limit);
    return text;
}

// A picked array element is rendered with elementType, but with the display format of its member,
// since an element has none of its own. All other results go through RenderYield with the member's
// full type.
std::string RenderPath(Db& db, const PathResult& r)
{
    if (!r.element)
        return RenderYield(db, r.single.key, r.member, r.slot);
    bool raw = false;
    std::string text = engine::RenderSlot(db, r.slot, r.elementType, engine::DisplayFormatOf(r.member), raw);
    StoreFormat::Cut(text, StoreSettings::GetSizeLimit());
    return text;
}

void Add(CStringList& l, std::string_view s)
{
    l.AddTail(Str(s));
}

// The noreturn mark matters to IsReference and IsTextValue: their array case consists of this call
// alone and would otherwise run on to the closing return.
[[noreturn]] void ThrowArray(const CString& t)
{
    engine::Throw(kErrArrayType, "'" + U8(t) + "' is an array type.");
}

// Maps a null reference to key 0, which the methods here treat as "no value".
StoreKey KeyOf(const StoreValueRef* r)
{
    return r ? r->GetKey() : 0;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// entries

void StoreObjectAccess::ListEntries(const CString& objectName, const CString& className, CStringList& names,
                                    CStringList& paths, CStringList& types)
{
    (void)objectName;
    // Adds to the three lists in step, so the same position in names, paths and types describes
    // one entry. The class's members come first, followed by the longer path entries of its
    // definition. A class name that does not resolve, or resolves to neither a class nor a
    // compound, adds nothing.
    Db* db = Db::Workspace();
    if (!db)
        return;
    engine::OperationScope op("ListEntries");
    const StoreTypeInfo* cls = Types(*db).Resolve(U8(className));
    if (!cls || !(cls->IsClassLike() || cls->IsCompound()))
        return;
    for (const StoreMemberInfo* m : cls->Members()) {
        Add(names, engine::g_useAlternateName ? m->DisplayName() : m->name);
        // With an empty path ReadEntry falls back to the entry name as the member path, which is
        // what a plain member needs.
        Add(paths, "");
        Add(types, m->typeText);
    }
    // path entries of the class's entry list with two or more names
    auto s = db->Query("SELECT path FROM def_entry WHERE definition = ? ORDER BY ord", cls->Name());
    while (s.Step()) {
        std::string path = s.Text(0);
        // The names of a stored path are separated by the character 0x1F. A path without one
        // consists of a single name and is not listed here.
        if (path.find('\x1F') == std::string::npos)
            continue;
        std::vector<std::string> parts;
        std::size_t p = 0;
        while (true) {
            auto q = path.find('\x1F', p);
            parts.push_back(path.substr(p, q == std::string::npos ? std::string::npos : q - p));
            if (q == std::string::npos)
                break;
            p = q + 1;
        }
        // the last member's type, following the path through the classes
        const StoreTypeInfo* t = cls;
        const StoreMemberInfo* m = nullptr;
        // For the parts "a" and "b", "a" is looked up in cls and "b" in the class that a's type
        // names. The member found last supplies the type shown for the entry.
        for (const auto& part : parts) {
            if (!t)
                break;
            m = t->FindMember(part);
            if (!m)
                break;
            std::string next = m->type.name;
            // Only class and collection types lead on to further members. After any other type t
            // is null, and a part that follows ends the walk.
            t = (m->type.base == StoreTypeText::Base::Class || m->type.base == StoreTypeText::Base::Collection)
                    ? Types(*db).Resolve(next)
                    : nullptr;
        }
        // The entry is listed only when the walk ended on a member bearing the last part's name.
        // An unknown part leaves m null, and a walk stopped by a type without members leaves m at
        // the part before.
        if (!m || m->name != parts.back())
            continue;
        std::string joined;
        for (std::size_t i = 0; i < parts.size(); ++i)
            joined += (i ? "." : "") + parts[i];
        Add(names, parts.front());
        Add(paths, joined);
        Add(types, m->typeText);
    }
}

// Decides in turn what is meant. An entry beginning with '#' and the path "." mean the whole
// value, "*" and "*[]" the target of the reference stored at the key; otherwise the path, or the
// entry when the path is empty or "[]", is walked by FollowPath. On FALSE value is null and text
// holds the reason. On TRUE value may still be null, for an empty reference or a hidden member; if
// set it is a new reference that nothing here keeps.
BOOL StoreObjectAccess::ReadEntry(const CString& path, const CString& className, const CString& entry,
                                  StoreValueRef* object, StoreValueRef*& value, int& count, CString& text)
{
    Db& db = Db::Current();
    engine::OperationScope op("ReadEntry");
    value = nullptr;
    StoreKey obj = KeyOf(object);
    std::string p = U8(path), e = U8(entry);
    ValueAt at;
    if (!engine::DescribeValue(db, obj, engine::Level::Outermost, at)) {
        text = Str("No stored value at " + engine::KeyText(obj) + ".");
        return FALSE;
    }
    // Answers with the object itself. The count is the number of elements for arrays, payloads,
    // queries and collection objects, and 1 for everything else.
    auto whole = [&]() {
        bool raw = false;
        value = new StoreValueRef(obj);
        count = at.kind == ValueAt::Array || at.kind == ValueAt::Payload || at.kind == ValueAt::Query
                    ? static_cast<int>(at.count)
                    : (at.kind == ValueAt::Object && at.cls && at.cls->IsCollection()
                           ? static_cast<int>(StoreCollection::GetCount(obj))
                           : 1);
        std::string t = engine::RenderValue(db, obj, raw);
        StoreFormat::Cut(t, StoreSettings::GetSizeLimit());
        text = Str(t);
        return TRUE;
    };
    if (!e.empty() && e[0] == '#')
        return whole();
    if (p == ".")
        return whole();
    if (p == "*" || p == "*[]") {
        // An empty reference counts as a successful read: value is null, count is 0 and the text
        // says "(none)".
        StoreKey target = engine::TargetKey(db, engine::ReadU64(db, obj));
        value = target ? new StoreValueRef(target) : nullptr;
        count = target ? 1 : 0;
        bool raw = false;
        text = Str(target ? engine::RenderValue(db, target, raw) : std::string("(none)"));
        return TRUE;
    }
    // A real path takes precedence over the entry name: path "a.b" with entry "c" reads a.b, and
    // path "[]" with entry "c" reads c.
    std::string memberPath = (p.empty() || p == "[]") ? e : p;
    // A value without a class has no members to look up. If only an entry name was given, the
    // whole value is the answer; an explicit path is an error.
    if (at.kind != ValueAt::Object || !at.cls) {
        if (p.empty() || p == "[]" || p == ".")
            return whole();
        text = Str("The value at " + engine::KeyText(obj) + " is not an object.");
        return FALSE;
    }
    // A class name that does not resolve sets no condition. One that does must be a class the
    // object satisfies by IsA, which keeps an entry from being read from an unrelated object.
    const StoreTypeInfo* want = className.IsEmpty() ? nullptr : Types(db).Resolve(U8(className));
    if (want && !at.cls->IsA(want)) {
        text = Str("The object at " + engine::KeyText(obj) + " is not of class '" + U8(className) + "'.");
        return FALSE;
    }
    // under the alternate-names switch the entry may be a member's label
    if (engine::g_useAlternateName && (p.empty() || p == "[]") && !at.cls->FindMember(memberPath))
        for (const StoreMemberInfo* m : at.cls->Members())
            if (m->DisplayName() == memberPath) {
                // FollowPath looks members up by their name, so the label has to be replaced
                // before the walk. The first member with a matching label is taken.
                memberPath = m->name;
                break;
            }
    // a path whose first step is no member designates the whole value
    std::string firstStep = memberPath.substr(0, memberPath.find_first_of(".["));
    // Only the text before the first '.' or '[' is tested, so "m1[2].x" is judged by "m1". An
    // unknown name given as the entry is an error, while one given as the path yields the whole
    // value.
    if (!at.cls->FindMember(firstStep)) {
        if (!p.empty() && p != "[]")
            return whole();
        text = Str("Member '" + firstStep + "' is not defined in class '" + at.cls->Name() + "'.");
        return FALSE;
    }
    PathResult r = FollowPath(db, obj, memberPath);
    if (!r.ok) {
        text = Str(r.error);
        return FALSE;
    }
    // A hidden member reads as an empty success, without value or text. The test has to stay ahead
    // of the code below, which creates references and renders the content.
    if (r.member && r.member->IsHidden()) {
        count = 0;
        text = CString();
        return TRUE;
    }
    if (r.multi) {
        // The values found are put into a new query collection, so that value can be one reference
        // to all of them. Keys of 0 are appended too, which keeps the collection in step with
        // count.
        StoreKey q = engine::QueryCollections::Create(db, r.member ? r.member->typeText : std::string(), obj);
        for (StoreKey k : r.keys)
            engine::QueryCollections::Append(db, q, k);
        value = new StoreValueRef(q);
        count = static_cast<int>(r.keys.size());
        std::string t;
        bool raw = false;
        // The text previews the first 8 values only: 10 values give 8 parts joined by ", " and
        // then an ellipsis, while count still says 10.
        for (std::size_t i = 0; i < r.keys.size() && i < 8; ++i) {
            // For text, reference and owned members the key is that of the target, so it is
            // rendered as a stored value in its own right, and a 0 becomes "(none)".
            std::string part =
                r.member && r.member->slot.kind != StoreSlotKind::Text &&
                        r.member->slot.kind != StoreSlotKind::Reference && r.member->slot.kind != StoreSlotKind::Owned
                    ? engine::RenderSlot(db, r.keys[i], r.member->type, engine::DisplayFormatOf(r.member), raw)
                    : (r.keys[i] ? engine::RenderValue(db, r.keys[i], raw) : std::string("(none)"));
            t += (i ? ", " : "") + part;
        }
        if (r.keys.size() > 8)
            t += std::string(", ") + StoreFormat::kEllipsis;
        StoreFormat::Cut(t, StoreSettings::GetSizeLimit());
        text = Str(t);
        return TRUE;
    }
    value = r.single.key ? new StoreValueRef(r.single.key) : nullptr;
    count = r.single.count;
    text = Str(RenderPath(db, r));
    return TRUE;
}

// Works like ReadEntry without an entry name or class check, and hands back a key where ReadEntry
// creates a reference. A path that cannot apply, because the value is no object or its class lacks
// the first step, gives the whole value. When the result is FALSE, key and count are left as they
// were and text holds the reason.
BOOL StoreObjectAccess::ReadSimpleValue(const CString& path, StoreKey handle, StoreKey& key, int& count, CString& text)
{
    Db& db = Db::Current();
    engine::OperationScope op("ReadSimpleValue");
    std::string p = U8(path);
    ValueAt at;
    // An array and its element 0 share one address. Without a path the handle means the innermost
    // value there, the element; with a path, "." included, it means the outermost one.
    if (!engine::DescribeValue(db, handle, p.empty() || p == "[]" ? engine::Level::Element : engine::Level::Outermost,
                               at)) {
        text = Str("No stored value at " + engine::KeyText(handle) + ".");
        return FALSE;
    }
    bool raw = false;
    if (p.empty() || p == "[]" || p == ".") {
        key = at.key;
        count = (at.kind == ValueAt::Array || at.kind == ValueAt::Payload || at.kind == ValueAt::Query)
                    ? static_cast<int>(at.count)
                    : 1;
        // A member or element is a stretch inside a block, so its type has to be supplied for
        // rendering. The other kinds can be rendered from their key alone.
        std::string t = at.kind == ValueAt::Element || at.kind == ValueAt::Member
                            ? engine::RenderSlot(db, at.key, at.type, engine::DisplayFormatOf(at.member), raw)
                            : engine::RenderValue(db, at.key, raw);
        StoreFormat::Cut(t, StoreSettings::GetSizeLimit());
        text = Str(t);
        return TRUE;
    }
    if (p == "*" || p == "*[]") {
        key = engine::TargetKey(db, engine::ReadU64(db, handle));
        count = key ? 1 : 0;
        text = Str(key ? engine::RenderValue(db, key, raw) : std::string("(none)"));
        return TRUE;
    }
    // Only objects have members, so for any other value the path is disregarded and the value
    // itself is returned, with a count of 1.
    if (at.kind != ValueAt::Object) {
        key = at.key;
        count = 1;
        text = Str(engine::RenderValue(db, at.key, raw));
        return TRUE;
    }
    std::string firstStep = p.substr(0, p.find_first_of(".["));
    if (!at.cls || !at.cls->FindMember(firstStep)) {
        key = at.key;
        count = 1;
        text = Str(engine::RenderValue(db, at.key, raw));
        return TRUE;
    }
    PathResult r = FollowPath(db, handle, p);
    if (!r.ok) {
        text = Str(r.error);
        return FALSE;
    }
    if (r.multi) {
        StoreKey q = engine::QueryCollections::Create(db, r.member ? r.member->typeText : std::string(), handle);
        for (StoreKey k : r.keys)
            engine::QueryCollections::Append(db, q, k);
        key = q;
        count = static_cast<int>(r.keys.size());
        // Several values are only counted here, as in "1 value" or "3 values"; ReadEntry shows a
        // preview of them instead.
        text = Str(StoreFormat::Grouped(r.keys.size()) + (r.keys.size() == 1 ? " value" : " values"));
        return TRUE;
    }
    key = r.single.key;
    count = r.single.count;
    text = Str(RenderPath(db, r));
    return TRUE;
}

// When the object is null or the member is not found, key is left untouched, so the caller has to
// initialise it to recognise that case.
void StoreObjectAccess::ReadEntryKey(StoreValueRef* object, const CString& className, const CString& entry,
                                     StoreKey& key)
{
    (void)className;
    Db& db = Db::Current();
    engine::SlotAt s;
    if (!object || !engine::FindSlot(db, object->GetKey(), U8(entry), s))
        return;
    key = MemberYield(db, s.address, *s.member).key;
    if (!key && (s.member->slot.kind == StoreSlotKind::Scalar || s.member->slot.kind == StoreSlotKind::Compound))
        key = s.address;
}

// Returns a reference to the member's slot, not to what the slot refers to. For a reference member
// the result can be passed to FollowReference to reach the target.
StoreValueRef* StoreObjectAccess::OpenEntryValue(StoreValueRef* object, const CString& className, const CString& entry)
{
    (void)className;
    Db& db = Db::Current();
    engine::SlotAt s;
    if (!object || !engine::FindSlot(db, object->GetKey(), U8(entry), s))
        return nullptr;
    return new StoreValueRef(s.address);
}

// Takes the address of a member or array element and returns a new reference to the object it
// refers to. The result is null when the slot is empty or the address is not such a slot.
StoreValueRef* StoreObjectAccess::FollowReference(StoreValueRef* slot, const CString& entry)
{
    (void)entry;
    if (!slot)
        return nullptr;
    Db& db = Db::Current();
    ValueAt at;
    if (!engine::DescribeValue(db, slot->GetKey(), engine::Level::Element, at))
        return nullptr;
    if (at.kind != ValueAt::Member && at.kind != ValueAt::Element)
        return nullptr;
    auto s = SlotOf(at.type, Types(db).ClassLookup());
    // An 8-byte scalar is as wide as a reference but holds a number. Testing the width alone would
    // read that number as a key.
    if (!s || s->width != 8 || s->kind == StoreSlotKind::Scalar)
        return nullptr;
    StoreKey target = engine::TargetKey(db, engine::ReadU64(db, slot->GetKey()));
    return target ? new StoreValueRef(target) : nullptr;
}

// ---------------------------------------------------------------------------------------------
// describing values

int StoreObjectAccess::ReadEntryTexts(StoreKey key, CString& first, CString& second, int* count)
{
    // The result is 0 when there is no workspace or nothing is stored at the key, and the outputs
    // are untouched then. Otherwise it is 2 for an object, 3 for a collection object or a query
    // and 1 for any other value. first receives the label and second the type text; count may be
    // null if it is not wanted.
    Db* db = Db::Workspace();
    if (!db)
        return 0;
    engine::OperationScope op("ReadEntryTexts");
    ValueAt at;
    if (!engine::DescribeValue(*db, key, engine::Level::Outermost, at))
        return 0;
    first = Str(engine::LabelOf(*db, key));
    int kind = 1;
    int n = 1;
    std::string type = at.typeText;
    switch (at.kind) {
    case ValueAt::Object: kind = at.cls && at.cls->IsCollection() ? 3 : 2; break;
    case ValueAt::Query:
        kind = 3;
        n = static_cast<int>(at.count);
        break;
    case ValueAt::Array:
    case ValueAt::Payload:
        // For arrays and payloads the number of elements is reported separately, so the type text
        // names a single element.
        type = at.type.ElementText();
        n = static_cast<int>(at.count);
        break;
    case ValueAt::Unnamed:
        type = "byte";
        n = static_cast<int>(at.count);
        break;
    default: break;
    }
    second = Str(type);
    if (count)
        *count = n;
    return kind;
}

// Succeeds only for values that have a class of their own: objects, and compounds lying inline in
// a member or element. Resolve is the broader question and gives the type text of whatever
// DescribeValue recognises.
BOOL StoreObjectAccess::GetTypeName(StoreValueRef* ref, CString& type)
{
    Db* db = Db::Workspace();
    if (!db || !ref)
        return FALSE;
    ValueAt at;
    if (!engine::DescribeValue(*db, ref->GetKey(), engine::Level::Outermost, at))
        return FALSE;
    if (at.kind == ValueAt::Object && at.cls) {
        type = Str(at.cls->Name());
        return TRUE;
    }
    // Array types and pointers are excluded because such a slot holds several values or a
    // reference, not one compound.
    if ((at.kind == ValueAt::Member || at.kind == ValueAt::Element) && !at.type.HasDims() &&
        at.type.base == StoreTypeText::Base::Class && !at.type.pointer) {
        const StoreTypeInfo* c = Types(*db).Resolve(at.type.name);
        if (c && c->IsCompound()) {
            type = Str(c->Name());
            return TRUE;
        }
    }
    return FALSE;
}

BOOL StoreObjectAccess::Resolve(StoreValueRef* ref, CString& type)
{
    Db* db = Db::Workspace();
    if (!db || !ref)
        return FALSE;
    ValueAt at;
    if (!engine::DescribeValue(*db, ref->GetKey(), engine::Level::Outermost, at))
        return FALSE;
    type = Str(at.typeText);
    return TRUE;
}

namespace {
// Element 0 of an array starts where the array does. A hint naming the array's element type says
// which of the two values is meant: the element, rendered alone (empty when the hint is not the
// element type of an array starting at the key).
std::string ElementLabel(Db& db, StoreKey key, const char* typeHint)
{
    // The address is described twice. The outer reading must be an array block or a fixed array
    // member, and the inner one an element whose type text equals the hint; only then does the
    // hint choose the element over the array.
    ValueAt outer, element;
    if (!engine::DescribeValue(db, key, engine::Level::Outermost, outer) ||
        !(outer.kind == ValueAt::Array || (outer.kind == ValueAt::Member && outer.type.IsFixedArray())))
        return {};
    // An element that has dimensions itself, such as the first row of a two-dimensional array, is
    // not a single value and gets no label here.
    if (!engine::DescribeValue(db, key, engine::Level::Element, element) || element.kind != ValueAt::Element ||
        element.type.HasDims() || element.type.ElementText() != typeHint)
        return {};
    bool raw = false;
    return engine::RenderSlot(db, key, element.type, engine::DisplayFormatOf(element.member), raw);
}
} // namespace

// Looks for a label in a fixed order, each step running only while the label is still empty: the
// object read as the hinted class, element 0 of an array whose element type is the hint, then the
// general label of the key. If all of them give nothing, the name is "(none)".
CString StoreObjectAccess::GetObjectName(StoreHandle h, const char* typeHint, const char* second,
                                         const char* definition)
{
    (void)second;
    if (!h)
        return Str("(none)");
    // Type handles arrive through the same parameter as keys. They are answered with the type's
    // name here, before the value is looked for in the store.
    if (StoreTypeInfo::IsTypeHandle(h)) {
        const StoreTypeInfo* t = StoreTypeInfo::FromHandle(h);
        return Str(t ? t->Name() : std::string("(none)"));
    }
    Db* db = Db::Workspace();
    if (!db)
        return Str("(none)");
    std::string label;
    if (typeHint && *typeHint) {
        const StoreTypeInfo* cls = Types(*db).Resolve(typeHint);
        BlockInfo b;
        const StoreTypeInfo* own = nullptr;
        if (cls && engine::TargetBlock(*db, h, b) && b.IsTyped() && !b.IsArray())
            own = Types(*db).ById(b.typeId);
        // The hinted class is used only if the object really is one by IsA; otherwise its bytes
        // would be read with the members of an unrelated class.
        if (own && own->IsA(cls))
            label = engine::ObjectLabel(*db, b.start, cls); // read as the hinted class
        if (label.empty())
            label = ElementLabel(*db, h, typeHint);
    }
    if (label.empty())
        label = engine::LabelOf(*db, h);
    if (label.empty())
        label = "(none)";
    // With a definition the label gets a prefix and the number of elements: definition "d", label
    // "x" and one element give "d: x (1 element)".
    if (definition && *definition) {
        unsigned n = StoreCollection::GetCount(h);
        return Str(std::string(definition) + ": " + label + " (" + StoreFormat::Grouped(n) +
                   (n == 1 ? " element)" : " elements)"));
    }
    return Str(label);
}

CString StoreObjectAccess::GetObjectName(StoreValueRef* ref, const char* typeHint, const char* second,
                                         const char* definition)
{
    return GetObjectName(static_cast<StoreHandle>(KeyOf(ref)), typeHint, second, definition);
}

// Returns the number of elements at the key and describes them: name is the base type, and type is
// "[]" for several values, "*" for a reference or empty for an inline value. owner is the value
// itself or, for a member or element, the object or array around it. Throws kErrInvalidKey when
// nothing is stored there.
int StoreObjectAccess::DescribeElement(StoreKey element, StoreKey& owner, CString& name, CString& type)
{
    Db& db = Db::Current();
    engine::OperationScope op("DescribeElement");
    ValueAt at;
    if (!engine::DescribeValue(db, element, engine::Level::Element, at))
        engine::Throw(kErrInvalidKey, "No stored value at " + engine::KeyText(element) + ".");
    switch (at.kind) {
    case ValueAt::Object:
        owner = element;
        name = Str(at.cls ? at.cls->Name() : std::string());
        type = CString();
        return 1;
    case ValueAt::Query:
    case ValueAt::Array:
    case ValueAt::Payload:
        owner = element;
        name = Str(at.type.BaseText());
        type = Str("[]");
        return static_cast<int>(at.count);
    case ValueAt::Unnamed:
        owner = element;
        name = Str("byte");
        type = CString();
        return static_cast<int>(at.count);
    case ValueAt::Member:
    case ValueAt::Element: {
        // An object is addressed by the start of its block but an array by its body, the same form
        // in which MemberYield hands out dynamic arrays.
        owner = at.block.IsArray() ? at.block.Body() : at.block.start;
        bool ref = at.type.pointer || at.type.base == StoreTypeText::Base::Oid;
        const StoreTypeInfo* elemType = at.block.IsArray() ? Types(db).ById(at.block.typeId) : nullptr;
        // The slot's own type says only that it holds a reference, so the target decides the
        // answer. An array there is reported with its base type and count. Anything else is named
        // by its class, or "oid" without one, and counts 1, or 0 when the slot is empty.
        if (elemType && elemType->Id() == kTypeRef && at.kind == ValueAt::Element) {
            // a level of a jagged array, or a collection's element slot
            StoreKey target = engine::TargetKey(db, engine::ReadU64(db, element));
            ValueAt t;
            if (target && engine::DescribeValue(db, target, engine::Level::Outermost, t) && t.kind == ValueAt::Array) {
                name = Str(t.type.BaseText());
                type = Str("[]");
                return static_cast<int>(t.count);
            }
            name = Str(t.cls ? t.cls->Name() : std::string("oid"));
            type = Str("*");
            return target ? 1 : 0;
        }
        // The elements of a dynamic array lie in another block, so the count has to come from the
        // target. An unset array counts 0.
        if (at.type.IsDynamic()) {
            StoreKey target = engine::TargetKey(db, engine::ReadU64(db, element));
            ValueAt t;
            name = Str(at.type.BaseText());
            type = Str("[]");
            return target && engine::DescribeValue(db, target, engine::Level::Outermost, t) ? static_cast<int>(t.count)
                                                                                            : 0;
        }
        name = Str(at.type.BaseText());
        // The reference itself is not read in this branch, so the result is 1 for an empty one as
        // well.
        type = Str(ref ? "*" : "");
        return 1;
    }
    case ValueAt::None: break;
    }
    engine::Throw(kErrInvalidKey, "No stored value at " + engine::KeyText(element) + ".");
}

// The three texts are emptied first, so they stay empty when there is no workspace or no value.
// The description has the form "C 'label' (24 bytes)". For an ordinary object detail tells how
// many members are set, for anything else the number of elements.
void StoreObjectAccess::DescribeObject(CString& description, StoreKey object, CString& className, CString& detail, int)
{
    description.Empty();
    className.Empty();
    detail.Empty();
    Db* db = Db::Workspace();
    if (!db)
        return;
    ValueAt at;
    if (!engine::DescribeValue(*db, object, engine::Level::Outermost, at))
        return;
    std::string label = engine::LabelOf(*db, object);
    std::string cls = at.kind == ValueAt::Object && at.cls ? at.cls->Name() : at.typeText;
    // The size is that of the block around the value. A query is given as 0 bytes, without
    // consulting the block.
    std::uint64_t bytes = at.kind == ValueAt::Query ? 0 : at.block.size;
    description = Str(cls + " '" + label + "' (" + StoreFormat::Grouped(bytes) + (bytes == 1 ? " byte)" : " bytes)"));
    className = Str(cls);
    if (at.kind == ValueAt::Object && at.cls && !at.cls->IsCollection()) {
        unsigned set = 0, all = 0;
        for (const StoreMemberInfo* m : at.cls->Members()) {
            ++all;
            // A member counts as set when a byte of it is not zero, so a number 0 counts as unset.
            // At most its first 4096 bytes are looked at, which bounds the work for large members.
            auto v = engine::ReadBytes(*db, object + engine::kBlockHeaderBytes + m->offset,
                                       std::min<std::uint32_t>(m->size, 4096));
            for (unsigned char c : v)
                if (c) {
                    ++set;
                    break;
                }
        }
        detail = Str(std::to_string(set) + " of " + std::to_string(all) + " members set");
    } else {
        // An object that gets here is a collection, or has no known class, and is asked for its
        // element count; for the other kinds the description already has it.
        std::uint64_t n = at.kind == ValueAt::Object ? StoreCollection::GetCount(object) : at.count;
        detail = Str(StoreFormat::Grouped(n) + (n == 1 ? " element" : " elements"));
    }
}

// The other overload supplies the texts, and the value is then described again for its type. The
// handle comes from the value's type where that is known, otherwise from its type text, and is 0
// when there is no value.
void StoreObjectAccess::DescribeObject(StoreKey object, CString& description, CString& className, StoreHandle& type)
{
    CString detail;
    DescribeObject(description, object, className, detail, 0);
    type = 0;
    Db* db = Db::Workspace();
    ValueAt at;
    if (db && engine::DescribeValue(*db, object, engine::Level::Outermost, at))
        type = StoreTypeInfo::ToHandle(at.valueType ? at.valueType : Types(*db).ForText(at.typeText));
}

// descriptor chooses how the value is read: kNotSet takes the value's own type, a type handle
// reads the bytes at the key as that type, and a small positive number means that many elements.
// Values that designate stored objects are refused with kErrNotFormattable. raw becomes 1 when the
// renderer reports it, or when the text was cut while the switch setting is on.
CString StoreObjectAccess::FormatValue(const CString& className, const CString& entry, int& raw, StoreHandle descriptor,
                                       StoreValueRef* object, StoreValueRef* value, int& count, BOOL isPointer, int,
                                       int, int)
{
    (void)object;
    Db& db = Db::Current();
    engine::OperationScope op("FormatValue");
    raw = 0;
    StoreKey key = KeyOf(value);
    // Tested ahead of the refusals, so a missing value gives "(none)" and a count of 0 even when
    // isPointer is set.
    if (!key) {
        count = 0;
        return Str("(none)");
    }
    const StoreTypeInfo* cls = className.IsEmpty() ? nullptr : Types(db).Resolve(U8(className));
    const StoreMemberInfo* member = cls ? cls->FindMember(U8(entry)) : nullptr;
    StoreDisplayFormat fmt = engine::DisplayFormatOf(member);
    auto refuse = [&]() { engine::Throw(kErrNotFormattable, std::string("The value designates stored objects.")); };
    if (isPointer)
        refuse();
    ValueAt at;
    if (!engine::DescribeValue(db, key, engine::Level::Outermost, at))
        engine::Throw(kErrInvalidKey, "No stored value at " + engine::KeyText(key) + ".");
    bool rawFlag = false;
    std::string text;
    // The constant passes through a signed 64-bit type, so a negative value would keep its sign
    // bits when compared with the wide handle.
    const bool ownType = descriptor == static_cast<StoreHandle>(static_cast<std::int64_t>(kNotSet));
    const StoreTypeInfo* t = ownType ? nullptr : StoreTypeInfo::FromHandle(descriptor);
    if (t) {
        if (t->IsClassLike() || t->Text().pointer || t->Text().base == StoreTypeText::Base::Oid)
            refuse();
        StoreTypeText tt =
            t->GetKind() == StoreTypeInfo::Kind::Composite ? t->Text() : *StoreTypeText::Parse(t->Name());
        text = engine::RenderSlot(db, key, tt, fmt, rawFlag);
        count = 1;
    } else if (!ownType && descriptor > 0 && descriptor < (1ull << 31) && !StoreTypeInfo::IsTypeHandle(descriptor)) {
        // an element count: that many elements of the value's element type
        StoreTypeText elem = at.type;
        elem.dims.clear();
        // The elements of an array block are typed by valueType: references are read as "oid", and
        // elements without a type as "byte".
        if (at.kind == ValueAt::Array)
            elem = *StoreTypeText::Parse(at.valueType ? (at.valueType->Id() == kTypeRef ? "oid" : at.valueType->Name())
                                                      : "byte");
        StoreTypeText arr = elem;
        // The count becomes the only dimension, so descriptor 5 on an array of int renders as a
        // fixed array of 5. The bound of 2^31 in the condition above keeps the number within the
        // int count.
        arr.dims = {static_cast<std::uint32_t>(descriptor)};
        if (at.kind == ValueAt::Object)
            refuse();
        text = engine::RenderSlot(db, key, arr, fmt, rawFlag);
        count = static_cast<int>(descriptor);
    } else {
        if (at.kind == ValueAt::Object && at.cls && !at.cls->IsCollection())
            refuse();
        if ((at.kind == ValueAt::Member || at.kind == ValueAt::Element) &&
            (at.type.pointer || at.type.base == StoreTypeText::Base::Oid) && !at.type.HasDims())
            refuse();
        // The format of the named member applies if className and entry resolved to one; otherwise
        // the member found at the key supplies its own.
        if (at.kind == ValueAt::Member || at.kind == ValueAt::Element)
            text = engine::RenderSlot(db, key, at.type, member ? fmt : engine::DisplayFormatOf(at.member), rawFlag);
        else
            text = engine::RenderValue(db, key, rawFlag);
        count = (at.kind == ValueAt::Array || at.kind == ValueAt::Payload || at.kind == ValueAt::Unnamed)
                    ? static_cast<int>(at.count)
                    : 1;
    }
    // Cut stands first in the condition because it has to run every time; the setting only decides
    // whether a shortened text is marked as raw.
    if (StoreFormat::Cut(text, StoreSettings::GetSizeLimit()) && StoreSettings::g_bSwitchSetting)
        rawFlag = true;
    raw = rawFlag ? 1 : 0;
    return Str(text);
}

StoreHandle StoreObjectAccess::FindTypeDescriptor(const CString& typeText)
{
    Db* db = Db::Workspace();
    if (!db)
        return 0;
    return StoreTypeInfo::ToHandle(Types(*db).ForText(U8(typeText)));
}

// Writes the stored bytes themselves and not their rendering, except for a query, which becomes
// one line of key text per element. A positive count limits the elements of queries, arrays and
// payloads; other kinds pay no attention to it. Throws kErrInvalidKey without a value and kErrIO
// when writing fails.
void StoreObjectAccess::SaveValueToFile(StoreValueRef* value, int count, const CString& path)
{
    Db& db = Db::Current();
    engine::OperationScope op("SaveValueToFile");
    StoreKey key = KeyOf(value);
    ValueAt at;
    if (!key || !engine::DescribeValue(db, key, engine::Level::Outermost, at))
        engine::Throw(kErrInvalidKey, std::string("No value to save."));
    // Opening truncates an existing file, so the value is checked first and a bad key leaves the
    // file as it was.
    std::ofstream out(U8(path), std::ios::binary | std::ios::trunc);
    if (!out)
        engine::Throw(kErrIO, "The file '" + U8(path) + "' cannot be written.");
    // Copies in pieces of at most kMaxReadBytes, so a large value never has to be in memory as a
    // whole. A length of two and a half pieces takes three reads, the last one of half size.
    auto copy = [&](StoreKey from, std::uint64_t n) {
        std::vector<unsigned char> chunk(engine::kMaxReadBytes);
        for (std::uint64_t done = 0; done < n; done += chunk.size()) {
            std::size_t len = static_cast<std::size_t>(std::min<std::uint64_t>(chunk.size(), n - done));
            Heap::Of(db).Read(from + done, chunk.data(), len);
            out.write(reinterpret_cast<const char*>(chunk.data()), static_cast<std::streamsize>(len));
        }
    };
    switch (at.kind) {
    case ValueAt::Query: {
        unsigned n = at.count;
        if (count > 0 && static_cast<unsigned>(count) < n)
            n = static_cast<unsigned>(count);
        for (unsigned i = 0; i < n; ++i)
            out << engine::KeyText(engine::QueryCollections::At(db, key, i)) << "\n";
        break;
    }
    // A block that looks like text is written without its last byte, other unnamed blocks in full.
    case ValueAt::Unnamed: copy(key, at.looksLikeText ? at.count - 1 : at.count); break;
    case ValueAt::Array:
    case ValueAt::Payload: {
        std::uint64_t n = at.count;
        if (count > 0 && static_cast<std::uint64_t>(count) < n)
            n = static_cast<std::uint64_t>(count);
        // n counts elements and copy expects bytes: 10 elements of size 4 make 40 bytes. Elements
        // without a known type count as one byte each.
        copy(key, n * (at.valueType ? at.valueType->Size() : 1));
        break;
    }
    // The copy begins at the start of the block and not at the body, so what precedes the members
    // is written too.
    case ValueAt::Object: copy(at.block.start, at.block.size); break;
    case ValueAt::Member:
    case ValueAt::Element: {
        auto s = SlotOf(at.type, Types(db).ClassLookup());
        // A type for which no slot can be worked out copies nothing and leaves an empty file.
        copy(key, s ? s->width : 0);
        break;
    }
    case ValueAt::None: break;
    }
    // The stream buffers its output, so a failed write may show only after the flush; testing
    // earlier could miss it.
    out.flush();
    if (!out)
        engine::Throw(kErrIO, "The file '" + U8(path) + "' cannot be written.");
}

// The returned pointer and value are the same new reference, not two, so it has to be released
// only once. Both are null when the member is not found or holds nothing.
StoreValueRef* StoreObjectAccess::ReadMemberValue(StoreValueRef* object, const CString& className,
                                                  const CString& member, StoreValueRef*& value)
{
    (void)className;
    value = nullptr;
    Db& db = Db::Current();
    engine::SlotAt s;
    if (!object || !engine::FindSlot(db, object->GetKey(), U8(member), s))
        return nullptr;
    Yield y = MemberYield(db, s.address, *s.member);
    value = y.key ? new StoreValueRef(y.key) : nullptr;
    return value;
}

// out changes only when the member exists, is a single value of a numeric type and does not hold
// NaN. The caller's initial value thus serves as the default.
void StoreObjectAccess::ReadIntMember(StoreValueRef* object, const CString& className, const CString& member, int& out)
{
    (void)className;
    Db& db = Db::Current();
    engine::SlotAt s;
    if (!object || !engine::FindSlot(db, object->GetKey(), U8(member), s))
        return;
    if (s.member->type.HasDims())
        return;
    const StoreBuiltinType* bt = FindBuiltinType(s.member->type.name);
    if (!bt || bt->group != StoreBuiltinGroup::Numeric)
        return;
    auto bytes = engine::ReadBytes(db, s.address, bt->size);
    double v = engine::ReadNumber(bytes.data(), bt->id);
    if (std::isnan(v))
        return;
    // Converting a double outside the range of int is undefined, hence the limits: 3e9 gives
    // INT_MAX. Values within range lose their fraction, so -2.7 gives -2.
    out = v >= INT_MAX ? INT_MAX : v <= INT_MIN ? INT_MIN : static_cast<int>(v);
}

// Counts everything that holds references to several objects, not only collection classes:
// queries, array blocks of references and array members of pointers or oids are included. An array
// of numbers is not a collection.
BOOL StoreObjectAccess::IsCollection(StoreValueRef* object)
{
    Db* db = Db::Workspace();
    if (!db || !object)
        return FALSE;
    ValueAt at;
    if (!engine::DescribeValue(*db, object->GetKey(), engine::Level::Outermost, at))
        return FALSE;
    if (at.kind == ValueAt::Query)
        return TRUE;
    if (at.kind == ValueAt::Object)
        return at.cls && at.cls->IsCollection();
    if (at.kind == ValueAt::Array)
        return at.valueType && at.valueType->Id() == kTypeRef;
    if (at.kind == ValueAt::Member && at.type.HasDims())
        return at.type.pointer || at.type.base == StoreTypeText::Base::Oid;
    return FALSE;
}

StoreSegment* StoreObjectAccess::GetSegment(int number)
{
    Db* db = Db::Workspace();
    // Segment numbers start at 1. The test comes before the cast to unsigned, which would turn a
    // negative number into a large one.
    if (!db || number < 1)
        return nullptr;
    return Heap::Of(*db).SegmentHandle(static_cast<std::uint32_t>(number));
}

BOOL StoreObjectAccess::TestTypeName(const CString& name)
{
    return StoreTypeKind::IsBuiltinTypeName(U8(name)) ? TRUE : FALSE;
}

void StoreObjectAccess::ListNames(CStringList& names)
{
    Db* db = Db::Workspace();
    if (!db)
        return;
    auto s = db->Prepare("SELECT name FROM item ORDER BY name");
    while (s.Step())
        names.AddTail(s.String(0));
}

// Opens a member that holds several objects; OpenMemberObjectChecked is the counterpart for one.
// There are three outcomes: an exception when the member is missing or of the wrong kind, FALSE
// with result untouched when it is unset, and TRUE with the key in result.
BOOL StoreObjectAccess::OpenMemberObject(StoreKey object, const CString& className, const CString& entry,
                                         const CString& valueType, const CString& entryText, const CString& link,
                                         BOOL linkFound, StoreHandle& result)
{
    (void)className, (void)valueType, (void)entryText, (void)link, (void)linkFound;
    Db& db = Db::Current();
    engine::SlotAt s;
    if (!engine::FindSlot(db, object, U8(entry), s))
        engine::Throw(kErrNotFound, "Member '" + U8(entry) + "' is not defined.");
    // An array qualifies only if its elements are pointers or oids; an array of plain values holds
    // no objects to open.
    if (s.member->slot.kind != StoreSlotKind::Collection &&
        !(s.member->type.HasDims() && (s.member->type.pointer || s.member->type.base == StoreTypeText::Base::Oid)))
        engine::Throw(kErrWrongKind, "Member '" + U8(entry) + "' holds one object, not a collection.");
    // A collection is opened by the key of its target. For an array MemberYield supplies the
    // address of element 0: the slot of a fixed array or the body of a dynamic one.
    StoreKey target = s.member->slot.kind == StoreSlotKind::Collection
                          ? engine::TargetKey(db, engine::ReadU64(db, s.address))
                          : MemberYield(db, s.address, *s.member).key;
    if (!target)
        return FALSE;
    result = target;
    return TRUE;
}

// Accepts only members that refer to a single object, by reference or by ownership, and reports
// its outcomes as OpenMemberObject does.
BOOL StoreObjectAccess::OpenMemberObjectChecked(StoreKey object, const CString& className, const CString& entry,
                                                const CString& valueType, const CString& entryText, const CString& link,
                                                BOOL linkFound, StoreHandle& result)
{
    (void)className, (void)valueType, (void)entryText, (void)link, (void)linkFound;
    Db& db = Db::Current();
    engine::SlotAt s;
    if (!engine::FindSlot(db, object, U8(entry), s))
        engine::Throw(kErrNotFound, "Member '" + U8(entry) + "' is not defined.");
    // The next test would refuse a collection as well; this one comes first to give the more exact
    // message.
    if (s.member->slot.kind == StoreSlotKind::Collection)
        engine::Throw(kErrWrongKind, "Member '" + U8(entry) + "' holds a collection, not one object.");
    if (s.member->slot.kind != StoreSlotKind::Reference && s.member->slot.kind != StoreSlotKind::Owned)
        engine::Throw(kErrWrongKind, "Member '" + U8(entry) + "' does not refer to an object.");
    StoreKey target = engine::TargetKey(db, engine::ReadU64(db, s.address));
    if (!target)
        return FALSE;
    result = target;
    return TRUE;
}

namespace {

// Finds the member entry of the stored object at element; false when its class has no such
// member. Throws kErrInvalidKey when element is not a stored object.
bool FindObjectSlot(Db& db, StoreKey element, const CString& entry, engine::SlotAt& s)
{
    ValueAt at;
    if (!engine::DescribeValue(db, element, engine::Level::Outermost, at) || at.kind != ValueAt::Object)
        engine::Throw(kErrInvalidKey, "No stored object at " + engine::KeyText(element) + ".");
    // The key is known to be an object by now, so false tells the caller about the member and not
    // about a bad key.
    return engine::FindSlot(db, element, U8(entry), s);
}

} // namespace

// FALSE means that the object's class has no such member, and text is left unchanged; a key that
// is no stored object throws. An empty reference is still a success and is rendered like any other
// slot.
BOOL StoreObjectAccess::ReadEntryText(StoreKey element, const CString& className, const CString& entry,
                                      const CString& valueType, const CString& entryText, CString& text)
{
    (void)className, (void)valueType, (void)entryText;
    Db& db = Db::Current();
    engine::SlotAt s;
    if (!FindObjectSlot(db, element, entry, s))
        return FALSE;
    bool raw = false;
    std::string t = engine::RenderSlot(db, s.address, s.member->type, engine::DisplayFormatOf(s.member), raw);
    StoreFormat::Cut(t, StoreSettings::GetSizeLimit());
    text = Str(t);
    return TRUE;
}

// A single scalar gives its number, and a reference or owned member gives the key of its target, 0
// when unset. Any other member throws kErrWrongKind, so FALSE is left to mean that there is no
// such member.
BOOL StoreObjectAccess::ReadEntryNumber(StoreKey element, const CString& className, const CString& entry,
                                        const CString& valueType, const CString& entryText, double& v)
{
    (void)className, (void)valueType, (void)entryText;
    Db& db = Db::Current();
    engine::SlotAt s;
    if (!FindObjectSlot(db, element, entry, s))
        return FALSE;
    const StoreTypeText& t = s.member->type;
    if (!t.HasDims() && t.base == StoreTypeText::Base::Scalar) {
        const StoreBuiltinType* bt = FindBuiltinType(t.name);
        auto bytes = engine::ReadBytes(db, s.address, bt->size);
        v = engine::ReadNumber(bytes.data(), bt->id);
        return TRUE;
    }
    if (s.member->slot.kind == StoreSlotKind::Reference || s.member->slot.kind == StoreSlotKind::Owned) {
        v = static_cast<double>(engine::TargetKey(db, engine::ReadU64(db, s.address)));
        return TRUE;
    }
    engine::Throw(kErrWrongKind, "Member '" + U8(entry) + "' does not hold a number.");
}

// Sets set to a new reference only for a collection member that has a target. A missing member,
// another kind and an unset collection all give null and raise no error, unlike OpenMemberObject.
void StoreObjectAccess::ReadLinkedSet(StoreKey object, const CString& ownClass, const CString& ownMember,
                                      StoreValueRef*& set, int)
{
    (void)ownClass;
    set = nullptr;
    Db& db = Db::Current();
    engine::SlotAt s;
    if (!engine::FindSlot(db, object, U8(ownMember), s))
        return;
    if (s.member->slot.kind != StoreSlotKind::Collection)
        return;
    StoreKey target = engine::TargetKey(db, engine::ReadU64(db, s.address));
    if (target)
        set = new StoreValueRef(target);
}

// Only a query collection can be tied to a stored set as its snapshot; for any other key, or a
// null argument, nothing happens.
void StoreObjectAccess::SetDefinitionValue(StoreValueRef* snapshotRef, StoreValueRef* storedSet)
{
    if (!snapshotRef || !storedSet)
        return;
    Db& db = Db::Current();
    if (engine::QueryCollections::IsQueryKey(snapshotRef->GetKey()))
        engine::QueryCollections::SetSnapshotOf(db, snapshotRef->GetKey(), storedSet->GetKey());
}

// Gives a value's content as text without applying the size limit itself. The cases are tried from
// special to general: text blocks, arrays, single members or elements, and last the ordinary
// rendering. An empty text is returned when no value can be found.
CString StoreObjectAccess::GetPanelByParts(const CString& className, const CString& member, int elementCount,
                                           StoreValueRef* object, StoreValueRef* value)
{
    Db& db = Db::Current();
    const StoreTypeInfo* cls = Types(db).Resolve(U8(className));
    const StoreMemberInfo* m = cls ? cls->FindMember(U8(member)) : nullptr;
    StoreKey key = KeyOf(value);
    // Without a value, the member is looked up in the object and its yield is used, so that either
    // argument is enough to reach the content.
    if (!key && m && object) {
        engine::SlotAt s;
        if (engine::FindSlot(db, object->GetKey(), m->name, s))
            key = MemberYield(db, s.address, *m).key;
    }
    if (!key)
        return CString();
    ValueAt at;
    if (!engine::DescribeValue(db, key, engine::Level::Outermost, at))
        return CString();
    if (at.kind == ValueAt::Unnamed && at.looksLikeText)
        return Str(engine::ReadTextBlock(db, key));
    if (m && m->slot.kind == StoreSlotKind::Text)
        return Str(engine::ReadTextBlock(db, key));
    // arrays: the first elementCount elements joined by ", "
    if (at.kind == ValueAt::Array || (at.kind == ValueAt::Member && at.type.HasDims())) {
        StoreTypeText elem = at.type;
        elem.dims.clear();
        std::uint64_t n = at.count;
        // The stride is the size of the array's value type. Where that is missing or 0, it is the
        // slot width of the element type, and 1 if that cannot be worked out either.
        unsigned w = at.kind == ValueAt::Array && at.valueType ? at.valueType->Size() : 0;
        if (!w) {
            auto s = SlotOf(elem, Types(db).ClassLookup());
            w = s ? static_cast<unsigned>(s->width) : 1;
        }
        // Decode expects a member description, which a bare array element does not have, so one is
        // made up with the element's type and size.
        StoreMemberInfo fake;
        fake.type = elem;
        fake.size = w;
        // A char array reads as one text up to its first zero byte: 'a', 'b', 0, 'c' gives "ab".
        // elementCount plays no part here.
        if (elem.base == StoreTypeText::Base::Char) {
            auto bytes =
                engine::ReadBytes(db, key, static_cast<std::size_t>(std::min<std::uint64_t>(n, engine::kMaxReadBytes)));
            std::string s(bytes.begin(), bytes.end());
            if (auto z = s.find('\0'); z != std::string::npos)
                s.resize(z);
            return Str(s);
        }
        std::string out;
        // With 10 elements, an elementCount of 3 lists 3, and 0 or less lists all 10. The cap of
        // 100000 below applies in both cases.
        std::uint64_t limit =
            elementCount > 0 ? std::min<std::uint64_t>(n, static_cast<std::uint64_t>(elementCount)) : n;
        limit = std::min<std::uint64_t>(limit, 100000);
        for (std::uint64_t i = 0; i < limit; ++i) {
            auto bytes = engine::ReadBytes(db, key + i * w, w);
            out += (i ? ", " : "") + engine::ValueWriter::Decode(db, fake, bytes.data());
        }
        return Str(out);
    }
    if (at.kind == ValueAt::Member || at.kind == ValueAt::Element) {
        // The member found at the key describes the bytes better than the one looked up by name,
        // which serves only as a fallback.
        const StoreMemberInfo* mm = at.member ? at.member : m;
        if (!mm)
            return CString();
        // For an array element the member's type is that of the whole array. A copy with the type
        // and width of the value at hand makes Decode handle just this element.
        StoreMemberInfo view = *mm;
        view.type = at.type;
        auto s = SlotOf(at.type, Types(db).ClassLookup());
        view.size = s ? static_cast<std::uint32_t>(s->width) : mm->size;
        auto bytes = engine::ReadBytes(db, key, view.size);
        return Str(engine::ValueWriter::Decode(db, view, bytes.data()));
    }
    bool raw = false;
    return Str(engine::RenderValue(db, key, raw));
}

// Looks the name up among the roots. An entry with a value key gives that collection at once; a
// query-form entry supplies a class and perhaps a definition; a name without an entry is itself
// taken as a class name. The class's objects are then gathered into a query collection. The result
// is always a new StoreCollection, with key 0 when nothing fits.
StoreCollection* StoreObjectAccess::LookupItem(const CString& name)
{
    Db* db = Db::Workspace();
    if (!db)
        return new StoreCollection(0);
    std::string n = U8(name);
    std::string definition;
    {
        auto s = db->Query("SELECT form, value_key, type_name, definition FROM root WHERE name = ?", n);
        if (s.Step()) {
            if (!s.IsNull(1))
                return new StoreCollection(static_cast<StoreKey>(s.Int64(1)));
            if (s.Int(0) != 2)
                return new StoreCollection(0);
            // a query-form entry: the extent of its class, narrowed by its definition when it has one
            n = s.Text(2);
            definition = s.Text(3);
        }
    }
    const StoreTypeInfo* cls = Types(*db).Resolve(n);
    if (!cls || !(cls->IsClassLike() || cls->IsCollection()))
        return new StoreCollection(0);
    std::optional<StoreCondition> cond;
    if (!definition.empty()) {
        auto d = db->Query("SELECT cond FROM definition WHERE name = ?", definition);
        if (!d.Step())
            engine::Throw(kErrNotFound, "Definition '" + definition + "' is not defined.");
        // A definition without a condition is treated as blank text, which parses to a condition
        // that every object satisfies.
        const std::string text = d.IsNull(0) ? std::string() : d.Text(0);
        try {
            cond = StoreCondition::Parse(text);
            // a saved query is looked up without named values: one that needs them cannot be applied
            cond->Bind([](const std::string&) -> std::optional<StoreCondValue> { return std::nullopt; });
        } catch (const StoreConditionError& e) {
            engine::Throw(kErrNotFound, "Definition '" + definition + "': " + e.what());
        }
    }
    // the class's extent in address order
    StoreKey q = engine::QueryCollections::Create(*db, cls->Name());
    // The query collection exists from here on and belongs to nobody yet, so each way out by
    // exception has to release it.
    try {
        for (std::uint32_t seg : Heap::Of(*db).SegmentNumbers()) {
            bool has = false;
            // The usage figures tell whether a segment holds single objects of this class at all;
            // those without are skipped and need no walk.
            for (const auto& u : Heap::Of(*db).Usage(seg))
                if (u.typeId == cls->Id() && u.singles)
                    has = true;
            if (!has)
                continue;
            StoreObjectWalker walker(Heap::Of(*db).SegmentHandle(seg));
            StoreKey obj;
            std::uint32_t typeId;
            unsigned cnt;
            while (walker.NextBlock(obj, typeId, cnt)) {
                // The type id must be equal, so objects of derived classes are not part of the
                // extent, and cnt == 0 picks single objects over arrays. The condition fetches the
                // values of a path only when it asks for them.
                if (typeId == cls->Id() && cnt == 0 &&
                    (!cond || cond->Evaluate([&](std::size_t i, std::vector<StoreCondValue>& out) {
                        engine::PathValues(*db, obj, cond->Paths()[i], out);
                    })))
                    engine::QueryCollections::Append(*db, q, obj);
                walker.Step();
            }
        }
    } catch (const StoreConditionError& e) {
        // The definition's name is put in front of the message, because the condition error alone
        // does not tell which definition it came from.
        engine::QueryCollections::Release(*db, q);
        engine::Throw(kErrNotFound, "Definition '" + definition + "': " + e.what());
    } catch (...) {
        engine::QueryCollections::Release(*db, q);
        throw;
    }
    auto* c = new StoreCollection(q);
    // The returned collection becomes the owner of the query, which nothing else here holds on to.
    c->SetOwnsQuery(true);
    return c;
}

BOOL StoreObjectAccess::IsReference(const CString& t)
{
    // True leaves the switch for the closing return, and an array type throws kErrArrayType. False
    // is not final: the name may still be that of a collection class, which needs the workspace's
    // type registry to find out.
    switch (StoreTypeKind::IsReference(U8(t))) {
    case StoreTypeKind::Answer::True: break;
    case StoreTypeKind::Answer::False: {
        // an owned class or a collection class named by its own name
        Db* db = Db::Workspace();
        auto p = StoreTypeText::Parse(U8(t));
        if (db && p && p->base == StoreTypeText::Base::Class) {
            const StoreTypeInfo* c = Types(*db).Resolve(p->name);
            if (c && c->IsCollection())
                return TRUE;
        }
        return FALSE;
    }
    case StoreTypeKind::Answer::ArrayType: ThrowArray(t);
    }
    return TRUE;
}

BOOL StoreObjectAccess::IsTextValue(const CString& t)
{
    switch (StoreTypeKind::IsTextValue(U8(t))) {
    case StoreTypeKind::Answer::True: return TRUE;
    case StoreTypeKind::Answer::False: return FALSE;
    case StoreTypeKind::Answer::ArrayType: ThrowArray(t);
    }
    return FALSE;
}

BOOL StoreObjectAccess::HasFormat(const CString& format, const CString& className, int, int flag)
{
    Db* db = Db::Workspace();
    if (!db)
        return FALSE;
    const StoreTypeInfo* cls = Types(*db).Resolve(U8(className));
    return cls && cls->HasFormat(U8(format), flag == 1) ? TRUE : FALSE;
}

// ---------------------------------------------------------------------------------------------
// type resolvers

namespace {

const StoreTypeInfo* HeapTypeResolver(Db& db, std::uint32_t typeId)
{
    return Types(db).ById(typeId);
}

// Takes three sorts of handle: a type handle is its own answer, a list handle carries its type id
// inside, and anything else is described as a stored value. An unknown type, a missing workspace
// or a store exception gives 0.
StoreHandle RuntimeTypeOf(StoreHandle x)
{
    if (StoreTypeInfo::IsTypeHandle(x))
        return x;
    Db* db = Db::Workspace();
    if (!db)
        return 0;
    try {
        // The type id of a list handle sits in the 32 bits from bit 8 upwards: with id 5 they read
        // 0x500, and the shift by 8 gives 5 again. The mask removes the higher bits.
        if (x & engine::kListHandleBit)
            return StoreTypeInfo::ToHandle(Types(*db).ById(static_cast<std::uint32_t>((x >> 8) & 0xFFFFFFFFu)));
        ValueAt at;
        if (!engine::DescribeValue(*db, x, engine::Level::Outermost, at))
            return 0;
        if (at.kind == ValueAt::Object)
            return StoreTypeInfo::ToHandle(at.cls);
        return StoreTypeInfo::ToHandle(Types(*db).ForText(at.typeText));
    } catch (StoreException* e) {
        // Store exceptions are thrown as pointers, so the handler has to delete the object it
        // swallows.
        e->Delete();
        return 0;
    }
}

} // namespace

namespace engine {
// When not 0, ListEntries lists display names in place of member names, and ReadEntry accepts such
// a label as the entry.
int g_useAlternateName = 0;
void RegisterValueChecks();

// Connects the heap and the runtime to the two resolvers above and registers the value checks.
// Only the first call does so. The flag is set before the registrations, so a call arriving from
// within one of them returns at once.
void InstallTypeResolvers()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    RegisterValueChecks();
    SetTypeInfoResolver(&HeapTypeResolver);
    StoreRuntime::SetTypeResolver(&RuntimeTypeOf);
}
} // namespace engine
