// Replays a parsed input script: delivers due events to the game's sink and keeps the scripted key
// and joystick state that the backends' Input answers from.
#pragma once

#include "platform/InputScript.h"
#include "platform/Platform.h"

#include <array>

namespace kov::platform {

class ScriptedInput {
public:
    explicit ScriptedInput(InputScript script);

    // Delivers, in order, every event whose time is at or before elapsedMs (since the run started).
    void Deliver(uint64_t elapsedMs, InputSink& sink);
    bool Finished() const { return next_ >= script_.events.size(); }

    bool IsKeyDown(int virtualKey) const;
    // The scripted stick exists only when the script uses it.
    bool JoystickPresent() const { return script_.usesJoystick; }
    JoyPosition Joystick() const { return joystick_; }
    std::optional<uint32_t> Seed() const { return script_.seed; }

private:
    void Apply(const ScriptEvent& e, InputSink& sink);

    InputScript script_;
    size_t next_ = 0;
    std::array<bool, 256> keys_{};
    JoyPosition joystick_{32767, 32767, 0, 0};
};

} // namespace kov::platform
