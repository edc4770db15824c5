// Immediate key state: whether a key is down at this moment, unless a GUI screen is recording text.
#pragma once

#include "input/KeyBuffer.h"
#include "platform/Platform.h"

namespace kov {

class TKey {
public:
    TKey(platform::Input& input, const TKeyBuff& buffer) : input_(input), buffer_(buffer) {}

    // False while the key buffer records typed text; otherwise the platform's key state (virtual-key code).
    bool IsKeyDown(int virtualKey) const;

private:
    platform::Input& input_;
    const TKeyBuff& buffer_;
};

} // namespace kov
