// Writes 8-bit, one-plane, run-length encoded PCX pictures with a 256-colour palette.
#pragma once

#include "writers/Images.h"

#include <array>
#include <cstdint>
#include <vector>

namespace kov::writers {

// Standard PCX (version 5): scan lines are padded to an even byte count as the format requires.
// The game's own reader takes a scan line as exactly width bytes, so pictures meant for the game
// should have even widths; then both readings agree. Runs never cross a scan line, and values of
// 0xC0 and above are always written as a run of one so every reader takes them as pixels.
std::vector<uint8_t> WritePcx(const Image8& image);

// The other pictures drawing programs write: 1, 2 or 4 bits per pixel packed in one plane, 1 bit in 2
// to 4 planes (colour i of a planar picture has bit p in plane p), each with the 16-colour palette in
// the header; and 24-bit pictures, 8 bits in 3 planes of red, green and blue. Every plane of a scan line
// is padded to bytesPerLine (0: the smallest even count) and encoded on its own.
struct PcxPlanes {
    int bitsPerPixel = 1;
    int planes = 1;
    int width = 0;
    int height = 0;
    std::vector<uint8_t> indices;          // palette pictures: one colour index per pixel, row by row
    std::vector<uint32_t> rgb;             // 24-bit pictures: 0xRRGGBB per pixel, row by row
    std::array<uint8_t, 48> headerPalette{}; // 16 red, green, blue triples (left empty by some writers)
    int bytesPerLine = 0;
    bool encoded = true; // false: the rarely seen uncompressed variant
};
std::vector<uint8_t> WritePcxPlanes(const PcxPlanes& picture);

} // namespace kov::writers
