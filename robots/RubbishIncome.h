#pragma once
#include "economy/IPoolMonoObject.h"
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/ReflectFwd.h"

#include <string>

namespace engine {
class Animator;
}

// The income pop-up over an emptied pile. Pooled by RubbishUI: shown with its text, it plays its
// animation, whose end event hides it again.
class RubbishIncome : public engine::Component, public Kelvane::Utils::IPoolMonoObject {
public:
    static constexpr const char* POOL_TYPE_NAME = "RubbishIncome";
    static constexpr const char* ANIMATION_OVER_EVENT = "Handle_OnAnimationOver";

    std::string textValue;
    // Plays the pop-up; its clip calls Handle_OnAnimationOver at its end.
    engine::Ref<engine::Animator> _animator;
    // How long a pop-up without a usable clip stays up.
    float fallbackLifetime = 1.5f;

    static void Reflect(engine::FieldList<RubbishIncome>& f);

    engine::Component& templateComponent() override { return *this; }
    engine::SceneObject& sceneObject() const override { return Component::sceneObject(); }

    void Show(const std::string& income);
    void Handle_OnAnimationOver();

    void Awake() override;
    void OnDestroy() override;

private:
    engine::Routine PutAwayLate(double seconds);
};
