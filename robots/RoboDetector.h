#pragma once
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/ReflectFwd.h"

class Robot;

// A robot's merge detector, driven by the trigger volume on its object: while its robot is
// dragged it remembers the overlapping robot of the same level as the merge partner.
class RoboDetector : public engine::Component {
public:
    static void Reflect(engine::FieldList<RoboDetector>& f);

    Robot* myRobot() const { return myRobot_.get(); }
    Robot* robotToMerge() const { return robotToMerge_.get(); }
    bool readyToMerge() const { return robotToMerge_.alive(); }

    // What the trigger volume reports, by the component of the other volume.
    void HandleEnter(engine::Component& other);
    void HandleStay(engine::Component& other);
    void HandleExit(engine::Component& other);

    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerStay(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
    void Awake() override;
    void OnDestroy() override;

private:
    void Remember(Robot& partner);
    void Forget();

    engine::Ref<Robot> myRobot_;
    engine::Ref<Robot> robotToMerge_;
};
