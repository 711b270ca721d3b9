// The summary plot's money axis and the layout of its build labels.
#include "sim/SummaryPlot.h"
#include "sim/LabelRows.h"
#include "sim/LogScale.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <regex>
#include <set>
#include <sstream>

namespace {

std::vector<std::string> TickLabels(const LogScale& s) {
    std::vector<std::string> labels;
    for (int e : s.TickExponents())
        labels.push_back(LogScale::Label(e));
    return labels;
}

TEST(SummaryPlotTest, LogScaleTicksAreRoundPowersOfTen) {
    using Labels = std::vector<std::string>;
    struct Case {
        double smallest, largest;
        Labels ticks;
    };
    const Case cases[] = {
        // An hour of the default content: every decade.
        {1540, 5.1e7, {"1K", "10K", "100K", "1M", "10M", "100M"}},
        // Exact powers of ten are decade edges, not one decade short.
        {1000, 1000, {"1K", "10K"}},
        {999, 1001, {"100", "1K", "10K"}},
        {1, 9, {"1", "10"}},
        // Too many decades for one tick each: every third (one suffix apart), then every sixth.
        {5, 3e12, {"1", "1K", "1M", "1B", "1T", "1AA"}},
        {1, 1e30, {"1", "1M", "1T", "1BB", "1DD", "1FF"}},
        // Nothing positive yet: one decade from 1.
        {0, 0, {"1", "10"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TickLabels(LogScale::Covering(c.smallest, c.largest)), c.ticks)
            << c.smallest << ".." << c.largest;

    struct LabelCase {
        int exponent;
        const char* label;
    };
    for (const LabelCase& c :
         {LabelCase{0, "1"}, LabelCase{2, "100"}, LabelCase{3, "1K"}, LabelCase{5, "100K"},
          LabelCase{9, "1B"}, LabelCase{12, "1T"}, LabelCase{15, "1AA"}, LabelCase{16, "10AA"},
          LabelCase{92, "100ZZ"}, LabelCase{93, "1e93"}})
        EXPECT_EQ(LogScale::Label(c.exponent), c.label) << c.exponent;

    const LogScale s = LogScale::Covering(1540, 5.1e7); // 1K to 100M
    EXPECT_EQ(s.Fraction(0), 0) << "zero sits on the bottom edge";
    EXPECT_EQ(s.Fraction(-5), 0);
    EXPECT_DOUBLE_EQ(s.Fraction(1000), 0);
    EXPECT_DOUBLE_EQ(s.Fraction(1e5), 0.4);
    EXPECT_DOUBLE_EQ(s.Fraction(1e8), 1);
    EXPECT_DOUBLE_EQ(s.Fraction(1e12), 1);
}

// Spans in one row never come closer than the gap, and the rows are as few as the deepest pile of
// spans over one point needs.
void ExpectApartInRows(const std::vector<LabelRows::Span>& spans, double gap) {
    const std::vector<int> rows = LabelRows::Layout(spans, gap);
    ASSERT_EQ(rows.size(), spans.size());
    for (std::size_t i = 0; i < spans.size(); ++i)
        for (std::size_t j = i + 1; j < spans.size(); ++j)
            if (rows[i] == rows[j]) {
                EXPECT_TRUE(spans[i].right + gap <= spans[j].left || spans[j].right + gap <= spans[i].left)
                    << "spans " << i << " and " << j << " share row " << rows[i];
            }
    std::size_t deepest = 0;
    for (const LabelRows::Span& at : spans) {
        const auto over = std::count_if(spans.begin(), spans.end(), [&](const LabelRows::Span& s) {
            return s.left <= at.left && at.left < s.right + gap;
        });
        deepest = std::max(deepest, static_cast<std::size_t>(over));
    }
    const int used = spans.empty() ? 0 : *std::max_element(rows.begin(), rows.end()) + 1;
    EXPECT_EQ(static_cast<std::size_t>(used), deepest);
}

TEST(SummaryPlotTest, LabelRowsNeverOverlap) {
    using Spans = std::vector<LabelRows::Span>;
    // Apart: one row, in the order given whatever their places.
    EXPECT_EQ(LabelRows::Layout(Spans{{300, 350}, {0, 50}, {100, 150}}, 8), (std::vector<int>{0, 0, 0}));
    // All in one place: a row each.
    EXPECT_EQ(LabelRows::Layout(Spans{{10, 60}, {10, 60}, {10, 60}}, 8), (std::vector<int>{0, 1, 2}));
    // Closer than the gap counts as touching; a later span goes back up to the first row with room.
    EXPECT_EQ(LabelRows::Layout(Spans{{0, 50}, {55, 100}, {70, 120}, {125, 160}}, 8),
              (std::vector<int>{0, 1, 0, 1}));
    EXPECT_TRUE(LabelRows::Layout({}, 8).empty());

    // Crowds: a build every few points with labels of every length, many at one minute.
    Spans crowd;
    for (int i = 0; i < 60; ++i) {
        const double left = (i * 37) % 400 + (i % 7 == 0 ? 0 : i % 5);
        crowd.push_back({left, left + LabelRows::TextWidth(static_cast<std::size_t>(3 + i % 11), 11)});
    }
    ExpectApartInRows(crowd, 8);
    ExpectApartInRows(Spans(12, {500, 560}), 8);
}

// The plot itself: twelve builds at the same minute each get a row of their own, and missing
// seeds are named.
TEST(SummaryPlotTest, BuildsAtOneMomentTakeARowEachAndMissingSeedsAreNamed) {
    SeedSummary s;
    s.scene = "s.json";
    s.seeds = {1, 2, 3};
    s.missing = {4, 6, 7};
    for (int m = 0; m <= 10; ++m)
        s.minutes.push_back(
            {m, 3, std::to_string(m * 100), std::to_string(m * 1000), std::to_string(m * 10000)});
    for (int i = 0; i < 12; ++i)
        s.builds.push_back({"Workshop" + std::to_string(i), 3, 4.0, 5.0, 6.0});
    s.builds.push_back({"Late", 1, 9.5, std::nullopt, std::nullopt}); // open to the right edge
    std::ostringstream svg;
    SummaryPlot::Write(s, svg);
    const std::string text = svg.str();

    const std::regex label(R"re(<text x="([0-9.]+)" y="([0-9.]+)" font-size="11.0"[^>]*>([^<]+)</text>)re");
    std::set<std::string> rows;
    int labels = 0;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), label); it != std::sregex_iterator();
         ++it) {
        ++labels;
        if ((*it)[3].str().rfind("Workshop", 0) == 0)
            rows.insert((*it)[2].str());
        else
            EXPECT_EQ((*it)[3].str(), "Late (1/3 runs)");
    }
    EXPECT_EQ(labels, 13);
    EXPECT_EQ(rows.size(), 12u);
    EXPECT_NE(text.find("missing (the run failed): seeds 4, 6-7"), std::string::npos);
    EXPECT_NE(text.find(">1K</text>"), std::string::npos) << "the money axis is labelled in round steps";
}

} // namespace
