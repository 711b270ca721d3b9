#pragma once
#include "sim/SeedSummary.h"

#include <iosfwd>
#include <string>

// Draws a many-seed summary as one SVG picture: the crypto earned on a logarithmic axis (the
// median as a line, the 10th to 90th percentiles as a band) and below it each first build's
// median minute with a whisker over its 10th to 90th percentiles, laid out in rows so that no two
// overlap.
class SummaryPlot {
public:
    static void Write(const SeedSummary& summary, std::ostream& out);
    // Throws std::runtime_error naming the file when it cannot be written.
    static void WriteFile(const SeedSummary& summary, const std::string& file);
};
