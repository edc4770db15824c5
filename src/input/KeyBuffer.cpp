/*
 * Both queues share three helpers: removal takes the oldest value, matching looks only at its low
 * byte, and text is built from low bytes. Recording start and stop only switch KeyPolling and
 * empty the queue, so keys queued before a screen opens never reach it.
 */
#include "input/KeyBuffer.h"

#include <cctype>

namespace kov {
namespace {

int32_t PopOldest(std::deque<int32_t>& queue) {
    if (queue.empty()) return 0;
    const int32_t value = queue.front();
    queue.pop_front();
    return value;
}

bool MatchOldest(std::deque<int32_t>& queue, int32_t value, bool remove) {
    if (queue.empty()) return false;
    // Only the low byte is compared, so a value argument above 255 never matches.
    const bool match = (queue.front() & 0xFF) == value;
    if (remove) queue.pop_front();
    return match;
}

std::string LowBytes(const std::deque<int32_t>& queue) {
    std::string text;
    text.reserve(queue.size());
    for (int32_t value : queue) text.push_back(char(value & 0xFF));
    return text;
}

} // namespace

int32_t TKeyBuff::RemoveKey() {
    return PopOldest(queue_);
}
bool TKeyBuff::getkey(int32_t value, bool remove) {
    return MatchOldest(queue_, value, remove);
}

void TKeyBuff::StartRec() {
    KeyPolling = false;
    ClearKey();
}

void TKeyBuff::StopRec() {
    KeyPolling = true;
    ClearKey();
}

std::string TKeyBuff::GetStr() const {
    return LowBytes(queue_);
}

bool TKeyBuff::EndsWithUpper(std::string_view text) const {
    // A text longer than the queue cannot be its ending. text itself is compared unchanged, so a
    // lower-case letter in it never matches.
    if (text.size() > queue_.size()) return false;
    auto value = queue_.end() - std::ptrdiff_t(text.size());
    for (size_t i = 0; i < text.size(); ++i, ++value)
        if (std::toupper(*value & 0xFF) != static_cast<unsigned char>(text[i])) return false;
    return true;
}

int32_t TJoyBuff::RemoveJoy() {
    return PopOldest(queue_);
}
bool TJoyBuff::getJoy(int32_t value, bool remove) {
    return MatchOldest(queue_, value, remove);
}
std::string TJoyBuff::GetStr() const {
    return LowBytes(queue_);
}

} // namespace kov
