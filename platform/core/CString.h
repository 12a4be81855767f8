// CString: the program's one string type, a QString held by value (implicitly shared, so
// copies are cheap). One TCHAR is one UTF-16 unit. Comparisons are ordinal; CompareNoCase
// folds case per unit; Collate follows the locale.
//
// Format is a variadic template over printf syntax
//   %[-+ 0#][width|*][.prec|*][h|l|ll|I64|I32](d i u x X o c s S f e E g G p %)
// %s takes a CString, an LPCTSTR, a QString or (decoded from the ANSI code page) a const
// char*; %c takes a TCHAR, a char or an int. A conversion that does not fit its argument
// (or has none) asserts in debug builds and prints '?'. Numbers never follow the locale.
#pragma once

#include <platform/core/Types.h>

#include <QString>

#include <string>
#include <string_view>
#include <type_traits>

class CString;

namespace platform::detail {

// One argument of Format or FormatMessage, captured without copying text.
struct FormatArg {
    enum Kind : uint8_t {
        Signed,
        Unsigned,
        Double,
        Char,
        Text,
        AnsiText,
        Pointer,
        Invalid
    };
    Kind kind = Invalid;
    uint8_t size = 0; // bytes of an integer argument
    union {
        long long i;
        unsigned long long u;
        double d;
        const void* p;
    };
    const char16_t* text = nullptr; // Text
    const char* ansi = nullptr;     // AnsiText
    qsizetype length = -1;          // -1: NUL-terminated

    FormatArg() : i(0) {}
};

FormatArg MakeFormatArg(const CString& s);
FormatArg MakeFormatArg(const QString& s);
FormatArg MakeFormatArg(const char16_t* s);
FormatArg MakeFormatArg(const char* s);
FormatArg MakeFormatArg(std::nullptr_t);
inline FormatArg MakeFormatArg(char16_t* s)
{
    return MakeFormatArg(static_cast<const char16_t*>(s));
}
inline FormatArg MakeFormatArg(char* s)
{
    return MakeFormatArg(static_cast<const char*>(s));
}
inline FormatArg MakeFormatArg(double v)
{
    FormatArg a;
    a.kind = FormatArg::Double;
    a.d = v;
    return a;
}
inline FormatArg MakeFormatArg(float v)
{
    return MakeFormatArg(static_cast<double>(v));
}
inline FormatArg MakeFormatArg(long double v)
{
    return MakeFormatArg(static_cast<double>(v));
}
inline FormatArg MakeFormatArg(char16_t c)
{
    FormatArg a;
    a.kind = FormatArg::Char;
    a.size = 2;
    a.u = c;
    return a;
}
inline FormatArg MakeFormatArg(char c)
{
    FormatArg a;
    a.kind = FormatArg::Char;
    a.size = 1;
    a.u = static_cast<unsigned char>(c);
    return a;
}
inline FormatArg MakeFormatArg(bool b)
{
    FormatArg a;
    a.kind = FormatArg::Signed;
    a.size = 4;
    a.i = b ? 1 : 0;
    return a;
}
template <class T>
requires(std::is_integral_v<T> || std::is_enum_v<T>) inline FormatArg MakeFormatArg(T v)
{
    FormatArg a;
    a.size = sizeof(T);
    if constexpr (std::is_enum_v<T>) {
        a.kind = FormatArg::Signed;
        a.i = static_cast<long long>(v);
    } else if constexpr (std::is_signed_v<T>) {
        a.kind = FormatArg::Signed;
        a.i = v;
    } else {
        a.kind = FormatArg::Unsigned;
        a.u = v;
    }
    return a;
}
template <class T>
requires(!std::is_same_v<std::remove_cv_t<T>, char16_t> && !std::is_same_v<std::remove_cv_t<T>, char>) inline FormatArg
    MakeFormatArg(T* p)
{
    FormatArg a;
    a.kind = FormatArg::Pointer;
    a.size = sizeof(void*);
    a.p = static_cast<const void*>(p);
    return a;
}

QString FormatImpl(const char16_t* fmt, const FormatArg* args, size_t count);
QString FormatMessageImpl(const char16_t* fmt, const FormatArg* args, size_t count);
void TraceImpl(const QString& text);

} // namespace platform::detail

class CString {
public:
    CString() = default;
    CString(const CString&) = default;
    CString(CString&&) noexcept = default;
    CString(LPCTSTR s);
    CString(LPCTSTR s, int n);
    explicit CString(TCHAR ch, int repeat = 1);
    CString(const char*) = delete; // narrow text only through FromAnsi / FromUtf8
    ~CString() = default;

    CString& operator=(const CString&) = default;
    CString& operator=(CString&&) noexcept = default;
    CString& operator=(LPCTSTR s);
    CString& operator=(TCHAR ch);

    // ---- access ----
    int GetLength() const { return static_cast<int>(m_str.size()); }
    BOOL IsEmpty() const { return m_str.isEmpty(); }
    void Empty() { m_str.clear(); }
    TCHAR GetAt(int i) const;
    void SetAt(int i, TCHAR ch);
    TCHAR operator[](int i) const { return GetAt(i); }
    operator LPCTSTR() const { return reinterpret_cast<LPCTSTR>(m_str.utf16()); }
    LPCTSTR GetString() const { return static_cast<LPCTSTR>(*this); }
    // A writable buffer of at least n units (plus the terminator) holding the text.
    LPTSTR GetBuffer(int n = 0);
    LPTSTR GetBufferSetLength(int n);
    // Ends buffer access: n >= 0 sets the length, -1 cuts at the first NUL.
    void ReleaseBuffer(int n = -1);
    void FreeExtra() { m_str.squeeze(); }
    void Preallocate(int n) { m_str.reserve(n); }

    // ---- comparison ----
    int Compare(LPCTSTR s) const;
    int CompareNoCase(LPCTSTR s) const;
    int Collate(LPCTSTR s) const;
    int CollateNoCase(LPCTSTR s) const;

    // ---- extraction and search ----
    CString Left(int n) const;
    CString Mid(int first) const;
    CString Mid(int first, int n) const;
    CString Right(int n) const;
    int Find(TCHAR ch, int start = 0) const;
    int Find(LPCTSTR sub, int start = 0) const;
    int ReverseFind(TCHAR ch) const;
    int FindOneOf(LPCTSTR set) const;
    CString SpanIncluding(LPCTSTR set) const;
    CString SpanExcluding(LPCTSTR set) const;
    // The next token delimited by any of `tokens`, from `start`; start becomes -1 at the end.
    CString Tokenize(LPCTSTR tokens, int& start) const;

    // ---- modification ----
    CString& operator+=(const CString& s);
    CString& operator+=(LPCTSTR s);
    CString& operator+=(TCHAR ch);
    void Append(LPCTSTR s, int n);
    void AppendChar(TCHAR ch) { *this += ch; }
    int Insert(int i, TCHAR ch);
    int Insert(int i, LPCTSTR s);
    int Delete(int i, int n = 1);
    int Replace(TCHAR from, TCHAR to);
    int Replace(LPCTSTR from, LPCTSTR to);
    int Remove(TCHAR ch);
    CString& MakeUpper();
    CString& MakeLower();
    CString& MakeReverse();
    CString& Trim();
    CString& Trim(TCHAR ch);
    CString& Trim(LPCTSTR set);
    CString& TrimLeft();
    CString& TrimLeft(TCHAR ch);
    CString& TrimLeft(LPCTSTR set);
    CString& TrimRight();
    CString& TrimRight(TCHAR ch);
    CString& TrimRight(LPCTSTR set);

    // ---- formatting ----
    template <class... Args>
    void Format(LPCTSTR fmt, const Args&... args)
    {
        const platform::detail::FormatArg a[sizeof...(Args) + 1] = {platform::detail::MakeFormatArg(args)...};
        m_str = platform::detail::FormatImpl(fmt, a, sizeof...(Args));
    }
    template <class... Args>
    void Format(UINT idFormat, const Args&... args)
    {
        CString fmt;
        fmt.LoadString(idFormat);
        Format(static_cast<LPCTSTR>(fmt), args...);
    }
    template <class... Args>
    void AppendFormat(LPCTSTR fmt, const Args&... args)
    {
        const platform::detail::FormatArg a[sizeof...(Args) + 1] = {platform::detail::MakeFormatArg(args)...};
        m_str += platform::detail::FormatImpl(fmt, a, sizeof...(Args));
    }
    // %1 .. %9 insert the arguments; %n!format! formats argument n with a printf conversion; %% is %.
    template <class... Args>
    void FormatMessage(LPCTSTR fmt, const Args&... args)
    {
        const platform::detail::FormatArg a[sizeof...(Args) + 1] = {platform::detail::MakeFormatArg(args)...};
        m_str = platform::detail::FormatMessageImpl(fmt, a, sizeof...(Args));
    }
    template <class... Args>
    void FormatMessage(UINT idFormat, const Args&... args)
    {
        CString fmt;
        fmt.LoadString(idFormat);
        FormatMessage(static_cast<LPCTSTR>(fmt), args...);
    }
    // The text of string resource `id`; FALSE (and an empty string) when there is none.
    BOOL LoadString(UINT id);

    // ---- interop (layer and controls) ----
    const QString& ToQString() const { return m_str; }
    static CString FromQString(const QString& s);
    // Bytes in the ANSI code page (1252); characters outside it become '?'.
    std::string ToAnsi() const;
    static CString FromAnsi(const char* s, int n = -1);
    static CString FromAnsi(std::string_view s) { return FromAnsi(s.data(), static_cast<int>(s.size())); }
    // True when every character has a byte in the ANSI code page.
    bool IsAnsiRepresentable() const;
    std::string ToUtf8() const;
    static CString FromUtf8(std::string_view s);

private:
    QString m_str;
    friend class CArchive;
};

// ---- concatenation ----
CString operator+(const CString& a, const CString& b);
CString operator+(const CString& a, LPCTSTR b);
CString operator+(LPCTSTR a, const CString& b);
CString operator+(const CString& a, TCHAR b);
CString operator+(TCHAR a, const CString& b);

// ---- comparison ----
inline bool operator==(const CString& a, const CString& b)
{
    return a.ToQString() == b.ToQString();
}
inline bool operator==(const CString& a, LPCTSTR b)
{
    return a.Compare(b) == 0;
}
inline bool operator==(LPCTSTR a, const CString& b)
{
    return b.Compare(a) == 0;
}
inline bool operator!=(const CString& a, const CString& b)
{
    return !(a == b);
}
inline bool operator!=(const CString& a, LPCTSTR b)
{
    return !(a == b);
}
inline bool operator!=(LPCTSTR a, const CString& b)
{
    return !(a == b);
}
inline bool operator<(const CString& a, const CString& b)
{
    return a.Compare(b) < 0;
}
inline bool operator<(const CString& a, LPCTSTR b)
{
    return a.Compare(b) < 0;
}
inline bool operator<(LPCTSTR a, const CString& b)
{
    return b.Compare(a) > 0;
}
inline bool operator>(const CString& a, const CString& b)
{
    return a.Compare(b) > 0;
}
inline bool operator>(const CString& a, LPCTSTR b)
{
    return a.Compare(b) > 0;
}
inline bool operator>(LPCTSTR a, const CString& b)
{
    return b.Compare(a) < 0;
}
inline bool operator<=(const CString& a, const CString& b)
{
    return a.Compare(b) <= 0;
}
inline bool operator<=(const CString& a, LPCTSTR b)
{
    return a.Compare(b) <= 0;
}
inline bool operator<=(LPCTSTR a, const CString& b)
{
    return b.Compare(a) >= 0;
}
inline bool operator>=(const CString& a, const CString& b)
{
    return a.Compare(b) >= 0;
}
inline bool operator>=(const CString& a, LPCTSTR b)
{
    return a.Compare(b) >= 0;
}
inline bool operator>=(LPCTSTR a, const CString& b)
{
    return b.Compare(a) <= 0;
}

// Hash for the maps (and std containers).
size_t qHash(const CString& s, size_t seed = 0) noexcept;
template <>
struct std::hash<CString> {
    size_t operator()(const CString& s) const noexcept { return ::qHash(s, 0); }
};

// %1 (and %2) in string resource `id` replaced by the texts.
void AfxFormatString1(CString& out, UINT id, LPCTSTR s1);
void AfxFormatString2(CString& out, UINT id, LPCTSTR s1, LPCTSTR s2);

#ifndef NDEBUG
#define TRACE(...) ::platform::detail::Trace(__VA_ARGS__)
namespace platform::detail {
template <class... Args>
void Trace(LPCTSTR fmt, const Args&... args)
{
    CString s;
    s.Format(fmt, args...);
    TraceImpl(s.ToQString());
}
} // namespace platform::detail
#else
#define TRACE(...) ((void)0)
#endif

#include <platform/core/TChar.h>
