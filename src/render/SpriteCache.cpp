/*
 * Caches sprite sets by name in a list kept newest first; each node holds a reference count, the
 * frame count and copies of the loaded TSprite records. The first load of a name reads name +
 * ".vsp" from the archive into the caller's array and keeps copies. Later loads of the same name
 * raise the count and copy the records back out. ReleaseSpriteSet lowers the count, and the last
 * release frees the caller's array and drops the node, so loads and releases must be paired per
 * name.
 */
#include "render/SpriteCache.h"

#include "render/Images.h"
#include "render/Sprites.h"

#include <algorithm>
#include <iterator>

namespace kov {

titemlist::titemlist(std::unique_ptr<tStuff> archive) : archive_(std::move(archive)) {}

int titemlist::LoadSpriteSet(TSprite* frames, int last, bool systemMemory, const std::string& name) {
    for (Node& node : nodes_) {
        if (node.name != name) continue;
        ++node.references;
        // Only min(count, last + 1) records are copied, but the full count is answered. For
        // example, a 10-frame set with last 3 copies 4 records and answers 10.
        if (frames) std::copy_n(node.frames.begin(), std::min(node.count, last + 1), frames);
        return node.count;
    }
    Node node;
    node.name = name;
    node.references = 1;
    // With no archive or no array the node is still cached, with 0 frames.
    if (archive_ && frames) {
        node.count = LoadVsp(*archive_, frames, last, systemMemory, name + ".vsp");
    } else if (frames) {
        for (int i = 0; i <= last; ++i) frames[i] = TSprite{};
    }
    node.frames.assign(frames, frames + node.count);
    nodes_.push_front(std::move(node));
    return nodes_.front().count;
}

void titemlist::ReleaseSpriteSet(TSprite* frames, int last, const std::string& name) {
    // before trails it because a forward_list can only erase the node after a given position.
    for (auto before = nodes_.before_begin(), it = std::next(before); it != nodes_.end(); before = it++) {
        if (it->name != name) continue;
        if (--it->references < 1) {
            FreeSprites(frames, last);
            nodes_.erase_after(before);
        }
        return;
    }
}

int titemlist::References(const std::string& name) const {
    for (const Node& node : nodes_)
        if (node.name == name) return node.references;
    return 0;
}

size_t titemlist::SetCount() const {
    return size_t(std::distance(nodes_.begin(), nodes_.end()));
}

} // namespace kov
