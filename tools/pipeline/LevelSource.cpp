/*
 * Turns a text level source into a LevelSource and, per layer, into tile names. ParseLevelSource
 * reads line by line: header keys come before any section, then a legend of single characters
 * mapped to tile names, then the ground, decorations and over grids. It checks each grid row
 * against the declared size as it goes. Bad input throws with "file:line". LayerTileNames then
 * resolves one parsed layer's characters through the legend, in row-major order.
 */
#include "pipeline/LevelSource.h"

#include <sstream>
#include <stdexcept>

namespace kov::pipeline {
namespace {

// Strips spaces, tabs and carriage returns at both ends, and returns "" for a blank line. For
// example, "  ab\t" gives b=2 and e=3, so the result is "ab".
std::string Trim(const std::string& s) {
    const auto b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return "";
    const auto e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

[[noreturn]] void Fail(const std::string& file, int line, const std::string& what) {
    throw std::runtime_error(file + ":" + std::to_string(line) + ": " + what);
}

} // namespace

LevelSource ParseLevelSource(const std::string& text, const std::string& fileName) {
    LevelSource source;
    std::istringstream in(text);
    std::string raw;
    std::string section;
    std::vector<std::string>* rows = nullptr;
    int lineNo = 0;
    while (std::getline(in, raw)) {
        ++lineNo;
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        // '#' starts a comment line in the header and the legend; in a layer it is a legend character.
        const std::string line = Trim(raw);
        const bool inLayer = rows != nullptr;
        if (line.empty() || (line[0] == '#' && !inLayer)) continue;
        if (line == "legend" || line == "ground" || line == "decorations" || line == "over") {
            section = line;
            rows = line == "ground"        ? &source.ground
                   : line == "decorations" ? &source.decorations
                   : line == "over"        ? &source.over
                                           : nullptr;
            // A repeated layer header fails only once that layer already holds rows.
            if (rows && !rows->empty()) Fail(fileName, lineNo, "layer \"" + line + "\" is given twice");
            continue;
        }
        // Header lines hold one key and its values; extra words after them are ignored. "size"
        // must come before any layer, because rows are checked against width as they are read.
        if (section.empty()) {
            std::istringstream words(line);
            std::string key;
            words >> key;
            if (key == "set")
                words >> source.tileSet;
            else if (key == "map")
                words >> source.map;
            else if (key == "size")
                words >> source.width >> source.height;
            else
                Fail(fileName, lineNo, "unknown key \"" + key + "\"");
            if (words.fail()) Fail(fileName, lineNo, "key \"" + key + "\" needs a value");
            continue;
        }
        if (section == "legend") {
            // The key is the first character and the name starts after the single space, so "g
            // grass" maps 'g' to "grass".
            if (line.size() < 3 || line[1] != ' ') Fail(fileName, lineNo, "legend lines are \"C tile_name\"");
            const std::string name = Trim(line.substr(2));
            if (source.legend.count(line[0]))
                Fail(fileName, lineNo, std::string("'") + line[0] + "' is defined twice");
            source.legend[line[0]] = name;
            continue;
        }
        // If "size" has not been read yet, width is 0, so any non-empty row fails here.
        if (int(line.size()) != source.width)
            Fail(fileName, lineNo,
                 "row is " + std::to_string(line.size()) + " cells wide, the map is " +
                     std::to_string(source.width));
        // Rejects the row that would exceed height, checked separately for each layer.
        if (int(rows->size()) >= source.height)
            Fail(fileName, lineNo,
                 "more than " + std::to_string(source.height) + " rows in \"" + section + "\"");
        rows->push_back(line);
    }
    // lineNo is the last line read by now, so these errors point at the end of the file.
    if (source.tileSet.empty() || source.map.empty() || source.width <= 0 || source.height <= 0)
        Fail(fileName, lineNo, "\"set\", \"map\" and \"size\" are required");
    // Ground must have exactly height rows; decorations and over must be either empty or exactly
    // height rows.
    auto checkRows = [&](const std::vector<std::string>& r, const char* name, bool required) {
        if (r.empty() && !required) return;
        if (int(r.size()) != source.height)
            Fail(fileName, lineNo,
                 std::string("layer \"") + name + "\" has " + std::to_string(r.size()) +
                     " rows, the map has " + std::to_string(source.height));
    };
    checkRows(source.ground, "ground", true);
    checkRows(source.decorations, "decorations", false);
    checkRows(source.over, "over", false);
    return source;
}

std::vector<std::string> LayerTileNames(const LevelSource& source, const std::vector<std::string>& rows,
                                        bool ground, const std::string& fileName) {
    // Starts every cell as "", so cells in an empty optional layer stay empty.
    std::vector<std::string> names(size_t(source.width) * size_t(source.height));
    for (size_t r = 0; r < rows.size(); ++r) {
        for (size_t c = 0; c < rows[r].size(); ++c) {
            const char ch = rows[r][c];
            // In ground, '.' still needs a legend entry; outside ground it is an empty cell.
            if (!ground && ch == '.') continue;
            const auto it = source.legend.find(ch);
            if (it == source.legend.end())
                throw std::runtime_error(fileName + ": '" + std::string(1, ch) + "' at column " +
                                         std::to_string(c + 1) + ", row " + std::to_string(r + 1) +
                                         " has no legend entry");
            // Row-major index: with width 10, row 2 and column 3 give cell 23.
            names[r * size_t(source.width) + c] = it->second;
        }
    }
    return names;
}

} // namespace kov::pipeline
