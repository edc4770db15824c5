/*
 * Holds what the save and load screens share. Build loads the description and routes the screen's
 * event and exit callbacks into events_ and exitRequested_. A screen is then used by calling
 * Start, then Update once per tick, then Close. Update drops the previous tick's events before the
 * screen raises new ones. panels exists only between Start and Close, while PendingPanels counts
 * those still scrolling out.
 */
#include "shell/screens/SavedGameSlots.h"

#include "gui/GuiLoader.h"
#include "platform/Log.h"
#include "shell/Game.h"
#include "shell/screens/ModalScreen.h"
#include "shell/screens/SaveFolder.h"

#include <filesystem>

namespace kov {

bool SavedGameSlots::Build(Game& game, const std::string& fileName, const char* header,
                           const char* withoutIt) {
    // The folder is fixed once, when the screen is built.
    folder = SaveFolder(game.options);
    GuiFiles files;
    files.archive = game.ItemArchive.get();
    files.dataDir = game.dataDir;
    screen = LoadGUI(files, fileName, header);
    if (!screen) {
        Log(fileName + ": cannot be read; " + withoutIt);
        return false;
    }
    screen->Play = &game;
    screen->Screen = game.BackSprite;
    events_.reserve(8);
    screen->OnEvent = [this](const std::string& name, int32_t value, int32_t kind, const std::string& text) {
        events_.push_back(Event{name, value, kind, text});
    };
    // These two handlers do nothing; SaveGames installs its own OnScrollDone.
    screen->OnScrollDone = [](const std::string&, int32_t, bool) {};
    screen->OnKey = [](const std::string&, int32_t, uint8_t) {};
    screen->OnExit = [this] { exitRequested_ = true; };
    return true;
}

bool SavedGameSlots::Start(Game& game) {
    // The back buffer is read again at every start, not only in Build.
    screen->Screen = game.BackSprite;
    screen->Start();
    // When the screen refuses to run, panels and PendingPanels keep their earlier values.
    if (!screen->Running) return false;
    panels = std::make_unique<TActiveList>();
    PendingPanels = 0;
    return true;
}

void SavedGameSlots::Update(bool resetPanels) {
    // Waiting panels come in only when none are shown and none are still leaving.
    if (!panels->Shown && PendingPanels <= 0) panels->EnableAll(resetPanels);
    events_.clear();
    exitRequested_ = false;
    screen->Update();
}

void SavedGameSlots::Close(Game& game, GameModeRef mode) {
    panels->forceclear();
    PendingPanels = 0;
    panels.reset();
    screen->Key = 0;
    screen->drawbackground(); // one last picture without the screen
    screen->Stop();
    HandBack(game, mode);
    // Key recording stops and the key buffer is emptied after the mode is handed back.
    game.KeyBuffer.StopRec();
    game.KeyBuffer.ClearKey();
}

std::vector<std::string> SavedGameSlots::ListGames() const {
    return ListFiles(folder, MaskOf(*screen));
}

std::string SavedGameSlots::PathOf(const std::string& name) const {
    // With folder "/s", name "Game" and mask "*.SAV" the path is "/s/Game.SAV"; with "*.*" it is
    // "/s/Game".
    return (std::filesystem::path(folder) / (name + MaskExtension(MaskOf(*screen)))).string();
}

} // namespace kov
