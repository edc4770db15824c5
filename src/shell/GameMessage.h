// A message the player must see, in a box drawn by the game over the current picture (never a system
// dialog). In a window the game waits for Enter, Escape, Space or a click; headless runs only log it.
#pragma once

#include "shell/Game.h"

#include <string>

namespace kov {

void ShowGameMessage(Game& game, const std::string& text);
// Draws the box with the text into BackSprite (the part ShowGameMessage shows).
void DrawGameMessage(Game& game, const std::string& text);

} // namespace kov
