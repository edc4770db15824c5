// Writes level map files.
#pragma once

#include <cstdint>
#include <vector>

namespace kov::writers {

// One grid of cells, row-major.
struct MapGrid {
    int width = 0;
    int height = 0;
    std::vector<uint16_t> cells;
};

// The "map" 0x01 format: ground layer, decorations, over layer, and a fourth layer. Missing trailing grids
// (empty cells vectors) are left out of the file.
std::vector<uint8_t> WriteMap01(const MapGrid& ground, const MapGrid& decorations = {}, const MapGrid& over = {},
                                const MapGrid& fourth = {});
// The "Mapp" format: ground layer and, when given, the over layer.
std::vector<uint8_t> WriteMapp(const MapGrid& ground, const MapGrid& over = {});

} // namespace kov::writers
