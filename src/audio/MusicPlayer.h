// Music: one MIDI piece at a time, restarted whenever it plays to its end, so every piece loops
// until another is chosen. Names are the game's own ("music\town.mid"), resolved under the data folder.
#pragma once

#include "platform/Platform.h"

#include <string>

namespace kov {

class MusicPlayer {
public:
    // The device must outlive the player.
    MusicPlayer(platform::Music& device, std::string dataDir);

    // The music switch (from the start-up choice; the M key flips it).
    bool MusicEnabled = true;

    // If MusicEnabled: close the current piece, open name and play it. A name that is not in the
    // data folder leaves the current music playing (one log line).
    void PlayMusic(const std::string& name);
    // Closes the current piece.
    void StopMusic();
    // The menu's start: open and play name without closing first (also only if MusicEnabled).
    void OpenAndPlay(const std::string& name);
    // Call once per step (the device's end-of-piece notice): restarts a piece that played to its
    // end. Answers true when it did.
    bool MediaPlayer1Notify();

    // The open piece as the game named it; empty when none is open.
    const std::string& CurrentFile() const { return current_; }
    // Whether name exists under the data folder (the level start checks this before asking).
    bool Exists(const std::string& name) const;

private:
    std::string ResolveOrLog(const std::string& name);

    platform::Music& device_;
    std::string dataDir_;
    std::string current_;
    std::string lastMissing_;
};

} // namespace kov
