/*
 * Keeps one binding (a key and a controller input) per play action, a table of each action's file
 * word, screen title and default binding, and the controls file's text form. TControls holds the
 * bindings in an array indexed by action, plus a bitset of bound keys that is rebuilt whenever a
 * key changes, so lookups while playing are plain indexing. BindKey and BindPad swap an input with
 * the action that held it. ParseControls reads lines into per-action records, lays them over the
 * defaults, settles key clashes and then pad clashes, and builds the result through Set.
 * LoadControls and SaveControls wrap this with a path, a size limit and log lines.
 */
#include "input/Controls.h"

#include "core/StringUtils.h"
#include "input/Joystick.h"
#include "input/KeyState.h"
#include "platform/Files.h"
#include "platform/InputScript.h"
#include "platform/Log.h"
#include "platform/VirtualKeys.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <filesystem>

namespace kov {
namespace {

// One row of kActions; ActionName and ActionTitle index that table by the enum value, so its rows
// must stay in PlayAction order.
struct ActionInfo {
    PlayAction action;
    std::string_view name;
    std::string_view title;
    Binding defaults;
};

// Counts from vk::KeyA, so it needs the letter codes to run A to Z in a row: Letter('X') is KeyA +
// 23.
constexpr int Letter(char c) { return vk::KeyA + (c - 'A'); }

// In the order of the file and the screen. The defaults are the game's keys and buttons.
constexpr ActionInfo kActions[kPlayActionCount] = {
    {PlayAction::Up, "up", "WALK UP", {vk::Up, PadInput::MakeStick(8)}},
    {PlayAction::Down, "down", "WALK DOWN", {vk::Down, PadInput::MakeStick(2)}},
    {PlayAction::Left, "left", "WALK LEFT", {vk::Left, PadInput::MakeStick(4)}},
    {PlayAction::Right, "right", "WALK RIGHT", {vk::Right, PadInput::MakeStick(6)}},
    {PlayAction::Run, "run", "RUN", {Letter('X'), PadInput::MakeButton(4)}},
    {PlayAction::Lift, "lift", "LIFT, THROW, TALK", {vk::Space, PadInput::MakeButton(3)}},
    {PlayAction::Sword, "sword", "SWORD", {vk::Control, PadInput::MakeButton(3)}},
    {PlayAction::Tool, "tool", "TOOL", {vk::Menu, PadInput::MakeButton(1)}},
    {PlayAction::Inventory, "inventory", "INVENTORY", {Letter('I'), PadInput::MakeButton(2)}},
    {PlayAction::Help, "help", "HELP", {vk::F1, {}}},
    {PlayAction::Save, "save", "SAVE", {vk::F1 + 1, {}}},
    {PlayAction::Load, "load", "LOAD", {vk::F1 + 2, {}}},
    {PlayAction::Music, "music", "MUSIC ON, OFF", {Letter('M'), {}}},
    {PlayAction::Sound, "sound", "SOUND ON, OFF", {Letter('S'), {}}},
};

// The fixed extra keys of each direction (Up, Down, Left, Right): the numeric pad and its navigation keys.
constexpr std::array<std::array<int, 5>, 4> kDirectionExtras{{
    {vk::Numpad0 + 9, vk::Numpad0 + 7, vk::Numpad0 + 8, vk::Home, vk::Prior},
    {vk::Numpad0 + 1, vk::Numpad0 + 3, vk::Numpad0 + 2, vk::Next, vk::End},
    {vk::Numpad0 + 4, vk::Numpad0 + 1, vk::Numpad0 + 7, vk::End, vk::Home},
    {vk::Numpad0 + 9, vk::Numpad0 + 3, vk::Numpad0 + 6, vk::Prior, vk::Next},
}};

// Stick directions use keypad numbering; PadLabel and ParsePad both read this table, so a written
// stick name always parses back.
constexpr std::array<std::pair<std::string_view, int>, 4> kStickNames{{{"UP", 8}, {"DOWN", 2}, {"LEFT", 4}, {"RIGHT", 6}}};

// Checked against the file's size before any byte is read.
constexpr size_t kMaxFileBytes = 64 * 1024; // a controls file is a few hundred bytes
// Only this many problems are spelled out in the load log line; the rest are counted.
constexpr size_t kMaxProblemsShown = 4;

// Printable and short, for quoting a bad word in the log.
std::string Quote(std::string_view word) {
    // Keeps at most 24 characters, writes '?' for unprintable ones and adds "..." when the word
    // was longer, so a 30-character word shows its first 24.
    std::string out = "\"";
    for (char c : word.substr(0, 24)) out += std::isprint(static_cast<unsigned char>(c)) ? c : '?';
    return out + (word.size() > 24 ? "...\"" : "\"");
}

// These overloads let ResolveClashes, built for both int and PadInput, name KeyLabel and PadLabel
// in one expression; the overload of the wrong type gives 0 or no input and is never shown.
int KeyOf(int key) { return key; }
int KeyOf(PadInput) { return 0; }
PadInput PadInputOf(PadInput pad) { return pad; }
PadInput PadInputOf(int) { return {}; }

std::string LineProblem(size_t line, const std::string& what) {
    return "line " + std::to_string(line) + ": " + what;
}

} // namespace

std::string_view ActionName(PlayAction action) { return kActions[size_t(action)].name; }
std::string_view ActionTitle(PlayAction action) { return kActions[size_t(action)].title; }
// Clamps the index, so any index past the end gives the last action, Sound.
PlayAction ActionAt(size_t index) { return kActions[std::min(index, kPlayActionCount - 1)].action; }

// Case-insensitive linear search over the table words, so "SWORD" and "sword" both name
// PlayAction::Sword.
std::optional<PlayAction> ActionFromName(std::string_view name) {
    for (const ActionInfo& info : kActions)
        if (EqualsIgnoreCase(info.name, name)) return info.action;
    return std::nullopt;
}

// Escape and the two codes ten and eleven after F1, which the header names F11 and F12.
bool ReservedKey(int key) { return key == vk::Escape || key == vk::F1 + 10 || key == vk::F1 + 11; }

std::string KeyLabel(int key) { return key == 0 ? "NONE" : platform::KeyNameFromCode(key); }

// A stick number missing from kStickNames, such as 5, is labelled "NONE", as is a pad with no
// kind.
std::string PadLabel(PadInput pad) {
    if (pad.kind == PadInput::Button) return "BUTTON " + std::to_string(pad.number);
    if (pad.kind == PadInput::Stick)
        for (const auto& [name, direction] : kStickNames)
            if (direction == pad.number) return "STICK " + std::string(name);
    return "NONE";
}

// Leaves key untouched on failure; codes outside 1..255 are refused so every key fits the 256-bit
// bound_ set.
bool ParseKey(std::string_view text, int& key) {
    text = Trim(text);
    if (EqualsIgnoreCase(text, "NONE")) {
        key = 0;
        return true;
    }
    const int code = platform::KeyCodeFromName(text);
    if (code <= 0 || code > 255) return false;
    key = code;
    return true;
}

// Needs the kind word and its argument split by a blank: "BUTTON 3" gives button 3, while "BUTTON
// 3x", "BUTTON 0" and "BUTTON 17" fail because from_chars must use every character and the number
// must be 1..16. "STICK left" gives direction 4. pad is untouched on failure.
bool ParsePad(std::string_view text, PadInput& pad) {
    text = Trim(text);
    if (EqualsIgnoreCase(text, "NONE")) {
        pad = {};
        return true;
    }
    const size_t blank = text.find_first_of(" \t");
    if (blank == std::string_view::npos) return false;
    const std::string_view kind = text.substr(0, blank), rest = Trim(text.substr(blank));
    if (EqualsIgnoreCase(kind, "BUTTON")) {
        int n = 0;
        const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), n);
        if (error != std::errc() || end != rest.data() + rest.size() || n < 1 || n > 16) return false;
        pad = PadInput::MakeButton(n);
        return true;
    }
    if (EqualsIgnoreCase(kind, "STICK"))
        for (const auto& [name, direction] : kStickNames)
            if (EqualsIgnoreCase(rest, name)) {
                pad = PadInput::MakeStick(direction);
                return true;
            }
    return false;
}

// ---- TControls

TControls::TControls() {
    // Copies every table default, then Rebuild so bound_ agrees with the keys.
    for (const ActionInfo& info : kActions) bindings_[size_t(info.action)] = info.defaults;
    Rebuild();
}

// Built once, on the first call, and reused by the file reader as the fallback for every action.
const TControls& TControls::Defaults() {
    static const TControls defaults;
    return defaults;
}

// No clash check here; a key change still rebuilds bound_.
void TControls::Set(PlayAction action, Binding binding) {
    bindings_[size_t(action)] = binding;
    Rebuild();
}

// Marks each key from 1 to 255 that some action holds; DirectionHeld and KeyBound read this set.
void TControls::Rebuild() {
    bound_.reset();
    for (const Binding& binding : bindings_)
        if (binding.key > 0 && binding.key < 256) bound_.set(size_t(binding.key));
}

// True only for controller inputs and only when both actions are Lift or Sword; keys never share.
bool TControls::MayShare(PlayAction a, PlayAction b, bool pad) {
    const auto pair = [](PlayAction x) { return x == PlayAction::Lift || x == PlayAction::Sword; };
    return pad && pair(a) && pair(b);
}

// Returns the first holder in enum order; key 0 (none) never has an owner.
std::optional<PlayAction> TControls::KeyOwner(int key, PlayAction except) const {
    if (key == 0) return std::nullopt;
    for (size_t i = 0; i < kPlayActionCount; ++i)
        if (PlayAction(i) != except && bindings_[i].key == key) return PlayAction(i);
    return std::nullopt;
}

// Skips Lift's partner Sword and the reverse, so that pair sharing a button is not a clash.
std::optional<PlayAction> TControls::PadOwner(PadInput pad, PlayAction except) const {
    if (pad.kind == PadInput::None) return std::nullopt;
    for (size_t i = 0; i < kPlayActionCount; ++i)
        if (PlayAction(i) != except && bindings_[i].pad == pad && !MayShare(PlayAction(i), except, true))
            return PlayAction(i);
    return std::nullopt;
}

// An invalid or reserved key gives done=false and changes nothing. Binding Run to Space while Lift
// holds Space gives Lift Run's old key X, so the two trade keys.
TControls::BindResult TControls::BindKey(PlayAction action, int key) {
    if (key <= 0 || key > 255 || ReservedKey(key)) return {};
    BindResult result{true, KeyOwner(key, action)};
    Binding& mine = bindings_[size_t(action)];
    if (result.swappedWith) bindings_[size_t(*result.swappedWith)].key = mine.key;
    mine.key = key;
    Rebuild();
    return result;
}

// Needs no Rebuild, since bound_ covers keys only.
TControls::BindResult TControls::BindPad(PlayAction action, PadInput pad) {
    if (pad.kind == PadInput::None || pad.number == 0 || pad.number > 16) return {};
    BindResult result{true, PadOwner(pad, action)};
    Binding& mine = bindings_[size_t(action)];
    // Everyone who holds the input takes the old one (lift and sword together, when they shared it).
    for (std::optional<PlayAction> owner = result.swappedWith; owner; owner = PadOwner(pad, action))
        bindings_[size_t(*owner)].pad = mine.pad.kind == PadInput::None ? PadInput{} : mine.pad;
    mine.pad = pad;
    return result;
}

bool TControls::KeyHeld(PlayAction action, const TKey& keys) const {
    const int key = bindings_[size_t(action)].key;
    // An action bound to no key is never held.
    return key != 0 && keys.IsKeyDown(key);
}

bool TControls::PadHeld(PlayAction action, const Tjoy* joystick) const {
    // A missing or disconnected joystick holds nothing.
    if (!joystick || !joystick->present) return false;
    const PadInput pad = bindings_[size_t(action)].pad;
    if (pad.kind == PadInput::Button) return joystick->ButtonDown(pad.number);
    if (pad.kind == PadInput::Stick) return joystick->DirectionHeld(pad.number);
    return false;
}

// An extra key counts only if no action holds it: binding Tool to Home stops Home walking up. The
// corner keys sit in two lists, so Numpad 7 held walks Up and Left at once.
bool TControls::DirectionHeld(PlayAction direction, const TKey& keys, const Tjoy* joystick) const {
    if (Held(direction, keys, joystick)) return true;
    const size_t index = size_t(direction);
    // Only the four walking actions have extra keys; any other action returns false here.
    if (index >= kDirectionExtras.size()) return false;
    for (int key : kDirectionExtras[index])
        if (!bound_[size_t(key)] && keys.IsKeyDown(key)) return true;
    return false;
}

// Only the low byte of a queue value is compared. Key codes in 'A'..'Z' also match the lower-case
// character, so a Music key 'M' matches a queued 'M' or 'm'.
bool TControls::Queued(PlayAction action, int32_t queued) const {
    const int key = bindings_[size_t(action)].key, value = int(queued & 0xFF);
    if (key == 0 || value == 0) return false;
    if (key >= 'A' && key <= 'Z') return value == key || value == key - 'A' + 'a';
    return value == key;
}

// ---- the file

std::string FormatControls(const TControls& controls) {
    // Each header line starts with '#', which ParseControls skips.
    std::string text = "# Kovrant controls: one play action a line, ACTION = KEY, CONTROLLER.\n"
                       "# KEY: a key name (LEFT, SPACE, CTRL, ALT, SHIFT, F1, A, 7, NUM4, ...) or NONE.\n"
                       "# CONTROLLER: BUTTON 1 to BUTTON 16, STICK UP/DOWN/LEFT/RIGHT, or NONE.\n"
                       "# The game writes this file when the controls screen changes something.\n";
    // One line per action in table order, such as "sword = CTRL, BUTTON 3".
    for (const ActionInfo& info : kActions) {
        const Binding& binding = controls.Of(info.action);
        text += std::string(info.name) + " = " + KeyLabel(binding.key) + ", " + PadLabel(binding.pad) + "\n";
    }
    return text;
}

namespace {

// number 0 means the action had no line; key and pad are set only for parts that parsed and were
// allowed.
struct ReadLine {
    size_t number = 0;
    std::optional<int> key;
    std::optional<PadInput> pad;
};

// One "action = key, controller" line into `read` (the last line of an action counts).
void ReadOneLine(std::string_view line, size_t number, std::array<ReadLine, kPlayActionCount>& read,
                 std::vector<std::string>& problems) {
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos) {
        problems.push_back(LineProblem(number, "not ACTION = KEY, CONTROLLER"));
        return;
    }
    const std::string_view name = Trim(line.substr(0, equals));
    const std::optional<PlayAction> action = ActionFromName(name);
    if (!action) {
        problems.push_back(LineProblem(number, "unknown action " + Quote(name)));
        return;
    }
    ReadLine& entry = read[size_t(*action)];
    // A second line for the same action is reported and then replaces the first entirely,
    // including any part the earlier line gave.
    if (entry.number != 0) problems.push_back(LineProblem(number, std::string(ActionName(*action)) + " given twice"));
    entry = ReadLine{number, {}, {}};
    const std::string_view value = line.substr(equals + 1);
    const size_t comma = value.find(',');
    const std::string_view keyText = Trim(value.substr(0, comma));
    int key = 0;
    // A bad key part does not stop the controller part from being read.
    if (!ParseKey(keyText, key))
        problems.push_back(LineProblem(number, "unknown key " + Quote(keyText)));
    else if (ReservedKey(key))
        problems.push_back(LineProblem(number, KeyLabel(key) + " is kept for the game itself"));
    else
        entry.key = key;
    // No comma leaves pad unset, so the action keeps its default controller input.
    if (comma == std::string_view::npos) return; // a key alone keeps the controller's default
    const std::string_view padText = Trim(value.substr(comma + 1));
    PadInput pad;
    if (ParsePad(padText, pad))
        entry.pad = pad;
    else
        problems.push_back(LineProblem(number, "unknown controller input " + Quote(padText)));
}

// Two actions holding one input. The inputs the file gives win over defaults, and among them the earlier
// line: a given input an earlier line already gave goes back to its default (reported). An action left on
// a default another action took gets that action's default in exchange, as the controls screen swaps
// them, else the first default nobody holds, else none.
template <typename Input>
void ResolveClashes(std::array<Binding, kPlayActionCount>& chosen, std::array<size_t, kPlayActionCount> lines,
                    Input Binding::*field, bool pad, std::vector<std::string>& problems) {
    // Works on one field at a time through the member pointer; the pad flag turns on lift/sword
    // sharing and chooses which label a problem uses. A value equal to none (key 0, no pad) never
    // clashes.
    const Input none{};
    // The action holding value, other than self; with lines, only those given on an earlier line.
    auto holder = [&](const Input& value, size_t self, size_t beforeLine) -> std::optional<size_t> {
        if (value == none) return std::nullopt;
        for (size_t j = 0; j < kPlayActionCount; ++j) {
            if (j == self || chosen[j].*field != value || TControls::MayShare(PlayAction(j), PlayAction(self), pad))
                continue;
            if (beforeLine == 0 || (lines[j] != 0 && lines[j] < beforeLine)) return j;
        }
        return std::nullopt;
    };
    const TControls& defaults = TControls::Defaults();
    std::array<size_t, kPlayActionCount> byLine{};
    for (size_t i = 0; i < kPlayActionCount; ++i) byLine[i] = i;
    std::stable_sort(byLine.begin(), byLine.end(), [&](size_t a, size_t b) { return lines[a] < lines[b]; });
    for (size_t i : byLine) {
        if (lines[i] == 0) continue;
        const std::optional<size_t> earlier = holder(chosen[i].*field, i, lines[i]);
        if (!earlier) continue;
        const Input& value = chosen[i].*field;
        problems.push_back(LineProblem(lines[i], (pad ? PadLabel(PadInputOf(value)) : KeyLabel(KeyOf(value))) +
                                                     " is already taken by " + std::string(ActionName(PlayAction(*earlier)))));
        chosen[i].*field = defaults.Of(PlayAction(i)).*field;
        lines[i] = 0;
    }
    // Now every action without a line that shares its value is moved: in that example run still
    // holds X, lift is the taker, and run gets lift's default, Space, since nobody holds Space any
    // more.
    for (size_t i = 0; i < kPlayActionCount; ++i) {
        if (lines[i] != 0) continue;
        const std::optional<size_t> taker = holder(chosen[i].*field, i, 0);
        if (!taker) continue;
        Input replacement = defaults.Of(PlayAction(*taker)).*field;
        // Tries the taker's default, then each action's default in enum order, then none, which no
        // one holds, so the loop always ends.
        for (size_t j = 0; holder(replacement, i, 0); ++j)
            replacement = j < kPlayActionCount ? defaults.Of(PlayAction(j)).*field : none;
        chosen[i].*field = replacement;
    }
}

} // namespace

TControls ParseControls(std::string_view text, std::vector<std::string>& problems) {
    std::array<ReadLine, kPlayActionCount> read{};
    size_t number = 0;
    // Lines are counted from 1, blank and comment lines included, so problem numbers match the
    // file; a last line without a newline is still read.
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        ++number;
        line = Trim(line);
        if (line.empty() || line.front() == '#') continue;
        ReadOneLine(line, number, read, problems);
    }

    const TControls& defaults = TControls::Defaults();
    std::array<Binding, kPlayActionCount> chosen{};
    // Starts every action from its default, so anything the file omits or garbles stays as the
    // game ships it.
    for (size_t i = 0; i < kPlayActionCount; ++i) chosen[i] = defaults.Of(PlayAction(i));
    std::array<size_t, kPlayActionCount> keyLines{}, padLines{}; // the line that gave it, 0 for none
    for (size_t i = 0; i < kPlayActionCount; ++i) {
        if (read[i].key) chosen[i].key = *read[i].key;
        if (read[i].pad) chosen[i].pad = *read[i].pad;
        keyLines[i] = read[i].key ? read[i].number : 0;
        padLines[i] = read[i].pad ? read[i].number : 0;
    }
    // Keys first and then pads; the two passes share no state, only the problems list.
    ResolveClashes(chosen, keyLines, &Binding::key, false, problems);
    ResolveClashes(chosen, padLines, &Binding::pad, true, problems);
    TControls controls;
    // Set rebuilds bound_ each time, so the result's bound-key set matches the final keys.
    for (size_t i = 0; i < kPlayActionCount; ++i) controls.Set(PlayAction(i), chosen[i]);
    return controls;
}

std::string ControlsFilePath() {
    // Relative values are ignored, as the base directory convention asks.
    std::filesystem::path base;
    // XDG_CONFIG_HOME counts only when absolute, and HOME only when non-empty; the empty result
    // makes LoadControls return defaults and SaveControls return false.
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config == '/')
        base = config;
    else if (const char* home = std::getenv("HOME"); home && *home)
        base = std::filesystem::path(home) / ".config";
    else
        return {};
    return (base / "kovrant" / "controls.cfg").string();
}

TControls LoadControls(const std::string& path) {
    if (path.empty()) return {};
    std::error_code error;
    // A missing file, or one whose existence cannot be checked, gives the defaults without a log
    // line.
    if (!std::filesystem::exists(path, error)) return {};
    std::vector<uint8_t> bytes;
    const auto size = std::filesystem::file_size(path, error);
    // The size limit is checked before reading; a size error, an oversized file or a failed read
    // each gives the defaults with one log line.
    if (error || size > kMaxFileBytes || !files::ReadAll(path, bytes)) {
        Log(path + ": cannot be read as controls; the default controls are used");
        return {};
    }
    std::vector<std::string> problems;
    // The bytes are viewed as text in place; ParseControls keeps no reference after it returns.
    TControls controls = ParseControls(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), problems);
    if (!problems.empty()) {
        std::string line = path + ": ";
        // Joins the first kMaxProblemsShown problems with "; ", adding a count of the rest.
        for (size_t i = 0; i < problems.size() && i < kMaxProblemsShown; ++i) line += (i ? "; " : "") + problems[i];
        if (problems.size() > kMaxProblemsShown)
            line += "; and " + std::to_string(problems.size() - kMaxProblemsShown) + " more";
        Log(line + "; the default controls are used for those");
    }
    return controls;
}

bool SaveControls(const std::string& path, const TControls& controls) {
    if (path.empty()) return false;
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    // create_directories also succeeds when the folder already exists; only a real error stops the
    // write.
    if (!folder.empty()) std::filesystem::create_directories(folder, error);
    if (error) {
        Log(path + ": cannot be written (" + error.message() + "); the controls last only until the game ends");
        return false;
    }
    const std::string text = FormatControls(controls);
    // The text is copied into bytes, and the write's own result becomes the return value.
    return files::WriteAtomic(path, std::vector<uint8_t>(text.begin(), text.end()));
}

} // namespace kov
