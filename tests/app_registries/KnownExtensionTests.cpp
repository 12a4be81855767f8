// The application's test on type names that are data formats with a picture of their own.
#include <app/StoreApp.h>

#include <gtest/gtest.h>

namespace {

TEST(KnownExtension, TheTextIsCutBeforeTheFirstEndCharacterAndComparedInUpperCase)
{
    struct Case {
        const char16_t* text;
        bool known;
    };
    const Case cases[] = {
        {u"PNG", true},    {u"png", true},        {u"Jpeg", true},        {u"TXT", true},   {u"png[4]", true},
        {u"bmp ;x", true}, {u"wav;old", true},    {u"ico picture", true}, {u"PNGX", false}, {u"XPNG", false},
        {u"[PNG]", false}, {u" PNG", false},      {u"P NG", false},       {u"", false},     {u"Person", false},
        {u"PNG.X", false}, {u"picture-a", false}, {u"JPEG2000", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CStoreApp::IsKnownExtension(c.text) != FALSE, c.known) << CString(c.text).ToUtf8();
}

} // namespace
