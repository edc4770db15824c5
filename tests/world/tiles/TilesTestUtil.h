// Fixtures for the tile tests: tile tables and maps written with the writer library, and log capture.
#pragma once

#include "platform/Log.h"
#include "world/TileMap.h"
#include "writers/MapWriter.h"
#include "writers/TileSetWriter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace kov::test {

// Collects log lines while alive.
class TileLogCapture {
public:
    TileLogCapture() {
        SetLogSink([this](const std::string& line) { lines.push_back(line); });
    }
    ~TileLogCapture() { SetLogSink({}); }
    TileLogCapture(const TileLogCapture&) = delete;
    TileLogCapture& operator=(const TileLogCapture&) = delete;
    std::vector<std::string> lines;
};

inline writers::TileSource Tile(int32_t number, uint8_t shape, int imageSide = 0) {
    writers::TileSource t;
    t.number = number;
    t.shape = shape;
    if (imageSide > 0) {
        t.image = writers::Image16(imageSide, imageSide);
        for (size_t i = 0; i < t.image.pixels.size(); ++i) t.image.pixels[i] = uint16_t(number * 100 + i + 1);
    }
    return t;
}

// A table loaded from a written tile set; the table is large, so it lives on the heap.
inline std::unique_ptr<TileTable> TableOf(const std::vector<writers::TileSource>& tiles) {
    auto table = std::make_unique<TileTable>();
    const auto bytes = writers::WriteTileSet(tiles);
    EXPECT_TRUE(table->LoadFromMemory(bytes, "fixture.Tiles"));
    return table;
}

inline writers::MapGrid Grid(int w, int h, std::vector<uint16_t> cells) {
    return writers::MapGrid{w, h, std::move(cells)};
}

inline TMapp MapOf(const writers::MapGrid& ground) {
    const auto bytes = writers::WriteMap01(ground);
    return TMapp(32, 32, bytes, "fixture.map");
}

} // namespace kov::test
