/*
 * Fits text into a rectangle using estimated character widths. Widths are measured at a font size
 * of one pixel, so one measurement serves each size tried: multiplying by the size gives pixels,
 * and dividing the rectangle's width by the size gives the limit for wrapping and cutting. Fit
 * splits the text into lines, shrinks the size while they do not fit, and only at the smallest
 * size wraps, drops and shortens lines. No state is kept between calls.
 */
#include "engine/ui/TextLayout.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine {

namespace {

// Advances in ems, with a margin for the wider fonts a browser may pick for "sans-serif".
constexpr float kMargin = 1.12f;
constexpr std::string_view kEllipsis = "\xE2\x80\xA6";

float Advance(unsigned char c) {
    if (c >= '0' && c <= '9')
        return 0.556f;
    // The narrow and wide letters must be picked out before the ranges below, or 'i' and 'W' would
    // get the width of an ordinary letter.
    switch (c) {
    case ' ':
    case '.':
    case ',':
    case ':':
    case ';':
    case '!':
    case '\'':
    case '|':
    case 'i':
    case 'j':
    case 'l':
    case 'I':
        return 0.278f;
    case 'f':
    case 't':
    case 'r':
    case '(':
    case ')':
    case '[':
    case ']':
    case '-':
    case '/':
        return 0.333f;
    case 'm':
    case 'M':
    case 'W':
        return 0.889f;
    case 'w':
        return 0.722f;
    default:
        break;
    }
    if (c >= 'A' && c <= 'Z')
        return 0.722f;
    if (c >= 'a' && c <= 'z')
        return 0.556f;
    return 0.6f;
}

// An empty text gives one empty line and a trailing '\n' adds one, so the result is never empty
// and Fit may call back() on it.
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::string::size_type start = 0;
    while (true) {
        const auto end = text.find('\n', start);
        lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            return lines;
        start = end + 1;
    }
}

float Widest(const std::vector<std::string>& lines) {
    float widest = 0.0f;
    for (const std::string& line : lines)
        widest = std::max(widest, TextLayout::LineWidth(line));
    return widest;
}

// Breaks each line at spaces so that none is wider than `width` (at a size of one pixel); a word
// wider than that stays whole on its own line.
std::vector<std::string> Wrap(const std::vector<std::string>& lines, float width) {
    std::vector<std::string> out;
    for (const std::string& line : lines) {
        std::string current;
        std::string::size_type start = 0;
        while (start <= line.size()) {
            auto end = line.find(' ', start);
            if (end == std::string::npos)
                end = line.size();
            const std::string word = line.substr(start, end - start);
            const std::string joined = current.empty() ? word : current + " " + word;
            // Without the empty check, a first word that is too wide would push an empty line
            // ahead of itself.
            if (!current.empty() && TextLayout::LineWidth(joined) > width) {
                out.push_back(current);
                current = word;
            } else {
                current = joined;
            }
            start = end + 1;
        }
        // Pushed even when empty, so a blank line in the text survives wrapping.
        out.push_back(current);
    }
    return out;
}

// Cuts a line at a character boundary and adds an ellipsis so that it is at most `width` wide.
std::string Ellipsize(const std::string& line, float width) {
    if (TextLayout::LineWidth(line) <= width)
        return line;
    std::string cut = line;
    while (!cut.empty()) {
        // Drop one UTF-8 character.
        std::size_t at = cut.size() - 1;
        // UTF-8 continuation bytes look like 10xxxxxx; stepping back over them reaches the lead
        // byte, so no half character is left.
        while (at > 0 && (static_cast<unsigned char>(cut[at]) & 0xC0) == 0x80)
            --at;
        cut.erase(at);
        while (!cut.empty() && cut.back() == ' ')
            cut.pop_back();
        if (TextLayout::LineWidth(cut) + TextLayout::LineWidth(kEllipsis) <= width)
            break;
    }
    return cut + std::string(kEllipsis);
}

std::string Join(const std::vector<std::string>& lines) {
    std::string out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i)
            out += '\n';
        out += lines[i];
    }
    return out;
}

} // namespace

float TextLayout::LineWidth(std::string_view line) {
    float width = 0.0f;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const auto c = static_cast<unsigned char>(line[i]);
        if ((c & 0xC0) == 0x80)
            continue; // a continuation byte: its character is counted once, at its lead byte
        // Characters beyond ASCII count as a full em. "Hi" gives (0.722 + 0.278) * 1.12 = 1.12.
        width += c < 0x80 ? Advance(c) : 1.0f;
    }
    return width * kMargin;
}

TextLayout::Result TextLayout::Fit(const std::string& text, float fontSize, float minFontSize,
                                   const Rect& rect) {
    Result result;
    const float width = std::max(rect.size.x, 0.0f);
    const float height = std::max(rect.size.y, 0.0f);
    const float largest = std::max(fontSize, 0.0f);
    // The line above keeps largest at zero or more, as clamp needs its bounds in order. A minimum
    // above the font size becomes the font size, so nothing shrinks.
    const float smallest = std::clamp(minFontSize, 0.0f, largest);
    std::vector<std::string> lines = SplitLines(text);
    const auto fits = [&](const std::vector<std::string>& ls, float size) {
        return Widest(ls) * size <= width && static_cast<float>(ls.size()) * size * kLineHeight <= height;
    };
    // "Hello" is about 2.68 wide at one pixel. In an 80 by 40 rectangle, size 32 needs 85.7 and
    // 30.4 needs 81.4, so 28.88 is chosen, needing 77.3.
    float size = largest;
    // Shrinks in steps of 5 % down to the minimum.
    while (size > smallest && !fits(lines, size))
        size = std::max(size * 0.95f, smallest);
    if (!fits(lines, size) && size > 0.0f) {
        lines = Wrap(lines, width / size);
        // Whole lines that fit, but at least one: a height of 50 at size 20 gives 50 / 24, so 2.
        const auto room = static_cast<std::size_t>(std::max(std::floor(height / (size * kLineHeight)), 1.0f));
        if (lines.size() > room) {
            lines.resize(room);
            // Marks the dropped lines even if this line fits by itself; the loop below shortens it
            // if the mark makes it too wide.
            lines.back() += std::string(kEllipsis);
        }
        for (std::string& line : lines)
            line = Ellipsize(line, width / size);
    }
    result.text = Join(lines);
    result.fontSize = size;
    const glm::vec2 measured{std::min(Widest(lines) * size, width),
                             static_cast<float>(lines.size()) * size * kLineHeight};
    result.box = {rect.center() - measured * 0.5f, measured};
    return result;
}

} // namespace engine
