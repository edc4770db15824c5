/*
 * Runs the title menus as game modes. MenuStart loads the background if needed, starts the menu
 * music and enters MainMenu. Each MainMenu step draws the menu, reads one queued key and joystick
 * direction, and moves the cursor or acts on the chosen item. MenuCursorY is the sword's pixel
 * offset and MenuItem the item index, moved together in steps of 30 and 1. The options menu reuses
 * MenuCursorY and MenuTick and opens the help, credits or controls screens.
 */
#include "shell/screens/GameMenus.h"

#include "actors/Player.h"
#include "audio/AmbientSounds.h"
#include "audio/MusicPlayer.h"
#include "platform/VirtualKeys.h"
#include "render/Blit.h"
#include "render/SpriteCache.h"
#include "render/TextDraw.h"
#include "shell/MainLoop.h"
#include "shell/screens/Screens.h"
#include "shell/screens/TitleArchive.h"
#include "world/World.h"

#include <string>

namespace kov {
namespace {

// All menu items share x 270; callers pass the y, 30 apart.
void DrawMenuText(Game& game, const char* text, int y) {
    DrawText(game.BackSprite, game.GameFont, 270, y, 0, 0, 1, text, true);
}

void PlayMenuMusic(Game& game) {
    if (game.MediaPlayer1 && game.MediaPlayer1->MusicEnabled)
        game.MediaPlayer1->OpenAndPlay("music\\kest1.mid");
}

} // namespace

void GameMenus::LoadImages(titemlist& spriteSets) {
    // Only the first eight SpinSword frames are ever drawn, chosen by MenuTick & 7.
    spriteSets.LoadSpriteSet(SpinSword.data(), 15, false, "spinsword");
}

void GameMenus::LoadBackground(Game& game, tStuff* titleArchive) {
    LoadTitlePicture(game, titleArchive, MenuBackground, "nt1.pcx");
}

void GameMenus::Start(Game& game) {
    // A game started straight in a level (--level) never passed the title, which loads the picture.
    if (!MenuBackground.Surface) LoadBackground(game, game.OpenArchive(kTitleArchiveName).get());
    PlayMenuMusic(game);
    game.ClearInputQueues();
    game.GameMode = KOV_MODE(MainMenu);
}

void GameMenus::Main(Game& game) {
    ++MenuTick;
    DrawSprite(game.BackSprite, 0, 0, MenuBackground, false, 0);
    // The sword sits 10 pixels below its item's text line: item 0's text is at y 310 and the sword
    // at 320.
    DrawSprite(game.BackSprite, 170, MenuCursorY + 320, SpinSword[size_t(MenuTick & 7)], false, 1);
    DrawMenuText(game, "New Game", 310);
    DrawMenuText(game, "Load", 340);
    DrawMenuText(game, "Save", 370);
    DrawMenuText(game, "Options", 400);
    DrawMenuText(game, "Quit", 430);
    game.PresentFrame();

    const int key = int(game.KeyBuffer.RemoveKey());
    const int joy = int(game.JoyDirBuffer.RemoveJoy());
    game.PollJoystick();

    // MenuCursorY stays within 0 to 120 (five items 30 apart), and MenuItem moves with it, so both
    // name the same item.
    if (key == vk::Up || (joy & 128)) {
        if (MenuCursorY > 0) {
            MenuCursorY -= 30;
            --MenuItem;
        }
    }
    if (key == vk::Down || (joy & 2)) {
        if (MenuCursorY < 120) {
            MenuCursorY += 30;
            ++MenuItem;
        }
    }
    // Escape resumes the game that is in progress.
    if (key == vk::Escape && game.GameInProgress && !game.GameOver && game.World) {
        ResumeGame(game);
        return;
    }
    // Return or controller button 3 acts on MenuItem.
    const bool choose =
        key == vk::Return || (game.Joystick && game.Joystick->present && game.Joystick->ButtonDown(3));
    if (choose) ChooseMainItem(game);
}

void GameMenus::ResumeGame(Game& game) {
    if (game.MediaPlayer1 && game.MediaPlayer1->MusicEnabled) {
        const tlevel* level = game.World->current.get();
        game.MediaPlayer1->StopMusic();
        // Plays the current level's music; with no level the name part is empty.
        game.MediaPlayer1->OpenAndPlay("music\\" + (level ? level->info.music : std::string()) + ".mid");
    }
    // Ambient sounds go back to the setting saved when play was left.
    if (game.Ambient) game.Ambient->AmbientSoundsOn = game.Ambient->AmbientSoundsSaved;
    game.GameMode = KOV_MODE(ResumePlay);
    game.ClearInputQueues();
}

void GameMenus::ChooseMainItem(Game& game) {
    switch (MenuItem) {
    case 0:
        // New Game and Options put the cursor back at the top before leaving the main menu.
        MenuCursorY = 0;
        game.GameMode = KOV_MODE(NewGameStep);
        game.ClearInputQueues();
        break;
    case 1:
        ChooseLoad(game);
        break;
    case 2:
        ChooseSave(game);
        break;
    case 3:
        MenuCursorY = 0;
        game.GameMode = KOV_MODE(OptionsMenu);
        game.ClearInputQueues();
        break;
    case 4:
        game.ClearInputQueues();
        if (game.MediaPlayer1) game.MediaPlayer1->StopMusic();
        game.RequestQuit(0);
        break;
    default:
        break;
    }
}

// A game that is over is let go first. The load screen opens over play, so a loaded game goes on at
// once; leaving it goes back to the menu, freeing the world made for it when there was none.
void GameMenus::ChooseLoad(Game& game) {
    if (game.GameOver && game.World) {
        game.World.reset();
        game.GameOver = false;
    }
    // PlayMode is set first so the load screen opens over play.
    game.GameMode = KOV_MODE(PlayMode);
    LoadGames& loads = game.screens->loads;
    loads.LoadCancelMode = KOV_MODE(MainMenu);
    if (!game.World) {
        PrepareWorld(game);
        loads.LoadCancelMode = KOV_MODE(LeaveToMenu);
    }
    game.ClearInputQueues();
    // With no hero found nothing opens, and the next line falls back to LoadCancelMode.
    if (tPlayer* hero = FindHero(game)) loads.OpenLoad(game, *hero, true);
    // No load screen: nothing to go on with but the menu.
    if (!loads.IsOpen()) game.GameMode = loads.LoadCancelMode;
}

void GameMenus::ChooseSave(Game& game) {
    if (game.GameOver && game.World) {
        game.World.reset();
        game.GameOver = false;
    }
    // Save does nothing without a world, including right after a finished game was let go.
    if (!game.World) return;
    game.ClearInputQueues();
    if (tPlayer* hero = FindHero(game)) game.screens->saves.OpenSave(game, *hero);
}

void GameMenus::Options(Game& game) {
    static constexpr int kStops[] = {0, 30, 60, 90}; // Help, Credits, Controls, Return to Main Menu
    static constexpr int kLast = int(std::size(kStops)) - 1;
    const int key = int(game.KeyBuffer.RemoveKey());
    ++MenuTick;
    FillSprite(game.BackSprite, 0);
    DrawSprite(game.BackSprite, 0, 0, MenuBackground, false, 1);
    DrawSprite(game.BackSprite, 170, MenuCursorY + 315, SpinSword[size_t(MenuTick & 7)], false, 1);
    DrawMenuText(game, "Help", 310);
    DrawMenuText(game, "Credits", 340);
    DrawMenuText(game, "Controls", 370);
    DrawMenuText(game, "Return to Main Menu", 400);
    game.PresentFrame();
    game.PollJoystick();

    const bool present = game.Joystick && game.Joystick->present;
    int stop = 0;
    while (stop < kLast && kStops[stop] < MenuCursorY) ++stop;
    // Unlike the main menu, the joystick is read here as a held direction, so holding it moves one
    // stop per step.
    if (key == vk::Down || (present && game.Joystick->DirectionHeld(2))) {
        if (stop < kLast) MenuCursorY = kStops[stop + 1];
    } else if (key == vk::Up || (present && game.Joystick->DirectionHeld(8))) {
        if (stop > 0) MenuCursorY = kStops[stop - 1];
    }

    if (key == vk::Return || (present && game.Joystick->ButtonDown(3))) {
        game.ClearInputQueues();
        if (MenuCursorY == 0) {
            game.screens->help.Show(game);
        } else if (MenuCursorY == 30) {
            game.screens->credits.Open(game);
        } else if (MenuCursorY == 60) {
            game.screens->controls.Open(game);
        } else {
            game.GameMode = KOV_MODE(MainMenu);
        }
    } else if (key == vk::Escape || key == vk::Space) {
        // Escape or Space resets both cursor and item, so the main menu starts at New Game.
        MenuItem = 0;
        MenuCursorY = 0;
        game.GameMode = KOV_MODE(MainMenu);
        game.ClearInputQueues();
    }
}

void MenuStart(Game& game) {
    game.screens->menus.Start(game);
}

void MainMenu(Game& game) {
    game.screens->menus.Main(game);
}

void OptionsMenu(Game& game) {
    game.screens->menus.Options(game);
}

// Drops the joystick object before the next mode, StartNewGame, runs.
void NewGameStep(Game& game) {
    game.Joystick.reset();
    game.GameMode = KOV_MODE(StartNewGame);
}

} // namespace kov
