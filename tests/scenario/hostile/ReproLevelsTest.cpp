// The hostile levels and configurations, each played in the real game headless: the game goes on, the
// numbers stay in the range the game computes with, and the hero's state is what a player would expect.
#include "ReproData.h"

#include "actors/Player.h"
#include "core/IntUtils.h"
#include "support/GameHarness.h"
#include "world/MapObjects.h"
#include "world/World.h"

#include <algorithm>
#include <functional>

namespace kov {
namespace {

using test::GameHarness;
using test::LogCatcher;
using test::ReproData;
using test::ReadRepro;

struct Played {
    std::unique_ptr<GameHarness> harness;
    Game& game() { return harness->game(); }
    tPlayer* hero() { return FindHero(game()); }
};

// Starts a new game in level with the data folder's extra entries; the first second is played.
Played Play(ReproData& data, const std::string& level, Options options = {}, bool mustPlay = true) {
    options.level = level;
    options.dataDir = data.Write();
    Played played{std::make_unique<GameHarness>("", options)};
    const bool playing = played.harness->RunUntilMode("PlayMode", 2000);
    if (mustPlay) {
        EXPECT_TRUE(playing) << level;
    }
    played.harness->RunFor(1000);
    return played;
}

const tobj* FindObject(Game& game, const std::function<bool(const tobj&)>& wanted) {
    const tobj* found = nullptr;
    game.World->objects.ForEach([&](const tobj& object) {
        if (!found && wanted(object)) found = &object;
    });
    return found;
}

TEST(ReproLevels, HugeNumbersInLevelScriptsAreHeldInRangeAndTheGamePlaysOn) {
    struct Case {
        const char* file;
        std::function<void(Played&)> check;
    } cases[] = {
        {"ub-heal.lvl",
         [](Played& p) { EXPECT_EQ(p.hero()->stats.hitPoints, p.hero()->stats.maxHitPoints); }},
        {"ub-addexp.lvl",
         [](Played& p) { EXPECT_EQ(p.hero()->stats.experience, kFileNumberLimit + 1); }},
        {"ub-fields-rect.lvl",
         [](Played& p) {
             const tobj* talk = FindObject(p.game(), [](const tobj& o) { return o.id == IdConditionTalk; });
             ASSERT_NE(talk, nullptr);
             EXPECT_EQ(talk->width, 2 * kFileNumberLimit);
             EXPECT_EQ(talk->x, 0);
         }},
        {"ub-monster-rect.lvl",
         [](Played& p) {
             const tobj* monster =
                 FindObject(p.game(), [](const tobj& o) { return o.x < -kFileNumberLimit / 2; });
             ASSERT_NE(monster, nullptr);
             EXPECT_GE(monster->x, -kFileNumberLimit - 1000);
         }},
        {"ub-opendoors-warp.lvl",
         [](Played& p) {
             // The warp covers the start: the hero arrives far away, at the clamped position.
             EXPECT_EQ(p.game().World->arrivalX, kFileNumberLimit);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        ReproData data;
        data.Entry("repro.lvl", ReadRepro(c.file));
        data.Entry("evil.lvl", "map = town\ntileset = town\n");
        Played played = Play(data, "repro");
        ASSERT_NE(played.hero(), nullptr);
        c.check(played);
        // Seconds later the game still runs and the numbers still hold.
        played.harness->RunFor(3000);
        EXPECT_EQ(played.harness->Mode(), "PlayMode");
        ASSERT_NE(played.hero(), nullptr);
        c.check(played);
    }
}

TEST(ReproLevels, AFarStartPositionFromGameCfgOrTheCommandLineIsHeldInRange) {
    struct Case {
        const char* name;
        bool fromConfig;
        int32_t atX;
    } cases[] = {{"game.cfg", true, 0}, {"--at", false, INT32_MIN}, {"--at max", false, INT32_MAX}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReproData data;
        Options options;
        if (c.fromConfig) {
            data.Entry("game.cfg", ReadRepro("ub-camera-game.cfg"));
        } else {
            options.atX = c.atX;
            options.atY = 0;
        }
        // A start off the map may be refused with a message; either way the numbers are held in range.
        Played played = Play(data, "town", options, false);
        const int32_t expected = c.fromConfig || c.atX < 0 ? -kFileNumberLimit : kFileNumberLimit;
        EXPECT_EQ(played.game().StartX, expected);
        played.harness->RunFor(3000);
        if (played.harness->Mode() != "PlayMode") continue;
        ASSERT_NE(played.hero(), nullptr);
        // The camera stays on the level whatever the hero's position.
        EXPECT_GE(played.game().CameraX, 0);
        ASSERT_NE(played.game().World->current, nullptr);
        const int32_t right = played.game().World->current->pixelWidth - played.game().BackSprite.Width;
        EXPECT_LE(played.game().CameraX, std::max(0, right));
    }
}

TEST(ReproLevels, AddHealthBelowZeroKillsTheHeroAsABlowWould) {
    ReproData data;
    data.Entry("repro.lvl", ReadRepro("negative-hp.lvl"));
    Played played = Play(data, "repro");
    tPlayer* hero = played.hero();
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(hero->stats.hitPoints, 0);
    played.harness->RunFor(4000);
    hero = played.hero();
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(hero->stats.hitPoints, 0);
    EXPECT_TRUE(hero->dead);
    EXPECT_EQ(hero->action, hero->DeathAction);
}

TEST(ReproLevels, AScriptThatFansOutIsStoppedWithOneLogLine) {
    ReproData data;
    data.Entry("evil.lvl", ReadRepro("hang-fanout/evil.lvl"));
    data.Entry("fan.readlevel", ReadRepro("hang-fanout/fan.readlevel"));
    LogCatcher log;
    Played played = Play(data, "evil");
    ASSERT_NE(played.hero(), nullptr);
    EXPECT_EQ(log.Count("stopped after"), 1u);
    // The nesting limit is reached many times; the log says so once with a count, not thousands of times.
    EXPECT_LT(log.lines.size(), 200u);
    played.harness->RunFor(3000);
    EXPECT_EQ(played.harness->Mode(), "PlayMode");
}

TEST(ReproLevels, ALevelOfTenThousandObjectsPlaysWithTheObjectsInDrawingOrder) {
    std::string level = "map = town\ntileset = town\n";
    uint32_t seed = 12345;
    for (int i = 0; i < 10000; ++i) {
        seed = seed * 1103515245u + 12345u;
        const int y = int(seed >> 16) % 2000, x = int(seed >> 8) % 2000;
        level += "createwarp(displaytext, \"hello\", " + std::to_string(x) + ", " + std::to_string(y) + ", " +
                 std::to_string(x + 4) + ", " + std::to_string(y + 4) + ", 0, 0, \"\", 0)\n";
    }
    ReproData data;
    data.Entry("crowd.lvl", level);
    Played played = Play(data, "crowd");
    played.harness->RunFor(2000);
    EXPECT_EQ(played.harness->Mode(), "PlayMode");
    EXPECT_GE(played.game().World->objects.Count(), 10000u);
    int32_t lastY = INT32_MIN;
    bool ordered = true;
    played.game().World->objects.ForEach([&](const tobj& o) {
        ordered = ordered && o.y >= lastY;
        lastY = o.y;
    });
    EXPECT_TRUE(ordered);
}

} // namespace
} // namespace kov
