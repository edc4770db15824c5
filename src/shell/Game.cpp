#include "shell/Game.h"

#include "actors/HeroServices.h"
#include "actors/MonsterServices.h"
#include "audio/AmbientSounds.h"
#include "audio/MusicPlayer.h"
#include "audio/SoundList.h"
#include "gui/Gui.h"
#include "gui/TextDisplays.h"
#include "items/ItemServices.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/VirtualKeys.h"
#include "shell/GameMessage.h"
#include "shell/MainLoop.h"
#include "shell/screens/Screens.h"
#include "world/Script.h"
#include "world/World.h"

namespace kov {

Game::Game(platform::Platform& platform_, Options options_, std::string dataDir_)
    : PlayContext(platform_, std::move(dataDir_), options_.params), options(std::move(options_)) {
    Services = std::make_unique<ScriptServices>();
    screens = std::make_unique<Screens>();
    Displays = std::make_unique<TextDisplays>(*this);
    InstallTextDisplays(*this, *Displays); // what people, signs, books and scripts say reaches the screen
    InstallHeroServices(*this); // the hero's numbers that level scripts change
    InstallMonsterServices(*this); // the monster type list and the monster commands of level scripts
    InstallItemServices(*this); // the item catalogue and the item commands of level scripts
    if (platform.sound) platform.sound->SetVolume(options.soundVolume);
    if (platform.music) platform.music->SetVolume(options.musicVolume);
}

Game::~Game() = default;

// Keys that produce characters arrive through FormKeyPress; every other key is queued here, once per
// key-down message (auto-repeats included, since the repeat delay is zero).
void Game::FormKeyDown(int virtualKey) {
    LastKeyDown = virtualKey;
    if (vk::IsCharacterKey(virtualKey)) return;
    if (!KeyHeld) {
        KeyHeld = true;
        KeyRepeatWait = KeyBuffer.RepeatDelay();
        KeyBuffer.AddKey(virtualKey);
    } else if (KeyRepeatWait <= 0) {
        KeyBuffer.AddKey(virtualKey);
        KeyRepeatWait = KeyBuffer.RepeatDelay();
    }
}

void Game::FormKeyUp(int) { KeyHeld = false; }

void Game::FormKeyPress(int character) { KeyBuffer.AddKey(character); }

// The pointer's moves and presses go to the running GUI screen; a press with no screen running is a click
// the hero may take.
void Game::FormMouseDown(int button, int x, int y) {
    MouseClicked = !Gui.Running;
    Gui.MouseX = x;
    Gui.MouseY = y;
    if (Gui.Running && Gui.Current) Gui.Current->MouseDown(button, x, y);
}

void Game::FormMouseMove(int x, int y) {
    Gui.MouseX = x;
    Gui.MouseY = y;
    if (Gui.Running && Gui.Current) Gui.Current->MouseMove(x, y);
}

void Game::FormMouseUp(int button, int x, int y) {
    Gui.MouseX = x;
    Gui.MouseY = y;
    if (Gui.Running && Gui.Current) Gui.Current->MouseUp(button, x, y);
}

void Game::KeyTimerTimer() {
    if (KeyHeld) --KeyRepeatWait;
    // Keys nobody reads pile up during play; drop them rather than let them replay later.
    if (KeyBuffer.KeyPolling && !Gui.Running && KeyBuffer.Count() >= 50) KeyBuffer.ClearKey();
}

void Game::Timer1Timer() {
    // Ambient sounds belong to the world: they wait while a menu, a screen or a film is up.
    if (Ambient && SoundList && GameMode == KOV_MODE(PlayMode)) Ambient->Timer1Timer(*SoundList, random);
}

void Game::PresentFrame() {
    if (BackSprite.Surface) platform.display->Present(*BackSprite.Surface);
    PumpEvents();
}

bool Game::PumpEvents() {
    if (!platform.events->Pump(*this)) QuitRequested = true;
    return !QuitRequested;
}

void Game::ShowMessage(const std::string& text) {
    ShowGameMessage(*this, text);
}

std::unique_ptr<tStuff> Game::OpenArchive(const char* name) const {
    std::string path = files::Resolve(dataDir, name);
    if (path.empty()) {
        Logf("%s: not found in the data folder %s", name, dataDir.c_str());
        return nullptr;
    }
    return tStuff::Create(path);
}

void Game::RequestQuit(int exitCode) {
    QuitRequested = true;
    ExitCode = exitCode;
}

} // namespace kov
