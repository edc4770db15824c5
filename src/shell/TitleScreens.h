// Screens outside play: the title sequence, the main and options menus, the credits.
#pragma once

#include "shell/Game.h"

namespace kov {

// Mode procedures.
void TitleStart(Game& game);
void TitlePictures(Game& game);
void TitleStory(Game& game);
void TitleAnimation(Game& game);
void MenuStart(Game& game);
void MainMenu(Game& game);
void OptionsMenu(Game& game);
void NewGameStep(Game& game);
void Credits(Game& game);

// Escape, Space or a joystick button skips the title and ending sequences.
bool SkipRequested(Game& game);

} // namespace kov
