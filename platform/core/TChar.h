// The TCHAR string and character functions, and _stscanf.
// Number parsing never follows the locale. Character classes follow Unicode.
#pragma once

#include <platform/core/Types.h>

#include <cstddef>
#include <type_traits>

class CString;

typedef int errno_t;

size_t _tcslen(LPCTSTR s);
int _tcscmp(LPCTSTR a, LPCTSTR b);
int _tcsicmp(LPCTSTR a, LPCTSTR b);
int _tcsncmp(LPCTSTR a, LPCTSTR b, size_t n);
int _tcsnicmp(LPCTSTR a, LPCTSTR b, size_t n);
LPCTSTR _tcschr(LPCTSTR s, TCHAR ch);
LPCTSTR _tcsrchr(LPCTSTR s, TCHAR ch);
LPCTSTR _tcsstr(LPCTSTR s, LPCTSTR sub);
inline LPTSTR _tcschr(LPTSTR s, TCHAR ch)
{
    return const_cast<LPTSTR>(_tcschr(static_cast<LPCTSTR>(s), ch));
}
inline LPTSTR _tcsrchr(LPTSTR s, TCHAR ch)
{
    return const_cast<LPTSTR>(_tcsrchr(static_cast<LPCTSTR>(s), ch));
}
inline LPTSTR _tcsstr(LPTSTR s, LPCTSTR sub)
{
    return const_cast<LPTSTR>(_tcsstr(static_cast<LPCTSTR>(s), sub));
}
// 0 on success; 22 (invalid argument) for NULL pointers, 34 (range) when `size` is too small
// (the destination then holds the empty string).
errno_t _tcscpy_s(LPTSTR dst, size_t size, LPCTSTR src);
template <size_t N>
errno_t _tcscpy_s(TCHAR (&dst)[N], LPCTSTR src)
{
    return _tcscpy_s(dst, N, src);
}
// Copies at most n - 1 units and always terminates (when n > 0).
LPTSTR lstrcpyn(LPTSTR dst, LPCTSTR src, int n);
int lstrlen(LPCTSTR s);

int _ttoi(LPCTSTR s);
long _tcstol(LPCTSTR s, LPTSTR* end, int base);
unsigned long _tcstoul(LPCTSTR s, LPTSTR* end, int base);
double _tcstod(LPCTSTR s, LPTSTR* end);
double _tstof(LPCTSTR s);

int _istdigit(int ch);
int _istxdigit(int ch);
int _istalpha(int ch);
int _istalnum(int ch);
int _istspace(int ch);
int _istupper(int ch);
int _istlower(int ch);
int _istprint(int ch);
int _totupper(int ch);
int _totlower(int ch);
BOOL IsCharAlpha(TCHAR ch);
BOOL IsCharAlphaNumeric(TCHAR ch);
BOOL IsCharUpper(TCHAR ch);
BOOL IsCharLower(TCHAR ch);
// One character on (a surrogate pair is one character); at the terminator, the same pointer.
LPTSTR CharNext(LPCTSTR p);
// One character back, never before `start`.
LPTSTR CharPrev(LPCTSTR start, LPCTSTR p);

namespace platform::detail {

// One destination of _stscanf.
struct ScanArg {
    enum Kind : uint8_t {
        Int,
        UInt,
        Float,
        Double,
        String,
        Buffer,
        Invalid
    };
    Kind kind = Invalid;
    uint8_t size = 0; // bytes of an integer destination
    void* p = nullptr;
    size_t capacity = 0; // Buffer: units including the terminator; 0 = unknown
};

template <class P>
ScanArg MakeScanArgFromPointer(P* p, size_t capacity)
{
    ScanArg a;
    a.p = const_cast<std::remove_cv_t<P>*>(p);
    using T = std::remove_cv_t<P>;
    if constexpr (std::is_same_v<T, CString>) {
        a.kind = ScanArg::String;
    } else if constexpr (std::is_same_v<T, char16_t>) {
        a.kind = ScanArg::Buffer;
        a.capacity = capacity;
    } else if constexpr (std::is_same_v<T, double>) {
        a.kind = ScanArg::Double;
    } else if constexpr (std::is_same_v<T, float>) {
        a.kind = ScanArg::Float;
    } else if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool>) {
        a.kind = std::is_signed_v<T> ? ScanArg::Int : ScanArg::UInt;
        a.size = sizeof(T);
    }
    if constexpr (std::is_const_v<P>)
        a.kind = ScanArg::Invalid; // cannot write through a pointer to const
    return a;
}

template <class T>
ScanArg MakeScanArg(T& x)
{
    if constexpr (std::is_array_v<T>)
        return MakeScanArgFromPointer(&x[0], std::extent_v<T>);
    else if constexpr (std::is_pointer_v<T>)
        return MakeScanArgFromPointer(x, 0);
    else
        return ScanArg{};
}

int ScanImpl(LPCTSTR text, LPCTSTR fmt, ScanArg* args, size_t count);

} // namespace platform::detail

// Reads `text` by a scanf format: %d %i %u %x %o %ld %lu %hd %lld %f %lf %s %c %[set] %n,
// widths, %* suppression, literal and blank matching. %s/%c/%[ write into a CString* or a
// TCHAR buffer (an array, or a pointer with an explicit width). Returns the number of fields
// assigned, or -1 when the text ends before the first conversion.
template <class... Args>
int _stscanf(LPCTSTR text, LPCTSTR fmt, Args&&... args)
{
    platform::detail::ScanArg a[sizeof...(Args) + 1] = {platform::detail::MakeScanArg(args)...};
    return platform::detail::ScanImpl(text, fmt, a, sizeof...(Args));
}
