// The player's controls: which key and which controller input do each play action. The hero and the play
// screen's function keys ask here instead of naming keys; the controls screen changes the bindings, and
// "controls.cfg" keeps them between runs (format: docs/controls.md). Menus and text displays keep their
// own fixed keys.
//
// Every lookup is an array index: nothing here allocates while the game plays.
#pragma once

#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kov {

class TKey;
class Tjoy;

enum class PlayAction : uint8_t { Up, Down, Left, Right, Run, Lift, Sword, Tool, Inventory, Help, Save, Load, Music, Sound };
inline constexpr size_t kPlayActionCount = 14;

// A controller input: a button (1..16) or a direction of the stick (numbered like a numeric keypad:
// 2 down, 4 left, 6 right, 8 up).
struct PadInput {
    enum Kind : uint8_t { None, Button, Stick };
    Kind kind = None;
    uint8_t number = 0;

    static constexpr PadInput MakeButton(int n) { return {Button, uint8_t(n)}; }
    static constexpr PadInput MakeStick(int direction) { return {Stick, uint8_t(direction)}; }
    bool operator==(const PadInput&) const = default;
};

struct Binding {
    int key = 0; // virtual-key code; 0 for none
    PadInput pad;
    bool operator==(const Binding&) const = default;
};

// The word an action has in the file ("sword") and the line the controls screen shows ("SWORD").
std::string_view ActionName(PlayAction action);
std::string_view ActionTitle(PlayAction action);
std::optional<PlayAction> ActionFromName(std::string_view name);
PlayAction ActionAt(size_t index);

// Keys no action may take: Escape (back to the menu, cancels), F11 (full screen) and F12 (screenshot).
bool ReservedKey(int key);
// Key and controller names of the file and the screen: "CTRL", "NUM4", "NONE"; "BUTTON 3", "STICK LEFT".
std::string KeyLabel(int key);
std::string PadLabel(PadInput pad);
// Answer false for a name that is not one (key 0 is "NONE").
bool ParseKey(std::string_view text, int& key);
bool ParsePad(std::string_view text, PadInput& pad);

class TControls {
public:
    // Today's keys and buttons.
    TControls();
    static const TControls& Defaults();

    const Binding& Of(PlayAction action) const { return bindings_[size_t(action)]; }
    // Sets without looking at the other actions (the file reader resolves clashes itself).
    void Set(PlayAction action, Binding binding);

    // What a bind did: refused (a reserved key), or done, with the action that gave the input up.
    struct BindResult {
        bool done = false;
        std::optional<PlayAction> swappedWith;
    };
    // Binds a key to the action. A key another action holds is swapped: that action takes this action's
    // old key, so no action is ever left without one. Reserved keys are refused.
    BindResult BindKey(PlayAction action, int key);
    // The same for a controller input. Lift and sword may share one (the game lifts, throws or talks
    // when it can and strikes otherwise); so they do by default, on button 3.
    BindResult BindPad(PlayAction action, PadInput pad);
    // The action other than `except` holding the key or input (the lift/sword pair does not clash on a pad).
    std::optional<PlayAction> KeyOwner(int key, PlayAction except) const;
    std::optional<PlayAction> PadOwner(PadInput pad, PlayAction except) const;
    static bool MayShare(PlayAction a, PlayAction b, bool pad);

    // Held now. A key counts through the key state (nothing while a GUI screen records typing).
    bool KeyHeld(PlayAction action, const TKey& keys) const;
    bool PadHeld(PlayAction action, const Tjoy* joystick) const;
    bool Held(PlayAction action, const TKey& keys, const Tjoy* joystick) const {
        return KeyHeld(action, keys) || PadHeld(action, joystick);
    }
    // A walking direction: its bound key and controller input, and the numeric pad and Home, End, Page Up
    // and Page Down as fixed extra keys (the pad's corners walk aslant), each unless an action has taken it.
    bool DirectionHeld(PlayAction direction, const TKey& keys, const Tjoy* joystick) const;
    // Whether a value of the key queue is the action's key: what a character key types (a letter in
    // either case), or the code of any other key.
    bool Queued(PlayAction action, int32_t queued) const;
    bool KeyBound(int key) const { return key > 0 && key < 256 && bound_[size_t(key)]; }

    bool operator==(const TControls& other) const { return bindings_ == other.bindings_; }

private:
    void Rebuild();

    std::array<Binding, kPlayActionCount> bindings_{};
    std::bitset<256> bound_;
};

// The file's text: a comment header and one line per action, "sword = CTRL, BUTTON 3".
std::string FormatControls(const TControls& controls);
// Reads the text over the defaults. Each problem is one short phrase ("line 4: unknown action \"jump\"");
// whatever cannot be read keeps its default, and an input two actions claim stays with the first.
TControls ParseControls(std::string_view text, std::vector<std::string>& problems);

// "controls.cfg" in the player's configuration folder: $XDG_CONFIG_HOME/kovrant, else ~/.config/kovrant.
// Empty when neither variable says where that is.
std::string ControlsFilePath();
// Reads the file: missing gives the defaults quietly; a damaged one is reported in one log line naming it.
TControls LoadControls(const std::string& path);
// Writes atomically (a temporary file in the same folder, flushed, renamed over), making the folder.
bool SaveControls(const std::string& path, const TControls& controls);

} // namespace kov
