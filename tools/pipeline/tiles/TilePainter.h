// Paints one tile image from its recipe: a list of layers, each a material fill ("grass", "water 1"), an
// edge of a material laid over the solid part of a collision shape ("edge water 4 1"), or an object
// ("bush", "door closed bottom"). Colours come from the tile set's palette (names such as "grass",
// "grass_dark"), which starts from built-in defaults.
#pragma once

#include "pipeline/tiles/TileCanvas.h"

#include <map>
#include <string>
#include <vector>

namespace kov::tiles {

using Palette = std::map<std::string, Rgb>;

// The colours every set starts from; a set's source overrides any of them.
const Palette& DefaultPalette();

struct PaintLayer {
    std::string painter;
    std::vector<std::string> args;
};

// Is the point solid in this collision shape? The predicates of the game's collision shapes, extended to
// points outside 0..31 so edges continue smoothly into the neighbouring cells.
bool ShapeSolidAt(int shape, int px, int py);

// Paints the layers in order. Throws std::runtime_error (message without file or line) for an unknown
// painter or a bad argument.
void PaintTile(TileCanvas& canvas, const std::vector<PaintLayer>& layers, const Palette& palette,
               uint32_t seed);

// The painter names (materials and objects), for error messages and the documentation check.
std::vector<std::string> PainterNames();

} // namespace kov::tiles
