// Level maps for the Tiled map editor, and back.
//
// A map becomes a Tiled map (.tmx): tile layers "ground", "over" and, when the map has one, "layer4", and
// an object layer "decorations" whose tile objects sit on whole cells. Its tile set becomes one external
// Tiled tileset (.tsx) over a PNG sheet, where the Tiled tile id is the game's tile number minus one, so a
// map's global tile id (gid) is the game's tile number. Each tile's collision shape, level, terrain,
// flags, open, use and animation tiles are tile properties; the animation is also a Tiled animation.
#pragma once

#include "writers/Images.h"
#include "writers/LevelMapFile.h"
#include "writers/TileSetWriter.h"

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace kov::writers::tiled {

// How tile layers store their cells; Tiled reads every one (CSV is its default and the most readable).
enum class Encoding { Csv, Base64, Zlib, Gzip };

// A game tile set as Tiled sees it: its name (the files NAME.tsx and NAME.png) and the tiles that have
// images, numbered 1 and up.
struct TileSet {
    std::string name;
    std::vector<TileSource> tiles;
};

struct ExportedMap {
    std::string tmx;    // the map, referring to TileSetName.tsx
    std::string tsx;    // the tileset, referring to TileSetName.png
    ImageRgba sheet;    // the tiles' pictures, 16 to a row
};

// Tiled's frame time for a game animation frame: 8 drawn frames of about 25 ms.
inline constexpr int kAnimationFrameMs = 200;

// Fails, with a reason naming the layer and the cell, when the map holds a tile the set has no picture for.
bool ExportMap(const LevelMap& map, const TileSet& set, Encoding encoding, ExportedMap& out, std::string& error);

// Reads a Tiled map back. readFile fetches a file named in the map (its tileset) relative to the map;
// it answers false when the file cannot be read. Failures name the file, the layer and the position:
// unknown or flipped tiles, layer sizes other than the map's, cells other than 32 x 32, missing or
// unknown layers, decorations off the grid.
using ReadFileFn = std::function<bool(const std::string& relativePath, std::string& text)>;
bool ImportMap(const std::string& tmxText, const std::string& label, const ReadFileFn& readFile, LevelMap& out,
               std::string& error);
// The same, for the build: the game's tile numbers come from the tile set the map names (its "tileset"
// property, else its tileset file's name without ".tsx"), so the tileset file need not be there. tileNumbers
// answers false for a tile set the game does not have.
using TileNumbersFn = std::function<bool(const std::string& tileSetName, std::set<int>& numbers)>;
bool ImportMapWithTileSet(const std::string& tmxText, const std::string& label, const TileNumbersFn& tileNumbers,
                          LevelMap& out, std::string& error);

} // namespace kov::writers::tiled
