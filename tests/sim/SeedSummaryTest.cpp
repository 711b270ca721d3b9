// The summary of many runs: nearest-rank percentiles on a handful of made-up reports, whose every
// figure can be checked by eye.
#include "sim/SeedSummary.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

BalanceReport Report(const std::vector<std::string>& earned,
                     const std::vector<BalanceReport::Moment>& moments) {
    BalanceReport r;
    r.scene = "s.json";
    for (std::size_t m = 0; m < earned.size(); ++m) {
        BalanceReport::Row row;
        row.minute = static_cast<int>(m);
        row.earned = earned[m];
        r.rows.push_back(row);
    }
    r.moments = moments;
    return r;
}

TEST(SeedSummaryTest, RankIndexIsTheNearestRank) {
    struct Case {
        int percent;
        std::size_t count, index;
    };
    for (const Case& c :
         {Case{50, 1, 0}, Case{10, 1, 0}, Case{90, 1, 0}, Case{50, 2, 0}, Case{50, 3, 1}, Case{10, 10, 0},
          Case{50, 10, 4}, Case{90, 10, 8}, Case{10, 32, 3}, Case{50, 32, 15}, Case{90, 32, 28}})
        EXPECT_EQ(SeedSummary::RankIndex(c.percent, c.count), c.index) << c.percent << "% of " << c.count;
}

TEST(SeedSummaryTest, PercentilesOfEarnedAndOfFirstBuilds) {
    // Ten runs. Minute 1's amounts are ordered by value, not as text ("9" < "10" < 30 digits).
    const std::vector<std::string> minuteOne = {
        "10", "9", "500", "123456789012345678901234567890", "70", "20", "30", "40", "60", "50"};
    std::vector<SeedSummary::Run> runs;
    for (std::uint32_t i = 0; i < 10; ++i) {
        std::vector<BalanceReport::Moment> moments;
        // Every run builds A at (i + 1) minutes, and again later (only the first counts); B only in
        // runs 0-7, C only in runs 0-3.
        moments.push_back({60.0 * (i + 1), "build", "A"});
        moments.push_back({60.0 * (i + 1) + 30, "merge", "level 2"});
        moments.push_back({6000, "build", "A"});
        if (i < 8)
            moments.push_back({30.0 * (i + 1), "build", "B"});
        if (i < 4)
            moments.push_back({90.0, "build", "C"});
        // Given in reverse: the summary does not depend on the order runs end in.
        runs.insert(runs.begin(), {i + 1, Report({"0", minuteOne[i]}, moments)});
    }
    const SeedSummary s = SeedSummary::Of(runs, {14, 11, 12});
    EXPECT_EQ(s.seeds, (std::vector<std::uint32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(s.missing, (std::vector<std::uint32_t>{11, 12, 14}));
    EXPECT_EQ(s.scene, "s.json");

    std::ostringstream csv;
    s.WriteCsv(csv);
    // Sorted minute 1: 9 10 20 30 40 50 60 70 500 1.2e29 -> ranks 1, 5 and 9.
    // B (8 of 10 runs, minutes 0.5 to 4): the 90th percentile falls among the two that never built
    // it; C (4 runs): so do the median and the 90th.
    EXPECT_EQ(csv.str(), "quantity,minute,runs,p10,median,p90\n"
                         "earned,0,10,0,0,0\n"
                         "earned,1,10,9,40,500\n"
                         "build B,,8,0.50,2.50,\n"
                         "build A,,10,1.00,5.00,9.00\n"
                         "build C,,4,1.50,,\n");

    EXPECT_EQ(SeedSummary::SeedList(s.missing), "11-12, 14");
    EXPECT_EQ(SeedSummary::SeedList({1, 2, 3, 7, 9, 10}), "1-3, 7, 9-10");
    EXPECT_EQ(SeedSummary::SeedList({}), "");

    // Nothing played: a summary of headers, every seed missing.
    std::ostringstream empty;
    SeedSummary::Of({}, {1, 2}).WriteCsv(empty);
    EXPECT_EQ(empty.str(), "quantity,minute,runs,p10,median,p90\n");
}

// The summary reads each run's balance.json back: what was written is what is read.
TEST(SeedSummaryTest, BalanceJsonReadsBackAsWritten) {
    BalanceReport r = Report({"0", "1600", "1234567890123456789012345"},
                             {{10.5, "build", "W1"}, {70.25, "merge", "level 2"}});
    r.seed = 4000000000u;
    r.minutes = 2.5;
    r.levelColumns = {"W1.built", "robots.level1"};
    for (BalanceReport::Row& row : r.rows) {
        row.crypto = "5";
        row.incomePerMinute = "7";
        row.spent = "3";
        row.tutorial = "1.2";
        row.levels = {1, row.minute};
    }
    std::ostringstream first;
    r.WriteJson(first);
    std::istringstream in(first.str());
    std::ostringstream second;
    BalanceReport::ReadJson(in).WriteJson(second);
    EXPECT_EQ(second.str(), first.str());

    for (const char* bad : {"", "{", "[]", R"({"scene": "s"})"}) {
        std::istringstream text(bad);
        EXPECT_THROW(BalanceReport::ReadJson(text), std::runtime_error) << bad;
    }
}

} // namespace
