// Screens opened over another mode (a film, the credits; help, questions and the inventory later) share
// one rule: opening remembers the running mode, closing hands back to it.
#pragma once

#include "shell/Game.h"

namespace kov {

// Makes `mode` current and remembers in returnMode the mode it was opened over. A screen opened again
// while it runs keeps the mode it was first opened over: remembering itself, it would never hand back.
inline void OpenOver(Game& game, GameModeRef mode, GameModeRef& returnMode) {
    if (!(game.GameMode == mode)) returnMode = game.GameMode;
    game.GameMode = mode;
}

inline void HandBack(Game& game, GameModeRef returnMode) {
    game.GameMode = returnMode;
}

} // namespace kov
