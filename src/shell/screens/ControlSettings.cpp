/*
 * Runs the in-game screen for rebinding play actions. Build loads the saved bindings and the GUI.
 * Open shows the screen over the running one and fills one text line per action plus two command
 * lines. Step, called once per frame through ControlsScreenMode, feeds input to the GUI and acts
 * on what it asked for. A chosen line starts a wait in which Capture watches raw keys, the latched
 * last key and the joystick until a new press arrives, then binds it, saves and redraws the lines.
 * While waiting, and until the bound key or button is let go, queued input is swallowed so the
 * press never also drives the screen.
 */
#include "shell/screens/ControlSettings.h"

#include "gui/GuiLoader.h"
#include "gui/TextWidgets.h"
#include "platform/Log.h"
#include "platform/VirtualKeys.h"
#include "shell/Game.h"
#include "shell/screens/ModalScreen.h"
#include "shell/screens/Screens.h"

#include <algorithm>

namespace kov {
namespace {

constexpr const char* kHeader = "[CONTROLS]";
constexpr const char* kListName = "ACTIONS";
constexpr const char* kMessageName = "MESSAGE";
constexpr const char* kIdleText = "ENTER CHANGES A LINE.  ESCAPE CLOSES.";
// The action title and key label are padded to these widths, so with both fitting the controller
// label starts at character 32.
constexpr size_t kActionColumn = 20, kKeyColumn = 12; // the widths of the first two columns
// The width of each line box in characters; PointAtClickedRow also turns it into the clickable
// width.
constexpr int kRowChars = 64;

// Converts through unsigned char, as std::toupper needs for byte values above 127.
std::string Upper(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = char(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

// Pads with spaces up to width; longer text is kept whole and gets one space so the columns never
// touch. Example: at width 12 "SPACE" becomes 12 characters, while a 14-character label becomes
// 15.
std::string Padded(std::string text, size_t width) {
    if (text.size() < width) text.resize(width, ' ');
    return text + (text.size() > width ? " " : "");
}

// Only these four actions may take a stick direction in Capture.
bool IsDirection(PlayAction action) {
    return action == PlayAction::Up || action == PlayAction::Down || action == PlayAction::Left ||
           action == PlayAction::Right;
}

} // namespace

std::string ControlSettings::RowText(PlayAction action, const Binding& binding) {
    return Padded(std::string(ActionTitle(action)), kActionColumn) + Padded(KeyLabel(binding.key), kKeyColumn) +
           PadLabel(binding.pad);
}

// The bindings are loaded before the screen, so they take effect even when the GUI file is missing
// or lacks the list. In that case screen_ is reset, Exists() reports false and Open does nothing.
void ControlSettings::Build(Game& game, const std::string& fileName, std::string controlsFile) {
    controlsFile_ = std::move(controlsFile);
    game.Controls = LoadControls(controlsFile_);
    GuiFiles files;
    files.archive = game.ItemArchive.get();
    files.dataDir = game.dataDir;
    screen_ = LoadGUI(files, fileName, kHeader);
    list_ = screen_ ? dynamic_cast<TTextList*>(screen_->FindVisible(kListName)) : nullptr;
    if (!list_) {
        Log(fileName + ": cannot be read or has no " + kListName + " list; the controls cannot be changed in the game");
        screen_.reset();
        return;
    }
    TGUI& screen = *screen_;
    screen.Play = &game;
    screen.Screen = game.BackSprite;
    // The handlers only record what was asked, through Event or request_. Step acts on it after
    // Update returns, so nothing is chosen or closed while the screen is still updating.
    screen.OnEvent = [this](const std::string& name, int32_t value, int32_t kind, const std::string&) {
        Event(name, value, kind);
    };
    screen.OnExit = [this] { request_ = Request::Close; };
}

void ControlSettings::Open(Game& game) {
    if (!screen_ || open_) return;
    open_ = true;
    request_ = Request::None;
    // Clearing any unfinished wait and pending release makes a reopened screen start idle.
    waiting_.reset();
    releaseKey_ = releaseButton_ = 0;
    screen_->Screen = game.BackSprite;
    OpenOver(game, KOV_MODE(ControlsScreenMode), ControlsReturnMode);
    // Opened over another screen (the inventory's options): that screen stands aside while this one
    // runs, and gets the pointer and its typed keys back afterwards.
    underScreen_ = game.Gui;
    // Kept so that Close restarts key recording only when it was on before; Open itself always
    // starts it.
    underRecording_ = !game.KeyBuffer.KeyPolling;
    game.Gui.Running = false;
    screen_->Start();
    // One text box per line, the first line on top (a text list puts each new box in front).
    list_->ClearAll();
    // The boxes are named ROW0 up to ROW(kRows-1); Event reads the number back after the
    // three-letter prefix.
    for (int row = kRows - 1; row >= 0; --row) {
        auto box = list_->CreateTextBox("ROW" + std::to_string(row), "");
        box->NChars = kRowChars;
        list_->AddTextBox(std::move(box));
    }
    FillRows();
    Say(kIdleText);
    game.KeyBuffer.StartRec();
}

void ControlSettings::Close(Game& game) {
    if (!open_) return;
    open_ = false;
    waiting_.reset();
    screen_->Stop();
    HandBack(game, ControlsReturnMode);
    // The screen underneath is brought back only if it was running when this one opened, with its
    // current and starting controls.
    if (underScreen_.Running) {
        game.Gui.Current = underScreen_.Current;
        game.Gui.StartActive = underScreen_.StartActive;
        game.Gui.Running = true;
    }
    if (underRecording_)
        game.KeyBuffer.StartRec();
    else
        game.KeyBuffer.StopRec();
}

void ControlSettings::Step(Game& game) {
    if (!open_) return;
    // request_ is cleared here and again after the switch, so a request left from an earlier step
    // never acts twice.
    request_ = Request::None;
    if (waiting_) Capture(game);
    // quiet is computed after Capture, so a binding made in this very step already counts as a
    // held input to release.
    const bool quiet = waiting_ || releaseKey_ || releaseButton_;
    if (quiet) {
        // The screen must not see the key or button being bound (Enter would choose, Escape close).
        SwallowInput(game);
        // Each pending release clears once its key is up, or once the button is up or the joystick
        // is gone; after that input reaches the screen again.
        if (releaseKey_ && !game.platform.input->IsKeyDown(releaseKey_)) releaseKey_ = 0;
        if (releaseButton_ && !(game.Joystick && game.Joystick->ButtonDown(releaseButton_))) releaseButton_ = 0;
    } else {
        PointAtClickedRow();
    }
    screen_->Update();
    switch (request_) {
    case Request::Choose:
        // A choice or close that arrives while quiet is dropped. For example, an Enter that was
        // just bound cannot start a new wait.
        if (!quiet) Choose(game, chosenRow_);
        break;
    case Request::Close:
        if (!quiet) Close(game);
        break;
    case Request::None:
        break;
    }
    request_ = Request::None;
    // Close has handed the mode back, so no frame is presented after it.
    if (open_) game.PresentFrame();
}

void ControlSettings::Event(const std::string& name, int32_t value, int32_t kind) {
    // Only a selection (value 1) on a ROW box of the text list counts. Example: "ROW12" gives
    // chosenRow_ 12.
    if (kind != KindTextList || value != 1 || name.rfind("ROW", 0) != 0) return;
    chosenRow_ = std::atoi(name.c_str() + 3);
    request_ = Request::Choose;
}

void ControlSettings::Choose(Game& game, int row) {
    if (row == kCloseRow) {
        Close(game);
        return;
    }
    if (row == kDefaultsRow) {
        game.Controls = TControls::Defaults();
        Applied(game, "THE DEFAULT CONTROLS ARE BACK.");
        return;
    }
    // Other row numbers are ignored; action rows follow ActionAt order, the same order FillRows
    // uses.
    if (row < 0 || row >= int(kPlayActionCount)) return;
    waiting_ = ActionAt(size_t(row));
    SnapshotInput(game);
    Say("PRESS A KEY OR A BUTTON FOR " + std::string(ActionTitle(*waiting_)) + ".  ESCAPE KEEPS IT.");
}

// What is down as the wait begins (the Enter or button that chose the line) counts only once let go.
void ControlSettings::SnapshotInput(Game& game) {
    // Key code 0 is skipped; codes 1 to 255 are sampled.
    for (int key = 1; key < 256; ++key) keysDown_[size_t(key)] = game.platform.input->IsKeyDown(key);
    heldSinceChosen_ = keysDown_;
    // Clearing the latch drops the press that chose the line, so it cannot be bound.
    game.LastKeyDown = 0;
    game.PollJoystick();
    const bool present = game.Joystick && game.Joystick->present;
    // With no controller both masks are zero, so any button seen later counts as new.
    buttonsDown_ = present ? game.Joystick->buttons : 0;
    directionsDown_ = present ? game.Joystick->directions : 0;
}

void ControlSettings::Capture(Game& game) {
    platform::Input& input = *game.platform.input;
    int pressed = 0;
    // Only the lowest-numbered key that went down since the last step is taken. The state of every
    // key is still updated, so the others are not seen as new later.
    for (int key = 1; key < 256; ++key) {
        const bool down = input.IsKeyDown(key);
        if (down && !keysDown_[size_t(key)] && !pressed) pressed = key;
        keysDown_[size_t(key)] = down;
        // A held-since-choice mark only ever clears here: once a key has been let go, its later
        // presses count.
        if (!down) heldSinceChosen_[size_t(key)] = false;
    }
    // A press too short for any step to see it down still went down (a key's repeats while it is held
    // from the choice do not count).
    const int latched = game.LastKeyDown;
    game.LastKeyDown = 0;
    // Only codes 1 to 255 can come from the latch, and only for a key released since the line was
    // chosen.
    if (!pressed && latched > 0 && latched < 256 && !heldSinceChosen_[size_t(latched)]) pressed = latched;
    // Escape ends the wait without binding and is held back until released, so it does not also
    // close the screen.
    if (pressed == vk::Escape) {
        Say(kIdleText);
        EndCapture(game, pressed, 0);
        return;
    }
    // A refused key leaves the wait running and falls through to the controller check in the same
    // step.
    if (pressed && CaptureKey(game, pressed)) return;

    game.PollJoystick();
    if (!game.Joystick || !game.Joystick->present) return;
    const uint32_t buttons = game.Joystick->buttons, directions = game.Joystick->directions;
    // Only bits that were up last step and are down now count; the stored masks are updated even
    // when nothing gets bound.
    const uint32_t newButtons = buttons & ~buttonsDown_, newDirections = directions & ~directionsDown_;
    buttonsDown_ = buttons;
    directionsDown_ = directions;
    // Buttons 1 to 16 map to bits 0 to 15, and the lowest new one wins. Example: button 3 is bit
    // 2, value 4.
    for (int n = 1; n <= 16; ++n)
        if (newButtons & (1u << (n - 1))) {
            CaptureButton(game, PadInput::MakeButton(n));
            return;
        }
    // The stick walks: it binds to the walking lines only.
    if (!IsDirection(*waiting_)) return;
    // Direction d is bit d - 1, tested in this order, so the first listed of several new
    // directions wins.
    for (int direction : {8, 2, 4, 6})
        if (newDirections & (1u << (direction - 1))) {
            CaptureButton(game, PadInput::MakeStick(direction));
            return;
        }
}

bool ControlSettings::CaptureKey(Game& game, int key) {
    const PlayAction action = *waiting_;
    // On success, an action that held the key has already taken the old one, so Of below reads its
    // new key.
    const TControls::BindResult result = game.Controls.BindKey(action, key);
    if (!result.done) {
        Say(KeyLabel(key) + " IS KEPT FOR THE GAME.  PRESS ANOTHER KEY.");
        return false;
    }
    std::string text = std::string(ActionTitle(action)) + " IS NOW " + KeyLabel(key) + ".";
    if (result.swappedWith)
        text += "  " + std::string(ActionTitle(*result.swappedWith)) + " TAKES " +
                KeyLabel(game.Controls.Of(*result.swappedWith).key) + ".";
    // The bound key must be released before the screen takes input again.
    EndCapture(game, key, 0);
    Applied(game, text);
    return true;
}

void ControlSettings::CaptureButton(Game& game, PadInput pad) {
    const PlayAction action = *waiting_;
    const TControls::BindResult result = game.Controls.BindPad(action, pad);
    std::string text = std::string(ActionTitle(action)) + " IS NOW " + PadLabel(pad) + ".";
    if (result.swappedWith)
        text += "  " + std::string(ActionTitle(*result.swappedWith)) + " TAKES " +
                PadLabel(game.Controls.Of(*result.swappedWith).pad) + ".";
    // Only a button is held back until release; a stick direction leaves releaseButton_ at zero.
    EndCapture(game, 0, pad.kind == PadInput::Button ? pad.number : 0);
    Applied(game, text);
}

void ControlSettings::EndCapture(Game& game, int heldKey, int heldButton) {
    waiting_.reset();
    releaseKey_ = heldKey;
    releaseButton_ = heldButton;
    // Emptying the key and joystick queues keeps the press from reaching the GUI.
    SwallowInput(game);
}

void ControlSettings::SwallowInput(Game& game) {
    game.KeyBuffer.ClearKey();
    game.JoyDirBuffer.ClearJoy();
    game.JoyButtonBuffer.ClearJoy();
}

// A change is in force at once and kept in the controls file.
void ControlSettings::Applied(Game& game, const std::string& text) {
    // The rows are redrawn even when saving fails, since the change is already in game.Controls.
    FillRows();
    // With no file name, or when SaveControls reports failure, the message gets "NOT SAVED."
    // appended.
    if (!controlsFile_.empty() && SaveControls(controlsFile_, game.Controls))
        Say(text);
    else
        Say(text + "  NOT SAVED.");
}

void ControlSettings::FillRows() {
    if (!list_) return;
    // The controls are reached through the game set in Build; without it, action lines keep their
    // old text.
    const TControls* controls = screen_ && screen_->Play ? &screen_->Play->Controls : nullptr;
    // Bounded by both kRows and the list's real count, so a shorter list is filled only as far as
    // it goes.
    for (int row = 0; row < kRows && row < list_->Count(); ++row) {
        TTextBox* box = list_->Box(row);
        if (!box) continue;
        if (row == kDefaultsRow)
            box->SetText("RESTORE DEFAULTS");
        else if (row == kCloseRow)
            box->SetText("CLOSE");
        else if (controls)
            box->SetText(RowText(ActionAt(size_t(row)), controls->Of(ActionAt(size_t(row)))));
        box->UpdateText();
    }
}

// A click chooses the line under the pointer (the list itself would take a click anywhere for its
// current line): the hand moves there and the click is used up.
void ControlSettings::PointAtClickedRow() {
    TGUI& screen = *screen_;
    // Nothing happens unless MouseState is 1 and rows have a positive height, which is the divisor
    // below.
    if (screen.MouseState != 1 || list_->DHeight <= 0) return;
    const int x = screen.MouseX - list_->Left, y = screen.MouseY - list_->Top;
    // 64 * 8 + 40 = 552 pixels from the list's left edge.
    const int width = kRowChars * 8 + 40;
    if (x < 0 || x >= width || y < 0) return;
    // Example: TopIndex 3, DHeight 20 and y 45 give row 3 + 2 = 5.
    const int row = list_->TopIndex() + y / list_->DHeight;
    // Clicks below the last line or past the visible lines are ignored; MaxOnScreen counts as at
    // least 1.
    if (row >= list_->Count() || row >= list_->TopIndex() + std::max(list_->MaxOnScreen, 1)) return;
    // Zeroing MouseState uses up the click so it is not handled again.
    screen.MouseState = 0;
    list_->HasFocus = true;
    while (list_->CurrentIndex() > row) list_->MoveUp();
    while (list_->CurrentIndex() < row) list_->MoveDown();
    // Handled like a keyboard choice: Step calls Choose after the screen's Update.
    chosenRow_ = row;
    request_ = Request::Choose;
}

void ControlSettings::Say(const std::string& text) {
    auto* message = screen_ ? dynamic_cast<TTextBox*>(screen_->FindVisible(kMessageName)) : nullptr;
    if (!message) return;
    // Messages are always shown in upper case.
    message->SetText(Upper(text));
    message->UpdateText();
}

std::string ControlSettings::Message() const {
    const auto* message = screen_ ? dynamic_cast<const TTextBox*>(screen_->FindVisible(kMessageName)) : nullptr;
    // Empty when there is no screen or no MESSAGE text box.
    return message ? message->Text : std::string();
}

// Mode procedure: each step of the controls mode goes to the ControlSettings held in game.screens.
void ControlsScreenMode(Game& game) { game.screens->controls.Step(game); }

} // namespace kov
