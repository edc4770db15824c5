// Windows virtual-key codes: the key numbers the game's input queues and key-state queries use.
#pragma once

namespace kov::vk {

constexpr int Back = 8, Tab = 9, Return = 13, Shift = 16, Control = 17, Menu = 18; // Menu is Alt
constexpr int Pause = 19, Capital = 20, Escape = 27, Space = 32;
constexpr int Prior = 33, Next = 34, End = 35, Home = 36; // Prior/Next are Page Up/Down
constexpr int Left = 37, Up = 38, Right = 39, Down = 40;
constexpr int Insert = 45, Delete = 46;
constexpr int Key0 = 48; // '0'..'9' are 48..57
constexpr int KeyA = 65; // 'A'..'Z' are 65..90
constexpr int Numpad0 = 96; // numeric pad 0..9 are 96..105
constexpr int Multiply = 106, Add = 107, Subtract = 109, Decimal = 110, Divide = 111;
constexpr int F1 = 112; // F1..F12 are 112..123
constexpr int Semicolon = 186, Plus = 187, Comma = 188, Minus = 189, Period = 190, Slash = 191, Tilde = 192;
constexpr int LeftBracket = 219, Backslash = 220, RightBracket = 221, Quote = 222;

constexpr bool IsCharacterKey(int code) {
    // Keys that reach the game as typed characters rather than as key-down codes.
    return code == Back || code == Return || code == Escape || code == Space || (code >= 48 && code <= 57) ||
           (code >= 65 && code <= 90);
}

} // namespace kov::vk
