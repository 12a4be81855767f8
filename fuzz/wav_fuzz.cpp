// WAV files (sounds of the store's media classes and payloads): the reader, and a decoded
// sound written back and read again unchanged.
#include <engine/media/StoreWav.h>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    StoreWav::HasSignature(data, size);
    StoreWave wave;
    try {
        wave = StoreWav::Read(data, size);
    } catch (const StoreMediaError&) {
        return 0;
    }
    if (wave.channels <= 0 || wave.rate <= 0 || wave.samples.size() % static_cast<std::size_t>(wave.channels) != 0)
        std::abort();
    const std::vector<unsigned char> file = StoreWav::Write(wave);
    const StoreWave again = StoreWav::Read(file.data(), file.size());
    if (again.rate != wave.rate || again.channels != wave.channels || again.samples != wave.samples)
        std::abort();
    return 0;
}
