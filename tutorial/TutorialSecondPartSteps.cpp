/*
 * Plays the second part: two robots released from storage, a look at all the robots, then a merge.
 * The first step counts releases, watches the second robot until it works and then shows its hint;
 * if that robot is merged away, it goes back to waiting for one release. The second step
 * highlights the robots and, once its hint closes, points the camera midway between two of them.
 * The last waits for a merge and reports the tutorial's end when its hint closes.
 */
#include "tutorial/TutorialSecondPartSteps.h"

#include "camera/CameraFocuser.h"
#include "core/AnalyticsReporter.h"
#include "engine/Log.h"
#include "engine/SceneObject.h"
#include "engine/Transform.h"
#include "engine/World.h"
#include "production/CargoSlot.h"
#include "production/CargoZone.h"
#include "robots/RoboBehavior.h"
#include "robots/Robot.h"
#include "robots/RobotsRegister.h"
#include "robots/StorageZone.h"
#include "tutorial/TutorialPipeline.h"
#include "tutorial/TutorialStepInfo.h"

#include <algorithm>

namespace {
constexpr int kReleasesNeeded = 2;

// Counts the occupied slots; a storage without a cargo zone counts as empty.
int FiguresInStorage(const StorageZone& storage) {
    const CargoZone* zone = storage.cargoZone.get();
    if (!zone)
        return 0;
    return static_cast<int>(std::count_if(zone->slots.begin(), zone->slots.end(),
                                          [](const auto& slot) { return slot.alive() && !slot->isEmpty(); }));
}
} // namespace

TutorialStep_2_1::TutorialStep_2_1(TutorialPipeline& pipeline, TutorialStepInfo* stepInfo)
    : TutorialStep(pipeline, stepInfo), _info(stepInfo) {}

// A robot in robotsMap that is missing from the register's robots list counts as released earlier.
// Without a register the result is empty.
std::vector<Robot*> TutorialStep_2_1::ReleasedBefore() {
    std::vector<Robot*> out;
    RobotsRegister* reg = RobotsRegister::instance.get();
    if (!reg)
        return out;
    for (const auto& robot : reg->robotsMap) {
        Robot* r = robot.get();
        if (!r)
            continue;
        const bool placed = std::any_of(reg->robots.begin(), reg->robots.end(),
                                        [r](const engine::Ref<Robot>& p) { return p.get() == r; });
        if (!placed)
            out.push_back(r);
    }
    return out;
}

void TutorialStep_2_1::Start() {
    StorageZone* storage = StorageZone::instance.get();
    if (!storage)
        throw std::logic_error("TUTORIAL: no robot storage in the scene");
    // The count starts again in every run: when the storage can no longer release what is still
    // needed, the robots it released in earlier runs count instead.
    const int inStorage = FiguresInStorage(*storage);
    // With 1 figure stored and 2 robots released before, take is min(2, 2 - 1) = 1, so one more
    // release is enough. With 0 stored and 2 released, take is 2, and before[1] is watched at once
    // without waiting for the storage.
    if (inStorage < kReleasesNeeded) {
        std::vector<Robot*> before = ReleasedBefore();
        const int take = std::min<int>(static_cast<int>(before.size()), kReleasesNeeded - inStorage);
        _activatedRobotsCount = take;
        if (_activatedRobotsCount >= kReleasesNeeded) {
            Watch(*before[take - 1]);
            return;
        }
    }
    released_ = storage->OnRobotActivatedEvent.SubscribeScoped(
        [this](StorageZone&, Robot& robot) { OnRobotReleased(robot); });
}

void TutorialStep_2_1::OnRobotReleased(Robot& robot) {
    ++_activatedRobotsCount;
    if (_activatedRobotsCount < kReleasesNeeded)
        return;
    // Dropped once the count is reached, so a third release cannot replace the watched robot.
    released_.Reset();
    Watch(robot);
}

void TutorialStep_2_1::Watch(Robot& robot) {
    secondRobot_ = &robot;
    // The event reports only changes, so a robot already at work has to be caught here. A null
    // behaviour fails the cast and the wait goes on.
    if (dynamic_cast<RoboBehaviorWork*>(robot.myBehavior())) {
        OnWorking();
        return;
    }
    behaviour_ = robot.OnRoboBehaviorChangedEvent.SubscribeScoped([this](Robot&, RoboBehavior* behavior) {
        if (!dynamic_cast<RoboBehaviorWork*>(behavior))
            return;
        OnWorking();
    });
    // Merged away before it cleaned: it will never work, so the next release takes its place.
    merged_ = Robot::OnRobotsMergedEvent.SubscribeScoped([this](Robot&, Robot& removed) {
        // The event is static and reports merges of all robots; only the removal of the watched
        // one matters.
        if (&removed != secondRobot_.get())
            return;
        behaviour_.Reset();
        merged_.Reset();
        secondRobot_.reset();
        // Set to 2 - 1 = 1, so the next release brings the count back to 2 and is watched in turn.
        _activatedRobotsCount = kReleasesNeeded - 1;
        if (StorageZone* storage = StorageZone::instance.get())
            released_ = storage->OnRobotActivatedEvent.SubscribeScoped(
                [this](StorageZone&, Robot& next) { OnRobotReleased(next); });
    });
}

void TutorialStep_2_1::OnWorking() {
    if (working_)
        return;
    working_ = true;
    behaviour_.Reset();
    merged_.Reset();
    // The step is a parameter because the coroutine's frame keeps its parameters, while a capture
    // would end with the lambda. The pipeline has already waited showDelay once before Start; this
    // second wait runs from the moment the robot works.
    tutorialPipeline->StartRoutine([](TutorialStep_2_1* step) -> engine::Routine {
        co_await engine::WaitSeconds{step->_info ? step->_info->showDelay : 0.0f};
        step->ShowHint(RequireHint(), true, [step] { step->Stop(); });
    }(this));
    // The camera turns to the robot at once, while the hint is still waiting for its delay.
    if (CameraFocuser* camera = CameraFocuser::instance.get(); camera && secondRobot_.alive())
        camera->Focus(*secondRobot_);
}

void TutorialStep_2_1::StopInternal() {
    released_.Reset();
    behaviour_.Reset();
    merged_.Reset();
}

void TutorialStep_2_2::Start() {
    ShowHint(RequireHint(), true, [this] {
        Stop();
        FocusBetweenRobots();
    });
    if (RobotsRegister* reg = RobotsRegister::instance.get())
        for (const auto& robot : reg->robotsMap)
            if (Robot* r = robot.get())
                HighlightObject(r->sceneObject());
}

// Walks the register again, so robots that have left it since Start are not visited.
void TutorialStep_2_2::StopInternal() {
    if (RobotsRegister* reg = RobotsRegister::instance.get())
        for (const auto& robot : reg->robotsMap)
            if (Robot* r = robot.get())
                DestroyHighlighter(r->sceneObject());
}

// Takes the first two robots found and ignores the rest. The camera is given a transform, so an
// object is created to mark the spot.
void TutorialStep_2_2::FocusBetweenRobots() {
    CameraFocuser* camera = CameraFocuser::instance.get();
    if (!camera)
        return;
    std::vector<Robot*> robots = camera->world().FindObjectsOfType<Robot>();
    if (robots.size() < 2) {
        engine::LogError("TUTORIAL: fewer than two robots to focus between");
        return;
    }
    const glm::vec3 a = robots[0]->transform().position();
    const glm::vec3 b = robots[1]->transform().position();
    engine::SceneObject& point = camera->world().CreateObject("PointBTWRobots");
    // Half of the way from a to b: (0, 0, 0) and (4, 0, 2) give (2, 0, 1).
    point.transform().SetPosition(a + (b - a) / 2.0f);
    camera->FocusForced(&point.transform());
}

// Any merge counts, whichever robots take part. The subscription goes first, so a second merge
// during the delay does not start another routine.
void TutorialStep_2_3::Start() {
    merged_ = Robot::OnRobotsMergedEvent.SubscribeScoped([this](Robot&, Robot&) {
        merged_.Reset();
        tutorialPipeline->StartRoutine([](TutorialStep_2_3* step) -> engine::Routine {
            co_await engine::WaitSeconds{step->info ? step->info->showDelay : 0.0f};
            // The inner lambda copies the pointer, because the routine's frame can end before the
            // hint is closed.
            step->ShowHint(RequireHint(), true, [step] {
                if (CameraFocuser* camera = CameraFocuser::instance.get())
                    camera->Unfocus();
                AnalyticsReporter::LogTutorialEnded();
                step->Stop();
            });
        }(this));
    });
}
