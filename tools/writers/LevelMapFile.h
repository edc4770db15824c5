// A level map file as its blocks, for tools that convert maps to and from other editors: the reader is
// strict (whole blocks of one size, nothing after them) so that writing the blocks back gives the same
// bytes for every map our writer made.
#pragma once

#include "writers/MapWriter.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace kov::writers {

struct LevelMap {
    bool mapp = false; // the "Mapp" format (ground and over only); otherwise "map" 0x01
    int width = 0;     // every present grid has this size
    int height = 0;
    // A grid with no cells is absent from the file. In the "map" 0x01 format the blocks are positional:
    // ground, decorations, over, layer 4.
    MapGrid ground, decorations, over, fourth;
};

// Reads a map file. False with a reason (no file name) when the file is not one the writer could have
// made: unknown magic, a cut block, blocks of different sizes, bytes after the last block.
bool ReadLevelMap(std::span<const uint8_t> bytes, LevelMap& map, std::string& error);
// Writes the blocks with WriteMap01 or WriteMapp.
std::vector<uint8_t> WriteLevelMap(const LevelMap& map);

} // namespace kov::writers
