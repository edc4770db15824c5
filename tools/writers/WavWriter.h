// Writes RIFF WAVE files: PCM samples, optionally with extra chunks before the sample data (as
// many editors add), or with deliberately wrong fields for reader tests.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace kov::writers {

struct WavChunk {
    std::string id; // four characters
    std::vector<uint8_t> data;
};

struct WavLayout {
    uint16_t formatTag = 1; // 1 PCM
    int channels = 1;
    int sampleRate = 22050;
    int bitsPerSample = 16;
    std::vector<WavChunk> chunksBeforeFormat;
    std::vector<WavChunk> chunksBeforeData; // e.g. "LIST", "fact", "cue "
};

// The samples are written as given (interleaved, little-endian for 16 bits, unsigned for 8 bits).
std::vector<uint8_t> WriteWav(const WavLayout& layout, std::span<const uint8_t> samples);

// Mono floating-point samples (-1..1) as 16-bit PCM.
std::vector<uint8_t> WriteWavMono16(std::span<const float> samples, int sampleRate);

} // namespace kov::writers
