// First-in, first-out input queues: typed characters and key codes (TKeyBuff), and joystick direction
// and button changes (TJoyBuff). Menus, GUI screens and the cheat-code check take values out of them.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

namespace kov {

class TKeyBuff {
public:
    // True while the game reads keys directly; false while a GUI screen records typed text.
    bool KeyPolling = true;

    void AddKey(int32_t value) { queue_.push_back(value); }
    // The oldest value, dropped from the queue; 0 when empty.
    int32_t RemoveKey();
    char RemoveKeyChar() { return char(RemoveKey() & 0xFF); }
    void ClearKey() { queue_.clear(); }
    // Whether the oldest value's low byte equals value (false when empty). With remove, the oldest value
    // is dropped whether or not it matched.
    bool getkey(int32_t value, bool remove);
    // The newest value; 0 when empty.
    int32_t lastkey() const { return queue_.empty() ? 0 : queue_.back(); }
    // A GUI screen opens: typed text collects here and the hero ignores the keyboard.
    void StartRec();
    // The GUI screen closes: back to direct key reading.
    void StopRec();
    // The queued values, oldest first, each as the character of its low byte.
    std::string GetStr() const;
    // Whether the newest values' characters, upper-cased, end with text (without building GetStr).
    bool EndsWithUpper(std::string_view text) const;
    int32_t Count() const { return int32_t(queue_.size()); }
    int32_t RepeatDelay() const { return 0; }

private:
    std::deque<int32_t> queue_;
};

class TJoyBuff {
public:
    void AddJoy(int32_t value) { queue_.push_back(value); }
    int32_t RemoveJoy();
    char RemoveJoyChar() { return char(RemoveJoy() & 0xFF); }
    void ClearJoy() { queue_.clear(); }
    bool getJoy(int32_t value, bool remove);
    int32_t GetLastJoy() const { return queue_.empty() ? 0 : queue_.back(); }
    // The joystick queues have no recording mode: both only clear the queue.
    void StartRec() { ClearJoy(); }
    void StopRec() { ClearJoy(); }
    std::string GetStr() const;
    int32_t Count() const { return int32_t(queue_.size()); }

private:
    std::deque<int32_t> queue_;
};

// Whether bit n - 1 of a queued joystick value is set (n = 1..32).
constexpr bool JoyBit(int n, int32_t value) {
    return n >= 1 && n <= 32 && ((uint32_t(value) >> (n - 1)) & 1u);
}

} // namespace kov
