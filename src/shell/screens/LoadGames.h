// The load screen, "[LOAD]" of "Load.txt": the saved games of the save folder (MAINLIST), or NOSAVELIST
// with its NOSAVE button when there is none. Choosing a game loads it and goes back to the mode that was
// running; leaving goes back there too, or, opened from the main menu, to LoadCancelMode.
//
// A chosen file is checked whole before the running game changes: one that vanished since the list was
// made, is cut short, holds garbage, comes from another version or tells impossible numbers is refused
// with the reason in the game's message box, and the screen stays open over the untouched game.
#pragma once

#include "gui/ActiveList.h"
#include "gui/Gui.h"
#include "shell/GameMode.h"

#include <memory>
#include <string>
#include <vector>

namespace kov {

struct Game;
class tPlayer;

class LoadGames {
public:
    // BuildLoadScreen: the screen of the description file from the item archive. No file: F3 and the
    // menu's Load do nothing.
    void BuildLoadScreen(Game& game, const std::string& fileName);
    bool Exists() const { return screen_ != nullptr; }
    TGUI* Screen() const { return screen_.get(); }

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
    struct Event {
        std::string name;
        int32_t value = 0;
        int32_t kind = 0;
        std::string text;
    };
    void LoadEvent(Game& game, const Event& event);
    void Load(Game& game, const std::string& chosen);
    void Leave(Game& game);
    void Refuse(Game& game, const std::string& name, const std::string& why);
    void Close(Game& game, GameModeRef mode);

    std::unique_ptr<TGUI> screen_;
    std::unique_ptr<TActiveList> panels_;
    tPlayer* hero_ = nullptr;
    GameModeRef returnMode_;
    int32_t PendingPanels = 0;
    std::string folder_;
    std::string problem_;
    int loads_ = 0;
    bool fromMenu_ = false;
    bool open_ = false;
    bool exitRequested_ = false;
    std::vector<Event> events_;
};

// Mode procedure.
void LoadTick(Game& game);

} // namespace kov
