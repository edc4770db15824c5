/*
 * Reads binary monster descriptions, keeps the level's list of up to ten monster types, and runs
 * each monster on the map. LoadFromMemory turns a description into stats and owned behaviour
 * objects, which are kept in slots such as WanderAction and HitAction. Each tick, calc does
 * first-tick setup, counts down invulnerability, tests the monster against the world's objects
 * (checkhits, hitobject) and runs the current behaviour. A behaviour or hit only asks for a change
 * through changeaction, which sets NewAction. calc then closes the old behaviour, sets up the new
 * one and clips the move against the map, in that order.
 */
#include "actors/Monster.h"

#include "actors/MonsterBehaviours.h"
#include "actors/MonsterServices.h"
#include "actors/Player.h"
#include "audio/SoundList.h"
#include "core/ByteReader.h"
#include "io/Stuff.h"
#include "platform/Log.h"
#include "platform/VirtualKeys.h"
#include "render/Blit.h"
#include "render/SpriteCache.h"
#include "render/TextDraw.h"
#include "world/MapObjects.h"
#include "world/PlayContext.h"
#include "world/Script.h"
#include "world/World.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <type_traits>

namespace kov {

namespace {

// Returned by Name for an entry out of range, so callers always get a reference that outlives the
// call.
const std::string kEmpty;

// Compares byte by byte with ASCII case ignored, so "Goblin" and "GOBLIN" match. Strings of
// different lengths fail before any byte is compared; bytes go through unsigned char so that
// tolower never sees a negative value.
bool SameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char p, char q) {
               return std::tolower(static_cast<unsigned char>(p)) ==
                      std::tolower(static_cast<unsigned char>(q));
           });
}

// Cuts at the last dot only: "orc.bmp" gives "orc", "a.b.c" gives "a.b", and a name with no dot
// comes back unchanged.
std::string WithoutExtension(const std::string& name) {
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

// A one-byte length (0..255) followed by that many bytes. A short read shows up in in.Failed()
// rather than in Take's result.
bool ReadShortString(ByteReader& in, std::string& out) {
    uint8_t n = 0;
    if (!in.U8(n)) return false;
    const auto bytes = in.Take(n);
    if (in.Failed()) return false;
    out.assign(bytes.begin(), bytes.end());
    return true;
}

// A 16-bit count and that many strings; more than limit is refused.
bool ReadStringList(ByteReader& in, std::vector<std::string>& out, int limit, bool& tooMany) {
    // A negative count is treated as too many as well, so the caller can tell a refused count from
    // a truncated file.
    int16_t n = 0;
    if (!in.I16(n)) return false;
    if (n < 0 || n > limit) {
        tooMany = true;
        return false;
    }
    // The list is sized before reading, so a failure partway through leaves the remaining strings
    // empty.
    out.resize(size_t(n));
    for (auto& s : out)
        if (!ReadShortString(in, s)) return false;
    return true;
}

// Edges are left, top, right, bottom; Overlap treats them as half-open, so rectangles that only
// touch do not overlap.
struct Rect {
    int32_t l, t, r, b;
};
// min/max put the box corners in order even when the box is stored reversed. Example: x=100, box
// left 10, right -10, narrow 5 gives l=95 and r=105. raiseTop and lowerBottom stretch the box up
// and down.
Rect HitRect(const tobj& o, int32_t narrow = 0, int32_t raiseTop = 0, int32_t lowerBottom = 0) {
    return {o.x + std::min(o.box.left, o.box.right) + narrow,
            o.y + std::min(o.box.top, o.box.bottom) - raiseTop,
            o.x + std::max(o.box.left, o.box.right) - narrow,
            o.y + std::max(o.box.top, o.box.bottom) + lowerBottom};
}
// Integer halves: a width of 31 spans x-15 to x+15.
Rect CentreRect(const tobj& o, int32_t raiseTop = 0, int32_t lowerBottom = 0) {
    return {o.x - o.width / 2, o.y - o.height / 2 - raiseTop, o.x + o.width / 2,
            o.y + o.height / 2 + lowerBottom};
}
// Strict comparisons on all four sides.
bool Overlap(const Rect& a, const Rect& b) {
    return a.l < b.r && b.l < a.r && a.t < b.b && b.t < a.b;
}

// Any one of space, ctrl or the third button counts as the talk key.
bool TalkKeyDown(const PlayContext& play) {
    const TouchKeys keys = ReadTouchKeys(play);
    return keys.space || keys.ctrl || keys.button3;
}

} // namespace

// A keypad direction becomes a facing; an unknown direction faces down.
int32_t FacingOfDirection(int32_t direction) {
    switch (direction) {
    case monsters::DirLeft:
        return FacingLeft;
    case monsters::DirRight:
        return FacingRight;
    case monsters::DirUp:
        return FacingUp;
    default:
        return FacingDown;
    }
}

// Gives the numeric facing (0 down, 1 right, 2 up, 3 left). A tie goes horizontal: dx=-3, dy=3
// gives 3. With dx=1, dy=-5 the vertical test wins and gives 2.
int32_t FacingToward(int32_t dx, int32_t dy) {
    if (std::abs(dx) < std::abs(dy)) return dy < 0 ? 2 : 0;
    return dx < 0 ? 3 : 1;
}

// ---- description

bool ReadMonsterDescription(std::span<const uint8_t> bytes, const std::string& name,
                            MonsterDescription& out) {
    // Layout: "MST" plus a version byte 1, twelve u16 stats in the order listed, four i16 box
    // values, seven blocks, then a discarded string list, a u8 pattern direction and two i32
    // selectors.
    ByteReader in(bytes);
    uint8_t magic[4] = {};
    if (!in.Read(magic, 4) || magic[0] != 'M' || magic[1] != 'S' || magic[2] != 'T' || magic[3] != 1) {
        Logf("monster: %s is not a monster description", name.c_str());
        return false;
    }
    MonsterDescription d;
    int32_t* values[] = {
        &d.hitPoints,         &d.aggression, &d.attackPower, &d.experience, &d.speed, &d.jumpReach,
        &d.hitsBeforeFleeing, &d.sightRange, &d.attackRange, &d.fleeRange,  &d.width, &d.height};
    // The u16 values widen to int32, so every stat falls in 0..65535. Reads are not checked one by
    // one; the in.Failed() test after the loop reports a short file.
    for (int32_t* v : values) {
        uint16_t u = 0;
        in.U16(u);
        *v = u;
    }
    int16_t boxValues[4] = {};
    for (int16_t& v : boxValues) in.I16(v);
    // The four values are kept signed, because box corners may lie on either side of the monster's
    // position.
    d.hitBox = Box{boxValues[0], boxValues[1], boxValues[2], boxValues[3]};
    bool tooMany = false;
    // The loop stops at the first failure or refused count. Later blocks keep an empty sheet, and
    // an empty sheet means no behaviour gets built for them.
    for (int b = 0; b < BlockCount && !in.Failed() && !tooMany; ++b) {
        MonsterBlockData& block = d.blocks[size_t(b)];
        std::string sheet;
        if (!ReadShortString(in, sheet) ||
            !ReadStringList(in, block.sounds, MonsterDescription::kMaxSounds, tooMany))
            break;
        block.sheet = WithoutExtension(sheet);
        uint16_t ticks = 0;
        in.U16(ticks);
        block.ticksPerFrame = ticks;
        // Four offsets per block, in facing order: down, right, up, left.
        for (auto& o : block.offsets) {
            int16_t ox = 0, oy = 0;
            in.I16(ox);
            in.I16(oy);
            o = {ox, oy};
        }
        // Only the pattern block carries a step list, capped at kMaxSteps (20).
        if (b == BlockPattern) {
            int16_t m = 0;
            if (!in.I16(m)) break;
            if (m < 0 || m > MonsterDescription::kMaxSteps) {
                tooMany = true;
                break;
            }
            d.steps.resize(size_t(m));
            for (auto& s : d.steps) {
                in.I16(s.dx);
                in.I16(s.dy);
            }
        }
    }
    // This list is read only to step past it; its strings are thrown away. The limit is the
    // largest positive 16-bit count.
    std::vector<std::string> unused;
    if (!in.Failed() && !tooMany) ReadStringList(in, unused, 0x7fff, tooMany);
    // These reads still run after an earlier failure, but the checks below throw their results
    // away.
    in.U8(d.patternBackward);
    in.I32(d.defaultSelector);
    in.I32(d.firstSelector);
    // Too many is reported before truncation, so a long list is not logged as a cut-off file.
    if (tooMany) {
        Logf("monster: %s lists more than 20 sounds or pattern steps", name.c_str());
        return false;
    }
    if (in.Failed()) {
        Logf("monster: %s is truncated", name.c_str());
        return false;
    }
    // out changes only on success; a failed read leaves the caller's description as it was.
    out = std::move(d);
    return true;
}

// ---- type list

void TMonstList::resetlist() {
    // Entry numbers start at 1 and entry n lives at entries_[n-1], so FindName can use 0 for "not
    // found".
    for (auto& e : entries_) e = Entry{};
    count = 1;
}

void TMonstList::LoadList(tStuff& archive, const std::string& fileName) {
    std::span<const uint8_t> listBytes;
    if (!archive.Entry(fileName, listBytes)) {
        Logf("monster: list %s not found", fileName.c_str());
        return;
    }
    const std::string text(listBytes.begin(), listBytes.end());
    size_t pos = 0;
    bool full = false;
    // Lines end at '\n'; the loop below strips trailing '\r' so that files with CRLF line ends
    // still match names.
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(pos, end - pos);
        pos = end + 1;
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
        // An empty line, or a line holding a single space, ends the list; names after it are
        // ignored.
        if (line.empty() || line == " ") break;
        if (FindName(line)) continue;
        // count is the next free entry number, so once all ten slots are used count is 11 and
        // every further new name is dropped, with only the first one logged.
        if (count > kMaxTypes) {
            if (!full) Logf("monster: list %s names more than %d types", fileName.c_str(), kMaxTypes);
            full = true;
            continue;
        }
        std::span<const uint8_t> bytes;
        if (!archive.Entry("Monsters\\" + line, bytes)) {
            Logf("monster: description Monsters\\%s not found", line.c_str());
            continue;
        }
        Entry& e = entries_[size_t(count - 1)];
        e.name = line;
        e.data.assign(bytes.begin(), bytes.end());
        ++count;
    }
}

// The loop is bounded by kMaxTypes as well as by count, so it never indexes past the array.
int TMonstList::FindName(std::string_view name) const {
    for (int i = 1; i < count && i <= kMaxTypes; ++i)
        if (SameName(entries_[size_t(i - 1)].name, name)) return i;
    return 0;
}

// Out of range, or entry 0, yields kEmpty.
const std::string& TMonstList::Name(int entry) const {
    return entry >= 1 && entry < count ? entries_[size_t(entry - 1)].name : kEmpty;
}

// The span views the entry's own vector and becomes invalid once resetlist replaces the entry.
std::span<const uint8_t> TMonstList::Description(int entry) const {
    if (entry < 1 || entry >= count) return {};
    return entries_[size_t(entry - 1)].data;
}

// ---- the monster

tMonster::tMonster(PlayContext& play, const tMonsterInfo& info, std::string deathAssignment_)
    : deathAssignment(std::move(deathAssignment_)), play_(play) {
    // Room for what monsters make during play: hit fields and the money they drop.
    ReserveBlocks(sizeof(tField), 16);
    ReserveBlocks(sizeof(tGeneralItem), 8);
    id = IdMonster;
    // The constructor sets up the monster's first state. setinfo below places the monster, and
    // prevX and prevY are copied after it, so the first tick's walked distance is zero.
    // contactTicks starts at 100: with aggression 3 the attack threshold in checkhitwithtalk is
    // 100/4+25=50, so the first contact attacks at once.
    lastDamage = 0;
    setinfo(info);
    firstTick = 1;
    setVulnerable(true);
    clipEnabled = 1;
    returnToDefault = 1;
    remove = 0;
    pinned = 0;
    hostileFlag = 1;
    hitFlag = 0;
    contactTicks = kStartContactTicks;
    walkedX = walkedY = 0;
    fresh = 1;
    prevX = x;
    prevY = y;
}

tMonster::~tMonster() {
    // The cache may have been replaced since (a new game); only the one the set came from takes it back.
    if (shadowCache_ && play_.SpriteCache.get() == shadowCache_)
        shadowCache_->ReleaseSpriteSet(shadows.data(), int(shadows.size()) - 1, shadowSet_);
}

// Loads the shadow set at most once, and only when there is a cache and a type name. The cache
// pointer and set name are kept so the destructor can release them with the same arguments.
void tMonster::LoadShadows(PlayContext& play) {
    if (shadowCache_ || !play.SpriteCache || typeName.empty()) return;
    shadowCache_ = play.SpriteCache.get();
    shadowSet_ = typeName + "shadow";
    shadowCache_->LoadSpriteSet(shadows.data(), int(shadows.size()) - 1, false, shadowSet_);
}

// Clearing TalkAction when the info has no talk makes every talk test below fail, since each one
// needs TalkAction set.
void tMonster::setinfo(const tMonsterInfo& info) {
    typeName = info.typeName;
    x = info.x;
    y = info.y;
    talkNumber = info.talkNumber;
    firstTalk = info.firstTalk;
    lastTalk = info.lastTalk;
    talkFile = info.talkFile;
    afterTalkScript = info.afterTalkScript;
    hasTalk = info.hasTalk;
    talkLoops = info.talkLoops;
    knockable = info.knockable;
    if (!hasTalk) TalkAction = nullptr;
}

// The monster owns each behaviour; the raw slot pointers stay valid because moving a unique_ptr
// within the vector does not move the object it points to.
tMonsterAction* tMonster::Own(std::unique_ptr<tMonsterAction> behaviour) {
    behaviours_.push_back(std::move(behaviour));
    return behaviours_.back().get();
}

// An unknown selector, including the description's default of -1, gives no behaviour.
tMonsterAction* tMonster::Selected(int32_t selector) const {
    switch (selector) {
    case SelectWander:
        return WanderAction;
    case SelectAttack:
        return AttackAction;
    case SelectHit:
        return HitAction;
    case SelectRunAway:
        return RunAwayAction;
    case SelectPattern:
        return PatternAction;
    case SelectWait:
        return WaitAction;
    default:
        return nullptr;
    }
}

// On a failed read the method returns before touching any stat or slot. Hit points start at their
// maximum.
bool tMonster::LoadFromMemory(std::span<const uint8_t> bytes, const std::string& name) {
    using namespace monsters;
    MonsterDescription d;
    if (!ReadMonsterDescription(bytes, name, d)) return false;
    maxHitPoints = hitPoints = d.hitPoints;
    aggression = d.aggression;
    attackPower = d.attackPower;
    experience = d.experience;
    speed = d.speed;
    jumpReach = d.jumpReach;
    hitsBeforeFleeing = d.hitsBeforeFleeing;
    sightRange = d.sightRange;
    attackRange = d.attackRange;
    fleeRange = d.fleeRange;
    width = d.width;
    height = d.height;
    box = d.hitBox;
    LoadShadows(play_);

    // The type_identity tag carries the behaviour type, so one lambda builds any of them. It
    // returns null for a block with no sheet, which leaves that slot empty.
    auto make = [&](int b, auto tag) -> tMonsterAction* {
        using T = typename decltype(tag)::type;
        const MonsterBlockData& block = d.blocks[size_t(b)];
        if (block.sheet.empty()) return nullptr;
        return Own(std::make_unique<T>(*this, block.offsets, block.ticksPerFrame, block.sounds, block.sheet));
    };
    WanderAction = make(BlockWander, std::type_identity<tWander>{});
    ChaseAction = make(BlockWander, std::type_identity<tChase>{});
    AttackAction = make(BlockAttack, std::type_identity<tJumpAttack>{});
    HitAction = make(BlockHit, std::type_identity<tHit>{});
    DeathAction = make(BlockDie, std::type_identity<tDie>{});
    RunAwayAction = make(BlockRunAway, std::type_identity<tRunAway>{});
    // The pattern behaviour is built apart from the others because it also needs the steps and the
    // direction flag.
    const MonsterBlockData& pattern = d.blocks[BlockPattern];
    if (!pattern.sheet.empty())
        PatternAction =
            Own(std::make_unique<tPattern>(*this, pattern.offsets, pattern.ticksPerFrame, pattern.sounds,
                                           pattern.sheet, d.steps, d.patternBackward));
    WaitAction = make(BlockWait, std::type_identity<tWait>{});
    // Talk uses the wander block's sheet with zero offsets; the appear behaviour below is always
    // built from "appear01".
    if (hasTalk)
        TalkAction =
            Own(std::make_unique<tTalk>(*this, MonsterOffsets{}, 0, talkFile, d.blocks[BlockWander].sheet));
    StartAction =
        Own(std::make_unique<tPlayAnim>(*this, MonsterOffsets{}, 1, std::vector<std::string>{}, "appear01"));
    // doAction is set to the same behaviour as action.
    DefaultAction = Selected(d.defaultSelector);
    action = Selected(d.firstSelector);
    doAction = action;
    return true;
}

// Only a CollisionTest result of exactly 1 counts as open.
bool tMonster::MoveAllowed(PlayContext& play, int32_t px, int32_t py) const {
    if (!play.World || !play.World->current) return true;
    return CollisionTest(px, py, box, moveMode, *play.World->current, play.Tiles) == 1;
}

// Example: a difference of (3, 4) gives 5.
int32_t tMonster::DistanceTo(const tobj& other) const {
    const double dx = double(other.x) - x, dy = double(other.y) - y;
    return int32_t(std::lround(std::sqrt(dx * dx + dy * dy)));
}

void tMonster::PlaySoundPanned(PlayContext& play, const std::string& sound) const {
    if (play.SoundEnabled && !sound.empty()) play.PlaySound(sound, PanForX(x - play.ViewX));
}

// Drops only when Next(100) comes out below 26. Money tier by maximum hit points: 1-20 uses "$01"
// worth Next(20)+1, and 50 uses "$02" worth Next(30)+19. Below 1 or above 130 nothing is dropped.
void tMonster::DropGold(PlayContext& play) {
    if (!play.World || play.random.Next(100) >= 26) return;
    const char* set = nullptr;
    int32_t value = 0;
    if (maxHitPoints >= 1 && maxHitPoints <= 20) {
        set = "$01";
        value = play.random.Next(20) + 1;
    } else if (maxHitPoints >= 21 && maxHitPoints <= 70) {
        set = "$02";
        value = play.random.Next(30) + 19;
    } else if (maxHitPoints >= 71 && maxHitPoints <= 130) {
        set = "$03";
        value = play.random.Next(30) + 71;
    }
    if (!set) return;
    play.World->objects.AddTail(std::make_unique<tGeneralItem>(play, IdMoneyDrop, x, y, tGeneralItem::kMoneyKind, value, set));
}

// Runs only with a non-empty assignment and a loaded world.
void tMonster::RunDeathAssignment(PlayContext& play) {
    if (!deathAssignment.empty() && play.World) play.World->variables.Assign(deathAssignment);
}

// Needs NewAction to be non-null; calc checks this before calling. LastAction keeps the closed
// behaviour so calc can tell when a talk has ended.
void tMonster::SwitchAction(PlayContext& play) {
    LastAction = action;
    if (action) action->close(play);
    action = NewAction;
    NewAction->setup(play);
    NewAction = nullptr;
}

void tMonster::calc(PlayContext& play) {
    tworld* world = play.World.get();
    // On the first tick the layer comes from the tile level under the monster; a tile outside the
    // table counts as level 0. Level 2 gives layer 3 and moveMode 0x30008.
    if (firstTick && world && world->current) {
        const int32_t t = world->current->GetTile(x / kCellSize, y / kCellSize);
        const uint8_t level = t >= 0 && t < kTileTableSize ? play.Tiles.tiles[size_t(t)].Level : 0;
        layer = uint8_t(1 + level);
        moveMode = (uint32_t(layer) << 16) | 8;
    }
    // The first behaviour starts like any other (a pattern needs its origin); a popup monster starts
    // it after appearing.
    if (firstTick && action && !popup) action->setup(play);
    // A popup monster appears first, out of reach of strokes until it has.
    if (firstTick && popup && StartAction) {
        action = StartAction;
        StartAction->setup(play);
    }
    firstTick = 0;

    // These add up the absolute movement since the last tick; as int16 they wrap after 32767.
    walkedX = int16_t(walkedX + std::abs(x - prevX));
    walkedY = int16_t(walkedY + std::abs(y - prevY));
    prevX = x;
    prevY = y;

    // When invulnerability ends, the position is rounded up to even: x=101 becomes 102.
    if (invulnerableTicks > 0 && --invulnerableTicks == 0) {
        setVulnerable(true);
        recovering = 0;
        x += x & 1;
        y += y & 1;
    }
    // A timed behaviour returns to the default when its ticks run out, unless returnToDefault is
    // clear.
    if (actionTicks > 0 && --actionTicks == 0 && returnToDefault) changeaction(DefaultAction);

    // While invulnerable the monster skips all object tests, so strokes cannot reach it.
    if (vulnerable()) checkhits(play);
    // As long as popup stays set, the running slot goes back to StartAction every tick, so any
    // switch lasts only until the next tick.
    if (popup) action = StartAction;

    // With no behaviour running, a request for the default is made; the switch below applies it in
    // this same tick.
    if (action) {
        action->call(play);
    } else {
        changeaction(DefaultAction);
    }
    // LastAction stays the talk until the next switch, so this test repeats every tick after a
    // talk. talkPending is cleared so the trade opens only once.
    if (LastAction && dynamic_cast<monsters::tTalk*>(LastAction)) {
        if (typeName == "man0101" && talkPending && world &&
            script::ConditionHolds("candleman = 0", world->variables)) {
            if (MonsterServices* services = MonsterServicesOf(play); services && services->OpenCandleTrade)
                services->OpenCandleTrade(play, *this);
            talkPending = 0;
        }
        if (typeName == "cat") remove = 1;
    }

    // The switch runs after the behaviour, so a change it asks for takes effect before clipping.
    if (NewAction) SwitchAction(play);

    // x is tested at the old y, then y at the accepted x, so a monster that hits a wall slides
    // along it. If both are refused while the default behaviour runs, that behaviour is set up
    // again.
    if (clipEnabled) {
        const bool xRefused = !MoveAllowed(play, x, prevY);
        if (xRefused) x = prevX;
        const bool yRefused = !MoveAllowed(play, x, y);
        if (yRefused) y = prevY;
        if (xRefused && yRefused && action && action == DefaultAction) action->setup(play);
    }

    // Counts ticks in a row with no move after clipping.
    stillTicks = (x == prevX && y == prevY) ? stillTicks + 1 : 0;
    fresh = 0;
    // Removal is marked here and carried out by the object list later.
    if (remove && world) world->objects.MarkForRemoval(this);
}

// Three tests must pass: the talk key is down, the hero's frame rectangle overlaps talkArea around
// the monster, and the hero faces the monster.
bool tMonster::HeroTalks(PlayContext& play, const tobj& heroObject) const {
    const auto* hero = dynamic_cast<const tPlayer*>(&heroObject);
    if (!hero || !TalkKeyDown(play)) return false;
    // The hero's facing point: the rectangle of his current frame around his position.
    const int32_t w = hero->currentFrame.Empty() ? hero->width : hero->currentFrame.Width;
    const int32_t h = hero->currentFrame.Empty() ? hero->height : hero->currentFrame.Height;
    const Rect heroRect{hero->x - w / 2, hero->y - h / 2, hero->x + w / 2, hero->y + h / 2};
    const Rect area{x + talkArea.left, y + talkArea.top, x + talkArea.right, y + talkArea.bottom};
    if (!Overlap(heroRect, area)) return false;
    // Example: a hero 30 pixels to the right and facing left passes; the same hero facing right
    // does not.
    return (hero->x > x && hero->facing == FacingLeft) || (hero->x < x && hero->facing == FacingRight) ||
           (hero->y > y && hero->facing == FacingUp) || (hero->y < y && hero->facing == FacingDown);
}

// The monster turns to face the hero: hero facing 1 (right) gives talkFacing 3 (left).
void tMonster::StartTalk(const tobj& heroObject) {
    const auto* hero = dynamic_cast<const tPlayer*>(&heroObject);
    talkFacing = uint8_t(((hero ? hero->facing : 0) + 2) % 4);
    changeaction(TalkAction);
}

// For each other object, the monster is pushed off hostile objects, stopped against the hero, then
// hit or talked to. The distance to the hero then decides between chase and default.
void tMonster::checkhits(PlayContext& play) {
    if (!play.World) return;
    tobjlist& objects = play.World->objects;
    const int32_t s = speed;
    for (tobj* other = objects.First(); other; other = objects.Next()) {
        if (other == this) continue;
        // The monster's own rectangle is stretched 15 pixels up and 25 down for this test.
        if (other->hostileFlag && Overlap(CentreRect(*other), CentreRect(*this, 15, 25))) {
            if (other->id != IdHitField && other->id != IdProjectile && !pinned && knockable) {
                // The push starts from the previous position, one diagonal step of speed per
                // facing: facing 0 with speed 3 gives (prevX+3, prevY+3).
                static constexpr int32_t kPush[4][2] = {{1, 1}, {1, -1}, {-1, -1}, {-1, 1}};
                x = prevX + kPush[facing & 3][0] * s;
                y = prevY + kPush[facing & 3][1] * s;
                blocked = 1;
            } else {
                blocked = 0;
            }
        } else {
            blocked = 0;
        }
        const bool isHero = other->id == IdHero;
        if (isHero) {
            enemy = other;
            // The first contact of a fresh monster moves it 20 pixels right. After that, the move
            // along the monster's facing axis is undone.
            if (Overlap(HitRect(*this, 5, 15, 25), HitRect(*other, 5))) {
                if (fresh) {
                    fresh = 0;
                    x += 20;
                }
                if (facing == FacingDown || facing == FacingUp)
                    y = prevY;
                else
                    x = prevX;
            }
        }
        // A real overlap goes to hitobject; otherwise the hero may start a talk, or the distance
        // to him changes the behaviour.
        if (other->Overlaps(*this)) {
            hitobject(play, *other);
        } else if (isHero) {
            if (TalkAction && HeroTalks(play, *other)) {
                StartTalk(*other);
                continue;
            }
            // Beyond sight the monster goes back to the default unless chaseLock is set, or it is
            // waiting or already on the default. Within sight, a monster on the default starts to
            // chase.
            const int32_t d = DistanceTo(*other);
            if (d > sightRange) {
                if (returnToDefault && !chaseLock && action != WaitAction && action != DefaultAction) {
                    pinned = 0;
                    changeaction(DefaultAction);
                }
            } else {
                chaseLock = 0;
                if (returnToDefault && action == DefaultAction) {
                    pinned = 0;
                    changeaction(ChaseAction);
                    enemy = other;
                }
            }
        }
    }
}

// Like checkhits, but here contact with the hero can lead to an attack, and the push from hostile
// objects uses the opposite signs and adds to the current position.
void tMonster::checkhitwithtalk(PlayContext& play) {
    if (!play.World) return;
    tobjlist& objects = play.World->objects;
    const int32_t s = speed;
    for (tobj* other = objects.First(); other; other = objects.Next()) {
        if (other == this) continue;
        if (other->id == IdHero) {
            enemy = other;
            if (Overlap(HitRect(*this, 5, 15, 25), HitRect(*other, 5))) {
                // The threshold falls as aggression rises: aggression 0 gives 125, aggression 3
                // gives 50. contactTicks is reset to 1 and counts only the ticks spent in contact.
                if (contactTicks > 100 / (aggression + 1) + 25) {
                    changeaction(AttackAction);
                    contactTicks = 1;
                }
                x = prevX;
                y = prevY;
                if (fresh) {
                    fresh = 0;
                    x += 20;
                }
                ++contactTicks;
            }
        } else if (other->hostileFlag) {
            // Hostile objects push only a knockable monster.
            if (Overlap(CentreRect(*other), CentreRect(*this, 15, 25)) && knockable) {
                static constexpr int32_t kPush[4][2] = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
                x += kPush[facing & 3][0] * s;
                y += kPush[facing & 3][1] * s;
                blocked = 1;
            } else {
                blocked = 0;
            }
        }
    }
}

void tMonster::hitobject(PlayContext& play, tobj& obj) {
    if (obj.id == IdHero && TalkAction && HeroTalks(play, obj)) {
        StartTalk(obj);
    } else if ((obj.id == IdHitField || obj.id == IdProjectile) && !dying) {
        // One stroke hurts once, however many hit tests of a tick see it; seen again it only keeps the
        // hurt behaviour asked for.
        if (&obj != lastStroke_) {
            // Pointer identity stands for the stroke, so the same field or shot seen again in this
            // tick does no more damage.
            lastStroke_ = &obj;
            int32_t damage = 0;
            lastKnockBack = 0;
            if (auto* shot = dynamic_cast<tProjectile*>(&obj)) {
                shot->hitFlag = 1;
                damage = shot->power;
            } else if (auto* field = dynamic_cast<tField*>(&obj)) {
                damage = field->value;
                lastKnockBack = field->knockBack;
            }
            // A monster struck before it has seen anyone turns toward the hero who struck it.
            if (!enemy) enemy = FindHero(play);
            // Struck from beyond sight range, chaseLock stops the sight test in checkhits from
            // sending the monster straight back to its default behaviour.
            chaseLock = enemy && DistanceTo(*enemy) > sightRange;
            pinned = 0;
            hitPoints -= damage;
            lastDamage = damage;
            ++hitCount;
        }
        if (knockable) changeaction(HitAction);
    } else if (obj.id == IdMonsterWall) {
        x = prevX;
        if (obj.Overlaps(*this)) y = prevY;
    }
    // Dying once: asking for the dying behaviour again would drop and award a second time.
    if (hitPoints <= 0 && !(DeathAction && (action == DeathAction || dying))) {
        // pinned makes the dying monster a wall to the hero, as HeldInPlace reports.
        hitPoints = 0;
        pinned = 1;
        changeaction(DeathAction);
    } else if (hitPoints < 0) {
        hitPoints = 0;
    }
}

// Frames more than one sprite size off screen are skipped. The shadow stays at ground level while
// the frame is raised by jumpHeight.
void tMonster::draw(PlayContext& play) {
    drawShadow = 1;
    if (!frame || frame->Empty()) return;
    const int32_t sx = x - play.ViewX + drawX, sy = y - play.ViewY + drawY;
    if (sx < -width || sy < -height || sx > play.BackSprite.Width + width ||
        sy > play.BackSprite.Height + height)
        return;
    if (jumpHeight > 0) {
        const TSprite& shadow = shadows[size_t(facing & 3)];
        if (!shadow.Empty()) DrawSprite(play.BackSprite, sx, sy, shadow, true, BlitSourceKey);
    }
    DrawSprite(play.BackSprite, sx, sy - jumpHeight, *frame, true, BlitSourceKey);
}

// While dying, the last damage is printed 25 pixels above the monster's screen position.
void tMonster::drawstatus(PlayContext& play) {
    if (!dying || play.BackSprite.Empty()) return;
    char text[16];
    std::snprintf(text, sizeof text, "%d", int(lastDamage));
    const ClipRect clip{0, 0, play.BackSprite.Width, play.BackSprite.Height};
    DrawString(text, x - play.ViewX, y - play.ViewY - 25, clip, play.GameFont, play.BackSprite);
}

} // namespace kov
