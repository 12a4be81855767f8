/*
 * Reads PCM WAV data into 16-bit samples, writes such samples as a WAV file, and renders frequency
 * and duration pairs as a mono tune. Read walks the chunk list, remembers the format chunk and
 * returns at the first data chunk, so the format has to come first. Synthesise yields the same
 * StoreWave that Read does, ready for Write, which produces 16-bit output even for sound read from
 * 8 bits. Invalid input is reported as StoreMediaError.
 */
#include <engine/media/StoreWav.h>

#include <cmath>
#include <cstring>
#include <string>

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
void Add16(std::vector<unsigned char>& o, std::uint32_t v)
{
    o.push_back(static_cast<unsigned char>(v));
    o.push_back(static_cast<unsigned char>(v >> 8));
}
void Add32(std::vector<unsigned char>& o, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        o.push_back(static_cast<unsigned char>(v >> (8 * i)));
}

// A chunk's four-character id as text, other bytes as '?'.
std::string ChunkId(const unsigned char* c)
{
    std::string id;
    // The single quote is replaced as well because Read puts the id between single quotes in its
    // message.
    for (int i = 0; i < 4; ++i)
        id += (c[i] >= 0x20 && c[i] < 0x7F && c[i] != '\'') ? static_cast<char>(c[i]) : '?';
    return id;
}

[[noreturn]] void Bad(const std::string& why)
{
    throw StoreMediaError("The media data is not a valid WAV file: " + why + ".");
}

} // namespace

namespace StoreWav {

bool HasSignature(const unsigned char* data, std::size_t n)
{
    return data && n >= 12 && std::memcmp(data, "RIFF", 4) == 0 && std::memcmp(data + 8, "WAVE", 4) == 0;
}

StoreWave Read(const unsigned char* data, std::size_t n)
{
    if (!HasSignature(data, n))
        throw StoreMediaError("The media data is not a WAV file.");
    // The RIFF size counts the bytes after its own field: "WAVE" and the chunks. A size smaller
    // than that leaves no room for a chunk; a larger one than the file holds is cut at its end.
    const std::uint32_t riffSize = U32(data + 4);
    if (riffSize < 4 + 8)
        Bad("its RIFF size (" + std::to_string(riffSize) + " bytes) leaves no room for a chunk");
    // The 64-bit sum keeps a RIFF size of 0xFFFFFFFF from wrapping to a small end.
    std::uint64_t end = std::min<std::uint64_t>(n, 8ull + riffSize);
    std::uint64_t pos = 12;
    bool haveFormat = false;
    unsigned channels = 0, bits = 0;
    std::uint32_t rate = 0;
    while (pos + 8 <= end) {
        const unsigned char* c = data + pos;
        std::uint64_t size = U32(c + 4);
        std::uint64_t body = pos + 8;
        const std::string id = ChunkId(c);
        if (std::memcmp(c, "fmt ", 4) == 0) {
            if (size < 16)
                Bad("the format chunk is too small (" + std::to_string(size) + " bytes)");
            if (body + 16 > end)
                Bad("the format chunk is cut short");
            unsigned tag = U16(data + body);
            channels = U16(data + body + 2);
            rate = U32(data + body + 4);
            bits = U16(data + body + 14);
            // Tag 0xFFFE is the extensible form, which holds the real format code in the first two
            // bytes of its sub-format field at offset 24.
            if (tag == 0xFFFE && size >= 40 && body + 26 <= end)
                tag = U16(data + body + 24);
            if (tag != 1)
                Bad("the samples are not PCM");
            if (channels < 1 || channels > 8)
                Bad("the channel count is out of range");
            if (rate < 1 || rate > 384000)
                Bad("the sample rate is out of range");
            if (bits != 8 && bits != 16)
                Bad("the sample size is not 8 or 16 bits");
            haveFormat = true;
        } else if (std::memcmp(c, "data", 4) == 0) {
            if (!haveFormat)
                Bad("the data chunk comes before the format chunk");
            // A data chunk that claims too much is cut at the end, while other chunks that overrun
            // are refused below.
            std::uint64_t bytes = std::min<std::uint64_t>(size, end - body);
            StoreWave w;
            w.rate = static_cast<int>(rate);
            w.channels = static_cast<int>(channels);
            const unsigned frame = channels * bits / 8;
            // Only whole frames are kept: 10 bytes of 16-bit stereo, at 4 bytes a frame, give 2
            // frames and drop 2 bytes.
            std::uint64_t frames = bytes / frame;
            w.samples.reserve(static_cast<std::size_t>(frames * channels));
            const unsigned char* p = data + body;
            for (std::uint64_t i = 0; i < frames * channels; ++i) {
                // 8-bit samples are unsigned around 128, so 0 becomes -32768, 128 becomes 0 and
                // 255 becomes 32512.
                if (bits == 16)
                    w.samples.push_back(static_cast<std::int16_t>(U16(p + i * 2)));
                else
                    w.samples.push_back(static_cast<std::int16_t>((static_cast<int>(p[i]) - 128) << 8));
            }
            return w;
        }
        if (body + size > end)
            Bad("its chunk '" + id + "' runs past the end of the file");
        // Odd-sized chunks are followed by a padding byte, so a 5-byte body moves on by 6.
        pos = body + size + (size & 1);
    }
    // pos can be one past end when the last padding byte is absent, so it is compared first to
    // keep the subtraction from wrapping.
    if (pos < end && end - pos < 8)
        Bad("it ends in the middle of a chunk header");
    Bad(haveFormat ? "it has no data chunk" : "it has no format chunk");
}

std::vector<unsigned char> Write(const StoreWave& w)
{
    if (w.channels < 1 || w.channels > 8 || w.rate < 1 || w.rate > 384000)
        throw StoreMediaError("The sound has no valid format.");
    std::uint64_t bytes = static_cast<std::uint64_t>(w.samples.size()) * 2;
    // The size fields are 32 bits wide, so the samples must leave room for the 44 header bytes.
    if (bytes > 0xFFFFFFFFull - 44)
        throw StoreMediaError("The sound is too long for a WAV file.");
    std::vector<unsigned char> o;
    o.reserve(static_cast<std::size_t>(44 + bytes));
    o.insert(o.end(), {'R', 'I', 'F', 'F'});
    Add32(o, static_cast<std::uint32_t>(36 + bytes));
    o.insert(o.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    Add32(o, 16);
    Add16(o, 1);
    Add16(o, static_cast<std::uint32_t>(w.channels));
    Add32(o, static_cast<std::uint32_t>(w.rate));
    Add32(o, static_cast<std::uint32_t>(w.rate * w.channels * 2));
    Add16(o, static_cast<std::uint32_t>(w.channels * 2));
    Add16(o, 16);
    o.insert(o.end(), {'d', 'a', 't', 'a'});
    Add32(o, static_cast<std::uint32_t>(bytes));
    for (auto s : w.samples)
        Add16(o, static_cast<std::uint16_t>(s));
    return o;
}

StoreWave Synthesise(const std::vector<std::int32_t>& notes, int tempo)
{
    if (notes.size() % 2)
        throw StoreMediaError("The notes are not frequency and duration pairs.");
    // Durations are taken as given at tempo 120: at 240 a 500 ms note lasts 250 ms, and a tempo of
    // 0 or less leaves it unchanged.
    double scale = tempo > 0 ? 120.0 / tempo : 1.0;
    // The whole tune is checked and measured before its samples are allocated, and testing the
    // total after each note stops an overlong one early.
    std::int64_t totalMs = 0;
    for (std::size_t i = 0; i < notes.size(); i += 2) {
        if (notes[i] < 0 || notes[i + 1] < 0)
            throw StoreMediaError("A note has a negative frequency or duration.");
        totalMs += static_cast<std::int64_t>(std::llround(notes[i + 1] * scale));
        if (totalMs > kMaxSynthMs)
            throw StoreMediaError("The tune is longer than ten minutes.");
    }
    StoreWave w;
    w.rate = kSynthRate;
    w.channels = 1;
    w.samples.reserve(static_cast<std::size_t>(totalMs * kSynthRate / 1000 + 1));
    const double kPi = 3.14159265358979323846;
    const int ramp = kSynthRate * 5 / 1000;
    for (std::size_t i = 0; i < notes.size(); i += 2) {
        const double freq = notes[i];
        const std::int64_t count = std::llround(notes[i + 1] * scale) * kSynthRate / 1000;
        for (std::int64_t k = 0; k < count; ++k) {
            double gain = 1.0;
            // Each note rises from 0 and falls back to 0 over about 5 ms, which avoids clicks
            // where notes meet; where both ramps overlap in a short note, the lower gain counts.
            if (k < ramp)
                gain = static_cast<double>(k) / ramp;
            if (count - 1 - k < ramp)
                gain = std::min(gain, static_cast<double>(count - 1 - k) / ramp);
            // Frequency 0 is a rest, which still adds silent samples to keep the timing.
            double v = freq > 0 ? std::sin(2 * kPi * freq * static_cast<double>(k) / kSynthRate) : 0.0;
            w.samples.push_back(static_cast<std::int16_t>(std::lround(v * gain * 16000.0)));
        }
    }
    return w;
}

} // namespace StoreWav
