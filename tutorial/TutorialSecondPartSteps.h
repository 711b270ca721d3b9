#pragma once
#include "engine/Event.h"
#include "engine/Ref.h"
#include "tutorial/TutorialStep.h"

class StorageZone;

// The second part of the tutorial: robots out of the storage, then merging. All three speak
// through the hint panel.

// Waits until the second robot released from the storage begins to clean.
class TutorialStep_2_1 : public TutorialStep {
public:
    TutorialStep_2_1(TutorialPipeline& tutorialPipeline, TutorialStepInfo* info);
    TutorialStepInfo* _info;
    Robot* secondRobot() const { return secondRobot_.get(); }
    int activatedRobotsCount() const { return _activatedRobotsCount; }
    void Start() override;
    void StopInternal() override;

private:
    void OnRobotReleased(Robot& robot);
    void Watch(Robot& robot);
    void OnWorking();
    // Robots let out of the storage in an earlier run (placed robots are not among them).
    static std::vector<Robot*> ReleasedBefore();

    engine::Ref<Robot> secondRobot_;
    int _activatedRobotsCount = 0;
    engine::Subscription released_;
    engine::Subscription behaviour_;
    engine::Subscription merged_;
    bool working_ = false;
};

class TutorialStep_2_2 : public TutorialStep {
public:
    using TutorialStep::TutorialStep;
    void Start() override;
    void StopInternal() override;

private:
    static void FocusBetweenRobots();
};

class TutorialStep_2_3 : public TutorialStep {
public:
    using TutorialStep::TutorialStep;
    void Start() override;

private:
    engine::Subscription merged_;
};
