/*
 * Checks CString formatting, buffer access, code-page conversion, searching and editing, then the
 * _stscanf scanner and the tchar functions. F builds a string through Format and U8 turns a result
 * into UTF-8, so results can be compared with narrow literals. Larger groups of inputs sit in
 * tables that one loop walks. Tests that pass bad arguments on purpose hold an AssertCapture,
 * which turns the framework's assertions into a count that is compared at the end.
 */
#include "AssertCapture.h"

#include <platform/core/Core.h>

#include <gtest/gtest.h>

#include <QString>

#include <clocale>
#include <string>
#include <vector>

namespace {

// Arguments travel with their types into Format, which is what lets a conversion notice that its
// argument does not fit.
template <class... Args>
CString F(LPCTSTR fmt, const Args&... args)
{
    CString s;
    s.Format(fmt, args...);
    return s;
}

std::string U8(const CString& s)
{
    return s.ToUtf8();
}

struct FormatCase {
    const char* expected;
    CString actual;
};

TEST(CStringFormat, ConversionsFlagsWidthsAndPrecisions)
{
    const CString name(u"ab");
    const QString qname = QStringLiteral("qt");
    // Narrowing and sign follow the conversion, not only the argument. %hd keeps the low 16 bits,
    // so 70000 - 65536 prints 4464. The int -1 prints as eight f digits with %x but as sixteen
    // with %llx, because it is sign-extended first. A negative star width means left alignment:
    // width -5 with 42 gives 42 and three blanks.
    const FormatCase cases[] = {
        {"42", F(u"%d", 42)},
        {"   42|42   |", F(u"%5d|%-5d|", 42, 42)},
        {"-0042", F(u"%05d", -42)},
        {"+5  5", F(u"%+d % d", 5, 5)},
        {"ff FF 0xff 10", F(u"%x %X %#x %o", 255, 255, 255, 8)},
        {"4294967295", F(u"%u", -1)},
        {"ffffffff", F(u"%x", -1)},
        {"ffffffffffffffff", F(u"%llx", -1)},
        {"4464", F(u"%hd", 70000)},
        {"1099511627776 1099511627776", F(u"%I64d %lld", 1ll << 40, 1ll << 40)},
        {"3000000000", F(u"%u", 3000000000u)},
        {"A B", F(u"%c %c", u'A', 66)},
        {"ab|   ab|ab   |a", F(u"%s|%5s|%-5s|%.1s", name, name, name, name)},
        {"lit qt", F(u"%s %s", u"lit", qname)},
        {"caf\xc3\xa9", F(u"%s", "caf\xe9")}, // narrow text is read in the ANSI code page
        {"(null)", F(u"%s", static_cast<LPCTSTR>(nullptr))},
        {"   42|42   ", F(u"%*d|%-*d", 5, 42, 5, 42)},
        {"42   ", F(u"%*d", -5, 42)},
        {"3.14", F(u"%.*f", 2, 3.14159)},
        {"1.500000 1.234568e+04 1.234568E+04", F(u"%f %e %E", 1.5, 12345.678, 12345.678)},
        {"0.0001 1E-10 100000 1e+06", F(u"%g %G %g %g", 0.0001, 1e-10, 1e5, 1e6)},
        {"  2.50", F(u"%6.2f", 2.5f)},
        {"100%", F(u"100%%")},
        {"00000000000000FF", F(u"%p", reinterpret_cast<void*>(0xFF))},
        {"x", F(u"x")},
        {"1 2", F(u"%d %d", short(1), static_cast<unsigned char>(2))},
    };
    for (const auto& c : cases)
        EXPECT_EQ(U8(c.actual), c.expected);
}

TEST(CStringFormat, NumbersIgnoreTheProcessLocale)
{
    // A later setlocale call may overwrite the text behind the returned pointer, so the name is
    // copied before the locale changes.
    const std::string saved = std::setlocale(LC_NUMERIC, nullptr);
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8") && !std::setlocale(LC_NUMERIC, "de_DE"))
        GTEST_SKIP() << "no German locale installed";
    // Both the formatting and the scan run while the decimal separator of the C library is a
    // comma. The results are only checked after the saved locale is back.
    const CString s = F(u"%.2f", 1.5);
    double parsed = 0;
    const int n = _stscanf(u"2.25", u"%lf", &parsed);
    std::setlocale(LC_NUMERIC, saved.c_str());
    EXPECT_EQ(U8(s), "1.50");
    EXPECT_EQ(n, 1);
    EXPECT_DOUBLE_EQ(parsed, 2.25);
}

// A conversion with an argument of the wrong kind, or with none, prints a question mark and
// asserts once, while the text around it is still written. Each of the four calls has one such
// conversion, hence the count of 4.
TEST(CStringFormat, MismatchedOrMissingArgumentsPrintAQuestionMark)
{
    AssertCapture capture;
    EXPECT_EQ(U8(F(u"[%d]", CString(u"text"))), "[?]");
    EXPECT_EQ(U8(F(u"[%s]", 5)), "[?]");
    EXPECT_EQ(U8(F(u"[%f]", 5)), "[?]");
    EXPECT_EQ(U8(F(u"[%d %d]", 1)), "[1 ?]");
    EXPECT_ASSERTS(capture, 4);
}

// The argument has to be read before the target changes. When s is passed to its own AppendFormat
// it holds "n=3;", so the result is that text twice.
TEST(CStringFormat, AppendFormatAndTheFormatItselfAsArgument)
{
    CString s(u"n=");
    s.AppendFormat(u"%d;", 3);
    s.AppendFormat(u"%s", s); // the string itself as its own argument
    EXPECT_EQ(U8(s), "n=3;n=3;");
}

TEST(CStringFormat, FormatMessageInsertsByNumber)
{
    CString s;
    s.FormatMessage(u"%2 before %1", u"one", CString(u"two"));
    EXPECT_EQ(U8(s), "two before one");
    // A printf conversion between exclamation marks controls how the insert is written. Insert 2
    // is padded to five characters, and insert 1 is used twice: 255 as decimal and then as ff.
    s.FormatMessage(u"%1!d! items, %2!5s!|%1!x!", 255, u"ab");
    EXPECT_EQ(U8(s), "255 items,    ab|ff");
    s.FormatMessage(u"100%% of %1", u"it");
    EXPECT_EQ(U8(s), "100% of it");
}

TEST(CStringBuffer, GetBufferAndReleaseBuffer)
{
    CString s(u"abc");
    // GetBuffer keeps the present text and makes room for at least ten characters. The string's
    // length is settled again only by ReleaseBuffer.
    LPTSTR p = s.GetBuffer(10);
    EXPECT_EQ(p[0], u'a');
    p[0] = u'x';
    p[1] = u'y';
    p[2] = 0;
    s.ReleaseBuffer(); // -1: up to the first NUL
    EXPECT_EQ(U8(s), "xy");

    p = s.GetBuffer(5);
    // The size 6 is the five characters requested plus room for the terminator.
    _tcscpy_s(p, 6, u"hello");
    // An explicit length cuts the text there, whatever follows in the buffer.
    s.ReleaseBuffer(3);
    EXPECT_EQ(U8(s), "hel");

    // The length becomes 2 at once and the old text stays, so "hel" is now "he". Replacing the
    // second character gives "h!".
    p = s.GetBufferSetLength(2);
    EXPECT_EQ(s.GetLength(), 2);
    p[1] = u'!';
    s.ReleaseBuffer();
    EXPECT_EQ(U8(s), "h!");

    // Writing through the buffer never changes a copy that shares the text.
    CString a(u"shared");
    CString b = a;
    // Asking for no extra room must still give b its own copy of the text before the write.
    b.GetBuffer(0)[0] = u'S';
    b.ReleaseBuffer();
    EXPECT_EQ(U8(a), "shared");
    EXPECT_EQ(U8(b), "Shared");
}

// Each of the 256 byte values must become exactly one character, no two the same, and turn back
// into the same byte. The seen table has a slot for each UTF-16 unit, so two bytes sharing a
// character are caught.
TEST(CStringCodePage, AllBytesRoundTripAndAreDistinct)
{
    std::vector<bool> seen(0x10000, false);
    for (int b = 0; b < 256; ++b) {
        const char byte = static_cast<char>(b);
        const CString s = CString::FromAnsi(&byte, 1);
        ASSERT_EQ(s.GetLength(), 1);
        const char16_t ch = s[0];
        EXPECT_FALSE(seen[ch]) << "byte " << b;
        seen[ch] = true;
        EXPECT_TRUE(s.IsAnsiRepresentable());
        EXPECT_EQ(s.ToAnsi(), std::string(1, byte)) << "byte " << b;
    }
    EXPECT_EQ(CString::FromAnsi("\x80", 1)[0], u'\u20AC');
    // Windows-1252 assigns no character to these five bytes. They map to the code point of the
    // same number, which keeps the round trip complete.
    for (int b : {0x81, 0x8D, 0x8F, 0x90, 0x9D}) {
        const char byte = static_cast<char>(b);
        EXPECT_EQ(CString::FromAnsi(&byte, 1)[0], static_cast<char16_t>(b));
    }
    const CString wide(u"a\u65E5b");
    EXPECT_FALSE(wide.IsAnsiRepresentable());
    // A character outside the code page turns into a question mark, so a caller who must not lose
    // text has to ask IsAnsiRepresentable first.
    EXPECT_EQ(wide.ToAnsi(), "a?b");
}

TEST(CStringOps, CompareSearchAndEdit)
{
    EXPECT_LT(CString(u"B").Compare(u"a"), 0); // ordinal
    EXPECT_EQ(CString(u"Stra\u00DFe").CompareNoCase(u"STRA\u00DFE"), 0);
    EXPECT_GT(CString(u"b").CompareNoCase(u"A"), 0);
    EXPECT_TRUE(CString(u"x") == u"x");
    EXPECT_TRUE(CString(u"a") < CString(u"b"));

    const CString s(u"one,two;;three");
    EXPECT_EQ(U8(s.Left(3)), "one");
    EXPECT_EQ(U8(s.Mid(4, 3)), "two");
    EXPECT_EQ(U8(s.Mid(100)), "");
    // A negative start counts as 0 and the length is left alone, so three characters come back and
    // not one.
    EXPECT_EQ(U8(s.Mid(-2, 3)), "one");
    EXPECT_EQ(U8(s.Right(5)), "three");
    EXPECT_EQ(U8(s.Right(99)), U8(s));
    EXPECT_EQ(s.Find(u','), 3);
    // The search begins at index 5, past the t of "two" at 4, and finds the t of "three" at 9.
    EXPECT_EQ(s.Find(u"t", 5), 9);
    EXPECT_EQ(s.Find(u'z'), -1);
    EXPECT_EQ(s.Find(u'o', 99), -1);
    EXPECT_EQ(s.ReverseFind(u'o'), 6);
    EXPECT_EQ(s.FindOneOf(u";,"), 3);
    EXPECT_EQ(U8(s.SpanIncluding(u"eno")), "one");
    EXPECT_EQ(U8(s.SpanExcluding(u";")), "one,two");

    std::vector<std::string> tokens;
    int pos = 0;
    // Tokenize moves pos past each token and sets it to -1 when none is left, so the loop tests
    // pos and not the returned text. The two semicolons in a row produce no empty token.
    for (CString t = s.Tokenize(u",;", pos); pos != -1; t = s.Tokenize(u",;", pos))
        tokens.push_back(U8(t));
    EXPECT_EQ(tokens, (std::vector<std::string>{"one", "two", "three"}));

    // Replace and Remove return how many they handled, Insert and Delete the new length. After
    // Remove the text is "abc", then "a12bc", "a12bc!", "2bc!" and finally "2bc". Positions and
    // counts beyond the end are cut to it.
    CString e(u"aXbXc");
    EXPECT_EQ(e.Replace(u'X', u'-'), 2);
    EXPECT_EQ(e.Replace(u"-", u"--"), 2);
    EXPECT_EQ(U8(e), "a--b--c");
    EXPECT_EQ(e.Remove(u'-'), 4);
    EXPECT_EQ(e.Insert(1, u"12"), 5);
    EXPECT_EQ(e.Insert(99, u'!'), 6);
    EXPECT_EQ(e.Delete(0, 2), 4);
    EXPECT_EQ(U8(e), "2bc!");
    EXPECT_EQ(e.Delete(3, 99), 3);
    EXPECT_EQ(U8(e.MakeUpper()), "2BC");
    EXPECT_EQ(U8(e.MakeReverse()), "CB2");
    // The sharp s stays as it is in upper case, since writing it as SS would make the text longer.
    CString sharp(u"stra\u00DFe");
    EXPECT_EQ(sharp.MakeUpper().GetLength(), 6); // case changes keep every position
    EXPECT_EQ(sharp, CString(u"STRA\u00DFE"));
    // The literal is split because the e would otherwise be read as another digit of the hex
    // escape.
    EXPECT_EQ(U8(sharp.MakeLower()), "stra\xc3\x9f"
                                     "e");

    // The trim functions change the string they are called on, so each check works on a copy.
    CString t(u"  \t xx--yy--  ");
    EXPECT_EQ(U8(CString(t).Trim()), "xx--yy--");
    EXPECT_EQ(U8(CString(t).TrimLeft()), "xx--yy--  ");
    EXPECT_EQ(U8(CString(u"--a--").Trim(u'-')), "a");
    // The argument is a set of characters, not a suffix: y and x are dropped from the end in turn
    // until the a stops it.
    EXPECT_EQ(U8(CString(u"xyaxy").TrimRight(u"yx")), "xya");
}

TEST(CStringOps, ConcatenationAndConstruction)
{
    EXPECT_EQ(U8(CString(u'-', 3) + u"a" + CString(u"b") + u'c'), "---abc");
    EXPECT_EQ(U8(u"x" + CString(u"y")), "xy");
    EXPECT_EQ(U8(CString(u"abcdef", 3)), "abc");
    EXPECT_TRUE(CString(static_cast<LPCTSTR>(nullptr)).IsEmpty());
    EXPECT_EQ(U8(CString::FromUtf8("\xc3\xa9t\xc3\xa9")), "\xc3\xa9t\xc3\xa9");
    EXPECT_EQ(CString::FromUtf8("\xc3\xa9").GetLength(), 1);
    EXPECT_EQ(static_cast<LPCTSTR>(CString())[0], 0); // an empty string is still terminated
}

// ---- _stscanf ----
struct IntScanCase {
    LPCTSTR text;
    LPCTSTR fmt;
    // Number of fields stored: 0 when the text does not match, -1 when the input ends before the
    // first conversion.
    int result;
    // The target starts at -1, so -1 here means that nothing was stored.
    int value;
};

TEST(Scan, IntegersTable)
{
    // %i takes the base from the prefix: 017 is 8 + 7 = 15 and 0x10 is 16. %3d stops after three
    // characters, leaving 45 unread.
    const IntScanCase cases[] = {
        {u"42", u"%d", 1, 42},    {u"  -17", u"%d", 1, -17}, {u"+8", u"%d", 1, 8},    {u"0x1F", u"%x", 1, 31},
        {u"1f", u"%x", 1, 31},    {u"017", u"%i", 1, 15},    {u"0x10", u"%i", 1, 16}, {u"12345", u"%3d", 1, 123},
        {u"abc", u"%d", 0, -1},   {u"", u"%d", -1, -1},      {u"   ", u"%d", -1, -1}, {u"v=9", u"v=%d", 1, 9},
        {u"w=9", u"v=%d", 0, -1}, {u"7", u"%ld", 1, 7},      {u"12", u"%o", 1, 10},
    };
    for (const auto& c : cases) {
        int v = -1;
        EXPECT_EQ(_stscanf(c.text, c.fmt, &v), c.result)
            << CString(c.text).ToUtf8() << " / " << CString(c.fmt).ToUtf8();
        EXPECT_EQ(v, c.value) << CString(c.text).ToUtf8() << " / " << CString(c.fmt).ToUtf8();
    }
}

TEST(Scan, SeveralFieldsAndTextDestinations)
{
    int a = 0, b = 0, consumed = 0;
    unsigned u = 0;
    short sh = 0;
    CString word, rest;
    TCHAR buf[8] = {};
    // %n stores how many characters were read so far and does not count as a field. "12, 34 name"
    // is 11 characters and the blank after it makes 12. The four counted fields are a, b, word and
    // buf.
    EXPECT_EQ(_stscanf(u"12, 34 name tail", u"%d ,%d %s %n%7s", &a, &b, &word, &consumed, buf), 4);
    EXPECT_EQ(a, 12);
    EXPECT_EQ(b, 34);
    EXPECT_EQ(word.ToUtf8(), "name");
    EXPECT_EQ(consumed, 12);
    EXPECT_EQ(CString(buf).ToUtf8(), "tail");

    // A bracket set reads on through blanks, unlike %s, so "va lue" stays in one piece up to the
    // semicolon.
    EXPECT_EQ(_stscanf(u"key=va lue;9", u"%[^=]=%[^;];%hd", &word, &rest, &sh), 3);
    EXPECT_EQ(word.ToUtf8(), "key");
    EXPECT_EQ(rest.ToUtf8(), "va lue");
    EXPECT_EQ(sh, 9);

    EXPECT_EQ(_stscanf(u"abc123", u"%[a-c]%u", &word, &u), 2);
    EXPECT_EQ(word.ToUtf8(), "abc");
    EXPECT_EQ(u, 123u);

    TCHAR c = 0;
    EXPECT_EQ(_stscanf(u" x", u"%c", &c), 1); // %c takes the blank
    EXPECT_EQ(c, u' ');
    TCHAR three[3];
    EXPECT_EQ(_stscanf(u"xyz", u"%3c", three), 1); // no terminator with %c
    EXPECT_EQ(three[2], u'z');

    int skipped = 0;
    // The star reads the 1 and drops it, so only the 2 is stored and counted.
    EXPECT_EQ(_stscanf(u"1 2", u"%*d %d", &skipped), 1);
    EXPECT_EQ(skipped, 2);
    EXPECT_EQ(_stscanf(u"50%", u"%d%%", &a), 1);

    double d = 0;
    float f = 0;
    EXPECT_EQ(_stscanf(u"1.5e3 -0.25", u"%lf %f", &d, &f), 2);
    EXPECT_DOUBLE_EQ(d, 1500.0);
    EXPECT_FLOAT_EQ(f, -0.25f);
}

TEST(Scan, TextNeverOverrunsItsBuffer)
{
    AssertCapture capture;
    // The array holds three characters and a terminator. A longer field fails and leaves the array
    // untouched instead of being cut.
    TCHAR small[4] = {u'#', u'#', u'#', u'#'};
    EXPECT_EQ(_stscanf(u"toolong", u"%s", small), 0); // the array's size bounds the field
    EXPECT_EQ(small[0], u'#');
    TCHAR* bare = small;
    EXPECT_EQ(_stscanf(u"ab", u"%s", bare), 0); // a bare pointer needs a width
    // Three characters and the terminator just fit the four elements behind the pointer.
    EXPECT_EQ(_stscanf(u"ab", u"%3s", bare), 1);
    EXPECT_EQ(CString(small).ToUtf8(), "ab");
    EXPECT_ASSERTS(capture, 2);
}

// ---- tchar functions ----
TEST(TChar, CopyCompareAndConvert)
{
    TCHAR buf[4];
    EXPECT_EQ(_tcscpy_s(buf, u"abc"), 0);
    EXPECT_EQ(_tcscmp(buf, u"abc"), 0);
    // A source that does not fit gives an error and an empty buffer, whereas lstrcpyn below cuts
    // it to three characters plus the terminator.
    EXPECT_NE(_tcscpy_s(buf, u"abcd"), 0);
    EXPECT_EQ(buf[0], 0);
    lstrcpyn(buf, u"abcdef", 4);
    EXPECT_EQ(CString(buf).ToUtf8(), "abc");
    EXPECT_EQ(_tcsicmp(u"HeLLo", u"hello"), 0);
    EXPECT_LT(_tcsncmp(u"abc", u"abd", 3), 0);
    EXPECT_EQ(_tcsncmp(u"abc", u"abd", 2), 0);
    LPCTSTR text = u"a/b/c";
    EXPECT_EQ(_tcschr(text, u'/'), text + 1);
    EXPECT_EQ(_tcsrchr(text, u'/'), text + 3);
    EXPECT_EQ(_tcsstr(text, u"b/"), text + 2);
    EXPECT_EQ(_tcschr(text, u'z'), nullptr);

    LPTSTR end = nullptr;
    // Base 0 takes the base from the prefix: 0x1A is 26, and end stops at the first z. With no
    // digits at all, as in the next call, the result is 0 and end stays at the start.
    EXPECT_EQ(_tcstol(u" 0x1Azz", &end, 0), 26);
    EXPECT_EQ(*end, u'z');
    EXPECT_EQ(_tcstol(u"zz", &end, 10), 0);
    EXPECT_EQ(*end, u'z');
    EXPECT_EQ(_tcstoul(u"4294967295", nullptr, 10), 4294967295ul);
    EXPECT_EQ(_ttoi(u"-123abc"), -123);
    // A value too large for an int stops at INT_MAX instead of wrapping.
    EXPECT_EQ(_ttoi(u"99999999999"), INT_MAX);
    EXPECT_DOUBLE_EQ(_tcstod(u"1.5e3x", &end), 1500.0);
    EXPECT_EQ(*end, u'x');

    EXPECT_TRUE(_istdigit(u'7'));
    EXPECT_FALSE(_istdigit(u'a'));
    EXPECT_TRUE(_istalpha(u'\u00E9'));
    EXPECT_TRUE(_istspace(u'\t'));
    EXPECT_EQ(_totupper(u'\u00E9'), u'\u00C9');
    EXPECT_TRUE(IsCharAlphaNumeric(u'5'));

    // The pair fills indexes 1 and 2, b is at 3 and the terminator at 4. Stepping must not stop at
    // index 2, in the middle of the pair, and stays in place at either end of the text.
    LPCTSTR pair = u"a\U0001F600b"; // a, surrogate pair, b
    EXPECT_EQ(CharNext(pair), pair + 1);
    EXPECT_EQ(CharNext(pair + 1), pair + 3);
    EXPECT_EQ(CharPrev(pair, pair + 3), pair + 1);
    EXPECT_EQ(CharPrev(pair, pair), pair);
    EXPECT_EQ(CharNext(pair + 4), pair + 4);
}

} // namespace
