#pragma once
#include <glm/vec2.hpp>

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

namespace engine {

enum class NavMeshPathStatus { PathComplete, PathPartial, PathInvalid };

// "PathComplete", "PathPartial", "PathInvalid".
const char* NavMeshPathStatusName(NavMeshPathStatus status);

// Walkable ground on the ground plane: convex polygons in (x, z) that join where an edge of one
// runs along an edge of another (the shared stretch is the portal between them). Paths go from
// polygon to polygon through portals only, so they never cross ground that no polygon covers.
// Finding a path reuses the graph's own buffers: once they have grown, a search allocates nothing.
class NavGraph {
public:
    // Why the points cannot be a walkable polygon, or nullptr when they can: at least three
    // distinct points, every turn the same way, once around.
    static const char* Problem(std::span<const glm::vec2> points);

    void Clear();
    // Points must pass Problem(); either winding is accepted.
    void AddPolygon(std::span<const glm::vec2> points);
    // Finds the portals between the polygons added so far; call after adding, before searching.
    void Build();

    bool empty() const { return polygons_.empty(); }
    std::size_t polygonCount() const { return polygons_.size(); }
    std::size_t portalCount() const { return links_.size() / 2; }

    // The nearest walkable point to p (p itself when it is on the ground). Needs a non-empty graph.
    glm::vec2 ClosestPoint(glm::vec2 p) const;

    // Corners of the shortest path through the chosen polygons, from the walkable point nearest
    // `from` to `to`; the first corner is that start. When `to` is off the ground or cannot be
    // reached from the start, the path ends at the nearest point that can (PathPartial). An
    // empty graph gives PathInvalid and no corners.
    NavMeshPathStatus FindPath(glm::vec2 from, glm::vec2 to, std::vector<glm::vec2>& corners);

private:
    struct Polygon {
        std::uint32_t first = 0, count = 0; // into vertices_
        glm::vec2 min{0}, max{0};
        std::uint32_t firstLink = 0, linkCount = 0; // into links_
    };
    // A way out of a polygon: the portal as seen walking from `from` into `to`.
    struct Link {
        std::uint32_t from = 0, to = 0;
        glm::vec2 left{0}, right{0};
    };
    struct Node {
        float g = 0;
        glm::vec2 entry{0};
        std::int32_t parentLink = -1;
        std::uint32_t seen = 0, closed = 0;
    };

    bool Contains(const Polygon& polygon, glm::vec2 p) const;
    glm::vec2 ClosestPointOn(const Polygon& polygon, glm::vec2 p) const;
    int Locate(glm::vec2 p) const;
    void StringPull(glm::vec2 from, glm::vec2 to, std::vector<glm::vec2>& corners);

    std::vector<glm::vec2> vertices_;
    std::vector<Polygon> polygons_;
    std::vector<Link> links_;
    // Search state, kept between searches so that a search does not allocate.
    std::vector<Node> nodes_;
    std::vector<std::pair<float, std::uint32_t>> open_;
    std::vector<std::uint32_t> corridor_; // links, start to end
    std::vector<std::pair<glm::vec2, glm::vec2>> portals_;
    std::uint32_t stamp_ = 0;
};

} // namespace engine
