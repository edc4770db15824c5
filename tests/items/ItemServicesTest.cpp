// Item commands of level scripts reaching the catalogue and the hero, and items lying on the map.
#include "items/ItemServices.h"
#include "items/PlayerStatus.h"
#include "items/Resource.h"
#include "platform/Log.h"
#include "platform/Platform.h"
#include "render/SpriteCache.h"
#include "render/Sprites.h"
#include "shell/Game.h"
#include "world/World.h"
#include "writers/ItemWriter.h"
#include "writers/StuffWriter.h"
#include "writers/VspWriter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace kov {
namespace {

namespace fs = std::filesystem;

// Pure red, green and blue in a 16-bit 5-6-5 layout; the sprite frames are filled with them, so
// one sampled pixel shows which frame was drawn.
constexpr uint16_t Red = 0xF800, Green = 0x07E0, Blue = 0x001F;

// The hero as the item commands see him: id 1, statistics, and a record of the items offered to him.
class HeroStandIn : public tobj, public PlayerStatsOwner, public ResourceTaker {
public:
    HeroStandIn() { id = 1; }
    PlayerStats& Stats() override { return stats; }
    // Only records the resource name and leaves stats untouched, so tests read offered to see what
    // reached the hero.
    void TakeResource(PlayContext&, tResource& resource) override {
        offered.push_back(resource.item.ResourceName);
    }
    PlayerStats stats;
    std::vector<std::string> offered;
};

tItemInformation Item(const std::string& key, int32_t id, int32_t kind, const std::string& sprite) {
    tItemInformation item;
    item.ResourceName = key;
    item.DisplayName = key;
    item.ID = id;
    item.Kind = kind;
    item.MapSpriteFile = sprite;
    item.FrameCount = 9; // replaced by the frames really loaded
    return item;
}

// Each test gets its own folder, named with the process id and the test name, holding three item
// files and two lists: town with sword1 and key1, and allresources with all three. Only potion has
// no map sprite.
class ItemServicesTest : public ::testing::Test {
protected:
    ItemServicesTest() {
        dir_ = fs::temp_directory_path() / ("kov-item-services-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_ / "Items");
        Write("sword1.itm", writers::WriteItemFile(Item("sword1", 101, KindSword, "msword")));
        Write("key1.itm", writers::WriteItemFile(Item("key1", 7, KindHealing, "mkey")));
        Write("potion.itm", writers::WriteItemFile(Item("potion", 152, KindHealing, "")));
        std::ofstream(dir_ / "Items" / "town.res") << "sword1.itm\nkey1.itm\n";
        std::ofstream(dir_ / "Items" / "allresources.res") << "sword1.itm\nkey1.itm\npotion.itm\n";

        platform_ = platform::CreateHeadlessPlatform(platform::BackendOptions{});
        Options options;
        options.headless = true;
        game_ = std::make_unique<Game>(*platform_, options, dir_.string());
        // A 640 by 480 back buffer with the view at 0,0 makes map coordinates equal screen
        // coordinates, which the drawing test relies on.
        CreateSprite(game_->BackSprite, 640, 480, true);
        game_->ViewX = 0;
        game_->ViewY = 0;
        // The sprite cache reads from an in-memory archive: msword has three 8 by 8 frames (red,
        // green, blue) and mkey one green frame.
        game_->SpriteCache = std::make_unique<titemlist>(tStuff::FromMemory(
            writers::WriteStuff({
                {"msword.vsp", writers::WriteVsp({writers::Image16(8, 8, Red), writers::Image16(8, 8, Green),
                                                  writers::Image16(8, 8, Blue)})},
                {"mkey.vsp", writers::WriteVsp({writers::Image16(10, 6, Green)})},
            }),
            "graphics.stuff"));
        SetLogSink([](const std::string&) {}); // no start-up script in this folder
        // The world is created while log output is discarded, then the default sink is put back.
        game_->World = std::make_unique<tworld>(*game_);
        SetLogSink({});
        // The world's object list owns the hero; hero_ is a plain pointer that must not be used
        // once that list is cleared.
        hero_ = static_cast<HeroStandIn*>(game_->World->objects.AddTail(std::make_unique<HeroStandIn>()));
        // Services are installed after the world and hero exist.
        InstallItemServices(*game_);
    }
    ~ItemServicesTest() override {
        // Objects are cleared before the game is destroyed, and the folder is removed last.
        game_->World->objects.Clear();
        game_.reset();
        fs::remove_all(dir_);
    }
    void Write(const std::string& name, const std::vector<uint8_t>& bytes) {
        std::ofstream(dir_ / "Items" / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    void Run(const std::string& script) {
        tworld& world = *game_->World;
        RunLevelScriptText(*game_, script, "test.lvl", world.levelInfo, world.variables, world.objects);
    }
    // Packs the strings into ScriptArgs in order; count ends as the number of strings given.
    ScriptArgs Args(std::vector<std::string> values) {
        ScriptArgs args;
        for (const std::string& v : values) args.values[size_t(args.count++)] = v;
        return args;
    }

    fs::path dir_;
    std::unique_ptr<platform::Platform> platform_;
    std::unique_ptr<Game> game_;
    HeroStandIn* hero_ = nullptr;
};

TEST_F(ItemServicesTest, InstallsOnceAndHoldsTheCatalogue) {
    ItemServices* services = ItemServicesOf(*game_);
    ASSERT_NE(services, nullptr);
    // A second install keeps the same services, and the catalogue the game hands out is the one
    // held by those services.
    InstallItemServices(*game_);
    EXPECT_EQ(ItemServicesOf(*game_), services);
    EXPECT_EQ(ItemCatalogueOf(*game_), &services->Catalogue);
    // The wrapped services are the game's own defaults.
    EXPECT_EQ(dynamic_cast<ItemServices*>(&services->Next()), nullptr);
}

TEST_F(ItemServicesTest, ScriptsLoadListsAndGiveAndTakeItems) {
    // Key lookup ignores case, since KEY1 finds key1; potion is in allresources but not in the
    // town list, so it is not given.
    Run("itemlist = town\ngiveitem(sword1,2)\ngiveitem(KEY1,1)\ngiveitem(potion,1)\n");
    tItemmList& catalogue = *ItemCatalogueOf(*game_);
    EXPECT_EQ(catalogue.Count(), 2);
    tItemmList& inventory = hero_->stats.PlayerResourceList;
    ASSERT_EQ(inventory.Count(), 2); // the potion is not in this level's catalogue
    EXPECT_EQ(inventory.FindItemNumber(101)->Quantity, 2);
    EXPECT_EQ(inventory.FindItemNumber(7)->Quantity, 1);

    ItemServices& services = *ItemServicesOf(*game_);
    struct Case {
        std::vector<int32_t> numbers;
        bool held;
    };
    // HasItems is true only when every listed number is held, and an empty list gives false.
    const Case cases[] = {{{101}, true}, {{101, 7}, true}, {{101, 152}, false}, {{}, false}};
    for (const Case& c : cases) EXPECT_EQ(services.HasItems(*game_, c.numbers), c.held);

    // loseitem names an inventory entry, 0 the item got last (the key); a lost item leaves the equipment.
    EquipItem(hero_->stats, 7);
    ASSERT_EQ(hero_->stats.equipment.Item(), 7);
    struct Loss {
        const char* line;
        bool keyHeld, swordHeld;
    };
    // Traced from sword and key: 2 removes nothing, 0 removes the key, 1 then removes nothing, and
    // a final 0 removes the sword, leaving the inventory empty.
    const Loss losses[] = {{"loseitem(2)\n", true, true}, // no such entry: nothing goes
                           {"loseitem(0)\n", false, true},
                           {"loseitem(1)\n", false, true},
                           {"loseitem(0)\n", false, false}};
    for (const Loss& loss : losses) {
        SCOPED_TRACE(loss.line);
        Run(loss.line);
        EXPECT_EQ(inventory.FindItem(7), loss.keyHeld);
        EXPECT_EQ(inventory.FindItem(101), loss.swordHeld);
        // Losing the key also clears the item slot it was equipped in.
        EXPECT_EQ(hero_->stats.equipment.Item(), loss.keyHeld ? 7 : 0);
    }
    EXPECT_EQ(inventory.Count(), 0);
}

TEST_F(ItemServicesTest, TheLoadingFlagLoadsEveryItem) {
    // With scriptFlag set, "itemlist = town" loads all three items instead of the two the town
    // list names.
    game_->World->levelInfo.scriptFlag = 1;
    Run("itemlist = town\n");
    EXPECT_EQ(ItemCatalogueOf(*game_)->Count(), 3);
}

TEST_F(ItemServicesTest, ItemsOnTheMapAnimateDrawAndAreOfferedToTheHero) {
    Run("itemlist = town\n");
    ItemServices& services = *ItemServicesOf(*game_);
    // An unknown key yields no object.
    EXPECT_EQ(services.CreateItem(*game_, Args({"thing", "nothing", "10", "10"}), false), nullptr);
    std::unique_ptr<tobj> made =
        services.CreateItem(*game_, Args({"thing", "Sword1", "100", "120", "a", "b", "3"}), true);
    ASSERT_NE(made, nullptr);
    auto* resource = dynamic_cast<tResource*>(made.get());
    ASSERT_NE(resource, nullptr);
    EXPECT_EQ(resource->id, KindSword);
    EXPECT_EQ(resource->number, 101);
    EXPECT_EQ(resource->item.FrameCount, 3);
    EXPECT_EQ(resource->item.MapX, 100);
    EXPECT_EQ(resource->item.InfoFile, "sword1.iteminfo");
    EXPECT_EQ(resource->count, 3);
    // Creating the item takes one reference on its sprite set in the cache.
    EXPECT_EQ(game_->SpriteCache->References("msword"), 1);
    tobj* placed = game_->World->objects.AddTail(std::move(made));

    // Each draw shows the next frame: from red the first draw shows green, then blue, then wraps
    // to red and green again.
    const uint16_t expected[] = {Green, Blue, Red, Green};
    for (uint16_t colour : expected) {
        placed->draw(*game_);
        EXPECT_EQ(game_->BackSprite.Surface->At(100, 120), colour);
    }
    // One calc step offers the item to the hero through TakeResource.
    placed->calc(*game_);
    EXPECT_EQ(hero_->offered, std::vector<std::string>{"sword1"});

    // Far outside the view nothing is drawn.
    FillSprite(game_->BackSprite, 0);
    // Moving the view 2000 pixels away puts the item far off screen, so the buffer must stay all
    // zero.
    game_->ViewX = 2000;
    placed->draw(*game_);
    for (uint16_t px : game_->BackSprite.Surface->pixels) ASSERT_EQ(px, 0);
    game_->World->objects.Clear();
    // Clearing the objects destroys the item and releases its sprite reference.
    EXPECT_EQ(game_->SpriteCache->References("msword"), 0);
}

} // namespace
} // namespace kov
