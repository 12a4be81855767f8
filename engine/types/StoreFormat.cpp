/*
 * Renders stored values as single-line UTF-8 text and parses the date form back. Integer and Float
 * choose a notation from the type bits of the mask, then pass decimal text to ApplyKind for
 * grouping; Float and FloatBits hand over to each other depending on whether the value or its bit
 * pattern is wanted. Dates go through a pair of inverse day-count conversions, which ParseDate
 * also uses to check its input. The functions share no mutable state, so calls are independent of
 * one another.
 */
#include <engine/types/StoreFormat.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace StoreFormat {
namespace {

// A separator follows a digit when the number of digits still to come is a non-zero multiple of
// three: in "1234567" six remain after the 1 and three after the 4, giving "1,234,567".
std::string GroupDigits(const std::string& digits, const std::string& sep)
{
    std::string out;
    size_t n = digits.size();
    for (size_t i = 0; i < n; ++i) {
        out += digits[i];
        size_t left = n - 1 - i;
        if (left > 0 && left % 3 == 0)
            out += sep;
    }
    return out;
}

// Applies the kind bits to a decimal text "-1234.5" (only the integer digits are grouped).
std::string ApplyKind(const std::string& dec, const StoreDisplayFormat& f)
{
    // The format's own separator wins when both grouping bits are set, and an empty one falls back
    // to an apostrophe.
    std::string sep;
    if (f.mask & kFmtSeparated)
        sep = f.separator.empty() ? "'" : f.separator;
    else if (f.mask & kFmtGrouped)
        sep = ",";
    else
        return dec;
    // For "-1234.5" start is 1 and end is 5, so only "1234" is grouped and the sign and ".5" are
    // put back around it.
    size_t start = (!dec.empty() && (dec[0] == '-' || dec[0] == '+')) ? 1 : 0;
    size_t end = start;
    while (end < dec.size() && dec[end] >= '0' && dec[end] <= '9')
        ++end;
    return dec.substr(0, start) + GroupDigits(dec.substr(start, end - start), sep) + dec.substr(end);
}

std::string InBase(std::uint64_t v, unsigned base)
{
    if (v == 0)
        return "0";
    std::string s;
    const char* digits = "0123456789abcdef";
    while (v) {
        s.insert(s.begin(), digits[v % base]);
        v /= base;
    }
    return s;
}

std::uint64_t Mask(int width)
{
    // Width 8 is handled apart because shifting a 64-bit value by 64 bits is undefined.
    return width >= 8 ? ~0ull : ((1ull << (8 * width)) - 1);
}

std::int64_t SignExtend(std::uint64_t bits, int width)
{
    if (width >= 8)
        return static_cast<std::int64_t>(bits);
    std::uint64_t m = Mask(width);
    bits &= m;
    std::uint64_t sign = 1ull << (8 * width - 1);
    // Flipping the sign bit and subtracting it extends the sign without a branch. For one byte,
    // 0xff becomes 0x7f, minus 0x80 is -1; 0x7f becomes 0xff, minus 0x80 is 127 again.
    return static_cast<std::int64_t>((bits ^ sign) - sign);
}

std::string FixedDecimal(double v)
{
    char buf[400];
    std::snprintf(buf, sizeof buf, "%.6f", v);
    std::string s = buf;
    // Zeros are stripped only after a decimal point, so 1500.000000 becomes "1500" and not "15".
    // Tiny negative values round to "-0.000000" and end up as "0".
    if (s.find('.') != std::string::npos) {
        while (!s.empty() && s.back() == '0')
            s.pop_back();
        if (!s.empty() && s.back() == '.')
            s.pop_back();
    }
    if (s == "-0")
        s = "0";
    return s;
}

// The fewest significant digits that read back to the same value, in the notation %g chooses
// at the full precision of a double (%.17g): fixed while the decimal exponent lies in -5 .. 16,
// exponent form outside (1e+17, 1e-05). The digits are the shortest ones, so 10 is "10", 1e300
// "1e+300" and the float 123456789 (stored as 123456792) "123456792".
std::string Shortest(double v, bool isFloat32)
{
    char buf[64];
    // Tries one significant digit, then more, until the text reads back equal; 17 always suffice
    // for a finite double. A float32 is compared at its own precision, so 0.1f stops at one digit
    // instead of showing its double expansion. Float filters out NaN first, which would never
    // compare equal.
    int prec = 1;
    for (; prec <= 17; ++prec) {
        std::snprintf(buf, sizeof buf, "%.*e", prec - 1, v);
        double back = std::strtod(buf, nullptr);
        if (isFloat32 ? static_cast<float>(back) == static_cast<float>(v) : back == v)
            break;
    }
    if (prec > 17)
        prec = 17;
    // buf: [-]d[.ddd]e(+|-)XX
    std::string e = buf;
    const std::size_t ePos = e.find('e');
    const int exponent = std::atoi(e.c_str() + ePos + 1);
    // Exponents -4 to 16 go on to fixed notation: 0.0001 is written out, while 1e-05 and 1e+17 are
    // returned as they stand.
    if (exponent < -4 || exponent >= 17)
        return e;
    const bool negative = e[0] == '-';
    std::string digits;
    for (std::size_t i = negative ? 1 : 0; i < ePos; ++i)
        if (e[i] != '.')
            digits += e[i];
    std::string out = negative ? "-" : "";
    const int n = static_cast<int>(digits.size());
    // 1.25e-03 has the digits "125" and the exponent -3, so two zeros go after the point:
    // "0.00125".
    if (exponent < 0) {
        out += "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    } else if (exponent + 1 >= n) {
        // A whole number: its exact digits, as long as the shortest digits padded with zeros and
        // read back to the same value (the float 123456792 is "123456792", not "123456790").
        std::snprintf(buf, sizeof buf, "%.0f", std::fabs(v));
        out += buf;
    } else {
        // 1.2345e+03 has its point after exponent + 1 = 4 digits: "1234.5".
        out += digits.substr(0, static_cast<std::size_t>(exponent + 1)) + "." +
               digits.substr(static_cast<std::size_t>(exponent + 1));
    }
    return out;
}

// days since 1970-01-01 -> civil date (proleptic Gregorian)
void CivilFromDays(std::int64_t z, std::int64_t& y, unsigned& m, unsigned& d)
{
    // Moves day 0 to 0000-03-01. With years starting in March the leap day falls last, so month
    // lengths follow one formula. Day 0 of the input gives era 4, year of era 369 and day 306 of
    // that year, which is 1970-01-01 after the January and February correction below.
    z += 719468;
    // Division truncates toward zero, so negative days are shifted first to round down to the
    // right 400-year era.
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    y = static_cast<std::int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    if (m <= 2)
        ++y;
}

std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d)
{
    // January and February belong to the March-based year that began in the year before.
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

} // namespace

std::string Integer(std::uint64_t bits, int width, bool isSigned, const StoreDisplayFormat& f)
{
    // Drops bits above the width, so a sign-extended -1 of one byte prints as 0xff. The base forms
    // below return before grouping is applied.
    bits &= Mask(width);
    const int m = f.mask;
    if (m & kFmtHex)
        return "0x" + InBase(bits, 16);
    if (m & kFmtOctal)
        return "0o" + InBase(bits, 8);
    if (m & kFmtBinary)
        return "0b" + InBase(bits, 2);
    std::int64_t sv = isSigned ? SignExtend(bits, width) : 0;
    // Works on the masked bits: 0x41 gives 'A' in quotes, and an int8 of -1 gives \xff. Codes
    // above 0xff fall through to decimal.
    if (m & kFmtChar) {
        std::uint64_t code = bits;
        if (code >= 0x20 && code < 0x7F)
            return std::string("'") + static_cast<char>(code) + "'";
        if (code <= 0xFF) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", static_cast<unsigned>(code));
            return buf;
        }
    }
    std::string dec = isSigned ? std::to_string(sv) : std::to_string(bits);
    return ApplyKind(dec, f);
}

std::string Float(double v, bool isFloat32, const StoreDisplayFormat& f)
{
    if (isFloat32 && !std::isnan(v))
        v = static_cast<float>(v);
    if (f.mask & kFmtHex) {
        if (isFloat32) {
            float fv = static_cast<float>(v);
            std::uint32_t b;
            std::memcpy(&b, &fv, 4);
            // FloatBits returns at its own hexadecimal test and calls Float only without that bit,
            // so the two cannot recurse endlessly.
            return FloatBits(b, true, f);
        }
        std::uint64_t b;
        std::memcpy(&b, &v, 8);
        return FloatBits(b, false, f);
    }
    if (std::isnan(v))
        return "nan";
    if (std::isinf(v))
        return v < 0 ? "-inf" : "inf";
    std::string s;
    // Shortest text needs the natural bit without the decimal bit; other masks that get here use
    // at most six decimals.
    if ((f.mask & kFmtNatural) && !(f.mask & kFmtDecimal))
        s = Shortest(v, isFloat32);
    else
        s = FixedDecimal(isFloat32 ? static_cast<double>(static_cast<float>(v)) : v);
    if (s.find('e') != std::string::npos)
        return s; // exponent forms are never grouped
    return ApplyKind(s, f);
}

std::string FloatBits(std::uint64_t bits, bool isFloat32, const StoreDisplayFormat& f)
{
    if (isFloat32)
        bits &= 0xFFFFFFFFull;
    if (f.mask & kFmtHex)
        return "0x" + InBase(bits, 16);
    if (isFloat32) {
        const std::uint32_t b = static_cast<std::uint32_t>(bits);
        float fv;
        std::memcpy(&fv, &b, 4);
        return Float(fv, true, f);
    }
    double dv;
    std::memcpy(&dv, &bits, 8);
    return Float(dv, false, f);
}

std::string Bool(bool v)
{
    return v ? "true" : "false";
}

std::string Date(std::int64_t seconds)
{
    // Rounds down for times before 1970: -1 gives day -1 and a rest of 86399, shown as 1969-12-31
    // 23:59:59. Plain division would give day 0 and a negative rest.
    std::int64_t days = seconds >= 0 ? seconds / 86400 : -((-seconds + 86399) / 86400);
    std::int64_t rest = seconds - days * 86400;
    std::int64_t y;
    unsigned mo, d;
    CivilFromDays(days, y, mo, d);
    char buf[64];
    if (rest == 0) {
        std::snprintf(buf, sizeof buf, "%04lld-%02u-%02u", static_cast<long long>(y), mo, d);
    } else {
        std::snprintf(buf, sizeof buf, "%04lld-%02u-%02u %02u:%02u:%02u", static_cast<long long>(y), mo, d,
                      static_cast<unsigned>(rest / 3600), static_cast<unsigned>(rest / 60 % 60),
                      static_cast<unsigned>(rest % 60));
    }
    return buf;
}

bool ParseDate(std::string_view text, std::int64_t& seconds)
{
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, used = 0;
    std::string t(text);
    int n = std::sscanf(t.c_str(), "%d-%d-%d%n", &y, &mo, &d, &used);
    if (n != 3)
        return false;
    // used holds the length consumed by the date; what follows must be a complete time reaching
    // the exact end of the text, so trailing characters make the parse fail.
    if (static_cast<size_t>(used) != t.size()) {
        int used2 = 0;
        if (std::sscanf(t.c_str() + used, " %d:%d:%d%n", &h, &mi, &s, &used2) != 3 ||
            static_cast<size_t>(used + used2) != t.size())
            return false;
    }
    if (mo < 1 || mo > 12 || d < 1 || d > 31 || h < 0 || h > 23 || mi < 0 || mi > 59 || s < 0 || s > 59)
        return false;
    // The range check lets day 31 through for every month. Converting to days and back exposes
    // impossible dates, since the overflow lands in the next month and no longer matches. seconds
    // is written only after this succeeds.
    std::int64_t days = DaysFromCivil(y, static_cast<unsigned>(mo), static_cast<unsigned>(d));
    std::int64_t yy;
    unsigned mm, dd;
    CivilFromDays(days, yy, mm, dd);
    if (mm != static_cast<unsigned>(mo) || dd != static_cast<unsigned>(d))
        return false; // 2024-02-30
    seconds = days * 86400 + h * 3600 + mi * 60 + s;
    return true;
}

std::string Text(std::string_view bytes)
{
    std::string out;
    for (char c : bytes) {
        if (c == 0)
            break;
        // Bytes from 0x80 up must compare as large values, or a signed char would turn each UTF-8
        // sequence into dots.
        unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F)
            out += "\xC2\xB7";
        else
            out += c;
    }
    return out;
}

std::string Bytes(const unsigned char* data, std::size_t shown, std::size_t total)
{
    std::string out;
    char buf[4];
    std::size_t n = shown < 16 ? shown : 16;
    for (std::size_t i = 0; i < n; ++i) {
        std::snprintf(buf, sizeof buf, "%02x", data[i]);
        if (i)
            out += ' ';
        out += buf;
    }
    // The ellipsis appears whenever total exceeds the bytes printed, also when the caller supplied
    // fewer than 16 of a longer value.
    if (total > n)
        out += std::string(n ? " " : "") + kEllipsis;
    if (!out.empty())
        out += ' ';
    out += "(" + Grouped(total) + (total == 1 ? " byte)" : " bytes)");
    return out;
}

std::string Grouped(std::uint64_t n)
{
    return GroupDigits(std::to_string(n), ",");
}

bool Cut(std::string& text, std::size_t limit)
{
    if (text.size() <= limit)
        return false;
    std::size_t keep = limit;
    // text[keep] is the first byte to be dropped; while it is a continuation byte the cut would
    // split a character, so it moves back. "aé" with limit 2 becomes "a…". limit covers the kept
    // text, and the ellipsis adds three bytes to it.
    while (keep > 0 && (static_cast<unsigned char>(text[keep]) & 0xC0) == 0x80)
        --keep;
    text.resize(keep);
    text += kEllipsis;
    return true;
}

std::string CutChars(std::string_view text, std::size_t chars)
{
    std::size_t count = 0, i = 0;
    while (i < text.size()) {
        // Tested only while text remains, so a text of exactly chars characters is returned whole,
        // without an ellipsis.
        if (count == chars)
            return std::string(text.substr(0, i)) + kEllipsis;
        unsigned char c = static_cast<unsigned char>(text[i]);
        // The lead byte gives the sequence length, so characters here are code points, not bytes.
        i += c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        ++count;
    }
    return std::string(text);
}

} // namespace StoreFormat
