#pragma once
#include "camera/IFocusableObject.h"
#include "engine/Component.h"
#include "engine/ReflectFwd.h"
#include "production/ICargo.h"

// A cargo item: a small pooled object that waits in a cargo slot.
class Cargo : public engine::Component, public ICargo, public IFocusableObject {
public:
    static void Reflect(engine::FieldList<Cargo>& f);

    engine::Component& templateComponent() override { return *this; }
    engine::SceneObject& sceneObject() const override { return Component::sceneObject(); }
    engine::Transform& transform() const override { return Component::transform(); }
    engine::Component& component() override { return *this; }
    void Deactivate() override;
    void Activate() override;

    // The point the camera centres on when it shows this item.
    engine::Transform* focusableTransform() const override { return &transform(); }

    void OnDestroy() override;
};
