// The font and picture drivers over the platform's font and picture objects: every member by
// dispid, and the reference they hold.

#include "ControlsTestKit.h"

#include <controls/OleDispatch.h>

#include <gtest/gtest.h>

namespace {

TEST(OleDispatchTest, TheFontDriverReadsAndWritesEveryMember)
{
    std::vector<DISPID> changes;
    platform::OleFontObject::State state;
    state.name = u"DejaVu Sans";
    auto* object = platform::OleFontObject::Create(state, [&](DISPID id) { changes.push_back(id); });
    object->AddRef(); // ours, to look at it after the driver goes
    {
        CFontDispatch font(object, TRUE); // takes the creator's reference
        EXPECT_EQ(font.GetName(), CString(u"DejaVu Sans"));
        EXPECT_EQ(font.GetSize().int64, 80000);
        EXPECT_EQ(font.GetWeight(), 400);
        font.SetName(u"DejaVu Serif");
        font.SetSize(CY{105000});
        font.SetBold(2);
        font.SetItalic(TRUE);
        font.SetUnderline(TRUE);
        font.SetStrikethrough(TRUE);
        font.SetWeight(700);
        font.SetCharset(2);
        EXPECT_EQ(font.GetName(), CString(u"DejaVu Serif"));
        EXPECT_EQ(font.GetSize().int64, 105000);
        EXPECT_EQ(font.GetBold(), TRUE);
        EXPECT_EQ(font.GetItalic(), TRUE);
        EXPECT_EQ(font.GetUnderline(), TRUE);
        EXPECT_EQ(font.GetStrikethrough(), TRUE);
        EXPECT_EQ(font.GetWeight(), 700);
        EXPECT_EQ(font.GetCharset(), 2);
        font.SetName(u""); // an empty name reads back empty
        EXPECT_TRUE(font.GetName().IsEmpty());
    }
    EXPECT_EQ(changes, (std::vector<DISPID>{0, 2, 3, 4, 5, 6, 7, 8, 0}));
    EXPECT_EQ(object->RefCount(), 1u); // the driver released its reference
    object->Release();
}

TEST(OleDispatchTest, ThePictureDriverReadsItsMembers)
{
    auto* object = platform::OlePictureObject::Create(0x1234, platform::OlePictureObject::kBitmap, 2540, 1270);
    CPictureDispatch picture(object, TRUE);
    EXPECT_EQ(picture.GetHandle(), 0x1234);
    EXPECT_EQ(picture.GetType(), 1);
    EXPECT_EQ(picture.GetWidth(), 2540);
    EXPECT_EQ(picture.GetHeight(), 1270);
    EXPECT_EQ(picture.GetHPal(), 0);
    picture.SetHPal(77);
    EXPECT_EQ(picture.GetHPal(), 77);
    // the handle is read only
    EXPECT_EQ(controls_test::Capture([&] { picture.SetProperty(0, VT_I4, 5L); }).kind, controls_test::Thrown::kOle);
}

} // namespace
