/*
 * Turns the words of a loaded picture description into enum values and refuses content that cannot
 * be drawn. The Reflect functions list the fields under their names in files, and OnLoaded, which
 * needs those fields filled in, then checks each part in turn. It looks up shape, motion kind and
 * clock through Named and stores the results beside the strings. The first bad value throws
 * std::invalid_argument, and for a part the message starts with its index, such as
 * "parts[2].shape".
 */
#include "engine/draw/VectorArt.h"

#include "engine/Reflection.h"

#include <cmath>
#include <stdexcept>

namespace engine {

namespace {

// Returns the value of the first entry that matches exactly, case included. With no match it
// throws, listing the whole table, so a word added there also shows up in the message: "circle" as
// a shape gives unknown shape "circle" (known: "rect", "ellipse", and so on).
template <class E, std::size_t N>
E Named(const std::string& name, const std::pair<const char*, E> (&table)[N], const std::string& where,
        const char* what) {
    for (const auto& [word, value] : table)
        if (name == word)
            return value;
    std::string known;
    for (const auto& entry : table)
        known += std::string(known.empty() ? "" : ", ") + "\"" + entry.first + "\"";
    throw std::invalid_argument(where + ": unknown " + what + " \"" + name + "\" (known: " + known + ")");
}

constexpr std::pair<const char*, ArtPart::Shape> kShapes[] = {{"rect", ArtPart::Shape::Rect},
                                                              {"ellipse", ArtPart::Shape::Ellipse},
                                                              {"polygon", ArtPart::Shape::Polygon},
                                                              {"line", ArtPart::Shape::Line},
                                                              {"text", ArtPart::Shape::Text}};
// The empty word stands for no motion, so a part whose kind was left at its default passes the
// lookup.
constexpr std::pair<const char*, ArtMotion::Kind> kKinds[] = {
    {"", ArtMotion::Kind::None},       {"bob", ArtMotion::Kind::Bob},     {"slide", ArtMotion::Kind::Slide},
    {"press", ArtMotion::Kind::Press}, {"swing", ArtMotion::Kind::Swing}, {"spin", ArtMotion::Kind::Spin},
    {"pulse", ArtMotion::Kind::Pulse}, {"burst", ArtMotion::Kind::Burst}, {"blink", ArtMotion::Kind::Blink}};
constexpr std::pair<const char*, ArtMotion::Clock> kClocks[] = {{"time", ArtMotion::Clock::Time},
                                                                {"enabled", ArtMotion::Clock::Enabled},
                                                                {"state", ArtMotion::Clock::State}};

} // namespace

// kindValue and clockValue are left out on purpose: they are derived from kind and clock in
// OnLoaded.
void ArtMotion::Reflect(FieldList<ArtMotion>& f) {
    f.Add("kind", &ArtMotion::kind)
        .Add("clock", &ArtMotion::clock)
        .Add("offset", &ArtMotion::offset)
        .Add("pivot", &ArtMotion::pivot)
        .Add("angle", &ArtMotion::angle)
        .Add("scale", &ArtMotion::scale)
        .Add("period", &ArtMotion::period)
        .Add("phase", &ArtMotion::phase)
        .Add("state", &ArtMotion::state)
        .Add("param", &ArtMotion::param)
        .Add("values", &ArtMotion::values)
        .Add("speedParam", &ArtMotion::speedParam)
        .Add("showAtRest", &ArtMotion::showAtRest);
}

void ArtPart::Reflect(FieldList<ArtPart>& f) {
    f.Add("shape", &ArtPart::shape)
        .Add("at", &ArtPart::at)
        .Add("size", &ArtPart::size)
        .Add("radius", &ArtPart::radius)
        .Add("points", &ArtPart::points)
        .Add("fill", &ArtPart::fill)
        .Add("tint", &ArtPart::tint)
        .Add("stroke", &ArtPart::stroke)
        .Add("strokeWidth", &ArtPart::strokeWidth)
        .Add("text", &ArtPart::text)
        .Add("fontSize", &ArtPart::fontSize)
        .Add("motion", &ArtPart::motion);
}

void VectorArt::Reflect(FieldList<VectorArt>& f) {
    f.Add("parts", &VectorArt::parts).Add("aspect", &VectorArt::aspect);
}

void VectorArt::OnLoaded() {
    // The loop below only ever turns this on, so a repeated load has to start from false.
    needsAnimator_ = false;
    // The negated comparison also catches NaN, which fails every ordering test; infinity passes it
    // and needs isfinite.
    if (!(aspect >= 0) || !std::isfinite(aspect))
        throw std::invalid_argument("aspect: must be 0 (fill) or a positive width over height");
    for (std::size_t i = 0; i < parts.size(); ++i) {
        ArtPart& part = parts[i];
        const std::string where = "parts[" + std::to_string(i) + "]";
        part.shapeValue = Named(part.shape, kShapes, where + ".shape", "shape");
        // Shapes that are not built from points need none. A line with a single point is refused
        // with "needs at least 2 points, it has 1".
        const std::size_t least = part.shapeValue == ArtPart::Shape::Polygon ? 3
                                  : part.shapeValue == ArtPart::Shape::Line  ? 2
                                                                             : 0;
        if (part.points.size() < least)
            throw std::invalid_argument(where + ".points: a " + part.shape + " needs at least " +
                                        std::to_string(least) + " points, it has " +
                                        std::to_string(part.points.size()));
        if (!(part.strokeWidth >= 0) || !(part.radius >= 0) || !(part.fontSize > 0))
            throw std::invalid_argument(where +
                                        ": strokeWidth and radius cannot be negative, fontSize must be "
                                        "positive");
        ArtMotion& m = part.motion;
        m.kindValue = Named(m.kind, kKinds, where + ".motion.kind", "motion");
        m.clockValue = Named(m.clock, kClocks, where + ".motion.clock", "clock");
        // Zero is refused as well, since the clock is divided by the period.
        if (!(m.period > 0) || !std::isfinite(m.period))
            throw std::invalid_argument(where + ".motion.period: must be a positive number of seconds");
        if (m.clockValue == ArtMotion::Clock::State && m.state.empty())
            throw std::invalid_argument(where +
                                        ".motion.state: a \"state\" clock needs the state it follows");
        // One part is enough to set the flag. A "time" or "enabled" clock without param or
        // speedParam leaves it unchanged.
        needsAnimator_ = needsAnimator_ || !m.param.empty() || !m.speedParam.empty() ||
                         m.clockValue == ArtMotion::Clock::State;
    }
}

} // namespace engine
