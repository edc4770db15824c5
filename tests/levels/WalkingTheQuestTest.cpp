// The real game, headless, over the built quest: the hero walks through a door, off the town's edges into
// its neighbours, and back.
#include "support/GameHarness.h"
#include "world/World.h"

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

} // namespace
} // namespace kov
