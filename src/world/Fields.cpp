// Hit fields and the invisible trigger fields (warps, conditional warps, talk triggers), and what touching
// each does to the hero.
#include "world/MapObjects.h"
#include "world/World.h"

#include "platform/VirtualKeys.h"
#include "world/ObjectEvents.h"
#include "world/PlayContext.h"
#include "world/Script.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace kov {

namespace {

// Width and height are the rectangle's extent, the centre its top-left corner plus half of that. Reversed
// corners are put in order first, so the field covers the rectangle the script named.
void SetFromRect(tobj& object, const TriggerRect& rect) {
    object.width = std::abs(rect.right - rect.left);
    object.height = std::abs(rect.bottom - rect.top);
    object.x = std::min(rect.left, rect.right) + object.width / 2;
    object.y = std::min(rect.top, rect.bottom) + object.height / 2;
}

int32_t CellOf(int32_t pixel) {
    return pixel >= 0 ? pixel / kCellSize : -((-pixel + kCellSize - 1) / kCellSize);
}

// ---- warp actions: what a warp field of each id does to the hero who touches it

// Into the field's level; the hero arrives at the field's arrival point.
void Travel(tWarpField& field, PlayContext& play, HeroTouch& hero, uint8_t effect) {
    tworld& world = *play.World;
    // The level change frees this level's objects, the field among them: take what we need first.
    const std::string target = field.text;
    const int32_t arrivalX = field.arrivalX, arrivalY = field.arrivalY;
    if (!world.ChangeLevel(target, 0, 0, &hero.Body(), effect, 0)) return;
    world.arrivalX = arrivalX;
    world.arrivalY = arrivalY;
    world.arrivalFlag = 1;
    play.ViewX = play.CameraX;
    play.ViewY = play.CameraY;
}

void FadeWarp(tWarpField& field, PlayContext& play, HeroTouch& hero, const TouchKeys&) {
    Travel(field, play, hero, EffectFade);
}

void Teleport(tWarpField& field, PlayContext& play, HeroTouch& hero, const TouchKeys&) {
    Travel(field, play, hero, EffectNone);
}

void ScriptField(tWarpField& field, PlayContext& play, HeroTouch&, const TouchKeys& keys) {
    if (keys.space || keys.button3) play.World->RunScript(field.script + "readlevel");
}

void Sign(tWarpField& field, PlayContext&, HeroTouch& hero, const TouchKeys& keys) {
    if (keys.space || keys.ctrl || keys.button3) hero.ShowStatusMessage(field.text);
}

void MessageField(tWarpField& field, PlayContext&, HeroTouch& hero, const TouchKeys&) {
    hero.ShowStatusMessage(field.text);
}

void EndField(tWarpField&, PlayContext& play, HeroTouch& hero, const TouchKeys&) {
    hero.StartEnding(play);
}

void KeyDoor(tWarpField& field, PlayContext& play, HeroTouch& hero, const TouchKeys& keys) {
    if (field.warpNumber != 0 && hero.EquippedItem() == field.warpNumber && keys.shift) field.OpenDoor(play);
}

void Door(tWarpField& field, PlayContext& play, HeroTouch&, const TouchKeys&) {
    field.OpenDoor(play);
}

void ItemDoor(tWarpField& field, PlayContext& play, HeroTouch& hero, const TouchKeys&) {
    if (field.warpNumber != 0 && hero.Carries(field.warpNumber)) field.OpenDoor(play);
}

// Hurts by the field's number, armour or not.
void Trap(tWarpField& field, PlayContext& play, HeroTouch& hero, const TouchKeys&) {
    if (hero.Vulnerable()) hero.TrappedBy(play, field, field.warpNumber);
}

// Heals once: the field's use count is its object number.
void Spring(tWarpField& field, PlayContext& play, HeroTouch& hero, const TouchKeys&) {
    if (field.number != 0) return;
    hero.Heal(field.warpNumber);
    if (!field.script.empty() && field.script != " ") play.World->RunScript(field.script + ".readlevel");
    ++field.number;
}

// Runs its script once a touch while it has something left to give (its number).
void Giver(tWarpField& field, PlayContext& play, HeroTouch& hero, const TouchKeys&) {
    hero.StandsOnGiver();
    if (field.warpNumber == 0 || hero.TouchLatched()) return;
    play.World->RunScript(field.script + ".readlevel");
    --field.warpNumber;
    hero.LatchTouch();
}

void TalkField(tWarpField& field, PlayContext& play, HeroTouch& hero, const TouchKeys& keys) {
    if (!(keys.space || keys.ctrl || keys.button3)) return;
    if (field.warpNumber != 0) play.World->RunScript(field.script + ".readlevel");
    hero.TalkDone();
}

// The film plays as he steps onto the field; standing on after it does not start it again.
void FilmField(tWarpField& field, PlayContext& play, HeroTouch& hero, const TouchKeys&) {
    if (hero.StepsOnto(field)) hero.PlayFilm(play, field.text + ".flic");
}

struct WarpTouch {
    MapObjectId id;
    void (*touch)(tWarpField& field, PlayContext& play, HeroTouch& hero, const TouchKeys& keys);
};
constexpr WarpTouch kWarpTouches[] = {
    {IdWarp, FadeWarp},       {IdTeleport, Teleport}, {IdScriptField, ScriptField}, {IdSign, Sign},
    {IdMessageField, MessageField}, {IdEndField, EndField}, {IdKeyDoor, KeyDoor},   {IdDoor, Door},
    {IdItemDoor, ItemDoor},   {IdTrap, Trap},         {IdSpring, Spring},           {IdGiver, Giver},
    {IdTalkField, TalkField}, {IdFilmField, FilmField},
};

const WarpTouch* WarpTouchOf(uint16_t id) {
    for (const WarpTouch& row : kWarpTouches)
        if (row.id == id) return &row;
    return nullptr;
}

} // namespace

// The talk keys are the player's: the lift key (Space), the sword key (Ctrl) and their controller inputs
// (button 3). Shift for key doors is not a play action and stays fixed.
TouchKeys ReadTouchKeys(const PlayContext& play) {
    const TControls& c = play.Controls;
    const Tjoy* joystick = play.Joystick.get();
    return {c.KeyHeld(PlayAction::Lift, play.KeyState), c.KeyHeld(PlayAction::Sword, play.KeyState),
            play.KeyState.IsKeyDown(vk::Shift),
            c.PadHeld(PlayAction::Lift, joystick) || c.PadHeld(PlayAction::Sword, joystick)};
}

bool OnScreen(const PlayContext& play, int32_t screenX, int32_t screenY, int32_t width, int32_t height) {
    return screenX >= -width && screenX <= play.BackSprite.Width + width && screenY >= -height &&
           screenY <= play.BackSprite.Height + height;
}

tField::tField(uint16_t id_, int32_t x_, int32_t y_, int32_t width_, int32_t height_, int32_t lifetime_,
               int32_t value_, const tobj* owner_)
    : lifetime(lifetime_), value(value_), owner(owner_) {
    id = id_;
    x = x_;
    y = y_;
    width = width_;
    height = height_;
}

void tField::calc(PlayContext& play) {
    --lifetime;
    if (lifetime < 0 && play.World) play.World->objects.MarkForRemoval(this);
}

void tField::TouchedByHero(PlayContext& play, HeroTouch& hero) {
    if (id != IdMonsterStroke || !hero.Vulnerable() || hero.Leaping()) return;
    hero.StruckBy(play, *this, play.random.Next(5) + value);
}

tWarpField::tWarpField(uint16_t id_, uint16_t number_, const TriggerRect& rect, std::string text_,
                       std::string script_, int32_t arrivalX_, int32_t arrivalY_)
    : text(std::move(text_)), script(std::move(script_)), arrivalX(arrivalX_), arrivalY(arrivalY_),
      warpNumber(number_) {
    id = id_;
    SetFromRect(*this, rect);
}

void tWarpField::TouchedByHero(PlayContext& play, HeroTouch& hero) {
    if (!play.World) return;
    if (const WarpTouch* row = WarpTouchOf(id)) row->touch(*this, play, hero, hero.Keys(play));
}

bool tWarpField::Touchable(uint16_t id) {
    return WarpTouchOf(id) != nullptr;
}

void tWarpField::OpenDoor(PlayContext& play) {
    tlevel* level = play.World ? play.World->current.get() : nullptr;
    if (!level) return;
    const int32_t column = CellOf(x), row = CellOf(y);
    const int32_t t = level->GetTile(column, row);
    if (t < 0 || t >= kTileTableSize || play.Tiles.tiles[size_t(t)].UseTiles[0] == 0) return;
    level->SetTile(column, row, play.Tiles.tiles[size_t(t)].UseTiles[0]);
    const int32_t above = level->GetTile(column, row - 1);
    if (above >= 0 && above < kTileTableSize)
        level->SetTile(column, row - 1, play.Tiles.tiles[size_t(above)].UseTiles[0]);
    play.World->objects.MarkForRemoval(this);
}

tConditionWarpField::tConditionWarpField(uint16_t id_, uint16_t number_, const TriggerRect& rect,
                                         std::string text_, std::string script_, int32_t arrivalX_,
                                         int32_t arrivalY_, std::string condition_)
    : tWarpField(id_, number_, rect, std::move(text_), std::move(script_), arrivalX_, arrivalY_),
      condition(std::move(condition_)) {}

void tConditionWarpField::TouchedByHero(PlayContext& play, HeroTouch& hero) {
    // Made as a plain warp, it is one.
    if (id != IdConditionWarp) return tWarpField::TouchedByHero(play, hero);
    if (!play.World || !script::ConditionHolds(condition, play.World->variables)) return;
    const std::string target = text; // freed by the level change, like every level object
    const int32_t toX = arrivalX, toY = arrivalY;
    if (!play.World->ChangeLevel(target, 0, 0, &hero.Body(), EffectFade, 0)) return;
    hero.Body().SetPosition(toX, toY);
    play.ViewX = play.CameraX;
    play.ViewY = play.CameraY;
}

tConditionTalk::tConditionTalk(const TriggerRect& rect, std::string textA_, std::string textB_,
                               std::string textC_, int32_t talkNumber_)
    : textA(std::move(textA_)), textB(std::move(textB_)), textC(std::move(textC_)), talkNumber(talkNumber_) {
    id = IdConditionTalk;
    SetFromRect(*this, rect);
}

void tConditionTalk::TouchedByHero(PlayContext& play, HeroTouch&) {
    if (!play.World || !activeFlag || !script::ConditionHolds(textA, play.World->variables)) return;
    ShowTalk(play, FetchTalkEntry(play, textB, talkNumber));
    // Only the assignment: running it as a script would clear the level's neighbour names.
    if (textC.find('=') != std::string::npos) play.World->variables.Assign(textC);
    activeFlag = 0;
    play.World->objects.MarkForRemoval(this);
}

} // namespace kov
