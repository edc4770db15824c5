#include "writers/MapWriter.h"

#include "writers/ByteOut.h"

#include <cstddef>

namespace kov::writers {
namespace {

bool Present(const MapGrid& grid) {
    return !grid.cells.empty();
}

// Sides are clamped to what the 16-bit header can say, so the header never disagrees with the words.
uint16_t Side(int v) {
    return uint16_t(v < 0 ? 0 : v > 0xFFFF ? 0xFFFF : v);
}

// Width, height and exactly width x height words (short cell vectors are padded with empty cells).
void PutGrid(std::vector<uint8_t>& out, const MapGrid& grid) {
    const uint16_t w = Side(grid.width), h = Side(grid.height);
    PutU16(out, w);
    PutU16(out, h);
    const size_t count = size_t(w) * size_t(h);
    out.reserve(out.size() + count * 2);
    for (size_t i = 0; i < count; ++i) PutU16(out, i < grid.cells.size() ? grid.cells[i] : 0);
}

void PutTag(std::vector<uint8_t>& out, const char (&tag)[5]) {
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(tag[i]));
}

} // namespace

std::vector<uint8_t> WriteMap01(const MapGrid& ground, const MapGrid& decorations, const MapGrid& over,
                                const MapGrid& fourth) {
    std::vector<uint8_t> out{'m', 'a', 'p', 0x01};
    PutTag(out, "GRND");
    PutGrid(out, ground);
    // Blocks are positional: a missing grid before a present one is written as an empty grid of the
    // ground's size, so the later grids keep their places.
    const MapGrid* rest[3] = {&decorations, &over, &fourth};
    static const char tags[3][5] = {"DECO", "OVER", "LAY4"};
    int last = -1;
    for (int i = 0; i < 3; ++i)
        if (Present(*rest[i])) last = i;
    for (int i = 0; i <= last; ++i) {
        PutTag(out, tags[i]);
        if (Present(*rest[i])) {
            PutGrid(out, *rest[i]);
        } else {
            PutGrid(out, MapGrid{ground.width, ground.height, {}});
        }
    }
    return out;
}

std::vector<uint8_t> WriteMapp(const MapGrid& ground, const MapGrid& over) {
    std::vector<uint8_t> out{'M', 'a', 'p', 'p'};
    PutGrid(out, ground);
    if (Present(over)) {
        PutTag(out, "OVER");
        PutGrid(out, over);
    }
    return out;
}

} // namespace kov::writers
