/*
 * Keeps slots sorted by creation index, so that insertion and removal can find a place by binary
 * search. Removal only nulls the pointer, which leaves the other indices unchanged until Compact
 * erases the holes.
 */
#include "engine/ComponentList.h"

#include "engine/Component.h"

#include <algorithm>

namespace engine {

namespace {
struct OrderLess {
    template <class S> bool operator()(const S& slot, std::uint64_t order) const {
        return slot.order < order;
    }
};
} // namespace

void ComponentList::Insert(Component& c) {
    const std::uint64_t order = c.creationIndex_;
    if (slots_.empty() || slots_.back().order < order) {
        slots_.push_back({order, &c});
        return;
    }
    // With orders 3, 5 and 9 listed, 7 goes in before 9, while 5 takes its old slot again.
    auto it = std::lower_bound(slots_.begin(), slots_.end(), order, OrderLess{});
    if (it != slots_.end() && it->order == order) {
        it->component = &c; // listed before and emptied since
        return;
    }
    slots_.insert(it, {order, &c});
}

bool ComponentList::Remove(const Component& c) {
    auto it = std::lower_bound(slots_.begin(), slots_.end(), c.creationIndex_, OrderLess{});
    // An emptied slot keeps its order, so the pointer must match too: a second Remove returns
    // false.
    if (it == slots_.end() || it->order != c.creationIndex_ || it->component != &c)
        return false;
    it->component = nullptr;
    holes_ = true;
    return true;
}

void ComponentList::EmptySlot(std::size_t i) {
    slots_[i].component = nullptr;
    holes_ = true;
}

void ComponentList::Compact() {
    if (!holes_)
        return;
    std::erase_if(slots_, [](const Slot& s) { return s.component == nullptr; });
    holes_ = false;
}

void ComponentList::Clear() {
    slots_.clear();
    holes_ = false;
}

} // namespace engine
