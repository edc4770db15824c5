// The game context: every piece of process-wide state, owned in one place so that each test can
// build a fresh game. Mode procedures and the shell's operations take it by reference. What the world,
// the actors, the items and the GUI may see of it is its PlayContext base; the rest is the shell's.
#pragma once

#include "core/Random.h"
#include "core/Surface.h"
#include "input/Joystick.h"
#include "input/KeyBuffer.h"
#include "input/KeyState.h"
#include "io/Stuff.h"
#include "platform/Platform.h"
#include "render/Blit.h"
#include "render/Colour.h"
#include "render/SpriteCache.h"
#include "render/TextDraw.h"
#include "shell/CommandLine.h"
#include "shell/GameMode.h"
#include "world/PlayContext.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace kov {

class TextDisplays;
struct Screens;

struct Game final : PlayContext, platform::InputSink {
    Game(platform::Platform& platform, Options options, std::string dataDir);
    ~Game() override;
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    Options options;

    // Start-up settings.
    bool FullScreen = false;
    bool SoftwareFix = true;
    int32_t StartX = 0;
    int32_t StartY = 0;
    std::string StartLevel;

    // The item archive lives for the whole run.
    std::unique_ptr<tStuff> ItemArchive;

    PaletteTable Palette{}; // the colours of the last paletted picture loaded

    std::unique_ptr<TextDisplays> Displays; // the typed dialogue, the reader and book pages
    std::unique_ptr<Screens> screens;       // the shell's screens, each with its own state (screens/Screens.h)

    // Main loop and play state.
    GameModeRef GameMode;
    bool GameInProgress = false;
    uint32_t LastAnimTick = 0;
    uint32_t LastFrameTick = 0;
    int32_t FrameCost = 30;
    // Window input: key repeat, clicks outside GUI screens.
    bool KeyHeld = false;
    int32_t KeyRepeatWait = 0;
    int32_t LastKeyDown = 0; // the last key that went down, typing or not (the controls screen binds it)

    // Run control.
    bool TimersStarted = false; // window timer bookkeeping: events fired since TimerOrigin
    uint32_t TimerOrigin = 0;
    uint64_t TimerEventsFired = 0;
    int ExitCode = 0;

    // Window input, fed by the platform's event pump and by input scripts.
    void FormKeyDown(int virtualKey) override;
    void FormKeyUp(int virtualKey) override;
    void FormKeyPress(int character) override;
    void FormMouseDown(int button, int x, int y) override;
    void FormMouseMove(int x, int y) override;
    void FormMouseUp(int button, int x, int y) override;

    // Timer events, 64 times a second.
    void KeyTimerTimer();
    void Timer1Timer();

    // Shows BackSprite and handles pending window events.
    void PresentFrame() override;
    // In a window the player closes the message's box; headless runs only log it.
    void ShowMessage(const std::string& text) override;
    // Lets the platform deliver input; false when the window was closed or the run's time is up.
    bool PumpEvents();

    // Opens an archive of the data folder (nullptr and a log line when it cannot be read).
    std::unique_ptr<tStuff> OpenArchive(const char* name) const;
    void RequestQuit(int exitCode);
};

} // namespace kov
