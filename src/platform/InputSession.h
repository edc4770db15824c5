// The input a run replays and records, shared by both backends: the --input script and the
// --record file. Each Pump: Begin (scripted events are delivered), the backend's real events go to
// the sink Begin answers, then End.
#pragma once

#include "platform/InputRecorder.h"
#include "platform/Platform.h"
#include "platform/ScriptedInput.h"

#include <memory>
#include <optional>

namespace kov::platform {

class InputSession {
public:
    // Loads the script and creates the recording the options ask for. Answers nullptr (with one log
    // line naming the file and line) when the script is bad or the recording cannot be created.
    static std::unique_ptr<InputSession> Open(const BackendOptions& options);

    // Delivers the scripted events due at elapsedMs and answers the sink the backend's own events go to
    // (the recorder in front of the game's sink when recording).
    InputSink& Begin(uint64_t elapsedMs, InputSink& game);
    // Ends a pump: records the joystick state (when one is present) and flushes the recording.
    void End(const JoyPosition* joystick);

    bool IsKeyDown(int virtualKey) const { return script_ && script_->IsKeyDown(virtualKey); }
    // The scripted stick position; false when the script uses no joystick.
    bool ScriptJoystick(JoyPosition& out) const;
    std::optional<uint32_t> Seed() const { return script_ ? script_->Seed() : std::nullopt; }
    void NoteSeed(uint32_t seed) {
        if (recorder_) recorder_->NoteSeed(seed);
    }

private:
    std::unique_ptr<ScriptedInput> script_;
    std::unique_ptr<InputRecorder> recorder_;
};

} // namespace kov::platform
