/*
 * Parses a level map file back into its grids, and writes a LevelMap out again through the map
 * writers. ReadLevelMap picks the layout from the 4-byte magic, then walks the blocks in order
 * with a bounds-checked little-endian reader. The first grid's size becomes the map's size, and a
 * later grid of another size, an empty grid or trailing bytes is rejected. WriteLevelMap chooses
 * the writer from the mapp flag that the reader sets.
 */
#include "writers/LevelMapFile.h"

namespace kov::writers {
namespace {

class BlockReader {
public:
    explicit BlockReader(std::span<const uint8_t> bytes) : bytes_(bytes) {}
    bool AtEnd() const { return pos_ == bytes_.size(); }
    size_t Pos() const { return pos_; }
    bool Skip(size_t n) {
        // Compares against the remaining count rather than computing pos_ + n, so a huge n cannot
        // wrap around past the end.
        if (bytes_.size() - pos_ < n) return false;
        pos_ += n;
        return true;
    }
    bool U16(uint16_t& v) {
        if (bytes_.size() - pos_ < 2) return false;
        // Little-endian, low byte first: the bytes 0x34 0x12 give 0x1234.
        v = uint16_t(bytes_[pos_] | bytes_[pos_ + 1] << 8);
        pos_ += 2;
        return true;
    }
    // Width, height and the words of one grid.
    bool Grid(MapGrid& grid) {
        uint16_t w = 0, h = 0;
        if (!U16(w) || !U16(h)) return false;
        const size_t count = size_t(w) * size_t(h);
        // Checks that every word is there before touching the grid, so a cut grid leaves it
        // unchanged and none of the U16 calls below can fail.
        if ((bytes_.size() - pos_) / 2 < count) return false;
        grid.width = w;
        grid.height = h;
        grid.cells.resize(count);
        for (uint16_t& cell : grid.cells) U16(cell);
        return true;
    }

private:
    std::span<const uint8_t> bytes_;
    size_t pos_ = 0;
};

} // namespace

bool ReadLevelMap(std::span<const uint8_t> bytes, LevelMap& map, std::string& error) {
    // Resets the output first, so nothing from an earlier map survives into a failed or shorter
    // read.
    map = {};
    if (bytes.size() < 4) {
        error = "shorter than a map's magic";
        return false;
    }
    const std::string magic(bytes.begin(), bytes.begin() + 4);
    BlockReader in(bytes);
    in.Skip(4);
    std::vector<MapGrid*> blocks;
    if (magic == std::string("map\x01", 4)) {
        blocks = {&map.ground, &map.decorations, &map.over, &map.fourth};
    } else if (magic == "Mapp") {
        map.mapp = true;
        blocks = {&map.ground, &map.over};
    } else {
        error = "not a map file (unknown magic)";
        return false;
    }
    // Stops early at the end of the bytes, because a "map" 0x01 file may leave out trailing
    // layers; those layers then stay empty.
    for (size_t i = 0; i < blocks.size() && !in.AtEnd(); ++i) {
        const size_t start = in.Pos();
        // Every block has a tag but the first block of the "Mapp" format.
        if ((!map.mapp || i > 0) && !in.Skip(4)) {
            error = "cut block at byte " + std::to_string(start);
            return false;
        }
        if (!in.Grid(*blocks[i])) {
            error = "cut block at byte " + std::to_string(start);
            return false;
        }
        // The first block fixes the map's size: with a 40 x 30 ground, a 40 x 25 over layer is an
        // error.
        if (i == 0) {
            map.width = blocks[0]->width;
            map.height = blocks[0]->height;
        } else if (blocks[i]->width != map.width || blocks[i]->height != map.height) {
            error = "block " + std::to_string(i + 1) + " is " + std::to_string(blocks[i]->width) + " x " +
                    std::to_string(blocks[i]->height) + ", the ground " + std::to_string(map.width) + " x " +
                    std::to_string(map.height);
            return false;
        }
        // An empty grid cannot say it is present; a 0 x 0 map has nothing to convert.
        if (blocks[i]->cells.empty()) {
            error = "the map has no cells";
            return false;
        }
    }
    if (map.ground.cells.empty()) {
        error = "the map has no ground layer";
        return false;
    }
    // Also catches bytes left over once every expected block has been read, such as a fifth block.
    if (!in.AtEnd()) {
        error = "bytes after the last block, at byte " + std::to_string(in.Pos());
        return false;
    }
    return true;
}

std::vector<uint8_t> WriteLevelMap(const LevelMap& map) {
    if (map.mapp) return WriteMapp(map.ground, map.over);
    return WriteMap01(map.ground, map.decorations, map.over, map.fourth);
}

} // namespace kov::writers
