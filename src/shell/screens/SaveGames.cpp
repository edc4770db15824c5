/*
 * Runs the save screen on the same SavedGameSlots screen that loading uses. OpenSave removes stale
 * temporaries, lists the saved games under an empty entry, clears MAININPUT and switches to
 * SaveTick. Each Tick updates the screen and then handles its collected events. Choosing an entry
 * fills the input. Enter there builds a path, which is asked about through OVERWRITE and YESNO
 * when the file exists and saved at once otherwise. OverwriteName_ holds that path from the
 * question until YES or NO answers it. A save that works is counted and closes the screen; one
 * that fails logs its reason, shows it and leaves the screen open.
 */
#include "shell/screens/SaveGames.h"

#include "actors/Player.h"
#include "actors/SavedGames.h"
#include "core/StringUtils.h"
#include "gui/TextWidgets.h"
#include "platform/Log.h"
#include "shell/Game.h"
#include "shell/GameMessage.h"
#include "shell/screens/ModalScreen.h"
#include "shell/screens/SaveFolder.h"
#include "shell/screens/Screens.h"
#include "world/World.h"

#include <chrono>
#include <filesystem>

namespace kov {
namespace {

constexpr const char* kHeader = "[SAVE]";
constexpr const char* kDefaultEmptyText = "< empty >";
// A temporary file this old is no save in progress: its save was cut off (the game died or the machine
// stopped) and it is removed when the screen lists the folder.
constexpr std::chrono::minutes kStaleTemporary{10};

} // namespace

void SaveGames::BuildSaveScreen(Game& game, const std::string& fileName) {
    // Replaces the no-op OnScrollDone that Build installed, so panels scrolling out are reset and
    // counted down.
    if (!slots_.Build(game, fileName, kHeader, "games cannot be saved")) return;
    slots_.screen->OnScrollDone = [this](const std::string& name, int32_t, bool scrolledIn) {
        SaveScrollDone(name, scrolledIn);
    };
}

std::string SaveGames::EmptyText() const {
    if (const auto* text = dynamic_cast<const TString*>(slots_.screen->Find("EMPTYTEXT"))) return text->value;
    return kDefaultEmptyText;
}

void SaveGames::OpenSave(Game& game, tPlayer& hero) {
    if (!slots_.screen || open_) return;
    if (!slots_.Start(game)) return; // another screen is up
    TGUI& screen = *slots_.screen;
    hero_ = &hero;
    OverwriteName_.clear();
    problem_.clear();
    // The cleanup runs before the folder is listed. A temporary younger than kStaleTemporary may
    // belong to a save still being written, so it stays.
    RemoveStaleTemporaries(slots_.folder, MaskOf(screen), kStaleTemporary);
    if (auto* list = dynamic_cast<TTextList*>(screen.FindVisible("MAINLIST"))) {
        list->ClearAll();
        list->ProcessList(slots_.ListGames());
        // The empty entry stands above every file, and the hand starts on it.
        list->AddTextBox(list->CreateTextBox("EMPTY", EmptyText()));
    }
    if (auto* input = dynamic_cast<TInputBox*>(screen.FindVisible("MAININPUT"))) {
        input->Text.clear();
        // Returns the view to the start of the now empty text before it is redrawn.
        input->StartMark = 0;
        input->UpdateText();
    }
    open_ = true;
    OpenOver(game, KOV_MODE(SaveTick), slots_.returnMode);
    game.KeyBuffer.StartRec();
}

void SaveGames::Tick(Game& game) {
    if (!open_ || !slots_.screen) return;
    // The overwrite question comes in once whatever left before it has gone.
    slots_.Update(true);
    for (size_t i = 0; i < slots_.Events().size() && open_; ++i) SaveEvent(game, slots_.Events()[i]);
    if (slots_.ExitRequested() && open_) CloseSave(game);
    if (open_) game.PresentFrame();
}

void SaveGames::SaveScrollDone(const std::string& name, bool scrolledIn) {
    if (scrolledIn || !slots_.screen) return;
    // A panel that scrolled out is reset for its next entrance. Each one lowers PendingPanels by
    // one, and Update shows the waiting panels only when it reaches zero.
    if (TGUIVisObject* object = slots_.screen->FindVisible(name)) object->Reset();
    --slots_.PendingPanels;
}

void SaveGames::FocusInput(const std::string& text) {
    TGUI& screen = *slots_.screen;
    // The object that was active loses focus, so only the input holds it afterwards.
    if (screen.ActiveObject) screen.ActiveObject->HasFocus = false;
    auto* input = dynamic_cast<TInputBox*>(screen.FindVisible("MAININPUT"));
    screen.ActiveObject = input;
    if (!input) return;
    input->HasFocus = true;
    input->Text = text.substr(0, input->MaxChar);
    input->StartMark = 0;
    // With MaxShow 10 and a text of 14 characters, StartMark becomes 4, so the last 10 characters
    // show.
    if (input->MaxShow > 0 && input->Text.size() > input->MaxShow)
        input->StartMark = uint8_t(input->Text.size() - input->MaxShow);
    input->UpdateText();
}

void SaveGames::AskOverwrite(const std::string& fileName) {
    TGUI& screen = *slots_.screen;
    // Clear answers how many panels must scroll out. The question panels added next wait in the
    // list until those have gone.
    slots_.PendingPanels = slots_.panels->Clear();
    slots_.panels->AddObject("OVERWRITE", screen);
    slots_.panels->AddObject("YESNO", screen);
    OverwriteName_ = fileName;
    // The input gives up focus and YESNO becomes the active object while the question is up.
    if (TGUIVisObject* input = screen.FindVisible("MAININPUT")) input->HasFocus = false;
    if (TGUIVisObject* yesNo = screen.FindVisible("YESNO")) screen.ActiveObject = yesNo;
}

void SaveGames::SaveEvent(Game& game, const Event& event) {
    TGUI& screen = *slots_.screen;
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
        // DeleteObj answers how many panels now scroll out, which are added to those still
        // pending.
        slots_.PendingPanels += slots_.panels->DeleteObj("OVERWRITE");
        slots_.PendingPanels += slots_.panels->DeleteObj("YESNO");
        auto* input = dynamic_cast<TInputBox*>(screen.FindVisible("MAININPUT"));
        // After either answer the hand returns to the name and its text stays. YES writes the
        // remembered path; NO only goes back to typing.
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
    // The controller types no names: its button offers one for a new game, and saves under it.
    const bool byController = screen.JoyButton != 0;
    if (event.kind == KindTextList) {
        const bool empty = event.text == EmptyText();
        // A listed entry puts its own text in the input. The empty entry puts in "" from the
        // keyboard, or, from the controller, the first free name: "Save 3" when "Save 1" and "Save
        // 2" exist.
        FocusInput(!empty ? event.text : byController ? FreeSaveName() : std::string());
        return;
    }
    // 13 is the Enter key's code; other input-box events are ignored.
    if (event.kind == KindInputBox && event.value == 13) {
        std::string name = SaveName(event.text);
        if (name.empty() && byController) name = FreeSaveName();
        if (name.empty()) return; // nothing typed (or nothing a file may be called): Enter waits
        const std::string fileName = slots_.PathOf(name);
        std::error_code error;
        // When exists fails with an error it answers false, and the save goes ahead without the
        // question.
        if (std::filesystem::exists(fileName, error))
            AskOverwrite(fileName);
        else
            Save(game, fileName);
    }
}

std::string SaveGames::FreeSaveName() const {
    // Tries "Save 1" to "Save 999". A number whose check fails with an error is skipped. With none
    // free the answer is "", and Enter then waits.
    for (int n = 1; n < 1000; ++n) {
        std::string name = "Save " + std::to_string(n);
        std::error_code error;
        if (!std::filesystem::exists(slots_.PathOf(name), error) && !error) return name;
    }
    return {};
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
    slots_.Close(game, slots_.returnMode);
    hero_ = nullptr;
}

void SaveTick(Game& game) { game.screens->saves.Tick(game); }

} // namespace kov
