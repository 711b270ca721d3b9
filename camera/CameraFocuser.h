#pragma once
#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Ref.h"
#include "engine/ReflectFwd.h"

#include <glm/vec3.hpp>

#include <vector>

class IFocusableObject;
namespace engine {
class Camera;
class Transform;
} // namespace engine

// Glides the camera rig (this object) to a point over an object and zooms its cameras in, in
// real time; unfocusing zooms back to the zoom from before the first focus. OnFocusedEvent fires
// once when a focus has fully arrived and once when an unfocus has.
class CameraFocuser : public engine::Component {
public:
    engine::Event<> OnFocusedEvent;

    std::vector<engine::Ref<engine::Camera>> _cams;
    float _fovFocused = 5.0f;
    glm::vec3 _offsetFocused{0.0f};
    float _fovSpeed = 1.0f;      // seconds of the zoom
    float _movementSpeed = 1.0f; // seconds of the glide

    static inline engine::Ref<CameraFocuser> instance;

    ~CameraFocuser() override;
    static void Reflect(engine::FieldList<CameraFocuser>& f);

    void Awake() override;
    void OnDisable() override;

    void Focus(IFocusableObject& focusableObject);
    void FocusForced(engine::Transform* focusedTransform);
    void Unfocus();
    void NotifyOnFocusedEvent();
    void StopProcess();

    engine::Transform* focusedObject() const { return focusedObject_.get(); }
    bool focused() const { return focusedObject_.alive(); }
    bool inProcess() const { return _inFovProcess || _inMovementProcess; }
    float fovBeforeFocus() const { return _fovBeforeFocus; }
    // A focus that has not been undone yet, even when its object has gone since.
    bool zoomedIn() const { return zoomedIn_; }

private:
    bool StartFocus(engine::Transform& target);
    engine::Routine PositionFocusRoutine(glm::vec3 target);
    engine::Routine FovFocusRoutine(float target);
    engine::Camera* firstCamera();

    engine::Ref<engine::Transform> focusedObject_;
    bool _inFovProcess = false;
    bool _inMovementProcess = false;
    engine::Transform* _myTransform = nullptr;
    float _fovBeforeFocus = 0.0f;
    engine::RoutineHandle _fovRoutine = 0;
    engine::RoutineHandle _movementRoutine = 0;
    bool zoomedIn_ = false;
    bool unfocusPending_ = false;
    bool loggedNoCamera_ = false;
};
