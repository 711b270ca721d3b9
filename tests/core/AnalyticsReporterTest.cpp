/*
 * Checks that the reporter turns each kind of call into an analytics event followed by a log line,
 * and that a failing client stays hidden from the caller. The fixture puts a capturing client into
 * the platform, where the reporter's static methods find it, and a sink collects the log.
 */
#include "core/AnalyticsReporter.h"

#include "engine/AnalyticsClient.h"
#include "engine/Log.h"
#include "engine/Platform.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using Params = engine::AnalyticsParameters;

class AnalyticsReporterTest : public testing::Test {
protected:
    // The members already exist when this body runs, and the destructor's body runs before they
    // go, so the platform never keeps a pointer to a destroyed capturing client.
    AnalyticsReporterTest() { engine::Platform::SetAnalytics(&analytics); }
    ~AnalyticsReporterTest() override { engine::Platform::SetAnalytics(nullptr); }

    engine::CapturingAnalyticsClient analytics;
    engine::CapturingLogSink log;
};

TEST_F(AnalyticsReporterTest, SendsEachEventWithItsParametersInOrderThenLogs) {
    // The sum 9 arrives as the text "9", since parameters are pairs of strings.
    AnalyticsReporter::LogProgress(5 + 1 + 3, "workshop_speedlevel_increased");
    AnalyticsReporter::LogTutorialEnded();
    AnalyticsReporter::LogGameTime(12);

    ASSERT_EQ(analytics.events.size(), 3u);
    EXPECT_EQ(analytics.events[0].name, "progress");
    EXPECT_EQ(analytics.events[0].parameters,
              (Params{{"level_sum", "9"}, {"status", "workshop_speedlevel_increased"}}));
    EXPECT_EQ(analytics.events[1].name, "tutorial");
    EXPECT_EQ(analytics.events[1].parameters, (Params{{"", ""}}));
    EXPECT_EQ(analytics.events[2].name, "timer");
    EXPECT_EQ(analytics.events[2].parameters, (Params{{"time", "12"}}));
    EXPECT_EQ(log.Messages(),
              (std::vector<std::string>{"PROGRESS LOG", "TUTORIAL ENDED LOG", "GAME TIME LOG"}));
}

TEST_F(AnalyticsReporterTest, FailingClientDoesNotReachTheCaller) {
    struct Throwing : engine::AnalyticsClient {
        void SendEvent(const std::string&, const engine::AnalyticsParameters&) override {
            throw std::runtime_error("offline");
        }
    } throwing;
    // Replaces the fixture's client for this test; the fixture's destructor clears the platform's
    // pointer afterwards.
    engine::Platform::SetAnalytics(&throwing);
    EXPECT_NO_THROW(AnalyticsReporter::LogProgress(1, "robot_level_increased"));
    // The exception becomes one logged error, and the usual progress line is still written.
    EXPECT_EQ(log.Errors().size(), 1u);
    EXPECT_TRUE(log.Contains("PROGRESS LOG"));
}

} // namespace
