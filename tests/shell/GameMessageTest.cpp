// Messages for the player are drawn by the game, in its text box at the bottom of the picture.
#include "render/Blit.h"
#include "shell/GameMessage.h"
#include "support/GameHarness.h"

#include <gtest/gtest.h>

namespace kov {
namespace {

TEST(GameMessage, DrawnInTheTextBoxAtTheBottomAndNeverBlocksAHeadlessRun) {
    test::GameHarness harness;
    Game& game = harness.game();
    FillSprite(game.BackSprite, 0);
    DrawGameMessage(game, "Error reading from item file Items\\bad.itm");
    int boxPixels = 0;
    for (int y = 480 - game.TextBoxImage.Height; y < 480; ++y)
        for (int x = 0; x < 640; x += 4) boxPixels += harness.Pixel(x, y) != 0;
    EXPECT_GT(boxPixels, 1000) << "the box is drawn";
    EXPECT_EQ(harness.Pixel(320, 100), 0) << "the picture above it is left alone";
    // Headless, the message goes to the log only: the call returns at once.
    const uint32_t before = harness.Elapsed();
    ShowGameMessage(game, "anything");
    EXPECT_EQ(harness.Elapsed(), before);
}

} // namespace
} // namespace kov
