/*
 * Scrolls a belt's texture by writing an advancing offset into the renderer's copy of a material.
 * Awake finds that copy by name and takes its starting offset, Update moves it on while the belt
 * works, and Play and Stop switch the scrolling and the cargo's visibility together.
 */
#include "production/AssemblyLine.h"

#include "engine/Material.h"
#include "engine/Reflection.h"
#include "engine/Renderer.h"
#include "engine/SceneObject.h"
#include "engine/Time.h"

#include <stdexcept>

void AssemblyLine::Awake() {
    // With materialName "Belt" the search is for "Belt (Instance)", the name of the renderer's
    // copy.
    const std::string wanted = materialName + " (Instance)";
    if (engine::Renderer* r = renderer.get())
        for (engine::Material* m : r->materials())
            if (m && m->name() == wanted) {
                _targetMaterial = m;
                break;
            }
    if (!_targetMaterial)
        throw std::runtime_error("Assembly line (" + sceneObject().path() + ") has no material named '" +
                                 wanted + "'");
    _offset = _targetMaterial->mainTextureOffset;
    // A speed of 2 with a multiplier of 1.5 scrolls 3 texture lengths per second.
    _speed = speed * multiplier_;
}

void AssemblyLine::ChangeSpeed(float multiplier) {
    multiplier_ = multiplier;
    _speed = speed * multiplier;
}

void AssemblyLine::Update() {
    // The material copy belongs to the renderer, which may sit on another object and go first.
    if (!isWorking || !_targetMaterial || !renderer.alive())
        return;
    _offset.y += time().deltaTime * _speed;
    // Dropping a whole length keeps the offset small: 0.98 plus a step of 0.05 gives 1.03, stored
    // as 0.03.
    if (_offset.y >= 1.0f)
        _offset.y -= 1.0f;
    _targetMaterial->mainTextureOffset = glm::vec2(_offset.x, _offset.y);
}

void AssemblyLine::Play() {
    isWorking = true;
    SetActiveCargo(true);
}

void AssemblyLine::Stop() {
    isWorking = false;
    SetActiveCargo(false);
}

void AssemblyLine::SetActiveCargo(bool isActive) {
    if (engine::SceneObject* cargo = _cargoGo.get())
        cargo->SetActive(isActive);
}

void AssemblyLine::Reflect(engine::FieldList<AssemblyLine>& f) {
    f.Add("_cargoGo", &AssemblyLine::_cargoGo)
        .Add("renderer", &AssemblyLine::renderer)
        .Add("materialName", &AssemblyLine::materialName)
        .Add("speed", &AssemblyLine::speed)
        .Add("isWorking", &AssemblyLine::isWorking);
}
