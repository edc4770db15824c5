// What the world, the actors, the items and the GUI see of the running game: the world and its level, the
// display and shared images, the sprite cache, sound and music, input queues, variables (in the world),
// the random generator, the platform's clock and the script services. The shell's Game owns it and hands
// it down; nothing below the shell knows Game.
//
// The layers below never switch screens themselves: they raise a request here (or call one of the hero's
// or the dialogue's hooks) and the shell acts on it in its step.
#pragma once

#include "core/Random.h"
#include "core/Surface.h"
#include "input/Controls.h"
#include "input/Joystick.h"
#include "input/KeyBuffer.h"
#include "input/KeyState.h"
#include "io/Stuff.h"
#include "platform/Platform.h"
#include "render/Blit.h"
#include "render/SpriteCache.h"
#include "render/TextDraw.h"
#include "world/ObjectEvents.h"
#include "world/TileMap.h"

#include <memory>
#include <string>
#include <vector>

namespace kov {

class tsoundlist;
class MusicPlayer;
class AmbientSounds;
class tworld;
class ScriptServices;
class TGUI;
class TGUIVisObject;

// The GUI screens' shared state: the screen last started with the active object it had then, whether a
// screen is running (the window's mouse events go to it), and where the window last saw the pointer.
struct GuiScreenState {
    TGUI* Current = nullptr;
    TGUIVisObject* StartActive = nullptr;
    bool Running = false;
    int32_t MouseX = 0;
    int32_t MouseY = 0;
    uint32_t Stops = 0; // screens closed so far: a key still held from one is not a new press in play
};

// Archive names of the data folder.
inline constexpr const char* kGraphicsArchiveName = "graphics.stuff";
inline constexpr const char* kSoundsArchiveName = "sounds.stuff";
inline constexpr const char* kDataArchiveName = "maps_n_levels_n_junk.stuff";
inline constexpr const char* kTitleArchiveName = "title.stuff";
inline constexpr const char* kItemArchiveName = "invstuff.stuff";
inline constexpr const char* kAmbientListName = "rndsnd.txt";

// A screen change the play asks for; the shell makes it after the logic step that raised it.
enum class PlayRequest {
    None,
    MainMenu, // Escape during play or on the game-over picture
};

struct PlayContext {
    PlayContext(platform::Platform& platform, std::string dataDir, std::vector<std::string> params);
    virtual ~PlayContext();
    PlayContext(const PlayContext&) = delete;
    PlayContext& operator=(const PlayContext&) = delete;

    platform::Platform& platform;
    std::string dataDir;
    Random random;
    std::vector<std::string> params; // arguments after "--": the world's variables param1, param2, ...

    uint32_t ScreenWidth = 640;
    uint32_t ScreenHeight = 480;
    bool SoundAvailable = false;
    bool SoundEnabled = true;

    // The data archive lives for the whole run.
    std::unique_ptr<tStuff> DataArchive;

    // Display and the images every screen shares.
    TSprite BackSprite;
    PixelEffects Effects;
    TSprite ScreenCopyA;
    TSprite ScreenCopyB;
    TSprite TextBoxImage;
    Font GameFont;
    Font DisplayFont;
    std::unique_ptr<titemlist> SpriteCache;

    // The world of the running game (nullptr outside a game) and the tile table its levels draw with.
    // Declared after the sprite cache: map objects give their sprite sets back to it when the world goes.
    TileTable Tiles;
    std::unique_ptr<tworld> World;
    // What level scripts ask of the hero, items, monsters, dialogue and the shop; news for the hero from
    // map objects; the text displays people, signs and books speak through.
    std::unique_ptr<ScriptServices> Services;
    HeroEvents HeroHooks;
    DialogueServices Dialogue;
    int32_t ThrowCounter = 0; // shared by every thrown item
    bool RandomSound = false; // the "randomsound" key of the last level script run

    // Input queues and immediate input.
    TKeyBuff KeyBuffer;
    TKey KeyState;
    TJoyBuff JoyDirBuffer;
    TJoyBuff JoyButtonBuffer;
    JoyLastQueued JoyLast;
    std::unique_ptr<Tjoy> Joystick;
    TControls Controls; // which key and controller input do each play action

    // Sound and music.
    std::unique_ptr<tsoundlist> SoundList;
    std::unique_ptr<AmbientSounds> Ambient;
    std::unique_ptr<MusicPlayer>
        MediaPlayer1; // always present once the game is initialised; owns MusicEnabled

    // GUI screens (gui/Gui.h).
    GuiScreenState Gui;
    // A mouse button went down while no GUI screen was running; the hero consumes it, a screen's Stop clears it.
    bool MouseClicked = false;

    // Play state.
    bool GameOver = false; // the hero died: the menu offers no way back into this game
    PlayRequest Request = PlayRequest::None;
    int32_t CameraX = 0;
    int32_t CameraY = 0;
    int32_t FrameCounter = 0;
    int32_t ViewX = 0;
    int32_t ViewY = 60;
    bool QuitRequested = false; // the window was closed or the run's time is up

    // Shows BackSprite and handles pending window events (modal displays present their own frames).
    virtual void PresentFrame() = 0;
    // A message the player must see before play goes on (a damaged data file, for example).
    virtual void ShowMessage(const std::string& text) = 0;

    void PlaySound(const std::string& name, int pan);
    void PlayMusic(const std::string& name);
    void StopMusic();
    // Clears the three input queues.
    void ClearInputQueues();
    // Polls the joystick if one is present.
    void PollJoystick();
};

} // namespace kov
