#pragma once
#include "engine/ui/RectTransform.h"

#include <glm/vec2.hpp>

#include <string>
#include <string_view>

namespace engine {

// Lays a text out in a rectangle without a font at hand: widths come from a table of a common
// sans-serif's advances, rounded up, so that what a renderer draws at the size chosen here is no
// wider than measured (the page also draws each line no wider than the box). The text first
// shrinks down to the minimum size, then wraps at spaces, then is cut with an ellipsis.
class TextLayout {
public:
    static constexpr float kLineHeight = 1.2f; // of the font size

    struct Result {
        std::string text; // the lines to draw, '\n' between them
        float fontSize = 0.0f;
        Rect box; // the measured lines, centred in the rectangle
    };

    // The width of one line at a font size of one pixel.
    static float LineWidth(std::string_view line);
    static Result Fit(const std::string& text, float fontSize, float minFontSize, const Rect& rect);
};

} // namespace engine
