// Films play as a game mode over the saved screen and hand back to the mode that started them.
#include "render/Flc.h"
#include "shell/MainLoop.h"
#include "shell/screens/Screens.h"
#include "support/GameHarness.h"

#include <gtest/gtest.h>

namespace kov {
namespace {

// Steps the game until the film is over (or a limit); answers the steps taken.
int StepThroughFilm(test::GameHarness& harness) {
    int steps = 0;
    while (harness.Mode() == "FlicMode" && steps < 1000) {
        IdleStep(harness.game());
        ++steps;
    }
    return steps;
}

TEST(FlicPlayback, ShowsAllButTheRingFrameThenReturns) {
    test::GameHarness harness("100 press ESC\n");
    ASSERT_TRUE(harness.RunUntilMode("MainMenu", 1000));
    Game& game = harness.game();
    PlayFlic(game, "portal", false);
    const tflc8to16* film = game.screens->flic.ActiveFilm();
    ASSERT_NE(film, nullptr);
    const int frames = film->FrameCount();
    ASSERT_GT(frames, 2);
    EXPECT_EQ(harness.Mode(), "FlicMode");

    const uint64_t before = game.platform.display->FramesPresented();
    StepThroughFilm(harness);
    EXPECT_EQ(harness.Mode(), "MainMenu");
    EXPECT_EQ(game.screens->flic.ActiveFilm(), nullptr);
    // The last step hands back without presenting; every other step showed one frame.
    EXPECT_EQ(game.platform.display->FramesPresented() - before, uint64_t(frames - 1));
}

TEST(FlicPlayback, MissingFilmReturnsAtOnce) {
    test::GameHarness harness("100 press ESC\n");
    ASSERT_TRUE(harness.RunUntilMode("MainMenu", 1000));
    PlayFlic(harness.game(), "no-such-film", false);
    EXPECT_EQ(harness.game().screens->flic.ActiveFilm(), nullptr);
    IdleStep(harness.game());
    EXPECT_EQ(harness.Mode(), "MainMenu");
}

TEST(FlicPlayback, AFilmStartedDuringAnotherStillHandsBackToTheModeUnderBoth) {
    test::GameHarness harness("100 press ESC\n");
    ASSERT_TRUE(harness.RunUntilMode("MainMenu", 1000));
    Game& game = harness.game();
    PlayFlic(game, "portal", false);
    IdleStep(game);
    PlayFlic(game, "portal", false);
    EXPECT_EQ(game.screens->flic.ReturnMode(), KOV_MODE(MainMenu)) << game.screens->flic.ReturnMode().name;
    StepThroughFilm(harness);
    EXPECT_EQ(harness.Mode(), "MainMenu");
    // And the menu keeps running afterwards.
    harness.RunFor(500);
    EXPECT_EQ(harness.Mode(), "MainMenu");
}

TEST(FlicPlayback, EachFilmStartsAtItsFirstFrame) {
    test::GameHarness harness("100 press ESC\n");
    ASSERT_TRUE(harness.RunUntilMode("MainMenu", 1000));
    Game& game = harness.game();
    PlayFlic(game, "portal", false);
    ASSERT_NE(game.screens->flic.ActiveFilm(), nullptr);
    const int frames = game.screens->flic.ActiveFilm()->FrameCount();
    for (int i = 0; i < 3; ++i) IdleStep(game);
    // Started again part way: the whole film plays, not what was left of the first.
    PlayFlic(game, "portal", false);
    const uint64_t before = game.platform.display->FramesPresented();
    StepThroughFilm(harness);
    EXPECT_EQ(game.platform.display->FramesPresented() - before, uint64_t(frames - 1));
}

} // namespace
} // namespace kov
