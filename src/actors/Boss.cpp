/*
 * Runs the final boss fight and its two projectile kinds. Each calc turns tBoss's state into one
 * step function, which advances a timed animation and at its end adds a stroke field, a homing
 * fireball or eight bolts to the world's object list before handing over to the next state. Move
 * vanishes and reappears, Wait pauses, and Decide picks the next attack from the hero's offset.
 * Checkhits switches to Hurt, or to Die at zero hit points. now, lastStep and step are the timing
 * state the steps share: a step waits until now is far enough past lastStep, then resets lastStep.
 */
#include "actors/Boss.h"

#include "actors/Player.h"
#include "platform/Log.h"
#include "platform/Platform.h"
#include "render/Blit.h"
#include "render/SpriteCache.h"
#include "world/HeroTouch.h"
#include "world/MapObjects.h"
#include "world/ObjectEvents.h"
#include "world/PlayContext.h"
#include "world/TileMap.h"
#include "world/World.h"

#include <cmath>
#include <cstdlib>

namespace kov {
namespace {

// Shown in this order: two in callintro at the first calc, two in DieScene.
constexpr const char* kIntroFirst =
    "So what do we have here? A young KOVRANT trying to make a name for himself by taking on the Grand "
    "Malefactor, Ostmaril. Go home boy.  You're out of your league here.";
constexpr const char* kIntroSecond =
    "Still here? You are either very brave or very foolish, Very well, prepare for your defeat! ";
constexpr const char* kFarewellBoss =
    "Ostmaril: You fight well, young KOVRANT, but this battle is far from over.  We shall meet again and the "
    "day will be mine!";
constexpr const char* kFarewellPrincess =
    "Princess Lirune: Help me! He's heading to the west!  You'll need to cross the briiii.....";

// Where the figures of the cut-scenes stand (centres on the screen).
constexpr int kPrincessX = 320, kPrincessY = 110;
constexpr int kBossX = 300, kBossY = 100;
constexpr int kHeroX = 300, kHeroY = 220;
constexpr int kFarewellBossX = 280, kFarewellBossY = 90;
constexpr int kFarewellHeroX = 320, kFarewellHeroY = 220;
// Index into the 26-frame hero sheet DieScene loads; an index past what loaded draws nothing.
constexpr int kFarewellHeroFrame = 17;
constexpr int kVortexX = 300, kVortexY = 100;
constexpr int kVortexFrames = 24, kHeroSceneFrames = 26;

// The damage a touching object does to the boss, by kind: the hero's stroke and shot, any fireball.
int32_t DamageOf(const tobj& other) {
    // Damage lives in a different field per type; any other type gives 0.
    if (auto* field = dynamic_cast<const tField*>(&other)) return field->value;
    if (auto* shot = dynamic_cast<const tProjectile*>(&other)) return shot->power;
    if (auto* ball = dynamic_cast<const tfireball*>(&other)) return ball->damage;
    return 0;
}

} // namespace

// Index 0 is the zero step, used for any direction outside 1..8. Example: direction 4 at s 20
// gives dx 20, dy 20, which is down-right since y grows downward.
void BoltStep(int32_t direction, int32_t s, int32_t& dx, int32_t& dy) {
    static constexpr int8_t kX[9] = {0, 0, 1, 1, 1, 0, -1, -1, -1};
    static constexpr int8_t kY[9] = {0, -1, -1, 0, 1, 1, 1, 0, -1};
    const int32_t d = direction >= 1 && direction <= 8 ? direction : 0;
    dx = kX[d] * s;
    dy = kY[d] * s;
}

// ---- the boss

tBoss::tBoss(PlayContext& play)
    : tMonster(play, tMonsterInfo{}, std::string()),
      background_(play, "bossbg01", 1, true),
      fire_(play, "ostFire", 28, true),
      bolt_(play, "ostbolt", 7, true),
      vanish_(play, "ostvanish", 28, true),
      attack_(play, "ostAttack", 28, true),
      hurt_(play, "osthurt", 28, true),
      princess_(play, "lirunechain01", 4, true),
      lightning_(play, "lightning01", 16, true),
      fireballFrames_(play, "fireball01", tfireball::kFrames, true) {
    ReserveBlocks(sizeof(tbolt), 8);
    ReserveBlocks(sizeof(tfireball), 2);
    typeName = "ostmaril";
    width = 32;
    height = 96;
    x = prevX = 300;
    y = prevY = 300;
    box = Box{-13, 10, 13, 36};
    hitPoints = maxHitPoints = kHitPoints;
    knockable = 0;
    facing = FaceDown;
    lastStep = Ticks();
    // state starts as Move with step 1, so after the intro the boss first plays its vanish frames
    // and then appears somewhere free.
    Show(vanish_, 0);
}

uint32_t tBoss::Ticks() const {
    // With no clock the time stays 0, so Due never fires and the boss holds its step.
    return play_.platform.clock ? play_.platform.clock->TickCount() : 0;
}

bool tBoss::Due(uint32_t interval) {
    // The time must be strictly more than interval; unsigned subtraction stays right if the tick
    // count wraps.
    if (now - lastStep <= interval) return false;
    lastStep = Ticks();
    return true;
}

void tBoss::Show(const SpriteSheet& sheet, int index) {
    // Points into the sheet member's frames or the shared empty record, both lasting as long as
    // the boss.
    frame = &sheet.Frame(index);
    drawX = drawY = 0;
}

void tBoss::ShowFacing(const SpriteSheet& sheet) {
    // Example: FaceLeft (4) at step 3 gives index 9, the third frame of the left run 7..13.
    Show(sheet, FrameIndex(facing, step));
}

int32_t tBoss::FacingTo(int32_t dx, int32_t dy) {
    // The larger axis wins, and a tie goes horizontal. dy < 0 means the hero is below, so the boss
    // faces down.
    if (std::abs(dx) < std::abs(dy)) return dy < 0 ? FaceDown : FaceUp;
    return dx < 0 ? FaceRight : FaceLeft;
}

tBoss::State tBoss::Choose(int32_t dx, int32_t dy) {
    // Example: dx 40, dy 10 is about 41 away, so Attack; dx 60, dy 10 has dy inside kInLine, so
    // Lightning; dx 40, dy 40 is about 57 away and off both axes, so Fire.
    if (std::sqrt(double(dx) * dx + double(dy) * dy) < kCloseRange) return Attack;
    // dx, dy are the boss minus the hero: the hero is off both axes by kInLine or more.
    const bool offX = dx >= kInLine || dx <= -kInLine;
    const bool offY = dy >= kInLine || dy <= -kInLine;
    return offX && offY ? Fire : Lightning;
}

const char* tBoss::StateName(uint8_t s) {
    static constexpr const char* kNames[] = {"attack", "move", "fire", "lightning", "hurt", "decide", "die", "wait"};
    return s < std::size(kNames) ? kNames[s] : "";
}

void tBoss::calc(PlayContext& play) {
    if (introPending) {
        callintro(play);
        introPending = 0;
    }
    hero_ = play.World ? play.World->objects.FindById(IdHero) : nullptr;
    enemy = hero_;
    // No damage is taken while hurt, vanishing or dying.
    if (state != Hurt && state != Move && state != Die) Checkhits(play);
    now = Ticks();
    // Facing is held during Fire and Attack so the animation and the spot where the fireball or
    // stroke appears keep one direction.
    if (hero_ && state != Fire && state != Attack) facing = FacingTo(x - hero_->x, y - hero_->y);
    // Decide resolves in the same calc, so the chosen step runs at once; with no hero it falls
    // back to Wait.
    if (state == Decide) state = hero_ ? Choose(x - hero_->x, y - hero_->y) : Wait;
    switch (state) {
    case Attack: AttackStep(play); break;
    case Move: MoveStep(play); break;
    case Fire: FireStep(play); break;
    case Lightning: LightningStep(play); break;
    case Hurt: HurtStep(play); break;
    case Wait: mwait(play); break;
    case Die:
        // The farewell loads the level again, which takes the boss off the list once this calc is over.
        if (play.World) play.World->objects.MarkForRemoval(this);
        DieScene(play);
        break;
    default: break;
    }
}

void tBoss::Checkhits(PlayContext& play) {
    if (!play.World) return;
    play.World->objects.ForEach([&](const tobj& other) {
        if (&other == this || !Overlaps(other)) return;
        switch (other.id) {
        case IdHitField:
            hitPoints -= DamageOf(other);
            state = Hurt;
            break;
        case IdProjectile:
            hitPoints -= DamageOf(other);
            state = Hurt;
            play.PlaySound("aosthit.wav", 0);
            break;
        case IdShot:
            hitPoints -= DamageOf(other);
            // The fireball is spent on whatever it meets (the walk is read-only; the flag is its own).
            if (auto* ball = dynamic_cast<const tfireball*>(&other)) const_cast<tfireball*>(ball)->hit = 1;
            state = Hurt;
            play.PlaySound("aosthit.wav", 0);
            break;
        default: break;
        }
    });
    // Checked after the walk, so every hit of this calc counts; Die overrides the Hurt set above.
    if (hitPoints < 1) state = Die;
}

void tBoss::AttackStep(PlayContext& play) {
    // Steps 1 to 6 show frames 0 to 5 of the facing's run; step 7 strikes.
    if (!Due(kAttackMs)) return;
    if (step < 7) {
        ShowFacing(attack_);
        ++step;
        return;
    }
    // The field goes 15 pixels below when facing down, else 30 pixels out to that side or above.
    int32_t fx = x, fy = y + 15;
    if (facing == FaceLeft) fx = x - 30, fy = y;
    if (facing == FaceRight) fx = x + 30, fy = y;
    if (facing == FaceUp) fx = x, fy = y - 30;
    if (play.World)
        play.World->objects.AddTail(std::make_unique<tField>(IdMonsterStroke, fx, fy, 50, 50, 1, kStrokePower, this));
    state = Move;
    step = 1;
}

void tBoss::MoveStep(PlayContext& play) {
    if (!Due(kMoveMs)) return;
    if (step < 7) {
        Show(vanish_, step - 1);
        ++step;
        return;
    }
    // Somewhere free in the top-left quarter of the level, from the view's corner.
    const tlevel* level = play.World ? play.World->current.get() : nullptr;
    if (level) {
        const int32_t spanX = level->pixelWidth / 2, spanY = level->pixelHeight / 2;
        int tries = 0;
        for (; tries < kTeleportTries; ++tries) {
            const int32_t nx = play.random.Next(spanX) + play.ViewX;
            const int32_t ny = play.random.Next(spanY) + play.ViewY;
            if (MoveAllowed(play, nx, ny)) {
                x = prevX = nx;
                y = prevY = ny;
                break;
            }
        }
        if (tries == kTeleportTries) Logf("boss: no free place to appear in %s; it stays", level->info.map.c_str());
    }
    state = Wait;
    // Reset after the search, so the 500 ms wait counts from the reappearance.
    lastStep = Ticks();
    play.PlaySound("aostwarp.wav", 0);
    step = 1;
}

void tBoss::mwait(PlayContext&) {
    if (Due(kWaitMs)) {
        state = Decide;
        return;
    }
    // Until the wait ends the boss shows bolt frame 0; Decide is taken up on the next calc.
    Show(bolt_, 0);
}

void tBoss::FireStep(PlayContext& play) {
    if (!Due(kFireMs)) return;
    if (step < 7) {
        ShowFacing(fire_);
        ++step;
        return;
    }
    play.PlaySound("aostfire.wav", 0);
    auto ball = std::make_unique<tfireball>(fireballFrames_);
    // The ball starts 56 pixels below, 48 to either side or 56 above, by facing.
    ball->x = x, ball->y = y + 56;
    if (facing == FaceLeft) ball->x = x - 48, ball->y = y;
    if (facing == FaceRight) ball->x = x + 48, ball->y = y;
    if (facing == FaceUp) ball->x = x, ball->y = y - 56;
    step = 1;
    ball->id = IdShot;
    ball->damage = kFireballDamage;
    fireball = ball.get();
    if (play.World) play.World->objects.AddTail(std::move(ball));
    state = Move;
}

void tBoss::LightningStep(PlayContext& play) {
    // Timed without Due, from the lastStep that mwait's last Due set. Example: at 900 ms it shows
    // bolt frame 6, and after 1000 ms the volley flies.
    const uint32_t elapsed = now - lastStep;
    if (elapsed < kChargeMs) {
        Show(bolt_, elapsed < kFlashFromMs ? 0 : 6);
        return;
    }
    play.PlaySound("aostlit.wav", 0);
    for (int32_t d = 1; d <= 8; ++d) {
        auto bolt = std::make_unique<tbolt>(d, x, y, lightning_);
        bolt->id = IdHeavyShot;
        bolt->damage = kBoltDamage;
        bolts[size_t(d - 1)] = bolt.get();
        if (play.World) play.World->objects.AddTail(std::move(bolt));
        lastStep = Ticks();
    }
    state = Move;
}

void tBoss::HurtStep(PlayContext&) {
    // Hurt continues from the step that was current when the hit landed, so a hit late in an
    // animation gives fewer hurt frames.
    if (!Due(kHurtMs)) return;
    if (step >= 7) {
        // step stays 7: the next Move step appears elsewhere at once, without the vanishing.
        lastStep = Ticks();
        state = Move;
        return;
    }
    ShowFacing(hurt_);
    ++step;
    if (!hero_) return;
    // Each hurt frame pushes the boss 2 pixels per axis away from the hero.
    if (x < hero_->x) x -= 2;
    if (x > hero_->x) x += 2;
    if (y < hero_->y) y -= 2;
    if (y > hero_->y) y += 2;
}

void tBoss::DrawScene(PlayContext& play, const TSprite* figure, int figureX, int figureY) {
    // Cut-scenes draw in screen coordinates, not relative to the view; with no back sprite nothing
    // is drawn.
    if (play.BackSprite.Empty()) return;
    if (!background_.Frame(0).Empty()) DrawSprite(play.BackSprite, 0, 0, background_.Frame(0), false, 0);
    else FillSprite(play.BackSprite, 0);
    const TSprite& princess = princess_.Frame(0);
    if (!princess.Empty()) DrawSprite(play.BackSprite, kPrincessX, kPrincessY, princess, true, BlitSourceKey);
    if (figure && !figure->Empty()) DrawSprite(play.BackSprite, figureX, figureY, *figure, true, BlitSourceKey);
}

void tBoss::Linger(PlayContext& play, uint32_t ms) {
    const uint32_t start = Ticks();
    while (!play.QuitRequested && Ticks() - start < ms) play.PresentFrame();
}

void tBoss::callintro(PlayContext& play) {
    const tobj* heroObject = play.World ? play.World->objects.FindById(IdHero) : nullptr;
    // If the hero is missing or is not a tPlayer, the scene has no hero figure.
    auto* hero = dynamic_cast<const tPlayer*>(heroObject);
    auto scene = [&] {
        DrawScene(play, hero ? &hero->currentFrame : nullptr, kHeroX, kHeroY);
        const TSprite& boss = attack_.Frame(0);
        if (!play.BackSprite.Empty() && !boss.Empty())
            DrawSprite(play.BackSprite, kBossX, kBossY, boss, true, BlitSourceKey);
        play.PresentFrame();
    };
    scene();
    ShowTypedTalk(play, kIntroFirst);
    scene();
    ShowTypedTalk(play, kIntroSecond);
    // The hero is moved to the point the scene drew it at.
    if (heroObject) const_cast<tobj*>(heroObject)->SetPosition(kHeroX, kHeroY);
    // The speeches took their time: the animation starts from now.
    lastStep = Ticks();
}

void tBoss::DieScene(PlayContext& play) {
    // dead keeps the farewell to one run, though calc reaches Die again until the boss leaves the
    // list.
    if (dead) return;
    if (play.World) play.World->variables.Assign("ostalive = 1");
    // Local sheets: loaded for this scene only and given back when DieScene returns.
    SpriteSheet kov(play, "kov", kHeroSceneFrames, true);
    SpriteSheet vortex(play, "vortex01", kVortexFrames, true);
    auto figures = [&] {
        DrawScene(play, &kov.Frame(kFarewellHeroFrame), kFarewellHeroX, kFarewellHeroY);
        const TSprite& boss = attack_.Frame(0);
        if (!play.BackSprite.Empty() && !boss.Empty())
            DrawSprite(play.BackSprite, kFarewellBossX, kFarewellBossY, boss, true, BlitSourceKey);
    };
    // Empty arena for a second, boss and hero for a second, two speeches, the vortex, then the
    // empty arena.
    DrawScene(play, nullptr, 0, 0);
    play.PresentFrame();
    Linger(play, 1000);
    figures();
    play.PresentFrame();
    Linger(play, 1000);
    figures();
    ShowTypedTalk(play, kFarewellBoss);
    figures();
    ShowTypedTalk(play, kFarewellPrincess);
    play.PlaySound("vleave.wav", 0);
    // Vortex frames are drawn over the last picture without redrawing the arena, and a quit stops
    // them early.
    for (int i = 0; i < kVortexFrames && !play.QuitRequested; ++i) {
        const TSprite& swirl = vortex.Frame(i);
        if (!play.BackSprite.Empty() && !swirl.Empty())
            DrawSprite(play.BackSprite, kVortexX, kVortexY, swirl, true, BlitSourceKey);
        play.PresentFrame();
    }
    DrawScene(play, nullptr, 0, 0);
    play.PresentFrame();
    dead = 1;
    // The level is loaded again by its map's name (a level and its map share a name). The hero is the
    // traveller: the boss leaves the list with this calc.
    tworld* world = play.World.get();
    tobj* hero = world ? world->objects.FindById(IdHero) : nullptr;
    // With no map name nothing is reloaded; the boss still leaves the list.
    if (world && !world->levelInfo.map.empty())
        world->ChangeLevel(world->levelInfo.map, 0, 0, hero, EffectNone, 0);
}

// ---- bolts

tbolt::tbolt(int32_t direction_, int32_t x_, int32_t y_, const SpriteSheet& lightning)
    : frameA(lightning.Frame(2 * (direction_ - 1))), frameB(lightning.Frame(2 * (direction_ - 1) + 1)),
      direction(direction_) {
    // Direction 3 uses lightning frames 4 and 5; a direction outside 1..8 gets empty records.
    x = x_;
    y = y_;
    width = height = 32;
    box = Box{-16, -16, 16, 16};
    id = IdHeavyShot;
}

void tbolt::calc(PlayContext& play) {
    const tlevel* level = play.World ? play.World->current.get() : nullptr;
    // Edges count as inside; with no level loaded the bolt is marked for removal straight away.
    const bool inside = level && x >= 0 && x <= level->pixelWidth && y >= 0 && y <= level->pixelHeight;
    if (!hit && inside) {
        int32_t dx = 0, dy = 0;
        BoltStep(direction, kSpeed, dx, dy);
        x += dx;
        y += dy;
    } else if (play.World) {
        play.World->objects.MarkForRemoval(this);
    }
    counter = counter == 1 ? 2 : 1;
}

void tbolt::draw(PlayContext& play) {
    const TSprite& image = counter == 1 ? frameA : frameB;
    if (image.Empty() || play.BackSprite.Empty()) return;
    DrawSprite(play.BackSprite, x - play.ViewX, y - play.ViewY, image, true, BlitSourceKey);
}

void tbolt::TouchedByHero(PlayContext& play, HeroTouch& hero) {
    // A bolt hurts the hero at most once, and only while the hero can be hurt; hit then makes calc
    // remove it.
    if (hit || !hero.Vulnerable()) return;
    hit = 1;
    hero.ShotFor(play, damage);
}

// ---- the fireball

tfireball::tfireball(const SpriteSheet& sheet) {
    width = height = 32;
    box = Box{-10, -10, 10, 10};
    id = IdShot;
    for (int i = 0; i < kFrames; ++i) frames[size_t(i)] = sheet.Frame(i);
}

void tfireball::calc(PlayContext& play) {
    tworld* world = play.World.get();
    if (!world) return;
    const tlevel* level = world->current.get();
    // Marked when hit or when CollisionTest gives anything but 1; it still moves during this calc.
    if (hit || (level && CollisionTest(x, y, box, 8, *level, play.Tiles) != 1)) world->objects.MarkForRemoval(this);
    if (const tobj* hero = world->objects.FindById(IdHero)) {
        // Each axis steps kSpeed toward the hero, or 0 when equal.
        x += hero->x > x ? kSpeed : hero->x < x ? -kSpeed : 0;
        y += hero->y > y ? kSpeed : hero->y < y ? -kSpeed : 0;
    }
    // Wraps from 11 to 1; draw subtracts 1 to index the array.
    frame = frame >= kFrames ? 1 : frame + 1;
}

void tfireball::draw(PlayContext& play) {
    if (drawCounter >= 2) {
        drawCounter = 0;
        return;
    }
    const TSprite& image = frames[size_t(frame - 1)];
    if (!image.Empty() && !play.BackSprite.Empty())
        DrawSprite(play.BackSprite, x - play.ViewX, y - play.ViewY, image, true, BlitSourceKey);
    ++drawCounter;
}

void tfireball::TouchedByHero(PlayContext& play, HeroTouch& hero) {
    if (hit || !hero.Vulnerable()) return;
    hit = 1;
    hero.ShotFor(play, damage);
}

} // namespace kov
