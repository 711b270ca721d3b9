/*
 * Turns a fraction into a whole percent and prints only when the shown percent, or the tenth on a
 * plain stream, has changed, so frequent calls cost little output.
 */
#include "sim/ProgressBar.h"

#include <algorithm>
#include <cmath>
#include <ostream>
#include <unistd.h>

ProgressBar::ProgressBar(std::ostream& out, bool terminal, std::string label)
    : out_(out), terminal_(terminal), label_(std::move(label)) {}

bool ProgressBar::StderrIsTerminal() {
    return isatty(STDERR_FILENO) != 0;
}

void ProgressBar::Update(double fraction) {
    fraction = std::clamp(fraction, 0.0, 1.0);
    // The margin absorbs rounding: 0.29 * 100 comes out just below 29 and would otherwise show 28.
    const int percent = static_cast<int>(std::floor(fraction * 100.0 + 1e-9));
    if (terminal_) {
        if (percent == shownPercent_)
            return;
        shownPercent_ = percent;
        constexpr int kWidth = 30;
        const int filled = percent * kWidth / 100;
        out_ << '\r' << label_ << " [" << std::string(filled, '#') << std::string(kWidth - filled, '.')
             << "] " << percent << '%' << std::flush;
        return;
    }
    const int tenth = percent / 10;
    if (tenth == shownTenth_)
        return;
    shownTenth_ = tenth;
    out_ << label_ << ' ' << tenth * 10 << "%\n" << std::flush;
}

void ProgressBar::Finish() {
    if (finished_)
        return;
    finished_ = true;
    // No line to end if no bar was drawn.
    if (terminal_ && shownPercent_ >= 0)
        out_ << '\n' << std::flush;
}
