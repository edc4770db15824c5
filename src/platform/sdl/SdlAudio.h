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

// SDL_mixer's fluidsynth player turns the music volume into the synthesiser's gain (volume / 128), and
// fluidsynth clips its own output: at the mixer's full volume (gain 1.0, five times fluidsynth's default)
// a busy piece clips hundreds of times a second. The game's full music level is this mixer volume: the
// loudest piece peaks a few dB under the sound effects (which peak at -2 dBFS) and never clips.
inline constexpr int kFullMusicLevel = 32;

// Mixer volumes (0..128) for the game's volume settings (0..100).
int SoundMixerVolume(int percent);
int MusicMixerVolume(int percent);

// DirectSound-style pan (hundredths of a decibel of attenuation on the far side) as mixer volumes 0..255.
void PanToVolumes(int pan, int& left, int& right);

} // namespace kov::platform
