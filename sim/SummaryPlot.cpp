/*
 * Turns a seed summary into SVG text, with a money panel above a panel of first builds. Write
 * first scans the minutes for the ranges of both axes, then has BuildMarks place each build's
 * whisker and label, and lets LabelRows assign the rows, since their number sets the picture's
 * height. After that it writes the elements from back to front, because SVG paints later ones over
 * earlier ones. Both panels share one XAxis, so a minute lies at the same x in each.
 */
#include "sim/SummaryPlot.h"

#include "engine/draw/SvgWriter.h"
#include "sim/LabelRows.h"
#include "sim/LogScale.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <ostream>
#include <stdexcept>

namespace {
// In SVG units. The plot area runs from x = 90 to 970, which is 880 wide; the left margin holds
// the money labels.
constexpr double kWidth = 1000, kLeft = 90, kRight = 30, kMoneyTop = 90, kMoneyHeight = 320;
constexpr double kRowHeight = 20, kLabelSize = 11, kLabelGap = 8, kMarkGap = 6;
const char* const kColour = "#1f6fd1";

// One decimal is enough for a picture 1000 units wide and keeps the file small.
std::string Num(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", v);
    return buf;
}

// Maps minute 0 to the left edge and xMax to the right one: with xMax 60, minute 15 lies at 90 +
// 880 * 0.25 = 310. xMax must be above zero, which Write ensures by starting it at 1.
struct XAxis {
    double xMax;
    double X(double minute) const { return kLeft + (kWidth - kLeft - kRight) * minute / xMax; }
    // Keeps the labels from crowding: 120 minutes still get a line every 10, so 13 lines, while
    // 121 minutes go to steps of 30.
    int Step() const { return xMax > 120 ? 30 : xMax > 30 ? 10 : xMax > 10 ? 2 : 1; }
};

void MinuteLines(std::ostream& out, const XAxis& x, double top, double height, bool labels) {
    const int step = x.Step();
    for (int m = 0; m <= x.xMax + 1e-9; m += step) {
        out << "<line x1=\"" << Num(x.X(m)) << "\" y1=\"" << Num(top) << "\" x2=\"" << Num(x.X(m))
            << "\" y2=\"" << Num(top + height) << "\" stroke=\"#eee\"/>\n";
        if (labels)
            out << "<text x=\"" << Num(x.X(m)) << "\" y=\"" << Num(top + height + 16)
                << "\" font-size=\"12\" text-anchor=\"middle\">" << m << "</text>\n";
    }
}

// Drawn after a panel's contents, so that lines ending at the edge do not cover the border;
// without a fill it hides nothing.
void Frame(std::ostream& out, double top, double height) {
    out << "<rect x=\"" << Num(kLeft) << "\" y=\"" << Num(top) << "\" width=\""
        << Num(kWidth - kLeft - kRight) << "\" height=\"" << Num(height)
        << "\" fill=\"none\" stroke=\"#444\"/>\n";
}

// A first build as drawn: whisker ends, the mark, and the label on whichever side has room.
struct BuildMark {
    // Points into the summary's builds, so the summary must outlive the marks.
    const SeedSummary::Build* build;
    std::string label;
    // Horizontal picture positions, not minutes.
    double from, to, at;
    bool open; // some runs built it later than the plot shows, or never
    bool labelLeft;
    bool halo;      // the label lies over the whisker
    double labelAt; // where the label's text is anchored (its end when on the left)
    LabelRows::Span span;
};

// Works out the horizontal placing alone; the marks keep the order of s.builds, which Write relies
// on to match them with their rows.
std::vector<BuildMark> BuildMarks(const SeedSummary& s, const XAxis& x) {
    const double plotRight = kWidth - kRight;
    std::vector<BuildMark> marks;
    for (const SeedSummary::Build& b : s.builds) {
        BuildMark m{&b, b.what, 0, 0, 0, !b.p90, false, false, 0, {}};
        // A build reached in 3 of 5 runs is labelled with "(3/5 runs)"; one reached in all of them
        // has the bare name.
        if (b.runs < s.seeds.size())
            m.label += " (" + std::to_string(b.runs) + "/" + std::to_string(s.seeds.size()) + " runs)";
        // A percentile without a value is put at the right edge of the plot. Without a median the
        // mark goes to the whisker's start, which is itself the right edge when the 10th
        // percentile is missing too.
        m.from = b.p10 ? x.X(*b.p10) : plotRight;
        m.to = b.p90 ? x.X(*b.p90) : plotRight;
        m.at = b.median ? x.X(*b.median) : m.from;
        const double width = LabelRows::TextWidth(m.label.size(), kLabelSize);
        // Beside the whisker where there is room: after its end, else before its start; else (a long
        // whisker open to the right) over it, right of the mark, on a white halo.
        const double right = std::max(m.to, m.at + 5);
        // The mark reaches 5 to each side, so the label clears it even when the whisker is shorter
        // than the mark.
        const double left = std::min(m.from, m.at - 5);
        double labelFrom = right + kMarkGap;
        // With a label 100 wide, a whisker from 800 to 900 has no room on the right (906 + 100 >
        // 970), so the label starts at 694. With a label 150 wide, a whisker from 200 to 970 has
        // none on the left either (44 < 90); with its mark at 400 the label starts at 406, over
        // the whisker.
        if (labelFrom + width > plotRight)
            labelFrom = left - kMarkGap - width >= kLeft ? left - kMarkGap - width : m.at + kMarkGap;
        m.labelLeft = labelFrom < m.at;
        m.halo = labelFrom > m.at && labelFrom < right;
        // A label on the left is anchored by its end, so an error in the estimated text width
        // moves its far end and not the gap beside the whisker.
        m.labelAt = m.labelLeft ? labelFrom + width : labelFrom;
        // Covers whisker and label together, since both take up the row: the whisker from 800 to
        // 900 with its label at 694 claims 690 to 904.
        m.span = {std::min(m.from, labelFrom) - 4, std::max(m.to, labelFrom + width) + 4};
        marks.push_back(std::move(m));
    }
    return marks;
}
} // namespace

void SummaryPlot::Write(const SeedSummary& s, std::ostream& out) {
    // An xMax of at least 1 keeps the axis from dividing by zero when there are no minutes. A
    // smallest of 0 means that no positive amount has been met yet.
    double xMax = 1, smallest = 0, largest = 0;
    for (const SeedSummary::Minute& m : s.minutes) {
        xMax = std::max<double>(xMax, m.minute);
        for (const std::string* a : {&m.p10, &m.median, &m.p90}) {
            const double v = BalanceReport::Amount(*a);
            if (v > 0 && (smallest == 0 || v < smallest))
                smallest = v;
            largest = std::max(largest, v);
        }
    }
    const XAxis x{xMax};
    const LogScale scale = LogScale::Covering(smallest, largest);
    // SVG's y grows downwards, so the fraction is turned over: 0 lies at 410, the bottom of the
    // panel, and 1 at 90, its top.
    const auto Y = [&](const std::string& amount) {
        return kMoneyTop + kMoneyHeight * (1.0 - scale.Fraction(BalanceReport::Amount(amount)));
    };

    std::vector<BuildMark> marks = BuildMarks(s, x);
    std::vector<LabelRows::Span> spans;
    for (const BuildMark& m : marks)
        spans.push_back(m.span);
    // rows[i] belongs to marks[i]; the drawing loop below depends on the shared index.
    const std::vector<int> rows = LabelRows::Layout(spans, kLabelGap);
    // Rows count from 0, hence the + 1. With no builds one row is kept, so the panel still has a
    // body; with two rows it is 50 high and the picture 600.
    const int rowCount = rows.empty() ? 1 : *std::max_element(rows.begin(), rows.end()) + 1;
    const double buildsTop = kMoneyTop + kMoneyHeight + 90;
    const double buildsHeight = kRowHeight * rowCount + 10;
    const double height = buildsTop + buildsHeight + 50;

    out << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << Num(kWidth) << "\" height=\""
        << Num(height) << "\" viewBox=\"0 0 " << Num(kWidth) << ' ' << Num(height)
        << "\" font-family=\"sans-serif\">\n";
    out << "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";
    // Scene names and labels can hold characters that mean something in XML, so such text goes
    // through Escaped before it is written.
    const std::string seeds = s.seeds.empty() ? "none" : SeedSummary::SeedList(s.seeds);
    out << "<text x=\"" << Num(kLeft) << "\" y=\"28\" font-size=\"16\" font-weight=\"bold\">"
        << engine::SvgWriter::Escaped("Crypto earned since the start: " + s.scene + ", " +
                                      std::to_string(s.seeds.size()) +
                                      (s.seeds.size() == 1 ? " run" : " runs") + " (seeds " + seeds + ")")
        << "</text>\n";
    out << "<text x=\"" << Num(kLeft) << "\" y=\"48\" font-size=\"12\">line: median; band: 10th to 90th "
        << "percentile; logarithmic scale</text>\n";
    if (!s.missing.empty())
        out << "<text x=\"" << Num(kLeft) << "\" y=\"66\" font-size=\"12\" fill=\"#c92a2a\">"
            << engine::SvgWriter::Escaped("missing (the run failed): seeds " +
                                          SeedSummary::SeedList(s.missing))
            << "</text>\n";

    // The money panel.
    MinuteLines(out, x, kMoneyTop, kMoneyHeight, true);
    // Places a power of ten directly, with no amount to parse. On an axis from 0 to 4, exponent 1
    // lies a quarter of the way up, at y = 90 + 320 * 0.75 = 330.
    const auto yOfExponent = [&](double e) {
        return kMoneyTop + kMoneyHeight * (1.0 - (e - scale.low()) / (scale.high() - scale.low()));
    };
    if (scale.ShowsMinorLines())
        for (int e = scale.low(); e < scale.high(); ++e)
            for (int k = 2; k <= 9; ++k) {
                // Lines at 2 to 9 times each power of ten: 200 has the exponent 2 + 0.301. Factors
                // 1 and 10 are whole powers and are left to the ticks.
                const double y = yOfExponent(e + std::log10(static_cast<double>(k)));
                out << "<line x1=\"" << Num(kLeft) << "\" y1=\"" << Num(y) << "\" x2=\""
                    << Num(kWidth - kRight) << "\" y2=\"" << Num(y) << "\" stroke=\"#f3f3f3\"/>\n";
            }
    for (int e : scale.TickExponents()) {
        const double y = yOfExponent(e);
        out << "<line x1=\"" << Num(kLeft) << "\" y1=\"" << Num(y) << "\" x2=\"" << Num(kWidth - kRight)
            << "\" y2=\"" << Num(y) << "\" stroke=\"#ddd\"/>\n";
        out << "<text x=\"" << Num(kLeft - 8) << "\" y=\"" << Num(y + 4)
            << "\" font-size=\"12\" text-anchor=\"end\">" << LogScale::Label(e) << "</text>\n";
    }
    // A logarithmic axis has no zero: each figure is drawn from the first minute it is positive.
    const auto positive = [](const std::string& amount) { return BalanceReport::Amount(amount) > 0; };
    // The 90th percentile decides where the band begins. The 10th may still be zero at that
    // minute, and its height then rests on what LogScale::Fraction gives for zero.
    const auto band = std::find_if(s.minutes.begin(), s.minutes.end(),
                                   [&](const SeedSummary::Minute& m) { return positive(m.p90); });
    if (band != s.minutes.end()) {
        out << "<polygon fill=\"" << kColour << "\" fill-opacity=\"0.22\" stroke=\"" << kColour
            << "\" stroke-opacity=\"0.35\" stroke-width=\"0.8\" points=\"";
        // The outline runs forward along the upper edge and back along the lower one, and the
        // polygon closes itself. Going forward twice would make the edges cross.
        for (auto m = band; m != s.minutes.end(); ++m)
            out << Num(x.X(m->minute)) << ',' << Num(Y(m->p90)) << ' ';
        // A reverse iterator refers to the element before its base, so this loop still visits band
        // and then stops. With minutes 0 to 4 and band at 2 it goes 4, 3, 2.
        for (auto m = s.minutes.rbegin(); m.base() != band; ++m)
            out << Num(x.X(m->minute)) << ',' << Num(Y(m->p10)) << ' ';
        out << "\"/>\n";
    }
    // Searched for separately, because the median can turn positive later than the 90th
    // percentile, and the line then starts inside the band.
    const auto line = std::find_if(s.minutes.begin(), s.minutes.end(),
                                   [&](const SeedSummary::Minute& m) { return positive(m.median); });
    if (line != s.minutes.end()) {
        out << "<polyline fill=\"none\" stroke=\"" << kColour << "\" stroke-width=\"2\" points=\"";
        for (auto m = line; m != s.minutes.end(); ++m)
            out << Num(x.X(m->minute)) << ',' << Num(Y(m->median)) << ' ';
        out << "\"/>\n";
    }
    // Where the builds fall, to read the curve against them.
    for (const SeedSummary::Build& b : s.builds)
        if (b.median)
            out << "<line x1=\"" << Num(x.X(*b.median)) << "\" y1=\"" << Num(kMoneyTop) << "\" x2=\""
                << Num(x.X(*b.median)) << "\" y2=\"" << Num(kMoneyTop + kMoneyHeight) << "\" stroke=\""
                << kColour << "\" stroke-opacity=\"0.3\" stroke-dasharray=\"2 3\"/>\n";
    Frame(out, kMoneyTop, kMoneyHeight);
    out << "<text x=\"" << Num(kWidth / 2) << "\" y=\"" << Num(kMoneyTop + kMoneyHeight + 36)
        << "\" font-size=\"13\" text-anchor=\"middle\">minutes of game time</text>\n";

    // The first builds, on the same minutes.
    out << "<text x=\"" << Num(kLeft) << "\" y=\"" << Num(buildsTop - 12)
        << "\" font-size=\"16\" font-weight=\"bold\">First builds: median minute, whisker from the 10th "
        << "to the 90th percentile</text>\n";
    MinuteLines(out, x, buildsTop, buildsHeight, true);
    for (std::size_t i = 0; i < marks.size(); ++i) {
        const BuildMark& m = marks[i];
        // The middle of the build's row, below 5 units of padding: with the panel's top at 500,
        // row 0 lies at 515 and row 1 at 535.
        const double y = buildsTop + 5 + kRowHeight * rows[i] + kRowHeight / 2;
        out << "<line x1=\"" << Num(m.from) << "\" y1=\"" << Num(y) << "\" x2=\"" << Num(m.to) << "\" y2=\""
            << Num(y) << "\" stroke=\"" << kColour << "\" stroke-width=\"2\""
            << (m.open ? " stroke-dasharray=\"4 3\"" : "") << "/>\n";
        // An open whisker gets no cap at its right end, as it does not stop there. If both ends
        // lie at the right edge, neither is drawn.
        for (double end : {m.from, m.to})
            if (end != m.to || !m.open)
                out << "<line x1=\"" << Num(end) << "\" y1=\"" << Num(y - 4) << "\" x2=\"" << Num(end)
                    << "\" y2=\"" << Num(y + 4) << "\" stroke=\"" << kColour << "\" stroke-width=\"2\"/>\n";
        // A triangle pointing up, filled when there is a median; a white one stands at the
        // whisker's start in place of a median.
        out << "<path d=\"M" << Num(m.at) << ',' << Num(y - 6) << " L" << Num(m.at - 5) << ',' << Num(y + 4)
            << " L" << Num(m.at + 5) << ',' << Num(y + 4) << " Z\" fill=\""
            << (m.build->median ? kColour : "white") << "\" stroke=\"" << kColour << "\"/>\n";
        // For a label over the whisker, paint-order puts the white outline beneath the letters; by
        // default it would be painted over them and thin them.
        out << "<text x=\"" << Num(m.labelAt) << "\" y=\"" << Num(y + 4) << "\" font-size=\""
            << Num(kLabelSize) << "\"" << (m.labelLeft ? " text-anchor=\"end\"" : "")
            << (m.halo ? " stroke=\"white\" stroke-width=\"3\" paint-order=\"stroke\"" : "")
            << " fill=\"#222\">" << engine::SvgWriter::Escaped(m.label) << "</text>\n";
    }
    Frame(out, buildsTop, buildsHeight);
    out << "<text x=\"" << Num(kWidth / 2) << "\" y=\"" << Num(buildsTop + buildsHeight + 36)
        << "\" font-size=\"13\" text-anchor=\"middle\">minutes of game time (dashed: later or never in some "
        << "runs)</text>\n";
    out << "</svg>\n";
}

void SummaryPlot::WriteFile(const SeedSummary& summary, const std::string& file) {
    // Binary mode writes line ends as they are on each platform. An existing file is emptied on
    // opening, so a failed write does not leave the former picture behind.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    Write(summary, out);
    // A stream does not throw by default but remembers a failure, including a failed open. Closing
    // before the test also brings out errors that appear when the last buffered text is flushed.
    out.close();
    if (!out)
        throw std::runtime_error("cannot write " + file);
}
