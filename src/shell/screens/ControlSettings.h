// The controls screen, "[CONTROLS]" of "controls.txt": every play action with its key and controller
// input. Opened from Options > Controls (and the inventory's CONTROLCONFIG button) over whatever was
// running, which it hands back to when it closes.
//
// Choosing a line waits for the next key or controller button (the stick too, for the four walking
// lines) and binds it; Escape keeps the old binding. A key or button another action holds is swapped:
// that action takes the old one, so every action always keeps an input. Escape, F11 and F12 stay the
// game's own and are refused. "RESTORE DEFAULTS" puts back the game's keys. Every change applies at once
// and is saved to "controls.cfg" (input/Controls.h).
#pragma once

#include "gui/Gui.h"
#include "input/Controls.h"
#include "shell/GameMode.h"
#include "world/PlayContext.h"

#include <bitset>
#include <memory>
#include <optional>
#include <string>

namespace kov {

struct Game;
class TTextList;

class ControlSettings {
public:
    // The rows after the actions.
    static constexpr int kDefaultsRow = int(kPlayActionCount);
    static constexpr int kCloseRow = kDefaultsRow + 1;
    static constexpr int kRows = kCloseRow + 1;

    // Reads the player's controls file into the game's bindings, then loads the screen (no screen: the
    // bindings still apply, only the screen cannot be opened).
    void Build(Game& game, const std::string& fileName, std::string controlsFile);
    bool Exists() const { return screen_ != nullptr; }
    TGUI* Screen() const { return screen_.get(); }
    const std::string& ControlsFile() const { return controlsFile_; }

    // Opens the screen over the running mode.
    void Open(Game& game);
    void Close(Game& game);
    // One step of the ControlsScreenMode mode.
    void Step(Game& game);

    bool IsOpen() const { return open_; }
    GameModeRef ReturnMode() const { return ControlsReturnMode; }
    // The action a chosen line waits a key or button for.
    std::optional<PlayAction> Waiting() const { return waiting_; }
    std::string Message() const;
    // A line as the screen shows it: the action, its key and its controller input in three columns.
    static std::string RowText(PlayAction action, const Binding& binding);

private:
    enum class Request { None, Choose, Close };

    void Event(const std::string& name, int32_t value, int32_t kind);
    void Choose(Game& game, int row);
    void Capture(Game& game);
    bool CaptureKey(Game& game, int key);
    void CaptureButton(Game& game, PadInput pad);
    void EndCapture(Game& game, int heldKey, int heldButton);
    void SwallowInput(Game& game);
    void Applied(Game& game, const std::string& text);
    void FillRows();
    void PointAtClickedRow();
    void Say(const std::string& text);
    void SnapshotInput(Game& game);

    std::unique_ptr<TGUI> screen_;
    TTextList* list_ = nullptr;
    std::string controlsFile_;
    GameModeRef ControlsReturnMode;
    GuiScreenState underScreen_; // the GUI screen running when this one opened, if any
    bool underRecording_ = false;
    bool open_ = false;
    Request request_ = Request::None;
    int chosenRow_ = -1;
    std::optional<PlayAction> waiting_;
    // Keys and buttons down when the wait began, or the one just bound while it is still held: they
    // count only once let go.
    std::bitset<256> keysDown_;
    std::bitset<256> heldSinceChosen_;
    uint32_t buttonsDown_ = 0;
    uint32_t directionsDown_ = 0;
    int releaseKey_ = 0;
    int releaseButton_ = 0;
};

// Mode procedure.
void ControlsScreenMode(Game& game);

} // namespace kov
