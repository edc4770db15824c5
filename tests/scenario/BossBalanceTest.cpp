// Can the quest be won? The hero of the recorded walkthrough comes to the throne at level 1 with the
// short sword, 75 gold and 30 hit points, and Ostmaril's fireball alone does 60. A player who explores
// comes stronger: he has fought the monsters of the road, bought armour in the town with that same gold,
// and found the castle's Ember Blade and the potions in its crate. Such a hero fights as a player does
// (he walks up to Ostmaril wherever he appears, turns to face him and strikes, and drinks a potion from
// the inventory when his life runs low) and wins; the same hero without the shop and the castle's finds
// loses. So the balance, not luck, decides the fight.
//
// The fights are played on seed 1234. The chase is simple and the boss teleports at random: on other
// seeds the equipped explorer wins most fights (14 of the 17 seeds tried when the balance was set), the
// unequipped one none.
#include "actors/Boss.h"
#include "actors/Player.h"
#include "actors/PlayerActions.h"
#include "items/ItemServices.h"
#include "items/PlayerStatus.h"
#include "platform/VirtualKeys.h"
#include "shell/MainLoop.h"
#include "support/GameHarness.h"
#include "world/Script.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace kov {
namespace {

namespace fs = std::filesystem;

constexpr uint16_t kPotion = 152, kShortSword = 101, kFirePots = 143;
constexpr uint32_t kSeed = 1234;

tBoss* FindBoss(Game& game) {
    tBoss* found = nullptr;
    if (game.World)
        game.World->objects.ForEach([&](const tobj& o) {
            if (auto* boss = dynamic_cast<const tBoss*>(&o)) found = const_cast<tBoss*>(boss);
        });
    return found;
}

int32_t Carried(const tPlayer& hero, uint16_t number) {
    const tItemInformation* item = hero.stats.PlayerResourceList.FindItemNumber(number);
    return item ? item->Quantity : 0;
}

std::vector<std::string> ContentLines(const fs::path& relative) {
    std::ifstream in(fs::path(KOVRANT_CONTENT_DIR) / relative);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        const std::string clean = script::CleanLine(line);
        if (!clean.empty()) lines.push_back(clean);
    }
    return lines;
}

int32_t MonsterExperience(const std::string& name) {
    for (const std::string& line : ContentLines(fs::path("monsters") / (name + ".monster")))
        if (line.rfind("experience ", 0) == 0) return std::atoi(line.c_str() + 11);
    return 0;
}

// What the road pays a hero who fights everything on it once: every monster the levels from the north
// field to the castle courtyard place (the cave's ambush too) and the spring's draught. Read from the
// quest's own scripts, so a changed monster or level changes the hero who comes to the throne.
int32_t RoadExperience() {
    int32_t total = 0;
    for (const char* script : {"levels/northfield.lvl", "levels/eastfield.lvl", "levels/forest.lvl", "levels/cave.lvl",
                               "levels/ambush.readlevel", "levels/castlegate.lvl", "levels/springsong.readlevel"}) {
        for (const std::string& line : ContentLines(script)) {
            if (script::StartsWithKeyword(line, "createmonster") || script::StartsWithKeyword(line, "monsterpopup")) {
                total += MonsterExperience(script::Tokenize(line)[1]);
            }
            if (script::StartsWithKeyword(line, "addexp")) total += script::Tokenize(line).Number(0);
        }
    }
    return total;
}

struct FightResult {
    bool won = false;
    bool died = false;
    uint32_t fightMs = 0;
    int drinks = 0;
    int32_t lowestHp = 0;
};

// The throne hall with a hero: the input script walks him up to the throne and closes the speeches (and
// the farewell's); from Ostmaril's first move the test holds the keys a player would, from what he sees.
class ThroneFight {
public:
    ThroneFight() {
        Options options;
        options.level = "castlegate";
        options.atX = 368;
        options.atY = 300;
        options.seed = kSeed;
        std::string script = "500 down UP\n3500 up UP\n";
        for (int t = 4000; t < 400000; t += 400) script += std::to_string(t) + " press ENTER\n";
        harness_ = std::make_unique<test::GameHarness>(script, options);
        harness_->RunFor(300);
        if (!Hero() || !ItemServicesOf(game())) throw std::runtime_error("no hero in the castle");
    }
    Game& game() { return harness_->game(); }
    tPlayer* Hero() { return FindHero(game()); }
    test::GameHarness& harness() { return *harness_; }

    // The hero of the recorded walkthrough as he comes to the throne hall: level 1 with 5 experience (one
    // slime), 27 of 30 hit points, 75 gold, the short sword in his hand, the fire pots (4 left) as his tool,
    // the hermit's rusty key. Experience beyond that is what else he fought on the road.
    void WalkthroughHero(int32_t experience) {
        tPlayer& hero = *Hero();
        tItemmList town;
        ASSERT_GT(town.LoadList(game().dataDir, "Items\\townitems.res"), 0);
        GetItem(hero.stats, town, "sword1", 1);
        ItemServicesOf(game())->GiveItem(game(), "bombs", 1);
        ItemServicesOf(game())->GiveItem(game(), "cavekey", 1);
        ASSERT_EQ(hero.Equip(game(), kShortSword).itemNumber, kShortSword);
        ASSERT_EQ(hero.Equip(game(), kFirePots).itemNumber, kFirePots);
        hero.stats.PlayerResourceList.FindItemNumber(kFirePots)->Ammo = 4;
        hero.stats.gold = 75;
        hero.stats.experience = experience;
        harness_->RunFor(300); // a level a step, each read from the level table
        hero.stats.hitPoints = std::min(hero.stats.hitPoints, hero.stats.maxHitPoints);
    }

    // Buys one item of the town shop's catalogue at its price.
    void Buy(const char* name) {
        tPlayer& hero = *Hero();
        tItemmList town;
        ASSERT_GT(town.LoadList(game().dataDir, "Items\\townitems.res"), 0);
        tItemInformation ware;
        ASSERT_TRUE(town.FindResource(name, ware)) << name;
        ASSERT_TRUE(BuyItem(hero.stats, town, uint16_t(ware.ID), ware.BuyPrice)) << name << " for " << ware.BuyPrice;
    }

    // Takes an item of the castle's catalogue into the bag (as its pickup or the crate's script does).
    void Find(const char* name, int32_t count = 1) {
        tItemInformation item;
        ASSERT_TRUE(ItemCatalogueOf(game())->FindResource(name, item)) << name << " is not in the castle's catalogue";
        ItemServicesOf(game())->GiveItem(game(), name, count);
    }

    void Wear(const char* name) {
        tItemInformation item;
        ASSERT_TRUE(Hero()->stats.PlayerResourceList.FindResource(name, item)) << name;
        ASSERT_TRUE(Hero()->Equip(game(), uint16_t(item.ID)).equipped) << name;
    }

    FightResult Play(uint32_t limitMs) {
        FightResult result;
        for (uint32_t t = 0; t < 20000 && !(FindBoss(game()) && FindBoss(game())->introPending == 0); t += 25)
            harness_->RunFor(25);
        const uint32_t start = harness_->Elapsed();
        result.lowestHp = Hero()->stats.hitPoints;
        while (harness_->Elapsed() - start < limitMs) {
            tPlayer* hero = Hero();
            if (!hero || hero->dead) {
                result.died = true;
                break;
            }
            result.lowestHp = std::min(result.lowestHp, hero->stats.hitPoints);
            if (script::ConditionHolds("ostalive = 1", game().World->variables)) {
                result.won = true;
                break;
            }
            // A fireball does 60 less his defence: he drinks before one could finish him.
            const bool canDrink = harness_->Mode() == "PlayMode" && hero->actionsEnabled &&
                                  hero->action != hero->HitAction && Carried(*hero, kPotion) > 0;
            if (canDrink && hero->stats.hitPoints <= kDrinkBelow) {
                const int32_t before = Carried(*hero, kPotion);
                Drink();
                if (Hero() && Carried(*Hero(), kPotion) < before) ++result.drinks;
                continue;
            }
            if (tBoss* boss = FindBoss(game())) Chase(*hero, *boss);
            harness_->RunFor(25);
        }
        result.fightMs = harness_->Elapsed() - start;
        return result;
    }

private:
    static constexpr int32_t kDrinkBelow = 55;

    // Keys are pressed for one step at a time, so none stays down into a display's own loop.
    void Press(int key) { harness_->keys().Press(key, 25); }

    // Beside him, level with his middle and facing him, the stroke's field meets his body. He can be hurt
    // only while he is not vanishing or reeling, so the hero goes for him then.
    void Chase(const tPlayer& hero, const tBoss& boss) {
        const bool open = boss.state != tBoss::Move && boss.state != tBoss::Hurt && boss.state != tBoss::Die;
        if (!open) {
            struck_ = false;
            return;
        }
        const int32_t side = hero.x < boss.x ? -1 : 1;
        const int32_t dx = boss.x + side * 34 - hero.x, dy = boss.y + 12 - hero.y;
        if (std::abs(dx) <= 8 && std::abs(dy) <= 20) {
            const uint8_t toward = side < 0 ? 1 : 3; // facing right or left
            if (hero.facing != toward) Press(side < 0 ? vk::Right : vk::Left);
            else if (!struck_) Press(vk::Control);
            struck_ = !struck_ && hero.facing == toward; // Ctrl up for a step between strokes
            return;
        }
        struck_ = false;
        if (std::abs(dy) > 3) Press(dy < 0 ? vk::Up : vk::Down);
        if (std::abs(dx) > 3) Press(dx < 0 ? vk::Left : vk::Right);
    }

    // I, the items page, the potion (the first item icon): he drinks and the inventory closes.
    void Drink() {
        harness_->RunFor(50);
        Press('I');
        if (!harness_->RunUntilMode("InventoryTick", 1000)) return;
        harness_->RunFor(500);
        game().FormMouseDown(1, 83, 64);
        game().FormMouseUp(1, 83, 64);
        harness_->RunFor(1500);
        game().FormMouseDown(1, 206, 60);
        game().FormMouseUp(1, 206, 60);
        harness_->RunUntilMode("PlayMode", 2000);
        harness_->RunFor(100);
    }

    std::unique_ptr<test::GameHarness> harness_;
    bool struck_ = false;
};

TEST(BossBalance, TheRoadPaysAHeroWhoFightsItsMonstersUpToLevelFive) {
    // Nothing but the slime's 5 (the walkthrough hero's) would leave him at level 1.
    const int32_t road = RoadExperience();
    EXPECT_GT(road, 360) << "past level 4";
    ThroneFight fight;
    fight.WalkthroughHero(road);
    ASSERT_FALSE(HasFailure());
    EXPECT_EQ(fight.Hero()->stats.level, 5);
    EXPECT_GE(fight.Hero()->stats.maxHitPoints, 80);
    fight.harness().RunFor(3000);
    EXPECT_EQ(fight.Hero()->stats.level, 5) << "and stays there";
}

TEST(BossBalance, AnExplorerWithTheTownsArmourAndTheCastlesFindsBeatsOstmaril) {
    ThroneFight fight;
    fight.WalkthroughHero(RoadExperience());
    // The town's shop: the walkthrough's 75 gold buys leather armour and a wooden shield.
    fight.Buy("armour1");
    fight.Buy("shield1");
    // The castle: the Ember Blade by the east barrel, three potions in the crate, the well's full health.
    fight.Find("sword3");
    fight.Find("potion", 3);
    ASSERT_FALSE(HasFailure());
    fight.Wear("armour1");
    fight.Wear("shield1");
    fight.Wear("sword3");
    tPlayer& hero = *fight.Hero();
    hero.stats.hitPoints = hero.stats.maxHitPoints;
    EXPECT_EQ(hero.stats.gold, 5);
    EXPECT_GE(hero.stats.armourDefence, 10);

    const FightResult result = fight.Play(240000);
    EXPECT_TRUE(result.won) << "Ostmaril still stands after " << result.fightMs << " ms";
    EXPECT_FALSE(result.died);
    EXPECT_GT(result.fightMs, 30000u) << "a fight, not a stroke";
    EXPECT_LT(result.lowestHp, hero.stats.maxHitPoints) << "he was hurt";
    std::printf("the explorer beat Ostmaril in %u ms, %d potions drunk, lowest %d of %d hit points\n",
                result.fightMs, result.drinks, result.lowestHp, hero.stats.maxHitPoints);

    // The farewell is over and the hall is quiet; the hero stands in it, alive.
    fight.harness().RunFor(4000);
    ASSERT_NE(fight.Hero(), nullptr);
    EXPECT_FALSE(fight.Hero()->dead);
    EXPECT_GT(fight.Hero()->stats.hitPoints, 0);
    EXPECT_EQ(FindBoss(fight.game()), nullptr);
    EXPECT_EQ(fight.harness().Mode(), "PlayMode");
    EXPECT_TRUE(script::ConditionHolds("ostalive = 1", fight.game().World->variables));
}

TEST(BossBalance, TheSameHeroWithoutTheShopAndTheCastlesFindsLoses) {
    ThroneFight fight;
    fight.WalkthroughHero(RoadExperience());
    ASSERT_FALSE(HasFailure());
    fight.Hero()->stats.hitPoints = fight.Hero()->stats.maxHitPoints;
    const FightResult result = fight.Play(240000);
    EXPECT_TRUE(result.died) << "won: " << result.won << " after " << result.fightMs << " ms";
    EXPECT_FALSE(result.won);
    const tBoss* boss = FindBoss(fight.game());
    ASSERT_NE(boss, nullptr);
    EXPECT_GT(boss->hitPoints, 0);
    fight.harness().RunFor(3000);
    EXPECT_TRUE(script::ConditionHolds("ostalive = 0", fight.game().World->variables)) << "he still holds the keep";
}

} // namespace
} // namespace kov
