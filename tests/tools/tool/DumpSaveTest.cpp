// kovrant-tool dump-save: a saved game written by the game and the same one written by the writer library
// print alike; a file the game would refuse is printed as far as it reads, with the reason.
#include "ToolTestSupport.h"
#include "items/PlayerStatus.h"
#include "items/SavedGame.h"
#include "script/VarList.h"
#include "writers/SaveWriter.h"

#include <gtest/gtest.h>

namespace kov {
namespace {

using tooltest::RunTool;
using tooltest::TempDir;

void Write(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// The dump without its first line, which names the file.
std::string Body(const std::string& dump) {
    const size_t end = dump.find('\n');
    // A dump with no newline has no body, so it gives an empty string.
    return end == std::string::npos ? std::string() : dump.substr(end + 1);
}

TEST(ToolDumpSave, TheGamesFileAndTheWritersPrintTheSame) {
    TempDir dir;
    PlayerStats stats;
    stats.experience = 55;
    stats.gold = 77;
    stats.hitPoints = 21;
    stats.level = 2;
    tItemInformation sword;
    sword.ResourceName = sword.DisplayName = "sword1";
    sword.ID = 101;
    sword.Kind = KindSword;
    stats.PlayerResourceList.AddItemm(sword, 1);
    EquipItem(stats, 101);
    tvarlist variables;
    variables.Assign("levelname = \"town\"");
    variables.Assign("metelder = true");
    std::vector<uint8_t> game;
    // x 300 and y 200 must match source.x and source.y below for the two dumps to print alike.
    ASSERT_TRUE(SavedGameRecords(SavedGameText(300, 200, stats, 0, variables), game));
    Write(dir / "game.SAV", game);

    writers::SavedGameSource source;
    source.x = 300;
    source.y = 200;
    // Slot index 1 holds item 101, printed as "sword = 101".
    source.equipped = {0, 101, 0, 0, 0};
    source.experience = 55;
    source.gold = 77;
    source.hitPoints = 21;
    source.level = 2;
    source.variables = {"levelname = \"town\"", "metelder = true"};
    source.inventory = {"giveitem(sword1,1)"};
    source.equipLines = {"equipitem(sword1,101)"};
    Write(dir / "writer.SAV", writers::WriteSavedGame(source));

    const auto fromGame = RunTool(dir, {"dump-save", dir / "game.SAV"});
    const auto fromWriter = RunTool(dir, {"dump-save", dir / "writer.SAV"});
    ASSERT_EQ(fromGame.exitCode, 0) << fromGame.err;
    ASSERT_EQ(fromWriter.exitCode, 0) << fromWriter.err;
    // Only the bodies are compared, because the first line names the file and the two files
    // differ.
    EXPECT_EQ(Body(fromGame.out), Body(fromWriter.out));
    for (const char* line : {"x = 300\n", "sword = 101\n", "gold = 77\n", "hit points = 21\n", "level = 2\n",
                             "saved level = town\n", "variable: metelder = true\n", "item: giveitem(sword1,1)\n",
                             "equip: equipitem(sword1,101)\n"})
        EXPECT_NE(fromGame.out.find(line), std::string::npos) << line << fromGame.out;
}

TEST(ToolDumpSave, AFileTheGameRefusesIsPrintedWithTheReason) {
    TempDir dir;
    writers::SavedGameSource source;
    source.hitPoints = 0; // a dead hero
    Write(dir / "dead.SAV", writers::WriteSavedGame(source));
    const auto run = RunTool(dir, {"dump-save", dir / "dead.SAV"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.out.find("line 16 = 0\n"), std::string::npos) << run.out;
    EXPECT_NE(run.err.find("says the hero has no hit points"), std::string::npos) << run.err;

    // A file that does not exist also exits with 1, and the tool says it cannot read it.
    const auto missing = RunTool(dir, {"dump-save", dir / "none.SAV"});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.err.find("cannot read"), std::string::npos);
}

} // namespace
} // namespace kov
