// The simulate command's options: the many-seed ones, their conflicts, and the arguments that each
// seed's process is started with.
#include "sim/SimulateOptions.h"

#include "../support/MessageOf.h"

#include <gtest/gtest.h>

namespace {

// Every test goes through this fixed default scene, so a result of "default.json" means that no
// scene was named in the arguments.
SimulateOptions Parse(const std::vector<std::string>& args) {
    return SimulateOptions::Parse(args, "default.json");
}

TEST(SimulateOptionsTest, SeedRangesAndJobs) {
    struct Case {
        const char* text;
        std::uint32_t first, last;
    };
    // Both ends belong to the range, and a single number is a range of one. The last case reaches
    // 4294967295, the largest 32-bit seed, which a signed parse would lose.
    for (const Case& c : {Case{"1-32", 1, 32}, Case{"5", 5, 5}, Case{"0-0", 0, 0},
                          Case{"4294967290-4294967295", 4294967290u, 4294967295u}}) {
        const SimulateOptions o = Parse({"--seeds", c.text});
        ASSERT_TRUE(o.seeds) << c.text;
        EXPECT_EQ(o.seeds->first, c.first) << c.text;
        EXPECT_EQ(o.seeds->last, c.last) << c.text;
    }
    // Counted with both ends: 32 - 1 + 1.
    EXPECT_EQ(Parse({"--seeds", "1-32"}).seeds->count(), 32u);
    EXPECT_EQ(Parse({"--seeds", "1-4", "--jobs", "3"}).jobs, 3);
    EXPECT_EQ(Parse({"--seeds", "1-4"}).jobs, 0) << "one per core";
    EXPECT_FALSE(Parse({}).seeds);

    // One line naming the option and what was given.
    for (const char* bad : {"5-3", "a-b", "1-", "-3", "1.5-2", "1-4294967296", "1-2-3", "", "0-4294967295"}) {
        // "0-4294967295" has two valid ends but holds 4294967296 seeds, one more than 32 bits can
        // count.
        const std::string message = MessageOf([&] { Parse({"--seeds", bad}); });
        // rfind from position 0 can match only at the start, so this is a prefix test.
        EXPECT_EQ(message.rfind("--seeds ", 0), 0u) << bad << ": " << message;
        EXPECT_NE(message.find(std::string("'") + bad + "'"), std::string::npos) << message;
    }
    for (const char* bad : {"0", "1.5", "x", "1025"})
        EXPECT_THROW(Parse({"--seeds", "1-4", "--jobs", bad}), std::invalid_argument) << bad;
    // A fraction is refused, not cut off to another seed or frame rate.
    EXPECT_THROW(Parse({"--seed", "1.5"}), std::invalid_argument);
    EXPECT_THROW(Parse({"--fps", "29.97"}), std::invalid_argument);
    EXPECT_EQ(Parse({"--seed", "4294967295"}).seed, 4294967295u);

    struct Conflict {
        std::vector<std::string> args;
        const char* says;
    };
    // MessageOf gives "(no exception)" when the parse succeeds, which contains none of these
    // phrases, so an accepted conflict fails too.
    for (const Conflict& c : {Conflict{{"--seeds", "1-4", "--seed", "2"}, "--seed and --seeds"},
                              Conflict{{"--seeds", "1-4", "--save", "s.db"}, "--save cannot be given"},
                              Conflict{{"--jobs", "2"}, "--jobs needs --seeds"}})
        EXPECT_NE(MessageOf([&] { Parse(c.args); }).find(c.says), std::string::npos) << c.says;
}

// Whatever a many-seed run was asked for, each seed's process plays it the same way.
TEST(SimulateOptionsTest, ArgumentsForASeedPlayTheSameRunQuietlyIntoItsFolder) {
    const SimulateOptions many =
        Parse({"scene.json", "--seeds", "3-9", "--jobs", "2", "--minutes", "0.1", "--fps", "24", "--copies",
               "3", "--no-merge", "--compare", "other.json", "--report", "out"});
    // The arguments go back through the same parser, so a dropped or misspelt option shows as a
    // changed field. A leftover --seeds beside --seed, or --jobs without --seeds, would throw
    // here.
    const SimulateOptions one = Parse(many.ArgumentsForSeed(7, "out/seed-7"));
    EXPECT_EQ(one.scene, "scene.json");
    EXPECT_EQ(one.compare, "other.json");
    EXPECT_EQ(one.report, "out/seed-7");
    // Exact comparison on purpose: 0.1 has no exact binary form, so digits lost in writing would
    // give another double.
    EXPECT_EQ(one.minutes, 0.1) << "minutes written so that they read back exactly";
    EXPECT_EQ(one.fps, 24);
    EXPECT_EQ(one.copies, 3);
    EXPECT_FALSE(one.merge);
    EXPECT_EQ(one.seed, 7u);
    EXPECT_TRUE(one.quiet);
    EXPECT_FALSE(one.seeds);
    EXPECT_TRUE(one.save.empty());

    // Options that were not given must come through the round trip at their defaults.
    const SimulateOptions plain = Parse(Parse({"--seeds", "1-2"}).ArgumentsForSeed(1, "r/seed-1"));
    EXPECT_EQ(plain.scene, "default.json");
    EXPECT_TRUE(plain.compare.empty());
    EXPECT_TRUE(plain.merge);
}

} // namespace
