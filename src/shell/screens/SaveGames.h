// The save screen, "[SAVE]" of "Save.txt": the saved games of the save folder under an empty entry at the
// top, a name to type (MAININPUT), the question before a file is overwritten (OVERWRITE with YESNO).
// Opened with F2 in play, from the main menu and from the inventory over whatever was running, which
// it hands back to when it closes. A save that cannot be written says why in the game's message box and
// leaves the screen open.
//
// Keys: Up/Down and Enter in the list, typing and Enter in the name, Escape in the name back to the list,
// Escape in the list leaves. The stick and its buttons and the mouse (the arrows, a click on the list)
// work too; the controller, which cannot type, gets the name "Save N" (the first number no game has) for
// the empty entry, and its button in an empty name saves under such a name.
#pragma once

#include "shell/GameMode.h"
#include "shell/screens/SavedGameSlots.h"

#include <string>

namespace kov {

struct Game;
class tPlayer;

class SaveGames {
public:
    // BuildSaveScreen: the screen of the description file from the item archive, targeted at the back
    // buffer. No file: F2 and the menu's Save do nothing.
    void BuildSaveScreen(Game& game, const std::string& fileName);
    bool Exists() const { return slots_.screen != nullptr; }
    TGUI* Screen() const { return slots_.screen.get(); }

    // OpenSave: lists the saved games and opens the screen over the running mode for this hero.
    void OpenSave(Game& game, tPlayer& hero);
    // One step of the SaveTick mode.
    void Tick(Game& game);
    // CloseSave: leaves without saving (also the screen's exit key) and hands back.
    void CloseSave(Game& game);

    bool IsOpen() const { return open_; }
    // The file waiting for the overwrite answer, and the reason the last save failed ("" when it worked).
    const std::string& OverwriteName() const { return OverwriteName_; }
    const std::string& Problem() const { return problem_; }
    // Files written by this screen since the start.
    int Saves() const { return saves_; }

private:
    using Event = SavedGameSlots::Event;
    void SaveEvent(Game& game, const Event& event);
    void SaveScrollDone(const std::string& name, bool scrolledIn);
    void AskOverwrite(const std::string& fileName);
    void FocusInput(const std::string& text);
    void Save(Game& game, const std::string& fileName);
    std::string EmptyText() const;
    // "Save 1", "Save 2"...: the first such name no saved game has.
    std::string FreeSaveName() const;

    SavedGameSlots slots_;
    tPlayer* hero_ = nullptr;
    std::string OverwriteName_;
    std::string problem_;
    int saves_ = 0;
    bool open_ = false;
};

// Mode procedure.
void SaveTick(Game& game);

} // namespace kov
