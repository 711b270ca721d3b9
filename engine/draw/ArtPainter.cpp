/*
 * Turns a vector picture into draw items, with each part posed by its own motion. Paint walks the
 * parts in order, asks PoseOf for the part's offset, angle, scale, alpha and visibility at the
 * given clock, and appends one item for each part that shows. Geometry is kept as fractions of the
 * picture's box and becomes screen units only here, through Placement. No state is kept between
 * calls: a pose follows from the motion, the clock and what the animator reports at that moment.
 */
#include "engine/draw/ArtPainter.h"

#include "engine/Animator.h"
#include "engine/ui/TextLayout.h"

#include <glm/common.hpp>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

namespace {

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

// Floors in double before narrowing, so a large running time keeps its fractional precision.
// Negative input wraps upward: -0.25 gives 0.75.
float Fraction(double t) {
    return static_cast<float>(t - std::floor(t));
}

// 0 at the start of a cycle, 1 halfway, 0 again at its end.
float Hump(float cycle) {
    return 0.5f - 0.5f * std::cos(kTwoPi * cycle);
}

Color Times(const Color& a, const Color& b, float alpha) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a * alpha};
}

// Maps a point of the picture's box through a pose to the screen.
struct Placement {
    glm::vec2 center;
    glm::vec2 size;
    glm::vec2 pivot;
    glm::vec2 offset;
    float scale;
    float cosine, sine;

    glm::vec2 operator()(glm::vec2 boxPoint) const {
        const glm::vec2 p = (boxPoint * size - pivot) * scale;
        return center + pivot + offset + glm::vec2(p.x * cosine - p.y * sine, p.x * sine + p.y * cosine);
    }
};

} // namespace

// Works through gates first, then time, then the motion's formula. A failed gate (unreadable
// parameter, value not listed, other animator state) gives the rest pose, whose visibility is
// showAtRest; a motion of kind None skips the gates and showAtRest alike.
ArtPose ArtPainter::PoseOf(const ArtMotion& m, const Clock& clock) {
    ArtPose rest;
    rest.visible = m.showAtRest;
    if (m.kindValue == ArtMotion::Kind::None)
        return {};
    ArtPose pose;
    if (!m.param.empty()) {
        float value = 0;
        if (!clock.animator || !clock.animator->PeekParameter(m.param, value))
            return rest;
        // Without listed values any nonzero parameter starts the motion; with a list the match is
        // exact float equality.
        const bool moving = m.values.empty()
                                ? value != 0.0f
                                : std::find(m.values.begin(), m.values.end(), value) != m.values.end();
        if (!moving)
            return rest;
    }
    double t = 0;
    switch (m.clockValue) {
    case ArtMotion::Clock::Time:
        t = clock.time / m.period;
        break;
    case ArtMotion::Clock::Enabled:
        // Stops at one period, so this clock plays once instead of looping.
        t = std::min(clock.sinceEnabled / m.period, 1.0);
        break;
    case ArtMotion::Clock::State: {
        float at = 0;
        const std::string* state = clock.animator ? clock.animator->PeekState(at) : nullptr;
        if (!state || *state != m.state)
            return rest;
        t = at / m.period;
        break;
    }
    }
    if (!m.speedParam.empty()) {
        float speed = 0;
        if (!clock.animator || !clock.animator->PeekParameter(m.speedParam, speed))
            return rest;
        t *= speed;
    }
    // Added after the speed factor, so speed does not scale the phase.
    t += m.phase;
    // The Enabled clock stays unwrapped so that a finished run holds its end: at t = 1 a Burst
    // keeps alpha 0, where Fraction(1) = 0 would show it at full alpha again.
    const float cycle = m.clockValue == ArtMotion::Clock::Enabled ? static_cast<float>(t) : Fraction(t);
    switch (m.kindValue) {
    case ArtMotion::Kind::None:
        break;
    case ArtMotion::Kind::Bob:
        pose.offset = m.offset * std::sin(kTwoPi * cycle);
        break;
    case ArtMotion::Kind::Slide:
        pose.offset = m.offset * Fraction(t);
        break;
    case ArtMotion::Kind::Press:
        pose.offset = m.offset * Hump(cycle);
        break;
    case ArtMotion::Kind::Swing:
        pose.angle = m.angle * std::sin(kTwoPi * cycle);
        break;
    case ArtMotion::Kind::Spin:
        pose.angle = 360.0f * Fraction(t);
        break;
    case ArtMotion::Kind::Pulse:
        pose.scale = 1.0f + m.scale * Hump(cycle);
        break;
    case ArtMotion::Kind::Burst: {
        const float done = std::clamp(cycle, 0.0f, 1.0f);
        // Ease-out: fast first, slowing towards full size. With m.scale 0.5 and done 0.5, eased is
        // 0.75, so the scale is 0.875 and alpha 0.5.
        const float eased = 1.0f - (1.0f - done) * (1.0f - done);
        pose.scale = m.scale + (1.0f - m.scale) * eased;
        pose.alpha = 1.0f - done;
        break;
    }
    case ArtMotion::Kind::Blink:
        pose.visible = Fraction(t) < 0.5f;
        break;
    }
    return pose;
}

void ArtPainter::Paint(const VectorArt& art, glm::vec2 center, glm::vec2 size, const Color& tint,
                       const Clock& clock, DrawPass pass, const SceneObject* source, DrawList& out) {
    static const Color kWhite{};
    // Strokes and corner radii follow the shorter side, so they keep one thickness in both
    // directions: a strokeWidth of 0.02 in a 200 by 100 box gives 2.
    const float side = std::min(std::abs(size.x), std::abs(size.y));
    for (const ArtPart& part : art.parts) {
        const ArtPose pose = PoseOf(part.motion, clock);
        // Checked before out.Add(), so a hidden or fully faded part leaves no item behind.
        if (!pose.visible || pose.alpha <= 0.0f)
            continue;
        const float radians = pose.angle * (std::numbers::pi_v<float> / 180.0f);
        const Placement place{center,
                              size,
                              part.motion.pivot * size,
                              pose.offset * size,
                              pose.scale,
                              std::cos(radians),
                              std::sin(radians)};
        const Color fill = Times(part.fill, part.tint ? tint : kWhite, pose.alpha);
        const bool turned = pose.angle != 0.0f;

        DrawItem& item = out.Add();
        item.pass = pass;
        item.source = source;
        item.color = fill;
        if (part.strokeWidth > 0.0f) {
            // The tint reaches only the fill; the stroke takes just the pose's alpha.
            item.stroke = Times(part.stroke, kWhite, pose.alpha);
            item.strokeWidth = part.strokeWidth * side * pose.scale;
        }
        const glm::vec2 partSize = glm::abs(part.size * size) * pose.scale;
        const glm::vec2 partCenter = place(part.at);
        switch (part.shapeValue) {
        case ArtPart::Shape::Rect:
            if (!turned) {
                item.shape = DrawShape::Rect;
                item.rect = {partCenter - partSize * 0.5f, partSize};
                item.radius = part.radius * side * pose.scale;
                break;
            }
            // A turned rectangle goes out as its four placed corners, and item.rect still holds
            // the unturned extent.
            item.shape = DrawShape::Path;
            item.firstPoint = out.pointsSize();
            item.pointCount = 4;
            for (const glm::vec2 corner : {glm::vec2(-0.5f, -0.5f), glm::vec2(0.5f, -0.5f),
                                           glm::vec2(0.5f, 0.5f), glm::vec2(-0.5f, 0.5f)})
                out.AddPoint(place(part.at + corner * part.size));
            item.rect = {partCenter - partSize * 0.5f, partSize};
            break;
        case ArtPart::Shape::Ellipse:
            item.shape = DrawShape::Ellipse;
            item.rect = {partCenter - partSize * 0.5f, partSize};
            break;
        case ArtPart::Shape::Polygon:
        case ArtPart::Shape::Line: {
            item.shape = DrawShape::Path;
            item.closed = part.shapeValue == ArtPart::Shape::Polygon;
            // Read before any point is added, so it indexes this part's first point.
            item.firstPoint = out.pointsSize();
            item.pointCount = static_cast<std::uint32_t>(part.points.size());
            glm::vec2 lo(center), hi(center);
            for (std::size_t i = 0; i < part.points.size(); ++i) {
                const glm::vec2 p = place(part.points[i]);
                // The first point replaces the starting centre, so the bounds cover only the
                // points; a part without points gets an empty rect at the centre.
                lo = i ? glm::min(lo, p) : p;
                hi = i ? glm::max(hi, p) : p;
                out.AddPoint(p);
            }
            item.rect = {lo, hi - lo};
            break;
        }
        case ArtPart::Shape::Text: {
            item.shape = DrawShape::Text;
            item.rect = {partCenter - partSize * 0.5f, partSize};
            // Measured like any other text: the page draws no line wider than the measured box.
            const float fontSize = part.fontSize * std::abs(size.y) * pose.scale;
            const TextLayout::Result fit = TextLayout::Fit(part.text, fontSize, fontSize * 0.5f, item.rect);
            item.text = fit.text;
            item.fontSize = fit.fontSize;
            item.box = fit.box;
            break;
        }
        }
    }
}

} // namespace engine
