// Keyed copies by opaque runs: the runs a surface keeps, the choice between runs and masked rows, and
// that a copy never uses runs made before the pixels changed.
#include "render/Blit.h"
#include "render/Images.h"
#include "RenderTestUtil.h"
#include "writers/VspWriter.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <random>

namespace kov {
namespace {

using test::Filled;
using test::Patterned;

constexpr uint16_t Sentinel = 0x5A5A;

std::vector<std::vector<std::pair<int, int>>> RunsOf(const Surface& s) {
    std::vector<std::vector<std::pair<int, int>>> rows;
    for (int y = 0; y < s.height; ++y) {
        rows.emplace_back();
        for (uint32_t r = s.keyRuns.rowStart[size_t(y)]; r < s.keyRuns.rowStart[size_t(y) + 1]; ++r)
            rows.back().emplace_back(s.keyRuns.runs[r].start, s.keyRuns.runs[r].length);
    }
    return rows;
}

TEST(KeyRuns, ListTheOpaqueRunsOfEveryRow) {
    // 0 is clear; rows: all clear, all solid, single pixels at both ends, runs touching each end.
    const std::vector<std::vector<uint16_t>> rows = {
        {0, 0, 0, 0, 0, 0}, {1, 2, 3, 4, 5, 6}, {7, 0, 0, 0, 0, 8}, {0, 9, 9, 0, 9, 9}, {9, 9, 0, 0, 0, 0},
    };
    TSprite s;
    CreateSprite(s, 6, int(rows.size()), true);
    for (int y = 0; y < s.Height; ++y)
        for (int x = 0; x < 6; ++x) s.Surface->At(x, y) = rows[size_t(y)][size_t(x)];
    MakeKeyRuns(*s.Surface);
    EXPECT_TRUE(s.Surface->KeyRunsCurrent());
    using R = std::vector<std::pair<int, int>>;
    EXPECT_EQ(RunsOf(*s.Surface), (std::vector<R>{{}, {{0, 6}}, {{0, 1}, {5, 1}}, {{1, 2}, {4, 2}}, {{0, 2}}}));
}

// A disc filling most of the square (long runs) or noise with 40 % of the pixels clear (short runs).
TSprite Shape(int size, bool disc, unsigned seed) {
    std::mt19937 rng(seed);
    TSprite s;
    CreateSprite(s, size, size, true);
    const double c = (size - 1) / 2.0, r = 0.874 * size / 2.0;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const bool clear = disc ? (x - c) * (x - c) + (y - c) * (y - c) > r * r : rng() % 100 < 40;
            s.Surface->At(x, y) = clear ? 0 : uint16_t(rng() | 1);
        }
    return s;
}

TEST(KeyRuns, ShapesGoByRunsAndScatteredPixelsByMaskedRows) {
    for (int size : {32, 64}) {
        TSprite disc = Shape(size, true, 1), noise = Shape(size, false, 2);
        MakeKeyRuns(*disc.Surface);
        MakeKeyRuns(*noise.Surface);
        SCOPED_TRACE(size);
        // Bits per row width: 128-bit, 256-bit, 512-bit. Runs beat testing every 8 or 16 pixels of a
        // disc; 512-bit masked rows cost one store per 32 pixels and keep the disc too.
        EXPECT_EQ(disc.Surface->keyRuns.runsFaster & 3, 3);
        EXPECT_EQ(disc.Surface->keyRuns.runsFaster & 4, 0);
        EXPECT_EQ(noise.Surface->keyRuns.runsFaster, 0);
    }
}

// A plain pixel-by-pixel model of a keyed copy clipped to the destination and [left, right) x [top, bottom).
Surface ModelKeyed(const Surface& dest, long x, long y, const Surface& src, ClipRect clip) {
    Surface out = dest;
    for (int sy = 0; sy < src.height; ++sy)
        for (int sx = 0; sx < src.width; ++sx) {
            const long dx = x + sx, dy = y + sy;
            if (dx < std::max(0, clip.left) || dx >= std::min(dest.width, clip.right) ||
                dy < std::max(0, clip.top) || dy >= std::min(dest.height, clip.bottom))
                continue;
            if (const uint16_t s = src.At(sx, sy)) out.At(int(dx), int(dy)) = s;
        }
    return out;
}

// Runs a check for every vector row width the processor has and both ways of keyed copy.
void ForEachKeyedCopy(const std::function<void()>& check) {
    for (KeyedCopies way : {KeyedCopies::Runs, KeyedCopies::MaskedRows, KeyedCopies::Fastest})
        for (VectorRows rows : {VectorRows::Avx512, VectorRows::Avx2, VectorRows::Sse2}) {
            if (UseVectorRows(rows) != rows) continue; // not on this processor
            UseKeyedCopies(way);
            SCOPED_TRACE("rows " + std::to_string(int(rows)) + " way " + std::to_string(int(way)));
            check();
        }
    UseVectorRows(VectorRows::Avx512);
    UseKeyedCopies(KeyedCopies::Fastest);
}

TEST(KeyRuns, CopiesMatchThePixelModelWhereverTheyAreCut) {
    struct Case {
        const char* what;
        int x, y, size;
        bool disc;
        ClipRect clip;
    };
    const ClipRect all{INT_MIN, INT_MIN, INT_MAX, INT_MAX};
    const Case cases[] = {
        {"inside", 5, 7, 32, true, all},
        {"noise inside", 5, 7, 32, false, all},
        {"off the left, runs cut at their start", -9, 3, 32, true, all},
        {"off the right, runs cut at their end", 90, 3, 32, true, all},
        {"off the top and bottom", 20, -20, 64, true, {0, 0, 100, 30}},
        {"clipped on all four sides", -5, -5, 64, false, {3, 4, 40, 37}},
        {"clip rectangle inside a run", 0, 0, 64, true, {30, 30, 33, 31}},
        {"odd sizes and the vector tails", 1, 1, 37, true, all},
        {"one column", 99, 0, 64, true, all},
        {"nothing visible", 100, 0, 32, true, all},
    };
    ForEachKeyedCopy([&] {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            TSprite src = Shape(c.size, c.disc, 5);
            MakeKeyRuns(*src.Surface);
            TSprite dest = Patterned(100, 60, 2000);
            const Surface expected = ModelKeyed(*dest.Surface, c.x, c.y, *src.Surface, c.clip);
            if (c.clip.left == INT_MIN)
                DrawSprite(dest, c.x, c.y, src, false, BlitSourceKey);
            else
                DrawSpriteClipped(dest, c.x, c.y, src, false, c.clip, BlitSourceKey);
            EXPECT_EQ(dest.Surface->pixels, expected.pixels);
        }
    });
}

// Every way of writing into a sprite's pixels, each making pixels its old runs do not describe (a
// clear pixel becomes opaque, an opaque one clear or recoloured).
struct Writer {
    const char* what;
    std::function<void(TSprite&)> write;
};

const TSprite kPatch = Patterned(8, 8, 3000);

std::vector<Writer> Writers() {
    return {
        {"opaque copy into it (lifting a tile)", [](TSprite& s) { DrawSprite(s, 3, 3, kPatch, false, BlitOpaque); }},
        {"keyed copy into it (text on a box)", [](TSprite& s) { DrawSprite(s, 0, 0, kPatch, false, BlitSourceKey); }},
        {"copy where it is clear", [](TSprite& s) { DrawSprite(s, 0, 0, kPatch, false, BlitDestKey); }},
        {"clipped copy into it",
         [](TSprite& s) { DrawSpriteClipped(s, 0, 0, kPatch, false, {0, 0, 5, 5}, BlitSourceKey); }},
        {"stretched copy into it", [](TSprite& s) { DrawSpriteScaled(s, 0, 0, 20, 20, kPatch, false, BlitOpaque); }},
        {"onto itself", [](TSprite& s) { DrawSprite(s, 4, 0, s, false, BlitOpaque); }},
        {"fill", [](TSprite& s) { FillSprite(s, 0); }},
        {"lines", [](TSprite& s) { FrameRect(s, 1, 1, 0x1234, 20, 20); }},
        {"darken", [](TSprite& s) { Darken565(s, 0, 0, 31, 31, 64); }},
        {"tint", [](TSprite& s) { Tint565(s, 0, 0, 31, 31, 255, 0, 0); }},
        {"or-blit", [](TSprite& s) {
             static const uint16_t words[64] = {0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
             OrBlit(s, 0, 0, false, MemoryImage{8, 8, words});
         }},
        {"pixel by pixel", [](TSprite& s) { s.Surface->At(0, 0) = 0x4321, s.Surface->At(10, 10) = 0; }},
        {"through a row", [](TSprite& s) { std::fill_n(s.Surface->Row(12), 32, uint16_t(7)); }},
        {"through the words", [](TSprite& s) {
             for (auto& p : s.Surface->pixels) p = uint16_t(p ? 0 : 9);
         }},
        {"by index", [](TSprite& s) { s.Surface->pixels[5] = 0x1111; }},
        {"by resizing", [](TSprite& s) { s.Surface->pixels.assign(s.Surface->pixels.size(), 0x2222); }},
    };
}

TEST(KeyRuns, AreMadeAgainAfterEveryWriteIntoTheSprite) {
    for (const Writer& w : Writers()) {
        SCOPED_TRACE(w.what);
        ForEachKeyedCopy([&] {
            TSprite sprite = Shape(32, true, 9);
            TSprite dest = Filled(48, 48, Sentinel);
            DrawSprite(dest, 0, 0, sprite, false, BlitSourceKey); // runs made and used
            ASSERT_TRUE(sprite.Surface->KeyRunsCurrent());
            w.write(sprite);
            EXPECT_FALSE(sprite.Surface->KeyRunsCurrent());
            dest = Filled(48, 48, Sentinel);
            const Surface expected = ModelKeyed(*dest.Surface, 4, 4, *sprite.Surface, {0, 0, 48, 48});
            DrawSprite(dest, 4, 4, sprite, false, BlitSourceKey);
            EXPECT_EQ(dest.Surface->pixels, expected.pixels);
            EXPECT_TRUE(sprite.Surface->KeyRunsCurrent());
        });
    }
}

TEST(KeyRuns, ReadingLeavesThemCurrentAndACopyKeepsThem) {
    TSprite sprite = Shape(32, true, 4);
    MakeKeyRuns(*sprite.Surface);
    const Surface& reading = *sprite.Surface;
    uint32_t sum = 0;
    for (uint16_t p : reading.pixels) sum += p;
    sum += reading.At(3, 3) + reading.Row(2)[1];
    EXPECT_NE(sum, 0u);
    EXPECT_TRUE(sprite.Surface->KeyRunsCurrent());
    // A sprite drawn from, or into another surface, keeps its runs.
    TSprite dest = Filled(40, 40, Sentinel);
    DrawSprite(dest, 0, 0, sprite, false, BlitOpaque);
    DrawSprite(dest, 0, 0, sprite, false, BlitSourceKey);
    EXPECT_TRUE(sprite.Surface->KeyRunsCurrent());
    // A copied surface (the text displays copy pages) has runs that describe its own pixels.
    const Surface copy = *sprite.Surface;
    EXPECT_TRUE(copy.KeyRunsCurrent());
    EXPECT_EQ(RunsOf(copy), RunsOf(*sprite.Surface));
}

TEST(KeyRuns, AreMadeWhenASpriteSetIsLoaded) {
    const TSprite disc = Shape(32, true, 6);
    writers::Image16 frame(32, 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) frame.At(x, y) = disc.Surface->At(x, y);
    for (bool to555 : {false, true}) {
        const std::vector<uint8_t> file = writers::WriteVsp({frame, frame});
        ByteReader reader(std::span<const uint8_t>(file).subspan(4));
        std::vector<TSprite> frames;
        ASSERT_EQ(ReadVspFrames(reader, "test.vsp", frames, to555), 2);
        for (const TSprite& f : frames) {
            ASSERT_FALSE(f.Empty());
            EXPECT_TRUE(f.Surface->KeyRunsCurrent());
            Surface fresh(32, 32);
            fresh.pixels = f.Surface->pixels;
            MakeKeyRuns(fresh);
            EXPECT_EQ(RunsOf(*f.Surface), RunsOf(fresh));
        }
    }
}

} // namespace
} // namespace kov
