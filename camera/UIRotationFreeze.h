#pragma once
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/ReflectFwd.h"

#include <glm/vec3.hpp>

namespace engine {
class Transform;
}

// Holds an interface element at the world rotation it had on creation while what it hangs on turns.
class UIRotationFreeze : public engine::Component {
public:
    engine::Ref<engine::Transform> ui;
    glm::vec3 uiStartRotation{0.0f}; // world Euler angles, degrees

    static void Reflect(engine::FieldList<UIRotationFreeze>& f);
    void Awake() override;
    void Update() override;

private:
    bool loggedMissing_ = false;
};
