// The printf-style formatter behind CString::Format and FormatMessage.
#include <platform/core/CString.h>
#include <platform/core/System.h>

#include <QDebug>

#include <clocale>
#include <cstdio>
#include <locale.h>
#include <algorithm>
#include <string>

namespace platform::detail {
namespace {

// One parsed % specification. -1 in width or precision means the format gave none, which differs
// from 0: "%.0f" rounds to a whole number, while "%f" leaves snprintf its default precision.
struct Conversion {
    bool left = false, plus = false, space = false, zero = false, alt = false;
    int width = -1;
    int precision = -1;
    int size = 0; // 0 natural, 1 hh, 2 h, 4 l / I32, 8 ll / I64
    char16_t conv = 0;
};

// snprintf with the C locale, whatever the process locale is.
std::string CFormat(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

std::string CFormat(const char* fmt, ...)
{
    // Created once and kept for the life of the process. If newlocale fails, formatting goes on in
    // the current locale.
    static locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    // uselocale switches only the calling thread, so other threads keep their locale; the old one
    // is put back before returning.
    locale_t old = cLocale ? uselocale(cLocale) : static_cast<locale_t>(nullptr);
    va_list ap;
    va_start(ap, fmt);
    va_list ap2;
    // The first vsnprintf uses up ap, so a second pass needs its own copy.
    va_copy(ap2, ap);
    char small[128];
    int n = std::vsnprintf(small, sizeof small, fmt, ap);
    std::string out;
    if (n >= 0 && n < static_cast<int>(sizeof small)) {
        out.assign(small, static_cast<size_t>(n));
    } else if (n >= 0) {
        // vsnprintf returned the full length needed, without the terminator. For n = 200 the
        // string grows to 201 so the terminator fits, then is cut back to 200. A negative n is an
        // error and leaves the result empty.
        out.resize(static_cast<size_t>(n) + 1);
        std::vsnprintf(out.data(), out.size(), fmt, ap2);
        out.resize(static_cast<size_t>(n));
    }
    va_end(ap2);
    va_end(ap);
    if (cLocale)
        uselocale(old);
    return out;
}

// Builds the specification up to, but not including, the length modifier and conversion letter,
// which the caller appends. Left, width 8 and precision 3 give "%-8.3". The 0 flag has to come
// before the width, or it would be read as one of its digits.
std::string Flags(const Conversion& s, bool numeric)
{
    std::string f = "%";
    if (s.left)
        f += '-';
    if (numeric) {
        if (s.plus)
            f += '+';
        if (s.space)
            f += ' ';
        if (s.zero)
            f += '0';
        if (s.alt)
            f += '#';
    }
    if (s.width >= 0)
        f += std::to_string(s.width);
    if (s.precision >= 0) {
        f += '.';
        f += std::to_string(s.precision);
    }
    return f;
}

// Fills with spaces up to the width, counted in UTF-16 units: "ab" at width 5 gets three. An
// absent width (-1) is never above the body's size, so it adds nothing, and a longer body is not
// cut. The zero flag has no effect here.
void Pad(QString& out, const QString& body, const Conversion& s)
{
    const qsizetype pad = s.width > body.size() ? s.width - body.size() : 0;
    if (!s.left)
        out += QString(pad, QChar(u' '));
    out += body;
    if (s.left)
        out += QString(pad, QChar(u' '));
}

// Leaves a visible '?' in the output, so a bad argument spoils one conversion and the rest of the
// text is still formatted.
void Mismatch(QString& out)
{
    ASSERT(!"format argument does not fit its conversion");
    out += QChar(u'?');
}

bool IsInteger(const FormatArg& a)
{
    return a.kind == FormatArg::Signed || a.kind == FormatArg::Unsigned || a.kind == FormatArg::Char;
}

// Cuts the value to the given number of bytes and sign-extends it again. The modifier decides the
// width; without one the argument's own size does, or 4 if that is unknown too. 70000 under %hd
// becomes 4464.
long long SignedValue(const FormatArg& a, int size)
{
    unsigned long long raw = a.kind == FormatArg::Signed ? static_cast<unsigned long long>(a.i) : a.u;
    int bytes = size ? size : (a.size ? a.size : 4);
    if (size == 4 && a.size == 8)
        bytes = 8; // %ld with a 64-bit value: keep the value
    switch (bytes) {
    case 1: return static_cast<signed char>(raw);
    case 2: return static_cast<short>(raw);
    case 4: return static_cast<int>(raw);
    default: return static_cast<long long>(raw);
    }
}

// Same choice of width as SignedValue, but masked instead of sign-extended: a 4-byte -1 under %lx
// gives FFFFFFFF, and under %llx sixteen F digits.
unsigned long long UnsignedValue(const FormatArg& a, int size)
{
    unsigned long long raw = a.kind == FormatArg::Signed ? static_cast<unsigned long long>(a.i) : a.u;
    int bytes = size ? size : (a.size ? a.size : 4);
    if (size == 4 && a.size == 8)
        bytes = 8;
    if (size == 8 && a.kind == FormatArg::Signed)
        raw = static_cast<unsigned long long>(a.i); // sign-extended to 64 bits
    switch (bytes) {
    case 1: return raw & 0xFFu;
    case 2: return raw & 0xFFFFu;
    case 4: return raw & 0xFFFFFFFFu;
    default: return raw;
    }
}

// A length of 0 or more is taken as it is, so embedded zero characters are kept; a negative one
// means the text runs to its terminator. Null pointers become "(null)".
QString TextOf(const FormatArg& a)
{
    if (a.kind == FormatArg::Text) {
        if (!a.text)
            return QStringLiteral("(null)");
        return a.length >= 0 ? QString(reinterpret_cast<const QChar*>(a.text), a.length) : QString::fromUtf16(a.text);
    }
    if (!a.ansi)
        return QStringLiteral("(null)");
    return CString::FromAnsi(a.ansi).ToQString();
}

// Formats one conversion of `s` with argument `a` (NULL: missing) onto `out`.
void FormatOne(QString& out, const Conversion& s, const FormatArg* a)
{
    switch (s.conv) {
    case u'd':
    case u'i':
        if (!a || !IsInteger(*a))
            return Mismatch(out);
        // SignedValue has already applied the size and returns 64 bits, so the specification uses
        // ll whatever modifier the format had.
        out += QString::fromLatin1(CFormat((Flags(s, true) + "lld").c_str(), SignedValue(*a, s.size)));
        return;
    case u'u':
    case u'x':
    case u'X':
    case u'o': {
        if (!a || !IsInteger(*a))
            return Mismatch(out);
        const std::string f = Flags(s, true) + "ll" + static_cast<char>(s.conv);
        out += QString::fromLatin1(CFormat(f.c_str(), UnsignedValue(*a, s.size)));
        return;
    }
    case u'c':
        if (!a || !IsInteger(*a))
            return Mismatch(out);
        // Takes the low 16 bits as a single UTF-16 unit, so a character outside the basic plane
        // cannot be printed by one %c.
        Pad(out, QString(QChar(static_cast<char16_t>(a->u))), s);
        return;
    case u's':
    case u'S': {
        if (!a || (a->kind != FormatArg::Text && a->kind != FormatArg::AnsiText))
            return Mismatch(out);
        QString t = TextOf(*a);
        // Cut before padding, so that the width applies to the shortened text: "%5.3s" with
        // "abcdef" gives two spaces and "abc".
        if (s.precision >= 0 && t.size() > s.precision)
            t.truncate(s.precision);
        Pad(out, t, s);
        return;
    }
    case u'f':
    case u'F':
    case u'e':
    case u'E':
    case u'g':
    case u'G':
    case u'a':
    case u'A': {
        if (!a || a->kind != FormatArg::Double)
            return Mismatch(out);
        const std::string f = Flags(s, true) + static_cast<char>(s.conv);
        out += QString::fromLatin1(CFormat(f.c_str(), a->d));
        return;
    }
    case u'p': {
        // Text arguments print their address here, not their characters. An unsigned integer is
        // accepted only if it is as wide as a pointer.
        if (!a || (a->kind != FormatArg::Pointer && a->kind != FormatArg::Text && a->kind != FormatArg::AnsiText &&
                   !(a->kind == FormatArg::Unsigned && a->size == sizeof(void*))))
            return Mismatch(out);
        const void* p = a->kind == FormatArg::Text       ? static_cast<const void*>(a->text)
                        : a->kind == FormatArg::AnsiText ? static_cast<const void*>(a->ansi)
                        : a->kind == FormatArg::Pointer  ? a->p
                                                         : reinterpret_cast<const void*>(a->u);
        // Uppercase hex without a 0x prefix, zero-filled to the full pointer size: with 8-byte
        // pointers 0x1F prints as 000000000000001F. Precision is ignored and the width is applied
        // by Pad.
        const std::string body = CFormat("%0*llX", static_cast<int>(2 * sizeof(void*)),
                                         static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(p)));
        Pad(out, QString::fromLatin1(body), s);
        return;
    }
    // The argument for an unknown letter is already taken by FormatImpl, so the conversions after
    // it still get their own arguments.
    default: return Mismatch(out);
    }
}

// Parses a conversion after its '%' at fmt[i]; `next` hands out arguments for '*'.
template <class Next>
bool ParseConversion(const char16_t* fmt, size_t& i, Conversion& s, Next next)
{
    for (;; ++i) {
        const char16_t c = fmt[i];
        if (c == u'-')
            s.left = true;
        else if (c == u'+')
            s.plus = true;
        else if (c == u' ')
            s.space = true;
        else if (c == u'0')
            s.zero = true;
        else if (c == u'#')
            s.alt = true;
        else
            break;
    }
    // A width or precision: digits, or '*' taking an integer argument. -1 when absent.
    auto readInt = [&]() -> int {
        if (fmt[i] == u'*') {
            ++i;
            const FormatArg* a = next();
            if (!a || !IsInteger(*a)) {
                ASSERT(!"format width or precision is not an integer");
                return -1;
            }
            return static_cast<int>(SignedValue(*a, 0));
        }
        if (fmt[i] < u'0' || fmt[i] > u'9')
            return -1;
        long long n = 0;
        while (fmt[i] >= u'0' && fmt[i] <= u'9') {
            // Stops adding digits once n has six, which keeps it within int while the loop still
            // skips the rest: 12345678 is read as 123456.
            if (n < 100000)
                n = n * 10 + (fmt[i] - u'0');
            ++i;
        }
        return static_cast<int>(n);
    };
    // Handled apart from readInt because a negative width has a meaning: -10 becomes width 10,
    // left-justified. In readInt's result a negative number would read as "absent".
    if (fmt[i] == u'*') {
        ++i;
        const FormatArg* a = next();
        if (a && IsInteger(*a)) {
            long long v = SignedValue(*a, 0);
            if (v < 0) { // a negative '*' width left-justifies
                s.left = true;
                v = -v;
            }
            s.width = static_cast<int>(std::min<long long>(v, 100000));
        } else {
            ASSERT(!"format width is not an integer");
        }
    } else {
        s.width = readInt();
    }
    if (fmt[i] == u'.') {
        ++i;
        // A '.' with no number after it means precision 0, not an absent one.
        const bool digits = fmt[i] == u'*' || (fmt[i] >= u'0' && fmt[i] <= u'9');
        s.precision = digits ? readInt() : 0;
        // A negative '*' precision counts as if none had been given.
        if (s.precision < 0)
            s.precision = -1;
    }
    // size modifiers
    if (fmt[i] == u'h') {
        ++i;
        s.size = 2;
        if (fmt[i] == u'h') {
            ++i;
            s.size = 1;
        }
    } else if (fmt[i] == u'l') {
        ++i;
        s.size = 4;
        if (fmt[i] == u'l') {
            ++i;
            s.size = 8;
        }
    } else if (fmt[i] == u'L' || fmt[i] == u'q' || fmt[i] == u'j' || fmt[i] == u'z' || fmt[i] == u't') {
        ++i;
        s.size = 8;
    } else if (fmt[i] == u'I') {
        // I64 and I32 must be tried before a bare I, which stands for 8 bytes. The tests stop at
        // the first character that differs, so they do not read past the terminator.
        if (fmt[i + 1] == u'6' && fmt[i + 2] == u'4') {
            i += 3;
            s.size = 8;
        } else if (fmt[i + 1] == u'3' && fmt[i + 2] == u'2') {
            i += 3;
            s.size = 4;
        } else {
            ++i;
            s.size = 8;
        }
    } else if (fmt[i] == u'w') {
        // The w is skipped without effect, since text arguments carry their own kind and %ws
        // prints like %s.
        ++i;
    }
    // The format ended inside the conversion, as in "%5". FormatImpl then stops and prints nothing
    // for it.
    if (!fmt[i])
        return false;
    s.conv = fmt[i++];
    return true;
}

} // namespace

// Walks the format once, copying plain runs and formatting each conversion with the next unused
// arguments. Arguments left over are ignored.
QString FormatImpl(const char16_t* fmt, const FormatArg* args, size_t count)
{
    QString out;
    if (!fmt)
        return out;
    size_t used = 0;
    // Gives out arguments in order, then null once they run out, which FormatOne turns into '?'.
    // With "%*d" and the arguments 5 and 42, parsing takes 5 as the width and 42 is left as the
    // value.
    auto next = [&]() -> const FormatArg* { return used < count ? &args[used++] : nullptr; };
    size_t i = 0;
    while (fmt[i]) {
        const char16_t c = fmt[i];
        if (c != u'%') {
            size_t j = i;
            while (fmt[j] && fmt[j] != u'%')
                ++j;
            out.append(reinterpret_cast<const QChar*>(fmt + i), static_cast<qsizetype>(j - i));
            i = j;
            continue;
        }
        ++i;
        if (fmt[i] == u'%') {
            out += QChar(u'%');
            ++i;
            continue;
        }
        Conversion s;
        if (!ParseConversion(fmt, i, s, next))
            break; // a lone '%' at the end
        FormatOne(out, s, next());
    }
    return out;
}

// Inserts are picked by number, so they can appear in any order and more than once. Only one digit
// is read: "%10" is insert 1 followed by a plain 0.
QString FormatMessageImpl(const char16_t* fmt, const FormatArg* args, size_t count)
{
    QString out;
    if (!fmt)
        return out;
    size_t i = 0;
    while (fmt[i]) {
        const char16_t c = fmt[i++];
        if (c != u'%') {
            out += QChar(c);
            continue;
        }
        const char16_t d = fmt[i];
        if (d >= u'1' && d <= u'9') {
            ++i;
            const size_t n = static_cast<size_t>(d - u'1');
            const FormatArg* a = n < count ? &args[n] : nullptr;
            Conversion s;
            // An optional printf format between exclamation marks: "%1!5d!" formats argument 1
            // with "5d". Without a closing mark the insert gets its default form and the '!' is
            // copied as ordinary text.
            if (fmt[i] == u'!') {
                size_t j = i + 1;
                while (fmt[j] && fmt[j] != u'!')
                    ++j;
                if (fmt[j] == u'!') {
                    auto none = []() -> const FormatArg* { return nullptr; }; // no '*' in !format!
                    const std::u16string inner(fmt + i + 1, fmt + j);
                    size_t k = 0;
                    if (ParseConversion(inner.c_str(), k, s, none)) {
                        FormatOne(out, s, a);
                        i = j + 1;
                        continue;
                    }
                }
            }
            // A missing argument leaves nothing in the text here, whereas one with a !format!
            // gives '?'.
            if (!a) {
                ASSERT(!"message insert without an argument");
                continue;
            }
            if (a->kind == FormatArg::Text || a->kind == FormatArg::AnsiText)
                out += TextOf(*a);
            else if (a->kind == FormatArg::Double)
                s.conv = u'g', FormatOne(out, s, a);
            else if (a->kind == FormatArg::Pointer)
                s.conv = u'p', FormatOne(out, s, a);
            else
                s.conv = a->kind == FormatArg::Unsigned ? u'u' : u'd', FormatOne(out, s, a);
            continue;
        }
        switch (d) {
        // A '%' at the very end is dropped; i stays on the terminator, which ends the loop.
        case 0: break;
        // %0 ends the message at once, and whatever follows it is left out.
        case u'0': return out;
        case u'n':
            out += QStringLiteral("\r\n");
            ++i;
            break;
        case u't':
            out += QChar(u'\t');
            ++i;
            break;
        case u'r':
            out += QChar(u'\r');
            ++i;
            break;
        default:
            out += QChar(d);
            ++i;
            break; // %% %. %! and "% "
        }
    }
    return out;
}

void TraceImpl(const QString& text)
{
    // noquote keeps QDebug from putting quotes around the text and escaping its special
    // characters.
    qDebug().noquote() << text;
}

} // namespace platform::detail

// ---- arguments ----
namespace platform::detail {

// The argument only points at the string's characters, so the string must stay alive and unchanged
// until formatting is done. The stored length spares a search for the terminator.
FormatArg MakeFormatArg(const CString& s)
{
    FormatArg a;
    a.kind = FormatArg::Text;
    a.text = static_cast<LPCTSTR>(s);
    a.length = s.GetLength();
    return a;
}

FormatArg MakeFormatArg(const QString& s)
{
    FormatArg a;
    a.kind = FormatArg::Text;
    a.text = reinterpret_cast<const char16_t*>(s.utf16());
    a.length = s.size();
    return a;
}

FormatArg MakeFormatArg(const char16_t* s)
{
    FormatArg a;
    a.kind = FormatArg::Text;
    a.text = s;
    return a;
}

// Only the pointer is kept; TextOf converts the bytes when the argument is printed.
FormatArg MakeFormatArg(const char* s)
{
    FormatArg a;
    a.kind = FormatArg::AnsiText;
    a.ansi = s;
    return a;
}

// A literal nullptr counts as a pointer, not as text: %p prints zeros, while %s reports a mismatch
// instead of "(null)".
FormatArg MakeFormatArg(std::nullptr_t)
{
    FormatArg a;
    a.kind = FormatArg::Pointer;
    a.size = sizeof(void*);
    a.p = nullptr;
    return a;
}

} // namespace platform::detail
