/*
 * Renders a finished draw list as one SVG document on a stream, at most one element per item and
 * in list order, so later items cover earlier ones. Write walks the list, while the helpers above
 * it turn numbers, colours and text into attribute strings. The list is only read, but each item's
 * source is followed for its path, so the scene must not have changed since the list was built.
 */
#include "engine/draw/SvgWriter.h"

#include "engine/SceneObject.h"
#include "engine/draw/DrawList.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ostream>
#include <sstream>
#include <string_view>

namespace engine {

namespace {

// One decimal place, with infinities and NaN written as 0.0. A value such as -0.04 would print as
// -0.0 and is turned into 0.0, so zero has a single spelling.
std::string Number(float v) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.1f", std::isfinite(v) ? v : 0.0f);
    std::string s = buffer;
    if (s == "-0.0")
        s = "0.0";
    return s;
}

// Channels are clamped and rounded, so 0.5 gives 128 and 1.5 gives 255. Opacity is left out at 1,
// which is SVG's default.
std::string Fill(const Color& c) {
    auto channel = [](float v) {
        return std::to_string(static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)));
    };
    std::string s = "fill=\"rgb(" + channel(c.r) + "," + channel(c.g) + "," + channel(c.b) + ")\"";
    if (c.a < 1.0f)
        s += " fill-opacity=\"" + Number(std::clamp(c.a, 0.0f, 1.0f)) + "\"";
    return s;
}

// An outline's attributes, or nothing.
std::string Stroke(const DrawItem& item) {
    if (item.strokeWidth <= 0.0f || item.stroke.a <= 0.0f)
        return "";
    std::string s = Fill(item.stroke);
    // Fill's text starts with its attribute name, so the first four characters can be swapped;
    // changing Fill's format breaks this. The space added in front below lets callers append the
    // result directly.
    s.replace(0, 4, "stroke"); // fill="..." -> stroke="..."
    if (const std::size_t at = s.find("fill-opacity"); at != std::string::npos)
        s.replace(at, 12, "stroke-opacity");
    return " " + s + " stroke-width=\"" + Number(item.strokeWidth) + "\" stroke-linejoin=\"round\"";
}

const char* PassName(DrawPass pass) {
    switch (pass) {
    case DrawPass::World:
        return "world";
    case DrawPass::Interface:
        return "interface";
    case DrawPass::AfterInterface:
        return "after-interface";
    }
    return "";
}

} // namespace

// Call it once per text: what is already escaped gets its ampersands escaped again. UTF-8 bytes
// outside ASCII pass through unchanged.
std::string SvgWriter::Escaped(std::string_view text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

void SvgWriter::Write(const DrawList& list, std::ostream& out) {
    const float width = list.screenSize.x, height = list.screenSize.y;
    out << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << Number(width) << "\" height=\""
        << Number(height) << "\" viewBox=\"0 0 " << Number(width) << " " << Number(height) << "\">\n";
    out << "<rect x=\"0\" y=\"0\" width=\"" << Number(width) << "\" height=\"" << Number(height) << "\" "
        << Fill(list.background) << "/>\n";
    for (const DrawItem& item : list) {
        // Screen space has its origin at the bottom left; SVG at the top left.
        const float x = item.rect.min.x;
        // At a height of 600, a box from y 100 to 150 has its top edge at 450 in SVG.
        const float y = height - item.rect.max().y;
        const float w = std::max(item.rect.size.x, 0.0f), h = std::max(item.rect.size.y, 0.0f);
        std::string attributes = "data-pass=\"" + std::string(PassName(item.pass)) + "\"";
        if (item.source)
            attributes += " data-object=\"" + Escaped(item.source->path()) + "\"";
        switch (item.shape) {
        case DrawShape::Rect:
            out << "<rect " << attributes << " x=\"" << Number(x) << "\" y=\"" << Number(y) << "\" width=\""
                << Number(w) << "\" height=\"" << Number(h) << "\"";
            if (item.radius > 0.0f)
                out << " rx=\"" << Number(std::min(item.radius, std::min(w, h) / 2)) << "\"";
            out << " " << Fill(item.color) << Stroke(item) << "/>\n";
            break;
        case DrawShape::Ellipse:
            out << "<ellipse " << attributes << " cx=\"" << Number(x + w / 2) << "\" cy=\""
                << Number(y + h / 2) << "\" rx=\"" << Number(w / 2) << "\" ry=\"" << Number(h / 2) << "\" "
                << Fill(item.color) << Stroke(item) << "/>\n";
            break;
        case DrawShape::Path: {
            const auto& points = list.points();
            // A path with fewer than two points, or one reaching past the shared point array,
            // writes nothing.
            if (item.pointCount < 2 || item.firstPoint + item.pointCount > points.size())
                break;
            out << "<path " << attributes << " d=\"";
            for (std::uint32_t i = 0; i < item.pointCount; ++i) {
                const glm::vec2 p = points[item.firstPoint + i];
                out << (i ? " L" : "M") << Number(p.x) << " " << Number(height - p.y);
            }
            // An open path says fill none because SVG would otherwise fill it black; without a
            // stroke it shows nothing.
            if (item.closed)
                out << " Z\" " << Fill(item.color) << Stroke(item) << "/>\n";
            else
                out << "\" fill=\"none\"" << Stroke(item) << " stroke-linecap=\"round\"/>\n";
            break;
        }
        case DrawShape::Sprite:
            // The sprite's image is not drawn: a tinted rounded box marks its place, with the
            // sprite id in data-sprite.
            out << "<rect " << attributes << " data-sprite=\"" << Escaped(item.text) << "\" x=\"" << Number(x)
                << "\" y=\"" << Number(y) << "\" width=\"" << Number(w) << "\" height=\"" << Number(h)
                << "\" rx=\"" << Number(std::min(w, h) * 0.2f) << "\" " << Fill(item.color)
                << " stroke=\"rgb(40,40,40)\" stroke-width=\"1.5\"/>\n";
            break;
        case DrawShape::Text: {
            // Lines split at '\n', centred on the rectangle.
            std::vector<std::string_view> lines;
            // The pieces are views into item.text, not copies. What follows the last break is
            // added after the loop, so even empty text gives one line.
            std::string_view rest = item.text;
            for (std::size_t at; (at = rest.find('\n')) != std::string_view::npos; rest.remove_prefix(at + 1))
                lines.push_back(rest.substr(0, at));
            lines.push_back(rest);
            const float lineHeight = item.fontSize * 1.2f;
            // The middle of the first line: three lines at font size 20 are 24 apart, so they sit
            // at -24, 0 and +24 from the centre.
            const float first = y + h / 2 - lineHeight * (static_cast<float>(lines.size()) - 1) / 2;
            out << "<text " << attributes << " x=\"" << Number(x + w / 2) << "\" y=\"" << Number(first)
                << "\" font-family=\"sans-serif\" font-size=\"" << Number(item.fontSize)
                << "\" text-anchor=\"middle\" dominant-baseline=\"central\" " << Fill(item.color) << ">";
            for (std::size_t i = 0; i < lines.size(); ++i) {
                // SVG text does not break at newlines, so each of several lines gets its own
                // absolute position.
                if (lines.size() == 1)
                    out << Escaped(lines[i]);
                else
                    out << "<tspan x=\"" << Number(x + w / 2) << "\" y=\"" << Number(first + lineHeight * i)
                        << "\">" << Escaped(lines[i]) << "</tspan>";
            }
            out << "</text>\n";
            break;
        }
        }
    }
    out << "</svg>\n";
}

std::string SvgWriter::ToString(const DrawList& list) {
    std::ostringstream out;
    Write(list, out);
    return out.str();
}

} // namespace engine
