// Tile-set sources: the readable text files in content/tilesets/ that list a set's tiles by name with
// their collision shape, flags, animation, replacement tiles and a painting recipe. See
// docs/content/tile-sets.md for the format.
#pragma once

#include "pipeline/tiles/TilePainter.h"
#include "writers/TileSetWriter.h"

#include <string>
#include <utility>
#include <vector>

namespace kov::tiles {

struct TileDef {
    std::string name;
    int number = 0;
    int line = 0; // source line, for messages
    uint8_t shape = 1;
    uint8_t level = 0;
    uint8_t terrain = 0;
    uint8_t transparent = 0;
    uint8_t markFlag = 0;
    uint8_t doorFlag = 0;
    uint8_t breakFlag = 0;
    uint8_t shotPassFlag = 0;
    uint8_t useFlag = 0;
    std::vector<std::string> frames; // the other animation frames, by tile name
    std::vector<std::string> openTiles;
    std::vector<std::string> useTiles;
    int width = 32;
    int height = 32;
    std::vector<PaintLayer> layers;
};

struct TileSetSource {
    std::string file;
    std::string name; // the set's name: the data file is name + ".Tiles"
    uint32_t seed = 1;
    Palette palette;
    std::vector<TileDef> tiles;
};

// Parses a source; throws std::runtime_error "file:line: message" on any mistake, including duplicate
// names or numbers, numbers outside 1..665 and references to tiles that do not exist.
TileSetSource ParseTileSetSource(const std::string& text, const std::string& file);

struct BuiltTileSet {
    std::string name;
    std::vector<writers::TileSource> tiles;         // in source order
    std::vector<std::pair<std::string, int>> names; // tile name and number, in source order
};

// Paints every tile and resolves the names; throws "file:line: message" when a recipe fails.
BuiltTileSet BuildTileSet(const TileSetSource& source);

// The edge family's members: name suffix and the collision shape whose solid part the material covers.
struct EdgeMember {
    const char* suffix;
    int shape;
};
const std::vector<EdgeMember>& EdgeMembers();

} // namespace kov::tiles
