// The tile map of a level, the global tile table loaded from ".Tiles" files, and the collision test.
#pragma once

#include "core/Surface.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace kov {

// One tile definition.
struct TileRecord {
    TSprite image;
    uint8_t Shape = 0;
    uint8_t Level = 0;
    uint8_t FrameCount = 0;
    std::array<uint16_t, 21> Frames{};
    std::array<uint16_t, 21> OpenTiles{};
    std::array<uint16_t, 21> UseTiles{};
    uint8_t Transparent = 0;
    uint8_t MarkFlag = 0;
    uint8_t DoorFlag = 0;
    uint8_t BreakFlag = 0;
    uint8_t ShotPassFlag = 0;
    uint8_t UseFlag = 0;
    uint8_t OpenCount = 0;
    uint8_t UseCount = 0;
    uint8_t Terrain = 0;
    uint8_t Loaded = 0;
};

constexpr int kTileTableSize = 1024;
constexpr int kMaxTileImage = 665; // tile numbers 1..665 can hold images
constexpr int kCellSize = 32;
constexpr uint8_t kOffMap = 29;   // collision result for a point outside the map
constexpr int kShapeCount = 29;   // shapes 0..28
constexpr int kMaxMapSide = 4096; // maps with more than kMaxMapSide x kMaxMapSide cells are refused

// The global tile table (one per game; replaced when a level names another tile set).
class TileTable {
public:
    std::array<TileRecord, kTileTableSize> tiles;
    // Reset by Load and increased once per record read (kept or discarded).
    int32_t tilesCounted = 0;
    int32_t recordsCounted = 0;

    // Loads a ".Tiles" file (read whole, parsed bounds-checked). Answers false, with one log line naming
    // the file, when it is missing or damaged; records read before the damage stay. Entries the file does
    // not name keep what they held (call Free first to replace a tile set). Records numbered outside
    // 0..1023 are read and dropped.
    bool Load(const std::string& path);
    bool LoadFromMemory(std::span<const uint8_t> bytes, const std::string& name);
    // Frees every image and zeroes the table.
    void Free();
    // The tile number to draw for tile t at this frame counter (animation: 8 drawn frames per frame).
    uint16_t AnimatedFrame(uint16_t t, int32_t frameCounter) const;
};

// Collision box relative to an object's centre.
struct Box {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
};

// Is the point (px, py), each 0..31 inside its cell, open in the given shape (0..28)? Other shape
// numbers (damaged tile sets) are solid.
bool ShapeOpen(int shape, int px, int py);

// A 32 x 32 decoration from the second block of a "map" 0x01 file: tile number and the pixel position
// of its top-left corner. The level turns each into a static image object.
struct Decoration {
    uint16_t tile = 0;
    int32_t x = 0, y = 0;
    bool operator==(const Decoration&) const = default;
};

class TMapp {
public:
    TMapp() = default;
    // Reads a map file: "map" 0x01 or "Mapp" format. Decorations of the 0x01 format are appended to
    // decorations (the caller queues them). Unknown magic or a block over kMaxMapSide squared cells: no
    // layers, size 0. Truncated blocks keep their zeroes. The size is that of the last block read.
    TMapp(int tileWidth, int tileHeight, std::span<const uint8_t> fileBytes, const std::string& name,
          std::vector<Decoration>* decorations = nullptr);
    virtual ~TMapp() = default;

    int32_t tileWidth = 32, tileHeight = 32;
    int32_t mapWidth = 0, mapHeight = 0;
    int32_t pixelWidth = 0, pixelHeight = 0;
    uint8_t format = 0;
    // Layers, row-major with mapWidth words per row; an empty vector is an absent layer. A layer may hold
    // fewer than mapWidth x mapHeight words (its block was smaller than the last one): index with care.
    std::vector<uint16_t> layer1, layer2, layer3, layer4;

    // The layer-1 word at cell (x, y), or -1 outside the map (0 inside the map beyond the layer's words).
    int32_t GetTile(int32_t x, int32_t y) const;
    void SetTile(int32_t x, int32_t y, uint16_t tile);
    // Replaces door and breakable tiles around the point (pixels).
    void OpenDoors(int32_t x, int32_t y, const TileTable& table);
};

// The map collision test: 1 open, 29 off the map, anything else blocked.
uint8_t CollisionTest(int32_t x, int32_t y, const Box& box, uint32_t levelWord, const TMapp& map,
                      const TileTable& table);

} // namespace kov
