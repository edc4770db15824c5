// Everything on a level that is not a tile is a tobj; the world keeps them all in one tobjlist.
#pragma once

#include "world/TileMap.h"

#include <cstdint>
#include <list>
#include <memory>
#include <vector>

namespace kov {

struct PlayContext;
class tobjlist;
class HeroTouch;

// Which way the hero or a monster looks; sprite sheets hold their frames in this order.
enum Facing : uint8_t { FacingDown = 0, FacingRight = 1, FacingUp = 2, FacingLeft = 3 };

class tobj {
public:
    tobj() = default;
    virtual ~tobj() = default;
    tobj(const tobj&) = delete;
    tobj& operator=(const tobj&) = delete;

    uint8_t LevelBound = 0; // deleted when a new level's objects are set up
    int32_t width = 0;
    int32_t height = 0;
    int32_t x = 0; // centre, world pixels
    int32_t y = 0; // centre; also the drawing order
    Box box;       // collision box relative to (x, y)
    uint16_t id = 0;
    uint16_t number = 0;
    int32_t keep = 0; // below 69: deleted at every level change
    uint8_t hitFlag = 0;
    uint8_t activeFlag = 1;
    uint8_t hostileFlag = 0;

    virtual bool Overlaps(const tobj& other) const;
    virtual void calc(PlayContext&) {}
    virtual void draw(PlayContext&) {}
    virtual void drawstatus(PlayContext&) {}
    virtual void SetPosition(int32_t newX, int32_t newY) {
        x = newX;
        y = newY;
    }
    virtual void MoveBy(int32_t dx, int32_t dy) {
        x += dx;
        y += dy;
    }
    // What touching this object does to the hero; most objects do nothing (world/HeroTouch.h).
    virtual void TouchedByHero(PlayContext&, HeroTouch&) {}
    // A solid object held in place (a monster talking, waiting or dying) is a wall to the hero.
    virtual bool HeldInPlace() const { return false; }
    // The hero's push along (dx, dy) was refused by the map: the object stands where the tick began.
    virtual void PushRefused(int32_t, int32_t) {}
    // The class name shown in the state dump.
    virtual const char* ClassName() const { return "tobj"; }

    // Objects come and go during play (shots, the hit fields of strokes, drops): their memory is kept,
    // by size, for the next object of that size, so play allocates nothing once a few have existed.
    static void* operator new(size_t size);
    static void operator delete(void* block, size_t size) noexcept;
    // Keeps at least count blocks ready for objects of this size; the hero and the monsters reserve
    // for what they make, so even the first shot of a level allocates nothing.
    static void ReserveBlocks(size_t size, int count);

private:
    friend class tobjlist;
    std::list<std::unique_ptr<tobj>>::iterator node_{};
    bool inList_ = false;
    bool marked_ = false; // on the kill list: removed exactly once
};

// An object's collision box as an absolute rectangle with its sides in order; narrow moves the left and
// right sides inward, raiseTop and lowerBottom extend it up and down.
struct PixelRect {
    int32_t l = 0, t = 0, r = 0, b = 0;
};
PixelRect BoxRect(const tobj& o, int32_t narrow = 0, int32_t raiseTop = 0, int32_t lowerBottom = 0);
// Rectangles overlap when they share more than an edge.
bool BoxesOverlap(const PixelRect& a, const PixelRect& b);

// The world's objects. Owns them: removing an object frees it.
class tobjlist {
public:
    tobjlist();
    ~tobjlist();
    tobjlist(const tobjlist&) = delete;
    tobjlist& operator=(const tobjlist&) = delete;

    tobj* AddHead(std::unique_ptr<tobj> object);
    tobj* AddTail(std::unique_ptr<tobj> object);
    // Waits until FlushPending (the next level installation).
    tobj* QueueAdd(std::unique_ptr<tobj> object);
    void FlushPending();
    // Removal happens in ProcessKills, after every object has computed; marking twice removes once.
    void MarkForRemoval(tobj* object);
    void ProcessKills();
    void RemoveLevelBound();
    void RemoveBelow(int32_t threshold);
    void Clear();

    tobj* First();
    tobj* Next();
    tobj* FindById(uint16_t id) const;
    void SortByY();
    void CalcAll(PlayContext& play);
    void DrawAll(PlayContext& play);
    void DrawStatusAll(PlayContext& play);

    size_t Count() const { return objects_.size(); }
    size_t PendingCount() const { return pending_.size(); }
    // Read-only walk in list order (state dump, tests).
    template <typename Fn> void ForEach(Fn&& fn) const {
        for (const auto& object : objects_) fn(*object);
    }

private:
    using List = std::list<std::unique_ptr<tobj>>;
    void Erase(List::iterator node);

    List objects_;
    // Nodes of removed objects, kept for the next objects added: adding and removing allocate nothing.
    List spare_;
    List::iterator cursor_ = objects_.end();
    std::vector<tobj*> kills_;
    std::vector<std::unique_ptr<tobj>> pending_;
    // The object whose calc is running: removing it is put off until its calc returns.
    tobj* computing_ = nullptr;
    bool computingRemoved_ = false;
};

} // namespace kov
