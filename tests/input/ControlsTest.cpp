// The player's controls: the bindings and their swaps, what counts as held, and the controls file read,
// written and read back, damaged in every way a hand edit or a broken disk can manage.
#include "input/Controls.h"
#include "input/Joystick.h"
#include "input/KeyState.h"
#include "platform/Log.h"
#include "platform/VirtualKeys.h"
#include "support/ConfigHome.h"
#include "support/Process.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sys/stat.h>

namespace kov {
namespace {

namespace fs = std::filesystem;
using namespace std::literals;

// Letter keys are given as their uppercase character codes, which the tests pass as virtual-key
// values alongside the vk names.
constexpr int kZ = 'Z', kX = 'X', kE = 'E';

// Platform input for these tests: a key is down exactly when it is in down, and every stick query
// reports pos, which starts centred with no buttons, so a Tjoy built on it sees a present
// joystick.
class FakeInput : public platform::Input {
public:
    std::set<int> down;
    platform::JoyPosition pos{32767, 32767, 0, 0};
    bool IsKeyDown(int virtualKey) override { return down.count(virtualKey) != 0; }
    bool JoyGetPos(platform::JoyPosition& out) override {
        out = pos;
        return true;
    }
    bool JoyGetDevCaps(platform::JoyCaps& out) override {
        out = {};
        return true;
    }
};

// Sends every log line to lines while it lives. The destructor removes the sink, so the lambda
// holding this is never called after the capture is gone. Create it before the calls whose logging
// a test counts.
struct LogCapture {
    std::vector<std::string> lines;
    LogCapture() {
        SetLogSink([this](const std::string& line) { lines.push_back(line); });
    }
    ~LogCapture() { SetLogSink(nullptr); }
};

// No key serves two actions.
void ExpectKeysDistinct(const TControls& controls) {
    std::set<int> keys;
    for (size_t i = 0; i < kPlayActionCount; ++i) {
        const int key = controls.Of(PlayAction(i)).key;
        // Key 0 stands for no key and is written NONE in the file, so unbound actions are left out
        // instead of clashing with each other.
        if (key != 0) {
            // insert reports false for a key already seen, and the message names the key given
            // twice.
            EXPECT_TRUE(keys.insert(key).second) << KeyLabel(key);
        }
    }
}

// Joins problems for failure messages, each followed by " | ", so an empty list gives an empty
// string.
std::string Text(const std::vector<std::string>& problems) {
    std::string all;
    for (const std::string& p : problems) all += p + " | ";
    return all;
}

// Pad directions are numbered as on a keypad: 8 up, 2 down, 4 left, 6 right. Lift and sword start
// on the same button 3, and an empty PadInput leaves an action off the controller.
TEST(Controls, TheDefaultsAreTheGamesKeysAndButtons) {
    const TControls controls;
    const struct {
        PlayAction action;
        int key;
        PadInput pad;
    } expected[] = {
        {PlayAction::Up, vk::Up, PadInput::MakeStick(8)},
        {PlayAction::Down, vk::Down, PadInput::MakeStick(2)},
        {PlayAction::Left, vk::Left, PadInput::MakeStick(4)},
        {PlayAction::Right, vk::Right, PadInput::MakeStick(6)},
        {PlayAction::Run, kX, PadInput::MakeButton(4)},
        {PlayAction::Lift, vk::Space, PadInput::MakeButton(3)},
        {PlayAction::Sword, vk::Control, PadInput::MakeButton(3)},
        {PlayAction::Tool, vk::Menu, PadInput::MakeButton(1)},
        {PlayAction::Inventory, 'I', PadInput::MakeButton(2)},
        {PlayAction::Help, vk::F1, {}},
        {PlayAction::Save, vk::F1 + 1, {}},
        {PlayAction::Load, vk::F1 + 2, {}},
        {PlayAction::Music, 'M', {}},
        {PlayAction::Sound, 'S', {}},
    };
    // The table must have as many rows as there are actions; if an action is added the sizes
    // differ, and the test stops before checking a partial table.
    ASSERT_EQ(std::size(expected), kPlayActionCount);
    for (const auto& e : expected) {
        SCOPED_TRACE(std::string(ActionName(e.action)));
        EXPECT_EQ(controls.Of(e.action).key, e.key);
        EXPECT_EQ(controls.Of(e.action).pad, e.pad);
        // Every action name must lead back to its own action.
        EXPECT_EQ(ActionFromName(ActionName(e.action)), e.action);
    }
}

TEST(Controls, BindingSwapsWithTheActionThatHadTheInputAndRefusesTheGamesOwnKeys) {
    struct Case {
        const char* name;
        PlayAction action;
        int key;
        bool done;
        std::optional<PlayAction> swappedWith;
        int actionKeyAfter, otherKeyAfter; // the other: the one swapped with (or the sword)
    };
    // A key held by another action is swapped, so that action receives the old key, as Lift gets
    // Control. A free key, or the action's own key, is done with no swap. Escape, F11, F12 and key
    // 0 are refused and change nothing.
    const Case cases[] = {
        {"a free key", PlayAction::Sword, kZ, true, std::nullopt, kZ, kZ},
        {"the lift key", PlayAction::Sword, vk::Space, true, PlayAction::Lift, vk::Space, vk::Control},
        {"its own key", PlayAction::Sword, vk::Control, true, std::nullopt, vk::Control, vk::Control},
        {"a walking key", PlayAction::Tool, vk::Up, true, PlayAction::Up, vk::Up, vk::Menu},
        {"Escape", PlayAction::Sword, vk::Escape, false, std::nullopt, vk::Control, vk::Control},
        {"F11", PlayAction::Sword, vk::F1 + 10, false, std::nullopt, vk::Control, vk::Control},
        {"F12", PlayAction::Help, vk::F1 + 11, false, std::nullopt, vk::F1, vk::Control},
        {"no key", PlayAction::Sword, 0, false, std::nullopt, vk::Control, vk::Control},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TControls controls;
        const TControls::BindResult result = controls.BindKey(c.action, c.key);
        EXPECT_EQ(result.done, c.done);
        EXPECT_EQ(result.swappedWith, c.swappedWith);
        EXPECT_EQ(controls.Of(c.action).key, c.actionKeyAfter);
        // Without a swap the sword is checked as the other action, so after the refused F12 on
        // Help it must still hold Control.
        const PlayAction other = c.swappedWith.value_or(PlayAction::Sword);
        EXPECT_EQ(controls.Of(other).key, c.otherKeyAfter);
        // Whatever the case, no key may end up on two actions.
        ExpectKeysDistinct(controls);
    }
}

TEST(Controls, LiftAndSwordShareAButtonAndSwapItTogether) {
    TControls controls;
    // The sword alone to another button: the lift keeps 3.
    EXPECT_FALSE(controls.BindPad(PlayAction::Sword, PadInput::MakeButton(5)).swappedWith);
    EXPECT_EQ(controls.Of(PlayAction::Lift).pad, PadInput::MakeButton(3));
    // Back onto the lift's button: they may share it, nothing moves.
    EXPECT_FALSE(controls.BindPad(PlayAction::Sword, PadInput::MakeButton(3)).swappedWith);
    EXPECT_EQ(controls.Of(PlayAction::Lift).pad, PadInput::MakeButton(3));
    // The tool takes button 3: both give it up for the tool's button 1.
    const auto result = controls.BindPad(PlayAction::Tool, PadInput::MakeButton(3));
    EXPECT_TRUE(result.done);
    EXPECT_TRUE(result.swappedWith);
    EXPECT_EQ(controls.Of(PlayAction::Tool).pad, PadInput::MakeButton(3));
    EXPECT_EQ(controls.Of(PlayAction::Lift).pad, PadInput::MakeButton(1));
    EXPECT_EQ(controls.Of(PlayAction::Sword).pad, PadInput::MakeButton(1));
    // A button nobody has, and the stick.
    controls.BindPad(PlayAction::Help, PadInput::MakeButton(9));
    EXPECT_EQ(controls.Of(PlayAction::Help).pad, PadInput::MakeButton(9));
    // A swap may cross kinds: Run's button 4 goes to Up in exchange for Up's stick direction.
    EXPECT_EQ(controls.BindPad(PlayAction::Run, PadInput::MakeStick(8)).swappedWith, PlayAction::Up);
    EXPECT_EQ(controls.Of(PlayAction::Up).pad, PadInput::MakeButton(4));
    // Button 17 is refused, while button 16 is saved and read back in the file tests.
    EXPECT_FALSE(controls.BindPad(PlayAction::Run, PadInput::MakeButton(17)).done);
}

TEST(Controls, HeldReadsTheBoundKeyAndInputAndTheNumberPadWalksUnlessTaken) {
    FakeInput input;
    TKeyBuff buffer;
    // TKey reads held keys through input and checks buffer's recording state; Tjoy gets its own
    // direction and button queues and a last-queued record.
    TKey keys(input, buffer);
    TJoyBuff dirs, buttons;
    JoyLastQueued last;
    Tjoy joystick(input, &dirs, &buttons, last);
    // The joystick checks below would prove nothing if the fake stick were not seen as present.
    ASSERT_TRUE(joystick.present);
    TControls controls;
    controls.BindKey(PlayAction::Sword, kZ);

    input.down = {vk::Control};
    EXPECT_FALSE(controls.Held(PlayAction::Sword, keys, &joystick)) << "the old key";
    input.down = {kZ};
    EXPECT_TRUE(controls.Held(PlayAction::Sword, keys, &joystick));
    EXPECT_TRUE(controls.KeyHeld(PlayAction::Sword, keys));
    // Button 3 is not pressed, so only the keyboard holds the sword.
    EXPECT_FALSE(controls.PadHeld(PlayAction::Sword, &joystick));
    // A GUI screen recording typed text: no key is held for the hero.
    buffer.StartRec();
    EXPECT_FALSE(controls.Held(PlayAction::Sword, keys, &joystick));
    buffer.StopRec();

    input.down.clear();
    // Button n is bit n-1 of the mask, so 1u << 2 is button 3, which lift and sword share by
    // default.
    input.pos.buttons = 1u << 2; // button 3: lift and sword
    // The joystick sees a new position only after Poll, so each change to input.pos below is
    // followed by one.
    joystick.Poll();
    EXPECT_TRUE(controls.PadHeld(PlayAction::Lift, &joystick));
    EXPECT_TRUE(controls.PadHeld(PlayAction::Sword, &joystick));
    // A null joystick is accepted and holds nothing.
    EXPECT_FALSE(controls.PadHeld(PlayAction::Sword, nullptr));
    input.pos = {0, 32767, 0, 0}; // stick left
    joystick.Poll();
    // With the stick at the far left and no key down, Left is held through the joystick and Right
    // is not.
    EXPECT_TRUE(controls.DirectionHeld(PlayAction::Left, keys, &joystick));
    EXPECT_FALSE(controls.DirectionHeld(PlayAction::Right, keys, &joystick));

    input.pos = {32767, 32767, 0, 0};
    joystick.Poll();
    // Numpad0 + 7 is the number pad's 7, the up-left corner, which counts for both Up and Left
    // while no action is bound to it.
    input.down = {vk::Numpad0 + 7}; // the pad's corner walks up and left
    EXPECT_TRUE(controls.DirectionHeld(PlayAction::Up, keys, &joystick));
    EXPECT_TRUE(controls.DirectionHeld(PlayAction::Left, keys, &joystick));
    EXPECT_FALSE(controls.DirectionHeld(PlayAction::Down, keys, &joystick));
    // Given to the sword, the key no longer walks.
    controls.BindKey(PlayAction::Sword, vk::Numpad0 + 7);
    EXPECT_FALSE(controls.DirectionHeld(PlayAction::Up, keys, &joystick));
    EXPECT_TRUE(controls.Held(PlayAction::Sword, keys, &joystick));
    // A walking key moved to a letter: the letter walks, the arrow no longer does.
    controls.BindKey(PlayAction::Up, 'W');
    input.down = {'W'};
    EXPECT_TRUE(controls.DirectionHeld(PlayAction::Up, keys, &joystick));
    input.down = {vk::Up};
    EXPECT_FALSE(controls.DirectionHeld(PlayAction::Up, keys, &joystick));
}

// Queued matches a queued character against what the bound key types. Space types ' ', a letter
// key matches both cases, a queued 0 matches nothing, and a key that types no character, such as
// Menu, is matched by its own code.
TEST(Controls, AQueuedKeyIsWhatTheBoundKeyTypes) {
    TControls controls;
    EXPECT_TRUE(controls.Queued(PlayAction::Lift, ' '));
    EXPECT_FALSE(controls.Queued(PlayAction::Lift, 'e'));
    controls.BindKey(PlayAction::Lift, kE);
    EXPECT_TRUE(controls.Queued(PlayAction::Lift, 'e'));
    EXPECT_TRUE(controls.Queued(PlayAction::Lift, 'E'));
    EXPECT_FALSE(controls.Queued(PlayAction::Lift, ' '));
    EXPECT_FALSE(controls.Queued(PlayAction::Lift, 0));
    controls.BindKey(PlayAction::Lift, vk::Menu);
    EXPECT_TRUE(controls.Queued(PlayAction::Lift, vk::Menu));
}

TEST(ControlsFile, DefaultsAndChangedBindingsReadBackAsWritten) {
    TControls changed;
    changed.BindKey(PlayAction::Sword, kZ);
    changed.BindKey(PlayAction::Lift, vk::Control);
    changed.BindKey(PlayAction::Up, vk::Numpad0 + 8);
    changed.BindKey(PlayAction::Help, vk::Semicolon);
    changed.BindPad(PlayAction::Sword, PadInput::MakeButton(16));
    changed.BindPad(PlayAction::Music, PadInput::MakeStick(6));
    // Key 0 with an empty pad unbinds Sound entirely; it is written NONE, NONE, as checked below.
    changed.Set(PlayAction::Sound, Binding{0, {}});
    // Both the defaults and the changed set must come back unchanged, with no problem, from
    // FormatControls followed by ParseControls.
    for (const TControls& controls : {TControls(), changed}) {
        std::vector<std::string> problems;
        const std::string text = FormatControls(controls);
        EXPECT_EQ(ParseControls(text, problems), controls) << text;
        EXPECT_TRUE(problems.empty()) << Text(problems);
    }
    // Each binding is one line: the lower-case action name, " = ", the key name, then ", " and the
    // controller input.
    EXPECT_NE(FormatControls(changed).find("sword = Z, BUTTON 16\n"), std::string::npos);
    EXPECT_NE(FormatControls(changed).find("sound = NONE, NONE\n"), std::string::npos);
}

TEST(ControlsFile, DamagedLinesKeepTheirDefaultsAndAreNamed) {
    struct Case {
        const char* name;
        // A string_view holds the text so that embedded zero bytes stay part of the input instead
        // of ending it, as in the bytes case built with the sv suffix.
        std::string_view text;
        std::vector<const char*> problems; // a phrase of each, in order
        std::vector<std::pair<PlayAction, Binding>> bindings;
    };
    // What the sword holds when its line is damaged or refused: Control and button 3.
    const Binding swordDefault{vk::Control, PadInput::MakeButton(3)};
    // Action and key names are read in any case, blanks and CR are trimmed, and '#' lines and
    // empty lines are skipped. A refused line, or the refused part of one, keeps the default and
    // adds one problem naming the line. When an action is repeated, the last line wins; when a key
    // or button is repeated, the first action keeps it. A default taken by a given key moves aside
    // to the taker's old key, or to another free one, as lift ends on ALT.
    const Case cases[] = {
        {"a change, in any case, with blanks and CR LF", "  SWORD=z ,  button 5 \r\n# note\n\n",
         {},
         {{PlayAction::Sword, {kZ, PadInput::MakeButton(5)}}}},
        {"a key alone keeps the controller", "sword = Z\n", {}, {{PlayAction::Sword, {kZ, PadInput::MakeButton(3)}}}},
        {"an unknown action", "jump = J\nsword = Z, BUTTON 5\n",
         {"line 1: unknown action \"jump\""},
         {{PlayAction::Sword, {kZ, PadInput::MakeButton(5)}}}},
        {"an unknown key", "sword = QWERTY, BUTTON 5\n",
         {"line 1: unknown key \"QWERTY\""},
         {{PlayAction::Sword, {vk::Control, PadInput::MakeButton(5)}}}},
        {"an unknown controller input", "sword = Z, BUTTON 99\nrun = X, STICK SIDEWAYS\n",
         {"line 1: unknown controller input \"BUTTON 99\"", "line 2: unknown controller input"},
         {{PlayAction::Sword, {kZ, PadInput::MakeButton(3)}}, {PlayAction::Run, {kX, PadInput::MakeButton(4)}}}},
        {"no equals sign", "sword Z\n", {"line 1: not ACTION"}, {{PlayAction::Sword, swordDefault}}},
        {"a key the game keeps", "sword = ESC\nhelp = F12\n",
         {"line 1: ESC is kept", "line 2: F12 is kept"},
         {{PlayAction::Sword, swordDefault}, {PlayAction::Help, {vk::F1, {}}}}},
        {"an action given twice: the last line counts", "sword = Z\nsword = Y\n",
         {"line 2: sword given twice"},
         {{PlayAction::Sword, {'Y', PadInput::MakeButton(3)}}}},
        {"two actions given one key: the first keeps it", "lift = Z\nsword = Z\n",
         {"line 2: Z is already taken by lift"},
         {{PlayAction::Lift, {kZ, PadInput::MakeButton(3)}}, {PlayAction::Sword, swordDefault}}},
        {"two actions given one button", "run = X, BUTTON 7\ntool = ALT, BUTTON 7\n",
         {"line 2: BUTTON 7 is already taken by run"},
         {{PlayAction::Run, {kX, PadInput::MakeButton(7)}}, {PlayAction::Tool, {vk::Menu, PadInput::MakeButton(1)}}}},
        {"a default taken by a given key moves aside", "sword = SPACE\n",
         {},
         {{PlayAction::Sword, {vk::Space, PadInput::MakeButton(3)}}, {PlayAction::Lift, {vk::Control, PadInput::MakeButton(3)}}}},
        {"a default taken twice over finds a free one", "sword = SPACE\ntool = CTRL\n",
         {},
         {{PlayAction::Sword, {vk::Space, PadInput::MakeButton(3)}},
          {PlayAction::Tool, {vk::Control, PadInput::MakeButton(1)}},
          {PlayAction::Lift, {vk::Menu, PadInput::MakeButton(3)}}}},
        {"a shared button taken", "tool = ALT, BUTTON 3\n",
         {},
         {{PlayAction::Tool, {vk::Menu, PadInput::MakeButton(3)}},
          {PlayAction::Lift, {vk::Space, PadInput::MakeButton(1)}},
          {PlayAction::Sword, {vk::Control, PadInput::MakeButton(1)}}}},
        {"bytes that are no text", "\x01\x02\xff\xfe\n\x00\x00=\x7f\n"sv,
         {"line 1: not ACTION", "line 2: unknown action"},
         {{PlayAction::Sword, swordDefault}}},
        {"a truncated last line", "sword = Z\nrun = ", {"line 2: unknown key \"\""},
         {{PlayAction::Sword, {kZ, PadInput::MakeButton(3)}}, {PlayAction::Run, {kX, PadInput::MakeButton(4)}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> problems;
        const TControls controls = ParseControls(c.text, problems);
        // Counts are asserted first so the loop never indexes past the expected phrases.
        ASSERT_EQ(problems.size(), c.problems.size()) << Text(problems);
        for (size_t i = 0; i < problems.size(); ++i)
            EXPECT_NE(problems[i].find(c.problems[i]), std::string::npos) << problems[i];
        for (const auto& [action, binding] : c.bindings) {
            EXPECT_EQ(controls.Of(action).key, binding.key) << ActionName(action);
            EXPECT_EQ(controls.Of(action).pad, binding.pad) << ActionName(action);
        }
        // Refusals and moved defaults together must leave no key on two actions.
        ExpectKeysDistinct(controls); // whatever the file said
    }
}

TEST(ControlsFile, TheFileLivesInTheConfigurationFolder) {
    // HOME is saved because the test overwrites it and then unsets it; it is put back at the end
    // only if it was set.
    const char* savedHome = std::getenv("HOME");
    const std::optional<std::string> home = savedHome ? std::optional<std::string>(savedHome) : std::nullopt;
    test::TempConfigHome config;
    // The file is controls.cfg in a kovrant folder under the configuration folder that
    // TempConfigHome provides.
    EXPECT_EQ(ControlsFilePath(), (config.Path() / "kovrant" / "controls.cfg").string());
    ::setenv("HOME", "/home/player", 1);
    ::setenv("XDG_CONFIG_HOME", "relative/config", 1); // not absolute: ignored
    // With the relative setting passed over, the base is HOME followed by .config.
    EXPECT_EQ(ControlsFilePath(), "/home/player/.config/kovrant/controls.cfg");
    ::unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(ControlsFilePath(), "/home/player/.config/kovrant/controls.cfg");
    ::unsetenv("HOME");
    // With neither variable usable there is no path, and ControlsFilePath answers an empty string.
    EXPECT_EQ(ControlsFilePath(), "");
    if (home) ::setenv("HOME", home->c_str(), 1);
}

TEST(ControlsFile, SavedAtomicallyIntoANewFolderAndLoadedBack) {
    test::TempConfigHome config;
    // The folder of this path does not exist yet, so the first save must create it.
    const std::string path = config.ControlsFile().string();
    LogCapture log;
    // Missing: the defaults, and nothing to report.
    EXPECT_EQ(LoadControls(path), TControls());
    // A missing file is the normal first run, so nothing is logged.
    EXPECT_TRUE(log.lines.empty());

    TControls controls;
    controls.BindKey(PlayAction::Sword, kZ);
    // SaveControls must create the missing folder and report true.
    ASSERT_TRUE(SaveControls(path, controls));
    EXPECT_EQ(LoadControls(path), controls);
    // Written over: no temporary file is left beside it.
    controls.BindKey(PlayAction::Run, kE);
    ASSERT_TRUE(SaveControls(path, controls));
    EXPECT_EQ(LoadControls(path), controls);
    // The folder is counted entry by entry and must hold exactly one.
    EXPECT_EQ(std::distance(fs::directory_iterator(config.ControlsFile().parent_path()), fs::directory_iterator()), 1);
    EXPECT_TRUE(log.lines.empty());
}

TEST(ControlsFile, ADamagedFileIsOneLogLineNamingItAndTheRestStillCounts) {
    test::TempConfigHome config;
    const fs::path path = config.ControlsFile();
    fs::create_directories(path.parent_path());
    // Five of the six lines are faulty: an unknown action, an unknown key, a key already taken by
    // sword, an unknown button with a good key, and a line with no '='.
    std::ofstream(path) << "sword = Z\njump = J\nrun = NOSUCHKEY\nlift = Z\ntool = CTRL, BUTTON 42\nhelp\n";
    LogCapture log;
    const TControls controls = LoadControls(path.string());
    // All problems share one log line, which must name the file and the first fault and end its
    // list with "and 1 more".
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find(path.string()), std::string::npos) << log.lines[0];
    EXPECT_NE(log.lines[0].find("jump"), std::string::npos) << log.lines[0];
    EXPECT_NE(log.lines[0].find("and 1 more"), std::string::npos) << log.lines[0];
    // The good parts still apply: sword gets Z, run keeps X after its unknown key, and lift keeps
    // Space since Z was taken.
    EXPECT_EQ(controls.Of(PlayAction::Sword).key, kZ);
    EXPECT_EQ(controls.Of(PlayAction::Run).key, kX);
    EXPECT_EQ(controls.Of(PlayAction::Lift).key, vk::Space);
    // Tool takes CTRL, freed by the sword's move to Z, yet keeps button 1 because BUTTON 42 was
    // refused.
    EXPECT_EQ(controls.Of(PlayAction::Tool).key, vk::Control);
    EXPECT_EQ(controls.Of(PlayAction::Tool).pad, PadInput::MakeButton(1));
}

TEST(ControlsFile, AnUnreadableOrUnwritablePlaceIsReportedAndChangesNothing) {
    test::TempConfigHome config;
    LogCapture log;
    // A folder where the file should be: cannot be read, the defaults.
    fs::create_directories(config.ControlsFile());
    EXPECT_EQ(LoadControls(config.ControlsFile().string()), TControls());
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find(config.ControlsFile().string()), std::string::npos);
    // A file where the folder should be: cannot be written.
    const fs::path blocked = config.Path() / "blocked";
    std::ofstream(blocked) << "not a folder";
    log.lines.clear();
    // A regular file is in the way, so the folder cannot be created; SaveControls answers false
    // and logs one line naming it.
    EXPECT_FALSE(SaveControls((blocked / "controls.cfg").string(), TControls()));
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("blocked"), std::string::npos);
    // A failed save writes nothing into the blocking file.
    EXPECT_EQ(test::ReadText(blocked), "not a folder");
    // Too large to be a controls file.
    const fs::path huge = config.Path() / "huge.cfg";
    // 100 KiB of '#' would parse as one comment line with no problem, so the logged line can come
    // only from the size.
    std::ofstream(huge) << std::string(100 * 1024, '#');
    log.lines.clear();
    EXPECT_EQ(LoadControls(huge.string()), TControls());
    EXPECT_EQ(log.lines.size(), 1u);
}

} // namespace
} // namespace kov
