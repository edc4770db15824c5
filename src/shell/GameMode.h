// A game mode: one step of a screen, called by the main loop while the mode is current.
#pragma once

namespace kov {

struct Game;

// The name is kept for the state dump and the log.
using ModeFn = void (*)(Game&);
struct GameModeRef {
    ModeFn fn = nullptr;
    const char* name = "";

    explicit operator bool() const { return fn != nullptr; }
    bool operator==(const GameModeRef& other) const { return fn == other.fn; }
};
#define KOV_MODE(procedure) (::kov::GameModeRef{&(procedure), #procedure})

} // namespace kov
