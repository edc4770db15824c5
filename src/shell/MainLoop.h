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

// One play frame: the map, the objects, the over layer and the status, then presented.
void DrawFrame(Game& game);
// Play: logic in fixed 25 ms steps, frames paced by the cost of the last one.
void PlayMode(Game& game);
// A new game: a new world and the start level; then play.
void StartNewGame(Game& game);
// A world without a level (a saved game supplies it); then play.
void PrepareWorld(Game& game);
void ResumePlay(Game& game);
// Frees the world and returns to the main menu.
void LeaveToMenu(Game& game);

} // namespace kov
