// A fresh headless game with a small world built in code: a tile table and a map from the writers, an
// empty object list, and hooks that record what the map objects tell the hero and the dialogue display.
#pragma once

#include "platform/Log.h"
#include "platform/Platform.h"
#include "render/Sprites.h"
#include "shell/Game.h"
#include "world/MapObjects.h"
#include "world/TileMap.h"
#include "world/World.h"
#include "writers/MapWriter.h"
#include "writers/StuffWriter.h"
#include "writers/TileSetWriter.h"
#include "writers/VspWriter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace kov::test {

struct BrokenTile {
    int32_t x, y;
    uint16_t tile;
    bool operator==(const BrokenTile&) const = default;
};

struct Landing {
    int32_t x, y;
    bool operator==(const Landing&) const = default;
};

class ObjectWorld : public ::testing::Test {
protected:
    ObjectWorld() {
        platform_ = platform::CreateHeadlessPlatform(platform::BackendOptions{});
        Options options;
        options.headless = true;
        game_ = std::make_unique<Game>(*platform_, options, std::string());
        CreateSprite(game().BackSprite, 640, 480, true);
        game().ViewX = 0;
        game().ViewY = 0;
        // No data archive here, so the world's start-up script is missing; that log line is expected.
        SetLogSink([](const std::string&) {});
        game().World = std::make_unique<tworld>(game());
        SetLogSink({});
        game().HeroHooks.TileBroke = [this](int32_t x, int32_t y, uint16_t tile) {
            broken.push_back({x, y, tile});
        };
        game().HeroHooks.ThrowLanded = [this](int32_t x, int32_t y) { landings.push_back({x, y}); };
    }
    ~ObjectWorld() override {
        // Objects release their sprite sets into the game's cache, so they go first.
        if (game_ && game_->World) game_->World->objects.Clear();
    }

    Game& game() { return *game_; }
    tobjlist& objects() { return game().World->objects; }
    TMapp& map() { return *game().World->current; }

    // Loads the tile set and installs a map of the given ground cells as the current level.
    void SetLevel(const std::vector<writers::TileSource>& tiles, const writers::MapGrid& ground) {
        ASSERT_TRUE(game().Tiles.LoadFromMemory(writers::WriteTileSet(tiles), "test.Tiles"));
        const auto bytes = writers::WriteMap01(ground);
        game().World->current = std::make_unique<tlevel>(bytes, "test.map", nullptr);
        ASSERT_EQ(map().mapWidth, ground.width);
    }

    // One tick as the main loop runs it (without the y-sort, so tests keep their own order).
    void Tick() {
        objects().CalcAll(game());
        objects().ProcessKills();
    }

    // Whether the object is still in the list (compared by address; call only while it may be alive).
    bool Alive(const tobj* object) const {
        bool found = false;
        game_->World->objects.ForEach([&](const tobj& o) { found = found || &o == object; });
        return found;
    }

    uint16_t Pixel(int x, int y) { return game().BackSprite.Surface->At(x, y); }

    std::vector<BrokenTile> broken;
    std::vector<Landing> landings;

private:
    std::unique_ptr<platform::Platform> platform_;
    std::unique_ptr<Game> game_;
};

// A sprite of one colour.
inline TSprite Solid(int w, int h, uint16_t colour) {
    TSprite sprite;
    CreateSprite(sprite, w, h, true);
    for (auto& p : sprite.Surface->pixels) p = colour;
    return sprite;
}

// A tile record with a solid colour image so drawings can be told apart.
inline writers::TileSource Tile(int32_t number, uint8_t shape, uint16_t colour = 0) {
    writers::TileSource tile;
    tile.number = number;
    tile.shape = shape;
    tile.image = writers::Image16(32, 32, colour ? colour : uint16_t(0x1000 + number));
    return tile;
}

inline writers::MapGrid Grid(int width, int height, uint16_t fill) {
    return writers::MapGrid{width, height, std::vector<uint16_t>(size_t(width) * size_t(height), fill)};
}

inline void SetCell(writers::MapGrid& grid, int x, int y, uint16_t tile) {
    grid.cells[size_t(y) * size_t(grid.width) + size_t(x)] = tile;
}

} // namespace kov::test
