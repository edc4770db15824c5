// The level map: the two file formats, cell access and the door opener.
#include "world/TileMap.h"
#include "core/ByteReader.h"
#include "platform/Log.h"

#include <algorithm>

namespace kov {
namespace {

constexpr uint8_t kMagic01[4] = {0x6D, 0x61, 0x70, 0x01}; // "map" 0x01
constexpr uint8_t kMagicMapp[4] = {'M', 'a', 'p', 'p'};

// Cells per pixel with floor division, so pixel -1 lies in cell -1 (off the map), not in cell 0.
int32_t CellOf(int32_t pixel) {
    return pixel >= 0 ? pixel / kCellSize : int32_t(-((-int64_t(pixel) + kCellSize - 1) / kCellSize));
}

// HeaderCut: the file ends inside the block's header; Truncated: inside its words.
enum class BlockResult { Read, Missing, HeaderCut, Truncated, Refused };

// One block's width, height and words. A block that stops early keeps zeroes in the rest of its grid.
BlockResult ReadGrid(ByteReader& reader, uint16_t& width, uint16_t& height, std::vector<uint16_t>& grid) {
    if (!reader.U16(width) || !reader.U16(height)) return BlockResult::HeaderCut;
    const size_t count = size_t(width) * size_t(height);
    if (count > size_t(kMaxMapSide) * size_t(kMaxMapSide)) return BlockResult::Refused;
    grid.assign(count, 0);
    for (size_t i = 0; i < count; ++i)
        if (!reader.U16(grid[i])) return BlockResult::Truncated;
    return BlockResult::Read;
}

// A block with its 4-byte tag first; the end of the file before the tag means the block is missing.
BlockResult ReadTaggedGrid(ByteReader& reader, uint16_t& width, uint16_t& height,
                           std::vector<uint16_t>& grid) {
    if (reader.AtEnd()) return BlockResult::Missing;
    if (!reader.Skip(4)) return BlockResult::HeaderCut;
    return ReadGrid(reader, width, height, grid);
}

} // namespace

TMapp::TMapp(int tileWidth_, int tileHeight_, std::span<const uint8_t> fileBytes, const std::string& name,
             std::vector<Decoration>* decorations)
    : tileWidth(tileWidth_), tileHeight(tileHeight_) {
    ByteReader reader(fileBytes);
    uint8_t magic[4] = {};
    if (!reader.Read(magic, 4)) {
        Logf("%s: too short for a map file", name.c_str());
        return;
    }
    const bool is01 = std::equal(magic, magic + 4, kMagic01);
    const bool isMapp = std::equal(magic, magic + 4, kMagicMapp);
    if (!is01 && !isMapp) {
        Logf("%s: not a map file (unknown magic)", name.c_str());
        return;
    }
    format = is01 ? 1 : 0;

    // Blocks in file order and the layer each one fills (nullptr: the decoration list).
    std::vector<uint16_t> decorationGrid;
    std::vector<uint16_t>* targets01[4] = {&layer1, &decorationGrid, &layer3, &layer4};
    std::vector<uint16_t>* targetsMapp[2] = {&layer1, &layer3};
    const int blocks = is01 ? 4 : 2;
    uint16_t decorationWidth = 0;

    for (int b = 0; b < blocks; ++b) {
        std::vector<uint16_t>& grid = is01 ? *targets01[b] : *targetsMapp[b];
        uint16_t width = 0, height = 0;
        BlockResult result;
        if (isMapp && b == 0) {
            result = ReadGrid(reader, width, height, grid); // the first "Mapp" block has no tag
        } else {
            result = ReadTaggedGrid(reader, width, height, grid);
        }
        if (result == BlockResult::Missing) break;
        if (result == BlockResult::Refused) {
            Logf("%s: map block %d claims %u x %u cells; map refused", name.c_str(), b + 1, unsigned(width),
                 unsigned(height));
            *this = TMapp();
            tileWidth = tileWidth_;
            tileHeight = tileHeight_;
            return;
        }
        if (result == BlockResult::HeaderCut) {
            Logf("%s: map file ends inside the header of block %d", name.c_str(), b + 1);
            break;
        }
        // The size of the map is that of the last block whose header was read.
        mapWidth = width;
        mapHeight = height;
        if (isMapp && b == 0) {
            // The "Mapp" format allocates the other three layers at the ground's size.
            layer2.assign(grid.size(), 0);
            layer3.assign(grid.size(), 0);
            layer4.assign(grid.size(), 0);
        }
        if (is01 && b == 1) decorationWidth = width;
        if (result == BlockResult::Truncated) {
            Logf("%s: map file ends inside block %d; the rest of the map stays empty", name.c_str(), b + 1);
            break;
        }
    }
    pixelWidth = mapWidth * tileWidth;
    pixelHeight = mapHeight * tileHeight;

    if (decorations && decorationWidth > 0) {
        for (size_t i = 0; i < decorationGrid.size(); ++i) {
            const uint16_t v = decorationGrid[i];
            if (v == 0) continue;
            const int32_t c = int32_t(i % decorationWidth), r = int32_t(i / decorationWidth);
            decorations->push_back(Decoration{v, c * kCellSize, r * kCellSize});
        }
    }
}

int32_t TMapp::GetTile(int32_t x, int32_t y) const {
    if (x < 0 || y < 0 || x >= mapWidth || y >= mapHeight) return -1;
    const size_t index = size_t(x) + size_t(y) * size_t(mapWidth);
    // A ground layer smaller than the map's size (a later block was larger) reads as empty cells.
    return index < layer1.size() ? layer1[index] : 0;
}

void TMapp::SetTile(int32_t x, int32_t y, uint16_t tile) {
    if (x < 0 || y < 0 || x >= mapWidth || y >= mapHeight) return;
    const size_t index = size_t(x) + size_t(y) * size_t(mapWidth);
    if (index < layer1.size()) layer1[index] = tile;
}

void TMapp::OpenDoors(int32_t x, int32_t y, const TileTable& table) {
    const int32_t cells[3][2] = {
        {CellOf(x - 16), CellOf(y + 32)},
        {CellOf(x + 16), CellOf(y + 32)},
        {CellOf(x - 16), CellOf(y - 32)},
    };
    for (const auto& cell : cells) {
        const int32_t t = GetTile(cell[0], cell[1]);
        if (t < 0 || t >= kTileTableSize) continue;
        const TileRecord& rec = table.tiles[size_t(t)];
        if (rec.DoorFlag || rec.BreakFlag) SetTile(cell[0], cell[1], rec.OpenTiles[0]);
    }
}

} // namespace kov
