#include "shell/screens/SaveGames.h"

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
#include "world/World.h"

#include <filesystem>

namespace kov {
namespace {

constexpr const char* kHeader = "[SAVE]";
constexpr const char* kDefaultEmptyText = "< empty >";

} // namespace

void SaveGames::BuildSaveScreen(Game& game, const std::string& fileName) {
    folder_ = SaveFolder(game.options);
    GuiFiles files;
    files.archive = game.ItemArchive.get();
    files.dataDir = game.dataDir;
    screen_ = LoadGUI(files, fileName, kHeader);
    if (!screen_) {
        Log(fileName + ": cannot be read; games cannot be saved");
        return;
    }
    screen_->Play = &game;
    screen_->Screen = game.BackSprite;
    events_.reserve(8);
    screen_->OnEvent = [this](const std::string& name, int32_t value, int32_t kind, const std::string& text) {
        events_.push_back(Event{name, value, kind, text});
    };
    screen_->OnScrollDone = [this](const std::string& name, int32_t, bool scrolledIn) {
        SaveScrollDone(name, scrolledIn);
    };
    screen_->OnKey = [](const std::string&, int32_t, uint8_t) {};
    screen_->OnExit = [this] { exitRequested_ = true; };
}

std::string SaveGames::EmptyText() const {
    if (const auto* text = dynamic_cast<const TString*>(screen_->Find("EMPTYTEXT"))) return text->value;
    return kDefaultEmptyText;
}

void SaveGames::OpenSave(Game& game, tPlayer& hero) {
    if (!screen_ || open_) return;
    screen_->Screen = game.BackSprite;
    screen_->Start();
    if (!screen_->Running) return; // another screen is up
    hero_ = &hero;
    panels_ = std::make_unique<TActiveList>();
    PendingPanels = 0;
    OverwriteName_.clear();
    problem_.clear();
    if (auto* list = dynamic_cast<TTextList*>(screen_->FindVisible("MAINLIST"))) {
        list->ClearAll();
        list->ProcessList(ListFiles(folder_, MaskOf(*screen_)));
        // The empty entry stands above every file, and the hand starts on it.
        list->AddTextBox(list->CreateTextBox("EMPTY", EmptyText()));
    }
    if (auto* input = dynamic_cast<TInputBox*>(screen_->FindVisible("MAININPUT"))) {
        input->Text.clear();
        input->StartMark = 0;
        input->UpdateText();
    }
    open_ = true;
    OpenOver(game, KOV_MODE(SaveTick), returnMode_);
    game.KeyBuffer.StartRec();
}

void SaveGames::Tick(Game& game) {
    if (!open_ || !screen_) return;
    // The overwrite question comes in once whatever left before it has gone.
    if (!panels_->Shown && PendingPanels <= 0) panels_->EnableAll(true);
    events_.clear();
    exitRequested_ = false;
    screen_->Update();
    // What the screen raised is done after its update, never inside it.
    for (size_t i = 0; i < events_.size() && open_; ++i) SaveEvent(game, events_[i]);
    if (exitRequested_ && open_) CloseSave(game);
    if (open_) game.PresentFrame();
}

void SaveGames::SaveScrollDone(const std::string& name, bool scrolledIn) {
    if (scrolledIn || !screen_) return;
    if (TGUIVisObject* object = screen_->FindVisible(name)) object->Reset();
    --PendingPanels;
}

void SaveGames::FocusInput(const std::string& text) {
    if (screen_->ActiveObject) screen_->ActiveObject->HasFocus = false;
    auto* input = dynamic_cast<TInputBox*>(screen_->FindVisible("MAININPUT"));
    screen_->ActiveObject = input;
    if (!input) return;
    input->HasFocus = true;
    input->Text = text.substr(0, input->MaxChar);
    input->StartMark = 0;
    if (input->MaxShow > 0 && input->Text.size() > input->MaxShow)
        input->StartMark = uint8_t(input->Text.size() - input->MaxShow);
    input->UpdateText();
}

void SaveGames::AskOverwrite(const std::string& fileName) {
    PendingPanels = panels_->Clear();
    panels_->AddObject("OVERWRITE", *screen_);
    panels_->AddObject("YESNO", *screen_);
    OverwriteName_ = fileName;
    if (TGUIVisObject* input = screen_->FindVisible("MAININPUT")) input->HasFocus = false;
    if (TGUIVisObject* yesNo = screen_->FindVisible("YESNO")) screen_->ActiveObject = yesNo;
}

void SaveGames::SaveEvent(Game& game, const Event& event) {
    TGUI& screen = *screen_;
    auto* list = dynamic_cast<TTextList*>(screen.FindVisible("MAINLIST"));
    if (event.value == 5) { // the name's cancel key: back to the list
        if (screen.ActiveObject) screen.ActiveObject->HasFocus = false;
        screen.ActiveObject = list;
        if (list) list->HasFocus = true;
        return;
    }
    if (EqualsIgnoreCase(event.name, "MAIN")) return;
    const bool pressed = event.value == 1;
    if (pressed && (EqualsIgnoreCase(event.name, "YES") || EqualsIgnoreCase(event.name, "NO"))) {
        PendingPanels += panels_->DeleteObj("OVERWRITE");
        PendingPanels += panels_->DeleteObj("YESNO");
        auto* input = dynamic_cast<TInputBox*>(screen.FindVisible("MAININPUT"));
        FocusInput(input ? input->Text : std::string());
        if (EqualsIgnoreCase(event.name, "YES")) Save(game, OverwriteName_);
        return;
    }
    if (pressed && EqualsIgnoreCase(event.name, "DOWNARROW")) {
        if (list) list->MoveDown();
        return;
    }
    if (pressed && EqualsIgnoreCase(event.name, "UPARROW")) {
        if (list) list->MoveUp();
        return;
    }
    if (event.kind == KindTextList) {
        FocusInput(event.text == EmptyText() ? std::string() : event.text);
        return;
    }
    if (event.kind == KindInputBox && event.value == 13) {
        const std::string name = SaveName(event.text);
        if (name.empty()) return; // nothing typed (or nothing a file may be called): Enter waits
        const std::string fileName = (std::filesystem::path(folder_) / (name + MaskExtension(MaskOf(screen)))).string();
        std::error_code error;
        if (std::filesystem::exists(fileName, error))
            AskOverwrite(fileName);
        else
            Save(game, fileName);
    }
}

void SaveGames::Save(Game& game, const std::string& fileName) {
    if (!hero_ || !game.World)
        problem_ = "no game is running";
    else
        problem_ = SaveGame(game, fileName, game.World->variables, *hero_);
    if (problem_.empty()) {
        ++saves_;
        CloseSave(game);
        return;
    }
    // The screen stays open: the player can try another name or leave.
    const std::string name = std::filesystem::path(fileName).filename().string();
    const std::string message = "The game was not saved as " + name + ": " + problem_ + ".";
    Log(message);
    ShowGameMessage(game, message);
}

void SaveGames::CloseSave(Game& game) {
    if (!open_) return;
    open_ = false;
    panels_->forceclear();
    PendingPanels = 0;
    panels_.reset();
    screen_->Key = 0;
    screen_->drawbackground(); // one last picture without the screen
    screen_->Stop();
    HandBack(game, returnMode_);
    game.KeyBuffer.StopRec();
    game.KeyBuffer.ClearKey();
    hero_ = nullptr;
}

void SaveTick(Game& game) { game.screens->saves.Tick(game); }

} // namespace kov
