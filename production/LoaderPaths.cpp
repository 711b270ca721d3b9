/*
 * Lays a row of tiles along each loader's walking line once, in Start, and afterwards only
 * switches the rows on and off. Start gets the points from RouteOf, puts the tiles under one group
 * object per loader and keeps loader and group as a pair in paths_. Update copies each loader's
 * active state to its group. Routes and settings are read in Start alone, so changing them later
 * moves no tile.
 */
#include "production/LoaderPaths.h"

#include "engine/Reflection.h"
#include "engine/Renderer.h"
#include "engine/SceneObject.h"
#include "engine/Transform.h"
#include "engine/World.h"
#include "production/Loader.h"

#include <glm/geometric.hpp>

void LoaderPaths::Reflect(engine::FieldList<LoaderPaths>& f) {
    f.Add("tileArt", &LoaderPaths::tileArt)
        .Add("spacing", &LoaderPaths::spacing)
        .Add("tileSize", &LoaderPaths::tileSize)
        .Add("height", &LoaderPaths::height);
}

std::vector<glm::vec3> LoaderPaths::RouteOf(const Loader& loader) {
    std::vector<glm::vec3> line;
    auto add = [&line](const Rout& rout) {
        for (const auto& point : rout.points)
            if (const engine::Transform* t = point.get())
                line.push_back(t->position());
    };
    // The parking is where the way back ends.
    if (!loader.routFromNextZoneToParking.points.empty())
        if (const engine::Transform* parking = loader.routFromNextZoneToParking.points.back().get())
            line.push_back(parking->position());
    add(loader.routFromParkingToPrevZone);
    add(loader.routFromPrevZoneToNextZone);
    return line;
}

void LoaderPaths::Start() {
    // Zero or a negative spacing would keep the tile loop below from ever ending; written this
    // way, the test stops NaN too.
    if (!(spacing > 0.0f))
        return;
    for (Loader* loader : world().FindObjectsOfType<Loader>(true)) {
        const std::vector<glm::vec3> line = RouteOf(*loader);
        engine::SceneObject& group = world().CreateObject(loader->name(), &transform());
        // A tile every `spacing` along the whole line, corners included in the walk.
        float next = 0.0f, walked = 0.0f;
        for (std::size_t i = 0; i + 1 < line.size(); ++i) {
            const glm::vec3 from = line[i], to = line[i + 1];
            const float length = glm::distance(from, to);
            // next carries over corners: with spacing 0.45 and a first stretch of 1, tiles fall at
            // 0, 0.45 and 0.9, and the following one lands 0.35 into the second stretch.
            // Coinciding points are skipped, which avoids dividing by zero.
            for (; next <= walked + length && length > 0.0f; next += spacing) {
                glm::vec3 p = from + (to - from) * ((next - walked) / length);
                p.y = height;
                engine::SceneObject& tile = world().CreateObject("Tile", &group.transform());
                tile.transform().SetPosition(p);
                auto& r = tile.AddComponent<engine::Renderer>();
                r.size = {tileSize, tileSize};
                r.art = tileArt;
            }
            walked += length;
        }
        group.SetActive(loader->sceneObject().activeInHierarchy());
        paths_.emplace_back(loader, &group);
    }
}

void LoaderPaths::Update() {
    for (const auto& [loader, group] : paths_) {
        const Loader* l = loader.get();
        engine::SceneObject* g = group.get();
        if (!l || !g)
            continue;
        // Compared first, so SetActive runs only when the loader's state has changed.
        if (const bool shown = l->sceneObject().activeInHierarchy(); g->activeSelf() != shown)
            g->SetActive(shown);
    }
}
