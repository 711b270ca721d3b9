#pragma once
#include "engine/Asset.h"
#include "engine/Color.h"
#include "engine/ReflectFwd.h"

#include <glm/vec2.hpp>

#include <string>

namespace engine {

// How a surface looks: a colour and a texture, whose offset can scroll. As an asset it is shared
// by every renderer that uses it; Renderer::material() hands out a per-object copy to change.
class Material : public Asset {
public:
    Color color;
    std::string texture;
    glm::vec2 mainTextureOffset{0.0f, 0.0f};

    // The asset id; a renderer's copy is named after its source followed by " (Instance)".
    const std::string& name() const { return instanceName_.empty() ? id() : instanceName_; }

    static void Reflect(FieldList<Material>& f);

private:
    friend class Renderer;
    std::string instanceName_;
};

} // namespace engine
