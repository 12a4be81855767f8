// GUID texts, BSTR blocks and variant conversions.
#include "FakeDispatch.h"

#include <gtest/gtest.h>

namespace {

TEST(Guid, RegistryTextsParseAndBadTextsAreRefused)
{
    const CLSID player = {0x05589FA1, 0xC356, 0x11CE, {0xBF, 0x01, 0x00, 0xAA, 0x00, 0x55, 0x59, 0x5A}};
    CLSID got{};
    EXPECT_EQ(CLSIDFromString(u"{05589FA1-C356-11CE-BF01-00AA0055595A}", &got), S_OK);
    EXPECT_TRUE(IsEqualCLSID(got, player));
    // Clearing got first makes the lower-case parse prove itself; otherwise the value left by the
    // first call would satisfy the comparison.
    got = GUID_NULL;
    EXPECT_EQ(CLSIDFromString(u"{05589fa1-c356-11ce-bf01-00aa0055595a}", &got), S_OK);
    EXPECT_TRUE(got == player);
    EXPECT_EQ(platform::GuidToString(player), CString(u"{05589FA1-C356-11CE-BF01-00AA0055595A}"));

    const char16_t* bad[] = {
        u"",
        u"05589FA1-C356-11CE-BF01-00AA0055595A",    // no braces
        u"{05589FA1-C356-11CE-BF01-00AA0055595}",   // one digit short
        u"{05589FA1-C356-11CE-BF01-00AA0055595AB}", // one digit long
        u"{05589FA1-C356-11CE-BF0100AA-0055595A}",  // dash misplaced
        u"{05589FG1-C356-11CE-BF01-00AA0055595A}",  // not hex
    };
    for (const char16_t* text : bad) {
        // Each pass starts from a valid id, so a parser that stored some fields before it met the
        // error would show up as a changed value.
        CLSID keep = player;
        EXPECT_EQ(CLSIDFromString(text, &keep), CO_E_CLASSSTRING) << CString(text).ToQString().toStdString();
        EXPECT_TRUE(keep == player); // unchanged
    }
}

TEST(Bstr, LengthIsKeptAndEmbeddedNulsSurvive)
{
    // The explicit length counts a, the NUL and b. Index 3 is the terminator that the allocation
    // adds beyond that length.
    BSTR b = SysAllocStringLen(u"a\0b", 3);
    EXPECT_EQ(SysStringLen(b), 3u);
    EXPECT_EQ(b[1], u'\0');
    EXPECT_EQ(b[3], u'\0');
    SysFreeString(b);
    EXPECT_EQ(SysStringLen(nullptr), 0u);
    EXPECT_EQ(SysAllocString(nullptr), nullptr);
    SysFreeString(nullptr);
}

TEST(Variant, ChangeTypeTable)
{
    // A row's expected value is compared only when hr is S_OK, so failing rows leave it empty.
    struct Case {
        COleVariant from;
        VARTYPE to;
        HRESULT hr;
        COleVariant expected;
    };
    // A CY counts ten-thousandths, so 15000 stands for 1.5.
    CY oneAndHalf{15000};
    const Case cases[] = {
        {COleVariant(LONG(70000)), VT_I2, DISP_E_OVERFLOW, {}},
        {COleVariant(LONG(-5)), VT_I2, S_OK, COleVariant(short(-5))},
        {COleVariant(2.5), VT_I4, S_OK, COleVariant(LONG(2))}, // half to even
        {COleVariant(3.5), VT_I4, S_OK, COleVariant(LONG(4))},
        {COleVariant(1e10), VT_I4, DISP_E_OVERFLOW, {}},
        {COleVariant(1e300), VT_R4, DISP_E_OVERFLOW, {}},
        {COleVariant(u" 12 "), VT_I4, S_OK, COleVariant(LONG(12))},
        {COleVariant(u"1.25"), VT_R8, S_OK, COleVariant(1.25)},
        {COleVariant(u"twelve"), VT_I4, DISP_E_TYPEMISMATCH, {}},
        {COleVariant(LONG(2)), VT_BOOL, S_OK, COleVariant(LONG(1), VT_BOOL)},
        {COleVariant(LONG(-1), VT_BOOL), VT_I2, S_OK, COleVariant(short(-1))},
        {COleVariant(oneAndHalf), VT_R8, S_OK, COleVariant(1.5)},
        {COleVariant(1.5), VT_CY, S_OK, COleVariant(oneAndHalf)},
        {COleVariant(oneAndHalf), VT_BSTR, S_OK, COleVariant(u"1.5")},
        {COleVariant(LONG(42)), VT_BSTR, S_OK, COleVariant(u"42")},
        {COleVariant(), VT_I4, S_OK, COleVariant(LONG(0))},
        {COleVariant(u"x"), VT_DISPATCH, DISP_E_TYPEMISMATCH, {}},
    };
    for (const Case& c : cases) {
        // The destination starts as a string of its own: a successful conversion has to replace
        // it, and a failed one must leave it exactly as it was.
        COleVariant out(u"untouched");
        const HRESULT hr = VariantChangeType(&out, &c.from, 0, c.to);
        EXPECT_EQ(hr, c.hr) << "to " << c.to;
        if (c.hr == S_OK)
            EXPECT_TRUE(out == c.expected) << "to " << c.to;
        else
            EXPECT_TRUE(out == COleVariant(u"untouched"));
    }
}

TEST(Variant, ReferencesAreReadThroughAndCopiesOwnTheirValues)
{
    LONG target = 41;
    VARIANT ref;
    VariantInit(&ref);
    // The variant holds only the address of target, so the conversion has to follow the pointer to
    // reach 41.
    ref.vt = VT_I4 | VT_BYREF;
    ref.plVal = &target;
    COleVariant v;
    ASSERT_EQ(VariantChangeType(&v, &ref, 0, VT_R8), S_OK);
    EXPECT_DOUBLE_EQ(v.dblVal, 41.0);

    COleVariant a(CString(u"shared?"));
    COleVariant b(a);
    // Different pointers with equal contents show that the copy has a string block of its own,
    // which each variant can free independently.
    EXPECT_NE(a.bstrVal, b.bstrVal);
    EXPECT_TRUE(a == b);

    FakeDispatch* fake = FakeDispatch::New();
    {
        // A plain VARIANT has no destructor, so d only borrows the pointer. The count goes from 1
        // to 2 with copy and back to 1 when the block ends; the Release below drops the test's own
        // reference.
        VARIANT d;
        VariantInit(&d);
        d.vt = VT_DISPATCH;
        d.pdispVal = fake;
        COleVariant copy(d); // adds a reference
        EXPECT_EQ(fake->RefCount(), 2u);
    }
    EXPECT_EQ(fake->RefCount(), 1u);
    fake->Release();

    COleVariant same(LONG(5));
    // This form converts in place: the number 5 becomes the text "5", and that string then cannot
    // become an object.
    same.ChangeType(VT_BSTR);
    EXPECT_EQ(platform::VariantText(same), CString(u"5"));
    EXPECT_EQ(OleErrorOf([&] { same.ChangeType(VT_UNKNOWN); }), DISP_E_TYPEMISMATCH);
}

} // namespace
