#include "shell/MainLoop.h"

#include "resources/MusicPlayer.h"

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
