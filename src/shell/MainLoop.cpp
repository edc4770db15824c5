#include "shell/MainLoop.h"

#include "actors/Player.h"
#include "resources/IntUtils.h"
#include "resources/MusicPlayer.h"
#include "shell/TitleScreens.h"
#include "world/World.h"

namespace kov {
namespace {

// The window timers fire at the system timer's granularity: 64 times a second.
constexpr uint32_t kTimerHz = 64;

void RunDueTimers(Game& game) {
    const uint32_t now = game.platform.clock->TickCount();
    if (!game.TimersStarted) {
        game.TimersStarted = true;
        game.TimerOrigin = now;
        game.TimerEventsFired = 0;
        return;
    }
    const uint64_t due = uint64_t(now - game.TimerOrigin) * kTimerHz / 1000;
    if (due <= game.TimerEventsFired) return;
    // Timer messages do not pile up: however late, each timer fires once.
    game.TimerEventsFired = due;
    game.KeyTimerTimer();
    game.Timer1Timer();
}

} // namespace

bool IdleStep(Game& game) {
    if (!game.PumpEvents()) return false;
    RunDueTimers(game);
    if (game.MediaPlayer1) game.MediaPlayer1->MediaPlayer1Notify();
    const uint64_t framesBefore = game.platform.display->FramesPresented();
    if (game.platform.display->HasFocus() && game.GameMode) game.GameMode.fn(game);
    game.platform.events->StepDone(game.platform.display->FramesPresented() != framesBefore);
    return !game.QuitRequested;
}

int RunMainLoop(Game& game) {
    while (IdleStep(game)) {
    }
    return game.ExitCode;
}

} // namespace kov

// ---- play
// ---------------------------------------------------------------------------------------------------

namespace kov {
namespace {

constexpr uint32_t kLogicStepMs = 25;

uint32_t AbsDiff(uint32_t a, uint32_t b) {
    const int32_t d = int32_t(a - b);
    return d < 0 ? uint32_t(-int64_t(d)) : uint32_t(d);
}

void AnimationStep(Game& game) {
    if (!game.World) return;
    tworld& world = *game.World;
    world.Update();
    world.objects.SortByY();
    world.objects.CalcAll(game);
    world.objects.ProcessKills();
}

void DrawFrame(Game& game) {
    if (!game.World || !game.World->current) return;
    tworld& world = *game.World;
    ++game.FrameCounter;
    world.current->drawmap(game, game.ViewX, game.ViewY, game.BackSprite);
    world.objects.DrawAll(game);
    world.current->overmap(game, game.ViewX, game.ViewY, game.BackSprite);
    world.objects.DrawStatusAll(game);
    world.levelChanging = false;
    game.PresentFrame();
}

// Steps 1-4, 6 and 7 of a new game, shared with PrepareWorld.
void BuildWorld(Game& game) {
    game.SpriteCache.reset();
    if (auto graphics = game.OpenArchive(kGraphicsArchiveName))
        game.SpriteCache = std::make_unique<titemlist>(std::move(graphics));
    game.GameInProgress = true;
    game.GameOver = false;
    game.World.reset();
    game.World = std::make_unique<tworld>(game);
    AddHero(game, game.StartX, game.StartY);
}

void FinishWorld(Game& game) {
    game.Joystick =
        std::make_unique<Tjoy>(*game.platform.input, &game.JoyDirBuffer, &game.JoyButtonBuffer, game.JoyLast);
    game.CameraX = game.StartX - int32_t(game.ScreenWidth / 2);
    game.CameraY = game.StartY - int32_t(game.ScreenHeight / 2);
    game.GameMode = KOV_MODE(PlayMode);
}

} // namespace

void PlayMode(Game& game) {
    platform::Clock& clock = *game.platform.clock;
    uint32_t now = clock.TickCount();
    if (AbsDiff(now, game.LastAnimTick) >= kLogicStepMs) {
        AnimationStep(game);
        game.LastAnimTick = clock.TickCount();
    }
    now = clock.TickCount();
    if (int64_t(AbsDiff(now, game.LastFrameTick)) >= game.FrameCost) {
        const uint32_t start = clock.TickCount();
        DrawFrame(game);
        game.FrameCost = int32_t(clock.TickCount() - start);
        game.LastFrameTick = clock.TickCount();
    }
}

void StartNewGame(Game& game) {
    BuildWorld(game);
    game.World->ChangeLevel(game.StartLevel, 0, 0, nullptr, EffectNone, 0);
    FinishWorld(game);
}

void PrepareWorld(Game& game) {
    BuildWorld(game);
    FinishWorld(game);
}

void ResumePlay(Game& game) {
    game.GameMode = KOV_MODE(PlayMode);
}

void LeaveToMenu(Game& game) {
    game.World.reset();
    game.GameMode = KOV_MODE(MainMenu);
}

} // namespace kov
