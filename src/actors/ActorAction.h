// What hero and monster actions share: one sprite sheet of frames stored facing by facing (down, right,
// up, left), the number of frames per facing, and the setup/call pair the owner runs.
#pragma once

#include "core/Surface.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kov {

class PlayContext;
class titemlist;

// One sprite set from the game's cache, given back when the sheet goes. A missing set has no frames and
// every frame asked for is the empty record (draws nothing).
class SpriteSheet {
public:
    // capacity: the most frames the set may bring; systemMemory as the cache's LoadSpriteSet takes it.
    SpriteSheet(PlayContext& play, std::string name, int capacity, bool systemMemory = false);
    ~SpriteSheet();
    SpriteSheet(const SpriteSheet&) = delete;
    SpriteSheet& operator=(const SpriteSheet&) = delete;

    int Loaded() const { return loaded_; }
    int Capacity() const { return int(frames_.size()); }
    // Frames per direction: frames are stored down, right, up, left.
    int PerDirection() const { return loaded_ / 4; }
    const TSprite& Frame(int index) const;

private:
    PlayContext& play_;
    titemlist* cache_; // the cache the set was loaded from
    std::string name_;
    std::vector<TSprite> frames_;
    int loaded_ = 0;
};

class tActorAction {
public:
    virtual ~tActorAction() = default;
    tActorAction(const tActorAction&) = delete;
    tActorAction& operator=(const tActorAction&) = delete;

    virtual void setup(PlayContext&) {}
    virtual void call(PlayContext&) {}
    virtual const char* ClassName() const = 0;

    SpriteSheet frames;
    // frames loaded / 4; withoutSheet (given by the kind of actor) when fewer than four frames loaded, so
    // that an action whose sheet is missing still times its animation.
    int32_t framesPerDirection = 0;

    // Frame step of one facing: frames[step + facing x framesPerDirection] (the empty record outside).
    const TSprite& FacingFrame(int32_t facing, int32_t step) const {
        return frames.Frame(int(step + (facing & 3) * framesPerDirection));
    }

protected:
    tActorAction(PlayContext& play, const std::string& sheetName, int capacity, bool systemMemory,
                 int32_t withoutSheet)
        : frames(play, sheetName, capacity, systemMemory),
          framesPerDirection(frames.Loaded() >= 4 ? frames.PerDirection() : withoutSheet) {}
};

} // namespace kov
