// A new game whose start cannot be built (no game.cfg, a missing level, map or tile set) tells the player
// and returns to the menu, where the game goes on working; it never leaves a black, frozen screen.
#include "shell/screens/Screens.h"
#include "support/DataFixture.h"
#include "support/GameHarness.h"
#include "world/World.h"

#include <gtest/gtest.h>

namespace kov {
namespace {

using test::DataFixture;
using test::GameHarness;

struct StartCase {
    const char* name;
    std::vector<writers::StuffFile> levelArchive;
    bool writeTileSet;
};

// Each case drops one piece of the good start in AGoodStartStillPlays: NoGameCfg has no game.cfg,
// NoStartLevel's game.cfg names "nowhere" with no nowhere.lvl, NoMap has no fieldmap.map, and
// NoTileSet writes no tile set.
std::vector<StartCase> Cases() {
    const auto bytes = DataFixture::Bytes;
    const auto header = bytes("map = fieldmap\ntileset = fieldset\n");
    return {
        {"NoGameCfg", {{"field.lvl", header}, {"fieldmap.map", DataFixture::OpenMap(20, 15)}}, true},
        {"NoStartLevel", {{"game.cfg", bytes("100\n100\nnowhere\n")}}, true},
        {"NoMap", {{"game.cfg", bytes("100\n100\nfield\n")}, {"field.lvl", header}}, true},
        {"NoTileSet",
         {{"game.cfg", bytes("100\n100\nfield\n")}, {"field.lvl", header}, {"fieldmap.map", DataFixture::OpenMap(20, 15)}},
         false},
    };
}

// The parameter is an index into Cases(), so the list is rebuilt wherever a case or its name is
// needed.
class NewGameProblem : public ::testing::TestWithParam<size_t> {};

TEST_P(NewGameProblem, GoesBackToTheMenuAndTheMenuStillWorks) {
    const StartCase c = Cases()[GetParam()];
    // The folder name carries the case name, so each case writes into its own folder.
    DataFixture data(std::string("start-") + c.name);
    data.WriteLevelArchive(c.levelArchive);
    if (c.writeTileSet) data.WriteTileSet("fieldset.Tiles", {DataFixture::Tile(1, 0x8410)});
    Options options;
    options.dataDir = data.Dir();
    options.music = options.sound = false;
    // Skip the title, choose New Game; later move the cursor down twice.
    GameHarness harness("100 press ESC\n1000 press ENTER\n5000 press DOWN\n5200 press DOWN\n", options);
    // At 1500 ms the ESC (100) and ENTER (1000) presses have been handled, but neither DOWN press
    // has.
    harness.RunFor(1500);
    EXPECT_EQ(harness.Mode(), "MainMenu");
    // No world is kept after the start fails.
    EXPECT_EQ(harness.game().World, nullptr);
    EXPECT_FALSE(harness.game().GameInProgress) << "Escape has no game to resume";
    // This brings the run to 6500 ms, past both DOWN presses at 5000 and 5200, so the cursor moves
    // from item 0 to item 2.
    harness.RunFor(5000);
    EXPECT_EQ(harness.Mode(), "MainMenu");
    EXPECT_EQ(harness.game().screens->menus.Item(), 2) << "the menu still answers the keys";
    EXPECT_FALSE(harness.game().QuitRequested);
}

// Range(0, 4) gives indices 0 to 3, one for each entry of Cases(); a new case needs a higher upper
// bound. Each test is named after its case.
INSTANTIATE_TEST_SUITE_P(Starts, NewGameProblem, ::testing::Range<size_t>(0, 4),
                         [](const auto& info) { return std::string(Cases()[info.param].name); });

// The control case: every file the failing cases leave out is written here.
TEST(NewGameProblem, AGoodStartStillPlays) {
    DataFixture data("start-good");
    data.WriteLevelArchive({{"game.cfg", DataFixture::Bytes("100\n100\nfield\n")},
                            {"field.lvl", DataFixture::Bytes("map = fieldmap\ntileset = fieldset\n")},
                            {"fieldmap.map", DataFixture::OpenMap(20, 15)}});
    data.WriteTileSet("fieldset.Tiles", {DataFixture::Tile(1, 0x8410)});
    Options options;
    options.dataDir = data.Dir();
    options.music = options.sound = false;
    GameHarness harness("100 press ESC\n1000 press ENTER\n", options);
    harness.RunFor(3000);
    EXPECT_EQ(harness.Mode(), "PlayMode");
    ASSERT_NE(harness.game().World, nullptr);
    EXPECT_NE(harness.game().World->current, nullptr);
}

TEST(MenuFromALevelStart, EscapeShowsTheMenuPicture) {
    // Started straight in a level: the title never ran, yet the menu has its background.
    Options options;
    options.level = "town";
    options.music = options.sound = false;
    GameHarness harness("1000 press ESC\n", options);
    harness.RunFor(2000);
    ASSERT_EQ(harness.Mode(), "MainMenu");
    EXPECT_FALSE(harness.game().screens->menus.Background().Empty());
    // The background covers the picture's corners, which a black screen would leave at 0.
    int lit = 0;
    // Probing every 40 pixels over 640 x 480 gives 16 x 12 = 192 probes, and more than 100 of them
    // must be non-zero.
    for (int y = 0; y < 480; y += 40)
        for (int x = 0; x < 640; x += 40) lit += harness.Pixel(x, y) != 0;
    EXPECT_GT(lit, 100) << "of 192 probes";
}

} // namespace
} // namespace kov

namespace kov {
namespace {

TEST(LevelStartOutsideTheMap, EndsTheRunWithStatusTwo) {
    // Builds a harness that starts in "town" at (x, y) and runs it for 500 ms before handing it
    // back.
    auto start = [](int32_t x, int32_t y) {
        Options options;
        options.level = "town";
        options.atX = x;
        options.atY = y;
        options.music = options.sound = false;
        auto harness = std::make_unique<test::GameHarness>("", options);
        harness->RunFor(500);
        return harness;
    };
    // The level's size in pixels is read first from a start well inside, so the cases can sit
    // exactly on its edges.
    int32_t width = 0, height = 0;
    {
        // The block ends this harness before the cases create their own.
        auto inside = start(300, 300);
        ASSERT_EQ(inside->Mode(), "PlayMode");
        ASSERT_NE(inside->game().World->current, nullptr);
        width = inside->game().World->current->pixelWidth;
        height = inside->game().World->current->pixelHeight;
    }
    ASSERT_GT(width, 0);
    struct Case {
        int32_t x, y;
        bool refused;
    };
    // Valid starts run from 0 to width - 1 and from 0 to height - 1. The width, the height and -1
    // on either axis are refused, and both far corners are accepted.
    for (const Case c : {Case{width, 300, true}, Case{300, height, true}, Case{-1, 300, true}, Case{300, -1, true},
                         Case{width - 1, height - 1, false}, Case{0, 0, false}}) {
        SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
        auto harness = start(c.x, c.y);
        // A refused start asks to quit with exit code 2. An accepted start leaves QuitRequested
        // false and the exit code at 0.
        EXPECT_EQ(harness->game().QuitRequested, c.refused);
        EXPECT_EQ(harness->game().ExitCode, c.refused ? 2 : 0);
        if (!c.refused) {
            EXPECT_EQ(harness->Mode(), "PlayMode");
        }
    }
}

} // namespace
} // namespace kov
