#pragma once
// Device-independent bitmaps: header validation, DIB sections, drawing DIBs (the DrawDib
// calls and StretchDIBits), colour tables.

#include <platform/gdi/GdiTypes.h>

#include <cstdint>
#include <vector>

class QImage;

HBITMAP CreateDIBSection(HDC hdc, const BITMAPINFO* pbmi, UINT iUsage, void** ppvBits, HANDLE hSection, DWORD dwOffset);
HBITMAP CreateDIBitmap(HDC hdc, const BITMAPINFOHEADER* lpbmih, DWORD fdwInit, const void* lpbInit,
                       const BITMAPINFO* lpbmi, UINT fuUsage);
// On the DIB section selected into the DC.
UINT GetDIBColorTable(HDC hdc, UINT uStartIndex, UINT cEntries, RGBQUAD* pColors);
UINT SetDIBColorTable(HDC hdc, UINT uStartIndex, UINT cEntries, const RGBQUAD* pColors);
int StretchDIBits(HDC hdc, int XDest, int YDest, int nDestWidth, int nDestHeight, int XSrc, int YSrc, int nSrcWidth,
                  int nSrcHeight, const void* lpBits, const BITMAPINFO* lpBitsInfo, UINT iUsage, DWORD dwRop);

HDRAWDIB DrawDibOpen();
BOOL DrawDibClose(HDRAWDIB hdd);
// Validates the header, colour table and bits; FALSE (and nothing drawn) when they are not a
// DIB we can draw. Source sizes of -1 mean the whole image; destination sizes of -1 the
// source size. Stretching is nearest pixel.
BOOL DrawDibDraw(HDRAWDIB hdd, HDC hdc, int xDst, int yDst, int dxDst, int dyDst, LPBITMAPINFOHEADER lpbi,
                 LPVOID lpBits, int xSrc, int ySrc, int dxSrc, int dySrc, UINT wFlags);

namespace platform {

enum class DibError {
    None,
    NoHeader,
    HeaderSize,     // biSize not a known header size, or the buffer shorter than the header
    Width,          // not 1..32768
    Height,         // |height| not 1..32768
    Planes,         // not 1
    BitCount,       // not 1, 4, 8, 16, 24 or 32
    Compression,    // not BI_RGB, or BI_BITFIELDS at 16/32 bpp
    ColorCount,     // more colours than the bit count allows
    ImageSize,      // biSizeImage smaller than the rows need
    BufferTooShort, // the given buffer ends before the colour table or the bits
    TooLarge        // a bitmap file of more than kMaxBitmapFilePixels pixels
};

struct DibInfo {
    int width = 0;
    int height = 0; // always positive
    bool topDown = false;
    int bitCount = 0;
    DWORD compression = BI_RGB;
    size_t stride = 0; // bytes per row, padded to 4
    size_t imageBytes = 0;
    size_t headerBytes = 0;       // header + masks + colour table
    std::vector<uint32_t> colors; // 0xAARRGGBB
    DWORD masks[3]{0, 0, 0};
};

// The most pixels a bitmap file may have (2^28).
constexpr uint64_t kMaxBitmapFilePixels = uint64_t(1) << 28;

// Parses a bitmap file: the file header ("BM"; NoHeader when shorter or another type), the info
// header with its table (as ParseDibHeader), at most kMaxBitmapFilePixels pixels, and where the
// pixels stand: at bfOffBits when it points past the headers and the table, else straight after
// the table. All of the pixels (biSizeImage 0 is computed) must lie in the file. *pixelOffset is
// counted from the start of the file.
DibError ParseBitmapFile(const void* data, size_t size, DibInfo* info, size_t* pixelOffset);

// Parses a BITMAPINFOHEADER (with its masks and colour table) from `available` bytes.
DibError ParseDibHeader(const void* header, size_t available, DibInfo* info);
// Converts rows in DIB layout to an RGB32 image, a row at a time; false (and *out unchanged)
// when the layout does not hold together or `bitsAvailable` is too short. An RGB32 *out of
// the same size that nobody shares is written in place.
bool DibBitsToImage(const DibInfo& info, const void* bits, size_t bitsAvailable, QImage* out);
// A packed DIB (header, table, bits) to an image; invalid image when it is not valid.
QImage PackedDibToImage(const void* data, size_t size, DibError* error = nullptr);
// An image as a packed DIB: 8 bpp with its table for Indexed8 images, else 24 bpp.
std::vector<uint8_t> ImageToPackedDib(const QImage& image);

} // namespace platform
