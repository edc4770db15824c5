/*
 * Runs the load screen on the shared SavedGameSlots screen. OpenLoad fills MAINLIST from the save
 * folder, or brings in the NOSAVE panels when the folder has no games, and switches to LoadTick
 * over the running mode. Each Tick updates the screen and then acts on the events it collected. A
 * chosen entry must still be a regular file before LoadGame sees it; a reason back from LoadGame
 * keeps the screen open. Leaving goes to LoadCancelMode when the screen was opened from the menu
 * and that mode is set, otherwise back to the mode it was opened over.
 */
#include "shell/screens/LoadGames.h"

#include "actors/Player.h"
#include "actors/SavedGames.h"
#include "core/StringUtils.h"
#include "gui/TextWidgets.h"
#include "platform/Log.h"
#include "shell/Game.h"
#include "shell/GameMessage.h"
#include "shell/screens/ModalScreen.h"
#include "shell/screens/Screens.h"

#include <sys/stat.h>

namespace kov {
namespace {

constexpr const char* kHeader = "[LOAD]";

} // namespace

void LoadGames::BuildLoadScreen(Game& game, const std::string& fileName) {
    slots_.Build(game, fileName, kHeader, "saved games cannot be loaded");
}

void LoadGames::OpenLoad(Game& game, tPlayer& hero, bool fromMenu) {
    // An open screen is not opened twice, so fromMenu_ and hero_ keep the values of the first
    // opening.
    if (!slots_.screen || open_) return;
    if (!slots_.Start(game)) return; // another screen is up
    TGUI& screen = *slots_.screen;
    fromMenu_ = fromMenu;
    hero_ = &hero;
    problem_.clear();
    if (auto* list = dynamic_cast<TTextList*>(screen.FindVisible("MAINLIST"))) {
        const std::vector<std::string> files = slots_.ListGames();
        if (!files.empty()) {
            list->ClearAll();
            list->ProcessList(files);
        } else {
            list->ClearAll(); // an old list would offer games that are gone
            // The words above the button, when there are any, and the button.
            slots_.panels->AddObjectEnable("NOSAVETEXT", screen, true);
            slots_.panels->AddObjectEnable("NOSAVELIST", screen, true);
            // Makes NOSAVELIST the active object, so its button is what the keys reach first.
            if (TGUIVisObject* none = screen.FindVisible("NOSAVELIST")) screen.ActiveObject = none;
        }
    }
    open_ = true;
    // Key recording starts only once the screen is up; slots_.Close stops it again.
    OpenOver(game, KOV_MODE(LoadTick), slots_.returnMode);
    game.KeyBuffer.StartRec();
}

void LoadGames::Tick(Game& game) {
    if (!open_ || !slots_.screen) return;
    slots_.Update(false);
    // The open_ test stops the loop once an event closed the screen, because Close has stopped the
    // screen and dropped its panels, which later events of the same update would still use.
    for (size_t i = 0; i < slots_.Events().size() && open_; ++i) LoadEvent(game, slots_.Events()[i]);
    if (slots_.ExitRequested() && open_) Leave(game);
    if (open_) game.PresentFrame();
}

void LoadGames::LoadEvent(Game& game, const Event& event) {
    // Pressing NOSAVE (value 1) leaves exactly as the exit key does.
    if (EqualsIgnoreCase(event.name, "NOSAVE") && event.value == 1) {
        Leave(game);
        return;
    }
    if (event.value == 5 || EqualsIgnoreCase(event.name, "MAIN")) return;
    auto* list = dynamic_cast<TTextList*>(slots_.screen->FindVisible("MAINLIST"));
    if (event.value == 1 && EqualsIgnoreCase(event.name, "DOWNARROW")) {
        if (list) list->MoveDown();
        return;
    }
    if (event.value == 1 && EqualsIgnoreCase(event.name, "UPARROW")) {
        if (list) list->MoveUp();
        return;
    }
    // A text-list event of any value loads the entry whose text it carries.
    if (event.kind == KindTextList) Load(game, event.text);
}

void LoadGames::Refuse(Game& game, const std::string& name, const std::string& why) {
    problem_ = why;
    // The log has the file's path and the reason already; the player sees it in the game's box.
    ShowGameMessage(game, "The game " + name + " was not loaded: it " + why + ".");
}

void LoadGames::Load(Game& game, const std::string& chosen) {
    const std::string path = slots_.PathOf(chosen);
    struct stat st {};
    // Uses stat, not lstat, so a link to a regular file passes. A file deleted, or replaced by a
    // folder, is refused with its own reason before LoadGame reads anything.
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        Log(path + ": the saved game has gone since the list was made");
        Refuse(game, chosen, "is no longer there");
        return;
    }
    // hero_ is set only while the screen is open, so without it nothing is loaded and nothing is
    // shown.
    if (!hero_) return;
    problem_ = LoadGame(game, *hero_, path);
    if (!problem_.empty()) {
        Refuse(game, chosen, problem_);
        return;
    }
    ++loads_;
    game.GameOver = false;
    CloseLoad(game);
}

void LoadGames::Leave(Game& game) {
    if (fromMenu_)
        CancelLoad(game);
    else
        CloseLoad(game);
}

void LoadGames::CloseLoad(Game& game) { Close(game, slots_.returnMode); }

// An unset LoadCancelMode falls back to the mode the screen was opened over.
void LoadGames::CancelLoad(Game& game) { Close(game, LoadCancelMode ? LoadCancelMode : slots_.returnMode); }

void LoadGames::Close(Game& game, GameModeRef mode) {
    if (!open_) return;
    open_ = false;
    slots_.Close(game, mode);
    hero_ = nullptr;
}

void LoadTick(Game& game) { game.screens->loads.Tick(game); }

} // namespace kov
