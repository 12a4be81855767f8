// Opaque handle types and the process-wide handle table.
//
// A handle's numeric value is a 32-bit id from one table: ids count up from 0x100 and are
// never reused within the process, so a stale handle never names a new object. No id shares
// its low word with a live window handle. Each entry records its kind; using a handle as
// the wrong kind asserts in debug builds and fails (NULL payload) in release builds.
// The window and drawing layers register their own objects here.
#pragma once

#include <platform/core/Types.h>

#include <cstddef>

#define DECLARE_HANDLE(name)                                                                                           \
    struct name##__ {                                                                                                  \
        int unused;                                                                                                    \
    };                                                                                                                 \
    typedef struct name##__* name

DECLARE_HANDLE(HWND);
DECLARE_HANDLE(HDC);
typedef void* HGDIOBJ;
DECLARE_HANDLE(HPEN);
DECLARE_HANDLE(HBRUSH);
DECLARE_HANDLE(HFONT);
DECLARE_HANDLE(HBITMAP);
DECLARE_HANDLE(HPALETTE);
DECLARE_HANDLE(HRGN);
DECLARE_HANDLE(HICON);
typedef HICON HCURSOR; // one kind family: icons and cursors are interchangeable
DECLARE_HANDLE(HMENU);
DECLARE_HANDLE(HACCEL);
DECLARE_HANDLE(HINSTANCE);
typedef HINSTANCE HMODULE;
DECLARE_HANDLE(HIMAGELIST);
DECLARE_HANDLE(HMETAFILE);
DECLARE_HANDLE(HENHMETAFILE);
DECLARE_HANDLE(HDRAWDIB);
typedef void* HGLOBAL;
typedef void* HLOCAL;
typedef void* HANDLE;

namespace platform {

enum class HandleKind : uint8_t {
    None = 0,
    Window,
    DC,
    Pen,
    Brush,
    Font,
    Bitmap,
    Palette,
    Region,
    Icon, // icons and cursors
    Menu,
    Accel,
    Global,
    Module,
    ImageList,
    MetaFile,
    EnhMetaFile,
    DrawDib,
    Other
};

// True for the kinds an HGDIOBJ may name (pen, brush, font, bitmap, palette, region).
bool IsGdiKind(HandleKind kind);

namespace detail {

// The table. Payloads belong to the registering layer; the table never frees them.
class Handles {
public:
    // Registers a payload and returns its new id (0 only if the id space is exhausted).
    static uint32_t Add(HandleKind kind, void* payload);
    // Forgets an id; returns false for an id that is not live.
    static bool Remove(uint32_t id);
    // The payload of a live id of the given kind; NULL when unknown or of another kind
    // (the latter asserts). HandleKind::None accepts any kind.
    static void* Lookup(uint32_t id, HandleKind kind);
    // The payload of a live GDI object of any GDI kind.
    static void* LookupGdi(uint32_t id);
    static bool SetPayload(uint32_t id, void* payload);
    static HandleKind KindOf(uint32_t id); // None when not live
    static bool IsLive(uint32_t id);
    static size_t LiveCount();
    static size_t LiveCount(HandleKind kind);
};

} // namespace detail

namespace test {
// Number of live entries in the handle table (leak checks in tests).
size_t LiveHandles();
} // namespace test

} // namespace platform

// Conversions between handles and their 32-bit ids.
template <class H>
inline ULONG HandleToUlong(H h)
{
    return static_cast<ULONG>(reinterpret_cast<uintptr_t>(h));
}
template <class H>
inline H UlongToHandle(ULONG v)
{
    return reinterpret_cast<H>(static_cast<uintptr_t>(v));
}
inline void* UlongToHandle(ULONG v)
{
    return reinterpret_cast<void*>(static_cast<uintptr_t>(v));
}
