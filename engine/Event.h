#pragma once
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

using SubscriptionId = std::uint64_t;

namespace detail {
// What a handler is kept in while it is subscribed and while a raise holds it.
struct HandlerSlotBase {
    // Set when a scoped subscription ends: a raise already under way skips the handler, whose
    // owner may be gone by then.
    bool cancelled = false;
};
// Raises nest (a handler may raise another event); each depth reuses its own buffer so a
// steady-state raise does not allocate.
std::vector<std::shared_ptr<HandlerSlotBase>>& RaiseBuffer(std::size_t depth);
std::size_t& RaiseDepth();
SubscriptionId NextSubscriptionId();

// Lets a subscription reach its event without knowing its argument types. It lives as long as
// the event (and follows it when the event is moved), so an expired link means "event gone".
struct EventLink {
    void* event;
    void (*unsubscribe)(void* event, SubscriptionId id);
};
} // namespace detail

// A subscription that ends when it is destroyed (or reset). Movable, not copyable. Ending it is
// safe when the event is already gone and while the event is raising, the handler's own call
// included; a raise under way does not call the handler after the subscription has ended.
class [[nodiscard]] Subscription {
public:
    Subscription() = default;
    Subscription(std::weak_ptr<detail::EventLink> link, std::weak_ptr<detail::HandlerSlotBase> slot,
                 SubscriptionId id)
        : link_(std::move(link)), slot_(std::move(slot)), id_(id) {}
    Subscription(Subscription&& other) noexcept
        : link_(std::move(other.link_)), slot_(std::move(other.slot_)), id_(std::exchange(other.id_, 0)) {}
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            Reset();
            link_ = std::move(other.link_);
            slot_ = std::move(other.slot_);
            id_ = std::exchange(other.id_, 0);
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { Reset(); }

    // Unsubscribes now; a no-op when already ended or when the event is gone.
    void Reset() {
        if (id_ == 0)
            return;
        const SubscriptionId id = std::exchange(id_, 0);
        // The slot may outlive the event inside a raise that is still going on.
        if (auto slot = slot_.lock())
            slot->cancelled = true;
        if (auto link = link_.lock())
            link->unsubscribe(link->event, id);
        link_.reset();
        slot_.reset();
    }
    // True while subscribed to an event that still exists.
    bool active() const { return id_ != 0 && !link_.expired(); }

private:
    std::weak_ptr<detail::EventLink> link_;
    std::weak_ptr<detail::HandlerSlotBase> slot_;
    SubscriptionId id_ = 0;
};

// An observer list. Raise calls a snapshot of the subscribers taken when it begins, so a
// handler may subscribe or unsubscribe anyone (itself included) while it runs. Copying an
// event would copy handlers bound to someone else's subscriptions, so events only move.
template <class... Args> class Event {
public:
    using Handler = std::function<void(Args...)>;

    Event() = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;
    Event(Event&& other) noexcept : entries_(std::move(other.entries_)), link_(std::move(other.link_)) {
        if (link_)
            link_->event = this;
    }
    Event& operator=(Event&& other) noexcept {
        if (this != &other) {
            entries_ = std::move(other.entries_);
            link_ = std::move(other.link_);
            if (link_)
                link_->event = this;
        }
        return *this;
    }
    ~Event() = default;

    SubscriptionId Subscribe(Handler handler) { return Subscribe(nullptr, std::move(handler)); }
    // The owner tag lets a subscriber drop all its handlers at once with UnsubscribeAll.
    SubscriptionId Subscribe(const void* owner, Handler handler) {
        SubscriptionId id = detail::NextSubscriptionId();
        entries_.push_back({id, owner, std::make_shared<Slot>(std::move(handler))});
        return id;
    }
    // Subscribes for as long as the returned subscription lives.
    Subscription SubscribeScoped(Handler handler) {
        if (!link_)
            link_ = std::make_shared<detail::EventLink>(detail::EventLink{this, &Event::UnsubscribeScoped});
        const SubscriptionId id = Subscribe(nullptr, std::move(handler));
        return Subscription(link_, entries_.back().slot, id);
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
            buffer.push_back(e.slot);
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
            // Re-fetch: a nested raise at a deeper level may have grown the buffer list. The
            // local copy keeps the handler alive if it ends its own subscription.
            auto slot = std::static_pointer_cast<Slot>(detail::RaiseBuffer(depth - 1)[i]);
            if (!slot->cancelled)
                slot->handler(args...);
        }
    }

private:
    struct Slot : detail::HandlerSlotBase {
        explicit Slot(Handler h) : handler(std::move(h)) {}
        Handler handler;
    };
    struct Entry {
        SubscriptionId id;
        const void* owner;
        std::shared_ptr<Slot> slot;
    };

    static void UnsubscribeScoped(void* event, SubscriptionId id) {
        static_cast<Event*>(event)->Unsubscribe(id);
    }

    std::vector<Entry> entries_;
    // Made on the first scoped subscription; subscriptions hold it weakly.
    std::shared_ptr<detail::EventLink> link_;
};

} // namespace engine
