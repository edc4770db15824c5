// The help screen, "[HELPSCREEN]" of "help.txt": pages of controls and how to play, opened with F1 in
// play and from Options > Help over whatever was running, which it hands back to when it closes.
//
// The screen shows one page at a time: the objects whose names begin with "PAGEn_" make page n, and
// "PAGENUMBER" shows "PAGE n OF m". BACK and NEXT, Left/Right (Up/Down, Page Up/Down, Space, Enter), the
// stick left/right and joystick buttons 1 and 3 turn the pages; NEXT on the last page, CLOSE, the exit key
// or joystick button, a click on nothing and any other key close the screen.
//
// The lines of the controls pages that name the game's keys and buttons show the player's own while a
// binding differs from the game's (BoundHelpLine).
#pragma once

#include "gui/Gui.h"
#include "input/Controls.h"
#include "shell/GameMode.h"

#include <memory>
#include <string>
#include <vector>

namespace kov {

struct Game;

class TTextBox;

// A help line ("CTRL                      SWORD") as the player's controls make it: a line whose key column
// names the default inputs of play actions gets their current ones, its description kept in its column,
// while any of them differs from the default; every other line is returned as it is. A changed line is at
// most maxChars long.
std::string BoundHelpLine(const std::string& line, const TControls& controls, size_t maxChars);

class HelpPages {
public:
    // BuildHelpScreen: the screen of the description file, targeted at the back buffer, its events turning
    // pages and closing it. No file: F1 and Options > Help do nothing.
    void Build(Game& game, const std::string& fileName);
    bool Exists() const { return HelpScreenShown != nullptr; }
    TGUI* Screen() const { return HelpScreenShown.get(); }

    // ShowHelpScreen: opens the help over the running mode, on its first page.
    void Show(Game& game);
    // CloseHelpScreen: stops the screen and hands back to the mode it was opened over.
    void Close(Game& game);
    // One step of the HelpScreenMode mode.
    void Step(Game& game);

    bool IsOpen() const { return open_; }
    int Page() const { return page_; }
    int Pages() const { return pages_; }
    GameModeRef ReturnMode() const { return HelpReturnMode; }

private:
    enum class Request { None, Back, Next, Close };

    void ShowPage(int page);
    void ShowBindings(const TControls& controls);
    void OnKey(uint8_t key);
    void ReadJoystick();
    void Act(Game& game);

    std::unique_ptr<TGUI> HelpScreenShown;
    // The lines that name inputs, with their text as the file gives it.
    struct BoundText {
        TTextBox* box;
        std::string shipped;
    };
    std::vector<BoundText> boundTexts_;
    GameModeRef HelpReturnMode;
    int page_ = 1;
    int pages_ = 0;
    bool open_ = false;
    Request request_ = Request::None;
    int joyQuietTicks_ = 0; // ticks since the stick last pointed somewhere
    int lastJoyButton_ = 0;
};

// Mode procedure.
void HelpScreenMode(Game& game);

} // namespace kov
