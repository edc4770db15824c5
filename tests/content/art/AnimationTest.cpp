// The painted-by-code animations: the forging title and the menu's turning sword.
#include "pipeline/art/ForgeAnimation.h"
#include "pipeline/art/SpinningSword.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace kov::art {
namespace {

float MeanLight(const Canvas& c) {
    double sum = 0;
    for (int y = 0; y < c.Height(); ++y)
        for (int x = 0; x < c.Width(); ++x) {
            Rgb p = c.At(x, y);
            sum +=
                std::min(255.0f, p.r) * 0.3f + std::min(255.0f, p.g) * 0.59f + std::min(255.0f, p.b) * 0.11f;
        }
    return float(sum / (c.Width() * c.Height()));
}

TEST(ForgeAnimation, BuildsUpToTheFlashAndCoolsAfterwards) {
    ForgeSettings settings;
    settings.width = 120;
    settings.height = 60;
    settings.size = 18;
    settings.textY = 14;
    settings.frames = 12;
    settings.flash = 8;
    std::vector<Canvas> frames = PaintForge(settings);
    ASSERT_EQ(frames.size(), 12u);
    std::vector<float> light;
    for (const Canvas& f : frames) light.push_back(MeanLight(f));
    // The flash frame is the climax, clearly brighter than every other frame.
    for (size_t i = 0; i < light.size(); ++i)
        if (i != 8) {
            EXPECT_GT(light[8], light[i] * 1.5f) << i;
        }
    // Heat builds up before the blade comes, and the last frame has cooled below the frame after the flash.
    EXPECT_LT(light[0], light[2]);
    EXPECT_LT(light[11], light[9]);
}

TEST(ForgeAnimation, HeatRunsFromDullRedToWhite) {
    Rgb previous = HeatColor(0);
    EXPECT_GT(previous.r, previous.b);
    for (float h = 0.1f; h <= 1.0f; h += 0.1f) {
        Rgb c = HeatColor(h);
        EXPECT_GE(c.r + c.g + c.b, previous.r + previous.g + previous.b) << h;
        previous = c;
    }
    EXPECT_GT(HeatColor(1).b, 200);
}

TEST(SpinningSword, FramesShowTheTurnAndNeverUseTheTransparentWordInside) {
    SpinSwordSettings settings;
    std::vector<writers::Image16> frames = PaintSpinningSword(settings);
    ASSERT_EQ(int(frames.size()), settings.frames);
    auto rowsUsed = [](const writers::Image16& f) {
        int rows = 0;
        for (int y = 0; y < f.height; ++y) {
            bool any = false;
            for (int x = f.width / 2; x < f.width * 3 / 4; ++x) any |= f.At(x, y) != 0;
            rows += any;
        }
        return rows;
    };
    // Along the blade the sword is widest seen flat (frame 0) and thinnest edge-on (a quarter turn).
    EXPECT_GT(rowsUsed(frames[0]), rowsUsed(frames[4]) * 2);
    // The point is at the right and the pommel at the left, on every frame.
    for (const auto& f : frames) {
        int mid = f.height / 2;
        EXPECT_NE(f.At(f.width - 4, mid), 0);
        EXPECT_NE(f.At(3, mid), 0);
        EXPECT_EQ(f.At(f.width - 4, 0), 0);
    }
    // Shading changes with the turn: two frames of equal width (mirrored angles) are lit differently.
    EXPECT_NE(frames[2].pixels, frames[6].pixels);
}

} // namespace
} // namespace kov::art
