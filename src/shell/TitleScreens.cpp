/*
 * Runs the screens outside play as a chain of mode procedures. Each call does one step (draw,
 * present, check for a skip or a key) and moves on by assigning game.GameMode. The title runs
 * TitleStart, TitlePictures (pictures 00 to 02), TitleStory (pages 01 to 11 with captions),
 * TitleAnimation (frames kovf00 to kovf34), then MenuStart and MainMenu; the options menu leads to
 * Credits, which returns to CreditsReturnMode. They share TitleStage as a page or frame counter,
 * StageStart and StageNow for timing, PictureLoaded so each picture loads once, and TitleArchive,
 * opened for the title and credits and dropped when they end.
 */
#include "shell/TitleScreens.h"

#include "platform/Log.h"
#include "platform/VirtualKeys.h"
#include "render/Images.h"
#include "render/Sprites.h"
#include "resources/AmbientSounds.h"
#include "resources/MusicPlayer.h"
#include "shell/MainLoop.h"
#include "world/World.h"

#include <cstdio>
#include <string>

namespace kov {
namespace {

// Clock milliseconds. Pictures and story pages advance once more than their time has passed since
// StageStart; credits pages advance at a gap of at least kCreditsPageMs either way.
constexpr uint32_t kTitlePictureMs = 3000;
constexpr uint32_t kStoryPageMs = 7100;
constexpr int32_t kCreditsPageMs = 5001;
// Story pages run from 1 to 11, animation frames from 0 to 34, and the noise sound plays on frame
// 24.
constexpr int kStoryPages = 11;
constexpr int kAnimationFrames = 35;
constexpr int kNoiseFrame = 24;

// Zero-pads to two digits for file names: 3 gives "03", 12 gives "12".
std::string TwoDigits(int n) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d", n);
    return text;
}

uint32_t Now(Game& game) { return game.platform.clock->MultimediaTime(); }

// Without an open title archive nothing is loaded and the sprite keeps what it had.
void LoadTitlePicture(Game& game, TSprite& sprite, const std::string& name) {
    if (game.TitleArchive) LoadPCX(*game.TitleArchive, sprite, name, true, &game.Palette);
}

void FreeSprite(TSprite& sprite) { FreeSprites(&sprite, 0); }

// The caption lines of a story or ending page, read from the page's text entry.
void LoadPageText(Game& game, const std::string& name) {
    // The lines are cleared first, so a missing caption leaves blank lines rather than the
    // previous page's text.
    game.PageText = {};
    std::span<const uint8_t> bytes;
    if (!game.TitleArchive || !game.TitleArchive->Entry(name, bytes)) {
        Logf("%s: caption %s is missing", kTitleArchiveName, name.c_str());
        return;
    }
    size_t line = 0;
    // Splits on '\n', drops '\r' and stops once every PageText slot is filled; "a\r\nb" gives "a"
    // and "b", and lines past the last slot are ignored.
    for (size_t i = 0; i < bytes.size() && line < game.PageText.size(); ++i) {
        const char c = char(bytes[i]);
        if (c == '\n') {
            ++line;
        } else if (c != '\r') {
            game.PageText[line] += c;
        }
    }
}

// Leaves any title stage for the menu.
void LeaveTitleForMenu(Game& game) {
    // The menu background is loaded while the title archive is still open; resetting the archive
    // first would leave MenuBackground without its picture.
    LoadTitlePicture(game, game.MenuBackground, "nt1.pcx");
    game.TitleArchive.reset();
    game.GameMode = KOV_MODE(MenuStart);
}

void DrawMenuText(Game& game, const char* text, int y) {
    DrawText(game.BackSprite, game.GameFont, 270, y, 0, 0, 1, text, true);
}

} // namespace

// Polls the joystick first so its button state is current. Keys are read as held keys, not from
// the key buffer, and buttons 1 to 4 count only when a joystick is present.
bool SkipRequested(Game& game) {
    game.PollJoystick();
    if (game.KeyState.IsKeyDown(vk::Escape) || game.KeyState.IsKeyDown(vk::Space)) return true;
    if (game.Joystick && game.Joystick->present)
        for (int button = 1; button <= 4; ++button)
            if (game.Joystick->ButtonDown(button)) return true;
    return false;
}

void TitleStart(Game& game) {
    game.TitleStage = 0;
    game.TitleArchive = game.OpenArchive(kTitleArchiveName);
    // TitlePicture gets a 320 by 200 surface before any title picture is loaded into it.
    CreateSprite(game.TitlePicture, 320, 200, true);
    LoadTitlePicture(game, game.TitleFrame, "frame.pcx");
    // The joystick made here is used by the menus until NewGameStep releases it.
    game.Joystick = std::make_unique<Tjoy>(*game.platform.input, &game.JoyDirBuffer, &game.JoyButtonBuffer,
                                           game.JoyLast);
    game.GameMode = KOV_MODE(TitlePictures);
}

void TitlePictures(Game& game) {
    game.StageNow = Now(game);
    // Stages 0, 1 and 2 each show one title picture; past 2 the story starts at page 1 with the
    // town music.
    if (game.TitleStage > 2) {
        FreeSprite(game.TitlePicture);
        game.TitleStage = 1;
        game.PlayMusic("music\\town.mid");
        game.GameMode = KOV_MODE(TitleStory);
        return;
    }
    if (!game.PictureLoaded) {
        LoadTitlePicture(game, game.TitlePicture, "title" + TwoDigits(game.TitleStage) + ".pcx");
        game.PictureLoaded = true;
    }
    FillSprite(game.BackSprite, 0);
    DrawSprite(game.BackSprite, 0, 0, game.TitlePicture, false, 0);
    game.PresentFrame();
    // The frame is presented before the skip check, so a skip still shows the current picture
    // once.
    if (SkipRequested(game)) {
        game.TitleStage = 0;
        LeaveTitleForMenu(game);
        return;
    }
    // StageStart begins at 0, so the first picture shows for a single step.
    if (game.StageNow - game.StageStart > kTitlePictureMs) {
        ++game.TitleStage;
        game.StageStart = Now(game);
        game.PictureLoaded = false;
    }
}

void TitleStory(Game& game) {
    game.StageNow = Now(game);
    // Past page 11 the story ends, and the animation starts at frame 0.
    if (game.TitleStage > kStoryPages) {
        FreeSprite(game.TitlePicture);
        game.TitleStage = 0;
        game.GameMode = KOV_MODE(TitleAnimation);
        return;
    }
    if (!game.PictureLoaded) {
        const std::string page = TwoDigits(game.TitleStage);
        LoadTitlePicture(game, game.TitlePicture, page + ".pcx");
        LoadPageText(game, page + ".txt");
        game.PictureLoaded = true;
    }
    FillSprite(game.BackSprite, 0);
    // The frame is drawn after the page picture so it lies over it; the first two caption lines go
    // below it at y 370 and 400.
    DrawSprite(game.BackSprite, 133, 85, game.TitlePicture, false, 0);
    DrawSprite(game.BackSprite, 0, 0, game.TitleFrame, false, 1);
    DrawText(game.BackSprite, game.GameFont, 50, 370, 0, 0, 1, game.PageText[0], true);
    DrawText(game.BackSprite, game.GameFont, 50, 400, 0, 0, 1, game.PageText[1], true);
    game.PresentFrame();
    if (SkipRequested(game)) {
        // 13 puts the stage past the last story page.
        game.TitleStage = 13;
        FreeSprite(game.TitleFrame);
        LeaveTitleForMenu(game);
        return;
    }
    if (game.StageNow - game.StageStart > kStoryPageMs) {
        ++game.TitleStage;
        game.StageStart = Now(game);
        game.PictureLoaded = false;
    }
}

void TitleAnimation(Game& game) {
    // StopMusic runs on every animation step, not only the first.
    game.StopMusic();
    if (game.TitleStage >= kAnimationFrames) {
        game.TitleStage = 0;
        LeaveTitleForMenu(game);
        return;
    }
    // A frame is loaded on every call with no timer check, so the animation's speed follows the
    // step rate rather than the clock.
    LoadTitlePicture(game, game.TitlePicture, "kovf" + TwoDigits(game.TitleStage) + ".pcx");
    FillSprite(game.BackSprite, 0);
    DrawSpriteScaled(game.BackSprite, 0, 0, game.BackSprite.Width, game.BackSprite.Height, game.TitlePicture,
                     false, 0);
    game.PresentFrame();
    if (SkipRequested(game)) {
        // Setting the stage to the frame count marks the animation as finished.
        game.TitleStage = kAnimationFrames;
        LeaveTitleForMenu(game);
        return;
    }
    // The noise plays while frame 24 is on screen, before the counter moves on.
    if (game.TitleStage == kNoiseFrame) game.PlaySound("TitleNoise.wav", 0);
    ++game.TitleStage;
}

void MenuStart(Game& game) {
    // A game started straight in a level (--level) never passed the title, which loads the picture.
    if (!game.MenuBackground.Surface) {
        // The archive is opened only for this load when no title ran, and reset only if it was
        // opened here, so an archive that was already open stays open.
        const bool hadArchive = game.TitleArchive != nullptr;
        if (!hadArchive) game.TitleArchive = game.OpenArchive(kTitleArchiveName);
        LoadTitlePicture(game, game.MenuBackground, "nt1.pcx");
        if (!hadArchive) game.TitleArchive.reset();
    }
    // Menu music starts only when music is enabled; input queued before the menu is cleared so it
    // does not act on the first menu step.
    if (game.MediaPlayer1 && game.MediaPlayer1->MusicEnabled) game.MediaPlayer1->OpenAndPlay("music\\kest1.mid");
    game.ClearInputQueues();
    game.GameMode = KOV_MODE(MainMenu);
}

void MainMenu(Game& game) {
    // MenuTick & 7 cycles the spinning sword through eight frames, one per step.
    ++game.MenuTick;
    DrawSprite(game.BackSprite, 0, 0, game.MenuBackground, false, 0);
    DrawSprite(game.BackSprite, 170, game.MenuCursorY + 320, game.SpinSword[size_t(game.MenuTick & 7)], false, 1);
    DrawMenuText(game, "New Game", 310);
    DrawMenuText(game, "Load", 340);
    DrawMenuText(game, "Save", 370);
    DrawMenuText(game, "Options", 400);
    DrawMenuText(game, "Quit", 430);
    game.PresentFrame();

    // Each step takes at most one key and one joystick direction from the buffers.
    const int key = int(game.KeyBuffer.RemoveKey());
    const int joy = int(game.JoyDirBuffer.RemoveJoy());
    game.PollJoystick();

    // The cursor moves in 30-pixel rows from 0 to 120 (five rows) and MenuItem follows it, so
    // cursor 90 is item 3, Options. Bit 128 of the joystick direction acts with Up and bit 2 with
    // Down.
    if (key == vk::Up || (joy & 128)) {
        if (game.MenuCursorY > 0) {
            game.MenuCursorY -= 30;
            --game.MenuItem;
        }
    }
    if (key == vk::Down || (joy & 2)) {
        if (game.MenuCursorY < 120) {
            game.MenuCursorY += 30;
            ++game.MenuItem;
        }
    }
    // Escape resumes the game that is in progress.
    if (key == vk::Escape && game.GameInProgress && !game.GameOver && game.World) {
        // Resuming restarts the current level's music as "music\<name>.mid" (an empty name when
        // there is no level) and restores the saved ambient sound setting.
        if (game.MediaPlayer1 && game.MediaPlayer1->MusicEnabled) {
            const tlevel* level = game.World->current.get();
            game.MediaPlayer1->StopMusic();
            game.MediaPlayer1->OpenAndPlay("music\\" + (level ? level->info.music : std::string()) + ".mid");
        }
        if (game.Ambient) game.Ambient->AmbientSoundsOn = game.Ambient->AmbientSoundsSaved;
        game.GameMode = KOV_MODE(ResumePlay);
        game.ClearInputQueues();
        return;
    }
    // Return or joystick button 3 chooses the row under the cursor.
    const bool choose = key == vk::Return || (game.Joystick && game.Joystick->present && game.Joystick->ButtonDown(3));
    if (!choose) return;
    switch (game.MenuItem) {
    case 0:
        game.MenuCursorY = 0;
        game.GameMode = KOV_MODE(NewGameStep);
        game.ClearInputQueues();
        break;
    case 1: // Load and Save open their screens once saved games exist.
    case 2:
        break;
    case 3:
        game.MenuCursorY = 0;
        game.GameMode = KOV_MODE(OptionsMenu);
        game.ClearInputQueues();
        break;
    case 4:
        game.ClearInputQueues();
        // Quit stops the music, then asks to quit with exit code 0.
        if (game.MediaPlayer1) game.MediaPlayer1->StopMusic();
        game.RequestQuit(0);
        break;
    default:
        break;
    }
}

void OptionsMenu(Game& game) {
    static constexpr int kStops[] = {0, 30, 90}; // Help, Credits, Return to Main Menu
    const int key = int(game.KeyBuffer.RemoveKey());
    ++game.MenuTick;
    FillSprite(game.BackSprite, 0);
    DrawSprite(game.BackSprite, 0, 0, game.MenuBackground, false, 1);
    DrawSprite(game.BackSprite, 170, game.MenuCursorY + 315, game.SpinSword[size_t(game.MenuTick & 7)], false, 1);
    DrawMenuText(game, "Help", 310);
    DrawMenuText(game, "Credits", 340);
    DrawMenuText(game, "Return to Main Menu", 400);
    game.PresentFrame();
    game.PollJoystick();

    const bool present = game.Joystick && game.Joystick->present;
    // Finds the first stop not above the cursor (0 gives 0, 30 gives 1, 90 gives 2); Down and Up
    // then jump to the next or previous stop, skipping the empty row at 60. Down is tested first,
    // so a held Down wins over Up.
    int stop = 0;
    while (stop < 2 && kStops[stop] < game.MenuCursorY) ++stop;
    if (key == vk::Down || (present && game.Joystick->DirectionHeld(2))) {
        if (stop < 2) game.MenuCursorY = kStops[stop + 1];
    } else if (key == vk::Up || (present && game.Joystick->DirectionHeld(8))) {
        if (stop > 0) game.MenuCursorY = kStops[stop - 1];
    }

    if (key == vk::Return || (present && game.Joystick->ButtonDown(3))) {
        if (game.MenuCursorY == 0) {
            // The help screen arrives with the screen layer.
            game.ClearInputQueues();
        } else if (game.MenuCursorY == 30) {
            game.ClearInputQueues();
            // Credits returns here when done and resets the title archive opened here for its
            // pictures.
            game.CreditsReturnMode = KOV_MODE(OptionsMenu);
            game.TitleArchive = game.OpenArchive(kTitleArchiveName);
            game.GameMode = KOV_MODE(Credits);
        } else {
            game.ClearInputQueues();
            // MenuCursorY stays 90 and MenuItem stays 3; in the main menu that is the Options row,
            // so cursor and item still agree.
            game.GameMode = KOV_MODE(MainMenu);
        }
    } else if (key == vk::Escape || key == vk::Space) {
        // Escape or Space put both cursor and item back on the first row.
        game.MenuItem = 0;
        game.MenuCursorY = 0;
        game.GameMode = KOV_MODE(MainMenu);
        game.ClearInputQueues();
    }
}

void NewGameStep(Game& game) {
    // Releases the title's joystick before the new game starts.
    game.Joystick.reset();
    game.GameMode = KOV_MODE(StartNewGame);
}

void Credits(Game& game) {
    const int key = int(game.KeyBuffer.RemoveKey());
    game.StageNow = Now(game);
    game.PollJoystick();
    bool button = false;
    if (game.Joystick && game.Joystick->present)
        for (int n = 1; n <= 4; ++n) button = button || game.Joystick->ButtonDown(n);
    // Any skip ends the credits early. SequenceCounter goes back to 1 for the next showing,
    // GameInProgress is cleared and control passes to CreditsReturnMode.
    if (key == vk::Escape || key == vk::Space || button) {
        game.SequenceCounter = 1;
        game.ClearInputQueues();
        game.GameInProgress = false;
        FreeSprite(game.CreditPicture);
        game.TitleArchive.reset();
        game.GameMode = game.CreditsReturnMode;
        return;
    }
    // Elapsed is signed, so a clock reading earlier than StageStart also counts: a gap of at least
    // 5001 ms either way turns the page. If StageStart is already more than 5001 ms old on entry,
    // the first page shows at once.
    const int32_t elapsed = int32_t(game.StageNow - game.StageStart);
    if (elapsed >= kCreditsPageMs || elapsed <= -kCreditsPageMs) {
        game.StageStart = Now(game);
        // Pages credits1 to credits3 are each drawn and presented only when the page turns, then
        // freed; after the third, the next period returns to CreditsReturnMode.
        if (game.SequenceCounter > 3) {
            game.GameMode = game.CreditsReturnMode;
            game.SequenceCounter = 1;
            game.TitleArchive.reset();
        } else {
            LoadTitlePicture(game, game.CreditPicture, "credits" + std::to_string(game.SequenceCounter) + ".pcx");
            DrawSprite(game.BackSprite, 0, 0, game.CreditPicture, false, 0);
            game.PresentFrame();
            FreeSprite(game.CreditPicture);
            ++game.SequenceCounter;
        }
    }
}

} // namespace kov
