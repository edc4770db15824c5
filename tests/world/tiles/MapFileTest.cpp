// The two map file formats, read back from files made by the map writer, and damaged maps.
#include "TilesTestUtil.h"

namespace kov::test {
namespace {

// Builds n consecutive words starting at first, so Seq(6, 10) is 10..15; the uint16_t cast wraps
// values past 65535.
std::vector<uint16_t> Seq(int n, uint16_t first) {
    std::vector<uint16_t> v(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) v[size_t(i)] = uint16_t(first + i);
    return v;
}

// Multi-byte values are little-endian, which is why 0x1234 appears as 0x34, 0x12. In format 01 a
// four-byte magic is followed by tagged blocks: a four-character tag, width and height as 16-bit
// values, then the cells. The older format has no tag on the ground block: its width and height
// follow the magic directly, and only the over block is tagged.
TEST(MapWriter, LaysOutBlocksAsTheGameReadsThem) {
    const auto map01 = writers::WriteMap01(Grid(1, 1, {0x1234}));
    const std::vector<uint8_t> expected01 = {0x6D, 0x61, 0x70, 0x01, 'G', 'R',  'N',
                                             'D',  1,    0,    1,    0,   0x34, 0x12};
    EXPECT_EQ(map01, expected01);

    const auto mapp = writers::WriteMapp(Grid(2, 1, {1, 2}), Grid(1, 1, {3}));
    const std::vector<uint8_t> expectedMapp = {'M', 'a', 'p', 'p', 2,   0, 1, 0, 1, 0, 2,
                                               0,   'O', 'V', 'E', 'R', 1, 0, 1, 0, 3, 0};
    EXPECT_EQ(mapp, expectedMapp);
}

TEST(MapFile, Format01ReadsGroundDecorationsOverAndFourthLayer) {
    const auto ground = Grid(3, 2, Seq(6, 10));
    const auto decorations = Grid(3, 2, {0, 7, 0, 0, 0, 9});
    const auto over = Grid(3, 2, Seq(6, 100));
    const auto fourth = Grid(3, 2, Seq(6, 200));
    const auto bytes = writers::WriteMap01(ground, decorations, over, fourth);
    std::vector<Decoration> decos;
    const TMapp map(32, 32, bytes, "full.map", &decos);

    EXPECT_EQ(map.format, 1);
    EXPECT_EQ(map.mapWidth, 3);
    EXPECT_EQ(map.mapHeight, 2);
    // Pixel sizes are cell counts times the 32 x 32 cell size given to the constructor: 3 x 32 =
    // 96 and 2 x 32 = 64.
    EXPECT_EQ(map.pixelWidth, 96);
    EXPECT_EQ(map.pixelHeight, 64);
    EXPECT_EQ(map.layer1, ground.cells);
    EXPECT_TRUE(map.layer2.empty());
    EXPECT_EQ(map.layer3, over.cells);
    EXPECT_EQ(map.layer4, fourth.cells);
    // Format 01 leaves layer2 empty and lists each non-zero decoration cell as its tile with the
    // pixel corner of its cell. 7 at index 1 of the 3-wide grid is column 1, row 0, so (32, 0); 9
    // at index 5 is column 2, row 1, so (64, 32).
    const std::vector<Decoration> expected = {{7, 32, 0}, {9, 64, 32}};
    EXPECT_EQ(decos, expected);
}

TEST(MapFile, Format01MissingBlocksAreAbsentLayers) {
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        bool hasOver, hasFourth;
    };
    const auto g = Grid(2, 2, {1, 2, 3, 4});
    const Case cases[] = {
        {"ground only", writers::WriteMap01(g), false, false},
        {"ground and decorations", writers::WriteMap01(g, Grid(2, 2, {0, 0, 0, 5})), false, false},
        {"up to the over layer", writers::WriteMap01(g, {}, Grid(2, 2, {6, 6, 6, 6})), true, false},
    };
    for (const auto& c : cases) {
        TileLogCapture log;
        const TMapp map(32, 32, c.bytes, "partial.map");
        EXPECT_EQ(map.layer1, g.cells) << c.name;
        // An absent block leaves its layer empty, not zero-filled, unlike the older format.
        EXPECT_EQ(!map.layer3.empty(), c.hasOver) << c.name;
        EXPECT_EQ(!map.layer4.empty(), c.hasFourth) << c.name;
        EXPECT_TRUE(log.lines.empty()) << c.name << ": a file ending between blocks is not damage";
    }
}

TEST(MapFile, MappFormatAllocatesEveryLayerAndReadsTheOverLayer) {
    const auto ground = Grid(2, 3, Seq(6, 1));
    {
        const auto bytes = writers::WriteMapp(ground, Grid(2, 3, Seq(6, 50)));
        const TMapp map(32, 32, bytes, "old.map");
        // The older format reports format 0 and sizes layer2 and layer4 like the ground, filled
        // with zeros, because its file has no blocks for them.
        EXPECT_EQ(map.format, 0);
        EXPECT_EQ(map.mapWidth, 2);
        EXPECT_EQ(map.mapHeight, 3);
        EXPECT_EQ(map.layer1, ground.cells);
        EXPECT_EQ(map.layer2, std::vector<uint16_t>(6, 0));
        EXPECT_EQ(map.layer3, Seq(6, 50));
        EXPECT_EQ(map.layer4, std::vector<uint16_t>(6, 0));
    }
    {
        const auto bytes = writers::WriteMapp(ground);
        const TMapp map(32, 32, bytes, "old.map");
        // Without an over block, layer3 is still allocated and zero-filled.
        EXPECT_EQ(map.layer3, std::vector<uint16_t>(6, 0));
    }
    {
        // A larger over layer gets its own size instead of running past the ground-sized allocation,
        // and the map takes the size of this last block.
        const auto bytes = writers::WriteMapp(ground, Grid(4, 4, Seq(16, 70)));
        const TMapp map(32, 32, bytes, "old.map");
        EXPECT_EQ(map.layer3, Seq(16, 70));
        EXPECT_EQ(map.mapWidth, 4);
        EXPECT_EQ(map.mapHeight, 4);
        EXPECT_EQ(map.GetTile(3, 3), 0); // index 15, beyond the 6 ground words
        // Index 1 lies inside the six ground words 1..6, so the ground value 2 comes back.
        EXPECT_EQ(map.GetTile(1, 0), 2);
    }
}

TEST(MapFile, SizeFollowsTheLastBlockRead) {
    const auto bytes =
        writers::WriteMap01(Grid(4, 3, Seq(12, 1)), Grid(5, 1, {0, 0, 0, 0, 3}), Grid(6, 5, Seq(30, 1)));
    std::vector<Decoration> decos;
    const TMapp map(32, 32, bytes, "sizes.map", &decos);
    // The over block is read last, so its 6 x 5 replaces the ground's 4 x 3 and the decorations' 5
    // x 1: 6 x 32 = 192 and 5 x 32 = 160.
    EXPECT_EQ(map.mapWidth, 6);
    EXPECT_EQ(map.mapHeight, 5);
    EXPECT_EQ(map.pixelWidth, 192);
    EXPECT_EQ(map.pixelHeight, 160);
    // Decorations use their own block's width to find columns and rows.
    const std::vector<Decoration> expected = {{3, 128, 0}};
    EXPECT_EQ(decos, expected);
}

TEST(MapFile, DamagedFilesKeepWhatWasReadAndSayWhichFile) {
    const auto ground = Grid(3, 3, Seq(9, 1));
    const auto over = Grid(3, 3, Seq(9, 40));
    const auto full = writers::WriteMap01(ground, Grid(3, 3, std::vector<uint16_t>(9, 0)), over);
    // Ground words start after the 4-byte magic and 8-byte ground header, at 12. Then come 18
    // bytes of ground, an 8-byte decoration header, 18 decoration bytes and an 8-byte over header,
    // so the over words start at 64.
    const size_t groundStart = 12, overStart = 12 + 18 + 8 + 18 + 8;
    struct Case {
        const char* name;
        size_t length;
        size_t groundWords; // words of the ground read before the cut
        int overWords;      // -1: no over layer
    };
    // groundStart + 7 holds three whole words and half a fourth, which is dropped. groundStart +
    // 18 + 6 ends inside the decoration header after a complete ground. overStart + 9 holds four
    // whole over words.
    const Case cases[] = {
        {"cut inside the ground", groundStart + 7, 3, -1},
        {"cut inside a block header", groundStart + 18 + 6, 9, -1},
        {"cut inside the over layer", overStart + 9, 9, 4},
    };
    for (const auto& c : cases) {
        TileLogCapture log;
        const std::vector<uint8_t> bytes(full.begin(), full.begin() + std::ptrdiff_t(c.length));
        const TMapp map(32, 32, bytes, "cut.map");
        // The ground keeps its full nine-word size when cut; words past the cut read as 0.
        ASSERT_EQ(map.layer1.size(), 9u) << c.name;
        for (size_t i = 0; i < 9; ++i)
            EXPECT_EQ(map.layer1[i], i < c.groundWords ? ground.cells[i] : 0) << c.name << " word " << i;
        if (c.overWords < 0) {
            EXPECT_TRUE(map.layer3.empty()) << c.name;
        } else {
            ASSERT_EQ(map.layer3.size(), 9u) << c.name;
            for (size_t i = 0; i < 9; ++i)
                EXPECT_EQ(map.layer3[i], int(i) < c.overWords ? over.cells[i] : 0) << c.name << " word " << i;
        }
        // Damage logs exactly one line per load, and that line names the file.
        ASSERT_EQ(log.lines.size(), 1u) << c.name;
        EXPECT_NE(log.lines[0].find("cut.map"), std::string::npos) << log.lines[0];
    }
}

TEST(MapFile, UnknownMagicAndAbsurdSizesGiveAMapWithoutLayers) {
    // Bytes 8 to 11 of a format 01 file are the ground's width and height, after the magic and
    // tag; in the older format they are bytes 4 to 7.
    auto huge = writers::WriteMap01(Grid(1, 1, {1}));
    huge[8] = huge[9] = huge[10] = huge[11] = 0xFF; // 65535 x 65535 cells claimed
    auto wide = writers::WriteMapp(Grid(1, 1, {1}));
    wide[4] = 0x88; // 5000 x 5000
    wide[5] = 0x13;
    wide[6] = 0x88;
    wide[7] = 0x13;
    auto lateHuge = writers::WriteMap01(Grid(2, 2, {1, 2, 3, 4}), Grid(1, 1, {0}));
    // The decoration block comes last with one 2-byte cell, so its width and height are the four
    // bytes before the final two.
    lateHuge[lateHuge.size() - 6] = 0xFF; // the decoration block claims 65535 x 65535
    lateHuge[lateHuge.size() - 5] = 0xFF;
    lateHuge[lateHuge.size() - 4] = 0xFF;
    lateHuge[lateHuge.size() - 3] = 0xFF;
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {"unknown magic", {'M', 'A', 'P', 'P', 1, 0, 1, 0, 1, 0}},
        {"shorter than the magic", {'m', 'a'}},
        {"empty file", {}},
        {"huge ground", huge},
        {"5000 x 5000 ground", wide},
        {"huge later block", lateHuge},
    };
    // Every case fails whole. Even the late oversized block discards the ground already read,
    // leaving no layers, a 0 x 0 size and no decorations.
    for (const auto& c : cases) {
        TileLogCapture log;
        std::vector<Decoration> decos;
        const TMapp map(32, 32, c.bytes, "bad.map", &decos);
        EXPECT_TRUE(map.layer1.empty() && map.layer2.empty() && map.layer3.empty() && map.layer4.empty())
            << c.name;
        EXPECT_EQ(map.mapWidth, 0) << c.name;
        EXPECT_EQ(map.mapHeight, 0) << c.name;
        EXPECT_TRUE(decos.empty()) << c.name;
        // With a 0 x 0 size even (0, 0) lies off the map, so GetTile answers -1.
        EXPECT_EQ(map.GetTile(0, 0), -1) << c.name;
        ASSERT_EQ(log.lines.size(), 1u) << c.name;
        EXPECT_NE(log.lines[0].find("bad.map"), std::string::npos) << log.lines[0];
    }
}

} // namespace
} // namespace kov::test
