/*
 * Checks the text input-script format. ParseInputScript turns lines of "<ms> <event> <args>" into
 * timed ScriptEvents, sorts in the releases that "press" and "click" add, and reports errors as
 * file:line. The tests also check the key-name tables in both directions, the character a key
 * types with or without Shift, and the mapping between the nine joystick directions and axis
 * positions. Ev builds expected events with the same defaults the parser leaves for unused fields.
 * MustParse fails the current test on a parse error but still returns what was read.
 */
#include "platform/InputScript.h"
#include "platform/VirtualKeys.h"

#include "PlatformTestSupport.h"

#include <gtest/gtest.h>

namespace kov::platform {
namespace {

using Kind = ScriptEvent::Kind;

// The defaults match an untouched event: code 0, position 0,0, button 1 (left) and down false, so
// expected events only name what a line sets.
ScriptEvent Ev(uint32_t ms, Kind kind, int code = 0, int x = 0, int y = 0, int button = 1,
               bool down = false) {
    ScriptEvent e;
    e.ms = ms;
    e.kind = kind;
    e.code = code;
    e.x = x;
    e.y = y;
    e.button = button;
    e.down = down;
    return e;
}

InputScript MustParse(const std::string& text) {
    InputScript script;
    std::string error;
    EXPECT_TRUE(ParseInputScript(text, "test.txt", script, error)) << error;
    return script;
}

struct LineCase {
    const char* line;
    std::vector<ScriptEvent> events;
};

TEST(InputScriptParse, EveryEventKindExpandsToItsEvents) {
    // "press" and "click" add a release 25 ms later, so 100 becomes 125 and 9 becomes 34.
    // "keydown" is a raw key down that types no character; F3 is F1 + 2. "type" keeps case and
    // spaces, and "right" selects button 2. Words and names ignore case, and tabs, surrounding
    // blanks and a trailing carriage return are accepted.
    const LineCase cases[] = {
        {"100 down LEFT", {Ev(100, Kind::KeyDown, vk::Left)}},
        {"100 up left", {Ev(100, Kind::KeyUp, vk::Left)}},
        {"100 press a", {Ev(100, Kind::KeyDown, 'A'), Ev(125, Kind::KeyUp, 'A')}},
        {"7 keydown F3", {Ev(7, Kind::KeyDownRaw, vk::F1 + 2)}},
        {"0 type Go 1",
         {Ev(0, Kind::Char, 'G'), Ev(0, Kind::Char, 'o'), Ev(0, Kind::Char, ' '), Ev(0, Kind::Char, '1')}},
        {"5 char 13", {Ev(5, Kind::Char, 13)}},
        {"9 mouse 320 240", {Ev(9, Kind::MouseMove, 0, 320, 240)}},
        {"9 click 10 20",
         {Ev(9, Kind::MouseMove, 0, 10, 20), Ev(9, Kind::MouseDown, 0, 10, 20),
          Ev(34, Kind::MouseUp, 0, 10, 20)}},
        {"9 click 10 20 right",
         {Ev(9, Kind::MouseMove, 0, 10, 20, 2), Ev(9, Kind::MouseDown, 0, 10, 20, 2),
          Ev(34, Kind::MouseUp, 0, 10, 20, 2)}},
        {"9 mousedown 1 2 right", {Ev(9, Kind::MouseDown, 0, 1, 2, 2)}},
        {"9 mouseup 1 2", {Ev(9, Kind::MouseUp, 0, 1, 2, 1)}},
        {"3 joy 7", {Ev(3, Kind::JoyDirection, 7)}},
        {"3 joybutton 2 down", {Ev(3, Kind::JoyButton, 2, 0, 0, 1, true)}},
        {"3 JOYBUTTON 4 Up", {Ev(3, Kind::JoyButton, 4, 0, 0, 1, false)}},
        {"  12\tDOWN\tshift  ", {Ev(12, Kind::KeyDown, vk::Shift)}},
        {"12 down ENTER\r", {Ev(12, Kind::KeyDown, vk::Return)}},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.line);
        InputScript script = MustParse(c.line);
        EXPECT_EQ(script.events, c.events);
        // usesJoystick must be set exactly for joy and joybutton lines, written in either case.
        bool joy = std::string(c.line).find("joy") != std::string::npos ||
                   std::string(c.line).find("JOY") != std::string::npos;
        EXPECT_EQ(script.usesJoystick, joy);
    }
}

TEST(InputScriptParse, CommentsBlankLinesAndSeed) {
    // Only "# seed N" with a space after the hash sets the seed, and "#seed ..." is an ordinary
    // comment. The two events are the down and the release of SPACE.
    InputScript script = MustParse("# a recording\n\n   \n# seed 4242\n#seed is not this\n10 press SPACE\n");
    ASSERT_TRUE(script.seed.has_value());
    EXPECT_EQ(*script.seed, 4242u);
    EXPECT_EQ(script.events.size(), 2u);
    EXPECT_FALSE(MustParse("10 press SPACE").seed.has_value());
}

TEST(InputScriptParse, ReleasesFallBetweenLaterLinesInTimeOrder) {
    // A's release at 25 lands between B at 10 and C at 30, and B's release at 35 comes after C, so
    // events stay in time order. Releases are recorded as negative codes for the comparison.
    InputScript script = MustParse("0 press A\n10 press B\n30 down C\n");
    std::vector<std::pair<uint32_t, int>> order;
    for (const ScriptEvent& e : script.events)
        order.push_back({e.ms, e.kind == Kind::KeyUp ? -e.code : e.code});
    std::vector<std::pair<uint32_t, int>> expected = {{0, 'A'}, {10, 'B'}, {25, -'A'}, {30, 'C'}, {35, -'B'}};
    EXPECT_EQ(order, expected);
}

struct BadCase {
    const char* text;
    int line;
    const char* reason; // a piece of the message
};

TEST(InputScriptParse, BadLinesNameFileAndLine) {
    // A time must be a whole, non-negative number that fits 32 bits and is no earlier than the
    // previous line's. char takes 1..255, joy takes 1..9, and joybutton takes 1..16 followed by
    // down or up. mouse takes only X Y, and click takes X Y with an optional left or right. A bad
    // seed line is also an error.
    const BadCase cases[] = {
        {"10 down A\nten down B", 2, "time"},
        {"-5 down A", 1, "time"},
        {"# ok\n\n10 jump A", 3, "unknown event"},
        {"10", 1, "missing event"},
        {"10 down NOSUCHKEY", 1, "unknown key"},
        {"10 down", 1, "key name"},
        {"10 down A B", 1, "key name"},
        {"10 press F13", 1, "unknown key"},
        {"10 type", 1, "text"},
        {"10 char 0", 1, "char"},
        {"10 char 256", 1, "char"},
        {"10 mouse 5", 1, "X Y"},
        {"10 mouse 5 6 left", 1, "X Y"},
        {"10 click 5 6 middle", 1, "left or right"},
        {"10 click -1 6", 1, "X Y"},
        {"10 joy 0", 1, "direction"},
        {"10 joy 10", 1, "direction"},
        {"10 joybutton 1", 1, "button"},
        {"10 joybutton 17 down", 1, "button"},
        {"10 joybutton 1 sideways", 1, "button"},
        {"# seed x", 1, "seed"},
        {"50 down A\n40 up A", 2, "earlier"},
        {"99999999999 down A", 1, "time"},
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.text);
        InputScript script;
        std::string error;
        EXPECT_FALSE(ParseInputScript(c.text, "moves.txt", script, error));
        EXPECT_NE(error.find("moves.txt:" + std::to_string(c.line) + ":"), std::string::npos) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        // A failed parse leaves no events behind.
        EXPECT_TRUE(script.events.empty());
    }
}

TEST(InputScriptParse, MissingFileIsAnErrorNamingIt) {
    InputScript script;
    std::string error;
    // A file that cannot be opened fails with its path in the message.
    EXPECT_FALSE(LoadInputScript("/nonexistent/moves.txt", script, error));
    EXPECT_NE(error.find("/nonexistent/moves.txt"), std::string::npos);
}

TEST(InputScriptKeys, NamesMapToVirtualKeys) {
    // Besides the named keys, letters and digits map to their own codes, and "VKn" gives code n.
    const std::pair<const char*, int> cases[] = {
        {"LEFT", 37},   {"right", 39},  {"Up", 38},   {"DOWN", 40},   {"SPACE", 32},    {"ENTER", 13},
        {"ESC", 27},    {"CTRL", 17},   {"ALT", 18},  {"SHIFT", 16},  {"BACKSPACE", 8}, {"TAB", 9},
        {"F1", 112},    {"f12", 123},   {"HOME", 36}, {"END", 35},    {"PGUP", 33},     {"PGDN", 34},
        {"INSERT", 45}, {"DELETE", 46}, {"NUM0", 96}, {"num9", 105},  {"A", 65},        {"z", 90},
        {"0", 48},      {"9", 57},      {"VK19", 19}, {"COMMA", 188},
    };
    for (auto [name, code] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(KeyCodeFromName(name), code);
    }
    // Empty names, names out of range (F0, F13, NUM10, VK0, VK256) and names with trailing letters
    // all answer -1.
    for (const char* bad : {"", "F0", "F13", "NUM10", "AB", "VK0", "VK256", "?", "LEFTY"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(KeyCodeFromName(bad), -1);
    }
}

TEST(InputScriptKeys, EveryCodeHasANameThatReadsBack) {
    // Every code 1..255 has a name that reads back, so a recording can write any key. Named keys
    // come out by name: Return as ENTER and Numpad0 + 4 as NUM4.
    for (int code = 1; code < 256; ++code) {
        std::string name = KeyNameFromCode(code);
        EXPECT_EQ(KeyCodeFromName(name), code) << name;
    }
    EXPECT_EQ(KeyNameFromCode(vk::Return), "ENTER");
    EXPECT_EQ(KeyNameFromCode(vk::Numpad0 + 4), "NUM4");
}

TEST(InputScriptKeys, TypedCharacters) {
    // Letters type lowercase unless Shift is held, digits ignore Shift, and Return, Escape, Space,
    // Backspace and Tab give their control codes. Keys that type nothing give 0.
    const std::tuple<int, bool, int> cases[] = {
        {'A', false, 'a'},    {'A', true, 'A'},        {'Z', false, 'z'},       {'5', false, '5'},
        {'5', true, '5'},     {vk::Return, false, 13}, {vk::Escape, false, 27}, {vk::Space, true, 32},
        {vk::Back, false, 8}, {vk::Tab, false, 9},     {vk::Left, false, 0},    {vk::Shift, true, 0},
        {vk::F1, false, 0},   {vk::Numpad0, false, 0},
    };
    for (auto [code, shift, expected] : cases) {
        SCOPED_TRACE(code);
        EXPECT_EQ(TypedCharacter(code, shift), expected);
    }
}

TEST(InputScriptJoystick, DirectionsGiveAxisPositionsThatCodeBack) {
    // Directions are laid out in rows: 7 8 9 have y 0, 4 5 6 have y 32767, and 1 2 3 have y 65535.
    // Within a row, x goes 0, 32767, 65535. gotX and gotY start at 1 so that a value left unset
    // would show.
    const std::tuple<int, uint32_t, uint32_t> cases[] = {
        {1, 0, 65535},     {2, 32767, 65535}, {3, 65535, 65535}, {4, 0, 32767}, {5, 32767, 32767},
        {6, 65535, 32767}, {7, 0, 0},         {8, 32767, 0},     {9, 65535, 0},
    };
    for (auto [direction, x, y] : cases) {
        SCOPED_TRACE(direction);
        uint32_t gotX = 1, gotY = 1;
        JoyAxesFromDirection(direction, gotX, gotY);
        EXPECT_EQ(gotX, x);
        EXPECT_EQ(gotY, y);
        EXPECT_EQ(JoyDirectionFromAxes(x, y), direction);
    }
    // Just inside the thresholds of a 0..65535 calibration (16384 and 49150).
    EXPECT_EQ(JoyDirectionFromAxes(16383, 32767), 4);
    // 16383 still counts as left and 16384 as centre; 49149 is a centre x, while a y of 49150
    // already counts as the high end, giving direction 2.
    EXPECT_EQ(JoyDirectionFromAxes(16384, 32767), 5);
    EXPECT_EQ(JoyDirectionFromAxes(49149, 49150), 2);
}

} // namespace
} // namespace kov::platform
