// The world's tile sets as the game sees them: built by the pipeline step from content/tilesets, read back
// with the game's tile table loader, and checked for what the hero, the projectiles and the maps rely on.
#include "pipeline/Pipeline.h"
#include "pipeline/art/ContentFiles.h"
#include "pipeline/tiles/TileSetSource.h"
#include "pipeline/tiles/TileSheet.h"
#include "platform/Png.h"
#include "world/TileMap.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <unistd.h>

namespace kov {
namespace {

namespace fs = std::filesystem;
using pipeline::BuildContext;

// The five built sets. Each name is a key for the maps below and, with ".Tiles" added, the file
// the build writes into the data folder.
const char* const kSets[] = {"town", "country", "forest", "cave", "castle"};

// Builds every set once for the whole suite: the real build step, into a temporary data folder.
class TileSets : public ::testing::Test {
protected:
    // Runs once before any test in the suite. It builds with the real context, but only the step
    // named exactly "tile sets". It then loads each set's output with the game's own TileTable
    // loader.
    static void SetUpTestSuite() {
        // The process id in the folder name keeps test runs in separate processes from writing
        // into one folder.
        out_ = fs::temp_directory_path() / ("kovrant-tilesets-" + std::to_string(::getpid()));
        // Clears anything left in the folder by an earlier run that got the same process id.
        fs::remove_all(out_);
        context_ = std::make_unique<BuildContext>(KOVRANT_CONTENT_DIR, out_);
        for (const auto& step : pipeline::BuildSteps())
            if (std::string(step.name) == "tile sets") step.run(*context_);
        for (const char* set : kSets) {
            auto table = std::make_unique<TileTable>();
            // The load result is stored rather than asserted, so the first test can report a
            // failed load for each set by name. The table is kept even if loading failed.
            loaded_[set] = table->Load((out_ / (std::string(set) + ".Tiles")).string());
            tables_[set] = std::move(table);
        }
    }
    // Releases the tables, then the context, then the folder. The error_code overload keeps a
    // failed removal from throwing during teardown.
    static void TearDownTestSuite() {
        tables_.clear();
        context_.reset();
        std::error_code ignored;
        fs::remove_all(out_, ignored);
    }

    // at() throws std::out_of_range for a set missing from tables_, so a misspelled set name fails
    // loudly instead of reading an empty table.
    static const TileTable& Table(const std::string& set) { return *tables_.at(set); }
    // The name-to-number map kept by the build context for one set. The tests walk it to visit
    // every named tile.
    static const std::map<std::string, int>& Names(const std::string& set) { return context_->Tiles(set); }
    // Looks up a tile's number by its name in the build context, then indexes the loaded table
    // with that number.
    static const TileRecord& Tile(const std::string& set, const std::string& name) {
        return Table(set).tiles[size_t(context_->TileNumber(set, name))];
    }

    // Shared by every test of the suite: the temporary data folder, the build context, the loaded
    // tables and each set's load result, all keyed by set name.
    static fs::path out_;
    static std::unique_ptr<BuildContext> context_;
    static std::map<std::string, std::unique_ptr<TileTable>> tables_;
    static std::map<std::string, bool> loaded_;
};

// Out-of-class definitions of the suite's static members, which the class body only declares.
fs::path TileSets::out_;
std::unique_ptr<BuildContext> TileSets::context_;
std::map<std::string, std::unique_ptr<TileTable>> TileSets::tables_;
std::map<std::string, bool> TileSets::loaded_;

// Reads the 16-bit word at x, y through the surface's row pointer, with no bounds check. Callers
// keep x below Width and y below Height.
uint16_t Pixel(const TileRecord& tile, int x, int y) {
    return tile.image.Surface->Row(y)[x];
}

// Counts the pixels whose word is 0, the value the ground-tile check treats as the transparent
// colour key.
int TransparentPixels(const TileRecord& tile) {
    int count = 0;
    for (int y = 0; y < tile.image.Height; ++y)
        for (int x = 0; x < tile.image.Width; ++x) count += Pixel(tile, x, y) == 0;
    return count;
}

// Tiles drawn only as the picture of a lifted thing (entry 1 of a liftable tile's use list).
std::set<int> HeldImages(const TileTable& table) {
    // A std::set, so a picture shared by several liftables is counted once. The UseCount check
    // keeps UseTiles[1] from being read on a shorter use list.
    std::set<int> held;
    for (const TileRecord& tile : table.tiles)
        if (tile.MarkFlag && tile.UseCount >= 2) held.insert(tile.UseTiles[1]);
    return held;
}

TEST_F(TileSets, EverySetLoadsWithTheGameLoaderAndEveryNamedTileIsThere) {
    for (const char* set : kSets) {
        SCOPED_TRACE(set);
        // Stops at the first set that failed to load; the scoped trace names it in the failure.
        ASSERT_TRUE(loaded_.at(set));
        // Demands more than 20 named tiles, so a build that wrote a near-empty set does not pass
        // the checks below trivially.
        ASSERT_GT(Names(set).size(), 20u);
        std::set<int> numbers;
        for (const auto& [name, number] : Names(set)) {
            SCOPED_TRACE(name);
            // insert() reports false in .second when this number was already seen in the same set.
            EXPECT_TRUE(numbers.insert(number).second) << "number used twice";
            // Tile number 0 is never given out, and the upper bound is checked before the number
            // indexes the table at the next step.
            ASSERT_GE(number, 1);
            ASSERT_LE(number, kMaxTileImage);
            const TileRecord& tile = Table(set).tiles[size_t(number)];
            EXPECT_EQ(tile.Loaded, 1);
            // Entry 0 of a tile's frame list is the tile itself; the other frames follow it.
            EXPECT_EQ(tile.Frames[0], number);
        }
        // Nothing in the file that has no name.
        int records = 0;
        // Adds up the Loaded flags of all records. With the numbers unique and every named tile
        // loaded, equality means no loaded record lacks a name: for example, 30 names against 31
        // loaded records fails.
        for (const TileRecord& tile : Table(set).tiles) records += tile.Loaded;
        EXPECT_EQ(size_t(records), Names(set).size());
    }
}

TEST_F(TileSets, ImagesAreCellSizedOpaqueGroundOrKeyedOverLayerAndNeverFlat) {
    for (const char* set : kSets) {
        // Held pictures are drawn keyed, so they are exempt from the ground tiles' no-transparent
        // rule further down.
        std::set<int> held = HeldImages(Table(set));
        for (const auto& [name, number] : Names(set)) {
            SCOPED_TRACE(std::string(set) + " " + name);
            const TileRecord& tile = Table(set).tiles[size_t(number)];
            int w = tile.image.Width, h = tile.image.Height;
            std::set<uint16_t> colours;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) colours.insert(Pixel(tile, x, y));
            // Demands at least 6 distinct 16-bit words in the image. The transparent word 0 counts
            // as one of them.
            EXPECT_GE(colours.size(), 6u) << "flat image";
            if (tile.Transparent) {
                // Over-layer images may span several cells: 64 x 96 passes, while 48 x 32 fails
                // because 48 is not a multiple of 32.
                EXPECT_TRUE(w >= 32 && h >= 32 && w % 32 == 0 && h % 32 == 0) << w << "x" << h;
                int clear = TransparentPixels(tile);
                EXPECT_GT(clear, 0) << "over-layer tile hides everything under it";
                // For a 32 x 32 tile the limit is 1024 * 9 / 10 = 921 by integer division, so at
                // most 920 clear pixels pass.
                EXPECT_LT(clear, w * h * 9 / 10) << "over-layer tile is nearly empty";
            } else {
                EXPECT_EQ(w, 32);
                EXPECT_EQ(h, 32);
                // Ground tiles are drawn without the colour key: a transparent word would show as black.
                if (!held.count(number)) {
                    EXPECT_EQ(TransparentPixels(tile), 0);
                }
            }
        }
    }
}

TEST_F(TileSets, ReferencedTilesExistAndAnimationFramesDiffer) {
    for (const char* set : kSets) {
        const TileTable& table = Table(set);
        for (const auto& [name, number] : Names(set)) {
            SCOPED_TRACE(std::string(set) + " " + name);
            const TileRecord& tile = table.tiles[size_t(number)];
            for (int i = 1; i <= tile.FrameCount; ++i) {
                // Entries 1 to FrameCount of Frames are the other frames. Their numbers index the
                // table directly.
                const TileRecord& frame = table.tiles[tile.Frames[size_t(i)]];
                ASSERT_EQ(frame.Loaded, 1) << "frame " << i;
                // Every frame keeps the same frame count and shape, so swapping frames never
                // changes what the tile blocks.
                EXPECT_EQ(frame.FrameCount, tile.FrameCount);
                EXPECT_EQ(frame.Shape, tile.Shape);
                // Compares the two surfaces' pixel pointers, so each frame must have its own pixel
                // buffer apart from the tile's.
                EXPECT_NE(frame.image.Surface->pixels, tile.image.Surface->pixels)
                    << "frame " << i << " looks the same";
            }
            // Tiles listed to open into or to use must be loaded records too.
            for (int i = 0; i < tile.OpenCount; ++i)
                EXPECT_EQ(table.tiles[tile.OpenTiles[size_t(i)]].Loaded, 1);
            for (int i = 0; i < tile.UseCount; ++i)
                EXPECT_EQ(table.tiles[tile.UseTiles[size_t(i)]].Loaded, 1);
        }
    }
}

// One set's row of optional demands; the checks every set must pass are not listed here.
struct Needs {
    const char* set;
    bool liftables;
    bool ledges;
    bool doors;
    bool breakables;
};

TEST_F(TileSets, EachSetHasWhatItsWorldNeeds) {
    // For example, the cave row asks for doors and breakables but not for liftables or ledges.
    const Needs table[] = {
        {"town", true, false, true, false},    {"country", true, true, false, false},
        {"forest", true, true, false, false},  {"cave", false, false, true, true},
        {"castle", false, false, true, false},
    };
    for (const Needs& needs : table) {
        SCOPED_TRACE(needs.set);
        const TileTable& tiles = Table(needs.set);
        std::set<int> shapes, terrains;
        // Each flag is set as soon as any one named tile of the set qualifies.
        bool level2 = false, shotPass = false, over = false, liquid = false, door = false, breakable = false;
        int liftables = 0;
        for (const auto& [name, number] : Names(needs.set)) {
            const TileRecord& t = tiles.tiles[size_t(number)];
            shapes.insert(t.Shape);
            // Terrain 0 marks an ordinary tile and is left out; the ledge sets must show exactly
            // terrains 1 to 4.
            if (t.Terrain) terrains.insert(t.Terrain);
            level2 |= t.Level == 2;
            shotPass |= t.ShotPassFlag != 0;
            over |= t.Transparent != 0;
            // Liquid here means an animated tile with 2 or 3 other frames, which shots pass over,
            // and of shape 0.
            liquid |= t.FrameCount >= 2 && t.FrameCount <= 3 && t.ShotPassFlag && t.Shape == 0;
            // The first open tile is only relied on below after OpenCount is checked to be at
            // least 1.
            const TileRecord& opened = tiles.tiles[t.OpenTiles[0]];
            // A door or a breakable counts only when what it opens into is loaded and has shape 1,
            // the walkable shape also required of the ground a liftable leaves behind.
            if (t.DoorFlag && t.OpenCount >= 1 && opened.Loaded && opened.Shape == 1) door = true;
            if (t.BreakFlag && t.OpenCount >= 1 && opened.Loaded && opened.Shape == 1) breakable = true;
            if (t.MarkFlag) {
                SCOPED_TRACE(name);
                ++liftables;
                // The hero's facing check replaces UseFlag tiles at once, so a liftable must not have it.
                EXPECT_EQ(t.UseFlag, 0);
                // Ends the test before UseTiles[1] is read if a liftable has fewer than two use
                // entries.
                ASSERT_GE(t.UseCount, 2);
                EXPECT_EQ(tiles.tiles[t.UseTiles[0]].Shape, 1) << "the ground left behind must be walkable";
                EXPECT_GT(TransparentPixels(tiles.tiles[t.UseTiles[1]]), 0)
                    << "the held picture needs no ground";
            }
        }
        // Every set must contain at least one tile of each shape from 0 to 9.
        for (int shape = 0; shape <= 9; ++shape)
            EXPECT_TRUE(shapes.count(shape)) << "no tile of shape " << shape;
        EXPECT_TRUE(level2);
        EXPECT_TRUE(shotPass);
        EXPECT_TRUE(over);
        EXPECT_TRUE(liquid) << "no animated water or lava";
        // The optional demands are checked only where the row sets them; a set without a demand
        // may still have such tiles.
        if (needs.liftables) {
            EXPECT_GE(liftables, 2);
        }
        if (needs.doors) {
            EXPECT_TRUE(door);
        }
        if (needs.breakables) {
            EXPECT_TRUE(breakable);
        }
        if (needs.ledges) {
            EXPECT_EQ(terrains, (std::set<int>{1, 2, 3, 4}));
        }
    }
}

// A ledge lets the hero step onto it from the high side and blocks him coming from the low side.
TEST_F(TileSets, LedgesAreOpenOnTheHighSideAndSolidOnTheLowSide) {
    // A terrain code together with one pixel in the 32 x 32 cell that must be open and one that
    // must be solid.
    struct Probe {
        int terrain, openX, openY, solidX, solidY;
    };
    // The probes sit 12 pixels either side of the centre at 16, on the axis of the leap. For
    // terrain 3, the point (16, 4) near the top must be open and (16, 28) must be solid.
    const Probe probes[] = {
        {3, 16, 4, 16, 28}, // leap down southwards: high ground north
        {4, 16, 28, 16, 4}, // leap north: high ground south
        {2, 4, 16, 28, 16}, // leap east: high ground west
        {1, 28, 16, 4, 16}, // leap west: high ground east
    };
    // Only the two sets whose needs include ledges.
    for (const char* set : {"country", "forest"})
        for (const auto& [name, number] : Names(set)) {
            const TileRecord& t = Table(set).tiles[size_t(number)];
            if (!t.Terrain) continue;
            SCOPED_TRACE(std::string(set) + " " + name);
            bool known = false;
            for (const Probe& p : probes)
                if (p.terrain == t.Terrain) {
                    known = true;
                    EXPECT_TRUE(ShapeOpen(t.Shape, p.openX, p.openY));
                    EXPECT_FALSE(ShapeOpen(t.Shape, p.solidX, p.solidY));
                }
            // A ledge terrain with no probe row fails here rather than going unchecked.
            EXPECT_TRUE(known) << "terrain " << int(t.Terrain);
        }
}

// For shapes 0 to 17, at all 1024 pixels of a cell, the painter's solid test must be the exact
// negation of ShapeOpen. The ASSERT stops at the first mismatch.
TEST(TilePainter, ShapeRegionsAreTheCollisionShapes) {
    for (int shape = 0; shape <= 17; ++shape)
        for (int py = 0; py < 32; ++py)
            for (int px = 0; px < 32; ++px)
                ASSERT_EQ(tiles::ShapeSolidAt(shape, px, py), !ShapeOpen(shape, px, py))
                    << "shape " << shape << " at " << px << "," << py;
}

// Deep inside the solid part of a shore tile the picture is water; deep inside the open part it is grass.
TEST_F(TileSets, ShoreImagesFollowTheirCollisionShapes) {
    // Returns true only when every pixel in the 11 x 11 square around (px, py) has the wanted
    // solidity. Coordinates are clamped to the cell, so at (0, 0) an offset of -5 tests column 0
    // again.
    auto deep = [](int shape, int px, int py, bool solid) {
        for (int dy = -5; dy <= 5; ++dy)
            for (int dx = -5; dx <= 5; ++dx)
                if (!ShapeOpen(shape, std::clamp(px + dx, 0, 31), std::clamp(py + dy, 0, 31)) != solid)
                    return false;
        return true;
    };
    int checked = 0;
    // The three sets that have shore tiles.
    for (const char* set : {"town", "country", "forest"})
        for (const auto& member : tiles::EdgeMembers()) {
            const TileRecord& t = Tile(set, std::string("shore_") + member.suffix);
            SCOPED_TRACE(std::string(set) + " shore_" + member.suffix);
            EXPECT_EQ(t.Shape, member.shape);
            // Shore tiles must let shots pass, like the liquid they border.
            EXPECT_TRUE(t.ShotPassFlag);
            // Samples every third pixel, 0, 3, ..., 30 on each axis: 121 samples per tile.
            for (int py = 0; py < 32; py += 3)
                for (int px = 0; px < 32; px += 3) {
                    uint16_t p = Pixel(t, px, py);
                    // Reads the word as 565: green is the 6 bits above the low 5, and blue is the
                    // low 5 bits doubled to reach the same scale. For example, 0x07E0 gives g 63
                    // and b 0, while 0x001F gives g 0 and b 62.
                    int g = p >> 5 & 63, b = (p & 31) << 1; // on one 0..63 scale
                    if (deep(t.Shape, px, py, true)) {
                        EXPECT_GT(b, g) << "not water at " << px << "," << py;
                        ++checked;
                    }
                    if (deep(t.Shape, px, py, false)) {
                        EXPECT_GT(g, b) << "not land at " << px << "," << py;
                        ++checked;
                    }
                }
        }
    // Demands more than 100 deep samples across all sets and members, so shapes that leave no deep
    // region cannot make the colour checks vacuous.
    EXPECT_GT(checked, 100);
}

// A source text that must be rejected, the prefix the error message must start with, and a phrase
// the message must contain.
struct BadSource {
    const char* text;
    const char* line;
    const char* says;
};

TEST(TileSetSource, MistakesNameTheFileLineAndProblem) {
    // The numbers used in the cases: 666 lies past the top tile number 665, and an edge family
    // starting at 660 expands past 665. Without a "set" line the message carries no line number.
    const BadSource cases[] = {
        {"set a\ntile g 1 : grass\ntile g 2 : grass\n", "x.tileset:3:", "already used"},
        {"set a\ntile g 1 : grass\ntile h 1 : grass\n", "x.tileset:3:", "already g"},
        {"set a\ntile g 666 : grass\n", "x.tileset:2:", "outside 1..665"},
        {"set a\n\ntile g 1 opens=nothing : grass\n", "x.tileset:3:", "unknown tile \"nothing\""},
        {"set a\ntile g 1 shape=29 : grass\n", "x.tileset:2:", "shape must be 0..28"},
        {"set a\ntile g 1 wobbly : grass\n", "x.tileset:2:", "unknown property"},
        {"set a\ntile g 1\n", "x.tileset:2:", "missing"},
        {"set a\nanim w 1 frames=1 : water $p\n", "x.tileset:2:", "frames=2"},
        {"set a\nedges e 1 : grass\n", "x.tileset:2:", "over="},
        {"set a\nedges e 660 over=water : grass\n", "x.tileset:2:", "outside 1..665"},
        {"set a\ncolour grass green\n", "x.tileset:2:", "not a colour"},
        {"tile g 1 : grass\n", "x.tileset", "no \"set NAME\""},
    };
    for (const BadSource& bad : cases) {
        SCOPED_TRACE(bad.text);
        try {
            // Any text accepted here is a failure. Only std::runtime_error is caught, so other
            // exception types escape and fail the test.
            tiles::ParseTileSetSource(bad.text, "x.tileset");
            ADD_FAILURE() << "accepted";
        } catch (const std::runtime_error& error) {
            std::string message = error.what();
            // rfind(prefix, 0) == 0 is a starts-with test.
            EXPECT_EQ(message.rfind(bad.line, 0), 0u) << message;
            EXPECT_NE(message.find(bad.says), std::string::npos) << message;
        }
    }
    // A recipe naming an unknown painter fails when the tile is painted, naming the tile.
    tiles::TileSetSource source =
        tiles::ParseTileSetSource("set a\n\ntile g 1 : grass; unicorn\n", "x.tileset");
    // An unknown painter passes parsing and is caught only when BuildTileSet paints the tile; the
    // message then gives the file, the line and the tile.
    try {
        tiles::BuildTileSet(source);
        ADD_FAILURE() << "painted an unknown painter";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find("x.tileset:3: tile g: unknown painter \"unicorn\""),
                  std::string::npos)
            << error.what();
    }
}

TEST(TileSetSource, FamiliesAndAnimationsExpandIntoNamedNumberedTiles) {
    tiles::TileSetSource source =
        tiles::ParseTileSetSource("set a\nanim w 10 frames=3 shape=0 shotpass : water $p\nedges s 20 "
                                  "over=water solid frames=2 : grass\n"
                                  "tile b 60 mark uses=w_2,w_3 : grass\n",
                                  "x.tileset");
    // Three animation frames, plus 16 edge members of two frames each, plus the single plain tile.
    ASSERT_EQ(source.tiles.size(), 3u + 32u + 1u);
    EXPECT_EQ(source.tiles[0].name, "w");
    EXPECT_EQ(source.tiles[2].name, "w_3");
    // An animation takes consecutive numbers from its first: w is 10, w_2 is 11 and w_3 is 12.
    EXPECT_EQ(source.tiles[2].number, 12);
    // Every frame cycles through the others, starting after itself.
    EXPECT_EQ(source.tiles[0].frames, (std::vector<std::string>{"w_2", "w_3"}));
    // The last frame wraps round: after w_3 come w and then w_2.
    EXPECT_EQ(source.tiles[2].frames, (std::vector<std::string>{"w", "w_2"}));
    EXPECT_EQ(source.tiles[2].shotPassFlag, 1);
    // Edge members in family order, two frames each, the shape following the covered part.
    EXPECT_EQ(source.tiles[3].name, "s_n");
    EXPECT_EQ(source.tiles[4].name, "s_n_2");
    // The two frames of each edge member take consecutive numbers: s_n is 20 and s_n_2 is 21.
    EXPECT_EQ(source.tiles[4].number, 21);
    EXPECT_EQ(source.tiles[3].shape, 4);
    // Index 3 + 2 * 8 = 19 is the first frame of the ninth member.
    EXPECT_EQ(source.tiles[3 + 2 * 8].name, "s_in_ne");
    EXPECT_EQ(source.tiles[3 + 2 * 8].shape, 16);
    EXPECT_EQ(source.tiles.back().useTiles, (std::vector<std::string>{"w_2", "w_3"}));
    tiles::BuiltTileSet built = tiles::BuildTileSet(source);
    // Building resolves the use names w_2 and w_3 to their numbers 11 and 12.
    EXPECT_EQ(built.tiles.back().useTiles, (std::vector<uint16_t>{11, 12}));
    // Built tile 1 is w_2 (11); its frames run 12, then 10.
    EXPECT_EQ(built.tiles[1].frames, (std::vector<uint16_t>{12, 10}));
}

// The scenes in content/tilesets/scenes show tiles together; every name in them must exist. With
// KOVRANT_TILE_PREVIEW set, each is written there as PNG (twice the size) to look at.
TEST_F(TileSets, ScenesUseOnlyExistingTiles) {
    // When the variable is unset or empty, no preview is written.
    const char* preview = std::getenv("KOVRANT_TILE_PREVIEW");
    auto scenes = art::FilesWithExtension(fs::path(KOVRANT_CONTENT_DIR) / "tilesets" / "scenes", ".scene");
    // The test fails if there are no scene files, rather than passing with nothing checked.
    ASSERT_FALSE(scenes.empty());
    for (const fs::path& path : scenes) {
        SCOPED_TRACE(path.string());
        std::istringstream in(art::ReadTextFile(path));
        std::string set;
        std::vector<std::string> ground, over;
        std::vector<std::string>* rows = nullptr;
        // A "ground" or "over" line chooses which grid the following rows go to. Rows before
        // either header are dropped, and "#" lines are comments.
        for (std::string line; std::getline(in, line);) {
            if (line.empty() || line[0] == '#') continue;
            // substr(4) keeps everything after "set ", including any trailing blanks.
            if (line.rfind("set ", 0) == 0)
                set = line.substr(4);
            else if (line == "ground")
                rows = &ground;
            else if (line == "over")
                rows = &over;
            else if (rows)
                rows->push_back(line);
        }
        for (const auto* grid : {&ground, &over})
            for (const std::string& row : *grid) {
                std::istringstream words(row);
                // Cells are separated by whitespace, and "." marks an empty cell.
                for (std::string name; words >> name;)
                    if (name != ".") {
                        EXPECT_TRUE(Names(set).count(name)) << "unknown tile " << name;
                    }
            }
        if (preview && *preview) {
            std::string text =
                art::ReadTextFile(fs::path(KOVRANT_CONTENT_DIR) / "tilesets" / (set + ".tileset"));
            // The second argument to ParseTileSetSource is the name used in error messages; here
            // it is the set's name.
            tiles::BuiltTileSet built = tiles::BuildTileSet(tiles::ParseTileSetSource(text, set));
            writers::Image16 scene = tiles::TileScene(built, ground, over, 2);
            writers::Image16 sheet = tiles::TileSheet(built);
            fs::create_directories(preview);
            // The stride passed is the width in pixels, since the scene's pixels are stored row
            // after row with no padding.
            png::Write565((fs::path(preview) / (path.stem().string() + "_scene.png")).string(), scene.width,
                          scene.height, scene.pixels.data(), scene.width);
            png::Write565((fs::path(preview) / (set + "_sheet.png")).string(), sheet.width, sheet.height,
                          sheet.pixels.data(), sheet.width);
        }
    }
}

} // namespace
} // namespace kov
