#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

class Component;

// Components in creation order, as the frame loop walks them. Removing one empties its slot
// (found by creation index, so it costs no walk) and the emptied slots are compacted later, so
// a list can lose members while a pass over it is under way.
class ComponentList {
public:
    // Keeps creation order; a newly made component goes at the end at no search.
    void Insert(Component& component);
    // Empties the component's slot; false when it is not listed.
    bool Remove(const Component& component);
    // Empties slot i (the pass that walks the list found it should go).
    void EmptySlot(std::size_t i);
    // Drops the emptied slots; the list keeps its capacity.
    void Compact();
    void Clear();

    std::size_t size() const { return slots_.size(); }
    bool empty() const { return slots_.empty(); }
    // nullptr for an emptied slot.
    Component* operator[](std::size_t i) const { return slots_[i].component; }

private:
    struct Slot {
        std::uint64_t order;
        Component* component;
    };
    std::vector<Slot> slots_;
    bool holes_ = false;
};

} // namespace engine
