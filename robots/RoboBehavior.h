#pragma once
#include "engine/PointerEvent.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "production/IBehavior.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <typeindex>

namespace engine {
class Camera;
class NavMeshAgent;
class Transform;
} // namespace engine
class Robot;
class Rubbish;

// One state of a robot. The robot owns one object of each kind and hands pointer input on it to
// the current one.
class RoboBehavior : public IBehavior {
public:
    static constexpr double GRAB_TIMER_VALUE = 0.15;

    explicit RoboBehavior(Robot& robot) : myRobot(robot) {}

    // The class name, for the switch log line.
    virtual const char* className() const = 0;

    void Enter() override {}
    // Stops the grab timer and lets the map scroll again.
    void Exit() override;
    void Update() override {}
    // Starts the grab timer, unless the robot is gliding back to where it was picked up.
    virtual void OnMouseDown();
    // Stops the grab timer and lets the map scroll again.
    virtual void OnMouseUp();
    virtual void OnMouseUpButton() {}
    virtual void OnMouseDrag(const engine::PointerEvent&) {}

    Robot& myRobot;
};

class RoboBehaviorInactive final : public RoboBehavior {
public:
    using RoboBehavior::RoboBehavior;
    const char* className() const override { return "RoboBehaviorInactive"; }
    void Enter() override;
    void Exit() override;
    void OnMouseUpButton() override;
};

class RoboBehaviorIdle final : public RoboBehavior {
public:
    using RoboBehavior::RoboBehavior;
    const char* className() const override { return "RoboBehaviorIdle"; }
};

// Claims the nearest free pile and walks there. With no free pile it keeps walking without a
// target and looks again when a claim is dropped somewhere, or once a second.
class RoboBehaviorWalk final : public RoboBehavior {
public:
    static constexpr double LOOK_AGAIN_SECONDS = 1.0;
    static constexpr float ARRIVAL_TOLERANCE = 1e-3f;

    explicit RoboBehaviorWalk(Robot& robot);
    const char* className() const override { return "RoboBehaviorWalk"; }
    void Enter() override;
    void Exit() override;
    void Update() override;

    engine::NavMeshAgent* agent() const;
    engine::Transform* target() const { return target_.get(); }
    Rubbish* targetRubbish() const;
    bool IsTargetReached() const;

private:
    void LookForRubbish();
    void SetTarget(engine::Transform& newTarget);

    engine::Ref<engine::Transform> target_;
    engine::Ref<Rubbish> targetRubbish_;
    double lastLookTime_ = 0;
    std::uint64_t lastLookVersion_ = 0;
};

// Cleans the robot's pile once per second at the robot's rate, then walks on.
class RoboBehaviorWork final : public RoboBehavior {
public:
    using RoboBehavior::RoboBehavior;
    const char* className() const override { return "RoboBehaviorWork"; }
    void Enter() override;
    void Exit() override;
    void Update() override;

    // Seconds towards the next clean; a remainder carries over from the previous pile.
    float timer = 0;
    Rubbish* rubbishToClean() const;

private:
    engine::Ref<Rubbish> rubbishToClean_;
};

// Held by a finger: dragged over the ground, dropped on a partner of the same level to merge, or
// anywhere else to glide back to where it was picked up.
class RoboBehaviorGrabbed final : public RoboBehavior {
public:
    static constexpr const char* LAYER_NAME_GROUND = "Ground";
    static constexpr float RETURN_DURATION = 1.0f;
    static constexpr float SMOOTHING = 5.0f;
    static constexpr float RAY_LENGTH = 1000.0f;
    // How far the held robot's look rises above its place (world units).
    static constexpr float HELD_LIFT = 0.6f;

    explicit RoboBehaviorGrabbed(Robot& robot);
    const char* className() const override { return "RoboBehaviorGrabbed"; }

    // The robot calls this one, with the behaviour it left; the plain Enter stays as the base has it.
    using RoboBehavior::Enter;
    void Enter(std::type_index oldBehaviorType);
    void Exit() override;
    void OnMouseDrag(const engine::PointerEvent& event) override;
    void OnMouseUp() override;

    bool isReturning() const { return returningRoutine_ != 0; }
    bool isWaitingAfterMerge() const { return waitAndGoRoutine_ != 0; }
    // A finger holds the robot: grabbed, neither gliding back nor waiting after a merge.
    bool isDragging() const { return dragging_; }
    glm::vec3 takePosition() const { return takePosition_; }
    std::type_index oldBehaviorType() const { return oldBehaviorType_; }

private:
    void ReturnToOldBehavior();
    // Where the robot goes for a finger at a screen point: under the finger at the robot's own
    // height. False when the ray meets no "Ground" within RAY_LENGTH of the main camera.
    bool RaycastGround(glm::vec2 screenPoint, glm::vec3& point) const;
    void MergeRobots();
    engine::Routine ReturningRoutine();
    engine::Routine WaitSecAndGoRoutine();

    // The partner marked as the one a drop would merge with, if any.
    void MarkPartner(Robot* partner);

    glm::vec3 takePosition_{0.0f};
    // The held robot's look is lifted towards the camera, so it is drawn over what it passes.
    glm::vec3 visualRestPosition_{0.0f};
    bool visualLifted_ = false;
    engine::Ref<Robot> markedPartner_;
    std::type_index oldBehaviorType_;
    engine::RoutineHandle returningRoutine_ = 0;
    engine::RoutineHandle waitAndGoRoutine_ = 0;
    bool dragging_ = false;
};
