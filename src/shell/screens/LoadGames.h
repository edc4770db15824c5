// The load screen, "[LOAD]" of "Load.txt": the saved games of the save folder (MAINLIST), or NOSAVELIST
// with its NOSAVE button when there is none. Choosing a game loads it and goes back to the mode that was
// running; leaving goes back there too, or, opened from the main menu, to LoadCancelMode.
//
// A chosen file is checked whole before the running game changes: one that vanished since the list was
// made, is cut short, holds garbage, comes from another version or tells impossible numbers is refused
// with the reason in the game's message box, and the screen stays open over the untouched game.
#pragma once

#include "shell/GameMode.h"
#include "shell/screens/SavedGameSlots.h"

#include <string>

namespace kov {

struct Game;
class tPlayer;

class LoadGames {
public:
    // BuildLoadScreen: the screen of the description file from the item archive. No file: F3 and the
    // menu's Load do nothing.
    void BuildLoadScreen(Game& game, const std::string& fileName);
    bool Exists() const { return slots_.screen != nullptr; }
    TGUI* Screen() const { return slots_.screen.get(); }

    // OpenLoad: lists the saved games and opens the screen over the running mode for this hero. Opened
    // from the menu, leaving it goes to LoadCancelMode instead.
    void OpenLoad(Game& game, tPlayer& hero, bool fromMenu);
    // One step of the LoadTick mode.
    void Tick(Game& game);
    // CloseLoad: back to the mode the screen was opened over. CancelLoad: to LoadCancelMode.
    void CloseLoad(Game& game);
    void CancelLoad(Game& game);

    // Where leaving the load screen opened from the main menu goes; the menu sets it.
    GameModeRef LoadCancelMode;

    bool IsOpen() const { return open_; }
    // Why the last chosen game was not loaded ("" when it was); games loaded since the start.
    const std::string& Problem() const { return problem_; }
    int Loads() const { return loads_; }

private:
    using Event = SavedGameSlots::Event;
    void LoadEvent(Game& game, const Event& event);
    void Load(Game& game, const std::string& chosen);
    void Leave(Game& game);
    void Refuse(Game& game, const std::string& name, const std::string& why);
    void Close(Game& game, GameModeRef mode);

    SavedGameSlots slots_;
    tPlayer* hero_ = nullptr;
    std::string problem_;
    int loads_ = 0;
    bool fromMenu_ = false;
    bool open_ = false;
};

// Mode procedure.
void LoadTick(Game& game);

} // namespace kov
