#pragma once
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

using SubscriptionId = std::uint64_t;

namespace detail {
// Raises nest (a handler may raise another event); each depth reuses its own buffer so a
// steady-state raise does not allocate.
std::vector<std::shared_ptr<void>>& RaiseBuffer(std::size_t depth);
std::size_t& RaiseDepth();
SubscriptionId NextSubscriptionId();
} // namespace detail

// An observer list. Raise calls a snapshot of the subscribers taken when it begins, so a
// handler may subscribe or unsubscribe anyone (itself included) while it runs.
template <class... Args> class Event {
public:
    using Handler = std::function<void(Args...)>;

    SubscriptionId Subscribe(Handler handler) { return Subscribe(nullptr, std::move(handler)); }
    // The owner tag lets a subscriber drop all its handlers at once with UnsubscribeAll.
    SubscriptionId Subscribe(const void* owner, Handler handler) {
        SubscriptionId id = detail::NextSubscriptionId();
        entries_.push_back({id, owner, std::make_shared<Handler>(std::move(handler))});
        return id;
    }
    void Unsubscribe(SubscriptionId id) {
        std::erase_if(entries_, [id](const Entry& e) { return e.id == id; });
    }
    void UnsubscribeAll(const void* owner) {
        std::erase_if(entries_, [owner](const Entry& e) { return e.owner == owner; });
    }
    void Clear() { entries_.clear(); }
    std::size_t Count() const { return entries_.size(); }
    bool HasSubscribers() const { return !entries_.empty(); }

    void Raise(Args... args) const {
        if (entries_.empty())
            return;
        std::size_t& depth = detail::RaiseDepth();
        auto& buffer = detail::RaiseBuffer(depth);
        buffer.clear();
        for (const Entry& e : entries_)
            buffer.push_back(e.handler);
        ++depth;
        struct DepthGuard {
            std::size_t& depth;
            std::size_t count;
            ~DepthGuard() {
                --depth;
                detail::RaiseBuffer(depth).clear();
            }
        } guard{depth, buffer.size()};
        for (std::size_t i = 0; i < guard.count; ++i) {
            // Re-fetch: a nested raise at a deeper level may have grown the buffer list.
            auto handler = std::static_pointer_cast<Handler>(detail::RaiseBuffer(depth - 1)[i]);
            (*handler)(args...);
        }
    }

private:
    struct Entry {
        SubscriptionId id;
        const void* owner;
        std::shared_ptr<Handler> handler;
    };
    std::vector<Entry> entries_;
};

} // namespace engine
