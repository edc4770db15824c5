/*
 * Draws a built tile set into 16-bit pictures for inspection: a contact sheet of every tile in
 * source order, and a small scene assembled from rows of tile names. TileSheet measures every row
 * first and then copies the tiles, painting a magenta checkerboard wherever a tile pixel is 0.
 * TileScene looks names up through a map built from set.names and uses each position as an index
 * into set.tiles, so the two lists must stay parallel. It draws the ground grid opaque, then the
 * over grid with colour 0 skipped for transparent tiles, and finally enlarges by pixel
 * replication.
 */
#include "pipeline/tiles/TileSheet.h"

#include <algorithm>
#include <map>
#include <sstream>
#include <stdexcept>

namespace kov::tiles {

// The sheet has to be allocated at its final size before anything is drawn, so a first pass
// records each row's tallest tile and the widest row. For example, 20 tiles with 16 columns give
// two rows, the second holding only 4 tiles.
writers::Image16 TileSheet(const BuiltTileSet& set, int columns) {
    constexpr int gap = 2;
    // First pass: the height of each row (over-layer tiles may be taller than a cell).
    std::vector<int> rowHeights;
    // Both sizes start at one gap, so an empty set still yields a 2×2 sheet of background. Each
    // tile then adds its width plus a gap: three 32-wide tiles make a row 2 + 3×34 = 104 pixels
    // wide.
    int width = gap;
    for (size_t i = 0; i < set.tiles.size(); i += size_t(columns)) {
        int height = 0, rowWidth = gap;
        for (size_t j = i; j < std::min(set.tiles.size(), i + size_t(columns)); ++j) {
            height = std::max(height, set.tiles[j].image.height);
            rowWidth += set.tiles[j].image.width + gap;
        }
        rowHeights.push_back(height);
        width = std::max(width, rowWidth);
    }
    int height = gap;
    for (int h : rowHeights) height += h + gap;
    // The background shows in the gaps and below tiles that are shorter than their row.
    writers::Image16 sheet(width, height, writers::Rgb565(32, 32, 40));
    int y = gap;
    for (size_t row = 0; row < rowHeights.size(); ++row) {
        int x = gap;
        for (size_t j = row * size_t(columns); j < std::min(set.tiles.size(), (row + 1) * size_t(columns));
             ++j) {
            const writers::Image16& image = set.tiles[j].image;
            for (int ty = 0; ty < image.height; ++ty)
                for (int tx = 0; tx < image.width; ++tx) {
                    uint16_t p = image.At(tx, ty);
                    // Colour 0 marks a transparent pixel. (tx/4 + ty/4) & 1 alternates 4×4
                    // squares, and because it uses tile-local coordinates the pattern restarts at
                    // each tile's corner.
                    if (p == 0)
                        p = ((tx / 4 + ty / 4) & 1) ? writers::Rgb565(200, 60, 200)
                                                    : writers::Rgb565(120, 40, 120);
                    sheet.At(x + tx, y + ty) = p;
                }
            // Cells advance by the tile's own width, so tiles of different widths in one row sit
            // flush after one another.
            x += image.width + gap;
        }
        y += rowHeights[row] + gap;
    }
    return sheet;
}

writers::Image16 TileScene(const BuiltTileSet& set, const std::vector<std::string>& ground,
                           const std::vector<std::string>& over, int scale) {
    // If two entries share a name, the later index wins.
    std::map<std::string, size_t> index;
    for (size_t i = 0; i < set.names.size(); ++i) index[set.names[i].first] = i;
    // Splits each row on whitespace. "." becomes an empty (null) cell, and an unknown name throws
    // with the set's name in the message. Rows may have different lengths.
    auto cells = [&](const std::vector<std::string>& rows) {
        std::vector<std::vector<const writers::TileSource*>> grid;
        for (const std::string& row : rows) {
            std::istringstream in(row);
            grid.emplace_back();
            for (std::string name; in >> name;) {
                if (name == ".") {
                    grid.back().push_back(nullptr);
                    continue;
                }
                auto found = index.find(name);
                if (found == index.end())
                    throw std::runtime_error("no tile named \"" + name + "\" in " + set.name);
                grid.back().push_back(&set.tiles[found->second]);
            }
        }
        return grid;
    };
    auto groundCells = cells(ground), overCells = cells(over);
    size_t columns = 0;
    // The scene size comes from the ground grid only: 3 ground rows of 5, 4 and 5 names give
    // 160×96. Over cells outside that area are clipped by the bounds test in draw.
    for (const auto& row : groundCells) columns = std::max(columns, row.size());
    writers::Image16 scene(int(columns) * 32, int(groundCells.size()) * 32);
    // Every tile is anchored at its cell's top-left corner, (c×32, r×32), so a tile taller than 32
    // pixels extends into the cells below it.
    auto draw = [&](const std::vector<std::vector<const writers::TileSource*>>& grid, bool keyed) {
        for (size_t r = 0; r < grid.size(); ++r)
            for (size_t c = 0; c < grid[r].size(); ++c) {
                if (!grid[r][c]) continue;
                const writers::Image16& image = grid[r][c]->image;
                // Only the over layer is keyed. Ground tiles copy their 0 pixels as well, and
                // empty cells keep the scene's initial fill of 0.
                bool transparent = keyed && grid[r][c]->transparent;
                for (int y = 0; y < image.height; ++y)
                    for (int x = 0; x < image.width; ++x) {
                        int sx = int(c) * 32 + x, sy = int(r) * 32 + y;
                        if (sx >= scene.width || sy >= scene.height) continue;
                        if (transparent && image.At(x, y) == 0) continue;
                        scene.At(sx, sy) = image.At(x, y);
                    }
            }
    };
    draw(groundCells, false);
    // Must come after the ground pass so over-layer tiles cover the ground.
    draw(overCells, true);
    // A scale of 0 or below is treated like 1.
    if (scale <= 1) return scene;
    writers::Image16 scaled(scene.width * scale, scene.height * scale);
    for (int y = 0; y < scaled.height; ++y)
        for (int x = 0; x < scaled.width; ++x) scaled.At(x, y) = scene.At(x / scale, y / scale);
    return scaled;
}

} // namespace kov::tiles
