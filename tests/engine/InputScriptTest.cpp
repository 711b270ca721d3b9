// Timed input scripts for the runner: events reach the input source when their time comes,
// and bad scripts fail with one message naming the event and the field.
#include "engine/InputScript.h"
#include "engine/LoadError.h"
#include "engine/World.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::InputScript;
using engine::TouchPhase;

TEST(InputScript, FeedsEachEventWhenItsTimeComes) {
    engine::World world;
    InputScript script = InputScript::Parse(R"([
        {"at": 0.1, "type": "down", "finger": 2, "x": 10, "y": 20},
        {"at": 0.1, "type": "move", "finger": 2, "x": 15, "y": 20},
        {"at": 0.25, "type": "up", "finger": 2, "x": 15, "y": 30},
        {"at": 0.35, "type": "wheel", "x": 0, "y": 0, "amount": -1}])",
                                            "taps.json");
    EXPECT_EQ(script.size(), 4u);
    std::vector<int> counts;
    std::vector<TouchPhase> phases;
    for (int frame = 1; frame <= 5; ++frame) { // frames end at 0.1, 0.2, ... seconds
        const double end = world.time().unscaledTime + 0.1;
        // Feeding comes before Step, so the step turns this frame's events into touches. The extra
        // 1e-9 keeps an event stamped exactly at a frame's end inside that frame despite rounding.
        script.Feed(world.input().source(), end + 1e-9);
        world.Step(0.1f);
        counts.push_back(world.input().touchCount());
        // The wheel frames hold two touches and so add no phase, which leaves three phases for
        // five counts.
        if (world.input().touchCount() == 1)
            phases.push_back(world.input().GetTouch(0).phase);
    }
    EXPECT_EQ(counts, (std::vector<int>{1, 1, 1, 2, 2}));
    EXPECT_EQ(phases,
              (std::vector<TouchPhase>{TouchPhase::Began, TouchPhase::Stationary, TouchPhase::Ended}));
    EXPECT_TRUE(script.finished());
}

TEST(InputScript, BadScriptsNameTheEventAndField) {
    struct Case {
        const char* text;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {R"({"at": 0})", "in.json: an input script must be a JSON array of events"},
        {R"([{"at": 1, "type": "down", "x": 1, "y": 1}, {"at": 0.5, "type": "up", "x": 1, "y": 1}])",
         "in.json: event 1, field 'at': events must be in time order"},
        {R"([{"at": 0, "type": "tap"}])", "in.json: event 0, field 'type': unknown event type 'tap'"},
        {R"([{"at": 0, "type": "down", "x": 1}])", "in.json: event 0, field 'y': missing"},
        {R"([{"at": 0, "type": "down", "finger": -1, "x": 1, "y": 1}])",
         "in.json: event 0, field 'finger': expected a whole number from 0 to 1000000"},
        {R"([{"at": 0, "type": "mouseUp", "x": 1, "y": 1, "finger": 3}])",
         "in.json: event 0, field 'finger': not a field of a 'mouseUp' event"},
    };
    for (const Case& c : cases) {
        // Stays empty when Parse throws nothing, so a bad script that is accepted fails the
        // comparison. Event numbers in the messages count from 0: the late 'up' at 0.5 is event 1.
        std::string message;
        try {
            InputScript::Parse(c.text, "in.json");
        } catch (const engine::LoadError& e) {
            message = e.what();
        }
        EXPECT_EQ(message, c.expected);
    }
}

} // namespace
