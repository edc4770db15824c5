/*
 * Stands in for sound and music devices. Each request is appended to a log stamped with the
 * clock's tick, and "playing" is judged from a start time and a computed length on the shared
 * Clock. Sound lengths come from buffer size and format. Music lengths come from MidiDurationMs,
 * which parses a Standard MIDI File header, walks each track with ScanTrack to find its last tick
 * and its tempo changes, and converts ticks to milliseconds.
 */
#include "platform/headless/HeadlessAudio.h"

#include "core/ByteReader.h"
#include "platform/Files.h"

#include <algorithm>
#include <cstring>

namespace kov::platform {

// --- sound ---------------------------------------------------------------------------------------

Sound::Handle HeadlessSound::CreateBuffer(const SoundFormat& format, const uint8_t* /*data*/, size_t size) {
    // Bytes per frame are channels times bytes per sample, with at least one of each. For example,
    // 2 channels at 16 bits give 4 bytes, so 176400 bytes at 44100 Hz make 44100 frames, or 1000
    // ms. A partial final frame is dropped.
    const uint64_t frameBytes =
        uint64_t(std::max(1, format.channels)) * uint64_t(std::max(8, format.bitsPerSample) / 8);
    const uint64_t frames = size / frameBytes;
    Buffer buffer;
    buffer.durationMs = uint32_t(frames * 1000 / uint64_t(std::max(1, format.sampleRate)));
    // Handles start at 1 and are never reused, even after Release.
    const Handle handle = nextHandle_++;
    buffers_[handle] = buffer;
    requests_.push_back({SoundRequest::Create, handle, 0, clock_.TickCount()});
    return handle;
}

void HeadlessSound::SetPan(Handle buffer, int pan) {
    auto found = buffers_.find(buffer);
    if (found == buffers_.end()) return;
    // The stored pan, and the pan recorded in the request, is the clamped value.
    found->second.pan = std::clamp(pan, -10000, 10000);
    requests_.push_back({SoundRequest::Pan, buffer, found->second.pan, clock_.TickCount()});
}

void HeadlessSound::Play(Handle buffer) {
    auto found = buffers_.find(buffer);
    if (found == buffers_.end()) return;
    // Like a hardware buffer: playing one that still plays just lets it go on.
    if (!IsPlaying(buffer)) {
        found->second.started = true;
        found->second.startMs = clock_.TickCount();
    }
    requests_.push_back({SoundRequest::Play, buffer, found->second.pan, clock_.TickCount()});
}

bool HeadlessSound::IsPlaying(Handle buffer) {
    auto found = buffers_.find(buffer);
    if (found == buffers_.end() || !found->second.started) return false;
    // Unsigned ms arithmetic: a buffer of zero length never counts as playing.
    return clock_.TickCount() - found->second.startMs < found->second.durationMs;
}

void HeadlessSound::Release(Handle buffer) {
    // A request is logged only when the handle existed; unknown handles are ignored silently.
    if (buffers_.erase(buffer)) requests_.push_back({SoundRequest::Release, buffer, 0, clock_.TickCount()});
}

uint32_t HeadlessSound::DurationMs(Handle buffer) const {
    auto found = buffers_.find(buffer);
    return found == buffers_.end() ? 0 : found->second.durationMs;
}

int HeadlessSound::PanOf(Handle buffer) const {
    auto found = buffers_.find(buffer);
    return found == buffers_.end() ? 0 : found->second.pan;
}

// --- music ---------------------------------------------------------------------------------------

bool HeadlessMusic::Open(const std::string& path) {
    std::vector<uint8_t> bytes;
    // An unreadable file records no request and keeps the current piece.
    if (!files::ReadAll(path, bytes)) return false;
    requests_.push_back({MusicRequest::Open, path, clock_.TickCount()});
    file_ = path;
    const int64_t length = MidiDurationMs(bytes);
    // Unreadable MIDI (-1) and zero-length pieces use fallbackMs_; over-long ones are capped at
    // INT32_MAX.
    pieceMs_ = length > 0 ? uint32_t(std::min<int64_t>(length, INT32_MAX)) : fallbackMs_;
    playing_ = false;
    atEnd_ = false;
    return true;
}

void HeadlessMusic::Play() {
    if (file_.empty()) return;
    requests_.push_back({MusicRequest::Play, file_, clock_.TickCount()});
    // Playing a piece that stands at its end starts it again; a piece that plays goes on.
    if (!Playing()) {
        playing_ = true;
        atEnd_ = false;
        startMs_ = clock_.TickCount();
    }
}

void HeadlessMusic::Close() {
    if (file_.empty()) return;
    requests_.push_back({MusicRequest::Close, file_, clock_.TickCount()});
    file_.clear();
    playing_ = false;
    atEnd_ = false;
}

bool HeadlessMusic::Playing() {
    // The first query after the piece's time has run out moves it to the finished state, which
    // TakeFinished later reports.
    if (playing_ && clock_.TickCount() - startMs_ >= pieceMs_) {
        playing_ = false;
        atEnd_ = true;
    }
    return playing_;
}

bool HeadlessMusic::TakeFinished() {
    // Called only for that state change; clearing atEnd_ means each finish is reported once, and
    // Close discards an unreported one.
    Playing();
    if (!atEnd_) return false;
    atEnd_ = false;
    return true;
}

std::unique_ptr<HeadlessSound> CreateHeadlessSound(Clock& clock) {
    return std::make_unique<HeadlessSound>(clock);
}
std::unique_ptr<HeadlessMusic> CreateHeadlessMusic(Clock& clock) {
    return std::make_unique<HeadlessMusic>(clock);
}

// --- Standard MIDI File length -------------------------------------------------------------------

namespace {

// Seven bits per byte with the high bit meaning "more follows": 0x81 0x00 is 128. Four bytes at
// most.
bool ReadVarLen(ByteReader& reader, uint32_t& value) {
    value = 0;
    for (int i = 0; i < 4; ++i) {
        uint8_t byte;
        if (!reader.U8(byte)) return false;
        value = value << 7 | (byte & 0x7F);
        if (!(byte & 0x80)) return true;
    }
    return false; // longer than four bytes
}

bool ReadBE32(ByteReader& reader, uint32_t& value) {
    uint8_t b[4];
    if (!reader.Read(b, 4)) return false;
    value = uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | b[3];
    return true;
}

bool ReadBE16(ByteReader& reader, uint16_t& value) {
    uint8_t b[2];
    if (!reader.Read(b, 2)) return false;
    value = uint16_t(b[0] << 8 | b[1]);
    return true;
}

// A tempo that takes effect at tick and lasts until the next change.
struct TempoChange {
    uint64_t tick;
    uint32_t usPerQuarter;
};

// Walks one track's events; answers its length in ticks, or false on a broken event.
bool ScanTrack(std::span<const uint8_t> track, uint64_t startTick, std::vector<TempoChange>& tempos,
               uint64_t& endTick) {
    ByteReader reader(track);
    uint64_t tick = startTick;
    // Running status: the last channel status byte, reused when an event starts with a data byte.
    uint8_t status = 0;
    while (!reader.AtEnd()) {
        uint32_t delta;
        if (!ReadVarLen(reader, delta)) return false;
        tick += delta;
        uint8_t byte;
        if (!reader.U8(byte)) return false;
        if (byte == 0xFF) {
            uint8_t type;
            uint32_t length;
            if (!reader.U8(type) || !ReadVarLen(reader, length)) return false;
            auto data = reader.Take(length);
            if (reader.Failed()) return false;
            // A Set Tempo meta event holds microseconds per quarter note in 3 bytes; zero is
            // ignored.
            if (type == 0x51 && length == 3) {
                uint32_t us = uint32_t(data[0]) << 16 | uint32_t(data[1]) << 8 | data[2];
                if (us > 0) tempos.push_back({tick, us});
            }
            // End of Track stops the scan even when bytes follow it.
            if (type == 0x2F) break;
            continue;
        }
        // SysEx events carry their own length and do not change running status.
        if (byte == 0xF0 || byte == 0xF7) {
            uint32_t length;
            if (!ReadVarLen(reader, length) || !reader.Skip(length)) return false;
            continue;
        }
        uint8_t first;
        if (byte & 0x80) {
            status = byte;
            if (!reader.U8(first)) return false;
        } else {
            if (!status) return false; // data byte with no running status
            first = byte;
        }
        (void)first;
        const uint8_t kind = status & 0xF0;
        // Program change (0xC0) and channel pressure (0xD0) have one data byte, which is already
        // read; other channel events have a second byte to skip.
        if (kind != 0xC0 && kind != 0xD0 && !reader.Skip(1)) return false;
    }
    // endTick keeps the longest track, because format 0 and format 1 tracks play together.
    endTick = std::max(endTick, tick);
    return true;
}

} // namespace

int64_t MidiDurationMs(std::span<const uint8_t> bytes) {
    ByteReader reader(bytes);
    uint8_t id[4];
    uint32_t headerLength;
    uint16_t format, trackCount, division;
    // Needs "MThd", a header length of at least 6, a format from 0 to 2 and a nonzero division;
    // extra header bytes are skipped.
    if (!reader.Read(id, 4) || std::memcmp(id, "MThd", 4) || !ReadBE32(reader, headerLength) ||
        headerLength < 6 || !ReadBE16(reader, format) || !ReadBE16(reader, trackCount) ||
        !ReadBE16(reader, division) || !reader.Skip(headerLength - 6) || division == 0 || format > 2)
        return -1;

    std::vector<TempoChange> tempos;
    uint64_t endTick = 0;
    int tracksRead = 0;
    // Stops at the declared track count or when fewer than 8 bytes remain for a chunk header, so
    // trailing scraps are ignored.
    while (tracksRead < trackCount && reader.Remaining() >= 8) {
        uint32_t length = 0;
        if (!reader.Read(id, 4) || !ReadBE32(reader, length) || length > reader.Remaining()) return -1;
        auto track = reader.Take(length);
        // Non-MTrk chunks are skipped and do not count toward trackCount.
        if (std::memcmp(id, "MTrk", 4)) continue; // unknown chunks are skipped
        // Format 2 tracks are independent pieces played one after another.
        const uint64_t start = format == 2 ? endTick : 0;
        if (!ScanTrack(track, start, tempos, endTick)) return -1;
        ++tracksRead;
    }
    if (tracksRead == 0) return -1;

    // SMPTE timing: the high byte is a negative frame rate, so int8_t 0xE7 is -25, meaning 25 fps.
    // At 40 ticks per frame that is 1000 ticks a second, so 5000 ticks last 5000 ms.
    if (division & 0x8000) {
        const int framesPerSecond = -int8_t(division >> 8);
        const int ticksPerFrame = division & 0xFF;
        if (framesPerSecond <= 0 || ticksPerFrame <= 0) return -1;
        return int64_t(endTick * 1000 / uint64_t(framesPerSecond * ticksPerFrame));
    }
    // Merges tempo changes from every track by tick; at equal ticks the later track's change is
    // applied last and wins.
    std::stable_sort(tempos.begin(), tempos.end(),
                     [](const TempoChange& a, const TempoChange& b) { return a.tick < b.tick; });
    double us = 0;
    uint64_t lastTick = 0;
    uint32_t tempo = 500000; // 120 beats a minute until told otherwise
    for (const auto& change : tempos) {
        if (change.tick >= endTick) break;
        // Each span uses the tempo in force: with division 480, 960 ticks at 500000 us per quarter
        // give 1000000 us. Changes at or after endTick are ignored.
        us += double(change.tick - lastTick) * tempo / division;
        lastTick = change.tick;
        tempo = change.usPerQuarter;
    }
    us += double(endTick - lastTick) * tempo / division;
    return int64_t(us / 1000.0);
}

} // namespace kov::platform
