#include "actors/Player.h"

#include "actors/Monster.h"
#include "actors/PlayerActions.h"
#include "items/ItemServices.h"
#include "items/PlayerStatus.h"
#include "platform/VirtualKeys.h"
#include "render/Blit.h"
#include "render/SpriteCache.h"
#include "resources/AmbientSounds.h"
#include "resources/IntUtils.h"
#include "resources/MusicPlayer.h"
#include "resources/SoundList.h"
#include "shell/Game.h"
#include "shell/TitleScreens.h"
#include "world/MapObjects.h"
#include "world/Script.h"
#include "world/World.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace kov {
namespace {

constexpr std::array<FacingOffset, 4> kFacingProbe{{{-3, 50}, {24, 16}, {-3, -20}, {-24, 16}}};

constexpr int32_t kScreenW = 640;
constexpr int32_t kRightThreshold = 480;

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

struct CheatCode {
    std::string_view code;
    void (*apply)(tPlayer&);
};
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
    return pixel >= 0 ? pixel / kCellSize : -((-pixel + kCellSize - 1) / kCellSize);
}

// A box as an absolute rectangle with its sides in order.
struct Rect {
    int32_t l, t, r, b;
};
Rect RectOf(const tobj& o, int32_t narrow = 0, int32_t raiseTop = 0, int32_t lowerBottom = 0) {
    Rect rect{o.x + std::min(o.box.left, o.box.right), o.y + std::min(o.box.top, o.box.bottom),
              o.x + std::max(o.box.left, o.box.right), o.y + std::max(o.box.top, o.box.bottom)};
    rect.l += narrow;
    rect.r -= narrow;
    rect.t -= raiseTop;
    rect.b += lowerBottom;
    return rect;
}
bool Overlap(const Rect& a, const Rect& b) {
    return a.l < b.r && b.l < a.r && a.t < b.b && b.t < a.b;
}

bool Down(const Game& game, int key) {
    return game.KeyState.IsKeyDown(key);
}
bool Button(const Game& game, int n) {
    return game.Joystick && game.Joystick->present && game.Joystick->ButtonDown(n);
}
bool JoyDir(const Game& game, int n) {
    return game.Joystick && game.Joystick->present && game.Joystick->DirectionHeld(n);
}
bool Pad(const Game& game, int n) {
    return Down(game, vk::Numpad0 + n);
}

} // namespace

int32_t HeroDamage(int32_t amount, int32_t armourDefence, int32_t defence) {
    const double value = double(amount) * double(100 - int64_t(armourDefence) - defence) * 0.01;
    // The default rounding mode sends halves to even. Armour and defence past 100 stop a blow; they
    // never turn it into healing.
    return std::max(0, int32_t(std::nearbyint(value)));
}

// ---- creation

tPlayer::tPlayer(Game& game, int32_t x_, int32_t y_) : game_(game) {
    stats.gold = 0;
    canLift = false;
    x = x_;
    y = y_;
    id = 1;
    keep = 69;
    clipEnabled = actionsEnabled = true;
    holding = false;
    activeFlag = 1;
    LoadStatusImages(game);
    hostileFlag = 1;
}

tPlayer::~tPlayer() {
    titemlist* cache = game_.SpriteCache.get();
    if (!cache) return;
    cache->ReleaseSpriteSet(kovpuImages.data(), 3, "kovpu");
    cache->ReleaseSpriteSet(defaultImages.data(), 1, "default");
    cache->ReleaseSpriteSet(&stats.images.hpointsImage, 0, "hpoints");
    cache->ReleaseSpriteSet(&stats.images.toolImage, 0, "tool01");
    cache->ReleaseSpriteSet(&stats.images.goldImage, 0, "gold");
    cache->ReleaseSpriteSet(&stats.images.boxImage, 0, "box01");
    if (gameOverLoaded_) cache->ReleaseSpriteSet(&stats.images.gameOverImage, 0, "gameover");
}

void tPlayer::LoadStatusImages(Game& game) {
    titemlist* cache = game.SpriteCache.get();
    if (!cache) return;
    cache->LoadSpriteSet(kovpuImages.data(), 3, false, "kovpu");
    cache->LoadSpriteSet(defaultImages.data(), 1, false, "default");
    cache->LoadSpriteSet(&stats.images.hpointsImage, 0, false, "hpoints");
    cache->LoadSpriteSet(&stats.images.toolImage, 0, false, "tool01");
    cache->LoadSpriteSet(&stats.images.goldImage, 0, false, "gold");
    cache->LoadSpriteSet(&stats.images.boxImage, 0, false, "box01");
}

tPlayerAction* tPlayer::Own(std::unique_ptr<tPlayerAction> newAction) {
    actions_.push_back(std::move(newAction));
    return actions_.back().get();
}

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

void tPlayer::SetAttackWeapon(Game& game, std::unique_ptr<tProp> weapon) {
    if (swordProp) retiredProps_.push_back(std::move(swordProp));
    swordProp = std::move(weapon);
    Replace(AttackAction,
            swordProp ? std::make_unique<tAttackAction>(game, *this, StrokeSheet(*swordProp), *swordProp) : nullptr);
}

void tPlayer::SetToolItem(Game& game, std::unique_ptr<tProp> tool) {
    if (toolProp) retiredProps_.push_back(std::move(toolProp));
    toolProp = std::move(tool);
    std::unique_ptr<tPlayerAction> toolAction;
    if (toolProp) {
        if (toolProp->Shoots())
            toolAction = std::make_unique<tAttackAction>(game, *this, StrokeSheet(*toolProp), *toolProp);
        else
            toolAction = std::make_unique<tItemAction>(game, *this, "walk01", *toolProp);
    }
    Replace(ToolAction, std::move(toolAction));
}

void tPlayer::SetUseItem(Game& game, std::unique_ptr<tProp> item) {
    if (itemProp) retiredProps_.push_back(std::move(itemProp));
    itemProp = std::move(item);
    Replace(ItemAction, itemProp ? std::make_unique<tItemAction>(game, *this, "walk01", *itemProp) : nullptr);
}

const char* tPlayer::StrokeSheet(const tProp& weapon) {
    // The stroke with the blade painted in his hand, or without it for a weapon drawn with its own sprite.
    return weapon.HasOwnSprite() ? "strike01" : "swing01";
}

void tPlayer::DropLostEquipment(Game& game) {
    // An item that left the inventory (used up, taken by a script) takes its action with it.
    if (swordProp && stats.equipment.Sword() != swordProp->Number()) SetAttackWeapon(game, nullptr);
    if (toolProp && stats.equipment.Tool() != toolProp->Number()) {
        SetToolItem(game, nullptr);
        stats.images.toolIcon = {};
    }
    if (itemProp && !stats.PlayerResourceList.FindItem(itemProp->Number()) && action != ItemAction)
        SetUseItem(game, nullptr);
}

// ---- stand-in until the inventory screen exists (remove with this function, its flag and its call):
// a new game's hero equips the first sword and the first tool he gets, so a find is of use at once.
void tPlayer::EquipFirstFinds(Game& game) {
    for (auto [slot, pending] : {std::pair{SlotSword, &firstSwordPending}, std::pair{SlotTool, &firstToolPending}}) {
        if (!*pending) continue;
        if (stats.equipment.numbers[size_t(slot)] != 0) {
            *pending = false;
            continue;
        }
        for (const tItemInformation& held : stats.PlayerResourceList) {
            if (SlotOfKind(held.Kind) != slot) continue;
            Equip(game, uint16_t(held.ID));
            *pending = false;
            break;
        }
    }
}

tTeenPlayer::tTeenPlayer(Game& game, int32_t x_, int32_t y_) : tPlayer(game, x_, y_) {
    width = 16;
    height = 30;
    speed = 4;
    box = Box{-13, 36, 13, 10};
    DefaultAction = action = Own(std::make_unique<tWalk>(game, *this, "walk01"));
    RunAction = Own(std::make_unique<tRun>(game, *this, "run01"));
    DeathAction = Own(std::make_unique<tDie>(game, *this, "kovhit2"));
    WaitAction = Own(std::make_unique<tWait>(game, *this, "stand01"));
    HitAction = Own(std::make_unique<tHit>(game, *this, "kovhit2"));
    PickUpAction = Own(std::make_unique<tPickUp>(game, *this, "pickup01"));
    ThrowAction = Own(std::make_unique<tThrow>(game, *this, "pickup01"));
    LeapAction = Own(std::make_unique<tLeap>(game, *this, "kovhit2"));
    controlsEnabled = clipEnabled = true;
    holding = false;
    stats.magic = 0;
    stats.gold = 0;
    stats.showMessage = false;
    stats.messageText.clear();
    stats.equipment = equipment_record{};
    stats.level = 0;
    GainLevel(game, stats, kPlayerInfoFile);
    stats.hitPoints = stats.maxHitPoints;
    firstSwordPending = firstToolPending = true;
}

// ---- small helpers

int32_t tPlayer::Damage(int32_t amount) const {
    return HeroDamage(amount, stats.armourDefence, stats.defence);
}

void tPlayer::TakeDamage(int32_t amount) {
    stats.hitPoints = std::max(0, stats.hitPoints - Damage(amount));
}

void tPlayer::Heal(int32_t n) {
    stats.hitPoints = std::min(SaturatingAdd(stats.hitPoints, n), stats.maxHitPoints);
}

void tPlayer::ShowStatusMessage(const std::string& text) {
    stats.messageText = text;
    stats.showMessage = true;
    stats.messageTicks = 0;
}

bool tPlayer::Open(const Game& game, int32_t px, int32_t py, uint32_t levelWord) const {
    const tlevel* level = game.World ? game.World->current.get() : nullptr;
    return level && CollisionTest(px, py, box, levelWord, *level, game.Tiles) == 1;
}

int32_t tPlayer::ScreenX(const Game& game) const {
    return x - game.ViewX;
}

bool tPlayer::SoundOn(const Game& game) const {
    return game.SoundEnabled;
}

void tPlayer::PlayPanned(Game& game, const std::string& sound) {
    if (SoundOn(game)) game.PlaySound(sound, PanForX(ScreenX(game)));
}

bool tPlayer::Attacking() const {
    return action && (action == AttackAction || action == DoItAction || action == ToolAction);
}

void tPlayer::Die(Game& game) {
    changeaction(DeathAction);
    dead = true;
    game.GameOver = true;
}

// ---- one tick

void tPlayer::calc(Game& game) {
    retired_.clear();
    retiredProps_.clear();
    DropLostEquipment(game);
    EquipFirstFinds(game);
    TileInFront(game);
    prevX = x;
    prevY = y;
    if (stats.showMessage && stats.messageTicks > kMessageTicks) {
        stats.showMessage = false;
        stats.messageTicks = 0;
    } else if (stats.showMessage) {
        ++stats.messageTicks;
    }
    if (controlsEnabled) controls(game);
    if (actionsEnabled) {
        CheckActions(game);
    } else if (dead && (game.KeyBuffer.lastkey() & 0xFF) == vk::Escape) {
        // The dying action turns the action keys off for good; Escape still leaves the game-over picture.
        if (game.Ambient) game.Ambient->AmbientSoundsOn = false;
        game.KeyBuffer.ClearKey();
        game.GameMode = KOV_MODE(MenuStart);
    }
    if (hurtTicks > 0 && --hurtTicks == 0) {
        activeFlag = 1;
        x += x & 1;
        y += y & 1;
    }
    if (!anyDirection && action == DefaultAction)
        ++idleTicks;
    else
        idleTicks = 0;
    if (idleTicks > kIdleTicks) {
        changeaction(WaitAction);
        idleTicks = 0;
    }
    if (action) action->call(game);
    if (NewAction) {
        LastAction = action;
        action = NewAction;
        action->setup(game);
        NewAction = nullptr;
    }
    const bool edge = clipEnabled ? checkclip(game, prevX, prevY) : true;
    if (!edge) MoveCamera(game);
    if (stats.experience > stats.nextLevelExperience && stats.level <= 12)
        GainLevel(game, stats, kPlayerInfoFile);
    CheckHits(game);
    if (game.World && script::ConditionHolds("gamewin = true", game.World->variables) && seams.StartEnding)
        seams.StartEnding(game);
    if (dead) game.GameOver = true;
}

void tPlayer::TileInFront(Game& game) {
    tlevel* level = game.World ? game.World->current.get() : nullptr;
    if (!level) return;
    const int32_t column = CellOf(x + kFacingProbe[facing & 3].x);
    const int32_t row = CellOf(y + kFacingProbe[facing & 3].y);
    const int32_t tile = level->GetTile(column, row);
    if (tile < 0 || tile >= kTileTableSize) return;
    const TileRecord& record = game.Tiles.tiles[size_t(tile)];
    if (record.MarkFlag == 1) {
        facedTile = uint32_t(tile);
        canLift = true;
    }
    if (record.UseFlag != 1) return;
    auto use = [&](int32_t c, int32_t r) {
        const int32_t t = level->GetTile(c, r);
        if (t < 0 || t >= kTileTableSize) return;
        const TileRecord& rec = game.Tiles.tiles[size_t(t)];
        if (rec.UseFlag == 1) level->SetTile(c, r, rec.UseTiles[0]);
    };
    use(column, row);
    for (int32_t i = 0; i <= 1; ++i)
        for (int32_t j = 0; j <= 4; ++j) {
            use(column + i, row - j);
            use(column - i, row - j);
        }
}

void tPlayer::controls(Game& game) {
    game.PollJoystick();
    if (attackLatch) return;
    keyLeft = Down(game, vk::Left) || JoyDir(game, 4) || Pad(game, 4) || Pad(game, 1) || Pad(game, 7) ||
              Down(game, vk::End) || Down(game, vk::Home);
    keyRight = Down(game, vk::Right) || JoyDir(game, 6) || Pad(game, 9) || Pad(game, 3) || Pad(game, 6) ||
               Down(game, vk::Prior) || Down(game, vk::Next);
    keyUp = Down(game, vk::Up) || JoyDir(game, 8) || Pad(game, 9) || Pad(game, 7) || Pad(game, 8) ||
            Down(game, vk::Home) || Down(game, vk::Prior);
    keyDown = Down(game, vk::Down) || JoyDir(game, 2) || Pad(game, 1) || Pad(game, 3) || Pad(game, 2) ||
              Down(game, vk::Next) || Down(game, vk::End);
    anyDirection = keyLeft || keyRight || keyUp || keyDown;
}

void tPlayer::CheckActions(Game& game) {
    const bool ctrl = Down(game, vk::Control), space = Down(game, vk::Space), alt = Down(game, vk::Menu);
    const bool button1 = Button(game, 1), button2 = Button(game, 2), button3 = Button(game, 3),
               button4 = Button(game, 4);
    // 1. Function keys, or the latches let go.
    if (Down(game, vk::F1)) {
        if (seams.OpenHelp) seams.OpenHelp(game, *this);
    } else if (Down(game, vk::F1 + 1)) {
        if (seams.OpenSave) seams.OpenSave(game, *this);
    } else if (Down(game, vk::F1 + 2)) {
        if (seams.OpenLoad) seams.OpenLoad(game, *this);
    } else if (!ctrl && !space && !alt && !button3 && !button1) {
        attackLatch = toolLatch = 0;
    }
    // 2. Escape: to the menu, with the ambient sounds kept for the way back.
    if ((game.KeyBuffer.lastkey() & 0xFF) == vk::Escape) {
        if (game.Ambient) {
            game.Ambient->AmbientSoundsSaved = game.Ambient->AmbientSoundsOn;
            game.Ambient->AmbientSoundsOn = false;
        }
        game.KeyBuffer.ClearKey();
        game.GameMode = KOV_MODE(MenuStart);
    }
    // 3-7. Lift, throw, attack, tool, toggles.
    const bool musicKey = Down(game, vk::KeyA + ('M' - 'A')), soundKey = Down(game, vk::KeyA + ('S' - 'A'));
    const bool musicPressed = musicKey && !musicKeyWasDown, soundPressed = soundKey && !soundKeyWasDown;
    musicKeyWasDown = musicKey;
    soundKeyWasDown = soundKey;
    if ((space || button3) && canLift && !attackLatch && !holding) {
        attackLatch = 1;
        canLift = false;
        changeaction(PickUpAction);
    } else if ((space || button3) && holding && !attackLatch) {
        changeaction(ThrowAction);
        attackLatch = 1;
    } else if (firstTickDone && (ctrl || button3) && !attackLatch) {
        if (!toolLatch) changeaction(AttackAction);
        attackLatch = toolLatch = 1;
    } else if (alt || button1) {
        if (!toolLatch) changeaction(ToolAction);
        toolLatch = 1;
    } else {
        if (musicPressed && game.MediaPlayer1) {
            MusicPlayer& music = *game.MediaPlayer1;
            music.MusicEnabled = !music.MusicEnabled;
            if (!music.MusicEnabled)
                music.StopMusic();
            else if (game.World && game.World->current)
                music.PlayMusic("music\\" + game.World->current->info.music + ".mid");
        }
        if (soundPressed) game.SoundEnabled = !game.SoundEnabled;
        if ((Down(game, vk::KeyA + ('I' - 'A')) || button2) && seams.OpenInventory)
            seams.OpenInventory(game, *this);
    }
    // 8. Run.
    const bool runKey = Down(game, vk::KeyA + ('X' - 'A')) || button4;
    bool ran = false;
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
    if (!ran && !attackLatch && space && anyDirection && !holding) {
        anyDirection = false;
        changeaction(WaitAction);
    }
    // 10-12.
    CheckCheatCodes(game);
    if (refreshInventory && seams.InventoryExists && seams.InventoryExists(game)) {
        if (seams.RefreshInventory) seams.RefreshInventory(game, *this);
        refreshInventory = false;
    }
    firstTickDone = true;
}

void tPlayer::CheckCheatCodes(Game& game) {
    if (game.KeyBuffer.Count() == 0) return;
    std::string typed = game.KeyBuffer.GetStr();
    for (char& c : typed) c = char(std::toupper(static_cast<unsigned char>(c)));
    for (const CheatCode& cheat : kCheatCodes) {
        if (typed.size() >= cheat.code.size() && std::string_view(typed).ends_with(cheat.code)) {
            cheat.apply(*this);
            game.KeyBuffer.ClearKey();
            return;
        }
    }
}

// ---- clipping

bool tPlayer::EdgeExit(Game& game) {
    tworld& world = *game.World;
    const tlevel& level = *world.current;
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

bool tPlayer::TrySlides(Game& game, int32_t oldX, int32_t oldY, bool needShapeOne) {
    const tlevel& level = *game.World->current;
    const int32_t s = speed;
    for (const Slide& slide : kSlides) {
        if (!slide.key(*this)) continue;
        if (needShapeOne) {
            const int32_t t = level.GetTile(CellOf(x + slide.nx), CellOf(y + slide.ny));
            if (t < 0 || t >= kTileTableSize || game.Tiles.tiles[size_t(t)].Shape != 1) continue;
        }
        const int32_t tx = oldX + slide.tx * s, ty = oldY + slide.ty * s;
        if (!Open(game, tx, ty)) continue;
        x = tx;
        y = ty;
        return true;
    }
    return false;
}

bool tPlayer::checkclip(Game& game, int32_t oldX, int32_t oldY) {
    if (!game.World || !game.World->current) return false;
    const tlevel& level = *game.World->current;
    // 1. Ledges.
    auto terrain = [&](int32_t column, int32_t row) -> int {
        const int32_t t = level.GetTile(column, row);
        return t < 0 || t >= kTileTableSize ? 0 : game.Tiles.tiles[size_t(t)].Terrain;
    };
    const int t1 = terrain(CellOf(x), CellOf(y)), t2 = terrain(CellOf(x), CellOf(y) + 1);
    const bool movingDown = y > oldY, movingUp = y < oldY, vertical = movingDown || movingUp;
    if (!leapLock && ((movingDown && t2 == 3) || (x > oldX && !vertical && t1 == 2) ||
                      (x < oldX && !vertical && t1 == 1) || (movingUp && t2 == 4))) {
        changeaction(LeapAction);
        leapLock = true;
        return false;
    }
    // 2. No clipping in the air.
    if (leapLock) return false;
    // 3. Off the map: into the neighbour.
    const uint8_t r = CollisionTest(x, y, box, kMoveLevelWord, level, game.Tiles);
    if (r == kOffMap && EdgeExit(game)) return true;
    if (r == 1) return false;
    // 4-5. Corner slides, then the fall-back: keep each coordinate only where it is open. (An edge
    // without a neighbour falls back too, so the hero never walks off the map.)
    if (!TrySlides(game, oldX, oldY, r == 28)) {
        const int32_t newX = x, newY = y;
        if (!Open(game, newX, oldY)) x = oldX;
        if (!Open(game, oldX, newY)) y = oldY;
    }
    return false;
}

void tPlayer::MoveCamera(Game& game) {
    const tlevel* level = game.World ? game.World->current.get() : nullptr;
    if (!level) return;
    const int32_t sx = x - game.CameraX, sy = y - game.CameraY;
    if (sx < kScreenW / 4)
        game.CameraX -= kScreenW / 4 - sx;
    else if (sx > kRightThreshold)
        game.CameraX += sx - kRightThreshold;
    if (sy < kScreenW / 4)
        game.CameraY -= kScreenW / 4 - sy;
    else if (sy > kScreenW / 2)
        game.CameraY += sy - kScreenW / 2;
    Clamp(game.CameraX, 0, level->pixelWidth - game.BackSprite.Width);
    Clamp(game.CameraY, 0, level->pixelHeight - game.BackSprite.Height);
    game.ViewX = game.CameraX;
    game.ViewY = game.CameraY;
}

// ---- touching things

void tPlayer::CheckHits(Game& game) {
    if (!game.World) return;
    tobjlist& objects = game.World->objects;
    bool onGiver = false;
    filmFieldLastTick_ = filmFieldHere_;
    filmFieldHere_ = nullptr;
    for (tobj* obj = objects.First(); obj; obj = objects.Next()) {
        if (obj == this) continue;
        if (obj->Overlaps(*this)) {
            onGiver = onGiver || obj->id == kGiverId;
            const uint32_t changes = game.World->levelChanges;
            HitObject(game, *obj);
            // A level change has just freed this level's objects, the touched one among them.
            if (game.World->levelChanges != changes) return;
        }
        // A monster held in place (talking, waiting, dying) is a wall.
        const auto* monster = dynamic_cast<const tMonster*>(obj);
        if (obj->hostileFlag && monster && monster->pinned &&
            Overlap(RectOf(*this), RectOf(*obj, 0, 15, 25))) {
            // Only a step into it is undone: a hero it was already touching may walk away.
            const int32_t nowX = x, nowY = y;
            x = prevX, y = prevY;
            if (Overlap(RectOf(*this), RectOf(*obj, 0, 15, 25))) x = nowX, y = nowY;
        }
        if (obj->hostileFlag && Overlap(RectOf(*this, 5), RectOf(*obj, 5, 15, 25))) PushAgainst(game, *obj);
    }
    // A giver pays once a touch: stepping off it lets it pay again.
    if (!onGiver) touchLatch = false;
}

void tPlayer::PushAgainst(Game& game, tobj& obj) {
    const tlevel* level = game.World->current.get();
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
        if (Open(game, heroX, heroY, kPushLevelWord) &&
            CollisionTest(obj.x + d.dx, obj.y + d.dy, obj.box, kPushLevelWord, *level, game.Tiles) == 1) {
            obj.MoveBy(d.dx, d.dy);
        } else {
            if (d.dx) x = prevX;
            if (d.dy) y = prevY;
            // A refused push: the monster goes back to where it stood before this tick.
            if (auto* monster = dynamic_cast<tMonster*>(&obj)) {
                if (d.dx) monster->x = monster->prevX;
                if (d.dy) monster->y = monster->prevY;
            }
        }
        return;
    }
}

void tPlayer::OpenDoorAt(Game& game, tobj& field) {
    tlevel* level = game.World->current.get();
    if (!level) return;
    const int32_t column = CellOf(field.x), row = CellOf(field.y);
    const int32_t t = level->GetTile(column, row);
    if (t < 0 || t >= kTileTableSize || game.Tiles.tiles[size_t(t)].UseTiles[0] == 0) return;
    level->SetTile(column, row, game.Tiles.tiles[size_t(t)].UseTiles[0]);
    const int32_t above = level->GetTile(column, row - 1);
    if (above >= 0 && above < kTileTableSize)
        level->SetTile(column, row - 1, game.Tiles.tiles[size_t(above)].UseTiles[0]);
    game.World->objects.MarkForRemoval(&field);
}

void tPlayer::HitObject(Game& game, tobj& obj) {
    tworld& world = *game.World;
    const bool space = Down(game, vk::Space), ctrl = Down(game, vk::Control), button3 = Button(game, 3);
    auto* warp = dynamic_cast<tWarpField*>(&obj);
    auto runScript = [&](const std::string& name) { world.RunScript(name); };
    auto talkDone = [&] {
        action = WaitAction;
        changeaction(WaitAction);
        attackLatch = toolLatch = 0;
        actionsEnabled = true;
    };
    auto pickUp = [&] {
        obj.activeFlag = 0;
        world.objects.MarkForRemoval(&obj);
        PlayPanned(game, "objpick.wav");
    };
    if (auto* resource = dynamic_cast<tResource*>(&obj)) {
        if (obj.id == kChestId)
            OpenChest(game, *resource);
        else
            TakeItem(game, *resource);
        return;
    }

    switch (obj.id) {
    case 3: // a monster's stroke
        if (activeFlag && !leapLock) {
            hitBy = &obj;
            changeaction(HitAction);
            const auto* field = dynamic_cast<tField*>(&obj);
            TakeDamage(game.random.Next(5) + (field ? field->value : 0));
        }
        break;
    case 42:
    case 43: // shots
        if (activeFlag) {
            obj.hitFlag = 1;
            const auto* shot = dynamic_cast<tProjectile*>(&obj);
            TakeDamage(shot ? shot->power : 0);
            changeaction(HitAction);
            if (stats.hitPoints == 0) Die(game);
        }
        break;
    case IdWarp:
    case 99:
        if (warp) {
            // The level change frees this level's objects, the warp among them: take what we need first.
            const std::string target = warp->text;
            const int32_t arrivalX = warp->arrivalX, arrivalY = warp->arrivalY;
            const uint8_t effect = obj.id == IdWarp ? EffectFade : EffectNone;
            if (!world.ChangeLevel(target, 0, 0, this, effect, 0)) break;
            world.arrivalX = arrivalX;
            world.arrivalY = arrivalY;
            world.arrivalFlag = 1;
            game.ViewX = game.CameraX;
            game.ViewY = game.CameraY;
        }
        break;
    case 109:
        if (warp && (space || button3)) runScript(warp->script + "readlevel");
        break;
    case 110:
        if (warp && (space || ctrl || button3)) ShowStatusMessage(warp->text);
        break;
    case 111:
        if (warp) ShowStatusMessage(warp->text);
        break;
    case 113:
        if (seams.StartEnding) seams.StartEnding(game);
        break;
    case 106:
        if (warp && warp->warpNumber != 0 && stats.equipment.Item() == warp->warpNumber &&
            Down(game, vk::Shift))
            OpenDoorAt(game, obj);
        break;
    case 107:
        OpenDoorAt(game, obj);
        break;
    case 108:
        if (warp && warp->warpNumber != 0) {
            bool held = false;
            for (const tItemInformation& item : stats.PlayerResourceList)
                held = held || item.ID == warp->warpNumber;
            if (held) OpenDoorAt(game, obj);
        }
        break;
    case 101: // trap
        if (warp && activeFlag) {
            hitBy = &obj;
            changeaction(HitAction);
            stats.hitPoints -= warp->warpNumber;
            if (stats.hitPoints <= 0) {
                stats.hitPoints = 0;
                Die(game);
            }
        }
        break;
    case 103: // spring: the field's use count is its object number
        if (warp && obj.number == 0) {
            Heal(warp->warpNumber);
            if (!warp->script.empty() && warp->script != " ") runScript(warp->script + ".readlevel");
            ++obj.number;
        }
        break;
    case 102: // once-only giver: the field's number is what it has left to give
        if (warp && warp->warpNumber > 0 && !touchLatch) {
            runScript(warp->script + ".readlevel");
            --warp->warpNumber;
            touchLatch = true;
        }
        break;
    case 112:
        if (warp && (space || ctrl || button3)) {
            if (warp->warpNumber != 0) runScript(warp->script + ".readlevel");
            talkDone();
        }
        break;
    case 104:
        // The film plays as he steps onto the field; standing on after it does not start it again.
        filmFieldHere_ = &obj;
        if (warp && seams.PlayFlic && &obj != filmFieldLastTick_) seams.PlayFlic(game, warp->text + ".flic");
        break;
    case IdConditionWarp:
        if (auto* cw = dynamic_cast<tConditionWarpField*>(&obj);
            cw && script::ConditionHolds(cw->condition, world.variables)) {
            const std::string target = cw->text; // freed by the level change, like every level object
            const int32_t arrivalX = cw->arrivalX, arrivalY = cw->arrivalY;
            if (!world.ChangeLevel(target, 0, 0, this, EffectFade, 0)) break;
            SetPosition(arrivalX, arrivalY);
            game.ViewX = game.CameraX;
            game.ViewY = game.CameraY;
        }
        break;
    case IdConditionTalk:
        if (auto* talk = dynamic_cast<tConditionTalk*>(&obj);
            talk && obj.activeFlag && script::ConditionHolds(talk->textA, world.variables)) {
            ShowTalk(game, FetchTalkEntry(game, talk->textB, talk->talkNumber));
            // Only the assignment: running it as a script would clear the level's neighbour names.
            if (talk->textC.find('=') != std::string::npos) world.variables.Assign(talk->textC);
            obj.activeFlag = 0;
            world.objects.MarkForRemoval(&obj);
        }
        break;
    case 12: // health
        if (obj.activeFlag) {
            const auto* item = dynamic_cast<tGeneralItem*>(&obj);
            Heal(item ? item->value : 0);
            pickUp();
        }
        break;
    case IdMoneyDrop:
        if (obj.activeFlag) {
            const auto* item = dynamic_cast<tGeneralItem*>(&obj);
            stats.gold = uint16_t(stats.gold + (item ? item->value : 0));
            pickUp();
        }
        break;
    case IdPerson: // a solid block
        if (Overlap(RectOf(*this), RectOf(obj))) x = prevX, y = prevY;
        break;
    case 32: {
        const Rect centre{obj.x - obj.width / 2, obj.y - obj.height / 2, obj.x + obj.width / 2,
                          obj.y + obj.height / 2};
        if (Overlap(RectOf(*this), centre)) x = prevX, y = prevY;
        break;
    }
    default:
        break;
    }
}

void tPlayer::OpenChest(Game& game, tResource& chest) {
    // A chest or a giving person (an item of kind 34): textA is the condition ("no key": none), textB
    // the talk file and count the entry of the words shown; the item's script gives what it holds.
    const bool space = Down(game, vk::Space), ctrl = Down(game, vk::Control), button3 = Button(game, 3);
    if (!(space || ctrl || button3) || !chest.activeFlag || !game.World) return;
    tworld& world = *game.World;
    const bool opens = chest.textA == "no key" || script::ConditionHolds(chest.textA, world.variables);
    if (!chest.textB.empty() && chest.textB != "default")
        ShowStatusMessage(FetchTalkEntry(game, chest.textB, chest.count));
    if (opens) {
        if (!chest.item.InfoFile.empty() && chest.item.InfoFile != ".iteminfo") world.RunScript(chest.item.InfoFile);
        chest.activeFlag = 0;
        world.objects.MarkForRemoval(&chest);
    }
    action = WaitAction;
    changeaction(WaitAction);
    attackLatch = toolLatch = 0;
    actionsEnabled = true;
}

void tPlayer::TakeResource(Game& game, tResource& resource) {
    if (resource.Overlaps(*this)) HitObject(game, resource);
}

void tPlayer::TakeItem(Game& game, tResource& resource) {
    // Offered both by the item itself and by the hero's own look round: taken once.
    if (!resource.activeFlag) return;
    if (const tItemmList* catalogue = ItemCatalogueOf(game))
        GetItem(stats, *catalogue, resource.item.ResourceName, 1);
    if (!resource.item.FileNameA.empty()) PlayPanned(game, resource.item.FileNameA);
    if (!resource.item.InfoFile.empty() && resource.item.InfoFile != ".iteminfo" && game.World)
        game.World->RunScript(resource.item.InfoFile);
    resource.activeFlag = 0;
    if (game.World) game.World->objects.MarkForRemoval(&resource);
}

EquipChange tPlayer::Equip(Game& game, uint16_t itemNumber) {
    const EquipChange change = EquipItem(stats, itemNumber);
    tItemInformation* item = nullptr;
    for (tItemInformation& held : stats.PlayerResourceList)
        if (held.ID == change.itemNumber) item = &held;
    auto prop = [&]() -> std::unique_ptr<tProp> {
        return change.equipped && item ? std::make_unique<tProp>(stats.PlayerResourceList, *item) : nullptr;
    };
    if (change.equipped && item) LoadItemImages(game, *item);
    if (change.slot == SlotTool)
        stats.images.toolIcon = change.equipped && item ? item->Images[tProp::kIconImage] : TSprite{};
    switch (change.slot) {
    case SlotSword:
        SetAttackWeapon(game, prop());
        break;
    case SlotTool:
        SetToolItem(game, prop());
        break;
    case SlotItem:
        SetUseItem(game, prop());
        break;
    default:
        break;
    }
    return change;
}

// ---- drawing

void tPlayer::draw(Game& game) {
    TSprite& back = game.BackSprite;
    const int32_t sx = x - game.ViewX, sy = y - game.ViewY;
    const bool weapon = Attacking() && !holding;
    if (weapon && facing != 0) DrawSprite(back, sx + heldX, sy + heldY, heldSprite, true, BlitSourceKey);
    if ((cutTile1Shown || cutTile2Shown) && action) {
        for (const auto& [shown, tile] :
             {std::pair{cutTile1Shown, action->cutTile1}, std::pair{cutTile2Shown, action->cutTile2}}) {
            if (!shown || tile >= kTileTableSize) continue;
            const TileRecord& record = game.Tiles.tiles[tile];
            const uint16_t frame = record.Frames[size_t(std::clamp(action->counter / 4, 0, 20))];
            if (frame < kTileTableSize)
                DrawSprite(back, sx + attackX, sy + attackY, game.Tiles.tiles[frame].image, true,
                           BlitSourceKey);
        }
    }
    DrawSprite(back, sx + drawX, sy + drawY, currentFrame, true, BlitSourceKey);
    // Standing in deep grass or water: his lower half takes the colour of the ground.
    const tlevel* level = game.World ? game.World->current.get() : nullptr;
    if (level && !currentFrame.Empty()) {
        const int32_t t = level->GetTile(CellOf(x), CellOf(y));
        if (t >= 0 && t < kTileTableSize && game.Tiles.tiles[size_t(t)].Level == 2) {
            const bool cave = SameLetters(level->info.map, "CAVE01") || SameLetters(level->info.map, "CAVE");
            const int32_t left = sx + drawX - currentFrame.Width / 2, top = sy + drawY;
            game.Effects.Tint(back, left, top, left + currentFrame.Width - 1,
                              sy + drawY + currentFrame.Height / 2 - 1, cave ? 95 : 144, cave ? 103 : 136,
                              cave ? 48 : 24);
        }
    }
    if ((weapon && facing == 0) || holding)
        DrawSprite(back, sx + heldX, sy + heldY, heldSprite, true, BlitSourceKey);
}

void tPlayer::DrawEffects(Game& game) {
    const tlevel* level = game.World ? game.World->current.get() : nullptr;
    if (!level || currentFrame.Empty()) return;
    int32_t l = x - currentFrame.Width / 2, t = y - currentFrame.Height / 2;
    int32_t r = l + currentFrame.Width, b = t + currentFrame.Height;
    auto deep = [&](int32_t px, int32_t py) {
        const int32_t tile = level->GetTile(CellOf(px), CellOf(py));
        return tile >= 0 && tile < kTileTableSize && game.Tiles.tiles[size_t(tile)].Level == 2;
    };
    const bool tl = deep(l, t), tr = deep(r - 1, t), bl = deep(l, b - 1), br = deep(r - 1, b - 1);
    if (!tl && !tr && !bl && !br) return;
    // Edges whose corners are not deep move inward to the next tile boundary.
    if (!tl && !bl) l = (CellOf(l) + 1) * kCellSize;
    if (!tr && !br) r = CellOf(r - 1) * kCellSize;
    if (!tl && !tr) t = (CellOf(t) + 1) * kCellSize;
    if (!bl && !br) b = CellOf(b - 1) * kCellSize;
    game.Effects.Tint(game.BackSprite, l - game.ViewX, t - game.ViewY, r - 1 - game.ViewX, b - 1 - game.ViewY,
                      144, 136, 24);
}

void tPlayer::drawstatus(Game& game) {
    DrawStatus(game, stats);
    if (!dead) return;
    if (!gameOverLoaded_) {
        if (game.SpriteCache)
            game.SpriteCache->LoadSpriteSet(&stats.images.gameOverImage, 0, false, "gameover");
        gameOverLoaded_ = true;
        game.PlayMusic("music\\die.mid");
    }
    DrawSprite(game.BackSprite, int(game.BackSprite.Width / 2), int(game.BackSprite.Height / 2),
               stats.images.gameOverImage, true, BlitSourceKey);
}

// ---- the hero in the game

tPlayer* FindHero(const Game& game) {
    if (!game.World) return nullptr;
    return dynamic_cast<tPlayer*>(game.World->objects.FindById(1));
}

tPlayer* AddHero(Game& game, int32_t x, int32_t y) {
    if (!game.World) return nullptr;
    auto hero = std::make_unique<tTeenPlayer>(game, x, y);
    return static_cast<tPlayer*>(game.World->objects.AddTail(std::move(hero)));
}

} // namespace kov
