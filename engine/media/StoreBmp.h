// BMP files: the reader with the picture loader's rules and the writer the codecs use.
//
// Reader rules: the file header must say "BM"; the info header is a 12-byte core header (3-byte
// colour entries) or a 40-byte (or longer: the 52/56-byte, V4 and V5 forms) info header (4-byte
// entries); the colour table follows the info header (and the three mask words a 40-byte header
// with bit-field masks is followed by) and has biClrUsed & 0xFFFF entries when that is non-zero,
// else 2/16/256 for 1/4/8 bits per pixel, else none; the pixels start at bfOffBits, or straight
// after the colour table when bfOffBits points into the headers or the table (0 included); at
// most biSizeImage bytes of pixels are copied (all of them when it is 0), capped by the file's
// length, and pixels the file does not hold stay black. Width and height are 1..16384 (a negative
// height is a top-down file), the bit count is 1, 4, 8, 16, 24 or 32, the compression is none,
// RLE8 (8 bits only) or bit-field masks (16 and 32 bits: each of the red, green and blue masks
// one run of bits inside the pixel, no two overlapping; an alpha mask is ignored, pictures are
// opaque). Without masks 16 bits are 5-5-5 and 32 bits 8-8-8 with an unused high byte. A header
// may not claim a picture far larger than its pixel bytes can give (more than half an
// uncompressed image missing, or more than 128 pixels a byte of RLE8, beyond 65536 pixels that
// any file may give), so a damaged header never makes the reader allocate for a picture the file
// does not hold. A file breaking a rule gets a StoreMediaError, never a crash.
//
// Writer: BITMAPFILEHEADER (bfOffBits = 14 + 40 + palette bytes), BITMAPINFOHEADER, no bit-field
// masks, 24 bits (or 8 bits with a palette of biClrUsed entries), rows padded to 4 bytes,
// biSizeImage exact, the pixels straight after the colour table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

// A bad picture or media file (the codecs report it as the codec failure).
class StoreMediaError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A decoded picture: 32-bit pixels 0xFFRRGGBB, row-major, top row first.
struct StorePicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;

    std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

struct StoreBmpWriteOptions {
    bool bottomUp = true;   // false: top-down rows with a negative height
    bool palette8 = false;  // 8 bits with a palette when the picture has <= 256 colours
    int pixelsPerMetre = 0; // written into both resolution fields (2835 = 72 dpi)
};

namespace StoreBmp {

constexpr int kMaxDimension = 16384;

// True when the bytes start like a BMP file ("BM").
bool HasSignature(const unsigned char* data, std::size_t n);
// Decodes a BMP file image; throws StoreMediaError for a file breaking a rule.
StorePicture Read(const unsigned char* data, std::size_t n);
// Encodes a picture as a complete BMP file (24 bits, or 8 bits with a palette, see the options).
std::vector<unsigned char> Write(const StorePicture& picture, const StoreBmpWriteOptions& options = {});
// The same for RGB triples (row-major, top row first): the picture-B pixel form.
StorePicture FromRgb(const unsigned char* rgb, std::size_t n, int width, int height);

} // namespace StoreBmp
