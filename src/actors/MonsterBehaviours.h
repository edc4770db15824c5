// What a monster does at any moment: appearing, talking, waiting, wandering, chasing, running away,
// walking a pattern, being hurt, dying, jump-attacking. Each behaviour animates from its own sprite sheet
// (four facings, except the appearing animation) and asks the monster for the next one.
#pragma once

#include "actors/ActorAction.h"
#include "actors/Monster.h"

#include <array>
#include <string>
#include <vector>

namespace kov::monsters {

// Keypad directions.
enum Direction : int32_t { DirDown = 2, DirLeft = 4, DirRight = 6, DirUp = 8 };

// (dx, dy) of one step of length s in a keypad direction.
void DirectionStep(int32_t direction, int32_t s, int32_t& dx, int32_t& dy);
int32_t ReverseOf(int32_t direction);

// Candidate orders; on equal scores the one examined last wins.
std::array<int32_t, 3> WanderCandidates(int32_t current);
std::array<int32_t, 3> ChaseCandidates(int32_t current);

// A monster's behaviours: a sheet of up to kMaxFrames frames; with fewer than four, one frame per facing.
class tMonsterAction : public tActorAction {
public:
    static constexpr int kMaxFrames = tMonster::kMaxFrames;

    tMonsterAction(tMonster& owner, const MonsterOffsets& offsets, int32_t ticksPerFrame,
                   std::vector<std::string> sounds, std::string sheetName);

    virtual void close(PlayContext&) {}
    const char* ClassName() const override { return "tMonsterAction"; }

    tMonster& owner;
    std::string sheetName;
    std::vector<std::string> sounds;
    int32_t soundCount = 0;
    MonsterOffsets offsets{};

    // The sheet's frame count (the appearing animation plays them all, not per facing).
    int32_t framesLoaded = 0;
    int32_t frame = -1;
    int32_t tick = -1;
    int32_t ticksPerFrame = 1;

protected:
    // tick + 1; true on every ticks-per-frame-th tick (the first one included).
    bool Step();
    // The monster shows frame (frame mod framesPerDirection) + facing x framesPerDirection.
    void ShowFrame(int32_t facing);
    // Shows frames[index] as it is (no facing).
    void ShowIndex(int32_t index);
    void RandomSound(PlayContext& play);
    // Moves the owner by one step in a keypad direction.
    void Move(int32_t direction, int32_t s);
};

class tPlayAnim : public tMonsterAction {
public:
    using tMonsterAction::tMonsterAction;
    void setup(PlayContext& play) override;
    void call(PlayContext& play) override;
    const char* ClassName() const override { return "tPlayAnim"; }
    int32_t FrameCount() const { return framesLoaded; }
};

class tTalk : public tMonsterAction {
public:
    tTalk(tMonster& owner, const MonsterOffsets& offsets, int32_t value, std::string talkFile,
          std::string sheetName);
    void setup(PlayContext& play) override;
    void call(PlayContext& play) override;
    void close(PlayContext& play) override;
    const char* ClassName() const override { return "tTalk"; }
    std::string talkFile;
};

class tWait : public tMonsterAction {
public:
    using tMonsterAction::tMonsterAction;
    void setup(PlayContext& play) override;
    void call(PlayContext& play) override;
    const char* ClassName() const override { return "tWait"; }
};

class tWander : public tMonsterAction {
public:
    using tMonsterAction::tMonsterAction;
    void setup(PlayContext& play) override;
    void call(PlayContext& play) override;
    const char* ClassName() const override { return "tWander"; }
    // The direction chosen from the current one, the free probes (by keypad direction) and the random
    // numbers drawn for each direction.
    static int32_t Choose(int32_t current, bool keepCurrent, const std::array<bool, 10>& free,
                          const std::array<int32_t, 10>& numbers);
    static constexpr int32_t kTurnDistance = 50;
};

class tChase : public tMonsterAction {
public:
    using tMonsterAction::tMonsterAction;
    void setup(PlayContext& play) override;
    void call(PlayContext& play) override;
    const char* ClassName() const override { return "tChase"; }
    // The chase choice: the free candidate nearest the target (farthest when flee), else the reverse.
    static int32_t Choose(int32_t current, const std::array<bool, 10>& free,
                          const std::array<int64_t, 10>& squaredDistance, bool flee);
};

class tRunAway : public tMonsterAction {
public:
    using tMonsterAction::tMonsterAction;
    void setup(PlayContext& play) override;
    void call(PlayContext& play) override;
    const char* ClassName() const override { return "tRunAway"; }
};

class tPattern : public tMonsterAction {
public:
    tPattern(tMonster& owner, const MonsterOffsets& offsets, int32_t ticksPerFrame,
             std::vector<std::string> sounds, std::string sheetName, std::vector<MonsterStep> steps,
             uint8_t direction);
    void setup(PlayContext& play) override;
    void call(PlayContext& play) override;
    const char* ClassName() const override { return "tPattern"; }

    int32_t originX = 0, originY = 0;
    int32_t lastX = 0, lastY = 0;
    int32_t targetX = 0, targetY = 0;
    int32_t stepCount = 0;
    int32_t currentStep = 1;
    std::vector<MonsterStep> steps;
    uint8_t direction = 0; // 0 forward, 1 backward

private:
    void Advance();
    void SetTarget();
};

class tHit : public tMonsterAction {
public:
    using tMonsterAction::tMonsterAction;
    void setup(PlayContext& play) override;
    void call(PlayContext& play) override;
    void close(PlayContext& play) override;
    const char* ClassName() const override { return "tHit"; }
    int32_t knockX = 0, knockY = 0;
};

class tDie : public tMonsterAction {
public:
    using tMonsterAction::tMonsterAction;
    void setup(PlayContext& play) override;
    void call(PlayContext& play) override;
    const char* ClassName() const override { return "tDie"; }
};

class tJumpAttack : public tMonsterAction {
public:
    static constexpr int32_t kFieldLifetime = 1;
    using tMonsterAction::tMonsterAction;
    void setup(PlayContext& play) override;
    void call(PlayContext& play) override;
    void close(PlayContext& play) override;
    const char* ClassName() const override { return "tJumpAttack"; }
    int32_t jumpX = 0, jumpY = 0;
};

} // namespace kov::monsters
