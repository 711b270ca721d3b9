#pragma once
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/ReflectFwd.h"

#include <glm/vec2.hpp>

#include <string>

namespace engine {
class Material;
class Renderer;
class SceneObject;
} // namespace engine

// A conveyor belt: scrolls its material's texture while working and shows the cargo lying on it.
class AssemblyLine : public engine::Component {
public:
    engine::Ref<engine::SceneObject> _cargoGo;
    engine::Ref<engine::Renderer> renderer;
    std::string materialName;
    float speed = 1; // texture lengths per second at animation speed 1

    bool isWorking = false;

    void ChangeSpeed(float multiplier);
    void Play();
    void Stop();
    void SetActiveCargo(bool isActive);

    glm::vec2 offset() const { return _offset; }
    float currentSpeed() const { return _speed; }

    static void Reflect(engine::FieldList<AssemblyLine>& f);

protected:
    void Awake() override;
    void Update() override;

private:
    engine::Material* _targetMaterial = nullptr;
    glm::vec2 _offset{0.0f, 0.0f};
    float _speed = 1;
    // Kept so that a speed set before this belt woke up still applies once it does.
    float multiplier_ = 1;
};
