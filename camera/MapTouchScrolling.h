#pragma once
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/ReflectFwd.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <cfloat>
#include <vector>

namespace engine {
class Camera;
class Transform;
} // namespace engine

// Scrolls the camera rig with one finger (gliding on after release) and zooms the camera by
// pinching, keeping the view's edges inside a rectangle on the ground; pushes the map while a dragged robot
// nears a screen edge; carries out the travel button's timed move.
//
// Whatever covers the map (a popup, the hint, an overlay, a click that opens a popup) holds the
// scrolling off with HoldOff(holder) and lets go with Release(holder); scrolling runs only while
// nothing holds it off. Releasing a holder that never held changes nothing.
class MapTouchScrolling : public engine::Component {
public:
    engine::Ref<engine::Transform> transformRoot;
    float speedMovement = 1.0f;
    float inertiaMovement = 1.0f;
    engine::Ref<engine::Transform> topRightCorner;
    engine::Ref<engine::Transform> bottomLeftCorner;
    bool allowZoom = true;
    float speedZoom = 0.0f;
    float inertiaZoom = 1.0f;
    // Limits of the camera's orthographic size; a scene without them leaves the zoom free. The
    // widest zoom also stops where the view covers the whole rectangle, for the screen's aspect.
    float zoomMin = 0.0f;
    float zoomMax = FLT_MAX;
    engine::Ref<engine::Transform> positionPointA;
    engine::Ref<engine::Transform> positionPointB;
    float travelTime = 0.0f;
    float screenTrashold = 0.15f;
    float grabbedMovementSpeed = 1.0f;

    // While true the per-frame scrolling does nothing (a finger holds a robot).
    bool isFreezed = false;

    static inline engine::Ref<MapTouchScrolling> instance;

    // The holder a click on a map object that opens a popup uses; the popup releases it on close.
    static const void* ProductionHolder();

    MapTouchScrolling() = default;
    ~MapTouchScrolling() override;

    static void Reflect(engine::FieldList<MapTouchScrolling>& f);

    void Awake() override;
    void Update() override;

    bool isEnabled() const { return isEnabled_; }
    void SetIsEnabled(bool value) { isEnabled_ = value; }
    glm::vec3 camStartPosition() const { return camStartPosition_; }
    glm::vec3 camCurPosition() const;
    glm::vec3 pointAPosition() const;
    glm::vec3 pointBPosition() const;
    engine::Camera* myCamera() const { return myCamera_.get(); }
    float speedMovementCurrent() const { return speedMovementCurrent_; }
    float speedZoomCurrent() const { return speedZoomCurrent_; }
    glm::vec3 moveDirection() const { return moveDirection_; }
    float deltaZoomCurrent() const { return deltaZoomCurrent_; }
    float zoomToSpeedRatioBase() const { return zoomToSpeedRatioBase_; }

    // Scrolling off while any holder holds it; the component's own enabled flag still counts too.
    void HoldOff(const void* holder);
    void Release(const void* holder);
    bool heldOff() const { return !offHolders_.empty(); }
    bool IsHeldBy(const void* holder) const;

    // Edge push while a robot is dragged: touch 0 near a screen edge moves the rig toward it.
    void ReadGrabbedMovement();
    // Stops a running travel move and starts one toward `position`, in real time over travelTime.
    void MoveToPosition(glm::vec3 position);
    bool isTravelling() const;
    void FreezeCamera(bool freeze) { isFreezed = freeze; }
    // Stops the glide and the pending zoom, so nothing moves when scrolling resumes.
    void Reset() override;

    // The direction with the parts that would leave the rectangle set to 0 (world axes).
    glm::vec3 ClampWorldDirection(glm::vec3 direction) const;
    // The largest orthographic size the pinch may reach on the current screen.
    float WidestZoom() const;

private:
    engine::Routine MoveRoutine(glm::vec3 target);
    glm::vec3 ClampLocalDirection(glm::vec3 local) const;
    // Half the view's width and height on the ground (world x and z) per unit of size.
    glm::vec2 ViewHalfExtentPerSize() const;
    // Where the view's centre lies on the ground, from the root (world x and z).
    glm::vec2 ViewCentreOffset() const;
    // Keeps the view's edges inside the rectangle after the scroller moved or zoomed.
    void KeepViewInside(glm::vec3 rootBefore, float sizeBefore);

    bool isEnabled_ = true;
    glm::vec3 camStartPosition_{0.0f};
    engine::Ref<engine::Camera> myCamera_;
    float speedMovementCurrent_ = 0.0f;
    float speedZoomCurrent_ = 0.0f;
    glm::vec3 moveDirection_{0.0f};
    float deltaZoomCurrent_ = 0.0f;
    float touchDistanceLastFrame_ = 0.0f;
    engine::RoutineHandle moveRoutine_ = 0;
    // 0 when the speed cannot follow the zoom (a size or speed of 0 at creation).
    float zoomToSpeedRatioBase_ = 0.0f;
    std::vector<const void*> offHolders_;
    bool loggedNoCamera_ = false;
    bool loggedNoRoot_ = false;
};
