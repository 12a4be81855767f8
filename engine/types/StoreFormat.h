// One-line renderings of stored values and the member display formats.
//
// A display format is a mask of one type bit and one kind bit, plus a one-character text:
//   type 0x1 decimal, 0x2 hexadecimal, 0x4 octal, 0x100 binary, 0x8 character, 0x10 natural
//   kind 0x20 plain, 0x40 grouped by three with ',', 0x80 grouped with the format's own text
// Hexadecimal, octal and binary show an integer's bit pattern in its own width (so -1 as int8
// is 0xff); a float in hexadecimal shows its IEEE bits; octal, binary and character show floats
// as decimal. All texts are UTF-8.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

enum StoreFormatBits : int {
    kFmtDecimal = 0x1,
    kFmtHex = 0x2,
    kFmtOctal = 0x4,
    kFmtChar = 0x8,
    kFmtNatural = 0x10,
    kFmtBinary = 0x100,
    kFmtPlain = 0x20,
    kFmtGrouped = 0x40,
    kFmtSeparated = 0x80
};

struct StoreDisplayFormat {
    int mask = kFmtDecimal | kFmtPlain;
    std::string separator = "'"; // the one-character text of kind 0x80
};

namespace StoreFormat {

// An integer of `width` bytes (1, 2, 4, 8); isSigned picks how `bits` is read.
std::string Integer(std::uint64_t bits, int width, bool isSigned, const StoreDisplayFormat& f);
// A float32 (isFloat32) or float64. Natural: the shortest text that reads back to the value,
// fixed or with an exponent as %g would write it at full precision (10, 1500, 1e+300).
std::string Float(double v, bool isFloat32, const StoreDisplayFormat& f);
// The same from the stored IEEE bits (the low 32 of them for a float32): hexadecimal shows the
// bits as they are, NaN payloads and infinities included.
std::string FloatBits(std::uint64_t bits, bool isFloat32, const StoreDisplayFormat& f);
std::string Bool(bool v);
// Seconds since 1970 UTC as "yyyy-mm-dd hh:mm:ss"; the time part is dropped at midnight.
std::string Date(std::int64_t seconds);
// Parses the Date form back (either form); false when it does not parse.
bool ParseDate(std::string_view text, std::int64_t& seconds);
// Text up to the first 0 byte, control characters shown as a middle dot.
std::string Text(std::string_view bytes);
// The first 16 bytes in hex ("00 1a ff …") and " (n bytes)".
std::string Bytes(const unsigned char* data, std::size_t shown, std::size_t total);
// Decimal grouped by ',' (quantities).
std::string Grouped(std::uint64_t n);
// Cuts a UTF-8 text to at most `limit` bytes (on a character boundary) ending with "…".
// Returns true when it cut.
bool Cut(std::string& text, std::size_t limit);
// Cuts to at most `chars` characters ending with "…" (labels).
std::string CutChars(std::string_view text, std::size_t chars);

// The ellipsis every cut text ends with.
inline constexpr const char* kEllipsis = "\xE2\x80\xA6";

} // namespace StoreFormat
