// The hero's weapons and items in the real game, headless, over the built quest: what the equipment uses up
// comes out of the inventory, strokes show their sheets and blades, shots are visible and the right ones
// break the cave's cracked wall, the status display shows the tool.
#include "actors/Monster.h"
#include "actors/Player.h"
#include "actors/PlayerActions.h"
#include "items/ItemServices.h"
#include "render/Sprites.h"
#include "support/GameHarness.h"
#include "world/MapObjects.h"
#include "world/World.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace kov {
namespace {

// The item numbers of the quest.
constexpr uint16_t kSword1 = 101, kBow = 141, kBombs = 143, kPotion = 152;

class Combat {
public:
    Combat(const char* level, int32_t x, int32_t y, const std::string& input) {
        harness_ = test::StartInLevel(input, level, x, y);
    }
    Game& game() { return harness_->game(); }
    tPlayer& Hero() { return *FindHero(game()); }
    void Give(const std::string& name, int32_t count = 1) { ItemServicesOf(game())->GiveItem(game(), name, count); }
    // Given and put in hand, as choosing it in the inventory does.
    void GiveAndEquip(const std::string& name, uint16_t number) {
        Give(name);
        Hero().Equip(game(), number);
    }
    tItemInformation* Held(uint16_t number) { return Hero().stats.PlayerResourceList.FindItemNumber(number); }
    void RunFor(uint32_t ms) { harness_->RunFor(ms); }
    // Runs until done() holds or ms pass; answers whether it held.
    bool RunUntil(uint32_t ms, const std::function<bool()>& done) {
        for (uint32_t t = 0; t < ms; t += 5) {
            if (done()) return true;
            harness_->RunFor(5);
        }
        return done();
    }
    template <class T> T* Find() {
        T* found = nullptr;
        game().World->objects.ForEach([&](const tobj& o) {
            if (auto* t = dynamic_cast<const T*>(&o)) found = const_cast<T*>(t);
        });
        return found;
    }
    test::GameHarness& harness() { return *harness_; }

private:
    std::unique_ptr<test::GameHarness> harness_;
};

TEST(CombatInTheGame, FindsStayInThePackUntilEquippedAndComeOffWhenEquippedAgain) {
    Combat play("northfield", 300, 300, "");
    EXPECT_EQ(play.Hero().AttackAction, nullptr);
    play.Give("sword1");
    play.Give("bow");
    play.RunFor(1000);
    EXPECT_EQ(play.Hero().stats.equipment.Sword(), 0) << "nothing is taken in hand by itself";
    EXPECT_EQ(play.Hero().stats.equipment.Tool(), 0);
    EXPECT_EQ(play.Hero().AttackAction, nullptr);
    EXPECT_EQ(play.Hero().ToolAction, nullptr);
    play.Hero().Equip(play.game(), kSword1);
    play.Hero().Equip(play.game(), kBow);
    play.RunFor(200);
    EXPECT_EQ(play.Hero().stats.equipment.Sword(), kSword1);
    EXPECT_EQ(play.Hero().stats.equipment.Tool(), kBow);
    ASSERT_NE(play.Hero().AttackAction, nullptr);
    ASSERT_NE(play.Hero().ToolAction, nullptr);
    // Taken off, it stays off.
    play.Hero().Equip(play.game(), kSword1);
    play.RunFor(1000);
    EXPECT_EQ(play.Hero().stats.equipment.Sword(), 0);
    EXPECT_EQ(play.Hero().AttackAction, nullptr);
}

TEST(CombatInTheGame, ShotsComeOutOfTheInventoryAndEquippingAgainRefillsNothing) {
    Combat play("northfield", 300, 300, "500 press ALT\n2500 press ALT\n");
    play.GiveAndEquip("bow", kBow);
    play.RunFor(200);
    ASSERT_EQ(play.Hero().stats.equipment.Tool(), kBow);
    const int32_t full = play.Held(kBow)->Ammo;
    ASSERT_GT(full, 1);
    // The bow's pictures are loaded: its shot, its icon, its own sprite in his hand.
    const tItemInformation& bow = *play.Held(kBow);
    EXPECT_FALSE(bow.Images[tProp::kShotImage].Empty());
    EXPECT_FALSE(bow.Images[tProp::kIconImage].Empty());
    EXPECT_FALSE(bow.Images[0].Empty());

    const tGenericProjectile* shot = nullptr;
    ASSERT_TRUE(play.RunUntil(1500, [&] { return (shot = play.Find<tGenericProjectile>()) != nullptr; }));
    EXPECT_FALSE(shot->image.Empty()) << "a shot that can be seen";
    EXPECT_GT(shot->width, 0);
    EXPECT_EQ(play.Held(kBow)->Ammo, full - 1);

    // Off and on again: the count stays what it is.
    play.Hero().Equip(play.game(), kBow);
    EXPECT_EQ(play.Hero().stats.equipment.Tool(), 0);
    play.Hero().Equip(play.game(), kBow);
    EXPECT_EQ(play.Hero().stats.equipment.Tool(), kBow);
    EXPECT_EQ(play.Held(kBow)->Ammo, full - 1);
    // Equipped again in the middle of the stroke: the action keys come back all the same.
    play.RunFor(3000);
    EXPECT_EQ(play.Held(kBow)->Ammo, full - 2) << "the second shot took the next arrow";
    ASSERT_NE(play.Hero().toolProp, nullptr);
    EXPECT_EQ(play.Hero().toolProp->Info().Ammo, full - 2);
}

TEST(CombatInTheGame, TheStatusDisplayShowsTheToolIconAndItsAmmunition) {
    Combat play("northfield", 300, 300, "");
    play.GiveAndEquip("bow", kBow);
    play.RunFor(500);
    const TSprite& icon = play.Held(kBow)->Images[tProp::kIconImage];
    ASSERT_FALSE(icon.Empty());
    ASSERT_FALSE(play.Hero().stats.images.toolIcon.Empty());
    int same = 0, painted = 0;
    for (int y = 0; y < icon.Height; ++y)
        for (int x = 0; x < icon.Width; ++x) {
            const uint16_t colour = icon.Surface->At(x, y);
            if (colour == 0) continue;
            ++painted;
            same += play.harness().Pixel(11 + x, 70 + y) == colour;
        }
    ASSERT_GT(painted, 20);
    EXPECT_GT(same, painted * 9 / 10) << "the icon sits in the plaque's left well";
    // Taking the bow off empties the plaque.
    play.Hero().Equip(play.game(), kBow);
    play.RunFor(200);
    EXPECT_TRUE(play.Hero().stats.images.toolIcon.Empty());
}

TEST(CombatInTheGame, PotionsAreTakenFromTheInventoryAndTheLastGoesWithItsAction) {
    Combat play("northfield", 300, 300, "");
    play.Give("potion", 2);
    play.Hero().Equip(play.game(), kPotion);
    ASSERT_NE(play.Hero().ItemAction, nullptr);
    const int32_t heals = play.Held(kPotion)->StrengthBonus;
    ASSERT_GT(heals, 0);
    play.RunFor(300); // standing: a request made while he walks gives way to standing
    for (int drink = 1; drink <= 2; ++drink) {
        SCOPED_TRACE(drink);
        play.Hero().stats.maxHitPoints = 500;
        play.Hero().stats.hitPoints = 100;
        play.Hero().changeaction(play.Hero().ItemAction);
        play.RunFor(1500);
        EXPECT_EQ(play.Hero().stats.hitPoints, 100 + heals);
        if (drink == 1) {
            ASSERT_NE(play.Held(kPotion), nullptr);
            EXPECT_EQ(play.Held(kPotion)->Quantity, 1);
            ASSERT_NE(play.Hero().ItemAction, nullptr) << "one is left to drink";
        }
    }
    EXPECT_EQ(play.Held(kPotion), nullptr) << "the last one went from the inventory";
    EXPECT_EQ(play.Hero().ItemAction, nullptr);
    EXPECT_EQ(play.Hero().itemProp, nullptr);
    play.RunFor(2000);
    EXPECT_EQ(play.Held(kPotion), nullptr);
    EXPECT_STREQ(play.Hero().action->ClassName(), "tWait");
}

// Below the cave's cracked wall (cell 14, 9), facing it, with a tool that shoots.
struct WallShot {
    const char* tool;
    uint16_t number;
    bool breaks;
};

class CrackedWall : public ::testing::TestWithParam<WallShot> {};

TEST_P(CrackedWall, OnlyAToolThatCutsTilesBreaksIt) {
    const WallShot& c = GetParam();
    Combat play("cave", 464, 336, "300 down UP\n340 up UP\n800 press ALT\n");
    play.GiveAndEquip(c.tool, c.number);
    const int32_t cracked = play.game().World->current->GetTile(14, 9);
    const TileRecord& wall = play.game().Tiles.tiles[size_t(cracked)];
    ASSERT_TRUE(wall.BreakFlag) << "the cave's cracked wall";
    play.RunFor(600);
    ASSERT_EQ(play.Hero().stats.equipment.Tool(), c.number);
    ASSERT_EQ(play.Hero().facing, 2) << "he faces the wall";
    const int32_t ammo = play.Held(c.number)->Ammo;
    // A shot this close breaks the wall on its first step, before anyone sees it: watch the count.
    ASSERT_TRUE(play.RunUntil(1000, [&] { return play.Held(c.number)->Ammo == ammo - 1; }));
    play.RunFor(1000);
    const int32_t after = play.game().World->current->GetTile(14, 9);
    EXPECT_EQ(after, c.breaks ? int32_t(wall.OpenTiles[0]) : cracked);
    play.RunFor(3000);
    EXPECT_EQ(play.game().World->current->GetTile(14, 9), after) << "and stays so";
}

INSTANTIATE_TEST_SUITE_P(Tools, CrackedWall,
                         ::testing::Values(WallShot{"bombs", kBombs, true}, WallShot{"bow", kBow, false}),
                         [](const auto& info) { return std::string(info.param.tool); });

// A stroke shows the stroke sheets: with the blade painted in his hand for a sword without a sprite of its
// own, without it for a weapon that brings its own sprite (drawn in his hand).
TEST(CombatInTheGame, StrokesShowTheSwingOrStrikeSheetAndTheWeaponInHand) {
    struct Case {
        const char* item;
        bool tool;
        const char* sheet;
        bool ownSprite;
        uint16_t number;
    } cases[] = {{"sword1", false, "swing01", false, kSword1}, {"bombs", true, "strike01", true, kBombs}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        Combat play("northfield", 300, 300, std::string("500 press ") + (c.tool ? "ALT" : "CTRL") + "\n");
        play.GiveAndEquip(c.item, c.number);
        play.RunFor(200);
        tPlayerAction* slot = c.tool ? play.Hero().ToolAction : play.Hero().AttackAction;
        ASSERT_NE(slot, nullptr);
        auto* stroke = dynamic_cast<tAttackAction*>(slot);
        ASSERT_NE(stroke, nullptr);
        EXPECT_EQ(stroke->animName, c.sheet);
        ASSERT_GT(stroke->frames.Loaded(), 4) << "the sheet is in the data";
        ASSERT_TRUE(play.RunUntil(1000, [&] { return play.Hero().action == slot && stroke->counter >= 4; }));
        bool fromSheet = false;
        for (int i = 0; i < stroke->frames.Loaded(); ++i)
            fromSheet = fromSheet || stroke->frames.Frame(i).Surface == play.Hero().currentFrame.Surface;
        EXPECT_TRUE(fromSheet) << "mid-stroke he shows a frame of " << c.sheet;
        EXPECT_EQ(!play.Hero().heldSprite.Empty(), c.ownSprite);
        play.RunFor(2000);
        EXPECT_NE(play.Hero().action, slot) << "the stroke ends";
    }
}

// Leaping down a ledge of the east field: he tumbles over in quarter turns of one pose, and shows none of
// the hurt sheet's flashing frames.
TEST(CombatInTheGame, ALeapDownALedgeIsATumbleNotAHurt) {
    Combat play("eastfield", 200, 580, "300 down DOWN\n1500 up DOWN\n");
    auto* leap = dynamic_cast<tLeap*>(play.Hero().LeapAction);
    auto* hurt = dynamic_cast<tHit*>(play.Hero().HitAction);
    ASSERT_NE(leap, nullptr);
    ASSERT_NE(hurt, nullptr);
    ASSERT_GT(hurt->frames.Loaded(), 20) << "the hurt sheet is in the data";
    std::vector<const Surface*> shown;
    bool leapt = false;
    for (int i = 0; i < 400; ++i) {
        play.RunFor(5);
        if (play.Hero().action != play.Hero().LeapAction) continue;
        leapt = true;
        const Surface* frame = play.Hero().currentFrame.Surface.get();
        ASSERT_NE(frame, nullptr);
        // Of the sheet, only the unflashed pose it turns over is ever shown as it is.
        for (int f = 0; f < hurt->frames.Loaded(); ++f)
            if (f % hurt->framesPerDirection != tLeap::kTumblePose) {
                ASSERT_NE(frame, hurt->frames.Frame(f).Surface.get()) << "hurt frame " << f;
            }
        if (std::find(shown.begin(), shown.end(), frame) == shown.end()) shown.push_back(frame);
    }
    ASSERT_TRUE(leapt) << "he leapt";
    EXPECT_GE(shown.size(), 3u) << "he turns over";
    // Quarter turns of one picture: the same number of painted pixels, on a turned outline.
    auto painted = [](const Surface* s) {
        return std::count_if(s->pixels.begin(), s->pixels.end(), [](uint16_t p) { return p != 0; });
    };
    for (const Surface* frame : shown) EXPECT_EQ(painted(frame), painted(shown.front()));
    EXPECT_GT(play.Hero().y, 672) << "landed below the ledge";
    EXPECT_NE(play.Hero().action, play.Hero().LeapAction);
    play.RunFor(2000);
    EXPECT_TRUE(play.Hero().actionsEnabled);
    EXPECT_FALSE(play.Hero().leapLock);
}

// Every monster of the cave has its shadows, and a jumping one shows its shadow on the ground under it.
TEST(CombatInTheGame, MonstersHaveShadowsDrawnUnderThemWhileTheyJump) {
    Combat play("cave", 300, 400, "");
    std::vector<tMonster*> monsters;
    play.game().World->objects.ForEach([&](const tobj& o) {
        if (auto* m = dynamic_cast<const tMonster*>(&o)) monsters.push_back(const_cast<tMonster*>(m));
    });
    ASSERT_GE(monsters.size(), 3u);
    for (tMonster* m : monsters)
        for (const TSprite& shadow : m->shadows) EXPECT_FALSE(shadow.Empty()) << m->typeName;

    tMonster& monster = *monsters.front();
    ASSERT_TRUE(monster.frame && !monster.frame->Empty());
    TSprite& back = play.game().BackSprite;
    const TSprite& shadow = monster.shadows[size_t(monster.facing & 3)];
    // Where the shadow lies: centred on the monster's frame position, on the ground.
    play.game().ViewX = monster.x - 320;
    play.game().ViewY = monster.y - 240;
    const int left = 320 + monster.drawX - shadow.Width / 2, top = 240 + monster.drawY - shadow.Height / 2;
    auto shadowPixels = [&] {
        int same = 0, painted = 0;
        for (int y = 0; y < shadow.Height; ++y)
            for (int x = 0; x < shadow.Width; ++x) {
                if (shadow.Surface->At(x, y) == 0) continue;
                ++painted;
                same += back.Surface->At(left + x, top + y) == shadow.Surface->At(x, y);
            }
        return std::pair{same, painted};
    };
    FillSprite(back, 0);
    monster.jumpHeight = 60; // high above: the frame no longer covers the ground under it
    monster.draw(play.game());
    const auto [jumping, painted] = shadowPixels();
    ASSERT_GT(painted, 10);
    EXPECT_GT(jumping, painted / 2) << "the shadow under the jump";
    FillSprite(back, 0);
    monster.jumpHeight = 0;
    monster.draw(play.game());
    EXPECT_LT(shadowPixels().first, painted / 2) << "no shadow on the ground";
}

} // namespace
} // namespace kov
