/*
 * Parses RIFF WAVE bytes into a format and a span of samples. tsoundlist keeps device buffers,
 * newest first and capped at kMaxRecords, played by name, plus a ring history of recent plays.
 * PlaySound replays the newest buffer of a name if it has finished; otherwise it evicts the oldest
 * record and loads a fresh copy through LoadWave, ParseWave and the device's CreateBuffer. An
 * unplayable sound is logged once per name. Nothing plays until InitSound finds the device
 * available; DoneSound and the destructor release every buffer.
 */
#include "resources/SoundList.h"

#include "core/ByteReader.h"
#include "platform/Log.h"

#include <algorithm>
#include <cstring>

namespace kov {

namespace {

bool ChunkIs(const uint8_t id[4], const char* name) {
    return std::memcmp(id, name, 4) == 0;
}

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatExtensible = 0xFFFE;

} // namespace

WaveResult ParseWave(std::span<const uint8_t> bytes, WaveData& out, std::string& why) {
    ByteReader reader(bytes);
    uint8_t riff[4], wave[4];
    uint32_t riffSize = 0;
    if (!reader.Read(riff, 4) || !reader.U32(riffSize) || !reader.Read(wave, 4) || !ChunkIs(riff, "RIFF") ||
        !ChunkIs(wave, "WAVE")) {
        why = "no RIFF/WAVE signature";
        return WaveResult::NotWave;
    }
    // Chunks are walked inside the RIFF size; trailing bytes after it are ignored, but a RIFF size
    // that claims more than the file holds means the file was cut short.
    if (size_t(riffSize) + 8 > bytes.size()) {
        why = "truncated (RIFF size " + std::to_string(riffSize) + " but " + std::to_string(bytes.size()) +
              " bytes in the file)";
        return WaveResult::Malformed;
    }
    ByteReader chunks(bytes.subspan(0, size_t(riffSize) + 8));
    // Skips the 12 bytes of the RIFF id, size and WAVE id.
    chunks.Seek(12);

    bool haveFormat = false;
    uint16_t tag = 0, channels = 0, blockAlign = 0, bits = 0;
    uint32_t rate = 0, averageBytes = 0;
    // Fewer than 8 bytes cannot hold a chunk header, so the two reads below cannot fail.
    while (chunks.Remaining() >= 8) {
        uint8_t id[4];
        uint32_t size = 0;
        chunks.Read(id, 4);
        chunks.U32(size);
        if (size > chunks.Remaining()) {
            why = std::string("chunk \"") + std::string(reinterpret_cast<const char*>(id), 4) + "\" of " +
                  std::to_string(size) + " bytes runs past the end";
            return WaveResult::Malformed;
        }
        auto body = chunks.Take(size);
        // An odd-sized chunk is followed by one pad byte. The min handles a last odd chunk that
        // has no pad.
        if (size & 1) chunks.Skip(std::min<size_t>(1, chunks.Remaining())); // chunks are word aligned
        if (ChunkIs(id, "fmt ")) {
            ByteReader fmt(body);
            if (size < 16 || !fmt.U16(tag) || !fmt.U16(channels) || !fmt.U32(rate) ||
                !fmt.U32(averageBytes) || !fmt.U16(blockAlign) || !fmt.U16(bits)) {
                why = "format chunk too short";
                return WaveResult::Malformed;
            }
            // After the 16 plain bytes come the extra size (at least 22 here), the valid bits, the
            // channel mask and the sub-format.
            if (tag == kFormatExtensible) {
                // The sub-format's first two bytes are the plain format tag.
                uint16_t extraSize = 0, validBits = 0, subTag = 0;
                uint32_t channelMask = 0;
                if (!fmt.U16(extraSize) || extraSize < 22 || !fmt.U16(validBits) || !fmt.U32(channelMask) ||
                    !fmt.U16(subTag)) {
                    why = "extensible format chunk too short";
                    return WaveResult::Malformed;
                }
                tag = subTag;
            }
            // A later format chunk overwrites the fields read from an earlier one.
            haveFormat = true;
        } else if (ChunkIs(id, "data")) {
            if (!haveFormat) {
                why = "sample data before the format chunk";
                return WaveResult::Malformed;
            }
            // The checks run in this order, so only the first problem found is reported.
            if (tag != kFormatPcm) {
                why = "compressed samples (format tag " + std::to_string(tag) + "), only PCM plays";
                return WaveResult::Unsupported;
            }
            if (bits != 8 && bits != 16) {
                why = std::to_string(bits) + "-bit samples, only 8 and 16 bits play";
                return WaveResult::Unsupported;
            }
            if (channels < 1 || channels > 2) {
                why = std::to_string(channels) + " channels, only mono and stereo play";
                return WaveResult::Unsupported;
            }
            if (rate < 1000 || rate > 192000) {
                why = "sample rate " + std::to_string(rate) + " out of range";
                return WaveResult::Malformed;
            }
            // For example, stereo 16-bit samples make 4-byte frames, and blockAlign must equal
            // that. The checks above keep frameBytes from being 0.
            const uint32_t frameBytes = uint32_t(channels) * bits / 8;
            if (blockAlign != frameBytes) {
                why = "block size " + std::to_string(blockAlign) + " does not match " +
                      std::to_string(channels) + " x " + std::to_string(bits) + "-bit samples";
                return WaveResult::Malformed;
            }
            out.format.channels = channels;
            out.format.sampleRate = int(rate);
            out.format.bitsPerSample = bits;
            // A final partial sample frame cannot be played; drop it.
            out.samples = body.subspan(0, body.size() - body.size() % frameBytes);
            return WaveResult::Ok;
        }
    }
    why = haveFormat ? "no sample data chunk" : "no format chunk";
    return WaveResult::Malformed;
}

tsoundlist::tsoundlist(platform::Sound& device, const std::string& archiveFile, platform::Clock* clock)
    : tsoundlist(device, tStuff::Create(archiveFile), clock) {}

tsoundlist::tsoundlist(platform::Sound& device, std::unique_ptr<tStuff> archive, platform::Clock* clock)
    : device_(device), archive_(std::move(archive)), clock_(clock) {
    // PlaySound keeps at most kMaxRecords records, so this capacity means the front inserts never
    // reallocate.
    records_.reserve(kMaxRecords + 1);
}

tsoundlist::~tsoundlist() {
    ReleaseAll();
}

bool tsoundlist::InitSound(int /*level*/) {
    soundAvailable_ = device_.Available();
    return soundAvailable_;
}

void tsoundlist::DoneSound() {
    ReleaseAll();
    soundAvailable_ = false;
}

void tsoundlist::ReleaseAll() {
    for (auto& record : records_) device_.Release(record.buffer);
    records_.clear();
}

// Answers false only when there is no archive or no entry of that name. An unplayable entry
// answers true with buffer 0, and reported_ limits its log line to the first time.
bool tsoundlist::LoadWave(const std::string& name, platform::Sound::Handle& buffer) {
    buffer = 0;
    std::span<const uint8_t> bytes;
    if (!archive_ || !archive_->Entry(name, bytes)) return false;
    WaveData wave;
    std::string why;
    WaveResult result = ParseWave(bytes, wave, why);
    if (result != WaveResult::Ok) {
        if (reported_.insert(name).second)
            Logf("Sound \"%s\" in %s not played: %s", name.c_str(), archive_->FileName().c_str(),
                 why.c_str());
        return true;
    }
    buffer = device_.CreateBuffer(wave.format, wave.samples.data(), wave.samples.size());
    return true;
}

void tsoundlist::PlaySound(const std::string& name, int pan) {
    // A null soundEnabled_ means there is no switch to consult.
    if (!soundAvailable_ || (soundEnabled_ && !*soundEnabled_)) return;
    // 1. The newest record of this name plays again if it has finished.
    auto found =
        std::find_if(records_.begin(), records_.end(), [&](const Record& r) { return r.name == name; });
    // Records are inserted at the front, so this finds the newest copy. If that copy is still
    // playing, a new copy is loaded so the plays overlap.
    if (found != records_.end() && !device_.IsPlaying(found->buffer)) {
        device_.SetPan(found->buffer, pan);
        device_.Play(found->buffer);
        Remember(name, pan);
        return;
    }
    // 2. A new copy is needed: make room by dropping the oldest record.
    if (records_.size() > kMaxRecords - 1) {
        device_.Release(records_.back().buffer);
        records_.pop_back();
    }
    // 3. Load, play and keep it at the front.
    Record record;
    record.name = name;
    if (LoadWave(name, record.buffer) && record.buffer != 0) {
        device_.SetPan(record.buffer, pan);
        device_.Play(record.buffer);
        records_.insert(records_.begin(), std::move(record));
        Remember(name, pan);
    }
}

// The slot at historyNext_ is overwritten, and the count stops at kHistorySize. The time is 0
// without a clock.
void tsoundlist::Remember(const std::string& name, int pan) {
    PlayedSound& slot = history_[historyNext_];
    slot.name = name;
    slot.pan = pan;
    slot.ms = clock_ ? clock_->TickCount() : 0;
    historyNext_ = (historyNext_ + 1) % kHistorySize;
    historyCount_ = std::min(historyCount_ + 1, kHistorySize);
}

std::vector<std::string> tsoundlist::CachedNames() const {
    std::vector<std::string> names;
    for (const auto& record : records_) names.push_back(record.name);
    return names;
}

std::vector<PlayedSound> tsoundlist::LastPlayed(size_t n) const {
    n = std::min(n, historyCount_);
    std::vector<PlayedSound> out;
    out.reserve(n);
    // Entries come oldest first. With historyNext_ 2 and n 3, the slots read are kHistorySize - 1,
    // then 0, then 1.
    for (size_t i = n; i > 0; --i) out.push_back(history_[(historyNext_ + kHistorySize - i) % kHistorySize]);
    return out;
}

// For example, a screen 640 wide gives half 320 and a step of 31 (integer division), so x 0 pans
// -9920, x 320 pans 0 and x 640 pans 9920.
int PanForX(int x, int screenWidth) {
    const int half = screenWidth / 2;
    if (half <= 0) return 0;
    return (10000 / half) * (x - half);
}

} // namespace kov
