// The status display and restoring a saved game inside a fresh headless game built in code.
#include "io/Stuff.h"
#include "items/ItemServices.h"
#include "items/PlayerStatus.h"
#include "platform/Files.h"
#include "platform/Log.h"
#include "platform/Platform.h"
#include "render/Sprites.h"
#include "shell/Game.h"
#include "world/World.h"
#include "writers/ItemWriter.h"
#include "writers/SaveWriter.h"
#include "writers/StuffWriter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace kov {
namespace {

namespace fs = std::filesystem;

// Makes a w by h sprite filled with one colour, so a drawn pixel shows which image landed there.
TSprite Solid(int w, int h, uint16_t colour) {
    TSprite sprite;
    CreateSprite(sprite, w, h, true);
    FillSprite(sprite, colour);
    return sprite;
}

class StatusInGame : public ::testing::Test {
protected:
    StatusInGame() {
        // The folder name joins the process id and the test name so separate runs and separate
        // tests never share files; Items is made because the load test writes its item files
        // there.
        dir_ = fs::temp_directory_path() / ("kov-status-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_ / "Items");
        platform_ = platform::CreateHeadlessPlatform(platform::BackendOptions{});
        Options options;
        options.headless = true;
        // The game gets dir_ as its folder, so the files written below are the ones it reads.
        game_ = std::make_unique<Game>(*platform_, options, dir_.string());
        // A 640 by 480 back sprite is the surface DrawStatus draws on and Pixel reads from.
        CreateSprite(game_->BackSprite, 640, 480, true);
    }
    ~StatusInGame() override {
        // The world's objects are cleared while the game still exists; the world is null when a
        // test never built one.
        if (game_->World) game_->World->objects.Clear();
        game_.reset();
        fs::remove_all(dir_);
    }
    // Reads one colour value of the back sprite.
    uint16_t Pixel(int x, int y) const { return game_->BackSprite.Surface->At(x, y); }

    fs::path dir_;
    std::unique_ptr<platform::Platform> platform_;
    std::unique_ptr<Game> game_;
};

TEST_F(StatusInGame, DrawsEachPartWhereItBelongsAndOnlyWhenItApplies) {
    PlayerStats stats;
    stats.images.hpointsImage = Solid(4, 4, 0x1111);
    stats.images.goldImage = Solid(4, 4, 0x2222);
    stats.images.toolImage = Solid(4, 4, 0x3333);
    stats.images.toolIcon = Solid(2, 2, 0x4444);
    stats.images.boxImage = Solid(4, 4, 0x5555);
    struct Case {
        bool tool, message;
    };
    for (const Case c : {Case{false, false}, Case{true, false}, Case{false, true}, Case{true, true}}) {
        SCOPED_TRACE(std::to_string(c.tool) + std::to_string(c.message));
        // Cleared to 0 each round so a part drawn in an earlier case cannot satisfy this one.
        FillSprite(game_->BackSprite, 0);
        // 141 is any nonzero tool number; 0 means no tool.
        stats.equipment.numbers[SlotTool] = c.tool ? 141 : 0;
        stats.showMessage = c.message;
        DrawStatus(*game_, stats);
        EXPECT_EQ(Pixel(10, 10), 0x1111);
        // The pixel left of (10,10) stays empty, so the hit-point image starts exactly at x = 10.
        EXPECT_EQ(Pixel(9, 10), 0);
        EXPECT_EQ(Pixel(500, 10), 0x2222);
        // The tool image at (10,68) and its icon at (11,70) are drawn only while a tool is
        // equipped.
        EXPECT_EQ(Pixel(10, 68), c.tool ? 0x3333 : 0);
        EXPECT_EQ(Pixel(11, 70), c.tool ? 0x4444 : 0);
        // The box at (155,18) is drawn only when showMessage is set.
        EXPECT_EQ(Pixel(155, 18), c.message ? 0x5555 : 0);
    }
}

TEST_F(StatusInGame, LoadGameRestoresInventoryLevelAndEquipment) {
    tItemInformation sword, bow;
    sword.ResourceName = "sword1";
    sword.ID = 101;
    sword.Kind = KindSword;
    sword.StrengthBonus = 2;
    bow.ResourceName = "bow";
    bow.ID = 141;
    bow.Kind = KindShootingTool;
    bow.Ammo = 15;
    for (const tItemInformation* item : {&sword, &bow}) {
        const auto bytes = writers::WriteItemFile(*item);
        // Each item is written as its own .itm file under Items, named from ResourceName;
        // allresources.res then lists both files.
        std::ofstream(dir_ / "Items" / (item->ResourceName + ".itm"), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    std::ofstream(dir_ / "Items" / "allresources.res") << "sword1.itm\nbow.itm\n";
    const std::string table = "lvl: 1\na 0\nb 1\nc 10\nd 0\ne 0\nf 10\ng default\nh 0\n"
                              "lvl: 2\na 2\nb 3\nc 20\nd 5\ne 0\nf 30\ng default\nh 0\n";
    // The level table is packed into the data archive under the name the game opens; the c of 20
    // in the level-2 row equals the maxHitPoints expected after the load.
    game_->DataArchive = tStuff::FromMemory(
        writers::WriteStuff({{"playerinfo.txt", std::vector<uint8_t>(table.begin(), table.end())}}),
        "maps_n_levels_n_junk.stuff");
    SetLogSink([](const std::string&) {}); // no start-up script here
    game_->World = std::make_unique<tworld>(*game_);
    SetLogSink({});
    // No townitems file exists in the data folder, so the two items restored below can only come
    // through the save's itemlist variable naming allresources.
    game_->World->levelInfo.itemlist = "townitems";

    writers::SavedGameSource source;
    source.x = 64;
    source.y = 96;
    source.equipped = {0, 101, 0, 0, 141};
    source.toolAmmo = 4;
    source.experience = 40;
    source.gold = 77;
    source.hitPoints = 9;
    source.level = 2;
    source.variables = {"itemlist = \"allresources\"", "cavekey = true"};
    source.inventory = {"giveitem(bow,1)", "giveitem(sword1,1)"};
    source.equipLines = {"equipitem(sword1,101)", "equipitem(bow,141)"};
    const fs::path save = dir_ / "slot1.sav";
    ASSERT_TRUE(files::WriteAtomic(save.string(), writers::WriteSavedGame(source)));

    PlayerStats stats;
    // A helmet number set before the load, which has to be cleared because the save equips no
    // helmet.
    stats.equipment.numbers[SlotHelmet] = 5;
    // LoadGame reaches the hero through this hook, so it must return the same stats the test
    // checks.
    ItemServicesOf(*game_)->HeroStats = [&stats](PlayContext&) { return &stats; };
    SavedPlayer saved;
    std::vector<EquipChange> changes;
    ASSERT_TRUE(LoadGame(*game_, stats, save.string(), saved, changes));
    EXPECT_EQ(stats.level, 2);
    EXPECT_EQ(stats.maxHitPoints, 20);
    EXPECT_EQ(stats.hitPoints, 9);
    EXPECT_EQ(stats.gold, 77);
    ASSERT_EQ(stats.PlayerResourceList.Count(), 2);
    // In the bag's saved order, not reversed by the load.
    EXPECT_EQ(stats.PlayerResourceList.GetNode(0)->ID, 141);
    EXPECT_EQ(stats.PlayerResourceList.GetNode(1)->ID, 101);
    EXPECT_EQ(stats.equipment.Sword(), 101);
    EXPECT_EQ(stats.equipment.Helmet(), 0);
    // The 2 is the sword's StrengthBonus, counted because the load equips the sword.
    EXPECT_EQ(stats.attackStrength, 3 + 2);
    // The bow's item file says 15, but the save's ammunition count of 4 replaces it.
    EXPECT_EQ(stats.PlayerResourceList.FindItemNumber(141)->Ammo, 4);
    // One change for each of the two equipitem lines.
    EXPECT_EQ(changes.size(), 2u);
    EXPECT_EQ(saved.startX, 64);
    EXPECT_EQ(game_->World->levelInfo.scriptFlag, 0);

    // A save that cannot be read changes nothing.
    std::vector<std::string> log;
    SetLogSink([&log](const std::string& line) { log.push_back(line); });
    // A missing file gives one log line and leaves the inventory loaded above as it was.
    EXPECT_FALSE(LoadGame(*game_, stats, (dir_ / "missing.sav").string(), saved, changes));
    SetLogSink({});
    EXPECT_EQ(log.size(), 1u);
    EXPECT_EQ(stats.PlayerResourceList.Count(), 2);
}

} // namespace
} // namespace kov
