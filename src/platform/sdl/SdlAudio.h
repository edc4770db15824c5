// Sound effects and music through SDL2_mixer: each loaded sound is a chunk played on a free mixer
// channel with its pan as left/right volumes; MIDI goes through fluidsynth with a General MIDI soundfont.
#pragma once

#include "platform/Platform.h"

#include <memory>

namespace kov::platform {

// Opens the audio device (shared by both). When it cannot be opened, Available() answers false and
// one log line says why; nothing is loaded or played.
std::unique_ptr<Sound> CreateSdlSound(const BackendOptions& options);
std::unique_ptr<Music> CreateSdlMusic(const BackendOptions& options);

// The soundfont music uses: options.soundFont, else $KOVRANT_SOUNDFONT, else the first General MIDI
// soundfont found in the usual places. Empty when none exists.
std::string FindSoundFont(const BackendOptions& options);

// DirectSound-style pan (hundredths of a decibel of attenuation on the far side) as mixer volumes 0..255.
void PanToVolumes(int pan, int& left, int& right);

} // namespace kov::platform
