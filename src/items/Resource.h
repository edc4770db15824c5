// An item lying on the map: a copy of its catalogue record, animated and drawn each tick, and offered to
// the hero for pick-up.
#pragma once

#include "items/ItemCatalogue.h"
#include "world/Objects.h"

#include <array>
#include <string>

namespace kov {

struct PlayContext;
class tResource;

// Implemented by the hero to decide whether he touches and takes an item lying on the map.
class ResourceTaker {
public:
    virtual ~ResourceTaker() = default;
    virtual void TakeResource(PlayContext& play, tResource& resource) = 0;
};

class tResource : public tobj {
public:
    static constexpr int kFrames = 15;

    // item is copied; its MapX/MapY become (mapX, mapY) and InfoFile key name + ".iteminfo".
    tResource(PlayContext& play, const tItemInformation& item, int32_t mapX, int32_t mapY);
    ~tResource() override;

    void calc(PlayContext& play) override;
    void draw(PlayContext& play) override;
    // Taken into the inventory; a chest (kind 34) opens with the action key instead.
    void TouchedByHero(PlayContext& play, HeroTouch& hero) override;
    const char* ClassName() const override { return "tResource"; }

    tItemInformation item;
    int32_t mapX = 0;
    int32_t mapY = 0;
    int32_t frameWidth = 0;
    int32_t frameHeight = 0;
    int32_t frameIndex = 0;
    std::array<TSprite, kFrames> frames{};
    // What the placing script said besides the name and position (two texts and a count).
    std::string textA;
    std::string textB;
    int32_t count = 1;

private:
    void TakenBy(PlayContext& play, HeroTouch& hero);
    void OpenedBy(PlayContext& play, HeroTouch& hero);

    PlayContext& play_;
};

} // namespace kov
