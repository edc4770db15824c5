/*
 * Runs the hero each tick. tPlayer::calc reads input, runs the current tPlayerAction, clips
 * movement against tiles and map edges, scrolls the camera and handles touched objects; draw and
 * drawstatus then paint him and the status. Actions are owned in actions_ and referenced through
 * slot pointers such as action, NewAction and LastAction. Replaced actions and props wait in
 * retired_ and retiredProps_ until the next calc, because the one being replaced may be running.
 * Equipping rebuilds the attack, tool and item actions from props, and menu and script hooks go
 * through seams callbacks, each tested before use.
 */
#include "actors/Player.h"

#include "actors/Monster.h"
#include "actors/PlayerActions.h"
#include "audio/AmbientSounds.h"
#include "audio/MusicPlayer.h"
#include "audio/SoundList.h"
#include "core/IntUtils.h"
#include "items/ItemServices.h"
#include "items/PlayerStatus.h"
#include "platform/VirtualKeys.h"
#include "render/Blit.h"
#include "render/SpriteCache.h"
#include "world/MapObjects.h"
#include "world/PlayContext.h"
#include "world/Script.h"
#include "world/World.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace kov {
namespace {

// Offset from the hero's position to the tile he faces, indexed by facing & 3; TileInFront reads
// it.
constexpr std::array<FacingOffset, 4> kFacingProbe{{{-3, 50}, {24, 16}, {-3, -20}, {-24, 16}}};

constexpr int32_t kScreenW = 640;
// MoveCamera keeps the hero between a quarter of the screen width (160) and this screen x.
constexpr int32_t kRightThreshold = 480;

// One corner slide: with its key held and its target open, the hero is moved diagonally from his
// old position by one speed step on each axis.
struct Slide {
    bool (*key)(const tPlayer&);
    int32_t nx, ny; // neighbour point from the hero
    int32_t tx, ty; // target from the old position, in multiples of the speed
};
bool Left(const tPlayer& p) {
    return p.keyLeft;
}
bool Right(const tPlayer& p) {
    return p.keyRight;
}
bool Up(const tPlayer& p) {
    return p.keyUp;
}
bool Down(const tPlayer& p) {
    return p.keyDown;
}

// The eight corner slides, tried in this order.
constexpr Slide kSlides[8] = {
    {Left, -32, 0, -1, -1}, {Down, 32, 40, 1, 1},   {Left, -32, 32, -1, 1}, {Up, 32, -16, 1, -1},
    {Right, 32, 0, 1, -1},  {Down, -32, 40, -1, 1}, {Right, 32, 32, 1, 1},  {Up, -32, -16, -1, -1},
};

// A typed code and what it does to the hero when the key buffer ends with it.
struct CheatCode {
    std::string_view code;
    void (*apply)(tPlayer&);
};
// Scanned in order; the first match is applied and the buffer cleared, so one typing applies one
// code.
constexpr CheatCode kCheatCodes[] = {
    {"ROCKSALT", [](tPlayer& p) { p.stats.hitPoints = 666; }},
    {"MIDASOK", [](tPlayer& p) { p.stats.gold = 9999; }},
    {"HT TZLKT AA BHOWX", [](tPlayer& p) { p.stats.hitPoints = 999; }},
    {"GIVE FIZZ", [](tPlayer& p) { p.speed = uint8_t(p.speed << 1); }},
};

// Equal ignoring letter case, without making a copy (drawing runs every frame).
bool SameLetters(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

int32_t CellOf(int32_t pixel) {
    // Rounds toward negative infinity rather than toward zero, so a pixel just left of or above
    // the map lands in cell -1, not 0. Example: -1 gives -((1 + kCellSize - 1) / kCellSize) = -1.
    return pixel >= 0 ? pixel / kCellSize : -((-pixel + kCellSize - 1) / kCellSize);
}

// Held combines keyboard and joystick, while KeyHeld and PadHeld read one alone; CheckActions
// needs the lift key by itself for standing and turning.
bool Held(const PlayContext& play, PlayAction action) {
    return play.Controls.Held(action, play.KeyState, play.Joystick.get());
}
bool KeyHeld(const PlayContext& play, PlayAction action) {
    return play.Controls.KeyHeld(action, play.KeyState);
}
bool PadHeld(const PlayContext& play, PlayAction action) {
    return play.Controls.PadHeld(action, play.Joystick.get());
}
bool Walks(const PlayContext& play, PlayAction direction) {
    return play.Controls.DirectionHeld(direction, play.KeyState, play.Joystick.get());
}

} // namespace

// Scales the blow by the percentage left after armour and defence. Example: 25 with armour 30 and
// defence 10 gives 25 x 60 x 0.01 = 15; 5 with 50 and 0 gives 2.5, which becomes 2.
int32_t HeroDamage(int32_t amount, int32_t armourDefence, int32_t defence) {
    const double value = double(amount) * double(100 - int64_t(armourDefence) - defence) * 0.01;
    // The default rounding mode sends halves to even. Armour and defence past 100 stop a blow; they
    // never turn it into healing.
    return std::max(0, int32_t(std::nearbyint(value)));
}

// ---- creation

// Room for what the hero makes during play: shots, hit fields, thrown things.
constexpr int kReservedShots = 16, kReservedFields = 16, kReservedThrows = 4;

// Reserves memory blocks for the objects he spawns, loads the status sprites and takes the hero
// id; subclasses set his size, speed and actions.
tPlayer::tPlayer(PlayContext& play, int32_t x_, int32_t y_) : play_(play) {
    ReserveBlocks(sizeof(tGenericProjectile), kReservedShots);
    ReserveBlocks(sizeof(tField), kReservedFields);
    ReserveBlocks(sizeof(tThrowItem), kReservedThrows);
    stats.gold = 0;
    canLift = false;
    x = x_;
    y = y_;
    id = IdHero;
    keep = 69;
    clipEnabled = actionsEnabled = true;
    holding = false;
    activeFlag = 1;
    LoadStatusImages(play);
    hostileFlag = 1;
}

// Releases the sets LoadStatusImages loaded, and the game-over picture only if drawstatus loaded
// it; without a cache, nothing was loaded.
tPlayer::~tPlayer() {
    titemlist* cache = play_.SpriteCache.get();
    if (!cache) return;
    cache->ReleaseSpriteSet(kovpuImages.data(), 3, "kovpu");
    cache->ReleaseSpriteSet(defaultImages.data(), 1, "default");
    cache->ReleaseSpriteSet(&stats.images.hpointsImage, 0, "hpoints");
    cache->ReleaseSpriteSet(&stats.images.toolImage, 0, "tool01");
    cache->ReleaseSpriteSet(&stats.images.goldImage, 0, "gold");
    cache->ReleaseSpriteSet(&stats.images.boxImage, 0, "box01");
    if (gameOverLoaded_) cache->ReleaseSpriteSet(&stats.images.gameOverImage, 0, "gameover");
}

void tPlayer::LoadStatusImages(PlayContext& play) {
    titemlist* cache = play.SpriteCache.get();
    if (!cache) return;
    cache->LoadSpriteSet(kovpuImages.data(), 3, false, "kovpu");
    cache->LoadSpriteSet(defaultImages.data(), 1, false, "default");
    cache->LoadSpriteSet(&stats.images.hpointsImage, 0, false, "hpoints");
    cache->LoadSpriteSet(&stats.images.toolImage, 0, false, "tool01");
    cache->LoadSpriteSet(&stats.images.goldImage, 0, false, "gold");
    cache->LoadSpriteSet(&stats.images.boxImage, 0, false, "box01");
}

// Takes ownership and answers the raw pointer the action slots hold; the action lives as long as
// actions_ or retired_ keeps it.
tPlayerAction* tPlayer::Own(std::unique_ptr<tPlayerAction> newAction) {
    actions_.push_back(std::move(newAction));
    return actions_.back().get();
}

// Installs the new action in slot (or empties it for null) and moves the old one to retired_,
// which calc empties at the start of the next tick. action, NewAction or LastAction still pointing
// at the old action is redirected: the running one falls back to DefaultAction, the others to
// null.
void tPlayer::Replace(tPlayerAction*& slot, std::unique_ptr<tPlayerAction> newAction) {
    tPlayerAction* old = slot;
    slot = newAction ? Own(std::move(newAction)) : nullptr;
    if (!old) return;
    // The old action may be running this very tick: it is freed when the next tick starts.
    for (auto it = actions_.begin(); it != actions_.end(); ++it) {
        if (it->get() != old) continue;
        retired_.push_back(std::move(*it));
        actions_.erase(it);
        break;
    }
    // Replaced while it runs (equipping in the middle of a stroke): it never reaches its end, which would
    // give the action keys back.
    if (action == old) {
        actionsEnabled = true;
        cutTile1Shown = cutTile2Shown = false;
    }
    for (tPlayerAction** ref : {&action, &NewAction, &LastAction})
        if (*ref == old) *ref = ref == &action ? DefaultAction : nullptr;
}

void tPlayer::SetAttackWeapon(PlayContext& play, std::unique_ptr<tProp> weapon) {
    // The old prop is parked rather than freed, because the replaced attack action was built on a
    // reference to it and may still run this tick.
    if (swordProp) retiredProps_.push_back(std::move(swordProp));
    swordProp = std::move(weapon);
    Replace(AttackAction,
            swordProp ? std::make_unique<tAttackAction>(play, *this, StrokeSheet(*swordProp), *swordProp)
                      : nullptr);
}

void tPlayer::SetToolItem(PlayContext& play, std::unique_ptr<tProp> tool) {
    if (toolProp) retiredProps_.push_back(std::move(toolProp));
    toolProp = std::move(tool);
    std::unique_ptr<tPlayerAction> toolAction;
    if (toolProp) {
        // A tool that shoots uses the attack stroke; any other tool is used like an item, with the
        // walking sheet.
        if (toolProp->Shoots())
            toolAction = std::make_unique<tAttackAction>(play, *this, StrokeSheet(*toolProp), *toolProp);
        else
            toolAction = std::make_unique<tItemAction>(play, *this, "walk01", *toolProp);
    }
    Replace(ToolAction, std::move(toolAction));
}

void tPlayer::SetUseItem(PlayContext& play, std::unique_ptr<tProp> item) {
    if (itemProp) retiredProps_.push_back(std::move(itemProp));
    itemProp = std::move(item);
    Replace(ItemAction, itemProp ? std::make_unique<tItemAction>(play, *this, "walk01", *itemProp) : nullptr);
}

const char* tPlayer::StrokeSheet(const tProp& weapon) {
    // The stroke with the blade painted in his hand, or without it for a weapon drawn with its own sprite.
    return weapon.HasOwnSprite() ? "strike01" : "swing01";
}

void tPlayer::DropLostEquipment(PlayContext& play) {
    // An item that left the inventory (used up, taken by a script) takes its action with it.
    if (swordProp && stats.equipment.Sword() != swordProp->Number()) SetAttackWeapon(play, nullptr);
    if (toolProp && stats.equipment.Tool() != toolProp->Number()) {
        SetToolItem(play, nullptr);
        stats.images.toolIcon = {};
    }
    // The use item is dropped only while its action is not the one running.
    if (itemProp && !stats.PlayerResourceList.FindItem(itemProp->Number()) && action != ItemAction)
        SetUseItem(play, nullptr);
}

// Sets his size, speed and collision box, builds his fixed actions with walking as both default
// and current, then calls GainLevel from level 0 and fills his hit points.
tTeenPlayer::tTeenPlayer(PlayContext& play, int32_t x_, int32_t y_) : tPlayer(play, x_, y_) {
    width = 16;
    height = 30;
    speed = 4;
    box = Box{-13, 36, 13, 10};
    DefaultAction = action = Own(std::make_unique<tWalk>(play, *this, "walk01"));
    RunAction = Own(std::make_unique<tRun>(play, *this, "run01"));
    DeathAction = Own(std::make_unique<tDie>(play, *this, "kovhit2"));
    WaitAction = Own(std::make_unique<tWait>(play, *this, "stand01"));
    HitAction = Own(std::make_unique<tHit>(play, *this, "kovhit2"));
    PickUpAction = Own(std::make_unique<tPickUp>(play, *this, "pickup01"));
    ThrowAction = Own(std::make_unique<tThrow>(play, *this, "pickup01"));
    LeapAction = Own(std::make_unique<tLeap>(play, *this, "kovhit2"));
    controlsEnabled = clipEnabled = true;
    holding = false;
    stats.magic = 0;
    stats.gold = 0;
    stats.showMessage = false;
    stats.messageText.clear();
    stats.equipment = equipment_record{};
    stats.level = 0;
    GainLevel(play, stats, kPlayerInfoFile);
    stats.hitPoints = stats.maxHitPoints;
}

// ---- small helpers

int32_t tPlayer::Damage(int32_t amount) const {
    return HeroDamage(amount, stats.armourDefence, stats.defence);
}

// Hit points stop at zero; this does not end the game itself.
void tPlayer::TakeDamage(int32_t amount) {
    stats.hitPoints = std::max(0, stats.hitPoints - Damage(amount));
}

void tPlayer::Heal(int32_t n) {
    // SaturatingAdd keeps a large heal from wrapping before the cap to maxHitPoints.
    stats.hitPoints = std::min(SaturatingAdd(stats.hitPoints, n), stats.maxHitPoints);
}

void tPlayer::ShowStatusMessage(const std::string& text) {
    stats.messageText = text;
    stats.showMessage = true;
    stats.messageTicks = 0;
}

bool tPlayer::Open(const PlayContext& play, int32_t px, int32_t py, uint32_t levelWord) const {
    const tlevel* level = play.World ? play.World->current.get() : nullptr;
    // Open only when the collision test answers exactly 1; with no level, everything counts as
    // blocked.
    return level && CollisionTest(px, py, box, levelWord, *level, play.Tiles) == 1;
}

int32_t tPlayer::ScreenX(const PlayContext& play) const {
    return x - play.ViewX;
}

bool tPlayer::SoundOn(const PlayContext& play) const {
    return play.SoundEnabled;
}

void tPlayer::PlayPanned(PlayContext& play, const std::string& sound) {
    if (SoundOn(play)) play.PlaySound(sound, PanForX(ScreenX(play)));
}

bool tPlayer::Attacking() const {
    return action && (action == AttackAction || action == DoItAction || action == ToolAction);
}

// Also sets GameOver; calc sets it again on every tick while dead.
void tPlayer::Die(PlayContext& play) {
    changeaction(DeathAction);
    dead = true;
    play.GameOver = true;
}

// ---- one tick

void tPlayer::calc(PlayContext& play) {
    // Actions and props retired during the last tick are freed here, before anything can run them.
    retired_.clear();
    retiredProps_.clear();
    DropLostEquipment(play);
    TileInFront(play);
    // Taken before input and the action move him; clipping, the monster wall and pushing all undo
    // back to this point.
    prevX = x;
    prevY = y;
    // A message counts ticks from ShowStatusMessage and hides once the count passes kMessageTicks.
    if (stats.showMessage && stats.messageTicks > kMessageTicks) {
        stats.showMessage = false;
        stats.messageTicks = 0;
    } else if (stats.showMessage) {
        ++stats.messageTicks;
    }
    if (controlsEnabled) controls(play);
    if (actionsEnabled) {
        CheckActions(play);
    } else if (dead && (play.KeyBuffer.lastkey() & 0xFF) == vk::Escape) {
        // The dying action turns the action keys off for good; Escape still leaves the game-over picture.
        if (play.Ambient) play.Ambient->AmbientSoundsOn = false;
        play.KeyBuffer.ClearKey();
        play.Request = PlayRequest::MainMenu;
    }
    // When the hurt time runs out, he is active again and odd coordinates round up to even.
    if (hurtTicks > 0 && --hurtTicks == 0) {
        activeFlag = 1;
        x += x & 1;
        y += y & 1;
    }
    // Standing without a direction in the default action for more than kIdleTicks ticks switches
    // to waiting.
    if (!anyDirection && action == DefaultAction)
        ++idleTicks;
    else
        idleTicks = 0;
    if (idleTicks > kIdleTicks) {
        changeaction(WaitAction);
        idleTicks = 0;
    }
    // The current action runs first. A pending NewAction then takes over, with the old one kept in
    // LastAction and the new one's setup run at once.
    if (action) action->call(play);
    if (NewAction) {
        LastAction = action;
        action = NewAction;
        action->setup(play);
        NewAction = nullptr;
    }
    // With clipping off he counts as at an edge; an edge exit also answers true. Either way the
    // camera does not follow this tick.
    const bool edge = clipEnabled ? checkclip(play, prevX, prevY) : true;
    if (!edge) MoveCamera(play);
    // One GainLevel per tick while experience exceeds the next threshold, and none once level
    // passes 12.
    if (stats.experience > stats.nextLevelExperience && stats.level <= 12)
        GainLevel(play, stats, kPlayerInfoFile);
    CheckHits(play);
    // The win condition is read from the world's variables on every tick.
    if (play.World && script::ConditionHolds("gamewin = true", play.World->variables) && seams.StartEnding)
        seams.StartEnding(play);
    if (dead) play.GameOver = true;
}

// A marked tile ahead can be lifted. A usable one is swapped for its first use tile, and so is
// every usable tile up to four rows above it and one column to either side.
void tPlayer::TileInFront(PlayContext& play) {
    tlevel* level = play.World ? play.World->current.get() : nullptr;
    if (!level) return;
    const int32_t column = CellOf(x + kFacingProbe[facing & 3].x);
    const int32_t row = CellOf(y + kFacingProbe[facing & 3].y);
    const int32_t tile = level->GetTile(column, row);
    // Tile numbers outside the table are ignored.
    if (tile < 0 || tile >= kTileTableSize) return;
    const TileRecord& record = play.Tiles.tiles[size_t(tile)];
    if (record.MarkFlag == 1) {
        facedTile = uint32_t(tile);
        canLift = true;
    }
    if (record.UseFlag != 1) return;
    auto use = [&](int32_t c, int32_t r) {
        const int32_t t = level->GetTile(c, r);
        if (t < 0 || t >= kTileTableSize) return;
        const TileRecord& rec = play.Tiles.tiles[size_t(t)];
        if (rec.UseFlag == 1) level->SetTile(c, r, rec.UseTiles[0]);
    };
    use(column, row);
    for (int32_t i = 0; i <= 1; ++i)
        for (int32_t j = 0; j <= 4; ++j) {
            use(column + i, row - j);
            use(column - i, row - j);
        }
}

void tPlayer::controls(PlayContext& play) {
    play.PollJoystick();
    // While the attack latch holds, the direction flags keep their last values, so a stroke, lift
    // or throw keeps the direction he had.
    if (attackLatch) return;
    keyLeft = Walks(play, PlayAction::Left);
    keyRight = Walks(play, PlayAction::Right);
    keyUp = Walks(play, PlayAction::Up);
    keyDown = Walks(play, PlayAction::Down);
    anyDirection = keyLeft || keyRight || keyUp || keyDown;
}

// Help, save and load are tested first. The latches clear only when no lift, attack or tool key or
// button is held, so a held key never starts a second stroke.
void tPlayer::CheckActions(PlayContext& play) {
    // The player's bindings (input/Controls.h); by default Ctrl, Space, Alt and buttons 3, 3, 1.
    const bool swordKey = KeyHeld(play, PlayAction::Sword), liftKey = KeyHeld(play, PlayAction::Lift),
               toolKey = KeyHeld(play, PlayAction::Tool);
    const bool swordPad = PadHeld(play, PlayAction::Sword), liftPad = PadHeld(play, PlayAction::Lift),
               toolPad = PadHeld(play, PlayAction::Tool);
    const bool lift = liftKey || liftPad, sword = swordKey || swordPad, tool = toolKey || toolPad;
    // 1. Help, save and load (F1, F2, F3), or the latches let go.
    if (Held(play, PlayAction::Help)) {
        if (seams.OpenHelp) seams.OpenHelp(play, *this);
    } else if (Held(play, PlayAction::Save)) {
        if (seams.OpenSave) seams.OpenSave(play, *this);
    } else if (Held(play, PlayAction::Load)) {
        if (seams.OpenLoad) seams.OpenLoad(play, *this);
    } else if (!lift && !sword && !tool) {
        attackLatch = toolLatch = 0;
    }
    // 2. Escape: to the menu, with the ambient sounds kept for the way back.
    if ((play.KeyBuffer.lastkey() & 0xFF) == vk::Escape) {
        if (play.Ambient) {
            play.Ambient->AmbientSoundsSaved = play.Ambient->AmbientSoundsOn;
            play.Ambient->AmbientSoundsOn = false;
        }
        play.KeyBuffer.ClearKey();
        play.Request = PlayRequest::MainMenu;
    }
    // 3-7. Lift, throw, attack, tool, toggles.
    const bool musicKey = Held(play, PlayAction::Music), soundKey = Held(play, PlayAction::Sound);
    // Music and sound toggle on the press, not while held, by comparing with last tick's state.
    const bool musicPressed = musicKey && !musicKeyWasDown, soundPressed = soundKey && !soundKeyWasDown;
    musicKeyWasDown = musicKey;
    soundKeyWasDown = soundKey;
    // The inventory's key (or button) still held from closing the inventory, or any screen over the play,
    // does not open it.
    if (play.Gui.Stops != guiStopsSeen) {
        guiStopsSeen = play.Gui.Stops;
        inventoryKeyWasDown = true;
    }
    const bool inventoryKey = Held(play, PlayAction::Inventory);
    const bool inventoryPressed = inventoryKey && !inventoryKeyWasDown;
    inventoryKeyWasDown = inventoryKey;
    // At most one of lift, throw, attack, tool or the toggles happens per tick. Lifting needs the
    // liftable tile TileInFront found, and the attack key is ignored on the first tick after
    // construction.
    if (lift && canLift && !attackLatch && !holding) {
        attackLatch = 1;
        canLift = false;
        changeaction(PickUpAction);
    } else if (lift && holding && !attackLatch) {
        changeaction(ThrowAction);
        attackLatch = 1;
    } else if (firstTickDone && sword && !attackLatch) {
        // With the tool latched, the attack key only sets both latches.
        if (!toolLatch) changeaction(AttackAction);
        attackLatch = toolLatch = 1;
    } else if (tool) {
        if (!toolLatch) changeaction(ToolAction);
        toolLatch = 1;
    } else {
        if (musicPressed && play.MediaPlayer1) {
            MusicPlayer& music = *play.MediaPlayer1;
            music.MusicEnabled = !music.MusicEnabled;
            if (!music.MusicEnabled)
                music.StopMusic();
            else if (play.World && play.World->current)
                music.PlayMusic("music\\" + play.World->current->info.music + ".mid");
        }
        if (soundPressed) play.SoundEnabled = !play.SoundEnabled;
        if (inventoryPressed && seams.OpenInventory) seams.OpenInventory(play, *this);
    }
    // 8. Run.
    const bool runKey = Held(play, PlayAction::Run);
    bool ran = false;
    // Running starts on the run key with a direction, unless carrying or using a tool. It stops
    // when no direction is held, or when the run key is let go outside a stroke or tool use.
    if (!holding && runKey && !runFlag && anyDirection && !toolLatch) {
        runFlag = true;
        changeaction(RunAction);
        ran = true;
    } else if (runFlag && !anyDirection) {
        runFlag = false;
        changeaction(DefaultAction);
        ran = true;
    } else if (runFlag && !runKey && !attackLatch && !toolLatch) {
        runFlag = false;
        changeaction(DefaultAction);
        ran = true;
    }
    // 9. Stand and turn.
    if (!ran && !attackLatch && liftKey && anyDirection && !holding) {
        anyDirection = false;
        changeaction(WaitAction);
    }
    // 10-12.
    CheckCheatCodes(play);
    if (refreshInventory && seams.InventoryExists && seams.InventoryExists(play)) {
        if (seams.RefreshInventory) seams.RefreshInventory(play, *this);
        refreshInventory = false;
    }
    firstTickDone = true;
}

void tPlayer::CheckCheatCodes(PlayContext& play) {
    if (play.KeyBuffer.Count() == 0) return;
    // Checked every step: the queue is compared in place rather than copied into a string.
    for (const CheatCode& cheat : kCheatCodes) {
        if (play.KeyBuffer.EndsWithUpper(cheat.code)) {
            cheat.apply(*this);
            play.KeyBuffer.ClearKey();
            return;
        }
    }
}

// ---- clipping

bool tPlayer::EdgeExit(PlayContext& play) {
    tworld& world = *play.World;
    const tlevel& level = *world.current;
    // One edge is tried per tick, in the order left, right, top, bottom; the bottom edge triggers
    // 10 pixels sooner than the others.
    const int32_t pw = level.pixelWidth, ph = level.pixelHeight;
    // The neighbour names are copied: a successful change replaces the level they come from. Leaving by
    // the left or top edge the hero arrives at the far side of the neighbour, so the shift is the size of
    // the map he arrives in (known once the change has built it); by the right or bottom edge it is the
    // size of the map he leaves.
    if (x < width) {
        if (!level.info.left.empty() &&
            world.ChangeLevel(std::string(level.info.left), pw, 0, this, EffectNone, 0)) {
            world.shiftX = world.pending->pixelWidth;
            x -= 2 * width;
            return true;
        }
    } else if (x > pw - width) {
        if (!level.info.right.empty() &&
            world.ChangeLevel(std::string(level.info.right), -pw, 0, this, EffectNone, 0)) {
            x += 2 * width;
            return true;
        }
    } else if (y < height) {
        if (!level.info.up.empty() &&
            world.ChangeLevel(std::string(level.info.up), 0, 0, this, EffectNone, ph)) {
            world.shiftY = world.pending->pixelHeight;
            y -= height;
            return true;
        }
    } else if (y + 10 > ph - height) {
        if (!level.info.down.empty() &&
            world.ChangeLevel(std::string(level.info.down), 0, 0, this, EffectNone, -ph)) {
            y += 2 * height;
            return true;
        }
    }
    return false;
}

// Tries each slide whose key is held, in kSlides order; with needShapeOne, the neighbour tile must
// also have shape 1. Example: speed 4, left held, old position (100, 200): the first slide tries
// (96, 196).
bool tPlayer::TrySlides(PlayContext& play, int32_t oldX, int32_t oldY, bool needShapeOne) {
    const tlevel& level = *play.World->current;
    const int32_t s = speed;
    for (const Slide& slide : kSlides) {
        if (!slide.key(*this)) continue;
        if (needShapeOne) {
            const int32_t t = level.GetTile(CellOf(x + slide.nx), CellOf(y + slide.ny));
            if (t < 0 || t >= kTileTableSize || play.Tiles.tiles[size_t(t)].Shape != 1) continue;
        }
        const int32_t tx = oldX + slide.tx * s, ty = oldY + slide.ty * s;
        if (!Open(play, tx, ty)) continue;
        x = tx;
        y = ty;
        return true;
    }
    return false;
}

// Answers true only after an edge exit has changed the level; every other outcome, a ledge leap
// included, answers false.
bool tPlayer::checkclip(PlayContext& play, int32_t oldX, int32_t oldY) {
    if (!play.World || !play.World->current) return false;
    const tlevel& level = *play.World->current;
    // 1. Ledges.
    auto terrain = [&](int32_t column, int32_t row) -> int {
        const int32_t t = level.GetTile(column, row);
        return t < 0 || t >= kTileTableSize ? 0 : play.Tiles.tiles[size_t(t)].Terrain;
    };
    const int t1 = terrain(CellOf(x), CellOf(y)), t2 = terrain(CellOf(x), CellOf(y) + 1);
    const bool movingDown = y > oldY, movingUp = y < oldY, vertical = movingDown || movingUp;
    // A ledge is met by moving down onto terrain 3 below, right onto 2 or left onto 1 without
    // vertical movement, or up with 4 below. leapLock then stops clipping until it is cleared.
    if (!leapLock && ((movingDown && t2 == 3) || (x > oldX && !vertical && t1 == 2) ||
                      (x < oldX && !vertical && t1 == 1) || (movingUp && t2 == 4))) {
        changeaction(LeapAction);
        leapLock = true;
        return false;
    }
    // 2. No clipping in the air.
    if (leapLock) return false;
    // 3. Off the map: into the neighbour.
    const uint8_t r = CollisionTest(x, y, box, kMoveLevelWord, level, play.Tiles);
    if (r == kOffMap && EdgeExit(play)) return true;
    // 1 means the new spot is open; any other answer goes to sliding, and 28 makes the slides
    // require a shape-1 neighbour.
    if (r == 1) return false;
    // 4-5. Corner slides, then the fall-back: keep each coordinate only where it is open. (An edge
    // without a neighbour falls back too, so the hero never walks off the map.)
    if (!TrySlides(play, oldX, oldY, r == 28)) {
        const int32_t newX = x, newY = y;
        // Example: moving from (100, 100) to (104, 96) against a wall above keeps x at 104 and
        // puts y back to 100.
        if (!Open(play, newX, oldY)) x = oldX;
        if (!Open(play, oldX, newY)) y = oldY;
    }
    return false;
}

// Scrolls so his screen position stays within 160 to 480 across and 160 to 320 down, then clamps
// the camera to the map. Example: screen x 500 moves the camera 20 right.
void tPlayer::MoveCamera(PlayContext& play) {
    const tlevel* level = play.World ? play.World->current.get() : nullptr;
    if (!level) return;
    const int32_t sx = x - play.CameraX, sy = y - play.CameraY;
    if (sx < kScreenW / 4)
        play.CameraX -= kScreenW / 4 - sx;
    else if (sx > kRightThreshold)
        play.CameraX += sx - kRightThreshold;
    if (sy < kScreenW / 4)
        play.CameraY -= kScreenW / 4 - sy;
    else if (sy > kScreenW / 2)
        play.CameraY += sy - kScreenW / 2;
    Clamp(play.CameraX, 0, level->pixelWidth - play.BackSprite.Width);
    Clamp(play.CameraY, 0, level->pixelHeight - play.BackSprite.Height);
    play.ViewX = play.CameraX;
    play.ViewY = play.CameraY;
}

// ---- touching things

void tPlayer::CheckHits(PlayContext& play) {
    if (!play.World) return;
    tobjlist& objects = play.World->objects;
    onGiver_ = false;
    // The field stood on last tick is remembered, so StepsOnto can tell a new step from standing
    // still.
    filmFieldLastTick_ = filmFieldHere_;
    filmFieldHere_ = nullptr;
    for (tobj* obj = objects.First(); obj; obj = objects.Next()) {
        if (obj == this) continue;
        if (obj->Overlaps(*this)) {
            const uint32_t changes = play.World->levelChanges;
            HitObject(play, *obj);
            // A level change has just freed this level's objects, the touched one among them.
            if (play.World->levelChanges != changes) return;
        }
        // A monster held in place (talking, waiting, dying) is a wall.
        if (obj->hostileFlag && obj->HeldInPlace() && BoxesOverlap(BoxRect(*this), BoxRect(*obj, 0, 15, 25))) {
            // Only a step into it is undone: a hero it was already touching may walk away.
            const int32_t nowX = x, nowY = y;
            x = prevX, y = prevY;
            if (BoxesOverlap(BoxRect(*this), BoxRect(*obj, 0, 15, 25))) x = nowX, y = nowY;
        }
        // Touching a hostile object's box, grown by 5, pushes against it.
        if (obj->hostileFlag && BoxesOverlap(BoxRect(*this, 5), BoxRect(*obj, 5, 15, 25))) PushAgainst(play, *obj);
    }
    // A giver pays once a touch: stepping off it lets it pay again.
    if (!onGiver_) touchLatch = false;
}

// Only the first pressed direction, in the order down, up, left, right, is tried. He moves one
// pixel from last tick's position, and the object follows only if both his spot and its next spot
// are open to pushing; otherwise he stays on that axis and the object is told the push was
// refused.
void tPlayer::PushAgainst(PlayContext& play, tobj& obj) {
    const tlevel* level = play.World->current.get();
    if (!level) return;
    struct Dir {
        bool pressed;
        int32_t dx, dy;
    };
    const Dir dirs[4] = {{keyDown, 0, 1}, {keyUp, 0, -1}, {keyLeft, -1, 0}, {keyRight, 1, 0}};
    for (const Dir& d : dirs) {
        if (!d.pressed) continue;
        const int32_t heroX = prevX + d.dx, heroY = prevY + d.dy;
        x = heroX;
        y = heroY;
        if (Open(play, heroX, heroY, kPushLevelWord) &&
            CollisionTest(obj.x + d.dx, obj.y + d.dy, obj.box, kPushLevelWord, *level, play.Tiles) == 1) {
            obj.MoveBy(d.dx, d.dy);
        } else {
            if (d.dx) x = prevX;
            if (d.dy) y = prevY;
            obj.PushRefused(d.dx, d.dy);
        }
        return;
    }
}

// ---- what touched objects do to him

void tPlayer::StruckBy(PlayContext&, const tobj& stroke, int32_t amount) {
    hitBy = &stroke;
    changeaction(HitAction);
    TakeDamage(amount);
}

void tPlayer::ShotFor(PlayContext& play, int32_t amount) {
    TakeDamage(amount);
    changeaction(HitAction);
    if (stats.hitPoints == 0) Die(play);
}

void tPlayer::TrappedBy(PlayContext& play, const tobj& trap, int32_t amount) {
    hitBy = &trap;
    changeaction(HitAction);
    // Trap damage is taken in full, without armour or defence, and is pinned at zero before Die.
    stats.hitPoints -= amount;
    if (stats.hitPoints <= 0) {
        stats.hitPoints = 0;
        Die(play);
    }
}

void tPlayer::ReceiveItem(PlayContext& play, const std::string& name) {
    // Without an item catalogue, nothing is given.
    if (const tItemmList* catalogue = ItemCatalogueOf(play)) GetItem(stats, *catalogue, name, 1);
}

bool tPlayer::Carries(uint16_t itemNumber) const {
    for (const tItemInformation& item : stats.PlayerResourceList)
        if (item.ID == itemNumber) return true;
    return false;
}

void tPlayer::PlayFilm(PlayContext& play, const std::string& fileName) {
    if (seams.PlayFlic) seams.PlayFlic(play, fileName);
}

void tPlayer::StartEnding(PlayContext& play) {
    if (seams.StartEnding) seams.StartEnding(play);
}

// Sets action directly and also requests the wait, then gives the action keys back with both
// latches cleared.
void tPlayer::TalkDone() {
    action = WaitAction;
    changeaction(WaitAction);
    attackLatch = toolLatch = 0;
    actionsEnabled = true;
}

// True only on the first tick on a field, because CheckHits moves this tick's field into
// filmFieldLastTick_ before the next pass.
bool tPlayer::StepsOnto(const tobj& field) {
    filmFieldHere_ = &field;
    return &field != filmFieldLastTick_;
}

void tPlayer::TakeResource(PlayContext& play, tResource& resource) {
    if (resource.Overlaps(*this)) HitObject(play, resource);
}

// EquipItem decides the slot and whether the item went on or off. The held item is then found by
// number (the last match wins), its images are loaded, and the slot's action is rebuilt from a new
// prop, or removed when unequipped or not held.
EquipChange tPlayer::Equip(PlayContext& play, uint16_t itemNumber) {
    const EquipChange change = EquipItem(stats, itemNumber);
    tItemInformation* item = nullptr;
    for (tItemInformation& held : stats.PlayerResourceList)
        if (held.ID == change.itemNumber) item = &held;
    auto prop = [&]() -> std::unique_ptr<tProp> {
        return change.equipped && item ? std::make_unique<tProp>(stats.PlayerResourceList, *item) : nullptr;
    };
    if (change.equipped && item) LoadItemImages(play, *item);
    if (change.slot == SlotTool)
        stats.images.toolIcon = change.equipped && item ? item->Images[tProp::kIconImage] : TSprite{};
    switch (change.slot) {
    case SlotSword:
        SetAttackWeapon(play, prop());
        break;
    case SlotTool:
        SetToolItem(play, prop());
        break;
    case SlotItem:
        SetUseItem(play, prop());
        break;
    default:
        break;
    }
    return change;
}

// ---- drawing

void tPlayer::draw(PlayContext& play) {
    // Drawn in layers: held or weapon sprite behind him unless facing down, then tiles being cut,
    // then his frame, then the ground tint over his lower half, then the held sprite in front when
    // facing down or carrying.
    TSprite& back = play.BackSprite;
    const int32_t sx = x - play.ViewX, sy = y - play.ViewY;
    const bool weapon = Attacking() && !holding;
    if (weapon && facing != FacingDown) DrawSprite(back, sx + heldX, sy + heldY, heldSprite, true, BlitSourceKey);
    if ((cutTile1Shown || cutTile2Shown) && action) {
        for (const auto& [shown, tile] :
             {std::pair{cutTile1Shown, action->cutTile1}, std::pair{cutTile2Shown, action->cutTile2}}) {
            if (!shown || tile >= kTileTableSize) continue;
            const TileRecord& record = play.Tiles.tiles[tile];
            // The cut tile's animation frame is the action counter / 4, capped at entry 20.
            const uint16_t frame = record.Frames[size_t(std::clamp(action->counter / 4, 0, 20))];
            if (frame < kTileTableSize)
                DrawSprite(back, sx + attackX, sy + attackY, play.Tiles.tiles[frame].image, true,
                           BlitSourceKey);
        }
    }
    DrawSprite(back, sx + drawX, sy + drawY, currentFrame, true, BlitSourceKey);
    // Standing in deep grass or water: his lower half takes the colour of the ground.
    const tlevel* level = play.World ? play.World->current.get() : nullptr;
    if (level && !currentFrame.Empty()) {
        const int32_t t = level->GetTile(CellOf(x), CellOf(y));
        if (t >= 0 && t < kTileTableSize && play.Tiles.tiles[size_t(t)].Level == 2) {
            const bool cave = SameLetters(level->info.map, "CAVE01") || SameLetters(level->info.map, "CAVE");
            const int32_t left = sx + drawX - currentFrame.Width / 2, top = sy + drawY;
            play.Effects.Tint(back, left, top, left + currentFrame.Width - 1,
                              sy + drawY + currentFrame.Height / 2 - 1, cave ? 95 : 144, cave ? 103 : 136,
                              cave ? 48 : 24);
        }
    }
    if ((weapon && facing == FacingDown) || holding)
        DrawSprite(back, sx + heldX, sy + heldY, heldSprite, true, BlitSourceKey);
}

// Tints the part of his frame over deep ground. If only the right corners are deep, for example,
// the left edge moves in to the next cell boundary.
void tPlayer::DrawEffects(PlayContext& play) {
    const tlevel* level = play.World ? play.World->current.get() : nullptr;
    if (!level || currentFrame.Empty()) return;
    int32_t l = x - currentFrame.Width / 2, t = y - currentFrame.Height / 2;
    int32_t r = l + currentFrame.Width, b = t + currentFrame.Height;
    auto deep = [&](int32_t px, int32_t py) {
        const int32_t tile = level->GetTile(CellOf(px), CellOf(py));
        return tile >= 0 && tile < kTileTableSize && play.Tiles.tiles[size_t(tile)].Level == 2;
    };
    const bool tl = deep(l, t), tr = deep(r - 1, t), bl = deep(l, b - 1), br = deep(r - 1, b - 1);
    if (!tl && !tr && !bl && !br) return;
    // Edges whose corners are not deep move inward to the next tile boundary.
    if (!tl && !bl) l = (CellOf(l) + 1) * kCellSize;
    if (!tr && !br) r = CellOf(r - 1) * kCellSize;
    if (!tl && !tr) t = (CellOf(t) + 1) * kCellSize;
    if (!bl && !br) b = CellOf(b - 1) * kCellSize;
    play.Effects.Tint(play.BackSprite, l - play.ViewX, t - play.ViewY, r - 1 - play.ViewX, b - 1 - play.ViewY,
                      144, 136, 24);
}

// The first draw after death loads the game-over picture and starts the death music once; every
// later draw only centres the picture.
void tPlayer::drawstatus(PlayContext& play) {
    DrawStatus(play, stats);
    if (!dead) return;
    if (!gameOverLoaded_) {
        if (play.SpriteCache)
            play.SpriteCache->LoadSpriteSet(&stats.images.gameOverImage, 0, false, "gameover");
        gameOverLoaded_ = true;
        play.PlayMusic("music\\die.mid");
    }
    DrawSprite(play.BackSprite, int(play.BackSprite.Width / 2), int(play.BackSprite.Height / 2),
               stats.images.gameOverImage, true, BlitSourceKey);
}

// ---- the hero in the game

tPlayer* FindHero(const PlayContext& play) {
    if (!play.World) return nullptr;
    // Null when there is no world or when the object with the hero id is not a tPlayer.
    return dynamic_cast<tPlayer*>(play.World->objects.FindById(IdHero));
}

tPlayer* AddHero(PlayContext& play, int32_t x, int32_t y) {
    if (!play.World) return nullptr;
    // Appended to the world's object list, which takes ownership; the answer is the pointer it
    // returns.
    auto hero = std::make_unique<tTeenPlayer>(play, x, y);
    return static_cast<tPlayer*>(play.World->objects.AddTail(std::move(hero)));
}

} // namespace kov
