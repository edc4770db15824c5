// Ostmaril: the rules of his state machine as tables (the choice by distance and axis, the facing, the
// directional frames, the bolts' directions), and his fight in a small arena played headless: the
// introduction, what hurts him and when, the hurt-then-appear shortcut, the fireball's flicker, a
// teleport with nowhere to go, the lightning volley and the farewell that reloads the level.
#include "actors/Boss.h"
#include "actors/Player.h"
#include "platform/Log.h"
#include "render/Blit.h"
#include "render/Sprites.h"
#include "script/VarList.h"
#include "shell/MainLoop.h"
#include "support/WorldFixture.h"
#include "world/MapObjects.h"
#include "world/ObjectEvents.h"
#include "world/Script.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kov {
namespace {

// ---- rules

TEST(BossRules, DecidesByDistanceThenByTheAxes) {
    // dx, dy: the boss minus the hero.
    struct Case {
        int32_t dx, dy;
        tBoss::State expected;
    } cases[] = {
        {0, 49, tBoss::Attack},       {0, -49, tBoss::Attack},     {35, 35, tBoss::Attack}, // 49.5 away
        {0, 50, tBoss::Lightning},    {30, 40, tBoss::Fire},       {-30, -100, tBoss::Fire},
        {-29, -100, tBoss::Lightning}, {30, -100, tBoss::Fire},    {100, 29, tBoss::Lightning},
        {100, -30, tBoss::Fire},      {200, 0, tBoss::Lightning},  {0, -300, tBoss::Lightning},
    };
    // Read as a table, the cases say: closer than 50 pixels (35,35 is about 49.5) he attacks; from
    // 50 on he casts Fire when the smaller of |dx| and |dy| is at least 30, otherwise Lightning.
    // So (-30,-100) is Fire and (-29,-100) Lightning, while straight lines such as (200,0) or
    // (0,50) are Lightning.
    for (const Case& c : cases)
        EXPECT_EQ(tBoss::Choose(c.dx, c.dy), c.expected) << "dx " << c.dx << " dy " << c.dy;
}

TEST(BossRules, FacesTheHeroAlongTheLongerAxis) {
    struct Case {
        int32_t dx, dy, facing;
    } cases[] = {
        {0, -10, tBoss::FaceDown}, {0, 10, tBoss::FaceUp},   {-10, 0, tBoss::FaceRight},
        {10, 0, tBoss::FaceLeft},  {-5, -5, tBoss::FaceRight}, // a tie goes sideways
        {5, 30, tBoss::FaceUp},    {-30, 29, tBoss::FaceRight}, {0, 0, tBoss::FaceLeft},
    };
    // With dx, dy as the boss minus the hero and y growing downward, he faces toward the hero
    // along whichever offset is larger in size. (0,-10) puts him above the hero, so he faces down.
    // Equal sizes, including (0,0), go to the horizontal facing, and (0,0) gives FaceLeft.
    for (const Case& c : cases) EXPECT_EQ(tBoss::FacingTo(c.dx, c.dy), c.facing) << c.dx << "," << c.dy;
}

TEST(BossRules, DirectionalSheetsHoldSevenFramesPerFacing) {
    struct Case {
        int32_t facing, step, index;
    } cases[] = {{tBoss::FaceDown, 1, 0},  {tBoss::FaceDown, 7, 6},  {tBoss::FaceLeft, 1, 7},
                 {tBoss::FaceRight, 1, 14}, {tBoss::FaceRight, 7, 20}, {tBoss::FaceUp, 7, 27}};
    // The cases fit index = block * 7 + step - 1 with steps 1 to 7 and blocks in the order Down,
    // Left, Right, Up. For example, FaceRight at step 7 gives 2 * 7 + 6 = 20.
    for (const Case& c : cases) EXPECT_EQ(tBoss::FrameIndex(c.facing, c.step), c.index);
}

TEST(BossRules, EightBoltsFlyEightWays) {
    // Directions 1 to 8 run clockwise from straight up on a screen whose y grows downward.
    // Diagonals move the full speed on both axes, so direction 2 at speed 20 moves (20,-20).
    const int32_t expected[8][2] = {{0, -20}, {20, -20}, {20, 0}, {20, 20}, {0, 20}, {-20, 20}, {-20, 0}, {-20, -20}};
    for (int32_t d = 1; d <= 8; ++d) {
        // The 99s are seeds: an output that BoltStep fails to write shows up as 99 instead of
        // passing by chance.
        int32_t dx = 99, dy = 99;
        BoltStep(d, 20, dx, dy);
        EXPECT_EQ(dx, expected[d - 1][0]) << "direction " << d;
        EXPECT_EQ(dy, expected[d - 1][1]) << "direction " << d;
    }
}

// ---- the fight in an arena

class BossArena : public ::testing::Test {
protected:
    // The walls map is all Wall, whose tile shape 0 differs from the floor's 1, and the teleport
    // test relies on that map leaving the boss no free place.
    enum : uint16_t { Floor = 1, Wall = 2 };

    BossArena() {
        data_.Entry("game.cfg", "100\n100\narena\n");
        // The arena's script creates the boss only while ostalive is 0, so the farewell, which
        // sets it to 1, keeps him out of the reloaded arena.
        data_.Entry("init.lvl", "ostalive = 0\n");
        // A level's map carries the level's name: the farewell loads the level again by it.
        data_.Entry("arena.lvl", "map = arena\ntileset = set1\nif (ostalive = 0)\ncreateboss()\nendif\n");
        // Hall and walls never call createboss, so their tests place their own boss with
        // PlaceBoss. Each map is 30 by 30 cells of 32 pixels, 960 pixels a side.
        data_.Entry("hall.lvl", "map = hall\ntileset = set1\n");
        data_.Entry("walls.lvl", "map = walls\ntileset = set1\n");
        data_.Entry("arena.map", writers::WriteMap01(test::Grid(30, 30, Floor)));
        data_.Entry("hall.map", writers::WriteMap01(test::Grid(30, 30, Floor)));
        data_.Entry("walls.map", writers::WriteMap01(test::Grid(30, 30, Wall)));
        writers::TileSource floor = test::SolidTile(Floor);
        floor.shape = 1;
        writers::TileSource wall = test::SolidTile(Wall);
        wall.shape = 0;
        data_.TileSet("set1", {floor, wall});
        data_.Write();
    }

    void Start(const char* level, int32_t x, int32_t y) {
        Options options;
        options.level = level;
        options.atX = x;
        options.atY = y;
        game_ = std::make_unique<test::TestGame>(data_.Dir(), options);
        // Dialogue is captured rather than shown, so tests count and compare the spoken lines in
        // spoken_.
        game().Dialogue.ShowTypedText = [this](PlayContext&, const std::string& text) { spoken_.push_back(text); };
        // Until the level is installed: objects placed before that would go with the installation.
        for (int i = 0; i < 100 && !(Hero() && game().World->current && !game().World->pending); ++i)
            IdleStep(game());
        StepFor(100);
        ASSERT_NE(Hero(), nullptr);
        // The fixture has no level table: give the hero something to lose.
        Hero()->stats.maxHitPoints = Hero()->stats.hitPoints = 500;
    }

    Game& game() { return game_->game(); }
    tPlayer* Hero() { return FindHero(game()); }
    // Returns the last boss in list order, or nullptr when there is no world or no boss. The
    // const_cast is needed because ForEach hands out const references.
    tBoss* Boss() {
        tBoss* found = nullptr;
        if (game().World)
            game().World->objects.ForEach([&](const tobj& o) {
                if (auto* b = dynamic_cast<const tBoss*>(&o)) found = const_cast<tBoss*>(b);
            });
        return found;
    }
    // Collects in list order, and the volley test relies on that order matching the bolts'
    // directions 1 to 8.
    template <typename T> std::vector<T*> All() {
        std::vector<T*> found;
        if (game().World)
            game().World->objects.ForEach([&](const tobj& o) {
                if (auto* t = dynamic_cast<const T*>(&o)) found.push_back(const_cast<T*>(t));
            });
        return found;
    }
    // About one logic step (25 ms of game time).
    void Step() { StepFor(25); }
    void StepFor(uint32_t ms) {
        const uint32_t until = game().platform.clock->TickCount() + ms;
        // The signed difference keeps the loop correct across a tick-counter wrap: with until at 5
        // and the clock at 0xFFFFFFF0 it is 21, still positive. The loop also ends early once
        // IdleStep returns false.
        while (int32_t(until - game().platform.clock->TickCount()) > 0 && IdleStep(game())) {}
    }
    // A boss of our own in a level without one: no introduction, standing where we put it.
    tBoss* PlaceBoss(uint8_t state, int32_t x, int32_t y) {
        auto boss = std::make_unique<tBoss>(game());
        // Zero skips the introduction, so the boss acts on the state set here from the first calc.
        boss->introPending = 0;
        boss->state = state;
        boss->x = x;
        boss->y = y;
        // The object list takes ownership, and the returned pointer stays usable until the boss is
        // marked and ProcessKills runs.
        return static_cast<tBoss*>(game().World->objects.AddTail(std::move(boss)));
    }

    test::WorldData data_;
    std::unique_ptr<test::TestGame> game_;
    std::vector<std::string> spoken_;
};

TEST_F(BossArena, TheIntroductionSpeaksTwiceAndPutsTheHeroBeforeTheBoss) {
    Start("arena", 500, 600);
    // This waits up to 200 steps of 25 ms, five seconds of game time, for both introduction lines.
    for (int i = 0; i < 200 && spoken_.size() < 2; ++i) StepFor(25);
    ASSERT_EQ(spoken_.size(), 2u);
    EXPECT_EQ(spoken_[0].substr(0, 36), "So what do we have here? A young KOV");
    EXPECT_EQ(spoken_[1], "Still here? You are either very brave or very foolish, Very well, prepare for your "
                          "defeat! ");
    ASSERT_NE(Hero(), nullptr);
    // The hero started at 500,600, so this position shows that the introduction moved him.
    EXPECT_EQ(Hero()->x, 300);
    EXPECT_EQ(Hero()->y, 220);
    ASSERT_NE(Boss(), nullptr);
    // Seconds later he is still fighting, has not spoken again and has been somewhere else.
    StepFor(3000);
    EXPECT_EQ(spoken_.size(), 2u);
    ASSERT_NE(Boss(), nullptr);
    EXPECT_EQ(Boss()->hitPoints, tBoss::kHitPoints);
}

TEST_F(BossArena, BlowsHurtHimOnlyWhileHeIsNotVanishingHurtOrDying) {
    Start("hall", 600, 800);
    struct Case {
        uint8_t state;
        bool hurts;
    } cases[] = {{tBoss::Wait, true}, {tBoss::Attack, true}, {tBoss::Fire, true}, {tBoss::Lightning, true},
                 {tBoss::Move, false}, {tBoss::Hurt, false}};
    for (const Case& c : cases) {
        tBoss* boss = PlaceBoss(c.state, 300, 300);
        // This is a 40 by 40 hit field on the boss carrying 9 damage from the hero, as the
        // expected hit points show.
        game().World->objects.AddTail(std::make_unique<tField>(IdHitField, 300, 300, 40, 40, 1, 9, Hero()));
        // Both times are set to the current tick before calc is called directly, outside the main
        // loop, for a single update.
        boss->now = boss->lastStep = game().platform.clock->TickCount();
        boss->calc(game());
        EXPECT_EQ(boss->hitPoints, c.hurts ? tBoss::kHitPoints - 9 : tBoss::kHitPoints)
            << tBoss::StateName(c.state);
        if (c.hurts) {
            EXPECT_EQ(boss->state, tBoss::Hurt) << tBoss::StateName(c.state);
        }
        // The boss and every hit field are removed and the kills processed, so each case starts
        // with a fresh boss at full hit points and no leftover blow.
        game().World->objects.MarkForRemoval(boss);
        game().World->objects.ForEach([&](const tobj& o) {
            if (o.id == IdHitField) game().World->objects.MarkForRemoval(const_cast<tobj*>(&o));
        });
        game().World->objects.ProcessKills();
    }
}

TEST_F(BossArena, EveryKindOfBlowCostsItsOwnDamage) {
    Start("hall", 600, 800);
    tBoss* boss = PlaceBoss(tBoss::Wait, 300, 300);
    struct Case {
        const char* what;
        int32_t cost;
    } cases[] = {{"a sword stroke of 12", 12}, {"the hero's arrow of 7", 7}, {"a fireball", tBoss::kFireballDamage}};
    // Damage accumulates on one boss: full, then minus 12, minus 7, and minus the fireball damage.
    int32_t expected = tBoss::kHitPoints;
    for (const Case& c : cases) {
        tobj* blow = nullptr;
        tfireball* ball = nullptr;
        if (c.cost == 12) {
            blow = game().World->objects.AddTail(std::make_unique<tField>(IdHitField, 300, 300, 40, 40, 1, 12, Hero()));
        } else if (c.cost == 7) {
            blow = game().World->objects.AddTail(
                std::make_unique<tProjectile>(300, std::span<const TSprite>{}, "arrow", false, 7, 0, 0, 300));
        } else {
            SpriteSheet none(game(), "", 0);
            auto made = std::make_unique<tfireball>(none);
            // The fireball sits 10 pixels above the boss, inside his reach.
            made->x = 300, made->y = 290;
            made->damage = tBoss::kFireballDamage;
            ball = made.get();
            blow = game().World->objects.AddTail(std::move(made));
        }
        // He is reset to Wait before each blow because the previous blow left him Hurt, and blows
        // in Hurt do not count.
        boss->state = tBoss::Wait;
        boss->calc(game());
        expected -= c.cost;
        EXPECT_EQ(boss->hitPoints, expected) << c.what;
        EXPECT_EQ(boss->state, tBoss::Hurt) << c.what;
        if (ball) {
            EXPECT_EQ(ball->hit, 1) << "the fireball is spent on him";
        }
        game().World->objects.MarkForRemoval(blow);
        game().World->objects.ProcessKills();
    }
}

TEST_F(BossArena, AfterBeingHurtHeAppearsElsewhereWithoutVanishingFirst) {
    Start("hall", 600, 800);
    tBoss* boss = PlaceBoss(tBoss::Hurt, 300, 300);
    boss->step = 5;
    // Hurt frames 5 and 6, the seventh step leaves for Move with step 7: one Move step teleports.
    std::vector<uint8_t> states;
    // Each state change is recorded once, and the 200-step bound ends the loop if he never reaches
    // Wait.
    for (int i = 0; i < 200 && boss->state != tBoss::Wait; ++i) {
        Step();
        if (states.empty() || states.back() != boss->state) states.push_back(boss->state);
    }
    EXPECT_EQ(states, (std::vector<uint8_t>{tBoss::Hurt, tBoss::Move, tBoss::Wait}));
    EXPECT_EQ(boss->step, 1);
    EXPECT_TRUE(boss->x != 300 || boss->y != 300) << "appeared elsewhere";
    // A vanish from Move with step 1 takes six steps of 100 ms before the teleport.
    boss->state = tBoss::Move;
    boss->step = 1;
    const uint32_t start = game().platform.clock->TickCount();
    while (boss->state == tBoss::Move && game().platform.clock->TickCount() - start < 5000) Step();
    // Six steps of 100 ms make at least 600 ms before he leaves Move.
    EXPECT_GE(game().platform.clock->TickCount() - start, 600u);
}

TEST_F(BossArena, WithNowhereToAppearHeGivesUpAndStays) {
    Start("walls", 100, 100);
    tBoss* boss = PlaceBoss(tBoss::Move, 320, 320);
    // Move with step 7 is the teleport step, so one calc tries to appear somewhere at once.
    boss->step = 7;
    const size_t logged = game_->LogLines().size();
    boss->now = game().platform.clock->TickCount();
    // Setting the last step 500 ms back makes the step due on this single calc.
    boss->lastStep = boss->now - 500;
    boss->calc(game());
    // Only the log lines written by this one calc are kept.
    const std::vector<std::string> lines(game_->LogLines().begin() + std::ptrdiff_t(logged), game_->LogLines().end());
    EXPECT_EQ(boss->state, tBoss::Wait);
    EXPECT_EQ(boss->x, 320);
    EXPECT_EQ(boss->y, 320);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("no free place"), std::string::npos) << lines[0];
}

TEST_F(BossArena, TheFireballHomesAndShowsOnTwoFramesOfThree) {
    Start("hall", 400, 400);
    SpriteSheet none(game(), "", 0);
    tfireball ball(none);
    for (TSprite& frame : ball.frames) {
        // Each frame is filled with a single colour, so a drawn pixel can be told from the
        // background cleared to 0.
        CreateSprite(frame, 8, 8, true);
        FillSprite(frame, 0xF800);
    }
    ball.x = 200;
    ball.y = 200;
    std::vector<bool> shown;
    for (int i = 0; i < 6; ++i) {
        FillSprite(game().BackSprite, 0);
        ball.draw(game());
        // The ball's map position is read on the back buffer after subtracting the view offset.
        shown.push_back(game().BackSprite.Surface->At(200 - game().ViewX, 200 - game().ViewY) == 0xF800);
    }
    EXPECT_EQ(shown, (std::vector<bool>{true, true, false, true, true, false}));
    // Homing: three pixels a tick on each axis toward the hero.
    auto made = std::make_unique<tfireball>(none);
    made->x = 200, made->y = 500;
    tfireball* flying = static_cast<tfireball*>(game().World->objects.AddTail(std::move(made)));
    const tPlayer* hero = Hero();
    ASSERT_NE(hero, nullptr);
    const int32_t x0 = flying->x, y0 = flying->y;
    flying->calc(game());
    // With the hero put at 400,400, a ball at 200,500 should move +3 in x and -3 in y.
    EXPECT_EQ(flying->x - x0, hero->x > x0 ? 3 : -3);
    EXPECT_EQ(flying->y - y0, hero->y > y0 ? 3 : -3);
}

TEST_F(BossArena, TheVolleyIsEightBoltsThatHurtTheHeroAndLeaveTheLevel) {
    Start("hall", 600, 820);
    tBoss* boss = PlaceBoss(tBoss::Lightning, 300, 300);
    // The last step is set a second back so the volley is due on this calc.
    boss->lastStep = game().platform.clock->TickCount() - 1000;
    boss->now = game().platform.clock->TickCount();
    boss->calc(game());
    EXPECT_EQ(boss->state, tBoss::Move);
    std::vector<tbolt*> bolts = All<tbolt>();
    ASSERT_EQ(bolts.size(), 8u);
    for (size_t i = 0; i < 8; ++i) {
        // The bolts are listed in creation order, and that order matches the boss's own bolts
        // array entry for entry.
        EXPECT_EQ(bolts[i]->direction, int32_t(i + 1));
        EXPECT_EQ(bolts[i]->damage, tBoss::kBoltDamage);
        EXPECT_EQ(bolts[i]->id, IdHeavyShot);
        EXPECT_EQ(boss->bolts[i], bolts[i]);
    }
    // The hero stands south-east... a bolt on him hurts by its damage once.
    tPlayer* hero = Hero();
    ASSERT_NE(hero, nullptr);
    const int32_t before = hero->stats.hitPoints;
    // bolts[4] is direction 5, straight down. It is moved onto the hero so the hit does not depend
    // on its flight.
    bolts[4]->x = hero->x;
    bolts[4]->y = hero->y;
    Step();
    Step();
    EXPECT_LT(hero->stats.hitPoints, before);
    // The arena is 960 pixels wide: the volley is gone within a second.
    StepFor(1500);
    EXPECT_TRUE(All<tbolt>().empty());
}

TEST_F(BossArena, DefeatedHeSaysFarewellSetsOstaliveAndTheArenaComesBackWithoutHim) {
    Start("arena", 500, 600);
    for (int i = 0; i < 200 && spoken_.size() < 2; ++i) StepFor(25);
    tBoss* boss = Boss();
    ASSERT_NE(boss, nullptr);
    // Reloading the arena raises this counter, and the farewell is checked against it.
    const uint32_t changes = game().World->levelChanges;
    // With 5 hit points left and a 10-damage field, one blow is enough to defeat him. Wait is set
    // so the blow counts.
    boss->hitPoints = 5;
    boss->state = tBoss::Wait;
    game().World->objects.AddTail(std::make_unique<tField>(IdHitField, boss->x, boss->y, 40, 40, 2, 10, Hero()));
    // This waits up to ten seconds of game time for the two farewell lines after the two
    // introduction lines.
    for (int i = 0; i < 400 && spoken_.size() < 4; ++i) StepFor(25);
    ASSERT_EQ(spoken_.size(), 4u);
    EXPECT_EQ(spoken_[2].substr(0, 40), "Ostmaril: You fight well, young KOVRANT,");
    EXPECT_EQ(spoken_[3].substr(0, 33), "Princess Lirune: Help me! He's he");
    // With ostalive now 1, the arena script's condition fails on reload and createboss is skipped.
    EXPECT_TRUE(script::ConditionHolds("ostalive = 1", game().World->variables));
    StepFor(1000);
    EXPECT_GT(game().World->levelChanges, changes) << "the arena was loaded again";
    EXPECT_EQ(Boss(), nullptr);
    ASSERT_NE(Hero(), nullptr);
    // Seconds later: still no boss, no more words.
    StepFor(3000);
    EXPECT_EQ(Boss(), nullptr);
    EXPECT_EQ(spoken_.size(), 4u);
}

} // namespace
} // namespace kov
