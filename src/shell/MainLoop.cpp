#include "shell/MainLoop.h"

#include "actors/Player.h"
#include "audio/MusicPlayer.h"
#include "core/IntUtils.h"
#include "gui/Gui.h"
#include "platform/Log.h"
#include "shell/GameMessage.h"
#include "shell/screens/Screens.h"
#include "world/World.h"

#include <algorithm>
#include <utility>

namespace kov {
namespace {

// The window timers fire at the system timer's granularity: 64 times a second.
constexpr uint32_t kTimerHz = 64;
constexpr uint32_t kLogicStepMs = 25;

uint32_t MsUntilLogicStep(Game& game, uint32_t now) {
    const int32_t wait = int32_t(game.LastAnimTick + kLogicStepMs - now);
    return wait > 0 ? uint32_t(wait) : 0;
}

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

// Milliseconds until the next window timer event.
uint32_t MsUntilTimer(Game& game, uint32_t now) {
    if (!game.TimersStarted) return 0;
    const uint64_t nextAt = ((game.TimerEventsFired + 1) * 1000 + kTimerHz - 1) / kTimerHz;
    const int64_t wait = int64_t(nextAt) - int64_t(uint32_t(now - game.TimerOrigin));
    return wait > 0 ? uint32_t(wait) : 0;
}

// A step that showed nothing waits for whatever comes first: a timer event, a logic step, the next
// frame, or input. Waiting instead of spinning keeps the game's share of the processor small.
void WaitForNextDue(Game& game, bool modeRan) {
    const uint32_t now = game.platform.clock->TickCount();
    uint32_t wait = std::min<uint32_t>(MsUntilTimer(game, now), 16);
    if (modeRan && game.GameMode == KOV_MODE(PlayMode)) {
        wait = std::min(wait, MsUntilLogicStep(game, now));
        wait = std::min(wait, game.platform.display->MsUntilFrameDue());
    }
    if (wait > 0) game.platform.events->WaitForEvents(wait);
}

} // namespace

bool IdleStep(Game& game) {
    if (!game.PumpEvents()) return false;
    // The pointer shows only over screens that are used with the mouse, and not while the screen draws
    // a pointer of its own.
    game.platform.display->ShowPointer(game.Gui.Running && !(game.Gui.Current && game.Gui.Current->DrawsCursor()));
    RunDueTimers(game);
    if (game.MediaPlayer1) game.MediaPlayer1->MediaPlayer1Notify();
    const uint64_t framesBefore = game.platform.display->FramesPresented();
    const GameModeRef modeBefore = game.GameMode;
    const bool modeRan = game.platform.display->HasFocus() && game.GameMode;
    if (modeRan) game.GameMode.fn(game);
    const bool presented = game.platform.display->FramesPresented() != framesBefore;
    game.platform.events->StepDone(presented);
    // A mode that just handed over to another lets it start at once.
    if (!presented && !game.QuitRequested && game.GameMode == modeBefore) WaitForNextDue(game, modeRan);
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

constexpr uint32_t kMaxCatchUpSteps = 4; // logic steps in one call at most
constexpr int32_t kStallMs = 250;        // a longer wait is a stall, not a slow frame

void AnimationStep(Game& game) {
    if (!game.World) return;
    tworld& world = *game.World;
    world.Update();
    world.objects.SortByY();
    world.objects.CalcAll(game);
    world.objects.ProcessKills();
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
    if (tPlayer* hero = AddHero(game, game.StartX, game.StartY)) {
        hero->seams.PlayFlic = [&game](PlayContext&, const std::string& name) {
            PlayFlic(game, name, false);
        };
        hero->seams.OpenHelp = [&game](PlayContext&, tPlayer&) { game.screens->help.Show(game); };
        hero->seams.OpenSave = [&game](PlayContext&, tPlayer& h) { game.screens->saves.OpenSave(game, h); };
        hero->seams.OpenLoad = [&game](PlayContext&, tPlayer& h) { game.screens->loads.OpenLoad(game, h, false); };
        hero->seams.StartEnding = [&game](PlayContext&) { game.GameMode = KOV_MODE(EndingStart); };
        hero->seams.OpenInventory = [&game](PlayContext&, tPlayer& player) {
            game.screens->inventory.Open(game, player.stats.PlayerResourceList, player);
        };
        hero->seams.InventoryExists = [&game](PlayContext&) { return game.screens->inventory.Exists(); };
        hero->seams.RefreshInventory = [&game](PlayContext&, tPlayer&) { game.screens->inventory.Refresh(); };
        hero->seams.CloseInventory = [&game](PlayContext&) { game.screens->inventory.Close(game); };
    }
}

// A level that cannot be built or shown stops the game with a message the player sees, then the menu.
// A run started in a level from the command line ends instead, with status 2.
void StopForProblem(Game& game, const std::string& why) {
    Log(why);
    const bool commandLineStart = !game.options.level.empty() && (!game.World || game.World->levelChanges <= 1);
    if (commandLineStart) {
        game.RequestQuit(2);
        return;
    }
    ShowGameMessage(game, why);
    game.GameInProgress = false;
    game.World.reset();
    game.GameMode = KOV_MODE(MenuStart);
}

bool LevelProblemStopped(Game& game) {
    if (!game.World || game.World->problem.empty()) return false;
    const std::string why = std::move(game.World->problem);
    game.World->problem.clear();
    StopForProblem(game, why);
    return true;
}

// --at must put the hero on the start level's map.
bool StartOutsideMap(Game& game) {
    const tlevel* level = game.World->pending.get();
    if (!level || (!game.options.atX && !game.options.atY)) return false;
    if (game.StartX >= 0 && game.StartY >= 0 && game.StartX < level->pixelWidth && game.StartY < level->pixelHeight)
        return false;
    Logf("--at %d %d is outside level %s, whose map is %d x %d pixels", int(game.StartX), int(game.StartY),
         game.StartLevel.c_str(), int(level->pixelWidth), int(level->pixelHeight));
    game.RequestQuit(2);
    return true;
}

// The screen change the step's play asked for.
void ActOnPlayRequest(Game& game) {
    const PlayRequest request = std::exchange(game.Request, PlayRequest::None);
    if (request == PlayRequest::MainMenu) game.GameMode = KOV_MODE(MenuStart);
}

void FinishWorld(Game& game) {
    game.Joystick =
        std::make_unique<Tjoy>(*game.platform.input, &game.JoyDirBuffer, &game.JoyButtonBuffer, game.JoyLast);
    game.CameraX = game.StartX - int32_t(game.ScreenWidth / 2);
    game.CameraY = game.StartY - int32_t(game.ScreenHeight / 2);
    game.GameMode = KOV_MODE(PlayMode);
}

} // namespace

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

void PlayMode(Game& game) {
    platform::Clock& clock = *game.platform.clock;
    // Logic: one step per 25 ms of the clock. The step clock advances by exactly 25 ms a step, so
    // the game keeps 40 steps a second whatever the drawing costs; slow frames are caught up a few
    // steps at a time. A stall (entering play, a film, the menu, the window in the background) is
    // not made up: play goes on with one step.
    uint32_t now = clock.TickCount();
    const int32_t behind = int32_t(now - game.LastAnimTick);
    if (behind < 0 || behind > kStallMs) game.LastAnimTick = now - (behind < 0 ? 0 : kLogicStepMs);
    for (uint32_t steps = 0; steps < kMaxCatchUpSteps && now - game.LastAnimTick >= kLogicStepMs; ++steps) {
        game.LastAnimTick += kLogicStepMs;
        AnimationStep(game);
        ActOnPlayRequest(game);
        if (LevelProblemStopped(game)) return;
        if (!(game.GameMode == KOV_MODE(PlayMode)) || game.QuitRequested) return;
    }
    // Drawing: one frame for every refresh of the display, never more.
    if (game.platform.display->MsUntilFrameDue() == 0) {
        const uint32_t start = clock.TickCount();
        DrawFrame(game);
        game.FrameCost = int32_t(clock.TickCount() - start);
        game.LastFrameTick = clock.TickCount();
    }
}

void StartNewGame(Game& game) {
    BuildWorld(game);
    if (game.StartLevel.empty()) {
        StopForProblem(game, std::string(kDataArchiveName) + " has no game.cfg: a new game has no start level");
        return;
    }
    const bool built = game.World->ChangeLevel(game.StartLevel, 0, 0, nullptr, EffectNone, 0);
    if (LevelProblemStopped(game)) return;
    if (!built) {
        StopForProblem(game, "level " + game.StartLevel + " names no map; a new game cannot start");
        return;
    }
    if (StartOutsideMap(game)) return;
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
