// After the last fight: the throne hall's north-west gate stands open, the trail west follows
// Ostmaril's prints along the briars to the old bridge, and the bridge ends the story with the ending's
// pages and then the finish screen. While he holds the keep the gate stays shut. Played headless on the
// built data; the hero walks by held keys, as a player does.
#include "actors/Boss.h"
#include "actors/Player.h"
#include "platform/VirtualKeys.h"
#include "shell/MainLoop.h"
#include "shell/screens/Screens.h"
#include "support/GameHarness.h"
#include "world/MapObjects.h"
#include "world/Script.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace kov {
namespace {

// The trail's way in and out (content/levels/castlegate.lvl and trail.lvl).
constexpr int32_t kGateColumn = 2, kGateRow = 1;          // the north-west gate of the throne hall
constexpr int32_t kBelowGateX = 80, kBelowGateY = 100;    // where the trail brings him back
constexpr int32_t kTrailArrivalX = 1090, kTrailArrivalY = 232;

tBoss* FindBoss(Game& game) {
    tBoss* found = nullptr;
    if (game.World)
        game.World->objects.ForEach([&](const tobj& o) {
            if (auto* boss = dynamic_cast<const tBoss*>(&o)) found = const_cast<tBoss*>(boss);
        });
    return found;
}

class Trail {
public:
    explicit Trail(int32_t x, int32_t y, const std::string& script = "") {
        Options options;
        options.level = "castlegate";
        options.atX = x;
        options.atY = y;
        harness_ = std::make_unique<test::GameHarness>(script, options);
        harness_->RunFor(300);
        if (!Hero()) throw std::runtime_error("no hero in the castle");
        Hero()->stats.maxHitPoints = Hero()->stats.hitPoints = 999; // the way, not the fights
    }
    Game& game() { return harness_->game(); }
    tPlayer* Hero() { return FindHero(game()); }
    test::GameHarness& harness() { return *harness_; }
    std::string Level() { return game().World && game().World->current ? game().World->current->info.map : ""; }
    bool Holds(const char* condition) { return script::ConditionHolds(condition, game().World->variables); }
    int32_t Tile(int32_t column, int32_t row) { return game().World->current->GetTile(column, row); }

    // Walks toward (x, y), across first, until he is there, the level changes, the game leaves play or
    // ms pass. Answers whether he got there in the same level.
    bool WalkTo(int32_t x, int32_t y, uint32_t ms) {
        const std::string level = Level();
        for (uint32_t t = 0; t < ms; t += 25) {
            tPlayer* hero = Hero();
            if (!hero || Level() != level || harness_->Mode() != "PlayMode") return false;
            const int32_t dx = x - hero->x, dy = y - hero->y;
            if (std::abs(dx) <= 4 && std::abs(dy) <= 4) return true;
            if (std::abs(dx) > 4) harness_->keys().Press(dx < 0 ? vk::Left : vk::Right, 25);
            else harness_->keys().Press(dy < 0 ? vk::Up : vk::Down, 25);
            harness_->RunFor(25);
        }
        return false;
    }
    // Holds one direction for ms, or until the level changes.
    void Walk(int key, uint32_t ms) {
        const std::string level = Level();
        for (uint32_t t = 0; t < ms && Level() == level && harness_->Mode() == "PlayMode"; t += 25) {
            harness_->keys().Press(key, 25);
            harness_->RunFor(25);
        }
    }

    // Up to the throne, his speeches (Enter), a last stroke, the farewell: the hall comes back empty.
    void BeatOstmaril() {
        harness_->RunFor(9000);
        tBoss* boss = FindBoss(game());
        ASSERT_NE(boss, nullptr) << "the throne brought him";
        boss->hitPoints = 1;
        boss->state = tBoss::Wait;
        game().World->objects.AddTail(std::make_unique<tField>(IdHitField, boss->x, boss->y, 60, 60, 3, 20, Hero()));
        harness_->RunFor(8000);
        ASSERT_TRUE(Holds("ostalive = 1"));
        ASSERT_EQ(FindBoss(game()), nullptr);
        ASSERT_EQ(harness_->Mode(), "PlayMode");
    }

private:
    std::unique_ptr<test::GameHarness> harness_;
};

std::string ToTheThroneAndThroughTheWords() {
    std::string script = "500 down UP\n3500 up UP\n";
    for (int t = 4000; t < 20000; t += 400) script += std::to_string(t) + " press ENTER\n";
    return script;
}

TEST(Trail, TheNorthWestGateStaysShutWhileOstmarilHoldsTheKeep) {
    Trail trail(kBelowGateX, kBelowGateY);
    ASSERT_TRUE(trail.Holds("ostalive = 0"));
    const int32_t shut = trail.Tile(kGateColumn, kGateRow);
    trail.Walk(vk::Up, 2000);
    EXPECT_EQ(trail.Level(), "castlegate");
    EXPECT_EQ(trail.Tile(kGateColumn, kGateRow), shut) << "the gate opened";
    EXPECT_GE(trail.Hero()->y, 50) << "he walked into the wall";
    trail.Walk(vk::Up, 3000);
    EXPECT_EQ(trail.Level(), "castlegate");
    EXPECT_EQ(trail.Tile(kGateColumn, kGateRow), shut);
}

TEST(Trail, FromTheBeatenBossThroughTheWestGateAlongTheTrailToTheBridgeAndTheEnd) {
    Trail trail(368, 300, ToTheThroneAndThroughTheWords());
    ASSERT_NO_FATAL_FAILURE(trail.BeatOstmaril());
    Game& game = trail.harness().game();

    // The empty throne no longer ends the story: it says where he went.
    ASSERT_TRUE(trail.WalkTo(384, 200, 5000)) << trail.Hero()->x << "," << trail.Hero()->y << " " << trail.harness().Mode();
    trail.Walk(vk::Up, 1500);
    EXPECT_NE(trail.Hero()->stats.messageText.find("fled west"), std::string::npos)
        << trail.Hero()->stats.messageText;
    trail.harness().RunFor(3000);
    EXPECT_EQ(trail.harness().Mode(), "PlayMode");
    EXPECT_EQ(trail.Level(), "castlegate");

    // The north-west gate opens before him and lets him out onto the trail.
    ASSERT_TRUE(trail.WalkTo(384, 180, 3000)); // between the pillars, clear of the throne
    ASSERT_TRUE(trail.WalkTo(kBelowGateX, kBelowGateY, 8000));
    trail.Walk(vk::Up, 3000);
    EXPECT_EQ(trail.Level(), "trail");
    EXPECT_NEAR(trail.Hero()->x, kTrailArrivalX, 8);
    EXPECT_NEAR(trail.Hero()->y, kTrailArrivalY, 8);
    trail.harness().RunFor(3000);
    EXPECT_EQ(trail.Level(), "trail") << "he stays on the trail";
    EXPECT_EQ(trail.harness().Mode(), "PlayMode");

    // Back east into the hall, below the gate, and out again.
    trail.Walk(vk::Right, 2000);
    EXPECT_EQ(trail.Level(), "castlegate");
    EXPECT_NEAR(trail.Hero()->x, kBelowGateX, 8);
    EXPECT_NEAR(trail.Hero()->y, kBelowGateY, 8);
    trail.harness().RunFor(3000);
    EXPECT_EQ(trail.Level(), "castlegate") << "he stays in the hall";
    trail.Walk(vk::Up, 3000);
    ASSERT_EQ(trail.Level(), "trail");

    // West along the path, past the scorched grass, onto the old bridge: the ending.
    bool sawHisPrints = false;
    for (uint32_t t = 0; t < 30000 && trail.harness().Mode() == "PlayMode"; t += 25) {
        tPlayer* hero = trail.Hero();
        ASSERT_NE(hero, nullptr);
        sawHisPrints = sawHisPrints || hero->stats.messageText.find("scorched") != std::string::npos;
        const int32_t dy = kTrailArrivalY - hero->y;
        trail.harness().keys().Press(std::abs(dy) > 6 ? (dy < 0 ? vk::Up : vk::Down) : vk::Left, 25);
        trail.harness().RunFor(25);
    }
    EXPECT_TRUE(sawHisPrints) << "the trail shows where he passed";
    ASSERT_EQ(trail.harness().Mode(), "Ending");
    EXPECT_EQ(trail.Level(), "trail");
    EXPECT_LT(trail.Hero()->x, 240) << "at the bridge";
    const EndingSequence& ending = game.screens->ending;
    trail.harness().RunFor(3000);
    EXPECT_EQ(trail.harness().Mode(), "Ending");
    EXPECT_EQ(ending.Page(), 1);
    EXPECT_EQ(ending.Caption()[0], "West through the briars the KOVRANT followed");

    ASSERT_TRUE(trail.harness().RunUntilMode("FinishScreenMode", 50000));
    trail.harness().RunFor(3000);
    EXPECT_EQ(trail.harness().Mode(), "FinishScreenMode") << "it stays until the player chooses";
    EXPECT_FALSE(game.QuitRequested);
}

} // namespace
} // namespace kov
