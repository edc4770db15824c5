// What playing the game from end to end found, each played again headless and checked for seconds after.
#include "audio/MusicPlayer.h"
#include "shell/Game.h"
#include "support/GameHarness.h"
#include "world/Objects.h"
#include "world/Script.h"
#include "world/TileMap.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <string>

namespace kov {
namespace {

Options StartAt(const std::string& level, int32_t x, int32_t y) {
    Options options;
    options.level = level;
    options.atX = x;
    options.atY = y;
    return options;
}

// M and S flip their setting once a press, however long a finger holds the key (a few ticks or many):
// flipping on every tick the key was down left the result to the parity of the hold.
TEST(PlayTesting, MusicAndSoundKeysFlipOncePerPress) {
    for (const uint32_t holdMs : {25u, 125u, 150u, 600u}) {
        SCOPED_TRACE("held " + std::to_string(holdMs) + " ms");
        const auto held = [holdMs](const char* key, uint32_t at) {
            return std::to_string(at) + " down " + key + "\n" + std::to_string(at + holdMs) + " up " + key + "\n";
        };
        const std::string press = held("S", 500) + held("M", 1500);
        test::GameHarness harness(press + "4000 down S\n4060 up S\n", StartAt("town", 560, 460));
        Game& game = harness.game();
        ASSERT_NE(game.MediaPlayer1, nullptr);
        const bool sound = game.SoundEnabled;
        const bool music = game.MediaPlayer1->MusicEnabled;
        harness.RunFor(1400);
        EXPECT_EQ(game.SoundEnabled, !sound) << "one press of S";
        harness.RunFor(1000);
        EXPECT_EQ(game.MediaPlayer1->MusicEnabled, !music) << "one press of M";
        EXPECT_EQ(game.SoundEnabled, !sound) << "still, a second later";
        harness.RunFor(2000);
        EXPECT_EQ(game.SoundEnabled, sound) << "a second press of S flips it back";
        EXPECT_EQ(game.MediaPlayer1->MusicEnabled, !music);
        EXPECT_EQ(harness.Mode(), "PlayMode");
    }
}

// The portal's film plays once whichever way the hero walks onto the stairs: from the iron door along the
// chamber's north wall as well as up from the step below; walking along the step does not start it a
// second time. Then play goes on, in the forest once he has climbed the stairs.
TEST(PlayTesting, ThePortalFilmPlaysOnceOnEveryWayToTheStairs) {
    struct Way {
        const char* name;
        int32_t x, y;
        const char* script;
        const char* endsIn;
    };
    const Way ways[] = {
        {"east from the iron door", 144, 168, "200 down RIGHT\n1400 up RIGHT\n", "forest"},
        {"up from the step below", 208, 236, "200 down UP\n1400 up UP\n", "forest"},
        {"west along the step", 240, 236, "100 down UP\n300 up UP\n400 down LEFT\n1400 up LEFT\n", "cave"},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        test::GameHarness harness(way.script, StartAt("cave", way.x, way.y));
        int films = 0;
        std::string last = harness.Mode();
        for (uint32_t until = harness.Elapsed() + 2500; harness.Elapsed() < until;) {
            harness.RunFor(10);
            if (harness.Mode() == "FlicMode" && last != "FlicMode") ++films;
            last = harness.Mode();
        }
        EXPECT_EQ(films, 1);
        harness.RunFor(3000);
        EXPECT_EQ(harness.Mode(), "PlayMode");
        ASSERT_NE(harness.game().World, nullptr);
        ASSERT_NE(harness.game().World->current, nullptr);
        EXPECT_EQ(harness.game().World->current->info.map, way.endsIn);
    }
}

// The hint by the cracked wall ("a fire pot might break it") goes once the hero has passed the wall and
// taken the hermit's gift: walking back through the hall it no longer tells him to break a broken wall.
TEST(PlayTesting, TheCrackedWallsHintGoesWithTheHermitsGift) {
    constexpr uint16_t kDisplayField = 111;
    const auto hints = [](Game& game) {
        int count = 0;
        game.World->objects.ForEach([&count](const tobj& object) { count += object.id == kDisplayField; });
        return count;
    };
    test::GameHarness harness("200 down UP\n500 up UP\n1500 press ENTER\n", StartAt("cave", 520, 260));
    harness.RunFor(150);
    ASSERT_NE(harness.game().World, nullptr);
    EXPECT_EQ(hints(harness.game()), 1) << "the hint is there before the gift";
    harness.RunFor(2350);
    EXPECT_TRUE(script::ConditionHolds("gotgift = true", harness.game().World->variables));
    EXPECT_EQ(hints(harness.game()), 0);
    harness.RunFor(3000);
    EXPECT_EQ(hints(harness.game()), 0) << "and stays gone";
    EXPECT_EQ(harness.Mode(), "PlayMode");
}

} // namespace
} // namespace kov
