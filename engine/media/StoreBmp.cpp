/*
 * Decodes BMP file bytes into opaque 32-bit pictures and encodes pictures as BMP bytes. Reading
 * checks the headers, then the masks, the colour table and the pixel start; each check bounds the
 * reads that follow it, so their order matters. Only then is the picture allocated, filled with
 * black and decoded by the RLE8 loop or the plain row loop. Writing works out the sizes first,
 * then fills one zeroed buffer at fixed offsets. No state is kept between calls.
 */
#include <engine/media/StoreBmp.h>

#include <algorithm>
#include <cstring>
#include <map>

namespace {

std::uint16_t U16(const unsigned char* p)
{
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
std::uint32_t U32(const unsigned char* p)
{
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

void Put16(std::vector<unsigned char>& o, std::size_t at, std::uint32_t v)
{
    o[at] = static_cast<unsigned char>(v);
    o[at + 1] = static_cast<unsigned char>(v >> 8);
}
void Put32(std::vector<unsigned char>& o, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        o[at + i] = static_cast<unsigned char>(v >> (8 * i));
}

[[noreturn]] void Bad(const std::string& why)
{
    throw StoreMediaError("The picture data is not a valid BMP file: " + why + ".");
}

std::uint32_t Rgb(unsigned r, unsigned g, unsigned b)
{
    return 0xFF000000u | (r << 16) | (g << 8) | b;
}

constexpr std::uint32_t kBitFields = 3;
constexpr std::uint64_t kFreeArea = 1u << 16;

// One colour channel of a bit-field pixel: its mask's lowest bit and its number of bits.
struct Channel {
    unsigned shift = 0, width = 0;
};

// Strips the zeros below the mask's run of ones, counting them as the shift, then strips the ones,
// counting them as the width. 0x03E0 loses 5 zeros and then 5 ones, giving shift 5 and width 5.
Channel ChannelOf(std::uint32_t mask, unsigned bits)
{
    // This test must come first: the loop that looks for the lowest set bit would not end on a
    // zero mask.
    if (mask == 0)
        Bad("a bit-field mask is empty");
    // Shifting a 32-bit value by 32 is undefined, so 32-bit pixels skip the test, which they
    // cannot fail anyway.
    if (bits < 32 && (mask >> bits) != 0)
        Bad("a bit-field mask lies outside the pixel");
    Channel c;
    while (!(mask & 1u)) {
        mask >>= 1;
        ++c.shift;
    }
    while (mask & 1u) {
        mask >>= 1;
        ++c.width;
    }
    if (mask != 0)
        Bad("a bit-field mask is not one run of bits");
    return c;
}

// A channel's value widened to 8 bits by repeating its bits (31 of 5 bits gives 255).
unsigned Widen(std::uint32_t pixel, const Channel& c)
{
    // A width of 32 has its own case because 1u shifted by 32 is undefined; 0u - 1u wraps to all
    // ones and keeps the whole value.
    const std::uint32_t v = (pixel >> c.shift) & ((c.width >= 32 ? 0u : (1u << c.width)) - 1u);
    if (c.width >= 8)
        return v >> (c.width - 8);
    // Copies are appended until at least 8 bits are filled, then the surplus is cut: 16 of 5 bits
    // becomes 528 in 10 bits, and shifting by 2 gives 132. A width of 0 would loop forever;
    // ChannelOf returns at least 1.
    unsigned out = 0, filled = 0;
    while (filled < 8) {
        out = (out << c.width) | v;
        filled += c.width;
    }
    return out >> (filled - 8);
}

std::uint32_t Masked(std::uint32_t pixel, const Channel* c)
{
    return Rgb(Widen(pixel, c[0]), Widen(pixel, c[1]), Widen(pixel, c[2]));
}

} // namespace

namespace StoreBmp {

bool HasSignature(const unsigned char* data, std::size_t n)
{
    return data && n >= 2 && data[0] == 'B' && data[1] == 'M';
}

StorePicture Read(const unsigned char* data, std::size_t n)
{
    if (!HasSignature(data, n))
        throw StoreMediaError("The picture data is not a BMP file.");
    if (n < 14 + 12)
        Bad("the headers are cut short");
    const unsigned char* h = data + 14;
    const std::uint32_t offBits = U32(data + 10);
    std::uint32_t headerSize = U32(h);
    // 64 bits leave room to negate the lowest 32-bit height, -2147483648, which the range check
    // then refuses.
    std::int64_t width, height;
    unsigned bits, compression = 0;
    std::uint32_t sizeImage = 0, clrUsed = 0;
    unsigned entrySize;
    if (headerSize == 12) {
        width = U16(h + 4);
        height = static_cast<std::int16_t>(U16(h + 6));
        if (U16(h + 8) != 1)
            Bad("the plane count is not 1");
        bits = U16(h + 10);
        entrySize = 3;
    } else if (headerSize >= 40 && headerSize <= 1024) {
        if (n < 14 + static_cast<std::size_t>(headerSize))
            Bad("the headers are cut short");
        width = static_cast<std::int32_t>(U32(h + 4));
        height = static_cast<std::int32_t>(U32(h + 8));
        if (U16(h + 12) != 1)
            Bad("the plane count is not 1");
        bits = U16(h + 14);
        compression = U32(h + 16);
        sizeImage = U32(h + 20);
        clrUsed = U32(h + 32);
        entrySize = 4;
    } else {
        Bad("the info header has an unknown size");
    }
    bool topDown = height < 0;
    if (topDown)
        height = -height;
    if (width < 1 || width > kMaxDimension || height < 1 || height > kMaxDimension)
        Bad("the size is out of range");
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        Bad("the bit count is not supported");
    const bool bitFields = compression == kBitFields;
    if (bitFields && bits != 16 && bits != 32)
        Bad("bit-field masks need 16 or 32 bits per pixel");
    if (compression != 0 && !bitFields && !(compression == 1 && bits == 8 && !topDown))
        Bad("the compression is not supported");

    // The masks of a bit-field file: inside a header of 52 bytes or more, else the three words
    // after a 40-byte header. A file without masks has the fixed layouts (5-5-5 and 8-8-8).
    std::uint64_t tableAt = 14ull + headerSize;
    std::uint32_t masks[3] = {0x7C00u, 0x03E0u, 0x001Fu};
    if (bits == 32) {
        masks[0] = 0xFF0000u;
        masks[1] = 0x00FF00u;
        masks[2] = 0x0000FFu;
    }
    if (bitFields) {
        // A header of 52 bytes or more holds the masks at byte 54 inside itself, so the table
        // position stays put. A 40-byte header has them at the same byte but after its end, so the
        // table moves from 54 to 66.
        const std::uint64_t masksAt = headerSize >= 52 ? 14ull + 40 : tableAt;
        if (masksAt + 12 > n)
            Bad("the bit-field masks are cut short");
        for (int i = 0; i < 3; ++i)
            masks[i] = U32(data + masksAt + 4 * i);
        if (headerSize < 52)
            tableAt += 12;
    }
    Channel channels[3];
    if (bits == 16 || bits == 32)
        for (int i = 0; i < 3; ++i)
            channels[i] = ChannelOf(masks[i], bits);
    if (bitFields && ((masks[0] & masks[1]) | (masks[0] & masks[2]) | (masks[1] & masks[2])))
        Bad("the bit-field masks overlap");

    // Only the low 16 bits count: 0x10000 is treated as 0, and an 8-bit file then gets 256
    // entries. The count may also be non-zero for 16 bits and more, where the table is skipped
    // over but not loaded.
    std::uint64_t entries = (clrUsed & 0xFFFF) ? (clrUsed & 0xFFFF) : bits <= 8 ? (1u << bits) : 0;
    std::uint64_t pixelsAt = tableAt + entries * entrySize;
    if (pixelsAt > n)
        Bad("the colour table is cut short");
    // The pixels start at the file header's offset; an offset inside the headers or the colour
    // table (0 included, as some writers leave it) means straight after the colour table.
    if (offBits > n)
        Bad("the pixel offset lies beyond the end of the file");
    // Both candidate positions have been checked against n, so subtracting the chosen one from n
    // below cannot wrap.
    if (offBits > pixelsAt)
        pixelsAt = offBits;
    std::vector<std::uint32_t> palette;
    for (std::uint64_t i = 0; i < entries && bits <= 8; ++i) {
        const unsigned char* e = data + tableAt + i * entrySize;
        palette.push_back(Rgb(e[2], e[1], e[0]));
    }

    // Rows round up to whole 4-byte units: 3 pixels of 24 bits are 72 bits, (72 + 31) / 32 is 3
    // units, so 12 bytes.
    const std::uint64_t stride = ((static_cast<std::uint64_t>(width) * bits + 31) / 32) * 4;
    const std::uint64_t imageBytes = stride * static_cast<std::uint64_t>(height);
    std::uint64_t available = n - pixelsAt;
    std::uint64_t copy = sizeImage ? std::min<std::uint64_t>(sizeImage, available) : available;
    // The dimensions do not fix the length of RLE8 data, so only uncompressed data is capped at
    // the image size.
    if (compression == 0 || bitFields)
        copy = std::min(copy, imageBytes);
    // The picture is allocated before its pixels are read: a header may not claim far more than
    // the file's pixel bytes (whatever biSizeImage says) can describe (at most half the rows missing, or 128 pixels a byte of
    // RLE8), beyond a small picture that any file may give.
    const std::uint64_t area = static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height);
    // A 1000 by 1000 picture of 24 bits has 3000000 image bytes and needs 1500000 of them present;
    // as RLE8 it needs 7812.
    const bool enough = compression == 1 ? area <= kFreeArea || area / 128 <= available
                                         : imageBytes <= 2 * available || area <= kFreeArea;
    if (!enough)
        Bad("the pixels are cut short");

    StorePicture pic;
    pic.width = static_cast<int>(width);
    pic.height = static_cast<int>(height);
    pic.pixels.assign(static_cast<std::size_t>(width * height), 0xFF000000u);
    const unsigned char* px = data + pixelsAt;
    auto colour = [&](unsigned index) { return index < palette.size() ? palette[index] : 0xFF000000u; };
    // Pictures are stored top row first, so file row 0 of a bottom-up picture 10 high goes to row
    // 9.
    auto rowOf = [&](std::int64_t fileRow) { return topDown ? fileRow : height - 1 - fileRow; };

    if (compression == 1) {
        // RLE8: pairs (count, index) or escapes 0 0 end of line, 0 1 end of bitmap, 0 2 dx dy delta,
        // 0 n absolute run (padded to an even length).
        std::uint64_t i = 0;
        std::int64_t x = 0, y = 0;
        auto put = [&](unsigned index) {
            // x may run on past the right edge, and those pixels are dropped until an escape moves
            // to another line; without the test they would spill into a neighbouring row.
            if (x < width && y < height)
                pic.pixels[static_cast<std::size_t>(rowOf(y) * width + x)] = colour(index);
            ++x;
        };
        while (i + 1 < copy && y < height) {
            unsigned a = px[i], b = px[i + 1];
            i += 2;
            if (a > 0) {
                for (unsigned k = 0; k < a; ++k)
                    put(b);
            } else if (b == 0) {
                x = 0;
                ++y;
            } else if (b == 1) {
                break;
            } else if (b == 2) {
                if (i + 1 >= copy)
                    break;
                x += px[i];
                y += px[i + 1];
                i += 2;
            } else {
                // b is at least 3 here. A run of 5 reads 5 index bytes and steps over 1 padding
                // byte; a run cut off by the end of the data stores what is there.
                for (unsigned k = 0; k < b && i < copy; ++k)
                    put(px[i++]);
                if (b & 1)
                    ++i;
            }
        }
        return pic;
    }

    for (std::int64_t r = 0; r < height; ++r) {
        std::uint64_t rowStart = static_cast<std::uint64_t>(r) * stride;
        if (rowStart >= copy)
            break;
        std::uint64_t rowBytes = std::min(stride, copy - rowStart);
        const unsigned char* row = px + rowStart;
        std::uint32_t* out = &pic.pixels[static_cast<std::size_t>(rowOf(r) * width)];
        for (std::int64_t x = 0; x < width; ++x) {
            std::uint64_t bit = static_cast<std::uint64_t>(x) * bits;
            // A pixel must lie wholly inside the bytes present: with 4 bytes of a 24-bit row,
            // pixel 0 ends at byte 3 and fits, pixel 1 would end at byte 6.
            if ((bit + bits + 7) / 8 > rowBytes)
                break;
            const unsigned char* p = row + bit / 8;
            switch (bits) {
            // The highest bit is the leftmost pixel, so x = 0 shifts by 7 and x = 7 by 0.
            case 1: out[x] = colour((p[0] >> (7 - bit % 8)) & 1); break;
            case 4: out[x] = colour((bit % 8) ? (p[0] & 0x0F) : (p[0] >> 4)); break;
            case 8: out[x] = colour(p[0]); break;
            case 16: out[x] = Masked(U16(p), channels); break;
            case 24: out[x] = Rgb(p[2], p[1], p[0]); break;
            case 32: out[x] = Masked(U32(p), channels); break;
            }
        }
    }
    return pic;
}

std::vector<unsigned char> Write(const StorePicture& pic, const StoreBmpWriteOptions& options)
{
    if (pic.width < 1 || pic.width > kMaxDimension || pic.height < 1 || pic.height > kMaxDimension ||
        pic.pixels.size() != static_cast<std::size_t>(pic.width) * pic.height)
        throw StoreMediaError("The picture has no valid size.");
    std::vector<std::uint32_t> palette;
    std::map<std::uint32_t, unsigned> index;
    bool use8 = false;
    // This pass only collects distinct colours, and a 257th makes the file fall back to 24 bits.
    // Numbers are given once the set is complete.
    if (options.palette8) {
        use8 = true;
        for (auto p : pic.pixels) {
            std::uint32_t c = p & 0xFFFFFFu;
            if (index.count(c))
                continue;
            if (index.size() == 256) {
                use8 = false;
                break;
            }
            index[c] = 0;
        }
        if (use8) {
            unsigned i = 0;
            // The map iterates in ascending colour order, so blue 0x0000FF is numbered before red
            // 0xFF0000 wherever they appear. Number and palette position must agree, since the
            // pixels store the number.
            for (auto& [c, k] : index) {
                k = i++;
                palette.push_back(c);
            }
        }
    }
    const unsigned bits = use8 ? 8 : 24;
    const std::size_t stride = ((static_cast<std::size_t>(pic.width) * bits + 31) / 32) * 4;
    const std::size_t image = stride * static_cast<std::size_t>(pic.height);
    // The palette stays empty for 24 bits, even after an abandoned colour search, so the pixels
    // then start at byte 54.
    const std::size_t tableBytes = palette.size() * 4;
    const std::size_t off = 14 + 40 + tableBytes;
    // Zero filling also supplies the row padding and the fourth byte of each palette entry.
    std::vector<unsigned char> o(off + image, 0);
    o[0] = 'B';
    o[1] = 'M';
    Put32(o, 2, static_cast<std::uint32_t>(o.size()));
    Put32(o, 10, static_cast<std::uint32_t>(off));
    Put32(o, 14, 40);
    Put32(o, 18, static_cast<std::uint32_t>(pic.width));
    // A negative height marks top-down rows; -2 is stored as 0xFFFFFFFE, which Read turns back
    // into -2.
    Put32(o, 22, static_cast<std::uint32_t>(options.bottomUp ? pic.height : -pic.height));
    Put16(o, 26, 1);
    Put16(o, 28, bits);
    Put32(o, 30, 0);
    Put32(o, 34, static_cast<std::uint32_t>(image));
    Put32(o, 38, static_cast<std::uint32_t>(options.pixelsPerMetre));
    Put32(o, 42, static_cast<std::uint32_t>(options.pixelsPerMetre));
    Put32(o, 46, static_cast<std::uint32_t>(palette.size()));
    Put32(o, 50, 0);
    for (std::size_t i = 0; i < palette.size(); ++i) {
        o[54 + i * 4] = static_cast<unsigned char>(palette[i]);
        o[54 + i * 4 + 1] = static_cast<unsigned char>(palette[i] >> 8);
        o[54 + i * 4 + 2] = static_cast<unsigned char>(palette[i] >> 16);
    }
    for (int y = 0; y < pic.height; ++y) {
        int fileRow = options.bottomUp ? pic.height - 1 - y : y;
        unsigned char* row = &o[off + static_cast<std::size_t>(fileRow) * stride];
        for (int x = 0; x < pic.width; ++x) {
            std::uint32_t c = pic.At(x, y) & 0xFFFFFFu;
            if (use8) {
                row[x] = static_cast<unsigned char>(index[c]);
            } else {
                row[x * 3] = static_cast<unsigned char>(c);
                row[x * 3 + 1] = static_cast<unsigned char>(c >> 8);
                row[x * 3 + 2] = static_cast<unsigned char>(c >> 16);
            }
        }
    }
    return o;
}

StorePicture FromRgb(const unsigned char* rgb, std::size_t n, int width, int height)
{
    if (width < 1 || width > kMaxDimension || height < 1 || height > kMaxDimension)
        throw StoreMediaError("The picture has no valid size.");
    StorePicture pic;
    pic.width = width;
    pic.height = height;
    std::size_t count = static_cast<std::size_t>(width) * height;
    pic.pixels.assign(count, 0xFF000000u);
    // Stops after the last whole triple: 7 bytes give 2 pixels. Missing pixels stay black and
    // surplus bytes are ignored.
    for (std::size_t i = 0; i < count && i * 3 + 2 < n; ++i)
        pic.pixels[i] = Rgb(rgb[i * 3], rgb[i * 3 + 1], rgb[i * 3 + 2]);
    return pic;
}

} // namespace StoreBmp
