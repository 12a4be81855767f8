// Basic types of the dispatch interface: GUIDs, BSTR, CY, type codes, status codes.
#pragma once

#include <platform/disp/DispCore.h>

#include <cstdint>

// ---- status codes -------------------------------------------------------------------------
#ifndef SUCCEEDED
#define SUCCEEDED(hr) (static_cast<HRESULT>(hr) >= 0)
#define FAILED(hr) (static_cast<HRESULT>(hr) < 0)
#endif

#ifndef S_OK
#define S_OK (static_cast<HRESULT>(0))
#endif
#ifndef S_FALSE
#define S_FALSE (static_cast<HRESULT>(1))
#endif
inline constexpr HRESULT E_NOTIMPL = HResult(0x80004001u);
inline constexpr HRESULT E_NOINTERFACE = HResult(0x80004002u);
inline constexpr HRESULT E_POINTER = HResult(0x80004003u);
inline constexpr HRESULT E_FAIL = HResult(0x80004005u);
inline constexpr HRESULT E_OUTOFMEMORY = HResult(0x8007000Eu);
inline constexpr HRESULT E_INVALIDARG = HResult(0x80070057u);
inline constexpr HRESULT DISP_E_MEMBERNOTFOUND = HResult(0x80020003u);
inline constexpr HRESULT DISP_E_PARAMNOTFOUND = HResult(0x80020004u);
inline constexpr HRESULT DISP_E_TYPEMISMATCH = HResult(0x80020005u);
inline constexpr HRESULT DISP_E_BADVARTYPE = HResult(0x80020008u);
inline constexpr HRESULT DISP_E_EXCEPTION = HResult(0x80020009u);
inline constexpr HRESULT DISP_E_OVERFLOW = HResult(0x8002000Au);
inline constexpr HRESULT DISP_E_BADPARAMCOUNT = HResult(0x8002000Eu);
inline constexpr HRESULT CO_E_CLASSSTRING = HResult(0x800401F3u);
inline constexpr HRESULT REGDB_E_CLASSNOTREG = HResult(0x80040154u);

// ---- GUID ---------------------------------------------------------------------------------
struct GUID {
    uint32_t Data1;
    uint16_t Data2;
    uint16_t Data3;
    uint8_t Data4[8];
};
using CLSID = GUID;
using IID = GUID;
using REFGUID = const GUID&;
using REFCLSID = const GUID&;
using REFIID = const GUID&;
using LPCLSID = CLSID*;

inline bool IsEqualGUID(REFGUID a, REFGUID b)
{
    if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3)
        return false;
    for (int i = 0; i < 8; ++i)
        if (a.Data4[i] != b.Data4[i])
            return false;
    return true;
}
inline bool IsEqualCLSID(REFCLSID a, REFCLSID b)
{
    return IsEqualGUID(a, b);
}
inline bool IsEqualIID(REFIID a, REFIID b)
{
    return IsEqualGUID(a, b);
}
inline bool operator==(REFGUID a, REFGUID b)
{
    return IsEqualGUID(a, b);
}
inline bool operator!=(REFGUID a, REFGUID b)
{
    return !IsEqualGUID(a, b);
}

inline constexpr GUID GUID_NULL = {0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};

// ---- strings ------------------------------------------------------------------------------
using OLECHAR = char16_t;
using LPOLESTR = OLECHAR*;
using LPCOLESTR = const OLECHAR*;
// A BSTR points at the first character; the length in characters (32 bits) sits just before it
// and a NUL follows the last character.
using BSTR = OLECHAR*;

BSTR SysAllocString(LPCOLESTR text);
BSTR SysAllocStringLen(LPCOLESTR text, UINT length);
void SysFreeString(BSTR text);
UINT SysStringLen(BSTR text);

// Parses "{xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}" (hex digits of either case).
// S_OK, or CO_E_CLASSSTRING with *clsid left unchanged.
HRESULT CLSIDFromString(LPCOLESTR text, LPCLSID clsid);
HRESULT IIDFromString(LPCOLESTR text, IID* iid);

namespace platform {
// The registry-style text of a GUID, upper-case hex in braces.
CString GuidToString(REFGUID guid);
// TRUE and *out set when text is a well-formed GUID text; FALSE otherwise.
BOOL ParseGuid(const CString& text, GUID* out);
} // namespace platform

// ---- currency, booleans, type codes ---------------------------------------------------------
struct CY {
    int64_t int64; // value x 10000
};
inline bool operator==(const CY& a, const CY& b)
{
    return a.int64 == b.int64;
}

using VARIANT_BOOL = int16_t;
#define VARIANT_TRUE (static_cast<VARIANT_BOOL>(-1))
#define VARIANT_FALSE (static_cast<VARIANT_BOOL>(0))

using VARTYPE = uint16_t;
enum : VARTYPE {
    VT_EMPTY = 0,
    VT_NULL = 1,
    VT_I2 = 2,
    VT_I4 = 3,
    VT_R4 = 4,
    VT_R8 = 5,
    VT_CY = 6,
    VT_BSTR = 8,
    VT_DISPATCH = 9,
    VT_ERROR = 10,
    VT_BOOL = 11,
    VT_VARIANT = 12,
    VT_UNKNOWN = 13,
    VT_BYREF = 0x4000,
    VT_TYPEMASK = 0x0FFF,
};

using DISPID = LONG;
enum : DISPID {
    DISPID_UNKNOWN = -1,
    DISPID_VALUE = 0,
    DISPID_PROPERTYPUT = -3,
    DISPID_BACKCOLOR = -501,
    DISPID_BORDERSTYLE = -504,
    DISPID_FONT = -512,
    DISPID_FORECOLOR = -513,
    DISPID_ENABLED = -514,
    DISPID_HWND = -515,
    DISPID_APPEARANCE = -520,
    DISPID_REFRESH = -550,
    DISPID_ABOUTBOX = -552,
};

enum : WORD {
    DISPATCH_METHOD = 1,
    DISPATCH_PROPERTYGET = 2,
    DISPATCH_PROPERTYPUT = 4,
    DISPATCH_PROPERTYPUTREF = 8,
};
