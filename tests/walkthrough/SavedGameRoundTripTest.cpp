// A saved game through the real game, process by process: the quest played to the north field (the
// walkthrough's first legs: the elder's leave, the sword and the coins from the tin), saved with F2, the
// game quit; a new game process loads it from the main menu and stands where the first one saved, with
// everything the player cares about. And a save killed half-way leaves the save before it loadable.
#include "items/SavedGame.h"
#include "platform/Files.h"
#include "support/Process.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace kov {
namespace {

namespace fs = std::filesystem;

class SavedGameProcesses : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "kovrant-roundtrip-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        fs::create_directories(dir_ / "saves");
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }
    std::string Script(const std::string& name, const std::string& text) const {
        std::ofstream(dir_ / name) << text;
        return (dir_ / name).string();
    }
    test::RunResult Game(const std::string& input, uint32_t runMs, const std::string& dump) const {
        return test::RunCommand(std::string(KOVRANT_GAME_BIN) + " --headless --play --seed 1234 --save-dir " +
                                (dir_ / "saves").string() + " --input " + input + " --run-ms " +
                                std::to_string(runMs) + (dump.empty() ? "" : " --dump-state " + (dir_ / dump).string()));
    }
    fs::path dir_;
};

// The raw JSON value of "key" in a state dump (the first one after `after`).
std::string Field(const std::string& dump, const std::string& key, const std::string& after = "") {
    size_t at = after.empty() ? 0 : dump.find("\"" + after + "\":");
    if (at == std::string::npos) return {};
    at = dump.find("\"" + key + "\":", at);
    if (at == std::string::npos) return {};
    size_t from = at + key.size() + 3, to = from;
    int depth = 0;
    for (; to < dump.size(); ++to) {
        const char c = dump[to];
        if (c == '[' || c == '{') ++depth;
        if (c == ']' || c == '}') {
            if (depth == 0) break;
            --depth;
        }
        if (c == ',' && depth == 0) break;
    }
    return dump.substr(from, to - from);
}

TEST_F(SavedGameProcesses, TheNorthFieldSavedQuitAndLoadedInANewGame) {
    // The first legs of the walkthrough (to 04-north-field, the fifth file with the shop's leg); the sword put in hand through the inventory (I, Down three times
    // to the weapons page, Enter, Right onto the sword, Enter, I); then F2: the empty entry, "trip", Enter.
    const test::RunResult legs = test::RunCommand(
        (fs::path(KOVRANT_CONTENT_DIR).parent_path() / "tests" / "walkthrough" / "legs.sh").string() + " join 6");
    ASSERT_EQ(legs.exitCode, 0) << legs.output;
    const size_t mark = legs.output.rfind("starts at ");
    ASSERT_NE(mark, std::string::npos);
    const uint32_t start = uint32_t(std::stoul(legs.output.substr(mark + 10)));
    std::string play = legs.output;
    for (const auto& [at, event] :
         {std::pair{0u, "press I"}, {500u, "press DOWN"}, {700u, "press DOWN"}, {900u, "press DOWN"},
          {1100u, "press ENTER"}, {2000u, "press RIGHT"}, {2300u, "press ENTER"}, {2806u, "press I"},
          {3500u, "press F2"}, {4000u, "press ENTER"}, {4300u, "type trip"}, {4700u, "press ENTER"}})
        play += std::to_string(start + at) + " " + event + "\n";
    const test::RunResult first = Game(Script("play.txt", play), start + 5000, "saved.json");
    ASSERT_EQ(first.exitCode, 0) << first.output;
    const std::string saved = test::ReadText(dir_ / "saved.json");
    ASSERT_EQ(Field(saved, "mode"), "\"PlayMode\"");
    ASSERT_TRUE(fs::exists(dir_ / "saves" / "trip.SAV")) << first.output;
    const test::RunResult dumped = test::RunTool("dump-save " + (dir_ / "saves" / "trip.SAV").string());
    ASSERT_EQ(dumped.exitCode, 0) << dumped.output;

    // A new game process: Escape skips the title, Down to "Load", Enter, Enter on the game.
    const test::RunResult second =
        Game(Script("load.txt", "500 press ESC\n1500 press DOWN\n2000 press ENTER\n3000 press ENTER\n"), 3300,
             "loaded.json");
    ASSERT_EQ(second.exitCode, 0) << second.output;
    const std::string loaded = test::ReadText(dir_ / "loaded.json");
    EXPECT_EQ(Field(loaded, "mode"), "\"PlayMode\"");
    EXPECT_EQ(Field(loaded, "map", "level"), "\"northfield\"");
    EXPECT_EQ(Field(saved, "map", "level"), "\"northfield\"");
    for (const char* key : {"x", "y", "hitPoints", "maxHitPoints", "gold", "level", "experience", "equipment",
                            "inventory"}) {
        SCOPED_TRACE(key);
        EXPECT_FALSE(Field(saved, key, "hero").empty());
        EXPECT_EQ(Field(loaded, key, "hero"), Field(saved, key, "hero"));
    }
    EXPECT_NE(Field(saved, "gold", "hero"), "0") << "the coins of the tin";
    EXPECT_NE(Field(saved, "equipment", "hero").find("101"), std::string::npos) << "the sword";
    EXPECT_EQ(Field(saved, "metelder", "variables"), "true");
    EXPECT_EQ(Field(loaded, "variables"), Field(saved, "variables"));
}

TEST_F(SavedGameProcesses, ASaveKilledHalfWayLeavesTheSaveBeforeIt) {
    // Save "hero" at the start, walk right, save over it again: the second save dies half-way.
    const std::string script = Script("kill.txt",
                                      "500 press F2\n1000 press ENTER\n1300 type hero\n1700 press ENTER\n"
                                      "2500 down RIGHT\n3500 up RIGHT\n4000 press F2\n4500 press DOWN\n"
                                      "5000 press ENTER\n5500 press ENTER\n6500 press Y\n");
    const test::RunResult killed = test::RunCommand(std::string("KOVRANT_TEST_KILL_SAVE=2 ") + KOVRANT_GAME_BIN +
                                                    " --headless --play --level town --at 560 460 --save-dir " +
                                                    (dir_ / "saves").string() + " --input " + script +
                                                    " --run-ms 9000");
    EXPECT_NE(killed.exitCode, 0) << "the process died in its second save: " << killed.output;
    EXPECT_NE(killed.output.find("dies half-way"), std::string::npos) << killed.output;

    std::vector<uint8_t> bytes;
    ASSERT_TRUE(files::ReadAll((dir_ / "saves" / "hero.SAV").string(), bytes));
    SavedGame first;
    ASSERT_EQ(CheckSavedGame(bytes, first), "");
    EXPECT_EQ(first.player.startX, 560);
    EXPECT_EQ(first.player.startY, 460);

    // And it loads, into a game started elsewhere.
    Script("load.txt", "500 press F3\n1000 press ENTER\n");
    const test::RunResult again =
        test::RunCommand(std::string(KOVRANT_GAME_BIN) + " --headless --play --level town --at 100 100 --save-dir " +
                         (dir_ / "saves").string() + " --input " + (dir_ / "load.txt").string() +
                         " --run-ms 1500 --dump-state " + (dir_ / "after.json").string());
    ASSERT_EQ(again.exitCode, 0) << again.output;
    const std::string after = test::ReadText(dir_ / "after.json");
    EXPECT_EQ(Field(after, "x", "hero"), "560");
    EXPECT_EQ(Field(after, "y", "hero"), "460");
}

} // namespace
} // namespace kov
