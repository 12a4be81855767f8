// Types shared by every engine header: keys, handles, the not-set marker, engine-owned memory,
// and the conversions between the program's string type and the UTF-8 the store keeps.
#pragma once

#include <engine/core/Platform.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// A value's key: a store address packed as (segment << 32) | offset; 0 = no value.
using StoreKey = std::uint64_t;
// A key; or a type handle (bit 63 set); or a list descriptor (bit 62 set).
using StoreHandle = std::uint64_t;
// The program's one string type and its list.
using StoreText = CString;
using StoreTextList = CStringList;

// Callers preset int outputs to it; an output still holding it means "not answered".
inline constexpr int kNotSet = -2222;
// The same marker in a handle or key output (the int widened with its sign).
inline constexpr std::uint64_t kNotSetHandle = static_cast<std::uint64_t>(static_cast<std::int64_t>(kNotSet));

// Frees memory the engine handed out (names, byte buffers).
void StoreFree(void* p);

namespace engine {

inline constexpr std::uint32_t kSessionSegmentBase = 0x7FFF0000u; // segments only a connection has
inline constexpr StoreHandle kTypeHandleBit = 0x8000'0000'0000'0000ull;
inline constexpr StoreHandle kListHandleBit = 0x4000'0000'0000'0000ull;
inline constexpr std::size_t kMaxNameBytes = 255;
inline constexpr std::uint64_t kMaxValueBytes = 16u * 1024u * 1024u; // a text or array
inline constexpr std::size_t kMaxReadBytes = 65536;                  // one ReadBytes call

constexpr std::uint32_t KeySegment(StoreKey k)
{
    return static_cast<std::uint32_t>(k >> 32);
}
constexpr std::uint32_t KeyOffset(StoreKey k)
{
    return static_cast<std::uint32_t>(k & 0xFFFFFFFFu);
}
constexpr StoreKey MakeKey(std::uint32_t segment, std::uint32_t offset)
{
    return (static_cast<StoreKey>(segment) << 32) | offset;
}
constexpr bool IsSessionSegment(std::uint32_t segment)
{
    return segment >= kSessionSegmentBase;
}

// UTF-8 <-> the program's string type. Invalid UTF-8 bytes become U+FFFD.
std::string ToUtf8(const CString& s);
CString FromUtf8(std::string_view utf8);

// A copy of text in memory released with StoreFree.
char* DupForCaller(std::string_view text);

// "2:0000a3f0" and "#2:0000a3f0".
std::string AddressText(StoreKey key);
std::string KeyText(StoreKey key);
// Parses "S:OOOOOOOO" or "#S:OOOOOOOO" (offset in hex); false when the text is not one.
bool ParseAddress(std::string_view text, StoreKey& key);

// A name valid for the store: 1..255 bytes of UTF-8, no control characters.
bool IsValidName(std::string_view utf8);
// A name (or any outside text) quoted for a message: in single quotes, control characters as
// \n, \t, \r or \xHH, bytes that are no UTF-8 as \xHH, at most 128 characters (then "…").
std::string QuoteName(std::string_view utf8);

} // namespace engine
