// Joystick 1: detection, calibration from the device's axis range, and polling into direction and
// button bits. Each poll queues a value only when the directions or buttons changed.
#pragma once

#include "input/KeyBuffer.h"
#include "platform/Platform.h"

#include <cstdint>

namespace kov {

// The last direction and button values queued. They belong to the game, not to one joystick object,
// so a joystick created for a new game does not queue the unchanged stick position again.
struct JoyLastQueued {
    uint16_t buttons = 0;
    uint16_t directions = 0;
};

// Direction bits: the exact direction's bit is its numeric-keypad number minus one, and bits 1, 3, 5
// and 7 are also set for any downward, leftward, rightward and upward direction.
enum JoyDirectionBits : uint16_t {
    JoyDownBit = 2,
    JoyLeftBit = 8,
    JoyCentreBit = 16,
    JoyRightBit = 32,
    JoyUpBit = 128,
};

class Tjoy {
public:
    // Detects and calibrates (Init). Either buffer may be null.
    Tjoy(platform::Input& input, TJoyBuff* dirBuffer, TJoyBuff* buttonBuffer, JoyLastQueued& last);

    // present := the position query succeeds; error := not present; calibrates when present.
    void Init();
    // Thresholds from the device's axis range; the range minimum is not added (axes start at 0).
    void Calibrate();
    // Reads the stick, sets buttons and directions, and queues the changes.
    void Poll();
    // n = 1..4: bit n - 1 of the buttons of the last poll.
    bool ButtonDown(int n) const { return n >= 1 && n <= 16 && (buttons >> (n - 1)) & 1u; }
    // n = 1..9, numbered like a numeric keypad: 2 down, 4 left, 6 right, 8 up.
    bool DirectionHeld(int n) const { return n >= 1 && n <= 16 && (directions >> (n - 1)) & 1u; }

    // State of the last query and poll (read by the screens and the hero).
    bool error = false;
    platform::JoyPosition position;
    int32_t xLow = 0, xHigh = 0, yLow = 0, yHigh = 0;
    uint16_t buttons = 0;
    uint16_t directions = 0;
    bool present = false;

private:
    platform::Input& input_;
    TJoyBuff* dirBuffer_;
    TJoyBuff* buttonBuffer_;
    JoyLastQueued& last_;
};

} // namespace kov
