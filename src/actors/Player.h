// The hero: reads the keys and the joystick each tick, moves on the map with clipping, slides round
// corners, leaps down ledges, walks off the map into the neighbouring level, reacts to everything he
// touches, moves the camera, and draws himself. His behaviour at any moment is one action object
// (actors/PlayerActions.h); the statistics and inventory live in the embedded PlayerStats.
#pragma once

#include "core/Surface.h"
#include "items/PlayerStats.h"
#include "items/SavedGame.h"
#include "items/Resource.h"
#include "world/HeroTouch.h"
#include "world/Objects.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace kov {

class tPlayerAction;
class tPlayer;
class tProp;
class titemlist;

// Screens and services the hero reaches that arrive with other parts of the game. An unset entry does
// nothing (the key is read and ignored).
struct HeroSeams {
    std::function<void(PlayContext&, tPlayer&)> OpenHelp;      // F1
    std::function<void(PlayContext&, tPlayer&)> OpenSave;      // F2
    std::function<void(PlayContext&, tPlayer&)> OpenLoad;      // F3
    std::function<void(PlayContext&, tPlayer&)> OpenInventory; // I or joystick button 2
    // Whether an inventory screen exists; RefreshInventory resets its selection and refreshes it.
    std::function<bool(PlayContext&)> InventoryExists;
    std::function<void(PlayContext&, tPlayer&)> RefreshInventory;
    std::function<void(PlayContext&)> CloseInventory;
    std::function<void(PlayContext&, const std::string& name)> PlayFlic;
    std::function<void(PlayContext&)> StartEnding;
};

// Per-facing pixel offsets (down, right, up, left).
struct FacingOffset {
    int32_t x = 0, y = 0;
};

class tPlayer : public tobj, public PlayerStatsOwner, public ResourceTaker, public HeroTouch {
public:
    static constexpr int32_t kMessageTicks = 132; // a message stays 133 ticks
    static constexpr int32_t kIdleTicks = 300;
    static constexpr int32_t kHurtSafeTicks = 100;
    static constexpr uint32_t kMoveLevelWord = 4;
    static constexpr uint32_t kPushLevelWord = 8;

    tPlayer(PlayContext& play, int32_t x, int32_t y);
    ~tPlayer() override;

    // One logic tick, one frame, the status display.
    void calc(PlayContext& play) override;
    void draw(PlayContext& play) override;
    void drawstatus(PlayContext& play) override;
    const char* ClassName() const override { return "tPlayer"; }
    PlayerStats& Stats() override { return stats; }
    // An item lying on the map offers itself each tick; the hero takes it when he touches it.
    void TakeResource(PlayContext& play, tResource& resource) override;
    // Equips (or takes off) an inventory item and rebuilds the action of its slot.
    EquipChange Equip(PlayContext& play, uint16_t itemNumber);

    void controls(PlayContext& play);
    // True when the move of this tick was handled by a map edge (a level exit).
    bool checkclip(PlayContext& play, int32_t oldX, int32_t oldY);
    void changeaction(tPlayerAction* newAction) { NewAction = newAction; }
    void CheckActions(PlayContext& play);
    // Every object he overlaps acts on him (tobj::TouchedByHero); solid ones are pushed or stop him.
    void CheckHits(PlayContext& play);
    void HitObject(PlayContext& play, tobj& obj) { obj.TouchedByHero(play, *this); }
    void DrawEffects(PlayContext& play);

    // The damage left after armour and defence: a x (100 - armourDefence - defence) / 100, halves to even.
    int32_t Damage(int32_t amount) const;
    // Hit points down by the damage of amount, never below 0.
    void TakeDamage(int32_t amount);
    // Hit points up by n, capped at the maximum.
    void Heal(int32_t n) override;
    // A new attack weapon: the sword's attack action is rebuilt around it (nullptr removes it).
    void SetAttackWeapon(PlayContext& play, std::unique_ptr<tProp> weapon);
    void SetToolItem(PlayContext& play, std::unique_ptr<tProp> tool);
    void SetUseItem(PlayContext& play, std::unique_ptr<tProp> item);
    // The sprite sheet of a stroke with this weapon.
    static const char* StrokeSheet(const tProp& weapon);
    // Drops the props and actions of equipped items that are no longer in the inventory.
    void DropLostEquipment(PlayContext& play);
    // Shows a status message for 133 ticks.
    void ShowStatusMessage(const std::string& text) override;
    // Whether the hero could stand at (px, py) (the move test with his box).
    bool Open(const PlayContext& play, int32_t px, int32_t py, uint32_t levelWord = kMoveLevelWord) const;
    // The screen x of the hero, for panning his sounds.
    int32_t ScreenX(const PlayContext& play) const;
    void PlayPanned(PlayContext& play, const std::string& sound) override;
    bool SoundOn(const PlayContext& play) const;
    // Whether the running action is the attack, do-it or tool action.
    bool Attacking() const;

    // What the objects he touches may do to him (world/HeroTouch.h).
    tobj& Body() override { return *this; }
    bool Vulnerable() const override { return activeFlag != 0; }
    bool Leaping() const override { return leapLock; }
    TouchKeys Keys(const PlayContext& play) const override { return ReadTouchKeys(play); }
    void StruckBy(PlayContext& play, const tobj& stroke, int32_t amount) override;
    void ShotFor(PlayContext& play, int32_t amount) override;
    void TrappedBy(PlayContext& play, const tobj& trap, int32_t amount) override;
    void AddGold(int32_t amount) override { stats.gold = AddGoldCapped(stats.gold, amount); }
    void ReceiveItem(PlayContext& play, const std::string& name) override;
    uint16_t EquippedItem() const override { return stats.equipment.Item(); }
    bool Carries(uint16_t itemNumber) const override;
    void PlayFilm(PlayContext& play, const std::string& fileName) override;
    void StartEnding(PlayContext& play) override;
    void TalkDone() override;
    void StepBack() override {
        x = prevX;
        y = prevY;
    }
    void StandsOnGiver() override { onGiver_ = true; }
    bool TouchLatched() const override { return touchLatch; }
    void LatchTouch() override { touchLatch = true; }
    bool StepsOnto(const tobj& field) override;

    PlayerStats stats;
    HeroSeams seams;

    uint32_t facedTile = 0;
    bool canLift = false;
    bool touchLatch = false;
    bool leapLock = false;
    std::array<TSprite, 2> defaultImages{};
    std::unique_ptr<tProp> swordProp, toolProp, itemProp;
    bool cutTile1Shown = false, cutTile2Shown = false;
    int32_t attackX = 0, attackY = 0;
    std::array<TSprite, 4> kovpuImages{};
    int32_t prevX = 0, prevY = 0;

    tPlayerAction* action = nullptr;
    tPlayerAction* NewAction = nullptr;
    tPlayerAction* LastAction = nullptr;
    tPlayerAction* DefaultAction = nullptr;
    tPlayerAction* HitAction = nullptr;
    tPlayerAction* ToolAction = nullptr;
    tPlayerAction* ItemAction = nullptr;
    tPlayerAction* AttackAction = nullptr;
    tPlayerAction* Action2 = nullptr;
    tPlayerAction* RunAction = nullptr;
    tPlayerAction* ThrowAction = nullptr;
    tPlayerAction* PickUpAction = nullptr;
    tPlayerAction* WaitAction = nullptr;
    tPlayerAction* DoItAction = nullptr;
    tPlayerAction* DeathAction = nullptr;
    tPlayerAction* LeapAction = nullptr;

    TSprite liftedImage;
    TSprite currentFrame;
    TSprite heldSprite;
    int32_t drawX = 0, drawY = 0;
    int32_t heldX = 0, heldY = 0;
    int32_t carryX = 0, carryY = 0;
    int16_t leapDY = 0;
    bool runFlag = false;
    uint16_t idleTicks = 0;
    uint8_t hurtTicks = 0;
    uint8_t facing = 0;
    uint8_t speed = 0;
    int8_t stepX = 0, stepY = 1;
    bool keyLeft = false, keyRight = false, keyUp = false, keyDown = false;
    bool anyDirection = false;
    bool actionsEnabled = true;
    bool holding = false;
    bool clipEnabled = true;
    bool controlsEnabled = true;
    const tobj* hitBy = nullptr; // identity only
    const tobj* enemy = nullptr;

    // Button latches, the first-tick flag and the refresh-inventory request of the play screen.
    int32_t attackLatch = 0;
    int32_t toolLatch = 0;
    // M and S as they were on the last tick: a setting flips when its key goes down, not on every tick
    // it stays down (a press of a few ticks would leave the setting to chance).
    bool musicKeyWasDown = false;
    bool soundKeyWasDown = false;
    bool inventoryKeyWasDown = false;
    uint32_t guiStopsSeen = 0; // PlayContext::Gui.Stops at the last tick
    bool firstTickDone = false;
    bool refreshInventory = false;
    // Set by level scripts while the hero is in a town.
    bool inTown = false;
    // The hero is dead: the dying action runs and the status display shows the game-over picture.
    bool dead = false;

protected:
    // Owns the actions; the named slots above point into it.
    tPlayerAction* Own(std::unique_ptr<tPlayerAction> newAction);
    void Replace(tPlayerAction*& slot, std::unique_ptr<tPlayerAction> newAction);
    void LoadStatusImages(PlayContext& play);
    void Die(PlayContext& play);

    PlayContext& play_;

private:
    void TileInFront(PlayContext& play);
    void MoveCamera(PlayContext& play);
    void CheckCheatCodes(PlayContext& play);
    bool EdgeExit(PlayContext& play);
    bool TrySlides(PlayContext& play, int32_t oldX, int32_t oldY, bool needShapeOne);
    void PushAgainst(PlayContext& play, tobj& obj);

    std::vector<std::unique_ptr<tPlayerAction>> actions_;
    std::vector<std::unique_ptr<tPlayerAction>> retired_; // freed once the tick is over
    std::vector<std::unique_ptr<tProp>> retiredProps_;
    bool gameOverLoaded_ = false;
    // The film field he stands on, this tick and the last (identity only).
    const tobj* filmFieldHere_ = nullptr;
    const tobj* filmFieldLastTick_ = nullptr;
    bool onGiver_ = false; // he stands on a giver this tick
};

// The hero of the game: sizes, speed and the actions with their sprite sets.
class tTeenPlayer : public tPlayer {
public:
    tTeenPlayer(PlayContext& play, int32_t x, int32_t y);
    const char* ClassName() const override { return "tTeenPlayer"; }
};

// The damage rule on its own: a x (100 - armourDefence - defence) x 0.01, to the nearest, halves to even.
int32_t HeroDamage(int32_t amount, int32_t armourDefence, int32_t defence);

// The hero in the world's objects, or nullptr.
tPlayer* FindHero(const PlayContext& play);

// Creates the hero at (x, y), adds him to the world's objects and lets the scripts reach his numbers.
tPlayer* AddHero(PlayContext& play, int32_t x, int32_t y);

} // namespace kov
