#pragma once
#include <string>
#include <vector>

// A logarithmic axis over whole decades, for amounts that grow by orders of magnitude. Ticks sit
// on powers of ten in round steps (every decade, or every third, sixth, ... so that each reads
// "1" with one short suffix); zero and below sit on the bottom edge.
class LogScale {
public:
    // The decades around the smallest positive and the largest amount (at least one decade).
    static LogScale Covering(double smallestPositive, double largest);

    // 0 at the bottom edge, 1 at the top.
    double Fraction(double amount) const;
    // Exponents of ten of the ticks, bottom to top.
    std::vector<int> TickExponents() const;
    // Decades have light lines at 2x to 9x when they are few enough to show them.
    bool ShowsMinorLines() const { return step_ == 1 && high_ - low_ <= 8; }
    int low() const { return low_; }
    int high() const { return high_; }

    // The label of 10^exponent: 1, 10, 100, 1K, 10K, ... 1T, then the game's own order names
    // (1AA, 10AA, ...), and 1e96 past its last one.
    static std::string Label(int exponent);

private:
    int low_ = 0;
    int high_ = 1;
    int step_ = 1;
};
