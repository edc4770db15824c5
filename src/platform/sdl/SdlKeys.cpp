/*
 * Translates SDL keys into the game's virtual-key codes and answers which of those codes are held.
 * VirtualKeyFromSdl tries the numeric pad by scancode, then the layout's keycode, then the key's
 * physical place for letters and digits. KeyStateMap::Rebuild runs every scancode through that
 * translation to list, per virtual key, the physical keys producing it, and IsDown reads those
 * scancodes from SDL's keyboard state. Until Rebuild runs, every list is empty and IsDown answers
 * false.
 */
#include "platform/sdl/SdlKeys.h"

#include "platform/VirtualKeys.h"

namespace kov::platform {
namespace {

// Matched by scancode rather than keycode, so the pad's codes do not depend on NumLock; any other
// scancode gives 0 and leaves the choice to the keycode.
int FromScancode(SDL_Scancode scancode) {
    switch (scancode) {
    case SDL_SCANCODE_KP_0:
        return vk::Numpad0;
    case SDL_SCANCODE_KP_1:
        return vk::Numpad0 + 1;
    case SDL_SCANCODE_KP_2:
        return vk::Numpad0 + 2;
    case SDL_SCANCODE_KP_3:
        return vk::Numpad0 + 3;
    case SDL_SCANCODE_KP_4:
        return vk::Numpad0 + 4;
    case SDL_SCANCODE_KP_5:
        return vk::Numpad0 + 5;
    case SDL_SCANCODE_KP_6:
        return vk::Numpad0 + 6;
    case SDL_SCANCODE_KP_7:
        return vk::Numpad0 + 7;
    case SDL_SCANCODE_KP_8:
        return vk::Numpad0 + 8;
    case SDL_SCANCODE_KP_9:
        return vk::Numpad0 + 9;
    case SDL_SCANCODE_KP_PERIOD:
        return vk::Decimal;
    case SDL_SCANCODE_KP_ENTER:
        return vk::Return;
    case SDL_SCANCODE_KP_PLUS:
        return vk::Add;
    case SDL_SCANCODE_KP_MINUS:
        return vk::Subtract;
    case SDL_SCANCODE_KP_MULTIPLY:
        return vk::Multiply;
    case SDL_SCANCODE_KP_DIVIDE:
        return vk::Divide;
    default:
        return 0;
    }
}

int FromKeycode(SDL_Keycode key) {
    // These ranges rely on both SDL's keycodes and the virtual codes running in order: 'c' gives
    // KeyA + 2, F3 gives F1 + 2.
    if (key >= SDLK_a && key <= SDLK_z) return vk::KeyA + int(key - SDLK_a);
    if (key >= SDLK_0 && key <= SDLK_9) return vk::Key0 + int(key - SDLK_0);
    if (key >= SDLK_F1 && key <= SDLK_F12) return vk::F1 + int(key - SDLK_F1);
    switch (key) {
    case SDLK_LEFT:
        return vk::Left;
    case SDLK_RIGHT:
        return vk::Right;
    case SDLK_UP:
        return vk::Up;
    case SDLK_DOWN:
        return vk::Down;
    case SDLK_RETURN:
        return vk::Return;
    case SDLK_ESCAPE:
        return vk::Escape;
    case SDLK_SPACE:
        return vk::Space;
    case SDLK_BACKSPACE:
        return vk::Back;
    case SDLK_TAB:
        return vk::Tab;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
        return vk::Shift;
    case SDLK_LCTRL:
    case SDLK_RCTRL:
        return vk::Control;
    case SDLK_LALT:
    case SDLK_RALT:
        return vk::Menu;
    case SDLK_HOME:
        return vk::Home;
    case SDLK_END:
        return vk::End;
    case SDLK_PAGEUP:
        return vk::Prior;
    case SDLK_PAGEDOWN:
        return vk::Next;
    case SDLK_INSERT:
        return vk::Insert;
    case SDLK_DELETE:
        return vk::Delete;
    case SDLK_PAUSE:
        return vk::Pause;
    case SDLK_CAPSLOCK:
        return vk::Capital;
    case SDLK_SEMICOLON:
        return vk::Semicolon;
    case SDLK_EQUALS:
        return vk::Plus;
    case SDLK_COMMA:
        return vk::Comma;
    case SDLK_MINUS:
        return vk::Minus;
    case SDLK_PERIOD:
        return vk::Period;
    case SDLK_SLASH:
        return vk::Slash;
    case SDLK_BACKQUOTE:
        return vk::Tilde;
    case SDLK_LEFTBRACKET:
        return vk::LeftBracket;
    case SDLK_BACKSLASH:
        return vk::Backslash;
    case SDLK_RIGHTBRACKET:
        return vk::RightBracket;
    case SDLK_QUOTE:
        return vk::Quote;
    default:
        return 0;
    }
}

// Layouts whose letter keys give no Latin keycode still need letters and digits: use the key's place.
int FromKeyPlace(SDL_Scancode scancode) {
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z)
        return vk::KeyA + int(scancode - SDL_SCANCODE_A);
    // Scancodes run 1..9 and then 0, while the virtual codes run 0..9, so 0 is mapped apart:
    // SDL_SCANCODE_3 gives Key0 + 1 + 2.
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9)
        return vk::Key0 + 1 + int(scancode - SDL_SCANCODE_1);
    if (scancode == SDL_SCANCODE_0) return vk::Key0;
    return 0;
}

} // namespace

int VirtualKeyFromSdl(SDL_Scancode scancode, SDL_Keycode key) {
    // A 0 from one step falls through to the next; a key none of them knows gives 0.
    if (int code = FromScancode(scancode)) return code;
    if (int code = FromKeycode(key)) return code;
    return FromKeyPlace(scancode);
}

void KeyStateMap::Rebuild() {
    // Cleared first so that keys the previous layout gave a code no longer count for it.
    for (auto& list : scancodes_) list.clear();
    for (int sc = 0; sc < SDL_NUM_SCANCODES; ++sc) {
        auto scancode = SDL_Scancode(sc);
        int code = VirtualKeyFromSdl(scancode, SDL_GetKeyFromScancode(scancode));
        // Codes outside 1..255 have no slot and are dropped. One code may collect several keys, as
        // both shift keys do under vk::Shift.
        if (code > 0 && code < int(scancodes_.size())) scancodes_[size_t(code)].push_back(scancode);
    }
}

bool KeyStateMap::IsDown(int virtualKey) const {
    // Codes 0 and out-of-table codes are never down.
    if (virtualKey <= 0 || virtualKey >= int(scancodes_.size())) return false;
    int count = 0;
    const Uint8* state = SDL_GetKeyboardState(&count);
    for (SDL_Scancode sc : scancodes_[size_t(virtualKey)])
        if (int(sc) < count && state[sc]) return true;
    return false;
}

} // namespace kov::platform
