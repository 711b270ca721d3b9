/*
 * Folds the reports of many seeds into percentiles. Of groups the earned amounts by minute and the
 * first build times by workshop in ordered maps, sorts each group and picks its figures with
 * RankIndex. Amounts stay decimal strings all the way, compared by AmountLess without conversion,
 * so long numbers lose no digits.
 */
#include "sim/SeedSummary.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <map>
#include <ostream>

namespace {
// Whole numbers written in full, by value.
bool AmountLess(const std::string& a, const std::string& b) {
    // Relies on amounts without leading zeros or a plus sign: more digits then mean a larger size,
    // and equal lengths compare as text. Between two negatives the order turns round, so -12 comes
    // before -3.
    const bool na = !a.empty() && a[0] == '-', nb = !b.empty() && b[0] == '-';
    if (na != nb)
        return na;
    const std::string_view ma = std::string_view(a).substr(na ? 1 : 0);
    const std::string_view mb = std::string_view(b).substr(nb ? 1 : 0);
    const bool shorter = ma.size() != mb.size() ? ma.size() < mb.size() : ma < mb;
    // Equal amounts must not count as less than each other, or the comparison would break what
    // std::sort requires; negating shorter alone would do that for two equal negatives.
    const bool same = ma == mb;
    return !same && (na ? !shorter : shorter);
}

// A CSV field: quoted when it holds a separator or a quote.
std::string Field(const std::string& text) {
    if (text.find_first_of(",\"\n") == std::string::npos)
        return text;
    std::string quoted = "\"";
    for (char c : text)
        quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + '"';
}

std::string Minutes(const std::optional<double>& m) {
    if (!m)
        return "";
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", *m);
    return buf;
}
} // namespace

std::size_t SeedSummary::RankIndex(int percent, std::size_t count) {
    // The smallest rank with at least `percent` of the figures at or below it.
    const std::size_t rank = (static_cast<std::size_t>(percent) * count + 99) / 100;
    return std::max<std::size_t>(rank, 1) - 1;
}

SeedSummary SeedSummary::Of(std::vector<Run> runs, std::vector<std::uint32_t> missing) {
    // Sorting first makes the result independent of the order the runs came in, including the
    // scene name, which is taken from the lowest seed.
    std::sort(runs.begin(), runs.end(), [](const Run& a, const Run& b) { return a.seed < b.seed; });
    std::sort(missing.begin(), missing.end());
    SeedSummary s;
    s.missing = std::move(missing);
    if (!runs.empty())
        s.scene = runs.front().report.scene;

    std::map<int, std::vector<std::string>> earned;
    std::map<std::string, std::vector<double>> built;
    for (const Run& run : runs) {
        s.seeds.push_back(run.seed);
        for (const BalanceReport::Row& row : run.report.rows)
            earned[row.minute].push_back(row.earned);
        // Names already counted in this run, so that each run adds at most one time per workshop,
        // the first one listed.
        std::vector<std::string> seen;
        for (const BalanceReport::Moment& m : run.report.moments) {
            if (m.kind != "build" || std::find(seen.begin(), seen.end(), m.what) != seen.end())
                continue;
            seen.push_back(m.what);
            built[m.what].push_back(m.time / 60.0);
        }
    }
    for (auto& [minute, amounts] : earned) {
        std::sort(amounts.begin(), amounts.end(), AmountLess);
        const std::size_t n = amounts.size();
        // The ranks are over the runs that have a row for this minute, not over all runs as for
        // the builds below.
        s.minutes.push_back(
            {minute, n, amounts[RankIndex(10, n)], amounts[RankIndex(50, n)], amounts[RankIndex(90, n)]});
    }
    const std::size_t total = runs.size();
    for (auto& [what, times] : built) {
        std::sort(times.begin(), times.end());
        Build b{what, times.size(), {}, {}, {}};
        // Ranks count all runs, built or not. With 10 runs of which 4 built it, p10 is times[0],
        // but the median wants index 4, past the end, and stays empty.
        const auto at = [&](int percent) -> std::optional<double> {
            const std::size_t i = RankIndex(percent, total);
            return i < times.size() ? std::optional<double>(times[i]) : std::nullopt;
        };
        b.p10 = at(10);
        b.median = at(50);
        b.p90 = at(90);
        s.builds.push_back(std::move(b));
    }
    constexpr double kNever = std::numeric_limits<double>::infinity();
    // The builds arrive in name order from the map, and a stable sort keeps that order among equal
    // medians. Empty medians compare as infinity and so go last.
    std::stable_sort(s.builds.begin(), s.builds.end(), [&](const Build& a, const Build& b) {
        return a.median.value_or(kNever) < b.median.value_or(kNever);
    });
    return s;
}

void SeedSummary::WriteCsv(std::ostream& out) const {
    out << "quantity,minute,runs,p10,median,p90\n";
    for (const Minute& m : minutes)
        out << "earned," << m.minute << ',' << m.runs << ',' << m.p10 << ',' << m.median << ',' << m.p90
            << '\n';
    for (const Build& b : builds)
        out << Field("build " + b.what) << ",," << b.runs << ',' << Minutes(b.p10) << ',' << Minutes(b.median)
            << ',' << Minutes(b.p90) << '\n';
}

std::string SeedSummary::SeedList(const std::vector<std::uint32_t>& seeds) {
    std::string text;
    for (std::size_t i = 0; i < seeds.size();) {
        std::size_t j = i;
        // Stretches j over consecutive seeds: 1, 2, 3, 7 gives "1-3" and then "7". The list must
        // be ascending for the ranges to form.
        while (j + 1 < seeds.size() && seeds[j + 1] == seeds[j] + 1)
            ++j;
        if (!text.empty())
            text += ", ";
        text += std::to_string(seeds[i]);
        if (j > i)
            text += "-" + std::to_string(seeds[j]);
        i = j + 1;
    }
    return text;
}
