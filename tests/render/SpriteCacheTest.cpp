/*
 * Checks titemlist, which caches sprite sets loaded by name from an archive. Each test builds a
 * fresh cache over an in-memory archive with three VSP entries. It loads sets into caller arrays
 * with LoadSpriteSet, then checks the frame count returned, which surfaces are shared, each name's
 * reference count and how many sets are cached. Loads and releases pair by name: ReleaseSpriteSet
 * lowers the count, and only the last release empties the caller's array and drops the cached
 * surfaces.
 */
#include "render/SpriteCache.h"
#include "RenderTestUtil.h"
#include "writers/VspWriter.h"

#include <gtest/gtest.h>

namespace kov {
namespace {

writers::Image16 Solid(int w, int h, uint16_t c) {
    return writers::Image16(w, h, c);
}

// Frames and entries use different solid colours, so equal pixel buffers can only come from the
// same archive entry.
std::unique_ptr<titemlist> Cache() {
    return std::make_unique<titemlist>(test::Archive({
        {"hero.vsp", writers::WriteVsp({Solid(2, 2, 1), Solid(2, 2, 2), Solid(2, 2, 3)})},
        {"Hero.vsp", writers::WriteVsp({Solid(4, 4, 9)})}, // found case-insensitively after hero.vsp
        {"slime.vsp", writers::WriteVsp({Solid(3, 3, 5)})},
    }));
}

TEST(SpriteCache, SecondLoadSharesTheSurfaces) {
    auto cache = Cache();
    TSprite first[3], second[3];
    EXPECT_EQ(cache->LoadSpriteSet(first, 2, true, "hero"), 3);
    EXPECT_EQ(cache->LoadSpriteSet(second, 2, true, "hero"), 3);
    for (int i = 0; i < 3; ++i) {
        ASSERT_FALSE(first[i].Empty());
        EXPECT_EQ(second[i].Surface, first[i].Surface) << "no new surface for a cached set";
        // The cache's own copy plus the two users' arrays.
        EXPECT_EQ(first[i].Surface.use_count(), 3);
    }
    EXPECT_EQ(cache->References("hero"), 2);
    EXPECT_EQ(cache->SetCount(), 1u);
}

TEST(SpriteCache, SmallerArraysGetAPrefixButTheFullCount) {
    auto cache = Cache();
    TSprite all[3];
    ASSERT_EQ(cache->LoadSpriteSet(all, 2, false, "hero"), 3);
    TSprite two[3];
    // The second argument is the last index filled: 1 fills slots 0 and 1 of three, yet the return
    // value still reports all 3 frames of the set.
    EXPECT_EQ(cache->LoadSpriteSet(two, 1, false, "hero"), 3);
    EXPECT_EQ(two[0].Surface, all[0].Surface);
    EXPECT_EQ(two[1].Surface, all[1].Surface);
    EXPECT_TRUE(two[2].Empty());
}

TEST(SpriteCache, NamesAreExactAndCaseSensitive) {
    auto cache = Cache();
    TSprite lower[3], upper[3];
    ASSERT_EQ(cache->LoadSpriteSet(lower, 2, false, "hero"), 3);
    // A different cache key, even though the archive finds the same entry for it.
    ASSERT_EQ(cache->LoadSpriteSet(upper, 2, false, "HERO"), 3);
    EXPECT_EQ(cache->SetCount(), 2u);
    // Both are read below: a missing surface must fail the test, not crash it.
    ASSERT_NE(upper[0].Surface, nullptr);
    ASSERT_NE(lower[0].Surface, nullptr);
    EXPECT_NE(upper[0].Surface, lower[0].Surface);
    // The pixels match but the surfaces are distinct: the archive resolved HERO to the three 2x2
    // frames of hero.vsp and loaded them again under a separate key.
    EXPECT_EQ(upper[0].Surface->pixels, lower[0].Surface->pixels);
    EXPECT_EQ(cache->References("Hero"), 0);
}

TEST(SpriteCache, ReleaseFreesWithTheLastReference) {
    auto cache = Cache();
    TSprite a[3], b[3];
    cache->LoadSpriteSet(a, 2, true, "hero");
    cache->LoadSpriteSet(b, 2, true, "hero");
    // A weak_ptr adds nothing to use_count, so it expires only once every owner has let go.
    std::weak_ptr<Surface> watch = a[0].Surface;

    cache->ReleaseSpriteSet(b, 2, "hero");
    EXPECT_EQ(cache->References("hero"), 1);
    EXPECT_FALSE(b[0].Empty()) << "only the last release frees the caller's array";
    b[0] = b[1] = b[2] = TSprite{}; // this user is done with its copies

    cache->ReleaseSpriteSet(a, 2, "hero");
    EXPECT_EQ(cache->References("hero"), 0);
    EXPECT_EQ(cache->SetCount(), 0u);
    for (const TSprite& s : a) EXPECT_TRUE(s.Empty());
    EXPECT_TRUE(watch.expired()) << "the surfaces go with the last reference";

    cache->ReleaseSpriteSet(a, 2, "unknown"); // nothing to do
    TSprite again[3];
    EXPECT_EQ(cache->LoadSpriteSet(again, 2, true, "hero"), 3);
    EXPECT_NE(again[0].Surface.get(), nullptr);
    EXPECT_EQ(cache->References("hero"), 1);
}

TEST(SpriteCache, MissingSetsAreCachedWithNoFrames) {
    auto cache = Cache();
    // The frames start non-empty, so the test shows that a failed load clears the slots.
    TSprite frames[2] = {test::Patterned(1, 1), test::Patterned(1, 1)};
    EXPECT_EQ(cache->LoadSpriteSet(frames, 1, true, "ghost"), 0);
    EXPECT_TRUE(frames[0].Empty());
    EXPECT_TRUE(frames[1].Empty());
    // The missing name still gets a cache entry holding one reference.
    EXPECT_EQ(cache->References("ghost"), 1);
    titemlist noArchive(nullptr);
    EXPECT_EQ(noArchive.LoadSpriteSet(frames, 1, true, "hero"), 0);
}

} // namespace
} // namespace kov
