/*
 * Finds the robot that a dragged robot would merge with and shows both as ready. Enter and stay
 * reports pick the partner, exit reports drop it. The partner is held as a reference plus a
 * subscription to its destroyed event, and the two are set and cleared together. Only picking
 * needs a running drag, so the partner is still known when RoboBehaviorGrabbed ends the drag and
 * then asks readyToMerge.
 */
#include "robots/RoboDetector.h"

#include "engine/Collider.h"
#include "engine/Reflection.h"
#include "engine/SceneObject.h"
#include "robots/Robot.h"
#include "robots/RobotAnimator.h"

void RoboDetector::Reflect(engine::FieldList<RoboDetector>&) {}

void RoboDetector::Awake() {
    myRobot_ = GetComponent<Robot>();
}

void RoboDetector::OnDestroy() {
    // Without this the partner's event would keep a callback into a detector that no longer
    // exists.
    Forget();
}

void RoboDetector::OnTriggerEnter(engine::Collider& other) {
    HandleEnter(other);
}

void RoboDetector::OnTriggerStay(engine::Collider& other) {
    HandleStay(other);
}

void RoboDetector::OnTriggerExit(engine::Collider& other) {
    HandleExit(other);
}

void RoboDetector::HandleEnter(engine::Component& other) {
    Robot* me = myRobot_.get();
    if (!me || !me->isGrabbed())
        return;
    Robot* partner = other.GetComponentInParent<Robot>();
    // A robot is never its own partner, whatever volumes its object tree carries.
    if (!partner || partner == me || !partner->state() || !me->state() ||
        partner->state()->level != me->state()->level)
        return;
    if (Robot* old = robotToMerge_.get()) {
        if (old == partner)
            return;
        if (RobotAnimator* look = old->animator())
            look->SetVisualAsReady(false);
        // Must come before Remember: the old partner's callback clears robotToMerge_ whoever it
        // holds by then, so its later destruction would drop the new partner.
        Forget();
    }
    Remember(*partner);
    if (RobotAnimator* look = partner->animator())
        look->SetVisualAsReady(true);
    if (RobotAnimator* look = me->animator())
        look->SetVisualAsReady(true);
}

void RoboDetector::HandleStay(engine::Component& other) {
    // A volume that overlapped before the grab reported its enter while isGrabbed was still false,
    // so stay repeats the attempt until a partner is held.
    if (!robotToMerge_.alive())
        HandleEnter(other);
}

void RoboDetector::HandleExit(engine::Component& other) {
    Robot* partner = robotToMerge_.get();
    if (!partner)
        return;
    Robot* leaving = other.GetComponentInParent<Robot>();
    Robot* me = myRobot_.get();
    if (!leaving || leaving == me)
        return;
    if (me)
        if (RobotAnimator* look = me->animator())
            look->SetVisualAsReady(false);
    if (RobotAnimator* look = partner->animator())
        look->SetVisualAsReady(false);
    Forget();
}

void RoboDetector::Remember(Robot& partner) {
    robotToMerge_ = &partner;
    partner.OnDestroyedEvent.Subscribe(this, [this](Kelvane::Utils::IPoolMonoObject& gone) {
        gone.OnDestroyedEvent.UnsubscribeAll(this);
        robotToMerge_.reset();
    });
}

void RoboDetector::Forget() {
    if (Robot* partner = robotToMerge_.get())
        partner->OnDestroyedEvent.UnsubscribeAll(this);
    robotToMerge_.reset();
}
