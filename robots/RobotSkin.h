#pragma once
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/ReflectFwd.h"

namespace engine {
class Animator;
}
class Robot;
class RoboBehavior;

// The root of a level's look: plays its hands' animation from the robot's behaviour.
class RobotSkin : public engine::Component {
public:
    static constexpr int INACTIVE = 0;
    static constexpr int IDLE = 1;
    static constexpr int WORK = 2;
    static constexpr const char* handsState = "state";

    engine::Ref<engine::Animator> animator;

    static void Reflect(engine::FieldList<RobotSkin>& f);

    Robot* myRobot() const { return myRobot_.get(); }
    // The animation state of a behaviour; throws std::out_of_range for a behaviour it does not know.
    static int StateOf(const RoboBehavior& behavior);

    void Reset() override;
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;

private:
    void Show(const RoboBehavior* behavior);
    engine::Ref<Robot> myRobot_;
};

// A pointer shown at a robot until the robot is first activated.
class RoboArrow : public engine::Component {
public:
    engine::Ref<Robot> myRobot;

    static void Reflect(engine::FieldList<RoboArrow>& f);
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Ref<Robot> subscribed_;
};
