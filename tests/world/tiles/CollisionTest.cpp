// Collision shapes, the sampling walk of the collision test, the level pass and the edges of the map.
#include "TilesTestUtil.h"

#include <set>

namespace kov::test {
namespace {

struct ShapeCase {
    int shape;
    int px, py;
    bool open;
};

// Points on both sides of every shape's boundary, worked out by hand from the shape descriptions.
// clang-format off
const ShapeCase kShapeCases[] = {
    {0, 0, 0, false}, {0, 31, 31, false}, {0, 16, 16, false},
    {1, 0, 0, true}, {1, 31, 31, true}, {1, 16, 0, true},
    {2, 16, 0, true}, {2, 17, 0, false}, {2, 0, 31, true}, {2, 31, 31, false},
    {3, 16, 5, true}, {3, 15, 5, false}, {3, 31, 0, true}, {3, 0, 0, false},
    {4, 0, 16, true}, {4, 0, 17, false}, {4, 31, 0, true},
    {5, 5, 16, true}, {5, 5, 15, false}, {5, 31, 31, true},
    {6, 15, 15, true}, {6, 15, 16, false}, {6, 0, 30, true}, {6, 31, 0, false}, {6, 30, 0, true},
    {7, 0, 1, true}, {7, 1, 1, false}, {7, 5, 4, false}, {7, 0, 31, true},
    {8, 2, 0, true}, {8, 1, 0, false}, {8, 31, 29, true}, {8, 31, 30, false},
    {9, 16, 16, true}, {9, 16, 15, false}, {9, 31, 1, true}, {9, 0, 31, false},
    {10, 8, 8, true}, {10, 8, 7, false}, {10, 0, 16, true}, {10, 0, 15, false},
    {11, 0, 15, true}, {11, 0, 16, false}, {11, 15, 31, false}, {11, 16, 31, true},
    {12, 15, 0, true}, {12, 16, 0, false}, {12, 31, 16, true}, {12, 31, 15, false},
    {13, 16, 31, true}, {13, 17, 31, false}, {13, 31, 17, false}, {13, 31, 16, true},
    {14, 15, 0, true}, {14, 16, 0, false}, {14, 8, 7, true}, {14, 8, 8, false},
    {15, 0, 16, true}, {15, 0, 15, false}, {15, 15, 31, true}, {15, 16, 31, false},
    {16, 16, 0, true}, {16, 15, 0, false}, {16, 31, 15, true}, {16, 31, 16, false},
    {17, 17, 31, true}, {17, 16, 31, false}, {17, 31, 17, true}, {17, 24, 24, true}, {17, 24, 23, false},
    {18, 0, 0, true}, {18, 31, 31, true}, {18, 16, 0, false}, {18, 16, 16, false}, {18, 0, 15, true}, {18, 17, 31, true},
    {19, 16, 0, true}, {19, 0, 16, true}, {19, 15, 0, false}, {19, 16, 16, false}, {19, 0, 15, false},
    {20, 15, 15, true}, {20, 16, 16, false}, {20, 24, 24, true}, {20, 31, 16, false}, {20, 31, 17, true},
    {21, 2, 0, true}, {21, 1, 0, false}, {21, 0, 16, true}, {21, 0, 15, false}, {21, 16, 16, false},
    {22, 8, 7, true}, {22, 8, 8, false}, {22, 16, 16, true}, {22, 16, 15, false},
    {23, 0, 1, true}, {23, 16, 0, true}, {23, 15, 0, false}, {23, 0, 0, false},
    {24, 16, 0, true}, {24, 15, 0, false}, {24, 24, 24, true}, {24, 0, 31, false},
    {25, 0, 0, true}, {25, 0, 16, true}, {25, 16, 0, false}, {25, 15, 31, true}, {25, 16, 31, false},
    {26, 0, 16, true}, {26, 0, 15, false}, {26, 31, 31, true}, {26, 31, 0, false},
    {27, 0, 0, true}, {27, 16, 0, true}, {27, 0, 16, false}, {27, 31, 31, false},
    {28, 0, 0, true}, {28, 31, 31, true}, {28, 31, 0, true}, {28, 0, 31, true}, {28, 16, 16, false}, {28, 8, 8, false}, {28, 20, 10, false},
};
// clang-format on

TEST(ShapeOpen, EveryShapeOnBothSidesOfItsBoundary) {
    std::set<int> covered;
    for (const auto& c : kShapeCases) {
        covered.insert(c.shape);
        EXPECT_EQ(ShapeOpen(c.shape, c.px, c.py), c.open)
            << "shape " << c.shape << " at (" << c.px << ", " << c.py << ")";
    }
    EXPECT_EQ(covered.size(), size_t(kShapeCount)) << "every shape needs cases";
}

TEST(ShapeOpen, SolidAndOpenShapesHoldOverTheWholeCellAndUnknownShapesAreSolid) {
    for (int py = 0; py < 32; ++py)
        for (int px = 0; px < 32; ++px) {
            ASSERT_FALSE(ShapeOpen(0, px, py)) << px << "," << py;
            ASSERT_TRUE(ShapeOpen(1, px, py)) << px << "," << py;
            for (int shape : {-1, 29, 200}) ASSERT_FALSE(ShapeOpen(shape, px, py)) << shape;
        }
}

// Tile numbers used by the collision fixtures: the number's shape is chosen per test.
constexpr uint16_t kOpen = 1;

struct CollisionCase {
    const char* name;
    int x, y;
    Box box;
    uint32_t levelWord;
    uint8_t expected;
};

class CollisionWalk : public ::testing::Test {
protected:
    // 3 x 3 cells: open everywhere except the centre, which holds tile 2 with shape 2 (open px <= 16).
    void SetUp() override {
        table_ = TableOf({Tile(kOpen, 1), Tile(2, 2)});
        map_ = MapOf(Grid(3, 3, {1, 1, 1, 1, 2, 1, 1, 1, 1}));
        ASSERT_EQ(map_.mapWidth, 3);
    }
    std::unique_ptr<TileTable> table_;
    TMapp map_;
};

TEST_F(CollisionWalk, SamplesTheEdgeEveryEightPixels) {
    const CollisionCase cases[] = {
        // Centre cell spans pixels 32..63; a box px 8..24 has its right edge at px 24, past 16.
        {"box px 8..24 in the half-open cell", 48, 48, {-8, -8, 8, 8}, 0, 2},
        {"box px 0..16 in the half-open cell", 40, 48, {-8, -8, 8, 8}, 0, 1},
        {"right edge exactly on px 17", 41, 48, {-8, -8, 8, 8}, 0, 2},
        // Top edge from pixel 1: samples 33, 41, 49 fall on px 1, 9, 17 of the centre; 17 is closed.
        {"top edge crosses the closed half", 32, 48, {-31, -8, 40, 8}, 0, 2},
        {"whole box in an open cell", 16, 16, {-8, -8, 8, 8}, 0, 1},
        {"box touching the right map edge", 88, 16, {-8, -8, 8, 8}, 0, kOffMap},
        {"box one pixel inside the right map edge", 87, 16, {-8, -8, 8, 8}, 0, 1},
        {"box left of the map", 7, 16, {-8, -8, 8, 8}, 0, kOffMap},
        {"box exactly at the left map edge", 8, 16, {-8, -8, 8, 8}, 0, 1},
        {"box below the map", 16, 88, {-8, -8, 8, 8}, 0, kOffMap},
        {"box above the map", 16, 7, {-8, -8, 8, 8}, 0, kOffMap},
        {"empty box samples nothing", 48, 48, {0, 0, 0, 0}, 0, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CollisionTest(c.x, c.y, c.box, c.levelWord, map_, *table_), c.expected) << c.name;
}

TEST_F(CollisionWalk, TheRightmostSampleStandsOnTheBoxsRightEdge) {
    // A wall starting at a cell's first pixel: a box whose right edge reaches that pixel is blocked, one
    // pixel less is open. The hero's box (top below bottom) is sampled only along its top and bottom
    // edges, the bottom one starting at the right edge.
    const auto table = TableOf({Tile(kOpen, 1), Tile(2, 0)});
    const TMapp map = MapOf(Grid(3, 3, {1, 1, 1, 1, 1, 2, 1, 1, 1})); // solid cell at px 64..95, py 32..63
    const Box plain{-8, -8, 8, 8}, hero{-13, 36, 13, 10};
    const CollisionCase cases[] = {
        // Its bottom edge (py 68) lies below the wall: only the right edge's own samples reach it.
        {"plain box, right edge on the wall's first pixel", 56, 60, plain, 0, 0},
        {"plain box, one pixel short of the wall", 55, 60, plain, 0, 1},
        // py 34..60: its top edge stops short of the right edge, the bottom edge starts on it.
        {"hero box, right edge on the wall's first pixel", 51, 24, hero, 0, 0},
        {"hero box, one pixel short of the wall", 50, 24, hero, 0, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CollisionTest(c.x, c.y, c.box, c.levelWord, map, *table), c.expected) << c.name;
}

TEST(CollisionOrder, FirstBlockingSampleClockwiseDecidesTheResult) {
    // Tile 5 has shape 5 (open for py >= 16), tile 14 shape 14 (open for px + py <= 15), tile 3 shape 3
    // (open for px >= 16), tile 2 shape 2 (open for px <= 16).
    const auto table = TableOf({Tile(1, 1), Tile(2, 2), Tile(3, 3), Tile(5, 5), Tile(14, 14)});
    {
        // One row [3, open, 2]: the top edge starts at the left, so the left cell's shape answers.
        const TMapp map = MapOf(Grid(3, 1, {3, 1, 2}));
        EXPECT_EQ(CollisionTest(0, 0, Box{4, 8, 92, 20}, 0, map, *table), 3);
    }
    {
        // Two rows, the lower [14, open, 5]. Box px 20..74, py 28..36: the top and right edges stay in the
        // open upper row, the bottom edge runs right to left and meets tile 5 (py 4 is closed) before 14.
        const TMapp map = MapOf(Grid(3, 2, {1, 1, 1, 14, 1, 5}));
        EXPECT_EQ(CollisionTest(0, 0, Box{20, 28, 74, 36}, 0, map, *table), 5);
    }
    {
        // Two columns, three rows, the left column [open, 2, 14]. Box px 28..60, py 20..72: only the left
        // edge (px 28) reaches closed cells, and it runs bottom to top, so tile 14 answers before tile 2.
        const TMapp map = MapOf(Grid(2, 3, {1, 1, 2, 1, 14, 1}));
        EXPECT_EQ(CollisionTest(0, 0, Box{28, 20, 60, 72}, 0, map, *table), 14);
    }
}

TEST(CollisionOrder, OnlyTheEdgeIsSampledEveryEightPixels) {
    // Tile 21 (shape 21) is closed at py 0 only for px 0 and 1; tile 3 is solid (shape 0).
    const auto table = TableOf({Tile(1, 1), Tile(3, 0), Tile(21, 21)});
    const TMapp row = MapOf(Grid(3, 1, {1, 21, 1}));
    struct Case {
        const char* name;
        Box box;
        uint8_t expected;
    };
    const Case flat[] = {
        {"flat box sampling px 0 of the thin closed strip", {8, 0, 70, 0}, 21},
        {"flat box whose samples step over the strip", {10, 0, 70, 0}, 1},
        {"flat box sampling px 1", {9, 0, 70, 0}, 21},
    };
    for (const auto& c : flat) EXPECT_EQ(CollisionTest(0, 0, c.box, 0, row, *table), c.expected) << c.name;

    // A solid centre inside a box whose edges lie in the open ring is not seen.
    const TMapp ring = MapOf(Grid(3, 3, {1, 1, 1, 1, 3, 1, 1, 1, 1}));
    EXPECT_EQ(CollisionTest(48, 48, Box{-32, -32, 32, 32}, 0, ring, *table), 1);
    EXPECT_EQ(CollisionTest(48, 48, Box{-32, -32, 0, 32}, 0, ring, *table), 0);
}

TEST(CollisionTiles, TileNumbersAndTheTableEntriesTheyReach) {
    struct Case {
        const char* name;
        uint16_t cell;
        bool defineZero;
        uint8_t expected;
    };
    const Case cases[] = {
        {"tile 0 uses the solid default entry", 0, false, 0},
        {"tile 0 defined as open", 0, true, 1},
        {"tile 1022 is tested (solid shape 9 here)", 1022, false, 9},
        {"tile 1023 never blocks", 1023, false, 1},
        {"tile 4000 never blocks", 4000, false, 1},
        {"tile 65535 never blocks", 65535, false, 1},
    };
    for (const auto& c : cases) {
        std::vector<writers::TileSource> tiles = {Tile(1022, 9), Tile(1023, 0)};
        if (c.defineZero) tiles.push_back(Tile(0, 1));
        const auto table = TableOf(tiles);
        const TMapp map = MapOf(Grid(1, 1, {c.cell}));
        EXPECT_EQ(CollisionTest(16, 16, Box{-8, -8, 8, 8}, 0, map, *table), c.expected) << c.name;
    }
}

TEST(CollisionLevel, HighHalfOfTheLevelWordMustMatchTheTileLevelPlusOne) {
    auto low = Tile(1, 1);
    low.level = 2;
    auto far = Tile(1023, 1);
    far.level = 7;
    const auto table = TableOf({low, far});
    const TMapp map = MapOf(Grid(2, 1, {1, 1023}));
    struct Case {
        const char* name;
        int x;
        uint32_t levelWord;
        uint8_t expected;
    };
    const Case cases[] = {
        {"level 3 matches tile level 2", 16, 3u << 16, 1},
        {"level 2 does not match", 16, 2u << 16, 0},
        {"level 4 does not match", 16, 4u << 16, 0},
        {"small level words leave the level pass out", 16, 4, 1},
        {"low half is ignored", 16, (3u << 16) | 8, 1},
        {"tiles from 1023 on are not level tested", 48, 2u << 16, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CollisionTest(c.x, 16, Box{-8, -8, 8, 8}, c.levelWord, map, *table), c.expected) << c.name;
}

TEST(MapCells, GetAndSetTileStayInsideTheMap) {
    TMapp map = MapOf(Grid(3, 2, {1, 2, 3, 4, 5, 6}));
    struct Case {
        int x, y;
        int32_t expected;
    };
    const Case cases[] = {{0, 0, 1},   {2, 0, 3},  {0, 1, 4},  {2, 1, 6},   {-1, 0, -1},
                          {0, -1, -1}, {3, 0, -1}, {0, 2, -1}, {-1, 2, -1}, {1000000, 1, -1}};
    for (const auto& c : cases) EXPECT_EQ(map.GetTile(c.x, c.y), c.expected) << c.x << "," << c.y;

    const auto before = map.layer1;
    for (const auto& c : cases)
        if (c.expected < 0) map.SetTile(c.x, c.y, 99);
    EXPECT_EQ(map.layer1, before);
    map.SetTile(1, 1, 77);
    EXPECT_EQ(map.GetTile(1, 1), 77);
    EXPECT_EQ(map.layer1[4], 77);
}

TEST(MapCells, GroundSmallerThanTheMapSizeReadsAsEmptyCells) {
    // The map takes its size from the last block (8 x 8) while the ground holds only 2 x 2 words.
    const auto bytes =
        writers::WriteMap01(Grid(2, 2, {1, 1, 1, 1}), {}, Grid(8, 8, std::vector<uint16_t>(64, 0)));
    TMapp map(32, 32, bytes, "small-ground.map");
    ASSERT_EQ(map.mapWidth, 8);
    ASSERT_EQ(map.mapHeight, 8);
    ASSERT_EQ(map.layer1.size(), 4u);
    EXPECT_EQ(map.GetTile(7, 7), 0);
    EXPECT_EQ(map.GetTile(1, 0), 1); // index 1 of the short ground
    map.SetTile(7, 7, 5);
    EXPECT_EQ(map.layer1.size(), 4u);
    const auto table = TableOf({Tile(1, 1)});
    // Cell (7, 7) reads as tile 0, solid by default.
    EXPECT_EQ(CollisionTest(240, 240, Box{-8, -8, 8, 8}, 0, map, *table), 0);
}

TEST(DoorOpener, OpensDoorAndBreakableTilesInTheThreeCells) {
    auto door = Tile(5, 0);
    door.doorFlag = 1;
    door.openTiles = {6, 60};
    auto breakable = Tile(7, 0);
    breakable.breakFlag = 1;
    breakable.openTiles = {8};
    auto plain = Tile(9, 0);
    plain.openTiles = {10};
    const auto table = TableOf({door, breakable, plain});

    struct Case {
        const char* name;
        int x, y;
        std::vector<uint16_t> before, after;
    };
    // 4 x 4 maps. For the point (48, 48) the cells are (1, 2), (2, 2) and (1, 0).
    const Case cases[] = {
        {"door, breakable and plain tile",
         48,
         48,
         {0, 9, 0, 0, 0, 0, 0, 0, 0, 5, 7, 0, 0, 0, 0, 0},
         {0, 9, 0, 0, 0, 0, 0, 0, 0, 6, 8, 0, 0, 0, 0, 0}},
        {"door above, cells around left alone",
         48,
         48,
         {5, 5, 5, 0, 5, 5, 5, 0, 0, 0, 0, 0, 0, 0, 0, 5},
         {5, 6, 5, 0, 5, 5, 5, 0, 0, 0, 0, 0, 0, 0, 0, 5}},
        // At (48, 16) the cell above lies at pixel y -16, which is row -1 (off the map), not row 0.
        {"near the top edge",
         48,
         16,
         {5, 5, 5, 5, 5, 5, 5, 5, 0, 0, 0, 0, 0, 0, 0, 0},
         {5, 5, 5, 5, 5, 6, 6, 5, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"point below the map opens nothing",
         48,
         200,
         {5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5},
         {5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5}},
    };
    for (const auto& c : cases) {
        TMapp map = MapOf(Grid(4, 4, c.before));
        map.OpenDoors(c.x, c.y, *table);
        EXPECT_EQ(map.layer1, c.after) << c.name;
    }
}

} // namespace
} // namespace kov::test
