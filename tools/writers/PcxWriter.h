// Writes 8-bit, one-plane, run-length encoded PCX pictures with a 256-colour palette.
#pragma once

#include "writers/Images.h"

#include <cstdint>
#include <vector>

namespace kov::writers {

// Standard PCX (version 5): scan lines are padded to an even byte count as the format requires.
// The game's own reader takes a scan line as exactly width bytes, so pictures meant for the game
// should have even widths; then both readings agree. Runs never cross a scan line, and values of
// 0xC0 and above are always written as a run of one so every reader takes them as pixels.
std::vector<uint8_t> WritePcx(const Image8& image);

} // namespace kov::writers
