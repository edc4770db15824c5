/*
 * Checks tProjectile on a small tile level rebuilt from Tiles() for each case. The fixture's Shoot
 * adds a shot to the object list, Tick moves the world one step, and each test then checks whether
 * the shot is still alive, where it is, which tiles it broke and what the map now holds. Tile
 * flags decide each outcome: breakable tiles turn into Ground, a shot-pass tile under the shot
 * lets it fly on, and a blocking tile or the level's edge ends it on the tick it meets them.
 * Drawing and construction are checked on projectiles that are never added to the list.
 */
#include "ObjectTestWorld.h"

#include "render/Blit.h"

#include <gtest/gtest.h>

namespace kov::test {
namespace {

enum : uint16_t { Ground = 1, Rock = 2, Wall = 3, Water = 4, Crust = 5 };

// Rock and Crust both break into Ground through openTiles. The second Tile argument is 0 for Rock,
// Wall and Water and 1 for Ground and Crust, and the cases show a plain shot stopped by Rock but
// not by Crust.
std::vector<writers::TileSource> Tiles() {
    auto rock = Tile(Rock, 0);
    rock.breakFlag = 1;
    rock.openTiles = {Ground};
    auto water = Tile(Water, 0);
    // The cases show this flag keeps a shot flying only when the water lies under its foot.
    water.shotPassFlag = 1;
    auto crust = Tile(Crust, 1); // breakable, but nothing stops a shot on it
    crust.breakFlag = 1;
    crust.openTiles = {Ground};
    return {Tile(Ground, 1), rock, Tile(Wall, 0), water, crust};
}

class ProjectileTest : public ObjectWorld {
protected:
    // Constructor order is x, frames, name, breaks, power, dx, dy, y, with y last. The box spans 4
    // pixels each way, so at x = 128 it covers 124..132.
    tProjectile* Shoot(int32_t x, int32_t y, int32_t dx, int32_t dy, bool breaks) {
        const TSprite frames[2] = {Solid(4, 4, 0x00FF), Solid(4, 4, 0x0F00)};
        auto shot = std::make_unique<tProjectile>(x, frames, "bolt", breaks, 3, dx, dy, y);
        shot->box = Box{-4, -4, 4, 4};
        return static_cast<tProjectile*>(objects().AddTail(std::move(shot)));
    }
};

// The shot starts at (120, 80) and moves 8 to the right into column 4: the cell it is in is (4, 2), the
// cell under its foot (4, 3).
struct ShotCase {
    const char* name;
    uint16_t atCell;    // tile placed at (4, 2)
    uint16_t belowCell; // tile placed at (4, 3)
    bool breaks;
    bool survives;
    // Recorded breaks, in the order they happen.
    std::vector<BrokenTile> broken;
    uint16_t atAfter, belowAfter;
};

TEST_F(ProjectileTest, TilesInItsWay) {
    // Together the rows give the rules. A breaker breaks every breakable tile it meets, the one
    // under its foot first, and is ended by it. A plain shot breaks nothing. A shot-pass tile
    // counts only under the foot, and there it outweighs even a wall in the cell being entered.
    const ShotCase cases[] = {
        {"open ground", Ground, Ground, true, true, {}, Ground, Ground},
        {"breaker opens the rock under its foot",
         Ground,
         Rock,
         true,
         false,
         {{128, 80, Rock}},
         Ground,
         Ground},
        {"breaker opens the rock it flies into",
         Rock,
         Ground,
         true,
         false,
         {{128, 48, Rock}},
         Ground,
         Ground},
        {"breaker opens both, foot first",
         Rock,
         Rock,
         true,
         false,
         {{128, 80, Rock}, {128, 48, Rock}},
         Ground,
         Ground},
        {"plain shot stops at a rock and leaves it", Rock, Rock, false, false, {}, Rock, Rock},
        {"plain shot flies over a breakable tile that does not block",
         Crust,
         Crust,
         false,
         true,
         {},
         Crust,
         Crust},
        {"breaker still breaks a tile that does not block",
         Crust,
         Ground,
         true,
         false,
         {{128, 48, Crust}},
         Ground,
         Ground},
        {"wall stops it", Wall, Wall, true, false, {}, Wall, Wall},
        {"flies over water", Water, Water, false, true, {}, Water, Water},
        {"water counts only under its foot", Water, Ground, false, false, {}, Water, Ground},
        {"a shot-pass tile under its foot carries it over a wall", Wall, Water, false, true, {}, Wall, Water},
    };
    // Every case rebuilds the level and clears both lists. Without this, a rock broken in one case
    // would still be Ground in the next, and a leftover shot would move on the next Tick.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        broken.clear();
        objects().Clear();
        auto ground = Grid(8, 6, Ground);
        SetCell(ground, 4, 2, c.atCell);
        SetCell(ground, 4, 3, c.belowCell);
        SetLevel(Tiles(), ground);

        // One tick moves x from 120 to 128, which is column 4 (128 / 32) and row 2 (80 / 32).
        tProjectile* shot = Shoot(120, 80, 8, 0, c.breaks);
        Tick();
        EXPECT_EQ(Alive(shot), c.survives);
        // Position and age mean something only for a shot still in the list.
        if (c.survives) {
            EXPECT_EQ(shot->x, 128);
            EXPECT_EQ(shot->age, 1);
        }
        EXPECT_EQ(broken, c.broken);
        EXPECT_EQ(map().GetTile(4, 2), c.atAfter);
        EXPECT_EQ(map().GetTile(4, 3), c.belowAfter);
    }
}

TEST_F(ProjectileTest, LeavingTheLevelEndsItTheSameTick) {
    struct Case {
        const char* name;
        int32_t x, y, dx, dy;
    };
    // The 8 x 6 grid is 256 x 192 pixels. Each shot starts 4 pixels in from one edge and moves 8
    // outward, ending at -4, 260 or 196.
    const Case cases[] = {
        {"left edge", 4, 80, -8, 0},
        {"top edge", 120, 4, 0, -8},
        {"right edge", 252, 80, 8, 0},
        {"bottom edge", 120, 188, 0, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        objects().Clear();
        // Water everywhere: nothing on the map would stop the shot, only the level's edge.
        SetLevel(Tiles(), Grid(8, 6, Water));
        tProjectile* shot = Shoot(c.x, c.y, c.dx, c.dy, true);
        // The control makes the same move from the middle and survives, so the removal comes from
        // the edge and not from the direction.
        tProjectile* control = Shoot(120, 80, c.dx, c.dy, true);
        Tick();
        EXPECT_FALSE(Alive(shot));
        EXPECT_TRUE(Alive(control));
    }
}

TEST_F(ProjectileTest, FliesUntilSomethingStopsIt) {
    auto ground = Grid(8, 6, Ground);
    SetCell(ground, 6, 2, Wall);
    SetLevel(Tiles(), ground);
    tProjectile* shot = Shoot(40, 80, 8, 0, false);
    // The box's right edge (x + 4) reaches column 6 (pixel 192) at x = 188, after 19 moves.
    for (int tick = 1; tick < 19; ++tick) {
        Tick();
        ASSERT_TRUE(Alive(shot)) << "tick " << tick;
    }
    Tick();
    EXPECT_FALSE(Alive(shot));
}

TEST_F(ProjectileTest, AShotThatHitSomethingIsRemoved) {
    SetLevel(Tiles(), Grid(8, 6, Ground));
    tProjectile* hit = Shoot(120, 80, 8, 0, false);
    tProjectile* miss = Shoot(120, 80, 8, 0, false);
    // Both shots are identical except for the flag, so only the flag can remove one.
    hit->hitFlag = 1;
    Tick();
    EXPECT_FALSE(Alive(hit));
    EXPECT_TRUE(Alive(miss));
}

TEST_F(ProjectileTest, DrawnCentredAndClippedAtTheScreenEdge) {
    game().ViewX = 100;
    game().ViewY = 50;
    const TSprite frames[1] = {Solid(8, 8, 0x00FF)};
    struct Case {
        int32_t x, y;
        int probeX, probeY; // a pixel it must cover
        int outX, outY;     // a pixel next to it that stays clear
    };
    // Screen position is world minus view, e.g. 200 - 100 = 100. The 8-wide sprite is centred, so
    // it covers 96..103.
    const Case cases[] = {
        {200, 150, 96, 96, 95, 96},   // wholly on screen: columns 96..103, rows 96..103
        {98, 150, 1, 96, 2, 96},      // centre at screen x -2: only columns 0 and 1 show
        {200, 528, 96, 479, 96, 473}, // centre at screen y 478: rows 474..479 show
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.x << "," << c.y);
        FillSprite(game().BackSprite, 0);
        // Built on the stack and drawn directly; it never enters the object list.
        tProjectile shot(c.x, frames, "bolt", false, 1, 0, 0, c.y);
        shot.draw(game());
        EXPECT_EQ(Pixel(c.probeX, c.probeY), 0x00FF);
        EXPECT_EQ(Pixel(c.outX, c.outY), 0);
    }
}

TEST_F(ProjectileTest, ConstructionKeepsTheFirstFrameAndTheNumbers) {
    const TSprite frames[2] = {Solid(4, 4, 0x00FF), Solid(6, 6, 0x0F00)};
    tProjectile shot(10, frames, "bolt", true, 7, 2, -3, 20);
    // Only the first frame becomes the image; the second, larger frame is not used.
    EXPECT_EQ(shot.image.Surface, frames[0].Surface);
    EXPECT_EQ(shot.id, IdProjectile);
    EXPECT_EQ(shot.x, 10);
    EXPECT_EQ(shot.y, 20);
    EXPECT_EQ(shot.power, 7);
    EXPECT_EQ(shot.dx, 2);
    EXPECT_EQ(shot.dy, -3);
    EXPECT_EQ(shot.name, "bolt");
    EXPECT_EQ(shot.breaksTiles, 1);
    EXPECT_STREQ(shot.ClassName(), "tProjectile");
}

} // namespace
} // namespace kov::test
