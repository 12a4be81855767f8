// BMP and WAV files: the loader's rules, bad headers, and the files the codecs write.
#include <engine/media/StoreBmp.h>
#include <engine/media/StoreWav.h>

#include <gtest/gtest.h>

#include <cstring>

namespace {

using Bytes = std::vector<unsigned char>;

// Writes the low n bytes of v, lowest first, so 0x1234 with n = 2 becomes 34 12. The buffer grows
// with zeros when the field ends beyond it, so the same call overwrites a field or, with at equal
// to the size, appends one. n must not exceed 4.
void Put(Bytes& b, std::size_t at, std::uint32_t v, int n)
{
    if (b.size() < at + n)
        b.resize(at + n, 0);
    for (int i = 0; i < n; ++i)
        b[at + i] = static_cast<unsigned char>(v >> (8 * i));
}
// The inverse of Put. It does not check the range, so the buffer must hold at + n bytes.
std::uint32_t Get(const Bytes& b, std::size_t at, int n)
{
    std::uint32_t v = 0;
    for (int i = 0; i < n; ++i)
        v |= static_cast<std::uint32_t>(b[at + i]) << (8 * i);
    return v;
}

// A BMP file with a 40-byte info header: palette (BGR0 entries) and pixel bytes as given.
struct Bmp {
    // A negative height means the rows are stored from the top down.
    std::int32_t width = 2, height = 2;
    std::uint16_t planes = 1, bits = 24;
    // offBits is written just as it is set here. File does not work it out, so a test that uses
    // gap must supply the matching offset itself.
    std::uint32_t compression = 0, sizeImage = 0, clrUsed = 0, headerSize = 40, offBits = 0;
    // Must fit into headerSize - 40 bytes, because File copies it over space that the header size
    // has already reserved.
    Bytes headerTail; // the bytes after the first 40 of a longer header (masks of V4/V5 headers)
    Bytes masks;      // words between the header and the colour table (a 40-byte bit-field file)
    Bytes palette, gap, pixels;

    // Lays out the 14-byte file header, the info header, masks, palette, gap and pixels in that
    // order. Nothing is checked for consistency, which lets the tests below build damaged files by
    // changing a single field.
    Bytes File() const
    {
        Bytes b;
        b.push_back('B');
        b.push_back('M');
        Put(b, 2, 0, 4);
        Put(b, 10, offBits, 4);
        Put(b, 14, headerSize, 4);
        Put(b, 18, static_cast<std::uint32_t>(width), 4);
        Put(b, 22, static_cast<std::uint32_t>(height), 4);
        Put(b, 26, planes, 2);
        Put(b, 28, bits, 2);
        Put(b, 30, compression, 4);
        Put(b, 34, sizeImage, 4);
        Put(b, 46, clrUsed, 4);
        // The declared header size decides how much room the header gets; whatever no field has
        // filled stays zero.
        b.resize(14 + headerSize, 0);
        std::copy(headerTail.begin(), headerTail.end(), b.begin() + 54);
        b.insert(b.end(), masks.begin(), masks.end());
        b.insert(b.end(), palette.begin(), palette.end());
        b.insert(b.end(), gap.begin(), gap.end());
        b.insert(b.end(), pixels.begin(), pixels.end());
        // The file size is known only now, so it replaces the zero written at the start.
        Put(b, 2, static_cast<std::uint32_t>(b.size()), 4);
        return b;
    }
};

// Pictures hold 0xAARRGGBB words, whereas 24-bit files store blue, green, red. Red is therefore
// the bytes 0, 0, 255 in the pixel data below.
constexpr std::uint32_t kRed = 0xFFFF0000u, kGreen = 0xFF00FF00u, kBlue = 0xFF0000FFu, kBlack = 0xFF000000u,
                        kWhite = 0xFFFFFFFFu;

StorePicture Decode(const Bytes& b)
{
    return StoreBmp::Read(b.data(), b.size());
}

TEST(Bmp, ReadsEveryBitCount)
{
    // 24 bits, bottom-up: the first row in the file is the bottom row
    Bmp b24;
    // Two pixels take 6 bytes, and each row is padded to a multiple of 4, hence 8 bytes a row.
    b24.pixels = {0, 0, 255, 0, 255, 0, 0, 0, /* bottom: red green, padded */ 255, 0, 0, 255, 255, 255, 0, 0};
    StorePicture p = Decode(b24.File());
    ASSERT_EQ(p.width, 2);
    ASSERT_EQ(p.height, 2);
    EXPECT_EQ(p.At(0, 1), kRed);
    EXPECT_EQ(p.At(1, 1), kGreen);
    EXPECT_EQ(p.At(0, 0), kBlue);
    EXPECT_EQ(p.At(1, 0), kWhite);

    // top-down 32 bits
    Bmp b32 = b24;
    b32.bits = 32;
    // The decoded height is the magnitude, 1. The fourth byte of each pixel is 0 in the file, yet
    // the pixels must come out opaque.
    b32.height = -1;
    b32.pixels = {0, 0, 255, 0, 255, 0, 0, 0};
    p = Decode(b32.File());
    EXPECT_EQ(p.height, 1);
    EXPECT_EQ(p.At(0, 0), kRed);
    EXPECT_EQ(p.At(1, 0), kBlue);

    // 1 bit: two palette entries, the bits of a row from the high bit down
    Bmp b1;
    b1.width = 3;
    b1.height = 1;
    b1.bits = 1;
    b1.palette = {0, 0, 0, 0, 255, 255, 255, 0};
    // 0xA0 is 1010 0000, so the three pixels take entries 1, 0, 1: white, black, white.
    b1.pixels = {0xA0, 0, 0, 0};
    p = Decode(b1.File());
    EXPECT_EQ(p.At(0, 0), kWhite);
    EXPECT_EQ(p.At(1, 0), kBlack);
    EXPECT_EQ(p.At(2, 0), kWhite);

    // 4 bits with biClrUsed = 2: the table has two entries and the pixels follow at once
    Bmp b4;
    b4.width = 2;
    b4.height = 1;
    b4.bits = 4;
    b4.clrUsed = 2;
    b4.palette = {255, 0, 0, 0, 0, 255, 0, 0};
    // The high nibble is the left pixel: 0x10 gives entry 1 (green), then entry 0 (blue). A reader
    // that expected all 16 entries would look for the pixels 56 bytes too far on.
    b4.pixels = {0x10, 0, 0, 0};
    p = Decode(b4.File());
    EXPECT_EQ(p.At(0, 0), kGreen);
    EXPECT_EQ(p.At(1, 0), kBlue);

    // 8 bits, an index beyond the table is black
    Bmp b8 = b4;
    b8.bits = 8;
    b8.pixels = {1, 7, 0, 0};
    p = Decode(b8.File());
    EXPECT_EQ(p.At(0, 0), kGreen);
    EXPECT_EQ(p.At(1, 0), kBlack);

    // 16 bits, 5-5-5
    Bmp b16;
    b16.width = 1;
    b16.height = 1;
    b16.bits = 16;
    // The word is 0x7C00, whose five red bits are all set; 31 of 31 must widen to a full 255.
    b16.pixels = {0x00, 0x7C, 0, 0};
    EXPECT_EQ(Decode(b16.File()).At(0, 0), kRed);

    // a 12-byte core header takes 3-byte table entries
    Bytes core = {'B', 'M'};
    Put(core, 2, 0, 4);
    Put(core, 10, 0, 4);
    // In this form width, height, planes and bit count are 2 bytes each, so the header ends and
    // the table starts at byte 26.
    Put(core, 14, 12, 4);
    Put(core, 18, 1, 2);
    Put(core, 20, 1, 2);
    Put(core, 22, 1, 2);
    Put(core, 24, 1, 2);
    // Two 3-byte entries put the pixel row at byte 32. Its high bit is set, which selects the
    // second entry, red.
    core.insert(core.end(), {0, 0, 0, 0, 0, 255, 0x80, 0, 0, 0}); // black, red; pixel bit 1 = red
    EXPECT_EQ(Decode(core).At(0, 0), kRed);
}

TEST(Bmp, CopiesAtMostTheImageSizeAndTheFile)
{
    Bmp b;
    b.width = 1;
    b.height = 3;
    // One pixel needs a 4-byte row, so the picture asks for 12 bytes and the file has 8. The
    // missing row is the last one in the file, which is the top of the picture.
    b.pixels = {0, 0, 255, 0, 0, 255, 0, 0}; // rows 0 and 1 of 3 (bottom-up)
    StorePicture p = Decode(b.File());
    EXPECT_EQ(p.At(0, 2), kRed);
    EXPECT_EQ(p.At(0, 1), kGreen);
    EXPECT_EQ(p.At(0, 0), kBlack) << "a row the file does not hold stays black";

    b.pixels = {0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 0};
    // All three rows are in the file now, but the header admits only 4 bytes, which is the bottom
    // row.
    b.sizeImage = 4;
    p = Decode(b.File());
    EXPECT_EQ(p.At(0, 2), kRed);
    EXPECT_EQ(p.At(0, 1), kBlack) << "bytes beyond biSizeImage are not copied";
}

TEST(Bmp, DecodesRle8)
{
    Bmp b;
    b.width = 4;
    b.height = 2;
    b.bits = 8;
    b.compression = 1;
    b.clrUsed = 2;
    b.palette = {0, 0, 255, 0, 255, 0, 0, 0}; // red, blue
    // bottom row: 3 x red; end of line; top row: delta (1, 0), 2 x blue; end of bitmap
    b.pixels = {3, 0, 0, 0, 0, 2, 1, 0, 2, 1, 0, 1};
    // The stream is pairs of count and palette index; a count of 0 starts a code, where 0 ends the
    // line, 1 ends the bitmap and 2 moves by the next two bytes.
    StorePicture p = Decode(b.File());
    EXPECT_EQ(p.At(0, 1), kRed);
    EXPECT_EQ(p.At(2, 1), kRed);
    // Pixels that the stream skips must be black. Entry 0 of the palette is red on purpose, so
    // filling them with index 0 would show up here.
    EXPECT_EQ(p.At(3, 1), kBlack);
    EXPECT_EQ(p.At(0, 0), kBlack);
    EXPECT_EQ(p.At(1, 0), kBlue);
    EXPECT_EQ(p.At(2, 0), kBlue);
    // a run that overflows the row and garbage after the end never write outside the picture
    b.pixels = {255, 1, 0, 2, 200, 200, 255, 1};
    // The row is 4 pixels wide, the runs are 255 long and the jump is 200 by 200. The stream also
    // stops without an end code, which must not count as an error.
    EXPECT_NO_THROW(Decode(b.File()));
}

// Packs 32-bit words lowest byte first, the way masks are stored in the file.
Bytes Words(std::initializer_list<std::uint32_t> words)
{
    Bytes b;
    for (std::uint32_t w : words)
        Put(b, b.size(), w, 4);
    return b;
}

TEST(Bmp, ReadsBitFieldMasksInEveryHeaderForm)
{
    // Two pixels a row, one row: the masks say where red, green and blue lie.
    struct Case {
        const char* what;
        std::uint32_t headerSize;
        std::uint16_t bits;
        std::uint32_t compression;
        std::vector<std::uint32_t> masks; // red, green, blue (alpha)
        Bytes pixels;
        std::uint32_t left, right;
    };
    // In the mid values row the word 0x8410 holds red 16, green 32 and blue 16, which widen to
    // 0x84, 0x82 and 0x84. In the 4-4-4 row 0x0808 gives 8 and 8, widened to 0x88. The alpha bits
    // there are 0 and the result is still opaque, so an alpha mask is accepted but does not reach
    // the picture.
    const Case cases[] = {
        {"5-6-5 after a 40-byte header", 40, 16, 3, {0xF800, 0x07E0, 0x001F}, {0x00, 0xF8, 0xE0, 0x07}, kRed, kGreen},
        {"5-6-5 mid values", 40, 16, 3, {0xF800, 0x07E0, 0x001F}, {0x10, 0x84, 0x1F, 0x00}, 0xFF848284u, kBlue},
        {"5-6-5 in a V4 header", 108, 16, 3, {0xF800, 0x07E0, 0x001F, 0}, {0x1F, 0x00, 0xFF, 0xFF}, kBlue, kWhite},
        {"4-4-4 with an alpha nibble",
         56,
         16,
         3,
         {0x0F00, 0x00F0, 0x000F, 0xF000},
         {0x08, 0x08, 0x0F, 0xF0},
         0xFF880088u,
         kBlue},
        {"32 bits with an alpha mask in a V5 header",
         124,
         32,
         3,
         {0xFF0000, 0xFF00, 0xFF, 0xFF000000},
         {0x56, 0x34, 0x12, 0x80, 0x00, 0x00, 0xFF, 0x00},
         0xFF123456u,
         kRed},
        {"32 bits, red in the low byte",
         52,
         32,
         3,
         {0xFF, 0xFF00, 0xFF0000},
         {0xFF, 0, 0, 0, 0, 0, 0xFF, 0},
         kRed,
         kBlue},
        {"32 bits, 10-10-10",
         40,
         32,
         3,
         {0x3FF00000, 0x000FFC00, 0x000003FF},
         {0x00, 0x00, 0xF0, 0x3F, 0xFF, 0x03, 0x00, 0x00},
         kRed,
         kBlue},
        {"no masks: a V5 header's masks are not used",
         124,
         32,
         0,
         {0xFF, 0xFF00, 0xFF0000, 0},
         {0xFF, 0, 0, 0, 0, 0, 0xFF, 0},
         kBlue,
         kRed},
        {"no masks at 16 bits: 5-5-5", 108, 16, 0, {0xF800, 0x07E0, 0x001F, 0}, {0x00, 0x7C, 0xE0, 0x03}, kRed, kGreen},
    };
    for (const auto& c : cases) {
        Bmp b;
        b.width = 2;
        b.height = 1;
        b.bits = c.bits;
        b.compression = c.compression;
        b.headerSize = c.headerSize;
        Bytes words;
        for (std::uint32_t m : c.masks)
            Put(words, words.size(), m, 4);
        // The masks start at byte 54 either way. What differs is whether the header size counts
        // them: after a 40-byte header the pixels begin 12 bytes later than the header alone would
        // say.
        if (c.headerSize > 40)
            b.headerTail = words;
        else
            b.masks = words;
        b.pixels = c.pixels;
        // Declared outside the macro, whose statement has a scope of its own, so that the checks
        // below can use the result.
        StorePicture p;
        ASSERT_NO_THROW(p = Decode(b.File())) << c.what;
        EXPECT_EQ(p.At(0, 0), c.left) << c.what;
        EXPECT_EQ(p.At(1, 0), c.right) << c.what;
    }
}

TEST(Bmp, PixelsStartAtTheFileHeadersOffset)
{
    // 24 bits with ten unused bytes before the pixels, as writers that align their pixels leave
    Bmp gap24;
    gap24.width = 1;
    gap24.height = 1;
    // The filler is a grey that no check expects, so reading pixels from the gap cannot pass by
    // accident.
    gap24.gap.assign(10, 0xEE);
    gap24.offBits = 14 + 40 + 10;
    gap24.pixels = {0, 0, 255, 0};
    EXPECT_EQ(Decode(gap24.File()).At(0, 0), kRed);

    // 8 bits: the gap lies after the colour table
    Bmp gap8;
    gap8.width = 2;
    gap8.height = 1;
    gap8.bits = 8;
    gap8.clrUsed = 2;
    gap8.palette = {255, 0, 0, 0, 0, 255, 0, 0};
    // Filled with a valid index, green: if the gap were read as pixels, the second one would be
    // green instead of blue.
    gap8.gap.assign(6, 1);
    // The headers take 54 bytes and the two table entries 8, so the gap runs from 62 to 68.
    gap8.offBits = 14 + 40 + 8 + 6;
    gap8.pixels = {1, 0, 0, 0};
    StorePicture p = Decode(gap8.File());
    EXPECT_EQ(p.At(0, 0), kGreen);
    EXPECT_EQ(p.At(1, 0), kBlue);

    // a V5 bit-field file whose pixels follow a gap (where a profile would be)
    Bmp v5;
    v5.width = 1;
    v5.height = 1;
    v5.bits = 16;
    v5.compression = 3;
    v5.headerSize = 124;
    v5.headerTail = Words({0xF800, 0x07E0, 0x001F, 0});
    v5.gap.assign(16, 0xFF);
    v5.offBits = 14 + 124 + 16;
    v5.pixels = {0xE0, 0x07, 0, 0};
    EXPECT_EQ(Decode(v5.File()).At(0, 0), kGreen);

    // an offset of 0, or one inside the headers or the colour table: the pixels follow the table
    for (std::uint32_t off : {0u, 14u, 54u, 58u}) {
        // The table ends at byte 62 and, with the gap removed, the pixels start there. Every
        // offset tried lies before that; 58 would take palette bytes for indices.
        Bmp b = gap8;
        b.gap.clear();
        b.offBits = off;
        p = Decode(b.File());
        EXPECT_EQ(p.At(0, 0), kGreen) << off;
        EXPECT_EQ(p.At(1, 0), kBlue) << off;
    }
}

TEST(Bmp, DamagedHeadersNameTheirFault)
{
    // A valid 5-6-5 file is the base of the cases, and it is decoded once first. Each failure
    // below can then be put down to the change made to it.
    Bmp fields;
    fields.width = 1;
    fields.height = 1;
    fields.bits = 16;
    fields.compression = 3;
    fields.masks = Words({0xF800, 0x07E0, 0x001F});
    fields.pixels = {0, 0, 0, 0};
    ASSERT_NO_THROW(Decode(fields.File()));
    struct Case {
        const char* what;
        Bmp bmp;
        const char* reason;
    };
    std::vector<Case> cases;
    // Works on a copy, so changes do not pile up from one case to the next.
    auto with = [&](const char* what, const char* reason, auto change) {
        Bmp b = fields;
        change(b);
        cases.push_back({what, b, reason});
    };
    with("an empty mask", "mask is empty", [](Bmp& b) { b.masks = Words({0xF800, 0, 0x001F}); });
    // Red has bits 11 to 15 and a stray bit 0. Blue gives up bit 0, so the masks do not overlap
    // and the gap within red is the only fault.
    with("a mask in two runs", "one run of bits", [](Bmp& b) { b.masks = Words({0xF801, 0x07E0, 0x001E}); });
    with("a mask beyond 16 bits", "outside the pixel", [](Bmp& b) { b.masks = Words({0x1F0000, 0x07E0, 0x001F}); });
    // 0xFC00 is one unbroken run, but its bit 10 also belongs to green.
    with("overlapping masks", "overlap", [](Bmp& b) { b.masks = Words({0xFC00, 0x07E0, 0x001F}); });
    with("masks cut short", "masks are cut short", [](Bmp& b) {
        // Two of the 12 mask bytes are present. The pixels are removed too, as otherwise their
        // bytes would be read as the rest of the masks.
        b.masks = {0, 0xF8};
        b.pixels.clear();
    });
    with("masks at 8 bits", "16 or 32 bits", [](Bmp& b) { b.bits = 8; });
    with("an offset beyond the file", "beyond the end", [](Bmp& b) { b.offBits = 4096; });
    with("a huge picture in a small file", "pixels are cut short", [](Bmp& b) {
        // 16384 is not refused as a size, since the limit checked in the next test is 16385. The
        // fault must come from comparing the 805,306,368 bytes needed with the 64 present.
        b.width = b.height = 16384;
        b.compression = 0;
        b.bits = 24;
        b.masks.clear();
        b.pixels.assign(64, 0);
    });
    with("a huge RLE8 picture in a small file", "pixels are cut short", [](Bmp& b) {
        b.width = b.height = 16384;
        b.compression = 1;
        b.bits = 8;
        b.clrUsed = 1;
        b.palette = {0, 0, 0, 0};
        b.masks.clear();
        // A well-formed stream, an end of line and an end of bitmap, but only 4 bytes for
        // 268,435,456 pixels.
        b.pixels = {0, 0, 0, 1};
    });
    for (const auto& c : cases) {
        Bytes f = c.bmp.File();
        // The exception is caught by hand because its text is checked as well. The reasons are
        // fragments of the loader's messages, so rewording a message means changing the case here.
        try {
            Decode(f);
            ADD_FAILURE() << c.what << ": decoded";
        } catch (const StoreMediaError& e) {
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << c.what << ": " << e.what();
        }
    }
    // a large picture whose file holds most of its rows is still read (the missing rows black)
    Bmp large;
    large.width = 300;
    large.height = 300;
    // A row is 900 bytes and needs no padding, so the file has 200 of 300 rows. They fill the
    // picture from the bottom, leaving the top 100 black.
    large.pixels.assign(900 * 200, 0xFF);
    StorePicture p = Decode(large.File());
    EXPECT_EQ(p.At(0, 299), kWhite);
    EXPECT_EQ(p.At(0, 0), kBlack);
}

TEST(Bmp, BadHeadersGiveAClearError)
{
    Bmp good;
    // Two rows of 8 bytes, a complete 2 by 2 picture, so each case fails for its own change.
    good.pixels.assign(16, 0);
    ASSERT_NO_THROW(Decode(good.File()));
    struct Case {
        const char* what;
        Bmp bmp;
    };
    std::vector<Case> cases;
    auto with = [&](const char* what, auto change) {
        Bmp b = good;
        change(b);
        cases.push_back({what, b});
    };
    with("zero width", [](Bmp& b) { b.width = 0; });
    with("too wide", [](Bmp& b) { b.width = 16385; });
    with("zero height", [](Bmp& b) { b.height = 0; });
    // The limit applies to the magnitude of the height, so a top-down picture cannot slip past it.
    with("too high upside down", [](Bmp& b) { b.height = -16385; });
    with("two planes", [](Bmp& b) { b.planes = 2; });
    with("2 bits", [](Bmp& b) { b.bits = 2; });
    with("bit fields at 24 bits", [](Bmp& b) { b.compression = 3; });
    with("RLE8 at 24 bits", [](Bmp& b) { b.compression = 1; });
    with("RLE4", [](Bmp& b) {
        b.bits = 4;
        b.compression = 2;
    });
    with("header size 20", [](Bmp& b) { b.headerSize = 20; });
    with("colour table beyond the file", [](Bmp& b) {
        b.bits = 8;
        // 255 entries need 1,020 bytes and the file ends right after the header.
        b.clrUsed = 255;
        b.pixels.clear();
    });
    for (const auto& c : cases) {
        Bytes f = c.bmp.File();
        EXPECT_THROW(Decode(f), StoreMediaError) << c.what;
    }
    Bytes f = good.File();
    f[0] = 'X';
    EXPECT_THROW(Decode(f), StoreMediaError) << "no BM signature";
    // The signature is put back in each cut file, so the error must come from the missing header
    // and not from the first two bytes.
    for (std::size_t cut : {0u, 1u, 2u, 20u, 30u}) {
        Bytes shortFile(f.begin(), f.begin() + cut);
        // Cuts of 0 and 1 are grown to 2 bytes, the least that can hold the signature.
        shortFile.resize(std::max<std::size_t>(cut, 2), 0);
        shortFile[0] = 'B';
        shortFile[1] = 'M';
        EXPECT_THROW(Decode(Bytes(shortFile.begin(), shortFile.begin() + std::max<std::size_t>(cut, 2))),
                     StoreMediaError)
            << cut;
    }
    EXPECT_THROW(StoreBmp::Read(nullptr, 0), StoreMediaError);
}

// Numbers the pixels row by row and repeats after the given count of colours. Multiplying by an
// odd number keeps different numbers different within 24 bits, so the picture has exactly that
// many colours, or one per pixel if it has fewer pixels.
StorePicture Stripes(int w, int h, int colours)
{
    StorePicture p;
    p.width = w;
    p.height = h;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            unsigned c = static_cast<unsigned>((x + y * w) % colours);
            p.pixels.push_back(0xFF000000u | (c * 7919u & 0xFFFFFFu));
        }
    return p;
}

TEST(Bmp, WrittenFilesFollowTheRulesAndReadBack)
{
    struct Case {
        int w, h, colours;
        StoreBmpWriteOptions options;
        unsigned bits;
    };
    // The 20 by 20 picture has 400 pixels and 300 colours, too many for one-byte indices. The 1 by
    // 1 picture is the smallest that can be written.
    const Case cases[] = {
        {5, 3, 1000, {}, 24},
        {5, 3, 1000, {false, false, 0}, 24},
        {7, 4, 16, {true, true, 2835}, 8},
        {20, 20, 300, {true, true, 0}, 24}, // more than 256 colours: 24 bits after all
        {1, 1, 1, {true, true, 0}, 8},
    };
    for (const auto& c : cases) {
        StorePicture pic = Stripes(c.w, c.h, c.colours);
        Bytes f = StoreBmp::Write(pic, c.options);
        ASSERT_EQ(f[0], 'B');
        ASSERT_EQ(f[1], 'M');
        EXPECT_EQ(Get(f, 2, 4), f.size());
        EXPECT_EQ(Get(f, 14, 4), 40u);
        EXPECT_EQ(Get(f, 28, 2), c.bits);
        EXPECT_EQ(Get(f, 30, 4), 0u) << "BI_RGB";
        std::uint32_t palette = Get(f, 46, 4);
        // At 24 bits there is no table and the offset is 54; at 8 bits each entry adds 4 bytes.
        EXPECT_EQ(Get(f, 10, 4), 14u + 40u + palette * 4) << "pixels straight after the colour table";
        // Rounds a row up to whole 32-bit words: 5 pixels at 24 bits are 120 bits, so 4 words or
        // 16 bytes; 7 pixels at 8 bits need 8 bytes.
        std::uint32_t stride = (static_cast<std::uint32_t>(c.w) * c.bits + 31) / 32 * 4;
        EXPECT_EQ(Get(f, 34, 4), stride * static_cast<std::uint32_t>(c.h)) << "biSizeImage exact";
        EXPECT_EQ(f.size(), Get(f, 10, 4) + Get(f, 34, 4));
        EXPECT_EQ(static_cast<std::int32_t>(Get(f, 22, 4)), c.options.bottomUp ? c.h : -c.h);
        EXPECT_EQ(Get(f, 38, 4), static_cast<std::uint32_t>(c.options.pixelsPerMetre));
        StorePicture back = Decode(f);
        // The reader undoes the row order, so both orientations must give back the same picture,
        // opaque alpha included.
        EXPECT_EQ(back.pixels, pic.pixels) << c.w << "x" << c.h << " " << c.bits;
    }
    StorePicture empty;
    EXPECT_THROW(StoreBmp::Write(empty), StoreMediaError);
}

// The size field counts the body without the pad byte: a 3-byte body has size 3 but takes 12 bytes
// in the file. The id must have four characters.
Bytes Chunk(const char* id, const Bytes& body)
{
    Bytes b(id, id + 4);
    Put(b, 4, static_cast<std::uint32_t>(body.size()), 4);
    b.insert(b.end(), body.begin(), body.end());
    if (body.size() & 1)
        b.push_back(0);
    return b;
}

// Builds the 16-byte format body and derives the byte rate and frame size from the arguments: 2
// channels at 8000 Hz and 16 bits give 32000 and 4. Values are not checked, so the tests can pass
// zero channels or a zero rate.
Bytes Fmt(unsigned tag, unsigned channels, unsigned rate, unsigned bits)
{
    Bytes f;
    Put(f, 0, tag, 2);
    Put(f, 2, channels, 2);
    Put(f, 4, rate, 4);
    Put(f, 8, rate * channels * bits / 8, 4);
    Put(f, 12, channels * bits / 8, 2);
    Put(f, 14, bits, 2);
    return f;
}

Bytes Riff(const std::vector<Bytes>& chunks)
{
    Bytes b = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};
    for (const auto& c : chunks)
        b.insert(b.end(), c.begin(), c.end());
    // The RIFF size leaves out the first 8 bytes, the id and the size field itself.
    Put(b, 4, static_cast<std::uint32_t>(b.size() - 8), 4);
    return b;
}

TEST(Wav, RoundTripAndChunkWalk)
{
    StoreWave w;
    w.rate = 8000;
    w.channels = 2;
    w.samples = {0, 1, -1, 32767, -32768, 5};
    Bytes f = StoreWav::Write(w);
    // Six samples of 2 bytes follow a 44-byte header; with two channels they are three frames.
    EXPECT_EQ(f.size(), 44u + 12u);
    StoreWave back = StoreWav::Read(f.data(), f.size());
    EXPECT_EQ(back.rate, 8000);
    EXPECT_EQ(back.channels, 2);
    EXPECT_EQ(back.samples, w.samples);

    // an odd-sized chunk before the data is skipped with its pad byte; 8-bit samples widen
    Bytes odd = Riff({Chunk("fmt ", Fmt(1, 1, 11025, 8)), Chunk("LIST", {1, 2, 3}), Chunk("data", {128, 255, 0})});
    back = StoreWav::Read(odd.data(), odd.size());
    // 8-bit samples are unsigned with 128 as silence, so each becomes (s - 128) * 256: 128 gives
    // 0, 255 gives 32512 and 0 gives -32768.
    EXPECT_EQ(back.samples, (std::vector<std::int16_t>{0, 127 << 8, -128 << 8}));

    // a data chunk longer than the file is cut at the file's end
    Bytes cut = Riff({Chunk("fmt ", Fmt(1, 1, 8000, 16)), Chunk("data", {1, 0, 2, 0})});
    // Byte 40 is the size of the data chunk: 12 bytes of RIFF header, 24 for the format chunk and
    // 4 for the id.
    Put(cut, 40, 1000, 4);
    back = StoreWav::Read(cut.data(), cut.size());
    EXPECT_EQ(back.samples, (std::vector<std::int16_t>{1, 2}));
}

TEST(Wav, BadFilesNameTheirFault)
{
    const Bytes data = Chunk("data", {0, 0});
    const Bytes fmt = Chunk("fmt ", Fmt(1, 1, 8000, 16));
    // Takes the file by value, so the caller's bytes stay as they are.
    auto withRiffSize = [](Bytes b, std::uint32_t size) {
        Put(b, 4, size, 4);
        return b;
    };
    Bytes cutHeader = Riff({fmt});
    cutHeader.insert(cutHeader.end(), {'d', 'a', 't', 'a'});
    // The RIFF size is brought up to date to cover the four stray bytes, so that they count as the
    // start of a chunk header.
    Put(cutHeader, 4, static_cast<std::uint32_t>(cutHeader.size() - 8), 4);
    Bytes overrun = Riff({fmt, Chunk("LIST", {1, 2, 3, 4})});
    // A data chunk that is too long is cut at the end of the file, as the test above shows, but
    // any other chunk in that state is an error. The LIST chunk starts at byte 36, so its size is
    // at 40.
    Put(overrun, 40, 1000, 4); // the LIST chunk claims more than the file holds
    struct Case {
        const char* what;
        Bytes file;
        const char* reason;
    };
    // The order of chunks matters, since data ahead of the format is refused. A RIFF size of 0 or
    // 4 leaves no room for a chunk and is an error, unlike the oversized one at the end of this
    // test.
    const Case cases[] = {
        {"not RIFF", Bytes{'R', 'I', 'F', 'X', 4, 0, 0, 0, 'W', 'A', 'V', 'E'}, "not a WAV file"},
        {"too short", Bytes{'R', 'I', 'F', 'F'}, "not a WAV file"},
        {"RIFF size 0", withRiffSize(Riff({fmt, data}), 0), "RIFF size (0 bytes)"},
        {"RIFF size of WAVE alone", withRiffSize(Riff({fmt, data}), 4), "RIFF size (4 bytes)"},
        {"data before the format", Riff({data}), "comes before the format chunk"},
        {"only a LIST chunk", Riff({Chunk("LIST", {1, 2})}), "no format chunk"},
        {"float samples", Riff({Chunk("fmt ", Fmt(3, 1, 8000, 32)), data}), "not PCM"},
        {"no channels", Riff({Chunk("fmt ", Fmt(1, 0, 8000, 16)), data}), "channel count"},
        {"24-bit samples", Riff({Chunk("fmt ", Fmt(1, 1, 8000, 24)), data}), "sample size"},
        {"zero rate", Riff({Chunk("fmt ", Fmt(1, 1, 0, 16)), data}), "sample rate"},
        {"short format", Riff({Chunk("fmt ", Bytes{1, 0, 1, 0}), data}), "format chunk is too small (4 bytes)"},
        {"no data", Riff({fmt}), "no data chunk"},
        {"cut in a chunk header", cutHeader, "middle of a chunk header"},
        {"a chunk past the end", overrun, "chunk 'LIST' runs past the end"},
    };
    for (const auto& c : cases) {
        try {
            StoreWav::Read(c.file.data(), c.file.size());
            ADD_FAILURE() << c.what << ": read";
        } catch (const StoreMediaError& e) {
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << c.what << ": " << e.what();
        }
    }
    // a RIFF size beyond the file (a file cut short, or written while recording) reads to the end
    Bytes streamed = withRiffSize(Riff({fmt, Chunk("data", {1, 0, 2, 0})}), 0xFFFFFFFFu);
    EXPECT_EQ(StoreWav::Read(streamed.data(), streamed.size()).samples, (std::vector<std::int16_t>{1, 2}));
}

TEST(Wav, SynthesisedTones)
{
    StoreWave w = StoreWav::Synthesise({440, 100, 0, 50}, 120);
    EXPECT_EQ(w.rate, 22050);
    EXPECT_EQ(w.channels, 1);
    // The list holds pairs of frequency and length, and at tempo 120 a length unit is one
    // millisecond: 100 gives 2205 samples at 22050 Hz, and 50 gives 1102.5, cut to 1102.
    EXPECT_EQ(w.samples.size(), 2205u + 1102u);
    EXPECT_EQ(w.samples.front(), 0) << "ramps in";
    int loudest = 0;
    for (std::size_t i = 0; i < 2205; ++i)
        loudest = std::max(loudest, std::abs(static_cast<int>(w.samples[i])));
    EXPECT_GT(loudest, 10000);
    // A frequency of 0 is a rest: it still takes up its time, but as zero samples.
    for (std::size_t i = 2205; i < w.samples.size(); ++i)
        ASSERT_EQ(w.samples[i], 0) << "a rest is silent";
    EXPECT_EQ(StoreWav::Synthesise({440, 100}, 240).samples.size(), 1102u) << "double tempo halves";
    // A frequency without a length is refused, and so is a negative length.
    EXPECT_THROW(StoreWav::Synthesise({440}, 120), StoreMediaError);
    EXPECT_THROW(StoreWav::Synthesise({440, -5}, 120), StoreMediaError);
    // Each note would need 44,100,000,000 samples, so the length must be refused before any are
    // made, and the sum must not wrap round to a small number.
    EXPECT_THROW(StoreWav::Synthesise({440, 2000000000, 440, 2000000000}, 120), StoreMediaError);
}

} // namespace
