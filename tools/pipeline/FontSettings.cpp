/*
 * Turns the font settings text into one FontStyle per "[name]" heading. Each heading appends a
 * style with the header's defaults, and every later "key = value" line changes the newest style,
 * so a setting belongs to the last heading above it. Lines are trimmed, and blank lines and "#"
 * lines are skipped. Any malformed line throws with the file name and line number. The styles are
 * returned only after the whole file is read and every style has been checked for a font file.
 */
#include "pipeline/FontSettings.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace kov::pipeline {
namespace {

// Strips only spaces, tabs and carriage returns from both ends; a line made of nothing but these
// gives an empty string.
std::string Trim(const std::string& s) {
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

// Accepts exactly three whole numbers in 0..255. "255 128 0" passes; "255 128" fails the read; "1
// 2 3 4" fails because a fourth token remains. out is left untouched on any failure.
bool ParseColour(const std::string& text, std::array<uint8_t, 3>& out) {
    std::istringstream in(text);
    int r = -1, g = -1, b = -1;
    std::string rest;
    if (!(in >> r >> g >> b) || (in >> rest)) return false;
    for (int v : {r, g, b})
        if (v < 0 || v > 255) return false;
    out = {uint8_t(r), uint8_t(g), uint8_t(b)};
    return true;
}

} // namespace

std::vector<FontStyle> ReadFontSettings(const std::filesystem::path& settingsFile) {
    std::ifstream in(settingsFile);
    if (!in) throw std::runtime_error("cannot read " + settingsFile.string());
    std::vector<FontStyle> styles;
    std::string line;
    // Counts every line read, comments and blanks included, so the number in a message matches the
    // line in an editor.
    int number = 0;
    auto fail = [&](const std::string& why) {
        throw std::runtime_error(settingsFile.string() + ":" + std::to_string(number) + ": " + why);
    };
    while (std::getline(in, line)) {
        ++number;
        line = Trim(line);
        if (line.empty() || line[0] == '#') continue;
        if (line.front() == '[') {
            // The size check refuses "[]", since a name needs at least one character between the
            // brackets. Two headings with one name make two separate styles.
            if (line.back() != ']' || line.size() < 3) fail("bad font heading \"" + line + "\"");
            styles.emplace_back();
            styles.back().name = line.substr(1, line.size() - 2);
            continue;
        }
        const auto equals = line.find('=');
        if (equals == std::string::npos) fail("expected key = value, got \"" + line + "\"");
        if (styles.empty()) fail("setting before the first [font] heading");
        FontStyle& style = styles.back();
        const std::string key = Trim(line.substr(0, equals));
        std::string value = line.substr(equals + 1);
        // A "#" after a blank starts a comment; file names may still hold "#".
        for (const char* mark : {" #", "\t#"})
            if (const auto at = value.find(mark); at != std::string::npos) value.resize(at);
        value = Trim(value);
        if (key == "file") {
            std::filesystem::path path(value);
            // A relative name is resolved against the settings file's folder. For example,
            // content/fonts/fonts.txt with "file = Serif.ttf" gives content/fonts/Serif.ttf.
            style.fontFile = (path.is_absolute() ? path : settingsFile.parent_path() / path).string();
        } else if (key == "size") {
            try {
                size_t used = 0;
                // The used count refuses a partial number such as "12px". stoi's invalid_argument
                // and out_of_range are both logic_error; the runtime_error thrown by fail inside
                // the try is not, so it passes this catch untouched.
                style.pixelSize = std::stoi(value, &used);
                if (used != value.size() || style.pixelSize < 4 || style.pixelSize > 128)
                    fail("bad size " + value);
            } catch (const std::logic_error&) {
                fail("bad size " + value);
            }
        } else if (key == "top" || key == "bottom" || key == "colour") {
            std::array<uint8_t, 3> colour{};
            if (!ParseColour(value, colour))
                fail("bad colour \"" + value + "\" (want red green blue, 0..255)");
            // "colour" sets both ends of the gradient, so a flat colour needs one line; "top" and
            // "bottom" each set only their own end. A later line overwrites an earlier one.
            if (key != "bottom") style.top = colour;
            if (key != "top") style.bottom = colour;
        } else if (key == "outline") {
            // The word "none" switches the outline off and keeps the previous outline colour; any
            // other value must be a colour.
            style.outlined = value != "none";
            if (style.outlined && !ParseColour(value, style.outline))
                fail("bad outline \"" + value + "\" (want red green blue, or none)");
        } else {
            fail("unknown setting \"" + key + "\"");
        }
    }
    for (const auto& style : styles)
        if (style.fontFile.empty())
            throw std::runtime_error(settingsFile.string() + ": font [" + style.name + "] has no file");
    return styles;
}

} // namespace kov::pipeline
