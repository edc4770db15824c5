/*
 * Records input events as text lines of "milliseconds event" and passes each one on to the sink
 * set by Begin. A key-down that types a character is held as pending until its key-press arrives,
 * so the pair becomes one "down" line. Any other event first flushes a pending key as "keydown".
 * Joystick direction and each of sixteen buttons are recorded only when they change. Every line is
 * flushed to the file at once.
 */
#include "platform/InputRecorder.h"

#include "platform/InputScript.h"
#include "platform/Log.h"
#include "platform/VirtualKeys.h"

#include <cerrno>
#include <cstring>

namespace kov::platform {
namespace {

const char* ButtonName(int button) {
    // Any button other than 2 is recorded as left.
    return button == 2 ? "right" : "left";
}

} // namespace

std::unique_ptr<InputRecorder> InputRecorder::Open(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "w");
    if (!file) {
        Logf("%s: cannot create the input recording: %s", path.c_str(), std::strerror(errno));
        return nullptr;
    }
    return std::unique_ptr<InputRecorder>(new InputRecorder(file));
}

InputRecorder::~InputRecorder() {
    // A key still pending is written before the file closes.
    Flush();
    std::fclose(file_);
}

void InputRecorder::Begin(InputSink& target, uint64_t elapsedMs) {
    target_ = &target;
    // now_ stamps every line until the next Begin, so all events of one frame share a time.
    now_ = elapsedMs;
}

void InputRecorder::Write(uint64_t ms, const std::string& text) {
    std::fprintf(file_, "%llu %s\n", static_cast<unsigned long long>(ms), text.c_str());
    // Flushing each line keeps everything written so far in the file even if the process ends
    // abruptly.
    std::fflush(file_);
}

void InputRecorder::Flush() {
    if (!pendingKey_) return;
    // A pending key whose character never arrived is recorded at its own key-down time as
    // "keydown".
    Write(pendingMs_, "keydown " + KeyNameFromCode(pendingKey_));
    pendingKey_ = 0;
}

void InputRecorder::NoteSeed(uint32_t seed) {
    std::fprintf(file_, "# seed %u\n", unsigned(seed));
    std::fflush(file_);
}

void InputRecorder::NoteJoystick(const JoyPosition& position) {
    int direction = JoyDirectionFromAxes(position.x, position.y);
    // Only the low 16 bits are kept, matching the sixteen buttons compared below.
    uint32_t buttons = position.buttons & 0xFFFF;
    if (direction == joyDirection_ && buttons == joyButtons_) return;
    Flush();
    if (direction != joyDirection_) Write(now_, "joy " + std::to_string(direction));
    for (int n = 1; n <= 16; ++n) {
        uint32_t bit = 1u << (n - 1);
        // The XOR picks out the changed buttons: old 0b01 and new 0b10 write button 1 up and
        // button 2 down.
        if ((buttons ^ joyButtons_) & bit)
            Write(now_, "joybutton " + std::to_string(n) + ((buttons & bit) ? " down" : " up"));
    }
    joyDirection_ = direction;
    joyButtons_ = buttons;
}

void InputRecorder::FormKeyDown(int virtualKey) {
    Flush();
    // Shift is tracked so TypedCharacter can tell which character the next key types.
    if (virtualKey == vk::Shift) shiftHeld_ = true;
    if (int ch = TypedCharacter(virtualKey, shiftHeld_)) {
        pendingKey_ = virtualKey;
        pendingChar_ = ch;
        pendingMs_ = now_;
    } else {
        Write(now_, "down " + KeyNameFromCode(virtualKey));
    }
    if (target_) target_->FormKeyDown(virtualKey);
}

void InputRecorder::FormKeyUp(int virtualKey) {
    Flush();
    if (virtualKey == vk::Shift) shiftHeld_ = false;
    Write(now_, "up " + KeyNameFromCode(virtualKey));
    if (target_) target_->FormKeyUp(virtualKey);
}

void InputRecorder::FormKeyPress(int character) {
    // A press matching the pending character folds into a single "down" line at the key-down's
    // time. Any other press flushes the pending key first.
    if (pendingKey_ && character == pendingChar_) {
        Write(pendingMs_, "down " + KeyNameFromCode(pendingKey_));
        pendingKey_ = 0;
    } else {
        Flush();
        // Printable ASCII other than space is recorded as the character itself; space and the rest
        // as a number, so space becomes "char 32".
        if (character > 32 && character < 127)
            Write(now_, std::string("type ") + char(character));
        else
            Write(now_, "char " + std::to_string(character));
    }
    if (target_) target_->FormKeyPress(character);
}

void InputRecorder::FormMouseDown(int button, int x, int y) {
    Flush();
    Write(now_, "mousedown " + std::to_string(x) + " " + std::to_string(y) + " " + ButtonName(button));
    if (target_) target_->FormMouseDown(button, x, y);
}

void InputRecorder::FormMouseMove(int x, int y) {
    Flush();
    Write(now_, "mouse " + std::to_string(x) + " " + std::to_string(y));
    if (target_) target_->FormMouseMove(x, y);
}

void InputRecorder::FormMouseUp(int button, int x, int y) {
    Flush();
    Write(now_, "mouseup " + std::to_string(x) + " " + std::to_string(y) + " " + ButtonName(button));
    if (target_) target_->FormMouseUp(button, x, y);
}

} // namespace kov::platform
