/*
 * Binds the running game's platform, data folder and parameters, and forwards sound, music and
 * joystick calls to services the context owns. Each forwarding call does nothing while its service
 * is unset.
 */
#include "world/PlayContext.h"

#include "audio/AmbientSounds.h"
#include "audio/MusicPlayer.h"
#include "audio/SoundList.h"
#include "world/Script.h"
#include "world/World.h"

namespace kov {

// KeyState is bound to KeyBuffer, which the header declares earlier, so the buffer is already
// built.
PlayContext::PlayContext(platform::Platform& platform_, std::string dataDir_,
                         std::vector<std::string> params_)
    : platform(platform_), dataDir(std::move(dataDir_)), params(std::move(params_)),
      KeyState(*platform_.input, KeyBuffer) {}

PlayContext::~PlayContext() = default;

void PlayContext::PlaySound(const std::string& name, int pan) {
    if (SoundList) SoundList->PlaySound(name, pan);
}

void PlayContext::PlayMusic(const std::string& name) {
    if (MediaPlayer1) MediaPlayer1->PlayMusic(name);
}

void PlayContext::StopMusic() {
    if (MediaPlayer1) MediaPlayer1->StopMusic();
}

void PlayContext::ClearInputQueues() {
    JoyDirBuffer.ClearJoy();
    JoyButtonBuffer.ClearJoy();
    KeyBuffer.ClearKey();
}

void PlayContext::PollJoystick() {
    // Skips a joystick object that reports itself absent.
    if (Joystick && Joystick->present) Joystick->Poll();
}

} // namespace kov
