/*
 * Finds walking paths over a flat ground of convex polygons. AddPolygon stores each polygon
 * counter-clockwise, and Build turns every shared stretch of edge into two directed links, one
 * each way. FindPath runs A* over those links, writes the chosen ones into corridor_ and has
 * StringPull tighten them into corners. Link ranges and search marks fit only the polygons that
 * Build last saw, so Build must follow any adding or clearing before a search.
 */
#include "engine/NavGraph.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

namespace engine {

namespace {

// Distances below this (world units) count as touching: shared edges authored by hand rarely
// match to the last bit.
constexpr float kEpsilon = 1e-4f;
constexpr float kPi = 3.14159265358979f;

// Positive when b turns counter-clockwise from a (x to the right, z up).
float Cross(glm::vec2 a, glm::vec2 b) {
    return a.x * b.y - a.y * b.x;
}

bool Near(glm::vec2 a, glm::vec2 b) {
    const glm::vec2 d = a - b;
    return glm::dot(d, d) <= kEpsilon * kEpsilon;
}

glm::vec2 ClosestOnSegment(glm::vec2 a, glm::vec2 b, glm::vec2 p) {
    const glm::vec2 ab = b - a;
    const float lengthSquared = glm::dot(ab, ab);
    if (lengthSquared <= 0)
        return a;
    // t is where p projects onto the segment, 0 at a and 1 at b, clamped to stay between the ends.
    // For a (0,0), b (4,0) and p (6,3), 24 / 16 = 1.5 becomes 1, which gives b.
    const float t = std::clamp(glm::dot(p - a, ab) / lengthSquared, 0.0f, 1.0f);
    return a + ab * t;
}

float DistanceSquared(glm::vec2 a, glm::vec2 b) {
    const glm::vec2 d = a - b;
    return glm::dot(d, d);
}

} // namespace

const char* NavMeshPathStatusName(NavMeshPathStatus status) {
    switch (status) {
    case NavMeshPathStatus::PathComplete:
        return "PathComplete";
    case NavMeshPathStatus::PathPartial:
        return "PathPartial";
    case NavMeshPathStatus::PathInvalid:
        return "PathInvalid";
    }
    return "PathInvalid";
}

const char* NavGraph::Problem(std::span<const glm::vec2> points) {
    const std::size_t n = points.size();
    if (n < 3)
        return "a walkable polygon needs at least 3 points";
    for (const glm::vec2& p : points)
        if (!std::isfinite(p.x) || !std::isfinite(p.y))
            return "a polygon point is not a finite number";
    // Compares neighbours, the last point with the first included. Build divides by edge lengths,
    // so no edge may shrink to nothing.
    for (std::size_t i = 0; i < n; ++i)
        if (Near(points[i], points[(i + 1) % n]))
            return "the polygon repeats a point";
    int sign = 0;
    // Sum of the signed turns in radians: a square gives 4 × π/2 = 2π, a five-pointed star 5 ×
    // 4π/5 = 4π, and the 3π limit below parts the two.
    float turning = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const glm::vec2 e1 = points[(i + 1) % n] - points[i];
        const glm::vec2 e2 = points[(i + 2) % n] - points[(i + 1) % n];
        const float cross = Cross(e1, e2);
        const float dot = glm::dot(e1, e2);
        turning += std::atan2(cross, dot);
        // Scaling by both edge lengths makes this a limit on the sine of the angle, so large and
        // small polygons are judged alike.
        if (std::abs(cross) <= 1e-6f * glm::length(e1) * glm::length(e2)) {
            if (dot < 0) // doubles back on itself
                return "the polygon is not convex";
            continue; // a point along a straight edge is fine
        }
        const int s = cross > 0 ? 1 : -1;
        if (sign != 0 && s != sign)
            return "the polygon is not convex";
        sign = s;
    }
    // Turning one way at every corner can still wind twice around (a star).
    if (sign == 0 || std::abs(turning) > 3 * kPi)
        return "the polygon is not convex";
    return nullptr;
}

void NavGraph::Clear() {
    vertices_.clear();
    polygons_.clear();
    links_.clear();
}

void NavGraph::AddPolygon(std::span<const glm::vec2> points) {
    Polygon polygon;
    polygon.first = static_cast<std::uint32_t>(vertices_.size());
    polygon.count = static_cast<std::uint32_t>(points.size());
    // Adds up to twice the signed area. The square (0,0), (1,0), (1,1), (0,1) gives 0 + 1 + 1 + 0
    // = 2; listed the other way round it gives -2 and is stored reversed.
    float area = 0;
    for (std::size_t i = 0; i < points.size(); ++i)
        area += Cross(points[i], points[(i + 1) % points.size()]);
    // Kept counter-clockwise, so the inside is always to the left of an edge.
    if (area >= 0)
        vertices_.insert(vertices_.end(), points.begin(), points.end());
    else
        vertices_.insert(vertices_.end(), points.rbegin(), points.rend());
    polygon.min = polygon.max = points.front();
    for (const glm::vec2& p : points) {
        polygon.min = glm::min(polygon.min, p);
        polygon.max = glm::max(polygon.max, p);
    }
    polygons_.push_back(polygon);
}

void NavGraph::Build() {
    links_.clear();
    for (std::uint32_t i = 0; i < polygons_.size(); ++i) {
        const Polygon& a = polygons_[i];
        for (std::uint32_t j = i + 1; j < polygons_.size(); ++j) {
            const Polygon& b = polygons_[j];
            if (a.min.x > b.max.x + kEpsilon || b.min.x > a.max.x + kEpsilon ||
                a.min.y > b.max.y + kEpsilon || b.min.y > a.max.y + kEpsilon)
                continue;
            for (std::uint32_t ea = 0; ea < a.count; ++ea) {
                const glm::vec2 a0 = vertices_[a.first + ea];
                const glm::vec2 a1 = vertices_[a.first + (ea + 1) % a.count];
                const float length = glm::length(a1 - a0);
                const glm::vec2 dir = (a1 - a0) / length;
                for (std::uint32_t eb = 0; eb < b.count; ++eb) {
                    const glm::vec2 b0 = vertices_[b.first + eb];
                    const glm::vec2 b1 = vertices_[b.first + (eb + 1) % b.count];
                    // Neighbours run along the same line in opposite directions (both are
                    // counter-clockwise, each with its inside on its own side).
                    if (glm::dot(a1 - a0, b1 - b0) >= 0)
                        continue;
                    // Both ends of b's edge must lie on the line of a's edge. dir has length 1, so
                    // Cross is a distance in world units here.
                    if (std::abs(Cross(dir, b0 - a0)) > kEpsilon || std::abs(Cross(dir, b1 - a0)) > kEpsilon)
                        continue;
                    // Positions along a's edge, measured from a0. With a's edge from (0,0) to
                    // (4,0) and b's from (3,0) to (1,0), t0 is 3 and t1 is 1, so the portal runs
                    // from 1 to 3.
                    const float t0 = glm::dot(dir, b0 - a0);
                    const float t1 = glm::dot(dir, b1 - a0);
                    const float lo = std::max(0.0f, std::min(t0, t1));
                    const float hi = std::min(length, std::max(t0, t1));
                    // Edges in line that meet only at an end point overlap by nothing and make no
                    // portal.
                    if (hi - lo <= kEpsilon)
                        continue;
                    // Leaving a through this edge, its end point is on the left.
                    const glm::vec2 right = a0 + dir * lo;
                    const glm::vec2 left = a0 + dir * hi;
                    links_.push_back({i, j, left, right});
                    // The way back sees the same portal with its sides swapped. Each pair is
                    // visited once (i below j), so both links are added here.
                    links_.push_back({j, i, right, left});
                }
            }
        }
    }
    // Groups the links by the polygon they leave, so that firstLink and linkCount can describe
    // them as one unbroken run.
    std::stable_sort(links_.begin(), links_.end(),
                     [](const Link& x, const Link& y) { return x.from < y.from; });
    for (Polygon& p : polygons_)
        p.firstLink = p.linkCount = 0;
    for (std::uint32_t k = 0; k < links_.size(); ++k) {
        Polygon& p = polygons_[links_[k].from];
        if (p.linkCount == 0)
            p.firstLink = k;
        ++p.linkCount;
    }
    // Fresh nodes carry mark 0, which no search uses: FindPath raises stamp_ before it marks
    // anything.
    nodes_.assign(polygons_.size(), Node{});
    stamp_ = 0;
    // A search expands a polygon at most once, so each link enters the heap at most once, and the
    // start adds one more entry.
    open_.reserve(links_.size() + 1);
    corridor_.reserve(polygons_.size());
    portals_.reserve(polygons_.size() + 2);
}

bool NavGraph::Contains(const Polygon& polygon, glm::vec2 p) const {
    if (p.x < polygon.min.x - kEpsilon || p.x > polygon.max.x + kEpsilon || p.y < polygon.min.y - kEpsilon ||
        p.y > polygon.max.y + kEpsilon)
        return false;
    // Cross is the distance times the edge length, so the tolerance is multiplied by that length
    // too, which saves a division.
    for (std::uint32_t e = 0; e < polygon.count; ++e) {
        const glm::vec2 a = vertices_[polygon.first + e];
        const glm::vec2 b = vertices_[polygon.first + (e + 1) % polygon.count];
        // Signed distance to the edge's line; the inside is on the left.
        if (Cross(b - a, p - a) < -kEpsilon * glm::length(b - a))
            return false;
    }
    return true;
}

glm::vec2 NavGraph::ClosestPointOn(const Polygon& polygon, glm::vec2 p) const {
    if (Contains(polygon, p))
        return p;
    glm::vec2 best = vertices_[polygon.first];
    float bestDistance = std::numeric_limits<float>::infinity();
    for (std::uint32_t e = 0; e < polygon.count; ++e) {
        const glm::vec2 q = ClosestOnSegment(vertices_[polygon.first + e],
                                             vertices_[polygon.first + (e + 1) % polygon.count], p);
        const float d = DistanceSquared(p, q);
        if (d < bestDistance) {
            bestDistance = d;
            best = q;
        }
    }
    return best;
}

// The first match wins, so a point on a shared edge belongs to the polygon added earlier; -1 means
// off the ground.
int NavGraph::Locate(glm::vec2 p) const {
    for (std::size_t i = 0; i < polygons_.size(); ++i)
        if (Contains(polygons_[i], p))
            return static_cast<int>(i);
    return -1;
}

glm::vec2 NavGraph::ClosestPoint(glm::vec2 p) const {
    glm::vec2 best = p;
    float bestDistance = std::numeric_limits<float>::infinity();
    for (const Polygon& polygon : polygons_) {
        const glm::vec2 q = ClosestPointOn(polygon, p);
        const float d = DistanceSquared(p, q);
        if (d < bestDistance) {
            bestDistance = d;
            best = q;
        }
    }
    return best;
}

NavMeshPathStatus NavGraph::FindPath(glm::vec2 from, glm::vec2 to, std::vector<glm::vec2>& corners) {
    corners.clear();
    if (polygons_.empty())
        return NavMeshPathStatus::PathInvalid;
    // Only the counts are compared: ground replaced by the same number of polygons needs its own
    // Build call.
    if (nodes_.size() != polygons_.size())
        Build();
    // A node counts as seen or closed only while its mark equals stamp_, so raising the stamp
    // resets all nodes without touching them.
    if (++stamp_ == 0) { // wrapped: forget every mark once
        for (Node& node : nodes_)
            node.seen = node.closed = 0;
        stamp_ = 1;
    }

    // An agent standing off the ground first walks onto its nearest point.
    int startPolygon = Locate(from);
    glm::vec2 start = from;
    if (startPolygon < 0) {
        float bestDistance = std::numeric_limits<float>::infinity();
        for (std::size_t i = 0; i < polygons_.size(); ++i) {
            const glm::vec2 q = ClosestPointOn(polygons_[i], from);
            if (const float d = DistanceSquared(from, q); d < bestDistance) {
                bestDistance = d;
                startPolygon = static_cast<int>(i);
                start = q;
            }
        }
    }
    // When this is -1 no polygon matches it, so the search runs through everything reachable and
    // ends with a partial path.
    const int goalPolygon = Locate(to);

    // A* over polygons; a polygon is entered at the middle of the portal it was reached through.
    const auto byCost = std::greater<std::pair<float, std::uint32_t>>();
    open_.clear();
    {
        Node& s = nodes_[startPolygon];
        s.seen = stamp_;
        s.g = 0;
        s.entry = start;
        s.parentLink = -1;
        open_.emplace_back(glm::length(to - start), static_cast<std::uint32_t>(startPolygon));
    }
    int reached = -1;
    int nearest = startPolygon;
    glm::vec2 nearestPoint = start;
    float nearestDistance = std::numeric_limits<float>::infinity();
    while (!open_.empty()) {
        std::pop_heap(open_.begin(), open_.end(), byCost);
        const std::uint32_t p = open_.back().second;
        open_.pop_back();
        Node& node = nodes_[p];
        // A polygon reached again more cheaply is pushed a second time; whichever entry comes out
        // later is dropped here.
        if (node.closed == stamp_)
            continue;
        node.closed = stamp_;
        if (static_cast<int>(p) == goalPolygon) {
            reached = goalPolygon;
            break;
        }
        // Where the goal cannot be reached, the path ends at the nearest point that can.
        const glm::vec2 q = ClosestPointOn(polygons_[p], to);
        if (const float d = DistanceSquared(q, to); d < nearestDistance) {
            nearestDistance = d;
            nearest = static_cast<int>(p);
            nearestPoint = q;
        }
        const Polygon& polygon = polygons_[p];
        for (std::uint32_t k = polygon.firstLink; k < polygon.firstLink + polygon.linkCount; ++k) {
            const Link& link = links_[k];
            Node& next = nodes_[link.to];
            if (next.closed == stamp_)
                continue;
            const glm::vec2 middle = (link.left + link.right) * 0.5f;
            // Cost is measured from portal middle to portal middle; StringPull shortens the line
            // only after the polygons are chosen.
            const float g = node.g + glm::length(middle - node.entry);
            if (next.seen == stamp_ && g >= next.g)
                continue;
            next.seen = stamp_;
            next.g = g;
            next.entry = middle;
            next.parentLink = static_cast<std::int32_t>(k);
            open_.emplace_back(g + glm::length(to - middle), link.to);
            std::push_heap(open_.begin(), open_.end(), byCost);
        }
    }

    const int end = reached >= 0 ? reached : nearest;
    const glm::vec2 target = reached >= 0 ? to : nearestPoint;
    corridor_.clear();
    // Follows the links back from the end until the start's parentLink of -1. A path that stays in
    // the start polygon leaves the corridor empty.
    for (int p = end; nodes_[p].parentLink >= 0; p = static_cast<int>(links_[nodes_[p].parentLink].from))
        corridor_.push_back(static_cast<std::uint32_t>(nodes_[p].parentLink));
    std::reverse(corridor_.begin(), corridor_.end());
    StringPull(start, target, corners);
    return reached >= 0 ? NavMeshPathStatus::PathComplete : NavMeshPathStatus::PathPartial;
}

// The shortest line through the corridor's portals (the "funnel"): a corner is kept wherever
// one side of the funnel would cross the other.
void NavGraph::StringPull(glm::vec2 from, glm::vec2 to, std::vector<glm::vec2>& corners) {
    portals_.clear();
    // Start and end count as portals of no width, so the end is tested against the funnel like any
    // other portal.
    portals_.emplace_back(from, from);
    for (std::uint32_t k : corridor_)
        portals_.emplace_back(links_[k].left, links_[k].right);
    portals_.emplace_back(to, to);

    corners.push_back(from);
    glm::vec2 apex = from, left = from, right = from;
    std::size_t apexIndex = 0, leftIndex = 0, rightIndex = 0;
    // Makes the corner the new tip and collapses both sides onto it. A corner shared by several
    // portals is listed once.
    auto turnAt = [&](glm::vec2 corner, std::size_t index) {
        apex = left = right = corner;
        apexIndex = leftIndex = rightIndex = index;
        if (!Near(corners.back(), corner))
            corners.push_back(corner);
    };
    for (std::size_t i = 1; i < portals_.size(); ++i) {
        const glm::vec2 newLeft = portals_[i].first;
        const glm::vec2 newRight = portals_[i].second;
        if (Cross(right - apex, newRight - apex) >= 0) { // narrows from the right
            // The right side may move in while it stays right of the left side, or when it still
            // sits on the apex. Otherwise the path bends at the left point. From (0,0) through a
            // portal with left (1,1) and right (1,0) to (2,4), the end lies left of the line to
            // (1,1), so (1,1) becomes a corner.
            if (Near(apex, right) || Cross(left - apex, newRight - apex) < 0) {
                right = newRight;
                rightIndex = i;
            } else {
                turnAt(left, leftIndex);
                // Scanning resumes at the portal after the one that held the corner, because those
                // passed since were judged from the old apex.
                i = apexIndex;
                continue;
            }
        }
        if (Cross(left - apex, newLeft - apex) <= 0) { // narrows from the left
            if (Near(apex, left) || Cross(right - apex, newLeft - apex) > 0) {
                left = newLeft;
                leftIndex = i;
            } else {
                turnAt(right, rightIndex);
                i = apexIndex;
                continue;
            }
        }
    }
    // The result has at least two corners, even when start and end coincide.
    if (!Near(corners.back(), to) || corners.size() == 1)
        corners.push_back(to);
}

} // namespace engine
