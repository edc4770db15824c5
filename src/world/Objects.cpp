#include "world/Objects.h"

#include <algorithm>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#endif

namespace kov {
namespace {

// Levels hold tens of objects; the kill list never needs to grow during play.
constexpr size_t kKillReserve = 256;
constexpr size_t kSpareNodes = 64;

// The object blocks: free lists by size class (16-byte steps). Larger objects use the heap directly.
// Only the game's thread makes and deletes objects.
constexpr size_t kGrain = 16, kPooledLimit = 2048, kClasses = kPooledLimit / kGrain + 1;
struct FreeBlock {
    FreeBlock* next;
};
FreeBlock* freeBlocks[kClasses];
int freeCounts[kClasses];

size_t ClassOf(size_t size) {
    return (size + kGrain - 1) / kGrain;
}

// A free block is poisoned for the address sanitizer, so a use after delete is still reported. Its link
// stays readable: the leak checker follows the free list through it, so kept blocks are not leaks.
void Poison(void* block, size_t size) {
#if defined(__SANITIZE_ADDRESS__)
    __asan_poison_memory_region(static_cast<char*>(block) + sizeof(FreeBlock), size - sizeof(FreeBlock));
#else
    (void)block, (void)size;
#endif
}
void Unpoison(void* block, size_t size) {
#if defined(__SANITIZE_ADDRESS__)
    __asan_unpoison_memory_region(block, size);
#else
    (void)block, (void)size;
#endif
}

void PutBack(void* block, size_t sizeClass) {
    auto* free = static_cast<FreeBlock*>(block);
    free->next = freeBlocks[sizeClass];
    freeBlocks[sizeClass] = free;
    ++freeCounts[sizeClass];
    Poison(block, sizeClass * kGrain);
}

// Half a size, rounded down.
int64_t Half(int32_t size) {
    return int64_t(size) >> 1;
}

} // namespace

bool tobj::Overlaps(const tobj& other) const {
    const int64_t left = int64_t(x) - Half(width), right = int64_t(x) + Half(width);
    const int64_t top = int64_t(y) - Half(height), bottom = int64_t(y) + Half(height);
    const int64_t otherLeft = int64_t(other.x) - Half(other.width),
                  otherRight = int64_t(other.x) + Half(other.width);
    const int64_t otherTop = int64_t(other.y) - Half(other.height);
    const int64_t otherBottom = int64_t(other.y) + Half(other.height);
    return !(right < otherLeft || left > otherRight || bottom < otherTop || top > otherBottom);
}

PixelRect BoxRect(const tobj& o, int32_t narrow, int32_t raiseTop, int32_t lowerBottom) {
    PixelRect rect{o.x + std::min(o.box.left, o.box.right), o.y + std::min(o.box.top, o.box.bottom),
                   o.x + std::max(o.box.left, o.box.right), o.y + std::max(o.box.top, o.box.bottom)};
    rect.l += narrow;
    rect.r -= narrow;
    rect.t -= raiseTop;
    rect.b += lowerBottom;
    return rect;
}

bool BoxesOverlap(const PixelRect& a, const PixelRect& b) {
    return a.l < b.r && b.l < a.r && a.t < b.b && b.t < a.b;
}

void* tobj::operator new(size_t size) {
    if (size > kPooledLimit) return ::operator new(size);
    const size_t sizeClass = ClassOf(size);
    FreeBlock* block = freeBlocks[sizeClass];
    if (!block) return ::operator new(sizeClass * kGrain);
    Unpoison(block, sizeClass * kGrain);
    freeBlocks[sizeClass] = block->next;
    --freeCounts[sizeClass];
    return block;
}

void tobj::operator delete(void* block, size_t size) noexcept {
    if (!block) return;
    if (size > kPooledLimit) return ::operator delete(block);
    PutBack(block, ClassOf(size));
}

void tobj::ReserveBlocks(size_t size, int count) {
    if (size > kPooledLimit) return;
    const size_t sizeClass = ClassOf(size);
    while (freeCounts[sizeClass] < count) PutBack(::operator new(sizeClass * kGrain), sizeClass);
}

tobjlist::tobjlist() {
    kills_.reserve(kKillReserve);
    spare_.resize(kSpareNodes);
}

tobjlist::~tobjlist() {
    kills_.clear();
    objects_.clear();
    pending_.clear();
}

tobj* tobjlist::AddHead(std::unique_ptr<tobj> object) {
    if (!object) return nullptr;
    tobj* raw = object.get();
    if (spare_.empty()) spare_.emplace_back();
    spare_.front() = std::move(object);
    objects_.splice(objects_.begin(), spare_, spare_.begin());
    raw->node_ = objects_.begin();
    raw->inList_ = true;
    return raw;
}

tobj* tobjlist::AddTail(std::unique_ptr<tobj> object) {
    if (!object) return nullptr;
    tobj* raw = object.get();
    if (spare_.empty()) spare_.emplace_back();
    spare_.front() = std::move(object);
    objects_.splice(objects_.end(), spare_, spare_.begin());
    raw->node_ = std::prev(objects_.end());
    raw->inList_ = true;
    return raw;
}

tobj* tobjlist::QueueAdd(std::unique_ptr<tobj> object) {
    if (!object) return nullptr;
    pending_.push_back(std::move(object));
    return pending_.back().get();
}

void tobjlist::FlushPending() {
    // The pending list is a stack: the last queued comes off first and each goes to the head, so the
    // list ends up in the order the objects were queued.
    while (!pending_.empty()) {
        std::unique_ptr<tobj> object = std::move(pending_.back());
        pending_.pop_back();
        AddHead(std::move(object));
    }
}

void tobjlist::MarkForRemoval(tobj* object) {
    if (!object || object->marked_) return;
    object->marked_ = true;
    kills_.push_back(object);
}

void tobjlist::ProcessKills() {
    while (!kills_.empty()) {
        tobj* object = kills_.back();
        kills_.pop_back();
        object->marked_ = false;
        if (object->inList_) Erase(object->node_);
    }
}

void tobjlist::Erase(List::iterator node) {
    tobj* object = node->get();
    if (object == computing_) {
        computingRemoved_ = true;
        return;
    }
    if (object->marked_) {
        // Removed before the kill list was processed: forget the mark so nothing dangles.
        auto entry = std::find(kills_.begin(), kills_.end(), object);
        if (entry != kills_.end()) kills_.erase(entry);
        object->marked_ = false;
    }
    if (cursor_ == node) ++cursor_;
    object->inList_ = false;
    // The node goes to the spare list before the object is deleted, as erasing it did.
    std::unique_ptr<tobj> gone = std::move(*node);
    spare_.splice(spare_.end(), objects_, node);
    gone.reset();
}

void tobjlist::RemoveLevelBound() {
    for (auto it = objects_.begin(); it != objects_.end();) {
        auto next = std::next(it);
        if ((*it)->LevelBound == 1) Erase(it);
        it = next;
    }
}

void tobjlist::RemoveBelow(int32_t threshold) {
    ProcessKills();
    for (auto it = objects_.begin(); it != objects_.end();) {
        auto next = std::next(it);
        if ((*it)->keep < threshold) Erase(it);
        it = next;
    }
}

void tobjlist::Clear() {
    ProcessKills();
    for (auto it = objects_.begin(); it != objects_.end();) {
        auto next = std::next(it);
        Erase(it);
        it = next;
    }
    cursor_ = objects_.end();
}

tobj* tobjlist::First() {
    cursor_ = objects_.begin();
    return cursor_ == objects_.end() ? nullptr : cursor_->get();
}

tobj* tobjlist::Next() {
    if (cursor_ == objects_.end()) return nullptr;
    ++cursor_;
    return cursor_ == objects_.end() ? nullptr : cursor_->get();
}

tobj* tobjlist::FindById(uint16_t id) const {
    for (const auto& object : objects_)
        if (object->id == id) return object.get();
    return nullptr;
}

void tobjlist::SortByY() {
    // Ascending y; objects with equal y come out in the reverse of their previous order (the order the
    // game has always drawn them in, as an insertion sort before the first node of equal y gives).
    // Reversing, then a stable merge sort, gives that order in O(n log n); both relink the nodes and
    // allocate nothing.
    objects_.reverse();
    objects_.sort([](const std::unique_ptr<tobj>& a, const std::unique_ptr<tobj>& b) { return a->y < b->y; });
}

void tobjlist::CalcAll(PlayContext& play) {
    // An object's calc may add objects at the tail (they compute in this pass too) or remove others
    // (a level change); removing the object that is computing waits until its calc is over.
    for (auto it = objects_.begin(); it != objects_.end();) {
        computing_ = it->get();
        computingRemoved_ = false;
        computing_->calc(play);
        computing_ = nullptr;
        auto next = std::next(it);
        if (computingRemoved_) {
            computingRemoved_ = false;
            Erase(it);
        }
        it = next;
    }
}

void tobjlist::DrawAll(PlayContext& play) {
    for (auto& object : objects_) object->draw(play);
}

void tobjlist::DrawStatusAll(PlayContext& play) {
    for (auto& object : objects_) object->drawstatus(play);
}

} // namespace kov
