// Sound and music devices for headless runs: nothing is heard, every request is recorded, and
// "playing" lasts as long as the sound or piece would on the virtual clock.
#pragma once

#include "platform/Platform.h"

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace kov::platform {

struct SoundRequest {
    enum Kind { Create, Pan, Play, Release } kind = Play;
    Sound::Handle buffer = 0;
    int pan = 0;
    uint32_t ms = 0;
};

class HeadlessSound final : public Sound {
public:
    explicit HeadlessSound(Clock& clock) : clock_(clock) {}
    bool Available() const override { return true; }
    Handle CreateBuffer(const SoundFormat& format, const uint8_t* data, size_t size) override;
    void SetPan(Handle buffer, int pan) override;
    void Play(Handle buffer) override;
    bool IsPlaying(Handle buffer) override;
    void Release(Handle buffer) override;
    void SetVolume(int percent) override { volume_ = percent; }

    const std::vector<SoundRequest>& Requests() const { return requests_; }
    int Volume() const { return volume_; }
    size_t LiveBuffers() const { return buffers_.size(); }
    // Length of a live buffer's sound in ms (0 for an unknown handle).
    uint32_t DurationMs(Handle buffer) const;
    int PanOf(Handle buffer) const;

private:
    struct Buffer {
        uint32_t durationMs = 0;
        int pan = 0;
        bool started = false;
        uint32_t startMs = 0;
    };
    Clock& clock_;
    std::map<Handle, Buffer> buffers_;
    std::vector<SoundRequest> requests_;
    Handle nextHandle_ = 1;
    int volume_ = 100;
};

struct MusicRequest {
    enum Kind { Open, Play, Close } kind = Play;
    std::string file;
    uint32_t ms = 0;
};

class HeadlessMusic final : public Music {
public:
    // Pieces whose length cannot be read from the file "play" for fallbackMs.
    explicit HeadlessMusic(Clock& clock, uint32_t fallbackMs = 60000)
        : clock_(clock), fallbackMs_(fallbackMs) {}
    bool Available() const override { return true; }
    bool Open(const std::string& path) override;
    void Play() override;
    void Close() override;
    bool TakeFinished() override;
    std::string CurrentFile() const override { return file_; }
    void SetVolume(int percent) override { volume_ = percent; }

    const std::vector<MusicRequest>& Requests() const { return requests_; }
    int Volume() const { return volume_; }
    bool Playing();
    uint32_t PieceMs() const { return pieceMs_; }

private:
    Clock& clock_;
    uint32_t fallbackMs_;
    std::string file_;
    uint32_t pieceMs_ = 0;
    bool playing_ = false;
    bool atEnd_ = false;
    uint32_t startMs_ = 0;
    std::vector<MusicRequest> requests_;
    int volume_ = 100;
};

std::unique_ptr<HeadlessSound> CreateHeadlessSound(Clock& clock);
std::unique_ptr<HeadlessMusic> CreateHeadlessMusic(Clock& clock);

// Playing time of a Standard MIDI File in ms, following its tempo changes (SMPTE time divisions
// included). Answers -1 for a file that is not a readable SMF.
int64_t MidiDurationMs(std::span<const uint8_t> bytes);

} // namespace kov::platform
