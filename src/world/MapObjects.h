// The map objects that are not actors: hit fields, projectiles, thrown items, decorations, trigger fields
// (warps, conditional warps, talk triggers), people who talk, and money drops. Each says in its
// TouchedByHero what touching it does to the hero (world/HeroTouch.h).
#pragma once

#include "core/Surface.h"
#include "world/HeroTouch.h"
#include "world/Objects.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace kov {

// Object ids: what kind of thing an object is, and for warp fields what touching it does to the hero.
enum MapObjectId : uint16_t {
    IdMonster = 0, // monsters are told apart by class and by their solid flag
    IdHero = 1,
    IdHitField = 2,
    IdMonsterStroke = 3, // a monster's attack field
    IdProjectile = 5,
    IdMonsterWall = 10, // monsters stop at it
    IdWarp = 11,
    IdHealthItem = 12,
    IdPerson = 13, // solid: the hero cannot walk through
    IdConditionWarp = 14,
    IdConditionTalk = 15,
    IdMoneyDrop = 17,
    IdSolidPerson = 32, // solid in its central box
    IdChest = 34,       // a chest or a giving person: an item that opens with Space
    IdShot = 42,
    IdHeavyShot = 43,
    // Warp fields made by createwarp.
    IdTeleport = 99,     // a level change without a transition
    IdTrap = 101,        // hurts by the field's number
    IdGiver = 102,       // runs its script while it has something left to give
    IdSpring = 103,      // heals once
    IdFilmField = 104,   // plays a film on stepping onto it
    IdKeyDoor = 106,     // opens to the equipped item with Shift
    IdDoor = 107,        // opens at a touch
    IdItemDoor = 108,    // opens to an item carried
    IdScriptField = 109, // runs its script with Space
    IdSign = 110,        // shows its text with Space or Ctrl
    IdMessageField = 111,
    IdTalkField = 112, // runs its script with Space or Ctrl, then hands the keys back
    IdEndField = 113,  // starts the ending
};

// An absolute pixel rectangle as scripts write it; the corners may come in either order.
struct TriggerRect {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
};

// Images, people and money are skipped when their screen position lies farther than their own size
// outside BackSprite.
bool OnScreen(const PlayContext& play, int32_t screenX, int32_t screenY, int32_t width, int32_t height);

// A short-lived invisible field that hurts or tells whoever it overlaps; the hero reads id and value.
class tField : public tobj {
public:
    tField(uint16_t id, int32_t x, int32_t y, int32_t width, int32_t height, int32_t lifetime, int32_t value,
           const tobj* owner);

    int32_t lifetime = 0; // ticks left
    int32_t value = 0;
    // How far a stroke throws back what it hurts, in pixels a step of the hurt animation (0: the usual).
    int32_t knockBack = 0;
    // Who made the field. Identity only: the owner may be gone while the field still lives.
    const tobj* owner = nullptr;

    void calc(PlayContext& play) override;
    // A monster's stroke hurts the hero; the hero's own fields do nothing to him.
    void TouchedByHero(PlayContext& play, HeroTouch& hero) override;
    const char* ClassName() const override { return "tField"; }
};

// A shot flying in a straight line; breaks breakable tiles when asked to.
class tProjectile : public tobj {
public:
    // The image is the first of the frames; id 5.
    tProjectile(int32_t x, std::span<const TSprite> frames, std::string name, bool breaksTiles, int32_t power,
                int32_t dx, int32_t dy, int32_t y);

    int32_t power = 0;
    int32_t dx = 0, dy = 0; // pixels per tick
    TSprite image;
    std::string name;
    int32_t age = 0;
    uint8_t breaksTiles = 0;

    void calc(PlayContext& play) override;
    void draw(PlayContext& play) override;
    // A hostile shot (ids 42 and 43) hurts the hero and is spent; his own shots fly through him.
    void TouchedByHero(PlayContext& play, HeroTouch& hero) override;
    const char* ClassName() const override { return "tProjectile"; }
};

// Something the hero threw: flies along an arc, leaves a hit field behind every tick, and lands.
class tThrowItem : public tobj {
public:
    static constexpr int32_t kStartArc = -64;
    static constexpr int32_t kFieldLifetime = 2;
    static constexpr int32_t kFieldValue = 5;

    // Collision box {-8, -8, 8, 8} for the landing test.
    tThrowItem(const TSprite& image, int32_t x, int32_t y, int32_t dx, int32_t dy);

    TSprite image;
    int32_t dx = 0, dy = 0;
    int32_t arc = kStartArc; // vertical drawing offset

    void calc(PlayContext& play) override;
    void draw(PlayContext& play) override;
    const char* ClassName() const override { return "tThrowItem"; }
};

// A decoration: either a tile of the tile table (animated like the ground) or an image of its own.
class tStaticImage : public tobj {
public:
    // Shows tile `tile`, 32 x 32, top-left at (x, y); level-bound.
    tStaticImage(uint16_t tile, int32_t x, int32_t y);
    // Shows its own image, top-left at (x, y); level-bound.
    tStaticImage(const TSprite& image, int32_t x, int32_t y);

    uint16_t tile = 0;
    TSprite image;
    uint8_t usesTileImage = 0;

    void draw(PlayContext& play) override;
    const char* ClassName() const override { return "tStaticImage"; }
};

// An invisible trigger; its id tells the hero what to do on touching it.
class tWarpField : public tobj {
public:
    tWarpField(uint16_t id, uint16_t number, const TriggerRect& rect, std::string text, std::string script,
               int32_t arrivalX, int32_t arrivalY);

    std::string text; // target level, text or item
    std::string script;
    int32_t arrivalX = 0, arrivalY = 0;
    uint16_t warpNumber = 0;

    // What the field's id does to the hero (the warp actions of createwarp).
    void TouchedByHero(PlayContext& play, HeroTouch& hero) override;
    // Opens the door in the field's cell and the cell above (entry 0 of their UseTiles) and removes the
    // field; a cell whose tile has no door to open keeps it.
    void OpenDoor(PlayContext& play);
    const char* ClassName() const override { return "tWarpField"; }

    // Whether a warp field of this id does anything when touched.
    static bool Touchable(uint16_t id);
};

// A warp that works only while its condition ("name = value", as in scripts) holds.
class tConditionWarpField : public tWarpField {
public:
    tConditionWarpField(uint16_t id, uint16_t number, const TriggerRect& rect, std::string text,
                        std::string script, int32_t arrivalX, int32_t arrivalY, std::string condition);

    std::string condition;

    // Takes the hero to its level and arrival point while the condition holds.
    void TouchedByHero(PlayContext& play, HeroTouch& hero) override;
    const char* ClassName() const override { return "tConditionWarpField"; }
};

// A talk trigger (id 15); the hero decides what its texts and number mean.
class tConditionTalk : public tobj {
public:
    tConditionTalk(const TriggerRect& rect, std::string textA, std::string textB, std::string textC,
                   int32_t talkNumber);

    std::string textA, textB, textC;
    int32_t talkNumber = 0;

    // While textA holds: shows entry talkNumber of talk file textB, carries out the assignment textC,
    // and goes.
    void TouchedByHero(PlayContext& play, HeroTouch& hero) override;
    const char* ClassName() const override { return "tConditionTalk"; }
};

// Someone standing on the map who answers the action key when the hero is next to them.
class tPerson : public tobj {
public:
    static constexpr int kFrames = 16;
    static constexpr int32_t kStartTalkTimer = 100;

    // Frames come from the game's sprite-set cache (none when the game has no cache).
    tPerson(PlayContext& play, uint16_t id, int32_t x, int32_t y, std::string script, std::string spriteSet,
            std::string talkFile, int32_t talkNumber);
    ~tPerson() override;

    std::string script; // one assignment, run when the person talks
    std::string spriteSet;
    std::string talkFile;
    std::array<TSprite, kFrames> frames;
    int32_t animCounter1 = 0, animCounter2 = 0;
    int32_t frameCount = 0;
    int32_t talkTimer = kStartTalkTimer;
    int32_t talkNumber = 0;

    void calc(PlayContext& play) override;
    void draw(PlayContext& play) override;
    // A person is solid: the hero's step into it is undone.
    void TouchedByHero(PlayContext& play, HeroTouch& hero) override;
    const char* ClassName() const override { return "tPerson"; }

private:
    PlayContext& play_; // releases the sprite set into the game's cache
};

// An animated thing lying on the map: money drops (id 17, kind 4) and the general items.
class tGeneralItem : public tobj {
public:
    static constexpr int kFrames = 16;
    static constexpr int32_t kMoneyKind = 4; // the kind of a dying monster's money drop

    tGeneralItem(PlayContext& play, uint16_t id, int32_t x, int32_t y, int32_t kind, int32_t value,
                 std::string name);
    ~tGeneralItem() override;

    std::array<TSprite, kFrames> frames;
    std::string name; // the sprite set
    int32_t kind = 0;
    int32_t value = 0;
    int32_t frameTimer = 0;
    int32_t currentFrame = 0;
    int32_t frameCount = 0;

    void calc(PlayContext& play) override;
    void draw(PlayContext& play) override;
    // Health (id 12) and money (id 17) are picked up with a sound.
    void TouchedByHero(PlayContext& play, HeroTouch& hero) override;
    static uint16_t findtype(uint16_t code) { return uint16_t(code >> 7); }
    const char* ClassName() const override { return "tGeneralItem"; }

private:
    PlayContext& play_;
};

} // namespace kov
