// Ambient sounds: while a level asks for them, a random name of "rndsnd.txt" plays every 50 to 95
// timer events, never the same one twice in a row.
#pragma once

#include "audio/SoundList.h"
#include "core/Random.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kov {

class AmbientSounds {
public:
    static constexpr int32_t AmbientBase = 100;
    static constexpr int32_t AmbientRange = 10;
    static constexpr int32_t AmbientStep = 5;

    // Reads the name list (one entry name per line; blank lines are left out). A missing file
    // leaves the list empty, so no ambient sound ever plays.
    bool LoadNames(const std::string& path);

    // One Timer1 event.
    void Timer1Timer(tsoundlist& sounds, Random& random);

    std::vector<std::string> AmbientSoundNames;
    bool AmbientSoundsOn = false;
    bool AmbientSoundsSaved = false;
    int32_t AmbientTicks = 0;
    int32_t AmbientRandom = 0;
    std::string LastAmbientSound;
};

} // namespace kov
