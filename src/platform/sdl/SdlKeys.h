// SDL keys -> Windows virtual-key codes, the numbers the game's input queues use.
#pragma once

#include <SDL.h>

#include <array>
#include <vector>

namespace kov::platform {

// 0 for a key the game has no code for. The numeric pad always gives its NUM codes (by scancode), so
// that the pad behaves the same with NumLock on or off.
int VirtualKeyFromSdl(SDL_Scancode scancode, SDL_Keycode key);

// Which physical keys produce each virtual key under the current keyboard layout.
class KeyStateMap {
public:
    void Rebuild();
    bool IsDown(int virtualKey) const;

private:
    std::array<std::vector<SDL_Scancode>, 256> scancodes_;
};

} // namespace kov::platform
