/*
 * Turns a robot's behaviour into an integer animation state, and removes a pointer object once its
 * robot is activated. RobotSkin finds its robot among its parents in Awake, listens for behaviour
 * changes while enabled and catches up once in Start. RoboArrow follows a robot set through its
 * field.
 */
#include "robots/RobotSkin.h"

#include "engine/Animator.h"
#include "engine/Reflection.h"
#include "engine/SceneObject.h"
#include "engine/World.h"
#include "robots/Robot.h"

#include <cstring>
#include <stdexcept>

void RobotSkin::Reflect(engine::FieldList<RobotSkin>& f) {
    f.Add("animator", &RobotSkin::animator);
}

void RobotSkin::Reset() {
    if (!animator.alive())
        animator = GetComponentInChildren<engine::Animator>(true);
}

void RobotSkin::Awake() {
    myRobot_ = GetComponentInParent<Robot>();
}

void RobotSkin::OnEnable() {
    if (Robot* robot = myRobot_.get())
        robot->OnRoboBehaviorChangedEvent.Subscribe(this, [this](Robot&, RoboBehavior* b) { Show(b); });
}

void RobotSkin::OnDisable() {
    if (Robot* robot = myRobot_.get())
        robot->OnRoboBehaviorChangedEvent.UnsubscribeAll(this);
}

void RobotSkin::Start() {
    // The event reports only changes, so a behaviour already set before the subscription is shown
    // from here.
    if (Robot* robot = myRobot_.get())
        Show(robot->myBehavior());
}

int RobotSkin::StateOf(const RoboBehavior& behavior) {
    const char* name = behavior.className();
    // Matched by exact class name, so a renamed or new behaviour must be entered here or StateOf
    // throws. RoboBehaviorWalk, for example, gives IDLE.
    if (!std::strcmp(name, "RoboBehaviorInactive") || !std::strcmp(name, "RoboBehaviorGrabbed"))
        return INACTIVE;
    if (!std::strcmp(name, "RoboBehaviorIdle") || !std::strcmp(name, "RoboBehaviorWalk"))
        return IDLE;
    if (!std::strcmp(name, "RoboBehaviorWork"))
        return WORK;
    throw std::out_of_range(std::string("RobotSkin: no animation state for ") + name);
}

void RobotSkin::Show(const RoboBehavior* behavior) {
    engine::Animator* a = animator.get();
    if (!a || !behavior)
        return;
    a->SetInteger(handsState, StateOf(*behavior));
}

void RoboArrow::Reflect(engine::FieldList<RoboArrow>& f) {
    f.Add("myRobot", &RoboArrow::myRobot);
}

void RoboArrow::OnEnable() {
    Robot* robot = myRobot.get();
    if (!robot)
        return;
    // Remembers the robot really subscribed to, because myRobot is public and may point elsewhere
    // by the time OnDisable unsubscribes.
    subscribed_ = robot;
    robot->OnRobotActivatedEvent.Subscribe(this, [this](Robot& activated) {
        activated.OnRobotActivatedEvent.UnsubscribeAll(this);
        subscribed_.reset();
        world().Destroy(sceneObject());
    });
}

void RoboArrow::OnDisable() {
    if (Robot* robot = subscribed_.get())
        robot->OnRobotActivatedEvent.UnsubscribeAll(this);
    subscribed_.reset();
}
