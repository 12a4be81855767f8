// Devices and their answers: capabilities, palettes, system colours, resource images.

#include "GdiTestSupport.h"

#include <platform/gdi/ResourceImages.h>
#include <platform/gdi/SysColors.h>
#include <platform/res/Images.h>

#include <gtest/gtest.h>

using gditest::ImageDC;

namespace {

// The coordinates are fixed and suit the 8 x 8 size it is registered with; cx and cy only bound
// the white ground. The stroke begins at (1, 4), which must be dark, and stays clear of (6, 6),
// which must be white; the bitmap test reads both pixels.
void DrawCheckMark(CDC* dc, int cx, int cy)
{
    dc->FillSolidRect(0, 0, cx, cy, RGB(255, 255, 255));
    CPen pen(PS_SOLID, 0, RGB(0, 0, 0));
    CPen* old = dc->SelectObject(&pen);
    dc->MoveTo(1, 4);
    dc->LineTo(3, 6);
    dc->LineTo(7, 1);
    // The local pen must leave the DC before it is destroyed at the end of the function.
    dc->SelectObject(old);
}

// One even grey, so that conversion to monochrome has the same answer for each pixel, wherever the
// test looks.
void DrawGreyBlock(CDC* dc, int cx, int cy)
{
    dc->FillSolidRect(0, 0, cx, cy, RGB(100, 100, 100));
}

} // namespace

// It has external linkage because main() declares and calls it before running the tests; without
// that call the ids 9001 to 9007 would not be registered. Q_INIT_RESOURCE also has to be used
// outside a namespace.
void RegisterDrawingTestImages()
{
    Q_INIT_RESOURCE(gdi_test_resources);
    // The same artwork is registered under two ids, so the tests can tell the effect of the
    // Palette option: 9001 loads with 8 bits per pixel, 9002 with 32.
    PLATFORM_BITMAP(9001, u":/gditest/art/halves.svg", Palette);
    PLATFORM_BITMAP(9002, u":/gditest/art/halves.svg");
    PLATFORM_BITMAP_FN(9003, 8, 8, DrawCheckMark);
    PLATFORM_BITMAP_FN(9004, 4, 4, DrawGreyBlock, Mono);
    PLATFORM_ICON(9005, u":/gditest/art/disc.svg");
    PLATFORM_CURSOR(9006, u":/gditest/art/disc.svg", {16, 16});
    // The 0 in the button list marks a separator between the two commands.
    PLATFORM_TOOLBAR(9007, 16, 15, {9101, 0, 9102}, u":/gditest/art/tb/");
}

TEST(Devices, CapabilitiesOfRasterDevices)
{
    ImageDC t(120, 80);
    EXPECT_EQ(t.dc.GetDeviceCaps(TECHNOLOGY), DT_RASDISPLAY);
    EXPECT_EQ(t.dc.GetDeviceCaps(HORZRES), 120);
    EXPECT_EQ(t.dc.GetDeviceCaps(VERTRES), 80);
    EXPECT_EQ(t.dc.GetDeviceCaps(LOGPIXELSX), 96);
    EXPECT_EQ(t.dc.GetDeviceCaps(BITSPIXEL), 32);
    // No palette size and no RC_PALETTE bit belong together: callers that test either one take the
    // true-colour path.
    EXPECT_EQ(t.dc.GetDeviceCaps(SIZEPALETTE), 0);
    EXPECT_EQ(t.dc.GetDeviceCaps(RASTERCAPS) & RC_PALETTE, 0);
    EXPECT_NE(t.dc.GetDeviceCaps(RASTERCAPS) & RC_STRETCHBLT, 0);
    EXPECT_FALSE(t.dc.IsPrinting());
    CDC screen;
    ASSERT_TRUE(screen.CreateDC(u"DISPLAY", nullptr, nullptr, nullptr));
    EXPECT_EQ(screen.GetDeviceCaps(HORZRES), GetSystemMetrics(SM_CXSCREEN));
    CDC bad;
    // An unknown driver name is reported by the return value, so callers must check it before
    // using the DC.
    EXPECT_FALSE(bad.CreateDC(u"NO SUCH DRIVER", nullptr, nullptr, nullptr));
}

TEST(Devices, PalettesAreAcceptedOnATrueColourDevice)
{
    ImageDC t;
    // LOGPALETTE already contains one entry in its trailing array, so three entries need room for
    // two more.
    std::vector<uint8_t> buf(sizeof(LOGPALETTE) + 2 * sizeof(PALETTEENTRY));
    auto* lp = reinterpret_cast<LOGPALETTE*>(buf.data());
    lp->palVersion = 0x300;
    lp->palNumEntries = 3;
    lp->palPalEntry[0] = PALETTEENTRY{255, 0, 0, 0};
    lp->palPalEntry[1] = PALETTEENTRY{0, 255, 0, 0};
    lp->palPalEntry[2] = PALETTEENTRY{0, 0, 255, 0};
    CPalette pal;
    ASSERT_TRUE(pal.CreatePalette(lp));
    EXPECT_EQ(pal.GetEntryCount(), 3);
    // Squared distance from (10, 240, 5) to pure green is 100 + 225 + 25 = 350, far less than to
    // red or blue, so entry 1 wins.
    EXPECT_EQ(pal.GetNearestPaletteIndex(RGB(10, 240, 5)), 1u);
    // A fresh DC holds the stock palette, and selecting ours returns that one rather than null. It
    // is selected back below, which returns &pal and frees our palette from the DC.
    CPalette* old = t.dc.SelectPalette(&pal, FALSE);
    ASSERT_NE(old, nullptr);
    EXPECT_EQ(old->m_hObject, GetStockObject(DEFAULT_PALETTE));
    // Realizing maps no entries on a true-colour device, hence 0; this is not a failure.
    EXPECT_EQ(t.dc.RealizePalette(), 0u);
    EXPECT_EQ(t.dc.SelectPalette(old, FALSE), &pal);
    // The buffer is otherwise unchanged, so the version number alone causes the refusal.
    lp->palVersion = 0x200;
    CPalette bad;
    EXPECT_FALSE(bad.CreatePalette(lp));
    // Frees the temporary wrappers made for bare handles. Pointers obtained that way, such as
    // `old`, are not valid after this call.
    CGdiObject::DeleteTempMap();
}

TEST(Devices, SystemColoursFollowTheApplicationPalette)
{
    struct Case {
        int index;
        COLORREF expected;
    } cases[] = {
        {COLOR_WINDOW, RGB(255, 255, 255)},       {COLOR_WINDOWTEXT, RGB(0, 0, 0)},
        {COLOR_HIGHLIGHT, RGB(0, 0, 128)},        {COLOR_HIGHLIGHTTEXT, RGB(255, 255, 255)},
        {COLOR_APPWORKSPACE, RGB(128, 128, 128)}, {COLOR_GRAYTEXT, RGB(128, 128, 128)},
        {COLOR_BTNFACE, RGB(192, 192, 192)},      {COLOR_BTNSHADOW, RGB(128, 128, 128)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetSysColor(c.index), c.expected) << c.index;
    ImageDC t(4, 4, 0xFF000000);
    const RECT r{0, 0, 4, 4};
    // The system brush comes as a bare handle, and FromHandle wraps it temporarily; the wrapper
    // goes with DeleteTempMap at the end.
    t.dc.FillRect(&r, CBrush::FromHandle(GetSysColorBrush(COLOR_HIGHLIGHT)));
    EXPECT_EQ(t.At(1, 1), 0x000080u);
    EXPECT_EQ(GetSystemMetrics(SM_CXICON), 32);
    EXPECT_EQ(GetSystemMetrics(SM_CXSMICON), 16);
    EXPECT_GT(GetSystemMetrics(SM_CXVSCROLL), 0);
    CGdiObject::DeleteTempMap();
}

TEST(ResourceImages, CodeDrawnSvgAndMonochromeBitmaps)
{
    struct Case {
        // The last number in each case is the depth the registration must produce: 8 for the
        // palette variant, 1 for the monochrome one, 32 for the others.
        UINT id;
        int width, height, bitsPixel;
    } cases[] = {{9002, 8, 4, 32}, {9003, 8, 8, 32}, {9004, 4, 4, 1}, {9001, 8, 4, 8}};
    for (const Case& c : cases) {
        CBitmap bm;
        ASSERT_TRUE(bm.LoadBitmap(c.id)) << c.id;
        BITMAP b{};
        bm.GetBitmap(&b);
        EXPECT_EQ(b.bmWidth, c.width) << c.id;
        EXPECT_EQ(b.bmHeight, c.height) << c.id;
        EXPECT_EQ(b.bmBitsPixel, c.bitsPixel) << c.id;
    }
    const QImage check = platform::ResourceBitmapImage(9003);
    // (1, 4) is where the check mark's stroke begins, and (6, 6) lies on the white ground beside
    // it.
    EXPECT_EQ(check.pixel(1, 4) & 0xFFFFFF, 0u);
    EXPECT_EQ(check.pixel(6, 6) & 0xFFFFFF, 0xFFFFFFu);
    // A grey below the threshold becomes black in a monochrome bitmap.
    EXPECT_EQ(platform::ResourceBitmapImage(9004).pixel(2, 2) & 0xFFFFFF, 0u);
}

TEST(ResourceImages, IconsAreCachedAndCursorsKeepTheirHotSpot)
{
    HICON a = LoadIcon(nullptr, MAKEINTRESOURCE(9005));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(LoadIcon(nullptr, MAKEINTRESOURCE(9005)), a);
    EXPECT_EQ(platform::IconImage(a, 16).width(), 16);
    const QImage big = platform::IconImage(a, 32);
    // The disc does not reach the corner of its square, so the corner must stay fully transparent
    // while the centre is nearly or fully opaque.
    EXPECT_EQ(qAlpha(big.pixel(0, 0)), 0);
    EXPECT_GT(qAlpha(big.pixel(16, 16)), 200);
    // DestroyIcon reports success for a shared resource icon but leaves it in the cache, so the
    // same handle is still good for the drawing further down.
    EXPECT_TRUE(DestroyIcon(a));
    EXPECT_EQ(LoadIcon(nullptr, MAKEINTRESOURCE(9005)), a) << "resource icons survive DestroyIcon";
    HCURSOR c = platform::LoadResourceCursor(9006);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(platform::IconHotspot(c), QPoint(16, 16));
    EXPECT_TRUE(platform::IsCursorHandle(c));
    ImageDC t(40, 40, 0xFFFFFFFF);
    EXPECT_TRUE(t.dc.DrawIcon(4, 4, a));
    // Drawn at (4, 4) with 32 pixels, the icon has its centre at (20, 20). Pixel (5, 5) lies
    // inside the icon's square but outside the disc, so the white ground must show there.
    EXPECT_EQ(t.At(20, 20), 0x008000u);
    EXPECT_EQ(t.At(5, 5), 0xFFFFFFu);
}

TEST(ResourceImages, ToolbarStripLeavesOutSeparators)
{
    std::vector<UINT> buttons;
    const QImage strip = platform::ResourceToolbarStrip(9007, &buttons);
    // Two buttons of 16 pixels make 32; the separator takes no width in the strip but keeps its 0
    // in the list. An index into the list is therefore not an index into the strip.
    EXPECT_EQ(strip.width(), 32);
    EXPECT_EQ(strip.height(), 15);
    EXPECT_EQ(buttons, (std::vector<UINT>{9101, 0, 9102}));
}

TEST(ResourceImages, ExtractIconReadsFilesAndRefusesTheRest)
{
    HICON fromSvg = ExtractIcon(nullptr, u":/gditest/art/disc.svg", 0);
    ASSERT_NE(fromSvg, nullptr);
    EXPECT_EQ(platform::IconImage(fromSvg, 32).pixel(16, 16) & 0xFFFFFF, 0x008000u);
    EXPECT_EQ(ExtractIcon(nullptr, u":/gditest/art/disc.svg", 1), nullptr) << "one icon per file";
    EXPECT_EQ(ExtractIcon(nullptr, u"/nonexistent/file.ico", 0), nullptr);
    EXPECT_EQ(ExtractIcon(nullptr, u":/gditest/art/halves.svg.not", 0), nullptr);
    // The copy is a separate object with its own handle: destroying it succeeds once, fails the
    // second time, and leaves the original to be destroyed on its own.
    HICON copy = CopyIcon(fromSvg);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, fromSvg);
    EXPECT_TRUE(DestroyIcon(copy));
    EXPECT_FALSE(DestroyIcon(copy)) << "gone";
    EXPECT_TRUE(DestroyIcon(fromSvg));
}
