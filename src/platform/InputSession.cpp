/*
 * Builds a run's input session from the backend options and routes each pump's events through it.
 * Open loads the script before creating the record file, so a bad script fails before any file is
 * made; either failure drops the whole session. Begin puts the recorder in front of the game, so
 * both scripted and backend events reach it.
 */
#include "platform/InputSession.h"

#include "platform/Log.h"

namespace kov::platform {

std::unique_ptr<InputSession> InputSession::Open(const BackendOptions& options) {
    auto session = std::make_unique<InputSession>();
    if (!options.inputScript.empty()) {
        InputScript script;
        std::string error;
        if (!LoadInputScript(options.inputScript, script, error)) {
            Log(error);
            return nullptr;
        }
        session->script_ = std::make_unique<ScriptedInput>(std::move(script));
    }
    if (!options.recordFile.empty()) {
        session->recorder_ = InputRecorder::Open(options.recordFile);
        if (!session->recorder_) return nullptr;
    }
    return session;
}

// The recorder is given its time and target before the script delivers, so a replayed run's
// recording also holds the script's events.
InputSink& InputSession::Begin(uint64_t elapsedMs, InputSink& game) {
    InputSink* target = &game;
    if (recorder_) {
        recorder_->Begin(game, elapsedMs);
        target = recorder_.get();
    }
    if (script_) script_->Deliver(elapsedMs, *target);
    return *target;
}

void InputSession::End(const JoyPosition* joystick) {
    if (!recorder_) return;
    if (joystick) recorder_->NoteJoystick(*joystick);
    recorder_->Flush();
}

bool InputSession::ScriptJoystick(JoyPosition& out) const {
    if (!script_ || !script_->JoystickPresent()) return false;
    out = script_->Joystick();
    return true;
}

} // namespace kov::platform
