// The saved-game file: the record table as the game writes it, the same bytes as the writer library's,
// and the check that refuses every file the game must not load.
#include "io/RecordFile.h"
#include "items/PlayerStatus.h"
#include "items/SavedGame.h"
#include "script/VarList.h"
#include "writers/SaveWriter.h"

#include <gtest/gtest.h>

#include <functional>

namespace kov {
namespace {

// Builds an item whose resource and display names are both key, so the equipitem lines below read
// "equipitem(sword1,101)" from its key and ID.
tItemInformation Item(const std::string& key, int32_t id, int32_t kind) {
    tItemInformation item;
    item.ResourceName = key;
    item.DisplayName = key;
    item.ID = id;
    item.Kind = kind;
    return item;
}

// A hero with a sword, a bow, a potion in hand and armour, 3 arrows' worth of kit and a helmet not worn.
PlayerStats Hero() {
    PlayerStats stats;
    stats.experience = 180;
    stats.gold = 77;
    stats.hitPoints = 12;
    stats.level = 2;
    // The helmet goes into the bag but its number 130 is never equipped, so it shows only in the
    // inventory lines and not among the five equipped numbers.
    for (tItemInformation item : {Item("sword1", 101, KindSword), Item("bow", 141, KindShootingTool),
                                  Item("potion", 160, 22), Item("armour1", 120, KindArmour),
                                  Item("helmet1", 130, KindHelmet)})
        stats.PlayerResourceList.AddItemm(item, 1);
    // Equips in the order sword, bow, potion, armour; neither the five equipped numbers nor the
    // equipitem lines come out in this order.
    for (uint16_t number : {101, 141, 160, 120}) EquipItem(stats, number);
    return stats;
}

// Reads the record bytes back into text lines, so a test can spoil one line and pack the file
// again with SavedGameRecords.
std::vector<std::string> Lines(const std::vector<uint8_t>& bytes) {
    return SavedGameLines(bytes.data(), bytes.size());
}

TEST(SaveGameRecords, FollowTheTableWithTheEquipmentSwordFirst) {
    PlayerStats stats = Hero();
    tvarlist variables;
    variables.Assign("metelder = true");
    variables.Assign("coinsfound = 3");
    const std::vector<std::string> lines = SavedGameText(320, 96, stats, 9, variables);
    const std::vector<std::string> inventory = stats.PlayerResourceList.SaveLines();
    // The header is 17 lines: indices 0 and 1 are x and y, index 3 is the mark CheckSavedGame
    // compares against its own version, indices 7 to 11 are the five equipped numbers (the
    // potion's 160 is not among them), index 12 is the tool's ammunition, then experience, gold,
    // hit points and level; variables, inventory lines and equipitem lines follow.
    std::vector<std::string> expected = {"320", "96", "0", "1", "0", "1", "1", "120", "101", "0", "0", "141",
                                         "9", "180", "77", "12", "2", "metelder = true", "coinsfound = 3"};
    expected.insert(expected.end(), inventory.begin(), inventory.end());
    // The equipitem lines run sword, armour, bow, potion, and here the potion does get a line of
    // its own.
    for (const char* line : {"equipitem(sword1,101)", "equipitem(armour1,120)", "equipitem(bow,141)",
                             "equipitem(potion,160)"})
        expected.emplace_back(line);
    EXPECT_EQ(lines, expected);
}

TEST(SaveGameRecords, EmptySlotsWriteNothingAndToolsWithoutAmmunitionWriteZero) {
    PlayerStats stats;
    stats.hitPoints = 30;
    stats.level = 1;
    tvarlist variables;
    variables.Assign("ostalive = 1");
    // A zero and a negative ammunition count must both come out as "0" at index 12.
    for (const int32_t ammo : {0, -3}) {
        const std::vector<std::string> lines = SavedGameText(5, 6, stats, ammo, variables);
        // 18 is the 17 header lines plus the single variable line.
        ASSERT_EQ(lines.size(), 18u); // nothing equipped, nothing carried: the variables come last
        EXPECT_EQ(lines[12], "0");
        EXPECT_EQ(lines.back(), "ostalive = 1");
    }
}

TEST(SaveGameRecords, AreTheBytesTheWriterLibraryMakes) {
    PlayerStats stats = Hero();
    tvarlist variables;
    variables.Assign("gotsword = true");
    std::vector<uint8_t> game;
    // The text lines are packed as records; false would mean some line could not be stored.
    ASSERT_TRUE(SavedGameRecords(SavedGameText(64, 128, stats, 4, variables), game));

    writers::SavedGameSource source;
    source.x = 64;
    source.y = 128;
    source.equipped = {120, 101, 0, 0, 141};
    source.toolAmmo = 4;
    source.experience = 180;
    source.gold = 77;
    source.hitPoints = 12;
    source.level = 2;
    source.variables = {"gotsword = true"};
    source.inventory = stats.PlayerResourceList.SaveLines();
    source.equipLines = {"equipitem(sword1,101)", "equipitem(armour1,120)", "equipitem(bow,141)",
                         "equipitem(potion,160)"};
    // The game's writer and the writer library, given the same fields, must produce the same
    // bytes.
    EXPECT_EQ(game, writers::WriteSavedGame(source));

    SavedGame checked;
    ASSERT_EQ(CheckSavedGame(game, checked), "");
    EXPECT_EQ(checked.player.gold, 77);
    // The numbers taken from the equipitem lines, in the order those lines appear in the file.
    EXPECT_EQ(checked.equipLineNumbers, (std::vector<uint16_t>{101, 120, 141, 160}));
}

TEST(SaveGameRecords, ALineTooLongForARecordFailsInsteadOfBeingCut) {
    std::vector<uint8_t> out;
    // 255 characters is the longest line a record holds; one more makes the whole call fail rather
    // than store a shortened line.
    EXPECT_FALSE(SavedGameRecords({"1", std::string(256, 'x')}, out));
    EXPECT_TRUE(SavedGameRecords({"1", std::string(255, 'x')}, out));
}

TEST(Gold, IsKeptAtItsCapInsteadOfWrapping) {
    // Worked cases: 65530 + 10 stops at 65535, taking 10 from 5 stops at 0, and 100 + 23 stays in
    // range as plain 123.
    EXPECT_EQ(AddGoldCapped(65530, 10), 65535);
    EXPECT_EQ(AddGoldCapped(65535, 1), 65535);
    EXPECT_EQ(AddGoldCapped(5, -10), 0);
    EXPECT_EQ(AddGoldCapped(100, 23), 123);

    writers::SavedGameSource source;
    // A hit-point count of 0 is refused as a dead hero, so the otherwise default source sets 5.
    source.hitPoints = 5;
    std::vector<uint8_t> bytes = writers::WriteSavedGame(source);
    std::vector<std::string> lines = Lines(bytes);
    lines[14] = "70000"; // a purse fuller than the game's
    // Packs the edited lines over the old bytes.
    ASSERT_TRUE(SavedGameRecords(lines, bytes));
    SavedGame game;
    ASSERT_EQ(CheckSavedGame(bytes, game), "");
    // A gold value past the cap is accepted and clamped, whereas a negative gold is refused in the
    // case table below.
    EXPECT_EQ(game.player.gold, 65535);
}

// A sound file spoiled either line by line (then written again as records) or byte by byte.
struct Hostile {
    // Labels the case in SCOPED_TRACE; exactly one of lines and bytes is set, and reason is the
    // exact message CheckSavedGame must return.
    const char* what;
    std::function<void(std::vector<std::string>&)> lines;
    std::function<void(std::vector<uint8_t>&)> bytes;
    const char* reason;
};

TEST(CheckSavedGame, RefusesTruncatedGarbageNewerAndLyingFiles) {
    writers::SavedGameSource source;
    source.x = 100;
    source.y = 200;
    source.hitPoints = 20;
    source.level = 3;
    source.variables = {"metelder = true", "levelname = \"town\""};
    source.inventory = {"giveitem(sword1,1)"};
    source.equipLines = {"equipitem(sword1,101)"};
    using Lines_ = std::vector<std::string>;
    using Bytes = std::vector<uint8_t>;
    auto line = [](size_t index, const char* text) { return [index, text](Lines_& l) { l[index] = text; }; };
    const Hostile cases[] = {
        {"empty", {}, [](Bytes& b) { b.clear(); }, "is empty"},
        {"cut in a record", {}, [](Bytes& b) { b.resize(b.size() - 3); }, "is cut short"},
        {"cut after 16 lines", [](Lines_& l) { l.resize(16); }, {}, "is cut short (16 of 17 lines)"},
        {"a number record", {}, [](Bytes& b) { b.insert(b.end(), {3, 1, 0, 0, 0}); },
         "holds something other than lines of text"},
        {"garbage", {}, [](Bytes& b) { b.assign({0x89, 'P', 'N', 'G', 13, 10, 26, 10}); },
         "holds something other than lines of text"},
        {"too large", {}, [](Bytes& b) { b.assign(kMaxSavedGameBytes + 1, 4); }, "is too large to be a saved game"},
        {"newer format", line(3, "2"), {}, "was written by another version of the game"},
        {"x is a word", line(0, "left"), {}, "has something other than a number on line 1"},
        {"gold with a fraction", line(14, "1.5"), {}, "has something other than a number on line 15"},
        {"a number with blanks", line(13, " 7"), {}, "has something other than a number on line 14"},
        {"a negative place", line(1, "-32"), {}, "puts the hero outside the map"},
        {"an item number past 16 bits", line(8, "70000"), {}, "names an item number that cannot be"},
        {"negative ammunition", line(12, "-1"), {}, "gives the tool impossible ammunition"},
        {"negative gold", line(14, "-5"), {}, "gives the hero impossible gold"},
        {"a dead hero", line(15, "0"), {}, "says the hero has no hit points"},
        {"level 14", line(16, "14"), {}, "gives the hero a level that does not exist"},
        {"level 0", line(16, "0"), {}, "gives the hero a level that does not exist"},
        {"a script command", [](Lines_& l) { l.push_back("createobj(monster, ghost, 10, 10)"); }, {},
         "has a line (22) that is no part of a saved game"},
        {"a film", [](Lines_& l) { l.insert(l.begin() + 17, "playflic(ending)"); }, {},
         "has a line (18) that is no part of a saved game"},
    };
    for (const Hostile& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> file = writers::WriteSavedGame(source);
        // Line spoilers act on the decoded text, which is then packed into records again; byte
        // spoilers act on the raw file.
        if (c.lines) {
            std::vector<std::string> lines = Lines(file);
            // Guards the indices the spoilers use against a change in the writer's layout.
            ASSERT_EQ(lines.size(), 21u);
            c.lines(lines);
            ASSERT_TRUE(SavedGameRecords(lines, file));
        } else {
            c.bytes(file);
        }
        SavedGame game;
        EXPECT_EQ(CheckSavedGame(file, game), c.reason);
    }
    // Unspoiled, the same file is sound and names its level.
    SavedGame game;
    ASSERT_EQ(CheckSavedGame(writers::WriteSavedGame(source), game), "");
    EXPECT_EQ(game.levelName, "town");
    // scriptLines holds the variables and the inventory lines but not the equipitem line.
    EXPECT_EQ(game.scriptLines,
              (std::vector<std::string>{"metelder = true", "levelname = \"town\"", "giveitem(sword1,1)"}));
}

TEST(CheckSavedGame, TakesTheLevelFromTheMapLineWhenTheLevelNameIsMissing) {
    writers::SavedGameSource source;
    // Set only so the file passes the hit-point check.
    source.hitPoints = 1;
    source.variables = {"map = \"cave\""};
    SavedGame game;
    ASSERT_EQ(CheckSavedGame(writers::WriteSavedGame(source), game), "");
    EXPECT_EQ(game.levelName, "cave");
    // With both lines present, levelname wins even though the map line comes first.
    source.variables = {"map = \"cave\"", "levelname = \"forest\""};
    ASSERT_EQ(CheckSavedGame(writers::WriteSavedGame(source), game), "");
    EXPECT_EQ(game.levelName, "forest");
}

} // namespace
} // namespace kov
