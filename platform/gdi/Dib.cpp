// Device-independent bitmaps: validation, conversion, sections and the DrawDib calls.

#include <platform/gdi/Dib.h>

#include <platform/gdi/CDC.h>
#include <platform/gdi/ResourceImages.h>
#include <platform/gdi/detail/Render.h>

#include <platform/core/Memory.h>

#include <QImage>

#include <cstring>

using namespace platform;
using namespace platform::detail;
using platform::HandleKind;

namespace {

// The bytes are copied rather than read through a cast pointer, so p may stand at any alignment.
// They are taken in host order, which gives the little-endian value on a little-endian machine.
template <class T>
T ReadLE(const uint8_t* p)
{
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// Position of the lowest set bit: 0x7C00 gives 10, 0x03E0 gives 5.
int MaskShift(DWORD mask)
{
    // Without this test the loop below would find no set bit and shift past the width of the mask.
    if (mask == 0)
        return 0;
    int s = 0;
    while (((mask >> s) & 1) == 0)
        ++s;
    return s;
}
// Counts the run of ones that starts at the lowest set bit and stops at the first clear one:
// 0x7C00 shifted down by 10 is 0x1F, which gives 5. A zero mask gives 0.
int MaskBits(DWORD mask)
{
    int n = 0;
    for (DWORD m = mask >> MaskShift(mask); m & 1; m >>= 1)
        ++n;
    return n;
}
// One colour channel of a pixel under its mask, scaled to 8 bits; the mask's shift and width
// are worked out once per picture.
class ChannelReader {
public:
    explicit ChannelReader(DWORD mask) : m_mask(mask), m_shift(MaskShift(mask)), m_bits(MaskBits(mask)) {}
    uint8_t operator()(DWORD v) const
    {
        // A channel without a mask reads as 0. This also keeps a width of 0 bits away from the
        // division below, where top would be 0.
        if (m_mask == 0)
            return 0;
        const DWORD c = (v & m_mask) >> m_shift;
        // Wide channels lose their low bits: a 10-bit 1023 becomes 1023 >> 2 = 255.
        if (m_bits >= 8)
            return static_cast<uint8_t>(c >> (m_bits - 8));
        // Narrow channels are scaled with rounding so that the largest value reaches 255. With 5
        // bits top is 31, so 16 gives (4080 + 15) / 31 = 132 and 31 gives 255.
        const DWORD top = (1u << m_bits) - 1;
        return static_cast<uint8_t>((c * 255 + top / 2) / top);
    }

private:
    DWORD m_mask;
    int m_shift;
    int m_bits;
};

// How many bytes may be read at p: the size of the global block that starts there when the
// memory manager knows it, else `fallback` (what the header itself declares).
size_t BytesAt(const void* p, size_t fallback)
{
    HGLOBAL h = GlobalHandle(p);
    if (h == nullptr)
        return fallback;
    const size_t n = GlobalSize(h);
    // A size of 0 counts as unknown, so callers can pass 0 as the fallback and read a 0 result as
    // "no known block", as DrawDibDraw does.
    return n > 0 ? n : fallback;
}

// Header, masks and the largest colour table: what a header may make us read.
constexpr size_t kMaxHeaderBytes = sizeof(BITMAPINFOHEADER) + 12 + 256 * sizeof(RGBQUAD);

} // namespace

namespace platform {

// Checks the fixed fields first, then moves `at` past the masks and the colour table, testing each
// against `available` before it is read. The result is built in a local and moved to *info only at
// the end, so a failed parse leaves *info as it was.
DibError ParseDibHeader(const void* header, size_t available, DibInfo* info)
{
    if (header == nullptr || info == nullptr)
        return DibError::NoHeader;
    if (available < sizeof(BITMAPINFOHEADER))
        return DibError::HeaderSize;
    BITMAPINFOHEADER h;
    std::memcpy(&h, header, sizeof h);
    // 40 is the plain header, 52 adds three colour masks, 56 an alpha mask, and 108 and 124 are
    // the V4 and V5 headers.
    if (h.biSize != 40 && h.biSize != 52 && h.biSize != 56 && h.biSize != 108 && h.biSize != 124) {
        return DibError::HeaderSize;
    }
    // The earlier test only covers the first 40 bytes. The longer headers must fit too, because
    // masks are read from inside them below.
    if (h.biSize > available)
        return DibError::HeaderSize;
    if (h.biWidth < 1 || h.biWidth > 32768)
        return DibError::Width;
    // A negative height marks rows stored top down, so the range is checked on both sides of zero.
    // The limit also means the sign can be flipped below without overflow.
    if (h.biHeight == 0 || h.biHeight < -32768 || h.biHeight > 32768)
        return DibError::Height;
    if (h.biPlanes != 1)
        return DibError::Planes;
    const int bpp = h.biBitCount;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)
        return DibError::BitCount;
    if (h.biCompression != BI_RGB && !(h.biCompression == BI_BITFIELDS && (bpp == 16 || bpp == 32))) {
        return DibError::Compression;
    }
    DibInfo d;
    d.width = h.biWidth;
    d.height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
    d.topDown = h.biHeight < 0;
    d.bitCount = bpp;
    d.compression = h.biCompression;
    // Rows are rounded up to whole 32-bit units. At 24 bpp a width of 5 is 120 bits, (120 + 31) /
    // 32 = 4 units, so 16 bytes, of which the last is padding.
    d.stride = ((static_cast<size_t>(d.width) * bpp + 31) / 32) * 4;
    d.imageBytes = d.stride * static_cast<size_t>(d.height);
    // Zero means the size was not given. A larger value is accepted, but imageBytes keeps the
    // computed size.
    if (h.biSizeImage != 0 && h.biSizeImage < d.imageBytes)
        return DibError::ImageSize;
    const auto* bytes = static_cast<const uint8_t*>(header);
    size_t at = h.biSize;
    if (h.biCompression == BI_BITFIELDS) {
        // Headers of 52 bytes or more hold the masks inside themselves at offset 40. After a
        // 40-byte header they follow as 12 extra bytes, which push the colour table back.
        if (h.biSize >= 52) {
            for (int i = 0; i < 3; ++i)
                d.masks[i] = ReadLE<DWORD>(bytes + 40 + 4 * i);
        } else {
            if (available < at + 12)
                return DibError::BufferTooShort;
            for (int i = 0; i < 3; ++i)
                d.masks[i] = ReadLE<DWORD>(bytes + at + 4 * i);
            at += 12;
        }
        // One or two empty masks are accepted and those channels read as 0; with all three empty
        // there is no colour to read.
        if (d.masks[0] == 0 && d.masks[1] == 0 && d.masks[2] == 0)
            return DibError::Compression;
    } else if (bpp == 16) {
        // Without explicit masks, 16-bit pixels are 5-5-5 with the top bit unused.
        d.masks[0] = 0x7C00;
        d.masks[1] = 0x03E0;
        d.masks[2] = 0x001F;
    } else if (bpp == 32) {
        // The default 32-bit layout has blue in the lowest byte. DibBitsToImage recognises exactly
        // these masks and takes its faster path for them.
        d.masks[0] = 0x00FF0000;
        d.masks[1] = 0x0000FF00;
        d.masks[2] = 0x000000FF;
    }
    size_t colours = h.biClrUsed;
    if (bpp <= 8) {
        // An indexed picture can address 2, 16 or 256 colours. A count of 0 stands for the full
        // table, so a 4 bpp header with 0 must be followed by 16 entries.
        const size_t max = size_t{1} << bpp;
        if (colours > max)
            return DibError::ColorCount;
        if (colours == 0)
            colours = max;
    } else if (colours > 256) {
        // Deeper pictures may still carry a table. Its length is capped so that it stays within
        // what kMaxHeaderBytes allows for and colours * 4 stays small.
        return DibError::ColorCount;
    }
    if (available < at + colours * 4)
        return DibError::BufferTooShort;
    for (size_t i = 0; i < colours; ++i) {
        // Entries are stored blue, green, red and a reserved byte. qRgb sets the alpha to 255.
        const uint8_t* q = bytes + at + 4 * i;
        d.colors.push_back(qRgb(q[2], q[1], q[0]));
    }
    // The table's bytes are counted even when its colours are dropped below, since in a packed DIB
    // the pixels begin after it.
    at += colours * 4;
    if (bpp > 8)
        d.colors.clear(); // a table beyond 8 bpp is only a palette hint
    d.headerBytes = at;
    *info = std::move(d);
    return DibError::None;
}

// Steps over the file header, leaves the info header to ParseDibHeader and then settles where the
// pixels begin. Both outputs are written only on success.
DibError ParseBitmapFile(const void* data, size_t size, DibInfo* info, size_t* pixelOffset)
{
    // The size test must come before the subtraction for blockSize, which would wrap for a shorter
    // buffer.
    if (data == nullptr || info == nullptr || pixelOffset == nullptr || size < sizeof(BITMAPFILEHEADER))
        return DibError::NoHeader;
    BITMAPFILEHEADER bf;
    std::memcpy(&bf, data, sizeof bf);
    // These are the letters "BM" read as one little-endian word.
    if (bf.bfType != 0x4D42)
        return DibError::NoHeader;
    const auto* block = static_cast<const uint8_t*>(data) + sizeof bf;
    const size_t blockSize = size - sizeof bf;
    DibInfo d;
    const DibError e = ParseDibHeader(block, blockSize, &d);
    if (e != DibError::None)
        return e;
    // The header limits alone allow 32768 x 32768, which is 2^30 pixels, so files need this lower
    // bound of their own.
    if (static_cast<uint64_t>(d.width) * static_cast<uint64_t>(d.height) > kMaxBitmapFilePixels)
        return DibError::TooLarge;
    // `offset` counts from the info header while bfOffBits counts from the start of the file. With
    // 256 colours headerBytes is 40 + 1024 = 1064, and a bfOffBits of 1078 gives 1078 - 14 = 1064.
    // A value that falls inside the headers or past the end is ignored.
    size_t offset = d.headerBytes;
    if (bf.bfOffBits != 0 && bf.bfOffBits >= sizeof bf + d.headerBytes && bf.bfOffBits <= size)
        offset = bf.bfOffBits - sizeof bf;
    // The first comparison keeps the unsigned subtraction in the second from wrapping.
    if (blockSize < offset || blockSize - offset < d.imageBytes)
        return DibError::BufferTooShort;
    *info = std::move(d);
    *pixelOffset = sizeof bf + offset;
    return DibError::None;
}

// The shared converter for files, packed DIBs, sections and the drawing calls. All checks, and any
// allocation, come before the first pixel is written, so a false result leaves *out untouched.
// Each pixel written has an alpha of 255.
bool DibBitsToImage(const DibInfo& info, const void* bits, size_t bitsAvailable, QImage* out)
{
    if (bits == nullptr || out == nullptr || info.width < 1 || info.height < 1)
        return false;
    const int bpp = info.bitCount;
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32)
        return false;
    // The rows must fit the stride, and every row must lie in what may be read (the info may
    // have been put together by hand, so the parser's sums are checked again).
    const size_t rowBytes = (static_cast<size_t>(info.width) * bpp + 7) / 8;
    const size_t rows = static_cast<size_t>(info.height);
    // The stride is compared with SIZE_MAX / rows first, so the product that follows cannot
    // overflow. rows is at least 1 here because of the height test above.
    if (info.stride < rowBytes || info.stride > SIZE_MAX / rows || info.imageBytes < info.stride * rows ||
        bitsAvailable < info.imageBytes) {
        return false;
    }
    // Written in place when *out already is an image of this size that nobody shares: a
    // working copy refreshed from its bits then maps no fresh memory.
    if (out->width() != info.width || out->height() != info.height || out->format() != QImage::Format_RGB32 ||
        !out->isDetached()) {
        // The new image is made aside and moved over only once it is known to exist, so a failed
        // allocation does not cost the caller the old picture.
        QImage img(info.width, info.height, QImage::Format_RGB32);
        if (img.isNull())
            return false;
        *out = std::move(img);
    }
    const auto* base = static_cast<const uint8_t*>(bits);
    const int w = info.width;

    // Indexed depths read a full table of 256: indices past the colours are black.
    QRgb lut[256];
    if (bpp <= 8) {
        // Filling all 256 entries lets the loops below index with any byte value without a bounds
        // test, even when the picture declares fewer colours.
        for (size_t i = 0; i < 256; ++i)
            lut[i] = 0xFF000000u | (i < info.colors.size() ? info.colors[i] : qRgb(0, 0, 0));
    }
    const ChannelReader red(info.masks[0]), green(info.masks[1]), blue(info.masks[2]);
    const bool plain32 =
        bpp == 32 && info.masks[0] == 0x00FF0000 && info.masks[1] == 0x0000FF00 && info.masks[2] == 0x000000FF;
    // 16-bit pixels through one table of every value (built only when the picture is larger).
    std::vector<QRgb> table16;
    // The table costs 65536 conversions, so it pays only above that many pixels: 256 x 256 still
    // converts directly, 257 x 256 uses the table.
    if (bpp == 16 && static_cast<uint64_t>(w) * rows > 65536) {
        table16.resize(65536);
        for (DWORD p = 0; p < 65536; ++p)
            table16[p] = 0xFF000000u | qRgb(red(p), green(p), blue(p));
    }

    for (int y = 0; y < info.height; ++y) {
        // Bottom-up pictures store their last row first: with 3 rows, image row 0 is read from
        // stored row 2.
        const size_t row = info.topDown ? static_cast<size_t>(y) : rows - 1 - static_cast<size_t>(y);
        const uint8_t* src = base + row * info.stride;
        // scanLine would make a deep copy of shared pixels, but *out is unshared by now, so the
        // rows go straight into it.
        auto* dst = reinterpret_cast<QRgb*>(out->scanLine(y));
        switch (bpp) {
        case 1:
            // The leftmost pixel is the highest bit of its byte: x = 10 is in byte 1, shifted down
            // by 7 - 2 = 5.
            for (int x = 0; x < w; ++x)
                dst[x] = lut[(src[x >> 3] >> (7 - (x & 7))) & 1];
            break;
        case 4:
            // Even columns take the high half of the byte, odd columns the low half.
            for (int x = 0; x < w; ++x)
                dst[x] = lut[(x & 1) == 0 ? src[x >> 1] >> 4 : src[x >> 1] & 0xF];
            break;
        case 8:
            for (int x = 0; x < w; ++x)
                dst[x] = lut[src[x]];
            break;
        case 16:
            if (!table16.empty()) {
                for (int x = 0; x < w; ++x)
                    dst[x] = table16[ReadLE<WORD>(src + 2 * x)];
            } else {
                for (int x = 0; x < w; ++x) {
                    const DWORD p = ReadLE<WORD>(src + 2 * x);
                    dst[x] = 0xFF000000u | qRgb(red(p), green(p), blue(p));
                }
            }
            break;
        case 24:
            for (int x = 0; x < w; ++x) {
                const uint8_t* p = src + 3 * x;
                dst[x] = 0xFF000000u | (QRgb(p[2]) << 16) | (QRgb(p[1]) << 8) | p[0];
            }
            break;
        case 32:
            if (plain32) {
                // The stored pixels already have the QRgb layout, so the row is copied whole. The
                // fourth byte carries no colour and may hold anything, so it is then set to 255.
                std::memcpy(dst, src, static_cast<size_t>(w) * 4);
                for (int x = 0; x < w; ++x)
                    dst[x] |= 0xFF000000u;
            } else {
                for (int x = 0; x < w; ++x) {
                    const DWORD p = ReadLE<DWORD>(src + 4 * x);
                    dst[x] = 0xFF000000u | qRgb(red(p), green(p), blue(p));
                }
            }
            break;
        default: break;
        }
    }
    return true;
}

QImage PackedDibToImage(const void* data, size_t size, DibError* error)
{
    DibInfo info;
    DibError e = ParseDibHeader(data, size, &info);
    QImage img;
    if (e == DibError::None) {
        // The parser succeeds only when headerBytes fits in size, so the remaining length cannot
        // wrap below zero.
        if (!DibBitsToImage(info, static_cast<const uint8_t*>(data) + info.headerBytes, size - info.headerBytes,
                            &img)) {
            // Every failure of the conversion is reported under this one code, including an image
            // that could not be allocated.
            e = DibError::BufferTooShort;
        }
    }
    if (error != nullptr)
        *error = e;
    return e == DibError::None ? img : QImage();
}

// Writes the header, then any colour table, then the rows from the bottom up, with no gaps between
// them, as PackedDibToImage expects. A null image gives an empty vector. Transparency is not
// carried over.
std::vector<uint8_t> ImageToPackedDib(const QImage& image)
{
    if (image.isNull())
        return {};
    const bool indexed = image.format() == QImage::Format_Indexed8;
    const QImage src = indexed ? image : image.convertToFormat(QImage::Format_RGB32);
    const int bpp = indexed ? 8 : 24;
    const size_t stride = ((static_cast<size_t>(src.width()) * bpp + 31) / 32) * 4;
    const QList<QRgb> table = indexed ? src.colorTable() : QList<QRgb>();
    BITMAPINFOHEADER h{};
    h.biSize = 40;
    h.biWidth = src.width();
    h.biHeight = src.height();
    h.biPlanes = 1;
    h.biBitCount = static_cast<WORD>(bpp);
    h.biCompression = BI_RGB;
    h.biSizeImage = static_cast<DWORD>(stride * src.height());
    // 3780 pixels per metre is about 96 per inch.
    h.biXPelsPerMeter = h.biYPelsPerMeter = 3780;
    h.biClrUsed = static_cast<DWORD>(table.size());
    // Starting from zeros takes care of the reserved byte of each table entry and the padding at
    // the end of each row, neither of which is written below.
    std::vector<uint8_t> out(40 + table.size() * 4 + h.biSizeImage, 0);
    std::memcpy(out.data(), &h, 40);
    for (qsizetype i = 0; i < table.size(); ++i) {
        uint8_t* q = out.data() + 40 + 4 * i;
        q[0] = static_cast<uint8_t>(qBlue(table[i]));
        q[1] = static_cast<uint8_t>(qGreen(table[i]));
        q[2] = static_cast<uint8_t>(qRed(table[i]));
    }
    uint8_t* bits = out.data() + 40 + table.size() * 4;
    for (int y = 0; y < src.height(); ++y) {
        // The positive biHeight declares bottom-up rows, so image row 0 goes to the end of the
        // block.
        uint8_t* row = bits + static_cast<size_t>(src.height() - 1 - y) * stride;
        if (indexed) {
            std::memcpy(row, src.constScanLine(y), src.width());
        } else {
            const auto* line = reinterpret_cast<const QRgb*>(src.constScanLine(y));
            for (int x = 0; x < src.width(); ++x) {
                row[3 * x] = static_cast<uint8_t>(qBlue(line[x]));
                row[3 * x + 1] = static_cast<uint8_t>(qGreen(line[x]));
                row[3 * x + 2] = static_cast<uint8_t>(qRed(line[x]));
            }
        }
    }
    return out;
}

} // namespace platform

namespace platform::detail {

namespace {

// The section's layout: its header with the table that is kept beside it.
DibInfo SectionInfo(const BitmapObj& b)
{
    // The header was validated at creation; the table is kept separately, so the header is
    // parsed with the table behind it (an indexed section's header alone is too short).
    std::vector<uint8_t> block(sizeof b.sectionHeader + b.colorTable.size() * sizeof(RGBQUAD));
    BITMAPINFOHEADER h = b.sectionHeader;
    // The count must match the entries copied below, because the parser reads that many and fails
    // when the block is shorter.
    if (h.biBitCount <= 8)
        h.biClrUsed = static_cast<DWORD>(b.colorTable.size());
    std::memcpy(block.data(), &h, sizeof h);
    for (size_t i = 0; i < b.colorTable.size(); ++i) {
        uint8_t* q = block.data() + sizeof h + 4 * i;
        q[0] = static_cast<uint8_t>(qBlue(b.colorTable[i]));
        q[1] = static_cast<uint8_t>(qGreen(b.colorTable[i]));
        q[2] = static_cast<uint8_t>(qRed(b.colorTable[i]));
        q[3] = 0;
    }
    DibInfo info;
    ParseDibHeader(block.data(), block.size(), &info);
    info.colors = b.colorTable;
    std::memcpy(info.masks, b.masks, sizeof info.masks);
    return info;
}

} // namespace

// Builds a separate image from the section's bits and leaves b.image alone. The result is a null
// image when the conversion fails.
QImage SectionToImage(const BitmapObj& b)
{
    QImage img;
    DibBitsToImage(SectionInfo(b), b.bits.data(), b.bits.size(), &img);
    return img;
}

// Brings the working image up to date after the bits or the colour table have changed;
// ImageToSection goes the other way. A failed conversion leaves a null image rather than an
// outdated one.
void RefreshSectionImage(BitmapObj& b)
{
    // In place when the working image is not shared; a fresh image otherwise.
    if (!DibBitsToImage(SectionInfo(b), b.bits.data(), b.bits.size(), &b.image))
        b.image = QImage();
}

// Copies what was drawn on the working image back into the section's bits, which are the memory
// the creator of the section got a pointer to. It does nothing unless sectionDirty is set.
void ImageToSection(BitmapObj& b)
{
    if (!b.sectionDirty)
        return;
    // Cleared before the checks below, so a section that is skipped there is not tried again until
    // it is marked once more.
    b.sectionDirty = false;
    const int bpp = b.sectionHeader.biBitCount;
    if (bpp != 24 && bpp != 32)
        return; // indexed and 16-bit sections are not drawn into
    const int w = b.sectionHeader.biWidth;
    const int h = std::abs(b.sectionHeader.biHeight);
    const bool topDown = b.sectionHeader.biHeight < 0;
    const size_t stride = ((static_cast<size_t>(w) * bpp + 31) / 32) * 4;
    // The loops below take their bounds from the header, so an image of another size, or a null
    // one, must not reach them.
    if (b.image.width() != w || b.image.height() != h)
        return;
    for (int y = 0; y < h; ++y) {
        // The row order has to mirror the one in DibBitsToImage, or the picture would turn upside
        // down on the way back.
        uint8_t* row = b.bits.data() + static_cast<size_t>(topDown ? y : h - 1 - y) * stride;
        const auto* line = reinterpret_cast<const QRgb*>(b.image.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            if (bpp == 24) {
                row[3 * x] = static_cast<uint8_t>(qBlue(line[x]));
                row[3 * x + 1] = static_cast<uint8_t>(qGreen(line[x]));
                row[3 * x + 2] = static_cast<uint8_t>(qRed(line[x]));
            } else {
                // Each 8-bit value is moved up to the lowest bit of its mask: with a red mask of
                // 0x00FF0000 it is shifted by 16.
                const DWORD v = (static_cast<DWORD>(qRed(line[x])) << MaskShift(b.masks[0])) |
                                (static_cast<DWORD>(qGreen(line[x])) << MaskShift(b.masks[1])) |
                                (static_cast<DWORD>(qBlue(line[x])) << MaskShift(b.masks[2]));
                std::memcpy(row + 4 * x, &v, 4);
            }
        }
    }
}

} // namespace platform::detail

// ---- calls --------------------------------------------------------------------------------------------

HBITMAP CreateDIBSection(HDC, const BITMAPINFO* pbmi, UINT iUsage, void** ppvBits, HANDLE, DWORD)
{
    // Cleared first, so the caller finds null here on every failure path.
    if (ppvBits != nullptr)
        *ppvBits = nullptr;
    if (pbmi == nullptr || iUsage != DIB_RGB_COLORS)
        return nullptr;
    DibInfo info;
    // The colour table follows the header; its length is what the header declares (bounded
    // by the block it lives in, when that is known).
    if (ParseDibHeader(pbmi, BytesAt(pbmi, kMaxHeaderBytes), &info) != DibError::None) {
        return nullptr;
    }
    auto b = std::make_unique<BitmapObj>();
    b->section = true;
    // Only the first 40 bytes of the header are kept, since masks and colours go into members of
    // their own. biSize is therefore set to 40 even when the caller's header was longer.
    std::memcpy(&b->sectionHeader, &pbmi->bmiHeader, sizeof(BITMAPINFOHEADER));
    b->sectionHeader.biSize = 40;
    b->sectionHeader.biSizeImage = static_cast<DWORD>(info.imageBytes);
    std::memcpy(b->masks, info.masks, sizeof b->masks);
    b->colorTable = info.colors;
    // The caller receives a pointer into this vector, so it must not be resized or reassigned
    // while the section lives.
    b->bits.assign(info.imageBytes, 0);
    // Zero bits are the first colour of the table everywhere, or black.
    b->image = QImage(info.width, info.height, QImage::Format_RGB32);
    if (b->image.isNull())
        return nullptr;
    b->image.fill(0xFF000000u | (info.bitCount <= 8 && !info.colors.empty() ? info.colors[0] : 0u));
    // Read before the move, which leaves b empty. The buffer itself stays where it is when
    // ownership passes on.
    void* bits = b->bits.data();
    HBITMAP h = static_cast<HBITMAP>(AddObject(std::move(b)));
    if (h != nullptr && ppvBits != nullptr)
        *ppvBits = bits;
    return h;
}

HBITMAP CreateDIBitmap(HDC, const BITMAPINFOHEADER* lpbmih, DWORD fdwInit, const void* lpbInit, const BITMAPINFO* lpbmi,
                       UINT fuUsage)
{
    if (lpbmih == nullptr || fuUsage != DIB_RGB_COLORS)
        return nullptr;
    DibInfo info;
    // lpbmi, when given, decides size and format, and lpbmih is then only required not to be null.
    const void* hdr = lpbmi != nullptr ? static_cast<const void*>(lpbmi) : static_cast<const void*>(lpbmih);
    if (ParseDibHeader(hdr, BytesAt(hdr, kMaxHeaderBytes), &info) != DibError::None)
        return nullptr;
    QImage img(info.width, info.height, QImage::Format_RGB32);
    // This is what the bitmap shows when CBM_INIT is not set or no bits are passed.
    img.fill(Qt::black);
    if ((fdwInit & CBM_INIT) && lpbInit != nullptr) {
        // img already has the right size and format and is not shared, so it is filled in place.
        if (!DibBitsToImage(info, lpbInit, BytesAt(lpbInit, info.imageBytes), &img))
            return nullptr;
    }
    return NewBitmap(std::move(img), false);
}

// Copies at most cEntries colours and stops at the end of the table: from index 10 of a 16-entry
// table, a request for 256 returns 6. It returns 0 when the DC has no section selected or the
// start lies past the end.
UINT GetDIBColorTable(HDC hdc, UINT uStartIndex, UINT cEntries, RGBQUAD* pColors)
{
    DCState* d = FindDC(hdc);
    BitmapObj* b = d != nullptr ? d->Bitmap() : nullptr;
    if (b == nullptr || !b->section || pColors == nullptr)
        return 0;
    UINT n = 0;
    for (UINT i = uStartIndex; i < b->colorTable.size() && n < cEntries; ++i, ++n) {
        const QRgb c = b->colorTable[i];
        pColors[n] = RGBQUAD{static_cast<BYTE>(qBlue(c)), static_cast<BYTE>(qGreen(c)), static_cast<BYTE>(qRed(c)), 0};
    }
    return n;
}

UINT SetDIBColorTable(HDC hdc, UINT uStartIndex, UINT cEntries, const RGBQUAD* pColors)
{
    DCState* d = FindDC(hdc);
    BitmapObj* b = d != nullptr ? d->Bitmap() : nullptr;
    if (b == nullptr || !b->section || pColors == nullptr)
        return 0;
    UINT n = 0;
    for (UINT i = uStartIndex; i < b->colorTable.size() && n < cEntries; ++i, ++n) {
        b->colorTable[i] = qRgb(pColors[n].rgbRed, pColors[n].rgbGreen, pColors[n].rgbBlue);
    }
    // This has to come before the refresh, which rewrites or replaces the working image; a
    // QPainter must not be active on it at that moment.
    d->EndOwnPainter();
    // The bits hold indices, so a changed colour alters pixels anywhere in the picture and the
    // whole image is converted again.
    RefreshSectionImage(*b);
    return n;
}

// Common end of StretchDIBits and DrawDibDraw. FALSE means an unknown DC or a source rectangle
// that misses the picture; once past those checks the result is TRUE even if nothing gets painted.
static BOOL DrawDibImage(HDC hdc, int xDst, int yDst, int dxDst, int dyDst, const QImage& img, int xSrc, int ySrc,
                         int dxSrc, int dySrc, const char* op)
{
    DCState* d = FindDC(hdc);
    if (d == nullptr)
        return FALSE;
    // The source sizes are settled first because a negative destination size takes its value from
    // them.
    if (dxSrc < 0)
        dxSrc = img.width();
    if (dySrc < 0)
        dySrc = img.height();
    if (dxDst < 0)
        dxDst = dxSrc;
    if (dyDst < 0)
        dyDst = dySrc;
    const QRect src = QRect(xSrc, ySrc, dxSrc, dySrc) & img.rect();
    if (src.isEmpty())
        return FALSE;
    // Both corners are mapped, because the mapping may scale or flip an axis. The smaller
    // coordinates and absolute differences then give a rectangle of positive size.
    const POINT a = d->ToDevice(POINT{xDst, yDst});
    const POINT b = d->ToDevice(POINT{xDst + dxDst, yDst + dyDst});
    const QRect D =
        QRect(QPoint(std::min(a.x, b.x), std::min(a.y, b.y)), QSize(std::abs(b.x - a.x), std::abs(b.y - a.y)));
    // The observer is told before the test for an empty destination, so calls that paint nothing
    // are reported too. It sees the source rectangle before clipping, with negative sizes already
    // replaced.
    if (d->observer != nullptr) {
        DrawCall c = d->MakeCall(op);
        c.logical = {POINT{xDst, yDst}, POINT{xDst + dxDst, yDst + dyDst}};
        c.device = {a, b};
        c.args = {xSrc, ySrc, dxSrc, dySrc};
        d->Report(c);
    }
    if (D.isEmpty())
        return TRUE;
    // The whole picture is drawn from itself; only a part is copied out.
    QImage part = src == img.rect() ? img : img.copy(src);
    if (part.size() != D.size())
        part = part.scaled(D.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
    QPainter* p = d->Painter();
    if (p == nullptr)
        return TRUE;
    d->ApplyPainterState(p);
    // Set after ApplyPainterState, so that this mode holds for the picture whatever state was
    // applied before.
    p->setCompositionMode(QPainter::CompositionMode_SourceOver);
    p->drawImage(D.topLeft(), part);
    d->AddDirty(D);
    return TRUE;
}

// Converts the whole picture first, then draws the part asked for. Success returns nSrcHeight as
// it was passed in, failure 0.
int StretchDIBits(HDC hdc, int XDest, int YDest, int nDestWidth, int nDestHeight, int XSrc, int YSrc, int nSrcWidth,
                  int nSrcHeight, const void* lpBits, const BITMAPINFO* lpBitsInfo, UINT iUsage, DWORD dwRop)
{
    if (lpBitsInfo == nullptr || lpBits == nullptr || iUsage != DIB_RGB_COLORS)
        return 0;
    DibInfo info;
    if (ParseDibHeader(lpBitsInfo, BytesAt(lpBitsInfo, kMaxHeaderBytes), &info) != DibError::None)
        return 0;
    QImage img;
    if (!DibBitsToImage(info, lpBits, BytesAt(lpBits, info.imageBytes), &img))
        return 0;
    if (dwRop != SRCCOPY) {
        // Other raster ops go through a memory DC holding the image.
        CDC mem;
        mem.CreateCompatibleDC(nullptr);
        CBitmap bm;
        bm.Attach(platform::CreateBitmapFromImage(img));
        CBitmap* old = mem.SelectObject(&bm);
        CDC* dest = CDC::FromHandle(hdc);
        dest->StretchBlt(XDest, YDest, nDestWidth, nDestHeight, &mem, XSrc, YSrc, nSrcWidth, nSrcHeight, dwRop);
        // The old bitmap goes back in before bm is destroyed. bm was declared after mem, so it
        // goes first and would otherwise be deleted while still selected.
        mem.SelectObject(old);
        return nSrcHeight;
    }
    return DrawDibImage(hdc, XDest, YDest, nDestWidth, nDestHeight, img, XSrc, YSrc, nSrcWidth, nSrcHeight,
                        "StretchDIBits")
               ? nSrcHeight
               : 0;
}

namespace {
// Carries no state of its own; it gives each open handle a distinct object to stand for it.
struct DrawDibObj {
    int unused = 0;
};
} // namespace

HDRAWDIB DrawDibOpen()
{
    auto* o = new DrawDibObj;
    const uint32_t id = Handles::Add(HandleKind::DrawDib, o);
    if (id == 0) {
        // Without an id nothing else refers to the object, so it is freed here.
        delete o;
        return nullptr;
    }
    return UlongToHandle<HDRAWDIB>(id);
}

BOOL DrawDibClose(HDRAWDIB hdd)
{
    // The lookup asks for this kind of handle, so the cast is made only on what DrawDibOpen
    // registered.
    auto* o = static_cast<DrawDibObj*>(Handles::Lookup(HandleToUlong(hdd), HandleKind::DrawDib));
    if (o == nullptr)
        return FALSE;
    // The entry leaves the handle table before the object is freed, so no handle is left pointing
    // at freed memory.
    Handles::Remove(HandleToUlong(hdd));
    delete o;
    return TRUE;
}

// The handle only has to be open; the drawing takes nothing from it. Header and pixels are checked
// and converted before the DC is touched.
BOOL DrawDibDraw(HDRAWDIB hdd, HDC hdc, int xDst, int yDst, int dxDst, int dyDst, LPBITMAPINFOHEADER lpbi,
                 LPVOID lpBits, int xSrc, int ySrc, int dxSrc, int dySrc, UINT)
{
    if (Handles::Lookup(HandleToUlong(hdd), HandleKind::DrawDib) == nullptr || lpbi == nullptr)
        return FALSE;
    DibInfo info;
    // A packed DIB (bits NULL) in a known block is bounded by the block as a whole.
    const size_t block = BytesAt(lpbi, 0);
    if (ParseDibHeader(lpbi, block != 0 ? block : kMaxHeaderBytes, &info) != DibError::None)
        return FALSE;
    const void* bits = lpBits != nullptr ? lpBits : reinterpret_cast<const uint8_t*>(lpbi) + info.headerBytes;
    // Separate bits are bounded by their own block. Packed bits get what the header leaves of the
    // shared block: 1000 bytes with a 40-byte header leave 960, and min keeps the difference from
    // wrapping. When the block is unknown, the size computed from the header is used.
    const size_t available = lpBits != nullptr
                                 ? BytesAt(lpBits, info.imageBytes)
                                 : (block != 0 ? block - std::min(block, info.headerBytes) : info.imageBytes);
    QImage img;
    if (!DibBitsToImage(info, bits, available, &img))
        return FALSE;
    return DrawDibImage(hdc, xDst, yDst, dxDst, dyDst, img, xSrc, ySrc, dxSrc, dySrc, "DrawDibDraw");
}
