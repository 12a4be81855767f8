// Block transfers: the raster-op table, monochrome conversions, masks, vector devices.

#include "GdiTestSupport.h"

#include <QPainter>
#include <QPicture>

#include <gtest/gtest.h>

using gditest::ImageDC;
using gditest::Rgb;

namespace {

// A memory DC holding a colour bitmap of the given pixels (one row).
struct MemoryDC {
    CDC dc;
    CBitmap bitmap;
    // The bitmap that was selected before ours. Members are destroyed in reverse order, so
    // `bitmap` dies before `dc`; the destructor selects this one back first so that the bitmap is
    // no longer in use when it is deleted.
    CBitmap* old = nullptr;
    // The bitmap is as wide as the list is long and one pixel high. It is created from the memory
    // DC itself, before anything is selected into it, and the tests depend on it keeping full
    // colours.
    MemoryDC(std::initializer_list<COLORREF> pixels)
    {
        dc.CreateCompatibleDC(nullptr);
        bitmap.CreateCompatibleBitmap(&dc, static_cast<int>(pixels.size()), 1);
        old = dc.SelectObject(&bitmap);
        int x = 0;
        for (COLORREF c : pixels)
            dc.SetPixel(x++, 0, c);
    }
    ~MemoryDC() { dc.SelectObject(old); }
};

} // namespace

// Each operation works bit by bit on the three operands, and each grey has equal channels, so one
// byte tells the result. SRCERASE is source AND NOT destination: F0 & C3 = C0. MERGEPAINT is NOT
// source OR destination: 0F | 3C = 3F. PATINVERT is pattern XOR destination: 55 ^ 3C = 69.
TEST(Blits, RasterOpTable)
{
    struct Case {
        const char* name;
        DWORD rop;
        COLORREF expected;
    } cases[] = {
        {"SRCCOPY", SRCCOPY, RGB(0xF0, 0xF0, 0xF0)},       {"SRCAND", SRCAND, RGB(0x30, 0x30, 0x30)},
        {"SRCINVERT", SRCINVERT, RGB(0xCC, 0xCC, 0xCC)},   {"SRCPAINT", SRCPAINT, RGB(0xFC, 0xFC, 0xFC)},
        {"NOTSRCCOPY", NOTSRCCOPY, RGB(0x0F, 0x0F, 0x0F)}, {"SRCERASE", SRCERASE, RGB(0xC0, 0xC0, 0xC0)},
        {"MERGECOPY", MERGECOPY, RGB(0x50, 0x50, 0x50)},   {"MERGEPAINT", MERGEPAINT, RGB(0x3F, 0x3F, 0x3F)},
        {"PATCOPY", PATCOPY, RGB(0x55, 0x55, 0x55)},       {"PATINVERT", PATINVERT, RGB(0x69, 0x69, 0x69)},
        {"DSTINVERT", DSTINVERT, RGB(0xC3, 0xC3, 0xC3)},   {"BLACKNESS", BLACKNESS, RGB(0, 0, 0)},
        {"WHITENESS", WHITENESS, RGB(255, 255, 255)},
    };
    // source F0, destination 3C, pattern (brush) 55
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Source, destination and brush are built anew for each case, since the operations
        // overwrite the destination that the next case needs as 3C.
        MemoryDC src({RGB(0xF0, 0xF0, 0xF0)});
        ImageDC dst(4, 4, 0xFF3C3C3C);
        CBrush brush(RGB(0x55, 0x55, 0x55));
        dst.dc.SelectObject(&brush);
        // A single pixel is transferred, so its right-hand neighbour can show whether the
        // operation spilled over its extent.
        ASSERT_TRUE(dst.dc.BitBlt(1, 1, 1, 1, &src.dc, 0, 0, c.rop));
        EXPECT_EQ(dst.At(1, 1), Rgb(c.expected));
        EXPECT_EQ(dst.At(2, 1), 0x3C3C3Cu) << "outside the block";
    }
}

TEST(Blits, MonochromeToColourUsesTextAndBackgroundColours)
{
    CDC mem;
    mem.CreateCompatibleDC(nullptr);
    const BYTE bits[2] = {0x80, 0x00}; // one word-aligned row: pixel 0 set, pixel 1 clear
    CBitmap mono;
    ASSERT_TRUE(mono.CreateBitmap(2, 1, 1, 1, bits));
    CBitmap* old = mem.SelectObject(&mono);
    ImageDC dst(2, 1, 0xFF00FF00);
    dst.dc.SetTextColor(RGB(255, 0, 0));
    dst.dc.SetBkColor(RGB(0, 0, 255));
    dst.dc.BitBlt(0, 0, 2, 1, &mem, 0, 0, SRCCOPY);
    // At() gives 0xRRGGBB while RGB() packs red in the low byte, so the blue set by RGB(0, 0, 255)
    // reads as 0x0000FF here.
    EXPECT_EQ(dst.At(0, 0), 0x0000FFu); // 1 bit: background colour
    EXPECT_EQ(dst.At(1, 0), 0xFF0000u); // 0 bit: text colour
    mem.SelectObject(old);
}

TEST(Blits, ColourToMonochromeTurnsTheBackgroundColourWhite)
{
    // The third pixel differs from the background colour by one step of blue, which catches a
    // conversion that matches colours only approximately.
    MemoryDC src({RGB(10, 20, 30), RGB(200, 200, 200), RGB(10, 20, 31)});
    // The background colour of the source DC decides which pixels become 1; the one of the
    // monochrome DC plays no part in this direction.
    src.dc.SetBkColor(RGB(10, 20, 30));
    CDC mono;
    mono.CreateCompatibleDC(nullptr);
    CBitmap maskBits;
    maskBits.CreateBitmap(3, 1, 1, 1, nullptr);
    CBitmap* old = mono.SelectObject(&maskBits);
    mono.BitBlt(0, 0, 3, 1, &src.dc, 0, 0, SRCCOPY);
    EXPECT_EQ(mono.GetPixel(0, 0), RGB(255, 255, 255));
    EXPECT_EQ(mono.GetPixel(1, 0), RGB(0, 0, 0));
    EXPECT_EQ(mono.GetPixel(2, 0), RGB(0, 0, 0)) << "only the exact background colour";
    mono.SelectObject(old);
    BYTE row[2] = {0, 0};
    // Three pixels fit in one byte, and one byte is reported although two were asked for. The
    // leftmost pixel is the highest bit, so white, black, black reads as binary 100 followed by
    // zeros, 0x80.
    EXPECT_EQ(maskBits.GetBitmapBits(2, row), 1u);
    EXPECT_EQ(row[0], 0x80);
}

TEST(Blits, TransparentDrawingWithAMask)
{
    // image XOR, mask AND, image XOR: the image where the mask is 0, the destination where 1.
    MemoryDC image({RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(9, 9, 9)});
    MemoryDC maskSource({RGB(0, 0, 0), RGB(255, 255, 255), RGB(0, 0, 0), RGB(255, 255, 255)});
    // White is the background colour of the mask source, so its white pixels turn into 1 bits
    // (keep the destination) and its black ones into 0 bits (show the image).
    maskSource.dc.SetBkColor(RGB(255, 255, 255));
    CDC maskDC;
    maskDC.CreateCompatibleDC(nullptr);
    CBitmap mask;
    mask.CreateBitmap(4, 1, 1, 1, nullptr);
    CBitmap* oldMask = maskDC.SelectObject(&mask);
    maskDC.BitBlt(0, 0, 4, 1, &maskSource.dc, 0, 0, SRCCOPY);

    ImageDC dst(4, 1);
    dst.image = gditest::Noise(4, 1, 11);
    // A deep copy, because the three transfers below write into the destination and its old pixels
    // are needed for comparison.
    const QImage before = dst.image.copy();
    // The monochrome mask takes these colours when it is expanded for the AND: 0 bits become
    // 000000 and clear the pixel, 1 bits become FFFFFF and leave it alone. Other colours would
    // tint the result.
    dst.dc.SetTextColor(RGB(0, 0, 0));
    dst.dc.SetBkColor(RGB(255, 255, 255));
    dst.dc.BitBlt(0, 0, 4, 1, &image.dc, 0, 0, SRCINVERT);
    dst.dc.BitBlt(0, 0, 4, 1, &maskDC, 0, 0, SRCAND);
    dst.dc.BitBlt(0, 0, 4, 1, &image.dc, 0, 0, SRCINVERT);
    EXPECT_EQ(dst.At(0, 0), 0xFF0000u);
    EXPECT_EQ(dst.At(1, 0), before.pixel(1, 0) & 0xFFFFFF);
    EXPECT_EQ(dst.At(2, 0), 0x0000FFu);
    EXPECT_EQ(dst.At(3, 0), before.pixel(3, 0) & 0xFFFFFF);
    maskDC.SelectObject(oldMask);
}

TEST(Blits, StretchIsNearestPixelAndNegativeExtentMirrors)
{
    MemoryDC src({RGB(255, 0, 0), RGB(0, 0, 255)});
    ImageDC dst(4, 2);
    // Two source pixels are stretched over four, so each fills two neighbours with its exact
    // colour; a smoothing stretch would give mixed colours in the middle.
    dst.dc.StretchBlt(0, 0, 4, 1, &src.dc, 0, 0, 2, 1, SRCCOPY);
    EXPECT_EQ(dst.At(0, 0), 0xFF0000u);
    EXPECT_EQ(dst.At(1, 0), 0xFF0000u);
    EXPECT_EQ(dst.At(2, 0), 0x0000FFu);
    EXPECT_EQ(dst.At(3, 0), 0x0000FFu);
    // A source width of -2 starting at x = 1 reads pixel 1 and then pixel 0, so blue lands left of
    // red. Row 1 is used because row 0 holds the earlier result.
    dst.dc.StretchBlt(1, 1, 2, 1, &src.dc, 1, 0, -2, 1, SRCCOPY);
    EXPECT_EQ(dst.At(1, 1), 0x0000FFu);
    EXPECT_EQ(dst.At(2, 1), 0xFF0000u);
}

// A recorded picture has no pixels to combine with, so AND and XOR are imitated by leaving out the
// source pixels that would not change the destination and copying the others. Over green, a real
// AND of red would give black and a real XOR yellow; here both cases expect plain red.
TEST(Blits, VectorDevicesCannotReadTheDestination)
{
    MemoryDC src({RGB(255, 255, 255), RGB(255, 0, 0), RGB(0, 0, 0)});
    struct Case {
        DWORD rop;
        QRgb expected[3];
    } cases[] = {
        {SRCAND, {0x00FF00, 0xFF0000, 0x000000}},    // white is transparent
        {SRCINVERT, {0xFFFFFF, 0xFF0000, 0x00FF00}}, // black is transparent
        {SRCCOPY, {0xFFFFFF, 0xFF0000, 0x000000}},
    };
    for (const Case& c : cases) {
        QPicture picture;
        {
            // The DC lives in its own block so that recording has ended before the picture is
            // played.
            CDC dc;
            ASSERT_TRUE(dc.CreatePaintDeviceDC(&picture, DT_METAFILE, 96, 96));
            dc.BitBlt(0, 0, 3, 1, &src.dc, 0, 0, c.rop);
        }
        QImage out(3, 1, QImage::Format_RGB32);
        // Green stands in for the destination at playback; where it shows through, the source
        // pixel was left out.
        out.fill(0xFF00FF00);
        QPainter p(&out);
        picture.play(&p);
        p.end();
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(out.pixel(x, 0) & 0xFFFFFF, c.expected[x]) << "rop " << c.rop << " x " << x;
    }
}

TEST(Blits, HatchBrushesAreAlignedToTheDeviceOrigin)
{
    ImageDC t(16, 16, 0xFF808080);
    CBrush hatch(HS_CROSS, RGB(0, 0, 0));
    t.dc.SetBkMode(TRANSPARENT);
    const RECT a{0, 0, 8, 8}, b{8, 8, 16, 16};
    t.dc.FillRect(&a, &hatch);
    t.dc.FillRect(&b, &hatch);
    // The two blocks lie one 8-pixel pattern step apart in both directions, so a hatch anchored at
    // the device origin must give them equal pixels throughout.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(t.At(x, y), t.At(x + 8, y + 8)) << x << "," << y;
    EXPECT_EQ(t.At(1, 1), 0x808080u) << "transparent mode leaves the gaps";
    t.dc.SetBkMode(OPAQUE);
    t.dc.SetBkColor(RGB(255, 255, 255));
    t.dc.FillRect(&a, &hatch);
    EXPECT_EQ(t.At(1, 1), 0xFFFFFFu) << "opaque mode fills the gaps with the background colour";
}

TEST(Blits, CopiesWithinOneImageMayOverlap)
{
    // The shifts are smaller than the 8-pixel block, so source and target share pixels. They go
    // down, up, and diagonally both ways, so a copy with one fixed scan direction would overwrite
    // source pixels before reading them in some of the cases.
    for (const QPoint& by : {QPoint(0, 3), QPoint(0, -3), QPoint(2, 1), QPoint(-2, -1)}) {
        ImageDC t(16, 16);
        t.image = gditest::Noise(16, 16, 9);
        // The expected pixels must come from a snapshot, since the transfer overwrites part of its
        // own source block.
        const QImage before = t.image.copy();
        // Scroll the block [4, 12) x [4, 12) by `by`.
        t.dc.BitBlt(4 + by.x(), 4 + by.y(), 8, 8, &t.dc, 4, 4, SRCCOPY);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                ASSERT_EQ(t.At(4 + by.x() + x, 4 + by.y() + y), before.pixel(4 + x, 4 + y) & 0xFFFFFF)
                    << by.x() << "," << by.y() << " at " << x << "," << y;
    }
}
