// Collision shapes and the map collision test.
#include "world/TileMap.h"

namespace kov {
namespace {

using ShapePredicate = bool (*)(int px, int py);

// Where each shape is open, px and py being 0..31 inside the cell.
constexpr ShapePredicate kShapes[kShapeCount] = {
    [](int, int) { return false; },                                // 0 solid
    [](int, int) { return true; },                                 // 1 open
    [](int px, int) { return px <= 16; },                          // 2 left half
    [](int px, int) { return px >= 16; },                          // 3 right half
    [](int, int py) { return py <= 16; },                          // 4 top half
    [](int, int py) { return py >= 16; },                          // 5 bottom half
    [](int px, int py) { return px + py <= 30; },                  // 6
    [](int px, int py) { return py > px; },                        // 7
    [](int px, int py) { return px > py + 1; },                    // 8
    [](int px, int py) { return px + py >= 32; },                  // 9
    [](int px, int py) { return px + py > 15; },                   // 10
    [](int px, int py) { return px > py - 16; },                   // 11
    [](int px, int py) { return px - py < 16; },                   // 12
    [](int px, int py) { return px + py < 48; },                   // 13
    [](int px, int py) { return px + py <= 15; },                  // 14
    [](int px, int py) { return px <= py - 16; },                  // 15
    [](int px, int py) { return px - py >= 16; },                  // 16
    [](int px, int py) { return px + py >= 48; },                  // 17
    [](int px, int py) { return px + py <= 15 || px + py >= 48; }, // 18
    [](int px, int py) { return px - py >= 16 || py - px >= 16; }, // 19
    [](int px, int py) { return px + py <= 30 || px + py >= 48; }, // 20
    [](int px, int py) { return px > py + 1 || px <= py - 16; },   // 21
    [](int px, int py) { return px + py <= 15 || px + py >= 32; }, // 22
    [](int px, int py) { return px - py >= 16 || py > px; },       // 23
    [](int px, int py) { return px - py >= 16 || px + py >= 48; }, // 24
    [](int px, int py) { return px + py <= 15 || py - px >= 16; }, // 25
    [](int px, int py) { return px <= py - 16 || px + py >= 48; }, // 26
    [](int px, int py) { return px + py <= 15 || px - py >= 16; }, // 27
    [](int px, int py) { return px + py <= 15 || px + py >= 48 || px - py >= 16 || py - px >= 16; }, // 28
};

// Floor division and modulo, so negative pixels fall in negative (off-map) cells.
int32_t FloorDiv(int32_t v) {
    return v >= 0 ? v / kCellSize : int32_t(-((-int64_t(v) + kCellSize - 1) / kCellSize));
}
int FloorMod(int32_t v) {
    return int(v - FloorDiv(v) * kCellSize);
}

// Tiles 1023 and above are never tested.
constexpr int32_t kLastTestedTile = 1022;

constexpr int kGoOn = -1;

// Calls visit(px, py) for each sample of the rectangle's edge, clockwise from the top-left corner, every
// 8 pixels; stops and answers the first result of visit other than kGoOn, else kGoOn.
template <typename Visit> int WalkEdge(int32_t l, int32_t t, int32_t r, int32_t b, Visit visit) {
    constexpr int32_t step = 8;
    for (int64_t px = l; px < r; px += step)
        if (int res = visit(int32_t(px), t); res != kGoOn) return res;
    for (int64_t py = t; py < b; py += step)
        if (int res = visit(r, int32_t(py)); res != kGoOn) return res;
    for (int64_t px = r; px > l; px -= step)
        if (int res = visit(int32_t(px), b); res != kGoOn) return res;
    for (int64_t py = b; py > t; py -= step)
        if (int res = visit(l, int32_t(py)); res != kGoOn) return res;
    return kGoOn;
}

} // namespace

bool ShapeOpen(int shape, int px, int py) {
    // A shape number no table entry describes (damaged tile set) is taken as solid.
    if (shape < 0 || shape >= kShapeCount) return false;
    return kShapes[shape](px, py);
}

uint8_t CollisionTest(int32_t x, int32_t y, const Box& box, uint32_t levelWord, const TMapp& map,
                      const TileTable& table) {
    const int32_t l = int32_t(int64_t(box.left) + x), t = int32_t(int64_t(box.top) + y);
    const int32_t r = int32_t(int64_t(box.right) + x), b = int32_t(int64_t(box.bottom) + y);
    const uint32_t level = levelWord >> 16;

    const int shapeResult = WalkEdge(l, t, r, b, [&](int32_t px, int32_t py) {
        const int32_t tile = map.GetTile(FloorDiv(px), FloorDiv(py));
        if (tile < 0) return int(kOffMap);
        if (tile > kLastTestedTile) return kGoOn;
        const TileRecord& rec = table.tiles[size_t(tile)];
        return ShapeOpen(rec.Shape, FloorMod(px), FloorMod(py)) ? kGoOn : int(rec.Shape);
    });
    if (shapeResult != kGoOn) return uint8_t(shapeResult);

    if (level != 0) {
        const int levelResult = WalkEdge(l, t, r, b, [&](int32_t px, int32_t py) {
            const int32_t tile = map.GetTile(FloorDiv(px), FloorDiv(py));
            if (tile < 0) return int(kOffMap);
            if (tile > kLastTestedTile) return kGoOn;
            return int64_t(table.tiles[size_t(tile)].Level) != int64_t(level) - 1 ? 0 : kGoOn;
        });
        if (levelResult != kGoOn) return uint8_t(levelResult);
    }
    return 1;
}

} // namespace kov
