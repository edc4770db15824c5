// Item pictures painted by code: inventory icons and the little animated sprites of items lying on the
// map, from a shape name and two colours.
#pragma once

#include "writers/Images.h"

#include <string>
#include <vector>

namespace kov::pipeline {

// Shapes: sword, axe, armour, shield, helmet, bow, arrows, bomb, potion, orb, book, map, key, candle, coin,
// coins, gem, ring.
bool IsItemShape(const std::string& shape);
// One picture size x size; main and trim are 5-6-5 colours. Throws std::invalid_argument on an unknown shape.
writers::Image16 PaintItem(const std::string& shape, uint16_t main, uint16_t trim, int size);
// frames pictures of the shape with a glint moving across them, for the map.
std::vector<writers::Image16> PaintItemFrames(const std::string& shape, uint16_t main, uint16_t trim,
                                              int size, int frames);
// "#rrggbb" to 5-6-5 (never 0, which is transparent). Throws std::invalid_argument on bad text.
uint16_t ItemColour(const std::string& text);

} // namespace kov::pipeline
