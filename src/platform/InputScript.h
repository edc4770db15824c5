// Scripted input: a text file of timed input events, replayed into the game as a real window would
// deliver them (see docs/input-scripts.md). Recordings of a session use the same format.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kov::platform {

// One input event after expansion (a "press" line becomes a key-down and a key-up 25 ms later).
struct ScriptEvent {
    enum class Kind : uint8_t {
        KeyDown,      // key state down, FormKeyDown, and the key's typed character if it has one
        KeyDownRaw,   // key state down and FormKeyDown only ("keydown": its character is a separate line)
        KeyUp,        // key state up, FormKeyUp
        Char,         // FormKeyPress(code)
        MouseMove,    // FormMouseMove(x, y)
        MouseDown,    // FormMouseDown(button, x, y)
        MouseUp,      // FormMouseUp(button, x, y)
        JoyDirection, // scripted stick position, keypad numbering 1..9
        JoyButton,    // scripted button n (1-based) goes down (down true) or up
    };
    uint32_t ms = 0; // since the run started
    Kind kind = Kind::KeyDown;
    int code = 0; // virtual key, character, keypad direction or button number
    int x = 0, y = 0;
    int button = 1; // mouse: 1 left, 2 right
    bool down = false;

    bool operator==(const ScriptEvent&) const = default;
};

struct InputScript {
    std::vector<ScriptEvent> events; // in delivery order
    std::optional<uint32_t> seed;    // from a "# seed N" line
    bool usesJoystick = false;       // any "joy" or "joybutton" line
};

// One logic step: a "press" or "click" releases this long after it went down.
constexpr uint32_t ScriptReleaseDelayMs = 25;
// The latest time a script may give. Every event a line makes, the release of a press or click
// included, falls at or before it, so every event of a script can be written back as a line.
constexpr uint32_t ScriptMaxMs = UINT32_MAX - ScriptReleaseDelayMs;

// Parses script text. On a bad line answers false and sets error to "<fileName>:<line>: <reason>".
bool ParseInputScript(std::string_view text, const std::string& fileName, InputScript& out,
                      std::string& error);
// Reads and parses a script file; error as above (or naming the file when it cannot be read).
bool LoadInputScript(const std::string& path, InputScript& out, std::string& error);

// Key names of the format ("LEFT", "F1", "NUM0", "A", "7" ...), case-insensitive. Any other code
// is written and read as "VK<number>". Answers -1 for an unknown name.
int KeyCodeFromName(std::string_view name);
std::string KeyNameFromCode(int virtualKey);

// The character a window types for a key going down, or 0 for a key that types nothing.
int TypedCharacter(int virtualKey, bool shiftHeld);

// Keypad direction (1..9, 5 centre) -> stick axis positions for a 0..65535 range, and back.
void JoyAxesFromDirection(int direction, uint32_t& x, uint32_t& y);
int JoyDirectionFromAxes(uint32_t x, uint32_t y);

} // namespace kov::platform
