// Writes ".Tiles" tile-set files.
#pragma once

#include "writers/Images.h"

#include <cstdint>
#include <vector>

namespace kov::writers {

struct TileSource {
    int32_t number = 0;
    uint8_t shape = 1;
    uint8_t level = 0;
    std::vector<uint16_t> frames; // extra animation frames (tile numbers), at most 20 are used by the game
    uint8_t transparent = 0;
    uint8_t markFlag = 0;
    uint8_t doorFlag = 0;
    uint8_t breakFlag = 0;
    uint8_t shotPassFlag = 0;
    uint8_t useFlag = 0;
    uint8_t terrain = 0;
    std::vector<uint16_t> openTiles;
    std::vector<uint16_t> useTiles;
    Image16 image; // usually 32x32; over-layer tiles may be taller
};

std::vector<uint8_t> WriteTileSet(const std::vector<TileSource>& tiles);

} // namespace kov::writers
