// The ".Tiles" reader over files made by the tile-set writer; damaged files; tile animation.
#include "TilesTestUtil.h"

#include <cstdio>
#include <fstream>
#include <unistd.h>

namespace kov::test {
namespace {

// Multi-byte values are little-endian. The number -2 takes four bytes, frame 0x0102 appears as
// 0x02, 0x01, and each list follows its count. The record ends with the image's 32-bit width and
// height and then its 16-bit pixels, here the single 0xABCD.
TEST(TileSetWriter, LaysOutOneRecordFieldByField) {
    writers::TileSource t;
    t.number = -2;
    t.shape = 3;
    t.level = 4;
    t.frames = {0x0102};
    t.transparent = 5;
    t.markFlag = 6;
    t.doorFlag = 7;
    t.breakFlag = 8;
    t.shotPassFlag = 9;
    t.useFlag = 10;
    t.terrain = 11;
    t.openTiles = {0x0304, 0x0506};
    t.useTiles = {};
    t.image = writers::Image16(1, 1, 0xABCD);
    const std::vector<uint8_t> expected = {0xFE, 0xFF, 0xFF, 0xFF, 3,  4, 1, 0x02, 0x01, 5,    0,    6,
                                           7,    8,    9,    10,   11, 0, 2, 0x04, 0x03, 0x06, 0x05, 0,
                                           1,    0,    0,    0,    1,  0, 0, 0,    0xCD, 0xAB};
    EXPECT_EQ(writers::WriteTileSet({t}), expected);
}

// Sets shape 7, a 4 x 4 image, two frames after the number, all six flags to 1 (their sum is
// checked as 6) and three open tiles, so every field can be traced into the table.
writers::TileSource FullTile(int32_t number) {
    auto t = Tile(number, 7, 4);
    t.level = 3;
    t.frames = {uint16_t(number + 1), uint16_t(number + 2)};
    t.transparent = 1;
    t.markFlag = 1;
    t.doorFlag = 1;
    t.breakFlag = 1;
    t.shotPassFlag = 1;
    t.useFlag = 1;
    t.terrain = 3;
    t.openTiles = {11, 12, 13};
    t.useTiles = {21};
    return t;
}

TEST(TileSet, RecordsFillTheirTableEntries) {
    // Every entry receives its fields, but only 5 and 665 keep an image; 666, 0 and 1023 end with
    // Loaded 0 and an empty image.
    const auto table = TableOf({FullTile(5), FullTile(665), FullTile(666), FullTile(0), FullTile(1023)});
    EXPECT_EQ(table->tilesCounted, 5);
    EXPECT_EQ(table->recordsCounted, 5);
    struct Case {
        int32_t number;
        bool image;
    };
    for (const Case c :
         {Case{5, true}, Case{665, true}, Case{666, false}, Case{0, false}, Case{1023, false}}) {
        const TileRecord& r = table->tiles[size_t(c.number)];
        EXPECT_EQ(r.Shape, 7) << c.number;
        EXPECT_EQ(r.Level, 3) << c.number;
        EXPECT_EQ(r.FrameCount, 2) << c.number;
        // Frames[0] holds the tile's own number with the stored frames after it, so FrameCount 2
        // covers entries 1 and 2.
        EXPECT_EQ(r.Frames[0], c.number);
        EXPECT_EQ(r.Frames[1], c.number + 1);
        EXPECT_EQ(r.Frames[2], c.number + 2);
        EXPECT_EQ(r.Transparent + r.MarkFlag + r.DoorFlag + r.BreakFlag + r.ShotPassFlag + r.UseFlag, 6);
        EXPECT_EQ(r.Terrain, 3);
        EXPECT_EQ(r.OpenCount, 3);
        EXPECT_EQ(r.OpenTiles[0], 11);
        EXPECT_EQ(r.OpenTiles[2], 13);
        EXPECT_EQ(r.OpenTiles[3], 0);
        EXPECT_EQ(r.UseCount, 1);
        EXPECT_EQ(r.UseTiles[0], 21);
        EXPECT_EQ(r.Loaded, c.image ? 1 : 0) << c.number;
        EXPECT_EQ(!r.image.Empty(), c.image) << c.number;
        if (c.image) {
            EXPECT_EQ(r.image.Width, 4);
            EXPECT_EQ(r.image.Height, 4);
            EXPECT_EQ(r.image.Kind, KindLocked);
            EXPECT_EQ(r.image.SourceFile, "fixture.Tiles");
            const auto expected = FullTile(c.number).image.pixels;
            ASSERT_NE(r.image.Surface, nullptr) << "tile " << c.number;
            EXPECT_EQ(r.image.Surface->pixels, expected);
        }
    }
    // Untouched entries stay zero.
    EXPECT_EQ(table->tiles[6].Shape, 0);
    EXPECT_EQ(table->tiles[6].Loaded, 0);
}

TEST(TileSet, NumbersOutsideTheTableAreReadAndDropped) {
    // Numbers below 0 or from 1024 on have no entry: their records are read through and dropped,
    // yet recordsCounted counts all four.
    const auto table = TableOf({FullTile(-1), FullTile(1024), FullTile(-2000000000), FullTile(7)});
    EXPECT_EQ(table->recordsCounted, 4);
    // The reader stayed in step: the record after the dropped ones is whole.
    EXPECT_EQ(table->tiles[7].Loaded, 1);
    EXPECT_EQ(table->tiles[7].OpenTiles[0], 11);
    for (size_t i = 0; i < table->tiles.size(); ++i)
        if (i != 7) {
            EXPECT_EQ(table->tiles[i].Shape, 0) << "entry " << i << " was written";
        }
}

TEST(TileSet, OverlongListsKeepWhatFitsAndStayInStep) {
    // 25 frames, 30 open tiles and 255 use tiles exceed what a record stores. The counts cap at 20
    // frames and 21 open and use tiles, and the rest is skipped, so tile 10 after it still reads
    // whole.
    auto t = Tile(9, 1, 2);
    for (int i = 0; i < 25; ++i) t.frames.push_back(uint16_t(100 + i));
    for (int i = 0; i < 30; ++i) t.openTiles.push_back(uint16_t(200 + i));
    for (int i = 0; i < 255; ++i) t.useTiles.push_back(uint16_t(300 + i));
    const auto table = TableOf({t, FullTile(10)});
    const TileRecord& r = table->tiles[9];
    // Frames[20] is the twentieth stored frame, 100 + 19 = 119. Animation then cycles 21 entries
    // of 8 counts: counter 8 gives 100 = 99 + 1, counter 160 gives 119.
    EXPECT_EQ(r.FrameCount, 20);
    EXPECT_EQ(r.Frames[0], 9);
    EXPECT_EQ(r.Frames[20], 119);
    EXPECT_EQ(r.OpenCount, 21);
    EXPECT_EQ(r.OpenTiles[20], 220);
    EXPECT_EQ(r.UseCount, 21);
    EXPECT_EQ(r.UseTiles[20], 320);
    EXPECT_EQ(r.Loaded, 1);
    EXPECT_EQ(table->tiles[10].Shape, 7);
    EXPECT_EQ(table->tiles[10].Loaded, 1);
    // Animation never reads past the 21 stored frames.
    for (int counter = 0; counter < 8 * 21; counter += 8)
        EXPECT_EQ(table->AnimatedFrame(9, counter), counter == 0 ? 9 : 99 + counter / 8);
}

// Each length from one byte into the second record to one byte short of its end must fail. It
// keeps the whole first record, leaves tile 4 untouched and logs once with the name.
TEST(TileSet, EveryCutInsideARecordKeepsTheRecordsBeforeIt) {
    const auto first = writers::WriteTileSet({FullTile(3)});
    const auto both = writers::WriteTileSet({FullTile(3), FullTile(4)});
    for (size_t length = first.size() + 1; length < both.size(); ++length) {
        TileLogCapture log;
        TileTable table;
        const std::vector<uint8_t> bytes(both.begin(), both.begin() + std::ptrdiff_t(length));
        EXPECT_FALSE(table.LoadFromMemory(bytes, "cut.Tiles")) << length;
        EXPECT_EQ(table.tiles[3].Loaded, 1) << length;
        EXPECT_EQ(table.tiles[4].Shape, 0) << length;
        EXPECT_EQ(table.tiles[4].Loaded, 0) << length;
        EXPECT_EQ(table.recordsCounted, 1) << length;
        ASSERT_EQ(log.lines.size(), 1u) << length;
        EXPECT_NE(log.lines[0].find("cut.Tiles"), std::string::npos) << log.lines[0];
    }
}

TEST(TileSet, HostileImageSizesStopTheLoad) {
    struct Case {
        const char* name;
        int32_t number;
        int32_t width, height;
    };
    const Case cases[] = {
        {"negative width", 5, -1, 4},
        {"negative height, no image kept", 800, 4, -4},
        {"huge image", 5, 100000, 100000},
        {"huge skipped image", 2000, 0x7FFFFFFF, 0x7FFFFFFF},
        {"image larger than the file", 5, 64, 64},
    };
    for (const auto& c : cases) {
        // FullTile(1) comes first so a complete record precedes the damaged one and must survive
        // it.
        auto bytes = writers::WriteTileSet({FullTile(1), FullTile(c.number)});
        // The second record's image header sits 32 bytes (4 x 4 pixels) plus 8 before the end.
        const size_t header = bytes.size() - 32 - 8;
        // Overwrites the last record's width and height little-endian; the uint32_t cast keeps the
        // two's complement bytes of -1 and -4.
        for (int i = 0; i < 4; ++i) {
            bytes[header + size_t(i)] = uint8_t(uint32_t(c.width) >> (8 * i));
            bytes[header + 4 + size_t(i)] = uint8_t(uint32_t(c.height) >> (8 * i));
        }
        TileLogCapture log;
        TileTable table;
        EXPECT_FALSE(table.LoadFromMemory(bytes, "hostile.Tiles")) << c.name;
        EXPECT_EQ(table.tiles[1].Loaded, 1) << c.name;
        // Numbers at or past the table size, such as 2000, have no entry to inspect.
        if (c.number < kTileTableSize) {
            EXPECT_EQ(table.tiles[size_t(c.number)].Shape, 0) << c.name;
        }
        // Every bad size logs once, whether that record's image would be kept or skipped.
        EXPECT_EQ(log.lines.size(), 1u) << c.name;
    }
}

TEST(TileSet, LoadsLooseFilesAndReportsMissingOnes) {
    // The process id in the name keeps concurrently running test processes from sharing one file.
    const std::string path = testing::TempDir() + "tiles-test-" + std::to_string(::getpid()) + ".Tiles";
    {
        const auto bytes = writers::WriteTileSet({FullTile(12)});
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    // The block above has closed the stream, so its bytes are on disk before Load opens the file.
    TileTable table;
    EXPECT_TRUE(table.Load(path));
    EXPECT_EQ(table.tiles[12].Loaded, 1);
    EXPECT_EQ(table.tiles[12].image.SourceFile, path);
    // Removing the file now makes the later Load after Free find nothing.
    std::remove(path.c_str());

    // Free drops every image and zeroes every field.
    table.Free();
    EXPECT_EQ(table.tiles[12].Loaded, 0);
    EXPECT_TRUE(table.tiles[12].image.Empty());
    EXPECT_EQ(table.tiles[12].Shape, 0);
    EXPECT_EQ(table.tiles[12].OpenTiles[0], 0);

    TileLogCapture log;
    // A missing file makes Load return false and log one line naming the path.
    EXPECT_FALSE(table.Load(path));
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find(path), std::string::npos);
}

TEST(TileAnimation, EachFrameShowsForEightDrawnFrames) {
    auto animated = Tile(30, 1, 1);
    animated.frames = {31, 32};
    auto plain = Tile(40, 1, 1);
    const auto table = TableOf({animated, plain});
    struct Case {
        uint16_t tile;
        int32_t counter;
        uint16_t expected;
    };
    // Tile 30 cycles 30, 31, 32 at 8 counts each, repeating every 24, so 24 returns to 30. For
    // 24009, 24009 / 8 = 3001 and 3001 mod 3 = 1, giving 31. A tile without frames, or a number
    // beyond the table such as 5000, comes back unchanged.
    const Case cases[] = {
        {30, 0, 30},  {30, 7, 30},  {30, 8, 31},   {30, 15, 31},    {30, 16, 32},
        {30, 23, 32}, {30, 24, 30}, {30, 47, 32},  {30, 48, 30},    {30, 8 * 3 * 1000 + 9, 31},
        {40, 0, 40},  {40, 8, 40},  {40, 100, 40}, {5000, 8, 5000}, // beyond the table: shown as itself
    };
    for (const auto& c : cases)
        EXPECT_EQ(table->AnimatedFrame(c.tile, c.counter), c.expected) << c.tile << " at " << c.counter;
}

} // namespace
} // namespace kov::test
