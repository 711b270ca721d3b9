/*
 * Steps a GameTime component through chosen frame lengths and checks how it turns real seconds
 * into whole minutes. The fixture puts an in-memory store and a capturing analytics client behind
 * the platform hooks, so a minute can be followed from the timer to the stored total, the event
 * and the report. The total is read when the component is made, so a starting value must be in the
 * store before MakeTimer is called.
 */
#include "core/GameTime.h"

#include "engine/AnalyticsClient.h"
#include "engine/Log.h"
#include "engine/MemoryPreferenceStore.h"
#include "engine/Platform.h"
#include "engine/World.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

using Params = engine::AnalyticsParameters;

class GameTimeTest : public testing::Test {
protected:
    GameTimeTest() {
        engine::Platform::SetPreferences(&store);
        engine::Platform::SetAnalytics(&analytics);
        minuteSub = GameTime::OnGameMinutePassedEvent.Subscribe([this] { ++minutesRaised; });
        pauseSub = GameTime::OnGamePausedEvent.Subscribe([this] { ++pausesRaised; });
    }
    ~GameTimeTest() override {
        // The events are static and outlive the fixture, while the handlers capture this; a
        // subscription left behind would count into a destroyed object.
        GameTime::OnGameMinutePassedEvent.Unsubscribe(minuteSub);
        GameTime::OnGamePausedEvent.Unsubscribe(pauseSub);
        engine::Platform::SetPreferences(nullptr);
        engine::Platform::SetAnalytics(nullptr);
    }

    GameTime& MakeTimer() { return world.CreateObject("GameTime").AddComponent<GameTime>(); }
    int Stored() const { return store.GetInt(GameTime::TotalPlayTimeMinutesKey); }
    // Steps `seconds` of real time in quarter-second frames (exact in binary).
    void Play(float seconds) {
        // Play(60) is exactly 240 frames. A length that is no multiple of 0.25 runs on to the next
        // whole frame.
        for (float t = 0; t < seconds; t += 0.25f)
            world.Step(0.25f);
    }

    engine::MemoryPreferenceStore store;
    engine::CapturingAnalyticsClient analytics;
    engine::CapturingLogSink log;
    engine::World world;
    int minutesRaised = 0;
    int pausesRaised = 0;
    engine::SubscriptionId minuteSub{}, pauseSub{};
};

TEST_F(GameTimeTest, FirstMinuteIsCountedOnlyAfterMoreThanSixtySeconds) {
    GameTime& timer = MakeTimer();
    Play(60);
    EXPECT_EQ(timer.totalTimeMinutes(), 0);
    EXPECT_FALSE(store.HasKey(GameTime::TotalPlayTimeMinutesKey));
    EXPECT_TRUE(analytics.events.empty());

    // The timer stood at exactly 60, which is not enough. This frame makes it 60.25, so the minute
    // counts and 0.25 stays.
    world.Step(0.25f);
    EXPECT_EQ(timer.totalTimeMinutes(), 1);
    EXPECT_EQ(Stored(), 1);
    EXPECT_EQ(minutesRaised, 1);
    EXPECT_FLOAT_EQ(timer.timer(), 0.25f);
    ASSERT_EQ(analytics.events.size(), 1u);
    EXPECT_EQ(analytics.events[0].name, "timer");
    EXPECT_EQ(analytics.events[0].parameters, (Params{{"time", "1"}}));
    EXPECT_EQ(log.Count("GAME TIME LOG"), 1u);
}

TEST_F(GameTimeTest, ReportsUpToTheSixtiethMinuteAndStoresBeyond) {
    store.SetInt(GameTime::TotalPlayTimeMinutesKey, 59);
    GameTime& timer = MakeTimer();
    EXPECT_EQ(timer.totalTimeMinutes(), 59);

    world.Step(60.5f);
    EXPECT_EQ(Stored(), 60);
    ASSERT_EQ(analytics.events.size(), 1u);
    EXPECT_EQ(analytics.events[0].parameters, (Params{{"time", "60"}}));

    // The 0.5 left over makes this 61 seconds. Minute 61 is stored and raised like the others but
    // no longer reported.
    world.Step(60.5f);
    EXPECT_EQ(Stored(), 61);
    EXPECT_EQ(minutesRaised, 2);
    EXPECT_EQ(analytics.events.size(), 1u);
}

TEST_F(GameTimeTest, LongFrameCountsOneMinuteAndKeepsOnlyTheFraction) {
    GameTime& timer = MakeTimer();
    // 130.5 seconds hold two whole minutes, yet one step counts one. The timer keeps 0.5, not 70.5
    // or 10.5.
    world.Step(130.5f);
    EXPECT_EQ(timer.totalTimeMinutes(), 1);
    EXPECT_FLOAT_EQ(timer.timer(), 0.5f);
}

TEST_F(GameTimeTest, CountsRealTimeWhenTheGameClockIsStopped) {
    GameTime& timer = MakeTimer();
    world.time().timeScale = 0;
    world.Step(61);
    EXPECT_EQ(timer.totalTimeMinutes(), 1);
}

TEST_F(GameTimeTest, PauseWritesTotalAndCarriesThePartialMinuteOver) {
    store.SetInt(GameTime::TotalPlayTimeMinutesKey, 7);
    GameTime& timer = MakeTimer();
    // With the key gone, the 7 found after the pause can only have been written by it.
    store.DeleteKey(GameTime::TotalPlayTimeMinutesKey);
    Play(45);

    world.SetApplicationPaused(true);
    EXPECT_TRUE(GameTime::isPaused());
    EXPECT_EQ(Stored(), 7);
    EXPECT_EQ(pausesRaised, 1);
    Play(120); // frames while paused do not count
    EXPECT_FLOAT_EQ(timer.timer(), 45);

    world.SetApplicationPaused(false);
    EXPECT_FALSE(GameTime::isPaused());
    // 45 carried over plus 15 is exactly 60, still one frame short of the minute.
    Play(15);
    EXPECT_EQ(timer.totalTimeMinutes(), 7);
    world.Step(0.25f);
    EXPECT_EQ(timer.totalTimeMinutes(), 8);
    EXPECT_EQ(Stored(), 8);
}

TEST_F(GameTimeTest, NegativeOrMissingStoredTotalStartsAtZero) {
    store.SetInt(GameTime::TotalPlayTimeMinutesKey, -5);
    EXPECT_EQ(MakeTimer().totalTimeMinutes(), 0);
}

TEST_F(GameTimeTest, LargestStoredTotalStaysWithoutWrapping) {
    store.SetInt(GameTime::TotalPlayTimeMinutesKey, INT_MAX);
    GameTime& timer = MakeTimer();
    // One more minute would overflow the int, so the total stays where it is.
    world.Step(60.5f);
    EXPECT_EQ(timer.totalTimeMinutes(), INT_MAX);
    EXPECT_EQ(Stored(), INT_MAX);
    EXPECT_TRUE(analytics.events.empty());
}

} // namespace
