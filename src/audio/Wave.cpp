#include "audio/Wave.h"

#include "core/ByteReader.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

namespace kov {

namespace {

bool ChunkIs(const uint8_t id[4], const char* name) {
    return std::memcmp(id, name, 4) == 0;
}

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatFloat = 3;
constexpr uint16_t kFormatExtensible = 0xFFFE;

// Writers that cannot seek back (output to a pipe) leave a size they never fix: -1 (ffmpeg), 0x7FFFF000
// (sox), or a RIFF size too small to hold a format chunk together with a data size of 0 (libsndfile).
bool IsPlaceholder(uint32_t size) {
    return size >= 0x7FFF0000u;
}
constexpr uint32_t kSmallestRiff = 4 + 8 + 16; // "WAVE" and a format chunk

// Where the samples are, as found by walking the chunks.
struct RiffLayout {
    size_t dataOffset = 0; // first sample byte
    size_t dataSize = 0;   // real size, placeholders resolved
    size_t dataSizeAt = 0; // offset of the data chunk's size field
    uint16_t tag = 0;      // format tag (the sub-format's for extensible files)
};

WaveResult WalkChunks(std::span<const uint8_t> bytes, RiffLayout& layout, std::string& why) {
    ByteReader reader(bytes);
    uint8_t riff[4], wave[4];
    uint32_t riffSize = 0;
    if (!reader.Read(riff, 4) || !reader.U32(riffSize) || !reader.Read(wave, 4) || !ChunkIs(riff, "RIFF") ||
        !ChunkIs(wave, "WAVE")) {
        why = "no RIFF/WAVE signature";
        return WaveResult::NotWave;
    }
    // Chunks are walked inside the RIFF size; trailing bytes after it are ignored, but a RIFF size that
    // claims more than the file holds means the file was cut short.
    const bool riffPlaceholder = IsPlaceholder(riffSize) || riffSize < kSmallestRiff;
    if (!riffPlaceholder && size_t(riffSize) + 8 > bytes.size()) {
        why = "truncated (RIFF size " + std::to_string(riffSize) + " but " + std::to_string(bytes.size()) +
              " bytes in the file)";
        return WaveResult::Malformed;
    }
    ByteReader chunks(riffPlaceholder ? bytes : bytes.subspan(0, size_t(riffSize) + 8));
    chunks.Seek(12);

    bool haveFormat = false;
    while (chunks.Remaining() >= 8) {
        uint8_t id[4];
        uint32_t size = 0;
        chunks.Read(id, 4);
        const size_t sizeAt = chunks.Position();
        chunks.U32(size);
        const std::string name(reinterpret_cast<const char*>(id), 4);
        if (ChunkIs(id, "data")) {
            if (!haveFormat) {
                why = "sample data before the format chunk";
                return WaveResult::Malformed;
            }
            const size_t left = chunks.Remaining();
            if (IsPlaceholder(size) || (size == 0 && riffPlaceholder)) {
                layout.dataSize = left; // the samples run to the end of the file
            } else if (size <= left) {
                layout.dataSize = size;
            } else {
                why = "chunk \"data\" of " + std::to_string(size) + " bytes runs past the end (" +
                      std::to_string(left) + " bytes there)";
                return WaveResult::Malformed;
            }
            layout.dataOffset = chunks.Position();
            layout.dataSizeAt = sizeAt;
            return WaveResult::Ok;
        }
        if (size > chunks.Remaining()) {
            why = "chunk \"" + name + "\" of " + std::to_string(size) + " bytes runs past the end";
            return WaveResult::Malformed;
        }
        auto body = chunks.Take(size);
        if (size & 1) chunks.Skip(std::min<size_t>(1, chunks.Remaining())); // chunks are word aligned
        if (!ChunkIs(id, "fmt ")) continue;
        ByteReader fmt(body);
        uint16_t tag = 0;
        if (size < 16 || !fmt.U16(tag)) {
            why = "format chunk too short";
            return WaveResult::Malformed;
        }
        if (tag == kFormatExtensible) {
            // The sub-format's first two bytes are the plain format tag.
            uint16_t extraSize = 0, subTag = 0;
            if (!fmt.Seek(16) || !fmt.U16(extraSize) || extraSize < 22 || !fmt.Skip(6) || !fmt.U16(subTag)) {
                why = "extensible format chunk too short";
                return WaveResult::Malformed;
            }
            tag = subTag;
        }
        layout.tag = tag;
        haveFormat = true;
    }
    why = haveFormat ? "no sample data chunk" : "no format chunk";
    return WaveResult::Malformed;
}

// The RIFF block up to the end of its samples, as libsndfile reads it: the two size fields are served
// as the real sizes, so placeholders and chunks after the samples never reach the library.
struct VirtualWave {
    std::span<const uint8_t> bytes;
    uint8_t riffSize[4];
    uint8_t dataSize[4];
    size_t dataSizeAt = 0;
    sf_count_t position = 0;

    static void PutU32(uint8_t out[4], size_t v) {
        for (int i = 0; i < 4; ++i) out[i] = uint8_t(v >> (8 * i));
    }
    VirtualWave(std::span<const uint8_t> whole, const RiffLayout& layout)
        : bytes(whole.subspan(0, layout.dataOffset + layout.dataSize)), dataSizeAt(layout.dataSizeAt) {
        PutU32(riffSize, bytes.size() - 8);
        PutU32(dataSize, layout.dataSize);
    }
    sf_count_t Read(uint8_t* out, sf_count_t count) {
        const sf_count_t size = sf_count_t(bytes.size());
        if (position >= size || count <= 0) return 0;
        count = std::min(count, size - position);
        std::memcpy(out, bytes.data() + position, size_t(count));
        Patch(out, count, 4, riffSize);
        Patch(out, count, dataSizeAt, dataSize);
        position += count;
        return count;
    }
    void Patch(uint8_t* out, sf_count_t count, size_t at, const uint8_t field[4]) const {
        for (size_t i = 0; i < 4; ++i) {
            const sf_count_t offset = sf_count_t(at + i) - position;
            if (offset >= 0 && offset < count) out[offset] = field[i];
        }
    }
};

sf_count_t VioLength(void* user) {
    return sf_count_t(static_cast<VirtualWave*>(user)->bytes.size());
}
sf_count_t VioSeek(sf_count_t offset, int whence, void* user) {
    auto& file = *static_cast<VirtualWave*>(user);
    const sf_count_t base = whence == SEEK_CUR   ? file.position
                            : whence == SEEK_END ? sf_count_t(file.bytes.size())
                                                 : 0;
    // Saturate the sum: a hostile header can ask for any offset.
    const sf_count_t limit = sf_count_t(file.bytes.size());
    const sf_count_t target = offset > limit - base ? limit : std::max<sf_count_t>(0, base + offset);
    file.position = target;
    return file.position;
}
sf_count_t VioRead(void* out, sf_count_t count, void* user) {
    return static_cast<VirtualWave*>(user)->Read(static_cast<uint8_t*>(out), count);
}
sf_count_t VioWrite(const void*, sf_count_t, void*) {
    return 0;
}
sf_count_t VioTell(void* user) {
    return static_cast<VirtualWave*>(user)->position;
}

struct SndfileCloser {
    void operator()(SNDFILE* file) const { sf_close(file); }
};

int16_t ToPcm16(float f) {
    if (std::isnan(f)) return 0;
    const long v = std::lrint(std::clamp(f, -1.0f, 1.0f) * 32768.0f);
    return int16_t(std::min(v, 32767L));
}

uint8_t ToPcm8(float f) {
    if (std::isnan(f)) return 128;
    const long v = std::lrint(std::clamp(f, -1.0f, 1.0f) * 128.0f);
    return uint8_t(std::min(v, 127L) + 128);
}

} // namespace

WaveResult DecodeWave(std::span<const uint8_t> bytes, WaveData& out, std::string& why) {
    out = WaveData{};
    RiffLayout layout;
    if (WaveResult walked = WalkChunks(bytes, layout, why); walked != WaveResult::Ok) return walked;

    VirtualWave file(bytes, layout);
    SF_VIRTUAL_IO io{VioLength, VioSeek, VioRead, VioWrite, VioTell};
    SF_INFO info{};
    std::unique_ptr<SNDFILE, SndfileCloser> sound(sf_open_virtual(&io, SFM_READ, &info, &file));
    if (!sound) {
        const bool plain = layout.tag == kFormatPcm || layout.tag == kFormatFloat;
        char tag[48];
        std::snprintf(tag, sizeof tag, "samples in format tag 0x%04X not decoded: ", layout.tag);
        why = (plain ? std::string() : std::string(tag)) + sf_strerror(nullptr);
        return plain ? WaveResult::Malformed : WaveResult::Unsupported;
    }
    if (info.channels < 1 || info.channels > 2) {
        why = std::to_string(info.channels) + " channels, only mono and stereo play";
        return WaveResult::Unsupported;
    }
    if (info.samplerate < 1000 || info.samplerate > 192000) {
        why = "sample rate " + std::to_string(info.samplerate) + " out of range";
        return WaveResult::Malformed;
    }
    const int encoding = info.format & SF_FORMAT_SUBMASK;
    const bool eightBit = encoding == SF_FORMAT_PCM_U8 || encoding == SF_FORMAT_PCM_S8;
    out.format.channels = info.channels;
    out.format.sampleRate = info.samplerate;
    out.format.bitsPerSample = eightBit ? 8 : 16;

    // Decoded in blocks: the header's frame count is not trusted for the size of anything.
    constexpr sf_count_t kBlockFrames = 4096;
    float block[kBlockFrames * 2];
    const size_t bytesPerSample = eightBit ? 1 : 2;
    while (true) {
        const sf_count_t frames = sf_readf_float(sound.get(), block, kBlockFrames);
        if (frames <= 0) break;
        const size_t values = size_t(frames) * size_t(info.channels);
        if (out.samples.size() + values * bytesPerSample > MaxWaveBytes) {
            why = "longer than " + std::to_string(MaxWaveBytes >> 20) + " MB of samples";
            out = WaveData{};
            return WaveResult::Unsupported;
        }
        for (size_t i = 0; i < values; ++i) {
            if (eightBit) {
                out.samples.push_back(ToPcm8(block[i]));
            } else {
                const uint16_t v = uint16_t(ToPcm16(block[i]));
                out.samples.push_back(uint8_t(v));
                out.samples.push_back(uint8_t(v >> 8));
            }
        }
    }
    // A block codec's last block is played whole: its "fact" chunk could cut the padding off, but some
    // writers store a wrong count there (libsndfile's IMA ADPCM gives one block's frames), and a
    // little silence is better than a clipped sound.
    if (out.samples.empty()) {
        why = "no samples";
        out = WaveData{};
        return WaveResult::Malformed;
    }
    return WaveResult::Ok;
}

} // namespace kov
