/*
 * Converts between store keys, their printed form and outside text, and checks or quotes names.
 * KeyText builds on AddressText, and ParseAddress reads back what either prints. DupForCaller and
 * StoreFree are a pair that must use the same allocator.
 */
#include <engine/core/StoreTypes.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

void StoreFree(void* p)
{
    std::free(p);
}

namespace engine {

std::string ToUtf8(const CString& s)
{
    return s.ToUtf8();
}

CString FromUtf8(std::string_view utf8)
{
    return CString::FromUtf8(utf8);
}

char* DupForCaller(std::string_view text)
{
    // Comes from malloc because StoreFree ends in free; the extra byte holds the terminator, so
    // empty text still yields a valid one-byte block.
    char* p = static_cast<char*>(std::malloc(text.size() + 1));
    if (!p)
        throw std::bad_alloc();
    std::memcpy(p, text.data(), text.size());
    p[text.size()] = '\0';
    return p;
}

std::string AddressText(StoreKey key)
{
    char buf[32];
    // The longest result is 10 digits, a colon and 8 hex digits, which fits the buffer with its
    // terminator.
    std::snprintf(buf, sizeof buf, "%u:%08x", KeySegment(key), KeyOffset(key));
    return buf;
}

std::string KeyText(StoreKey key)
{
    return "#" + AddressText(key);
}

// The key is written only on success. Digits are not padded or counted beyond needing one on each
// side: "2:a3f0" gives segment 2 and offset 0xa3f0, key 0x000000020000A3F0.
bool ParseAddress(std::string_view text, StoreKey& key)
{
    std::size_t i = 0;
    if (i < text.size() && text[i] == '#')
        ++i;
    std::uint64_t seg = 0;
    std::size_t digits = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++digits) {
        seg = seg * 10 + static_cast<unsigned>(text[i] - '0');
        // Testing after each digit keeps the 64-bit sum from wrapping: 4294967295 passes,
        // 4294967296 is refused however many digits follow.
        if (seg > 0xFFFFFFFFull)
            return false;
    }
    if (digits == 0 || i >= text.size() || text[i] != ':')
        return false;
    ++i;
    std::uint64_t off = 0;
    std::size_t hex = 0;
    // Runs to the end of the text, so a trailing blank or any other stray character fails the
    // parse.
    for (; i < text.size(); ++i, ++hex) {
        char c = text[i];
        unsigned v;
        if (c >= '0' && c <= '9')
            v = static_cast<unsigned>(c - '0');
        else if (c >= 'a' && c <= 'f')
            v = static_cast<unsigned>(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F')
            v = static_cast<unsigned>(c - 'A' + 10);
        else
            return false;
        off = off * 16 + v;
        if (off > 0xFFFFFFFFull)
            return false;
    }
    if (hex == 0)
        return false;
    key = MakeKey(static_cast<std::uint32_t>(seg), static_cast<std::uint32_t>(off));
    return true;
}

std::string QuoteName(std::string_view utf8)
{
    std::string out = "'";
    std::size_t i = 0, shown = 0;
    auto hex = [&](unsigned char c) {
        static const char digits[] = "0123456789abcdef";
        out += "\\x";
        out += digits[c >> 4];
        out += digits[c & 15];
    };
    while (i < utf8.size()) {
        // The limit counts source characters, not output bytes: a whole UTF-8 sequence or one
        // escaped byte is one. The mark appended here is U+2026 in UTF-8.
        if (shown == 128) {
            out += "\xE2\x80\xA6";
            break;
        }
        const unsigned char c = static_cast<unsigned char>(utf8[i]);
        ++shown;
        if (c == '\n')
            out += "\\n";
        else if (c == '\t')
            out += "\\t";
        else if (c == '\r')
            out += "\\r";
        else if (c < 0x20 || c == 0x7F)
            hex(c);
        else if (c < 0x80)
            out += static_cast<char>(c);
        else {
            // one whole UTF-8 sequence, or the lone byte escaped
            const std::size_t len = c >= 0xF0 && c < 0xF5 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 && c < 0xE0 ? 2 : 0;
            // A lead byte of 0xF5 or more gets a length of 3 above and is rejected here. The bytes
            // E2 82 AC are copied as one character, but E2 82 at the end of the text is too short
            // and comes out as \xe2\x82.
            bool whole = len > 0 && c < 0xF5 && i + len <= utf8.size();
            for (std::size_t k = 1; whole && k < len; ++k)
                whole = (static_cast<unsigned char>(utf8[i + k]) & 0xC0) == 0x80;
            if (whole) {
                out.append(utf8.substr(i, len));
                i += len;
                continue;
            }
            hex(c);
        }
        ++i;
    }
    return out + "'";
}

bool IsValidName(std::string_view utf8)
{
    // The limit is in bytes, so 128 two-byte letters, 256 bytes, are refused.
    if (utf8.empty() || utf8.size() > kMaxNameBytes)
        return false;
    for (unsigned char c : utf8)
        if (c < 0x20 || c == 0x7F)
            return false;
    return true;
}

} // namespace engine
