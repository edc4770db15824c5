// The town shop played headless like a player: from the street through the shop door, Space at the
// counter, the shopkeeper's greeting, then a Red Potion bought and a Healing Herb sold, with the keyboard,
// the game controller and the mouse; the gold moves by the prices, and the play comes back and stays.
#include "actors/Player.h"
#include "gui/Buttons.h"
#include "gui/TextDisplays.h"
#include "items/ItemServices.h"
#include "items/PlayerStatus.h"
#include "shell/screens/Screens.h"
#include "support/GameHarness.h"
#include "world/Script.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <string>

namespace kov {
namespace {

constexpr int kStartGold = 50;
constexpr int32_t kPotion = 152;
constexpr int32_t kHerb = 151;

// The way in: up the street into the shop door, then up to the counter, Space; the greeting is closed
// with Enter. The shop is open from about 4.7 s.
constexpr const char* kToTheCounter = "300 down UP\n1500 up UP\n3000 down UP\n3300 up UP\n3600 press SPACE\n"
                                      "4400 press ENTER\n";

int Carried(const tPlayer& hero, int32_t id) {
    const tItemInformation* item = hero.stats.PlayerResourceList.FindItemNumber(uint16_t(id));
    return item ? int(item->Quantity) : 0;
}

int Price(Game& game, int32_t id, bool buying) {
    const tItemmList* catalogue = ItemCatalogueOf(game);
    const tItemInformation* item = catalogue ? catalogue->FindItemNumber(uint16_t(id)) : nullptr;
    return item ? (buying ? item->BuyPrice : item->SellPrice) : -1;
}

struct Visit {
    const char* name;
    const char* trade; // after the shop opened: times from the start of the run
    bool boughtPotion;
    bool soldHerb;
};

// In the catalogue the herb comes second and the potion third (kinds in order, cheaper first); in the
// bag, after the purchase, the potion first and the herb second.
TEST(ShopScenario, WalkInBuyAPotionAndSellAHerb) {
    const Visit visits[] = {
        {"keyboard",
         "5000 press DOWN\n5200 press ENTER\n6000 press RIGHT\n6200 press RIGHT\n6400 press RIGHT\n"
         "6600 press ENTER\n7400 press RIGHT\n7600 press ENTER\n8400 press ESC\n9200 press DOWN\n"
         "9400 press DOWN\n9600 press ENTER\n10400 press RIGHT\n10600 press RIGHT\n10800 press ENTER\n"
         "11600 press RIGHT\n11800 press ENTER\n12600 press ESC\n13400 press ESC\n",
         true, true},
        // Button 2 in taps: held, it repeats (back, then out of the shop), and in play it opens the inventory.
        {"controller",
         "5000 joy 2\n5025 joy 5\n5200 joybutton 3 down\n5250 joybutton 3 up\n6000 joy 6\n6025 joy 5\n"
         "6200 joy 6\n6225 joy 5\n6400 joy 6\n6425 joy 5\n6600 joybutton 3 down\n6650 joybutton 3 up\n"
         "7400 joy 6\n7425 joy 5\n7600 joybutton 3 down\n7650 joybutton 3 up\n8400 joybutton 2 down\n"
         "8425 joybutton 2 up\n9200 joybutton 2 down\n9225 joybutton 2 up\n",
         true, false},
        {"mouse",
         "5000 click 100 214\n6200 click 318 132\n7400 click 338 248\n8400 click 100 250\n"
         "9400 click 486 132\n10400 click 338 248\n11400 click 632 472\n",
         true, true},
        {"mouse, choosing No",
         "5000 click 100 214\n6200 click 318 132\n7400 click 466 248\n8400 click 632 472\n", false, false},
    };
    for (const Visit& visit : visits) {
        SCOPED_TRACE(visit.name);
        Options options;
        options.level = "town";
        options.atX = 176;
        options.atY = 810;
        test::GameHarness harness(std::string(kToTheCounter) + visit.trade, options);
        Game& game = harness.game();
        harness.RunFor(200);
        tPlayer* hero = FindHero(game);
        ASSERT_NE(hero, nullptr);
        hero->stats.gold = kStartGold;
        if (tItemmList* catalogue = ItemCatalogueOf(game)) GetItem(hero->stats, *catalogue, "herb", 1);
        ASSERT_EQ(Carried(*hero, kHerb), 1);

        ASSERT_TRUE(harness.RunUntilMode("ShopTick", 5000)) << "Space at the counter opened the shop";
        ASSERT_NE(game.World, nullptr);
        EXPECT_EQ(game.World->levelInfo.map, "shop");
        EXPECT_TRUE(script::ConditionHolds("metshopkeeper = true", game.World->variables))
            << "he was greeted";
        EXPECT_EQ(game.screens->shop.ReturnMode().name, std::string("PlayMode"));
        const int potionPrice = Price(game, kPotion, true), herbPrice = Price(game, kHerb, false);
        ASSERT_GT(potionPrice, 0);
        ASSERT_GT(herbPrice, 0);

        // Between the purchase and the sale: one potion more, its price paid.
        bool sawPotionBought = false;
        while (harness.Elapsed() < 8300) {
            hero = FindHero(game);
            ASSERT_NE(hero, nullptr);
            if (Carried(*hero, kPotion) == 1 && hero->stats.gold == kStartGold - potionPrice)
                sawPotionBought = true;
            harness.RunFor(25);
        }
        EXPECT_EQ(sawPotionBought, visit.boughtPotion);

        harness.RunFor(15000 - harness.Elapsed());
        EXPECT_EQ(harness.Mode(), "PlayMode") << "the shop closed and the play is back";
        EXPECT_FALSE(game.screens->shop.IsOpen());
        hero = FindHero(game);
        ASSERT_NE(hero, nullptr);
        const int gold =
            kStartGold - (visit.boughtPotion ? potionPrice : 0) + (visit.soldHerb ? herbPrice : 0);
        EXPECT_EQ(hero->stats.gold, gold);
        EXPECT_EQ(Carried(*hero, kPotion), visit.boughtPotion ? 1 : 0);
        EXPECT_EQ(Carried(*hero, kHerb), visit.soldHerb ? 0 : 1);
        const int32_t x = hero->x, y = hero->y;

        harness.RunFor(3000);
        EXPECT_EQ(harness.Mode(), "PlayMode") << "seconds later";
        hero = FindHero(game);
        ASSERT_NE(hero, nullptr);
        EXPECT_EQ(hero->stats.gold, gold);
        EXPECT_EQ(hero->x, x);
        EXPECT_EQ(hero->y, y);
    }
}

// The greeting comes once a game; the second visit to the counter opens the shop at once.
TEST(ShopScenario, TheShopkeeperGreetsOnceAndTheCounterOpensTheShopEveryTime) {
    Options options;
    options.level = "shop";
    options.atX = 208;
    options.atY = 160;
    test::GameHarness harness(
        "500 press SPACE\n1500 press ENTER\n2200 press ENTER\n3000 press ESC\n4000 press SPACE\n"
        "5000 press ESC\n",
        options);
    Game& game = harness.game();
    ASSERT_NE(game.Displays, nullptr);
    int greetings = 0;
    std::string last;
    game.Displays->OnFrame = [&](const TextDisplays& display) {
        if (display.Text() != last && display.Text().find("Welcome to my shop") != std::string::npos)
            ++greetings;
        last = display.Text();
    };
    harness.RunFor(400);
    const uint16_t underThePanel = harness.Pixel(320, 474); // below the shop's panel, where the talk box stood
    ASSERT_TRUE(harness.RunUntilMode("ShopTick", 2500));
    harness.RunFor(300);
    EXPECT_EQ(harness.Pixel(320, 474), underThePanel) << "the shop opens over the play, not over the greeting";
    harness.RunFor(3500 - harness.Elapsed());
    EXPECT_EQ(harness.Mode(), "PlayMode") << "Escape on the side buttons left the shop";
    harness.RunFor(4400 - harness.Elapsed());
    EXPECT_EQ(harness.Mode(), "ShopTick") << "the counter opened the shop again, without a greeting";
    harness.RunFor(6000 - harness.Elapsed());
    EXPECT_EQ(harness.Mode(), "PlayMode");
    EXPECT_EQ(greetings, 1);
}

} // namespace
} // namespace kov
