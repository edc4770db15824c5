// The loop that runs the current game mode, the window timers and the music's end notification.
#pragma once

#include "shell/Game.h"

namespace kov {

// Calls the current mode repeatedly while the window has focus, until the game quits or the window
// closes. Answers the exit code.
int RunMainLoop(Game& game);

// One pass of the loop: events, due timer events, the music notification, one mode step.
// Answers false when the run is over.
bool IdleStep(Game& game);

} // namespace kov
