// Monsters: the description reader and its bad inputs, the type list, the behaviours' choices (wander,
// chase, run away, pattern), the contact and hit rules, and a played scenario where the hero meets a
// chaser, is hurt by it, kills it and picks up gold.
#include "actors/Monster.h"
#include "actors/MonsterBehaviours.h"
#include "actors/MonsterServices.h"
#include "actors/Player.h"
#include "actors/PlayerActions.h"
#include "audio/SoundList.h"
#include "core/Random.h"
#include "items/ItemServices.h"
#include "platform/Log.h"
#include "platform/VirtualKeys.h"
#include "shell/MainLoop.h"
#include "shell/screens/Screens.h"
#include "support/WorldFixture.h"
#include "world/MapObjects.h"
#include "world/World.h"
#include "writers/MonsterWriter.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

namespace kov {
namespace {

using namespace monsters;

// Fills a description with small, mostly distinct values so each can be recognised after a round
// trip through writer and reader. Each of the seven blocks gets a sheet and one tick per frame.
// Only block 0 gets sounds and an offset, and there are four pattern steps.
writers::MonsterSource FullSource() {
    writers::MonsterSource m;
    m.hitPoints = 12;
    m.aggression = 0;
    m.attackPower = 4;
    m.experience = 7;
    m.speed = 2;
    m.jumpReach = 3;
    m.hitsBeforeFleeing = 2;
    m.sightRange = 100;
    m.attackRange = 0;
    m.fleeRange = 30;
    m.width = 24;
    m.height = 24;
    m.hitBox = {-10, -10, 10, 10};
    // The sheets go to the blocks in index order. Only the first carries an extension, which the
    // reader must strip. The seventh, "idle", is read back as BlockWait.
    const char* sheets[] = {"walk.vsp", "jump", "hurt", "die", "flee", "march", "idle"};
    for (int i = 0; i < 7; ++i) {
        m.blocks[size_t(i)].sheet = sheets[i];
        m.blocks[size_t(i)].ticksPerFrame = 1;
    }
    // Two sounds and a non-zero offset in block 0 give the reader's sound list and offsets
    // something to check.
    m.blocks[0].sounds = {"growl.wav", "snarl.wav"};
    m.blocks[0].offsets[1] = {-3, 4};
    m.patternSteps = {{20, 0}, {20, 20}, {0, 20}, {0, 0}};
    m.trailerNames = {"unused"};
    // Both selectors are wander, which the reader test sees as selector 0.
    m.defaultSelector = writers::kSelectWander;
    m.firstSelector = writers::kSelectWander;
    return m;
}

// Captures log lines while it lives.
class LogCapture {
public:
    // The sink is replaced, not stacked, and the destructor sets it to nullptr, so two captures
    // must not be alive at the same time.
    LogCapture() {
        SetLogSink([this](const std::string& line) { lines.push_back(line); });
    }
    ~LogCapture() { SetLogSink(nullptr); }
    // One entry per logged line, in the order they arrive.
    std::vector<std::string> lines;
};

// ---- the description reader

TEST(MonsterDescriptionReader, ReadsEveryFieldTheWriterWrites) {
    const writers::MonsterSource src = FullSource();
    MonsterDescription d;
    // The second argument names the source in log lines, as the bad-input test checks.
    ASSERT_TRUE(ReadMonsterDescription(writers::WriteMonster(src), "full.monster", d));
    EXPECT_EQ(d.hitPoints, 12);
    EXPECT_EQ(d.attackPower, 4);
    EXPECT_EQ(d.experience, 7);
    EXPECT_EQ(d.speed, 2);
    EXPECT_EQ(d.jumpReach, 3);
    EXPECT_EQ(d.hitsBeforeFleeing, 2);
    EXPECT_EQ(d.sightRange, 100);
    EXPECT_EQ(d.fleeRange, 30);
    EXPECT_EQ(d.width, 24);
    EXPECT_EQ(d.hitBox.left, -10);
    EXPECT_EQ(d.hitBox.bottom, 10);
    EXPECT_EQ(d.blocks[BlockWander].sheet, "walk") << "the extension is removed";
    EXPECT_EQ(d.blocks[BlockWait].sheet, "idle");
    EXPECT_EQ(d.blocks[BlockWander].sounds, (std::vector<std::string>{"growl.wav", "snarl.wav"}));
    EXPECT_EQ(d.blocks[BlockWander].offsets[1].x, -3);
    EXPECT_EQ(d.blocks[BlockWander].offsets[1].y, 4);
    ASSERT_EQ(d.steps.size(), 4u);
    EXPECT_EQ(d.steps[1].dx, 20);
    EXPECT_EQ(d.steps[2].dy, 20);
    // kSelectWander, written by FullSource, reads back as selector 0.
    EXPECT_EQ(d.defaultSelector, 0);
}

TEST(MonsterDescriptionReader, RefusesBadInputWithOneLogLineNamingTheFile) {
    // Every bad case is derived from this good encoding, so each differs from a readable
    // description in a single way.
    const std::vector<uint8_t> good = writers::WriteMonster(FullSource());
    writers::MonsterSource manySounds = FullSource();
    // Twenty-one sounds in one block and twenty-one pattern steps must each be refused, although
    // the writer encodes both.
    manySounds.blocks[2].sounds.assign(21, "x.wav");
    writers::MonsterSource manySteps = FullSource();
    manySteps.patternSteps.assign(21, {1, 1});
    std::vector<uint8_t> badMagic = good;
    // Changing byte 3 spoils the magic at the start of the data.
    badMagic[3] = 2;
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"empty", {}},
        {"wrong magic", badMagic},
        {"header only", std::vector<uint8_t>(good.begin(), good.begin() + 36)},
        {"cut in a block", std::vector<uint8_t>(good.begin(), good.begin() + 60)},
        {"cut before the selectors", std::vector<uint8_t>(good.begin(), good.end() - 3)},
        {"21 sounds", writers::WriteMonster(manySounds)},
        {"21 steps", writers::WriteMonster(manySteps)},
    };
    // Each case must fail, leave the description untouched and log exactly one line that carries
    // the file name.
    for (const Case& c : cases) {
        LogCapture log;
        MonsterDescription d;
        // A sentinel: if the reader wrote into d before failing, 99 would be gone.
        d.hitPoints = 99;
        EXPECT_FALSE(ReadMonsterDescription(c.bytes, "bad.monster", d)) << c.what;
        EXPECT_EQ(d.hitPoints, 99) << c.what << ": nothing is loaded";
        ASSERT_EQ(log.lines.size(), 1u) << c.what;
        EXPECT_NE(log.lines[0].find("bad.monster"), std::string::npos) << c.what;
    }
    // Every cut of a good description is refused without reading past it.
    for (size_t n = 0; n < good.size(); ++n) {
        LogCapture log;
        MonsterDescription d;
        // The span ends at n, so every prefix from empty up to one byte short of the whole is
        // tried, including those that end exactly between fields.
        EXPECT_FALSE(ReadMonsterDescription(std::span(good.data(), n), "cut.monster", d)) << n;
    }
}

// ---- a game with an empty world for the behaviour tests

class MonsterRules : public ::testing::Test {
protected:
    // A monster whose map test is a function of the probe point.
    class TestMonster : public tMonster {
    public:
        using tMonster::tMonster;
        // When empty, every probe point is open; tests set it to wall off part of the plane.
        std::function<bool(int32_t, int32_t)> open;
        // Replaces the map test with open, so the behaviour tests need no map at all.
        bool MoveAllowed(PlayContext&, int32_t px, int32_t py) const override {
            return !open || open(px, py);
        }
    };

    // The data holds only an empty init level. The world is made by hand, so no level script
    // places anything in it.
    MonsterRules() {
        data_.Entry("init.lvl", "");
        data_.Write();
        game_ = std::make_unique<test::TestGame>(data_.Dir());
        game().World = std::make_unique<tworld>(game());
    }
    // The world is reset in the body, before game_ is destroyed, so its objects go while the game
    // they were made with still exists.
    ~MonsterRules() override { game().World.reset(); }

    Game& game() { return game_->game(); }
    // Every monster is named "beast" and carries the assignment "beast_dead = true", which the
    // death test looks for once the dying animation ends.
    TestMonster& Add(const writers::MonsterSource& src, int32_t x, int32_t y) {
        tMonsterInfo info;
        info.typeName = "beast";
        info.x = x;
        info.y = y;
        auto monster = std::make_unique<TestMonster>(game(), info, "beast_dead = true");
        // A load failure is only an EXPECT, so a bad source still leaves a monster in the list.
        EXPECT_TRUE(monster->LoadFromMemory(writers::WriteMonster(src), "beast.monster"));
        // The world's list owns the monster; the returned reference is to that owned object.
        return static_cast<TestMonster&>(*game().World->objects.AddTail(std::move(monster)));
    }
    // A stand-in for the hero: id 1 with a hit box.
    tobj& Target(int32_t x, int32_t y) {
        // A plain object with id 1, a 16 by 30 size and a box from -8 to 8 around its position.
        auto target = std::make_unique<tobj>();
        target->id = 1;
        target->x = x;
        target->y = y;
        target->width = 16;
        target->height = 30;
        target->box = Box{-8, -8, 8, 8};
        return *game().World->objects.AddTail(std::move(target));
    }

    test::WorldData data_;
    std::unique_ptr<test::TestGame> game_;
};

// The cases hold only with down, left, right and up at indices 2, 4, 6 and 8. The current
// direction is never a candidate. The other three, the reverse included, are examined in a fixed
// order for each direction, and the lowest number among the free ones wins, with the later one
// winning ties. Example: from down with left 10, right 20 and up 5, up wins. With left and right
// both at 10, right wins.
TEST(MonsterChoices, WanderPicksTheFreeCandidateWithTheSmallestNumberLastOnTies) {
    struct Case {
        int32_t current;
        std::set<int32_t> free;
        std::array<int32_t, 4> numbers; // for 2, 4, 6, 8
        int32_t expected;
    } cases[] = {
        {DirDown, {2, 4, 6, 8}, {0, 10, 20, 5}, DirUp},     // the reverse is a candidate
        {DirDown, {2, 4, 6, 8}, {0, 10, 10, 50}, DirRight}, // tie: right is examined after left
        {DirLeft, {2, 4, 6, 8}, {7, 0, 7, 7}, DirUp},       // left: right, down, up
        {DirRight, {2, 4, 6, 8}, {3, 3, 0, 9}, DirDown},    // right: left, down, up
        {DirUp, {2, 4, 6, 8}, {4, 4, 4, 0}, DirDown},       // up: left, right, down
        {DirUp, {6}, {9, 0, 9, 0}, DirRight},               // a single free one is taken
        {DirLeft, {4}, {0, 0, 0, 0}, DirLeft},              // none free: keep going
    };
    for (const Case& c : cases) {
        // The arrays of 10 are indexed by direction number directly; slots other than 2, 4, 6 and
        // 8 stay false or 0.
        std::array<bool, 10> free{};
        for (int32_t d : c.free) free[size_t(d)] = true;
        std::array<int32_t, 10> numbers{};
        numbers[2] = c.numbers[0];
        numbers[4] = c.numbers[1];
        numbers[6] = c.numbers[2];
        numbers[8] = c.numbers[3];
        EXPECT_EQ(tWander::Choose(c.current, false, free, numbers), c.expected) << "from " << c.current;
        // With the second argument true, the current direction comes back whatever the free and
        // number arrays say.
        EXPECT_EQ(tWander::Choose(c.current, true, free, numbers), c.current);
    }
}

// Unlike wander, the current direction is a candidate and its reverse is not. The reverse is taken
// only when no other candidate is free, including when nothing is free at all. Without flight the
// smallest distance wins; in flight the largest wins. Ties go to the one examined last. Example:
// from down with down 50, left 40, right 40 and up 1, up is the reverse, so left and right tie at
// 40 and right wins.
TEST(MonsterChoices, ChaseNeverReversesWhileASideOrForwardStepIsFree) {
    struct Case {
        int32_t current;
        std::set<int32_t> free;
        std::array<int64_t, 4> distance; // for 2, 4, 6, 8
        bool flee;
        int32_t expected;
    } cases[] = {
        {DirDown, {2, 4, 6, 8}, {50, 40, 40, 1}, false, DirRight}, // nearest is up (reverse): not a candidate
        {DirDown, {8, 4}, {0, 900, 0, 1}, false, DirLeft},         // far but free beats the reverse
        {DirLeft, {2, 4, 6, 8}, {5, 5, 0, 5}, false, DirUp},       // left: left, down, up; tie to the last
        {DirRight, {2, 4, 6, 8}, {1, 0, 2, 3}, false, DirDown},
        {DirUp, {2, 4, 6, 8}, {0, 7, 7, 7}, false, DirUp},         // up: left, right, up
        {DirUp, {2}, {0, 0, 0, 0}, false, DirDown},                // only the reverse is left
        {DirUp, {}, {0, 0, 0, 0}, false, DirDown},                 // nothing free: reverse anyway
        {DirDown, {2, 4, 6, 8}, {50, 40, 60, 99}, true, DirRight}, // flight: farthest candidate
        {DirLeft, {2, 4, 6, 8}, {9, 9, 99, 9}, true, DirUp},       // flight tie: last wins
    };
    for (const Case& c : cases) {
        std::array<bool, 10> free{};
        for (int32_t d : c.free) free[size_t(d)] = true;
        std::array<int64_t, 10> distance{};
        distance[2] = c.distance[0];
        distance[4] = c.distance[1];
        distance[6] = c.distance[2];
        distance[8] = c.distance[3];
        EXPECT_EQ(tChase::Choose(c.current, free, distance, c.flee), c.expected)
            << "from " << c.current << (c.flee ? " fleeing" : "");
    }
}

TEST_F(MonsterRules, WanderTurnsWithinFiftyPixelsAndSometimesReverses) {
    // A fixed seed makes the wander choices the same on every run, so the counts below are stable.
    game().random.Seed(1234);
    for (int32_t speed : {1, 2, 3, 7}) {
        writers::MonsterSource src = FullSource();
        src.speed = uint16_t(speed);
        // Sight 0 and no enemy set keep this run about wandering.
        src.sightRange = 0;
        TestMonster& m = Add(src, 1000, 1000);
        int32_t run = 0, longest = 0, turns = 0, reversals = 0, lastDirection = 0;
        for (int i = 0; i < 2000; ++i) {
            m.calc(game());
            // Every change of wanderDirection counts as a turn except the first, which leaves the
            // initial 0. The run restarts at each change.
            if (m.wanderDirection != lastDirection) {
                if (lastDirection) {
                    ++turns;
                    if (m.wanderDirection == ReverseOf(lastDirection)) ++reversals;
                }
                run = 0;
                lastDirection = m.wanderDirection;
            }
            // Distance is counted as speed pixels per tick, so run approximates the straight
            // stretch since the last turn.
            run += speed;
            longest = std::max(longest, run);
        }
        // A stretch may be at most 50 pixels plus one step of overshoot; for speed 7 that is 57.
        EXPECT_LE(longest, 50 + speed) << "speed " << speed;
        // More than one turn per 60 pixels on average. Example: at speed 2, the 4000 pixels
        // travelled need more than 133 turns.
        EXPECT_GT(turns, 2000 * speed / 60) << "speed " << speed;
        EXPECT_GT(reversals, 0) << "speed " << speed;
    }
}

TEST_F(MonsterRules, WanderTurnsAtOnceWhenTheWayIsBlocked) {
    TestMonster& m = Add(FullSource(), 100, 100);
    // Every probe above row 100 is blocked, so the upward step fails in the same tick.
    m.open = [](int32_t, int32_t py) { return py >= 100; }; // nothing above row 100
    m.wanderDirection = DirUp;
    m.calc(game());
    EXPECT_NE(m.wanderDirection, DirUp);
    // The blocked step leaves y where it was.
    EXPECT_EQ(m.y, 100);
}

TEST_F(MonsterRules, ChaseStepsTwiceTheSpeedTowardTheEnemyAndGivesUpBeyondSight) {
    TestMonster& m = Add(FullSource(), 100, 100);
    tobj& hero = Target(100, 160);
    // The hero is 60 pixels straight below, inside the 100-pixel sight of FullSource.
    m.enemy = &hero;
    m.wanderDirection = DirRight;
    m.action = m.ChaseAction;
    m.ChaseAction->setup(game());
    m.ChaseAction->call(game());
    EXPECT_EQ(m.wanderDirection, DirDown);
    EXPECT_EQ(m.y, 104) << "speed 2, chase step 4";
    // At 800 pixels away the hero is beyond sight 100, so without a lock the chase hands back to
    // the default behaviour.
    hero.y = 900;
    m.NewAction = nullptr;
    m.ChaseAction->call(game());
    EXPECT_EQ(m.NewAction, m.DefaultAction) << "out of sight and not locked";
    m.NewAction = nullptr;
    // With chaseLock set to 1, the chase stays on while the enemy is out of sight, and NewAction
    // stays null.
    m.chaseLock = 1;
    m.ChaseAction->call(game());
    EXPECT_EQ(m.NewAction, nullptr) << "chaseLock keeps it chasing";
}

// The target overlaps the monster on every tick, and an attack is recorded on each tick where
// checkhitwithtalk queues AttackAction. Higher aggression shortens the wait. At 0 the first attack
// comes at tick 27 and then every 125 ticks. Every tested non-zero value attacks at tick 1, with
// the period falling to 75, 50 and 26 for 1, 3 and 99.
TEST_F(MonsterRules, ContactAttacksWhenContactTicksPassTheAggressionThreshold) {
    struct Case {
        uint16_t aggression;
        int firstAttack;
        int period;
    } cases[] = {{0, 27, 125}, {1, 1, 75}, {3, 1, 50}, {99, 1, 26}};
    for (const Case& c : cases) {
        // Clearing the list drops the previous case's monster and target, so the new pair are the
        // only objects.
        game().World->objects.Clear();
        writers::MonsterSource src = FullSource();
        src.aggression = c.aggression;
        TestMonster& m = Add(src, 200, 200);
        m.fresh = 0;
        Target(200, 205);
        std::vector<int> attacks;
        for (int tick = 1; tick <= 300; ++tick) {
            // NewAction is cleared before each call so an attack is seen on the tick that queued
            // it.
            m.NewAction = nullptr;
            m.checkhitwithtalk(game());
            if (m.NewAction == m.AttackAction) attacks.push_back(tick);
        }
        ASSERT_GE(attacks.size(), 2u) << "aggression " << c.aggression;
        EXPECT_EQ(attacks[0], c.firstAttack) << "aggression " << c.aggression;
        EXPECT_EQ(attacks[1] - attacks[0], c.period) << "aggression " << c.aggression;
    }
}

// Sight is 100 in FullSource. A stroke from 100 pixels or nearer does not lock the chase, while
// one from 101 on does, so the edge counts as in sight. The stroke takes 5 of the 12 hit points.
// When the hurt animation ends, the monster goes to chase if locked and back to wander otherwise.
TEST_F(MonsterRules, AHitFromOutOfSightLocksTheChase) {
    struct Case {
        int32_t heroDistance;
        bool locked;
    } cases[] = {{50, false}, {100, false}, {101, true}, {400, true}};
    for (const Case& c : cases) {
        game().World->objects.Clear();
        TestMonster& m = Add(FullSource(), 300, 300);
        tobj& hero = Target(300 + c.heroDistance, 300);
        m.action = m.WanderAction;
        m.enemy = &hero;
        // The stroke lies in the list after the hero, as a stroke made by the hero does.
        game().World->objects.AddTail(std::make_unique<tField>(IdHitField, 300, 300, 20, 20, 0, 5, &hero));
        // One calc finds the stroke in the list and takes the hit.
        m.calc(game());
        EXPECT_EQ(m.chaseLock != 0, c.locked) << c.heroDistance;
        EXPECT_EQ(m.hitPoints, 7) << "no defence";
        EXPECT_EQ(m.lastDamage, 5);
        // The hurt animation runs out and hands over.
        ASSERT_EQ(m.action, m.HitAction);
        // Up to five ticks are allowed for the hurt animation, whose blocks run at one tick per
        // frame in FullSource.
        for (int i = 0; i < 5 && m.action == m.HitAction; ++i) m.calc(game());
        EXPECT_EQ(m.action, c.locked ? m.ChaseAction : m.WanderAction) << c.heroDistance;
    }
}

// A 50-point stroke on 12 hit points kills outright. Once the death behaviour runs, the monster is
// dying and not vulnerable, so a second stroke changes nothing: no new damage, no second death and
// no extra objects. The death assignment from Add runs only when the animation ends and the
// monster is marked for removal.
TEST_F(MonsterRules, ADyingMonsterCannotBeHitAndDiesOnce) {
    TestMonster& m = Add(FullSource(), 300, 300);
    tobj& hero = Target(600, 600);
    m.enemy = &hero;
    // Built on the stack and passed straight to hitobject, so it never enters the object list.
    tField sword(IdHitField, 300, 300, 20, 20, 3, 50, &hero);
    m.hitobject(game(), sword);
    // Hit points stop at 0 rather than going to 12 - 50.
    ASSERT_EQ(m.hitPoints, 0);
    ASSERT_EQ(m.NewAction, m.DeathAction);
    m.calc(game());
    ASSERT_EQ(m.action, m.DeathAction);
    EXPECT_TRUE(m.dying);
    EXPECT_FALSE(m.vulnerable());
    // The object count before the second stroke, so a second gold drop would show.
    const size_t objects = game().World->objects.Count();
    m.NewAction = nullptr;
    tField second(IdHitField, 300, 300, 20, 20, 3, 7, &hero);
    m.hitobject(game(), second);
    EXPECT_EQ(m.lastDamage, 50) << "the second stroke does nothing";
    EXPECT_EQ(m.NewAction, nullptr) << "no second death (and no second drop)";
    EXPECT_EQ(game().World->objects.Count(), objects);
    // The variable is not set yet, because the assignment waits for the dying animation to end.
    EXPECT_TRUE(game().World->variables.Find("beast_dead") == nullptr);
    for (int i = 0; i < 5 && !m.remove; ++i) m.calc(game());
    EXPECT_TRUE(m.remove);
    EXPECT_NE(game().World->variables.Find("beast_dead"), nullptr) << "the death assignment ran";
}

// With hitsBeforeFleeing at 1, the first hit only raises hitCount to 1, and the second sends the
// monster running and resets hitCount to 0. The run lasts exactly fleeRange ticks, then the
// default behaviour takes over. The 1000 hit points keep the 1-point strokes from killing it.
TEST_F(MonsterRules, TooManyHitsMakeItRunForFleeRangeTicks) {
    struct Case {
        uint16_t fleeRange;
    } cases[] = {{10}, {30}, {45}};
    for (const Case& c : cases) {
        game().World->objects.Clear();
        writers::MonsterSource src = FullSource();
        src.fleeRange = c.fleeRange;
        src.hitPoints = 1000;
        src.hitsBeforeFleeing = 1;
        src.sightRange = 500;
        TestMonster& m = Add(src, 300, 300);
        tobj& hero = Target(900, 300); // already farther than the flee range
        m.enemy = &hero;
        m.action = m.WanderAction;
        // One stroke object for each strike.
        tField swords[2] = {{IdHitField, 300, 300, 20, 20, 3, 1, &hero},
                            {IdHitField, 300, 300, 20, 20, 3, 1, &hero}};
        for (int strike = 0; strike < 2; ++strike) {
            m.hitobject(game(), swords[strike]);
            // Up to 20 ticks for the hurt animation to end, or for the flight to begin after the
            // second strike.
            for (int ticks = 0; m.action != m.RunAwayAction && ticks < 20; ++ticks) m.calc(game());
            if (strike == 0) {
                ASSERT_EQ(m.hitCount, 1);
                // Back to the previous behaviour; the second strike tips it over.
                while (m.action == m.HitAction) m.calc(game());
            }
        }
        ASSERT_EQ(m.action, m.RunAwayAction);
        EXPECT_EQ(m.hitCount, 0) << "hits count again from 0";
        int running = 0;
        // The 500 cap keeps a flight that never ends from hanging the test.
        while (m.action == m.RunAwayAction && running < 500) {
            m.calc(game());
            ++running;
        }
        // One tick per unit of range: fleeRange 30 means 30 calls spent in RunAwayAction.
        EXPECT_EQ(running, c.fleeRange) << "flee range " << c.fleeRange;
        EXPECT_EQ(m.action, m.DefaultAction);
    }
}

// At speed 4 over 40 ticks, the steps must be visited in the order 1, 2, 3, 4, 1 and so on, with
// currentStep counted from 1. Then everything right of x 410 is closed. The pattern sets direction
// to 1 and visits the steps backwards, wrapping from 1 to 4, while x stays at or below 410.
TEST_F(MonsterRules, APatternWalksItsStepsAndReversesWhenBlocked) {
    writers::MonsterSource src = FullSource();
    src.defaultSelector = src.firstSelector = writers::kSelectPattern;
    src.sightRange = 0;
    src.speed = 4;
    TestMonster& m = Add(src, 400, 400);
    // The behaviour object is a tPattern, so its step counters can be read directly.
    auto* pattern = static_cast<tPattern*>(m.PatternAction);
    m.PatternAction->setup(game());
    std::vector<int32_t> visited;
    for (int i = 0; i < 40; ++i) {
        m.calc(game());
        if (visited.empty() || visited.back() != pattern->currentStep)
            visited.push_back(pattern->currentStep);
    }
    ASSERT_GE(visited.size(), 5u);
    for (size_t i = 1; i < visited.size(); ++i)
        EXPECT_EQ(visited[i], visited[i - 1] % 4 + 1) << "forward at " << i;
    // A wall on the way (nothing right of x 410): it turns round and walks the steps the other way.
    m.open = [](int32_t px, int32_t) { return px <= 410; };
    visited.clear();
    bool turned = false;
    for (int i = 0; i < 100; ++i) {
        m.calc(game());
        turned = turned || pattern->direction == 1;
        if (visited.empty() || visited.back() != pattern->currentStep)
            visited.push_back(pattern->currentStep);
    }
    EXPECT_TRUE(turned);
    EXPECT_LE(m.x, 410);
    ASSERT_GE(visited.size(), 3u);
    bool backward = false;
    for (size_t i = 1; i < visited.size(); ++i)
        backward = backward || visited[i] == (visited[i - 1] == 1 ? 4 : visited[i - 1] - 1);
    EXPECT_TRUE(backward);
}

// ---- type list and services

TEST_F(MonsterRules, TheTypeListLoadsNamedDescriptionsSkipsDuplicatesAndStopsAtABlankLine) {
    // List entries are matched by name regardless of case. A repeated name is skipped, and reading
    // stops at a line holding only a space, so late.monster is never listed although its file
    // exists. Entries are numbered from 1, and FindName returns 0 for a name that is not listed.
    test::WorldData data;
    data.Entry("init.lvl", "");
    // The lines end in CRLF.
    data.Entry("Monsters\\woods.mst",
               "bat.monster\r\nwolf.monster\r\nbat.monster\r\nmissing.monster\r\n \r\nlate.monster\r\n");
    data.Entry("Monsters\\bat.monster", writers::WriteMonster(FullSource()));
    data.Entry("Monsters\\wolf.monster", writers::WriteMonster(FullSource()));
    data.Entry("Monsters\\late.monster", writers::WriteMonster(FullSource()));
    data.Write();
    test::TestGame g(data.Dir());
    MonsterServices* services = MonsterServicesOf(g.game());
    ASSERT_NE(services, nullptr);
    ASSERT_NE(ItemServicesOf(g.game()), nullptr) << "the item services stay reachable";
    // The list is named without directory or extension, and woods.mst is found under Monsters.
    g.game().Services->LoadMonsterList(g.game(), "woods");
    // Three entries are counted; bat and wolf get 1 and 2 in list order.
    EXPECT_EQ(services->Catalogue.count, 3);
    EXPECT_EQ(services->Catalogue.FindName("wolf.monster"), 2);
    EXPECT_EQ(services->Catalogue.FindName("Bat.Monster"), 1);
    EXPECT_EQ(services->Catalogue.FindName("late.monster"), 0);
    // After the type and position, the arguments set the talk file, a last talk of 5 and talk
    // looping, as checked below.
    ScriptArgs args =
        script::Tokenize("createmonster(monster, wolf, 40, 50, 0, after, wolftalk, 3, 5, true)");
    auto created = g.game().Services->CreateMonster(g.game(), args, true, true);
    auto* wolf = dynamic_cast<tMonster*>(created.get());
    ASSERT_NE(wolf, nullptr);
    EXPECT_EQ(wolf->x, 40);
    EXPECT_EQ(wolf->talkFile, "wolftalk");
    EXPECT_EQ(wolf->lastTalk, 5);
    EXPECT_TRUE(wolf->talkLoops);
    EXPECT_TRUE(wolf->popup);
    EXPECT_NE(wolf->TalkAction, nullptr);
    args = script::Tokenize("createmonster(monster, dragon, 1, 2)");
    // A type missing from the catalogue creates nothing.
    EXPECT_EQ(g.game().Services->CreateMonster(g.game(), args, false, false), nullptr);
}

// ---- a played scenario

class MonsterScenario : public ::testing::Test {
protected:
    // The tile value used for every cell of the map and for the one tile in set1.
    enum : uint16_t { Grass = 1 };

    // Both levels use the same 20 by 15 grass map and the woods list. Field creates a chaser at
    // (300, 200) with a 300-pixel sight. Yard creates a waiter at the same spot with 100 hit
    // points and sight 0.
    MonsterScenario() {
        data_.Entry("game.cfg", "100\n100\nfield\n");
        data_.Entry("init.lvl", "");
        data_.Entry("field.lvl", "map = fieldmap\ntileset = set1\nmonsterlist = woods\n"
                                 "createmonster(monster, chaser, 300, 200, 0)\n");
        data_.Entry("fieldmap.map", writers::WriteMap01(test::Grid(20, 15, Grass)));
        data_.TileSet("set1", {[] {
                          writers::TileSource t = test::SolidTile(Grass);
                          t.shape = 1;
                          return t;
                      }()});
        writers::MonsterSource chaser = FullSource();
        chaser.hitPoints = 15;
        chaser.speed = 1;
        chaser.attackPower = 6;
        chaser.experience = 11;
        chaser.sightRange = 300;
        // The sound the popup test counts while a monster appears.
        data_.Sound("appear.wav");
        // A monster that stands and waits, silent: nothing it does draws on the random numbers.
        writers::MonsterSource waiter = FullSource();
        // The stroke test seeds the generator for the hero's next roll, and any draw made by the
        // waiter in between would shift that roll.
        for (auto& block : waiter.blocks) block.sounds.clear();
        waiter.hitPoints = 100;
        waiter.sightRange = 0;
        waiter.defaultSelector = writers::kSelectWait;
        waiter.firstSelector = writers::kSelectWait;
        data_.Entry("yard.lvl", "map = fieldmap\ntileset = set1\nmonsterlist = woods\n"
                                "createmonster(monster, waiter, 300, 200, 0)\n");
        data_.Entry("Monsters\\woods.mst", writers::WriteMonsterList({"chaser.monster", "waiter.monster"}));
        data_.Entry("Monsters\\chaser.monster", writers::WriteMonster(chaser));
        data_.Entry("Monsters\\waiter.monster", writers::WriteMonster(waiter));
        data_.Write();
    }

    // Returns the last monster in list order, or null when there is no world or no monster.
    tMonster* Monster() {
        tMonster* found = nullptr;
        if (!game().World) return found;
        // ForEach hands out const objects; the cast lets the tests change the monster they found.
        game().World->objects.ForEach([&](const tobj& o) {
            if (auto* m = dynamic_cast<const tMonster*>(&o)) found = const_cast<tMonster*>(m);
        });
        return found;
    }
    Game& game() { return game_->game(); }
    // Runs until one more logic step has been computed (frames come more often than steps).
    void Step() {
        // The counter is added once, to whichever world exists at that point, and its keep setting
        // lets it follow the hero across level changes.
        if (!counter_ && game().World) {
            auto counter = std::make_unique<TickCounter>(ticks_);
            counter_ = counter.get();
            game().World->objects.AddTail(std::move(counter));
        }
        const int target = ticks_ + 1;
        // Idle steps run until the counter has computed once more, up to 100 of them, and stop
        // early when IdleStep returns false. Without a counter the loop makes a single step, so
        // Step still advances the game before any world exists.
        for (int i = 0; i < 100 && (ticks_ < target || !counter_) && IdleStep(game()); ++i)
            if (!counter_) break;
    }

    // Counts logic steps: it computes once per step and survives level changes like the hero.
    class TickCounter : public tobj {
    public:
        explicit TickCounter(int& ticks) : ticks_(ticks) { keep = 69; }
        void calc(PlayContext&) override { ++ticks_; }

    private:
        // A reference into the fixture's ticks_, which is declared before game_ and so outlives
        // every game the fixture builds.
        int& ticks_;
    };
    // Counts logic steps across every game the fixture builds; it is never reset between games.
    int ticks_ = 0;
    // Non-owning; the world's list owns the counter.
    tobj* counter_ = nullptr;

    test::WorldData data_;
    // Declared after ticks_ and counter_, so the game and its counter are destroyed before ticks_.
    std::unique_ptr<test::TestGame> game_;
};

// The hero starts 100 pixels below the chaser, inside its 300-pixel sight, and his 500 hit points
// outlast the first stroke. Two 8-point strokes take the chaser from 15 to 7 and then 0, adding
// its 11 experience, and it is removed within 20 steps. A separate monster with 15 maximum hit
// points then drops "$01" gold, which the hero picks up by standing on it.
TEST_F(MonsterScenario, TheHeroMeetsAChaserIsHurtKillsItAndPicksUpGold) {
    Options options;
    options.level = "field";
    options.atX = 300;
    options.atY = 300;
    game_ = std::make_unique<test::TestGame>(data_.Dir(), options);
    tMonster* monster = nullptr;
    // The chaser exists only once the level script has run, so steps are taken until it appears.
    for (int i = 0; i < 200 && !(monster = Monster()); ++i) Step();
    ASSERT_NE(monster, nullptr) << "the level script created the chaser";
    tPlayer* hero = FindHero(game());
    ASSERT_NE(hero, nullptr);
    hero->stats.maxHitPoints = hero->stats.hitPoints = 500;

    // It sees him, chases him and strikes: every stroke costs damage(Random(5) + 6).
    bool chased = false;
    // Stops at the first step that costs hit points.
    for (int i = 0; i < 3000 && hero->stats.hitPoints == 500; ++i) {
        Step();
        chased = chased || monster->action == monster->ChaseAction;
    }
    EXPECT_TRUE(chased);
    const int32_t lost = 500 - hero->stats.hitPoints;
    ASSERT_GT(lost, 0) << "the chaser hurt the hero";
    // Random(5) + 6 gives 6 to 10, so the loss of one stroke lies between these two values.
    const int32_t least = HeroDamage(6, hero->stats.armourDefence, hero->stats.defence),
                  most = HeroDamage(10, hero->stats.armourDefence, hero->stats.defence);
    EXPECT_TRUE(lost >= least && lost <= most) << lost;

    // Two sword strokes placed on it kill it; the hero gains its experience.
    const int32_t experience = hero->stats.experience;
    for (int stroke = 0; stroke < 10 && monster->hitPoints > 0; ++stroke) {
        const int32_t before = monster->hitPoints;
        // A 40 by 40, 8-point stroke centred on the chaser and owned by the hero.
        game().World->objects.AddTail(
            std::make_unique<tField>(IdHitField, monster->x, monster->y, 40, 40, 1, 8, hero));
        for (int i = 0; i < 3 && monster->hitPoints == before; ++i) Step();
        // 15 - 8 = 7 after the first stroke, then max(0, 7 - 8) = 0 after the second.
        ASSERT_EQ(monster->hitPoints, std::max(0, before - 8)) << "stroke " << stroke;
        // Waits until the chaser can be hit again or has started dying, so the next stroke is not
        // placed while it cannot be hurt.
        for (int i = 0; i < 300 && !monster->vulnerable() && monster->action != monster->DeathAction; ++i)
            Step();
    }
    ASSERT_EQ(monster->hitPoints, 0);
    EXPECT_EQ(hero->stats.experience, experience + 11);
    for (int i = 0; i < 20 && Monster(); ++i) Step();
    EXPECT_EQ(Monster(), nullptr) << "removed after dying";

    // Money: a small monster drops "$01" worth 1..20, and the hero picks it up.
    tMonsterInfo info;
    info.x = hero->x + 100;
    info.y = hero->y;
    // Not added to the world; only its drops go there. Its 15 maximum hit points fall in the "$01"
    // band.
    tMonster dropper(game(), info, "");
    dropper.maxHitPoints = 15;
    const size_t before = game().World->objects.Count();
    // Only some calls drop, so it is called until the object count grows.
    for (int i = 0; i < 200 && game().World->objects.Count() == before; ++i) dropper.DropGold(game());
    tGeneralItem* gold = nullptr;
    game().World->objects.ForEach([&](const tobj& o) {
        if (o.id == IdMoneyDrop) gold = const_cast<tGeneralItem*>(dynamic_cast<const tGeneralItem*>(&o));
    });
    ASSERT_NE(gold, nullptr);
    EXPECT_EQ(gold->name, "$01");
    EXPECT_EQ(gold->kind, 4);
    EXPECT_TRUE(gold->value >= 1 && gold->value <= 20) << gold->value;
    const uint16_t purse = hero->stats.gold;
    const int32_t value = gold->value;
    gold->x = hero->x;
    gold->y = hero->y;
    // Placed on the hero with a 20 by 20 size so that the next steps pick it up.
    gold->width = gold->height = 20;
    for (int i = 0; i < 10 && hero->stats.gold == purse; ++i) Step();
    EXPECT_EQ(hero->stats.gold, purse + value);
}

// Starting 60 pixels below the chaser with 1 hit point, the hero dies from its first stroke. The
// game is then over, and an Escape key press returns it to the start menu.
TEST_F(MonsterScenario, AHeroKilledByAMonsterGoesBackToTheMenuWithEscape) {
    Options options;
    options.level = "field";
    options.atX = 300;
    options.atY = 260;
    game_ = std::make_unique<test::TestGame>(data_.Dir(), options);
    for (int i = 0; i < 200 && !Monster(); ++i) Step();
    tPlayer* hero = FindHero(game());
    ASSERT_NE(hero, nullptr);
    hero->stats.hitPoints = 1;
    for (int i = 0; i < 3000 && !hero->dead; ++i) Step();
    ASSERT_TRUE(hero->dead) << "the chaser's stroke killed him";
    EXPECT_EQ(hero->stats.hitPoints, 0);
    for (int i = 0; i < 40; ++i) Step();
    EXPECT_TRUE(game().GameOver);
    game().KeyBuffer.AddKey(vk::Escape);
    for (int i = 0; i < 200 && !(game().GameMode == KOV_MODE(MenuStart)); ++i) IdleStep(game());
    EXPECT_TRUE(game().GameMode == KOV_MODE(MenuStart)) << game().GameMode.name;
}

// The hero starts far from (100, 100), beyond the chaser's 300-pixel sight. The popup monster
// first plays its appearing animation, during which it cannot be hurt, then turns to its first
// behaviour, wander from FullSource. appear.wav must play twice among the last 32 sounds.
TEST_F(MonsterScenario, APopupMonsterAppearsWithItsSoundBeforeItsFirstBehaviour) {
    Options options;
    options.level = "field";
    options.atX = 600;
    options.atY = 450;
    game_ = std::make_unique<test::TestGame>(data_.Dir(), options);
    for (int i = 0; i < 200 && !Monster(); ++i) Step();
    ASSERT_NE(Monster(), nullptr);
    const ScriptArgs args = script::Tokenize("monsterpopup(monster, chaser, 100, 100, 0)");
    auto created = game().Services->CreateMonster(game(), args, false, true);
    ASSERT_NE(created, nullptr);
    auto* monster = static_cast<tMonster*>(game().World->objects.AddTail(std::move(created)));
    ASSERT_TRUE(monster->popup);
    // Five frames of one tick each, as an "appear01" sheet of five pictures gives.
    static_cast<tPlayAnim*>(monster->StartAction)->framesLoaded = 5;
    std::vector<std::string> behaviours;
    std::vector<bool> outOfReachWhileAppearing;
    for (int i = 0; i < 12; ++i) {
        Step();
        // Only changes of behaviour class are recorded, so behaviours lists each stretch once.
        const char* name = monster->action ? monster->action->ClassName() : "";
        if (behaviours.empty() || behaviours.back() != name) behaviours.push_back(name);
        if (std::string(name) != "tPlayAnim") continue;
        outOfReachWhileAppearing.push_back(!monster->vulnerable());
        if (i == 1) // a stroke on it while it appears
            game().World->objects.AddTail(
                std::make_unique<tField>(IdHitField, monster->x, monster->y, 40, 40, 1, 8, FindHero(game())));
    }
    ASSERT_GE(behaviours.size(), 2u);
    EXPECT_EQ(behaviours[0], "tPlayAnim");
    EXPECT_FALSE(outOfReachWhileAppearing.empty());
    for (bool out : outOfReachWhileAppearing) EXPECT_TRUE(out) << "out of reach while it appears";
    EXPECT_EQ(monster->hitPoints, monster->maxHitPoints) << "a stroke while it appeared did nothing";
    EXPECT_EQ(behaviours[1], "tWander") << "the first behaviour follows the appearing";
    EXPECT_FALSE(monster->popup);
    int appearSounds = 0;
    for (const PlayedSound& sound : game().SoundList->LastPlayed(32))
        appearSounds += sound.name == "appear.wav";
    EXPECT_EQ(appearSounds, 2) << "on the second and fourth frames";
}

// Maximum hit points choose the gold set and its value range. Up to 20 gives "$01" worth 1 to 20,
// 21 to 70 gives "$02" worth 19 to 48, and 71 to 130 gives "$03" worth 71 to 100. Zero or anything
// above 130 drops nothing. Of the 400 calls, 61 to 159 must drop, since 60 and 160 are exclusive
// bounds.
TEST_F(MonsterRules, DropsFollowTheMaximumHitPoints) {
    struct Case {
        int32_t maxHitPoints;
        const char* set;
        int32_t low, high;
    } cases[] = {{1, "$01", 1, 20},    {20, "$01", 1, 20},    {21, "$02", 19, 48},  {70, "$02", 19, 48},
                 {71, "$03", 71, 100}, {130, "$03", 71, 100}, {131, nullptr, 0, 0}, {0, nullptr, 0, 0}};
    for (const Case& c : cases) {
        game().World->objects.Clear();
        // Never added to the world, so after Clear every object found is one of its drops.
        tMonster m(game(), tMonsterInfo{}, "");
        m.maxHitPoints = c.maxHitPoints;
        int drops = 0;
        for (int i = 0; i < 400; ++i) m.DropGold(game());
        game().World->objects.ForEach([&](const tobj& o) {
            const auto* item = dynamic_cast<const tGeneralItem*>(&o);
            ASSERT_NE(item, nullptr);
            ++drops;
            EXPECT_EQ(item->name, c.set);
            EXPECT_TRUE(item->value >= c.low && item->value <= c.high) << item->value;
        });
        if (c.set) {
            EXPECT_GT(drops, 400 * 15 / 100) << "about a quarter drop";
            EXPECT_LT(drops, 400 * 40 / 100);
        } else {
            EXPECT_EQ(drops, 0);
        }
    }
}

// The hero below the waiter (300, 200) in the yard.
class HeroAndWaiter : public MonsterScenario {
protected:
    // Builds a new game in the yard with the given scripted input, with the hero 90 pixels below
    // the waiter by default. It gives him 500 hit points and takes three more steps so that the
    // waiter has settled into tWait.
    void Start(const std::string& input = "", int32_t heroY = 290) {
        Options options;
        options.level = "yard";
        options.atX = 300;
        options.atY = heroY;
        counter_ = nullptr; // the step counter lives in the game it was added to
        game_ = std::make_unique<test::TestGame>(data_.Dir(), options, input);
        for (int i = 0; i < 200 && !(monster_ = Monster()); ++i) Step();
        ASSERT_NE(monster_, nullptr) << "the level script created the waiter";
        hero_ = FindHero(game());
        ASSERT_NE(hero_, nullptr);
        hero_->stats.maxHitPoints = hero_->stats.hitPoints = 500;
        for (int i = 0; i < 3; ++i) Step();
        ASSERT_STREQ(monster_->action->ClassName(), "tWait");
    }
    tMonster* monster_ = nullptr;
    tPlayer* hero_ = nullptr;
};

// The hero, facing 2 with strength 3, strikes with a sword whose strength bonus is 6 and whose
// strike point lies 80 pixels up. The roll decides the outcome. A roll of 10 hits for 6 + 3 = 9, a
// roll of 90 misses and leaves no hit field, and a roll of 95 hits for 6 * 3 / 2 + 3 = 12. Only a
// hit makes the waiter flinch and count one hit.
TEST_F(HeroAndWaiter, AStrokeHurtsAndMakesItFlinchOnlyWhenItsRollLands) {
    struct Case {
        int32_t roll;
        bool hits;
        int32_t damage; // weapon 6, strength 3, no spread
    } cases[] = {{10, true, 6 + 3}, {90, false, 0}, {95, true, 6 * 3 / 2 + 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.roll);
        // The input script presses CTRL at 1500 and releases it at 1600.
        Start("1500 down CTRL\n1600 up CTRL\n");
        hero_->facing = 2;
        hero_->stats.strength = 3;
        tItemInformation sword;
        sword.ResourceName = "blade";
        sword.ID = 9;
        sword.Kind = KindSword;
        sword.StrengthBonus = 6;
        sword.ValueB = 2;
        // The same strike point and size for every facing, so the facing does not change where the
        // stroke lands.
        for (auto& at : sword.StrikePoint) at = {0, -80};
        for (auto& size : sword.DirOffset) size = {40, 40};
        hero_->stats.PlayerResourceList.AddItemm(sword, 1);
        // Equipping item 9 must put it in the sword slot.
        ASSERT_EQ(hero_->Equip(game(), 9).slot, SlotSword);
        // The stroke is set up: its roll is the next number drawn. Choose the seed that draws c.roll.
        for (int i = 0; i < 200 && !(hero_->action == hero_->AttackAction && hero_->action->counter == 0); ++i)
            Step();
        ASSERT_EQ(hero_->action, hero_->AttackAction);
        // Searches seeds from 1 until the first draw below 100 of a fresh Random equals the wanted
        // roll. This relies on the game's generator, once seeded, drawing the same first number as
        // Random(seed).
        uint32_t seed = 1;
        while (Random(seed).Next(100) != c.roll) ++seed;
        game().random.Seed(seed);
        bool field = false, flinched = false;
        // 120 steps leave time for the stroke and for any flinch that follows it.
        for (int i = 0; i < 120; ++i) {
            Step();
            game().World->objects.ForEach([&](const tobj& o) {
                field = field || (o.id == IdHitField && static_cast<const tField&>(o).owner == hero_);
            });
            flinched = flinched || monster_->action == monster_->HitAction;
        }
        EXPECT_EQ(field, c.hits);
        EXPECT_EQ(flinched, c.hits) << "a missed stroke leaves it standing";
        EXPECT_EQ(monster_->hitPoints, 100 - c.damage);
        EXPECT_EQ(monster_->hitCount, c.hits ? 1 : 0);
    }
}

// With UP held from 300 to 2000, the hero walks up from 290 into the waiter at (300, 200). The
// waiter stays put, and the hero halts below it and stays there for 40 more steps.
TEST_F(HeroAndWaiter, AWaitingMonsterIsAWallTheHeroCannotPush) {
    Start("300 down UP\n2000 up UP\n");
    for (int i = 0; i < 100; ++i) Step();
    EXPECT_EQ(hero_->facing, 2);
    EXPECT_EQ(monster_->x, 300);
    EXPECT_EQ(monster_->y, 200) << "pinned: not pushed";
    EXPECT_GT(hero_->y, 200) << "he stops below it";
    const int32_t stopped = hero_->y;
    for (int i = 0; i < 40; ++i) Step();
    EXPECT_EQ(hero_->y, stopped);
    EXPECT_EQ(monster_->y, 200);
}

// Each case starts a new game with the hero 120 pixels below the waiter, outside its sight of 0,
// and places a 5-point stroke with the given knock-back on the waiter. The farthest upward move
// within six steps must be at least the knock-back, or at least 2 without one, and must grow with
// it.
TEST_F(HeroAndWaiter, AStrokeThrowsItBackByTheWeaponsKnockBack) {
    // How far it went back (up, away from the hero) for each knock-back: 2 a step without one.
    const int32_t knockBacks[] = {0, 6, 12};
    std::vector<int32_t> moved;
    for (int32_t knockBack : knockBacks) {
        SCOPED_TRACE(knockBack);
        Start("", 320);
        const int32_t before = monster_->y;
        int32_t furthest = before;
        // Built first so that knockBack can be set before the list takes ownership.
        auto stroke = std::make_unique<tField>(IdHitField, monster_->x, monster_->y, 40, 40, 1, 5, hero_);
        stroke->knockBack = knockBack;
        game().World->objects.AddTail(std::move(stroke));
        // Knocked back, then (hurt from beyond its sight) it comes after the hero.
        for (int i = 0; i < 6; ++i) {
            Step();
            // A smaller y is farther up, away from the hero, so the minimum is the farthest point
            // reached before the monster turns to chase.
            furthest = std::min(furthest, monster_->y);
        }
        EXPECT_EQ(monster_->hitPoints, 95);
        moved.push_back(before - furthest);
        EXPECT_GE(moved.back(), knockBack > 0 ? knockBack : 2);
    }
    ASSERT_EQ(moved.size(), 3u);
    EXPECT_LT(moved[0], moved[1]);
    EXPECT_LT(moved[1], moved[2]);
}

} // namespace
} // namespace kov
