// Layouts of classes and compounds: the slot each member takes in its owner's body.
//
// Slots are packed in declaration order (no padding), base members first, so a body is exactly
// the sum of its slots. Slot widths:
//   scalar: its size; char: 1; text, oid, C*, owned C, set/list/bag<C>: 8; compound C: size(C);
//   T[N]..[M]: N*..*M*w(T) (row-major); T[]..[] and payload[]: 8 (the address of the array block).
// An alias is resolved to the type it names.
#pragma once

#include <engine/db/Schema.h>
#include <engine/types/StoreTypeText.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What a layout needs to know of a named class.
struct StoreClassShape {
    int kind = engine::kKindClass; // engine::kKindClass, kKindCompound, kKindCollection, kKindSpecial, kKindAlias
    std::uint32_t size = 0;        // body size (compounds are inlined with it)
    std::string aliasOf;           // alias: the type text it names
};

// name -> shape; nullopt for an unknown name.
using StoreClassLookup = std::function<std::optional<StoreClassShape>(std::string_view)>;

// How a member's slot holds its value.
enum class StoreSlotKind {
    Scalar,       // inline number (bool .. byte)
    Char,         // one inline character
    Compound,     // inline compound value
    FixedArray,   // inline fixed array (of any element)
    Text,         // address of a text block
    Reference,    // address of an object (C*, oid)
    Owned,        // address of an owned object (ordinary or special class C)
    Collection,   // address of a stored collection object
    DynamicArray, // address of an array block (also payload[])
    Payload       // a single payload byte (a payload type without dims)
};

struct StoreSlot {
    StoreSlotKind kind = StoreSlotKind::Scalar;
    std::uint64_t width = 0;
};

// The slot of a parsed type text; nullopt when a class name in it is unknown or the width
// overflows. An element of a fixed array is described by its own StoreSlot (ElementSlot).
std::optional<StoreSlot> SlotOf(const StoreTypeText& t, const StoreClassLookup& lookup);
// The slot of one element of an array type (the text without its first dimension).
std::optional<StoreSlot> ElementSlotOf(const StoreTypeText& t, const StoreClassLookup& lookup);

struct StoreLayoutMember {
    std::string name;
    std::string typeText;
    std::uint32_t offset = 0; // written by ComputeLayout
    std::uint32_t size = 0;   // written by ComputeLayout
};

// The largest body of one class (16 MB): larger layouts are refused.
constexpr std::uint64_t kMaxBodySize = 16u * 1024u * 1024u;

// Lays out members after a base body of baseSize bytes: writes each offset and size and returns
// the body size. nullopt (and error = a clear text) for a type text that does not parse, an
// unknown class, a duplicate member name or a body over kMaxBodySize.
std::optional<std::uint32_t> ComputeLayout(std::uint32_t baseSize, std::vector<StoreLayoutMember>& members,
                                           const StoreClassLookup& lookup, std::string* error);
