#pragma once
#include "sim/BalanceReport.h"

#include <iosfwd>
#include <string>
#include <vector>

// Draws balance reports as one SVG picture: crypto held above, income per minute below, one
// curve per report in its own colour, and each report's builds and merges marked on its curve.
class BalancePlot {
public:
    struct Series {
        std::string label;
        const BalanceReport* report = nullptr;
    };
    static void Write(const std::vector<Series>& series, std::ostream& out);
    // Throws std::runtime_error naming the file when it cannot be written.
    static void WriteFile(const std::vector<Series>& series, const std::string& file);
};
