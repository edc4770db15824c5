// Ostmaril, the last fight: a monster whose calc runs its own small state machine. It vanishes and shows
// up again somewhere in the arena, waits, and by where the hero stands strikes in close combat, throws a
// homing fireball or charges and lets eight lightning bolts fly. It speaks once when it first runs and
// says farewell when its hit points are gone: "ostalive = 1" is set, it escapes through a vortex and the
// level is loaded again. The two cut-scenes own the screen while they play.
#pragma once

#include "actors/ActorAction.h"
#include "actors/Monster.h"

#include <array>
#include <cstdint>
#include <span>

namespace kov {

class tbolt;
class tfireball;

class tBoss : public tMonster {
public:
    enum State : uint8_t { Attack = 0, Move = 1, Fire = 2, Lightning = 3, Hurt = 4, Decide = 5, Die = 6, Wait = 7 };
    // Keypad facings, as the directional sheets order their runs of seven frames.
    enum BossFacing : int32_t { FaceDown = 2, FaceLeft = 4, FaceRight = 6, FaceUp = 8 };

    static constexpr int32_t kHitPoints = 700;
    static constexpr uint32_t kAttackMs = 100, kMoveMs = 100, kWaitMs = 500, kFireMs = 150, kHurtMs = 150;
    static constexpr uint32_t kChargeMs = 1000, kFlashFromMs = 852;
    static constexpr int32_t kCloseRange = 50; // nearer than this: a close-combat strike
    static constexpr int32_t kInLine = 30;     // nearer than this on one axis: lightning, else the fireball
    static constexpr int32_t kFireballDamage = 60, kBoltDamage = 15, kStrokePower = 10;
    // Tries to find a free place to appear at before the boss gives up and stays where it is.
    static constexpr int kTeleportTries = 1000;

    explicit tBoss(PlayContext& play);

    void calc(PlayContext& play) override;
    const char* ClassName() const override { return "tBoss"; }

    // The introduction: the arena, the princess, the boss and the hero, and two speeches.
    void callintro(PlayContext& play);
    void Checkhits(PlayContext& play);
    // The state steps (Wait is mwait).
    void AttackStep(PlayContext& play);
    void MoveStep(PlayContext& play);
    void mwait(PlayContext& play);
    void FireStep(PlayContext& play);
    void LightningStep(PlayContext& play);
    void HurtStep(PlayContext& play);
    // The farewell: sets "ostalive = 1", plays the vortex and asks for the level to be loaded again.
    void DieScene(PlayContext& play);

    // The state Decide chooses for the hero at (dx, dy) = boss minus hero.
    static State Choose(int32_t dx, int32_t dy);
    // The facing toward the hero at (dx, dy) = boss minus hero.
    static int32_t FacingTo(int32_t dx, int32_t dy);
    // Index in a 28-frame directional sheet of step n (1..7) for a keypad facing.
    static int FrameIndex(int32_t facing, int32_t n) { return (7 * facing) / 2 - 7 + n - 1; }
    static const char* StateName(uint8_t state);

    uint8_t introPending = 1;
    uint32_t now = 0;
    uint32_t lastStep = 0;
    int32_t step = 1;
    uint8_t state = Move;
    tfireball* fireball = nullptr; // the last thrown; identity only, the level owns it
    uint8_t dead = 0;
    std::array<tbolt*, 8> bolts{}; // the last volley; identity only

private:
    uint32_t Ticks() const;
    // True (and lastStep := now) when more than interval ms have passed since the last step.
    bool Due(uint32_t interval);
    void Show(const SpriteSheet& sheet, int index);
    void ShowFacing(const SpriteSheet& sheet);
    // The arena with the princess, the boss and, when given, a third figure: for the cut-scenes.
    void DrawScene(PlayContext& play, const TSprite* figure, int figureX, int figureY);
    // Presents frames until ms have passed or the run ends.
    void Linger(PlayContext& play, uint32_t ms);

    const tobj* hero_ = nullptr;
    SpriteSheet background_, fire_, bolt_, vanish_, attack_, hurt_, princess_, lightning_, fireballFrames_;
};

// One lightning bolt of a volley: flies 20 pixels a tick in one of eight directions (1 up, then clockwise
// to 8 up-left) until it leaves the level or hits the hero, flickering between two frames.
class tbolt : public tobj {
public:
    static constexpr int32_t kSpeed = 20;

    // The bolt of direction (1..8) takes frames 2(d-1) and 2(d-1)+1 of the lightning sheet.
    tbolt(int32_t direction, int32_t x, int32_t y, const SpriteSheet& lightning);

    void calc(PlayContext& play) override;
    void draw(PlayContext& play) override;
    void TouchedByHero(PlayContext& play, HeroTouch& hero) override;
    const char* ClassName() const override { return "tbolt"; }

    TSprite frameA, frameB;
    int32_t direction = 1;
    uint8_t hit = 0;
    int32_t damage = 0;
    int32_t counter = 1; // 1 or 2: which frame shows
};

// The boss's fireball: homes in on the hero 3 pixels a tick on each axis, shown on two frames out of three,
// until it hits something or the map stops it. It hurts whatever it meets, the boss included.
class tfireball : public tobj {
public:
    static constexpr int kFrames = 11;
    static constexpr int32_t kSpeed = 3;

    explicit tfireball(const SpriteSheet& sheet);

    void calc(PlayContext& play) override;
    void draw(PlayContext& play) override;
    void TouchedByHero(PlayContext& play, HeroTouch& hero) override;
    const char* ClassName() const override { return "tfireball"; }

    std::array<TSprite, kFrames> frames{};
    uint8_t hit = 0;
    int32_t damage = 0;
    int32_t drawCounter = 0;
    int32_t frame = 1; // 1..11
};

// Step (dx, dy) of a bolt direction 1..8 (1 up, 3 right, 5 down, 7 left) at speed s.
void BoltStep(int32_t direction, int32_t s, int32_t& dx, int32_t& dy);

} // namespace kov
