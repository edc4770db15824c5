#include "writers/TileSetWriter.h"

#include "writers/ByteOut.h"
#include "writers/VspWriter.h"

#include <algorithm>

namespace kov::writers {
namespace {

// A count byte and that many words; lists longer than a byte can count are cut, never miscounted.
void PutList(std::vector<uint8_t>& out, const std::vector<uint16_t>& words) {
    const size_t n = std::min<size_t>(words.size(), 255);
    out.push_back(uint8_t(n));
    for (size_t i = 0; i < n; ++i) PutU16(out, words[i]);
}

} // namespace

std::vector<uint8_t> WriteTileSet(const std::vector<TileSource>& tiles) {
    std::vector<uint8_t> out;
    for (const auto& tile : tiles) {
        PutI32(out, tile.number);
        out.push_back(tile.shape);
        out.push_back(tile.level);
        PutList(out, tile.frames);
        out.push_back(tile.transparent);
        out.push_back(0); // unused
        out.push_back(tile.markFlag);
        out.push_back(tile.doorFlag);
        out.push_back(tile.breakFlag);
        out.push_back(tile.shotPassFlag);
        out.push_back(tile.useFlag);
        out.push_back(tile.terrain);
        out.push_back(0); // unused
        PutList(out, tile.openTiles);
        PutList(out, tile.useTiles);
        AppendVspFrame(out, tile.image);
    }
    return out;
}

} // namespace kov::writers
