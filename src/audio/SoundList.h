// Sound effects: WAV entries of the sound archive, played from a small cache of loaded buffers.
// Any object plays a sound by entry name with a stereo position; a sound that is still playing
// gets a second copy in its own buffer, and the cache holds at most nine buffers.
#pragma once

#include "audio/Wave.h"
#include "io/Stuff.h"
#include "platform/Platform.h"

#include <array>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace kov {

// One sound played, for the state dump and tests.
struct PlayedSound {
    std::string name;
    int pan = 0;
    uint32_t ms = 0; // clock tick when it was asked for
};

class tsoundlist {
public:
    static constexpr size_t kMaxRecords = 9;
    static constexpr size_t kHistorySize = 16;

    // Opens the sound archive; a missing archive leaves a list that plays nothing.
    // The device and the clock (for the history's times; may be null) must outlive the list.
    tsoundlist(platform::Sound& device, const std::string& archiveFile, platform::Clock* clock = nullptr);
    tsoundlist(platform::Sound& device, std::unique_ptr<tStuff> archive, platform::Clock* clock = nullptr);
    ~tsoundlist();
    tsoundlist(const tsoundlist&) = delete;
    tsoundlist& operator=(const tsoundlist&) = delete;

    // Start-up of the sound device: true when it can play (the answer becomes SoundAvailable).
    // level 0 normal, 1 priority, 2 exclusive; kept for the caller's sake, the mixer has one level.
    bool InitSound(int level = 1);
    // Releases every buffer; later requests play nothing until InitSound runs again.
    void DoneSound();
    bool SoundAvailable() const { return soundAvailable_; }

    // The sound-effects switch lives with the game (the S key flips it); the list reads it on every
    // request. Without a bound flag, effects are on.
    void BindSoundEnabled(const bool* soundEnabled) { soundEnabled_ = soundEnabled; }

    // Plays an entry once; pan from -10000 (left) to 10000 (right).
    void PlaySound(const std::string& name, int pan);
    // Loads an entry into a new device buffer. Answers false when the entry does not exist; true
    // otherwise, with buffer 0 when the entry is not a playable WAV (one log line per name).
    bool LoadWave(const std::string& name, platform::Sound::Handle& buffer);

    // Cache records from newest to oldest (entry names).
    std::vector<std::string> CachedNames() const;
    size_t CacheSize() const { return records_.size(); }
    // The last n sounds played (oldest first), at most kHistorySize.
    std::vector<PlayedSound> LastPlayed(size_t n) const;
    tStuff* Archive() { return archive_.get(); }

private:
    struct Record {
        platform::Sound::Handle buffer = 0;
        std::string name;
    };
    void Remember(const std::string& name, int pan);
    void ReleaseAll();

    platform::Sound& device_;
    std::unique_ptr<tStuff> archive_;
    platform::Clock* clock_;
    std::vector<Record> records_; // newest first
    const bool* soundEnabled_ = nullptr;
    bool soundAvailable_ = false;
    std::set<std::string> reported_; // names already logged as unplayable
    std::array<PlayedSound, kHistorySize> history_{};
    size_t historyCount_ = 0;
    size_t historyNext_ = 0;
};

// Stereo position for a screen column: (10000 div h) x (x - h) with h = half the screen width.
int PanForX(int x, int screenWidth = 640);

} // namespace kov
