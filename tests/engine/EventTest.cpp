// Events raise over a snapshot of their subscribers taken when the raise begins.
#include "engine/Event.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using engine::Event;
using engine::Subscription;
using engine::SubscriptionId;
using Calls = std::vector<std::string>;

// Pins down what Event does for its subscribers: the call order, the snapshot each raise works
// from, and the ways a subscription ends. A handler goes by its id, by its owner, through Clear,
// or with the Subscription that SubscribeScoped returns. Handlers record their calls in a local
// list or counter, which the tests compare after raising. Ending differs during a raise: a handler
// unsubscribed by id is still called, while one whose Subscription has ended is skipped.
TEST(Event, CallsSubscribersInOrderWithTheArguments) {
    Event<int, const std::string&> event;
    Calls calls;
    const SubscriptionId a =
        event.Subscribe([&](int n, const std::string& s) { calls.push_back("a" + s + std::to_string(n)); });
    // Only the address matters: it is the key by which UnsubscribeAll drops both handlers.
    int owner = 0;
    event.Subscribe(&owner, [&](int n, const std::string&) { calls.push_back("b" + std::to_string(n)); });
    event.Subscribe(&owner, [&](int, const std::string&) { calls.push_back("c"); });
    event.Raise(1, "x");
    EXPECT_EQ(calls, (Calls{"ax1", "b1", "c"}));

    event.UnsubscribeAll(&owner);
    event.Unsubscribe(a);
    event.Unsubscribe(a); // unknown ids are ignored
    calls.clear();
    event.Raise(2, "y");
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(event.Count(), 0u);
}

TEST(Event, HandlersMayUnsubscribeThemselvesOrOthersDuringTheRaise) {
    Event<> event;
    Calls calls;
    // Captured by reference, because an id exists only once Subscribe has returned, after its
    // lambda was made.
    SubscriptionId self = 0, later = 0;
    self = event.Subscribe([&] {
        calls.push_back("self");
        event.Unsubscribe(self);
        event.Unsubscribe(later);
        event.Subscribe([&] { calls.push_back("added"); });
    });
    later = event.Subscribe([&] { calls.push_back("later"); });

    event.Raise();
    EXPECT_EQ(calls, (Calls{"self", "later"})) << "this raise keeps its snapshot";
    calls.clear();
    event.Raise();
    EXPECT_EQ(calls, (Calls{"added"})) << "the next raise sees the changes";
}

TEST(Event, NestedRaisesEachKeepTheirOwnSnapshot) {
    Event<int> outer;
    Event<int> inner;
    Calls calls;
    SubscriptionId innerLate = 0;
    inner.Subscribe([&](int n) {
        calls.push_back("inner" + std::to_string(n));
        // In the second inner raise the id is already gone, so this call does nothing.
        inner.Unsubscribe(innerLate);
    });
    innerLate = inner.Subscribe([&](int n) { calls.push_back("innerLate" + std::to_string(n)); });
    outer.Subscribe([&](int n) {
        calls.push_back("outer" + std::to_string(n));
        inner.Raise(n * 10);
        // With n = 1 the handler raises again with 2, and that whole raise, outer2-2 included,
        // finishes before the first one goes on to outer2-1.
        if (n < 2)
            outer.Raise(n + 1); // an event raised from its own handler
    });
    outer.Subscribe([&](int n) { calls.push_back("outer2-" + std::to_string(n)); });

    outer.Raise(1);
    EXPECT_EQ(calls,
              (Calls{"outer1", "inner10", "innerLate10", "outer2", "inner20", "outer2-2", "outer2-1"}));
}

TEST(Event, AThrowingHandlerLeavesTheEventUsable) {
    Event<> event;
    int calls = 0;
    event.Subscribe([] { throw std::runtime_error("handler failed"); });
    EXPECT_THROW(event.Raise(), std::runtime_error);
    // Removes the throwing handler, which would otherwise end the next raise before the counter is
    // reached.
    event.Clear();
    event.Subscribe([&] { ++calls; });
    event.Raise();
    EXPECT_EQ(calls, 1);
}

TEST(Event, AHandlerMayDestroyTheEventItIsRaisedFrom) {
    auto event = std::make_unique<Event<>>();
    Calls calls;
    event->Subscribe([&] {
        calls.push_back("first");
        // Frees the event while its own Raise is running, so the rest of that raise must not touch
        // the event, yet it still calls the second handler.
        event.reset();
    });
    event->Subscribe([&] { calls.push_back("second"); });
    event->Raise();
    EXPECT_EQ(calls, (Calls{"first", "second"}));
}

TEST(ScopedSubscription, EndsWhenDestroyedResetOrReplacedAndFollowsAMove) {
    Event<int> event;
    Calls calls;
    {
        Subscription a = event.SubscribeScoped([&](int n) { calls.push_back("a" + std::to_string(n)); });
        EXPECT_TRUE(a.active());
        event.Raise(1);
    }
    event.Raise(2);
    EXPECT_EQ(calls, (Calls{"a1"})) << "destroyed: unsubscribed";
    EXPECT_EQ(event.Count(), 0u);

    calls.clear();
    Subscription moved;
    {
        Subscription b = event.SubscribeScoped([&](int n) { calls.push_back("b" + std::to_string(n)); });
        moved = std::move(b);
        EXPECT_FALSE(b.active());
    } // the moved-from one ends nothing
    event.Raise(3);
    // The new subscription is made first; the assignment then ends the one taken over from b.
    moved = event.SubscribeScoped([&](int n) { calls.push_back("c" + std::to_string(n)); });
    event.Raise(4); // replacing a subscription ends the one it held
    moved.Reset();
    moved.Reset();
    event.Raise(5);
    EXPECT_EQ(calls, (Calls{"b3", "c4"}));
    EXPECT_EQ(event.Count(), 0u);
}

TEST(ScopedSubscription, OutlivesItsEventAndFollowsTheEventWhenItMoves) {
    Calls calls;
    Subscription sub;
    {
        Event<> first;
        sub = first.SubscribeScoped([&] { calls.push_back("first"); });
        // The subscription was made through first but isn't tied to that address: it stays active
        // and acts on second.
        Event<> second(std::move(first));
        second.Raise();
        EXPECT_TRUE(sub.active());
        sub.Reset(); // reaches the event at its new place
        second.Raise();
        EXPECT_EQ(second.Count(), 0u);
        // Still active at the closing brace, so second is destroyed with a live subscription.
        sub = second.SubscribeScoped([&] { calls.push_back("again"); });
    }
    EXPECT_FALSE(sub.active()) << "the event is gone";
    sub.Reset(); // and ending it then is harmless
    EXPECT_EQ(calls, (Calls{"first"}));
}

TEST(ScopedSubscription, EndingDuringARaiseIsSafeAndSkipsTheEndedHandler) {
    // Owners hold their subscriptions; a handler may free its own owner or another one.
    struct Owner {
        Subscription sub;
        Calls* calls;
        std::string name;
    };
    Event<> event;
    Calls calls;
    // The subscription starts empty and is filled below, because the handler needs the owner's
    // address first.
    auto self = std::make_unique<Owner>(Owner{{}, &calls, "self"});
    auto other = std::make_unique<Owner>(Owner{{}, &calls, "other"});
    self->sub = event.SubscribeScoped([&, o = self.get()] {
        calls.push_back(o->name);
        other.reset(); // ends a later subscriber of this very raise
        // Ends the subscription of the running handler. The raise must keep its captures alive,
        // since the next line still uses calls.
        self.reset();  // and its own, while it runs
        calls.push_back("still running");
    });
    // By its turn other is null, so calling this handler would dereference a null pointer; the
    // raise has to skip it.
    other->sub = event.SubscribeScoped([&] { calls.push_back(other->name); });
    event.Subscribe([&] { calls.push_back("plain"); });
    event.Raise();
    EXPECT_EQ(calls, (Calls{"self", "still running", "plain"}));
    EXPECT_EQ(event.Count(), 1u);

    // An event destroyed by its own handler, with a later scoped subscriber ended after it.
    auto dying = std::make_unique<Event<>>();
    Subscription late;
    calls.clear();
    Subscription first = dying->SubscribeScoped([&] {
        dying.reset();
        // Ends a subscription whose event is already gone; the raise still under way must notice
        // and skip late, so calls stays empty.
        late.Reset();
    });
    late = dying->SubscribeScoped([&] { calls.push_back("late"); });
    dying->Raise();
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(first.active());
}

} // namespace
