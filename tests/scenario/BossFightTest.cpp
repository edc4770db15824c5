// The last fight on the built data: before the throne of the castle Ostmaril rises, speaks and fights;
// beaten, he says farewell, the hall comes back empty and the throne tells where he fled (the story ends
// on the trail west, tests/scenario/TrailTest.cpp).
#include "actors/Boss.h"
#include "actors/Player.h"
#include "shell/MainLoop.h"
#include "support/GameHarness.h"
#include "world/MapObjects.h"
#include "world/Script.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <string>

namespace kov {
namespace {

tBoss* FindBoss(Game& game) {
    tBoss* found = nullptr;
    if (game.World)
        game.World->objects.ForEach([&](const tobj& o) {
            if (auto* boss = dynamic_cast<const tBoss*>(&o)) found = const_cast<tBoss*>(boss);
        });
    return found;
}

std::string Script() {
    // Up the carpet to the throne; Enter now and then for the words; up again to the empty throne.
    std::string script = "500 down UP\n3500 up UP\n";
    for (int t = 4000; t < 18000; t += 400) script += std::to_string(t) + " press ENTER\n";
    return script + "19000 down UP\n21000 up UP\n";
}

TEST(BossFight, BeforeTheThroneOstmarilFightsSaysFarewellAndTheEmptyThroneSaysHeFledWest) {
    Options options;
    options.level = "castlegate";
    options.atX = 368;
    options.atY = 300;
    test::GameHarness harness(Script(), options);
    Game& game = harness.game();
    harness.RunFor(300);
    tPlayer* hero = FindHero(game);
    ASSERT_NE(hero, nullptr);
    hero->stats.maxHitPoints = hero->stats.hitPoints = 999; // this test is about the story, not the balance
    EXPECT_TRUE(script::ConditionHolds("ostalive = 0", game.World->variables));

    harness.RunFor(9000);
    tBoss* boss = FindBoss(game);
    ASSERT_NE(boss, nullptr) << "the throne brought him";
    EXPECT_TRUE(script::ConditionHolds("atthrone = true", game.World->variables));
    hero = FindHero(game);
    ASSERT_NE(hero, nullptr);
    EXPECT_LT(hero->stats.hitPoints, 999) << "he fights";
    EXPECT_EQ(boss->dead, 0);

    // A last stroke.
    boss->hitPoints = 1;
    boss->state = tBoss::Wait;
    game.World->objects.AddTail(std::make_unique<tField>(IdHitField, boss->x, boss->y, 60, 60, 3, 20, hero));
    harness.RunFor(8000);
    EXPECT_TRUE(script::ConditionHolds("ostalive = 1", game.World->variables));
    EXPECT_EQ(FindBoss(game), nullptr);
    EXPECT_EQ(harness.Mode(), "PlayMode");
    harness.RunFor(1000);
    EXPECT_EQ(FindBoss(game), nullptr) << "the reloaded hall stays empty";

    // The empty throne: he fled west. The story goes on; it does not end here.
    hero = FindHero(game);
    ASSERT_NE(hero, nullptr);
    hero->SetPosition(384, 230);
    EXPECT_FALSE(harness.RunUntilMode("Ending", 4000)) << harness.Mode();
    EXPECT_EQ(harness.Mode(), "PlayMode");
    EXPECT_NE(hero->stats.messageText.find("fled west"), std::string::npos) << hero->stats.messageText;
    harness.RunFor(3000);
    EXPECT_EQ(harness.Mode(), "PlayMode");
    EXPECT_TRUE(script::ConditionHolds("gamewin = false", game.World->variables));
}

} // namespace
} // namespace kov
