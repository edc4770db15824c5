// The real game, headless, over the built quest: the hero walks through a door, off the town's edges into
// its neighbours, and back.
#include "actors/Player.h"
#include "support/GameHarness.h"
#include "world/Script.h"
#include "world/World.h"

#include <algorithm>

#include <gtest/gtest.h>

namespace kov {
namespace {

struct Walk {
    const char* name;
    int32_t x, y;      // where the game starts in the town
    const char* keys;  // held from 300 ms on
    const char* level; // where the hero ends up
};

class WalkingTheQuest : public ::testing::TestWithParam<Walk> {};

TEST_P(WalkingTheQuest, TheHeroArrives) {
    const Walk& walk = GetParam();
    Options options;
    options.level = "town";
    options.atX = walk.x;
    options.atY = walk.y;
    test::GameHarness harness(std::string("300 down ") + walk.keys + "\n", options);
    ASSERT_TRUE(harness.RunUntilMode("PlayMode", 2000));
    ASSERT_NE(harness.game().World, nullptr);
    uint32_t waited = 0;
    while (waited < 6000 &&
           !(harness.game().World->current && harness.game().World->current->info.map == walk.level)) {
        harness.RunFor(100);
        waited += 100;
    }
    ASSERT_NE(harness.game().World->current, nullptr);
    EXPECT_EQ(harness.game().World->current->info.map, walk.level);
}

INSTANTIATE_TEST_SUITE_P(Town, WalkingTheQuest,
                         ::testing::Values(Walk{"IntoTheEldersHouse", 176, 300, "UP", "house1"},
                                           Walk{"NorthToTheFields", 560, 40, "UP", "northfield"},
                                           Walk{"EastOverTheBridge", 1060, 430, "RIGHT", "eastfield"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Off the edges of the quest's outdoor maps, both ways. The hero must come in within two cells of the
// side he arrives by (walking east out of the east field he lands in the town east of the river, not on
// its far side), and stand there, in the neighbour, for five seconds after he lets go of the key.
struct EdgeWalk {
    const char* name;
    const char* from;
    int32_t x, y;    // start in the level he leaves
    const char* key; // held from 300 ms to holdUntil
    uint32_t holdUntil;
    const char* level; // where he ends up
    char side;         // the side of that level he comes in by: l, r, t or b
};

void PrintTo(const EdgeWalk& walk, std::ostream* os) {
    *os << walk.name;
}

class EdgeExits : public ::testing::TestWithParam<EdgeWalk> {};

TEST_P(EdgeExits, TheHeroArrivesAndStaysInTheNeighbour) {
    const EdgeWalk& walk = GetParam();
    Options options;
    options.level = walk.from;
    options.atX = walk.x;
    options.atY = walk.y;
    test::GameHarness harness(std::string("300 down ") + walk.key + "\n" + std::to_string(walk.holdUntil) +
                                  " up " + walk.key + "\n",
                              options);
    ASSERT_TRUE(harness.RunUntilMode("PlayMode", 2000));
    Game& game = harness.game();
    ASSERT_NE(game.World, nullptr);
    auto map = [&]() -> std::string { return game.World->current ? game.World->current->info.map : ""; };
    while (harness.Elapsed() < walk.holdUntil + 500 && map() != walk.level) harness.RunFor(25);
    ASSERT_EQ(map(), walk.level);
    const tPlayer* hero = FindHero(game);
    ASSERT_NE(hero, nullptr);
    const int32_t w = game.World->current->pixelWidth, h = game.World->current->pixelHeight;
    switch (walk.side) {
    case 'l':
        EXPECT_LE(hero->x, 64);
        EXPECT_EQ(hero->y, walk.y);
        break;
    case 'r':
        EXPECT_GE(hero->x, w - 64);
        EXPECT_EQ(hero->y, walk.y);
        break;
    case 't':
        EXPECT_LE(hero->y, 64);
        EXPECT_EQ(hero->x, walk.x);
        break;
    default:
        EXPECT_GE(hero->y, h - 80);
        EXPECT_EQ(hero->x, walk.x);
        break;
    }

    // Let go of the key and stand: still there, in the same spot, five seconds later.
    harness.RunFor(walk.holdUntil + 300 - std::min(harness.Elapsed(), walk.holdUntil));
    ASSERT_EQ(map(), walk.level);
    ASSERT_NE(FindHero(game), nullptr);
    const int32_t stoodX = FindHero(game)->x, stoodY = FindHero(game)->y;
    for (int second = 1; second <= 5; ++second) {
        harness.RunFor(1000);
        ASSERT_EQ(map(), walk.level) << second << " s after letting go";
        ASSERT_NE(FindHero(game), nullptr);
        EXPECT_EQ(FindHero(game)->x, stoodX) << second << " s after letting go";
        EXPECT_EQ(FindHero(game)->y, stoodY) << second << " s after letting go";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Quest, EdgeExits,
    ::testing::Values(EdgeWalk{"TownToNorthField", "town", 560, 40, "UP", 900, "northfield", 'b'},
                      EdgeWalk{"NorthFieldToTown", "northfield", 560, 720, "DOWN", 900, "town", 't'},
                      EdgeWalk{"TownToEastField", "town", 1060, 430, "RIGHT", 1400, "eastfield", 'l'},
                      EdgeWalk{"EastFieldToTown", "eastfield", 40, 430, "LEFT", 900, "town", 'r'}),
    [](const auto& info) { return std::string(info.param.name); });

// The town greets the hero the first time he crosses the square. The greeting sets its variable and
// nothing else: the town's ways out stay open, and walking on north still leads into the north field.
TEST(WalkingTheQuestGreeting, CrossingTheSquareKeepsTheTownsWaysOut) {
    Options options;
    options.level = "town";
    options.atX = 560;
    options.atY = 420;
    // Enter closes the greeting's text box; the hero walks on once it is closed.
    test::GameHarness harness(
        "300 down UP\n1800 press ENTER\n2100 press ENTER\n2400 up UP\n3000 down UP\n7000 up UP\n", options);
    ASSERT_TRUE(harness.RunUntilMode("PlayMode", 2000));
    Game& game = harness.game();
    ASSERT_NE(game.World, nullptr);
    ASSERT_TRUE(script::ConditionHolds("welcomed = false", game.World->variables));

    harness.RunFor(2500 - harness.Elapsed());
    ASSERT_NE(game.World->current, nullptr);
    ASSERT_EQ(game.World->current->info.map, "town");
    ASSERT_NE(FindHero(game), nullptr);
    EXPECT_LT(FindHero(game)->y, 320) << "walked over the square's greeting field";
    EXPECT_TRUE(script::ConditionHolds("welcomed = true", game.World->variables));
    EXPECT_EQ(game.World->current->info.up, "northfield");
    EXPECT_EQ(game.World->current->info.right, "eastfield");

    while (harness.Elapsed() < 7000 && game.World->current->info.map != "northfield") harness.RunFor(25);
    ASSERT_EQ(game.World->current->info.map, "northfield");
    harness.RunFor(5000);
    ASSERT_NE(game.World->current, nullptr);
    EXPECT_EQ(game.World->current->info.map, "northfield") << "five seconds later";
    EXPECT_EQ(game.World->current->info.down, "town");
}

} // namespace
} // namespace kov
