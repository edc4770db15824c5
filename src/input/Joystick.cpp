#include "input/Joystick.h"

namespace kov {
namespace {

void Thresholds(uint32_t minimum, uint32_t maximum, int32_t& low, int32_t& high) {
    const auto range = int32_t(int64_t(maximum) - int64_t(minimum));
    const int32_t centre = range / 2;
    const int32_t quarter = range / 4;
    low = centre - quarter;
    high = centre + quarter;
}

} // namespace

Tjoy::Tjoy(platform::Input& input, TJoyBuff* dirBuffer, TJoyBuff* buttonBuffer, JoyLastQueued& last)
    : input_(input), dirBuffer_(dirBuffer), buttonBuffer_(buttonBuffer), last_(last) {
    Init();
}

void Tjoy::Init() {
    platform::JoyPosition probe;
    present = input_.JoyGetPos(probe);
    error = !present;
    if (present) Calibrate();
}

void Tjoy::Calibrate() {
    // A device that does not report its range gets the default one of the platform (0..65535) rather
    // than thresholds from whatever the failed query left behind.
    platform::JoyCaps caps;
    if (!input_.JoyGetDevCaps(caps)) caps = platform::JoyCaps();
    Thresholds(caps.xMin, caps.xMax, xLow, xHigh);
    Thresholds(caps.yMin, caps.yMax, yLow, yHigh);
}

void Tjoy::Poll() {
    buttons = 0;
    directions = 0;
    error = !input_.JoyGetPos(position);
    if (error) return;

    // Column 0 left, 1 middle, 2 right; row 0 down, 3 middle, 6 up: column + row is the keypad number
    // minus one. Compared in 64 bits, as the unsigned axis value may exceed the signed threshold range.
    int column = 1, row = 3;
    uint16_t any = 0;
    if (int64_t(position.x) < xLow) {
        column = 0;
        any |= JoyLeftBit;
    } else if (int64_t(position.x) >= xHigh) {
        column = 2;
        any |= JoyRightBit;
    }
    if (int64_t(position.y) < yLow) {
        row = 6;
        any |= JoyUpBit;
    } else if (int64_t(position.y) >= yHigh) {
        row = 0;
        any |= JoyDownBit;
    }
    directions = uint16_t(any | (1u << (column + row)));
    buttons = uint16_t(position.buttons & 0xFFFF);

    if (buttonBuffer_ && buttons != last_.buttons) {
        buttonBuffer_->AddJoy(buttons);
        last_.buttons = buttons;
    }
    if (dirBuffer_ && directions != last_.directions) {
        dirBuffer_->AddJoy(directions);
        last_.directions = directions;
    }
}

} // namespace kov
