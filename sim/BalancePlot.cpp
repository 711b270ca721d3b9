/*
 * Draws balance reports as one SVG picture: crypto held in the upper panel, income per minute in
 * the lower, with a legend of one line per series beneath. The largest values over every series
 * are gathered first, because the panels' scales must be fixed before anything can be placed;
 * axes, curves and marks then turn minutes and amounts into pixels through the same Panel. SVG
 * paints in document order, so the background comes first, then grids, then curves and marks. Each
 * series is reached through a report pointer that is dereferenced unchecked, so it must be set and
 * stay alive during the call.
 */
#include "sim/BalancePlot.h"

#include "engine/draw/SvgWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <ostream>
#include <stdexcept>

namespace {
constexpr double kWidth = 1000, kLeft = 90, kRight = 30, kPanelHeight = 260, kTop = 60, kGap = 70;
const char* const kColours[] = {"#1f6fd1", "#d9480f", "#2b8a3e", "#862e9c"};

std::string Num(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", v);
    return buf;
}

// A short figure for an axis: 950, 12.5K, 3.2M, ...
std::string Short(double v) {
    // Stops at the last unit, so 12500 gives 12.5K and 2000 gives 2K, but 5e15 stays 5000T.
    const char* units[] = {"", "K", "M", "B", "T"};
    int u = 0;
    while (std::fabs(v) >= 1000 && u < 4) {
        v /= 1000;
        ++u;
    }
    char buf[32];
    std::snprintf(buf, sizeof buf, v == std::floor(v) ? "%.0f%s" : "%.1f%s", v, units[u]);
    return buf;
}

// A round top for an axis at or above `v`.
double NiceTop(double v) {
    // An empty or all-zero series still gets a positive top, since Panel::Y divides by it.
    if (v <= 0)
        return 1;
    // The power of ten at or below v: for 3200 it is 1000, and the first multiple that reaches v
    // is 4, so the axis ends at 4000.
    const double p = std::pow(10.0, std::floor(std::log10(v)));
    for (double m : {1.0, 1.5, 2.0, 2.5, 3.0, 4.0, 5.0, 6.0, 7.5, 10.0})
        if (m * p >= v)
            return m * p;
    // The 10.0 above normally catches everything; this is left for rounding in the logarithm.
    return 10 * p;
}

// Maps minutes and amounts to pixels; xMax and yMax must be above zero. SVG's y grows downwards,
// hence the 1.0 minus: with top 60 and yMax 4000, an amount of 1000 lands at 60 + 260 * 0.75 =
// 255. Amounts outside the scale are held at the panel's edge, while minutes are not clamped.
struct Panel {
    double top;
    double yMax;
    double xMax;
    double X(double minute) const { return kLeft + (kWidth - kLeft - kRight) * minute / xMax; }
    double Y(double v) const { return top + kPanelHeight * (1.0 - std::clamp(v / yMax, 0.0, 1.0)); }
};

void Axes(std::ostream& out, const Panel& p, const std::string& title) {
    out << "<text x=\"" << Num(kLeft) << "\" y=\"" << Num(p.top - 10)
        << "\" font-size=\"16\" font-weight=\"bold\">" << engine::SvgWriter::Escaped(title) << "</text>\n";
    // Five lines at quarters of the scale: a top of 4000 is labelled 0, 1K, 2K, 3K and 4K.
    for (int i = 0; i <= 4; ++i) {
        const double v = p.yMax * i / 4;
        const double y = p.Y(v);
        out << "<line x1=\"" << Num(kLeft) << "\" y1=\"" << Num(y) << "\" x2=\"" << Num(kWidth - kRight)
            << "\" y2=\"" << Num(y) << "\" stroke=\"#ddd\"/>\n";
        out << "<text x=\"" << Num(kLeft - 8) << "\" y=\"" << Num(y + 4)
            << "\" font-size=\"12\" text-anchor=\"end\">" << Short(v) << "</text>\n";
    }
    // Wider steps on longer runs keep the labels apart: 45 minutes gives a tick every 10, up to
    // 40. The small allowance in the loop keeps a tick that falls exactly on xMax.
    const int step = p.xMax > 120 ? 30 : p.xMax > 30 ? 10 : p.xMax > 10 ? 2 : 1;
    for (int m = 0; m <= p.xMax + 1e-9; m += step) {
        const double x = p.X(m);
        out << "<line x1=\"" << Num(x) << "\" y1=\"" << Num(p.top) << "\" x2=\"" << Num(x) << "\" y2=\""
            << Num(p.top + kPanelHeight) << "\" stroke=\"#eee\"/>\n";
        out << "<text x=\"" << Num(x) << "\" y=\"" << Num(p.top + kPanelHeight + 16)
            << "\" font-size=\"12\" text-anchor=\"middle\">" << m << "</text>\n";
    }
    out << "<rect x=\"" << Num(kLeft) << "\" y=\"" << Num(p.top) << "\" width=\""
        << Num(kWidth - kLeft - kRight) << "\" height=\"" << Num(kPanelHeight)
        << "\" fill=\"none\" stroke=\"#444\"/>\n";
}

// `value` picks the amount out of a row, so one routine serves both panels. Points are joined in
// row order.
template <class Value>
void Curve(std::ostream& out, const Panel& p, const BalanceReport& r, const char* colour, Value value,
           bool dashed) {
    out << "<polyline fill=\"none\" stroke=\"" << colour << "\" stroke-width=\"2\""
        << (dashed ? " stroke-dasharray=\"6 3\"" : "") << " points=\"";
    for (const BalanceReport::Row& row : r.rows)
        out << Num(p.X(row.minute)) << ',' << Num(p.Y(value(row))) << ' ';
    out << "\"/>\n";
}
} // namespace

void BalancePlot::Write(const std::vector<Series>& series, std::ostream& out) {
    // Starting at 1 keeps Panel::X from dividing by zero when there are no rows or only minute 0.
    double xMax = 1, cryptoMax = 0, incomeMax = 0;
    for (const Series& s : series)
        for (const BalanceReport::Row& row : s.report->rows) {
            xMax = std::max<double>(xMax, row.minute);
            cryptoMax = std::max(cryptoMax, BalanceReport::Amount(row.crypto));
            incomeMax = std::max(incomeMax, BalanceReport::Amount(row.incomePerMinute));
        }
    // Both panels take the same xMax, so a given minute lines up vertically in the two.
    const Panel crypto{kTop, NiceTop(cryptoMax), xMax};
    const Panel income{kTop + kPanelHeight + kGap, NiceTop(incomeMax), xMax};
    // Room for the axis caption plus 18 pixels per legend line; this must grow along with the
    // legend's offsets at the end of the loop.
    const double height = income.top + kPanelHeight + 60 + 18.0 * static_cast<double>(series.size());

    out << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << Num(kWidth) << "\" height=\""
        << Num(height) << "\" viewBox=\"0 0 " << Num(kWidth) << ' ' << Num(height)
        << "\" font-family=\"sans-serif\">\n";
    out << "<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n";
    Axes(out, crypto, "Crypto held (triangles: first builds, circles: merges)");
    Axes(out, income, "Crypto earned per minute");
    out << "<text x=\"" << Num(kWidth / 2) << "\" y=\"" << Num(income.top + kPanelHeight + 36)
        << "\" font-size=\"13\" text-anchor=\"middle\">minutes of game time</text>\n";

    for (std::size_t i = 0; i < series.size(); ++i) {
        const BalanceReport& r = *series[i].report;
        // Colours repeat from the fifth series on.
        const char* colour = kColours[i % 4];
        Curve(
            out, crypto, r, colour,
            [](const BalanceReport::Row& row) { return BalanceReport::Amount(row.crypto); }, false);
        Curve(
            out, income, r, colour,
            [](const BalanceReport::Row& row) { return BalanceReport::Amount(row.incomePerMinute); }, false);
        // Each moment sits on the crypto curve where it happened, with its name beside it.
        for (const BalanceReport::Moment& m : r.moments) {
            // Moments are timed in seconds, rows in minutes.
            const double minute = m.time / 60.0;
            // Between two rows the curve is a straight line: the mark sits on it.
            double held = 0;
            // Needs rows in ascending minutes: each pass overwrites the last, so the final row at
            // or before the moment decides. With 100 at minute 1 and 300 at minute 2, a moment at
            // 90 seconds gives 200. Before the first row the mark sits at 0, after the last it
            // keeps that row's amount.
            for (std::size_t k = 0; k < r.rows.size(); ++k) {
                const double m0 = r.rows[k].minute, v0 = BalanceReport::Amount(r.rows[k].crypto);
                if (m0 > minute)
                    break;
                held = v0;
                // Two rows of the same minute would make the division below one by zero.
                if (k + 1 < r.rows.size() && r.rows[k + 1].minute > m0) {
                    const double m1 = r.rows[k + 1].minute, v1 = BalanceReport::Amount(r.rows[k + 1].crypto);
                    held = v0 + (v1 - v0) * std::min(1.0, (minute - m0) / (m1 - m0));
                }
            }
            const double x = crypto.X(minute);
            const double y = crypto.Y(held);
            out << "<line x1=\"" << Num(x) << "\" y1=\"" << Num(crypto.top) << "\" x2=\"" << Num(x)
                << "\" y2=\"" << Num(crypto.top + kPanelHeight) << "\" stroke=\"" << colour
                << "\" stroke-opacity=\"0.25\" stroke-dasharray=\"2 3\"/>\n";
            // Only builds carry their name; every other kind gets a bare circle.
            if (m.kind == "build") {
                out << "<path d=\"M" << Num(x) << ',' << Num(y - 7) << " L" << Num(x - 6) << ',' << Num(y + 5)
                    << " L" << Num(x + 6) << ',' << Num(y + 5) << " Z\" fill=\"" << colour << "\"/>\n";
                out << "<text x=\"" << Num(x + 4) << "\" y=\"" << Num(y - 10) << "\" font-size=\"11\" fill=\""
                    << colour << "\">" << engine::SvgWriter::Escaped(m.what) << "</text>\n";
            } else {
                out << "<circle cx=\"" << Num(x) << "\" cy=\"" << Num(y)
                    << "\" r=\"4\" fill=\"white\" stroke=\"" << colour << "\" stroke-width=\"2\"/>\n";
            }
        }
        const double ly = income.top + kPanelHeight + 56 + 18.0 * static_cast<double>(i);
        out << "<rect x=\"" << Num(kLeft) << "\" y=\"" << Num(ly - 10)
            << "\" width=\"24\" height=\"4\" fill=\"" << colour << "\"/>\n";
        out << "<text x=\"" << Num(kLeft + 32) << "\" y=\"" << Num(ly - 4) << "\" font-size=\"13\">"
            << engine::SvgWriter::Escaped(series[i].label) << " (seed " << r.seed << ")</text>\n";
    }
    out << "</svg>\n";
}

void BalancePlot::WriteFile(const std::vector<Series>& series, const std::string& file) {
    // Binary mode keeps line ends the same on every platform.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    Write(series, out);
    // Closing flushes what is still buffered, so the check after it also catches a late write
    // error, as well as a file that never opened.
    out.close();
    if (!out)
        throw std::runtime_error("cannot write " + file);
}
