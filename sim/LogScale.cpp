/*
 * Fits a logarithmic axis to a range of amounts and names its ticks. Covering picks whole decades
 * and a tick step; Fraction and TickExponents then work from those, and Label turns a tick's
 * exponent into text.
 */
#include "sim/LogScale.h"

#include "economy/NumberOrder.h"

#include <algorithm>
#include <cmath>

namespace {
// Few enough ticks that their labels keep apart on a panel a few hundred points high.
constexpr int kMaxTicks = 10;

// floor(log10(v)) without a rounding slip at exact powers of ten.
int DecadeOf(double v) {
    // The logarithm of 1000 may come out just under 3 and floor to 2; comparing with the real
    // powers puts it right.
    int e = static_cast<int>(std::floor(std::log10(v)));
    if (std::pow(10.0, e + 1) <= v)
        ++e;
    else if (std::pow(10.0, e) > v)
        --e;
    return e;
}
} // namespace

LogScale LogScale::Covering(double smallestPositive, double largest) {
    LogScale s;
    // Amounts from 40 to 1000 give decades 1 to 3, while 1001 would need 4. Without a usable
    // smallest amount the axis starts at 1.
    s.low_ = smallestPositive > 0 && std::isfinite(smallestPositive) ? DecadeOf(smallestPositive) : 0;
    s.high_ = s.low_ + 1;
    if (largest > 0 && std::isfinite(largest)) {
        const int top = DecadeOf(largest);
        s.high_ = std::max(s.high_, std::pow(10.0, top) < largest ? top + 1 : top);
    }
    const int decades = s.high_ - s.low_;
    // Takes the first step that gives few enough ticks: 25 decades make 26 ticks at step 1 but 9
    // at step 3.
    for (int step : {1, 3, 6, 9, 12, 15, 30, 60, 90}) {
        s.step_ = step;
        if (decades / step + 1 <= kMaxTicks)
            break;
    }
    if (s.step_ > 1) {
        // Widen to whole steps, so that every tick is a round "1" with a suffix.
        s.low_ = static_cast<int>(std::floor(static_cast<double>(s.low_) / s.step_)) * s.step_;
        s.high_ = static_cast<int>(std::ceil(static_cast<double>(s.high_) / s.step_)) * s.step_;
    }
    return s;
}

double LogScale::Fraction(double amount) const {
    // Written as a negation so that NaN lands on the bottom edge too.
    if (!(amount > 0))
        return 0;
    return std::clamp((std::log10(amount) - low_) / (high_ - low_), 0.0, 1.0);
}

std::vector<int> LogScale::TickExponents() const {
    std::vector<int> ticks;
    for (int e = low_; e <= high_; e += step_)
        ticks.push_back(e);
    return ticks;
}

std::string LogScale::Label(int exponent) {
    if (exponent < 0)
        return "1e" + std::to_string(exponent);
    // Exponent 7 is order 2 with remainder 1, so it reads "10M".
    const int order = exponent / 3;
    const char* const heads[] = {"1", "10", "100"};
    const std::string head = heads[exponent % 3];
    const char* const shortNames[] = {"", "K", "M", "B", "T"};
    if (order < 5)
        return head + shortNames[order];
    const std::string_view name =
        Kelvane::Tools::NumberOrderName(static_cast<Kelvane::Tools::NumberOrder>(order));
    if (name.empty())
        return "1e" + std::to_string(exponent);
    return head + std::string(name);
}
