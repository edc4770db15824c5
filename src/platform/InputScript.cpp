/*
 * Parses the input-script text format into a time-ordered list of events, and converts key names,
 * typed characters and stick directions to and from their numeric codes. ParseInputScript cuts the
 * text into lines and hands each one to a LineParser. The LineParser checks the line's time,
 * dispatches on its verb and appends one or more ScriptEvents to the output. Press and click lines
 * also append a release 25 ms later, so the list is stably sorted by time once every line is read.
 * The first bad line stops parsing, empties the output and leaves one error message that names the
 * file and line.
 */
#include "platform/InputScript.h"

#include "core/StringUtils.h"
#include "platform/Files.h"
#include "platform/VirtualKeys.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace kov::platform {
namespace {

// Pairs a script key name with its virtual-key code; one code may appear under several names.
struct NamedKey {
    const char* name;
    int code;
};

// Names written by recordings come first for each code (the first match wins when writing).
constexpr NamedKey NamedKeys[] = {
    {"LEFT", vk::Left},
    {"RIGHT", vk::Right},
    {"UP", vk::Up},
    {"DOWN", vk::Down},
    {"SPACE", vk::Space},
    {"ENTER", vk::Return},
    {"ESC", vk::Escape},
    {"CTRL", vk::Control},
    {"ALT", vk::Menu},
    {"SHIFT", vk::Shift},
    {"BACKSPACE", vk::Back},
    {"TAB", vk::Tab},
    {"HOME", vk::Home},
    {"END", vk::End},
    {"PGUP", vk::Prior},
    {"PGDN", vk::Next},
    {"INSERT", vk::Insert},
    {"DELETE", vk::Delete},
    {"PAUSE", vk::Pause},
    {"CAPSLOCK", vk::Capital},
    {"MULTIPLY", vk::Multiply},
    {"ADD", vk::Add},
    {"SUBTRACT", vk::Subtract},
    {"DECIMAL", vk::Decimal},
    {"DIVIDE", vk::Divide},
    {"SEMICOLON", vk::Semicolon},
    {"PLUS", vk::Plus},
    {"COMMA", vk::Comma},
    {"MINUS", vk::Minus},
    {"PERIOD", vk::Period},
    {"SLASH", vk::Slash},
    {"TILDE", vk::Tilde},
    {"LBRACKET", vk::LeftBracket},
    {"BACKSLASH", vk::Backslash},
    {"RBRACKET", vk::RightBracket},
    {"QUOTE", vk::Quote},
    {"ESCAPE", vk::Escape},
    {"RETURN", vk::Return},
};

// Case-insensitive prefix test. A text shorter than the prefix never matches, which also keeps
// substr in range.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && EqualsIgnoreCase(text.substr(0, prefix.size()), prefix);
}

// Accepts only text that is wholly a decimal integer within [minValue, maxValue]. from_chars takes
// a minus sign but no plus sign or blanks, and end must reach the last character, so "12x" fails
// and "-3" fails any range starting at 0. out is left untouched on failure.
bool ParseNumber(std::string_view text, int64_t minValue, int64_t maxValue, int64_t& out) {
    if (text.empty()) return false;
    int64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < minValue || value > maxValue)
        return false;
    out = value;
    return true;
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// Splits off the next blank-separated word; rest keeps what follows it (one separator removed).
std::string_view NextWord(std::string_view& rest) {
    size_t start = 0;
    while (start < rest.size() && IsBlank(rest[start])) ++start;
    size_t end = start;
    while (end < rest.size() && !IsBlank(rest[end])) ++end;
    std::string_view word = rest.substr(start, end - start);
    // Dropping exactly one character after the word keeps "type" text intact: for "10 type hi
    // there", taking "type" leaves "hi there" with its inner blank. When only blanks remain, the
    // word and rest are both empty.
    rest = rest.substr(end < rest.size() ? end + 1 : end);
    return word;
}

// Stops at the first empty word; since NextWord skips leading blanks, that only happens at the end
// of the text.
std::vector<std::string_view> Words(std::string_view rest) {
    std::vector<std::string_view> words;
    while (true) {
        std::string_view word = NextWord(rest);
        if (word.empty()) break;
        words.push_back(word);
    }
    return words;
}

// Parses one line per call into out, keeping the last time seen across lines so that times never
// go back. Each Line call points error_ at the caller's string, so Fail can write a message
// prefixed with the file name and the current line number.
class LineParser {
public:
    LineParser(const std::string& fileName, InputScript& out) : fileName_(fileName), out_(out) {}

    bool Line(std::string_view line, int lineNumber, std::string& error) {
        lineNumber_ = lineNumber;
        error_ = &error;
        // Lines split on newlines keep a trailing carriage return from Windows line ends. Blank
        // and blank-only lines produce nothing.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        size_t first = 0;
        while (first < line.size() && IsBlank(line[first])) ++first;
        line = line.substr(first);
        if (line.empty()) return true;
        // Comment text starts right after the '#', so "#seed 7" and "# seed 7" both set the seed.
        if (line[0] == '#') return Comment(line.substr(1));

        std::string_view rest = line;
        std::string_view timeWord = NextWord(rest);
        int64_t ms = 0;
        if (!ParseNumber(timeWord, 0, ScriptMaxMs, ms))
            return Fail("expected a time in milliseconds up to " + std::to_string(ScriptMaxMs) + ", found \"" +
                        std::string(timeWord) + "\"");
        // Equal times are allowed. lastMs_ starts at 0, so the first line may use any valid time.
        if (ms < lastMs_) return Fail("time " + std::to_string(ms) + " is earlier than the line before");
        lastMs_ = ms;
        time_ = uint32_t(ms);

        std::string_view verb = NextWord(rest);
        // "type" takes the rest of the line as raw text rather than words, so its blanks are
        // typed; that is why it is tested before the split.
        if (EqualsIgnoreCase(verb, "type")) return Type(rest);
        std::vector<std::string_view> args = Words(rest);
        const bool releases = EqualsIgnoreCase(verb, "press") || EqualsIgnoreCase(verb, "click");
        // A press or click also makes an event ScriptReleaseDelayMs later, so its own time must
        // leave that room. The latest allowed time is ScriptMaxMs - 25, that is UINT32_MAX - 50,
        // and the check runs before the arguments are validated.
        if (releases && ms > int64_t(ScriptMaxMs - ScriptReleaseDelayMs))
            return Fail("time " + std::to_string(ms) + " is too late for \"" + std::string(verb) +
                        "\": its release would fall after " + std::to_string(ScriptMaxMs));
        if (EqualsIgnoreCase(verb, "down")) return Key(args, ScriptEvent::Kind::KeyDown, false);
        if (EqualsIgnoreCase(verb, "keydown")) return Key(args, ScriptEvent::Kind::KeyDownRaw, false);
        if (EqualsIgnoreCase(verb, "up")) return Key(args, ScriptEvent::Kind::KeyUp, false);
        if (EqualsIgnoreCase(verb, "press")) return Key(args, ScriptEvent::Kind::KeyDown, true);
        if (EqualsIgnoreCase(verb, "char")) return Char(args);
        if (EqualsIgnoreCase(verb, "mouse")) return Mouse(args, false, false);
        if (EqualsIgnoreCase(verb, "mousedown")) return Mouse(args, true, false);
        if (EqualsIgnoreCase(verb, "mouseup")) return Mouse(args, false, true);
        if (EqualsIgnoreCase(verb, "click")) return Mouse(args, true, true);
        if (EqualsIgnoreCase(verb, "joy")) return Joy(args);
        if (EqualsIgnoreCase(verb, "joybutton")) return JoyButton(args);
        // Reached with an empty verb only for a line holding nothing but a time.
        if (verb.empty()) return Fail("missing event after the time");
        return Fail("unknown event \"" + std::string(verb) + "\"");
    }

private:
    bool Fail(const std::string& reason) {
        *error_ = fileName_ + ":" + std::to_string(lineNumber_) + ": " + reason;
        return false;
    }

    // Leaves code, position, button and down at their defaults for the caller to fill.
    ScriptEvent At(uint32_t ms, ScriptEvent::Kind kind) {
        ScriptEvent e;
        e.ms = ms;
        e.kind = kind;
        return e;
    }

    bool Comment(std::string_view text) {
        std::vector<std::string_view> words = Words(text);
        // Exactly "# seed N"; any other comment is free text.
        if (words.size() != 2 || !EqualsIgnoreCase(words[0], "seed")) return true;
        int64_t seed = 0;
        if (!ParseNumber(words[1], 0, UINT32_MAX, seed))
            return Fail("\"# seed\" needs one number from 0 to 4294967295");
        // A later seed line replaces an earlier one.
        out_.seed = uint32_t(seed);
        return true;
    }

    bool Key(const std::vector<std::string_view>& args, ScriptEvent::Kind kind, bool press) {
        if (args.size() != 1) return Fail("expected one key name");
        int code = KeyCodeFromName(args[0]);
        if (code < 0) return Fail("unknown key \"" + std::string(args[0]) + "\"");
        ScriptEvent e = At(time_, kind);
        e.code = code;
        out_.events.push_back(e);
        // The release is appended out of time order. ParseInputScript's final sort moves it after
        // the events of any lines timed between time_ and time_ + 25.
        if (press) {
            ScriptEvent up = At(time_ + ScriptReleaseDelayMs, ScriptEvent::Kind::KeyUp);
            up.code = code;
            out_.events.push_back(up);
        }
        return true;
    }

    bool Type(std::string_view text) {
        if (text.empty()) return Fail("\"type\" needs some text");
        // Each character becomes its own Char event at the line's time, in text order, and the
        // stable sort keeps that order. Trailing spaces are typed too.
        for (char c : text) {
            auto ch = static_cast<unsigned char>(c);
            if (ch < 32 || ch > 126) return Fail("\"type\" takes printable ASCII only; use \"char N\"");
            ScriptEvent e = At(time_, ScriptEvent::Kind::Char);
            e.code = ch;
            out_.events.push_back(e);
        }
        return true;
    }

    bool Char(const std::vector<std::string_view>& args) {
        int64_t code = 0;
        if (args.size() != 1 || !ParseNumber(args[0], 1, 255, code))
            return Fail("\"char\" needs one character code from 1 to 255");
        ScriptEvent e = At(time_, ScriptEvent::Kind::Char);
        e.code = int(code);
        out_.events.push_back(e);
        return true;
    }

    bool Mouse(const std::vector<std::string_view>& args, bool down, bool up) {
        bool takesButton = down || up;
        int64_t x = 0, y = 0;
        // Coordinates must be 0..65535. A third word, the button, is allowed only for mousedown,
        // mouseup and click; a plain move keeps button 1.
        if (args.size() < 2 || args.size() > (takesButton ? 3u : 2u) || !ParseNumber(args[0], 0, 65535, x) ||
            !ParseNumber(args[1], 0, 65535, y))
            return Fail(takesButton ? "expected X Y [left|right]" : "expected X Y");
        int button = 1;
        if (args.size() == 3) {
            if (EqualsIgnoreCase(args[2], "left"))
                button = 1;
            else if (EqualsIgnoreCase(args[2], "right"))
                button = 2;
            else
                return Fail("mouse button must be left or right, not \"" + std::string(args[2]) + "\"");
        }
        auto add = [&](uint32_t ms, ScriptEvent::Kind kind) {
            ScriptEvent e = At(ms, kind);
            e.x = int(x);
            e.y = int(y);
            e.button = button;
            out_.events.push_back(e);
        };
        if (down && up) {
            // A click: the pointer arrives, the button goes down, and is released one logic step later
            // so that the game's step sees the button held.
            add(time_, ScriptEvent::Kind::MouseMove);
            add(time_, ScriptEvent::Kind::MouseDown);
            add(time_ + ScriptReleaseDelayMs, ScriptEvent::Kind::MouseUp);
        } else {
            add(time_, down ? ScriptEvent::Kind::MouseDown
                            : (up ? ScriptEvent::Kind::MouseUp : ScriptEvent::Kind::MouseMove));
        }
        return true;
    }

    // Marking usesJoystick records that the script gives stick input.
    bool Joy(const std::vector<std::string_view>& args) {
        int64_t direction = 0;
        if (args.size() != 1 || !ParseNumber(args[0], 1, 9, direction))
            return Fail("\"joy\" needs a keypad direction from 1 to 9 (5 is the centre)");
        ScriptEvent e = At(time_, ScriptEvent::Kind::JoyDirection);
        e.code = int(direction);
        out_.events.push_back(e);
        out_.usesJoystick = true;
        return true;
    }

    bool JoyButton(const std::vector<std::string_view>& args) {
        int64_t n = 0;
        if (args.size() != 2 || !ParseNumber(args[0], 1, 16, n) ||
            !(EqualsIgnoreCase(args[1], "down") || EqualsIgnoreCase(args[1], "up")))
            return Fail("\"joybutton\" needs a button from 1 to 16 and down or up");
        ScriptEvent e = At(time_, ScriptEvent::Kind::JoyButton);
        e.code = int(n);
        // args[1] was checked to be down or up, so anything other than down is up.
        e.down = EqualsIgnoreCase(args[1], "down");
        out_.events.push_back(e);
        out_.usesJoystick = true;
        return true;
    }

    // Held by reference, so the parser must not outlive the caller's file name, which holds inside
    // ParseInputScript.
    const std::string& fileName_;
    InputScript& out_;
    std::string* error_ = nullptr;
    int lineNumber_ = 0;
    // Kept as int64_t so it compares with the parsed time before that time is narrowed to 32 bits.
    int64_t lastMs_ = 0;
    uint32_t time_ = 0;
};

} // namespace

bool ParseInputScript(std::string_view text, const std::string& fileName, InputScript& out,
                      std::string& error) {
    // Reset first so events or a seed from an earlier parse never mix into this one.
    out = InputScript{};
    error.clear();
    LineParser parser(fileName, out);
    int lineNumber = 0;
    // The lineNumber == 0 test makes empty text run one pass, parsing as a single blank line. Text
    // that ends in a newline stops once nothing is left, so no extra empty line is counted.
    while (!text.empty() || lineNumber == 0) {
        ++lineNumber;
        size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (!parser.Line(line, lineNumber, error)) {
            out = InputScript{};
            return false;
        }
        if (end == std::string_view::npos) break;
    }
    // Releases scheduled one step later fall between the following lines; keep equal times in file order.
    std::stable_sort(out.events.begin(), out.events.end(),
                     [](const ScriptEvent& a, const ScriptEvent& b) { return a.ms < b.ms; });
    return true;
}

// An unreadable file gives a message naming only the path, with no line number; the bytes are
// viewed as text without copying.
bool LoadInputScript(const std::string& path, InputScript& out, std::string& error) {
    std::vector<uint8_t> bytes;
    if (!files::ReadAll(path, bytes)) {
        out = InputScript{};
        error = path + ": cannot read the input script";
        return false;
    }
    return ParseInputScript(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), path,
                            out, error);
}

// Tries the forms in order: the table, a single letter or digit, F1..F12, NUM0..NUM9, then VK
// followed by 1..255. ParseNumber allows a leading zero, so "F01" reads as F1. Example: "f5" gives
// vk::F1 + 4, and "num7" gives vk::Numpad0 + 7.
int KeyCodeFromName(std::string_view name) {
    for (const NamedKey& key : NamedKeys)
        if (EqualsIgnoreCase(name, key.name)) return key.code;
    if (name.size() == 1) {
        char c = char(std::toupper(static_cast<unsigned char>(name[0])));
        if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return c; // their codes are their characters
    }
    int64_t n = 0;
    if (name.size() >= 2 && name.size() <= 3 && (name[0] == 'F' || name[0] == 'f') &&
        ParseNumber(name.substr(1), 1, 12, n))
        return vk::F1 + int(n) - 1;
    if (name.size() == 4 && StartsWithNoCase(name, "NUM") && ParseNumber(name.substr(3), 0, 9, n))
        return vk::Numpad0 + int(n);
    if (StartsWithNoCase(name, "VK") && ParseNumber(name.substr(2), 1, 255, n)) return int(n);
    return -1;
}

// Mirrors KeyCodeFromName: the table's first name for the code, then the code as a letter or
// digit, the F and NUM forms, and "VK" plus the number for anything else. Example: vk::Escape is
// written ESC, not ESCAPE.
std::string KeyNameFromCode(int virtualKey) {
    for (const NamedKey& key : NamedKeys)
        if (key.code == virtualKey) return key.name;
    if ((virtualKey >= 'A' && virtualKey <= 'Z') || (virtualKey >= '0' && virtualKey <= '9'))
        return std::string(1, char(virtualKey));
    if (virtualKey >= vk::F1 && virtualKey < vk::F1 + 12)
        return "F" + std::to_string(virtualKey - vk::F1 + 1);
    if (virtualKey >= vk::Numpad0 && virtualKey <= vk::Numpad0 + 9)
        return "NUM" + std::to_string(virtualKey - vk::Numpad0);
    return "VK" + std::to_string(virtualKey);
}

// Letters type lower case unless shift is held, and digits type themselves whatever the shift
// state. Five listed keys type a fixed code, and every other key, punctuation included, answers 0.
int TypedCharacter(int virtualKey, bool shiftHeld) {
    if (virtualKey >= 'A' && virtualKey <= 'Z') return shiftHeld ? virtualKey : virtualKey - 'A' + 'a';
    if (virtualKey >= '0' && virtualKey <= '9') return virtualKey;
    switch (virtualKey) {
    case vk::Return:
        return 13;
    case vk::Escape:
        return 27;
    case vk::Space:
        return 32;
    case vk::Back:
        return 8;
    case vk::Tab:
        return 9;
    default:
        return 0;
    }
}

// Uses keypad layout, with 7 8 9 on the top row and 1 2 3 on the bottom, and treats an
// out-of-range direction as the centre. Example: 9 gives column 2 and row 2, so x is 65535 and y
// is Positions[0] = 0 (up); 1 gives x 0 and y 65535.
void JoyAxesFromDirection(int direction, uint32_t& x, uint32_t& y) {
    if (direction < 1 || direction > 9) direction = 5;
    int column = (direction - 1) % 3; // 0 left, 1 centre, 2 right
    int row = (direction - 1) / 3;    // 0 bottom row (down), 1 middle, 2 top row (up)
    static constexpr uint32_t Positions[3] = {0, 32767, 65535};
    x = Positions[column];
    // Up is a low y, so the row index is flipped.
    y = Positions[2 - row];
}

// Inverse of JoyAxesFromDirection, with Low = 16384 and High = 49150: an axis below Low counts as
// left (or up for y), and one at or above High as right (or down). Example: (32767, 32767) gives
// column 1, row 1, direction 5, and (0, 0) gives direction 7.
int JoyDirectionFromAxes(uint32_t x, uint32_t y) {
    // The game's calibration thresholds for a 0..65535 axis: a quarter of the range either side of centre.
    constexpr uint32_t Low = 32767 - 16383, High = 32767 + 16383;
    int column = x < Low ? 0 : (x >= High ? 2 : 1);
    int row = y < Low ? 2 : (y >= High ? 0 : 1);
    return row * 3 + column + 1;
}

} // namespace kov::platform
