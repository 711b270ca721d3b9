#pragma once
#include <iosfwd>
#include <string>
#include <string_view>

namespace engine {

class DrawList;

// Writes a draw list as a standalone SVG picture of the screen: rectangles, ellipses, sprites
// (a rounded rectangle named after the sprite) and centred text, in drawing order. Every
// element carries the pass it belongs to and the path of the object that drew it.
class SvgWriter {
public:
    static void Write(const DrawList& list, std::ostream& out);
    static std::string ToString(const DrawList& list);
    // Text made safe inside an SVG element or a quoted attribute.
    static std::string Escaped(std::string_view text);
};

} // namespace engine
