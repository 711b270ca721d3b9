#pragma once
#include "engine/Component.h"
#include "engine/ReflectFwd.h"

#include <glm/vec2.hpp>

#include <vector>

namespace engine {

class NavigationSystem;

// One convex piece of walkable ground: its corners in world x and z, in either winding. In a
// scene file a polygon is an array of [x, z] pairs.
struct NavPolygon {
    std::vector<glm::vec2> points;
};

// Walkable ground, as convex polygons that join along shared edges. Every active NavMesh of a
// world adds its polygons to the one ground its navigation agents walk on. Y is up; the ground
// is flat, so agents keep their height.
class NavMesh : public Component {
public:
    const std::vector<NavPolygon>& polygons() const { return polygons_; }
    // Replaces the polygons; agents plan on the new ground from their next path. Throws
    // std::invalid_argument when a polygon is not convex.
    void SetPolygons(std::vector<NavPolygon> polygons);

    void OnEnable() override;
    void OnDisable() override;
    void Reset() override { polygons_.clear(); }
    static void Reflect(FieldList<NavMesh>& f);

private:
    std::vector<NavPolygon> polygons_;
    NavigationSystem* system_ = nullptr;
};

} // namespace engine
