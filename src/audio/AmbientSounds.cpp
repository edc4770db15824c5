/*
 * Loads ambient sound names from a text file and, on each timer event, counts ticks and plays a
 * random name once the count reaches a threshold that is drawn again after every sound.
 * Timer1Timer plays nothing until LoadNames has filled AmbientSoundNames.
 */
#include "audio/AmbientSounds.h"

#include "platform/Files.h"

#include <algorithm>

namespace kov {

bool AmbientSounds::LoadNames(const std::string& path) {
    // Cleared first, so a failed read leaves an empty list rather than the previous one.
    AmbientSoundNames.clear();
    std::vector<uint8_t> bytes;
    if (!files::ReadAll(path, bytes)) return false;
    std::string line;
    auto flush = [&] {
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
            line.pop_back();
        if (!line.empty()) AmbientSoundNames.push_back(line);
        line.clear();
    };
    for (uint8_t c : bytes) {
        if (c == '\n')
            flush();
        else
            line.push_back(char(c));
    }
    flush();
    return true;
}

void AmbientSounds::Timer1Timer(tsoundlist& sounds, Random& random) {
    if (!AmbientSoundsOn) return;
    // With AmbientRandom 0 (its start) the threshold is (0-10)*5+100 = 50 ticks; with 9 it is 95.
    const int32_t threshold = (AmbientRandom - AmbientRange) * AmbientStep + AmbientBase;
    if (threshold <= AmbientTicks && !AmbientSoundNames.empty()) {
        const int count = int(AmbientSoundNames.size());
        // The pick repeats until it differs from the last sound; a list without any other name
        // would never end that search, so there the repeat is accepted.
        const bool anotherExists = std::any_of(AmbientSoundNames.begin(), AmbientSoundNames.end(),
                                               [&](const std::string& n) { return n != LastAmbientSound; });
        const std::string* name = &AmbientSoundNames[size_t(random.Next(count))];
        while (anotherExists && *name == LastAmbientSound)
            name = &AmbientSoundNames[size_t(random.Next(count))];
        sounds.PlaySound(*name, 0);
        // The count restarts at 0, and the increment below makes it 1 on this same event.
        AmbientTicks = 0;
        LastAmbientSound = *name;
        AmbientRandom = random.Next(10);
    }
    ++AmbientTicks;
}

} // namespace kov
