#pragma once
#include <vector>

// Lays marks with labels out in rows so that none overlaps another: each mark takes the span from
// its leftmost to its rightmost point (label included) and goes into the first row where it keeps
// a gap from the spans already there. Taken in left-to-right order this needs the fewest rows.
class LabelRows {
public:
    struct Span {
        double left = 0;
        double right = 0;
    };
    // A row per span, from 0, in the order given.
    static std::vector<int> Layout(const std::vector<Span>& spans, double gap);
    // The width a label of `characters` characters takes at `fontSize`, a little over what
    // sans-serif fonts need, so that estimates err towards room to spare.
    static double TextWidth(std::size_t characters, double fontSize);
};
