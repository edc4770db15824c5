/*
 * Drives the title sequence as four mode procedures, each called once per step. Start opens the
 * archive and sets up the sprites and the joystick. Pictures then shows title00 to title02 for
 * about three seconds each, and Story shows pages 01 to 11 with two caption lines each for about
 * seven seconds. Animation plays kovf00 to kovf34, one frame per step. TitleStage indexes every
 * stage in turn, PictureLoaded makes each picture load once per stage, and the shared StageClock
 * times the changes; a skip at any stage hands over to MenuStart.
 */
#include "shell/screens/TitleSequence.h"

#include "audio/MusicPlayer.h"
#include "platform/Log.h"
#include "platform/VirtualKeys.h"
#include "render/Blit.h"
#include "render/Sprites.h"
#include "render/TextDraw.h"
#include "shell/screens/Screens.h"

#include <cstdio>

namespace kov {
namespace {

constexpr uint32_t kTitlePictureMs = 3000;
constexpr uint32_t kStoryPageMs = 7100;
constexpr int kStoryPages = 11;
constexpr int kAnimationFrames = 35;
constexpr int kNoiseFrame = 24;

std::string TwoDigits(int n) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d", n);
    return text;
}

} // namespace

// Polls the joystick first so its buttons are current; buttons 1 to 4 count only when a joystick
// is present.
bool SkipRequested(Game& game) {
    game.PollJoystick();
    if (game.KeyState.IsKeyDown(vk::Escape) || game.KeyState.IsKeyDown(vk::Space)) return true;
    if (game.Joystick && game.Joystick->present)
        for (int button = 1; button <= 4; ++button)
            if (game.Joystick->ButtonDown(button)) return true;
    return false;
}

// Leaves any title stage for the menu, which takes its background from the archive first.
void TitleSequence::LeaveForMenu(Game& game) {
    // The background is taken while the archive is still open, since resetting the pointer
    // destroys the archive.
    game.screens->menus.LoadBackground(game, TitleArchive.get());
    TitleArchive.reset();
    game.GameMode = KOV_MODE(MenuStart);
}

void TitleSequence::Start(Game& game) {
    TitleStage = 0;
    TitleArchive = game.OpenArchive(kTitleArchiveName);
    // TitlePicture gets a 320x200 sprite up front, and TitleFrame is loaded once for the story
    // pages' border.
    CreateSprite(TitlePicture, 320, 200, true);
    LoadTitlePicture(game, TitleArchive.get(), TitleFrame, "frame.pcx");
    game.Joystick =
        std::make_unique<Tjoy>(*game.platform.input, &game.JoyDirBuffer, &game.JoyButtonBuffer, game.JoyLast);
    game.GameMode = KOV_MODE(TitlePictures);
}

void TitleSequence::Pictures(Game& game) {
    const uint32_t StageNow = SequenceNow(game);
    // Stages 0 to 2 are the three title pictures. On leaving, the story starts at page 1 with the
    // town music.
    if (TitleStage > 2) {
        FreeTitlePicture(TitlePicture);
        TitleStage = 1;
        game.PlayMusic("music\\town.mid");
        game.GameMode = KOV_MODE(TitleStory);
        return;
    }
    if (!PictureLoaded) {
        LoadTitlePicture(game, TitleArchive.get(), TitlePicture, "title" + TwoDigits(TitleStage) + ".pcx");
        PictureLoaded = true;
    }
    FillSprite(game.BackSprite, 0);
    DrawSprite(game.BackSprite, 0, 0, TitlePicture, false, 0);
    game.PresentFrame();
    if (SkipRequested(game)) {
        TitleStage = 0;
        LeaveForMenu(game);
        return;
    }
    // StageStart begins at 0, so the first picture shows for a single step.
    if (StageNow - stage_.StageStart > kTitlePictureMs) {
        ++TitleStage;
        // Timed from a fresh clock reading. The unsigned subtraction above stays correct across a
        // wrap of the 32-bit clock.
        stage_.StageStart = SequenceNow(game);
        PictureLoaded = false;
    }
}

void TitleSequence::Story(Game& game) {
    const uint32_t StageNow = SequenceNow(game);
    // Pages 1 to 11 have been shown, so the animation starts from frame 0.
    if (TitleStage > kStoryPages) {
        FreeTitlePicture(TitlePicture);
        TitleStage = 0;
        game.GameMode = KOV_MODE(TitleAnimation);
        return;
    }
    if (!PictureLoaded) {
        const std::string page = TwoDigits(TitleStage);
        LoadTitlePicture(game, TitleArchive.get(), TitlePicture, page + ".pcx");
        ReadCaption(TitleArchive.get(), page + ".txt", PageText);
        PictureLoaded = true;
    }
    FillSprite(game.BackSprite, 0);
    // The page picture sits at 133,85 with the frame drawn over it; only the first two caption
    // lines are drawn, at y 370 and 400.
    DrawSprite(game.BackSprite, 133, 85, TitlePicture, false, 0);
    DrawSprite(game.BackSprite, 0, 0, TitleFrame, false, 1);
    DrawText(game.BackSprite, game.GameFont, 50, 370, 0, 0, 1, PageText[0], true);
    DrawText(game.BackSprite, game.GameFont, 50, 400, 0, 0, 1, PageText[1], true);
    game.PresentFrame();
    if (SkipRequested(game)) {
        // TitleStage is set past the last page, and the border sprite is freed before the menu
        // takes over.
        TitleStage = 13;
        FreeTitlePicture(TitleFrame);
        LeaveForMenu(game);
        return;
    }
    if (StageNow - stage_.StageStart > kStoryPageMs) {
        ++TitleStage;
        stage_.StageStart = SequenceNow(game);
        PictureLoaded = false;
    }
}

void TitleSequence::Animation(Game& game) {
    // Runs on each animation step; the first step is the one that silences the story's town music.
    game.StopMusic();
    if (TitleStage >= kAnimationFrames) {
        TitleStage = 0;
        LeaveForMenu(game);
        return;
    }
    // Loads one frame per step into the same sprite, from kovf00 up to kovf34, scaled to fill the
    // back buffer.
    LoadTitlePicture(game, TitleArchive.get(), TitlePicture, "kovf" + TwoDigits(TitleStage) + ".pcx");
    FillSprite(game.BackSprite, 0);
    DrawSpriteScaled(game.BackSprite, 0, 0, game.BackSprite.Width, game.BackSprite.Height, TitlePicture,
                     false, 0);
    game.PresentFrame();
    if (SkipRequested(game)) {
        TitleStage = kAnimationFrames;
        LeaveForMenu(game);
        return;
    }
    // Checked before the counter moves on, so the noise plays once, on frame 24.
    if (TitleStage == kNoiseFrame) game.PlaySound("TitleNoise.wav", 0);
    ++TitleStage;
}

// The mode procedures forward to the single TitleSequence in Game's screens, so its state carries
// over between steps.
void TitleStart(Game& game) {
    game.screens->title.Start(game);
}

void TitlePictures(Game& game) {
    game.screens->title.Pictures(game);
}

void TitleStory(Game& game) {
    game.screens->title.Story(game);
}

void TitleAnimation(Game& game) {
    game.screens->title.Animation(game);
}

} // namespace kov
