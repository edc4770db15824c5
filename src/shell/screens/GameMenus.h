// The main menu and its options menu: a sword spinning beside the highlighted line, moved with the
// arrow keys or the joystick and chosen with Enter or joystick button 3.
#pragma once

#include "shell/Game.h"

#include <array>

namespace kov {

class titemlist;

class GameMenus {
public:
    // The spinning sword's frames, from the sprite sets at start-up.
    void LoadImages(titemlist& spriteSets);
    // The menus' background, "nt1.pcx" of the title archive (left as it was without the archive).
    void LoadBackground(Game& game, tStuff* titleArchive);

    // Steps of the modes MenuStart, MainMenu and OptionsMenu.
    void Start(Game& game);
    void Main(Game& game);
    void Options(Game& game);

    // The highlighted main menu line (0 New Game .. 4 Quit) and the cursor's offset, 30 pixels a line.
    int32_t Item() const { return MenuItem; }
    int32_t CursorY() const { return MenuCursorY; }
    const TSprite& Background() const { return MenuBackground; }

private:
    void ChooseMainItem(Game& game);
    void ResumeGame(Game& game);
    void ChooseLoad(Game& game);
    void ChooseSave(Game& game);

    TSprite MenuBackground;
    std::array<TSprite, 16> SpinSword;
    int32_t MenuTick = 0;
    int32_t MenuCursorY = 0;
    int32_t MenuItem = 0;
};

// Mode procedures.
void MenuStart(Game& game);
void MainMenu(Game& game);
void OptionsMenu(Game& game);
void NewGameStep(Game& game);

} // namespace kov
