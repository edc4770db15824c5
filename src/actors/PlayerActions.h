// The hero's actions: one small object per behaviour (walk, run, stand, lift, throw, hurt, leap, die,
// attack, use an item). setup runs once when an action becomes the running one, call once per tick.
#pragma once

#include "actors/ActorAction.h"
#include "actors/Player.h"
#include "core/Surface.h"
#include "items/ItemCatalogue.h"
#include "world/MapObjects.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace kov {

// An equipped item as the actions see it: a view of the inventory's own record, so what the actions use
// up (potions, arrows, charges) is used up in the inventory, and equipping again refills nothing.
class tProp : public tobj {
public:
    // Images of the record loaded by LoadItemImages: the weapon's own sprite frames (SpriteFileA) first,
    // then the first frame of its projectile (SpriteFileC) and the icon ("art16\" + IconFile + ".VSP").
    static constexpr size_t kShotImage = 6, kIconImage = 7, kWeaponFrames = 6;

    tProp(tItemmList& inventory, const tItemInformation& item)
        : inventory_(&inventory), id_(uint16_t(item.ID)), kept_(item) {}
    // A prop of its own record, in no inventory.
    explicit tProp(const tItemInformation& item) : kept_(item) {}

    // The inventory's record, or nullptr once the item has left the inventory.
    tItemInformation* Record();
    // The record to read: the inventory's, or, once the item is gone, the one it had when equipped (so a
    // running action can finish).
    const tItemInformation& Info() const;
    uint16_t Number() const { return uint16_t(kept_.ID); }

    int32_t TicksPerFrame() const { return Info().ValueB > 0 ? Info().ValueB : 1; }
    int32_t Category() const { return kept_.Kind; }
    int32_t Damage() const { return Info().StrengthBonus; }
    int32_t Spread() const { return Info().ValueD; }
    int32_t KnockBack() const { return Info().ValueE; }
    bool Shoots() const { return Info().HasSpriteFileC; }
    bool CutsTiles() const { return Info().FlagB; }
    // Whether the weapon brings a sprite of its own to draw in the hero's hand.
    bool HasOwnSprite() const { return !Info().SpriteFileA.empty(); }
    const char* ClassName() const override { return "tProp"; }

private:
    tItemmList* inventory_ = nullptr;
    uint16_t id_ = 0;
    tItemInformation kept_;
};

// Loads the item's images into its record (see tProp) from the game's sprite sets and the icon folder.
void LoadItemImages(PlayContext& play, tItemInformation& item);

// A shot of the hero's weapon.
class tGenericProjectile : public tProjectile {
public:
    tGenericProjectile(int32_t x, std::span<const TSprite> frames, std::string name, bool breaksTiles,
                       int32_t power, int32_t dx, int32_t dy, int32_t y, int32_t width, int32_t height);
    const char* ClassName() const override { return "tGenericProjectile"; }
};

// The hero's actions: a sheet of up to capacity frames named animName; without one, the timing of a
// full sheet (capacity / 4 frames per facing).
class tPlayerAction : public tActorAction {
public:
    tPlayerAction(PlayContext& play, tPlayer& owner, std::string animName, int capacity);
    const char* ClassName() const override { return "tPlayerAction"; }

    tPlayer& owner;
    int32_t counter = 0;
    uint16_t cutTile1 = 0, cutTile2 = 0;
    std::string animName;
    std::array<FacingOffset, 4> offsets{};

protected:
    // The common frame step: show frame index of sheet with this action's draw offset.
    void Show(const SpriteSheet& sheet, int index);
    // Stands the hero on even coordinates and sets the carried object's offset for his facing.
    void StartMoving();
    // One walking step by pixels per pressed direction; true when any direction was pressed.
    bool Step(PlayContext& play, int32_t pixels);
};

class tWalk : public tPlayerAction {
public:
    tWalk(PlayContext& play, tPlayer& owner, std::string animName);
    void setup(PlayContext& play) override;
    void call(PlayContext& play) override;
    const char* ClassName() const override { return "tWalk"; }

    SpriteSheet holdFrames;
    int holdFramesPerDirection = 0;

private:
    void ShowFrame(int frame);
};

class tRun : public tPlayerAction {
public:
    static constexpr int kTicksPerFrame = 5;
    tRun(PlayContext& play, tPlayer& owner, std::string animName);
    void setup(PlayContext& play) override;
    void call(PlayContext& play) override;
    const char* ClassName() const override { return "tRun"; }
    // Extra pixels per move at this frame index: 0, 2, 0, 2, ... (the pattern repeats past the table).
    static int32_t RunBonus(int frameIndex);

};

class tWait : public tPlayerAction {
public:
    tWait(PlayContext& play, tPlayer& owner, std::string animName);
    void setup(PlayContext& play) override;
    void call(PlayContext& play) override;
    const char* ClassName() const override { return "tWait"; }

};

class tPickUp : public tPlayerAction {
public:
    static constexpr int32_t kLiftTick = 23;
    tPickUp(PlayContext& play, tPlayer& owner, std::string animName);
    void setup(PlayContext& play) override;
    void call(PlayContext& play) override;
    const char* ClassName() const override { return "tPickUp"; }

};

class tThrow : public tPlayerAction {
public:
    static constexpr int32_t kReleaseTick = 5;
    tThrow(PlayContext& play, tPlayer& owner, std::string animName);
    void setup(PlayContext& play) override;
    void call(PlayContext& play) override;
    const char* ClassName() const override { return "tThrow"; }

};

class tHit : public tPlayerAction {
public:
    tHit(PlayContext& play, tPlayer& owner, std::string animName);
    void setup(PlayContext& play) override;
    void call(PlayContext& play) override;
    const char* ClassName() const override { return "tHit"; }
    // Ticks the hurt animation runs (10 a frame; one tick at least without a sheet).
    int32_t Length() const;

};

class tLeap : public tPlayerAction {
public:
    static constexpr int kTumblePose = 1;       // the frame of each facing it turns over: a recoil without a flash
    static constexpr int32_t kTicksPerTurn = 4; // a quarter turn every four ticks
    tLeap(PlayContext& play, tPlayer& owner, std::string animName);
    void setup(PlayContext& play) override;
    void call(PlayContext& play) override;
    const char* ClassName() const override { return "tLeap"; }

    int32_t fallSpeed = 0;
    // The tumble: per facing, the pose in four quarter turns.
    std::array<TSprite, 16> tumble{};
    int32_t tumbleTicks = 0;
    const TSprite& TumbleFrame(int facing, int32_t ticks) const;

private:
    bool Landed(const PlayContext& play) const;
};

class tDie : public tPlayerAction {
public:
    tDie(PlayContext& play, tPlayer& owner, std::string animName);
    void setup(PlayContext& play) override;
    void call(PlayContext& play) override;
    const char* ClassName() const override { return "tDie"; }

    int frameCount = 0;
};

class tAttackAction : public tPlayerAction {
public:
    tAttackAction(PlayContext& play, tPlayer& owner, std::string animName, tProp& weapon);
    void setup(PlayContext& play) override;
    void call(PlayContext& play) override;
    const char* ClassName() const override { return "tAttackAction"; }

    tProp& swordinfo;

private:
    void Shoot(PlayContext& play);
    void CutTiles(PlayContext& play);
    void Strike(PlayContext& play);
};

class tItemAction : public tPlayerAction {
public:
    tItemAction(PlayContext& play, tPlayer& owner, std::string animName, tProp& item);
    void setup(PlayContext& play) override;
    void call(PlayContext& play) override;
    const char* ClassName() const override { return "tItemAction"; }

    bool usedUp = false;
    tProp& item;

private:
    void Use(PlayContext& play);
};

// The two ways a sword stroke lands: normal and critical damage, or none (roll 90).
struct StrokeDamage {
    bool hits = false;
    int32_t damage = 0;
};
// roll is Random(100), spread Random(the weapon's spread).
StrokeDamage RollStroke(int32_t roll, int32_t spread, int32_t weaponDamage, int32_t strength);

} // namespace kov
