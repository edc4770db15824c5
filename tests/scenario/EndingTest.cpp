// The end of a won game, played headless on the built data: "gamewin = true" starts the ending, its six
// pages go by with their captions, the finish screen follows and stays; CREDITS shows the credits and
// comes back, EXIT ends the program; Escape skips the pages.
#include "gui/Buttons.h"
#include "shell/screens/Screens.h"
#include "support/GameHarness.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <string>

namespace kov {
namespace {

Options InTown() {
    Options options;
    options.level = "town";
    options.atX = 560;
    options.atY = 460;
    return options;
}

void WinTheGame(test::GameHarness& harness) {
    harness.RunFor(500);
    ASSERT_EQ(harness.Mode(), "PlayMode");
    ASSERT_TRUE(harness.game().World);
    harness.game().World->variables.Assign("gamewin = true");
    ASSERT_TRUE(harness.RunUntilMode("Ending", 500));
    harness.RunFor(100);
}

TEST(Ending, SixCaptionedPagesThenTheFinishScreenWhoseExitEndsTheGame) {
    // The pages take 6 x 7.1 s; at 50 s Right moves from CREDITS to EXIT and Enter chooses it.
    test::GameHarness harness("50000 press RIGHT\n50500 press ENTER\n", InTown());
    ASSERT_NO_FATAL_FAILURE(WinTheGame(harness));
    Game& game = harness.game();
    const EndingSequence& ending = game.screens->ending;
    EXPECT_EQ(ending.Page(), 1);
    EXPECT_EQ(ending.Caption()[0], "West through the briars the KOVRANT followed");
    harness.RunFor(7300);
    EXPECT_EQ(ending.Page(), 2);
    EXPECT_EQ(ending.Caption()[1], "Her chains fell at the touch of the sword.");
    EXPECT_EQ(harness.Mode(), "Ending");
    ASSERT_TRUE(harness.RunUntilMode("FinishScreenMode", 40000));
    ASSERT_NE(ending.FinishScreen(), nullptr) << "finish.txt [FINISH] is in the data";
    const auto* buttons = dynamic_cast<const TButtonList*>(ending.FinishScreen()->Find("FINISHBUTTONS"));
    ASSERT_NE(buttons, nullptr);
    EXPECT_EQ(buttons->FindByName("CREDITS"), 0);
    EXPECT_EQ(buttons->FindByName("EXIT"), 1);
    // It stays until the player chooses.
    harness.RunFor(3000);
    EXPECT_EQ(harness.Mode(), "FinishScreenMode");
    EXPECT_FALSE(game.QuitRequested);
    harness.RunFor(10000);
    EXPECT_TRUE(game.QuitRequested) << "EXIT ends the game";
}

TEST(Ending, EscapeSkipsThePagesAndTheCreditsComeBackToTheFinishScreen) {
    // Escape at 1.5 s skips the pages; Enter at 3 s chooses CREDITS, the first button.
    test::GameHarness harness("1500 press ESC\n3000 press ENTER\n", InTown());
    ASSERT_NO_FATAL_FAILURE(WinTheGame(harness));
    ASSERT_TRUE(harness.RunUntilMode("FinishScreenMode", 1500));
    EXPECT_LT(harness.Elapsed(), 3000u) << "skipped, not waited out";
    ASSERT_TRUE(harness.RunUntilMode("Credits", 2000));
    EXPECT_EQ(harness.game().screens->credits.ReturnMode().name, std::string("FinishScreenMode"));
    // Three pictures of about five seconds, then the finish screen again, still there seconds later.
    ASSERT_TRUE(harness.RunUntilMode("FinishScreenMode", 25000));
    harness.RunFor(3000);
    EXPECT_EQ(harness.Mode(), "FinishScreenMode");
    EXPECT_FALSE(harness.game().QuitRequested);
}

} // namespace
} // namespace kov
