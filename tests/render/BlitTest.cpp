/*
 * Checks the sprite drawing routines against simple pixel-by-pixel expectations. ModelCopy is the
 * reference for plain and clipped copies: each such test builds a holed source and a mixed
 * destination, runs the model on a copy of the destination, draws for real and compares every
 * pixel. ForEachRowWidth repeats those comparisons under each vector row width the processor
 * supports, so every vector path meets the same cases. The remaining tests each pin one rule of
 * scaling, centring, self-overlap, empty sprites, fills, lines, frames, and sprite creation and
 * freeing.
 */
#include "render/Blit.h"
#include "RenderTestUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

namespace kov {
namespace {

using test::Filled;
using test::Patterned;

// Non-zero, so destination-key mode treats these pixels as occupied, and any pixel still holding
// it was not written.
constexpr uint16_t Sentinel = 0x5A5A;

// A plain pixel-by-pixel model of a keyed copy clipped to [left, right) x [top, bottom).
Surface ModelCopy(const Surface& dest, long x, long y, const Surface& src, long left, long top, long right,
                  long bottom, int mode) {
    // The model works on a copy. The clip is first narrowed to the destination so the At calls
    // below stay in bounds.
    Surface out = dest;
    left = std::max(left, 0L);
    top = std::max(top, 0L);
    right = std::min(right, long(dest.width));
    bottom = std::min(bottom, long(dest.height));
    for (int sy = 0; sy < src.height; ++sy)
        for (int sx = 0; sx < src.width; ++sx) {
            // Each source pixel is tested against the narrowed clip one by one, so an empty or
            // reversed rectangle copies nothing.
            const long dx = x + sx, dy = y + sy;
            if (dx < left || dx >= right || dy < top || dy >= bottom) continue;
            const uint16_t s = src.At(sx, sy);
            uint16_t& d = out.At(int(dx), int(dy));
            // Source-key mode skips zero source pixels, destination-key mode writes only over zero
            // destination pixels, and any other mode copies every pixel.
            if (mode == BlitSourceKey && s == 0) continue;
            if (mode == BlitDestKey && d != 0) continue;
            d = s;
        }
    return out;
}

// Source with transparent holes, destination with a mix of zero and non-zero pixels, so all three
// modes give different pictures.
// Scattered holes, or (blocky) long clear and solid runs, so the vector rows meet mixed, fully clear
// and fully solid blocks.
TSprite HoledSource(int w, int h, bool blocky = false) {
    TSprite s = Patterned(w, h, 1000);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (blocky ? (x + y) / 20 % 2 == 0 : (x * 7 + y * 3) % 5 < 2) s.Surface->At(x, y) = 0;
    return s;
}
TSprite MixedDest(int w, int h) {
    TSprite d = Filled(w, h, Sentinel);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if ((x + y) % 3 == 0) d.Surface->At(x, y) = 0;
    return d;
}

struct PlaceCase {
    const char* what;
    int x, y, srcW, srcH;
};

// The placements include sources larger than the destination, sources just touching an edge from
// outside, and INT_MAX and INT_MIN corners. The 61-wide source leaves a remainder after whole
// vector blocks.
const PlaceCase placeCases[] = {
    {"inside", 5, 7, 32, 32},
    {"left edge", -10, 3, 32, 32},
    {"top edge", 4, -13, 32, 20},
    {"bottom right corner", 50, 40, 32, 32},
    {"wider than dest and off the left", -10, 5, 100, 8},
    {"larger than dest on every side", -20, -20, 120, 120},
    {"just off the right", 64, 0, 8, 8},
    {"just off the bottom", 0, 48, 8, 8},
    {"fully off the left", -8, 0, 8, 8},
    {"huge positive", INT_MAX, INT_MAX, 8, 8},
    {"huge negative", INT_MIN, INT_MIN, 8, 8},
    {"wide odd widths for the vector tail", 1, 1, 61, 3},
};

// Runs a check with every vector row width the processor has.
template <class Check> void ForEachRowWidth(Check check) {
    for (VectorRows rows : {VectorRows::Avx512, VectorRows::Avx2, VectorRows::Sse2}) {
        // UseVectorRows returns the width actually in force, so a mismatch means the processor
        // lacks that width and the pass is skipped.
        const VectorRows used = UseVectorRows(rows);
        if (used != rows) continue; // not on this processor
        SCOPED_TRACE("vector rows " + std::to_string(int(used)));
        check();
    }
    // Asks for the widest width again, so a narrower choice made during the loop does not stay in
    // force for later tests.
    UseVectorRows(VectorRows::Avx512);
}

TEST(DrawSprite, MatchesPixelModelForEveryPlacementAndMode) {
    ForEachRowWidth([] {
        for (const PlaceCase& c : placeCases) {
            for (int mode : {0, 1, 2})
                for (bool blocky : {false, true}) {
                    SCOPED_TRACE(std::string(c.what) + " mode " + std::to_string(mode) +
                                 (blocky ? " blocky" : ""));
                    // Both sprites are rebuilt for every combination because DrawSprite changes
                    // dest.
                    TSprite src = HoledSource(c.srcW, c.srcH, blocky);
                    TSprite dest = MixedDest(64, 48);
                    const Surface expected =
                        ModelCopy(*dest.Surface, c.x, c.y, *src.Surface, 0, 0, 64, 48, mode);
                    // With the centre flag off, the sprite's top-left lands at c.x, c.y, as in the
                    // model.
                    DrawSprite(dest, c.x, c.y, src, false, mode);
                    EXPECT_EQ(dest.Surface->pixels, expected.pixels);
                }
        }
    });
}

TEST(DrawSprite, LeftClipCopiesTheVisibleColumns) {
    TSprite src = Patterned(32, 4);
    TSprite dest = Filled(40, 4, Sentinel);
    // At x = -10, destination column x shows source column x + 10, so 32 - 10 = 22 columns are
    // drawn and column 22 stays Sentinel.
    DrawSprite(dest, -10, 0, src, false, BlitOpaque);
    for (int x = 0; x < 22; ++x) EXPECT_EQ(dest.Surface->At(x, 2), src.Surface->At(x + 10, 2)) << x;
    EXPECT_EQ(dest.Surface->At(22, 2), Sentinel);
}

TEST(DrawSprite, CentreFlagUsesHalfTheSizeRoundedDown) {
    TSprite src = Patterned(33, 33);
    TSprite dest = Filled(200, 200, Sentinel);
    // 33 / 2 = 16, so the sprite spans 84 to 116 inclusive on both axes, and 83 and 117 must be
    // left untouched.
    DrawSprite(dest, 100, 100, src, true, BlitOpaque);
    EXPECT_EQ(dest.Surface->At(84, 84), src.Surface->At(0, 0));
    EXPECT_EQ(dest.Surface->At(116, 116), src.Surface->At(32, 32));
    EXPECT_EQ(dest.Surface->At(83, 84), Sentinel);
    EXPECT_EQ(dest.Surface->At(117, 116), Sentinel);
}

TEST(DrawSprite, EmptySpritesDrawNothing) {
    TSprite empty;
    TSprite dest = Filled(8, 8, Sentinel);
    const auto before = dest.Surface->pixels;
    DrawSprite(dest, 0, 0, empty, false, BlitOpaque);
    DrawSpriteClipped(dest, 0, 0, empty, false, {0, 0, 8, 8}, BlitOpaque);
    DrawSpriteScaled(dest, 0, 0, 8, 8, empty, false, BlitOpaque);
    EXPECT_EQ(dest.Surface->pixels, before);
    TSprite src = Patterned(4, 4);
    // Here the destination is the empty sprite, so the call must return without writing and leave
    // it empty.
    DrawSprite(empty, 0, 0, src, false, BlitOpaque); // nothing to draw into: must not crash
    EXPECT_TRUE(empty.Empty());
}

TEST(DrawSprite, OntoItselfReadsEveryPixelBeforeOverwritingIt) {
    struct Case {
        int width, dx, dy;
    };
    // Wide rows are staged in pieces, so they also check the order of the pieces.
    for (const Case& c :
         {Case{16, 2, -3}, Case{16, 2, 3}, Case{1100, 600, 0}, Case{1100, -600, 0}, Case{1100, 3, 1}}) {
        for (int mode : {0, 1}) {
            TSprite sprite = HoledSource(c.width, 8);
            const Surface original = *sprite.Surface;
            DrawSprite(sprite, c.dx, c.dy, sprite, false, mode);
            const Surface expected = ModelCopy(original, c.dx, c.dy, original, 0, 0, c.width, 8, mode);
            EXPECT_EQ(sprite.Surface->pixels, expected.pixels) << c.width << " " << c.dx << " " << c.dy;
        }
    }
}

struct ClipCase {
    const char* what;
    int x, y;
    ClipRect clip;
};

// The model clamps the clip to the destination, so a rectangle larger than the destination acts
// like no clip, and empty or reversed rectangles expect no change at all.
TEST(DrawSpriteClipped, MatchesPixelModel) {
    const ClipCase cases[] = {
        {"inside the rectangle", 12, 12, {10, 10, 50, 40}},
        {"crossing the left and top", 2, 3, {10, 10, 50, 40}},
        {"crossing the right and bottom", 40, 30, {10, 10, 50, 40}},
        {"rectangle beyond the destination", -5, -5, {-100, -100, 1000, 1000}},
        {"empty rectangle", 12, 12, {30, 30, 30, 30}},
        {"reversed rectangle", 12, 12, {50, 40, 10, 10}},
        {"sprite outside the rectangle", 0, 0, {40, 40, 50, 45}},
    };
    ForEachRowWidth([&] {
        for (const ClipCase& c : cases) {
            for (int mode : {0, 1, 2}) {
                SCOPED_TRACE(std::string(c.what) + " mode " + std::to_string(mode));
                TSprite src = HoledSource(20, 20);
                TSprite dest = MixedDest(64, 48);
                const Surface expected = ModelCopy(*dest.Surface, c.x, c.y, *src.Surface, c.clip.left,
                                                   c.clip.top, c.clip.right, c.clip.bottom, mode);
                DrawSpriteClipped(dest, c.x, c.y, src, false, c.clip, mode);
                EXPECT_EQ(dest.Surface->pixels, expected.pixels);
            }
        }
    });
}

TEST(DrawSpriteScaled, StretchesAPictureToTheWholeScreen) {
    TSprite picture = Patterned(320, 200);
    TSprite screen = Filled(640, 480, Sentinel);
    DrawSpriteScaled(screen, 0, 0, 640, 480, picture, false, BlitOpaque);
    // Reaching the right and bottom edges maps the full source, so every pixel is covered.
    for (int y : {0, 1, 2, 3, 239, 240, 477, 478, 479})
        for (int x : {0, 1, 2, 3, 319, 320, 321, 638, 639})
            EXPECT_EQ(screen.Surface->At(x, y), picture.Surface->At(x / 2, y * 200 / 480)) << x << "," << y;
}

TEST(DrawSpriteScaled, AwayFromTheEdgesLeavesOutTheLastSourceColumnAndRow) {
    TSprite src = Patterned(4, 4);
    TSprite dest = Filled(20, 20, Sentinel);
    // Placed away from the edges, pixel i maps to i * 3 / 8 rather than i * 4 / 8, so i = 7 gives
    // 21 / 8 = 2 and source column and row 3 never appear.
    DrawSpriteScaled(dest, 1, 1, 8, 8, src, false, BlitOpaque);
    for (int j = 0; j < 8; ++j)
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(dest.Surface->At(1 + i, 1 + j), src.Surface->At(i * 3 / 8, j * 3 / 8)) << i << "," << j;
    EXPECT_EQ(dest.Surface->At(9, 1), Sentinel);
    EXPECT_EQ(dest.Surface->At(1, 9), Sentinel);
    EXPECT_EQ(dest.Surface->At(0, 0), Sentinel);
}

TEST(DrawSpriteScaled, ClipsEverySideWithoutWritingOutside) {
    struct Case {
        const char* what;
        int x, y, w, h;
        bool centre;
    };
    const Case cases[] = {
        {"off the left", -10, 2, 40, 20, false},
        {"off the top", 2, -10, 20, 40, false},
        {"off the bottom", 5, 30, 20, 40, false},
        {"off the right", 50, 5, 40, 10, false},
        {"over everything", -100, -100, 400, 400, false},
        {"centred on a corner", 0, 0, 30, 30, true},
        {"zero size", 5, 5, 0, 10, false},
        {"negative size", 5, 5, -10, 10, false},
        {"huge", INT_MAX, INT_MAX, INT_MAX, INT_MAX, false},
        {"huge negative", INT_MIN, INT_MIN, 10, 10, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TSprite src = Patterned(16, 16);
        // The destination sits in the middle of a larger block whose border must stay untouched;
        // the surface is its own block, so ASan reports any stray write as well.
        TSprite dest = Filled(64, 48, Sentinel);
        DrawSpriteScaled(dest, c.x, c.y, c.w, c.h, src, c.centre, BlitOpaque);
        int changed = 0;
        for (uint16_t p : dest.Surface->pixels) changed += p != Sentinel;
        // Only a non-positive width or an x at INT_MAX or INT_MIN must leave every pixel
        // untouched; every other case, including the centred one, must change at least one pixel.
        const bool nothing = c.w <= 0 || c.x == INT_MAX || c.x == INT_MIN;
        EXPECT_EQ(changed == 0, nothing) << changed;
    }
}

TEST(DrawSpriteScaled, OffTheLeftStartsInsideTheSource) {
    TSprite src = Patterned(10, 10);
    TSprite dest = Filled(100, 100, Sentinel);
    // 10 columns over 40 pixels; 20 pixels off the left: the source starts at column 20 * 10 / 40 = 5.
    DrawSpriteScaled(dest, -20, 0, 40, 40, src, false, BlitOpaque);
    EXPECT_EQ(dest.Surface->At(0, 0), src.Surface->At(5, 0));
    EXPECT_EQ(dest.Surface->At(20, 0), Sentinel);

    // Cut on both sides: 200 pixels from x = -20 over a 100-wide destination keep the scale of the
    // whole stretch, so the last visible column (119 of 200) shows source column 5.
    TSprite wide = Filled(100, 4, Sentinel);
    DrawSpriteScaled(wide, -20, 0, 200, 4, src, false, BlitOpaque);
    // Destination column 0 lies 20 pixels into the 200-pixel stretch, and 20 * 10 / 200 = 1.
    EXPECT_EQ(wide.Surface->At(0, 0), src.Surface->At(1, 0));
    EXPECT_EQ(wide.Surface->At(99, 0), src.Surface->At(5, 0));
}

TEST(DrawSpriteScaled, KeyedModesRespectZeroPixels) {
    TSprite src = Patterned(4, 4);
    src.Surface->At(0, 0) = 0; // covers the destination's top-left 2 x 2 block at 2x
    for (int mode : {1, 2}) {
        TSprite dest = Filled(20, 20, Sentinel);
        dest.Surface->At(3, 3) = 0;
        DrawSpriteScaled(dest, 2, 2, 8, 8, src, false, mode);
        if (mode == BlitSourceKey) {
            // With a source key, (2,2) maps to the zero source pixel and is skipped, (3,3) keeps
            // its 0 for the same reason, and (5,5) maps to source (1,1) because (5 - 2) / 2 = 1.
            EXPECT_EQ(dest.Surface->At(2, 2), Sentinel);
            EXPECT_EQ(dest.Surface->At(3, 3), 0);
            EXPECT_EQ(dest.Surface->At(5, 5), src.Surface->At(1, 1));
        } else {
            EXPECT_EQ(dest.Surface->At(3, 3), 0); // the source pixel there is 0 too
            // With a destination key, only zero destination pixels are written, so the Sentinel at
            // (5,5) survives.
            EXPECT_EQ(dest.Surface->At(5, 5), Sentinel);
        }
    }
}

TEST(FillSprite, FillsEveryPixel) {
    TSprite s = Patterned(13, 7);
    FillSprite(s, 0xBEEF);
    EXPECT_TRUE(std::all_of(s.Surface->pixels.begin(), s.Surface->pixels.end(),
                            [](uint16_t p) { return p == 0xBEEF; }));
}

// Pixels set to 1 in a sentinel-cleared surface, as a list of (x, y) pairs.
std::vector<std::pair<int, int>> Drawn(const TSprite& s) {
    // Points are collected in row-major order, so the expected lists below must be written row by
    // row.
    std::vector<std::pair<int, int>> out;
    for (int y = 0; y < s.Surface->height; ++y)
        for (int x = 0; x < s.Surface->width; ++x)
            if (s.Surface->At(x, y) == 1) out.emplace_back(x, y);
    return out;
}

using Points = std::vector<std::pair<int, int>>;

TEST(Lines, HorizontalAndVerticalEndsAndEdges) {
    struct Case {
        const char* what;
        bool horizontal;
        int a1, a2, at;
        Points expected;
    };
    // HorzLine and VertLine leave out their second end and reorder swapped ends. Row 0 and column
    // 0 are never drawn, and lines are clipped to the 8 x 8 surface.
    const Case cases[] = {
        {"exclusive end", true, 2, 5, 3, {{2, 3}, {3, 3}, {4, 3}}},
        {"swapped ends", true, 5, 2, 3, {{2, 3}, {3, 3}, {4, 3}}},
        {"row 0 never drawn", true, 0, 8, 0, {}},
        {"clipped left and right",
         true,
         -5,
         100,
         7,
         {{0, 7}, {1, 7}, {2, 7}, {3, 7}, {4, 7}, {5, 7}, {6, 7}, {7, 7}}},
        {"row below the surface", true, 0, 8, 8, {}},
        {"left of the surface", true, -9, -1, 3, {}},
        {"vertical exclusive end", false, 2, 4, 3, {{3, 2}, {3, 3}}},
        {"vertical swapped", false, 4, 2, 3, {{3, 2}, {3, 3}}},
        {"column 0 never drawn", false, 0, 8, 0, {}},
        {"vertical clipped",
         false,
         -5,
         100,
         7,
         {{7, 0}, {7, 1}, {7, 2}, {7, 3}, {7, 4}, {7, 5}, {7, 6}, {7, 7}}},
        {"column right of the surface", false, 0, 8, 8, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TSprite s = Filled(8, 8, 0);
        if (c.horizontal)
            HorzLine(s, c.a1, c.a2, 1, c.at);
        else
            VertLine(s, c.at, c.a1, 1, c.a2);
        EXPECT_EQ(Drawn(s), c.expected);
    }
}

TEST(Lines, FrameRectDrawsAllFourSides) {
    TSprite s = Filled(10, 10, 0);
    FrameRect(s, 2, 2, 1, 5, 6);
    // The expected frame has its top row on columns 2-5, its bottom row at y 5 reaching column 6,
    // and sides on columns 2 and 6 over rows 2-4.
    Points expected;
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) {
            const bool top = y == 2 && x >= 2 && x < 6;
            const bool bottom = y == 5 && x >= 2 && x < 7;
            const bool sides = (x == 2 || x == 6) && y >= 2 && y < 5;
            if (top || bottom || sides) expected.emplace_back(x, y);
        }
    EXPECT_EQ(Drawn(s), expected);
}

TEST(Sprites, CreateAndFree) {
    TSprite s;
    CreateSprite(s, 0, 5, true);
    EXPECT_TRUE(s.Empty());
    CreateSprite(s, -3, 5, false);
    EXPECT_TRUE(s.Empty());
    CreateSprite(s, 100000, 100000, false); // absurd: nothing allocated, nothing drawn
    EXPECT_TRUE(s.Empty());
    CreateSprite(s, 3, 2, false);
    ASSERT_FALSE(s.Empty());
    EXPECT_EQ(s.Width, 3);
    EXPECT_EQ(s.Height, 2);
    // The pitch equals the width, and the new pixels all start at zero.
    EXPECT_EQ(s.Surface->pitch, 3);
    EXPECT_EQ(s.Surface->pixels, std::vector<uint16_t>(6, 0));

    for (int last : {-1, 0, 2}) {
        TSprite frames[3] = {Patterned(2, 2), Patterned(2, 2), Patterned(2, 2)};
        frames[1].SourceFile = "x";
        // FreeSprites frees frames 0 to last inclusive, so last = -1 frees none; a freed frame's
        // SourceFile is cleared.
        FreeSprites(frames, last);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(frames[i].Empty(), i <= last) << "last " << last << " frame " << i;
        if (last >= 1) {
            EXPECT_EQ(frames[1].SourceFile, "");
        }
    }
}

} // namespace
} // namespace kov
