// The hero over a small data folder built in code: the damage rule, sword strokes, cheat codes, clipping
// (walls, corner slides, ledges, walking off the map into the neighbour), and played scenarios through
// scripted input (walls, corners, edges, ledges, lifting and throwing a bush, traps, springs, gold).
#include "actors/Monster.h"
#include "actors/Player.h"
#include "actors/PlayerActions.h"
#include "audio/AmbientSounds.h"
#include "audio/SoundList.h"
#include "items/Resource.h"
#include "platform/Log.h"
#include "render/Blit.h"
#include "shell/MainLoop.h"
#include "shell/StateDump.h"
#include "support/WorldFixture.h"
#include "world/MapObjects.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace kov {
namespace {

// Tiles of the fixture's set.
enum : uint16_t {
    // Listed in the same order as the set handed to data_.TileSet below, one to eleven, and
    // written straight into map cells.
    Grass = 1,
    Wall = 2,
    Corner = 3,    // cut corners: open only near its four corners
    LedgeDown = 4, // Terrain 3
    Bush = 5,      // liftable: becomes grass, lifted as BushImage
    BushImage = 6,
    LedgeRight = 7, // Terrain 2
    LedgeLeft = 8,  // Terrain 1
    LedgeUp = 9,    // Terrain 4
    Shrub = 10,     // cut by a sword that cuts: becomes grass
    DeepGrass = 11, // Level 2: tints the hero's lower half
};

// Starts from the solid tile test::SolidTile makes for the number and overrides only shape and
// terrain. The set passes shape 0 for the tiles that stop the hero (Wall, Shrub) and 1 for those
// he walks on; terrain 1 to 4 picks the ledge direction.
writers::TileSource Tile(int number, uint8_t shape, uint8_t terrain = 0) {
    writers::TileSource tile = test::SolidTile(number);
    tile.shape = shape;
    tile.terrain = terrain;
    return tile;
}

// Counts logic steps: it computes once per step and survives level changes like the hero.
class TickCounter : public tobj {
public:
    // ticks_ refers to the fixture's own counter, so the fixture reads the count directly; the
    // object itself belongs to the world's object list once added.
    explicit TickCounter(int& ticks) : ticks_(ticks) { keep = 69; }
    // Runs once per logic step, so RunTicks can wait on steps instead of on clock time.
    void calc(PlayContext&) override { ++ticks_; }

private:
    int& ticks_;
};

// The constructor writes the whole data folder once. A test then calls Start, sometimes once per
// case in a loop; each Start replaces the game, while ticks_ keeps counting across games, which
// RunTicks allows for by counting from its current value.
class HeroWorld : public ::testing::Test {
protected:
    // Cells are 32 pixels square, so cell (c, r) covers x 32c..32c+31 and y 32r..32r+31.
    static constexpr int kCols = 20, kRows = 15; // 640 x 480 pixels

    HeroWorld() {
        data_.Entry("game.cfg", "100\n100\ntown\n");
        data_.Entry("init.lvl", "");
        // Only town names a right neighbour, and east names town on its left; the edge tests
        // depend on this pair.
        data_.Entry("town.lvl", "map = townmap\ntileset = set1\nright = east\n");
        // What a field naming "gift" runs: 5 gold, 10 experience, 3 hit points and the in-town
        // flag, the numbers the giver tests check.
        data_.Entry("gift.readlevel", "givecash(5)\naddexp(10)\naddhealth(3)\nintown(true)\n");
        // Only chest1 gets a script (7 gold); chest2 is left without one on purpose.
        data_.Entry("chest1.iteminfo", "givecash(7)\n");
        data_.Entry("east.lvl", "map = eastmap\ntileset = set1\nleft = town\n");
        writers::MapGrid town = test::Grid(kCols, kRows, Grass);
        // Row-major: cell (c, r) is entry r * kCols + c.
        auto at = [&](int c, int r) -> uint16_t& { return town.cells[size_t(r * kCols + c)]; };
        at(10, 5) = Wall;    // pixels 320..351 x 160..191
        at(10, 10) = Corner; // pixels 320..351 x 320..351
        // Pixels 160..191 x 352..383, right below where WalkingOntoALedgeLeapsDownOverIt starts
        // the hero.
        at(5, 11) = LedgeDown;
        at(3, 2) = Bush; // pixels 96..127 x 64..95
        data_.Entry("townmap.map", writers::WriteMap01(town));
        data_.Entry("eastmap.map", writers::WriteMap01(test::Grid(kCols, kRows, Grass)));
        // useTiles[0] is what the cell turns into when lifted and useTiles[1] the picture he
        // carries, as LiftingABushAndThrowingIt checks.
        writers::TileSource bush = Tile(Bush, 1);
        bush.markFlag = 1;
        bush.useTiles = {Grass, BushImage};
        // Shape 0 blocks like a wall; the door flag with openTiles {Grass} is what lets a sword
        // stroke turn it into grass.
        writers::TileSource shrub = Tile(Shrub, 0);
        shrub.doorFlag = 1;
        shrub.openTiles = {Grass};
        // Walkable like grass, but level 2 is what DeepGroundTintsTheLowerHalfOfTheHero expects to
        // tint him.
        writers::TileSource deep = Tile(DeepGrass, 1);
        deep.level = 2;
        data_.TileSet("set1", {Tile(Grass, 1), Tile(Wall, 0), Tile(Corner, 28), Tile(LedgeDown, 1, 3), bush,
                               Tile(BushImage, 1), Tile(LedgeRight, 1, 2), Tile(LedgeLeft, 1, 1),
                               Tile(LedgeUp, 1, 4), shrub, deep});
        // The sounds the scenarios play and that Played looks for are written into the folder as
        // well.
        for (const char* sound : {"objpick.wav", "sword1.wav", "hurt1.wav", "hurt2.wav", "hurt3.wav",
                                  "hurt4.wav", "hurt5.wav", "chargegun.wav", "swish.wav"})
            data_.Sound(sound);
        // All entries are collected first and written out together here, before any Start reads
        // data_.Dir().
        data_.Write();
    }

    // A game on the town with the hero at (x, y), input from the script; one logic step has run.
    void Start(int32_t x, int32_t y, const std::string& input = "") {
        Options options;
        options.level = "town";
        options.atX = x;
        options.atY = y;
        // Any game from an earlier Start is dropped here. The input is a script of lines: a time
        // in milliseconds, down, up or press, and a key name.
        game_ = std::make_unique<test::TestGame>(data_.Dir(), options, input);
        // Now() counts from this mark, so times in the tests are relative to this game's start.
        start_ = game().platform.clock->TickCount();
        RunUntil(30);
        ASSERT_NE(Hero(), nullptr);
        ASSERT_NE(game().World->current, nullptr);
        // A known 50 gives the fixed numbers the field tests expect: a trap of 7 leaves 43, and a
        // spring caps at 50.
        Hero()->stats.maxHitPoints = Hero()->stats.hitPoints = 50;
        // Added after the first step, so ticks_ only counts steps run after Start.
        game().World->objects.AddTail(std::make_unique<TickCounter>(ticks_));
    }
    // Runs until n more logic steps have been computed.
    void RunTicks(int n) {
        // Relative target: earlier steps, including those of earlier games, do not count.
        const int target = ticks_ + n;
        // Counts logic steps through ticks_ rather than IdleStep calls. It also stops once
        // IdleStep answers false, so a finished game cannot keep the loop spinning.
        while (ticks_ < target && IdleStep(game())) {
        }
    }
    Game& game() { return game_->game(); }
    tPlayer* Hero() { return FindHero(game()); }
    tlevel& Level() { return *game().World->current; }
    // Unsigned milliseconds since Start.
    uint32_t Now() { return game().platform.clock->TickCount() - start_; }
    void RunUntil(uint32_t ms) {
        while (Now() < ms && IdleStep(game())) {
        }
    }
    // Runs until done() or the time limit; answers the time it became true (0 when it did not).
    uint32_t RunUntil(uint32_t limit, const std::function<bool()>& done) {
        // done() is checked only after a step, never before the first one. A result of 420 means
        // it first held once the clock passed 420 ms.
        while (Now() < limit && IdleStep(game()))
            if (done()) return Now();
        // Zero means the limit passed; callers check the result against 0u.
        return 0;
    }
    // Matches the exact name ClassName reports, so a derived class that reports its own name does
    // not count.
    bool HasObject(const char* className) {
        bool found = false;
        game().World->objects.ForEach(
            [&](const tobj& object) { found = found || std::string(object.ClassName()) == className; });
        return found;
    }
    bool Played(const std::string& name) {
        // Only the eight most recent sounds are searched; one played earlier and pushed out reads
        // as not played.
        for (const PlayedSound& sound : game().SoundList->LastPlayed(8))
            if (sound.name == name) return true;
        return false;
    }

    test::WorldData data_;
    std::unique_ptr<test::TestGame> game_;
    uint32_t start_ = 0;
    int ticks_ = 0;
};

// ---- rules

TEST(HeroRules, DamageKeepsThePartArmourAndDefenceLetThroughRoundingHalvesToEven) {
    struct Case {
        int32_t amount, armour, defence, expected;
    } cases[] = {
        {10, 0, 0, 10}, {10, 20, 30, 5}, {5, 0, 50, 2}, {7, 0, 50, 4},  {3, 0, 50, 2},
        {9, 10, 0, 8},  {0, 0, 0, 0},    {1, 0, 50, 0}, {13, 5, 5, 12}, {10, 100, 10, 0},
    };
    // The cases let through the part left after armour and defence, in percent, and never go below
    // zero. For example, 10 with 20 and 30 keeps 50%, which gives 5. Halves round to even: 7 at
    // 50% is 3.5, giving 4; 3 gives 1.5, then 2; 1 gives 0.5, then 0. With 100 and 10 there is
    // nothing left, so 0.
    for (const Case& c : cases)
        EXPECT_EQ(HeroDamage(c.amount, c.armour, c.defence), c.expected)
            << c.amount << " with armour " << c.armour << " and defence " << c.defence;
}

TEST(HeroRules, StrokesRollNormalNoneOrCritical) {
    struct Case {
        int32_t roll, spread, weapon, strength;
        bool hits;
        int32_t damage;
    } cases[] = {
        {0, 3, 10, 2, true, 15},  {89, 0, 10, 2, true, 12}, {90, 5, 10, 2, false, 0},
        {91, 1, 10, 2, true, 18}, {99, 0, 7, 0, true, 10},
    };
    // The cases put the miss at roll 90, with normal strokes below it and critical ones above. A
    // normal stroke adds weapon, strength and spread: 10 + 2 + 3 = 15.
    for (const Case& c : cases) {
        const StrokeDamage stroke = RollStroke(c.roll, c.spread, c.weapon, c.strength);
        EXPECT_EQ(stroke.hits, c.hits) << "roll " << c.roll;
        // A miss has no damage worth checking.
        if (c.hits) {
            EXPECT_EQ(stroke.damage, c.damage) << "roll " << c.roll;
        }
    }
}

TEST(HeroRules, RunBonusAlternatesFromIndexOne) {
    const int32_t expected[] = {0, 0, 2, 0, 2, 0, 2};
    // 2 at every even index from 2 on and 0 elsewhere; index 26 shows the same parity holds past
    // the listed entries.
    for (int i = 0; i < 7; ++i) EXPECT_EQ(tRun::RunBonus(i), expected[i]) << i;
    EXPECT_EQ(tRun::RunBonus(26), 2) << "past the table the pattern goes on";
}

// ---- cheat codes

TEST_F(HeroWorld, CheatCodesMatchAtTheEndOfTheTypedTextInAnyCase) {
    Start(100, 100);
    struct Case {
        const char* typed;
        int32_t hitPoints;
        uint16_t gold;
        uint8_t speed;
        bool cleared;
    } cases[] = {
        {"rocksalt", 666, 0, 4, true},          {"xyzMidasOk", 50, 9999, 4, true},
        {"HT TZLKT AA BHOWX", 999, 0, 4, true}, {"give fizz", 50, 0, 8, true},
        {"rocksal", 50, 0, 4, false},           {"rocksaltx", 50, 0, 4, false},
        {"midas ok", 50, 0, 4, false},
    };
    // Each case resets hit points, gold, speed and the key buffer, so one case's cheat cannot leak
    // into the next.
    for (const Case& c : cases) {
        tPlayer& hero = *Hero();
        hero.stats.hitPoints = 50;
        hero.stats.gold = 0;
        hero.speed = 4;
        game().KeyBuffer.ClearKey();
        // Typed one key at a time, as the keyboard would. CheckActions then reads the whole
        // buffer.
        for (const char* p = c.typed; *p; ++p) game().KeyBuffer.AddKey(*p);
        hero.CheckActions(game());
        EXPECT_EQ(hero.stats.hitPoints, c.hitPoints) << c.typed;
        EXPECT_EQ(hero.stats.gold, c.gold) << c.typed;
        EXPECT_EQ(hero.speed, c.speed) << c.typed;
        // The buffer is emptied only when a code matched. A text missing a letter, a code followed
        // by another letter, or a code with a space in it leaves the buffer as typed.
        EXPECT_EQ(game().KeyBuffer.Count() == 0, c.cleared) << c.typed;
    }
}

// ---- clipping

TEST_F(HeroWorld, CheckclipStopsAtWallsAndSlidesRoundCutCorners) {
    Start(100, 100);
    struct Case {
        const char* what;
        int32_t oldX, oldY, newX, newY;
        bool left, right, up, down;
        int32_t endX, endY;
    } cases[] = {
        {"open ground", 300, 100, 304, 100, false, true, false, false, 304, 100},
        {"wall ahead: x goes back", 308, 140, 312, 140, false, true, false, false, 308, 140},
        {"wall while walking down-right: slides down-left", 308, 130, 312, 134, false, true, false, true, 304,
         134},
        {"cut corner: slides up and right", 312, 294, 316, 294, false, true, false, false, 316, 290},
        {"off the top without a neighbour: stays", 200, -8, 200, -12, false, false, true, false, 200, -8},
    };
    // checkclip takes the old position as arguments and the hero's current x, y as the new one;
    // the held keys tell it which way to slide. It answers true only on leaving the map into a
    // neighbour, which no case here does.
    for (const Case& c : cases) {
        tPlayer& hero = *Hero();
        // All four keys are set each time, so a direction from an earlier case does not linger.
        hero.keyLeft = c.left, hero.keyRight = c.right, hero.keyUp = c.up, hero.keyDown = c.down;
        hero.x = c.newX;
        hero.y = c.newY;
        EXPECT_FALSE(hero.checkclip(game(), c.oldX, c.oldY)) << c.what;
        EXPECT_EQ(hero.x, c.endX) << c.what;
        EXPECT_EQ(hero.y, c.endY) << c.what;
    }
}

TEST_F(HeroWorld, LedgesStartALeapOnlyInTheirDirection) {
    Start(100, 100);
    struct Case {
        uint16_t tile;
        int row; // the ledge's row: the hero's own (10) or the one below (11)
        int32_t dx, dy;
        bool leaps;
    } cases[] = {
        {LedgeDown, 11, 0, 4, true},   {LedgeDown, 11, 0, -4, false}, {LedgeRight, 10, 4, 0, true},
        {LedgeRight, 10, 4, 4, false}, {LedgeLeft, 10, -4, 0, true},  {LedgeLeft, 10, 4, 0, false},
        {LedgeUp, 11, 0, -4, true},    {LedgeUp, 11, -4, 0, false},
    };
    for (const Case& c : cases) {
        tPlayer& hero = *Hero();
        // Both candidate cells go back to grass first, so only this case's ledge stands there.
        Level().SetTile(5, 10, Grass);
        Level().SetTile(5, 11, Grass);
        Level().SetTile(5, c.row, c.tile);
        // Cleared so a leap started by the previous case is not mistaken for this one's.
        hero.leapLock = false;
        hero.NewAction = nullptr;
        // Cell column 5, row 10: the ledge cell is either his own row or row 11 just below.
        const int32_t oldX = 176, oldY = 330;
        hero.x = oldX + c.dx;
        hero.y = oldY + c.dy;
        EXPECT_FALSE(hero.checkclip(game(), oldX, oldY));
        EXPECT_EQ(hero.leapLock, c.leaps) << "tile " << c.tile << " moving " << c.dx << "," << c.dy;
        EXPECT_EQ(hero.NewAction == hero.LeapAction, c.leaps) << "tile " << c.tile;
    }
    // While leaping, nothing clips him: a wall does not stop him.
    Hero()->leapLock = true;
    Hero()->x = 312;
    Hero()->y = 140;
    EXPECT_FALSE(Hero()->checkclip(game(), 308, 140));
    EXPECT_EQ(Hero()->x, 312);
}

TEST_F(HeroWorld, WalkingOffTheEastEdgeEntersTheNeighbourShiftedByTheMapWidth) {
    Start(100, 100);
    tPlayer& hero = *Hero();
    hero.keyRight = true;
    hero.x = 630;
    hero.y = 200;
    // From 630 moving right on a 640 pixel map: the answer is true and x is pushed 32 further, to
    // 662.
    EXPECT_TRUE(hero.checkclip(game(), 626, 200));
    EXPECT_EQ(hero.x, 630 + 2 * 16);
    // Installing the pending level shifts him back by the map width: 662 - 640 = 22.
    game().World->Update();
    EXPECT_EQ(Level().info.map, "eastmap");
    EXPECT_EQ(hero.x, 630 + 32 - 640);
    EXPECT_EQ(hero.y, 200);
    EXPECT_EQ(FindHero(game()), &hero) << "the hero came along";
}

// ---- played scenarios

TEST_F(HeroWorld, WalkingIntoAWallStopsThere) {
    Start(250, 140, "40 down RIGHT\n");
    // 250 + 4k up to the last x whose box stays clear of the wall at 320.
    RunUntil(1500);
    // 250 + 4k up to the last x whose box stays clear of the wall at 320.
    EXPECT_EQ(Hero()->x, 306);
    EXPECT_EQ(Hero()->y, 140);
    // Facing 1 is what walking right leaves.
    EXPECT_EQ(Hero()->facing, 1);
}

TEST_F(HeroWorld, WalkingIntoACutCornerSlidesRoundIt) {
    // The corner cell covers 320..351 x 320..351, and he meets it a few pixels above its middle
    // row.
    Start(296, 294, "40 down RIGHT\n");
    RunUntil(1500);
    EXPECT_LT(Hero()->y, 294) << "slid up along the corner";
    EXPECT_GT(Hero()->x, 360) << "and went on past it";
}

TEST_F(HeroWorld, WalkingOffTheEastEdgeArrivesOnTheWestSideOfTheNeighbour) {
    Start(560, 200, "40 down RIGHT\n");
    const uint32_t arrived = RunUntil(2000, [&] { return Level().info.map == "eastmap"; });
    ASSERT_GT(arrived, 0u);
    EXPECT_LT(Hero()->x, 64);
    EXPECT_GT(Hero()->x, 16);
    EXPECT_EQ(Hero()->y, 200);
    // The camera starts over at the west edge of the new level.
    EXPECT_EQ(game().CameraX, 0);
}

TEST_F(HeroWorld, WalkingOntoALedgeLeapsDownOverIt) {
    // Column 5 (160..191), above the ledge in row 11.
    Start(176, 300, "40 down DOWN\n300 up DOWN\n");
    bool leapt = RunUntil(1000, [&] { return Hero()->action == Hero()->LeapAction; }) != 0;
    EXPECT_TRUE(leapt);
    EXPECT_TRUE(Hero()->leapLock);
    RunUntil(3000, [&] { return !Hero()->leapLock; });
    EXPECT_FALSE(Hero()->leapLock);
    // 352 is the top of row 11, the ledge's row.
    EXPECT_GT(Hero()->y, 352) << "landed below the ledge's row";
    EXPECT_TRUE(Hero()->actionsEnabled);
}

TEST_F(HeroWorld, LiftingABushAndThrowingIt) {
    // Face up at the bush (cell 3, 2) with a tap two logic steps long, lift it, throw it.
    Start(112, 104, "40 down UP\n90 up UP\n300 press SPACE\n2000 press SPACE\n");
    // By now the 300 ms press has lifted the bush; the press at 2000 throws it.
    RunUntil(1900);
    EXPECT_EQ(Level().GetTile(3, 2), Grass) << "the bush tile became its first use tile";
    EXPECT_TRUE(Hero()->holding);
    ASSERT_FALSE(Hero()->heldSprite.Empty());
    EXPECT_EQ(Hero()->heldSprite.Surface->At(5, 5), test::TileColour(BushImage));

    ASSERT_GT(RunUntil(3000, [&] { return HasObject("tThrowItem"); }), 0u);
    // The tick count when the thrown item first appears, so the step count below is measured from
    // the throw.
    const int thrown = ticks_;
    // It leaves from 32 pixels below his position (drawn 64 higher on its arc: over his head), and may
    // have made its first step of 8 upward already.
    const tThrowItem* item = nullptr;
    game().World->objects.ForEach([&](const tobj& o) {
        if (!item) item = dynamic_cast<const tThrowItem*>(&o);
    });
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->x, Hero()->x);
    EXPECT_TRUE(item->y == Hero()->y + 32 || item->y == Hero()->y + 32 - 8) << item->y - Hero()->y;
    EXPECT_FALSE(Hero()->holding);
    // The throw plays sword1.wav.
    EXPECT_TRUE(Played("sword1.wav"));
    ASSERT_GT(RunUntil(4000, [&] { return !HasObject("tThrowItem"); }), 0u);
    // An upward throw keeps its arc and comes down on its tenth step (the first is the step it is thrown).
    EXPECT_EQ(ticks_ - thrown, 9);
}

TEST_F(HeroWorld, ATrapHurtsAndTheHurtHeroIsSafeForTheAnimationAndAHundredTicks) {
    Start(200, 400);
    // Field 101 with 7 hurts by 7 on contact; the rectangle 150..250 x 350..450 is around the hero
    // at (200, 400).
    game().World->objects.AddTail(
        std::make_unique<tWarpField>(101, 7, TriggerRect{150, 350, 250, 450}, "", "", 0, 0));
    ASSERT_GT(RunUntil(500, [&] { return Hero()->stats.hitPoints < 50; }), 0u);
    EXPECT_EQ(Hero()->stats.hitPoints, 43);
    // Two steps let the hurt action take over.
    RunTicks(2);
    EXPECT_STREQ(Hero()->action->ClassName(), "tHit");
    EXPECT_EQ(Hero()->activeFlag, 0);
    // Hurt animation: 10 steps a frame, six frames a direction; then 100 more steps.
    const int safe = 10 * 6 + tPlayer::kHurtSafeTicks;
    // Five steps short of the end of the safe time, so he should still be unhurt.
    RunTicks(safe - 5);
    EXPECT_EQ(Hero()->stats.hitPoints, 43) << "still standing on the trap, but safe";
    EXPECT_EQ(Hero()->activeFlag, 0);
    // The last five steps end the safe time; the trap hits again for 7, 43 to 36.
    RunTicks(5);
    EXPECT_EQ(Hero()->stats.hitPoints, 36) << "hurt again once vulnerable";
}

TEST_F(HeroWorld, ATrapThatTakesTheLastHitPointsKills) {
    Start(200, 400);
    // Fewer hit points than the trap's 9: hit points stop at 0 instead of going negative.
    Hero()->stats.hitPoints = 5;
    game().World->objects.AddTail(
        std::make_unique<tWarpField>(101, 9, TriggerRect{150, 350, 250, 450}, "", "", 0, 0));
    RunUntil(400);
    EXPECT_EQ(Hero()->stats.hitPoints, 0);
    EXPECT_TRUE(Hero()->dead);
    EXPECT_STREQ(Hero()->action->ClassName(), "tDie");
    EXPECT_TRUE(game().GameOver);
}

TEST_F(HeroWorld, ASpringHealsOnceUpToTheMaximum) {
    Start(200, 400);
    Hero()->stats.hitPoints = 10;
    // Field 103 with 25 heals: 10 + 25 = 35.
    game().World->objects.AddTail(
        std::make_unique<tWarpField>(103, 25, TriggerRect{150, 350, 250, 450}, "", "", 0, 0));
    RunUntil(300);
    EXPECT_EQ(Hero()->stats.hitPoints, 35);
    RunUntil(800);
    EXPECT_EQ(Hero()->stats.hitPoints, 35) << "a spring gives once";
    // A fresh spring is needed: the first one gave once. From 45 the 25 stops at the maximum of
    // 50.
    Hero()->stats.hitPoints = 45;
    game().World->objects.AddTail(
        std::make_unique<tWarpField>(103, 25, TriggerRect{150, 350, 250, 450}, "", "", 0, 0));
    RunUntil(1100);
    EXPECT_EQ(Hero()->stats.hitPoints, 50) << "capped at the maximum";
}

TEST_F(HeroWorld, AOnceOnlyGiverRunsItsScriptWhichChangesTheHerosNumbers) {
    Start(200, 400);
    Hero()->stats.hitPoints = 40;
    // Gives once: its number is how many times.
    game().World->objects.AddTail(
        std::make_unique<tWarpField>(102, 1, TriggerRect{150, 350, 250, 450}, "", "gift", 0, 0));
    // The gift script gives 5 gold and 10 experience, and 40 + 3 = 43 hit points.
    RunUntil(600);
    EXPECT_EQ(Hero()->stats.gold, 5);
    EXPECT_EQ(Hero()->stats.experience, 10);
    EXPECT_EQ(Hero()->stats.hitPoints, 43);
    EXPECT_TRUE(Hero()->inTown);
}

TEST_F(HeroWorld, AGiverPaysOnceATouchAndAgainOnlyAfterTheHeroSteppedOff) {
    // On it from the start, off to the right from 700 ms, back from 1500 ms.
    Start(200, 400, "700 down RIGHT\n1300 up RIGHT\n1500 down LEFT\n2100 up LEFT\n");
    game().World->objects.AddTail(
        std::make_unique<tWarpField>(102, 3, TriggerRect{150, 350, 250, 450}, "", "gift", 0, 0));
    RunUntil(650);
    EXPECT_EQ(Hero()->stats.gold, 5) << "standing on it pays once, not once a tick";
    RunUntil(1400);
    ASSERT_GT(Hero()->x, 260) << "he walked off";
    EXPECT_EQ(Hero()->stats.gold, 5);
    RunUntil(2500);
    ASSERT_LT(Hero()->x, 240) << "and back on";
    EXPECT_EQ(Hero()->stats.gold, 10);
    RunUntil(4500);
    EXPECT_EQ(Hero()->stats.gold, 10) << "a second touch paid once too";
}

TEST_F(HeroWorld, AChestOpensWithTheActionKeyWhenItsConditionHolds) {
    struct Case {
        const char* condition;
        bool opens;
    } cases[] = {{"no key", true}, {"chestkey = true", true}, {"chestkey = false", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.condition);
        Start(200, 400, "500 press SPACE\n");
        // chestkey is true for every case, so only the "chestkey = false" condition fails.
        game().World->variables.Assign("chestkey = true");
        tItemInformation chest;
        chest.ResourceName = "chest1";
        chest.Kind = IdChest;
        chest.ID = 190;
        auto resource = std::make_unique<tResource>(game(), chest, 200, 400);
        resource->width = resource->height = 32;
        // textA is the condition the world variables are tested against; "no key" opens without
        // one.
        resource->textA = c.condition;
        resource->textB = "default";
        tobj* placed = game().World->objects.AddTail(std::move(resource));
        // 400 ms is before the 500 ms press: contact alone must not open it.
        RunUntil(400);
        EXPECT_EQ(Hero()->stats.gold, 0) << "touching it is not enough";
        RunUntil(900);
        // chest1.iteminfo pays 7, and an opened chest leaves the object list.
        EXPECT_EQ(Hero()->stats.gold, c.opens ? 7 : 0);
        EXPECT_EQ(HasObject("tResource"), !c.opens);
        EXPECT_STREQ(Hero()->action->ClassName(), "tWait");
        RunUntil(2500);
        EXPECT_EQ(Hero()->stats.gold, c.opens ? 7 : 0) << "given once";
        if (!c.opens) {
            // An unopened chest stays active for a later try.
            EXPECT_TRUE(placed->activeFlag);
        }
        EXPECT_TRUE(Hero()->actionsEnabled);
    }
}

TEST_F(HeroWorld, AnItemWithoutAScriptOfItsOwnOpensWithoutALogLine) {
    // chest1 has chest1.iteminfo and pays; chest2 has none, which is the usual case and no fault.
    for (const char* name : {"chest1", "chest2"}) {
        SCOPED_TRACE(name);
        Start(200, 400, "500 press SPACE\n");
        std::vector<std::string> lines;
        // Captures every log line while this chest is handled.
        SetLogSink([&](const std::string& line) { lines.push_back(line); });
        tItemInformation chest;
        chest.ResourceName = name;
        chest.Kind = IdChest;
        chest.ID = 190;
        auto resource = std::make_unique<tResource>(game(), chest, 200, 400);
        resource->width = resource->height = 32;
        resource->textA = "no key";
        resource->textB = "default";
        game().World->objects.AddTail(std::move(resource));
        RunUntil(1500);
        // Reset before lines goes out of scope, since the sink refers to it.
        SetLogSink({});
        EXPECT_FALSE(HasObject("tResource")) << "opened";
        EXPECT_EQ(Hero()->stats.gold, std::string(name) == "chest1" ? 7 : 0);
        // No line may mention iteminfo, with or without a script file.
        for (const std::string& line : lines) EXPECT_EQ(line.find("iteminfo"), std::string::npos) << line;
    }
}

// A monster that creeps up one pixel a tick after its own tick (as a behaviour that walks would).
class Creeper : public tMonster {
public:
    using tMonster::tMonster;
    void calc(PlayContext& game) override {
        // The base step runs first, then the creep. The push check therefore sees a monster
        // already moved one pixel up.
        tMonster::calc(game);
        y -= 1;
    }
};

TEST_F(HeroWorld, APushTheWallRefusesPutsTheMonsterBackWhereItStood) {
    // The wall (10, 5) covers pixels 320..351 x 160..191; the creeper stands just under it, the hero
    // under the creeper pushes up.
    Start(336, 222, "100 down UP\n");
    // The box spans y -10..10, so at y 202 its top is 192, one pixel below the wall's last row
    // 191.
    tMonsterInfo info;
    info.x = 336;
    info.y = 202;
    auto creeper = std::make_unique<Creeper>(game(), info, "");
    creeper->box = Box{-10, -10, 10, 10};
    creeper->width = creeper->height = 24;
    creeper->fresh = 0;
    auto* monster = static_cast<Creeper*>(game().World->objects.AddTail(std::move(creeper)));
    RunUntil(600);
    EXPECT_EQ(Hero()->facing, 2);
    // It crept a step or two before the hero reached it; from then on each creep is undone.
    const int32_t held = monster->y;
    // Started at 202; at most a few creeps got through before the hero was in place.
    EXPECT_GE(held, 198);
    RunUntil(2500);
    EXPECT_EQ(monster->y, held) << "the creep into the wall is undone every tick";
    EXPECT_EQ(monster->x, 336);
    EXPECT_GT(Hero()->y, monster->y) << "and the hero stays below it";
}

// A sword (or, with a projectile sprite, a gun) in the inventory, equipped.
tItemInformation Weapon(bool shoots, int32_t ammo) {
    // The ID tells the two apart: 8 for the gun, 7 for the sword. Only the gun gets a projectile
    // sprite (HasSpriteFileC), which makes it shoot.
    tItemInformation item;
    item.ResourceName = shoots ? "gun" : "sword";
    item.ID = shoots ? 8 : 7;
    item.Kind = KindSword;
    item.StrengthBonus = 10;
    item.ValueB = 2;
    item.FlagB = true;
    // The stroke sound the tests look for with Played.
    item.FileNameA = "swish.wav";
    item.HasSpriteFileC = shoots;
    item.Ammo = ammo;
    // The same for all four directions: facing down from (200, 400), the strike point puts the hit
    // field at (200, 430).
    for (int f = 0; f < 4; ++f) {
        item.StrikePoint[size_t(f)] = {0, 30};
        item.DirOffset[size_t(f)] = {24, 24};
    }
    return item;
}

TEST_F(HeroWorld, SwordStrokesLeaveAHitFieldAndCutTiles) {
    Start(200, 400, "100 down CTRL\n150 up CTRL\n");
    Hero()->stats.strength = 3;
    tItemInformation sword = Weapon(false, 0);
    // Put in the inventory before Equip, which looks the number up there.
    Hero()->stats.PlayerResourceList.AddItemm(sword, 1);
    EXPECT_EQ(Hero()->Equip(game(), 7).slot, SlotSword);
    ASSERT_NE(Hero()->AttackAction, nullptr);
    Level().SetTile(6, 14, Shrub); // in front of him (he faces down)
    const tField* stroke = nullptr;
    RunUntil(600, [&] {
        game().World->objects.ForEach([&](const tobj& o) {
            if (o.id == IdHitField && static_cast<const tField&>(o).owner == Hero())
                stroke = static_cast<const tField*>(&o);
        });
        return stroke != nullptr;
    });
    ASSERT_NE(stroke, nullptr) << "this seed does not roll the miss";
    // Weapon 10 plus strength 3 gives 13; a critical roll makes it 15 + 3 = 18.
    EXPECT_TRUE(stroke->value == 10 + 3 || stroke->value == 15 + 3) << stroke->value;
    EXPECT_EQ(stroke->x, 200);
    EXPECT_EQ(stroke->y, 430);
    EXPECT_EQ(Level().GetTile(6, 14), Grass);
    EXPECT_TRUE(Played("swish.wav"));
    RunUntil(1500);
    EXPECT_STREQ(Hero()->action->ClassName(), "tWait") << "the stroke ends";
    EXPECT_TRUE(Hero()->actionsEnabled);
}

TEST_F(HeroWorld, AGunShootsWhileItHasAmmunitionAndOnlyClicksWithout) {
    struct Case {
        int32_t ammo;
        bool shot;
        const char* sound;
    } cases[] = {{2, true, "swish.wav"}, {0, false, "chargegun.wav"}};
    for (const Case& c : cases) {
        // A fresh game per case, so the ammunition count starts at the case's value.
        Start(200, 400, "100 down CTRL\n150 up CTRL\n");
        tItemInformation gun = Weapon(true, c.ammo);
        Hero()->stats.PlayerResourceList.AddItemm(gun, 1);
        Hero()->Equip(game(), 8);
        bool shot = RunUntil(600, [&] { return HasObject("tGenericProjectile"); }) != 0;
        EXPECT_EQ(shot, c.shot) << c.ammo;
        EXPECT_TRUE(Played(c.sound)) << c.ammo;
        ASSERT_NE(Hero()->swordProp, nullptr);
        // The prop's count and the inventory's count must both drop by one: 2 becomes 1. With 0,
        // the gun only clicks and the count stays 0.
        EXPECT_EQ(Hero()->swordProp->Info().Ammo, c.shot ? c.ammo - 1 : 0);
        // The shot came out of the inventory's own count.
        const tItemInformation* held = Hero()->stats.PlayerResourceList.FindItemNumber(8);
        ASSERT_NE(held, nullptr);
        EXPECT_EQ(held->Ammo, c.shot ? c.ammo - 1 : 0);
    }
}

TEST_F(HeroWorld, RunningCoversMoreGroundThanWalking) {
    struct Case {
        const char* input;
        bool running;
    } cases[] = {{"40 down RIGHT\n", false}, {"40 down RIGHT\n40 down X\n", true}};
    // Set by the walking case and read by the running case, so the order of cases matters.
    int32_t walked = 0;
    for (const Case& c : cases) {
        Start(40, 200, c.input);
        // Waits for the first move, so the 30 counted steps are all spent moving.
        RunUntil(500, [&] { return Hero()->x > 40; });
        const int32_t from = Hero()->x;
        RunTicks(30);
        EXPECT_EQ(Hero()->runFlag, c.running);
        EXPECT_STREQ(Hero()->action->ClassName(), c.running ? "tRun" : "tWalk");
        if (!c.running) {
            walked = Hero()->x - from;
            // Walking covers 4 pixels a step: 30 steps make 120.
            EXPECT_EQ(walked, 30 * 4);
        } else {
            EXPECT_GT(Hero()->x - from, walked);
        }
    }
}

TEST_F(HeroWorld, DeepGroundTintsTheLowerHalfOfTheHero) {
    Start(200, 400);
    struct Case {
        uint16_t ground;
        bool tinted;
    } cases[] = {{Grass, false}, {DeepGrass, true}};
    for (const Case& c : cases) {
        Level().SetTile(6, 12, c.ground); // the cell under (200, 400)
        tPlayer& hero = *Hero();
        // A plain 16 x 30 all-white frame replaces his own, so any change after drawing can only
        // come from the tint.
        hero.currentFrame.Width = 16;
        hero.currentFrame.Height = 30;
        hero.currentFrame.Surface = std::make_shared<Surface>(16, 30);
        std::fill(hero.currentFrame.Surface->pixels.begin(), hero.currentFrame.Surface->pixels.end(), 0xFFFF);
        hero.drawX = hero.drawY = 0;
        FillSprite(game().BackSprite, 0);
        hero.draw(game());
        // Screen position of his feet; the test samples 10 pixels above and below them.
        const int sx = 200 - game().ViewX, sy = 400 - game().ViewY;
        EXPECT_EQ(game().BackSprite.Surface->At(sx, sy - 10), 0xFFFF) << "upper half " << c.ground;
        EXPECT_EQ(game().BackSprite.Surface->At(sx, sy + 10) != 0xFFFF, c.tinted)
            << "lower half " << c.ground;
    }
}

TEST_F(HeroWorld, AWarpFieldTakesTheHeroToItsLevelAndArrivalPoint) {
    Start(200, 400);
    game().World->objects.AddTail(std::make_unique<tWarpField>(IdWarp, 0, TriggerRect{150, 350, 250, 450},
                                                               "east", " input read level script", 100, 150));
    ASSERT_GT(RunUntil(1000, [&] { return Level().info.map == "eastmap"; }), 0u);
    // One more step lets the arrival point take effect after the level was installed.
    RunTicks(1);
    EXPECT_EQ(Hero()->x, 100);
    EXPECT_EQ(Hero()->y, 150);
}

TEST_F(HeroWorld, MessagesShowForTheirTimeAndSignsNeedTheActionKey) {
    struct Case {
        uint16_t id;
        const char* input;
        bool shown;
    } cases[] = {{111, "", true}, {110, "", false}, {110, "100 down SPACE\n200 up SPACE\n", true}};
    for (const Case& c : cases) {
        Start(200, 400, c.input);
        auto field = std::make_unique<tWarpField>(c.id, 0, TriggerRect{150, 350, 250, 450},
                                                  "Kovrant was here", "", 0, 0);
        tobj* added = game().World->objects.AddTail(std::move(field));
        RunUntil(300);
        EXPECT_EQ(Hero()->stats.showMessage, c.shown) << c.id << " " << c.input;
        if (!c.shown) continue;
        EXPECT_EQ(Hero()->stats.messageText, "Kovrant was here");
        // Removing the field stops it from renewing the message, so the time left can be counted.
        game().World->objects.MarkForRemoval(added); // step off
        RunTicks(2);
        // Steps already shown, so the run below reaches exactly kMessageTicks.
        const int shownFor = Hero()->stats.messageTicks;
        RunTicks(tPlayer::kMessageTicks - shownFor);
        EXPECT_TRUE(Hero()->stats.showMessage) << "133 steps in all";
        RunTicks(2);
        EXPECT_FALSE(Hero()->stats.showMessage);
    }
}

TEST_F(HeroWorld, GoldIsPickedUpWithItsSound) {
    Start(200, 400, "40 down RIGHT\n");
    game().World->objects.AddTail(
        std::make_unique<tGeneralItem>(game(), IdMoneyDrop, 260, 405, 4, 25, "gold"));
    RunUntil(1000);
    EXPECT_EQ(Hero()->stats.gold, 25);
    EXPECT_FALSE(HasObject("tGeneralItem")) << "the gold is gone";
    EXPECT_TRUE(Played("objpick.wav"));
    const std::string dump = StateDumpJson(game());
    // The state dump must show the new gold and the hero's class.
    EXPECT_NE(dump.find("\"gold\":25"), std::string::npos) << dump;
    EXPECT_NE(dump.find("\"class\":\"tTeenPlayer\""), std::string::npos);
}

TEST_F(HeroWorld, EscapeGoesToTheMenuWithTheAmbientSoundsKept) {
    Start(200, 400, "100 press ESC\n");
    ASSERT_NE(game().Ambient, nullptr);
    // Starts with ambient sounds on and not yet saved, so the menu's switching them off and saving
    // can be seen.
    game().Ambient->AmbientSoundsOn = true;
    game().Ambient->AmbientSoundsSaved = false;
    RunUntil(400, [&] { return game().GameMode != KOV_MODE(PlayMode); });
    EXPECT_STREQ(game().GameMode.name, "MenuStart");
    EXPECT_FALSE(game().Ambient->AmbientSoundsOn);
    EXPECT_TRUE(game().Ambient->AmbientSoundsSaved);
}

} // namespace
} // namespace kov
