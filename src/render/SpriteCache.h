// The sprite-set cache over the graphics archive: every set is loaded once per name and its surfaces
// are shared by all users until the last one releases it.
#pragma once

#include "core/Surface.h"
#include "io/Stuff.h"

#include <forward_list>
#include <memory>
#include <string>
#include <vector>

namespace kov {

class titemlist {
public:
    // archive is normally "graphics.stuff"; a null archive loads nothing (every set has 0 frames).
    explicit titemlist(std::unique_ptr<tStuff> archive);

    // Fills frames[0..last] from the set name + ".vsp" and answers the set's frame count. A cached
    // name copies the shared records (no new surfaces) into the caller's array.
    int LoadSpriteSet(TSprite* frames, int last, bool systemMemory, const std::string& name);
    // One user less; the last one frees the caller's frames[0..last] and forgets the set. An unknown
    // name does nothing.
    void ReleaseSpriteSet(TSprite* frames, int last, const std::string& name);

    // Inspection: users of a cached set (0 when not cached), and the number of cached sets.
    int References(const std::string& name) const;
    size_t SetCount() const;
    tStuff* Archive() const { return archive_.get(); }

private:
    struct Node {
        std::string name;
        int32_t references = 0;
        int32_t count = 0;
        std::vector<TSprite> frames;
    };

    std::unique_ptr<tStuff> archive_;
    // Newest first.
    std::forward_list<Node> nodes_;
};

} // namespace kov
