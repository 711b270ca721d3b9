// Events raise over a snapshot of their subscribers taken when the raise begins.
#include "engine/Event.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using engine::Event;
using engine::SubscriptionId;
using Calls = std::vector<std::string>;

TEST(Event, CallsSubscribersInOrderWithTheArguments) {
    Event<int, const std::string&> event;
    Calls calls;
    const SubscriptionId a =
        event.Subscribe([&](int n, const std::string& s) { calls.push_back("a" + s + std::to_string(n)); });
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
        inner.Unsubscribe(innerLate);
    });
    innerLate = inner.Subscribe([&](int n) { calls.push_back("innerLate" + std::to_string(n)); });
    outer.Subscribe([&](int n) {
        calls.push_back("outer" + std::to_string(n));
        inner.Raise(n * 10);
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
        event.reset();
    });
    event->Subscribe([&] { calls.push_back("second"); });
    event->Raise();
    EXPECT_EQ(calls, (Calls{"first", "second"}));
}

} // namespace
