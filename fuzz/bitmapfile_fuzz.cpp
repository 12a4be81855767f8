// Bitmap files as the picture panels load them (the decoded pictures the codecs write, read
// back for drawing): the file header, the info header checks, the pixel limit and the pixels
// found at bfOffBits, all inside the file; the pixels of an accepted file are converted.
#include <platform/gdi/Dib.h>

#include <QImage>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    platform::DibInfo info;
    std::size_t offset = 0;
    if (platform::ParseBitmapFile(data, size, &info, &offset) != platform::DibError::None)
        return 0;
    const std::uint64_t pixels = static_cast<std::uint64_t>(info.width) * static_cast<std::uint64_t>(info.height);
    if (pixels == 0 || pixels > platform::kMaxBitmapFilePixels || offset > size || size - offset < info.imageBytes ||
        info.headerBytes + 14 > offset)
        std::abort();
    if (pixels <= 65536) {
        QImage image;
        if (!platform::DibBitsToImage(info, data + offset, size - offset, &image) || image.width() != info.width ||
            image.height() != info.height)
            std::abort();
    }
    return 0;
}
