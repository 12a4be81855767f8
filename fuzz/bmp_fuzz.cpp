// BMP files (pictures of the store's picture classes and payloads): the reader, and a decoded
// picture written back and read again unchanged.
#include <engine/media/StoreBmp.h>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    StoreBmp::HasSignature(data, size);
    StorePicture picture;
    try {
        picture = StoreBmp::Read(data, size);
    } catch (const StoreMediaError&) {
        return 0;
    }
    if (picture.width <= 0 || picture.height <= 0 ||
        picture.pixels.size() != static_cast<std::size_t>(picture.width) * picture.height)
        std::abort();
    // small pictures only: the round trip of a big one costs time, not coverage
    if (picture.pixels.size() > 4096)
        return 0;
    const std::vector<unsigned char> file = StoreBmp::Write(picture);
    const StorePicture again = StoreBmp::Read(file.data(), file.size());
    if (again.width != picture.width || again.height != picture.height || again.pixels != picture.pixels)
        std::abort();
    return 0;
}
