// Things that happen to play in a level: a film field's film, and the ambient sounds of a level that asks
// for them, played through the real game headless on a small open level.
#include "actors/Player.h"
#include "platform/headless/HeadlessAudio.h"
#include "shell/screens/Screens.h"
#include "support/DataFixture.h"
#include "support/GameHarness.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace kov {
namespace {

using test::DataFixture;
using test::GameHarness;

// A 40 x 15 open field; header lines of the test's own follow the map and tile set.
class FieldLevel {
public:
    explicit FieldLevel(const std::string& tag, const std::string& headerLines) : data_(tag) {
        data_.WriteLevelArchive(
            {{"game.cfg", DataFixture::Bytes("200\n240\nfield\n")},
             {"field.lvl", DataFixture::Bytes("map = fieldmap\ntileset = fieldset\n" + headerLines)},
             {"fieldmap.map", DataFixture::OpenMap(40, 15)}});
        data_.WriteTileSet("fieldset.Tiles", {DataFixture::Tile(1, 0x8410)});
    }

    Options InField(bool sound) const {
        Options options;
        options.dataDir = data_.Dir();
        options.level = "field";
        options.atX = 200;
        options.atY = 240;
        options.music = false;
        options.sound = sound;
        return options;
    }

private:
    DataFixture data_;
};

// ---- films --------------------------------------------------------------------------------------------

TEST(FilmField, StepsOntoTheFieldPlayTheFilmOnceThenPlayGoesOn) {
    // The field covers x 280..480; the hero walks right into it and stops there.
    FieldLevel level("filmfield", "createwarp(playflic, portal, 280, 200, 480, 280, 0, 0, , 0)\n");
    GameHarness harness("500 down RIGHT\n1200 up RIGHT\n", level.InField(false));
    ASSERT_TRUE(harness.RunUntilMode("FlicMode", 3000)) << harness.Mode();
    tPlayer* hero = FindHero(harness.game());
    ASSERT_NE(hero, nullptr);
    const int32_t x = hero->x, y = hero->y;
    EXPECT_GE(x, 250);
    ASSERT_NE(harness.game().screens->flic.ActiveFilm(), nullptr) << "the film file was found";
    const uint64_t framesBefore = harness.platform().display->FramesPresented();
    ASSERT_TRUE(harness.RunUntilMode("PlayMode", 20000)) << harness.Mode();
    EXPECT_GT(harness.platform().display->FramesPresented() - framesBefore, 5u) << "the film showed frames";
    EXPECT_EQ(harness.game().screens->flic.ActiveFilm(), nullptr);

    // Back in play where he was; standing on the field does not start the film again.
    hero = FindHero(harness.game());
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(hero->x, x);
    EXPECT_EQ(hero->y, y);
    for (int second = 0; second < 3; ++second) {
        harness.RunFor(1000);
        EXPECT_EQ(harness.Mode(), "PlayMode") << "second " << second;
    }
    hero = FindHero(harness.game());
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(hero->x, x);
}

TEST(FilmField, LeavingAndComingBackPlaysItAgain) {
    FieldLevel level("filmagain", "createwarp(playflic, portal, 280, 200, 480, 280, 0, 0, , 0)\n");
    GameHarness harness("500 down RIGHT\n1200 up RIGHT\n", level.InField(false));
    ASSERT_TRUE(harness.RunUntilMode("FlicMode", 3000));
    ASSERT_TRUE(harness.RunUntilMode("PlayMode", 20000));
    // Off the field, then onto it again.
    tPlayer* hero = FindHero(harness.game());
    ASSERT_NE(hero, nullptr);
    hero->SetPosition(150, 240); // off the field
    harness.RunFor(500);
    EXPECT_EQ(harness.Mode(), "PlayMode");
    hero = FindHero(harness.game());
    ASSERT_NE(hero, nullptr);
    hero->SetPosition(380, 240); // onto it again
    EXPECT_TRUE(harness.RunUntilMode("FlicMode", 1000)) << harness.Mode();
}

TEST(FilmField, AMissingFilmLeavesPlayRunning) {
    FieldLevel level("filmmissing", "createwarp(playflic, nosuchfilm, 280, 200, 480, 280, 0, 0, , 0)\n");
    GameHarness harness("500 down RIGHT\n1200 up RIGHT\n", level.InField(false));
    harness.RunFor(3000);
    EXPECT_EQ(harness.Mode(), "PlayMode");
    harness.RunFor(2000);
    EXPECT_EQ(harness.Mode(), "PlayMode");
    EXPECT_EQ(harness.game().screens->flic.ActiveFilm(), nullptr);
}

// ---- ambient sounds -------------------------------------------------------------------------------------

// Times (ms of game time) of every sound played.
std::vector<uint32_t> SoundPlays(GameHarness& harness) {
    std::vector<uint32_t> plays;
    auto* sound = dynamic_cast<platform::HeadlessSound*>(harness.platform().sound.get());
    if (!sound) return plays;
    for (const platform::SoundRequest& request : sound->Requests())
        if (request.kind == platform::SoundRequest::Play) plays.push_back(request.ms);
    return plays;
}

struct AmbientCase {
    const char* name;
    const char* header;
    bool expectSounds;
};

class AmbientSoundsInLevel : public ::testing::TestWithParam<AmbientCase> {};

TEST_P(AmbientSoundsInLevel, PlayEveryFiftyToNinetyFiveTimerEventsWhenTheLevelAsks) {
    const AmbientCase& c = GetParam();
    FieldLevel level(std::string("ambient-") + c.name, c.header);
    GameHarness harness("", level.InField(true));
    ASSERT_TRUE(harness.RunUntilMode("PlayMode", 2000));
    const uint32_t playStart = harness.platform().clock->TickCount();
    harness.RunFor(12000);
    ASSERT_EQ(harness.Mode(), "PlayMode");
    const std::vector<uint32_t> plays = SoundPlays(harness);
    if (!c.expectSounds) {
        EXPECT_TRUE(plays.empty()) << plays.size() << " sounds";
        return;
    }
    // Timer events come 64 times a second, but like window timer messages they do not pile up: a step
    // that shows a frame (1/60 s) lets at most one through, so in play they come 60 to 64 times a second.
    constexpr double kFastestMs = 1000.0 / 64, kSlowestMs = 1000.0 / 60;
    // 12 s hold at least 12000 / (96 x 1/60 s) = 7 sounds and at most 12000 / (51 x 1/64 s) + 1 = 16.
    ASSERT_GE(plays.size(), 7u);
    EXPECT_LE(plays.size(), 16u);
    // The first after 50 timer events of play (the 51st); then every 50 to 95 events.
    EXPECT_GE(double(plays[0] - playStart), 51 * kFastestMs - 5);
    EXPECT_LE(double(plays[0] - playStart), 51 * kSlowestMs + 20);
    std::vector<uint32_t> gaps;
    for (size_t i = 1; i < plays.size(); ++i) gaps.push_back(plays[i] - plays[i - 1]);
    for (size_t i = 0; i < gaps.size(); ++i) {
        EXPECT_GE(double(gaps[i]), 51 * kFastestMs - 5) << "pause " << i;
        EXPECT_LE(double(gaps[i]), 96 * kSlowestMs + 20) << "pause " << i;
    }
    // The pauses are not all the same: the next one is drawn each time.
    const auto [shortest, longest] = std::minmax_element(gaps.begin(), gaps.end());
    EXPECT_GT(*longest - *shortest, 100u);
}

INSTANTIATE_TEST_SUITE_P(Levels, AmbientSoundsInLevel,
                         ::testing::Values(AmbientCase{"on", "randomsound = true\n", true},
                                           AmbientCase{"off", "randomsound = false\n", false},
                                           AmbientCase{"unset", "", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AmbientSounds, WaitInTheMenuAndGoOnWhenPlayResumes) {
    FieldLevel level("ambient-menu", "randomsound = true\n");
    // Escape to the menu at 3 s; Escape there resumes at 9 s.
    GameHarness harness("3000 press ESC\n9000 press ESC\n", level.InField(true));
    harness.RunFor(3500);
    ASSERT_EQ(harness.Mode(), "MainMenu");
    const size_t beforeMenu = SoundPlays(harness).size();
    EXPECT_GE(beforeMenu, 1u);
    harness.RunFor(5000);
    EXPECT_EQ(harness.Mode(), "MainMenu");
    EXPECT_EQ(SoundPlays(harness).size(), beforeMenu) << "no ambient sound in the menu";
    harness.RunFor(1000);
    ASSERT_EQ(harness.Mode(), "PlayMode");
    harness.RunFor(4000);
    EXPECT_GE(SoundPlays(harness).size(), beforeMenu + 2) << "they come back with play";
}

} // namespace
} // namespace kov
