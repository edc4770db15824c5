// The game context: every piece of process-wide state, owned in one place so that each test can
// build a fresh game. Mode procedures and the shell's operations take it by reference.
#pragma once

#include "core/Surface.h"
#include "platform/Platform.h"
#include "render/Blit.h"
#include "render/Colour.h"
#include "render/SpriteCache.h"
#include "render/TextDraw.h"
#include "resources/Joystick.h"
#include "resources/KeyBuffer.h"
#include "resources/KeyState.h"
#include "resources/Random.h"
#include "resources/Stuff.h"
#include "shell/CommandLine.h"
#include "world/ObjectEvents.h"
#include "world/TileMap.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace kov {

class tsoundlist;
class tflc8to16;
class MusicPlayer;
class AmbientSounds;
class tworld;
class ScriptServices;
class TextDisplays;
struct Game;

// A game mode: one step of a screen. The name is kept for the state dump and the log.
using ModeFn = void (*)(Game&);
struct GameModeRef {
    ModeFn fn = nullptr;
    const char* name = "";

    explicit operator bool() const { return fn != nullptr; }
    bool operator==(const GameModeRef& other) const { return fn == other.fn; }
};
#define KOV_MODE(procedure) (::kov::GameModeRef{&(procedure), #procedure})

// Archive names of the data folder.
inline constexpr const char* kGraphicsArchiveName = "graphics.stuff";
inline constexpr const char* kSoundsArchiveName = "sounds.stuff";
inline constexpr const char* kDataArchiveName = "maps_n_levels_n_junk.stuff";
inline constexpr const char* kTitleArchiveName = "title.stuff";
inline constexpr const char* kItemArchiveName = "invstuff.stuff";
inline constexpr const char* kAmbientListName = "rndsnd.txt";

struct Game final : platform::InputSink {
    Game(platform::Platform& platform, Options options, std::string dataDir);
    ~Game() override;
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    platform::Platform& platform;
    Options options;
    std::string dataDir;
    Random random;

    // Start-up settings.
    uint32_t ScreenWidth = 640;
    uint32_t ScreenHeight = 480;
    bool FullScreen = false;
    bool SoftwareFix = true;
    bool SoundAvailable = false;
    bool SoundEnabled = true;
    int32_t StartX = 0;
    int32_t StartY = 0;
    std::string StartLevel;

    // Archives that live for the whole run, and the title archive while a sequence runs.
    std::unique_ptr<tStuff> DataArchive;
    std::unique_ptr<tStuff> ItemArchive;
    std::unique_ptr<tStuff> TitleArchive;

    // Display and the images every screen shares.
    TSprite BackSprite;
    PixelEffects Effects;
    PaletteTable Palette{};
    TSprite ScreenCopyA;
    TSprite ScreenCopyB;
    std::array<TSprite, 16> SpinSword;
    TSprite TextBoxImage;
    Font GameFont;
    Font DisplayFont;
    std::unique_ptr<titemlist> SpriteCache;

    // The world of the running game (nullptr outside a game) and the tile table its levels draw with.
    // Declared after the sprite cache: map objects give their sprite sets back to it when the world goes.
    TileTable Tiles;
    std::unique_ptr<tworld> World;
    // Seams to the parts of the game that arrive later: what level scripts ask of the hero, items,
    // monsters, dialogue and the shop; news for the hero from map objects; the dialogue display.
    std::unique_ptr<ScriptServices> Services;
    HeroEvents HeroHooks;
    DialogueServices Dialogue;
    std::unique_ptr<TextDisplays> Displays; // the typed dialogue, the reader and book pages
    int32_t ThrowCounter = 0; // shared by every thrown item
    bool RandomSound = false;  // the "randomsound" key of the last level script run

    // Input queues and immediate input.
    TKeyBuff KeyBuffer;
    TKey KeyState;
    TJoyBuff JoyDirBuffer;
    TJoyBuff JoyButtonBuffer;
    JoyLastQueued JoyLast;
    std::unique_ptr<Tjoy> Joystick;

    // Sound and music.
    std::unique_ptr<tsoundlist> SoundList;
    std::unique_ptr<AmbientSounds> Ambient;
    std::unique_ptr<MusicPlayer> MediaPlayer1; // always present once the game is initialised; owns MusicEnabled

    // Main loop and play state.
    GameModeRef GameMode;
    bool GameInProgress = false;
    bool GameOver = false;
    int32_t CameraX = 0;
    int32_t CameraY = 0;
    uint32_t LastAnimTick = 0;
    uint32_t LastFrameTick = 0;
    int32_t FrameCost = 30;
    int32_t FrameCounter = 0;
    int32_t ViewX = 0;
    int32_t ViewY = 60;
    bool KeyHeld = false;
    int32_t KeyRepeatWait = 0;
    bool MouseClicked = false;
    // Film playback.
    std::unique_ptr<tflc8to16> ActiveFlic;
    int32_t FlicFrame = 0;
    bool FlicFlag = false;
    GameModeRef FlicReturnMode;
    int ActiveGuiScreens = 0; // GUI screens that are running (they arrive with the screen layer)

    // Title, menus, credits and ending.
    int32_t TitleStage = 0;
    uint32_t StageStart = 0;
    uint32_t StageNow = 0;
    bool PictureLoaded = false;
    int32_t SequenceCounter = 1;
    TSprite TitlePicture;
    TSprite TitleFrame;
    TSprite MenuBackground;
    TSprite CreditPicture;
    std::array<std::string, 3> PageText; // the current story or ending page's caption lines
    GameModeRef CreditsReturnMode;
    int32_t MenuTick = 0;
    int32_t MenuCursorY = 0;
    int32_t MenuItem = 0;

    // Run control.
    bool TimersStarted = false; // window timer bookkeeping: events fired since TimerOrigin
    uint32_t TimerOrigin = 0;
    uint64_t TimerEventsFired = 0;
    bool QuitRequested = false;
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
    void PresentFrame();
    // Lets the platform deliver input; false when the window was closed or the run's time is up.
    bool PumpEvents();

    void PlaySound(const std::string& name, int pan);
    void PlayMusic(const std::string& name);
    void StopMusic();

    // Opens an archive of the data folder (nullptr and a log line when it cannot be read).
    std::unique_ptr<tStuff> OpenArchive(const char* name) const;
    // Clears the three input queues.
    void ClearInputQueues();
    // Polls the joystick if one is present.
    void PollJoystick();
    void RequestQuit(int exitCode);
};

} // namespace kov
