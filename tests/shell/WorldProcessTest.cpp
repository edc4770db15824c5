// The world from the command line: the game started straight in a level, and the tool's level renderer,
// both over a copy of the built data with a small level archive of our own.
#include "platform/Png.h"
#include "support/Process.h"
#include "writers/Images.h"
#include "writers/MapWriter.h"
#include "writers/StuffWriter.h"
#include "writers/TileSetWriter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace kov {
namespace {

namespace fs = std::filesystem;

// Each of the four tiles has a different colour, so every layer can be picked out in the rendered
// image.
constexpr uint16_t kGround = 0x8410, kMark = 0xF800, kOver = 0x07E0, kDecoration = 0x001F;

// Builds a solid 32 x 32 tile. When transparent is non-zero, pixel (0, 0) is set to 0, and the
// render test looks through that one pixel.
writers::TileSource Tile(int number, uint16_t colour, uint8_t transparent = 0) {
    writers::TileSource tile;
    tile.number = number;
    tile.transparent = transparent;
    tile.image = writers::Image16(32, 32, colour);
    if (transparent) tile.image.At(0, 0) = 0;
    return tile;
}

// Each test gets a copy of the built data in a temporary folder named after the process id. The
// copy receives its own level archive and tile set, and the folder is removed again in the
// destructor.
class WorldProcess : public ::testing::Test {
protected:
    WorldProcess()
        : dir_(fs::temp_directory_path() / ("kovrant-worldprocess-" + std::to_string(::getpid()))) {
        // Clears what an earlier run left behind, since a recursive copy without overwrite options
        // fails on files that already exist.
        fs::remove_all(dir_);
        fs::copy(KOVRANT_DATA_DIR, dir_, fs::copy_options::recursive);
        // A 20 x 10 field: tile 2 at cell (3, 2), a decoration (tile 4) at cell (5, 5), over tile 3 at (0,
        // 0).
        writers::MapGrid ground{20, 10, std::vector<uint16_t>(200, 1)};
        // Cells are stored row by row, so cell (x, y) is at y * 20 + x; cell (3, 2) is index 43.
        ground.cells[2 * 20 + 3] = 2;
        writers::MapGrid decorations{20, 10, std::vector<uint16_t>(200, 0)};
        decorations.cells[5 * 20 + 5] = 4;
        writers::MapGrid over{20, 10, std::vector<uint16_t>(200, 0)};
        over.cells[0] = 3;
        // The createobj line is what puts a tWarpField object in the state dump.
        const std::string header = "map = fieldmap\ntileset = fieldset\nvisited = true\n"
                                   "createobj(warp, field, 0, 0, 32, 32, 16, 16, x, 1)\n";
        // game.cfg starts the game at (100, 100) in level "field". init.lvl sets counter to 41 and
        // then increments it, so the dump expects 42.
        std::vector<writers::StuffFile> entries = {
            {"game.cfg", Bytes("100\n100\nfield\n")},
            {"init.lvl", Bytes("counter = 41\ninc(counter)\n")},
            {"field.lvl", Bytes(header)},
            {"fieldmap.map", writers::WriteMap01(ground, decorations, over)},
        };
        writers::WriteFileBytes((dir_ / "maps_n_levels_n_junk.stuff").string(), writers::WriteStuff(entries));
        // Tile numbers 1 to 4 match the values stored in the three grids.
        writers::WriteFileBytes((dir_ / "fieldset.Tiles").string(),
                                writers::WriteTileSet({Tile(1, kGround), Tile(2, kMark), Tile(3, kOver, 1),
                                                       Tile(4, kDecoration)}));
    }
    ~WorldProcess() override { fs::remove_all(dir_); }

    static std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }
    std::string Dir() const { return dir_.string(); }

    fs::path dir_;
};

TEST_F(WorldProcess, RenderMapDrawsGroundDecorationsAndOverLayer) {
    const std::string out = (dir_ / "field.png").string();
    const auto [code, output] = test::RunTool("render-map field " + out + " --data " + Dir());
    ASSERT_EQ(code, 0) << output;
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    ASSERT_TRUE(png::ReadRgba(out, width, height, pixels));
    // 20 cells x 32 = 640 pixels wide, and 10 cells x 32 = 320 pixels high.
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 320);
    // The mask drops the top byte of each pixel, so colours compare without the fourth channel.
    auto at = [&](int x, int y) { return pixels[size_t(y) * size_t(width) + size_t(x)] & 0xFFFFFF; };
    // (300, 300) lies in cell (9, 9), plain ground. (101, 69) lies inside cell (3, 2), the marked
    // tile.
    const uint32_t grey = at(300, 300), red = at(3 * 32 + 5, 2 * 32 + 5);
    EXPECT_NE(grey, red);
    EXPECT_EQ(red & 0xFF0000, 0xFF0000u) << "the marked ground tile";
    EXPECT_EQ(at(5 * 32 + 5, 5 * 32 + 5) & 0x0000FF, 0x0000FFu) << "the decoration";
    // (10, 10) is inside the over tile at cell (0, 0) but away from its transparent pixel.
    EXPECT_EQ(at(10, 10) & 0x00FF00, 0x00FF00u) << "the over layer";
    EXPECT_EQ(at(0, 0), grey) << "ground through the over tile's transparent pixel";

    // A level that does not exist is one clear error.
    const auto missing = test::RunTool("render-map nowhere " + out + " --data " + Dir());
    // The tool exits with code 1 and names the missing level in its output.
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.output.find("nowhere"), std::string::npos) << missing.output;
}

TEST_F(WorldProcess, GameStartsInTheLevelAndDumpsItsState) {
    const std::string dump = (dir_ / "state.json").string();
    const std::string shot = (dir_ / "shot.png").string();
    // --at 320 240 overrides the start in game.cfg, and the word after "--" is expected to reach
    // the dump as param1.
    const auto [code, output] = test::RunGame("--headless --no-music --no-sound --data " + Dir() +
                                              " --level field --at 320 240 --run-ms 600" + " --dump-state " +
                                              dump + " --screenshot " + shot + " -- first");
    ASSERT_EQ(code, 0) << output;
    const std::string json = test::ReadText(dump);
    for (const char* part :
         {"\"mode\":\"PlayMode\"", "\"map\":\"fieldmap\"", "\"tileset\":\"fieldset\"", "\"cells\":[20,10]",
          "\"camera\":[0,0]", "\"counter\":42", "\"visited\":true", "\"param1\":\"first\"",
          "\"class\":\"tWarpField\"", "\"class\":\"tStaticImage\""})
        EXPECT_NE(json.find(part), std::string::npos) << part << "\n" << json;
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    ASSERT_TRUE(png::ReadRgba(shot, width, height, pixels));
    // The dump expects the camera at (0, 0), so this screen pixel is the map pixel checked in cell
    // (3, 2) of the render test.
    EXPECT_EQ(pixels[size_t(2 * 32 + 5) * size_t(width) + size_t(3 * 32 + 5)] & 0xFF0000, 0xFF0000u);
}

} // namespace
} // namespace kov
