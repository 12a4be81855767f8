/*
 * Checks how palettes are made from bitmaps, first from blocks built in memory and then from the
 * program's resources. MakeDib writes a header and a colour table whose entries follow from their
 * index, so the last palette entry shows that the right number of colours was read from the right
 * place. The tests delete the palettes and bitmaps they receive.
 */
#include "DialogsFixture.h"

#include <app/Palette.h>

#include <QImage>

#include <cstring>
#include <vector>

namespace {

// A header of biSize bytes (at least 40) followed by `tableSize` colour entries i -> (i, 2i, 3i).
std::vector<BYTE> MakeDib(DWORD biSize, WORD bitCount, DWORD clrUsed, int tableSize)
{
    // Only 40 header bytes are copied in below, so with a biSize of 108 the rest of the header
    // stays zero.
    std::vector<BYTE> dib(biSize + 4u * static_cast<size_t>(tableSize) + 64, 0);
    BITMAPINFOHEADER h{};
    h.biSize = biSize;
    h.biWidth = 4;
    h.biHeight = 4;
    h.biPlanes = 1;
    h.biBitCount = bitCount;
    h.biCompression = BI_RGB;
    h.biClrUsed = clrUsed;
    std::memcpy(dib.data(), &h, sizeof h);
    // The table starts after biSize bytes, not after sizeof h: a header of 108 puts it at offset
    // 108.
    auto* table = reinterpret_cast<RGBQUAD*>(dib.data() + biSize);
    // RGBQUAD holds blue first, so entry 5 is blue 15, green 10, red 5. The casts wrap for high
    // entries: 255 gives blue 765 - 512 = 253.
    for (int i = 0; i < tableSize; ++i)
        table[i] = RGBQUAD{static_cast<BYTE>(3 * i), static_cast<BYTE>(2 * i), static_cast<BYTE>(i), 0};
    return dib;
}

} // namespace

TEST_F(ShellDialogsTest, DibPaletteCountsFollowTheBitDepthAndTheUsedColours)
{
    struct Case {
        DWORD biSize;
        WORD bits;
        DWORD clrUsed;
        int table;
        int count;
    };
    // With no used colours given, the depth decides: 4 bits give 16. A smaller used count wins (3
    // at 8 bits), a larger one is capped (300 becomes 256), and depths above 8 give no palette
    // even if a table is present.
    const Case cases[] = {
        {40, 1, 0, 2, 2},  {40, 4, 0, 16, 16}, {40, 8, 0, 256, 256}, {40, 8, 3, 3, 3},  {40, 8, 300, 256, 256},
        {108, 4, 5, 5, 5}, {40, 16, 0, 0, 0},  {40, 24, 0, 0, 0},    {40, 32, 0, 0, 0}, {40, 24, 4, 4, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "size " << c.biSize << " bits " << c.bits << " used " << c.clrUsed);
        std::vector<BYTE> dib = MakeDib(c.biSize, c.bits, c.clrUsed, c.table);
        // No valid count is -1, so a call that failed to write the count would show.
        int count = -1;
        HPALETTE hPal = CreateDibPalette(reinterpret_cast<const BITMAPINFOHEADER*>(dib.data()), &count, dib.size());
        EXPECT_EQ(count, c.count);
        EXPECT_EQ(hPal != nullptr, c.count > 0);
        if (!hPal)
            continue;
        CPalette* pPal = CPalette::FromHandle(hPal);
        ASSERT_EQ(pPal->GetEntryCount(), c.count);
        PALETTEENTRY last{};
        pPal->GetPaletteEntries(static_cast<UINT>(c.count - 1), 1, &last);
        const int i = c.count - 1;
        EXPECT_EQ(last.peRed, static_cast<BYTE>(i));
        EXPECT_EQ(last.peGreen, static_cast<BYTE>(2 * i));
        EXPECT_EQ(last.peBlue, static_cast<BYTE>(3 * i));
        EXPECT_EQ(last.peFlags, 0);
        ::DeleteObject(hPal);
    }
}

TEST_F(ShellDialogsTest, DibPaletteIsNotReadPastTheBlock)
{
    std::vector<BYTE> dib = MakeDib(40, 8, 0, 16); // claims 256 colours, holds 16
    int count = -1;
    // The last argument ends the block at 40 + 64 = 104 bytes, while 256 colours need 40 + 1024.
    // The call must refuse outright, not return a palette of 16.
    EXPECT_EQ(CreateDibPalette(reinterpret_cast<const BITMAPINFOHEADER*>(dib.data()), &count, 40 + 4 * 16), nullptr);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(CreateDibPalette(nullptr, &count), nullptr);
    EXPECT_EQ(count, 0);
}

TEST_F(ShellDialogsTest, PaletteBitmapsMatchTheirArtwork)
{
    for (UINT id : {700u, 261u, 260u, 159u}) {
        SCOPED_TRACE(id);
        HPALETTE hPal = nullptr;
        HBITMAP hBitmap = LoadPaletteBitmap(id, &hPal);
        ASSERT_NE(hBitmap, nullptr);
        EXPECT_NE(hPal, nullptr);
        const QImage expected = platform::ResourceBitmapImage(id).convertToFormat(QImage::Format_RGB32);
        const QImage loaded = platform::BitmapToImage(hBitmap);
        EXPECT_EQ(loaded.size(), expected.size());
        // The bits are read after the stored colour table, so the picture is the artwork's.
        EXPECT_EQ(platform::test::ImageDiff(loaded, expected, 2), 0);
        ::DeleteObject(hBitmap);
        ::DeleteObject(hPal);
    }
    // Starts as a non-null dummy to show that a failed load resets the output to null.
    HPALETTE hPal = reinterpret_cast<HPALETTE>(1);
    EXPECT_EQ(LoadPaletteBitmap(9999, &hPal), nullptr);
    EXPECT_EQ(hPal, nullptr);
}
