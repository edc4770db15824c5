// Turns a true-colour picture into an 8-bit palettised one (median cut refined by a few k-means passes,
// then every pixel takes its nearest palette colour). The result depends only on the input.
#pragma once

#include "writers/Images.h"

namespace kov::writers {

// maxColours is clamped to 1..256. A picture with no more distinct colours than the palette has
// slots keeps its colours exactly. With reserveIndexZero, index 0 is black and every pixel whose alpha
// is below 128 becomes index 0 (the game draws the word 0 as transparent); the other pixels use
// indices 1..maxColours-1. Without it, alpha is ignored.
Image8 Quantize(const ImageRgba& image, int maxColours = 256, bool reserveIndexZero = false);

} // namespace kov::writers
