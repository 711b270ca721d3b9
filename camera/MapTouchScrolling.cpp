/*
 * Pans a root transform and zooms an orthographic camera from touches. Awake finds the camera and
 * derives the ratio of view size to pan speed; each Update then turns touches into a direction and
 * a zoom delta, which outlive the touch while their speeds run down to zero. The gates at the top
 * of Update stop that path only: ReadGrabbedMovement and the timed travel started by
 * MoveToPosition still move the root. Panning and grabbed movement are held to the corner
 * rectangle, but travel goes to whatever point it is given.
 */
#include "camera/MapTouchScrolling.h"

#include "engine/Camera.h"
#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Reflection.h"
#include "engine/SceneObject.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/World.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {

// Update passes both limits to std::clamp, which is undefined when the lower one is above the
// upper. Equal limits are accepted and pin the zoom to one size.
void RefuseCrossedZoom(const MapTouchScrolling& m) {
    if (m.zoomMin > m.zoomMax)
        throw std::invalid_argument("zoomMin is above zoomMax");
}

bool Finite(glm::vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

} // namespace

// The address of the static is the holder's identity; its value is never read.
const void* MapTouchScrolling::ProductionHolder() {
    static const char token = 0;
    return &token;
}

void MapTouchScrolling::Reflect(engine::FieldList<MapTouchScrolling>& f) {
    f.Add("transformRoot", &MapTouchScrolling::transformRoot)
        .Add("speedMovement", &MapTouchScrolling::speedMovement)
        .Add("inertiaMovement", &MapTouchScrolling::inertiaMovement)
        .Add("topRightCorner", &MapTouchScrolling::topRightCorner)
        .Add("bottomLeftCorner", &MapTouchScrolling::bottomLeftCorner)
        .Add("allowZoom", &MapTouchScrolling::allowZoom)
        .Add("speedZoom", &MapTouchScrolling::speedZoom)
        .Add("inertiaZoom", &MapTouchScrolling::inertiaZoom)
        .AddWithObjectCheck("zoomMin", &MapTouchScrolling::zoomMin,
                            [](const MapTouchScrolling& m, float) { RefuseCrossedZoom(m); })
        .AddWithObjectCheck("zoomMax", &MapTouchScrolling::zoomMax,
                            [](const MapTouchScrolling& m, float) { RefuseCrossedZoom(m); })
        .Add("positionPointA", &MapTouchScrolling::positionPointA)
        .Add("positionPointB", &MapTouchScrolling::positionPointB)
        .Add("travelTime", &MapTouchScrolling::travelTime)
        .Add("screenTrashold", &MapTouchScrolling::screenTrashold)
        .Add("grabbedMovementSpeed", &MapTouchScrolling::grabbedMovementSpeed);
}

MapTouchScrolling::~MapTouchScrolling() {
    // A later Awake may have made another scroller the instance, and that one must stay
    // registered.
    if (instance.get() == this)
        instance = engine::Ref<MapTouchScrolling>();
}

void MapTouchScrolling::Awake() {
    myCamera_ = GetComponent<engine::Camera>();
    if (!myCamera_) {
        engine::LogError("MapTouchScrolling: no camera on " + sceneObject().path(), this);
        loggedNoCamera_ = true;
    }
    if (engine::Transform* root = transformRoot.get()) {
        camStartPosition_ = root->position();
    } else {
        engine::LogError("MapTouchScrolling: no transformRoot on " + sceneObject().path(), this);
        loggedNoRoot_ = true;
    }
    instance = this;
    // A size or a speed of 0 gives no ratio to follow; the speed then stays as set.
    const float size = myCamera_ ? myCamera_->orthographicSize : 0.0f;
    // With a size of 10 and a speed of 2 the ratio is 5, so after zooming in to a size of 5 Update
    // sets the speed to 1. A ratio of 0 turns this coupling off.
    const float ratio = speedMovement != 0.0f ? size / speedMovement : 0.0f;
    zoomToSpeedRatioBase_ = std::isfinite(ratio) && ratio > 0.0f ? ratio : 0.0f;
}

glm::vec3 MapTouchScrolling::camCurPosition() const {
    engine::Transform* root = transformRoot.get();
    return root ? root->position() : glm::vec3(0.0f);
}

glm::vec3 MapTouchScrolling::pointAPosition() const {
    engine::Transform* p = positionPointA.get();
    return p ? p->position() : glm::vec3(0.0f);
}

glm::vec3 MapTouchScrolling::pointBPosition() const {
    engine::Transform* p = positionPointB.get();
    return p ? p->position() : glm::vec3(0.0f);
}

// A holder is listed once however often it asks, so a single Release undoes repeated calls. The
// pointer is only compared, never followed.
void MapTouchScrolling::HoldOff(const void* holder) {
    if (!IsHeldBy(holder))
        offHolders_.push_back(holder);
}

void MapTouchScrolling::Release(const void* holder) {
    offHolders_.erase(std::remove(offHolders_.begin(), offHolders_.end(), holder), offHolders_.end());
}

bool MapTouchScrolling::IsHeldBy(const void* holder) const {
    return std::find(offHolders_.begin(), offHolders_.end(), holder) != offHolders_.end();
}

// The speeds keep their values, but with a zero direction and zoom delta they have nothing left to
// act on.
void MapTouchScrolling::Reset() {
    moveDirection_ = glm::vec3(0.0f);
    deltaZoomCurrent_ = 0.0f;
}

// Drops only the part of a direction that leads outward at or past an edge. With the root on the
// right edge, (1, 0, -1) becomes (0, 0, -1), so it slides along the edge, and a root already
// outside can still come back in. The direction is tested, not the position the step will reach.
glm::vec3 MapTouchScrolling::ClampWorldDirection(glm::vec3 direction) const {
    engine::Transform* root = transformRoot.get();
    engine::Transform* bl = bottomLeftCorner.get();
    engine::Transform* tr = topRightCorner.get();
    if (!root || !bl || !tr)
        return direction; // no rectangle: nothing to keep inside
    const glm::vec3 r = root->position();
    const glm::vec3 lo = bl->position();
    const glm::vec3 hi = tr->position();
    if ((direction.x < 0 && r.x <= lo.x) || (direction.x > 0 && r.x >= hi.x))
        direction.x = 0;
    if (direction.z < 0 && r.z <= lo.z)
        direction.z = 0;
    else if (direction.z > 0 && r.z >= hi.z)
        direction.z = 0;
    return direction;
}

// The corners limit world axes while callers work in the root's local axes, so the direction is
// rotated out, clamped and rotated back. transformRoot must be alive: it is dereferenced
// unchecked.
glm::vec3 MapTouchScrolling::ClampLocalDirection(glm::vec3 local) const {
    const engine::Transform& root = *transformRoot;
    return root.InverseTransformDirection(ClampWorldDirection(root.TransformDirection(local)));
}

void MapTouchScrolling::Update() {
    if (!isEnabled_ || isFreezed || heldOff())
        return;
    engine::Transform* root = transformRoot.get();
    if (!root) {
        if (!loggedNoRoot_)
            engine::LogError("MapTouchScrolling: no transformRoot on " + sceneObject().path(), this);
        loggedNoRoot_ = true;
        return;
    }
    const engine::Input& input = world().input();
    const float dt = time().deltaTime;

    // The root moves against the finger, so the map seems to follow it. A finger held still gives
    // a zero direction and ends the glide; after release the last direction stays and only the
    // speed falls. A second finger sets no new direction.
    if (input.touchCount() == 1) {
        const glm::vec2 d = input.GetTouch(0).deltaPosition;
        moveDirection_ = glm::vec3(-d.x, 0.0f, -d.y);
        speedMovementCurrent_ = speedMovement;
    }
    moveDirection_ = ClampLocalDirection(moveDirection_);
    const glm::vec3 step = moveDirection_ * speedMovementCurrent_ * dt;
    if (Finite(step))
        root->Translate(step);
    // The loss is a fixed amount per Update: from 2 with an inertia of 0.5, the speed goes 1.5, 1,
    // 0.5, 0.
    if (speedMovementCurrent_ > 0)
        speedMovementCurrent_ = std::max(speedMovementCurrent_ - inertiaMovement, 0.0f);

    // Leaving here also skips the last step of Update, so with zoom off speedMovement stays as
    // set.
    if (!allowZoom)
        return;
    engine::Camera* cam = myCamera_.get();
    if (!cam) {
        if (!loggedNoCamera_)
            engine::LogError("MapTouchScrolling: no camera on " + sceneObject().path(), this);
        loggedNoCamera_ = true;
        return;
    }
    if (input.touchCount() >= 2) {
        const engine::Touch& t0 = input.GetTouch(0);
        const engine::Touch& t1 = input.GetTouch(1);
        touchDistanceLastFrame_ = glm::length(t1.position - t0.position);
        // Adding each touch's delta to its position gives the gap one more such move would make.
        // Fingers moving apart give a positive change, which shrinks the orthographic size and so
        // zooms in.
        deltaZoomCurrent_ = glm::length((t1.position + t1.deltaPosition) - (t0.position + t0.deltaPosition)) -
                            touchDistanceLastFrame_;
        speedZoomCurrent_ = speedZoom;
    }
    const float size = cam->orthographicSize - deltaZoomCurrent_ * speedZoomCurrent_ * dt;
    // This runs without a pinch too, so a size that starts outside the limits is pulled inside.
    if (std::isfinite(size))
        cam->orthographicSize = std::clamp(size, zoomMin, zoomMax);
    if (speedZoomCurrent_ > 0)
        speedZoomCurrent_ = std::max(speedZoomCurrent_ - inertiaZoom, 0.0f);
    // Overwrites speedMovement on each pass, so a wider view pans faster; a value set elsewhere
    // does not last while the ratio is in use.
    if (zoomToSpeedRatioBase_ > 0)
        speedMovement = cam->orthographicSize / zoomToSpeedRatioBase_;
}

// Pushes the root toward the screen edge near the first touch, one step per call and not scaled by
// frame time. With a threshold of 0.1, a touch at viewport (0.95, 0.5) is in the border, its
// direction from the centre is (1, 0), and the root moves by grabbedMovementSpeed along its local
// x.
void MapTouchScrolling::ReadGrabbedMovement() {
    const engine::Input& input = world().input();
    engine::Transform* root = transformRoot.get();
    engine::Camera* cam = myCamera_.get();
    if (input.touchCount() == 0 || !root || !cam)
        return;
    const glm::vec3 v = cam->ScreenToViewportPoint(glm::vec3(input.GetTouch(0).position, 0.0f));
    const float t = screenTrashold;
    if (!(v.x <= t || v.y >= 1 - t || v.y <= t || v.x >= 1 - t))
        return;
    const glm::vec2 fromCentre(v.x - 0.5f, v.y - 0.5f);
    const float length = glm::length(fromCentre);
    // At the very centre (only reachable with a threshold of 0.5 or more) there is no direction.
    if (!(length > 0.0f) || !std::isfinite(length))
        return;
    const glm::vec2 u = fromCentre / length;
    const glm::vec3 local = ClampLocalDirection(glm::vec3(u.x, 0.0f, u.y));
    const glm::vec3 step = local * grabbedMovementSpeed;
    if (Finite(step))
        root->Translate(step);
}

void MapTouchScrolling::MoveToPosition(glm::vec3 position) {
    // Two travels would both set the root's position each frame, so the earlier one is stopped
    // first.
    if (moveRoutine_)
        StopRoutine(moveRoutine_);
    moveRoutine_ = 0;
    if (!transformRoot) {
        engine::LogError("MapTouchScrolling: no transformRoot on " + sceneObject().path(), this);
        return;
    }
    moveRoutine_ = StartRoutineUntilDestroyed(MoveRoutine(position));
}

// The handle alone is not enough, since a routine may have ended without clearing it.
bool MapTouchScrolling::isTravelling() const {
    return moveRoutine_ != 0 && IsRoutineRunning(moveRoutine_);
}

engine::Routine MapTouchScrolling::MoveRoutine(glm::vec3 target) {
    float elapsed = 0.0f;
    const glm::vec3 start = transformRoot->position();
    // Real time, so a paused game still travels; a travelTime of 0 (or less) lands at once.
    while (elapsed < travelTime) {
        // Each position is worked out from the start, not from the current place, so panning
        // during a travel is overwritten. Half a second into a travelTime of 2, k is 0.25, and a
        // move from x 0 to 10 stands at 2.5.
        elapsed += time().unscaledDeltaTime;
        const float k = std::min(elapsed / travelTime, 1.0f);
        if (engine::Transform* root = transformRoot.get())
            root->SetPosition(start + (target - start) * k);
        co_await engine::NextFrame{};
    }
    // The root is looked up again after each wait because it may be gone by then; the travel then
    // runs out without moving anything.
    if (engine::Transform* root = transformRoot.get())
        root->SetPosition(target);
    moveRoutine_ = 0;
}
