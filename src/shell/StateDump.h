// The game state as JSON, for tests and for people reporting a bug.
#pragma once

#include "shell/Game.h"

#include <string>

namespace kov {

std::string StateDumpJson(const Game& game);
// Writes the dump atomically; false (with a log line) on failure.
bool WriteStateDump(const Game& game, const std::string& path);

} // namespace kov
