// Logging sinks, the shared seeded generator and operating-system random bytes.
#include "engine/CryptoRandom.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Random.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>

namespace {

using engine::CapturingLogSink;
using engine::LogLevel;

TEST(Log, ACapturingSinkCollectsLevelsAndContextThenRestoresTheOneBefore) {
    CapturingLogSink outer;
    engine::Log("before");
    {
        // While it lives, the inner sink takes the lines instead of the outer one. The outer list
        // at the end has none of the three.
        CapturingLogSink inner;
        const engine::Object context;
        engine::Log("BANK: 5", &context);
        engine::LogWarning("careful");
        engine::LogError("broken");
        // Stops the test if lines are missing, since the indexing below would otherwise run past
        // the end.
        ASSERT_EQ(inner.entries().size(), 3u);
        EXPECT_EQ(inner.entries()[0].level, LogLevel::Info);
        EXPECT_EQ(inner.entries()[0].context, &context);
        EXPECT_EQ(inner.entries()[1].level, LogLevel::Warning);
        EXPECT_EQ(inner.entries()[2].level, LogLevel::Error);
        EXPECT_EQ(inner.Messages(), (std::vector<std::string>{"BANK: 5", "careful", "broken"}));
        EXPECT_EQ(inner.Errors(), (std::vector<std::string>{"broken"}));
        EXPECT_TRUE(inner.Contains("BANK"));
        EXPECT_EQ(inner.Count("BANK: 5"), 1u);
        EXPECT_EQ(inner.Count("BANK"), 0u) << "Count matches whole lines";
    }
    engine::Log("after");
    EXPECT_EQ(outer.Messages(), (std::vector<std::string>{"before", "after"}));
}

std::vector<std::uint32_t> Draws(std::uint32_t seed) {
    // Seeding first makes the result depend on the seed alone, whatever earlier tests drew from
    // the shared generator. Raw draws and a ranged one are both included.
    engine::Random::Seed(seed);
    std::vector<std::uint32_t> out;
    for (int i = 0; i < 8; ++i)
        out.push_back(engine::Random::NextUInt());
    out.push_back(static_cast<std::uint32_t>(engine::Random::Range(0, 1000)));
    return out;
}

TEST(Random, TheSameSeedGivesTheSameSequence) {
    EXPECT_EQ(Draws(42), Draws(42));
    EXPECT_NE(Draws(42), Draws(43));
    // Pinned so that a platform or library change to the sequence is noticed.
    engine::Random::Seed(1);
    EXPECT_EQ(engine::Random::NextUInt(), 1791095845u);
}

TEST(Random, RangesStayInsideTheirBounds) {
    struct Case {
        int min, maxExclusive;
    };
    // The widest case spans 4294967295 values, more than an int can hold, so a range worked out in
    // int would overflow.
    const Case cases[] = {{0, 1}, {0, 2}, {-3, 3}, {5, 9}, {INT32_MIN, INT32_MAX}, {-10, -7}};
    engine::Random::Seed(7);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.min << ".." << c.maxExclusive);
        std::set<int> seen;
        for (int i = 0; i < 400; ++i) {
            const int v = engine::Random::Range(c.min, c.maxExclusive);
            ASSERT_GE(v, c.min);
            ASSERT_LT(v, c.maxExclusive);
            seen.insert(v);
        }
        // Widened before subtracting for the same reason. The five narrow cases have 1 to 6
        // values, few enough for 400 draws to hit each one, and the fixed seed makes the outcome
        // repeatable.
        if (static_cast<long long>(c.maxExclusive) - c.min <= 6) {
            EXPECT_EQ(seen.size(), static_cast<std::size_t>(c.maxExclusive - c.min))
                << "every value turns up";
        }
    }
    EXPECT_EQ(engine::Random::Range(4, 4), 4) << "an empty range gives its minimum";
    EXPECT_EQ(engine::Random::Range(4, 2), 4);

    // Both start at the wrong end, so the draws have to pull them to the edges. The final checks
    // then show that the values spread over the whole range instead of clustering.
    float lo = 1, hi = 0;
    for (int i = 0; i < 2000; ++i) {
        const float f = engine::Random::Range(2.0f, 3.0f);
        ASSERT_GE(f, 2.0f);
        ASSERT_LE(f, 3.0f);
        lo = std::min(lo, f - 2.0f);
        hi = std::max(hi, f - 2.0f);
        const float v = engine::Random::Value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
    }
    EXPECT_LT(lo, 0.01f);
    EXPECT_GT(hi, 0.99f);
}

TEST(CryptoRandom, FillsEveryByteFromTheSystem) {
    // Larger than one system request, so the chunking is exercised too.
    std::array<std::uint8_t, 1000> a{}, b{};
    engine::CryptoRandom::Fill(a);
    engine::CryptoRandom::Fill(b);
    EXPECT_NE(a, b);
    // A thousand uniform bytes leave about 251 of the 256 values present on average, so 200 leaves
    // ample room for chance.
    EXPECT_GT(std::set<std::uint8_t>(a.begin(), a.end()).size(), 200u) << "not left mostly zero";
    // Looks at the last 100 bytes alone, because a missed final chunk would still pass the count
    // above.
    EXPECT_NE(std::set<std::uint8_t>(a.begin() + 900, a.end()), (std::set<std::uint8_t>{0}))
        << "the tail is filled as well";
}

} // namespace

TEST(LogLevelTest, LinesBelowTheChosenLevelAreDroppedAndErrorsNever) {
    engine::CapturingLogSink log;
    engine::SetLogLevel(engine::LogLevel::Warning);
    EXPECT_FALSE(engine::LogEnabled(engine::LogLevel::Info));
    engine::Log("info");
    engine::LogWarning("warning");
    engine::SetLogLevel(engine::LogLevel::Error);
    engine::LogWarning("dropped");
    engine::LogError("error");
    // The level is shared by the whole program, so it is put back to Info. Otherwise later tests
    // in the same run would lose their info lines.
    engine::SetLogLevel(engine::LogLevel::Info);
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{"warning", "error"}));
    EXPECT_TRUE(engine::LogEnabled(engine::LogLevel::Info));
}
