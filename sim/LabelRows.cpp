/*
 * Places spans greedily: they are taken by left end, and each goes into the first row whose last
 * span ends far enough before it, or into a new row.
 */
#include "sim/LabelRows.h"

#include <algorithm>
#include <numeric>

std::vector<int> LabelRows::Layout(const std::vector<Span>& spans, double gap) {
    std::vector<std::size_t> order(spans.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return spans[a].left < spans[b].left; });
    std::vector<int> rows(spans.size(), 0);
    std::vector<double> rowEnds; // the right end of the last span in each row
    for (std::size_t i : order) {
        std::size_t row = 0;
        // With a gap of 1, spans 0-10, 5-8 and 12-20 get rows 0, 1 and 0.
        while (row < rowEnds.size() && rowEnds[row] + gap > spans[i].left)
            ++row;
        if (row == rowEnds.size())
            rowEnds.push_back(spans[i].right);
        else
            rowEnds[row] = spans[i].right;
        // Stored under the span's original index, which undoes the sorting for the caller.
        rows[i] = static_cast<int>(row);
    }
    return rows;
}

double LabelRows::TextWidth(std::size_t characters, double fontSize) {
    return 0.65 * fontSize * static_cast<double>(characters);
}
