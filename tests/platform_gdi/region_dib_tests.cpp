// Regions (hit tests, combination) and device-independent bitmaps (validation, sections,
// drawing, palette pictures from the resources).

#include "GdiTestSupport.h"

#include <platform/gdi/Dib.h>
#include <platform/gdi/ResourceImages.h>
#include <platform/core/Memory.h>

#include <cstring>

#include <gtest/gtest.h>

using gditest::ImageDC;

// Checks region geometry and the path a bitmap takes from header bytes to visible pixels. The
// region tests build shapes, combine or fill them and probe points just inside and outside the
// expected edges. The bitmap tests assemble header, colour table and rows in memory or fetch them
// from the resources, pass them to the parser, the converter, DrawDib or a DIB section, and
// compare status codes and colours. GoodHeader supplies a valid header that tests alter, and
// PackedDib builds whole bitmaps from it. Drawn results are read back from an ImageDC through At,
// which yields colours without alpha.
TEST(Regions, PolygonHitTestsFollowTheFillMode)
{
    // A pentagram: its centre is inside under WINDING and outside under ALTERNATE.
    const POINT star[] = {{50, 0}, {79, 90}, {2, 35}, {98, 35}, {21, 90}};
    // The star's outline runs twice around its centre, so (50,50) has winding number 2: nonzero,
    // hence inside under WINDING, but even, hence outside under ALTERNATE. The tip at (50,10) is
    // enclosed once and is inside under both. (5,80) lies between two arms.
    struct Case {
        int mode;
        POINT p;
        BOOL inside;
    } cases[] = {
        {ALTERNATE, {50, 50}, FALSE}, {WINDING, {50, 50}, TRUE},   {ALTERNATE, {50, 10}, TRUE},
        {WINDING, {50, 10}, TRUE},    {ALTERNATE, {5, 80}, FALSE}, {WINDING, {99, 99}, FALSE},
    };
    for (const Case& c : cases) {
        CRgn rgn;
        // The fill mode is fixed when the region is created, so a fresh region is needed for each
        // case.
        ASSERT_TRUE(rgn.CreatePolygonRgn(star, 5, c.mode));
        EXPECT_EQ(rgn.PtInRegion(c.p), c.inside) << c.mode << " " << c.p.x << "," << c.p.y;
    }
}

TEST(Regions, CombineAndBoxes)
{
    CRgn a, b, out;
    a.CreateRectRgn(0, 0, 10, 10);
    b.CreateRectRgn(5, 5, 15, 15);
    // CombineRgn replaces the contents of an existing region and does not create one, so the
    // destination starts as an empty rectangle.
    out.CreateRectRgn(0, 0, 0, 0);
    // The squares overlap in 5..10 on both axes. For RGN_OR, (12,2) lies in the bounding box 0..15
    // but in neither square, which shows that the result is not just its box. RGN_XOR and RGN_DIFF
    // both lose the shared point (7,7). RGN_COPY takes the first region, and (10,10) is outside it
    // because right and bottom edges are exclusive.
    struct Case {
        int mode;
        int result;
        RECT box;
        POINT in, out;
    } cases[] = {
        {RGN_AND, SIMPLEREGION, {5, 5, 10, 10}, {7, 7}, {2, 2}},
        {RGN_OR, COMPLEXREGION, {0, 0, 15, 15}, {12, 12}, {12, 2}},
        {RGN_XOR, COMPLEXREGION, {0, 0, 15, 15}, {2, 2}, {7, 7}},
        {RGN_DIFF, COMPLEXREGION, {0, 0, 10, 10}, {2, 2}, {7, 7}},
        {RGN_COPY, SIMPLEREGION, {0, 0, 10, 10}, {9, 9}, {10, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        EXPECT_EQ(out.CombineRgn(&a, &b, c.mode), c.result);
        CRect box;
        // GetRgnBox reports the region's type as well as its box, so it must agree with what
        // CombineRgn returned.
        EXPECT_EQ(out.GetRgnBox(&box), c.result);
        EXPECT_EQ(box, CRect(c.box));
        EXPECT_TRUE(out.PtInRegion(c.in));
        EXPECT_FALSE(out.PtInRegion(c.out));
    }
    CRgn none;
    none.CreateRectRgn(0, 0, 0, 0);
    // An empty result is reported as NULLREGION, which is a success and distinct from ERROR.
    EXPECT_EQ(out.CombineRgn(&a, &none, RGN_AND), NULLREGION);
    const RECT probe{8, 8, 12, 12};
    // b spans 5..15 and overlaps the probe's 8..12. After the shift by 20 it spans 25..35
    // horizontally and no longer touches it.
    EXPECT_TRUE(b.RectInRegion(&probe));
    b.OffsetRgn(20, 0);
    EXPECT_FALSE(b.RectInRegion(&probe));
}

TEST(Regions, FillRgnUsesLogicalCoordinates)
{
    ImageDC t(20, 20, 0xFF000000);
    // The viewport origin moves logical (0,0) to device (5,5), so the 3 x 3 region covers device
    // pixels 5..7 and (8,8) is the first one past its corner. Without the mapping, (0,0) would
    // turn white.
    t.dc.SetViewportOrg(5, 5);
    CRgn rgn;
    rgn.CreateRectRgn(0, 0, 3, 3);
    CBrush white(RGB(255, 255, 255));
    t.dc.FillRgn(&rgn, &white);
    EXPECT_EQ(t.At(5, 5), 0xFFFFFFu);
    EXPECT_EQ(t.At(7, 7), 0xFFFFFFu);
    EXPECT_EQ(t.At(8, 8), 0u);
    EXPECT_EQ(t.At(0, 0), 0u);
}

namespace {

// Describes 4 x 2 pixels at 24 bits: a row is 4 * 3 = 12 bytes, already a multiple of 4, so the
// image takes 24 bytes. The image size cases in the validation test, 23 and 24, rest on that
// figure. Fields not set here stay zero, including biSizeImage and biClrUsed.
BITMAPINFOHEADER GoodHeader()
{
    BITMAPINFOHEADER h{};
    h.biSize = 40;
    h.biWidth = 4;
    h.biHeight = 2;
    h.biPlanes = 1;
    h.biBitCount = 24;
    h.biCompression = BI_RGB;
    return h;
}

} // namespace

TEST(Dibs, HeaderValidation)
{
    using platform::DibError;
    struct Case {
        const char* name;
        // Each edit starts from a fresh good header, so the expected error can be traced to that
        // edit alone. The lambdas capture nothing, which is what lets them convert to plain
        // function pointers.
        void (*edit)(BITMAPINFOHEADER&);
        DibError expected;
    } cases[] = {
        {"valid", [](BITMAPINFOHEADER&) {}, DibError::None},
        {"top-down", [](BITMAPINFOHEADER& h) { h.biHeight = -2; }, DibError::None},
        {"width 0", [](BITMAPINFOHEADER& h) { h.biWidth = 0; }, DibError::Width},
        {"negative width", [](BITMAPINFOHEADER& h) { h.biWidth = -4; }, DibError::Width},
        {"width 32769", [](BITMAPINFOHEADER& h) { h.biWidth = 32769; }, DibError::Width},
        {"height 0", [](BITMAPINFOHEADER& h) { h.biHeight = 0; }, DibError::Height},
        {"height -32769", [](BITMAPINFOHEADER& h) { h.biHeight = -32769; }, DibError::Height},
        {"planes 2", [](BITMAPINFOHEADER& h) { h.biPlanes = 2; }, DibError::Planes},
        {"3 bpp", [](BITMAPINFOHEADER& h) { h.biBitCount = 3; }, DibError::BitCount},
        {"0 bpp", [](BITMAPINFOHEADER& h) { h.biBitCount = 0; }, DibError::BitCount},
        {"RLE8",
         [](BITMAPINFOHEADER& h) {
             // BI_RLE8 belongs with 8 bits per pixel, so the depth is made to match and the
             // compression is what remains to be refused.
             h.biBitCount = 8;
             h.biCompression = BI_RLE8;
         },
         DibError::Compression},
        {"bitfields at 24 bpp", [](BITMAPINFOHEADER& h) { h.biCompression = BI_BITFIELDS; }, DibError::Compression},
        {"header size 12", [](BITMAPINFOHEADER& h) { h.biSize = 12; }, DibError::HeaderSize},
        {"header size 0", [](BITMAPINFOHEADER& h) { h.biSize = 0; }, DibError::HeaderSize},
        {"image size short", [](BITMAPINFOHEADER& h) { h.biSizeImage = 23; }, DibError::ImageSize},
        {"image size exact", [](BITMAPINFOHEADER& h) { h.biSizeImage = 24; }, DibError::None},
        {"too many colours",
         [](BITMAPINFOHEADER& h) {
             // Four bits can index 16 colours, so 17 is one too many.
             h.biBitCount = 4;
             h.biClrUsed = 17;
         },
         DibError::ColorCount},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BITMAPINFOHEADER h = GoodHeader();
        c.edit(h);
        // The 256 zero bytes after the header leave room for the 17 * 4 = 68 bytes of the
        // oversized table, so that case fails on its colour count and not on the buffer's length.
        std::vector<uint8_t> buf(sizeof h + 64 * 4, 0);
        std::memcpy(buf.data(), &h, sizeof h);
        platform::DibInfo info;
        EXPECT_EQ(platform::ParseDibHeader(buf.data(), buf.size(), &info), c.expected);
        // DrawDibDraw refuses exactly what the parser refuses.
        ImageDC t(8, 8);
        HDRAWDIB dd = DrawDibOpen();
        std::vector<uint8_t> bits(4096, 0);
        // The pixels are passed separately here, and the -1 sizes ask for the bitmap's own
        // dimensions. Comparing with FALSE turns the BOOL into a bool that can be matched against
        // the parser's verdict.
        EXPECT_EQ(DrawDibDraw(dd, t.dc, 0, 0, -1, -1, reinterpret_cast<BITMAPINFOHEADER*>(buf.data()), bits.data(), 0,
                              0, -1, -1, 0) != FALSE,
                  c.expected == platform::DibError::None);
        DrawDibClose(dd);
    }
}

TEST(Dibs, ColourTableTooShortForTheBufferIsRefused)
{
    BITMAPINFOHEADER h = GoodHeader();
    h.biBitCount = 8; // 256 colours declared by default: 1024 bytes of table
    platform::DibInfo info;
    // Only 100 bytes are declared beyond the header, far fewer than the 1024 the table needs.
    EXPECT_EQ(platform::ParseDibHeader(&h, sizeof h + 100, &info), platform::DibError::BufferTooShort);
}

TEST(Dibs, DrawDibDrawsBottomUpRowsWithAPalette)
{
    // 2x2, 8 bpp, two colours; bottom-up: the first row in memory is the bottom row.
    struct {
        BITMAPINFOHEADER h;
        // The table must follow the header directly, since DrawDibDraw receives just the header's
        // address and finds the colours behind it. RGBQUAD stores blue first, then green and red.
        RGBQUAD colours[2];
    } info{};
    info.h = GoodHeader();
    info.h.biWidth = 2;
    info.h.biBitCount = 8;
    info.h.biClrUsed = 2;
    info.colours[0] = RGBQUAD{0, 0, 255, 0}; // red
    info.colours[1] = RGBQUAD{255, 0, 0, 0}; // blue
    // Rows are padded to 4 bytes, so each pair of indices is followed by two filler bytes: the
    // bottom row is 0, 1 and the top row is 1, 1.
    const uint8_t bits[8] = {0, 1, 0, 0, 1, 1, 0, 0};
    ImageDC t(8, 8, 0xFF000000);
    HDRAWDIB dd = DrawDibOpen();
    // Drawing 2 x 2 pixels into 4 x 4 at (1,1) doubles each one and covers 1..4 on both axes, so
    // (5,5) must keep the background.
    ASSERT_TRUE(DrawDibDraw(dd, t.dc, 1, 1, 4, 4, &info.h, const_cast<uint8_t*>(bits), 0, 0, -1, -1, 0));
    DrawDibClose(dd);
    EXPECT_EQ(t.At(1, 1), 0x0000FFu); // top row: blue, blue
    EXPECT_EQ(t.At(4, 2), 0x0000FFu);
    EXPECT_EQ(t.At(1, 3), 0xFF0000u); // bottom row: red, blue (stretched 2x)
    EXPECT_EQ(t.At(3, 4), 0x0000FFu);
    EXPECT_EQ(t.At(5, 5), 0u);
}

TEST(Dibs, SectionBitsAreReadAtEachBlitAndDrawingWritesBack)
{
    // A 32-bit BI_RGB bitmap has no colour table, so a header alone is enough to stand in for
    // BITMAPINFO.
    struct {
        BITMAPINFOHEADER h;
    } info{GoodHeader()};
    info.h.biBitCount = 32;
    info.h.biHeight = -2; // top-down
    void* bits = nullptr;
    // The section owns the memory returned in bits. The pointer is valid until DeleteObject, so px
    // must not be used after that.
    HBITMAP section =
        CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(section, nullptr);
    ASSERT_NE(bits, nullptr);
    auto* px = static_cast<uint32_t*>(bits);
    CDC mem;
    mem.CreateCompatibleDC(nullptr);
    HGDIOBJ old = mem.SelectObject(section);
    ImageDC t(4, 2);
    px[0] = 0x00FF0000; // red, written after selection
    t.dc.BitBlt(0, 0, 4, 2, &mem, 0, 0, SRCCOPY);
    EXPECT_EQ(t.At(0, 0), 0xFF0000u);
    // This second write follows a completed blit, so a copy cached by the first one would show the
    // old pixel.
    px[1] = 0x0000FF00;
    t.dc.BitBlt(0, 0, 4, 2, &mem, 0, 0, SRCCOPY);
    EXPECT_EQ(t.At(1, 0), 0x00FF00u) << "no stale copy of the bits";
    mem.SetPixel(3, 1, RGB(0, 0, 255));
    // Drawing through the DC is flushed before the memory is read directly.
    mem.FlushDevice();
    // Rows are top-down and 4 pixels wide, so (3,1) is element 4 + 3 = 7. The mask drops the
    // fourth byte, which carries no colour.
    EXPECT_EQ(px[4 + 3] & 0xFFFFFF, 0x0000FFu);
    DIBSECTION ds{};
    // Asking with the size of DIBSECTION returns the full structure, and its bmBits must be the
    // very pointer handed out at creation.
    EXPECT_EQ(GetObject(section, sizeof ds, &ds), static_cast<int>(sizeof ds));
    EXPECT_EQ(ds.dsBm.bmBits, bits);
    EXPECT_EQ(ds.dsBmih.biBitCount, 32);
    // The old bitmap goes back first, because a bitmap still selected into a DC must not be
    // deleted.
    mem.SelectObject(old);
    DeleteObject(section);
    // RLE sections do not exist.
    info.h.biBitCount = 8;
    info.h.biCompression = BI_RLE8;
    EXPECT_EQ(CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &bits, nullptr, 0),
              nullptr);
}

TEST(Dibs, PalettePictureFromTheResourcesIsAnIndexedDib)
{
    const std::vector<uint8_t> dib = platform::ResourcePackedDib(9001);
    ASSERT_FALSE(dib.empty());
    platform::DibInfo info;
    ASSERT_EQ(platform::ParseDibHeader(dib.data(), dib.size(), &info), platform::DibError::None);
    EXPECT_EQ(info.bitCount, 8);
    EXPECT_EQ(info.width, 8);
    EXPECT_EQ(info.height, 4);
    // Red and blue need two entries, and an 8-bit index can reach at most 256. The exact number is
    // left open.
    EXPECT_GE(info.colors.size(), 2u);
    EXPECT_LE(info.colors.size(), 256u);
    // Drawn through DrawDib it shows the artwork: left half red, right half blue.
    ImageDC t(8, 4, 0xFF000000);
    HDRAWDIB dd = DrawDibOpen();
    // With no separate pixel pointer, the pixels are taken from behind the colour table of the
    // packed bitmap. The cast only satisfies the API's non-const parameter.
    ASSERT_TRUE(DrawDibDraw(dd, t.dc, 0, 0, -1, -1,
                            reinterpret_cast<BITMAPINFOHEADER*>(const_cast<uint8_t*>(dib.data())), nullptr, 0, 0, -1,
                            -1, 0));
    DrawDibClose(dd);
    EXPECT_EQ(t.At(1, 1), 0xFF0000u);
    EXPECT_EQ(t.At(6, 2), 0x0000FFu);
    // The bitmap keeps its table.
    CBitmap bm;
    ASSERT_TRUE(bm.LoadBitmap(9001));
    BITMAP b{};
    bm.GetBitmap(&b);
    EXPECT_EQ(b.bmBitsPixel, 8);
}

TEST(Dibs, UnknownResourcesLoadNothing)
{
    CBitmap bm;
    EXPECT_FALSE(bm.LoadBitmap(424242));
    EXPECT_TRUE(platform::ResourcePackedDib(424242).empty());
    EXPECT_EQ(LoadIcon(nullptr, MAKEINTRESOURCE(424242)), nullptr);
    // The null instance is the same as in the line above, so that failure comes from the unknown
    // identifier and not from the missing module.
    EXPECT_NE(LoadIcon(nullptr, MAKEINTRESOURCE(32516)), nullptr) << "a standard icon";
}

TEST(Dibs, BitmapResourcesAsPackedDibs)
{
    HRSRC res = FindResource(nullptr, MAKEINTRESOURCE(9002), RT_BITMAP);
    ASSERT_NE(res, nullptr);
    // Looking up the same resource twice yields the same handle.
    EXPECT_EQ(FindResource(nullptr, MAKEINTRESOURCE(9002), RT_BITMAP), res);
    const auto* bytes = static_cast<const uint8_t*>(LockResource(LoadResource(nullptr, res)));
    ASSERT_NE(bytes, nullptr);
    // The header is copied out so that nothing depends on how the resource bytes are aligned.
    BITMAPINFOHEADER h;
    std::memcpy(&h, bytes, sizeof h);
    EXPECT_EQ(h.biSize, 40u);
    EXPECT_EQ(h.biBitCount, 24);
    EXPECT_EQ(h.biWidth, 8);
    EXPECT_EQ(SizeofResource(nullptr, res), 40u + 4u * 24u); // 4 rows of 8 pixels * 3 bytes
    // Bottom-up: the last row in the file is the top row; its first pixel is red (BGR order).
    const uint8_t* top = bytes + 40 + 3 * 24;
    EXPECT_EQ(top[2], 255);
    EXPECT_EQ(top[0], 0);
    // A resource is found by name and type together, so an existing name under another type gives
    // nothing.
    EXPECT_EQ(FindResource(nullptr, MAKEINTRESOURCE(9002), MAKEINTRESOURCE(3)), nullptr);
    EXPECT_EQ(FindResource(nullptr, MAKEINTRESOURCE(424242), RT_BITMAP), nullptr);
}

TEST(Dibs, DibsInGlobalBlocksAreBoundedByTheBlock)
{
    // A header that declares more colour table or pixels than its block holds is refused.
    BITMAPINFOHEADER h = GoodHeader();
    h.biBitCount = 8;
    h.biClrUsed = 0; // 256 colours: 1024 bytes of table
    // GPTR gives fixed, zeroed memory whose handle is also its address, which is why it can be
    // cast straight to a BITMAPINFO. The call passes no length, so the block's own size is the
    // limit: 16 bytes of table where 1024 are declared.
    HGLOBAL shortTable = GlobalAlloc(GPTR, sizeof h + 16);
    std::memcpy(shortTable, &h, sizeof h);
    void* bits = nullptr;
    EXPECT_EQ(CreateDIBSection(nullptr, static_cast<BITMAPINFO*>(shortTable), DIB_RGB_COLORS, &bits, nullptr, 0),
              nullptr);
    h.biClrUsed = 2;
    // At 8 bits a row of 4 pixels is 4 bytes, so two rows need 8. This block ends after the first
    // row, at 40 + 8 + 4 = 52 bytes.
    HGLOBAL shortBits = GlobalAlloc(GPTR, sizeof h + 8 + 4); // header, table, 4 of 8 pixel bytes
    std::memcpy(shortBits, &h, sizeof h);
    ImageDC t(8, 8);
    HDRAWDIB dd = DrawDibOpen();
    EXPECT_FALSE(
        DrawDibDraw(dd, t.dc, 0, 0, -1, -1, static_cast<BITMAPINFOHEADER*>(shortBits), nullptr, 0, 0, -1, -1, 0));
    // The same header in a block of 56 bytes is accepted, which shows that the refusal above was
    // due to the size alone.
    HGLOBAL whole = GlobalAlloc(GPTR, sizeof h + 8 + 8);
    std::memcpy(whole, &h, sizeof h);
    EXPECT_TRUE(DrawDibDraw(dd, t.dc, 0, 0, -1, -1, static_cast<BITMAPINFOHEADER*>(whole), nullptr, 0, 0, -1, -1, 0));
    DrawDibClose(dd);
    GlobalFree(shortTable);
    GlobalFree(shortBits);
    GlobalFree(whole);
}

namespace {

// A 3 x 2 DIB of one depth: its header edits, masks or table, the bytes of its top and bottom
// rows (padding included, set to 1s so that a wrong stride shows) and the colours it shows.
struct RowCase {
    const char* name;
    WORD bits;
    DWORD compression;
    std::vector<uint32_t> table; // masks for BI_BITFIELDS, else 0x00RRGGBB colours
    std::vector<uint8_t> top, bottom;
    // Colours are given without alpha, which the test adds when comparing. Top and bottom mean the
    // rows as displayed, whatever their order in memory.
    QRgb expectedTop[3], expectedBottom[3];
};

// Lays out header, table or masks, and rows in the order a packed bitmap has them. The row bytes
// must already include their padding, since none is added here.
std::vector<uint8_t> PackedDib(const RowCase& c, bool topDown)
{
    BITMAPINFOHEADER h = GoodHeader();
    h.biWidth = 3;
    h.biHeight = topDown ? -2 : 2;
    h.biBitCount = c.bits;
    h.biCompression = c.compression;
    // With BI_BITFIELDS the table holds three masks and not colours, so biClrUsed stays 0.
    if (c.compression == BI_RGB)
        h.biClrUsed = static_cast<DWORD>(c.table.size());
    std::vector<uint8_t> dib(sizeof h);
    std::memcpy(dib.data(), &h, sizeof h);
    for (uint32_t v : c.table) {
        const uint8_t* p = reinterpret_cast<const uint8_t*>(&v);
        dib.insert(dib.end(), p, p + 4); // little-endian: B, G, R, 0 for a colour
    }
    // A positive height stores the bottom row first and a negative one the top row first, so both
    // layouts should display the same picture.
    const auto& first = topDown ? c.top : c.bottom;
    const auto& second = topDown ? c.bottom : c.top;
    dib.insert(dib.end(), first.begin(), first.end());
    dib.insert(dib.end(), second.begin(), second.end());
    return dib;
}

} // namespace

TEST(Dibs, RowsOfEveryDepthShowTheirColours)
{
    // In a and b the three channels differ, so swapped red and blue would show.
    const QRgb k = 0x000000, a = 0x0A141E, b = 0xC86432, blue = 0x0000FF;
    // In the 1-bit case 0xBF is 10111111, read from the high bit as 1 0 1. In the 5-5-5 case bytes
    // 0x10, 0x42 form 0x4210, which is 16 in each channel: 16 * 255 / 31 rounds to 132, or 0x84.
    // In 5-6-5, 0x8410 has 32 in green, and 32 * 255 / 63 rounds to 130, or 0x82.
    const std::vector<RowCase> cases = {
        // Pixels 1 0 1 / 0 1 1; the bits after the third pixel and the padding are 1s.
        {"1 bit",
         1,
         BI_RGB,
         {0x0A141E, 0xC86432},
         {0xBF, 0xFF, 0xFF, 0xFF},
         {0x7F, 0xFF, 0xFF, 0xFF},
         {b, a, b},
         {a, b, b}},
        // 2 0 1 / 1 5 2: index 5 lies past the three colours and shows black.
        {"4 bits",
         4,
         BI_RGB,
         {0x0A141E, 0xC86432, 0x0000FF},
         {0x20, 0x1F, 0xEE, 0xEE},
         {0x15, 0x2F, 0xEE, 0xEE},
         {blue, a, b},
         {b, k, blue}},
        {"8 bits",
         8,
         BI_RGB,
         {0x0A141E, 0xC86432, 0x0000FF},
         {2, 0, 1, 0xFF},
         {1, 7, 2, 0xFF},
         {blue, a, b},
         {b, k, blue}},
        // 5-5-5: 16 of 31 is 132; the top bit of each pixel is unused.
        {"16 bits 5-5-5",
         16,
         BI_RGB,
         {},
         {0x00, 0x7C, 0xE0, 0x03, 0x1F, 0x80, 0xFF, 0xFF},
         {0x10, 0x42, 0x00, 0x00, 0xFF, 0x7F, 0xFF, 0xFF},
         {0xFF0000, 0x00FF00, 0x0000FF},
         {0x848484, k, 0xFFFFFF}},
        // 5-6-5 masks: 32 of 63 is 130.
        {"16 bits 5-6-5",
         16,
         BI_BITFIELDS,
         {0xF800, 0x07E0, 0x001F},
         {0x00, 0xF8, 0xE0, 0x07, 0x1F, 0x00, 0xFF, 0xFF},
         {0x10, 0x84, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF},
         {0xFF0000, 0x00FF00, 0x0000FF},
         {0x848284, k, 0xFFFFFF}},
        {"24 bits",
         24,
         BI_RGB,
         {},
         {0, 0, 255, 0, 128, 0, 3, 2, 1, 0xFF, 0xFF, 0xFF},
         {7, 8, 9, 255, 255, 255, 0, 0, 0, 0xFF, 0xFF, 0xFF},
         {0xFF0000, 0x008000, 0x010203},
         {0x090807, 0xFFFFFF, k}},
        // The fourth byte is not alpha: every pixel is opaque.
        {"32 bits",
         32,
         BI_RGB,
         {},
         {0, 0, 255, 0xAB, 0, 128, 0, 0x00, 3, 2, 1, 0xFF},
         {7, 8, 9, 0x01, 255, 255, 255, 0xFF, 0, 0, 0, 0x80},
         {0xFF0000, 0x008000, 0x010203},
         {0x090807, 0xFFFFFF, k}},
        // Red in the low byte, blue in the third.
        {"32 bits, masks",
         32,
         BI_BITFIELDS,
         {0x000000FF, 0x0000FF00, 0x00FF0000},
         {255, 0, 0, 0xAB, 0, 128, 0, 0x00, 1, 2, 3, 0xFF},
         {9, 8, 7, 0x01, 255, 255, 255, 0xFF, 0, 0, 0, 0x80},
         {0xFF0000, 0x008000, 0x010203},
         {0x090807, 0xFFFFFF, k}},
    };
    for (const RowCase& c : cases) {
        for (bool topDown : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (topDown ? ", top-down" : ", bottom-up"));
            const std::vector<uint8_t> dib = PackedDib(c, topDown);
            // Starts with an error value, so None afterwards proves that the conversion set it.
            platform::DibError e = platform::DibError::NoHeader;
            const QImage img = platform::PackedDibToImage(dib.data(), dib.size(), &e);
            ASSERT_EQ(e, platform::DibError::None);
            ASSERT_EQ(img.size(), QSize(3, 2));
            for (int x = 0; x < 3; ++x) {
                EXPECT_EQ(img.pixel(x, 0), 0xFF000000u | c.expectedTop[x]) << "top, x " << x;
                EXPECT_EQ(img.pixel(x, 1), 0xFF000000u | c.expectedBottom[x]) << "bottom, x " << x;
            }
            // One byte short of the last row: refused.
            EXPECT_TRUE(platform::PackedDibToImage(dib.data(), dib.size() - 1, &e).isNull());
            EXPECT_EQ(e, platform::DibError::BufferTooShort);
        }
    }
}

TEST(Dibs, ConversionReusesOnlyAnImageNobodyShares)
{
    // The top row uses index 1 throughout and the bottom row index 0. The expected colours stay
    // empty because this test compares pixels itself.
    const RowCase c{"8 bits", 8, BI_RGB, {0x0A141E, 0xC86432}, {1, 1, 1, 0}, {0, 0, 0, 0}, {}, {}};
    const std::vector<uint8_t> dib = PackedDib(c, false);
    platform::DibInfo info;
    ASSERT_EQ(platform::ParseDibHeader(dib.data(), dib.size(), &info), platform::DibError::None);
    // The pixels start after header and table, here 40 + 8 = 48 bytes in, which leaves two rows of
    // 4 bytes.
    const uint8_t* bits = dib.data() + info.headerBytes;
    const size_t available = dib.size() - info.headerBytes;

    // Size matches the bitmap and no other QImage shares the memory, so the conversion can write
    // into it without allocating.
    QImage img(3, 2, QImage::Format_RGB32);
    img.fill(0xFF123456u);
    // constBits does not detach the image, so reading the address leaves the sharing state alone.
    const uchar* memory = img.constBits();
    ASSERT_TRUE(platform::DibBitsToImage(info, bits, available, &img));
    EXPECT_EQ(img.constBits(), memory) << "written in place";
    EXPECT_EQ(img.pixel(0, 0), 0xFFC86432u);
    EXPECT_EQ(img.pixel(2, 1), 0xFF0A141Eu);

    // A copy held elsewhere keeps its pixels.
    const QImage held = img;
    // Index 1 becomes blue, so the new conversion can be told apart from the pixels that held must
    // keep.
    info.colors[1] = qRgb(0, 0, 255);
    ASSERT_TRUE(platform::DibBitsToImage(info, bits, available, &img));
    EXPECT_EQ(img.pixel(0, 0), 0xFF0000FFu);
    EXPECT_EQ(held.pixel(0, 0), 0xFFC86432u);

    // Layouts put together by hand are checked again: nothing is read outside the bits and the
    // image is left as it was.
    struct Bad {
        const char* name;
        void (*edit)(platform::DibInfo&);
        // The stride of SIZE_MAX / 2 + 1 times two rows wraps around to 0, which would pass a
        // plain comparison with the available bytes. That case claims SIZE_MAX bytes, so the
        // length alone cannot cause the refusal. A stride of 2 is below the 3 bytes of a row, and
        // 4 image bytes are below the 8 that two rows take.
        size_t available;
    } bad[] = {
        {"one byte short", [](platform::DibInfo&) {}, available - 1},
        {"stride shorter than a row", [](platform::DibInfo& i) { i.stride = 2; }, available},
        {"image smaller than its rows", [](platform::DibInfo& i) { i.imageBytes = 4; }, available},
        {"stride overflowing", [](platform::DibInfo& i) { i.stride = SIZE_MAX / 2 + 1; }, SIZE_MAX},
        {"unknown depth", [](platform::DibInfo& i) { i.bitCount = 2; }, available},
        {"no rows", [](platform::DibInfo& i) { i.height = 0; }, available},
    };
    for (const Bad& x : bad) {
        SCOPED_TRACE(x.name);
        // Each case edits its own copy of the layout, so the changes do not add up.
        platform::DibInfo edited = info;
        x.edit(edited);
        // A deep copy shares nothing with img, so a partial write would show up as a difference in
        // the comparison below.
        QImage untouched = img.copy();
        EXPECT_FALSE(platform::DibBitsToImage(edited, bits, x.available, &untouched));
        EXPECT_EQ(untouched, img);
    }
}
