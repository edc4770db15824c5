/*
 * Runs the hero's actions, each a small state machine. setup resets an action's counter and flags
 * when it becomes the running one, and call advances the counter once per tick. Each tick it picks
 * a frame through Show, moves or changes the owner, and hands over with changeaction. All actions
 * share the owning tPlayer's state: facing, keys, holding, actionsEnabled, and the held sprite and
 * offsets. Lift, throw, hurt, leap, die, attack and item actions clear actionsEnabled in setup,
 * and all but die set it again when they end. Tile work goes through CellOf, TileInFront and
 * Record against the play context's tile table. Thrown items, shots and hit fields are appended to
 * the world's object list. Equipped items are read through tProp, whose Record is the inventory's
 * live record.
 */
#include "actors/PlayerActions.h"

#include "audio/SoundList.h"
#include "core/IntUtils.h"
#include "items/PlayerStatus.h"
#include "platform/VirtualKeys.h"
#include "render/Blit.h"
#include "render/SpriteCache.h"
#include "world/PlayContext.h"
#include "world/World.h"

#include <algorithm>
#include <utility>

namespace kov {
namespace {

// Per facing, the carried object's offset; StartMoving copies it into both carryX/carryY and
// heldX/heldY.
constexpr std::array<FacingOffset, 4> kCarry{{{0, 0}, {4, -6}, {0, 0}, {4, 6}}};
// Per facing, the stroke's reach, 32 pixels along one axis, copied into owner.attackX/attackY on
// every attack tick.
constexpr std::array<FacingOffset, 4> kReach{{{0, 32}, {32, 0}, {0, -32}, {-32, 0}}};
// Per facing: the point in front of the hero, and where the second tile of a stroke's reach lies from it.
constexpr std::array<FacingOffset, 4> kProbe{{{-3, 50}, {24, 16}, {-3, -20}, {-24, 16}}};
// The second cut runs across the facing: 16 pixels in x for facings 0 and 2 and in y for facings 1
// and 3, so a stroke reaches two neighbouring cells side by side.
constexpr std::array<FacingOffset, 4> kSecondCut{{{16, 0}, {0, 16}, {16, 0}, {0, 16}}};

// The map item shows this picture (a sprite set of the graphics archive) with no text.
constexpr const char* kMapPicture = "worldmap";
// Font handed to ShowBook together with kMapPicture when the map item is used.
constexpr const char* kMapFont = "gamefont";

// Floor division, so negative pixels round down rather than toward zero: for any positive
// kCellSize, pixel -1 gives cell -1 (not 0), and pixel -kCellSize - 1 gives -2.
int32_t CellOf(int32_t pixel) {
    return pixel >= 0 ? pixel / kCellSize : -((-pixel + kCellSize - 1) / kCellSize);
}

// Null when there is no world; every tile read or write below checks this first.
tlevel* Level(PlayContext& play) {
    return play.World ? play.World->current.get() : nullptr;
}

// The tile in front of the hero, or -1.
int32_t TileInFront(PlayContext& play, const tPlayer& hero, int32_t& column, int32_t& row) {
    const tlevel* level = Level(play);
    // The & 3 keeps any facing value inside the four-entry offset tables.
    const FacingOffset probe = kProbe[hero.facing & 3];
    column = CellOf(hero.x + probe.x);
    row = CellOf(hero.y + probe.y);
    // column and row are written even when there is no level, so callers get the probed cell
    // either way.
    return level ? level->GetTile(column, row) : -1;
}

// Out-of-range tile numbers, including the -1 from TileInFront, give nullptr, so callers test one
// pointer instead of the range.
const TileRecord* Record(const PlayContext& play, int32_t tile) {
    if (tile < 0 || tile >= kTileTableSize) return nullptr;
    return &play.Tiles.tiles[size_t(tile)];
}

} // namespace

// ---- sprite sheets and props

tItemInformation* tProp::Record() {
    // A prop built without an inventory hands out its own kept copy, so its counts change there;
    // otherwise the result is whatever the inventory's lookup of id_ returns.
    return inventory_ ? inventory_->FindItemNumber(id_) : &kept_;
}

// Same lookup as Record, but a failed lookup falls back to kept_, so readers always get a record.
const tItemInformation& tProp::Info() const {
    const tItemInformation* record = inventory_ ? inventory_->FindItemNumber(id_) : nullptr;
    return record ? *record : kept_;
}

// Slots 0 to kWeaponFrames-1 take the weapon frames, kShotImage the shot and kIconImage the icon;
// the reset first leaves any set that fails to load as empty sprites.
void LoadItemImages(PlayContext& play, tItemInformation& item) {
    item.Images = {};
    titemlist* cache = play.SpriteCache.get();
    // The cache's records are copied out and the sets given back at once: the copies share the surfaces.
    auto load = [&](const std::string& name, size_t first, int count) {
        if (!cache || name.empty()) return;
        std::array<TSprite, tProp::kWeaponFrames> frames{};
        // The loader's count is clamped to 0..count so it never copies past frames; for the weapon
        // set the call passes 5 and at most 6 frames are taken.
        const int loaded = std::clamp(cache->LoadSpriteSet(frames.data(), count - 1, false, name), 0, count);
        for (int i = 0; i < loaded; ++i) item.Images[first + size_t(i)] = frames[size_t(i)];
        cache->ReleaseSpriteSet(frames.data(), count - 1, name);
    };
    load(item.SpriteFileA, 0, int(tProp::kWeaponFrames));
    load(item.SpriteFileC, tProp::kShotImage, 1);
    item.Images[tProp::kIconImage] = LoadItemIcon(play, item);
}

// A missing sheet keeps the timing of a full one: four directions of the sheet's capacity.
static int Timing(const SpriteSheet& sheet, int capacity) {
    // With no sheet, a walk of capacity 31 still times as 31 / 4 = 7 frames per facing.
    return sheet.Loaded() >= 4 ? sheet.PerDirection() : capacity / 4;
}

// The base gets position, frames, speed and power; the hit box comes from the shot image's size.
tGenericProjectile::tGenericProjectile(int32_t x_, std::span<const TSprite> frames, std::string name_,
                                       bool breaksTiles_, int32_t power_, int32_t dx_, int32_t dy_,
                                       int32_t y_, int32_t width_, int32_t height_)
    : tProjectile(x_, frames, std::move(name_), breaksTiles_, power_, dx_, dy_, y_) {
    id = IdProjectile;
    width = width_;
    height = height_;
}

// Worked: weapon 10, strength 3, spread 2; roll 90 misses, roll 95 is critical (15 + 3 + 2 = 20)
// and roll 40 is normal (10 + 3 + 2 = 15).
StrokeDamage RollStroke(int32_t roll, int32_t spread, int32_t weaponDamage, int32_t strength) {
    if (roll == 90) return {};
    if (roll > 90) return {true, (weaponDamage * 3) / 2 + strength + spread};
    return {true, weaponDamage + strength + spread};
}

// ---- base

tPlayerAction::tPlayerAction(PlayContext& play, tPlayer& owner_, std::string animName_, int capacity)
    : tActorAction(play, animName_, capacity, false, capacity / 4), owner(owner_), animName(std::move(animName_)) {}

// Both the frame and the draw offset follow the owner's current facing, so callers pass the index
// already built from facing.
void tPlayerAction::Show(const SpriteSheet& sheet, int index) {
    owner.currentFrame = sheet.Frame(index);
    owner.drawX = offsets[owner.facing & 3].x;
    owner.drawY = offsets[owner.facing & 3].y;
}

// x += x & 1 rounds an odd coordinate up to even (7 becomes 8, 8 stays), so later moves start from
// even positions.
void tPlayerAction::StartMoving() {
    owner.carryX = kCarry[owner.facing & 3].x;
    owner.carryY = kCarry[owner.facing & 3].y;
    owner.heldX = owner.carryX;
    owner.heldY = owner.carryY;
    owner.x += owner.x & 1;
    owner.y += owner.y & 1;
}

// Every key is applied in turn, not just one: left and up together move him diagonally and leave
// him facing up, and left with right cancel out but still count as moving.
bool tPlayerAction::Step(PlayContext&, int32_t pixels) {
    // Left, right, up, down: the last pressed direction sets the facing.
    if (owner.keyLeft) {
        owner.x -= pixels;
        owner.stepX = -1, owner.stepY = 0, owner.facing = FacingLeft;
    }
    if (owner.keyRight) {
        owner.x += pixels;
        owner.stepX = 1, owner.stepY = 0, owner.facing = FacingRight;
    }
    if (owner.keyUp) {
        owner.y -= pixels;
        owner.stepX = 0, owner.stepY = -1, owner.facing = FacingUp;
    }
    if (owner.keyDown) {
        owner.y += pixels;
        owner.stepX = 0, owner.stepY = 1, owner.facing = FacingDown;
    }
    return owner.keyLeft || owner.keyRight || owner.keyUp || owner.keyDown;
}

// ---- walk

tWalk::tWalk(PlayContext& play, tPlayer& owner_, std::string name)
    : tPlayerAction(play, owner_, name, 31), holdFrames(play, "holdwalk01", 31) {
    // Holding walks keep a full sheet's cadence even when the hold sheet is missing.
    holdFramesPerDirection = Timing(holdFrames, 31);
}

// Picks the hold sheet while carrying; the index is the frame plus the facing's block of frames.
void tWalk::ShowFrame(int frame) {
    if (owner.holding)
        Show(holdFrames, frame + owner.facing * holdFramesPerDirection);
    else
        Show(frames, frame + owner.facing * framesPerDirection);
}

// Starts on frame 0, the standing pose, before snapping to even coordinates.
void tWalk::setup(PlayContext&) {
    counter = 0;
    ShowFrame(0);
    StartMoving();
}

// Three ticks a frame: with 7 frames per facing the counter loops 3..20 (20 wraps to 0, then jumps
// to 3), so frames 1 to 6 repeat and frame 0 is never shown while moving. With no key held the
// wait action takes over.
void tWalk::call(PlayContext& play) {
    if (Step(play, owner.speed)) {
        const int fpd = owner.holding ? holdFramesPerDirection : framesPerDirection;
        if (fpd > 0) {
            counter = (counter + 1) % (3 * fpd);
            if (counter == 0) counter = 3; // frame 0 is the standing pose
        }
        ShowFrame(counter / 3);
    } else {
        owner.changeaction(owner.WaitAction);
    }
}

// ---- run

tRun::tRun(PlayContext& play, tPlayer& owner_, std::string name)
    : tPlayerAction(play, owner_, name, 48) {
}

// Worked: index 2 or 4 gives 2 extra pixels, index 1 or 3 none.
int32_t tRun::RunBonus(int frameIndex) {
    // A 24-entry table 0, 2, 0, 2 ... from index 1; past its end the pattern goes on.
    if (frameIndex <= 0) return 0;
    return (frameIndex - 1) % 2 == 0 ? 0 : 2;
}

void tRun::setup(PlayContext&) {
    counter = 0;
    Show(frames, owner.facing * framesPerDirection);
    StartMoving();
}

// The bonus uses the frame index from before this tick's step, and the counter only advances while
// a key is held. The run ends as soon as runFlag drops, moving or not.
void tRun::call(PlayContext& play) {
    const int index = counter / kTicksPerFrame + owner.facing * framesPerDirection;
    if (Step(play, owner.speed + RunBonus(index))) {
        if (framesPerDirection > 0) counter = (counter + 1) % (kTicksPerFrame * framesPerDirection);
        Show(frames, counter / kTicksPerFrame + owner.facing * framesPerDirection);
    }
    if (!owner.runFlag) owner.changeaction(owner.DefaultAction);
}

// ---- stand

tWait::tWait(PlayContext& play, tPlayer& owner_, std::string name)
    : tPlayerAction(play, owner_, name, 30) {
}

void tWait::setup(PlayContext&) {
    counter = 0;
}

// With no direction held he shows the facing's frame (index = facing) unless carrying. With a
// direction held and not running, he goes to WaitAction while Lift is held, otherwise to
// DefaultAction.
void tWait::call(PlayContext& play) {
    if (!owner.anyDirection) {
        if (!owner.holding) Show(frames, owner.facing);
        return;
    }
    if (owner.runFlag) return;
    owner.changeaction(play.Controls.KeyHeld(PlayAction::Lift, play.KeyState) ? owner.WaitAction
                                                                         : owner.DefaultAction);
}

// ---- lift

tPickUp::tPickUp(PlayContext& play, tPlayer& owner_, std::string name)
    : tPlayerAction(play, owner_, name, 27) {
}

void tPickUp::setup(PlayContext&) {
    counter = 0;
    owner.actionsEnabled = false;
}

// The tile in front is probed again each tick; once it stops being liftable the action hands back
// at once.
void tPickUp::call(PlayContext& play) {
    int32_t column = 0, row = 0;
    const int32_t tile = TileInFront(play, owner, column, row);
    const TileRecord* record = Record(play, tile);
    const bool liftable = record && record->MarkFlag;
    if (liftable) {
        Show(frames, counter / 5 + owner.facing * framesPerDirection);
    } else {
        owner.changeaction(owner.DefaultAction);
        owner.actionsEnabled = true;
    }
    // With six frames per facing (27 / 4), the lift happens on tick 23, the last before the end at
    // 24. The held image is one cell drawn from the tile's UseTiles[1], and the map cell becomes
    // UseTiles[0].
    if (counter == kLiftTick && liftable) {
        // The lifted thing is drawn from the tile's second use tile.
        TSprite lifted;
        lifted.Width = lifted.Height = kCellSize;
        lifted.Kind = KindBlank;
        lifted.Surface = std::make_shared<Surface>(kCellSize, kCellSize);
        const TileRecord* shown = Record(play, record->UseTiles[1]);
        if (shown && !shown->image.Empty()) DrawSprite(lifted, 0, 0, shown->image, false, BlitOpaque);
        owner.liftedImage = lifted;
        owner.heldSprite = lifted;
        owner.holding = true;
        owner.heldX = -16;
        owner.heldY = 45;
        if (tlevel* level = Level(play)) level->SetTile(column, row, record->UseTiles[0]);
    }
    ++counter;
    // Runs four frames' worth of ticks, five ticks a frame, then frees the hero.
    if (counter >= 4 * framesPerDirection) {
        owner.changeaction(owner.DefaultAction);
        owner.actionsEnabled = true;
    }
}

// ---- throw

tThrow::tThrow(PlayContext& play, tPlayer& owner_, std::string name)
    : tPlayerAction(play, owner_, name, 27) {
}

// holding is cleared at once so he stops drawing as a carrier; heldSprite stays until the throw
// ends.
void tThrow::setup(PlayContext&) {
    counter = 0;
    owner.actionsEnabled = false;
    owner.holding = false;
}

// The counter rises before use, so the first frame shown is counter 1 and the release falls on
// tick kReleaseTick.
void tThrow::call(PlayContext& play) {
    ++counter;
    Show(frames, counter / 5 + owner.facing * framesPerDirection);
    if (counter == kReleaseTick && play.World) {
        // Thrown from 32 pixels below his position: drawn 64 higher on its arc, it leaves his raised hands
        // and comes down where it lands.
        constexpr int32_t kThrowDrop = 32;
        // The thrown item flies 8 pixels a tick along his last step direction.
        play.World->objects.AddTail(std::make_unique<tThrowItem>(
            owner.heldSprite, owner.x, owner.y + kThrowDrop, owner.stepX * 8, owner.stepY * 8));
        owner.PlayPanned(play, "sword1.wav");
    }
    // Ends after three frames per facing, 18 ticks with six frames.
    if (counter >= 3 * framesPerDirection) {
        owner.heldSprite = {};
        owner.actionsEnabled = true;
        owner.changeaction(owner.DefaultAction);
    }
}

// ---- hurt

tHit::tHit(PlayContext& play, tPlayer& owner_, std::string name)
    : tPlayerAction(play, owner_, name, 27) {
}

// Worked: six frames per facing give 60 ticks.
int32_t tHit::Length() const {
    return std::max(1, 10 * framesPerDirection);
}

// The hurt sound is picked from numbered files using Next(5) + 1.
void tHit::setup(PlayContext& play) {
    counter = 0;
    owner.clipEnabled = true;
    owner.activeFlag = 0;
    owner.actionsEnabled = false;
    if (owner.SoundOn(play))
        owner.PlayPanned(play, "hurt" + std::to_string(play.random.Next(5) + 1) + ".wav");
}

// Ten ticks a frame; at the end hit points at or below zero are pinned to 0 and lead to death.
void tHit::call(PlayContext&) {
    Show(frames, counter / 10 + owner.facing * framesPerDirection);
    ++counter;
    if (counter < Length()) return;
    owner.actionsEnabled = true;
    if (owner.stats.hitPoints <= 0) {
        owner.stats.hitPoints = 0;
        owner.changeaction(owner.DeathAction);
    } else {
        // Back to what was running, without its setup.
        owner.action = owner.LastAction && owner.LastAction != this ? owner.LastAction : owner.DefaultAction;
    }
    // Set on both paths, after the hurt ends.
    owner.hurtTicks = uint8_t(tPlayer::kHurtSafeTicks);
}

// ---- leap

// A quarter turn clockwise of a square-ish frame, about its centre.
static TSprite QuarterTurn(const TSprite& frame) {
    // Width and height swap; an empty frame gives an empty sprite, so a missing pose leaves its
    // tumble frames empty.
    TSprite turned;
    if (frame.Empty()) return turned;
    const int w = frame.Width, h = frame.Height;
    turned.Width = h;
    turned.Height = w;
    turned.Kind = KindBlank;
    turned.Surface = std::make_shared<Surface>(h, w);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) turned.Surface->At(h - 1 - y, x) = std::as_const(*frame.Surface).At(x, y);
    return turned;
}

// Each facing gets four frames: the pose, then the pose turned one, two and three quarter turns
// clockwise.
tLeap::tLeap(PlayContext& play, tPlayer& owner_, std::string name)
    : tPlayerAction(play, owner_, name, 25) {
    // The leap is a tumble, not a hurt: it turns the sheet's unflashed recoil pose of each facing over in
    // quarter turns, made once here.
    for (int facing = 0; facing < 4; ++facing) {
        TSprite frame = frames.Frame(facing * framesPerDirection + kTumblePose);
        for (int turn = 0; turn < 4; ++turn) {
            tumble[size_t(facing * 4 + turn)] = frame;
            frame = QuarterTurn(frame);
        }
    }
}

// Worked: ticks 9 gives step 2; facing left then uses turn (4 - 2) % 4 = 2. Ticks 4 facing left
// gives turn 3, three clockwise quarters, one turn the other way.
const TSprite& tLeap::TumbleFrame(int facing, int32_t ticks) const {
    // Forward over his facing: clockwise to the right (and down), the other way to the left (and up).
    const int step = (ticks / kTicksPerTurn) % 4;
    const int turn = facing == FacingRight || facing == FacingDown ? step : (4 - step) % 4;
    return tumble[size_t((facing & 3) * 4 + turn)];
}

// leapDY starts at -5 so a sideways leap first rises.
void tLeap::setup(PlayContext&) {
    counter = 0;
    tumbleTicks = 0;
    owner.currentFrame = TumbleFrame(owner.facing, 0); // from the first tick of the leap
    fallSpeed = 0;
    owner.leapDY = -5;
    owner.actionsEnabled = false;
}

// Landed only when all four points around his feet are open.
bool tLeap::Landed(const PlayContext& play) const {
    constexpr int32_t kProbes[4][2] = {{0, 0}, {-2, 0}, {2, 0}, {0, 2}};
    for (const auto& p : kProbes)
        if (!owner.Open(play, owner.x + p[0], owner.y + p[1], tPlayer::kPushLevelWord)) return false;
    return true;
}

// Sideways leaps arc: fallSpeed rises 1 a tick and adds to leapDY, so y moves -4, -2, +1, +5 ...
// while x moves 8 a tick. Vertical leaps move 4 a tick with no arc.
void tLeap::call(PlayContext& play) {
    ++counter;
    ++fallSpeed;
    if (owner.stepX != 0) owner.leapDY = int16_t(owner.leapDY + fallSpeed);
    ++tumbleTicks;
    owner.currentFrame = TumbleFrame(owner.facing, tumbleTicks);
    owner.drawX = offsets[owner.facing & 3].x;
    owner.drawY = offsets[owner.facing & 3].y;
    owner.x += owner.stepX * 8;
    owner.y += owner.stepX == 0 ? owner.stepY * 4 : owner.leapDY;
    const bool here = owner.Open(play, owner.x, owner.y, tPlayer::kPushLevelWord) ||
                      owner.Open(play, owner.x, owner.y - 8, tPlayer::kPushLevelWord);
    // The counter rises by 2 a tick over open ground and stands still when both probes are
    // blocked.
    counter += here ? 1 : -1;
    // Past 6 frames per facing (36 ticks with six frames) it checks the landing, or restarts the
    // count to keep falling.
    if (counter <= 6 * framesPerDirection) return;
    if (Landed(play)) {
        owner.actionsEnabled = true;
        owner.changeaction(owner.runFlag ? owner.RunAction : owner.DefaultAction);
        owner.leapLock = false;
    } else {
        counter = 0; // still over the drop: keep falling
    }
}

// ---- die

tDie::tDie(PlayContext& play, tPlayer& owner_, std::string name)
    : tPlayerAction(play, owner_, name, 32) {
    // The death sequence runs over every loaded frame, with no per-facing split.
    frameCount = frames.Loaded();
}

void tDie::setup(PlayContext&) {
    counter = 0;
    owner.activeFlag = 0;
    owner.hostileFlag = 0;
    owner.actionsEnabled = false;
    owner.clipEnabled = false;
    owner.dead = true;
}

// Six ticks a frame, and the counter stops at 6 * frameCount - 1 so the last frame stays; with no
// frames it stays at 0.
void tDie::call(PlayContext&) {
    Show(frames, counter / 6);
    if (counter < 6 * frameCount - 1) ++counter;
}

// ---- sword and shooting weapons

tAttackAction::tAttackAction(PlayContext& play, tPlayer& owner_, std::string name, tProp& weapon)
    : tPlayerAction(play, owner_, name, 25), swordinfo(weapon) {
}

// The default image is held until the first call replaces it from the weapon's frame sequence.
void tAttackAction::setup(PlayContext&) {
    counter = 0;
    owner.holding = false;
    owner.heldSprite = owner.defaultImages[0];
    owner.actionsEnabled = false;
}

// A shooter with ammo plays its sound, spawns a shot moving 16 pixels a tick with power 10, and
// spends one from the live record. With no record or no ammo it plays only the charge sound. Other
// weapons just play their sound.
void tAttackAction::Shoot(PlayContext& play) {
    const tItemInformation& info = swordinfo.Info();
    if (swordinfo.Shoots()) {
        tItemInformation* record = swordinfo.Record();
        if (record && record->Ammo > 0) {
            if (!info.FileNameA.empty()) owner.PlayPanned(play, info.FileNameA);
            if (play.World) {
                const auto stepX = owner.stepX, stepY = owner.stepY;
                const TSprite& image = info.Images[tProp::kShotImage];
                // A weapon that cuts tiles fires shots that break them (cracked walls).
                auto shot = std::make_unique<tGenericProjectile>(
                    owner.x, std::span<const TSprite>(&image, 1), info.SpriteFileC, swordinfo.CutsTiles(), 10,
                    stepX * 16, stepY * 16, owner.y, image.Width, image.Height);
                play.World->objects.AddTail(std::move(shot));
            }
            --record->Ammo; // the inventory's own count
        } else {
            owner.PlayPanned(play, "chargegun.wav");
        }
    } else if (!info.FileNameA.empty()) {
        owner.PlayPanned(play, info.FileNameA);
    }
}

// Only tiles with DoorFlag are cut, each to its OpenTiles[0]. The old tile numbers are kept in
// cutTile1/cutTile2 and their shown flags stay set until the stroke ends.
void tAttackAction::CutTiles(PlayContext& play) {
    tlevel* level = Level(play);
    if (!level || !swordinfo.CutsTiles()) return;
    const int f = owner.facing & 3;
    const int32_t px = owner.x + kProbe[f].x, py = owner.y + kProbe[f].y;
    const int32_t cells[2][2] = {{CellOf(px), CellOf(py)},
                                 {CellOf(px + kSecondCut[f].x), CellOf(py + kSecondCut[f].y)}};
    for (int i = 0; i < 2; ++i) {
        const TileRecord* record = Record(play, level->GetTile(cells[i][0], cells[i][1]));
        if (!record || !record->DoorFlag) continue;
        const uint16_t old = uint16_t(level->GetTile(cells[i][0], cells[i][1]));
        level->SetTile(cells[i][0], cells[i][1], record->OpenTiles[0]);
        if (i == 0) {
            cutTile1 = old;
            owner.cutTile1Shown = true;
        } else {
            cutTile2 = old;
            owner.cutTile2Shown = true;
        }
    }
}

// A hit leaves a two-tick field at the weapon's StrikePoint for the facing, sized by DirOffset,
// carrying the damage, knockback and the hero as source.
void tAttackAction::Strike(PlayContext& play) {
    const int32_t roll = play.random.Next(100);
    const int32_t spread = play.random.Next(swordinfo.Spread());
    const StrokeDamage stroke = RollStroke(roll, spread, swordinfo.Damage(), owner.stats.strength);
    if (!stroke.hits || !play.World) return;
    const int f = owner.facing & 3;
    const PointI at = swordinfo.Info().StrikePoint[size_t(f)];
    const PointI size = swordinfo.Info().DirOffset[size_t(f)];
    constexpr int32_t kStrokeLifetime = 2;
    auto field = std::make_unique<tField>(IdHitField, owner.x + at.x, owner.y + at.y, size.x, size.y,
                                          kStrokeLifetime, stroke.damage, &owner);
    field->knockBack = swordinfo.KnockBack();
    play.World->objects.AddTail(std::move(field));
}

// Worked: 4 ticks a frame and six frames per facing; counter 24 gives frame 6, capped to 5, and
// ends the stroke.
void tAttackAction::call(PlayContext& play) {
    ++counter;
    // The last tick of a stroke stays on the facing's last frame rather than showing the next facing's.
    const int frame = std::min(counter / swordinfo.TicksPerFrame(), std::max(0, framesPerDirection - 1));
    const int index = frame + owner.facing * framesPerDirection;
    Show(frames, index);
    const tItemInformation& info = swordinfo.Info();
    // The index is clamped to 0..23 before reading FrameSequence and FrameOffset.
    const size_t step = size_t(std::clamp(index, 0, 23));
    const uint8_t weaponFrame = info.FrameSequence[step];
    // A sequence entry beyond the weapon frames shows nothing in his hand.
    owner.heldSprite = weaponFrame < tProp::kWeaponFrames ? info.Images[weaponFrame] : TSprite{};
    owner.heldX = info.FrameOffset[step].x;
    owner.heldY = info.FrameOffset[step].y;
    owner.attackX = kReach[owner.facing & 3].x;
    owner.attackY = kReach[owner.facing & 3].y;
    // Shoot, cut and strike happen once, on the first tick only.
    if (counter == 1) {
        Shoot(play);
        CutTiles(play);
        Strike(play);
    }
    if (counter >= framesPerDirection * swordinfo.TicksPerFrame()) {
        owner.changeaction(owner.runFlag ? owner.RunAction : owner.DefaultAction);
        owner.actionsEnabled = true;
        owner.cutTile1Shown = owner.cutTile2Shown = false;
    }
}

// ---- items and tools

tItemAction::tItemAction(PlayContext& play, tPlayer& owner_, std::string name, tProp& item_)
    : tPlayerAction(play, owner_, name, 25), item(item_) {
}

void tItemAction::setup(PlayContext&) {
    counter = 0;
    usedUp = false;
    owner.holding = false;
    owner.actionsEnabled = false;
}

// useOne spends one from the live record and, at zero, marks the item used up and deletes it from
// the stats. Books and maps are never consumed; clearSlot empties the equipped item slot.
void tItemAction::Use(PlayContext& play) {
    const tItemInformation& info = item.Info();
    PlayerStats& stats = owner.stats;
    // Counts are the inventory's: the record goes from the inventory when the last one is used.
    tItemInformation* record = item.Record();
    const uint16_t number = item.Number();
    auto useOne = [&] {
        if (--record->Quantity > 0) return;
        usedUp = true;
        DeleteItem(stats, number, 1, false, false);
    };
    auto clearSlot = [&] { stats.equipment.numbers[SlotItem] = 0; };
    switch (item.Category()) {
    case KindBook:
        if (owner.seams.CloseInventory) owner.seams.CloseInventory(play);
        clearSlot();
        ShowTalk(play, info.TextB);
        break;
    case KindHealing:
        // An empty healing item is marked used up without healing.
        if (!record || record->Quantity < 1) {
            usedUp = true;
            break;
        }
        clearSlot();
        owner.Heal(record->StrengthBonus);
        useOne();
        break;
    case KindMagicItem:
        clearSlot();
        if (record && record->Quantity > 0) {
            // Magic is capped at maxMagic.
            stats.magic = uint16_t(std::min<int32_t>(stats.magic + record->StrengthBonus, stats.maxMagic));
            useOne();
        }
        break;
    case KindMap:
        if (owner.seams.CloseInventory) owner.seams.CloseInventory(play);
        clearSlot();
        ShowBook(play, "", kMapPicture, kMapFont, 20, 2, 35, 10);
        break;
    case KindAmmunition:
        clearSlot();
        if (record && record->Quantity > 0) {
            // The tool's record is the inventory's, equipped or not: the ammunition goes there.
            if (tItemInformation* target = stats.PlayerResourceList.FindItemNumber(uint16_t(record->ValueD)))
                target->Ammo = SaturatingAdd(target->Ammo, record->Ammo);
            useOne();
        }
        break;
    default:
        break;
    }
}

// Worked: one tick a frame and six frames per facing; the counter reads 1 and 2 on tick one (Use
// fires at 1), 3 and 4 on tick two, and 5 and 6 on tick three, which ends it.
void tItemAction::call(PlayContext& play) {
    ++counter;
    Show(frames, counter / item.TicksPerFrame() + owner.facing * framesPerDirection);
    if (counter == 1) Use(play);
    ++counter; // an item action advances two a tick
    if (counter < framesPerDirection * item.TicksPerFrame()) return;
    // Category is read before the hand-back, and SetUseItem comes last, so nothing later in this
    // call touches the item.
    const int32_t category = item.Category();
    owner.changeaction(owner.runFlag ? owner.RunAction : owner.DefaultAction);
    owner.actionsEnabled = true;
    if (usedUp &&
        (category == KindHealing || category == KindMagicItem || category == KindAmmunition))
        owner.SetUseItem(play, nullptr); // freed after this call returns
}

} // namespace kov
