#include "robots/RoboBehavior.h"

#include "engine/Camera.h"
#include "engine/Log.h"
#include "engine/NavMeshAgent.h"
#include "engine/Physics.h"
#include "engine/SceneObject.h"
#include "engine/World.h"
#include "robots/RoboDetector.h"
#include "robots/Robot.h"
#include "robots/RobotAnimator.h"
#include "robots/RobotsHooks.h"
#include "robots/RobotsRegister.h"
#include "robots/Rubbish.h"
#include "robots/RubbishMap.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

// ---- Base.

void RoboBehavior::Exit() {
    myRobot.StopGrabTimer();
    RobotsHooks::SetMapFreezed(false);
}

void RoboBehavior::OnMouseDown() {
    auto* grabbed = myRobot.GetBehavior<RoboBehaviorGrabbed>();
    if (myRobot.myBehavior() == grabbed && grabbed->isReturning())
        return;
    myRobot.StartGrabTimer(*this);
}

void RoboBehavior::OnMouseUp() {
    myRobot.StopGrabTimer();
    RobotsHooks::SetMapFreezed(false);
}

// ---- Inactive.

void RoboBehaviorInactive::Enter() {
    if (engine::NavMeshAgent* agent = myRobot.navigationAgent.get())
        agent->SetEnabled(false);
    myRobot.HideLvlUI();
    myRobot.state()->isActive = false;
}

void RoboBehaviorInactive::Exit() {
    RoboBehavior::Exit();
    myRobot.ShowLvlUI();
}

void RoboBehaviorInactive::OnMouseUpButton() {
    myRobot.SetBehavior<RoboBehaviorWalk>();
}

// ---- Walk.

RoboBehaviorWalk::RoboBehaviorWalk(Robot& robot) : RoboBehavior(robot) {}

engine::NavMeshAgent* RoboBehaviorWalk::agent() const {
    return myRobot.navigationAgent.get();
}

Rubbish* RoboBehaviorWalk::targetRubbish() const {
    return targetRubbish_.get();
}

void RoboBehaviorWalk::Enter() {
    // A robot set walking is in play from now on: it is saved active where it stands, in this
    // frame, so a relaunch brings it back walking there, not standing inactive (or, released from
    // storage, on the template's spot).
    if (const auto& state = myRobot.state(); state && !state->isActive)
        myRobot.UpdateLastPosition();
    if (engine::NavMeshAgent* a = agent())
        a->SetEnabled(true);
    LookForRubbish();
}

void RoboBehaviorWalk::LookForRubbish() {
    lastLookTime_ = myRobot.time().time;
    lastLookVersion_ = Rubbish::freedVersion();
    Rubbish* pile = RubbishMap::FindFreeRubbish(myRobot.transform());
    if (!pile)
        return;
    pile->SetClaimed(true);
    targetRubbish_ = pile;
    SetTarget(pile->transform());
}

void RoboBehaviorWalk::SetTarget(engine::Transform& newTarget) {
    target_ = &newTarget;
    if (engine::NavMeshAgent* a = agent())
        a->SetDestination(newTarget.position());
}

void RoboBehaviorWalk::Update() {
    Rubbish* pile = targetRubbish_.get();
    if (!pile || pile->state().wasCleaned()) {
        // No target yet, or it was removed meanwhile: look again when a claim was dropped somewhere
        // (or at once for a lost target), and otherwise once a second.
        const bool lost = targetRubbish_.raw() != nullptr;
        if (lost) {
            targetRubbish_.reset();
            target_.reset();
        }
        const bool due = myRobot.time().time - lastLookTime_ >= LOOK_AGAIN_SECONDS;
        if (lost || due || Rubbish::freedVersion() != lastLookVersion_)
            LookForRubbish();
        return;
    }
    engine::NavMeshAgent* a = agent();
    if (a && a->pathPending()) {
        engine::Log("ROBO: Pending.");
        return;
    }
    if (IsTargetReached()) {
        myRobot.TakeRubbish(*pile);
        myRobot.SetBehavior<RoboBehaviorWork>();
    }
}

bool RoboBehaviorWalk::IsTargetReached() const {
    const engine::NavMeshAgent* a = agent();
    if (!a)
        return false;
    const float remaining = a->remainingDistance();
    const engine::NavMeshPathStatus status = a->pathStatus();
    if (engine::LogEnabled(engine::LogLevel::Info))
        engine::Log(std::string("ROBO: IsTargetReached: ") + engine::NavMeshPathStatusName(status) + ".");
    // The agent halts at the stopping distance as measured with float rounding: a hair beyond it
    // still counts as arrived, or a robot could stand before its pile for ever.
    return remaining != std::numeric_limits<float>::infinity() &&
           status != engine::NavMeshPathStatus::PathInvalid &&
           remaining <= a->stoppingDistance + ARRIVAL_TOLERANCE;
}

void RoboBehaviorWalk::Exit() {
    if (engine::NavMeshAgent* a = agent())
        a->SetEnabled(false);
    target_.reset();
    // A claim that was not handed over to the robot on arrival ends with the walk.
    if (Rubbish* pile = targetRubbish_.get(); pile && pile != myRobot.targetRubbish())
        pile->SetClaimed(false);
    targetRubbish_.reset();
}

// ---- Work.

Rubbish* RoboBehaviorWork::rubbishToClean() const {
    return rubbishToClean_.get();
}

void RoboBehaviorWork::Enter() {
    rubbishToClean_ = myRobot.targetRubbish();
    myRobot.UpdateLastPosition();
}

void RoboBehaviorWork::Update() {
    timer += myRobot.time().deltaTime;
    while (timer > 1.0f) {
        timer -= 1.0f;
        Rubbish* pile = rubbishToClean_.get();
        if (!pile) {
            // Removed by something else meanwhile: find another.
            myRobot.SetBehavior<RoboBehaviorWalk>();
            return;
        }
        pile->Clean(myRobot.state()->rubbishPerSecond);
        if (pile->state().wasCleaned()) {
            myRobot.SetBehavior<RoboBehaviorWalk>();
            return;
        }
    }
}

void RoboBehaviorWork::Exit() {
    myRobot.EraseRubbish();
    rubbishToClean_.reset();
}

// ---- Grabbed.

RoboBehaviorGrabbed::RoboBehaviorGrabbed(Robot& robot)
    : RoboBehavior(robot), oldBehaviorType_(typeid(RoboBehaviorInactive)) {}

void RoboBehaviorGrabbed::Enter(std::type_index oldBehaviorType) {
    RobotsHooks::SetMapFreezed(true);
    // A grab during the wait after a merge comes back to walking, as the wait would have.
    oldBehaviorType_ = oldBehaviorType == std::type_index(typeid(RoboBehaviorGrabbed)) ||
                               oldBehaviorType == std::type_index(typeid(void))
                           ? std::type_index(typeid(RoboBehaviorWalk))
                           : oldBehaviorType;
    if (engine::NavMeshAgent* agent = myRobot.navigationAgent.get())
        agent->SetEnabled(false);
    takePosition_ = myRobot.transform().position();
    if (engine::Transform* look = myRobot.visualContainer.get(); look && !visualLifted_) {
        visualRestPosition_ = look->localPosition();
        look->SetLocalPosition(visualRestPosition_ + glm::vec3(0, HELD_LIFT, 0));
        visualLifted_ = true;
    }
    RoboBehavior::Enter();
    if (waitAndGoRoutine_ != 0) {
        myRobot.StopRoutine(waitAndGoRoutine_);
        waitAndGoRoutine_ = 0;
    }
    dragging_ = true;
}

void RoboBehaviorGrabbed::Exit() {
    RoboBehavior::Exit();
    MarkPartner(nullptr);
    if (engine::Transform* look = myRobot.visualContainer.get(); look && visualLifted_)
        look->SetLocalPosition(visualRestPosition_);
    visualLifted_ = false;
    if (returningRoutine_ != 0) {
        myRobot.StopRoutine(returningRoutine_);
        returningRoutine_ = 0;
    }
    if (waitAndGoRoutine_ != 0) {
        myRobot.StopRoutine(waitAndGoRoutine_);
        waitAndGoRoutine_ = 0;
    }
    dragging_ = false;
}

void RoboBehaviorGrabbed::OnMouseDrag(const engine::PointerEvent& event) {
    if (isReturning() || !dragging_)
        return;
    glm::vec3 p;
    if (!RaycastGround(event.position, p))
        return;
    myRobot.transform().SetPosition(p);
    RobotsHooks::ReadGrabbedMovement();
    const RoboDetector* detector = myRobot.roboDetector();
    MarkPartner(detector ? detector->robotToMerge() : nullptr);
}

void RoboBehaviorGrabbed::MarkPartner(Robot* partner) {
    if (markedPartner_.get() == partner)
        return;
    if (Robot* old = markedPartner_.get())
        old->ShowMergeMark(false);
    markedPartner_ = partner;
    if (partner)
        partner->ShowMergeMark(true);
}

void RoboBehaviorGrabbed::OnMouseUp() {
    myRobot.StopGrabTimer();
    if (!dragging_) {
        // A tap while gliding back or waiting after a merge: nothing is held, nothing is dropped.
        RobotsHooks::SetMapFreezed(false);
        return;
    }
    dragging_ = false;
    MarkPartner(nullptr);
    if (!myRobot.readyToMerge()) {
        ReturnToOldBehavior();
        return;
    }
    MergeRobots();
    waitAndGoRoutine_ = myRobot.StartRoutine(WaitSecAndGoRoutine());
}

void RoboBehaviorGrabbed::ReturnToOldBehavior() {
    RobotsHooks::SetMapFreezed(false);
    returningRoutine_ = myRobot.StartRoutine(ReturningRoutine());
}

engine::Routine RoboBehaviorGrabbed::ReturningRoutine() {
    while (glm::distance(myRobot.transform().position(), takePosition_) > 0.1f) {
        const float t = std::min(myRobot.time().deltaTime * SMOOTHING, 1.0f);
        const glm::vec3 from = myRobot.transform().position();
        myRobot.transform().SetPosition(from + (takePosition_ - from) * t);
        co_await engine::NextFrame{};
    }
    returningRoutine_ = 0;
    const std::type_index next = oldBehaviorType_ == std::type_index(typeid(RoboBehaviorWork))
                                     ? std::type_index(typeid(RoboBehaviorWalk))
                                     : oldBehaviorType_;
    myRobot.SetBehavior(next);
}

engine::Routine RoboBehaviorGrabbed::WaitSecAndGoRoutine() {
    co_await engine::WaitSeconds{1.0};
    waitAndGoRoutine_ = 0;
    myRobot.SetBehavior<RoboBehaviorWalk>();
}

void RoboBehaviorGrabbed::MergeRobots() {
    RoboDetector* detector = myRobot.roboDetector();
    Robot* partner = detector ? detector->robotToMerge() : nullptr;
    if (!partner || partner == &myRobot) {
        engine::LogError("You cannot merge when no robots for merging is available.", &myRobot.sceneObject());
        return;
    }
    const RobotInfo* table = myRobot.info();
    const int top = table ? table->ClampLevel(RobotInfo::MAX_LEVEL) : 1;
    if (partner->state()->level > 4 || myRobot.state()->level >= 5 || myRobot.state()->level >= top) {
        engine::LogError("You cannot merge robots higher 5 level.", &myRobot.sceneObject());
        return;
    }
    engine::World& world = myRobot.world();
    if (engine::SceneObject* fx = myRobot.mergeFxTemplate.get()) {
        engine::SceneObject& copy = world.Instantiate(*fx, nullptr);
        copy.transform().SetPosition(partner->transform().position());
    }
    // Saved once, by the level-up below: the partner's absence and the survivor's new level land in
    // one write, so a stop in between can never lose a robot.
    RobotsRegister::UnregisterRobot(*partner, false);
    world.Destroy(partner->sceneObject());
    // The survivor walks after the wait whatever it did before: it is saved active at the drop
    // point with the same write, so a relaunch meanwhile does not stand it still.
    if (RobotState* state = myRobot.state().get(); state && !state->isActive) {
        state->isActive = true;
        state->lastPosition = myRobot.transform().position();
    }
    myRobot.LevelUp();
    if (RobotAnimator* look = myRobot.animator())
        look->UpdateAnimator();
    RobotsHooks::SetMapFreezed(false);
    Robot::SendRobotMergedMessage(myRobot, *partner);
}

bool RoboBehaviorGrabbed::RaycastGround(glm::vec2 screenPoint, glm::vec3& point) const {
    engine::World& world = myRobot.world();
    const engine::Camera* camera = engine::Camera::main(world);
    if (!camera)
        return false;
    engine::RaycastHit hit;
    const engine::LayerMask ground = engine::Physics::LayerBit(world.LayerFromName(LAYER_NAME_GROUND));
    const engine::Ray ray = camera->ScreenPointToRay(screenPoint);
    if (!engine::Physics::Of(world).Raycast(ray, hit, RAY_LENGTH, ground))
        return false;
    // The robot keeps its height and is placed where the finger's ray crosses that height, so it
    // shows under the finger whatever the camera's tilt, and its merge volume lies over the robot
    // the finger points at. For a robot standing on the ground that is the ground point itself.
    const float y = myRobot.transform().position().y;
    point = {hit.point.x, y, hit.point.z};
    if (std::abs(ray.direction.y) > 1e-4f) {
        const float along = (y - ray.origin.y) / ray.direction.y;
        if (const glm::vec3 q = ray.GetPoint(along); along > 0.0f)
            point = {q.x, y, q.z};
    }
    return true;
}
