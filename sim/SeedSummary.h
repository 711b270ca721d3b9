#pragma once
#include "sim/BalanceReport.h"

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

// What many runs of one scene, one per seed, looked like together: per minute the 10th, 50th and
// 90th percentiles of the crypto earned since the start, and of the minute of each workshop's
// first build. Percentiles are nearest-rank: each is the figure of one of the runs, so amounts
// stay exact whole numbers.
class SeedSummary {
public:
    struct Run {
        std::uint32_t seed = 0;
        BalanceReport report;
    };
    // Crypto earned since the start, written in full.
    struct Minute {
        int minute = 0;
        std::size_t runs = 0;
        std::string p10, median, p90;
    };
    // Minutes of game time. A run that never built it counts as later than any that did, so a
    // percentile that falls among those runs is empty.
    struct Build {
        std::string what;
        std::size_t runs = 0; // runs that built it
        std::optional<double> p10, median, p90;
    };

    std::string scene;
    std::vector<std::uint32_t> seeds;   // played and summed up, in order
    std::vector<std::uint32_t> missing; // asked for but without a report, in order
    std::vector<Minute> minutes;
    std::vector<Build> builds; // by median minute, then name; never-built medians last

    // Runs in any order; the summary is the same for the same runs.
    static SeedSummary Of(std::vector<Run> runs, std::vector<std::uint32_t> missing);
    // "quantity,minute,runs,p10,median,p90": an "earned" line per minute, then a "build NAME" line
    // per workshop (its figures in minutes, two decimals).
    void WriteCsv(std::ostream& out) const;
    // Seeds as short ranges: "1-3, 7, 9-10".
    static std::string SeedList(const std::vector<std::uint32_t>& seeds);
    // The index into a sorted list of `count` figures of the nearest-rank `percent`-th percentile.
    static std::size_t RankIndex(int percent, std::size_t count);
};
