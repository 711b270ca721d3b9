// Touches per frame from raw events: phases and per-frame movement, the mouse as touch 0,
// a wheel standing in for a two-finger pinch, and taps shorter than one frame.
#include "engine/Input.h"
#include "engine/World.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace {

using engine::InputSource;
using engine::Touch;
using engine::TouchPhase;
using engine::World;

struct InputFixture : ::testing::Test {
    World world;
    InputSource& source = world.input().source();
    void Frame() { world.Step(1.0f / 60.0f); }
    const engine::Input& input() const { return world.input(); }
};

TEST_F(InputFixture, FingerDragFromBeganToEndedReportsEachFramesMovement) {
    struct Row {
        std::vector<glm::vec2> moves; // moves received before the frame
        bool release;
        TouchPhase phase;
        glm::vec2 position, delta;
    };
    // Down at (100, 200); several moves within one frame add up; a frame without events is
    // Stationary; the release reports its last movement.
    const std::vector<Row> rows = {
        {{}, false, TouchPhase::Began, {100, 200}, {0, 0}},
        {{{110, 200}, {130, 205}}, false, TouchPhase::Moved, {130, 205}, {30, 5}},
        {{}, false, TouchPhase::Stationary, {130, 205}, {0, 0}},
        {{{130, 180}}, false, TouchPhase::Moved, {130, 180}, {0, -25}},
        {{}, true, TouchPhase::Ended, {140, 180}, {10, 0}},
    };
    source.FingerDown(7, {100, 200});
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        for (glm::vec2 m : rows[i].moves)
            source.FingerMove(7, m);
        if (rows[i].release)
            source.FingerUp(7, {140, 180});
        Frame();
        ASSERT_EQ(input().touchCount(), 1);
        const Touch& t = input().GetTouch(0);
        EXPECT_EQ(t.fingerId, 7);
        EXPECT_EQ(t.phase, rows[i].phase);
        EXPECT_EQ(t.position, rows[i].position);
        EXPECT_EQ(t.deltaPosition, rows[i].delta);
    }
    Frame();
    EXPECT_EQ(input().touchCount(), 0);
    EXPECT_THROW(input().GetTouch(0), std::out_of_range);
}

TEST_F(InputFixture, TapWithinOneFrameStillBeginsBeforeItEnds) {
    source.FingerDown(1, {5, 5});
    source.FingerUp(1, {5, 5});
    source.FingerDown(1, {9, 9}); // the same finger again, after the up
    const std::vector<TouchPhase> expected = {TouchPhase::Began, TouchPhase::Ended, TouchPhase::Began};
    for (TouchPhase phase : expected) {
        Frame();
        ASSERT_EQ(input().touchCount(), 1);
        EXPECT_EQ(input().GetTouch(0).phase, phase);
    }
    EXPECT_EQ(input().GetTouch(0).position, glm::vec2(9, 9));
}

TEST_F(InputFixture, TwoFingersKeepTheirIdsAndOrderAndCancelEndsOne) {
    source.FingerDown(3, {10, 10});
    Frame();
    source.FingerDown(8, {50, 10});
    source.FingerMove(3, {12, 10});
    Frame();
    ASSERT_EQ(input().touchCount(), 2);
    EXPECT_EQ(input().GetTouch(0).fingerId, 3);
    EXPECT_EQ(input().GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(input().GetTouch(1).fingerId, 8);
    EXPECT_EQ(input().GetTouch(1).phase, TouchPhase::Began);
    source.FingerCancel(3);
    Frame();
    EXPECT_EQ(input().FindTouch(3)->phase, TouchPhase::Canceled);
    EXPECT_EQ(input().FindTouch(8)->phase, TouchPhase::Stationary);
    Frame();
    ASSERT_EQ(input().touchCount(), 1);
    EXPECT_EQ(input().GetTouch(0).fingerId, 8);
    // Events for fingers that are not down are ignored.
    source.FingerMove(42, {1, 1});
    source.FingerUp(42, {1, 1});
    Frame();
    EXPECT_EQ(input().touchCount(), 1);
}

TEST_F(InputFixture, MouseButtonActsAsTouchZero) {
    source.MouseMove({20, 30}); // hovering is no touch
    Frame();
    EXPECT_EQ(input().touchCount(), 0);
    EXPECT_EQ(input().mousePosition(), glm::vec2(20, 30));
    source.MouseDown({20, 30});
    Frame();
    source.MouseMove({25, 30});
    Frame();
    ASSERT_EQ(input().touchCount(), 1);
    EXPECT_EQ(input().GetTouch(0).fingerId, 0);
    EXPECT_TRUE(input().IsMouse(0));
    EXPECT_EQ(input().GetTouch(0).deltaPosition, glm::vec2(5, 0));
    source.MouseUp({25, 31});
    Frame();
    EXPECT_EQ(input().GetTouch(0).phase, TouchPhase::Ended);
}

// The zoom code measures the change of distance between touches 0 and 1 per frame.
float DistanceChange(const engine::Input& in) {
    const Touch& a = in.GetTouch(0);
    const Touch& b = in.GetTouch(1);
    return glm::length(b.position - a.position) -
           glm::length((b.position - b.deltaPosition) - (a.position - a.deltaPosition));
}

TEST_F(InputFixture, WheelWithoutTouchesIsATwoFingerPinch) {
    source.Wheel({500, 400}, 1.0f); // one step: 40 pixels of spread
    Frame();
    ASSERT_EQ(input().touchCount(), 2);
    EXPECT_EQ(input().GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(input().GetTouch(1).phase, TouchPhase::Began);
    Frame();
    ASSERT_EQ(input().touchCount(), 2);
    EXPECT_EQ(input().GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_FLOAT_EQ(DistanceChange(input()), 40.0f);
    EXPECT_EQ((input().GetTouch(0).position + input().GetTouch(1).position) * 0.5f, glm::vec2(500, 400));
    source.Pinch({500, 400}, -15.0f);
    source.Pinch({500, 400}, -5.0f); // a trackpad's steps within one frame add up
    Frame();
    EXPECT_FLOAT_EQ(DistanceChange(input()), -20.0f);
    Frame(); // no more wheel: the fingers lift
    ASSERT_EQ(input().touchCount(), 2);
    EXPECT_EQ(input().GetTouch(1).phase, TouchPhase::Ended);
    Frame();
    EXPECT_EQ(input().touchCount(), 0);
}

TEST_F(InputFixture, RealTouchesOutrankTheWheel) {
    source.FingerDown(4, {10, 10});
    source.Wheel({0, 0}, 3.0f);
    Frame();
    Frame();
    ASSERT_EQ(input().touchCount(), 1);
    EXPECT_EQ(input().GetTouch(0).fingerId, 4);

    // A press during a wheel pinch cancels the pretend fingers, then begins a frame later.
    source.FingerUp(4, {10, 10});
    Frame();
    Frame();
    source.Wheel({0, 0}, 1.0f);
    Frame();
    source.FingerDown(0, {70, 70});
    Frame();
    ASSERT_EQ(input().touchCount(), 2);
    EXPECT_EQ(input().GetTouch(0).phase, TouchPhase::Canceled);
    Frame();
    ASSERT_EQ(input().touchCount(), 1);
    EXPECT_EQ(input().GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(input().GetTouch(0).position, glm::vec2(70, 70));
    EXPECT_FALSE(input().IsMouse(0));
}

} // namespace
