// The generic singly linked list the item lists derive from. The list owns its nodes, never the items
// they point at; subclasses decide what "the same item" means through CompareItems.
#pragma once

#include "core/ByteReader.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace kov {

template <class Item> class TItemList {
public:
    struct Node {
        Item* item = nullptr;
        std::unique_ptr<Node> next;
    };

    TItemList() = default;
    TItemList(const TItemList&) = delete;
    TItemList& operator=(const TItemList&) = delete;
    virtual ~TItemList() { DeleteAll(); }

    // Whether a and b count as the same item; the base list knows no items and answers false.
    virtual bool CompareItems(const Item* a, const Item* b) const {
        (void)a;
        (void)b;
        return false;
    }
    // Record-file hooks for subclasses; the base reads and writes nothing and answers 0.
    virtual int32_t LoadFromFile(ByteReader& in) {
        (void)in;
        return 0;
    }
    virtual int32_t SaveToFile(std::vector<uint8_t>& out) const {
        (void)out;
        return 0;
    }

    // Frees every node (not the items). Iterative, so a long list does not recurse on destruction.
    void DeleteItems() {
        while (first_) first_ = std::move(first_->next);
    }
    void DeleteAll() { DeleteItems(); }

    static std::unique_ptr<Node> MakeNode(Item* item) {
        auto node = std::make_unique<Node>();
        node->item = item;
        return node;
    }
    // Puts the node in front of the first one; answers it.
    Node* AddItem(std::unique_ptr<Node> node) {
        node->next = std::move(first_);
        first_ = std::move(node);
        return first_.get();
    }
    Node* AddItem(Item* item) { return AddItem(MakeNode(item)); }

    int32_t Count() const {
        int32_t count = 0;
        for (const Node* n = first_.get(); n; n = n->next.get()) ++count;
        return count;
    }
    Node* First() const { return first_.get(); }

    // The first node, from the front, whose item compares true with item.
    Node* FindNode(const Item* item) const {
        for (Node* n = first_.get(); n; n = n->next.get())
            if (CompareItems(n->item, item)) return n;
        return nullptr;
    }
    // True when some item of other compares true with some item of this list (other's item first).
    bool ItemInCommon(const TItemList& other) const {
        for (const Node* mine = first_.get(); mine; mine = mine->next.get())
            for (const Node* theirs = other.first_.get(); theirs; theirs = theirs->next.get())
                if (CompareItems(theirs->item, mine->item)) return true;
        return false;
    }
    // Unlinks node, which follows previous (or is the first node when previous is null), and frees it.
    // A node that is not where the caller says it is stays untouched (answers false).
    bool Remove(Node* previous, Node* node) {
        std::unique_ptr<Node>& link = previous ? previous->next : first_;
        if (!node || link.get() != node) return false;
        link = std::move(node->next);
        return true;
    }

private:
    std::unique_ptr<Node> first_;
};

} // namespace kov
