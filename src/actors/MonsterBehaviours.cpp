/*
 * Implements each monster behaviour as a tMonsterAction subclass that the owning tMonster drives:
 * setup runs when the monster switches to it, and call runs once per tick, moving the owner,
 * advancing the frame counter and picking the next behaviour through owner.changeaction. Movement
 * uses keypad directions (2, 4, 6, 8). DirectionStep turns a direction into a pixel offset,
 * FreeProbes asks the monster whether each one-step destination is allowed, and tWander::Choose or
 * tChase::Choose picks among three candidate directions. Most behaviours share the frame and tick
 * counters through Step and ShowFrame, so their setup resets both to -1 before the first call.
 */
#include "actors/MonsterBehaviours.h"

#include "actors/Player.h"
#include "render/SpriteCache.h"
#include "world/MapObjects.h"
#include "world/ObjectEvents.h"
#include "world/PlayContext.h"
#include "world/World.h"

#include <algorithm>
#include <cstdlib>

namespace kov::monsters {

// Writes the offset into dx and dy. A value that is not one of the four keypad directions leaves
// both at zero, so Move with such a direction does not move the monster. Example: DirLeft with s =
// 3 gives (-3, 0).
void DirectionStep(int32_t direction, int32_t s, int32_t& dx, int32_t& dy) {
    dx = dy = 0;
    switch (direction) {
    case DirDown:
        dy = s;
        break;
    case DirLeft:
        dx = -s;
        break;
    case DirRight:
        dx = s;
        break;
    case DirUp:
        dy = -s;
        break;
    default:
        break;
    }
}

// Answers the opposite keypad direction. DirUp and any value that is not a keypad direction both
// map to DirDown.
int32_t ReverseOf(int32_t direction) {
    switch (direction) {
    case DirDown:
        return DirUp;
    case DirLeft:
        return DirRight;
    case DirRight:
        return DirLeft;
    default:
        return DirDown;
    }
}

// The three turns a wanderer may take: every direction except the current one. The order decides
// only ties, since Choose lets the last of equal lowest numbers win. Any value other than down,
// left or right is treated as up.
std::array<int32_t, 3> WanderCandidates(int32_t current) {
    switch (current) {
    case DirDown:
        return {DirLeft, DirRight, DirUp};
    case DirLeft:
        return {DirRight, DirDown, DirUp};
    case DirRight:
        return {DirLeft, DirDown, DirUp};
    default:
        return {DirLeft, DirRight, DirDown};
    }
}

// Straight on plus both sideways turns, never straight back. Example: moving left, it considers
// left, down and up. Any value other than down, left or right is treated as up.
std::array<int32_t, 3> ChaseCandidates(int32_t current) {
    switch (current) {
    case DirDown:
        return {DirLeft, DirRight, DirDown};
    case DirLeft:
        return {DirLeft, DirDown, DirUp};
    case DirRight:
        return {DirRight, DirDown, DirUp};
    default:
        return {DirLeft, DirRight, DirUp};
    }
}

namespace {

// Answers -1, 0 or 1 from two comparisons, with no subtraction that could overflow.
int32_t Sign(int32_t v) {
    return (v > 0) - (v < 0);
}

// Drops leading and trailing spaces, tabs and line breaks. An empty or all-whitespace string gives
// an empty result, which tTalk takes as "nothing to show".
std::string Trim(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// A stored direction that is not one of the four keypad values becomes DirUp, so the candidate
// tables and the direction-indexed arrays only see filled slots.
int32_t ValidDirection(int32_t d) {
    return d == DirDown || d == DirLeft || d == DirRight || d == DirUp ? d : DirUp;
}

// Free probes of one step of length s in each keypad direction.
std::array<bool, 10> FreeProbes(PlayContext& play, const tMonster& m, int32_t s) {
    // Indexed directly by keypad value (2, 4, 6, 8), hence ten slots; the six unused ones stay
    // false.
    std::array<bool, 10> free{};
    for (int32_t d : {DirDown, DirLeft, DirRight, DirUp}) {
        int32_t dx, dy;
        DirectionStep(d, s, dx, dy);
        free[size_t(d)] = m.MoveAllowed(play, m.x + dx, m.y + dy);
    }
    return free;
}

} // namespace

// ---- base

tMonsterAction::tMonsterAction(tMonster& owner_, const MonsterOffsets& offsets_, int32_t ticksPerFrame_,
                               std::vector<std::string> sounds_, std::string sheetName_)
    : tActorAction(owner_.play(), sheetName_, kMaxFrames, true, 1), owner(owner_),
      sheetName(std::move(sheetName_)), sounds(std::move(sounds_)), offsets(offsets_) {
    // Sounds past the description's limit are dropped before soundCount is taken, so RandomSound
    // only indexes stored names.
    if (sounds.size() > size_t(MonsterDescription::kMaxSounds)) sounds.resize(MonsterDescription::kMaxSounds);
    soundCount = int32_t(sounds.size());
    // A zero or negative rate becomes one, which keeps Step's modulo from dividing by zero; with
    // 1, every tick advances a frame.
    ticksPerFrame = std::max<int32_t>(1, ticksPerFrame_);
    // Read once here; tPlayAnim plays exactly this many frames.
    framesLoaded = frames.Loaded();
}

bool tMonsterAction::Step() {
    // tick is -1 after setup, so the first call makes it 0 and answers true: the first frame shows
    // at once. With ticksPerFrame 3, the frame advances on ticks 0, 3, 6 and so on.
    ++tick;
    return tick % ticksPerFrame == 0;
}

void tMonsterAction::ShowIndex(int32_t index) {
    // An index outside the sheet leaves the current picture and draw offset untouched.
    if (index < 0 || index >= kMaxFrames) return;
    owner.frame = &frames.Frame(index);
    // The draw offset follows the owner's facing, not the frame index, so the appearing animation
    // uses the offset of the facing its setup set.
    const MonsterOffset& o = offsets[size_t(owner.facing & 3)];
    owner.drawX = o.x;
    owner.drawY = o.y;
}

void tMonsterAction::ShowFrame(int32_t facing) {
    // frame is -1 before the first Step, which shows the facing's first frame. Example:
    // framesPerDirection 4, frame 6 and facing 2 give index 6 % 4 + 2 * 4 = 10.
    const int32_t f = frame < 0 ? 0 : frame % framesPerDirection;
    ShowIndex(f + (facing & 3) * framesPerDirection);
}

void tMonsterAction::RandomSound(PlayContext& play) {
    // With no sounds, nothing plays and no random number is drawn.
    if (soundCount > 0) owner.PlaySoundPanned(play, sounds[size_t(play.random.Next(soundCount))]);
}

void tMonsterAction::Move(int32_t direction, int32_t s) {
    int32_t dx, dy;
    DirectionStep(direction, s, dx, dy);
    owner.x += dx;
    owner.y += dy;
}

// ---- appearing

void tPlayAnim::setup(PlayContext&) {
    // The appearing monster stands still and out of reach, faces down, and has returnToDefault
    // cleared until its last frame.
    owner.pinned = 0;
    frame = tick = -1;
    owner.setVulnerable(false);
    owner.returnToDefault = 0;
    owner.facing = FacingDown;
}

void tPlayAnim::call(PlayContext& play) {
    ++tick;
    // Plays every loaded frame once, in index order, regardless of facing; frames 1 and 3 carry
    // the appear sound.
    if (frame < FrameCount() - 1) {
        if (tick % ticksPerFrame == 0) {
            ++frame;
            if (frame == 1 || frame == 3) owner.PlaySoundPanned(play, "appear.wav");
            ShowIndex(frame);
        }
        return;
    }
    // After the last frame, popup ends, the monster can be struck from the next tick, and it
    // switches to doAction.
    owner.popup = 0;
    owner.invulnerableTicks = 1; // out of reach while it appeared; open to strokes from the next tick
    owner.returnToDefault = 1;
    owner.changeaction(owner.doAction);
}

// ---- talking

tTalk::tTalk(tMonster& owner_, const MonsterOffsets& offsets_, int32_t value, std::string talkFile_,
             std::string sheetName_)
    : tMonsterAction(owner_, offsets_, 1, {}, std::move(sheetName_)), talkFile(std::move(talkFile_)) {
    (void)value;
}

void tTalk::setup(PlayContext&) {
    // A talk number past lastTalk wraps to firstTalk when the talk loops, and otherwise stays on
    // lastTalk. Example: first 3, last 5, number 6 becomes 3 with looping and 5 without.
    if (owner.talkNumber > owner.lastTalk)
        owner.talkNumber = owner.talkLoops ? owner.firstTalk : owner.lastTalk;
    owner.talkPending = 1;
    owner.pinned = 1;
    tick = 0;
    owner.setVulnerable(false);
    owner.returnToDefault = 0;
}

void tTalk::call(PlayContext& play) {
    // The talking picture is the first frame of talkFacing, held until tick reaches 6 x
    // framesPerDirection. tick starts at 0 here, so with four frames per facing the text comes on
    // the 24th call.
    ShowIndex(owner.talkFacing * framesPerDirection);
    ++tick;
    if (tick < 6 * framesPerDirection) return;
    // The number advances even when the entry is empty, so the next talk moves on to the following
    // entry.
    const std::string text = Trim(FetchTalkEntry(play, talkFile, owner.talkNumber));
    ++owner.talkNumber;
    if (!text.empty()) ShowTypedTalk(play, text);
    // An empty script name or "default" runs nothing; any other name runs as name + ".iteminfo"
    // through the world.
    if (!owner.afterTalkScript.empty() && owner.afterTalkScript != "default" && play.World)
        play.World->RunScript(owner.afterTalkScript + ".iteminfo");
    owner.returnToDefault = 1;
    // Returns to the behaviour the monster had before talking, with one tick out of reach.
    owner.changeaction(owner.LastAction);
    owner.invulnerableTicks = 1;
}

// Leaving talk early still allows switching again and gives the same one-tick protection as
// finishing it.
void tTalk::close(PlayContext&) {
    owner.returnToDefault = 1;
    owner.invulnerableTicks = 1;
}

// ---- waiting

void tWait::setup(PlayContext&) {
    // tick -1 makes the first call's Step show a frame and play the sound.
    frame = tick = -1;
}

void tWait::call(PlayContext& play) {
    // Set on every tick, since most other behaviours clear pinned in their setup.
    owner.pinned = 1;
    if (Step()) {
        ++frame;
        ShowFrame(owner.facing);
    }
    // tick is 0 only on the first call after setup, so each entry into a behaviour plays at most
    // one sound.
    if (tick == 0) RandomSound(play);
}

// ---- wandering

int32_t tWander::Choose(int32_t current, bool keepCurrent, const std::array<bool, 10>& free,
                        const std::array<int32_t, 10>& numbers) {
    // With keepCurrent, the monster goes straight on whatever numbers were drawn.
    if (keepCurrent) return current;
    int32_t chosen = current;
    int32_t best = 0;
    bool any = false;
    for (int32_t d : WanderCandidates(current)) {
        if (!free[size_t(d)]) continue;
        // Among free candidates the lowest random number wins, and <= lets a later candidate win a
        // tie. With no free candidate, the current direction stays even if it is blocked. Example:
        // current down, left and up free, both drawn 300: up is chosen.
        if (!any || numbers[size_t(d)] <= best) {
            chosen = d;
            best = numbers[size_t(d)];
            any = true;
        }
    }
    return chosen;
}

void tWander::setup(PlayContext&) {
    frame = tick = -1;
    owner.pinned = 0;
}

void tWander::call(PlayContext& play) {
    std::array<int32_t, 10> numbers{};
    // Four numbers are drawn every tick, whether or not a turn happens, so the random sequence
    // always advances by four here.
    for (int32_t d : {DirDown, DirLeft, DirRight, DirUp}) numbers[size_t(d)] = play.random.Next(50000);
    const int32_t current = ValidDirection(owner.wanderDirection);
    const int32_t s = owner.speed;
    const std::array<bool, 10> free = FreeProbes(play, owner, s);
    // It keeps its course only while the step ahead is free and it has walked less than
    // kTurnDistance on both axes. On any turn, the walked distances start again from zero.
    const bool keep = free[size_t(current)] && owner.walkedX < kTurnDistance && owner.walkedY < kTurnDistance;
    if (!keep) owner.walkedX = owner.walkedY = 0;
    const int32_t chosen = Choose(current, keep, free, numbers);
    Move(chosen, s);
    owner.wanderDirection = chosen;
    if (Step()) {
        ++frame;
        // Facing changes only on frame ticks, so a turn can show the old facing for up to
        // ticksPerFrame - 1 ticks.
        owner.facing = FacingOfDirection(chosen);
        ShowFrame(owner.facing);
    }
    owner.checkhits(play);
    if (tick == 0) RandomSound(play);
}

// ---- chasing and running away

int32_t tChase::Choose(int32_t current, const std::array<bool, 10>& free,
                       const std::array<int64_t, 10>& distance, bool flee) {
    // 0 marks "nothing chosen yet", since no keypad direction is zero.
    int32_t chosen = 0;
    int64_t best = 0;
    for (int32_t d : ChaseCandidates(current)) {
        if (!free[size_t(d)]) continue;
        const int64_t v = distance[size_t(d)];
        // Nearest squared distance wins for chase, farthest for flee, and a later candidate wins
        // ties. With every candidate blocked, it turns back, even if that way is blocked too.
        if (!chosen || (flee ? v >= best : v <= best)) {
            chosen = d;
            best = v;
        }
    }
    return chosen ? chosen : ReverseOf(current);
}

namespace {

// One chase or flight step; answers the chosen direction.
int32_t ChaseStep(PlayContext& play, tMonster& m, int32_t s, bool flee) {
    // Squared distance from each one-step landing spot to the enemy, in 64-bit arithmetic.
    // Example: enemy 30 right and 40 below, step 2 down: ex 30, ey 38, distance 900 + 1444 = 2344.
    const int32_t current = ValidDirection(m.wanderDirection);
    const std::array<bool, 10> free = FreeProbes(play, m, s);
    std::array<int64_t, 10> distance{};
    for (int32_t d : {DirDown, DirLeft, DirRight, DirUp}) {
        int32_t dx, dy;
        DirectionStep(d, s, dx, dy);
        const int64_t ex = int64_t(m.enemy->x) - (m.x + dx), ey = int64_t(m.enemy->y) - (m.y + dy);
        distance[size_t(d)] = ex * ex + ey * ey;
    }
    const int32_t chosen = tChase::Choose(current, free, distance, flee);
    int32_t dx, dy;
    // The step is applied here, and the direction stored so the next tick's candidates are
    // relative to it.
    DirectionStep(chosen, s, dx, dy);
    m.x += dx;
    m.y += dy;
    m.wanderDirection = chosen;
    return chosen;
}

} // namespace

void tChase::setup(PlayContext&) {
    frame = tick = -1;
    owner.pinned = 0;
}

void tChase::call(PlayContext& play) {
    // Without an enemy, nothing moves and no counter advances.
    if (!owner.enemy) return;
    // The chase moves at twice the monster's speed; tRunAway flees at plain speed.
    ChaseStep(play, owner, 2 * owner.speed, false);
    if (Step()) {
        ++frame;
        // Facing looks toward the enemy, not along the step taken; the offset is divided by eight
        // before FacingToward sees it.
        owner.facing = FacingToward((owner.enemy->x - owner.x) / 8, (owner.enemy->y - owner.y) / 8);
        ShowFrame(owner.facing);
    }
    const int32_t d = owner.DistanceTo(*owner.enemy);
    // Only while switching is allowed: within attackRange it attacks, and beyond sightRange it
    // returns to its default unless chaseLock holds it on the chase.
    if (owner.returnToDefault) {
        if (d <= owner.attackRange) owner.changeaction(owner.AttackAction);
        if (d > owner.sightRange && !owner.chaseLock) owner.changeaction(owner.DefaultAction);
    }
    owner.checkhitwithtalk(play);
    if (tick == 0) RandomSound(play);
}

// Clears returnToDefault and dying, so only call decides when the flight ends.
void tRunAway::setup(PlayContext&) {
    frame = tick = -1;
    owner.returnToDefault = 0;
    owner.pinned = 0;
    owner.dying = 0;
}

void tRunAway::call(PlayContext& play) {
    if (!owner.enemy) return;
    const int32_t chosen = ChaseStep(play, owner, owner.speed, true);
    if (Step()) {
        ++frame;
        owner.facing = FacingOfDirection(chosen);
        ShowFrame(owner.facing);
    }
    // It stops fleeing only when it is farther than fleeRange and actionTicks has run out; tHit
    // sets actionTicks to fleeRange when it starts a flight.
    if (owner.DistanceTo(*owner.enemy) > owner.fleeRange && owner.actionTicks <= 0) {
        owner.returnToDefault = 1;
        owner.changeaction(owner.DefaultAction);
    }
    owner.checkhitwithtalk(play);
    if (tick == 0) RandomSound(play);
}

// ---- pattern

tPattern::tPattern(tMonster& owner_, const MonsterOffsets& offsets_, int32_t ticksPerFrame_,
                   std::vector<std::string> sounds_, std::string sheetName_, std::vector<MonsterStep> steps_,
                   uint8_t direction_)
    : tMonsterAction(owner_, offsets_, ticksPerFrame_, std::move(sounds_), std::move(sheetName_)),
      steps(std::move(steps_)), direction(direction_) {
    // Steps past the description's limit are dropped; stepCount stays fixed from here on.
    if (steps.size() > size_t(MonsterDescription::kMaxSteps)) steps.resize(MonsterDescription::kMaxSteps);
    stepCount = int32_t(steps.size());
}

void tPattern::SetTarget() {
    // With no steps, the target is the origin, so the monster walks back to where the pattern
    // began.
    if (stepCount == 0) {
        targetX = originX;
        targetY = originY;
        return;
    }
    const MonsterStep& s = steps[size_t(currentStep - 1)];
    targetX = originX + s.dx;
    targetY = originY + s.dy;
}

void tPattern::Advance() {
    if (stepCount == 0) return;
    // Forward runs 1, 2, ..., stepCount, then 1 again; backward runs stepCount, ..., 1, then
    // stepCount. Example: with 3 steps, forward from 3 gives 1 and backward from 1 gives 3.
    if (direction == 0)
        currentStep = currentStep % stepCount + 1;
    else
        currentStep = currentStep <= 1 ? stepCount : currentStep - 1;
    SetTarget();
}

void tPattern::setup(PlayContext&) {
    frame = tick = -1;
    // Step offsets are measured from where the monster stands on entry. lastX and lastY record
    // where this behaviour last left it.
    currentStep = 1;
    originX = lastX = owner.x;
    originY = lastY = owner.y;
    SetTarget();
    owner.pinned = 0;
}

void tPattern::call(PlayContext& play) {
    // Only frame ticks move the monster; other ticks change nothing.
    if (!Step()) return;
    // The monster is not where this behaviour left it, so something else moved it. It then
    // reverses along the steps and retargets.
    if (owner.x != lastX || owner.y != lastY) {
        direction = direction ? 0 : 1;
        Advance();
    }
    const int32_t s = owner.speed;
    const int32_t dx = targetX - owner.x, dy = targetY - owner.y;
    // Moves a whole speed step on the axis with the larger gap, with ties going to x, so the last
    // move may overshoot by less than a step. Example: gap (5, -3), speed 2: x grows by 2.
    if (std::abs(dx) >= std::abs(dy))
        owner.x += Sign(dx) * s;
    else
        owner.y += Sign(dy) * s;
    lastX = owner.x;
    lastY = owner.y;
    // The target counts as reached once both gaps measured before the move were under one step.
    if (std::abs(dx) < s && std::abs(dy) < s) Advance();
    ++frame;
    // The facing axis comes from the larger offset from the origin; its sign comes from the gap to
    // the target before the move.
    if (std::abs(owner.x - originX) > std::abs(owner.y - originY))
        owner.facing = dx < 0 ? 3 : 1;
    else
        owner.facing = dy < 0 ? 2 : 0;
    ShowFrame(owner.facing);
    owner.checkhits(play);
    if (tick == 0) RandomSound(play);
}

// ---- hurt

void tHit::setup(PlayContext&) {
    owner.pinned = 0;
    frame = tick = -1;
    // Marked dying, with vulnerability off and switching blocked, while the hurt animation plays.
    owner.dying = 1;
    owner.setVulnerable(false);
    owner.returnToDefault = 0;
    // The weapon's knock-back, where the stroke had one, throws it further than the usual two pixels.
    const int32_t step = owner.lastKnockBack > 0 ? owner.lastKnockBack : 2;
    // Knocked away from the enemy on each axis separately, so an offset on both axes knocks
    // diagonally; with no enemy, it stays put. Example: no knock-back value, monster left of and
    // level with the enemy: knockX -2, knockY 0.
    knockX = owner.enemy ? step * Sign(owner.x - owner.enemy->x) : 0;
    knockY = owner.enemy ? step * Sign(owner.y - owner.enemy->y) : 0;
}

void tHit::call(PlayContext& play) {
    if (Step()) {
        ++frame;
        ShowFrame(owner.facing);
        owner.x += knockX;
        owner.y += knockY;
    }
    // After one facing's worth of frames, it goes back to the chase if chaseLock is set, and
    // otherwise to the previous behaviour, with 50 ticks of protection.
    if (frame >= framesPerDirection) {
        owner.returnToDefault = 1;
        owner.changeaction(owner.chaseLock ? owner.ChaseAction : owner.LastAction);
        owner.invulnerableTicks = 50;
        owner.recovering = 1;
        owner.dying = 0;
        // Past hitsBeforeFleeing hits, running away overrides the switch just made.
        // returnToDefault is raised around the switch and then lowered, and actionTicks =
        // fleeRange holds the flight in tRunAway::call.
        if (owner.hitCount > owner.hitsBeforeFleeing) {
            owner.hitCount = 0;
            owner.returnToDefault = 1;
            owner.changeaction(owner.RunAwayAction);
            owner.returnToDefault = 0;
            owner.actionTicks = owner.fleeRange;
        }
    }
    if (tick == 0) RandomSound(play);
}

// Leaving the hurt animation early allows switching again, with 10 ticks of protection.
void tHit::close(PlayContext&) {
    owner.returnToDefault = 1;
    owner.invulnerableTicks = 10;
}

// ---- dying

void tDie::setup(PlayContext& play) {
    // Gold and experience are handed out once, on entry. Experience goes to the hero only when the
    // hero was this monster's enemy.
    owner.DropGold(play);
    owner.pinned = 1;
    frame = tick = -1;
    owner.setVulnerable(false);
    owner.returnToDefault = 0;
    owner.clipEnabled = 0;
    owner.dying = 1;
    if (tPlayer* hero = FindHero(play); hero && owner.enemy == hero)
        hero->stats.experience += owner.experience;
}

void tDie::call(PlayContext& play) {
    // Kept clear every tick, so nothing switches a dying monster away.
    owner.returnToDefault = 0;
    ++tick;
    // Plays one facing's frames, then flags the monster for removal and runs its death assignment.
    // The !remove test keeps that from repeating on later ticks.
    if (frame < framesPerDirection - 1) {
        if (tick % ticksPerFrame == 0) {
            ++frame;
            ShowFrame(owner.facing);
        }
    } else if (!owner.remove) {
        owner.remove = 1;
        owner.dying = 0;
        owner.RunDeathAssignment(play);
    }
    if (tick == 0) RandomSound(play);
}

// ---- jump attack

void tJumpAttack::setup(PlayContext&) {
    owner.pinned = 0;
    frame = tick = -1;
    owner.jumpHeight = 0;
    if (owner.enemy) {
        const int32_t reach = owner.jumpReach;
        // Each frame covers a twelfth of the way to the enemy, clamped to jumpReach on each axis.
        // Example: enemy 120 right with reach 6: 120 / 12 = 10, clamped to 6.
        jumpX = std::clamp((owner.enemy->x - owner.x) / 12, -reach, reach);
        jumpY = std::clamp((owner.enemy->y - owner.y) / 12, -reach, reach);
        owner.facing = FacingToward(jumpX, jumpY);
    } else {
        jumpX = jumpY = 0;
    }
    owner.drawShadow = 1;
    owner.clipEnabled = 1;
}

void tJumpAttack::call(PlayContext& play) {
    if (Step()) {
        ++frame;
        // For one facing's frames, it rises one unit and moves by jumpX, jumpY each frame; the
        // frame after that returns to the default behaviour.
        if (frame < framesPerDirection) {
            ++owner.jumpHeight;
            // The first frame leaves a short-lived hit field, the monster's size and attack power,
            // at the take-off spot.
            if (frame == 0 && play.World)
                play.World->objects.AddTail(std::make_unique<tField>(IdMonsterStroke, owner.x, owner.y, owner.width,
                                                                     owner.height, kFieldLifetime,
                                                                     owner.attackPower, &owner));
            owner.x += jumpX;
            owner.y += jumpY;
            owner.checkhitwithtalk(play);
            ShowFrame(owner.facing);
        } else {
            owner.changeaction(owner.DefaultAction);
        }
    }
    if (tick == 0) RandomSound(play);
}

// Landing or being interrupted clears the shadow and height and allows switching again.
void tJumpAttack::close(PlayContext&) {
    owner.returnToDefault = 1;
    owner.drawShadow = 0;
    owner.jumpHeight = 0;
    owner.clipEnabled = 1;
}

} // namespace kov::monsters
