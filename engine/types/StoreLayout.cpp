/*
 * Turns type texts into slots and member lists into packed offsets. ComputeLayout parses each
 * member's text and asks SlotOf for its width. SlotOf deals with the dimensions and leaves the
 * element to SingleSlot, which finds class names through ResolveClass and goes back to SlotOf when
 * an alias names something other than a plain class. Nothing is kept between calls: what is known
 * of named classes comes in through the lookup callback. A failure travels up as nullopt, and
 * ComputeLayout turns it into a message.
 */
#include <engine/types/StoreLayout.h>

#include <set>

namespace {

using engine::kKindAlias;
using engine::kKindClass;
using engine::kKindCollection;
using engine::kKindCompound;
using engine::kKindSpecial;

// Resolves aliases (at most 16 steps, so a cycle cannot loop).
std::optional<StoreClassShape> ResolveClass(std::string name, const StoreClassLookup& lookup,
                                            std::optional<StoreTypeText>* aliasTarget)
{
    for (int step = 0; step < 16; ++step) {
        if (!lookup)
            return std::nullopt;
        auto shape = lookup(name);
        if (!shape)
            return std::nullopt;
        if (shape->kind != kKindAlias)
            return shape;
        auto target = StoreTypeText::Parse(shape->aliasOf);
        if (!target)
            return std::nullopt;
        // Such a target cannot be looked up as a class, so its text goes back through aliasTarget.
        // The shape returned with it is still the alias's own, so the caller must test aliasTarget
        // before it reads the kind.
        if (target->base != StoreTypeText::Base::Class || target->pointer || target->HasDims()) {
            *aliasTarget = target;
            return shape;
        }
        name = target->name;
    }
    return std::nullopt;
}

std::optional<StoreSlot> SingleSlot(const StoreTypeText& t, const StoreClassLookup& lookup, int depth)
{
    using B = StoreTypeText::Base;
    if (depth > 16)
        return std::nullopt;
    switch (t.base) {
    case B::Scalar: {
        const StoreBuiltinType* b = FindBuiltinType(t.name);
        if (!b)
            return std::nullopt; // not a parsed text (a default or damaged one)
        return StoreSlot{StoreSlotKind::Scalar, b->size};
    }
    case B::Char: return StoreSlot{StoreSlotKind::Char, 1};
    case B::Text: return StoreSlot{StoreSlotKind::Text, 8};
    case B::Oid: return StoreSlot{StoreSlotKind::Reference, 8};
    case B::Payload: return StoreSlot{StoreSlotKind::Payload, 1};
    case B::Collection: return StoreSlot{StoreSlotKind::Collection, 8};
    case B::Class: break;
    }
    std::optional<StoreTypeText> aliasTarget;
    auto shape = ResolveClass(t.name, lookup, &aliasTarget);
    if (!shape)
        return std::nullopt;
    if (aliasTarget) { // an alias of a non-class type: lay out the named type
        StoreTypeText inner = *aliasTarget;
        if (t.pointer)
            return std::nullopt;
        auto slot = SlotOf(inner, lookup);
        return slot;
    }
    // Tested after the lookup, so a pointer to an unknown class has no slot even though its width
    // would be 8 in any case.
    if (t.pointer)
        return StoreSlot{StoreSlotKind::Reference, 8};
    switch (shape->kind) {
    case kKindCompound: return StoreSlot{StoreSlotKind::Compound, shape->size};
    case kKindCollection: return StoreSlot{StoreSlotKind::Collection, 8};
    case kKindClass:
    case kKindSpecial: return StoreSlot{StoreSlotKind::Owned, 8};
    default: return std::nullopt;
    }
}

} // namespace

std::optional<StoreSlot> SlotOf(const StoreTypeText& t, const StoreClassLookup& lookup)
{
    // The slot holds just the block's address, so the element type is not looked up and an unknown
    // class in it goes unnoticed here.
    if (t.IsDynamic())
        return StoreSlot{StoreSlotKind::DynamicArray, 8};
    auto elem = SingleSlot(t, lookup, 0);
    if (!elem)
        return std::nullopt;
    if (!t.HasDims())
        return elem;
    // A [10][5] array of a 24-byte compound grows from 24 to 240 to 1200 bytes; the limit is
    // tested after each factor, before the next one enlarges the product.
    std::uint64_t w = elem->width;
    for (auto d : t.dims) {
        w *= d;
        if (w > kMaxBodySize)
            return std::nullopt;
    }
    return StoreSlot{StoreSlotKind::FixedArray, w};
}

std::optional<StoreSlot> ElementSlotOf(const StoreTypeText& t, const StoreClassLookup& lookup)
{
    if (!t.HasDims())
        return std::nullopt;
    // Without its first dimension T[3][4] becomes T[4], so one element is itself a fixed array.
    StoreTypeText inner = t;
    inner.dims.erase(inner.dims.begin());
    // a level of a jagged array holds the addresses of the next level's blocks
    if (t.IsDynamic() && inner.HasDims())
        return StoreSlot{StoreSlotKind::Reference, 8};
    return SlotOf(inner, lookup);
}

std::optional<std::uint32_t> ComputeLayout(std::uint32_t baseSize, std::vector<StoreLayoutMember>& members,
                                           const StoreClassLookup& lookup, std::string* error)
{
    auto fail = [&](const std::string& why) -> std::optional<std::uint32_t> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    std::uint64_t off = baseSize;
    std::set<std::string> names;
    for (auto& m : members) {
        if (!names.insert(m.name).second)
            return fail("Member '" + m.name + "' is declared twice.");
        auto t = StoreTypeText::Parse(m.typeText);
        if (!t)
            return fail("'" + m.typeText + "' is not a type.");
        auto slot = SlotOf(*t, lookup);
        if (!slot)
            return fail("Type '" + m.typeText + "' of member '" + m.name + "' is not defined.");
        // After a base of 16 bytes, members of 4, 8 and 1 bytes get the offsets 16, 20 and 28, and
        // the body size is 29. Members are written as the loop goes, so after a failure the
        // earlier ones already hold new values.
        m.offset = static_cast<std::uint32_t>(off);
        m.size = static_cast<std::uint32_t>(slot->width);
        off += slot->width;
        if (off > kMaxBodySize)
            return fail("The layout exceeds " + std::to_string(kMaxBodySize) + " bytes.");
    }
    return static_cast<std::uint32_t>(off);
}
