/*
 * Parses item sources and checks the level table. ReadItemSource splits the "@art" line from the
 * field lines, seeds defaults, lets writers::ItemFromText fill the item from the rest, then
 * enforces ranges and names. CheckLevelTable checks playerinfo.txt's layout and returns a message
 * instead of throwing.
 */
#include "pipeline/ItemsContent.h"

#include "pipeline/ItemArt.h"
#include "writers/ItemWriter.h"

#include <charconv>
#include <sstream>
#include <stdexcept>

namespace kov::pipeline {

ItemSource ReadItemSource(const std::string& text, const std::string& fileName) {
    ItemSource source;
    std::string fields;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        // Any line beginning with "@art" is taken as the art line; a later one overwrites an
        // earlier one, and none reaches the text given to ItemFromText.
        if (line.rfind("@art", 0) == 0) {
            std::istringstream art(line.substr(4));
            if (!(art >> source.shape >> source.mainColour >> source.trimColour) ||
                !IsItemShape(source.shape))
                throw std::runtime_error(fileName + ": bad \"@art shape #main #trim\" line");
            continue;
        }
        fields += line + "\n";
    }
    if (source.shape.empty()) throw std::runtime_error(fileName + ": no \"@art\" line");
    tItemInformation& item = source.item;
    const std::string stem = ItemBaseName(fileName);
    // Defaults go in before parsing so the source may override them; FrameCount stays 4 unless a
    // field sets it.
    item.ResourceName = stem;
    item.FrameCount = 4;
    std::string error;
    if (!writers::ItemFromText(fields, item, error)) throw std::runtime_error(fileName + ": " + error);
    // A source may name ResourceName, but only to the same value ItemBaseName gives for the file.
    if (item.ResourceName != stem)
        throw std::runtime_error(fileName + ": ResourceName must be the file's name");
    if (item.Kind < 20 || item.Kind > 33) throw std::runtime_error(fileName + ": Kind must be 20 to 33");
    if (item.ID <= 0 || item.ID > 65535) throw std::runtime_error(fileName + ": ID must be 1 to 65535");
    if (item.FrameCount < 1 || item.FrameCount > 15)
        throw std::runtime_error(fileName + ": FrameCount 1 to 15");
    if (item.DisplayName.empty()) throw std::runtime_error(fileName + ": no DisplayName");
    // Icon and map sprite names are derived only when the source leaves them empty: stem "sword"
    // gives i_sword and m_sword.
    if (item.IconFile.empty()) item.IconFile = "i_" + stem;
    if (item.MapSpriteFile.empty()) item.MapSpriteFile = "m_" + stem;
    try {
        // Converted only to validate, with results discarded; the rethrow as runtime_error makes
        // every failure name the file.
        ItemColour(source.mainColour);
        ItemColour(source.trimColour);
    } catch (const std::invalid_argument& e) {
        throw std::runtime_error(fileName + ": " + e.what());
    }
    return source;
}

std::string CheckLevelTable(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) {
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
        if (!line.empty()) lines.push_back(line);
    }
    // Reads the text after the first space as a whole integer: "hp 120" gives 120, while "hp 12x",
    // "hp" and "hp  120" (value starting with a space) fail.
    auto number = [](const std::string& l, bool& ok) {
        const size_t blank = l.find(' ');
        const std::string value = blank == std::string::npos ? "" : l.substr(blank + 1);
        int v = 0;
        auto [ptr, ec] = std::from_chars(value.data(), value.data() + value.size(), v);
        ok = !value.empty() && ec == std::errc() && ptr == value.data() + value.size();
        return v;
    };
    // Blank lines were dropped, so exactly 13 x 9 = 117 non-blank lines are needed, each section
    // starting at a multiple of 9.
    if (lines.size() != size_t(kLevelCount) * 9) return "want 13 sections of 9 lines";
    for (int level = 1; level <= kLevelCount; ++level) {
        const size_t at = size_t(level - 1) * 9;
        bool ok = false;
        if (lines[at] != "lvl: " + std::to_string(level))
            return "section " + std::to_string(level) + " must start \"lvl: N\"";
        for (size_t k = 1; k <= 6; ++k) {
            number(lines[at + k], ok);
            if (!ok)
                return "level " + std::to_string(level) + ": \"" + lines[at + k] +
                       "\" is not \"label number\"";
        }
        // The talk-file line only needs to contain a space; the file it names is not checked.
        if (lines[at + 7].find(' ') == std::string::npos)
            return "level " + std::to_string(level) + ": no talk file";
        number(lines[at + 8], ok);
        if (!ok) return "level " + std::to_string(level) + ": no talk entry number";
    }
    return "";
}

} // namespace kov::pipeline
