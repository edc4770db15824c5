/*
 * Checks the 16-bit colour helpers and the pixel effects that work on sprites. P565 and P555 pack
 * channel values so each expectation can be written channel by channel. Darken and Tint are
 * reached both through PixelEffects, whose Use555 switches its function slots between the 565 and
 * 555 routines, and directly through the 565 functions for the rectangle rules. The OrBlit tests
 * cover how much of a memory image reaches the destination and what it does there.
 */
#include "RenderTestUtil.h"
#include "render/Blit.h"
#include "render/Colour.h"

#include <gtest/gtest.h>

namespace kov {
namespace {

using test::Filled;

// Packs without masking, so callers must pass values within each channel's width.
constexpr uint16_t P565(int r, int g, int b) {
    return uint16_t(r << 11 | g << 5 | b);
}
constexpr uint16_t P555(int r, int g, int b) {
    return uint16_t(r << 10 | g << 5 | b);
}

TEST(Colour, Conversions) {
    struct Case {
        uint8_t r, g, b;
        uint16_t c565;
        uint16_t c555;
        Rgb24 back;
    };
    // Conversion drops low bits: 200 >> 3 = 25, 100 >> 2 = 25 and 50 >> 3 = 6. The 555 form keeps
    // green's top five bits, so 25 >> 1 = 12. Converting back shifts left without filling, so 6
    // becomes 48 and white becomes 248, 252, 248.
    const Case cases[] = {
        {255, 255, 255, 0xFFFF, 0x7FFF, {248, 252, 248}},
        {0, 0, 0, 0, 0, {0, 0, 0}},
        {8, 4, 8, P565(1, 1, 1), P555(1, 0, 1), {8, 4, 8}},
        {15, 7, 255, P565(1, 1, 31), P555(1, 0, 31), {8, 4, 248}},
        {200, 100, 50, P565(25, 25, 6), P555(25, 12, 6), {200, 100, 48}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RGBTo565(c.r, c.g, c.b), c.c565);
        EXPECT_EQ(Convert565To555(c.c565), c.c555);
        EXPECT_EQ(Convert565To24(c.c565), c.back);
    }
}

struct DarkenCase {
    const char* what;
    bool is555;
    uint16_t pixel;
    int level;
    uint16_t expected;
};

TEST(Darken, ChannelRules) {
    // The level is subtracted from each channel, and twice from 565 green, so 40 - 2 * 3 = 34.
    // Results floor at 0, and negative levels cap at each channel's maximum. Full 565 green at
    // level 31 keeps 63 - 62 = 1.
    const DarkenCase cases[] = {
        {"level 0 keeps 565", false, P565(20, 40, 10), 0, P565(20, 40, 10)},
        {"level 0 keeps 555", true, P555(20, 20, 10), 0, P555(20, 20, 10)},
        {"565 green loses twice", false, P565(20, 40, 10), 3, P565(17, 34, 7)},
        {"555 loses once", true, P555(20, 20, 10), 3, P555(17, 17, 7)},
        {"565 floors at 0", false, P565(2, 5, 1), 3, P565(0, 0, 0)},
        {"565 level 31 leaves full green at 1", false, 0xFFFF, 31, P565(0, 1, 0)},
        {"555 level 31 is black", true, 0x7FFF, 31, 0},
        {"565 level 32 is black", false, 0xFFFF, 32, 0},
        {"555 level 32 is black", true, 0x7FFF, 32, 0},
        {"565 negative level stays within the channels", false, P565(30, 60, 30), -10, 0xFFFF},
    };
    for (const DarkenCase& c : cases) {
        SCOPED_TRACE(c.what);
        TSprite s = Filled(10, 10, c.pixel);
        PixelEffects fx;
        fx.Use555(c.is555);
        fx.Darken(s, 0, 0, 9, 9, c.level);
        for (uint16_t p : s.Surface->pixels) ASSERT_EQ(p, c.expected);
    }
}

TEST(Darken, RectangleRules) {
    struct Case {
        const char* what;
        int x1, y1, x2, y2;
        int firstX, firstY, lastX, lastY; // inclusive area expected to change; firstX < 0: none
    };
    // Corners are inclusive, may come in either order and are clamped to the 10 x 10 surface. The
    // cases with a right or bottom end at 4, and those starting past the surface, must change
    // nothing.
    const Case cases[] = {
        {"inclusive corners", 2, 3, 6, 7, 2, 3, 6, 7},
        {"ends ordered", 6, 7, 2, 3, 2, 3, 6, 7},
        {"clamped to the surface", -5, -5, 100, 100, 0, 0, 9, 9},
        {"right end at 4 does nothing", 0, 0, 4, 9, -1, 0, 0, 0},
        {"bottom end at 4 does nothing", 0, 0, 9, 4, -1, 0, 0, 0},
        {"starting right of the surface", 10, 0, 20, 9, -1, 0, 0, 0},
        {"starting below the surface", 0, 10, 9, 20, -1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TSprite s = Filled(10, 10, 0xFFFF);
        // Level 32 blacks out any pixel, so every changed pixel must read exactly 0.
        Darken565(s, c.x1, c.y1, c.x2, c.y2, 32);
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 10; ++x) {
                const bool inside =
                    c.firstX >= 0 && x >= c.firstX && x <= c.lastX && y >= c.firstY && y <= c.lastY;
                ASSERT_EQ(s.Surface->At(x, y), inside ? 0 : 0xFFFF) << x << "," << y;
            }
    }
}

TEST(Tint, HalfWayTowardTheColour) {
    struct Case {
        const char* what;
        bool is555;
        uint16_t pixel;
        int r, g, b;
        uint16_t expected;
    };
    // Each channel becomes (pixel + target) / 2, with the target first reduced to the channel
    // width. For 565 red, 24 reduces to 3 and (10 + 3) / 2 = 6; for green, 136 reduces to 34 and
    // (20 + 34) / 2 = 27. Components over a byte are capped first, so white stays white.
    const Case cases[] = {
        {"565 toward black halves", false, P565(31, 63, 31), 0, 0, 0, P565(15, 31, 15)},
        {"565 odd channels truncate", false, P565(7, 9, 3), 0, 0, 0, P565(3, 4, 1)},
        {"555 toward black halves", true, P555(31, 31, 31), 0, 0, 0, P555(15, 15, 15)},
        {"565 black toward white", false, 0, 255, 255, 255, P565(15, 31, 15)},
        {"565 status colour", false, P565(10, 20, 30), 24, 136, 144, P565(6, 27, 24)},
        {"555 status colour", true, P555(10, 20, 30), 24, 136, 144, P555(6, 18, 24)},
        {"components beyond a byte are capped", false, 0xFFFF, 1000, 1000, 1000, 0xFFFF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TSprite s = Filled(6, 6, c.pixel);
        PixelEffects fx;
        fx.Use555(c.is555);
        fx.Tint(s, 0, 0, 5, 5, c.r, c.g, c.b);
        for (uint16_t p : s.Surface->pixels) ASSERT_EQ(p, c.expected);
    }
}

TEST(Tint, RectangleIsClampedAndNotOrdered) {
    TSprite s = Filled(6, 6, 0xFFFF);
    // Unlike Darken, a reversed rectangle is not reordered, so nothing changes.
    Tint565(s, 4, 4, 1, 1, 0, 0, 0); // reversed: nothing
    for (uint16_t p : s.Surface->pixels) ASSERT_EQ(p, 0xFFFF);
    // A single inclusive row at y 2, clamped on both sides.
    Tint565(s, -100, 2, 1000, 2, 0, 0, 0); // one row, far past both sides
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x) ASSERT_EQ(s.Surface->At(x, y), y == 2 ? P565(15, 31, 15) : 0xFFFF);
}

TEST(PixelEffects, SlotsFollowTheDisplayLayout) {
    PixelEffects fx;
    // A new PixelEffects starts on the 565 routines with Is555Display false. Use555 switches both
    // slots and the flag, and can switch them back.
    EXPECT_EQ(fx.Darken, &Darken565);
    EXPECT_FALSE(fx.Is555Display);
    fx.Use555(true);
    EXPECT_EQ(fx.Darken, &Darken555);
    EXPECT_EQ(fx.Tint, &Tint555);
    EXPECT_TRUE(fx.Is555Display);
    fx.Use555(false);
    EXPECT_EQ(fx.Tint, &Tint565);
}

TEST(OrBlit, VisibleWidthRoundsDownToFourColumns) {
    struct Case {
        const char* what;
        int x, y, w, h;
        bool centre;
        int firstCol, cols, firstRow, rows; // destination area changed
        int imageCol, imageRow;             // image pixel landing on the area's top-left
    };
    // Visible columns round down to a multiple of four, so x 10 leaves 6 columns and draws 4,
    // while x 13 leaves 3 and draws none. Rows off the top are skipped, and centring subtracts
    // half the size: 8 - 2 = 6 and 8 - 3 = 5.
    const Case cases[] = {
        {"6 wide processes 4 columns", 2, 2, 6, 3, false, 2, 4, 2, 3, 0, 0},
        {"off the left enters the image", -2, 1, 8, 6, false, 0, 4, 1, 6, 2, 0},
        {"off the top skips rows", 1, -1, 4, 6, false, 1, 4, 0, 5, 0, 1},
        {"overhang on the right and bottom", 10, 14, 8, 8, false, 10, 4, 14, 2, 0, 0},
        {"centred", 8, 8, 4, 6, true, 6, 4, 5, 6, 0, 0},
        {"3 visible columns draw nothing", 13, 0, 8, 8, false, 0, 0, 0, 0, 0, 0},
        {"image ending at column 4 draws nothing", 0, 0, 4, 8, false, 0, 0, 0, 0, 0, 0},
        {"starting past the right edge", 16, 0, 8, 8, false, 0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint16_t> pixels(size_t(c.w * c.h));
        // Each image pixel gets a distinct value with a zero low byte, so the OR with the
        // destination's 0x0001 shows both the image value and the old bit.
        for (int i = 0; i < c.w * c.h; ++i) pixels[size_t(i)] = uint16_t(0x100 * (i + 1));
        TSprite dest = Filled(16, 16, 0x0001);
        OrBlit(dest, c.x, c.y, c.centre, MemoryImage{c.w, c.h, pixels.data()});
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                const bool inside =
                    x >= c.firstCol && x < c.firstCol + c.cols && y >= c.firstRow && y < c.firstRow + c.rows;
                uint16_t expected = 0x0001;
                if (inside) {
                    const int ix = c.imageCol + x - c.firstCol, iy = c.imageRow + y - c.firstRow;
                    // Inside the area, a destination pixel becomes the image pixel ORed with its
                    // old 0x0001.
                    expected = uint16_t(pixels[size_t(iy * c.w + ix)] | 1);
                }
                ASSERT_EQ(dest.Surface->At(x, y), expected) << x << "," << y;
            }
    }
}

} // namespace
} // namespace kov
