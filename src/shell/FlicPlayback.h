// Film playback as a game mode: a film from "flics\" plays over the saved screen, then the mode that
// started it continues.
#pragma once

#include "shell/Game.h"

#include <string>

namespace kov {

// Starts "flics\" + name + ".flc"; flag draws the frames with their transparent colour.
void PlayFlic(Game& game, const std::string& name, bool flag);
void FlicMode(Game& game);

} // namespace kov
