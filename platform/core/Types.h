// Scalar types and the small macros every layer of the program uses.
#pragma once

#include <cstddef>
#include <cstdint>

// ---- integers -------------------------------------------------------------
typedef int32_t BOOL;
#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

typedef uint8_t BYTE;
typedef uint16_t WORD;
typedef uint32_t DWORD;
typedef unsigned int UINT;
typedef int INT;
typedef int16_t SHORT;
typedef uint16_t USHORT;
typedef char CHAR;
typedef int32_t LONG;
typedef uint32_t ULONG;
// `long long`, not int64_t: on this platform int64_t is `long`, and the archive keeps
// `long` at four bytes while LONGLONG takes eight.
typedef long long LONGLONG;
typedef unsigned long long ULONGLONG;
typedef float FLOAT;
typedef double DOUBLE;

typedef uintptr_t WPARAM;
typedef intptr_t LPARAM;
typedef intptr_t LRESULT;
typedef uintptr_t UINT_PTR;
typedef intptr_t INT_PTR;
typedef intptr_t LONG_PTR;
typedef uintptr_t ULONG_PTR;
typedef uintptr_t DWORD_PTR;

typedef BOOL* PBOOL;
typedef BYTE* LPBYTE;
typedef WORD* LPWORD;
typedef DWORD* LPDWORD;
typedef DWORD* PDWORD;
typedef UINT* PUINT;
typedef LONG* LPLONG;
typedef int* LPINT;
typedef void* LPVOID;
typedef const void* LPCVOID;

// ---- characters (wide build: one TCHAR is one UTF-16 unit) -----------------
typedef char16_t TCHAR;
typedef char16_t WCHAR;
typedef TCHAR* LPTSTR;
typedef const TCHAR* LPCTSTR;
typedef WCHAR* LPWSTR;
typedef const WCHAR* LPCWSTR;
typedef char* LPSTR;
typedef const char* LPCSTR;

#define _T(x) u##x
#define _TEXT(x) u##x
#define TEXT(x) u##x

// ---- colours ---------------------------------------------------------------
typedef uint32_t COLORREF;
#define RGB(r, g, b) ((COLORREF)(((BYTE)(r)) | (((DWORD)(BYTE)(g)) << 8) | (((DWORD)(BYTE)(b)) << 16)))
#define GetRValue(c) ((BYTE)((c)&0xFF))
#define GetGValue(c) ((BYTE)(((c) >> 8) & 0xFF))
#define GetBValue(c) ((BYTE)(((c) >> 16) & 0xFF))
#define CLR_NONE 0xFFFFFFFFu
#define CLR_DEFAULT 0xFF000000u

// ---- word packing ----------------------------------------------------------
#define MAKEWORD(lo, hi) ((WORD)(((BYTE)(lo)) | (((WORD)(BYTE)(hi)) << 8)))
#define MAKELONG(lo, hi) ((LONG)(((WORD)(lo)) | (((DWORD)(WORD)(hi)) << 16)))
#define LOWORD(v) ((WORD)(((DWORD_PTR)(v)) & 0xFFFF))
#define HIWORD(v) ((WORD)((((DWORD_PTR)(v)) >> 16) & 0xFFFF))
#define LOBYTE(w) ((BYTE)(((DWORD_PTR)(w)) & 0xFF))
#define HIBYTE(w) ((BYTE)((((DWORD_PTR)(w)) >> 8) & 0xFF))
#define MAKEWPARAM(lo, hi) ((WPARAM)(DWORD)MAKELONG(lo, hi))
#define MAKELPARAM(lo, hi) ((LPARAM)(DWORD)MAKELONG(lo, hi))
#define MAKELRESULT(lo, hi) ((LRESULT)(DWORD)MAKELONG(lo, hi))
// Points packed in an LPARAM are signed 16-bit.
#define GET_X_LPARAM(lp) ((int)(SHORT)LOWORD(lp))
#define GET_Y_LPARAM(lp) ((int)(SHORT)HIWORD(lp))

// ---- plain geometry structs (the classes are in Geometry.h) ----------------
struct tagPOINT {
    LONG x;
    LONG y;
};
typedef tagPOINT POINT;
typedef POINT* LPPOINT;
typedef const POINT* LPCPOINT;

struct tagSIZE {
    LONG cx;
    LONG cy;
};
typedef tagSIZE SIZE;
typedef SIZE* LPSIZE;

struct tagRECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
};
typedef tagRECT RECT;
typedef RECT* LPRECT;
typedef const RECT* LPCRECT;

// ---- iteration position of the collections (opaque) -------------------------
struct __POSITION {};
typedef __POSITION* POSITION;

// ---- diagnostics -----------------------------------------------------------
namespace platform {
// Called when an ASSERT fails (debug builds). The default prints the place and aborts;
// tests may install their own handler to observe assertions. Returns the previous handler.
using AssertHandler = void (*)(const char* file, int line, const char* expr);
AssertHandler SetAssertHandler(AssertHandler handler);
namespace detail {
void AssertFailed(const char* file, int line, const char* expr);
}
} // namespace platform

#ifndef NDEBUG
#define ASSERT(e) ((e) ? (void)0 : ::platform::detail::AssertFailed(__FILE__, __LINE__, #e))
#define VERIFY(e) ASSERT(e)
#define ASSERT_VALID(p) ASSERT((p) != nullptr)
#else
#define ASSERT(e) ((void)0)
#define VERIFY(e) ((void)(e))
#define ASSERT_VALID(p) ((void)0)
#endif
// TRACE(fmt, args...) is defined in CString.h (it formats like CString::Format).

#ifndef _countof
#define _countof(a) (sizeof(a) / sizeof((a)[0]))
#endif

#ifndef UNUSED_ALWAYS
#define UNUSED_ALWAYS(x) ((void)(x))
#endif

#ifndef NULL
#define NULL nullptr
#endif

#define CALLBACK
#define WINAPI
#define PASCAL
#define AFXAPI
#define AFX_CDECL
