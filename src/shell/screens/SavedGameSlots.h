// What the save and load screens share: the screen of a description file over the back buffer, the
// events it raised during one update (acted on after the update, never inside it), the panels that come
// and go over it, and the save folder whose games it lists.
#pragma once

#include "gui/ActiveList.h"
#include "gui/Gui.h"
#include "shell/GameMode.h"

#include <memory>
#include <string>
#include <vector>

namespace kov {

struct Game;

class SavedGameSlots {
public:
    struct Event {
        std::string name;
        int32_t value = 0;
        int32_t kind = 0;
        std::string text;
    };

    // Build: the screen of the description file from the item archive, targeted at the back buffer; false,
    // with a log line ending in withoutIt, when the file has no such screen.
    bool Build(Game& game, const std::string& fileName, const char* header, const char* withoutIt);
    // Start: opens the screen with no panels over it; false while another screen is up.
    bool Start(Game& game);
    // Update: one update of the screen, after the panels waiting to come in are shown (reset first or not)
    // once those leaving have gone; what the screen raised is in Events(), a pressed exit key in
    // ExitRequested().
    void Update(bool resetPanels);
    // Close: away with the panels and the screen, and back to mode.
    void Close(Game& game, GameModeRef mode);

    // The saved games the folder holds under the screen's MASK, and the path a game's name is saved at.
    std::vector<std::string> ListGames() const;
    std::string PathOf(const std::string& name) const;

    const std::vector<Event>& Events() const { return events_; }
    bool ExitRequested() const { return exitRequested_; }

    std::unique_ptr<TGUI> screen;
    std::unique_ptr<TActiveList> panels;
    // The mode the screen was opened over, and how many panels are still scrolling out.
    GameModeRef returnMode;
    int32_t PendingPanels = 0;
    std::string folder;

private:
    std::vector<Event> events_;
    bool exitRequested_ = false;
};

} // namespace kov
