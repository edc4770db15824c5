// Play, headless: a new game from the menu or from --level, the start level on screen, the way back to the
// menu and into the game again, and what the state dump says about it.
#include "shell/MainLoop.h"
#include "shell/StateDump.h"
#include "support/WorldFixture.h"
#include "world/World.h"

#include <gtest/gtest.h>

namespace kov {
namespace {

// Each test builds one data directory with a config, a start script and two levels, then starts a
// headless game whose keys come from a timed input script; data_ must be written before Start
// reads from its directory.
class PlayScenario : public ::testing::Test {
protected:
    PlayScenario() {
        // The last line names the level a new game starts in: the first test expects the map of
        // town.lvl, townmap, once the menu starts play.
        data_.Entry("game.cfg", "320\n240\ntown\n");
        // These three variables come back in the state dump as "started":true, "coins":3 and
        // "name":"Kovrant".
        data_.Entry("init.lvl", "started = true\ncoins = 3\nname = \"Kovrant\"\n");
        // The two createobj lines make the warp and talk trigger whose ids, 11 and 15, the tests
        // find in the object list beside the hero's id 1.
        data_.Entry("town.lvl", "map = townmap\ntileset = set1\nright = cave\n"
                                "createobj(warp, cave, 0, 0, 32, 32, 10, 10, x, 1)\n"
                                "createobj(talk, 64, 64, 96, 96, hello, there, 1, x)\n");
        data_.Entry("cave.lvl", "map = cavemap\ntileset = set1\n");
        // 40 x 30 cells of tile 1; the dump reports these as cells [40,30] and pixels [1280,960],
        // so a cell is 32 pixels across.
        writers::MapGrid ground = test::Grid(40, 30, 1);
        ground.cells[5 * 40 + 5] = 2; // cell (5, 5): pixels 160..191, 160..191
        data_.Entry("townmap.map", writers::WriteMap01(ground));
        // The cave is 10 x 8 cells of tile 2, 320 x 256 pixels, smaller than the 640 x 480 view
        // the camera tests imply.
        data_.Entry("cavemap.map", writers::WriteMap01(test::Grid(10, 8, 2)));
        data_.TileSet("set1", {test::SolidTile(1), test::SolidTile(2)});
        data_.Write();
    }

    // Each call replaces any earlier game, and the input text is lines of "<ms> press <key>";
    // start_ is read right after so that RunUntil measures time from this start.
    void Start(const std::string& input, Options options = {}) {
        game_ = std::make_unique<test::TestGame>(data_.Dir(), options, input);
        start_ = game().platform.clock->TickCount();
    }
    Game& game() { return game_->game(); }
    // Gives an empty string while no mode is set, so a comparison never reads a missing name.
    std::string Mode() { return game().GameMode ? game().GameMode.name : ""; }
    // Steps until ms milliseconds have passed since Start or IdleStep returns false; since the
    // limit counts from start_, calls with growing limits continue one run, e.g. RunUntil(350)
    // then RunUntil(1200).
    void RunUntil(uint32_t ms) {
        while (game().platform.clock->TickCount() - start_ < ms && IdleStep(game())) {
        }
    }
    // Object ids in list order from the head, so the tests check ordering as well as membership.
    std::vector<uint16_t> Ids() {
        std::vector<uint16_t> ids;
        game().World->objects.ForEach([&](const tobj& object) { ids.push_back(object.id); });
        return ids;
    }

    test::WorldData data_;
    std::unique_ptr<test::TestGame> game_;
    uint32_t start_ = 0;
};

TEST_F(PlayScenario, NewGameFromTheMenuShowsTheStartLevel) {
    // Escape at 100 ms, Enter at 400 ms: at 350 ms the menu is showing with no world yet, and
    // Enter then starts the new game.
    Start("100 press ESC\n400 press ENTER\n");
    RunUntil(350);
    EXPECT_EQ(Mode(), "MainMenu");
    EXPECT_EQ(game().World, nullptr);
    RunUntil(1200);
    EXPECT_EQ(Mode(), "PlayMode");
    ASSERT_NE(game().World, nullptr);
    ASSERT_NE(game().World->current, nullptr);
    EXPECT_EQ(game().World->current->info.map, "townmap");
    EXPECT_TRUE(game().GameInProgress);
    // The two level-script objects come before the hero in the list.
    EXPECT_EQ(Ids(), (std::vector<uint16_t>{11, 15, 1})) << "the level script's warp and talk trigger, the hero";
    // The camera stands at the start position: (320, 240) is the screen's centre.
    EXPECT_EQ(game().CameraX, 0);
    EXPECT_EQ(game().ViewY, 0);
    // More than ten frames must have been drawn by 1200 ms, which shows the loop renders while
    // playing.
    EXPECT_GT(game().FrameCounter, 10);
    // With the camera at (0, 0), pixel (100, 100) lies in cell (3, 3) of tile 1, and (170, 170) in
    // cell (5, 5), the one cell set to tile 2.
    EXPECT_EQ(game_->Pixel(100, 100), test::TileColour(1));
    EXPECT_EQ(game_->Pixel(170, 170), test::TileColour(2));
}

TEST_F(PlayScenario, LevelOptionStartsThereAndEscapeGoesToTheMenuAndBack) {
    Options options;
    options.level = "town";
    // The start position (900, 940) overrides where the level would put the hero.
    options.atX = 900;
    options.atY = 940;
    // Escape at 600 ms leaves play for the menu; the second Escape at 900 ms goes back into the
    // game.
    Start("600 press ESC\n900 press ESC\n", options);
    // Before any step has run, a --level start is still in StartNewGame.
    EXPECT_EQ(Mode(), "StartNewGame");
    RunUntil(500);
    EXPECT_EQ(Mode(), "PlayMode");
    ASSERT_NE(game().World->current, nullptr);
    // (900, 940) is near the bottom of the 1280 x 960 level: the camera stops at the level's edge.
    EXPECT_EQ(game().CameraX, 900 - 320);
    // Horizontally the camera centres: 900 - 320 = 580. Vertically 940 - 240 = 700 would show past
    // the bottom, so it stops at 960 - 480 = 480.
    EXPECT_EQ(game().CameraY, 960 - 480);
    EXPECT_EQ(game().ViewX, game().CameraX);
    // Screen pixel (5, 5) shows level pixel (585, 485), cell (18, 15), which is tile 1.
    EXPECT_EQ(game_->Pixel(5, 5), test::TileColour(1));

    RunUntil(800);
    EXPECT_EQ(Mode(), "MainMenu");
    RunUntil(1100);
    EXPECT_EQ(Mode(), "PlayMode") << "Escape in the menu resumes the game";
    EXPECT_EQ(game().World->current->info.map, "townmap");
}

TEST_F(PlayScenario, ALevelChangeDuringPlayInstallsOnTheNextTick) {
    Options options;
    options.level = "town";
    Start("", options);
    RunUntil(300);
    // ChangeLevel only accepts the request here; the cave is checked 100 ms later, once later
    // ticks have run.
    ASSERT_TRUE(game().World->ChangeLevel("cave", 0, 0, nullptr, EffectNone, 0));
    RunUntil(400);
    EXPECT_EQ(game().World->current->info.map, "cavemap");
    // The town's warp and talk trigger were level-bound, so only the hero's id 1 remains.
    EXPECT_EQ(Ids(), (std::vector<uint16_t>{1})) << "the town's objects are gone, the hero stays";
    EXPECT_FALSE(game().World->levelChanging) << "cleared by the next drawn frame";
    // The cave is smaller than the screen: kept at the top-left.
    EXPECT_EQ(game_->Pixel(5, 5), test::TileColour(2));
}

TEST_F(PlayScenario, StateDumpDescribesTheLevelObjectsAndVariables) {
    Options options;
    options.level = "town";
    Start("", options);
    RunUntil(300);
    // The checks below look for substrings, so each quoted part must appear as written, key order
    // inside the warp's object included. The warp's x and y of 16 are the centre of its 0..32
    // rectangle.
    const std::string dump = StateDumpJson(game());
    for (const char* part :
         {"\"mode\":\"PlayMode\"", "\"map\":\"townmap\"", "\"tileset\":\"set1\"", "\"right\":\"cave\"",
          "\"cells\":[40,30]", "\"pixels\":[1280,960]", "\"camera\":[0,0]", "\"view\":[0,0]",
          "{\"class\":\"tWarpField\",\"id\":11,\"x\":16,\"y\":16,\"keep\":0,\"levelBound\":true}",
          "\"class\":\"tConditionTalk\"", "\"started\":true", "\"coins\":3", "\"name\":\"Kovrant\""})
        EXPECT_NE(dump.find(part), std::string::npos) << part << "\n" << dump;
}

TEST(PlayCommandLine, LevelAndAtAreParsed) {
    Options options;
    // --at takes two numbers, and a negative one such as -20 is read as a number, not as an
    // option.
    EXPECT_EQ(ParseCommandLine({"--level", "cave", "--at", "10", "-20"}, options).action, ParseResult::Run);
    EXPECT_EQ(options.level, "cave");
    EXPECT_EQ(options.atX, 10);
    EXPECT_EQ(options.atY, -20);
    // A --level without a name, an --at with one number, and an --at with a non-numeric x or y
    // each give Error.
    for (const std::vector<std::string>& bad : std::vector<std::vector<std::string>>{
             {"--level"}, {"--at", "1"}, {"--at", "x", "2"}, {"--at", "1", "y"}}) {
        Options other;
        // A fresh Options per case keeps earlier parses from leaking into this one.
        EXPECT_EQ(ParseCommandLine(bad, other).action, ParseResult::Error) << bad[0];
    }
}

} // namespace
} // namespace kov
