#include "actors/ActorAction.h"

#include "render/SpriteCache.h"
#include "world/PlayContext.h"

#include <algorithm>
#include <utility>

namespace kov {

SpriteSheet::SpriteSheet(PlayContext& play, std::string name, int capacity, bool systemMemory)
    : play_(play), cache_(play.SpriteCache.get()), name_(std::move(name)), frames_(size_t(std::max(0, capacity))) {
    if (cache_ && capacity > 0 && !name_.empty())
        loaded_ = std::clamp(cache_->LoadSpriteSet(frames_.data(), capacity - 1, systemMemory, name_), 0, capacity);
}

SpriteSheet::~SpriteSheet() {
    // The cache may have been replaced since (a new game); only the one the set came from takes it back.
    if (cache_ && play_.SpriteCache.get() == cache_ && !frames_.empty() && !name_.empty())
        cache_->ReleaseSpriteSet(frames_.data(), int(frames_.size()) - 1, name_);
}

const TSprite& SpriteSheet::Frame(int index) const {
    static const TSprite kNone;
    return index >= 0 && index < loaded_ ? frames_[size_t(index)] : kNone;
}

} // namespace kov
