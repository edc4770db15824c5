// Films play as a game mode over the saved screen and hand back to the mode that started them.
#include "render/Flc.h"
#include "shell/FlicPlayback.h"
#include "shell/MainLoop.h"
#include "support/GameHarness.h"

#include <gtest/gtest.h>

namespace kov {
namespace {

TEST(FlicPlayback, ShowsAllButTheRingFrameThenReturns) {
    test::GameHarness harness("100 press ESC\n");
    ASSERT_TRUE(harness.RunUntilMode("MainMenu", 1000));
    Game& game = harness.game();
    PlayFlic(game, "portal", false);
    ASSERT_NE(game.ActiveFlic, nullptr);
    const int frames = game.ActiveFlic->FrameCount();
    ASSERT_GT(frames, 2);
    EXPECT_EQ(harness.Mode(), "FlicMode");

    const uint64_t before = game.platform.display->FramesPresented();
    int steps = 0;
    while (harness.Mode() == "FlicMode" && steps < 1000) {
        IdleStep(game);
        ++steps;
    }
    EXPECT_EQ(harness.Mode(), "MainMenu");
    EXPECT_EQ(game.ActiveFlic, nullptr);
    // The last step hands back without presenting; every other step showed one frame.
    EXPECT_EQ(game.platform.display->FramesPresented() - before, uint64_t(frames - 1));
}

TEST(FlicPlayback, MissingFilmReturnsAtOnce) {
    test::GameHarness harness("100 press ESC\n");
    ASSERT_TRUE(harness.RunUntilMode("MainMenu", 1000));
    PlayFlic(harness.game(), "no-such-film", false);
    EXPECT_EQ(harness.game().ActiveFlic, nullptr);
    IdleStep(harness.game());
    EXPECT_EQ(harness.Mode(), "MainMenu");
}

} // namespace
} // namespace kov
