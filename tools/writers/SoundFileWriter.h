// Writes sounds the way other tools do, through libsndfile's own writer: every encoding a WAV can hold
// that sound editors produce, plain or with the extensible header.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace kov::writers {

enum class WavEncoding { PcmU8, Pcm16, Pcm24, Pcm32, Float, Double, MsAdpcm, ImaAdpcm, ULaw, ALaw, Gsm };

struct SoundFileLayout {
    WavEncoding encoding = WavEncoding::Pcm16;
    int channels = 1;
    int sampleRate = 22050;
    bool extensible = false; // WAVE_FORMAT_EXTENSIBLE header
};

// Interleaved samples in -1..1. Empty when libsndfile refuses the combination.
std::vector<uint8_t> WriteSoundFile(const SoundFileLayout& layout, std::span<const float> samples);

} // namespace kov::writers
