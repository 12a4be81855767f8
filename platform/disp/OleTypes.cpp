/*
 * Allocates, measures and frees BSTR strings and converts GUIDs to and from their braced text. A
 * BSTR points just past a hidden length prefix, so strings made here must be freed with
 * SysFreeString, and SysStringLen works only on such pointers. The GUID parsers share
 * ParseGuidText, which accepts the form that GuidToString writes, with hex digits in either case.
 */
#include <platform/disp/OleTypes.h>

#include <QString>

#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// A BSTR block: 32-bit length in characters, the characters, a NUL.
constexpr size_t kPrefix = sizeof(uint32_t);

int HexValue(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

bool ParseHex(LPCOLESTR text, int count, uint64_t& out)
{
    // Each digit shifts in four bits, so 1F gives 1 and then 31. Up to 16 digits fit in out; the
    // callers here ask for 8 at most.
    out = 0;
    for (int i = 0; i < count; ++i) {
        const int v = HexValue(text[i]);
        if (v < 0)
            return false;
        out = (out << 4) | static_cast<uint64_t>(v);
    }
    return true;
}

bool ParseGuidText(LPCOLESTR t, GUID& g)
{
    if (!t)
        return false;
    // The length is tested first below, so the fixed positions are read only in a text of 38
    // characters.
    size_t n = 0;
    while (t[n])
        ++n;
    // {8-4-4-4-12}
    if (n != 38 || t[0] != u'{' || t[37] != u'}' || t[9] != u'-' || t[14] != u'-' || t[19] != u'-' || t[24] != u'-')
        return false;
    uint64_t v = 0;
    // Filled aside and assigned at the end, so a bad digit leaves g unchanged.
    GUID r{};
    if (!ParseHex(t + 1, 8, v))
        return false;
    r.Data1 = static_cast<uint32_t>(v);
    if (!ParseHex(t + 10, 4, v))
        return false;
    r.Data2 = static_cast<uint16_t>(v);
    if (!ParseHex(t + 15, 4, v))
        return false;
    r.Data3 = static_cast<uint16_t>(v);
    // The step from 22 to 25 skips the dash at 24.
    const int offsets[8] = {20, 22, 25, 27, 29, 31, 33, 35};
    for (int i = 0; i < 8; ++i) {
        if (!ParseHex(t + offsets[i], 2, v))
            return false;
        r.Data4[i] = static_cast<uint8_t>(v);
    }
    g = r;
    return true;
}

} // namespace

BSTR SysAllocStringLen(LPCOLESTR text, UINT length)
{
    // Three characters take 4 + (3 + 1) * 2 = 12 bytes, and the returned pointer lies 4 bytes into
    // the block.
    auto* block = static_cast<char*>(std::malloc(kPrefix + (size_t(length) + 1) * sizeof(OLECHAR)));
    if (!block)
        throw std::bad_alloc();
    const uint32_t len = length;
    std::memcpy(block, &len, kPrefix);
    auto* chars = reinterpret_cast<OLECHAR*>(block + kPrefix);
    if (text)
        std::memcpy(chars, text, size_t(length) * sizeof(OLECHAR));
    else
        std::memset(chars, 0, size_t(length) * sizeof(OLECHAR));
    chars[length] = 0;
    return chars;
}

BSTR SysAllocString(LPCOLESTR text)
{
    // A null text stays a null BSTR; it does not become an allocated empty one.
    if (!text)
        return nullptr;
    UINT n = 0;
    while (text[n])
        ++n;
    return SysAllocStringLen(text, n);
}

void SysFreeString(BSTR text)
{
    // free needs the address that malloc returned, which lies one prefix before the characters.
    if (text)
        std::free(reinterpret_cast<char*>(text) - kPrefix);
}

UINT SysStringLen(BSTR text)
{
    if (!text)
        return 0;
    uint32_t len = 0;
    std::memcpy(&len, reinterpret_cast<const char*>(text) - kPrefix, kPrefix);
    return len;
}

HRESULT CLSIDFromString(LPCOLESTR text, LPCLSID clsid)
{
    if (!clsid)
        return E_POINTER;
    return ParseGuidText(text, *clsid) ? S_OK : CO_E_CLASSSTRING;
}

HRESULT IIDFromString(LPCOLESTR text, IID* iid)
{
    return CLSIDFromString(text, iid);
}

namespace platform {

CString GuidToString(REFGUID g)
{
    const QString s =
        QString::asprintf("{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", g.Data1, g.Data2, g.Data3, g.Data4[0],
                          g.Data4[1], g.Data4[2], g.Data4[3], g.Data4[4], g.Data4[5], g.Data4[6], g.Data4[7]);
    return CString::FromQString(s);
}

BOOL ParseGuid(const CString& text, GUID* out)
{
    GUID g;
    if (!out || !ParseGuidText(static_cast<LPCTSTR>(text), g))
        return FALSE;
    *out = g;
    return TRUE;
}

} // namespace platform
