/*
 * Turns touches into movement of a camera rig over a rectangle on the ground: one finger drags,
 * two pinch the zoom, and both run on for a while after the fingers lift. Update does this each
 * frame in a fixed order: it steps the root, changes the orthographic size, then lets
 * KeepViewInside pull the root back so that the view, not just the root, respects the corners.
 * Edge scrolling through ReadGrabbedMovement ends in the same correction. A travel started by
 * MoveToPosition sets the root directly from a routine, without that correction.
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

// Looks at the object's pair rather than the single value being set, because either end can be
// changed alone. Update passes the two ends to std::clamp, which is undefined when the lower bound
// is above the upper.
void RefuseCrossedZoom(const MapTouchScrolling& m) {
    if (m.zoomMin > m.zoomMax)
        throw std::invalid_argument("zoomMin is above zoomMax");
}

// A NaN or infinity added to the root's position would stay there, since later steps build on it,
// so callers drop such a step whole.
bool Finite(glm::vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

} // namespace

// The address of a function static serves as the holder's identity: it is the same on each call
// and no other live object can share it.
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

// A later Awake may have put another scroller in instance, which must survive the end of this one.
MapTouchScrolling::~MapTouchScrolling() {
    if (instance.get() == this)
        instance = engine::Ref<MapTouchScrolling>();
}

// Missing references are logged and flagged here, so that Update does not report the same ones
// again on each frame.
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
    // Keeps the starting size per unit of speed, so that Update can scale the drag with the zoom.
    // Size 10 at speed 2 gives 5, and zooming out to 20 then gives a speed of 4.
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

// Holders are compared by address and not dereferenced here. One that asks twice is stored once,
// so a single Release is enough to undo it.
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

// The remaining speeds can stay as they are: each is multiplied by a value zeroed here, so the
// next step and zoom change come to nothing.
void MapTouchScrolling::Reset() {
    moveDirection_ = glm::vec3(0.0f);
    deltaZoomCurrent_ = 0.0f;
}

// Drops the part of a direction that leads further out once the root is on or past a border, and
// keeps the part that leads back in or along it. It tests the position before the step, so a step
// can still overshoot; KeepViewInside deals with that.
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

// Drags are in the root's own axes but the rectangle lies along the world's, hence the turn there
// and back. It dereferences transformRoot, so callers check it first.
glm::vec3 MapTouchScrolling::ClampLocalDirection(glm::vec3 local) const {
    const engine::Transform& root = *transformRoot;
    return root.InverseTransformDirection(ClampWorldDirection(root.TransformDirection(local)));
}

glm::vec2 MapTouchScrolling::ViewHalfExtentPerSize() const {
    const engine::Camera* cam = myCamera_.get();
    if (!cam)
        return glm::vec2(0.0f);
    const engine::Transform& t = cam->transform();
    const float a = cam->aspect();
    const glm::vec3 right = t.right();
    const glm::vec3 up = t.up();
    // The screen's axes laid on the ground, for a camera that looks straight down.
    return {a * std::abs(right.x) + std::abs(up.x), a * std::abs(right.z) + std::abs(up.z)};
}

// Distance in x and z from the root to the point looked at, on the plane at the root's height. A
// camera 10 above the root and tilted 45 degrees looks 10 ahead of its own position. One that
// looks level or upwards never meets that plane, so the point below it is used.
glm::vec2 MapTouchScrolling::ViewCentreOffset() const {
    const engine::Camera* cam = myCamera_.get();
    const engine::Transform* root = transformRoot.get();
    if (!cam || !root)
        return glm::vec2(0.0f);
    const glm::vec3 p = cam->transform().position();
    const glm::vec3 f = cam->transform().forward();
    glm::vec3 look = p;
    if (f.y < -1e-4f)
        look = p + f * ((root->position().y - p.y) / f.y);
    const glm::vec3 r = root->position();
    return {look.x - r.x, look.z - r.z};
}

float MapTouchScrolling::WidestZoom() const {
    const engine::Transform* bl = bottomLeftCorner.get();
    const engine::Transform* tr = topRightCorner.get();
    if (!bl || !tr)
        return zoomMax;
    const glm::vec2 k = ViewHalfExtentPerSize();
    const glm::vec3 span = tr->position() - bl->position();
    // The size at which the view covers the rectangle on both axes; more shows only what lies
    // outside it.
    float fit = 0.0f;
    if (k.x > 0)
        fit = std::max(fit, span.x / (2 * k.x));
    if (k.y > 0)
        fit = std::max(fit, span.z / (2 * k.y));
    if (!(fit > 0.0f) || !std::isfinite(fit))
        return zoomMax;
    return std::max(zoomMin, std::min(zoomMax, fit));
}

// Takes the root position and size from before the frame's changes, as the allowed range depends
// on where the view already was and how much it grew. Call it after both have been applied.
void MapTouchScrolling::KeepViewInside(glm::vec3 rootBefore, float sizeBefore) {
    engine::Transform* root = transformRoot.get();
    const engine::Transform* bl = bottomLeftCorner.get();
    const engine::Transform* tr = topRightCorner.get();
    if (!root || !bl || !tr || !myCamera_)
        return;
    const glm::vec2 k = ViewHalfExtentPerSize();
    const float size = myCamera_->orthographicSize;
    const glm::vec2 half = k * size;
    // Zooming out may pull the view back in by as much as it grew, so it never jumps.
    const glm::vec2 pull = glm::max(k * (size - sizeBefore), glm::vec2(0.0f));
    const glm::vec2 offset = ViewCentreOffset();
    const glm::vec3 lo = bl->position();
    const glm::vec3 hi = tr->position();
    glm::vec3 r = root->position();
    auto keep = [](float& centre, float before, float low, float high, float halfExtent, float pullIn) {
        // The centre may run from a to b: for a rectangle from 0 to 100 and a half extent of 20,
        // from 20 to 80.
        float a = low + halfExtent;
        float b = high - halfExtent;
        if (a > b) // the view is wider than the rectangle: it stays centred on it
            a = b = (low + high) * 0.5f;
        // A view already outside (the focuser or a travel put it there) is only kept from going
        // further out, never snapped back.
        const float lower = std::min(a, before + pullIn);
        // With b at 80 and an earlier centre of 90, a move to 95 is cut to 90 while one to 85
        // stands. If the half extent grows from 20 to 22, b falls to 78 and a centre at 80 may be
        // drawn in by those 2.
        const float upper = std::max(b, before - pullIn);
        const float kept = std::clamp(centre, lower, std::max(lower, upper));
        const bool stopped = kept != centre;
        centre = kept;
        return stopped;
    };
    // The limits apply to the point looked at, so the offset is added before the check and taken
    // off again before the root is set. The same offset serves for the earlier centre, which
    // assumes the camera moves along with the root.
    float cx = r.x + offset.x;
    float cz = r.z + offset.y;
    const bool stopX = keep(cx, rootBefore.x + offset.x, lo.x, hi.x, half.x, pull.x);
    const bool stopZ = keep(cz, rootBefore.z + offset.y, lo.z, hi.z, half.y, pull.y);
    if (!stopX && !stopZ)
        return;
    r.x = cx - offset.x;
    r.z = cz - offset.y;
    root->SetPosition(r);
    // The glide ends at the border instead of pressing on it.
    glm::vec3 world = root->TransformDirection(moveDirection_);
    if (stopX)
        world.x = 0;
    if (stopZ)
        world.z = 0;
    // The stopped axis is a world one, so it is cleared in world axes and the rest of the glide
    // carries on along the border.
    moveDirection_ = root->InverseTransformDirection(world);
}

void MapTouchScrolling::Update() {
    // Nothing decays while scrolling is off, so an unfinished glide resumes afterwards unless
    // Reset is called.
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
    const glm::vec3 rootBefore = root->position();
    const float sizeBefore = myCamera_ ? myCamera_->orthographicSize : 0.0f;

    if (input.touchCount() == 1) {
        const glm::vec2 d = input.GetTouch(0).deltaPosition;
        // Negated so that the ground follows the finger; the screen's vertical becomes the root's
        // local z. A finger held still gives zero and so stops a glide.
        moveDirection_ = glm::vec3(-d.x, 0.0f, -d.y);
        speedMovementCurrent_ = speedMovement;
    }
    moveDirection_ = ClampLocalDirection(moveDirection_);
    const glm::vec3 step = moveDirection_ * speedMovementCurrent_ * dt;
    if (Finite(step))
        root->Translate(step);
    // The loss is per frame, not per second: speed 2 with inertia 0.5 moves at 2, 1.5, 1 and 0.5,
    // then rests. A single finger on the screen restores the full speed each frame.
    if (speedMovementCurrent_ > 0)
        speedMovementCurrent_ = std::max(speedMovementCurrent_ - inertiaMovement, 0.0f);

    if (!allowZoom) {
        KeepViewInside(rootBefore, sizeBefore);
        return;
    }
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
        // Compares the fingers' present distance with the one they would have after repeating this
        // frame's motion. From 100 apart, moving 3 and 5 outwards gives 8; a positive value
        // shrinks the size below, which zooms in.
        deltaZoomCurrent_ = glm::length((t1.position + t1.deltaPosition) - (t0.position + t0.deltaPosition)) -
                            touchDistanceLastFrame_;
        speedZoomCurrent_ = speedZoom;
    }
    const float size = cam->orthographicSize - deltaZoomCurrent_ * speedZoomCurrent_ * dt;
    if (std::isfinite(size))
        cam->orthographicSize = std::clamp(size, zoomMin, WidestZoom());
    if (speedZoomCurrent_ > 0)
        speedZoomCurrent_ = std::max(speedZoomCurrent_ - inertiaZoom, 0.0f);
    // Overwrites the configured speedMovement, so a drag covers about the same share of the view
    // at any zoom.
    if (zoomToSpeedRatioBase_ > 0)
        speedMovement = cam->orthographicSize / zoomToSpeedRatioBase_;
    KeepViewInside(rootBefore, sizeBefore);
}

// Scrolls while the first touch is in a band along the screen's edge, as wide as screenTrashold in
// viewport units: at 0.1, an x of 0.95 counts. It does not look at the holders or the flags that
// stop Update. The step has no frame time in it, so grabbedMovementSpeed is a distance per call.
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
    const glm::vec3 before = root->position();
    if (Finite(step))
        root->Translate(step);
    // The size is unchanged here, so passing the current one makes the pull zero.
    KeepViewInside(before, cam->orthographicSize);
}

// A new travel replaces the running one; two routines would otherwise both set the root each
// frame.
void MapTouchScrolling::MoveToPosition(glm::vec3 position) {
    if (moveRoutine_)
        StopRoutine(moveRoutine_);
    moveRoutine_ = 0;
    if (!transformRoot) {
        engine::LogError("MapTouchScrolling: no transformRoot on " + sceneObject().path(), this);
        return;
    }
    moveRoutine_ = StartRoutineUntilDestroyed(MoveRoutine(position));
}

// The handle alone is not enough: the routine clears it on finishing, but MoveToPosition assigns
// it after the start call returns.
bool MapTouchScrolling::isTravelling() const {
    return moveRoutine_ != 0 && IsRoutineRunning(moveRoutine_);
}

engine::Routine MapTouchScrolling::MoveRoutine(glm::vec3 target) {
    float elapsed = 0.0f;
    const glm::vec3 start = transformRoot->position();
    // Real time, so a paused game still travels; a travelTime of 0 (or less) lands at once.
    while (elapsed < travelTime) {
        elapsed += time().unscaledDeltaTime;
        // Each position is worked out from the start, not from the current one, so the pace is
        // even and a drag made meanwhile is overwritten. With a travelTime of 2, half a second in
        // gives a quarter of the way.
        const float k = std::min(elapsed / travelTime, 1.0f);
        // Looked up again each frame, because the root can be destroyed while the routine is
        // suspended.
        if (engine::Transform* root = transformRoot.get())
            root->SetPosition(start + (target - start) * k);
        co_await engine::NextFrame{};
    }
    if (engine::Transform* root = transformRoot.get())
        root->SetPosition(target);
    moveRoutine_ = 0;
}
