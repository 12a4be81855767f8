// One-line renderings of numbers, dates, texts and bytes, and the display formats.
#include <engine/types/StoreFormat.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace {

// The mask joins one notation flag with one grouping flag. The separator matters for
// kFmtSeparated: the kFmtGrouped cases below print commas although the apostrophe is passed along
// with them.
StoreDisplayFormat F(int mask, const char* sep = "'")
{
    return StoreDisplayFormat{mask, sep};
}

// Each value is held as a signed 64-bit number and handed over as raw 64-bit contents, so Integer
// has to use width and isSigned to recover the number that is meant.
TEST(Format, Integers)
{
    struct Case {
        std::int64_t v;
        int width;
        bool isSigned;
        int mask;
        const char* text;
    };
    // -1 arrives as 64 one bits, and its width cuts that to 0xff for 1 byte or sixteen ones for 2.
    // 4000000000 would be negative as a signed 4-byte number, so its row pins the unsigned path.
    // The smallest 64-bit value is written as a subtraction because its positive half does not fit
    // a signed literal.
    const Case cases[] = {
        {-42, 4, true, kFmtDecimal | kFmtPlain, "-42"},
        {42, 4, true, kFmtHex | kFmtPlain, "0x2a"},
        {42, 4, true, kFmtOctal | kFmtPlain, "0o52"},
        {42, 1, false, kFmtBinary | kFmtPlain, "0b101010"},
        {-1, 1, true, kFmtHex | kFmtPlain, "0xff"},
        {-1, 2, true, kFmtBinary | kFmtPlain, "0b1111111111111111"},
        {65, 1, false, kFmtChar | kFmtPlain, "'A'"},
        {10, 1, false, kFmtChar | kFmtPlain, "\\x0a"},
        {1234567, 4, true, kFmtDecimal | kFmtGrouped, "1,234,567"},
        {-1234567, 4, true, kFmtDecimal | kFmtSeparated, "-1'234'567"},
        {123, 4, true, kFmtDecimal | kFmtGrouped, "123"},
        {1234, 4, true, kFmtNatural | kFmtPlain, "1234"},
        {4000000000LL, 4, false, kFmtDecimal | kFmtPlain, "4000000000"},
        {-9223372036854775807LL - 1, 8, true, kFmtDecimal | kFmtPlain, "-9223372036854775808"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StoreFormat::Integer(static_cast<std::uint64_t>(c.v), c.width, c.isSigned, F(c.mask)), c.text)
            << c.v << " mask " << c.mask;
}

// Decimal keeps at most six decimals and drops trailing zeros, so 1/3 gives 0.333333 and 100 has
// no point. A tiny negative number that rounds to zero also loses its sign. Octal gives the same
// text as decimal for 2.5.
TEST(Format, Floats)
{
    struct Case {
        double v;
        bool f32;
        int mask;
        const char* text;
    };
    const Case cases[] = {
        {2.5, false, kFmtDecimal | kFmtPlain, "2.5"},
        {1.0 / 3, false, kFmtDecimal | kFmtPlain, "0.333333"},
        {100.0, false, kFmtDecimal | kFmtPlain, "100"},
        {-0.0000001, false, kFmtDecimal | kFmtPlain, "0"},
        {0.1, false, kFmtNatural | kFmtPlain, "0.1"},
        {1.0 / 3, false, kFmtNatural | kFmtPlain, "0.3333333333333333"},
        {1.7f, true, kFmtNatural | kFmtPlain, "1.7"},
        {1.0, false, kFmtHex | kFmtPlain, "0x3ff0000000000000"},
        {1.0, true, kFmtHex | kFmtPlain, "0x3f800000"},
        {1234567.25, false, kFmtDecimal | kFmtGrouped, "1,234,567.25"},
        {98765.5, false, kFmtDecimal | kFmtSeparated, "98'765.5"},
        {2.5, false, kFmtOctal | kFmtPlain, "2.5"},
        {NAN, false, kFmtDecimal | kFmtPlain, "nan"},
        {-INFINITY, false, kFmtDecimal | kFmtPlain, "-inf"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StoreFormat::Float(c.v, c.f32, F(c.mask)), c.text) << c.v;
    // The separator may be longer than one byte; here it is a UTF-8 no-break space. The expected
    // literal is split because a hex escape takes every hex digit that follows, so the 234 would
    // become part of it.
    EXPECT_EQ(StoreFormat::Float(1234.5, false, F(kFmtDecimal | kFmtSeparated, "\xC2\xA0")), "1\xC2\xA0"
                                                                                             "234.5");
}

TEST(Format, NaturalIsTheShortestTextInTheNotationOfG)
{
    struct Case {
        double v;
        bool f32;
        const char* text;
    };
    // Fixed notation holds for decimal exponents from -4 to 16, for floats as well as doubles:
    // 0.0001 and 1e16 are written out, 0.00001 and 1e17 get an exponent. The exponent has at least
    // two digits, and the sign of -0 is kept, unlike in decimal format.
    const Case cases[] = {
        {10, false, "10"},
        {1500, false, "1500"},
        {42000, false, "42000"},
        {123456789.0, true, "123456792"}, // the float nearest 123456789
        {1e300, false, "1e+300"},
        {1e16, false, "10000000000000000"},
        {1e17, false, "1e+17"},
        {1e16, true, "10000000272564224"}, // the float's own digits, as many as "1" and 16 zeros
        {0.0001, false, "0.0001"},
        {0.00001, false, "1e-05"},
        {1.5e-7, false, "1.5e-07"},
        {-2.5, false, "-2.5"},
        {0, false, "0"},
        {-0.0, false, "-0"},
        {3, true, "3"},
        {0.1f, true, "0.1"},
        {1.0 / 3, true, "0.33333334"},
        {123.456, false, "123.456"},
        {9.999999999999999e22, false, "1e+23"},
        {5e-324, false, "5e-324"},
        {1.7976931348623157e308, false, "1.7976931348623157e+308"},
        {NAN, false, "nan"},
        {-INFINITY, true, "-inf"},
    };
    for (const auto& c : cases) {
        const std::string text = StoreFormat::Float(c.v, c.f32, F(kFmtNatural | kFmtPlain));
        EXPECT_EQ(text, c.text) << c.v;
        // NaN never equals itself, so only finite values are read back.
        if (std::isfinite(c.v)) {
            const double back = std::strtod(text.c_str(), nullptr);
            // Float texts are compared as floats, because they carry just enough digits for a
            // float: 0.33333334 read as a double is not 1/3, but both round to the same float.
            if (c.f32)
                EXPECT_EQ(static_cast<float>(back), static_cast<float>(c.v)) << text;
            else
                EXPECT_EQ(back, c.v) << text;
        }
    }
    // Grouping touches only the digits before the point, as it does in decimal format.
    EXPECT_EQ(StoreFormat::Float(1234567.25, false, F(kFmtNatural | kFmtGrouped)), "1,234,567.25");
    EXPECT_EQ(StoreFormat::Float(42000, false, F(kFmtNatural | kFmtSeparated)), "42'000");
}

// These cases pass bit patterns because a signalling NaN may turn into a quiet one when it is
// converted between float and double, which would change the digits shown.
TEST(Format, HexadecimalFloatsShowTheirBitsAlways)
{
    struct Case {
        std::uint64_t bits;
        bool f32;
        const char* text;
    };
    const Case cases[] = {
        {0x7ff8000000000000ull, false, "0x7ff8000000000000"}, // the usual NaN
        {0x7ff0000000000001ull, false, "0x7ff0000000000001"}, // a signalling NaN keeps its payload
        {0xfff0000000000000ull, false, "0xfff0000000000000"}, // -inf
        {0x7ff0000000000000ull, false, "0x7ff0000000000000"}, // inf
        {0x7fc00001u, true, "0x7fc00001"},
        {0x7f800001u, true, "0x7f800001"},
        {0xff800000u, true, "0xff800000"},
        {0x3f800000u, true, "0x3f800000"},
        {0x8000000000000000ull, false, "0x8000000000000000"}, // -0
    };
    for (const auto& c : cases)
        EXPECT_EQ(StoreFormat::FloatBits(c.bits, c.f32, F(kFmtHex | kFmtPlain)), c.text) << c.text;
    // Only the sign and exponent digits are compared, since the remaining bits of NAN are up to
    // the platform.
    EXPECT_EQ(StoreFormat::Float(NAN, false, F(kFmtHex | kFmtPlain)).substr(0, 5), "0x7ff");
    EXPECT_EQ(StoreFormat::Float(INFINITY, true, F(kFmtHex | kFmtPlain)), "0x7f800000");
    EXPECT_EQ(StoreFormat::FloatBits(0x7ff8000000000000ull, false, F(kFmtDecimal | kFmtPlain)), "nan")
        << "other formats";
    // 0x40490000 has exponent 1 and fraction 73/128, so the value is 2 * 1.5703125 = 3.140625.
    EXPECT_EQ(StoreFormat::FloatBits(0x40490000u, true, F(kFmtNatural | kFmtPlain)), "3.140625");
}

TEST(Format, DatesBothWays)
{
    struct Case {
        std::int64_t seconds;
        const char* text;
    };
    // The time is left out exactly at midnight, and ParseDate must take both forms back. -1 checks
    // that seconds before 1970 count back into the previous day, and 2000-02-29 that a century
    // divisible by 400 is a leap year.
    const Case cases[] = {
        {0, "1970-01-01"},           {1709294400, "2024-03-01 12:00:00"},
        {1704067200, "2024-01-01"},  {1704067200 + 59, "2024-01-01 00:00:59"},
        {-1, "1969-12-31 23:59:59"}, {951782400, "2000-02-29"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StoreFormat::Date(c.seconds), c.text);
        std::int64_t back = 0;
        ASSERT_TRUE(StoreFormat::ParseDate(c.text, back)) << c.text;
        EXPECT_EQ(back, c.seconds) << c.text;
    }
    // The 7 is a marker: a refused text must leave the output variable as it was.
    std::int64_t s = 7;
    for (const char* bad :
         {"2024-02-30", "2023-02-29", "2024-13-01", "2024-01-01 24:00:00", "2024-1", "yesterday", "2024-01-01 12:00"})
        EXPECT_FALSE(StoreFormat::ParseDate(bad, s)) << bad;
    EXPECT_EQ(s, 7);
}

TEST(Format, TextsBytesAndCuts)
{
    // The length is given explicitly, since a view made from the literal alone would already end
    // at the 0 byte.
    EXPECT_EQ(StoreFormat::Text(std::string_view("ab\0cd", 5)), "ab") << "up to the first 0 byte";
    EXPECT_EQ(StoreFormat::Text("a\tb"), "a\xC2\xB7"
                                         "b")
        << "control characters as a middle dot";
    const unsigned char bytes[20] = {0x00, 0x1a, 0xff};
    // The second argument is how many bytes are at hand to show, the third the full size. When
    // they differ, an ellipsis stands for the rest, even if nothing is shown.
    EXPECT_EQ(StoreFormat::Bytes(bytes, 3, 3), "00 1a ff (3 bytes)");
    EXPECT_EQ(StoreFormat::Bytes(bytes, 0, 0), "(0 bytes)") << "no leading blank";
    EXPECT_EQ(StoreFormat::Bytes(bytes, 1, 1), "00 (1 byte)");
    EXPECT_EQ(StoreFormat::Bytes(bytes, 0, 5), "\xE2\x80\xA6 (5 bytes)");
    EXPECT_EQ(StoreFormat::Bytes(bytes, 16, 2000),
              "00 1a ff 00 00 00 00 00 00 00 00 00 00 00 00 00 \xE2\x80\xA6 (2,000 bytes)");
    EXPECT_EQ(StoreFormat::Grouped(1000000), "1,000,000");
    EXPECT_EQ(StoreFormat::Grouped(999), "999");

    std::string s = "h\xC3\xA9llo"; // 6 bytes, the second character is 2 bytes
    // The limit counts bytes. Two bytes would split the second character, so the cut moves back to
    // 1 byte. The ellipsis comes on top of the limit, which makes the result 4 bytes long.
    EXPECT_TRUE(StoreFormat::Cut(s, 2));
    EXPECT_EQ(s, "h\xE2\x80\xA6") << "never cuts inside a character";
    std::string shortText = "abc";
    // A text exactly as long as the limit stays whole, and false reports that nothing was cut.
    EXPECT_FALSE(StoreFormat::Cut(shortText, 3));
    EXPECT_EQ(shortText, "abc");
    // CutChars counts characters instead: two of the three are kept, which is 4 of the 6 bytes.
    EXPECT_EQ(StoreFormat::CutChars("\xC3\xA9\xC3\xA9\xC3\xA9", 2), "\xC3\xA9\xC3\xA9\xE2\x80\xA6");
    EXPECT_EQ(StoreFormat::CutChars("abc", 3), "abc");
}

} // namespace
