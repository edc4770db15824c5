// Readable level maps: a text grid per layer and a legend that maps characters to tile names of the
// level's tile set. Parsed here, turned into a "map" 0x01 file by the levels build step.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace kov::pipeline {

struct LevelSource {
    std::string tileSet; // "set NAME": the names of the legend are tiles of this set
    std::string map;     // "map NAME": the archive entry NAME + ".map"
    int width = 0;       // "size W H"
    int height = 0;
    std::map<char, std::string> legend; // character -> tile name
    // Rows of the layers as written; decorations and over may be empty (the layer is then all empty).
    std::vector<std::string> ground, decorations, over;
};

// Parses a ".level" source. Throws std::runtime_error naming the file and line on bad input: unknown
// section, a row of the wrong width, a missing row, or a legend line that is not "C name".
LevelSource ParseLevelSource(const std::string& text, const std::string& fileName);

// Tile names of one layer, row-major; "" is an empty cell. In the decorations and over layers "."
// is always empty; in the ground layer every character goes through the legend. Throws naming the file
// when a character has no legend entry.
std::vector<std::string> LayerTileNames(const LevelSource& source, const std::vector<std::string>& rows,
                                        bool ground, const std::string& fileName);

} // namespace kov::pipeline
