/*
 * Keeps a newest-first cache of device buffers decoded from archive entries, and a ring of the
 * last sounds played. PlaySound replays the newest buffer of a name if that buffer has finished.
 * Otherwise it drops the oldest buffer when the cache is full, loads a fresh copy through LoadWave
 * and DecodeWave, and puts it in front. InitSound must succeed before anything plays; ReleaseAll
 * hands every buffer back to the device.
 */
#include "audio/SoundList.h"

#include "platform/Log.h"

#include <algorithm>

namespace kov {

tsoundlist::tsoundlist(platform::Sound& device, const std::string& archiveFile, platform::Clock* clock)
    : tsoundlist(device, tStuff::Create(archiveFile), clock) {}

tsoundlist::tsoundlist(platform::Sound& device, std::unique_ptr<tStuff> archive, platform::Clock* clock)
    : device_(device), archive_(std::move(archive)), clock_(clock) {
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

bool tsoundlist::LoadWave(const std::string& name, platform::Sound::Handle& buffer) {
    buffer = 0;
    std::span<const uint8_t> bytes;
    if (!archive_ || !archive_->Entry(name, bytes)) return false;
    WaveData wave;
    std::string why;
    WaveResult result = DecodeWave(bytes, wave, why);
    if (result != WaveResult::Ok) {
        // The set's insert answers true only for a new name, so each unplayable entry is logged
        // once; true is still returned, with buffer 0.
        if (reported_.insert(name).second)
            Logf("Sound \"%s\" in %s not played: %s", name.c_str(), archive_->FileName().c_str(),
                 why.c_str());
        return true;
    }
    buffer = device_.CreateBuffer(wave.format, wave.samples.data(), wave.samples.size());
    return true;
}

void tsoundlist::PlaySound(const std::string& name, int pan) {
    if (!soundAvailable_ || (soundEnabled_ && !*soundEnabled_)) return;
    // 1. The newest record of this name plays again if it has finished.
    auto found =
        std::find_if(records_.begin(), records_.end(), [&](const Record& r) { return r.name == name; });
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
    // A missing entry or an undecodable one (buffer 0) is neither cached nor recorded in the
    // history.
    if (LoadWave(name, record.buffer) && record.buffer != 0) {
        device_.SetPan(record.buffer, pan);
        device_.Play(record.buffer);
        records_.insert(records_.begin(), std::move(record));
        Remember(name, pan);
    }
}

void tsoundlist::Remember(const std::string& name, int pan) {
    PlayedSound& slot = history_[historyNext_];
    slot.name = name;
    slot.pan = pan;
    slot.ms = clock_ ? clock_->TickCount() : 0;
    // historyNext_ wraps from 15 back to 0, and historyCount_ stops at 16.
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
    // Example: with historyNext_ 2 and n 3, slots 15, 0 and 1 are read, oldest first.
    for (size_t i = n; i > 0; --i) out.push_back(history_[(historyNext_ + kHistorySize - i) % kHistorySize]);
    return out;
}

int PanForX(int x, int screenWidth) {
    const int half = screenWidth / 2;
    if (half <= 0) return 0;
    // With screenWidth 640, half is 320, and x 0 gives (10000/320)*(-320) = 31*-320 = -9920;
    // integer division keeps the edges a little short of ±10000.
    return (10000 / half) * (x - half);
}

} // namespace kov
