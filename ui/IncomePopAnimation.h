#pragma once
#include "engine/Component.h"
#include "engine/ReflectFwd.h"

#include <glm/vec3.hpp>

// The income pop-up's animation: each showing rises for `duration` seconds from where it was
// placed, then tells the income widget on the same object that it is over.
class IncomePopAnimation : public engine::Component {
public:
    float duration = 1.0f;
    float rise = 0.6f; // world units over the whole animation

    void Awake() override;
    void OnEnable() override;
    static void Reflect(engine::FieldList<IncomePopAnimation>& f);

private:
    engine::Routine Play();
    glm::vec3 start_{0.0f};
};
