// WAV files: RIFF/WAVE PCM. The reader takes 8- and 16-bit PCM (chunks walked with bounds
// checks, odd chunks padded); the writer writes 16-bit PCM; the synthesiser turns note pairs
// (frequency Hz, duration ms) into sine tones with 5 ms ramps.
#pragma once

#include <engine/media/StoreBmp.h>

#include <cstddef>
#include <cstdint>
#include <vector>

struct StoreWave {
    int rate = 22050;
    int channels = 1;
    std::vector<std::int16_t> samples; // interleaved
};

namespace StoreWav {

constexpr int kSynthRate = 22050;
// The longest synthesised tune (10 minutes); longer ones are refused.
constexpr std::int64_t kMaxSynthMs = 10 * 60 * 1000;

// True when the bytes start like a WAV file ("RIFF" .... "WAVE").
bool HasSignature(const unsigned char* data, std::size_t n);
// Decodes a PCM WAV file image (8-bit samples are widened to 16 bits); throws StoreMediaError.
StoreWave Read(const unsigned char* data, std::size_t n);
// A complete 16-bit PCM WAV file.
std::vector<unsigned char> Write(const StoreWave& wave);
// Sine tones at 22050 Hz mono: pairs of (frequency Hz, duration ms); frequency 0 is a rest.
// Durations are written for tempo 120 and scaled by 120 / tempo for another positive tempo.
// Throws StoreMediaError for an odd number of values, a negative duration or frequency, or a
// tune longer than kMaxSynthMs.
StoreWave Synthesise(const std::vector<std::int32_t>& notes, int tempo);

} // namespace StoreWav
