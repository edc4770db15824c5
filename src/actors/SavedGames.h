// Saving the hero's game to a file and bringing a running game back to one (the file's format:
// items/SavedGame.h). Both answer "" when they succeed, or the reason they did not, for the player.
#pragma once

#include <string>

namespace kov {

struct PlayContext;
class tPlayer;
class tvarlist;

// Writes the saved game of the hero and the world's variables to path, creating its folder when needed.
// The file is written beside the old one and renamed over it once complete, so a failure or a crash
// half-way leaves the old save as it was.
//
// Test hook: with the environment variable KOVRANT_TEST_KILL_SAVE=N, the process kills itself half-way
// through its N-th save, as a power cut would.
std::string SaveGame(PlayContext& play, const std::string& path, const tvarlist& variables, tPlayer& hero);

// Checks the saved game at path completely; only when it is sound does the running game change: the hero's
// numbers, inventory and equipment (with the sword's, the tool's and the item's actions rebuilt), the game
// variables, then a change to the saved level with the hero at the saved place and the view on him.
std::string LoadGame(PlayContext& play, tPlayer& hero, const std::string& path);

} // namespace kov
