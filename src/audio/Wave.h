// WAV sounds decoded into the PCM the sound list plays: 8-bit unsigned for 8-bit files, 16-bit signed
// for everything else (24/32-bit, float, ADPCM, A-law...). The samples are decoded by libsndfile straight
// from the bytes in memory; our own check of the RIFF layout before it refuses files cut short (which the
// library would play as far as they go) and accepts the placeholder sizes of files written to a pipe.
#pragma once

#include "platform/Platform.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace kov {

// A decoded sound: interleaved frames, 8-bit unsigned or 16-bit signed little-endian.
struct WaveData {
    platform::SoundFormat format;
    std::vector<uint8_t> samples;
};

enum class WaveResult {
    Ok,
    NotWave,     // no RIFF/WAVE signature: not a sound at all
    Unsupported, // samples the decoder does not know, more than two channels, or far too long
    Malformed,   // truncated, garbage, or a size field that points past the data
};

// Longest sound accepted, in decoded bytes (about six minutes of 16-bit stereo at 44.1 kHz).
constexpr size_t MaxWaveBytes = size_t(64) << 20;

// Decodes a RIFF WAVE block. On failure, why explains the refusal in a few words.
WaveResult DecodeWave(std::span<const uint8_t> bytes, WaveData& out, std::string& why);

} // namespace kov
