#include "camera/CameraFocuser.h"

#include "camera/IFocusableObject.h"
#include "engine/Camera.h"
#include "engine/Log.h"
#include "engine/Reflection.h"
#include "engine/SceneObject.h"
#include "engine/Time.h"
#include "engine/Transform.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace {

// k of the way from a to b: the direction turns by k of the angle between them while the length
// goes linearly. A zero vector has no direction, so that case (and k >= 1) falls back to a
// straight line, which also lands exactly on b.
glm::vec3 Slerp(glm::vec3 a, glm::vec3 b, float k) {
    k = std::clamp(k, 0.0f, 1.0f);
    if (k >= 1.0f)
        return b;
    const float la = glm::length(a), lb = glm::length(b);
    if (la < 1e-6f || lb < 1e-6f)
        return a + (b - a) * k;
    const glm::vec3 ua = a / la, ub = b / lb;
    const float cosAngle = std::clamp(glm::dot(ua, ub), -1.0f, 1.0f);
    const float angle = std::acos(cosAngle);
    glm::vec3 direction;
    if (angle < 1e-4f) {
        direction = glm::normalize(ua + (ub - ua) * k);
    } else if (std::sin(angle) < 1e-4f) {
        // Opposite directions: turn through any perpendicular.
        glm::vec3 axis = glm::cross(ua, glm::vec3(0, 1, 0));
        if (glm::length(axis) < 1e-4f)
            axis = glm::cross(ua, glm::vec3(1, 0, 0));
        const glm::vec3 perp = glm::normalize(axis);
        const float t = angle * k;
        direction = ua * std::cos(t) + perp * std::sin(t);
    } else {
        const float s = std::sin(angle);
        direction = ua * (std::sin((1 - k) * angle) / s) + ub * (std::sin(k * angle) / s);
    }
    return direction * (la + (lb - la) * k);
}

// A time of 0 (or less, or not a number) finishes in one step instead of never.
float Advance(float k, float dt, float seconds) {
    if (!(seconds > 0.0f))
        return 1.0f;
    const float next = k + dt / seconds;
    return std::isfinite(next) ? std::min(next, 1.0f) : 1.0f;
}

} // namespace

void CameraFocuser::Reflect(engine::FieldList<CameraFocuser>& f) {
    f.Add("_cams", &CameraFocuser::_cams)
        .Add("_fovFocused", &CameraFocuser::_fovFocused)
        .Add("_offsetFocused", &CameraFocuser::_offsetFocused)
        .Add("_fovSpeed", &CameraFocuser::_fovSpeed)
        .Add("_movementSpeed", &CameraFocuser::_movementSpeed);
}

CameraFocuser::~CameraFocuser() {
    if (instance.get() == this)
        instance = engine::Ref<CameraFocuser>();
}

void CameraFocuser::Awake() {
    _myTransform = &transform();
    instance = this;
}

void CameraFocuser::OnDisable() {
    // The routines end with the component; so does what they were doing.
    _inFovProcess = _inMovementProcess = false;
    _fovRoutine = _movementRoutine = 0;
}

engine::Camera* CameraFocuser::firstCamera() {
    engine::Camera* cam = _cams.empty() ? nullptr : _cams.front().get();
    if (!cam && !loggedNoCamera_) {
        engine::LogError("CameraFocuser: no camera in _cams on " + sceneObject().path(), this);
        loggedNoCamera_ = true;
    }
    return cam;
}

void CameraFocuser::Focus(IFocusableObject& focusableObject) {
    if (focused() || inProcess())
        return;
    engine::Transform* target = focusableObject.focusableTransform();
    if (!target) {
        engine::LogError("CameraFocuser: the object to focus has no focus point", this);
        return;
    }
    StartFocus(*target);
}

void CameraFocuser::FocusForced(engine::Transform* focusedTransform) {
    if (inProcess())
        return;
    if (!focusedTransform) {
        engine::LogError("CameraFocuser: no transform to focus", this);
        return;
    }
    StartFocus(*focusedTransform);
}

bool CameraFocuser::StartFocus(engine::Transform& target) {
    // The zoom to return to is the one from before the first focus: a focus whose object has
    // gone since (a merged robot) was never undone, so its zoom is not taken as the new one.
    if (!zoomedIn_) {
        engine::Camera* cam = firstCamera();
        _fovBeforeFocus = cam ? cam->orthographicSize : 0.0f;
    }
    zoomedIn_ = true;
    unfocusPending_ = false;
    focusedObject_ = &target;
    const glm::vec3 position = target.position() + _offsetFocused;
    _inMovementProcess = true;
    _inFovProcess = true;
    _movementRoutine = StartRoutine(PositionFocusRoutine(position));
    if (!_movementRoutine)
        _inMovementProcess = false; // not started (the focuser is off) or already done
    _fovRoutine = StartRoutine(FovFocusRoutine(_fovFocused));
    if (!_fovRoutine)
        _inFovProcess = false;
    return true;
}

void CameraFocuser::Unfocus() {
    if (!zoomedIn_ || inProcess()) {
        engine::Log("Unfocused or in process");
        // Asked during a focus's glide: carried out once it has arrived, so the camera is not
        // left focused (and every later Focus ignored).
        if (zoomedIn_ && inProcess() && focusedObject_)
            unfocusPending_ = true;
        return;
    }
    unfocusPending_ = false;
    zoomedIn_ = false;
    focusedObject_ = engine::Ref<engine::Transform>();
    _inFovProcess = true;
    _fovRoutine = StartRoutine(FovFocusRoutine(_fovBeforeFocus));
    if (!_fovRoutine)
        _inFovProcess = false;
}

void CameraFocuser::NotifyOnFocusedEvent() {
    if (inProcess())
        return;
    CameraFocuser* self = instance.get() ? instance.get() : this;
    self->OnFocusedEvent.Raise();
    if (unfocusPending_ && zoomedIn_ && !inProcess())
        Unfocus();
}

void CameraFocuser::StopProcess() {
    if (_fovRoutine)
        StopRoutine(_fovRoutine);
    if (_movementRoutine)
        StopRoutine(_movementRoutine);
    _fovRoutine = _movementRoutine = 0;
    _inFovProcess = _inMovementProcess = false;
}

engine::Routine CameraFocuser::PositionFocusRoutine(glm::vec3 target) {
    _inMovementProcess = true;
    float k = 0.0f;
    while (k < 1.0f) {
        k = Advance(k, time().unscaledDeltaTime, _movementSpeed);
        _myTransform->SetPosition(Slerp(_myTransform->position(), target, k));
        co_await engine::NextFrame{};
    }
    _inMovementProcess = false;
    _movementRoutine = 0;
    NotifyOnFocusedEvent();
}

engine::Routine CameraFocuser::FovFocusRoutine(float target) {
    _inFovProcess = true;
    float k = 0.0f;
    while (k < 1.0f) {
        k = Advance(k, time().unscaledDeltaTime, _fovSpeed);
        for (const engine::Ref<engine::Camera>& ref : _cams)
            if (engine::Camera* cam = ref.get())
                cam->orthographicSize =
                    k >= 1.0f ? target : cam->orthographicSize + (target - cam->orthographicSize) * k;
        co_await engine::NextFrame{};
    }
    _inFovProcess = false;
    _fovRoutine = 0;
    NotifyOnFocusedEvent();
}
