/*
 * Holds a component's walkable polygons and keeps the world's NavigationSystem informed of them.
 * Points are checked with NavGraph::Problem both when read from a scene and when set from code.
 * The mesh is listed with the system between OnEnable and OnDisable, and system_ is null outside
 * that time.
 */
#include "engine/NavMesh.h"

#include "engine/NavGraph.h"
#include "engine/NavigationSystem.h"
#include "engine/Reflection.h"

#include <stdexcept>
#include <string>

namespace engine {

// A polygon is an array of [x, z] points, refused at load when it is not convex.
template <> struct FieldCodec<NavPolygon> {
    static void Read(NavPolygon& out, const Json& j, LoadContext& ctx) {
        std::vector<glm::vec2> points;
        FieldCodec<std::vector<glm::vec2>>::Read(points, j, ctx);
        if (const char* problem = NavGraph::Problem(points))
            ctx.Fail(problem);
        out.points = std::move(points);
    }
    static void Copy(NavPolygon& dst, const NavPolygon& src, const CopyContext&) { dst = src; }
    static Json Write(const NavPolygon& p) { return FieldCodec<std::vector<glm::vec2>>::Write(p.points); }
};

void NavMesh::Reflect(FieldList<NavMesh>& f) {
    f.Add("polygons", &NavMesh::polygons_);
}

void NavMesh::SetPolygons(std::vector<NavPolygon> polygons) {
    // Every polygon is checked before any is stored, so a throw leaves the old ground in place.
    for (std::size_t i = 0; i < polygons.size(); ++i)
        if (const char* problem = NavGraph::Problem(polygons[i].points))
            throw std::invalid_argument("polygon " + std::to_string(i) + ": " + problem);
    polygons_ = std::move(polygons);
    // A disabled mesh has no system to tell; Add marks the ground as changed when it is enabled.
    if (system_)
        system_->MarkChanged();
}

void NavMesh::OnEnable() {
    system_ = &NavigationSystem::Of(world());
    system_->Add(*this);
}

void NavMesh::OnDisable() {
    if (system_)
        system_->Remove(*this);
    system_ = nullptr;
}

} // namespace engine
