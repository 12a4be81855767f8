/*
 * Implements wide-string and character routines for UTF-16 text: length, comparison, search,
 * copying, number parsing, classification and a formatted scanner. The comparison functions all
 * run through one unit-by-unit loop that differs only in its folding step. The strtol-like
 * functions and the scanner share the same integer and floating-point parsers, which expect
 * leading blanks to be skipped by the caller and answer how many units they used, 0 meaning no
 * number. The callers turn that count into an end pointer or a new scan position and decide how
 * range errors are reported.
 */
#include <platform/core/CString.h>
#include <platform/core/TChar.h>

#include <QChar>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

// A null pointer counts as an empty string, which other functions here rely on, such as _tcsstr
// for a null `sub`.
size_t _tcslen(LPCTSTR s)
{
    size_t n = 0;
    if (s)
        while (s[n])
            ++n;
    return n;
}

// SIZE_MAX removes the length limit, so the comparison ends at the first difference or at a shared
// terminator. Neither pointer may be null.
int _tcscmp(LPCTSTR a, LPCTSTR b)
{
    return _tcsncmp(a, b, SIZE_MAX);
}

namespace {

// Compares at most n units of a and b after fold, up to the first NUL.
template <class Fold>
int CompareUnits(LPCTSTR a, LPCTSTR b, size_t n, Fold fold)
{
    for (size_t i = 0; i < n; ++i) {
        const char16_t ca = fold(a[i]), cb = fold(b[i]);
        if (ca != cb)
            return ca < cb ? -1 : 1;
        // Both units are equal here, so testing one is enough. Stopping at the shared terminator
        // keeps a limit longer than the strings from reading past them; when only one string ends,
        // its 0 differs above and the shorter string sorts first.
        if (!ca)
            return 0;
    }
    return 0;
}

} // namespace

int _tcsncmp(LPCTSTR a, LPCTSTR b, size_t n)
{
    return CompareUnits(a, b, n, [](char16_t c) { return c; });
}

int _tcsicmp(LPCTSTR a, LPCTSTR b)
{
    return _tcsnicmp(a, b, SIZE_MAX);
}

// Folding works on single units, so a character whose full folding is two letters is not expanded.
// The order is that of the folded code units and does not depend on the locale.
int _tcsnicmp(LPCTSTR a, LPCTSTR b, size_t n)
{
    return CompareUnits(a, b, n, [](char16_t c) { return char16_t(QChar(c).toCaseFolded().unicode()); });
}

LPCTSTR _tcschr(LPCTSTR s, TCHAR ch)
{
    for (;; ++s) {
        // The match is tested before the end, so searching for 0 gives the terminator's position
        // instead of null.
        if (*s == ch)
            return s;
        if (!*s)
            return nullptr;
    }
}

LPCTSTR _tcsrchr(LPCTSTR s, TCHAR ch)
{
    LPCTSTR found = nullptr;
    for (;; ++s) {
        // As in _tcschr, the terminator itself can match, because the end test comes after this
        // one.
        if (*s == ch)
            found = s;
        if (!*s)
            return found;
    }
}

LPCTSTR _tcsstr(LPCTSTR s, LPCTSTR sub)
{
    const size_t n = _tcslen(sub);
    // An empty or null `sub` matches at the very start, even when `s` is empty.
    if (n == 0)
        return s;
    for (; *s; ++s)
        if (_tcsncmp(s, sub, n) == 0)
            return s;
    return nullptr;
}

// On a null source or a lack of room the destination becomes an empty string instead of a cut one.
// A null `dst` or a size of 0 leaves nothing to write to, so only EINVAL is returned.
errno_t _tcscpy_s(LPTSTR dst, size_t size, LPCTSTR src)
{
    if (!dst || size == 0)
        return EINVAL;
    if (!src) {
        dst[0] = 0;
        return EINVAL;
    }
    const size_t n = _tcslen(src);
    // The terminator needs a unit too: with size 4, "abc" (n = 3) fits and "abcd" (n = 4) gives
    // ERANGE.
    if (n >= size) {
        dst[0] = 0;
        return ERANGE;
    }
    // memmove lets source and destination overlap; n + 1 carries the terminator along.
    std::memmove(dst, src, (n + 1) * sizeof(TCHAR));
    return 0;
}

// Unlike _tcscpy_s this truncates without an error: n = 4 and "abcdef" give "abc" plus the
// terminator. A null source yields an empty string. The cut is made by units, so it can separate a
// surrogate pair.
LPTSTR lstrcpyn(LPTSTR dst, LPCTSTR src, int n)
{
    if (!dst || n <= 0)
        return dst;
    int i = 0;
    if (src)
        for (; i < n - 1 && src[i]; ++i)
            dst[i] = src[i];
    dst[i] = 0;
    return dst;
}

int lstrlen(LPCTSTR s)
{
    return static_cast<int>(_tcslen(s));
}

namespace {

// The range from tab to carriage return covers tab, line feed, vertical tab, form feed and
// carriage return. Number parsing and scanning use this narrow set, not the Unicode one of
// _istspace.
bool IsAsciiSpace(char16_t c)
{
    return c == u' ' || (c >= u'\t' && c <= u'\r');
}

int DigitValue(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'z')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'Z')
        return c - u'A' + 10;
    // 99 is above every base up to 36, so a unit that is no digit, the terminator included, ends a
    // digit loop through the ordinary `< base` test.
    return 99;
}

// Parses an integer of at most `width` units from s (no leading blanks). base 0: C rules.
// Returns the units used (0: no number); `value` holds the magnitude with the sign applied
// modulo 2^64, `overflow` whether the magnitude exceeded 64 bits.
size_t ParseInteger(LPCTSTR s, size_t width, int base, bool& negative, unsigned long long& magnitude, bool& overflow)
{
    size_t i = 0;
    negative = false;
    overflow = false;
    magnitude = 0;
    if (i < width && (s[i] == u'+' || s[i] == u'-')) {
        negative = s[i] == u'-';
        ++i;
    }
    if (base == 0 || base == 16) {
        // The prefix is taken only when a hex digit follows within the width. "0x1F" is read from
        // the 1, while for "0xg" just the "0" is parsed and the scan stops at the x.
        if (i + 1 < width && s[i] == u'0' && (s[i + 1] == u'x' || s[i + 1] == u'X') && i + 2 < width &&
            DigitValue(s[i + 2]) < 16) {
            i += 2;
            base = 16;
        } else if (base == 0) {
            // A leading 0 is not skipped, so it counts as a digit and a lone "0" is still a
            // number. With base 0, "017" gives 15, and "09" stops after the 0 because 9 is not
            // octal.
            base = (i < width && s[i] == u'0') ? 8 : 10;
        }
    }
    const size_t digitsStart = i;
    while (i < width && s[i] && DigitValue(s[i]) < base) {
        const unsigned long long d = static_cast<unsigned long long>(DigitValue(s[i]));
        // The test is made before multiplying, since an unsigned product would wrap unnoticed.
        // After an overflow the loop keeps consuming digits, so the returned count still covers
        // the whole number.
        if (magnitude > (ULLONG_MAX - d) / static_cast<unsigned long long>(base))
            overflow = true;
        else
            magnitude = magnitude * static_cast<unsigned long long>(base) + d;
        ++i;
    }
    // A sign with no digit after it is not a number, so "+" answers 0 units used.
    if (i == digitsStart)
        return 0;
    return i;
}

// Finds the end of the number by hand and leaves the conversion to strtod. Only decimal forms
// pass: "inf" is rejected, and "0x10" is read as 0 with one unit used. `value` is left alone when
// 0 is returned.
size_t ParseDouble(LPCTSTR s, size_t width, double& value)
{
    std::string ascii;
    // Copying stops at the first unit outside ASCII, which cannot belong to a number. Each unit
    // becomes one char, so positions in `ascii` equal positions in `s`.
    for (size_t i = 0; i < width && s[i] && s[i] < 0x80; ++i)
        ascii.push_back(static_cast<char>(s[i]));
    // The longest prefix that is a number, in the C locale.
    size_t i = 0;
    auto digits = [&] {
        size_t n = 0;
        while (i < ascii.size() && ascii[i] >= '0' && ascii[i] <= '9')
            ++i, ++n;
        return n;
    };
    if (i < ascii.size() && (ascii[i] == '+' || ascii[i] == '-'))
        ++i;
    size_t n = digits();
    if (i < ascii.size() && ascii[i] == '.') {
        ++i;
        n += digits();
    }
    // Digits on both sides of the point are counted together, so "5." and ".5" are numbers but "."
    // and "-" are not.
    if (n == 0)
        return 0;
    if (i < ascii.size() && (ascii[i] == 'e' || ascii[i] == 'E')) {
        const size_t save = i;
        ++i;
        if (i < ascii.size() && (ascii[i] == '+' || ascii[i] == '-'))
            ++i;
        // An exponent without digits is given back: for "1e+" the index returns to the e, the
        // value is 1 and one unit is used.
        if (digits() == 0)
            i = save;
    }
    ascii.resize(i);
    // strtod follows the locale's decimal point: parse with '.' replaced as the locale wants.
    const char* point = localeconv()->decimal_point;
    if (point && std::strcmp(point, ".") != 0) {
        const size_t dot = ascii.find('.');
        if (dot != std::string::npos)
            ascii.replace(dot, 1, point);
    }
    value = std::strtod(ascii.c_str(), nullptr);
    // `i` counts units of the source text. It must not be taken from `ascii` after the
    // replacement, as a locale's decimal point may be longer than one byte.
    return i;
}

// Applies the sign and clamps to the range of T, setting errno to ERANGE when it clamps. `end` is
// set first, so it points past the digits even for a number out of range.
template <class T>
T ToSigned(bool negative, unsigned long long magnitude, bool overflow, LPTSTR* end, LPCTSTR s, size_t used)
{
    if (end)
        *end = const_cast<LPTSTR>(s + used);
    using U = std::make_unsigned_t<T>;
    // The negative side reaches one further than the positive: for a 64-bit T the limits are 2^63
    // for negative and 2^63 - 1 for positive numbers.
    const unsigned long long limit = negative ? static_cast<unsigned long long>(std::numeric_limits<T>::max()) + 1
                                              : static_cast<unsigned long long>(std::numeric_limits<T>::max());
    if (overflow || magnitude > limit) {
        errno = ERANGE;
        return negative ? std::numeric_limits<T>::min() : std::numeric_limits<T>::max();
    }
    // Negating in the unsigned type avoids signed overflow for the minimum, whose magnitude T
    // cannot hold.
    return negative ? static_cast<T>(static_cast<U>(0) - static_cast<U>(magnitude)) : static_cast<T>(magnitude);
}

} // namespace

// errno is written only on a range error and never cleared, so a caller that tests it must set it
// to 0 beforehand.
long _tcstol(LPCTSTR s, LPTSTR* end, int base)
{
    LPCTSTR p = s;
    while (IsAsciiSpace(*p))
        ++p;
    bool negative, overflow;
    unsigned long long magnitude;
    const size_t used = ParseInteger(p, SIZE_MAX, base, negative, magnitude, overflow);
    if (!used) {
        // Without a number `end` goes back to the original start, before any skipped blanks, so
        // `*end == s` tells a caller that nothing was parsed.
        if (end)
            *end = const_cast<LPTSTR>(s);
        return 0;
    }
    return ToSigned<long>(negative, magnitude, overflow, end, p, used);
}

unsigned long _tcstoul(LPCTSTR s, LPTSTR* end, int base)
{
    LPCTSTR p = s;
    while (IsAsciiSpace(*p))
        ++p;
    bool negative, overflow;
    unsigned long long magnitude;
    const size_t used = ParseInteger(p, SIZE_MAX, base, negative, magnitude, overflow);
    if (end)
        *end = const_cast<LPTSTR>(used ? p + used : s);
    if (!used)
        return 0;
    if (overflow || magnitude > ULONG_MAX) {
        errno = ERANGE;
        return ULONG_MAX;
    }
    // A minus sign is accepted and negates modulo the range of the type: "-1" gives ULONG_MAX
    // without ERANGE. Only the magnitude is range-checked.
    return negative ? 0ul - static_cast<unsigned long>(magnitude) : static_cast<unsigned long>(magnitude);
}

double _tcstod(LPCTSTR s, LPTSTR* end)
{
    LPCTSTR p = s;
    while (IsAsciiSpace(*p))
        ++p;
    double v = 0;
    const size_t used = ParseDouble(p, SIZE_MAX, v);
    if (end)
        *end = const_cast<LPTSTR>(used ? p + used : s);
    return used ? v : 0.0;
}

double _tstof(LPCTSTR s)
{
    return _tcstod(s, nullptr);
}

int _ttoi(LPCTSTR s)
{
    // Where long is wider than int, the tests below saturate values that fit long but not int:
    // "3000000000" gives INT_MAX for a 32-bit int. Text without a number gives 0.
    const long v = _tcstol(s, nullptr, 10);
    if (v > INT_MAX)
        return INT_MAX;
    if (v < INT_MIN)
        return INT_MIN;
    return static_cast<int>(v);
}

int _istdigit(int ch)
{
    return ch >= '0' && ch <= '9';
}
int _istxdigit(int ch)
{
    // The range is tested before narrowing; otherwise a value such as 0x10030 would be cut to '0'
    // and accepted.
    return ch >= 0 && ch < 0x80 && DigitValue(static_cast<char16_t>(ch)) < 16;
}
// This and the following Unicode tests look at a single UTF-16 unit, so one half of a surrogate
// pair is judged alone, not as the character it belongs to.
int _istalpha(int ch)
{
    return QChar(static_cast<char16_t>(ch)).isLetter();
}
int _istalnum(int ch)
{
    return QChar(static_cast<char16_t>(ch)).isLetterOrNumber();
}
// Accepts Unicode spaces such as U+00A0, which the number parsers and the scanner do not skip.
int _istspace(int ch)
{
    return QChar(static_cast<char16_t>(ch)).isSpace();
}
int _istupper(int ch)
{
    return QChar(static_cast<char16_t>(ch)).isUpper();
}
int _istlower(int ch)
{
    return QChar(static_cast<char16_t>(ch)).isLower();
}
int _istprint(int ch)
{
    return QChar(static_cast<char16_t>(ch)).isPrint();
}
// Maps one unit to one unit, so a letter whose capital form needs two characters stays as it is.
int _totupper(int ch)
{
    return QChar(static_cast<char16_t>(ch)).toUpper().unicode();
}
int _totlower(int ch)
{
    return QChar(static_cast<char16_t>(ch)).toLower().unicode();
}
BOOL IsCharAlpha(TCHAR ch)
{
    return QChar(ch).isLetter();
}
BOOL IsCharAlphaNumeric(TCHAR ch)
{
    return QChar(ch).isLetterOrNumber();
}
BOOL IsCharUpper(TCHAR ch)
{
    return QChar(ch).isUpper();
}
BOOL IsCharLower(TCHAR ch)
{
    return QChar(ch).isLower();
}

// Never moves past the terminator. A surrogate pair is stepped over as one character, and an
// unpaired surrogate as one unit.
LPTSTR CharNext(LPCTSTR p)
{
    if (!*p)
        return const_cast<LPTSTR>(p);
    // p[0] is not the terminator here, so p[1] is at worst the terminator and may be read.
    if (QChar::isHighSurrogate(p[0]) && QChar::isLowSurrogate(p[1]))
        return const_cast<LPTSTR>(p + 2);
    return const_cast<LPTSTR>(p + 1);
}

LPTSTR CharPrev(LPCTSTR start, LPCTSTR p)
{
    if (p <= start)
        return const_cast<LPTSTR>(start);
    // The distance is checked first so that p[-2] is not read before `start`.
    if (p - start >= 2 && QChar::isLowSurrogate(p[-1]) && QChar::isHighSurrogate(p[-2]))
        return const_cast<LPTSTR>(p - 2);
    return const_cast<LPTSTR>(p - 1);
}

// ---- _stscanf ---------------------------------------------------------------
namespace platform::detail {
namespace {

// The destination's own size decides the width written, and higher bits are dropped. For -1 the
// negation gives 64 one bits, so a 2-byte destination receives 0xFFFF, which is -1 when read as
// signed.
bool StoreInt(ScanArg& a, bool negative, unsigned long long magnitude)
{
    const unsigned long long v = negative ? 0ull - magnitude : magnitude;
    if (a.kind != ScanArg::Int && a.kind != ScanArg::UInt)
        return false;
    switch (a.size) {
    case 1: *static_cast<uint8_t*>(a.p) = static_cast<uint8_t>(v); break;
    case 2: *static_cast<uint16_t*>(a.p) = static_cast<uint16_t>(v); break;
    case 4: *static_cast<uint32_t*>(a.p) = static_cast<uint32_t>(v); break;
    case 8: *static_cast<uint64_t*>(a.p) = static_cast<uint64_t>(v); break;
    default: return false;
    }
    return true;
}

// Writes text to a string destination; false when the destination cannot take it.
bool StoreText(ScanArg& a, LPCTSTR s, size_t n, bool terminate)
{
    if (a.kind == ScanArg::String) {
        *static_cast<CString*>(a.p) = CString(s, static_cast<int>(n));
        return true;
    }
    if (a.kind != ScanArg::Buffer)
        return false;
    // A capacity of 0 means the size is unknown and turns this check off. With capacity 4, "abc"
    // and its terminator fit; four units fit only when no terminator is asked for.
    if (a.capacity && n + (terminate ? 1 : 0) > a.capacity)
        return false;
    auto* d = static_cast<char16_t*>(a.p);
    std::memcpy(d, s, n * sizeof(char16_t));
    if (terminate)
        d[n] = 0;
    return true;
}

} // namespace

// Walks `fmt` with `fi` and `text` with `ti`, taking one entry of `args` for each unsuppressed
// conversion. The result is the number of values assigned before the first mismatch; values
// already stored stay stored.
int ScanImpl(LPCTSTR text, LPCTSTR fmt, ScanArg* args, size_t count)
{
    if (!text || !fmt)
        return -1;
    size_t ti = 0, fi = 0, used = 0;
    int assigned = 0;
    bool converted = false; // any conversion attempted with input present
    auto next = [&]() -> ScanArg* { return used < count ? &args[used++] : nullptr; };
    // -1 is given only if the text ran out before any conversion began. Empty text with "%d" gives
    // -1, "5" with "%d %d" gives 1, and "5" with "%*d %d" gives 0 because the suppressed
    // conversion still counts as an attempt.
    auto inputEnded = [&]() { return assigned == 0 && !converted ? -1 : assigned; };

    while (fmt[fi]) {
        const char16_t f = fmt[fi];
        if (IsAsciiSpace(f)) {
            // A run of blanks in the format matches any run of blanks in the text, including none.
            while (IsAsciiSpace(fmt[fi]))
                ++fi;
            while (IsAsciiSpace(text[ti]))
                ++ti;
            continue;
        }
        if (f != u'%' || fmt[fi + 1] == u'%') {
            if (f == u'%')
                ++fi; // "%%" matches one '%'
            if (!text[ti])
                return inputEnded();
            if (text[ti] != fmt[fi])
                return assigned;
            ++ti;
            ++fi;
            continue;
        }
        ++fi;
        bool suppress = false;
        // A suppressed conversion consumes text but takes no destination and is not counted in the
        // result.
        if (fmt[fi] == u'*') {
            suppress = true;
            ++fi;
        }
        size_t width = 0;
        while (fmt[fi] >= u'0' && fmt[fi] <= u'9')
            width = width * 10 + static_cast<size_t>(fmt[fi++] - u'0');
        int size = 0;
        if (fmt[fi] == u'h') {
            ++fi;
            size = 2;
            if (fmt[fi] == u'h')
                ++fi, size = 1;
        } else if (fmt[fi] == u'l') {
            ++fi;
            size = 4;
            if (fmt[fi] == u'l')
                ++fi, size = 8;
        } else if (fmt[fi] == u'L') {
            ++fi;
            size = 8;
        } else if (fmt[fi] == u'I' && fmt[fi + 1] == u'6' && fmt[fi + 2] == u'4') {
            fi += 3;
            size = 8;
        }
        (void)size; // destinations carry their own size
        const char16_t conv = fmt[fi];
        // The format ended inside a conversion, as in "%5"; stopping here keeps `fi` from passing
        // the terminator.
        if (!conv)
            return assigned;
        ++fi;

        // Handled before the end-of-text test below so that it also works once all input is used.
        // "12" with "%d%n" stores 2 and returns 1, as the position is not counted as an
        // assignment.
        if (conv == u'n') {
            if (!suppress) {
                ScanArg* a = next();
                if (!a || !StoreInt(*a, false, ti)) {
                    ASSERT(!"%n needs an integer destination");
                    return assigned;
                }
            }
            continue;
        }

        // %c and %[ treat blanks as ordinary input, so skipping them here would lose characters.
        if (conv != u'c' && conv != u'[')
            while (IsAsciiSpace(text[ti]))
                ++ti;
        if (!text[ti])
            return inputEnded();
        converted = true;
        // A missing width and a width of 0 both mean no limit.
        const size_t limit = width ? width : SIZE_MAX;

        switch (conv) {
        case u'd':
        case u'i':
        case u'u':
        case u'x':
        case u'X':
        case u'o': {
            // Only %i detects the base from the prefix: "0x1F" gives 31 with %i, while %d reads
            // the 0 and leaves "x1F" for the rest of the format.
            const int base = conv == u'i' ? 0 : (conv == u'x' || conv == u'X') ? 16 : conv == u'o' ? 8 : 10;
            bool negative, overflow;
            unsigned long long magnitude;
            const size_t n = ParseInteger(text + ti, limit, base, negative, magnitude, overflow);
            if (!n)
                return assigned;
            ti += n;
            if (!suppress) {
                ScanArg* a = next();
                if (!a || !StoreInt(*a, negative, magnitude)) {
                    ASSERT(!"_stscanf destination does not fit its conversion");
                    return assigned;
                }
                ++assigned;
            }
            break;
        }
        case u'e':
        case u'E':
        case u'f':
        case u'g':
        case u'G': {
            double v = 0;
            const size_t n = ParseDouble(text + ti, limit, v);
            if (!n)
                return assigned;
            ti += n;
            if (!suppress) {
                ScanArg* a = next();
                // The pointer type must match exactly, since writing a double through a pointer to
                // float would overrun it.
                if (a && a->kind == ScanArg::Double)
                    *static_cast<double*>(a->p) = v;
                else if (a && a->kind == ScanArg::Float)
                    *static_cast<float*>(a->p) = static_cast<float>(v);
                else {
                    ASSERT(!"_stscanf destination does not fit its conversion");
                    return assigned;
                }
                ++assigned;
            }
            break;
        }
        case u's':
        case u'c':
        case u'[': {
            size_t n = 0;
            if (conv == u's') {
                while (n < limit && text[ti + n] && !IsAsciiSpace(text[ti + n]))
                    ++n;
            } else if (conv == u'c') {
                const size_t want = width ? width : 1;
                while (n < want && text[ti + n])
                    ++n;
                // %c needs its full width: "%3c" on "ab" fails and stores nothing.
                if (n < want)
                    return assigned;
            } else {
                bool negate = false;
                if (fmt[fi] == u'^') {
                    negate = true;
                    ++fi;
                }
                const size_t setStart = fi;
                // A ']' directly after '[' or '[^' is a member of the set, not its end, so it is
                // stepped over before the closing bracket is sought.
                if (fmt[fi] == u']')
                    ++fi;
                while (fmt[fi] && fmt[fi] != u']')
                    ++fi;
                if (!fmt[fi])
                    return assigned; // unterminated set
                // `setEnd` is the index of the closing bracket, excluded from the set, and `fi`
                // moves on to the format after it.
                const size_t setEnd = fi++;
                auto inSet = [&](char16_t c) {
                    for (size_t k = setStart; k < setEnd; ++k) {
                        // A '-' makes a range only with a member on both sides. In "[a-]" the set
                        // has two units, 0 + 2 < 2 is false, and both 'a' and '-' stand for
                        // themselves.
                        if (k + 2 < setEnd && fmt[k + 1] == u'-') { // a range a-z
                            if (c >= fmt[k] && c <= fmt[k + 2])
                                return true;
                            // With the loop's own increment this steps over all three units of the
                            // range.
                            k += 2;
                            continue;
                        }
                        if (fmt[k] == c)
                            return true;
                    }
                    return false;
                };
                // The end of the text is tested separately, because a negated set would otherwise
                // accept the terminator and run on.
                while (n < limit && text[ti + n] && inSet(text[ti + n]) != negate)
                    ++n;
                if (!n)
                    return assigned;
            }
            if (!suppress) {
                ScanArg* a = next();
                if (!a) {
                    ASSERT(!"_stscanf has too few destinations");
                    return assigned;
                }
                // A buffer of unknown size gives StoreText nothing to check against, so %s and %[
                // require a width as the bound.
                if (a->kind == ScanArg::Buffer && !a->capacity && !width && conv != u'c') {
                    ASSERT(!"_stscanf into a bare TCHAR pointer needs a width");
                    return assigned;
                }
                // %c stores exactly its characters into a buffer without a terminator; %s and %[
                // add one, so the buffer needs a unit beyond the width.
                if (!StoreText(*a, text + ti, n, conv != u'c')) {
                    ASSERT(!"_stscanf text does not fit its destination");
                    return assigned;
                }
                ++assigned;
            }
            ti += n;
            break;
        }
        default: ASSERT(!"unknown _stscanf conversion"); return assigned;
        }
    }
    return assigned;
}

} // namespace platform::detail
