// The walkthrough's shop leg (tests/walkthrough/legs/03a-the-shop.txt) played on its own after the first
// three legs (New Game, the elder, the sword and the coins of the tin): to the town shop, a Red Potion
// bought with the tin's gold, and back to the very spot where the sword leg left the hero.
//
// The walkthrough plays the same leg in its run and checks the potion, the gold and the shop; this test
// also checks the exact spot he comes back to and that the shop is closed again.
#include "actors/Player.h"
#include "items/ItemServices.h"
#include "shell/screens/Screens.h"
#include "support/GameHarness.h"
#include "support/Process.h"
#include "world/Script.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace kov {
namespace {

namespace fs = std::filesystem;

constexpr uint32_t kHoldMs = 3000;
constexpr int32_t kRedPotion = 152;
constexpr int32_t kTinGold = 25; // the elder's tin, the hero's only gold when the sword leg ends

fs::path WalkthroughDir() {
    return fs::path(KOVRANT_CONTENT_DIR).parent_path() / "tests" / "walkthrough";
}

// The aside's events shifted to start at `at`, and its length.
std::string Shifted(const fs::path& file, uint32_t at, uint32_t& ends) {
    std::ifstream in(file);
    std::string out;
    ends = 0;
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string first, second;
        words >> first >> second;
        if (first == "#" && second == "ends") {
            words >> ends;
        } else if (!first.empty() && std::isdigit(static_cast<unsigned char>(first[0]))) {
            const std::string rest = line.substr(line.find(' '));
            out += std::to_string(at + std::stoul(first)) + rest + "\n";
        }
    }
    return out;
}

int Carried(const tPlayer& hero, int32_t id) {
    const tItemInformation* item = hero.stats.PlayerResourceList.FindItemNumber(uint16_t(id));
    return item ? int(item->Quantity) : 0;
}

TEST(WalkthroughAside, TheShopSellsARedPotionForTheTinsGold) {
    // Legs 1 to 3, then the shop's leg.
    const test::RunResult legs = test::RunCommand((WalkthroughDir() / "legs.sh").string() + " join 4");
    ASSERT_EQ(legs.exitCode, 0) << legs.output;
    const size_t mark = legs.output.rfind("starts at ");
    ASSERT_NE(mark, std::string::npos);
    const uint32_t start = uint32_t(std::stoul(legs.output.substr(mark + 10)));
    uint32_t ends = 0;
    const std::string aside = Shifted(WalkthroughDir() / "legs" / "03a-the-shop.txt", start, ends);
    ASSERT_GT(ends, 0u) << "legs/03a-the-shop.txt: missing, or without its \"# ends N\" line";

    test::GameHarness harness(legs.output + aside);
    Game& game = harness.game();
    std::set<std::string> modes;
    auto playUntil = [&](uint32_t ms) {
        while (harness.Elapsed() < ms && !game.QuitRequested) {
            harness.RunFor(25);
            modes.insert(harness.Mode());
        }
    };
    playUntil(start);
    tPlayer* hero = FindHero(game);
    ASSERT_NE(hero, nullptr);
    ASSERT_EQ(hero->stats.gold, kTinGold) << "the sword leg ends with the tin's coins";
    ASSERT_EQ(Carried(*hero, kRedPotion), 0);
    const int32_t x = hero->x, y = hero->y;

    playUntil(start + ends);
    EXPECT_TRUE(modes.contains("ShopTick")) << "the shop opened";
    ASSERT_NE(game.World, nullptr);
    EXPECT_TRUE(script::ConditionHolds("metshopkeeper = true", game.World->variables));
    const tItemmList* catalogue = ItemCatalogueOf(game);
    const tItemInformation* potion = catalogue ? catalogue->FindItemNumber(kRedPotion) : nullptr;
    ASSERT_NE(potion, nullptr);
    for (const char* when : {"when the aside ends", "3 s later"}) {
        SCOPED_TRACE(when);
        hero = FindHero(game);
        ASSERT_NE(hero, nullptr);
        EXPECT_EQ(harness.Mode(), "PlayMode");
        EXPECT_EQ(game.World->current ? game.World->current->info.map : "", "town");
        EXPECT_EQ(hero->x, x) << "back where the sword leg left him";
        EXPECT_EQ(hero->y, y);
        EXPECT_EQ(Carried(*hero, kRedPotion), 1);
        EXPECT_EQ(hero->stats.gold, kTinGold - potion->BuyPrice);
        EXPECT_FALSE(game.screens->shop.IsOpen());
        playUntil(start + ends + kHoldMs);
    }
}

} // namespace
} // namespace kov
