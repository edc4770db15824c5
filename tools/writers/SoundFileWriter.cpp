/*
 * Encodes interleaved float samples as a whole WAV file in memory. Info turns the layout into
 * libsndfile's format word, sf_open_virtual writes through the callbacks below into a Growing
 * buffer, and WriteAndClose writes every frame and closes the handle, which completes the header
 * before the bytes are returned. Any refusal gives an empty vector.
 */
#include "writers/SoundFileWriter.h"

#include <sndfile.h>

#include <algorithm>
#include <cstring>

namespace kov::writers {

namespace {

int SubFormat(WavEncoding encoding) {
    switch (encoding) {
    case WavEncoding::PcmU8: return SF_FORMAT_PCM_U8;
    case WavEncoding::Pcm16: return SF_FORMAT_PCM_16;
    case WavEncoding::Pcm24: return SF_FORMAT_PCM_24;
    case WavEncoding::Pcm32: return SF_FORMAT_PCM_32;
    case WavEncoding::Float: return SF_FORMAT_FLOAT;
    case WavEncoding::Double: return SF_FORMAT_DOUBLE;
    case WavEncoding::MsAdpcm: return SF_FORMAT_MS_ADPCM;
    case WavEncoding::ImaAdpcm: return SF_FORMAT_IMA_ADPCM;
    case WavEncoding::ULaw: return SF_FORMAT_ULAW;
    case WavEncoding::ALaw: return SF_FORMAT_ALAW;
    case WavEncoding::Gsm: return SF_FORMAT_GSM610;
    }
    // Only a value outside the listed enumerators gets here; it falls back to 16-bit PCM.
    return SF_FORMAT_PCM_16;
}

SF_INFO Info(const SoundFileLayout& layout) {
    SF_INFO info{};
    info.samplerate = layout.sampleRate;
    info.channels = layout.channels;
    info.format = (layout.extensible ? SF_FORMAT_WAVEX : SF_FORMAT_WAV) | SubFormat(layout.encoding);
    return info;
}

// Writes every frame and closes; false when the library refused.
bool WriteAndClose(SNDFILE* file, const SoundFileLayout& layout, std::span<const float> samples) {
    if (!file) return false;
    // A frame is one sample per channel: 10 samples in stereo are 5 frames, and an odd trailing
    // sample is not written.
    const sf_count_t frames = sf_count_t(samples.size()) / layout.channels;
    const bool whole = sf_writef_float(file, samples.data(), frames) == frames;
    // sf_close is evaluated first, so the handle is released even after a short write; the result
    // is true only when both the write and the close succeeded.
    return sf_close(file) == 0 && whole;
}

// Shared by every callback: bytes is the file image and position the cursor. libsndfile may seek
// back to rewrite the header, so writes overwrite in place rather than only append.
struct Growing {
    std::vector<uint8_t> bytes;
    sf_count_t position = 0;
};

sf_count_t Length(void* user) {
    return sf_count_t(static_cast<Growing*>(user)->bytes.size());
}
sf_count_t Seek(sf_count_t offset, int whence, void* user) {
    auto& g = *static_cast<Growing*>(user);
    const sf_count_t base = whence == SEEK_CUR ? g.position : whence == SEEK_END ? sf_count_t(g.bytes.size()) : 0;
    g.position = std::max<sf_count_t>(0, base + offset);
    return g.position;
}
sf_count_t Read(void* out, sf_count_t count, void* user) {
    auto& g = *static_cast<Growing*>(user);
    const sf_count_t n = std::clamp<sf_count_t>(sf_count_t(g.bytes.size()) - g.position, 0, count);
    std::memcpy(out, g.bytes.data() + g.position, size_t(n));
    g.position += n;
    return n;
}
sf_count_t Write(const void* in, sf_count_t count, void* user) {
    auto& g = *static_cast<Growing*>(user);
    // A write past the current end resizes first, which zero-fills any gap left by a seek.
    if (size_t(g.position + count) > g.bytes.size()) g.bytes.resize(size_t(g.position + count));
    std::memcpy(g.bytes.data() + g.position, in, size_t(count));
    g.position += count;
    return count;
}
sf_count_t Tell(void* user) {
    return static_cast<Growing*>(user)->position;
}

} // namespace

std::vector<uint8_t> WriteSoundFile(const SoundFileLayout& layout, std::span<const float> samples) {
    Growing out;
    SF_VIRTUAL_IO io{Length, Seek, Read, Write, Tell};
    SF_INFO info = Info(layout);
    if (!WriteAndClose(sf_open_virtual(&io, SFM_WRITE, &info, &out), layout, samples)) return {};
    return out.bytes;
}

} // namespace kov::writers
