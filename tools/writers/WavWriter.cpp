/*
 * Builds a RIFF WAVE file in memory: a RIFF header whose size is patched last, optional chunks, a
 * "fmt " chunk derived from the layout, more optional chunks, then the sample data. WriteWavMono16
 * turns floats into 16-bit samples and passes them through WriteWav with the default layout.
 */
#include "writers/WavWriter.h"

#include "writers/ByteOut.h"

#include <algorithm>
#include <cmath>

namespace kov::writers {

namespace {

void PutChunk(std::vector<uint8_t>& out, const std::string& id, std::span<const uint8_t> data) {
    std::string tag = id;
    // Pads short ids with spaces and cuts long ones to four characters, so "fmt" becomes "fmt ".
    tag.resize(4, ' ');
    out.insert(out.end(), tag.begin(), tag.end());
    PutU32(out, uint32_t(data.size()));
    out.insert(out.end(), data.begin(), data.end());
    // The pad byte is not counted in the chunk's size field.
    if (data.size() & 1) out.push_back(0); // chunks are word aligned
}

} // namespace

std::vector<uint8_t> WriteWav(const WavLayout& layout, std::span<const uint8_t> samples) {
    std::vector<uint8_t> out = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};
    for (const auto& chunk : layout.chunksBeforeFormat) PutChunk(out, chunk.id, chunk.data);
    std::vector<uint8_t> fmt;
    // For mono 16-bit at 22050 Hz: blockAlign 2, byte rate 44100.
    const uint32_t blockAlign = uint32_t(layout.channels * layout.bitsPerSample / 8);
    PutU16(fmt, layout.formatTag);
    PutU16(fmt, uint32_t(layout.channels));
    PutU32(fmt, uint32_t(layout.sampleRate));
    PutU32(fmt, uint32_t(layout.sampleRate) * blockAlign);
    PutU16(fmt, blockAlign);
    PutU16(fmt, uint32_t(layout.bitsPerSample));
    PutChunk(out, "fmt ", fmt);
    for (const auto& chunk : layout.chunksBeforeData) PutChunk(out, chunk.id, chunk.data);
    PutChunk(out, "data", samples);
    // Counts everything after "RIFF" and the size word, pad bytes included; stored little-endian
    // in bytes 4 to 7.
    const uint32_t riffSize = uint32_t(out.size() - 8);
    for (int i = 0; i < 4; ++i) out[size_t(4 + i)] = uint8_t(riffSize >> (8 * i));
    return out;
}

std::vector<uint8_t> WriteWavMono16(std::span<const float> samples, int sampleRate) {
    std::vector<uint8_t> pcm;
    pcm.reserve(samples.size() * 2);
    for (float s : samples) {
        // 0.5 gives lround(16383.5) = 16384; -1 gives -32767, so -32768 never appears.
        const int v = int(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f));
        PutU16(pcm, uint16_t(int16_t(v)));
    }
    WavLayout layout;
    layout.sampleRate = sampleRate;
    return WriteWav(layout, pcm);
}

} // namespace kov::writers
