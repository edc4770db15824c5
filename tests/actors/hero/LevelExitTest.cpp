// Walking off a map edge into the neighbour, played through scripted input over maps of five different
// sizes: the hero must arrive just inside the far side of the neighbour, on the same row or column, and
// still be standing there seconds later (not bounced back, not lost off the map).
#include "actors/Player.h"
#include "shell/MainLoop.h"
#include "support/WorldFixture.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace kov {
namespace {

constexpr uint16_t kGrass = 1;

struct MapSize {
    const char* level;
    int columns, rows;
};
// A middle map with one neighbour on each side, each of another size, so that a shift by the wrong map's
// size puts the hero somewhere else (or off the map).
constexpr MapSize kMid{"mid", 20, 15};     // 640 x 480
constexpr MapSize kWest{"west", 26, 17};   // 832 x 544
constexpr MapSize kEast{"east", 14, 12};   // 448 x 384
constexpr MapSize kNorth{"north", 24, 10}; // 768 x 320
constexpr MapSize kSouth{"south", 18, 19}; // 576 x 608

enum class Side { Left, Right, Top, Bottom }; // the side of the arriving map the hero comes in by

struct Exit {
    const char* name;
    MapSize from;
    int32_t x, y;    // start in the map he leaves
    const char* key; // held from 40 ms to 600 ms
    MapSize to;
    Side arrivesBy;
};

void PrintTo(const Exit& exit, std::ostream* os) {
    *os << exit.name;
}

class LevelExits : public ::testing::TestWithParam<Exit> {
protected:
    LevelExits() {
        data_.Entry("game.cfg", "100\n100\nmid\n");
        data_.Entry("init.lvl", "");
        data_.Entry("mid.lvl",
                    "map = midmap\ntileset = set1\nleft = west\nright = east\nup = north\ndown = south\n");
        data_.Entry("west.lvl", "map = westmap\ntileset = set1\nright = mid\n");
        data_.Entry("east.lvl", "map = eastmap\ntileset = set1\nleft = mid\n");
        data_.Entry("north.lvl", "map = northmap\ntileset = set1\ndown = mid\n");
        data_.Entry("south.lvl", "map = southmap\ntileset = set1\nup = mid\n");
        for (const MapSize& m : {kMid, kWest, kEast, kNorth, kSouth})
            data_.Entry(std::string(m.level) + "map.map",
                        writers::WriteMap01(test::Grid(m.columns, m.rows, kGrass)));
        writers::TileSource grass = test::SolidTile(kGrass);
        grass.shape = 1;
        data_.TileSet("set1", {grass});
        data_.Write();
    }

    void Start(const Exit& exit) {
        Options options;
        options.level = exit.from.level;
        options.atX = exit.x;
        options.atY = exit.y;
        game_ = std::make_unique<test::TestGame>(
            data_.Dir(), options, std::string("40 down ") + exit.key + "\n600 up " + exit.key + "\n");
        start_ = game().platform.clock->TickCount();
    }
    Game& game() { return game_->game(); }
    tPlayer* Hero() { return FindHero(game()); }
    std::string Map() { return game().World && game().World->current ? game().World->current->info.map : ""; }
    uint32_t Now() { return game().platform.clock->TickCount() - start_; }
    uint32_t RunUntil(uint32_t limit, const std::function<bool()>& done = {}) {
        while (Now() < limit && IdleStep(game()))
            if (done && done()) return Now();
        return 0;
    }

    test::WorldData data_;
    std::unique_ptr<test::TestGame> game_;
    uint32_t start_ = 0;
};

TEST_P(LevelExits, TheHeroArrivesInsideTheNeighbourAndStaysThere) {
    const Exit& exit = GetParam();
    const std::string fromMap = std::string(exit.from.level) + "map",
                      toMap = std::string(exit.to.level) + "map";
    Start(exit);
    ASSERT_GT(RunUntil(500, [&] { return Map() == fromMap && Hero(); }), 0u);

    ASSERT_GT(RunUntil(2000, [&] { return Map() == toMap; }), 0u) << "never left " << fromMap;
    const tPlayer* hero = Hero();
    ASSERT_NE(hero, nullptr);
    const int32_t w = exit.to.columns * 32, h = exit.to.rows * 32;
    // He arrives within two cells of the edge he came in by, and only moves across it.
    switch (exit.arrivesBy) {
    case Side::Left:
        EXPECT_GE(hero->x, 16);
        EXPECT_LE(hero->x, 64);
        EXPECT_EQ(hero->y, exit.y);
        break;
    case Side::Right:
        EXPECT_GE(hero->x, w - 64);
        EXPECT_LE(hero->x, w - 16);
        EXPECT_EQ(hero->y, exit.y);
        break;
    case Side::Top:
        EXPECT_GE(hero->y, 0);
        EXPECT_LE(hero->y, 64);
        EXPECT_EQ(hero->x, exit.x);
        break;
    case Side::Bottom:
        EXPECT_GE(hero->y, h - 80);
        EXPECT_LE(hero->y, h - 37); // his box reaches 36 pixels below him
        EXPECT_EQ(hero->x, exit.x);
        break;
    }

    // The key comes up; standing still, he stays where he stopped, in the neighbour, for seconds.
    RunUntil(1000);
    ASSERT_EQ(Map(), toMap);
    ASSERT_NE(Hero(), nullptr);
    const int32_t stoodX = Hero()->x, stoodY = Hero()->y;
    for (uint32_t at = 2000; at <= 6000; at += 1000) {
        RunUntil(at);
        ASSERT_EQ(Map(), toMap) << "at " << at << " ms";
        ASSERT_NE(Hero(), nullptr);
        EXPECT_EQ(Hero()->x, stoodX) << "at " << at << " ms";
        EXPECT_EQ(Hero()->y, stoodY) << "at " << at << " ms";
        EXPECT_EQ(CollisionTest(Hero()->x, Hero()->y, Hero()->box, 4, *game().World->current, game().Tiles),
                  1)
            << "his box lies on the map at " << at << " ms";
    }
}

INSTANTIATE_TEST_SUITE_P(EveryEdgeBothWays, LevelExits,
                         ::testing::Values(Exit{"MidToWest", kMid, 40, 200, "LEFT", kWest, Side::Right},
                                           Exit{"WestToMid", kWest, 792, 200, "RIGHT", kMid, Side::Left},
                                           Exit{"MidToEast", kMid, 600, 200, "RIGHT", kEast, Side::Left},
                                           Exit{"EastToMid", kEast, 40, 200, "LEFT", kMid, Side::Right},
                                           Exit{"MidToNorth", kMid, 300, 40, "UP", kNorth, Side::Bottom},
                                           Exit{"NorthToMid", kNorth, 300, 260, "DOWN", kMid, Side::Top},
                                           Exit{"MidToSouth", kMid, 300, 400, "DOWN", kSouth, Side::Top},
                                           Exit{"SouthToMid", kSouth, 300, 40, "UP", kMid, Side::Bottom}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace kov
