#include "shell/screens/LoadGames.h"

#include "actors/Player.h"
#include "actors/SavedGames.h"
#include "core/StringUtils.h"
#include "gui/GuiLoader.h"
#include "gui/TextWidgets.h"
#include "platform/Log.h"
#include "shell/Game.h"
#include "shell/GameMessage.h"
#include "shell/screens/ModalScreen.h"
#include "shell/screens/SaveFolder.h"
#include "shell/screens/Screens.h"

#include <filesystem>
#include <sys/stat.h>

namespace kov {
namespace {

constexpr const char* kHeader = "[LOAD]";

} // namespace

void LoadGames::BuildLoadScreen(Game& game, const std::string& fileName) {
    folder_ = SaveFolder(game.options);
    GuiFiles files;
    files.archive = game.ItemArchive.get();
    files.dataDir = game.dataDir;
    screen_ = LoadGUI(files, fileName, kHeader);
    if (!screen_) {
        Log(fileName + ": cannot be read; saved games cannot be loaded");
        return;
    }
    screen_->Play = &game;
    screen_->Screen = game.BackSprite;
    events_.reserve(8);
    screen_->OnEvent = [this](const std::string& name, int32_t value, int32_t kind, const std::string& text) {
        events_.push_back(Event{name, value, kind, text});
    };
    screen_->OnScrollDone = [](const std::string&, int32_t, bool) {};
    screen_->OnKey = [](const std::string&, int32_t, uint8_t) {};
    screen_->OnExit = [this] { exitRequested_ = true; };
}

void LoadGames::OpenLoad(Game& game, tPlayer& hero, bool fromMenu) {
    if (!screen_ || open_) return;
    screen_->Screen = game.BackSprite;
    screen_->Start();
    if (!screen_->Running) return; // another screen is up
    fromMenu_ = fromMenu;
    hero_ = &hero;
    panels_ = std::make_unique<TActiveList>();
    problem_.clear();
    if (auto* list = dynamic_cast<TTextList*>(screen_->FindVisible("MAINLIST"))) {
        const std::vector<std::string> files = ListFiles(folder_, MaskOf(*screen_));
        if (!files.empty()) {
            list->ClearAll();
            list->ProcessList(files);
        } else {
            list->ClearAll(); // an old list would offer games that are gone
            panels_->AddObjectEnable("NOSAVETEXT", *screen_, true); // the words above the button, when there are any
            panels_->AddObjectEnable("NOSAVELIST", *screen_, true);
            if (TGUIVisObject* none = screen_->FindVisible("NOSAVELIST")) screen_->ActiveObject = none;
        }
    }
    open_ = true;
    OpenOver(game, KOV_MODE(LoadTick), returnMode_);
    game.KeyBuffer.StartRec();
}

void LoadGames::Tick(Game& game) {
    if (!open_ || !screen_) return;
    if (!panels_->Shown && PendingPanels <= 0) panels_->EnableAll(false);
    events_.clear();
    exitRequested_ = false;
    screen_->Update();
    for (size_t i = 0; i < events_.size() && open_; ++i) LoadEvent(game, events_[i]);
    if (exitRequested_ && open_) Leave(game);
    if (open_) game.PresentFrame();
}

void LoadGames::LoadEvent(Game& game, const Event& event) {
    if (EqualsIgnoreCase(event.name, "NOSAVE") && event.value == 1) {
        Leave(game);
        return;
    }
    if (event.value == 5 || EqualsIgnoreCase(event.name, "MAIN")) return;
    auto* list = dynamic_cast<TTextList*>(screen_->FindVisible("MAINLIST"));
    if (event.value == 1 && EqualsIgnoreCase(event.name, "DOWNARROW")) {
        if (list) list->MoveDown();
        return;
    }
    if (event.value == 1 && EqualsIgnoreCase(event.name, "UPARROW")) {
        if (list) list->MoveUp();
        return;
    }
    if (event.kind == KindTextList) Load(game, event.text);
}

void LoadGames::Refuse(Game& game, const std::string& name, const std::string& why) {
    problem_ = why;
    // The log has the file's path and the reason already; the player sees it in the game's box.
    ShowGameMessage(game, "The game " + name + " was not loaded: it " + why + ".");
}

void LoadGames::Load(Game& game, const std::string& chosen) {
    const std::string name = chosen + MaskExtension(MaskOf(*screen_));
    const std::string path = (std::filesystem::path(folder_) / name).string();
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        Log(path + ": the saved game has gone since the list was made");
        Refuse(game, chosen, "is no longer there");
        return;
    }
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

void LoadGames::CloseLoad(Game& game) { Close(game, returnMode_); }

void LoadGames::CancelLoad(Game& game) { Close(game, LoadCancelMode ? LoadCancelMode : returnMode_); }

void LoadGames::Close(Game& game, GameModeRef mode) {
    if (!open_) return;
    open_ = false;
    panels_->forceclear();
    PendingPanels = 0;
    panels_.reset();
    screen_->Key = 0;
    screen_->drawbackground();
    screen_->Stop();
    HandBack(game, mode);
    game.KeyBuffer.StopRec();
    game.KeyBuffer.ClearKey();
    hero_ = nullptr;
}

void LoadTick(Game& game) { game.screens->loads.Tick(game); }

} // namespace kov
