#pragma once
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/ReflectFwd.h"

#include <glm/vec2.hpp>

namespace engine {
class Renderer;
}

// Shrinks a pile's picture as it is cleaned: full size while whole, `emptyShare` of it when
// almost gone (by area, so a half-cleaned pile looks half as big).
class RubbishLook : public engine::Component {
public:
    float emptyShare = 0.35f;

    static void Reflect(engine::FieldList<RubbishLook>& f);
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    // The size the picture has with `left` of the pile still there (0 to 1).
    glm::vec2 SizeFor(float left) const;

private:
    void Follow();
    engine::Ref<engine::Renderer> renderer_;
    glm::vec2 fullSize_{1.0f};
};
