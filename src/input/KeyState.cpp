/*
 * Key presses count only while the shared key buffer is not recording text.
 */
#include "input/KeyState.h"

namespace kov {

bool TKey::IsKeyDown(int virtualKey) const {
    return buffer_.KeyPolling && input_.IsKeyDown(virtualKey);
}

} // namespace kov
