#pragma once
#include "engine/Asset.h"
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/ReflectFwd.h"
#include "engine/draw/VectorArt.h"

#include <glm/vec3.hpp>

#include <utility>
#include <vector>

namespace engine {
class SceneObject;
}
class Loader;

// The paths the loaders walk, drawn on the ground: from each loader's parking along its routes to
// the zone it unloads at, a tile every `spacing` world units, shown while its loader is.
class LoaderPaths : public engine::Component {
public:
    engine::AssetRef<engine::VectorArt> tileArt;
    float spacing = 0.45f;
    float tileSize = 0.3f;
    float height = -0.05f; // under the zones and loaders, over the ground

    static void Reflect(engine::FieldList<LoaderPaths>& f);
    void Start() override;
    void Update() override;

    // The walked line of a loader: its parking, then its routes' points in walking order.
    static std::vector<glm::vec3> RouteOf(const Loader& loader);

private:
    std::vector<std::pair<engine::Ref<Loader>, engine::Ref<engine::SceneObject>>> paths_;
};
