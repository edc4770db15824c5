// The real game, headless, over the built quest: a room smaller than the screen, entered through its
// door, stands on black. Nothing of the town the hero came from may linger beside it, frame after frame.
#include "support/GameHarness.h"
#include "world/World.h"

#include <gtest/gtest.h>

namespace kov {
namespace {

// Pixels of the presented frame outside the map's rectangle that are not black, below the status
// display's top rows.
int LitPixelsOutsideTheMap(const test::GameHarness& harness, const Game& game, int* outside) {
    const tlevel& level = *game.World->current;
    const int left = -game.ViewX, top = -game.ViewY;
    const int right = left + level.pixelWidth, bottom = top + level.pixelHeight;
    constexpr int kStatusRows = 64;
    int lit = 0;
    *outside = 0;
    for (int y = kStatusRows; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            if (x >= left && x < right && y >= top && y < bottom) continue;
            ++*outside;
            if (harness.Pixel(x, y) != 0) ++lit;
        }
    return lit;
}

TEST(SmallRoomDrawing, OutsideTheRoomIsBlackEveryFrame) {
    Options options;
    options.level = "town";
    options.atX = 176;
    options.atY = 300;
    test::GameHarness harness("300 down UP\n1300 up UP\n", options);
    ASSERT_TRUE(harness.RunUntilMode("PlayMode", 2000));
    Game& game = harness.game();
    ASSERT_NE(game.World, nullptr);
    while (harness.Elapsed() < 3000 && !(game.World->current && game.World->current->info.map == "house1"))
        harness.RunFor(25);
    ASSERT_NE(game.World->current, nullptr);
    ASSERT_EQ(game.World->current->info.map, "house1");

    for (int second = 1; second <= 5; ++second) {
        harness.RunFor(1000);
        ASSERT_EQ(game.World->current->info.map, "house1");
        int outside = 0;
        const int lit = LitPixelsOutsideTheMap(harness, game, &outside);
        ASSERT_GT(outside, 10000) << "the room is smaller than the screen";
        EXPECT_EQ(lit, 0) << second << " s after entering, " << lit << " of " << outside << " pixels";
        // The room itself is drawn: its floor is not black.
        EXPECT_NE(harness.Pixel(-game.ViewX + game.World->current->pixelWidth / 2,
                                -game.ViewY + game.World->current->pixelHeight / 2),
                  0);
    }
}

} // namespace
} // namespace kov
