// Device-independent bitmaps (packed DIBs of the clipboard and of stored pictures): the header
// parser, the conversion to an image, and an image written back as a DIB and read again
// unchanged.
#include <platform/gdi/Dib.h>

#include <QImage>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    platform::DibInfo info;
    if (platform::ParseDibHeader(data, size, &info) == platform::DibError::None) {
        if (info.headerBytes > size)
            std::abort();
        QImage rows;
        platform::DibBitsToImage(info, data + info.headerBytes, size - info.headerBytes, &rows);
    }
    platform::DibError error = platform::DibError::None;
    const QImage image = platform::PackedDibToImage(data, size, &error);
    if (image.isNull() || image.width() * image.height() > 4096)
        return 0;
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    const std::vector<uint8_t> packed = platform::ImageToPackedDib(rgb);
    const QImage again = platform::PackedDibToImage(packed.data(), packed.size()).convertToFormat(QImage::Format_RGB32);
    if (again.size() != rgb.size())
        std::abort();
    for (int y = 0; y < rgb.height(); ++y)
        for (int x = 0; x < rgb.width(); ++x)
            if ((again.pixel(x, y) & 0xFFFFFF) != (rgb.pixel(x, y) & 0xFFFFFF))
                std::abort();
    return 0;
}
