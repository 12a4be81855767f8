// Typed calls through COleDispatchDriver: argument packing, result conversion and the errors.
#include "FakeDispatch.h"

#include <gtest/gtest.h>

namespace {

// Each test scripts members on the fake by dispatch id, calls them through the driver and inspects
// what arrived. The driver and the test each hold one reference to the fake.
class DispatchCall : public ::testing::Test {
protected:
    void SetUp() override
    {
        // New hands over one reference and AddRef makes two. Attaching with TRUE gives one of them
        // to the driver, which drops it in ReleaseDispatch.
        fake = FakeDispatch::New();
        fake->AddRef(); // the test's own reference outlives the driver
        driver.AttachDispatch(fake, TRUE);
    }
    void TearDown() override
    {
        // The driver lets go first, so a count of exactly 1 shows that no call leaked or
        // over-released a reference. The last Release comes after the check because the count
        // cannot be read once the object is gone.
        driver.ReleaseDispatch();
        EXPECT_EQ(fake->RefCount(), 1u);
        fake->Release();
    }
    // Needs at least one recorded call. The reference points into the vector, so another Invoke on
    // the fake can invalidate it.
    const FakeDispatch::Call& Last() const { return fake->calls.back(); }

    FakeDispatch* fake = nullptr;
    COleDispatchDriver driver;
};

TEST_F(DispatchCall, BoolArgumentsAreSentAsMinusOneAndResultsAreTrueForAnyNonZero)
{
    // A member must be scripted before it is called, otherwise the fake answers
    // DISP_E_MEMBERNOTFOUND and the driver throws.
    fake->Returns(1, COleVariant(short(0)));
    static const BYTE parms[] = VTS_BOOL VTS_BOOL VTS_BOOL;
    driver.InvokeHelper(1, DISPATCH_METHOD, VT_EMPTY, nullptr, parms, BOOL(2), BOOL(-1), BOOL(0));
    // An ASSERT, because the lines below index three arguments. They are recorded in the order
    // they were passed, so args[0] is BOOL(2), which must have become VARIANT_TRUE rather than a
    // raw 2.
    ASSERT_EQ(Last().types, (std::vector<VARTYPE>{VT_BOOL, VT_BOOL, VT_BOOL}));
    EXPECT_EQ(Last().args[0].boolVal, VARIANT_TRUE);
    EXPECT_EQ(Last().args[1].boolVal, VARIANT_TRUE);
    EXPECT_EQ(Last().args[2].boolVal, VARIANT_FALSE);

    // The first row answers VARIANT_TRUE, which is -1, and the caller must still get TRUE, which
    // is 1. The last two rows answer with plain integers, so the conversion cannot rely on the
    // answer being VT_BOOL.
    struct {
        COleVariant answer;
        BOOL expected;
    } cases[] = {
        {COleVariant(LONG(-1), VT_BOOL), TRUE},
        {COleVariant(LONG(0), VT_BOOL), FALSE},
        {COleVariant(LONG(2)), TRUE}, // a non-boolean answer converts by value
        {COleVariant(LONG(-1)), TRUE},
    };
    for (auto& c : cases) {
        fake->Returns(2, c.answer);
        // Neither TRUE nor FALSE, so a result that is never written fails the comparison.
        BOOL got = 12345;
        driver.GetProperty(2, VT_BOOL, &got);
        EXPECT_EQ(got, c.expected);
    }
}

TEST_F(DispatchCall, IntegersAreNarrowedWithRangeChecks)
{
    fake->Returns(3, COleVariant());
    // The rows sit on both sides of each limit: 32767 fits VTS_I2 and 32768 does not, 2147483647
    // fits VTS_I4 and 2147483648 does not.
    struct {
        long long value;
        const char* tokens;
        HRESULT expected;
    } cases[] = {
        {32767, VTS_I2, S_OK},
        {-32768, VTS_I2, S_OK},
        {32768, VTS_I2, DISP_E_OVERFLOW},
        {-32769, VTS_I2, DISP_E_OVERFLOW},
        {2147483647LL, VTS_I4, S_OK},
        {2147483648LL, VTS_I4, DISP_E_OVERFLOW},
        {-(1LL << 40), VTS_I4, DISP_E_OVERFLOW},
    };
    for (auto& c : cases) {
        const size_t before = fake->calls.size();
        // Relies on a 64-bit long. With 32 bits, 2147483648 would wrap before the driver saw it
        // and the overflow rows would test nothing.
        const long arg = static_cast<long>(c.value);
        EXPECT_EQ(OleErrorOf([&] { driver.InvokeHelper(3, DISPATCH_METHOD, VT_EMPTY, nullptr, c.tokens, arg); }),
                  c.expected)
            << c.value;
        // a refused argument never reaches the control
        EXPECT_EQ(fake->calls.size(), before + (c.expected == S_OK ? 1 : 0));
    }

    // results narrow too
    fake->Returns(4, COleVariant(LONG(70000)));
    // 70000 is above 32767, so reading it as VT_I2 overflows. The same answer then reads correctly
    // as VT_I4, which places the failure in the conversion and not in the call.
    short s = 0;
    EXPECT_EQ(OleErrorOf([&] { driver.GetProperty(4, VT_I2, &s); }), DISP_E_OVERFLOW);
    long l = 0;
    driver.GetProperty(4, VT_I4, &l);
    EXPECT_EQ(l, 70000);
}

TEST_F(DispatchCall, ArgumentsOfTheWrongKindOrCountAreRefused)
{
    // The member would answer S_OK if it were reached, so the errors below can only come from
    // packing the arguments.
    fake->Returns(5, COleVariant());
    EXPECT_EQ(OleErrorOf([&] { driver.InvokeHelper(5, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I2, u"text"); }),
              DISP_E_TYPEMISMATCH);
    EXPECT_EQ(OleErrorOf([&] { driver.InvokeHelper(5, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_BSTR, 12); }),
              DISP_E_TYPEMISMATCH);
    // Two tokens but one argument: the count is compared with the token list before anything is
    // sent.
    EXPECT_EQ(OleErrorOf([&] { driver.InvokeHelper(5, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_I2 VTS_I2, 1); }),
              DISP_E_BADPARAMCOUNT);
    // A by-reference token needs a real variable behind it, and a null pointer is reported instead
    // of being followed.
    short* none = nullptr;
    EXPECT_EQ(OleErrorOf([&] { driver.InvokeHelper(5, DISPATCH_METHOD, VT_EMPTY, nullptr, VTS_PI2, none); }),
              E_POINTER);
    EXPECT_TRUE(fake->calls.empty());
}

TEST_F(DispatchCall, ValuesOfEveryTokenArriveAsTheirVariantType)
{
    fake->Returns(6, COleVariant());
    // CY counts ten-thousandths, so this is 12.3456. It must arrive as the same integer, without
    // passing through a rounded floating-point value.
    CY cy{123456};
    const CString text(u"Zoë");
    static const BYTE parms[] = VTS_I2 VTS_I4 VTS_R4 VTS_R8 VTS_CY VTS_BSTR VTS_BSTR;
    // Several arguments differ in C++ type from their token: an int for VTS_I4, a double for
    // VTS_R4 and a float for VTS_R8. 1.5 and 2.25 are exact in both floating types, so rounding
    // cannot blur the checks. VTS_BSTR takes a CString as well as a plain string pointer.
    driver.InvokeHelper(6, DISPATCH_METHOD, VT_EMPTY, nullptr, parms, short(-3), 77, 1.5, 2.25f, cy, text,
                        static_cast<LPCTSTR>(u"lp"));
    const auto& c = Last();
    EXPECT_EQ(c.types, (std::vector<VARTYPE>{VT_I2, VT_I4, VT_R4, VT_R8, VT_CY, VT_BSTR, VT_BSTR}));
    EXPECT_EQ(c.args[0].iVal, -3);
    EXPECT_EQ(c.args[1].lVal, 77);
    EXPECT_FLOAT_EQ(c.args[2].fltVal, 1.5f); // a double handed to VTS_R4
    EXPECT_DOUBLE_EQ(c.args[3].dblVal, 2.25);
    EXPECT_EQ(c.args[4].cyVal.int64, 123456);
    EXPECT_EQ(platform::VariantText(c.args[5]), text);
    EXPECT_EQ(platform::VariantText(c.args[6]), CString(u"lp"));
}

TEST_F(DispatchCall, PropertyPutNamesItsValueAndResultsComeBackTyped)
{
    // The recorded Call keeps no named-argument fields, so they are checked here while the
    // parameters are still at hand. A property put must label its value with DISPID_PROPERTYPUT.
    fake->Handles(7, [](DISPPARAMS* p, VARIANT*, EXCEPINFO*) {
        EXPECT_EQ(p->cNamedArgs, 1u);
        EXPECT_EQ(p->rgdispidNamedArgs[0], DISPID_PROPERTYPUT);
        return S_OK;
    });
    driver.SetProperty(7, VT_BSTR, CString(u"file.wav"));
    EXPECT_EQ(Last().flags, DISPATCH_PROPERTYPUT);
    EXPECT_EQ(platform::VariantText(Last().args[0]), CString(u"file.wav"));

    // the framework idiom: NULL for no result and no parameters
    fake->Returns(13, COleVariant());
    driver.InvokeHelper(13, DISPATCH_METHOD, VT_EMPTY, NULL, NULL);
    EXPECT_EQ(Last().id, 13);
    EXPECT_TRUE(Last().args.empty());

    fake->Returns(8, COleVariant(CString(u"answer")));
    CString s;
    driver.InvokeHelper(8, DISPATCH_PROPERTYGET, VT_BSTR, &s);
    EXPECT_EQ(s, CString(u"answer"));
    double d = 0;
    // The answer is a float and the caller asks for a double; 0.5 is exact in both.
    fake->Returns(9, COleVariant(float(0.5f)));
    driver.GetProperty(9, VT_R8, &d);
    EXPECT_DOUBLE_EQ(d, 0.5);
}

TEST_F(DispatchCall, ByReferenceArgumentsAreWrittenBack)
{
    // Plays the control's side: it reads the incoming values and writes its answers through the
    // pointers. rgvarg[0] is the first argument here, whereas Windows Automation passes arguments
    // last first.
    fake->Handles(10, [](DISPPARAMS* p, VARIANT*, EXCEPINFO*) {
        EXPECT_EQ(p->rgvarg[0].vt, VT_BOOL | VT_BYREF);
        EXPECT_EQ(*p->rgvarg[0].pboolVal, VARIANT_FALSE);
        *p->rgvarg[0].pboolVal = VARIANT_TRUE;
        *p->rgvarg[1].plVal = -7;
        *p->rgvarg[2].piVal = 9;
        // By the COM rule for in/out strings, the callee frees the incoming BSTR before storing
        // its own, and the caller then owns the replacement. Without this the text "in" would
        // leak.
        SysFreeString(*p->rgvarg[3].pbstrVal);
        *p->rgvarg[3].pbstrVal = SysAllocString(u"out");
        return S_OK;
    });
    BOOL flag = FALSE;
    long wide = 1; // 64-bit in the program, 32-bit for the control
    short small = 0;
    CString text(u"in");
    static const BYTE parms[] = VTS_PBOOL VTS_PI4 VTS_PI2 VTS_PBSTR;
    // The -7 is written as 32 bits and must be sign-extended into the 64-bit variable. Copying
    // only the low half would give 4294967289.
    driver.InvokeHelper(10, DISPATCH_METHOD, VT_EMPTY, nullptr, parms, &flag, &wide, &small, &text);
    EXPECT_EQ(flag, TRUE); // VARIANT_TRUE comes back as TRUE, not -1
    EXPECT_EQ(wide, -7);
    EXPECT_EQ(small, 9);
    EXPECT_EQ(text, CString(u"out"));
}

TEST_F(DispatchCall, UnknownMemberAndDispatchErrorsThrowTheirExceptions)
{
    EXPECT_EQ(OleErrorOf([&] { driver.InvokeHelper(999, DISPATCH_METHOD, VT_EMPTY, nullptr); }), DISP_E_MEMBERNOTFOUND);

    // Unlike a bare failure code, a filled EXCEPINFO must surface as COleDispatchException with
    // its code, text, source and help context intact.
    fake->Handles(11, [](DISPPARAMS*, VARIANT*, EXCEPINFO* info) {
        return platform::FillException(info, 42, CString(u"cannot play"), CString(u"player"), 7);
    });
    // Without this flag the test would pass when nothing is thrown, since the checks sit inside
    // the catch block.
    bool caught = false;
    try {
        driver.InvokeHelper(11, DISPATCH_METHOD, VT_EMPTY, nullptr);
    } catch (COleDispatchException* e) {
        caught = true;
        EXPECT_EQ(e->m_wCode, 42);
        EXPECT_EQ(e->m_strDescription, CString(u"cannot play"));
        EXPECT_EQ(e->m_strSource, CString(u"player"));
        EXPECT_EQ(e->m_dwHelpContext, 7u);
        // These exceptions are thrown by pointer, so whoever catches one must dispose of it with
        // Delete.
        e->Delete();
    }
    EXPECT_TRUE(caught);

    fake->Handles(12, [](DISPPARAMS*, VARIANT*, EXCEPINFO*) { return E_FAIL; });
    EXPECT_EQ(OleErrorOf([&] { driver.InvokeHelper(12, DISPATCH_METHOD, VT_EMPTY, nullptr); }), E_FAIL);

    // With no object attached, a call throws E_FAIL instead of going through a null pointer.
    COleDispatchDriver empty;
    EXPECT_EQ(OleErrorOf([&] { empty.GetProperty(1, VT_I4, nullptr); }), E_FAIL);
}

TEST(DispatchDriver, ReferencesFollowAutoReleaseCopiesAndDetach)
{
    FakeDispatch* fake = FakeDispatch::New(); // one reference: ours
    fake->AddRef();
    {
        // The count is 2 at this point and stays 2, because attaching takes over an existing
        // reference instead of adding one.
        COleDispatchDriver owner(fake, TRUE); // takes the extra reference
        // A copy of an owning driver adds its own reference, so the count goes from 2 to 3.
        COleDispatchDriver copy(owner);
        EXPECT_EQ(fake->RefCount(), 3u);
        // FALSE means the driver neither adds a reference nor releases one when it ends. Leaving
        // the scope therefore drops two, from 3 to 1.
        COleDispatchDriver borrower(fake, FALSE);
        EXPECT_EQ(fake->RefCount(), 3u);
    }
    EXPECT_EQ(fake->RefCount(), 1u);
    fake->AddRef();
    COleDispatchDriver d(fake);
    // Detaching hands the driver's reference back to the caller: the count stays 2, the driver's
    // destructor has nothing left to release, and p needs its own Release.
    LPDISPATCH p = d.DetachDispatch();
    EXPECT_EQ(p, fake);
    EXPECT_EQ(d.m_lpDispatch, nullptr);
    EXPECT_EQ(fake->RefCount(), 2u);
    p->Release();
    fake->Release();
}

TEST(OleObjects, FontPropertiesTypedWithChangeNotifications)
{
    // Declared before the font because the callback captures it by reference and it has to outlive
    // the object.
    std::vector<DISPID> changes;
    platform::OleFontObject::State initial;
    initial.name = CString(u"DejaVu Sans");
    COleDispatchDriver font(platform::OleFontObject::Create(initial, [&](DISPID id) { changes.push_back(id); }));

    CString name;
    font.GetProperty(platform::OleFontObject::kName, VT_BSTR, &name);
    EXPECT_EQ(name, initial.name);

    // 12.0000 in ten-thousandths. The put goes through a by-reference token, so the font must read
    // the value through the pointer.
    CY size{120000};
    static const BYTE byRef[] = VTS_PCY;
    font.InvokeHelper(platform::OleFontObject::kSize, DISPATCH_PROPERTYPUT, VT_EMPTY, nullptr, byRef, &size);
    CY back{};
    font.GetProperty(platform::OleFontObject::kSize, VT_CY, &back);
    EXPECT_EQ(back.int64, 120000);

    // Bold and weight are linked: turning bold on makes the weight read 700. Only the id that was
    // put is notified, so the list holds size (2) and bold (3) with no entry for weight.
    font.SetProperty(platform::OleFontObject::kBold, VT_BOOL, TRUE);
    short weight = 0;
    font.GetProperty(platform::OleFontObject::kWeight, VT_I2, &weight);
    EXPECT_EQ(weight, 700);
    EXPECT_EQ(changes, (std::vector<DISPID>{2, 3}));

    // a bad value changes nothing and notifies nobody
    EXPECT_EQ(OleErrorOf([&] { font.SetProperty(platform::OleFontObject::kSize, VT_CY, CY{-1}); }), E_INVALIDARG);
    EXPECT_EQ(changes.size(), 2u);
}

TEST(OleObjects, PictureAnswersItsHandleAndRefusesReadOnlyPuts)
{
    COleDispatchDriver pic(platform::OlePictureObject::Create(0x1234, platform::OlePictureObject::kBitmap, 2540, 1270));
    long handle = 0, width = 0;
    short type = 0;
    pic.GetProperty(platform::OlePictureObject::kHandle, VT_I4, &handle);
    pic.GetProperty(platform::OlePictureObject::kType, VT_I2, &type);
    pic.GetProperty(platform::OlePictureObject::kWidth, VT_I4, &width);
    EXPECT_EQ(handle, 0x1234);
    EXPECT_EQ(type, 1);
    EXPECT_EQ(width, 2540);
    // A put on the read-only handle is answered as if no such member existed. The palette put
    // below succeeds, so puts are refused per property and not for the whole picture.
    EXPECT_EQ(OleErrorOf([&] { pic.SetProperty(platform::OlePictureObject::kHandle, VT_I4, 5); }),
              DISP_E_MEMBERNOTFOUND);
    pic.SetProperty(platform::OlePictureObject::kPalette, VT_I4, 77);
    long pal = 0;
    pic.GetProperty(platform::OlePictureObject::kPalette, VT_I4, &pal);
    EXPECT_EQ(pal, 77);
}

} // namespace
