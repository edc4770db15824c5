/*
 * Replays a script's time-stamped events in order. Deliver applies each event that has come due,
 * and Apply forwards it to the sink while updating the key array and joystick state that IsKeyDown
 * and Joystick answer from.
 */
#include "platform/ScriptedInput.h"

#include "platform/VirtualKeys.h"

namespace kov::platform {

ScriptedInput::ScriptedInput(InputScript script) : script_(std::move(script)) {}

void ScriptedInput::Deliver(uint64_t elapsedMs, InputSink& sink) {
    // next_ only moves forward, so each event is applied once. An event stored after a later-timed
    // one waits until that one is due.
    while (next_ < script_.events.size() && script_.events[next_].ms <= elapsedMs)
        Apply(script_.events[next_++], sink);
}

bool ScriptedInput::IsKeyDown(int virtualKey) const {
    return virtualKey >= 0 && virtualKey < int(keys_.size()) && keys_[size_t(virtualKey)];
}

void ScriptedInput::Apply(const ScriptEvent& e, InputSink& sink) {
    using Kind = ScriptEvent::Kind;
    // Codes outside 0..255 still reach the sink but leave keys_ unchanged.
    bool validKey = e.code >= 0 && e.code < int(keys_.size());
    switch (e.kind) {
    case Kind::KeyDown:
    case Kind::KeyDownRaw:
        if (validKey) keys_[size_t(e.code)] = true;
        sink.FormKeyDown(e.code);
        // KeyDownRaw sends only the key-down, without a typed character.
        if (e.kind == Kind::KeyDown) {
            // A real window follows the key-down of a character key with its typed character.
            if (int ch = TypedCharacter(e.code, IsKeyDown(vk::Shift))) sink.FormKeyPress(ch);
        }
        break;
    case Kind::KeyUp:
        if (validKey) keys_[size_t(e.code)] = false;
        sink.FormKeyUp(e.code);
        break;
    case Kind::Char:
        sink.FormKeyPress(e.code);
        break;
    case Kind::MouseMove:
        sink.FormMouseMove(e.x, e.y);
        break;
    case Kind::MouseDown:
        sink.FormMouseDown(e.button, e.x, e.y);
        break;
    case Kind::MouseUp:
        sink.FormMouseUp(e.button, e.x, e.y);
        break;
    case Kind::JoyDirection:
        JoyAxesFromDirection(e.code, joystick_.x, joystick_.y);
        break;
    case Kind::JoyButton:
        // Button numbers count from 1: button 1 is bit 0 and button 3 is bit 2.
        if (e.down)
            joystick_.buttons |= 1u << (e.code - 1);
        else
            joystick_.buttons &= ~(1u << (e.code - 1));
        break;
    }
}

} // namespace kov::platform
