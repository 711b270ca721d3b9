#include "engine/Event.h"

#include <deque>

namespace engine::detail {

std::vector<std::shared_ptr<HandlerSlotBase>>& RaiseBuffer(std::size_t depth) {
    // A deque keeps references to earlier buffers valid while deeper ones are added.
    static std::deque<std::vector<std::shared_ptr<HandlerSlotBase>>> buffers;
    while (buffers.size() <= depth)
        buffers.emplace_back();
    return buffers[depth];
}

std::size_t& RaiseDepth() {
    static std::size_t depth = 0;
    return depth;
}

SubscriptionId NextSubscriptionId() {
    static SubscriptionId next = 0;
    return ++next;
}

} // namespace engine::detail
