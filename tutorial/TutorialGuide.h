#pragma once
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/ReflectFwd.h"

#include <string>

namespace engine {
class Transform;
}
class Robot;
class TutorialPipeline;
class UITutorialPointer;
class Workshop;

// Shows the moves the tutorial's steps wait for but do not ask for: building the second and the
// third workshop while part one waits for the third one's product, letting robots out of the
// storage while part two waits for two releases, and the merging drag while it waits for a merge.
// It only points (its pointer takes no touch) and stays out of the way of hints, overlays and
// popups; the steps themselves, their order and their saved indices are untouched.
class TutorialGuide : public engine::Component {
public:
    engine::Ref<UITutorialPointer> pointer;
    engine::Ref<TutorialPipeline> partOne;
    engine::Ref<TutorialPipeline> partTwo;
    // "{name}" stands for the workshop's title.
    std::string buildText = "You can afford the {name} now.\nTap it, then tap Build.";
    std::string saveUpText = "Next: the {name}.\nSave up crypto to build it.";
    std::string releaseText = "New robots wait in the storage.\nTap one to let it out.";
    std::string mergeText = "Drag a robot onto another\nof the same level to merge them.";

    static void Reflect(engine::FieldList<TutorialGuide>& f);
    void Reset() override;
    void Update() override;

    // What the guide points at now, for tests: "" when it shows nothing.
    const std::string& showing() const { return showing_; }

private:
    // The workshop part one's last step needs built first, or nullptr.
    static Workshop* NextWorkshopToBuild();
    void Point(const std::string& what, const std::string& text);
    void Quiet();
    // Glides the map to a target that lies near the screen's edge or beyond it.
    void BringIntoView(const engine::Transform& target);

    // A robot in play with a partner of its level, or nullptr.
    Robot* RobotOfAPair() const;
    // Whether the target lies within `share` of the screen's half-size from its centre.
    bool InView(const engine::Transform& target, float share) const;

    std::string showing_;
    float sinceMove_ = 1e9f;
    float sinceTouch_ = 1e9f;
};
