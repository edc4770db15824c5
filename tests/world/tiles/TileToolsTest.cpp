// kovrant-tool dump-map and tiles, run as a person would run them, on fixtures made by the writers.
#include "TilesTestUtil.h"

#include "platform/Png.h"
#include "render/Colour.h"
#include "writers/StuffWriter.h"

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace kov::test {
namespace {
namespace fs = std::filesystem;

// Each test runs the built tool as a child process, the way a person would, inside a temporary
// folder of its own.
class TileTools : public ::testing::Test {
protected:
    void SetUp() override {
        // The binary's path is fixed at build time through KOVRANT_TOOL_BIN, and the test is
        // skipped rather than failed when the tool was not built.
        if (!fs::exists(KOVRANT_TOOL_BIN)) GTEST_SKIP() << "kovrant-tool is not built";
        // Putting the process id in the folder name keeps two test processes running at once from
        // sharing fixture files.
        dir_ = fs::path(testing::TempDir()) / ("tile-tools-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override {
        // A skipped SetUp returns before dir_ is set, so it stays empty and nothing is removed.
        if (!dir_.empty()) fs::remove_all(dir_);
    }
    std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) {
        const std::string path = (dir_ / name).string();
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return path;
    }
    // Exit code; standard output into out.
    int Run(const std::vector<std::string>& args, std::string& out) {
        // Every argument is wrapped in single quotes so that paths with spaces reach the tool as
        // one argument.
        std::string command = std::string("'") + KOVRANT_TOOL_BIN + "'";
        for (const auto& a : args) command += " '" + a + "'";
        const std::string outPath = (dir_ / "stdout.txt").string();
        // Standard output goes to a file that is read back afterwards, and standard error is
        // dropped, so only stdout is compared.
        command += " >'" + outPath + "' 2>/dev/null";
        const int status = std::system(command.c_str());
        std::ifstream in(outPath);
        out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        // A tool that was killed by a signal answers -1, so a crash never passes as exit code 0.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    fs::path dir_;
};

TEST_F(TileTools, DumpMapPrintsHeaderLayersAndDecorations) {
    // With 32-pixel cells, the 3 x 2 grid is 96 x 64 pixels; cell 1 of the second grid (column 1,
    // row 0) is expected as tile 7 at (32, 0) and cell 5 (column 2, row 1) as tile 9 at (64, 32).
    const auto bytes = writers::WriteMap01(Grid(3, 2, {1, 2, 3, 4, 5, 65535}), Grid(3, 2, {0, 7, 0, 0, 0, 9}),
                                           Grid(3, 2, {0, 0, 0, 0, 11, 0}));
    const std::string loose = Write("town.map", bytes);
    const std::string archive = Write("maps.stuff", writers::WriteStuff({{"town.map", bytes}}));
    const std::string expected = "format: map 0x01\n"
                                 "size: 3 x 2 cells, 96 x 64 pixels\n"
                                 "layer 1 (ground): 6 cells\n"
                                 "      1     2     3\n"
                                 "      4     5 65535\n"
                                 "layer 2: absent\n"
                                 "layer 3 (over): 6 cells\n"
                                 "      0     0     0\n"
                                 "      0    11     0\n"
                                 "layer 4: absent\n"
                                 "decorations: 2\n"
                                 "  tile 7 at (32, 0)\n"
                                 "  tile 9 at (64, 32)\n";
    // The same bytes are read loose and as an archive entry through FILE:ENTRY, and the output
    // must match apart from the first line, which echoes the location.
    for (const std::string& location : {loose, archive + ":town.map"}) {
        std::string out;
        ASSERT_EQ(Run({"dump-map", location}, out), 0) << location;
        EXPECT_EQ(out, "map " + location + "\n" + expected) << location;
    }
    std::string out;
    // Four bytes that are not a map must give a nonzero exit.
    EXPECT_NE(Run({"dump-map", Write("junk.map", {'J', 'U', 'N', 'K'})}, out), 0);
}

TEST_F(TileTools, TilesDrawsEachDefinedTileOnTheSheet) {
    auto first = Tile(3, 2);
    first.image = writers::Image16(32, 32, writers::Rgb565(255, 0, 0));
    auto second = Tile(600, 5);
    second.image = writers::Image16(32, 32, writers::Rgb565(0, 0, 255));
    second.doorFlag = 1;
    const std::string set = Write("forest.Tiles", writers::WriteTileSet({first, second}));
    const std::string png = (dir_ / "sheet.png").string();
    std::string out;
    ASSERT_EQ(Run({"tiles", set, png}, out), 0);

    int w = 0, h = 0;
    std::vector<uint32_t> pixels;
    ASSERT_TRUE(png::ReadRgba(png, w, h, pixels));
    // Two cells side by side on one row, each with the tile image at its top-left after the padding.
    ASSERT_GT(w, 64);
    ASSERT_GT(h, 32);
    // Only the low 24 bits are kept, so alpha plays no part in the comparison.
    auto at = [&](int x, int y) { return pixels[size_t(y) * size_t(w) + size_t(x)] & 0xFFFFFF; };
    // The cell width is taken as (w - 1) / 2; for example, a 137-pixel-wide sheet gives 68-pixel
    // cells, so the second cell starts at x = 68.
    const int cellWidth = (w - 1) / 2;
    auto rgb = [](uint16_t word) {
        const Rgb24 c = Convert565To24(word);
        return uint32_t(c.red) << 16 | uint32_t(c.green) << 8 | c.blue;
    };
    // The sample point sits 4 pixels of padding plus 16 pixels into each 32 x 32 image, and the
    // expected colour goes through the same 565-to-24 conversion, so rounding matches.
    EXPECT_EQ(at(4 + 16, 4 + 16), rgb(first.image.pixels[0]));
    EXPECT_EQ(at(cellWidth + 4 + 16, 4 + 16), rgb(second.image.pixels[0]));
    // Labels are drawn in light text under each image.
    int lit = 0;
    // This counts pixels of the label colour below the image rows in the first cell; more than ten
    // means some text was drawn there.
    for (int y = 4 + 32; y < h; ++y)
        for (int x = 0; x < cellWidth; ++x) lit += at(x, y) == 0xE8E8E8u;
    EXPECT_GT(lit, 10);

    // An empty tile set file must make the command fail.
    EXPECT_NE(Run({"tiles", Write("empty.Tiles", {}), png}, out), 0);
}

} // namespace
} // namespace kov::test
