// Writes a session's input as an input script (--record): every event the game's sink receives, with
// its time since the run started. Each line is flushed at once so that a crash keeps the file.
#pragma once

#include "platform/Platform.h"

#include <cstdio>
#include <memory>
#include <string>

namespace kov::platform {

class InputRecorder final : public InputSink {
public:
    // Answers nullptr (and a log line) when the file cannot be created.
    static std::unique_ptr<InputRecorder> Open(const std::string& path);
    ~InputRecorder() override;
    InputRecorder(const InputRecorder&) = delete;
    InputRecorder& operator=(const InputRecorder&) = delete;

    // Events that follow go to target and are written with time elapsedMs.
    void Begin(InputSink& target, uint64_t elapsedMs);
    // Writes what is still held back (a key-down waiting to see its typed character).
    void Flush();
    void NoteSeed(uint32_t seed);
    // Writes stick direction and button changes (joystick events do not pass through the sink).
    void NoteJoystick(const JoyPosition& position);

    void FormKeyDown(int virtualKey) override;
    void FormKeyUp(int virtualKey) override;
    void FormKeyPress(int character) override;
    void FormMouseDown(int button, int x, int y) override;
    void FormMouseMove(int x, int y) override;
    void FormMouseUp(int button, int x, int y) override;

private:
    explicit InputRecorder(std::FILE* file) : file_(file) {}
    void Write(uint64_t ms, const std::string& text);

    std::FILE* file_;
    InputSink* target_ = nullptr;
    uint64_t now_ = 0;
    bool shiftHeld_ = false;
    // A character key's down is written as "down KEY" when the window types its usual character
    // right after it, else as "keydown KEY" followed by the character actually typed.
    int pendingKey_ = 0;
    int pendingChar_ = 0;
    uint64_t pendingMs_ = 0;
    int joyDirection_ = 5;
    uint32_t joyButtons_ = 0;
};

} // namespace kov::platform
