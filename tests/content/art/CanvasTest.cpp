// The painting primitives of the title art: coverage, gradients, colours, lettering.
#include "pipeline/art/Canvas.h"
#include "pipeline/art/Lettering.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <set>
#include <stdexcept>

namespace kov::art {
namespace {

// Adds every coverage value of the mask, so anti-aliased edges count by fraction and the sum
// approximates the covered area in pixels: a 10 by 10 square gives about 100.
float Sum(const Mask& m) {
    float total = 0;
    for (int y = 0; y < m.Height(); ++y)
        for (int x = 0; x < m.Width(); ++x) total += m.At(x, y);
    return total;
}

TEST(Canvas, PolygonCoverageMatchesTheArea) {
    struct Case {
        const char* name;
        std::vector<Point> points;
        float area;
    };
    // The bow tie's edges cross at its centre, making two triangles of area 25 each, so even-odd
    // filling covers 50; the off-grid square still sums to 100 because its split edge pixels add
    // up.
    const Case cases[] = {
        {"square on pixel edges", {{2, 2}, {12, 2}, {12, 12}, {2, 12}}, 100},
        {"square off the grid", {{2.3f, 1.6f}, {12.3f, 1.6f}, {12.3f, 11.6f}, {2.3f, 11.6f}}, 100},
        {"triangle", {{0, 0}, {20, 0}, {0, 10}}, 100},
        {"clockwise and counter-clockwise agree", {{0, 10}, {20, 0}, {0, 0}}, 100},
        {"bow tie (even-odd)", {{0, 0}, {10, 10}, {10, 0}, {0, 10}}, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Mask m = PolygonMask(c.points);
        // The tolerance is 2% of the expected area, for example plus or minus 2 for an area of
        // 100.
        EXPECT_NEAR(Sum(m), c.area, c.area * 0.02f);
        // No pixel may exceed full coverage, with a little float slack, so edges that meet in one
        // pixel must not be counted twice.
        for (int y = 0; y < m.Height(); ++y)
            for (int x = 0; x < m.Width(); ++x) ASSERT_LE(m.At(x, y), 1.0001f);
    }
    // With fewer than three points the result is an empty mask of width zero rather than an error.
    EXPECT_EQ(PolygonMask({{0, 0}, {5, 5}}).Width(), 0) << "two points make no polygon";
}

TEST(Canvas, CircleFillsItsAreaAndBlendsItsEdge) {
    Canvas canvas(64, 64);
    canvas.Circle(32, 32, 12, Rgb{255, 255, 255});
    float covered = 0;
    int partial = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            // The circle is white on black, so red divided by 255 is that pixel's coverage, from 0
            // to 1.
            float v = canvas.At(x, y).r / 255;
            covered += v;
            partial += v > 0.05f && v < 0.95f;
        }
    // A radius of 12 gives an area of pi times 144, about 452.4, and the allowed error is 6
    // pixels.
    EXPECT_NEAR(covered, std::numbers::pi_v<float> * 144, 6);
    EXPECT_GT(partial, 20) << "the edge should be anti-aliased";
    EXPECT_EQ(canvas.At(0, 0).r, 0);
}

TEST(Canvas, BandedGradientRunsFromFirstToLastStopWithTwoLevelsPerDitheredRow) {
    Canvas canvas(32, 64);
    const Rgb top{0, 0, 80}, bottom{240, 120, 0};
    canvas.VerticalGradient(0, 0, 32, 64, {top, bottom}, 8);
    // The first row must hold the top stop exactly and the last row the bottom stop, with no
    // dither at either end.
    EXPECT_FLOAT_EQ(canvas.At(5, 0).r, top.r);
    EXPECT_FLOAT_EQ(canvas.At(5, 63).r, bottom.r);
    float previousMean = -1;
    for (int y = 0; y < 64; ++y) {
        std::set<float> levels;
        for (int x = 0; x < 32; ++x) levels.insert(canvas.At(x, y).r);
        // Each row mixes at most two neighbouring bands, in a dither pattern rather than a smooth ramp.
        EXPECT_LE(levels.size(), 2u) << "row " << y;
        if (levels.size() == 2) {
            // Where a row mixes two bands, their red values must be neighbours, 30 apart for these
            // stops and eight bands.
            EXPECT_NEAR(*levels.rbegin() - *levels.begin(), 30, 0.01f) << "row " << y;
        }
    }
    // The dither pattern repeats every four rows; over each such block the light only grows.
    for (int block = 0; block < 16; ++block) {
        // Dividing by 128 only scales the sum; the check needs the order of the block means, and
        // previousMean starting at -1 lets the first block pass.
        float mean = 0;
        for (int y = block * 4; y < block * 4 + 4; ++y)
            for (int x = 0; x < 32; ++x) mean += canvas.At(x, y).r / 128;
        EXPECT_GT(mean, previousMean) << "block " << block;
        previousMean = mean;
    }
}

TEST(Canvas, BlurKeepsTheLightAndSpreadsIt) {
    Canvas canvas(41, 41);
    // A single pixel far above 255 checks that the blur neither clips values nor loses light,
    // since the spread stays inside the 41 by 41 canvas.
    canvas.At(20, 20) = Rgb{1000, 0, 0};
    canvas.Blur(3);
    float total = 0;
    for (int y = 0; y < 41; ++y)
        for (int x = 0; x < 41; ++x) total += canvas.At(x, y).r;
    EXPECT_NEAR(total, 1000, 1);
    // A pixel four away from the source still gets light, while the source itself drops below a
    // tenth of its value.
    EXPECT_GT(canvas.At(24, 20).r, 0);
    EXPECT_LT(canvas.At(20, 20).r, 100);
}

TEST(Canvas, DilationGrowsRoundly) {
    Mask dot(0, 0, 21, 21);
    dot.At(10, 10) = 1;
    Mask grown = dot.Dilated(4);
    EXPECT_EQ(grown.At(14, 10), 1);
    EXPECT_EQ(grown.At(10, 6), 1);
    // The corner (14,14) lies about 5.66 from the centre, beyond radius 4, so only a round
    // dilation leaves it empty; (15,10) is 5 away.
    EXPECT_EQ(grown.At(14, 14), 0) << "corners beyond the radius stay empty";
    EXPECT_EQ(grown.At(15, 10), 0);
}

TEST(Canvas, HexColours) {
    struct Case {
        const char* text;
        bool good;
        Rgb value;
    };
    // Six hex digits with or without '#', in either case, are accepted: "0a0b0c" gives 10, 11, 12.
    // Shorthand, non-hex, empty and seven-digit text throw invalid_argument.
    const Case cases[] = {{"#ff8000", true, {255, 128, 0}},
                          {"0a0b0c", true, {10, 11, 12}},
                          {"#FFFFFF", true, {255, 255, 255}},
                          {"#fff", false, {}},
                          {"#12345g", false, {}},
                          {"", false, {}},
                          {"#1234567", false, {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        if (!c.good) {
            EXPECT_THROW(ParseHexColor(c.text), std::invalid_argument);
            continue;
        }
        Rgb v = ParseHexColor(c.text);
        EXPECT_EQ(v.r, c.value.r);
        EXPECT_EQ(v.g, c.value.g);
        EXPECT_EQ(v.b, c.value.b);
    }
}

TEST(Canvas, NoiseIsDeterministicSmoothAndVaried) {
    // The same arguments must give the same value, and changing only the last argument must change
    // it.
    float a = FractalNoise(3.3f, 4.4f, 4, 9), b = FractalNoise(3.3f, 4.4f, 4, 9);
    EXPECT_EQ(a, b);
    EXPECT_NE(FractalNoise(3.3f, 4.4f, 4, 9), FractalNoise(3.3f, 4.4f, 4, 10));
    float low = 1, high = 0;
    for (int i = 0; i < 200; ++i) {
        float v = ValueNoise(float(i) * 0.37f, 1.5f, 3);
        low = std::min(low, v), high = std::max(high, v);
        // Moving x by 0.001 may change the value by under 0.01, which shows the noise has no
        // jumps.
        EXPECT_NEAR(ValueNoise(float(i) * 0.37f + 0.001f, 1.5f, 3), v, 0.01f);
    }
    EXPECT_GE(low, 0);
    EXPECT_LE(high, 1);
    EXPECT_GT(high - low, 0.5f);
}

TEST(Lettering, TextRendersToCoverageThatGrowsWithTheText) {
    Mask one = RenderText("DejaVuSerif-Bold.ttf", 32, "K");
    Mask word = RenderText("DejaVuSerif-Bold.ttf", 32, "KOVRANT");
    Mask spaced = RenderText("DejaVuSerif-Bold.ttf", 32, "KOVRANT", 5);
    EXPECT_GT(Sum(one), 50);
    EXPECT_GT(word.Width(), one.Width() * 5);
    // A spacing of 5 is added between letters: "KOVRANT" has 7 letters and 6 gaps, so it is
    // exactly 30 pixels wider.
    EXPECT_EQ(spaced.Width(), word.Width() + 6 * 5);
    EXPECT_GT(word.Height(), 30);
    // A font file that cannot be found throws runtime_error.
    EXPECT_THROW(RenderText("NoSuchFont.ttf", 32, "K"), std::runtime_error);
}

TEST(Lettering, StyleAddsOutlineAndGlowAroundTheLetters) {
    Mask text = RenderText("DejaVuSerif-Bold.ttf", 40, "I");
    // Moving the mask to (20,10) leaves room inside the 80 by 80 canvas for the outline and the
    // glow to spread.
    text.MoveTo(20, 10);
    auto paint = [&](const LetterStyle& style) {
        Canvas canvas(80, 80, Rgb{10, 10, 10});
        DrawLettering(canvas, text, style);
        int touched = 0;
        for (int y = 0; y < 80; ++y)
            for (int x = 0; x < 80; ++x) touched += canvas.At(x, y).r != 10 || canvas.At(x, y).b != 10;
        return touched;
    };
    // Each style keeps everything the previous one set and adds one effect, so the touched counts
    // must grow strictly: plain, then outlined, then glowing.
    LetterStyle plain{{Rgb{255, 200, 0}}};
    LetterStyle outlined = plain;
    outlined.outline = Rgb{0, 0, 200};
    outlined.outlineWidth = 2;
    LetterStyle glowing = outlined;
    glowing.glow = Rgb{255, 100, 0};
    glowing.glowRadius = 6;
    glowing.glowStrength = 0.8f;
    int a = paint(plain), b = paint(outlined), c = paint(glowing);
    EXPECT_GT(a, 100);
    EXPECT_GT(b, a);
    EXPECT_GT(c, b);
}

} // namespace
} // namespace kov::art
