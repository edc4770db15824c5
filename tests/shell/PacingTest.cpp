// The pace of play: 40 logic steps and 60 frames a second of game time, whatever the drawing costs.
#include "actors/Player.h"
#include "support/DataFixture.h"
#include "support/GameHarness.h"
#include "world/World.h"

#include <gtest/gtest.h>

namespace kov {
namespace {

using test::DataFixture;
using test::GameHarness;

// A 40 x 15 field of open ground and nothing else.
class OpenField : public ::testing::Test {
protected:
    OpenField() : data_("pacing") {
        data_.WriteLevelArchive({{"game.cfg", DataFixture::Bytes("200\n240\nfield\n")},
                                 {"field.lvl", DataFixture::Bytes("map = fieldmap\ntileset = fieldset\n")},
                                 {"fieldmap.map", DataFixture::OpenMap(40, 15)}});
        data_.WriteTileSet("fieldset.Tiles", {DataFixture::Tile(1, 0x8410)});
    }

    Options InField() const {
        Options options;
        options.dataDir = data_.Dir();
        options.level = "field";
        options.atX = 200;
        options.atY = 240;
        options.music = options.sound = false;
        return options;
    }

    DataFixture data_;
};

TEST_F(OpenField, AHeldArrowWalksFortyStepsEverySecond) {
    // Right is held from 0.5 s to 4.5 s; the walk is measured over whole seconds in the middle.
    GameHarness harness("500 down RIGHT\n4500 up RIGHT\n", InField());
    harness.RunFor(1500);
    ASSERT_EQ(harness.Mode(), "PlayMode");
    tPlayer* hero = FindHero(harness.game());
    ASSERT_NE(hero, nullptr);
    const int32_t speed = hero->speed;
    ASSERT_GT(speed, 0);
    int32_t last = hero->x;
    for (int second = 1; second <= 2; ++second) {
        harness.RunFor(1000);
        hero = FindHero(harness.game());
        ASSERT_NE(hero, nullptr);
        EXPECT_NEAR(hero->x - last, 40 * speed, speed) << "second " << second;
        last = hero->x;
    }
    EXPECT_EQ(hero->y, 240) << "a straight walk";
    // Let go, he stands.
    harness.RunFor(1500);
    hero = FindHero(harness.game());
    ASSERT_NE(hero, nullptr);
    const int32_t stopped = hero->x;
    harness.RunFor(1000);
    EXPECT_EQ(FindHero(harness.game())->x, stopped);
}

TEST_F(OpenField, PlayDrawsOneFrameForEveryRefresh) {
    GameHarness harness("", InField());
    harness.RunFor(1000);
    ASSERT_EQ(harness.Mode(), "PlayMode");
    for (int second = 0; second < 3; ++second) {
        const uint64_t frames = harness.platform().display->FramesPresented();
        const int32_t drawn = harness.game().FrameCounter;
        harness.RunFor(1000);
        EXPECT_NEAR(double(harness.platform().display->FramesPresented() - frames), 60.0, 1.0);
        EXPECT_NEAR(double(harness.game().FrameCounter - drawn), 60.0, 1.0);
    }
}

} // namespace
} // namespace kov
