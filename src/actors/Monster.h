// Monsters: the type list loaded from ".mst" list files, the binary description of a type, and the map
// object driven by its behaviours (actors/MonsterBehaviours.h).
#pragma once

#include "core/Surface.h"
#include "world/Objects.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kov {

class titemlist;

class tStuff;

namespace monsters {
class tMonsterAction;
}
using monsters::tMonsterAction;

// Behaviour selectors of a description's trailer.
enum MonsterSelector : int32_t {
    SelectWander = 0,
    SelectAttack = 1,
    SelectHit = 2,
    SelectRunAway = 3,
    SelectPattern = 4,
    SelectWait = 5,
};

// The seven behaviour blocks in description order.
enum MonsterBlock : int {
    BlockWander = 0, // wander and chase share it
    BlockAttack,
    BlockHit,
    BlockDie,
    BlockRunAway,
    BlockPattern,
    BlockWait,
    BlockCount,
};

struct MonsterOffset {
    int32_t x = 0, y = 0;
};
using MonsterOffsets = std::array<MonsterOffset, 4>; // down, right, up, left

struct MonsterBlockData {
    std::string sheet; // without its extension
    std::vector<std::string> sounds;
    int32_t ticksPerFrame = 0;
    MonsterOffsets offsets{};
};

struct MonsterStep {
    int16_t dx = 0, dy = 0;
};

// A monster type as its description file gives it.
struct MonsterDescription {
    static constexpr int kMaxSteps = 20;
    static constexpr int kMaxSounds = 20;

    int32_t hitPoints = 0, aggression = 0, attackPower = 0, experience = 0, speed = 0, jumpReach = 0;
    int32_t hitsBeforeFleeing = 0, sightRange = 0, attackRange = 0, fleeRange = 0, width = 0, height = 0;
    Box hitBox;
    std::array<MonsterBlockData, BlockCount> blocks;
    std::vector<MonsterStep> steps;
    uint8_t patternBackward = 0;
    int32_t defaultSelector = -1, firstSelector = -1;
};

// Reads a description. A wrong magic, a truncated file, or more than 20 sounds or pattern steps: false and
// one log line naming the file.
bool ReadMonsterDescription(std::span<const uint8_t> bytes, const std::string& name, MonsterDescription& out);

// The monster types the current level may create: up to 10 descriptions held in memory.
class TMonstList {
public:
    static constexpr int kMaxTypes = 10;

    // Forgets every type; count 1.
    void resetlist();
    // Reads the list file fileName from the archive and loads "Monsters\" + each new name from it. A list
    // naming more types than there is room for keeps the first ones and logs the rest once.
    void LoadList(tStuff& archive, const std::string& fileName);
    // Entry 1..10 whose name equals name (ASCII case ignored), or 0.
    int FindName(std::string_view name) const;
    const std::string& Name(int entry) const;
    std::span<const uint8_t> Description(int entry) const;

    int32_t count = 1; // next free entry

private:
    struct Entry {
        std::string name;
        std::vector<uint8_t> data;
    };
    std::array<Entry, kMaxTypes> entries_;
};

// What the level script fills in to create a monster.
struct tMonsterInfo {
    std::string typeName; // the description name without its extension
    int32_t x = 0, y = 0;
    int32_t talkNumber = 0, firstTalk = 0, lastTalk = 0;
    std::string talkFile;
    std::string afterTalkScript;
    uint8_t hasTalk = 0;
    uint8_t talkLoops = 0;
    uint8_t knockable = 1;
};

class tMonster : public tobj {
public:
    static constexpr int32_t kStartContactTicks = 100;
    static constexpr int kMaxFrames = 31;

    tMonster(PlayContext& play, const tMonsterInfo& info, std::string deathAssignment);
    ~tMonster() override;

    void setinfo(const tMonsterInfo& info);
    // Builds the behaviours from a description; false (empty slots) when it cannot be read.
    bool LoadFromMemory(std::span<const uint8_t> description, const std::string& name);
    void changeaction(tMonsterAction* a) { NewAction = a; }

    void calc(PlayContext& play) override;
    void draw(PlayContext& play) override;
    void drawstatus(PlayContext& play) override;
    const char* ClassName() const override { return "tMonster"; }
    // Pinned (talking, waiting, dying), it is a wall to the hero; a push the map refuses puts it back.
    bool HeldInPlace() const override { return pinned != 0; }
    void PushRefused(int32_t dx, int32_t dy) override {
        if (dx) x = prevX;
        if (dy) y = prevY;
    }

    void checkhits(PlayContext& play);
    void checkhitwithtalk(PlayContext& play);
    void hitobject(PlayContext& play, tobj& obj);

    // The map move test with the hit box at (px, py): true when the monster may stand there. Without a
    // level everything is open.
    virtual bool MoveAllowed(PlayContext& play, int32_t px, int32_t py) const;
    // Euclidean distance to an object, rounded.
    int32_t DistanceTo(const tobj& other) const;
    // The random sound of a behaviour, panned by the monster's screen x.
    void PlaySoundPanned(PlayContext& play, const std::string& sound) const;
    // The drop of a dying monster by its maximum hit points, or nothing (roll is Random(100)).
    void DropGold(PlayContext& play);
    // Carries out the death assignment in the game variables.
    void RunDeathAssignment(PlayContext& play);

    bool vulnerable() const { return activeFlag != 0; }
    void setVulnerable(bool on) { activeFlag = on ? 1 : 0; }
    tMonsterAction* Running() const { return action; }

    uint8_t fresh = 1;
    uint32_t moveMode = 8;
    uint8_t layer = 0;
    uint8_t popup = 0;
    int32_t firstTalk = 0, lastTalk = 0, talkNumber = 0;
    uint8_t knockable = 1;
    uint8_t talkLoops = 0;
    uint8_t talkPending = 0;
    uint8_t firstTick = 1;
    int16_t walkedX = 0, walkedY = 0;
    int32_t lastDamage = 0;
    int32_t lastKnockBack = 0; // of the stroke that hurt it last (0: the usual knock step)
    uint8_t dying = 0;
    uint8_t pinned = 0;
    uint8_t blocked = 0;
    std::string deathAssignment;
    std::string typeName;
    std::string talkFile;
    std::string afterTalkScript;
    const TSprite* frame = nullptr; // owned by the running behaviour's frames
    int32_t drawX = 0, drawY = 0;
    Box talkArea{-50, -50, 50, 40};
    uint8_t talkFacing = 0;
    int32_t facing = 0;
    int32_t speed = 0, hitPoints = 0, maxHitPoints = 0;
    int32_t invulnerableTicks = 0;
    int32_t actionTicks = 0;
    int32_t aggression = 0, jumpReach = 0;
    int32_t sightRange = 0;
    int32_t stillTicks = 0;
    int32_t attackRange = 0, fleeRange = 0, attackPower = 0, experience = 0, hitsBeforeFleeing = 0;
    int32_t hitCount = 0;
    uint8_t drawShadow = 0, recovering = 0, clipEnabled = 1, returnToDefault = 1, hasTalk = 0, remove = 0,
            chaseLock = 0;
    const tobj* enemy = nullptr; // identity and position only; the hero outlives his monsters
    int32_t wanderDirection = 0;

    tMonsterAction* StartAction = nullptr;
    tMonsterAction* DefaultAction = nullptr;
    tMonsterAction* WanderAction = nullptr;
    tMonsterAction* TalkAction = nullptr;
    tMonsterAction* HitAction = nullptr;
    tMonsterAction* RunAwayAction = nullptr;
    tMonsterAction* DeathAction = nullptr;
    tMonsterAction* AttackAction = nullptr;
    tMonsterAction* ChaseAction = nullptr;
    tMonsterAction* WaitAction = nullptr;
    tMonsterAction* PatternAction = nullptr;
    std::array<TSprite, 4> shadows{};
    tMonsterAction* action = nullptr;
    tMonsterAction* doAction = nullptr;
    tMonsterAction* NewAction = nullptr;
    tMonsterAction* LastAction = nullptr;
    int32_t prevX = 0, prevY = 0;
    int32_t jumpHeight = 0;
    int16_t contactTicks = kStartContactTicks;

    PlayContext& play() const { return play_; }
    // The shadows under a jumping monster: the type's set "<type>shadow", one per facing.
    void LoadShadows(PlayContext& play);

protected:
    tMonsterAction* Own(std::unique_ptr<tMonsterAction> behaviour);
    void SwitchAction(PlayContext& play);

    PlayContext& play_;

private:
    tMonsterAction* Selected(int32_t selector) const;
    bool HeroTalks(PlayContext& play, const tobj& hero) const;
    void StartTalk(const tobj& hero);

    std::vector<std::unique_ptr<tMonsterAction>> behaviours_;
    // Where the shadows came from, to give them back.
    titemlist* shadowCache_ = nullptr;
    std::string shadowSet_;
    // The stroke that hurt last: one stroke hurts once, however many hit tests of a tick see it.
    const tobj* lastStroke_ = nullptr;
};

// Keypad direction (2, 4, 6, 8) to facing (0 down, 3 left, 1 right, 2 up); anything else faces down.
int32_t FacingOfDirection(int32_t direction);
// Facing toward (dx, dy): vertical when |dx| < |dy|, else horizontal.
int32_t FacingToward(int32_t dx, int32_t dy);

} // namespace kov
